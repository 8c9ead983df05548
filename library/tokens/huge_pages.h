// Large token buffers are written once, front to back, right after allocation; asking for huge
// pages there turns thousands of page faults into a few.
#pragma once

#include <cstddef>

namespace trelvane::tokens {

// Advises the kernel to back the 2 MiB-aligned interior of [data, data + bytes) with huge
// pages. A hint only: it does nothing where unsupported or for small buffers.
void advise_huge_pages(void* data, std::size_t bytes) noexcept;

}  // namespace trelvane::tokens
