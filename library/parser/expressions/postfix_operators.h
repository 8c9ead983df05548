// The arms of the postfix loop besides "::" and COLLATE: brackets (array constructors, map
// literals, subscripts, slices), the dot (fields, method calls, qualified stars), the cast
// operators :>, !:> and ?::, the JSON cast .:, and the JSON arrows -> ->> #> #>>. Each takes
// the loop's current expression and gives the new one.
#pragma once

#include "parser/core/parser.h"

namespace trelvane::parser {

// The cursor on "[".
Result<ExprPtr> parse_bracket_postfix(Parser& p, ExprPtr operand);
// The cursor on ".".
Result<ExprPtr> parse_dot_postfix(Parser& p, ExprPtr operand);
// The cursor on :>, !:> or ?::.
Result<ExprPtr> parse_cast_operator(Parser& p, ExprPtr operand);
// The cursor on ".:".
Result<ExprPtr> parse_json_cast(Parser& p, ExprPtr operand);
// The cursor on ->, ->>, #> or #>>.
Result<ExprPtr> parse_json_arrow(Parser& p, ExprPtr operand);
// The right operand of a JSON arrow: a key, an index, a path array or a column.
Result<ExprPtr> parse_json_arrow_operand(Parser& p);

// The colon JSON path after an operand (src:a.b[0]), under one depth-guard level; the operand
// unchanged where none follows or the dialect has none.
Result<ExprPtr> parse_colon_json_path_guarded(Parser& p, ExprPtr operand);

// A number after a dot that names a field (t.4): digits only, not a number with a type suffix
// (4Y), whose text would be written as a cast.
bool at_number_field(const Parser& p) noexcept;

// The source span of a name expression (Identifier, Column, or a Dot chain over one).
std::optional<ast::Span> name_expression_span(const ast::Expression& expression);
// a.b.c for a column or a Dot chain over names.
std::string column_path_text(const ast::Expression& expression);

}  // namespace trelvane::parser
