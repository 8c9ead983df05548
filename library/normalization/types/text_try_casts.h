// A lenient cast of a text (TRY_CAST, TRY_CONVERT) into a target without one, as the test of
// the source's syntax for the type before a cast that cannot fail then.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::normalization::types {

// T-SQL's TRY_CAST of a text to TINYINT, SMALLINT, INT, BIGINT or DECIMAL, in PostgreSQL, MySQL,
// SQLite and DuckDB: spaces around a sign and digits (a decimal's with a point) within the
// type's range are the number, spaces alone an integer's 0, any other text ('1.5' to an integer,
// '1e3', a number past the range) NULL. False, the node as it is,
// for another type, an operand not known to be a text or one that may read apart twice.
bool tsql_text_try_cast_guarded(ast::ExprPtr& node, DialectType target);

// Snowflake's TRY_CAST of a text to an integer type or NUMBER(p, s), in PostgreSQL and MySQL:
// spaces around a sign and digits, a point among or before them and an exponent after them, of
// a number that rounded to the places has at most p - s whole digits, is that number; any other
// text ('', '0x1F', '1_000', '1e40' to an integer) NULL. False, the node as it is, for another
// type, an operand not known to be a text or one that may read apart twice.
bool snowflake_text_try_cast_guarded(ast::ExprPtr& node, DialectType target);

}  // namespace trelvane::normalization::types
