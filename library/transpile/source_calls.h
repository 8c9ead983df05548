// Calls of a source's own name for a function every target has a node for: read as that node,
// so that each target's writer gives its own form of it (MySQL's MID as SUBSTRING, T-SQL's
// ATN2 as ATAN2, Spark's SIGNUM as SIGN, Snowflake's BITAND as the bitwise operator, ...).
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/kind_set.h"

namespace trelvane::transpile {

// The kinds of the calls `source_call_as_node` rewrites.
inline constexpr KindSet kSourceCallKinds{ast::Kind::Function, ast::Kind::AggregateFunction, ast::Kind::Stddev,
                                          ast::Kind::Variance};

// Whether `node` is such a call of `source` into `target`.
bool is_source_call(const ast::Expression& node, DialectType source, DialectType target) noexcept;

// The node the call says; any other node as it is.
ast::ExprPtr source_call_as_node(ast::ExprPtr node, DialectType source, DialectType target);

// Snowflake's and Oracle's RATIO_TO_REPORT(x) OVER (PARTITION BY ...) as the quotient it is,
// x / NULLIF(SUM(x) OVER (PARTITION BY ...), 0), in the source's own division (NULL for a NULL
// x or a sum of 0), for a target without the function; any other node as it is. A window with
// an order or a frame is left to be noted.
ast::ExprPtr ratio_to_report_as_quotient(ast::ExprPtr node, DialectType source, DialectType target);

}  // namespace trelvane::transpile
