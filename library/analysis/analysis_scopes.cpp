#include "analysis/analysis_scopes.h"

#include <algorithm>
#include <array>
#include <memory_resource>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/stack_growth.h"
#include "semantic/names.h"

namespace trelvane::analysis {
namespace {

using K = ast::Kind;
using JK = ast::JoinKind;

// Joins whose own side may be filled with NULLs, and those whose earlier sources may be. A
// positional join pads the shorter side with NULLs, whichever it is.
constexpr std::array kNullsOwnSide = {JK::Left,       JK::Full,     JK::Outer,       JK::NaturalLeft, JK::NaturalFull,
                                      JK::OuterApply, JK::AsOfLeft, JK::LeftLateral, JK::LeftArray,   JK::Positional};
constexpr std::array kNullsEarlierSides = {JK::Right,       JK::Full,      JK::Outer,     JK::NaturalRight,
                                           JK::NaturalFull, JK::AsOfRight, JK::Positional};

template <std::size_t N>
bool is_one_of(const std::array<JK, N>& kinds, JK kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

const ast::Expression* without_parens(const ast::Expression* node) {
  while (node && node->kind() == K::Paren && node->as<ast::Paren>().this_) node = node->as<ast::Paren>().this_.get();
  return node;
}

// The source names of the scope's items that introduce no name of their own (a derived table
// without an alias), found by identity; made when the first such item is met.
class NamelessSources {
 public:
  explicit NamelessSources(const semantic::Scope& scope) : scope_(scope) {}
  const std::string* name_of(const ast::Expression& item) {
    if (!names_) {
      names_.emplace();
      for (const auto& [name, source] : scope_.sources)
        if (source.expression) names_->insert_or_assign(source.expression, &name);
    }
    const auto it = names_->find(&item);
    return it == names_->end() ? nullptr : it->second;
  }

 private:
  const semantic::Scope& scope_;
  std::optional<std::unordered_map<const ast::Expression*, const std::string*>> names_;
};

// The FROM names and NULL-supplying set of a SELECT. Each RIGHT or FULL join adds only the
// names introduced since the last one: the earlier ones are in the set already. An item without
// a name of its own is entered under its source's name, so an outer join fills it with NULLs too.
void register_from_items(AnalysisScopeEntry& entry, const semantic::Scope& scope, const ast::Select& select,
                         DialectType dialect) {
  // Without an outer join no source is filled with NULLs: the names need not be normalized.
  const bool outer = std::any_of(select.joins.begin(), select.joins.end(), [](const ast::Join& join) {
    return is_one_of(kNullsEarlierSides, join.kind) || is_one_of(kNullsOwnSide, join.kind);
  });
  const std::size_t items = (select.from ? select.from->expressions.size() : 0) + select.joins.size();
  entry.from_names.reserve(items);
  std::vector<std::string> introduced;  // normalized, in order
  introduced.reserve(outer ? items : 0);
  std::size_t added_before = 0;
  NamelessSources nameless(scope);
  auto add_item = [&](const ast::Expression* written) -> const std::string* {
    const ast::Expression* item = without_parens(written);
    if (!item) return nullptr;
    if (const ast::Identifier* name = introduced_name(*item)) {
      entry.from_names.insert_or_assign(name->name.view(), item);
      if (outer) introduced.push_back(semantic::normalize_identifier_text(*name, dialect));
    } else if (const std::string* source = nameless.name_of(*item)) {
      entry.from_names.insert_or_assign(*source, item);
      if (outer) introduced.push_back(*source);
    } else {
      return nullptr;
    }
    return outer ? &introduced.back() : nullptr;
  };
  if (select.from)
    for (const ast::ExprPtr& item : select.from->expressions) add_item(item.get());
  for (const ast::Join& join : select.joins) {
    if (is_one_of(kNullsEarlierSides, join.kind)) {
      for (; added_before < introduced.size(); ++added_before) entry.null_supplying.insert(introduced[added_before]);
    }
    const std::string* own = add_item(join.this_.get());
    if (own && is_one_of(kNullsOwnSide, join.kind)) entry.null_supplying.insert(*own);
  }
}

// Whether a CTE's body sees its own definition (a recursive CTE).
bool sees_itself(const semantic::Scope& cte_scope) {
  if (!cte_scope.cte) return false;
  const semantic::ScopeSource* own = cte_scope.cte_sources.find(cte_scope.cte->alias.name.view());
  return own && own->cte == cte_scope.cte;
}

// The CTEs visible where the registration stands: each normalized name's definitions, the
// innermost last. One map serves the whole tree, so a WITH of thousands of CTEs is not copied
// into each of their scopes. It lives in the state's buffer, as the entries do.
class VisibleCtes {
 public:
  explicit VisibleCtes(std::pmr::memory_resource* memory) : names_(memory) {}
  void push(std::string name, std::size_t entry) { names_[std::move(name)].push_back(entry); }
  void pop(const std::string& name) {
    auto it = names_.find(name);
    it->second.pop_back();
    if (it->second.empty()) names_.erase(it);
  }
  bool empty() const noexcept { return names_.empty(); }
  std::optional<std::size_t> find(const std::string& name) const {
    const auto it = names_.find(name);
    if (it == names_.end()) return std::nullopt;
    return it->second.back();
  }

 private:
  std::pmr::unordered_map<std::string, std::pmr::vector<std::size_t>> names_;
};

// The CTEs an entry's FROM items name, the only ones it looks up.
// Whether any does.
bool resolve_cte_names(AnalysisScopeEntry& entry, const VisibleCtes& visible, DialectType dialect) {
  if (visible.empty()) return false;
  bool reads_cte = false;
  for (FromItem& from : entry.from_names) {
    if (from.item->kind() != K::Table) continue;
    const auto& table = from.item->as<ast::TableRef>();
    if (table.schema || table.catalog) continue;
    from.cte = visible.find(semantic::normalize_identifier_text(table.name, dialect));
    reads_cte = reads_cte || from.cte;
  }
  return reads_cte;
}

bool reads_tables_only(const AnalysisScopeEntry& entry, const semantic::Scope& scope) {
  if (!entry.null_supplying.empty()) return false;
  return std::none_of(scope.sources.begin(), scope.sources.end(), [](const auto& named) {
    return named.second.kind == semantic::SourceKind::DerivedTable;
  });
}

std::size_t register_scope(ProjectionNullabilityContext& state, const semantic::Scope& scope, VisibleCtes& visible);

// The scopes registered from `scope`: it and all below it.
std::size_t scope_count(const semantic::Scope& scope) {
  std::size_t count = 1;
  with_stack_growth([&] {
    for (const auto* list :
         {&scope.cte_scopes, &scope.derived_table_scopes, &scope.subquery_scopes, &scope.branch_scopes})
      for (const semantic::Scope& child : *list) count += scope_count(child);
  });
  return count;
}

std::size_t register_child(ProjectionNullabilityContext& state, const semantic::Scope& child, VisibleCtes& visible) {
  return with_stack_growth([&] { return register_scope(state, child, visible); });
}

std::string cte_name(const ProjectionNullabilityContext& state, const semantic::Scope& cte_scope) {
  return semantic::normalize_identifier_text(cte_scope.cte->alias, state.dialect);
}

// Entries are addressed by index: the arena grows while the children are registered.
std::size_t register_scope(ProjectionNullabilityContext& state, const semantic::Scope& scope, VisibleCtes& visible) {
  const std::size_t index = state.entries.size();
  state.entries.emplace_back(&state.memory);
  state.scope_identities.insert_or_assign(&scope, index);
  AnalysisScopeEntry& added = state.entries[index];
  added.scope = &scope;
  added.node = scope.expression;
  const ast::Expression* node = scope.expression ? semantic::scope_query_node(*scope.expression) : nullptr;
  if (node && node->kind() == K::Select) register_from_items(added, scope, node->as<ast::Select>(), state.dialect);
  std::vector<std::string> defined;
  if (sees_itself(scope)) {
    defined.push_back(cte_name(state, scope));
    visible.push(defined.back(), index);
  }
  // Each CTE body sees the CTEs defined before it; the rest of the scope sees them all.
  state.entries[index].children.reserve(scope.cte_scopes.size() + scope.derived_table_scopes.size() +
                                        scope.subquery_scopes.size());
  for (const semantic::Scope& cte : scope.cte_scopes) {
    const std::size_t child = register_child(state, cte, visible);
    state.entries[index].children.push_back(child);
    if (!cte.cte) continue;
    defined.push_back(cte_name(state, cte));
    visible.push(defined.back(), child);
  }
  const bool reads_cte = resolve_cte_names(state.entries[index], visible, state.dialect);
  state.entries[index].reads_tables_only = !reads_cte && reads_tables_only(state.entries[index], scope);
  for (const auto* list : {&scope.derived_table_scopes, &scope.subquery_scopes})
    for (const semantic::Scope& child : *list) {
      const std::size_t registered = register_child(state, child, visible);
      state.entries[index].children.push_back(registered);
    }
  std::array<std::size_t, 2> branches{};
  std::size_t branch_count = 0;
  for (const semantic::Scope& branch : scope.branch_scopes) {
    const std::size_t registered = register_child(state, branch, visible);
    if (branch_count < branches.size()) branches[branch_count] = registered;
    ++branch_count;
  }
  for (auto it = defined.rbegin(); it != defined.rend(); ++it) visible.pop(*it);
  if (branch_count == 2) state.entries[index].branches = std::pair{branches[0], branches[1]};
  return index;
}

}  // namespace

const ast::Identifier* introduced_name(const ast::Expression& item) {
  switch (item.kind()) {
    case K::Alias: return &item.as<ast::Alias>().alias;
    case K::Cte: return &item.as<ast::Cte>().alias;
    case K::Table: {
      const auto& table = item.as<ast::TableRef>();
      return table.alias ? &*table.alias : &table.name;
    }
    case K::Subquery: {
      const auto& subquery = item.as<ast::Subquery>();
      return subquery.alias ? &*subquery.alias : nullptr;
    }
    default: return nullptr;
  }
}

void register_analysis_scopes(ProjectionNullabilityContext& state, const semantic::Scope& root) {
  // Room for every entry at once, where growing from one would move them at each doubling.
  const std::size_t count = scope_count(root);
  state.entries.reserve(state.entries.size() + count);
  state.scope_identities.reserve(state.scope_identities.size() + count);
  VisibleCtes visible(&state.memory);
  register_scope(state, root, visible);
}

}  // namespace trelvane::analysis
