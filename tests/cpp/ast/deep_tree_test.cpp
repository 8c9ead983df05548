#include <gtest/gtest.h>

#include <thread>

#include "ast/interchange.h"
#include "ast/nodes_freed.h"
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

// a OR (a OR (a ... )): each level nests one node deeper on the right.
ExprPtr right_deep_or_chain(int terms) {
  ExprPtr tree = column("a");
  for (int i = 1; i < terms; ++i) tree = binary(Kind::Or, column("a"), std::move(tree));
  return tree;
}

// f(a OR a, f(a OR a, ...)): children in lists and in single fields, nested.
ExprPtr nested_calls(int depth) {
  ExprPtr tree = column("a");
  for (int i = 0; i < depth; ++i) {
    Function call;
    call.name = "f";
    call.args.push_back(binary(Kind::Or, column("a"), column("a")));
    call.args.push_back(std::move(tree));
    tree = make_node(Kind::Function, std::move(call));
  }
  return tree;
}

// ((a + 1 AS x) AS x) ...: each level nests one node deeper in an alias's value.
ExprPtr nested_aliases(int depth) {
  ExprPtr tree = binary(Kind::Add, column("a"), number("1"));
  for (int i = 0; i < depth; ++i) {
    Alias alias;
    alias.this_ = std::move(tree);
    alias.alias = ident("x");
    tree = make_node(Kind::Alias, std::move(alias));
  }
  return tree;
}

// Freeing a tree frees every node it holds, however the nodes nest: none is lost while it waits
// for its turn, and the count that walks rely on sees each one.
TEST(DeepTrees, FreeingATreeFreesEveryNodeOnce) {
  const struct {
    const char* shape;
    ExprPtr (*build)(int);
    int size;
  } cases[] = {
      {"left-deep", left_deep_or_chain, 200000},
      {"right-deep", right_deep_or_chain, 200000},
      {"nested calls", nested_calls, 50000},
      {"nested aliases", nested_aliases, 200000},
  };
  for (const auto& c : cases) {
    const std::uint64_t built_before = nodes_built;
    ExprPtr tree = c.build(c.size);
    const std::uint64_t built = nodes_built - built_before;
    const std::uint64_t freed_before = nodes_freed;
    tree = nullptr;
    EXPECT_EQ(nodes_freed - freed_before, built) << c.shape;
  }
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
