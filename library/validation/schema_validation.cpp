// `validate_with_schema`: syntax, then the foreign-key declarations, then per statement the
// semantic rules, pseudo-table and lambda binding, the reference checks, alias binding, the
// type checks and the join checks, each stage switched by its option, findings in that order.
#include "optimizer/date_part_words.h"
#include "semantic/lambda_binding.h"
#include "semantic/level_walk.h"
#include "semantic/prepared_schemas.h"
#include "validation/schema_checks.h"
#include "core/thread_kept.h"
#include "validation/type_families.h"
#include "validation/validate.h"

namespace trelvane::validation {
namespace {

using K = ast::Kind;

// What a schema document becomes for one dialect.
struct PreparedSchema {
  std::shared_ptr<const semantic::ValidationSchema> schema;
  DialectType dialect;
  TableColumnMap tables;
  semantic::SchemaIndex index;
  SourceFactsCache::TableFacts table_facts;
  // The declarations' links, and their findings when lenient (index 0) and strict (index 1).
  std::vector<ForeignKeyLink> links;
  std::array<std::vector<ValidationErrorInfo>, 2> foreign_key_findings;
};

std::shared_ptr<const PreparedSchema> build_prepared_schema(std::shared_ptr<const semantic::ValidationSchema> schema,
                                                            DialectType dialect) {
  auto prepared = std::make_shared<PreparedSchema>();
  prepared->schema = std::move(schema);
  prepared->dialect = dialect;
  prepared->tables = build_table_column_map(*prepared->schema);
  prepared->index = semantic::build_schema_index(*prepared->schema, dialect);
  prepared->table_facts = prepare_table_facts(prepared->index, dialect);
  for (bool strict : {false, true})
    prepared->links = check_foreign_key_declarations(*prepared->schema, prepared->tables, strict,
                                                     prepared->foreign_key_findings[strict ? 1 : 0]);
  return prepared;
}

}  // namespace

ValidationResult run_schema_validation(std::string_view sql, DialectType dialect,
                                       std::shared_ptr<const semantic::ValidationSchema> schema,
                                       const ValidationOptions& options) {
  SyntaxOutcome syntax = validate_syntax(sql, dialect, options.complexity_guard, options.strict_syntax);
  if (syntax.failed) return std::move(*syntax.failed);
  const CheckSettings settings{options.strict.value_or(schema->strict.value_or(true)), options.check_references,
                               options.check_types, dialect};
  const std::shared_ptr<const PreparedSchema> prepared = semantic::recently_prepared(std::move(schema), dialect, build_prepared_schema);
  ValidationResult result;
  std::vector<ValidationErrorInfo>& out = result.errors;
  static const std::vector<ForeignKeyLink> kNoLinks;
  const std::vector<ForeignKeyLink>& links = options.check_references ? prepared->links : kNoLinks;
  if (options.check_references) {
    const auto& findings = prepared->foreign_key_findings[settings.strict ? 1 : 0];
    out.insert(out.end(), findings.begin(), findings.end());
  }
  SourceFactsCache facts(prepared->index, prepared->table_facts, dialect);
  // The census and the model are kept from one statement to the next.
  StatementCensus& census = thread_kept<StatementCensus>();
  StatementModel& model = thread_kept<StatementModel>();
  for (ast::ExprPtr& statement : syntax.statements) {
    // A date part written as a word (BigQuery's DATE_TRUNC(ts, MINUTE)) is read as one, no column.
    optimizer::mark_date_part_words(*statement);
    // Binding replaces only column references: the census's SELECTs stay where they are.
    take_census(*statement, census);
    // Lambda parameters and the values a ClickHouse WITH names are bound before the references.
    const bool binds = census.lambda || semantic::contains_with_value(*statement, dialect);
    // The statement's scope tree serves the semantic rules and the reference checks.
    std::optional<semantic::Scope> tree;
    if (options.semantic && !binds)
      tree.emplace(semantic::build_scope(*statement, census.expression_subquery));
    if (options.semantic) {
      auto findings = check_semantic_rules_with(*statement, census, dialect, prepared->schema.get(), facts,
                                                tree ? &*tree : nullptr);
      std::move(findings.begin(), findings.end(), std::back_inserter(out));
    }
    bind_statement_pseudo_tables(*statement);
    if (binds) statement = semantic::bind_lambda_parameters(std::move(statement), dialect);
    model.clear();
    ExpressionTypes types(model, dialect);
    AliasBindingMap bindings;
    const ReferenceInputs inputs{prepared->tables, prepared->index, settings, facts, options.check_types ? &types : nullptr};
    check_statement_references(statement, inputs, model, bindings, out, tree ? &*tree : nullptr);
    apply_alias_bindings(statement, bindings);
    if (options.check_types) {
      // Stars are expanded from the schema for the type checks of set operations.
      types.set_expand_stars(census.set_operation && census.star);
      types.settle();
      // The census's nodes stand while the tree is as it was taken: no lambda was bound, no
      // alias reference replaced, no DML statement's parts lent.
      const K kind = statement->kind();
      const bool as_taken = !binds && bindings.empty() && kind != K::Insert && kind != K::Update &&
                            kind != K::Delete && kind != K::Merge;
      check_types_in_statement(*statement, as_taken ? &census.nodes : nullptr, prepared->tables, settings,
                               options.function_catalog.get(), types, out);
    }
    if (options.check_references) check_join_conditions(census, prepared->tables, prepared->index, links, model, out);
  }
  // The list of a very large statement's nodes is not kept for the next one.
  constexpr std::size_t kKeptNodes = std::size_t{1} << 16;
  if (census.nodes.capacity() > kKeptNodes) census.nodes = {};
  result.valid = compute_valid(result.errors);
  return result;
}

ValidationResult run_schema_validation(std::string_view sql, DialectType dialect, const semantic::ValidationSchema& schema,
                                       const ValidationOptions& options) {
  return run_schema_validation(sql, dialect, std::make_shared<const semantic::ValidationSchema>(schema), options);
}

}  // namespace trelvane::validation
