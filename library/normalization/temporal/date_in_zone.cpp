/*
 * Builds a DuckDB expression for the calendar date that a value falls on in a given zone. The
 * value's tree is first walked so that zoneless timestamp texts and sub-second Unix times gain AT
 * TIME ZONE 'UTC', and a root not recognised as a point in time is then cast to a zoned timestamp.
 * A zone written as a numeric offset becomes minute arithmetic on the UTC clock; other zones go
 * into AT TIME ZONE unchanged. Both paths end in a cast to DATE.
 */
#include "normalization/temporal/date_in_zone.h"

#include <algorithm>
#include <charconv>

#include "core/compound_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "normalization/functions/builders.h"
#include "normalization/temporal/builders.h"
#include "traversal/transform.h"

namespace trelvane::normalization::temporal {
namespace {

using namespace ast;
using functions::str;
using DT = DataType;

DataType timestamp_with_zone(bool zone) { return DataType{DT::Timestamp{std::nullopt, zone}}; }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Anything like a sign or a zone name after the date and time separator.
bool text_names_zone(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r'))) text.remove_prefix(1);
  // Leading blanks must be gone by now, or one would pass for the separator and the date's own
  // hyphens would read as a sign. '2024-01-01T10:00Z' counts as zoned because of the Z, while a
  // bare '2024-01-01' has no separator and does not.
  const auto separator = text.find_first_of(" Tt");
  if (separator == std::string_view::npos) return false;
  for (char c : text.substr(separator + 1))
    if (c == '+' || c == '-' || is_ascii_letter(c)) return true;
  return false;
}

bool is_timestamp_target(const DataType& type) {
  if (std::holds_alternative<DT::Timestamp>(type.v)) return true;
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  return custom && ascii_iequals(custom->name, "TIMESTAMPTZ");
}

// Timestamp texts without a zone, and sub-second Unix times, are points in UTC.
Result<ExprPtr> place_in_utc(ExprPtr node) {
  if (node->kind() == Kind::UnixToTime) {
    const auto scale = node->as<UnixToTime>().scale;
    if (scale == 3 || scale == 6) return make_at_time_zone(std::move(node), str("UTC"));
    return node;
  }
  if (node->kind() != Kind::Cast) return node;
  auto& cast = node->as<Cast>();
  // Casts with a format or a default keep their type and get no UTC wrapper.
  if (cast.format || cast.default_ || !is_timestamp_target(cast.to)) return node;
  const auto text = plain_string_literal_text(*cast.this_);
  if (!text) return node;
  const bool zone = text_names_zone(*text);
  // The text decides the type, not the declared target: '2024-01-01 10:00' cast to TIMESTAMPTZ
  // becomes a zoneless timestamp, then is wrapped in UTC.
  cast.to = timestamp_with_zone(zone);
  return zone ? std::move(node) : make_at_time_zone(std::move(node), str("UTC"));
}

bool is_point_in_time(const Expression& w) {
  const Kind k = w.kind();
  if (k == Kind::AtTimeZone || k == Kind::UnixToTime || k == Kind::CurrentTimestamp) return true;
  if (k != Kind::Cast) return false;
  const auto* ts = std::get_if<DT::Timestamp>(&w.as<Cast>().to.v);
  return ts && ts->timezone;
}

std::optional<int> read_number(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters, overflow and empty text all give no value.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// True for empty text, so callers must handle that case themselves.
bool all_digits(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// '+05:30' as +330 minutes; none for texts outside +-14:59.
std::optional<int> fixed_offset_minutes(const Expression& zone) {
  auto text = plain_string_literal_text(zone);
  if (!text || text->empty() || (text->front() != '+' && text->front() != '-')) return std::nullopt;
  const int sign = text->front() == '+' ? 1 : -1;
  const std::string_view rest = text->substr(1);
  const auto colon = rest.find(':');
  const std::string_view hours_text = rest.substr(0, colon);
  const std::string_view minutes_text = colon == std::string_view::npos ? "0" : rest.substr(colon + 1);
  if (hours_text.empty() || hours_text.size() > 2 || !all_digits(hours_text)) return std::nullopt;
  // The digit check stops from_chars from accepting a minus, as in '+05:-3'. Empty minutes, as in
  // '+05:', pass here and fail in read_number.
  if (minutes_text.size() > 2 || !all_digits(minutes_text)) return std::nullopt;
  const auto hours = read_number(hours_text);
  const auto minutes = read_number(minutes_text);
  if (!hours || !minutes || *hours > 14 || *minutes > 59) return std::nullopt;
  return sign * (*hours * 60 + *minutes);
}

}  // namespace

Result<ExprPtr> rewrite_date_in_zone_for_duckdb(ExprPtr value, ExprPtr zone) {
  auto rule = [](ExprPtr node) { return place_in_utc(std::move(node)); };
  auto walked = traversal::transform_tree(literal_to_timestamptz_cast(std::move(value)), rule);
  if (!walked) return walked;
  ExprPtr ts = std::move(*walked);
  if (!is_point_in_time(*ts)) ts = make_cast(std::move(ts), timestamp_with_zone(true));
  const DataType date{DT::Date{}};
  // With '+05:30', 20:00 UTC on 1 January plus 330 minutes is 01:30 on 2 January, so the date
  // moves forward. A negative offset adds a negative interval.
  if (auto offset = fixed_offset_minutes(*zone)) {
    ExprPtr utc = make_at_time_zone(std::move(ts), str("UTC"));
    ExprPtr shift = functions::interval(str(std::to_string(*offset)), IntervalUnit::Minute);
    return make_cast(make_binary(Kind::Add, std::move(utc), std::move(shift)), date);
  }
  return make_cast(make_at_time_zone(std::move(ts), std::move(zone)), date);
}

}  // namespace trelvane::normalization::temporal
