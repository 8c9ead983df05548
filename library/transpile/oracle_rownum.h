// Oracle's ROWNUM numbers the rows a query level reads, before it sorts, groups or windows
// them: its top-N filter is the other dialects' LIMIT.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

// A WHERE conjunct ROWNUM <= n, ROWNUM < n or ROWNUM = 1 (n an integer literal, either side)
// of a level that groups, windows and limits nothing itself and reads ROWNUM nowhere
// else becomes the level's LIMIT; the LIMIT of the sorted query it reads alone, where that is
// all the level does (MySQL keeps no order of a derived table without one). ROWNUM in the
// select list of a level that neither groups nor folds its rows is ROW_NUMBER() over the order
// of the sorted query the level reads alone (by its output columns), or over no order where the
// rows come in none and the target's ROW_NUMBER takes that. Any other ROWNUM is noted.
Result<ast::ExprPtr> oracle_rownum_as_limit(ast::ExprPtr statement, DialectType target);

}  // namespace trelvane::transpile
