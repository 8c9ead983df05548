#include "ast/node_memory.h"

#include "ast/expression.h"
#include "ast/nodes_freed.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace trelvane::ast::node_memory {
namespace {

constexpr std::size_t kGranule = kAlignment;
constexpr std::size_t kClassCount = 512;                    // blocks up to 4 KiB (a Select) are kept
constexpr std::size_t kMaxKeptBytes = std::size_t{4} << 20;  // per thread; the rest goes back to its slab

// Blocks of the kept sizes are cut one after the other from 64 KiB slabs, so a node costs its
// rounded size and no allocator header. A slab goes back to malloc when every block cut from
// it has come back to it.
constexpr std::size_t kSlabBytes = std::size_t{64} << 10;
constexpr std::uint32_t kCutting = std::uint32_t{1} << 31;  // held while a thread still cuts from the slab

struct alignas(16) Slab {
  // Blocks cut from the slab and not come back to it, plus kCutting while it is being cut from.
  std::atomic<std::uint32_t> live{kCutting};
};
static_assert(sizeof(Slab) == 16);

Slab* slab_of(void* block) noexcept {
  return reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabBytes - 1));
}

void drop(Slab* slab, std::uint32_t count) noexcept {
  if (slab->live.fetch_sub(count, std::memory_order_acq_rel) == count) {
    slab->~Slab();
    munmap(slab, kSlabBytes);
  }
}

// Slabs are mapped whole rather than taken from malloc, whose aligned blocks leave a stretch
// before each that little else can use.
Slab* new_slab() {
  void* mapped = mmap(nullptr, 2 * kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t start = (at + kSlabBytes - 1) & ~(kSlabBytes - 1);
  if (start > at) munmap(mapped, start - at);
  if (start + kSlabBytes < at + 2 * kSlabBytes)
    munmap(reinterpret_cast<void*>(start + kSlabBytes), at + kSlabBytes - start);
  return ::new (reinterpret_cast<void*>(start)) Slab;
}

// The slab being cut from: blocks are handed out from `next` to `end`; `cut` counts them, and is
// added to the slab's count when the thread stops cutting from it (no atomic per block).
struct Cutter {
  Slab* slab = nullptr;
  char* next = nullptr;
  char* end = nullptr;
  std::uint32_t cut = 0;

  void* cut_block(std::size_t rounded) {
    if (static_cast<std::size_t>(end - next) < rounded) start(new_slab());
    ++cut;
    return std::exchange(next, next + rounded);
  }
  void start(Slab* fresh) noexcept {
    stop();
    slab = fresh;
    next = reinterpret_cast<char*>(fresh + 1);
    end = reinterpret_cast<char*>(fresh) + kSlabBytes;
    cut = 0;
  }
  void stop() noexcept {
    if (Slab* old = std::exchange(slab, nullptr)) drop(old, kCutting - cut);
  }
};

struct FreeBlock {
  FreeBlock* next;
};

struct BlockCache {
  FreeBlock* heads[kClassCount] = {};
  std::size_t kept_bytes = 0;
  Cutter cutter;

  ~BlockCache() {
    for (FreeBlock* head : heads)
      while (FreeBlock* block = head) {
        head = block->next;
        drop(slab_of(block), 1);
      }
    cutter.stop();
  }
};

// The cache itself lives on the heap: the module's thread-local block must stay small. The
// pointer is a plain thread-local read on every node; the owner that frees the cache when the
// thread ends is only touched when the cache is made.
constinit thread_local BlockCache* thread_cache [[gnu::tls_model("initial-exec")]] = nullptr;
constinit thread_local bool thread_closed [[gnu::tls_model("initial-exec")]] = false;

struct CacheOwner {
  ~CacheOwner() {
    thread_closed = true;  // blocks freed from now on go straight back
    delete std::exchange(thread_cache, nullptr);
  }
};
thread_local CacheOwner cache_owner;

[[gnu::noinline]] BlockCache* make_thread_cache() noexcept {
  if (thread_closed) return nullptr;
  thread_cache = new (std::nothrow) BlockCache;  // none: blocks go straight back
  if (thread_cache) static_cast<void>(&cache_owner);  // registers the owner's destructor
  return thread_cache;
}

// A block for a thread without a cache (one that is ending): a slab of its own, which goes
// back as soon as the block does.
[[gnu::noinline]] void* lone_block() {
  Slab* slab = new_slab();
  slab->live.store(1, std::memory_order_relaxed);
  return slab + 1;
}

constexpr std::size_t size_class(std::size_t bytes) noexcept { return (bytes + kGranule - 1) / kGranule - 1; }

}  // namespace

void* allocate(std::size_t bytes) {
  const std::size_t c = size_class(bytes);
  if (c >= kClassCount) return ::operator new(bytes);
  const std::size_t rounded = (c + 1) * kGranule;
  BlockCache* here = thread_cache ? thread_cache : make_thread_cache();
  if (!here) return lone_block();
  if (FreeBlock* block = here->heads[c]) {
    here->heads[c] = block->next;
    here->kept_bytes -= rounded;
    return block;
  }
  return here->cutter.cut_block(rounded);
}

namespace {

// release's body, inlined into the tree's free of each node below.
[[gnu::always_inline]] inline void give_back(void* block, std::size_t bytes) noexcept {
  const std::size_t c = size_class(bytes);
  if (c >= kClassCount) {
    ::operator delete(block);
    return;
  }
  const std::size_t rounded = (c + 1) * kGranule;
  BlockCache* here = thread_cache ? thread_cache : make_thread_cache();
  if (!here || here->kept_bytes + rounded > kMaxKeptBytes) {
    drop(slab_of(block), 1);
    return;
  }
  here->heads[c] = ::new (block) FreeBlock{here->heads[c]};
  here->kept_bytes += rounded;
}

}  // namespace

void release(void* block, std::size_t bytes) noexcept { give_back(block, bytes); }

}  // namespace trelvane::ast::node_memory

namespace trelvane::ast {

// Defined beside the cache rather than with the rest of ExprPtr: freeing a tree gives a block
// back per node, which is then no call.
void ExprPtr::free_node(Expression* node) noexcept {
  const std::size_t bytes = Expression::kPayloadOffset + node->ops().size;
  node->~Expression();
  node_memory::give_back(node, bytes);
  ++nodes_freed;
}

}  // namespace trelvane::ast
