// The steps of the OpenLineage column lineage, shared by its files: the warning table, the
// mapping of tables to datasets, the output fields of a query and the input fields of one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <forward_list>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ast/expression.h"
#include "dialects/dialect.h"
#include "lineage/lineage.h"
#include "traversal/children.h"
#include "lineage/openlineage/openlineage.h"

namespace trelvane::optimizer {
class SchemaLookup;
}

namespace trelvane::lineage {
struct BaseTableOutput;
}

namespace trelvane::lineage::openlineage {

// Visits every node under `root`, each before its children and the children in child order,
// until `visit` returns true; whether it did. Iterative, so depth costs no stack; the caller
// keeps the walk's stack from call to call.
template <class F>
bool find_in_tree(const ast::Expression& root, std::vector<const ast::Expression*>& stack, F&& visit) {
  stack.assign(1, &root);
  while (!stack.empty()) {
    const ast::Expression* node = stack.back();
    stack.pop_back();
    if (visit(*node)) return true;
    const std::size_t first = stack.size();
    traversal::push_child_refs(*node, stack);
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
  }
  return false;
}

// ---- warnings (warnings.cpp) ----

enum class WarningCode : std::uint8_t {
  UnresolvedDataset,
  StarWithoutSchema,
  StarSchemaLookupFailed,
  OutputColumnCountMismatch,
  DuplicateOutputField,
  UnresolvedOutputField,
  EmptyFieldLineage,
  UnresolvedTableName,
};

// The warning with its message's "{}" filled by `values` in order.
Warning make_warning(WarningCode code, std::initializer_list<std::string_view> values = {});

// ---- datasets and facets (datasets.cpp) ----

// A dataset named by views into the options and the table's name.
struct DatasetView {
  std::string_view namespace_;
  std::string_view name;
};
// The dataset of a table; none where neither a mapping nor the namespace option names one.
std::optional<DatasetView> find_dataset(std::string_view table, const Options& options);
Result<DatasetRef> map_table_to_dataset(std::string_view table, const Options& options);

// A name as the input walk compares it with CTE names: BigQuery's unquoted case kept.
std::string dataset_key(std::string_view name, DialectType dialect);

// What a walk over the query (and the bodies of the WITH clause around it) finds: the tables it
// reads where no CTE of their name is visible, in walk order; the names, as dataset keys, read
// where a CTE of theirs is visible and never as a table, sorted, each once: a statement reads a
// few. And whether it holds an expression subquery (a subquery without alias, IN, EXISTS, ANY or
// ALL of a query) anywhere.
struct StatementSources {
  std::vector<std::string> cte_names;
  std::vector<const ast::TableRef*> tables;
  bool expression_subquery = false;
  bool reads_cte(std::string_view key) const { return std::ranges::binary_search(cte_names, key); }
};
// Into `found`, whose memory is reused: what it held is replaced.
void statement_sources(const ast::Expression& query, const ast::OptionalBox<ast::With>* outer_with, DialectType dialect,
                       StatementSources& found);

// The tables read, mapped, each once; the output dataset itself is left out, unmappable tables warn.
std::vector<DatasetRef> collect_input_datasets(const StatementSources& sources, const Options& options,
                                               const DatasetRef& output, std::vector<Warning>& warnings);

// The schema's table a dataset names, for its Schema facet; null when the schema knows none.
std::shared_ptr<const semantic::SchemaTable> schema_table_of(const Options& options, std::string_view dataset_name);

// ---- output fields (output_fields.cpp) ----

struct OutputField {
  const ast::Expression* expression = nullptr;  // the projection as written; null for star columns
  std::string name;
  std::string lineage_column;
  std::optional<std::string> star_table;
  // A projection with no star before it is traced by its position; after a star the position
  // is unknown without the star's columns, and an unnamed one cannot be traced at all.
  std::optional<std::uint64_t> ordinal;
  bool unnamed_after_star = false;
  // A star over a derived table or CTE, until the prepared query tells its columns: the place of
  // the source among the SELECT's FROM items and joined tables (`name` its visible name), and
  // the star's among the projections.
  struct StarSource {
    std::size_t item = 0;
    std::size_t projection = 0;
  };
  std::optional<StarSource> star_source;
};

// The schema as star expansion reads it, built when a star first asks; null without one.
using SchemaSource = std::function<const optimizer::SchemaLookup*()>;

// The fields of the query as written; a star over a derived table or CTE is left one field
// with its `star_source`, for expand_source_star_fields.
Result<std::vector<OutputField>> extract_output_fields(const ast::Expression& query, DialectType dialect,
                                                       const SchemaSource& schema, const StatementSources& sources,
                                                       std::vector<Warning>& warnings);

// The target's column list names the fields in order, when it names as many.
void apply_target_column_names(std::vector<OutputField>& fields, const std::vector<std::string>& target_names,
                               std::vector<Warning>& warnings);

// ---- input fields (input_fields.cpp) ----

// Views into the lineage tree and the prepared statement, or into the inputs' own names.
struct LineageInputColumn {
  std::string_view table;
  std::string_view column;
  bool filter = false;
  auto operator<=>(const LineageInputColumn&) const = default;
};

struct TreeInputs {
  std::vector<LineageInputColumn> columns;  // in order, each once
  std::set<std::string> unresolved;         // names of the leaves the tracer could not follow
  std::forward_list<std::string> made_names;  // table names built from a source's parts
};

// The steps a walk has met, by address with a flag in the lowest bit: open addressing in one
// block, kept from field to field, where a node set allocated per step and per field.
class SeenSteps {
 public:
  // Whether `key` (never 0) was new.
  bool insert(std::uintptr_t key);
  void clear();

 private:
  std::vector<std::uintptr_t> slots_;
  std::size_t size_ = 0;
};

// How one input column flows into a field, named by views: its dataset, column and whether it
// only filters rows.
struct InputFlow {
  std::string_view namespace_, name, field;
  bool filter;
  auto operator<=>(const InputFlow&) const = default;
};

// What a walk over one field's tree and its inputs use, kept by the caller from field to field.
struct StepWalk {
  SeenSteps seen;
  std::vector<std::pair<const LineageNode*, bool>> stack;
  std::vector<InputFlow> flows;
};

// What `out` held is replaced; the columns come sorted and each once.
void collect_lineage_input_columns(const LineageNode& node, bool filter, TreeInputs& out, StepWalk& walk);
// The same for a projection over base-table columns alone, read without its trace's nodes: the
// columns its trace would end in.
void collect_base_table_input_columns(const BaseTableOutput& output, TreeInputs& out);
bool has_virtual_leaf(const LineageNode& node);

// How a projection computes its field, read from the statement as written before the
// preparation takes the statement over.
struct FieldShape {
  bool aggregate = false;
  std::optional<std::string> column;       // the name, when the projection is a bare column
  std::optional<std::string> description;  // the projection's text, unless empty
};
// `nodes_bound` bounds the node count of the parsed statement holding the projection, which
// spares the generator a walk to check the tree's limits.
FieldShape projection_shape(const ast::Expression& projection, const Dialect& dialect, std::uint64_t nodes_bound);

// Each star field over a derived table or CTE becomes a field per column of that source in the
// prepared query (null where preparation failed), with an empty shape beside it in `shapes`,
// where the preparation expanded the query's stars; a source whose columns are not all known by
// name warns and gives none.
void expand_source_star_fields(const ast::Expression* prepared, DialectType dialect, bool with_schema,
                               std::vector<OutputField>& fields, std::vector<FieldShape>& shapes,
                               std::vector<Warning>& warnings);

// The subtype of a traced field once its input columns are known: a constant of the format.
std::string_view field_subtype(const FieldShape& shape, const std::vector<LineageInputColumn>& columns);

// `subtype` is a constant of the format, which the transformations view.
Result<std::vector<InputField>> openlineage_transformations(const std::vector<LineageInputColumn>& columns,
                                                            std::string_view subtype,
                                                            std::optional<std::string> description,
                                                            const Options& options, StepWalk& walk);

}  // namespace trelvane::lineage::openlineage
