// The executors of the date and time family, by the file that holds them; the table in
// temporal_actions.cpp puts each at its action value.
#pragma once

#include "ast/expression.h"
#include "core/sql_error.h"
#include "normalization/context.h"

namespace trelvane::normalization::temporal {

using Executed = Result<ast::ExprPtr>;
using ast::ExprPtr;

// iso8601_action.cpp
Executed to_iso8601_for_duckdb(ExprPtr node, const NormalizationContext& context);

// date_arithmetic_actions.cpp
Executed sub_second_part_for_target(ExprPtr node, const NormalizationContext& context);
Executed unit_literal_to_column(ExprPtr node, const NormalizationContext& context);
Executed day_of_week_for_target(ExprPtr node, const NormalizationContext& context);
Executed trunc_to_date_trunc(ExprPtr node, const NormalizationContext& context);
Executed months_between_for_target(ExprPtr node, const NormalizationContext& context);
Executed add_months_for_target(ExprPtr node, const NormalizationContext& context);
Executed date_trunc_for_target(ExprPtr node, const NormalizationContext& context);
Executed timestamp_trunc_for_target(ExprPtr node, const NormalizationContext& context);
Executed ts_or_ds_add_for_target(ExprPtr node, const NormalizationContext& context);
Executed iso_week_for_target(ExprPtr node, const NormalizationContext& context);
Executed next_day_for_target(ExprPtr node, const NormalizationContext& context);
Executed postgres_part_for_trino(ExprPtr node, const NormalizationContext& context);

// date_string_actions.cpp
Executed ts_or_ds_to_date_node(ExprPtr node, const NormalizationContext& context);
// Like its neighbours from this file, it takes ownership of the node and returns it unchanged when
// it is not a call with the arguments needed.
Executed ts_or_ds_to_date_str_for_target(ExprPtr node, const NormalizationContext& context);
// For SQLite the argument comes back without a cast.
Executed date_str_to_date(ExprPtr node, const NormalizationContext& context);
Executed time_str_to_date_for_target(ExprPtr node, const NormalizationContext& context);
// An optional second argument, if a string literal, marks the value as zoned.
Executed time_str_to_time_for_target(ExprPtr node, const NormalizationContext& context);
Executed date_to_date_str_for_target(ExprPtr node, const NormalizationContext& context);
// Needs exactly two arguments. Only a literal format leads to the typed node; a computed one stays
// a TIME_TO_STR call.
Executed time_to_str_node(ExprPtr node, const NormalizationContext& context);
// Can return an error: for T-SQL and Fabric a format without a CONVERT style may be refused.
Executed str_to_date_for_target(ExprPtr node, const NormalizationContext& context);
Executed time_to_time_str_for_target(ExprPtr node, const NormalizationContext& context);

// epoch_actions.cpp
Executed epoch_for_target(ExprPtr node, const NormalizationContext& context);
// EXTRACT(EPOCH) or DATE_PART of the epoch of a date and time, for targets without that part:
// the seconds from 1970, whole ones as Snowflake's are, or its smaller units counted.
Executed epoch_part_for_target(ExprPtr node, const NormalizationContext& context);
// Converts in either direction: a node inferred as BIGINT yields milliseconds, any other is read
// as a count of them.
Executed epoch_ms_for_target(ExprPtr node, const NormalizationContext& context);
Executed date_to_di_for_target(ExprPtr node, const NormalizationContext& context);
// The integer has the form yyyymmdd, so 20240102 is 2 January 2024.
Executed di_to_date_for_target(ExprPtr node, const NormalizationContext& context);
// Accepts a date text or a yyyymmdd integer and gives the integer for both.
Executed ts_or_di_to_di_for_target(ExprPtr node, const NormalizationContext& context);
// The format may be absent; only a computed one is spelled per target here.
Executed unix_to_str_for_target(ExprPtr node, const NormalizationContext& context);
// Builds a typed node without looking at the target, as do time_to_unix_node and, for a literal
// format, str_to_unix_node.
Executed unix_to_time_node(ExprPtr node, const NormalizationContext& context);
Executed unix_to_time_str_for_target(ExprPtr node, const NormalizationContext& context);
Executed time_to_unix_node(ExprPtr node, const NormalizationContext& context);
Executed str_to_unix_node(ExprPtr node, const NormalizationContext& context);
// Native for BigQuery, Spark and Databricks; other targets, apart from generic output, add the
// days to 1970-01-01.
Executed date_from_unix_date_for_target(ExprPtr node, const NormalizationContext& context);
// Targets without a listed spelling keep the TIME_STR_TO_UNIX call.
Executed time_str_to_unix_for_target(ExprPtr node, const NormalizationContext& context);

}  // namespace trelvane::normalization::temporal
