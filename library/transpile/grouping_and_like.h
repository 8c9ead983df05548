// Rewrites that spell out GROUP BY DISTINCT over grouping constructs (T-SQL, Fabric) and
// quantified LIKE (DuckDB), run as walks by those dialects' transform chains.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

// Every GROUP BY item of a select as a grouping node when it is a CUBE, ROLLUP or GROUPING
// SETS call.
ast::ExprPtr rewrite_group_by_items(ast::ExprPtr node);
// A select grouping by a CUBE, ROLLUP or GROUPING SETS call.
bool groups_rows(const ast::Expression& node) noexcept;
// A select grouping by a CUBE, ROLLUP or GROUPING SETS, as node or as call.
bool groups_by_constructs(const ast::Expression& node) noexcept;
// Every GROUP BY item of a select in the plain grouping-set shape T-SQL reads.
ast::ExprPtr normalize_group_by_grouping_sets(ast::ExprPtr node);
// A select with GROUP BY DISTINCT.
bool groups_distinct_rows(const ast::Expression& node) noexcept;

// A select grouping by one ROLLUP call and nothing else.
bool groups_by_lone_rollup(const ast::Expression& node) noexcept;
// GROUP BY ROLLUP (a, b) as MySQL's GROUP BY a, b WITH ROLLUP; any other node unchanged.
ast::ExprPtr rollup_as_with_rollup(ast::ExprPtr node);

// A select whose GROUP BY ends in a bare WITH ROLLUP or WITH CUBE.
bool groups_with_trailing_modifier(const ast::Expression& node) noexcept;
// GROUP BY a, b WITH ROLLUP as GROUP BY ROLLUP (a, b), WITH CUBE as CUBE (a, b): the form of
// the targets that read no trailing modifier; any other node unchanged.
ast::ExprPtr trailing_modifier_as_construct(ast::ExprPtr node);

// GROUP BY DISTINCT with grouping constructs as one GROUPING SETS list without repeated
// sets; beyond 4096 sets an `Unsupported` error naming `dialect`.
Result<ast::ExprPtr> expand_group_by_distinct(ast::ExprPtr node, DialectType dialect);

// x LIKE ANY (p1, p2) as x LIKE p1 OR x LIKE p2, LIKE ALL as an AND chain; parentheses
// keep an OR chain whole under AND, and an AND chain whole under OR.
ast::ExprPtr expand_like_any_all(ast::ExprPtr node);
// The parentheses that only marked an expanded LIKE ALL chain are removed.
ast::ExprPtr strip_like_all_marker(ast::ExprPtr node);
// A LIKE or ILIKE with ANY or ALL.
bool is_quantified_like(const ast::Expression& node) noexcept;

}  // namespace trelvane::transpile
