// T-SQL's types of exact numbers, DECIMAL(p, s) of at most 38 digits: a CASE, IIF, COALESCE or
// CHOOSE is of the most places and the most whole digits of its values, but where the two pass
// 38 the places give way and each value is converted, rounded, to the fewer (a SUM's
// DECIMAL(38, 2) beside one's DECIMAL(38, 1) is a DECIMAL(38, 1): 1.25 is 1.3). ISNULL is of its
// first operand's type, to which the replacement is converted (ISNULL(FLOOR(n), 2.5) is 3 where n
// is NULL), and so is LAG's and LEAD's default. Every other engine keeps those places.
#pragma once

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::normalization::types {

// Of T-SQL's choice (CASE, IIF, COALESCE, CHOOSE), the values of more places than its type
// keeps cast to that type; of ISNULL (and LAG's and LEAD's default) the replacement of more
// places than the first operand's type, cast to it (rounded to a DECIMAL's places, cut toward
// zero to an integer's): where the types of all the values show. Where they do not and a type
// they may have (an INT's, a FLOAT's or a DECIMAL's of a few places, all alike) would cut a
// value's places, noted.
ast::ExprPtr tsql_decimal_types_kept(ast::ExprPtr node);

}  // namespace trelvane::normalization::types
