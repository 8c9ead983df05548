// The recursive path of the rewrite: for the kinds that need it, a fixed list of field steps
// run in a fixed order, then every child no step covered, then the node itself.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "traversal/child_visitor.h"
#include "traversal/transform.h"

namespace trelvane::traversal {

enum class StepPolicy : std::uint8_t { Strict, Lenient };

// Rewrites one field of a payload that needs typed handling (a record with a kind of its
// own, a data type); the payload is the node's, by its kind's payload type.
using TypedStep = Result<void> (*)(void* payload, RewriteFn rewrite);
// Whether the typed step has anything to do on this payload (its field is present).
using StepPresence = bool (*)(const void* payload);

// One step: the children it rewrites, named by a child-path pattern ("where_clause",
// "windows.*.spec.order_by"; "*" matches any index, a pattern matches every path it is a
// prefix of). Without a typed step the matching children are rewritten one by one in their
// meeting order, strictly or leniently. A typed step that rewrites no child (a data type,
// whose expressions are left to the rest) covers the empty pattern.
struct FieldStep {
  std::string_view covers;
  StepPolicy policy = StepPolicy::Strict;
  TypedStep typed = nullptr;
  StepPresence present = nullptr;
};

// The kind's steps in order; empty for a kind without its own list (its children are all
// rewritten generically, so such kinds take the iterative path).
std::span<const FieldStep> field_steps(ast::Kind kind);

// The kinds whose steps `field_steps` lists, for the tests on every child a walk meets.
extern const KindSet kinds_with_own_steps;

// Whether a typed step of the node's kind has work on it (its field is present, or it covers
// no child): only such a step offers a record to the rewrite as a node.
bool typed_steps_have_work(const ast::Expression& node);

// Whether the walk may meet a SELECT's children in meeting order, as any node's: one whose
// one step with work is an ORDER BY that can hand the rewrite nothing (its items are not
// offered, and none holds a node that could be) has nothing to run apart, and without CTEs,
// PREWHERE or query hints its steps meet its children in its fields' order.
bool select_steps_meet_children_in_order(const ast::Select& select, const RewriteFn& rewrite);
// Whether the one step of a SELECT's own with work is its ORDER BY, run where its fields' order
// meets the ORDER BY: no QUALIFY follows it among the steps, and each item is an expression
// without WITH FILL (the item's slot is its expression).
bool select_order_by_is_its_one_step(const ast::Select& select);

// A node without children, of a kind the rewrite leaves alone: a walk of it hands the rewrite
// nothing.
inline bool is_untouched_leaf(const ast::Expression& node, const RewriteFn& rewrite) {
  return !rewrite.acts_on(node.kind()) && !kind_can_have_children(node.kind()) &&
         !kinds_with_own_steps.contains(node.kind());
}

// A child slot of a node and the step that covers it (`kRemainingChildren` when none does).
struct CoveredSlot {
  ast::ExprPtr* slot;
  std::uint32_t step;
};
inline constexpr std::uint32_t kRemainingChildren = 0xFFFFFFFF;
// A slot already rewritten by its step, or handed out to be.
inline constexpr std::uint32_t kDoneSlot = 0xFFFFFFFD;

// The most steps a kind has (each has a bit of `StepSlots::pending`).
inline constexpr std::uint32_t kMostSteps = 64;

// A node's covered slots while its steps run; those before `next` are all done, and `pending`
// holds a bit for each step with slots not yet done, so that a step without any is passed
// over without a look at the slots.
struct StepSlots {
  std::vector<CoveredSlot> slots;
  std::size_t next = 0;
  std::uint64_t pending = 0;

  // After the slots were collected.
  void start() noexcept {
    next = 0;
    pending = 0;
    for (const CoveredSlot& covered : slots)
      if (covered.step < kMostSteps) pending |= std::uint64_t{1} << covered.step;
  }
  bool has_slots(std::uint32_t step) const noexcept { return (pending >> step) & 1; }
};

// Hands `each` every slot of `step` not yet done, in meeting order, and marks them done.
template <class Each>
void take_step_slots(StepSlots& open, std::uint32_t step, Each&& each) {
  std::vector<CoveredSlot>& slots = open.slots;
  if (step < kMostSteps) {
    if (!open.has_slots(step)) return;
    open.pending &= ~(std::uint64_t{1} << step);
  }
  for (std::size_t k = open.next; k < slots.size(); ++k) {
    CoveredSlot& covered = slots[k];
    if (covered.step != step) continue;
    each(*covered.slot);
    covered.step = kDoneSlot;
  }
  while (open.next < slots.size() && slots[open.next].step == kDoneSlot) ++open.next;
}

// Runs the node's steps from `from` on, typed and lenient ones at once, up to the first strict
// step with slots left, whose index it returns for the caller to rewrite them before it goes
// on from the next; the steps' count when all are run (the uncovered children are left to
// the caller). `open` holds what `collect_covered_slots` gave for the node.
Result<std::uint32_t> run_steps_to_strict(ast::Expression& node, std::span<const FieldStep> steps, StepSlots& open,
                                          std::uint32_t from, RewriteFn rewrite);

// The node's child slots in meeting order, each with its step. True when the steps ask for
// nothing but rewriting those children in meeting order, then the node (no lenient or typed
// step has work on this node and the steps meet its children in their own order): the
// caller may then walk them as it walks any other node's children.
bool collect_covered_slots(ast::Expression& node, std::span<const FieldStep> steps, std::vector<CoveredSlot>& out);

// Whether the kind's steps are marked to mirror its payload's fields (see transform_fields.cpp);
// and, to check that mark, whether every child slot of the node is covered by a strict step,
// the steps met in their own order.
bool kind_steps_mirror_fields(ast::Kind kind);
bool slots_follow_steps(ast::Expression& node);

// Rewrites the node's children by its kind's steps, then every child the steps did not
// cover, in meeting order, then hands the node to the rewrite. Its result is final.
// `slots` is what `collect_covered_slots` gave for the node (it is used up).
Result<ast::ExprPtr> transform_node_children(ast::ExprPtr node, RewriteFn rewrite);
Result<ast::ExprPtr> transform_collected_children(ast::ExprPtr node, std::span<const FieldStep> steps,
                                                  std::vector<CoveredSlot>& slots, RewriteFn rewrite);

}  // namespace trelvane::traversal
