// T-SQL's STRING_SPLIT table function as the target's rows of a split text: the elements of the
// split, unnested, under the column value (and ordinal, when asked for).
#pragma once

#include "ast/expression.h"
#include "core/dialect_type.h"
#include "core/sql_error.h"

namespace trelvane::transpile {

// A FROM item or join source of the SELECT is a STRING_SPLIT call.
bool has_string_split_source(const ast::Expression& select);

// Each FROM item and join source of the SELECT that is a STRING_SPLIT call becomes
// UNNEST(<split>) [WITH ORDINALITY] AS alias(value[, ordinal]) for PostgreSQL and DuckDB, whose
// splits of '' give one empty element as STRING_SPLIT does; for another target it is noted.
Result<ast::ExprPtr> string_split_as_unnested_split(ast::ExprPtr select, DialectType target);

}  // namespace trelvane::transpile
