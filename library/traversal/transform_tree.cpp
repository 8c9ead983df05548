#include "traversal/transform.h"

#include <vector>

#include "core/node_accessors.h"
#include "core/stack_growth.h"
#include "traversal/children.h"
#include "traversal/transform_fields.h"

namespace trelvane::traversal {
namespace {

// A node still to be looked at, or one whose `taken` children are out on the work stack
// (their places hold `null` placeholders) and whose results will come back in order.
struct WorkEntry {
  ast::ExprPtr node;
  std::size_t taken = 0;
  bool expanded = false;
};

// Kinds without steps of their own have all their children rewritten generically, exactly
// as the explicit-stack path does, so they take it and cost no native recursion.
bool takes_iterative_path(const ast::Expression& node) {
  return is_iteratively_transformable(node) || field_steps(node.kind()).empty();
}

Result<ast::ExprPtr> run_walk(ast::ExprPtr root, RewriteFn rewrite) {
  std::vector<WorkEntry> work;
  std::vector<ast::ExprPtr> results;
  std::vector<ast::ExprPtr> taken;
  work.push_back({std::move(root)});
  while (!work.empty()) {
    WorkEntry entry = std::move(work.back());
    work.pop_back();
    if (!entry.expanded && takes_iterative_path(*entry.node)) {
      taken.clear();
      take_children_for_transform(*entry.node, taken);
      work.push_back({std::move(entry.node), taken.size(), true});
      // The first child on top, so it is finished first.
      for (auto it = taken.rbegin(); it != taken.rend(); ++it) work.push_back({std::move(*it)});
      continue;
    }
    if (!entry.expanded) {
      Result<ast::ExprPtr> done = transform_node_children(std::move(entry.node), rewrite);
      if (!done) return std::unexpected(std::move(done.error()));
      results.push_back(std::move(*done));
      continue;
    }
    if (results.size() < entry.taken) return std::unexpected(SqlError::internal("transform result stack underflow"));
    auto first = results.end() - static_cast<std::ptrdiff_t>(entry.taken);
    ChildSource source(std::span<ast::ExprPtr>(first, results.end()));
    restore_transformed_children(*entry.node, source);
    if (source.remaining() != 0)
      return std::unexpected(SqlError::internal("transform child restoration mismatch"));
    results.erase(first, results.end());
    Result<ast::ExprPtr> done = rewrite(std::move(entry.node));
    if (!done) return std::unexpected(std::move(done.error()));
    results.push_back(std::move(*done));
  }
  if (results.size() != 1) return std::unexpected(SqlError::internal("unexpected transform result stack size"));
  return std::move(results.front());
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
