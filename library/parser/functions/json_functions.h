// The JSON function family (JSON_VALUE, JSON_QUERY, JSON_OBJECT, JSON_ARRAY, JSON_TABLE ...):
// their SQL/JSON clauses, the COLUMNS lists of JSON_TABLE, and HANA's SQL/JSON argument form.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "parser/core/parser.h"

namespace trelvane::parser {

// One of the fourteen names of the JSON group, the cursor after "("; through the closing ")".
Result<ExprPtr> parse_json_function(Parser& p, std::string_view name, std::string_view upper, std::string_view canonical);

struct JsonQueryOptions {
  std::optional<ast::DataType> returning;
  std::optional<ast::JsonOptions> options;  // absent when no wrapper or behaviour was written
};
// RETURNING type, WITH/WITHOUT [CONDITIONAL|UNCONDITIONAL] [ARRAY] WRAPPER (JSON_QUERY rules) and
// the ON EMPTY / ON ERROR behaviours.
Result<JsonQueryOptions> parse_json_query_options(Parser& p, bool query_mode, bool returning_allowed);

// COLUMNS ( name type PATH expr [options], ..., NESTED PATH p COLUMNS (...) ), one guard level.
Result<std::vector<ExprPtr>> parse_json_table_columns_guarded(Parser& p);
// The lenient COLUMNS clause of JSON_TABLE in the function family and in FROM: a JSONSchema, or
// null without COLUMNS.
Result<ExprPtr> parse_json_columns_clause_guarded(Parser& p);
// HANA: JSON_VALUE, JSON_QUERY or JSON_TABLE with SQL/JSON arguments, the cursor after "(".
Result<ExprPtr> parse_sql_json_function_arguments(Parser& p, std::string_view upper);

}  // namespace trelvane::parser
