// The named-call rules of the MySQL transform.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> rewrite_mysql_function(ast::ExprPtr call);
// DATE_TRUNC calls and DateTrunc / TimestampTrunc nodes as MySQL's date functions.
// A DATEDIFF node: days as DATEDIFF, another unit by its boundaries, noted without a form.
ast::ExprPtr mysql_date_diff(ast::ExprPtr node);
ast::ExprPtr mysql_date_trunc(ast::ExprPtr node);
// DATEDIFF(unit, start, end) as a call (from T-SQL or DuckDB): the difference of a known unit
// word as MySQL counts it; the MySQL family's transforms share it.
Result<ast::ExprPtr> mysql_unit_datediff(ast::ExprPtr call);

}  // namespace trelvane::dialects
