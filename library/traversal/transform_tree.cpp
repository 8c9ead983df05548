#include "traversal/transform.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "core/node_accessors.h"
#include "core/stack_growth.h"
#include "traversal/children.h"
#include "traversal/scratch_vector.h"
#include "traversal/transform_fields.h"
#include "traversal/transform_steps.h"
#include "traversal/walks.h"

namespace trelvane::traversal {
namespace {

// A child place still to be looked at; one whose kind's steps resume at `step`, the slots of
// the steps before it rewritten; or one whose children are all rewritten and whose node is
// next. A node stays in its place while its children are rewritten: they are replaced where
// they lie, so nothing is taken out and put back.
enum class Phase : std::uint8_t { Fresh, Steps, Expanded, OrderBy };
struct WorkEntry {
  ast::ExprPtr* slot;
  Phase phase;
  std::uint32_t step = 0;
};

// The stacks of the walks running on this thread. A walk nested in another (a child rewritten
// on the recursive path) works above the part of the outer walk's stack and leaves it as it
// found it, so one stack serves every level and no walk allocates its own.
struct WalkStacks {
  std::vector<WorkEntry> work;
  // The slots of the nodes whose steps are under way, innermost last (a node's steps finish
  // before its parent's go on); a deque, so a nested walk's growing it moves none.
  std::deque<StepSlots> open_steps;
  std::size_t steps_in_use = 0;

  StepSlots& open_more() {
    if (steps_in_use == open_steps.size()) open_steps.emplace_back();
    return open_steps[steps_in_use++];
  }
};

WalkStacks& walk_stacks() {
  thread_local WalkStacks stacks;
  return stacks;
}

// Pushes the children (the first on top, so it is finished first) above the node itself. A
// leaf of a kind the rewrite leaves alone would come off the stack unchanged: it is not pushed.
template <class EachChild>
void push_children(std::vector<WorkEntry>& work, const RewriteFn& rewrite, EachChild&& each_child) {
  const std::size_t first = work.size();
  each_child([&](ast::ExprPtr& child) {
    if (child && !is_untouched_leaf(*child, rewrite)) push_entry(work, WorkEntry{&child, Phase::Fresh});
  });
  std::reverse(work.begin() + static_cast<std::ptrdiff_t>(first), work.end());
}

template <class EachChild>
void expand(std::vector<WorkEntry>& work, ast::ExprPtr* slot, const RewriteFn& rewrite, EachChild&& each_child) {
  work.push_back({slot, Phase::Expanded});
  push_children(work, rewrite, each_child);
}

// A SELECT whose one step of its own is its ORDER BY: its children in meeting order, the ORDER
// BY's items apart, run by that step where they stand, then the node itself.
[[gnu::noinline]] void expand_around_order_by(std::vector<WorkEntry>& work, ast::ExprPtr* slot,
                                              const RewriteFn& rewrite) {
  const std::vector<ast::Ordered>& items = (*slot)->as<ast::Select>().order_by->expressions;
  const auto in_items = [&](const ast::ExprPtr& child) {
    const auto* at = reinterpret_cast<const char*>(&child);
    return at >= reinterpret_cast<const char*>(items.data()) &&
           at < reinterpret_cast<const char*>(items.data() + items.size());
  };
  push_entry(work, WorkEntry{slot, Phase::Expanded});
  const std::size_t first = work.size();
  bool met = false;
  for_each_child(**slot, [&](ast::ExprPtr& child) {
    if (in_items(child)) {
      if (!met) push_entry(work, WorkEntry{slot, Phase::OrderBy});
      met = true;
      return;
    }
    if (!is_untouched_leaf(*child, rewrite)) push_entry(work, WorkEntry{&child, Phase::Fresh});
  });
  std::reverse(work.begin() + static_cast<std::ptrdiff_t>(first), work.end());
}

// Goes on with the steps of the node in `entry.slot` (its slots the innermost open ones): runs
// them up to the next strict one, whose slots are walked before the steps resume; after the
// last, the children no step covers and then the node itself. A SELECT's ORDER BY that is its
// one step is run alone.
Result<void> resume_steps(WalkStacks& stacks, const WorkEntry& entry, const RewriteFn& rewrite) {
  if (entry.phase == Phase::OrderBy)
    return transform_order_by_leniently(*(*entry.slot)->as<ast::Select>().order_by, rewrite);
  StepSlots& open = stacks.open_steps[stacks.steps_in_use - 1];
  ast::Expression& node = **entry.slot;
  const std::span<const FieldStep> steps = field_steps(node.kind());
  Result<std::uint32_t> at = run_steps_to_strict(node, steps, open, entry.step, rewrite);
  if (!at) return std::unexpected(std::move(at.error()));
  std::vector<WorkEntry>& work = stacks.work;
  if (*at < steps.size()) {
    work.push_back({entry.slot, Phase::Steps, *at + 1});
    push_children(work, rewrite, [&](auto&& push) { take_step_slots(open, *at, push); });
    return {};
  }
  work.push_back({entry.slot, Phase::Expanded});
  push_children(work, rewrite, [&](auto&& push) { take_step_slots(open, kRemainingChildren, push); });
  --stacks.steps_in_use;
  return {};
}

Result<ast::ExprPtr> run_walk(ast::ExprPtr root, RewriteFn rewrite) {
  WalkStacks& stacks = walk_stacks();
  std::vector<WorkEntry>& work = stacks.work;
  const std::size_t base = work.size();
  // However the walk ends, the entries and open steps above the bases are its own.
  struct Unwind {
    WalkStacks& stacks;
    std::size_t base;
    std::size_t steps_base;
    ~Unwind() {
      stacks.work.resize(base);
      stacks.steps_in_use = steps_base;
    }
  } unwind{stacks, base, stacks.steps_in_use};
  CountedWalk counted;
  work.push_back({&root, Phase::Fresh});
  while (work.size() > base) {
    const WorkEntry entry = work.back();
    work.pop_back();
    ast::ExprPtr& slot = *entry.slot;
    if (entry.phase == Phase::Expanded) {
      if (!rewrite.acts_on(slot->kind())) continue;
      Result<ast::ExprPtr> done = rewrite(std::move(slot));
      if (!done) return std::unexpected(std::move(done.error()));
      slot = std::move(*done);
      continue;
    }
    if (entry.phase != Phase::Fresh) {
      if (auto r = resume_steps(stacks, entry, rewrite); !r) return std::unexpected(std::move(r.error()));
      continue;
    }
    ++counted.reached;
    const std::span<const FieldStep> steps = field_steps(slot->kind());
    // A leaf is finished at once, without a trip through the stack.
    if (steps.empty() && !kind_can_have_children(slot->kind())) {
      if (!rewrite.acts_on(slot->kind())) continue;
      Result<ast::ExprPtr> done = rewrite(std::move(slot));
      if (!done) return std::unexpected(std::move(done.error()));
      slot = std::move(*done);
      continue;
    }
    if (steps.empty() || is_iteratively_transformable(*slot) ||
        (slot->kind() == ast::Kind::Select && select_steps_meet_children_in_order(slot->as<ast::Select>(), rewrite))) {
      expand(work, entry.slot, rewrite, [&](auto&& push) { for_each_child(*slot, push); });
      continue;
    }
    if (slot->kind() == ast::Kind::Select && select_order_by_is_its_one_step(slot->as<ast::Select>())) {
      expand_around_order_by(work, entry.slot, rewrite);
      continue;
    }
    // Kinds with steps of their own: when the steps ask for nothing but the children in
    // meeting order, they are walked here like any other node's; else step by step, the
    // slots of strict steps on this stack, typed and lenient steps by their own walks.
    StepSlots& open = stacks.open_more();
    if (collect_covered_slots(*slot, steps, open.slots)) {
      --stacks.steps_in_use;
      expand(work, entry.slot, rewrite, [&](auto&& push) {
        for (const CoveredSlot& covered : open.slots) push(*covered.slot);
      });
      continue;
    }
    open.start();
    if (auto r = resume_steps(stacks, {entry.slot, Phase::Steps, 0}, rewrite); !r)
      return std::unexpected(std::move(r.error()));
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
