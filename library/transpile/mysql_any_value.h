// MySQL's ANY_VALUE is no aggregate: it only lets a column outside GROUP BY pass the
// ONLY_FULL_GROUP_BY check. In a query that aggregates it is one value of the group, as the
// others' ANY_VALUE; in one that does not, it is its argument, row by row.
#pragma once

#include "ast/expression.h"

namespace trelvane::transpile {

// Every SELECT without GROUP BY whose list, HAVING and ORDER BY hold no aggregate but ANY_VALUE:
// each ANY_VALUE(x) of it becomes x.
void mysql_any_value_outside_aggregation(ast::Expression& statement);

}  // namespace trelvane::transpile
