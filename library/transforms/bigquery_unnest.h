// Node steps that carry BigQuery's UNNEST conventions to other targets: comma-listed UNNEST
// sources as CROSS JOINs (with the alias as the element's column name where the target reads
// an UNNEST alias as a table name), UNNEST of arrays of structs for DuckDB, and UNNEST of a
// column path as plain navigation for Redshift.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transforms {

// FROM UNNEST(arr) AS s over an array of structs as FROM (SELECT UNNEST(arr, max_depth => 2)) AS s.
Result<ast::ExprPtr> unnest_struct_array_for_duckdb(ast::ExprPtr node);

// FROM t, UNNEST(t.arr) AS x as FROM t CROSS JOIN UNNEST(t.arr) AS _t0(x).
Result<ast::ExprPtr> comma_unnest_to_cross_join_with_aliases(ast::ExprPtr node);

// FROM t, UNNEST(t.arr) AS x as FROM t CROSS JOIN UNNEST(t.arr) AS x.
Result<ast::ExprPtr> comma_unnest_to_cross_join(ast::ExprPtr node);

// UNNEST(t.arr) AS x as t.arr AS x.
Result<ast::ExprPtr> unnest_path_to_navigation(ast::ExprPtr node);

// FROM p, UNNEST(arr) AS x WITH OFFSET AS pos as FROM p, LATERAL (SELECT x, pos - 1 AS pos FROM
// UNNEST(arr) WITH ORDINALITY AS _t(x, pos)) AS _u_1: the ordinality counts from 1, BigQuery's
// offset from 0. A LEFT or inner JOIN of an UNNEST without a condition joins ON TRUE. For
// PostgreSQL and DuckDB.
Result<ast::ExprPtr> unnest_offsets_as_ordinality(ast::ExprPtr node);

// FROM UNNEST([STRUCT(1 AS a, 'x' AS b), STRUCT(2, 'y')]) AS s as FROM (VALUES (1, 'x'), (2, 'y'))
// AS s(a, b): PostgreSQL's UNNEST of rows built in place gives records without field names.
Result<ast::ExprPtr> unnest_struct_literals_as_values(ast::ExprPtr node);

// [STRUCT(1 AS a, 2 AS b), STRUCT(3, 4)]: an array's element type takes the first struct's
// field names, so the later unnamed structs of as many fields get them too.
Result<ast::ExprPtr> name_struct_fields_in_arrays(ast::ExprPtr node);

}  // namespace trelvane::transforms
