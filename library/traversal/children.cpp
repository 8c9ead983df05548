/*
 * Lists, takes out and puts back the children of a node, and matches the paths that lead to them.
 * Nearly all of it rests on visit_child_slots, which looks up the body for the node's kind and
 * lets a small visitor act on each slot. Because those bodies meet the slots in one fixed order,
 * children taken by take_children_for_transform can be put back by a restore function purely by
 * position.
 */
#include "traversal/children.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "ast/ast_records.h"
#include "traversal/child_refs.h"
#include "traversal/child_dispatch.h"

namespace trelvane::traversal {

// A kind whose payload can hold no child has a null entry, so the visitor is simply not called.
void visit_child_slots(ast::Expression& node, ChildVisitor& visitor) {
  ChildFieldsFn body = kind_child_fields[node.index()];
  if (body) body(const_cast<void*>(node.payload()), visitor);
}

// A null `field` means that `size` is a list index, not a length.
[[gnu::flatten]] void ChildVisitor::enter_tracked(const char* field, std::size_t size) {
  append_in_line(*static_cast<ChildPath*>(track_),
                 field ? ChildPathSegment(std::string_view(field, size)) : ChildPathSegment(size));
}

void ChildVisitor::leave_tracked() { static_cast<ChildPath*>(track_)->pop_back(); }

// True when the pattern names the path or a leading part of it, with `*` for an index. For the
// path joins, 0, on the pattern `joins.*` matches: `joins` and the dot are consumed, then the
// index takes `*`.
bool path_matches(const ChildPath& path, std::string_view pattern) {
  if (pattern.empty()) return false;
  // Consumes the pattern segment by segment without splitting it first: this runs for every
  // child of every node a walk meets.
  for (const ChildPathSegment& segment : path) {
    const std::string_view part = segment.is_field() ? segment.field() : std::string_view("*");
    if (!pattern.starts_with(part)) return false;
    pattern.remove_prefix(part.size());
    if (pattern.empty()) return true;
    // Keeps a field from matching a longer name that starts with it: `from` against `from_x`
    // leaves `_x`, not a dot.
    if (pattern.front() != '.') return false;
    pattern.remove_prefix(1);
  }
  // The path ended before the pattern did.
  return false;
}

bool segment_matches(const ShallowPath::Segment& segment, std::string_view part) {
  if (!segment.field) return part == "*";
  return part == std::string_view(segment.field, segment.size);
}

// Gives the same kind of prefix match as path_matches, but sees just the first four segments, so a
// pattern of five or more does not match.
bool shallow_path_matches(const ShallowPath& path, std::string_view pattern) {
  if (pattern.empty()) return false;
  const std::uint32_t kept = std::min(path.depth(), ShallowPath::kKept);
  for (std::uint32_t i = 0; i < kept; ++i) {
    const std::size_t dot = pattern.find('.');
    if (!segment_matches(path.segment(i), pattern.substr(0, dot))) return false;
    // No dot left means the part just matched was the pattern's last.
    if (dot == std::string_view::npos) return true;
    pattern.remove_prefix(dot + 1);
  }
  return false;
}


namespace {

struct DepthStep final : ChildVisitor {
  DepthStep(std::vector<DepthEntry>& s, std::uint64_t d) : stack(s), depth(d) {}
  // Appends the child one level below the node being visited, so a node at depth 3 yields entries
  // of depth 4.
  [[gnu::flatten]] void child(ast::ExprPtr& slot) override { append_in_line(stack, {slot.get(), depth + 1}); }
  std::vector<DepthEntry>& stack;
  std::uint64_t depth;
};

void push_depth_walk_children(const ast::Expression& node, std::uint64_t depth, std::vector<DepthEntry>& stack) {
  DepthStep step(stack, depth);
  visit_child_slots(const_cast<ast::Expression&>(node), step);
}

struct Taker final : ChildVisitor {
  explicit Taker(std::vector<ast::ExprPtr>& t) : taken(t) {}
  void child(ast::ExprPtr& slot) override {
    taken.push_back(std::move(slot));
    // The placeholder keeps the slot present. Bodies skip empty slots, so without it a later
    // restore would meet fewer slots than were taken.
    slot = ast::make_node(ast::Kind::Null, ast::Null{});
  }
  std::vector<ast::ExprPtr>& taken;
};

struct Restorer final : ChildVisitor {
  Restorer(ChildSource& s, std::string_view m) : source(s), dry_message(m) {}
  void child(ast::ExprPtr& slot) override {
    ast::ExprPtr* next = source.next();
    // The source ran out before the slots did. Slots already passed hold their new children and
    // the rest keep what they had; the message tells which restore was running.
    if (!next) throw std::logic_error(std::string(dry_message));
    slot = std::move(*next);
  }
  ChildSource& source;
  std::string_view dry_message;
};

void restore_children(ast::Expression& node, ChildSource& source, std::string_view dry_message) {
  Restorer restorer(source, dry_message);
  visit_child_slots(node, restorer);
}

}  // namespace

void visit_children_with_path_for_guard(const ast::Expression& node, std::uint64_t depth,
                                        std::vector<DepthEntry>& stack) {
  push_depth_walk_children(node, depth, stack);
}

void visit_children_with_path_for_depth(const ast::Expression& node, std::uint64_t depth,
                                        std::vector<DepthEntry>& stack) {
  push_depth_walk_children(node, depth, stack);
}

// Appends one flag per child, in child order: true when a field named `ctes` lies on the way to
// it. Index segments give an empty field name and so do not count.
void visit_children_with_path_for_binding(const ast::Expression& node, std::vector<bool>& flags) {
  ChildPath path;
  visit_children_with_path(node, path, [&](const ChildPath& p, const ast::Expression&) {
    bool under_ctes = false;
    for (const ChildPathSegment& segment : p) under_ctes = under_ctes || segment.field() == "ctes";
    flags.push_back(under_ctes);
  });
}

// Appends to what `out` already holds, without clearing it.
void collect_child_refs_with_path(const ast::Expression& node, std::vector<const ast::Expression*>& out) {
  ChildRefAppender appender(out);
  append_child_refs(node, appender);
}

void take_children_for_transform(ast::Expression& node, std::vector<ast::ExprPtr>& taken) {
  Taker taker(taken);
  visit_child_slots(node, taker);
}

// The source must give the children in the order they were taken, since nothing but position ties
// a child to its slot.
void restore_transformed_children(ast::Expression& node, ChildSource& source) {
  restore_children(node, source, "validated transform child count");
}

void restore_scope_transformed_children(ast::Expression& node, ChildSource& source) {
  restore_children(node, source, "scope transform child");
}

void restore_alias_bound_children(ast::Expression& node, ChildSource& source) {
  restore_children(node, source, "alias binding child");
}

void restore_lambda_bound_children(ast::Expression& node, ChildSource& source) {
  restore_children(node, source, "lambda binding child");
}

// The children go on in order, so a caller that pops from the back meets the last child first.
void push_child_refs(const ast::Expression& node, std::vector<const ast::Expression*>& stack) {
  ChildRefAppender appender(stack);
  append_child_refs(node, appender);
}

// The cast is only to fit the slot interface; the slots are read and not changed.
void queue_child_refs(const ast::Expression& node, std::deque<const ast::Expression*>& queue) {
  for_each_child(const_cast<ast::Expression&>(node), [&](ast::ExprPtr& slot) { queue.push_back(slot.get()); });
}

}  // namespace trelvane::traversal
