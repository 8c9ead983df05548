#include "core/guard.h"

#include <algorithm>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "traversal/children.h"

namespace trelvane {
namespace {

using ast::BinaryOp;
using ast::Expression;
using ast::Kind;

constexpr std::string_view kCodeTexts[] = {
    "E_GUARD_INPUT_TOO_LARGE",       "E_GUARD_TOKEN_BUDGET_EXCEEDED",
    "E_GUARD_NESTING_DEPTH_EXCEEDED", "E_GUARD_FUNCTION_NESTING_DEPTH_EXCEEDED",
    "E_GUARD_PARSER_DEPTH_EXCEEDED", "E_GUARD_AST_BUDGET_EXCEEDED",
    "E_GUARD_AST_DEPTH_EXCEEDED",    "E_GUARD_SET_OP_CHAIN_EXCEEDED",
};

// An AND (OR) node whose operands may share one level with it: a comment on the operator
// must stay attached to its own level, so commented nodes break the chain.
bool is_uncommented_chain_link(const Expression& node) {
  if (node.kind() != Kind::And && node.kind() != Kind::Or) return false;
  const auto& op = node.as<BinaryOp>();
  return op.left_comments.empty() && op.operator_comments.empty() && op.trailing_comments.empty();
}

std::uint64_t operand_depth(const Expression& parent, const ast::ExprPtr& operand, std::uint64_t depth) {
  return operand && operand->kind() == parent.kind() && is_uncommented_chain_link(*operand) ? depth : depth + 1;
}

bool over(std::uint64_t value, std::optional<std::uint64_t> limit) { return limit && value > *limit; }

// Iterative walk over an explicit stack: its own stack use does not grow with tree depth.
AstMeasure measure(std::vector<traversal::DepthEntry> stack, std::optional<std::uint64_t> node_limit,
                   std::optional<std::uint64_t> depth_limit) {
  AstMeasure m;
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    ++m.nodes;
    m.depth = std::max(m.depth, depth);
    if (over(m.nodes, node_limit) || over(m.depth, depth_limit)) break;
    if (is_uncommented_chain_link(*node)) {
      const auto& op = node->as<BinaryOp>();
      if (op.right) stack.push_back({op.right.get(), operand_depth(*node, op.right, depth)});
      if (op.left) stack.push_back({op.left.get(), operand_depth(*node, op.left, depth)});
      continue;
    }
    auto first = stack.size();
    traversal::visit_children_with_path_for_guard(*node, depth, stack);
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
  }
  return m;
}

std::optional<GuardViolation> tree_violation(std::vector<traversal::DepthEntry> roots,
                                             const ComplexityGuardOptions& options) {
  if (!options.max_ast_nodes && !options.max_ast_depth) return std::nullopt;
  auto m = measure(std::move(roots), options.max_ast_nodes, options.max_ast_depth);
  if (auto v = exceeds(GuardCode::AstBudgetExceeded, m.nodes, options.max_ast_nodes)) return v;
  return exceeds(GuardCode::AstDepthExceeded, m.depth, options.max_ast_depth);
}

std::vector<traversal::DepthEntry> roots_of(std::span<const ast::ExprPtr> trees) {
  std::vector<traversal::DepthEntry> stack;
  stack.reserve(trees.size());
  // The first tree ends on top.
  for (auto it = trees.rbegin(); it != trees.rend(); ++it)
    if (*it) stack.push_back({it->get(), 0});
  return stack;
}

}  // namespace

std::string_view guard_code_text(GuardCode code) noexcept { return kCodeTexts[static_cast<std::size_t>(code)]; }

std::string GuardViolation::message() const {
  return std::string(guard_code_text(code)) + ": value " + std::to_string(value) + " exceeds configured limit " +
         std::to_string(limit);
}

std::optional<GuardViolation> exceeds(GuardCode code, std::uint64_t value, std::optional<std::uint64_t> limit) noexcept {
  if (!over(value, limit)) return std::nullopt;
  return GuardViolation{code, value, *limit};
}

Result<void> check_input_size(std::size_t length, const ComplexityGuardOptions& options) {
  if (auto v = exceeds(GuardCode::InputTooLarge, length, options.max_input_bytes))
    return std::unexpected(SqlError::parse(v->message()));
  return {};
}

AstMeasure measure_ast_size(std::span<const ast::ExprPtr> trees, std::optional<std::uint64_t> node_limit,
                            std::optional<std::uint64_t> depth_limit) {
  return measure(roots_of(trees), node_limit, depth_limit);
}

Result<void> check_ast_limits_after_parse(std::span<const ast::ExprPtr> statements,
                                          const ComplexityGuardOptions& options,
                                          std::optional<std::uint64_t> nodes_built) {
  if (nodes_built && within_tree_limits(*nodes_built, options)) return {};
  if (auto v = tree_violation(roots_of(statements), options)) return std::unexpected(SqlError::parse(v->message()));
  return {};
}

Result<void> check_ast_limits_for_generation(const ast::Expression& tree, const ComplexityGuardOptions& options,
                                             std::optional<std::uint64_t> nodes_built) {
  // Without a limit of the tree's size or depth there is nothing to measure, nor a work list
  // to make for it (a transpile's generator carries none for a tree known to be within them).
  if (!options.max_ast_nodes && !options.max_ast_depth) return {};
  if (nodes_built && within_tree_limits(*nodes_built, options)) return {};
  if (auto v = tree_violation({{&tree, 0}}, options)) return std::unexpected(SqlError::generate(v->message()));
  return {};
}

bool within_tree_limits(std::uint64_t nodes, const ComplexityGuardOptions& options) noexcept {
  // A tree's depth stays below its node count, so a bound within both limits settles it.
  return !over(nodes, options.max_ast_nodes) && !over(nodes, options.max_ast_depth);
}

}  // namespace trelvane
