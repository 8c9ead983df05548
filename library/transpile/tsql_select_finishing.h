// Row limiting and ordering for T-SQL and Fabric, which accept OFFSET only after an ORDER
// BY, ORDER BY in a nested query only with a row limit, and no ORDER BY on a nested set
// operation without one; and the rebuild of a bare JSON_ARRAY_ELEMENTS as OPENJSON.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

// Every OFFSET gets an ORDER BY (ORDER BY (SELECT NULL) when it has none), a zero or NULL
// offset without ordering is dropped, and ordered nested queries get OFFSET 0 ROWS.
void tsql_paging_rewrite(ast::Expression& node);
// Set operations without LIMIT and OFFSET lose their ORDER BY.
void drop_set_operation_order_by(ast::Expression& node);
// Both walks, the statement's own ordering left as written.
Result<ast::ExprPtr> apply_tsql_select_rewrites(ast::ExprPtr statement);

// SELECT JSON_ARRAY_ELEMENTS(x) (and its JSONB and _TEXT forms) alone as SELECT value FROM
// OPENJSON(x).
ast::ExprPtr rebuild_select_for_tsql(ast::ExprPtr statement);

// NULL, or an integer literal of value zero (0, -0, +000).
bool is_null_or_zero_literal(const ast::Expression& offset) noexcept;

}  // namespace trelvane::transpile
