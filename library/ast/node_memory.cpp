#include "ast/node_memory.h"

#include <new>
#include <utility>

namespace trelvane::ast::node_memory {
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClassCount = 256;                    // blocks up to 4 KiB (a Select) are kept
constexpr std::size_t kMaxKeptBytes = std::size_t{4} << 20;  // per thread; the rest goes back to malloc

struct FreeBlock {
  FreeBlock* next;
};

struct BlockCache {
  FreeBlock* heads[kClassCount] = {};
  std::size_t kept_bytes = 0;

  ~BlockCache() {
    for (FreeBlock* head : heads)
      while (FreeBlock* block = head) {
        head = block->next;
        ::operator delete(block);
      }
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

constexpr std::size_t size_class(std::size_t bytes) noexcept { return (bytes + kGranule - 1) / kGranule - 1; }

}  // namespace

void* allocate(std::size_t bytes) {
  const std::size_t c = size_class(bytes);
  if (c >= kClassCount) return ::operator new(bytes);
  const std::size_t rounded = (c + 1) * kGranule;
  BlockCache* here = thread_cache;
  if (FreeBlock* block = here ? here->heads[c] : nullptr) {
    here->heads[c] = block->next;
    here->kept_bytes -= rounded;
    return block;
  }
  return ::operator new(rounded);
}

void release(void* block, std::size_t bytes) noexcept {
  const std::size_t c = size_class(bytes);
  const std::size_t rounded = (c + 1) * kGranule;
  BlockCache* here = c >= kClassCount ? nullptr : thread_cache ? thread_cache : make_thread_cache();
  if (!here || here->kept_bytes + rounded > kMaxKeptBytes) {
    ::operator delete(block);
    return;
  }
  here->heads[c] = ::new (block) FreeBlock{here->heads[c]};
  here->kept_bytes += rounded;
}

}  // namespace trelvane::ast::node_memory
