// T-SQL's types of exact numbers, DECIMAL(p, s) of at most 38 digits: a CASE, IIF, COALESCE or
// CHOOSE is of the most places and the most whole digits of its values, but where the two pass
// 38 the places give way and each value is converted, rounded, to the fewer (a SUM's
// DECIMAL(38, 2) beside one's DECIMAL(38, 1) is a DECIMAL(38, 1): 1.25 is 1.3). ISNULL is of its
// first operand's type, to which the replacement is converted (ISNULL(FLOOR(n), 2.5) is 3 where n
// is NULL), and so is LAG's and LEAD's default. Every other engine keeps those places.
#pragma once

#include <string_view>

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::normalization::types {

// The choice's values of more places than T-SQL's type of the choice keeps, cast to that type,
// where the types of all its values show; noted where they do not and a type they may have (a
// column's, an INT's, a FLOAT's or a DECIMAL's of a few digits) would cut a value's places.
// Changed in place.
void tsql_choice_at_its_places(ast::Expression& choice);

// ISNULL's replacement (LAG's and LEAD's default too, of the value's type) converted to the first
// operand's type where both types show and the replacement has places the first operand's type
// has not (cast, rounded to a DECIMAL's places, cut toward zero to an integer's); the `note`
// where they do not and they may.
ast::ExprPtr tsql_replacement_at_first_type(const ast::Expression& first, ast::ExprPtr replacement,
                                            std::string_view note);

}  // namespace trelvane::normalization::types
