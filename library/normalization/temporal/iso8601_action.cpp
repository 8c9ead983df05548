// TO_ISO8601 of a Trino-family source for DuckDB: a fixed ISO format chosen from the exact
// type of the argument. The digits written must be those the source writes, so whatever the
// type does not pin down (unknown precision, zones, reducing casts) is refused.
#include "core/compound_builders.h"
#include "core/node_shapes.h"
#include "normalization/functions/builders.h"
#include "normalization/temporal/builders.h"
#include "normalization/temporal/classification.h"
#include "normalization/temporal/executors.h"
#include "traversal/transform.h"

namespace trelvane::normalization::temporal {
namespace {

using namespace ast;
using functions::str;
using D = DialectType;

SqlError to_iso8601_unsupported(std::string_view detail) {
  return SqlError::unsupported("TO_ISO8601: " + std::string(detail), "duckdb");
}

constexpr std::string_view kTooPrecise = "timestamp precision exceeds DuckDB's representation";
constexpr std::string_view kNanosecondFormat = "%Y-%m-%dT%H:%M:%S.%n";

// The pointer leads into the caller's optional, so pass a named variable that outlives it, not a
// temporary. Null means no type or one that is not a timestamp.
const DataType::Timestamp* timestamp_of_type(const std::optional<DataType>& type) {
  return type ? std::get_if<DataType::Timestamp>(&type->v) : nullptr;
}

// DuckDB's nanosecond timestamp has no zone and its zoned type stops at microseconds. So 7 to 9
// digits fit only without a zone, and 10 or more never fit.
bool exceeds_duckdb(std::uint32_t precision, bool zone) { return precision >= 10 || (precision >= 7 && zone); }

// DuckDB keeps 0, 3, 6 or 9 fraction digits.
std::uint32_t duckdb_precision(std::uint32_t p) { return p == 0 ? 0 : p <= 3 ? 3 : p <= 6 ? 6 : 9; }

// The text without a trailing offset ('+05:30', 'Z') that follows the time of day.
std::string without_zone_suffix(std::string text) {
  const auto at = text.find_last_of("+-Z");
  // The sign must come after the first colon, or it belongs to the date. In '2024-01-02 03:04:05'
  // the last hyphen is at 7 and the colon at 13, so the text stays; with '+05:30' added the sign
  // is at 19. A text without a colon is kept too.
  if (at == std::string::npos || text.find(':') >= at) return text;
  // Only digits and colons may follow, so the tail of a zone name with a hyphen is not cut. After
  // 'Z' nothing follows and the loop does not run.
  for (std::size_t i = at + 1; i < text.size(); ++i)
    if (!(text[i] >= '0' && text[i] <= '9') && text[i] != ':') return text;
  text.erase(at);
  return text;
}

Result<ExprPtr> check_timestamp_cast(ExprPtr node) {
  auto& cast = node->as<Cast>();
  if (cast.format || cast.default_) return std::unexpected(to_iso8601_unsupported("unverified CAST format or error default"));
  // An inferred precision replaces the written one, rounded up to a width DuckDB has: 4 becomes 6,
  // so no digit is lost.
  if (cast.inferred_type)
    if (const auto* ts = std::get_if<DataType::Timestamp>(&cast.inferred_type->v); ts && ts->precision) {
      if (exceeds_duckdb(*ts->precision, ts->timezone)) return std::unexpected(to_iso8601_unsupported(kTooPrecise));
      cast.to = DataType{DataType::Timestamp{duckdb_precision(*ts->precision), ts->timezone}};
    }
  const auto source_text = plain_string_literal_text(*cast.this_);
  const std::optional<DataType> source =
      source_text ? timestamp_text_type(*source_text) : temporal_data_type_of(*cast.this_);
  const DataType::Timestamp* from = timestamp_of_type(source);
  auto* to = std::get_if<DataType::Timestamp>(&cast.to.v);
  // Dropping the zone, by a cast to DATE or to a timestamp without one, would depend on the
  // session's zone, which the expression does not show.
  if (from && from->timezone) {
    if (std::holds_alternative<DataType::Date>(cast.to.v) || (to && !to->timezone))
      return std::unexpected(to_iso8601_unsupported("zoned timestamp CAST requires source time-zone semantics"));
  }
  if (!to) return node;
  // No precision means milliseconds, the default of TIMESTAMP in Trino. Writing it out matters
  // because DuckDB's own default is microseconds.
  const std::uint32_t q = to->precision.value_or(3);
  if (q > 9 || duckdb_precision(q) != q || (q >= 7 && to->timezone))
    return std::unexpected(to_iso8601_unsupported("unsupported timestamp CAST precision"));
  to->precision = q;
  // Going from 6 digits to 3 would need the same rounding in both engines, so it is refused;
  // widening is harmless.
  if (from && from->precision && *from->precision > q)
    return std::unexpected(to_iso8601_unsupported("precision-reducing CAST requires a verified source rounding conversion"));
  if (to->timezone && source_text) cast.this_ = str(without_zone_suffix(std::string(*source_text)));
  return node;
}

// Every TIMESTAMP literal and timestamp cast inside the argument, made exact for DuckDB.
Result<ExprPtr> check_iso8601_timestamp(ExprPtr node) {
  // Called for each node of the argument; what is neither a cast nor a TIMESTAMP literal passes
  // through unchanged.
  if (is_cast_like(*node)) return check_timestamp_cast(std::move(node));
  if (!is_literal_of<Literal::Timestamp>(*node)) return node;
  const std::string text = std::get<Literal::Timestamp>(node->as<Literal>().v).value;
  const auto type = timestamp_text_type(text);
  const DataType::Timestamp* ts = timestamp_of_type(type);
  if (!ts || !ts->precision) return std::unexpected(to_iso8601_unsupported("unverified timestamp literal precision or format"));
  if (exceeds_duckdb(*ts->precision, ts->timezone)) return std::unexpected(to_iso8601_unsupported(kTooPrecise));
  // The literal becomes a cast of its text and goes through the same checks as a written cast.
  // Four fraction digits, for example, give a precision of 6.
  return check_timestamp_cast(make_cast(str(text), DataType{DataType::Timestamp{duckdb_precision(*ts->precision), ts->timezone}}));
}

// The view in format must point to text with static storage. zone means that the value is moved to
// UTC and a "Z" is appended; precision is the source's, not DuckDB's.
struct IsoFormat {
  std::string_view format;
  bool zone = false;
  std::uint32_t precision = 0;
};

Result<IsoFormat> timestamp_format(const DataType::Timestamp& ts, const NormalizationContext& context) {
  if (!ts.precision) return std::unexpected(to_iso8601_unsupported("unresolved timestamp precision"));
  const std::uint32_t p = *ts.precision;
  const bool z = ts.timezone;
  if (exceeds_duckdb(p, z)) return std::unexpected(to_iso8601_unsupported(kTooPrecise));
  if (context.source == D::Presto && p >= 4)
    return std::unexpected(to_iso8601_unsupported("Presto timestamp precision above milliseconds"));
  if (context.source != D::Presto && !z) {
    static constexpr std::string_view kExact[] = {"%Y-%m-%dT%H:%M:%S", "%Y-%m-%dT%H:%M:%S.%g", "%Y-%m-%dT%H:%M:%S.%f",
                                                  "%Y-%m-%dT%H:%M:%S.%n"};
    // 0, 3, 6 and 9 select the pattern with exactly that many digits: 6 / 3 is 2, the one with %f.
    // The check above keeps the index at 3 or below. Other precisions, such as 4, fall through.
    if (p % 3 == 0) return IsoFormat{kExact[p / 3], false, p};
  }
  // Reached by zoned values, Presto sources and precisions between the exact ones. Strict mode
  // refuses them; otherwise nine fraction digits are written.
  if (context.strict)
    return std::unexpected(to_iso8601_unsupported("exact source precision and time zone cannot be preserved"));
  return IsoFormat{kNanosecondFormat, z, p};
}

}  // namespace

Executed to_iso8601_for_duckdb(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::Function) return node;
  auto& f = node->as<Function>();
  if (f.args.size() != 1 || f.distinct) return std::unexpected(to_iso8601_unsupported("expected one date or timestamp argument"));
  // Taken before the tree is rewritten, since the checks round precisions up and the format must
  // follow the source's own digits.
  const auto type = temporal_data_type_of(*f.args.front());
  if (!type) return std::unexpected(to_iso8601_unsupported("unresolved argument type or timestamp precision"));
  IsoFormat chosen{"%Y-%m-%d"};
  if (const DataType::Timestamp* ts = timestamp_of_type(type)) {
    auto format = timestamp_format(*ts, context);
    if (!format) return std::unexpected(format.error());
    chosen = *format;
  } else if (!std::holds_alternative<DataType::Date>(type->v)) {
    return std::unexpected(to_iso8601_unsupported("expected a date or timestamp type"));
  }
  auto check = [](ExprPtr n) { return check_iso8601_timestamp(std::move(n)); };
  // A refusal anywhere in the argument fails the whole conversion, so no partly checked expression
  // is returned.
  auto checked = traversal::transform_tree(std::move(f.args.front()), check);
  if (!checked) return std::unexpected(checked.error());
  ExprPtr value = std::move(*checked);
  if (chosen.zone) {
    // Turns the zoned value into UTC wall-clock time, which is what makes the "Z" appended at the
    // end true.
    value = make_at_time_zone(std::move(value), str("UTC"));
    // Whole milli- or microseconds are cut to the source's digits before the nine are written.
    if (chosen.precision % 3 == 0 && chosen.precision < 9)
      value = make_cast(std::move(value), DataType{DataType::Timestamp{chosen.precision, false}});
  }
  TimeToStr t;
  t.this_ = std::move(value);
  t.format = std::string(chosen.format);
  ExprPtr result = make_node(Kind::TimeToStr, std::move(t));
  // Dates and timestamps without a zone are complete here; a suffix would claim a zone they do not
  // have.
  if (!chosen.zone) return result;
  return make_dpipe(std::move(result), str("Z"));
}

}  // namespace trelvane::normalization::temporal
