#include <gtest/gtest.h>

#include "ast/tree_builders.h"
#include "normalization/numeric_class.h"

namespace trelvane::normalization {
namespace {

using ast::ExprPtr;
using ast::Kind;
using ast::testing::binary;
using ast::testing::number;

ExprPtr sum(const char* left, const char* right) { return binary(Kind::Add, number(left), number(right)); }

// A sum freed while the memo lives, and another built in its place from the same blocks: the
// memo must class the new one by what it holds, not by what the old one at its address held.
TEST(NumericClassMemo, ClassesANodeBuiltWhereAFreedOneWas) {
  NumericClassMemo memo;
  ExprPtr whole = sum("1", "2");
  EXPECT_EQ(numeric_class_of(*whole, &memo), NumericClass::Integer);
  const ast::Expression* old_node = whole.get();
  const ast::Expression* old_left = whole->as<ast::BinaryOp>().left.get();
  const ast::Expression* old_right = whole->as<ast::BinaryOp>().right.get();
  whole = nullptr;
  ExprPtr fraction = sum("1.5", "2");
  const auto& op = fraction->as<ast::BinaryOp>();
  if (fraction.get() != old_node || op.left.get() != old_left || op.right.get() != old_right)
    GTEST_SKIP() << "the blocks were not reused in the same places";
  EXPECT_EQ(numeric_class_of(*fraction, &memo), NumericClass::Decimal);
}

}  // namespace
}  // namespace trelvane::normalization
