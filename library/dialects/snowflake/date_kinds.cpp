#include "dialects/snowflake/date_kinds.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/text_case.h"
#include "dialects/format_calls.h"
#include "generator/temporal/format_models.h"

namespace trelvane::dialects::snowflake {
namespace {

using namespace ast;
using Args = std::vector<ExprPtr>;

template <class... E>
Args list(E... items) {
  Args out;
  (out.push_back(std::move(items)), ...);
  return out;
}

ExprPtr call(std::string_view name, Args args) { return make_function_expr(std::string(name), std::move(args)); }
ExprPtr word(std::string name) { return make_node(Kind::Identifier, make_identifier(std::move(name))); }

constexpr std::string_view kUnitNames[] = {"YEAR",   "QUARTER", "MONTH",       "WEEK",        "DAY",       "HOUR",
                                           "MINUTE", "SECOND",  "MILLISECOND", "MICROSECOND", "NANOSECOND"};

std::string interval_unit_upper_name(IntervalUnit unit) { return std::string(kUnitNames[static_cast<std::size_t>(unit)]); }

// DATE '...' is CAST('...' AS DATE); the other literal kinds stay. Timestamp literals are
// cast by the normalization, which knows the source's zone rules.
ExprPtr typed_literal(ExprPtr node) {
  const auto& literal = node->as<Literal>();
  auto cast = [](std::string text, DataType type) { return make_cast(make_string_literal(std::move(text)), std::move(type)); };
  if (auto* d = std::get_if<Literal::Date>(&literal.v)) return cast(d->value, DataType{DataType::Date{}});
  if (auto* t = std::get_if<Literal::Time>(&literal.v)) return cast(t->value, DataType{DataType::Time{}});
  if (auto* dt = std::get_if<Literal::Datetime>(&literal.v)) return cast(dt->value, DataType{DataType::Custom{"DATETIME"}});
  return node;
}

ExprPtr date_add(ExprPtr node) {
  auto& f = node->as<DateAddFunc>();
  return call("DATEADD", list(word(interval_unit_upper_name(f.unit)), std::move(f.interval), std::move(f.this_)));
}

ExprPtr date_sub(ExprPtr node) {
  auto& f = node->as<DateAddFunc>();
  UnaryOp minus_one;
  minus_one.this_ = make_number_literal(1);
  ExprPtr negated = make_binary(Kind::Mul, std::move(f.interval), make_node(Kind::Neg, std::move(minus_one)));
  return call("DATEADD", list(word(interval_unit_upper_name(f.unit)), std::move(negated), std::move(f.this_)));
}

ExprPtr date_diff(ExprPtr node) {
  auto& f = node->as<DateDiffFunc>();
  std::string unit = f.unit ? interval_unit_upper_name(*f.unit) : "DAY";
  return call("DATEDIFF", list(word(std::move(unit)), std::move(f.expression), std::move(f.this_)));
}

struct CustomPart {
  std::string_view upper;
  std::string_view part;
};

constexpr CustomPart kCustomParts[] = {
    {"DOW", "DAYOFWEEK"},
    {"DOY", "DAYOFYEAR"},
    {"ISODOW", "DAYOFWEEKISO"},
    {"DAYOFMONTH", "DAY"},
    {"EPOCH_SECOND", "EPOCH_SECOND"},
    {"EPOCH_SECONDS", "EPOCH_SECOND"},
    {"EPOCH_MILLISECOND", "EPOCH_MILLISECOND"},
    {"EPOCH_MILLISECONDS", "EPOCH_MILLISECOND"},
    {"EPOCH_MICROSECOND", "EPOCH_MICROSECOND"},
    {"EPOCH_MICROSECONDS", "EPOCH_MICROSECOND"},
    {"EPOCH_NANOSECOND", "EPOCH_NANOSECOND"},
    {"EPOCH_NANOSECONDS", "EPOCH_NANOSECOND"},
};

// The fields in the order of the variant, up to the two that carry a text.
constexpr std::string_view kFieldNames[] = {"YEAR",      "MONTH",     "DAY",  "HOUR",     "MINUTE",
                                            "SECOND",    "MILLISECOND", "MICROSECOND", "DAYOFWEEK", "DAYOFYEAR",
                                            "WEEK",      "",          "QUARTER", "EPOCH", "TIMEZONE",
                                            "TIMEZONE_HOUR", "TIMEZONE_MINUTE", "DATE", "TIME"};

std::string extract_part(const DateTimeField& field) {
  if (auto* week = std::get_if<DateTimeField::WeekWithModifier>(&field.v)) return "WEEK(" + week->value + ")";
  if (auto* custom = std::get_if<DateTimeField::Custom>(&field.v)) {
    const std::string upper = ascii_uppercase(custom->value);
    for (const CustomPart& row : kCustomParts)
      if (row.upper == upper) return std::string(row.part);
    return custom->value;
  }
  return std::string(kFieldNames[field.v.index()]);
}

ExprPtr extract(ExprPtr node) {
  auto& f = node->as<ExtractFunc>();
  return call("DATE_PART", list(word(extract_part(f.field)), std::move(f.this_)));
}

template <class R>
ExprPtr timestamp_arith(ExprPtr node, std::string_view name) {
  auto& f = node->as<R>();
  Args args;
  if (f.unit) args.push_back(word(*f.unit));
  args.push_back(std::move(f.this_));
  args.push_back(std::move(f.expression));
  return call(name, std::move(args));
}

// Snowflake's CONVERT_TIMEZONE(source zone, target zone, timestamp): the value read in the
// given zone, carried to UTC.
ExprPtr from_time_zone(ExprPtr node) {
  auto& f = node->as<FromTimeZone>();
  if (!f.zone) return call("CONVERT_TIMEZONE", list(std::move(f.this_)));
  return call("CONVERT_TIMEZONE", list(std::move(f.zone), make_string_literal("UTC"), std::move(f.this_)));
}

ExprPtr unix_to_time(ExprPtr node) {
  auto& f = node->as<UnixToTime>();
  if (f.zone || f.hours || f.minutes || f.format || f.target_type) return node;
  Args args = list(std::move(f.this_));
  if (f.scale) args.push_back(make_number_literal(*f.scale));
  return call("TO_TIMESTAMP", std::move(args));
}

ExprPtr time_to_str(ExprPtr node) {
  return time_to_str_call(std::move(node), "TO_CHAR", gen::convert_format_to_snowflake, gen::directive_without_snowflake_form);
}

struct CalendarPart {
  Kind kind;
  std::string_view name;
};

constexpr CalendarPart kCalendarParts[] = {
    {Kind::YearOfWeek, "YEAROFWEEK"}, {Kind::YearOfWeekIso, "YEAROFWEEKISO"}, {Kind::DayOfWeek, "DAYOFWEEK"},
    {Kind::DayOfWeekIso, "DAYOFWEEKISO"}, {Kind::DayOfMonth, "DAYOFMONTH"},  {Kind::DayOfYear, "DAYOFYEAR"},
    {Kind::WeekOfYear, "WEEK"},
};

// The kinds the switch below names.
constexpr KindSet kOwnRuleKinds{Kind::Literal,      Kind::DateAdd,       Kind::DateSub,      Kind::DateDiff,
                                Kind::Extract,      Kind::TimestampAdd,  Kind::TimestampDiff, Kind::FromTimeZone,
                                Kind::UnixToTime,   Kind::TimeToStr};

}  // namespace

bool is_snowflake_date_kind(Kind kind) {
  if (kOwnRuleKinds.contains(kind)) return true;
  for (const CalendarPart& row : kCalendarParts)
    if (row.kind == kind) return true;
  return false;
}

ExprPtr date_kind_for_snowflake(ExprPtr node) {
  switch (node->kind()) {
    case Kind::Literal: return typed_literal(std::move(node));
    case Kind::DateAdd: return date_add(std::move(node));
    case Kind::DateSub: return date_sub(std::move(node));
    case Kind::DateDiff: return date_diff(std::move(node));
    case Kind::Extract: return extract(std::move(node));
    case Kind::TimestampAdd: return timestamp_arith<TimestampAdd>(std::move(node), "TIMESTAMPADD");
    case Kind::TimestampDiff: return timestamp_arith<TimestampDiff>(std::move(node), "TIMESTAMPDIFF");
    case Kind::FromTimeZone: return from_time_zone(std::move(node));
    case Kind::UnixToTime: return unix_to_time(std::move(node));
    case Kind::TimeToStr: return time_to_str(std::move(node));
    default: break;
  }
  for (const CalendarPart& row : kCalendarParts)
    if (row.kind == node->kind()) return call(row.name, list(std::move(node->as<UnaryFunc>().this_)));
  return node;
}

}  // namespace trelvane::dialects::snowflake
