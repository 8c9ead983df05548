#include "normalization/tsql_date_arithmetic.h"

#include <cctype>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <string>
#include <vector>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/names.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "dialects/date_steps.h"
#include "dialects/oracle/oracle.h"
#include "dialects/transform_rules.h"
#include "normalization/dateadd_arithmetic.h"
#include "normalization/functions/date_arithmetic.h"
#include "normalization/last_resort_rewrites.h"
#include "normalization/numeric_class.h"
#include "normalization/later_passes.h"
#include "normalization/pending_refusals.h"
#include "normalization/postgres_interval_literal.h"
#include "normalization/temporal/classification.h"

namespace trelvane::normalization {
namespace {

using namespace ast;

constexpr std::uint8_t kYear = 3, kDay = 7, kHour = 8, kSecond = 10;

using temporal::is_time_valued;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

using Qualifier = IntervalQualifier;

std::uint8_t code_of(IntervalUnit unit) { return static_cast<std::uint8_t>(static_cast<std::uint8_t>(unit) + 3); }

std::optional<std::uint8_t> unit_of_expression(const Expression& e) {
  switch (e.kind()) {
    case Kind::Year: return kYear;
    case Kind::Quarter: return std::uint8_t{4};
    case Kind::Month: return std::uint8_t{5};
    case Kind::Day: return kDay;
    case Kind::Hour: return kHour;
    case Kind::Minute: return std::uint8_t{9};
    case Kind::Second: return kSecond;
    case Kind::Var: return postgres_interval_unit_from_name(e.as<Var>().this_);
    case Kind::Identifier: return postgres_interval_unit_from_name(e.as<Identifier>().name);
    case Kind::Column:
      if (e.as<Column>().table) return std::nullopt;
      return postgres_interval_unit_from_name(e.as<Column>().name.name);
    default: return std::nullopt;
  }
}

std::optional<Qualifier> qualifier_of(const IntervalUnitSpec& spec) {
  if (const auto* simple = std::get_if<IntervalUnitSpec::Simple>(&spec.v))
    return Qualifier{code_of(simple->unit), code_of(simple->unit), std::nullopt};
  if (const auto* span = std::get_if<IntervalUnitSpec::Span>(&spec.v))
    return Qualifier{code_of(span->value.this_), code_of(span->value.expression), std::nullopt};
  if (const auto* span = std::get_if<IntervalUnitSpec::ExprSpan>(&spec.v)) {
    if (!span->value.this_ || !span->value.expression) return std::nullopt;
    auto start = unit_of_expression(*span->value.this_);
    auto end = unit_of_expression(*span->value.expression);
    if (!start || !end) return std::nullopt;
    return Qualifier{*start, *end, std::nullopt};
  }
  if (const auto* expr = std::get_if<IntervalUnitSpec::Expr>(&spec.v)) {
    if (!expr->value) return std::nullopt;
    auto unit = unit_of_expression(*expr->value);
    if (!unit) return std::nullopt;
    return Qualifier{*unit, *unit, std::nullopt};
  }
  return std::nullopt;
}

// An interval literal operand: its text and qualifier; none for any other shape.
struct IntervalLiteral {
  std::string_view text;
  std::optional<Qualifier> qualifier;
};

std::optional<std::string_view> literal_text(const Expression* e) {
  if (!e) return std::nullopt;
  if (is_literal_of<Literal::String>(*e)) return std::get<Literal::String>(e->as<Literal>().v).value;
  return number_literal_text(*e);
}

std::optional<IntervalLiteral> interval_literal(const Expression& e) {
  if (e.kind() == Kind::Interval) {
    const auto& interval = e.as<Interval>();
    auto text = literal_text(interval.this_.get());
    if (!text) return std::nullopt;
    return IntervalLiteral{*text, interval.unit ? qualifier_of(*interval.unit) : std::nullopt};
  }
  if (!is_cast_like(e)) return std::nullopt;
  const auto& cast = e.as<Cast>();
  auto text = literal_text(cast.this_.get());
  if (!text) return std::nullopt;
  const auto* type = std::get_if<DataType::Interval>(&cast.to.v);
  if (!type || !type->unit) return IntervalLiteral{*text, std::nullopt};
  auto start = postgres_interval_unit_from_name(*type->unit);
  if (!start) return IntervalLiteral{*text, std::nullopt};
  Qualifier qualifier{*start, *start, std::nullopt};
  if (type->to)
    if (auto end = postgres_interval_unit_from_name(*type->to)) qualifier.end = *end;
  return IntervalLiteral{*text, qualifier};
}

bool is_interval_valued(const Expression& e) {
  if (e.kind() == Kind::Interval) return true;
  if (!is_cast_like(e)) return false;
  const DataType& to = e.as<Cast>().to;
  if (std::holds_alternative<DataType::Interval>(to.v)) return true;
  const auto* custom = std::get_if<DataType::Custom>(&to.v);
  return custom && ascii_iequals(custom->name, "interval");
}

// One count of one unit, year or finer: what a single DATEADD can add.
using SimpleInterval = SingleUnitInterval;

std::optional<SimpleInterval> simple_interval(const IntervalLiteral& literal) {
  std::string_view text = trimmed(literal.text);
  if (text.starts_with('@')) return std::nullopt;
  if (text.size() >= 3 && ascii_iequals(text.substr(text.size() - 3), "ago")) return std::nullopt;
  auto words = words_of(text);
  std::optional<SimpleInterval> simple;
  if (words.size() == 1 && literal.qualifier && literal.qualifier->start == literal.qualifier->end) {
    if (auto count = parse_interval_integer(words[0])) simple = SimpleInterval{*count, literal.qualifier->start};
  } else if (words.size() == 2) {
    auto count = parse_interval_integer(words[0]);
    auto unit = postgres_interval_unit_from_name(words[1]);
    if (count && unit) simple = SimpleInterval{*count, *unit};
  }
  if (!simple || simple->unit < kYear) return std::nullopt;
  return simple;
}

bool fits_int32(Int128 value) {
  return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// Whether one DATEADD of the literal's unit keeps PostgreSQL's result on this operand.
bool single_dateadd_keeps_meaning(const SimpleInterval& simple, TemporalClass operand) {
  if (!fits_int32(simple.count)) return false;
  switch (operand) {
    case TemporalClass::Timestamp:
    case TemporalClass::Unknown: return true;
    case TemporalClass::Time: return simple.unit >= kHour;
    case TemporalClass::Date: return simple.unit <= kDay;
  }
  return false;
}

bool is_colon_name(std::string_view text) {
  return text.size() > 1 && text.front() == ':' &&
         std::ranges::all_of(text.substr(1), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
         });
}

struct UnitWord {
  std::string_view word;
  std::uint8_t code;
};

constexpr UnitWord kUnitWords[] = {
    {"mil", 0},         {"mils", 0},       {"millennia", 0},    {"millennium", 0},   {"c", 1},
    {"cent", 1},        {"cents", 1},      {"century", 1},      {"centuries", 1},    {"dec", 2},
    {"decs", 2},        {"decade", 2},     {"decades", 2},      {"y", 3},            {"yr", 3},
    {"yy", 3},          {"yrs", 3},        {"year", 3},         {"yyyy", 3},         {"years", 3},
    {"q", 4},           {"qq", 4},         {"qtr", 4},          {"qtrs", 4},         {"quarter", 4},
    {"quarters", 4},    {"mm", 5},         {"mon", 5},          {"mons", 5},         {"month", 5},
    {"months", 5},      {"w", 6},          {"wk", 6},           {"ww", 6},           {"wks", 6},
    {"week", 6},        {"weeks", 6},      {"d", 7},            {"dd", 7},           {"day", 7},
    {"days", 7},        {"h", 8},          {"hr", 8},           {"hh", 8},           {"hrs", 8},
    {"hour", 8},        {"hours", 8},      {"m", 9},            {"n", 9},            {"mi", 9},
    {"min", 9},         {"mins", 9},       {"minute", 9},       {"minutes", 9},      {"s", 10},
    {"ss", 10},         {"sec", 10},       {"secs", 10},        {"second", 10},      {"seconds", 10},
    {"ms", 11},         {"msec", 11},      {"msecs", 11},       {"millisecond", 11}, {"milliseconds", 11},
    {"us", 12},         {"usec", 12},      {"usecs", 12},       {"microsecond", 12}, {"microseconds", 12},
    {"ns", 13},         {"nsec", 13},      {"nsecs", 13},       {"nanosecond", 13},  {"nanoseconds", 13},
};

}  // namespace

namespace {

// One count, whole or not, of one unit or of none ('3 days', '1.5 hours', '90').
bool one_count(std::string_view text) {
  const auto words = words_of(trimmed(text));
  if (words.empty() || words.size() > 2 || !parse_postgres_interval_text(words[0])) return false;
  return words.size() == 1 || postgres_interval_unit_from_name(words[1]).has_value();
}

}  // namespace

bool lists_days_before_months(const Expression& operand) {
  auto literal = interval_literal(operand);
  if (!literal || literal->qualifier) return false;
  bool days_seen = false;
  for (std::string_view word : words_of(literal->text)) {
    while (!word.empty() && (word.back() == ',')) word.remove_suffix(1);
    while (!word.empty() && (std::isdigit(static_cast<unsigned char>(word.front())) || word.front() == '-' ||
                             word.front() == '+' || word.front() == '.'))
      word.remove_prefix(1);
    const auto unit = postgres_interval_unit_from_name(word);
    if (!unit) continue;
    // Codes to 5 are months and longer, from 6 (weeks) days and shorter.
    if (*unit <= 5 && days_seen) return true;
    days_seen = days_seen || *unit >= 6;
  }
  return false;
}

bool interval_text_of_several_parts(const Expression& operand) {
  if (operand.kind() == Kind::Interval && operand.as<Interval>().unit) {
    const IntervalUnitSpec& spec = *operand.as<Interval>().unit;
    return std::holds_alternative<IntervalUnitSpec::Span>(spec.v) || std::holds_alternative<IntervalUnitSpec::ExprSpan>(spec.v);
  }
  const Expression* text = operand.kind() == Kind::Interval ? operand.as<Interval>().this_.get()
                           : is_cast_like(operand)          ? operand.as<Cast>().this_.get()
                                                            : nullptr;
  if (!text || !is_literal_of<Literal::String>(*text) || !is_interval_valued(operand)) return false;
  auto literal = interval_literal(operand);
  return literal && !literal->qualifier && !one_count(literal->text);
}

std::optional<IntervalAccumulator> interval_literal_value(const Expression& operand) {
  auto literal = interval_literal(operand);
  if (!literal || is_colon_name(literal->text)) return std::nullopt;
  return parse_postgres_interval(literal->text, literal->qualifier);
}

TemporalClass temporal_class_of_type(const DataType& type) {
  if (std::holds_alternative<DataType::Date>(type.v)) return TemporalClass::Date;
  if (std::holds_alternative<DataType::Time>(type.v)) return TemporalClass::Time;
  if (std::holds_alternative<DataType::Timestamp>(type.v)) return TemporalClass::Timestamp;
  const auto* custom = std::get_if<DataType::Custom>(&type.v);
  if (!custom) return TemporalClass::Unknown;
  const std::string name = ascii_uppercase(custom->name);
  if (name == "DATE") return TemporalClass::Date;
  if (name == "TIME") return TemporalClass::Time;
  if (name.size() > 4 && name.starts_with("TIME(")) return TemporalClass::Time;
  if (name == "DATETIME") return TemporalClass::Timestamp;
  if (name.size() > 8 && (name.starts_with("TIMESTAMP") || name.starts_with("DATETIME"))) return TemporalClass::Timestamp;
  if (name.starts_with("SMALLDATETIME")) return TemporalClass::Timestamp;
  return TemporalClass::Unknown;
}

namespace {

bool is_interval_step(const Expression* e) {
  if (e && e->kind() == Kind::Mul) {
    const auto& m = e->as<BinaryOp>();
    return (m.left && is_interval_valued(*m.left)) || (m.right && is_interval_valued(*m.right));
  }
  return e && is_interval_valued(*e);
}

// What a value holds by its own kind, cast or inferred type, without looking into its operands.
TemporalClass own_temporal_class(const Expression& node);

// A timestamp moved by an interval, or by a step of DATEADD or DATE_ADD: a timestamp still. The
// moved value is classed by its own kind, so that a chain of sums is not walked at every link.
bool moves_a_timestamp(const Expression& e) {
  const auto timestamp = [](const ExprPtr& x) { return x && own_temporal_class(*x) == TemporalClass::Timestamp; };
  if (e.kind() == Kind::Add || e.kind() == Kind::Sub) {
    const auto& op = e.as<BinaryOp>();
    return timestamp(op.left) && is_interval_step(op.right.get());
  }
  if (e.kind() != Kind::Function) return false;
  const auto& args = e.as<Function>().args;
  if (is_function_named(e, "DATEADD")) return args.size() == 3 && timestamp(args[2]);
  return is_function_named(e, "DATE_ADD") && args.size() == 2 && timestamp(args[0]);
}

}  // namespace

TemporalClass temporal_class_of(const Expression& node) {
  const TemporalClass own = own_temporal_class(node);
  if (own != TemporalClass::Unknown) return own;
  const Expression* e = without_parens(&node);
  return e && moves_a_timestamp(*e) ? TemporalClass::Timestamp : TemporalClass::Unknown;
}

namespace {

// The values a conditional, COALESCE, NULLIF (its first), GREATEST, LEAST, MIN or MAX (over a
// window too) gives one of; empty for other nodes.
std::vector<const Expression*> chosen_values(const Expression& e) {
  std::vector<const Expression*> values;
  const auto add = [&](const ExprPtr& value) {
    if (value) values.push_back(value.get());
  };
  switch (e.kind()) {
    case Kind::Coalesce:
      for (const ExprPtr& value : e.as<VarArgFunc>().expressions) add(value);
      break;
    case Kind::IfFunc:
      add(e.as<IfFunc>().true_value);
      add(e.as<IfFunc>().false_value);
      break;
    case Kind::Case:
      for (const auto& [condition, value] : e.as<Case>().whens) add(value);
      add(e.as<Case>().else_);
      break;
    case Kind::NullIf: add(e.as<BinaryFunc>().this_); break;
    case Kind::Min:
    case Kind::Max: add(e.as<AggFunc>().this_); break;
    case Kind::WindowFunction: add(e.as<WindowFunction>().this_); break;
    // A value of another row, or its default.
    case Kind::Lead:
    case Kind::Lag:
      add(e.as<LeadLagFunc>().this_);
      add(e.as<LeadLagFunc>().default_);
      break;
    case Kind::FirstValue:
    case Kind::LastValue: add(e.as<ValueFunc>().this_); break;
    case Kind::NthValue: add(e.as<NthValueFunc>().this_); break;
    case Kind::Function:
      if (is_function_named_any(e, {"GREATEST", "LEAST", "IFNULL", "NVL", "IIF"}))
        for (const ExprPtr& value : e.as<Function>().args) add(value);
      if (is_function_named(e, "IIF") && !values.empty()) values.erase(values.begin());
      if (is_function_named(e, "NULLIF") && !e.as<Function>().args.empty()) add(e.as<Function>().args.front());
      break;
    default: break;
  }
  return values;
}

// The class the chosen values share, those of no known class aside (a NULL, a column): the
// engines that type these values give them all one type, which a known value tells. Values of
// two known classes tell none.
TemporalClass shared_temporal_class(const std::vector<const Expression*>& values) {
  TemporalClass shared = TemporalClass::Unknown;
  for (const Expression* value : values) {
    const TemporalClass c = with_stack_growth([&] { return temporal_class_of(*value); });
    if (c == TemporalClass::Unknown) continue;
    if (shared != TemporalClass::Unknown && shared != c) return TemporalClass::Unknown;
    shared = c;
  }
  return shared;
}

TemporalClass own_temporal_class(const Expression& node) {
  const Expression* e = &node;
  while (true) {
    if (is_time_valued(e)) return TemporalClass::Time;
    // MIN and MAX give a value of their argument's type.
    if (e->kind() == Kind::Paren || e->kind() == Kind::Alias || e->kind() == Kind::Min || e->kind() == Kind::Max) {
      const Expression* inner = e->kind() == Kind::Paren   ? e->as<Paren>().this_.get()
                                : e->kind() == Kind::Alias ? e->as<Alias>().this_.get()
                                                           : e->as<AggFunc>().this_.get();
      if (!inner) return TemporalClass::Unknown;
      e = inner;
      continue;
    }
    break;
  }
  switch (e->kind()) {
    case Kind::CurrentDate:
    case Kind::ToDate:
    case Kind::Date:
    case Kind::MakeDate:
    case Kind::LastDay:
    case Kind::NextDay:
    case Kind::StrToDate:
    case Kind::DateStrToDate: return TemporalClass::Date;
    case Kind::CurrentTimestamp:
    case Kind::CurrentTimestampLTZ:
    case Kind::CurrentDatetime:
    case Kind::Localtimestamp: return TemporalClass::Timestamp;
    case Kind::Cast:
    case Kind::TryCast:
    case Kind::SafeCast: return temporal_class_of_type(e->as<Cast>().to);
    case Kind::Literal:
      if (is_literal_of<Literal::Date>(*e)) return TemporalClass::Date;
      if (is_literal_of<Literal::Timestamp>(*e)) return TemporalClass::Timestamp;
      return TemporalClass::Unknown;
    default: break;
  }
  if (e->kind() == Kind::Function && is_function_named_any(*e, {"GETDATE", "SYSDATETIME", "CURRENT_TIMESTAMP", "NOW"}))
    return TemporalClass::Timestamp;
  if (e->kind() == Kind::Function && is_function_named_any(*e, {"CURRENT_DATE", "LAST_DAY", "MAKE_DATE", "TO_DATE", "DATE"}))
    return TemporalClass::Date;
  // A DATE stepped by days or longer units, as a day step becomes, is a DATE (d + 1 + 1).
  if ((e->kind() == Kind::DateAdd || e->kind() == Kind::DateSub) && e->as<DateAddFunc>().this_ &&
      e->as<DateAddFunc>().unit <= IntervalUnit::Day && own_temporal_class(*e->as<DateAddFunc>().this_) == TemporalClass::Date)
    return TemporalClass::Date;
  // ADD_MONTHS of a DATE is a DATE (Redshift's a timestamp, which adds no days by + n).
  if (e->kind() == Kind::AddMonths && e->as<BinaryFunc>().this_ &&
      own_temporal_class(*e->as<BinaryFunc>().this_) == TemporalClass::Date)
    return TemporalClass::Date;
  // TRUNC of a date or a timestamp, with no unit, is its day; TRUNC by a unit's text (a number's
  // TRUNC takes a count of places) of a date or a value of no known type is a date.
  if (is_function_named(*e, "TRUNC") && !e->as<Function>().args.empty() && e->as<Function>().args.size() <= 2 &&
      e->as<Function>().args[0]) {
    const auto& args = e->as<Function>().args;
    const TemporalClass cut = own_temporal_class(*args[0]);
    // A step of a date (ADD_MONTHS, DATEADD) gives a date or a timestamp, whichever its argument.
    // So does DATE_TRUNC, which gives no number.
    constexpr KindSet kSteps{Kind::AddMonths, Kind::DateAdd, Kind::DateSub, Kind::DateTrunc, Kind::TimestampTrunc};
    const bool step = kSteps.contains(without_parens(args[0].get())->kind()) ||
                      is_function_named_any(*without_parens(args[0].get()), {"DATEADD", "DATE_ADD", "ADD_MONTHS", "DATE_TRUNC"});
    if (args.size() == 1 && (cut == TemporalClass::Date || cut == TemporalClass::Timestamp || step)) return TemporalClass::Date;
    if (args.size() == 2 && args[1] && plain_string_literal_text(*args[1]) &&
        (cut == TemporalClass::Date || cut == TemporalClass::Unknown))
      return TemporalClass::Date;
  }
  const DataType* inferred = inferred_type_of(*e);
  if (inferred) return temporal_class_of_type(*inferred);
  return shared_temporal_class(chosen_values(*e));
}

}  // namespace

std::optional<std::uint8_t> postgres_interval_unit_from_name(std::string_view name) {
  name = trimmed(name);
  for (const UnitWord& row : kUnitWords)
    if (row.word.size() == name.size() && ascii_iequals(row.word, name)) return row.code;
  return std::nullopt;
}

std::optional<SingleUnitInterval> single_unit_interval(const Expression& operand) {
  auto literal = interval_literal(operand);
  if (!literal || is_colon_name(literal->text)) return std::nullopt;
  return simple_interval(*literal);
}

// DuckDB takes an interval of days (or weeks, hours ...) for one of months where it holds as
// many times 30 days, and its optimizer then computes a step by one for a step by the other of
// the same value: d - INTERVAL 30 DAY beside d - INTERVAL 1 MONTH gives the month's step for
// both. Such a step is made two, of all the units but one and then of one, whose intervals are
// no months'.
constexpr std::array<std::int64_t, 5> kUnitSeconds{7 * 86400, 86400, 3600, 60, 1};  // WEEK to SECOND
constexpr std::uint8_t kWeek = 6;

// The count and unit of INTERVAL n UNIT, n a literal (under a sign and parentheses too) or a text.
std::optional<SingleUnitInterval> signed_single_unit(const Expression& step) {
  if (step.kind() != Kind::Interval) return std::nullopt;
  const auto& interval = step.as<Interval>();
  const auto* simple = interval.unit ? std::get_if<IntervalUnitSpec::Simple>(&interval.unit->v) : nullptr;
  const Expression* amount = interval.this_.get();
  bool negative = false;
  while (simple && amount && (amount->kind() == Kind::Paren || amount->kind() == Kind::Neg)) {
    negative ^= amount->kind() == Kind::Neg;
    amount = amount->kind() == Kind::Paren ? amount->as<Paren>().this_.get() : amount->as<UnaryOp>().this_.get();
  }
  const auto text = simple && amount ? number_literal_text(*amount) : std::nullopt;
  const auto count = text ? parse_interval_integer(*text) : std::nullopt;
  if (count) return SingleUnitInterval{negative ? -*count : *count, code_of(simple->unit)};
  return single_unit_interval(step);
}

bool interval_of_whole_months_in_days(const Expression& step) {
  const auto simple = signed_single_unit(step);
  if (!simple || simple->unit < kWeek || simple->unit >= kWeek + kUnitSeconds.size() || simple->count == 0) return false;
  return simple->count * kUnitSeconds[simple->unit - kWeek] % (30 * 86400) == 0;
}

ExprPtr duckdb_interval_step(Kind op, ExprPtr value, ExprPtr step) {
  if (!interval_of_whole_months_in_days(*step)) return make_binary(op, std::move(value), std::move(step));
  const auto simple = *signed_single_unit(*step);
  const auto unit = static_cast<IntervalUnit>(simple.unit - 3);
  const Int128 one = simple.count > 0 ? 1 : -1;
  // The counts are written as the step's own (INTERVAL '30' DAY reads back as a text); INTERVAL
  // -29 DAY does not read: a count below zero is parenthesized.
  const Expression* written = step->as<Interval>().this_.get();
  const bool text = written && is_literal_of<Literal::String>(*written);
  auto interval = [&](Int128 count) {
    const std::string digits = std::to_string(static_cast<std::int64_t>(count));
    if (text) return make_interval(make_string_literal(digits), unit);
    ExprPtr amount = make_number_text(digits);
    return make_interval(count < 0 ? make_paren(std::move(amount)) : std::move(amount), unit);
  };
  return make_binary(op, make_binary(op, std::move(value), interval(simple.count - one)), interval(one));
}

std::optional<Int128> parse_interval_integer(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  Int128 value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    if (__builtin_mul_overflow(value, 10, &value) || __builtin_sub_overflow(value, digit, &value)) return std::nullopt;
  }
  if (!negative && __builtin_sub_overflow(Int128{0}, value, &value)) return std::nullopt;
  return value;
}

bool moment_less_moment(Expression& value) {
  Expression* e = is_cast_like(value) ? value.as<Cast>().this_.get() : &value;
  const BinaryOp* between = e ? moment_difference(*e) : nullptr;
  if (!between) return false;
  if (temporal_class_of(*between->right) != TemporalClass::Unknown) return true;
  // A typed moment SQLite's rewrite has made its text already.
  auto text = plain_string_literal_text(*between->right);
  return text && text->size() >= 10 && std::isdigit(static_cast<unsigned char>(text->front())) && (*text)[4] == '-';
}

namespace {

// At the strict levels a refusal; otherwise the node stays, and is refused as interval
// arithmetic the target cannot write.
Result<ExprPtr> unsupported_in_strict_mode(const NormalizationContext& context, std::string_view feature) {
  if (!context.strict) return nullptr;
  return std::unexpected(SqlError::unsupported(std::string(feature), dialect_name_string(context.target)));
}

constexpr Int128 kInt128Min = static_cast<Int128>(static_cast<unsigned __int128>(1) << 127);

ExprPtr dateadd(std::string_view unit, Int128 amount, ExprPtr base) {
  std::vector<ExprPtr> args;
  args.push_back(make_node(Kind::Identifier, make_identifier(std::string(unit))));
  args.push_back(make_number_literal(static_cast<std::int64_t>(amount)));
  args.push_back(std::move(base));
  return make_function_expr("DATEADD", std::move(args));
}

// A PostgreSQL interval literal of several units as nested DATEADD calls that add exact
// months, days, hours, minutes, seconds and microseconds, in PostgreSQL's order.
Result<ExprPtr> spelled_out_interval(Expression& node, IntervalAccumulator interval,
                                     const NormalizationContext& context) {
  auto& op = node.as<BinaryOp>();
  if (node.kind() == Kind::Sub) {
    if (interval.months == kInt128Min || interval.days == kInt128Min || interval.microseconds == kInt128Min)
      return unsupported_in_strict_mode(context, "PostgreSQL interval exceeds the DATEADD integer range");
    interval.months = -interval.months;
    interval.days = -interval.days;
    interval.microseconds = -interval.microseconds;
  }
  const TemporalClass operand = temporal_class_of(*op.left);
  if (operand == TemporalClass::Unknown && interval.has_date_part && interval.has_time_part && context.strict)
    return std::unexpected(SqlError::unsupported("compound PostgreSQL interval arithmetic with an unresolved operand type",
                                                 dialect_name_string(context.target)));
  std::array<std::pair<std::string_view, Int128>, 6> parts;
  if (operand == TemporalClass::Time) {
    // A time of day wraps: whole days and months do not move it.
    IntervalAccumulator time_only;
    time_only.microseconds = interval.microseconds % 86'400'000'000;
    parts = postgres_interval_parts(time_only);
    parts[0].second = parts[1].second = 0;
  } else {
    parts = postgres_interval_parts(interval);
  }
  // Checked before the operand is moved: a refusal that is only a note leaves the node whole.
  for (const auto& part : parts)
    if (part.second != 0 && !fits_int32(part.second))
      return unsupported_in_strict_mode(context, "PostgreSQL interval exceeds the DATEADD integer range");
  ExprPtr base = operand == TemporalClass::Date && interval.has_time_part
                     ? make_cast(std::move(op.left), DataType{DataType::Timestamp{}})
                     : std::move(op.left);
  for (const auto& [unit, amount] : parts)
    if (amount != 0) base = dateadd(unit, amount, std::move(base));
  return base;
}

// A timestamp as SQLite holds it: a DATETIME call, or text with a time of day.
bool holds_time_of_day(const Expression& value) {
  if (temporal_class_of(value) == TemporalClass::Timestamp || is_function_named(value, "DATETIME")) return true;
  auto text = plain_string_literal_text(value);
  return text && text->size() > 10 && text->find(':') != std::string_view::npos;
}

// A value whose kind SQLite's rewrite can tell: a typed value, one of its date functions, or
// date text. A column of unknown type may hold a date or a timestamp, and DATE() would drop
// the time of the latter.
bool has_known_date_kind(const Expression& value) {
  return temporal_class_of(value) != TemporalClass::Unknown || is_function_named(value, "DATE") ||
         is_function_named(value, "DATETIME") || plain_string_literal_text(value);
}

// x + INTERVAL 'n' UNIT for SQLite: the modifier of its date functions, for one count of one
// unit from years to seconds; none for any other shape, which stays to be refused.
Result<ExprPtr> rewrite_sqlite_interval_arithmetic(Expression& node, const NormalizationContext& context) {
  static constexpr std::string_view kUnitNames[] = {"YEAR", "QUARTER", "MONTH", "WEEK", "DAY", "HOUR", "MINUTE", "SECOND"};
  if (node.kind() != Kind::Add && node.kind() != Kind::Sub) return nullptr;
  auto& op = node.as<BinaryOp>();
  if (!op.left || !op.right) return nullptr;
  ExprPtr* value = &op.left;
  const Expression* amount = op.right.get();
  if (node.kind() == Kind::Add && is_interval_valued(**value)) value = &op.right, amount = op.left.get();
  // The interval between two moments (PostgreSQL's ts - x) has no SQLite form to step.
  if (is_interval_valued(**value) || !is_interval_valued(*amount) || moment_difference(**value)) return nullptr;
  if (moment_less_moment(**value)) return nullptr;
  auto simple = single_unit_interval(*amount);
  if (!simple || simple->unit > kSecond || !fits_int32(simple->count)) return nullptr;
  // Hours and smaller make a timestamp of a date or a timestamp alike; days and larger keep the kind.
  if (simple->unit < kHour && !has_known_date_kind(**value)) return nullptr;
  const auto count = static_cast<std::int64_t>(node.kind() == Kind::Sub ? -simple->count : simple->count);
  // PostgreSQL's and DuckDB's sum of a date and an interval is a timestamp.
  const bool timestamp_sum = kPostgresDescendants.contains(context.source) || context.source == DialectType::DuckDB;
  const auto time = timestamp_sum || holds_time_of_day(**value) ? functions::SqliteTimeOfDay::Kept
                                                                : functions::SqliteTimeOfDay::Dropped;
  // Moved, not copied: in a chain the value is the call built for the steps before. Every unit
  // here has a modifier, so the node is never kept after this.
  return functions::sqlite_date_add(std::move(*value), make_number_literal(count), kUnitNames[simple->unit - kYear],
                                    context, time);
}

// NULLIF's value is its first: a NULLIF of a date is one.
const Expression& nullif_value(const Expression& operand) {
  const Expression* value = without_parens(&operand);
  while (true) {
    if (value->kind() == Kind::NullIf && value->as<BinaryFunc>().this_)
      value = without_parens(value->as<BinaryFunc>().this_.get());
    else if (is_function_named(*value, "NULLIF") && value->as<Function>().args.size() == 2)
      value = without_parens(value->as<Function>().args.front().get());
    else
      return *value;
  }
}

// SQLite's text of a date as ADD_MONTHS and LAST_DAY are written: a STRFTIME of a date's
// format (or of the CASE that picks one by the text's length), and a CASE or MIN among such.
bool sqlite_written_date(const Expression& value, int depth) {
  constexpr int kDeepest = 4;
  if (is_function_named(value, "STRFTIME") && !value.as<Function>().args.empty()) {
    const Expression& format = *without_parens(value.as<Function>().args.front().get());
    const auto text = plain_string_literal_text(format);
    return format.kind() == Kind::Case || (text && text->starts_with("%Y-%m-%d"));
  }
  if (depth >= kDeepest) return false;
  bool any = false;
  for (const Expression* v : trelvane::chosen_values(value)) {
    const Expression& x = *without_parens(v);
    if (x.kind() == Kind::Null) continue;
    if (!is_function_named_any(x, {"DATE", "DATETIME"}) && !sqlite_written_date(x, depth + 1)) return false;
    any = true;
  }
  return any;
}

bool is_oracle_date_operand(const Expression& operand) {
  const Expression& value = nullif_value(operand);
  const TemporalClass c = temporal_class_of(value);
  // An Oracle date cast reaches here already as SQLite's DATETIME(d); a TIMESTAMP literal keeps
  // its kind, and a text of Oracle's own is no date (it takes no days, and compares as a text).
  return c == TemporalClass::Date || c == TemporalClass::Timestamp || dialects::is_oracle_date_valued(value) ||
         is_function_named(value, "DATE") || is_function_named(value, "DATETIME") || sqlite_written_date(value, 0);
}

bool is_day_count(const Expression& value) {
  const NumericClass c = numeric_class_of(value);
  return c == NumericClass::Integer || c == NumericClass::Decimal;
}

// A value that may be a date or a number: no arithmetic (a date takes part only in + and -,
// whose chains are judged at their innermost step), literal, field (the seconds since 1970 of
// a date's difference written so) or value of a known class.
bool of_unshown_type(const Expression& e) {
  const Expression& x = *without_parens(&e);
  constexpr KindSet kShown{Kind::Add,     Kind::Sub,     Kind::Mul,      Kind::Div,  Kind::Mod,
                           Kind::Neg,     Kind::Sum,     Kind::Avg,      Kind::Count, Kind::Literal,
                           Kind::Interval, Kind::Null,   Kind::Cast,     Kind::Extract};
  if (is_function_named(x, "EPOCH")) return false;
  return !kShown.contains(x.kind()) && temporal_class_of(x) == TemporalClass::Unknown &&
         numeric_class_of(x) == NumericClass::Unknown && !dialects::is_oracle_date_valued(x);
}

// Oracle's date + n adds n days (a fraction adds hours) and keeps the time of day; SQLite
// would add to the number the date text reads as.
Result<ExprPtr> rewrite_sqlite_oracle_day_arithmetic(Expression& node, const NormalizationContext& context) {
  if (context.source != DialectType::Oracle || (node.kind() != Kind::Add && node.kind() != Kind::Sub)) return nullptr;
  auto& op = node.as<BinaryOp>();
  if (!op.left || !op.right) return nullptr;
  ExprPtr* value = &op.left;
  const Expression* amount = op.right.get();
  const auto days_of = [](const Expression& e) { return is_day_count(e) || dialects::is_day_quotient(e); };
  // The date test first: the count's class walks all the arithmetic under it, which in a chain
  // d + 1 + 1 + ... is the whole chain at every step.
  if (node.kind() == Kind::Add && is_oracle_date_operand(*amount) && days_of(**value))
    value = &op.right, amount = op.left.get();
  if (!is_oracle_date_operand(**value) || !days_of(*amount)) {
    const auto unknown = oracle_days_beside_unknown(node);
    return unknown ? unkept(context, *unknown, nullptr) : nullptr;
  }
  // SQLite would cut 1/24 to 0: a quotient adds its seconds, read exactly.
  const bool quotient = dialects::is_day_quotient(*amount);
  ExprPtr days;
  if (quotient) {
    const auto seconds = dialects::day_quotient_seconds(*amount);
    if (!seconds) return unkept(context, "Oracle date plus a quotient of days that is no whole number of seconds", nullptr);
    days = make_number_literal(*seconds);
  } else {
    days = copy_node(*amount);
  }
  if (node.kind() == Kind::Sub) days = dialects::negated_amount(std::move(days));
  // DATETIME(d) already is the cast: DATETIME(d, '1 DAY') reads it the same.
  if (is_function_named(**value, "DATETIME") && (*value)->as<Function>().args.size() == 1)
    value = &(*value)->as<Function>().args.front();
  // A date literal (or SQLite's DATE of one moved before) moved by whole days is a date at
  // midnight, written as SQLite's dates are ('2024-01-01', which compares equal to a stored
  // date); any other keeps its time of day.
  const Expression& moved = *without_parens(value->get());
  const auto text = plain_string_literal_text(moved);
  const bool date_only = is_literal_of<Literal::Date>(moved) || is_function_named(moved, "DATE") ||
                         (text && text->size() == std::string_view("YYYY-MM-DD").size());
  const bool whole_days = !quotient && numeric_class_of(*amount) == NumericClass::Integer;
  // Moved as above; days and seconds have their modifiers, so the node is never kept after this.
  return functions::sqlite_date_add(std::move(*value), std::move(days), quotient ? "SECOND" : "DAY", context,
                                    date_only && whole_days ? functions::SqliteTimeOfDay::Dropped
                                                            : functions::SqliteTimeOfDay::Kept);
}

}  // namespace

namespace {

// The values a comparison, BETWEEN, IN of a list, NULLIF's node or its call compares; none for
// another node.
std::vector<ExprPtr*> compared_values(Expression& node) {
  switch (node.kind()) {
    case Kind::NullIf: return {&node.as<BinaryFunc>().this_, &node.as<BinaryFunc>().expression};
    case Kind::Function: {
      auto& args = node.as<Function>().args;
      if (!is_function_named(node, "NULLIF") || args.size() != 2) return {};
      return {&args[0], &args[1]};
    }
    case Kind::Between: {
      auto& between = node.as<Between>();
      return {&between.this_, &between.low, &between.high};
    }
    case Kind::In: {
      auto& in = node.as<In>();
      if (in.query || in.unnest) return {};
      std::vector<ExprPtr*> values{&in.this_};
      for (ExprPtr& value : in.expressions) values.push_back(&value);
      return values;
    }
    default: return {&node.as<BinaryOp>().left, &node.as<BinaryOp>().right};
  }
}

ExprPtr as_datetime(ExprPtr value) {
  const Expression& v = *without_parens(value.get());
  if (v.kind() == Kind::Null || is_function_named(v, "DATETIME")) return value;
  std::vector<ExprPtr> args;
  args.push_back(std::move(value));
  return make_function_expr("DATETIME", std::move(args));
}

// An Oracle date as SQLite's rewrite writes one with its time of day: DATETIME's text, the
// current moment, or a value chosen among such.
bool written_with_time_of_day(const Expression& value, int depth) {
  constexpr int kDeepest = 8;
  const Expression& x = *without_parens(&value);
  if (is_function_named(x, "DATETIME") || temporal_class_of(x) == TemporalClass::Timestamp) return true;
  if (depth >= kDeepest) return false;
  return std::ranges::any_of(trelvane::chosen_values(x), [&](const Expression* chosen) {
    return written_with_time_of_day(*chosen, depth + 1);
  });
}

// A TIMESTAMP literal with a fraction of the second, which DATETIME would cut.
bool timestamp_with_fraction(const Expression& value) {
  const Expression& v = *without_parens(&value);
  const auto* stamp = v.kind() == Kind::Literal ? std::get_if<Literal::Timestamp>(&v.as<Literal>().v) : nullptr;
  return stamp && stamp->value.find('.') != std::string::npos;
}

// A moment as SQLite compares one: DATETIME's text, or JULIANDAY's count where a side has a
// fraction of the second (to the millisecond, as SQLite reads it).
ExprPtr as_moment(ExprPtr value, bool fraction) {
  if (!fraction) return as_datetime(std::move(value));
  if (without_parens(value.get())->kind() == Kind::Null) return value;
  std::vector<ExprPtr> args;
  args.push_back(std::move(value));
  return make_function_expr("JULIANDAY", std::move(args));
}

}  // namespace

bool oracle_moments_compared_as_datetimes(ExprPtr& node) {
  const std::vector<ExprPtr*> values = compared_values(*node);
  if (values.empty() || std::ranges::any_of(values, [](const ExprPtr* v) { return !*v; })) return false;
  // A date, or a value chosen among dates one of which has its time of day (NVL(TIMESTAMP '...', d)).
  const auto date = [](const ExprPtr* x) { return is_oracle_date_operand(**x) || written_with_time_of_day(**x, 0); };
  if (std::ranges::none_of(values, date)) return false;
  const bool fraction = std::ranges::any_of(values, [](const ExprPtr* v) { return timestamp_with_fraction(**v); });
  // NULLIF gives its first value as it is written, where it differs.
  const bool nullif = node->kind() == Kind::NullIf || node->kind() == Kind::Function;
  ExprPtr& first = *values.front();
  if (nullif && dialects::repeats_its_value(*first) && dialects::copies_affordably(*first)) {
    ExprPtr same = make_binary(Kind::Eq, as_moment(copy_node(*first), fraction), as_moment(std::move(*values[1]), fraction));
    CaseBranches branches;
    branches.emplace_back(std::move(same), make_null());
    node = make_case(std::move(branches), std::move(first));
    return false;
  }
  for (ExprPtr* value : values) *value = as_moment(std::move(*value), fraction);
  return false;
}

namespace {

// The places of the values a conditional of Oracle's chooses among: a CASE's, NVL2's and
// DECODE's results, COALESCE's, NVL's, LEAST's and GREATEST's (SQLite's MIN and MAX of
// several values); none for another node.
std::vector<ExprPtr*> chosen_value_places(Expression& e) {
  std::vector<ExprPtr*> places;
  const auto add = [&](ExprPtr& value) {
    if (value) places.push_back(&value);
  };
  switch (e.kind()) {
    case Kind::Case:
      for (auto& when : e.as<Case>().whens) add(std::get<1>(when));
      add(e.as<Case>().else_);
      break;
    case Kind::Coalesce:
      for (ExprPtr& value : e.as<VarArgFunc>().expressions) add(value);
      break;
    case Kind::Nvl:
      add(e.as<BinaryFunc>().this_);
      add(e.as<BinaryFunc>().expression);
      break;
    case Kind::Nvl2:
      add(e.as<Nvl2Func>().true_value);
      add(e.as<Nvl2Func>().false_value);
      break;
    case Kind::Function: {
      auto& args = e.as<Function>().args;
      const bool extreme = args.size() > 1 && is_function_named_any(e, {"MIN", "MAX"});
      if (extreme || is_function_named_any(e, {"LEAST", "GREATEST", "COALESCE", "NVL"}))
        for (ExprPtr& value : args) add(value);
      // DECODE(x, s1, r1, ..., default): its results, and its default where the count is even.
      if (is_function_named(e, "DECODE")) {
        for (std::size_t i = 2; i < args.size(); i += 2) add(args[i]);
        if (args.size() >= 4 && args.size() % 2 == 0) add(args.back());
      }
      break;
    }
    default: break;
  }
  return places;
}

// Where one of the values is written with its time of day, the others as DATETIME's text too;
// a text with a time of day is left as it is (a TIMESTAMP literal's fraction would be cut).
void datetimes_where_one_is(const std::vector<ExprPtr*>& places) {
  const auto timed = [](const ExprPtr* place) { return written_with_time_of_day(**place, 0); };
  if (!std::ranges::any_of(places, timed)) return;
  for (ExprPtr* place : places)
    if (!timed(place) && !holds_time_of_day(*without_parens(place->get()))) *place = as_datetime(std::move(*place));
}

// DECODE's value and the values it is compared with, which Oracle compares as dates where
// one of them is a date.
std::vector<ExprPtr*> decode_compared_places(Expression& call) {
  auto& args = call.as<Function>().args;
  std::vector<ExprPtr*> compared;
  for (std::size_t i = 0; i + 1 < args.size(); i += i == 0 ? 1 : 2)
    if (args[i]) compared.push_back(&args[i]);
  return compared;
}

}  // namespace

bool oracle_dates_chosen_as_datetimes(ExprPtr& node) {
  if (is_function_named(*node, "DECODE")) datetimes_where_one_is(decode_compared_places(*node));
  datetimes_where_one_is(chosen_value_places(*node));
  return false;
}

std::optional<std::string_view> oracle_days_beside_unknown(const Expression& node) {
  if (node.kind() != Kind::Add && node.kind() != Kind::Sub) return std::nullopt;
  const auto& op = node.as<BinaryOp>();
  if (!op.left || !op.right) return std::nullopt;
  // A number less a date is no Oracle value: only the left of a difference may be the date.
  const bool unknown = (is_day_count(*op.right) && of_unshown_type(*op.left)) ||
                       (node.kind() == Kind::Add && is_day_count(*op.left) && of_unshown_type(*op.right));
  if (!unknown) return std::nullopt;
  return node.kind() == Kind::Add
             ? "Oracle's + of a number and a value of unknown type (days added where that value is a DATE)"
             : "Oracle's - of a number from a value of unknown type (days taken where that value is a DATE)";
}

Result<ExprPtr> rewrite_tsql_interval_arithmetic(Expression& node, const NormalizationContext& context) {
  if (node.kind() != Kind::Add && node.kind() != Kind::Sub) return nullptr;
  const auto& op = node.as<BinaryOp>();
  if (!op.left || !op.right) return nullptr;
  if (kPostgresDescendants.contains(context.source) && is_interval_valued(*op.right)) {
    // A PostgreSQL interval literal goes to a single DATEADD only when it holds one count of
    // one unit that the operand can take as it is; otherwise it is spelled out unit by unit.
    if (auto literal = interval_literal(*op.right); literal && !is_colon_name(literal->text)) {
      if (ascii_iequals(literal->text, "infinity") || ascii_iequals(literal->text, "-infinity"))
        return unsupported_in_strict_mode(context, "PostgreSQL interval literal cannot be represented safely");
      auto simple = simple_interval(*literal);
      auto parsed = parse_postgres_interval(literal->text, literal->qualifier);
      if (!parsed) return unsupported_in_strict_mode(context, "PostgreSQL interval literal cannot be represented safely");
      if (!simple || !single_dateadd_keeps_meaning(*simple, temporal_class_of(*op.left)))
        return spelled_out_interval(node, *parsed, context);
      // A unit word the single DATEADD's reader does not know ('5 mins') is spelled out too.
      if (ExprPtr rewritten = rewrite_postgres_date_arithmetic(node, context.source)) return rewritten;
      return spelled_out_interval(node, *parsed, context);
    }
  }
  // An interval text no unit reading understood ('1 day 2 hours' from another dialect) would
  // become a DATEADD count the target cannot read: it stays, and is refused.
  return rewrite_postgres_date_arithmetic(node, context.source);
}

KindSet postgres_interval_arithmetic_kinds(DialectType target) {
  KindSet kinds = pending_refusal_kinds(target);
  kinds.add(last_resort_kinds());
  if (kTsqlFamily.contains(target) || target == DialectType::SQLite) kinds.add(KindSet{Kind::Add, Kind::Sub});
  return kinds;
}

Result<ExprPtr> rewrite_postgres_interval_arithmetic(ExprPtr node, const NormalizationContext& context) {
  // Asked of every node: the T-SQL rewrite acts on additions and subtractions only.
  const bool sum = node->kind() == Kind::Add || node->kind() == Kind::Sub;
  if (sum && kTsqlFamily.contains(context.target)) {
    Result<ExprPtr> rewritten = rewrite_tsql_interval_arithmetic(*node, context);
    if (!rewritten || *rewritten) return rewritten;
  }
  if (context.target == DialectType::SQLite) {
    Result<ExprPtr> rewritten = rewrite_sqlite_interval_arithmetic(*node, context);
    if (!rewritten || *rewritten) return rewritten;
    rewritten = rewrite_sqlite_oracle_day_arithmetic(*node, context);
    if (!rewritten || *rewritten) return rewritten;
  }
  if (auto refused = refuse_pending_construct(*node, context); !refused) return std::unexpected(std::move(refused.error()));
  return apply_last_resort_rewrite(std::move(node), context);
}

}  // namespace trelvane::normalization
