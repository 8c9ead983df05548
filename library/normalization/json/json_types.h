// JSON type names and JSON lengths between PostgreSQL, DuckDB, MySQL and SQLite. Each names
// the kinds of a JSON value its own way (PostgreSQL's 'number' is DuckDB's BIGINT, UBIGINT or
// DOUBLE by the number) and counts what is no array its own way (PostgreSQL fails, DuckDB and
// SQLite give 0, MySQL counts an object's keys and gives 1 for a scalar).
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"
#include "normalization/context.h"

namespace trelvane::normalization::json {

// Whether the source's JSON type names and lengths are moved to the target here: both are
// among the four engines, and they differ.
bool json_kinds_move(DialectType source, DialectType target);
// Whether the source's JSON type names are moved to the target here: BigQuery's too, whose
// names are PostgreSQL's.
bool json_type_names_move(DialectType source, DialectType target);

// The JSON value the source's `doc -> path` reads (DuckDB's and SQLite's type and length calls
// take the path as their second argument), written for the target.
Result<ast::ExprPtr> json_value_at(ast::ExprPtr doc, ast::ExprPtr path, const NormalizationContext& context);

// Whether the dialect's JSON type names are known here.
bool json_type_names_known(DialectType dialect);

// Whether `value`, a JSON value written for the target, is an array (the target's type names known).
ast::ExprPtr json_is_array(ast::ExprPtr value, DialectType target);

// `text`, the target's text extraction of `value`, where `value` is a scalar; NULL for an
// object or an array, as the standard's JSON_VALUE gives (the target's type names known).
ast::ExprPtr scalar_text_or_null(ast::ExprPtr text, ast::ExprPtr value, DialectType target);

// The source's name of the JSON type of `value`, a JSON value written for the target: the
// target's type call, its names read as the source's, the number or truth value read where one
// of the target's names stands for several of the source's. NULL for a SQL NULL.
Result<ast::ExprPtr> json_type_named_as_source(ast::ExprPtr value, const NormalizationContext& context);

// ClickHouse's JSONType name of `value` ('Int64', 'UInt64', 'Double', 'Bool', ...), as above.
Result<ast::ExprPtr> json_type_named_as_clickhouse(ast::ExprPtr value, const NormalizationContext& context);

// The source's length of `value` (its JSON_ARRAY_LENGTH, or MySQL's JSON_LENGTH), written for
// the target.
Result<ast::ExprPtr> json_length_as_source(ast::ExprPtr value, const NormalizationContext& context);

// The count of an array's values or an object's keys of `value`, a JSON value written for the
// target; 0 for any other value and a missing one, as ClickHouse's JSONLength gives.
Result<ast::ExprPtr> json_member_count(ast::ExprPtr value, const NormalizationContext& context);

// The length of `value`, a JSON value written for the target, where it is an array; NULL for
// another value, as BigQuery's ARRAY_LENGTH of its JSON_EXTRACT_ARRAY gives.
Result<ast::ExprPtr> json_array_length_or_null(ast::ExprPtr value, const NormalizationContext& context);

}  // namespace trelvane::normalization::json
