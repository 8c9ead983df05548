#include "lineage/context.h"

#include "ast/ast_kinds.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/stack_growth.h"

namespace trelvane::lineage {

LineageNode& LineageContext::new_node() {
  if (nodes.size() >= node_budget) over_budget = true;
  return nodes.emplace_back();
}

const ast::Expression* LineageContext::keep(ast::ExprPtr expression) { return made.emplace_back(std::move(expression)).get(); }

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

std::unique_ptr<LineageContext> new_context(DialectType dialect, bool sources_omitted) {
  auto context = std::make_unique<LineageContext>();
  context->dialect = dialect;
  context->sources_omitted = sources_omitted;
  context->null_node = context->keep(make_null());
  return context;
}

}  // namespace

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
  for (const semantic::Scope& outer : outer_ctes) {
    if (!outer.cte) continue;
    const semantic::ScopeSource* source = inherited.find(outer.cte->alias.name);
    if (!source || source->cte != outer.cte) continue;
    bool seen = false;
    for (ScopeIndex index : context->visible_ctes) seen = seen || context->entry(index).scope.cte == outer.cte;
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
  TracePoint at{context.root, context.intern_visible(context.visible_ctes), 0};
  auto node = build_lineage_node(context, target, at, {});
  // Errors below the root are dropped for fallbacks; an exhausted budget is not one of them.
  if (context.over_budget) return std::unexpected(ErrorHandle(node_budget_error(context.node_budget)));
  return node;
}

LineageTree::LineageTree() = default;
LineageTree::LineageTree(LineageTree&&) noexcept = default;
LineageTree& LineageTree::operator=(LineageTree&&) noexcept = default;
LineageTree::~LineageTree() = default;

std::string_view set_operator_text(SetOperator op) noexcept {
  static constexpr std::string_view kTexts[] = {"union", "intersect", "except"};
  return kTexts[static_cast<std::size_t>(op)];
}

namespace {

Result<LineageTree> build_lineage_for(const ColumnTarget& target, const ast::Expression& statement, DialectType dialect) {
  auto prepared = prepare_lineage_statement(statement, nullptr);
  if (!prepared) return std::move(prepared).failure();
  LineageTree tree;
  tree.statement = std::move(*prepared);
  tree.context = new_context(dialect, false);
  tree.context->root = flatten_scope_tree(*tree.context, semantic::build_scope(*tree.statement.query));
  auto root = trace_output_column(*tree.context, target);
  if (!root) return std::move(root).failure();
  tree.root = *root;
  return tree;
}

}  // namespace

Result<LineageTree> build_lineage(std::string_view column, const ast::Expression& statement, DialectType dialect) {
  return build_lineage_for(ColumnTarget{std::string(column)}, statement, dialect);
}

Result<LineageTree> build_lineage_at(std::uint64_t ordinal, const ast::Expression& statement, DialectType dialect) {
  return build_lineage_for(ColumnTarget{ordinal}, statement, dialect);
}

void collect_source_tables(const LineageNode& root, std::set<std::string>& out) {
  std::vector<const LineageNode*> stack{&root};
  std::set<const LineageNode*> seen;  // shared nodes are read once
  while (!stack.empty()) {
    const LineageNode* node = stack.back();
    stack.pop_back();
    if (!seen.insert(node).second) continue;
    if (node->source && node->source->kind() == ast::Kind::Table)
      out.insert(node->source->as<ast::TableRef>().name.name);
    for (auto it = node->downstream.rbegin(); it != node->downstream.rend(); ++it) stack.push_back(*it);
  }
}

}  // namespace trelvane::lineage
