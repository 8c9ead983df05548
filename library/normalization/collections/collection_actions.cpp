/*
 * Ties each collection action value to its rewrite purely by position, so a lookup is one array
 * index with no switch or search.
 */
#include "normalization/collections/collection_actions.h"

#include "normalization/collections/collection_rules.h"

namespace trelvane::normalization::collections {

// The table is built at compile time, so it is ready even for code that runs during static
// initialization.
const std::array<ActionExecutor, kCollectionActionCount>& collection_executors() {
  // Order is the contract: value 5 must land on subscript_for_array_base. The rewrites share one
  // signature, so two swapped rows still compile and run the wrong rewrite. A surplus row fails to
  // compile, but a shortfall leaves the tail value-initialized without an error.
  static constexpr std::array<ActionExecutor, kCollectionActionCount> kExecutors = {
      array_generate_range_to_series,     // 0
      array_length_for_target,            // 1
      array_call_to_constructor,          // 2
      element_at_for_target,              // 3
      array_select_as_struct_to_object_aggregate,  // 4
      subscript_for_array_base,           // 5
      array_literal_to_array_call,        // 6
      struct_literal_to_row,              // 7
      struct_call_to_row_or_object_literal,  // 8
      array_contains_for_target,          // 9
      map_from_arrays_to_map_call,        // 10
      generate_series_for_target,         // 11
      array_sum_for_target,               // 12
      array_size_call_to_repeated_count,  // 13
      array_any_for_target,               // 14
      array_remove_for_target,            // 15
      array_reverse_to_clickhouse,        // 16
      array_size_to_repeated_count,       // 17
      array_except_for_target,            // 18
      swap_array_position_operands,       // 19
      array_distinct_keeping_null,        // 20
      array_distinct_to_clickhouse,       // 21
      array_contains_null_aware,          // 22
      array_position_to_zero_based,       // 23
      array_contains_keeping_null,        // 24
      array_position_zero_where_missing,  // 25
      array_distinct_in_order,            // 26
  };
  // The reference outlives the call because the array is static.
  return kExecutors;
}

}  // namespace trelvane::normalization::collections
