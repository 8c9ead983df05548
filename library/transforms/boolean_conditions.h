// T-SQL, Fabric and Oracle have no boolean values: a condition must be a predicate. These repair the
// condition positions of a query (WHERE, HAVING, QUALIFY, ON, a searched WHEN) so that a bare
// value there is compared with 0 and a boolean literal becomes a comparison that is always
// true or always false.
#pragma once

#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/kind_set.h"

namespace trelvane::transforms {

// Predicates (looking through parentheses): AND, OR, comparisons, LIKE, IN, BETWEEN, the IS
// tests, EXISTS, NOT and the other kinds that yield a truth value. Boolean literals are not.
bool is_boolean_predicate(const ast::Expression& node) noexcept;
// The kinds it takes for predicates, and the calls it takes for one by their name.
const KindSet& predicate_kinds() noexcept;
bool is_condition_call(const ast::Expression& node) noexcept;

// An expression in a condition position as a T-SQL condition: AND, OR, NOT and parentheses
// are rebuilt around their repaired operands, predicates stay, TRUE becomes (1 = 1), FALSE
// (1 = 0), and any other value becomes value <> 0.
ast::ExprPtr ensure_boolean_condition(ast::ExprPtr expression);

// The condition positions of every query part inside `tree` repaired, nested queries too.
ast::ExprPtr ensure_booleans_in_query(ast::ExprPtr tree);

// The joins' ON and MATCH_CONDITION conditions repaired in place.
void ensure_booleans_in_joins(std::vector<ast::Join>& joins);
// The WHEN parts of a searched CASE repaired in place (a simple CASE compares values).
void ensure_booleans_in_case_pairs(std::vector<std::tuple<ast::ExprPtr, ast::ExprPtr>>& pairs, bool has_operand);

}  // namespace trelvane::transforms
