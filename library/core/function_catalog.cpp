/*
 * Settles the name's case rule in the dialect first; that rule then picks both the one map
 * searched and the spelling used as key.
 */
#include "core/function_catalog.h"

namespace trelvane {
namespace {

// The result points into `map` itself, so it is valid only while that entry lives.
template <class Map, class Key>
const typename Map::mapped_type* find_in(const Map& map, const Key& key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

NameCase name_case_of(const FunctionCatalogIndex& index, DialectType dialect, std::string_view lower_name) {
  if (const auto* cases = find_in(index.function_case, dialect))
    if (const auto* own = find_in(*cases, lower_name)) return *own;
  if (const auto* fallback = find_in(index.default_case, dialect)) return *fallback;
  return NameCase::Insensitive;
}

}  // namespace

const SignatureList* lookup_catalog_function(const FunctionCatalogIndex& index, DialectType dialect,
                                             std::string_view name, std::string_view lower_name) {
  // The rule is found by the lower-cased name even for a sensitive function: with `foo` declared
  // Sensitive, a query's `Foo` finds the rule, then misses in `sensitive`, and `insensitive` is
  // not tried.
  bool sensitive = name_case_of(index, dialect, lower_name) == NameCase::Sensitive;
  const auto* by_name = find_in(sensitive ? index.sensitive : index.insensitive, dialect);
  return by_name ? find_in(*by_name, sensitive ? name : lower_name) : nullptr;
}

}  // namespace trelvane
