// Dates, times and intervals built from parts, date series, time-zone conversions, the
// current date and time values, and the DATE and TIMESTAMP type functions.
#include <algorithm>

#include "generator/core/call_writer.h"
#include "generator/core/kind_writers.h"
#include "generator/core/stored_text.h"
#include "generator/core/text_util.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

// Each given part is written with its name, so a missing one leaves no gap to fill and no check of
// positions is needed: with only a year of 1 and a day of 3 the call is MAKE_INTERVAL(years => 1,
// days => 3).
Status write_make_interval(Generator& g, const Expression& e) {
  const auto& m = e.as<ast::MakeInterval>();
  const std::pair<std::string_view, const ExprPtr*> parts[] = {
      {"years", &m.year}, {"months", &m.month}, {"weeks", &m.week}, {"days", &m.day},
      {"hours", &m.hour}, {"mins", &m.minute},  {"secs", &m.second}};
  CallWriter call(g, "MAKE_INTERVAL");
  for (const auto& [name, part] : parts)
    if (*part) call.raw_arg(name).raw(" => ").child(*part);
  return call.close();
}

// The FROM_PARTS calls take their parts by position: a part left out before a given one would
// hand the later part the earlier one's place (a day read as the month), so such a tree is refused.
Status check_positional_parts(std::string_view name, std::initializer_list<const ExprPtr*> parts) {
  // Missing parts at the end are fine, and so is a call with no parts at all. Year and month
  // without a day passes; year and day without a month is refused when the loop reaches the day.
  bool gap = false;
  for (const ExprPtr* part : parts) {
    if (!*part) gap = true;
    else if (gap)
      return std::unexpected(SqlError::generate(std::string(name) +
                                                " with a part missing before a given one cannot be written by position"));
  }
  return {};
}

Status write_date_from_parts(Generator& g, const Expression& e) {
  const auto& d = e.as<ast::DateFromParts>();
  if (auto s = check_positional_parts("DATE_FROM_PARTS", {&d.year, &d.month, &d.day}); !s) return s;
  // The switch changes what out-of-range parts mean, so its loss is reported and not passed over.
  // If report_unsupported returns an error, writing stops here; otherwise the plain three-part
  // call follows.
  if (d.allow_overflow)
    if (auto s = report_unsupported(g, "DATE_FROM_PARTS overflow switch has no argument place; it was left out"); !s)
      return s;
  return CallWriter(g, "DATE_FROM_PARTS").arg(d.year).arg(d.month).arg(d.day).close();
}

// T-SQL's TIMEFROMPARTS counts fractions at a stated precision; elsewhere the fourth part is
// nanoseconds, and fractions at a precision have no place.
Status write_time_from_parts(Generator& g, const Expression& e) {
  const auto& t = e.as<ast::TimeFromParts>();
  if (auto s = check_positional_parts("TIME_FROM_PARTS", {&t.hour, &t.min, &t.sec, &t.nano}); !s) return s;
  // This form is used only when no nanosecond part is given, since the fourth place then holds
  // fractions. With a nanosecond part the common call below is written, and fractions or a
  // precision are reported as left out.
  if (g.target_in(dialects({D::TSQL, D::Fabric})) && (t.fractions || t.precision) && !t.nano) {
    CallWriter call(g, "TIMEFROMPARTS");
    call.arg(t.hour).arg(t.min).arg(t.sec);
    // Fraction and precision must both be filled in this call, so a missing fraction becomes 0 and
    // a missing precision 7. Hour 10, minute 30, second 5 and precision 3 give TIMEFROMPARTS(10,
    // 30, 5, 0, 3).
    if (t.fractions) call.arg(t.fractions);
    else call.raw_arg("0");
    return call.raw_arg(std::to_string(t.precision.value_or(7))).close();
  }
  if (t.fractions || t.precision)
    if (auto s = report_unsupported(g, "TIME_FROM_PARTS fractions at a precision have no form here; they were left out"); !s)
      return s;
  return CallWriter(g, "TIME_FROM_PARTS").arg(t.hour).arg(t.min).arg(t.sec).arg(t.nano).close();
}

Status write_timestamp_from_parts(Generator& g, const Expression& e) {
  const auto& t = e.as<ast::TimestampFromParts>();
  // Zone comes before milliseconds in the call, so a tree with milliseconds and no zone is
  // refused.
  if (auto s = check_positional_parts("TIMESTAMP_FROM_PARTS", {&t.this_, &t.expression, &t.zone, &t.milli}); !s) return s;
  return CallWriter(g, "TIMESTAMP_FROM_PARTS").arg(t.this_).arg(t.expression).arg(t.zone).arg(t.milli).close();
}

// A node without a unit writes nothing and still succeeds.
Status write_time_unit(Generator& g, const Expression& e) {
  const auto& unit = e.as<ast::TimeUnit>().unit;
  return unit ? write_stored_keyword(g, *unit, "time unit") : Status{};
}

// ---- series ----

bool plain_decimal(std::string_view text) {
  // Accepts ASCII digits with at most one point and at least one digit: 2, 1.5 and .5 pass, while
  // an empty text, a lone point, 1.2.3 and -1 fail. The check matters because week_count's result
  // ends up unquoted in a number literal.
  bool point = false;
  bool digit = false;
  for (char c : text) {
    if (c == '.' && !point) point = true;
    else if (ascii_digit(c)) digit = true;
    else return false;
  }
  return digit;
}

// A week step as a number of weeks, when the interval says so: INTERVAL 2 WEEK, INTERVAL '2 week'.
std::optional<std::string> week_count(const Expression& step) {
  if (step.kind() != Kind::Interval) return std::nullopt;
  const auto& i = step.as<ast::Interval>();
  if (!i.this_ || i.this_->kind() != Kind::Literal) return std::nullopt;
  const auto& value = i.this_->as<ast::Literal>().v;
  const auto* text = std::get_if<ast::Literal::String>(&value);
  // With a separate unit the literal holds the count alone, and any unit but a simple week gives
  // none. A number literal is taken as it stands; a string has to pass plain_decimal first.
  if (i.unit) {
    const auto* simple = std::get_if<ast::IntervalUnitSpec::Simple>(&i.unit->v);
    if (!simple || simple->unit != ast::IntervalUnit::Week) return std::nullopt;
    if (const auto* number = std::get_if<ast::Literal::Number>(&value)) return number->value;
    if (text && plain_decimal(text->value)) return text->value;
    return std::nullopt;
  }
  if (!text) return std::nullopt;
  // "<number> week": split at the first white space character only.
  const std::string_view trimmed = trim_unicode_space(text->value);
  // The loop has no increment of its own: next_code_point moves i past the character it reads,
  // while at keeps the place where that character began. For '2 week' the space is found at 1 and
  // i becomes 2, so the number is "2" and the rest "week". A second space or the plural "weeks"
  // stays in the rest and gives none.
  for (std::size_t i = 0; i < trimmed.size();) {
    const std::size_t at = i;
    if (!is_unicode_space(next_code_point(trimmed, i))) continue;
    const std::string_view number = trimmed.substr(0, at);
    if (!plain_decimal(number) || !ascii_iequals(trimmed.substr(i), "week")) return std::nullopt;
    return std::string(number);
  }
  return std::nullopt;
}

// (n * INTERVAL '7' DAY): Trino and Presto step a date series by days, not weeks.
ast::ExprPtr weeks_as_days(std::string weeks) {
  // The product is built as a tree, so it passes through the target's own writers like any other
  // argument. A count of 2 becomes (2 * INTERVAL '7' DAY).
  ast::Interval day;
  day.this_ = ast::make_node(Kind::Literal, ast::Literal{ast::Literal::String{"7"}});
  day.unit = ast::IntervalUnitSpec{ast::IntervalUnitSpec::Simple{ast::IntervalUnit::Day, false}};
  ast::BinaryOp product;
  product.left = ast::make_node(Kind::Literal, ast::Literal{ast::Literal::Number{std::move(weeks)}});
  product.right = ast::make_node(Kind::Interval, std::move(day));
  ast::Paren paren;
  paren.this_ = ast::make_node(Kind::Mul, std::move(product));
  return ast::make_node(Kind::Paren, std::move(paren));
}

Status write_generate_series(Generator& g, const Expression& e) {
  const auto& s = e.as<ast::GenerateSeries>();
  const bool sequence = g.target_in(dialects({D::Hive, D::Spark, D::Trino, D::Presto, D::Databricks, D::Athena}));
  CallWriter call(g, sequence ? "SEQUENCE" : "GENERATE_SERIES");
  call.arg(s.start).arg(s.end);
  // A step that week_count does not recognise, such as a number of days or a column, falls through
  // to the common line and is written unchanged. Hive, Spark and Databricks also use SEQUENCE but
  // keep a week step as it is.
  if (s.step && g.target_in(dialects({D::Trino, D::Presto, D::Athena})))
    if (auto weeks = week_count(*s.step)) return call.arg(weeks_as_days(std::move(*weeks))).close();
  return call.arg(s.step).close();
}

// ---- time zones ----

Status write_at_time_zone(Generator& g, const Expression& e) {
  const auto& a = e.as<ast::AtTimeZone>();
  // Only a bare identifier counts as the local zone, in any letter case; the string 'local' is an
  // ordinary zone value. This is settled before the Exasol branch, so the word never reaches
  // CONVERT_TZ as an argument.
  const bool local = a.zone && a.zone->kind() == Kind::Identifier && ascii_iequals(a.zone->as<ast::Identifier>().name, "local");
  if (!local && g.target_is(D::Exasol)) return CallWriter(g, "CONVERT_TZ").arg(a.this_).raw_arg("'UTC'").arg(a.zone).close();
  if (auto s = generate_optional_child(g, a.this_); !s) return s;
  if (local) {
    g.write_space_keyword("AT LOCAL");
    return {};
  }
  g.write_space_keyword("AT TIME ZONE");
  g.write_space();
  return generate_optional_child(g, a.zone);
}

// For a value x and a zone z the text is x AT TIME ZONE z AT TIME ZONE 'UTC': the first clause
// names the zone the value is in, the second moves it to UTC. Without a zone the value is written
// alone.
Status write_from_time_zone(Generator& g, const Expression& e) {
  const auto& f = e.as<ast::FromTimeZone>();
  if (auto s = generate_optional_child(g, f.this_); !s) return s;
  if (!f.zone) return {};
  g.write_space_keyword("AT TIME ZONE");
  g.write_space();
  if (auto s = generate_child(g, *f.zone); !s) return s;
  g.write_space_keyword("AT TIME ZONE");
  g.write(" 'UTC'");
  return {};
}

// ---- current values ----

void write_precision(Generator& g, std::optional<std::uint32_t> precision, bool call) {
  // A precision takes precedence over the call form, so 3 gives (3) on every target and empty
  // parentheses appear only without one. The optional is tested and not its number, so a precision
  // of 0 is kept as (0).
  if (precision) {
    g.write('(');
    g.write_number(*precision);
    g.write(')');
  } else if (call) {
    g.write("()");
  }
}

Status write_current_time(Generator& g, const Expression& e) {
  g.write_keyword("CURRENT_TIME");
  write_precision(g, e.as<ast::CurrentTime>().precision, g.target_in(dialects({D::MySQL, D::SingleStore, D::TiDB})));
  return {};
}

// These targets get empty parentheses after CURRENT_TIMESTAMP when no precision is given. Both
// timestamp writers read this set, so a change here affects the two alike.
constexpr DialectSet kCurrentTimestampCalls = dialects({D::MySQL, D::BigQuery, D::Snowflake, D::Hive, D::Spark,
                                                        D::ClickHouse, D::Databricks, D::SingleStore, D::TiDB, D::Exasol});

Status write_current_timestamp(Generator& g, const Expression& e) {
  const auto& c = e.as<ast::CurrentTimestamp>();
  // The sysdate mark has a spelling of its own on the targets in these branches, and a precision
  // is not written with it. On any other target the mark has no effect and the node is written as
  // CURRENT_TIMESTAMP.
  if (c.sysdate && g.target_is(D::Snowflake)) {
    g.write_keyword("SYSDATE");
    g.write("()");
  } else if (c.sysdate && g.target_in(dialects({D::Redshift, D::Oracle}))) {
    g.write_keyword("SYSDATE");
  } else if (c.sysdate && g.target_is(D::Vertica)) {
    g.write_keyword("GETDATE");
    g.write("()");
  } else {
    g.write_keyword("CURRENT_TIMESTAMP");
    write_precision(g, c.precision, g.target_in(kCurrentTimestampCalls));
  }
  return {};
}

// CURRENT_TIMESTAMP with the session time zone: the value CURRENT_TIMESTAMP gives.
Status write_current_timestamp_ltz(Generator& g, const Expression& e) {
  g.write_keyword("CURRENT_TIMESTAMP");
  write_precision(g, e.as<ast::CurrentTimestampLTZ>().precision, g.target_in(kCurrentTimestampCalls));
  return {};
}

// Works for any node type with an optional this_. Without an argument the bare name is written,
// with no empty parentheses: CURRENT_DATETIME, but CURRENT_DATETIME(x) with an argument.
template <class R>
Status write_optional_argument_name(Generator& g, std::string_view name, const R& r) {
  g.write_keyword(name);
  if (!r.this_) return {};
  g.write('(');
  if (auto s = generate_child(g, *r.this_); !s) return s;
  g.write(')');
  return {};
}

Status write_current_datetime(Generator& g, const Expression& e) {
  return write_optional_argument_name(g, "CURRENT_DATETIME", e.as<ast::CurrentDatetime>());
}
// SQLite has no LOCALTIME or LOCALTIMESTAMP: its CURRENT_TIME and CURRENT_TIMESTAMP carry no zone.
// MySQL's LOCALTIME is a date and time: its time of day is CURRENT_TIME.
Status write_localtime(Generator& g, const Expression& e) {
  const auto& l = e.as<ast::Localtime>();
  // The replacement holds only without an argument; LOCALTIME(3) keeps its name on these targets
  // too.
  if (!l.this_ && g.target_in(dialects({D::SQLite, D::MySQL, D::SingleStore, D::TiDB}))) {
    g.write_keyword("CURRENT_TIME");
    // The MySQL family gets CURRENT_TIME() and SQLite the bare keyword, because SQLite does not
    // take parentheses there.
    write_precision(g, std::nullopt, !g.target_is(D::SQLite));
    return {};
  }
  return write_optional_argument_name(g, "LOCALTIME", l);
}
Status write_localtimestamp(Generator& g, const Expression& e) {
  const auto& l = e.as<ast::Localtimestamp>();
  return write_optional_argument_name(g, !l.this_ && g.target_is(D::SQLite) ? "CURRENT_TIMESTAMP" : "LOCALTIMESTAMP", l);
}

Status write_utc_time(Generator& g, const Expression&) {
  g.write_keyword("UTC_TIME");
  return {};
}

Status write_utc_timestamp(Generator& g, const Expression&) {
  // ClickHouse takes the zone as an argument of the current time call, so UTC is passed to it by
  // name.
  if (g.target_is(D::ClickHouse)) {
    g.write_keyword("CURRENT_TIMESTAMP");
    g.write("('UTC')");
  } else {
    g.write_keyword("UTC_TIMESTAMP");
  }
  return {};
}

Status write_systimestamp(Generator& g, const Expression&) {
  g.write_keyword("SYSTIMESTAMP");
  return {};
}

// Exasol's TO_DATE and TO_TIMESTAMP take a string literal as text.
Status write_exasol_conversion(Generator& g, std::string_view name, const ExprPtr& value) {
  CallWriter call(g, name);
  if (value && value->kind() == Kind::Literal)
    if (const auto* s = std::get_if<ast::Literal::String>(&value->as<ast::Literal>().v)) return call.string_arg(s->value).close();
  return call.arg(value).close();
}

Status write_date(Generator& g, const Expression& e) {
  const auto& d = e.as<ast::UnaryFunc>();
  if (g.target_is(D::Exasol)) return write_exasol_conversion(g, "TO_DATE", d.this_);
  return CallWriter(g, "DATE").arg(d.this_).close();
}

Status write_timestamp(Generator& g, const Expression& e) {
  const auto& t = e.as<ast::TimestampFunc>();
  if (g.target_is(D::Exasol)) return write_exasol_conversion(g, "TO_TIMESTAMP", t.this_);
  return CallWriter(g, "TIMESTAMP").arg(t.this_).arg(t.zone).close();
}

// Each writer casts its node with as<> to the type stored for its kind, so a row must pair a kind
// with the writer that expects that type. Date, for example, is held as a UnaryFunc and not as a
// type of its own.
constexpr KindWriterRow kRows[] = {
    {Kind::MakeInterval, write_make_interval},
    {Kind::DateFromParts, write_date_from_parts},
    {Kind::TimeFromParts, write_time_from_parts},
    {Kind::TimestampFromParts, write_timestamp_from_parts},
    {Kind::TimeUnit, write_time_unit},
    {Kind::GenerateSeries, write_generate_series},
    {Kind::AtTimeZone, write_at_time_zone},
    {Kind::FromTimeZone, write_from_time_zone},
    {Kind::CurrentTime, write_current_time},
    {Kind::CurrentTimestamp, write_current_timestamp},
    {Kind::CurrentTimestampLTZ, write_current_timestamp_ltz},
    {Kind::CurrentDatetime, write_current_datetime},
    {Kind::Localtime, write_localtime},
    {Kind::Localtimestamp, write_localtimestamp},
    {Kind::UtcTime, write_utc_time},
    {Kind::UtcTimestamp, write_utc_timestamp},
    {Kind::Systimestamp, write_systimestamp},
    {Kind::Date, write_date},
    {Kind::Timestamp, write_timestamp},
};

}  // namespace

// Constant initialisation means that static initialisers in other translation units can read this
// table whatever order they run in. The span points at kRows, which has static storage and so
// outlives every use.
constinit const std::span<const KindWriterRow> kTemporalWriters{kRows};

}  // namespace trelvane::gen
