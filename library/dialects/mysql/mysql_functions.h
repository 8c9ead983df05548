// The named-call rules of the MySQL transform.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> rewrite_mysql_function(ast::ExprPtr call);
// DATE_TRUNC calls and DateTrunc / TimestampTrunc nodes as MySQL's date functions.
// A DATEDIFF node: days as DATEDIFF, another unit by its boundaries, noted without a form.
ast::ExprPtr mysql_date_diff(ast::ExprPtr node);
ast::ExprPtr mysql_date_trunc(ast::ExprPtr node);
// The seconds from 1970 to the date and time x as written, with x's fraction unless `whole`.
// UNIX_TIMESTAMP would read x in the session's time zone; the current time is counted from UTC.
// Whole seconds are floored, before 1970 too.
ast::ExprPtr mysql_epoch_seconds(ast::ExprPtr x, bool whole, DialectType target);
// The microseconds from 1970 to t, exact before 1970 too (MySQL, TiDB, SingleStore); the current
// time is counted from UTC.
ast::ExprPtr mysql_epoch_micros(ast::ExprPtr t);
// Seconds since 1970 as a DATETIME: MySQL's FROM_UNIXTIME is NULL before 1970 and past its last
// second, where the sources count on; there the seconds are added to the epoch's time of day in
// the session's zone.
ast::ExprPtr mysql_time_of_epoch(ast::ExprPtr node);
// A whole count of millionths (places 6) or thousandths (3) as the units it counts, exact: the
// MySQL family's quotient keeps only div_precision_increment places (4 by default), which
// rounded 0.999999 up to 1.0000; a product keeps its factors' places.
ast::ExprPtr mysql_exact_units(ast::ExprPtr count, unsigned places);
// EXTRACT has no EPOCH field in the MySQL-like targets; other fields come back unchanged.
ast::ExprPtr mysql_epoch_extract(ast::ExprPtr node, DialectType target);
// DATEDIFF(unit, start, end) as a call (from T-SQL or DuckDB): the difference of a known unit
// word as MySQL counts it; the MySQL family's transforms share it.
Result<ast::ExprPtr> mysql_unit_datediff(ast::ExprPtr call);
// Unit words as the MySQL-like targets read them. Doris and SingleStore back-quote a name that
// is one of their words (DAY, MONTH, MICROSECOND): TIMESTAMPDIFF's and TIMESTAMPADD's unit
// becomes the bare word. DATE_TRUNC takes its unit as a string, before the value in StarRocks
// and SingleStore, after it in Doris; a call whose unit cannot be told stays as written.
Result<ast::ExprPtr> bare_unit_word(ast::ExprPtr call);
Result<ast::ExprPtr> date_trunc_unit_first(ast::ExprPtr call);
Result<ast::ExprPtr> date_trunc_unit_last(ast::ExprPtr call);
// NULLIF(first, second), the operands of `call`, as a CASE where MariaDB would compare them
// wrong; `call` as it came otherwise.
ast::ExprPtr mysql_null_if(ast::ExprPtr call, ast::ExprPtr& first, ast::ExprPtr& second);

}  // namespace trelvane::dialects
