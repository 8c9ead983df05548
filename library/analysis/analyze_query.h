// A static description of one query, for tools that catalogue queries: whether it is a SELECT
// or a set operation, its CTEs with their bodies and output columns, its projections, the
// relations and base tables it reads, its stars expanded to column names, its set operations
// and every place outside the SELECT lists where it uses columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/projections.h"
#include "analysis/records.h"
#include "analysis/relations.h"
#include "ast/ast_records.h"
#include "core/dialect_type.h"
#include "core/guard.h"
#include "core/sql_error.h"
#include "dialects/dialect.h"
#include "semantic/schema_index.h"

namespace trelvane::analysis {

struct AnalyzeQueryOptions {
  std::optional<ComplexityGuardOptions> complexity_guard;  // none: the parse's defaults
  DialectType dialect = DialectType::Generic;
  std::shared_ptr<const semantic::ValidationSchema> schema;  // none: analysis without a schema
};

enum class QueryShape : std::uint8_t { Select, SetOperation };
// "select", "set_operation".
std::string_view query_shape_text(QueryShape shape) noexcept;

// One CTE of the statement's own WITH clause; output keys "name", "columns", "bodySql",
// "outputColumns".
struct CteFact {
  std::string name;
  std::vector<std::string> columns;  // the column list written after the name
  std::string body_sql;
  std::vector<std::string> output_columns;
};

// Where a step through the CTEs of a WITH clause stands. A generation failure is kept in
// `error` and ends the steps.
struct CteFactSteps {
  const std::vector<ast::Cte>& ctes;
  const Dialect& dialect;
  const std::optional<ComplexityGuardOptions>& guard;
  std::optional<SqlError>& error;
  std::size_t at = 0;
  // An upper bound of every body's node count, when known: the generator then need not
  // measure the bodies.
  std::optional<std::uint64_t> nodes_bound;
  // Where the clause conditions inside the bodies are kept as written alone, when given.
  gen::ClauseTexts* kept = nullptr;
};
std::optional<CteFact> next_cte_fact(CteFactSteps& steps);

// Output keys in field order: "shape", "ctes", "cteFacts", "projections", "relations",
// "baseTables", "starProjections", "setOperations", "columnUses".
struct QueryAnalysis {
  QueryShape shape = QueryShape::Select;
  std::vector<std::string> ctes;
  std::vector<CteFact> cte_facts;
  std::vector<ProjectionAnalysis> projections;
  std::vector<RelationFact> relations;
  std::vector<RelationFact> base_tables;
  std::vector<StarProjection> star_projections;
  std::vector<SetOperationFact> set_operations;
  std::vector<ColumnUse> column_uses;
  // The prepared schema the relations' and base tables' table columns point into, held with them,
  // and the number of its preparation, never that of another: with its address, it names a list.
  std::shared_ptr<const void> schema_held;
  std::uint64_t schema_generation = 0;
};

// "analyze_query requires a SELECT or set operation query" for any other statement;
// "query analysis qualification failed: {}" when qualification against the schema cannot go
// on; parse and CTE body generation errors as they come.
Result<QueryAnalysis> analyze_query_statement(std::string_view sql, const AnalyzeQueryOptions& options);

}  // namespace trelvane::analysis
