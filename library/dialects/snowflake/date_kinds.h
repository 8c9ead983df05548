// Date and time node kinds that Snowflake writes as calls or casts: typed literals, date
// arithmetic, EXTRACT, calendar parts, time-zone and Unix-time conversion.
#pragma once

#include "ast/expression.h"

namespace trelvane::dialects::snowflake {

// The Snowflake form of a date or time kind; any other node comes back as it went in.
ast::ExprPtr date_kind_for_snowflake(ast::ExprPtr node);
// Whether `date_kind_for_snowflake` has a form for nodes of the kind.
bool is_snowflake_date_kind(ast::Kind kind);

}  // namespace trelvane::dialects::snowflake
