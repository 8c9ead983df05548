// The builder's built-in functions: typed nodes (a `count` node, not a function named COUNT),
// so that transpiling a built tree treats them like parsed ones.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "ast/expression.h"
#include "builder/plan.h"
#include "core/sql_error.h"

namespace trelvane::builder {

// The code of a Python name ("count", "null_if", ...), matched exactly.
std::optional<BuilderFunction> find_builtin(std::string_view python_name) noexcept;

// The built-in's node from its evaluated arguments, after the argument count is checked
// ("Count expects 1 argument(s), got 2").
Result<ast::ExprPtr> build_typed_function_call(BuilderFunction code, std::vector<ast::ExprPtr> args);

}  // namespace trelvane::builder
