#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builders.h"
#include "core/kind_set.h"
#include "parser/core/parse_entry.h"
#include "traversal/transform.h"
#include "traversal/rewrite_walk.h"
#include "traversal/walks.h"

namespace trelvane::traversal {
namespace {

using namespace testing;
using Order = std::vector<std::string>;

template <class Walk>
Order walk_order(const ast::Expression& root) {
  Order out;
  Walk walk(root);
  while (const ast::Expression* n = walk.next()) out.push_back(describe(*n));
  return out;
}

TEST(Walks, DepthFirstAndBreadthFirstOrders) {
  // P(Q(S, T), R) as f(g(s, t), r).
  std::vector<ExprPtr> q_args;
  q_args.push_back(column("s"));
  q_args.push_back(column("t"));
  std::vector<ExprPtr> p_args;
  p_args.push_back(function("q", std::move(q_args)));
  p_args.push_back(column("r"));
  ExprPtr p = function("p", std::move(p_args));
  EXPECT_EQ(walk_order<PreOrderWalk>(*p), (Order{"function p", "function q", "column s", "column t", "column r"}));
  EXPECT_EQ(walk_order<BreadthFirstWalk>(*p), (Order{"function p", "function q", "column r", "column s", "column t"}));
}

TEST(Walks, ScopeWalkStaysInOneQuery) {
  ast::In in;
  in.this_ = column("b");
  in.query = node(select({column("inner")}, table("u")));
  ast::Select s = select({column("a")}, table("t"));
  s.from->expressions.push_back(subquery(node(select({column("derived")})), "d"));
  s.where_clause.emplace();
  s.where_clause->this_ = ast::make_node(Kind::In, std::move(in));
  s.prewhere = column("pre");
  ExprPtr query = node(std::move(s));
  EXPECT_EQ(walk_order<ScopeWalk>(*query), (Order{"select", "column a", "table", "in", "column b"}));
}

TEST(Walks, ScopeWalkReturnsUnaliasedSubqueriesWithoutEnteringThem) {
  ast::Alias alias;
  alias.this_ = subquery(node(select({column("x")})));
  alias.alias = ident("s");
  ast::Exists exists;
  exists.this_ = node(select({column("y")}));
  ast::Select s = select({ast::make_node(Kind::Alias, std::move(alias))});
  s.where_clause.emplace();
  s.where_clause->this_ = ast::make_node(Kind::Exists, std::move(exists));
  ExprPtr query = node(std::move(s));
  EXPECT_EQ(walk_order<ScopeWalk>(*query), (Order{"select", "alias", "subquery", "exists"}));

  ast::Union u;
  u.left = node(select({column("l")}));
  u.right = node(select({column("r")}));
  u.limit = number("5");
  EXPECT_EQ(walk_order<ScopeWalk>(*ast::make_node(Kind::Union, std::move(u))), (Order{"union", "literal 5"}));
}

TEST(Walks, TreeDepthCountsEveryLevel) {
  EXPECT_EQ(compute_tree_depth(*number("1")), 0u);
  EXPECT_EQ(compute_tree_depth(*binary(Kind::Add, column("a"), column("b"))), 1u);
  EXPECT_EQ(compute_tree_depth(*binary(Kind::Mul, paren(binary(Kind::Add, column("a"), column("b"))), column("c"))), 3u);
}

TEST(Walks, ColumnNamesWithoutQualifiersInPreOrder) {
  EXPECT_EQ(collect_column_names(*binary(Kind::Add, column("a", "t"), column("b"))), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(collect_column_names(*number("1")).empty());
  ExprPtr sum = binary(Kind::Add, column("a"), column("b"));
  std::vector<const ast::Expression*> children = direct_children(*sum);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(describe(*children[1]), "column b");
}

// The census of a tree is remembered between questions; a node built into the tree, or one
// dropped from it, must be seen by the next question about the same root.
TEST(Walks, NodeCensusFollowsNodesBuiltAndFreed) {
  ExprPtr sum = binary(Kind::Add, column("a"), column("b"));
  auto named_c = [](const ast::Expression& n) { return n.as<ast::Column>().name.name == "c"; };
  const KindSet columns{Kind::Column};
  EXPECT_FALSE(any_node_of(*sum, columns, named_c));
  EXPECT_FALSE(tree_may_hold(*sum, KindSet{Kind::Literal}));
  auto& op = sum->as<ast::BinaryOp>();
  op.right = column("c");
  EXPECT_TRUE(any_node_of(*sum, columns, named_c));
  // The column c is freed and nothing is built: its place in the census is gone.
  op.right = std::move(op.left);
  EXPECT_FALSE(any_node_of(*sum, columns, named_c));
  TreeCensus census = take_census(*sum);
  EXPECT_EQ(census.nodes.size(), 2u);
  keep_census(std::move(census));
  op.left = number("1");
  EXPECT_TRUE(tree_may_hold(*sum, KindSet{Kind::Literal}));
  // A test may itself ask about another tree.
  ExprPtr other = column("c");
  EXPECT_TRUE(any_node_of(*sum, KindSet{Kind::Literal}, [&](const ast::Expression&) {
    return any_node_of(*other, columns, named_c);
  }));
}

// The census under a question is read in place: questions its test asks about other trees
// (through the census, a scan of kinds, or a census taken and kept) are answered apart, and
// the outer question still meets every node of its own tree, in the same census order.
TEST(Walks, QuestionsInsideATestLeaveTheOuterCensusWhole) {
  ExprPtr tree = binary(Kind::Add, binary(Kind::Mul, column("a"), column("b")), column("c"));
  ExprPtr other = binary(Kind::Sub, number("1"), column("z"));
  const KindSet columns{Kind::Column};
  std::vector<std::string> met;
  const bool found = any_node_of(*tree, columns, [&](const ast::Expression& node) {
    met.push_back(node.as<ast::Column>().name.name);
    EXPECT_TRUE(any_node_of(*other, columns, [](const ast::Expression& n) { return n.as<ast::Column>().name.name == "z"; }));
    EXPECT_TRUE(tree_may_hold(*other, KindSet{Kind::Literal}));
    TreeCensus census = take_census(*other);
    EXPECT_EQ(census.nodes.size(), 3u);
    keep_census(std::move(census));
    return node.as<ast::Column>().name.name == "b";
  });
  EXPECT_TRUE(found);
  EXPECT_EQ(met, (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(take_census(*tree).nodes.size(), 5u);
}

// Nodes found through the census are changed once each; one that a change frees before its
// turn is not changed, and a node a change adds is not looked at.
TEST(Walks, CensusNodesAreChangedOnceUnlessFreed) {
  std::vector<ExprPtr> h_args;
  h_args.push_back(column("x"));
  std::vector<ExprPtr> g_args;
  g_args.push_back(function("h", std::move(h_args)));
  std::vector<ExprPtr> f_args;
  f_args.push_back(function("g", std::move(g_args)));
  f_args.push_back(column("y"));
  ExprPtr f = function("f", std::move(f_args));
  Order changed;
  change_census_nodes(
      *f, KindSet{Kind::Function}, [](const ast::Expression& n) { return n.as<ast::Function>().name != "added"; },
      [&](ast::Expression& node) {
        auto& call = node.as<ast::Function>();
        changed.push_back(call.name);
        if (call.name == "g") call.args.clear();
        if (call.name == "f") call.args.push_back(function("added", {}));
      });
  // The census lists f before g, and g frees h.
  EXPECT_EQ(changed, (Order{"f", "g"}));
  EXPECT_EQ(walk_order<PreOrderWalk>(*f), (Order{"function f", "function g", "column y", "function added"}));
}

// A walk builds nodes that never enter the tree (a copy of a CTE query, CASE branch or ORDER
// BY item kept against a failed rewrite; a record offered as a node of its own) and frees
// them unused; the census must still see every change the walk makes there, whether the
// rewrite builds a new node or changes an ORDER BY item it hands back as it came.
TEST(Walks, CensusSeesChangesMadeWhereTheWalkKeepsCopies) {
  auto named_z = [](const ast::Expression& n) { return n.as<ast::Column>().name.name == "z"; };
  const KindSet columns{Kind::Column};
  auto new_column = [](ExprPtr n) -> Result<ExprPtr> {
    if (n->kind() == Kind::Column && n->as<ast::Column>().name.name == "a") return column("z");
    return n;
  };
  auto item_in_place = [](ExprPtr n) -> Result<ExprPtr> {
    if (n->kind() == Kind::Ordered) n->as<ast::Ordered>().this_->as<ast::Column>().name.name = "z";
    return n;
  };
  struct Case {
    const char* sql;
    bool in_place;
  };
  for (const Case& c : {Case{"WITH w AS (SELECT a FROM t) SELECT * FROM w", false},
                        Case{"SELECT CASE WHEN a THEN 1 END FROM t", false}, Case{"SELECT b FROM t ORDER BY a", false},
                        Case{"SELECT b FROM t ORDER BY a", true},
                        Case{"SELECT ROW_NUMBER() OVER (ORDER BY a) FROM t", true}}) {
    auto tree = parse_one_statement(c.sql, DialectType::Generic);
    ASSERT_TRUE(tree) << c.sql;
    const ast::Expression* root = tree->get();
    EXPECT_FALSE(any_node_of(*root, columns, named_z)) << c.sql;
    Result<ExprPtr> walked =
        c.in_place ? transform_tree(std::move(*tree), item_in_place) : transform_tree(std::move(*tree), new_column);
    ASSERT_TRUE(walked) << c.sql;
    EXPECT_EQ(walked->get(), root) << c.sql;
    EXPECT_TRUE(any_node_of(**walked, columns, named_z)) << c.sql;
  }
}

}  // namespace
}  // namespace trelvane::traversal
