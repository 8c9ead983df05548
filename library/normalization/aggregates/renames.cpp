// Aggregates that only change name, kind or null treatment, or become plain calls.
#include <optional>
#include <string>

#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/transform_notes.h"
#include "normalization/aggregates/aggregate_builders.h"
#include "normalization/aggregates/arg_extremes.h"
#include "normalization/aggregates/aggregate_rules.h"
#include "normalization/functions/builders.h"

namespace trelvane::normalization::aggregates {

using namespace ast;
using D = DialectType;
using functions::fn;

namespace {

// The aggregate under the target's name; DISTINCT and FILTER stay, as they change its value.
Rewrite unary_call_of(ExprPtr node, Kind kind, const char* name) {
  if (node->kind() != kind) return node;
  auto& agg = node->as<AggFunc>();
  if (!agg.distinct && !agg.filter) return fn(name, std::move(agg.this_));
  AggregateFunction call;
  call.name = name;
  call.args.push_back(std::move(agg.this_));
  call.distinct = agg.distinct;
  call.filter = std::move(agg.filter);
  return make_node(Kind::AggregateFunction, std::move(call));
}

Rewrite renamed_call(ExprPtr node, const char* name) {
  if (node->kind() != Kind::Function) return node;
  return functions::fn_list(name, std::move(node->as<Function>().args));
}

}  // namespace

Rewrite any_value_having_to_arg_max_null(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::AnyValue || !node->as<AggFunc>().having_max) return node;
  auto& a = node->as<AggFunc>();
  auto& [by, max] = *a.having_max;
  AggregateFunction f;
  f.name = max ? "ARG_MAX_NULL" : "ARG_MIN_NULL";
  f.args.push_back(std::move(a.this_));
  f.args.push_back(std::move(by));
  f.filter = std::move(a.filter);
  f.order_by = std::move(a.order_by);
  f.limit = std::move(a.limit);
  f.distinct = a.distinct;
  f.ignore_nulls = a.ignore_nulls;
  f.inferred_type = std::move(a.inferred_type);
  return make_node(Kind::AggregateFunction, std::move(f));
}

std::optional<ArgExtreme> arg_extreme_of(std::string_view name, D source) {
  const std::string upper = ascii_uppercase(name);
  if (upper == "ARG_MAX_NULL" || upper == "ARG_MIN_NULL") return ArgExtreme{upper == "ARG_MAX_NULL", true};
  if (upper == "ARG_MAX" || upper == "ARGMAX" || upper == "ARG_MIN" || upper == "ARGMIN")
    return ArgExtreme{upper == "ARG_MAX" || upper == "ARGMAX", false};
  if (upper == "MAX_BY" || upper == "MIN_BY") return ArgExtreme{upper == "MAX_BY", source != D::DuckDB};
  return std::nullopt;
}

namespace {

// ClickHouse skips a row whose value is NULL unless the value is in a tuple, which is never NULL.
ExprPtr clickhouse_arg_extreme(ArgExtreme e, std::vector<ExprPtr> args, ExprPtr filter) {
  if (e.keeps_null_values) args[0] = fn("tuple", std::move(args[0]));
  AggregateFunction call;
  call.name = e.max ? "argMax" : "argMin";
  call.args = std::move(args);
  call.filter = std::move(filter);
  ExprPtr extreme = make_node(Kind::AggregateFunction, std::move(call));
  return e.keeps_null_values ? fn("tupleElement", std::move(extreme), functions::num(1)) : extreme;
}

// MAX_BY skips the rows whose key is NULL: the key is made NULL where the value is, for DuckDB's
// form, and where the FILTER lets the row out, which suits the targets that have no FILTER.
ExprPtr max_by_arg_extreme(ArgExtreme e, std::vector<ExprPtr> args, ExprPtr filter) {
  ExprPtr kept = e.keeps_null_values ? nullptr : not_null_condition(*args[0]);
  if (filter) kept = kept ? make_binary(Kind::And, std::move(filter), std::move(kept)) : std::move(filter);
  ExprPtr key = kept ? functions::case_when(std::move(kept), std::move(args[1]), make_null()) : std::move(args[1]);
  return fn(e.max ? "MAX_BY" : "MIN_BY", std::move(args[0]), std::move(key));
}

}  // namespace

// Each target's form of the value at the largest or smallest key, of two arguments. A count of
// values asked for (a third argument) is left as written, and noted where the target's takes none.
constexpr DialectSet kArgExtremesCounted = kTrinoFamily | DialectSet{D::DuckDB, D::Snowflake};
Rewrite arg_extreme_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::AggregateFunction) return node;
  auto& call = node->as<AggregateFunction>();
  const auto e = arg_extreme_of(call.name, context.source);
  if (e && call.args.size() == 3 && !kArgExtremesCounted.contains(context.target))
    dialects::note_unsupported("MAX_BY or ARG_MAX of a count of values");
  if (!e || call.args.size() != 2 || call.distinct) return node;
  switch (context.target) {
    case D::DuckDB:
      call.name = std::string(e->max ? "ARG_MAX" : "ARG_MIN") + (e->keeps_null_values ? "_NULL" : "");
      return node;
    case D::ClickHouse: return clickhouse_arg_extreme(*e, std::move(call.args), std::move(call.filter));
    default: return max_by_arg_extreme(*e, std::move(call.args), std::move(call.filter));
  }
}

Rewrite variance_to_var_samp(ExprPtr node, const Ctx&) { return unary_call_of(std::move(node), Kind::Variance, "varSamp"); }
Rewrite stddev_to_stddev_samp(ExprPtr node, const Ctx&) {
  return unary_call_of(std::move(node), Kind::Stddev, "stddevSamp");
}

// The MySQL family's STDDEV and VARIANCE are the population forms; elsewhere they are the
// sample ones. Either side is written with the explicit name of its form.
Rewrite deviation_form_for_target(ExprPtr node, const Ctx& context) {
  const bool population = kMySqlFamily.contains(context.source);
  if (node->kind() != Kind::Stddev && node->kind() != Kind::Variance) return node;
  const bool stddev = node->kind() == Kind::Stddev;
  AggFunc f = std::move(node->as<AggFunc>());
  f.name.reset();
  const Kind kind = stddev ? (population ? Kind::StddevPop : Kind::StddevSamp) : (population ? Kind::VarPop : Kind::VarSamp);
  return make_node(kind, std::move(f));
}

// SQLite's total(x): a float sum that is 0.0 where SUM is NULL (no rows, or only NULLs).
Rewrite sqlite_total_as_sum(ExprPtr node, const Ctx&) {
  auto& call = node->as<Function>();
  if (call.args.size() != 1) return node;
  ExprPtr sum = fn("SUM", functions::cast_to(std::move(call.args.front()), DataType{DataType::Double{}}));
  sum->as<Function>().distinct = call.distinct;
  return functions::cast_to(fn("COALESCE", std::move(sum), functions::num(0)), DataType{DataType::Double{}});
}

namespace {

ExprPtr* first_argument(Expression& e) {
  if (e.kind() == Kind::Coalesce && !e.as<VarArgFunc>().expressions.empty()) return &e.as<VarArgFunc>().expressions.front();
  if (is_function_named(e, "COALESCE") && !e.as<Function>().args.empty()) return &e.as<Function>().args.front();
  return nullptr;
}

// The SUM inside a total as written above: CAST(COALESCE(SUM(...), 0) AS DOUBLE).
ExprPtr* total_sum_slot(Expression& e) {
  if (e.kind() != Kind::Cast || !e.as<Cast>().this_) return nullptr;
  ExprPtr* sum = first_argument(*e.as<Cast>().this_);
  return sum && *sum && is_function_named(**sum, "SUM") ? sum : nullptr;
}

}  // namespace

bool is_windowed_total(const Expression& call) {
  if (call.kind() != Kind::Cast || !call.as<Cast>().this_) return false;
  const Expression& coalesce = *call.as<Cast>().this_;
  const auto& args = coalesce.kind() == Kind::Coalesce        ? coalesce.as<VarArgFunc>().expressions
                     : is_function_named(coalesce, "COALESCE") ? coalesce.as<Function>().args
                                                               : std::vector<ExprPtr>{};
  return !args.empty() && args.front() && is_function_named(*args.front(), "SUM");
}

// CAST(COALESCE(SUM(x), 0) AS DOUBLE) OVER w is no window call: the window goes to the SUM.
Rewrite total_outside_window(ExprPtr node, const Ctx&) {
  ExprPtr& call = node->as<WindowFunction>().this_;
  ExprPtr* sum = call ? total_sum_slot(*call) : nullptr;
  if (!sum) return node;
  ExprPtr outer = std::move(call);
  call = std::move(*sum);
  *sum = std::move(node);
  return outer;
}

Rewrite bitwise_agg_to_bit_agg_function(ExprPtr node, const Ctx&) {
  switch (node->kind()) {
    case Kind::BitwiseAndAgg: return unary_call_of(std::move(node), Kind::BitwiseAndAgg, "BITANDAGG");
    case Kind::BitwiseOrAgg: return unary_call_of(std::move(node), Kind::BitwiseOrAgg, "BITORAGG");
    case Kind::BitwiseXorAgg: return unary_call_of(std::move(node), Kind::BitwiseXorAgg, "BITXORAGG");
    default: return node;
  }
}

Rewrite any_value_ignore_nulls(ExprPtr node, const Ctx&) {
  if (node->kind() == Kind::AnyValue && !node->as<AggFunc>().ignore_nulls) node->as<AggFunc>().ignore_nulls = true;
  return node;
}

Rewrite approx_count_distinct_to_approx_distinct(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::ApproxCountDistinct) return node;
  return make_node(Kind::ApproxDistinct, std::move(node->as<AggFunc>()));
}

// Snowflake's CORR is NULL where DuckDB's is NaN (a zero variance).
Rewrite corr_nan_to_null(ExprPtr node, const Ctx&) {
  ExprPtr copy = copy_node(*node);
  CaseBranches whens;
  whens.emplace_back(fn("ISNAN", std::move(copy)), make_null());
  return make_case(std::move(whens), std::move(node));
}

Rewrite first_ignore_nulls_to_any_value(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::First) return node;
  auto& a = node->as<AggFunc>();
  a.name = "ANY_VALUE";
  a.ignore_nulls.reset();
  return make_node(Kind::AnyValue, std::move(a));
}

// The typed estimate of one value, which targets without one take as the exact count; uniq of
// a tuple of values is ClickHouse's alone (Spark's second argument is the error's bound).
Rewrite uniq_to_approx_count_distinct(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::Function || node->as<Function>().args.size() != 1) return node;
  AggFunc estimate;
  estimate.this_ = std::move(node->as<Function>().args[0]);
  return make_node(Kind::ApproxCountDistinct, std::move(estimate));
}
// The typed aggregate of any value, which targets without ANY_VALUE take as MAX.
// PostgreSQL before 16 has no ANY_VALUE, MariaDB none, and MySQL's picks a row's value without
// making the query an aggregate: MIN is one of the values in every version.
bool lacks_any_value(DialectType target) noexcept { return target == D::PostgreSQL || target == D::MySQL; }

void any_value_as_min(ExprPtr& node) {
  auto& agg = node->as<AggFunc>();
  if (agg.having_max) return;
  agg.name = "MIN";
  agg.ignore_nulls.reset();
  node = make_node(Kind::Min, std::move(agg));
}

// any skips NULLs, which Spark's ANY_VALUE does only when told; a FILTER or DISTINCT stays with it.
Rewrite any_to_any_value(ExprPtr node, const Ctx& context) {
  AggFunc any;
  if (node->kind() == Kind::AggregateFunction) {
    auto& call = node->as<AggregateFunction>();
    if (call.args.size() != 1 || !call.order_by.empty() || call.limit) return node;
    any.this_ = std::move(call.args[0]);
    any.distinct = call.distinct;
    any.filter = std::move(call.filter);
  } else if (node->kind() == Kind::Function && node->as<Function>().args.size() == 1) {
    any.this_ = std::move(node->as<Function>().args[0]);
  } else {
    return renamed_call(std::move(node), "ANY_VALUE");
  }
  if (context.target == D::Spark || context.target == D::Databricks) any.ignore_nulls = true;
  const bool filtered = static_cast<bool>(any.filter);
  node = make_node(Kind::AnyValue, std::move(any));
  if (lacks_any_value(context.target)) any_value_as_min(node);
  // Snowflake has no FILTER: the filtered-out rows' values become NULL instead.
  return filtered && context.target == D::Snowflake ? filter_to_iff(std::move(node), context) : std::move(node);
}

}  // namespace trelvane::normalization::aggregates
