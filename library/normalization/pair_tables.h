// Tables built once per pair of dialects, and the rows of a rule table that apply to a pair.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "normalization/context.h"

namespace trelvane::normalization {

// Built on the pair's first statement; a pair built twice at once keeps one table.
template <class Table, Table (*build)(DialectType, DialectType)>
const Table& pair_table(DialectType source, DialectType target) {
  static std::array<std::atomic<const Table*>, kDialectCount * kDialectCount> tables{};
  std::atomic<const Table*>& slot =
      tables[static_cast<std::size_t>(source) * kDialectCount + static_cast<std::size_t>(target)];
  if (const Table* built = slot.load(std::memory_order_acquire)) return *built;
  auto made = std::make_unique<Table>(build(source, target));
  const Table* expected = nullptr;
  if (slot.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel)) return *made.release();
  return *expected;
}

// The rows of a rule table (each with `kind`, `applies` and `rewrite`) by kind, in table order.
// Their tests read the two dialects alone, so which rows apply is told once per pair, one bit
// per row of a kind, and a node asks no test.
template <auto& kRules>
class PairRules {
 public:
  using Rule = std::remove_cvref_t<decltype(kRules[0])>;

  // The rows of the node's kind that apply, in order, until one replaced the node (true); a
  // row that rebuilt the node as another kind leaves it to that kind's own rows (false).
  static bool apply(ast::ExprPtr& node, const NormalizationContext& context) {
    const ast::Kind kind = node->kind();
    const std::vector<const Rule*>& rows = by_kind()[static_cast<std::size_t>(kind)];
    if (rows.empty()) return false;
    const auto& applying = pair_table<Masks, masks_of>(context.source, context.target);
    for (std::uint64_t left = applying[static_cast<std::size_t>(kind)]; left; left &= left - 1) {
      if (rows[static_cast<std::size_t>(std::countr_zero(left))]->rewrite(node, context)) return true;
      if (node->kind() != kind) return false;
    }
    return false;
  }

 private:
  using Masks = std::array<std::uint64_t, ast::kKindCount>;
  static_assert([] {
    std::array<std::size_t, ast::kKindCount> rows{};
    for (const Rule& rule : kRules)
      if (++rows[static_cast<std::size_t>(rule.kind)] > 64) return false;
    return true;
  }(), "a kind's rows must fit one mask");

  static const std::array<std::vector<const Rule*>, ast::kKindCount>& by_kind() {
    static const auto table = [] {
      std::array<std::vector<const Rule*>, ast::kKindCount> rows;
      for (const Rule& rule : kRules) rows[static_cast<std::size_t>(rule.kind)].push_back(&rule);
      return rows;
    }();
    return table;
  }

  static Masks masks_of(DialectType source, DialectType target) {
    const NormalizationContext pair{source, target};
    Masks masks{};
    std::array<std::uint32_t, ast::kKindCount> row{};
    for (const Rule& rule : kRules) {
      const auto k = static_cast<std::size_t>(rule.kind);
      if (rule.applies(pair)) masks[k] |= std::uint64_t{1} << row[k];
      ++row[k];
    }
    return masks;
  }
};

}  // namespace trelvane::normalization
