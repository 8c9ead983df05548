// ARRAY_AGG, COLLECT_LIST and COLLECT_SET: the name each target knows, and the NULL elements
// that some of them keep and others drop.
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "normalization/aggregates/aggregate_builders.h"
#include "normalization/aggregates/aggregate_rules.h"
#include "normalization/functions/builders.h"
#include "normalization/operators/operator_rules.h"

namespace trelvane::normalization::aggregates {

using namespace ast;
using D = DialectType;
using functions::bin;
using functions::case_when;
using functions::cast_to;
using functions::fn;
using functions::lambda_of;
using functions::num;
using functions::str;

namespace {

Rewrite renamed_array_agg(ExprPtr node, const char* name) {
  node->as<AggFunc>().name = name;
  return node;
}

ExprPtr first_argument_copy(const AggregateFunction& f) { return f.args.empty() ? make_null() : copy_node(*f.args[0]); }

// The source's FILTER and the test that drops NULL elements, which these targets' ARRAY_AGG keeps.
ExprPtr filter_and_not_null(ExprPtr filter, const Expression& x) {
  ExprPtr condition = not_null_condition(x);
  return filter ? make_binary(Kind::And, std::move(filter), std::move(condition)) : condition;
}

// The collections of Hive's family and Snowflake's ARRAY_AGG give [] where no value is
// collected; the ARRAY_AGG of these targets gives NULL there.
constexpr DialectSet kNullForNoValues{D::DuckDB, D::Trino, D::Presto, D::Athena, D::PostgreSQL};

// PostgreSQL types no empty ARRAY[]; its text '{}' takes the type of the array beside it.
ExprPtr empty_array(D target) {
  return target == D::PostgreSQL ? make_string_literal("{}") : make_node(Kind::ArrayFunc, ArrayConstructor{});
}

bool is_empty_array(const Expression& e) {
  if (e.kind() == Kind::ArrayFunc) return e.as<ArrayConstructor>().expressions.empty();
  return plain_string_literal_text(e) == "{}";
}

// PostgreSQL's ARRAY_AGG cannot take a bare text, of unknown type there (nor can '{}' take its
// type from it): the text the source reads.
void typed_for_postgres(Expression& collected, D target) {
  if (target != D::PostgreSQL || collected.kind() != Kind::ArrayAgg) return;
  ExprPtr& value = collected.as<AggFunc>().this_;
  if (value && plain_string_literal_text(*value)) value = cast_to(std::move(value), DataType{DataType::Text{}});
}

ExprPtr or_empty_array(ExprPtr collected, const Ctx& context) {
  const bool empty_at_source =
      kHiveFamily.contains(context.source) || context.source == D::Snowflake || context.source == D::ClickHouse;
  if (!empty_at_source || !kNullForNoValues.contains(context.target)) return collected;
  typed_for_postgres(*collected, context.target);
  VarArgFunc coalesce;
  coalesce.expressions.push_back(std::move(collected));
  coalesce.expressions.push_back(empty_array(context.target));
  return make_node(Kind::Coalesce, std::move(coalesce));
}

}  // namespace

bool is_collection_or_empty_array(const Expression& e) {
  if (e.kind() != Kind::Coalesce) return false;
  const auto& args = e.as<VarArgFunc>().expressions;
  constexpr KindSet kCollections{Kind::ArrayAgg, Kind::AggregateFunction};
  return args.size() == 2 && args[0] && kCollections.contains(args[0]->kind()) && args[1] && is_empty_array(*args[1]);
}

namespace {

// A collection sorted for ClickHouse is made from the ARRAY_AGG in the last argument down
// through its arrayMap and sorts.
bool sorts_a_collection(const Expression& call) {
  return is_function_named_any(call, {"arrayMap", "arraySort", "arrayReverseSort"}) && !call.as<Function>().args.empty() &&
         call.as<Function>().args.back();
}
ExprPtr* sorted_collection(ExprPtr& call) {
  ExprPtr* at = &call;
  while (sorts_a_collection(**at)) at = &(*at)->as<Function>().args.back();
  return at != &call && (*at)->kind() == Kind::ArrayAgg ? at : nullptr;
}

}  // namespace

bool is_sorted_collection(const Expression& call) {
  const Expression* at = &call;
  while (sorts_a_collection(*at)) at = at->as<Function>().args.back().get();
  return at != &call && at->kind() == Kind::ArrayAgg;
}

namespace {

// The aggregate calls of a JSON_ARRAYAGG as written for PostgreSQL, COALESCE(JSON_AGG(x) FILTER
// (WHERE x IS NOT NULL), CASE WHEN COUNT(*) > 0 THEN '[]' END), or for DuckDB, TO_JSON([LIST_FILTER(]
// LIST(x)[, ...)]): a window over the call enters each of them.
template <class E>
auto json_array_aggregates(E& e) {
  using Slot = std::conditional_t<std::is_const_v<E>, const ExprPtr, ExprPtr>;
  std::vector<Slot*> slots;
  const auto named = [](const ExprPtr& x, Kind kind, std::string_view name) {
    if (!x || x->kind() != kind) return false;
    return kind == Kind::Function ? ascii_iequals(x->template as<Function>().name, name)
                                  : ascii_iequals(x->template as<AggregateFunction>().name, name);
  };
  if (e.kind() == Kind::Coalesce) {
    auto& args = e.template as<VarArgFunc>().expressions;
    if (args.size() != 2 || !named(args[0], Kind::AggregateFunction, "JSON_AGG") || !args[1] || args[1]->kind() != Kind::Case)
      return slots;
    auto& whens = args[1]->template as<Case>().whens;
    if (whens.size() != 1 || !std::get<0>(whens[0]) || std::get<0>(whens[0])->kind() != Kind::Gt) return slots;
    Slot& rows = std::get<0>(whens[0])->template as<BinaryOp>().left;
    if (rows && rows->kind() == Kind::Count) slots = {&args[0], &rows};
    return slots;
  }
  if (e.kind() != Kind::Function || !ascii_iequals(e.template as<Function>().name, "TO_JSON")) return slots;
  auto& args = e.template as<Function>().args;
  if (args.size() != 1) return slots;
  Slot* list = &args[0];
  if (named(*list, Kind::Function, "LIST_FILTER") && !(*list)->template as<Function>().args.empty())
    list = &(*list)->template as<Function>().args.front();
  if (named(*list, Kind::AggregateFunction, "LIST")) slots = {list};
  return slots;
}

}  // namespace

bool is_json_array_written_apart(const Expression& e) { return !json_array_aggregates(e).empty(); }

namespace {

// Each of its aggregates takes the window: COALESCE(JSON_AGG(x) ... OVER w, CASE WHEN COUNT(*)
// OVER w > 0 ...), TO_JSON(LIST_FILTER(LIST(x) OVER w, ...)).
ExprPtr json_array_inside_window(ExprPtr node) {
  ExprPtr outer = std::move(node->as<WindowFunction>().this_);
  std::vector<ExprPtr*> slots = json_array_aggregates(*outer);
  for (std::size_t i = slots.size(); i-- > 1;) {
    ExprPtr window = copy_node(*node);
    window->as<WindowFunction>().this_ = std::move(*slots[i]);
    *slots[i] = std::move(window);
  }
  node->as<WindowFunction>().this_ = std::move(*slots.front());
  *slots.front() = std::move(node);
  return outer;
}

}  // namespace

// An ORDER BY of a JSON aggregate places NULLs by the source's default (first in MySQL's
// ascending order, last in Oracle's and PostgreSQL's): where the target's differs it is written.
void keep_source_null_placement(std::vector<Ordered>& items, const Ctx& context) {
  for (Ordered& item : items) {
    const bool first = operators::default_nulls_first(context.source, item.desc);
    if (!item.nulls_first && first != operators::default_nulls_first(context.target, item.desc)) item.nulls_first = first;
  }
}

namespace {

// Whether a JSON_ARRAYAGG leaves NULL values out: its ABSENT ON NULL, written or (outside the
// MySQL family, whose JSON_ARRAYAGG keeps them) the default.
bool leaves_nulls_out(const JSONArrayAgg& j, D source) {
  if (j.null_handling && j.null_handling->kind() == Kind::Var) return j.null_handling->as<Var>().this_ == "ABSENT ON NULL";
  return !kMySqlFamily.contains(source);
}

std::vector<Ordered> json_array_agg_order(JSONArrayAgg& j, const Ctx& context) {
  if (!j.order || j.order->kind() != Kind::OrderBy) return {};
  std::vector<Ordered> order = std::move(j.order->as<OrderBy>().expressions);
  keep_source_null_placement(order, context);
  return order;
}

ExprPtr count_rows() {
  CountFunc rows;
  rows.star = true;
  return make_node(Kind::Count, std::move(rows));
}

// JSON_AGG keeps NULL values: without them it is NULL where none is left, where JSON_ARRAYAGG
// gives [] for a group of rows, NULL only for no rows.
ExprPtr json_array_agg_for_postgres(ExprPtr node, const Ctx& context) {
  auto& j = node->as<JSONArrayAgg>();
  const bool absent = leaves_nulls_out(j, context.source);
  AggregateFunction agg;
  agg.name = "JSON_AGG";
  if (absent) agg.filter = not_null_condition(*j.this_);
  agg.args.push_back(std::move(j.this_));
  agg.order_by = json_array_agg_order(j, context);
  ExprPtr collected = make_node(Kind::AggregateFunction, std::move(agg));
  if (!absent) return collected;
  ExprPtr empty = case_when(bin(Kind::Gt, count_rows(), num(0)), cast_to(str("[]"), DataType{DataType::Json{}}), make_null());
  VarArgFunc coalesce;
  coalesce.expressions.push_back(std::move(collected));
  coalesce.expressions.push_back(std::move(empty));
  return make_node(Kind::Coalesce, std::move(coalesce));
}

// DuckDB's LIST keeps NULL values, which LIST_FILTER takes out; TO_JSON makes its JSON array.
ExprPtr json_array_agg_for_duckdb(ExprPtr node, const Ctx& context) {
  auto& j = node->as<JSONArrayAgg>();
  const bool absent = leaves_nulls_out(j, context.source);
  AggregateFunction list;
  list.name = "LIST";
  list.args.push_back(std::move(j.this_));
  list.order_by = json_array_agg_order(j, context);
  ExprPtr collected = make_node(Kind::AggregateFunction, std::move(list));
  // NOT x IS NULL, as DuckDB writes its own test.
  if (absent)
    collected = fn("LIST_FILTER", std::move(collected), lambda_of({"__v"}, not_null_condition(*make_column("__v"), true)));
  return fn("TO_JSON", std::move(collected));
}

// MySQL's JSON_ARRAYAGG keeps NULL values and takes no ORDER BY, no ON NULL and no RETURNING:
// its JSON is the type RETURNING JSON asks for.
Rewrite json_array_agg_for_mysql(ExprPtr node, const Ctx& context) {
  auto& j = node->as<JSONArrayAgg>();
  if (leaves_nulls_out(j, context.source)) return unkept(context, "JSON_ARRAYAGG without its NULL values", std::move(node));
  if (j.order) return unkept(context, "JSON_ARRAYAGG with ORDER BY", std::move(node));
  const bool json = j.return_type && j.return_type->kind() == Kind::DataType &&
                    (std::holds_alternative<DataType::Json>(j.return_type->as<DataType>().v) ||
                     std::holds_alternative<DataType::JsonB>(j.return_type->as<DataType>().v));
  if (j.return_type && !json) return unkept(context, "JSON_ARRAYAGG with RETURNING", std::move(node));
  j.null_handling = nullptr;
  j.return_type = nullptr;
  return node;
}

}  // namespace

Rewrite json_array_agg_for_target(ExprPtr node, const Ctx& context) {
  if (context.source == context.target) return node;
  if (context.target == D::PostgreSQL) return json_array_agg_for_postgres(std::move(node), context);
  if (context.target == D::DuckDB) return json_array_agg_for_duckdb(std::move(node), context);
  if (kMySqlFamily.contains(context.target)) return json_array_agg_for_mysql(std::move(node), context);
  return node;
}

// COALESCE(agg, []) OVER w is no window call: the window goes inside, COALESCE(agg OVER w, []);
// so does it into a sorted collection.
Rewrite empty_array_outside_window(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::WindowFunction) return node;
  ExprPtr& call = node->as<WindowFunction>().this_;
  if (!call) return node;
  if (is_json_array_written_apart(*call)) return json_array_inside_window(std::move(node));
  ExprPtr* collected = nullptr;
  if (is_collection_or_empty_array(*call) || is_text_aggregation_or_empty(*call))
    collected = &call->as<VarArgFunc>().expressions.front();
  else collected = sorted_collection(call);
  if (!collected) return node;
  ExprPtr outer = std::move(call);
  call = std::move(*collected);
  *collected = std::move(node);
  return outer;
}

Rewrite array_agg_as_collect_list(ExprPtr node, const Ctx&) { return renamed_array_agg(std::move(node), "COLLECT_LIST"); }
// GROUP_CONCAT skips NULL values, so where a key is the value itself its NULLs have no place;
// the Trino family's ARRAY_JOIN may write them (its third argument), and the join of this
// aggregate keeps their place until it knows.
Rewrite array_agg_as_group_concat(ExprPtr node, const Ctx& context) {
  auto& a = node->as<AggFunc>();
  for (Ordered& key : a.order_by)
    if (key.this_ && a.this_ && *key.this_ == *a.this_ && !kTrinoFamily.contains(context.source)) key.nulls_first.reset();
  return renamed_array_agg(std::move(node), "GROUP_CONCAT");
}

Rewrite array_agg_skip_nulls(ExprPtr node, const Ctx& context) {
  auto& a = node->as<AggFunc>();
  a.filter = not_null_condition(*a.this_);
  return or_empty_array(std::move(node), context);
}

Rewrite array_agg_and_not_null_filter(ExprPtr node, const Ctx& context) {
  auto& a = node->as<AggFunc>();
  ExprPtr condition = not_null_condition(*a.this_, true);
  a.filter = a.filter ? make_binary(Kind::And, std::move(a.filter), std::move(condition)) : std::move(condition);
  return or_empty_array(std::move(node), context);
}

Rewrite array_agg_ignore_nulls_to_filter(ExprPtr node, const Ctx&) {
  auto& a = node->as<AggFunc>();
  a.ignore_nulls.reset();
  a.filter = not_null_condition(*a.this_);
  return node;
}

Rewrite array_agg_within_group_to_order_by(ExprPtr node, const Ctx& context) {
  auto& w = node->as<WithinGroup>();
  // The ARRAY_AGG below may have been given its [] already; it is given it again around the whole.
  if (w.this_ && is_collection_or_empty_array(*w.this_)) w.this_ = std::move(w.this_->as<VarArgFunc>().expressions.front());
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
  return or_empty_array(std::move(result), context);
}

// ARRAY_AGG(x) WITHIN GROUP (ORDER BY k) read from a dialect whose ARRAY_AGG keeps its NULLs: the
// order of the aggregate itself, ARRAY_AGG(x ORDER BY k), where the target has no such WITHIN GROUP.
Rewrite array_agg_within_group_as_its_order(ExprPtr node, const Ctx&) {
  auto& w = node->as<WithinGroup>();
  if (!w.this_ || w.this_->kind() != Kind::ArrayAgg || !w.this_->as<AggFunc>().order_by.empty()) return node;
  ExprPtr result = std::move(w.this_);
  result->as<AggFunc>().order_by = std::move(w.order_by);
  return result;
}

// COLLECT_LIST has no order of its own: the elements come in whatever order it reads them.
Result<void> check_dropped_collection_order(const std::vector<Ordered>& keys, const ExprPtr& limit, const Ctx& context) {
  if (keys.empty() || limit) return {};
  return note_unkept(context, "an ordered ARRAY_AGG");
}

Rewrite array_agg_to_collect_list_function(ExprPtr node, const Ctx& context) {
  if (node->kind() == Kind::AggregateFunction) {
    auto& f = node->as<AggregateFunction>();
    if (auto noted = check_dropped_collection_order(f.order_by, f.limit, context); !noted)
      return std::unexpected(noted.error());
    f.name = "COLLECT_LIST";
    std::vector<ExprPtr> first;
    if (!f.args.empty()) first.push_back(std::move(f.args.front()));
    f.args = std::move(first);
    if (!f.limit) f.order_by.clear();
    return node;
  }
  if (node->kind() != Kind::ArrayAgg) return node;
  auto& a = node->as<AggFunc>();
  if (auto noted = check_dropped_collection_order(a.order_by, a.limit, context); !noted)
    return std::unexpected(noted.error());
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

Rewrite collect_list_to_array_agg(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::AggregateFunction) return node;
  auto& f = node->as<AggregateFunction>();
  AggFunc a;
  a.this_ = first_argument_copy(f);
  a.filter = f.args.empty() ? std::move(f.filter) : filter_and_not_null(std::move(f.filter), *f.args.front());
  a.order_by = std::move(f.order_by);
  a.distinct = f.distinct;
  return or_empty_array(make_node(Kind::ArrayAgg, std::move(a)), context);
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
      if (context.target == D::Presto && !f.args.empty()) f.filter = filter_and_not_null(std::move(f.filter), *f.args.front());
      return or_empty_array(std::move(node), context);
    case D::DuckDB:
    case D::Trino:
    case D::Athena:
    case D::PostgreSQL: {
      AggFunc a;
      a.this_ = first_argument_copy(f);
      a.distinct = true;
      a.filter = f.args.empty() ? std::move(f.filter) : filter_and_not_null(std::move(f.filter), *f.args.front());
      return or_empty_array(make_node(Kind::ArrayAgg, std::move(a)), context);
    }
    default: return node;
  }
}

// The Hive family's COLLECT_SET is the same collection, and ClickHouse's groupUniqArray.
Rewrite array_unique_agg_for_target(ExprPtr node, const Ctx& context) {
  ExprPtr value, filter;
  if (node->kind() == Kind::ArrayUniqueAgg) {
    value = std::move(node->as<AggFunc>().this_);
    filter = std::move(node->as<AggFunc>().filter);
  } else if (node->kind() == Kind::Function && node->as<Function>().args.size() == 1) {
    value = std::move(node->as<Function>().args.front());
  } else {
    return node;
  }
  if (context.target == D::ClickHouse) {
    std::vector<ExprPtr> args;
    args.push_back(std::move(value));
    return make_function_expr("groupUniqArray", std::move(args));
  }
  AggregateFunction set;
  set.name = "COLLECT_SET";
  set.args.push_back(std::move(value));
  set.filter = std::move(filter);
  ExprPtr collected = make_node(Kind::AggregateFunction, std::move(set));
  if (kHiveFamily.contains(context.target)) return collected;
  return collect_set_for_target(std::move(collected), context);
}

Rewrite clickhouse_collection_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::Function || node->as<Function>().args.size() != 1) return node;
  auto& call = node->as<Function>();
  const bool set = ascii_iequals(call.name, "groupUniqArray");
  AggregateFunction collected;
  collected.name = set ? "COLLECT_SET" : "COLLECT_LIST";
  collected.args = std::move(call.args);
  collected.distinct = call.distinct;
  ExprPtr collect = make_node(Kind::AggregateFunction, std::move(collected));
  if (kHiveFamily.contains(context.target)) return collect;
  // Snowflake's ARRAY_AGG skips NULLs and gives [] itself.
  if (!set && context.target == D::Snowflake) {
    AggFunc list;
    list.this_ = std::move(collect->as<AggregateFunction>().args.front());
    list.distinct = collect->as<AggregateFunction>().distinct;
    return make_node(Kind::ArrayAgg, std::move(list));
  }
  return set ? collect_set_for_target(std::move(collect), context) : collect_list_to_array_agg(std::move(collect), context);
}

// arraySort and arrayReverseSort put NULL keys last. The values sorted by themselves leave no
// NULL to place (groupArray skips them); a column's value is paired with each element and the
// pairs sorted on it, where its NULLs go last in the source too.
Rewrite ordered_collection_for_clickhouse(ExprPtr node, const Ctx& context) {
  auto& a = node->as<AggFunc>();
  if (a.order_by.size() != 1 || a.limit || !a.this_ || !a.order_by.front().this_) return node;
  const Ordered& key = a.order_by.front();
  const char* sort = key.desc ? "arrayReverseSort" : "arraySort";
  if (*key.this_ == *a.this_) {
    a.order_by.clear();
    return functions::fn(sort, std::move(node));
  }
  const bool nulls_first = key.nulls_first ? *key.nulls_first : operators::default_nulls_first(context.source, key.desc);
  if (key.this_->kind() != Kind::Column || nulls_first || a.distinct) return node;
  using functions::fn;
  auto element = [](int place) { return fn("tupleElement", functions::identifier("p"), make_number_literal(place)); };
  Tuple pair;
  pair.expressions.push_back(std::move(a.this_));
  pair.expressions.push_back(std::move(a.order_by.front().this_));
  a.this_ = make_node(Kind::Tuple, std::move(pair));
  a.order_by.clear();
  ExprPtr sorted = fn(sort, functions::lambda_of({"p"}, element(2)), std::move(node));
  return fn("arrayMap", functions::lambda_of({"p"}, element(1)), std::move(sorted));
}

}  // namespace trelvane::normalization::aggregates
