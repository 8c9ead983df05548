// Nodes a walk builds for a moment and frees without their entering any tree (a copy kept
// against a failed rewrite, a record offered to a rewrite as a node of its own) change no
// tree, so they need not make the thread's census of a tree be taken again.
#pragma once

#include <cstdint>

#include "ast/expression.h"
#include "ast/nodes_freed.h"

namespace trelvane::traversal {

// The census remembered on the thread, when it was taken before `built_before` nodes had been
// built on the thread, is told that `built` nodes built since and `freed` nodes freed since
// are none of its tree's.
void census_skips_transient_nodes(std::uint64_t built_before, std::uint64_t built, std::uint64_t freed);

// A rewrite that built one node in the place of one it freed, the freed node's children
// moved across in their order, tells the census remembered on the thread, which then stays
// current: the new node is listed where the old one was. `built_before` and `freed_before`
// are the thread's counts before the rewrite; a rewrite that built or freed more leaves the
// census to be taken again.
void census_replaces_node(const ast::Expression* freed, const ast::Expression& built, std::uint64_t built_before,
                          std::uint64_t freed_before);

// Frees `node`, which entered no tree, and tells the census so; `built_before` is the count
// of nodes built on the thread before it was made and `built` the nodes it was made of.
inline void free_transient(ast::ExprPtr& node, std::uint64_t built_before, std::uint64_t built) {
  const std::uint64_t freed_before = ast::nodes_freed;
  node = ast::ExprPtr();
  census_skips_transient_nodes(built_before, built, ast::nodes_freed - freed_before);
}

}  // namespace trelvane::traversal
