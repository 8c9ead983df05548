// The clauses that may follow a table factor besides its alias: samples, time travel, table
// hints, PIVOT/UNPIVOT and MATCH_RECOGNIZE; and the pivot statement that shares PIVOT's grammar.
#pragma once

#include <optional>

#include "parser/core/parser.h"

namespace trelvane::parser {

// --- samples ---
// The sample clause of a query: TABLESAMPLE, SAMPLE or USING SAMPLE, parentheses optional.
Result<std::optional<ast::Sample>> parse_query_sample(Parser& p);
// The sample after a table factor: TABLESAMPLE or SAMPLE, with ClickHouse's SAMPLE n OFFSET m
// and Teradata's SAMPLE n, m.
Result<std::optional<ast::Sample>> parse_table_sample(Parser& p);

// --- time travel ---
// CHANGES (INFORMATION => ...) [AT|BEFORE (...)] [END (...)]; null when none starts here.
Result<ExprPtr> parse_changes_clause(Parser& p);
// AT|BEFORE|END (kind => expr); null, cursor restored, when no complete clause follows.
Result<ExprPtr> parse_historical_data(Parser& p);
// The time-travel forms read before the alias, into a table factor (others read and dropped).
Result<void> parse_time_travel_before_alias(Parser& p, ast::Expression& factor);
// DuckDB's AT/BEFORE after the alias.
Result<void> parse_duckdb_historical_data(Parser& p, ast::Expression& factor);
// FOR SYSTEM_TIME AS OF after the alias (BigQuery's only place for it).
Result<void> parse_system_time_after_alias(Parser& p, ast::Expression& factor);

// --- table hints ---
// WITH ( ... ) table hints, or a run of USE/IGNORE/FORCE INDEX hints: a Tuple of hints, or null.
Result<ExprPtr> parse_table_hints(Parser& p);
// The hint steps of a table factor; `second` is the place after the alias (no NOT INDEXED).
Result<void> parse_table_factor_hints(Parser& p, ast::Expression& factor, bool second);

// --- PIVOT, UNPIVOT, MATCH_RECOGNIZE (the keyword consumed) ---
Result<ExprPtr> parse_pivot_clause(Parser& p, ExprPtr source);
Result<ExprPtr> parse_unpivot_clause(Parser& p, ExprPtr source);
Result<ExprPtr> parse_match_recognize(Parser& p, ExprPtr source);
// GROUP BY inside a pivot; null without GROUP. Never fails.
ExprPtr parse_pivot_group_by(Parser& p);
// PIVOT source ON ... USING ... GROUP BY ... as a statement (the opener consumed).
Result<ExprPtr> parse_pivot_statement(Parser& p, bool unpivot);

}  // namespace trelvane::parser
