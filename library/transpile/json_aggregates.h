// The SQL/JSON aggregates (and MySQL's) where the target has only its own group calls.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

// SQLite's json_group_array and json_group_object give [] and {} over no rows, where the others
// give NULL: JSON_ARRAYAGG keeping NULLs and JSON_OBJECTAGG keeping NULL values are them where a
// row is there (COUNT(*) > 0, or the current row of a window without a frame of its own); an
// ordered one and one leaving NULLs out are noted, as is a framed window's (written as the call).
Result<ast::ExprPtr> json_aggregates_for_sqlite(ast::ExprPtr statement, DialectType source);

}  // namespace trelvane::transpile
