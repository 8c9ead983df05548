// What a query reads, for the analysis result: the names of its CTEs, the relations its
// scopes read and the base tables behind them, its star projections expanded to the column
// names they stand for, and its set operations with the projections of both operands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/projections.h"
#include "analysis/records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/text_map.h"
#include "semantic/schema_index.h"
#include "semantic/scope.h"

namespace trelvane::analysis {

// One source a scope reads. Output keys, in order: "name", "alias", "kind", "columns",
// "catalog", "schema", "table".
struct RelationFact {
  std::string name;
  // A schema table's columns are the schema index's own list, which outlives the fact: a query
  // reads the same wide tables again and again. Any other source's are its own.
  const std::vector<std::string>* table_columns = nullptr;
  std::vector<std::string> own_columns;
  std::optional<std::string> alias;
  std::optional<std::string> catalog;
  std::optional<std::string> schema;
  std::optional<std::string> table;
  semantic::SourceKind kind = semantic::SourceKind::Unknown;

  const std::vector<std::string>& columns() const { return table_columns ? *table_columns : own_columns; }
  bool operator==(const RelationFact& other) const {
    return name == other.name && columns() == other.columns() && alias == other.alias && catalog == other.catalog &&
           schema == other.schema && table == other.table && kind == other.kind;
  }
};

// A star among the projections of the query's leftmost SELECT. Output keys, in order:
// "index", "table" (None for a bare star), "expandedColumns".
struct StarProjection {
  std::size_t index = 0;  // among all projections of the SELECT
  std::optional<std::string> table;
  std::vector<std::string> expanded_columns;
  bool operator==(const StarProjection&) const = default;
};

// What an operand of a set operation does: gives rows, or only decides which rows of the
// other operand remain (the right operand of INTERSECT and EXCEPT).
enum class BranchRole : std::uint8_t { Value, Filter };
// "value", "filter".
std::string_view branch_role_text(BranchRole role) noexcept;

// Output keys, in order: "index" (0 for the left operand, 1 for the right), "role",
// "projections".
struct SetOperationBranch {
  std::size_t index = 0;
  BranchRole role = BranchRole::Value;
  std::vector<ProjectionAnalysis> projections;
};

// Output keys, in order: "kind" ("union", "intersect", "except"), "all", "distinct",
// "outputColumns", "branches" (left, then right).
struct SetOperationFact {
  std::string kind;
  bool all = false;
  bool distinct = false;
  std::vector<std::string> output_columns;
  std::vector<SetOperationBranch> branches;
};

// The CTE names of the query's own WITH clauses, of their bodies and of set-operation
// operands, in pre-order of first appearance; CTEs of FROM or expression subqueries are not
// listed.
void collect_cte_names(const ast::Expression& query, std::vector<std::string>& out, TextSet& seen);

// The column names a source stands for: the output names of a query, the column list (or else
// the query's output names) of a CTE, a table's schema columns; empty otherwise.
std::vector<std::string> source_column_names(const ast::Expression& source, const semantic::SchemaIndex* schema,
                                             DialectType dialect);

// The sources of a query, in one walk of its scopes. The facts' table columns point into
// `schema`, which must outlive them.
struct SourceFacts {
  // Those of the scope and of its set-operation branches, each (kind, name, alias) once; by
  // name (byte order), then by alias (absent first), stable.
  std::vector<RelationFact> relations;
  // The table sources of the scope and of every scope below it, each dotted name once (the
  // first met gives the alias and columns); by name (byte order), stable.
  std::vector<RelationFact> base_tables;
};
SourceFacts collect_source_facts(const semantic::Scope& scope, const semantic::SchemaIndex* schema,
                                 DialectType dialect);

// A projection without the aliases, parentheses and annotations around it.
const ast::Expression& unwrapped_projection(const ast::Expression& projection);

// The stars among the projections of the query's leftmost SELECT (through subqueries and the
// left operands of set operations), each with the columns of the sources it covers, in
// source order. `scope` is the query's scope; the SELECT's own is found below it.
std::vector<StarProjection> collect_star_projections(const ast::Expression& query, const semantic::Scope& scope,
                                                     const semantic::SchemaIndex* schema, DialectType dialect);

// The set operations of the query and of its operands, in pre-order (an operation before
// those of its left, then its right operand). `scope` is the query's scope in the tree the
// projection state was registered from.
void collect_set_operations(const ast::Expression& query, const semantic::Scope& scope, DialectType dialect,
                            ProjectionNullabilityContext& state, std::vector<SetOperationFact>& out);

}  // namespace trelvane::analysis
