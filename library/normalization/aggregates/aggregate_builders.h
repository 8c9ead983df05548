// Fragments the aggregate rewrites share: the not-null test of an argument, the target's
// form of a CONCAT operand, and the decimal casts that keep MEDIAN's interpolation exact.
#pragma once

#include "ast/ast_records.h"
#include "ast/expression.h"

namespace trelvane::normalization::aggregates {

// x IS NOT NULL over a copy of x; `postfix` asks for the x NOT NULL spelling's flag.
ast::ExprPtr not_null_condition(const ast::Expression& x, bool postfix = false);

// CONCAT(a, b, ...) with two or more arguments as a + b + ..., a || b || ..., or with every
// argument cast to VARCHAR; anything else unchanged. `of_texts` casts the arguments not known
// to be texts, for a || that joins only texts.
ast::ExprPtr concat_to_plus_chain(ast::ExprPtr x);
ast::ExprPtr concat_to_pipe_chain(ast::ExprPtr x, bool of_texts = false);
ast::ExprPtr concat_args_as_varchar(ast::ExprPtr x);

// CAST(x AS DECIMAL(39, 1)).
ast::ExprPtr cast_to_decimal_39_1(ast::ExprPtr x);
// A decimal of scale 0 (or none) gains one digit of scale; every other x unchanged.
ast::ExprPtr widen_zero_scale_decimal(ast::ExprPtr x);

}  // namespace trelvane::normalization::aggregates
