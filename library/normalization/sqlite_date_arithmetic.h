// Date arithmetic for SQLite, which adds to dates only through the modifier texts of its date
// functions: d + INTERVAL '3' MONTH is DATE(d, '3 MONTH') with the month end kept.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"
#include "normalization/context.h"

namespace trelvane::normalization {

// An Add or Sub of a date and one count of one unit as SQLite's date functions; null when the
// operand or the interval is of a shape this stage does not carry (it is then refused as
// interval arithmetic SQLite cannot write).
Result<ast::ExprPtr> rewrite_sqlite_interval_arithmetic(const ast::Expression& node, const NormalizationContext& context);

}  // namespace trelvane::normalization
