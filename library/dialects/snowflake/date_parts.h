// The many spellings of a date or time part (Y, YRS, MSEC, DW_ISO ...) and their one
// canonical Snowflake word.
#pragma once

#include <optional>
#include <string_view>

#include "ast/expression.h"

namespace trelvane::dialects::snowflake {

// The canonical part for an alias (any case); none for a canonical word or an unknown text.
std::optional<std::string_view> canonical_snowflake_date_part(std::string_view text);

// A string literal becomes an identifier with its text as written; an identifier, an
// unqualified column or a variable naming an alias becomes the canonical identifier.
ast::ExprPtr date_part_to_identifier(ast::ExprPtr part);
// The same, leaving string literals as they are.
ast::ExprPtr date_part_name_to_identifier(ast::ExprPtr part);
// The name of an identifier, an unqualified column or a variable; none for other nodes.
std::optional<std::string_view> date_part_word(const ast::Expression& part);

}  // namespace trelvane::dialects::snowflake
