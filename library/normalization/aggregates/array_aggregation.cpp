// ARRAY_AGG, COLLECT_LIST and COLLECT_SET: the name each target knows, and the NULL elements
// that some of them keep and others drop.
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "normalization/aggregates/aggregate_builders.h"
#include "normalization/aggregates/aggregate_rules.h"

namespace trelvane::normalization::aggregates {

using namespace ast;
using D = DialectType;

namespace {

Rewrite renamed_array_agg(ExprPtr node, const char* name) {
  node->as<AggFunc>().name = name;
  return node;
}

ExprPtr first_argument_copy(const AggregateFunction& f) { return f.args.empty() ? make_null() : copy_node(*f.args[0]); }

}  // namespace

Rewrite array_agg_as_collect_list(ExprPtr node, const Ctx&) { return renamed_array_agg(std::move(node), "COLLECT_LIST"); }
Rewrite array_agg_as_group_concat(ExprPtr node, const Ctx&) { return renamed_array_agg(std::move(node), "GROUP_CONCAT"); }

Rewrite array_agg_skip_nulls(ExprPtr node, const Ctx&) {
  auto& a = node->as<AggFunc>();
  a.filter = not_null_condition(*a.this_);
  return node;
}

Rewrite array_agg_and_not_null_filter(ExprPtr node, const Ctx&) {
  auto& a = node->as<AggFunc>();
  ExprPtr condition = not_null_condition(*a.this_, true);
  a.filter = a.filter ? make_binary(Kind::And, std::move(a.filter), std::move(condition)) : std::move(condition);
  return node;
}

Rewrite array_agg_ignore_nulls_to_filter(ExprPtr node, const Ctx&) {
  auto& a = node->as<AggFunc>();
  a.ignore_nulls.reset();
  a.filter = not_null_condition(*a.this_);
  if (!a.order_by.empty()) a.order_by.front().nulls_first = true;
  return node;
}

Rewrite array_agg_within_group_to_order_by(ExprPtr node, const Ctx& context) {
  auto& w = node->as<WithinGroup>();
  if (!w.this_ || w.this_->kind() != Kind::ArrayAgg) return node;
  ExprPtr result = std::move(w.this_);
  auto& a = result->as<AggFunc>();
  a.filter = not_null_condition(*a.this_);
  a.order_by = std::move(w.order_by);
  // DuckDB sorts NULLs last in both directions; Snowflake puts them first when descending.
  if (context.target == D::DuckDB)
    for (Ordered& key : a.order_by)
      if (key.desc && !key.nulls_first) key.nulls_first = true;
  a.inferred_type.reset();
  return result;
}

Rewrite array_agg_to_collect_list_function(ExprPtr node, const Ctx&) {
  if (node->kind() == Kind::AggregateFunction) {
    auto& f = node->as<AggregateFunction>();
    f.name = "COLLECT_LIST";
    std::vector<ExprPtr> first;
    if (!f.args.empty()) first.push_back(std::move(f.args.front()));
    f.args = std::move(first);
    if (!f.limit) f.order_by.clear();
    return node;
  }
  if (node->kind() != Kind::ArrayAgg) return node;
  auto& a = node->as<AggFunc>();
  AggregateFunction f;
  f.name = "COLLECT_LIST";
  f.args.push_back(std::move(a.this_));
  f.filter = std::move(a.filter);
  if (a.limit) f.order_by = std::move(a.order_by);
  f.limit = std::move(a.limit);
  f.distinct = a.distinct;
  f.ignore_nulls = a.ignore_nulls;
  return make_node(Kind::AggregateFunction, std::move(f));
}

Rewrite collect_list_to_array_agg(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::AggregateFunction) return node;
  auto& f = node->as<AggregateFunction>();
  AggFunc a;
  a.this_ = first_argument_copy(f);
  if (!f.args.empty()) a.filter = not_null_condition(*f.args.front());
  a.order_by = std::move(f.order_by);
  a.distinct = f.distinct;
  return make_node(Kind::ArrayAgg, std::move(a));
}

Rewrite collect_set_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::AggregateFunction) return node;
  auto& f = node->as<AggregateFunction>();
  switch (context.target) {
    case D::Snowflake:
    case D::Presto:
      f.name = context.target == D::Snowflake ? "ARRAY_UNIQUE_AGG" : "SET_AGG";
      f.distinct = false;
      f.inferred_type.reset();
      f.source_dialect.reset();
      return node;
    case D::DuckDB:
    case D::Trino: {
      AggFunc a;
      a.this_ = first_argument_copy(f);
      a.distinct = true;
      return make_node(Kind::ArrayAgg, std::move(a));
    }
    default: return node;
  }
}

}  // namespace trelvane::normalization::aggregates
