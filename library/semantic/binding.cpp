#include "semantic/binding.h"

#include <algorithm>

#include "traversal/children.h"

namespace trelvane::semantic {
namespace {

using K = ast::Kind;

bool is_struct_call(const ast::Expression& node) {
  return node.kind() == K::Function && ascii_iequals(node.as<ast::Function>().name, "STRUCT");
}

bool has_alias_argument(const ast::Function& call) {
  return std::any_of(call.args.begin(), call.args.end(), [](const ast::ExprPtr& a) { return a && a->kind() == K::Alias; });
}

}  // namespace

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
  std::vector<Entry> stack{{&root, std::make_shared<const std::vector<std::string>>(names)}};
  while (!stack.empty()) {
    Entry entry = std::move(stack.back());
    stack.pop_back();
    ast::Expression& node = *entry.node;
    if (node.kind() == K::Select) {
      Scope scope = build_query_scope(build_level_scope(node));
      auto kept = names_not_bound_by_query(*entry.names, scope);
      if (kept.size() != entry.names->size()) entry.names = std::make_shared<const std::vector<std::string>>(std::move(kept));
    }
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

std::vector<std::string> table_reference_keys(const ast::TableRef& table) {
  std::vector<std::string> keys;
  const std::string name = unicode_lower(table.name.name);
  if (table.catalog && table.schema)
    keys.push_back(unicode_lower(table.catalog->name) + "." + unicode_lower(table.schema->name) + "." + name);
  if (table.schema) keys.push_back(unicode_lower(table.schema->name) + "." + name);
  keys.push_back(name);
  return keys;
}

std::optional<std::vector<ast::ExprPtr>> propagate_struct_field_names(const std::vector<ast::ExprPtr>& elements) {
  if (elements.size() < 2 || !elements.front() || !is_struct_call(*elements.front())) return std::nullopt;
  const auto& first = elements.front()->as<ast::Function>();
  if (!has_alias_argument(first)) return std::nullopt;
  std::vector<const ast::Identifier*> field_names;
  for (const ast::ExprPtr& arg : first.args)
    field_names.push_back(arg && arg->kind() == K::Alias ? &arg->as<ast::Alias>().alias : nullptr);
  std::vector<ast::ExprPtr> out{elements.front()};
  bool changed = false;
  for (std::size_t i = 1; i < elements.size(); ++i) {
    const ast::ExprPtr& element = elements[i];
    if (!element || !is_struct_call(*element) || element->as<ast::Function>().args.size() != first.args.size() ||
        has_alias_argument(element->as<ast::Function>())) {
      out.push_back(element);
      continue;
    }
    ast::Function call;
    call.name = "STRUCT";
    for (std::size_t a = 0; a < first.args.size(); ++a) {
      const ast::ExprPtr& arg = element->as<ast::Function>().args[a];
      if (!field_names[a]) {
        call.args.push_back(arg);
        continue;
      }
      ast::Alias alias;
      alias.this_ = arg;
      alias.alias.name = field_names[a]->name;
      call.args.push_back(ast::make_node(K::Alias, std::move(alias)));
    }
    out.push_back(ast::make_node(K::Function, std::move(call)));
    changed = true;
  }
  if (!changed) return std::nullopt;
  return out;
}

}  // namespace trelvane::semantic
