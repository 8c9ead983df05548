// Parenthesized schema lists (CREATE VIEW columns, the columns of UNIQUE, JSON and XML table
// columns): the lighter column definition of such lists and their constraint elements, including
// ClickHouse key, INDEX and PROJECTION definitions kept as text.
#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"
#include "parser/types/data_types.h"

namespace trelvane::parser {
namespace {

using CT = ast::ConstraintType;

template <class Payload>
ExprPtr node(Kind kind, Payload payload) {
  return ast::make_node(kind, std::move(payload));
}

// Fills only column.constraints. Flags such as nullable and the mark in constraint_order are left
// to the caller, which does not set a mark for every kind.
template <class Variant>
void add_constraint(ast::ColumnDef& column, Variant variant) {
  ast::ColumnConstraint constraint;
  constraint.v = std::move(variant);
  column.constraints.push_back(std::move(constraint));
}

// A query at SELECT, else a speculative expression; null when none can be read.
Result<ExprPtr> parse_query_guarded(Parser& p) {
  return guarded_level(p, [&]() -> Result<ExprPtr> {
    if (!p.at(TT::Select)) return try_parse_expression(p);
    ExprPtr select = TRY(parse_select(p));
    // The set operations are read here as well, so a query such as SELECT 1 UNION SELECT 2 is
    // taken whole and not cut before UNION.
    return parse_set_operations(p, std::move(select));
  });
}

// AUTO_INCREMENT|AUTOINCREMENT|IDENTITY [(seed [, step]) | START seed [INCREMENT step]]: true when
// neither seed nor step was written.
Result<bool> read_identity_tail(Parser& p) {
  bool values = false;
  if (p.consume(TT::LParen)) {
    // A null result means that no seed was written. For IDENTITY(1, 1) the seed sets values, the
    // method returns false, and the caller sets skipped_text instead of auto_increment. The
    // numbers themselves are not stored.
    values = TRY(parse_bitwise_expression(p)) != nullptr;
    if (p.consume(TT::Comma)) TRY(parse_bitwise_expression(p));
    TRY(expect_token(p, TT::RParen));
    return !values;
  }
  if (match_keyword_sequence(p, {"START"})) {
    TRY(parse_bitwise_expression(p));
    if (match_keyword_sequence(p, {"INCREMENT"})) TRY(parse_bitwise_expression(p));
    return false;
  }
  return true;
}

// One constraint of a schema column, folded straight into it; false when none starts here. The
// constraint kinds that a schema column has no place for are read, and the statement is kept
// as written (Parser::skipped_text).
Result<bool> read_schema_column_constraint(Parser& p, ast::ColumnDef& column) {
  bool named = false;
  if (p.consume(TT::Constraint)) named = try_parse_identifier_or_string(p).has_value();
  // A constraint name has no place in a schema column.
  if (named) p.skipped_text = true;
  if (match_keyword_sequence(p, {"NOT", "NULL"})) {
    column.nullable = false;
    add_constraint(column, ast::ColumnConstraint::NotNull{});
    column.constraint_order.push_back(CT::NotNull);
  } else if (match_keyword_sequence(p, {"NOT", "FOR", "REPLICATION"})) {
    p.skipped_text = true;
  } else if (match_keyword_sequence(p, {"NULL"})) {
    column.nullable = true;
    add_constraint(column, ast::ColumnConstraint::Null{});
    column.constraint_order.push_back(CT::Null);
  } else if (match_keyword_sequence(p, {"PRIMARY", "KEY"})) {
    column.primary_key = true;
    add_constraint(column, ast::ColumnConstraint::PrimaryKey{});
  } else if (match_keyword_sequence(p, {"UNIQUE"})) {
    match_any_keyword_text(p, {"KEY", "INDEX"});
    match_keyword_sequence(p, {"NULLS", "NOT", "DISTINCT"});
    column.unique = true;
    add_constraint(column, ast::ColumnConstraint::Unique{});
  } else if (match_keyword_sequence(p, {"DEFAULT"}) || (p.is(DialectType::ClickHouse) && match_keyword_sequence(p, {"EXPRESSION"}))) {
    // previous() is the last word matched, which tells DEFAULT from ClickHouse's EXPRESSION. It
    // must be read before the value moves the cursor. Only the DEFAULT form accepts a query as its
    // value.
    const bool expression_form = !word_equals(p.previous()->text_view(), "DEFAULT");
    ExprPtr value = expression_form ? TRY(parse_expression(p)) : before_postfix_not_null(p, TRY(parse_query_guarded(p)));
    if (!value) return false;
    column.default_ = value;
    add_constraint(column, ast::ColumnConstraint::Default{std::move(value)});
  } else if (check_token_text(p, "CHECK") && p.peek_is(1, TT::LParen)) {
    p.index += 2;
    ExprPtr condition = TRY(parse_query_guarded(p));
    p.consume(TT::RParen);
    if (!condition) return false;
    add_constraint(column, ast::ColumnConstraint::Check{std::move(condition)});
  } else if (match_keyword_sequence(p, {"CHECK"})) {
    return false;
  } else if (match_keyword_sequence(p, {"REFERENCES"})) {
    // The target table and its columns are read only to move the cursor past them. The flag is
    // what keeps them from being lost, since nothing is stored in the column.
    p.skipped_text = true;
    TRY(parse_dotted_path(p));
    if (p.consume(TT::LParen)) {
      // The condition does all the work: it takes a name, then a comma, and stops when either is
      // absent.
      while (try_parse_identifier_or_string(p) && p.consume(TT::Comma)) {
      }
      p.consume(TT::RParen);
    }
  } else if (match_any_keyword_text(p, {"AUTO_INCREMENT", "AUTOINCREMENT", "IDENTITY"})) {
    // Only the bare form can be expressed by the flag; with a seed or step the statement is kept
    // as written.
    if (TRY(read_identity_tail(p))) column.auto_increment = true;
    else p.skipped_text = true;
  } else if (match_keyword_sequence(p, {"COMMENT"})) {
    if (!try_parse_string_literal(p)) return false;
    p.skipped_text = true;
  } else if (match_keyword_sequence(p, {"COLLATE"})) {
    if (!try_parse_identifier_or_string(p)) return false;
    p.skipped_text = true;
  } else if (p.is(DialectType::ClickHouse) && match_any_keyword_text(p, {"HIERARCHICAL", "IS_OBJECT_ID", "INJECTIVE"})) {
    p.skipped_text = true;
  } else if (match_keyword_sequence(p, {"GENERATED"})) {
    p.skipped_text = true;
    // ALWAYS, BY DEFAULT and ON NULL are optional, but the clause must end in AS IDENTITY; a
    // generated expression gives false.
    if (!match_keyword_sequence(p, {"ALWAYS"})) match_keyword_sequence(p, {"BY", "DEFAULT"});
    match_keyword_sequence(p, {"ON", "NULL"});
    if (!match_keyword_sequence(p, {"AS", "IDENTITY"})) return false;
  } else if (match_keyword_sequence(p, {"PATH"})) {
    ExprPtr path = try_parse_string_literal(p);
    if (!path) return false;
    add_constraint(column, ast::ColumnConstraint::Path{std::move(path)});
    column.constraint_order.push_back(CT::Path);
  } else {
    // Reports whether a constraint name was consumed. True sends the caller round again, so what
    // follows the name is tried once more without one; false means that no name was read and no
    // constraint was recognized.
    return named;
  }
  return true;
}

// Tells a bare EPHEMERAL from one with a value: the column ends here, or a further clause begins
// that must not be read as the value.
bool ends_clickhouse_ephemeral(const Parser& p) noexcept {
  if (p.at_end()) return true;
  const TT t = p.current_type();
  return t == TT::RParen || t == TT::Comma || t == TT::Comment || check_word(p, "CODEC") || check_word(p, "TTL");
}

// ALIAS, MATERIALIZED, EPHEMERAL, CODEC and TTL of a ClickHouse schema column; false at any
// other token.
Result<bool> read_clickhouse_column_clause(Parser& p, ast::ColumnDef& column) {
  if (match_word(p, "ALIAS")) {
    column.alias_expr = TRY(parse_or_level_expression(p));
  } else if (p.at(TT::Materialized) && !p.peek_is(1, TT::View)) {
    ++p.index;
    column.materialized_expr = TRY(parse_or_level_expression(p));
  } else if (match_word(p, "EPHEMERAL")) {
    if (ends_clickhouse_ephemeral(p)) {
      // A null pointer marks EPHEMERAL without a value. If a value was attempted but came back
      // null, make_null() is stored instead, which keeps the two cases apart.
      column.ephemeral = ExprPtr{};
    } else {
      ExprPtr value = TRY(parse_bitwise_expression(p));
      column.ephemeral = value ? std::move(value) : make_null();
    }
  } else if (match_word(p, "CODEC")) {
    TRY(expect_token(p, TT::LParen));
    // The codec is kept as text, without the outer parentheses. For CODEC(Delta(4), ZSTD) the
    // range starts at Delta and runs to the last ")", nested arguments included; expect_token then
    // takes that ")".
    const std::size_t start = p.index;
    skip_balanced_group(p);
    column.codec = join_token_texts(p, start, p.index);
    TRY(expect_token(p, TT::RParen));
  } else if (match_word(p, "TTL")) {
    column.ttl_expr = TRY(parse_ternary_grown(p));
  } else {
    return false;
  }
  return true;
}

// --- constraint elements ---

Result<ExprPtr> parse_table_element_constraint(Parser& p);

Result<ExprPtr> parse_unique_constraint(Parser& p) {
  match_any_keyword_text(p, {"KEY", "INDEX"});
  ast::UniqueColumnConstraint unique;
  if (match_keyword_sequence(p, {"NULLS", "NOT", "DISTINCT"})) unique.nulls = make_boolean(true);
  ExprPtr name;
  // The optional index name becomes the subject of the schema: UNIQUE idx (a, b) gives a schema
  // over idx with two columns. Without parentheses parse_schema hands the name back as it is.
  if (auto id = try_parse_identifier_or_string(p)) name = make_identifier_node(std::move(*id));
  unique.this_ = TRY(parse_schema(p, std::move(name)));
  if (p.consume(TT::Using)) {
    const SourceToken* method = p.at_end() ? p.previous() : &p.tokens[p.index++];
    unique.index_type = make_var(std::string(method->text_view()));
  }
  return node(Kind::UniqueColumnConstraint, std::move(unique));
}

// TYPE of an INDEX definition: a call, a name, or a word with arguments.
Result<ExprPtr> parse_index_definition_type(Parser& p) {
  if (ExprPtr call = TRY(parse_odbc_fn_escape(p))) return call;
  // Null here means that no type was written; the caller then adds no TYPE text.
  if (p.at_end()) return ExprPtr{};
  std::string word = TRY(consume_token_text(p));
  // A word without parentheses becomes an identifier, as in TYPE minmax. TYPE set(100) becomes a
  // call of set with one argument, and empty parentheses give a call with none.
  if (!p.consume(TT::LParen)) return make_identifier_node(make_identifier(std::move(word)));
  std::vector<ExprPtr> args;
  if (!p.at(TT::RParen)) {
    do args.push_back(TRY(parse_expression(p)));
    while (p.consume(TT::Comma));
  }
  TRY(expect_token(p, TT::RParen));
  return make_function_expr(std::move(word), std::move(args));
}

// INDEX name expression [TYPE type] [GRANULARITY n] as text (the granularity is not kept).
Result<ExprPtr> parse_clickhouse_index_definition(Parser& p) {
  const std::string name = TRY(parse_identifier(p)).name;
  const std::size_t start = p.index;
  ExprPtr expression = TRY(parse_conjunction(p));
  if (!expression) return std::unexpected(make_parse_error(p, "Expected expression in ClickHouse INDEX definition"));
  // The end must be taken before TYPE is consumed, since start and end mark the expression's own
  // tokens for expression_sql_text.
  const std::size_t end = p.index;
  std::string sql = "INDEX " + name + " ";
  if (p.consume(TT::Type)) {
    const std::size_t type_start = p.index;
    if (ExprPtr type = TRY(parse_index_definition_type(p)))
      sql += expression_sql_text(p, *expression, start, end) + " TYPE " + expression_sql_text(p, *type, type_start, p.index) + " ";
  }
  if (match_word(p, "GRANULARITY")) TRY(parse_expression(p));
  // The text is built with a blank behind each part, so the last one is trimmed: INDEX i a TYPE
  // minmax GRANULARITY 4 is kept as "INDEX i a TYPE minmax".
  return make_raw(trim_white_space(sql));
}

Result<ExprPtr> parse_clickhouse_projection_definition(Parser& p) {
  // The caller has already seen the word PROJECTION, so it is skipped without a test.
  ++p.index;
  const std::string name = TRY(parse_identifier(p)).name;
  std::string sql = "PROJECTION " + name;
  // A projection is either INDEX with an expression and an optional TYPE word, or a parenthesized
  // query. The query is not parsed: its tokens are joined as text up to the matching ")".
  if (p.consume(TT::Index)) {
    const std::size_t start = p.index;
    ExprPtr expression = TRY(parse_bitwise_expression(p));
    if (!expression)
      return std::unexpected(make_parse_error(p, "Expected expression in ClickHouse PROJECTION INDEX definition"));
    sql += " INDEX " + expression_sql_text(p, *expression, start, p.index);
    if (p.consume(TT::Type) && !p.at_end()) sql += " TYPE " + std::string(p.tokens[p.index++].text_view());
  } else if (p.consume(TT::LParen)) {
    const std::size_t start = p.index;
    skip_balanced_group(p);
    sql += " (" + join_token_texts(p, start, p.index) + ")";
    TRY(expect_token(p, TT::RParen));
  }
  return make_raw(std::move(sql));
}

// Once REFERENCES is consumed this can only fail. The words matched before the error serve to move
// the cursor that make_parse_error sees.
Result<ExprPtr> reject_references_without_table(Parser& p) {
  if (!p.consume(TT::References)) return ExprPtr{};
  if (!match_keyword_sequence(p, {"ROWS", "FROM"}) && !p.consume(TT::Star)) match_keyword_sequence(p, {"NOT", "INDEXED"});
  return std::unexpected(make_parse_error(p, "Expected table name after REFERENCES"));
}

// Reads one constraint without its name. A null pointer is not an error: it tells parse_schema to
// try a column definition, and tells parse_constraint_element that a named constraint has no
// further parts.
Result<ExprPtr> parse_table_element_constraint(Parser& p) {
  const bool clickhouse = p.is(DialectType::ClickHouse);
  if (check_keyword_text_sequence(p, {"PRIMARY", "KEY"})) {
    p.index += 2;
    // ClickHouse allows a key without parentheses, such as PRIMARY KEY a. It is kept as raw text;
    // with parentheses it goes through the common reader.
    if (clickhouse && !p.at(TT::LParen)) {
      const std::size_t start = p.index;
      ExprPtr key = TRY(parse_ternary_grown(p));
      return make_raw("PRIMARY KEY " + expression_sql_text(p, *key, start, p.index));
    }
    return parse_primary_key_columns(p, false, false);
  }
  if (match_keyword_sequence(p, {"UNIQUE"})) return parse_unique_constraint(p);
  if (match_keyword_sequence(p, {"FOREIGN", "KEY"})) {
    if (!match_keyword_sequence(p, {"NO", "ACTION"})) return ExprPtr{};
    return node(Kind::ForeignKey, ast::ForeignKey{});
  }
  if (check_token_text(p, "CHECK") && p.peek_is(1, TT::LParen)) {
    p.index += 2;
    if (ExprPtr condition = TRY(try_parse_expression(p))) {
      p.consume(TT::RParen);
      return node(Kind::CheckColumnConstraint, ast::CheckColumnConstraint{std::move(condition), nullptr});
    }
  } else {
    match_keyword_sequence(p, {"CHECK"});
  }
  if (match_keyword_sequence(p, {"NOT", "NULL"})) return node(Kind::NotNullColumnConstraint, ast::NotNullColumnConstraint{});
  // NULL shares the node of NOT NULL, and the true value inside it is what tells them apart.
  if (match_keyword_sequence(p, {"NULL"})) return node(Kind::NotNullColumnConstraint, ast::NotNullColumnConstraint{make_boolean(true)});
  if (p.consume(TT::Default)) {
    if (ExprPtr value = TRY(parse_bitwise_expression(p))) {
      ast::DefaultColumnConstraint def;
      def.this_ = std::move(value);
      // T-SQL names the column after the value, as in DEFAULT 0 FOR a; without FOR, for_column
      // stays unset.
      if (p.consume(TT::For)) def.for_column = TRY(parse_identifier_strict(p));
      return node(Kind::DefaultColumnConstraint, std::move(def));
    }
  }
  if (p.at(TT::References)) return reject_references_without_table(p);
  // INDEX and PROJECTION are definitions only in ClickHouse. Elsewhere the null result lets
  // parse_column_def take such a word as a column name.
  if (!clickhouse) return ExprPtr{};
  if (p.consume(TT::Index)) return parse_clickhouse_index_definition(p);
  if (check_word(p, "PROJECTION")) return parse_clickhouse_projection_definition(p);
  return ExprPtr{};
}

Result<ExprPtr> parse_constraint_element(Parser& p) {
  if (!p.consume(TT::Constraint)) return parse_table_element_constraint(p);
  auto name = try_parse_identifier_or_string(p);
  if (!name) return ExprPtr{};
  // One name may cover several constraints in a row, so they are collected until the element
  // parser returns null; the list may also stay empty.
  ast::Constraint constraint;
  constraint.this_ = make_identifier_node(std::move(*name));
  while (ExprPtr item = TRY(parse_table_element_constraint(p))) constraint.expressions.push_back(std::move(item));
  return node(Kind::Constraint, std::move(constraint));
}

Result<ExprPtr> parse_schema_constraint_element_guarded(Parser& p) {
  return guarded_level(p, [&] { return parse_constraint_element(p); });
}

// One key item: ClickHouse expressions; elsewhere a call or a simple operand.
Result<ExprPtr> parse_clickhouse_key_expression(Parser& p) {
  // A word directly followed by "(" is a call, such as lower(a), and needs the expression parser.
  // A simple operand reader is tried for other items outside ClickHouse, with the expression
  // parser as fallback when it returns null.
  const bool call = !p.at_end() && (is_name_kind(p.current_type()) || is_unreserved_keyword_token(p)) && p.peek_is(1, TT::LParen);
  if (p.is(DialectType::ClickHouse) || call) return parse_ternary_grown(p);
  if (ExprPtr operand = TRY(parse_guarded_value(p))) return operand;
  return parse_ternary_grown(p);
}

}  // namespace

// Serves both forms of PRIMARY KEY. Without "(" the result is a column constraint, unless
// no_column_form asks for the table form; list_optional then decides whether the column list may
// be missing.
Result<ExprPtr> parse_primary_key_columns(Parser& p, bool list_optional, bool no_column_form) {
  bool desc = false;
  if (!p.consume(TT::Asc)) desc = p.consume(TT::Desc);
  ast::PrimaryKey key;
  // A word is the key's name only if "(" follows, as in PRIMARY KEY pk (a, b). The result is
  // dereferenced untested because the token type was just checked. The cursor then stands on "(",
  // so a named key takes the table form.
  if ((p.at(TT::Identifier) || p.at(TT::Var)) && p.peek_is(1, TT::LParen))
    key.this_ = make_identifier_node(*try_parse_identifier_or_string(p));
  if (!no_column_form && !p.at(TT::LParen)) {
    ast::PrimaryKeyColumnConstraint column_form;
    // The sort direction is stored only in the column form, and only when it is DESC; ASC is
    // consumed and leaves no mark.
    if (desc) column_form.desc = make_boolean(true);
    column_form.options = parse_reference_options(p);
    return node(Kind::PrimaryKeyColumnConstraint, std::move(column_form));
  }
  if (p.consume(TT::LParen)) {
    do key.expressions.push_back(TRY(parse_clickhouse_key_expression(p)));
    while (p.consume(TT::Comma));
    TRY(expect_token(p, TT::RParen));
  } else if (!list_optional) {
    // Reached only when the caller excluded the column form and requires the list, because the
    // branch above returns in every other case without "(".
    return std::unexpected(make_parse_error(p, "Expected '(' for PRIMARY KEY column list"));
  }
  if (match_word(p, "INCLUDE")) key.include = node(Kind::IndexParameters, ast::IndexParameters{});
  else match_keyword_sequence(p, {"USING", "INDEX", "TABLESPACE"});
  key.options = parse_reference_options(p);
  return node(Kind::PrimaryKey, std::move(key));
}

std::optional<ast::DataType> try_parse_optional_column_type(Parser& p) {
  if (p.at_end() || (!is_word_kind(p.current_type()) && !current_token_is_keyword(p))) return std::nullopt;
  // PATH opens a constraint of the column; without this test it could be read as a type name. The
  // ClickHouse words below are held back for the same reason.
  if (check_word(p, "PATH")) return std::nullopt;
  if (p.is(DialectType::ClickHouse) && (check_word(p, "ALIAS") || check_word(p, "EPHEMERAL") || p.at(TT::Materialized)))
    return std::nullopt;
  const std::size_t start = p.index;
  auto type = parse_data_type_guarded(p);
  if (type) return std::move(*type);
  // A failed attempt is not an error: the cursor goes back to where the type would start, and the
  // column counts as having none.
  p.index = start;
  return std::nullopt;
}

Result<ExprPtr> parse_column_def(Parser& p) {
  if (p.at_end()) return ExprPtr{};
  std::optional<ast::Identifier> name;
  switch (p.current_type()) {
    case TT::Identifier: name = identifier_from_token(p.tokens[p.index++], false); break;
    case TT::QuotedIdentifier: name = identifier_from_token(p.tokens[p.index++], true); break;
    case TT::Var: name = make_identifier(std::string(p.tokens[p.index++].text_view())); break;
    case TT::Null: case TT::True: case TT::False: case TT::Star: case TT::Parameter: case TT::Placeholder:
      ++p.index;
      return ExprPtr{};
    default:
      // Keywords may serve as column names. This is why parse_schema must try constraints first:
      // otherwise UNIQUE or CHECK would become a column.
      if (!current_token_is_keyword(p)) {
        if (is_string_literal_kind(p.current_type())) ++p.index;
        return ExprPtr{};
      }
      name = identifier_from_token(p.tokens[p.index++], false);
  }
  // The type may be missing, as in the column list of a view; Unknown then stands in its place.
  ast::DataType type = try_parse_optional_column_type(p).value_or(ast::DataType{ast::DataType::Unknown{}});
  ast::ColumnDef column = new_column_def(std::move(*name), std::move(type));
  // An ordinality column of a JSON or XML table is complete at this point, so no constraints are
  // looked for.
  if (match_keyword_sequence(p, {"FOR", "ORDINALITY"})) return node(Kind::ColumnDef, std::move(column));
  for (;;) {
    // Each round restarts with the common constraints, so in ClickHouse they can be mixed freely
    // with CODEC, TTL and the like. In other dialects the first token that starts no constraint
    // ends the column.
    if (TRY(read_schema_column_constraint(p, column))) continue;
    if (!p.is(DialectType::ClickHouse) || !TRY(read_clickhouse_column_clause(p, column))) break;
  }
  return node(Kind::ColumnDef, std::move(column));
}

Result<ExprPtr> parse_schema(Parser& p, ExprPtr subject) {
  // A "(" followed by SELECT or WITH opens a query, not a column list. The subject is then
  // returned unchanged with the cursor still before "(", and it may be null if the caller passed
  // none.
  if (!p.at(TT::LParen) || p.peek_is(1, TT::Select) || p.peek_is(1, TT::With)) return subject;
  ++p.index;
  ast::Schema schema;
  schema.this_ = std::move(subject);
  // An empty pair of parentheses gives a schema without elements. Since ")" is tested again after
  // a comma, a trailing comma is accepted.
  while (!p.at(TT::RParen)) {
    ExprPtr element = TRY(parse_schema_constraint_element_guarded(p));
    if (!element) element = TRY(parse_column_def(p));
    // Neither a constraint nor a column was found; the loop ends without an error of its own, and
    // the test for ")" decides whether the list was complete.
    if (!element) break;
    schema.expressions.push_back(std::move(element));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return node(Kind::Schema, std::move(schema));
}

}  // namespace trelvane::parser
