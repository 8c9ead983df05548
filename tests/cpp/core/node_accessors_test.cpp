/*
 * Checks the functions that read a node without knowing its payload type: its main and second
 * child, its child list, its names, its comments, and whether it can be transformed iteratively.
 * Each answer depends on the node's kind, so two kinds with the same payload type can answer
 * differently. Child lookups are compared by address, which shows that they point into the node
 * itself and not at a copy.
 */
#include <gtest/gtest.h>

#include "ast/tree_builders.h"
#include "core/node_accessors.h"
#include "core/node_builders.h"

namespace trelvane {
namespace {

using namespace ast;
using namespace ast::testing;

ExprPtr power_of(ExprPtr base, ExprPtr exponent) {
  BinaryFunc f;
  f.this_ = std::move(base);
  f.expression = std::move(exponent);
  return make_node(Kind::Power, std::move(f));
}

// The target type stays at its default, since these tests look only at the operand and the kind.
ExprPtr cast_of(ExprPtr operand) {
  Cast c;
  c.this_ = std::move(operand);
  return make_node(Kind::Cast, std::move(c));
}

// Binary operators and two-argument functions keep their operands in differently named fields, yet
// both answer through the same two calls. A kind with one operand has a null second child.
TEST(NodeAccessors, PrimaryAndSecondaryChildren) {
  auto conj = binary(Kind::And, column("a"), column("b"));
  EXPECT_EQ(node_primary_child(*conj), conj->as<BinaryOp>().left.get());
  EXPECT_EQ(node_secondary_child(*conj), conj->as<BinaryOp>().right.get());

  auto power = power_of(column("x"), number("2"));
  EXPECT_EQ(node_primary_child(*power), power->as<BinaryFunc>().this_.get());
  EXPECT_EQ(node_secondary_child(*power), power->as<BinaryFunc>().expression.get());

  auto cast = cast_of(column("x"));
  EXPECT_EQ(node_primary_child(*cast), cast->as<Cast>().this_.get());
  EXPECT_EQ(node_secondary_child(*cast), nullptr);

  // A missing child is reported as null, so callers must test the pointer before they follow it.
  EXPECT_EQ(node_primary_child(*make_node(Kind::JSONValue, JSONValue{})), nullptr);
  EXPECT_EQ(node_primary_child(*make_node(Kind::Select, Select{})), nullptr);
  // The payload of this kind is the child pointer itself, with no record around it, hence the
  // as<ExprPtr>() below.
  auto ret = make_node(Kind::ReturnStmt, column("r"));
  EXPECT_EQ(node_primary_child(*ret), ret->as<ExprPtr>().get());
  // A payload type shared with kinds outside the table answers for the listed kinds only.
  UnaryFunc upper;
  upper.this_ = column("s");
  EXPECT_NE(node_primary_child(*make_node(Kind::Upper, UnaryFunc(upper))), nullptr);
  EXPECT_EQ(node_primary_child(*make_node(Kind::Trim, TrimFunc{})), nullptr);
}

TEST(NodeAccessors, ListChildren) {
  std::vector<ExprPtr> args;
  args.push_back(column("a"));
  args.push_back(column("b"));
  auto call = make_function_expr("f", std::move(args));
  auto list = node_list_children(*call);
  ASSERT_EQ(list.size(), 2u);
  // Equal addresses prove that the list is a view of the call's own arguments, so it must not be
  // used after the call node is gone.
  EXPECT_EQ(&list[0], &call->as<Function>().args[0]);
  EXPECT_TRUE(node_list_children(*make_node(Kind::Case, Case{})).empty());
  VarArgFunc coalesce;
  coalesce.expressions.push_back(column("a"));
  EXPECT_EQ(node_list_children(*make_node(Kind::Coalesce, std::move(coalesce))).size(), 1u);
}

// The two names answer different questions. For x AS y the name looks through the alias and gives
// x, while the output name gives y. A table without an alias or a function call has a name but an
// empty output name, and a string literal gives its text for both.
TEST(NodeAccessors, NameAndOutputName) {
  auto aliased = make_alias(column("x"), "y");
  EXPECT_EQ(node_name_text(*aliased), "x");
  EXPECT_EQ(node_output_name_text(*aliased), "y");

  TableRef table;
  table.name = ident("t");
  auto t = make_node(Kind::Table, std::move(table));
  EXPECT_EQ(node_name_text(*t), "t");
  EXPECT_EQ(node_output_name_text(*t), "");

  EXPECT_EQ(node_name_text(*make_node(Kind::Boolean, BooleanLiteral{true})), "TRUE");
  EXPECT_EQ(node_name_text(*make_string_literal("abc")), "abc");
  EXPECT_EQ(node_output_name_text(*make_string_literal("abc")), "abc");
  EXPECT_EQ(node_name_text(*make_function_expr("lower", {})), "lower");
  EXPECT_EQ(node_output_name_text(*make_function_expr("lower", {})), "");
  EXPECT_EQ(node_name_text(*make_node(Kind::JSONValue, JSONValue{})), "JSON_VALUE");

  Subquery sub;
  sub.this_ = make_node(Kind::Select, Select{});
  // The node is built from a copy, so that sub can be given an alias and used again below.
  EXPECT_EQ(node_output_name_text(*make_node(Kind::Subquery, Subquery(sub))), "");
  sub.alias = ident("s");
  EXPECT_EQ(node_output_name_text(*make_node(Kind::Subquery, std::move(sub))), "s");
  // An underscore goes before each capital after the first, so the run of capitals in JSONValue is
  // split letter by letter. The name text of the same node is JSON_VALUE, so the two must not be
  // mixed up.
  EXPECT_EQ(expression_kind_name(*make_node(Kind::JSONValue, JSONValue{})), "j_s_o_n_value");
}

// Only trailing comments are collected, in their order; the left comment is passed over. Glob has
// the same payload type as Add but yields nothing.
TEST(NodeAccessors, CommentsOnlyForTheListedKinds) {
  auto plus = binary(Kind::Add, column("a"), column("b"));
  plus->as<BinaryOp>().trailing_comments = {"one", "two"};
  plus->as<BinaryOp>().left_comments = {"left"};
  EXPECT_EQ(collect_node_comments(*plus), (std::vector<std::string_view>{"one", "two"}));

  auto glob = binary(Kind::Glob, column("a"), column("b"));
  glob->as<BinaryOp>().trailing_comments = {"c"};
  EXPECT_TRUE(collect_node_comments(*glob).empty());
}

TEST(NodeAccessors, IterativelyTransformable) {
  EXPECT_FALSE(is_iteratively_transformable(*column("a")));
  EXPECT_TRUE(is_iteratively_transformable(*make_node(Kind::Identifier, ident("a"))));
  EXPECT_FALSE(is_iteratively_transformable(*cast_of(column("a"))));

  // The select holds a column, which alone is refused above, so the answer does not require the
  // children to qualify. The variants below start from a copy of this one and add a single clause
  // each, which pins the refusal on that clause.
  Select plain;
  plain.expressions.push_back(column("a"));
  plain.where_clause = Where{column("w")};
  plain.group_by = GroupBy{};
  plain.limit = Limit{number("1")};
  EXPECT_TRUE(is_iteratively_transformable(*make_node(Kind::Select, Select(plain))));
  Select joined = plain;
  joined.joins.emplace_back();
  EXPECT_FALSE(is_iteratively_transformable(*make_node(Kind::Select, std::move(joined))));
  Select windowed = plain;
  windowed.windows.emplace();
  EXPECT_FALSE(is_iteratively_transformable(*make_node(Kind::Select, std::move(windowed))));

  Union u;
  EXPECT_TRUE(is_iteratively_transformable(*make_node(Kind::Union, Union(u))));
  u.order_by = OrderBy{};
  EXPECT_FALSE(is_iteratively_transformable(*make_node(Kind::Union, std::move(u))));
}

}  // namespace
}  // namespace trelvane
