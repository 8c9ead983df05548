// Tables of rows by node kind (names, fixed forms): the rows of one kind stand together, and an
// array indexed by kind holds where each kind's rows begin, so finding them is one indexed load.
#pragma once

#include <array>
#include <cstdint>

#include "ast/ast_kinds.h"

namespace trelvane::gen {

inline constexpr std::uint16_t kNoKindRow = UINT16_MAX;

template <class Row, std::size_t N>
constexpr std::array<std::uint16_t, ast::kKindCount> first_rows_by_kind(const Row (&rows)[N]) {
  std::array<std::uint16_t, ast::kKindCount> first{};
  first.fill(kNoKindRow);
  for (std::size_t i = N; i-- > 0;) first[static_cast<std::size_t>(rows[i].kind)] = static_cast<std::uint16_t>(i);
  return first;
}

template <class Row, std::size_t N>
constexpr bool rows_of_a_kind_stand_together(const Row (&rows)[N], const std::array<std::uint16_t, ast::kKindCount>& first) {
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = first[static_cast<std::size_t>(rows[i].kind)]; j < i; ++j)
      if (rows[j].kind != rows[i].kind) return false;
  return true;
}

}  // namespace trelvane::gen
