// Action planning: which one action of which family a node gets, from its kind, its call
// name, a few of its fields, and the source and target dialects. The first rule that
// matches decides; planning never changes the node.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "ast/ast_records.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "core/text_map.h"
#include "normalization/functions/regexp_references.h"
#include "dialects/date_part_field.h"
#include "normalization/text_patterns.h"
#include "normalization/aggregates/aggregate_rules.h"
#include "normalization/aggregates/arg_extremes.h"
#include "normalization/collections/collection_rules.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/elapsed_differences.h"
#include "normalization/json/json_types.h"
#include "normalization/numeric_class.h"
#include "normalization/operators/operator_builders.h"
#include "normalization/rules.h"
#include "normalization/temporal/builders.h"
#include "normalization/temporal/classification.h"
#include "normalization/tsql_date_arithmetic.h"
#include "normalization/types/clickhouse_timestamp_digits.h"
#include "normalization/types/float_casts.h"
#include "normalization/types/type_names.h"

namespace trelvane::normalization {
namespace {

using namespace ast;
using D = DialectType;
using Plan = std::optional<PlannedAction>;
using DT = DataType;
using types::contains_char_type;
using types::is_fraction_cast_across_rounding;
using types::is_text_cast_across_reading;

constexpr Plan scalar(std::uint8_t v) { return PlannedAction{ActionFamily::Scalar, v}; }
constexpr Plan temporal(std::uint8_t v) { return PlannedAction{ActionFamily::Temporal, v}; }
constexpr Plan type_action(std::uint8_t v) { return PlannedAction{ActionFamily::Type, v}; }
constexpr Plan statement(std::uint8_t v) { return PlannedAction{ActionFamily::Statement, v}; }
constexpr Plan aggregate(std::uint8_t v) { return PlannedAction{ActionFamily::Aggregate, v}; }

constexpr Plan collection(std::uint8_t v) { return PlannedAction{ActionFamily::Collection, v}; }
constexpr Plan json(std::uint8_t v) { return PlannedAction{ActionFamily::Json, v}; }
constexpr Plan op(std::uint8_t v) { return PlannedAction{ActionFamily::Operator, v}; }

constexpr DialectSet kTsqlTargets{D::TSQL, D::Fabric};
constexpr DialectSet kPostgresOrCockroach{D::PostgreSQL, D::CockroachDB};
// Targets without LISTAGG: the string aggregation of their own.
constexpr DialectSet kListAggReplaced{D::MySQL,      D::Doris,    D::StarRocks, D::SingleStore,
                                      D::SQLite,     D::PostgreSQL, D::BigQuery, D::DuckDB};

// The context as the rules read it.
struct Pair {
  D s;
  D t;
  NumericClassMemo* numeric_classes = nullptr;
  bool column_type = false;
  bool source(std::initializer_list<D> ds) const { return DialectSet(ds).contains(s); }
  bool target(std::initializer_list<D> ds) const { return DialectSet(ds).contains(t); }
};

// STDDEV and VARIANCE are the population forms in the MySQL family, the sample ones elsewhere.
// SQLite has neither: its refusal names the call as written.
bool deviation_form_differs(const Pair& p) {
  return kMySqlFamily.contains(p.s) != kMySqlFamily.contains(p.t) && p.t != D::SQLite;
}

bool is_string_literal(const Expression* e) { return e && is_literal_of<Literal::String>(*e); }

// ARRAY_LENGTH of BigQuery's JSON_EXTRACT_ARRAY or JSON_QUERY_ARRAY of a document and a path.
bool extracts_json_array(const Expression& length) {
  const Expression* array = length.as<UnaryFunc>().this_.get();
  return array && is_function_named_any(*array, {"JSON_EXTRACT_ARRAY", "JSON_QUERY_ARRAY"}) &&
         array->as<Function>().args.size() == 2;
}
// Oracle's TRUNC to its session's first day of the week (DAY, DY, D), which its rules note.
bool oracle_week_start_model(const Function& f, const Pair& p) {
  if (p.s != D::Oracle || p.t == D::Oracle) return false;
  const std::string upper = ascii_uppercase(*plain_string_literal_text(*f.args[1]));
  return upper == "DAY" || upper == "DY" || upper == "D";
}

// Spark and Hive divide as fractions: a target whose `/` truncates needs the fraction only
// where both operands may be integers. SQLite's decimals may hold integers (CAST(2 AS
// DECIMAL) stays 2), while its decimal literals are real.
bool may_be_integer(const Expression& operand, D target, NumericClassMemo* memo) {
  switch (numeric_class_of(operand, memo)) {
    case NumericClass::Float: return false;
    case NumericClass::Decimal:
      return target == D::SQLite && !is_literal_of<Literal::Number>(*without_parens(&operand));
    default: return true;
  }
}

bool sqlite_integer_rounded(const Expression& operand) {
  bool integer = false;
  return sqlite_integer_rounding(operand, integer) != nullptr;
}

bool may_divide_integers(const BinaryOp& d, const Pair& p) {
  return d.left && d.right && may_be_integer(*d.left, p.t, p.numeric_classes) &&
         may_be_integer(*d.right, p.t, p.numeric_classes);
}

// A decimal that SQLite may hold as an integer: a cast or column, not a decimal literal, or a
// choice of one, whose value SQLite gives the type of the one it takes (a REAL beside it too).
bool stored_decimal(const Expression& operand, NumericClassMemo* memo) {
  if (numeric_class_of(operand, memo) == NumericClass::Decimal) return may_be_integer(operand, D::SQLite, memo);
  return std::ranges::any_of(chosen_values(*without_parens(&operand)), [memo](const Expression* value) {
    return with_stack_growth([&] { return stored_decimal(*value, memo); });
  });
}

// A decimal divides as a fraction in every other dialect, by an integer too; SQLite divides
// one it holds as an integer by an integer whole (CAST('1' AS DECIMAL) / 2 is 0). The divisor
// is classed first: in a chain a / b / c the dividend is the whole chain before it.
bool divides_sqlite_decimals(const BinaryOp& d, NumericClassMemo* memo) {
  if (!d.left || !d.right) return false;
  if (stored_decimal(*d.right, memo)) return may_be_integer(*d.left, D::SQLite, memo);
  return may_be_integer(*d.right, D::SQLite, memo) && stored_decimal(*d.left, memo);
}

// ---- calls by name ---------------------------------------------------------------------------
//
// A call finds its rules with one lookup of its name as written (letter case folded by the
// hash, no copy made); each rule is a small function of the call and the two dialects, and
// the rows below are the whole of what a name decides.

using F = ActionFamily;
using CallPlan = Plan (*)(const Function&, const Pair&);
using AggregateCallPlan = Plan (*)(const AggregateFunction&, const Pair&);

template <class Call, F family, std::uint8_t value>
Plan always(const Call&, const Pair&) { return PlannedAction{family, value}; }
template <std::size_t n, F family, std::uint8_t value>
Plan with_args(const Function& f, const Pair&) {
  return f.args.size() == n ? Plan{PlannedAction{family, value}} : std::nullopt;
}
// The executors read a first argument: a call without one is left as written.
template <std::size_t least, std::size_t most, F family, std::uint8_t value>
Plan with_some_args(const Function& f, const Pair&) {
  return f.args.size() >= least && f.args.size() <= most ? Plan{PlannedAction{family, value}} : std::nullopt;
}
constexpr CallPlan translated = always<Function, F::Scalar, 7>;

bool pg_to_tsql(const Pair& p) { return kPostgresDescendants.contains(p.s) && kTsqlTargets.contains(p.t); }
bool into_tsql(const Pair& p) { return kTsqlTargets.contains(p.t) && !kTsqlTargets.contains(p.s); }

// -- aggregate_function

struct AggregateNameRule {
  std::string_view name;
  AggregateCallPlan plan;
};

// The value at the largest or smallest key where the target has a form of it; ahead of
// Snowflake's FILTER, which the rewrite takes in.
constexpr DialectSet kArgExtremeTargets = kTrinoFamily | DialectSet{D::DuckDB, D::ClickHouse, D::Spark, D::Databricks,
                                                                     D::Snowflake, D::BigQuery};
Plan arg_extreme(const AggregateFunction& f, const Pair& p) {
  const bool named = aggregates::arg_extreme_of(f.name, p.s).has_value();
  return named && kArgExtremeTargets.contains(p.t) && p.s != p.t ? aggregate(7) : std::nullopt;
}
Plan postgres_json_aggregate(const AggregateFunction&, const Pair& p) { return pg_to_tsql(p) ? json(2) : std::nullopt; }
// ClickHouse's groupArray and groupUniqArray where the target has a collection that keeps them.
Plan clickhouse_collection(const Function& f, const Pair& p) {
  const bool kept = kHiveFamily.contains(p.t) || p.target({D::Snowflake, D::DuckDB, D::Trino, D::Presto, D::Athena, D::PostgreSQL});
  return p.s == D::ClickHouse && f.args.size() == 1 && kept ? aggregate(35) : std::nullopt;
}

Plan duckdb_quantile(const AggregateFunction&, const Pair& p) { return p.s == D::DuckDB ? aggregate(24) : std::nullopt; }
Plan json_object_aggregate(const AggregateFunction&, const Pair& p) { return p.t == D::DuckDB ? json(15) : std::nullopt; }

constexpr AggregateNameRule kAggregateNameRules[] = {
    {"CORR", [](const AggregateFunction&, const Pair& p) { return p.s == D::Snowflake && p.t == D::DuckDB ? aggregate(25) : std::nullopt; }},
    {"JSON_AGG", postgres_json_aggregate},
    {"JSONB_AGG", postgres_json_aggregate},
    {"QUANTILE", duckdb_quantile},
    {"QUANTILE_CONT", duckdb_quantile},
    {"QUANTILE_DISC", duckdb_quantile},
    {"APPROX_QUANTILE", duckdb_quantile},
    {"ARBITRARY", always<AggregateFunction, F::Scalar, 7>},
    {"AGGREGATE", always<AggregateFunction, F::Scalar, 7>},
    {"JSON_ARRAYAGG", always<AggregateFunction, F::Scalar, 7>},
    {"ARRAY_AGG", [](const AggregateFunction&, const Pair& p) { return kHiveFamily.contains(p.t) ? aggregate(8) : std::nullopt; }},
    {"PERCENTILE", [](const AggregateFunction&, const Pair& p) { return p.target({D::DuckDB, D::Trino, D::Presto}) ? aggregate(23) : std::nullopt; }},
    {"COLLECT_SET",
     [](const AggregateFunction&, const Pair& p) {
       if (p.target({D::Snowflake, D::DuckDB, D::Trino, D::Presto, D::Athena, D::PostgreSQL})) return aggregate(22);
       return kHiveFamily.contains(p.t) ? std::nullopt : scalar(7);
     }},
    {"COLLECT_LIST",
     [](const AggregateFunction&, const Pair& p) {
       if (p.t == D::ClickHouse) return scalar(7);
       return p.target({D::DuckDB, D::Trino, D::Presto, D::Athena, D::PostgreSQL}) ? aggregate(21) : std::nullopt;
     }},
    {"JSON_OBJECT_AGG", json_object_aggregate},
    {"JSONB_OBJECT_AGG", json_object_aggregate},
    {"PERCENTILE_CONT",
     [](const AggregateFunction& f, const Pair& p) {
       return p.s == D::BigQuery && p.t == D::DuckDB && f.args.size() > 1 ? aggregate(12) : std::nullopt;
     }},
    {"APPROX_QUANTILES", [](const AggregateFunction&, const Pair& p) { return p.s == D::BigQuery && p.t == D::DuckDB ? aggregate(4) : std::nullopt; }},
};

Plan plan_aggregate_call(const AggregateFunction& f, const Pair& p) {
  // ClickHouse's any with a FILTER becomes the typed aggregate first, which carries the FILTER.
  if (p.s == D::ClickHouse && p.t != D::ClickHouse && f.args.size() == 1 && ascii_iequals(f.name, "any"))
    return aggregate(29);
  if (const Plan extreme = arg_extreme(f, p); extreme) return extreme;
  if (p.t == D::Snowflake && f.filter) return aggregate(19);
  static const auto rules = [] {
    FoldedNameMap<AggregateCallPlan> m;
    for (const AggregateNameRule& rule : kAggregateNameRules) m.emplace(rule.name, rule.plan);
    return m;
  }();
  const auto found = rules.find(f.name);
  return found == rules.end() ? std::nullopt : found->second(f, p);
}

// -- function
//
// A name's rules come in three stages: rules that hold for every source, tried first; then,
// for a call read from BigQuery, BigQuery's frame alone decides; for the other sources the
// name's own rule decides.

struct NameRule {
  std::string_view name;
  CallPlan plan;
};

// The first stage.

// Where PostgreSQL's SECOND, MILLISECOND or MICROSECOND means another count.
constexpr DialectSet kWithinSecondTargets{D::MySQL,  D::SingleStore, D::TiDB,   D::Doris,     D::StarRocks,
                                          D::Spark,  D::Databricks,  D::Exasol, D::Trino,     D::Presto,
                                          D::Athena, D::Dune,        D::DuckDB, D::Snowflake, D::BigQuery,
                                          D::ClickHouse, D::Oracle};

// Trino and the dialects that share its functions: no DATE_PART, and no EPOCH field.
constexpr DialectSet kTrinoLike{D::Trino, D::Presto, D::Athena, D::Dune};

// The targets with no epoch part that keeps the fraction: each counts the seconds its own way
// or the count is noted. T-SQL's DATEDIFF's INT would overflow in 2038, SQLite's %s drops the
// fraction, Snowflake's EPOCH is whole. The epoch of a time of day or of an interval is another
// count.
constexpr DialectSet kNoEpochPartTargets{D::SQLite, D::TSQL,   D::Fabric,   D::BigQuery,   D::Snowflake,
                                         D::Trino,  D::Presto, D::Athena,   D::Dune,       D::Spark,
                                         D::Databricks, D::Oracle, D::Exasol, D::Hive,     D::Drill,
                                         D::HANA,   D::Teradata, D::ClickHouse, D::Tableau};
// Snowflake's epoch seconds are whole, counted down to the second before, where an EPOCH part
// elsewhere keeps the fraction: every other target counts them as the targets above do.
bool lacks_epoch_part(const Pair& p) {
  if (p.s == D::Snowflake) return p.t != D::Snowflake && p.t != D::Generic;
  return p.s != p.t && (p.s != D::Generic || !kTrinoLike.contains(p.t)) && kNoEpochPartTargets.contains(p.t);
}
// Snowflake alone counts the epoch in smaller units too.
bool epoch_of_date_time(const std::optional<DateTimeField>& field, const Expression& value, const Pair& p) {
  if (!field || temporal::is_time_valued(&value) || value.kind() == Kind::Interval) return false;
  const auto* custom = std::get_if<DateTimeField::Custom>(&field->v);
  if (std::holds_alternative<DateTimeField::Epoch>(field->v) || (custom && ascii_iequals(custom->value, "EPOCH")))
    return true;
  return (p.s == D::Snowflake || p.s == D::DuckDB) && temporal::epoch_part_scale(*field);
}
// DuckDB's epoch counts in units smaller than a second, which its source transform leaves.
bool duckdb_scaled_epoch(const Function& f, const Pair& p) {
  const auto field = dialects::date_time_field_from_expr(*f.args[0]);
  return p.s == D::DuckDB && p.t != D::Generic && epoch_of_date_time(field, *f.args[1], p) &&
         temporal::epoch_part_scale(*field).value_or(0) > 0;
}

Plan date_part_call(const Function& f, const Pair& p) {
  if (f.args.size() != 2) return std::nullopt;
  if (duckdb_scaled_epoch(f, p) ||
      (lacks_epoch_part(p) && epoch_of_date_time(dialects::date_time_field_from_expr(*f.args[0]), *f.args[1], p)))
    return temporal(37);
  if (p.s == D::PostgreSQL && kTsqlTargets.contains(p.t)) return temporal(1);
  const auto unit = plain_string_literal_text(*f.args[0]);
  if (p.s == D::PostgreSQL && kWithinSecondTargets.contains(p.t) && unit)
    if (const auto part = temporal::sub_second_part_from_name(*unit); part && *part != temporal::SubsecondPart::Epoch)
      return temporal(1);
  if (p.s == D::PostgreSQL && kTrinoLike.contains(p.t)) return temporal(36);
  // Another dialect's week has a Snowflake form that no session setting moves.
  if (p.t == D::Snowflake && unit && (kIsoWeekDialects.contains(p.s) || kTsqlFamily.contains(p.s)) &&
      functions::is_week_unit_name(ascii_uppercase(*unit)))
    return scalar(7);
  return p.s != D::Snowflake && p.t == D::Snowflake && is_string_literal(f.args[0].get()) ? temporal(6) : std::nullopt;
}
Plan snowflake_clock_to_clickhouse(const Function& f, const Pair& p) {
  return p.s == D::Snowflake && p.t == D::ClickHouse && f.args.size() < 2 ? temporal(2) : std::nullopt;
}
bool duckdb_one_argument_to_trino(const Function& f, const Pair& p) {
  return p.s == D::DuckDB && f.args.size() == 1 && kTrinoFamily.contains(p.t);
}
// LEAST and GREATEST give NULL for any NULL argument in some dialects and skip NULLs in
// others: a call crossing between the two is spelled out.
constexpr DialectSet kLeastGreatestGiveNull{D::BigQuery, D::Snowflake, D::Oracle, D::MySQL,
                                             D::Presto,   D::Trino,     D::Hive,   D::Teradata};
constexpr DialectSet kGivingNullTargets{D::MySQL, D::SQLite, D::Oracle, D::BigQuery, D::Snowflake, D::Presto, D::Trino};

Plan least_or_greatest(const Function& f, const Pair& p) {
  if (f.args.size() < 2) return std::nullopt;
  if (kLeastGreatestGiveNull.contains(p.s) && kNullSkippingGreatest.contains(p.t)) return scalar(0);
  if (kNullSkippingGreatest.contains(p.s) && kGivingNullTargets.contains(p.t)) return scalar(25);
  return std::nullopt;
}

// Snowflake's NULL-skipping forms, by name where the target's GREATEST skips NULLs too.
Plan ignoring_nulls(const Function& f, const Pair& p) {
  return p.s == D::Snowflake && p.t != D::Snowflake && p.t != D::DuckDB && !f.args.empty() ? scalar(25) : std::nullopt;
}

// DATE_TRUNC(unit, CAST(x AS type)) from Snowflake to DuckDB: the casts whose truncation
// DuckDB types differently.
bool snowflake_date_trunc_cast(const Function& f) {
  if (f.args.size() != 2 || f.args[1]->kind() != Kind::Cast) return false;
  const DataType& type = f.args[1]->as<Cast>().to;
  const auto unit_text = plain_string_literal_text(*f.args[0]);
  const std::string unit = unit_text ? ascii_uppercase(*unit_text) : std::string();
  const bool calendar = unit == "DAY" || unit == "WEEK" || unit == "YEAR" || unit == "MONTH" || unit == "QUARTER";
  if (std::holds_alternative<DT::Time>(type.v)) return true;
  if (const auto* ts = std::get_if<DT::Timestamp>(&type.v)) return ts->timezone || calendar;
  if (std::holds_alternative<DT::Date>(type.v)) return !calendar;
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  return custom && (ascii_iequals(custom->name, "TIMESTAMPTZ") || ascii_iequals(custom->name, "TIMESTAMPLTZ"));
}

bool trino_to_duckdb(const Pair& p) { return kTrinoFamily.contains(p.s) && p.t == D::DuckDB; }
bool snowflake_to_duckdb(const Pair& p) { return p.s == D::Snowflake && p.t == D::DuckDB; }

Plan regexp_replace_call(const Function& f, const Pair& p) {
  const std::size_t n = f.args.size();
  if (trino_to_duckdb(p) && (n == 2 || n == 3) && !(n == 3 && f.args[2]->kind() == Kind::Lambda)) return op(4);
  // PostgreSQL and DuckDB replace the first match unless told 'g'; MySQL replaces every one
  // unless told an occurrence.
  if (p.source({D::PostgreSQL, D::DuckDB}) && p.t == D::MySQL && (n == 3 || n == 4)) return scalar(7);
  // These replace every match; PostgreSQL and DuckDB replace the first unless told 'g'.
  if (n == 3 && p.target({D::PostgreSQL, D::DuckDB}) &&
      p.source({D::BigQuery, D::Oracle, D::MySQL, D::Spark, D::Databricks, D::Hive, D::Presto, D::Trino, D::Athena,
                D::Redshift, D::ClickHouse, D::Teradata}))
    return op(2);
  // SQLite has none, which its note says.
  if (p.source({D::PostgreSQL, D::DuckDB}) && !p.target({D::PostgreSQL, D::DuckDB, D::SQLite}) && (n == 3 || n == 4))
    return scalar(7);
  // The replacement's group references are written otherwise (\1 or $1).
  if (n >= 3 && !snowflake_to_duckdb(p) && functions::replacement_references_differ(p.s, p.t)) return scalar(7);
  if (!snowflake_to_duckdb(p)) return std::nullopt;
  if (n == 5) return op(25);
  return n == 4 && !is_string_literal(f.args[3].get()) ? op(2) : std::nullopt;
}
template <std::uint8_t to_duckdb>
Plan snowflake_regexp_substr(const Function& f, const Pair& p) {
  if (p.s != D::Snowflake) return std::nullopt;
  if (p.t == D::DuckDB) return op(to_duckdb);
  return p.t == D::Snowflake && f.args.size() == 6 ? op(21) : std::nullopt;
}
// Snowflake's REGEXP_SUBSTR of a text, a pattern and a start is the other dialects', which the
// call rules write.
Plan snowflake_regexp_substr_call(const Function& f, const Pair& p) {
  if (snowflake_to_duckdb(p) && f.args.size() <= 3) return std::nullopt;
  // Their flags have no e: its group is their sixth argument (MySQL's has none).
  const bool without_e = p.t == D::PostgreSQL || p.t == D::Oracle || p.t == D::TSQL || p.t == D::MySQL;
  if (p.s == D::Snowflake && without_e && f.args.size() >= 5) return op(35);
  return snowflake_regexp_substr<20>(f, p);
}
// REGEXP_COUNT(s, p[, start[, flags]]) counts alike wherever it exists; of the flags, the case's
// alone are carried.
// Spark's and Trino's take no more than the text and the pattern: the call rules note the rest.
Plan regexp_count_to_duckdb(const Function& f, const Pair& p) {
  if (snowflake_to_duckdb(p)) return op(23);
  const std::size_t n = f.args.size();
  if (n > 2 && p.s != p.t && (p.target({D::Spark, D::Databricks}) || kTrinoFamily.contains(p.t))) return scalar(7);
  return p.t == D::DuckDB && p.s != D::DuckDB && n >= 2 ? op(23) : std::nullopt;
}
// REGEXP_INSTR(s, p[, start[, occurrence[, return option[, flags]]]]) reads alike wherever it
// exists; DuckDB has none, Spark's third argument is a group.
Plan regexp_instr_to_duckdb(const Function& f, const Pair& p) {
  if (f.args.size() > 2 && p.s != p.t && p.target({D::Spark, D::Databricks})) return scalar(7);
  return p.t == D::DuckDB && p.s != D::DuckDB ? op(24) : std::nullopt;
}

// Exasol's REGEXP_LIKE matches the whole string, as Snowflake's does; the others match a part.
bool regexp_like_unanchored_into_exasol(const Pair& p) {
  return p.t == D::Exasol && p.s != D::Exasol && p.s != D::Snowflake;
}

constexpr NameRule kFirstStageRules[] = {
    {"REGEXP_LIKE",
     [](const Function& f, const Pair& p) {
       if (f.args.size() < 2 || f.args.size() > 3) return Plan{};
       if (p.s == D::Snowflake && p.t == D::ClickHouse) return op(29);
       // Snowflake's matches the whole text, with its flags too.
       if (snowflake_to_duckdb(p)) return op(26);
       return regexp_like_unanchored_into_exasol(p) ? op(28) : std::nullopt;
     }},
    {"TO_ISO8601", [](const Function& f, const Pair& p) { return !f.quoted && trino_to_duckdb(p) ? temporal(0) : std::nullopt; }},
    {"DATEPART", date_part_call},
    {"DATE_PART", date_part_call},
    {"LOCALTIME", snowflake_clock_to_clickhouse},
    {"CURRENT_TIME", snowflake_clock_to_clickhouse},
    {"LOCALTIMESTAMP", snowflake_clock_to_clickhouse},
    {"CURRENT_TIMESTAMP", snowflake_clock_to_clickhouse},
    {"CURRENT_TIMESTAMP_LTZ", snowflake_clock_to_clickhouse},
    {"JSON", [](const Function& f, const Pair& p) { return duckdb_one_argument_to_trino(f, p) ? json(9) : std::nullopt; }},
    {"JSON_VALID", [](const Function& f, const Pair& p) { return duckdb_one_argument_to_trino(f, p) ? json(10) : std::nullopt; }},
    {"LEAST", least_or_greatest},
    {"GREATEST", least_or_greatest},
    {"LEAST_IGNORE_NULLS", ignoring_nulls},
    {"GREATEST_IGNORE_NULLS", ignoring_nulls},
    {"ROUND",
     [](const Function& f, const Pair& p) {
       if (kTsqlTargets.contains(p.s) && !kTsqlTargets.contains(p.t) && f.args.size() == 3) return scalar(26);
       // Snowflake's rounding mode.
       if (p.s == D::Snowflake && f.args.size() == 3 && !p.target({D::Snowflake, D::ClickHouse})) return translated(f, p);
       return p.s == D::Snowflake && p.t == D::ClickHouse && !f.args.empty() ? scalar(1) : std::nullopt;
     }},
    {"ARRAY_GENERATE_RANGE", [](const Function& f, const Pair& p) { return p.s == D::Snowflake && f.args.size() > 1 ? collection(0) : std::nullopt; }},
    {"DATE_TRUNC",
     [](const Function& f, const Pair& p) { return snowflake_to_duckdb(p) && snowflake_date_trunc_cast(f) ? type_action(3) : std::nullopt; }},
    {"TO_DATE",
     [](const Function& f, const Pair& p) {
       return snowflake_to_duckdb(p) && f.args.size() == 1 && !is_string_literal(f.args[0].get()) ? type_action(4) : std::nullopt;
     }},
    {"CONVERT_TIMEZONE",
     [](const Function& f, const Pair& p) {
       const std::size_t n = f.args.size();
       return p.s != D::Redshift && p.t == D::Redshift && (n == 2 || n == 3) ? temporal(3) : std::nullopt;
     }},
    {"REGEXP_EXTRACT",
     [](const Function& f, const Pair& p) {
       const std::size_t n = f.args.size();
       return trino_to_duckdb(p) && (n == 2 || n == 3) ? op(3) : std::nullopt;
     }},
    {"REGEXP_REPLACE", regexp_replace_call},
    {"REGEXP_SUBSTR", snowflake_regexp_substr_call},
    {"REGEXP_SUBSTR_ALL", snowflake_regexp_substr<22>},
    {"REGEXP_COUNT", regexp_count_to_duckdb},
    {"REGEXP_INSTR", regexp_instr_to_duckdb},
    {"REGEXP_EXTRACT_ALL", [](const Function&, const Pair& p) { return p.s == D::BigQuery && p.t == D::Snowflake ? op(27) : std::nullopt; }},
    {"_BQ_TO_HEX", always<Function, F::Scalar, 3>},
};

// BigQuery's frame (ScalarAction 2): the calls it carries to every target, BigQuery included,
// and those it carries to the other targets only.
constexpr std::string_view kBigQueryFrameToEveryTarget[] = {
    "INSTR", "TO_HEX", "DATE_ADD", "DATETIME", "TIME_DIFF", "DATE_DIFF", "CURRENT_DATE", "CURRENT_TIME",
    "DATETIME_DIFF", "MAKE_INTERVAL", "TIMESTAMP_DIFF", "FORMAT_DATETIME", "CURRENT_DATETIME", "CURRENT_TIMESTAMP",
    "GENERATE_DATE_ARRAY"};
constexpr std::string_view kBigQueryFrameToOtherTargets[] = {
    "DIV", "MOD", "BOOL", "TIME", "INT64", "ROUND", "STRING", "STRUCT", "COUNTIF",
    "TIME_ADD", "TIME_SUB", "DATE_SUB", "LAST_DAY", "SAFE_ADD", "UNIX_DATE", "TIMESTAMP", "SAFE_CAST", "DATE_TRUNC",
    "PARSE_DATE", "JSON_QUERY", "TO_HEX_MD5", "SAFE_DIVIDE", "UNIX_MILLIS", "UNIX_MICROS", "FORMAT_DATE",
    "DATETIME_ADD", "DATETIME_SUB", "UNIX_SECONDS", "ARRAY_CONCAT", "TIMESTAMP_ADD", "TIMESTAMP_SUB", "GENERATE_UUID",
    "EDIT_DISTANCE", "SAFE_SUBTRACT", "SAFE_MULTIPLY", "DATETIME_TRUNC", "TO_JSON_STRING", "GENERATE_ARRAY",
    "PARSE_TIME", "PARSE_DATETIME", "REGEXP_EXTRACT", "TIMESTAMP_TRUNC", "REGEXP_CONTAINS", "CONTAINS_SUBSTR",
    "PARSE_TIMESTAMP", "LOCALTIME", "LOCALTIMESTAMP", "CURDATE",
    "ARRAY_TO_STRING", "PERCENTILE_CONT", "TIMESTAMP_MILLIS", "TIMESTAMP_MICROS", "FORMAT_TIMESTAMP",
    "JSON_VALUE_ARRAY", "ARRAY_CONCAT_AGG", "TIMESTAMP_SECONDS", "REGEXP_EXTRACT_ALL", "GENERATE_TIMESTAMP_ARRAY"};

Plan bigquery_to_other_targets(const Function&, const Pair& p) { return p.t != D::BigQuery ? scalar(2) : std::nullopt; }

// SQLite has no LPAD or RPAD: they are spelt out there; Trino's take the fill always.
Plan pads_translated(const Function&, const Pair& p) {
  return p.t == D::SQLite || kTrinoFamily.contains(p.t) ? scalar(7) : std::nullopt;
}

// MySQL's LTRIM and RTRIM take no set of characters: the call rules write its TRIM.
Plan trims_translated(const Function& f, const Pair& p) {
  return f.args.size() == 2 && kMySqlFamily.contains(p.t) ? scalar(7) : std::nullopt;
}

// SQLite has no LEFT or RIGHT: the call rules spell them with SUBSTR.
Plan sqlite_translated(const Function&, const Pair& p) { return p.t == D::SQLite ? scalar(7) : std::nullopt; }

constexpr NameRule kBigQueryOwnRules[] = {
    {"LPAD", pads_translated},
    {"RPAD", pads_translated},
    {"LEFT", sqlite_translated},
    {"RIGHT", sqlite_translated},
    {"LTRIM", trims_translated},
    {"RTRIM", trims_translated},
    // DATE in a zone into DuckDB; DATE of a year, month and day where DATE reads a value alone.
    {"DATE",
     [](const Function& f, const Pair& p) {
       const bool parts = f.args.size() == 3 && p.target({D::PostgreSQL, D::MySQL, D::SQLite});
       return (p.t == D::DuckDB && f.args.size() == 2) || parts ? scalar(2) : std::nullopt;
     }},
    {"ARRAY",
     [](const Function& f, const Pair& p) {
       const Expression* only = f.args.size() == 1 ? f.args.front().get() : nullptr;
       // Snowflake has no array of a subquery: its rows are aggregated.
       return p.t == D::Snowflake && only && (only->kind() == Kind::Select || only->kind() == Kind::Union) ? collection(4)
                                                                                                         : std::nullopt;
     }},
    {"DATE_FROM_UNIX_DATE", with_args<1, F::Temporal, 32>},
    // The code point of '' is 0 in BigQuery, NULL or -1 in some targets.
    {"UNICODE", translated},
    // BigQuery's digests are bytes, where some targets' of the same names are hexadecimal text.
    {"MD5", translated},
    {"SHA1", translated},
    {"SHA256", translated},
    {"SHA512", translated},
    // BigQuery's CONCAT is NULL where an argument is, as the MySQL family's is.
    {"CONCAT", translated},
    {"FORMAT", translated},
    // BigQuery's TRUNC is numeric only; the targets' own forms keep its digits.
    {"TRUNC", always<Function, F::Scalar, 7>},
    // BigQuery has no CHARINDEX of its own: another dialect's search, written as the target searches.
    {"CHARINDEX", [](const Function&, const Pair& p) { return p.t != D::BigQuery ? scalar(7) : std::nullopt; }},
    // Hexadecimal text as bytes, which PostgreSQL and MySQL read by their own calls.
    {"FROM_HEX", [](const Function&, const Pair& p) { return p.target({D::PostgreSQL, D::MySQL}) ? scalar(7) : std::nullopt; }},
};

// The third stage: the names with their own actions or conditions.

Plan min_or_max(const Function& f, const Pair& p) { return f.args.size() > 1 && p.t != D::SQLite ? scalar(19) : std::nullopt; }
Plan postgres_json_agg_call(const Function& f, const Pair& p) {
  return !f.quoted && f.args.size() == 1 && pg_to_tsql(p) ? json(2) : std::nullopt;
}
Plan weekday_call(const Function& f, const Pair& p) {
  return temporal::numbers_weekdays_differently(f, p.s, p.t) ? temporal(8) : std::nullopt;
}
Plan json_object_agg_call(const Function& f, const Pair& p) { return f.args.size() == 2 && p.t == D::DuckDB ? json(15) : std::nullopt; }
Plan json_build_object_call(const Function& f, const Pair& p) {
  return f.args.size() % 2 == 0 && pg_to_tsql(p) ? json(1) : std::nullopt;
}

// SQLite's DATE and DATETIME read a time value and modifiers that the targets' do not.
// SQLite's date calls, written with the target's own on PostgreSQL, MySQL and DuckDB; their
// modifiers, noted elsewhere.
bool sqlite_date_call_planned(const Function& f, const Pair& p) {
  return p.s == D::SQLite && !f.args.empty() &&
         (p.target({D::PostgreSQL, D::MySQL, D::DuckDB}) || (f.args.size() >= 2 && !p.target({D::SQLite, D::Generic})));
}
Plan sqlite_date_call(const Function& f, const Pair& p) { return sqlite_date_call_planned(f, p) ? scalar(7) : std::nullopt; }

// DuckDB's day of the month or year, where the target has no such call.
Plan duckdb_day_of_call(const Function& f, const Pair& p) {
  return p.s == D::DuckDB && f.args.size() == 1 && temporal::kNoDayOfCallTargets.contains(p.t) ? scalar(7) : std::nullopt;
}
// WEEK and YEARWEEK count by MySQL's modes in the whole MySQL family: calls MySQL's family
// alone reads so.
Plan mysql_week_call(const Function&, const Pair& p) {
  return kMySqlFamily.contains(p.s) && !kMySqlFamily.contains(p.t) ? scalar(7) : std::nullopt;
}
// The Presto family's WEEK is T-SQL's ISO week; it and DuckDB's are the MySQL family's mode 3.
// The targets that know nothing of Snowflake's session-set weeks.
constexpr DialectSet kSessionWeekUnread{D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks, D::SQLite, D::PostgreSQL};
Plan week_call(const Function& f, const Pair& p) {
  if (p.source({D::Trino, D::Presto, D::Athena, D::Dune}) && kTsqlTargets.contains(p.t)) return scalar(7);
  if (p.source({D::Trino, D::Presto, D::Athena, D::Dune, D::DuckDB}) && kMySqlFamily.contains(p.t)) return scalar(7);
  if (p.s == D::Snowflake && kSessionWeekUnread.contains(p.t)) return scalar(7);
  return mysql_week_call(f, p);
}
// Snowflake's weeks of the year follow its session's WEEK_START and WEEK_OF_YEAR_POLICY.
Plan snowflake_session_week(const Function&, const Pair& p) {
  return p.s == D::Snowflake && kSessionWeekUnread.contains(p.t) ? scalar(7) : std::nullopt;
}

// SQLite's TIME and JULIANDAY of a value, written with the target's date calls.
Plan sqlite_value_call(const Function& f, const Pair& p) { return sqlite_date_call_planned(f, p) ? scalar(7) : std::nullopt; }
// PostgreSQL's AGE has no equal outside it and DuckDB.
Plan postgres_age_call(const Function&, const Pair& p) {
  return kPostgresFamily.contains(p.s) && !kPostgresFamily.contains(p.t) ? scalar(7) : std::nullopt;
}

// Snowflake's collection of distinct values, [] over no rows, where the target has the same
// collection or one that COALESCE makes it.
Plan array_unique_agg_plan(bool filtered, const Pair& p) {
  if (p.s != D::Snowflake) return std::nullopt;
  return kHiveFamily.contains(p.t) || p.target({D::Trino, D::Presto, D::Athena, D::PostgreSQL, D::DuckDB}) ||
                 (p.t == D::ClickHouse && !filtered)
             ? aggregate(34) : std::nullopt;
}

constexpr NameRule kOwnRules[] = {
    {"ARRAY_UNIQUE_AGG",
     [](const Function& f, const Pair& p) {
       return f.args.size() == 1 && !f.distinct ? array_unique_agg_plan(false, p) : std::nullopt;
     }},
    {"DATE", sqlite_date_call},
    {"TIME", sqlite_value_call},
    {"JULIANDAY", sqlite_value_call},
    {"AGE", postgres_age_call},
    {"WEEKDAY",
     [](const Function&, const Pair& p) {
       constexpr DialectSet kOwnWeekday{D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks, D::Spark, D::Databricks};
       const bool monday_zero = p.source({D::MySQL, D::SingleStore, D::TiDB, D::Spark, D::Databricks});
       return (monday_zero && !kOwnWeekday.contains(p.t)) || (p.s == D::DuckDB && p.t != D::DuckDB)
                  ? scalar(7) : std::nullopt;
     }},
    {"WEEK", week_call},
    {"YEAROFWEEK", snowflake_session_week},
    {"YEARWEEK", mysql_week_call},
    {"MAKEDATE", mysql_week_call},
    // MySQL's TIMESTAMP(x) is a DATETIME, BigQuery's a zoned time.
    {"TIMESTAMP", mysql_week_call},
    {"DAYOFMONTH", duckdb_day_of_call},
    {"DAYOFYEAR", duckdb_day_of_call},
    {"DATETIME", sqlite_date_call},
    {"SEQUENCE",
     [](const Function&, const Pair& p) {
       constexpr DialectSet kArraySeriesSources{D::Spark, D::Databricks, D::Hive, D::Trino, D::Presto, D::Athena};
       return kArraySeriesSources.contains(p.s) && p.target({D::PostgreSQL, D::DuckDB}) ? collection(11) : std::nullopt;
     }},
    {"DIV",
     [](const Function& f, const Pair& p) {
       return f.args.size() == 2 && kPostgresDescendants.contains(p.s) &&
                      p.target({D::BigQuery, D::DuckDB, D::SQLite, D::TSQL, D::Fabric, D::MySQL})
                  ? op(19) : std::nullopt;
     }},
    {"MIN", min_or_max},
    {"MAX", min_or_max},
    {"ANY",
     [](const Function& f, const Pair& p) {
       return p.s == D::ClickHouse && f.args.size() == 1 && p.t != D::ClickHouse ? aggregate(29) : std::nullopt;
     }},
    {"NVL2", [](const Function& f, const Pair&) { return f.args.size() == 2 || f.args.size() == 3 ? scalar(20) : std::nullopt; }},
    {"CBRT", [](const Function& f, const Pair& p) { return f.args.size() == 1 && into_tsql(p) ? scalar(18) : std::nullopt; }},
    {"TOTAL", [](const Function&, const Pair& p) { return p.s == D::SQLite && p.t != D::SQLite ? aggregate(32) : std::nullopt; }},
    {"GROUPARRAY", clickhouse_collection},
    {"GROUPUNIQARRAY", clickhouse_collection},
    {"UNIQ", [](const Function&, const Pair& p) { return p.s == D::ClickHouse && p.t != D::ClickHouse ? aggregate(28) : std::nullopt; }},
    {"TODATETIME64", [](const Function&, const Pair& p) { return p.s == D::ClickHouse && p.t != D::ClickHouse ? scalar(7) : std::nullopt; }},
    {"ARRAY",
     [](const Function&, const Pair& p) {
       // The Hive family's ARRAY(a, b) is a list of values, PostgreSQL's ARRAY(...) a query's: into
       // another target, the constructor its writer spells, or notes where it has no arrays.
       return p.target({D::BigQuery, D::Snowflake, D::DuckDB, D::Trino, D::Presto, D::ClickHouse, D::Athena, D::StarRocks}) ||
                      (kHiveFamily.contains(p.s) && !kHiveFamily.contains(p.t) && p.t != D::Generic)
                  ? collection(2) : std::nullopt;
     }},
    {"TRUNC",
     [](const Function& f, const Pair& p) {
       if (f.args.size() == 2 && is_string_literal(f.args[1].get())) {
         if (p.t == D::SQLite || oracle_week_start_model(f, p)) return scalar(7);
         return p.target({D::Trino, D::Presto, D::ClickHouse}) ? temporal(9) : std::nullopt;
       }
       return scalar(7);
     }},
    {"CONCAT",
     [](const Function& f, const Pair& p) {
       if (p.s == D::PostgreSQL && f.args.size() == 1 && kTsqlTargets.contains(p.t)) return scalar(17);
       if (p.s == D::PostgreSQL && p.target({D::Trino, D::Presto, D::ClickHouse})) return scalar(16);
       return scalar(7);
     }},
    {"IFNULL", with_args<2, F::Scalar, 21>},
    {"STRUCT",
     [](const Function&, const Pair& p) {
       return p.source({D::Spark, D::Databricks}) && !kHiveFamily.contains(p.t) ? collection(8) : std::nullopt;
     }},
    {"TRUNCATE",
     [](const Function& f, const Pair&) {
       const std::size_t n = f.args.size();
       return n < 3 && !(n == 2 && is_string_literal(f.args[1].get())) ? scalar(7) : std::nullopt;
     }},
    {"JSON_AGG", postgres_json_agg_call},
    {"JSONB_AGG", postgres_json_agg_call},
    {"DATE_BIN", [](const Function&, const Pair& p) { return p.t == D::DuckDB ? temporal(12) : std::nullopt; }},
    {"DAYOFWEEK", weekday_call},
    {"ISODOW", weekday_call},
    {"DAYOFWEEKISO", weekday_call},
    {"IS_ASCII", with_args<1, F::Scalar, 22>},
    {"CONCAT_WS",
     [](const Function& f, const Pair& p) {
       return p.s == D::PostgreSQL && f.args.size() > 1 && kTsqlTargets.contains(p.t) ? scalar(17) : scalar(7);
     }},
    {"ARRAY_SUM", with_some_args<1, SIZE_MAX, F::Collection, 12>},
    {"ARRAY_ANY", with_args<2, F::Collection, 14>},
    {"DATE_TO_DI", with_args<1, F::Temporal, 19>},
    {"DI_TO_DATE", with_args<1, F::Temporal, 20>},
    {"ARRAY_SIZE", [](const Function&, const Pair& p) { return p.t == D::Drill ? collection(13) : std::nullopt; }},
    {"DATE_TRUNC",
     [](const Function& f, const Pair& p) -> Plan {
       if (f.args.size() == 3 && p.source({D::PostgreSQL, D::Generic})) return scalar(7);
       if (f.args.size() != 2) return std::nullopt;
       // SQLite has no DATE_TRUNC: the unit-first call is spelled with its date functions.
       if (p.t == D::SQLite) return is_string_literal(f.args[0].get()) ? scalar(7) : std::nullopt;
       // Spark's aliases of units (MM, DD, ...) are named as the units elsewhere.
       const auto written = plain_string_literal_text(*f.args[0]);
       if (p.source({D::Spark, D::Databricks}) && written && !functions::spark_trunc_unit(ascii_uppercase(*written)).empty())
         return scalar(7);
       // DuckDB's and Spark's is a plain timestamp, PostgreSQL's of a DATE one with a time zone;
       // MySQL's cut to a day or longer a DATE.
       if ((((p.s == D::DuckDB || kHiveFamily.contains(p.s)) && p.t == D::PostgreSQL) ||
            (kTimestampTruncSources.contains(p.s) && p.t == D::MySQL)) &&
           is_string_literal(f.args[0].get()))
         return scalar(7);
       // Snowflake's week starts on the session's WEEK_START: a Monday week is counted back to it.
       const auto unit = plain_string_literal_text(*f.args[0]);
       const bool monday_source = kIsoWeekDialects.contains(p.s);
       const bool tsql_monday_source = monday_source || p.source({D::Spark, D::Databricks, D::Generic});
       if (((p.t == D::Snowflake && monday_source) || (kTsqlFamily.contains(p.t) && tsql_monday_source)) && unit &&
           functions::is_week_unit_name(ascii_uppercase(*unit)))
         return scalar(7);
       // Snowflake's week starts on Monday at the default WEEK_START; its unit may be a word.
       if (p.s == D::Snowflake && kTsqlFamily.contains(p.t) && f.args.size() == 2 &&
           functions::is_snowflake_week_unit_name(functions::canonical_upper_name(f.args[0].get())))
         return scalar(7);
       if (p.t == D::BigQuery && unit && (kIsoWeekDialects.contains(p.s) || p.s == D::Snowflake)) return temporal(28);
       return p.s == D::Generic && p.target({D::MySQL, D::BigQuery, D::Spark, D::Databricks, D::Doris, D::StarRocks})
                  ? temporal(28) : std::nullopt;
     }},
    {"TIMESTAMPDIFF",
     [](const Function& f, const Pair& p) -> Plan {
       if (f.args.size() != 3) return std::nullopt;
       const bool elapsed_elsewhere =
           functions::kElapsedTimestampDiffSources.contains(p.s) && !functions::kTimestampDiffKeepers.contains(p.t);
       return p.t == D::SQLite || elapsed_elsewhere ? scalar(7) : std::nullopt;
     }},
    {"UNIX_TO_STR", with_args<2, F::Temporal, 22>},
    {"TIME_TO_STR", with_args<2, F::Temporal, 26>},
    {"STR_TO_UNIX", with_args<2, F::Temporal, 27>},
    // PostgreSQL and the Trino family take their own parse forms: a cast to DATE there reads only
    // ISO text, and a parsed time of day must not be cut to a date.
    {"STR_TO_DATE",
     [](const Function& f, const Pair& p) {
       bool own_parse = p.target({D::PostgreSQL, D::Redshift, D::Trino, D::Presto});
       return p.s == D::Generic && f.args.size() == 2 && !own_parse ? temporal(30) : scalar(7);
     }},
    {"STR_POSITION", always<Function, F::Scalar, 23>},
    {"JSONB_EXISTS", [](const Function& f, const Pair& p) { return f.args.size() == 2 && p.t == D::DuckDB ? json(16) : std::nullopt; }},
    {"UNIX_TO_TIME", with_args<1, F::Temporal, 23>},
    {"TIME_TO_UNIX", with_args<1, F::Temporal, 25>},
    {"TS_OR_DS_ADD", [](const Function& f, const Pair& p) { return p.s == D::Generic && f.args.size() == 3 ? temporal(31) : std::nullopt; }},
    {"TS_OR_DI_TO_DI", with_args<1, F::Temporal, 21>},
    {"TIMESTAMP_TRUNC", [](const Function& f, const Pair& p) { return p.s == D::Generic && f.args.size() > 1 ? temporal(29) : std::nullopt; }},
    {"GENERATE_SERIES",
     [](const Function& f, const Pair& p) {
       const bool pg_source = p.source({D::PostgreSQL, D::Redshift});
       const bool pg_target = p.target({D::PostgreSQL, D::Redshift});
       if (pg_source && !pg_target && !kTsqlTargets.contains(p.t)) return collection(11);
       // DuckDB's list, which the Spark and Trino families' SEQUENCE counts down and ClickHouse's
      // range leaves its stop out of.
       if (p.s == D::DuckDB && (p.target({D::Spark, D::Databricks, D::Snowflake, D::ClickHouse}) || kTrinoFamily.contains(p.t)))
         return scalar(7);
       return pg_source && pg_target && f.args.size() > 2 ? collection(11) : std::nullopt;
     }},
    {"JSON_OBJECT_AGG", json_object_agg_call},
    {"JSONB_OBJECT_AGG", json_object_agg_call},
    {"TS_OR_DS_TO_DATE", with_some_args<1, SIZE_MAX, F::Temporal, 13>},
    {"DATE_STR_TO_DATE", with_args<1, F::Temporal, 15>},
    {"TIME_STR_TO_DATE", with_args<1, F::Temporal, 16>},
    {"TIME_STR_TO_TIME", with_some_args<1, 2, F::Temporal, 17>},
    {"TIME_STR_TO_UNIX", with_args<1, F::Temporal, 33>},
    {"TIME_TO_TIME_STR", with_args<1, F::Temporal, 34>},
    {"DATE_TO_DATE_STR", with_args<1, F::Temporal, 18>},
    {"UNIX_TO_TIME_STR", with_args<1, F::Temporal, 24>},
    {"JSON_BUILD_OBJECT", json_build_object_call},
    {"JSONB_BUILD_OBJECT", json_build_object_call},
    {"DATE_FROM_UNIX_DATE", with_args<1, F::Temporal, 32>},
    {"TS_OR_DS_TO_DATE_STR", with_args<1, F::Temporal, 14>},
    {"UNIFORM", [](const Function&, const Pair& p) { return p.t == D::Snowflake ? scalar(7) : std::nullopt; }},
};

// Names translated for the target (ScalarAction 7) wherever no rule above decides otherwise.
constexpr std::string_view kTranslatedNames[] = {
    "MAKE_INTERVAL", "MAKE_DT_INTERVAL", "MAKE_YM_INTERVAL", "XOR", "MAP", "HAS", "NVL", "LEN", "HEX", "SIZE", "LEFT", "LIKE", "CHAR", "NCHAR", "UUID", "EPOCH", "CHARINDEX", "RLIKE",
    "ISNAN", "RIGHT", "ILIKE", "INSTR", "SPLIT", "UNHEX", "ISINF", "RANGE", "LTRIM", "RTRIM", "ENCODE", "DECODE",
    "FILTER", "REDUCE", "LIST_REDUCE", "ARRAY_REDUCE", "IS_NAN", "SHA256", "LOCATE", "STRPOS", "ISNULL", "TO_HEX", "STRTOL", "FORMAT", "STDDEV", "STRING",
    "INSERT", "ORD",
    "UNICODE", "TO_DAYS", "DATEADD", "EOMONTH", "EXPLODE", "CURDATE", "CURTIME", "TO_DATE", "TRY_TO_DATE", "TIMESTAMPADD", "TO_JSON", "TO_CHAR",
    "CONVERT", "GETDATE", "TO_UTF8", "SYSDATE", "QUANTILE", "EPOCH_MS", "DATEDIFF", "DATE_ADD", "DATE_SUB",
    "LAST_DAY", "TOMONDAY", "CONTAINS", "STRFTIME", "STRPTIME", "FROM_HEX", "HEXTORAW", "LIST_HAS", "VARIANCE", "DATEPART",
    "DATENAME", "JSON_SET", "ARBITRARY", "AGGREGATE", "LIST_SORT", "STR_SPLIT", "HASHBYTES", "DATE_DIFF", "DATETRUNC",
    "ARRAY_CAT", "MONTHNAME", "ARRAYJOIN", "REPLICATE", "COUNT_BIG", "TO_BASE64", "FROM_UTF8", "EDITDIST3",
    "DATE_PART", "MAKE_DATE", "JSON_KEYS", "LENGTHUTF8", "ARRAY_MAX", "ARRAY_MIN", "DATE_PARSE", "ADD_MONTHS", "ELEMENT_AT",
    "POSEXPLODE", "SPLIT_PART", "JSON_QUERY", "JSON_VALUE", "ARRAY_SORT", "SORT_ARRAY", "ARRAY_JOIN", "PARSE_DATE",
    "STARTSWITH", "LOGICAL_OR", "MONTHS_ADD", "STRING_AGG", "STR_TO_MAP", "WEEKOFYEAR", "TRY", "TRY_DIVIDE", "PARSE_JSON",
    "TO_VARIANT", "LIST_FILTER", "CARDINALITY", "COLLECT_SET", "JSON_SEARCH", "LIST_CONCAT", "REGEXP_LIKE",
    "TRY_CONVERT", "DATE_FORMAT", "FORMAT_DATE", "FROM_BASE64", "STARTS_WITH", "JSON_FORMAT", "LOGICAL_AND",
    "SCHEMA_NAME", "TO_UNIXTIME", "STR_TO_TIME", "ARRAY_SLICE", "JSON_REMOVE", "LEVENSHTEIN", "ARRAY_LENGTH",
    "ARRAY_FILTER", "COLLECT_LIST", "JSON_EXTRACT", "ARRAY_CONCAT", "TO_TIMESTAMP", "REGEXP_SPLIT", "LIST_HAS_ANY",
    "ARRAY_REMOVE", "REGEXP_SUBSTR", "ARRAY_COMPACT", "ARRAY_REVERSE", "FORMAT_NUMBER", "TOSTARTOFWEEK",
    "TOSTARTOFYEAR", "EXPLODE_OUTER", "QUANTILE_CONT", "QUANTILE_DISC", "SPLITBYSTRING", "SPLITBYREGEXP",
    "DATEFROMPARTS", "DATE_FROM_PARTS", "LIST_CONTAINS", "FROM_UNIXTIME", "JSON_ARRAYAGG", "ARRAY_HAS_ANY", "ARRAY_PREPEND",
    "REGEXP_MATCHES", "STRUCT_EXTRACT", "LIST_TRANSFORM", "SPLIT_TO_ARRAY", "SUBSTRINGINDEX", "REGEXP_EXTRACT",
    "MONTHS_BETWEEN", "TOSTARTOFMONTH", "UNIX_TIMESTAMP", "ARRAY_CONTAINS", "FORMATDATETIME", "PARSE_DATETIME",
    "TRY_ELEMENT_AT", "CURRENT_SCHEMA", "ARRAYS_OVERLAP", "STRING_TO_ARRAY", "TO_TIMESTAMP_TZ", "TO_BOOLEAN",
    "STR_SPLIT_REGEX", "APPROX_DISTINCT", "DATALENGTH", "LOG", "LOG2", "BTRIM", "PMOD", "MULTIIF", "EQUAL_NULL", "ASCII", "REPEAT",
    "REPLACE", "ELT", "PRINTF", "LPAD", "RPAD", "SPACE", "RINT", "BROUND", "POWER", "SIGN",
    // MySQL's, Hive's and PostgreSQL's text calls that DuckDB writes its own way.
    "STRCMP", "FIELD", "FIND_IN_SET", "SUBSTRING_INDEX", "QUOTE_LITERAL",
    // Numbers in base 2, 8 and 16, which DuckDB writes its own way.
    "BIN", "OCT", "CONV",
    // Date calls of one dialect that the others spell their own way or lack.
    "DAYNAME", "PERIOD_ADD", "PERIOD_DIFF", "FROM_DAYS", "MAKE_TIME", "MAKE_TIMESTAMP", "YEAR_OF_WEEK", "YOW",
    "GETUTCDATE", "SYSUTCDATETIME", "UTC_TIMESTAMP", "UTC_TIME", "NOW", "LOCALTIME", "LOCALTIMESTAMP", "CURRENT_TIMESTAMP", "CURRENT_TIME",
    "CURRENT_DATE", "UTC_DATE", "DATE_CMP", "MILLISECOND",
    "SWITCHOFFSET", "TODATETIMEOFFSET", "SYSDATETIMEOFFSET", "SYSDATETIME", "UNIXEPOCH",
    "DATETIME2FROMPARTS", "TIMEFROMPARTS", "SMALLDATETIMEFROMPARTS", "DATETIMEOFFSETFROMPARTS", "JUSTIFY_DAYS",
    "JUSTIFY_HOURS", "JUSTIFY_INTERVAL", "UNIX_DATE", "UNIX_SECONDS", "UNIX_MILLIS", "UNIX_MICROS", "TIMESTAMP_SECONDS", "TIMESTAMP_MILLIS", "TIMESTAMP_MICROS",
    // Digests of hexadecimal text in one dialect and of bytes in another.
    "MD5", "SHA", "SHA1", "SHA2", "SHA224", "SHA384", "SHA512", "MD5_BINARY", "SHA1_BINARY", "SHA2_BINARY",
    "MAKETIME", "SEC_TO_TIME", "TIME_TO_SEC", "ADDTIME", "SUBTIME", "TIMEDIFF", "TIME_FORMAT", "TO_SECONDS", "CONVERT_TZ",
    "FORMAT_DATETIME", "ARRAY_CONSTRUCT", "ARRAY_TO_STRING", "MAP_FROM_ARRAYS", "PERCENTILE_CONT", "PERCENTILE_DISC",
    "PARSE_TIMESTAMP", "APPROX_QUANTILE", "CURRENT_VERSION", "CURRENT_TIMEZONE", "USER_NAME", "SYS_GUID", "GENERATEUUIDV7", "CURRENT_SCHEMAS", "MAP_FROM_ENTRIES",
    "TO_UTC_TIMESTAMP", "FARM_FINGERPRINT", "JSON_GROUP_ARRAY", "REGEXP_FULL_MATCH", "LIST_REVERSE_SORT",
    "JSON_EXTRACT_PATH", "LAST_DAY_OF_MONTH", "JSON_EXTRACT_JSON", "BSON_EXTRACT_BSON", "TO_UNIX_TIMESTAMP",
    "PERCENTILE_APPROX", "APPROX_PERCENTILE", "DBMS_RANDOM.VALUE", "DATETIMEFROMPARTS", "FROM_ISO8601_DATE",
    "JSON_GROUP_OBJECT", "ARRAY_REVERSE_SORT", "FROM_UTC_TIMESTAMP", "ARRAY_INTERSECTION", "JSON_EXTRACT_SCALAR",
    "GENERATE_DATE_ARRAY", "APPROX_COUNT_DISTINCT", "JSON_EXTRACT_PATH_TEXT", "JSON_UNQUOTE", "FROM_ISO8601_TIMESTAMP",
    "JAROWINKLER_SIMILARITY", "FROM_ISO8601_TIMESTAMP_NANOS", "GET_PATH", "GET_JSON_OBJECT",
    // Teradata's, Exasol's, Vertica's, Dremio's, Doris's and StarRocks's names of calls the others have.
    "ZEROIFNULL", "NULLIFZERO", "OREPLACE", "OTRANSLATE", "INDEX", "CHARACTERS", "CHARS", "APPROXIMATE_COUNT_DISTINCT", "E",
    "YEARS_ADD", "YEARS_SUB", "MONTHS_SUB", "WEEKS_ADD", "WEEKS_SUB", "DAYS_ADD", "DAYS_SUB", "HOURS_ADD", "HOURS_SUB",
    "MINUTES_ADD", "MINUTES_SUB", "SECONDS_ADD", "SECONDS_SUB", "REGEXP_SIMILAR", "REGEXP_ILIKE",
    // Higher-order array calls, whose lambdas and argument orders differ.
    "TRANSFORM", "EXISTS", "FORALL", "ANY_MATCH", "ALL_MATCH", "NONE_MATCH", "ZIP_WITH", "ARRAYMAP", "ARRAYFILTER",
    "ARRAYEXISTS", "ARRAYALL", "ARRAYCOUNT", "ARRAYSUM", "ARRAYFOLD",
    // Array calls of one family that the others write their own way.
    "SLICE", "FLATTEN", "INDEXOF", "ARRAYCONCAT", "LIST_POSITION", "MAPFROMARRAYS", "ARRAYSORT", "ARRAYSTRINGCONCAT",
    // DuckDB's names of its membership and position.
    "LIST_INDEXOF", "ARRAY_INDEXOF", "ARRAY_HAS",
    // MySQL's SOUNDEX, whose code is not the others'.
    "SOUNDEX",
    // A code point's character, which MySQL's CHAR writes as bytes.
    "CHR",
    // PostgreSQL's object of arrays of keys and values.
    "JSON_OBJECT",
    // JSON type names and lengths, which each engine gives its own way.
    "JSON_TYPEOF", "JSONB_TYPEOF", "JSON_TYPE", "JSON_ARRAY_LENGTH", "JSONB_ARRAY_LENGTH", "JSON_LENGTH", "IS_ARRAY",
    // ClickHouse's JSON calls, whose defaults stand for invalid JSON and missing keys.
    "ISVALIDJSON", "JSONHAS", "JSONLENGTH", "JSONTYPE", "JSONEXTRACTSTRING", "JSONEXTRACTKEYS",
};

// One name's rules, a stage each; null where the name has none.
struct NameRules {
  CallPlan first = nullptr;
  CallPlan from_bigquery = nullptr;
  CallPlan own = nullptr;
};

const FoldedNameMap<NameRules>& rules_by_name() {
  static const auto rules = [] {
    FoldedNameMap<NameRules> m;
    for (const NameRule& rule : kFirstStageRules) m[rule.name].first = rule.plan;
    for (std::string_view name : kBigQueryFrameToOtherTargets) m[name].from_bigquery = bigquery_to_other_targets;
    for (std::string_view name : kBigQueryFrameToEveryTarget) m[name].from_bigquery = always<Function, F::Scalar, 2>;
    for (const NameRule& rule : kBigQueryOwnRules) m[rule.name].from_bigquery = rule.plan;
    for (const NameRule& rule : kOwnRules) m[rule.name].own = rule.plan;
    for (std::string_view name : kTranslatedNames)
      if (!m[name].own) m[name].own = translated;
    return m;
  }();
  return rules;
}

Plan plan_function_call(const Function& f, const Pair& p) {
  const auto found = rules_by_name().find(f.name);
  if (found == rules_by_name().end()) return std::nullopt;
  const NameRules& rules = found->second;
  if (rules.first)
    if (Plan plan = rules.first(f, p)) return plan;
  if (p.s == D::BigQuery) return rules.from_bigquery ? rules.from_bigquery(f, p) : std::nullopt;
  return rules.own ? rules.own(f, p) : std::nullopt;
}

// ---- node kinds ------------------------------------------------------------------------------

bool is_unknown_data_type(const DataType& type) {
  if (std::holds_alternative<DT::Unknown>(type.v)) return true;
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  return custom && ascii_iequals(custom->name, "unknown");
}

bool is_null_literal(const Expression* e) { return e && e->kind() == Kind::Null; }

bool is_oracle_date(const DataType& type) {
  const auto* oracle = std::get_if<DT::Oracle>(&type.v);
  return oracle && std::holds_alternative<OracleDataType::Date>(oracle->oracle_type.v);
}

bool is_oracle_date_time_type(const DataType& to) {
  const auto* oracle = std::get_if<DT::Oracle>(&to.v);
  if (!oracle) return false;
  return std::holds_alternative<OracleDataType::Date>(oracle->oracle_type.v) ||
         std::holds_alternative<OracleDataType::Timestamp>(oracle->oracle_type.v);
}

bool is_date_time_type(const DataType& to) {
  if (std::holds_alternative<DT::Date>(to.v) || std::holds_alternative<DT::Time>(to.v) ||
      std::holds_alternative<DT::Timestamp>(to.v) || is_oracle_date_time_type(to))
    return true;
  // The MySQL family's DATETIME and DATETIME(p), as read, and Snowflake's TIMESTAMP_NTZ.
  const auto* custom = std::get_if<DT::Custom>(&to.v);
  if (!custom) return false;
  const std::string name = ascii_uppercase(custom->name);
  return name == "DATETIME" || name.starts_with("DATETIME(") || name == "TIMESTAMPNTZ" || name.starts_with("TIMESTAMPNTZ(");
}

// SQLite has no date or time type; its date functions stand for every kind of cast to one (a
// failed DATE() is NULL, as a failed TRY_CAST is).
bool is_sqlite_date_time_cast(const Cast& c, const Pair& p) {
  const bool clickhouse_timestamp = p.s == D::ClickHouse && (types::clickhouse_datetime64_digits(c.to) ||
                                                              types::clickhouse_zoned_timestamp_digits(c.to));
  return p.t == D::SQLite && p.s != D::SQLite && (is_date_time_type(c.to) || clickhouse_timestamp) && !c.format;
}

// An interval text of several counts that DuckDB cannot read, or a Snowflake list of them.
bool interval_text_read_apart(const Expression& node, const Pair& p) {
  return p.s != p.t && (p.t == D::DuckDB || p.s == D::Snowflake) && p.s != D::DuckDB &&
         interval_text_of_several_parts(node);
}

// Oracle's values of whole seconds: a DATE's, a timestamp's literal or text without a fraction
// and NULL.
bool whole_second_oracle_value(const Expression& value) {
  const Expression* v = without_parens(&value);
  if (v->kind() == Kind::Null || v->kind() == Kind::AddMonths) return true;
  // A timestamp literal is the cast of its text by now.
  if (is_cast_like(*v) && is_string_literal(without_parens(v->as<Cast>().this_.get())))
    v = without_parens(v->as<Cast>().this_.get());
  if (const auto text = is_string_literal(v) ? plain_string_literal_text(*v) : std::nullopt) {
    const auto type = temporal::timestamp_text_type(*text);
    return !type || std::get<DT::Timestamp>(type->v).precision.value_or(0) == 0;
  }
  if (is_cast_like(*v) && is_oracle_date(v->as<Cast>().to)) return true;
  // SYSDATE is the target's clock cut to the second by now.
  if (v->kind() == Kind::Function)
    return name_in(ascii_uppercase(v->as<Function>().name), {"SYSDATE", "TO_DATE", "CURRENT_DATE", "TRUNC", "ROUND",
                                                            "LAST_DAY", "NEXT_DAY", "DATE_TRUNC", "DATETIME_TRUNC"});
  const auto type = temporal::temporal_data_type_of(*v);
  if (!type) return false;
  const auto* timestamp = std::get_if<DT::Timestamp>(&type->v);
  return std::holds_alternative<DT::Date>(type->v) || (timestamp && timestamp->precision == 0u);
}

bool custom_named(const DataType& type, std::initializer_list<std::string_view> names);

// These write Oracle's DATE as their date and time, without places; a cast's type is theirs
// by the time the cast is read.
constexpr DialectSet kOracleDateRenamed{D::BigQuery, D::DuckDB, D::Hive, D::Spark, D::Databricks};

bool oracle_date_cast_type(const DataType& to, D target) {
  if (is_oracle_date(to)) return true;
  if (!kOracleDateRenamed.contains(target)) return false;
  if (target == D::BigQuery) return custom_named(to, {"DATETIME"});
  const auto* timestamp = std::get_if<DT::Timestamp>(&to.v);
  return timestamp && !timestamp->precision && !timestamp->timezone;
}

// Oracle's cast of a TIMESTAMP to DATE rounds to whole seconds, where the target's cast keeps
// the fraction or cuts it.
bool rounded_to_oracle_date(const Cast& c, const Pair& p) {
  return p.s == D::Oracle && p.t != D::Oracle && temporal::rounds_to_whole_seconds(p.t) &&
         oracle_date_cast_type(c.to, p.t) && c.this_ && !whole_second_oracle_value(*c.this_);
}

Plan plan_cast(const Cast& c, const Pair& p) {
  const DataType& to = c.to;
  if (rounded_to_oracle_date(c, p)) return type_action(22);
  if (is_sqlite_date_time_cast(c, p)) return type_action(19);
  if (p.s == D::PostgreSQL && kTsqlTargets.contains(p.t) && is_null_literal(c.this_.get()) && is_unknown_data_type(to))
    return type_action(0);
  if (c.format && p.source({D::BigQuery, D::Teradata})) return type_action(6);
  if (is_fraction_cast_across_rounding(c, p.s, p.t, false) || is_text_cast_across_reading(c, p.s, p.t, false))
    return type_action(1);
  if (p.s == D::ClickHouse && types::clickhouse_digits_widened(to, p.t)) return type_action(20);
  const auto* timestamp = std::get_if<DT::Timestamp>(&to.v);
  const bool plain_timestamp = timestamp && !timestamp->timezone;
  if (plain_timestamp && ((kMySqlFamily.contains(p.t) && !kMySqlFamily.contains(p.s)) ||
                          (p.t == D::BigQuery && p.s != D::BigQuery)))
    return type_action(2);
  // A Hive-family cast gives NULL where these targets raise; Databricks read as itself already raises.
  if (kHiveFamily.contains(p.s) && p.s != p.t &&
      p.target({D::BigQuery, D::Snowflake, D::DuckDB, D::Trino, D::Presto, D::TSQL, D::Fabric, D::Databricks,
                D::Athena}))
    return type_action(8);
  if (std::holds_alternative<DT::Json>(to.v)) {
    if (p.s == D::DuckDB && p.t == D::Snowflake) return json(7);
    if (is_string_literal(c.this_.get()) && (p.t == D::Snowflake || kTrinoFamily.contains(p.t))) return json(6);
    if (p.target({D::Spark, D::Databricks})) return json(11);
    if (p.s == D::DuckDB) return kTrinoFamily.contains(p.t) ? json(6) : std::nullopt;
  }
  if (std::holds_alternative<DT::JsonB>(to.v) && p.target({D::Spark, D::Databricks})) return json(11);
  const bool nested = std::holds_alternative<DT::Array>(to.v) || std::holds_alternative<DT::Struct>(to.v) ||
                      std::holds_alternative<DT::Map>(to.v);
  if (nested && p.target({D::Spark, D::Databricks}) && c.this_ &&
      (c.this_->kind() == Kind::ParseJson ||
       is_call_named_any(*c.this_, {"GET_JSON_OBJECT", "JSON_EXTRACT", "JSON_EXTRACT_SCALAR"})))
    return json(12);
  // BigQuery writes a zoned timestamp as its TIMESTAMP, an instant as the source's is.
  if (timestamp && timestamp->timezone) {
    if (p.target({D::Hive, D::Spark, D::Databricks})) return type_action(9);
    if (p.target({D::MySQL, D::StarRocks})) return type_action(18);
  }
  if (plain_timestamp && p.target({D::Spark, D::Databricks}) && p.s == D::DuckDB) return type_action(11);
  if (p.s == D::DuckDB) {
    const auto* decimal = std::get_if<DT::Decimal>(&to.v);
    if (decimal && !decimal->precision) return type_action(13);
  }
  // MySQL's cast to CHAR pads nothing: a text, of at most its length.
  if (p.source({D::MySQL, D::SingleStore}) && !p.target({D::MySQL, D::SingleStore}) &&
      std::holds_alternative<DT::Char>(to.v))
    return type_action(15);
  // Within one dialect a plain CHAR or VARCHAR cast keeps its type; its STRUCT fields are STRING.
  if (kHiveFamily.contains(p.s) && kHiveFamily.contains(p.t) && contains_char_type(to) &&
      (p.s != p.t || std::holds_alternative<DT::Struct>(to.v)))
    return type_action(16);
  return std::nullopt;
}

bool custom_named(const DataType& type, std::initializer_list<std::string_view> names) {
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  return custom && name_in(custom->name, names);
}

// A text type naming no length, which a T-SQL column holds one character of.
bool unsized_text(const DataType& type) {
  const auto* varchar = std::get_if<DT::VarChar>(&type.v);
  const auto* fixed = std::get_if<DT::Char>(&type.v);
  return (varchar && !varchar->length) || (fixed && !fixed->length) || custom_named(type, {"NCHAR", "NVARCHAR"});
}

bool custom_starting(const DataType& type, std::initializer_list<std::string_view> prefixes) {
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  if (!custom) return false;
  for (std::string_view prefix : prefixes)
    if (custom->name.size() >= prefix.size() && ascii_iequals(std::string_view(custom->name).substr(0, prefix.size()), prefix))
      return true;
  return false;
}

Plan plan_data_type(const DataType& type, const Pair& p) {
  if (p.source({D::Generic, D::Oracle}) && p.t != D::Oracle &&
      (custom_named(type, {"VARCHAR2", "NVARCHAR2"}) || custom_starting(type, {"VARCHAR2(", "NVARCHAR2("})))
    return type_action(17);
  // These write no TIMESTAMP(0); BigQuery's TIMESTAMP is an instant, its DATETIME the date and time.
  if (p.s == D::Oracle && kOracleDateRenamed.contains(p.t) && is_oracle_date(type)) return type_action(17);
  if (p.s == D::BigQuery && p.t != D::BigQuery &&
      (custom_named(type, {"BOOL", "BYTES", "INT64", "STRING", "NUMERIC", "FLOAT64", "DATETIME"}) ||
       types::is_bare_decimal(type)))
    return type_action(5);
  // A column's only: a rewrite's own casts to DECIMAL mean the target's bare one.
  if (p.column_type && types::is_bare_decimal(type) && types::bare_decimal_written_out(p.s, p.t)) return type_action(5);
  if (p.column_type && types::is_bare_decimal(type) && types::sqlite_numeric_column_leaves(p.s, p.t)) return type_action(5);
  if (types::kSignedCastSources.contains(p.s) && !types::kMysqlSources.contains(p.t) && p.s != p.t &&
      custom_named(type, {"SIGNED", "UNSIGNED"}))
    return type_action(5);
  if (kTsqlTargets.contains(p.t) && types::kSignedCastSources.contains(p.s) && types::whole_second_time_type(type, p.s))
    return type_action(5);
  if (kPostgresDescendants.contains(p.s) && !types::kPostgresNameTargets.contains(p.t) &&
      types::is_postgres_short_type_name(type))
    return type_action(5);
  // A column's (a cast's has its own rule, which knows the value).
  if (p.column_type && types::any_scale_decimal_leaves(p.s, p.t) && types::is_bare_decimal(type)) return type_action(5);
  if (kTsqlTargets.contains(p.s)) {
    const auto* f = std::get_if<DT::Float>(&type.v);
    if ((f && f->real_spelling) || (f && !kTsqlTargets.contains(p.t)) || custom_named(type, {"REAL"}))
      return type_action(7);
    // Fabric's DATETIMEOFFSET is T-SQL's.
    if (p.s == D::Fabric && !kTsqlTargets.contains(p.t) &&
        (custom_named(type, {"DATETIMEOFFSET"}) || custom_starting(type, {"DATETIMEOFFSET("})))
      return type_action(7);
    if (p.s == D::TSQL && p.t != D::TSQL) {
      const auto* i = std::get_if<DT::Int>(&type.v);
      if (std::holds_alternative<DT::TinyInt>(type.v) || std::holds_alternative<DT::Bit>(type.v) ||
          (i && i->integer_spelling && p.target({D::Spark, D::Databricks})) ||
          custom_named(type, {"BIT", "IMAGE", "MONEY", "DATETIME2", "ROWVERSION", "SMALLMONEY", "DATETIMEOFFSET",
                              "UNIQUEIDENTIFIER"}) ||
          custom_starting(type, {"NUMERIC", "DATETIME2(", "TIME(", "DATETIMEOFFSET("}) ||
          (custom_named(type, {"DATETIME"}) && types::kWholeSecondTimestamps.contains(p.t)) ||
          (p.column_type && unsized_text(type)))
        return type_action(7);
    }
    return std::nullopt;
  }
  // SQLite reads its own names by affinity: they are its widths already.
  if (!(p.s == D::SQLite && p.t == D::SQLite) && types::numeric_width_in_tree(type, p.s)) return type_action(21);
  // Snowflake's columns write another dialect's FLOAT as DOUBLE themselves.
  if (p.s != D::Snowflake && p.t == D::Snowflake && !p.column_type && std::holds_alternative<DT::Float>(type.v))
    return type_action(12);
  // A cast's value is judged where it is read (a text of fewer places loses none).
  if (p.column_type && types::source_timestamp_places_dropped(type, p.s, p.t)) return type_action(22);
  return std::nullopt;
}

Plan plan_array_agg(const AggFunc& f, const Pair& p) {
  if (p.t == D::ClickHouse && !f.order_by.empty()) return aggregate(36);
  if (kHiveFamily.contains(p.t)) return aggregate(8);
  if (p.target({D::MySQL, D::SingleStore})) return aggregate(9);
  if (p.t == D::Snowflake && f.filter) return aggregate(19);
  // Hive's family skips NULL elements, which these keep.
  if (kHiveFamily.contains(p.s) && p.target({D::DuckDB, D::Trino, D::Presto, D::Athena, D::PostgreSQL})) return aggregate(10);
  if (p.t == D::DuckDB && f.ignore_nulls == true) return aggregate(11);
  if (p.s == D::Snowflake) {
    if (p.target({D::Trino, D::Presto, D::Athena, D::DuckDB, D::PostgreSQL}) && !f.filter) return aggregate(2);
    if (p.t == D::Databricks && (!f.name || ascii_iequals(*f.name, "ARRAY_AGG"))) return aggregate(0);
  }
  return std::nullopt;
}

// A JSON path text ($.a.b) or a path held as structure (DuckDB's bare key read as one).
bool is_dollar_json_path(const Expression* path) {
  if (!path) return false;
  if (path->kind() == Kind::JSONPath) return true;
  auto text = plain_string_literal_text(*path);
  return text && !text->empty() && text->front() == '$';
}

// CockroachDB's, Materialize's and RisingWave's -> and ->> take one key or position, as
// PostgreSQL's do, and #> and #>> a text array of them; none has a JSON path function.
constexpr DialectSet kKeyArrowTargets{D::CockroachDB, D::Materialize, D::RisingWave};

// An extraction whose path is a JSON path from a source whose arrow or function reads one.
bool takes_path_to_key_arrows(const JsonExtractFunc& j, const Pair& p) {
  return kKeyArrowTargets.contains(p.t) && !kPostgresDescendants.contains(p.s) &&
         (!j.arrow_syntax || is_dollar_json_path(j.path.get()));
}

Plan plan_json_extract(const JsonExtractFunc& j, const Pair& p) {
  if (kTsqlTargets.contains(p.t)) return json(18);
  // MySQL and TiDB have JSON_EXTRACT and its arrow.
  if (kJsonPathCallTargets.contains(p.t) && !p.target({D::MySQL, D::TiDB})) return json(27);
  if (takes_path_to_key_arrows(j, p)) return json(25);
  if (p.t == D::SingleStore) return json(26);
  if (p.t == D::ClickHouse) return json(19);
  if (p.target({D::DuckDB, D::SQLite}) && !j.arrow_syntax) return json(17);
  if (kHiveFamily.contains(p.t)) return json(3);
  if (p.target({D::PostgreSQL, D::Redshift}) && !p.source({D::PostgreSQL, D::Redshift, D::Materialize}) &&
      is_dollar_json_path(j.path.get()))
    return json(3);
  // BigQuery has no arrow operator: an arrow extraction is written as its JSON_EXTRACT call,
  // so its path needs BigQuery's form as well.
  if (p.t == D::BigQuery || (p.t == D::MySQL && !j.arrow_syntax)) return json(22);
  if (p.t == D::Snowflake) return json(14);
  return std::nullopt;
}

Plan plan_json_extract_scalar(const JsonExtractFunc& j, const Pair& p) {
  if (kTsqlTargets.contains(p.t)) return json(18);
  // MySQL's ->> gives a JSON null's text, 'null'.
  if (kMySqlFamily.contains(p.s) && j.arrow_syntax && p.target({D::PostgreSQL, D::DuckDB, D::SQLite})) return json(31);
  // MySQL and TiDB have ->>, but no JSON_EXTRACT_SCALAR.
  const bool arrow = j.arrow_syntax || j.hash_arrow_syntax;
  if (kJsonPathCallTargets.contains(p.t) && !(p.target({D::MySQL, D::TiDB}) && arrow)) return json(27);
  if (takes_path_to_key_arrows(j, p)) return json(25);
  if (p.t == D::SingleStore) return json(26);
  if (p.s == D::PostgreSQL && p.t == D::ClickHouse) return arrow ? json(20) : json(19);
  if (p.t == D::ClickHouse) return json(19);
  // PostgreSQL's ->> and Redshift's path function take keys and positions, where these
  // sources' ->> takes a JSON path; Snowflake has no ->> but a path function, and PostgreSQL's
  // keys reach it as a path already.
  const bool path_source = !kPostgresDescendants.contains(p.s) || p.t == D::Snowflake;
  if (j.arrow_syntax && p.target({D::PostgreSQL, D::Redshift, D::Snowflake}) && path_source &&
      is_dollar_json_path(j.path.get()))
    return json(21);
  // Their scalar call gives NULL for an object, the arrows its JSON text.
  if (arrow && p.target({D::Trino, D::Presto, D::Athena, D::Dune, D::BigQuery})) return json(28);
  if (arrow) return kHiveFamily.contains(p.t) ? json(4) : std::nullopt;
  if (p.target({D::PostgreSQL, D::Snowflake, D::DuckDB, D::SQLite, D::Redshift})) return json(21);
  return kHiveFamily.contains(p.t) ? json(4) : std::nullopt;
}

Plan plan_window_function(const WindowFunction& w, const Pair& p) {
  const Expression* call = w.this_.get();
  if (!call) return std::nullopt;
  if (aggregates::is_collection_or_empty_array(*call) || aggregates::is_text_aggregation_or_empty(*call) ||
      aggregates::is_json_array_written_apart(*call))
    return aggregate(33);
  if (p.s == D::SQLite && aggregates::is_windowed_total(*call)) return aggregate(37);
  if (p.t == D::ClickHouse && aggregates::is_sorted_collection(*call)) return aggregate(33);
  const auto& order = w.over.order_by;
  if (p.t == D::BigQuery && call->kind() != Kind::RowNumber &&
      std::ranges::any_of(order, [](const Ordered& o) { return o.nulls_first.has_value(); }))
    return op(16);
  if (p.t == D::MySQL && operators::window_placement_unwritable(w, p.t)) return op(16);
  const bool value_frame = w.over.frame && w.over.frame->kind != WindowFrameKind::Rows;
  if (p.s == D::DuckDB && p.t == D::MySQL && std::ranges::any_of(order, [](const Ordered& o) { return !o.desc; }) &&
      !value_frame)
    return scalar(12);
  const bool first_or_last = call->kind() == Kind::FirstValue || call->kind() == Kind::LastValue;
  if (p.s == D::Snowflake && (first_or_last || call->kind() == Kind::NthValue)) {
    const auto& frame = w.over.frame;
    const bool whole = frame && frame->kind == WindowFrameKind::Rows && !frame->exclude &&
                       std::holds_alternative<WindowFrameBound::UnboundedPreceding>(frame->start.v) && frame->end &&
                       std::holds_alternative<WindowFrameBound::UnboundedFollowing>(frame->end->v);
    if (whole && p.t == D::Snowflake) return op(30);
    if (!frame && p.t != D::Snowflake) return op(31);
  }
  const std::optional<bool>* treatment = window_null_treatment(call);
  if (treatment && *treatment == false && (p.s == D::Snowflake ? p.t == D::SQLite : p.target({D::PostgreSQL, D::SQLite})))
    return op(14);
  return std::nullopt;
}

bool is_values_with_rows(const Expression* e) {
  e = without_parens(e);
  return e && e->kind() == Kind::Values && !e->as<Values>().expressions.empty();
}

constexpr KindSet kJsonReturningKinds{Kind::JSONObject, Kind::JSONArray, Kind::JSONObjectAgg, Kind::JSONArrayAgg,
                                      Kind::JsonObject, Kind::JsonQuery, Kind::JsonValue};
bool has_json_returning_clause(const Expression& node) {
  switch (node.kind()) {
    case Kind::JSONObject: return static_cast<bool>(node.as<JSONObject>().return_type);
    case Kind::JSONArray: return static_cast<bool>(node.as<JSONArray>().return_type);
    case Kind::JSONObjectAgg: return static_cast<bool>(node.as<JSONObjectAgg>().return_type);
    case Kind::JSONArrayAgg: return static_cast<bool>(node.as<JSONArrayAgg>().return_type);
    case Kind::JsonObject: return static_cast<bool>(node.as<JsonObjectFunc>().returning_type);
    case Kind::JsonQuery:
    case Kind::JsonValue: return static_cast<bool>(node.as<JsonExtractFunc>().returning);
    default: return false;
  }
}


constexpr KindSet kFilterRuleKinds{Kind::Sum,     Kind::Avg,        Kind::Min,        Kind::Max,
                                   Kind::CountIf, Kind::StddevPop,  Kind::StddevSamp, Kind::VarPop,
                                   Kind::VarSamp, Kind::Mode,       Kind::Last,       Kind::ApproxDistinct};

Plan filter_rule(const AggFunc& f, const Pair& p) { return p.t == D::Snowflake && f.filter ? aggregate(19) : std::nullopt; }

// The pairs a column or a table reference has a rule for: DuckDB's STRAIGHT_JOIN read as a
// column; T-SQL's temporary tables and Snowflake's samples of a table.
bool plans_columns(D s, D t) { return s == D::DuckDB && (t == D::MySQL || t == D::DuckDB); }
// The pairs sums, differences and products have a rule for: MySQL's exact quotients into
// PostgreSQL, exact decimals into SQLite.
bool plans_arithmetic(D s, D t) {
  return (s == D::MySQL && t == D::PostgreSQL) || (t == D::SQLite && s != D::SQLite && s != D::BigQuery);
}
// The targets a COUNT has a rule for: Snowflake's filter, the others' distinct tuples.
constexpr DialectSet kCountPlanTargets{D::Snowflake, D::PostgreSQL, D::DuckDB, D::Trino, D::Presto};
// The pairs an INTERVAL has a rule for: its text read across dialects, a unit's amount spelled
// into PostgreSQL, Snowflake and Redshift.
bool plans_intervals(D s, D t) { return s != t || t == D::PostgreSQL || t == D::Snowflake || t == D::Redshift; }
// The pairs YEAR, MONTH and DAY of a text have a rule for: the Hive family's, read as a date.
constexpr DialectSet kDatePartTextTargets{D::PostgreSQL, D::DuckDB, D::Trino, D::Presto, D::Redshift, D::Athena};
bool plans_date_parts(D s, D t) { return kHiveFamily.contains(s) && kDatePartTextTargets.contains(t); }
bool plans_tables(D s, D t) {
  return (kTsqlTargets.contains(s) && !kTsqlTargets.contains(t)) || (s != D::Snowflake && t == D::Snowflake);
}

Plan plan_create_table(const CreateTable& c, const Pair& p) {
  if (p.s == D::Oracle && kOracleDateRenamed.contains(p.t) &&
      std::ranges::any_of(c.columns, [](const ColumnDef& col) { return is_oracle_date(col.data_type); }))
    return type_action(17);
  if (kTsqlTargets.contains(p.s) && !kTsqlTargets.contains(p.t) && c.name.name.name.starts_with("#")) return statement(3);
  const bool like_copy = c.columns.empty() && std::ranges::any_of(c.constraints, [](const TableConstraint& t) {
                           return std::holds_alternative<TableConstraint::Like>(t.v);
                         });
  if (like_copy) {
    if (p.target({D::DuckDB, D::SQLite, D::Drill})) return statement(9);
    if (kTsqlTargets.contains(p.t)) return statement(10);
    if (p.t == D::ClickHouse) return statement(11);
    return std::nullopt;
  }
  if (p.t == D::DuckDB && p.source({D::DuckDB, D::Hive, D::Spark, D::Databricks}) && !c.properties.empty()) return statement(5);
  return std::nullopt;
}

Plan plan_alter_table(const AlterTable& a, const Pair& p) {
  if (a.actions.empty()) return std::nullopt;
  const auto* rename = std::get_if<AlterTableAction::RenameTable>(&a.actions.front().v);
  if (!rename) return std::nullopt;
  if (kTsqlTargets.contains(p.t)) return statement(6);
  if (p.target({D::PostgreSQL, D::BigQuery, D::DuckDB, D::Redshift, D::Doris, D::StarRocks}) && rename->value.schema)
    return statement(2);
  return std::nullopt;
}

Plan plan_by_kind(const Expression& node, const Pair& p);

}  // namespace

std::optional<PlannedAction> plan_action(const Expression& node, const NormalizationContext& context) {
  const Pair p{context.source, context.target, context.numeric_classes, context.column_type};
  switch (node.kind()) {
    case Kind::AggregateFunction: return plan_aggregate_call(node.as<AggregateFunction>(), p);
    case Kind::Function: return plan_function_call(node.as<Function>(), p);
    default: return plan_by_kind(node, p);
  }
}

namespace {

// PostgreSQL's epoch and the parts Trino's EXTRACT has no field for (ISODOW and the sub-second
// parts aside, which the weekday and sub-second rules count).
bool lacks_trino_field(const DateTimeField& field) {
  if (std::holds_alternative<DateTimeField::Epoch>(field.v)) return true;
  const auto* custom = std::get_if<DateTimeField::Custom>(&field.v);
  return custom && !ascii_iequals(custom->value, "ISODOW") && !temporal::sub_second_part_from_name(ascii_uppercase(custom->value));
}

// The targets whose ISO week is not WEEKOFYEAR.
constexpr DialectSet kIsoWeekCalls{D::BigQuery, D::PostgreSQL, D::Redshift, D::SQLite, D::Oracle, D::Trino, D::Presto, D::ClickHouse};

// The kinds of the switch below, Extract, the tests before it and the kinds planned for some
// pairs only aside: a kind added there is added here, or its nodes are never planned.
constexpr KindSet kPlannedByKind{
    Kind::AddMonths, Kind::AlterTable, Kind::Any, Kind::AnyValue, Kind::ApproxCountDistinct,
    Kind::ApproxQuantile, Kind::Array, Kind::ArrayAgg, Kind::ArrayContains, Kind::ArrayDistinct,
    Kind::ArrayExcept, Kind::ArrayFunc, Kind::ArrayLength, Kind::ArrayPosition, Kind::ArrayRemove,
    Kind::ArrayReverse, Kind::ArraySize, Kind::ArrayUniqueAgg, Kind::AtTimeZone, Kind::BitwiseAndAgg,
    Kind::BitwiseOrAgg, Kind::BitwiseXorAgg, Kind::Cardinality, Kind::Cast, Kind::Cbrt, Kind::Ceil,
    Kind::Coalesce, Kind::CombinedParameterizedAgg, Kind::Concat, Kind::CreateTable,
    Kind::CurrentTime, Kind::CurrentTimestamp, Kind::CurrentTimestampLTZ, Kind::CurrentUser, Kind::DataType,
    Kind::DateDiff, Kind::DateTrunc, Kind::DayOfMonth, Kind::DayOfWeek, Kind::DayOfWeekIso,
    Kind::DayOfYear, Kind::Dayname, Kind::Decode, Kind::DecodeCase, Kind::Div, Kind::DropTable, Kind::ElementAt,
    Kind::Epoch, Kind::EpochMs, Kind::Except, Kind::Filter, Kind::First, Kind::Floor, Kind::GroupConcat,
    Kind::IfFunc, Kind::Intersect, Kind::JSONArray, Kind::JSONArrayAgg, Kind::JsonArray,
    Kind::JsonArrayLength, Kind::JsonExtract, Kind::JsonExtractPath, Kind::JsonExtractScalar, Kind::JsonKeys,
    Kind::JsonQuery, Kind::JsonType, Kind::JsonValue, Kind::LastDay, Kind::ListAgg, Kind::Literal,
    Kind::Localtime, Kind::Localtimestamp, Kind::Lower, Kind::MapFromArrays, Kind::MapFunc, Kind::Median,
    Kind::Monthname, Kind::MonthsBetween, Kind::NextDay, Kind::Nvl, Kind::Nvl2,
    Kind::Parameter, Kind::RegexpILike, Kind::RegexpLike, Kind::Round,
    Kind::SafeCast, Kind::SafeDivide, Kind::SetStatement, Kind::SimilarTo, Kind::Split, Kind::Stddev,
    Kind::StrPosition, Kind::StringAgg, Kind::Struct, Kind::Subscript,
    Kind::TableSample, Kind::TimestampTrunc, Kind::ToJson, Kind::ToNumber, Kind::TryCast, Kind::Union,
    Kind::Upper, Kind::Variance, Kind::WeekOfYear, Kind::WindowFunction, Kind::WithinGroup, Kind::Xor,
};

Plan plan_by_kind(const Expression& node, const Pair& p) {
  const Kind kind = node.kind();
  const bool tsql_target = kTsqlTargets.contains(p.t);
  if (kind == Kind::Extract) {
    const auto& extract = node.as<ExtractFunc>();
    if (lacks_epoch_part(p) && epoch_of_date_time(extract.field, *extract.this_, p)) return temporal(37);
    constexpr DialectSet kFromMinuteTargets{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave, D::CockroachDB,
                                            D::DuckDB,     D::Spark,    D::Databricks,  D::Exasol,     D::Trino,
                                            D::Presto,     D::Athena,   D::Dune};
    const bool minute_fraction = p.s == D::PostgreSQL && (tsql_target || kWithinSecondTargets.contains(p.t));
    // Snowflake's and BigQuery's SECOND, MILLISECOND and MICROSECOND are whole counts within their
    // unit, as the MySQL family's are.
    const bool whole_source = kMySqlFamily.contains(p.s) || p.s == D::Snowflake || p.s == D::BigQuery;
    // Oracle's EXTRACT(SECOND) keeps the fraction of the second, and so does SQLite's, which
    // has no finer part of its own. Oracle's seconds reach whole ones with their fraction.
    const bool second_fraction = whole_source && (kFromMinuteTargets.contains(p.t) || p.t == D::Oracle ||
                                                  ((p.s == D::Snowflake || p.s == D::BigQuery) && kMySqlFamily.contains(p.t)));
    const bool seconds_differ = ((whole_source || temporal::kWholeSecondSources.contains(p.s)) &&
                               (kFromMinuteTargets.contains(p.t) || p.t == D::Oracle || p.t == D::SQLite)) ||
                              (p.s == D::Oracle && (tsql_target || kWithinSecondTargets.contains(p.t)));
    if (seconds_differ && temporal::sub_second_extract(node).transform([](const auto& e) { return e.part; }) ==
                            temporal::SubsecondPart::Second)
      return temporal(1);
    if (p.s == D::PostgreSQL && kTrinoLike.contains(p.t) && lacks_trino_field(node.as<ExtractFunc>().field)) return temporal(36);
    // DuckDB's MILLISECOND and MICROSECOND count from the minute; Oracle's EXTRACT has neither.
    const bool duckdb_minute_part = p.s == D::DuckDB && p.t == D::Oracle;
    if ((minute_fraction || second_fraction || duckdb_minute_part) && temporal::is_sub_second_extract(node)) return temporal(1);
    // BigQuery's ISOWEEK part, which only T-SQL's and Oracle's rewrites of EXTRACT already spell.
    if (p.s == D::BigQuery && temporal::is_iso_week_extract(node) && !p.target({D::BigQuery, D::Snowflake, D::TSQL, D::Fabric, D::Oracle}))
      return temporal(35);
    return temporal::numbers_weekdays_differently(node, p.s, p.t) ? temporal(8) : std::nullopt;
  }
  if (kind == Kind::Subquery && tsql_target) {
    const auto& s = node.as<Subquery>();
    if (s.alias && s.column_aliases.empty() && is_values_with_rows(s.this_.get())) return statement(1);
  }
  if (tsql_target && p.s != p.t && has_json_returning_clause(node)) return json(0);
  switch (kind) {
    case Kind::Literal: {
      // The targets that read a DATETIME literal, or write it their own way.
      constexpr DialectSet kDatetimeLiteralTargets{D::BigQuery, D::Generic, D::SQLite, D::Snowflake, D::DuckDB};
      if (is_literal_of<Literal::Datetime>(node) && !kDatetimeLiteralTargets.contains(p.t)) return temporal(39);
      // Oracle's TIMESTAMP literal stays one, written as its text: SQLite's rules for Oracle's
      // dates tell it from a text by its kind.
      if (p.t == D::SQLite && p.s != D::SQLite &&
          ((is_literal_of<Literal::Timestamp>(node) && p.s != D::Oracle) || is_literal_of<Literal::Datetime>(node) ||
           is_literal_of<Literal::Time>(node)))
        return type_action(19);
      auto text = is_literal_of<Literal::EscapeString>(node) ? string_kind_literal_text(node) : std::nullopt;
      return text && text->find_first_of("\n\r\t") != std::string_view::npos ? scalar(10) : std::nullopt;
    }
    case Kind::Column: {
      const auto& c = node.as<Column>();
      return plans_columns(p.s, p.t) && !c.table && c.name.name == "STRAIGHT_JOIN" ? statement(7) : std::nullopt;
    }
    case Kind::Table: {
      if (!plans_tables(p.s, p.t)) return std::nullopt;
      const auto& t = node.as<TableRef>();
      if (kTsqlTargets.contains(p.s) && !tsql_target && t.name.name.starts_with("#")) return statement(3);
      if (p.s != D::Snowflake && p.t == D::Snowflake && t.table_sample && !t.table_sample->explicit_method)
        return statement(8);
      return std::nullopt;
    }
    case Kind::Cast: return interval_text_read_apart(node, p) ? scalar(27) : plan_cast(node.as<Cast>(), p);
    case Kind::Div: {
      const auto& d = node.as<BinaryOp>();
      constexpr DialectSet kDivisionTargets{D::PostgreSQL, D::BigQuery,   D::Snowflake, D::SQLite, D::Trino,
                                            D::Presto,     D::Redshift,   D::TSQL,      D::Fabric, D::Oracle, D::Databricks,
                                            D::Athena,     D::Teradata,   D::Materialize, D::RisingWave, D::Drill};
      const bool guarded = d.right && is_call_named(*d.right, "NULLIF");
      // DuckDB's quotient is a fraction, an infinity or NaN by zero; the MySQL family's a
      // fraction too, NULL by zero: a NULLIF divisor guards the zero, not the fraction.
      if (p.s == D::DuckDB && p.t != D::DuckDB && p.t != D::Generic) return op(9);
      // The Trino family's quotient of doubles is an infinity or NaN by zero too.
      if (kTrinoFamily.contains(p.s) && !kTrinoFamily.contains(p.t) && p.t != D::DuckDB && p.t != D::Generic &&
          !guarded && double_quotient_in(d, p.s))
        return op(9);
      if (p.source({D::MySQL, D::ClickHouse, D::Doris, D::SingleStore, D::TiDB}) && kDivisionTargets.contains(p.t))
        return op(9);
      // ClickHouse's `/` gives a Float64 and BigQuery's of integers a FLOAT64, MySQL's of exact
      // numbers a DECIMAL of four places more.
      if (p.source({D::ClickHouse, D::BigQuery}) && p.t == D::MySQL) return op(9);
      // MySQL's quotient by zero is NULL in a query but fails a strict UPDATE or INSERT.
      if (kHiveFamily.contains(p.s) && p.t == D::MySQL && !guarded) return op(9);
      // Spark, Databricks and Hive divide integers as fractions too (NULL for a zero divisor
      // outside ANSI mode); Databricks is one of them.
      if (kHiveFamily.contains(p.s) && kDivisionTargets.contains(p.t) && p.t != D::Databricks && !guarded &&
          may_divide_integers(d, p))
        return op(9);
      // Generic SQL divides integers as fractions; SQLite truncates them.
      if (p.s == D::Generic && p.t == D::SQLite && may_divide_integers(d, p)) return op(9);
      // BigQuery's and Snowflake's `/` yield a fraction of integers too.
      if (p.source({D::BigQuery, D::Snowflake}) && p.t != p.s && kDivisionTargets.contains(p.t) &&
          may_divide_integers(d, p))
        return op(9);
      if (p.t == D::SQLite && p.s != D::SQLite && divides_sqlite_decimals(d, p.numeric_classes)) return op(9);
      // PostgreSQL's FLOOR(i) is a double and its SUM of a BIGINT a NUMERIC, SQLite's an integer
      // of both: each divides the other's way.
      if (p.s == D::PostgreSQL && p.t == D::SQLite && d.left && d.right &&
          (postgres_never_integer(*d.left) || postgres_never_integer(*d.right) ||
           postgres_numeric_sum(*d.left, false) || postgres_numeric_sum(*d.right, false)))
        return op(9);
      if (p.s == D::SQLite && p.t == D::PostgreSQL && d.left && d.right &&
          (sqlite_integer_rounded(*d.left) || sqlite_integer_rounded(*d.right) || sqlite_mixed_choice(*d.left) ||
           sqlite_mixed_choice(*d.right) || postgres_numeric_sum(*d.left, true) || postgres_numeric_sum(*d.right, true)))
        return op(36);
      // T-SQL's SUM of integers is an integer too, which its `/` divides as one.
      if (kTsqlFamily.contains(p.s) && p.t == D::PostgreSQL && d.left && d.right &&
          (postgres_numeric_sum(*d.left, true) || postgres_numeric_sum(*d.right, true)))
        return op(36);
      return p.source({D::PostgreSQL, D::Redshift, D::TSQL}) && p.t == D::ClickHouse ? op(1) : std::nullopt;
    }
    case Kind::Concat:
      // Oracle reads NULL as '' in a || chain, where every other dialect's is NULL.
      if ((p.s == D::Oracle) != (p.t == D::Oracle)) return scalar(7);
      // T-SQL's + adds numbers, where every other dialect's || joins the operands' texts.
      if (into_tsql(p)) return op(18);
      return p.source({D::PostgreSQL, D::Redshift}) && p.target({D::Trino, D::Presto}) ? op(17) : std::nullopt;
    case Kind::WindowFunction: return plan_window_function(node.as<WindowFunction>(), p);
    case Kind::Union:
    case Kind::Intersect:
    case Kind::Except:
      return p.t == D::MySQL && operators::set_operation_needs_named_keys(node, p.t) ? op(32) : std::nullopt;
    case Kind::Ordered: {
      const auto& o = node.as<Ordered>();
      if (p.t == D::MySQL && o.nulls_first) return op(15);
      // MySQL's writer emulates a stated placement, so its keys are made explicit too.
      return !o.nulls_first && p.s != D::Vertica && p.s != p.t ? op(10) : std::nullopt;
    }
    case Kind::WithinGroup: {
      const Expression* inner = node.as<WithinGroup>().this_.get();
      if (!inner) return std::nullopt;
      if (p.s == D::Snowflake && p.target({D::DuckDB, D::Trino, D::Presto, D::PostgreSQL}) &&
          (inner->kind() == Kind::ArrayAgg || aggregates::is_collection_or_empty_array(*inner)))
        return aggregate(1);
      if (inner->kind() == Kind::ArrayAgg && p.target({D::DuckDB, D::Trino, D::Presto, D::PostgreSQL})) return aggregate(39);
      if (inner->kind() == Kind::StringAgg || is_call_named(*inner, "STRING_AGG")) return aggregate(5);
      if (inner->kind() == Kind::ListAgg && kListAggReplaced.contains(p.t)) return aggregate(5);
      if (aggregates::is_text_aggregation_or_empty(*inner)) return aggregate(5);
      // A STRING_AGG the walk has already turned into GROUP_CONCAT still carries its ordering here.
      if (inner->kind() == Kind::GroupConcat &&
          p.target({D::MySQL, D::SQLite, D::Doris, D::StarRocks, D::SingleStore}))
        return aggregate(5);
      if (p.target({D::Spark, D::Trino, D::Presto, D::Databricks, D::Athena, D::BigQuery}) &&
          (inner->kind() == Kind::PercentileCont || is_call_named_any(*inner, {"PERCENTILE_CONT", "PERCENTILE_DISC"})))
        return aggregate(27);
      if (p.t == D::DuckDB && p.s != D::DuckDB && is_call_named(*inner, "PERCENTILE_CONT")) return aggregate(40);
      return std::nullopt;
    }
    case Kind::DataType: return plan_data_type(node.as<DataType>(), p);
    case Kind::Split:
      return p.target({D::TSQL, D::Fabric, D::PostgreSQL, D::Hive, D::Spark, D::Databricks, D::Trino, D::Presto,
                       D::Athena}) ||
                     (p.s == D::BigQuery && p.t == D::Snowflake)
                 ? scalar(7) : std::nullopt;
    case Kind::Array: return p.target({D::PostgreSQL, D::Redshift}) ? collection(6) : std::nullopt;
    case Kind::Interval: {
      if (!plans_intervals(p.s, p.t)) return std::nullopt;
      const auto& i = node.as<Interval>();
      // MySQL's DAY_HOUR and the other compound units read their amount's text in MySQL's way.
      const bool compound = i.unit && std::holds_alternative<IntervalUnitSpec::Span>(i.unit->v);
      if (compound && kMySqlFamily.contains(p.s) && !kMySqlFamily.contains(p.t)) return scalar(11);
      if (interval_text_read_apart(node, p)) return scalar(27);
      return p.target({D::PostgreSQL, D::Snowflake, D::Redshift}) && i.unit && is_string_literal(i.this_.get())
                 ? scalar(11) : std::nullopt;
    }
    case Kind::Upper: {
      const Expression* operand = node.as<UnaryFunc>().this_.get();
      return p.s == D::BigQuery && operand && operand->kind() == Kind::Lower ? scalar(5) : std::nullopt;
    }
    case Kind::Lower: {
      const Expression* operand = node.as<UnaryFunc>().this_.get();
      if (p.s != D::BigQuery || !operand) return std::nullopt;
      return operand->kind() == Kind::Lower || (is_call_named(*operand, "TO_HEX") && p.t == D::BigQuery) ? scalar(4)
                                                                                                          : std::nullopt;
    }
    case Kind::RegexpLike:
      if (tsql_target) return op(7);
      if (p.s == D::Snowflake && p.t == D::DuckDB) return op(26);
      if (p.s == D::Snowflake && p.t == D::ClickHouse) return op(29);
      if (p.s != D::DuckDB && p.s != D::Snowflake && p.t == D::DuckDB) return op(6);
      return regexp_like_unanchored_into_exasol(p) ? op(28) : std::nullopt;
    case Kind::RegexpILike:
      if (tsql_target) return op(7);
      return regexp_like_unanchored_into_exasol(p) ? op(28) : std::nullopt;
    case Kind::Round: return p.s == D::Snowflake && p.t == D::ClickHouse ? scalar(1) : std::nullopt;
    case Kind::Cbrt: return into_tsql(p) ? scalar(18) : std::nullopt;
    // DuckDB's, PostgreSQL's, MySQL's and SQLite's CEIL and FLOOR take no places.
    case Kind::Ceil:
      return node.as<CeilFunc>().decimals && !node.as<CeilFunc>().to && p.target({D::DuckDB, D::PostgreSQL, D::MySQL, D::SQLite})
                 ? scalar(28) : std::nullopt;
    case Kind::Floor:
      return node.as<FloorFunc>().scale && !node.as<FloorFunc>().to && p.target({D::DuckDB, D::PostgreSQL, D::MySQL, D::SQLite})
                 ? scalar(28) : std::nullopt;
    case Kind::CurrentTime:
    case Kind::CurrentTimestamp:
    case Kind::CurrentTimestampLTZ:
    case Kind::Localtime:
    case Kind::Localtimestamp: return p.s == D::Snowflake && p.t == D::ClickHouse ? temporal(2) : std::nullopt;
    case Kind::AtTimeZone:
      return p.target({D::BigQuery, D::Snowflake, D::Spark, D::Trino, D::Presto, D::Databricks, D::Athena, D::Hive})
                 ? temporal(7) : std::nullopt;
    // SQLite has no DATEDIFF: the difference is counted from the calendar fields. DuckDB reads
    // a unit only from text, and PostgreSQL, MySQL's family, the Presto family and the Hive family count elapsed
    // units or have no DATEDIFF (nor have Oracle, Exasol and PostgreSQL's relatives): Snowflake's typed
    // difference goes through the DATEDIFF rule, which counts its boundaries.
    case Kind::DateDiff:
      return p.t == D::SQLite || (p.s == D::Snowflake && p.target({D::DuckDB, D::PostgreSQL, D::MySQL, D::TiDB, D::Doris,
                                                                     D::StarRocks, D::SingleStore, D::Trino, D::Presto,
                                                                     D::Athena, D::Spark, D::Databricks, D::Hive,
                                                                     D::Oracle, D::Materialize, D::RisingWave,
                                                                     D::CockroachDB, D::Exasol}))
                 ? scalar(7) : std::nullopt;
    case Kind::DateTrunc:
    case Kind::TimestampTrunc: return p.s == D::Snowflake && p.t == D::DuckDB ? type_action(3) : std::nullopt;
    case Kind::Coalesce: {
      const auto& name = node.as<VarArgFunc>().original_name;
      return name && *name == "IFNULL" && !(p.s == D::BigQuery && p.t == D::BigQuery) ? scalar(21) : std::nullopt;
    }
    case Kind::IfFunc: {
      const Expression* otherwise = node.as<IfFunc>().false_value.get();
      return p.s == D::Snowflake && p.target({D::SQLite, D::Trino, D::Presto}) && otherwise && otherwise->kind() == Kind::Div
                 ? op(0) : std::nullopt;
    }
    case Kind::Nvl: return node.as<BinaryFunc>().original_name ? scalar(8) : std::nullopt;
    case Kind::Nvl2:
      return !p.target({D::Snowflake, D::Spark, D::Redshift, D::Oracle, D::Databricks, D::Teradata, D::Vertica})
                 ? scalar(20) : std::nullopt;
    case Kind::TryCast:
      if (is_sqlite_date_time_cast(node.as<Cast>(), p)) return type_action(19);
      if (is_fraction_cast_across_rounding(node.as<Cast>(), p.s, p.t, true) ||
          is_text_cast_across_reading(node.as<Cast>(), p.s, p.t, true))
        return type_action(1);
      // A Hive-family TRY_CAST of a text with a fraction gives the number cut toward zero.
      if (kHiveFamily.contains(p.s) && p.target({D::TSQL, D::Fabric})) return type_action(8);
      return p.s == D::DuckDB && std::holds_alternative<DT::Json>(node.as<Cast>().to.v) && kTrinoFamily.contains(p.t)
                 ? json(8) : std::nullopt;
    case Kind::SafeCast:
      if (is_sqlite_date_time_cast(node.as<Cast>(), p)) return type_action(19);
      if (is_fraction_cast_across_rounding(node.as<Cast>(), p.s, p.t, true) ||
          is_text_cast_across_reading(node.as<Cast>(), p.s, p.t, true))
        return type_action(1);
      return p.s == D::BigQuery && p.t != D::BigQuery && node.as<Cast>().format ? type_action(6) : std::nullopt;
    case Kind::Count: {
      if (!kCountPlanTargets.contains(p.t)) return std::nullopt;
      const auto& c = node.as<CountFunc>();
      if (p.t == D::Snowflake && c.filter) return aggregate(19);
      const Expression* counted = without_parens(c.this_.get());
      return c.distinct && counted && counted->kind() == Kind::Tuple &&
                     p.target({D::PostgreSQL, D::DuckDB, D::Trino, D::Presto})
                 ? aggregate(13) : std::nullopt;
    }
    case Kind::GroupConcat: return aggregate(6);
    case Kind::ListAgg: return kListAggReplaced.contains(p.t) ? aggregate(5) : std::nullopt;
    case Kind::StringAgg:
      return p.target({D::MySQL, D::SQLite, D::Spark, D::Databricks, D::Doris, D::StarRocks, D::SingleStore})
                 ? aggregate(5) : std::nullopt;
    case Kind::ArrayAgg: return plan_array_agg(node.as<AggFunc>(), p);
    case Kind::ArrayUniqueAgg: return array_unique_agg_plan(static_cast<bool>(node.as<AggFunc>().filter), p);
    case Kind::Stddev:
      if (deviation_form_differs(p)) return aggregate(31);
      return p.t == D::ClickHouse ? aggregate(15) : filter_rule(node.as<AggFunc>(), p);
    case Kind::Variance:
      if (deviation_form_differs(p)) return aggregate(31);
      return p.t == D::ClickHouse ? aggregate(14) : filter_rule(node.as<AggFunc>(), p);
    case Kind::Median:
      return p.s != D::ClickHouse && p.t == D::ClickHouse ? aggregate(30) : filter_rule(node.as<AggFunc>(), p);
    case Kind::First: {
      const auto& f = node.as<AggFunc>();
      if (p.t == D::Snowflake && f.filter) return aggregate(19);
      return p.t == D::DuckDB && f.ignore_nulls == true ? aggregate(26) : std::nullopt;
    }
    case Kind::AnyValue: {
      const auto& f = node.as<AggFunc>();
      if (p.s == D::BigQuery && p.t == D::DuckDB && f.having_max) return aggregate(3);
      return p.target({D::Spark, D::Databricks}) && !p.source({D::Spark, D::Databricks}) && !f.ignore_nulls
                 ? aggregate(18) : std::nullopt;
    }
    case Kind::ApproxCountDistinct: return kTrinoFamily.contains(p.t) ? aggregate(20) : std::nullopt;
    case Kind::Decode:
    case Kind::DecodeCase: return !p.target({D::Snowflake, D::Oracle, D::Vertica}) ? scalar(24) : std::nullopt;
    case Kind::Year:
    case Kind::Month:
    case Kind::Day:
      return plans_date_parts(p.s, p.t) && is_string_literal(node.as<UnaryFunc>().this_.get()) ? type_action(14)
                                                                                              : std::nullopt;
    case Kind::DayOfWeek:
    case Kind::DayOfWeekIso:
    case Kind::DayOfMonth:
    case Kind::DayOfYear:
      return temporal::numbers_weekdays_differently(node, p.s, p.t) ? temporal(8) : std::nullopt;
    case Kind::WeekOfYear:
      if (p.t == D::Snowflake) return p.s != D::Snowflake ? temporal(35) : std::nullopt;
      return kIsoWeekCalls.contains(p.t) ? temporal(35) : std::nullopt;
    case Kind::AddMonths: return temporal(11);
    case Kind::NextDay:
      return p.target({D::SQLite, D::PostgreSQL, D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks, D::BigQuery,
                       D::Trino, D::Presto, D::Athena, D::TSQL, D::Fabric})
                 ? temporal(38) : std::nullopt;
    // SQLite reads decimal literals as binary floating point; BigQuery's are FLOAT64 already.
    case Kind::Add:
    case Kind::Sub:
    case Kind::Mul:
      if (!plans_arithmetic(p.s, p.t)) return std::nullopt;
      if (p.s == D::MySQL && p.t == D::PostgreSQL && operators::holds_mysql_exact_quotient(node)) return op(34);
      return p.t == D::SQLite && operators::is_exact_decimal_arithmetic(node) ? op(33) : std::nullopt;
    case Kind::MonthsBetween: return !kHiveFamily.contains(p.t) ? temporal(10) : std::nullopt;
    case Kind::LastDay:
      // Oracle's keeps the DATE's time of day.
      if (p.s == D::Oracle && p.target({D::PostgreSQL, D::DuckDB, D::MySQL, D::SQLite})) return scalar(6);
      if (p.s == D::BigQuery && node.as<LastDayFunc>().unit) return !p.target({D::BigQuery, D::Snowflake}) ? scalar(6) : std::nullopt;
      // Snowflake's end of a week, quarter or year, which only these targets' own calls keep.
      if (node.as<LastDayFunc>().unit && !p.target({D::BigQuery, D::Snowflake, D::DuckDB})) return scalar(6);
      // The Presto family, SQLite and PostgreSQL's descendants but Redshift have no LAST_DAY.
      if (p.target({D::SQLite, D::Materialize, D::CockroachDB, D::RisingWave})) return scalar(6);
      return kTrinoFamily.contains(p.t) ? scalar(7) : std::nullopt;
    // Snowflake's three-letter names, which DuckDB's own transform spells.
    case Kind::Dayname:
    case Kind::Monthname:
      return p.s == D::Snowflake && !p.target({D::Snowflake, D::Databricks, D::DuckDB}) ? scalar(7) : std::nullopt;
    case Kind::Epoch: return p.t != D::DuckDB ? temporal(4) : std::nullopt;
    case Kind::EpochMs: return p.t != D::DuckDB ? temporal(5) : std::nullopt;
    case Kind::ArrayFunc: {
      if (node.as<ArrayConstructor>().bracket_notation) return p.s == D::BigQuery && p.t == D::Redshift ? collection(6) : std::nullopt;
      return p.target({D::BigQuery, D::Snowflake, D::DuckDB, D::Hive, D::Spark, D::Trino, D::Presto, D::ClickHouse,
                       D::Databricks, D::Athena, D::StarRocks})
                 ? collection(2) : std::nullopt;
    }
    case Kind::ArraySize: return p.t == D::Drill ? collection(17) : collection(1);
    // BigQuery's length of a JSON array it extracted is the target's JSON array length.
    case Kind::ArrayLength:
      return p.s == D::BigQuery && json::json_type_names_known(p.t) && extracts_json_array(node) ? json(24) : collection(1);
    case Kind::Cardinality: return p.s == D::DuckDB && p.t == D::DuckDB ? std::nullopt : collection(1);
    case Kind::ArrayContains:
      if (p.target({D::Trino, D::Presto, D::Snowflake}) && !(p.s == D::Snowflake && p.t == D::Snowflake)) return collection(9);
      if (p.source({D::Spark, D::Databricks}) && p.target({D::DuckDB, D::PostgreSQL})) return collection(24);
      if (p.s == D::DuckDB && p.t == D::PostgreSQL) return collection(24);
      return p.s == D::Snowflake && p.t == D::DuckDB ? collection(22) : std::nullopt;
    case Kind::ArrayPosition:
      if (p.t == D::Snowflake && p.s != D::Snowflake) return collection(19);
      if ((p.source({D::Spark, D::Databricks}) || kTrinoFamily.contains(p.s)) && p.target({D::DuckDB, D::PostgreSQL}))
        return collection(25);
      return p.s == D::Snowflake && p.t == D::DuckDB ? collection(23) : std::nullopt;
    case Kind::ArrayReverse: return p.t == D::ClickHouse ? collection(16) : std::nullopt;
    case Kind::ArrayDistinct:
      if (p.s == D::Snowflake && p.t == D::DuckDB) return collection(20);
      if ((p.source({D::Spark, D::Databricks}) || kTrinoFamily.contains(p.s)) && p.t == D::DuckDB) return collection(26);
      return p.t == D::ClickHouse ? collection(21) : std::nullopt;
    case Kind::ArrayExcept:
      return p.target({D::Snowflake, D::DuckDB, D::Trino, D::Presto, D::Athena}) ? collection(18) : std::nullopt;
    case Kind::ArrayRemove: return p.target({D::BigQuery, D::DuckDB, D::ClickHouse}) ? collection(15) : std::nullopt;
    case Kind::Struct: return p.s == D::DuckDB && (p.t == D::BigQuery || kTrinoFamily.contains(p.t)) ? collection(7) : std::nullopt;
    case Kind::MapFunc:
      // DuckDB's braces without MAP are a struct.
      return node.as<MapConstructor>().curly_brace_syntax && !node.as<MapConstructor>().with_map_keyword && p.s == D::DuckDB &&
                     (p.target({D::BigQuery, D::ClickHouse, D::Spark, D::Databricks, D::Hive}) || kTrinoFamily.contains(p.t))
                 ? collection(7) : std::nullopt;
    case Kind::MapFromArrays: return !p.target({D::Spark, D::Databricks}) ? collection(10) : std::nullopt;
    case Kind::ElementAt:
      return p.target({D::BigQuery, D::PostgreSQL}) || (p.s == D::DuckDB) != (p.t == D::DuckDB) ? collection(3) : std::nullopt;
    case Kind::JsonExtract: return plan_json_extract(node.as<JsonExtractFunc>(), p);
    case Kind::JsonExtractScalar: return plan_json_extract_scalar(node.as<JsonExtractFunc>(), p);
    case Kind::JsonExtractPath: return tsql_target ? json(18) : std::nullopt;
    case Kind::JsonArray: return p.t == D::Snowflake ? scalar(7) : std::nullopt;
    case Kind::JsonQuery: return json(5);
    // A value read with RETURNING keeps its call: the target's spelling would drop the type.
    case Kind::JsonValue: return node.as<JsonExtractFunc>().returning ? std::nullopt : json(5);
    case Kind::JsonKeys: return p.target({D::Snowflake, D::Spark, D::Databricks}) ? json(23) : std::nullopt;
    case Kind::JsonType: return json::json_type_names_move(p.s, p.t) ? json(29) : std::nullopt;
    case Kind::JsonArrayLength: return json::json_kinds_move(p.s, p.t) ? json(30) : std::nullopt;
    case Kind::ToJson: return p.s != p.t && p.target({D::BigQuery, D::DuckDB, D::Trino, D::Presto}) ? json(13) : std::nullopt;
    case Kind::Parameter: {
      const ParameterStyle style = node.as<Parameter>().style;
      return p.s == D::DuckDB && p.t == D::BigQuery &&
                     (style == ParameterStyle::Dollar || style == ParameterStyle::DoubleDollar)
                 ? op(12) : std::nullopt;
    }
    case Kind::SimilarTo:
      return kPostgresOrCockroach.contains(p.s) && (tsql_target || p.target({D::SQLite, D::MySQL})) &&
                     similar_to_reads_as_like(node.as<SimilarToExpr>())
                 ? op(8) : std::nullopt;
    case Kind::Any: {
      const auto& q = node.as<QuantifiedExpr>();
      const Expression* operand = without_parens(q.subquery.get());
      return p.s == D::PostgreSQL && kHiveFamily.contains(p.t) && q.op && operand &&
                     operand->kind() != Kind::Select && operand->kind() != Kind::Subquery
                 ? op(13) : std::nullopt;
    }
    case Kind::BitwiseAndAgg:
    case Kind::BitwiseOrAgg:
    case Kind::BitwiseXorAgg: {
      if (p.t == D::Snowflake) return aggregate(17);
      const Expression* operand = node.as<AggFunc>().this_.get();
      if (p.t != D::DuckDB || !operand || operand->kind() != Kind::Cast) return std::nullopt;
      const DataType& to = operand->as<Cast>().to;
      return std::holds_alternative<DT::Float>(to.v) || std::holds_alternative<DT::Double>(to.v) ||
                     std::holds_alternative<DT::Decimal>(to.v) || custom_named(to, {"REAL"})
                 ? type_action(10) : std::nullopt;
    }
    case Kind::Subscript: {
      // BigQuery's own forms have a rule of their own.
      const bool differ = (collections::kZeroBasedArrays.contains(p.s) && collections::kOneBasedArrays.contains(p.t)) ||
                          (collections::kOneBasedArrays.contains(p.s) && collections::kZeroBasedArrays.contains(p.t));
      const bool from_the_end = collections::kIndexFromTheEnd.contains(p.s) && !collections::kIndexFromTheEnd.contains(p.t) &&
                                collections::kOneBasedArrays.contains(p.t);
      const bool fails_past_the_end = kTrinoFamily.contains(p.t) && collections::kNullPastTheEnd.contains(p.s);
      return (differ || from_the_end || fails_past_the_end) && p.s != D::BigQuery ? collection(5) : std::nullopt;
    }
    case Kind::CreateTable: return plan_create_table(node.as<CreateTable>(), p);
    case Kind::DropTable:
      return kTsqlTargets.contains(p.s) && !tsql_target &&
                     std::ranges::any_of(node.as<DropTable>().names,
                                         [](const TableRef& t) { return t.name.name.starts_with("#"); })
                 ? statement(3) : std::nullopt;
    case Kind::AlterTable: return plan_alter_table(node.as<AlterTable>(), p);
    // DuckDB's own SET x = 1 sets a setting (SET threads = 4); only other dialects' SET is a variable.
    case Kind::SetStatement:
      return p.t == D::DuckDB && p.s != D::DuckDB && !kTsqlTargets.contains(p.s) &&
                     std::ranges::any_of(node.as<SetStatement>().items, [](const SetItem& i) { return !i.kind; })
                 ? statement(0) : std::nullopt;
    case Kind::Filter: return p.t == D::Snowflake ? scalar(13) : std::nullopt;
    case Kind::TableSample: {
      const auto& sample = node.as<TableSample>().sample;
      if (sample && sample->explicit_method) return std::nullopt;
      // ClickHouse's and Teradata's bare SAMPLE number carries its own unit, which the writer says.
      if (sample && sample->use_sample_keyword && (p.s == D::ClickHouse || p.s == D::Teradata)) return std::nullopt;
      if (p.t == D::DuckDB) return statement(4);
      return p.t == D::Snowflake && p.s != D::Snowflake ? statement(8) : std::nullopt;
    }
    case Kind::CombinedParameterizedAgg: return scalar(7);
    case Kind::ToNumber: {
      const auto& t = node.as<ToNumber>();
      // Snowflake's precision and scale are literal numbers its cast names.
      const bool places = !t.precision && !t.scale ? true
                          : p.s == D::Snowflake && functions::integer_value(t.precision.get()) &&
                                (!t.scale || functions::integer_value(t.scale.get()));
      return !t.format && !t.nlsparam && places && !p.target({D::Snowflake, D::Oracle, D::Teradata}) ? scalar(7)
                                                                                                   : std::nullopt;
    }
    case Kind::CurrentUser:
      if (p.t == D::Snowflake) return scalar(9);
      return p.target({D::Spark, D::Databricks}) ? scalar(15) : std::nullopt;
    case Kind::Xor: return !p.target({D::MySQL, D::Doris, D::StarRocks, D::SingleStore}) ? op(11) : std::nullopt;
    case Kind::JSONArray: {
      const auto& a = node.as<JSONArray>();
      return p.t == D::Snowflake && !a.null_handling && !a.return_type && !a.strict ? scalar(7) : std::nullopt;
    }
    case Kind::JSONArrayAgg:
      return p.s != p.t && (p.t == D::PostgreSQL || p.t == D::DuckDB || kMySqlFamily.contains(p.t)) ? aggregate(38)
                                                                                                    : std::nullopt;
    case Kind::ApproxQuantile: return p.t == D::Snowflake ? aggregate(16) : std::nullopt;
    case Kind::SafeDivide: return p.s == D::BigQuery && p.t != D::BigQuery ? op(5) : std::nullopt;
    case Kind::StrPosition: {
      // DuckDB's and SQLite's searches take neither a start nor an occurrence, Trino's no start.
      const auto& sp = node.as<StrPosition>();
      const bool first_match_only = p.t == D::DuckDB || p.t == D::SQLite;
      return (sp.position && (kTrinoFamily.contains(p.t) || first_match_only)) || (sp.occurrence && first_match_only)
                 ? scalar(14) : std::nullopt;
    }
    default: break;
  }
  if (kFilterRuleKinds.contains(kind)) return filter_rule(node.as<AggFunc>(), p);
  return std::nullopt;
}

}  // namespace

KindSet planned_action_kinds(DialectType source, DialectType target) {
  KindSet kinds = kPlannedByKind;
  kinds.add(KindSet{Kind::AggregateFunction, Kind::Function, Kind::Extract});
  // An ORDER BY key's NULL placement is stated into MySQL, and from another dialect but Vertica.
  if (target == D::MySQL || (source != target && source != D::Vertica)) kinds.add(Kind::Ordered);
  if (target == D::Snowflake) kinds.add(kFilterRuleKinds);
  if (plans_columns(source, target)) kinds.add(Kind::Column);
  if (plans_tables(source, target)) kinds.add(Kind::Table);
  if (plans_arithmetic(source, target)) kinds.add(KindSet{Kind::Add, Kind::Sub, Kind::Mul});
  if (kCountPlanTargets.contains(target)) kinds.add(Kind::Count);
  if (plans_intervals(source, target)) kinds.add(Kind::Interval);
  if (plans_date_parts(source, target)) kinds.add(KindSet{Kind::Year, Kind::Month, Kind::Day});
  if (kTsqlTargets.contains(target)) kinds.add(Kind::Subquery);
  if (kTsqlTargets.contains(target) && source != target) kinds.add(kJsonReturningKinds);
  return kinds;
}

}  // namespace trelvane::normalization
