#include <gtest/gtest.h>

#include <thread>

#include "ast/interchange.h"
#include "tree_builders.h"

namespace trelvane::ast {
namespace {

using namespace testing;

// (((a OR a) OR a) ... ): each level nests one node deeper on the left.
ExprPtr left_deep_or_chain(int terms) {
  ExprPtr tree = column("a");
  for (int i = 1; i < terms; ++i) tree = binary(Kind::Or, std::move(tree), column("a"));
  return tree;
}

TEST(DeepTrees, CopyCompareWriteAndFreeWithoutOverflow) {
  ExprPtr tree = left_deep_or_chain(200000);
  ExprPtr copy = tree;
  EXPECT_TRUE(copy == tree);
  std::string text = compact_text(encode_expression(*tree));
  EXPECT_EQ(text.rfind(R"({"or":{"left":{"or":)", 0), 0u);
  copy = nullptr;
  tree = nullptr;
}

TEST(DeepTrees, WorksOnThreadsWithSmallStacks) {
  // A thread's default stack is smaller than the main one; growth must still kick in.
  std::thread worker([] {
    ExprPtr tree = left_deep_or_chain(100000);
    ExprPtr copy = tree;
    EXPECT_TRUE(copy == tree);
  });
  worker.join();
}

TEST(DeepTrees, ExceptionsCrossStackSegments) {
  auto throw_deep = [](auto& self, int depth) -> int {
    if (depth == 0) throw std::runtime_error("bottom");
    return with_stack_growth([&] { return self(self, depth - 1) + 1; });
  };
  EXPECT_THROW(throw_deep(throw_deep, 200000), std::runtime_error);
}

}  // namespace
}  // namespace trelvane::ast
