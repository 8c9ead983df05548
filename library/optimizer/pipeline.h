// Whole-statement optimization: a fixed list of passes, each taking the tree the one before it
// made, chosen once from the size of the input tree.
#pragma once

#include <cstdint>
#include <span>

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "optimizer/schema_lookup.h"

namespace trelvane::optimizer {

enum class OptimizerPass : std::uint8_t {
  Qualify,
  PushdownProjections,
  NormalizeToCnf,
  Passthrough,
  PushdownPredicates,
  OptimizeJoins,
  EliminateSubqueries,
  MergeSubqueries,
  EliminateJoins,
  EliminateCtes,
  QuoteIdentifiers,
  AnnotateTypes,
  Canonicalize,
  Simplify,
};

inline constexpr OptimizerPass DEFAULT_PASSES[] = {
    OptimizerPass::Qualify,          OptimizerPass::PushdownProjections, OptimizerPass::NormalizeToCnf,
    OptimizerPass::Passthrough,      OptimizerPass::PushdownPredicates,  OptimizerPass::OptimizeJoins,
    OptimizerPass::EliminateSubqueries, OptimizerPass::MergeSubqueries,  OptimizerPass::EliminateJoins,
    OptimizerPass::EliminateCtes,    OptimizerPass::QuoteIdentifiers,    OptimizerPass::AnnotateTypes,
    OptimizerPass::Canonicalize,     OptimizerPass::Simplify,
};
inline constexpr OptimizerPass LARGE_TREE_PASSES[] = {OptimizerPass::Simplify, OptimizerPass::Canonicalize};

struct OptimizeOptions {
  const SchemaIndexLookup* schema = nullptr;  // the user's schema; none qualifies nothing
  bool isolate_tables = true;
  bool run_quote_identifiers = false;
  DialectType dialect = DialectType::Generic;
};

// What the one pre-walk measures of the input tree.
struct TreeMeasurements {
  std::uint64_t node_count = 0;
  std::uint64_t max_depth = 0;
  std::uint64_t and_or_count = 0;
  std::uint64_t max_chain = 0;
};

TreeMeasurements measure_tree(const ast::Expression& tree);

// Never fails: a pass that fails is undone and the tree from before it goes on.
ast::ExprPtr optimize_expression(ast::ExprPtr tree, const OptimizeOptions& options,
                                 std::span<const OptimizerPass> passes);

}  // namespace trelvane::optimizer
