// The reusable statement rewrites that dialect transform chains and the transpile stage
// chain together (a trailing ORDER BY moved onto a set operation, QUALIFY through a derived
// table, ...). Each consumes a statement (or, for the node rewrites, one node of a walk) and
// returns the rewritten one; a statement it does not handle comes back unchanged.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"
#include "dialects/expression_walk.h"
#include "traversal/rewrite_walk.h"
#include "transforms/bigquery_unnest.h"
#include "transforms/chain_fixups.h"
#include "transforms/column_naming.h"
#include "transforms/cte_hoisting.h"
#include "transforms/date_series.h"
#include "transforms/derived_table_rewrites.h"
#include "transforms/distinct_on.h"
#include "transforms/explode_joins.h"
#include "transforms/flatten_joins.h"
#include "transforms/from_clause_fixes.h"
#include "transforms/grouped_percentiles.h"
#include "transforms/joined_dml.h"
#include "transforms/join_rewrites.h"
#include "transforms/lateral_views.h"
#include "transforms/named_windows.h"
#include "transforms/posexplode.h"
#include "transforms/recursive_ctes.h"
#include "transforms/upsert_forms.h"

namespace trelvane::transforms {

using StatementPass = Result<ast::ExprPtr> (*)(ast::ExprPtr statement);
using NodeRewrite = Result<ast::ExprPtr> (*)(ast::ExprPtr node);

// A walk of the whole statement with one node rewrite. The rewrites act on query and
// expression nodes, never on the records the general walk offers as nodes, so they take the
// expression walk.
template <NodeRewrite Rewrite>
Result<ast::ExprPtr> walk_with(ast::ExprPtr statement) {
  return dialects::walk_expressions(std::move(statement), Rewrite);
}

// The same walk where the tree may hold a node of one of the `Needed` kinds (the census
// tells): for a rewrite that changes nothing in a tree without one.
template <NodeRewrite Rewrite, ast::Kind... Needed>
Result<ast::ExprPtr> walk_with_kinds(ast::ExprPtr statement) {
  if (!statement || !traversal::tree_may_hold(*statement, KindSet{Needed...})) return statement;
  return walk_with<Rewrite>(std::move(statement));
}

// ---- passes of the dialect chains ----------------------------------------------------------

// DuckDB: LIKE ANY / LIKE ALL as OR / AND chains of plain LIKEs.
Result<ast::ExprPtr> duckdb_like_any_all_passes(ast::ExprPtr statement);
// T-SQL, Fabric and Oracle: a non-boolean value in a condition becomes value <> 0.
Result<ast::ExprPtr> ensure_bools(ast::ExprPtr statement);


}  // namespace trelvane::transforms
