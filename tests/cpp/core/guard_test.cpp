/*
 * Checks the complexity guards that bound input size and the node count and depth of syntax trees.
 * Small builders make trees whose size is known from their argument; measure_ast_size is tested on
 * them directly, and then through the checks used after parsing and before generation. Limits are
 * inclusive, a missing limit means no check, and a walk ends at the first value over a limit, so
 * the reported number can be smaller than the tree's real size.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ast/ast_records.h"
#include "ast/tree_builders.h"
#include "core/guard.h"

namespace trelvane {
namespace {

using namespace ast;
using namespace ast::testing;

// Three nodes and depth 1; the chain tests below build their counts from this.
ExprPtr eq(const char* name, const char* value) { return binary(Kind::Eq, column(name), number(value)); }

// NOT NOT ... NOT x: `levels` nodes above the column, so depth == levels.
ExprPtr not_chain(int levels) {
  ExprPtr tree = column("x");
  // The chain grows from the inside out: each pass makes a new root that takes over the previous
  // tree.
  for (int i = 0; i < levels; ++i) {
    UnaryOp op;
    op.this_ = std::move(tree);
    tree = make_node(Kind::Not, std::move(op));
  }
  return tree;
}

// a + a + ... (left deep): 2 * terms - 1 nodes.
ExprPtr sum_of(int terms) {
  // Each further term pushes the first column one level down, so the depth is terms - 1.
  ExprPtr tree = column("a");
  for (int i = 1; i < terms; ++i) tree = binary(Kind::Add, std::move(tree), column("a"));
  return tree;
}

AstMeasure measure_one(const ExprPtr& tree) { return measure_ast_size(std::span(&tree, 1), std::nullopt, std::nullopt); }

// The limits not set here stay absent, so a failure can come only from nodes or depth.
ComplexityGuardOptions tree_limits(std::optional<std::uint64_t> nodes, std::optional<std::uint64_t> depth) {
  ComplexityGuardOptions o;
  o.max_ast_nodes = nodes;
  o.max_ast_depth = depth;
  return o;
}

TEST(GuardOptions, DefaultsAndTheClickHouseAdjustment) {
  auto d = default_guard_options();
  // Values are matched by field position, so reordering the struct's fields breaks these lines.
  // ClickHouse differs in the fifth value, 4096 for 512, and the seventh, 512 for 64.
  EXPECT_EQ(d, (ComplexityGuardOptions{1024, 16777216, 1000000, 1000000, 512, 512, 64}));
  auto ch = default_guard_options_for(DialectType::ClickHouse);
  EXPECT_EQ(ch, (ComplexityGuardOptions{1024, 16777216, 1000000, 1000000, 4096, 512, 512}));
  EXPECT_EQ(default_guard_options_for(DialectType::PostgreSQL), d);
  // A default-constructed object has no limits at all, unlike the result of default_guard_options.
  EXPECT_EQ(ComplexityGuardOptions{}, (ComplexityGuardOptions{std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                               std::nullopt, std::nullopt, std::nullopt}));
}

TEST(GuardCodes, EveryCodeAtItsLimitPassesAndOneMoreFails) {
  const std::pair<GuardCode, const char*> codes[] = {
      {GuardCode::InputTooLarge, "E_GUARD_INPUT_TOO_LARGE"},
      {GuardCode::TokenBudgetExceeded, "E_GUARD_TOKEN_BUDGET_EXCEEDED"},
      {GuardCode::NestingDepthExceeded, "E_GUARD_NESTING_DEPTH_EXCEEDED"},
      {GuardCode::FunctionNestingDepthExceeded, "E_GUARD_FUNCTION_NESTING_DEPTH_EXCEEDED"},
      {GuardCode::ParserDepthExceeded, "E_GUARD_PARSER_DEPTH_EXCEEDED"},
      {GuardCode::AstBudgetExceeded, "E_GUARD_AST_BUDGET_EXCEEDED"},
      {GuardCode::AstDepthExceeded, "E_GUARD_AST_DEPTH_EXCEEDED"},
      {GuardCode::SetOpChainExceeded, "E_GUARD_SET_OP_CHAIN_EXCEEDED"},
  };
  for (auto [code, text] : codes) {
    EXPECT_EQ(guard_code_text(code), text);
    EXPECT_FALSE(exceeds(code, 7, 7));
    EXPECT_FALSE(exceeds(code, 8, std::nullopt));
    auto v = exceeds(code, 8, 7);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->message(), std::string(text) + ": value 8 exceeds configured limit 7");
  }
}

TEST(GuardInputSize, CountsBytesAgainstTheLimit) {
  auto defaults = default_guard_options();
  EXPECT_TRUE(check_input_size(16777216, defaults));
  auto err = check_input_size(16777217, defaults);
  ASSERT_FALSE(err);
  EXPECT_EQ(err.error().display(),
            "Parse error at line 0, column 0: E_GUARD_INPUT_TOO_LARGE: value 16777217 exceeds configured limit 16777216");
  // The shift by 40 needs a 64-bit size_t.
  EXPECT_TRUE(check_input_size(std::size_t{1} << 40, ComplexityGuardOptions{}));
}

TEST(GuardTreeMeasure, NodesAndDepth) {
  // With no statements both values are 0, which does not exceed even a limit of 0.
  EXPECT_EQ(measure_ast_size({}, 0, 0), (AstMeasure{0, 0}));
  // Two Adds and three columns make 5 nodes; the deepest columns sit below both Adds.
  EXPECT_EQ(measure_one(sum_of(3)), (AstMeasure{5, 2}));
  EXPECT_EQ(measure_one(not_chain(10)), (AstMeasure{11, 10}));
  // Statements add up; every statement's root is depth 0.
  std::vector<ExprPtr> two;
  two.push_back(not_chain(2));
  two.push_back(column("y"));
  // Nodes are summed, 3 + 1 = 4, while depth is the larger of 2 and 0.
  EXPECT_EQ(measure_ast_size(two, std::nullopt, std::nullopt), (AstMeasure{4, 2}));
}

TEST(GuardTreeMeasure, StopsAtTheFirstValueOverTheLimit) {
  auto big = sum_of(5000);
  EXPECT_EQ(measure_one(big).nodes, 9999u);
  // The result is 11, one past the limit, not 9999: once a limit is passed the measure is only a
  // lower bound.
  EXPECT_EQ(measure_ast_size(std::span(&big, 1), 10, std::nullopt).nodes, 11u);
  auto deep = not_chain(5000);
  EXPECT_EQ(measure_ast_size(std::span(&deep, 1), std::nullopt, 100).depth, 101u);
}

TEST(GuardTreeMeasure, UncommentedAndOrChainsStayFlat) {
  // Nested ANDs count as nodes but share the level of the outermost one. With two or four terms,
  // AND is at 0, Eq at 1 and its operands at 2. The four-term tree has 4 * 3 + 3 = 15 nodes.
  auto two_terms = binary(Kind::And, eq("x", "1"), eq("y", "2"));
  auto four_terms =
      binary(Kind::And, binary(Kind::And, binary(Kind::And, eq("x", "1"), eq("y", "2")), eq("z", "3")), eq("w", "4"));
  // Switching operator starts a new level: Or 0, And 1, Eq 2, operands 3.
  auto mixed = binary(Kind::Or, binary(Kind::And, eq("x", "1"), eq("y", "2")), binary(Kind::And, eq("z", "3"), eq("w", "4")));
  EXPECT_EQ(measure_one(two_terms).depth, 2u);
  EXPECT_EQ(measure_one(four_terms).depth, 2u);
  EXPECT_EQ(measure_one(mixed).depth, 3u);
  EXPECT_EQ(measure_one(four_terms).nodes, 15u);

  // A comment on an inner AND puts it one level down and its operands one more.
  for (int list = 0; list < 3; ++list) {
    // Each pass puts the comment in a different list, since any one of the three must stop the
    // flattening.
    auto inner = binary(Kind::And, eq("x", "1"), eq("y", "2"));
    auto& op = inner->as<BinaryOp>();
    (list == 0 ? op.left_comments : list == 1 ? op.operator_comments : op.trailing_comments).push_back("c");
    auto outer = binary(Kind::And, std::move(inner), eq("z", "3"));
    EXPECT_EQ(measure_one(outer).depth, 3u) << list;
  }
}

// The chain has 300000 Ors and 300001 columns, flattened to depth 1, while the NOT chain really is
// 300000 deep. Recursing once per level could exhaust the stack. Both trees are also destroyed
// here, so their teardown must cope too.
TEST(GuardTreeMeasure, DeepChainsNeedNoNativeStack) {
  ExprPtr chain = column("a");
  for (int i = 0; i < 300000; ++i) chain = binary(Kind::Or, std::move(chain), column("a"));
  EXPECT_EQ(measure_one(chain), (AstMeasure{600001, 1}));
  auto deep = not_chain(300000);
  EXPECT_EQ(measure_one(deep).depth, 300000u);
}

TEST(GuardTreeLimits, AfterParseAndBeforeGeneration) {
  std::vector<ExprPtr> statements;
  // Depth 512 is exactly the default limit and passes; 513 below is the first to fail.
  statements.push_back(not_chain(512));
  auto defaults = default_guard_options();
  EXPECT_TRUE(check_ast_limits_after_parse(statements, defaults));
  EXPECT_TRUE(check_ast_limits_for_generation(*statements[0], defaults));

  statements[0] = not_chain(513);
  EXPECT_EQ(check_ast_limits_after_parse(statements, defaults).error().display(),
            "Parse error at line 0, column 0: E_GUARD_AST_DEPTH_EXCEEDED: value 513 exceeds configured limit 512");
  // The violation is the same as after parsing; only the error kind and its prefix depend on the
  // stage.
  EXPECT_EQ(check_ast_limits_for_generation(*statements[0], defaults).error().display(),
            "Generation error: E_GUARD_AST_DEPTH_EXCEEDED: value 513 exceeds configured limit 512");
}

TEST(GuardTreeLimits, NodeBudgetAtLimitAndOneOver) {
  auto tree = sum_of(3);  // 5 nodes
  EXPECT_TRUE(check_ast_limits_for_generation(*tree, tree_limits(5, std::nullopt)));
  EXPECT_EQ(check_ast_limits_for_generation(*tree, tree_limits(4, std::nullopt)).error().message,
            "E_GUARD_AST_BUDGET_EXCEEDED: value 5 exceeds configured limit 4");
  // Statements share one budget.
  std::vector<ExprPtr> statements;
  statements.push_back(sum_of(3));
  statements.push_back(sum_of(3));
  // Each tree has 5 nodes and would fit 9 alone; the count carries over from one statement to the
  // next, reaching 10.
  EXPECT_EQ(check_ast_limits_after_parse(statements, tree_limits(9, std::nullopt)).error().message,
            "E_GUARD_AST_BUDGET_EXCEEDED: value 10 exceeds configured limit 9");
}

TEST(GuardTreeLimits, WhichLimitIsReportedWhenTheWalkStops) {
  // The node that passes both limits at once reports the node budget.
  auto tree = not_chain(3);  // nodes 1..4 at depths 0..3
  // The third node is at depth 2, so it breaks the node limit of 2 and the depth limit of 1
  // together.
  EXPECT_EQ(check_ast_limits_for_generation(*tree, tree_limits(2, 1)).error().message,
            "E_GUARD_AST_BUDGET_EXCEEDED: value 3 exceeds configured limit 2");
  // Depth passed first: the depth error, though the whole tree is over the node budget too.
  auto wide_and_deep = binary(Kind::Add, not_chain(5), sum_of(50));
  EXPECT_EQ(check_ast_limits_for_generation(*wide_and_deep, tree_limits(20, 3)).error().message,
            "E_GUARD_AST_DEPTH_EXCEEDED: value 4 exceeds configured limit 3");
}

TEST(GuardTreeLimits, AbsentLimitsAreNotChecked) {
  auto deep = not_chain(2000);
  EXPECT_TRUE(check_ast_limits_for_generation(*deep, ComplexityGuardOptions{}));
  EXPECT_TRUE(check_ast_limits_for_generation(*deep, tree_limits(std::nullopt, 2000)));
  EXPECT_FALSE(check_ast_limits_for_generation(*deep, tree_limits(std::nullopt, 1999)));
  std::vector<ExprPtr> none;
  // Zero limits are real limits, yet an empty list passes because nothing is counted.
  EXPECT_TRUE(check_ast_limits_after_parse(none, tree_limits(0, 0)));
}

}  // namespace
}  // namespace trelvane
