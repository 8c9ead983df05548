// Date arithmetic, differences, truncation and extraction: DATE_ADD and DATE_SUB per target,
// DATEDIFF, the add/sub/diff calls that carry their unit as text, DATE_TRUNC and EXTRACT with
// the T-SQL DATEPART and DATETRUNC forms, and the fixed truncation calls.
#include <algorithm>

#include "generator/core/call_writer.h"
#include "generator/core/kind_writers.h"
#include "generator/core/stored_text.h"
#include "generator/core/text_util.h"
#include "generator/functions/date_parts.h"

namespace trelvane::gen {

namespace {

using D = DialectType;
using F = ast::DateTimeField;

// An amount written as an integer, in a number or a string ('1', as BigQuery's INTERVAL 1 DAY reads).
std::optional<std::string> integer_amount(const Expression& amount) {
  if (amount.kind() != Kind::Literal) return std::nullopt;
  const auto& v = amount.as<ast::Literal>().v;
  const std::string* text = std::holds_alternative<ast::Literal::Number>(v) ? &std::get<ast::Literal::Number>(v).value
                            : std::holds_alternative<ast::Literal::String>(v) ? &std::get<ast::Literal::String>(v).value
                                                                              : nullptr;
  if (!text) return std::nullopt;
  // The test yields 0 or 1, so exactly one leading sign is skipped for the digit check. The
  // returned text still has its sign.
  const std::string_view digits = std::string_view(*text).substr(text->starts_with('-') || text->starts_with('+'));
  if (digits.empty() || !std::ranges::all_of(digits, ascii_digit)) return std::nullopt;
  return *text;
}

// Works on the text, so the size of the number does not matter: "5" and "+5" become "-5", and "-5"
// becomes "5". Merely putting a minus in front of "-5" would give "--5", which starts a comment in
// SQL.
std::string negated(std::string_view number) {
  if (number.starts_with('-')) return std::string(number.substr(1));
  return "-" + std::string(number.substr(number.starts_with('+')));
}

// Serves both DateAdd and DateSub, which share one payload type; only the node's kind tells the
// direction. The target then picks one of three shapes: an operator, a call with a signed amount,
// or a call with an INTERVAL.
Status write_date_add_sub(Generator& g, const Expression& e) {
  const auto& d = e.as<ast::DateAddFunc>();
  const bool sub = e.kind() == Kind::DateSub;
  const std::string_view name = sub ? "DATE_SUB" : "DATE_ADD";
  // PostgreSQL gets an operator between the date and the interval. The amount and its unit share
  // one string literal, so the amount is rendered to a string first: taking 3 days from d gives d
  // - INTERVAL '3 DAY'.
  if (g.target_is(D::PostgreSQL)) {
    if (auto s = generate_optional_child(g, d.this_); !s) return s;
    g.write(sub ? " - " : " + ");
    g.write_keyword("INTERVAL");
    g.write_space();
    std::string amount;
    if (d.interval) {
      auto text = generate_to_string_shared_config(g, *d.interval);
      if (!text) return std::unexpected(std::move(text.error()));
      amount = std::move(*text);
    }
    amount += ' ';
    amount += g.cfg().uppercase_keywords ? interval_unit_name(d.unit) : ascii_lowered(interval_unit_name(d.unit));
    write_string_literal(g, amount);
    return {};
  }
  // Dune is Trino underneath. These have no DATE_SUB: a step back is DATE_ADD of the amount negated.
  if (g.target_in(dialects({D::Trino, D::Presto, D::Athena, D::Dune}))) {
    CallWriter call(g, "DATE_ADD");
    call.string_arg(g.cfg().uppercase_keywords ? interval_unit_name(d.unit) : ascii_lowered(interval_unit_name(d.unit)));
    // An integer literal goes in bare with its sign worked out here. DATE_SUB with 3 days, whether
    // stored as a number or as the string '3', becomes DATE_ADD('DAY', -3, d).
    if (auto number = d.interval ? integer_amount(*d.interval) : std::nullopt) {
      call.raw_arg(sub ? negated(*number) : *number);
    } else if (d.interval && is_integer_expression(*d.interval)) {
      // The brackets make the minus cover the whole expression: a + b becomes -(a + b), not -a +
      // b.
      if (sub) call.raw_arg("-(").child(d.interval).raw(")");
      else call.arg(d.interval);
    } else {
      // An amount not known to be an integer is cast, since DATE_ADD takes a BIGINT there. For a
      // subtraction the minus stands before the CAST.
      call.raw_arg(sub ? "-" : "").keyword("CAST").raw("(").child(d.interval).raw(" ").keyword("AS").raw(" ").keyword("BIGINT").raw(")");
    }
    return call.arg(d.this_).close();
  }
  // Where no reader takes it for the step, it reads back as a plain call: spelled as one.
  CallWriter call = CallWriter::plain_call(g, name);
  // The empty raw_arg opens the second argument; INTERVAL, the amount and the unit are then added
  // as pieces of that one argument, with no commas between them.
  call.arg(d.this_).raw_arg("").keyword("INTERVAL").raw(" ");
  // For an amount that interval_number_as_text returns as text, that text is written as a literal;
  // otherwise the expression itself is written.
  if (const std::string* text = interval_number_as_text(g, d.interval.get())) call.literal(*text);
  else call.child(d.interval);
  call.raw(" ");
  write_interval_unit(g, d.unit, false);
  return call.close();
}

// DATEDIFF(unit, start, end) counts from `expression` to `this` in every dialect that takes a
// unit, so the start comes first whatever the target; without a unit it is DATEDIFF(end, start).
Status write_date_diff(Generator& g, const Expression& e) {
  const auto& d = e.as<ast::DateDiffFunc>();
  CallWriter call(g, "DATEDIFF");
  if (!d.unit) return call.arg(d.this_).arg(d.expression).close();
  // The unit is a bare word written straight to the generator, past the CallWriter. mark_written
  // records that an argument already stands, so that the next one is separated from it.
  call.mark_written();
  write_interval_unit(g, *d.unit, false);
  return call.arg(d.expression).arg(d.this_).close();
}

// Calls that carry their unit as a stored word: NAME(this, expression[, unit]).
struct UnitCallFields {
  // These point into the node and copy nothing, so they are valid only while the expression lives.
  const ExprPtr* this_;
  const ExprPtr* expression;
  const std::optional<std::string>* unit;
  // Null when the node type has no such field at all, which differs from a field that is there but
  // empty.
  const ExprPtr* return_type;
};

// Instantiated once per node type to give kUnitCalls function pointers of one signature. The
// requires test lets types without a return_type compile and leaves the pointer null for them.
template <class R>
UnitCallFields unit_call_fields(const Expression& e) {
  const R& r = e.as<R>();
  const ExprPtr* return_type = nullptr;
  if constexpr (requires { r.return_type; }) return_type = &r.return_type;
  return {&r.this_, &r.expression, &r.unit, return_type};
}

// Describes one call: the node kind it is for, the name to write, how to reach its fields, and
// whether the amount takes the INTERVAL form.
struct UnitCall {
  Kind kind;
  std::string_view name;
  UnitCallFields (*fields)(const Expression&);
  bool interval = false;  // the amount is written INTERVAL n unit
};

// Each kind that kRows sends to write_unit_call needs an entry here, because the search there uses
// its result without testing for the end. Only TIMESTAMP_SUB sets the interval flag.
constexpr UnitCall kUnitCalls[] = {
    {Kind::TimeAdd, "TIME_ADD", unit_call_fields<ast::TimeAdd>},
    {Kind::TimeSub, "TIME_SUB", unit_call_fields<ast::TimeSub>},
    {Kind::TimeDiff, "TIME_DIFF", unit_call_fields<ast::TimeDiff>},
    {Kind::DatetimeAdd, "DATETIME_ADD", unit_call_fields<ast::DatetimeAdd>},
    {Kind::DatetimeSub, "DATETIME_SUB", unit_call_fields<ast::DatetimeSub>},
    {Kind::DatetimeDiff, "DATETIME_DIFF", unit_call_fields<ast::DatetimeDiff>},
    {Kind::TimestampAdd, "TIMESTAMP_ADD", unit_call_fields<ast::TimestampAdd>},
    {Kind::TimestampSub, "TIMESTAMP_SUB", unit_call_fields<ast::TimestampSub>, true},
    {Kind::TimestampDiff, "TIMESTAMP_DIFF", unit_call_fields<ast::TimestampDiff>},
    {Kind::TsOrDsAdd, "TS_OR_DS_ADD", unit_call_fields<ast::TsOrDsAdd>},
    {Kind::TsOrDsDiff, "TS_OR_DS_DIFF", unit_call_fields<ast::TsOrDsDiff>},
};

// Finds the table row by kind, then writes the arguments in the order value, amount, unit, return
// type. The unit and the return type are left out when not stored.
Status write_unit_call(Generator& g, const Expression& e) {
  const UnitCall* row = std::find_if(std::begin(kUnitCalls), std::end(kUnitCalls), [&](const UnitCall& c) { return c.kind == e.kind(); });
  const UnitCallFields f = row->fields(e);
  CallWriter call(g, row->name);
  call.arg(*f.this_);
  if (row->interval) {
    // Gives calls of the form TIMESTAMP_SUB(ts, INTERVAL 5 DAY): the unit follows the amount after
    // a space, inside the same argument.
    call.raw_arg("").keyword("INTERVAL").raw(" ").child(*f.expression);
    // The unit is written to the generator and not through the call, so the failed state has to be
    // tested by hand; otherwise text would be added after an argument that had already failed.
    if (*f.unit && !call.failed()) {
      g.write_space();
      if (auto s = write_stored_keyword(g, **f.unit, "unit"); !s) return s;
    }
    return call.close();
  }
  call.arg(*f.expression);
  if (*f.unit && !call.failed()) {
    // In the plain form the unit is an argument of its own, so an empty raw_arg starts it before
    // the word is written.
    call.raw_arg("");
    if (auto s = write_stored_keyword(g, **f.unit, "unit"); !s) return s;
  }
  if (f.return_type) call.arg(*f.return_type);
  return call.close();
}

// ---- date parts ----

// The field's name as the target spells it.
std::string date_part_name(const Generator& g, const F& field) {
  // Indexed by the position of the alternative in the field's variant, so the two orders must
  // agree. The blanks belong to day of week and day of year, named below, and to the modified week
  // and the custom field, which callers handle before coming here.
  static constexpr std::string_view kNames[] = {
      "YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND", "MILLISECOND", "MICROSECOND", "", "", "WEEK", "",
      "QUARTER", "EPOCH", "TIMEZONE", "TIMEZONE_HOUR", "TIMEZONE_MINUTE", "DATE", "TIME", ""};
  // BigQuery reads only the long names of these two parts.
  const bool long_names = g.target_in(dialects({D::Snowflake, D::DuckDB, D::BigQuery}));
  std::string_view name;
  if (std::holds_alternative<F::DayOfWeek>(field.v))
    name = long_names ? "DAYOFWEEK" : g.target_in(dialects({D::TSQL, D::Fabric})) ? "WEEKDAY" : "DOW";
  else if (std::holds_alternative<F::DayOfYear>(field.v))
    name = long_names ? "DAYOFYEAR" : "DOY";
  else
    name = kNames[field.v.index()];
  // The table is in capitals, and the name is lowered when keywords are not to be upper case.
  return g.cfg().uppercase_keywords ? std::string(name) : ascii_lowered(name);
}

// Writes the part name; a week modifier or a custom field keeps its stored text.
Status write_date_part_name(Generator& g, const F& field) {
  if (const auto* week = std::get_if<F::WeekWithModifier>(&field.v)) {
    g.write_keyword("WEEK");
    g.write('(');
    if (auto s = write_stored_name(g, week->value); !s) return s;
    g.write(')');
    return {};
  }
  // A custom field has no entry in the name table, so it must be caught before date_part_name is
  // called.
  if (const auto* custom = std::get_if<F::Custom>(&field.v)) return write_stored_name(g, custom->value);
  g.write(date_part_name(g, field));
  return {};
}

// The same name as the content of a string literal.
std::string quoted_part_text(const Generator& g, const F& field) {
  // Returns the bare text without quotes; write_date_trunc passes it to string_arg. A Monday week
  // gives WEEK(MONDAY), with only the word WEEK following the keyword case.
  if (const auto* week = std::get_if<F::WeekWithModifier>(&field.v))
    return (g.cfg().uppercase_keywords ? "WEEK(" : "week(") + week->value + ")";
  if (const auto* custom = std::get_if<F::Custom>(&field.v)) return custom->value;
  return date_part_name(g, field);
}

TsqlDatePart named(std::string_view part) { return {TsqlDatePart::Variant::Named, std::string(part)}; }
// Makes a value and not an error: the part's name travels with it to the function that receives
// the TsqlDatePart.
TsqlDatePart unsupported(std::string_view part) { return {TsqlDatePart::Variant::Unsupported, std::string(part)}; }

// The T-SQL date part of a field for truncation and for extraction.
TsqlDatePart tsql_part(const F& field, bool truncation) {
  static constexpr std::string_view kNamed[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND", "MILLISECOND",
                                                "MICROSECOND"};
  // The first eight alternatives stand in the same order as kNamed and are answered by position.
  // The visit handles the rest, so moving an alternative in the variant would change names here
  // without a compile error.
  const std::size_t index = field.v.index();
  if (index < std::size(kNamed)) return named(kNamed[index]);
  return std::visit(
      [&](const auto& f) -> TsqlDatePart {
        using T = std::decay_t<decltype(f)>;
        // Some parts can be read from a date but not truncated to: a weekday is a valid DATEPART,
        // yet it is not a span of time that has a start. Epoch and the zone's minutes differ by
        // purpose in the same way.
        if constexpr (std::is_same_v<T, F::DayOfWeek>) return truncation ? unsupported("WEEKDAY") : named("WEEKDAY");
        else if constexpr (std::is_same_v<T, F::DayOfYear>) return named("DAYOFYEAR");
        else if constexpr (std::is_same_v<T, F::Week>) return named("WEEK");
        else if constexpr (std::is_same_v<T, F::Quarter>) return named("QUARTER");
        else if constexpr (std::is_same_v<T, F::Epoch>)
          return truncation ? unsupported("EPOCH") : TsqlDatePart{TsqlDatePart::Variant::Epoch, {}};
        else if constexpr (std::is_same_v<T, F::Timezone>) return unsupported("TIMEZONE");
        else if constexpr (std::is_same_v<T, F::TimezoneHour>) return unsupported("TIMEZONE_HOUR");
        else if constexpr (std::is_same_v<T, F::TimezoneMinute>)
          return truncation ? unsupported("TIMEZONE_MINUTE") : named("TZOFFSET");
        else if constexpr (std::is_same_v<T, F::Date>) return unsupported("DATE");
        else if constexpr (std::is_same_v<T, F::Time>) return unsupported("TIME");
        else if constexpr (std::is_same_v<T, F::Custom>)
          return truncation ? map_tsql_trunc_unit(f.value) : map_tsql_date_part(f.value);
        else if constexpr (std::is_same_v<T, F::WeekWithModifier>) {
          // A week named by its first day can be truncated to where T-SQL has a matching part:
          // Monday is the start of an ISO week, so it becomes ISO_WEEK, and Sunday becomes WEEK.
          // The comparison ignores case. Other days, and every modified week in an extraction, are
          // marked unsupported.
          if (truncation) {
            const std::string upper = ascii_uppered(f.value);
            if (upper == "ISO" || upper == "MONDAY" || upper == "ISO_WEEK") return named("ISO_WEEK");
            if (upper == "SUNDAY") return named("WEEK");
          }
          return unsupported("WEEK(" + f.value + ")");
        } else {
          return named("YEAR");  // the eight plain fields above
        }
      },
      field.v);
}

// Serves both DateTrunc and TimestampTrunc. T-SQL and Fabric take the unit as a bare date part
// through their own function; the other targets take it first, as a string: DATE_TRUNC('MONTH',
// d).
Status write_date_trunc(Generator& g, const Expression& e) {
  const auto& t = e.as<ast::DateTruncFunc>();
  if (g.target_in(dialects({D::TSQL, D::Fabric})))
    return t.this_ ? generate_date_trunc_function(g, tsql_part(t.unit, true), *t.this_) : Status{};
  // ClickHouse gets the mixed-case name through verbatim, so the function-name case setting does
  // not change it.
  CallWriter call = g.target_is(D::ClickHouse) ? CallWriter::verbatim(g, "dateTrunc") : CallWriter(g, "DATE_TRUNC");
  return call.string_arg(quoted_part_text(g, t.unit)).arg(t.this_).close();
}

// The lower-case parts Hive, Spark and Databricks read in EXTRACT.
std::string hive_part_name(const F& field) {
  // Follows the variant's order just as the table in date_part_name does. The blanks are the
  // modified week and the custom field.
  static constexpr std::string_view kNames[] = {
      "year", "month", "day", "hour", "minute", "second", "millisecond", "microsecond", "dow", "doy", "week", "",
      "quarter", "epoch", "timezone", "timezone_hour", "timezone_minute", "date", "time", ""};
  return std::string(kNames[field.v.index()]);
}

// Exasol's EXTRACT reads the six fields from YEAR to SECOND only, Teradata's those and the
// zone's hour and minute.
Status check_extract_field(Generator& g, const F& field) {
  if (!g.target_in(dialects({D::Exasol, D::Teradata}))) return {};
  const auto* custom = std::get_if<F::Custom>(&field.v);
  // Both sources are brought to capitals, so a custom field stored as "year" is accepted like the
  // built-in one.
  std::string part = custom ? ascii_uppered(custom->value) : ascii_uppered(hive_part_name(field));
  // The blank entry for a modified week would make an empty name, so it is reported as WEEK.
  if (part.empty()) part = "WEEK";
  static constexpr std::string_view kRead[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
  const bool zone = part == "TIMEZONE_HOUR" || part == "TIMEZONE_MINUTE";
  // TIMEZONE_HOUR passes for Teradata but is reported for Exasol, while QUARTER is reported for
  // both.
  if (std::ranges::find(kRead, part) != std::end(kRead) || (zone && g.target_is(D::Teradata))) return {};
  return report_unsupported(g, "EXTRACT of the date part " + part + " is not supported by " +
                                 (g.target_is(D::Exasol) ? "Exasol" : "Teradata"));
}

// The check runs before any text is written, and its Status decides whether writing goes on. The
// part and the operand are joined by FROM and not by a comma, so the call's inside is put together
// from raw pieces after mark_written.
Status write_extract(Generator& g, const Expression& e) {
  const auto& x = e.as<ast::ExtractFunc>();
  if (auto s = check_extract_field(g, x.field); !s) return s;
  if (g.target_in(dialects({D::TSQL, D::Fabric})))
    return x.this_ ? generate_datepart_function(g, tsql_part(x.field, false), *x.this_) : Status{};
  CallWriter call(g, "EXTRACT");
  call.mark_written();
  const bool hive = g.target_in(dialects({D::Hive, D::Spark, D::Databricks}));
  // Hive, Spark and Databricks get lower-case part names whatever the keyword case. A custom field
  // is left out of this and goes to write_date_part_name, which keeps its stored text.
  if (const auto* week = std::get_if<F::WeekWithModifier>(&x.field.v); week && hive) {
    g.write("week(");
    if (auto s = write_stored_name(g, week->value); !s) return s;
    g.write(')');
  } else if (hive && !std::holds_alternative<F::Custom>(x.field.v)) {
    g.write(hive_part_name(x.field));
  } else if (auto s = write_date_part_name(g, x.field); !s) {
    return s;
  }
  return call.raw(" ").keyword("FROM").raw(" ").child(x.this_).close();
}

// Writes NAME(value[, second], unit[, zone]) for node types whose unit is a required stored word.
// A null pointer for second or zone means that the call has no such argument at all.
template <class R>
Status write_unit_word_call(Generator& g, std::string_view name, const R& r, const ExprPtr* second, const ExprPtr* zone) {
  CallWriter call(g, name);
  call.arg(r.this_);
  if (second) call.arg(*second);
  // The unit bypasses the CallWriter, so nothing more may be written once an earlier argument has
  // failed.
  if (!call.failed()) {
    call.raw_arg("");
    if (auto s = write_stored_keyword(g, r.unit, "unit"); !s) return s;
  }
  if (zone) call.arg(*zone);
  return call.close();
}

Status write_time_trunc(Generator& g, const Expression& e) {
  return write_unit_word_call(g, "TIME_TRUNC", e.as<ast::TimeTrunc>(), nullptr, nullptr);
}

Status write_datetime_trunc(Generator& g, const Expression& e) {
  const auto& t = e.as<ast::DatetimeTrunc>();
  // The zone's pointer is passed even if the node holds no zone; an empty ExprPtr is then left to
  // CallWriter::arg.
  return write_unit_word_call(g, "DATETIME_TRUNC", t, nullptr, &t.zone);
}

Status write_time_slice(Generator& g, const Expression& e) {
  const auto& t = e.as<ast::TimeSlice>();
  // The slice length goes before the unit, as in TIME_SLICE(ts, 4, HOUR).
  return write_unit_word_call(g, "TIME_SLICE", t, &t.expression, nullptr);
}

Status write_last_day(Generator& g, const Expression& e) {
  const auto& l = e.as<ast::LastDayFunc>();
  CallWriter call(g, "LAST_DAY");
  call.arg(l.this_);
  // Without a unit the call has just its one argument. A failed argument also leaves here, and
  // close returns the failure.
  if (!l.unit || call.failed()) return call.close();
  call.raw_arg("");
  if (g.target_is(D::BigQuery) && std::holds_alternative<F::WeekWithModifier>(l.unit->v)) g.write_keyword("WEEK");
  else if (auto s = write_date_part_name(g, *l.unit); !s) return s;
  return call.close();
}

// Kinds may share a writer, and write_date_add_sub and write_unit_call then read the kind from the
// node again. A kind added for write_unit_call needs an entry in kUnitCalls as well.
constexpr KindWriterRow kRows[] = {
    {Kind::DateAdd, write_date_add_sub},
    {Kind::DateSub, write_date_add_sub},
    {Kind::DateDiff, write_date_diff},
    {Kind::TimeAdd, write_unit_call},
    {Kind::TimeSub, write_unit_call},
    {Kind::TimeDiff, write_unit_call},
    {Kind::DatetimeAdd, write_unit_call},
    {Kind::DatetimeSub, write_unit_call},
    {Kind::DatetimeDiff, write_unit_call},
    {Kind::TimestampAdd, write_unit_call},
    {Kind::TimestampSub, write_unit_call},
    {Kind::TimestampDiff, write_unit_call},
    {Kind::TsOrDsAdd, write_unit_call},
    {Kind::TsOrDsDiff, write_unit_call},
    {Kind::DateTrunc, write_date_trunc},
    {Kind::TimestampTrunc, write_date_trunc},
    {Kind::Extract, write_extract},
    {Kind::TimeTrunc, write_time_trunc},
    {Kind::DatetimeTrunc, write_datetime_trunc},
    {Kind::TimeSlice, write_time_slice},
    {Kind::LastDay, write_last_day},
};

}  // namespace

// The rows are static, so the span stays valid for the whole run. constinit has it set at compile
// time, so start-up code in other source files can read it whatever the initialisation order.
constinit const std::span<const KindWriterRow> kDateArithmeticWriters{kRows};

}  // namespace trelvane::gen
