// Date and time format texts in one normal form: format elements in a fixed case, and the
// MySQL specifiers of DATE_FORMAT turned into the same elements.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ast/expression.h"

namespace trelvane::dialects::snowflake {

std::string normalize_snowflake_format(std::string_view format);
// A string literal with its text normalized; any other expression as it came.
ast::ExprPtr normalize_format_argument(ast::ExprPtr argument);
// A format model in strftime's directives, and the first element or letter run that has none.
struct StrftimeFormat {
  std::string format;
  std::optional<std::string> missing;
};
StrftimeFormat snowflake_model_to_strftime(std::string_view model);
std::string mysql_format_to_snowflake(std::string_view format);
// The first MySQL specifier no element counts alike, if any.
std::optional<std::string> mysql_directive_without_snowflake_form(std::string_view format);

}  // namespace trelvane::dialects::snowflake
