#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ast/tree_builders.h"
#include "core/node_shapes.h"
#include "traversal/tree_comments.h"

namespace trelvane {
namespace {

using namespace ast;
using namespace ast::testing;

std::vector<std::string> sorted(std::vector<std::string> texts) {
  std::ranges::sort(texts);
  return texts;
}

// What a rewrite left behind of the comments a statement held goes on its root, each copy
// counted apart; a tree that still holds them all, anywhere and in any order, is left as it is.
TEST(NodeShapes, CommentsLeftBehindCountEveryCopy) {
  const std::vector<std::string> many(10, "c");
  struct Case {
    std::vector<std::string> held, on_root, on_child, restored;
  };
  const Case cases[] = {
      {{"a"}, {"a"}, {}, {}},
      {{"a", "b"}, {"b", "a"}, {}, {}},
      {{"a", "b"}, {"a"}, {"b"}, {}},
      {{"a"}, {}, {}, {"a"}},
      {{"a", "a"}, {"a"}, {}, {"a"}},
      {{"a", "a"}, {"a"}, {"a"}, {}},
      {{"a", "b", "a"}, {"b"}, {"a"}, {"a"}},
      // More comments than are compared pairwise.
      {many, std::vector<std::string>(9, "c"), {}, {"c"}},
      {many, std::vector<std::string>(9, "c"), {"c"}, {}},
  };
  for (const Case& c : cases) {
    ExprPtr child = column("x");
    child->as<Column>().trailing_comments = c.on_child;
    ExprPtr root = binary(Kind::Add, std::move(child), column("y"));
    root->as<BinaryOp>().trailing_comments = c.on_root;
    const Expression* before = root.get();
    std::vector<std::string> expected = c.on_root;
    expected.insert(expected.end(), c.on_child.begin(), c.on_child.end());
    expected.insert(expected.end(), c.restored.begin(), c.restored.end());

    ExprPtr after = with_comments_left_behind(std::move(root), c.held);
    EXPECT_EQ(after.get() == before, c.restored.empty()) << c.held.size() << " held, " << c.on_root.size() << " on the root";
    EXPECT_EQ(sorted(traversal::comments_in_tree(*after)), sorted(expected));
  }
}

}  // namespace
}  // namespace trelvane
