#include "tokens/token_storage.h"

#include <utility>

namespace trelvane::tokens {
namespace {

// Above this the allocation is mapped on its own and gains nothing from being kept.
constexpr std::size_t kMaxKeptBytes = std::size_t{1} << 20;

thread_local std::vector<SourceToken> kept;

}  // namespace

std::vector<SourceToken> token_storage(std::size_t capacity) {
  std::vector<SourceToken> out;
  if (kept.capacity() >= capacity) {
    out = std::move(kept);  // a nested parse on this thread finds nothing kept and allocates
  } else {
    out.reserve(capacity);
  }
  return out;
}

void recycle_token_storage(std::vector<SourceToken>&& tokens) noexcept {
  if (tokens.capacity() * sizeof(SourceToken) > kMaxKeptBytes || tokens.capacity() <= kept.capacity()) return;
  tokens.clear();
  kept = std::move(tokens);
}

}  // namespace trelvane::tokens
