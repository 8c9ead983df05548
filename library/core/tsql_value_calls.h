// T-SQL's calls of a date part, which give a value and never rows: its reader takes none of
// them as a table source, and its writer notes one standing there.
#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>

#include "core/text_case.h"

namespace trelvane {

inline constexpr std::string_view kTsqlDatePartCalls[] = {"DATEADD",  "DATEDIFF",  "DATEDIFF_BIG", "DATENAME",
                                                          "DATEPART", "DATETRUNC", "DATE_BUCKET"};

// `name` in any case.
inline bool is_tsql_date_part_call(std::string_view name) noexcept {
  return std::ranges::any_of(kTsqlDatePartCalls, [&](std::string_view call) { return ascii_iequals(call, name); });
}

}  // namespace trelvane
