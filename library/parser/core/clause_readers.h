// Small readers that statement grammars share: a name or a string, column-name lists, dotted
// paths, operands up to bitwise OR, signed numbers or names, the SQL text of simple option
// values and the rendering of captured token runs.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "parser/core/parser.h"

namespace trelvane::parser {

// A string literal of any string kind, consumed; null otherwise.
ExprPtr try_parse_string_literal(Parser& p);

// name [, name]...: each a name or unreserved keyword, quoted when its token is; ClickHouse
// joins a.b into one name and ends the list at a comma before ")".
Result<std::vector<ast::Identifier>> parse_column_name_list(Parser& p);
// segment [. segment]... as a Table node holding the last three segments; null when no segment
// starts here.
Result<ExprPtr> parse_dotted_path(Parser& p);

// -n as a negative number, a name or string as an Identifier, else a guarded literal.
Result<ExprPtr> parse_signed_number_or_name(Parser& p);

// A simple option value as SQL: 'text', numbers, TRUE, NULL, names, calls of such values;
// nothing for any other value, whose source text the caller keeps.
std::optional<std::string> option_value_text(const ast::Expression& value);
// The SQL of an expression read from tokens [start, end): the short text of a name, column,
// star, boolean or NULL, else the tokens as written (never an internal dump or a stand-in).
std::string expression_sql_text(const Parser& p, const ast::Expression& node, std::size_t start, std::size_t end);

// Captured tokens written back with one blank between pieces except around punctuation and in
// name=value option runs.
using TextPiece = std::pair<std::string, TT>;
std::string join_tokens_as_text(const std::vector<TextPiece>& pieces);

// IF EXISTS / IF NOT EXISTS as token kinds, consumed only whole.
bool match_if_exists(Parser& p) noexcept;
bool match_if_not_exists(Parser& p) noexcept;

}  // namespace trelvane::parser
