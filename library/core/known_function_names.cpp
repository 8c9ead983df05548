#include "core/known_function_names.h"

#include <algorithm>
#include <array>
#include <span>

#include "core/text_case.h"

namespace trelvane {
namespace {

#define ENGINE_FUNCTIONS(engine, ...) constexpr std::string_view k_##engine[] = {__VA_ARGS__};
#include "core/engine_function_names.inc"
#undef ENGINE_FUNCTIONS

// Each array opens with an empty name so that a dialect whose functions are all its base's (and
// which adds none) still has one; its names are the rest.
#define DIALECT_FUNCTIONS(dialect, base, ...) \
  constexpr std::string_view k_##dialect[] = {"" __VA_OPT__(, ) __VA_ARGS__};
#include "core/dialect_function_names.inc"
#undef DIALECT_FUNCTIONS

constexpr bool name_less(std::string_view a, std::string_view b) noexcept {
  return std::ranges::lexicographical_compare(a, b, {}, ascii_upper, ascii_upper);
}
// The names are in capitals, so their plain order is `name_less`'s (which would take a compiler
// past its limit of constant-evaluation steps over these lengths).
static_assert(std::ranges::is_sorted(k_duckdb) && std::ranges::is_sorted(k_postgres) && std::ranges::is_sorted(k_mysql) &&
              std::ranges::is_sorted(k_sqlite));
#define DIALECT_FUNCTIONS(dialect, base, ...) static_assert(std::ranges::is_sorted(k_##dialect));
#include "core/dialect_function_names.inc"
#undef DIALECT_FUNCTIONS

// A target's names, and the dialect whose names it has besides (Generic for none).
struct TargetFunctions {
  DialectType target;
  std::span<const std::string_view> names;
  DialectType base = DialectType::Generic;
};
constexpr TargetFunctions kTargets[] = {
    {DialectType::DuckDB, k_duckdb},
    {DialectType::PostgreSQL, k_postgres},
    {DialectType::MySQL, k_mysql},
    {DialectType::SQLite, k_sqlite},
#define DIALECT_FUNCTIONS(dialect, base, ...) \
  {DialectType::dialect, std::span(k_##dialect).subspan(1), DialectType::base},
#include "core/dialect_function_names.inc"
#undef DIALECT_FUNCTIONS
};

// Each dialect's row of kTargets, by its number: the generator asks at every call it writes.
constexpr auto kTargetByDialect = [] {
  std::array<const TargetFunctions*, kDialectCount> by_dialect{};
  for (const TargetFunctions& row : kTargets) by_dialect[static_cast<std::size_t>(row.target)] = &row;
  return by_dialect;
}();

const TargetFunctions* listed_functions(DialectType target) noexcept {
  const auto index = static_cast<std::size_t>(target);
  return index < kDialectCount ? kTargetByDialect[index] : nullptr;
}

}  // namespace

std::optional<bool> target_has_function(std::string_view name, DialectType target) noexcept {
  const TargetFunctions* listed = listed_functions(target);
  if (!listed) return std::nullopt;
  const UppercaseName key(name);
  for (; listed; listed = listed->base == DialectType::Generic ? nullptr : listed_functions(listed->base))
    if (key.fits(name) ? std::ranges::binary_search(listed->names, key.view())
                       : std::ranges::binary_search(listed->names, name, name_less))
      return true;
  return false;
}

}  // namespace trelvane
