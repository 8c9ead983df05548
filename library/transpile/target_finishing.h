// Finishing steps near the end of the stage, each for one target: DuckDB's and PostgreSQL's
// series sources, INTERVAL casts refused for strict T-SQL and Fabric, and pretty Snowflake
// text around LATERAL FLATTEN re-indented.
#pragma once

#include <string>

#include "ast/expression.h"
#include "core/sql_error.h"
#include "transpile/transpile.h"

namespace trelvane::transpile {

// A SELECT reading FROM DuckDB's range(...) or PostgreSQL's GENERATE_SERIES(...): its parts
// through row_number_offset_to_column, with the series' column.
ast::ExprPtr rewrite_series_sources(ast::ExprPtr statement, DialectType target);
// At raise and immediate, "INTERVAL casts" anywhere in the statement are refused.
Result<void> check_tsql_target_constructs(const ast::Expression& statement, DialectType target,
                                          const TranspileOptions& options);
// Three fixed fragments of pretty Snowflake output replaced by their re-indented forms.
std::string fix_pretty_snowflake_flatten_text(std::string text);

}  // namespace trelvane::transpile
