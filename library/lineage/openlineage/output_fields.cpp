// The output fields of a query as OpenLineage names them: one per projection of its SELECT,
// star projections expanded from the schema, renamed by the target's column list.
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

std::optional<std::string> projection_name(const ast::Expression& projection) {
  const ast::Expression& node = without_annotations(projection);
  switch (node.kind()) {
    case K::Alias: return std::string(node.as<ast::Alias>().alias.name);
    case K::Column: return std::string(node.as<ast::Column>().name.name);
    case K::Identifier: return std::string(node.as<ast::Identifier>().name);
    default: return std::nullopt;
  }
}

struct StarCandidate {
  std::string visible_name;
  std::string qualified_name;
};

void collect_star_source_tables(const ast::Expression* item, std::vector<StarCandidate>& out) {
  while (item && (item->kind() == K::Alias || item->kind() == K::Paren))
    item = item->kind() == K::Alias ? item->as<ast::Alias>().this_.get() : item->as<ast::Paren>().this_.get();
  if (!item || item->kind() != K::Table) return;
  const auto& table = item->as<ast::TableRef>();
  out.push_back({std::string(table.alias ? table.alias->name : table.name.name), semantic::table_name_parts(table)});
}

std::vector<StarCandidate> star_candidates(const ast::Select& select) {
  std::vector<StarCandidate> candidates;
  if (select.from)
    for (const ast::ExprPtr& item : select.from->expressions) collect_star_source_tables(item.get(), candidates);
  for (const ast::Join& join : select.joins) collect_star_source_tables(join.this_.get(), candidates);
  return candidates;
}

void expand_star(const ast::Select& select, const ast::Expression& star, const optimizer::SchemaLookup& schema,
                 std::vector<OutputField>& fields, std::vector<Warning>& warnings) {
  const std::optional<std::string> qualifier = star_qualifier(star);
  for (const StarCandidate& candidate : star_candidates(select)) {
    if (qualifier && *qualifier != candidate.visible_name && *qualifier != candidate.qualified_name) continue;
    auto columns = schema.column_names(candidate.qualified_name);
    if (!columns) {
      warnings.push_back(make_warning(WarningCode::StarSchemaLookupFailed, {candidate.qualified_name, columns.error().display()}));
      continue;
    }
    for (std::string& column : *columns) fields.push_back({nullptr, column, column, candidate.qualified_name, std::nullopt, false});
  }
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

}  // namespace

Result<std::vector<OutputField>> extract_output_fields(const ast::Expression& query, DialectType dialect,
                                                       const SchemaSource& schema_source,
                                                       const std::vector<std::string>& target_names,
                                                       std::vector<Warning>& warnings) {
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
      const optimizer::SchemaLookup* schema = schema_source();
      if (!schema) warnings.push_back(make_warning(WarningCode::StarWithoutSchema));
      else expand_star(*select, projection, *schema, fields, warnings);
      continue;
    }
    OutputField field{&projection, "", "", std::nullopt, std::nullopt, false};
    auto name = projection_name(projection);
    field.name = name ? std::move(*name) : std::string("_").append(std::to_string(i));
    field.lineage_column = field.name;
    // Lineage names no unnamed output, and a name given twice is ambiguous to it: the position
    // names the projection exactly while no star before it shifts the positions.
    if (!star_seen) field.ordinal = i;
    else field.unnamed_after_star = !name;
    fields.push_back(std::move(field));
  }
  apply_target_column_names(fields, target_names, warnings);
  return fields;
}

}  // namespace trelvane::lineage::openlineage
