#include "traversal/transform.h"

#include <vector>

#include "core/node_accessors.h"
#include "core/stack_growth.h"
#include "traversal/children.h"
#include "traversal/scratch_vector.h"
#include "traversal/transform_fields.h"

namespace trelvane::traversal {
namespace {

// A child place still to be looked at, or one whose children are all rewritten and whose
// node is next. A node stays in its place while its children are rewritten: they are
// replaced where they lie, so nothing is taken out and put back.
struct WorkEntry {
  ast::ExprPtr* slot;
  bool expanded;
};

// Kinds without steps of their own have all their children rewritten generically, exactly
// as the explicit-stack path does, so they take it and cost no native recursion.
bool takes_iterative_path(const ast::Expression& node) {
  return is_iteratively_transformable(node) || field_steps(node.kind()).empty();
}

Result<ast::ExprPtr> run_walk(ast::ExprPtr root, RewriteFn rewrite) {
  ScratchVector<WorkEntry> work_list;
  ScratchVector<ast::ExprPtr*> child_list;
  std::vector<WorkEntry>& work = *work_list;
  std::vector<ast::ExprPtr*>& children = *child_list;
  work.push_back({&root, false});
  while (!work.empty()) {
    const WorkEntry entry = work.back();
    work.pop_back();
    ast::ExprPtr& slot = *entry.slot;
    if (!entry.expanded && takes_iterative_path(*slot)) {
      work.push_back({entry.slot, true});
      children.clear();
      for_each_child(*slot, [&](ast::ExprPtr& child) { children.push_back(&child); });
      // The first child on top, so it is finished first.
      for (auto it = children.rbegin(); it != children.rend(); ++it) work.push_back({*it, false});
      continue;
    }
    Result<ast::ExprPtr> done =
        entry.expanded ? rewrite(std::move(slot)) : transform_node_children(std::move(slot), rewrite);
    if (!done) return std::unexpected(std::move(done.error()));
    slot = std::move(*done);
  }
  return root;
}

}  // namespace

Result<ast::ExprPtr> transform_tree(ast::ExprPtr root, RewriteFn rewrite) {
  if (!root) return root;
  return with_stack_growth([&] { return run_walk(std::move(root), rewrite); });
}

SqlError unsupported_postgres_format(DialectType dialect, std::string detail) {
  return SqlError::unsupported("PostgreSQL format() (" + detail + ")", dialect_name_string(dialect));
}

SqlError unsupported_postgres_format_str(DialectType dialect, std::string_view detail) {
  return unsupported_postgres_format(dialect, std::string(detail));
}

}  // namespace trelvane::traversal
