// Node kinds that Snowflake writes as a plain function call (a & b is BITAND(a, b)).
#pragma once

#include "ast/expression.h"

namespace trelvane::dialects::snowflake {

// The call for a kind of that list; any other node comes back as it went in.
ast::ExprPtr kind_as_snowflake_call(ast::ExprPtr node);
// Whether nodes of the kind are written as such a call.
bool has_snowflake_kind_call(ast::Kind kind);

}  // namespace trelvane::dialects::snowflake
