// The column names a source of a scope exposes: a table through the schema, a derived query,
// a CTE, VALUES, UNNEST, LATERAL, LATERAL VIEW, PIVOT and UNPIVOT, set operations, with the
// column aliases that rename them. A list holding "*" is open (a star was not expanded); an
// empty list is unknown. Names come back as written in the query or the schema.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"
#include "semantic/schema_index.h"
#include "semantic/scope.h"

namespace trelvane::semantic {

// Why a source's columns cannot be computed. Callers only tell success from failure.
struct ResolverError {
  enum class Kind : std::uint8_t { UnknownSource, UnsupportedQuery, SetOperationAlignment };
  Kind kind = Kind::UnknownSource;
  std::string text;
};

// One column of a source: its name, and the projection or value it comes from (a slot of the
// tree; null for schema tables and for names a source generates). A quoted name keeps its case
// where the dialect keeps quoted names; a schema table's names are stored in their final form,
// so they count as quoted.
struct SourceColumn {
  std::string name;
  const ast::ExprPtr* origin = nullptr;
  bool quoted = false;
  bool operator==(const SourceColumn&) const = default;
};
using SourceColumns = std::vector<SourceColumn>;
using SourceColumnsResult = std::expected<SourceColumns, ResolverError>;

// What the computations read besides the source node.
struct SourceContext {
  const Scope& scope;  // its CTEs decide the inputs of PIVOT and UNPIVOT
  const SchemaIndex& schema;
  DialectType dialect;
};

// The columns a CTE gives: its column list renames its query's outputs.
SourceColumns cte_source_columns(DialectType dialect, const ast::Cte& cte);
// The strict form: a set operation whose operands cannot be aligned fails.
SourceColumnsResult compute_source_columns(const SourceContext& context, const ScopeSource& source);
SourceColumnsResult compute_node_columns(const SourceContext& context, const ast::Expression& node);
// The lenient form, for the inputs of PIVOT and UNPIVOT: every failure is an empty list.
SourceColumns source_columns_or_empty(const SourceContext& context, const ast::Expression& node);

SourceColumnsResult set_operation_source_columns(DialectType dialect, const ast::Expression& node);
// Never fails: statically named outputs, else the projection names.
SourceColumns query_source_columns(DialectType dialect, const ast::Expression& query);
SourceColumns select_projection_names(const ast::Select& select);
SourceColumns values_source_columns(DialectType dialect, const ast::Values& values);
SourceColumns unnest_columns(const ast::UnnestFunc& unnest);
SourceColumns unnest_alias_columns(const ast::Alias& alias);
SourceColumns lateral_columns(const ast::Lateral& lateral);
// Names relabelled by position; extra aliases are ignored.
void apply_column_aliases(SourceColumns& columns, const std::vector<ast::Identifier>& aliases);

// PIVOT: the column-form names its FOR and aggregation clauses consume, and the names it
// generates from each IN value and aggregation.
TextSet pivot_consumed_columns(DialectType dialect, const ast::Pivot& pivot);
std::vector<std::string> pivot_generated_columns(const ast::Pivot& pivot);
std::optional<std::string> pivot_value_name_text(const ast::Expression& node);

std::vector<std::string> column_names(const SourceColumns& columns);

}  // namespace trelvane::semantic
