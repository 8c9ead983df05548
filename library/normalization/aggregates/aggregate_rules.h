// The aggregate rewrites, one function per action; aggregate_actions.cpp places each at its
// action value. A node of a kind a rewrite does not handle comes back unchanged.
#pragma once

#include "ast/ast_records.h"
#include "ast/expression.h"
#include "core/sql_error.h"
#include "normalization/context.h"

namespace trelvane::normalization::aggregates {

using ast::ExprPtr;
using Rewrite = Result<ExprPtr>;
using Ctx = NormalizationContext;

// ARRAY_AGG, COLLECT_LIST and COLLECT_SET.
Rewrite array_agg_as_collect_list(ExprPtr node, const Ctx& context);
Rewrite array_agg_within_group_to_order_by(ExprPtr node, const Ctx& context);
Rewrite array_agg_within_group_as_its_order(ExprPtr node, const Ctx& context);
Rewrite array_agg_skip_nulls(ExprPtr node, const Ctx& context);
Rewrite array_agg_to_collect_list_function(ExprPtr node, const Ctx& context);
Rewrite array_agg_as_group_concat(ExprPtr node, const Ctx& context);
Rewrite array_agg_and_not_null_filter(ExprPtr node, const Ctx& context);
Rewrite array_agg_ignore_nulls_to_filter(ExprPtr node, const Ctx& context);
Rewrite collect_list_to_array_agg(ExprPtr node, const Ctx& context);
Rewrite collect_set_for_target(ExprPtr node, const Ctx& context);
// The [] of a collection or the '' of a string aggregation goes around the window over it.
Rewrite empty_array_outside_window(ExprPtr node, const Ctx& context);
// Snowflake's ARRAY_UNIQUE_AGG: the distinct values without NULLs, [] over no rows.
Rewrite array_unique_agg_for_target(ExprPtr node, const Ctx& context);
// COALESCE(agg, []) as the rewrites above write a collection whose source gives [] for no values.
bool is_collection_or_empty_array(const ast::Expression& e);
// JSON_ARRAYAGG as written for PostgreSQL without its NULL values, or for DuckDB: calls of
// several aggregates, each of which a window enters.
bool is_json_array_written_apart(const ast::Expression& e);
// JSON_ARRAYAGG, which keeps or leaves out NULL values as its source does, for PostgreSQL,
// DuckDB and the MySQL family.
Rewrite json_array_agg_for_target(ExprPtr node, const Ctx& context);
// A JSON aggregate's ORDER BY places NULLs by the source's default: where the target's differs
// the placement is written.
void keep_source_null_placement(std::vector<ast::Ordered>& items, const Ctx& context);
// ClickHouse's groupArray and groupUniqArray, which skip NULLs and give [] over no rows: the Hive
// family's COLLECT_LIST and COLLECT_SET, written as each target keeps them.
Rewrite clickhouse_collection_for_target(ExprPtr node, const Ctx& context);
// An ordered ARRAY_AGG for ClickHouse, which takes no ORDER BY in a call: the collection sorted
// after, where its one key is the value or a column; any other is left for the dialect to note.
Rewrite ordered_collection_for_clickhouse(ExprPtr node, const Ctx& context);
bool is_sorted_collection(const ast::Expression& call);

// String aggregation, COUNT(DISTINCT (a, b)) and FILTER folding.
Rewrite string_agg_for_target(ExprPtr node, const Ctx& context);
Rewrite group_concat_for_target(ExprPtr node, const Ctx& context);
Rewrite count_distinct_tuple_to_case(ExprPtr node, const Ctx& context);
Rewrite filter_to_iff(ExprPtr node, const Ctx& context);
// COALESCE(agg, '') as the rewrites above write a string aggregation whose source (Snowflake's
// LISTAGG) gives '' where no value is joined.
bool is_text_aggregation_or_empty(const ast::Expression& e);

// Percentiles, quantiles and MEDIAN.
Rewrite approx_quantiles_to_approx_quantile(ExprPtr node, const Ctx& context);
Rewrite percentile_cont_to_quantile_cont(ExprPtr node, const Ctx& context);
Rewrite approx_quantile_to_approx_percentile(ExprPtr node, const Ctx& context);
Rewrite percentile_for_target(ExprPtr node, const Ctx& context);
Rewrite duckdb_quantile_for_target(ExprPtr node, const Ctx& context);
Rewrite within_group_percentile_to_approx(ExprPtr node, const Ctx& context);
Rewrite continuous_percentile_key_as_double(ExprPtr node, const Ctx& context);
Rewrite median_to_median_exact_weighted(ExprPtr node, const Ctx& context);

// Renames and rebuilds as plain calls.
Rewrite any_value_having_to_arg_max_null(ExprPtr node, const Ctx& context);
Rewrite arg_extreme_for_target(ExprPtr node, const Ctx& context);
Rewrite variance_to_var_samp(ExprPtr node, const Ctx& context);
Rewrite stddev_to_stddev_samp(ExprPtr node, const Ctx& context);
Rewrite deviation_form_for_target(ExprPtr node, const Ctx& context);
Rewrite sqlite_total_as_sum(ExprPtr node, const Ctx& context);
// A window over the total above: the window taken by its SUM.
bool is_windowed_total(const ast::Expression& call);
Rewrite total_outside_window(ExprPtr node, const Ctx& context);
Rewrite bitwise_agg_to_bit_agg_function(ExprPtr node, const Ctx& context);
Rewrite any_value_ignore_nulls(ExprPtr node, const Ctx& context);
Rewrite approx_count_distinct_to_approx_distinct(ExprPtr node, const Ctx& context);
Rewrite corr_nan_to_null(ExprPtr node, const Ctx& context);
Rewrite first_ignore_nulls_to_any_value(ExprPtr node, const Ctx& context);
Rewrite uniq_to_approx_count_distinct(ExprPtr node, const Ctx& context);
Rewrite any_to_any_value(ExprPtr node, const Ctx& context);
// Targets without an aggregate of any one value in every version, and ANY_VALUE(x) as MIN(x)
// there; a HAVING MAX or MIN choice stays.
bool lacks_any_value(DialectType target) noexcept;
void any_value_as_min(ExprPtr& node);

}  // namespace trelvane::normalization::aggregates
