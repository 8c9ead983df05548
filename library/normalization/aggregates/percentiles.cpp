// Percentiles, quantiles and MEDIAN: the name each target gives them, and the forms that
// take the fraction inside the call or under WITHIN GROUP.
#include <charconv>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/dialect_type.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "normalization/aggregates/aggregate_builders.h"
#include "normalization/aggregates/aggregate_rules.h"
#include "normalization/functions/builders.h"
#include "normalization/numeric_class.h"

namespace trelvane::normalization::aggregates {

using namespace ast;
using D = DialectType;
using functions::fn;

namespace {

// Beyond this many buckets the fractions are left to the engine: the call stays as written.
// Zero buckets would divide by zero into a NaN fraction that no SQL literal can hold.
constexpr std::uint64_t kMostQuantileBuckets = 100000;

std::string fraction_text(double q) {
  if (q == 0) return "0";
  if (q == 1) return "1";
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, q, std::chars_format::fixed);
  return error == std::errc{} ? std::string(buffer, end) : std::to_string(q);
}

std::uint64_t bucket_count(const Expression* e) {
  auto text = e ? number_literal_text(*e) : std::nullopt;
  std::uint64_t n = 0;
  if (!text || text->empty()) return 2;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), n);
  return error == std::errc{} && end == text->data() + text->size() ? n : 2;
}

struct TargetNames {
  D target;
  const char* percentile;
  const char* quantile;
};

constexpr TargetNames kTargetNames[] = {
    // BigQuery's take the value first; they are analytic only, which the transpile notes.
    {D::BigQuery, "PERCENTILE_CONT", "PERCENTILE_DISC"},
    {D::DuckDB, "QUANTILE", "QUANTILE"},
    {D::Hive, "PERCENTILE", "PERCENTILE"},
    {D::Spark, "PERCENTILE", "PERCENTILE"},
    {D::Databricks, "PERCENTILE", "PERCENTILE"},
    {D::Trino, "APPROX_PERCENTILE", "APPROX_PERCENTILE"},
    {D::Presto, "APPROX_PERCENTILE", "APPROX_PERCENTILE"},
};

TargetNames names_for(D target) {
  for (const TargetNames& row : kTargetNames)
    if (row.target == target) return row;
  return {target, "PERCENTILE", "QUANTILE"};
}

ExprPtr percentile_within_group(Kind kind, AggregateFunction& f) {
  PercentileFunc p;
  p.this_ = copy_node(*f.args[0]);
  p.percentile = std::move(f.args[1]);
  Ordered key;
  key.this_ = std::move(f.args[0]);
  p.order_by = std::vector<Ordered>{};
  p.order_by->push_back(std::move(key));
  p.filter = std::move(f.filter);
  return make_node(kind, std::move(p));
}

constexpr const char* kEstimatedPercentile = "an exact percentile (APPROX_PERCENTILE only estimates one)";

bool estimated_on(D target) { return DialectSet{D::Trino, D::Presto, D::Athena}.contains(target); }

bool plain_two_argument_quantile(const AggregateFunction& f) {
  return f.args.size() == 2 && !f.distinct && f.order_by.empty() && !f.limit && !f.ignore_nulls;
}

// DuckDB's QUANTILE_CONT and QUANTILE_DISC of one value: the ordered-set forms, Spark's
// interpolating PERCENTILE, BigQuery's analytic PERCENTILE_CONT and PERCENTILE_DISC (value
// first), or the Trino family's estimate.
Rewrite quantile_cont_or_disc_for_target(ExprPtr node, bool continuous, const Ctx& context) {
  auto& f = node->as<AggregateFunction>();
  const D target = context.target;
  const bool spark = target == D::Spark || target == D::Databricks;
  if (DialectSet{D::PostgreSQL, D::Snowflake, D::Redshift}.contains(target) || (spark && !continuous))
    return percentile_within_group(continuous ? Kind::PercentileCont : Kind::PercentileDisc, f);
  f.source_dialect.reset();
  f.inferred_type.reset();
  if (spark) {
    f.name = "PERCENTILE";
  } else if (target == D::BigQuery) {
    f.name = continuous ? "PERCENTILE_CONT" : "PERCENTILE_DISC";
  } else if (estimated_on(target)) {
    f.name = "APPROX_PERCENTILE";
    return unkept(context, kEstimatedPercentile, std::move(node));
  } else if (target == D::Hive) {
    // Hive's PERCENTILE reads integers only.
    return unkept(context, continuous ? "QUANTILE_CONT" : "QUANTILE_DISC", std::move(node));
  }
  return node;
}

}  // namespace

Rewrite approx_quantiles_to_approx_quantile(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::AggregateFunction) return node;
  auto& f = node->as<AggregateFunction>();
  if (f.args.size() < 2) return node;
  const std::uint64_t n = bucket_count(f.args[1].get());
  if (n == 0 || n > kMostQuantileBuckets) return node;
  Array fractions;
  for (std::uint64_t k = 0; k <= n; ++k)
    fractions.expressions.push_back(make_number_text(fraction_text(static_cast<double>(k) / static_cast<double>(n))));
  std::vector<ExprPtr> args;
  args.push_back(std::move(f.args[0]));
  args.push_back(make_node(Kind::Array, std::move(fractions)));
  f.args = std::move(args);
  f.name = "APPROX_QUANTILE";
  return node;
}

Rewrite percentile_cont_to_quantile_cont(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::AggregateFunction) return node;
  auto& f = node->as<AggregateFunction>();
  f.name = "QUANTILE_CONT";
  f.ignore_nulls.reset();
  if (f.args.size() > 2) f.args.resize(2);
  return node;
}

Rewrite approx_quantile_to_approx_percentile(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::ApproxQuantile) return node;
  auto& q = node->as<ApproxQuantile>();
  if (q.quantile) return fn("APPROX_PERCENTILE", std::move(q.this_), std::move(q.quantile));
  return fn("APPROX_PERCENTILE", std::move(q.this_));
}

Rewrite percentile_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::AggregateFunction) return node;
  auto& f = node->as<AggregateFunction>();
  f.name = names_for(context.target).percentile;
  f.inferred_type.reset();
  f.source_dialect.reset();
  if (estimated_on(context.target)) return unkept(context, kEstimatedPercentile, std::move(node));
  return node;
}

Rewrite duckdb_quantile_for_target(ExprPtr node, const Ctx& context) {
  auto& f = node->as<AggregateFunction>();
  const std::string name = ascii_uppercase(f.name);
  // DuckDB's QUANTILE is the discrete one: Spark's PERCENTILE and Hive's interpolate.
  if (name == "QUANTILE" && DialectSet{D::Spark, D::Databricks}.contains(context.target) &&
      plain_two_argument_quantile(f) && number_literal_text(*f.args[1]))
    return percentile_within_group(Kind::PercentileDisc, f);
  if (name == "QUANTILE") {
    f.name = names_for(context.target).quantile;
    if (f.name == std::string_view("APPROX_PERCENTILE")) return unkept(context, kEstimatedPercentile, std::move(node));
    if (kHiveFamily.contains(context.target)) return unkept(context, "a discrete quantile", std::move(node));
  } else if ((name == "QUANTILE_CONT" || name == "QUANTILE_DISC") && plain_two_argument_quantile(f)) {
    return quantile_cont_or_disc_for_target(std::move(node), name == "QUANTILE_CONT", context);
  } else if (name == "APPROX_QUANTILE" && context.target == D::Snowflake) {
    f.name = "APPROX_PERCENTILE";
  }
  return node;
}

namespace {


bool is_discrete_percentile(const Expression& inner) {
  return inner.kind() == Kind::PercentileDisc || is_call_named(inner, "PERCENTILE_DISC");
}

// A descending key counts the fraction from the top: its continuous percentile is the
// ascending one at 1 - p.
ExprPtr ascending_fraction(ExprPtr fraction, bool descending) {
  if (!descending) return fraction;
  return make_binary(Kind::Sub, make_number_literal(1), std::move(fraction));
}

}  // namespace

// Spark's PERCENTILE interpolates exactly as PERCENTILE_CONT does, and its writer keeps the
// discrete one's ordered form; Trino's family has only the estimate, which is noted.
Rewrite within_group_percentile_to_approx(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::WithinGroup) return node;
  auto& w = node->as<WithinGroup>();
  const Expression* inner = w.this_.get();
  if (!inner) return node;
  const bool trino_like = estimated_on(context.target);
  const bool bigquery = context.target == D::BigQuery;
  const bool discrete = is_discrete_percentile(*inner);
  if (!trino_like && !bigquery && discrete) return node;
  ExprPtr fraction;
  auto first_or_half = [](const std::vector<ExprPtr>& args) {
    return args.empty() ? make_number_text("0.5") : copy_node(*args.front());
  };
  if (inner->kind() == Kind::Function)
    fraction = first_or_half(inner->as<Function>().args);
  else if (inner->kind() == Kind::AggregateFunction)
    fraction = first_or_half(inner->as<AggregateFunction>().args);
  else if (inner->kind() == Kind::PercentileCont || inner->kind() == Kind::PercentileDisc)
    fraction = copy_node(*inner->as<PercentileFunc>().percentile);
  else
    return node;
  const bool descending = !w.order_by.empty() && w.order_by.front().desc;
  // A descending discrete percentile is not the ascending one at 1 - p.
  if (bigquery && discrete && descending)
    return unkept(context, "PERCENTILE_DISC of a descending key", std::move(node));
  ExprPtr value = w.order_by.empty() ? make_number_text("1") : copy_node(*w.order_by.front().this_);
  fraction = ascending_fraction(std::move(fraction), descending);
  if (bigquery)
    return fn(discrete ? "PERCENTILE_DISC" : "PERCENTILE_CONT", std::move(value), std::move(fraction));
  if (!trino_like) return fn("PERCENTILE", std::move(value), std::move(fraction));
  return unkept(context, kEstimatedPercentile, fn("APPROX_PERCENTILE", std::move(value), std::move(fraction)));
}

// DuckDB interpolates a DECIMAL key in the key's own places (1.875 between 1.25 and 2.50 as
// 1.88), where the others interpolate doubles: a key that may be exact is read as a DOUBLE.
Rewrite continuous_percentile_key_as_double(ExprPtr node, const Ctx&) {
  auto& w = node->as<WithinGroup>();
  if (w.order_by.size() != 1 || !w.order_by.front().this_) return node;
  ExprPtr& key = w.order_by.front().this_;
  const NumericClass known = numeric_class_of(*key);
  if (known == NumericClass::Float || known == NumericClass::Integer) return node;
  key = make_cast(std::move(key), DataType{DataType::Double{}});
  return node;
}

namespace {

// `what` follows the source's name: "MEDIAN modifiers cannot be preserved ...".
Rewrite refuse_or_keep(ExprPtr node, const Ctx& context, std::string_view what) {
  if (context.strict)
    return std::unexpected(SqlError::unsupported(std::string(dialect_variant_name(context.source)) + " " + std::string(what),
                                                 dialect_name_string(context.target)));
  return node;
}

}  // namespace

// ClickHouse's median is approximate where the others' MEDIAN is exact, interpolating between
// the two middle values; its exact weighted form interpolates in the input's
// own type, so integers and scale-0 decimals are widened to keep the half.
Rewrite median_to_median_exact_weighted(ExprPtr node, const Ctx& context) {
  auto& m = node->as<AggFunc>();
  if (m.distinct || !m.order_by.empty() || m.having_max || m.limit || m.ignore_nulls == false)
    return refuse_or_keep(std::move(node), context, "MEDIAN modifiers cannot be preserved for ClickHouse");
  ExprPtr x = std::move(m.this_);
  switch (numeric_class_of(*x)) {
    case NumericClass::Float: break;
    case NumericClass::Decimal: x = widen_zero_scale_decimal(std::move(x)); break;
    case NumericClass::Integer: x = cast_to_decimal_39_1(std::move(x)); break;
    case NumericClass::Unknown:
      if (context.strict) return refuse_or_keep(std::move(node), context, "MEDIAN with an unresolved input type cannot be preserved");
      break;
  }
  if (m.filter) {
    IfFunc i;
    i.condition = std::move(m.filter);
    i.true_value = std::move(x);
    i.false_value = make_null();
    x = make_node(Kind::IfFunc, std::move(i));
  }
  AggregateFunction f;
  f.name = "medianExactWeightedInterpolatedOrNull";
  f.args.push_back(std::move(x));
  f.args.push_back(make_number_literal(1));
  f.inferred_type = std::move(m.inferred_type);
  return make_node(Kind::AggregateFunction, std::move(f));
}

}  // namespace trelvane::normalization::aggregates
