#include "optimizer/star_expansion.h"

#include <algorithm>
#include <array>

#include "core/node_builders.h"
#include "semantic/names.h"
#include "semantic/scope.h"
#include "semantic/u32_list.h"

namespace trelvane::optimizer {
namespace {

using K = ast::Kind;
using JK = ast::JoinKind;

constexpr std::array kSemiAntiJoins = {JK::Semi, JK::Anti, JK::LeftSemi, JK::LeftAnti, JK::RightSemi, JK::RightAnti};

bool is_semi_or_anti(JK kind) {
  return std::find(kSemiAntiJoins.begin(), kSemiAntiJoins.end(), kind) != kSemiAntiJoins.end();
}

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

bool columns_unknown(const std::vector<std::string>& columns) {
  return columns.empty() || std::find(columns.begin(), columns.end(), "*") != columns.end();
}

// The sources a star stands for: its table, or every selected source.
std::vector<std::string> covered_sources(const StarShape& shape, const std::vector<std::string>& selected) {
  if (shape.table) return {*shape.table};
  return selected;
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
    if (!is_semi_or_anti(join.kind) && join.this_)
      if (auto name = from_item_source_name(*join.this_)) names.push_back(std::move(*name));
  return names;
}

ast::ExprPtr alias_with_name(ast::ExprPtr expression, std::string name) {
  return make_alias(std::move(expression), std::move(name));
}

ast::ExprPtr coalesce_qualified_columns(std::string_view column, const std::vector<std::string>& tables) {
  ast::VarArgFunc coalesce;
  coalesce.expressions.reserve(tables.size());
  for (const std::string& table : tables) coalesce.expressions.push_back(make_qualified_column(table, std::string(column)));
  return ast::make_node(K::Coalesce, std::move(coalesce));
}

bool has_star_projection(const ast::Select& select) {
  return std::any_of(select.expressions.begin(), select.expressions.end(),
                     [](const ast::ExprPtr& p) { return p && star_shape(*p).is_star; });
}

namespace {

// Walks the stars in order as the expansion does: false when it would stop and keep the
// projections (a restricted star, a covered source with unknown columns), the error of a
// table star naming no selected source, true when every star can be listed.
std::expected<bool, QualifyColumnsError> star_plan(const ast::Select& select, semantic::Resolver& resolver,
                                                   const std::vector<std::string>& selected) {
  for (const ast::ExprPtr& projection : select.expressions) {
    const StarShape shape = projection ? star_shape(*projection) : StarShape{};
    if (!shape.is_star) continue;
    if (shape.restricted) return false;
    if (shape.table && std::find(selected.begin(), selected.end(), *shape.table) == selected.end())
      return std::unexpected(QualifyColumnsError{QualifyColumnsError::UnknownTable{*shape.table}});
    for (const std::string& source : covered_sources(shape, selected)) {
      auto columns = resolver.get_source_columns(source);
      if (columns && columns_unknown(*columns)) return false;
    }
  }
  return true;
}

}  // namespace

bool stars_expandable(const ast::Select& select, semantic::Resolver& resolver) {
  auto plan = star_plan(select, resolver, selected_source_names(select));
  return !plan || *plan;
}

QualifyStatus expand_star_projections(ast::Select& select, semantic::Resolver& resolver, const UsingTables& using_tables) {
  const std::vector<std::string> selected = selected_source_names(select);
  auto plan = star_plan(select, resolver, selected);
  if (!plan) return std::unexpected(std::move(plan.error()));
  if (!*plan || !has_star_projection(select)) return {};
  TextSet handled;
  std::vector<ast::ExprPtr> expanded;
  auto expand_source = [&](const std::string& source) {
    auto columns = resolver.get_source_columns(source);
    if (!columns) return;
    for (const std::string& column : *columns) {
      std::string normalized = resolver.column_form(column);
      if (handled.contains(normalized)) continue;
      auto shared = using_tables.find(normalized);
      if (shared != using_tables.end() &&
          std::find(shared->second.begin(), shared->second.end(), source) != shared->second.end()) {
        expanded.push_back(alias_with_name(coalesce_qualified_columns(column, shared->second), column));
        handled.insert(std::move(normalized));
        continue;
      }
      expanded.push_back(make_qualified_column(source, column));
    }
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

ast::ExprPtr output_alias(ast::ExprPtr projection, const ast::Identifier& name) {
  ast::ExprPtr alias = alias_with_name(std::move(projection), name.name.str());
  // A quoted name keeps its quotes, so that an outer query naming it still finds it.
  alias->as<ast::Alias>().alias.quoted = name.quoted;
  return alias;
}

}  // namespace

void alias_output_columns(ast::Select& select) {
  for (std::size_t i = 0; i < select.expressions.size(); ++i) {
    ast::ExprPtr& projection = select.expressions[i];
    if (!projection) continue;
    switch (projection->kind()) {
      case K::Star:
      case K::Alias: break;
      case K::Column: {
        const ast::Identifier name = projection->as<ast::Column>().name;
        projection = output_alias(std::move(projection), name);
        break;
      }
      case K::Identifier: {
        const ast::Identifier name = projection->as<ast::Identifier>();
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
        std::find_if(projections.begin(), projections.end(), [](const ast::ExprPtr& p) { return p && star_shape(*p).is_star; }) -
        projections.begin());
    if (*position > known && known < projections.size()) continue;
    if (*position == 0 || *position > projections.size())
      return std::unexpected(QualifyColumnsError{QualifyColumnsError::UnknownOutputColumn{std::to_string(*position)}});
    const ast::ExprPtr& target = aliased_expression(projections[*position - 1]);
    // A literal there would be read as a position again, or refused: the position stays.
    if (target->kind() == K::Literal) continue;
    item = target;
  }
  return {};
}

}  // namespace trelvane::optimizer
