// Recognition of the one function a projection applies: its name, its literal-like arguments
// and the columns its arguments read.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/records.h"
#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/dialect_type.h"
#include "semantic/scope.h"

namespace trelvane::analysis {

// Output keys "name", "literalArgs", "columnArgs".
struct TransformFunction {
  std::string name;
  std::vector<std::string> literal_args;
  std::vector<ColumnReference> column_args;  // deduplicated, first occurrences in order
  bool operator==(const TransformFunction&) const = default;
};

// A pre-order walk over one expression, nested queries included.
struct TransformWalk {
  std::vector<const ast::Expression*> stack;
  TransformWalk() = default;
  explicit TransformWalk(const ast::Expression& root) : stack{&root} {}
};

// The next node of the walk that `transform_function_of` recognises; null once the walk is
// over. The children of a recognised node are walked too.
const ast::Expression* next_transform_candidate(TransformWalk& walk);

// Generic and aggregate calls and the seven date functions; none for every other kind.
std::optional<TransformFunction> transform_function_of(const ast::Expression& node, const semantic::Scope& scope,
                                                       DialectType dialect);

// A call named `name` over `args`: literal texts and column references of all arguments.
TransformFunction function_transform(std::string_view name, std::span<const ast::ExprPtr> args,
                                     const semantic::Scope& scope, DialectType dialect);
TransformFunction build_transform_function(std::string name, std::vector<std::string> literal_args,
                                           std::span<const ast::Expression* const> arguments,
                                           const semantic::Scope& scope);

// A cursor over a call's arguments.
struct ArgumentCursor {
  std::span<const ast::ExprPtr> args;
  std::size_t next = 0;
};
// The text of the next argument that has one (literal, boolean, NULL, identifier, data type,
// var); none when the arguments are used up.
std::optional<std::string> next_literal_argument(ArgumentCursor& cursor, DialectType dialect);

// "year", "day_of_week", "week(sunday)", a custom unit as written, ...
std::string date_part_text(const ast::DateTimeField& field);

// The one recognised function of `x`: none when the walk recognises no node or several.
std::optional<TransformFunction> single_transform_function(const ast::Expression& x, const semantic::Scope& scope,
                                                           DialectType dialect);

}  // namespace trelvane::analysis
