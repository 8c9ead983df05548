// ClickHouse's per-node transform: camel-case calls, CASE for IF, operators for the
// connective calls, grouping parentheses, arrayJoin and the aggregate combinators. As the
// source only ClickHouse's call spellings of shared operators are rewritten.
#pragma once

#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_clickhouse_node(ast::ExprPtr node);
// The kinds `transform_clickhouse_node` acts on: it hands every other node back as it came.
const KindSet& clickhouse_transform_kinds();
Result<ast::ExprPtr> transform_clickhouse_source_node(ast::ExprPtr node);

}  // namespace trelvane::dialects
