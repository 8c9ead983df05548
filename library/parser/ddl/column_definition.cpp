// One CREATE/ALTER TABLE column: the name, an optional type and a run of attributes in any
// order. Each attribute has a reader in one ordered table; the first that accepts the current
// token wins, and a token no reader accepts ends the definition (the caller decides whether it
// may stand there).
#include "ast/interchange.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"
#include "parser/types/data_type_forms.h"
#include "parser/types/data_types.h"

namespace trelvane::parser {
namespace {

using ast::ColumnDef;
using CT = ast::ConstraintType;

template <class Variant>
void add_constraint(ColumnDef& column, Variant variant, CT order) {
  ast::ColumnConstraint constraint;
  constraint.v = std::move(variant);
  column.constraints.push_back(std::move(constraint));
  column.constraint_order.push_back(order);
}

// ClickHouse names may be dotted (a.b.c is one column of a Nested type).
Result<ast::Identifier> parse_column_name(Parser& p) {
  if (!p.is(DialectType::ClickHouse)) return parse_identifier_unreserved(p);
  ast::Identifier name = TRY(parse_identifier(p));
  while (p.consume(TT::Dot)) {
    ast::Identifier part = TRY(parse_identifier_unreserved(p));
    name.name += "." + part.name;
    name.trailing_comments = std::move(part.trailing_comments);
    if (name.span && part.span) name.span = ast::Span{name.span->start, part.span->end, part.span->line, part.span->column};
    else name.span.reset();
  }
  return name;
}

bool at_clickhouse_value_kind(const Parser& p) noexcept {
  return p.is(DialectType::ClickHouse) &&
         (p.at(TT::Default) || p.at(TT::Materialized) || check_word(p, "ALIAS") || check_word(p, "EPHEMERAL"));
}

Result<void> expect_closing(Parser& p) {
  TRY(expect_token(p, TT::RParen));
  return {};
}

// AS ( expression ) [STORED | VIRTUAL | PERSISTED [type|AUTO] [NOT NULL]], the cursor on "(".
Result<void> parse_generated_column_kind(Parser& p, ColumnDef& column) {
  TRY(expect_token(p, TT::LParen));
  ast::ComputedColumn computed;
  computed.expression = TRY(parse_ternary_grown(p));
  TRY_VOID(expect_closing(p));
  if (match_word(p, "STORED")) {
    computed.persistence_kind = "STORED";
    computed.persisted = true;
  } else if (match_word(p, "VIRTUAL")) {
    computed.persistence_kind = "VIRTUAL";
  } else if (match_word(p, "PERSISTED")) {
    computed.persistence_kind = "PERSISTED";
    computed.persisted = true;
    const TT t = p.current_type();
    const bool stop = t == TT::RParen || t == TT::Comma || t == TT::Semicolon || t == TT::Not || t == TT::Eof;
    if (!stop && check_token_text(p, "AUTO")) ++p.index;
    else if (!stop && (tokens::is_keyword_type(t) || is_word_kind(t))) computed.data_type = TRY(parse_data_type_guarded(p));
    if (p.at(TT::Not) && p.peek_is(1, TT::Null)) {
      p.index += 2;
      computed.not_null = true;
    }
  }
  add_constraint(column, ast::ColumnConstraint::ComputedColumn{std::move(computed)}, CT::ComputedColumn);
  return {};
}

// CHECK ( expression ); ClickHouse also CHECK expression. False when nothing was recorded.
Result<bool> parse_check_body(Parser& p, ColumnDef& column) {
  ExprPtr condition;
  if (p.consume(TT::LParen)) {
    condition = TRY(parse_ternary_grown(p));
    TRY_VOID(expect_closing(p));
  } else if (p.is(DialectType::ClickHouse)) {
    condition = TRY(parse_or_level_expression(p));
  } else {
    return false;
  }
  add_constraint(column, ast::ColumnConstraint::Check{std::move(condition)}, CT::Check);
  return true;
}

void read_nulls_not_distinct(Parser& p, ColumnDef& column) {
  if (match_keyword_sequence(p, {"NULLS", "NOT", "DISTINCT"})) column.unique_nulls_not_distinct = true;
}

Result<void> add_references(Parser& p, ColumnDef& column, std::optional<std::string> constraint_name, bool fk_words) {
  ast::ForeignKeyRef ref = TRY(parse_references_clause(p));
  ref.constraint_name = std::move(constraint_name);
  ref.has_foreign_key_keywords = fk_words;
  ref.not_enforced = match_keyword_sequence(p, {"NOT", "ENFORCED"});
  add_constraint(column, ast::ColumnConstraint::References{std::move(ref)}, CT::References);
  return {};
}

// The name a DEFAULT of SQLite's stands for as a bare word, which it reads as the text of
// that word: a name, or a word another dialect reads as a call without parentheses.
std::optional<std::string> sqlite_bare_word(const ast::Expression& value) {
  if (value.kind() == Kind::Column && !value.as<ast::Column>().table) return value.as<ast::Column>().name.name.str();
  if (value.kind() == Kind::Function && value.as<ast::Function>().no_parens &&
      !is_function_named_any(value, {"CURRENT_TIMESTAMP", "CURRENT_DATE", "CURRENT_TIME"}))
    return value.as<ast::Function>().name;
  return std::nullopt;
}

// A DEFAULT takes an operand through arithmetic and concatenation (PostgreSQL's DEFAULT 1.5 *
// 2), never a predicate: NOT NULL after it is the column's.
Result<ExprPtr> parse_column_default(Parser& p) {
  if (p.is(DialectType::ClickHouse)) return parse_expression(p);
  ExprPtr value = TRY(parse_operand_through(p, OperandLevel::BitwiseOr));
  if (p.is(DialectType::SQLite) && value)
    if (auto word = sqlite_bare_word(*value)) return make_string_literal(std::move(*word));
  return value;
}

// T-SQL's CLUSTERED or NONCLUSTERED after a column's PRIMARY KEY or UNIQUE.
std::optional<std::string> read_clustered(Parser& p) {
  for (std::string_view word : {"CLUSTERED", "NONCLUSTERED"})
    if (match_word(p, word)) return std::string(word);
  return std::nullopt;
}

// CONSTRAINT name followed by NOT NULL, PRIMARY KEY, REFERENCES, UNIQUE, CHECK or (T-SQL's
// named default) DEFAULT. Before any other attribute the record has no place for the name.
Result<bool> read_named_constraint(Parser& p, ColumnDef& column) {
  ++p.index;
  std::string name = TRY(expect_name_text(p));
  if (p.at(TT::Not) && p.peek_is(1, TT::Null)) {
    p.index += 2;
    column.nullable = false;
    column.not_null_constraint_name = std::move(name);
    column.constraint_order.push_back(CT::NotNull);
  } else if (p.at(TT::PrimaryKey) && p.peek_is(1, TT::Key)) {
    p.index += 2;
    column.primary_key = true;
    column.primary_key_constraint_name = std::move(name);
    column.primary_key_clustered = read_clustered(p);
    column.primary_key_not_enforced = match_keyword_sequence(p, {"NOT", "ENFORCED"});
    column.constraint_order.push_back(CT::PrimaryKey);
  } else if (p.consume(TT::References)) {
    TRY_VOID(add_references(p, column, std::move(name), false));
  } else if (p.consume(TT::Unique)) {
    column.unique = true;
    column.unique_constraint_name = std::move(name);
    column.unique_clustered = read_clustered(p);
    read_nulls_not_distinct(p, column);
    column.constraint_order.push_back(CT::Unique);
  } else if (p.consume(TT::Check)) {
    column.check_constraint_name = std::move(name);
    if (!TRY(parse_check_body(p, column))) column.constraint_order.push_back(CT::Check);
  } else if (!column.default_ && p.consume(TT::Default)) {
    column.default_ = TRY(parse_column_default(p));
    column.default_constraint_name = std::move(name);
    column.constraint_order.push_back(CT::Default);
  } else {
    p.skipped_text = true;
  }
  return true;
}

// --- the attribute readers, in the order they are tried ---

using AttributeReader = Result<bool> (*)(Parser&, ColumnDef&);

Result<bool> read_tidb_comment_options(Parser& p, ColumnDef& column) {
  if (!p.is(DialectType::TiDB)) return false;
  return take_comment_auto_random(p, column);
}

Result<bool> read_keyword_constraint(Parser& p, ColumnDef& column) {
  switch (p.current_type()) {
    case TT::Not:
      if (!p.peek_is(1, TT::Null)) return false;
      p.index += 2;
      column.nullable = false;
      column.constraint_order.push_back(CT::NotNull);
      return true;
    case TT::Constraint: return read_named_constraint(p, column);
    case TT::Null:
      ++p.index;
      column.nullable = true;
      column.constraint_order.push_back(CT::Null);
      return true;
    case TT::PrimaryKey:
      if (!p.peek_is(1, TT::Key)) return false;
      p.index += 2;
      column.primary_key = true;
      column.primary_key_clustered = read_clustered(p);
      if (p.consume(TT::Asc)) column.primary_key_order = ast::SortOrder::Asc;
      else if (p.consume(TT::Desc)) column.primary_key_order = ast::SortOrder::Desc;
      column.primary_key_not_enforced = match_keyword_sequence(p, {"NOT", "ENFORCED"});
      column.constraint_order.push_back(CT::PrimaryKey);
      return true;
    case TT::Unique:
      ++p.index;
      column.unique = true;
      column.unique_clustered = read_clustered(p);
      read_nulls_not_distinct(p, column);
      column.constraint_order.push_back(CT::Unique);
      return true;
    case TT::Check:
      ++p.index;
      // A bare CHECK records nothing.
      if (!TRY(parse_check_body(p, column))) p.skipped_text = true;
      return true;
    default: return false;
  }
}

Result<bool> read_plain_auto_random(Parser& p, ColumnDef& column) {
  if (!p.is(DialectType::TiDB) || !match_word(p, "AUTO_RANDOM")) return false;
  column.auto_random = TRY(parse_auto_random_arguments(p, false));
  column.constraint_order.push_back(CT::AutoRandom);
  return true;
}

// AUTO_INCREMENT | AUTOINCREMENT | IDENTITY [(start [, increment])] [START n] [INCREMENT n]
// [ORDER | NOORDER].
Result<bool> read_identity(Parser& p, ColumnDef& column) {
  if (!p.consume(TT::AutoIncrement) && !match_token_text(p, "IDENTITY")) return false;
  column.auto_increment = true;
  column.constraint_order.push_back(CT::AutoIncrement);
  if (p.consume(TT::LParen)) {
    column.auto_increment_start = TRY(parse_guarded_value(p));
    if (p.consume(TT::Comma)) column.auto_increment_increment = TRY(parse_guarded_value(p));
    TRY_VOID(expect_closing(p));
  }
  for (;;) {
    if (match_token_text(p, "START")) column.auto_increment_start = TRY(parse_guarded_value(p));
    else if (match_token_text(p, "INCREMENT")) column.auto_increment_increment = TRY(parse_guarded_value(p));
    else if (p.consume(TT::Order)) column.auto_increment_order = true;
    else if (match_word(p, "NOORDER")) column.auto_increment_order = false;
    else return true;
  }
}

Result<ast::Identifier> parse_collation_name(Parser& p) {
  ast::Identifier name = TRY(parse_identifier(p));
  while (p.consume(TT::Dot)) {
    ast::Identifier part = TRY(parse_identifier(p));
    name.name += "." + (part.quoted ? "\"" + part.name + "\"" : part.name.str());
  }
  return name;
}

Result<bool> read_keyword_attribute(Parser& p, ColumnDef& column) {
  switch (p.current_type()) {
    case TT::Collate:
      ++p.index;
      add_constraint(column, ast::ColumnConstraint::Collate{TRY(parse_collation_name(p))}, CT::Collate);
      return true;
    case TT::Comment:
      ++p.index;
      add_constraint(column, ast::ColumnConstraint::Comment{TRY(expect_string(p))}, CT::Comment);
      return true;
    case TT::Default:
      ++p.index;
      column.default_ = TRY(parse_column_default(p));
      column.constraint_order.push_back(CT::Default);
      return true;
    case TT::ForeignKey:
      if (!p.peek_is(1, TT::Key)) return false;
      p.index += 2;
      TRY(expect_token(p, TT::References));
      TRY_VOID(add_references(p, column, std::nullopt, true));
      return true;
    case TT::On:
      if (!p.peek_is(1, TT::Update)) return false;
      p.index += 2;
      column.on_update = TRY(parse_unary_expression(p));
      column.constraint_order.push_back(CT::OnUpdate);
      return true;
    case TT::References:
      ++p.index;
      TRY_VOID(add_references(p, column, std::nullopt, false));
      return true;
    case TT::Generated:
      ++p.index;
      TRY_VOID(parse_generated_column(p, column));
      return true;
    default: return false;
  }
}

Result<bool> read_visibility(Parser& p, ColumnDef& column) {
  if (match_word(p, "VISIBLE")) column.visible = true;
  else if (match_word(p, "INVISIBLE")) column.visible = false;
  else return false;
  return true;
}

Result<bool> read_encoding(Parser& p, ColumnDef& column) {
  if (!match_word(p, "ENCODE") && !(p.is(DialectType::Vertica) && match_keyword_sequence(p, {"ENCODING"}))) return false;
  column.encoding = TRY(parse_name(p));
  column.constraint_order.push_back(CT::Encode);
  return true;
}

// Redshift's column DISTKEY and SORTKEY: the table's distribution key and sort key.
Result<bool> read_distribution_keys(Parser& p, ColumnDef& column) {
  if (!p.is(DialectType::Redshift)) return false;
  if (match_word(p, "DISTKEY")) {
    column.dist_key = true;
    column.constraint_order.push_back(CT::DistKey);
  } else if (match_word(p, "SORTKEY")) {
    column.sort_key = true;
    column.constraint_order.push_back(CT::SortKey);
  } else {
    return false;
  }
  return true;
}

Result<bool> read_display_texts(Parser& p, ColumnDef& column) {
  if (!p.is(DialectType::ClickHouse) && p.consume(TT::Format)) column.format = TRY(expect_string(p));
  else if (match_word(p, "TITLE")) column.title = TRY(expect_string(p));
  else if (match_word(p, "INLINE")) {
    match_word(p, "LENGTH");
    // A negative length cannot be stored in the unsigned field: it is refused.
    const std::int64_t length = TRY(expect_number(p));
    if (length < 0) return std::unexpected(make_parse_error(p, "INLINE LENGTH must be a non-negative integer"));
    column.inline_length = static_cast<std::uint64_t>(length);
  } else {
    return false;
  }
  return true;
}

Result<bool> read_compress(Parser& p, ColumnDef& column) {
  if (!match_word(p, "COMPRESS")) return false;
  std::vector<ExprPtr> values;
  if (p.consume(TT::LParen)) {
    values = TRY(parse_argument_expressions(p, 0));
    TRY_VOID(expect_closing(p));
  } else if (p.at(TT::String)) {
    values.push_back(TRY(parse_guarded_value(p)));
  }
  column.compress = std::move(values);
  return true;
}

Result<bool> read_case_attributes(Parser& p, ColumnDef& column) {
  if (match_word(p, "CHARACTER")) {
    p.consume(TT::Set);
    column.character_set = TRY(parse_name(p));
  } else if (match_word(p, "UPPERCASE")) {
    column.uppercase = true;
  } else if (match_word(p, "CASESPECIFIC")) {
    column.casespecific = true;
  } else if (match_keyword_sequence(p, {"NOT", "FOR", "REPLICATION"})) {
    column.not_for_replication = true;
  } else if (p.at(TT::Not) && check_next_word(p, "CASESPECIFIC")) {
    p.index += 2;
    column.casespecific = false;
  } else {
    return false;
  }
  return true;
}

Result<bool> read_tags(Parser& p, ColumnDef& column) {
  if (p.at(TT::With) && p.peek() && !is_quoted_kind(p.peek()->token_type) && word_equals(p.peek()->text_view(), "TAG"))
    ++p.index;
  else if (!check_token_text(p, "TAG"))
    return false;
  ++p.index;
  add_constraint(column, ast::ColumnConstraint::Tags{ast::Tags{TRY(parse_key_value_properties(p))}}, CT::Tags);
  return true;
}

Result<bool> read_late_computed(Parser& p, ColumnDef& column) {
  if (!p.consume(TT::As)) return false;
  if (p.at(TT::LParen)) TRY_VOID(parse_generated_column_kind(p, column));
  return true;
}

// CODEC(...) keeps its arguments as text; STATISTICS(...) and ClickHouse SETTINGS(...) have no
// place in the record.
Result<bool> read_storage_groups(Parser& p, ColumnDef& column) {
  const bool codec = match_word(p, "CODEC");
  if (!codec && !match_word(p, "STATISTICS")) {
    if (!p.is(DialectType::ClickHouse) || !p.at(TT::Settings) || !p.peek_is(1, TT::LParen)) return false;
    ++p.index;
  }
  TRY(expect_token(p, TT::LParen));
  const std::size_t start = p.index;
  skip_balanced_group(p);
  if (codec) column.codec = join_token_texts(p, start, p.index);
  else p.skipped_text = true;
  TRY_VOID(expect_closing(p));
  return true;
}

bool ends_ephemeral(const Parser& p) noexcept {
  if (p.at_end()) return true;
  const TT t = p.current_type();
  return t == TT::RParen || t == TT::Comma || t == TT::Comment || check_word(p, "CODEC") || check_word(p, "TTL");
}

Result<bool> read_value_kinds(Parser& p, ColumnDef& column) {
  if (match_word(p, "EPHEMERAL")) {
    if (ends_ephemeral(p)) {
      column.ephemeral = ExprPtr{};
      return true;
    }
    ExprPtr value = TRY(parse_bitwise_expression(p));
    column.ephemeral = value ? std::move(value) : make_null();
    if (column.no_type && !ends_ephemeral(p)) {
      column.data_type = TRY(parse_data_type_guarded(p));
      column.no_type = false;
    }
  } else if (p.at(TT::Materialized) && !p.peek_is(1, TT::View)) {
    ++p.index;
    column.materialized_expr = TRY(parse_or_level_expression(p));
  } else if (match_word(p, "ALIAS")) {
    column.alias_expr = TRY(parse_or_level_expression(p));
  } else if (p.is(DialectType::ClickHouse) && match_word(p, "EXPRESSION")) {
    column.materialized_expr = TRY(parse_or_level_expression(p));
  } else if (p.is(DialectType::ClickHouse) &&
             (match_word(p, "HIERARCHICAL") || match_word(p, "IS_OBJECT_ID") || match_word(p, "INJECTIVE") ||
              match_word(p, "BIDIRECTIONAL"))) {
    p.skipped_text = true;
  } else if (match_word(p, "TTL")) {
    column.ttl_expr = TRY(parse_expression(p));
  } else {
    return false;
  }
  return true;
}

// NOT DEFERRABLE is what a column without it means; DEFERRABLE, DEFERRED and IMMEDIATE have no
// place in the record.
Result<bool> read_ignored_words(Parser& p, ColumnDef&) {
  if (p.at(TT::Not) && check_next_word(p, "DEFERRABLE")) {
    p.index += 2;
    return true;
  }
  if (!match_word(p, "DEFERRABLE") && !match_word(p, "DEFERRED") && !match_word(p, "IMMEDIATE")) return false;
  p.skipped_text = true;
  return true;
}

// Oracle's constraint states (DBMS_METADATA writes NOT NULL ENABLE): ENABLE, VALIDATE and
// NOVALIDATE build the constraint as every target does on a new table; DISABLE, a constraint
// kept but not checked, has no place in the record.
Result<bool> read_oracle_constraint_state(Parser& p, ColumnDef&) {
  return read_oracle_constraint_state_word(p);
}

constexpr AttributeReader kAttributeReaders[] = {
    read_tidb_comment_options, read_keyword_constraint, read_plain_auto_random, read_identity,
    read_keyword_attribute,    read_visibility,         read_encoding,          read_distribution_keys,
    read_display_texts,
    read_compress,             read_case_attributes,    read_tags,              read_late_computed,
    read_storage_groups,       read_value_kinds,        read_ignored_words,     read_oracle_constraint_state,
};

Result<bool> read_one_attribute(Parser& p, ColumnDef& column) {
  for (AttributeReader reader : kAttributeReaders)
    if (TRY(reader(p, column))) return true;
  return false;
}

}  // namespace

ColumnDef new_column_def(ast::Identifier name, ast::DataType type) {
  ColumnDef column;
  column.name = std::move(name);
  column.data_type = std::move(type);
  return column;
}

namespace {

// A comment written inside a column definition belongs to the column: it is kept with the
// column's name (where it is written back), unless a node inside the definition (a DEFAULT
// column, a CHECK condition) already holds it.
void keep_column_comments(const Parser& p, std::size_t start, ColumnDef& column) {
  std::vector<std::string> comments;
  for (std::size_t i = start; i < p.index && i < p.token_count; ++i) {
    // A reader that carried a comment past the words it read left it before the next token.
    if (i > start)
      for (const std::string& c : p.tokens[i].comments()) comments.push_back(c);
    for (const std::string& c : p.tokens[i].trailing_comments()) comments.push_back(c);
  }
  if (comments.empty()) return;
  column.name.trailing_comments.clear();
  ExprPtr node = ast::make_node(Kind::ColumnDef, std::move(column));
  const std::string held = ast::compact_text(ast::encode_expression(*node));
  column = std::move(node->as<ColumnDef>());
  for (std::string& c : comments)
    if (held.find(ast::InterchangeValue(c).dump()) == std::string::npos) column.name.trailing_comments.push_back(std::move(c));
}

// SQLite takes a column with no type before its constraints (c DEFAULT 1, c NOT NULL).
bool at_sqlite_untyped_constraint(const Parser& p) {
  static constexpr tokens::TokenTypeSet kStarts = {TT::Default, TT::Not,        TT::Null,    TT::PrimaryKey, TT::Unique,
                                                   TT::Check,   TT::References, TT::Collate, TT::Constraint, TT::Generated};
  return p.is(DialectType::SQLite) && !p.at_end() && kStarts.contains(p.current_type());
}

Result<void> parse_column_definition_parts(Parser& p, ColumnDef& column) {
  column.name = TRY(parse_column_name(p));
  const TT t = p.current_type();
  if (t == TT::As && !p.at_end()) {
    column.data_type = custom_type("");
    ++p.index;
    if (p.at(TT::LParen)) TRY_VOID(parse_generated_column_kind(p, column));
    return {};
  }
  // SQLite's ALTER TABLE ... ADD COLUMN c may end at the name.
  const bool sqlite_name_alone = p.is(DialectType::SQLite) && (p.at_end() || t == TT::Semicolon);
  column.no_type = sqlite_name_alone || (!p.at_end() && (t == TT::RParen || t == TT::Comma)) || at_clickhouse_value_kind(p) ||
                   at_sqlite_untyped_constraint(p);
  if (!column.no_type) {
    const std::uint64_t outer = std::exchange(p.column_type_depth, p.guard_state->depth.load(std::memory_order_relaxed) + 1);
    auto type = parse_data_type_guarded(p);
    p.column_type_depth = outer;
    column.data_type = TRY(std::move(type));
  } else {
    column.data_type = custom_type("");
  }
  // Most definitions end here; only TiDB still reads options from a comment before the closer.
  const auto at_end_of_definition = [&] {
    return !p.is(DialectType::TiDB) && (p.at_end() || p.at(TT::Comma) || p.at(TT::RParen));
  };
  if (at_end_of_definition()) return {};
  for (;;) {
    if (match_word(p, "UNSIGNED")) column.unsigned_ = true;
    else if (match_word(p, "ZEROFILL")) column.zerofill = true;
    else if (!match_word(p, "SIGNED")) break;
  }
  if (match_word(p, "OPTIONS")) column.options = TRY(parse_parenthesized_expressions(p));
  while (!at_end_of_definition() && TRY(read_one_attribute(p, column))) {
  }
  return {};
}

}  // namespace

Result<void> parse_table_column_def_into(Parser& p, ColumnDef& column) {
  const std::size_t start = p.index;
  TRY_VOID(parse_column_definition_parts(p, column));
  keep_column_comments(p, start, column);
  return {};
}

Result<ColumnDef> parse_table_column_def(Parser& p) {
  ColumnDef column;
  TRY_VOID(parse_table_column_def_into(p, column));
  return column;
}

}  // namespace trelvane::parser
