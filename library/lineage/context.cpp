// The lineage context: the flattened scope tree, the node arena, and the contexts of query
// analysis.
#include "lineage/context.h"

#include "ast/ast_kinds.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/stack_growth.h"

namespace trelvane::lineage {

bool LineageContext::take_step() {
  if (++steps > step_budget) over_budget = true;
  return !over_budget;
}

LineageNode& LineageContext::new_node() {
  take_step();
  return nodes.emplace_back();
}

const ast::Expression* LineageContext::keep(ast::ExprPtr expression) {
  return made.emplace_back(std::move(expression)).get();
}

VisibleId LineageContext::intern_visible(std::vector<ScopeIndex> list) {
  auto [it, added] = visible_ids.try_emplace(list, static_cast<VisibleId>(visible_lists.size()));
  if (added) visible_lists.push_back(std::move(list));
  return it->second;
}

namespace {

std::vector<ScopeIndex> flatten_children(LineageContext& context, std::vector<semantic::Scope>& children) {
  std::vector<ScopeIndex> indices;
  indices.reserve(children.size());
  for (semantic::Scope& child : children)
    indices.push_back(with_stack_growth([&] { return flatten_scope_tree(context, std::move(child)); }));
  children.clear();
  return indices;
}

}  // namespace

std::unique_ptr<LineageContext> new_context(DialectType dialect, bool sources_omitted) {
  auto context = std::make_unique<LineageContext>();
  context->dialect = dialect;
  context->sources_omitted = sources_omitted;
  context->null_node = context->keep(make_null());
  return context;
}

ScopeIndex flatten_scope_tree(LineageContext& context, semantic::Scope scope) {
  ScopeEntry entry;
  entry.subqueries = flatten_children(context, scope.subquery_scopes);
  entry.derived = flatten_children(context, scope.derived_table_scopes);
  entry.ctes = flatten_children(context, scope.cte_scopes);
  entry.branches = flatten_children(context, scope.branch_scopes);
  entry.scope = std::move(scope);
  const auto index = static_cast<ScopeIndex>(context.scopes.size());
  for (const auto* list : {&entry.subqueries, &entry.derived, &entry.ctes, &entry.branches})
    for (ScopeIndex child : *list) context.scopes[child].parent = index;
  context.scopes.push_back(std::move(entry));
  return index;
}

std::unique_ptr<LineageContext> build_lineage_context(semantic::Scope scope, const std::vector<semantic::Scope>& outer_ctes,
                                                      DialectType dialect) {
  auto context = new_context(dialect, true);
  const semantic::CteSources inherited = scope.cte_sources;
  context->root = flatten_scope_tree(*context, std::move(scope));
  context->visible_ctes = context->entry(context->root).ctes;
  if (inherited.empty()) return context;
  // The enclosing queries' CTE scopes may come from another copy of the tree: they are matched
  // by content.
  auto same = [](const ast::Cte* a, const ast::Cte* b) { return a && b && (a == b || *a == *b); };
  for (const semantic::Scope& outer : outer_ctes) {
    if (!outer.cte) continue;
    const semantic::ScopeSource* source = inherited.find(outer.cte->alias.name);
    if (!source || !same(source->cte, outer.cte)) continue;
    bool seen = false;
    for (ScopeIndex index : context->visible_ctes) seen = seen || same(context->entry(index).scope.cte, outer.cte);
    if (!seen) context->visible_ctes.push_back(flatten_scope_tree(*context, outer));
  }
  return context;
}

const LineageNode& trace_table_column(LineageContext& context, std::string_view table, std::string_view column) {
  LineageNode& node = context.new_node();
  node.name = std::string(column);
  node.expression = context.keep(make_qualified_column(std::string(table), std::string(column)));
  node.source = context.null_node;
  TracePoint at{context.root, context.intern_visible(context.visible_ctes), 0};
  trace_qualified_column(context, node, at, table, column, column);
  return node;
}

Result<const LineageNode*> trace_output_column(LineageContext& context, const ColumnTarget& target) {
  return trace_output_column(context, context.root, target);
}

Result<const LineageNode*> trace_output_column(LineageContext& context, ScopeIndex scope, const ColumnTarget& target) {
  TracePoint at{scope, context.intern_visible(context.visible_ctes), 0};
  auto node = build_lineage_node(context, target, at, {});
  // Errors below the root are dropped for fallbacks; an exhausted budget is not one of them.
  if (context.over_budget) return std::unexpected(ErrorHandle(step_budget_error(context.step_budget)));
  return node;
}

std::optional<ScopeIndex> find_scope_index(const LineageContext& context, const semantic::Scope& scope) {
  for (ScopeIndex i = 0; i < context.scopes.size(); ++i) {
    const semantic::Scope& entry = context.scopes[i].scope;
    if (entry.expression == scope.expression && entry.scope_type == scope.scope_type) return i;
  }
  return std::nullopt;
}

}  // namespace trelvane::lineage
