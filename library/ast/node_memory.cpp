#include "ast/node_memory.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace trelvane::ast::node_memory {

namespace detail {
constinit thread_local FreeLists* thread_lists [[gnu::tls_model("initial-exec")]] = nullptr;
}  // namespace detail

namespace {

using detail::FreeBlock;
using detail::kClassCount;
using detail::kMaxKeptBytes;
using detail::size_class;

constexpr std::size_t kGranule = kAlignment;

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

// Slabs whose blocks have all come back, kept for the next slab any thread cuts: a tree larger
// than a thread keeps, or blocks that another thread frees than made them, would otherwise
// unmap slabs and map new ones on every parse. Up to 16 MiB; taken and given under a spin
// lock, once per 64 KiB of nodes.
constexpr std::size_t kSpareSlabsMost = 256;
constinit std::atomic_flag spares_locked = ATOMIC_FLAG_INIT;
constinit void* spare_slabs[kSpareSlabsMost] = {};
constinit std::size_t spare_count = 0;

class SparesLock {
 public:
  SparesLock() noexcept {
    while (spares_locked.test_and_set(std::memory_order_acquire))
      while (spares_locked.test(std::memory_order_relaxed)) {
      }
  }
  ~SparesLock() { spares_locked.clear(std::memory_order_release); }
  SparesLock(const SparesLock&) = delete;
  SparesLock& operator=(const SparesLock&) = delete;
};

bool kept_spare(void* slab) noexcept {
  SparesLock locked;
  if (spare_count == kSpareSlabsMost) return false;
  spare_slabs[spare_count++] = slab;
  return true;
}

void* taken_spare() noexcept {
  SparesLock locked;
  return spare_count ? spare_slabs[--spare_count] : nullptr;
}

void drop(Slab* slab, std::uint32_t count) noexcept {
  if (slab->live.fetch_sub(count, std::memory_order_acq_rel) == count) {
    slab->~Slab();
    if (!kept_spare(slab)) munmap(slab, kSlabBytes);
  }
}

// Slabs are mapped whole rather than taken from malloc, whose aligned blocks leave a stretch
// before each that little else can use.
Slab* new_slab() {
  if (void* spare = taken_spare()) return ::new (spare) Slab;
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

struct BlockCache : detail::FreeLists {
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
// pointer (detail::thread_lists) is a plain thread-local read on every node; the owner that
// frees the cache when the thread ends is only touched when the cache is made.
BlockCache* thread_cache() noexcept { return static_cast<BlockCache*>(detail::thread_lists); }
constinit thread_local bool thread_closed [[gnu::tls_model("initial-exec")]] = false;

struct CacheOwner {
  ~CacheOwner() {
    thread_closed = true;  // blocks freed from now on go straight back
    delete static_cast<BlockCache*>(std::exchange(detail::thread_lists, nullptr));
  }
};
thread_local CacheOwner cache_owner;

[[gnu::noinline]] BlockCache* make_thread_cache() noexcept {
  if (thread_closed) return nullptr;
  BlockCache* made = new (std::nothrow) BlockCache;  // none: blocks go straight back
  detail::thread_lists = made;
  if (made) static_cast<void>(&cache_owner);  // registers the owner's destructor
  return made;
}

// A block for a thread without a cache (one that is ending): a slab of its own, which goes
// back as soon as the block does.
[[gnu::noinline]] void* lone_block() {
  Slab* slab = new_slab();
  slab->live.store(1, std::memory_order_relaxed);
  return slab + 1;
}

}  // namespace

void* detail::allocate_new(std::size_t bytes) {
  const std::size_t c = size_class(bytes);
  if (c >= kClassCount) return ::operator new(bytes);
  const std::size_t rounded = (c + 1) * kGranule;
  // The inline path found no kept block of the class, or no cache yet (then it is made empty).
  BlockCache* here = thread_cache() ? thread_cache() : make_thread_cache();
  if (!here) return lone_block();
  return here->cutter.cut_block(rounded);
}

void detail::release_elsewhere(void* block, std::size_t bytes) noexcept {
  const std::size_t c = size_class(bytes);
  if (c >= kClassCount) {
    ::operator delete(block);
    return;
  }
  const std::size_t rounded = (c + 1) * kGranule;
  BlockCache* here = thread_cache() ? thread_cache() : make_thread_cache();
  if (!here || here->kept_bytes + rounded > kMaxKeptBytes) {
    drop(slab_of(block), 1);
    return;
  }
  here->heads[c] = ::new (block) FreeBlock{here->heads[c]};
  here->kept_bytes += rounded;
}

}  // namespace trelvane::ast::node_memory
