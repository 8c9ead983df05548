/*
 * Binds each aggregate action value to its rewrite by position in one constant array.
 * run_aggregate_action fetches the array through aggregate_executors and calls the entry at the
 * action's value, so value 12 runs percentile_cont_to_quantile_cont. The rewrites share the
 * ActionExecutor signature, which means the compiler cannot tell when two of them have changed
 * places.
 */
#include "normalization/aggregates/aggregate_actions.h"

#include "normalization/aggregates/aggregate_rules.h"

namespace trelvane::normalization::aggregates {

// The numbers beside the entries are only comments; position alone decides. A rewrite put in the
// middle shifts the later ones, so a new one goes at the end, together with its action value and
// the family's count. More entries than kAggregateActionCount do not compile, but fewer do: the
// remaining slots become null pointers, which the bound check in run does not catch. The array is
// a static constant, so the returned reference stays valid for the whole program.
const std::array<ActionExecutor, kAggregateActionCount>& aggregate_executors() {
  static constexpr std::array<ActionExecutor, kAggregateActionCount> kExecutors = {
      array_agg_as_collect_list,                  // 0
      array_agg_within_group_to_order_by,         // 1
      array_agg_skip_nulls,                       // 2
      any_value_having_to_arg_max_null,           // 3
      approx_quantiles_to_approx_quantile,        // 4
      string_agg_for_target,                      // 5
      group_concat_for_target,                    // 6
      arg_extreme_for_target,                     // 7
      array_agg_to_collect_list_function,         // 8
      array_agg_as_group_concat,                  // 9
      array_agg_and_not_null_filter,              // 10
      array_agg_ignore_nulls_to_filter,           // 11
      percentile_cont_to_quantile_cont,           // 12
      count_distinct_tuple_to_case,               // 13
      variance_to_var_samp,                       // 14
      stddev_to_stddev_samp,                      // 15
      approx_quantile_to_approx_percentile,       // 16
      bitwise_agg_to_bit_agg_function,            // 17
      any_value_ignore_nulls,                     // 18
      filter_to_iff,                              // 19
      approx_count_distinct_to_approx_distinct,   // 20
      collect_list_to_array_agg,                  // 21
      collect_set_for_target,                     // 22
      percentile_for_target,                      // 23
      duckdb_quantile_for_target,                 // 24
      corr_nan_to_null,                           // 25
      first_ignore_nulls_to_any_value,            // 26
      within_group_percentile_to_approx,          // 27
      uniq_to_approx_count_distinct,              // 28
      any_to_any_value,                           // 29
      median_to_median_exact_weighted,            // 30
      deviation_form_for_target,                  // 31
      sqlite_total_as_sum,                        // 32
      empty_array_outside_window,                 // 33
      array_unique_agg_for_target,                // 34
      clickhouse_collection_for_target,           // 35
      ordered_collection_for_clickhouse,          // 36
      total_outside_window,                       // 37
      json_array_agg_for_target,                  // 38
      array_agg_within_group_as_its_order,        // 39
      continuous_percentile_key_as_double,        // 40
  };
  return kExecutors;
}

}  // namespace trelvane::normalization::aggregates
