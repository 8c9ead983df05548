// Generic aggregate calls renamed to ClickHouse's own aggregate functions, for the
// ClickHouse per-node transform.
#pragma once

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane {

// SUM_IF as sumIf, ARRAY_AGG as groupArray, STRING_AGG as arrayStringConcat(groupArray(x),
// sep), VARIANCE as varSamp, ...; an unknown name, or a call without arguments, unchanged.
ast::ExprPtr clickhouse_aggregate_function(ast::AggregateFunction call);

// A call of xor(...) in parentheses.
ast::ExprPtr parenthesize_xor_call(ast::ExprPtr expression);

}  // namespace trelvane
