// A remainder (a % b or MOD(a, b)) as the source gives it, on a target whose remainder of a
// zero divisor, or of doubles, differs.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

// The kinds a remainder stands as once the source is read: the operator, MOD and a MOD call.
inline constexpr KindSet kRemainderKinds{ast::Kind::Mod, ast::Kind::ModFunc, ast::Kind::Function};

// Whether a remainder can give another value on the target than on the source.
bool remainders_differ(DialectType source, DialectType target);

// The remainder with the source's value for a zero divisor: NULL (the MySQL family's,
// SQLite's, Hive's and Spark's) through NULLIF(b, 0), the dividend (Oracle's MOD) or NaN (a
// double's in DuckDB, the Trino family and ClickHouse) through a CASE; a NaN the target cannot
// name is noted. Into PostgreSQL and Redshift, whose % takes no double, a remainder of doubles
// is taken of NUMERICs (Redshift's of eighteen places), which keep fifteen digits of a double:
// noted. Other nodes as they are.
Result<ast::ExprPtr> remainder_for_target(ast::ExprPtr node, DialectType source, DialectType target);

}  // namespace trelvane::transpile
