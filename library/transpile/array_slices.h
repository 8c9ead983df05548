// An array cut by a[from:to], which PostgreSQL's family, DuckDB and DataFusion alone read.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

inline constexpr KindSet kArraySliceKinds{ast::Kind::ArraySlice};

// Whether the target reads the slice's own form, and the two dialects count its bounds alike.
bool slice_kept_as_read(DialectType source, DialectType target);

// a[from:to] (counted from 1, both ends included) as the target's call: SLICE(a, from, length) in
// the Spark and Trino families, arraySlice in ClickHouse, ARRAY_SLICE(a, from - 1, to) in
// Snowflake. Bounds that are not integer literals, and DuckDB's negative bounds (counted from
// the end, as the calls count only a start), are noted, as is the slice where the target has none.
// A written text's slice (DuckDB's) is its SUBSTRING.
Result<ast::ExprPtr> array_slice_for_target(ast::ExprPtr node, DialectType source, DialectType target);

}  // namespace trelvane::transpile
