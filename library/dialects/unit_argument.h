// The date-part first argument of calls such as DATEADD(day, 1, d), written as a word.
#pragma once

#include <vector>

#include "ast/expression.h"

namespace trelvane::dialects {

// A leading Var, unqualified column or identifier becomes an upper-case identifier; the list
// keeps its length and order.
std::vector<ast::ExprPtr> normalize_unit_argument(std::vector<ast::ExprPtr> args);

}  // namespace trelvane::dialects
