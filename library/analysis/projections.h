// What each output column of a query is: its name, whether it is a star, how it is derived
// (a direct column, a cast, an aggregation, a constant, another expression), the one function it
// applies, its cast and inferred types, whether it can be NULL, and the base columns it reads.
// Query analysis describes the query's own projections and those of each set-operation branch
// with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/records.h"
#include "analysis/transform_functions.h"
#include "ast/expression.h"
#include "core/dialect_type.h"
#include "semantic/scope.h"

namespace trelvane::analysis {

enum class TransformKind : std::uint8_t { Direct, Cast, Aggregation, Constant, Expression, Star };
// "direct", "cast", "aggregation", "constant", "expression", "star".
std::string_view transform_kind_text(TransformKind kind) noexcept;

// Output keys in field order: "index", "name", "isStar", "starTable", "transformKind",
// "transformFunction" (left out when absent), "castType", "typeHint", "nullability", "upstream".
struct ProjectionAnalysis {
  std::size_t index = 0;  // the output position
  std::optional<std::string> name;
  bool is_star = false;
  std::optional<std::string> star_table;
  TransformKind transform_kind = TransformKind::Expression;
  std::optional<TransformFunction> transform_function;
  std::optional<std::string> cast_type;
  std::optional<std::string> type_hint;
  Nullability nullability = Nullability::Unknown;
  std::vector<ColumnReference> upstream;
};

// semantic::output_column_names of a query, kept in the state: a positional set operation's are
// its left operand's, so each level of a long one takes those of the level below.
const std::vector<std::string>& query_output_names(ProjectionNullabilityContext& state, const ast::Expression& query,
                                                   DialectType dialect);

// One projection per output position of `query`, in order. `scope` is the query's scope in the
// tree the state's arena was registered from. Never fails.
std::vector<ProjectionAnalysis> analyze_projections(const ast::Expression& query, const semantic::Scope& scope,
                                                    DialectType dialect, ProjectionNullabilityContext& state);

// The projection behind output column `position` of a query.
OutputProjection find_output_projection(const ast::Expression& node, std::size_t position, DialectType dialect);

// Some node of the expression, nested queries included, is an aggregate call.
bool contains_aggregate_function(const ast::Expression& expression);

}  // namespace trelvane::analysis
