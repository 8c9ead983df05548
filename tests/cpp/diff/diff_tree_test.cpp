// Which nodes a statement contributes to the diff, and in which order.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ast/ast_records.h"
#include "core/node_builders.h"
#include "diff/diff_tree.h"
#include "parsed_statement.h"

namespace trelvane::diff {
namespace {

std::vector<std::string> kinds_of(const DiffTree& tree) {
  std::vector<std::string> kinds;
  for (const ast::Expression* node : tree.nodes) kinds.emplace_back(node->kind_key());
  return kinds;
}

using Kinds = std::vector<std::string>;

struct TreeCase {
  const char* sql;
  Kinds kinds;  // in node number order
};

class DiffTreeShape : public testing::TestWithParam<TreeCase> {};

TEST_P(DiffTreeShape, EntersTheNodesInPreOrder) {
  const ast::ExprPtr statement = parse(GetParam().sql);
  ASSERT_TRUE(statement);
  EXPECT_EQ(kinds_of(build_diff_tree(*statement)), GetParam().kinds);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, DiffTreeShape,
    testing::Values(
        TreeCase{"SELECT a FROM t WHERE b = 1", {"select", "column", "table", "eq", "column", "literal"}},
        // The alias name is an identifier: no node.
        TreeCase{"SELECT x AS y", {"select", "alias", "column"}},
        // Conditions and results alternate when there is neither operand nor ELSE.
        TreeCase{"SELECT CASE WHEN a THEN 1 WHEN b THEN 2 END",
                 {"select", "case", "column", "literal", "column", "literal"}},
        TreeCase{"SELECT CASE x WHEN 1 THEN 2 ELSE 3 END", {"select", "case", "column", "literal", "literal", "literal"}},
        // The direction lives in the ordered node only.
        TreeCase{"SELECT a FROM t ORDER BY a DESC", {"select", "column", "table", "ordered", "column"}},
        // The window's partition and order lists add no nodes.
        TreeCase{"SELECT ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) FROM t",
                 {"select", "window_function", "row_number", "table"}},
        TreeCase{"WITH c AS (SELECT 1) SELECT * FROM c JOIN d ON c.x = d.x",
                 {"select", "cte", "select", "literal", "star", "table", "join", "table", "eq", "column", "column"}},
        TreeCase{"SELECT 1 UNION SELECT 2", {"union", "select", "literal", "select", "literal"}},
        TreeCase{"SELECT a IN (1, 2), b BETWEEN 1 AND 2",
                 {"select", "in", "column", "literal", "literal", "between", "column", "literal", "literal"}},
        // A NOT around a predicate with its own negation stands as the negated predicate,
        // which is what the writer's `NOT x IS NULL` reads back as either way.
        TreeCase{"SELECT NOT x IS NULL, NOT y IN (1), NOT NOT z BETWEEN 1 AND 2",
                 {"select", "is_null", "column", "in", "column", "literal", "not", "between", "column", "literal",
                  "literal"}}));

TEST(DiffTree, ABareColumnIsRootAndLeaf) {
  const ast::ExprPtr column = ast::make_node(ast::Kind::Column, ast::Column{});
  const DiffTree tree = build_diff_tree(*column);
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_TRUE(tree.is_leaf(0));
  EXPECT_EQ(diff_tree_leaves(tree), std::vector<NodeNumber>{0});
}

TEST(DiffTree, AnonymousCallsHaveTheirArgumentsAsChildrenButNotTheirName) {
  ast::Anonymous call;
  call.this_ = make_column("my_udf");
  call.expressions.push_back(make_column("a"));
  call.expressions.push_back(make_column("b"));
  const ast::ExprPtr node = ast::make_node(ast::Kind::Anonymous, std::move(call));
  const DiffTree tree = build_diff_tree(*node);
  ASSERT_EQ(tree.size(), 3u);
  EXPECT_EQ(tree.children[0], (std::vector<NodeNumber>{1, 2}));
  EXPECT_EQ(tree.nodes[1]->as<ast::Column>().name.name, "a");
}

TEST(DiffTree, SubtreesAreRunsOfNumbersWithTheirLeafCounts) {
  const ast::ExprPtr statement = parse("SELECT a FROM t WHERE b = 1");
  const DiffTree tree = build_diff_tree(*statement);
  EXPECT_EQ(diff_tree_leaves(tree), (std::vector<NodeNumber>{1, 2, 4, 5}));
  EXPECT_EQ(tree.children[0], (std::vector<NodeNumber>{1, 2, 3}));
  EXPECT_EQ(tree.subtree_end, (std::vector<NodeNumber>{6, 2, 3, 6, 5, 6}));
  EXPECT_EQ(tree.leaf_count_under(0), 4u);
  EXPECT_EQ(tree.leaf_count_under(3), 2u);
  EXPECT_EQ(tree.leaf_count_under(4), 1u);
}

// The flattening keeps its own stack: a chain far deeper than the parser allows costs no
// native stack.
TEST(DiffTree, FlattensAVeryDeepChainWithoutRecursion) {
  ast::ExprPtr chain = ast::make_node(ast::Kind::Column, ast::Column{});
  constexpr int kDepth = 200000;
  for (int i = 0; i < kDepth; ++i) {
    ast::UnaryOp op;
    op.this_ = std::move(chain);
    chain = ast::make_node(ast::Kind::Neg, std::move(op));
  }
  const DiffTree tree = build_diff_tree(*chain);
  EXPECT_EQ(tree.size(), static_cast<std::size_t>(kDepth) + 1);
  EXPECT_EQ(diff_tree_leaves(tree), std::vector<NodeNumber>{kDepth});
}

}  // namespace
}  // namespace trelvane::diff
