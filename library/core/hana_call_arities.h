// How many arguments HANA's reader takes in a call of its built-ins: a call of another count
// is refused there, and the writer notes one a rewrite would write so.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace trelvane {

// Accepted argument counts of HANA built-ins, [min, max].
struct HanaArity {
  std::string_view name;
  std::uint8_t min, max;
};

inline constexpr HanaArity kHanaArities[] = {
    {"BITNOT", 1, 1},           {"BITOR", 2, 2},         {"BITAND", 2, 2},          {"BITXOR", 2, 2},
    {"IFNULL", 2, 2},           {"ADD_DAYS", 2, 2},      {"ADD_YEARS", 2, 2},       {"ADD_MONTHS", 2, 2},
    {"ADD_SECONDS", 2, 2},      {"ADD_MONTHS_LAST", 2, 2}, {"DAYS_BETWEEN", 2, 2},  {"MONTHS_BETWEEN", 2, 2},
    {"SECONDS_BETWEEN", 2, 2},  {"TO_DATE", 1, 2},       {"TO_VARCHAR", 1, 2},      {"TO_NVARCHAR", 1, 2},
    {"TO_TIMESTAMP", 1, 2},     {"SUBSTR", 2, 3},        {"SUBSTRING", 2, 3},       {"TO_DECIMAL", 1, 3},
    {"LOCATE", 2, 4},           {"CURRENT_UTCDATE", 1, 0}, {"CURRENT_UTCTIME", 1, 0},  // never with parentheses
    // Reserved expressions, read bare only: a call of none is written so, one of any is refused.
    {"SYSUUID", 0, 0},          {"CURRENT_USER", 0, 0},  {"SESSION_USER", 0, 0},    {"CURRENT_SCHEMA", 0, 0},
    {"CURRENT_CONNECTION", 0, 0}, {"CURRENT_TRANSACTION_ISOLATION_LEVEL", 0, 0},
};

// Whether HANA reads a call of `upper` with `count` arguments: any count for a name it has no rule for.
inline bool hana_takes_argument_count(std::string_view upper, std::size_t count) noexcept {
  const auto* rule = std::ranges::find(kHanaArities, upper, &HanaArity::name);
  return rule == std::end(kHanaArities) || (count >= rule->min && count <= rule->max);
}

}  // namespace trelvane
