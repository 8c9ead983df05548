/*
 * Pins down the visits that reach a node's children in place: rewriting them through a callback,
 * checking them one by one, and listing them with their data types or paths. Each test builds a
 * small tree, records in a vector what the callback is handed, and compares that record with the
 * expected order. The first two also check that an error ends the visit and comes back through a
 * variable of the caller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builders.h"
#include "traversal/children.h"

namespace trelvane::traversal {
namespace {

using namespace testing;

std::string name_of(const ExprPtr& e) { return e->as<ast::Column>().name.name; }

// The callback renames a to a', fails on b and is never handed c, so copied holds only a and b. By
// then a has been written back, so a failed rewrite leaves the node partly changed.
TEST(InPlaceVisits, ScopeRewriteKeepsTheFirstErrorAndLeavesTheRestAsTheyWere) {
  ExprPtr query = node(select({column("a"), column("b"), column("c")}));
  std::vector<std::string> copied;
  std::optional<SqlError> error;
  transform_children_in_scope(*query, error, [&](ExprPtr copy) -> Result<ExprPtr> {
    copied.push_back(name_of(copy));
    if (name_of(copy) == "b") return std::unexpected(SqlError::generate("b fails"));
    copy->as<ast::Column>().name.name += "'";
    return copy;
  });
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, SqlError::generate("b fails"));
  EXPECT_EQ(copied, (std::vector<std::string>{"a", "b"}));
  const auto& projection = query->as<ast::Select>().expressions;
  EXPECT_EQ(name_of(projection[0]), "a'");
  EXPECT_EQ(name_of(projection[1]), "b");
  EXPECT_EQ(name_of(projection[2]), "c");
}

TEST(InPlaceVisits, GuardedChecksStopAtTheFirstFailure) {
  ExprPtr sum = binary(Kind::Add, column("a"), column("b"));
  std::vector<std::string> checked;
  Result<void> result;
  transform_children_stack_guarded(*sum, result, [&](ExprPtr& child) -> Result<void> {
    checked.push_back(name_of(child));
    return std::unexpected(SqlError::unsupported("DUMMY", "tsql"));
  });
  EXPECT_FALSE(result);
  EXPECT_EQ(checked, (std::vector<std::string>{"a"}));
}

TEST(InPlaceVisits, DataTypesAreCheckedBeforeTheirPositions) {
  ast::StructField field;
  field.name = "f";
  field.data_type = ast::DataType{ast::DataType::Int{}};
  field.options.push_back(column("opt"));
  ast::Cast cast;
  cast.this_ = column("x");
  cast.to = ast::DataType{ast::DataType::Array{ast::DataType{ast::DataType::Struct{{field}, false}}, {}}};
  cast.format = column("fmt");
  ExprPtr tree = ast::make_node(Kind::Cast, std::move(cast));

  std::vector<std::string> events;
  std::vector<const ast::Expression*> stack;
  push_child_refs_for_check(*tree, stack, [&](const ast::DataType& type) {
    // The stack size dates each type against the children pushed so far: 1 means x is already
    // there while opt, which sits inside the struct field, is not.
    events.push_back(std::string(ast::variant_name(type)) + " after " + std::to_string(stack.size()));
  });
  EXPECT_EQ(events, (std::vector<std::string>{"Array after 1", "Struct after 1", "Int after 1"}));
  ASSERT_EQ(stack.size(), 3u);
  EXPECT_EQ(stack[1]->as<ast::Column>().name.name, "opt");

  ChildPath path;
  std::vector<ChildPath> paths;
  visit_children_with_path(*tree, path, [&](const ChildPath& p, const ast::Expression&) { paths.push_back(p); });
  ASSERT_EQ(paths.size(), 3u);
  // Only expressions get a path (x, opt and fmt); the types on the way to opt appear as steps
  // within its path.
  EXPECT_EQ(paths[1], (ChildPath{"to", "element_type", "fields", std::size_t{0}, "options", std::size_t{0}}));
  EXPECT_EQ(paths[2], (ChildPath{"format"}));
}

}  // namespace
}  // namespace trelvane::traversal
