// The statement pass that writes named windows (WINDOW w AS (...)) into the OVER clauses that
// use them, for targets without a WINDOW clause.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// SELECT f() OVER w ... WINDOW w AS (definition) as SELECT f() OVER (definition) ...; the WINDOW clause of
// the top-level SELECT is removed.
Result<ast::ExprPtr> inline_named_windows(ast::ExprPtr statement);

// A window that names a window with a frame (WINDOW w2 AS (w1), OVER (w1 ORDER BY b)) as the
// named window's parts and its own: the standard copies no frame, and PostgreSQL's and DuckDB's
// parsers refuse such a copy. A bare OVER w1 stays.
Result<ast::ExprPtr> copy_framed_windows(ast::ExprPtr node);

}  // namespace trelvane::transforms
