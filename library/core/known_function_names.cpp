#include "core/known_function_names.h"

#include <algorithm>
#include <span>

#include "core/text_case.h"

namespace trelvane {
namespace {

#define ENGINE_FUNCTIONS(engine, ...) constexpr std::string_view k_##engine[] = {__VA_ARGS__};
#include "core/engine_function_names.inc"
#undef ENGINE_FUNCTIONS

constexpr bool name_less(std::string_view a, std::string_view b) noexcept {
  return std::ranges::lexicographical_compare(a, b, {}, ascii_upper, ascii_upper);
}
// The names are in capitals, so their plain order is `name_less`'s (which would take a compiler
// past its limit of constant-evaluation steps over these lengths).
static_assert(std::ranges::is_sorted(k_duckdb) && std::ranges::is_sorted(k_postgres) && std::ranges::is_sorted(k_mysql) &&
              std::ranges::is_sorted(k_sqlite));

struct TargetFunctions {
  DialectType target;
  std::span<const std::string_view> names;
};
constexpr TargetFunctions kTargets[] = {
    {DialectType::DuckDB, k_duckdb},
    {DialectType::PostgreSQL, k_postgres},
    {DialectType::MySQL, k_mysql},
    {DialectType::SQLite, k_sqlite},
};

}  // namespace

std::optional<bool> target_has_function(std::string_view name, DialectType target) noexcept {
  const auto* listed = std::ranges::find(kTargets, target, &TargetFunctions::target);
  if (listed == std::end(kTargets)) return std::nullopt;
  return std::ranges::binary_search(listed->names, name, name_less);
}

}  // namespace trelvane
