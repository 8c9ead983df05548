// The position of a `DataType` variant, known at compile time, so that rules over variants
// can be tables indexed by `type.v.index()` rather than chains of tests.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>

#include "ast/ast_records.h"

namespace trelvane::optimizer {
namespace detail {

template <class T, class... Ts>
constexpr std::size_t alternative_index() {
  constexpr bool matches[] = {std::is_same_v<T, Ts>...};
  for (std::size_t i = 0; i < sizeof...(Ts); ++i)
    if (matches[i]) return i;
  return sizeof...(Ts);
}

template <class T, class Variant>
struct AlternativeIndex;
template <class T, std::size_t N, class... Ts>
struct AlternativeIndex<T, ast::StartingVariant<N, Ts...>> {
  static constexpr std::size_t value = alternative_index<T, Ts...>();
  static constexpr std::size_t count = sizeof...(Ts);
};

using DataTypeVariant = std::remove_cvref_t<decltype(ast::DataType::v)>;

}  // namespace detail

template <class T>
inline constexpr std::size_t kTypeIndex = detail::AlternativeIndex<T, detail::DataTypeVariant>::value;
inline constexpr std::size_t kTypeVariantCount = detail::AlternativeIndex<ast::DataType::Unknown, detail::DataTypeVariant>::count;

// A value per variant, the listed variants set and the others left at `fallback`.
template <class Value, class... Types>
constexpr std::array<Value, kTypeVariantCount> variant_table(Value fallback, Value listed) {
  std::array<Value, kTypeVariantCount> table{};
  table.fill(fallback);
  ((table[kTypeIndex<Types>] = listed), ...);
  return table;
}

template <class... Types>
bool holds_any(const ast::DataType& type) {
  return ((type.v.index() == kTypeIndex<Types>) || ...);
}

}  // namespace trelvane::optimizer
