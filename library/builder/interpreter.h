// The builder's interpreter: evaluates a plan's root into the start node, then applies the
// steps in order, each consuming the node built so far. The first error ends the run.
#pragma once

#include <string_view>

#include "ast/expression.h"
#include "builder/plan.h"
#include "core/sql_error.h"
#include "dialects/dialect.h"

namespace trelvane::builder {

// The dialect matters only where text is parsed. Consumes the plan.
Result<ast::ExprPtr> run_builder_plan(const Dialect& dialect, BuilderPlan& plan);

// An empty name is "generic"; a name that is no dialect fails with "unknown dialect: {}".
Result<ast::ExprPtr> run_builder_with_dialect_name(BuilderPlan& plan, std::string_view dialect_name);

}  // namespace trelvane::builder
