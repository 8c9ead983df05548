/*
 * Runs a list of passes over a tree, each taking the tree the one before returned. The tree is
 * measured once, before the first pass, and those numbers decide whether the default list runs,
 * shrinks or is skipped, and whether costly passes are left out; they are not updated as passes
 * change the tree. Pass ids index straight into a table of functions, so table order and id order
 * must agree.
 */
#include "optimizer/pipeline.h"

#include <algorithm>
#include <array>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "optimizer/canonicalize.h"
#include "optimizer/eliminate_joins.h"
#include "optimizer/eliminate_subqueries.h"
#include "optimizer/merge_subqueries.h"
#include "optimizer/normal_form.h"
#include "optimizer/optimize_joins.h"
#include "optimizer/passthrough_passes.h"
#include "optimizer/quote_identifiers.h"
#include "optimizer/simplify.h"
#include "traversal/children.h"

namespace trelvane::optimizer {

using namespace ast;

namespace {

// Past these the default list does not run at all, or only simplify and canonicalize do, and
// the two costliest passes are skipped on large trees whatever the list.
constexpr std::uint64_t kMaxDepth = 767;
constexpr std::uint64_t kMaxChain = 1023;
// The two large-tree counts and the costly-pass count already apply when reached, while the depth
// and chain limits must be exceeded: a chain of 1023 still runs.
constexpr std::uint64_t kLargeAndOrCount = 10000;
constexpr std::uint64_t kLargeNodeCount = 50000;
constexpr std::uint64_t kCostlyPassNodeCount = 20000;
constexpr std::int64_t kNormalFormLimit = 128;

using PassFn = ExprPtr (*)(ExprPtr, const OptimizeOptions&);

// Rows without work of their own still need a function, since `run` is called with no null check.
ExprPtr keep(ExprPtr tree, const OptimizeOptions&) { return tree; }

ExprPtr run_normal_form(ExprPtr tree, const OptimizeOptions&) {
  // normalize_to_cnf takes the tree by value and its error holds no tree, so this copy must be
  // made before the move for the pass to fall back on.
  ExprPtr kept = ExprPtr(tree);
  auto result = normalize_to_cnf(std::move(tree), false, kNormalFormLimit);
  return result ? std::move(*result) : std::move(kept);
}

struct PassRow {
  OptimizerPass id;
  const char* name;
  PassFn run;
};

// One row per pass id, in id order.
constexpr std::array<PassRow, 14> kPasses = {{
    // Columns are qualified only against a schema; without one the tree goes on as it is.
    {OptimizerPass::Qualify, "qualify", keep},
    {OptimizerPass::PushdownProjections, "pushdown_projections",
     [](ExprPtr t, const OptimizeOptions&) { return pushdown_projections(std::move(t), true); }},
    {OptimizerPass::NormalizeToCnf, "normalize_to_cnf", run_normal_form},
    {OptimizerPass::Passthrough, "passthrough", keep},
    {OptimizerPass::PushdownPredicates, "pushdown_predicates",
     [](ExprPtr t, const OptimizeOptions& o) { return pushdown_predicates(std::move(t), o.dialect); }},
    {OptimizerPass::OptimizeJoins, "optimize_joins", [](ExprPtr t, const OptimizeOptions&) { return optimize_joins(std::move(t)); }},
    {OptimizerPass::EliminateSubqueries, "eliminate_subqueries",
     [](ExprPtr t, const OptimizeOptions&) { return eliminate_subqueries(std::move(t)); }},
    {OptimizerPass::MergeSubqueries, "merge_subqueries",
     [](ExprPtr t, const OptimizeOptions& o) { return merge_subqueries(std::move(t), o.isolate_tables); }},
    {OptimizerPass::EliminateJoins, "eliminate_joins", [](ExprPtr t, const OptimizeOptions&) { return eliminate_joins(std::move(t)); }},
    {OptimizerPass::EliminateCtes, "eliminate_ctes", [](ExprPtr t, const OptimizeOptions&) { return eliminate_ctes(std::move(t)); }},
    {OptimizerPass::QuoteIdentifiers, "quote_identifiers",
     [](ExprPtr t, const OptimizeOptions& o) {
       // With the option off the pass may stay in the list; its row then hands the tree on.
       return o.run_quote_identifiers ? quote_identifiers(std::move(t), o.dialect) : std::move(t);
     }},
    {OptimizerPass::AnnotateTypes, "annotate_types", keep},
    {OptimizerPass::Canonicalize, "canonicalize",
     [](ExprPtr t, const OptimizeOptions& o) { return canonicalize_expression(std::move(t), o.dialect); }},
    {OptimizerPass::Simplify, "simplify",
     [](ExprPtr t, const OptimizeOptions& o) { return simplify_to_fixed_point(std::move(t), o.dialect); }},
}};

// optimize_expression uses the id as an index, so a misplaced row would run the wrong pass; the
// assertion below stops the build instead. It also catches a row removed without shrinking the
// array, because the zeroed last row would not carry its own index as id. A new id needs a row and
// a larger array size.
constexpr bool rows_in_id_order() {
  for (std::size_t i = 0; i < kPasses.size(); ++i)
    if (static_cast<std::size_t>(kPasses[i].id) != i) return false;
  return true;
}
static_assert(rows_in_id_order());

// Compares contents, not identity: a caller who spells out the same ids in the same order gets the
// default list's size limits too.
bool is_default_list(std::span<const OptimizerPass> passes) {
  return std::ranges::equal(passes, std::span<const OptimizerPass>(DEFAULT_PASSES));
}

// `chain` is the number of AND/OR nodes in the unbroken run directly above this node.
struct Entry {
  const Expression* node;
  std::uint64_t depth;
  std::uint64_t chain;
};

}  // namespace

// Walks with its own stack, so a very deep tree cannot exhaust the call stack before the depth
// limit is even checked. The root has depth 0. For (a AND b) OR c the OR is visited with chain 0
// and the AND with chain 1, giving max_chain 2: mixed connectors share one chain.
TreeMeasurements measure_tree(const Expression& tree) {
  TreeMeasurements m;
  std::vector<Entry> stack{{&tree, 0, 0}};
  std::vector<const Expression*> children;
  while (!stack.empty()) {
    const Entry entry = stack.back();
    stack.pop_back();
    ++m.node_count;
    m.max_depth = std::max(m.max_depth, entry.depth);
    const Kind kind = entry.node->kind();
    if (kind == Kind::And || kind == Kind::Or) {
      ++m.and_or_count;
      m.max_chain = std::max(m.max_chain, entry.chain + 1);
      const auto& op = entry.node->as<BinaryOp>();
      stack.push_back({op.right.get(), entry.depth + 1, entry.chain + 1});
      stack.push_back({op.left.get(), entry.depth + 1, entry.chain + 1});
    } else if (kind == Kind::Paren) {
      // Parens add depth but pass the chain on, so they do not split a run; other nodes below
      // restart it at 0.
      stack.push_back({entry.node->as<Paren>().this_.get(), entry.depth + 1, entry.chain});
    } else {
      children.clear();
      traversal::collect_child_refs_with_path(*entry.node, children);
      for (auto child = children.rbegin(); child != children.rend(); ++child)
        stack.push_back({*child, entry.depth + 1, 0});
    }
  }
  return m;
}

ExprPtr optimize_expression(ExprPtr tree, const OptimizeOptions& options, std::span<const OptimizerPass> passes) {
  const TreeMeasurements m = measure_tree(*tree);
  if (is_default_list(passes)) {
    // Here not even the cheap passes run. A list other than the default is not held to these two
    // limits.
    if (m.max_depth > kMaxDepth || m.max_chain > kMaxChain) return tree;
    if (m.and_or_count >= kLargeAndOrCount || m.node_count >= kLargeNodeCount) passes = LARGE_TREE_PASSES;
  }
  for (OptimizerPass id : passes) {
    const bool costly = id == OptimizerPass::Qualify || id == OptimizerPass::NormalizeToCnf;
    // Applies to custom lists as well: a default run over 30000 nodes with few connectors keeps
    // its full list but skips these two passes.
    if (costly && m.node_count >= kCostlyPassNodeCount) continue;
    tree = kPasses[static_cast<std::size_t>(id)].run(std::move(tree), options);
  }
  return tree;
}

}  // namespace trelvane::optimizer
