#include "core/known_function_names.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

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

const TargetFunctions* base_of(const TargetFunctions& row) noexcept {
  return row.base == DialectType::Generic ? nullptr : listed_functions(row.base);
}

// A target's names with its bases', hashed when the target is first asked about: the generator
// asks at every call it writes into another dialect, where a search of the sorted lists
// compares the name a dozen times. Open addressing in one array: building it allocates once.
std::uint64_t name_hash(std::string_view name) noexcept {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

class NameTable {
 public:
  void build(DialectType target) {
    std::size_t count = 0;
    for (const TargetFunctions* row = listed_functions(target); row; row = base_of(*row)) count += row->names.size();
    slots_.assign(std::bit_ceil(2 * count + 2), nullptr);
    for (const TargetFunctions* row = listed_functions(target); row; row = base_of(*row))
      for (const std::string_view& name : row->names)
        if (std::size_t at = slot_of(name); !slots_[at]) slots_[at] = &name;
  }
  bool contains(std::string_view name) const noexcept { return slots_[slot_of(name)] != nullptr; }

 private:
  // The slot holding the name, or the empty slot where it would go.
  std::size_t slot_of(std::string_view name) const noexcept {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = name_hash(name) & mask;
    while (slots_[at] && *slots_[at] != name) at = (at + 1) & mask;
    return at;
  }
  std::vector<const std::string_view*> slots_;
};

const NameTable& hashed_names(DialectType target) {
  static std::array<std::once_flag, kDialectCount> built;
  static std::array<NameTable, kDialectCount> tables;
  const auto index = static_cast<std::size_t>(target);
  std::call_once(built[index], [&] { tables[index].build(target); });
  return tables[index];
}

// None when the hash could not be built: it takes memory, where searching the lists takes none.
std::optional<bool> hashed_lookup(std::string_view uppercase_name, DialectType target) noexcept {
  try {
    return hashed_names(target).contains(uppercase_name);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<bool> target_has_function(std::string_view name, DialectType target) noexcept {
  const TargetFunctions* listed = listed_functions(target);
  if (!listed) return std::nullopt;
  const UppercaseName key(name);
  if (key.fits(name))
    if (const std::optional<bool> found = hashed_lookup(key.view(), target)) return found;
  for (; listed; listed = base_of(*listed))
    if (key.fits(name) ? std::ranges::binary_search(listed->names, key.view())
                       : std::ranges::binary_search(listed->names, name, name_less))
      return true;
  return false;
}

}  // namespace trelvane
