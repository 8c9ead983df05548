// The date and time family's table, and the actions on the current time and on time zones.
#include "normalization/temporal/temporal_actions.h"

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "normalization/functions/builders.h"
#include "normalization/temporal/builders.h"
#include "normalization/temporal/executors.h"

namespace trelvane::normalization::temporal {
namespace {

using namespace ast;
using D = DialectType;
using functions::fn;
using functions::fn_list;

// For nodes that hold their precision as a number. The test is on presence, not value, so an
// explicit 0 stays 0 and only a missing precision becomes 9.
ExprPtr precision_literal(std::optional<std::uint32_t> precision) {
  return functions::num(precision ? static_cast<std::int64_t>(*precision) : 9);
}

// The same default for nodes that hold their precision as an expression, where a null pointer
// means none was written. A given expression is passed on as it stands, literal or not.
ExprPtr precision_or_nine(ExprPtr precision) { return precision ? std::move(precision) : functions::num(9); }

// ClickHouse keeps sub-second precision only through now64.
Executed current_time_to_now64(ExprPtr node, const NormalizationContext&) {
  // Kinds that give a time of day go through make_to_time64_now, those that give a date and time
  // through make_now64. A kind outside these cases comes back unchanged.
  switch (node->kind()) {
    case Kind::Function: {
      auto& f = node->as<Function>();
      // Only the first argument is read as the precision; an empty list must be tested before
      // front() is called.
      ExprPtr p = precision_or_nine(f.args.empty() ? nullptr : std::move(f.args.front()));
      const std::string name = ascii_uppercase(f.name);
      // The name is compared in upper case, so any spelling matches. Every other function name
      // that arrives here is taken as a timestamp, so the caller must send only current-time
      // calls.
      if (name == "LOCALTIME" || name == "CURRENT_TIME") return make_to_time64_now(std::move(p), std::move(f.trailing_comments));
      return make_now64(std::move(p), std::move(f.trailing_comments));
    }
    case Kind::CurrentTime: return make_to_time64_now(precision_literal(node->as<CurrentTime>().precision), {});
    case Kind::CurrentTimestamp: return make_now64(precision_literal(node->as<CurrentTimestamp>().precision), {});
    case Kind::CurrentTimestampLTZ: return make_now64(precision_literal(node->as<CurrentTimestampLTZ>().precision), {});
    case Kind::Localtime: return make_to_time64_now(precision_or_nine(std::move(node->as<Localtime>().this_)), {});
    case Kind::Localtimestamp: return make_now64(precision_or_nine(std::move(node->as<Localtimestamp>().this_)), {});
    default: return node;
  }
}

// Turns a plain call into a ConvertTimezone node, so that later steps read the zones by role
// instead of by position.
Executed function_to_convert_timezone(ExprPtr node, const NormalizationContext&) {
  if (node->kind() != Kind::Function) return node;
  auto& args = node->as<Function>().args;
  // Any other argument count has no known reading, and the call is kept as written.
  if (args.size() != 2 && args.size() != 3) return node;
  ConvertTimezone c;
  std::size_t i = 0;
  // The source zone is optional and comes first, so the index shifts with it: three arguments are
  // read as source 0, target 1, timestamp 2; two as target 0, timestamp 1, with source_tz left
  // null.
  if (args.size() == 3) c.source_tz = std::move(args[i++]);
  c.target_tz = std::move(args[i++]);
  c.timestamp = std::move(args[i]);
  return make_node(Kind::ConvertTimezone, std::move(c));
}

// The argument order is the target's own: Snowflake takes the zone before the value, the other
// calls the value before the zone.
Executed at_time_zone_for_target(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::AtTimeZone) return node;
  auto& a = node->as<AtTimeZone>();
  switch (context.target) {
    // DATETIME gives the wall clock in the zone and TIMESTAMP reads that clock as UTC: for a
    // timestamp of 12:00 UTC and Asia/Tokyo the result is 21:00 UTC.
    case D::BigQuery: return fn("TIMESTAMP", fn("DATETIME", std::move(a.this_), std::move(a.zone)));
    case D::Snowflake: return fn("CONVERT_TIMEZONE", std::move(a.zone), std::move(a.this_));
    case D::Spark:
    case D::Databricks:
    case D::Hive: return fn("FROM_UTC_TIMESTAMP", std::move(a.this_), std::move(a.zone));
    default: return fn("AT_TIMEZONE", std::move(a.this_), std::move(a.zone));
  }
}

// Only the name changes; the arguments move over whole, in their order. The old name is not
// checked, so any function node sent here is renamed.
Executed date_bin_to_time_bucket(ExprPtr node, const NormalizationContext&) {
  if (node->kind() != Kind::Function) return node;
  return fn_list("TIME_BUCKET", std::move(node->as<Function>().args));
}

// DATETIME '...' is a timestamp without a zone, which the other targets write as a cast.
// MySQL's timestamp literal is a cast to the places written; its cast of a TIMESTAMP is a
// TIMESTAMP() call, which MariaDB keeps in a default as a cast to a DATETIME of no places.
Executed datetime_literal_as_cast(ExprPtr node, const NormalizationContext& context) {
  // Both conditions must hold to go on: the std::get below throws on a literal that is not a
  // Datetime.
  if (context.target != D::MySQL || !is_literal_of<Literal::Datetime>(*node))
    return cast_string_literal_to_timestamp(std::move(node));
  // The text is carried over unchanged, fraction digits included; only the literal's type differs.
  Literal timestamp;
  timestamp.v = Literal::Timestamp{std::get<Literal::Datetime>(node->as<Literal>().v).value};
  return make_node(Kind::Literal, std::move(timestamp));
}

// An entry's position is its action value, so a new executor goes at the index of its action and
// none may be reordered. Too many entries fail to compile, but too few leave empty ones at the end
// without an error.
constexpr std::array<ActionExecutor, kTemporalActionCount> kExecutors = {
    to_iso8601_for_duckdb,           // 0
    sub_second_part_for_target,      // 1
    current_time_to_now64,           // 2
    function_to_convert_timezone,    // 3
    epoch_for_target,                // 4
    epoch_ms_for_target,             // 5
    unit_literal_to_column,          // 6
    at_time_zone_for_target,         // 7
    day_of_week_for_target,          // 8
    trunc_to_date_trunc,             // 9
    months_between_for_target,       // 10
    add_months_for_target,           // 11
    date_bin_to_time_bucket,         // 12
    ts_or_ds_to_date_node,           // 13
    ts_or_ds_to_date_str_for_target, // 14
    date_str_to_date,                // 15
    time_str_to_date_for_target,     // 16
    time_str_to_time_for_target,     // 17
    date_to_date_str_for_target,     // 18
    date_to_di_for_target,           // 19
    di_to_date_for_target,           // 20
    ts_or_di_to_di_for_target,       // 21
    unix_to_str_for_target,          // 22
    unix_to_time_node,               // 23
    unix_to_time_str_for_target,     // 24
    time_to_unix_node,               // 25
    time_to_str_node,                // 26
    str_to_unix_node,                // 27
    date_trunc_for_target,           // 28
    timestamp_trunc_for_target,      // 29
    str_to_date_for_target,          // 30
    ts_or_ds_add_for_target,         // 31
    date_from_unix_date_for_target,  // 32
    time_str_to_unix_for_target,     // 33
    time_to_time_str_for_target,     // 34
    iso_week_for_target,             // 35
    postgres_part_for_trino,         // 36
    epoch_part_for_target,           // 37
    next_day_for_target,             // 38
    datetime_literal_as_cast,        // 39
};

}  // namespace

// The table is a constant that lives as long as the program, so callers may keep the reference.
const std::array<ActionExecutor, kTemporalActionCount>& temporal_executors() { return kExecutors; }

}  // namespace trelvane::normalization::temporal
