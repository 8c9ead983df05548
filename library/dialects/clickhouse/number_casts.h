// ClickHouse's integer and float type names (Int32, Float64 ...) and its conversions toInt32,
// toFloat64 ... as the shared casts, for ClickHouse as the source: the later passes write each
// target's type and cut a fraction where the target's cast would round it.
#pragma once

#include <span>

#include "ast/expression.h"
#include "dialects/transform_rules.h"

namespace trelvane::dialects {

ast::ExprPtr clickhouse_cast_to_shared_type(ast::ExprPtr node);
std::span<const CallRow> clickhouse_conversion_source_calls();

}  // namespace trelvane::dialects
