// BigQuery's per-node transform: dedicated kinds as BigQuery's function calls, BigQuery's
// function names, FORMAT casts as PARSE_* calls, array membership as EXISTS and, for BigQuery
// as the target, types in BigQuery's names. As the source the types are left alone.
#pragma once

#include <vector>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_bigquery_node(ast::ExprPtr node);
// The kinds the transform acts on: its rows' kinds.
const KindSet& bigquery_transform_kinds();
Result<ast::ExprPtr> transform_bigquery_source_node(ast::ExprPtr node);
// BOOL, INT64, FLOAT64, STRING, BYTES, TIMESTAMP (zoned) and DATETIME (civil), NUMERIC or
// BIGNUMERIC with the precision and scale that fit; array elements and struct fields alike.
ast::DataType map_bigquery_data_type(ast::DataType type);
ast::ExprPtr rewrite_bigquery_function(ast::Function call);
// A string literal's SQL format elements (YYYY, MM, HH24, ...) as strftime elements; any
// other node copied.
ast::ExprPtr convert_format_to_strftime(const ast::Expression& format);
// A leading string format with %Y-%m-%d as %F and %H:%M:%S as %T.
std::vector<ast::ExprPtr> shorten_strftime_formats(std::vector<ast::ExprPtr> args);

}  // namespace trelvane::dialects
