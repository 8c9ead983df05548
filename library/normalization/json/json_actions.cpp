/*
 * Binds the JSON rewrites to their action numbers in a table built at compile time, so that
 * choosing a rewrite is an array lookup by position. The rewrites themselves live elsewhere in the
 * family and share one signature, taking the node and the context.
 */
#include "normalization/json/json_actions.h"

#include "normalization/json/json_rules.h"

namespace trelvane::normalization::json {

// The reference is to a function-local static, so it stays valid for the whole program and callers
// need no copy.
const std::array<ActionExecutor, kJsonActionCount>& json_executors() {
  // Order is the contract: entry 12 must stay cast_from_json_to_from_json, and an insertion in the
  // middle would shift each later action to another rewrite. The trailing numbers are not checked.
  // One entry too many fails to compile, but one too few compiles and leaves the last slot
  // value-initialized.
  static constexpr std::array<ActionExecutor, kJsonActionCount> kExecutors = {
      normalize_json_constructor,                // 0
      object_args_to_json_object,                // 1
      json_agg_to_json_array_agg,                // 2
      json_extract_to_target_function,           // 3
      json_extract_scalar_to_get_json_object,    // 4
      json_value_query_for_target,               // 5
      cast_to_json_as_parse,                     // 6
      cast_to_json_as_variant,                   // 7
      try_cast_to_json_as_try_parse,             // 8
      json_function_to_json_parse,               // 9
      json_valid_to_is_json,                     // 10
      cast_to_json_as_to_json,                   // 11
      cast_from_json_to_from_json,               // 12
      to_json_for_target,                        // 13
      json_extract_to_get_path,                  // 14
      json_object_agg_to_group_object,           // 15
      jsonb_exists_to_json_exists,               // 16
      json_extract_to_arrow,                     // 17
      json_extract_for_tsql,                     // 18
      json_extract_to_json_extract_string,       // 19
      json_extract_scalar_to_json_extract,       // 20
      json_extract_scalar_for_target,            // 21
      json_extract_path_for_target,              // 22
      json_keys_for_target,                      // 23
      extracted_array_length_for_target,         // 24
      json_extract_to_key_arrows,                // 25
      json_extract_to_key_list_call,             // 26
      json_extract_to_path_call,                 // 27
      object_text_scalar_noted,                  // 28
      json_type_for_target,                      // 29
      json_array_length_for_target,              // 30
      mysql_text_for_target,                     // 31
  };
  return kExecutors;
}

}  // namespace trelvane::normalization::json
