#include "transpile/source_calls.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/named_rules.h"
#include "dialects/transform_helpers.h"
#include "dialects/transform_notes.h"
#include "dialects/trunc_models.h"

namespace trelvane::transpile {
namespace {

using ast::ExprPtr;
using ast::Kind;
using D = DialectType;
using Args = std::vector<ExprPtr>;

// An operand of an operator built from a call's argument: the argument held in parentheses
// unless it is a name, a literal or a call.
ExprPtr operand(ExprPtr e) {
  switch (e->kind()) {
    case Kind::Column: case Kind::Literal: case Kind::Function: case Kind::Paren: return e;
    default: return make_paren(std::move(e));
  }
}

template <Kind K>
ExprPtr binary_operator(Args a) {
  return make_paren(make_binary(K, operand(std::move(a[0])), operand(std::move(a[1]))));
}

template <Kind K>
ExprPtr binary_function(Args a) {
  ast::BinaryFunc f;
  f.this_ = std::move(a[0]);
  f.expression = std::move(a[1]);
  return ast::make_node(K, std::move(f));
}

template <Kind K>
ExprPtr unary_function(Args a) { return dialects::make_unary_func(K, std::move(a[0])); }

// An aggregate node under its canonical name, as the parser names it.
ExprPtr named_aggregate(Kind kind, std::string_view name, ExprPtr value) {
  ExprPtr node = dialects::make_agg_func(kind, std::move(value), nullptr, false);
  node->as<ast::AggFunc>().name = std::string(name);
  return node;
}

constexpr char kSum[] = "SUM", kAvg[] = "AVG", kMin[] = "MIN", kMax[] = "MAX", kAnyValue[] = "ANY_VALUE";
constexpr char kBoolOr[] = "BOOL_OR", kStddevSamp[] = "STDDEV_SAMP", kStddevPop[] = "STDDEV_POP",
               kVarPop[] = "VAR_POP", kMode[] = "MODE";

template <Kind K, const char* Name>
ExprPtr aggregate(Args a) { return named_aggregate(K, Name, std::move(a[0])); }
// ClickHouse's -If combinator (sumIf(x, c)) aggregates only the rows its condition holds for,
// as a FILTER does.
template <Kind K, const char* Name>
ExprPtr filtered_aggregate(Args a) {
  ExprPtr node = dialects::make_agg_func(K, std::move(a[0]), std::move(a[1]), false);
  node->as<ast::AggFunc>().name = std::string(Name);
  return node;
}
// An aggregate node without a name: each target's writer gives its own.
template <Kind K>
ExprPtr unnamed_aggregate(Args a) { return dialects::make_agg_func(K, std::move(a[0]), nullptr, false); }

template <Kind K>
ExprPtr unary_operator(Args a) {
  ast::UnaryOp op;
  op.this_ = operand(std::move(a[0]));
  return make_paren(ast::make_node(K, std::move(op)));
}

// The value itself: SQLite's planner hints and Spark's POSITIVE.
ExprPtr argument(Args a) { return make_paren(std::move(a[0])); }


ExprPtr substring(Args a) {
  ast::SubstringFunc f;
  f.this_ = std::move(a[0]);
  f.start = std::move(a[1]);
  if (a.size() > 2) f.length = std::move(a[2]);
  return ast::make_node(Kind::Substring, std::move(f));
}

ExprPtr squared(Args a) {
  a.push_back(make_number_text("2"));
  return binary_function<Kind::Power>(std::move(a));
}

// Spark's exact percentile, interpolated between the nearest values, of one fraction.
ExprPtr percentile_cont(Args a) {
  ast::AggregateFunction fraction;
  fraction.name = "PERCENTILE_CONT";
  fraction.args.push_back(std::move(a[1]));
  ast::Ordered order;
  order.this_ = std::move(a[0]);
  ast::WithinGroup within;
  within.this_ = ast::make_node(Kind::AggregateFunction, std::move(fraction));
  within.order_by.push_back(std::move(order));
  return ast::make_node(Kind::WithinGroup, std::move(within));
}
bool second_is_number(const Args& a) { return number_literal_text(*a[1]).has_value(); }

// Snowflake's SHA2 digests in 256 bits unless told otherwise.
ExprPtr sha2_of_256(Args a) {
  a.push_back(make_number_text("256"));
  return make_function_expr("SHA2", std::move(a));
}

// T-SQL's CHOOSE(i, a, b, ...): the i-th value, NULL past either end; the index is read as an
// integer, its fraction cut off, which FLOOR does for every index that chooses a value.
ExprPtr choose(Args a) {
  ast::Case c;
  c.operand = std::move(a[0]);
  if (!is_whole_number_literal(*c.operand)) {
    ast::FloorFunc floor;
    floor.this_ = std::move(c.operand);
    c.operand = ast::make_node(Kind::Floor, std::move(floor));
  }
  for (std::size_t i = 1; i < a.size(); ++i)
    c.whens.emplace_back(make_number_text(std::to_string(i)), std::move(a[i]));
  return ast::make_node(Kind::Case, std::move(c));
}

// BigQuery's IEEE_DIVIDE as the division of doubles, where the target's gives IEEE's infinities
// and NaN for a zero divisor.
ExprPtr double_division(Args a) {
  ExprPtr dividend = make_cast(std::move(a[0]), ast::DataType{ast::DataType::Double{}});
  ExprPtr divisor = make_cast(std::move(a[1]), ast::DataType{ast::DataType::Double{}});
  return make_paren(make_binary(Kind::Div, std::move(dividend), std::move(divisor)));
}

// ClickHouse's toDate: of a text, a Date or a DateTime its date; of a number below 65536 the
// days since 1970-01-01 (a larger one counts seconds: left to the note of an unknown call).
std::optional<std::int64_t> whole_number(const ast::Expression& e) {
  const auto text = number_literal_text(e);
  std::int64_t value = 0;
  if (!text || std::from_chars(text->data(), text->data() + text->size(), value).ptr != text->data() + text->size())
    return std::nullopt;
  return value;
}
bool date_of_days_or_value(const Args& a) {
  if (a[0]->kind() == Kind::Literal && !plain_string_literal_text(*a[0])) {
    const auto days = whole_number(*a[0]);
    return days && *days >= 0 && *days < 65536;
  }
  return true;
}
ExprPtr clickhouse_date(Args a) {
  const ast::DataType date{ast::DataType::Date{}};
  if (!whole_number(*a[0])) return make_cast(std::move(a[0]), date);
  ast::DateAddFunc add;
  add.this_ = make_cast(make_string_literal("1970-01-01"), date);
  add.interval = std::move(a[0]);
  add.unit = ast::IntervalUnit::Day;
  // PostgreSQL's date plus an interval is a timestamp.
  return make_cast(ast::make_node(Kind::DateAdd, std::move(add)), date);
}
// Its toDateTime of a text, a Date or a DateTime (a number counts seconds: left to the note).
bool no_number(const Args& a) { return !number_literal_text(*a[0]); }
ExprPtr clickhouse_date_time(Args a) { return make_cast(std::move(a[0]), ast::DataType{ast::DataType::Timestamp{}}); }

// ClickHouse's toDecimal32, toDecimal64, toDecimal128 and toDecimal256(x, S): a decimal of 9,
// 18, 38 or 76 digits, S of them places, whose extra places are cut off. A literal number of no
// more places than S, or an integer, is the cast to it; any other value is left to the note.
std::optional<std::size_t> literal_places(const ast::Expression& e) {
  const ast::Expression* number = e.kind() == Kind::Neg ? e.as<ast::UnaryOp>().this_.get() : &e;
  const auto text = number ? number_literal_text(*number) : std::nullopt;
  if (!text || text->find_first_of("eE") != std::string_view::npos) return std::nullopt;
  const std::size_t point = text->find('.');
  return point == std::string_view::npos ? 0 : text->size() - point - 1;
}
bool shows_integer(const ast::Expression& e);
template <std::uint32_t Digits>
bool exact_decimal_literal(const Args& a) {
  const auto scale = whole_number(*a[1]);
  const auto places = shows_integer(*a[0]) ? std::optional<std::size_t>{0} : literal_places(*a[0]);
  return scale && places && *scale >= 0 && *scale <= Digits && *places <= static_cast<std::size_t>(*scale);
}
template <std::uint32_t Digits>
ExprPtr decimal_cast(Args a) {
  const auto scale = static_cast<std::uint32_t>(*whole_number(*a[1]));
  return make_cast(std::move(a[0]), ast::DataType{ast::DataType::Decimal{Digits, scale}});
}

// ClickHouse's toString of a value whose type shows: an integer's digits, a Date's ISO text and
// a text itself, which every target's cast to text writes alike. A float's or a decimal's text,
// ClickHouse's own spelling, is left to the note.
// ClickHouse's value whose type shows an integer: a whole literal, negated too, a cast to an
// integer type, a date part of whole units (toMonth is read as an EXTRACT) or toInt32 and the like.
bool shows_integer(const ast::Expression& e) {
  using DT = ast::DataType;
  const ast::Expression* value = without_parens(&e);
  if (value->kind() == Kind::Neg && value->as<ast::UnaryOp>().this_) value = without_parens(value->as<ast::UnaryOp>().this_.get());
  if (whole_number(*value)) return true;
  if (value->kind() == Kind::Extract) {
    using F = ast::DateTimeField;
    const auto& field = value->as<ast::ExtractFunc>().field.v;
    return std::holds_alternative<F::Year>(field) || std::holds_alternative<F::Quarter>(field) ||
           std::holds_alternative<F::Month>(field) || std::holds_alternative<F::Day>(field) ||
           std::holds_alternative<F::DayOfYear>(field) || std::holds_alternative<F::Hour>(field) ||
           std::holds_alternative<F::Minute>(field);
  }
  if (is_cast_like(*value)) {
    const auto& to = value->as<ast::Cast>().to.v;
    return std::holds_alternative<DT::TinyInt>(to) || std::holds_alternative<DT::SmallInt>(to) ||
           std::holds_alternative<DT::Int>(to) || std::holds_alternative<DT::BigInt>(to);
  }
  return is_call_named_any(*value, {"toInt8", "toInt16", "toInt32", "toInt64", "toUInt8", "toUInt16", "toUInt32"});
}
bool whole_date_or_text(const ast::Expression& e) {
  const ast::Expression* value = without_parens(&e);
  if (shows_integer(*value) || plain_string_literal_text(*value) || is_call_named(*value, "toDate")) return true;
  return is_cast_like(*value) && std::holds_alternative<ast::DataType::Date>(value->as<ast::Cast>().to.v);
}
bool shows_whole_date_or_text(const Args& a) { return whole_date_or_text(*a[0]); }
ExprPtr text_of(Args a) { return make_cast(std::move(a[0]), ast::DataType{ast::DataType::Text{}}); }

// The Hive family's CONCAT_WS of one array joins its elements, skipping NULLs, and of a NULL
// array is empty; the others' CONCAT_WS writes the array's own text ('{a,b}'). A separator that
// is a text literal, and an array the text shows: a collected list or set, an array literal, a
// split or a sorted one of these.
bool shown_array(const ast::Expression& e) {
  constexpr std::string_view kArrays[] = {"COLLECT_LIST", "COLLECT_SET", "ARRAY", "SPLIT", "SORT_ARRAY",
                                          "ARRAY_SORT", "ARRAY_DISTINCT"};
  if (e.kind() == Kind::Array) return true;
  if (e.kind() != Kind::Function && e.kind() != Kind::AggregateFunction) return false;
  return std::ranges::any_of(kArrays, [&](std::string_view name) { return is_call_named(e, name); });
}
bool separator_and_shown_array(const Args& a) {
  return a[0]->kind() == Kind::Literal && string_kind_literal_text(*a[0]) && shown_array(*a[1]);
}
ExprPtr joined_elements(Args a) {
  std::swap(a[0], a[1]);
  Args choice;
  choice.push_back(make_function_expr("ARRAY_JOIN", std::move(a)));
  choice.push_back(make_string_literal(""));
  return dialects::make_var_arg_func(Kind::Coalesce, std::move(choice));
}

// Exasol's ADD_WEEKS(d, n): the date step every target writes its own way.
ExprPtr week_step(Args a) {
  ast::DateAddFunc add;
  add.this_ = std::move(a[0]);
  add.interval = std::move(a[1]);
  add.unit = ast::IntervalUnit::Week;
  return ast::make_node(Kind::DateAdd, std::move(add));
}

// Teradata's TD_DAY_OF_WEEK counts from Sunday 1: (ISODOW(d) % 7) + 1, from the ISO weekday
// every target writes whatever its own numbering.
ExprPtr sunday_first_weekday(Args a) {
  ExprPtr iso = dialects::make_unary_func(Kind::DayOfWeekIso, std::move(a[0]));
  ExprPtr sunday_zero = make_paren(make_binary(Kind::Mod, std::move(iso), make_number_text("7")));
  return make_paren(make_binary(Kind::Add, std::move(sunday_zero), make_number_text("1")));
}

// Teradata's TRUNC(d, 'D'), 'DY' or 'DAY' cuts to the Sunday that starts d's week. Oracle's
// cuts to the first day of the week its session's territory sets: the Sunday of America's,
// noted as no target reads the session's.
bool week_start_model(const Args& a) {
  const auto model = plain_string_literal_text(*a[1]);
  return model && name_in(*model, {"D", "DY", "DAY"});
}
ExprPtr sunday_week_start(Args a) { return dialects::sunday_week_start(std::move(a[0])); }
ExprPtr session_week_start(Args a) {
  dialects::note_unsupported("TRUNC to the first day of the week the session sets");
  return sunday_week_start(std::move(a));
}

// The last day of x's month, which every target writes its own way (Trino's LAST_DAY_OF_MONTH).
ExprPtr last_day(ExprPtr x) {
  ast::LastDayFunc f;
  f.this_ = std::move(x);
  return ast::make_node(Kind::LastDay, std::move(f));
}
ExprPtr last_day_of_month(Args a) { return last_day(std::move(a[0])); }
// Teradata's OADD_MONTHS(d, n) takes the last day of a month to the last day of the month n
// later, any other day as ADD_MONTHS does: CASE WHEN LAST_DAY(d) = d THEN LAST_DAY(ADD_MONTHS(d, n))
// ELSE ADD_MONTHS(d, n) END, of the nodes every target writes its own way.
ExprPtr month_end_step(Args a) {
  auto months_on = [&] {
    Args step;
    step.push_back(copy_node(*a[0]));
    step.push_back(copy_node(*a[1]));
    return binary_function<Kind::AddMonths>(std::move(step));
  };
  const bool date = is_literal_of<ast::Literal::Date>(*a[0]) ||
                    (a[0]->kind() == Kind::Cast && std::holds_alternative<ast::DataType::Date>(a[0]->as<ast::Cast>().to.v));
  ExprPtr day = date ? copy_node(*a[0]) : make_cast(copy_node(*a[0]), ast::DataType{ast::DataType::Date{}});
  CaseBranches branches;
  branches.emplace_back(make_binary(Kind::Eq, last_day(copy_node(*a[0])), std::move(day)), last_day(months_on()));
  return make_case(std::move(branches), months_on());
}

// A random UUID, which each target draws by its own call.
// Redshift's DATE_PART is a DOUBLE PRECISION, where the others' reading of it is an integer.
ExprPtr double_date_part(Args a) { return make_cast(make_function_expr("DATE_PART", std::move(a)), ast::DataType{ast::DataType::Double{}}); }
ExprPtr random_uuid(Args) { return ast::make_node(Kind::Uuid, ast::Uuid{}); }
// Oracle's SYSTIMESTAMP, T-SQL's SYSDATETIMEOFFSET and DuckDB's GET_CURRENT_TIMESTAMP, the
// current time with its zone.
ExprPtr current_timestamp(Args) { return ast::make_node(Kind::CurrentTimestamp, ast::CurrentTimestamp{}); }
// Teradata's TO_BYTES(text, 'base16') decodes hex digits, as the UNHEX call the targets' rules spell.
bool base16_format(const Args& a) {
  const auto format = plain_string_literal_text(*a[1]);
  return format && ascii_iequals(*format, "base16");
}
ExprPtr unhex_call(Args a) {
  a.pop_back();
  return make_function_expr("UNHEX", std::move(a));
}

// SQLite's json(text) is the text minified, whitespace outside its strings taken out: of a
// literal, that literal.
std::optional<std::string> minified_json(std::string_view text) {
  std::string minified;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      escaped = !escaped && c == '\\';
      if (c == '"' && !escaped) in_string = false;
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      continue;
    } else {
      in_string = c == '"';
    }
    minified += c;
  }
  if (in_string || minified.empty() || std::string_view("{[").find(minified.front()) == std::string_view::npos) return std::nullopt;
  return minified;
}
bool is_json_literal(const Args& a) {
  auto text = plain_string_literal_text(*a[0]);
  return text && minified_json(*text).has_value();
}
ExprPtr json_text(Args a) { return make_string_literal(*minified_json(*plain_string_literal_text(*a[0]))); }

struct SourceCall {
  DialectSet sources;
  std::string_view name;
  std::size_t min_args;
  std::size_t max_args;
  ExprPtr (*build)(Args args);
  // Targets that keep the source's own call, which the node would write otherwise.
  DialectSet kept_by = {};
  bool (*applies)(const Args& args) = nullptr;
};

constexpr DialectSet kSparkSources{D::Spark, D::Databricks};

// Targets whose writers give PERCENTILE_CONT as an estimate or as a window function alone.
constexpr DialectSet kNoExactPercentile{D::Spark, D::Databricks, D::Hive,     D::Trino, D::Presto,
                                        D::Athena, D::BigQuery,  D::TSQL,     D::Fabric};

constexpr DialectSet kTryDivideKept{D::Spark, D::Databricks, D::DuckDB, D::Snowflake};
// ClickHouse's and the Trino family's division of doubles is IEEE's; the others' fails or is NULL.
constexpr DialectSet kIeeeDivisionKept = DialectSet{D::ClickHouse, D::Trino, D::Presto, D::Athena}.others();
constexpr DialectSet kDorisFamily{D::Doris, D::StarRocks};
constexpr DialectSet kBitCallSources{D::Teradata, D::Doris, D::StarRocks};

constexpr SourceCall kCalls[] = {
    // MySQL's MID is its SUBSTRING.
    {kMySqlFamily, "MID", 2, 3, substring},
    // T-SQL's ATN2 and SQUARE; POWER of an integer is an integer there, SQUARE a float.
    {kTsqlFamily, "ATN2", 2, 2, binary_function<Kind::Atan2>},
    {kTsqlFamily, "SQUARE", 1, 1, squared, kTsqlFamily},
    {kTsqlFamily, "CHOOSE", 2, dialects::kAnyCount, choose, kTsqlFamily},
    // Spark's and Hive's sign, identity and negation.
    {kHiveFamily, "SIGNUM", 1, 1, unary_function<Kind::Sign>},
    {kHiveFamily, "CONCAT_WS", 2, 2, joined_elements, kHiveFamily, separator_and_shown_array},
    {kHiveFamily, "POSITIVE", 1, 1, argument},
    {kHiveFamily, "NEGATIVE", 1, 1, unary_operator<Kind::Neg>},
    // Spark's ANY and SOME are its BOOL_OR, its STD the sample's deviation.
    {kSparkSources, "ANY", 1, 1, aggregate<Kind::LogicalOr, kBoolOr>},
    {kSparkSources, "SOME", 1, 1, aggregate<Kind::LogicalOr, kBoolOr>},
    {kSparkSources, "STD", 1, 1, aggregate<Kind::StddevSamp, kStddevSamp>},
    // Spark's TRY_DIVIDE is its division as it reads without ANSI mode: doubles, NULL for a zero
    // divisor, which every target's writer gives Spark's division (DuckDB and Snowflake have
    // rewrites of the call of their own).
    {kSparkSources, "TRY_DIVIDE", 2, 2, binary_operator<Kind::Div>, kTryDivideKept},
    {kHiveFamily, "PERCENTILE", 2, 2, percentile_cont, kNoExactPercentile, second_is_number},
    {{D::BigQuery}, "IEEE_DIVIDE", 2, 2, double_division, kIeeeDivisionKept},
    // Hive's and the MySQL family's STD are the population's deviation; SQLite has none, and
    // its note names the call as written.
    {{D::Hive}, "STD", 1, 1, aggregate<Kind::StddevPop, kStddevPop>},
    {kMySqlFamily, "STD", 1, 1, unnamed_aggregate<Kind::StddevPop>, kMySqlFamily | DialectSet{D::SQLite}},
    {{D::Snowflake}, "VARIANCE_POP", 1, 1, aggregate<Kind::VarPop, kVarPop>},
    {{D::Snowflake}, "SHA2", 1, 1, sha2_of_256},
    // The most frequent value, one of them on a tie.
    {{D::Oracle}, "STATS_MODE", 1, 1, aggregate<Kind::Mode, kMode>},
    // SQLite's hints to its planner give their argument.
    {{D::SQLite}, "LIKELY", 1, 1, argument},
    {{D::SQLite}, "UNLIKELY", 1, 1, argument},
    {{D::SQLite}, "LIKELIHOOD", 2, 2, argument},
    // Teradata's, Doris's and StarRocks's bitwise functions are the operators; so are Exasol's
    // of two values (its BIT_AND of one column is no aggregate).
    {kBitCallSources, "BITAND", 2, 2, binary_operator<Kind::BitwiseAnd>},
    {kBitCallSources, "BITOR", 2, 2, binary_operator<Kind::BitwiseOr>},
    {kBitCallSources, "BITXOR", 2, 2, binary_operator<Kind::BitwiseXor>},
    {kBitCallSources, "BITNOT", 1, 1, unary_operator<Kind::BitwiseNot>},
    {{D::Exasol}, "BIT_AND", 2, 2, binary_operator<Kind::BitwiseAnd>},
    {{D::Exasol}, "BIT_OR", 2, 2, binary_operator<Kind::BitwiseOr>},
    {{D::Exasol}, "BIT_XOR", 2, 2, binary_operator<Kind::BitwiseXor>},
    {{D::Exasol}, "BIT_NOT", 1, 1, unary_operator<Kind::BitwiseNot>},
    // Doris's and StarRocks's identity, negation and square (a double, as POWER's).
    {kDorisFamily, "POSITIVE", 1, 1, argument},
    {kDorisFamily, "NEGATIVE", 1, 1, unary_operator<Kind::Neg>},
    {kDorisFamily, "SQUARE", 1, 1, squared, kDorisFamily},
    // ClickHouse's -OrNull forms give NULL over no rows, as the others' aggregates do.
    {{D::ClickHouse}, "sumOrNull", 1, 1, aggregate<Kind::Sum, kSum>},
    {{D::ClickHouse}, "avgOrNull", 1, 1, aggregate<Kind::Avg, kAvg>},
    {{D::ClickHouse}, "minOrNull", 1, 1, aggregate<Kind::Min, kMin>},
    {{D::ClickHouse}, "maxOrNull", 1, 1, aggregate<Kind::Max, kMax>},
    {{D::ClickHouse}, "anyOrNull", 1, 1, aggregate<Kind::AnyValue, kAnyValue>},
    {{D::ClickHouse}, "sumIf", 2, 2, filtered_aggregate<Kind::Sum, kSum>, {D::ClickHouse}},
    {{D::ClickHouse}, "avgIf", 2, 2, filtered_aggregate<Kind::Avg, kAvg>, {D::ClickHouse}},
    {{D::ClickHouse}, "minIf", 2, 2, filtered_aggregate<Kind::Min, kMin>, {D::ClickHouse}},
    {{D::ClickHouse}, "maxIf", 2, 2, filtered_aggregate<Kind::Max, kMax>, {D::ClickHouse}},
    {{D::Exasol}, "ADD_WEEKS", 2, 2, week_step, {D::Exasol}},
    {{D::ClickHouse}, "toDate", 1, 1, clickhouse_date, {D::ClickHouse}, date_of_days_or_value},
    {{D::ClickHouse}, "toDateTime", 1, 1, clickhouse_date_time, {D::ClickHouse}, no_number},
    {{D::ClickHouse}, "toString", 1, 1, text_of, {D::ClickHouse}, shows_whole_date_or_text},
    {{D::ClickHouse}, "toDecimal32", 2, 2, decimal_cast<9>, {D::ClickHouse}, exact_decimal_literal<9>},
    {{D::ClickHouse}, "toDecimal64", 2, 2, decimal_cast<18>, {D::ClickHouse}, exact_decimal_literal<18>},
    {{D::ClickHouse}, "toDecimal128", 2, 2, decimal_cast<38>, {D::ClickHouse}, exact_decimal_literal<38>},
    {{D::ClickHouse}, "toDecimal256", 2, 2, decimal_cast<76>, {D::ClickHouse}, exact_decimal_literal<76>},
    {{D::Teradata}, "TD_DAY_OF_WEEK", 1, 1, sunday_first_weekday, {D::Teradata}},
    {{D::Teradata}, "OADD_MONTHS", 2, 2, month_end_step, {D::Teradata}},
    {{D::Teradata}, "TRUNC", 2, 2, sunday_week_start, {D::Teradata}, week_start_model},
    {{D::Oracle}, "TRUNC", 2, 2, session_week_start, {D::Oracle}, week_start_model},
    {kTrinoFamily, "LAST_DAY_OF_MONTH", 1, 1, last_day_of_month, kTrinoFamily},
    {{D::Redshift}, "DATE_PART", 2, 2, double_date_part, {D::Redshift}},
    {{D::Redshift}, "DATEPART", 2, 2, double_date_part, {D::Redshift}},
    {kTsqlFamily, "NEWID", 0, 0, random_uuid, kTsqlFamily},
    {{D::Snowflake}, "UUID_STRING", 0, 0, random_uuid, {D::Snowflake}},
    // ClickHouse's argument only keeps two calls apart; each call draws its own either way.
    {{D::ClickHouse}, "generateUUIDv4", 0, 1, random_uuid, {D::ClickHouse}},
    // DuckDB's UUID() is of version 4, the MySQL family's of version 1, which the others' rules
    // spell already: SQLite and MySQL write a UUID of version 4 themselves.
    {{D::DuckDB}, "UUID", 0, 0, random_uuid, DialectSet{D::SQLite, D::MySQL}.others()},
    {kMySqlFamily, "UUID", 0, 0, random_uuid, DialectSet{D::SQLite}.others()},
    {{D::Oracle, D::Exasol}, "SYSTIMESTAMP", 0, 0, current_timestamp, {D::Oracle, D::Exasol}},
    // MySQL and SQLite have no value that keeps an offset: there the call is noted.
    {kTsqlFamily, "SYSDATETIMEOFFSET", 0, 0, current_timestamp, kTsqlFamily | DialectSet{D::MySQL, D::SQLite}},
    {{D::DuckDB}, "GET_CURRENT_TIMESTAMP", 0, 0, current_timestamp, {D::DuckDB}},
    {{D::Teradata}, "TO_BYTES", 2, 2, unhex_call, {D::Teradata}, base16_format},
    {{D::SQLite}, "JSON", 1, 1, json_text, {D::SQLite}, is_json_literal},
    // Redshift's and the Trino family's JSON_PARSE read a text as a JSON document, as PARSE_JSON does.
    {kTrinoFamily | DialectSet{D::Redshift}, "JSON_PARSE", 1, 1, unary_function<Kind::ParseJson>,
     kTrinoFamily | DialectSet{D::Redshift}},
    // Exasol's and Tableau's MID is their SUBSTR.
    {{D::Exasol, D::Tableau}, "MID", 2, 3, substring},
};

const SourceCall* source_call(const ast::Expression& node, DialectType source, DialectType target) noexcept {
  if (node.kind() != Kind::Function && node.kind() != Kind::AggregateFunction) return nullptr;
  if (const auto* call = node.try_as<ast::AggregateFunction>();
      call && (!call->order_by.empty() || call->limit || call->ignore_nulls))
    return nullptr;
  const Args& args = dialects::call_args(const_cast<ast::Expression&>(node));
  for (const SourceCall& row : kCalls)
    if (row.sources.contains(source) && !row.kept_by.contains(target) && args.size() >= row.min_args &&
        args.size() <= row.max_args && is_call_named(node, row.name) && (!row.applies || row.applies(args)))
      return &row;
  return nullptr;
}

}  // namespace

bool is_source_call(const ast::Expression& node, DialectType source, DialectType target) noexcept {
  // Hive's STDDEV and VARIANCE are the population's.
  if (source == D::Hive && (node.kind() == Kind::Stddev || node.kind() == Kind::Variance)) return true;
  return source_call(node, source, target) != nullptr;
}

ExprPtr ratio_to_report_as_quotient(ExprPtr node, DialectType source, DialectType target) {
  constexpr DialectSet kRatioSources{D::Snowflake, D::Oracle};
  constexpr DialectSet kRatioKept{D::Snowflake, D::Oracle, D::Redshift};
  if (node->kind() != Kind::WindowFunction || !kRatioSources.contains(source) || kRatioKept.contains(target))
    return node;
  auto& window = node->as<ast::WindowFunction>();
  const ast::Over& over = window.over;
  if (!is_call_named(*window.this_, "RATIO_TO_REPORT") || window.keep || over.window_name || !over.order_by.empty() ||
      over.frame)
    return node;
  Args& args = dialects::call_args(*window.this_);
  if (args.size() != 1) return node;
  ExprPtr value = std::move(args[0]);
  ExprPtr sum = named_aggregate(Kind::Sum, kSum, copy_node(*value));
  ast::BinaryFunc guard;
  guard.this_ = make_window_function(over, std::move(sum));
  guard.expression = make_number_literal(0);
  return make_paren(make_binary(Kind::Div, operand(std::move(value)), ast::make_node(Kind::NullIf, std::move(guard))));
}

ExprPtr source_call_as_node(ExprPtr node, DialectType source, DialectType target) {
  if (source == D::Hive && (node->kind() == Kind::Stddev || node->kind() == Kind::Variance)) {
    ast::AggFunc f = std::move(node->as<ast::AggFunc>());
    const bool deviation = node->kind() == Kind::Stddev;
    f.name = std::string(deviation ? kStddevPop : kVarPop);
    return ast::make_node(deviation ? Kind::StddevPop : Kind::VarPop, std::move(f));
  }
  const SourceCall* row = source_call(*node, source, target);
  if (!row) return node;
  const auto* aggregate_call = node->try_as<ast::AggregateFunction>();
  const bool distinct = aggregate_call ? aggregate_call->distinct : node->as<ast::Function>().distinct;
  const ast::Expression* filter = aggregate_call ? aggregate_call->filter.get() : nullptr;
  if (!distinct && !filter) return row->build(std::move(dialects::call_args(*node)));
  // A DISTINCT or FILTER goes to the node built, which must be an aggregate too.
  ExprPtr built = row->build(std::move(dialects::call_args(*copy_node(*node))));
  if (!built->try_as<ast::AggFunc>()) return node;
  auto& aggregate = built->as<ast::AggFunc>();
  aggregate.distinct = distinct;
  // A FILTER on a -If call holds beside its condition.
  if (filter)
    aggregate.filter = aggregate.filter ? make_binary(Kind::And, make_paren(std::move(aggregate.filter)), make_paren(copy_node(*filter)))
                                        : copy_node(*filter);
  return built;
}

}  // namespace trelvane::transpile
