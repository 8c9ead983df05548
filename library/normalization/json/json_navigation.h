// BigQuery's JSON, Redshift's SUPER and Snowflake's VARIANT are navigated by fields and
// subscripts (`PARSE_JSON(s).a[0]`, `JSON_PARSE(s)['a']`); PostgreSQL, MySQL and SQLite read a
// JSON document only by a path, and DuckDB counts a list's subscripts from 1.
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"

namespace trelvane::normalization::json {

// Whether the source navigates a parsed JSON document by fields and subscripts.
bool navigates_json(DialectType source);
// A field or subscript of a parsed JSON document, read by `source`, as the extraction of its
// path (`doc -> '$.a[0]'`), the path of an extraction this wrote extended by one more step;
// every other node unchanged; BigQuery's STRING of a JSON value as its JSON_VALUE. For a
// bottom-up walk over the statement as read.
ast::ExprPtr json_navigation_as_path(ast::ExprPtr node, DialectType source);

}  // namespace trelvane::normalization::json
