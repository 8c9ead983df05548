// Whether an output column of an analysed query can be NULL: followed through wrappers,
// COALESCE, column references, derived tables, CTEs and set operations down to literals and
// the schema's column definitions; "unknown" whenever a step is uncertain.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/records.h"
#include "ast/ast_records.h"
#include "ast/expression.h"
#include "semantic/schema_index.h"
#include "semantic/scope.h"

namespace trelvane::analysis {

// Requests nested deeper than this answer "unknown": nesting is bounded, not followed.
inline constexpr unsigned kMaxNullabilityDepth = 127;

// Output column `output_index` of arena entry `scope_index`; memoized, and "unknown" for a
// request that reaches itself (a recursive CTE). A column that ROLLUP, CUBE or GROUPING SETS
// groups is "nullable": their subtotal rows hold NULL there.
Nullability output_nullability(ProjectionNullabilityContext& context, std::size_t scope_index,
                               std::size_t output_index, unsigned depth);
Nullability expression_nullability(ProjectionNullabilityContext& context, std::size_t scope_index,
                                   const ast::Expression& expression, unsigned depth);
Nullability column_nullability(ProjectionNullabilityContext& context, std::size_t scope_index,
                               const ast::Identifier& name, const ast::Identifier* qualifier, unsigned depth);

// The arena index of the analysed scope behind a source, when there is one.
std::optional<std::size_t> source_scope_of_name(const ProjectionNullabilityContext& context,
                                                const AnalysisScopeEntry& entry, std::string_view name,
                                                const semantic::ScopeSource& source);
// The names a source outputs; none when they cannot be determined.
std::optional<std::vector<ast::Identifier>> source_output_names(const ProjectionNullabilityContext& context,
                                                                const AnalysisScopeEntry& entry,
                                                                std::string_view name,
                                                                const semantic::ScopeSource& source);

struct NamedSource {
  std::string_view name;  // the key of the scope's source map
  const semantic::ScopeSource* source = nullptr;
  const FromItem* from = nullptr;  // its FROM/JOIN item, when found by it
};
// The one source of the entry's scope whose FROM/JOIN item introduces `qualifier`; none when
// no item or several do.
std::optional<NamedSource> find_source_by_introduced_name(const ProjectionNullabilityContext& context,
                                                          const AnalysisScopeEntry& entry,
                                                          const ast::Identifier& qualifier);
// Unquoted identifiers without span.
std::vector<ast::Identifier> names_to_identifiers(const std::vector<std::string>& names);

// What the schema says of each column's nullability, under the table's name and, when it has
// one, its schema-qualified name; a column it says nothing of has no entry.
ColumnNullabilityMap build_column_nullability_map(const semantic::ValidationSchema& schema);

}  // namespace trelvane::analysis
