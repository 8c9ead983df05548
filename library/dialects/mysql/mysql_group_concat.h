// GROUP_CONCAT for the other dialects' string and array aggregation calls.
#pragma once

#include <vector>

#include "ast/expression.h"

namespace trelvane::dialects {

// GROUP_CONCAT(a0 [SEPARATOR a1]); arguments after the second are dropped. MySQL would
// concatenate a second argument to the value, so a separator is never passed as one.
ast::ExprPtr group_concat_of(std::vector<ast::ExprPtr> args);

}  // namespace trelvane::dialects
