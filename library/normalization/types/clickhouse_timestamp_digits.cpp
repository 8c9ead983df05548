/*
 * Reads the digits of the second out of ClickHouse type names, which arrive as custom type text,
 * and rewrites casts so that a target keeps no more of them. clickhouse_digits_widened decides
 * whether a target's timestamp would hold too many; its result is the digit count
 * cut_to_clickhouse_digits takes to wrap the cast in a truncation. SQLite goes its own way,
 * through a text-producing call in place of the cast. What a target cannot express is reported
 * through the context's notes.
 */
#include "normalization/types/clickhouse_timestamp_digits.h"

#include <string>
#include <string_view>

#include "core/node_shapes.h"
#include "core/text_case.h"
#include "normalization/functions/builders.h"

namespace trelvane::normalization::types {
namespace {

using namespace ast;
using functions::fn;
using functions::identifier;
using functions::str;
using D = DialectType;

// Targets whose one timestamp type takes no precision, by the digits it holds.
struct HeldDigits {
  D target;
  std::uint32_t digits;
};
// A target missing here has no held digits, so clickhouse_digits_widened asks for no cut on it.
constexpr HeldDigits kHeldDigits[] = {
    {D::BigQuery, 6}, {D::Spark, 6}, {D::Databricks, 6}, {D::Redshift, 6},
    {D::StarRocks, 6}, {D::Hive, 9}, {D::Presto, 3},     {D::Athena, 3},
};

std::optional<std::uint32_t> held_digits(D target) {
  for (const HeldDigits& row : kHeldDigits)
    if (row.target == target) return row.digits;
  return std::nullopt;
}

// p of the name DateTime64(p).
std::optional<std::uint32_t> datetime64_digits(std::string_view name) {
  constexpr std::string_view kPrefix = "DATETIME64(";
  // The size bounds leave room for one or two characters before the closing parenthesis, so p is
  // at most 99 and cannot overflow below; "DateTime64()" and a name with a zone both fail here.
  if (name.size() < kPrefix.size() + 2 || name.size() > kPrefix.size() + 3 || name.back() != ')' ||
      !ascii_iequals(name.substr(0, kPrefix.size()), kPrefix))
    return std::nullopt;
  std::uint32_t p = 0;
  for (char c : name.substr(kPrefix.size(), name.size() - kPrefix.size() - 1)) {
    if (c < '0' || c > '9') return std::nullopt;
    p = p * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return p;
}

// The zone of "('zone')" or ", 'zone')" that ends a name: a quoted text without quotes inside.
bool ends_with_zone(std::string_view rest) {
  // Four characters is the shortest accepted rest, a zone of one letter: an empty zone, '') with
  // three, is refused.
  if (!rest.starts_with('\'') || !rest.ends_with("')") || rest.size() < 4) return false;
  return rest.substr(1, rest.size() - 3).find('\'') == std::string_view::npos;
}

// A text that holds no more digits of the second than `digits` needs no cut.
bool text_within_digits(const Expression& x, std::uint32_t digits) {
  const auto text = plain_string_literal_text(x);
  if (!text) return false;
  // Digits are counted from the last point to the first other character, trailing zeros included:
  // '10:00:00.120Z' has three, so it passes for 3 and not for 2.
  const auto dot = text->rfind('.');
  if (dot == std::string_view::npos) return true;
  std::uint32_t fraction = 0;
  for (std::size_t i = dot + 1; i < text->size() && (*text)[i] >= '0' && (*text)[i] <= '9'; ++i) ++fraction;
  return fraction <= digits;
}

// The unit a target's truncation cuts to, for the digits it keeps.
std::optional<std::string_view> cut_unit(std::uint32_t digits) {
  if (digits == 0) return "SECOND";
  if (digits == 3) return "MILLISECOND";
  if (digits == 6) return "MICROSECOND";
  return std::nullopt;
}

// The target's truncation of a timestamp to `unit`; none where it has no such cut.
ExprPtr truncated(ExprPtr x, std::string_view unit, D target) {
  switch (target) {
    case D::BigQuery: return fn("DATETIME_TRUNC", std::move(x), identifier(std::string(unit)));
    case D::Spark:
    case D::Databricks:
    case D::Redshift:
    case D::Presto:
    case D::Athena: return fn("DATE_TRUNC", str(std::string(unit)), std::move(x));
    // StarRocks and Hive hold a known number of digits but end here; x is lost with the null, so
    // the caller passes a copy.
    default: return nullptr;
  }
}

}  // namespace

std::optional<std::uint32_t> clickhouse_datetime64_digits(const DataType& type) {
  const auto* custom = std::get_if<DataType::Custom>(&type.v);
  return custom ? datetime64_digits(custom->name) : std::nullopt;
}

std::optional<std::uint32_t> clickhouse_zoned_timestamp_digits(const DataType& type) {
  const auto* custom = std::get_if<DataType::Custom>(&type.v);
  if (!custom) return std::nullopt;
  const std::string_view name = custom->name;
  constexpr std::string_view kDateTime = "DATETIME(";
  if (ascii_istarts_with(name, kDateTime))
    return ends_with_zone(name.substr(kDateTime.size())) ? std::optional<std::uint32_t>(0) : std::nullopt;
  // The part before the comma is closed again to reuse the plain parser: "DateTime64(3, 'UTC')" is
  // read as "DateTime64(3)", giving 3.
  const auto comma = name.find(", ");
  if (comma == std::string_view::npos || !ends_with_zone(name.substr(comma + 2))) return std::nullopt;
  return datetime64_digits(std::string(name.substr(0, comma)) + ")");
}

std::optional<std::uint32_t> clickhouse_digits_widened(const DataType& to, D target) {
  const auto* custom = std::get_if<DataType::Custom>(&to.v);
  if (!custom) return std::nullopt;
  const auto digits = datetime64_digits(custom->name);
  const auto held = held_digits(target);
  // Equal digits need no cut: on Spark, which holds 6, DateTime64(3) gives 3 while DateTime64(6)
  // and DateTime64(9) give none.
  if (!digits || !held || *digits >= *held) return std::nullopt;
  return digits;
}

Result<ExprPtr> cut_to_clickhouse_digits(ExprPtr cast, std::uint32_t digits, const NormalizationContext& context) {
  const Expression* value = cast->as<Cast>().this_.get();
  // Only a plain string literal can prove itself short enough; a column or a call is cut.
  if (value && text_within_digits(*value, digits)) return cast;
  // The truncation goes around the whole cast, as in DATE_TRUNC('MILLISECOND', CAST(...)). It gets
  // a copy because the cast itself is still needed below when there is no unit (2 digits) or no
  // truncation.
  const auto unit = cut_unit(digits);
  // Presto's DATE_TRUNC knows no microseconds, which its timestamps do not hold.
  if (ExprPtr cut = unit ? truncated(copy_node(*cast), *unit, context.target) : nullptr) return cut;
  return unkept(context, "a ClickHouse timestamp's cut to " + std::to_string(digits) + " digits of the second",
                std::move(cast));
}

Result<ExprPtr> sqlite_clickhouse_timestamp(ExprPtr node, std::uint32_t digits, const NormalizationContext& context,
                                            bool zoned) {
  if (zoned)
    if (auto noted = note_unkept(context, "a ClickHouse timestamp's time zone"); !noted)
      return std::unexpected(std::move(noted.error()));
  ExprPtr value = std::move(node->as<Cast>().this_);
  if (digits == 0) return fn("DATETIME", std::move(value));
  // Other counts are noted and still written with %f, which gives three digits of the fraction:
  // DateTime64(6) loses its last three.
  if (digits != 3)
    if (auto noted = note_unkept(context, "a ClickHouse timestamp's digits of the second other than none or three");
        !noted)
      return std::unexpected(std::move(noted.error()));
  return fn("STRFTIME", str("%Y-%m-%d %H:%M:%f"), std::move(value));
}

}  // namespace trelvane::normalization::types
