// The input fields of one output field: the base-table columns its lineage tree reaches,
// mapped to datasets, each with how its value flows into the field.
#include <algorithm>
#include <cstdint>
#include <tuple>
#include <unordered_set>

#include "generator/core/generate_entries.h"
#include "dialects/dialect.h"
#include "lineage/openlineage/steps.h"
#include "semantic/names.h"
#include "validation/validate.h"

namespace trelvane::lineage::openlineage {
namespace {

using K = ast::Kind;

bool filters_rows(const LineageNode& node) {
  return node.set_branch && node.set_branch->ordinal == 1 &&
         (node.set_branch->op == SetOperator::Intersect || node.set_branch->op == SetOperator::Except);
}

std::string leaf_table(const LineageNode& node, const ast::Column& column) {
  if (!node.source_name.empty()) return node.source_name;
  if (node.source && node.source->kind() == K::Table) return semantic::table_name_parts(node.source->as<ast::TableRef>());
  return column.table ? std::string(column.table->name) : std::string();
}

bool contains_aggregate(const ast::Expression& expression) {
  return find_in_tree(expression, [](const ast::Expression& node) { return validation::is_aggregate_function(node); });
}

const ast::Expression& looked_through(const ast::Expression& projection) {
  const ast::Expression* node = &projection;
  while (node->kind() == K::Annotated && node->as<ast::Annotated>().this_) node = node->as<ast::Annotated>().this_.get();
  if (node->kind() == K::Alias && node->as<ast::Alias>().this_) node = node->as<ast::Alias>().this_.get();
  return *node;
}

}  // namespace

// The tree is a DAG whose shared steps are walked once per filter flag, iteratively.
void collect_lineage_input_columns(const LineageNode& root, bool filter, TreeInputs& out) {
  // A node's address with the flag in its lowest bit, which alignment leaves free.
  static_assert(alignof(LineageNode) > 1);
  std::unordered_set<std::uintptr_t> seen;
  std::vector<std::pair<const LineageNode*, bool>> stack{{&root, filter}};
  while (!stack.empty()) {
    auto [node, inherited] = stack.back();
    stack.pop_back();
    const bool flag = inherited || filters_rows(*node);
    if (!seen.insert(reinterpret_cast<std::uintptr_t>(node) | std::uintptr_t{flag}).second) continue;
    for (const LineageNode* child : node->downstream) stack.emplace_back(child, flag);
    if (!node->downstream.empty() || node->source_kind == LineageSourceKind::Virtual ||
        node->source_kind == LineageSourceKind::Root)
      continue;
    // Only a table is a dataset. Any other leaf is where the tracer stopped (no such source,
    // an ambiguous name, too deep, a CTE or derived table it could not see into): its
    // qualifier names a query, not a dataset.
    if (node->source_kind != LineageSourceKind::Table) {
      out.unresolved.insert(node->name);
      continue;
    }
    if (!node->expression || node->expression->kind() != K::Column) continue;
    const auto& column = node->expression->as<ast::Column>();
    std::string table = leaf_table(*node, column);
    if (!table.empty()) out.columns.insert({std::move(table), std::string(column.name.name), flag});
  }
}

bool has_virtual_leaf(const LineageNode& root) {
  std::set<const LineageNode*> seen;
  std::vector<const LineageNode*> stack{&root};
  while (!stack.empty()) {
    const LineageNode* node = stack.back();
    stack.pop_back();
    if (!seen.insert(node).second) continue;
    if (node->downstream.empty() && node->source_kind == LineageSourceKind::Virtual) return true;
    stack.insert(stack.end(), node->downstream.begin(), node->downstream.end());
  }
  return false;
}

FieldShape projection_shape(const ast::Expression& projection, const Dialect& dialect) {
  const ast::Expression& computed = looked_through(projection);
  FieldShape shape{contains_aggregate(computed), std::nullopt, std::nullopt};
  if (computed.kind() == K::Column) shape.column = std::string(computed.as<ast::Column>().name.name);
  auto text = generate_with_dialect(dialect, projection);
  if (text && !text->empty()) shape.description = std::move(*text);
  return shape;
}

std::string_view field_subtype(const FieldShape& shape, const std::set<LineageInputColumn>& columns) {
  if (shape.aggregate) return "AGGREGATION";
  if (!shape.column || columns.empty()) return "TRANSFORMATION";
  // An identity reads one table column (under either flag), of the projection's name.
  const LineageInputColumn& first = *columns.begin();
  const bool one = std::all_of(columns.begin(), columns.end(), [&](const LineageInputColumn& c) {
    return c.table == first.table && c.column == first.column;
  });
  return one && *shape.column == first.column ? "IDENTITY" : "TRANSFORMATION";
}

Result<std::vector<InputField>> openlineage_transformations(const std::set<LineageInputColumn>& columns,
                                                            std::string_view subtype,
                                                            std::optional<std::string> description,
                                                            const Options& options) {
  // The columns come ordered by table: each table is mapped once. The flows are then ordered
  // by dataset, field and transformation, and each field keeps its distinct transformations.
  struct Flow {
    const DatasetRef* dataset;
    std::string_view field;
    Transformation transformation;
  };
  std::vector<DatasetRef> datasets;
  datasets.reserve(columns.size());  // the flows point into it
  std::vector<Flow> flows;
  flows.reserve(columns.size());
  const std::string* table = nullptr;
  for (const LineageInputColumn& column : columns) {
    if (!table || *table != column.table) {
      auto dataset = map_table_to_dataset(column.table, options);
      if (!dataset) return std::move(dataset).failure();
      datasets.push_back(std::move(*dataset));
      table = &column.table;
    }
    flows.push_back({&datasets.back(), column.column,
                     {column.filter ? "INDIRECT" : "DIRECT", std::string(column.filter ? "FILTER" : subtype), description,
                      false}});
  }
  auto target = [](const Flow& flow) { return std::tie(flow.dataset->namespace_, flow.dataset->name, flow.field); };
  std::sort(flows.begin(), flows.end(), [&](const Flow& a, const Flow& b) {
    if (target(a) != target(b)) return target(a) < target(b);
    return a.transformation < b.transformation;
  });
  std::vector<InputField> out;
  const Flow* previous = nullptr;
  for (Flow& flow : flows) {
    if (!previous || target(*previous) != target(flow))
      out.push_back({flow.dataset->namespace_, flow.dataset->name, std::string(flow.field), {}});
    std::vector<Transformation>& transformations = out.back().transformations;
    if (transformations.empty() || transformations.back() != flow.transformation)
      transformations.push_back(std::move(flow.transformation));
    previous = &flow;
  }
  return out;
}

}  // namespace trelvane::lineage::openlineage
