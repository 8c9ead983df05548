// The steps with which the recursive path of the rewrite walks the fields of one node.
// Three policies: strict steps stop at the first error; lenient steps keep a child's
// previous value when its rewrite fails, except that an `Unsupported` error always ends the
// walk (a refused construct must reach the caller wherever it sits); records that have a
// node kind of their own are offered to the rewrite as such a node and must come back as one.
#pragma once

#include <vector>

#include "ast/ast_records.h"
#include "traversal/transform.h"

namespace trelvane::traversal {

// Whether the walk of `tree` may hand the rewrite a node: a node of a kind it acts on, or a
// record that a typed step of a node with steps of its own offers as a node. A walk that can
// hand it none can neither change the tree nor fail.
bool may_reach_rewrite(const ast::Expression& tree, const RewriteFn& rewrite);

// One child through the whole walk; an empty slot stays empty.
Result<void> transform_slot(ast::ExprPtr& slot, RewriteFn rewrite);
// The same, but a failure other than `Unsupported` puts the child back as it was and is
// dropped.
Result<void> transform_slot_leniently(ast::ExprPtr& slot, RewriteFn rewrite);

// The FROM record as a `from` node ("FROM transformation returned non-FROM expression").
Result<void> transform_from_clause(ast::From& from, RewriteFn rewrite);
// A table record as a `table` node ("TableRef transformation returned non-table expression").
Result<void> transform_table_ref(ast::TableRef& table, RewriteFn rewrite);
Result<void> transform_table_ref_list(std::vector<ast::TableRef>& tables, RewriteFn rewrite);
// A join's expressions, then the join itself as a `join` node ("Join transformation returned
// non-join expression").
Result<void> transform_join(ast::Join& join, RewriteFn rewrite);
Result<void> transform_join_list(std::vector<ast::Join>& joins, RewriteFn rewrite);

// Each ORDER BY item's expressions, then the item as an `ordered` node. Strict: the first
// error or wrong kind ("Ordered transformation returned non-Ordered expression") ends it.
Result<void> transform_ordered_list(std::vector<ast::Ordered>& items, RewriteFn rewrite);
// Lenient: a failed rewrite keeps the item's part as it was; an item that comes back as
// another kind keeps its state from before it was offered. `Unsupported` ends the step.
Result<void> transform_ordered_items_leniently(std::vector<ast::Ordered>& items, RewriteFn rewrite);
Result<void> transform_order_by_leniently(ast::OrderBy& order_by, RewriteFn rewrite);

// Top-down: the type as a `data_type` node first, then its element, member, key and value
// types. A type that comes back as another kind becomes the custom type "UNKNOWN".
Result<void> transform_data_type(ast::DataType& type, RewriteFn rewrite);

// A record held optionally by a table reference (`when`, `changes`), run through the walk
// as a node of `kind`; a result of another kind empties the field. The field may hold its
// record in line or out of line.
template <class OptionalRecord>
Result<void> transform_record_or_drop(OptionalRecord& field, ast::Kind kind, RewriteFn rewrite) {
  using Record = std::remove_cvref_t<decltype(*field)>;
  if (!field) return {};
  ast::ExprPtr node = ast::make_node(kind, std::move(*field));
  field.reset();
  Result<ast::ExprPtr> result = transform_tree(std::move(node), rewrite);
  if (!result) return std::unexpected(std::move(result.error()));
  if (*result && (*result)->kind() == kind) field = std::move((*result)->template as<Record>());
  return {};
}

}  // namespace trelvane::traversal
