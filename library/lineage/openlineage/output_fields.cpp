// The output fields of a query as OpenLineage names them: one per projection of its SELECT,
// star projections expanded from the schema, renamed by the target's column list.
#include <algorithm>
#include <ranges>

#include "core/resolution_errors.h"
#include "lineage/openlineage/steps.h"
#include "optimizer/schema_lookup.h"
#include "semantic/names.h"
#include "semantic/scope.h"

namespace trelvane::lineage::openlineage {
namespace {

using K = ast::Kind;

const ast::Select* select_of(const ast::Expression& query) {
  const ast::Expression* node = &query;
  while (node) {
    switch (node->kind()) {
      case K::Select: return &node->as<ast::Select>();
      case K::Union:
      case K::Intersect:
      case K::Except:
        node = semantic::visit_set_operation(*node, [](const auto& op) { return op.left.get(); });
        break;
      case K::Subquery: node = node->as<ast::Subquery>().this_.get(); break;
      case K::Prepare: node = node->as<ast::PrepareStatement>().statement.get(); break;
      default: return nullptr;
    }
  }
  return nullptr;
}

const ast::Expression& without_annotations(const ast::Expression& node) {
  const ast::Expression* at = &node;
  while (at->kind() == K::Annotated && at->as<ast::Annotated>().this_) at = at->as<ast::Annotated>().this_.get();
  return *at;
}

bool is_star(const ast::Expression& projection) {
  return projection.kind() == K::Star ||
         (projection.kind() == K::Column && projection.as<ast::Column>().name.name.view() == "*");
}

std::optional<std::string> star_qualifier(const ast::Expression& projection) {
  const auto& table = projection.kind() == K::Star ? projection.as<ast::Star>().table : projection.as<ast::Column>().table;
  if (!table) return std::nullopt;
  return std::string(table->name);
}

std::optional<std::string> projection_name(const ast::Expression& projection, const ast::Select& select,
                                           DialectType dialect) {
  const ast::Expression& node = without_annotations(projection);
  switch (node.kind()) {
    case K::Alias: return std::string(node.as<ast::Alias>().alias.name);
    case K::Column: return std::string(node.as<ast::Column>().name.name);
    case K::Identifier: return std::string(node.as<ast::Identifier>().name);
    case K::Dot: {
      // s.t.a names the column a of the table s.t.
      const ast::Identifier* column = semantic::table_path_column(node, select, dialect);
      return column ? std::optional(std::string(column->name)) : std::nullopt;
    }
    default: return std::nullopt;
  }
}

// A source a star may stand for: a table the schema tells the columns of, or a derived table or
// CTE (`item` its place among the FROM items and joined tables), whose columns the prepared query
// tells.
struct StarCandidate {
  std::string visible_name;
  std::string qualified_name;
  std::optional<std::size_t> item;
};

const ast::Expression* through_parens(const ast::Expression* item) {
  while (item && item->kind() == K::Paren) item = item->as<ast::Paren>().this_.get();
  return item;
}

// The query of a derived table item; null for any other item.
const ast::Expression* derived_query(const ast::Expression* item) {
  item = through_parens(item);
  if (item && item->kind() == K::Alias) item = through_parens(item->as<ast::Alias>().this_.get());
  if (!item || item->kind() != K::Subquery) return nullptr;
  return item->as<ast::Subquery>().this_.get();
}

void collect_star_source(const ast::Expression* item, std::size_t at, const StatementSources& sources,
                         DialectType dialect, std::vector<StarCandidate>& out) {
  item = through_parens(item);
  if (!item) return;
  if (derived_query(item)) {
    const ast::OptionalBox<ast::Identifier>* alias =
        item->kind() == K::Subquery ? &item->as<ast::Subquery>().alias : nullptr;
    std::string name = item->kind() == K::Alias ? std::string(item->as<ast::Alias>().alias.name)
                       : alias && *alias       ? std::string((*alias)->name)
                                               : std::string();
    out.push_back({std::move(name), std::string(), at});
    return;
  }
  if (item->kind() == K::Alias) item = through_parens(item->as<ast::Alias>().this_.get());
  if (!item || item->kind() != K::Table) return;
  const auto& table = item->as<ast::TableRef>();
  std::string visible(table.alias ? table.alias->name : table.name.name);
  const bool cte = semantic::may_name_cte(table) && sources.reads_cte(dataset_key(table.name.name, dialect));
  out.push_back({std::move(visible), semantic::table_name_parts(table), cte ? std::optional(at) : std::nullopt});
}

// The FROM items, then the joined tables, in order.
template <class F>
void for_each_source_item(const ast::Select& select, F&& f) {
  std::size_t at = 0;
  if (select.from)
    for (const ast::ExprPtr& item : select.from->expressions) f(item.get(), at++);
  for (const ast::Join& join : select.joins) f(join.this_.get(), at++);
}

std::vector<StarCandidate> star_candidates(const ast::Select& select, const StatementSources& sources,
                                           DialectType dialect) {
  std::vector<StarCandidate> candidates;
  for_each_source_item(select, [&](const ast::Expression* item, std::size_t at) {
    collect_star_source(item, at, sources, dialect, candidates);
  });
  return candidates;
}

// The star's fields: a table's columns from the schema, a derived table's or CTE's left to the
// prepared query. Without a schema a table's columns are not known, nor then the star's.
void expand_star(const ast::Select& select, const ast::Expression& star, std::size_t projection,
                 const SchemaSource& schema_source, const StatementSources& sources, DialectType dialect,
                 std::vector<OutputField>& fields, std::vector<Warning>& warnings) {
  const std::optional<std::string> qualifier = star_qualifier(star);
  std::vector<StarCandidate> candidates = star_candidates(select, sources, dialect);
  std::erase_if(candidates, [&](const StarCandidate& candidate) {
    return qualifier && *qualifier != candidate.visible_name &&
           (candidate.qualified_name.empty() || *qualifier != candidate.qualified_name);
  });
  const bool reads_table = std::ranges::any_of(candidates, [](const StarCandidate& c) { return !c.item; });
  const optimizer::SchemaLookup* schema = reads_table ? schema_source() : nullptr;
  if (reads_table && !schema) {
    warnings.push_back(make_warning(WarningCode::StarWithoutSchema));
    return;
  }
  for (const StarCandidate& candidate : candidates) {
    if (candidate.item) {
      fields.push_back({nullptr, candidate.visible_name, "", std::nullopt, std::nullopt, false,
                        OutputField::StarSource{*candidate.item, projection}});
      continue;
    }
    auto columns = schema->column_names(candidate.qualified_name);
    if (!columns) {
      warnings.push_back(make_warning(WarningCode::StarSchemaLookupFailed, {candidate.qualified_name, columns.error().display()}));
      continue;
    }
    for (std::string& column : *columns)
      fields.push_back({nullptr, column, column, candidate.qualified_name, std::nullopt, false, std::nullopt});
  }
}

// The query a derived table or CTE item of the prepared SELECT stands for.
const ast::Expression* source_query(const ast::Select& select, std::size_t wanted, DialectType dialect) {
  const ast::Expression* found = nullptr;
  for_each_source_item(select, [&](const ast::Expression* item, std::size_t at) {
    if (at != wanted) return;
    if ((found = derived_query(item))) return;
    item = through_parens(item);
    if (item && item->kind() == K::Alias) item = through_parens(item->as<ast::Alias>().this_.get());
    if (!item || item->kind() != K::Table || !select.with) return;
    const auto& name = item->as<ast::TableRef>().name;
    for (const ast::Cte& cte : select.with->ctes)
      if (semantic::names_equal_for_dialect(dialect, cte.alias.name, name.name)) found = cte.this_.get();
  });
  return found;
}

// The columns of the derived table or CTE a star field stands for, from the prepared query; none
// where they are not all known by name.
std::optional<std::vector<std::string>> star_source_columns(const ast::Expression* prepared, std::size_t item,
                                                            DialectType dialect) {
  const ast::Select* select = prepared ? select_of(*prepared) : nullptr;
  const ast::Expression* query = select ? source_query(*select, item, dialect) : nullptr;
  if (!query) return std::nullopt;
  auto outputs = list_output_columns(*query, dialect);
  if (!outputs || !outputs->ordinal_complete) return std::nullopt;
  std::vector<std::string> names;
  for (OutputColumn& column : outputs->columns) {
    if (!column.name) return std::nullopt;
    names.push_back(std::move(*column.name));
  }
  return names;
}

// A star's columns are traced by their places among the prepared query's outputs where the
// fields stand one for one beside those outputs, each such column under its own name there (two
// sources of a star may give the same name); by name elsewhere.
void place_source_star_fields(const OutputColumnList* outputs, std::vector<OutputField>& fields) {
  const bool aligned = outputs && outputs->ordinal_complete && outputs->columns.size() == fields.size() &&
                       std::ranges::all_of(std::views::iota(std::size_t{0}, fields.size()), [&](std::size_t i) {
                         return !fields[i].star_source || outputs->columns[i].name == fields[i].name;
                       });
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!fields[i].star_source) continue;
    fields[i].star_source.reset();
    if (aligned) fields[i].ordinal = i;
  }
}

}  // namespace

void expand_source_star_fields(const ast::Expression* prepared, DialectType dialect, bool with_schema,
                               std::vector<OutputField>& fields, std::vector<FieldShape>& shapes,
                               std::vector<Warning>& warnings) {
  // The fields are the prepared query's outputs: where its stars still stand, their columns are
  // not known (without a schema, a star over a table; with one, a table the schema lacks).
  auto outputs = prepared ? list_output_columns(*prepared, dialect) : Result<OutputColumnList>{};
  const bool expanded_there = outputs && outputs->ordinal_complete;
  std::vector<OutputField> expanded;
  std::vector<FieldShape> expanded_shapes;
  std::optional<std::size_t> warned_star;
  expanded.reserve(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    OutputField& field = fields[i];
    if (!field.star_source) {
      expanded.push_back(std::move(field));
      expanded_shapes.push_back(std::move(shapes[i]));
      continue;
    }
    auto columns = expanded_there ? star_source_columns(prepared, field.star_source->item, dialect) : std::nullopt;
    if (!columns) {
      // Without a schema, one warning for the star, as for a star over tables.
      if (with_schema)
        warnings.push_back(make_warning(WarningCode::StarSchemaLookupFailed, {field.name, "its columns are not known"}));
      else if (warned_star != field.star_source->projection)
        warnings.push_back(make_warning(WarningCode::StarWithoutSchema));
      warned_star = field.star_source->projection;
      continue;
    }
    // The column's place among the outputs, found below; its name until then.
    for (std::string& column : *columns) {
      expanded.push_back({nullptr, column, column, std::nullopt, std::nullopt, false, field.star_source});
      expanded_shapes.emplace_back();
    }
  }
  place_source_star_fields(outputs ? &*outputs : nullptr, expanded);
  fields = std::move(expanded);
  shapes = std::move(expanded_shapes);
}

void apply_target_column_names(std::vector<OutputField>& fields, const std::vector<std::string>& target_names,
                               std::vector<Warning>& warnings) {
  if (target_names.empty()) return;
  if (target_names.size() != fields.size()) {
    warnings.push_back(make_warning(WarningCode::OutputColumnCountMismatch,
                                    {std::to_string(target_names.size()), std::to_string(fields.size())}));
    return;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i].name = target_names[i];
}

Result<std::vector<OutputField>> extract_output_fields(const ast::Expression& query, DialectType dialect,
                                                       const SchemaSource& schema_source,
                                                       const StatementSources& sources, std::vector<Warning>& warnings) {
  const ast::Select* select = select_of(query);
  if (!select)
    return std::unexpected<ErrorHandle>(SqlError::unsupported("OpenLineage output field extraction for non-SELECT query",
                                                              std::string(dialect_name(dialect))));
  std::vector<OutputField> fields;
  fields.reserve(select->expressions.size());  // a star's columns may add more
  bool star_seen = false;
  for (std::size_t i = 0; i < select->expressions.size(); ++i) {
    const ast::Expression& projection = *select->expressions[i];
    if (is_star(projection)) {
      star_seen = true;
      expand_star(*select, projection, i, schema_source, sources, dialect, fields, warnings);
      continue;
    }
    OutputField field{&projection, "", "", std::nullopt, std::nullopt, false, std::nullopt};
    auto name = projection_name(projection, *select, dialect);
    field.name = name ? std::move(*name) : std::string("_").append(std::to_string(i));
    field.lineage_column = field.name;
    // Lineage names no unnamed output, and a name given twice is ambiguous to it: the position
    // names the projection exactly while no star before it shifts the positions.
    if (!star_seen) field.ordinal = i;
    else field.unnamed_after_star = !name;
    fields.push_back(std::move(field));
  }
  return fields;
}

}  // namespace trelvane::lineage::openlineage
