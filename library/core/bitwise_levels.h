// Where each dialect reads the bitwise operators among the arithmetic ones.
#pragma once

#include <cstdint>
#include <optional>

#include "core/dialect_families.h"

namespace trelvane {

enum class BitwiseLevels : std::uint8_t {
  // Shifts, &, the exclusive or and | each bind on a level of their own, in that order, below
  // + and -.
  Stepped,
  // Shifts, &, | and # share one level below + and -, read left to right: 8 | 1 & 2 is 0.
  OneBelowSums,
  // &, ^ and | share the level of + and -, read left to right: 1 + 2 & 1 is 1.
  WithSums,
};

inline constexpr DialectSet kBitwiseBelowSumsDialects{DialectType::PostgreSQL, DialectType::SQLite};
inline constexpr DialectSet kBitwiseWithSumsDialects{DialectType::TSQL, DialectType::Fabric};

// PostgreSQL's prefix ~ (and its |/ and ||/) is an operator of that shared level too: its operand
// runs through + and -, so ~1 + 2 is ~3. Elsewhere ~ binds tightest.
inline constexpr DialectSet kLooseTildeDialects{DialectType::PostgreSQL};

inline BitwiseLevels bitwise_levels(std::optional<DialectType> d) noexcept {
  if (!d) return BitwiseLevels::Stepped;
  if (kBitwiseBelowSumsDialects.contains(*d)) return BitwiseLevels::OneBelowSums;
  if (kBitwiseWithSumsDialects.contains(*d)) return BitwiseLevels::WithSums;
  return BitwiseLevels::Stepped;
}

}  // namespace trelvane
