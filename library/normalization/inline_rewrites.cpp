#include "normalization/rules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/function_availability.h"
#include "core/kind_set.h"
#include "core/names.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "core/timestamp_places.h"
#include "dialects/postgres/postgres.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "normalization/aggregates/aggregate_rules.h"
#include "normalization/collections/collection_rules.h"
#include "normalization/collections/projection_unnests.h"
#include "normalization/format_placeholders.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/call_rules.h"
#include "normalization/dateadd_arithmetic.h"
#include "normalization/integer_text.h"
#include "normalization/types/duckdb_decimal_widths.h"
#include "normalization/value_texts.h"
#include "normalization/json/json_paths.h"
#include "normalization/json/json_rules.h"
#include "normalization/normalize.h"
#include "normalization/numeric_class.h"
#include "normalization/type_tests.h"
#include "normalization/types/float_casts.h"
#include "normalization/types/text_try_casts.h"
#include "normalization/types/type_names.h"
#include "normalization/operators/operator_builders.h"
#include "normalization/operators/pattern_substring.h"
#include "normalization/operators/regexp_flags.h"
#include "normalization/order_by_output_aliases.h"
#include "normalization/pair_tables.h"
#include "normalization/query_forms.h"
#include "normalization/substring_starts.h"
#include "normalization/text_patterns.h"
#include "normalization/tsql_date_arithmetic.h"
#include "normalization/temporal/classification.h"
#include "traversal/rewrite_walk.h"
#include "traversal/uncommented.h"
#include "traversal/walks.h"

namespace trelvane::normalization {
namespace {

using namespace ast;
using D = DialectType;

// ---- date parts for targets without YEAR(), MONTH(), DAY() ... ----------------------------

// Targets whose date parts are read only through EXTRACT; those without QUARTER() besides.
constexpr DialectSet kExtractOnlyTargets{D::PostgreSQL, D::CockroachDB, D::BigQuery, D::Oracle};
constexpr DialectSet kQuarterExtractTargets{D::PostgreSQL, D::CockroachDB, D::Redshift,   D::BigQuery,
                                            D::TSQL,       D::Fabric,      D::Materialize, D::RisingWave};

struct DatePart {
  Kind kind;
  DateTimeField field;
  std::string_view strftime_format;
  const DialectSet& extract_targets;
};

// Every node comes here: the kinds rule out most before the table is read.
constexpr KindSet kDatePartKinds{Kind::Year, Kind::Month, Kind::Day, Kind::Hour, Kind::Minute, Kind::Second, Kind::Quarter};

const DatePart* date_part_of(Kind kind) {
  if (!kDatePartKinds.contains(kind)) return nullptr;
  static const DatePart kDateParts[] = {
      {Kind::Year, {DateTimeField::Year{}}, "%Y", kExtractOnlyTargets},
      {Kind::Month, {DateTimeField::Month{}}, "%m", kExtractOnlyTargets},
      {Kind::Day, {DateTimeField::Day{}}, "%d", kExtractOnlyTargets},
      {Kind::Hour, {DateTimeField::Hour{}}, "%H", kExtractOnlyTargets},
      {Kind::Minute, {DateTimeField::Minute{}}, "%M", kExtractOnlyTargets},
      {Kind::Second, {DateTimeField::Second{}}, "%S", kExtractOnlyTargets},
      // SQLite's quarter is counted from its month.
      {Kind::Quarter, {DateTimeField::Quarter{}}, "%m", kQuarterExtractTargets},
  };
  for (const DatePart& part : kDateParts)
    if (part.kind == kind) return &part;
  return nullptr;
}

// YEAR(x) and its siblings where the target has no such function: EXTRACT(YEAR FROM x), and
// for SQLite CAST(STRFTIME('%Y', x) AS INTEGER).
bool date_part_for_target(ExprPtr& node, const NormalizationContext& context) {
  const DatePart* part = date_part_of(node->kind());
  if (!part || !node->as<UnaryFunc>().this_) return false;
  ExprPtr operand = std::move(node->as<UnaryFunc>().this_);
  if (context.target == D::SQLite) {
    std::vector<ExprPtr> args;
    args.push_back(make_string_literal(std::string(part->strftime_format)));
    args.push_back(std::move(operand));
    node = make_cast(make_function_expr("STRFTIME", std::move(args)), DataType{DataType::Int{}});
    // The quarter's integer division is cast so that the rules after read no source's quotient.
    if (part->kind == Kind::Quarter)
      node = make_cast(make_binary(Kind::Div, make_paren(make_binary(Kind::Add, std::move(node), make_number_literal(2))),
                                   make_number_literal(3)),
                       DataType{DataType::Int{}});
    return true;
  }
  // Oracle's EXTRACT has no QUARTER.
  if (part->kind == Kind::Quarter && context.target == D::Oracle) {
    node = functions::oracle_element_number(std::move(operand), "Q");
    return true;
  }
  if (!part->extract_targets.contains(context.target)) {
    node->as<UnaryFunc>().this_ = std::move(operand);
    return false;
  }
  ExtractFunc extract;
  extract.this_ = std::move(operand);
  extract.field = part->field;
  node = make_node(Kind::Extract, std::move(extract));
  // SECOND(x) is whole; these EXTRACTs keep the fraction.
  if (part->kind == Kind::Second && context.target != D::BigQuery) {
    std::vector<ExprPtr> args;
    args.push_back(std::move(node));
    node = make_function_expr("FLOOR", std::move(args));
  }
  // T-SQL's YEAR, MONTH and DAY are INTs, PostgreSQL's EXTRACT a NUMERIC, which divides with a
  // fraction.
  if (context.target == D::PostgreSQL && kTsqlFamily.contains(context.source))
    node = make_cast(std::move(node), DataType{DataType::Int{}});
  return true;
}

// ---- helpers ------------------------------------------------------------------------------

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

ExprPtr& only_argument(ExprPtr& node) { return node->as<Function>().args.front(); }

bool call_with_arity(const Expression& node, std::string_view name, std::size_t arity) {
  return is_function_named(node, name) && node.as<Function>().args.size() == arity;
}

std::string without_leading_at(std::string_view name) {
  while (name.starts_with('@')) name.remove_prefix(1);
  return std::string(name);
}

bool is_plain_number(std::string_view text, std::int64_t& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// i + 1, folded into one number when i is a 64-bit integer literal.
ExprPtr plus_one(ExprPtr index) {
  std::int64_t value = 0;
  if (auto text = number_literal_text(*index); text && is_plain_number(*text, value) && value < INT64_MAX)
    return make_number_literal(value + 1);
  return make_binary(Kind::Add, std::move(index), make_number_literal(1));
}

// ---- rules chosen by the source (and target) dialect ---------------------------------------

using Applies = bool (*)(const NormalizationContext&);
using Rewrite = bool (*)(ExprPtr& node, const NormalizationContext&);

struct InlineRule {
  Kind kind;
  Applies applies;
  Rewrite rewrite;
};

bool generic_to(const NormalizationContext& c, D target) { return c.source == D::Generic && c.target == target; }
// A target whose cast to BOOLEAN keeps a number as it is (SQLite), writes none (MySQL) or
// takes an INT only (PostgreSQL), from a source whose cast tells any number's truth.
bool truth_cast_keeps_a_number(const NormalizationContext& c) {
  constexpr DialectSet kKeepers{D::MySQL, D::SingleStore, D::TiDB, D::SQLite};
  return (kKeepers.contains(c.target) || c.target == D::PostgreSQL) && !kKeepers.contains(c.source) &&
         c.source != D::Generic && c.source != c.target;
}
bool tsql_to_another(const NormalizationContext& c) { return kTsqlFamily.contains(c.source) && !kTsqlFamily.contains(c.target); }
bool snowflake_to_another(const NormalizationContext& c) { return c.source == D::Snowflake && c.target != D::Snowflake; }
bool sqlite_to_another(const NormalizationContext& c) { return c.source == D::SQLite && c.target != D::SQLite; }
bool mysql_to_another(const NormalizationContext& c) { return c.source == D::MySQL && !kMySqlFamily.contains(c.target); }
bool to_mysql_arrows(const NormalizationContext& c) {
  return !kMySqlFamily.contains(c.source) && (c.target == D::MySQL || c.target == D::TiDB);
}
bool into_postgres(const NormalizationContext& c) { return c.source != c.target && c.target == D::PostgreSQL; }
// Sources whose comparison of texts leaves trailing blanks out ('a ' = 'a').
constexpr DialectSet kBlankPaddedComparisons{D::Redshift, D::Teradata};
bool padded_comparison_to_another(const NormalizationContext& c) {
  return kBlankPaddedComparisons.contains(c.source) && !kBlankPaddedComparisons.contains(c.target);
}
bool sign_into_postgres(const NormalizationContext& c) {
  return c.target == D::PostgreSQL && c.source != D::PostgreSQL && c.source != D::Generic;
}
// Their SIGN is of its operand's type, DuckDB's a TINYINT (which LEAD's default of a wider
// integer overflows).
bool sign_into_duckdb(const NormalizationContext& c) {
  return c.target == D::DuckDB && (kTsqlFamily.contains(c.source) || c.source == D::BigQuery);
}
bool postgres_to_dollar_path_arrows(const NormalizationContext& c) {
  return kPostgresDescendants.contains(c.source) && kJsonPathTargets.contains(c.target);
}

// Every %Y-%m-%d becomes %F and every %H:%M:%S %T, BigQuery's short forms.
bool bigquery_short_time_formats(ExprPtr& node, const NormalizationContext&) {
  auto& format = node->as<TimeToStr>().format;
  replace_all(format, "%Y-%m-%d", "%F");
  replace_all(format, "%H:%M:%S", "%T");
  return true;
}

// Only DuckDB reads LAMBDA x : body; every other dialect's lambda is x -> body.
bool lambda_in_arrow_form(ExprPtr& node, const NormalizationContext&) {
  node->as<LambdaExpr>().colon = false;
  return true;
}

// Drill writes ILIKE as a function.
bool ilike_as_call(ExprPtr& node, const NormalizationContext&) {
  auto& like = node->as<LikeOp>();
  if (!like.left || !like.right || like.escape || like.quantifier) return false;
  std::vector<ExprPtr> args;
  args.push_back(std::move(like.left));
  args.push_back(std::move(like.right));
  node = make_function_expr("ILIKE", std::move(args));
  return true;
}

// Snowflake's COUNT_IF counts a NULL condition as false; DuckDB's needs the IS TRUE spelled out.
bool count_if_is_true(ExprPtr& node, const NormalizationContext&) {
  auto& agg = node->as<AggFunc>();
  if (!agg.this_) return false;
  agg.this_ = make_binary(Kind::Is, make_paren(std::move(agg.this_)), make_boolean(true));
  return true;
}

// Snowflake's TRY_TO_DOUBLE reads a text as its TRY_CAST to DOUBLE does, which the casts' rule
// writes for DuckDB (NULL for '1_000', which DuckDB's cast reads).
bool lenient_double_as_try_cast(ExprPtr& node, const NormalizationContext& c) {
  auto& to_double = node->as<ToDouble>();
  if (!to_double.safe || to_double.format || !to_double.this_) return false;
  node = types::keep_fraction_cast_rounding(functions::try_cast_to(std::move(to_double.this_), DataType{DataType::Double{}}),
                                            c.source, c.target);
  return true;
}

// DuckDB's COUNT_IF sums its condition: NULL over no rows and over conditions all NULL, where
// the other dialects' counts give 0. A condition that may change between readings is noted.
bool count_if_as_truth_sum(ExprPtr& node, const NormalizationContext&) {
  auto& agg = node->as<AggFunc>();
  if (!agg.this_) return false;
  if (!dialects::repeats_its_value(*agg.this_)) {
    dialects::note_unsupported("COUNT_IF of a condition that may change between readings");
    return false;
  }
  // The repeat is written without the condition's comments: the first reading keeps them.
  ExprPtr negated = make_not(make_paren(traversal::uncommented_copy(*agg.this_)));
  CaseBranches whens;
  whens.emplace_back(std::move(agg.this_), make_number_literal(1));
  whens.emplace_back(std::move(negated), make_number_literal(0));
  agg.this_ = make_case(std::move(whens), nullptr);
  agg.name = std::nullopt;
  node = make_node(Kind::Sum, std::move(agg));
  return true;
}

bool postfix_not_null(ExprPtr& node) {
  auto& test = node->as<IsNull>();
  if (!test.not_ || test.postfix_form) return false;
  test.postfix_form = true;
  return true;
}
bool is_not_null_postfix(ExprPtr& node, const NormalizationContext&) { return postfix_not_null(node); }
bool array_agg_filter_postfix(ExprPtr& node, const NormalizationContext&) {
  ExprPtr& filter = node->as<AggFunc>().filter;
  return filter && filter->kind() == Kind::IsNull && postfix_not_null(filter);
}

bool hive_str_to_date_cast(ExprPtr& node, const NormalizationContext&) {
  if (!call_with_arity(*node, "STR_TO_DATE", 1)) return false;
  node = make_cast(std::move(only_argument(node)), DataType{DataType::Date{}});
  return true;
}

// Teradata's day of month has no leading zero; Spark's %d would add one.
bool teradata_day_format(ExprPtr& node, const NormalizationContext&) {
  auto& format = node->as<StrToDate>().format;
  if (!format) return false;
  replace_all(*format, "%d", "%-d");
  return true;
}

bool now_as_current_timestamp(ExprPtr& node, const NormalizationContext&) {
  if (!call_with_arity(*node, "NOW", 0)) return false;
  node = make_node(Kind::CurrentTimestamp, CurrentTimestamp{});
  return true;
}

// T-SQL's ROUND needs its length, and its LOG is the natural logarithm.
bool round_call_with_length(ExprPtr& node, const NormalizationContext&) {
  if (!call_with_arity(*node, "ROUND", 1)) return false;
  node->as<Function>().args.push_back(make_number_literal(0));
  return true;
}
bool round_with_length(ExprPtr& node, const NormalizationContext&) {
  auto& round = node->as<RoundFunc>();
  if (round.decimals) return false;
  round.decimals = make_number_literal(0);
  return true;
}
// LOG of one argument is to base 10 in these dialects and natural in the others.
constexpr DialectSet kLogOfTen{D::PostgreSQL, D::Redshift, D::DuckDB, D::SQLite, D::Teradata};
constexpr DialectSet kNaturalLog{D::TSQL,      D::Fabric, D::MySQL, D::SingleStore, D::TiDB, D::BigQuery,
                                 D::Spark,     D::Hive,   D::Databricks, D::ClickHouse};
// And those whose LOG takes its base always.
constexpr DialectSet kNoLogOfTen = kNaturalLog | kTrinoFamily | DialectSet{D::Snowflake, D::Oracle};
// LOG10 where the target's one-argument LOG is natural; its base spelled out where LOG takes
// one always (Snowflake and Oracle have no LOG10, the Trino family's writer gives it).
bool log_base_ten(ExprPtr& node, const NormalizationContext& context) {
  auto& log = node->as<LogFunc>();
  if (log.base || !log.this_) return false;
  if (!kNaturalLog.contains(context.target)) {
    log.base = make_number_literal(10);
    return true;
  }
  std::vector<ExprPtr> args;
  args.push_back(std::move(log.this_));
  node = make_function_expr("LOG10", std::move(args));
  return true;
}

// SQLite's LOG(x) is its natural logarithm divided by that of 10, a double's steps whose
// quotient may fall an ulp short (LOG(1000000) is 5.999999999999999): the others' LN divides so
// too (PostgreSQL's of a double). BigQuery's LOG(x, y) of FLOAT64s and INT64s is the quotient
// of their natural logarithms so (LOG(1000, 10) is 2.9999999999999996), where PostgreSQL's LOG to
// a base takes NUMERICs, DuckDB's divides base-10 logarithms (its LOG(5, 125) is
// 2.9999999999999996, the quotient 3.0000000000000004) and SQLite's LOG(10, x) is taken to the
// nearest double below; BigQuery's of a NUMERIC is a NUMERIC, as PostgreSQL's LOG. Into SQLite
// the others' base-10 logarithm takes one Newton step from SQLite's, L + (x - 10^L) / (x ln 10),
// which lands on the double nearest the exact one.
ExprPtr natural_log(ExprPtr x) {
  UnaryFunc ln;
  ln.this_ = std::move(x);
  return make_node(Kind::Ln, std::move(ln));
}
ExprPtr natural_log_of_double(ExprPtr x, const NormalizationContext& context) {
  const NumericClass k = numeric_class_of(*x);
  const bool postgres_double = context.target != D::PostgreSQL || k == NumericClass::Float || k == NumericClass::Integer;
  return natural_log(postgres_double ? std::move(x) : make_cast(std::move(x), DataType{DataType::Double{}}));
}
// An operand that shows a NUMERIC, beside none that shows a FLOAT64 (a literal with a point is one).
bool bigquery_numeric_log(const LogFunc& log) {
  const auto float64 = [](const Expression& e) { return types::holds_source_float(&e, true) || types::point_literal_float(e); };
  const auto numeric = [](const Expression& e) { return numeric_class_of(e) == NumericClass::Decimal; };
  return (numeric(*log.this_) || numeric(*log.base)) && !float64(*log.this_) && !float64(*log.base);
}
bool log_as_quotient(ExprPtr& node, const NormalizationContext& context) {
  auto& log = node->as<LogFunc>();
  const bool to_a_base = context.source == D::BigQuery;
  if (!log.this_ || static_cast<bool>(log.base) != to_a_base || (to_a_base && bigquery_numeric_log(log))) return false;
  ExprPtr base = to_a_base ? std::move(log.base) : make_number_literal(10);
  node = make_binary(Kind::Div, natural_log_of_double(std::move(log.this_), context),
                     natural_log_of_double(std::move(base), context));
  return true;
}
// The value of LOG(x), LOG(10, x) or LOG10(x).
const ExprPtr* base_ten_log_value(Expression& node) {
  if (node.kind() == Kind::Function) {
    auto& call = node.as<Function>();
    return is_function_named(node, "LOG10") && call.args.size() == 1 ? &call.args.front() : nullptr;
  }
  auto& log = node.as<LogFunc>();
  const auto base = log.base ? number_literal_text(*without_parens(log.base.get())) : std::nullopt;
  return (log.base && base != "10") || !log.this_ ? nullptr : &log.this_;
}
bool log_of_ten_for_sqlite(ExprPtr& node, const NormalizationContext&) {
  const ExprPtr* value = base_ten_log_value(*node);
  if (!value) return false;
  if (!dialects::repeats_its_value(**value)) {
    dialects::note_unsupported("a base-10 logarithm, which SQLite's LOG may give an ulp short,");
    return false;
  }
  const Expression& x = **value;
  auto sqlite_log = [&] { return functions::fn("LOG", copy_node(x)); };
  ExprPtr power = functions::fn("POWER", make_number_literal(10), sqlite_log());
  ExprPtr off = make_paren(make_binary(Kind::Sub, copy_node(x), std::move(power)));
  ExprPtr slope = make_paren(make_binary(Kind::Mul, copy_node(x), natural_log(make_number_literal(10))));
  node = make_paren(make_binary(Kind::Add, sqlite_log(), make_binary(Kind::Div, std::move(off), std::move(slope))));
  return true;
}

// SUBSTRING from a start before the first character. PostgreSQL, T-SQL and Teradata count the
// length from that start; these targets count a negative start from the end, and MySQL gives ''
// for 0.
constexpr DialectSet kStartShrinks{D::PostgreSQL, D::Redshift, D::TSQL, D::Fabric, D::Teradata};
constexpr DialectSet kStartFromEnd{D::MySQL,  D::SingleStore, D::TiDB,  D::SQLite,     D::Oracle,     D::BigQuery,
                                   D::DuckDB, D::Snowflake,   D::Spark, D::Hive,       D::Databricks, D::ClickHouse,
                                   D::Presto, D::Trino,       D::Athena};
// A negative length is that many characters before the start in these.
constexpr DialectSet kLengthCountsBack{D::SQLite, D::DuckDB};
// A start of 0 is the first character in these sources.
constexpr DialectSet kZeroStartIsFirst{D::Oracle, D::BigQuery, D::Snowflake, D::Spark, D::Hive, D::Databricks};
// A start of 0 gives '' in these.
constexpr DialectSet kZeroStartIsEmpty{D::MySQL, D::SingleStore, D::TiDB, D::ClickHouse, D::Presto, D::Trino, D::Athena};
bool substring_zero_start(ExprPtr& node, const NormalizationContext&) {
  auto& sub = node->as<SubstringFunc>();
  const auto start = functions::integer_value(sub.start.get());
  if (!start || *start != 0) return false;
  sub.start = make_number_literal(1);
  return true;
}

// Spark and Hive cast a text that holds no number to NULL, where the other engines fail or
// give 0: a literal such text is that NULL. Their integer reading takes no exponent ('1e3' is
// NULL there, 1 in SQLite and MySQL).
bool holds_integer_text(std::string_view text) {
  std::size_t i = 0;
  auto skip_blanks = [&] { while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i; };
  auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > from;
  };
  skip_blanks();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool whole = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    whole = digits() || whole;
  }
  if (!whole) return false;
  skip_blanks();
  return i == text.size();
}
// Snowflake's cast of a JSON null at a path is NULL, where MySQL's JSON_EXTRACT gives the JSON
// text null, which a cast to a number reads as 0: that text is made NULL first.
bool json_null_cast_as_null(ExprPtr& node, const NormalizationContext&) {
  auto& cast = node->as<Cast>();
  const Expression* operand = without_parens(cast.this_.get());
  // The colon path is read as GET_PATH before the walk.
  if (!operand || !is_function_named(*operand, "GET_PATH") || is_text_type(cast.to)) return false;
  BinaryFunc null_if;
  null_if.this_ = std::move(cast.this_);
  null_if.expression = make_string_literal("null");
  cast.this_ = make_node(Kind::NullIf, std::move(null_if));
  return false;
}

bool integer_cast_of_text_without_number(ExprPtr& node, const NormalizationContext&) {
  auto& cast = node->as<Cast>();
  const auto& to = cast.to.v;
  const bool integer = std::holds_alternative<DataType::TinyInt>(to) || std::holds_alternative<DataType::SmallInt>(to) ||
                       std::holds_alternative<DataType::Int>(to) || std::holds_alternative<DataType::BigInt>(to);
  const Expression* operand = cast.this_ ? without_parens(cast.this_.get()) : nullptr;
  if (!integer || !operand || operand->kind() != Kind::Literal) return false;
  const auto* text = std::get_if<Literal::String>(&operand->as<Literal>().v);
  if (!text || holds_integer_text(text->value)) return false;
  cast.this_ = make_null();
  return true;
}

bool oracle_into_sqlite(const NormalizationContext& c) { return c.source == D::Oracle && c.target == D::SQLite; }
bool oracle_into_exact_product(const NormalizationContext& c) {
  return c.source == D::Oracle && (c.target == D::MySQL || c.target == D::DuckDB || c.target == D::PostgreSQL);
}
// MySQL's and DuckDB's POWER is a double's (12345678.90 cubed keeps 17 digits, which its FLOOR,
// SUM and DISTINCT carry on), PostgreSQL's of a NUMERIC is kept to 16 places (1.123456 cubed
// loses its last two), where Oracle's of a NUMBER is exact: the power is the target's exact
// product where it holds it (types::oracle_power_as_exact_product). DuckDB multiplies two
// decimals of up to 18 digits in 18 (12345678.90 squared overflows), PostgreSQL two INTEGERs in
// an INTEGER: the first factor of a column's or a choice's is a 1 of a wide DECIMAL (whose
// product keeps the value's places, and a double's stays a double's, which a cast of it to
// NUMERIC would cut to 15 digits), DuckDB's of a literal that literal cast to DECIMAL(38, s),
// whose places a choice beside it keeps. DuckDB's 1 is of 19 digits, from which it multiplies in
// 128 bits: its product's width is its factors' together up to 38, and a GREATEST or a CASE of
// a DECIMAL of 38 digits keeps only the fewest places of its operands (GREATEST(2.5, FLOOR(x))
// would be 3). A value past 38 digits is DuckDB's overflow error.
ExprPtr widest_first_factor(const Expression& base, D target) {
  if (target != D::DuckDB && target != D::PostgreSQL) return copy_node(base);
  const auto literal = number_literal_text(base);
  if (target == D::PostgreSQL && (literal || types::literal_product_digits(base) || types::thirty_eight_digits_operand(base)))
    return copy_node(base);
  if (!literal) {
    ExprPtr one = target == D::DuckDB ? types::duckdb_exact_product_one()
                                      : make_cast(make_number_literal(1), DataType{DataType::Decimal{}});
    return make_binary(Kind::Mul, std::move(one), copy_node(base));
  }
  const std::size_t point = literal->find('.');
  const auto places = static_cast<std::uint32_t>(point == std::string_view::npos ? 0 : literal->size() - point - 1);
  return make_cast(copy_node(base), DataType{DataType::Decimal{38, places}});
}
bool oracle_power_as_product(ExprPtr& node, const NormalizationContext& c) {
  const std::optional<int> factors = types::oracle_power_as_exact_product(*node, c.target);
  if (!factors && types::oracle_power_past_exact_product(*node, c.target))
    dialects::note_unsupported("Oracle's exact power of more digits than the target's DECIMAL holds");
  if (!factors && types::oracle_power_past_written_product(*node, c.target))
    dialects::note_unsupported("Oracle's exact power of a power of a power too deep to be written as its product");
  if (!factors && types::oracle_power_of_inner_product(*node, c.target))
    dialects::note_unsupported("Oracle's exact power of a product or a power, whose digits the target's DECIMAL may not hold");
  if (!factors) return false;
  const Expression& base = *node->as<Function>().args[0];
  ExprPtr product = widest_first_factor(base, c.target);
  for (int i = 1; i < *factors; ++i) product = make_binary(Kind::Mul, std::move(product), copy_node(base));
  node = make_paren(std::move(product));
  // Oracle rounds its NUMBER at 38 significant digits, which the target's DECIMAL does not: the
  // product is rounded so where its digits can pass 38 (a column's do not show).
  const auto shape = types::literal_product_digits(*node);
  if (shape && shape->digits <= 38) return true;
  if (c.target == D::PostgreSQL || c.target == D::MySQL) node = types::rounded_at_thirty_eight_digits(std::move(node), c.target);
  return true;
}
bool moments_compared_as_datetimes(ExprPtr& node, const NormalizationContext&) {
  return oracle_moments_compared_as_datetimes(node);
}
bool dates_chosen_as_datetimes(ExprPtr& node, const NormalizationContext&) {
  return oracle_dates_chosen_as_datetimes(node);
}
bool decimal_widths_read_apart(const NormalizationContext& c) { return types::decimal_widths_read_apart(c.source, c.target); }
bool decimal_widths_as_source(ExprPtr& node, const NormalizationContext& c) {
  return types::decimal_widths_as_source(node, c.source);
}

// PostgreSQL reads a bare text or NULL as of unknown type, which a polymorphic argument cannot
// take: the value of ARRAY_AGG, LAG, LEAD, FIRST_VALUE, LAST_VALUE and NTH_VALUE, unless a typed default
// gives it one, is the text the other engines read it as. SUM and AVG of a bare NULL cannot
// choose between their numeric overloads, nor take a CASE of NULLs alone (a text there): the
// NULL is a number. Changed in place.
bool untyped(const Expression& e) { return e.kind() == Kind::Null || plain_string_literal_text(e); }
void typed_as(ExprPtr& value, DataType type) {
  if (value && untyped(*value)) value = make_cast(std::move(value), std::move(type));
}
bool typed_window_value(ExprPtr& node, const NormalizationContext&) {
  if (node->kind() == Kind::ArrayAgg) {
    typed_as(node->as<AggFunc>().this_, DataType{DataType::Text{}});
  } else if (node->kind() == Kind::Lag || node->kind() == Kind::Lead) {
    auto& f = node->as<LeadLagFunc>();
    if (!f.default_ || untyped(*f.default_)) typed_as(f.this_, DataType{DataType::Text{}});
  } else if (node->kind() == Kind::NthValue) {
    typed_as(node->as<NthValueFunc>().this_, DataType{DataType::Text{}});
  } else {
    typed_as(node->as<ValueFunc>().this_, DataType{DataType::Text{}});
  }
  return false;
}
// Redshift and Teradata compare texts without their trailing blanks ('a ' = 'a'): a literal's are taken off
// (a date's or a number's text reads the same without them), and where a side is a text that
// is no literal, both sides are compared right-trimmed.
ExprPtr without_trailing_blanks(ExprPtr operand) {
  if (const auto text = functions::plain_string_text(operand.get())) {
    const std::size_t end = text->find_last_not_of(' ');
    return make_string_literal(std::string(text->substr(0, end == std::string_view::npos ? 0 : end + 1)));
  }
  if (is_function_named(*operand, "RTRIM") && operand->as<Function>().args.size() == 1) return operand;
  std::vector<ExprPtr> args;
  args.push_back(std::move(operand));
  return make_function_expr("RTRIM", std::move(args));
}
bool padded_text_comparison(ExprPtr& node, const NormalizationContext&) {
  auto& op = node->as<BinaryOp>();
  if (!op.left || !op.right) return false;
  auto known_text = [](const ExprPtr& side) {
    const Expression* e = without_parens(side.get());
    return !functions::plain_string_text(e) && types::is_text_operand(*e);
  };
  const bool texts = known_text(op.left) || known_text(op.right);
  for (ExprPtr* side : {&op.left, &op.right})
    if (texts || functions::plain_string_text(side->get())) *side = without_trailing_blanks(std::move(*side));
  return false;
}
// PostgreSQL's EXTRACT is a NUMERIC, the others' EXTRACT and DAY(x) of a whole part an
// integer (SECOND(x) is written as the FLOOR of one): divided or taken bitwise it is cast back
// to one.
bool whole_extract(const Expression& e) {
  if (is_function_named(e, "FLOOR") && e.as<Function>().args.size() == 1) {
    const Expression* floored = without_parens(e.as<Function>().args.front().get());
    return floored->kind() == Kind::Extract && std::holds_alternative<DateTimeField::Second>(floored->as<ExtractFunc>().field.v);
  }
  if (e.kind() != Kind::Extract) return false;
  const DateTimeField& field = e.as<ExtractFunc>().field;
  return !std::holds_alternative<DateTimeField::Second>(field.v) && !std::holds_alternative<DateTimeField::Epoch>(field.v);
}
// The values an operand gives of its own, followed this deep: itself, MIN's, MAX's and SUM's
// argument (SUM of an INT is a BIGINT), ANY_VALUE's, FIRST_VALUE's, LAST_VALUE's, NTH_VALUE's,
// MAX_BY's and MIN_BY's value, a window's or FILTER's value, LAG's and LEAD's default (whose type PostgreSQL's LEAD shares with the value), IF's and
// CASE's results, the operands of arithmetic and of MOD.
constexpr int kOwnValueDepth = 8;
// NULLIF's value is its first.
const Expression* nullif_first(const Expression* e) {
  for (int depth = 0; e && depth < kOwnValueDepth; ++depth) {
    if (e->kind() == Kind::NullIf) e = without_parens(e->as<BinaryFunc>().this_.get());
    else if (is_function_named(*e, "NULLIF") && e->as<Function>().args.size() == 2) e = without_parens(e->as<Function>().args[0].get());
    else break;
  }
  return e;
}
// A BIGINT cast, or a DATEDIFF (DATEDIFF(unit, a, b) and TIMESTAMPDIFF, as Trino's DATE_DIFF is
// read, too), which PostgreSQL's writer casts to one, or a NULLIF of one.
bool bigint_value(const Expression* e) {
  e = nullif_first(without_parens(e));
  if (e && is_cast_like(*e)) return std::holds_alternative<DataType::BigInt>(e->as<Cast>().to.v);
  return e && (e->kind() == Kind::DateDiff ||
               (is_function_named_any(*e, {"DATEDIFF", "TIMESTAMPDIFF"}) && e->as<Function>().args.size() == 3));
}
// What a SUM's argument shows of a BIGINT: one, + - * % (MOD too, and / where it truncates) of
// one with integers (a BIGINT too), or with a value of unknown type (a BIGINT or a fraction); &
// | and XOR of one with anything (bits are taken of integers alone).
enum class BigintSum { No, Whole, Unknown };
BigintSum bigint_summed(const Expression* e, DialectType source);
// The two operands of + - * % & | XOR, of / where the source's quotient of integers is one, and
// of MOD(a, b); none of another node.
std::pair<const Expression*, const Expression*> arithmetic_operands(const Expression& e, DialectType source) {
  if (e.kind() == Kind::ModFunc) return {e.as<BinaryFunc>().this_.get(), e.as<BinaryFunc>().expression.get()};
  constexpr KindSet kOperators{Kind::Add, Kind::Sub, Kind::Mul, Kind::Mod, Kind::BitwiseAnd, Kind::BitwiseOr,
                               Kind::BitwiseXor};
  const bool whole_quotient = e.kind() == Kind::Div && truncating_division_source(source);
  if (!kOperators.contains(e.kind()) && !whole_quotient) return {};
  return {e.as<BinaryOp>().left.get(), e.as<BinaryOp>().right.get()};
}
// A choice among values one of which is a BIGINT is one beside integers, and may be beside values
// of unknown type (ISNULL(id, DATEDIFF(hour, a, b))).
BigintSum bigint_chosen(const std::vector<const Expression*>& chosen, DialectType source) {
  bool bigint = false, unknown = false;
  for (const Expression* v : chosen) {
    if (without_parens(v)->kind() == Kind::Null) continue;
    const BigintSum own = bigint_summed(v, source);
    const NumericClass k = own == BigintSum::No ? numeric_class_in(*v, source) : NumericClass::Integer;
    if (k != NumericClass::Integer && k != NumericClass::Unknown) return BigintSum::No;
    bigint = bigint || own != BigintSum::No;
    unknown = unknown || own == BigintSum::Unknown || k == NumericClass::Unknown;
  }
  return !bigint ? BigintSum::No : unknown ? BigintSum::Unknown : BigintSum::Whole;
}
BigintSum bigint_summed(const Expression* e, DialectType source) {
  e = without_parens(e);
  if (bigint_value(e)) return BigintSum::Whole;
  // -x and ~x of a BIGINT are BIGINTs.
  if (KindSet{Kind::Neg, Kind::BitwiseNot}.contains(e->kind())) return bigint_summed(e->as<UnaryOp>().this_.get(), source);
  if (const std::vector<const Expression*> chosen = chosen_values(*e); !chosen.empty()) return bigint_chosen(chosen, source);
  const bool bits = KindSet{Kind::BitwiseAnd, Kind::BitwiseOr, Kind::BitwiseXor}.contains(e->kind());
  const auto [left, right] = arithmetic_operands(*e, source);
  if (!left || !right) return BigintSum::No;
  const BigintSum l = bigint_summed(left, source), r = bigint_summed(right, source);
  if (l == BigintSum::No && r == BigintSum::No) return BigintSum::No;
  const BigintSum other = l == BigintSum::No ? r : l;
  const Expression& rest = l == BigintSum::No ? *left : *right;
  if (l != BigintSum::No && r != BigintSum::No) return l == BigintSum::Unknown ? l : r;
  const NumericClass k = numeric_class_in(rest, source);
  if (bits || k == NumericClass::Integer) return other;
  return k == NumericClass::Unknown ? BigintSum::Unknown : BigintSum::No;
}
// A SUM's argument, over a window or filtered too; none of another value.
const Expression* summed_argument(const Expression& e) {
  const Expression* sum = without_parens(&e);
  if (sum->kind() == Kind::Filter) sum = sum->as<Filter>().this_.get();
  if (sum && sum->kind() == Kind::WindowFunction) sum = sum->as<WindowFunction>().this_.get();
  return sum && sum->kind() == Kind::Sum ? sum->as<AggFunc>().this_.get() : nullptr;
}
// A SUM of BIGINTs, a NUMERIC in PostgreSQL, whose value is whole (Whole), or may be (Unknown);
// its other values classed as the source reckons them (Redshift's -1 / -4 is an integer).
BigintSum postgres_bigint_sum(const Expression& e, DialectType source) {
  if (postgres_numeric_sum(e, false)) return BigintSum::Whole;
  const Expression* summed = summed_argument(e);
  return summed ? bigint_summed(summed, source) : BigintSum::No;
}
void own_values(ExprPtr& operand, std::vector<ExprPtr*>& values, DialectType source, int depth = kOwnValueDepth) {
  ExprPtr* value = &operand;
  while ((*value)->kind() == Kind::Paren && (*value)->as<Paren>().this_) value = &(*value)->as<Paren>().this_;
  Expression& e = **value;
  auto follow = [&](ExprPtr& part) {
    if (part) own_values(part, values, source, depth - 1);
  };
  if (depth == 0 || postgres_bigint_sum(e, source) != BigintSum::No) {
    values.push_back(value);
    return;
  }
  switch (e.kind()) {
    case Kind::IfFunc:
      follow(e.as<IfFunc>().true_value);
      follow(e.as<IfFunc>().false_value);
      return;
    case Kind::Case:
      for (auto& when : e.as<Case>().whens) follow(std::get<1>(when));
      follow(e.as<Case>().else_);
      return;
    case Kind::WindowFunction: return follow(e.as<WindowFunction>().this_);
    case Kind::Filter: return follow(e.as<Filter>().this_);
    case Kind::Min:
    case Kind::Max:
    case Kind::AnyValue:
    case Kind::Sum: return follow(e.as<AggFunc>().this_);
    case Kind::FirstValue:
    case Kind::LastValue: return follow(e.as<ValueFunc>().this_);
    case Kind::NthValue: return follow(e.as<NthValueFunc>().this_);
    case Kind::AggregateFunction:
      if (name_in(e.as<AggregateFunction>().name, {"MAX_BY", "MIN_BY"}) && !e.as<AggregateFunction>().args.empty())
        return follow(e.as<AggregateFunction>().args.front());
      values.push_back(value);
      return;
    case Kind::Lag:
    case Kind::Lead:
      follow(e.as<LeadLagFunc>().this_);
      follow(e.as<LeadLagFunc>().default_);
      return;
    case Kind::Add:
    case Kind::Sub:
    case Kind::Mul:
    case Kind::Mod:
      follow(e.as<BinaryOp>().left);
      follow(e.as<BinaryOp>().right);
      return;
    case Kind::ModFunc:
      follow(e.as<BinaryFunc>().this_);
      follow(e.as<BinaryFunc>().expression);
      return;
    case Kind::Neg: return follow(e.as<UnaryOp>().this_);
    // NULLIF gives its first value, at the type PostgreSQL's = promotes it to (a NUMERIC beside
    // a NUMERIC second): both are followed. GREATEST and LEAST give one of theirs.
    case Kind::NullIf:
      follow(e.as<BinaryFunc>().this_);
      follow(e.as<BinaryFunc>().expression);
      return;
    case Kind::Greatest:
    case Kind::Least:
      for (auto& v : e.as<VarArgFunc>().expressions) follow(v);
      return;
    case Kind::Function:
      if (is_function_named_any(e, {"NULLIF", "GREATEST", "LEAST"})) {
        for (auto& v : e.as<Function>().args) follow(v);
        return;
      }
      values.push_back(value);
      return;
    default: values.push_back(value);
  }
}
// Sources whose bit operators take integers alone: there a ROUND, TRUNC, FLOOR or CEIL taken
// bitwise is of an integer, and so is its value (the MySQL family and SQLite take the bits of
// any number, cut to an integer by their own rules).
bool integer_bits_source(DialectType source) { return !kMySqlFamily.contains(source) && source != D::SQLite; }
// An operator's operands: ~x has one, the others two.
std::array<ExprPtr*, 2> operator_sides(ExprPtr& node) {
  if (node->kind() == Kind::BitwiseNot) return {&node->as<UnaryOp>().this_, nullptr};
  return {&node->as<BinaryOp>().left, &node->as<BinaryOp>().right};
}
// The values an operator's operands give of their own.
std::vector<ExprPtr*> operand_values(ExprPtr& node, DialectType source) {
  std::vector<ExprPtr*> values;
  for (ExprPtr* side : operator_sides(node))
    if (side && *side) own_values(*side, values, source);
  return values;
}
constexpr KindSet kBitOperators{Kind::BitwiseAnd, Kind::BitwiseOr, Kind::BitwiseXor, Kind::BitwiseNot};
// A cast to an exact type of no places (Oracle's INTEGER, its NUMBER(38)), a whole number whose
// DECIMAL PostgreSQL's and DuckDB's bit operators reject; its ABS, its negation or a value chosen
// among others too.
bool whole_decimal_cast(const Expression& start) {
  const Expression& e = *without_parens(&start);
  if (e.kind() == Kind::Abs && e.as<UnaryFunc>().this_) return whole_decimal_cast(*e.as<UnaryFunc>().this_);
  if (e.kind() == Kind::Neg && e.as<UnaryOp>().this_) return whole_decimal_cast(*e.as<UnaryOp>().this_);
  if (const auto chosen = chosen_values(e); !chosen.empty())
    return std::ranges::any_of(chosen, [](const Expression* value) { return whole_decimal_cast(*value); });
  if (!KindSet{Kind::Cast, Kind::TryCast}.contains(e.kind())) return false;
  const DataType& to = e.as<Cast>().to;
  if (const auto* decimal = std::get_if<DataType::Decimal>(&to.v)) return decimal->precision && decimal->scale == 0;
  const auto* oracle = std::get_if<DataType::Oracle>(&to.v);
  return oracle && numeric_class_of_type(to) == NumericClass::Integer;
}
// Taken bitwise where bits are of integers alone, a SUM is one (of BigQuery's INT64 column, a
// NUMERIC in PostgreSQL where the column is a BIGINT): a BIGINT keeps it.
void sums_taken_bitwise_as_bigints(ExprPtr& node) {
  for (ExprPtr* side : operator_sides(node))
    if (side && *side && summed_argument(**side)) *side = make_cast(std::move(*side), DataType{DataType::BigInt{}});
}
bool extract_operands_as_integers(ExprPtr& node, const NormalizationContext& context) {
  // Taken bitwise there, a value of unknown type is an integer.
  const bool integer_bits = kBitOperators.contains(node->kind()) && integer_bits_source(context.source);
  if (integer_bits) sums_taken_bitwise_as_bigints(node);
  for (ExprPtr* value : operand_values(node, context.source)) {
    const BigintSum sum = postgres_bigint_sum(**value, context.source);
    // Where `/` keeps fractions, a NUMERIC's quotient is theirs.
    if (sum == BigintSum::Unknown && truncating_division_source(context.source) && !integer_bits)
      dialects::note_unsupported("a SUM of a BIGINT and a value of unknown type (a NUMERIC in PostgreSQL, a BIGINT "
                                 "for integers)");
    if (sum == BigintSum::Whole || (sum == BigintSum::Unknown && integer_bits))
      *value = make_cast(std::move(*value), DataType{DataType::BigInt{}});
    else if (whole_extract(*without_parens(value->get())))
      *value = make_cast(std::move(*value), DataType{DataType::Int{}});
    // PostgreSQL's rounding of an integer is a double or a NUMERIC, which its bit operators reject.
    else if (integer_bits && (postgres_never_integer(**value) || whole_decimal_cast(*without_parens(value->get()))))
      *value = make_cast(std::move(*value), DataType{DataType::BigInt{}});
  }
  return false;
}
// DuckDB's FLOOR and CEIL of an integer are doubles, and its DECIMAL of no places a decimal,
// which its bit operators reject.
bool bitwise_whole_parts_into_duckdb(const NormalizationContext& c) {
  return c.source != D::DuckDB && c.target == D::DuckDB && integer_bits_source(c.source);
}
bool whole_parts_as_integers(ExprPtr& node, const NormalizationContext& c) {
  for (ExprPtr* value : operand_values(node, c.source))
    if (KindSet{Kind::Floor, Kind::Ceil}.contains(without_parens(value->get())->kind()) ||
        whole_decimal_cast(*without_parens(value->get())))
      *value = make_cast(std::move(*value), DataType{DataType::BigInt{}});
  return false;
}
// PostgreSQL's SIGN of an integer is a double where the others' is an integer (DuckDB's a
// TINYINT where the source's is its operand's type): of a known integer it is cast back to an INT
// (whose SUM, a BIGINT, divides as an integer; a BIGINT's is a NUMERIC); of a value of no known
// type it is reckoned in that value's own type (x - x + 1 of a positive x, NULL and NaN kept),
// which is what the others give.
bool sign_in_operand_type(ExprPtr& node, const NormalizationContext& context) {
  const bool call = node->kind() == Kind::Function;
  if (call && (!is_function_named(*node, "SIGN") || node->as<Function>().args.size() != 1)) return false;
  ExprPtr& x = call ? node->as<Function>().args.front() : node->as<UnaryFunc>().this_;
  if (!x) return false;
  const NumericClass kind = numeric_class_in(*x, context.source);
  if (kind == NumericClass::Integer) {
    node = make_cast(std::move(node), DataType{DataType::Int{}});
    return true;
  }
  if (kind != NumericClass::Unknown) return false;
  auto zero = [&] { return make_binary(Kind::Sub, copy_node(*x), copy_node(*x)); };
  CaseBranches branches;
  branches.emplace_back(make_binary(Kind::Gt, copy_node(*x), make_number_text("0")),
                        make_binary(Kind::Add, zero(), make_number_text("1")));
  branches.emplace_back(make_binary(Kind::Lt, copy_node(*x), make_number_text("0")),
                        make_binary(Kind::Sub, zero(), make_number_text("1")));
  node = make_paren(make_case(std::move(branches), zero()));
  return true;
}
// NULL, or a CASE whose every result is such a NULL (PostgreSQL's CASE of NULLs alone is a text).
bool only_null(const Expression* e) {
  if (!e) return true;
  if (e->kind() == Kind::Paren) return e->as<Paren>().this_ && only_null(e->as<Paren>().this_.get());
  if (e->kind() != Kind::Case) return e->kind() == Kind::Null;
  const auto& c = e->as<Case>();
  return only_null(c.else_.get()) &&
         std::ranges::all_of(c.whens, [](const auto& when) { return std::get<1>(when) && only_null(std::get<1>(when).get()); });
}
bool typed_null_sum(ExprPtr& node, const NormalizationContext&) {
  ExprPtr& value = node->as<AggFunc>().this_;
  if (value && only_null(value.get())) value = make_cast(std::move(value), DataType{DataType::Decimal{}});
  return false;
}

// PostgreSQL's STRING_AGG takes texts alone and, with DISTINCT, is ordered by its argument only:
// a DISTINCT aggregation of a value that may be a number, ordered by that value, joins the
// distinct values ARRAY_AGG keeps in that order (ARRAY_TO_STRING skips NULLs as the string
// aggregates do; the NULLs are kept out of the array, whose join of NULLs alone would be ''
// where theirs is NULL).
bool distinct_untyped_list(const Expression* e) {
  if (!e || e->kind() != Kind::ListAgg) return false;
  const auto& list = e->as<ListAggFunc>();
  return list.distinct && list.this_ && !is_literal_of<Literal::String>(*list.this_) &&
         !KindSet{Kind::Cast, Kind::Concat, Kind::DPipe, Kind::ConcatWs}.contains(list.this_->kind());
}
template <class Aggregate>
ExprPtr joined_distinct_values(Aggregate& aggregation, std::vector<Ordered> order, std::string_view default_separator) {
  AggFunc array;
  ExprPtr present = make_node(Kind::IsNull, IsNull{copy_node(*aggregation.this_), true, false});
  array.this_ = std::move(aggregation.this_);
  array.distinct = true;
  array.filter = aggregation.filter
                     ? make_binary(Kind::And, make_paren(std::move(aggregation.filter)), std::move(present))
                     : std::move(present);
  array.order_by = std::move(order);
  std::vector<ExprPtr> args;
  args.push_back(make_node(Kind::ArrayAgg, std::move(array)));
  args.push_back(aggregation.separator ? std::move(aggregation.separator)
                                       : make_string_literal(std::string(default_separator)));
  return make_function_expr("ARRAY_TO_STRING", std::move(args));
}
bool ordered_by_itself(const std::vector<Ordered>& order, const Expression& value) {
  return std::ranges::all_of(order, [&](const Ordered& key) { return key.this_ && *key.this_ == value; });
}

// Oracle's LISTAGG joins its values' texts, a number's as Oracle writes it.
bool oracle_listagg_values_as_texts(ExprPtr& node, const NormalizationContext& context) {
  auto& list = node->as<ListAggFunc>();
  if (list.this_) list.this_ = functions::oracle_pipe_operand_as_text(std::move(list.this_), context);
  return false;
}

// GROUP_CONCAT, LISTAGG and T-SQL's STRING_AGG join numbers as texts; PostgreSQL's STRING_AGG
// takes texts alone. LISTAGG's DISTINCT keeps its value as it is: PostgreSQL's DISTINCT is
// ordered by the argument itself, which its WITHIN GROUP order names. GROUP_CONCAT's DISTINCT
// ordered by its value joins the distinct values; a text literal's order orders one value.
template <class Aggregate>
bool joined_as_text(ExprPtr& node, const NormalizationContext&) {
  auto& g = node->as<Aggregate>();
  if constexpr (!std::is_same_v<Aggregate, GroupConcatFunc>) {
    if (g.distinct) return false;
  } else if (g.distinct && g.this_ && g.order_by && !g.order_by->empty() && ordered_by_itself(*g.order_by, *g.this_)) {
    if (is_literal_of<Literal::String>(*g.this_)) {
      g.order_by.reset();
      return false;
    }
    if (!KindSet{Kind::Cast, Kind::Concat, Kind::DPipe, Kind::ConcatWs}.contains(g.this_->kind())) {
      node = joined_distinct_values(g, std::move(*g.order_by), ",");
      return false;
    }
  }
  if (!g.this_ || is_literal_of<Literal::String>(*g.this_) || is_function_named_any(*g.this_, {"CONCAT", "CONCAT_WS"}) ||
      KindSet{Kind::Cast, Kind::Concat, Kind::DPipe, Kind::ConcatWs}.contains(g.this_->kind()))
    return false;
  g.this_ = make_cast(std::move(g.this_), DataType{DataType::Text{}});
  // Changed in place: the aggregate's other rewrites (its order's NULLs) still follow.
  return false;
}
// The walk meets the LISTAGG before its WITHIN GROUP: the order is moved into the ARRAY_AGG the
// LISTAGG became.
bool distinct_list_as_array_join(ExprPtr& node, const NormalizationContext&) {
  if (node->kind() == Kind::WithinGroup) {
    auto& within = node->as<WithinGroup>();
    if (!within.this_ || !is_function_named(*within.this_, "ARRAY_TO_STRING")) return false;
    auto& args = within.this_->as<Function>().args;
    if (args.empty() || args[0]->kind() != Kind::ArrayAgg) return false;
    auto& array = args[0]->as<AggFunc>();
    if (!array.distinct || !array.order_by.empty()) return false;
    // PostgreSQL orders a DISTINCT aggregate only by its argument: an order by another value
    // stays the LISTAGG it was, which is noted.
    if (!ordered_by_itself(within.order_by, *array.this_)) {
      ListAggFunc list;
      list.this_ = std::move(array.this_);
      list.filter = std::move(array.filter);
      list.distinct = true;
      list.separator = std::move(args[1]);
      within.this_ = make_node(Kind::ListAgg, std::move(list));
      return false;
    }
    array.order_by = std::move(within.order_by);
    node = std::move(within.this_);
    return false;
  }
  if (!distinct_untyped_list(node.get())) return false;
  auto& list = node->as<ListAggFunc>();
  if (list.order_by && !ordered_by_itself(*list.order_by, *list.this_)) return false;
  node = joined_distinct_values(list, list.order_by ? std::move(*list.order_by) : std::vector<Ordered>{}, "");
  return false;
}

// The divisor as NULLIF(d, 0) unless it is a number other than zero: whether it was.
bool zero_divisor_as_null(BinaryOp& op) {
  if (!op.right || is_call_named(*op.right, "NULLIF")) return false;
  if (is_nonzero_number_literal(*op.right)) return false;
  std::vector<ExprPtr> args;
  args.push_back(std::move(op.right));
  args.push_back(make_number_literal(0));
  op.right = make_function_expr("NULLIF", std::move(args));
  return true;
}

// SQLite's quotient of a zero divisor is NULL; changed in place, the division's own
// rewrites follow.
bool sqlite_zero_divisor_as_null(ExprPtr& node, const NormalizationContext&) {
  zero_divisor_as_null(node->as<BinaryOp>());
  return false;
}

// SQLite's % takes the remainder of its operands cut to whole numbers (5.5 % 2 is 1.0): an
// operand not known to be an integer is cut, which leaves an integer as it is (a column of no
// known type may hold a REAL); a text is left to the rules of texts read as numbers. The
// remainder of an operand known to hold a REAL is a REAL (1e15 % 3 / 7 divides as doubles).
bool sqlite_remainder_of_whole_numbers(ExprPtr& node, const NormalizationContext& context) {
  auto& op = node->as<BinaryOp>();
  bool real = false;
  for (ExprPtr* operand : {&op.left, &op.right}) {
    // A text is left to the rules of texts read as numbers; NULL needs no cut.
    if (!*operand || string_kind_literal_text(**operand) || (*operand)->kind() == Kind::Null) continue;
    const NumericClass kind = numeric_class_of(**operand);
    if (kind == NumericClass::Integer) continue;
    real = real || kind == NumericClass::Float || kind == NumericClass::Decimal;
    if (ExprPtr cut = types::integer_cut_toward_zero(copy_node(**operand), context.target)) *operand = std::move(cut);
  }
  if (real) node = make_cast(std::move(node), DataType{DataType::Double{}});
  return false;
}

// A value SQLite may hold as a REAL where its type is not known: a column, an aggregate or
// window value, a logarithm or root, MOD's remainder or ROUND's value (SQLite's is a REAL), a
// subquery's value; arithmetic or a choice (NULLIF, CASE, LEAST, MIN) of one. Not a text, a NULL,
// or a call that gives a whole number (FLOOR(x), LENGTH(s), COUNT(*)), whose % and MOD agree.
bool may_hold_real(const Expression& x) {
  static constexpr KindSet kHolders{Kind::Column, Kind::Sum,   Kind::Avg,  Kind::WindowFunction, Kind::ModFunc,
                                    Kind::Log,    Kind::Ln,    Kind::Exp,  Kind::Abs,            Kind::Sqrt,
                                    Kind::Power,  Kind::Round, Kind::Subquery};
  const Expression* value = without_parens(&x);
  while (value->kind() == Kind::Neg) value = without_parens(value->as<UnaryOp>().this_.get());
  const NumericClass known = numeric_class_of(*value);
  if (known != NumericClass::Unknown) return known != NumericClass::Integer;
  return with_stack_growth([&] {
    if (KindSet{Kind::Add, Kind::Sub, Kind::Mul, Kind::Div, Kind::Mod}.contains(value->kind())) {
      const auto& op = value->as<BinaryOp>();
      return (op.left && may_hold_real(*op.left)) || (op.right && may_hold_real(*op.right));
    }
    if (const std::vector<const Expression*> chosen = chosen_values(*value); !chosen.empty())
      return std::any_of(chosen.begin(), chosen.end(), [](const Expression* v) { return may_hold_real(*v); });
    return kHolders.contains(value->kind()) || is_call_named_any(*value, {"MOD", "ROUND", "POWER", "POW"});
  });
}

// The others' % and MOD keep a fraction (-7.5 % 2 is -1.5) and an integer's type (MOD(7, 2) is
// 1): into SQLite, whose % would cut the fraction and whose MOD gives a REAL, a remainder with an
// operand known to hold a fraction is its MOD, which keeps it. With an operand of no known type
// (a column, a call, an aggregate) it is MOD where one holds a REAL (TYPEOF), the % of integers
// otherwise; a text operand is left to the rules of texts read as numbers. A quotient of integers
// is one where the source's `/` truncates (Teradata's (7 / -4) MOD 3 is -1, not SQLite's MOD -1.0).
bool fraction_remainder_for_sqlite(ExprPtr& node, const NormalizationContext& context) {
  const bool call = node->kind() == Kind::ModFunc;
  ExprPtr& left = call ? node->as<BinaryFunc>().this_ : node->as<BinaryOp>().left;
  ExprPtr& right = call ? node->as<BinaryFunc>().expression : node->as<BinaryOp>().right;
  if (!left || !right) return false;
  auto holds_fraction = [&](const Expression& x) {
    const NumericClass kind = numeric_class_in(x, context.source);
    return kind == NumericClass::Float || kind == NumericClass::Decimal;
  };
  auto of_unknown_type = [&](const Expression& x) {
    return numeric_class_in(x, context.source) == NumericClass::Unknown && may_hold_real(x);
  };
  const bool known = holds_fraction(*left) || holds_fraction(*right);
  if (known && call) return false;
  if (!known && (string_kind_literal_text(*left) || string_kind_literal_text(*right))) return false;
  std::vector<ExprPtr> reals;
  for (const ExprPtr* operand : {&left, &right}) {
    if (known || !of_unknown_type(**operand)) continue;
    reals.push_back(make_typeof_test(**operand, "real"));
  }
  if (!known && reals.empty()) {
    if (call) node = make_binary(Kind::Mod, std::move(left), std::move(right));
    return call;
  }
  // Each operand is written twice: one that may give another value, or is large (along a chain
  // of remainders the copies would multiply), keeps the % with the note.
  if (!known && (!dialects::copies_affordably(*left) || !dialects::copies_affordably(*right))) {
    dialects::note_unsupported("a remainder of a value of unknown type, whose fraction SQLite's % cuts off,");
    return false;
  }
  std::vector<ExprPtr> args;
  args.push_back(known ? std::move(left) : copy_node(*left));
  args.push_back(known ? std::move(right) : copy_node(*right));
  ExprPtr mod = make_function_expr("MOD", std::move(args));
  if (known) {
    node = std::move(mod);
    return true;
  }
  if (call) node = make_binary(Kind::Mod, std::move(left), std::move(right));
  CaseBranches branches;
  branches.emplace_back(make_chain(Kind::Or, std::move(reals)), std::move(mod));
  node = make_case(std::move(branches), std::move(node));
  return true;
}

// An aggregate whose value no row order changes: its ORDER BY, which most targets take in an
// ordered aggregate alone (MySQL and SQLite fail on MIN(n ORDER BY n)), goes; a LIMIT keeps it.
bool order_of_order_free_aggregate_dropped(ExprPtr& node, const NormalizationContext&) {
  if (auto* count = payload_if<CountFunc>(*node)) {
    count->order_by.clear();
    return false;
  }
  auto* call = payload_if<AggFunc>(*node);
  if (!call || call->order_by.empty() || call->limit) return false;
  call->order_by.clear();
  return false;
}
bool translated(const NormalizationContext& c) { return c.source != c.target; }
bool into_sqlite_from_another(const NormalizationContext& c) { return c.source != D::SQLite && c.target == D::SQLite; }
bool into_duckdb_from_another(const NormalizationContext& c) { return c.source != D::DuckDB && c.target == D::DuckDB; }
bool into_mysql_from_another(const NormalizationContext& c) { return c.source != D::MySQL && c.target == D::MySQL; }
// SQLite reads a decimal literal as a double, whose difference from its own FLOOR or CEIL
// keeps the binary error (12345678.90 - FLOOR(12345678.90) is 0.900000000372529): the whole
// part of a literal is written as the double SQLite's call gives (12345678.0), which the
// exact arithmetic of two literals then takes. DuckDB's is a DECIMAL of no places, which the
// choices beside it are read by: its call is kept.
// The Hive family's FLOOR and CEIL of a DECIMAL are one too (types::exact_decimal_results).
bool into_sqlite_but_from_decimal_whole_parts(const NormalizationContext& c) {
  return into_sqlite_from_another(c) && c.source != D::DuckDB && !types::exact_decimal_results(c.source);
}
std::string whole_part_digits(std::string_view digits, bool up) {
  std::string whole(digits.empty() ? "0" : digits);
  if (!up) return whole;
  std::size_t at = whole.size();
  while (at > 0 && whole[at - 1] == '9') whole[--at] = '0';
  if (at == 0) whole.insert(whole.begin(), '1');
  else ++whole[at - 1];
  return whole;
}
bool whole_part_of_decimal_literal(ExprPtr& node, const NormalizationContext&) {
  const bool floor = node->kind() == Kind::Floor;
  const bool places = floor ? node->as<FloorFunc>().scale || node->as<FloorFunc>().to
                            : node->as<CeilFunc>().decimals || node->as<CeilFunc>().to;
  const Expression* value = floor ? node->as<FloorFunc>().this_.get() : node->as<CeilFunc>().this_.get();
  value = value && !places ? without_parens(value) : nullptr;
  const bool negative = value && value->kind() == Kind::Neg;
  if (negative) value = without_parens(value->as<UnaryOp>().this_.get());
  const auto text = value ? number_literal_text(*value) : std::nullopt;
  const std::size_t point = text ? text->find('.') : std::string_view::npos;
  // An integer's whole part is itself; past 15 whole digits a double holds no exact fraction.
  if (point == std::string_view::npos || point > 15 || text->find_first_not_of("0123456789.") != std::string_view::npos)
    return false;
  const bool fraction = text->find_first_not_of('0', point + 1) != std::string_view::npos;
  // FLOOR of a negative number is minus the CEIL of its magnitude.
  const bool up = fraction && floor == negative;
  std::string whole = whole_part_digits(text->substr(0, point), up) + ".0";
  const bool below_zero = negative && whole.find_first_not_of("0.") != std::string::npos;
  node = below_zero ? make_paren(make_number_text("-" + whole)) : make_number_text(whole);
  return true;
}
// MariaDB's AVG of a whole number that is no column, over a window or beside an ordered
// GROUP_CONCAT, is held to the digits of the value's own width (999.999999999999 for
// YEAR(d) DIV 2): a DECIMAL of twenty digits holds every integer.
bool average_of_integer_widened(ExprPtr& node, const NormalizationContext&) {
  auto& average = node->as<AggFunc>();
  const Expression* value = average.this_ ? without_parens(average.this_.get()) : nullptr;
  constexpr KindSet kWholeNumbers{Kind::IntDiv, Kind::Ascii,      Kind::StrPosition, Kind::Year,    Kind::Quarter,
                                  Kind::Month,  Kind::Day,        Kind::DayOfMonth,  Kind::DayOfWeek, Kind::DayOfYear,
                                  Kind::WeekOfYear, Kind::Hour,   Kind::Minute};
  if (!value || value->kind() == Kind::Column) return false;
  if (numeric_class_of(*value) != NumericClass::Integer && !kWholeNumbers.contains(value->kind()) &&
      !is_function_named_any(*value, {"ASCII", "ORD", "LOCATE", "INSTR", "YEAR", "MONTH", "DAYOFMONTH", "HOUR"}))
    return false;
  average.this_ = make_cast(std::move(average.this_), DataType{DataType::Decimal{20, 0}});
  return true;
}
// Snowflake's quotient has its own places, which neither DuckDB's double, MySQL's
// div_precision_increment nor PostgreSQL's sixteen digits or more keeps (1/7 is 0.142857).
bool tsql_text_try_cast_guarded(ExprPtr& node, const NormalizationContext& c) {
  return types::tsql_text_try_cast_guarded(node, c.target);
}
bool snowflake_text_try_cast_guarded(ExprPtr& node, const NormalizationContext& c) {
  return types::snowflake_text_try_cast_guarded(node, c.target);
}
bool snowflake_quotient_elsewhere(const NormalizationContext& c) {
  return c.source == D::Snowflake &&
         (c.target == D::DuckDB || c.target == D::PostgreSQL || kMySqlFamily.contains(c.target));
}
// DuckDB and SQLite divide Oracle's NUMBERs as doubles.
bool oracle_into_duckdb(const NormalizationContext& c) { return c.source == D::Oracle && c.target == D::DuckDB; }
bool oracle_assigned_quotients(ExprPtr& node, const NormalizationContext& c) {
  types::oracle_assigned_quotients(*node, c.source, c.target);
  return false;
}
bool exact_quotients_into_duckdb(const NormalizationContext& c) {
  return (c.source == D::Oracle || c.source == D::PostgreSQL || c.source == D::Redshift) && c.target == D::DuckDB;
}
bool exact_quotient_rounded(ExprPtr& node, const NormalizationContext& c) {
  return types::exact_quotient_rounded_in_duckdb(node, c.source);
}
bool oracle_into_doubles(const NormalizationContext& c) {
  return c.source == D::Oracle && (c.target == D::DuckDB || c.target == D::SQLite);
}
bool note_oracle_quotient_keys(ExprPtr& node, const NormalizationContext& c) {
  types::note_oracle_quotient_keys(*node, c.source, c.target);
  return false;
}
bool note_oracle_quotient_cancelled(ExprPtr& node, const NormalizationContext& c) {
  types::note_oracle_quotient_cancelled(*node, c.source, c.target);
  return false;
}
bool hive_whole_parts_into_doubles(const NormalizationContext& c) {
  return kHiveFamily.contains(c.source) &&
         (c.target == D::DuckDB || c.target == D::SQLite || c.target == D::PostgreSQL || c.target == D::MySQL);
}
bool note_summed_unknown_quotient(ExprPtr& node, const NormalizationContext&) {
  types::note_summed_unknown_quotient(*node);
  return false;
}
bool exact_decimals_into_sqlite(const NormalizationContext& c) {
  return c.target == D::SQLite && types::exact_point_literals(c.source);
}
// Sums of decimals into SQLite, whatever the source's literals: a sum of BigQuery's NUMERICs is
// exact too.
bool decimal_sums_into_sqlite(const NormalizationContext& c) { return c.target == D::SQLite && c.source != D::SQLite; }
// A source whose AVG of a decimal is exact: DuckDB's is a double, as SQLite's is, and so is the
// Trino family's (its AVG is a DOUBLE whatever it averages).
bool exact_average_source(D source) { return source != D::DuckDB && !kTrinoFamily.contains(source); }
bool exact_averages_into_sqlite(const NormalizationContext& c) {
  return exact_decimals_into_sqlite(c) && exact_average_source(c.source);
}
bool exact_averages_into_duckdb(const NormalizationContext& c) {
  return c.target == D::DuckDB && exact_average_source(c.source);
}
bool compared_sums_at_their_places(ExprPtr& node, const NormalizationContext& c) {
  return types::compared_sums_at_their_places(node, c.source);
}
bool summed_decimal_at_its_places(ExprPtr& node, const NormalizationContext& c) {
  return types::summed_decimal_at_its_places(node, c.source);
}
// SQLite's integer cast of a REAL is held to the range already. DuckDB's and PostgreSQL's CEIL
// and FLOOR of an integer are doubles (PostgreSQL has no ROUND of one to places).
bool whole_part_of_hive_as_integer(ExprPtr& node, const NormalizationContext& c) {
  return types::whole_part_as_integer(node, c.target == D::SQLite, c.target == D::DuckDB || c.target == D::PostgreSQL,
                                      c.target != D::SQLite);
}
// DIV0 reaches SQLite as a quotient.
bool snowflake_quotient_as_division(const NormalizationContext& c) {
  return snowflake_quotient_elsewhere(c) || (c.source == D::Snowflake && c.target == D::SQLite);
}
bool snowflake_quotient_at_its_places(ExprPtr& node, const NormalizationContext& c) {
  return types::quotient_at_snowflake_places(node, c.target);
}
// DuckDB and the Hive family cast the default of LAG and LEAD to the value's type (LEAD(x, 1, 1.25) of a
// DECIMAL(2, 1) is 1.3), where the others take the type both share: out of them a number literal
// is written at the value's type; into them the value is widened to the default's. A default
// that may read apart is noted (out of DuckDB any but NULL or a literal). Spark cuts a fraction
// cast to an integer, which DuckDB rounds.
constexpr DialectSet kDefaultAtValueType{D::DuckDB, D::Spark, D::Databricks, D::Hive};
constexpr DialectSet kSparkDefaults{D::Spark, D::Databricks, D::Hive};
bool default_typed_apart(const NormalizationContext& c) {
  return kDefaultAtValueType.contains(c.source) != kDefaultAtValueType.contains(c.target) ||
         (kSparkDefaults.contains(c.source) && c.target == D::DuckDB);
}
bool default_type_noted(ExprPtr& node, const NormalizationContext& c) {
  const ExprPtr& fallback = node->as<LeadLagFunc>().default_;
  const Expression* value = fallback ? without_parens(fallback.get()) : nullptr;
  // A default that is the value itself (LAG(d, 1, d)) has its type on every engine.
  const ExprPtr& lagged = node->as<LeadLagFunc>().this_;
  if (value && lagged && *value == *without_parens(lagged.get())) return false;
  while (value && value->kind() == Kind::Neg) value = without_parens(value->as<UnaryOp>().this_.get());
  const bool out_of = kDefaultAtValueType.contains(c.source);
  const bool plain = !value || value->kind() == Kind::Null || (value->kind() == Kind::Literal && !number_literal_text(*value));
  bool kept = plain || (value->kind() == Kind::Literal && !out_of);
  if (!plain && kSparkDefaults.contains(c.source))
    kept = types::spark_default_at_value_type(*node, c.target == D::DuckDB, c.target == D::SQLite);
  else if (!plain && c.source == D::DuckDB)
    kept = value->kind() == Kind::Literal && types::lag_default_at_value_places(*node);
  else if (!plain && c.target == D::DuckDB)
    kept = kept || types::default_within_value_places(*node);
  if (!kept)
    dialects::note_unsupported(c.source == D::DuckDB || c.target == D::DuckDB
                                   ? "DuckDB's default of LAG and LEAD, taken at the value's type,"
                                   : "Spark's default of LAG and LEAD, taken at the value's type,");
  if (kept && !out_of) types::lag_value_at_default_places(*node);
  return false;
}
// DuckDB's WEEKDAY is its DAYOFWEEK (Sunday 0), where MySQL's WEEKDAY counts from Monday.
bool duckdb_weekday_as_day_of_week(ExprPtr& node, const NormalizationContext&) {
  auto& call = node->as<Function>();
  if (!ascii_iequals(call.name, "WEEKDAY") || call.args.size() != 1 || call.distinct) return false;
  UnaryFunc day;
  day.this_ = std::move(call.args[0]);
  node = make_node(Kind::DayOfWeek, std::move(day));
  return false;
}

// MEDIAN of its values alone (no DISTINCT, order, bound or RESPECT NULLS) is the continuous
// percentile at one half, which interpolates as it does.
bool plain_median(const AggFunc& m) {
  return m.this_ && !m.distinct && m.order_by.empty() && !m.having_max && !m.limit && m.ignore_nulls != false;
}
ExprPtr half_percentile(ExprPtr value, ExprPtr filter, Kind kind, bool descending) {
  PercentileFunc p;
  p.this_ = copy_node(*value);
  p.percentile = make_number_text("0.5");
  Ordered key;
  key.this_ = std::move(value);
  key.desc = descending;
  p.order_by = std::vector<Ordered>{};
  p.order_by->push_back(std::move(key));
  p.filter = std::move(filter);
  return make_node(kind, std::move(p));
}
ExprPtr median_percentile(AggFunc& m) {
  return half_percentile(std::move(m.this_), std::move(m.filter), Kind::PercentileCont, false);
}
// The exact mean of the middle two values: the first at half the rows from either end (of an
// odd count both the middle one), each halved as its product by 0.5, exact of an integer (whose
// sum could overflow) and of a NUMERIC of any places, where PostgreSQL's quotient by 2.0 rounds
// past its chosen places (a third's half is a last place off, and the median of one row not it).
ExprPtr exact_median(AggFunc& m) {
  ExprPtr filter = m.filter ? copy_node(*m.filter) : nullptr;
  ExprPtr low = half_percentile(copy_node(*m.this_), std::move(filter), Kind::PercentileDisc, false);
  ExprPtr high = half_percentile(std::move(m.this_), std::move(m.filter), Kind::PercentileDisc, true);
  return make_paren(make_binary(Kind::Add, make_binary(Kind::Mul, std::move(low), make_number_text("0.5")),
                                make_binary(Kind::Mul, std::move(high), make_number_text("0.5"))));
}
// DuckDB's MEDIAN of a DECIMAL keeps its places (of 0.50 and 0.75 it gives 0.62), where the
// others' is the exact mean of the middle two: of the values with a place more (x * 1.0),
// which that mean needs at most. A float's and an integer's are exact already.
bool median_with_a_place_more(ExprPtr& node, const NormalizationContext&) {
  auto& m = node->as<AggFunc>();
  if (!plain_median(m)) return false;
  const NumericClass k = numeric_class_of(*m.this_);
  if (k == NumericClass::Float || k == NumericClass::Integer) return false;
  m.this_ = make_binary(Kind::Mul, functions::parenthesized_arithmetic(std::move(m.this_)), make_number_text("1.0"));
  return false;
}
// PostgreSQL has no MEDIAN. Its PERCENTILE_CONT is a double's, where Oracle's and Snowflake's
// MEDIAN of an exact number is exact (of -2.45 and 2.55 it is 0.05, the double's 0.0499..82).
bool median_as_percentile_cont(ExprPtr& node, const NormalizationContext& context) {
  auto& m = node->as<AggFunc>();
  if (!plain_median(m)) return false;
  const bool exact = DialectSet{D::Oracle, D::Snowflake}.contains(context.source) &&
                     numeric_class_of(*m.this_) != NumericClass::Float;
  node = exact ? exact_median(m) : median_percentile(m);
  return true;
}
// T-SQL's and BigQuery's continuous percentile is a window function alone, of partitions and no
// order: MEDIAN over such a window is it (BigQuery's takes the value first).
bool windowed_median_as_percentile(ExprPtr& node, const NormalizationContext& context) {
  auto& w = node->as<WindowFunction>();
  if (!w.this_ || w.this_->kind() != Kind::Median || w.over.window_name || !w.over.order_by.empty() || w.over.frame)
    return false;
  auto& m = w.this_->as<AggFunc>();
  if (!plain_median(m) || m.filter) return false;
  if (context.target != D::BigQuery) {
    w.this_ = median_percentile(m);
    return false;
  }
  std::vector<ExprPtr> args;
  args.push_back(std::move(m.this_));
  args.push_back(make_number_text("0.5"));
  w.this_ = make_function_expr("PERCENTILE_CONT", std::move(args));
  return false;
}

// SQLite reads JSON as a type name of numeric affinity (a cast of a text gives 0): the value
// as JSON is JSON(x).
bool json_cast_as_call(ExprPtr& node, const NormalizationContext&) {
  auto& cast = node->as<Cast>();
  const bool json = std::holds_alternative<DataType::Json>(cast.to.v) || std::holds_alternative<DataType::JsonB>(cast.to.v);
  if (!json || !cast.this_ || cast.format) return false;
  std::vector<ExprPtr> args;
  args.push_back(std::move(cast.this_));
  node = make_function_expr("JSON", std::move(args));
  return true;
}

// PostgreSQL's #>> and #> take a text array of keys and positions ('{a,1}'), its ->> and ->
// one key or position; the arrows of SQLite, DuckDB and the MySQL family, and the calls of
// the Trino family, BigQuery, Snowflake and Spark, take a JSON path ($.a[1]). A position from the end or a key with a quote is noted and left.
std::optional<std::string> dollar_json_path(const std::vector<std::string>& items) {
  std::string path = "$";
  for (const std::string& item : items) {
    if (const auto position = signed_integer_text(item)) {
      if (*position < 0) return std::nullopt;
      path += "[" + std::to_string(*position) + "]";
    } else if (item.find_first_of("\"\\") != std::string::npos) {
      return std::nullopt;
    } else {
      path += json::json_path_key_step(item);
    }
  }
  return path;
}

// The keys of a path operand: a text array's items, or one key or position.
std::optional<std::vector<std::string>> postgres_path_items(const Expression* path, bool text_array) {
  if (!path) return std::nullopt;
  if (auto number = number_literal_text(*path)) return std::vector<std::string>{std::string(*number)};
  // -1 counts from the end.
  if (path->kind() == Kind::Neg && path->as<UnaryOp>().this_ && number_literal_text(*path->as<UnaryOp>().this_))
    return std::vector<std::string>{"-" + std::string(*number_literal_text(*path->as<UnaryOp>().this_))};
  auto text = plain_string_literal_text(*path);
  if (!text) return std::nullopt;
  if (!text_array) return std::vector<std::string>{std::string(*text)};
  if (text->size() < 2 || text->front() != '{' || text->back() != '}') return std::nullopt;
  return json::json_path_segments(*text);
}

// JSON_EXTRACT_PATH(j, 'a', 'b') takes one key an argument, #> '{a,b}' a text array.
std::optional<std::vector<std::string>> path_function_items(const std::vector<ExprPtr>& paths) {
  if (paths.size() == 1) return postgres_path_items(paths.front().get(), true);
  std::vector<std::string> keys;
  for (const ExprPtr& key : paths) {
    auto one = postgres_path_items(key.get(), false);
    if (!one) return std::nullopt;
    keys.push_back(std::move(one->front()));
  }
  return keys;
}

// PostgreSQL's key cast to text ('a'::text) or position cast to an integer (1::int) is that
// key or position: the literal, which the path rewrites read.
void postgres_arrow_key_without_cast(ExprPtr& path) {
  if (!path || path->kind() != Kind::Cast) return;
  auto& cast = path->as<Cast>();
  if (!cast.this_ || !dialects::is_key_or_position_cast(cast)) return;
  const auto& to = cast.to.v;
  const bool text = std::holds_alternative<DataType::Text>(to) || std::holds_alternative<DataType::VarChar>(to);
  if (text ? is_literal_of<Literal::String>(*cast.this_) : number_literal_text(*cast.this_).has_value())
    path = std::move(cast.this_);
}

bool postgres_json_path_as_dollar_path(ExprPtr& node, const NormalizationContext& context) {
  std::optional<std::vector<std::string>> items;
  ExprPtr* document = nullptr;
  if (node->kind() == Kind::JsonExtractPath) {
    auto& j = node->as<JsonPathFunc>();
    items = path_function_items(j.paths);
    document = &j.this_;
  } else {
    auto& j = node->as<JsonExtractFunc>();
    const bool bare_keys = context.target == D::SQLite || context.target == D::DuckDB;
    if (j.arrow_syntax && !j.hash_arrow_syntax) postgres_arrow_key_without_cast(j.path);
    if (!j.hash_arrow_syntax && !(j.arrow_syntax && !bare_keys)) return false;
    items = postgres_path_items(j.path.get(), j.hash_arrow_syntax);
    document = &j.this_;
  }
  if (!items || items->empty()) return false;
  auto path = dollar_json_path(*items);
  if (!path) {
    dialects::note_unsupported("a PostgreSQL JSON position from the end or key with a quote");
    return false;
  }
  JsonExtractFunc arrow;
  arrow.this_ = std::move(*document);
  arrow.path = make_string_literal(std::move(*path));
  arrow.arrow_syntax = true;
  const bool path_call = node->kind() == Kind::JsonExtractPath;
  node = make_node(node->kind() == Kind::JsonExtractScalar ? Kind::JsonExtractScalar : Kind::JsonExtract, std::move(arrow));
  // The target's own rules for a path extraction still follow; the rules of #>'s kind are not
  // an arrow's, so MySQL's is taken here.
  if (path_call && to_mysql_arrows(context)) return json::mysql_json_extraction(node, context);
  return false;
}

// SQLite's -> and ->> read a text that is no JSON path as a key ('k' is $.k) and a number
// as a position (0 is $[0]); elsewhere a path is a path or a key by the target's own rule.
// The path is rewritten in place: the extraction's own rules for the target still follow.
bool sqlite_bare_json_key_as_path(ExprPtr& node, const NormalizationContext&) {
  auto& j = node->as<JsonExtractFunc>();
  if (!j.arrow_syntax || !j.path) return false;
  if (const auto number = number_literal_text(*j.path)) {
    if (const auto position = signed_integer_text(*number); position && *position >= 0)
      j.path = make_string_literal("$[" + std::to_string(*position) + "]");
    return false;
  }
  if (j.path->kind() == Kind::Neg) {
    dialects::note_unsupported("a SQLite JSON position from the end");
    return false;
  }
  const auto key = plain_string_literal_text(*j.path);
  if (!key || key->starts_with('$')) return false;
  if (key->find('"') != std::string_view::npos) {
    dialects::note_unsupported("a SQLite JSON key with a double quote");
    return false;
  }
  j.path = make_string_literal("$" + json::json_path_key_step(*key));
  return false;
}

// SQLite's json_extract gives a JSON string's text, as ->> does, not the string as JSON: the
// text extraction, and its rules, written for it.
bool sqlite_extraction_as_text(ExprPtr& node, const NormalizationContext& context) {
  auto& j = node->as<JsonExtractFunc>();
  if (j.arrow_syntax || j.hash_arrow_syntax || !j.this_ || !j.path) return false;
  JsonExtractFunc text;
  text.this_ = copy_node(*j.this_);
  text.path = copy_node(*j.path);
  text.arrow_syntax = true;
  auto written = normalize_node(make_node(Kind::JsonExtractScalar, std::move(text)), context);
  if (!written) return false;
  node = std::move(*written);
  return true;
}
// SQLite's ->> and json_extract give a JSON number or truth value as an SQL number (true as 1),
// where every other dialect's text extraction gives its JSON text.
bool sqlite_number_text_noted(ExprPtr&, const NormalizationContext&) {
  dialects::note_unsupported("SQLite's SQL number of a JSON number or truth value extracted by ->> or json_extract");
  return false;
}

bool mysql_arrow_of_a_column(ExprPtr& node, const NormalizationContext& context) {
  return json::mysql_json_extraction(node, context);
}

// MySQL's CAST(x AS SIGNED ARRAY) names the values of a multi-valued index key: no other
// engine's cast reads it, nor has a type it stands for.
bool multi_valued_key_cast(ExprPtr& node, const NormalizationContext&) {
  const auto* custom = std::get_if<DataType::Custom>(&node->as<Cast>().to.v);
  if (custom && custom->name.ends_with(" ARRAY"))
    dialects::note_unsupported("MySQL's cast to the values of a multi-valued index key (CAST ... AS type ARRAY)");
  return false;
}

// Snowflake's REGEXP_LIKE and RLIKE match the whole text; the other targets' tests find a part.
bool whole_text_test(ExprPtr& node, const NormalizationContext& context) {
  auto& r = node->as<RegexpFunc>();
  if (!r.pattern) return false;
  r.pattern = functions::whole_text_pattern(std::move(r.pattern), context.target);
  return true;
}

// The flags, and the '.' that the source's default reads against a newline, in the target's
// words. The test itself is rewritten by the rules that follow, so this one never ends them.
bool match_flags_for_target(ExprPtr& node, const NormalizationContext& context) {
  auto& r = node->as<RegexpFunc>();
  operators::regexp_flags_for_target(r.pattern, r.flags, context, operators::MatchUse::Test);
  return false;
}
bool insensitive_match_for_target(ExprPtr& node, const NormalizationContext& context) {
  auto& r = node->as<RegexpILike>();
  if (r.flag) return false;
  ExprPtr flags;
  operators::regexp_flags_for_target(r.expression, flags, context, operators::MatchUse::Test);
  if (flags) dialects::note_unsupported("a case-insensitive match whose '.' reads a newline otherwise");
  return false;
}
// Every source but the MySQL family matches the case.
bool case_matched_into_mysql(const NormalizationContext& c) { return c.target == D::MySQL && !kMySqlFamily.contains(c.source); }
// The sources whose REGEXP_ calls take no flags, which a later rule would spell as options of the pattern.
bool flagless_calls_into_mysql(const NormalizationContext& c) {
  constexpr DialectSet kFlagless{D::BigQuery, D::ClickHouse, D::Spark, D::Databricks, D::Hive, D::Trino, D::Presto, D::Athena};
  return c.target == D::MySQL && kFlagless.contains(c.source);
}
bool match_case_against_collation(ExprPtr& node, const NormalizationContext&) {
  if (node->kind() == Kind::Function) {
    // The calls without flags: REGEXP_REPLACE(s, p, r), REGEXP_LIKE(s, p), REGEXP_SUBSTR(s, p), REGEXP_INSTR(s, p).
    auto& args = node->as<Function>().args;
    const std::size_t plain = is_function_named(*node, "REGEXP_REPLACE")                                   ? 3
                              : is_function_named_any(*node, {"REGEXP_LIKE", "REGEXP_SUBSTR", "REGEXP_INSTR"}) ? 2
                                                                                                              : 0;
    if (plain && args.size() == plain) operators::case_kept_against_collation(args[1]);
    return false;
  }
  if (node->kind() == Kind::RegexpLike) {
    auto& r = node->as<RegexpFunc>();
    if (!r.flags) operators::case_kept_against_collation(r.pattern);
  } else {
    auto& r = node->as<RegexpReplaceFunc>();
    if (!r.flags) operators::case_kept_against_collation(r.pattern);
  }
  return false;
}
// Before any rule reads its pattern as a regular expression.
bool duckdb_literal_pattern_call(ExprPtr& node, const NormalizationContext&) {
  operators::duckdb_literal_pattern(node->as<Function>());
  return false;
}
bool call_match_flags_for_target(ExprPtr& node, const NormalizationContext& context) {
  operators::regexp_call_flags_for_target(node->as<Function>(), context);
  return false;
}

// A T-SQL variable's text or binary type that names no length holds one character (or byte),
// a cast's 30: the length is written out for a target that reads the declaration otherwise.
bool tsql_declared_length(ExprPtr& node, const NormalizationContext&) {
  auto& kind = node->as<DeclareItem>().kind;
  if (!kind || !name_in(*kind, {"VARCHAR", "NVARCHAR", "CHAR", "NCHAR", "VARBINARY", "BINARY"})) return false;
  *kind += "(1)";
  return true;
}

// T-SQL variables (@x) as Hive substitution variables (${x}).
bool at_column_as_variable(ExprPtr& node, const NormalizationContext&) {
  const auto& column = node->as<Column>();
  if (column.table || !column.name.name.starts_with('@')) return false;
  Parameter parameter;
  parameter.name = without_leading_at(column.name.name);
  parameter.style = ParameterStyle::DollarBrace;
  node = make_node(Kind::Parameter, std::move(parameter));
  return true;
}
bool at_parameter_as_variable(ExprPtr& node, const NormalizationContext&) {
  auto& parameter = node->as<Parameter>();
  if (parameter.style != ParameterStyle::At || !parameter.name) return false;
  parameter.style = ParameterStyle::DollarBrace;
  return true;
}

// SET @x = 1 as Spark's SET x = 1.
bool set_names_without_at(ExprPtr& node, const NormalizationContext&) {
  bool changed = false;
  for (SetItem& item : node->as<SetStatement>().items) {
    if (!item.name) continue;
    std::optional<std::string> name;
    const Expression& n = *item.name;
    if (n.kind() == Kind::Parameter && n.as<Parameter>().style == ParameterStyle::At && n.as<Parameter>().name)
      name = *n.as<Parameter>().name;
    else if (n.kind() == Kind::Identifier && n.as<Identifier>().name.starts_with('@'))
      name = n.as<Identifier>().name;
    else if (n.kind() == Kind::Column && !n.as<Column>().table && n.as<Column>().name.name.starts_with('@'))
      name = n.as<Column>().name.name;
    if (!name) continue;
    item.name = make_node(Kind::Identifier, make_identifier(without_leading_at(*name)));
    changed = true;
  }
  return changed;
}

// Table hints (WITH (NOLOCK)) mean nothing outside T-SQL.
bool drop_table_hints(ExprPtr& node, const NormalizationContext&) {
  auto& hints = node->as<TableRef>().hints;
  if (hints.empty()) return false;
  hints.clear();
  return true;
}

// Redshift's SQRT, CBRT, EXP, LN, LOG and POWER give a double whatever their argument, T-SQL's
// SQRT, EXP and LOG a FLOAT (its POWER keeps its first argument's type).
bool double_call_in(const Expression& e, DialectType source) {
  if (source == D::Redshift) return is_double_function(e, true);
  return kTsqlFamily.contains(source) && e.kind() != Kind::Power && !is_call_named_any(e, {"POWER", "POW"}) &&
         is_double_function(e, true);
}

// T-SQL's arithmetic yields a fraction where one operand holds one (n * 1.0, n / 2.0): Integer
// where every operand is an integer, Decimal where one holds a fraction, Unknown otherwise. Its
// leaves are read as `source` reads them: a quotient of integers under ABS is an integer too.
NumericClass tsql_arithmetic_class(const Expression& root, DialectType source) {
  bool unknown = false;
  std::vector<const Expression*> stack{&root};
  while (!stack.empty()) {
    const Expression* e = without_parens(stack.back());
    stack.pop_back();
    if (!e) return NumericClass::Unknown;
    switch (e->kind()) {
      case Kind::Add: case Kind::Sub: case Kind::Mul: case Kind::Div: case Kind::Mod: {
        const auto& op = e->as<BinaryOp>();
        stack.push_back(op.left.get());
        stack.push_back(op.right.get());
        continue;
      }
      // The target's integer division a truncating `/` has become is as integral as its operands
      // (DuckDB's // of doubles keeps the fraction).
      case Kind::IntDiv: {
        const auto& op = e->as<BinaryFunc>();
        stack.push_back(op.this_.get());
        stack.push_back(op.expression.get());
        continue;
      }
      case Kind::Neg: stack.push_back(e->as<UnaryOp>().this_.get()); continue;
      default: break;
    }
    if (double_call_in(*e, source)) return NumericClass::Decimal;
    const NumericClass k = numeric_class_in(*e, source);
    if (k == NumericClass::Float || k == NumericClass::Decimal) return NumericClass::Decimal;
    unknown = unknown || k == NumericClass::Unknown;
  }
  return unknown ? NumericClass::Unknown : NumericClass::Integer;
}

// The cut average where the averaged values are integers, the plain one elsewhere, chosen by the
// values' type, which the target gives of their MIN (an aggregate, as the average is).
ExprPtr typed_average(const TypeTest& test, ExprPtr average, ExprPtr cut) {
  AggFunc least = average->as<AggFunc>();
  least.name.reset();
  least.distinct = false;
  CaseBranches branches;
  branches.emplace_back(type_is_one_of(test, make_node(Kind::Min, std::move(least)), test.integer_types), std::move(cut));
  return make_case(std::move(branches), std::move(average));
}

// T-SQL's and Redshift's AVG of integers is an integer, cut toward zero; the other dialects'
// keeps the fraction.
// An average of values known to hold fractions reads alike everywhere; one of integers is cut as
// T-SQL cuts it where the target's cut is known, and noted elsewhere; one of values whose type is
// not known without a schema (a column) is cut by its type at run time in DuckDB and PostgreSQL,
// noted elsewhere.
constexpr DialectSet kIntegerAverageDialects = kTsqlFamily | DialectSet{D::Redshift};
bool integer_average_crossing(const NormalizationContext& c) {
  return kIntegerAverageDialects.contains(c.source) && !kIntegerAverageDialects.contains(c.target);
}

bool tsql_integer_average(ExprPtr& node, const NormalizationContext& context) {
  const auto& average = node->as<AggFunc>();
  if (!average.this_) return false;
  const NumericClass k = tsql_arithmetic_class(*average.this_, context.source);
  const TypeTest* test = type_test_of(context.target);
  if (k == NumericClass::Unknown && test) {
    ExprPtr cut = types::integer_cut_toward_zero(copy_node(*node), context.target);
    node = typed_average(*test, std::move(node), std::move(cut));
    return true;
  }
  if (k == NumericClass::Unknown)
    dialects::note_unsupported(context.source == D::Redshift ? "Redshift's AVG of values of unknown type"
                                                             : "T-SQL's AVG of values of unknown type");
  if (k != NumericClass::Integer) return false;
  // MariaDB's widening of the average is for the AVG node, which the cut then wraps.
  if (into_mysql_from_another(context)) average_of_integer_widened(node, context);
  ExprPtr cut = types::integer_cut_toward_zero(copy_node(*node), context.target);
  if (!cut) {
    dialects::note_unsupported("an average of integers cut to an integer");
    return false;
  }
  node = std::move(cut);
  return true;
}

// The slot of the average that tsql_integer_average cut: CAST(AVG(x) AS BIGINT), or with the
// target's TRUNC or TRUNCATE of it inside, or that average_at_exact_places cast to a DECIMAL or
// rounded; null for any other node.
ExprPtr* cut_average_slot(Expression& e) {
  if (is_function_named(e, "ROUND") && e.as<Function>().args.size() == 2 && e.as<Function>().args.front() &&
      e.as<Function>().args.front()->kind() == Kind::Avg)
    return &e.as<Function>().args.front();
  if (e.kind() != Kind::Cast) return nullptr;
  const auto& to = e.as<Cast>().to.v;
  if (!std::holds_alternative<DataType::BigInt>(to) && !std::holds_alternative<DataType::Decimal>(to)) return nullptr;
  ExprPtr* slot = &e.as<Cast>().this_;
  if (*slot && (is_function_named(**slot, "TRUNC") || is_function_named(**slot, "TRUNCATE")) &&
      !(*slot)->as<Function>().args.empty())
    slot = &(*slot)->as<Function>().args.front();
  return *slot && (*slot)->kind() == Kind::Avg ? slot : nullptr;
}

// The typed average typed_average made: CASE WHEN TYPEOF(MIN(x)) IN (...) THEN cut ELSE AVG(x) END,
// PG_TYPEOF for PostgreSQL.
bool is_typed_average(Expression& e) {
  if (e.kind() != Kind::Case) return false;
  auto& test = e.as<Case>();
  if (test.operand || test.whens.size() != 1 || !test.else_ || test.else_->kind() != Kind::Avg) return false;
  auto& [condition, cut] = test.whens.front();
  return condition->kind() == Kind::In && cut && cut_average_slot(*cut);
}

// A typed average's test, of any average (a windowed one too): CASE WHEN TYPEOF(MIN(x)) IN (...).
bool is_type_tested_average(const Expression& e) {
  if (e.kind() != Kind::Case) return false;
  const auto& test = e.as<Case>();
  if (test.operand || test.whens.size() != 1 || !test.else_) return false;
  const Expression* condition = std::get<0>(test.whens.front()).get();
  if (!condition || condition->kind() != Kind::In) return false;
  const Expression* typed = condition->as<In>().this_.get();
  if (!typed || typed->kind() != Kind::Function || typed->as<Function>().args.size() != 1) return false;
  const auto& name = typed->as<Function>().name;
  const Expression* least = typed->as<Function>().args.front().get();
  return (name == "TYPEOF" || name == "PG_TYPEOF") && least &&
         (least->kind() == Kind::Min || least->kind() == Kind::WindowFunction);
}

// The operand of an operator, a cast or a CONCAT that is a typed average, or null.
ExprPtr* type_tested_operand(Expression& e) {
  auto tested = [](ExprPtr& slot) { return slot && is_type_tested_average(*without_parens(slot.get())); };
  switch (e.kind()) {
    case Kind::Add: case Kind::Sub: case Kind::Mul: case Kind::Div: case Kind::Mod: {
      auto& op = e.as<BinaryOp>();
      for (ExprPtr* side : {&op.left, &op.right})
        if (tested(*side)) return side;
      return nullptr;
    }
    case Kind::Neg: return tested(e.as<UnaryOp>().this_) ? &e.as<UnaryOp>().this_ : nullptr;
    case Kind::Cast: return tested(e.as<Cast>().this_) ? &e.as<Cast>().this_ : nullptr;
    case Kind::Function:
      if (!is_function_named(e, "CONCAT")) return nullptr;
      for (ExprPtr& arg : e.as<Function>().args)
        if (tested(arg)) return &arg;
      return nullptr;
    default: return nullptr;
  }
}

// The typed average's CASE is of the wider type (NUMERIC, DuckDB's DOUBLE), which an operator
// over it reckons with as a fraction and a cast writes with one: the test goes around the
// operator or cast, each branch of which is then rewritten as the operator would be.
bool type_test_around_operator(ExprPtr& node, const NormalizationContext& context) {
  ExprPtr* operand = type_tested_operand(*node);
  if (!operand) return false;
  ExprPtr kept = copy_node(*node);
  ExprPtr choice = std::move(*operand);
  while (choice->kind() == Kind::Paren) choice = std::move(choice->as<Paren>().this_);
  auto& test = choice->as<Case>();
  ExprPtr& cut = std::get<1>(test.whens.front());
  *operand = std::move(cut);
  auto with_cut = normalize_node(copy_node(*node), context);
  *operand = std::move(test.else_);
  auto plain = normalize_node(std::move(node), context);
  if (!with_cut || !plain) {
    node = std::move(kept);
    return false;
  }
  cut = std::move(*with_cut);
  test.else_ = std::move(*plain);
  node = std::move(choice);
  return true;
}

// Each aggregate of the typed average in the window, the case outside it.
void window_each_aggregate(Expression& typed, const Over& over) {
  auto& test = typed.as<Case>();
  auto& [condition, cut] = test.whens.front();
  ExprPtr& least = condition->as<In>().this_->as<Function>().args.front();
  least = make_window_function(over, std::move(least));
  ExprPtr* average = cut_average_slot(*cut);
  *average = make_window_function(over, std::move(*average));
  test.else_ = make_window_function(over, std::move(test.else_));
}

// A windowed average that was cut is cut outside its window: CAST(AVG(x) OVER (...) AS BIGINT).
bool cut_average_out_of_window(ExprPtr& node, const NormalizationContext&) {
  auto& window = node->as<WindowFunction>();
  if (window.this_ && is_typed_average(*window.this_)) {
    ExprPtr typed = std::move(window.this_);
    window_each_aggregate(*typed, window.over);
    node = std::move(typed);
    return true;
  }
  ExprPtr* slot = window.this_ ? cut_average_slot(*window.this_) : nullptr;
  if (!slot) return false;
  ExprPtr cut = std::move(window.this_);
  window.this_ = std::move(*slot);
  *slot = std::move(node);
  node = std::move(cut);
  return true;
}

// TRUE IS NOT TRUE and the like, folded for Snowflake.
bool fold_boolean_test(ExprPtr& node, const NormalizationContext&) {
  const auto& test = node->as<IsTrueFalse>();
  if (!test.this_ || test.this_->kind() != Kind::Boolean) return false;
  bool value = test.this_->as<BooleanLiteral>().value_;
  if (node->kind() == Kind::IsFalse) value = !value;
  if (test.not_) value = !value;
  node = make_boolean(value);
  return true;
}

// i - 1, folded where i is a literal.
ExprPtr minus_one(ExprPtr index) {
  std::int64_t value = 0;
  if (auto text = number_literal_text(*index); text && is_plain_number(*text, value) && value > 0)
    return make_number_literal(value - 1);
  return make_binary(Kind::Sub, std::move(index), make_number_literal(1));
}

// BigQuery's a[OFFSET(i)] and its bare a[i] count from 0, a[ORDINAL(i)] from 1; the SAFE_ forms
// give NULL out of range, which Trino spells ELEMENT_AT. The target's own count follows.
bool bigquery_subscript(ExprPtr& node, const NormalizationContext& context) {
  auto& subscript = node->as<Subscript>();
  if (!subscript.this_ || !subscript.index) return false;
  // A STRING takes no subscript: the JSON_QUERY's is its JSON.
  if (ExprPtr* json = json::json_under_compact_text(*subscript.this_)) subscript.this_ = std::move(*json);
  ExprPtr& index = subscript.index;
  ExprPtr offset, ordinal;
  bool safe = false;
  if (index->kind() == Kind::Function && index->as<Function>().args.size() == 1 &&
      (is_function_named(*index, "OFFSET") || is_function_named(*index, "SAFE_OFFSET"))) {
    safe = is_function_named(*index, "SAFE_OFFSET");
    offset = std::move(only_argument(index));
  } else if (index->kind() == Kind::Function && index->as<Function>().args.size() == 1 &&
             (is_function_named(*index, "ORDINAL") || is_function_named(*index, "SAFE_ORDINAL"))) {
    safe = is_function_named(*index, "SAFE_ORDINAL");
    ordinal = std::move(only_argument(index));
  } else if (plain_string_literal_text(*index) || collections::subscripted_by_key(subscript.this_.get())) {
    collections::note_json_position_from_the_end(*node, context.source, context.target);
    collections::subscriptable_json_for_target(*node, context.target);
    return false;
  } else {
    offset = std::move(index);
  }
  // Spark's subscript past the end fails under ANSI rules: its TRY_ELEMENT_AT counts from 1.
  const bool spark_safe = safe && (context.target == D::Spark || context.target == D::Databricks);
  const bool one_based = collections::kOneBasedArrays.contains(context.target) || spark_safe;
  ExprPtr position = one_based ? (ordinal ? std::move(ordinal) : plus_one(std::move(offset)))
                               : (offset ? std::move(offset) : minus_one(std::move(ordinal)));
  if (safe && (kTrinoFamily.contains(context.target) || spark_safe)) {
    std::vector<ExprPtr> args;
    args.push_back(std::move(subscript.this_));
    args.push_back(std::move(position));
    node = make_function_expr(spark_safe ? "TRY_ELEMENT_AT" : "ELEMENT_AT", std::move(args));
    return true;
  }
  index = std::move(position);
  return true;
}

// BigQuery's a[OFFSET(i)] and a[ORDINAL(i)] read by another dialect's reader, which counts a
// bare a[i] its own way: the calls say BigQuery's count wherever they are read.
bool bigquery_position_subscript(ExprPtr& node, const NormalizationContext& context) {
  const ExprPtr& index = node->as<Subscript>().index;
  const bool position_call = index && index->kind() == Kind::Function && index->as<Function>().args.size() == 1 &&
                             is_function_named_any(*index, {"OFFSET", "SAFE_OFFSET", "ORDINAL", "SAFE_ORDINAL"});
  return position_call && bigquery_subscript(node, context);
}

// Oracle's CAST(x AS T DEFAULT NULL ON CONVERSION ERROR) gives NULL for a value it cannot
// convert: the others' TRY_CAST, which each target then writes its own way.
bool oracle_null_default_as_try_cast(ExprPtr& node, const NormalizationContext&) {
  auto& cast = node->as<Cast>();
  if (!cast.default_ || cast.default_->kind() != Kind::Null) return false;
  cast.default_ = nullptr;
  node = make_node(Kind::TryCast, std::move(cast));
  return true;
}

bool not_in_unnest(ExprPtr& node, const NormalizationContext&) {
  auto& in = node->as<In>();
  if (!in.unnest || !in.not_) return false;
  in.not_ = false;
  node = make_not(std::move(node));
  return true;
}

// BigQuery names an UNNEST's one column by the alias itself.
bool unnest_alias_for_bigquery(ExprPtr& node, const NormalizationContext&) {
  auto& alias = node->as<Alias>();
  if (!alias.this_ || alias.this_->kind() != Kind::Unnest) return false;
  auto& unnest = alias.this_->as<UnnestFunc>();
  auto& names = alias.column_aliases;
  // A table alias alone names the one value column too, as BigQuery's alias does.
  if (names.empty() && !unnest.with_ordinality) return false;
  if (names.empty()) names.push_back(alias.alias);
  // BigQuery's UNNEST names its one value column and, WITH OFFSET, the position column; the
  // names of any other column have no place.
  if (!unnest.expressions.empty()) dialects::note_unsupported("UNNEST of several arrays");
  const std::size_t columns = 1 + unnest.expressions.size() + (unnest.with_ordinality ? 1 : 0);
  if (names.size() > columns) dialects::note_unsupported("column names beyond the columns UNNEST gives");
  if (unnest.with_ordinality && !unnest.offset_alias && names.size() <= columns) {
    unnest.offset_alias = names.size() == columns ? std::move(names.back()) : make_identifier("ordinality");
    unnest.alias = std::move(names.front());
    node = std::move(alias.this_);
    return true;
  }
  alias.alias = std::move(names.front());
  names.clear();
  return true;
}

// The source counts an ordinality from 1, BigQuery's offset from 0.
bool note_ordinality_for_bigquery(ExprPtr& node, const NormalizationContext&) {
  if (node->as<UnnestFunc>().with_ordinality)
    dialects::note_unsupported("an ordinality column, which BigQuery's offset counts from 0");
  return false;
}

// BigQuery's UNNEST sees the tables before it without LATERAL: the aliased UNNEST it stands for.
bool lateral_unnest_for_bigquery(ExprPtr& node, const NormalizationContext& context) {
  auto& lateral = node->as<Lateral>();
  if (!lateral.this_ || lateral.this_->kind() != Kind::Unnest || lateral.view || lateral.outer || lateral.cross_apply)
    return false;
  if (!lateral.alias) {
    node = std::move(lateral.this_);
    return true;
  }
  Alias alias;
  alias.this_ = std::move(lateral.this_);
  alias.alias = make_identifier(std::move(*lateral.alias));
  alias.alias.quoted = lateral.alias_quoted;
  for (std::string& name : lateral.column_aliases) alias.column_aliases.push_back(make_identifier(std::move(name)));
  node = make_node(Kind::Alias, std::move(alias));
  unnest_alias_for_bigquery(node, context);
  return true;
}

// A Hive lateral view of EXPLODE or POSEXPLODE is BigQuery's join of UNNEST, whose alias names
// the value and WITH OFFSET the position (from 0 as POSEXPLODE's). BigQuery has no name for the
// view's table: a view whose columns are named through it, or of another call, is noted.
struct ExplodedArray {
  ExprPtr* array = nullptr;
  bool position = false;
  bool outer = false;
};

ExplodedArray exploded_array(LateralView& view) {
  if (!view.this_) return {};
  Expression& call = *view.this_;
  if (call.kind() == Kind::Explode || call.kind() == Kind::ExplodeOuter)
    return {&call.as<UnaryFunc>().this_, false, call.kind() == Kind::ExplodeOuter};
  if (call.kind() != Kind::Function || call.as<Function>().args.size() != 1) return {};
  const std::string_view name = call.as<Function>().name;
  for (const auto& [known, position, outer] : {std::tuple{"EXPLODE", false, false}, std::tuple{"EXPLODE_OUTER", false, true},
                                               std::tuple{"POSEXPLODE", true, false}, std::tuple{"POSEXPLODE_OUTER", true, true}})
    if (ascii_iequals(name, known)) return {&call.as<Function>().args.front(), position, outer};
  return {};
}

// Hive names EXPLODE's column col where the view names none; the others name an UNNEST's
// column after the alias the view gives it, so the name is given.
bool lateral_views_name_their_column(ExprPtr& node, const NormalizationContext&) {
  for (LateralView& view : node->as<Select>().lateral_views) {
    const ExplodedArray exploded = exploded_array(view);
    if (exploded.array && !exploded.position && view.column_aliases.empty())
      view.column_aliases.push_back(make_identifier("col"));
  }
  return false;
}

// ClickHouse's ARRAY JOIN a AS x gives a row for each element x of a, none for an empty a: a
// CROSS JOIN of its UNNEST elsewhere. A join of several arrays, or one that names no element
// (a then means the element), stays and is noted.
bool clickhouse_array_joins_as_unnest(ExprPtr& node, const NormalizationContext&) {
  std::size_t count = 0;
  for (Join& join : node->as<Select>().joins) {
    if (join.kind != JoinKind::Array || !join.this_ || join.this_->kind() != Kind::Alias) continue;
    Alias& item = join.this_->as<Alias>();
    if (!item.this_ || item.this_->kind() == Kind::Tuple || !item.column_aliases.empty()) continue;
    UnnestFunc unnest;
    unnest.this_ = std::move(item.this_);
    Alias source;
    source.this_ = make_node(Kind::Unnest, std::move(unnest));
    source.alias = make_identifier("_array_join" + std::to_string(count++));
    source.column_aliases.push_back(std::move(item.alias));
    source.alias_explicit_as = true;
    join.this_ = make_node(Kind::Alias, std::move(source));
    join.kind = JoinKind::Cross;
  }
  return false;
}

bool names_through(const Expression& select, const Identifier& table) {
  return traversal::any_node_of(select, KindSet{Kind::Column}, [&](const Expression& node) {
    const auto& column = node.as<Column>();
    return column.table && ascii_iequals(column.table->name.view(), table.name.view());
  });
}

std::optional<Join> unnest_join_of(LateralView& view, const Expression& select) {
  const ExplodedArray exploded = exploded_array(view);
  const std::size_t columns = exploded.position ? 2 : 1;
  if (!exploded.array || !*exploded.array || view.column_aliases.size() > columns ||
      (view.table_alias && names_through(select, *view.table_alias)))
    return std::nullopt;
  // Hive's own names of the columns where the view names none.
  const auto named = [&](std::size_t i, std::string_view own) {
    return i < view.column_aliases.size() ? view.column_aliases[i] : make_identifier(std::string(own));
  };
  UnnestFunc unnest;
  unnest.this_ = std::move(*exploded.array);
  unnest.alias = named(columns - 1, "col");
  if (exploded.position) {
    unnest.with_ordinality = true;
    unnest.offset_alias = named(0, "pos");
  }
  Join join;
  join.this_ = make_node(Kind::Unnest, std::move(unnest));
  join.kind = view.outer || exploded.outer ? JoinKind::Left : JoinKind::Cross;
  if (join.kind == JoinKind::Left) join.on = make_boolean(true);
  return join;
}

// Each lateral view that a join of the target stands for becomes that join; the others stay as
// they are, noted.
template <class JoinOf>
bool lateral_views_as_joins(ExprPtr& node, JoinOf join_of, std::string_view unmatched) {
  auto& select = node->as<Select>();
  if (select.lateral_views.empty()) return false;
  const bool star = std::ranges::any_of(select.expressions, [](const ExprPtr& e) { return e && e->kind() == Kind::Star; });
  std::vector<LateralView> kept;
  for (LateralView& view : select.lateral_views) {
    if (auto join = join_of(view, *node, star)) {
      select.joins.push_back(std::move(*join));
    } else {
      dialects::note_unsupported(unmatched);
      kept.push_back(std::move(view));
    }
  }
  select.lateral_views = std::move(kept);
  return true;
}

bool lateral_views_as_bigquery_joins(ExprPtr& node, const NormalizationContext&) {
  const auto join_of = [](LateralView& view, const Expression& select, bool star) {
    const bool position = exploded_array(view).position;
    auto join = unnest_join_of(view, select);
    if (join && position && star) dialects::note_unsupported("POSEXPLODE's position before its value, which BigQuery's UNNEST puts after it");
    return join;
  };
  return lateral_views_as_joins(node, join_of, "a LATERAL VIEW that no join of BigQuery's UNNEST stands for");
}

// A Hive lateral view of EXPLODE or POSEXPLODE is ClickHouse's ARRAY JOIN of the array under the
// value's name; the position is the zipped array of indexes from 0. ClickHouse's * leaves the
// joined names out, and it has no name for the view's table: those views are noted.
ExprPtr named_as(ExprPtr expression, Identifier name) {
  Alias alias;
  alias.this_ = std::move(expression);
  alias.alias = std::move(name);
  return make_node(Kind::Alias, std::move(alias));
}

std::optional<Join> array_join_of(LateralView& view, const Expression& select, bool star) {
  const ExplodedArray exploded = exploded_array(view);
  const std::size_t columns = exploded.position ? 2 : 1;
  if (star || !exploded.array || !*exploded.array || view.column_aliases.size() > columns ||
      (view.table_alias && names_through(select, *view.table_alias)))
    return std::nullopt;
  const auto named = [&](std::size_t i, std::string_view own) {
    return i < view.column_aliases.size() ? view.column_aliases[i] : make_identifier(std::string(own));
  };
  Join join;
  join.kind = view.outer || exploded.outer ? JoinKind::LeftArray : JoinKind::Array;
  ExprPtr value = named_as(std::move(*exploded.array), named(columns - 1, "col"));
  if (!exploded.position) {
    join.this_ = std::move(value);
    return join;
  }
  const ExprPtr& array = value->as<Alias>().this_;
  ExprPtr indexes = make_function_expr("range", {make_function_expr("length", {array})});
  std::vector<ExprPtr> zipped;
  zipped.push_back(named_as(std::move(indexes), named(0, "pos")));
  zipped.push_back(std::move(value));
  Tuple list;
  list.expressions = std::move(zipped);
  join.this_ = make_node(Kind::Tuple, std::move(list));
  return join;
}

bool lateral_views_as_clickhouse_array_joins(ExprPtr& node, const NormalizationContext&) {
  const auto join_of = [](LateralView& view, const Expression& select, bool star) {
    auto join = array_join_of(view, select, star);
    if (join && join->kind == JoinKind::LeftArray)
      dialects::note_unsupported("LATERAL VIEW OUTER's NULL for an empty array, which ClickHouse's LEFT ARRAY JOIN fills with the type's default");
    return join;
  };
  return lateral_views_as_joins(node, join_of, "a LATERAL VIEW that no ARRAY JOIN of ClickHouse stands for");
}

// SQLite's generate_series table names its column value.
bool sqlite_generate_series_columns(ExprPtr& node, const NormalizationContext&) {
  auto& alias = node->as<Alias>();
  if (alias.column_aliases.empty() || !alias.this_ || !is_function_named(*alias.this_, "GENERATE_SERIES")) return false;
  Select select;
  select.expressions.push_back(make_alias(make_column("value"), alias.column_aliases.front().name));
  select.from.emplace();
  select.from->expressions.push_back(std::move(alias.this_));
  node = make_alias(make_subquery(make_node(Kind::Select, std::move(select))), alias.alias.name);
  return true;
}

// The operand a predicate tests: IN's value (against a list), LIKE's, GLOB's and a match's
// text, the text of a prefix, suffix or part test.
ExprPtr* tested_operand(Expression& node) {
  switch (node.kind()) {
    case Kind::In: {
      auto& in = node.as<In>();
      return in.not_ || in.query || in.unnest || in.expressions.empty() ? nullptr : &in.this_;
    }
    case Kind::Like:
    case Kind::ILike: return node.as<LikeOp>().quantifier ? nullptr : &node.as<LikeOp>().left;
    case Kind::Glob: return &node.as<BinaryOp>().left;
    case Kind::RegexpLike: return &node.as<RegexpFunc>().this_;
    case Kind::StartsWith:
    case Kind::EndsWith:
    case Kind::Contains: return &node.as<BinaryFunc>().this_;
    case Kind::Function: {
      auto& call = node.as<Function>();
      const bool test = is_function_named_any(node, {"REGEXP_MATCHES", "STARTS_WITH", "PREFIX", "ENDS_WITH", "SUFFIX",
                                                     "CONTAINS", "GLOB"});
      return test && !call.args.empty() ? &call.args.front() : nullptr;
    }
    default: return nullptr;
  }
}

}  // namespace

// DuckDB's filter by a test of a choice of one result and no ELSE (CASE WHEN c THEN 'x' END IN
// ('x', 'y'), LIKE, a match or a prefix test of one, or of CASE WHEN c THEN NULL ELSE 'x' END)
// keeps the rows where c is false too: the test is made inside the branch, which gives the same
// NULL where the other result is taken.
bool choice_tested_inside_branch(ExprPtr& node, const NormalizationContext&) {
  ExprPtr* slot = tested_operand(*node);
  if (!slot || !*slot) return false;
  while ((*slot)->kind() == Kind::Paren && (*slot)->as<Paren>().this_) slot = &(*slot)->as<Paren>().this_;
  Expression& choice = **slot;
  ExprPtr* result = nullptr;
  const auto none = [](const ExprPtr& e) { return !e || e->kind() == Kind::Null; };
  // The one result that is not NULL, where the other is.
  const auto other = [&](ExprPtr& first, ExprPtr& second) -> ExprPtr* {
    if (none(second)) return &first;
    return none(first) ? &second : nullptr;
  };
  if (choice.kind() == Kind::IfFunc) result = other(choice.as<IfFunc>().true_value, choice.as<IfFunc>().false_value);
  if (choice.kind() == Kind::Case) {
    auto& c = choice.as<Case>();
    if (!c.operand && c.whens.size() == 1) result = other(std::get<1>(c.whens.front()), c.else_);
  }
  if (!result || !*result) return false;
  ExprPtr branch = std::move(*slot);
  *slot = std::move(*result);
  *result = std::move(node);
  node = std::move(branch);
  return true;
}

KindSet choice_test_kinds(DialectType source, DialectType target) {
  if (source == D::DuckDB || target != D::DuckDB) return {};
  return KindSet{Kind::In,         Kind::Like,    Kind::ILike,     Kind::Glob,    Kind::RegexpLike,
                 Kind::StartsWith, Kind::EndsWith, Kind::Contains, Kind::Function};
}

namespace {

// x IN UNNEST(a) with BigQuery's answers for an empty or NULL array and NULL elements.
bool in_unnest_for_duckdb(ExprPtr& node, const NormalizationContext&) {
  auto& in = node->as<In>();
  if (!in.unnest || !in.this_) return false;
  const Expression& array = *in.unnest;
  const Expression& value = *in.this_;
  auto call = [](std::string name, std::vector<ExprPtr> args) { return make_function_expr(std::move(name), std::move(args)); };
  auto one = [](const Expression& e) {
    std::vector<ExprPtr> args;
    args.push_back(copy_node(e));
    return args;
  };
  auto is_null = [](ExprPtr e) {
    IsNull test;
    test.this_ = std::move(e);
    test.postfix_form = true;
    return make_node(Kind::IsNull, std::move(test));
  };
  CaseBranches branches;
  branches.emplace_back(make_binary(Kind::Or, is_null(copy_node(array)),
                                    make_binary(Kind::Eq, call("ARRAY_LENGTH", one(array)), make_number_literal(0))),
                        make_boolean(false));
  std::vector<ExprPtr> contains = one(array);
  contains.push_back(copy_node(value));
  branches.emplace_back(call("ARRAY_CONTAINS", std::move(contains)), make_boolean(true));
  branches.emplace_back(
      make_binary(Kind::Or, is_null(copy_node(value)),
                  make_binary(Kind::Neq, call("ARRAY_LENGTH", one(array)), call("LIST_COUNT", one(array)))),
      make_null());
  ExprPtr result = make_case(std::move(branches), make_boolean(false));
  node = in.not_ ? make_not(std::move(result)) : std::move(result);
  return true;
}

// x IN UNNEST(a) as x IN (SELECT UNNEST(a)), EXPLODE for the Hive family.
bool in_unnest_as_query(ExprPtr& node, const NormalizationContext& context) {
  auto& in = node->as<In>();
  if (!in.unnest) return false;
  // Snowflake's FLATTEN gives VARIANT values, and these targets have no arrays to read.
  constexpr DialectSet kNoArrayMembership{D::Snowflake, D::MySQL,  D::TiDB,     D::SingleStore, D::SQLite,
                                          D::TSQL,      D::Fabric, D::Oracle,   D::Exasol,      D::Tableau,
                                          D::Teradata,  D::Solr,   D::Redshift};
  if (kNoArrayMembership.contains(context.target)) {
    // A written-out array is the list of its values.
    Expression* values = in.unnest.get();
    auto* items = values->kind() == Kind::Array         ? &values->as<Array>().expressions
                  : values->kind() == Kind::ArrayFunc   ? &values->as<ArrayConstructor>().expressions
                  : is_function_named(*values, "ARRAY") ? &values->as<Function>().args
                                                        : nullptr;
    if (items && !items->empty()) {
      std::vector<ExprPtr> list = std::move(*items);
      in.expressions = std::move(list);
      in.unnest = nullptr;
      return false;
    }
    dialects::note_unsupported("IN UNNEST");
    return false;
  }
  Select select;
  // The Trino family reads UNNEST as a source only.
  if (kTrinoFamily.contains(context.target) || context.target == D::Dune) {
    UnnestFunc unnest;
    unnest.this_ = std::move(in.unnest);
    select.expressions.push_back(make_node(Kind::Star, Star{}));
    select.from = From{};
    select.from->expressions.push_back(make_node(Kind::Unnest, std::move(unnest)));
  } else {
    std::vector<ExprPtr> args;
    args.push_back(std::move(in.unnest));
    select.expressions.push_back(
        make_function_expr(kHiveFamily.contains(context.target) ? "EXPLODE" : "UNNEST", std::move(args)));
  }
  in.query = make_node(Kind::Select, std::move(select));
  return true;
}

// SQLite's x IN () is false for every x, NULL too, and x IN t reads the rows of table t: as
// FALSE (TRUE when negated) and as x IN (SELECT * FROM t) where the target has neither form.
bool sqlite_in_forms(ExprPtr& node, const NormalizationContext&) {
  auto& in = node->as<In>();
  if (in.query || in.unnest) return false;
  if (in.expressions.empty()) {
    node = make_boolean(in.not_);
    return true;
  }
  if (!in.is_field || in.expressions.size() != 1 || in.expressions.front()->kind() != Kind::Column) return false;
  const auto& column = in.expressions.front()->as<Column>();
  TableRef table;
  table.name = column.name;
  if (column.table) table.schema = column.table;
  Select select;
  select.expressions.push_back(make_node(Kind::Star, Star{}));
  select.from = From{};
  select.from->expressions.push_back(make_node(Kind::Table, std::move(table)));
  in.expressions.clear();
  in.is_field = false;
  in.query = make_node(Kind::Select, std::move(select));
  return true;
}

// SQLite's INDEXED BY i and NOT INDEXED choose an index, which no other target reads: the
// rows stay the same without them, and their leaving is noted.
bool sqlite_index_hints(ExprPtr& node, const NormalizationContext&) {
  auto& hints = node->as<TableRef>().hints;
  const auto is_index_hint = [](const ExprPtr& h) {
    if (!h || h->kind() != Kind::Identifier) return false;
    const std::string_view name = h->as<Identifier>().name;
    return ascii_iequals(name, "NOT INDEXED") || ascii_istarts_with(name, "INDEXED BY ");
  };
  if (std::ranges::none_of(hints, is_index_hint)) return false;
  erase_if(hints, is_index_hint);
  dialects::note_unsupported("SQLite's INDEXED BY and NOT INDEXED");
  return true;
}

// MySQL's select modifiers would read elsewhere as a column and its alias. All but one only
// steer the plan and go; SQL_CALC_FOUND_ROWS changes what FOUND_ROWS() gives after the query,
// so its leaving is noted.
bool mysql_select_modifiers(ExprPtr& node, const NormalizationContext&) {
  auto& modifiers = node->as<Select>().operation_modifiers;
  if (modifiers.empty()) return false;
  if (std::ranges::find(modifiers, std::string_view("SQL_CALC_FOUND_ROWS")) != modifiers.end())
    dialects::note_unsupported("MySQL's SQL_CALC_FOUND_ROWS");
  modifiers.clear();
  return true;
}

// BigQuery's wildcard table (dataset.prefix*) reads every table the prefix opens: elsewhere the
// name is one table's, or none.
bool note_wildcard_table(ExprPtr& node, const NormalizationContext&) {
  const TableRef& table = node->as<TableRef>();
  if (table.name.name.ends_with('*')) dialects::note_unsupported("BigQuery's wildcard table");
  return false;
}

// PostgreSQL's select list may be empty (SELECT FROM t, a row per row of t with no column):
// no other reader takes one.
bool note_empty_select_list(ExprPtr& node, const NormalizationContext&) {
  if (node->as<Select>().expressions.empty()) dialects::note_unsupported("a select list of no columns");
  return false;
}

// Statements of one dialect's own, which the target has no form for: written as they are,
// and noted.
bool note_query_band(ExprPtr&, const NormalizationContext&) {
  dialects::note_unsupported("Teradata's SET QUERY_BAND");
  return false;
}

bool note_undrop(ExprPtr&, const NormalizationContext&) {
  dialects::note_unsupported("UNDROP");
  return false;
}

bool note_identity_insert(ExprPtr& node, const NormalizationContext&) {
  for (const SetItem& item : node->as<SetStatement>().items)
    if (item.name && item.name->kind() == Kind::Identifier && ascii_iequals(item.name->as<Identifier>().name, "IDENTITY_INSERT"))
      dialects::note_unsupported("T-SQL's SET IDENTITY_INSERT");
  return false;
}

bool note_execute_using(ExprPtr& node, const NormalizationContext&) {
  if (node->as<ExecuteStatement>().suffix) dialects::note_unsupported("MySQL's EXECUTE ... USING");
  return false;
}

bool note_partition_definitions(ExprPtr& node, const NormalizationContext&) {
  const bool list = node->kind() == Kind::PartitionByListProperty;
  if (list ? node->as<PartitionByListProperty>().create_expressions : node->as<PartitionByRangeProperty>().create_expressions)
    dialects::note_unsupported(std::string("partitions defined in CREATE TABLE ... PARTITION BY ") + (list ? "LIST" : "RANGE"));
  return false;
}

// SQLite's UPDATE t SET a = 1, a = 2 assigns the last value; the other targets reject a
// column assigned twice. Only the last assignment of each column is kept.
bool sqlite_last_assignments(ExprPtr& node, const NormalizationContext&) {
  auto& set = node->as<Update>().set;
  const auto assigned_later = [&](std::size_t i) {
    for (std::size_t j = i + 1; j < set.size(); ++j)
      if (ascii_iequals(std::get<0>(set[j]).name, std::get<0>(set[i]).name)) return true;
    return false;
  };
  std::vector<bool> later(set.size());
  for (std::size_t i = 0; i < set.size(); ++i) later[i] = assigned_later(i);
  if (std::ranges::none_of(later, [](bool b) { return b; })) return false;
  std::vector<std::tuple<Identifier, ExprPtr>> kept;
  for (std::size_t i = 0; i < set.size(); ++i)
    if (!later[i]) kept.push_back(std::move(set[i]));
  set = std::move(kept);
  return true;
}

// What an INSERT does with a row whose key is taken: Replace deletes the row and inserts the
// new one whole (SQLite's OR REPLACE and REPLACE INTO, MySQL's REPLACE INTO), ColumnReplace sets
// only the columns given (DuckDB's OR REPLACE), Ignore keeps the old row.
enum class ConflictKind : std::uint8_t { Replace, ColumnReplace, Ignore };

std::optional<ConflictKind> read_conflict_kind(const Insert& insert, D source) {
  if (insert.is_replace) return ConflictKind::Replace;
  if (insert.ignore) return ConflictKind::Ignore;
  if (!insert.conflict_action) return std::nullopt;
  const std::string action = ascii_uppercase(*insert.conflict_action);
  if (action == "IGNORE") return ConflictKind::Ignore;
  if (action != "REPLACE") return std::nullopt;
  return source == D::DuckDB ? ConflictKind::ColumnReplace : ConflictKind::Replace;
}

// The replacing kind a target reads: none where it has neither.
std::optional<ConflictKind> replace_kind_of(D target) {
  if (target == D::DuckDB) return ConflictKind::ColumnReplace;
  if (target == D::SQLite || kMySqlFamily.contains(target)) return ConflictKind::Replace;
  return std::nullopt;
}

void write_conflict_kind(Insert& insert, ConflictKind kind, D target) {
  insert.is_replace = insert.ignore = false;
  insert.conflict_action.reset();
  const bool mysql = kMySqlFamily.contains(target);
  if (kind == ConflictKind::Ignore && target == D::PostgreSQL) {
    OnConflict nothing;
    nothing.action = make_node(Kind::Identifier, make_identifier("NOTHING"));
    insert.on_conflict = make_node(Kind::OnConflict, std::move(nothing));
  } else if (kind == ConflictKind::Ignore && mysql) {
    insert.ignore = true;
  } else if (kind == ConflictKind::Ignore) {
    insert.conflict_action = "IGNORE";
  } else if (mysql) {
    insert.is_replace = true;
  } else {
    insert.conflict_action = "REPLACE";
  }
}

// An INSERT's conflict action of SQLite, DuckDB or the MySQL family, in the target's form that
// does the same: the two replacing kinds agree where every column is given (no column list).
// A target with no such form, and SQLite's FAIL and ROLLBACK, are noted.
bool conflict_actions(ExprPtr& node, const NormalizationContext& context) {
  auto& insert = node->as<Insert>();
  if (insert.conflict_action && ascii_iequals(*insert.conflict_action, "ABORT") && context.source == D::SQLite) {
    insert.conflict_action.reset();  // what every INSERT does
    return true;
  }
  const std::optional<ConflictKind> kind = read_conflict_kind(insert, context.source);
  if (!kind) {
    if (insert.conflict_action && context.source == D::SQLite)
      dialects::note_unsupported("SQLite's INSERT OR " + ascii_uppercase(*insert.conflict_action));
    return false;
  }
  const D target = context.target;
  const bool ignores = target == D::SQLite || target == D::DuckDB || target == D::PostgreSQL || kMySqlFamily.contains(target);
  std::optional<ConflictKind> written;
  if (*kind == ConflictKind::Ignore) {
    // PostgreSQL's and DuckDB's INSERT with an ON CONFLICT of its own takes no other conflict action.
    if (ignores && !((target == D::PostgreSQL || target == D::DuckDB) && insert.on_conflict)) written = kind;
  } else if (const auto replace = replace_kind_of(target); replace && (*replace == *kind || insert.columns.empty())) {
    written = replace;
  }
  if (!written) {
    dialects::note_unsupported(*kind == ConflictKind::Ignore          ? "INSERT IGNORE"
                               : *kind == ConflictKind::ColumnReplace ? "INSERT OR REPLACE of the columns listed"
                                                                      : "REPLACE of the whole row");
    return false;
  }
  write_conflict_kind(insert, *written, target);
  return true;
}

// BigQuery's LENGTH counts bytes of BYTES and characters of STRING.
bool bigquery_length_for_duckdb(ExprPtr& node, const NormalizationContext&) {
  const ExprPtr& operand = node->as<UnaryFunc>().this_;
  if (!operand) return false;
  node = make_duckdb_typed_length(*operand, "LENGTH");
  return true;
}

// SQLite's length of a BLOB counts its bytes, which DuckDB's LENGTH does not read.
bool sqlite_blob_length_for_duckdb(ExprPtr& node, const NormalizationContext&) {
  const ExprPtr& operand = node->as<UnaryFunc>().this_;
  if (!operand || !is_literal_of<Literal::HexString>(*operand)) return false;
  node = make_duckdb_typed_length(*operand, "LENGTH");
  return true;
}

// The node under the holders of comments around `e`: a comment never changes what it is.
ExprPtr& past_comment_holders(ExprPtr& e) {
  ExprPtr* at = &e;
  while (*at && (*at)->kind() == Kind::Annotated && (*at)->as<Annotated>().this_) at = &(*at)->as<Annotated>().this_;
  return *at;
}

// The lateral view a CROSS JOIN of UNNEST(a) or EXPLODE(a) becomes for the Hive family; none
// when the join is of another shape. An UNNEST with an offset or ordinality is left alone:
// POSEXPLODE counts from 0 and puts the position first, so its columns would not line up.
// The generator keeps the comments after the source, its alias and the join.
std::optional<LateralView> lateral_view_of(Join& join) {
  if (join.kind != JoinKind::Cross || join.on || !join.using_.empty() || !join.this_) return std::nullopt;
  ExprPtr& item = past_comment_holders(join.this_);
  Alias* alias = item->kind() == Kind::Alias ? &item->as<Alias>() : nullptr;
  ExprPtr& held = alias ? alias->this_ : item;
  if (!held) return std::nullopt;
  ExprPtr& source = past_comment_holders(held);
  LateralView view;
  if (source->kind() == Kind::Unnest) {
    auto& unnest = source->as<UnnestFunc>();
    if (!unnest.this_ || unnest.with_ordinality || unnest.offset_alias || unnest.alias) return std::nullopt;
    std::vector<ExprPtr> arrays;
    arrays.push_back(std::move(unnest.this_));
    for (ExprPtr& more : unnest.expressions) arrays.push_back(std::move(more));
    if (arrays.size() == 1) {
      view.this_ = make_function_expr("EXPLODE", std::move(arrays));
    } else {
      std::vector<ExprPtr> zipped;
      zipped.push_back(make_function_expr("ARRAYS_ZIP", std::move(arrays)));
      view.this_ = make_function_expr("INLINE", std::move(zipped));
    }
  } else if (is_function_named(*source, "EXPLODE")) {
    view.this_ = std::move(source);
  } else {
    return std::nullopt;
  }
  // An EXPLODE call moved out of a source without holders leaves no node to look at.
  if (held) view.this_ = with_comment_holders_of(*held, std::move(view.this_));
  if (alias) {
    view.table_alias.emplace(std::move(alias->alias));
    view.column_aliases = alias->column_aliases.take();
    std::vector<std::string> comments(alias->pre_alias_comments.begin(), alias->pre_alias_comments.end());
    comments.insert(comments.end(), alias->trailing_comments.begin(), alias->trailing_comments.end());
    view.this_ = with_trailing_comments(std::move(view.this_), std::move(comments));
  }
  if (join.this_) view.this_ = with_comment_holders_of(*join.this_, std::move(view.this_));
  return view;
}

bool is_lateral_source(const Join& join) {
  if (join.kind != JoinKind::Cross || join.on || !join.using_.empty() || !join.this_) return false;
  const Expression* source = &without_comments(*join.this_);
  if (source->kind() == Kind::Alias) source = source->as<Alias>().this_.get();
  if (!source) return false;
  source = &without_comments(*source);
  if (source->kind() == Kind::Unnest) {
    const auto& unnest = source->as<UnnestFunc>();
    return unnest.this_ && !unnest.with_ordinality && !unnest.offset_alias && !unnest.alias;
  }
  return is_function_named(*source, "EXPLODE");
}

bool cross_joined_unnests_as_lateral_views(ExprPtr& node, const NormalizationContext&) {
  auto& select = node->as<Select>();
  if (std::ranges::none_of(select.joins, is_lateral_source)) return false;
  std::vector<Join> kept;
  for (Join& join : select.joins) {
    if (!is_lateral_source(join)) {
      kept.push_back(std::move(join));
      continue;
    }
    select.lateral_views.push_back(std::move(*lateral_view_of(join)));
  }
  select.joins = std::move(kept);
  return true;
}

// BigQuery's FROM t, t.arr reads the array column of t row by row: a CROSS JOIN of its
// UNNEST elsewhere. FROM t, `t.x` (one dotted name) is a table named by its parts.
std::optional<Join> correlated_from_path(ExprPtr& item, std::string_view first, const NormalizationContext& context) {
  if (item->kind() != Kind::Table) return std::nullopt;
  auto& table = item->as<TableRef>();
  Join join;
  join.kind = JoinKind::Cross;
  if (!table.schema) {
    const std::string& name = table.name.name;
    const auto dot = name.find('.');
    if (dot == std::string::npos || !ascii_iequals(std::string_view(name).substr(0, dot), first)) return std::nullopt;
    if (context.target != D::BigQuery) {
      std::string_view rest = std::string_view(name).substr(dot + 1);
      rest = rest.substr(0, rest.find('.'));
      std::string schema = name.substr(0, dot);
      table.schema.emplace(make_quoted_identifier(std::move(schema)));
      table.name = make_quoted_identifier(std::string(rest));
    }
    join.this_ = std::move(item);
    return join;
  }
  if (table.catalog || !ascii_iequals(table.schema->name, first)) return std::nullopt;
  UnnestFunc unnest;
  unnest.this_ = make_qualified_column(table.schema->name, table.name.name);
  join.this_ = make_node(Kind::Unnest, std::move(unnest));
  if (table.alias) {
    Alias alias;
    alias.this_ = std::move(join.this_);
    alias.alias_explicit_as = true;
    if (kTrinoFamily.contains(context.target)) {
      alias.alias = make_identifier("_t0");
      alias.column_aliases.push_back(std::move(*table.alias));
    } else {
      alias.alias = std::move(*table.alias);
    }
    join.this_ = make_node(Kind::Alias, std::move(alias));
  }
  return join;
}

bool bigquery_correlated_from_paths(ExprPtr& node, const NormalizationContext& context) {
  auto& select = node->as<Select>();
  if (!select.from || select.from->expressions.size() < 2) return false;
  const Expression& head = *select.from->expressions.front();
  if (head.kind() != Kind::Table) return false;
  const std::string first = head.as<TableRef>().name.name;
  std::vector<ExprPtr> kept;
  std::vector<Join> moved;
  kept.push_back(std::move(select.from->expressions.front()));
  for (std::size_t i = 1; i < select.from->expressions.size(); ++i) {
    ExprPtr& item = select.from->expressions[i];
    if (auto join = correlated_from_path(item, first, context)) moved.push_back(std::move(*join));
    else kept.push_back(std::move(item));
  }
  select.from->expressions = std::move(kept);
  if (moved.empty()) return false;
  for (Join& join : moved) select.joins.push_back(std::move(join));
  return true;
}

// SELECT AS STRUCT a, b AS c: DuckDB selects one STRUCT value instead.
bool select_as_struct_for_duckdb(ExprPtr& node, const NormalizationContext&) {
  auto& select = node->as<Select>();
  if (!select.kind || !ascii_iequals(*select.kind, "STRUCT")) return false;
  Struct value;
  for (ExprPtr& projection : select.expressions) {
    std::optional<std::string> name;
    if (projection->kind() == Kind::Column) {
      name = projection->as<Column>().name.name;
    } else if (projection->kind() == Kind::Alias) {
      name = projection->as<Alias>().alias.name;
      ExprPtr inner = std::move(projection->as<Alias>().this_);
      projection = std::move(inner);
    }
    value.fields.emplace_back(std::move(name), std::move(projection));
  }
  select.kind.reset();
  select.expressions.clear();
  select.expressions.push_back(make_node(Kind::Struct, std::move(value)));
  return true;
}

// Oracle's LPAD and RPAD are NULL for a length below 1 and count characters by their width.
bool pads_for_sqlite(const NormalizationContext& c) {
  return c.source != D::SQLite && c.source != D::Oracle && c.target == D::SQLite;
}

bool hive_text_arithmetic_leaves_the_family(const NormalizationContext& c) {
  return kHiveFamily.contains(c.source) && !kHiveFamily.contains(c.target);
}

// Sources whose truth values are numbers, MySQL's texts numbers or dates where an operator
// asks; targets that take neither.
// DuckDB sums and compares a truth value as 1 or 0 too, though it adds none.
constexpr DialectSet kNumericTruthSources{D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks, D::SQLite, D::DuckDB};
constexpr DialectSet kMysqlSources{D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks};
constexpr DialectSet kStrictOperandTargets{D::PostgreSQL, D::Redshift, D::DuckDB, D::Trino, D::Presto, D::Athena, D::BigQuery};
bool truth_values_leave_numbers(const NormalizationContext& c) {
  return c.source != c.target && kNumericTruthSources.contains(c.source) && kStrictOperandTargets.contains(c.target);
}
bool mysql_operands_leave(const NormalizationContext& c) {
  return kMysqlSources.contains(c.source) && kStrictOperandTargets.contains(c.target);
}
// MySQL's COALESCE, IF and CASE give a text where a value is a text literal; the other
// dialects read the text as the other values' type, failing on 'x' beside a number, or give
// the number. Every value not known to be a text is cast to one: a date's, an integer's and
// an exact number's text is MySQL's, a double's MySQL writes its own way (1e0 is '1'), noted,
// and so is a column's or a number's whose type nothing tells, which may hold a double.
bool mysql_values_leave(const NormalizationContext& c) {
  return kMysqlSources.contains(c.source) && !kMysqlSources.contains(c.target);
}
std::vector<ExprPtr*> result_values(Expression& node) {
  std::vector<ExprPtr*> values;
  if (node.kind() == Kind::Coalesce) {
    for (ExprPtr& value : node.as<VarArgFunc>().expressions) values.push_back(&value);
  } else if (node.kind() == Kind::IfFunc) {
    values = {&node.as<IfFunc>().true_value, &node.as<IfFunc>().false_value};
  } else {
    for (auto& [condition, value] : node.as<Case>().whens) values.push_back(&value);
    values.push_back(&node.as<Case>().else_);
  }
  return values;
}
// Whether a value of unknown type may hold a double: a column or subquery of no known type
// it is made of, through arithmetic and the number calls whose type is their operand's.
const Expression* number_operand(const Expression& e) {
  switch (e.kind()) {
    case Kind::Paren: return e.as<Paren>().this_.get();
    case Kind::Neg: return e.as<UnaryOp>().this_.get();
    case Kind::Sum: case Kind::Min: case Kind::Max: return e.as<AggFunc>().this_.get();
    case Kind::Abs: case Kind::Sign: return e.as<UnaryFunc>().this_.get();
    case Kind::Round: return e.as<RoundFunc>().this_.get();
    case Kind::Ceil: return e.as<CeilFunc>().this_.get();
    case Kind::Floor: return e.as<FloorFunc>().this_.get();
    default: return nullptr;
  }
}
bool may_hold_double(const Expression& value) {
  std::vector<const Expression*> pending{&value};
  while (!pending.empty()) {
    const Expression* e = pending.back();
    pending.pop_back();
    const NumericClass kind = numeric_class_of(*e);
    if (kind == NumericClass::Float) return true;
    if (kind != NumericClass::Unknown) continue;
    if (e->kind() == Kind::Column || e->kind() == Kind::Subquery || e->kind() == Kind::Avg) return true;
    if (KindSet{Kind::Add, Kind::Sub, Kind::Mul, Kind::Div, Kind::Mod}.contains(e->kind())) {
      for (const ExprPtr* side : {&e->as<BinaryOp>().left, &e->as<BinaryOp>().right})
        if (*side) pending.push_back(side->get());
    } else if (const Expression* operand = number_operand(*e)) {
      pending.push_back(operand);
    }
  }
  return false;
}
void value_as_text(ExprPtr& value, const NormalizationContext& context) {
  if (!value || value->kind() == Kind::Null || operators::yields_string(*value))
    return;
  if (numeric_class_of(*value) == NumericClass::Float)
    dialects::note_unsupported("MySQL's text of a double beside a text in a COALESCE, IF or CASE");
  else if (may_hold_double(*value))
    dialects::note_unsupported("MySQL's text of a value of unknown type, which a double writes its own way, beside a "
                               "text in a COALESCE, IF or CASE");
  value = make_cast(std::move(value), DataType{DataType::Text{}});
  // The cast takes the rules of a cast to text the source reads (a decimal's places into SQLite).
  apply_source_specific_rewrite(value, context);
}
bool mixed_values_as_text(ExprPtr& node, const NormalizationContext& context) {
  std::vector<ExprPtr*> values = result_values(*node);
  if (!std::ranges::any_of(values, [](const ExprPtr* v) { return *v && string_kind_literal_text(**v); })) return false;
  for (ExprPtr* value : values) value_as_text(*value, context);
  return false;
}
// SQLite and MySQL read a text as a number in a numeric call, each its own way.
bool numeric_text_leaves(const NormalizationContext& c) {
  const DialectSet lenient = kMysqlSources | DialectSet{D::SQLite};
  const bool family = kMysqlSources.contains(c.source) && kMysqlSources.contains(c.target);
  return lenient.contains(c.source) && c.source != c.target && !family &&
         (lenient.contains(c.target) || kStrictOperandTargets.contains(c.target));
}
bool numeric_call_text_as_number(ExprPtr& node, const NormalizationContext& c) {
  return operators::numeric_call_text_as_number(node, c.source == D::SQLite);
}
bool sqlite_integers_narrow(const NormalizationContext& c) {
  return c.source == D::SQLite && DialectSet{D::PostgreSQL, D::Redshift, D::DuckDB}.contains(c.target);
}
bool signed_bits_reach_mysql(const NormalizationContext& c) {
  const DialectSet unsigned_bits{D::MySQL, D::SingleStore, D::TiDB};
  return !unsigned_bits.contains(c.source) && unsigned_bits.contains(c.target);
}
bool unsigned_bits_leave_mysql(const NormalizationContext& c) {
  const DialectSet unsigned_bits{D::MySQL, D::SingleStore, D::TiDB};
  return unsigned_bits.contains(c.source) && !unsigned_bits.contains(c.target);
}
bool unsigned_bits_for_signed_target(ExprPtr& node, const NormalizationContext& c) {
  return operators::unsigned_bits_for_signed_target(node, c.target);
}
// A target without the aggregate has it noted already; a planned rewrite of the aggregate
// itself would not reach it inside the wrapper.
bool unsigned_bit_aggregate_for_signed_target(ExprPtr& node, const NormalizationContext& c) {
  if (function_lacked_by(*node, c.source, c.target)) return false;
  return operators::unsigned_bit_aggregate_for_signed_target(node, c.target, plan_action(*node, c).has_value());
}
// The aggregate's own rewrites (MySQL's writer takes its FILTER) follow inside the wrapper.
bool signed_bit_aggregate_for_mysql(ExprPtr& node, const NormalizationContext&) {
  return operators::signed_bit_aggregate_for_mysql(node);
}
bool window_inside_signed_bit_aggregate(ExprPtr& node, const NormalizationContext&) {
  return operators::window_inside_signed_bit_aggregate(node);
}
bool window_inside_unsigned_bit_aggregate(ExprPtr& node, const NormalizationContext&) {
  return operators::window_inside_unsigned_bit_aggregate(node);
}
// The MySQL family's own ANY_VALUE reaches MySQL as it reads it there.
bool any_value_lacked(const NormalizationContext& c) {
  const bool mysql_own = c.target == D::MySQL && DialectSet{D::MySQL, D::SingleStore, D::TiDB}.contains(c.source);
  return c.source != c.target && !mysql_own && aggregates::lacks_any_value(c.target);
}
bool any_value_as_min(ExprPtr& node, const NormalizationContext&) {
  aggregates::any_value_as_min(node);
  return false;
}
bool sqlite_zero_divisor_fails(const NormalizationContext& c) {
  return c.source == D::SQLite && DialectSet{D::PostgreSQL, D::Redshift}.contains(c.target);
}
// A bounded decimal type's precision and scale.
struct DecimalDigits {
  std::int64_t precision;
  std::int64_t scale;
};
std::optional<DecimalDigits> decimal_digits(const DataType& type) {
  std::optional<std::int64_t> precision, scale;
  if (const auto* decimal = std::get_if<DataType::Decimal>(&type.v)) {
    precision = decimal->precision;
    scale = decimal->scale;
  } else if (const auto* oracle = std::get_if<DataType::Oracle>(&type.v)) {
    const auto* number = std::get_if<OracleDataType::Number>(&oracle->oracle_type.v);
    if (number) precision = number->precision, scale = number->scale;
  }
  if (!precision || *precision > 38) return std::nullopt;
  return DecimalDigits{*precision, scale.value_or(0)};
}

// Oracle's NUMBER without precision keeps any scale too.
bool any_scale_decimal_leaves(const NormalizationContext& c) {
  return types::any_scale_decimal_leaves(c.source, c.target) ||
         (c.source == D::Oracle && !types::kAnyScaleDecimalTargets.contains(c.target));
}
// The most digits, places and whole digits the target's DECIMAL(p, s) holds.
struct DecimalLimits {
  std::int64_t precision, scale, whole;
};
DecimalLimits widest_decimal(D target) {
  if (target == D::BigQuery) return {38, 9, 29};
  if (types::kMysqlSources.contains(target)) return {65, 30, 65};
  return {38, 37, 38};
}
// The digits of a number literal without an exponent, of a cast to a DECIMAL of given
// precision, or of an integer (as many as 19 digits, the widest 64-bit integer's).
std::optional<DecimalDigits> known_decimal_digits(const Expression& value) {
  const Expression* e = without_parens(&value);
  if (e->kind() == Kind::Neg && e->as<UnaryOp>().this_) e = without_parens(e->as<UnaryOp>().this_.get());
  auto text = number_literal_text(*e);
  // A text spelling a plain decimal number ('1.25'), as PostgreSQL's '1.25'::NUMERIC reads it.
  if (auto spelled = plain_string_literal_text(*e)) {
    if (spelled->starts_with('-') || spelled->starts_with('+')) spelled->remove_prefix(1);
    const bool plain = !spelled->empty() && spelled->find_first_not_of("0123456789.") == std::string_view::npos &&
                       std::ranges::count(*spelled, '.') <= 1 && spelled->find_first_of("0123456789") != std::string_view::npos;
    if (plain) text = spelled;
  }
  if (text) {
    if (text->find_first_of("eExX") != std::string_view::npos) return std::nullopt;
    const std::size_t point = std::min(text->find('.'), text->size());
    const std::string_view whole = text->substr(0, point);
    const std::size_t first = std::min(whole.find_first_not_of('0'), whole.size());
    const auto scale = static_cast<std::int64_t>(text->size() - std::min(point + 1, text->size()));
    return DecimalDigits{std::max<std::int64_t>(static_cast<std::int64_t>(whole.size() - first) + scale, 1), scale};
  }
  if (KindSet{Kind::Cast, Kind::TryCast, Kind::SafeCast}.contains(e->kind()))
    if (auto digits = decimal_digits(e->as<Cast>().to)) return digits;
  if (e->kind() == Kind::Count || numeric_class_of(*e) == NumericClass::Integer) return DecimalDigits{19, 0};
  return std::nullopt;
}
bool is_bare_oracle_number(const DataType& type) {
  const auto* oracle = std::get_if<DataType::Oracle>(&type.v);
  const auto* number = oracle ? std::get_if<OracleDataType::Number>(&oracle->oracle_type.v) : nullptr;
  return number && !number->precision && !number->scale;
}
// PostgreSQL's cast to NUMERIC, or Oracle's to NUMBER, of a value whose digits are known takes
// a DECIMAL that holds them on a target whose bare DECIMAL has a fixed scale; any other is noted.
bool any_scale_decimal_cast(ExprPtr& node, const NormalizationContext& c) {
  auto& cast = node->as<Cast>();
  const bool oracle = c.source == D::Oracle;
  if (!cast.this_ || !(oracle ? is_bare_oracle_number(cast.to) : types::is_bare_decimal(cast.to))) return false;
  const DecimalLimits widest = widest_decimal(c.target);
  const auto digits = known_decimal_digits(*cast.this_);
  if (digits && digits->precision <= widest.precision && digits->scale <= widest.scale &&
      digits->precision - digits->scale <= widest.whole)
    cast.to = DataType{DataType::Decimal{static_cast<std::uint32_t>(std::max(digits->precision, digits->scale + 1)),
                                         static_cast<std::uint32_t>(digits->scale)}};
  else if (!oracle)  // Oracle's NUMBER is refused by the writer of its type.
    dialects::note_unsupported("PostgreSQL's NUMERIC without precision, which keeps any scale, as a cast of a value no "
                               "DECIMAL of the target is known to hold");
  return false;
}
// T-SQL's DATETIME2 keeps seven places of the second (more spelled are refused); the targets'
// timestamps keep six (Fabric's too), Snowflake's nine, SQLite's DATETIME none. A text whose
// fraction has more significant places than the target keeps is noted.
std::size_t datetime2_target_places(D target) {
  switch (target) {
    case D::Snowflake: return 9;
    case D::HANA:
    case D::TSQL: return 7;
    case D::SQLite: return 0;
    default: return 6;
  }
}
bool tsql_timestamp_leaves(const NormalizationContext& c) {
  return kTsqlFamily.contains(c.source) && c.source != c.target;
}
// PostgreSQL's interval has no quarter: another dialect's is three months.
bool quarters_leave_for_postgres(const NormalizationContext& c) {
  return c.source != c.target && (c.target == D::PostgreSQL || c.target == D::Redshift);
}
bool quarter_interval_as_months(ExprPtr& node, const NormalizationContext&) {
  auto& interval = node->as<Interval>();
  auto* simple = interval.unit ? std::get_if<IntervalUnitSpec::Simple>(&interval.unit->v) : nullptr;
  if (!simple || simple->unit != IntervalUnit::Quarter || !interval.this_) return false;
  // MySQL's amount may be a text ('1'), read as its number.
  if (const auto text = plain_string_literal_text(*interval.this_))
    if (const auto whole = signed_integer_text(*text)) interval.this_ = make_number_literal(*whole);
  ExprPtr amount = std::move(interval.this_);
  if (!number_literal_text(*amount) && amount->kind() != Kind::Paren) amount = make_paren(std::move(amount));
  interval.this_ = functions::scaled_amount(std::move(amount), 3);
  simple->unit = IntervalUnit::Month;
  return false;
}
// T-SQL reads a date without separators (YYYYMMDD, a time of day may follow) in a cast to a
// date or a time stamp; the other dialects read ISO's separated form only.
bool compact_date_cast_as_iso(ExprPtr& node, const NormalizationContext&) {
  auto& cast = node->as<Cast>();
  const auto* custom = std::get_if<DataType::Custom>(&cast.to.v);
  const bool dated = std::holds_alternative<DataType::Date>(cast.to.v) ||
                     std::holds_alternative<DataType::Timestamp>(cast.to.v) ||
                     (custom && (ascii_iequals(custom->name, "DATETIME") || ascii_iequals(custom->name, "SMALLDATETIME")));
  if (!dated) return false;
  const auto text = cast.this_ ? plain_string_literal_text(*cast.this_) : std::nullopt;
  if (auto iso = text ? trelvane::compact_date_text_as_iso(*text) : std::nullopt) cast.this_ = make_string_literal(std::move(*iso));
  return false;
}
// DATETIME2 and DATETIME2(7) have reached the cast as a timestamp of no places (of seven where
// the target's plain one keeps fewer than six), DATETIMEOFFSET as one of six with a zone.
bool seven_places_type(const DataType& type) {
  const auto* timestamp = std::get_if<DataType::Timestamp>(&type.v);
  return timestamp && (!timestamp->precision || (*timestamp->precision == 6 && timestamp->timezone));
}
// The places of a DATETIME2 text the target's cast keeps: ClickHouse's DateTime64 those named,
// cutting the rest where T-SQL rounds them; SQLite's DATETIME none.
std::optional<std::size_t> datetime2_places_kept(const DataType& type, D target) {
  const auto* timestamp = std::get_if<DataType::Timestamp>(&type.v);
  if (!timestamp) return std::nullopt;
  if (target == D::SQLite) return 0;
  if (target == D::ClickHouse && timestamp->precision && !timestamp->timezone) return *timestamp->precision;
  if (seven_places_type(type)) return datetime2_target_places(target);
  return std::nullopt;
}
// The significant places of a timestamp text's fraction of the second.
std::size_t text_fraction_places(std::string_view text) {
  const std::size_t colon = text.rfind(':');
  const std::size_t point = text.find('.', colon == std::string_view::npos ? 0 : colon);
  if (colon == std::string_view::npos || point == std::string_view::npos) return 0;
  std::string_view fraction = text.substr(point + 1);
  fraction = fraction.substr(0, fraction.find_first_not_of("0123456789"));
  return fraction.substr(0, fraction.find_last_not_of('0') + 1).size();
}
// A value that may hold a seventh place of the second: any but a date, a timestamp of six
// places or fewer, GETDATE()'s DATETIME, a value cast to seven places already (its own cast
// notes it) or a choice among such values (MIN, COALESCE).
bool one_may_hold_seventh_place(const Expression& value) {
  if (value.kind() == Kind::CurrentTimestamp) return false;
  if (value.kind() != Kind::Cast) return true;
  if (seven_places_type(value.as<Cast>().to)) return false;
  const DataType& to = value.as<Cast>().to;
  const auto* timestamp = std::get_if<DataType::Timestamp>(&to.v);
  const auto* custom = std::get_if<DataType::Custom>(&to.v);
  // The MySQL family's DATETIME(p) holds p places at most.
  if (custom)
    return !ascii_iequals(custom->name, "DATETIME") && !ascii_iequals(custom->name, "SMALLDATETIME") &&
           !ascii_uppercase(custom->name).starts_with("DATETIME(");
  return !std::holds_alternative<DataType::Date>(to.v) && !(timestamp && timestamp->precision && *timestamp->precision <= 6);
}
bool may_hold_seventh_place(const Expression& value) {
  std::vector<const Expression*> pending{&value};
  while (!pending.empty()) {
    const Expression* e = without_parens(pending.back());
    pending.pop_back();
    if (!e) continue;
    if (std::vector<const Expression*> chosen = chosen_values(*e); !chosen.empty())
      pending.insert(pending.end(), chosen.begin(), chosen.end());
    else if (one_may_hold_seventh_place(*e))
      return true;
  }
  return false;
}
// A DATETIME2 or DATETIMEOFFSET of a value that may hold seven places, where the target's
// timestamp of named places keeps six at most (Trino's zoned one as the offset is written). The
// targets of fixed places note DATETIME2(p) with the type, Exasol's zoned timestamp its three
// places, SQLite's DATETIME() its own.
bool seventh_place_cut(const Expression* value, const DataType& to, D target) {
  constexpr DialectSet kSixNamedPlaces{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave, D::CockroachDB,
                                       D::MySQL,      D::TiDB,     D::SingleStore, D::Doris,      D::Fabric,
                                       D::Oracle,     D::Teradata, D::Vertica,     D::Trino,      D::Dune};
  return value && seven_places_type(to) && kSixNamedPlaces.contains(target) && may_hold_seventh_place(*value);
}
// SMALLDATETIME rounds to the minute, which no target's timestamp does: a value or a text
// with seconds is noted.
bool seconds_rounded_to_minute(const Expression* value, const std::optional<std::string_view>& text, const DataType& to) {
  const auto* custom = std::get_if<DataType::Custom>(&to.v);
  if (!value || !custom || !ascii_iequals(custom->name, "SMALLDATETIME")) return false;
  if (value->kind() == Kind::Cast && std::holds_alternative<DataType::Date>(value->as<Cast>().to.v)) return false;
  if (!text) return true;
  const std::size_t first = text->find(':');
  const std::size_t second = first == std::string_view::npos ? first : text->find(':', first + 1);
  if (second == std::string_view::npos) return false;
  return text->substr(second + 1).find_first_not_of("0.") < text->substr(second + 1).find_first_not_of("0123456789.");
}
// T-SQL's DATETIME counts 1/300 of a second: a text's milliseconds are rounded to .000, .003
// or .007 (.001 is .000, .005 .007, .009 .010). The text of the rounded value, or none where
// the rounding carries into the second or the text has more places than DATETIME reads.
std::optional<std::string> datetime_rounded_text(std::string_view text) {
  const std::size_t colon = text.rfind(':');
  const std::size_t point = colon == std::string_view::npos ? colon : text.find('.', colon);
  if (point == std::string_view::npos) return std::string(text);
  const std::size_t end = std::min(text.find_first_not_of("0123456789", point + 1), text.size());
  const std::string_view fraction = text.substr(point + 1, end - point - 1);
  if (fraction.size() > 3) return std::nullopt;
  const int ms = std::stoi((std::string(fraction) + "000").substr(0, 3));
  const int ticks = (ms * 3 + 5) / 10;
  const int rounded = (ticks * 20 + 3) / 6;
  if (rounded >= 1000) return std::nullopt;
  const std::string digits = std::to_string(1000 + rounded).substr(1);
  return std::string(text.substr(0, point + 1)) + digits + std::string(text.substr(end));
}
// T-SQL's DATETIME, or the MySQL family's DATETIME(3) its rules have given it already.
bool is_tsql_datetime(const DataType& type) {
  const auto* custom = std::get_if<DataType::Custom>(&type.v);
  return custom && (ascii_iequals(custom->name, "DATETIME") || ascii_iequals(custom->name, "DATETIME(3)"));
}
// A text cast to T-SQL's DATETIME holds the rounded value; a cast of finer places may hold
// another, noted.
bool datetime_text_rounded(Cast& cast, const Expression* value, const std::optional<std::string_view>& text) {
  if (!value || !is_tsql_datetime(cast.to)) return false;
  if (!text) {
    // Hundredths are whole counts of 1/300; a millisecond or less is not.
    const auto* stamp = value->kind() == Kind::Cast ? std::get_if<DataType::Timestamp>(&value->as<Cast>().to.v) : nullptr;
    const bool finer = stamp && (!stamp->precision || *stamp->precision >= 3);
    if (finer) dialects::note_unsupported("a T-SQL DATETIME of a finer timestamp, rounded to 1/300 of a second,");
    return false;
  }
  const auto rounded = datetime_rounded_text(*text);
  if (!rounded) {
    dialects::note_unsupported("a T-SQL DATETIME text rounded to 1/300 of a second");
    return false;
  }
  if (*rounded == *text) return false;
  cast.this_ = make_string_literal(*rounded);
  return true;
}
bool fraction_past_target_places(ExprPtr& node, const NormalizationContext& c) {
  auto& cast = node->as<Cast>();
  const Expression* value = cast.this_ ? without_parens(cast.this_.get()) : nullptr;
  const auto text = value ? plain_string_literal_text(*value) : std::nullopt;
  if (c.source == D::TSQL && datetime_text_rounded(cast, value, text)) return true;
  if (seconds_rounded_to_minute(value, text, cast.to))
    dialects::note_unsupported("a SMALLDATETIME, which rounds the seconds to the minute,");
  // Fabric's timestamps keep six places.
  if (!text && c.source == D::TSQL && seventh_place_cut(value, cast.to, c.target))
    dialects::note_unsupported("a T-SQL timestamp value's seventh place of the second, which the target's timestamp drops,");
  const auto kept = text ? datetime2_places_kept(cast.to, c.target) : std::nullopt;
  if (kept && text_fraction_places(*text) > *kept)
    dialects::note_unsupported("a DATETIME2 text with more places of the second than the target keeps");
  return false;
}
// A timestamp read without its places holds the source's: where the target's keeps fewer
// and names no more, a text with more places, or a value that may hold them, is noted.
bool source_places_may_drop(const NormalizationContext& c) {
  return c.source != c.target && !kOwnTimestampPlaces.contains(c.source);
}
bool source_places_past_target(ExprPtr& node, const NormalizationContext& c) {
  const auto& cast = node->as<Cast>();
  const auto most = types::source_timestamp_places_dropped(cast.to, c.source, c.target);
  const Expression* value = cast.this_ ? without_parens(cast.this_.get()) : nullptr;
  if (!most || !value) return false;
  const auto text = plain_string_literal_text(*value);
  const auto* inner = value->kind() == Kind::Cast ? &value->as<Cast>().to : nullptr;
  const auto* inner_stamp = inner ? std::get_if<DataType::Timestamp>(&inner->v) : nullptr;
  // A date (a DATE literal, a cast to DATE, a call that gives one) has no fraction of the second.
  const bool fewer = text ? text_fraction_places(*text) <= *most
                          : is_date_typed(*value) || (inner_stamp && inner_stamp->precision && *inner_stamp->precision <= *most);
  if (fewer) return false;
  dialects::note_unsupported(*most == 3   ? "a timestamp's places of the second past the third"
                             : *most == 6 ? "a timestamp's places of the second past the sixth"
                                          : "a timestamp's places of the second past the seventh");
  return false;
}
// Snowflake's, Oracle's and the Trino family's bitwise calls are operators to every other target;
// DuckDB's own rules write Snowflake's, its shifts in 128 bits.
bool bit_calls_leave(const NormalizationContext& c) {
  constexpr DialectSet kBitwiseCallNames{D::Trino, D::Presto, D::Athena, D::Dune};
  return c.source != c.target && !(c.source == D::Snowflake && c.target == D::DuckDB) &&
         !(kBitwiseCallNames.contains(c.source) && kBitwiseCallNames.contains(c.target));
}
// The operator then takes its own kind's rules.
bool bit_calls_as_operators(ExprPtr& node, const NormalizationContext& c) {
  operators::bit_calls_as_operators(node, c.source);
  return node->kind() != Kind::Function && apply_source_specific_rewrite(node, c);
}
bool literals_as_bigint(ExprPtr& node, const NormalizationContext&) { return operators::literals_as_bigint(node); }
bool shift_count_for_target(ExprPtr& node, const NormalizationContext& c) {
  const Kind kind = node->kind();
  if (operators::shift_count_for_target(node, c.source, c.target)) return true;
  // A negative count made the other shift, whose own rules follow.
  return node->kind() != kind && apply_source_specific_rewrite(node, c);
}
bool into_duckdb(const NormalizationContext& c) { return c.source != D::DuckDB && c.target == D::DuckDB; }
bool nulls_typed_by_what_meets_them(const NormalizationContext& c) {
  return kPostgresDescendants.contains(c.target) && !kPostgresDescendants.contains(c.source);
}
bool null_conditional_as_null(ExprPtr& node, const NormalizationContext&) {
  return operators::null_conditional_as_null(node);
}
bool repeated_null_as_text(ExprPtr& node, const NormalizationContext&) { return operators::repeated_null_as_text(node); }
bool untyped_nulls_as_numbers(ExprPtr& node, const NormalizationContext&) {
  return operators::untyped_null_operands_as_numbers(node);
}
bool duckdb_membership_leaves(const NormalizationContext& c) {
  return c.source == D::DuckDB && collections::kThreeValuedMembershipTargets.contains(c.target);
}
bool duckdb_position_leaves(const NormalizationContext& c) {
  return c.source == D::DuckDB && collections::kZeroPositionTargets.contains(c.target);
}
bool duckdb_membership(ExprPtr& node, const NormalizationContext& c) {
  auto& contains = node->as<BinaryFunc>();
  node = collections::duckdb_membership_for_target(std::move(contains.this_), std::move(contains.expression), c.target);
  return true;
}
bool duckdb_position(ExprPtr& node, const NormalizationContext&) {
  auto& position = node->as<BinaryFunc>();
  node = collections::duckdb_position_for_target(std::move(position.this_), std::move(position.expression));
  return true;
}
// The sources whose step of a DATE by days or more gives a DATE, written bare where PostgreSQL's
// and DuckDB's sum of a date and an interval is a timestamp; a step of a known DATE is cast back
// by its own rule.
constexpr DialectSet kDateStepsKeepDates{D::MySQL, D::SingleStore, D::TiDB,   D::Doris,  D::StarRocks, D::TSQL,
                                         D::Fabric, D::Snowflake,  D::Trino,  D::Presto, D::Athena};
bool date_steps_reach_timestamp_sums(const NormalizationContext& c) {
  return kDateStepsKeepDates.contains(c.source) && (kPostgresDescendants.contains(c.target) || c.target == D::DuckDB);
}
// The value a sum or difference steps by an interval of days or more, one count of one unit;
// null for any other node.
Expression* stepped_by_days_or_more(ExprPtr& node) {
  constexpr std::uint8_t kDayUnit = 7;
  auto& op = node->as<BinaryOp>();
  if (!op.left || !op.right) return nullptr;
  Expression* value = op.left.get();
  Expression* amount = op.right.get();
  if (node->kind() == Kind::Add && amount->kind() != Kind::Interval) std::swap(value, amount);
  if (amount->kind() != Kind::Interval || value->kind() == Kind::Interval) return nullptr;
  const auto step = single_unit_interval(*amount);
  return step && step->unit <= kDayUnit ? value : nullptr;
}
bool date_step_of_unknown_type(ExprPtr& node, const NormalizationContext&) {
  const Expression* value = stepped_by_days_or_more(node);
  if (!value || temporal_class_of(*value) != TemporalClass::Unknown || plain_string_literal_text(*value)) return false;
  dialects::note_unsupported("a step by days or more of a value of unknown type, which the target's sum makes a timestamp "
                             "where it is a DATE,");
  return false;
}
bool step_apart_from_months(ExprPtr& node, const NormalizationContext&) {
  auto& op = node->as<BinaryOp>();
  if (!op.left || !op.right || !interval_of_whole_months_in_days(*(op.left->kind() == Kind::Interval ? op.left : op.right)))
    return false;
  const bool leading = node->kind() == Kind::Add && op.left->kind() == Kind::Interval;
  node = duckdb_interval_step(node->kind(), std::move(leading ? op.right : op.left), std::move(leading ? op.left : op.right));
  return true;
}
// PostgreSQL's and DuckDB's sum of a date and an interval is a timestamp, MySQL's of a DATE and
// days or more a DATE, whose text has no time of day: TIMESTAMP() keeps the value and its type.
bool timestamp_sums_reach_mysql(const NormalizationContext& c) {
  return (kPostgresDescendants.contains(c.source) || c.source == D::DuckDB) && (c.target == D::MySQL || c.target == D::TiDB);
}
bool date_step_as_timestamp(ExprPtr& node, const NormalizationContext&) {
  Expression* value = stepped_by_days_or_more(node);
  // A step of an interval between two moments is an interval.
  if (!value || temporal_class_of(*value) == TemporalClass::Timestamp || moment_difference(*value)) return false;
  std::vector<ExprPtr> args;
  args.push_back(std::move(node));
  node = make_function_expr("TIMESTAMP", std::move(args));
  return true;
}
bool truncated_division_for_duckdb(ExprPtr& node, const NormalizationContext&) {
  node = operators::duckdb_truncated_division(std::move(node));
  return node->kind() != Kind::IntDiv;
}
// MySQL's DIV divides a non-integer operand as a DECIMAL; PostgreSQL's DIV takes numerics only
// (a double is no implicit numeric there): such an operand is cast to one.
bool mysql_div_of_exact_numbers(ExprPtr& node, const NormalizationContext&) {
  auto& q = node->as<BinaryFunc>();
  for (ExprPtr* operand : {&q.this_, &q.expression}) {
    if (!*operand || string_kind_literal_text(**operand) || (*operand)->kind() == Kind::Null) continue;
    const NumericClass known = numeric_class_of(**operand);
    if (known == NumericClass::Float || known == NumericClass::Unknown)
      *operand = make_cast(std::move(*operand), DataType{DataType::Decimal{}});
  }
  return false;
}
// ClickHouse's intDiv(a, b) truncates as its other integer divisions do.
bool clickhouse_int_div_for_duckdb(ExprPtr& node, const NormalizationContext&) {
  auto& f = node->as<Function>();
  if (!ascii_iequals(f.name, "INTDIV") || f.args.size() != 2) return false;
  BinaryFunc q;
  q.this_ = std::move(f.args[0]);
  q.expression = std::move(f.args[1]);
  node = operators::duckdb_truncated_division(make_node(Kind::IntDiv, std::move(q)));
  return true;
}
bool bits_as_signed(ExprPtr& node, const NormalizationContext&) { return operators::bits_as_signed(node); }
bool truth_values_as_numbers(ExprPtr& node, const NormalizationContext&) { return operators::truth_values_as_numbers(node); }
bool texts_as_numbers_or_dates(ExprPtr& node, const NormalizationContext&) {
  return operators::texts_as_numbers_or_dates(node);
}
bool conditions_as_truth_values(ExprPtr& node, const NormalizationContext&) {
  return operators::conditions_as_truth_values(node);
}
bool compared_truth_values_as_numbers(ExprPtr& node, const NormalizationContext&) {
  return operators::compared_truth_values_as_numbers(node);
}
// MySQL's comparisons of texts and numbers leave for the strict targets and SQLite, every
// other dialect's for SQLite, where a text is no number. SQLite's cast of a text to REAL reads
// its leading number, 0 where there is none, as MySQL does.
bool text_comparisons_leave(const NormalizationContext& c) {
  if (kMysqlSources.contains(c.source)) return kStrictOperandTargets.contains(c.target) || c.target == D::SQLite;
  return c.source != D::SQLite && c.target == D::SQLite;
}
// The others' GREATEST and LEAST read a text among numbers as a number; MySQL's COALESCE, which
// skips their NULLs, gives a text there, and its GREATEST then compares texts.
bool greatest_texts_reach_mysql(const NormalizationContext& c) {
  return !kMysqlSources.contains(c.source) && c.source != D::SQLite && kMySqlFamily.contains(c.target);
}
bool sqlite_texts_after_numbers(ExprPtr& node, const NormalizationContext&) {
  return operators::sqlite_texts_after_numbers(node);
}
bool sqlite_query_numbers_beside_texts(ExprPtr& node, const NormalizationContext&) {
  return operators::sqlite_query_numbers_beside_texts(node);
}
// SQLite's a IS b of any two values is their null-safe equality, which the targets read as IS
// NOT DISTINCT FROM or <=> and fail on as IS; IS NULL, IS TRUE and IS FALSE are theirs too.
// MariaDB takes a variance or a deviation of a group for NULL under IS NULL where the query
// also counts distinct values (GROUP BY d HAVING VAR_POP(i) IS NULL keeps every group); a sum
// with 0 is tested as its value.
bool variance_tested_as_value(ExprPtr& node, const NormalizationContext&) {
  constexpr KindSet kDeviations{Kind::Stddev, Kind::StddevPop, Kind::StddevSamp, Kind::Variance, Kind::VarPop, Kind::VarSamp};
  ExprPtr& tested = node->as<IsNull>().this_;
  if (!tested || !kDeviations.contains(without_parens(tested.get())->kind())) return false;
  tested = make_paren(make_binary(Kind::Add, std::move(tested), make_number_literal(0)));
  return true;
}
// BigQuery's deviations and variances are FLOAT64s of any argument, PostgreSQL's of a NUMERIC
// a NUMERIC of places of its own: the argument is taken as a double.
bool bigquery_into_postgres(const NormalizationContext& c) { return c.source == D::BigQuery && c.target == D::PostgreSQL; }
bool deviation_of_doubles(ExprPtr& node, const NormalizationContext&) {
  ExprPtr& value = node->as<AggFunc>().this_;
  if (value && numeric_class_of(*value) != NumericClass::Float) value = make_cast(std::move(value), DataType{DataType::Double{}});
  return false;
}
bool sqlite_is_as_null_safe_equality(ExprPtr& node, const NormalizationContext&) {
  auto& op = node->as<BinaryOp>();
  if (!op.left || !op.right) return false;
  const Kind right = without_parens(op.right.get())->kind();
  if (right == Kind::Null || right == Kind::Boolean) return false;
  node = make_binary(Kind::NullSafeEq, std::move(op.left), std::move(op.right));
  return true;
}
bool compared_texts_as_numbers(ExprPtr& node, const NormalizationContext& c) {
  using operators::TextComparison;
  const TextComparison reading = kMySqlFamily.contains(c.target) ? TextComparison::AsExactNumber
                                 : !kMysqlSources.contains(c.source) ? TextComparison::AsNumbersType
                                 : c.target == D::SQLite             ? TextComparison::MysqlLeadingNumber
                                                                     : TextComparison::MysqlFailingCasts;
  return operators::compared_texts_as_numbers(node, reading, kNullSkippingGreatest.contains(c.source));
}

constexpr InlineRule kSourceRules[] = {
    // First of their kinds' rules: each branch is then rewritten by all of them once.
    {Kind::Add, integer_average_crossing, type_test_around_operator},
    {Kind::Sub, integer_average_crossing, type_test_around_operator},
    {Kind::Mul, integer_average_crossing, type_test_around_operator},
    {Kind::Div, integer_average_crossing, type_test_around_operator},
    {Kind::Mod, integer_average_crossing, type_test_around_operator},
    {Kind::Neg, integer_average_crossing, type_test_around_operator},
    {Kind::Cast, integer_average_crossing, type_test_around_operator},
    {Kind::Function, integer_average_crossing, type_test_around_operator},
    {Kind::DeclareItem,
     [](const NormalizationContext& c) { return kTsqlFamily.contains(c.source) && !kTsqlFamily.contains(c.target); },
     tsql_declared_length},
    {Kind::Function, [](const NormalizationContext& c) { return c.source == D::DuckDB && c.target != D::DuckDB; },
     duckdb_literal_pattern_call},
    {Kind::Case, nulls_typed_by_what_meets_them, null_conditional_as_null},
    {Kind::Coalesce, nulls_typed_by_what_meets_them, null_conditional_as_null},
    {Kind::IfNull, nulls_typed_by_what_meets_them, null_conditional_as_null},
    {Kind::Nvl, nulls_typed_by_what_meets_them, null_conditional_as_null},
    {Kind::NullIf, nulls_typed_by_what_meets_them, null_conditional_as_null},
    {Kind::IfFunc, nulls_typed_by_what_meets_them, null_conditional_as_null},
    {Kind::Min, translated, order_of_order_free_aggregate_dropped},
    {Kind::Max, translated, order_of_order_free_aggregate_dropped},
    {Kind::Sum, translated, order_of_order_free_aggregate_dropped},
    {Kind::Count, translated, order_of_order_free_aggregate_dropped},
    {Kind::Avg, translated, order_of_order_free_aggregate_dropped},
    {Kind::Stddev, translated, order_of_order_free_aggregate_dropped},
    {Kind::StddevPop, translated, order_of_order_free_aggregate_dropped},
    {Kind::StddevSamp, translated, order_of_order_free_aggregate_dropped},
    {Kind::Variance, translated, order_of_order_free_aggregate_dropped},
    {Kind::VarPop, translated, order_of_order_free_aggregate_dropped},
    {Kind::VarSamp, translated, order_of_order_free_aggregate_dropped},
    {Kind::LogicalAnd, translated, order_of_order_free_aggregate_dropped},
    {Kind::LogicalOr, translated, order_of_order_free_aggregate_dropped},
    {Kind::BitwiseAndAgg, translated, order_of_order_free_aggregate_dropped},
    {Kind::BitwiseOrAgg, translated, order_of_order_free_aggregate_dropped},
    {Kind::BitwiseXorAgg, translated, order_of_order_free_aggregate_dropped},
    {Kind::CountIf, translated, order_of_order_free_aggregate_dropped},
    {Kind::SumIf, translated, order_of_order_free_aggregate_dropped},
    {Kind::Median, translated, order_of_order_free_aggregate_dropped},
    {Kind::Lag, default_typed_apart, default_type_noted},
    {Kind::Lead, default_typed_apart, default_type_noted},
    {Kind::Function, [](const NormalizationContext& c) { return c.source == D::DuckDB && c.target != D::DuckDB; },
     duckdb_weekday_as_day_of_week},
    {Kind::ApproxDistinct, translated, order_of_order_free_aggregate_dropped},
    {Kind::Abs, numeric_text_leaves, numeric_call_text_as_number},
    {Kind::Ceil, numeric_text_leaves, numeric_call_text_as_number},
    {Kind::Floor, numeric_text_leaves, numeric_call_text_as_number},
    {Kind::Function, numeric_text_leaves, numeric_call_text_as_number},
    {Kind::Add, truth_values_leave_numbers, truth_values_as_numbers},
    {Kind::Sub, truth_values_leave_numbers, truth_values_as_numbers},
    {Kind::Mul, truth_values_leave_numbers, truth_values_as_numbers},
    {Kind::Div, truth_values_leave_numbers, truth_values_as_numbers},
    {Kind::Mod, truth_values_leave_numbers, truth_values_as_numbers},
    {Kind::Neg, truth_values_leave_numbers, truth_values_as_numbers},
    {Kind::Sum, truth_values_leave_numbers, truth_values_as_numbers},
    {Kind::Avg, truth_values_leave_numbers, truth_values_as_numbers},
    {Kind::Min, truth_values_leave_numbers, truth_values_as_numbers},
    {Kind::Max, truth_values_leave_numbers, truth_values_as_numbers},
    {Kind::Cast, truth_values_leave_numbers, truth_values_as_numbers},
    {Kind::Mod, [](const NormalizationContext& c) { return c.source == D::SQLite && c.target != D::SQLite; },
     sqlite_remainder_of_whole_numbers},
    {Kind::Mod, into_sqlite_from_another, fraction_remainder_for_sqlite},
    {Kind::Floor, into_sqlite_but_from_decimal_whole_parts, whole_part_of_decimal_literal},
    {Kind::Ceil, into_sqlite_but_from_decimal_whole_parts, whole_part_of_decimal_literal},
    {Kind::ModFunc, into_sqlite_from_another, fraction_remainder_for_sqlite},
    {Kind::IntDiv, into_duckdb, truncated_division_for_duckdb},
    {Kind::IntDiv, [](const NormalizationContext& c) { return kMySqlFamily.contains(c.source) && into_postgres(c); },
     mysql_div_of_exact_numbers},
    {Kind::Repeat, into_duckdb, repeated_null_as_text},
    {Kind::Function, into_duckdb, repeated_null_as_text},
    {Kind::Function, nulls_typed_by_what_meets_them, untyped_nulls_as_numbers},
    {Kind::Case, nulls_typed_by_what_meets_them,
     [](ExprPtr& node, const NormalizationContext&) { return operators::null_operand_case_as_searched(node); }},
    {Kind::Neg, nulls_typed_by_what_meets_them, untyped_nulls_as_numbers},
    {Kind::TruncFunc, nulls_typed_by_what_meets_them, untyped_nulls_as_numbers},
    {Kind::Add, nulls_typed_by_what_meets_them, untyped_nulls_as_numbers},
    {Kind::Sub, nulls_typed_by_what_meets_them, untyped_nulls_as_numbers},
    {Kind::Mul, nulls_typed_by_what_meets_them, untyped_nulls_as_numbers},
    {Kind::Div, nulls_typed_by_what_meets_them, untyped_nulls_as_numbers},
    {Kind::Mod, nulls_typed_by_what_meets_them, untyped_nulls_as_numbers},
    {Kind::ArrayContains, duckdb_membership_leaves, duckdb_membership},
    {Kind::ArrayPosition, duckdb_position_leaves, duckdb_position},
    {Kind::Function, [](const NormalizationContext& c) { return c.source == D::ClickHouse && c.target == D::DuckDB; },
     clickhouse_int_div_for_duckdb},
    {Kind::Div, sqlite_zero_divisor_fails, sqlite_zero_divisor_as_null},
    {Kind::Add, sqlite_integers_narrow, literals_as_bigint},
    {Kind::Sub, sqlite_integers_narrow, literals_as_bigint},
    {Kind::Mul, sqlite_integers_narrow, literals_as_bigint},
    {Kind::BitwiseLeftShift, translated, shift_count_for_target},
    {Kind::BitwiseRightShift, translated, shift_count_for_target},
    {Kind::BitwiseLeftShift, sqlite_integers_narrow, literals_as_bigint},
    {Kind::BitwiseRightShift, sqlite_integers_narrow, literals_as_bigint},
    {Kind::Function, bit_calls_leave, bit_calls_as_operators},
    {Kind::Cast, any_scale_decimal_leaves, any_scale_decimal_cast},
    {Kind::Cast, tsql_timestamp_leaves, compact_date_cast_as_iso},
    {Kind::TryCast, tsql_timestamp_leaves, compact_date_cast_as_iso},
    {Kind::TryCast, tsql_to_another, tsql_text_try_cast_guarded},
    {Kind::TryCast, snowflake_to_another, snowflake_text_try_cast_guarded},
    {Kind::Interval, quarters_leave_for_postgres, quarter_interval_as_months},
    {Kind::Cast, tsql_timestamp_leaves, fraction_past_target_places},
    {Kind::Cast, source_places_may_drop, source_places_past_target},
    {Kind::BitwiseAnd, signed_bits_reach_mysql, bits_as_signed},
    {Kind::BitwiseOr, signed_bits_reach_mysql, bits_as_signed},
    {Kind::BitwiseXor, signed_bits_reach_mysql, bits_as_signed},
    {Kind::BitwiseNot, signed_bits_reach_mysql, bits_as_signed},
    {Kind::BitwiseLeftShift, signed_bits_reach_mysql, bits_as_signed},
    {Kind::BitwiseRightShift, signed_bits_reach_mysql, bits_as_signed},
    {Kind::BitwiseAnd, unsigned_bits_leave_mysql, unsigned_bits_for_signed_target},
    {Kind::BitwiseOr, unsigned_bits_leave_mysql, unsigned_bits_for_signed_target},
    {Kind::BitwiseXor, unsigned_bits_leave_mysql, unsigned_bits_for_signed_target},
    {Kind::BitwiseNot, unsigned_bits_leave_mysql, unsigned_bits_for_signed_target},
    {Kind::BitwiseLeftShift, unsigned_bits_leave_mysql, unsigned_bits_for_signed_target},
    {Kind::BitwiseRightShift, unsigned_bits_leave_mysql, unsigned_bits_for_signed_target},
    {Kind::BitwiseAndAgg, signed_bits_reach_mysql, signed_bit_aggregate_for_mysql},
    {Kind::BitwiseOrAgg, signed_bits_reach_mysql, signed_bit_aggregate_for_mysql},
    {Kind::BitwiseXorAgg, signed_bits_reach_mysql, signed_bit_aggregate_for_mysql},
    {Kind::WindowFunction, signed_bits_reach_mysql, window_inside_signed_bit_aggregate},
    {Kind::BitwiseAndAgg, unsigned_bits_leave_mysql, unsigned_bit_aggregate_for_signed_target},
    {Kind::BitwiseOrAgg, unsigned_bits_leave_mysql, unsigned_bit_aggregate_for_signed_target},
    {Kind::BitwiseXorAgg, unsigned_bits_leave_mysql, unsigned_bit_aggregate_for_signed_target},
    {Kind::WindowFunction, unsigned_bits_leave_mysql, window_inside_unsigned_bit_aggregate},
    {Kind::AnyValue, any_value_lacked, any_value_as_min},
    {Kind::Add, date_steps_reach_timestamp_sums, date_step_of_unknown_type},
    {Kind::Sub, date_steps_reach_timestamp_sums, date_step_of_unknown_type},
    {Kind::Add, into_duckdb_from_another, step_apart_from_months},
    {Kind::Sub, into_duckdb_from_another, step_apart_from_months},
    {Kind::Add, timestamp_sums_reach_mysql, date_step_as_timestamp},
    {Kind::Sub, timestamp_sums_reach_mysql, date_step_as_timestamp},
    {Kind::Add, mysql_operands_leave, texts_as_numbers_or_dates},
    {Kind::Sub, mysql_operands_leave, texts_as_numbers_or_dates},
    {Kind::Mul, mysql_operands_leave, texts_as_numbers_or_dates},
    {Kind::Mod, mysql_operands_leave, texts_as_numbers_or_dates},
    {Kind::Eq, truth_values_leave_numbers, compared_truth_values_as_numbers},
    {Kind::Neq, truth_values_leave_numbers, compared_truth_values_as_numbers},
    {Kind::Lt, truth_values_leave_numbers, compared_truth_values_as_numbers},
    {Kind::Lte, truth_values_leave_numbers, compared_truth_values_as_numbers},
    {Kind::Gt, truth_values_leave_numbers, compared_truth_values_as_numbers},
    {Kind::Gte, truth_values_leave_numbers, compared_truth_values_as_numbers},
    {Kind::NullSafeEq, truth_values_leave_numbers, compared_truth_values_as_numbers},
    {Kind::Select, sqlite_to_another, sqlite_query_numbers_beside_texts},
    {Kind::Eq, sqlite_to_another, sqlite_texts_after_numbers},
    {Kind::Neq, sqlite_to_another, sqlite_texts_after_numbers},
    {Kind::Lt, sqlite_to_another, sqlite_texts_after_numbers},
    {Kind::Lte, sqlite_to_another, sqlite_texts_after_numbers},
    {Kind::Gt, sqlite_to_another, sqlite_texts_after_numbers},
    {Kind::Gte, sqlite_to_another, sqlite_texts_after_numbers},
    {Kind::NullSafeEq, sqlite_to_another, sqlite_texts_after_numbers},
    {Kind::NullSafeNeq, sqlite_to_another, sqlite_texts_after_numbers},
    {Kind::IsNull, [](const NormalizationContext& c) { return c.source != c.target && c.target == D::MySQL; },
     variance_tested_as_value},
    {Kind::Is, sqlite_to_another, sqlite_texts_after_numbers},
    {Kind::Is, sqlite_to_another, sqlite_is_as_null_safe_equality},
    {Kind::In, sqlite_to_another, sqlite_texts_after_numbers},
    {Kind::Between, sqlite_to_another, sqlite_texts_after_numbers},
    {Kind::Eq, text_comparisons_leave, compared_texts_as_numbers},
    {Kind::Neq, text_comparisons_leave, compared_texts_as_numbers},
    {Kind::Lt, text_comparisons_leave, compared_texts_as_numbers},
    {Kind::Lte, text_comparisons_leave, compared_texts_as_numbers},
    {Kind::Gt, text_comparisons_leave, compared_texts_as_numbers},
    {Kind::Gte, text_comparisons_leave, compared_texts_as_numbers},
    {Kind::NullSafeEq, text_comparisons_leave, compared_texts_as_numbers},
    {Kind::In, text_comparisons_leave, compared_texts_as_numbers},
    {Kind::Function, text_comparisons_leave, compared_texts_as_numbers},
    {Kind::Function, greatest_texts_reach_mysql, compared_texts_as_numbers},
    {Kind::Between, text_comparisons_leave, compared_texts_as_numbers},
    {Kind::And, mysql_operands_leave, conditions_as_truth_values},
    {Kind::Or, mysql_operands_leave, conditions_as_truth_values},
    {Kind::Not, mysql_operands_leave, conditions_as_truth_values},
    {Kind::IfFunc, mysql_operands_leave, conditions_as_truth_values},
    {Kind::Case, mysql_operands_leave, conditions_as_truth_values},
    {Kind::Coalesce, mysql_values_leave, mixed_values_as_text},
    {Kind::IfFunc, mysql_values_leave, mixed_values_as_text},
    {Kind::Case, mysql_values_leave, mixed_values_as_text},
    {Kind::Join, mysql_operands_leave, conditions_as_truth_values},
    {Kind::Select, mysql_operands_leave, conditions_as_truth_values},
    {Kind::Xor, mysql_operands_leave,
     [](ExprPtr& node, const NormalizationContext&) { return operators::xor_operands_as_truth_values(node); }},
    {Kind::TimeToStr, [](const NormalizationContext& c) { return generic_to(c, D::BigQuery); }, bigquery_short_time_formats},
    {Kind::ILike, [](const NormalizationContext& c) { return generic_to(c, D::Drill); }, ilike_as_call},
    {Kind::CountIf, [](const NormalizationContext& c) { return c.source == D::Snowflake && c.target == D::DuckDB; },
     count_if_is_true},
    {Kind::ToDouble, [](const NormalizationContext& c) { return c.source == D::Snowflake && c.target == D::DuckDB; },
     lenient_double_as_try_cast},
    {Kind::CountIf, [](const NormalizationContext& c) { return c.source == D::DuckDB && c.target != D::DuckDB; },
     count_if_as_truth_sum},
    {Kind::ArrayAgg, [](const NormalizationContext& c) { return c.source == D::DuckDB && c.target == D::DuckDB; },
     array_agg_filter_postfix},
    {Kind::IsNull, [](const NormalizationContext& c) { return c.source == D::DuckDB && c.target == D::DuckDB; },
     is_not_null_postfix},
    {Kind::Function, [](const NormalizationContext& c) { return c.source == D::Hive && c.target == D::Hive; },
     hive_str_to_date_cast},
    {Kind::StrToDate,
     [](const NormalizationContext& c) {
       return c.source == D::Teradata && (c.target == D::Spark || c.target == D::Databricks);
     },
     teradata_day_format},
    {Kind::Function, [](const NormalizationContext& c) { return c.source == D::DataFusion && c.target == D::DuckDB; },
     now_as_current_timestamp},
    {Kind::Function,
     [](const NormalizationContext& c) { return !kTsqlFamily.contains(c.source) && kTsqlFamily.contains(c.target); },
     round_call_with_length},
    {Kind::Round,
     [](const NormalizationContext& c) { return !kTsqlFamily.contains(c.source) && kTsqlFamily.contains(c.target); },
     round_with_length},
    {Kind::Log,
     [](const NormalizationContext& c) {
       return (c.source == D::SQLite && DialectSet{D::PostgreSQL, D::DuckDB, D::MySQL}.contains(c.target)) ||
              (c.source == D::BigQuery && DialectSet{D::PostgreSQL, D::DuckDB, D::SQLite}.contains(c.target));
     },
     log_as_quotient},
    {Kind::Log,
     [](const NormalizationContext& c) { return kLogOfTen.contains(c.source) && kNoLogOfTen.contains(c.target); },
     log_base_ten},
    {Kind::Log, into_sqlite_from_another, log_of_ten_for_sqlite},
    {Kind::Function, into_sqlite_from_another, log_of_ten_for_sqlite},
    {Kind::RegexpLike, translated, match_flags_for_target},
    {Kind::RegexpILike, translated, insensitive_match_for_target},
    {Kind::RegexpLike, case_matched_into_mysql, match_case_against_collation},
    {Kind::RegexpReplace, flagless_calls_into_mysql, match_case_against_collation},
    {Kind::Function, flagless_calls_into_mysql, match_case_against_collation},
    {Kind::Function, translated, call_match_flags_for_target},
    {Kind::RegexpLike,
     [](const NormalizationContext& c) {
       // DuckDB and ClickHouse have whole-text matches of their own.
       return c.source == D::Snowflake && !DialectSet{D::Snowflake, D::DuckDB, D::ClickHouse}.contains(c.target);
     },
     whole_text_test},
    // After the flags are the target's.
    {Kind::Function,
     [](const NormalizationContext& c) {
       return c.source == D::PostgreSQL &&
              (kTsqlFamily | DialectSet{D::MySQL, D::SingleStore, D::TiDB, D::ClickHouse}).contains(c.target);
     },
     operators::postgres_regexp_substr_for_target},
    // T-SQL's is noted before the normalization.
    {Kind::Substring,
     [](const NormalizationContext& c) {
       return c.source == D::PostgreSQL && !(kPostgresFamily | kTsqlFamily).contains(c.target);
     },
     operators::pattern_substring_for_target},
    {Kind::Substring,
     [](const NormalizationContext& c) {
       return kLengthCountsBack.contains(c.source) && !kLengthCountsBack.contains(c.target);
     },
     substring_length_counted_back},
    {Kind::Substring,
     [](const NormalizationContext& c) { return kStartShrinks.contains(c.source) && kStartFromEnd.contains(c.target); },
     substring_from_first},
    {Kind::Substring,
     [](const NormalizationContext& c) {
       return kZeroStartIsFirst.contains(c.source) && !kZeroStartIsFirst.contains(c.target);
     },
     substring_zero_start},
    {Kind::Substring,
     [](const NormalizationContext& c) { return kStartFromEnd.contains(c.source) && kStartShrinks.contains(c.target); },
     substring_start_from_end},
    {Kind::Substring,
     [](const NormalizationContext& c) { return kStartFromEnd.contains(c.source) && kStartFromEnd.contains(c.target); },
     substring_past_first_as_source},
    {Kind::Substring,
     [](const NormalizationContext& c) {
       return (c.source == D::SQLite || c.source == D::DuckDB) &&
              (kZeroStartIsEmpty.contains(c.target) || kZeroStartIsFirst.contains(c.target));
     },
     substring_zero_start_shrinks},
    {Kind::Substring,
     [](const NormalizationContext& c) { return kZeroStartIsEmpty.contains(c.source) && !kZeroStartIsEmpty.contains(c.target); },
     substring_zero_start_empty},
    {Kind::Substring, [](const NormalizationContext& c) { return kStartFromEnd.contains(c.source); },
     substring_zero_start_noted},
    {Kind::StrPosition, translated, search_as_source},
    {Kind::Cast, [](const NormalizationContext& c) { return c.source == D::Snowflake && c.target == D::MySQL; },
     json_null_cast_as_null},
    {Kind::Cast, [](const NormalizationContext& c) { return c.source == D::BigQuery && c.target != D::BigQuery; },
     bigquery_value_text},
    {Kind::SafeCast, [](const NormalizationContext& c) { return c.source == D::BigQuery && c.target != D::BigQuery; },
     bigquery_value_text},
    {Kind::Stddev, bigquery_into_postgres, deviation_of_doubles},
    {Kind::StddevPop, bigquery_into_postgres, deviation_of_doubles},
    {Kind::StddevSamp, bigquery_into_postgres, deviation_of_doubles},
    {Kind::Variance, bigquery_into_postgres, deviation_of_doubles},
    {Kind::VarPop, bigquery_into_postgres, deviation_of_doubles},
    {Kind::VarSamp, bigquery_into_postgres, deviation_of_doubles},
    {Kind::Cast, [](const NormalizationContext& c) { return c.source == D::Oracle && c.target != D::Oracle; },
     oracle_value_text},
    {Kind::Cast, translated, truth_values_as_source_text},
    {Kind::Cast, truth_cast_keeps_a_number, number_cast_as_truth_value},
    {Kind::Concat, translated, truth_values_as_source_text},
    {Kind::DPipe, translated, truth_values_as_source_text},
    {Kind::Function, translated, truth_values_as_source_text},
    {Kind::Cast, translated, value_forms_as_source_text},
    {Kind::TryCast, translated, value_forms_as_source_text},
    {Kind::Concat, translated, value_forms_as_source_text},
    {Kind::DPipe, translated, value_forms_as_source_text},
    {Kind::Function, translated, value_forms_as_source_text},
    {Kind::SimilarTo, [](const NormalizationContext& c) { return c.source == D::DuckDB && c.target != D::DuckDB; },
     similar_to_regexp_as_regexp_test},
    {Kind::SimilarTo,
     [](const NormalizationContext& c) { return kPostgresDescendants.contains(c.source) && c.target == D::DuckDB; },
     similar_to_pattern_as_regexp},
    {Kind::SimilarTo,
     [](const NormalizationContext& c) {
       return kPostgresDescendants.contains(c.source) && c.source != c.target && kRegexpsForSimilarTo.contains(c.target);
     },
     similar_to_pattern_as_regexp_test},
    {Kind::Trim,
     [](const NormalizationContext& c) {
       return c.source != D::Generic && c.target != D::Generic;
     },
     trim_characters_as_source_reads_them},
    {Kind::Lambda, [](const NormalizationContext& c) { return c.source != c.target && c.target != D::DuckDB; },
     lambda_in_arrow_form},
    {Kind::Initcap, [](const NormalizationContext& c) { return c.source != D::DuckDB && c.target == D::DuckDB; },
     initcap_for_duckdb},
    {Kind::Initcap,
     [](const NormalizationContext& c) {
       return c.source != D::Generic && !kTrinoFamily.contains(c.source) && kTrinoFamily.contains(c.target);
     },
     initcap_for_trino},
    {Kind::Initcap,
     [](const NormalizationContext& c) {
       return c.source != c.target && c.source != D::Generic && c.target != D::Generic && !kTrinoFamily.contains(c.target);
     },
     initcap_by_source_delimiters},
    {Kind::Function, mysql_to_another, mysql_char_as_text},
    {Kind::CharFunc, mysql_to_another, mysql_char_as_text},
    {Kind::Upper, translated, letter_case_as_source},
    {Kind::ILike, translated, ilike_letters_as_source},
    {Kind::Lower, translated, letter_case_as_source},
    {Kind::Lpad, pads_for_sqlite, pad_for_sqlite},
    {Kind::Rpad, pads_for_sqlite, pad_for_sqlite},
    {Kind::Cast, [](const NormalizationContext& c) { return kHiveFamily.contains(c.source) && !kHiveFamily.contains(c.target); },
     integer_cast_of_text_without_number},
    {Kind::GroupConcat,
     [](const NormalizationContext& c) {
       return DialectSet{D::MySQL, D::SingleStore, D::TiDB, D::SQLite}.contains(c.source) && c.target == D::PostgreSQL;
     },
     joined_as_text<GroupConcatFunc>},
    {Kind::WithinGroup, [](const NormalizationContext& c) { return c.source != c.target && c.target == D::PostgreSQL; },
     distinct_list_as_array_join},
    {Kind::ListAgg, [](const NormalizationContext& c) { return c.source == D::Oracle && c.target != D::Oracle; },
     oracle_listagg_values_as_texts},
    {Kind::ListAgg, [](const NormalizationContext& c) { return c.source != c.target && c.target == D::PostgreSQL; },
     distinct_list_as_array_join},
    {Kind::ListAgg, [](const NormalizationContext& c) { return c.source != c.target && c.target == D::PostgreSQL; },
     joined_as_text<ListAggFunc>},
    {Kind::StringAgg, [](const NormalizationContext& c) { return kTsqlFamily.contains(c.source) && c.target == D::PostgreSQL; },
     joined_as_text<StringAggFunc>},
    {Kind::Median, [](const NormalizationContext& c) { return c.target == D::PostgreSQL; }, median_as_percentile_cont},
    {Kind::Function, oracle_into_exact_product, oracle_power_as_product},
    {Kind::Median, into_duckdb_from_another, median_with_a_place_more},
    {Kind::ArrayAgg, into_postgres, typed_window_value},
    {Kind::Lag, into_postgres, typed_window_value},
    {Kind::Lead, into_postgres, typed_window_value},
    {Kind::FirstValue, into_postgres, typed_window_value},
    {Kind::LastValue, into_postgres, typed_window_value},
    {Kind::NthValue, into_postgres, typed_window_value},
    {Kind::Eq, padded_comparison_to_another, padded_text_comparison},
    {Kind::Neq, padded_comparison_to_another, padded_text_comparison},
    {Kind::Lt, padded_comparison_to_another, padded_text_comparison},
    {Kind::Lte, padded_comparison_to_another, padded_text_comparison},
    {Kind::Gt, padded_comparison_to_another, padded_text_comparison},
    {Kind::Gte, padded_comparison_to_another, padded_text_comparison},
    {Kind::Div, sign_into_postgres, extract_operands_as_integers},
    {Kind::BitwiseXor, sign_into_postgres, extract_operands_as_integers},
    {Kind::BitwiseAnd, sign_into_postgres, extract_operands_as_integers},
    {Kind::BitwiseOr, sign_into_postgres, extract_operands_as_integers},
    {Kind::BitwiseNot, sign_into_postgres, extract_operands_as_integers},
    {Kind::BitwiseXor, bitwise_whole_parts_into_duckdb, whole_parts_as_integers},
    {Kind::BitwiseAnd, bitwise_whole_parts_into_duckdb, whole_parts_as_integers},
    {Kind::BitwiseOr, bitwise_whole_parts_into_duckdb, whole_parts_as_integers},
    {Kind::BitwiseNot, bitwise_whole_parts_into_duckdb, whole_parts_as_integers},
    {Kind::Sign, sign_into_postgres, sign_in_operand_type},
    {Kind::Function, sign_into_postgres, sign_in_operand_type},
    {Kind::Sign, sign_into_duckdb, sign_in_operand_type},
    {Kind::Function, sign_into_duckdb, sign_in_operand_type},
    {Kind::Sum, into_postgres, typed_null_sum},
    {Kind::Avg, into_postgres, typed_null_sum},
    {Kind::Case, decimal_widths_read_apart, decimal_widths_as_source},
    {Kind::IfFunc, decimal_widths_read_apart, decimal_widths_as_source},
    {Kind::Coalesce, decimal_widths_read_apart, decimal_widths_as_source},
    {Kind::Nvl, decimal_widths_read_apart, decimal_widths_as_source},
    {Kind::Case, oracle_into_sqlite, dates_chosen_as_datetimes},
    {Kind::Coalesce, oracle_into_sqlite, dates_chosen_as_datetimes},
    {Kind::Nvl, oracle_into_sqlite, dates_chosen_as_datetimes},
    {Kind::Nvl2, oracle_into_sqlite, dates_chosen_as_datetimes},
    {Kind::Function, oracle_into_sqlite, dates_chosen_as_datetimes},
    {Kind::Eq, oracle_into_sqlite, moments_compared_as_datetimes},
    {Kind::Neq, oracle_into_sqlite, moments_compared_as_datetimes},
    {Kind::Lt, oracle_into_sqlite, moments_compared_as_datetimes},
    {Kind::Lte, oracle_into_sqlite, moments_compared_as_datetimes},
    {Kind::Gt, oracle_into_sqlite, moments_compared_as_datetimes},
    {Kind::Gte, oracle_into_sqlite, moments_compared_as_datetimes},
    {Kind::NullIf, oracle_into_sqlite, moments_compared_as_datetimes},
    {Kind::Between, oracle_into_sqlite, moments_compared_as_datetimes},
    {Kind::In, oracle_into_sqlite, moments_compared_as_datetimes},
    {Kind::Function, oracle_into_sqlite, moments_compared_as_datetimes},
    {Kind::Nvl2, decimal_widths_read_apart, decimal_widths_as_source},
    {Kind::Greatest, decimal_widths_read_apart, decimal_widths_as_source},
    {Kind::Least, decimal_widths_read_apart, decimal_widths_as_source},
    {Kind::Function, decimal_widths_read_apart, decimal_widths_as_source},
    {Kind::WindowFunction,
     [](const NormalizationContext& c) { return kTsqlFamily.contains(c.target) || c.target == D::BigQuery; },
     windowed_median_as_percentile},
    {Kind::Cast, into_sqlite_from_another, json_cast_as_call},
    {Kind::JsonExtract, mysql_to_another, json::mysql_zero_position},
    {Kind::JsonExtractScalar, mysql_to_another, json::mysql_zero_position},
    {Kind::JsonExtract, postgres_to_dollar_path_arrows, postgres_json_path_as_dollar_path},
    {Kind::JsonExtractScalar, postgres_to_dollar_path_arrows, postgres_json_path_as_dollar_path},
    {Kind::JsonExtractPath, postgres_to_dollar_path_arrows, postgres_json_path_as_dollar_path},
    {Kind::JsonExtract, sqlite_to_another, sqlite_extraction_as_text},
    {Kind::JsonExtract, sqlite_to_another, sqlite_bare_json_key_as_path},
    {Kind::JsonExtractScalar, sqlite_to_another, sqlite_number_text_noted},
    {Kind::JsonExtractScalar, sqlite_to_another, sqlite_bare_json_key_as_path},
    {Kind::JsonExtract, to_mysql_arrows, mysql_arrow_of_a_column},
    {Kind::JsonExtractScalar, to_mysql_arrows, mysql_arrow_of_a_column},
    {Kind::Cast,
     [](const NormalizationContext& c) {
       constexpr DialectSet kMultiValuedKeys{D::MySQL, D::SingleStore, D::TiDB};
       return kMultiValuedKeys.contains(c.source) && !kMultiValuedKeys.contains(c.target);
     },
     multi_valued_key_cast},
    {Kind::Select, [](const NormalizationContext& c) { return c.source == D::BigQuery && c.target == D::DuckDB; },
     select_as_struct_for_duckdb},
    {Kind::Column,
     [](const NormalizationContext& c) { return kTsqlFamily.contains(c.source) && kHiveFamily.contains(c.target); },
     at_column_as_variable},
    {Kind::Select,
     [](const NormalizationContext& c) {
       return (c.source == D::PostgreSQL || c.source == D::DuckDB) &&
              DialectSet{D::BigQuery, D::Snowflake, D::Trino, D::Presto}.contains(c.target);
     },
     [](ExprPtr& node, const NormalizationContext& c) {
       if (c.source == D::PostgreSQL && c.target == D::BigQuery) collections::series_sources_as_unnests(*node);
       return collections::expand_projection_unnests(node, c.target);
     }},
    {Kind::Add,
     [](const NormalizationContext& c) { return kTsqlFamily.contains(c.source) && !kTsqlFamily.contains(c.target); },
     [](ExprPtr& node, const NormalizationContext&) { return operators::tsql_text_addition_as_concat(node); }},
    {Kind::Eq, tsql_to_another,
     [](ExprPtr& node, const NormalizationContext&) { return operators::tsql_text_comparison_without_trailing_blanks(node); }},
    {Kind::Neq, tsql_to_another,
     [](ExprPtr& node, const NormalizationContext&) { return operators::tsql_text_comparison_without_trailing_blanks(node); }},
    {Kind::Lt, tsql_to_another,
     [](ExprPtr& node, const NormalizationContext&) { return operators::tsql_text_comparison_without_trailing_blanks(node); }},
    {Kind::Lte, tsql_to_another,
     [](ExprPtr& node, const NormalizationContext&) { return operators::tsql_text_comparison_without_trailing_blanks(node); }},
    {Kind::Gt, tsql_to_another,
     [](ExprPtr& node, const NormalizationContext&) { return operators::tsql_text_comparison_without_trailing_blanks(node); }},
    {Kind::Gte, tsql_to_another,
     [](ExprPtr& node, const NormalizationContext&) { return operators::tsql_text_comparison_without_trailing_blanks(node); }},
    {Kind::In, tsql_to_another,
     [](ExprPtr& node, const NormalizationContext&) { return operators::tsql_text_comparison_without_trailing_blanks(node); }},
    {Kind::Add, hive_text_arithmetic_leaves_the_family,
     [](ExprPtr& node, const NormalizationContext&) { return operators::hive_text_arithmetic_noted(node); }},
    {Kind::Sub, hive_text_arithmetic_leaves_the_family,
     [](ExprPtr& node, const NormalizationContext&) { return operators::hive_text_arithmetic_noted(node); }},
    {Kind::Mul, hive_text_arithmetic_leaves_the_family,
     [](ExprPtr& node, const NormalizationContext&) { return operators::hive_text_arithmetic_noted(node); }},
    {Kind::Div, hive_text_arithmetic_leaves_the_family,
     [](ExprPtr& node, const NormalizationContext&) { return operators::hive_text_arithmetic_noted(node); }},
    {Kind::Mod, hive_text_arithmetic_leaves_the_family,
     [](ExprPtr& node, const NormalizationContext&) { return operators::hive_text_arithmetic_noted(node); }},
    {Kind::Parameter,
     [](const NormalizationContext& c) { return kTsqlFamily.contains(c.source) && kHiveFamily.contains(c.target); },
     at_parameter_as_variable},
    {Kind::SetStatement,
     [](const NormalizationContext& c) {
       return kTsqlFamily.contains(c.source) && (c.target == D::Spark || c.target == D::Databricks);
     },
     set_names_without_at},
    {Kind::Table,
     [](const NormalizationContext& c) { return kTsqlFamily.contains(c.source) && !kTsqlFamily.contains(c.target); },
     drop_table_hints},
    {Kind::Avg, integer_average_crossing, tsql_integer_average},
    {Kind::WindowFunction, integer_average_crossing, cut_average_out_of_window},
    {Kind::Avg, exact_averages_into_duckdb, [](ExprPtr& node, const NormalizationContext&) {
       return types::average_at_exact_places(node, false);
     }},
    {Kind::WindowFunction, into_duckdb_from_another, cut_average_out_of_window},
    {Kind::Avg, exact_averages_into_sqlite, [](ExprPtr& node, const NormalizationContext&) {
       return types::average_at_exact_places(node, true);
     }},
    {Kind::WindowFunction, exact_averages_into_sqlite, cut_average_out_of_window},
    {Kind::Avg, into_mysql_from_another, average_of_integer_widened},
    {Kind::Div, snowflake_quotient_as_division, snowflake_quotient_at_its_places},
    // Hive's quotient of decimals has Spark's places, which SQLite's REAL holds none of.
    {Kind::Div,
     [](const NormalizationContext& c) {
       return kHiveFamily.contains(c.source) && !kHiveFamily.contains(c.target) &&
              !(c.source == D::Hive && c.target == D::SQLite);
     },
     [](ExprPtr& node, const NormalizationContext& c) {
       return types::quotient_at_spark_places(node, c.target == D::SQLite);
     }},
    {Kind::Div,
     [](const NormalizationContext& c) {
       return kTrinoFamily.contains(c.source) &&
              (c.target == D::DuckDB || c.target == D::PostgreSQL || c.target == D::SQLite || kMySqlFamily.contains(c.target));
     },
     [](ExprPtr& node, const NormalizationContext& c) { return types::quotient_at_trino_places(node, c.target); }},
    {Kind::Div, [](const NormalizationContext& c) { return kTsqlFamily.contains(c.source) && c.target == D::DuckDB; },
     [](ExprPtr& node, const NormalizationContext&) { return types::quotient_at_tsql_places_in_duckdb(node); }},
    // DuckDB's JSON_ARRAY_LENGTH is a UBIGINT, which ~ or a difference below 0 wraps; the Hive
    // family's an INT.
    {Kind::JsonArrayLength,
     [](const NormalizationContext& c) { return kHiveFamily.contains(c.source) && c.target == D::DuckDB; },
     [](ExprPtr& node, const NormalizationContext&) {
       node = make_cast(std::move(node), DataType{DataType::BigInt{}});
       return true;
     }},
    {Kind::Function,
     [](const NormalizationContext& c) { return kHiveFamily.contains(c.source) && c.target == D::SQLite; },
     [](ExprPtr& node, const NormalizationContext&) { return types::exact_rounded_as_integer(node); }},
    {Kind::Ceil, decimal_sums_into_sqlite, summed_decimal_at_its_places},
    {Kind::Floor, decimal_sums_into_sqlite, summed_decimal_at_its_places},
    {Kind::TruncFunc, decimal_sums_into_sqlite, summed_decimal_at_its_places},
    {Kind::Function, decimal_sums_into_sqlite, summed_decimal_at_its_places},
    {Kind::Cast, decimal_sums_into_sqlite, summed_decimal_at_its_places},
    {Kind::Eq, decimal_sums_into_sqlite, compared_sums_at_their_places},
    {Kind::Neq, decimal_sums_into_sqlite, compared_sums_at_their_places},
    {Kind::Lt, decimal_sums_into_sqlite, compared_sums_at_their_places},
    {Kind::Lte, decimal_sums_into_sqlite, compared_sums_at_their_places},
    {Kind::Gt, decimal_sums_into_sqlite, compared_sums_at_their_places},
    {Kind::Gte, decimal_sums_into_sqlite, compared_sums_at_their_places},
    {Kind::NullIf, decimal_sums_into_sqlite, compared_sums_at_their_places},
    {Kind::Between, decimal_sums_into_sqlite, compared_sums_at_their_places},
    {Kind::In, decimal_sums_into_sqlite, compared_sums_at_their_places},
    {Kind::Case, decimal_sums_into_sqlite, compared_sums_at_their_places},
    {Kind::Function, decimal_sums_into_sqlite, compared_sums_at_their_places},
    {Kind::Function, hive_whole_parts_into_doubles, note_summed_unknown_quotient},
    {Kind::Floor, hive_whole_parts_into_doubles, note_summed_unknown_quotient},
    {Kind::Ceil, hive_whole_parts_into_doubles, note_summed_unknown_quotient},
    {Kind::Cast, hive_whole_parts_into_doubles, note_summed_unknown_quotient},
    {Kind::Ceil, hive_whole_parts_into_doubles, whole_part_of_hive_as_integer},
    {Kind::Floor, hive_whole_parts_into_doubles, whole_part_of_hive_as_integer},
    {Kind::Function, snowflake_quotient_elsewhere, snowflake_quotient_at_its_places},
    {Kind::IsTrue, [](const NormalizationContext& c) { return c.target == D::Snowflake; }, fold_boolean_test},
    {Kind::IsFalse, [](const NormalizationContext& c) { return c.target == D::Snowflake; }, fold_boolean_test},
    {Kind::Alias, [](const NormalizationContext& c) { return c.source != D::BigQuery && c.target == D::BigQuery; },
     unnest_alias_for_bigquery},
    {Kind::Lateral, [](const NormalizationContext& c) { return c.source != D::BigQuery && c.target == D::BigQuery; },
     lateral_unnest_for_bigquery},
    {Kind::Unnest, [](const NormalizationContext& c) { return c.source != D::BigQuery && c.target == D::BigQuery; },
     note_ordinality_for_bigquery},
    {Kind::Select,
     [](const NormalizationContext& c) {
       constexpr DialectSet kUnnestJoinTargets{D::PostgreSQL, D::Snowflake, D::DuckDB, D::Trino, D::Presto, D::Athena};
       return kHiveFamily.contains(c.source) && kUnnestJoinTargets.contains(c.target);
     },
     lateral_views_name_their_column},
    {Kind::Select,
     [](const NormalizationContext& c) {
       return c.source == D::ClickHouse && (c.target == D::PostgreSQL || c.target == D::DuckDB || kTrinoFamily.contains(c.target));
     },
     clickhouse_array_joins_as_unnest},
    {Kind::Select, [](const NormalizationContext& c) { return c.target == D::BigQuery; }, lateral_views_as_bigquery_joins},
    {Kind::Select, [](const NormalizationContext& c) { return c.target == D::ClickHouse; },
     lateral_views_as_clickhouse_array_joins},
    {Kind::Alias, [](const NormalizationContext& c) { return c.source == D::DuckDB && c.target == D::SQLite; },
     sqlite_generate_series_columns},
    {Kind::Subscript,
     [](const NormalizationContext& c) {
       // PostgreSQL's arrays count from 1 as DuckDB's do, and give NULL out of range.
       return c.source == D::BigQuery && c.target != D::BigQuery &&
              (collections::kOneBasedArrays.contains(c.target) || collections::kZeroBasedArrays.contains(c.target));
     },
     bigquery_subscript},
    {Kind::Subscript,
     [](const NormalizationContext& c) {
       return c.source != D::BigQuery && c.target != D::BigQuery &&
              (collections::kOneBasedArrays.contains(c.target) || collections::kZeroBasedArrays.contains(c.target));
     },
     bigquery_position_subscript},
    {Kind::In, [](const NormalizationContext& c) { return c.source == D::BigQuery && c.target == D::BigQuery; },
     not_in_unnest},
    {Kind::Cast, [](const NormalizationContext& c) { return c.source == D::Oracle && c.target != D::Oracle; },
     oracle_null_default_as_try_cast},
    // x IN UNNEST(a) is BigQuery's form wherever it is read.
    {Kind::In, [](const NormalizationContext& c) { return c.source != D::DuckDB && c.target == D::DuckDB; },
     in_unnest_for_duckdb},
    {Kind::Length, [](const NormalizationContext& c) { return c.source == D::BigQuery && c.target == D::DuckDB; },
     bigquery_length_for_duckdb},
    {Kind::Length, [](const NormalizationContext& c) { return c.source == D::SQLite && c.target == D::DuckDB; },
     sqlite_blob_length_for_duckdb},
    {Kind::In, sqlite_to_another, sqlite_in_forms},
    {Kind::Table, sqlite_to_another, sqlite_index_hints},
    {Kind::Update, sqlite_to_another, sqlite_last_assignments},
    // SQLite's column keeps the double it is given; DuckDB's DECIMAL column rounds it.
    {Kind::Update, oracle_into_duckdb, oracle_assigned_quotients},
    {Kind::Merge, oracle_into_duckdb, oracle_assigned_quotients},
    {Kind::Insert, oracle_into_duckdb, oracle_assigned_quotients},
    {Kind::Round, exact_quotients_into_duckdb, exact_quotient_rounded},
    {Kind::Function, exact_quotients_into_duckdb, exact_quotient_rounded},
    {Kind::Cast, exact_quotients_into_duckdb, exact_quotient_rounded},
    {Kind::Floor, exact_quotients_into_duckdb, exact_quotient_rounded},
    {Kind::Ceil, exact_quotients_into_duckdb, exact_quotient_rounded},
    {Kind::TruncFunc, exact_quotients_into_duckdb, exact_quotient_rounded},
    {Kind::Floor, oracle_into_doubles,
     [](ExprPtr& node, const NormalizationContext& c) {
       types::note_oracle_quotient_as_double(*node->as<FloorFunc>().this_, c.source, c.target);
       return false;
     }},
    {Kind::Ceil, oracle_into_doubles,
     [](ExprPtr& node, const NormalizationContext& c) {
       types::note_oracle_quotient_as_double(*node->as<CeilFunc>().this_, c.source, c.target);
       return false;
     }},
    // Ties of Oracle's exact quotients decide a window's partitions and peers, groups and equality.
    {Kind::WindowFunction, oracle_into_doubles, note_oracle_quotient_keys},
    {Kind::Select, oracle_into_doubles, note_oracle_quotient_keys},
    {Kind::Eq, oracle_into_doubles, note_oracle_quotient_keys},
    {Kind::Neq, oracle_into_doubles, note_oracle_quotient_keys},
    {Kind::NullIf, oracle_into_doubles, note_oracle_quotient_keys},
    {Kind::Function, oracle_into_doubles, note_oracle_quotient_keys},
    {Kind::In, oracle_into_doubles, note_oracle_quotient_keys},
    {Kind::Lt, oracle_into_doubles, note_oracle_quotient_keys},
    {Kind::Gt, oracle_into_doubles, note_oracle_quotient_keys},
    {Kind::Lte, oracle_into_doubles, note_oracle_quotient_keys},
    {Kind::Gte, oracle_into_doubles, note_oracle_quotient_keys},
    {Kind::Add, oracle_into_doubles, note_oracle_quotient_cancelled},
    {Kind::Sub, oracle_into_doubles, note_oracle_quotient_cancelled},
    // TRUNC(x, d) to places, or of a SUM or AVG, cuts as FLOOR and CEIL do (a sum of quotients
    // the rows give); TRUNC(x) of another sum may be a day's (d + 1/24), and a count of days or
    // seconds between moments (MONTHS_BETWEEN's of 31 days) is left as ROUND leaves it.
    {Kind::Function, oracle_into_doubles,
     [](ExprPtr& node, const NormalizationContext& c) {
       const auto& args = node->as<Function>().args;
       const auto summed = [](const Expression& e) { return e.kind() == Kind::Sum || e.kind() == Kind::Avg; };
       const auto counted = [](const Expression& e) { return temporal_class_of(e) != TemporalClass::Unknown; };
       const bool to_places = args.size() == 2 && args[1] && numeric_class_of(*args[1]) == NumericClass::Integer &&
                              args[0] && !traversal::any_node(*args[0], counted);
       if (is_function_named_any(*node, {"TRUNC", "TRUNCATE"}) && !args.empty() && args[0] &&
           (to_places || traversal::any_node(*args[0], summed)))
         types::note_oracle_quotient_as_double(*args[0], c.source, c.target);
       return false;
     }},
    {Kind::Select,
     [](const NormalizationContext& c) {
       return kSelectModifierDialects.contains(c.source) && !kSelectModifierDialects.contains(c.target);
     },
     mysql_select_modifiers},
    // ClickHouse's writer notes an empty select list from any source.
    {Kind::Select,
     [](const NormalizationContext& c) {
       return c.source == D::PostgreSQL && c.target != D::PostgreSQL && c.target != D::ClickHouse;
     },
     note_empty_select_list},
    {Kind::Table, [](const NormalizationContext& c) { return c.source == D::BigQuery && c.target != D::BigQuery; },
     note_wildcard_table},
    {Kind::QueryBand, [](const NormalizationContext& c) { return c.target != D::Teradata; }, note_query_band},
    {Kind::Undrop, [](const NormalizationContext& c) { return !DialectSet{D::Snowflake, D::ClickHouse}.contains(c.target); },
     note_undrop},
    {Kind::SetStatement,
     [](const NormalizationContext& c) { return kTsqlFamily.contains(c.source) && c.target != D::TSQL; },
     note_identity_insert},
    {Kind::Execute,
     [](const NormalizationContext& c) { return kMySqlFamily.contains(c.source) && !kMySqlFamily.contains(c.target); },
     note_execute_using},
    {Kind::PartitionByListProperty,
     [](const NormalizationContext& c) { return kMySqlFamily.contains(c.source) && !kMySqlFamily.contains(c.target); },
     note_partition_definitions},
    {Kind::PartitionByRangeProperty,
     [](const NormalizationContext& c) { return kMySqlFamily.contains(c.source) && !kMySqlFamily.contains(c.target); },
     note_partition_definitions},
    {Kind::Insert,
     [](const NormalizationContext& c) {
       const auto reads = [](D d) { return d == D::SQLite || d == D::DuckDB || kMySqlFamily.contains(d); };
       return reads(c.source) && c.source != c.target && !(kMySqlFamily.contains(c.source) && kMySqlFamily.contains(c.target));
     },
     conflict_actions},
    {Kind::Select, [](const NormalizationContext& c) { return c.source == D::BigQuery; }, bigquery_correlated_from_paths},
    {Kind::In,
     [](const NormalizationContext& c) {
       return c.source != c.target && c.target != D::BigQuery && c.target != D::DuckDB;
     },
     in_unnest_as_query},
    {Kind::Select, [](const NormalizationContext& c) { return kHiveFamily.contains(c.target); },
     cross_joined_unnests_as_lateral_views},
    {Kind::Select, order_expressions_lose_output_aliases, order_by_output_aliases_spelled_out},
    {Kind::Select, order_expressions_meet_alias_first_target, order_by_input_columns_qualified},
    {Kind::Select, sort_key_names_match_aliases_apart, sort_key_names_kept_apart},
    // BigQuery's backslash escapes in strings are read by its tokenizer already; reading
    // them again for PostgreSQL would change the text.
};

// ---- typed TIMESTAMP literals between dialects ---------------------------------------------

bool ascii_digit_or_colon(char c) { return (c >= '0' && c <= '9') || c == ':'; }

// '... +02', '... 10:00:00-05:30' or '... UTC': the text names its own zone.
bool text_has_time_zone_suffix(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) text.remove_suffix(1);
  if (text.empty()) return false;
  if (auto blank = text.find_last_of(" \t"); blank != std::string_view::npos) {
    std::string_view last = text.substr(blank + 1);
    // The offset may follow the blank or close the time of day written after it.
    if (auto sign = last.find_last_of("+-"); sign != std::string_view::npos && sign + 1 < last.size() &&
                                              std::ranges::all_of(last.substr(sign + 1), ascii_digit_or_colon))
      return true;
  }
  if (text.size() <= 3) return false;
  std::string lower(text);
  for (char& c : lower) c = ascii_lower(c);
  for (std::string_view zone : {" utc", " gmt", " cet", " est", " pst", " cst", " mst"})
    if (lower.ends_with(zone)) return true;
  return false;
}

DataType custom_type(std::string name) { return DataType{DataType::Custom{std::move(name)}}; }

// Oracle's, Teradata's, the Trino family's, BigQuery's and Spark's TIMESTAMP literal with a zone
// is an instant, a TIMESTAMP WITH TIME ZONE, where PostgreSQL's plain timestamp would drop the zone.
constexpr DialectSet kZonedTimestampLiterals{D::Oracle,   D::Trino, D::Presto, D::Athena,     D::Dune,
                                             D::Teradata, D::BigQuery, D::Spark, D::Databricks};

// DuckDB reads an offset only right after the time of day: "13:45:07+02:00".
std::string offset_after_time(std::string text) {
  const auto blank = text.find_last_of(' ');
  if (blank != std::string::npos && blank + 1 < text.size() && (text[blank + 1] == '+' || text[blank + 1] == '-'))
    text.erase(blank, 1);
  return text;
}

bool timestamp_literal_for_target(ExprPtr& node, const NormalizationContext& context) {
  const auto* literal = std::get_if<Literal::Timestamp>(&node->as<Literal>().v);
  if (!literal) return false;
  std::string text = literal->value;
  const D source = context.source;
  auto cast_to = [&](DataType type) {
    node = make_cast(make_string_literal(text), std::move(type));
    return true;
  };
  const DataType plain{DataType::Timestamp{}};
  switch (context.target) {
    case D::MySQL:
      if (source == D::BigQuery) {
        std::vector<ExprPtr> args;
        args.push_back(make_string_literal(text));
        node = make_function_expr("TIMESTAMP", std::move(args));
        return true;
      }
      // DATETIME alone keeps no fraction of the second.
      return cast_to(custom_type(text_fraction_places(text) == 0 ? "DATETIME" : "DATETIME(6)"));
    case D::BigQuery:
    case D::StarRocks: return cast_to(custom_type("DATETIME"));
    case D::Snowflake:
      if (source == D::PostgreSQL || source == D::Redshift) return cast_to(plain);
      return cast_to(custom_type(source == D::BigQuery ? "TIMESTAMPTZ" : "TIMESTAMPNTZ"));
    case D::DuckDB:
      if (source == D::BigQuery || text_has_time_zone_suffix(text)) {
        text = offset_after_time(std::move(text));
        return cast_to(custom_type("TIMESTAMPTZ"));
      }
      cast_to(plain);
      // The Trino family's literal keeps its precision for what reads the cast's type.
      if (kTrinoFamily.contains(source))
        node->as<Cast>().inferred_type = temporal::timestamp_text_type(text).value_or(DataType{DataType::Unknown{}});
      return true;
    case D::Spark:
    case D::Databricks: return cast_to(source == D::BigQuery ? plain : custom_type("TIMESTAMP_NTZ"));
    case D::TSQL:
    case D::Fabric: return cast_to(custom_type("DATETIME2"));
    case D::ClickHouse: return cast_to(DataType{DataType::Nullable{custom_type("DateTime")}});
    // SQLite keeps dates and times as text; a cast would read the text as a number. Oracle's
    // literal keeps its kind, which SQLite's rules for Oracle's dates read, and is written so.
    case D::SQLite:
      if (source == D::Oracle) return false;
      node = make_string_literal(text);
      return true;
    case D::PostgreSQL:
      if (kZonedTimestampLiterals.contains(source) && text_has_time_zone_suffix(text))
        return cast_to(DataType{DataType::Timestamp{std::nullopt, true}});
      return cast_to(plain);
    default: return cast_to(plain);
  }
}

// Teradata's and the Trino family's TIME literal with an offset is a TIME WITH TIME ZONE, where
// PostgreSQL's and DuckDB's plain time would drop the offset.
constexpr DialectSet kZonedTimeLiterals{D::Teradata, D::Trino, D::Presto, D::Athena, D::Dune};
constexpr DialectSet kZonedTimeTargets{D::PostgreSQL, D::DuckDB};

// '13:45:07+02:00': the time of day names its offset.
bool time_text_has_offset(std::string_view text) {
  const auto sign = text.find_last_of("+-");
  return sign != std::string_view::npos && sign > 0 && sign + 1 < text.size() &&
         std::ranges::all_of(text.substr(sign + 1), ascii_digit_or_colon);
}

bool time_literal_for_target(ExprPtr& node, const NormalizationContext& context) {
  const auto* literal = std::get_if<Literal::Time>(&node->as<Literal>().v);
  if (!literal || !kZonedTimeLiterals.contains(context.source) || !kZonedTimeTargets.contains(context.target) ||
      !time_text_has_offset(literal->value))
    return false;
  node = make_cast(make_string_literal(literal->value), DataType{DataType::Time{std::nullopt, true}});
  return true;
}

// ---- rules for every pair ------------------------------------------------------------------

// Targets whose bare UNION, INTERSECT and EXCEPT already remove duplicates.
constexpr DialectSet kDistinctByDefault{D::PostgreSQL, D::MySQL,      D::Snowflake, D::DuckDB,  D::SQLite,
                                        D::Hive,       D::Spark,      D::Trino,     D::Presto,  D::Redshift,
                                        D::TSQL,       D::Oracle,     D::Databricks, D::Athena, D::Teradata,
                                        D::Doris,      D::StarRocks,  D::Drill};

template <class SetOp>
bool set_operation_quantifier(SetOp& op, Kind kind, const NormalizationContext& context) {
  const D t = context.target;
  if (!op.all && !op.distinct && (t == D::ClickHouse || t == D::BigQuery)) {
    op.distinct = true;  // ClickHouse refuses a bare UNION; BigQuery requires the quantifier
    return true;
  }
  if (op.distinct && kDistinctByDefault.contains(t)) {
    op.distinct = false;
    return true;
  }
  if (t == D::ClickHouse && kind == Kind::Intersect && op.all) {
    op.all = false;
    return true;
  }
  return false;
}

bool set_operation_for_target(ExprPtr& node, const NormalizationContext& context) {
  switch (node->kind()) {
    case Kind::Union: return set_operation_quantifier(node->as<Union>(), Kind::Union, context);
    case Kind::Intersect: return set_operation_quantifier(node->as<Intersect>(), Kind::Intersect, context);
    case Kind::Except: return set_operation_quantifier(node->as<Except>(), Kind::Except, context);
    default: return false;
  }
}

constexpr DialectSet kDoubleDivisionTargets{D::PostgreSQL, D::Trino,       D::Presto,     D::Redshift, D::Athena,
                                            D::Teradata,   D::Materialize, D::RisingWave, D::Drill};

// Generic SQL divides as floating point; these targets truncate integer division.
bool generic_division(ExprPtr& node, const NormalizationContext& context) {
  if (context.source != D::Generic || node->kind() != Kind::Div) return false;
  DataType type;
  if (kDoubleDivisionTargets.contains(context.target)) type = DataType{DataType::Double{}};
  else if (kTsqlFamily.contains(context.target)) type = DataType{DataType::Float{}};
  else return false;
  ExprPtr& left = node->as<BinaryOp>().left;
  if (!left) return false;
  left = make_cast(std::move(left), std::move(type));
  return true;
}

// The digits of a number literal's whole part, negated or not, without leading zeros: at most 38.
std::optional<std::uint32_t> literal_whole_digits(const Expression& e) {
  const Expression* value = e.kind() == Kind::Neg ? e.as<UnaryOp>().this_.get() : &e;
  auto text = value ? number_literal_text(*value) : std::nullopt;
  if (text && text->starts_with('-')) text->remove_prefix(1);
  if (text) *text = text->substr(0, text->find('.'));
  if (!text || text->empty() || !std::ranges::all_of(*text, [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const std::size_t first = std::min(text->find_first_not_of('0'), text->size() - 1);
  const std::size_t digits = text->size() - first;
  return digits <= 38 ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(digits)) : std::nullopt;
}


// The whole digits a dividend holds: a literal's own, a bounded decimal cast's precision less
// its scale, eighteen for a value of unknown size.
std::optional<std::uint32_t> type_whole_digits(const DataType& type) {
  const auto digits = decimal_digits(type);
  if (!digits) return std::nullopt;
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(digits->precision - digits->scale, 0, 38));
}

std::uint32_t dividend_whole_digits(const Expression& dividend) {
  if (auto digits = literal_whole_digits(dividend)) return *digits;
  if (dividend.kind() == Kind::Cast)
    if (auto digits = type_whole_digits(dividend.as<Cast>().to)) return *digits;
  return 18;
}

// The digits after the point a divisor holds: a literal's own, a bounded decimal cast's scale.
std::uint32_t divisor_scale(const Expression& divisor) {
  const Expression* value = divisor.kind() == Kind::Neg ? divisor.as<UnaryOp>().this_.get() : &divisor;
  if (!value) return 0;
  if (const auto text = number_literal_text(*value)) {
    const std::size_t point = text->find('.');
    return point == std::string_view::npos ? 0 : static_cast<std::uint32_t>(text->size() - point - 1);
  }
  if (value->kind() != Kind::Cast) return 0;
  const auto digits = decimal_digits(value->as<Cast>().to);
  return digits ? static_cast<std::uint32_t>(std::clamp<std::int64_t>(digits->scale, 0, 38)) : 0;
}

// Oracle's `/` divides its NUMBERs as decimals, CockroachDB's divides integers as decimals
// too; these targets truncate a quotient of integers. Trino's decimal quotient keeps only its
// operands' scale, and SQLite has no decimals, so they divide as doubles.
std::optional<DataType> decimal_quotient_type(D target, const Expression& dividend) {
  if (DialectSet{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave}.contains(target))
    return DataType{DataType::Decimal{}};
  if (DialectSet{D::Trino, D::Presto, D::Athena, D::Dune, D::Teradata, D::Drill, D::DataFusion, D::SQLite}.contains(target))
    return DataType{DataType::Double{}};
  // A FLOAT would change the digits. T-SQL's quotient by an integer keeps the dividend's scale
  // of 38 digits, the rest holding its whole part.
  if (kTsqlFamily.contains(target)) return DataType{DataType::Decimal{38, 38 - dividend_whole_digits(dividend)}};
  return std::nullopt;
}

// Oracle's quotient is exact to 38 digits, where PostgreSQL's NUMERIC keeps 1 / 3 to 20 places
// and 10 / 3 to 16 (2 + 1 / 3 and -1 + 10 / 3 would not tie), or the dividend's places if more.
// An integer's 38 digits fit NUMERIC(76, 38); a value of unknown size is rounded to 38 places,
// which bounds nothing and gives every row's quotient those places (2.5 / 3 and 2.50 / 3 tie,
// as in Oracle, where a NUMERIC's own places would make them differ).
ExprPtr dividend_of_38_places(ExprPtr x) {
  if (division_operand_class(*x) == NumericClass::Integer) return make_cast(std::move(x), DataType{DataType::Decimal{76, 38}});
  std::vector<ExprPtr> args;
  args.push_back(make_cast(std::move(x), DataType{DataType::Decimal{}}));
  args.push_back(make_number_text("38"));
  return make_function_expr("ROUND", std::move(args));
}

// T-SQL gives a decimal quotient the scale its operands' digits make, as few as six (7.5 / 7 has
// twelve), where Oracle keeps 38 digits: a decimal dividend is widened as an integer is.
bool decimal_division(ExprPtr& node, const NormalizationContext& context) {
  if (!DialectSet{D::Oracle, D::CockroachDB}.contains(context.source) || context.source == context.target ||
      node->kind() != Kind::Div)
    return false;
  auto& d = node->as<BinaryOp>();
  if (!d.left || !d.right) return false;
  const bool widens_decimals = kTsqlFamily.contains(context.target);
  const bool oracle_places = context.source == D::Oracle && context.target == D::PostgreSQL;
  // A literal's quotient has Oracle's 38 places too, or it would not tie with a column's.
  auto keeps_quotient = [&](const Expression& e) {
    const NumericClass c = division_operand_class(e);
    return c == NumericClass::Float || (c == NumericClass::Decimal && !widens_decimals && !oracle_places);
  };
  if (keeps_quotient(*d.left) || keeps_quotient(*d.right)) return false;
  auto type = decimal_quotient_type(context.target, *d.left);
  if (!type) return false;
  // T-SQL keeps the quotient's whole digits, the dividend's and the divisor's scale, first: from
  // 32 of them on, six digits of its fraction are left.
  const std::uint32_t divisor_digits = widens_decimals ? divisor_scale(*d.right) : 0;
  if (divisor_digits > 0 && dividend_whole_digits(*d.left) + divisor_digits >= 32)
    dialects::note_unsupported("a decimal quotient cut to six digits of its fraction");
  d.left = oracle_places ? dividend_of_38_places(std::move(d.left)) : make_cast(std::move(d.left), std::move(*type));
  return true;
}

// These keep sixteen significant digits of an exact quotient or more (PostgreSQL's 1.0 / 3 is
// 0.33333333333333333333, CockroachDB's 1 / 3 too); MySQL's keeps the dividend's places and
// four more (0.3333 for 1 / 3, 0.33333 for 1.0 / 3).
constexpr DialectSet kLongExactQuotients{D::PostgreSQL, D::Materialize, D::RisingWave, D::CockroachDB, D::Oracle};
constexpr DialectSet kFourPlaceQuotients{D::MySQL, D::SingleStore, D::TiDB};

// The digits and places of a plain number literal, where they fit in 64 bits.
struct ExactLiteral {
  std::int64_t digits = 0;
  std::int64_t places = 0;
};
std::optional<ExactLiteral> exact_literal(const Expression& e) {
  constexpr std::size_t kMaxDigits = 18;
  const Expression* value = without_parens(&e);
  // CAST(7 AS INT) is the integer 7.
  if (is_cast_like(*value) && numeric_class_of_type(value->as<Cast>().to) == NumericClass::Integer && value->as<Cast>().this_)
    value = without_parens(value->as<Cast>().this_.get());
  const bool negated = value->kind() == Kind::Neg && value->as<UnaryOp>().this_;
  if (negated) value = without_parens(value->as<UnaryOp>().this_.get());
  const auto text = number_literal_text(*value);
  if (!text || text->find_first_of("eE") != std::string_view::npos) return std::nullopt;
  std::string digits;
  for (char c : *text)
    if (c != '.') digits.push_back(c);
  if (digits.empty() || digits.size() > kMaxDigits) return std::nullopt;
  const std::size_t dot = text->find('.');
  ExactLiteral out;
  out.places = dot == std::string_view::npos ? 0 : static_cast<std::int64_t>(text->size() - dot - 1);
  std::from_chars(digits.data(), digits.data() + digits.size(), out.digits);
  if (negated) out.digits = -out.digits;
  return out;
}

// Whether a quotient of two literals ends within MySQL's places: a * 10^(sb + sa + 4) is a
// multiple of b * 10^sa, that is a * 10^(sb + 4) one of b.
bool literal_quotient_fits_four_places(const Expression& left, const Expression& right) {
  const auto a = exact_literal(left);
  const auto b = exact_literal(right);
  if (!a || !b || b->digits == 0 || b->places > 14) return false;
  __int128 scaled = a->digits;
  for (std::int64_t i = 0; i < b->places + 4; ++i) scaled *= 10;
  return scaled % b->digits == 0;
}

// A dividend cast to a DECIMAL of thirty places, the most MySQL keeps (Oracle's DATE - DATE): its
// quotient has as many places as MySQL can give.
bool of_mysql_most_places(const Expression& dividend) {
  constexpr std::uint32_t kMostPlaces = 30;
  const Expression* e = without_parens(&dividend);
  const auto* decimal = is_cast_like(*e) ? std::get_if<DataType::Decimal>(&e->as<Cast>().to.v) : nullptr;
  return decimal && decimal->scale.value_or(0) >= kMostPlaces;
}

// A quotient MySQL computes as an exact number, of more places at the source: noted, unless
// literals whose quotient ends within MySQL's places. A float operand makes both a float's.
bool exact_quotient_into_mysql(ExprPtr& node, const NormalizationContext& context) {
  if (node->kind() != Kind::Div || !kLongExactQuotients.contains(context.source) ||
      !kFourPlaceQuotients.contains(context.target))
    return false;
  const auto& d = node->as<BinaryOp>();
  if (!d.left || !d.right) return false;
  if (context.source == D::PostgreSQL && (postgres_never_integer(*d.left) || postgres_never_integer(*d.right)))
    return false;
  const NumericClass left = division_operand_class(*d.left);
  const NumericClass right = division_operand_class(*d.right);
  if (left == NumericClass::Float || right == NumericClass::Float) return false;
  // PostgreSQL's quotient of two integers is an integer's, which reaches MySQL as DIV; one of
  // an operand of unknown type is noted as a division that may be either.
  const bool integers_truncate = context.source != D::CockroachDB && context.source != D::Oracle;
  const bool decimal = left == NumericClass::Decimal || right == NumericClass::Decimal;
  if (integers_truncate && !decimal) return false;
  if (literal_quotient_fits_four_places(*d.left, *d.right) || of_mysql_most_places(*d.left)) return false;
  dialects::note_unsupported("a quotient of exact numbers, which MySQL keeps to four places more than the dividend's,");
  return false;
}

// The truncating sources' quotient of two integers: the MySQL family's `/` always yields a
// fraction and truncates only with DIV, DuckDB's, Vertica's and CockroachDB's only with //, the
// Hive family's and BigQuery's only with DIV; Snowflake's, Oracle's and Exasol's `/` keeps the
// fraction and ClickHouse's is a float division, each with a truncating form of its own.
constexpr DialectSet kFractionDivisionTargets{D::MySQL,     D::Doris,     D::StarRocks,  D::SingleStore, D::TiDB,
                                              D::DuckDB,    D::Vertica,   D::Hive,       D::Spark,       D::Databricks,
                                              D::BigQuery,  D::Snowflake, D::ClickHouse, D::Oracle,      D::Exasol,
                                              D::CockroachDB};

// HANA has no truncating form of its own, and what its `/` makes of two integers is not known.
bool integer_division_into_hana(const BinaryOp& d) {
  auto fractional = [](NumericClass k) { return k == NumericClass::Float || k == NumericClass::Decimal; };
  if (!d.left || !d.right || fractional(division_operand_class(*d.left)) || fractional(division_operand_class(*d.right)))
    return false;
  dialects::note_unsupported("a truncating integer division");
  return false;
}

// PostgreSQL's EXTRACT gives a NUMERIC and its DATE_PART a DOUBLE PRECISION, whose quotient
// keeps its fraction: DuckDB's EXTRACT and MySQL's and SQLite's fields of a date are integers,
// divided as doubles.
bool postgres_date_part(const Expression& e) {
  const Expression* value = without_parens(&e);
  return value->kind() == Kind::Extract || temporal::is_datepart_call(*value);
}
bool postgres_date_part_quotient(ExprPtr& node, const NormalizationContext& context) {
  if (node->kind() != Kind::Div || context.source != D::PostgreSQL ||
      !DialectSet{D::DuckDB, D::MySQL, D::SQLite}.contains(context.target))
    return false;
  auto& d = node->as<BinaryOp>();
  if (!d.left || !d.right) return false;
  ExprPtr& part = postgres_date_part(*d.left) ? d.left : d.right;
  if (!postgres_date_part(*part)) return false;
  part = make_cast(std::move(part), DataType{DataType::Double{}});
  return false;
}

// SQLite's FLOOR, CEIL, TRUNC and SIGN of an integer (and a SUM of one) are integers, DuckDB's
// FLOOR, CEIL and TRUNC doubles, which its // divides as fractions: such an operand is cast to an
// integer; one of a value of unknown type is noted.
void sqlite_integer_rounding_for_duckdb(BinaryOp& d) {
  for (ExprPtr* operand : {&d.left, &d.right}) {
    bool integer = false;
    if (!sqlite_integer_rounding(**operand, integer)) continue;
    if (integer)
      *operand = make_cast(std::move(*operand), DataType{DataType::BigInt{}});
    else
      dialects::note_unsupported("a quotient of SQLite's FLOOR, CEIL or TRUNC of a value of unknown type (an integer "
                                 "for an integer, a double in DuckDB)");
  }
}

// The class of a quotient's operand, where a SIGN is of its operand's type: the truncating
// sources' is but the PostgreSQL descendants' (a double of an integer there).
NumericClass quotient_operand_class(const Expression& operand, DialectType source) {
  const Expression* e = &operand;
  while (!kPostgresDescendants.contains(source)) {
    const Expression* value = without_parens(e);
    if (value->kind() == Kind::Sign) e = value->as<UnaryFunc>().this_.get();
    else if (is_function_named(*value, "SIGN") && value->as<Function>().args.size() == 1)
      e = value->as<Function>().args.front().get();
    else
      break;
    if (!e) return NumericClass::Unknown;
  }
  // The Trino family's SUM of integers is a BIGINT, which its `/` divides as one.
  if (kTrinoFamily.contains(source) && postgres_numeric_sum(*e, true)) return NumericClass::Integer;
  return division_operand_class(*e);
}

// Whether a column's type reaches the value: the column, or arithmetic, a choice (NULLIF too) or
// an aggregate that passes it on; a call of a type of its own (DAY(d), DATEDIFF, MOD) does not.
bool column_type_reaches(const Expression& e) {
  constexpr KindSet kTypePassing{Kind::Paren, Kind::Neg,  Kind::Add,      Kind::Sub,   Kind::Mul,
                                 Kind::Sum,   Kind::Min,  Kind::Max,      Kind::Avg,   Kind::WindowFunction,
                                 Kind::Case,  Kind::Coalesce, Kind::Nvl,  Kind::NullIf, Kind::IfFunc,
                                 Kind::Abs,   Kind::Lag,  Kind::Lead,     Kind::Div};
  return with_stack_growth([&] {
    if (e.kind() == Kind::Column) return true;
    // A window's value is its function's; its partition and order pass on no type.
    if (e.kind() == Kind::WindowFunction) return e.as<WindowFunction>().this_ && column_type_reaches(*e.as<WindowFunction>().this_);
    const bool passing_call = is_function_named_any(e, {"NULLIF", "COALESCE", "ISNULL", "IFNULL", "NVL", "IIF", "IFF",
                                                         "GREATEST", "LEAST"});
    if (!passing_call && !kTypePassing.contains(e.kind())) return false;
    for (const Expression* child : traversal::direct_children(e))
      if (child && column_type_reaches(*child)) return true;
    return false;
  });
}

bool truncating_division(ExprPtr& node, const NormalizationContext& context) {
  if (node->kind() != Kind::Div || !truncating_division_source(context.source)) return false;
  if (context.target == D::HANA) return integer_division_into_hana(node->as<BinaryOp>());
  if (!kFractionDivisionTargets.contains(context.target)) return false;
  // Their division reaches ClickHouse through its own rewrite, which casts to the operands' widths.
  if (context.target == D::ClickHouse && DialectSet{D::PostgreSQL, D::Redshift, D::TSQL}.contains(context.source))
    return false;
  auto& d = node->as<BinaryOp>();
  if (!d.left || !d.right) return false;
  if (context.source == D::PostgreSQL && (postgres_never_integer(*d.left) || postgres_never_integer(*d.right)))
    return false;
  const NumericClass left = quotient_operand_class(*d.left, context.source);
  const NumericClass right = quotient_operand_class(*d.right, context.source);
  auto fractional = [](NumericClass k) { return k == NumericClass::Float || k == NumericClass::Decimal; };
  if (fractional(left) || fractional(right)) return false;
  // Integers would be cut, fractions not: no one operator is both, whether the unknown operand
  // is a column or computed from one, but DuckDB's // (which divides other numbers as / does).
  if ((left != NumericClass::Integer || right != NumericClass::Integer) && context.target != D::DuckDB) {
    dialects::note_unsupported("integer division of values of unknown type");
    return false;
  }
  // DuckDB divides a decimal as a double, where the source's quotient of one is exact (SQLite's
  // decimals are REALs already): an operand that may be a decimal column's value is noted.
  const bool may_be_decimal = (left == NumericClass::Unknown && column_type_reaches(*d.left)) ||
                              (right == NumericClass::Unknown && column_type_reaches(*d.right));
  if (context.target == D::DuckDB && context.source != D::SQLite && may_be_decimal)
    dialects::note_unsupported("a division of a value of unknown type, exact where it is a decimal and a double in DuckDB,");
  if (context.source == D::SQLite && context.target == D::DuckDB) sqlite_integer_rounding_for_duckdb(d);
  BinaryFunc q;
  q.this_ = std::move(d.left);
  q.expression = std::move(d.right);
  node = make_node(Kind::IntDiv, std::move(q));
  return true;
}

// SQLite's, the MySQL family's, the Hive family's and Trino's x'303132' is three bytes, as
// T-SQL's 0x303132 is; PostgreSQL reads x'...' as a bit string. The bytes become a byte string,
// which PostgreSQL is given as BYTEA.
constexpr DialectSet kHexBytesSources = kTrinoFamily | DialectSet{D::SQLite, D::MySQL, D::SingleStore, D::TiDB, D::Doris,
                                                                  D::StarRocks, D::Hive, D::Spark, D::Databricks, D::TSQL,
                                                                  D::Fabric};
constexpr DialectSet kHexBitsTargets{D::PostgreSQL, D::Materialize, D::RisingWave, D::CockroachDB};

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool hex_string_as_bytes(ExprPtr& node, const NormalizationContext& context) {
  if (node->kind() != Kind::Literal || !kHexBytesSources.contains(context.source) ||
      !kHexBitsTargets.contains(context.target))
    return false;
  const auto* hex = std::get_if<Literal::HexString>(&node->as<Literal>().v);
  if (!hex || hex->value.size() % 2 != 0) return false;
  std::string bytes;
  for (std::size_t i = 0; i < hex->value.size(); i += 2) {
    const int high = hex_digit_value(hex->value[i]), low = hex_digit_value(hex->value[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  node->as<Literal>().v = Literal::ByteString{std::move(bytes)};
  return true;
}

// BigQuery's ARRAY_CONCAT_AGG as the flattening of ARRAY_AGG: DuckDB's ARRAY_AGG keeps NULL
// arrays, which BigQuery skips, and sorts NULLs last unless told otherwise.
bool array_concat_agg_as_flatten(ExprPtr& node, const NormalizationContext& context) {
  if (node->kind() != Kind::ArrayConcatAgg) return false;
  if (context.source == D::ClickHouse && context.target == D::ClickHouse) return false;
  if (context.target != D::Snowflake && context.target != D::DuckDB) return false;
  AggFunc agg = std::move(node->as<AggFunc>());
  agg.name.reset();
  if (context.target == D::DuckDB) {
    if (!agg.this_) return false;
    IsNull present;
    present.this_ = copy_node(*agg.this_);
    present.not_ = true;
    present.postfix_form = true;
    agg.filter = make_node(Kind::IsNull, std::move(present));
    if (!agg.order_by.empty()) agg.order_by.front().nulls_first = true;
  }
  ExprPtr array_agg = make_node(Kind::ArrayAgg, std::move(agg));
  if (context.target == D::Snowflake) {
    std::vector<ExprPtr> args;
    args.push_back(std::move(array_agg));
    node = make_function_expr("ARRAY_FLATTEN", std::move(args));
    return true;
  }
  UnaryFunc flatten;
  flatten.this_ = std::move(array_agg);
  node = make_node(Kind::ArrayFlatten, std::move(flatten));
  return true;
}

// Every kind a rule of any_pair_rewrite reads for any pair (its hex strings' rule acts between
// two dialects only).
constexpr KindSet kAnyPairKinds{Kind::Delete, Kind::Union,          Kind::Intersect,     Kind::Except,
                                Kind::Function, Kind::Div,          Kind::CreateDatabase, Kind::DropDatabase,
                                Kind::ArrayConcatAgg};

bool any_pair_rewrite(ExprPtr& node, const NormalizationContext& context) {
  const D t = context.target;
  if (node->kind() == Kind::Delete && (t == D::PostgreSQL || t == D::Redshift)) {
    auto& del = node->as<Delete>();
    if (del.table.alias && !del.table.alias_explicit_as) {
      del.table.alias_explicit_as = true;
      return true;
    }
    if (del.alias && !del.alias_explicit_as) {
      del.alias_explicit_as = true;
      return true;
    }
  }
  if (set_operation_for_target(node, context)) return true;
  // The Presto family's and DuckDB's MAP(keys, values) is left to the call rules, which pair them.
  const bool map_of_lists = (kTrinoFamily.contains(context.source) || context.source == D::DuckDB) &&
                            node->kind() == Kind::Function && node->as<Function>().args.size() == 2;
  if (t == D::ClickHouse && node->kind() == Kind::Function && is_function_named(*node, "MAP") &&
      !node->as<Function>().args.empty() && !map_of_lists) {
    if (node->as<Function>().name == "map") return false;
    node->as<Function>().name = "map";
    return true;
  }
  if (generic_division(node, context)) return true;
  if (decimal_division(node, context)) return true;
  exact_quotient_into_mysql(node, context);
  postgres_date_part_quotient(node, context);
  if (truncating_division(node, context)) return true;
  if (hex_string_as_bytes(node, context)) return true;
  // DuckDB's databases are attached files: a database of the source is a schema there, made
  // and dropped as the source's is (IF [NOT] EXISTS kept, its tables dropped with it).
  if (t == D::DuckDB && node->kind() == Kind::CreateDatabase) {
    CreateSchema schema = make_create_schema(node->as<CreateDatabase>().name.name);
    schema.if_not_exists = node->as<CreateDatabase>().if_not_exists;
    if (!node->as<CreateDatabase>().options.empty()) dialects::note_unsupported("CREATE DATABASE options");
    node = make_node(Kind::CreateSchema, std::move(schema));
    return true;
  }
  if (t == D::DuckDB && node->kind() == Kind::DropDatabase) {
    DropSchema drop;
    drop.name = node->as<DropDatabase>().name;
    drop.if_exists = node->as<DropDatabase>().if_exists;
    drop.cascade = true;
    node = make_node(Kind::DropSchema, std::move(drop));
    return true;
  }
  return array_concat_agg_as_flatten(node, context);
}

}  // namespace

KindSet source_specific_kinds(DialectType source, DialectType target) { return kinds_of_rules(kSourceRules, source, target); }

KindSet cross_dialect_kinds(DialectType source, DialectType target) {
  KindSet kinds = lacked_query_form_kinds(source, target);
  if (target == D::SQLite || kExtractOnlyTargets.contains(target) || kQuarterExtractTargets.contains(target))
    kinds.add(kDatePartKinds);
  // A literal's rules (typed times, hex strings) act between two dialects only.
  if (source != target) kinds.add(Kind::Literal);
  kinds.add(kAnyPairKinds);
  return kinds;
}

bool apply_source_specific_rewrite(ExprPtr& node, const NormalizationContext& context) {
  return PairRules<kSourceRules>::apply(node, context);
}

bool apply_cross_dialect_rewrite(ExprPtr& node, const NormalizationContext& context) {
  if (lacked_query_form_rewrite(node, context)) return true;
  if (context.target == D::SQLite || kExtractOnlyTargets.contains(context.target) ||
      kQuarterExtractTargets.contains(context.target))
    if (date_part_for_target(node, context)) return true;
  if (context.source != context.target && node->kind() == Kind::Literal &&
      (timestamp_literal_for_target(node, context) || time_literal_for_target(node, context)))
    return true;
  // Tables and queries reach here for the query forms alone.
  if (!kAnyPairKinds.contains(node->kind()) && node->kind() != Kind::Literal) return false;
  return any_pair_rewrite(node, context);
}

}  // namespace trelvane::normalization
