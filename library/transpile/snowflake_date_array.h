// Snowflake has no function that generates an array of dates: GENERATE_DATE_ARRAY in a
// joined UNNEST, a FROM item or ARRAY_SIZE becomes a row generator of FLATTEN over
// ARRAY_GENERATE_RANGE(0, DATEDIFF(unit, start, end) + 1) and DATEADD.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ast/expression.h"

namespace trelvane::transpile {

ast::ExprPtr rewrite_generate_date_array_for_snowflake(ast::ExprPtr node);
// Whether the node is a GENERATE_DATE_ARRAY call: the rewrite leaves a tree without one as it is.
bool calls_generate_date_array(const ast::Expression& node);

// The unit of GENERATE_DATE_ARRAY's step in upper case: DAY without a step, the interval's
// unit, or the unit word of an interval text; none otherwise.
std::optional<std::string> date_array_step_unit(const ast::Expression* step);

// A copy of `expression` in which every unqualified column named exactly `name` is replaced
// by a copy of `replacement`, looking only through +, - and *.
ast::ExprPtr replace_column_in_arithmetic(const ast::Expression& expression, std::string_view name,
                                          const ast::Expression& replacement);

}  // namespace trelvane::transpile
