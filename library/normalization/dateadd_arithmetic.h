// Date arithmetic for targets that add to dates only through DATEADD (T-SQL, Fabric): a date
// plus or minus an interval, and from the PostgreSQL family also a date plus or minus a
// number of days and a date minus a date.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::normalization {

// The DATEADD or DATEDIFF form of an Add or Sub node; null when the node is not rewritten.
ast::ExprPtr rewrite_postgres_date_arithmetic(const ast::Expression& node, DialectType source);

// DATEADD(unit, amount, base) for `interval` (DAY and the whole expression when it is no
// interval), the amount negated when asked.
ast::ExprPtr build_dateadd_call(ast::ExprPtr base, const ast::Expression& interval, bool negate);

// A date literal, a cast to DATE, or a call that yields a date (through parentheses).
bool is_date_typed(const ast::Expression& node);

}  // namespace trelvane::normalization
