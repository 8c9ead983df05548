// Storage of syntax-tree nodes. Trees are built and dropped in bursts (a parse makes thousands
// of nodes, dropping its tree frees them all), which defeats malloc's small per-size caches; each
// thread therefore keeps the blocks it frees, by size class, for the nodes it builds next.
#pragma once

#include <cstddef>

namespace trelvane::ast::node_memory {

// Blocks are aligned to 8 bytes, which every node and tree record needs at most.
inline constexpr std::size_t kAlignment = 8;

// A block of at least `bytes`, aligned to kAlignment.
void* allocate(std::size_t bytes);
// Gives back a block from `allocate` of the same `bytes`; any thread may give it back.
void release(void* block, std::size_t bytes) noexcept;

}  // namespace trelvane::ast::node_memory
