// What a query reads, for the analysis result: the names of its CTEs, the relations its
// scopes read and the base tables behind them, and its star projections expanded to the
// column names they stand for.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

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
  std::vector<std::string> columns;
  std::optional<std::string> alias;
  std::optional<std::string> catalog;
  std::optional<std::string> schema;
  std::optional<std::string> table;
  semantic::SourceKind kind = semantic::SourceKind::Unknown;
  bool operator==(const RelationFact&) const = default;
};

// A star among the projections of the query's leftmost SELECT. Output keys, in order:
// "index", "table" (None for a bare star), "expandedColumns".
struct StarProjection {
  std::size_t index = 0;  // among all projections of the SELECT
  std::optional<std::string> table;
  std::vector<std::string> expanded_columns;
  bool operator==(const StarProjection&) const = default;
};

// The CTE names of the query's own WITH clauses, of their bodies and of set-operation
// operands, in pre-order of first appearance; CTEs of FROM or expression subqueries are not
// listed.
void collect_cte_names(const ast::Expression& query, std::vector<std::string>& out, TextSet& seen);

// The column names a source stands for: the output names of a query, the column list (or else
// the query's output names) of a CTE, a table's schema columns; empty otherwise.
std::vector<std::string> source_column_names(const ast::Expression& source, const semantic::SchemaIndex* schema,
                                             DialectType dialect);

// The sources of the scope and of its set-operation branches, each (kind, name, alias) once.
void collect_relations(const semantic::Scope& scope, const semantic::SchemaIndex* schema, DialectType dialect,
                       TextSet& seen, std::vector<RelationFact>& out);
// By name (byte order), then by alias (absent first); stable.
void sort_relations(std::vector<RelationFact>& relations);

// The table sources of the scope and of every scope below it, each dotted name once (the
// first met gives the alias and columns).
void collect_base_tables(const semantic::Scope& scope, const semantic::SchemaIndex* schema, DialectType dialect,
                         TextSet& seen, std::vector<RelationFact>& out);
// By name (byte order); stable.
void sort_base_tables(std::vector<RelationFact>& tables);

// The stars among the projections of the query's leftmost SELECT (through subqueries and the
// left operands of set operations), each with the columns of the sources it covers, in
// source order. `scope` is the query's scope; the SELECT's own is found below it.
std::vector<StarProjection> collect_star_projections(const ast::Expression& query, const semantic::Scope& scope,
                                                     const semantic::SchemaIndex* schema, DialectType dialect);

}  // namespace trelvane::analysis
