// ClickHouse's type names (Int32, Float64, String, LowCardinality(T), Nullable(T) ...) and its
// conversions toInt32, toFloat64 ... as the shared types and casts, for ClickHouse as the
// source: the later passes write each target's type and cut a fraction where the target's cast
// would round it.
#pragma once

#include <span>

#include "ast/expression.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {

// The one mapping of a ClickHouse type onto the shared ones, nested types included. Every other
// dialect's types hold NULL, so Nullable(T) is T; LowCardinality(T) only changes the storage of T.
// A name without a shared type stays as written.
ast::DataType clickhouse_shared_type(ast::DataType type);

// The same for the target type of a cast and for the types of column definitions.
ast::ExprPtr clickhouse_cast_to_shared_type(ast::ExprPtr node);
ast::ExprPtr clickhouse_columns_to_shared_types(ast::ExprPtr node);
std::span<const CallRow> clickhouse_conversion_source_calls();

}  // namespace trelvane::dialects
