// Small scope and column services for the analyses that resolve column references: filters
// over a scope's sources, whether joins merge a column, the names later joins introduce, and
// how confidently each unqualified reference of a statement can be resolved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/text_map.h"
#include "semantic/resolver.h"
#include "semantic/schema_index.h"
#include "semantic/scope.h"

namespace trelvane::optimizer {

// The names, in order, whose column form is not in the set.
std::vector<std::string> filter_names_not_in_set(std::vector<std::string> names, const TextSet& normalized,
                                                 const semantic::Resolver& resolver);

using SourceColumnLists = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Where a step through the sources of a source-to-columns list stands, looking for those
// whose columns hold a name (given in column form).
struct SourceWithColumnSteps {
  const SourceColumnLists& sources;
  DialectType dialect;
  std::string normalized_column;
  std::size_t at = 0;
};
// The next such source, or nothing at the end.
std::optional<std::string> next_source_with_column(SourceWithColumnSteps& steps);

// Where a step through the sources of the resolver's scope stands, looking for those whose
// columns are not known: they cannot be computed, are empty, or hold "*".
struct SourceWithUnknownColumnsSteps {
  semantic::Resolver& resolver;
  std::size_t at = 0;
};
std::optional<std::string> next_source_with_unknown_columns(SourceWithUnknownColumnsSteps& steps);

// True for a SELECT with one FROM item and joins that are all NATURAL or USING the column
// (ASCII case ignored): the joins merge the column into one.
bool joins_share_column(const ast::Expression& query, std::string_view column);

// The name a FROM item or join target is visible under: the alias of an alias or CTE node,
// the alias or else the name of a table, the alias of a subquery; nothing for the others.
std::optional<std::string> introduced_source_name(const ast::Expression& target);

// The names the targets of the joins after `position` are visible under, in join order.
std::vector<std::string> later_join_source_names(const std::vector<ast::Join>& joins, std::size_t position);

enum class ColumnConfidence : std::uint8_t { Resolved, Ambiguous, Unknown };
// "resolved", "ambiguous", "unknown".
std::string_view column_confidence_text(ColumnConfidence confidence) noexcept;

// A reference's source range: a column's own span, else its name's; an identifier's or a star's.
using ReferencePosition = std::pair<std::uint64_t, std::uint64_t>;
std::optional<ReferencePosition> reference_position(const ast::Expression& node);
using ConfidenceMap = std::map<ReferencePosition, ColumnConfidence>;

// Records, for the scope and every scope below it, the unqualified column references that are
// ambiguous or whose source cannot be known with the schema.
void collect_column_confidence(const semantic::Scope& scope, const semantic::SchemaIndex& schema, ConfidenceMap& out);
// The same for one scope level alone, given a resolver over its query scope (the scope that
// `build_query_scope` makes of it) and the schema it reads, which may serve other steps too.
void collect_level_confidence(semantic::Resolver& resolver, const semantic::SchemaIndex& schema, ConfidenceMap& out);
// Whether the columns of a source of the resolver's scope are not known: none, or a "*" among
// them. A table of the schema is answered from the schema, without listing its columns.
bool source_columns_unknown(semantic::Resolver& resolver, const semantic::SchemaIndex& schema, std::string_view name,
                            const semantic::ScopeSource& source);

}  // namespace trelvane::optimizer
