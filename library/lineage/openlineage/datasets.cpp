// Tables as OpenLineage datasets: the mapping, the input datasets of a query, and the
// documents of the dataset facets.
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

Document input_field_document(const InputField& field) {
  Document doc = Document::object();
  put(doc, "namespace", field.namespace_);
  put(doc, "name", field.name);
  put(doc, "field", field.field);
  if (field.transformations.empty()) return doc;
  Document list = Document::array();
  list.get_ref<Document::array_t&>().reserve(field.transformations.size());
  for (const Transformation& t : field.transformations) {
    Document item = Document::object();
    put(item, "type", t.type);
    put(item, "subtype", t.subtype);
    if (t.description) put(item, "description", *t.description);
    if (t.masking) put(item, "masking", *t.masking);
    list.push_back(std::move(item));
  }
  put(doc, "transformations", std::move(list));
  return doc;
}

const semantic::SchemaTable* schema_table_of(const semantic::ValidationSchema& schema, std::string_view dataset_name) {
  for (const semantic::SchemaTable& table : schema.tables) {
    if (table.name == dataset_name || (table.schema && *table.schema + "." + table.name == dataset_name)) return &table;
  }
  return nullptr;
}

Document schema_facet_document(const semantic::SchemaTable& table, const std::string& producer) {
  Document fields = Document::array();
  fields.get_ref<Document::array_t&>().reserve(table.columns.size());
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    Document field = Document::object();
    put(field, "name", table.columns[i].name);
    if (!table.columns[i].type.empty()) put(field, "type", table.columns[i].type);
    put(field, "ordinal_position", static_cast<std::uint64_t>(i + 1));
    fields.push_back(std::move(field));
  }
  Document facet = Document::object();
  put(facet, "_producer", producer);
  put(facet, "_schemaURL", kSchemaFacetSchemaUrl);
  put(facet, "fields", std::move(fields));
  return facet;
}

}  // namespace

std::string dataset_key(std::string_view name, DialectType dialect) {
  return semantic::normalize_identifier_name(name, dialect, true, true);
}

TextSet statement_cte_names(const ast::Expression& query, const ast::OptionalBox<ast::With>* outer_with,
                            DialectType dialect) {
  TextSet names;
  if (outer_with) add_cte_names(*outer_with, dialect, names);
  for (const ast::Expression* root : walked_queries(query, outer_with))
    find_in_tree(*root, [&](const ast::Expression& node) {
      if (const auto* with = with_clause(node)) add_cte_names(*with, dialect, names);
      return false;
    });
  return names;
}

Result<DatasetRef> map_table_to_dataset(std::string_view table, const Options& options) {
  if (auto it = options.dataset_mappings.find(std::string(table)); it != options.dataset_mappings.end()) return it->second;
  if (options.dataset_namespace) return DatasetRef{*options.dataset_namespace, std::string(table)};
  return std::unexpected<ErrorHandle>(
      SqlError::parse("Missing datasetNamespace or explicit dataset mapping for table '" + std::string(table) + "'"));
}

std::vector<DatasetRef> collect_input_datasets(const ast::Expression& query, const ast::OptionalBox<ast::With>* outer_with,
                                               const TextSet& ctes, const Options& options, const DatasetRef& output,
                                               std::vector<Warning>& warnings) {
  std::vector<DatasetRef> inputs;
  auto visit = [&](const ast::Expression& node) {
    if (node.kind() != K::Table) return false;
    const auto& table = node.as<ast::TableRef>();
    if (ctes.contains(dataset_key(table.name.name, options.dialect))) return false;
    const std::string qualified = semantic::table_name_parts(table);
    auto dataset = map_table_to_dataset(qualified, options);
    if (!dataset) {
      warnings.push_back(make_warning(WarningCode::UnresolvedDataset, {qualified, dataset.error().display()}));
      return false;
    }
    // The written target is no input of itself; a table of the same name elsewhere is.
    if (*dataset != output && std::ranges::find(inputs, *dataset) == inputs.end()) inputs.push_back(std::move(*dataset));
    return false;
  };
  for (const ast::Expression* root : walked_queries(query, outer_with)) find_in_tree(*root, visit);
  return inputs;
}

Document column_lineage_facet_document(const ColumnLineageFacet& facet) {
  Document fields = Document::object();
  for (const auto& [name, inputs] : facet.fields) {
    Document list = Document::array();
    list.get_ref<Document::array_t&>().reserve(inputs.size());
    for (const InputField& field : inputs) list.push_back(input_field_document(field));
    Document entry = Document::object();
    put(entry, "inputFields", std::move(list));
    put(fields, name, std::move(entry));
  }
  Document document = Document::object();
  put(document, "_producer", facet.producer);
  put(document, "_schemaURL", facet.schema_url);
  put(document, "fields", std::move(fields));
  return document;
}

void openlineage_schema_facet(std::map<std::string, Document>& facets, const DatasetRef& output, const Options& options,
                              const ColumnLineageFacet& facet) {
  facets.emplace("columnLineage", column_lineage_facet_document(facet));
  if (!options.schema) return;
  if (const semantic::SchemaTable* table = schema_table_of(*options.schema, output.name))
    facets.emplace("schema", schema_facet_document(*table, facet.producer));
}

}  // namespace trelvane::lineage::openlineage
