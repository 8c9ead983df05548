// Aggregate calls between dialects: quantiles and percentiles (as ordered-set aggregates
// where the target has only those), any value of a group, counts, JSON aggregation, and the
// node kinds other than `Function` that the call translation carries: aggregate calls by
// name, JSON array constructors, ClickHouse's parametric groupConcat, TO_NUMBER and typed
// date differences.
#include "core/dialect_families.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "normalization/aggregates/aggregate_rules.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/call_rules.h"
#include "normalization/types/float_casts.h"
#include "normalization/operators/operator_builders.h"
#include "normalization/query_forms.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;


// PERCENTILE_CONT(q) WITHIN GROUP (ORDER BY x): the ordered-set form of QUANTILE_CONT(x, q).
ExprPtr ordered_set_percentile(Kind kind, ExprPtr x, ExprPtr q) {
  PercentileFunc p;
  p.this_ = copy_node(*x);
  p.percentile = std::move(q);
  Ordered key;
  key.this_ = std::move(x);
  WithinGroup w;
  w.this_ = make_node(kind, std::move(p));
  w.order_by.push_back(std::move(key));
  return make_node(Kind::WithinGroup, std::move(w));
}
Result<ExprPtr> quantile_as_ordered_set(Call& c) {
  const Kind kind = c.key == "QUANTILE_DISC" ? Kind::PercentileDisc : Kind::PercentileCont;
  return ordered_set_percentile(kind, c.take(1), c.take(2));
}
Result<ExprPtr> quantile_named_by_key(Call& c) { return fn(std::string(c.key), c.take(1), c.take(2)); }
// An approximate percentile where the target has only the exact one: any answer of an
// approximation may be the exact value.
Result<ExprPtr> approximate_percentile_as_exact(Call& c) {
  if (c.n() != 2) return fn_list("PERCENTILE_CONT", c.take_all());
  return ordered_set_percentile(Kind::PercentileCont, c.take(1), c.take(2));
}

}  // namespace

// The aggregate the target calls "any value of the group"; MIN is one of them where a target
// has no such aggregate in every version.
ExprPtr any_value_call(ExprPtr x, D target) {
  if (aggregates::lacks_any_value(target)) return fn("MIN", std::move(x));
  switch (target) {
    case D::SQLite:
    case D::TSQL: return fn("MAX", std::move(x));
    case D::Hive: return fn("FIRST", std::move(x));
    case D::Trino:
    case D::Presto:
    case D::Athena: return fn("ARBITRARY", std::move(x));
    // Its any() of no rows is the type's default, not NULL.
    case D::ClickHouse: return fn("anyOrNull", std::move(x));
    default: return fn("ANY_VALUE", std::move(x));
  }
}

namespace {

Result<ExprPtr> arbitrary_call(Call& c) { return any_value_call(c.take(1), c.target()); }

// ---- node kinds other than `Function` ------------------------------------------------------


// Sources whose TO_NUMBER of one text is a NUMBER, a decimal of the text's digits.
constexpr DialectSet kExactNumberSources{D::Oracle, D::Teradata};

// COLLECT_SET(x): the distinct values of a group. Where the target has no array aggregate,
// the call is noted.
constexpr DialectSet kDistinctArrayAgg{D::Generic,    D::PostgreSQL, D::CockroachDB, D::Materialize,
                                       D::RisingWave, D::BigQuery,   D::StarRocks};
Result<ExprPtr> collect_set_call(ExprPtr node, const NormalizationContext& context) {
  auto& a = node->as<AggregateFunction>();
  const D target = context.target;
  if (target == D::Doris) return node;
  if (target == D::Athena || target == D::ClickHouse) {
    a.name = target == D::Athena ? "SET_AGG" : "groupUniqArray";
  } else if (kDistinctArrayAgg.contains(target)) {
    a.name = "ARRAY_AGG";
    a.distinct = true;
  } else {
    return unkept(context, "COLLECT_SET", std::move(node));
  }
  a.inferred_type.reset();
  a.source_dialect.reset();
  return node;
}

Result<ExprPtr> aggregate_call(ExprPtr node, const NormalizationContext& context) {
  auto& a = node->as<AggregateFunction>();
  const std::string key = ascii_uppercase(a.name);
  // PostgreSQL's own JSON_ARRAYAGG leaves NULLs out and keeps its RETURNING type: JSON_AGG does neither.
  if (key == "JSON_ARRAYAGG" && context.target == D::PostgreSQL && context.source != D::PostgreSQL) {
    a.name = "JSON_AGG";
    aggregates::keep_source_null_placement(a.order_by, context);
    return node;
  }
  if (key == "ARBITRARY" && a.args.size() == 1) return any_value_call(std::move(a.args.front()), context.target);
  if (key == "COLLECT_SET" && !a.args.empty()) return collect_set_call(std::move(node), context);
  // ClickHouse's groupArray skips NULLs and gives [] over no rows, as COLLECT_LIST does.
  if (key == "COLLECT_LIST" && a.args.size() == 1 && !a.limit && context.target == D::ClickHouse) {
    a.name = "groupArray";
    a.order_by.clear();
    a.source_dialect.reset();
    a.inferred_type.reset();
  }
  return node;
}

ExprPtr variant_of_array(std::vector<ExprPtr> elements) {
  ArrayConstructor array;
  array.expressions = std::move(elements);
  return fn("TO_VARIANT", make_node(Kind::ArrayFunc, std::move(array)));
}


// groupConcat(separator)(x): ClickHouse joins without a separator unless one is given, where
// GROUP_CONCAT and LISTAGG default to a comma.
Result<ExprPtr> group_concat_for_target(ExprPtr node, D target) {
  auto& g = node->as<CombinedParameterizedAgg>();
  const bool named = g.this_ && g.this_->kind() == Kind::Identifier && ascii_iequals(g.this_->as<Identifier>().name, "groupConcat");
  const bool mysql = target == D::MySQL || target == D::SingleStore;
  if (!named || g.expressions.size() != 1 || !(mysql || target == D::DuckDB)) return node;
  ExprPtr separator = g.params.empty() ? str("") : std::move(g.params.front());
  if (mysql) {
    GroupConcatFunc concat;
    concat.this_ = std::move(g.expressions.front());
    concat.separator = std::move(separator);
    return make_node(Kind::GroupConcat, std::move(concat));
  }
  ListAggFunc list;
  list.this_ = std::move(g.expressions.front());
  list.separator = std::move(separator);
  return make_node(Kind::ListAgg, std::move(list));
}

constexpr CallRule kRules[] = {
    rename("QUANTILE", {D::BigQuery}, n_is<2>, "PERCENTILE_CONT"),
    rename("QUANTILE", kHive, n_is<2>, "PERCENTILE"),
    rename("QUANTILE", {D::Trino, D::Presto}, n_is<2>, "APPROX_PERCENTILE"),
    rename_others("QUANTILE", n_is<2>, "QUANTILE"),
#define QUANTILE_ROWS(KEY)                                                                     \
  row(KEY, {D::PostgreSQL, D::Snowflake, D::Redshift}, n_is<2>, quantile_as_ordered_set),      \
      others(KEY, n_is<2>, quantile_named_by_key)
    QUANTILE_ROWS("QUANTILE_CONT"),
    QUANTILE_ROWS("QUANTILE_DISC"),
#undef QUANTILE_ROWS
#define PERCENTILE_APPROX_ROWS(KEY)                                                                        \
  row(KEY, {D::PostgreSQL, D::Redshift}, n_at_least<2>, approximate_percentile_as_exact),                  \
      rename(KEY, {D::DuckDB}, n_at_least<2>, "APPROX_QUANTILE"),                                          \
      rename(KEY, kHive, n_at_least<2>, "PERCENTILE_APPROX"),                                             \
      rename(KEY, kPrestoFamily, n_at_least<2>, "APPROX_PERCENTILE"),                                     \
      others(KEY, n_at_least<2>, rebuilt_with_all_arguments)
    PERCENTILE_APPROX_ROWS("PERCENTILE_APPROX"),
    PERCENTILE_APPROX_ROWS("APPROX_PERCENTILE"),
#undef PERCENTILE_APPROX_ROWS
    rename("APPROX_QUANTILE", {D::Snowflake}, n_is<2>, "APPROX_PERCENTILE"),
    others("ARBITRARY", n_is<1>, arbitrary_call),
    // T-SQL and Fabric keep their COUNT_BIG.
    kept("COUNT_BIG", {D::TSQL, D::Fabric}),
    rename_others("COUNT_BIG", n_is<1>, "COUNT"),
    rename("JSON_GROUP_ARRAY", {D::PostgreSQL}, n_is<1>, "JSON_AGG"),
    rename("JSON_GROUP_OBJECT", {D::PostgreSQL}, n_is<2>, "JSON_OBJECT_AGG"),
};

}  // namespace

std::span<const CallRule> aggregate_call_rules() { return kRules; }

Result<ExprPtr> translate_other_call_kind(ExprPtr node, const NormalizationContext& context) {
  const D target = context.target;
  switch (node->kind()) {
    case Kind::AggregateFunction: return aggregate_call(std::move(node), context);
    case Kind::JsonArray:
      if (target != D::Snowflake) return node;
      return variant_of_array(std::move(node->as<VarArgFunc>().expressions));
    case Kind::JSONArray: {
      auto& j = node->as<JSONArray>();
      if (target != D::Snowflake || j.null_handling || j.return_type || j.strict) return node;
      return variant_of_array(std::move(j.expressions));
    }
    case Kind::CombinedParameterizedAgg: return group_concat_for_target(std::move(node), target);
    case Kind::Concat:
      if (target == D::Oracle) return pipes_null_where_a_part_is(std::move(node), context);
      if (context.source != D::Oracle) return node;
      // The operands are made texts before NULL is read as '' (T-SQL's + adds numbers).
      for (ExprPtr* part : {&node->as<BinaryOp>().left, &node->as<BinaryOp>().right})
        if (*part) *part = oracle_pipe_operand_as_text(std::move(*part), context);
      return pipes_with_nulls_as_empty(std::move(node));
    case Kind::Split: {
      // BigQuery's SPLIT, by a literal separator, under the rules of the SPLIT call.
      auto& split = node->as<SplitFunc>();
      if (!split.this_ || !split.delimiter) return node;
      return translate_function_call(fn("SPLIT", std::move(split.this_), std::move(split.delimiter)), context);
    }
    // Snowflake's DAYNAME and MONTHNAME under the rules of those calls.
    case Kind::Dayname:
    case Kind::Monthname: {
      const bool day = node->kind() == Kind::Dayname;
      ExprPtr& of = day ? node->as<Dayname>().this_ : node->as<Monthname>().this_;
      if (!of) return node;
      return translate_function_call(fn(day ? "DAYNAME" : "MONTHNAME", std::move(of)), context);
    }
    case Kind::LastDay: {
      // The Presto family's LAST_DAY_OF_MONTH; a month's end only.
      auto& last = node->as<LastDayFunc>();
      if (!kPrestoFamily.contains(target) || !last.this_) return node;
      if (last.unit && *last.unit != DateTimeField{DateTimeField::Month{}}) return unkept(context, "LAST_DAY of a unit other than MONTH", std::move(node));
      return fn("LAST_DAY_OF_MONTH", std::move(last.this_));
    }
    case Kind::ToNumber: {
      // TRY_TO_NUMBER gives NULL for text that is no number: its cast is the safe one.
      // Snowflake's number has the precision and scale named, 38 and 0 by default: a text's
      // fraction is rounded to the scale.
      auto& to_number = node->as<ToNumber>();
      if (!to_number.this_) return node;
      // Oracle's and Teradata's NUMBER is exact: a text's digits are kept.
      DataType type = kExactNumberSources.contains(context.source) ? types::text_number_type(target, *to_number.this_)
                                                                    : DataType{DataType::Double{}};
      if (context.source == D::Snowflake) {
        const auto places = [](const ExprPtr& e, std::int64_t otherwise) {
          return static_cast<std::uint32_t>(e ? integer_value(e.get()).value_or(otherwise) : otherwise);
        };
        const std::uint32_t scale = places(to_number.scale, 0);
        type = DataType{DataType::Decimal{places(to_number.precision, 38), scale}};
        // SQLite's cast to DECIMAL keeps every place: the rounding is ROUND's, as for a cast.
        if (target == D::SQLite) to_number.this_ = fn("ROUND", std::move(to_number.this_), num(scale));
      }
      if (!to_number.safe) return cast_to(std::move(to_number.this_), std::move(type));
      // Read as TRY_CAST reads the text, which the casts' rule has met before this call.
      return types::keep_fraction_cast_rounding(try_cast_to(std::move(to_number.this_), std::move(type)), context.source,
                                                target);
    }
    case Kind::DateDiff: {
      // The typed difference read as DATEDIFF(unit, earlier, later) of the source.
      auto& d = node->as<DateDiffFunc>();
      if (!d.this_ || !d.expression) return node;
      const IntervalUnit u = d.unit.value_or(IntervalUnit::Day);
      // Exasol's DAYS_BETWEEN counts the days of the dates; its other ..._BETWEEN calls count
      // fractions, not boundaries.
      if (target == D::Exasol) {
        if (u == IntervalUnit::Day) return fn("DAYS_BETWEEN", std::move(d.this_), std::move(d.expression));
        return unkept(context, "DATEDIFF in " + std::string(unit_name(u)) + " units", std::move(node));
      }
      ExprPtr unit = identifier(std::string(unit_name(u)));
      return translate_function_call(fn("DATEDIFF", std::move(unit), std::move(d.expression), std::move(d.this_)), context);
    }
    default: return node;
  }
}

}  // namespace trelvane::normalization::functions
