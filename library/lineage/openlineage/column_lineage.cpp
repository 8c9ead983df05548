// The OpenLineage column lineage of one statement: its output dataset, the output fields
// traced one by one to their input fields, the input datasets and the warnings.
#include "core/guard.h"
#include "core/compound_builders.h"
#include "core/node_accessors.h"
#include "core/thread_kept.h"
#include "generator/core/generate_entries.h"
#include "dialects/dialect.h"
#include "lineage/context.h"
#include "lineage/openlineage/event_writer.h"
#include "lineage/openlineage/steps.h"
#include "optimizer/schema_lookup.h"
#include "parser/core/parse_entry.h"
#include "semantic/identifier_names.h"
#include "semantic/names.h"
#include "tokens/unicode_classes.h"

namespace trelvane::lineage::openlineage {
namespace {

using K = ast::Kind;

// What the statement writes, the query that computes it, and the WITH clause an INSERT or
// CREATE TABLE puts around that query.
struct Target {
  DatasetRef output;
  const ast::Expression* query = nullptr;
  std::vector<std::string> column_names;
  const ast::OptionalBox<ast::With>* outer_with = nullptr;
};

std::unexpected<ErrorHandle> unsupported(std::string feature, const Options& options) {
  return std::unexpected<ErrorHandle>(SqlError::unsupported(std::move(feature), std::string(dialect_name(options.dialect))));
}

Result<Target> mapped(std::string_view table, const ast::Expression* query, std::vector<std::string> columns,
                      const Options& options, const ast::OptionalBox<ast::With>* outer_with = nullptr) {
  auto output = map_table_to_dataset(table, options);
  if (!output) return std::move(output).failure();
  return Target{std::move(*output), query, std::move(columns), outer_with};
}

// A target named by a variable or parameter (IDENTIFIER(:t)) is known only when the statement
// runs: the outputDataset option names it.
Result<Target> table_target(const ast::TableRef& table, const ast::Expression* query, std::vector<std::string> columns,
                            const Options& options, const ast::OptionalBox<ast::With>* outer_with) {
  if (!table.identifier_func || !table.name.name.empty())
    return mapped(semantic::table_name_parts(table), query, std::move(columns), options, outer_with);
  if (!options.output_dataset)
    return std::unexpected<ErrorHandle>(
        SqlError::parse("OpenLineage outputDataset is required for a target named only when the statement runs"));
  return Target{*options.output_dataset, query, std::move(columns), outer_with};
}

Result<Target> given_output(const ast::Expression& statement, const Options& options, const char* missing) {
  if (!options.output_dataset) return std::unexpected<ErrorHandle>(SqlError::parse(missing));
  return Target{*options.output_dataset, &statement, {}, nullptr};
}

Result<Target> select_target(const ast::Expression& statement, const Options& options) {
  const auto& into = statement.as<ast::Select>().into;
  if (!into.has_value())
    return given_output(statement, options, "OpenLineage outputDataset is required for SELECT statements without SELECT INTO");
  const ast::Expression* target = into->this_.get();
  if (target && target->kind() == K::Identifier)
    return mapped(target->as<ast::Identifier>().name.view(), &statement, {}, options);
  if (target && target->kind() == K::Table)
    return mapped(semantic::table_name_parts(target->as<ast::TableRef>()), &statement, {}, options);
  return unsupported("OpenLineage dataset extraction from non-table expression", options);
}

Result<Target> statement_target(const ast::Expression& statement, const Options& options) {
  switch (statement.kind()) {
    case K::Insert: {
      const auto& insert = statement.as<ast::Insert>();
      if (!insert.query) return unsupported("OpenLineage column lineage for INSERT without query", options);
      std::vector<std::string> columns;
      for (const ast::Identifier& column : insert.columns) columns.emplace_back(column.name);
      return table_target(insert.table, insert.query.get(), std::move(columns), options, &insert.with);
    }
    case K::CreateTable: {
      const auto& create = statement.as<ast::CreateTable>();
      if (!create.as_select) return unsupported("OpenLineage column lineage for CREATE TABLE without AS SELECT", options);
      std::vector<std::string> columns;
      for (const ast::ColumnDef& column : create.columns) columns.emplace_back(column.name.name);
      return table_target(create.name, create.as_select.get(), std::move(columns), options, &create.with_cte);
    }
    case K::Union:
    case K::Intersect:
    case K::Except:
      return given_output(statement, options, "OpenLineage outputDataset is required for set-operation queries");
    case K::Select: return select_target(statement, options);
    default: return unsupported("OpenLineage generation for " + std::string(expression_kind_name(statement)), options);
  }
}

// The query prepared and its scopes flattened once; each field is one trace in the shared
// arena, so steps that several fields reach are built once.
class FieldTracer {
 public:
  // Preparation takes the query out of the statement, which it is handed, with the WITH
  // clause around it; the schema, when given, qualifies its columns and tells the columns of
  // its stars. A failed qualification fails every field's trace, each with its warning.
  // Scopes look for expression subqueries only in a statement the walk of its sources met one in,
  // and only once a field is to be traced: fields read without a trace never step into them.
  FieldTracer(ast::ExprPtr statement, DialectType dialect, const optimizer::SchemaIndexLookup* schema,
              bool expression_subqueries, bool lambda_free)
      : dialect_(dialect) {
    // The events name columns and tables, never a type, and read only the output columns' traces.
    auto tree = prepare_lineage_tree(std::move(statement), schema, dialect, NodeTypes::OutputsOnly, false, lambda_free);
    if (!tree) {
      failure_ = std::move(tree).error();
      return;
    }
    tree_ = std::move(*tree);
    // A statement without them misses none.
    tree_.context->subqueries_scoped = !expression_subqueries;
  }

  // The query as prepared for the traces; null where preparation failed.
  const ast::Expression* prepared_query() const { return failure_ ? nullptr : tree_.statement.query; }

  // False while a trace would miss the expression subqueries' scopes.
  bool scoped_for_traces() const { return failure_ || tree_.context->subqueries_scoped; }

  // The scopes made again with the expression subqueries: what was read or counted before is gone,
  // so the fields are read again from the first.
  void scope_subqueries() { rescope_lineage_tree(tree_, dialect_, true); }

  Result<const LineageNode*> trace(const OutputField& field) {
    if (failure_) return std::unexpected<ErrorHandle>(*failure_);
    if (field.unnamed_after_star)
      return std::unexpected<ErrorHandle>(
          SqlError::column_resolution(ColumnTarget{field.lineage_column}, ColumnResolutionReason::Indeterminate));
    if (field.ordinal) return trace_output_column(*tree_.context, ColumnTarget{*field.ordinal});
    return trace_output_column(*tree_.context, ColumnTarget{field.lineage_column});
  }

  // The base-table columns a field traced by position reads, when its projection reads no
  // other, directly or through one derived table or CTE: what its trace would end in, without
  // building the trace.
  bool base_table_reads(const OutputField& field, BaseTableOutput& out) {
    if (failure_ || field.unnamed_after_star || !field.ordinal) return false;
    return base_table_output_reads_through_queries(*tree_.context, tree_.context->root, *field.ordinal, out);
  }

 private:
  DialectType dialect_;
  std::optional<SqlError> failure_;
  LineageTree tree_;
};

std::string unresolved_leaves_text(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "'" : ", '") + name + "'";
  return "no source table found for " + text;
}

// A table leaf named as a CTE is a CTE the tracer did not see: no dataset, as for the inputs.
void set_apart_cte_leaves(TreeInputs& inputs, const StatementSources& sources, DialectType dialect) {
  if (sources.cte_names.empty()) return;
  std::erase_if(inputs.columns, [&](const LineageInputColumn& column) {
    // A name already in its key's form is its own key.
    const bool reads_cte = semantic::is_normalized_identifier_name(column.table, dialect, true)
                               ? sources.reads_cte(column.table)
                               : sources.reads_cte(dataset_key(column.table, dialect));
    if (!reads_cte) return false;
    inputs.unresolved.insert(std::string(column.table).append(".").append(column.column));
    return true;
  });
}

// What a field's inputs are worked out in, refilled for each: kept by the thread from call to
// call, so that a statement's fields allocate nothing for it once the thread has met one as large.
struct FieldScratch {
  StepWalk walk;
  TreeInputs inputs;
  BaseTableOutput reads;
};

// What every field's inputs are found with.
struct FieldContext {
  FieldTracer& tracer;
  const Dialect& dialect;
  const StatementSources& sources;
  const Options& options;
  FieldScratch& kept;
  StepWalk& walk = kept.walk;
  TreeInputs& inputs = kept.inputs;
  BaseTableOutput& reads = kept.reads;
  bool rescope = false;  // a field is to be traced before the tracer has scoped the expression subqueries
};

// The input fields of one output field; warnings for a failed, partly followed or empty lineage.
Result<std::vector<InputField>> field_inputs(const OutputField& field, FieldShape& shape, FieldContext& at,
                                             std::vector<Warning>& warnings) {
  const Options& options = at.options;
  if (field.star_table) {
    const std::vector<LineageInputColumn> columns{{*field.star_table, field.lineage_column, false}};
    return openlineage_transformations(columns, "IDENTITY", "SELECT " + field.lineage_column, options, at.walk);
  }
  TreeInputs& inputs = at.inputs;
  const LineageNode* root = nullptr;  // none when the field's columns were read without a trace
  if (at.tracer.base_table_reads(field, at.reads)) {
    collect_base_table_input_columns(at.reads, inputs);
  } else {
    if (!at.tracer.scoped_for_traces()) {
      at.rescope = true;
      return std::vector<InputField>{};
    }
    auto traced = at.tracer.trace(field);
    if (!traced) {
      warnings.push_back(make_warning(WarningCode::UnresolvedOutputField, {field.name, traced.error().display()}));
      return std::vector<InputField>{};
    }
    root = *traced;
    collect_lineage_input_columns(*root, false, inputs, at.walk);
  }
  set_apart_cte_leaves(inputs, at.sources, options.dialect);
  if (!inputs.unresolved.empty())
    warnings.push_back(make_warning(WarningCode::UnresolvedOutputField, {field.name, unresolved_leaves_text(inputs.unresolved)}));
  if (inputs.columns.empty()) {
    if (inputs.unresolved.empty() && !(root && has_virtual_leaf(*root)))
      warnings.push_back(make_warning(WarningCode::EmptyFieldLineage, {field.name}));
    return std::vector<InputField>{};
  }
  // A field read again after the scopes are made afresh needs its description once more.
  std::optional<std::string> description =
      at.tracer.scoped_for_traces() ? std::move(shape.description) : shape.description;
  return openlineage_transformations(inputs.columns, field_subtype(shape, inputs.columns), std::move(description),
                                     options, at.walk);
}

}  // namespace

Result<ColumnLineageResult> openlineage_column_lineage_facet(std::string_view sql, const Options& options) {
  if (tokens::trim_unicode_white_space(options.producer).empty())
    return std::unexpected<ErrorHandle>(SqlError::parse("Missing required option: producer"));
  const Dialect& dialect = shared_builtin_dialect(options.dialect);
  const std::uint64_t built_before = ast::nodes_built;
  const std::uint64_t lambdas_before = ast::lambdas_built;
  auto statements = parse_sql_with_guard(dialect, sql, default_guard_options_for(options.dialect));
  if (!statements) return std::move(statements).failure();
  if (statements->size() != 1)
    return std::unexpected<ErrorHandle>(SqlError::parse("OpenLineage generation expects exactly one statement, found " +
                                                        std::to_string(statements->size())));
  // Tables named by IDENTIFIER('...') are read as those tables; those named by a variable or
  // parameter name no dataset.
  std::vector<const ast::Expression*> unnamed;
  if (semantic::names_tables_by_identifier_call(options.dialect))
    semantic::name_identifier_tables(*statements->front(), unnamed);
  const ast::Expression* statement = statements->front().get();
  while (statement->kind() == K::Prepare && statement->as<ast::PrepareStatement>().statement)
    statement = statement->as<ast::PrepareStatement>().statement.get();

  auto target = statement_target(*statement, options);
  if (!target) return std::move(target).failure();
  ColumnLineageResult result;
  for (const ast::Expression* call : unnamed) {
    auto text = generate_with_dialect(dialect, *call);
    result.warnings.push_back(make_warning(WarningCode::UnresolvedTableName, {text ? *text : "IDENTIFIER(...)"}));
  }
  // Kept by the thread, as the fields' scratch: a call allocates nothing for it once the thread
  // has met a statement as large.
  StatementSources& sources = thread_kept<StatementSources>();
  statement_sources(*target->query, target->outer_with, options.dialect, sources);
  std::vector<DatasetRef> inputs = collect_input_datasets(sources, options, target->output, result.warnings);
  // Looked up on first use: a call without a schema never indexes one.
  std::optional<optimizer::SchemaIndexLookup> schema;
  auto schema_source = [&]() -> const optimizer::SchemaIndexLookup* {
    if (options.schema && !schema) schema.emplace(semantic::shared_schema_index(options.schema, options.dialect));
    return schema ? &*schema : nullptr;
  };
  auto fields = extract_output_fields(*target->query, options.dialect, schema_source, sources, result.warnings);
  if (!fields) return std::move(fields).failure();

  // The projections are read before the tracer takes the statement over. Every node built
  // since the parse began bounds the parsed statement's size.
  const std::uint64_t nodes_bound = ast::nodes_built - built_before;
  std::vector<FieldShape> shapes;
  shapes.reserve(fields->size());
  for (const OutputField& field : *fields)
    shapes.push_back(field.expression ? projection_shape(*field.expression, dialect, nodes_bound) : FieldShape{});
  result.facet = {options.producer, kColumnLineageSchemaUrl, {}};
  FieldTracer tracer(std::move(statements->front()), options.dialect, schema_source(), sources.expression_subquery,
                     ast::lambdas_built == lambdas_before);
  if (std::ranges::any_of(*fields, [](const OutputField& field) { return field.star_source.has_value(); }))
    expand_source_star_fields(tracer.prepared_query(), options.dialect, options.schema != nullptr, *fields, shapes,
                              result.warnings);
  apply_target_column_names(*fields, target->column_names, result.warnings);
  FieldContext at{tracer, dialect, sources, options, thread_kept<FieldScratch>()};
  const std::size_t warned_before = result.warnings.size();
  for (std::size_t i = 0; i < fields->size(); ++i) {
    const OutputField& field = (*fields)[i];
    // A later field of the same name takes its place, warned of before its own warnings.
    const auto [place, fresh] = result.facet.fields.try_emplace(field.name);
    if (!fresh) result.warnings.push_back(make_warning(WarningCode::DuplicateOutputField, {field.name}));
    auto input_fields = field_inputs(field, shapes[i], at, result.warnings);
    if (!input_fields) return std::move(input_fields).failure();
    if (at.rescope) {
      // The fields read so far start again over the full scopes, as if they had been there at first.
      at.rescope = false;
      tracer.scope_subqueries();
      result.facet.fields.clear();
      result.warnings.erase(result.warnings.begin() + static_cast<std::ptrdiff_t>(warned_before), result.warnings.end());
      i = static_cast<std::size_t>(-1);
      continue;
    }
    place->second = std::move(*input_fields);
  }

  auto schema_table = schema_table_of(options, target->output.name);
  result.outputs.push_back(
      {std::move(target->output.namespace_), std::move(target->output.name), true, std::move(schema_table)});
  result.inputs.reserve(inputs.size());
  for (DatasetRef& input : inputs) result.inputs.push_back({std::move(input.namespace_), std::move(input.name), false, nullptr});
  return result;
}

}  // namespace trelvane::lineage::openlineage
