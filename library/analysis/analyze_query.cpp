#include "analysis/analyze_query.h"

#include <array>
#include <atomic>
#include <utility>

#include "analysis/analysis_scopes.h"
#include "analysis/column_uses/column_uses.h"
#include "analysis/nullability.h"
#include "core/compound_builders.h"
#include "core/stack_growth.h"
#include "core/text_map.h"
#include "generator/core/clause_texts.h"
#include "generator/core/generate_entries.h"
#include "lineage/context.h"
#include "lineage/expand_wildcards.h"
#include "optimizer/analysis_helpers.h"
#include "optimizer/annotate_types.h"
#include "optimizer/date_part_words.h"
#include "optimizer/qualify_for_analysis.h"
#include "optimizer/schema_lookup.h"
#include "parser/core/parse_entry.h"
#include "semantic/identifier_names.h"
#include "semantic/lambda_binding.h"
#include "semantic/output_names.h"
#include "semantic/prepared_schemas.h"
#include "semantic/scope.h"

namespace trelvane::analysis {
namespace {

using K = ast::Kind;

bool is_query(const ast::Expression& node) {
  return node.kind() == K::Select || node.kind() == K::Union || node.kind() == K::Intersect ||
         node.kind() == K::Except;
}

// One level only: (SELECT ...) and PREPARE ... AS SELECT ... are analysed as the query inside.
ast::ExprPtr unwrap_statement(ast::ExprPtr statement) {
  ast::ExprPtr inner;
  if (statement->kind() == K::Subquery && !statement->as<ast::Subquery>().alias)
    inner = statement->as<ast::Subquery>().this_;
  else if (statement->kind() == K::Prepare)
    inner = statement->as<ast::PrepareStatement>().statement;
  return inner ? std::move(inner) : std::move(statement);
}

const ast::OptionalBox<ast::With>* with_clause_of(const ast::Expression& query) {
  if (query.kind() == K::Select) return &query.as<ast::Select>().with;
  return semantic::visit_set_operation(query, [](const auto& op) { return &op.with; });
}

// Whether a scope of the tree holds an expression subquery. Qualification adds none, so the
// analysed form need not look for them where the written form has none.
bool holds_expression_subqueries(const semantic::Scope& scope) {
  if (!scope.subquery_scopes.empty()) return true;
  return with_stack_growth([&] {
    for (const auto* list : {&scope.cte_scopes, &scope.derived_table_scopes, &scope.branch_scopes})
      for (const semantic::Scope& child : *list)
        if (holds_expression_subqueries(child)) return true;
    return false;
  });
}

// Whether a failed qualification still lets the analysis go on, unqualified; by the failure's
// kind: unknown table, unknown column, ambiguous column, cannot join, unknown output column,
// unresolved column, resolver error.
constexpr std::array<bool, 7> kQualificationFailureDropped{true, true, true, false, false, true, false};

// Every tree of the analysis was built since `nodes_built_before`: the count since bounds its bodies.
Result<std::vector<CteFact>> cte_facts_of(const ast::Expression& written, const Dialect& dialect,
                                          const std::optional<ComplexityGuardOptions>& guard,
                                          std::uint64_t nodes_built_before, gen::ClauseTexts& kept) {
  std::vector<CteFact> facts;
  const ast::OptionalBox<ast::With>* with = with_clause_of(written);
  if (!with || !with->has_value()) return facts;
  std::optional<SqlError> error;
  CteFactSteps steps{(*with)->ctes, dialect, guard, error, 0, ast::nodes_built - nodes_built_before, &kept};
  facts.reserve((*with)->ctes.size());
  while (auto fact = next_cte_fact(steps)) facts.push_back(std::move(*fact));
  if (error) return std::unexpected<ErrorHandle>(std::move(*error));
  return facts;
}

// What a schema document becomes for one dialect. Calls on several threads share it, so it is
// const: only read-only lookups can be made over its index.
struct PreparedSchema {
  std::shared_ptr<const semantic::ValidationSchema> schema;
  DialectType dialect = DialectType::Generic;
  semantic::SchemaIndex index;
  ColumnNullabilityMap nullability;
  bool columns_named_once = false;  // no column name is listed by two tables of the schema
  std::uint64_t generation = 0;     // never that of another preparation
};

std::atomic<std::uint64_t> preparations{0};

bool names_columns_once(const semantic::SchemaIndex& index) {
  // Tables stored under several names share their origin, and their columns with it.
  TextMap<std::uint32_t> origins;
  for (const auto& table : index.tables())
    for (const std::string& name : table->column_names)
      if (auto [at, added] = origins.try_emplace(name, table->origin); !added && at->second != table->origin)
        return false;
  return true;
}

std::shared_ptr<const PreparedSchema> build_prepared_schema(std::shared_ptr<const semantic::ValidationSchema> schema,
                                                            DialectType dialect) {
  semantic::SchemaIndex index = semantic::build_schema_index(*schema, dialect);
  ColumnNullabilityMap nullability = build_column_nullability_map(*schema);
  const bool named_once = names_columns_once(index);
  return std::make_shared<const PreparedSchema>(
      PreparedSchema{std::move(schema), dialect, std::move(index), std::move(nullability), named_once, ++preparations});
}

// The analysed form A: qualified against the schema when there is one; a failure the analysis
// can live with leaves A as written (W is an unchanged copy of it).
Result<ast::ExprPtr> qualified_form(ast::ExprPtr analysed, const ast::Expression& written,
                                    const optimizer::SchemaIndexLookup& lookup, DialectType dialect) {
  auto qualified = optimizer::qualify_for_analysis(std::move(analysed), lookup, dialect, false, true);
  if (qualified) return std::move(*qualified);
  if (kQualificationFailureDropped[qualified.error().v.index()]) return copy_node(written);
  return std::unexpected<ErrorHandle>(
      SqlError::internal("query analysis qualification failed: " + qualified.error().display()));
}

}  // namespace

std::string_view query_shape_text(QueryShape shape) noexcept {
  return shape == QueryShape::SetOperation ? "set_operation" : "select";
}

std::optional<CteFact> next_cte_fact(CteFactSteps& steps) {
  if (steps.error || steps.at >= steps.ctes.size()) return std::nullopt;
  const ast::Cte& cte = steps.ctes[steps.at++];
  CteFact fact;
  fact.name = cte.alias.name.str();
  fact.columns.reserve(cte.columns.size());
  for (const ast::Identifier& column : cte.columns) fact.columns.push_back(column.name.str());
  if (cte.this_) {
    auto body = steps.kept ? generate_keeping_clause_texts(steps.dialect, *cte.this_, steps.guard, steps.nodes_bound,
                                                           *steps.kept)
                           : generate_with_guard(steps.dialect, *cte.this_, steps.guard, steps.nodes_bound);
    if (!body) {
      steps.error = std::move(body).error();
      return std::nullopt;
    }
    fact.body_sql = std::move(*body);
    fact.output_columns = semantic::output_column_names(*cte.this_, steps.dialect.dialect_type);
  }
  return fact;
}

Result<QueryAnalysis> analyze_query_statement(std::string_view sql, const AnalyzeQueryOptions& options) {
  const DialectType dialect = options.dialect;
  const Dialect& generator_dialect = shared_builtin_dialect(dialect);
  const std::uint64_t nodes_built_before = ast::nodes_built;
  const std::uint64_t lambdas_built_before = ast::lambdas_built;
  const std::uint64_t functions_built_before = ast::functions_built;
  auto parsed = parse_one_statement(sql, dialect, options.complexity_guard);
  if (!parsed) return std::move(parsed).failure();
  ast::ExprPtr statement = unwrap_statement(std::move(*parsed));
  if (!is_query(*statement))
    return std::unexpected<ErrorHandle>(SqlError::internal("analyze_query requires a SELECT or set operation query"));
  if (semantic::names_tables_by_identifier_call(dialect)) {
    std::vector<const ast::Expression*> unnamed;  // tables known only at run time: no relation
    semantic::name_identifier_tables(*statement, unnamed);
  }
  // Most statements hold no lambda: the parse, which made every node, tells without a walk.
  ast::ExprPtr analysed = ast::lambdas_built == lambdas_built_before && !semantic::contains_with_value(*statement, dialect)
                              ? std::move(statement)
                              : semantic::bind_lambda_parameters(std::move(statement), dialect);
  // Date parts written as words are no columns in any form the analysis reads. Only calls the
  // parser leaves untyped take them: a tree built without one holds none.
  if (ast::functions_built != functions_built_before) optimizer::mark_date_part_words(*analysed);
  const ast::ExprPtr written = copy_node(*analysed);  // W: the query as written, never changed

  const std::shared_ptr<const PreparedSchema> prepared =
      options.schema ? semantic::recently_prepared(options.schema, dialect, build_prepared_schema) : nullptr;
  const semantic::SchemaIndex* index = prepared ? &prepared->index : nullptr;
  semantic::SchemaIndex empty_index(dialect);
  const semantic::SchemaIndex& schema_index = index ? *index : empty_index;

  QueryAnalysis result;
  // The texts of the CTE bodies and of the column uses hold those of the conditions inside them.
  gen::ClauseTexts clause_texts;
  auto facts = cte_facts_of(*written, generator_dialect, options.complexity_guard, nodes_built_before, clause_texts);
  if (!facts) return std::move(facts).failure();
  result.cte_facts = std::move(*facts);

  const semantic::Scope written_scope = semantic::build_scope(*written);
  result.star_projections = collect_star_projections(*written, written_scope, index, dialect);

  std::optional<optimizer::SchemaIndexLookup> lookup;
  if (index) {
    lookup.emplace(*index);
    auto qualified = qualified_form(std::move(analysed), *written, *lookup, dialect);
    if (!qualified) return std::move(qualified).failure();
    analysed = std::move(*qualified);
  } else if (optimizer::needs_analysis_form(*analysed)) {
    analysed = optimizer::analysis_form(std::move(analysed), dialect);
  }
  lineage::expand_query_wildcards(*analysed, lookup ? &*lookup : nullptr);
  // Only the output columns' types are read: what the analysis reports of each projection.
  optimizer::annotate_types_in_tree(*analysed, lookup ? &*lookup : nullptr, dialect,
                                    optimizer::AnnotationReach::Outputs);

  const semantic::Scope analysed_scope =
      semantic::build_scope(*analysed, holds_expression_subqueries(written_scope));
  SpanConfidenceMap confidence;
  WrittenScopes written_scopes(written_scope, schema_index, prepared && prepared->columns_named_once);
  written_scopes.collect_column_confidence(confidence);

  ProjectionNullabilityContext state;
  state.dialect = dialect;
  state.recorded_spans = &confidence;
  state.column_nullability = prepared ? &prepared->nullability : nullptr;
  state.schema = index;
  state.set_operation_types.dialect = dialect;
  register_analysis_scopes(state, analysed_scope);
  // Projections and column uses trace in one arena over the qualified tree.
  lineage::LineageContext& lineage =
      *(state.lineage_cache[&analysed_scope] = lineage::borrow_lineage_context(analysed_scope, dialect));

  TextSet seen;
  collect_cte_names(*analysed, result.ctes, seen);
  result.projections = analyze_projections(*analysed, analysed_scope, dialect, state);
  SourceFacts sources = collect_source_facts(analysed_scope, state.schema, dialect);
  result.schema_held = prepared;
  result.schema_generation = prepared ? prepared->generation : 0;
  result.relations = std::move(sources.relations);
  result.base_tables = std::move(sources.base_tables);
  collect_set_operations(*analysed, analysed_scope, dialect, state, result.set_operations);

  QueryAnalysisContext uses;
  uses.guard = options.complexity_guard;
  uses.nodes_built_before = nodes_built_before;
  uses.schema_index = &schema_index;
  uses.span_confidence = &confidence;
  uses.dialect = dialect;
  uses.clause_texts = &clause_texts;
  collect_column_uses(uses, written_scopes, analysed_scope, lineage);
  result.column_uses = std::move(uses.column_uses);

  result.shape = analysed->kind() == K::Select ? QueryShape::Select : QueryShape::SetOperation;
  return result;
}

}  // namespace trelvane::analysis
