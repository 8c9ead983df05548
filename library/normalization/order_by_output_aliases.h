// Output aliases named inside ORDER BY expressions. Spark, MySQL and ClickHouse resolve
// such a name to the select item; PostgreSQL and T-SQL know output names only as whole sort
// keys (ORDER BY CASE WHEN total = 0 ... fails there), so the item's expression is spelled out.
#pragma once

#include "ast/expression.h"
#include "normalization/context.h"

namespace trelvane::normalization {

// Whether `source` reads an output alias inside an ORDER BY expression and `target` does not.
bool order_expressions_lose_output_aliases(const NormalizationContext& context);

// In a select's ORDER BY keys that are not bare names, each unqualified name of exactly one
// aliased select item becomes a copy of that item's expression. A name shared by differing
// items or read by its own item, and keys holding a subquery, stay as they are. Whether the
// select changed.
bool order_by_output_aliases_spelled_out(ast::ExprPtr& node, const NormalizationContext& context);

}  // namespace trelvane::normalization
