#include "traversal/transform.h"

#include <algorithm>
#include <vector>

#include "core/node_accessors.h"
#include "core/stack_growth.h"
#include "traversal/children.h"
#include "traversal/transform_fields.h"
#include "traversal/walks.h"

namespace trelvane::traversal {
namespace {

// A child place still to be looked at, or one whose children are all rewritten and whose
// node is next. A node stays in its place while its children are rewritten: they are
// replaced where they lie, so nothing is taken out and put back.
struct WorkEntry {
  ast::ExprPtr* slot;
  bool expanded;
};

// The stacks of the walks running on this thread. A walk nested in another (a child rewritten
// on the recursive path) works above the part of the outer walk's stack and leaves it as it
// found it, so one stack serves every level and no walk allocates its own.
struct WalkStacks {
  std::vector<WorkEntry> work;
  std::vector<std::vector<CoveredSlot>> spare_slot_lists;

  std::vector<CoveredSlot> take_slot_list() {
    if (spare_slot_lists.empty()) return {};
    std::vector<CoveredSlot> list = std::move(spare_slot_lists.back());
    spare_slot_lists.pop_back();
    return list;
  }
  void give_back(std::vector<CoveredSlot>&& list) {
    list.clear();
    spare_slot_lists.push_back(std::move(list));
  }
};

WalkStacks& walk_stacks() {
  thread_local WalkStacks stacks;
  return stacks;
}

// Pushes the children (the first on top, so it is finished first) above the node itself. A
// leaf of a kind the rewrite leaves alone would come off the stack unchanged: it is not pushed.
template <class EachChild>
void expand(std::vector<WorkEntry>& work, ast::ExprPtr* slot, const RewriteFn& rewrite, EachChild&& each_child) {
  work.push_back({slot, true});
  const std::size_t first = work.size();
  each_child([&](ast::ExprPtr& child) {
    if (!is_untouched_leaf(*child, rewrite)) work.push_back({&child, false});
  });
  std::reverse(work.begin() + static_cast<std::ptrdiff_t>(first), work.end());
}

Result<ast::ExprPtr> run_walk(ast::ExprPtr root, RewriteFn rewrite) {
  WalkStacks& stacks = walk_stacks();
  std::vector<WorkEntry>& work = stacks.work;
  const std::size_t base = work.size();
  // However the walk ends, the entries above `base` are its own.
  struct Unwind {
    std::vector<WorkEntry>& work;
    std::size_t base;
    ~Unwind() { work.resize(base); }
  } unwind{work, base};
  CountedWalk counted;
  work.push_back({&root, false});
  while (work.size() > base) {
    const WorkEntry entry = work.back();
    work.pop_back();
    ast::ExprPtr& slot = *entry.slot;
    counted.reached += !entry.expanded;
    if (entry.expanded) {
      if (!rewrite.acts_on(slot->kind())) continue;
      Result<ast::ExprPtr> done = rewrite(std::move(slot));
      if (!done) return std::unexpected(std::move(done.error()));
      slot = std::move(*done);
      continue;
    }
    const std::span<const FieldStep> steps = field_steps(slot->kind());
    // A leaf is finished at once, without a trip through the stack.
    if (steps.empty() && !kind_can_have_children(slot->kind())) {
      if (!rewrite.acts_on(slot->kind())) continue;
      Result<ast::ExprPtr> done = rewrite(std::move(slot));
      if (!done) return std::unexpected(std::move(done.error()));
      slot = std::move(*done);
      continue;
    }
    if (steps.empty() || is_iteratively_transformable(*slot)) {
      expand(work, entry.slot, rewrite, [&](auto&& push) { for_each_child(*slot, push); });
      continue;
    }
    // Kinds with steps of their own: when the steps ask for nothing but the children in
    // meeting order, they are walked here like any other node's; else recursively.
    std::vector<CoveredSlot> slots = stacks.take_slot_list();
    if (collect_covered_slots(*slot, steps, slots)) {
      expand(work, entry.slot, rewrite, [&](auto&& push) {
        for (const CoveredSlot& covered : slots) push(*covered.slot);
      });
      stacks.give_back(std::move(slots));
      continue;
    }
    Result<ast::ExprPtr> done = transform_collected_children(std::move(slot), steps, slots, rewrite);
    stacks.give_back(std::move(slots));
    if (!done) return std::unexpected(std::move(done.error()));
    slot = std::move(*done);
  }
  return root;
}

}  // namespace

Result<ast::ExprPtr> transform_tree(ast::ExprPtr root, RewriteFn rewrite) {
  if (!root) return root;
  return with_stack_growth([&] { return run_walk(std::move(root), rewrite); });
}

SqlError unsupported_postgres_format(DialectType dialect, std::string detail) {
  return SqlError::unsupported("PostgreSQL format() (" + detail + ")", dialect_name_string(dialect));
}

SqlError unsupported_postgres_format_str(DialectType dialect, std::string_view detail) {
  return unsupported_postgres_format(dialect, std::string(detail));
}

}  // namespace trelvane::traversal
