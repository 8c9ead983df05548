// The last test of every statement before it is written for the target: at the raise and
// immediate levels, constructs the target cannot express faithfully are refused with one
// `Unsupported` error that names them all (up to `max_unsupported`) and the target.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"
#include "transpile/transpile.h"

namespace trelvane::transpile {

Result<void> check_target_compatibility(const ast::Expression& statement, DialectType source, DialectType target,
                                        const TranspileOptions& options);

}  // namespace trelvane::transpile
