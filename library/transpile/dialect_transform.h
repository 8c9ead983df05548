// A dialect's own rewrites of one statement: the tree-size check, the dialect's chain of
// statement passes (or a custom dialect's statement transform), then its per-node transform
// for the role it plays over every node. The stage runs it for the source dialect and for
// the target dialect.
#pragma once

#include "ast/expression.h"
#include "core/guard.h"
#include "core/sql_error.h"
#include "dialects/dialect.h"

namespace trelvane::transpile {

enum class DialectRole { Source, Target };

// `nodes_bound` is an upper bound of the statement's node count (the nodes built on this
// thread since the statement's text was read): within the limits, the tree is not measured.
Result<ast::ExprPtr> apply_dialect_transform(const Dialect& dialect, ast::ExprPtr statement,
                                             const ComplexityGuardOptions& limits, DialectRole role,
                                             std::uint64_t nodes_bound);

// The built-in chain of statement passes of a dialect, in order.
Result<ast::ExprPtr> run_statement_chain(DialectType dialect, ast::ExprPtr statement);

}  // namespace trelvane::transpile
