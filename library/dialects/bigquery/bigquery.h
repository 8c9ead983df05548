// BigQuery's per-node transform: dedicated kinds as BigQuery's function calls, BigQuery's
// function names, FORMAT casts as PARSE_* calls, and array membership as EXISTS.
#pragma once

#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_bigquery_node(ast::ExprPtr node);
ast::ExprPtr rewrite_bigquery_function(ast::Function call);
// A string literal's SQL format elements (YYYY, MM, HH24, ...) as strftime elements; any
// other node copied.
ast::ExprPtr convert_format_to_strftime(const ast::Expression& format);
// A leading string format with %Y-%m-%d as %F and %H:%M:%S as %T.
std::vector<ast::ExprPtr> shorten_strftime_formats(std::vector<ast::ExprPtr> args);

}  // namespace trelvane::dialects
