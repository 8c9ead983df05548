// Freeing parsed trees without the interpreter lock. The last node object of a tree dies in a
// deallocation, with the lock held; freeing a large tree there would keep every other thread
// waiting. Such a tree is set aside instead and freed the next time this thread works without
// the lock, so no extra hand-over of the lock is needed.
#pragma once

#include <cstdint>

#include "ast/expression.h"

namespace trelvane::py {

// Frees `tree` (the root of a tree of about `nodes` nodes) now or later on this thread; never
// with the lock held for more than a small tree's worth of work.
void release_tree(const ast::Expression* tree, std::uint64_t nodes) noexcept;

// Frees the trees this thread set aside. Called without the interpreter lock.
void free_released_trees() noexcept;

}  // namespace trelvane::py
