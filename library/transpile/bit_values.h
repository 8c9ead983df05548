// T-SQL and Fabric have no boolean values: a predicate standing where a value is expected (a
// projection, a THEN branch, an ORDER BY item, a cast operand) becomes a bit value, while
// predicates in condition positions (WHERE, ON, HAVING, a searched WHEN) stay predicates.
#pragma once

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/guard.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

// AND, OR, NOT and parentheses may yield NULL as their operands do; IS tests, EXISTS,
// null-safe comparisons and boolean literals never do; other predicates may.
bool predicate_may_yield_null(const ast::Expression& node) noexcept;
// (a, b) = (SELECT ...), (a, b) IN (SELECT ...) and the like.
bool is_row_subquery_comparison(const ast::Expression& node) noexcept;

// One expression in a value position: a predicate becomes CAST(CASE WHEN p THEN 1 WHEN NOT p
// THEN 0 ELSE NULL END AS BIT) (without the NOT branch when p cannot be NULL).
Result<ast::ExprPtr> predicate_to_bit_value(ast::ExprPtr expression);

// Every query of a statement, clause by clause.
Result<ast::ExprPtr> predicate_to_bit_value_in_query(ast::ExprPtr statement);
Result<ast::ExprPtr> predicate_to_bit_value_in_select(ast::ExprPtr select);
// The same for a whole statement, within the statement's node limit: nested predicates in
// value positions repeat themselves at every level, so their bit values can outgrow it.
Result<ast::ExprPtr> predicate_to_bit_value_in_statement(ast::ExprPtr statement, const ComplexityGuardOptions& limits);

}  // namespace trelvane::transpile
