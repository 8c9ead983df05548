#include "traversal/transform_steps.h"

#include <string>

#include "traversal/child_visitor.h"
#include "traversal/transform_fields.h"
#include "traversal/transient_nodes.h"
#include "traversal/walks.h"

namespace trelvane::traversal {
namespace {

// A rewrite that changes the kind of a record-typed child would leave a record field
// holding something else; the walk refuses it with a parse-kind error at position 0.
SqlError kind_mismatch(const char* text) { return SqlError::parse(text); }

// Offers `record` to the rewrite as a node of `kind` (one direct call, children are not
// walked again) and takes the record back out of the result.
// The record is offered in a node of its own, built for the call; when the rewrite hands that
// very node back, the node was never part of a tree.
template <class Record, class Offer>
Result<void> offer_as_node(Record& record, ast::Kind kind, const char* mismatch, Offer offer) {
  const std::uint64_t built_before = ast::nodes_built;
  ast::ExprPtr node = ast::make_node(kind, std::move(record));
  const ast::Expression* offered = node.get();
  Result<ast::ExprPtr> result = offer(std::move(node));
  if (!result) return std::unexpected(std::move(result.error()));
  if (!*result || (*result)->kind() != kind) return std::unexpected(kind_mismatch(mismatch));
  record = std::move((*result)->template as<Record>());
  if (result->get() == offered) free_transient(*result, built_before, 1);
  return {};
}

template <class Record>
Result<void> rewrite_as_node(Record& record, ast::Kind kind, const char* mismatch, RewriteFn rewrite) {
  if (!rewrite.acts_on(kind)) return {};
  return offer_as_node(record, kind, mismatch, rewrite);
}

// As above, but through the whole walk, so the record's own children are rewritten first.
template <class Record>
Result<void> transform_as_node(Record& record, ast::Kind kind, const char* mismatch, RewriteFn rewrite) {
  return offer_as_node(record, kind, mismatch, [&](ast::ExprPtr node) { return transform_tree(std::move(node), rewrite); });
}

Result<void> transform_fill(ast::OptionalBox<ast::WithFill>& fill, RewriteFn rewrite) {
  if (!fill) return {};
  for (ast::ExprPtr* part : {&fill->from_, &fill->to, &fill->step, &fill->staleness, &fill->interpolate})
    if (auto r = transform_slot(*part, rewrite); !r) return r;
  return {};
}

Result<void> transform_fill_leniently(ast::OptionalBox<ast::WithFill>& fill, RewriteFn rewrite) {
  if (!fill) return {};
  for (ast::ExprPtr* part : {&fill->from_, &fill->to, &fill->step, &fill->staleness, &fill->interpolate})
    if (auto r = transform_slot_leniently(*part, rewrite); !r) return r;
  return {};
}

}  // namespace

bool may_reach_rewrite(const ast::Expression& tree, const RewriteFn& rewrite) {
  PreOrderWalk nodes(tree);
  while (const ast::Expression* node = nodes.next())
    if (rewrite.acts_on(node->kind()) || (kinds_with_own_steps.contains(node->kind()) && typed_steps_have_work(*node)))
      return true;
  return false;
}

namespace {

bool is_refusal(const SqlError& error) { return error.kind == ErrorKind::Unsupported; }

// A lenient step keeps a copy of its child to put back when the child's rewrite fails. Inside
// another lenient step that copy is held already, so an inner step passes its failure up to
// the outer one instead of copying again: a copy at every level made nested CASE branches
// quadratic in time and memory.
thread_local unsigned lenient_depth = 0;

struct LenientScope {
  LenientScope() { ++lenient_depth; }
  ~LenientScope() { --lenient_depth; }
  LenientScope(const LenientScope&) = delete;
  LenientScope& operator=(const LenientScope&) = delete;
};

bool inside_lenient_step() { return lenient_depth > 0; }

template <class Item, class Step>
Result<void> each(std::vector<Item>& items, Step step) {
  for (Item& item : items)
    if (auto r = step(item); !r) return r;
  return {};
}

// Nested element, member, key and value types of a data type, each top-down again.
Result<void> transform_nested_types(ast::DataType& type, RewriteFn rewrite) {
  auto nested = [&](ast::Box<ast::DataType>& box) -> Result<void> {
    if (!holds_value(box)) return {};
    return with_stack_growth([&] { return transform_data_type(*box, rewrite); });
  };
  if (auto* array = std::get_if<ast::DataType::Array>(&type.v)) return nested(array->element_type);
  if (auto* list = std::get_if<ast::DataType::List>(&type.v)) return nested(list->element_type);
  if (auto* map = std::get_if<ast::DataType::Map>(&type.v)) {
    if (auto r = nested(map->key_type); !r) return r;
    return nested(map->value_type);
  }
  if (auto* record = std::get_if<ast::DataType::Struct>(&type.v))
    return each(record->fields, [&](ast::StructField& field) {
      return with_stack_growth([&] { return transform_data_type(field.data_type, rewrite); });
    });
  return {};
}

}  // namespace

Result<void> transform_slot(ast::ExprPtr& slot, RewriteFn rewrite) {
  if (!slot || is_untouched_leaf(*slot, rewrite)) return {};
  Result<ast::ExprPtr> result = transform_tree(std::move(slot), rewrite);
  if (!result) return std::unexpected(std::move(result.error()));
  slot = std::move(*result);
  return {};
}

Result<void> transform_slot_leniently(ast::ExprPtr& slot, RewriteFn rewrite) {
  if (!slot) return {};
  if (inside_lenient_step()) return transform_slot(slot, rewrite);
  // A child whose walk would hand the rewrite nothing can neither change nor fail: no copy.
  if (!may_reach_rewrite(*slot, rewrite)) return {};
  const std::uint64_t built_before = ast::nodes_built;
  ast::ExprPtr before = slot;
  const std::uint64_t copied = ast::nodes_built - built_before;
  Result<ast::ExprPtr> result = [&] {
    LenientScope scope;
    return transform_tree(std::move(slot), rewrite);
  }();
  if (!result && is_refusal(result.error())) return std::unexpected(std::move(result.error()));
  if (!result) {
    slot = std::move(before);
    return {};
  }
  slot = std::move(*result);
  free_transient(before, built_before, copied);
  return {};
}

Result<void> transform_from_clause(ast::From& from, RewriteFn rewrite) {
  return transform_as_node(from, ast::Kind::From, "FROM transformation returned non-FROM expression", rewrite);
}

Result<void> transform_table_ref(ast::TableRef& table, RewriteFn rewrite) {
  return transform_as_node(table, ast::Kind::Table, "TableRef transformation returned non-table expression", rewrite);
}

Result<void> transform_table_ref_list(std::vector<ast::TableRef>& tables, RewriteFn rewrite) {
  return each(tables, [&](ast::TableRef& table) { return transform_table_ref(table, rewrite); });
}

Result<void> transform_join(ast::Join& join, RewriteFn rewrite) {
  for (ast::ExprPtr* part : {&join.this_, &join.on, &join.match_condition})
    if (auto r = transform_slot(*part, rewrite); !r) return r;
  if (auto r = each(join.pivots, [&](ast::ExprPtr& pivot) { return transform_slot(pivot, rewrite); }); !r) return r;
  return rewrite_as_node(join, ast::Kind::Join, "Join transformation returned non-join expression", rewrite);
}

Result<void> transform_join_list(std::vector<ast::Join>& joins, RewriteFn rewrite) {
  return each(joins, [&](ast::Join& join) { return transform_join(join, rewrite); });
}

Result<void> transform_ordered_list(std::vector<ast::Ordered>& items, RewriteFn rewrite) {
  return each(items, [&](ast::Ordered& item) -> Result<void> {
    if (auto r = transform_slot(item.this_, rewrite); !r) return r;
    if (auto r = transform_fill(item.with_fill, rewrite); !r) return r;
    return rewrite_as_node(item, ast::Kind::Ordered, "Ordered transformation returned non-Ordered expression", rewrite);
  });
}

Result<void> transform_ordered_items_leniently(std::vector<ast::Ordered>& items, RewriteFn rewrite) {
  if (inside_lenient_step()) return transform_ordered_list(items, rewrite);
  for (ast::Ordered& item : items) {
    if (auto r = transform_slot_leniently(item.this_, rewrite); !r) return r;
    if (auto r = transform_fill_leniently(item.with_fill, rewrite); !r) return r;
    if (!rewrite.acts_on(ast::Kind::Ordered)) continue;
    // The rewrite consumes what it is offered; a copy leaves the item intact if it fails, and
    // when it comes back as it went the item stays, so the tree keeps its nodes.
    const std::uint64_t built_before = ast::nodes_built;
    ast::ExprPtr node = ast::make_node(ast::Kind::Ordered, ast::Ordered(item));
    const ast::Expression* offered = node.get();
    const std::uint64_t copied = ast::nodes_built - built_before;
    Result<ast::ExprPtr> result = rewrite(std::move(node));
    if (!result && is_refusal(result.error())) return std::unexpected(std::move(result.error()));
    if (!result || !*result || (*result)->kind() != ast::Kind::Ordered) continue;
    if (result->get() == offered && (*result)->as<ast::Ordered>() == item)
      free_transient(*result, built_before, copied);
    else
      item = std::move((*result)->as<ast::Ordered>());
  }
  return {};
}

Result<void> transform_order_by_leniently(ast::OrderBy& order_by, RewriteFn rewrite) {
  return transform_ordered_items_leniently(order_by.expressions, rewrite);
}

Result<void> transform_data_type(ast::DataType& type, RewriteFn rewrite) {
  // Nested types are offered as types too: a rewrite of none has nothing to do here.
  if (!rewrite.acts_on(ast::Kind::DataType)) return {};
  Result<ast::ExprPtr> result = rewrite(ast::make_node(ast::Kind::DataType, std::move(type)));
  if (!result) return std::unexpected(std::move(result.error()));
  if (!*result || (*result)->kind() != ast::Kind::DataType) {
    type = ast::DataType{ast::DataType::Custom{"UNKNOWN"}};
    return {};
  }
  type = std::move((*result)->as<ast::DataType>());
  return transform_nested_types(type, rewrite);
}

}  // namespace trelvane::traversal
