// Constant sets of node kinds, and dispatch over the few payload types that a set of kinds
// shares. Kind-indexed facts (which kinds have a main child, an inferred-type slot, ...) are
// written as such sets rather than as 932-way switches.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "ast/ast_kinds.h"
#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane {

class KindSet {
 public:
  constexpr KindSet(std::initializer_list<ast::Kind> kinds) {
    for (auto k : kinds) {
      auto i = static_cast<std::size_t>(k);
      bits_[i / 64] |= std::uint64_t{1} << (i % 64);
    }
  }
  constexpr bool contains(ast::Kind k) const {
    auto i = static_cast<std::size_t>(k);
    return (bits_[i / 64] >> (i % 64)) & 1;
  }

 private:
  std::array<std::uint64_t, (ast::kKindCount + 63) / 64> bits_{};
};

// The node's payload as T when it carries that type, else null; const follows the node.
template <class T, class N>
auto* payload_if(N& node) {
  using P = std::conditional_t<std::is_const_v<N>, const T, T>;
  return node.ops().type_id == ast::PayloadTypeId<T>::value ? &node.template as<T>() : static_cast<P*>(nullptr);
}

// f applied to the node's payload as the first listed type it carries; `fallback` when it
// carries none of them.
template <class... T, class N, class F, class R>
R visit_payload_as(N& node, F&& f, R fallback) {
  R result = std::move(fallback);
  (void)((payload_if<T>(node) ? (result = f(*payload_if<T>(node)), true) : false) || ...);
  return result;
}

}  // namespace trelvane
