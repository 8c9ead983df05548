// The MySQL dialect's per-node transform: calls, casts, JSON paths and date arithmetic of
// other dialects in the spelling MySQL accepts.
#pragma once

#include <string>
#include <string_view>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_mysql_node(ast::ExprPtr node);
// The kinds of node it may change: calls and its rules' kinds.
const KindSet& mysql_transform_kinds();

// TIMESTAMP with or without precision or time zone, TIMESTAMPTZ and TIMESTAMPLTZ.
bool is_timestamp_type(const ast::DataType& type);
// The unsigned integer types of the column definitions of a statement in MySQL's spelling:
// the signed type with UNSIGNED.
ast::ExprPtr unsigned_column_types(ast::ExprPtr node);
// The types MySQL's CAST accepts; a cast to a timestamp type becomes TIMESTAMP(x).
ast::ExprPtr rewrite_mysql_cast(ast::Cast cast);
// x AT TIME ZONE z in MySQL's spelling: UTC_TIMESTAMP or CONVERT_TZ for the current time, x itself
// for a value in UTC, and a note for any other zone (MySQL has no AT TIME ZONE).
ast::ExprPtr mysql_at_time_zone(ast::ExprPtr n);
// d + MAKE_INTERVAL(...) as a chain of single-unit INTERVAL terms; other sums unchanged.
ast::ExprPtr expand_make_interval(ast::ExprPtr node, bool subtract);
// Every %H:%i:%s, then every %H:%i:%S, as %T.
std::string shorten_mysql_time_format(std::string_view format);

}  // namespace trelvane::dialects
