// Storage for the parser's token lists. A list is made and dropped once per parse, and its
// storage (one token per byte of text) is usually too large for malloc's per-thread caches, so
// each thread keeps the last dropped list's storage for its next parse.
#pragma once

#include <cstddef>
#include <vector>

#include "tokens/token.h"

namespace trelvane::tokens {

// An empty list with room for at least `capacity` tokens; the thread's kept storage when it
// is large enough.
std::vector<SourceToken> token_storage(std::size_t capacity);

// Empties `tokens` and keeps its storage for this thread's next list, unless it is large.
void recycle_token_storage(std::vector<SourceToken>&& tokens) noexcept;

}  // namespace trelvane::tokens
