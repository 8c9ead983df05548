// Where each dialect reads the bitwise operators and || among the arithmetic ones.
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

inline constexpr DialectSet kBitwiseBelowSumsDialects{DialectType::PostgreSQL, DialectType::SQLite, DialectType::DuckDB};
inline constexpr DialectSet kBitwiseWithSumsDialects{DialectType::TSQL, DialectType::Fabric};

// PostgreSQL's and DuckDB's prefix ~ (and PostgreSQL's |/ and ||/) is an operator of that shared
// level too: its operand runs through + and -, so ~1 + 2 is ~3. Elsewhere ~ binds tightest.
inline constexpr DialectSet kLooseTildeDialects{DialectType::PostgreSQL, DialectType::DuckDB};

inline BitwiseLevels bitwise_levels(std::optional<DialectType> d) noexcept {
  if (!d) return BitwiseLevels::Stepped;
  if (kBitwiseBelowSumsDialects.contains(*d)) return BitwiseLevels::OneBelowSums;
  if (kBitwiseWithSumsDialects.contains(*d)) return BitwiseLevels::WithSums;
  return BitwiseLevels::Stepped;
}

// Where || binds: with + and - in most dialects; on PostgreSQL's and DuckDB's shared level below
// them, where 'a' || 1 + 2 is 'a3'; in SQLite tighter than *, where 2 * 3 || 4 is 68.
enum class ConcatLevel : std::uint8_t { WithSums, BelowSums, AboveProducts };

inline constexpr DialectSet kConcatBelowSumsDialects{DialectType::PostgreSQL, DialectType::DuckDB};
inline constexpr DialectSet kConcatAboveProductsDialects{DialectType::SQLite};

inline ConcatLevel concat_level(std::optional<DialectType> d) noexcept {
  if (d && kConcatBelowSumsDialects.contains(*d)) return ConcatLevel::BelowSums;
  if (d && kConcatAboveProductsDialects.contains(*d)) return ConcatLevel::AboveProducts;
  return ConcatLevel::WithSums;
}

}  // namespace trelvane
