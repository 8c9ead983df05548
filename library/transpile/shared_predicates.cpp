/*
 * Answers questions about expression trees from node kinds, names and literal text alone, keeping
 * no state between calls. The list tests stop at the first item that decides them and leave the
 * judgement of one item to the small helpers above them. Only row_number_offset_to_column changes
 * a tree: it takes the tree by value, edits it and hands it back. The walks that may go deep keep
 * an explicit stack of pointers instead of recursing.
 */
#include "transpile/shared_predicates.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "traversal/children.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

// _0, _12, _+3: an underscore, an optional plus, then digits that fit 64 bits unsigned.
bool is_positional_name(std::string_view name) {
  if (name.size() < 2 || name.front() != '_') return false;
  std::string_view digits = name.substr(1);
  if (digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) return false;
  // The conversion is done only for its range check: _18446744073709551615 passes, while
  // _18446744073709551616 overflows and is an ordinary name.
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return ec == std::errc() && end == digits.data() + digits.size();
}

// Gives null when a wrapper holds nothing, so callers must test the result.
const Expression* without_aliases_and_parens(const Expression* e) {
  while (e && (e->kind() == Kind::Alias || e->kind() == Kind::Paren))
    e = e->kind() == Kind::Alias ? e->as<Alias>().this_.get() : e->as<Paren>().this_.get();
  return e;
}

bool is_columns_call(const Expression& e) {
  if (e.kind() == Kind::Columns) return true;
  if (e.kind() == Kind::MethodCall) return ascii_iequals(e.as<MethodCall>().method.name, "COLUMNS");
  // A quoted or qualified COLUMNS is an ordinary function call, not the column selector.
  return is_function_named(e, "COLUMNS") && !e.as<Function>().quoted && e.as<Function>().qualified_name.empty();
}

bool is_query_boundary(Kind kind) { return kind == Kind::Select || kind == Kind::Subquery || kind == Kind::Exists; }

// A star, or COLUMNS(...) anywhere in the projection outside nested queries.
bool projects_unknown_columns(const Expression& projection) {
  const Expression* inner = without_aliases_and_parens(&projection);
  if (!inner) return false;
  // A star counts only here, at the top. The walk below does not look for one, so COUNT(*) remains
  // a single known column.
  if (inner->kind() == Kind::Star) return true;
  std::vector<const Expression*> stack{inner};
  while (!stack.empty()) {
    const Expression* node = stack.back();
    stack.pop_back();
    if (is_columns_call(*node)) return true;
    // A projection that is itself a subquery stops at once, since it yields one value whatever it
    // selects inside.
    if (is_query_boundary(node->kind())) continue;
    traversal::push_child_refs(*node, stack);
  }
  return false;
}

// Negations are stripped but parentheses are not: -5 is constant, (5) is not. A cast counts
// whatever it wraps, and a null item does not count.
bool is_constant_item(const Expression* e) {
  while (e && e->kind() == Kind::Neg) e = e->as<UnaryOp>().this_.get();
  if (!e) return false;
  switch (e->kind()) {
    case Kind::Literal:
    case Kind::Boolean:
    case Kind::Cast:
    case Kind::Array:
    case Kind::Struct:
    case Kind::ArrayFunc:
    case Kind::StructFunc: return true;
    default: return is_call_named_any(*e, {"NOW", "ROW", "STRUCT", "CURRENT_DATE", "CURRENT_TIMESTAMP"});
  }
}

// (ROW_NUMBER() OVER (...) - 1)
bool is_row_number_minus_one(const Expression& e) {
  // The parentheses are required because % binds tighter than -: without them the 1 would belong
  // to the modulo.
  if (e.kind() != Kind::Paren) return false;
  const Expression* inner = e.as<Paren>().this_.get();
  if (!inner || inner->kind() != Kind::Sub) return false;
  const auto& sub = inner->as<BinaryOp>();
  if (!sub.left || sub.left->kind() != Kind::WindowFunction || !sub.right) return false;
  const Expression* call = sub.left->as<WindowFunction>().this_.get();
  // ROW_NUMBER() is read as its own kind; a quoted or qualified name stays a generic call.
  return call && (call->kind() == Kind::RowNumber || is_call_named(*call, "ROW_NUMBER")) &&
         number_literal_text(*sub.right) == "1";
}

}  // namespace

bool is_aggregate_function(const Expression& node) noexcept { return kAggregateKinds.contains(node.kind()); }

bool is_mode_aggregate(const Expression& node) noexcept {
  return node.kind() == Kind::Mode || is_call_named(node, "MODE");
}

bool is_hypothetical_rank_name(std::string_view name) noexcept {
  return name_in(name, {"RANK", "DENSE_RANK", "CUME_DIST", "PERCENT_RANK"});
}

bool all_in_expression_list(std::span<const ExprPtr> items, std::span<const ExprPtr> list) {
  return std::ranges::all_of(items, [&](const ExprPtr& item) {
    return std::ranges::any_of(list, [&](const ExprPtr& element) {
      // Only the list side is unwrapped: item a + 1 matches the element a + 1 AS x. Elements must
      // not be null, as their kind is read directly.
      const ExprPtr& compared = element->kind() == Kind::Alias ? element->as<Alias>().this_ : element;
      return compared == item;
    });
  });
}

bool any_struct_with_positional_fields(std::span<const ExprPtr> items) {
  return std::ranges::any_of(items, [](const ExprPtr& item) {
    if (!item || item->kind() != Kind::Struct) return false;
    // An unnamed field passes as positional, and so does a struct with no fields.
    return std::ranges::all_of(item->as<Struct>().fields, [](const auto& field) {
      const auto& name = std::get<0>(field);
      return !name || is_positional_name(*name);
    });
  });
}

bool any_projection_is_star(std::span<const ExprPtr> projections) {
  return std::ranges::any_of(projections, [](const ExprPtr& p) { return p && projects_unknown_columns(*p); });
}

bool all_items_constant(std::span<const ExprPtr> items) {
  return std::ranges::all_of(items, [](const ExprPtr& item) { return is_constant_item(item.get()); });
}

ExprPtr row_number_offset_to_column(ExprPtr e, const std::string& column) {
  // A nested query numbers rows of its own.
  static constexpr KindSet kOwnLevels{Kind::Select, Kind::Union, Kind::Intersect, Kind::Except, Kind::Subquery,
                                      Kind::Exists};
  // Holds the addresses of the owning pointers, not the nodes, so that a match can be replaced
  // where it hangs.
  std::vector<ExprPtr*> stack{&e};
  while (!stack.empty()) {
    ExprPtr* slot = stack.back();
    stack.pop_back();
    if (!*slot || kOwnLevels.contains((*slot)->kind())) continue;
    if ((*slot)->kind() == Kind::Mod) {
      auto& mod = (*slot)->as<BinaryOp>();
      // With the column range, (ROW_NUMBER() OVER (...) - 1) % 3 becomes range % 3. The walk then
      // goes on into the children, so further matches in the same expression are replaced too.
      if (mod.left && is_row_number_minus_one(*mod.left)) mod.left = make_column(column);
    }
    traversal::for_each_child(**slot, [&](ExprPtr& child) { stack.push_back(&child); });
  }
  return e;
}

}  // namespace trelvane::transpile
