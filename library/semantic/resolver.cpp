#include "semantic/resolver.h"

#include <algorithm>
#include <unordered_set>

#include "core/stack_growth.h"
#include "core/text_case.h"
#include "semantic/names.h"

namespace trelvane::semantic {
namespace {

using K = ast::Kind;

void relabel(std::vector<std::string>& names, const std::vector<ast::Identifier>& aliases) {
  for (std::size_t i = 0; i < aliases.size() && i < names.size(); ++i) names[i] = aliases[i].name;
}

std::vector<std::string> values_columns(const ast::Values& values, DialectType dialect) {
  std::vector<std::string> names;
  if (dialect == DialectType::PostgreSQL || dialect == DialectType::Snowflake) {
    std::size_t n = values.expressions.empty() ? 0 : values.expressions.front().expressions.size();
    const char* base = dialect == DialectType::PostgreSQL ? "column" : "COLUMN";
    for (std::size_t i = 1; i <= n; ++i) names.push_back(base + std::to_string(i));
    relabel(names, values.column_aliases);
    return names;
  }
  for (const ast::Identifier& id : values.column_aliases) names.push_back(id.name);
  return names;
}

std::vector<std::string> unnest_columns(const ast::UnnestFunc& unnest) {
  std::vector<std::string> names;
  if (unnest.alias) names.push_back(unnest.alias->name);
  if (unnest.offset_alias) names.push_back(unnest.offset_alias->name);
  return names;
}

std::vector<std::string> unnest_alias_columns(const ast::Alias& alias) {
  std::vector<std::string> names;
  for (const ast::Identifier& id : alias.column_aliases) names.push_back(id.name);
  if (names.empty()) names.push_back(alias.alias.name);
  return names;
}

std::vector<std::string> lateral_columns(const ast::Lateral& lateral) {
  if (!lateral.column_aliases.empty()) return lateral.column_aliases;
  const ast::Expression* inner = lateral.this_.get();
  if (!inner) return {};
  if (inner->kind() == K::Alias && inner->as<ast::Alias>().this_ && inner->as<ast::Alias>().this_->kind() == K::Unnest)
    return unnest_alias_columns(inner->as<ast::Alias>());
  if (inner->kind() == K::Function && ascii_lowercase(inner->as<ast::Function>().name) == "flatten")
    return {"seq", "key", "path", "index", "value", "this"};
  if (inner->kind() == K::Unnest) return unnest_columns(inner->as<ast::UnnestFunc>());
  return {};
}

}  // namespace

std::vector<std::string> select_projection_names(const ast::Select& select) {
  std::vector<std::string> names;
  for (const ast::ExprPtr& item : select.expressions) {
    switch (item->kind()) {
      case K::Identifier: names.push_back(item->as<ast::Identifier>().name); break;
      case K::Column: names.push_back(item->as<ast::Column>().name.name); break;
      case K::Alias: names.push_back(item->as<ast::Alias>().alias.name); break;
      case K::Star: names.push_back("*"); break;
      default: break;
    }
  }
  return names;
}

std::vector<std::string> query_source_columns(const ast::Expression& start, DialectType dialect) {
  const ast::Expression* node = &start;
  while (true) {
    switch (node->kind()) {
      case K::Select: return select_projection_names(node->as<ast::Select>());
      case K::Subquery: {
        const auto& subquery = node->as<ast::Subquery>();
        if (!subquery.this_) return {};
        auto names = with_stack_growth([&] { return query_source_columns(*subquery.this_, dialect); });
        relabel(names, subquery.column_aliases);
        return names;
      }
      case K::Values: return values_columns(node->as<ast::Values>(), dialect);
      case K::Alias: {
        const auto& alias = node->as<ast::Alias>();
        if (!alias.this_) return {};
        auto names = with_stack_growth([&] { return query_source_columns(*alias.this_, dialect); });
        relabel(names, alias.column_aliases);
        return names;
      }
      case K::Union:
      case K::Intersect:
      case K::Except:
        node = visit_set_operation(*node, [](const auto& op) { return op.left.get(); });
        if (!node) return {};
        continue;
      case K::Paren:
        if (!node->as<ast::Paren>().this_) return {};
        node = node->as<ast::Paren>().this_.get();
        continue;
      default: return {};
    }
  }
}

std::string Resolver::column_form(std::string_view name) const { return normalize_identifier_name(name, dialect_, false); }
std::string Resolver::source_form(std::string_view name) const { return normalize_identifier_name(name, dialect_, true); }

Result<std::vector<std::string>> Resolver::compute_source_columns(const ScopeSource& source) {
  if (source.cte) {
    std::vector<std::string> names;
    for (const ast::Identifier& id : source.cte->columns) names.push_back(id.name);
    if (!names.empty() || !source.cte->this_) return names;
    return query_source_columns(*source.cte->this_, dialect_);
  }
  if (source.lateral_view) {
    std::vector<std::string> names;
    for (const ast::Identifier& id : source.lateral_view->column_aliases) names.push_back(id.name);
    return names;
  }
  const ast::Expression* node = source.expression;
  while (node && node->kind() == K::Paren) node = node->as<ast::Paren>().this_.get();
  if (!node) return std::vector<std::string>{};
  switch (node->kind()) {
    case K::Table: {
      auto columns = schema_.find_table(table_name_parts(node->as<ast::TableRef>()));
      return columns ? std::move(*columns) : std::vector<std::string>{};
    }
    case K::Select:
    case K::Subquery:
    case K::Union:
    case K::Intersect:
    case K::Except:
      return query_source_columns(*node, dialect_);
    case K::Alias: {
      const auto& alias = node->as<ast::Alias>();
      if (alias.this_ && alias.this_->kind() == K::Unnest) return unnest_alias_columns(alias);
      return query_source_columns(*node, dialect_);
    }
    case K::Values: return values_columns(node->as<ast::Values>(), dialect_);
    case K::LateralView: {
      std::vector<std::string> names;
      for (const ast::Identifier& id : node->as<ast::LateralView>().column_aliases) names.push_back(id.name);
      return names;
    }
    case K::Unnest: return unnest_columns(node->as<ast::UnnestFunc>());
    case K::Lateral: return lateral_columns(node->as<ast::Lateral>());
    default: return std::vector<std::string>{};
  }
}

Result<std::vector<std::string>> Resolver::get_source_columns(const std::string& name) {
  if (auto cached = cache_.find(name); cached != cache_.end()) return cached->second;
  const ScopeSource* source = scope_.sources.find(name);
  if (!source) return std::unexpected(SqlError::invalid_input("Unknown source: " + name));
  auto columns = compute_source_columns(*source);
  if (!columns) return columns;
  cache_.emplace(name, *columns);
  return columns;
}

std::vector<std::pair<std::string, std::vector<std::string>>> Resolver::collect_all_source_columns() {
  std::vector<std::pair<std::string, std::vector<std::string>>> all;
  for (const auto& [name, _] : scope_.sources)
    if (auto columns = get_source_columns(name)) all.emplace_back(name, std::move(*columns));
  return all;
}

std::vector<std::string> Resolver::find_sources_with_column(std::string_view column) {
  const std::string wanted = column_form(column);
  std::vector<std::string> found;
  for (const auto& [name, columns] : collect_all_source_columns()) {
    if (std::any_of(columns.begin(), columns.end(), [&](const std::string& c) { return column_form(c) == wanted; }))
      found.push_back(name);
  }
  return found;
}

bool Resolver::is_column_ambiguous(std::string_view column) { return find_sources_with_column(column).size() >= 2; }

bool Resolver::has_source_named(std::string_view name) const {
  const std::string wanted = source_form(name);
  for (const Scope* scope : scopes_)
    for (const auto& [key, _] : scope->sources)
      if (source_form(key) == wanted) return true;
  return false;
}

std::optional<std::string> Resolver::get_table_for_column(std::string_view column) {
  const std::string wanted = column_form(column);
  if (!unambiguous_) {
    std::unordered_map<std::string, std::vector<std::string>> tally;
    for (const auto& [name, columns] : collect_all_source_columns())
      for (const std::string& c : columns) tally[column_form(c)].push_back(name);
    unambiguous_.emplace();
    for (auto& [c, sources] : tally)
      if (sources.size() == 1) unambiguous_->emplace(c, sources.front());
  }
  if (auto it = unambiguous_->find(wanted); it != unambiguous_->end()) return it->second;
  if (!attribute_to_open_source_) return std::nullopt;
  std::optional<std::string> open;
  std::size_t open_count = 0;
  for (const auto& [name, columns] : collect_all_source_columns()) {
    if (columns.empty() || std::find(columns.begin(), columns.end(), "*") != columns.end()) {
      ++open_count;
      open = name;
    }
  }
  return open_count == 1 ? open : std::nullopt;
}

}  // namespace trelvane::semantic
