// Date strings, formats and casts: the generic vocabulary's TS_OR_DS_TO_DATE, TIME_STR_TO_TIME,
// STR_TO_DATE, TIME_TO_STR and their relatives as the target's casts, parsers and typed nodes.
#include <algorithm>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_shapes.h"
#include "generator/temporal/format_models.h"
#include "generator/temporal/parse_writers.h"
#include "normalization/functions/builders.h"
#include "normalization/temporal/builders.h"
#include "normalization/temporal/executors.h"

namespace trelvane::normalization::temporal {
namespace {

using namespace ast;
using namespace functions;
using D = DialectType;
using gen::convert_format_to_java;

// Guards the executors that need just one argument. Their callers hand the node back unchanged
// when it fails, so take_first_argument below never calls front() on an empty list.
bool is_call_with_arguments(const ExprPtr& node) {
  return node->kind() == Kind::Function && !node->as<Function>().args.empty();
}

// Leaves a moved-from slot in the call. After this the node must not be returned as a result, and
// a second argument that is needed has to be read from its own slot.
ExprPtr take_first_argument(ExprPtr& node) { return std::move(node->as<Function>().args.front()); }

// The text of the argument after the first, when it is a string literal.
std::optional<std::string> second_string_argument(const ExprPtr& node) {
  const auto& args = node->as<Function>().args;
  // A missing second argument and one that is not a string literal look the same to callers: both
  // give nullopt.
  if (args.size() < 2) return std::nullopt;
  auto text = plain_string_text(args[1].get());
  // Copied into an owned string, so the result does not depend on the argument node staying alive.
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

// Which text type a target writes dates and times into; each action lists its own dialects.
struct TextTypes {
  DialectSet string;
  DialectSet text;
  DialectSet varchar_max;
};

// The sets are tried in the order string, text, varchar_max, so a dialect listed twice takes the
// first match, and one listed nowhere gets VARCHAR. With kTimeText, Redshift becomes VARCHAR(MAX);
// with kDateText it is in no set and becomes VARCHAR.
DataType text_type_for(const TextTypes& types, D target) {
  if (types.string.contains(target)) return custom_type("STRING");
  if (types.text.contains(target)) return DataType{DataType::Text{}};
  if (types.varchar_max.contains(target)) return custom_type("VARCHAR(MAX)");
  return DataType{DataType::VarChar{}};
}

constexpr TextTypes kDateTextOfTimestamp{{D::Hive, D::Spark, D::Databricks, D::MySQL, D::Doris, D::StarRocks},
                                         {D::PostgreSQL, D::DuckDB, D::Materialize},
                                         {}};
constexpr TextTypes kDateText{{D::Hive, D::Spark, D::Databricks}, {D::DuckDB}, {}};
constexpr TextTypes kTimeText{{D::Hive, D::Spark, D::Databricks, D::Doris, D::StarRocks}, {D::DuckDB}, {D::Redshift}};

DataType date_type() { return DataType{DataType::Date{}}; }
DataType timestamp_of(std::optional<std::uint32_t> precision, bool zone) {
  return DataType{DataType::Timestamp{precision, zone}};
}

// Digits written after the first "." of a timestamp text: the precision it asks for.
std::uint32_t fraction_digits(const Expression& x) {
  auto text = plain_string_text(&x);
  // A value that is not a string literal counts as 0 digits, the same as a text without a
  // fraction, so callers then write a type without a precision.
  if (!text) return 0;
  const auto dot = text->find('.');
  if (dot == std::string_view::npos) return 0;
  const auto rest = text->substr(dot + 1);
  // Counting stops at the first character that is no digit, so an offset after the fraction is not
  // counted: '2024-01-02 03:04:05.1234+02:00' gives 4.
  return static_cast<std::uint32_t>(std::ranges::find_if_not(rest, [](char c) { return c >= '0' && c <= '9'; }) -
                                    rest.begin());
}

// A ClickHouse DateTime64 with a zone reads the text without its own offset.
ExprPtr without_offset(ExprPtr x) {
  auto text = plain_string_text(x.get());
  if (!text) return x;
  const auto sign = text->find_last_of("+-");
  // The hyphens of the date stand at 4 and 7 and the time starts at 11, so only a later sign can
  // open an offset. '2024-01-02 03:04:05-08:00' has its last sign at 19 and keeps 19 characters;
  // '2024-01-02' has it at 7 and stays whole.
  if (sign == std::string_view::npos || sign < 11) return x;
  return str(std::string(text->substr(0, sign)));
}

// Only ClickHouse writes the zone's name into the type. For the other targets the presence of a
// zone at most selects a zone-aware type or function, and its text is not used.
ExprPtr time_str_to_time(ExprPtr x, const std::optional<std::string>& zone, D target) {
  const bool zoned = zone.has_value();
  // Read before the switch, because each branch moves x away.
  const std::uint32_t digits = fraction_digits(*x);
  switch (target) {
    case D::PostgreSQL:
    case D::Snowflake:
    case D::DuckDB:
    case D::Redshift:
    case D::Materialize:
    case D::RisingWave:
    case D::Presto:
    case D::Athena: return cast_to(std::move(x), timestamp_of(std::nullopt, zoned));
    case D::MySQL:
      // MySQL's CAST has no TIMESTAMP target, so the zoned case uses the function of that name.
      if (zoned) return fn("TIMESTAMP", std::move(x));
      // A bare DATETIME in MySQL keeps no fraction, so the digits of the text are spelled out:
      // three of them give DATETIME(3).
      return cast_to(std::move(x), custom_type(digits ? "DATETIME(" + std::to_string(digits) + ")" : "DATETIME"));
    case D::BigQuery: return cast_to(std::move(x), zoned ? timestamp_type() : custom_type("DATETIME"));
    // SQLite has no date and time type to cast to; the text itself is the value.
    case D::SQLite: return x;
    case D::Trino:
      // Trino reads TIMESTAMP without a number as three digits, so a longer fraction must name its
      // precision or be rounded: six digits give TIMESTAMP(6).
      return cast_to(std::move(x), timestamp_of(digits ? std::optional<std::uint32_t>(digits) : std::nullopt, zoned));
    case D::TSQL:
    case D::Fabric:
      if (!zoned) return cast_to(std::move(x), custom_type("DATETIME2"));
      // DATETIMEOFFSET takes in the offset written in the text, and AT TIME ZONE then moves that
      // instant to UTC.
      return make_at_time_zone(cast_to(std::move(x), custom_type("DATETIMEOFFSET")), str("UTC"));
    case D::ClickHouse:
      if (!zoned) return cast_to(std::move(x), custom_type("DateTime64(6)"));
      return cast_to(without_offset(std::move(x)), custom_type("DateTime64(6, '" + *zone + "')"));
    case D::Doris: return cast_to(std::move(x), custom_type("DATETIME"));
    default: return cast_to(std::move(x), timestamp_type());
  }
}

bool is_default_format(std::string_view format) { return format == "%Y-%m-%d" || format == "%Y-%m-%d %H:%M:%S"; }

std::string replaced(std::string text, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text. Without that, replacing T by 'T' would find its
  // own output again and never end. For the same reason from must not be empty.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Builds the typed node and leaves the target's spelling open. The parsing helpers below fall back
// on it for targets they do not list.
ExprPtr ts_or_ds_to_date(ExprPtr x, std::optional<std::string> format) {
  TsOrDsToDate node;
  node.this_ = std::move(x);
  node.format = std::move(format);
  return make_node(Kind::TsOrDsToDate, std::move(node));
}

// Takes the format twice: f is the original literal, reused where the target reads strftime-like
// patterns, and format is its text, converted where the target wants Java patterns. The default
// branch drops both, since a node without a format already stands for these ISO layouts.
ExprPtr parse_default_format(ExprPtr x, ExprPtr f, std::string_view format, D target) {
  switch (target) {
    case D::MySQL:
    case D::Doris:
    case D::StarRocks: return fn("STR_TO_DATE", std::move(x), std::move(f));
    case D::Hive: return cast_to(std::move(x), date_type());
    case D::Spark:
    case D::Databricks: return fn("TO_DATE", std::move(x), str(convert_format_to_java(format, false)));
    case D::Trino:
    case D::Presto:
    // DATE_PARSE returns a timestamp, so the cast is what makes the result a date.
    case D::Athena: return cast_to(fn("DATE_PARSE", std::move(x), std::move(f)), date_type());
    default: return ts_or_ds_to_date(std::move(x), std::nullopt);
  }
}

ExprPtr parse_with_format(ExprPtr x, std::string format, D target) {
  switch (target) {
    case D::MySQL:
    case D::Doris:
    case D::StarRocks:
      // MySQL has its own letters for unpadded day and month and a short form for the time:
      // '%-d/%-m/%Y %H:%M:%S' becomes '%e/%c/%Y %T'.
      return fn("STR_TO_DATE", std::move(x),
                str(replaced(replaced(replaced(std::move(format), "%-d", "%e"), "%-m", "%c"), "%H:%M:%S", "%T")));
    case D::Hive: {
      // Goes through epoch seconds: UNIX_TIMESTAMP parses with the pattern, FROM_UNIXTIME writes
      // the standard text again, and the cast to DATE cuts off the time.
      ExprPtr seconds = fn("UNIX_TIMESTAMP", std::move(x), str(convert_format_to_java(format, false)));
      return cast_to(fn("FROM_UNIXTIME", std::move(seconds)), date_type());
    }
    case D::Spark:
    case D::Databricks: return fn("TO_DATE", std::move(x), str(convert_format_to_java(format, false)));
    // Literal letters of a strftime format are quoted by the conversion already.
    case D::Drill: {
      std::string java = convert_format_to_java(format, true);
      // Only a format without any % gets its T quoted here; doing it after a strftime conversion
      // would put quotes around a letter that already has them.
      return fn("TO_DATE", std::move(x), str(format.find('%') == std::string::npos ? replaced(std::move(java), "T", "'T'") : std::move(java)));
    }
    default: return ts_or_ds_to_date(std::move(x), std::move(format));
  }
}

}  // namespace

// A call without arguments has no value to convert; it is kept as written.
Executed ts_or_ds_to_date_node(ExprPtr node, const NormalizationContext&) {
  if (!is_call_with_arguments(node)) return node;
  auto format = second_string_argument(node);
  return ts_or_ds_to_date(take_first_argument(node), std::move(format));
}

// Casts to text and keeps the first ten characters, counted from 1: '2024-01-02 03:04:05' gives
// '2024-01-02'.
Executed ts_or_ds_to_date_str_for_target(ExprPtr node, const NormalizationContext& context) {
  if (!is_call_with_arguments(node)) return node;
  SubstringFunc s;
  s.this_ = cast_to(take_first_argument(node), text_type_for(kDateTextOfTimestamp, context.target));
  s.start = num(1);
  s.length = num(10);
  return make_node(Kind::Substring, std::move(s));
}

Executed date_str_to_date(ExprPtr node, const NormalizationContext& context) {
  if (!is_call_with_arguments(node)) return node;
  ExprPtr x = take_first_argument(node);
  // SQLite would turn a cast to DATE into a number, so there the text is passed on as it is.
  return context.target == D::SQLite ? std::move(x) : cast_to(std::move(x), date_type());
}

Executed time_str_to_date_for_target(ExprPtr node, const NormalizationContext& context) {
  if (!is_call_with_arguments(node)) return node;
  ExprPtr x = take_first_argument(node);
  switch (context.target) {
    case D::Snowflake:
    case D::Hive:
    case D::Doris:
    case D::StarRocks: return fn("TO_DATE", std::move(x));
    case D::Trino:
    case D::Presto:
    case D::Athena: return cast_to(std::move(x), timestamp_type());
    // SQLite reads a cast to DATE as a number (the year); DATE() keeps the day.
    case D::SQLite: return fn("DATE", std::move(x));
    default: return cast_to(std::move(x), date_type());
  }
}

Executed time_str_to_time_for_target(ExprPtr node, const NormalizationContext& context) {
  if (!is_call_with_arguments(node)) return node;
  // A zone that is not a string literal yields nullopt, and the value is then converted as one
  // without a zone.
  auto zone = second_string_argument(node);
  return time_str_to_time(take_first_argument(node), zone, context.target);
}

Executed date_to_date_str_for_target(ExprPtr node, const NormalizationContext& context) {
  if (!is_call_with_arguments(node)) return node;
  return cast_to(take_first_argument(node), text_type_for(kDateText, context.target));
}

Executed time_to_time_str_for_target(ExprPtr node, const NormalizationContext& context) {
  if (!is_call_with_arguments(node)) return node;
  return cast_to(take_first_argument(node), text_type_for(kTimeText, context.target));
}

Executed time_to_str_node(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::Function || node->as<Function>().args.size() != 2) return node;
  auto& args = node->as<Function>().args;
  auto format = plain_string_text(args[1].get());
  // A format known only at run time cannot be translated, so the call is rebuilt with both
  // arguments.
  if (!format) return fn("TIME_TO_STR", std::move(args[0]), std::move(args[1]));
  std::string text(*format);
  // BigQuery's short forms are written only for input in the generic vocabulary: '%Y-%m-%d
  // %H:%M:%S' becomes '%F %T'.
  if (context.source == D::Generic && context.target == D::BigQuery)
    text = replaced(replaced(std::move(text), "%Y-%m-%d", "%F"), "%H:%M:%S", "%T");
  TimeToStr t;
  t.this_ = std::move(args[0]);
  t.format = std::move(text);
  return make_node(Kind::TimeToStr, std::move(t));
}

// Decides in a fixed order: a computed format keeps the call, the two ISO layouts go to
// parse_default_format, T-SQL and Fabric formats without a CONVERT style become a cast, and the
// rest goes to parse_with_format.
Executed str_to_date_for_target(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::Function || node->as<Function>().args.size() != 2) return node;
  auto& args = node->as<Function>().args;
  ExprPtr x = std::move(args[0]);
  ExprPtr f = std::move(args[1]);
  auto format = plain_string_text(f.get());
  if (!format) return fn("STR_TO_DATE", std::move(x), std::move(f));
  // An owned copy, because f itself may be moved into the result while the text is still being
  // read.
  const std::string text(*format);
  if (is_default_format(text)) return parse_default_format(std::move(x), std::move(f), text, context.target);
  // CONVERT reads only its numbered layouts; a plain CAST takes ISO text.
  if ((context.target == D::TSQL || context.target == D::Fabric) && !gen::tsql_convert_style(text)) {
    // note_unkept can refuse the loss. Its error then ends the rewrite; otherwise the cast below
    // goes ahead.
    if (auto noted = note_unkept(context, "parsing with the format '" + text + "', which CONVERT has no style for,"); !noted)
      return std::unexpected(std::move(noted.error()));
    return cast_to(std::move(x), date_type());
  }
  return parse_with_format(std::move(x), text, context.target);
}

}  // namespace trelvane::normalization::temporal
