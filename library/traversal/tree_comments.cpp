#include "traversal/tree_comments.h"

#include "traversal/children.h"
#include "traversal/comment_fields.h"

namespace trelvane::traversal {

std::vector<std::string> comments_in_tree(const ast::Expression& tree) {
  std::vector<std::string> held;
  std::vector<const ast::Expression*> pending{&tree};
  while (!pending.empty()) {
    const ast::Expression* node = pending.back();
    pending.pop_back();
    collect_own_comments(*node, held);
    push_child_refs(*node, pending);
  }
  return held;
}

}  // namespace trelvane::traversal
