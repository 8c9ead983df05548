// The clause readers of the SELECT body that have a grammar of their own: GROUP BY and
// grouping sets, hierarchical queries, LATERAL VIEW, named windows, the distribution clauses,
// locking and FOR clauses, and the query tails (OPTION text, HANA result serialization).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "parser/core/parser.h"

namespace trelvane::parser {

// --- GROUP BY ---

// GROUP BY with the GROUP token's comments, or ClickHouse's WITH TOTALS form; absent otherwise.
Result<std::optional<ast::GroupBy>> parse_group_by_clause(Parser& p);
// The clause body after GROUP BY.
Result<ast::GroupBy> parse_group_by(Parser& p);
// The element list between the parentheses of GROUPING SETS ( ... ), one guard level deep.
Result<std::vector<ExprPtr>> parse_grouping_sets_guarded(Parser& p);
// HANA: CUBE, ROLLUP or GROUPING SETS with their result options, one guard level deep.
Result<ExprPtr> parse_grouping_construct_guarded(Parser& p);

// --- hierarchical queries ---

// START WITH ... CONNECT BY [NOCYCLE] ... in either order; absent when neither starts here.
Result<std::optional<ast::Connect>> parse_hierarchical_clause(Parser& p);
// The condition after CONNECT BY [NOCYCLE].
Result<ExprPtr> parse_connect_by_condition(Parser& p);

// --- Vertica event series ---

// TIMESERIES slice AS 'interval' OVER (...); absent outside Vertica or without the word.
Result<std::optional<ast::VerticaTimeseries>> parse_vertica_timeseries(Parser& p);
// MATCH (PARTITION BY ... ORDER BY ... DEFINE ... PATTERN name AS (...) [ROWS MATCH ...]);
// absent outside Vertica or without the word.
Result<std::optional<ast::VerticaMatch>> parse_vertica_match_clause(Parser& p);

// --- LATERAL VIEW, WINDOW and distribution ---

// WINDOW, QUALIFY after WINDOW, then DISTRIBUTE BY, CLUSTER BY and SORT BY, into the query.
Result<void> parse_window_and_distribution_clauses(Parser& p, ast::Select& select);
// Zero or more LATERAL VIEW clauses.
Result<std::vector<ast::LateralView>> parse_lateral_views(Parser& p);
// WINDOW before a window's name, plain or quoted, begins the clause; elsewhere WINDOW is a name.
inline bool at_window_clause(const Parser& p) noexcept {
  return p.at(TT::Window) && (p.peek_is(1, TT::Var) || p.peek_is(1, TT::Identifier) || p.peek_is(1, TT::QuotedIdentifier));
}
// The definitions after WINDOW; at least one.
Result<std::vector<ast::NamedWindow>> parse_named_windows(Parser& p);
// The items after DISTRIBUTE BY; at least one.
Result<std::vector<ExprPtr>> parse_distribute_by_list(Parser& p);
// The items after CLUSTER BY; at least one.
Result<std::vector<ast::Ordered>> parse_cluster_by_list(Parser& p);

// --- locking and FOR clauses ---

struct LockingClauses {
  std::vector<ast::Lock> locks;
  std::vector<ExprPtr> for_xml;
  std::vector<ExprPtr> for_json;
};
Result<LockingClauses> parse_locking_clauses(Parser& p);

// --- query tails ---

// ORDER BY and what may follow it in a query block: the row limits, FETCH, a sample, then the
// closing clauses below.
Result<void> parse_select_tail(Parser& p, ast::Select& select);
// Locking and FOR clauses, the HANA tail and the query option, into the query; then the
// query's source dialect from what was read.
Result<void> parse_select_closing_clauses(Parser& p, ast::Select& select);
// OPTION ( ... ) kept as one normalised text; absent (nothing consumed) without it.
std::optional<std::string> parse_query_option_text(Parser& p);

// HANA: FOR JSON/XML serialization, WITH COLLATION and WITH HINT, read into the record;
// nothing in other dialects.
Result<void> parse_hana_select_tail(Parser& p, ast::Select& select);
// HANA: WITH HINT ( ... ) as `hint` nodes; empty (nothing consumed) without it.
Result<std::vector<ExprPtr>> parse_with_hint_clause(Parser& p);

}  // namespace trelvane::parser
