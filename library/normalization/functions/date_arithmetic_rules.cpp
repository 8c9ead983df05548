// Date arithmetic and differences: DATEADD, DATE_ADD, DATE_SUB, DATEDIFF and DATE_DIFF in
// their three shapes (unit first, MySQL INTERVAL, Hive days), carried to each target's own
// way of adding or counting. The amount and the unit always survive: an amount that is not
// a literal multiplies a one-unit interval, and a unit the target's call lacks is scaled
// into one it has.
#include <algorithm>

#include "core/function_availability.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "dialects/sqlite/sqlite_dates.h"
#include "normalization/temporal/classification.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/call_rules.h"
#include "normalization/functions/date_arithmetic.h"
#include "normalization/functions/elapsed_differences.h"
#include "normalization/integer_text.h"
#include "normalization/postgres_interval.h"
#include "normalization/temporal/builders.h"
#include "normalization/tsql_date_arithmetic.h"
#include "traversal/children.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;
using U = IntervalUnit;

constexpr DialectSet kTsql{D::TSQL, D::Fabric};

ast::DataType date_type() { return DataType{DataType::Date{}}; }

// ---- shared builders ---------------------------------------------------------------------

// left || right.
ExprPtr pipe(ExprPtr left, ExprPtr right) {
  DPipe p;
  p.this_ = std::move(left);
  p.expression = std::move(right);
  return make_node(Kind::DPipe, std::move(p));
}


// date + INTERVAL 'amount UNIT' for a literal amount, date + INTERVAL '1 UNIT' * amount
// otherwise (PostgreSQL reads an interval only from text, and no quarter: three months).
ExprPtr add_interval_text(ExprPtr date, ExprPtr amount, std::string_view unit) {
  if (unit == "QUARTER") {
    amount = scaled_amount(std::move(amount), 3);
    unit = "MONTH";
  }
  if (auto text = literal_amount_text(amount.get()))
    return bin(Kind::Add, std::move(date), interval_text(*text + " " + std::string(unit)));
  return bin(Kind::Add, std::move(date),
             bin(Kind::Mul, interval_text("1 " + std::string(unit)), parenthesized_arithmetic(std::move(amount))));
}

// The Hive family's DATE_ADD and ADD_MONTHS count days and months only: weeks, quarters and
// years are scaled into them, and smaller units become interval arithmetic. Hive's intervals
// end at seconds: smaller units are noted.
// Hive's ADD_MONTHS moves a month's last day to the other month's last day (2024-02-29 to
// 2024-03-31), where Spark's and the sources' steps keep the day: Hive adds a MONTH interval.
Result<ExprPtr> hive_date_add(ExprPtr date, ExprPtr amount, std::string_view unit, const NormalizationContext& c) {
  const std::int64_t months = unit == "MONTH" ? 1 : unit == "QUARTER" ? 3 : unit == "YEAR" ? 12 : 0;
  if (months > 1) {
    // MySQL's interval amount is read as a text ('1'): a whole one is scaled as its number.
    if (const auto text = plain_string_literal_text(*amount))
      if (const auto whole = signed_integer_text(*text)) amount = num(*whole);
    amount = scaled_amount(std::move(amount), months);
  }
  if (months && c.target != D::Hive) return fn("ADD_MONTHS", std::move(date), std::move(amount));
  if (months) unit = "MONTH";
  if (unit == "WEEK") return fn("DATE_ADD", std::move(date), scaled_amount(std::move(amount), 7));
  auto code = unit_from_name(unit);
  if (!code || *code == U::Day) return fn("DATE_ADD", std::move(date), std::move(amount));
  // Hive reads an interval's amount from a literal or a parenthesized expression.
  if (!literal_amount_text(amount.get())) amount = make_paren(std::move(amount));
  ExprPtr sum = bin(Kind::Add, std::move(date), interval(std::move(amount), *code));
  if (c.target == D::Hive && *code > U::Second) return unkept(c, "date arithmetic in " + std::string(unit) + " units", std::move(sum));
  return sum;
}

}  // namespace

// SQLite adds with a modifier text: DATE(date, 'n DAY'), DATETIME for units below a day.
// Weeks and quarters are no SQLite modifier and become days and months; an amount that is
// not a literal is joined into the modifier text when the query runs.
bool is_sqlite_stored_date_call(const Expression& x) {
  if (is_function_named(x, "DATE") || is_function_named(x, "DATETIME")) return true;
  if (!is_function_named(x, "STRFTIME") || x.as<Function>().args.empty()) return false;
  const auto is_date_layout = [](const ExprPtr& e) {
    const auto text = e ? plain_string_literal_text(*e) : std::nullopt;
    return text && (*text == "%Y-%m-%d" || *text == "%Y-%m-%d %H:%M:%S");
  };
  const ExprPtr& layout = x.as<Function>().args.front();
  if (is_date_layout(layout)) return true;
  if (layout->kind() != Kind::Case) return false;
  const auto& choice = layout->as<Case>();
  return is_date_layout(choice.else_) &&
         std::ranges::all_of(choice.whens, [&](const auto& when) { return is_date_layout(std::get<1>(when)); });
}

namespace {
bool holds_time(const Expression& x) {
  if (x.kind() == Kind::Cast) return std::holds_alternative<DataType::Timestamp>(x.as<Cast>().to.v);
  if (const auto text = plain_string_literal_text(x)) return text->size() > std::string_view("YYYY-MM-DD").size();
  return is_function_named(x, "DATETIME");
}
// STRFTIME in the layout its value was stored in (Oracle's LAST_DAY of a DATE, which keeps
// its time of day where it has one).
bool in_stored_layout(const Expression& x) {
  return is_sqlite_stored_date_call(x) && is_function_named(x, "STRFTIME") &&
         x.as<Function>().args.front()->kind() == Kind::Case;
}
// Whether a value chosen (at any depth: LEAST(DATE '2024-02-29', CASE ... END)) holds a time,
// or may (NVL2(ts, LAST_DAY(ts), DATE '2024-02-29')).
bool chooses_time(const Expression& x) {
  return std::ranges::any_of(chosen_values(*without_parens(&x)), [](const Expression* v) {
    const Expression& value = *without_parens(v);
    return holds_time(value) || in_stored_layout(value) || with_stack_growth([&] { return chooses_time(*v); });
  });
}
}  // namespace

SqliteTimeOfDay sqlite_time_kept(const Expression& x) {
  using T = SqliteTimeOfDay;
  const TemporalClass kind = temporal_class_of(x);
  if (holds_time(x) || kind == TemporalClass::Timestamp) return T::Kept;
  // A choice between a DATE and a value with a time of day (GREATEST(DATE '2023-12-31',
  // DATETIME(ts))) is stored as the one it chose.
  if (chooses_time(x)) return T::AsStored;
  if (kind != TemporalClass::Unknown || is_function_named(x, "DATE") || plain_string_literal_text(x)) return T::Dropped;
  return T::AsStored;
}

bool sqlite_has_modifier(std::string_view unit) {
  static constexpr std::string_view kUnits[] = {"YEAR", "QUARTER", "MONTH", "WEEK", "DAY", "HOUR", "MINUTE", "SECOND"};
  return std::ranges::find(kUnits, unit) != std::end(kUnits);
}

namespace {

// 'n UNIT' for a literal amount, CAST(n AS TEXT) || ' UNIT' joined when the query runs otherwise.
ExprPtr sqlite_modifier(ExprPtr n, std::string_view unit) {
  if (auto literal = literal_amount_text(n.get())) return str(*literal + " " + std::string(unit));
  return pipe(cast_to(std::move(n), DataType{DataType::Text{}}), str(" " + std::string(unit)));
}

// DATE or DATETIME of the arguments, or STRFTIME in the layout the value is stored in.
ExprPtr sqlite_dated(const ExprPtr& date, std::vector<ExprPtr> args, bool keeps_time, bool as_stored) {
  return as_stored ? sqlite_as_stored(date, std::move(args)) : fn_list(keeps_time ? "DATETIME" : "DATE", std::move(args));
}

// The last day of the month n months on from the date's, at the date's time of day where it is
// kept: 'start of month' drops the time, which comes back as a '+HH:MM:SS' modifier.
ExprPtr sqlite_last_day_after(const ExprPtr& date, ExprPtr n, SqliteTimeOfDay time) {
  const bool keeps_time = time != SqliteTimeOfDay::Dropped;
  std::vector<ExprPtr> args;
  args.push_back(copy_node(*date));
  args.push_back(str("start of month"));
  args.push_back(sqlite_modifier(std::move(n), "MONTH"));
  args.push_back(str("+1 month"));
  args.push_back(str("-1 day"));
  if (keeps_time) args.push_back(pipe(str("+"), fn("TIME", copy_node(*date))));
  return sqlite_dated(date, std::move(args), keeps_time, time == SqliteTimeOfDay::AsStored);
}

}  // namespace

Result<ExprPtr> sqlite_date_add(ExprPtr date, ExprPtr amount, std::string_view unit, const NormalizationContext& c,
                                SqliteTimeOfDay time) {
  if (!sqlite_has_modifier(unit)) return unkept(c, "date arithmetic in " + std::string(unit) + " units", ExprPtr{});
  std::int64_t scale = 1;
  std::string_view modifier = unit;
  if (unit == "WEEK") scale = 7, modifier = "DAY";
  if (unit == "QUARTER") scale = 3, modifier = "MONTH";
  const bool below_day = unit == "HOUR" || unit == "MINUTE" || unit == "SECOND";
  if (modifier == "YEAR") scale = 12, modifier = "MONTH";
  if (scale != 1) amount = scaled_amount(std::move(amount), scale);
  const bool as_stored = !below_day && time == SqliteTimeOfDay::AsStored;
  const bool keeps_time = below_day || time != SqliteTimeOfDay::Dropped;
  std::vector<ExprPtr> shifted_args;
  // A date used once is moved: in a chain of steps it is the call built for the steps before.
  const bool date_used_again = modifier == "MONTH" || as_stored;
  shifted_args.push_back(date_used_again ? copy_node(*date) : std::move(date));
  shifted_args.push_back(sqlite_modifier(copy_node(*amount), modifier));
  ExprPtr shifted = sqlite_dated(date, std::move(shifted_args), keeps_time, as_stored);
  if (modifier != "MONTH") return shifted;
  // SQLite carries a day past the month's end into the next month (January 31 plus one
  // month is March 2); the other dialects stop at the month's last day, which is the
  // smaller of the two dates.
  return fn("MIN", std::move(shifted), sqlite_last_day_after(date, std::move(amount), time));
}

Result<ExprPtr> sqlite_add_months(ExprPtr date, ExprPtr n, bool month_end_to_month_end, const NormalizationContext& c,
                                  SqliteTimeOfDay time) {
  ExprPtr start = month_end_to_month_end ? copy_node(*date) : ExprPtr{};
  ExprPtr months = month_end_to_month_end ? copy_node(*n) : ExprPtr{};
  auto shifted = sqlite_date_add(std::move(date), std::move(n), "MONTH", c, time);
  if (!shifted || !month_end_to_month_end) return shifted;
  // A month's last day steps to the last day of the month it comes to, at its time of day.
  ExprPtr month_end = fn("DATE", copy_node(*start), str("start of month"), str("+1 month"), str("-1 day"));
  ExprPtr at_month_end = bin(Kind::Eq, fn("DATE", copy_node(*start)), std::move(month_end));
  return case_when(std::move(at_month_end), sqlite_last_day_after(start, std::move(months), time), std::move(*shifted));
}

namespace {

ExprPtr string_literal_to_timestamp(ExprPtr d) {
  return is_plain_string(d.get()) ? cast_to(std::move(d), timestamp_type()) : std::move(d);
}

// The sources whose step of a DATE by days or more gives a DATE, where PostgreSQL's and
// DuckDB's sum of a date and an interval is a timestamp: the sum of a known DATE is cast back
// to one, that of a value of unknown type noted.
constexpr DialectSet kDateStepsKeepDates{D::MySQL, D::SingleStore, D::TiDB,   D::Doris,  D::StarRocks, D::TSQL,
                                         D::Fabric, D::Snowflake,  D::Trino,  D::Presto, D::Athena};
bool sum_may_leave_date(const Call& c, std::optional<U> unit) {
  return unit && *unit <= U::Day && kDateStepsKeepDates.contains(c.source()) &&
         (kPostgresDescendants.contains(c.target()) || c.target() == D::DuckDB);
}
// A text is read as the timestamp it spells, as the rules above cast it.
TemporalClass step_operand_class(const Expression& operand) {
  return is_plain_string(&operand) ? TemporalClass::Timestamp : temporal_class_of(operand);
}
Result<ExprPtr> step_kind_kept(const Call& c, TemporalClass operand, std::optional<U> unit, ExprPtr sum) {
  if (!sum_may_leave_date(c, unit)) return sum;
  if (operand == TemporalClass::Date) return cast_to(std::move(sum), date_type());
  if (operand != TemporalClass::Unknown) return sum;
  return unkept(c.context, "a step by days or more of a value of unknown type, which the target's sum makes a timestamp "
                           "where it is a DATE,", std::move(sum));
}

// ---- DATEADD(unit, amount, date) ---------------------------------------------------------

std::string dateadd_unit(const Call& c) { return std::string(expand_unit_abbreviation(canonical_upper_name(c.arg(1)))); }
U unit_code(std::string_view unit) { return unit_from_name(unit).value_or(U::Day); }

Result<ExprPtr> dateadd_postgres(Call& c) {
  const std::string unit = dateadd_unit(c);
  const TemporalClass operand = step_operand_class(*c.arg(3));
  ExprPtr sum = add_interval_text(string_literal_to_timestamp(c.take(3)), c.take(2), unit);
  return step_kind_kept(c, operand, unit_from_name(unit), std::move(sum));
}
Result<ExprPtr> dateadd_mysql(Call& c) {
  DateAddFunc add;
  add.unit = unit_code(dateadd_unit(c));
  add.this_ = c.take(3);
  add.interval = c.take(2);
  return make_node(Kind::DateAdd, std::move(add));
}
Result<ExprPtr> dateadd_bigquery(Call& c) {
  const std::string unit = dateadd_unit(c);
  ExprPtr d = c.take(3);
  if (is_plain_string(d.get()) && !kTsql.contains(c.source())) d = cast_to(std::move(d), custom_type("DATETIME"));
  return fn("DATE_ADD", std::move(d), interval(c.take(2), unit_code(unit)));
}
Result<ExprPtr> dateadd_snowflake(Call& c) {
  const std::string unit = dateadd_unit(c);
  ExprPtr d = c.take(3);
  if (is_plain_string(d.get()) && c.source() != D::Snowflake) d = cast_to(std::move(d), timestamp_type());
  return fn("DATEADD", identifier(unit), c.take(2), std::move(d));
}
Result<ExprPtr> dateadd_duckdb(Call& c) {
  const std::string unit = dateadd_unit(c);
  if (unit == "NANOSECOND" && c.source() == D::Snowflake)
    return fn("MAKE_TIMESTAMP_NS",
              bin(Kind::Add, fn("EPOCH_NS", cast_to(c.take(3), custom_type("TIMESTAMP_NS"))), c.take(2)));
  const TemporalClass operand = step_operand_class(*c.arg(3));
  ExprPtr sum = duckdb_interval_step(Kind::Add, string_literal_to_timestamp(c.take(3)),
                                     interval(parenthesized_arithmetic(c.take(2)), unit_code(unit)));
  return step_kind_kept(c, operand, unit_from_name(unit), std::move(sum));
}
Result<ExprPtr> dateadd_hive(Call& c) {
  const std::string unit = dateadd_unit(c);
  return hive_date_add(c.take(3), c.take(2), unit, c.context);
}
Result<ExprPtr> dateadd_spark(Call& c) {
  const std::string unit = dateadd_unit(c);
  if (kTsql.contains(c.source()) &&
      (unit == "DAY" || unit == "MONTH" || unit == "QUARTER" || unit == "YEAR" || unit == "WEEK"))
    return hive_date_add(c.take(3), c.take(2), unit, c.context);
  return fn("DATE_ADD", identifier(unit), c.take(2), c.take(3));
}
Result<ExprPtr> dateadd_databricks(Call& c) {
  const std::string unit = dateadd_unit(c);
  const bool keeps_name = DialectSet{D::Snowflake, D::TSQL, D::Databricks, D::Fabric}.contains(c.source());
  return fn(keeps_name ? "DATEADD" : "DATE_ADD", identifier(unit), c.take(2), c.take(3));
}
Result<ExprPtr> dateadd_presto(Call& c) {
  const std::string unit = dateadd_unit(c);
  return fn("DATE_ADD", str(unit), c.take(2), string_literal_to_timestamp(c.take(3)));
}
Result<ExprPtr> dateadd_tsql(Call& c) {
  const std::string unit = dateadd_unit(c);
  ExprPtr d = c.take(3);
  if (is_plain_string(d.get()) && !kHive.contains(c.source())) d = cast_to(std::move(d), custom_type("DATETIME2"));
  return fn("DATEADD", identifier(unit), c.take(2), std::move(d));
}
// SQLite's month steps and its steps on a value of unknown type write the date more than once,
// so nested steps grow the text by a factor at every level: past this size the call is kept
// and noted instead of rewritten.
constexpr std::size_t kMostNodesWrittenTwice = 10'000;

bool sqlite_writes_date_twice(std::string_view unit, SqliteTimeOfDay time) {
  const bool below_day = unit == "HOUR" || unit == "MINUTE" || unit == "SECOND";
  return unit == "MONTH" || unit == "QUARTER" || unit == "YEAR" || (!below_day && time == SqliteTimeOfDay::AsStored);
}

bool larger_than(const Expression& root, std::size_t most) {
  std::vector<const Expression*> stack{&root};
  for (std::size_t seen = 0; !stack.empty();) {
    const Expression* node = stack.back();
    stack.pop_back();
    if (++seen > most) return true;
    traversal::push_child_refs(*node, stack);
  }
  return false;
}

// SQLite's step for a call: its date argument (at `date_at`) and its amount are taken, not
// copied, since a nested call is the one already built for the steps inside it. A unit SQLite
// has no modifier for is noted and keeps the call as it is.
template <class Amount>
Result<ExprPtr> sqlite_step(Call& c, std::size_t date_at, std::string_view unit, SqliteTimeOfDay time, Amount amount) {
  if (!sqlite_has_modifier(unit)) {
    auto refused = sqlite_date_add(nullptr, nullptr, unit, c.context, time);
    if (!refused) return refused;
    return keep_call(c);
  }
  if (sqlite_writes_date_twice(unit, time) && c.arg(date_at) && larger_than(*c.arg(date_at), kMostNodesWrittenTwice)) {
    auto refused = unkept(c.context, "date arithmetic on a value of more than 10000 nodes written twice", ExprPtr{});
    if (!refused) return refused;
    return keep_call(c);
  }
  ExprPtr n = amount();
  return sqlite_date_add(c.take(date_at), std::move(n), unit, c.context, time);
}

Result<ExprPtr> dateadd_sqlite(Call& c) {
  const std::string unit = dateadd_unit(c);
  return sqlite_step(c, 3, unit, sqlite_time_kept(*c.arg(3)), [&] { return c.take(2); });
}
Result<ExprPtr> dateadd_other(Call& c) {
  const std::string unit = dateadd_unit(c);
  return fn("DATEADD", identifier(unit), c.take(2), c.take(3));
}

// ---- DATE_ADD / DATE_SUB -----------------------------------------------------------------

// DATE_ADD(date, days) of the Hive family (and the generic dialect).
// DATE_ADD(d, n) counting days; DATE_ADD(d, INTERVAL ...) already names its unit.
bool hive_days(const Call& c) {
  return c.n() == 2 && c.arg(2)->kind() != Kind::Interval && (c.source() == D::Generic || kHive.contains(c.source()));
}
ExprPtr datetime_to_date(ExprPtr d, std::string type) {
  return cast_to(cast_to(std::move(d), custom_type(std::move(type))), date_type());
}
ExprPtr sd(ExprPtr d) { return is_plain_string(d.get()) ? cast_to(std::move(d), date_type()) : std::move(d); }
ExprPtr hive_literal_date(const Call& c, ExprPtr d, DataType via) {
  if (!kHive.contains(c.source()) || !is_plain_string(d.get())) return d;
  return cast_to(cast_to(std::move(d), std::move(via)), date_type());
}

// The Hive family's DATE_ADD gives the date, whatever the time of day: PostgreSQL's and DuckDB's
// date plus whole days is one. DuckDB takes a constant INTERVAL 30 DAY for INTERVAL 1 MONTH
// elsewhere in the query (it holds them equal), so its days are no interval either.
ExprPtr date_plus_days(Call& c, Kind op) {
  ExprPtr d = c.take(1);
  const auto type = temporal::temporal_data_type_of(*d);
  const bool date = type && std::holds_alternative<DataType::Date>(type->v);
  return bin(op, date ? std::move(d) : cast_to(std::move(d), date_type()), parenthesized_arithmetic(c.take(2)));
}
Result<ExprPtr> days_postgres(Call& c) {
  if (kHive.contains(c.source())) return date_plus_days(c, Kind::Add);
  return add_interval_text(c.take(1), c.take(2), "DAY");
}
// MySQL's DATE_ADD and DATE_SUB take their amount as an interval, and keep a datetime's time of
// day: the Hive family's step gives the date, which MySQL's DATE reads.
ExprPtr mysql_days(Call& c, Kind kind) {
  DateAddFunc add;
  add.this_ = c.take(1);
  const auto type = temporal::temporal_data_type_of(*add.this_);
  if (kHive.contains(c.source()) && !(type && std::holds_alternative<DataType::Date>(type->v)))
    add.this_ = fn("DATE", std::move(add.this_));
  add.interval = c.take(2);
  add.unit = U::Day;
  return make_node(kind, std::move(add));
}
Result<ExprPtr> days_mysql(Call& c) { return mysql_days(c, Kind::DateAdd); }
Result<ExprPtr> days_bigquery(Call& c) {
  ExprPtr d = c.take(1);
  if (kHive.contains(c.source())) d = datetime_to_date(std::move(d), "DATETIME");
  return fn("DATE_ADD", std::move(d), interval(parenthesized_arithmetic(c.take(2)), U::Day));
}
Result<ExprPtr> days_snowflake(Call& c) {
  return fn("DATEADD", identifier("DAY"), c.take(2), hive_literal_date(c, c.take(1), timestamp_type()));
}
Result<ExprPtr> days_duckdb(Call& c) { return date_plus_days(c, Kind::Add); }
Result<ExprPtr> days_presto(Call& c) {
  return fn("DATE_ADD", str("DAY"), c.take(2), hive_literal_date(c, c.take(1), timestamp_type()));
}
Result<ExprPtr> days_redshift(Call& c) { return fn("DATEADD", identifier("DAY"), c.take(2), c.take(1)); }
Result<ExprPtr> days_tsql(Call& c) {
  return fn("DATEADD", identifier("DAY"), c.take(2), hive_literal_date(c, c.take(1), custom_type("DATETIME2")));
}
Result<ExprPtr> days_interval_call(Call& c) { return fn("DATE_ADD", c.take(1), interval(c.take(2), U::Day)); }
Result<ExprPtr> days_sqlite(Call& c) {
  return sqlite_step(c, 1, "DAY", SqliteTimeOfDay::Dropped, [&] { return c.take(2); });
}
Result<ExprPtr> days_rebuilt(Call& c) { return fn("DATE_ADD", c.take(1), c.take(2)); }

// DATE_ADD(date, INTERVAL n unit) of MySQL, and of Doris and StarRocks, whose month steps
// also end at the month's last day.
// A compound unit (DAY_HOUR) is spelled or noted on the interval itself and keeps the call.
constexpr DialectSet kMySqlIntervalSources{D::MySQL, D::SingleStore, D::Doris, D::StarRocks};
bool mysql_interval(const Call& c) {
  if (c.n() != 2 || !kMySqlIntervalSources.contains(c.source()) || c.arg(2)->kind() != Kind::Interval) return false;
  const auto& unit = c.arg(2)->as<Interval>().unit;
  return !unit || !std::holds_alternative<IntervalUnitSpec::Span>(unit->v);
}
Result<ExprPtr> mysql_interval_postgres(Call& c) {
  auto split = interval_value_and_unit(*c.arg(2));
  ExprPtr amount = split ? std::move(split->first) : c.copy(2);
  const U code = split ? split->second : U::Day;
  const TemporalClass operand = step_operand_class(*c.arg(1));
  ExprPtr sum = add_interval_text(text_as_timestamp(c.take(1)), std::move(amount), unit_name(code));
  // A known DATE's sum is cast back where the sum is read.
  return operand == TemporalClass::Date ? std::move(sum) : step_kind_kept(c, operand, code, std::move(sum));
}
Result<ExprPtr> mysql_interval_sqlite(Call& c) {
  auto split = interval_value_and_unit(*c.arg(2));
  if (!split) return keep_call(c);
  return sqlite_step(c, 1, unit_name(split->second), sqlite_time_kept(*c.arg(1)), [&] { return std::move(split->first); });
}
Result<ExprPtr> mysql_interval_hive(Call& c) {
  auto split = interval_value_and_unit(*c.arg(2));
  if (!split) return keep_call(c);
  return hive_date_add(c.take(1), std::move(split->first), unit_name(split->second), c.context);
}
// DuckDB's rule casts a known DATE's sum back.
Result<ExprPtr> mysql_interval_other(Call& c) {
  const auto split = c.target() == D::DuckDB ? interval_value_and_unit(*c.arg(2)) : std::nullopt;
  const TemporalClass operand = step_operand_class(*c.arg(1));
  ExprPtr step = fn(ascii_uppercase(c.function().name), c.take(1), c.take(2));
  if (!split || operand != TemporalClass::Unknown) return step;
  return step_kind_kept(c, operand, split->second, std::move(step));
}
// A compound unit already spelled as PostgreSQL's text of several fields ('1 DAY 2 HOUR'),
// its date read as a time stamp as for a single unit.
bool mysql_spelled_interval(const Call& c) {
  if (!mysql_interval(c) || c.arg(2)->as<Interval>().unit) return false;
  const auto text = literal_amount_text(c.arg(2)->as<Interval>().this_.get());
  return text && std::ranges::count(*text, ' ') > 1;
}
Result<ExprPtr> spelled_interval_postgres(Call& c) {
  const Kind op = c.key == "DATE_SUB" ? Kind::Sub : Kind::Add;
  return bin(op, text_as_timestamp(c.take(1)), c.take(2));
}

// DATE_SUB(date, INTERVAL n unit) of MySQL where the target has no such call: an addition of
// the negated amount.
std::optional<std::pair<ExprPtr, U>> negated_interval(const Call& c) {
  auto split = interval_value_and_unit(*c.arg(2));
  if (!split) return std::nullopt;
  ExprPtr amount = std::move(split->first);
  if (auto text = literal_amount_text(amount.get()); text && is_number(amount.get()))
    amount = num_text(text->starts_with('-') ? text->substr(1) : "-" + *text);
  else
    amount = bin(Kind::Mul, parenthesized_arithmetic(std::move(amount)), num(-1));
  return std::pair{std::move(amount), split->second};
}
Result<ExprPtr> mysql_sub_postgres(Call& c) {
  auto split = negated_interval(c);
  if (!split) return keep_call(c);
  const TemporalClass operand = step_operand_class(*c.arg(1));
  ExprPtr sum = add_interval_text(text_as_timestamp(c.take(1)), std::move(split->first), unit_name(split->second));
  return operand == TemporalClass::Date ? std::move(sum) : step_kind_kept(c, operand, split->second, std::move(sum));
}
Result<ExprPtr> mysql_sub_hive(Call& c) {
  auto split = negated_interval(c);
  if (!split) return keep_call(c);
  return hive_date_add(c.take(1), std::move(split->first), unit_name(split->second), c.context);
}
Result<ExprPtr> mysql_sub_sqlite(Call& c) {
  auto split = negated_interval(c);
  if (!split) return keep_call(c);
  return sqlite_step(c, 1, unit_name(split->second), sqlite_time_kept(*c.arg(1)), [&] { return std::move(split->first); });
}

// DATE_ADD(unit, amount, date) and DATE_ADD(date, amount, 'unit').
bool unit_last(const Call& c) {
  auto text = plain_string_text(c.arg(3));
  if (!text) return false;
  const std::string upper = ascii_uppercase(*text);
  return upper != "NANOSECOND" && unit_from_name(upper).has_value();
}
// A unit text that names no unit (Trino's 'dya', or 'day,'): a rewrite would take it for DAY or
// write it as a bare word, so the call stays as written, noted for another target.
bool unit_text_names_no_unit(const Call& c) {
  if (c.n() != 3 || !is_plain_string(c.arg(1)) || unit_last(c)) return false;
  return !unit_from_name(expand_unit_abbreviation(ascii_uppercase(*plain_string_text(c.arg(1)))));
}
bool unit_text_names_no_unit_in_own_dialect(const Call& c) { return c.target() == c.source() && unit_text_names_no_unit(c); }
constexpr std::string_view kNoUnit = "a date step or difference by a unit text that names no unit";

struct ThreeArgs {
  ExprPtr date;
  ExprPtr amount;
  std::string unit;
};
ThreeArgs three_args(Call& c) {
  if (unit_last(c)) return {c.take(1), c.take(2), ascii_uppercase(*plain_string_text(c.arg(3)))};
  std::string unit = canonical_upper_name(c.arg(1));
  return {c.take(3), c.take(2), std::move(unit)};
}
// MySQL's TIMESTAMPADD(unit, n, x) is its DATE_ADD(unit, n, x), which PostgreSQL and SQLite lack.
bool mysql_timestampadd(const Call& c) { return c.n() == 3 && kMySqlFamily.contains(c.source()); }
Result<ExprPtr> three_postgres(Call& c) {
  auto a = three_args(c);
  const TemporalClass operand = step_operand_class(*a.date);
  ExprPtr sum = add_interval_text(std::move(a.date), std::move(a.amount), a.unit);
  return step_kind_kept(c, operand, unit_from_name(a.unit), std::move(sum));
}
Result<ExprPtr> three_interval_call(Call& c) {
  auto a = three_args(c);
  return fn("DATE_ADD", std::move(a.date), interval(std::move(a.amount), unit_code(a.unit)));
}
Result<ExprPtr> three_dateadd(Call& c) {
  auto a = three_args(c);
  return fn("DATEADD", identifier(a.unit), std::move(a.amount), std::move(a.date));
}
Result<ExprPtr> three_duckdb(Call& c) {
  auto a = three_args(c);
  const TemporalClass operand = step_operand_class(*a.date);
  ExprPtr sum = duckdb_interval_step(Kind::Add, std::move(a.date),
                                     interval(parenthesized_arithmetic(std::move(a.amount)), unit_code(a.unit)));
  return step_kind_kept(c, operand, unit_from_name(a.unit), std::move(sum));
}
Result<ExprPtr> three_sqlite(Call& c) {
  const bool last = unit_last(c);
  const std::size_t date_at = last ? 1 : 3;
  const std::string unit = last ? ascii_uppercase(*plain_string_text(c.arg(3))) : canonical_upper_name(c.arg(1));
  return sqlite_step(c, date_at, unit, sqlite_time_kept(*c.arg(date_at)), [&] { return c.take(2); });
}
bool spark_day(const Call& c) {
  if (c.n() != 3) return false;
  return (unit_last(c) ? ascii_uppercase(*plain_string_text(c.arg(3))) : canonical_upper_name(c.arg(1))) == "DAY";
}
Result<ExprPtr> three_days(Call& c) {
  auto a = three_args(c);
  return fn("DATE_ADD", std::move(a.date), std::move(a.amount));
}
Result<ExprPtr> three_hive(Call& c) {
  auto a = three_args(c);
  return hive_date_add(std::move(a.date), std::move(a.amount), a.unit, c.context);
}
Result<ExprPtr> three_presto(Call& c) {
  auto a = three_args(c);
  return fn("DATE_ADD", str(a.unit), std::move(a.amount), std::move(a.date));
}
Result<ExprPtr> three_other(Call& c) {
  auto a = three_args(c);
  return fn("DATE_ADD", identifier(a.unit), std::move(a.amount), std::move(a.date));
}

// DATE_SUB(date, days) of the Hive family: an addition of the negated amount.
bool hive_sub(const Call& c) { return c.n() == 2 && kHive.contains(c.source()); }
ExprPtr negated(Call& c) { return bin(Kind::Mul, c.take(2), num(-1)); }
Result<ExprPtr> sub_bigquery(Call& c) {
  ExprPtr d = c.take(1);
  if (is_plain_string(d.get())) d = datetime_to_date(std::move(d), "DATETIME");
  return fn("DATE_ADD", std::move(d), interval(make_paren(negated(c)), U::Day));
}
Result<ExprPtr> sub_snowflake(Call& c) {
  ExprPtr n = negated(c);
  return fn("DATEADD", identifier("DAY"), std::move(n), hive_literal_date(c, c.take(1), timestamp_type()));
}
Result<ExprPtr> sub_duckdb(Call& c) { return date_plus_days(c, Kind::Sub); }
Result<ExprPtr> sub_presto(Call& c) {
  ExprPtr n = negated(c);
  return fn("DATE_ADD", str("DAY"), std::move(n), hive_literal_date(c, c.take(1), timestamp_type()));
}
Result<ExprPtr> sub_redshift(Call& c) {
  ExprPtr n = negated(c);
  return fn("DATEADD", identifier("DAY"), std::move(n), c.take(1));
}
Result<ExprPtr> sub_tsql(Call& c) {
  ExprPtr n = negated(c);
  return fn("DATEADD", identifier("DAY"), std::move(n), hive_literal_date(c, c.take(1), custom_type("DATETIME2")));
}
Result<ExprPtr> sub_postgres(Call& c) { return date_plus_days(c, Kind::Sub); }
Result<ExprPtr> sub_mysql(Call& c) { return mysql_days(c, Kind::DateSub); }
Result<ExprPtr> sub_sqlite(Call& c) {
  return sqlite_step(c, 1, "DAY", SqliteTimeOfDay::Dropped, [&] { return bin(Kind::Mul, c.take(2), num(-1)); });
}
Result<ExprPtr> sub_rebuilt(Call& c) { return fn("DATE_SUB", c.take(1), c.take(2)); }

// ---- DATEDIFF / DATE_DIFF ----------------------------------------------------------------

ExprPtr cast_date_unless_date(ExprPtr x) {
  if (x->kind() == Kind::Cast && std::holds_alternative<DataType::Date>(x->as<Cast>().to.v)) return x;
  return cast_to(std::move(x), date_type());
}
ExprPtr cast_timestamp_unless_timestamp(ExprPtr x) {
  if (x->kind() == Kind::Cast && std::holds_alternative<DataType::Timestamp>(x->as<Cast>().to.v)) return x;
  return cast_to(std::move(x), timestamp_type());
}
ExprPtr timestamp_cast_to_date(ExprPtr x) { return cast_to(cast_to(std::move(x), timestamp_type()), date_type()); }
bool below_a_day(std::string_view unit) {
  for (std::string_view u : {"HOUR", "MINUTE", "SECOND", "MILLISECOND", "MICROSECOND"})
    if (unit == u) return true;
  return false;
}

// DATEDIFF(later, earlier) in days.
Result<ExprPtr> days_between_postgres(Call& c) {
  ExprPtr later = cast_date_unless_date(c.take(1));
  return make_paren(bin(Kind::Sub, std::move(later), cast_date_unless_date(c.take(2))));
}
// TO_DATE(x) and TRY_CAST(x AS DATE) of the Hive family read as a date conversion.
std::pair<ExprPtr, bool> unwrap_date_conversion(ExprPtr x) {
  if (x->kind() == Kind::TryCast && std::holds_alternative<DataType::Date>(x->as<Cast>().to.v)) return {std::move(x), true};
  if (x->kind() == Kind::Function && ascii_iequals(x->as<Function>().name, "to_date") && x->as<Function>().args.size() == 1)
    return {std::move(x->as<Function>().args[0]), true};
  return {std::move(x), false};
}
ExprPtr duckdb_day_operand(const Call& c, ExprPtr x) {
  if (!kHive.contains(c.source())) return sd(std::move(x));
  auto [y, converted] = unwrap_date_conversion(std::move(x));
  if (!converted) return cast_date_unless_date(std::move(y));
  if (y->kind() == Kind::TryCast) return std::move(y);
  return try_cast_to(std::move(y), date_type());
}
Result<ExprPtr> days_between_duckdb(Call& c) {
  ExprPtr later = duckdb_day_operand(c, c.take(1));
  return fn("DATE_DIFF", str("DAY"), duckdb_day_operand(c, c.take(2)), std::move(later));
}
ExprPtr presto_day_operand(const Call& c, ExprPtr x) {
  // DATE_TRUNC takes no text: a date string is read as a date first.
  if (!kHive.contains(c.source())) return fn("DATE_TRUNC", str("DAY"), sd(std::move(x)));
  auto [y, converted] = unwrap_date_conversion(std::move(x));
  if (converted) y = timestamp_cast_to_date(std::move(y));
  return timestamp_cast_to_date(std::move(y));
}
Result<ExprPtr> days_between_presto(Call& c) {
  ExprPtr later = presto_day_operand(c, c.take(1));
  return fn("DATE_DIFF", str("DAY"), presto_day_operand(c, c.take(2)), std::move(later));
}
Result<ExprPtr> days_between_redshift(Call& c) {
  ExprPtr later = c.take(1);
  return fn("DATEDIFF", identifier("DAY"), c.take(2), std::move(later));
}
// The day boundaries crossed are the days between the two dates.
Result<ExprPtr> days_between_bigquery(Call& c) {
  ExprPtr later = cast_date_unless_date(c.take(1));
  return fn("DATE_DIFF", std::move(later), cast_date_unless_date(c.take(2)), identifier("DAY"));
}
Result<ExprPtr> days_between_clickhouse(Call& c) {
  ExprPtr later = c.take(1);
  return fn("dateDiff", str("day"), c.take(2), std::move(later));
}
}  // namespace

// SQLite counts days between two dates through their Julian day numbers.
ExprPtr sqlite_day_span(ExprPtr later, ExprPtr earlier) {
  return make_paren(bin(Kind::Sub, fn("JULIANDAY", fn("DATE", std::move(later))), fn("JULIANDAY", fn("DATE", std::move(earlier)))));
}
ExprPtr integer_cast(ExprPtr x) {
  DataType::Int integer;
  integer.integer_spelling = true;
  return cast_to(std::move(x), DataType{integer});
}

namespace {

using F = DateTimeField;
struct SqliteTruncUnit {
  std::string_view unit;
  DateTimeField field;
};
const SqliteTruncUnit kSqliteTruncUnits[] = {
    {"YEAR", F{F::Year{}}}, {"MONTH", F{F::Month{}}},   {"DAY", F{F::Day{}}},
    {"HOUR", F{F::Hour{}}}, {"MINUTE", F{F::Minute{}}}, {"SECOND", F{F::Second{}}},
};

}  // namespace

Result<ExprPtr> sqlite_truncated(ExprPtr x, std::string_view unit, const NormalizationContext& c, ExprPtr as_written) {
  if (unit == "QUARTER") return dialects::sqlite_quarter_start(std::move(x));
  // The Monday on or before x: six days back, then forward to the next Monday.
  if (unit == "WEEK") return fn("DATE", std::move(x), str("-6 days"), str("weekday 1"));
  for (const SqliteTruncUnit& row : kSqliteTruncUnits)
    if (row.unit == unit) return dialects::sqlite_date_trunc_expr(row.field, std::move(x));
  return unkept(c, "truncation to " + std::string(unit) + " units", std::move(as_written));
}

namespace {
Result<ExprPtr> days_between_sqlite(Call& c) {
  ExprPtr later = c.take(1);
  return integer_cast(sqlite_day_span(std::move(later), c.take(2)));
}
Result<ExprPtr> days_between_rebuilt(Call& c) {
  ExprPtr later = c.take(1);
  return fn("DATEDIFF", std::move(later), c.take(2));
}

// DATEDIFF with a unit: unit first everywhere but SQLite, where it comes last.
struct DiffArgs {
  std::string unit;
  ExprPtr start;
  ExprPtr end;
};
DiffArgs diff_args(Call& c) {
  if (c.source() == D::SQLite) {
    std::string unit = canonical_upper_name(c.arg(3));
    return {std::move(unit), c.take(1), c.take(2)};
  }
  std::string unit(expand_unit_abbreviation(canonical_upper_name(c.arg(1))));
  return {std::move(unit), c.take(2), c.take(3)};
}
bool source_is(const Call& c, DialectSet set) { return set.contains(c.source()); }
// T-SQL counts the Sundays crossed whatever DATEFIRST says, while the week cuts of PostgreSQL,
// MySQL, DuckDB and Snowflake fall on Mondays: a Sunday lies between two values exactly when
// a Monday lies between the days after them.
template <class DayLater>
void count_sunday_weeks(const Call& c, DiffArgs& a, DayLater day_later) {
  if (a.unit != "WEEK" || !source_is(c, kTsql)) return;
  a.start = day_later(std::move(a.start));
  a.end = day_later(std::move(a.end));
}
// Sources whose DATEDIFF (DuckDB: DATE_DIFF) counts the unit boundaries crossed between the two values (one
// second from 23:59:59 to midnight is one day, one month, one year).
constexpr DialectSet kBoundaryCountingSources{D::TSQL, D::Fabric, D::Snowflake, D::Redshift, D::DuckDB};
// Between the values cut to the start of their unit, the whole units a count of elapsed units
// (Trino's DATE_DIFF, Spark's DATEDIFF) finds are the boundaries crossed.
template <class DayLater>
void cut_for_elapsed_count(const Call& c, DiffArgs& a, DayLater day_later) {
  static constexpr std::string_view kCutUnits[] = {"YEAR", "QUARTER", "MONTH",  "WEEK",       "DAY",
                                                   "HOUR", "MINUTE",  "SECOND", "MILLISECOND"};
  if (!source_is(c, kBoundaryCountingSources) || std::ranges::find(kCutUnits, a.unit) == std::end(kCutUnits)) return;
  count_sunday_weeks(c, a, day_later);
  a.start = fn("DATE_TRUNC", str(a.unit), std::move(a.start));
  a.end = fn("DATE_TRUNC", str(a.unit), std::move(a.end));
}
ExprPtr sd_from_hive(const Call& c, ExprPtr x) {
  return source_is(c, {D::Hive, D::Spark}) ? sd(std::move(x)) : std::move(x);
}

Result<ExprPtr> diff_bigquery(Call& c) {
  auto a = diff_args(c);
  auto operand = [&](ExprPtr x) -> ExprPtr {
    if (source_is(c, {D::Snowflake, D::Redshift, D::TSQL})) {
      if (x->kind() == Kind::Cast) {
        const auto* custom = std::get_if<DataType::Custom>(&x->as<Cast>().to.v);
        if (custom && ascii_iequals(custom->name, "DATETIME")) return x;
      }
      return cast_to(std::move(x), custom_type("DATETIME"));
    }
    if (source_is(c, {D::Hive, D::Spark})) return sd(std::move(x));
    return is_plain_string(x.get()) ? cast_to(std::move(x), custom_type("DATETIME")) : std::move(x);
  };
  ExprPtr end = operand(std::move(a.end));
  return fn("DATE_DIFF", std::move(end), operand(std::move(a.start)), identifier(a.unit));
}
Result<ExprPtr> diff_snowflake(Call& c) {
  auto a = diff_args(c);
  count_sunday_weeks(c, a, [](ExprPtr x) { return fn("DATEADD", identifier("DAY"), num(1), std::move(x)); });
  auto operand = [&](ExprPtr x) {
    return source_is(c, {D::Hive, D::Spark}) && is_plain_string(x.get()) ? fn("_TRELVANE_TO_DATE", std::move(x)) : std::move(x);
  };
  ExprPtr s = operand(std::move(a.start));
  return fn("DATEDIFF", identifier(a.unit), std::move(s), operand(std::move(a.end)));
}
// DuckDB's weeks between the Mondays on or before the two values: the Monday boundaries crossed.
ExprPtr monday_weeks_duckdb(ExprPtr start, ExprPtr end) {
  ExprPtr from = fn("DATE_TRUNC", str("WEEK"), std::move(start));
  return fn("DATE_DIFF", str("WEEK"), std::move(from), fn("DATE_TRUNC", str("WEEK"), std::move(end)));
}
Result<ExprPtr> diff_duckdb(Call& c) {
  auto a = diff_args(c);
  if (source_is(c, {D::Redshift, D::TSQL})) {
    a.start = cast_timestamp_unless_timestamp(std::move(a.start));
    a.end = cast_timestamp_unless_timestamp(std::move(a.end));
    count_sunday_weeks(c, a, [](ExprPtr x) { return bin(Kind::Add, std::move(x), interval(num(1), U::Day)); });
    if (a.unit == "WEEK" && source_is(c, kTsql)) return monday_weeks_duckdb(std::move(a.start), std::move(a.end));
    return fn("DATE_DIFF", str(a.unit), std::move(a.start), std::move(a.end));
  }
  if (source_is(c, {D::Hive, D::Spark})) return fn("DATE_DIFF", str(a.unit), sd(std::move(a.start)), sd(std::move(a.end)));
  if (c.source() == D::Snowflake) {
    if (a.unit == "WEEK")
      return monday_weeks_duckdb(cast_date_unless_date(std::move(a.start)), cast_date_unless_date(std::move(a.end)));
    if (a.unit == "NANOSECOND")
      return bin(Kind::Sub, fn("EPOCH_NS", cast_to(std::move(a.end), custom_type("TIMESTAMP_NS"))),
                 fn("EPOCH_NS", cast_to(std::move(a.start), custom_type("TIMESTAMP_NS"))));
    // Units below a day count boundaries within the day: a cast to DATE would lose the time.
    if (below_a_day(a.unit))
      return fn("DATE_DIFF", str(a.unit), string_literal_to_timestamp(std::move(a.start)),
                string_literal_to_timestamp(std::move(a.end)));
    return fn("DATE_DIFF", str(a.unit), cast_date_unless_date(std::move(a.start)), cast_date_unless_date(std::move(a.end)));
  }
  return fn("DATEDIFF", identifier(a.unit), std::move(a.start), std::move(a.end));
}
// MySQL's DATEDIFF takes two dates and counts calendar days; its TIMESTAMPDIFF counts whole
// units elapsed, as the differences of Spark, Trino and MySQL itself do. The other sources
// count boundaries crossed: days and calendar units from the fields, hours to seconds and weeks
// between values cut to the unit, the rest noted.
constexpr DialectSet kElapsedUnitDifferences{D::Hive,   D::Spark, D::Databricks,  D::Trino,  D::Presto,
                                             D::Athena, D::MySQL, D::SingleStore, D::Doris, D::StarRocks};
// Hive's DATEDIFF counts days only: other units are counted from the calendar fields (the
// number of boundaries crossed, as DATEDIFF with a unit counts them).
ExprPtr field_span(std::string_view field, const ExprPtr& end, const ExprPtr& start) {
  return bin(Kind::Sub, fn(std::string(field), copy_node(*end)), fn(std::string(field), copy_node(*start)));
}
// Boundaries of years, quarters or months crossed, from the calendar fields.
ExprPtr calendar_span(std::string_view unit, const ExprPtr& end, const ExprPtr& start) {
  if (unit == "YEAR") return make_paren(field_span("YEAR", end, start));
  const std::int64_t per_year = unit == "QUARTER" ? 4 : 12;
  return make_paren(bin(Kind::Add, bin(Kind::Mul, make_paren(field_span("YEAR", end, start)), num(per_year)),
                        make_paren(field_span(unit, end, start))));
}
// The same from EXTRACT's fields, where the target has no YEAR or MONTH call (Oracle).
ExprPtr extracted_calendar_span(std::string_view unit, const ExprPtr& end, const ExprPtr& start) {
  auto span = [&](DateTimeField field) {
    return make_paren(bin(Kind::Sub, extract_field(field, copy_node(*end)), extract_field(field, copy_node(*start))));
  };
  ExprPtr years = span(DateTimeField{DateTimeField::Year{}});
  if (unit == "YEAR") return years;
  const bool quarter = unit == "QUARTER";
  ExprPtr within = quarter ? span(DateTimeField{DateTimeField::Quarter{}}) : span(DateTimeField{DateTimeField::Month{}});
  return make_paren(bin(Kind::Add, bin(Kind::Mul, std::move(years), num(quarter ? 4 : 12)), std::move(within)));
}
// The weeks begun since a Sunday (T-SQL) or a Monday of 1970: between two values their
// difference is the week boundaries crossed.
ExprPtr hive_weeks_begun(ExprPtr x, bool sunday) {
  return fn("FLOOR", bin(Kind::Div, fn("DATEDIFF", std::move(x), str(sunday ? "1970-01-04" : "1970-01-05")), num(7)));
}
// The hours, minutes or seconds of the clock crossed: the days between the dates and the
// fields of the time of day, as the source reads its values, in whatever zone the session
// keeps (the epoch's hours are not the clock's where a zone is off by half an hour).
ExprPtr hive_time_of_day(std::int64_t seconds, const ExprPtr& x) {
  ExprPtr time = fn("HOUR", copy_node(*x));
  if (seconds == 3600) return time;
  time = bin(Kind::Add, bin(Kind::Mul, std::move(time), num(60)), fn("MINUTE", copy_node(*x)));
  if (seconds == 60) return time;
  return bin(Kind::Add, bin(Kind::Mul, make_paren(std::move(time)), num(60)), fn("SECOND", copy_node(*x)));
}
ExprPtr hive_clock_boundaries(std::int64_t seconds, const ExprPtr& end, const ExprPtr& start) {
  ExprPtr days = bin(Kind::Mul, fn("DATEDIFF", copy_node(*end), copy_node(*start)), num(86400 / seconds));
  ExprPtr clock = make_paren(bin(Kind::Sub, hive_time_of_day(seconds, end), hive_time_of_day(seconds, start)));
  return make_paren(bin(Kind::Add, std::move(days), std::move(clock)));
}
// Whole days elapsed: the dates' difference, one less where the end's time of day falls short
// of the start's (one more backwards). The times compare as text, their fractions with them; a
// DATE's text has none, its midnight the earliest.
ExprPtr hive_elapsed_days(const ExprPtr& end, const ExprPtr& start) {
  auto days = [&] { return fn("DATEDIFF", copy_node(*end), copy_node(*start)); };
  auto time = [](const ExprPtr& x) { return fn("SUBSTR", cast_to(copy_node(*x), DataType{DataType::Text{}}), num(12)); };
  ExprPtr short_forward = bin(Kind::And, bin(Kind::Gt, days(), num(0)), bin(Kind::Lt, time(end), time(start)));
  ExprPtr short_back = bin(Kind::And, bin(Kind::Lt, days(), num(0)), bin(Kind::Gt, time(end), time(start)));
  ExprPtr correction = case_when(std::move(short_forward), num(1), case_when(std::move(short_back), num(-1), num(0)));
  return make_paren(bin(Kind::Sub, days(), std::move(correction)));
}
Result<ExprPtr> diff_hive(Call& c) {
  auto a = diff_args(c);
  if (source_is(c, kElapsedUnitDifferences) && a.unit == "DAY") return hive_elapsed_days(a.end, a.start);
  if (source_is(c, kElapsedUnitDifferences) && a.unit == "WEEK")
    return cast_to(bin(Kind::Div, hive_elapsed_days(a.end, a.start), num(7)), DataType{DataType::Int{}});
  if (source_is(c, kBoundaryCountingSources) && a.unit == "WEEK") {
    ExprPtr end = hive_weeks_begun(std::move(a.end), source_is(c, kTsql));
    return make_paren(bin(Kind::Sub, std::move(end), hive_weeks_begun(std::move(a.start), source_is(c, kTsql))));
  }
  if (source_is(c, kBoundaryCountingSources) && a.unit == "MONTH") return calendar_span(a.unit, a.end, a.start);
  if (a.unit == "WEEK") return cast_to(bin(Kind::Div, fn("DATEDIFF", std::move(a.end), std::move(a.start)), num(7)), DataType{DataType::Int{}});
  if (a.unit == "MONTH") {
    ExprPtr months = cast_to(fn("MONTHS_BETWEEN", std::move(a.end), std::move(a.start)), DataType{DataType::Int{}});
    // MONTHS_BETWEEN counts a month whole between two month ends (2024-01-31 to 2024-02-29) and
    // between the same day at any times, where the whole months elapsed fall a month short.
    if (!source_is(c, kElapsedUnitDifferences)) return months;
    return unkept(c.context, "DATEDIFF in whole MONTH units elapsed to a month's end or an earlier time of day",
                  std::move(months));
  }
  // Whole years and quarters elapsed are whole months elapsed, not the calendar's boundaries.
  if ((a.unit == "YEAR" || a.unit == "QUARTER") && source_is(c, kElapsedUnitDifferences)) {
    ExprPtr months = fn("MONTHS_BETWEEN", std::move(a.end), std::move(a.start));
    ExprPtr whole = cast_to(bin(Kind::Div, std::move(months), num(a.unit == "YEAR" ? 12 : 3)), DataType{DataType::Int{}});
    return unkept(c.context, "DATEDIFF in whole " + a.unit + " units elapsed to a month's end or an earlier time of day",
                  std::move(whole));
  }
  if (a.unit == "YEAR" || a.unit == "QUARTER") return calendar_span(a.unit, a.end, a.start);
  std::int64_t seconds = a.unit == "HOUR" ? 3600 : a.unit == "MINUTE" ? 60 : a.unit == "SECOND" ? 1 : 0;
  if (seconds && source_is(c, kBoundaryCountingSources)) return hive_clock_boundaries(seconds, a.end, a.start);
  // Whole units elapsed from the epoch seconds, which leave out the fractions of a second.
  if (seconds && source_is(c, kElapsedUnitDifferences)) {
    ExprPtr elapsed = make_paren(bin(Kind::Sub, fn("UNIX_TIMESTAMP", std::move(a.end)), fn("UNIX_TIMESTAMP", std::move(a.start))));
    if (seconds > 1) elapsed = cast_to(bin(Kind::Div, std::move(elapsed), num(seconds)), DataType{DataType::BigInt{}});
    return unkept(c.context, "DATEDIFF in whole " + a.unit + " units elapsed between values with fractions of a second",
                  std::move(elapsed));
  }
  if (seconds) {
    auto boundary = [&](ExprPtr x) {
      ExprPtr epoch = fn("UNIX_TIMESTAMP", std::move(x));
      return seconds == 1 ? epoch : fn("FLOOR", bin(Kind::Div, std::move(epoch), num(seconds)));
    };
    ExprPtr end = boundary(std::move(a.end));
    return make_paren(bin(Kind::Sub, std::move(end), boundary(std::move(a.start))));
  }
  ExprPtr days = fn("DATEDIFF", std::move(a.end), std::move(a.start));
  if (a.unit == "DAY") return days;
  return unkept(c.context, "DATEDIFF in " + a.unit + " units", std::move(days));
}
// Sources whose week differences count Monday boundaries, or (T-SQL, shifted a day) Sunday ones.
constexpr DialectSet kMondayWeekCounters{D::TSQL, D::Fabric, D::Snowflake, D::DuckDB};
Result<ExprPtr> diff_mysql(Call& c) {
  auto a = diff_args(c);
  count_sunday_weeks(c, a, [](ExprPtr x) {
    DateAddFunc add;
    add.this_ = std::move(x);
    add.interval = num(1);
    add.unit = U::Day;
    return make_node(Kind::DateAdd, std::move(add));
  });
  // A bare unit word: Doris and SingleStore quote an identifier named MONTH or MICROSECOND.
  auto elapsed = [&a] {
    return fn("TIMESTAMPDIFF", make_node(Kind::Var, Var{a.unit}), std::move(a.start), std::move(a.end));
  };
  // MySQL keeps microseconds at most: between its values the microseconds elapsed are the
  // boundaries crossed, and the nanoseconds a thousand each.
  if (a.unit == "NANOSECOND") {
    a.unit = "MICROSECOND";
    return bin(Kind::Mul, elapsed(), num(1000));
  }
  if (source_is(c, kElapsedUnitDifferences) || a.unit == "MICROSECOND") return elapsed();
  if (a.unit == "DAY") return fn("DATEDIFF", std::move(a.end), std::move(a.start));
  if (a.unit == "YEAR" || a.unit == "QUARTER" || a.unit == "MONTH") return calendar_span(a.unit, a.end, a.start);
  // The MySQL transform counts these as whole units between the values cut to the unit.
  if (a.unit == "HOUR" || a.unit == "MINUTE" || a.unit == "SECOND" || (a.unit == "WEEK" && source_is(c, kMondayWeekCounters)))
    return fn("DATEDIFF", identifier(a.unit), std::move(a.start), std::move(a.end));
  return unkept(c.context, "DATEDIFF in " + a.unit + " units", elapsed());
}
Result<ExprPtr> diff_unit_first(Call& c) {
  auto a = diff_args(c);
  return fn("DATEDIFF", identifier(a.unit), std::move(a.start), std::move(a.end));
}
Result<ExprPtr> diff_spark(Call& c) {
  auto a = diff_args(c);
  cut_for_elapsed_count(c, a, [](ExprPtr x) { return fn("DATE_ADD", std::move(x), num(1)); });
  return fn("DATEDIFF", identifier(a.unit), std::move(a.start), std::move(a.end));
}
Result<ExprPtr> diff_presto(Call& c) {
  auto a = diff_args(c);
  auto operand = [&](ExprPtr x) {
    if (source_is(c, {D::Snowflake, D::Redshift, D::TSQL})) return cast_timestamp_unless_timestamp(std::move(x));
    if (source_is(c, {D::Hive, D::Spark})) return timestamp_cast_to_date(std::move(x));
    return x;
  };
  a.start = operand(std::move(a.start));
  a.end = operand(std::move(a.end));
  cut_for_elapsed_count(c, a, [](ExprPtr x) { return fn("DATE_ADD", str("DAY"), num(1), std::move(x)); });
  return fn("DATE_DIFF", str(a.unit), std::move(a.start), std::move(a.end));
}

// A calendar field of a value in SQLite, as an integer.
ExprPtr sqlite_field(std::string_view pattern, const ExprPtr& x) {
  return integer_cast(fn("STRFTIME", str(std::string(pattern)), copy_node(*x)));
}
ExprPtr field_difference(std::string_view pattern, const DiffArgs& a) {
  return make_paren(bin(Kind::Sub, sqlite_field(pattern, a.end), sqlite_field(pattern, a.start)));
}
// The Julian day number of the Sunday (T-SQL, whose week boundaries do not follow
// DATEFIRST) or the Monday (Snowflake) on or before a value.
ExprPtr sqlite_week_start(const ExprPtr& x, bool monday) {
  ExprPtr weekday = sqlite_field("%w", x);
  if (monday) weekday = make_paren(bin(Kind::Mod, make_paren(bin(Kind::Add, std::move(weekday), num(6))), num(7)));
  return make_paren(bin(Kind::Sub, fn("JULIANDAY", fn("DATE", copy_node(*x))), std::move(weekday)));
}
// Seconds since midnight, minutes since midnight or the hour of a value.
ExprPtr sqlite_time_of_day(std::string_view unit, const ExprPtr& x) {
  ExprPtr hours = sqlite_field("%H", x);
  if (unit == "HOUR") return hours;
  ExprPtr minutes = bin(Kind::Add, bin(Kind::Mul, std::move(hours), num(60)), sqlite_field("%M", x));
  if (unit == "MINUTE") return minutes;
  return bin(Kind::Add, bin(Kind::Mul, make_paren(std::move(minutes)), num(60)), sqlite_field("%S", x));
}

// Boundaries crossed, from the calendar fields: whole days come from Julian day numbers of the
// dates (exact), the time of day from the fields; nothing is rounded.
std::optional<ExprPtr> sqlite_boundary_diff(const DiffArgs& a, D source) {
  auto days = [&] { return sqlite_day_span(copy_node(*a.end), copy_node(*a.start)); };
  if (a.unit == "YEAR") return field_difference("%Y", a);
  if (a.unit == "MONTH" || a.unit == "QUARTER") {
    ExprPtr months = bin(Kind::Add, bin(Kind::Mul, field_difference("%Y", a), num(12)), field_difference("%m", a));
    if (a.unit == "MONTH") return make_paren(std::move(months));
    ExprPtr quarter_end = bin(Kind::Div, make_paren(bin(Kind::Add, sqlite_field("%m", a.end), num(2))), num(3));
    ExprPtr quarter_start = bin(Kind::Div, make_paren(bin(Kind::Add, sqlite_field("%m", a.start), num(2))), num(3));
    return make_paren(bin(Kind::Add, bin(Kind::Mul, field_difference("%Y", a), num(4)),
                          make_paren(bin(Kind::Sub, std::move(quarter_end), std::move(quarter_start)))));
  }
  if (a.unit == "WEEK" && (source == D::TSQL || source == D::Fabric || source == D::Snowflake || source == D::DuckDB)) {
    const bool monday = source == D::Snowflake || source == D::DuckDB;
    ExprPtr span = make_paren(bin(Kind::Sub, sqlite_week_start(a.end, monday), sqlite_week_start(a.start, monday)));
    return integer_cast(bin(Kind::Div, std::move(span), num(7)));
  }
  std::int64_t per_day = a.unit == "HOUR" ? 24 : a.unit == "MINUTE" ? 1440 : a.unit == "SECOND" ? 86400 : 0;
  if (!per_day) return std::nullopt;
  ExprPtr of_days = bin(Kind::Mul, integer_cast(days()), num(per_day));
  ExprPtr of_time = make_paren(bin(Kind::Sub, sqlite_time_of_day(a.unit, a.end), sqlite_time_of_day(a.unit, a.start)));
  return make_paren(bin(Kind::Add, std::move(of_days), std::move(of_time)));
}

// Whole units elapsed from start to end, as MySQL's TIMESTAMPDIFF and Spark's and Trino's
// differences count them: seconds from the epoch fields, months from the calendar fields less
// one where the end's day and time of the month fall short of the start's.
ExprPtr sqlite_epoch_seconds(const ExprPtr& x) { return integer_cast(fn("STRFTIME", str("%s"), copy_node(*x))); }
std::optional<ExprPtr> sqlite_elapsed_diff(const DiffArgs& a) {
  const std::int64_t seconds = a.unit == "WEEK"     ? 604800
                               : a.unit == "DAY"    ? 86400
                               : a.unit == "HOUR"   ? 3600
                               : a.unit == "MINUTE" ? 60
                               : a.unit == "SECOND" ? 1
                                                    : 0;
  if (seconds) {
    ExprPtr span = make_paren(bin(Kind::Sub, sqlite_epoch_seconds(a.end), sqlite_epoch_seconds(a.start)));
    // Cast, so that a source's / after divides a whole number, not SQLite's quotient.
    return seconds == 1 ? std::move(span) : integer_cast(bin(Kind::Div, std::move(span), num(seconds)));
  }
  const std::int64_t per = a.unit == "MONTH" ? 1 : a.unit == "QUARTER" ? 3 : a.unit == "YEAR" ? 12 : 0;
  if (!per) return std::nullopt;
  auto months = [&a] {
    return make_paren(bin(Kind::Add, bin(Kind::Mul, field_difference("%Y", a), num(12)), field_difference("%m", a)));
  };
  auto rest = [](const ExprPtr& x) { return fn("STRFTIME", str("%d %H:%M:%f"), copy_node(*x)); };
  ExprPtr short_forward = bin(Kind::And, bin(Kind::Gt, months(), num(0)), bin(Kind::Lt, rest(a.end), rest(a.start)));
  ExprPtr short_back = bin(Kind::And, bin(Kind::Lt, months(), num(0)), bin(Kind::Gt, rest(a.end), rest(a.start)));
  ExprPtr correction = case_when(std::move(short_forward), num(1), case_when(std::move(short_back), num(-1), num(0)));
  ExprPtr whole = make_paren(bin(Kind::Sub, months(), std::move(correction)));
  return per == 1 ? std::move(whole) : integer_cast(bin(Kind::Div, std::move(whole), num(per)));
}

// SQLite counts through Julian day numbers: whole days and weeks between the dates, and
// elapsed hours, minutes and seconds; the factors of the SQLite-to-SQLite rule otherwise.
// Sources that count boundaries get the exact count from the calendar fields instead.
Result<ExprPtr> diff_sqlite(Call& c) {
  auto a = diff_args(c);
  // ClickHouse's dateDiff counts the boundaries crossed too.
  if (source_is(c, kBoundaryCountingSources | DialectSet{D::ClickHouse}))
    if (auto exact = sqlite_boundary_diff(a, c.source())) return std::move(*exact);
  if (source_is(c, kElapsedUnitDifferences))
    if (auto exact = sqlite_elapsed_diff(a)) return std::move(*exact);
  const bool from_sqlite = c.source() == D::SQLite;
  if (a.unit == "DAY" || a.unit == "WEEK") {
    ExprPtr span = from_sqlite ? sqlite_day_span(std::move(a.start), std::move(a.end))
                               : sqlite_day_span(std::move(a.end), std::move(a.start));
    return integer_cast(a.unit == "WEEK" ? bin(Kind::Div, std::move(span), num_text("7.0")) : std::move(span));
  }
  ExprPtr base = from_sqlite ? make_paren(bin(Kind::Sub, fn("JULIANDAY", std::move(a.start)), fn("JULIANDAY", std::move(a.end))))
                             : make_paren(bin(Kind::Sub, fn("JULIANDAY", std::move(a.end)), fn("JULIANDAY", std::move(a.start))));
  if (a.unit == "HOUR") return integer_cast(bin(Kind::Mul, std::move(base), num_text("24.0")));
  if (a.unit == "MINUTE") return integer_cast(bin(Kind::Mul, std::move(base), num_text("1440.0")));
  if (a.unit == "SECOND") return integer_cast(bin(Kind::Mul, std::move(base), num_text("86400.0")));
  if (a.unit == "MONTH") return integer_cast(bin(Kind::Div, std::move(base), num_text("30.0")));
  if (a.unit == "YEAR") return integer_cast(bin(Kind::Div, std::move(base), num_text("365.0")));
  return unkept(c.context, "DATEDIFF in " + a.unit + " units", integer_cast(std::move(base)));
}
ExprPtr unit_first_diff(const Call& c, DiffArgs a) {
  ExprPtr s = sd_from_hive(c, std::move(a.start));
  return fn("DATEDIFF", identifier(a.unit), std::move(s), sd_from_hive(c, std::move(a.end)));
}
Result<ExprPtr> diff_postgres(Call& c) {
  auto a = diff_args(c);
  // A text plus an interval is no sum PostgreSQL reads: the text is a timestamp first.
  count_sunday_weeks(c, a, [](ExprPtr x) {
    if (is_plain_string(x.get())) x = cast_to(std::move(x), timestamp_type());
    return add_interval_text(std::move(x), num(1), "DAY");
  });
  return unit_first_diff(c, std::move(a));
}
Result<ExprPtr> diff_other(Call& c) { return unit_first_diff(c, diff_args(c)); }
// Oracle has no DATEDIFF: the boundaries crossed are the calendar fields' differences, the
// days those between the values cut to their day; anything else is noted.
Result<ExprPtr> diff_oracle(Call& c) {
  auto a = diff_args(c);
  if (source_is(c, kBoundaryCountingSources)) {
    if (auto span = calendar_boundaries(D::Oracle, a.unit, a.end, a.start)) return std::move(*span);
    if (a.unit == "DAY") return make_paren(bin(Kind::Sub, fn("TRUNC", std::move(a.end)), fn("TRUNC", std::move(a.start))));
  }
  const std::string feature = "DATEDIFF in " + a.unit + " units";
  return unkept(c.context, feature, unit_first_diff(c, std::move(a)));
}

std::string date_diff_unit(const Call& c) { return canonical_upper_name(c.arg(1)); }
// DATE_DIFF('unit', start, end) of DuckDB and the Presto family (BigQuery's puts the unit last).
bool unit_first_date_diff(const Call& c) { return c.n() == 3 && c.source() != D::BigQuery; }
Result<ExprPtr> date_diff_string_unit(Call& c) { return fn("DATE_DIFF", str(date_diff_unit(c)), c.take(2), c.take(3)); }
Result<ExprPtr> date_diff_identifier_unit(Call& c) { return fn("DATE_DIFF", identifier(date_diff_unit(c)), c.take(2), c.take(3)); }
// Redshift's DATE_CMP(a, b) is -1, 0 or 1 as a is before, on or after b: the sign of the days
// from b to a, where the target has no DATE_CMP of its own.
bool date_cmp_lacked(const Call& c) { return c.n() == 2 && function_lacked_by(*c.node, c.source(), c.target()); }
Result<ExprPtr> date_cmp_as_day_sign(Call& c) {
  ExprPtr later = c.take(1);
  auto days = translate_function_call(fn("DATEDIFF", identifier("DAY"), c.take(2), std::move(later)), c.context);
  if (!days) return days;
  return fn("SIGN", std::move(*days));
}
Result<ExprPtr> date_diff_to_datediff(Call& c) { return fn("DATEDIFF", identifier(date_diff_unit(c)), c.take(2), c.take(3)); }
// SQLite has no difference function and MySQL's takes no unit (nor do the others count
// boundaries): the call is read as the source's DATEDIFF with a unit and written by that rule.
Result<ExprPtr> date_diff_through_datediff(Call& c) {
  ExprPtr unit = identifier(date_diff_unit(c));
  ExprPtr start = c.take(2);
  ExprPtr end = c.take(3);
  return translate_function_call(fn("DATEDIFF", std::move(unit), std::move(start), std::move(end)), c.context);
}

// DuckDB's unit is a value: one other than a string (a column, which the transpiler holds in
// parentheses, or an expression) is read from each row, and no rule may take it for a word.
bool duckdb_computed_unit(const Call& c) {
  const ast::Expression* unit = c.arg(1);
  return c.n() == 3 && c.source() == D::DuckDB && unit && !is_plain_string(unit) && unit->kind() != Kind::Var &&
         unit->kind() != Kind::Identifier;
}

// A unit computed per row in another dialect's difference: Snowflake, T-SQL, BigQuery and the
// rest take a unit word only, so no rewrite can know the unit; the call stays as written, noted
// for any other target. (BigQuery's DATE_DIFF and SQLite's rebuilt DATEDIFF give it last.)
bool computed_unit(const Call& c) {
  if (c.n() != 3 || c.source() == D::DuckDB) return false;
  const bool last = c.key == "DATEDIFF" ? c.source() == D::SQLite : c.source() == D::BigQuery;
  return !is_unit_word(c.arg(last ? 3 : 1));
}
bool computed_unit_in_own_dialect(const Call& c) { return c.target() == c.source() && computed_unit(c); }

// DuckDB's DATE_DIFF counts boundaries, the Presto and Hive families' differences whole units.
bool duckdb_date_diff(const Call& c) { return c.n() == 3 && c.source() == D::DuckDB; }

// DuckDB's weeks are the whole sevens of the days between the dates (a Sunday to the Monday
// after is none), where the other dialects count the week boundaries crossed: the days less
// their remainder, over seven, which every target's division gives exactly.
bool duckdb_week_diff(const Call& c) {
  return duckdb_date_diff(c) && c.target() != D::DuckDB && is_plain_string(c.arg(1)) &&
         is_week_unit_name(canonical_upper_name(c.arg(1)));
}
Result<ExprPtr> duckdb_whole_weeks(Call& c) {
  ExprPtr start = c.take(2);
  ExprPtr end = c.take(3);
  auto days = translate_function_call(fn("DATEDIFF", identifier("DAY"), std::move(start), std::move(end)), c.context);
  if (!days) return days;
  ExprPtr rest = bin(Kind::Mod, copy_node(**days), num(7));
  ExprPtr whole = make_paren(bin(Kind::Sub, std::move(*days), std::move(rest)));
  return cast_to(bin(Kind::Div, std::move(whole), num(7)), DataType{DataType::BigInt{}});
}

// StarRocks' DATE_DIFF(unit, a, b) is a minus b, the other way round from the unit-first
// differences of DuckDB and Trino: it is the source's DATEDIFF(unit, b, a).
bool starrocks_date_diff(const Call& c) { return c.n() == 3 && c.source() == D::StarRocks; }
Result<ExprPtr> starrocks_date_diff_through_datediff(Call& c) {
  ExprPtr unit = identifier(date_diff_unit(c));
  ExprPtr later = c.take(2);
  ExprPtr earlier = c.take(3);
  return translate_function_call(fn("DATEDIFF", std::move(unit), std::move(earlier), std::move(later)), c.context);
}
// PostgreSQL's DATEDIFF form counts boundaries; its TIMESTAMPDIFF form counts the whole units
// elapsed, as StarRocks does.
Result<ExprPtr> starrocks_date_diff_elapsed(Call& c) {
  ExprPtr unit = identifier(date_diff_unit(c));
  ExprPtr later = c.take(2);
  ExprPtr earlier = c.take(3);
  return fn("TIMESTAMPDIFF", std::move(unit), std::move(earlier), std::move(later));
}
// DuckDB's DATE_DIFF counts boundaries, its DATE_SUB the whole units elapsed.
Result<ExprPtr> starrocks_date_diff_duckdb(Call& c) {
  ExprPtr unit = str(date_diff_unit(c));
  ExprPtr later = c.take(2);
  ExprPtr earlier = c.take(3);
  return fn("DATE_SUB", std::move(unit), std::move(earlier), std::move(later));
}

// A difference in whole units elapsed (MySQL's and Spark's TIMESTAMPDIFF, the DATEDIFF these
// sources' rules build) on a target that counts boundaries.
bool elapsed_difference(const Call& c) {
  return c.n() == 3 && (source_is(c, kElapsedUnitDifferences) || source_is(c, kElapsedTimestampDiffSources));
}
Result<ExprPtr> elapsed_on_boundary_target(Call& c) {
  auto a = diff_args(c);
  return elapsed_units_on_boundary_target(a.unit, std::move(a.start), std::move(a.end), c.context);
}

// The Presto family's DATE_DIFF and DuckDB's DATE_SUB('unit', start, end) count whole units
// elapsed, as TIMESTAMPDIFF does, except at a month's end: a start whose day the end's month
// lacks counts from that month's last day (2024-01-31 to 2024-02-29 is one month, where
// TIMESTAMPDIFF finds none). DuckDB's DATE_SUB and Trino's DATE_DIFF count alike.
bool presto_date_diff(const Call& c) { return c.n() == 3 && source_is(c, kPrestoFamily); }
bool duckdb_elapsed_sub(const Call& c) {
  return c.n() == 3 && c.source() == D::DuckDB && c.target() != D::DuckDB && is_plain_string(c.arg(1));
}
Result<ExprPtr> elapsed_duckdb(Call& c) { return fn("DATE_SUB", str(date_diff_unit(c)), c.take(2), c.take(3)); }
Result<ExprPtr> elapsed_presto(Call& c) { return fn("DATE_DIFF", str(date_diff_unit(c)), c.take(2), c.take(3)); }
bool counts_months(std::string_view unit) { return unit == "MONTH" || unit == "QUARTER" || unit == "YEAR"; }
Result<void> note_month_end_rule(const NormalizationContext& context, std::string_view name, const std::string& unit) {
  return note_unkept(context, std::string(name) + " in " + unit + " units ending on the last day of a shorter month");
}
// The Presto family's and DuckDB's whole months: the month boundaries crossed, less one where the start
// moved on by them (stopping at a shorter month's end, as MySQL's and PostgreSQL's month steps
// do) passes the end (back in time: more one). Quarters and years are whole months divided down.
ExprPtr presto_months_on(D target, std::string_view unit, ExprPtr start, ExprPtr end) {
  const bool mysql = kMySqlFamily.contains(target);
  auto value = [&](ExprPtr x) { return is_plain_string(x.get()) ? cast_to(std::move(x), timestamp_type()) : std::move(x); };
  start = value(std::move(start));
  end = value(std::move(end));
  auto month_number = [&](const ExprPtr& x) {
    auto field = [&](DateTimeField f) { return extract_field(std::move(f), copy_node(*x)); };
    return bin(Kind::Add, bin(Kind::Mul, field(DateTimeField{DateTimeField::Year{}}), num(12)), field(DateTimeField{DateTimeField::Month{}}));
  };
  ExprPtr crossed = make_paren(bin(Kind::Sub, month_number(end), month_number(start)));
  if (!mysql) crossed = integer_cast(std::move(crossed));
  auto stepped = [&] {
    if (mysql) return fn("DATE_ADD", copy_node(*start), interval(copy_node(*crossed), U::Month));
    return bin(Kind::Add, copy_node(*start), bin(Kind::Mul, copy_node(*crossed), interval_text("1 MONTH")));
  };
  ExprPtr past = bin(Kind::And, bin(Kind::Gt, copy_node(*crossed), num(0)), bin(Kind::Gt, stepped(), copy_node(*end)));
  ExprPtr short_of = bin(Kind::And, bin(Kind::Lt, copy_node(*crossed), num(0)), bin(Kind::Lt, stepped(), copy_node(*end)));
  ExprPtr correction = case_when(std::move(past), num(1), case_when(std::move(short_of), num(-1), num(0)));
  ExprPtr months = make_paren(bin(Kind::Sub, std::move(crossed), std::move(correction)));
  const std::int64_t per = unit == "YEAR" ? 12 : unit == "QUARTER" ? 3 : 1;
  if (per == 1) return months;
  // Both truncate toward zero: PostgreSQL's integers, MySQL's TRUNCATE of its exact quotient.
  ExprPtr quotient = bin(Kind::Div, std::move(months), num(per));
  return mysql ? fn("TRUNCATE", std::move(quotient), num(0)) : make_paren(std::move(quotient));
}

Result<ExprPtr> elapsed_through_timestampdiff(Call& c) {
  const std::string unit(expand_unit_abbreviation(date_diff_unit(c)));
  if (counts_months(unit) && (kMySqlFamily.contains(c.target()) || c.target() == D::PostgreSQL))
    return presto_months_on(c.target(), unit, c.take(2), c.take(3));
  if (counts_months(unit))
    if (auto noted = note_month_end_rule(c.context, "DATE_DIFF", unit); !noted) return std::unexpected(std::move(noted.error()));
  ExprPtr start = c.take(2);
  ExprPtr end = c.take(3);
  // A bare unit word: Doris and SingleStore quote an identifier named MONTH or MICROSECOND.
  ExprPtr elapsed = fn("TIMESTAMPDIFF", make_node(Kind::Var, Var{unit}), std::move(start), std::move(end));
  if (kTimestampDiffKeepers.contains(c.target()) && c.target() != D::SQLite) return elapsed;
  NormalizationContext as_presto = c.context;
  as_presto.source = D::Trino;
  return translate_function_call(std::move(elapsed), as_presto);
}

// TIMESTAMPDIFF(unit, start, end) has no SQLite or Hive form: it is counted as the source's DATEDIFF.
Result<ExprPtr> timestampdiff_through_datediff(Call& c) {
  std::vector<ExprPtr> args = c.take_all();
  return translate_function_call(fn_list("DATEDIFF", std::move(args)), c.context);
}
// MySQL's and Spark's TIMESTAMPDIFF in months on the Presto family, whose DATE_DIFF counts a
// month more at a shorter month's end.
Result<ExprPtr> timestampdiff_presto(Call& c) {
  const std::string unit(expand_unit_abbreviation(canonical_upper_name(c.arg(1))));
  if (counts_months(unit))
    if (auto noted = note_month_end_rule(c.context, "TIMESTAMPDIFF", unit); !noted) return std::unexpected(std::move(noted.error()));
  return timestampdiff_through_datediff(c);
}

// DATE_TRUNC('unit', x) read with the unit first.
bool unit_first_trunc(const Call& c) { return c.n() == 2 && is_plain_string(c.arg(1)); }
// A timestamp-giving DATE_TRUNC's cut (kTimestampTruncSources): SQLite's text of one holds its
// time of day ('2024-02-01 00:00:00'), which SQLite's cuts to a day drop.
// The Trino family's DATE_TRUNC keeps its operand's type: a timestamp's cut is a timestamp.
constexpr DialectSet kTypeKeepingTruncSources{D::Trino, D::Presto, D::Athena};
Result<ExprPtr> as_sqlite_timestamp(Result<ExprPtr> cut, const Call& c, TemporalClass operand) {
  if (!cut || !*cut) return cut;
  const bool keeps_type = kTypeKeepingTruncSources.contains(c.source());
  if (!kTimestampTruncSources.contains(c.source()) && !(keeps_type && operand != TemporalClass::Date)) return cut;
  if (!is_function_named(**cut, "DATE") && !is_function_named(**cut, "STRFTIME")) return cut;
  if (is_function_named(**cut, "STRFTIME")) {
    const auto format = plain_string_literal_text(*(*cut)->as<Function>().args[0]);
    if (format && format->find(':') != std::string_view::npos) return cut;
  }
  if (keeps_type && operand != TemporalClass::Timestamp)
    return unkept(c.context, "DATE_TRUNC of a value of unknown type, which keeps a timestamp's time of day,", std::move(*cut));
  return fn("DATETIME", std::move(*cut));
}
// DuckDB's and the Hive family's DATE_TRUNC gives a plain timestamp, PostgreSQL's of a DATE one
// with a time zone, whose text carries the session's offset ('2024-02-01 00:00:00+00').
bool duckdb_trunc_of_date(const Call& c) {
  return (c.source() == D::DuckDB || kHiveFamily.contains(c.source())) && unit_first_trunc(c) &&
         temporal_class_of(*c.arg(2)) != TemporalClass::Timestamp;
}
// MySQL's cuts to a day or longer are DATEs, whose text has no time of day.
bool timestamp_trunc_to_days(const Call& c) {
  if (!unit_first_trunc(c) || !kTimestampTruncSources.contains(c.source())) return false;
  static constexpr std::string_view kDayOrLonger[] = {"YEAR", "QUARTER", "MONTH", "WEEK", "DAY"};
  const std::string unit(expand_unit_abbreviation(canonical_upper_name(c.arg(1))));
  return std::ranges::find(kDayOrLonger, unit) != std::end(kDayOrLonger);
}
Result<ExprPtr> plain_timestamp_trunc(Call& c) {
  ExprPtr unit = c.take(1);
  return cast_to(fn("DATE_TRUNC", std::move(unit), c.take(2)), timestamp_type());
}
// What a cut's operand holds, as its SQLite forms show it too: DATETIME(...) and a literal with
// a time of day are timestamps, DATE(...) and a literal without one dates.
TemporalClass sqlite_operand_class(const Expression& e) {
  if (const TemporalClass known = temporal_class_of(e); known != TemporalClass::Unknown) return known;
  if (is_function_named(e, "DATETIME")) return TemporalClass::Timestamp;
  if (is_function_named(e, "DATE")) return TemporalClass::Date;
  if (const auto text = plain_string_literal_text(e))
    return text->find(':') != std::string_view::npos ? TemporalClass::Timestamp : TemporalClass::Date;
  return TemporalClass::Unknown;
}
Result<ExprPtr> date_trunc_sqlite(Call& c) {
  const std::string unit(expand_unit_abbreviation(canonical_upper_name(c.arg(1))));
  const TemporalClass operand = sqlite_operand_class(*c.arg(2));
  // The spellings SQLite's own DATE_TRUNC reading knows (hrs, secs, ...) keep their forms.
  if (auto field = dialects::parse_sqlite_date_part(*c.arg(1)))
    for (const SqliteTruncUnit& row : kSqliteTruncUnits)
      if (row.field == *field) return as_sqlite_timestamp(dialects::sqlite_date_trunc_expr(*field, c.take(2)), c, operand);
  ExprPtr x = c.copy(2);
  return as_sqlite_timestamp(sqlite_truncated(std::move(x), unit, c.context, std::move(c.node)), c, operand);
}

// PostgreSQL's DATE_TRUNC('unit', x, zone) cuts the unit in the zone's calendar: carried where
// the target has a form for that. Its Monday week is the week of these targets but Snowflake,
// whose week starts on the session's WEEK_START.
bool zoned_trunc(const Call& c) {
  if (c.n() != 3) return false;
  const auto unit = plain_string_literal_text(*c.arg(1));
  if (!unit || (c.target() == D::Snowflake && is_week_unit_name(ascii_uppercase(*unit)))) return false;
  return temporal::truncates_in_zone(c.target()) && c.target() != D::PostgreSQL;
}
// BigQuery's TIMESTAMP_TRUNC takes a zone for a day and the units above it.
bool bigquery_zoned_trunc(const Call& c) {
  if (c.n() != 3) return false;
  const auto unit = plain_string_literal_text(*c.arg(1));
  static constexpr std::string_view kUnits[] = {"DAY", "MONTH", "QUARTER", "YEAR"};
  return unit && std::find(std::begin(kUnits), std::end(kUnits), ascii_uppercase(*unit)) != std::end(kUnits);
}
Result<ExprPtr> bigquery_trunc_in_zone(Call& c) {
  const std::string unit = ascii_uppercase(*plain_string_literal_text(*c.arg(1)));
  return fn("TIMESTAMP_TRUNC", c.take(2), make_column(unit), c.take(3));
}

// Elsewhere the call is kept and noted, unless the target reads it as PostgreSQL does (MySQL's
// transform notes it itself).
bool unkept_zoned_trunc(const Call& c) {
  return c.n() == 3 && !temporal::reads_zoned_date_trunc(c.target()) && c.target() != D::MySQL;
}
Result<ExprPtr> noted_zoned_trunc(Call& c) { return unkept(c.context, "a truncation in a time zone", std::move(c.node)); }
Result<ExprPtr> date_trunc_in_zone(Call& c) {
  ExprPtr unit = c.take(1);
  auto cut = [&](ExprPtr local) { return fn("DATE_TRUNC", std::move(unit), std::move(local)); };
  return temporal::truncation_in_zone(c.target(), c.take(2), c.take(3), cut);
}

// Spark's DATE_TRUNC reads YY, YYYY, MM, MON and DD as well: named as the unit, then the call
// is translated as that one.
std::string_view spark_trunc_alias(const Call& c) {
  if ((c.source() != D::Spark && c.source() != D::Databricks) || c.n() != 2) return {};
  const auto unit = plain_string_literal_text(*c.arg(1));
  return unit ? spark_trunc_unit(ascii_uppercase(*unit)) : std::string_view{};
}
bool spark_trunc_unit_alias(const Call& c) { return !spark_trunc_alias(c).empty(); }
Result<ExprPtr> spark_trunc_unit_named(Call& c) {
  c.args()[0] = str(std::string(spark_trunc_alias(c)));
  return translate_function_call(std::move(c.node), c.context);
}

constexpr CallRule kRules[] = {
    row("TIMESTAMPDIFF", {D::SQLite}, n_is<3>, timestampdiff_through_datediff),
    row("TIMESTAMPDIFF", kBoundaryCountingTargets, elapsed_difference, elapsed_on_boundary_target),
    row("TIMESTAMPDIFF", kPrestoFamily, elapsed_difference, timestampdiff_presto),
    row("TIMESTAMPDIFF", {D::Hive}, elapsed_difference, timestampdiff_through_datediff),
    {"TIMESTAMPDIFF", DialectSet{}, true, elapsed_difference, keep_call_noted, "TIMESTAMPDIFF in whole units elapsed"},
    others("DATE_TRUNC", spark_trunc_unit_alias, spark_trunc_unit_named),
    row("DATE_TRUNC", {D::SQLite}, unit_first_trunc, date_trunc_sqlite),
    row("DATE_TRUNC", {D::PostgreSQL}, duckdb_trunc_of_date, plain_timestamp_trunc),
    row("DATE_TRUNC", {D::MySQL}, timestamp_trunc_to_days, plain_timestamp_trunc),
    others("DATE_TRUNC", zoned_trunc, date_trunc_in_zone),
    row("DATE_TRUNC", {D::BigQuery}, bigquery_zoned_trunc, bigquery_trunc_in_zone),
    others("DATE_TRUNC", unkept_zoned_trunc, noted_zoned_trunc),

    kept_others("DATEADD", unit_text_names_no_unit_in_own_dialect),
    kept_noted_others("DATEADD", unit_text_names_no_unit, kNoUnit),
    kept_others("DATE_ADD", unit_text_names_no_unit_in_own_dialect),
    kept_noted_others("DATE_ADD", unit_text_names_no_unit, kNoUnit),
    row("DATEADD", {D::PostgreSQL}, n_is<3>, dateadd_postgres),
    row("DATEADD", {D::MySQL, D::TiDB, D::Doris, D::StarRocks, D::SingleStore}, n_is<3>, dateadd_mysql),
    row("DATEADD", {D::BigQuery}, n_is<3>, dateadd_bigquery),
    row("DATEADD", {D::Snowflake}, n_is<3>, dateadd_snowflake),
    row("DATEADD", {D::DuckDB}, n_is<3>, dateadd_duckdb),
    row("DATEADD", {D::Hive}, n_is<3>, dateadd_hive),
    row("DATEADD", {D::Spark}, n_is<3>, dateadd_spark),
    row("DATEADD", {D::Databricks}, n_is<3>, dateadd_databricks),
    row("DATEADD", kPrestoFamily, n_is<3>, dateadd_presto),
    row("DATEADD", {D::TSQL}, n_is<3>, dateadd_tsql),
    row("DATEADD", {D::SQLite}, n_is<3>, dateadd_sqlite),
    others("DATEADD", n_is<3>, dateadd_other),

    row("DATE_ADD", {D::PostgreSQL}, hive_days, days_postgres),
    row("DATE_ADD", {D::MySQL}, hive_days, days_mysql),
    row("DATE_ADD", {D::BigQuery}, hive_days, days_bigquery),
    row("DATE_ADD", {D::Snowflake}, hive_days, days_snowflake),
    row("DATE_ADD", {D::DuckDB}, hive_days, days_duckdb),
    row("DATE_ADD", kPrestoFamily, hive_days, days_presto),
    row("DATE_ADD", {D::Redshift}, hive_days, days_redshift),
    row("DATE_ADD", kTsql, hive_days, days_tsql),
    row("DATE_ADD", {D::Doris, D::StarRocks, D::Drill}, hive_days, days_interval_call),
    row("DATE_ADD", {D::SQLite}, hive_days, days_sqlite),
    others("DATE_ADD", hive_days, days_rebuilt),
    row("DATE_ADD", {D::PostgreSQL}, mysql_spelled_interval, spelled_interval_postgres),
    row("DATE_ADD", {D::PostgreSQL}, mysql_interval, mysql_interval_postgres),
    row("DATE_ADD", {D::SQLite}, mysql_interval, mysql_interval_sqlite),
    row("DATE_ADD", {D::Hive}, mysql_interval, mysql_interval_hive),
    others("DATE_ADD", mysql_interval, mysql_interval_other),
    row("TIMESTAMPADD", {D::PostgreSQL, D::Materialize, D::RisingWave}, mysql_timestampadd, three_postgres),
    row("TIMESTAMPADD", {D::SQLite}, mysql_timestampadd, three_sqlite),
    row("DATE_ADD", {D::PostgreSQL, D::Materialize, D::RisingWave}, n_is<3>, three_postgres),
    row("DATE_ADD", {D::MySQL, D::BigQuery, D::Doris, D::StarRocks, D::Drill}, n_is<3>, three_interval_call),
    row("DATE_ADD", {D::Snowflake, D::Redshift, D::TSQL}, n_is<3>, three_dateadd),
    row("DATE_ADD", {D::DuckDB}, n_is<3>, three_duckdb),
    row("DATE_ADD", {D::SQLite}, n_is<3>, three_sqlite),
    row("DATE_ADD", {D::Spark}, spark_day, three_days),
    row("DATE_ADD", {D::Hive, D::Dremio}, n_is<3>, three_hive),
    row("DATE_ADD", kPrestoFamily, n_is<3>, three_presto),
    others("DATE_ADD", n_is<3>, three_other),

    row("DATE_SUB", kPrestoFamily, duckdb_elapsed_sub, elapsed_presto),
    others("DATE_SUB", duckdb_elapsed_sub, elapsed_through_timestampdiff),
    row("DATE_SUB", {D::BigQuery}, hive_sub, sub_bigquery),
    row("DATE_SUB", {D::Snowflake}, hive_sub, sub_snowflake),
    row("DATE_SUB", {D::DuckDB}, hive_sub, sub_duckdb),
    row("DATE_SUB", kPrestoFamily, hive_sub, sub_presto),
    row("DATE_SUB", {D::Redshift}, hive_sub, sub_redshift),
    row("DATE_SUB", kTsql, hive_sub, sub_tsql),
    row("DATE_SUB", {D::PostgreSQL}, hive_sub, sub_postgres),
    row("DATE_SUB", {D::MySQL}, hive_sub, sub_mysql),
    row("DATE_SUB", {D::SQLite}, hive_sub, sub_sqlite),
    others("DATE_SUB", hive_sub, sub_rebuilt),
    row("DATE_SUB", {D::PostgreSQL}, mysql_spelled_interval, spelled_interval_postgres),
    row("DATE_SUB", {D::PostgreSQL}, mysql_interval, mysql_sub_postgres),
    row("DATE_SUB", {D::Hive}, mysql_interval, mysql_sub_hive),
    row("DATE_SUB", {D::SQLite}, mysql_interval, mysql_sub_sqlite),
    row("DATE_SUB", {D::DuckDB}, mysql_interval, mysql_interval_other),

    kept("DATEDIFF", {D::DuckDB}, duckdb_computed_unit),
    kept_noted_others("DATEDIFF", duckdb_computed_unit, "DuckDB's DATEDIFF in a unit read from each row"),
    kept_others("DATEDIFF", computed_unit_in_own_dialect),
    kept_noted_others("DATEDIFF", computed_unit, "DATEDIFF in a unit read from each row"),
    kept_others("DATEDIFF", unit_text_names_no_unit_in_own_dialect),
    kept_noted_others("DATEDIFF", unit_text_names_no_unit, kNoUnit),
    row("DATEDIFF", {D::PostgreSQL, D::Materialize}, n_is<2>, days_between_postgres),
    row("DATEDIFF", {D::DuckDB}, n_is<2>, days_between_duckdb),
    row("DATEDIFF", kPrestoFamily, n_is<2>, days_between_presto),
    row("DATEDIFF", {D::Redshift, D::Vertica, D::TSQL, D::Fabric, D::Snowflake}, n_is<2>, days_between_redshift),
    row("DATEDIFF", {D::BigQuery}, n_is<2>, days_between_bigquery),
    row("DATEDIFF", {D::ClickHouse}, n_is<2>, days_between_clickhouse),
    row("DATEDIFF", {D::SQLite}, n_is<2>, days_between_sqlite),
    others("DATEDIFF", n_is<2>, days_between_rebuilt),
    row("DATEDIFF", kBoundaryCountingTargets, elapsed_difference, elapsed_on_boundary_target),
    row("DATEDIFF", {D::BigQuery}, n_is<3>, diff_bigquery),
    row("DATEDIFF", {D::Snowflake}, n_is<3>, diff_snowflake),
    row("DATEDIFF", {D::DuckDB}, n_is<3>, diff_duckdb),
    row("DATEDIFF", {D::Hive}, n_is<3>, diff_hive),
    row("DATEDIFF", {D::Spark, D::Databricks}, n_is<3>, diff_spark),
    row("DATEDIFF", {D::TSQL}, n_is<3>, diff_unit_first),
    row("DATEDIFF", kPrestoFamily, n_is<3>, diff_presto),
    row("DATEDIFF", {D::SQLite}, n_is<3>, diff_sqlite),
    row("DATEDIFF", {D::MySQL, D::TiDB, D::Doris, D::StarRocks, D::SingleStore}, n_is<3>, diff_mysql),
    row("DATEDIFF", {D::PostgreSQL}, n_is<3>, diff_postgres),
    row("DATEDIFF", {D::Oracle}, n_is<3>, diff_oracle),
    others("DATEDIFF", n_is<3>, diff_other),
    others("DATE_CMP", date_cmp_lacked, date_cmp_as_day_sign),

    kept("DATE_DIFF", {D::DuckDB}, duckdb_computed_unit),
    kept_noted_others("DATE_DIFF", duckdb_computed_unit, "DuckDB's DATE_DIFF in a unit read from each row"),
    kept_others("DATE_DIFF", computed_unit_in_own_dialect),
    kept_noted_others("DATE_DIFF", computed_unit, "DATE_DIFF in a unit read from each row"),
    others("DATE_DIFF", duckdb_week_diff, duckdb_whole_weeks),
    kept("DATE_DIFF", {D::StarRocks}, starrocks_date_diff),
    row("DATE_DIFF", {D::PostgreSQL}, starrocks_date_diff, starrocks_date_diff_elapsed),
    row("DATE_DIFF", {D::DuckDB}, starrocks_date_diff, starrocks_date_diff_duckdb),
    others("DATE_DIFF", starrocks_date_diff, starrocks_date_diff_through_datediff),
    row("DATE_DIFF", {D::Trino, D::Presto, D::Athena, D::Spark, D::Databricks, D::Hive}, duckdb_date_diff,
        date_diff_through_datediff),
    row("DATE_DIFF", {D::DuckDB}, presto_date_diff, elapsed_duckdb),
    row("DATE_DIFF", {D::DuckDB, D::Trino, D::Presto, D::Athena}, n_is<3>, date_diff_string_unit),
    others("DATE_DIFF", presto_date_diff, elapsed_through_timestampdiff),
    row("DATE_DIFF", {D::ClickHouse}, n_is<3>, date_diff_identifier_unit),
    row("DATE_DIFF", {D::SQLite, D::MySQL, D::TiDB, D::Doris, D::StarRocks, D::SingleStore}, unit_first_date_diff,
        date_diff_through_datediff),
    others("DATE_DIFF", n_is<3>, date_diff_to_datediff),
};

}  // namespace

std::span<const CallRule> date_arithmetic_rules() { return kRules; }

std::optional<ExprPtr> calendar_boundaries(DialectType target, std::string_view unit, const ExprPtr& end,
                                           const ExprPtr& start) {
  if (unit != "YEAR" && unit != "QUARTER" && unit != "MONTH") return std::nullopt;
  if (target == D::SQLite)
    return sqlite_boundary_diff(DiffArgs{std::string(unit), copy_node(*start), copy_node(*end)}, target);
  constexpr DialectSet kFieldCalls{D::MySQL, D::SingleStore, D::TiDB,   D::Doris,  D::StarRocks, D::Hive,
                                   D::Spark, D::Databricks,  D::Trino, D::Presto, D::Athena,    D::Dune};
  if (kFieldCalls.contains(target)) return calendar_span(unit, end, start);
  if (target == D::Oracle) return extracted_calendar_span(unit, end, start);
  return std::nullopt;
}

}  // namespace trelvane::normalization::functions
