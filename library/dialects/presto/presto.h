// Presto's per-node transform: typed division, lower-cased LIKE, ARRAY_JOIN for string
// aggregation, JSON paths and Presto's function names.
#pragma once

#include <string>
#include <string_view>

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/kind_set.h"
#include "core/sql_error.h"

namespace trelvane::dialects {

Result<ast::ExprPtr> transform_presto_node(ast::ExprPtr node);
// The kinds the transform acts on: its rows' kinds.
const KindSet& presto_transform_kinds();
ast::ExprPtr rewrite_presto_function(ast::Function call);
// Column references without their table qualifier, through the predicates, calls and
// subqueries of a WHERE clause (other kinds are not entered).
ast::ExprPtr strip_column_qualifiers(ast::ExprPtr node);
// A string path as a JSON path rooted at $; any other path unchanged.
ast::ExprPtr prefix_json_path(ast::ExprPtr path);
// TO_CHAR's yyyy, mm, dd, hh24, mi, ss as DATE_FORMAT's %Y, %m, %d, %H, %i, %s.
std::string convert_format_to_presto(std::string_view format);

}  // namespace trelvane::dialects
