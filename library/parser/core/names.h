// Name readers: when a keyword may stand as a name, how a name token becomes an `Identifier`,
// and the dialect forms that glue several tokens into one name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/node_builders.h"
#include "parser/core/parser.h"

namespace trelvane::parser {

// A keyword kind that the dialect lets stand as a name or alias (clause starters never do).
bool is_unreserved_keyword_token(const Parser& p) noexcept;
// A clause starter of `dialect`: a keyword of this kind never reads as a name or alias.
bool is_clause_starter(DialectType dialect, tokens::TokenType type) noexcept;
// All, Full, Left, Next, Only, Outer, Right, If, or an unreserved keyword.
bool can_parse_as_name(const Parser& p) noexcept;
// MySQL: a Number glued to a following word (1abc).
bool at_number_glued_to_name(const Parser& p) noexcept;
// The token after the current one ends an expression (IS is then no predicate).
bool next_token_ends_expression(const Parser& p) noexcept;

// "Expected identifier, got {kind}" at the current token.
SqlError expected_identifier_error(const Parser& p);

Result<ast::Identifier> parse_identifier(Parser& p);
Result<ast::Identifier> parse_identifier_unreserved(Parser& p);
Result<ast::Identifier> parse_identifier_strict(Parser& p);
Result<std::string> parse_name(Parser& p);
Result<std::string> parse_name_unreserved(Parser& p);
// Identifier, QuotedIdentifier or Var text (keywords are not names here).
Result<std::string> expect_name_text(Parser& p);
// An Identifier over the tokens the reader consumed, quoted when that is one quoted identifier.
template <class Reader>
Result<ast::Identifier> parse_spanned_identifier(Parser& p, Reader&& read_name) {
  const SourceToken* first = p.current_or_last();
  const std::uint64_t start = first ? first->span.start : 0;
  const std::size_t first_index = p.index;
  auto name = read_name(p);
  if (!name) return std::unexpected(std::move(name.error()));
  ast::Identifier id;
  id.name = std::move(*name);
  // A name read from one quoted identifier keeps its quotes, or "a b" would be written as two
  // words.
  id.quoted = p.index == first_index + 1 && p.tokens[first_index].token_type == TT::QuotedIdentifier;
  if (const SourceToken* last = p.previous()) id.span = ast::Span{start, last->span.end, last->span.line, last->span.column};
  return id;
}
// One part of an object name (MySQL digit-led and BigQuery dashed names included).
Result<ast::Identifier> parse_table_name_part(Parser& p);
// Where an object name stands. A statement names an object of up to three parts, or by
// IDENTIFIER(...), and keeps the comments before it; a FROM item also reads a fourth part and
// a BigQuery star glued to the name, and a "(" after up to three parts makes them a call.
enum class ObjectNameContext : std::uint8_t { Statement, FromItem };
// Fills `table` (callers build it in place, it is a large record) and, in FROM, puts the parts
// before the "(" of a call into `call_parts` (the "(" is left unread; `table` then stays
// empty). The parts are written into the caller's list: a list returned would be moved and
// destroyed twice on every table name.
Result<void> parse_object_name(Parser& p, ObjectNameContext context, ast::TableRef& table,
                               std::vector<ast::Identifier>& call_parts);
// A statement's object name.
Result<ast::TableRef> parse_table_ref(Parser& p);
// PostgreSQL's t * after a statement's table (never after ONLY): the table with the tables that
// inherit from it, which is what the name alone reads.
inline void skip_inheritance_star(Parser& p) noexcept {
  if (p.is(DialectType::PostgreSQL)) p.consume(TT::Star);
}
// IDENTIFIER( at the current token: the object is named by a string, variable or parameter.
bool at_identifier_call(const Parser& p);
// IDENTIFIER(argument) as the name of `table`, from the word IDENTIFIER on.
Result<void> parse_identifier_call(Parser& p, ast::TableRef& table);
// Snowflake and Databricks name a DML target by IDENTIFIER(...) too.
bool at_dml_identifier_call(const Parser& p);
// The name after AS.
Result<ast::Identifier> parse_alias_name(Parser& p);

// An Identifier, QuotedIdentifier, Var or String token as a name (quoted for the quoted
// identifier and the string); absent, nothing consumed, on any other token.
std::optional<ast::Identifier> try_parse_identifier_or_string(Parser& p);

// A Column node whose span is derived from its parts when it has none.
ExprPtr box_column_expression(ast::Column&& column);
ExprPtr make_column(ast::Identifier name, std::optional<ast::Identifier> table = std::nullopt,
                    std::vector<std::string> trailing_comments = {});
// The column named by one name token, keeping the comments after it; `table` is the token of
// its qualifier, if any.
ExprPtr make_token_column(const SourceToken& token, bool quoted, const SourceToken* table = nullptr, bool table_quoted = false);

// ClickHouse {name:Type}: a Parameter whose expression is the type's text. Null, the cursor
// unchanged, outside ClickHouse or when the braces hold no parameter.
Result<ExprPtr> parse_clickhouse_query_parameter(Parser& p);

// EXCEPT or EXCLUDE followed by one name or a parenthesized list; absent without the word.
Result<std::optional<std::vector<ast::Identifier>>> parse_star_except_columns(Parser& p);

}  // namespace trelvane::parser
