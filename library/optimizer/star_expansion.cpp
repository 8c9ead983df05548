#include "optimizer/star_expansion.h"

#include <algorithm>
#include <array>
#include <span>

#include "core/node_builders.h"
#include "semantic/names.h"
#include "semantic/scope.h"
#include "semantic/u32_list.h"

namespace trelvane::optimizer {
namespace {

using K = ast::Kind;
using JK = ast::JoinKind;

constexpr std::array kSemiAntiJoins = {JK::Semi, JK::Anti, JK::LeftSemi, JK::LeftAnti, JK::RightSemi, JK::RightAnti};

template <class PivotLike>
std::string pivot_source_name(const PivotLike& pivot) {
  std::optional<std::string_view> alias;
  if (pivot.alias) alias = pivot.alias->name.view();
  if (!pivot.this_) return alias ? std::string(*alias) : std::string("_0");
  return semantic::source_name_of(*pivot.this_, alias);
}

// The table qualifier of a star projection, or nothing for a bare star; `is_star` tells
// whether the projection is a star at all.
struct StarShape {
  bool is_star = false;
  std::optional<std::string> table;
  bool restricted = false;  // EXCEPT, REPLACE or RENAME lists
};

StarShape star_shape(const ast::Expression& projection) {
  if (projection.kind() == K::Star) {
    const auto& star = projection.as<ast::Star>();
    StarShape shape{.is_star = true, .table = std::nullopt};
    if (star.table) shape.table = star.table->name.str();
    shape.restricted = (star.except && !star.except->empty()) || (star.replace && !star.replace->empty()) ||
                       (star.rename && !star.rename->empty());
    return shape;
  }
  if (projection.kind() == K::Column) {
    const auto& column = projection.as<ast::Column>();
    if (column.name.name == "*" && column.table) return {.is_star = true, .table = column.table->name.str(), .restricted = false};
  }
  return {};
}

bool columns_unknown(const semantic::SourceColumns& columns) {
  return columns.empty() ||
         std::any_of(columns.begin(), columns.end(), [](const semantic::SourceColumn& c) { return c.name == "*"; });
}

bool names_unknown(const std::vector<std::string>& names) {
  return names.empty() || std::find(names.begin(), names.end(), "*") != names.end();
}

// The sources a star stands for: its table, or every selected source.
std::span<const std::string> covered_sources(const StarShape& shape, const std::vector<std::string>& selected) {
  if (shape.table) return {&*shape.table, 1};
  return selected;
}

// Whether a projection is a star, told without its shape.
bool is_star_projection(const ast::Expression& projection) {
  if (projection.kind() == K::Star) return true;
  if (projection.kind() != K::Column) return false;
  const auto& column = projection.as<ast::Column>();
  return column.table && column.name.name == "*";
}

// A positional GROUP BY item: a number literal "+"? digits, fitting 64 bits.
std::optional<std::uint64_t> output_position(const ast::Expression& item) {
  if (item.kind() != K::Literal) return std::nullopt;
  const auto* number = std::get_if<ast::Literal::Number>(&item.as<ast::Literal>().v);
  if (!number) return std::nullopt;
  return semantic::parse_unsigned_decimal(number->value);
}

const ast::ExprPtr& aliased_expression(const ast::ExprPtr& projection) {
  if (projection->kind() == K::Alias && projection->as<ast::Alias>().this_) return projection->as<ast::Alias>().this_;
  return projection;
}

}  // namespace

bool is_semi_or_anti_join(JK kind) noexcept {
  return std::find(kSemiAntiJoins.begin(), kSemiAntiJoins.end(), kind) != kSemiAntiJoins.end();
}

std::optional<std::string> from_item_source_name(const ast::Expression& item) {
  switch (item.kind()) {
    case K::Table: {
      const auto& table = item.as<ast::TableRef>();
      return table.alias ? table.alias->name.str() : table.name.name.str();
    }
    case K::Subquery: {
      const auto& subquery = item.as<ast::Subquery>();
      if (!subquery.alias) return std::nullopt;
      return subquery.alias->name.str();
    }
    case K::Pivot: return pivot_source_name(item.as<ast::Pivot>());
    case K::Unpivot: return pivot_source_name(item.as<ast::Unpivot>());
    default: return std::nullopt;
  }
}

std::vector<std::string> selected_source_names(const ast::Select& select) {
  std::vector<std::string> names;
  if (select.from)
    for (const ast::ExprPtr& item : select.from->expressions)
      if (auto name = item ? from_item_source_name(*item) : std::nullopt) names.push_back(std::move(*name));
  for (const ast::Join& join : select.joins)
    if (!is_semi_or_anti_join(join.kind) && join.this_)
      if (auto name = from_item_source_name(*join.this_)) names.push_back(std::move(*name));
  return names;
}

// Made straight in the new node: an alias record is large, and moving one in costs more
// than the rest of the alias.
ast::ExprPtr alias_with_name(ast::ExprPtr expression, std::string_view name, bool quoted) {
  ast::ExprPtr node = ast::emplace_node<ast::Alias>(K::Alias);
  ast::Alias& alias = node->as<ast::Alias>();
  alias.alias.name = name;
  alias.alias.quoted = quoted;
  // The comments after a value that holds none of its own go after the name, where the reader
  // puts those of x /* c */ AS name.
  if (expression && expression->kind() == K::Annotated) {
    ast::Annotated& annotated = expression->as<ast::Annotated>();
    alias.pre_alias_comments = std::move(annotated.trailing_comments);
    expression = std::move(annotated.this_);
  }
  alias.this_ = std::move(expression);
  return node;
}

namespace {

ast::Identifier bare_identifier(std::string_view name, bool quoted) {
  ast::Identifier id;
  id.name = name;
  id.quoted = quoted;
  return id;
}

template <class T>
bool alias_quoted(const ast::OptionalBox<T>& alias) {
  return alias && alias->quoted;
}


// The quoting of the projection a column comes from, when it still carries the column's name.
std::optional<bool> origin_quoted(const semantic::SourceColumn& column) {
  if (!column.origin || !*column.origin) return std::nullopt;
  const ast::Expression& origin = **column.origin;
  const ast::Identifier* name = nullptr;
  if (origin.kind() == K::Alias) name = &origin.as<ast::Alias>().alias;
  else if (origin.kind() == K::Column) name = &origin.as<ast::Column>().name;
  else if (origin.kind() == K::Identifier) name = &origin.as<ast::Identifier>();
  if (!name || name->name != column.name) return std::nullopt;
  return name->quoted;
}

}  // namespace

ast::Identifier source_identifier(const semantic::Scope& scope, std::string_view name) {
  const semantic::ScopeSource* source = scope.sources.find(name);
  return bare_identifier(name, source && source_name_quoted(*source, name));
}

bool source_name_quoted(const semantic::ScopeSource& source, std::string_view name) {
  if (source.cte) return source.cte->alias.name == name && source.cte->alias.quoted;
  if (source.lateral_view) {
    const ast::LateralView& view = *source.lateral_view;
    if (view.table_alias) return view.table_alias->quoted;
    return !view.column_aliases.empty() && view.column_aliases.front().quoted;
  }
  if (!source.expression) return false;
  const ast::Expression& item = *source.expression;
  switch (item.kind()) {
    case K::Table: {
      const auto& table = item.as<ast::TableRef>();
      return table.alias ? table.alias->quoted : table.name.quoted;
    }
    case K::Subquery: return alias_quoted(item.as<ast::Subquery>().alias);
    case K::Alias: return item.as<ast::Alias>().alias.quoted;
    case K::Values: return alias_quoted(item.as<ast::Values>().alias);
    case K::Unnest: return alias_quoted(item.as<ast::UnnestFunc>().alias);
    case K::Lateral: return item.as<ast::Lateral>().alias_quoted;
    case K::Pivot: return alias_quoted(item.as<ast::Pivot>().alias);
    case K::Unpivot: return alias_quoted(item.as<ast::Unpivot>().alias);
    default: return false;
  }
}

ast::Identifier source_column_identifier(const semantic::SourceColumn& column, const semantic::Resolver& resolver) {
  const bool quoted = origin_quoted(column).value_or(resolver.column_form(column.name) != column.name);
  return bare_identifier(column.name, quoted);
}

ast::ExprPtr qualified_column(const ast::Identifier& table, const ast::Identifier& column) {
  ast::Column node;
  node.name = bare_identifier(column.name.view(), column.quoted);
  node.table = bare_identifier(table.name.view(), table.quoted);
  return ast::make_node(K::Column, std::move(node));
}

namespace {

// table.column from a bare table identifier and a column name, made in its node.
ast::ExprPtr table_column(const ast::Identifier& table, std::string_view name, bool quoted) {
  ast::ExprPtr node = ast::emplace_node<ast::Column>(K::Column);
  ast::Column& column = node->as<ast::Column>();
  column.name.name = ast::NameText(name);
  column.name.quoted = quoted;
  column.table = table;
  return node;
}

}  // namespace

ast::ExprPtr coalesce_qualified_columns(const ast::Identifier& column, const std::vector<ast::Identifier>& tables) {
  ast::VarArgFunc coalesce;
  coalesce.expressions.reserve(tables.size());
  for (const ast::Identifier& table : tables) coalesce.expressions.push_back(qualified_column(table, column));
  return ast::make_node(K::Coalesce, std::move(coalesce));
}

bool has_star_projection(const ast::Select& select) {
  return std::any_of(select.expressions.begin(), select.expressions.end(),
                     [](const ast::ExprPtr& p) { return p && is_star_projection(*p); });
}

namespace {

// Walks the stars in order as the expansion does: false when it would stop and keep the
// projections (a restricted star, a covered source with unknown columns), the error of a
// table star naming no selected source, true when every star can be listed.
std::expected<bool, QualifyColumnsError> stars_listable(const ast::Select& select, semantic::Resolver& resolver,
                                                        const std::vector<std::string>& selected) {
  for (const ast::ExprPtr& projection : select.expressions) {
    const StarShape shape = projection ? star_shape(*projection) : StarShape{};
    if (!shape.is_star) continue;
    if (shape.restricted) return false;
    if (shape.table && std::find(selected.begin(), selected.end(), *shape.table) == selected.end())
      return std::unexpected(QualifyColumnsError{QualifyColumnsError::UnknownTable{*shape.table}});
    for (const std::string& source : covered_sources(shape, selected)) {
      // Read where the index or the resolver keeps them: a copy of every name for this test
      // alone costs more than the expansion.
      if (const semantic::IndexedTable* table = resolver.index_table(source)) {
        if (names_unknown(table->column_names)) return false;
        continue;
      }
      auto columns = resolver.source_columns(source);
      if (columns && columns_unknown(**columns)) return false;
    }
  }
  return true;
}

}  // namespace

StarPlan plan_stars(const ast::Select& select, semantic::Resolver& resolver) {
  StarPlan plan{.selected = selected_source_names(select)};
  plan.listable = stars_listable(select, resolver, plan.selected);
  return plan;
}

QualifyStatus expand_star_projections(ast::Select& select, semantic::Resolver& resolver, const UsingTables& using_tables,
                                      const StarPlan& plan) {
  if (!plan.listable) return std::unexpected(plan.listable.error());
  if (!*plan.listable) return {};
  const std::vector<std::string>& selected = plan.selected;
  TextSet handled;
  std::vector<ast::ExprPtr> expanded;
  expanded.reserve(select.expressions.size());
  // One column of a source; `in_column_form` where its name is known to be its column form.
  auto expand_column = [&](const std::string& source, const ast::Identifier& table, std::string_view name,
                           std::optional<bool> origin, bool in_column_form) {
    std::string storage;
    const std::string_view normalized =
        in_column_form ? name : semantic::column_form_view(name, false, resolver.dialect(), storage);
    const bool quoted = origin.value_or(!in_column_form && normalized != name);
    // Only a USING column is ever handled: without USING joins no column is looked up.
    auto shared = using_tables.empty() ? using_tables.end() : using_tables.find(normalized);
    if (shared != using_tables.end() && handled.contains(normalized)) return;
    if (shared != using_tables.end() &&
        std::any_of(shared->second.begin(), shared->second.end(), [&](const ast::Identifier& t) { return t.name == source; })) {
      const ast::Identifier column = bare_identifier(name, quoted);
      expanded.push_back(alias_with_name(coalesce_qualified_columns(column, shared->second), name, quoted));
      handled.emplace(normalized);
      return;
    }
    // Named here as alias_output_columns would name it, without a second pass over the list.
    expanded.push_back(alias_with_name(table_column(table, name, quoted), name, quoted));
  };
  // A table of the index is listed from its names, which have no projection to take quotes
  // from: a list of its columns would copy every name.
  auto expand_source = [&](const std::string& source) {
    if (const semantic::IndexedTable* index = resolver.index_table(source)) {
      const ast::Identifier table = source_identifier(resolver.scope(), source);
      expanded.reserve(expanded.size() + index->column_names.size());
      for (const std::string& name : index->column_names)
        expand_column(source, table, name, std::nullopt, index->names_in_column_form);
      return;
    }
    auto columns = resolver.source_columns(source);
    if (!columns) return;
    const ast::Identifier table = source_identifier(resolver.scope(), source);
    expanded.reserve(expanded.size() + (*columns)->size());
    for (const semantic::SourceColumn& column : **columns)
      expand_column(source, table, column.name, origin_quoted(column), false);
  };
  for (ast::ExprPtr& projection : select.expressions) {
    const StarShape shape = projection ? star_shape(*projection) : StarShape{};
    if (!shape.is_star) {
      expanded.push_back(std::move(projection));
      continue;
    }
    for (const std::string& source : covered_sources(shape, selected)) expand_source(source);
  }
  select.expressions = std::move(expanded);
  return {};
}

namespace {

// The projection named by its own name, which it holds: the node moves into the alias whole,
// so the name is read where it stands. A quoted name keeps its quotes, so that an outer query
// naming it still finds it.
ast::ExprPtr output_alias(ast::ExprPtr projection, const ast::Identifier& name) {
  return alias_with_name(std::move(projection), name.name.view(), name.quoted);
}

}  // namespace

void alias_output_columns(ast::Select& select) {
  for (std::size_t i = 0; i < select.expressions.size(); ++i) {
    ast::ExprPtr& projection = select.expressions[i];
    if (!projection) continue;
    // A named item with a comment after it (ClickHouse's trailing comma) is named already.
    const ast::Expression* held = projection->kind() == K::Annotated ? projection->as<ast::Annotated>().this_.get() : nullptr;
    if (held && (held->kind() == K::Alias || held->kind() == K::Star)) continue;
    switch (projection->kind()) {
      case K::Star:
      case K::Alias: break;
      case K::Column: {
        const ast::Identifier& name = projection->as<ast::Column>().name;
        projection = output_alias(std::move(projection), name);
        break;
      }
      case K::Identifier: {
        const ast::Identifier& name = projection->as<ast::Identifier>();
        projection = output_alias(std::move(projection), name);
        break;
      }
      default: projection = alias_with_name(std::move(projection), "_col_" + std::to_string(i)); break;
    }
  }
}

QualifyStatus expand_positional_group_by(ast::Select& select) {
  if (!select.group_by) return {};
  const std::vector<ast::ExprPtr>& projections = select.expressions;
  for (ast::ExprPtr& item : select.group_by->expressions) {
    const std::optional<std::uint64_t> position = item ? output_position(*item) : std::nullopt;
    if (!position) continue;
    // Past a star the positions of the output are not known here.
    const std::size_t known = static_cast<std::size_t>(
        std::find_if(projections.begin(), projections.end(),
                     [](const ast::ExprPtr& p) { return p && is_star_projection(*p); }) -
        projections.begin());
    if (*position > known && known < projections.size()) continue;
    if (*position == 0 || *position > projections.size())
      return std::unexpected(QualifyColumnsError{QualifyColumnsError::UnknownOutputColumn{std::to_string(*position)}});
    if (!projections[*position - 1]) continue;
    const ast::ExprPtr& target = aliased_expression(projections[*position - 1]);
    // A literal there would be read as a position again, or refused: the position stays.
    if (target->kind() == K::Literal) continue;
    item = target;
  }
  return {};
}

}  // namespace trelvane::optimizer
