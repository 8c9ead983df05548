/*
 * Renames column qualifiers inside an expression tree while respecting nested queries that reuse
 * the same names, and builds lower-cased lookup keys for table references. The renaming walks the
 * tree with its own stack and, at each SELECT, filters the names through that query's sources, so
 * a qualifier is changed only where it still means the outer source. The key builder is
 * independent of that walk.
 */
#include "semantic/binding.h"

#include <algorithm>

#include "traversal/children.h"

namespace trelvane::semantic {

using K = ast::Kind;

std::vector<std::string> names_not_bound_by_query(const std::vector<std::string>& names, const Scope& query_scope) {
  std::vector<std::string> kept;
  for (const std::string& name : names) {
    const bool bound = std::any_of(query_scope.sources.begin(), query_scope.sources.end(),
                                   [&](const auto& entry) { return ascii_iequals(entry.first, name); });
    if (!bound) kept.push_back(name);
  }
  return kept;
}

void bind_column_qualifiers(ast::Expression& root, const std::vector<std::string>& names,
                            const ast::Identifier& replacement) {
  // Each entry carries the names still bound at its point; a SELECT narrows them.
  struct Entry {
    ast::Expression* node;
    std::shared_ptr<const std::vector<std::string>> names;
  };
  // Children share their parent's name list through the pointer, so a new list is made only where
  // a SELECT removes names.
  std::vector<Entry> stack{{&root, std::make_shared<const std::vector<std::string>>(names)}};
  while (!stack.empty()) {
    Entry entry = std::move(stack.back());
    stack.pop_back();
    ast::Expression& node = *entry.node;
    if (node.kind() == K::Select) {
      Scope scope = build_query_scope(build_level_scope(node));
      auto kept = names_not_bound_by_query(*entry.names, scope);
      // Filtering only removes names, so equal sizes mean an unchanged list.
      if (kept.size() != entry.names->size()) entry.names = std::make_shared<const std::vector<std::string>>(std::move(kept));
    }
    // With no names left nothing below can match, so the whole subtree is skipped.
    if (entry.names->empty()) continue;
    if (node.kind() == K::Column) {
      auto& column = node.as<ast::Column>();
      if (column.table && std::any_of(entry.names->begin(), entry.names->end(),
                                      [&](const std::string& n) { return ascii_iequals(column.table->name, n); })) {
        column.table->name = replacement.name;
        column.table->quoted = replacement.quoted;
        column.table->trailing_comments = replacement.trailing_comments;
      }
    }
    traversal::for_each_child(node, [&](ast::ExprPtr& child) {
      if (child) stack.push_back({child.get(), entry.names});
    });
  }
}

// Keys run from most to least specific: catalog A, schema B and table C give a.b.c, b.c and c. A
// catalog without a schema adds no key.
std::vector<std::string> table_reference_keys(const ast::TableRef& table) {
  std::vector<std::string> keys;
  const std::string name = unicode_lower(table.name.name);
  if (table.catalog && table.schema)
    keys.push_back(unicode_lower(table.catalog->name) + "." + unicode_lower(table.schema->name) + "." + name);
  if (table.schema) keys.push_back(unicode_lower(table.schema->name) + "." + name);
  keys.push_back(name);
  return keys;
}

}  // namespace trelvane::semantic
