// Freeing parsed trees without the interpreter lock. The last node object of a tree dies in a
// deallocation, with the lock held; freeing a large tree there would keep every other thread
// waiting, and giving the lock up there would cost a hand-over of it. A small tree is set aside
// instead and freed the next time this thread works without the lock, so its blocks come back
// to this thread for the trees it builds next. A large tree, or a pile of set-aside trees, goes
// to a freeing thread of the module's own, which touches no Python object.
#pragma once

#include <cstdint>

#include "ast/expression.h"

namespace trelvane::py {

// Frees `tree` (the root of a tree of about `nodes` nodes) now or later; never with the lock
// held for more than a small tree's worth of work, unless the freeing thread falls behind.
void release_tree(const ast::Expression* tree, std::uint64_t nodes) noexcept;

// Frees the trees this thread set aside. Called without the interpreter lock.
void free_released_trees() noexcept;

}  // namespace trelvane::py
