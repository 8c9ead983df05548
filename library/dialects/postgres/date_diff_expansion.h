// A difference between two date or time values in a unit, as integer arithmetic over EXTRACT
// and AGE cast to BIGINT; and the small casts it is built from.
#pragma once

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::dialects {

ast::ExprPtr cast_to_plain_timestamp(ast::ExprPtr x);
ast::ExprPtr cast_to_bigint(ast::ExprPtr x);
ast::ExprPtr age_of_pair(const ast::Expression& left, const ast::Expression& right);
// Whole units from right to left.
ast::ExprPtr expand_date_diff_by_unit(const ast::Expression& left, const ast::Expression& right, ast::IntervalUnit unit);

}  // namespace trelvane::dialects
