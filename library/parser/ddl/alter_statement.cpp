// ALTER: the ALTER TABLE frame (IF EXISTS, ONLY, the name, ON CLUSTER, PARTITION, the action
// list with its implicit extra columns, ALGORITHM and LOCK), the routing of ALTER INDEX,
// SEQUENCE and VIEW with the MySQL view options, and the raw text of other ALTER statements.
#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/alter_table_actions.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {

using Action = ast::AlterTableAction;

// An action starting with one of these words is recognised by at_action_start; after an ADD COLUMN
// and a comma, a word on neither list begins a further column definition, so a new action keyword
// has to be entered here.
constexpr tokens::TokenTypeSet kActionTokens = {TT::Add,    TT::Alter,  TT::Drop,    TT::Rename, TT::Set,
                                                TT::Delete, TT::Update, TT::Comment, TT::Replace};
constexpr std::string_view kActionWords[] = {"MODIFY", "DETACH", "ATTACH", "FREEZE", "CLEAR", "MATERIALIZE", "MOVE", "REMOVE", "APPLY"};

// Tells "ADD a INT, b INT" from "ADD a INT, DROP b": at b this is false and the item is read as
// another column, at DROP it is true and the item goes to the ordinary dispatch. Nothing is
// consumed.
bool at_action_start(const Parser& p) {
  if (kActionTokens.contains(p.current_type())) return true;
  for (std::string_view word : kActionWords)
    if (check_word(p, word)) return true;
  return false;
}

// AFTER name[.name] or FIRST.
Result<std::optional<ast::ColumnPosition>> parse_column_position(Parser& p) {
  if (p.consume(TT::First)) return ast::ColumnPosition{ast::ColumnPosition::First{}};
  if (!p.consume(TT::After)) return std::nullopt;
  std::string name = TRY(expect_name_text(p));
  // The dotted form becomes one identifier whose text holds the dot, so AFTER n.a is stored as the
  // single name "n.a".
  if (p.consume(TT::Dot)) name += "." + TRY(expect_name_text(p));
  return ast::ColumnPosition{ast::ColumnPosition::After{make_identifier(std::move(name))}};
}

// Reads a list item that leaves out ADD. The word COLUMN may still be there, so "ADD a INT, COLUMN
// b INT" works too, and the result is the same AddColumn action that a written-out ADD gives.
Result<Action> parse_implicit_column(Parser& p) {
  p.consume(TT::Column);
  Action::AddColumn add;
  add.if_not_exists = match_if_not_exists(p);
  add.column = TRY(parse_table_column_def(p));
  add.position = TRY(parse_column_position(p));
  return Action{std::move(add)};
}

// Reads PARTITION (k = v, ...) after the table name. Without the word PARTITION it consumes
// nothing and returns no list; with it, at least one pair is required. Pairs keep their written
// order, and repeated names are not merged.
Result<std::optional<std::vector<std::tuple<ast::Identifier, ExprPtr>>>> parse_partition_pairs(Parser& p) {
  if (!p.consume(TT::Partition)) return std::nullopt;
  TRY(expect_token(p, TT::LParen));
  std::vector<std::tuple<ast::Identifier, ExprPtr>> pairs;
  do {
    ast::Identifier name = make_identifier(TRY(expect_name_text(p)));
    TRY(expect_token(p, TT::Eq));
    pairs.emplace_back(std::move(name), TRY(parse_expression(p)));
  } while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return pairs;
}

// Looks one token past WITH before moving, so a WITH that starts something else is left for the
// action reader. The flag belongs to the whole ALTER TABLE, not to one action, so a later one
// replaces an earlier one.
void read_with_check(Parser& p, ast::AlterTable& alter) {
  if (!p.at(TT::With)) return;
  if (p.peek_is(1, TT::Check)) alter.with_check = "WITH CHECK";
  else if (check_next_word(p, "NOCHECK")) alter.with_check = "WITH NOCHECK";
  else return;
  p.index += 2;
}

// T-SQL's ALTER COLUMN a type [NULL | NOT NULL] gives the column its whole definition: the
// nullability is a change of its own after the type's.
void read_tsql_nullability(Parser& p, std::vector<Action>& actions) {
  if (!p.is_any(DialectType::TSQL, DialectType::Fabric)) return;
  // Relies on a non-empty list: parse_actions calls this straight after pushing an action. Only a
  // type change qualifies, so a NULL after another kind of action is left unread.
  const auto* alter = std::get_if<Action::AlterColumn>(&actions.back().v);
  if (!alter || !std::holds_alternative<ast::AlterColumnAction::SetDataType>(alter->action.v)) return;
  ast::AlterColumnAction nullability;
  if (p.at(TT::Not) && p.peek_is(1, TT::Null)) {
    p.index += 2;
    nullability.v = ast::AlterColumnAction::SetNotNull{};
  } else if (p.consume(TT::Null)) {
    nullability.v = ast::AlterColumnAction::DropNotNull{};
  } else {
    return;
  }
  // The new action, with its copy of the name, is complete before push_back runs; push_back may
  // move the storage that alter points into.
  actions.push_back(Action{Action::AlterColumn{alter->name, std::move(nullability), false}});
}

// Reads actions until no comma follows or an option word appears. ALGORITHM and LOCK are left
// unread for parse_alter_options, so a statement with options alone ends up with an empty action
// list.
Result<void> parse_actions(Parser& p, ast::AlterTable& alter) {
  if (check_word(p, "ALGORITHM")) return {};
  bool implicit_columns = false;
  bool after_comma = false;
  for (;;) {
    if (check_word(p, "LOCK")) break;
    read_with_check(p, alter);
    // This branch does not touch implicit_columns, so in "ADD a INT, b INT, c INT" both b and c
    // are taken as columns.
    if (implicit_columns && !at_action_start(p)) {
      alter.actions.push_back(TRY(parse_implicit_column(p)));
    } else if (check_word(p, "ALGORITHM") || check_word(p, "LOCK")) {
      if (after_comma) --p.index;
      break;
    } else if (p.is(DialectType::Oracle) && check_word(p, "MODIFY")) {
      // parse_oracle_modify expects the cursor after MODIFY. When it declines, it has put the
      // cursor back there, and one step back lets the general dispatch see MODIFY again.
      ++p.index;
      if (!TRY(parse_oracle_modify(p, alter.actions))) {
        --p.index;
        alter.actions.push_back(TRY(parse_alter_table_action(p)));
      }
      implicit_columns = false;
    } else {
      alter.actions.push_back(TRY(parse_alter_table_action(p)));
      // Only the last action decides: after ADD a INT the next item may omit ADD, after DROP a it
      // may not.
      implicit_columns = std::holds_alternative<Action::AddColumn>(alter.actions.back().v);
      read_tsql_nullability(p, alter.actions);
    }
    if (!p.consume(TT::Comma)) break;
    after_comma = true;
    if (check_word(p, "ALGORITHM")) break;
  }
  return {};
}

// ALGORITHM = name and LOCK = name, in any order, separated by optional commas.
Result<void> parse_alter_options(Parser& p, ast::AlterTable& alter) {
  for (;;) {
    // Remembered so that a comma followed by neither option is given back rather than silently
    // swallowed.
    const std::size_t before = p.index;
    const bool comma = p.consume(TT::Comma);
    if (match_word(p, "ALGORITHM")) {
      TRY(expect_token(p, TT::Eq));
      alter.algorithm = ascii_upper(TRY(parse_name(p)));
    } else if (match_word(p, "LOCK")) {
      TRY(expect_token(p, TT::Eq));
      alter.lock = ascii_upper(TRY(parse_name(p)));
    } else {
      if (comma) p.index = before;
      return {};
    }
  }
}

Result<ExprPtr> parse_alter_table(Parser& p, bool iceberg) {
  // The caller has only looked at TABLE, so it is stepped over here.
  ++p.index;
  ast::AlterTable alter;
  alter.if_exists = match_if_exists(p);
  const bool only = p.consume(TT::Only);
  alter.name = TRY(parse_table_ref(p));
  // ONLY is written before the name but stored in the table reference, which parse_table_ref has
  // just replaced as a whole; setting the flag earlier would lose it.
  alter.name.only = only;
  if (p.is(DialectType::TiDB)) alter.name.trailing_comments = drop_tidb_option_comments(std::move(alter.name.trailing_comments));
  alter.on_cluster = TRY(parse_on_cluster(p));
  alter.partition = TRY(parse_partition_pairs(p));
  TRY_VOID(parse_actions(p, alter));
  TRY_VOID(parse_alter_options(p, alter));
  if (p.is(DialectType::ClickHouse) && p.consume(TT::Settings)) {
    // The settings list is read so that the statement ends where ClickHouse ends it; the
    // record has no place for it.
    p.skipped_text = true;
    // The loop body is empty because the condition does the reading: one setting, then a comma. It
    // ends when no expression is found or no comma follows.
    while (TRY(guarded_level(p, [&] { return try_parse_ternary_expression(p); })) && p.consume(TT::Comma)) {
    }
  }
  if (iceberg) alter.table_modifier = "ICEBERG";
  return ast::make_node(Kind::AlterTable, std::move(alter));
}

// A member stays empty when its option was not written, which keeps "absent" apart from any
// written value.
struct ViewOptions {
  std::optional<std::string> algorithm, definer, sql_security;
};

// DEFINER = 'user'@'host' rendered without blanks.
Result<std::string> parse_definer(Parser& p) {
  // Strings and quoted names keep their quotes.
  auto quoted = [&] { return p.at(TT::String) || p.at(TT::QuotedIdentifier); };
  auto part = [&]() -> Result<std::string> {
    if (quoted()) return render_quoted_token(p, p.tokens[p.index++]);
    return parse_name(p);
  };
  std::string user = TRY(part());
  // The host comes in two token shapes: a lone @ followed by a separate host token, or one token
  // such as @localhost that already holds both. Either way the parts are joined directly, as in
  // 'u'@'h'.
  if (!p.at_end() && p.current_text() == "@") {
    ++p.index;
    user += "@";
    user += quoted() ? render_quoted_token(p, p.tokens[p.index++]) : TRY(consume_token_text(p));
  } else if (!p.at_end() && p.current_text().starts_with('@') && p.current_text().size() > 1) {
    user += TRY(consume_token_text(p));
  }
  return user;
}

// Takes the options in any order and stops, without consuming, at the first word that is none of
// them. A repeated option overwrites the earlier value.
Result<ViewOptions> parse_view_options(Parser& p) {
  ViewOptions options;
  for (;;) {
    if (match_word(p, "ALGORITHM")) {
      TRY(expect_token(p, TT::Eq));
      options.algorithm = ascii_upper(TRY(parse_name(p)));
    } else if (match_word(p, "DEFINER")) {
      TRY(expect_token(p, TT::Eq));
      options.definer = TRY(parse_definer(p));
    } else if (check_word(p, "SQL") && check_next_word(p, "SECURITY")) {
      p.index += 2;
      // The equals sign is optional here, unlike for ALGORITHM and DEFINER, because MySQL writes
      // SQL SECURITY INVOKER without one.
      p.consume(TT::Eq);
      options.sql_security = ascii_upper(TRY(parse_name(p)));
    } else {
      return options;
    }
  }
}

// ALTER was consumed by the caller, so the word is put back by hand. The semicolon is not part of
// the text and stays unread.
ExprPtr raw_alter(Parser& p) {
  const std::size_t from = p.index;
  while (!p.at_end() && !p.at(TT::Semicolon)) ++p.index;
  return make_raw("ALTER " + join_token_texts(p, from, p.index));
}

Result<ExprPtr> read_alter_statement(Parser& p) {
  TRY(expect_token(p, TT::Alter));
  const bool iceberg = match_word(p, "ICEBERG");
  switch (p.current_type()) {
    case TT::Table: return parse_alter_table(p, iceberg);
    case TT::Index: return parse_alter_index(p);
    case TT::Sequence: return parse_alter_sequence(p);
    // A view reached directly has had no options before the word VIEW, hence three empty values;
    // the call after parse_view_options passes those that were read.
    case TT::View: return parse_alter_view(p, std::nullopt, std::nullopt, std::nullopt);
    default: break;
  }
  // ALTER SESSION SET / UNSET is a session statement; anything else after SESSION stays text.
  if (match_word(p, "SESSION")) {
    if (ExprPtr session = TRY(try_parse_alter_session(p))) return session;
    // Steps back onto SESSION so that the raw text includes it.
    --p.index;
    return raw_alter(p);
  }
  ViewOptions options = TRY(parse_view_options(p));
  if (p.at(TT::View)) return parse_alter_view(p, std::move(options.algorithm), std::move(options.definer), std::move(options.sql_security));
  return raw_alter(p);
}

}  // namespace

// The index passed is that of ALTER itself, taken before the lambda moves the cursor.
// parse_alter_table sets p.skipped_text when it reads settings it cannot store.
Result<ExprPtr> parse_alter_statement(Parser& p) {
  return keep_whole_when_skipped(p, p.index, [&] { return read_alter_statement(p); });
}

// MySQL's RENAME TABLE a TO b is ALTER TABLE a RENAME TO b. Several pairs are renamed at once,
// which no run of ALTERs matches: they stay as written.
Result<ExprPtr> parse_rename_table(Parser& p) {
  const std::size_t start = p.index;
  p.index += 2;
  ast::AlterTable alter;
  alter.name = TRY(parse_table_ref(p));
  TRY(expect_token(p, TT::To));
  alter.actions.push_back(Action{Action::RenameTable{TRY(parse_table_ref(p))}});
  if (!p.at(TT::Comma)) return ast::make_node(Kind::AlterTable, std::move(alter));
  // The pair read so far is dropped and the cursor returns to the second word of the statement, so
  // the whole list is collected again as text.
  p.index = start + 1;
  return collect_rendered_command(p);
}

}  // namespace trelvane::parser
