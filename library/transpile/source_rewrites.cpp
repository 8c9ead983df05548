#include "transpile/source_rewrites.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/date_steps.h"
#include "dialects/oracle/oracle.h"
#include "dialects/trino/trino.h"
#include "dialects/tsql/tsql.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "normalization/functions/builders.h"
#include "normalization/integer_text.h"
#include "normalization/later_passes.h"
#include "normalization/numeric_class.h"
#include "normalization/postgres_interval.h"
#include "normalization/temporal/builders.h"
#include "normalization/tsql_date_arithmetic.h"
#include "traversal/rewrite_walk.h"
#include "transpile/postgres_tsql_checks.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using normalization::functions::fn;

Result<void> rewrite_default(ExprPtr& slot) {
  if (!slot) return {};
  auto rewritten = traversal::walk(std::move(slot), quoted_name_to_string);
  if (!rewritten) return std::unexpected(std::move(rewritten.error()));
  slot = std::move(*rewritten);
  return {};
}

Result<void> rewrite_column_default_names(ColumnDef& column) {
  if (auto r = rewrite_default(column.default_); !r) return r;
  for (ColumnConstraint& constraint : column.constraints)
    if (auto* value = std::get_if<ColumnConstraint::Default>(&constraint.v))
      if (auto r = rewrite_default(value->value); !r) return r;
  return {};
}

}  // namespace

ExprPtr iso_week_call_as_week_of_year(ExprPtr node) {
  if (!is_call_named_any(*node, {"WEEK", "WEEKOFYEAR"}) || node->kind() != Kind::Function) return node;
  auto& call = node->as<Function>();
  if (call.quoted || !call.qualified_name.empty() || call.args.size() != 1 || !call.args[0]) return node;
  UnaryFunc week;
  week.this_ = std::move(call.args[0]);
  return make_node(Kind::WeekOfYear, std::move(week));
}

ExprPtr collapse_tsql_json_fallback(ExprPtr node) {
  if (!dialects::tsql::is_tsql_json_fallback(*node)) return node;
  return std::move(node->as<Function>().args[0]);
}

ExprPtr postgres_function_cast(ExprPtr node, DialectType target) {
  if (node->kind() != Kind::Function) return node;
  auto& f = node->as<Function>();
  if (f.args.size() != 1 || f.distinct || f.use_bracket_syntax || f.quoted || f.name.find('.') != std::string::npos)
    return node;
  auto type = postgres_type_name_to_data_type(f.name);
  if (!type) return node;
  ExprPtr cast = make_cast(std::move(f.args.front()), std::move(*type));
  if (kTsqlFamily.contains(target)) return normalization::tsql_cast_for_target(std::move(cast));
  return cast;
}

Result<ExprPtr> sqlite_quoted_defaults(ExprPtr node) {
  if (node->kind() == Kind::CreateTable) {
    for (ColumnDef& column : node->as<CreateTable>().columns)
      if (auto r = rewrite_column_default_names(column); !r) return std::unexpected(std::move(r.error()));
  } else if (node->kind() == Kind::ColumnDef) {
    if (auto r = rewrite_column_default_names(node->as<ColumnDef>()); !r) return std::unexpected(std::move(r.error()));
  } else if (node->kind() == Kind::AlterTable) {
    // ALTER TABLE ... ADD COLUMN holds its definitions as records, not nodes.
    for (AlterTableAction& action : node->as<AlterTable>().actions) {
      if (auto* add = std::get_if<AlterTableAction::AddColumn>(&action.v)) {
        if (auto r = rewrite_column_default_names(add->column); !r) return std::unexpected(std::move(r.error()));
      } else if (auto* adds = std::get_if<AlterTableAction::AddColumns>(&action.v)) {
        for (ColumnDef& column : adds->columns)
          if (auto r = rewrite_column_default_names(column); !r) return std::unexpected(std::move(r.error()));
      }
    }
  }
  return node;
}

ExprPtr quoted_name_to_string(ExprPtr node) {
  if (node->kind() == Kind::Identifier && node->as<Identifier>().quoted)
    return make_string_literal(std::move(node->as<Identifier>().name));
  if (node->kind() == Kind::Column) {
    auto& column = node->as<Column>();
    if (!column.table && column.name.quoted && !column.join_mark) return make_string_literal(std::move(column.name.name));
  }
  return node;
}

// DATE - DATE counts the days between them here; elsewhere it subtracts digits (MySQL), texts
// (SQLite) or gives an interval: it becomes the two-argument DATEDIFF, which the normalization
// writes as each target counts days.
namespace {

bool is_oracle_date_cast(const Expression& value) {
  if (value.kind() != Kind::Cast) return false;
  const auto* oracle = std::get_if<DataType::Oracle>(&value.as<Cast>().to.v);
  return oracle && (std::holds_alternative<OracleDataType::Date>(oracle->oracle_type.v) ||
                    std::holds_alternative<OracleDataType::Timestamp>(oracle->oracle_type.v));
}

bool is_oracle_date_operand(const Expression& value) {
  if (is_oracle_date_cast(value)) return true;
  const auto c = normalization::temporal_class_of(value);
  return c == normalization::TemporalClass::Date || c == normalization::TemporalClass::Timestamp ||
         dialects::is_oracle_date_valued(value);
}

// An Oracle date, or a value made of one: ADD_MONTHS and LAST_DAY, moved by a number of days, its
// TRUNC to a model, an NVL2 or any choice, aggregate or window whose values share its type one of
// whose values is one (a number beside a date is refused, a text one rare). Nested deeper than
// kDateDepth it is not looked into, so the stack stays bounded.
constexpr int kDateDepth = 16;
bool is_oracle_date_like(const Expression& e, int depth = 0) {
  const Expression& v = *without_parens(&e);
  if (is_oracle_date_operand(v)) return true;
  if (depth >= kDateDepth) return false;
  const auto date = [&](const ExprPtr& x) { return x && is_oracle_date_like(*x, depth + 1); };
  const auto days = [](const ExprPtr& x) {
    const auto c = x ? normalization::numeric_class_of(*x) : normalization::NumericClass::Unknown;
    return c == normalization::NumericClass::Integer || c == normalization::NumericClass::Decimal;
  };
  switch (v.kind()) {
    case Kind::Add: {
      const auto& op = v.as<BinaryOp>();
      return (date(op.left) && days(op.right)) || (days(op.left) && date(op.right));
    }
    case Kind::Sub: return date(v.as<BinaryOp>().left) && days(v.as<BinaryOp>().right);
    // Oracle's ADD_MONTHS and LAST_DAY give a DATE.
    case Kind::AddMonths:
    case Kind::LastDay: return true;
    case Kind::Nvl2: return date(v.as<Nvl2Func>().true_value) || date(v.as<Nvl2Func>().false_value);
    case Kind::Function:
      if (is_function_named(v, "TRUNC")) {
        const auto& args = v.as<Function>().args;
        return !args.empty() && date(args.front());
      }
      break;
    default: break;
  }
  return std::ranges::any_of(same_typed_values(v), [&](const Expression* x) { return is_oracle_date_like(*x, depth + 1); });
}

// Oracle's DATE holds a time of day, and the difference of two is a fraction of days: only a
// DATE literal and the TRUNC of a date are known to be whole days.
bool is_oracle_whole_day(const Expression& e) {
  if (is_literal_of<Literal::Date>(e)) return true;
  if (!is_function_named(e, "TRUNC")) return false;
  const auto& args = e.as<Function>().args;
  if (args.empty() || args.size() > 2 || !args[0]) return false;
  if (args.size() == 2) {
    const auto model = plain_string_literal_text(*args[1]);
    if (!model || !ascii_iequals(*model, "DD")) return false;
  }
  return is_literal_of<Literal::Date>(*args[0]) || is_literal_of<Literal::Timestamp>(*args[0]) ||
         is_oracle_date_operand(*args[0]);
}

// A date stepped by an interval of days or longer or by ADD_MONTHS, or MIN, MAX, LAG or LEAD of
// one: a date where `steps_keep_dates` (Teradata's and Snowflake's; the PostgreSQL family's and
// DuckDB's step is a timestamp). The value stepped may be of no known type: their TIMESTAMP
// takes no number of days and has no difference by -, so where the step is added to or
// subtracted from it is a DATE.
// The value MIN, MAX (over a window too), LAG, LEAD, FIRST_VALUE or LAST_VALUE gives one of,
// followed down; the value itself for another node.
const Expression* picked_value(const Expression& e) {
  const Expression* v = without_parens(&e);
  while (true) {
    const ExprPtr* value = v->kind() == Kind::Min || v->kind() == Kind::Max       ? &v->as<AggFunc>().this_
                           : v->kind() == Kind::WindowFunction                      ? &v->as<WindowFunction>().this_
                           : v->kind() == Kind::Lag || v->kind() == Kind::Lead      ? &v->as<LeadLagFunc>().this_
                           : v->kind() == Kind::FirstValue || v->kind() == Kind::LastValue ? &v->as<ValueFunc>().this_
                                                                                    : nullptr;
    if (!value || !*value) return v;
    v = without_parens(value->get());
  }
}

// LEAST and GREATEST of one are one too (their values share a type), within a few levels.
bool is_date_step(const Expression& e, int depth = 0) {
  constexpr int kDeepestChoice = 8;
  const Expression* v = picked_value(e);
  const auto any_step = [depth](const std::vector<ExprPtr>& values) {
    return std::ranges::any_of(values, [depth](const ExprPtr& x) { return x && is_date_step(*x, depth + 1); });
  };
  if ((v->kind() == Kind::Least || v->kind() == Kind::Greatest) && depth < kDeepestChoice)
    return any_step(v->as<VarArgFunc>().expressions);
  // SQLite's MIN and MAX of several values are its LEAST and GREATEST.
  if (is_function_named_any(*v, {"LEAST", "GREATEST", "MIN", "MAX"}) && depth < kDeepestChoice)
    return any_step(v->as<Function>().args);
  const Expression* moved = nullptr;
  if (v->kind() == Kind::AddMonths) moved = v->as<BinaryFunc>().this_.get();
  // The step as MySQL's DATE_ADD and SQLite's DATE already write it.
  if (is_function_named_any(*v, {"DATE_ADD", "DATE_SUB"}))
    if (const auto unit = dialects::interval_step_unit(v->as<Function>()); unit && *unit <= IntervalUnit::Day)
      moved = v->as<Function>().args.front().get();
  if (is_function_named(*v, "DATE") && v->as<Function>().args.size() > 1) moved = v->as<Function>().args.front().get();
  if ((v->kind() == Kind::Add || v->kind() == Kind::Sub) && v->as<BinaryOp>().right) {
    const Expression* step = without_parens(v->as<BinaryOp>().right.get());
    const auto* simple = step->kind() == Kind::Interval && step->as<Interval>().unit
                             ? std::get_if<IntervalUnitSpec::Simple>(&step->as<Interval>().unit->v)
                             : nullptr;
    if (simple && simple->unit <= IntervalUnit::Day) moved = v->as<BinaryOp>().left.get();
  }
  if (!moved) return false;
  const auto moved_class = normalization::temporal_class_of(*moved);
  return moved_class == normalization::TemporalClass::Date || moved_class == normalization::TemporalClass::Unknown;
}

// Steps of days followed down to the value moved: the walk offers every step of a chain, inner
// ones first, so a date's chain is short by then, and a long sum of numbers is not walked whole
// at every one of its nodes.
constexpr int kDayStepsFollowed = 64;

// A DATE moved by a whole number of days is a DATE: the value moved, through every such step
// and through MIN, MAX and the window values of one.
const Expression& moved_by_days(const Expression& e) {
  const Expression* v = picked_value(e);
  const auto whole = [](const ExprPtr& x) {
    return x && normalization::numeric_class_of(*x) == normalization::NumericClass::Integer;
  };
  for (int steps = 0; steps < kDayStepsFollowed; ++steps) {
    // A step of days written already as the target's DATE_ADD (the inner steps of a chain).
    if ((v->kind() == Kind::DateAdd || v->kind() == Kind::DateSub) && v->as<DateAddFunc>().unit == IntervalUnit::Day &&
        v->as<DateAddFunc>().this_ && whole(v->as<DateAddFunc>().interval)) {
      v = without_parens(v->as<DateAddFunc>().this_.get());
      continue;
    }
    if (v->kind() != Kind::Add && v->kind() != Kind::Sub) break;
    const auto& op = v->as<BinaryOp>();
    if (op.left && whole(op.right)) v = without_parens(op.left.get());
    else if (v->kind() == Kind::Add && op.right && whole(op.left)) v = without_parens(op.right.get());
    else break;
  }
  return *v;
}

bool is_whole_day(const Expression& e, bool oracle, bool steps_keep_dates, int depth = 0) {
  if (oracle) return is_oracle_whole_day(*without_parens(&e));
  const Expression& moved = moved_by_days(e);
  if (normalization::temporal_class_of(moved) == normalization::TemporalClass::Date ||
      (steps_keep_dates && is_date_step(moved)))
    return true;
  // A choice's values share one type: a date among values whose type does not show makes it a
  // date (MAX(COALESCE(ADD_MONTHS(d, 13), d))).
  const std::vector<const Expression*> chosen = depth < kDateDepth ? chosen_values(moved) : std::vector<const Expression*>{};
  const auto whole_day = [&](const Expression* v) { return is_whole_day(*v, oracle, steps_keep_dates, depth + 1); };
  const auto untyped = [](const Expression* v) {
    return without_parens(v)->kind() == Kind::Null ||
           (normalization::temporal_class_of(*v) == normalization::TemporalClass::Unknown &&
            normalization::numeric_class_of(*v) == normalization::NumericClass::Unknown);
  };
  return std::ranges::any_of(chosen, whole_day) &&
         std::ranges::all_of(chosen, [&](const Expression* v) { return untyped(v) || whole_day(v); });
}

// Sources whose date + INTERVAL of days or longer is a DATE.
constexpr DialectSet kStepsKeepDates{DialectType::Teradata, DialectType::Snowflake};

}  // namespace

namespace {

// An operand that may be a date where the type is not in the text: no number, interval or
// temporal value of another kind.
bool may_be_date(const Expression& e) {
  const Expression* v = without_parens(&e);
  return v->kind() != Kind::Interval && normalization::temporal_class_of(*v) == normalization::TemporalClass::Unknown &&
         normalization::numeric_class_of(*v) == normalization::NumericClass::Unknown;
}

}  // namespace

namespace {

bool is_day_count_operand(const ExprPtr& x) {
  const auto c = x ? normalization::numeric_class_of(*x) : normalization::NumericClass::Unknown;
  return c == normalization::NumericClass::Integer || c == normalization::NumericClass::Decimal;
}

// The seconds since 1970 of an Oracle date: of a date moved by a number of days, the date's
// moved by the days' seconds (the target reads no number as days).
ExprPtr oracle_epoch_seconds(ExprPtr x, DialectType target, int depth = 0) {
  while (x->kind() == Kind::Paren && x->as<Paren>().this_) x = std::move(x->as<Paren>().this_);
  if ((x->kind() == Kind::Add || x->kind() == Kind::Sub) && depth < kDateDepth) {
    auto& op = x->as<BinaryOp>();
    const bool date_first = op.left && is_oracle_date_like(*op.left) && is_day_count_operand(op.right);
    const bool days_first = x->kind() == Kind::Add && op.right && is_oracle_date_like(*op.right) &&
                            is_day_count_operand(op.left);
    if (date_first || days_first) {
      ExprPtr date = std::move(date_first ? op.left : op.right);
      ExprPtr days = make_binary(Kind::Mul, make_paren(std::move(date_first ? op.right : op.left)),
                                 make_number_literal(std::int64_t{86400}));
      return make_paren(make_binary(x->kind(), oracle_epoch_seconds(std::move(date), target, depth + 1), std::move(days)));
    }
  }
  return normalization::temporal::epoch_seconds(target, std::move(x), false);
}

// Oracle's DATE less a DATE, one of them holding a time of day: the days between them with
// their fraction, from the seconds since 1970 of each.
ExprPtr oracle_fractional_days(BinaryOp& op, DialectType target) {
  ExprPtr seconds = make_paren(make_binary(Kind::Sub, oracle_epoch_seconds(std::move(op.left), target),
                                           oracle_epoch_seconds(std::move(op.right), target)));
  // MySQL keeps an exact quotient to four places more than the dividend's: a dividend of thirty
  // keeps the fraction, exact as Oracle's NUMBER is (a double's would move a tie in a product).
  if (kMySqlFamily.contains(target)) seconds = make_cast(std::move(seconds), DataType{DataType::Decimal{65, 30}});
  return make_paren(make_binary(Kind::Div, std::move(seconds), make_number_literal(std::int64_t{86400})));
}

}  // namespace

ast::ExprPtr date_minus_date_to_datediff(ast::ExprPtr node, bool oracle, bool minus_of_digits, DialectType target,
                                         bool steps_keep_dates) {
  if (node->kind() != Kind::Sub) return node;
  auto& op = node->as<BinaryOp>();
  if (!op.left || !op.right) return node;
  const bool left = is_whole_day(*op.left, oracle, steps_keep_dates);
  const bool right = is_whole_day(*op.right, oracle, steps_keep_dates);
  // Oracle's dates beside each other count days with the fraction of a time of day.
  const bool left_date = left || (oracle && is_oracle_date_like(*op.left));
  const bool right_date = right || (oracle && is_oracle_date_like(*op.right));
  if (oracle && left_date && right_date && !(left && right) && normalization::temporal::counts_epoch_seconds(target))
    return oracle_fractional_days(op, target);
  // MySQL subtracts a date's digits and SQLite its text, whatever the other operand, and an
  // Oracle DATE less a TIMESTAMP is an interval: beside one of unknown type the difference
  // counts days only where that one is a date too.
  const bool unknown_other = (minus_of_digits || oracle) && left_date != right_date &&
                             may_be_date(left_date ? *op.right : *op.left);
  if (unknown_other)
    dialects::note_unsupported("a date minus a value of unknown type, which counts days only where that value is a date,");
  if (!(left && right) && !(unknown_other && minus_of_digits && left != right)) return node;
  return fn("DATEDIFF", std::move(op.left), std::move(op.right));
}

// DATE ± n adds days here; MySQL and SQLite would add to the digits or the text: it becomes the
// typed addition of days, or SQLite's DATE with a day modifier.
ast::ExprPtr date_plus_days_to_date_add(ast::ExprPtr node, DialectType source, DialectType target) {
  if (node->kind() != Kind::Add && node->kind() != Kind::Sub) return node;
  auto& op = node->as<BinaryOp>();
  // A count of days written as a number, negated or not (DATE '2024-03-01' + -1).
  const Expression* count = op.right.get();
  bool negative = false;
  while (count && (count->kind() == Kind::Neg || count->kind() == Kind::Paren)) {
    negative ^= count->kind() == Kind::Neg;
    count = count->kind() == Kind::Neg ? count->as<UnaryOp>().this_.get() : count->as<Paren>().this_.get();
  }
  const auto days = op.left && count ? number_literal_text(*count) : std::nullopt;
  if (!days || !is_whole_day(*op.left, false, kStepsKeepDates.contains(source))) return node;
  if (target == DialectType::SQLite) {
    const bool back = (node->kind() == Kind::Sub) != negative;
    ExprPtr step = make_string_literal((back ? "-" : "") + std::string(*days) + " DAY");
    return fn("DATE", std::move(op.left), std::move(step));
  }
  DateAddFunc add;
  add.this_ = std::move(op.left);
  add.interval = std::move(op.right);
  add.unit = IntervalUnit::Day;
  return make_node(node->kind() == Kind::Add ? Kind::DateAdd : Kind::DateSub, std::move(add));
}

namespace {
bool is_date(const ExprPtr& e) { return e && normalization::temporal_class_of(*e) == normalization::TemporalClass::Date; }
// An interval of a whole number of days or longer units, which leaves a DATE's time at midnight.
// The unit is written after the interval's amount or inside its text ('1 month').
bool steps_whole_days(const ExprPtr& e) {
  if (!e || e->kind() != Kind::Interval) return false;
  const Interval& i = e->as<Interval>();
  std::optional<IntervalUnitSpec> spec = i.unit;
  if (!spec && i.this_)
    if (const auto text = plain_string_literal_text(*i.this_))
      if (auto split = dialects::split_interval_text(*text)) spec = std::move(split->second);
  const auto* simple = spec ? std::get_if<IntervalUnitSpec::Simple>(&spec->v) : nullptr;
  return simple && simple->unit <= IntervalUnit::Day;
}
}  // namespace

ast::ExprPtr date_plus_interval_as_date(ast::ExprPtr node) {
  if (is_function_named_any(*node, {"DATE_ADD", "DATE_SUB", "ADDDATE", "SUBDATE"})) {
    auto& args = node->as<Function>().args;
    if (args.size() != 2 || !steps_whole_days(args[1]) || !is_date(args[0])) return node;
    const Kind op = is_function_named_any(*node, {"DATE_SUB", "SUBDATE"}) ? Kind::Sub : Kind::Add;
    return normalization::functions::duckdb_date_step(op, std::move(args[0]), std::move(args[1]));
  }
  if (node->kind() != Kind::Add && node->kind() != Kind::Sub) return node;
  auto& op = node->as<BinaryOp>();
  if (!op.left || !op.right) return node;
  if (node->kind() == Kind::Add && op.left->kind() == Kind::Interval && is_date(op.right)) std::swap(op.left, op.right);
  if (!steps_whole_days(op.right) || !is_date(op.left)) return node;
  return normalization::functions::duckdb_date_step(node->kind(), std::move(op.left), std::move(op.right));
}

namespace {

bool is_day_count(const Expression& value) {
  const auto c = normalization::numeric_class_of(value);
  return c == normalization::NumericClass::Integer || c == normalization::NumericClass::Decimal;
}

// Targets whose writers spell a typed addition in their own function or interval form; the
// others get date + INTERVAL.
constexpr DialectSet kTypedDayAddition{
    DialectType::PostgreSQL, DialectType::Redshift, DialectType::Materialize, DialectType::RisingWave,
    DialectType::CockroachDB, DialectType::MySQL, DialectType::TiDB, DialectType::SingleStore, DialectType::Doris,
    DialectType::StarRocks, DialectType::DuckDB, DialectType::TSQL, DialectType::Fabric, DialectType::Snowflake,
    DialectType::BigQuery, DialectType::Trino, DialectType::Presto, DialectType::Databricks, DialectType::Vertica};

// A fraction of a day in seconds: a literal of whole seconds folded (read without floating
// point), any other value multiplied.
ExprPtr day_fraction_in_seconds(ExprPtr days) {
  constexpr std::int64_t kDaySeconds = 86400;
  const auto text = number_literal_text(*days);
  const auto decimal = text ? normalization::parse_postgres_interval_text(*text) : std::nullopt;
  if (decimal && decimal->scale <= 18) {
    normalization::Int128 divisor = 1;
    for (std::uint32_t i = 0; i < decimal->scale; ++i) divisor *= 10;
    const normalization::Int128 scaled = decimal->mantissa * kDaySeconds;
    const normalization::Int128 seconds = scaled / divisor;
    if (scaled % divisor == 0 && seconds >= INT64_MIN && seconds <= INT64_MAX)
      return make_number_literal(static_cast<std::int64_t>(seconds));
  }
  return make_binary(Kind::Mul, std::move(days), make_number_literal(kDaySeconds));
}

std::optional<std::int64_t> integer_literal(const Expression& value) {
  const auto text = number_literal_text(value);
  return text ? normalization::signed_integer_text(*text) : std::nullopt;
}

// Teradata's interval literals hold two digits of days by default, and SECOND alone two digits
// of seconds: whole seconds within 99 days are written as DAY TO SECOND ('0 12:00:00'); what
// does not fit is noted and left in the standard form.
ExprPtr teradata_day_to_second(const Expression& amount, IntervalUnit unit) {
  constexpr std::int64_t kMaxDays = 99;
  const auto n = integer_literal(amount);
  if (!n || *n < 0 || (unit == IntervalUnit::Day ? *n : *n / 86400) > kMaxDays) {
    dialects::note_unsupported("Oracle date plus a number of days Teradata's default interval precision cannot hold");
    return nullptr;
  }
  if (unit == IntervalUnit::Day) return nullptr;
  char text[32];
  std::snprintf(text, sizeof text, "%lld %02lld:%02lld:%02lld", static_cast<long long>(*n / 86400),
                static_cast<long long>(*n % 86400 / 3600), static_cast<long long>(*n % 3600 / 60),
                static_cast<long long>(*n % 60));
  Interval span;
  span.this_ = make_string_literal(text);
  span.unit = IntervalUnitSpec{IntervalUnitSpec::Span{IntervalSpan{IntervalUnit::Day, IntervalUnit::Second}}};
  return make_node(Kind::Interval, std::move(span));
}

// date + INTERVAL '2' DAY: the standard quantity is a text.
ExprPtr interval_addition(Kind op, ExprPtr date, ExprPtr amount, IntervalUnit unit, DialectType target) {
  if (target == DialectType::Teradata)
    if (ExprPtr span = teradata_day_to_second(*amount, unit)) return make_binary(op, std::move(date), std::move(span));
  if (const auto number = number_literal_text(*amount)) amount = make_string_literal(std::string(*number));
  return make_binary(op, std::move(date), make_interval(std::move(amount), unit));
}

// T-SQL's DATEADD cuts its number to an integer, so seconds must be a whole literal.
void note_cut_seconds(const Expression& amount, IntervalUnit unit, DialectType target) {
  if (kTsqlFamily.contains(target) && unit == IntervalUnit::Second && !integer_literal(amount))
    dialects::note_unsupported("Oracle date plus a fraction of a day that is no whole number of seconds");
}

}  // namespace

// Oracle's date ± n adds n days (a fraction as hours, minutes and seconds) and keeps the time of
// day; other targets reject it or add to the digits: it becomes the typed addition of days, or
// of seconds when n need not be whole.
ExprPtr oracle_date_plus_days_to_date_add(ExprPtr node, DialectType target) {
  if (node->kind() != Kind::Add && node->kind() != Kind::Sub) return node;
  auto& op = node->as<BinaryOp>();
  if (!op.left || !op.right) return node;
  const auto days = [](const Expression& e) { return is_day_count(e) || dialects::is_day_quotient(e); };
  // The date test first: the count's class walks all the arithmetic under it, which in a chain
  // d + 1 + 1 + ... is the whole chain at every step.
  // A date already moved by days is one too, where additions are met before subtractions.
  if (node->kind() == Kind::Add && is_oracle_date_like(*op.right) && days(*op.left)) std::swap(op.left, op.right);
  if (!is_oracle_date_like(*op.left) || !days(*op.right)) {
    if (const auto unknown = normalization::oracle_days_beside_unknown(*node)) dialects::note_unsupported(*unknown);
    return node;
  }
  const bool whole = normalization::numeric_class_of(*op.right) == normalization::NumericClass::Integer;
  ExprPtr amount;
  if (dialects::is_day_quotient(*op.right)) {
    const auto seconds = dialects::day_quotient_seconds(*op.right);
    if (!seconds) {
      dialects::note_unsupported("Oracle date plus a quotient of days that is no whole number of seconds");
      return node;
    }
    amount = make_number_literal(*seconds);
  } else {
    amount = whole ? std::move(op.right) : day_fraction_in_seconds(std::move(op.right));
  }
  const IntervalUnit unit = whole ? IntervalUnit::Day : IntervalUnit::Second;
  note_cut_seconds(*amount, unit, target);
  if (node->kind() == Kind::Sub && (kTypedDayAddition.contains(target) || target == DialectType::HANA))
    amount = dialects::negated_amount(std::move(amount));
  // HANA writes no typed addition: it adds through ADD_DAYS and ADD_SECONDS.
  if (target == DialectType::HANA)
    return fn(whole ? "ADD_DAYS" : "ADD_SECONDS", std::move(op.left), std::move(amount));
  if (!kTypedDayAddition.contains(target))
    return interval_addition(node->kind(), std::move(op.left), std::move(amount), unit, target);
  DateAddFunc add;
  add.this_ = std::move(op.left);
  add.interval = std::move(amount);
  add.unit = unit;
  return make_node(Kind::DateAdd, std::move(add));
}

namespace {

// A decimal text cut to a whole number, or rounded with a half away from zero; nullopt for any
// other text.
std::optional<std::string> whole_number_text(std::string_view text, bool round) {
  const std::size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return std::nullopt;
  std::string whole(text.substr(sign, point - sign));
  const std::string_view fraction = text.substr(point + 1);
  auto digits = [](std::string_view t) { return std::ranges::all_of(t, [](char ch) { return ch >= '0' && ch <= '9'; }); };
  if (!digits(whole) || !digits(fraction) || (whole.empty() && fraction.empty())) return std::nullopt;
  if (whole.empty()) whole = "0";
  if (round && !fraction.empty() && fraction[0] >= '5') {
    std::size_t i = whole.size();
    while (i > 0 && whole[i - 1] == '9') whole[--i] = '0';
    if (i == 0) whole.insert(whole.begin(), '1');
    else ++whole[i - 1];
  }
  const bool zero = whole.find_first_not_of('0') == std::string::npos;
  return (text[0] == '-' && !zero ? "-" : "") + whole;
}

}  // namespace

// MySQL rounds a number of days, hours or any unit but seconds to a whole one (INTERVAL 1.5 DAY
// is two days) and reads a quoted one up to its fraction ('1.5' DAY is one day); other dialects
// read either amount as a text that keeps the fraction. A negated number stays a negation.
ExprPtr mysql_interval_number_as_text(ExprPtr node) {
  if (node->kind() != Kind::Interval) return node;
  auto& interval = node->as<Interval>();
  const auto* simple = interval.unit ? std::get_if<IntervalUnitSpec::Simple>(&interval.unit->v) : nullptr;
  if (!interval.this_ || !simple) return node;
  const bool whole_units = simple->unit != IntervalUnit::Second;
  if (const auto text = plain_string_literal_text(*interval.this_)) {
    if (auto cut = whole_units ? whole_number_text(*text, false) : std::nullopt)
      interval.this_ = make_string_literal(std::move(*cut));
    return node;
  }
  const bool negated = interval.this_->kind() == Kind::Neg;
  ExprPtr& amount = negated ? interval.this_->as<UnaryOp>().this_ : interval.this_;
  const auto number = amount ? number_literal_text(*amount) : std::nullopt;
  if (!number) return node;
  auto rounded = whole_units ? whole_number_text(*number, true) : std::nullopt;
  if (negated) {
    if (rounded) amount = make_number_text(std::move(*rounded));
    return node;
  }
  amount = make_string_literal(rounded ? std::move(*rounded) : std::string(*number));
  return node;
}

namespace {

// One argument, the name unquoted: a quoted name, or another count of arguments, is a user's.
ExprPtr renamed_length(ExprPtr node, std::initializer_list<std::pair<std::string_view, std::string_view>> names) {
  if (node->kind() != Kind::Function) return node;
  auto& call = node->as<Function>();
  if (call.quoted || call.args.size() != 1) return node;
  for (const auto& [from, to] : names)
    if (ascii_iequals(call.name, from)) {
      call.name = to;
      break;
    }
  return node;
}

}  // namespace

namespace {

// ClickHouse's calls that give an array.
constexpr std::string_view kArrayCalls[] = {
    "array",        "range",         "arrayMap",      "arrayFilter",    "arrayConcat",  "arraySort",
    "arrayReverseSort", "arrayReverse", "arrayDistinct", "arraySlice",  "arrayEnumerate", "arrayCompact",
    "arrayPushBack", "arrayPushFront", "arrayPopBack", "arrayPopFront", "arrayIntersect", "arrayFlatten",
    "arrayZip",     "splitByChar",   "splitByString", "splitByRegexp", "groupArray",   "groupUniqArray"};

bool is_array_value(const Expression& e) {
  if (e.kind() == Kind::Array || e.kind() == Kind::ArrayFunc) return true;
  if (e.kind() != Kind::Function) return false;
  const std::string& called = e.as<Function>().name;
  return std::ranges::any_of(kArrayCalls, [&](std::string_view name) { return ascii_iequals(called, name); });
}

}  // namespace

ExprPtr byte_length_as_octet_length(ExprPtr node) {
  if (node->kind() == Kind::Function) {
    auto& call = node->as<Function>();
    // ClickHouse's length of an array counts its elements.
    if (!call.quoted && call.args.size() == 1 && call.args[0] && ascii_iequals(call.name, "LENGTH") &&
        is_array_value(*call.args[0])) {
      UnaryFunc size;
      size.this_ = std::move(call.args[0]);
      return make_node(Kind::ArraySize, std::move(size));
    }
  }
  return renamed_length(std::move(node), {{"LENGTH", "OCTET_LENGTH"}});
}

ExprPtr octet_length_for_duckdb(ExprPtr node) {
  if (node->kind() != Kind::Function) return node;
  const auto& call = node->as<Function>();
  if (call.quoted || call.args.size() != 1 || !call.args[0] || !ascii_iequals(call.name, "OCTET_LENGTH")) return node;
  // A cast to bytes already is what DuckDB's OCTET_LENGTH reads.
  const Expression& operand = *call.args[0];
  if (operand.kind() == Kind::Cast && std::visit([]<class T>(const T&) {
        return std::is_same_v<T, DataType::Binary> || std::is_same_v<T, DataType::VarBinary> ||
               std::is_same_v<T, DataType::Blob>;
      }, operand.as<Cast>().to.v))
    return node;
  return make_duckdb_typed_length(operand, "STRLEN");
}

ExprPtr lengths_as_mysql_names(ExprPtr node) {
  return renamed_length(std::move(node), {{"LENGTH", "CHAR_LENGTH"}, {"LEN", "CHAR_LENGTH"}, {"OCTET_LENGTH", "LENGTH"}});
}

namespace {

bool is_whole_number_text(std::string_view text) {
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

ExprPtr interval_text_as_mysql_unit(ExprPtr node) {
  if (node->kind() != Kind::Interval) return node;
  auto& interval = node->as<Interval>();
  if (interval.unit || !interval.this_) return node;
  const auto text = plain_string_literal_text(*interval.this_);
  if (!text) return node;
  auto split = normalization::interval_from_text(*text);
  const auto amount = split ? number_literal_text(*split->first) : std::nullopt;
  // MySQL has no millisecond or nanosecond unit, and rounds a fraction to a whole unit.
  if (!amount || !is_whole_number_text(*amount) || split->second == IntervalUnit::Millisecond ||
      split->second == IntervalUnit::Nanosecond) {
    dialects::note_unsupported("INTERVAL '" + std::string(*text) + "' of several units or a fraction");
    return node;
  }
  interval.this_ = std::move(split->first);
  interval.unit = IntervalUnitSpec{IntervalUnitSpec::Simple{split->second, false}};
  return node;
}

}  // namespace trelvane::transpile
