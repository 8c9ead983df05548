// Date arithmetic for SQLite, whose date functions take modifier texts, shared by the rules
// of every source.
#pragma once

#include <string_view>

#include "ast/expression.h"
#include "core/sql_error.h"
#include "normalization/context.h"

namespace trelvane::normalization::functions {

// DATE(date, 'n UNIT') or DATETIME(...) for units below a day or a value known to hold a time;
// a null node where SQLite has no such modifier and the call is not strict (the caller keeps
// its call), an error when it is.
Result<ast::ExprPtr> sqlite_date_add(ast::ExprPtr date, ast::ExprPtr amount, std::string_view unit,
                                     const NormalizationContext& context, bool keeps_time = false);
// (JULIANDAY(DATE(later)) - JULIANDAY(DATE(earlier))): whole days between two dates.
ast::ExprPtr sqlite_day_span(ast::ExprPtr later, ast::ExprPtr earlier);
// CAST(x AS INTEGER).
ast::ExprPtr integer_cast(ast::ExprPtr x);

}  // namespace trelvane::normalization::functions
