/*
 * Binds the operator rewrites, which share one signature, to their action values through a
 * constant array, so that choosing a rewrite is an index lookup with no branching.
 */
#include "normalization/operators/operator_actions.h"

#include "normalization/operators/operator_rules.h"

namespace trelvane::normalization::operators {

// Position is the only link between an action value and its rewrite: index 10 yields
// explicit_null_ordering, whatever order operator_rules.h declares them in.
const std::array<ActionExecutor, kOperatorActionCount>& operator_executors() {
  // Inserting or removing an entry midway shifts every later one onto another action's value.
  // Swapping 15 and 16 would still compile, since the signatures match; only more entries than
  // kOperatorActionCount are sure to be rejected.
  static constexpr std::array<ActionExecutor, kOperatorActionCount> kExecutors = {
      float_division_in_if_else,    // 0
      clickhouse_division,          // 1
      regexp_replace_global_flag,   // 2
      regexp_extract_via_extract_all,  // 3
      duckdb_regexp_replace,        // 4
      safe_divide_for_target,       // 5
      regexp_like_to_regexp_matches,  // 6
      regexp_like_to_patindex,      // 7
      similar_to_like,              // 8
      null_if_division,             // 9
      explicit_null_ordering,       // 10
      xor_expansion,                // 11
      at_parameter_style,           // 12
      any_to_exists_lambda,         // 13
      drop_respect_nulls,           // 14
      clear_nulls_first,            // 15
      clear_window_nulls_first,     // 16
      concat_operator_to_function,  // 17
      concat_operands_to_text,      // 18
      div_function_emulation,       // 19
      regexp_substr_to_extract,     // 20
      drop_regexp_substr_zero_group,  // 21
      regexp_substr_all_to_extract_all,  // 22
      regexp_count_emulation,       // 23
      regexp_instr_emulation,       // 24
      regexp_replace_with_position,  // 25
      regexp_full_match,            // 26
      regexp_extract_all_to_substr_all,  // 27
      unanchored_regexp_like,       // 28
      snowflake_regexp_like,        // 29
      drop_window_frame,            // 30
      full_window_frame,            // 31
      name_positional_sort_keys,    // 32
      fold_decimal_literals,        // 33
      noted_quotient_in_arithmetic,  // 34
      regexp_substr_for_postgres,    // 35
      integer_rounding_quotient,     // 36
  };
  // The array has static storage, so the reference stays valid after the call.
  return kExecutors;
}

}  // namespace trelvane::normalization::operators
