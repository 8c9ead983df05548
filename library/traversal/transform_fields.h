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

// A node without children, of a kind the rewrite leaves alone: a walk of it hands the rewrite
// nothing.
inline bool is_untouched_leaf(const ast::Expression& node, const RewriteFn& rewrite) {
  return !rewrite.acts_on(node.kind()) && !kind_can_have_children(node.kind()) && field_steps(node.kind()).empty();
}

// A child slot of a node and the step that covers it (`kRemainingChildren` when none does).
struct CoveredSlot {
  ast::ExprPtr* slot;
  std::uint32_t step;
};
inline constexpr std::uint32_t kRemainingChildren = 0xFFFFFFFF;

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
