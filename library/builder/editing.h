// Editing operations on parsed trees: set the LIMIT, the OFFSET or the ORDER BY of a query,
// and rename tables. An edit that does not apply to the node's kind leaves it as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "ast/expression.h"
#include "core/sql_error.h"
#include "traversal/rename_tables.h"

namespace trelvane::builder {

// The count is unsigned: no LIMIT or OFFSET counts below zero.
ast::ExprPtr set_limit_core(ast::ExprPtr node, std::uint64_t limit);
ast::ExprPtr set_offset_core(ast::ExprPtr node, std::uint64_t offset);
// Replaces the whole ORDER BY; an empty list removes it.
ast::ExprPtr set_order_by_core(ast::ExprPtr node, std::vector<ast::ExprPtr> items);

// Renames every table whose name is a key of the mapping, and the column qualifiers that
// name such a table. A qualifier naming an alias is left alone, unless the alias itself was
// replaced by the new name, in which case it follows. Bottom-up over an explicit stack, so
// any depth is walked.
Result<ast::ExprPtr> rename_tables_core(ast::ExprPtr node, const traversal::RenameState& state);

}  // namespace trelvane::builder
