// The two rewrites that belong to the transform stage itself.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

// DuckDB's a // b for other targets. Integer operands keep // where the target's own integer
// division truncates the same way, and are refused elsewhere; with a float or decimal
// operand DuckDB's // is a plain division, a / NULLIF(b, 0) (the left side cast to DOUBLE when
// neither is float); operands of unknown type are refused.
Result<ast::ExprPtr> rewrite_duckdb_integer_division(ast::ExprPtr node, DialectType target);

// The divisions whose zero divisor the source gives NULL for and the target fails on (or
// gives an infinity for): CockroachDB's //, DuckDB's / and // from the dialects whose
// divisions give NULL there. None for the rest.
KindSet guarded_divisions(DialectType source, DialectType target);

// PostgreSQL's ONLY (no inherited tables) has no T-SQL form.
ast::ExprPtr clear_table_only_flags(ast::ExprPtr node);

}  // namespace trelvane::transpile
