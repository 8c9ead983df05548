// Month arithmetic, differences, truncation, week and weekday numbers and sub-second parts,
// each in the target's spelling.
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/date_part_field.h"
#include "dialects/mysql/mysql_functions.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/call_rules.h"
#include "normalization/functions/date_arithmetic.h"
#include "normalization/temporal/builders.h"
#include "normalization/temporal/classification.h"
#include "normalization/temporal/executors.h"
#include "normalization/temporal/month_differences.h"
#include "normalization/tsql_date_arithmetic.h"

namespace trelvane::normalization::temporal {
namespace {

using namespace ast;
using namespace functions;
using D = DialectType;

bool is_call(const ExprPtr& node) { return node->kind() == Kind::Function; }

template <class... A>
std::vector<ExprPtr> vec(A&&... items) {
  std::vector<ExprPtr> list;
  (list.push_back(std::forward<A>(items)), ...);
  return list;
}
std::vector<ExprPtr>& args_of(ExprPtr& node) { return node->as<Function>().args; }

ExprPtr cast_if_string(ExprPtr x, DataType type) {
  if (!is_plain_string(x.get())) return x;
  return cast_to(std::move(x), std::move(type));
}

ExprPtr seconds_with_fraction(SubsecondPart part, const Expression& x) {
  auto datepart = [&](const char* unit) { return make_datepart_call(unit, copy_node(x)); };
  switch (part) {
    case SubsecondPart::Second:
      return bin(Kind::Add, datepart("SECOND"), bin(Kind::Div, datepart("MICROSECOND"), num_text("1000000.0")));
    case SubsecondPart::Millisecond:
      return bin(Kind::Add, bin(Kind::Mul, datepart("SECOND"), num(1000)),
                 bin(Kind::Div, datepart("MICROSECOND"), num_text("1000.0")));
    case SubsecondPart::Microsecond:
      return bin(Kind::Add, bin(Kind::Mul, datepart("SECOND"), num(1000000)), datepart("MICROSECOND"));
    case SubsecondPart::Epoch: {
      ExprPtr midnight = cast_to(str("00:00:00"), DataType{DataType::Time{6, false}});
      return bin(Kind::Add, fn("DATEDIFF", identifier("SECOND"), std::move(midnight), copy_node(x)),
                 bin(Kind::Div, datepart("MICROSECOND"), num_text("1000000.0")));
    }
  }
  return nullptr;
}

DateTimeField date_time_field(const std::string& upper) {
  if (upper == "YEAR") return DateTimeField{DateTimeField::Year{}};
  if (upper == "QUARTER") return DateTimeField{DateTimeField::Quarter{}};
  if (upper == "MONTH") return DateTimeField{DateTimeField::Month{}};
  if (upper == "WEEK") return DateTimeField{DateTimeField::Week{}};
  if (upper == "DAY") return DateTimeField{DateTimeField::Day{}};
  if (upper == "HOUR") return DateTimeField{DateTimeField::Hour{}};
  if (upper == "MINUTE") return DateTimeField{DateTimeField::Minute{}};
  if (upper == "SECOND") return DateTimeField{DateTimeField::Second{}};
  return DateTimeField{DateTimeField::Custom{upper}};
}

IntervalUnit interval_unit_or_day(const std::string& upper) {
  static constexpr std::pair<std::string_view, IntervalUnit> kUnits[] = {
      {"YEAR", IntervalUnit::Year},   {"QUARTER", IntervalUnit::Quarter}, {"MONTH", IntervalUnit::Month},
      {"WEEK", IntervalUnit::Week},   {"HOUR", IntervalUnit::Hour},       {"MINUTE", IntervalUnit::Minute},
      {"SECOND", IntervalUnit::Second},
  };
  for (const auto& [name, unit] : kUnits)
    if (name == upper) return unit;
  return IntervalUnit::Day;
}

bool is_fractional_number(const Expression* e) {
  auto text = e ? number_literal_text(*e) : std::nullopt;
  return text && text->find('.') != std::string_view::npos;
}

// The month step of Snowflake's ADD_MONTHS: fractions round to whole months, negative and
// NULL amounts go in parentheses.
ExprPtr month_step(ExprPtr n) {
  const bool negation = n->kind() == Kind::Neg;
  const Expression* negated = negation ? n->as<UnaryOp>().this_.get() : nullptr;
  if (n->kind() == Kind::Cast || is_fractional_number(n.get()) || (negation && is_fractional_number(negated)))
    return fn("TO_MONTHS", cast_to(fn("ROUND", std::move(n)), DataType{DataType::Int{}}));
  const auto text = number_literal_text(*n);
  if ((text && text->starts_with("-")) || negation || n->kind() == Kind::Null)
    return interval(make_paren(std::move(n)), IntervalUnit::Month);
  return interval(std::move(n), IntervalUnit::Month);
}

// Snowflake keeps a month end a month end: ADD_MONTHS('2024-02-29', 1) is 2024-03-31. A month's
// last day is stepped from the next day's month and back a day, which keeps its time of day.
// The sum is of the argument's type, Redshift's a TIMESTAMP whatever the argument.
ExprPtr end_of_month_add(ExprPtr a, ExprPtr n, D source) {
  std::optional<DataType> cast_type;
  if (a->kind() == Kind::Cast) cast_type = source == D::Redshift ? timestamp_type() : a->as<Cast>().to;
  const bool date = cast_type && std::holds_alternative<DataType::Date>(cast_type->v);
  ExprPtr a1 = cast_if_string(std::move(a), timestamp_type());
  ExprPtr result;
  ExprPtr last_day = fn("LAST_DAY", copy_node(*a1));
  if (date) {
    ExprPtr sum = bin(Kind::Add, copy_node(*a1), month_step(std::move(n)));
    ExprPtr month_end = bin(Kind::Eq, std::move(last_day), std::move(a1));
    ExprPtr last_day_of_sum = fn("LAST_DAY", copy_node(*sum));
    result = case_when(std::move(month_end), std::move(last_day_of_sum), std::move(sum));
  } else {
    auto one_day = [] { return interval(num(1), IntervalUnit::Day); };
    ExprPtr next_day = make_paren(bin(Kind::Add, copy_node(*a1), one_day()));
    ExprPtr to_month_end = bin(Kind::Sub, bin(Kind::Add, std::move(next_day), month_step(copy_node(*n))), one_day());
    ExprPtr sum = bin(Kind::Add, copy_node(*a1), month_step(std::move(n)));
    ExprPtr month_end = bin(Kind::Eq, std::move(last_day), cast_to(std::move(a1), DataType{DataType::Date{}}));
    result = case_when(std::move(month_end), std::move(to_month_end), std::move(sum));
  }
  return cast_type ? cast_to(std::move(result), std::move(*cast_type)) : std::move(result);
}

// The unit argument of TIMESTAMP_TRUNC as text: a string literal or a column.
std::optional<std::string> trunc_unit_text(const Expression& unit) {
  if (auto text = plain_string_text(&unit)) return ascii_uppercase(*text);
  if (unit.kind() == Kind::Column) return ascii_uppercase(unit.as<Column>().name.name);
  return std::nullopt;
}

// T-SQL's DATEPART takes its part as a word, written from a plain string: a national or escape
// string is read as the plain string of its text, and one whose escapes hide it is noted.
Result<void> unit_as_plain_string(ExprPtr& unit, const NormalizationContext& context) {
  if (dialects::is_escaped_part_string(*unit))
    return note_unkept(context, "a date part named by an escape string with a backslash");
  // A part known only per row (a column in parentheses, an expression) would be read as the
  // name written.
  if (!names_date_part(*unit)) return note_unkept(context, "a date part that is not a name (NULL, a number or an expression)");
  if (is_literal_of<Literal::String>(*unit)) return {};
  if (const auto text = dialects::part_string_text(*unit)) unit = str(std::string(*text));
  // 'year'::text names its part as the string does.
  if (unit->kind() == Kind::Cast) {
    const auto& cast = unit->as<Cast>();
    if (const auto text = plain_string_text(cast.this_.get()); text && !cast.format && !cast.default_ && is_text_type(cast.to))
      unit = str(std::string(*text));
  }
  return {};
}

// DATE_PART's weekday as EXTRACT's, which is counted over from T-SQL's DATEFIRST-free ISO
// weekday; its ISO week as EXTRACT's, which is T-SQL's ISO_WEEK.
std::optional<DateTimeField> weekday_or_week_datepart(const Expression& node) {
  if (!is_datepart_call(node)) return std::nullopt;
  auto field = dialects::date_time_field_from_expr(*node.as<Function>().args[0]);
  if (!field || !(std::holds_alternative<DateTimeField::DayOfWeek>(field->v) ||
                  std::holds_alternative<DateTimeField::Week>(field->v)))
    return std::nullopt;
  return field;
}

// Targets whose EXTRACT(SECOND) is whole and whose MICROSECOND holds the second's fraction.
bool micros_of_the_second(D target) { return kMySqlFamily.contains(target) || target == D::BigQuery; }
// Whole seconds, and no count finer than the millisecond.
bool no_micros(D target) { return kTrinoFamily.contains(target) || target == D::Dune || target == D::ClickHouse; }

ExprPtr nanos_of_the_second(const Expression& x) {
  return extract_field(DateTimeField{DateTimeField::Custom{"NANOSECOND"}}, copy_node(x));
}

// PostgreSQL's and Oracle's SECOND keep the fraction; the MySQL family's and BigQuery's are
// whole, their MICROSECOND the fraction's digits. Trino's and ClickHouse's are whole, and they
// count no microseconds.
Executed second_with_fraction(ExprPtr node, const NormalizationContext& context) {
  if (no_micros(context.target))
    return unkept(context, std::string(context.source == D::Oracle ? "Oracle's" : "PostgreSQL's") +
                               " seconds with their fraction", std::move(node));
  // Snowflake's SECOND is whole too, and its NANOSECOND within the second.
  if (context.target == D::Snowflake) {
    ExprPtr nanos = nanos_of_the_second(*node->as<ExtractFunc>().this_);
    return bin(Kind::Add, std::move(node), bin(Kind::Div, std::move(nanos), num_text("1000000000.0")));
  }
  if (!micros_of_the_second(context.target)) return node;
  ExprPtr micros = extract_field(DateTimeField{DateTimeField::Microsecond{}}, copy_node(*node->as<ExtractFunc>().this_));
  if (kMySqlFamily.contains(context.target)) return bin(Kind::Add, std::move(node), dialects::mysql_exact_units(std::move(micros), 6));
  return bin(Kind::Add, std::move(node), bin(Kind::Div, std::move(micros), num_text("1000000.0")));
}

// DuckDB's SECOND and MILLISECOND are whole, its MICROSECOND counts from the minute as
// PostgreSQL's does: the fraction is kept from the microseconds.
Executed duckdb_minute_fraction(ExprPtr node, SubsecondPart part) {
  if (part != SubsecondPart::Second && part != SubsecondPart::Millisecond) return node;
  ExprPtr micros = extract_field(DateTimeField{DateTimeField::Microsecond{}}, std::move(node->as<ExtractFunc>().this_));
  return bin(Kind::Div, std::move(micros), num_text(part == SubsecondPart::Second ? "1000000.0" : "1000.0"));
}

// PostgreSQL's milliseconds and microseconds count from the minute, the seconds' fraction
// included; elsewhere EXTRACT's are within the second (the MySQL family), or missing. Their
// SECOND keeps the fraction in Spark, Databricks and Exasol; Trino's SECOND and MILLISECOND are
// whole, and it has no finer count.
Executed minute_fraction_elsewhere(ExprPtr node, const NormalizationContext& context) {
  if (is_datepart_call(*node))
    if (auto field = dialects::date_time_field_from_expr(*args_of(node)[0]))
      node = extract_field(std::move(*field), std::move(args_of(node)[1]));
  if (node->kind() != Kind::Extract) return node;
  const auto extracted = sub_second_extract(*node);
  if (extracted && context.target == D::DuckDB) return duckdb_minute_fraction(std::move(node), extracted->part);
  if (extracted && extracted->part == SubsecondPart::Second) return second_with_fraction(std::move(node), context);
  const bool milli = extracted && extracted->part == SubsecondPart::Millisecond;
  if (!extracted || (!milli && extracted->part != SubsecondPart::Microsecond)) return node;
  const std::int64_t scale = milli ? 1000 : 1000000;
  const bool trino = kTrinoFamily.contains(context.target) || context.target == D::Dune;
  if (no_micros(context.target) && !(trino && milli))
    return unkept(context, milli ? "PostgreSQL's milliseconds with their fraction" : "PostgreSQL's microseconds of the minute",
                  std::move(node));
  ExprPtr x = std::move(node->as<ExtractFunc>().this_);
  if (trino) {
    ExprPtr seconds = bin(Kind::Mul, fn("SECOND", copy_node(*x)), num(1000));
    return unkept(context, "PostgreSQL's milliseconds with their fraction",
                  bin(Kind::Add, std::move(seconds), fn("MILLISECOND", std::move(x))));
  }
  ExprPtr seconds = bin(Kind::Mul, extract_field(DateTimeField{DateTimeField::Second{}}, copy_node(*x)), num(scale));
  // Snowflake's finest count of the second is its NANOSECOND.
  if (context.target == D::Snowflake)
    return bin(Kind::Add, std::move(seconds), bin(Kind::Div, nanos_of_the_second(*x), num_text(milli ? "1000000.0" : "1000")));
  if (!micros_of_the_second(context.target)) return seconds;
  ExprPtr micros = extract_field(DateTimeField{DateTimeField::Microsecond{}}, std::move(x));
  if (milli && kMySqlFamily.contains(context.target)) micros = dialects::mysql_exact_units(std::move(micros), 3);
  else if (milli) micros = bin(Kind::Div, std::move(micros), num_text("1000.0"));
  return bin(Kind::Add, std::move(seconds), std::move(micros));
}

// The MySQL family's SECOND is whole; DuckDB's and Trino's are too, the others keep the fraction.
// SQLite's seconds of the clock are whole where its EXTRACT(SECOND) reads them with the fraction.
Executed whole_seconds(ExprPtr node, const NormalizationContext& context) {
  if (kTrinoFamily.contains(context.target) || context.target == D::Dune || context.target == D::DuckDB) return node;
  if (context.target == D::SQLite)
    return cast_to(fn("STRFTIME", str("%S"), std::move(node->as<ExtractFunc>().this_)), DataType{DataType::Int{}});
  return fn("FLOOR", std::move(node));
}

// Snowflake's and BigQuery's EXTRACT(MILLISECOND) is within the second: PostgreSQL's and DuckDB's count from the
// minute, Spark's, Databricks' and Exasol's SECOND keeps the fraction, Trino's MILLISECOND is
// within the second, the MySQL family counts only microseconds.
Executed milliseconds_of_the_second(ExprPtr node, const NormalizationContext& context) {
  ExprPtr x = std::move(node->as<ExtractFunc>().this_);
  if (kTrinoFamily.contains(context.target) || context.target == D::Dune) return fn("MILLISECOND", std::move(x));
  if (kMySqlFamily.contains(context.target))
    return fn("FLOOR", bin(Kind::Div, extract_field(DateTimeField{DateTimeField::Microsecond{}}, std::move(x)), num(1000)));
  if (kPostgresDescendants.contains(context.target) || context.target == D::DuckDB)
    return fn("MOD", fn("FLOOR", extract_field(DateTimeField{DateTimeField::Millisecond{}}, std::move(x))), num(1000));
  ExprPtr seconds = extract_field(DateTimeField{DateTimeField::Second{}}, std::move(x));
  return fn("MOD", fn("FLOOR", bin(Kind::Mul, std::move(seconds), num(1000))), num(1000));
}

// The MySQL family's, Snowflake's and BigQuery's EXTRACT(MICROSECOND) is within the second: PostgreSQL's and
// DuckDB's count from the minute, Spark's, Databricks' and Exasol's SECOND keeps the fraction,
// Trino has none.
Executed second_fraction_elsewhere(ExprPtr node, const NormalizationContext& context) {
  const auto extracted = node->kind() == Kind::Extract ? sub_second_extract(*node) : std::nullopt;
  if (kMySqlFamily.contains(context.target) && !(extracted && extracted->part == SubsecondPart::Millisecond)) return node;
  if (extracted && extracted->part == SubsecondPart::Second) return whole_seconds(std::move(node), context);
  if (extracted && extracted->part == SubsecondPart::Millisecond) return milliseconds_of_the_second(std::move(node), context);
  if (!extracted || extracted->part != SubsecondPart::Microsecond) return node;
  if (kTrinoFamily.contains(context.target) || context.target == D::Dune)
    return unkept(context, context.source == D::Snowflake  ? "Snowflake's microseconds of the second"
                           : context.source == D::BigQuery ? "BigQuery's microseconds of the second"
                                                           : "MySQL's microseconds of the second",
                  std::move(node));
  if (kPostgresDescendants.contains(context.target) || context.target == D::DuckDB) return fn("MOD", std::move(node), num(1000000));
  ExprPtr seconds = extract_field(DateTimeField{DateTimeField::Second{}}, std::move(node->as<ExtractFunc>().this_));
  return fn("MOD", fn("FLOOR", bin(Kind::Mul, std::move(seconds), num(1000000))), num(1000000));
}

// DuckDB's MILLISECOND and MICROSECOND count whole ones from the minute, the seconds' included;
// Oracle's SECOND holds them in its fraction.
Executed duckdb_minute_parts_for_oracle(ExprPtr node, const NormalizationContext& context) {
  const auto extracted = node->kind() == Kind::Extract ? sub_second_extract(*node) : std::nullopt;
  if (!extracted || extracted->part == SubsecondPart::Epoch) return node;
  if (extracted->part == SubsecondPart::Second) return whole_seconds(std::move(node), context);
  const std::int64_t scale = extracted->part == SubsecondPart::Millisecond ? 1000 : 1000000;
  ExprPtr seconds = extract_field(DateTimeField{DateTimeField::Second{}}, std::move(node->as<ExtractFunc>().this_));
  return fn("FLOOR", bin(Kind::Mul, std::move(seconds), num(scale)));
}

}  // namespace

Executed sub_second_part_for_target(ExprPtr node, const NormalizationContext& context) {
  if (kMySqlFamily.contains(context.source) || context.source == D::Snowflake || context.source == D::BigQuery)
    return second_fraction_elsewhere(std::move(node), context);
  if (context.source == D::DuckDB && context.target == D::Oracle) return duckdb_minute_parts_for_oracle(std::move(node), context);
  if (kWholeSecondSources.contains(context.source)) return whole_seconds(std::move(node), context);
  if (!kTsqlFamily.contains(context.target)) return minute_fraction_elsewhere(std::move(node), context);
  if (!is_call(node) && node->kind() != Kind::Extract) return node;
  const bool datepart = is_datepart_call(*node);
  if (datepart)
    if (auto noted = unit_as_plain_string(args_of(node)[0], context); !noted)
      return std::unexpected(std::move(noted.error()));
  if (auto field = weekday_or_week_datepart(*node)) {
    ExtractFunc weekday;
    weekday.this_ = std::move(args_of(node)[1]);
    weekday.field = std::move(*field);
    Executed counted = day_of_week_for_target(make_node(Kind::Extract, std::move(weekday)), context);
    if (!counted) return counted;
    return cast_to(std::move(*counted), DataType{DataType::Double{}});
  }
  auto extracted = sub_second_extract(*node);
  if (!extracted) return datepart ? cast_to(std::move(node), DataType{DataType::Double{}}) : std::move(node);
  ExprPtr sum = seconds_with_fraction(extracted->part, *extracted->value);
  return datepart ? cast_to(std::move(sum), DataType{DataType::Double{}}) : std::move(sum);
}

Executed unit_literal_to_column(ExprPtr node, const NormalizationContext&) {
  if (!is_call(node) || args_of(node).empty()) return node;
  ExprPtr& unit = args_of(node).front();
  if (auto text = plain_string_text(unit.get())) unit = make_column(ascii_lowercase(*text));
  return node;
}

namespace {

// How a dialect numbers the days of its DAYOFWEEK and EXTRACT(DOW): Sunday 0 to Saturday 6,
// Sunday 1 to Saturday 7, or ISO (Monday 1 to Sunday 7).
enum class Weekdays { Unknown, Sunday0, Sunday1, Iso };

Weekdays weekday_numbering(D dialect) {
  if (DialectSet{D::DuckDB, D::Snowflake, D::PostgreSQL, D::Redshift, D::SQLite, D::Materialize, D::RisingWave}
          .contains(dialect))
    return Weekdays::Sunday0;
  if (DialectSet{D::MySQL, D::Doris, D::StarRocks, D::SingleStore, D::TiDB, D::Spark, D::Databricks, D::Hive,
                 D::BigQuery, D::TSQL, D::Fabric, D::Vertica}
          .contains(dialect))
    return Weekdays::Sunday1;
  if (DialectSet{D::Trino, D::Presto, D::Athena, D::Dune, D::ClickHouse}.contains(dialect)) return Weekdays::Iso;
  return Weekdays::Unknown;
}

ExprPtr day_of_week_node(ExprPtr x) {
  UnaryFunc f;
  f.this_ = std::move(x);
  return make_node(Kind::DayOfWeek, std::move(f));
}

struct TargetWeekday {
  ExprPtr value;
  Weekdays numbering = Weekdays::Unknown;
};

// The target's own weekday number of x, preferring the numbering wanted where it has it.
TargetWeekday target_weekday(ExprPtr x, D target, Weekdays wanted) {
  const bool iso = wanted == Weekdays::Iso;
  switch (target) {
    case D::DuckDB:
      return iso ? TargetWeekday{fn("ISODOW", std::move(x)), Weekdays::Iso}
                 : TargetWeekday{day_of_week_node(std::move(x)), Weekdays::Sunday0};
    case D::Snowflake:
      return iso ? TargetWeekday{fn("DAYOFWEEKISO", std::move(x)), Weekdays::Iso}
                 : TargetWeekday{day_of_week_node(std::move(x)), Weekdays::Sunday0};
    case D::PostgreSQL:
      return iso ? TargetWeekday{make_extract(std::move(x), DateTimeField{DateTimeField::Custom{"ISODOW"}}),
                                 Weekdays::Iso}
                 : TargetWeekday{make_extract(std::move(x), DateTimeField{DateTimeField::DayOfWeek{}}),
                                 Weekdays::Sunday0};
    case D::Redshift:
    case D::SQLite:
      return {make_extract(std::move(x), DateTimeField{DateTimeField::DayOfWeek{}}), Weekdays::Sunday0};
    case D::BigQuery:
      return {make_extract(std::move(x), DateTimeField{DateTimeField::Custom{"DAYOFWEEK"}}), Weekdays::Sunday1};
    // Their weekday part follows SET DATEFIRST; the ISO form is written independently of it.
    case D::TSQL:
    case D::Fabric:
      return {make_extract(std::move(x), DateTimeField{DateTimeField::Custom{"ISODOW"}}), Weekdays::Iso};
    default: break;
  }
  const Weekdays own = weekday_numbering(target);
  if (own == Weekdays::Unknown) return {nullptr, own};
  return {day_of_week_node(std::move(x)), own};
}

// A weekday number counted one way, counted another.
ExprPtr renumbered(ExprPtr v, Weekdays from, Weekdays to) {
  auto add = [](ExprPtr e, std::int64_t k) { return make_paren(bin(Kind::Add, std::move(e), num(k))); };
  auto mod7 = [](ExprPtr e) { return make_paren(bin(Kind::Mod, std::move(e), num(7))); };
  if (from == to) return v;
  switch (from) {
    case Weekdays::Sunday0:
      return to == Weekdays::Sunday1 ? add(std::move(v), 1) : add(mod7(bin(Kind::Add, std::move(v), num(6))), 1);
    case Weekdays::Sunday1:
      if (to == Weekdays::Sunday0) return make_paren(bin(Kind::Sub, std::move(v), num(1)));
      return add(mod7(bin(Kind::Add, std::move(v), num(5))), 1);
    case Weekdays::Iso: return to == Weekdays::Sunday0 ? mod7(std::move(v)) : add(mod7(std::move(v)), 1);
    case Weekdays::Unknown: break;
  }
  return v;
}

// The day of the week of a value and the numbering it is counted in: DAYOFWEEK and EXTRACT(DOW)
// count as the source does, the ISO forms always from Monday 1.
struct WeekdayOf {
  ExprPtr* value;
  Weekdays numbering;
};

Weekdays call_numbering(const Function& f, D source) {
  if (f.args.size() != 1) return Weekdays::Unknown;
  if (ascii_iequals(f.name, "DAYOFWEEK")) return weekday_numbering(source);
  if (ascii_iequals(f.name, "ISODOW") || ascii_iequals(f.name, "DAYOFWEEKISO")) return Weekdays::Iso;
  return Weekdays::Unknown;
}

bool is_custom_extract(const Expression& node, std::string_view part) {
  if (node.kind() != Kind::Extract) return false;
  const auto* custom = std::get_if<DateTimeField::Custom>(&node.as<ExtractFunc>().field.v);
  return custom && ascii_iequals(custom->value, part);
}

std::optional<WeekdayOf> weekday_of(Expression& node, D source) {
  switch (node.kind()) {
    case Kind::DayOfWeek: return WeekdayOf{&node.as<UnaryFunc>().this_, weekday_numbering(source)};
    case Kind::DayOfWeekIso: return WeekdayOf{&node.as<UnaryFunc>().this_, Weekdays::Iso};
    case Kind::Extract:
      if (is_custom_extract(node, "ISODOW")) return WeekdayOf{&node.as<ExtractFunc>().this_, Weekdays::Iso};
      if (!std::holds_alternative<DateTimeField::DayOfWeek>(node.as<ExtractFunc>().field.v)) return std::nullopt;
      return WeekdayOf{&node.as<ExtractFunc>().this_, weekday_numbering(source)};
    case Kind::Function: {
      auto& f = node.as<Function>();
      const Weekdays numbering = call_numbering(f, source);
      if (numbering == Weekdays::Unknown) return std::nullopt;
      return WeekdayOf{&f.args[0], numbering};
    }
    default: return std::nullopt;
  }
}

}  // namespace

bool is_iso_week_extract(const Expression& node) { return is_custom_extract(node, "ISOWEEK"); }

ExprPtr day_of_for_target(ExprPtr x, bool of_year, D target) {
  if (of_year && target == D::Oracle) return functions::oracle_element_number(std::move(x), "DDD");
  DateTimeField field{DateTimeField::Day{}};
  if (of_year)
    field = target == D::BigQuery ? DateTimeField{DateTimeField::Custom{"DAYOFYEAR"}} : DateTimeField{DateTimeField::DayOfYear{}};
  return make_extract(std::move(x), std::move(field));
}


bool is_day_of_call(const Expression& node) {
  return node.kind() == Kind::DayOfMonth || node.kind() == Kind::DayOfYear;
}

bool day_of_call_unwritten(const Expression& node, D target) {
  return is_day_of_call(node) && kNoDayOfCallTargets.contains(target) && node.as<UnaryFunc>().this_;
}

ExprPtr day_of_as_extract(ExprPtr node, D target) {
  return day_of_for_target(std::move(node->as<UnaryFunc>().this_), node->kind() == Kind::DayOfYear, target);
}

constexpr DialectSet kNoWeekdayCall{D::PostgreSQL, D::Redshift, D::SQLite, D::BigQuery, D::TSQL, D::Fabric};
constexpr DialectSet kNoWeekdayExtract{D::MySQL,      D::Doris,    D::StarRocks, D::SingleStore,
                                       D::ClickHouse, D::BigQuery, D::TSQL,      D::Fabric};

// Whether the target writes the node's own form (a DAYOFWEEK call, EXTRACT(DOW)) as it stands.
bool target_writes_form(const Expression& node, D target) {
  switch (node.kind()) {
    case Kind::DayOfWeek: return !kNoWeekdayCall.contains(target);
    case Kind::Extract: return !kNoWeekdayExtract.contains(target);
    case Kind::Function: return ascii_iequals(node.as<Function>().name, "DAYOFWEEK") && !kNoWeekdayCall.contains(target);
    default: return false;
  }
}

bool renumbering_needed(Weekdays from, bool form_written, D target) {
  const Weekdays own = weekday_numbering(target);
  return from != Weekdays::Unknown && own != Weekdays::Unknown && (own != from || !form_written);
}

// EXTRACT(ISODOW), which BigQuery, Hive, Redshift and the Trino family have no part for: their
// DAYOFWEEK or DOW counted over.
constexpr DialectSet kNoIsoWeekdayExtract{D::BigQuery, D::Hive,       D::Redshift, D::Trino, D::Presto,
                                           D::Athena,   D::Dune,       D::ClickHouse, D::SQLite};
// The targets whose EXTRACT has no week at all: the ISO week is their own ISO week form.
constexpr DialectSet kNoWeekExtract{D::ClickHouse, D::SQLite};

// An ISO week of EXTRACT(WEEK) where the target's WEEK counts otherwise: BigQuery's from
// Sundays (its ISOWEEK counts ISO weeks), Snowflake's by session settings (its WEEKISO does not),
// T-SQL's from January 1 (its ISO_WEEK counts ISO weeks), the MySQL family's in WEEK's mode 0
// (its mode 3 counts ISO weeks); Oracle's EXTRACT has no week.
bool iso_week_unwritten(const Expression& node, D source, D target) {
  // The Hive family's EXTRACT(WEEK) is its WEEKOFYEAR, an ISO week too.
  const bool iso_source = kIsoWeekDialects.contains(source) ||
                          ((kTsqlFamily.contains(target) || kMySqlFamily.contains(target) || kNoWeekExtract.contains(target)) &&
                           kHiveFamily.contains(source));
  return (target == D::BigQuery || target == D::Snowflake || target == D::Oracle || kTsqlFamily.contains(target) ||
          kMySqlFamily.contains(target) || kNoWeekExtract.contains(target)) &&
         iso_source &&
         node.kind() == Kind::Extract && std::holds_alternative<DateTimeField::Week>(node.as<ExtractFunc>().field.v);
}

bool is_week_extract(const Expression& node) {
  return node.kind() == Kind::Extract && std::holds_alternative<DateTimeField::Week>(node.as<ExtractFunc>().field.v);
}
// The MySQL family's EXTRACT(WEEK) is its WEEK(d) in mode 0, weeks from the first Sunday; Snowflake's
// follows the session's WEEK_START and WEEK_OF_YEAR_POLICY, unknown to the targets below.
bool mysql_week_unwritten(const Expression& node, D source, D target) {
  return kMySqlFamily.contains(source) && !kMySqlFamily.contains(target) && is_week_extract(node);
}
bool snowflake_week_unwritten(const Expression& node, D source, D target) {
  constexpr DialectSet kUnread{D::Oracle, D::SQLite, D::PostgreSQL, D::ClickHouse};
  return source == D::Snowflake && (kTsqlFamily.contains(target) || kMySqlFamily.contains(target) || kUnread.contains(target)) &&
         is_week_extract(node);
}

bool numbers_weekdays_differently(const Expression& node, D source, D target) {
  if (source == target) return false;
  if (day_of_call_unwritten(node, target) || iso_week_unwritten(node, source, target)) return true;
  if (mysql_week_unwritten(node, source, target) || snowflake_week_unwritten(node, source, target)) return true;
  if (is_custom_extract(node, "ISODOW")) return kNoIsoWeekdayExtract.contains(target) && node.as<ExtractFunc>().this_;
  auto of = weekday_of(const_cast<Expression&>(node), source);
  return of && *of->value && renumbering_needed(of->numbering, target_writes_form(node, target), target);
}

bool numbers_weekdays_differently(const Function& call, D source, D target) {
  return source != target && !call.args.empty() && call.args[0] &&
         renumbering_needed(call_numbering(call, source),
                            ascii_iequals(call.name, "DAYOFWEEK") && !kNoWeekdayCall.contains(target), target);
}

// The weekday number keeps the source's numbering: the target's own weekday function, counted
// over where its numbering differs. The day of the month or year is an EXTRACT where the target
// has no call for it.
Executed day_of_week_for_target(ExprPtr node, const NormalizationContext& context) {
  if (day_of_call_unwritten(*node, context.target)) return day_of_as_extract(std::move(node), context.target);
  if (iso_week_unwritten(*node, context.source, context.target)) {
    if (context.target == D::Snowflake) return fn("WEEKISO", std::move(node->as<ExtractFunc>().this_));
    if (kMySqlFamily.contains(context.target)) return fn("WEEK", std::move(node->as<ExtractFunc>().this_), num(3));
    if (kNoWeekExtract.contains(context.target)) {
      UnaryFunc week;
      week.this_ = std::move(node->as<ExtractFunc>().this_);
      return iso_week_for_target(make_node(Kind::WeekOfYear, std::move(week)), context);
    }
    const bool tsql = kTsqlFamily.contains(context.target);
    node->as<ExtractFunc>().field = DateTimeField{DateTimeField::Custom{tsql ? "ISO_WEEK" : "ISOWEEK"}};
    return node;
  }
  if (snowflake_week_unwritten(*node, context.source, context.target))
    return unkept(context, "Snowflake's week, set by the session", std::move(node));
  if (mysql_week_unwritten(*node, context.source, context.target))
    return translate_function_call(fn("WEEK", std::move(node->as<ExtractFunc>().this_)), context);
  if (!numbers_weekdays_differently(*node, context.source, context.target)) return node;
  // A target with no weekday numbering known here has no number to count over.
  if (weekday_numbering(context.target) == Weekdays::Unknown) return unkept(context, "the day of the week", std::move(node));
  auto of = weekday_of(*node, context.source);
  TargetWeekday own = target_weekday(std::move(*of->value), context.target, of->numbering);
  return renumbered(std::move(own.value), own.numbering, of->numbering);
}

Executed trunc_to_date_trunc(ExprPtr node, const NormalizationContext& context) {
  if (!is_call(node) || args_of(node).size() != 2) return node;
  ExprPtr x = std::move(args_of(node)[0]);
  ExprPtr unit = std::move(args_of(node)[1]);
  if (context.target != D::ClickHouse) return fn("DATE_TRUNC", std::move(unit), std::move(x));
  DateTruncFunc trunc;
  trunc.this_ = std::move(x);
  trunc.unit = date_time_field(canonical_upper_name(unit.get()));
  return make_node(Kind::DateTrunc, std::move(trunc));
}

Executed months_between_for_target(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::MonthsBetween) return node;
  auto& f = node->as<BinaryFunc>();
  switch (context.target) {
    // DATE_DIFF counts whole months only: the fraction of a month is lost.
    case D::Trino:
    case D::Presto:
    case D::Athena:
      return unkept(context, "MONTHS_BETWEEN's fraction of a month",
                    fn("DATE_DIFF", str("MONTH"), std::move(f.expression), std::move(f.this_)));
    // Their own MONTHS_BETWEEN counts fractions of a month alike; DATEDIFF would count whole ones.
    case D::Snowflake:
    case D::Redshift: return node;
    case D::TSQL:
    case D::Fabric:
    case D::BigQuery:
    case D::ClickHouse: return unkept(context, "MONTHS_BETWEEN", std::move(node));
    default:
      if (!counts_fractional_months(context.target)) return node;
      return fractional_months(context.target, std::move(f.this_), std::move(f.expression), context.source != D::Snowflake,
                               kHiveFamily.contains(context.source));
  }
}

// The source's ADD_MONTHS takes a month's last day to the other month's last day (Oracle,
// Snowflake, Hive and Redshift; Spark's and Teradata's do not).
constexpr DialectSet kMonthEndSources{D::Oracle, D::Snowflake, D::Hive, D::Redshift};
// The sources whose ADD_MONTHS gives a DATE (of a DATE or a timestamp).
constexpr DialectSet kDateMonthSums = kHiveFamily | DialectSet{D::Teradata};

// ADD_MONTHS on the MySQL family and PostgreSQL, which have none or another: a month step, which ends at a shorter
// month's end; Oracle's, Snowflake's and Hive's also take a month's last day to the other
// month's last day. The Hive family's gives a DATE, PostgreSQL's sum a timestamp.
ExprPtr month_sum(ExprPtr a, ExprPtr n, const NormalizationContext& context) {
  const bool postgres = context.target == D::PostgreSQL;
  a = cast_if_string(std::move(a), DataType{DataType::Date{}});
  auto last_day = [&](ExprPtr x) {
    if (!postgres) return fn("LAST_DAY", std::move(x));
    ExprPtr next_month = bin(Kind::Add, fn("DATE_TRUNC", str("MONTH"), std::move(x)), interval_text("1 MONTH"));
    return cast_to(bin(Kind::Sub, std::move(next_month), interval_text("1 DAY")), DataType{DataType::Date{}});
  };
  ExprPtr step;
  if (!postgres) step = interval(std::move(n), IntervalUnit::Month);
  else if (auto text = number_literal_text(*n)) step = interval_text(std::string(*text) + " MONTH");
  else step = bin(Kind::Mul, interval_text("1 MONTH"), make_paren(std::move(n)));
  ExprPtr sum = postgres ? bin(Kind::Add, copy_node(*a), std::move(step)) : fn("DATE_ADD", copy_node(*a), std::move(step));
  if (postgres && kDateMonthSums.contains(context.source)) sum = cast_to(std::move(sum), DataType{DataType::Date{}});
  if (!kMonthEndSources.contains(context.source)) return sum;
  // Hive's values are dates; Oracle's and Snowflake's may hold a time of day, which the month's
  // last day keeps: the sum moved on by the days to it.
  const bool dates = kHiveFamily.contains(context.source);
  auto date_of = [&](const ExprPtr& x) { return postgres ? cast_to(copy_node(*x), DataType{DataType::Date{}}) : fn("DATE", copy_node(*x)); };
  ExprPtr last_of_a = last_day(copy_node(*a));
  ExprPtr month_end = bin(Kind::Eq, std::move(last_of_a), dates ? std::move(a) : date_of(a));
  if (dates) {
    ExprPtr last_of_sum = last_day(copy_node(*sum));
    return case_when(std::move(month_end), std::move(last_of_sum), std::move(sum));
  }
  ExprPtr to_last_day;
  if (postgres) {
    ExprPtr days = make_paren(bin(Kind::Sub, last_day(copy_node(*sum)), date_of(sum)));
    to_last_day = bin(Kind::Add, copy_node(*sum), bin(Kind::Mul, std::move(days), interval_text("1 DAY")));
  } else {
    ExprPtr days = fn("DATEDIFF", last_day(copy_node(*sum)), copy_node(*sum));
    to_last_day = fn("DATE_ADD", copy_node(*sum), interval(std::move(days), IntervalUnit::Day));
  }
  return case_when(std::move(month_end), std::move(to_last_day), std::move(sum));
}

namespace {

// The last day of x's month, a DATE, where the target's month step has no month-end rule.
const char* last_day_call(D target) {
  switch (target) {
    case D::BigQuery:
    case D::Spark:
    case D::Databricks:
    case D::Redshift: return "LAST_DAY";
    case D::Trino:
    case D::Presto:
    case D::Athena: return "LAST_DAY_OF_MONTH";
    case D::TSQL:
    case D::Fabric: return "EOMONTH";
    default: return nullptr;
  }
}

// x moved on by `days` days in the target's own day step, which keeps x's type.
ExprPtr day_step_on(D target, ExprPtr x, int days) {
  switch (target) {
    case D::BigQuery: return fn(days < 0 ? "DATE_SUB" : "DATE_ADD", std::move(x), interval(num(std::abs(days)), IntervalUnit::Day));
    case D::Trino:
    case D::Presto:
    case D::Athena: return fn("DATE_ADD", str("DAY"), num(days), std::move(x));
    default: return fn("DATEADD", identifier("DAY"), num(days), std::move(x));
  }
}

ExprPtr month_step_on(D target, D source, ExprPtr a, ExprPtr n) {
  switch (target) {
    case D::BigQuery:
      return fn("DATE_ADD", cast_if_string(std::move(a), custom_type("DATETIME")), interval(std::move(n), IntervalUnit::Month));
    case D::Snowflake:
      if (kMonthEndSources.contains(source)) return fn("ADD_MONTHS", std::move(a), std::move(n));
      return fn("DATEADD", identifier("MONTH"), std::move(n), std::move(a));
    case D::Hive:
      // Hive's ADD_MONTHS carries a month's last day to the last day; a MONTH interval keeps the day.
      if (!kMonthEndSources.contains(source))
        return bin(Kind::Add, std::move(a), interval(literal_amount_text(n.get()) ? std::move(n) : make_paren(std::move(n)),
                                                    IntervalUnit::Month));
      return fn("ADD_MONTHS", std::move(a), std::move(n));
    case D::Spark:
    case D::Databricks: return fn("ADD_MONTHS", std::move(a), std::move(n));
    // Oracle's own steps that keep the day, from a MySQL-style call.
    case D::Oracle: return fn("DATE_ADD", std::move(a), interval(std::move(n), IntervalUnit::Month));
    case D::DuckDB:
      if (kMonthEndSources.contains(source)) return end_of_month_add(std::move(a), std::move(n), source);
      return bin(Kind::Add, cast_if_string(std::move(a), timestamp_type()), interval(std::move(n), IntervalUnit::Month));
    case D::Trino:
    case D::Presto:
    case D::Athena: return fn("DATE_ADD", str("MONTH"), std::move(n), cast_if_string(std::move(a), timestamp_type()));
    case D::Redshift: return fn("DATEADD", identifier("MONTH"), std::move(n), std::move(a));
    default: return fn("DATEADD", identifier("MONTH"), std::move(n), cast_string_literal_to_datetime2(std::move(a)));
  }
}

bool is_date_typed(const Expression& x) {
  const auto type = temporal_data_type_of(x);
  return type && std::holds_alternative<DataType::Date>(type->v);
}

// CASE WHEN last day of a = a's date THEN the month end ELSE sum END. A DATE's month end is
// the last day of the sum; a time of day is kept by stepping from the next day's month and back
// a day.
ExprPtr month_end_kept(D target, D source, const char* last_day, ExprPtr a, ExprPtr n) {
  ExprPtr start = is_plain_string(a.get()) ? cast_to(copy_node(*a), DataType{DataType::Date{}}) : copy_node(*a);
  const bool date = is_date_typed(*start);
  ExprPtr day = date ? copy_node(*start) : cast_to(copy_node(*start), DataType{DataType::Date{}});
  ExprPtr at_end = bin(Kind::Eq, fn(last_day, std::move(start)), std::move(day));
  // Spark's and Databricks' ADD_MONTHS gives a DATE.
  if (date || target == D::Spark || target == D::Databricks) {
    ExprPtr sum = month_step_on(target, source, std::move(a), std::move(n));
    ExprPtr last_of_sum = fn(last_day, copy_node(*sum));
    return case_when(std::move(at_end), std::move(last_of_sum), std::move(sum));
  }
  ExprPtr next_day = day_step_on(target, copy_node(*a), 1);
  ExprPtr end = day_step_on(target, month_step_on(target, source, std::move(next_day), copy_node(*n)), -1);
  return case_when(std::move(at_end), std::move(end), month_step_on(target, source, std::move(a), std::move(n)));
}

}  // namespace

// The sources whose ADD_MONTHS gives a value of its argument's type: a DATE stays a DATE, where
// PostgreSQL's sum of a date and an interval is a timestamp.
constexpr DialectSet kMonthSumsOfTheArgumentsType{D::Snowflake};

Executed add_months_for_target(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::AddMonths) return node;
  // Of a value whose type does not show, the sum is a timestamp where it is a DATE there.
  const Expression* start = node->as<BinaryFunc>().this_.get();
  if (kMonthSumsOfTheArgumentsType.contains(context.source) && (context.target == D::PostgreSQL || context.target == D::DuckDB) &&
      start && !is_plain_string(start) && temporal_class_of(*start) == TemporalClass::Unknown)
    if (auto noted = note_unkept(context, "a step by days or more of a value of unknown type, which the target's sum makes a "
                                          "timestamp where it is a DATE,");
        !noted)
      return std::unexpected(std::move(noted.error()));
  if (kMySqlFamily.contains(context.target) || context.target == D::PostgreSQL) {
    auto& f = node->as<BinaryFunc>();
    const bool date_kept = context.target == D::PostgreSQL && kMonthSumsOfTheArgumentsType.contains(context.source) &&
                           f.this_ && is_date_typed(*f.this_);
    ExprPtr sum = month_sum(std::move(f.this_), std::move(f.expression), context);
    return date_kept ? cast_to(std::move(sum), DataType{DataType::Date{}}) : std::move(sum);
  }
  constexpr DialectSet kRewritten{D::BigQuery, D::Snowflake, D::Hive,   D::Spark,  D::Databricks, D::DuckDB,
                                   D::Trino,    D::Presto,    D::Athena, D::Redshift, D::TSQL,     D::Fabric,
                                   D::SQLite};
  const bool day_kept_into_oracle = context.target == D::Oracle && !kMonthEndSources.contains(context.source);
  if (!kRewritten.contains(context.target) && !day_kept_into_oracle) return node;
  auto& f = node->as<BinaryFunc>();
  ExprPtr a = std::move(f.this_);
  ExprPtr n = std::move(f.expression);
  const bool month_end_rule = kMonthEndSources.contains(context.source);
  if (context.target == D::SQLite) {
    // The Hive family's and Teradata's ADD_MONTHS gives a DATE; the others keep the time of day a value holds
    // (Oracle's DATE holds one, whichever its text shows: it is written as stored).
    auto time = kDateMonthSums.contains(context.source) ? functions::SqliteTimeOfDay::Dropped
                                                     : functions::sqlite_time_kept(*a);
    if (context.source == D::Oracle && time == functions::SqliteTimeOfDay::Dropped) time = functions::SqliteTimeOfDay::AsStored;
    return sqlite_add_months(std::move(a), std::move(n), month_end_rule, context, time);
  }
  // The Hive family's and Teradata's ADD_MONTHS gives a DATE, where the others step a timestamp as one and
  // DuckDB and Redshift step a DATE into a timestamp.
  const bool to_date = kDateMonthSums.contains(context.source) && !kHiveFamily.contains(context.target) &&
                       (!is_date_typed(*a) || context.target == D::DuckDB || context.target == D::Redshift);
  const char* last_day = month_end_rule ? last_day_call(context.target) : nullptr;
  ExprPtr stepped = last_day ? month_end_kept(context.target, context.source, last_day, std::move(a), std::move(n))
                             : month_step_on(context.target, context.source, std::move(a), std::move(n));
  return to_date ? cast_to(std::move(stepped), DataType{DataType::Date{}}) : std::move(stepped);
}

// BigQuery cuts a DATE with DATE_TRUNC, a DATETIME with DATETIME_TRUNC and a zoned TIMESTAMP
// with TIMESTAMP_TRUNC; a cast to TIMESTAMP is already BigQuery's DATETIME here.
const char* bigquery_trunc_name(const Expression& x) {
  if (is_cast_like(x)) {
    const auto* custom = std::get_if<DataType::Custom>(&x.as<Cast>().to.v);
    if (custom && ascii_iequals(custom->name, "DATETIME")) return "DATETIME_TRUNC";
  }
  const auto type = temporal_data_type_of(x);
  const auto* ts = type ? std::get_if<DataType::Timestamp>(&type->v) : nullptr;
  return !ts ? "DATE_TRUNC" : ts->timezone ? "TIMESTAMP_TRUNC" : "DATETIME_TRUNC";
}
// The week of a unit-first DATE_TRUNC begins on Monday, which BigQuery names WEEK(MONDAY); the
// generic dialect's WEEK is BigQuery's own.
ExprPtr date_trunc_bigquery(ExprPtr x, const std::string& unit, D source) {
  if (source == D::Generic) return fn("DATE_TRUNC", std::move(x), make_column(unit));
  const char* name = bigquery_trunc_name(*x);
  if (!functions::is_week_unit_name(unit)) return fn(name, std::move(x), make_column(unit));
  return fn(name, std::move(x), fn("WEEK", make_column("MONDAY")));
}

Executed date_trunc_for_target(ExprPtr node, const NormalizationContext& context) {
  if (!is_call(node) || args_of(node).size() != 2) return node;
  auto text = plain_string_text(args_of(node)[0].get());
  if (!text) return node;
  const std::string unit = ascii_uppercase(*text);
  ExprPtr& x = args_of(node)[1];
  switch (context.target) {
    case D::MySQL: return date_trunc_via_str_to_date(unit, *x);
    case D::BigQuery: return date_trunc_bigquery(std::move(x), unit, context.source);
    case D::Spark:
    case D::Databricks: return fn("TRUNC", std::move(x), str(unit));
    case D::Doris: return fn("DATE_TRUNC", std::move(x), str(unit));
    case D::StarRocks: return fn("DATE_TRUNC", str(unit), std::move(x));
    default: return node;
  }
}

Executed timestamp_trunc_for_target(ExprPtr node, const NormalizationContext& context) {
  if (!is_call(node) || args_of(node).size() < 2) return node;
  auto unit_text = trunc_unit_text(*args_of(node)[1]);
  if (!unit_text) return node;
  const std::string unit = *unit_text;
  auto& args = args_of(node);
  ExprPtr x = std::move(args[0]);
  ExprPtr zone = args.size() > 2 ? std::move(args[2]) : nullptr;
  auto with_zone = [&](std::vector<ExprPtr> list) {
    if (zone) list.push_back(std::move(zone));
    return list;
  };
  // StarRocks's DATE_TRUNC reads the unit first, as for a generic DATE_TRUNC; Doris's the
  // value. Neither takes a zone.
  auto cut = [&](ExprPtr value) {
    return context.target == D::Doris ? fn("DATE_TRUNC", std::move(value), str(unit))
                                      : fn("DATE_TRUNC", str(unit), std::move(value));
  };
  if (context.target == D::BigQuery) return fn_list("TIMESTAMP_TRUNC", with_zone(vec(std::move(x), make_column(unit))));
  if (!zone) return cut(std::move(x));
  // The zone names the calendar the unit is cut in: kept where the target has a form for it.
  if (truncates_in_zone(context.target) && context.target != D::PostgreSQL)
    return truncation_in_zone(context.target, std::move(x), std::move(zone), cut);
  if (context.target == D::Doris || context.target == D::StarRocks)
    return unkept(context, "TIMESTAMP_TRUNC in a time zone", cut(std::move(x)));
  ExprPtr kept = fn_list("DATE_TRUNC", with_zone(vec(str(unit), std::move(x))));
  // MySQL's transform notes the zone itself.
  if (reads_zoned_date_trunc(context.target) || context.target == D::MySQL) return kept;
  return unkept(context, "TIMESTAMP_TRUNC in a time zone", std::move(kept));
}

Executed ts_or_ds_add_for_target(ExprPtr node, const NormalizationContext& context) {
  if (!is_call(node) || args_of(node).size() != 3) return node;
  auto& args = args_of(node);
  auto unit_text = plain_string_text(args[2].get());
  const std::string unit = unit_text ? ascii_uppercase(*unit_text) : "DAY";
  const IntervalUnit interval_unit = interval_unit_or_day(unit);
  ExprPtr x = std::move(args[0]);
  ExprPtr n = std::move(args[1]);
  switch (context.target) {
    case D::MySQL: return fn("DATE_ADD", std::move(x), interval(std::move(n), interval_unit));
    case D::DuckDB:
      return bin(Kind::Add, cast_to(std::move(x), DataType{DataType::Date{}}), interval(std::move(n), interval_unit));
    case D::Hive:
    case D::Spark:
    case D::Databricks: return fn("DATE_ADD", std::move(x), std::move(n));
    case D::Trino:
    case D::Presto:
    case D::Athena: {
      ExprPtr day = cast_to(cast_to(std::move(x), timestamp_type()), DataType{DataType::Date{}});
      return fn("DATE_ADD", str(unit), std::move(n), std::move(day));
    }
    case D::Drill:
      return fn("DATE_ADD", cast_to(std::move(x), DataType{DataType::Date{}}), interval(std::move(n), interval_unit));
    default: return fn("TS_OR_DS_ADD", std::move(x), std::move(n), std::move(args[2]));
  }
}

namespace {

bool is_interval_valued(const Expression& x) {
  const Expression* e = without_parens(&x);
  if (e->kind() == Kind::Interval) return true;
  return e->kind() == Kind::Cast && std::holds_alternative<DataType::Interval>(e->as<Cast>().to.v);
}

// DATE_PART(part, x) as EXTRACT(field FROM x), the part a string or a word; PostgreSQL's
// TIMEZONE is the offset in seconds, which no field of Trino's holds.
Executed postgres_date_part_as_extract(ExprPtr node, const NormalizationContext& context) {
  auto& args = args_of(node);
  auto field = dialects::date_time_field_from_expr(*args[0]);
  if (!field) return unkept(context, "DATE_PART by a part named when the query runs", std::move(node));
  if (canonical_upper_name(args[0].get()) == "TIMEZONE")
    return unkept(context, "PostgreSQL's TIMEZONE date part", std::move(node));
  return extract_field(std::move(*field), std::move(args[1]));
}

}  // namespace

// Trino has no DATE_PART, and its EXTRACT no EPOCH, ISODOW, ISOYEAR or the longer spans:
// PostgreSQL's parts become its EXTRACT fields, TO_UNIXTIME (seconds with their fraction, as
// PostgreSQL's epoch), DAY_OF_WEEK and YEAR_OF_WEEK; the rest are noted.
Executed postgres_part_for_trino(ExprPtr node, const NormalizationContext& context) {
  if (is_datepart_call(*node)) {
    auto extracted = postgres_date_part_as_extract(std::move(node), context);
    if (!extracted) return extracted;
    node = std::move(*extracted);
  }
  if (node->kind() != Kind::Extract) return node;
  auto& e = node->as<ExtractFunc>();
  if (std::holds_alternative<DateTimeField::Epoch>(e.field.v)) {
    if (e.this_ && is_interval_valued(*e.this_)) return unkept(context, "the seconds of an interval", std::move(node));
    if (is_time_valued(e.this_.get())) return unkept(context, "the seconds of a time of day", std::move(node));
    return fn("TO_UNIXTIME", std::move(e.this_));
  }
  if (is_custom_extract(*node, "ISODOW") || std::holds_alternative<DateTimeField::DayOfWeek>(e.field.v))
    return day_of_week_for_target(std::move(node), context);
  if (is_custom_extract(*node, "ISOYEAR")) return fn("YEAR_OF_WEEK", std::move(e.this_));
  if (const auto* custom = std::get_if<DateTimeField::Custom>(&e.field.v))
    return unkept(context, "PostgreSQL's " + ascii_uppercase(custom->value) + " date part", std::move(node));
  return node;
}

// The ISO week (WEEKOFYEAR, BigQuery's EXTRACT(ISOWEEK)) in the target's own spelling. SQLite
// has none: it is counted from the day of the year of the week's Thursday, which lies in the
// year the week belongs to.
Executed iso_week_for_target(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::WeekOfYear && !is_custom_extract(*node, "ISOWEEK")) return node;
  ExprPtr x = node->kind() == Kind::WeekOfYear ? std::move(node->as<UnaryFunc>().this_) : std::move(node->as<ExtractFunc>().this_);
  switch (context.target) {
    case D::Snowflake: return fn("WEEKISO", std::move(x));
    case D::Oracle: return oracle_element_number(std::move(x), "IW");
    case D::Trino:
    case D::Presto:
    case D::Athena: return fn("WEEK", std::move(x));
    case D::ClickHouse: return fn("toISOWeek", std::move(x));
    case D::BigQuery: return make_extract(std::move(x), DateTimeField{DateTimeField::Custom{"ISOWEEK"}});
    case D::PostgreSQL:
    case D::Redshift: return make_extract(std::move(x), DateTimeField{DateTimeField::Week{}});
    case D::SQLite: {
      ExprPtr thursday = fn("DATE", std::move(x), str("-3 days"), str("weekday 4"));
      ExprPtr day = cast_to(fn("STRFTIME", str("%j"), std::move(thursday)), DataType{DataType::Int{}});
      // Cast, so that a source's / after reads a whole number, not its own quotient.
      return cast_to(bin(Kind::Add, bin(Kind::Div, make_paren(bin(Kind::Sub, std::move(day), num(1))), num(7)), num(1)),
                     DataType{DataType::Int{}});
    }
    default: {
      UnaryFunc week;
      week.this_ = std::move(x);
      return make_node(Kind::WeekOfYear, std::move(week));
    }
  }
}

// The weekday (Sunday 0) a NEXT_DAY names: the day's name or its first two or three letters.
std::optional<std::int64_t> named_weekday(std::string_view name) {
  static constexpr std::string_view kDays[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
  const std::string upper = ascii_uppercase(name);
  for (std::int64_t i = 0; i < 7; ++i)
    if (upper == kDays[i] || ((upper.size() == 2 || upper.size() == 3) && kDays[i].starts_with(upper))) return i;
  return std::nullopt;
}

// NEXT_DAY(d, day), the first such day after d, on targets without it: SQLite moves a day on
// and then to the weekday; the others add the days to it, one to seven, counted from their
// weekday number. T-SQL's weekday number hangs on a session setting: it is noted.
Executed next_day_for_target(ExprPtr node, const NormalizationContext& context) {
  if (node->kind() != Kind::NextDay) return node;
  const D target = context.target;
  if (target == D::TSQL || target == D::Fabric) return unkept(context, "NEXT_DAY", std::move(node));
  auto& f = node->as<BinaryFunc>();
  const auto name = f.expression ? plain_string_text(f.expression.get()) : std::nullopt;
  const auto day = name ? named_weekday(*name) : std::nullopt;
  if (!f.this_ || !day) return unkept(context, "NEXT_DAY of a day that is not a weekday's name", std::move(node));
  if (target == D::SQLite) return fn("DATE", std::move(f.this_), str("+1 day"), str("weekday " + std::to_string(*day)));
  const bool postgres = target == D::PostgreSQL;
  const bool trino = kTrinoFamily.contains(target);
  const bool date = is_date_typed(*f.this_);
  ExprPtr d = (postgres || trino || target == D::BigQuery) && !date ? cast_to(std::move(f.this_), DataType{DataType::Date{}})
                                                                   : cast_if_string(std::move(f.this_), DataType{DataType::Date{}});
  // Sunday 1 in MySQL's DAYOFWEEK and BigQuery's, 0 in PostgreSQL's DOW; Trino's DAY_OF_WEEK
  // counts Sunday 7.
  ExprPtr weekday;
  if (postgres) weekday = cast_to(make_extract(copy_node(*d), DateTimeField{DateTimeField::Custom{"DOW"}}), DataType{DataType::Int{}});
  else if (trino) weekday = make_paren(bin(Kind::Mod, fn("DAY_OF_WEEK", copy_node(*d)), num(7)));
  else if (target == D::BigQuery) weekday = make_extract(copy_node(*d), DateTimeField{DateTimeField::DayOfWeek{}});
  else weekday = fn("DAYOFWEEK", copy_node(*d));
  ExprPtr ahead = bin(Kind::Sub, num(*day + (postgres || trino ? 6 : 7)), std::move(weekday));
  ExprPtr days = bin(Kind::Add, make_paren(bin(Kind::Mod, make_paren(std::move(ahead)), num(7))), num(1));
  if (postgres) return bin(Kind::Add, std::move(d), std::move(days));
  if (trino) return fn("DATE_ADD", str("DAY"), std::move(days), std::move(d));
  return fn("DATE_ADD", std::move(d), interval(std::move(days), IntervalUnit::Day));
}

}  // namespace trelvane::normalization::temporal
