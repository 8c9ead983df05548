// Timestamps and numbers: seconds and milliseconds since 1970-01-01, days since then, and
// date integers written yyyymmdd.
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "dialects/date_part_field.h"
#include "normalization/functions/builders.h"
#include "normalization/temporal/builders.h"
#include "normalization/temporal/classification.h"
#include "normalization/temporal/executors.h"

namespace trelvane::normalization::temporal {
namespace {

using namespace ast;
using namespace functions;
using D = DialectType;

bool is_call_with_arguments(const ExprPtr& node) {
  return node->kind() == Kind::Function && !node->as<Function>().args.empty();
}

ExprPtr take_first_argument(ExprPtr& node) { return std::move(node->as<Function>().args.front()); }

// The listed targets get the literal type name INT, the others the typed Int node. The conversions
// to yyyymmdd integers below share this choice, so they end in the same type.
DataType date_integer_type(D target) {
  constexpr DialectSet kCustomInt{D::SQLite, D::Trino, D::Presto, D::Redshift, D::TSQL, D::Athena, D::Fabric};
  return kCustomInt.contains(target) ? custom_type("INT") : DataType{DataType::Int{}};
}

DataType date_text_type(D target) {
  if (kHiveFamily.contains(target)) return custom_type("STRING");
  if (target == D::DuckDB) return DataType{DataType::Text{}};
  return DataType{DataType::VarChar{}};
}

DataType date_type() { return DataType{DataType::Date{}}; }
DataType varchar_type() { return DataType{DataType::VarChar{}}; }

// Day zero for date_from_unix_date_for_target, built anew on each call because every expression
// owns its operands.
ExprPtr unix_epoch_date() { return cast_to(str("1970-01-01"), date_type()); }

}  // namespace

// Tries the targets from exact to lossy: Spark and Databricks by microseconds, Hive by whole
// seconds, then those that counts_epoch_seconds accepts. Generic output keeps EPOCH; anything left
// also keeps it, but reported through unkept.
Executed epoch_for_target(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::Epoch) return node;
  ExprPtr x = std::move(node->as<UnaryFunc>().this_);
  // UNIX_TIMESTAMP counts whole seconds: Spark's microseconds keep the fraction, Hive has none.
  if (context.target == D::Spark || context.target == D::Databricks)
    return bin(Kind::Div, fn("UNIX_MICROS", std::move(x)), num(1000000));
  if (context.target == D::Hive) return unkept(context, "EPOCH's fraction of a second", fn("UNIX_TIMESTAMP", std::move(x)));
  // The last argument asks for whole seconds, as epoch_part_for_target does for a Snowflake
  // source; EPOCH keeps its fraction.
  if (counts_epoch_seconds(context.target)) return epoch_seconds(context.target, std::move(x), false);
  if (context.target == D::Generic) return fn("EPOCH", std::move(x));
  return unkept(context, "the epoch seconds of a date and time", fn("EPOCH", std::move(x)));
}

namespace {
// The scale of EXTRACT's or DATE_PART's epoch part; 0 where it is not one.
int epoch_part_scale_of(const Expression& node) {
  std::optional<DateTimeField> field;
  // Two shapes carry the part: EXTRACT holds it as a field, while a two-argument call has it as
  // its first argument and the value as its second.
  if (node.kind() == Kind::Extract) field = node.as<ExtractFunc>().field;
  else if (node.kind() == Kind::Function && node.as<Function>().args.size() == 2)
    field = dialects::date_time_field_from_expr(*node.as<Function>().args[0]);
  const auto scale = field ? epoch_part_scale(*field) : std::nullopt;
  // Seconds have scale 0 as well, so this result alone does not tell an epoch in seconds from a
  // node without an epoch part. The caller below treats 0 as seconds.
  return scale.value_or(0);
}
std::string epoch_count_name(int scale) {
  // Indexed by scale / 3, so scales 0, 3, 6 and 9 are expected: 6 picks "microseconds". A scale of
  // 12 or more would read past the end.
  constexpr std::string_view kUnits[] = {"seconds", "milliseconds", "microseconds", "nanoseconds"};
  return "the epoch " + std::string(kUnits[scale / 3]) + " of a date and time";
}
}  // namespace

Executed epoch_part_for_target(ExprPtr node, const NormalizationContext& context) {
  const int scale = epoch_part_scale_of(*node);
  // Seconds and the smaller units are asked about separately, since a target may be able to count
  // one and not the other.
  const bool kept = scale == 0 ? counts_epoch_seconds(context.target) : counts_epoch_units(context.target, scale);
  // Comes before anything is moved out of the node, so the original expression is still whole when
  // it is passed on.
  if (!kept) return unkept(context, epoch_count_name(scale), std::move(node));
  ExprPtr x;
  if (node->kind() == Kind::Extract) x = std::move(node->as<ExtractFunc>().this_);
  else if (node->kind() == Kind::Function && node->as<Function>().args.size() == 2) x = std::move(node->as<Function>().args[1]);
  // x stays null when the node has neither shape. Nothing has been moved in that case, so the node
  // can be returned intact.
  if (!x) return node;
  // Snowflake's counts are whole, floored before 1970 too.
  if (scale == 0) return epoch_seconds(context.target, std::move(x), context.source == D::Snowflake);
  return epoch_units(context.target, std::move(x), scale);
}

// EPOCH_MS works in two directions, told apart by the inferred result type. A BIGINT result means
// a date and time is turned into milliseconds; any other or no inferred type means x is a count of
// milliseconds to be turned into a timestamp.
Executed epoch_ms_for_target(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::EpochMs) return node;
  const DataType* type = inferred_type_of(*node);
  ExprPtr x = std::move(node->as<UnaryFunc>().this_);
  if (type && std::holds_alternative<DataType::BigInt>(type->v)) return rounded_epoch_millis(context, std::move(x));
  switch (context.target) {
    case D::PostgreSQL:
    case D::Redshift:
      // In floating point the quotient keeps the milliseconds: 1500 / POWER(10, 3) is 1.5 seconds,
      // where integer division would give 1.
      return fn("TO_TIMESTAMP", bin(Kind::Div, cast_to(std::move(x), custom_type("DOUBLE PRECISION")), fn("POWER", num(10), num(3))));
    // No cast is needed here, because MySQL's / keeps the fraction of two integers.
    case D::MySQL: return fn("FROM_UNIXTIME", bin(Kind::Div, std::move(x), fn("POWER", num(10), num(3))));
    case D::BigQuery:
    case D::Spark:
    case D::Databricks: return fn("TIMESTAMP_MILLIS", std::move(x));
    case D::Trino:
    case D::Presto:
      return fn("FROM_UNIXTIME", bin(Kind::Div, cast_to(std::move(x), DataType{DataType::Double{}}), fn("POW", num(10), num(3))));
    case D::ClickHouse: {
      // ClickHouse refuses to cast NULL to a plain integer type; Nullable lets a missing value
      // through.
      DataType nullable{DataType::Nullable{DataType{DataType::BigInt{}}}};
      return fn("fromUnixTimestamp64Milli", cast_to(std::move(x), std::move(nullable)));
    }
    default: return fn("EPOCH_MS", std::move(x));
  }
}

// Writes the date as eight digits and casts that text to an integer, so 2024-01-02 becomes
// 20240102. The branches differ in the function, the pattern language and the argument order.
Executed date_to_di_for_target(ExprPtr node, const NormalizationContext& context) {
  if (!is_call_with_arguments(node)) return node;
  ExprPtr x = take_first_argument(node);
  ExprPtr text;
  switch (context.target) {
    case D::Hive:
    case D::Spark:
    case D::Databricks: text = fn("DATE_FORMAT", std::move(x), str("yyyyMMdd")); break;
    case D::Trino:
    case D::Presto:
    case D::Athena: text = fn("DATE_FORMAT", std::move(x), str("%Y%m%d")); break;
    case D::Drill: text = fn("TO_DATE", std::move(x), str("yyyyMMdd")); break;
    // SQLite's strftime takes the format first.
    case D::SQLite: text = fn("STRFTIME", str("%Y%m%d"), std::move(x)); break;
    default: text = fn("STRFTIME", std::move(x), str("%Y%m%d")); break;
  }
  return cast_to(std::move(text), date_integer_type(context.target));
}

// The reverse of date_to_di_for_target. The parsers read text, so the integer is cast first:
// 20240102 becomes '20240102' and then 2024-01-02. Targets not listed keep the DI_TO_DATE call.
Executed di_to_date_for_target(ExprPtr node, const NormalizationContext& context) {
  if (!is_call_with_arguments(node)) return node;
  ExprPtr x = take_first_argument(node);
  switch (context.target) {
    case D::Hive:
    case D::Spark:
    case D::Databricks: return fn("TO_DATE", cast_to(std::move(x), custom_type("STRING")), str("yyyyMMdd"));
    case D::Trino:
    case D::Presto:
    // DATE_PARSE returns a timestamp, as STRPTIME does for DuckDB below, hence the outer cast to
    // DATE.
    case D::Athena: return cast_to(fn("DATE_PARSE", cast_to(std::move(x), varchar_type()), str("%Y%m%d")), date_type());
    case D::DuckDB:
      return cast_to(fn("STRPTIME", cast_to(std::move(x), DataType{DataType::Text{}}), str("%Y%m%d")), date_type());
    case D::Drill: return fn("TO_DATE", cast_to(std::move(x), varchar_type()), str("yyyyMMdd"));
    default: return fn("DI_TO_DATE", std::move(x));
  }
}

Executed ts_or_di_to_di_for_target(ExprPtr node, const NormalizationContext& context) {
  if (!is_call_with_arguments(node)) return node;
  ExprPtr text = cast_to(take_first_argument(node), date_text_type(context.target));
  // Works for both kinds of input. '2024-01-02 03:04:05' loses its hyphens, giving '20240102
  // 03:04:05', and the first eight characters are the date; an integer such as 20240102 has no
  // hyphens and passes through unchanged.
  ExprPtr digits = fn("SUBSTR", fn("REPLACE", std::move(text), str("-"), str("")), num(1), num(8));
  return cast_to(std::move(digits), date_integer_type(context.target));
}

Executed unix_to_str_for_target(ExprPtr node, const NormalizationContext& context) {
  if (!is_call_with_arguments(node)) return node;
  auto& args = node->as<Function>().args;
  ExprPtr x = std::move(args[0]);
  ExprPtr f = args.size() > 1 ? std::move(args[1]) : nullptr;
  // A missing or literal format fits the typed node, which leaves the spelling for later. Only a
  // computed format goes on to the switch, where f is therefore not null.
  if (!f || is_plain_string(f.get())) {
    UnixToStr u;
    u.this_ = std::move(x);
    if (f) u.format = std::string(*plain_string_text(f.get()));
    return make_node(Kind::UnixToStr, std::move(u));
  }
  switch (context.target) {
    case D::Hive:
    case D::Spark:
    case D::Databricks:
    case D::Doris:
    case D::StarRocks: return fn("FROM_UNIXTIME", std::move(x), std::move(f));
    case D::Trino:
    case D::Presto:
    // Trino's FROM_UNIXTIME gives a timestamp and takes no format here, so DATE_FORMAT writes the
    // text; Hive's version above accepts the pattern directly.
    case D::Athena: return fn("DATE_FORMAT", fn("FROM_UNIXTIME", std::move(x)), std::move(f));
    case D::DuckDB: return fn("STRFTIME", fn("TO_TIMESTAMP", std::move(x)), std::move(f));
    default: return fn("UNIX_TO_STR", std::move(x), std::move(f));
  }
}

// Only wraps the value in the typed node; no target is consulted, unlike in
// unix_to_time_str_for_target, which must also produce text.
Executed unix_to_time_node(ExprPtr node, const NormalizationContext&) {
  if (!is_call_with_arguments(node)) return node;
  UnixToTime u;
  u.this_ = take_first_argument(node);
  return make_node(Kind::UnixToTime, std::move(u));
}

Executed time_to_unix_node(ExprPtr node, const NormalizationContext&) {
  if (!is_call_with_arguments(node)) return node;
  UnaryFunc u;
  u.this_ = take_first_argument(node);
  return make_node(Kind::TimeToUnix, std::move(u));
}

Executed unix_to_time_str_for_target(ExprPtr node, const NormalizationContext& context) {
  if (!is_call_with_arguments(node)) return node;
  ExprPtr x = take_first_argument(node);
  switch (context.target) {
    case D::Hive:
    case D::Spark:
    case D::Databricks: return fn("FROM_UNIXTIME", std::move(x));
    case D::Trino:
    case D::Presto:
    // The cast is needed because FROM_UNIXTIME returns a timestamp here, while in Hive and Spark
    // it already returns text.
    case D::Athena: return cast_to(fn("FROM_UNIXTIME", std::move(x)), varchar_type());
    case D::DuckDB: return cast_to(fn("TO_TIMESTAMP", std::move(x)), DataType{DataType::Text{}});
    default: return fn("UNIX_TO_TIME_STR", std::move(x));
  }
}

Executed str_to_unix_node(ExprPtr node, const NormalizationContext&) {
  if (node->kind() != Kind::Function || node->as<Function>().args.size() != 2) return node;
  auto& args = node->as<Function>().args;
  auto format = plain_string_text(args[1].get());
  // StrToUnix stores its format as a plain string, so a computed one has to stay an ordinary call.
  if (!format) return fn("STR_TO_UNIX", std::move(args[0]), std::move(args[1]));
  StrToUnix s;
  s.format = std::string(*format);
  s.this_ = std::move(args[0]);
  return make_node(Kind::StrToUnix, std::move(s));
}

// Adds n days to 1970-01-01, so 0 gives that day and 19723 gives 2024-01-01. Targets with the
// function itself take the arguments over unchanged; the others differ in how their date addition
// names the unit.
Executed date_from_unix_date_for_target(ExprPtr node, const NormalizationContext& context) {
  if (!is_call_with_arguments(node)) return node;
  constexpr DialectSet kNative{D::BigQuery, D::Spark, D::Databricks};
  if (kNative.contains(context.target)) return fn_list("DATE_FROM_UNIX_DATE", std::move(node->as<Function>().args));
  ExprPtr n = take_first_argument(node);
  switch (context.target) {
    case D::MySQL:
    case D::Doris:
    case D::StarRocks:
    case D::Drill: return fn("DATE_ADD", unix_epoch_date(), interval(std::move(n), IntervalUnit::Day));
    case D::Snowflake:
    case D::Redshift:
    // DATEADD wants the unit as a bare word, so it is an identifier here, not the string that
    // Trino's DATE_ADD takes below.
    case D::TSQL: return fn("DATEADD", identifier("DAY"), std::move(n), unix_epoch_date());
    case D::DuckDB: return duckdb_date_step(Kind::Add, unix_epoch_date(), interval(std::move(n), IntervalUnit::Day));
    // Hive's DATE_ADD counts in days by definition and takes the plain number.
    case D::Hive: return fn("DATE_ADD", unix_epoch_date(), std::move(n));
    case D::Trino:
    case D::Presto:
    case D::Athena: return fn("DATE_ADD", str("DAY"), std::move(n), unix_epoch_date());
    default:
      if (context.target == D::Generic) return fn("DATE_FROM_UNIX_DATE", std::move(n));
      return date_after_epoch_days(std::move(n), context);
  }
}

Executed time_str_to_unix_for_target(ExprPtr node, const NormalizationContext& context) {
  if (!is_call_with_arguments(node)) return node;
  ExprPtr x = take_first_argument(node);
  switch (context.target) {
    case D::MySQL:
    case D::Hive:
    case D::Doris:
    case D::StarRocks: return fn("UNIX_TIMESTAMP", std::move(x));
    case D::Trino:
    case D::Presto:
    // %T stands for %H:%M:%S, so the text must have the form '2024-01-02 03:04:05'.
    case D::Athena: return fn("TO_UNIXTIME", fn("DATE_PARSE", std::move(x), str("%Y-%m-%d %T")));
    // EPOCH needs a timestamp, not text, so the cast comes first.
    case D::DuckDB: return fn("EPOCH", cast_to(std::move(x), timestamp_type()));
    default: return fn("TIME_STR_TO_UNIX", std::move(x));
  }
}

}  // namespace trelvane::normalization::temporal
