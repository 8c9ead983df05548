// Storage of syntax-tree nodes. Trees are built and dropped in bursts (a parse makes thousands
// of nodes, dropping its tree frees them all), which defeats malloc's small per-size caches; each
// thread therefore keeps the blocks it frees, by size class, for the nodes it builds next.
#pragma once

#include <cstddef>
#include <new>

namespace trelvane::ast::node_memory {

// Blocks are aligned to 8 bytes, which every node and tree record needs at most.
inline constexpr std::size_t kAlignment = 8;

namespace detail {

inline constexpr std::size_t kClassCount = 512;                    // blocks up to 4 KiB (a Select) are kept
inline constexpr std::size_t kMaxKeptBytes = std::size_t{4} << 20;  // per thread; the rest goes back to its slab

struct FreeBlock {
  FreeBlock* next;
};

// The blocks a thread keeps, one list per size class.
struct FreeLists {
  FreeBlock* heads[kClassCount] = {};
  std::size_t kept_bytes = 0;
};

// This thread's lists; none until its first block.
extern constinit thread_local FreeLists* thread_lists [[gnu::tls_model("initial-exec")]];

constexpr std::size_t size_class(std::size_t bytes) noexcept { return (bytes + kAlignment - 1) / kAlignment - 1; }

// allocate when no kept block of the size is at hand.
void* allocate_new(std::size_t bytes);
// release when the block is not kept in this thread's lists.
void release_elsewhere(void* block, std::size_t bytes) noexcept;

}  // namespace detail

// A block of at least `bytes`, aligned to kAlignment. A kept block is taken inline: nodes are
// made by the thousand, and the size class of a node type is known where it is made.
inline void* allocate(std::size_t bytes) {
  const std::size_t c = detail::size_class(bytes);
  if (c < detail::kClassCount)
    if (detail::FreeLists* lists = detail::thread_lists)
      if (detail::FreeBlock* block = lists->heads[c]) {
        lists->heads[c] = block->next;
        lists->kept_bytes -= (c + 1) * kAlignment;
        return block;
      }
  return detail::allocate_new(bytes);
}

// Gives back a block from `allocate` of the same `bytes`; any thread may give it back. Kept
// inline while the thread's lists have room.
inline void release(void* block, std::size_t bytes) noexcept {
  const std::size_t c = detail::size_class(bytes);
  const std::size_t rounded = (c + 1) * kAlignment;
  if (c < detail::kClassCount)
    if (detail::FreeLists* lists = detail::thread_lists; lists && lists->kept_bytes + rounded <= detail::kMaxKeptBytes) {
      lists->heads[c] = ::new (block) detail::FreeBlock{lists->heads[c]};
      lists->kept_bytes += rounded;
      return;
    }
  detail::release_elsewhere(block, bytes);
}

}  // namespace trelvane::ast::node_memory
