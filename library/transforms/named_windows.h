// The statement pass that writes named windows (WINDOW w AS (...)) into the OVER clauses that
// use them, for targets without a WINDOW clause.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// SELECT f() OVER w ... WINDOW w AS (definition) as SELECT f() OVER (definition) ...; the WINDOW clause of
// the top-level SELECT is removed.
Result<ast::ExprPtr> inline_named_windows(ast::ExprPtr statement);

}  // namespace trelvane::transforms
