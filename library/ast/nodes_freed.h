// Nodes freed on this thread so far: a walk that remembers references to the nodes of a
// tree keeps them only while no node is freed (or built) on the thread.
#pragma once

#include <cstdint>

namespace trelvane::ast {

extern constinit thread_local std::uint64_t nodes_freed [[gnu::tls_model("initial-exec")]];

}  // namespace trelvane::ast
