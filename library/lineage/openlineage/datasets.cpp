// Tables as OpenLineage datasets: the mapping, the input datasets of a query, and the schema's
// table of the output's Schema facet.
#include <algorithm>
#include <ranges>

#include "core/text_map.h"
#include "lineage/openlineage/steps.h"
#include "semantic/names.h"
#include "semantic/scope.h"

namespace trelvane::lineage::openlineage {
namespace {

using K = ast::Kind;

const ast::OptionalBox<ast::With>* with_clause(const ast::Expression& node) {
  if (node.kind() == K::Select) return &node.as<ast::Select>().with;
  if (node.kind() == K::Union || node.kind() == K::Intersect || node.kind() == K::Except)
    return semantic::visit_set_operation(node, [](const auto& op) { return &op.with; });
  return nullptr;
}

void add_cte_names(const ast::OptionalBox<ast::With>& with, DialectType dialect, TextSet& names) {
  if (with.has_value())
    for (const ast::Cte& cte : with->ctes) names.insert(dataset_key(cte.alias.name, dialect));
}

// The queries the walk reads: the bodies of the outer WITH clause, then the query.
std::vector<const ast::Expression*> walked_queries(const ast::Expression& query, const ast::OptionalBox<ast::With>* outer_with) {
  std::vector<const ast::Expression*> roots;
  if (outer_with && outer_with->has_value())
    for (const ast::Cte& cte : (*outer_with)->ctes)
      if (cte.this_) roots.push_back(cte.this_.get());
  roots.push_back(&query);
  return roots;
}

}  // namespace

std::string dataset_key(std::string_view name, DialectType dialect) {
  return semantic::normalize_identifier_name(name, dialect, true, true);
}

StatementSources statement_sources(const ast::Expression& query, const ast::OptionalBox<ast::With>* outer_with,
                                   DialectType dialect) {
  StatementSources found;
  if (outer_with) add_cte_names(*outer_with, dialect, found.cte_names);
  for (const ast::Expression* root : walked_queries(query, outer_with))
    find_in_tree(*root, [&](const ast::Expression& node) {
      if (node.kind() == K::Table) found.tables.push_back(&node.as<ast::TableRef>());
      else if (const auto* with = with_clause(node)) add_cte_names(*with, dialect, found.cte_names);
      return false;
    });
  return found;
}

Result<DatasetRef> map_table_to_dataset(std::string_view table, const Options& options) {
  if (auto it = options.dataset_mappings.find(std::string(table)); it != options.dataset_mappings.end()) return it->second;
  if (options.dataset_namespace) return DatasetRef{*options.dataset_namespace, std::string(table)};
  return std::unexpected<ErrorHandle>(
      SqlError::parse("Missing datasetNamespace or explicit dataset mapping for table '" + std::string(table) + "'"));
}

std::vector<DatasetRef> collect_input_datasets(const StatementSources& sources, const Options& options,
                                               const DatasetRef& output, std::vector<Warning>& warnings) {
  std::vector<DatasetRef> inputs;
  for (const ast::TableRef* table : sources.tables) {
    if (sources.cte_names.contains(dataset_key(table->name.name, options.dialect))) continue;
    const std::string qualified = semantic::table_name_parts(*table);
    auto dataset = map_table_to_dataset(qualified, options);
    if (!dataset) {
      warnings.push_back(make_warning(WarningCode::UnresolvedDataset, {qualified, dataset.error().display()}));
      continue;
    }
    // The written target is no input of itself; a table of the same name elsewhere is.
    if (*dataset != output && std::ranges::find(inputs, *dataset) == inputs.end()) inputs.push_back(std::move(*dataset));
  }
  return inputs;
}

std::shared_ptr<const semantic::SchemaTable> schema_table_of(const Options& options, std::string_view dataset_name) {
  if (!options.schema) return nullptr;
  for (const semantic::SchemaTable& table : options.schema->tables)
    if (table.name == dataset_name || (table.schema && *table.schema + "." + table.name == dataset_name))
      return {options.schema, &table};
  return nullptr;
}

}  // namespace trelvane::lineage::openlineage
