// The names of the kinds written through the shared call shapes (NAME(x), NAME(x, y),
// NAME(a, b, ...)) and of the shared aggregates: one row per kind and target group, the row
// without targets standing for all others. Finding a name is one indexed load and a short scan.
#pragma once

#include <string_view>

#include "generator/core/generator.h"

namespace trelvane::gen {

// The kind's call name for the target; empty for a kind with no row.
std::string_view call_name(const Generator& g, Kind kind) noexcept;

}  // namespace trelvane::gen
