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
  constexpr KindSet() = default;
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
  constexpr void add(ast::Kind k) {
    auto i = static_cast<std::size_t>(k);
    bits_[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  constexpr void add(const KindSet& other) {
    for (std::size_t w = 0; w < bits_.size(); ++w) bits_[w] |= other.bits_[w];
  }
  constexpr bool intersects(const KindSet& other) const {
    for (std::size_t w = 0; w < bits_.size(); ++w)
      if (bits_[w] & other.bits_[w]) return true;
    return false;
  }

 private:
  std::array<std::uint64_t, (ast::kKindCount + 63) / 64> bits_{};
};

// The kinds a rule table's rows name (each row's `kind`), beside those given.
template <class Rows>
constexpr KindSet kinds_of(const Rows& rows, KindSet set = {}) {
  for (const auto& row : rows) set.add(row.kind);
  return set;
}

// Aggregate functions: kinds that fold the rows of a group into one value.
inline constexpr KindSet kAggregateKinds{
    ast::Kind::AggregateFunction, ast::Kind::Count, ast::Kind::Sum, ast::Kind::Avg, ast::Kind::Min, ast::Kind::Max, ast::Kind::GroupConcat,
    ast::Kind::StringAgg, ast::Kind::ListAgg, ast::Kind::ArrayAgg, ast::Kind::CountIf, ast::Kind::SumIf, ast::Kind::Stddev, ast::Kind::StddevPop,
    ast::Kind::StddevSamp, ast::Kind::Variance, ast::Kind::VarPop, ast::Kind::VarSamp, ast::Kind::Median, ast::Kind::Mode, ast::Kind::First,
    ast::Kind::Last, ast::Kind::AnyValue, ast::Kind::ApproxDistinct, ast::Kind::ApproxCountDistinct, ast::Kind::ApproxPercentile,
    ast::Kind::Percentile, ast::Kind::LogicalAnd, ast::Kind::LogicalOr, ast::Kind::Skewness, ast::Kind::ArrayConcatAgg,
    ast::Kind::ArrayUniqueAgg, ast::Kind::BoolXorAgg, ast::Kind::PercentileCont, ast::Kind::PercentileDisc, ast::Kind::JsonArrayAgg,
    ast::Kind::JsonObjectAgg, ast::Kind::BitwiseAndAgg, ast::Kind::BitwiseOrAgg, ast::Kind::BitwiseXorAgg, ast::Kind::ParameterizedAgg,
    ast::Kind::ArgMax, ast::Kind::ArgMin, ast::Kind::ApproxTopK, ast::Kind::ApproxTopKAccumulate, ast::Kind::ApproxTopKCombine,
    ast::Kind::ApproxTopSum, ast::Kind::ApproxQuantiles, ast::Kind::Minhash, ast::Kind::Grouping, ast::Kind::GroupingId,
    ast::Kind::AnonymousAggFunc, ast::Kind::CombinedAggFunc, ast::Kind::CombinedParameterizedAgg, ast::Kind::HashAgg, ast::Kind::Hll,
    ast::Kind::AIAgg, ast::Kind::ObjectAgg, ast::Kind::JSONObjectAgg, ast::Kind::JSONBObjectAgg, ast::Kind::JSONArrayAgg, ast::Kind::Quantile,
    ast::Kind::ApproxQuantile, ast::Kind::RegrValx, ast::Kind::RegrValy, ast::Kind::RegrAvgy, ast::Kind::RegrAvgx, ast::Kind::RegrCount,
    ast::Kind::RegrIntercept, ast::Kind::RegrR2, ast::Kind::RegrSxx, ast::Kind::RegrSxy, ast::Kind::RegrSyy, ast::Kind::RegrSlope, ast::Kind::Corr,
    ast::Kind::CovarSamp, ast::Kind::CovarPop,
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
