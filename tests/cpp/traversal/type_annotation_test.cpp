/*
 * Runs annotate_subquery_types over small hand-built trees with a fake context in place of real
 * type rules. The traversal calls back into the context, which logs each call and sets types, so
 * the tests can check both the visiting order and the types left on the nodes. The log is never
 * cleared, so each test makes its own context.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builders.h"
#include "core/node_classification.h"
#include "traversal/type_annotation.h"

namespace trelvane::traversal {
namespace {

using namespace testing;

// Queries report one INT column per projection; every node gets BIGINT, except columns,
// which stay untyped; the order of inference is recorded.
struct FakeContext final : TypeAnnotationContext {
  std::vector<std::string> inferred;
  std::optional<ast::DataType> annotate_query(ast::Expression& query) override {
    inferred.push_back("query");
    if (query.as<ast::Select>().expressions.size() != 1) return std::nullopt;
    return ast::DataType{ast::DataType::Int{}};
  }
  void record_type(ast::Expression& node) override {
    inferred.push_back(describe(node));
    // Subqueries are skipped too, so the INT expected on a scalar subquery cannot be a BIGINT
    // written here.
    if (node.kind() != Kind::Column && node.kind() != Kind::Subquery)
      set_inferred_type(node, ast::DataType{ast::DataType::BigInt{}});
  }
};

TEST(TypeAnnotation, ChildrenBeforeParents) {
  FakeContext context;
  ExprPtr tree = binary(Kind::Add, column("a"), binary(Kind::Mul, column("b"), number("2")));
  annotate_subquery_types(context, *tree);
  EXPECT_EQ(context.inferred, (std::vector<std::string>{"column a", "column b", "literal 2", "mul", "add"}));
  ASSERT_NE(inferred_type_of(*tree), nullptr);
  EXPECT_EQ(*inferred_type_of(*tree), (ast::DataType{ast::DataType::BigInt{}}));
}

TEST(TypeAnnotation, ScalarSubqueriesTakeTheirSingleColumnsType) {
  FakeContext context;
  ExprPtr one = subquery(node(select({column("x")})));
  annotate_subquery_types(context, *one);
  ASSERT_TRUE(one->as<ast::Subquery>().inferred_type);
  EXPECT_EQ(*one->as<ast::Subquery>().inferred_type, (ast::DataType{ast::DataType::Int{}}));

  ExprPtr two = subquery(node(select({column("x"), column("y")})));
  // Starts with a stale TEXT type: two columns make annotate_query return nullopt, which must
  // clear the old type.
  two->as<ast::Subquery>().inferred_type = ast::DataType{ast::DataType::Text{}};
  annotate_subquery_types(context, *two);
  EXPECT_FALSE(two->as<ast::Subquery>().inferred_type);
}

TEST(TypeAnnotation, CastsAnnotateOnlyTheirOperand) {
  FakeContext context;
  ast::Cast cast;
  cast.this_ = column("x");
  cast.to = ast::DataType{ast::DataType::Int{}};
  // The format is an expression too; visiting it would log "column fmt" and break the exact match
  // below.
  cast.format = column("fmt");
  ExprPtr tree = ast::make_node(Kind::Cast, std::move(cast));
  annotate_subquery_types(context, *tree);
  EXPECT_EQ(context.inferred, (std::vector<std::string>{"column x", "cast"}));
}

}  // namespace
}  // namespace trelvane::traversal
