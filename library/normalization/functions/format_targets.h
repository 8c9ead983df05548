// A strftime format carried to each target's own formatting call: TO_CHAR of PostgreSQL's,
// Oracle's and Snowflake's models, DATE_FORMAT of the MySQL, Presto and Hive families, and
// SQLite's STRFTIME (the format first), DuckDB's STRFTIME (the value first).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/dialect_families.h"
#include "normalization/functions/call_rules.h"

namespace trelvane::normalization::functions {

// The first directive of a format the target's call has no element for, if any.
using FormatGap = std::optional<std::string> (*)(std::string_view);
struct FormatCall {
  DialectSet targets;
  std::string_view name;
  std::string (*convert)(std::string_view);
  FormatGap gap;
};
const FormatCall* format_call_of(D target);

// SQLite's STRFTIME(format, value), the names of weekdays and months (%A, %a, %B, %b), which
// it has not, spelt out around it.
ast::ExprPtr sqlite_formatted(const std::string& format, ast::ExprPtr value);
// Whether `target` has a call that `formatted_on_target` writes.
bool formats_on_target(D target);
// `value` written as text in `format` by the target's call; a directive it has no element for
// is noted as "<what><directive>".
Result<ast::ExprPtr> formatted_on_target(const NormalizationContext& context, std::string_view what,
                                         const std::string& format, ast::ExprPtr value);

}  // namespace trelvane::normalization::functions
