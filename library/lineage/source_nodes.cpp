// The step that names one column of a source (a base table, a CTE whose scope could not be
// traced, a table-valued source), and the columns and types table-valued sources expose.
#include <algorithm>

#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/text_case.h"
#include "lineage/context.h"
#include "semantic/source_columns.h"

namespace trelvane::lineage {
namespace {

using K = ast::Kind;


// Strips one array level only: ARRAY<ARRAY<INT>> gives ARRAY<INT>. A null or non-array type gives
// Unknown instead of nothing, so callers can still push one entry per argument.
ast::DataType element_type_of(const ast::DataType* type) {
  if (type)
    if (const auto* array = std::get_if<ast::DataType::Array>(&type->v)) return *array->element_type;
  return ast::DataType{ast::DataType::Unknown{}};
}

// Entry i must describe the i-th exposed column, because virtual_column_type looks the type up by
// the position of the name. UNNEST(a, b) WITH ORDINALITY, with a typed ARRAY<INT> and b untyped,
// gives {INT, Unknown, BIGINT}.
std::vector<ast::DataType> unnest_column_types(const ast::UnnestFunc& unnest) {
  std::vector<ast::DataType> types;
  // A type inferred for the UNNEST node itself is taken as it stands, with no array level removed;
  // the first argument is consulted only when there is none.
  if (unnest.inferred_type)
    types.push_back(*unnest.inferred_type);
  else
    types.push_back(element_type_of(unnest.this_ ? inferred_type_of(*unnest.this_) : nullptr));
  for (const ast::ExprPtr& argument : unnest.expressions)
    types.push_back(element_type_of(argument ? inferred_type_of(*argument) : nullptr));
  // Ordinality and an offset alias together still add a single column, and it comes last, after
  // those of the arguments.
  if (unnest.with_ordinality || unnest.offset_alias) types.push_back(ast::DataType{ast::DataType::BigInt{}});
  return types;
}

// The exposed names and their types of an UNNEST-shaped virtual source; nothing for others.
std::optional<std::pair<semantic::SourceColumns, std::vector<ast::DataType>>> unnest_shape(const ast::Expression& item) {
  // Each wrapper has its own rule for naming columns, while the types come from the inner UNNEST
  // in every case. An alias or LATERAL over anything else has no shape here.
  switch (item.kind()) {
    case K::Alias: {
      const auto& alias = item.as<ast::Alias>();
      if (!alias.this_ || alias.this_->kind() != K::Unnest) return std::nullopt;
      return std::pair{semantic::unnest_alias_columns(alias), unnest_column_types(alias.this_->as<ast::UnnestFunc>())};
    }
    case K::Unnest: {
      const auto& unnest = item.as<ast::UnnestFunc>();
      return std::pair{semantic::unnest_columns(unnest), unnest_column_types(unnest)};
    }
    case K::Lateral: {
      const auto& lateral = item.as<ast::Lateral>();
      if (!lateral.this_ || lateral.this_->kind() != K::Unnest) return std::nullopt;
      return std::pair{semantic::lateral_columns(lateral), unnest_column_types(lateral.this_->as<ast::UnnestFunc>())};
    }
    default: return std::nullopt;
  }
}

// The first of the names that a reference to `column` reads, if any.
semantic::SourceColumns::const_iterator find_exposed(const semantic::SourceColumns& names, ColumnName column,
                                                     DialectType dialect) {
  // Both sides are folded with the reference style of the requested column, so they stay
  // comparable. Of duplicate names the first wins. The iterator points into `names`, so the caller
  // must keep that list alive while using it.
  const std::string wanted = column_match_form(column.text, column.quoted, column.reference(), dialect);
  return std::find_if(names.begin(), names.end(), [&](const semantic::SourceColumn& n) {
    return column_match_form(n.name, n.quoted, column.reference(), dialect) == wanted;
  });
}

// An empty result means no type could be looked up, which differs from an Unknown type found at
// the column's position. With names {x, y} and types {INT}, x gives INT and y gives nothing.
std::optional<ast::DataType> virtual_column_type(const semantic::ScopeSource& source, ColumnName column,
                                                 DialectType dialect) {
  if (source.kind != LineageSourceKind::Virtual || !source.expression) return std::nullopt;
  auto shape = unnest_shape(*source.expression);
  if (!shape) return std::nullopt;
  const auto& [names, types] = *shape;
  auto it = find_exposed(names, column, dialect);
  const auto position = static_cast<std::size_t>(it - names.begin());
  // A miss leaves position equal to names.size(), which can still lie inside a longer type list,
  // so the end test is needed beside the bounds test.
  if (it == names.end() || position >= types.size()) return std::nullopt;
  return types[position];
}

// The column names a virtual source exposes, quoted or not.
semantic::SourceColumns virtual_exposed_names(const semantic::ScopeSource& source) {
  // A lateral view exposes its column aliases alone; with none, the list is empty and the source's
  // own alias is not tried.
  if (source.lateral_view) {
    semantic::SourceColumns names;
    for (const ast::Identifier& id : source.lateral_view->column_aliases) names.push_back({id.name, nullptr, id.quoted});
    return names;
  }
  if (source.expression) {
    const ast::Expression& item = *source.expression;
    if (item.kind() == K::Unnest) return semantic::unnest_columns(item.as<ast::UnnestFunc>());
    if (item.kind() == K::Lateral) return semantic::lateral_columns(item.as<ast::Lateral>());
    if (item.kind() == K::Alias && item.as<ast::Alias>().this_ && item.as<ast::Alias>().this_->kind() == K::Unnest)
      return semantic::unnest_alias_columns(item.as<ast::Alias>());
  }
  // Any other aliased source is readable as one column bearing its alias: a source aliased g
  // exposes g.
  if (source.alias) return {{*source.alias}};
  return {};
}

}  // namespace

// An existing expression is borrowed, not copied. A lateral view is not held as an expression
// node, so each call wraps a copy in a new node that the context keeps.
const ast::Expression* source_item(LineageContext& context, const semantic::ScopeSource& source) {
  if (source.expression) return source.expression;
  if (source.lateral_view) return context.keep(ast::make_node(K::LateralView, ast::LateralView(*source.lateral_view)));
  return context.null_node;
}

// The source kind is not checked: a plain table with an alias would seem to expose that alias as a
// column. Callers must pick out virtual sources first, as trace_unqualified_column does.
bool exposes_column(const semantic::ScopeSource& source, ColumnName column, DialectType dialect) {
  const semantic::SourceColumns names = virtual_exposed_names(source);
  return find_exposed(names, column, dialect) != names.end();
}

// The node is returned unlinked; the caller adds it to a parent's downstream list once any further
// steps are attached.
LineageNode& make_source_column_node(LineageContext& context, std::string_view source_name, ColumnName column,
                                     const semantic::ScopeSource& source) {
  // A generated name replaces the source name in what the node shows, both label and column
  // qualifier, while apply_source_entry below still gets the name used for lookup.
  const std::string_view shown = source.generated_name ? std::string_view(*source.generated_name) : source_name;
  ast::Column expression;
  expression.name = make_identifier(std::string(column.text));
  expression.name.quoted = column.quoted;
  expression.table = make_identifier(std::string(shown));
  if (auto type = virtual_column_type(source, column, context.dialect)) expression.inferred_type = std::move(*type);
  LineageNode& node = context.new_node();
  node.name.reserve(shown.size() + 1 + column.text.size());
  node.name.append(shown).append(1, '.').append(column);
  node.expression = context.keep(ast::make_node(K::Column, std::move(expression)));
  node.source = source_item(context, source);
  apply_source_entry(node, source_name, source);
  return node;
}

}  // namespace trelvane::lineage
