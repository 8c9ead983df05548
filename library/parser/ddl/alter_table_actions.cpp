// One ALTER TABLE action: the dispatch on its first token, the column actions (ADD, DROP,
// RENAME, ALTER, MODIFY, CHANGE), RENAME TO, SWAP WITH, DELETE WHERE, and the constraint, index
// and partition actions.
#include <algorithm>

#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/alter_table_actions.h"
#include "parser/expressions/expression.h"
#include "parser/types/data_type_forms.h"
#include "parser/types/data_types.h"

namespace trelvane::parser {
namespace {

using PartitionSpec = std::vector<std::tuple<ast::Identifier, ExprPtr>>;

// A quoted token does not count as a keyword, and at the end of the input the answer is false.
bool next_text_is(const Parser& p, std::string_view word) noexcept {
  const SourceToken* next = p.peek();
  return next && !is_quoted_kind(next->token_type) && word_equals(next->text_view(), word);
}

// The name as written in MySQL: in backquotes when quoted or holding white space.
std::string name_sql_text(const ast::Identifier& id) {
  // The multi-byte sequences are searched for as substrings because the predicate above them sees
  // one char at a time.
  const bool spaced = std::ranges::any_of(id.name, [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }) ||
                      id.name.find("\xC2\x85") != std::string::npos || id.name.find("\xC2\xA0") != std::string::npos ||
                      id.name.find("\xE3\x80\x80") != std::string::npos;
  if (!id.quoted && !spaced) return id.name;
  std::string out = "`";
  // A backquote inside the name is doubled, so a`b comes out as `a``b` and still reads as one
  // name.
  for (char c : id.name) out += c == '`' ? std::string("``") : std::string(1, c);
  return out + "`";
}

// For actions whose complete text is already known; capture_raw_action is used where the text
// still has to be gathered from the tokens.
AlterAction raw_action(std::string sql) { return AlterAction{AlterAction::Raw{std::move(sql)}}; }

// Leaves the cursor on the word that says which constraint it is, since parse_table_constraint
// reads that word itself. The name stays empty when no CONSTRAINT is written.
Result<ast::TableConstraint> parse_constraint_after_add(Parser& p) {
  std::optional<ast::Identifier> name;
  if (p.consume(TT::Constraint)) name = TRY(parse_identifier_unreserved(p));
  return parse_table_constraint(p, std::move(name));
}

// Takes the Result itself so that callers can pass a constraint parse straight in; a failed parse
// is handed on with its error unchanged.
Result<AlterAction> add_constraint(Result<ast::TableConstraint> constraint) {
  if (!constraint) return std::unexpected(std::move(constraint.error()));
  return AlterAction{AlterAction::AddConstraint{std::move(*constraint)}};
}

// ADD [UNIQUE|FULLTEXT|SPATIAL] [INDEX|KEY] [name] ( key parts ) modifiers.
Result<AlterAction> parse_add_index(Parser& p) {
  ast::TableConstraint::Index index;
  if (p.consume(TT::Unique)) index.kind = "UNIQUE";
  else if (match_word(p, "FULLTEXT")) index.kind = "FULLTEXT";
  else if (match_word(p, "SPATIAL")) index.kind = "SPATIAL";
  // KEY is tried only when INDEX is absent, and the flag records which word was used. ADD UNIQUE
  // (a) has neither word and leaves it false.
  if (!p.consume(TT::Index)) index.use_key_keyword = p.consume(TT::Key);
  // An opening parenthesis here means the index has no name, as in ADD INDEX (a).
  if (!p.at(TT::LParen) && !p.at(TT::Using)) index.name = TRY(parse_identifier_strict(p));
  TRY(expect_token(p, TT::LParen));
  // One parse of the key parts fills both fields: the column names and the parts that carry more
  // than a name.
  std::tie(index.columns, index.key_parts) = key_parts_to_column_names(TRY(parse_index_key_parts(p)));
  TRY(expect_token(p, TT::RParen));
  index.modifiers = parse_constraint_modifiers(p);
  return AlterAction{AlterAction::AddConstraint{ast::TableConstraint{std::move(index)}}};
}

// Shared by ADD (...) and ADD COLUMNS (...). At least one definition is needed, and the closing
// parenthesis is required.
Result<std::vector<ast::ColumnDef>> parse_column_definitions_in_parens(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  std::vector<ast::ColumnDef> columns;
  do columns.push_back(TRY(parse_table_column_def(p)));
  while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return columns;
}

// Entered with the cursor on PARTITION. Unlike the pairs of DROP PARTITION, each item is kept as
// one expression, so (dt = 1, h = 2) gives two comparisons. IF NOT EXISTS precedes PARTITION and
// has been read by the caller.
Result<AlterAction> parse_add_partition(Parser& p, bool if_not_exists) {
  ++p.index;
  TRY(expect_token(p, TT::LParen));
  ast::Partition partition;
  do {
    if (ExprPtr item = TRY(parse_conjunction(p))) partition.expressions.push_back(std::move(item));
  } while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  AlterAction::AddPartition add;
  add.partition = ast::make_node(Kind::Partition, std::move(partition));
  add.if_not_exists = if_not_exists;
  if (match_keyword_sequence(p, {"LOCATION"})) add.location = TRY(parse_guarded_value(p));
  return AlterAction{std::move(add)};
}

// AFTER name[.name] | FIRST.
Result<std::optional<ast::ColumnPosition>> read_position(Parser& p, bool dotted) {
  if (p.consume(TT::First)) return ast::ColumnPosition{ast::ColumnPosition::First{}};
  if (!p.consume(TT::After)) return std::nullopt;
  // Without dotted, AFTER takes one identifier from parse_identifier, as the TiDB MODIFY asks for;
  // ADD passes true and may name n.a, which is stored as one name with a dot in it.
  if (!dotted) return ast::ColumnPosition{ast::ColumnPosition::After{TRY(parse_identifier(p))}};
  std::string name = TRY(expect_name_text(p));
  if (p.consume(TT::Dot)) name += "." + TRY(expect_name_text(p));
  return ast::ColumnPosition{ast::ColumnPosition::After{make_identifier(std::move(name))}};
}

// Entered after ADD or ADD COLUMN. The order is fixed: IF NOT EXISTS, the definition, then the
// position.
Result<AlterAction> parse_add_column(Parser& p) {
  AlterAction::AddColumn add;
  add.if_not_exists = match_if_not_exists(p);
  add.column = TRY(parse_table_column_def(p));
  add.position = TRY(read_position(p, true));
  return AlterAction{std::move(add)};
}

// PostgreSQL's ADD [CONSTRAINT c] PRIMARY KEY | UNIQUE USING INDEX i makes an existing index the
// constraint's; a constraint of the tree names columns only.
bool at_postgres_constraint_using_index(const Parser& p) noexcept {
  if (!p.is_any(DialectType::PostgreSQL, DialectType::Redshift)) return false;
  // The offset skips CONSTRAINT and its name. For ADD CONSTRAINT c PRIMARY KEY USING INDEX i it is
  // 2; PRIMARY KEY may be one token or two, so USING is looked for at 3 or, when KEY is its own
  // token, at 4.
  const std::size_t kind = p.at(TT::Constraint) ? 2 : 0;
  if (p.peek_is(kind, TT::Unique)) return p.peek_is(kind + 1, TT::Using);
  return p.peek_is(kind, TT::PrimaryKey) && p.peek_is(kind + (p.peek_is(kind + 1, TT::Key) ? 2 : 1), TT::Using);
}

// Entered after ADD has been consumed, which is why the raw captures are given ADD as the start of
// their text. Those tests come before the switch because its CONSTRAINT, UNIQUE and INDEX cases
// would otherwise claim the same tokens.
Result<AlterAction> parse_add_branch(Parser& p) {
  if (at_postgres_constraint_using_index(p)) return capture_raw_action(p, {{"ADD", TT::Add}}, {});
  // For STATISTICS a comma separates column names, so it must not end the action; for an index or
  // projection the comma starts the next action.
  if (p.is(DialectType::ClickHouse) && (p.at(TT::Index) || check_word(p, "PROJECTION") || check_word(p, "STATISTICS")))
    return capture_raw_action(p, {{"ADD", TT::Add}}, {.comma_ends = !check_word(p, "STATISTICS")});
  // Both words are tested, so a column that is merely named search is still read as a column.
  if ((check_word(p, "SEARCH") && next_text_is(p, "OPTIMIZATION")) || (p.at(TT::Row) && next_text_is(p, "ACCESS")))
    return capture_raw_action(p, {{"ADD", TT::Add}}, {});
  switch (p.current_type()) {
    case TT::Constraint: {
      ++p.index;
      ast::Identifier name = TRY(parse_identifier_strict(p));
      return add_constraint(parse_table_constraint(p, std::move(name)));
    }
    case TT::ForeignKey: case TT::PrimaryKey: case TT::Check: return add_constraint(parse_constraint_after_add(p));
    // UNIQUE after ADD is read as an index, while ADD CONSTRAINT c UNIQUE goes through the case
    // above and becomes a table constraint with a name.
    case TT::Index: case TT::Key: case TT::Unique: return parse_add_index(p);
    case TT::LParen: return AlterAction{AlterAction::AddColumns{TRY(parse_column_definitions_in_parens(p)), false}};
    case TT::Column: ++p.index; return parse_add_column(p);
    case TT::Partition: return parse_add_partition(p, false);
    default: break;
  }
  // These two are matched by their text rather than by a token type, so they cannot be cases of
  // the switch.
  if (check_word(p, "FULLTEXT") || check_word(p, "SPATIAL")) return parse_add_index(p);
  if (match_word(p, "COLUMNS")) {
    AlterAction::AddColumns add;
    add.columns = TRY(parse_column_definitions_in_parens(p));
    add.cascade = p.consume(TT::Cascade);
    return AlterAction{std::move(add)};
  }
  // IF NOT EXISTS can stand before PARTITION as well as before a column, so it is consumed first
  // and the flag is handed to whichever follows.
  if (match_if_not_exists(p)) {
    if (p.at(TT::Partition)) return parse_add_partition(p, true);
    AlterAction::AddColumn add;
    add.if_not_exists = true;
    add.column = TRY(parse_table_column_def(p));
    return AlterAction{std::move(add)};
  }
  return parse_add_column(p);
}

// One PARTITION spec of DROP PARTITION: (k = v, ...), ALL, ID expr, or an expression.
Result<PartitionSpec> parse_drop_partition_spec(Parser& p) {
  PartitionSpec spec;
  if (p.at(TT::LParen)) {
    const SourceToken* after = p.peek();
    // ClickHouse also allows a plain tuple here. (1, 2) starts with a number and (a, b) has no
    // equals sign after its first name, so both are expressions; (a = 1) has one and is read as
    // pairs.
    const bool expression_form = p.is(DialectType::ClickHouse) &&
                                 ((after && (after->token_type == TT::LParen || after->token_type == TT::String ||
                                             after->token_type == TT::Number)) ||
                                  !p.peek_is(2, TT::Eq));
    if (!expression_form) {
      ++p.index;
      do {
        ast::Identifier name = make_identifier(TRY(expect_name_text(p)));
        TRY(expect_token(p, TT::Eq));
        spec.emplace_back(std::move(name), TRY(parse_expression(p)));
      } while (p.consume(TT::Comma));
      TRY(expect_token(p, TT::RParen));
      return spec;
    }
  } else if (match_keyword_sequence(p, {"ALL"})) {
    // ALL has no value of its own, so it is stored as a pair with the value true to fit the name
    // and value shape of the other forms.
    spec.emplace_back(make_identifier("ALL"), make_boolean(true));
    return spec;
  } else if (match_word(p, "ID")) {
    spec.emplace_back(make_identifier("ID"), TRY(parse_expression(p)));
    return spec;
  }
  // The made-up name marks an entry that is a bare expression without a key. ClickHouse tuples
  // arrive here with the parenthesis still unread, so parse_expression sees the whole tuple.
  spec.emplace_back(make_identifier("__expr__"), TRY(parse_expression(p)));
  return spec;
}

Result<AlterAction> parse_drop_partition(Parser& p, bool if_exists) {
  ++p.index;
  AlterAction::DropPartition drop;
  drop.if_exists = if_exists;
  for (;;) {
    drop.partitions.push_back(TRY(parse_drop_partition_spec(p)));
    // The comma is taken only when PARTITION follows it. In DROP PARTITION (a = 1), PARTITION (a =
    // 2), DROP COLUMN c the first comma continues this action and the second is left to the action
    // list.
    if (!p.at(TT::Comma) || !p.peek_is(1, TT::Partition)) break;
    p.index += 2;
  }
  return AlterAction{std::move(drop)};
}

// DROP [COLUMN] [IF EXISTS] name [CASCADE]; ClickHouse names may be n.a.
Result<AlterAction> parse_drop_column(Parser& p, bool if_exists, bool column_word) {
  AlterAction::DropColumn drop;
  // IF EXISTS may stand before or after COLUMN. It is looked for here only if the caller has not
  // found it and the word COLUMN was written.
  drop.if_exists = if_exists || (column_word && match_if_exists(p));
  const bool clickhouse = p.is(DialectType::ClickHouse);
  drop.name = clickhouse && column_word ? TRY(parse_identifier_unreserved(p)) : TRY(parse_identifier_strict(p));
  // The two parts of n.a are joined in the name's text, so the column stays a single identifier.
  if (clickhouse && column_word && p.consume(TT::Dot)) drop.name.name += "." + TRY(parse_identifier_strict(p)).name;
  drop.cascade = p.consume(TT::Cascade);
  return AlterAction{std::move(drop)};
}

// Entered after DROP. The special forms come first, then IF EXISTS, then the kinds of object;
// whatever remains is a column dropped without the word COLUMN.
Result<AlterAction> parse_drop_branch(Parser& p) {
  // These forms are kept as text, and the test has to precede the switch, which would turn DROP
  // INDEX into the MySQL form. As with ADD, only STATISTICS keeps its commas.
  if (p.is(DialectType::ClickHouse) && (p.at(TT::Index) || check_word(p, "PROJECTION") || check_word(p, "STATISTICS") ||
                                        check_word(p, "DETACHED") || check_word(p, "PART")))
    return capture_raw_action(p, {{"DROP", TT::Drop}}, {.comma_ends = !check_word(p, "STATISTICS")});
  if (check_word(p, "CLUSTERING") && next_text_is(p, "KEY")) {
    p.index += 2;
    return raw_action("DROP CLUSTERING KEY");
  }
  if ((check_word(p, "SEARCH") && next_text_is(p, "OPTIMIZATION")) || (p.at(TT::Row) && next_text_is(p, "ACCESS")) ||
      (check_word(p, "ALL") && next_text_is(p, "ROW")))
    return capture_raw_action(p, {{"DROP", TT::Drop}}, {});
  const bool if_exists = match_if_exists(p);
  // The keyword can arrive as one token or with KEY as a second, so a separate KEY is consumed if
  // present.
  if (p.consume(TT::PrimaryKey)) {
    p.consume(TT::Key);
    // IF EXISTS is accepted on either side of PRIMARY KEY but written after it in both cases.
    return raw_action(if_exists || match_if_exists(p) ? "DROP PRIMARY KEY IF EXISTS" : "DROP PRIMARY KEY");
  }
  switch (p.current_type()) {
    case TT::Column: ++p.index; return parse_drop_column(p, if_exists, true);
    case TT::Constraint: {
      ++p.index;
      // PostgreSQL writes DROP CONSTRAINT IF EXISTS name.
      const bool exists = match_if_exists(p) || if_exists;
      return AlterAction{AlterAction::DropConstraint{TRY(parse_identifier_strict(p)), exists}};
    }
    case TT::ForeignKey:
      // Without KEY after it this is not a foreign key, and control leaves the switch for the
      // column reading at the end.
      if (!p.peek_is(1, TT::Key)) break;
      p.index += 2;
      return AlterAction{AlterAction::DropForeignKey{TRY(parse_identifier_strict(p))}};
    case TT::Index: case TT::Key: {
      ++p.index;
      // DROP KEY is written as DROP INDEX too; the two mean the same in MySQL.
      return raw_action("DROP INDEX " + name_sql_text(TRY(parse_identifier_strict(p))));
    }
    case TT::Partition: return parse_drop_partition(p, if_exists);
    default: break;
  }
  // The parenthesis is required for the list form, so that DROP columns can still drop a column of
  // that name.
  if (check_word(p, "COLUMNS") && p.peek_is(1, TT::LParen)) {
    p.index += 2;
    AlterAction::DropColumns drop;
    do drop.names.push_back(TRY(parse_identifier_strict(p)));
    while (p.consume(TT::Comma));
    TRY(expect_token(p, TT::RParen));
    return AlterAction{std::move(drop)};
  }
  return parse_drop_column(p, if_exists, false);
}

// ClickHouse names may be n.a; the second part joined to the first.
Result<ast::Identifier> parse_renamed_column(Parser& p, bool second_unreserved) {
  ast::Identifier name = TRY(parse_identifier_unreserved(p));
  if (p.is(DialectType::ClickHouse) && p.consume(TT::Dot))
    name.name += "." + (second_unreserved ? TRY(parse_identifier_unreserved(p)) : TRY(parse_identifier_strict(p))).name;
  return name;
}

// Entered after RENAME. The object words are tried first; a bare name is ambiguous and is settled
// only by whether TO follows it.
Result<AlterAction> parse_rename_branch(Parser& p) {
  if (p.consume(TT::Column)) {
    AlterAction::RenameColumn rename;
    rename.if_exists = match_if_exists(p);
    rename.old_name = TRY(parse_renamed_column(p, false));
    TRY(expect_token(p, TT::To));
    rename.new_name = TRY(parse_renamed_column(p, true));
    return AlterAction{std::move(rename)};
  }
  if (p.consume(TT::Index) || p.consume(TT::Key)) {
    ast::Identifier old_name = TRY(parse_identifier(p));
    TRY(expect_token(p, TT::To));
    ast::Identifier new_name = TRY(parse_identifier(p));
    // RENAME KEY also comes out as RENAME INDEX, and the names are quoted again from their parsed
    // form.
    return raw_action("RENAME INDEX " + name_sql_text(old_name) + " TO " + name_sql_text(new_name));
  }
  // PostgreSQL RENAME CONSTRAINT: the names as written, quotes included.
  if (p.consume(TT::Constraint)) {
    TRY(parse_identifier(p));
    // The text is taken from the token just consumed, before expect_token moves on and previous()
    // becomes TO.
    std::string text = "RENAME CONSTRAINT " + token_source_text(p, *p.previous());
    TRY(expect_token(p, TT::To));
    TRY(parse_identifier(p));
    return raw_action(text + " TO " + token_source_text(p, *p.previous()));
  }
  if (p.consume(TT::To)) return AlterAction{AlterAction::RenameTable{TRY(parse_table_ref(p))}};
  if ((!p.at_end() && is_name_kind(p.current_type())) || is_unreserved_keyword_token(p)) {
    ast::Identifier name = TRY(parse_identifier_strict(p));
    // RENAME a TO b renames a column, while RENAME b with nothing after it gives the table its new
    // name.
    if (p.consume(TT::To)) return AlterAction{AlterAction::RenameColumn{std::move(name), TRY(parse_identifier_strict(p)), false}};
    ast::TableRef table;
    table.name = std::move(name);
    return AlterAction{AlterAction::RenameTable{std::move(table)}};
  }
  return std::unexpected(make_parse_error(p, "Expected COLUMN or TO after RENAME"));
}

// PostgreSQL's column alterations beside the type, the default and NOT NULL (RESET (...),
// SET (...), SET STATISTICS, SET STORAGE, identity and generation changes), which the tree has
// no place for: kept as written, never read as a type named RESET.
struct ColumnActionWords {
  std::string_view first;
  std::string_view second;  // empty: any; "(": an opening parenthesis
};
// Each row is the first word after the column name and the one that must follow it. Forms not
// listed, such as SET DEFAULT, go on to parse_alter_column_action, so adding a row here takes a
// form away from the typed reading.
constexpr ColumnActionWords kPostgresColumnActionsAsText[] = {
    {"RESET", "("},        {"SET", "("},         {"OPTIONS", "("},        {"SET", "STATISTICS"}, {"SET", "STORAGE"},
    {"SET", "COMPRESSION"}, {"SET", "GENERATED"}, {"SET", "INCREMENT"},   {"SET", "START"},      {"SET", "RESTART"},
    {"SET", "MINVALUE"},    {"SET", "MAXVALUE"},  {"SET", "NO"},          {"SET", "CYCLE"},      {"SET", "CACHE"},
    {"DROP", "IDENTITY"},   {"DROP", "EXPRESSION"}, {"ADD", "GENERATED"}, {"RESTART", ""},
};

bool postgres_column_action_as_text(const Parser& p) {
  if (!p.is_any(DialectType::PostgreSQL, DialectType::Redshift) || p.at_end()) return false;
  const SourceToken* next = p.peek();
  return std::ranges::any_of(kPostgresColumnActionsAsText, [&](const ColumnActionWords& words) {
    if (!word_equals(p.current_text(), words.first)) return false;
    if (words.second.empty()) return true;
    // With no token after the current one, only a row whose second word is empty can match, which
    // is why that test comes first.
    if (!next) return false;
    return words.second == "(" ? next->token_type == TT::LParen : word_equals(next->text_view(), words.second);
  });
}

// Entered after ALTER. An index and the Redshift table attributes are tried before the optional
// word COLUMN is dropped, so ALTER COLUMN sortkey still names a column.
Result<AlterAction> parse_alter_branch(Parser& p) {
  if (p.consume(TT::Index)) {
    AlterAction::AlterIndex alter;
    alter.name = TRY(parse_identifier_strict(p));
    if (match_word(p, "VISIBLE")) alter.visible = true;
    else if (!match_word(p, "INVISIBLE")) return std::unexpected(make_parse_error(p, "Expected VISIBLE or INVISIBLE after ALTER INDEX name"));
    return AlterAction{std::move(alter)};
  }
  if (check_word(p, "SORTKEY") || check_word(p, "COMPOUND") || check_word(p, "DISTSTYLE") || check_word(p, "DISTKEY"))
    return parse_redshift_alter_action(p);
  p.consume(TT::Column);
  const std::size_t name_at = p.index;
  AlterAction::AlterColumn alter;
  alter.name = TRY(parse_identifier_strict(p));
  if (postgres_column_action_as_text(p)) {
    // The name has been read only to reach the words after it. Going back to it puts it in the
    // captured text, which starts with ALTER COLUMN whether or not COLUMN was written.
    p.index = name_at;
    return capture_raw_action(p, {{"ALTER", TT::Var}, {"COLUMN", TT::Column}}, {});
  }
  alter.action = TRY(parse_alter_column_action(p));
  return AlterAction{std::move(alter)};
}

Result<AlterAction> parse_modify_branch(Parser& p) {
  if (p.is(DialectType::ClickHouse)) {
    // MODIFY SETTING a = 1, b = 2 is one action, so its commas must not end the capture; other
    // MODIFY forms do end at a comma.
    const bool settings = p.at(TT::Settings) || check_word(p, "SETTING");
    return capture_raw_action(p, {{"MODIFY", TT::Var}}, {.comma_ends = !settings});
  }
  if (!p.is(DialectType::TiDB)) {
    p.consume(TT::Column);
    // COLUMN is consumed if written and then always put into the text, so both spellings give the
    // same start.
    return capture_raw_action(p, {{"MODIFY", TT::Var}, {"COLUMN", TT::Column}}, {.backquoted_identifiers = true});
  }
  // Only TiDB gets here, and its definition is read into a typed action instead of being kept as
  // text.
  p.consume(TT::Column);
  AlterAction::ModifyColumn modify;
  modify.if_exists = match_if_exists(p);
  modify.column = TRY(parse_table_column_def(p));
  modify.position = TRY(read_position(p, false));
  return AlterAction{std::move(modify)};
}

using ColumnChange = ast::AlterColumnAction;

// A comma or closing parenthesis ends one column of a list; the end of input or a semicolon ends
// the statement. Nothing is consumed.
bool ends_modified_column(const Parser& p) { return p.at(TT::Comma) || p.at(TT::RParen) || p.at_end() || p.at(TT::Semicolon); }

// One column of Oracle's MODIFY: name [type] [DEFAULT value] [NULL | NOT NULL]; false where
// something else follows.
Result<bool> parse_oracle_modified_column(Parser& p, std::vector<AlterAction>& actions) {
  ast::Identifier name = TRY(parse_identifier_strict(p));
  // One column can yield several actions, so each gets its own copy of the name. c NUMBER DEFAULT
  // 0 NOT NULL gives three, in this order: the type, the default, then the nullability.
  const auto change = [&](ColumnChange action) {
    actions.push_back(AlterAction{AlterAction::AlterColumn{name, std::move(action), false}});
  };
  // The type is optional: in c NOT NULL or c DEFAULT 1 the word after the name already belongs to
  // the next part.
  if (!ends_modified_column(p) && !p.at(TT::Default) && !p.at(TT::Null) && !p.at(TT::Not)) {
    ast::DataType type = TRY(parse_data_type_guarded(p));
    // A word of another attribute (VISIBLE, ENCRYPT) reads as a type of that name.
    if (std::holds_alternative<ast::DataType::Custom>(type.v)) return false;
    change(ColumnChange{ColumnChange::SetDataType{std::move(type), nullptr, std::nullopt}});
  }
  if (p.consume(TT::Default)) {
    ExprPtr value = TRY(parse_unary_expression(p));
    // DEFAULT NULL becomes a dropped default, since a column without a default gets NULL anyway.
    // The pointer is tested before its kind is read.
    change(value && value->kind() == Kind::Null ? ColumnChange{ColumnChange::DropDefault{}}
                                                : ColumnChange{ColumnChange::SetDefault{std::move(value)}});
  }
  if (p.at(TT::Not) && p.peek_is(1, TT::Null)) {
    p.index += 2;
    change(ColumnChange{ColumnChange::SetNotNull{}});
  } else if (p.consume(TT::Null)) {
    change(ColumnChange{ColumnChange::DropNotNull{}});
  }
  // Anything left over, such as an inline constraint, makes the answer false, so the whole MODIFY
  // is read another way rather than losing that part.
  return ends_modified_column(p);
}

Result<AlterAction> parse_change_branch(Parser& p) {
  p.consume(TT::Column);
  if (p.is(DialectType::MySQL)) {
    const std::size_t start = p.index;
    // Depth keeps commas inside parentheses in the text: in CHANGE a b DECIMAL(10,2), DROP c the
    // comma after 10 is at depth 1 and is passed over, the one after the type is at depth 0 and
    // ends the action.
    int depth = 0;
    while (!p.at_end() && !p.at(TT::Semicolon) && !(depth == 0 && p.at(TT::Comma))) {
      if (p.at(TT::LParen)) ++depth;
      if (p.at(TT::RParen)) --depth;
      ++p.index;
    }
    return raw_action("CHANGE COLUMN " + join_token_texts(p, start, p.index));
  }
  AlterAction::ChangeColumn change;
  change.old_name = TRY(parse_spanned_identifier(p, expect_name_text));
  change.new_name = TRY(parse_spanned_identifier(p, expect_name_text));
  // The type is optional and is read only when the next token could begin one.
  if (!p.at_end() && (tokens::is_keyword_type(p.current_type()) || p.at(TT::Identifier) || p.at(TT::Var)))
    change.data_type = TRY(parse_data_type_guarded(p));
  if (p.consume(TT::Comment)) change.comment = TRY(expect_string(p));
  // RESTRICT, the default, is what the record without CASCADE means.
  if (match_word(p, "CASCADE") || p.consume(TT::Cascade)) change.cascade = true;
  else if (!match_word(p, "RESTRICT")) p.consume(TT::Restrict);
  return AlterAction{std::move(change)};
}

// Entered with the cursor still on REPLACE, unlike the branches whose first word the dispatch has
// consumed.
Result<AlterAction> parse_replace_partition(Parser& p) {
  ++p.index;
  if (!p.consume(TT::Partition)) return std::unexpected(make_parse_error(p, "Expected PARTITION after REPLACE in ALTER TABLE"));
  AlterAction::ReplacePartition replace;
  if (match_word(p, "ALL")) {
    replace.partition = make_identifier_node(make_identifier("ALL"));
  } else if (match_word(p, "ID")) {
    // Taken after ID has been consumed, so the raw text below has to start with "ID " again.
    const std::size_t start = p.index;
    ExprPtr id = TRY(parse_expression(p));
    const auto* literal = id->kind() == Kind::Literal ? std::get_if<ast::Literal::String>(&id->as<ast::Literal>().v) : nullptr;
    // Any other id keeps its text as written rather than a placeholder.
    replace.partition = make_raw("ID " + (literal ? single_quoted(literal->value) : join_token_texts(p, start, p.index)));
  } else {
    replace.partition = TRY(parse_expression(p));
  }
  // The source table is optional and stays unset without FROM.
  if (p.consume(TT::From)) replace.source = make_table_node(TRY(parse_table_ref(p)));
  return AlterAction{std::move(replace)};
}

// Looked up only after the PostgreSQL and ClickHouse branches of parse_other_action, so these
// words reach raw capture here in the other dialects.
constexpr std::string_view kRawMaintenanceWords[] = {"REORGANIZE", "COALESCE", "EXCHANGE", "ANALYZE", "OPTIMIZE",
                                                     "REBUILD",    "REPAIR",   "DISCARD",  "IMPORT"};

// PostgreSQL's actions the record has no place for, kept as written: owners, triggers, replica
// identity, inheritance, typed tables, constraint validation, partitions attached and detached,
// row security and storage options reset.
constexpr std::string_view kPostgresRawActionWords[] = {"OWNER",  "ENABLE", "DISABLE", "REPLICA", "INHERIT",
                                                        "NO",     "OF",     "NOT",     "VALIDATE", "ATTACH",
                                                        "DETACH", "FORCE",  "RESET"};

// The last resort of the dispatch. The order matters: the PostgreSQL words first, then ClickHouse,
// which takes any remaining word as the start of raw text, then KEYS and the maintenance words,
// and an error at the end.
Result<AlterAction> parse_other_action(Parser& p) {
  if (p.is(DialectType::PostgreSQL) &&
      std::ranges::any_of(kPostgresRawActionWords, [&](std::string_view word) { return check_token_text(p, word); })) {
    // Saved before the token is consumed, because afterwards the current type is that of the next
    // word.
    const TT type = p.current_type();
    std::string first = TRY(consume_token_text(p));
    return capture_raw_action(p, {{std::move(first), type}}, {});
  }
  if (p.is(DialectType::ClickHouse)) {
    std::string first = TRY(consume_token_text(p));
    return capture_raw_action(p, {{std::move(first), TT::Var}}, {});
  }
  // MySQL's DISABLE KEYS and ENABLE KEYS (mysqldump's pair around a table's rows) pause and
  // rebuild a MyISAM table's non-unique indexes; they change no rows. TiDB and SingleStore
  // take them from a dump and do nothing.
  if (p.is_any(DialectType::MySQL, DialectType::TiDB, DialectType::SingleStore) && (check_word(p, "DISABLE") || check_word(p, "ENABLE")) &&
      check_next_word(p, "KEYS")) {
    // Read before the cursor moves past both words, since the text is chosen after that.
    const bool disable = check_word(p, "DISABLE");
    p.index += 2;
    return raw_action(disable ? "DISABLE KEYS" : "ENABLE KEYS");
  }
  for (std::string_view word : kRawMaintenanceWords) {
    if (!check_word(p, word)) continue;
    std::string first = TRY(consume_token_text(p));
    return capture_raw_action(p, {{std::move(first), TT::Var}}, {.closing_paren_ends = true});
  }
  // Falls back to the last token, and to the end-of-input name if there is none, so the message
  // can be built when the text stops short.
  return std::unexpected(make_parse_error(p, "Expected ADD, DROP, RENAME, ALTER, SET, UNSET, SWAP, CLUSTER, or REPLACE in ALTER TABLE, got " +
                                                 std::string(tokens::token_type_name(p.current_or_last() ? p.current_or_last()->token_type : TT::Eof))));
}

}  // namespace

// Reads one column, or a parenthesised list, as a run of AlterColumn actions. It is all or
// nothing: on false both the cursor and the list are as they were at entry, so the caller can read
// the clause another way. A parse error is passed on and is not turned into false.
Result<bool> parse_oracle_modify(Parser& p, std::vector<AlterAction>& actions) {
  const std::size_t start = p.index;
  const std::size_t before = actions.size();
  const bool listed = p.consume(TT::LParen);
  bool read = true;
  do read = TRY(parse_oracle_modified_column(p, actions));
  while (read && listed && p.consume(TT::Comma));
  if (read && listed) read = p.consume(TT::RParen);
  // A bare name such as MODIFY c reads without trouble but adds no action, and that counts as not
  // read.
  if (read && actions.size() > before) return true;
  p.index = start;
  actions.resize(before);
  return false;
}

// Reads exactly one action and leaves the comma after it to the caller. TiDB's own forms are tried
// first; an empty result there means the general dispatch goes on.
Result<AlterAction> parse_alter_table_action(Parser& p) {
  if (p.is(DialectType::TiDB))
    if (auto action = TRY(parse_tidb_alter_action(p))) return std::move(*action);
  // In these four cases the keyword is consumed before the branch is called, so the branches start
  // at the word after it.
  switch (p.current_type()) {
    case TT::Alter: ++p.index; return parse_alter_branch(p);
    case TT::Add: ++p.index; return parse_add_branch(p);
    case TT::Drop: ++p.index; return parse_drop_branch(p);
    case TT::Rename: ++p.index; return parse_rename_branch(p);
    default: break;
  }
  if (match_word(p, "MODIFY")) return parse_modify_branch(p);
  if (match_word(p, "CHANGE")) return parse_change_branch(p);
  // A constraint may follow directly, without ADD, and gives the same action as ADD CONSTRAINT.
  if (p.consume(TT::Constraint)) {
    ast::Identifier name = TRY(parse_identifier_strict(p));
    return add_constraint(parse_table_constraint(p, std::move(name)));
  }
  if (p.consume(TT::Delete)) {
    // ClickHouse keeps the whole DELETE as text, while elsewhere WHERE is required and its
    // condition is parsed.
    if (p.is(DialectType::ClickHouse)) return capture_raw_action(p, {{"DELETE", TT::Delete}}, {});
    TRY(expect_token(p, TT::Where));
    return AlterAction{AlterAction::Delete{TRY(parse_expression(p))}};
  }
  if (p.at(TT::ForeignKey) || p.at(TT::PrimaryKey) || p.at(TT::Unique)) return add_constraint(parse_constraint_after_add(p));
  if (match_token_text(p, "SWAP")) {
    TRY(expect_token(p, TT::With));
    return AlterAction{AlterAction::SwapWith{TRY(parse_table_ref(p))}};
  }
  // From here on the keyword is only looked at; each of these readers receives the cursor on its
  // own first word.
  if (p.at(TT::Set)) return parse_alter_set_action(p);
  if (check_token_text(p, "UNSET")) return parse_alter_unset_action(p);
  if (check_token_text(p, "CLUSTER")) return parse_alter_cluster_by_action(p);
  if (p.at(TT::AutoIncrement)) return parse_auto_increment_action(p);
  if (p.at(TT::Replace)) return parse_replace_partition(p);
  return parse_other_action(p);
}

}  // namespace trelvane::parser
