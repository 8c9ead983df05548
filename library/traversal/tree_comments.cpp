#include "traversal/tree_comments.h"

#include "traversal/child_refs.h"
#include "traversal/comment_fields.h"

namespace trelvane::traversal {

std::vector<std::string> comments_in_tree(const ast::Expression& tree) {
  std::vector<std::string> held;
  std::vector<const ast::Expression*> pending{&tree};
  // One appender for the whole walk: a statement whose comments stand off its root is read
  // whole before its rewrites.
  ChildRefAppender appender(pending);
  while (!pending.empty()) {
    const ast::Expression* node = pending.back();
    pending.pop_back();
    collect_own_comments(*node, held);
    append_child_refs(*node, appender);
  }
  return held;
}

}  // namespace trelvane::traversal
