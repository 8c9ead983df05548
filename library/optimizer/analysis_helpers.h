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

// Steps through the sources of a source-to-columns list whose columns hold a name (given in
// column form).
class SourceWithColumnSteps {
 public:
  SourceWithColumnSteps(const SourceColumnLists& sources, DialectType dialect, std::string normalized_column)
      : sources_(sources), dialect_(dialect), column_(std::move(normalized_column)) {}
  std::optional<std::string> next();

 private:
  const SourceColumnLists& sources_;
  DialectType dialect_;
  std::string column_;
  std::size_t at_ = 0;
};

// Steps through the sources of the resolver's scope whose columns are not known: they cannot
// be computed, are empty, or hold "*".
class SourceWithUnknownColumnsSteps {
 public:
  explicit SourceWithUnknownColumnsSteps(semantic::Resolver& resolver) : resolver_(resolver) {}
  std::optional<std::string> next();

 private:
  semantic::Resolver& resolver_;
  std::size_t at_ = 0;
};

// True for a SELECT with one FROM item and joins that are all NATURAL or USING the column
// (ASCII case ignored): the joins merge the column into one.
bool joins_share_column(const ast::Expression& query, std::string_view column);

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

}  // namespace trelvane::optimizer
