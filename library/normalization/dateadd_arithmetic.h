// Date arithmetic for targets that add to dates only through DATEADD (T-SQL, Fabric): a date
// plus or minus an interval, and from the PostgreSQL family also a date plus or minus a
// number of days and a date minus a date.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::normalization {

// The DATEADD or DATEDIFF form of an Add or Sub node, its operands moved into it; null, the
// node untouched, when it is not rewritten, and when the DATEADD count would be a text.
ast::ExprPtr rewrite_postgres_date_arithmetic(ast::Expression& node, DialectType source);

// A date literal, a cast to DATE, or a call that yields a date (through parentheses).
bool is_date_typed(const ast::Expression& node);

}  // namespace trelvane::normalization
