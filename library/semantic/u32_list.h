// A text of separated unsigned 32-bit decimal numbers ("2024-01-15" with "-", "12:30:00" with
// ":"), as the date and time literal checks read them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace trelvane::semantic {

// An optional "+" and one or more decimal digits, the value fitting 64 bits; otherwise nothing.
std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text);

// Every piece between separators must be an optional "+" and one or more digits, at most
// 4294967295; otherwise nothing.
std::optional<std::vector<std::uint32_t>> parse_u32_list(std::string_view text, char separator);

}  // namespace trelvane::semantic
