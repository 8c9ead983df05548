// The lineage context: the flattened scope tree, the node arena, and the contexts of query
// analysis.
#include "lineage/context.h"

#include <algorithm>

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

std::size_t VisiblePartsHash::operator()(const VisibleParts& parts) const noexcept {
  auto mix = [](std::size_t h, std::size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); };
  std::size_t h = parts.size();
  for (const VisiblePart& part : parts) {
    h = mix(h, (std::size_t{part.owner} << 8) | static_cast<std::size_t>(part.kind));
    for (ScopeIndex scope : part.left_out) h = mix(h, scope);
  }
  return h;
}

bool defines_cte(const ScopeEntry& entry, std::string_view name) {
  return entry.scope.cte && entry.scope.cte->alias.name == name;
}

namespace {

// Lists up to this long are scanned rather than indexed by name.
constexpr std::size_t kScannedList = 8;

}  // namespace

void LineageContext::set_start(StartCtes start) {
  start_ = std::move(start);
  start_names_ = {};
  visible_lists_.clear();
  visible_ids_.clear();
  below_.clear();
}

VisibleId LineageContext::start_visible() {
  if (visible_lists_.empty()) {
    VisibleParts parts;
    if (!start_.listed.empty()) parts.push_back({VisiblePart::Kind::Listed, 0, {}});
    if (start_.names && !start_.names->empty() && start_.inherited && !start_.inherited->empty())
      parts.push_back({VisiblePart::Kind::Named, 0, {}});
    intern_visible(std::move(parts));
  }
  return 0;
}

VisibleId LineageContext::intern_visible(VisibleParts parts) {
  auto [it, added] = visible_ids_.try_emplace(parts, static_cast<VisibleId>(visible_lists_.size()));
  if (added) visible_lists_.push_back(std::move(parts));
  return it->second;
}

const std::vector<ScopeIndex>& LineageContext::part_list(const VisiblePart& part) const {
  return part.kind == VisiblePart::Kind::Owned ? entry(part.owner).ctes : start_.listed;
}

LineageContext::ListNames& LineageContext::part_names(const VisiblePart& part) {
  return part.kind == VisiblePart::Kind::Owned ? owned_names_[part.owner] : start_names_;
}

std::span<const ScopeIndex> LineageContext::candidates(const std::vector<ScopeIndex>& list, ListNames& names,
                                                       std::string_view name) {
  if (list.size() <= kScannedList) return list;
  if (!names.made) {
    for (ScopeIndex scope : list)
      if (const ast::Cte* cte = entry(scope).scope.cte) names.by_name[std::string(cte->alias.name)].push_back(scope);
    names.made = true;
  }
  auto found = names.by_name.find(name);
  if (found == names.by_name.end()) return {};
  return found->second;
}

std::optional<ScopeIndex> LineageContext::first_in_list(const std::vector<ScopeIndex>& list, ListNames& names,
                                                        std::string_view name,
                                                        const std::vector<ScopeIndex>& left_out) {
  for (ScopeIndex scope : candidates(list, names, name))
    if (defines_cte(entry(scope), name) && !std::binary_search(left_out.begin(), left_out.end(), scope)) return scope;
  return std::nullopt;
}

bool LineageContext::list_holds(const std::vector<ScopeIndex>& list, ListNames& names, ScopeIndex scope) {
  const ast::Cte* cte = entry(scope).scope.cte;
  if (!cte) return false;
  const std::span<const ScopeIndex> found = candidates(list, names, cte->alias.name);
  return std::find(found.begin(), found.end(), scope) != found.end();
}

std::optional<ScopeIndex> LineageContext::named_scope(std::string_view name) {
  const semantic::ScopeSource* source = start_.names->find(name);
  if (!source || !source->cte) return std::nullopt;
  auto inherited = start_.inherited->find(source->cte);
  if (inherited == start_.inherited->end() || !defines_cte(entry(inherited->second), name)) return std::nullopt;
  // A CTE the start lists itself is not taken again.
  for (ScopeIndex listed : candidates(start_.listed, start_names_, name))
    if (entry(listed).scope.cte == source->cte) return std::nullopt;
  return inherited->second;
}

std::optional<ScopeIndex> LineageContext::first_in_part(const VisiblePart& part, std::string_view name) {
  if (part.kind != VisiblePart::Kind::Named)
    return first_in_list(part_list(part), part_names(part), name, part.left_out);
  std::optional<ScopeIndex> scope = named_scope(name);
  if (scope && std::binary_search(part.left_out.begin(), part.left_out.end(), *scope)) return std::nullopt;
  return scope;
}

bool LineageContext::part_holds(const VisiblePart& part, ScopeIndex scope) {
  if (std::binary_search(part.left_out.begin(), part.left_out.end(), scope)) return false;
  if (part.kind != VisiblePart::Kind::Named) return list_holds(part_list(part), part_names(part), scope);
  const ast::Cte* cte = entry(scope).scope.cte;
  return cte && named_scope(cte->alias.name) == scope;
}

std::optional<ScopeIndex> LineageContext::find_visible_cte(VisibleId visible, std::string_view name) {
  for (const VisiblePart& part : visible_lists_[visible])
    if (auto scope = first_in_part(part, name)) return scope;
  return std::nullopt;
}

VisibleId LineageContext::visible_below(ScopeIndex scope, VisibleId visible) {
  const std::uint64_t key = (std::uint64_t{scope} << 32) | visible;
  if (auto it = below_.find(key); it != below_.end()) return it->second;
  VisibleParts parts = visible_lists_[visible];
  bool changed = false;
  for (VisiblePart& part : parts) {
    if (!part_holds(part, scope)) continue;
    part.left_out.insert(std::upper_bound(part.left_out.begin(), part.left_out.end(), scope), scope);
    changed = true;
  }
  // A part whose scopes are all left out shows nothing: without it, equal lists stay one.
  std::erase_if(parts, [&](const VisiblePart& part) {
    return part.kind != VisiblePart::Kind::Named && part.left_out.size() == part_list(part).size();
  });
  if (!entry(scope).ctes.empty()) {
    parts.insert(parts.begin(), VisiblePart{VisiblePart::Kind::Owned, scope, {}});
    changed = true;
  }
  const VisibleId id = changed ? intern_visible(std::move(parts)) : visible;
  below_.emplace(key, id);
  return id;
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
  StartCtes start{context->entry(context->root).ctes};
  // The enclosing queries' CTE scopes may come from another copy of the tree: they are matched
  // by content.
  auto same = [](const ast::Cte* a, const ast::Cte* b) { return a && b && (a == b || *a == *b); };
  for (const semantic::Scope& outer : outer_ctes) {
    if (inherited.empty()) break;
    if (!outer.cte) continue;
    const semantic::ScopeSource* source = inherited.find(outer.cte->alias.name);
    if (!source || !same(source->cte, outer.cte)) continue;
    bool seen = false;
    for (ScopeIndex index : start.listed) seen = seen || same(context->entry(index).scope.cte, outer.cte);
    if (!seen) start.listed.push_back(flatten_scope_tree(*context, outer));
  }
  context->set_start(std::move(start));
  return context;
}

const LineageNode& trace_table_column(LineageContext& context, std::string_view table, std::string_view column) {
  LineageNode& node = context.new_node();
  node.name = std::string(column);
  node.expression = context.keep(make_qualified_column(std::string(table), std::string(column)));
  node.source = context.null_node;
  TracePoint at{context.root, context.start_visible(), 0};
  trace_qualified_column(context, node, at, table, column, column);
  return node;
}

Result<const LineageNode*> trace_output_column(LineageContext& context, const ColumnTarget& target) {
  return trace_output_column(context, context.root, target);
}

Result<const LineageNode*> trace_output_column(LineageContext& context, ScopeIndex scope, const ColumnTarget& target) {
  TracePoint at{scope, context.start_visible(), 0};
  auto node = build_lineage_node(context, target, at, {});
  // Errors below the root are dropped for fallbacks; an exhausted budget is not one of them.
  if (context.over_budget) return std::unexpected(ErrorHandle(step_budget_error(context.step_budget)));
  return node;
}

std::optional<ScopeIndex> find_scope_index(LineageContext& context, const semantic::Scope& scope) {
  // Each scope of a long set operation asks: a scan per call would make them quadratic.
  if (context.scopes_by_node.empty())
    for (ScopeIndex i = 0; i < context.scopes.size(); ++i)
      context.scopes_by_node[context.scopes[i].scope.expression].push_back(i);
  auto found = context.scopes_by_node.find(scope.expression);
  if (found == context.scopes_by_node.end()) return std::nullopt;
  for (ScopeIndex i : found->second)
    if (context.scopes[i].scope.scope_type == scope.scope_type) return i;
  return std::nullopt;
}

}  // namespace trelvane::lineage
