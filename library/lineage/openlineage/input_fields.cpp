// The input fields of one output field: the base-table columns its lineage tree reaches,
// mapped to datasets, each with how its value flows into the field.
#include <algorithm>
#include <cstdint>
#include <tuple>

#include "core/thread_kept.h"
#include "dialects/dialect.h"
#include "generator/core/generate_entries.h"
#include "lineage/context.h"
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

// The table a leaf reads, viewed in the tree or kept among the inputs' made names.
std::string_view leaf_table(const LineageNode& node, const ast::Column& column, TreeInputs& out) {
  if (!node.source_name.empty()) return node.source_name;
  if (node.source && node.source->kind() == K::Table)
    return out.made_names.emplace_front(semantic::table_name_parts(node.source->as<ast::TableRef>()));
  return column.table ? column.table->name.view() : std::string_view();
}

// The walk's stack, kept by the thread: a statement's projections are walked one by one.
struct AggregateWalk {
  std::vector<const ast::Expression*> stack;
};

bool contains_aggregate(const ast::Expression& expression) {
  return find_in_tree(expression, thread_kept<AggregateWalk>().stack,
                      [](const ast::Expression& node) { return validation::is_aggregate_function(node); });
}

// A step into a query whose projection reads no column; where the tracer stops in a query it
// leaves a column of it instead.
bool reads_nothing(const LineageNode& node) {
  const bool query = node.source_kind == LineageSourceKind::DerivedTable || node.source_kind == LineageSourceKind::Cte;
  return query && node.expression && node.expression->kind() != K::Column;
}

const ast::Expression& looked_through(const ast::Expression& projection) {
  const ast::Expression* node = &projection;
  while (node->kind() == K::Annotated && node->as<ast::Annotated>().this_) node = node->as<ast::Annotated>().this_.get();
  if (node->kind() == K::Alias && node->as<ast::Alias>().this_) node = node->as<ast::Alias>().this_.get();
  return *node;
}

}  // namespace

bool SeenSteps::insert(std::uintptr_t key) {
  if (2 * (size_ + 1) > slots_.size()) {
    std::vector<std::uintptr_t> old(std::max<std::size_t>(64, 2 * slots_.size()), 0);
    old.swap(slots_);
    size_ = 0;
    for (const std::uintptr_t kept : old)
      if (kept) insert(kept);
  }
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = (key * 0x9e3779b97f4a7c15ULL) >> 40 & mask;; i = (i + 1) & mask) {
    if (slots_[i] == key) return false;
    if (!slots_[i]) {
      slots_[i] = key;
      ++size_;
      return true;
    }
  }
}

void SeenSteps::clear() {
  std::fill(slots_.begin(), slots_.end(), 0);
  size_ = 0;
}

// The tree is a DAG whose shared steps are walked once per filter flag, iteratively.
void collect_lineage_input_columns(const LineageNode& root, bool filter, TreeInputs& out, StepWalk& walk) {
  // A node's address with the flag in its lowest bit, which alignment leaves free.
  static_assert(alignof(LineageNode) > 1);
  out.columns.clear();
  out.unresolved.clear();
  out.made_names.clear();
  SeenSteps& seen = walk.seen;
  seen.clear();
  auto& stack = walk.stack;
  stack.assign(1, {&root, filter});
  while (!stack.empty()) {
    auto [node, inherited] = stack.back();
    stack.pop_back();
    const bool flag = inherited || filters_rows(*node);
    if (!seen.insert(reinterpret_cast<std::uintptr_t>(node) | std::uintptr_t{flag})) continue;
    for (const LineageNode* child : node->downstream) stack.emplace_back(child, flag);
    if (!node->downstream.empty() || node->source_kind == LineageSourceKind::Virtual ||
        node->source_kind == LineageSourceKind::Root)
      continue;
    // Only a table is a dataset. A step into a CTE or derived table whose projection reads no
    // column (a constant, COUNT(*)) reads nothing, as it would in the query itself. Any other
    // leaf is where the tracer stopped (no such source, an ambiguous name, too deep, a CTE or
    // derived table it could not see into): its qualifier names a query, not a dataset.
    if (node->source_kind != LineageSourceKind::Table) {
      if (!reads_nothing(*node)) out.unresolved.insert(node->name);
      continue;
    }
    if (!node->expression || node->expression->kind() != K::Column) continue;
    const auto& column = node->expression->as<ast::Column>();
    const std::string_view table = leaf_table(*node, column, out);
    if (!table.empty()) out.columns.push_back({table, column.name.name.view(), flag});
  }
  std::sort(out.columns.begin(), out.columns.end());
  out.columns.erase(std::unique(out.columns.begin(), out.columns.end()), out.columns.end());
}

void collect_base_table_input_columns(const BaseTableOutput& output, TreeInputs& out) {
  out.columns.clear();
  out.unresolved.clear();
  out.made_names.clear();
  for (const BaseTableRead& read : output.reads) {
    // The name a leaf of the table shows: its parts joined, viewed in place when it has one.
    const auto& table = read.source->expression->as<ast::TableRef>();
    const std::string_view name = table.catalog || table.schema
                                      ? std::string_view(out.made_names.emplace_front(semantic::table_name_parts(table)))
                                      : table.name.name.view();
    if (!name.empty()) out.columns.push_back({name, read.column, false});
  }
  std::sort(out.columns.begin(), out.columns.end());
  out.columns.erase(std::unique(out.columns.begin(), out.columns.end()), out.columns.end());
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

FieldShape projection_shape(const ast::Expression& projection, const Dialect& dialect, std::uint64_t nodes_bound) {
  const ast::Expression& computed = looked_through(projection);
  FieldShape shape{contains_aggregate(computed), std::nullopt, std::nullopt};
  if (computed.kind() == K::Column) shape.column = std::string(computed.as<ast::Column>().name.name);
  auto text = generate_with_dialect(dialect, projection, nodes_bound);
  if (text && !text->empty()) shape.description = std::move(*text);
  return shape;
}

std::string_view field_subtype(const FieldShape& shape, const std::vector<LineageInputColumn>& columns) {
  if (shape.aggregate) return "AGGREGATION";
  if (!shape.column || columns.empty()) return "TRANSFORMATION";
  // An identity reads one table column (under either flag), of the projection's name.
  const LineageInputColumn& first = columns.front();
  const bool one = std::all_of(columns.begin(), columns.end(), [&](const LineageInputColumn& c) {
    return c.table == first.table && c.column == first.column;
  });
  return one && *shape.column == first.column ? "IDENTITY" : "TRANSFORMATION";
}

Result<std::vector<InputField>> openlineage_transformations(const std::vector<LineageInputColumn>& columns,
                                                            std::string_view subtype,
                                                            std::optional<std::string> description,
                                                            const Options& options, StepWalk& walk) {
  // The columns come ordered by table: each table is mapped once. The flows are then ordered
  // by dataset, field and transformation, and each field keeps its distinct transformations.
  // A field's transformations differ only by the flag: a direct one (its subtype) sorts
  // before the indirect filter.
  std::vector<InputFlow>& flows = walk.flows;
  flows.clear();
  std::optional<DatasetView> dataset;
  std::string_view table;
  for (const LineageInputColumn& column : columns) {
    if (!dataset || table != column.table) {
      dataset = find_dataset(column.table, options);
      if (!dataset) return std::move(map_table_to_dataset(column.table, options)).failure();
      table = column.table;
    }
    flows.push_back({dataset->namespace_, dataset->name, column.column, column.filter});
  }
  std::sort(flows.begin(), flows.end());
  flows.erase(std::unique(flows.begin(), flows.end()), flows.end());
  std::vector<InputField> out;
  out.reserve(flows.size());
  const InputFlow* previous = nullptr;
  for (const InputFlow& flow : flows) {
    if (!previous || std::tie(previous->namespace_, previous->name, previous->field) !=
                         std::tie(flow.namespace_, flow.name, flow.field))
      out.emplace_back(std::string(flow.namespace_), std::string(flow.name), std::string(flow.field),
                       std::vector<Transformation>{});
    // The last flow takes the description, the others a copy; each is made in its place.
    out.back().transformations.emplace_back(flow.filter ? "INDIRECT" : "DIRECT", flow.filter ? "FILTER" : subtype,
                                            &flow == &flows.back() ? std::move(description) : description, false);
    previous = &flow;
  }
  return out;
}

}  // namespace trelvane::lineage::openlineage
