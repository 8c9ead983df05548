// Formatting calls whose format is written with percent directives (strftime's, or MySQL's
// DATE_FORMAT with %i and %s) carried to a target that spells formats otherwise. The format
// texts are converted by the writers' token tables, so each target's table exists once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::dialects {

enum class PercentFormat { Strftime, Mysql };
using FormatConverter = std::string (*)(std::string_view strftime_format);
// The first directive of a format that the target's elements cannot count as the source does.
using FormatGap = std::optional<std::string> (*)(std::string_view format);

// A MySQL format's minute and second directives (%i, %s) and %T as strftime's.
std::string mysql_format_as_strftime(std::string_view format);

// target(value, format, further arguments) from a call (value, format, ...): a literal format
// goes through `convert` (after MySQL's directives are read as strftime's); any other format
// is kept, and noted when the target reads its tokens otherwise (`convert` given). A directive
// `gap` finds in the literal is noted. Null (call kept) with fewer than two arguments.
ast::ExprPtr format_call_converted(ast::Function& call, std::string_view target, PercentFormat from,
                                   FormatConverter convert, FormatGap gap = nullptr);

// A TIME_TO_STR node (its format written with strftime directives) as target(value, format).
ast::ExprPtr time_to_str_call(ast::ExprPtr node, std::string_view target, FormatConverter convert,
                              FormatGap gap = nullptr);

// A TIME_TO_STR node as the MySQL family's DATE_FORMAT in its specifiers; a directive they
// have no form for is noted.
ast::ExprPtr mysql_date_format_of(ast::ExprPtr time_to_str);

// A literal TO_CHAR format that is a number model (999D99, FM0.00): it formats no date, so the
// date-formatting calls of other dialects cannot take it.
bool is_number_format_model(const ast::Expression& format);
// The call kept, noted, when its format is a number model; null otherwise.
ast::ExprPtr number_model_to_char_kept(ast::Function& call);

// Java patterns (yyyy-MM-dd HH:mm:ss), as Drill's and Hive's formatting calls read them.
std::string strftime_to_java(std::string_view format);
// A format model (YYYY-MM-DD HH24:MI:SS, in either case) or a strftime format as a Java
// pattern, for TO_CHAR carried to DATE_FORMAT.
std::string format_model_to_java(std::string_view format);

}  // namespace trelvane::dialects
