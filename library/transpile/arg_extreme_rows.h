// MAX_BY and MIN_BY where the target has neither (MySQL, SQLite): the value of a row of the
// group whose key is the greatest (least), read by a subquery over the same table.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::transpile {

// Each MAX_BY(x, y) of the statement's query, when it reads one table, groups by its own expressions and nests
// no query in the call: MAX((SELECT x FROM t AS by_row WHERE <the query's WHERE> AND <the
// group's keys are the row's> AND y IS NOT NULL ORDER BY y DESC LIMIT 1)). The subquery gives
// each row of a group the same value, which MAX takes. Another shape is left to the note.
void arg_extremes_as_row_subqueries(ast::Expression& statement, DialectType source);

}  // namespace trelvane::transpile
