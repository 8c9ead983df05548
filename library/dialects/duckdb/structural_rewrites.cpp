// DuckDB's rewrites of aggregate calls without a kind of their own, ordered-set aggregates
// under WITHIN GROUP, TABLE(...) wrappers and routine signatures.
#include <string>

#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/duckdb/duckdb_transform.h"
#include "dialects/duckdb/sql_templates.h"
#include "dialects/transform_helpers.h"
#include "normalization/functions/builders.h"
#include "semantic/names.h"

namespace trelvane::duckdb {
namespace {

using namespace ast;
using normalization::functions::bin;
using normalization::functions::case_when;
using normalization::functions::cast_to;
using normalization::functions::fn;
using normalization::functions::fn_list;
using normalization::functions::is_null;
using normalization::functions::num;

ExprPtr as_bool(ExprPtr x) { return cast_to(std::move(x), DataType{DataType::Boolean{}}); }
ExprPtr null_double() { return cast_to(make_null(), DataType{DataType::Double{}}); }

bool plain(const AggregateFunction& a) {
  return !a.distinct && !a.filter && a.order_by.empty() && !a.limit && !a.ignore_nulls;
}

// LIST with DISTINCT, FILTER, ORDER BY or LIMIT is ARRAY_AGG with them: the others know no LIST.
ExprPtr array_agg_of_list(AggregateFunction& a) {
  AggFunc array_agg;
  array_agg.this_ = std::move(a.args.front());
  array_agg.distinct = a.distinct;
  array_agg.filter = std::move(a.filter);
  array_agg.order_by = std::move(a.order_by);
  array_agg.limit = std::move(a.limit);
  array_agg.ignore_nulls = a.ignore_nulls;
  array_agg.name = std::string("ARRAY_AGG");
  return make_node(Kind::ArrayAgg, std::move(array_agg));
}

// The rewritten aggregate, or nothing to keep it.
ExprPtr aggregate_rule(const std::string& name, AggregateFunction& a) {
  std::vector<ExprPtr>& args = a.args;
  const std::size_t n = args.size();
  if (name == "LIST" && n == 1) return plain(a) ? fn_list("ARRAY_AGG", std::move(args)) : array_agg_of_list(a);
  if (name == "SKEW") return fn_list("SKEWNESS", std::move(args));
  if ((name == "MAX_BY" || name == "MIN_BY") && n == 2) {
    a.name = name == "MAX_BY" ? "ARG_MAX" : "ARG_MIN";
    return make_node(Kind::AggregateFunction, std::move(a));
  }
  if (name == "ARRAY_AGG" && n >= 1) return fn_list("list", std::move(args));
  if (name == "REGR_VALX" && n == 2) return case_when(is_null(std::move(args[0])), null_double(), std::move(args[1]));
  if (name == "REGR_VALY" && n == 2) return case_when(is_null(std::move(args[1])), null_double(), std::move(args[0]));
  // LISTAGG keeps a DISTINCT: dropping it would change the concatenated text.
  if ((name == "STRING_AGG" || name == "GROUP_CONCAT") && n >= 1) {
    Function call = new_function_call("LISTAGG", std::move(args));
    call.distinct = a.distinct;
    return make_node(Kind::Function, std::move(call));
  }
  if ((name == "LOGICAL_OR" || name == "BOOLOR_AGG") && n >= 1) return fn("BOOL_OR", as_bool(std::move(args[0])));
  if ((name == "LOGICAL_AND" || name == "BOOLAND_AGG") && n >= 1) return fn("BOOL_AND", as_bool(std::move(args[0])));
  if (name == "BOOLXOR_AGG" && n >= 1) return bin(Kind::Eq, fn("COUNT_IF", as_bool(std::move(args[0]))), num(1));
  return nullptr;
}

ExprPtr quantile(const char* name, ExprPtr key, ExprPtr fraction, ExprPtr filter, std::vector<Ordered> order_by) {
  AggregateFunction q;
  q.name = name;
  q.args.push_back(std::move(key));
  q.args.push_back(std::move(fraction));
  q.filter = std::move(filter);
  q.order_by = std::move(order_by);
  return make_node(Kind::AggregateFunction, std::move(q));
}

ExprPtr copy_of(const ExprPtr& e) { return e ? copy_node(*e) : nullptr; }

// A comment after the item wraps it; it goes along with the join.
bool is_unnest_item(const Expression& wrapped) {
  const Expression& item = without_comments(wrapped);
  if (item.kind() == Kind::Unnest) return true;
  return item.kind() == Kind::Alias && item.as<Alias>().this_ && item.as<Alias>().this_->kind() == Kind::Unnest;
}

}  // namespace

namespace {

// The distinct non-null inputs, sorted, as a roaring-style bitmap of at most 32768 values.
Result<ExprPtr> bitmap_construct(AggregateFunction& a) {
  static const SqlTemplate kBitmap(
      "SELECT CASE WHEN l IS NULL OR LENGTH(l) = 0 THEN NULL WHEN LENGTH(l) <> LENGTH(LIST_FILTER(l, __v -> __v "
      "BETWEEN 0 AND 32767)) THEN NULL WHEN LENGTH(l) < 5 THEN UNHEX(PRINTF('%04X', LENGTH(l)) || h || "
      "REPEAT('00', GREATEST(0, 4 - LENGTH(l)) * 2)) ELSE UNHEX('08000000000000000000' || h) END FROM (SELECT l, "
      "COALESCE(LIST_REDUCE(LIST_TRANSFORM(l, __x -> PRINTF('%02X%02X', CAST(__x AS INT) & 255, (CAST(__x AS INT) "
      ">> 8) & 255)), (__a, __b) -> __a || __b, ''), '') AS h FROM (SELECT LIST_SORT(LIST_DISTINCT(LIST(\"{0}\") "
      "FILTER(WHERE NOT \"{0}\" IS NULL))) AS l))");
  return kBitmap.fill(a.args);
}

}  // namespace

Result<ExprPtr> transform_duckdb_aggregate(AggregateFunction a) {
  const std::string name = semantic::unicode_upper(a.name);
  if (name == "BITMAP_CONSTRUCT_AGG" && a.args.size() == 1) return bitmap_construct(a);
  if (ExprPtr rewritten = aggregate_rule(name, a)) return rewritten;
  return make_node(Kind::AggregateFunction, std::move(a));
}

// FROM a, UNNEST(x) AS u: each later UNNEST item of the list as a join ON TRUE.
ExprPtr rewrite_duckdb_select(ExprPtr node) {
  auto& select = node->as<Select>();
  if (!select.from || select.from->expressions.size() < 2) return node;
  std::vector<ExprPtr>& items = select.from->expressions;
  std::vector<ExprPtr> kept;
  std::vector<Join> joins;
  kept.push_back(std::move(items[0]));
  for (std::size_t i = 1; i < items.size(); ++i) {
    if (!is_unnest_item(*items[i])) {
      kept.push_back(std::move(items[i]));
      continue;
    }
    Join join;
    join.this_ = std::move(items[i]);
    join.on = make_boolean(true);
    join.kind = JoinKind::Inner;
    joins.push_back(std::move(join));
  }
  if (joins.empty()) {
    items = std::move(kept);
    return node;
  }
  items = std::move(kept);
  for (Join& j : select.joins) joins.push_back(std::move(j));
  select.joins = std::move(joins);
  return node;
}

// A window over CASE WHEN ISNAN(CORR(a, b)) THEN NULL ELSE CORR(a, b) END (the guarded CORR
// of the aggregate normalization): the window goes onto each CORR inside the CASE.
ExprPtr rewrite_duckdb_window_function(ExprPtr node) {
  auto& w = node->as<WindowFunction>();
  if (!w.this_ || w.this_->kind() != Kind::Case) return node;
  auto& guard = w.this_->as<Case>();
  const bool corr = guard.else_ && guard.else_->kind() == Kind::AggregateFunction &&
                    semantic::unicode_upper(guard.else_->as<AggregateFunction>().name) == "CORR";
  if (guard.whens.size() != 1 || !corr) return node;
  CaseBranches branches;
  for (auto& [condition, result] : guard.whens) {
    ExprPtr test = std::move(condition);
    if (test->kind() == Kind::Function && test->as<Function>().args.size() == 1 &&
        semantic::unicode_upper(test->as<Function>().name) == "ISNAN")
      test = fn("ISNAN", make_window_function(w.over, std::move(test->as<Function>().args[0])));
    branches.emplace_back(std::move(test), std::move(result));
  }
  return make_case(std::move(branches), make_window_function(w.over, std::move(guard.else_)));
}

namespace {

// A literal sort key (a number, text, NULL or truth value, negated or in parentheses or not).
bool is_literal_key(const Expression& key) {
  const Expression* e = &key;
  while (e->kind() == Kind::Paren || e->kind() == Kind::Neg) {
    const ExprPtr& inner = e->kind() == Kind::Paren ? e->as<Paren>().this_ : e->as<UnaryOp>().this_;
    if (!inner) return false;
    e = inner.get();
  }
  return e->kind() == Kind::Literal || e->kind() == Kind::Null || e->kind() == Kind::Boolean;
}

}  // namespace

ExprPtr rewrite_duckdb_within_group(ExprPtr node) {
  auto& w = node->as<WithinGroup>();
  Expression& inner = *w.this_;
  const ExprPtr first_key = w.order_by.empty() ? nullptr : w.order_by.front().this_;
  // DuckDB refuses a literal sort key ("has no effect"): the quantile of a constant needs none.
  if (first_key && is_literal_key(*first_key)) w.order_by.clear();
  if (inner.kind() == Kind::ListAgg) {
    std::vector<Ordered> order = w.order_by;
    inner.as<ListAggFunc>().order_by = std::move(order);
    return std::move(w.this_);
  }
  if (inner.kind() == Kind::PercentileCont || inner.kind() == Kind::PercentileDisc) {
    auto& p = inner.as<PercentileFunc>();
    const char* name = inner.kind() == Kind::PercentileCont ? "QUANTILE_CONT" : "QUANTILE_DISC";
    ExprPtr key = first_key ? copy_of(first_key) : copy_of(p.this_);
    return quantile(name, std::move(key), copy_of(p.percentile), copy_of(p.filter), std::move(w.order_by));
  }
  if (inner.kind() == Kind::AggregateFunction) {
    auto& a = inner.as<AggregateFunction>();
    const bool cont = a.name == "PERCENTILE_CONT";
    if ((!cont && a.name != "PERCENTILE_DISC") || a.args.empty() || !first_key) return node;
    return quantile(cont ? "QUANTILE_CONT" : "QUANTILE_DISC", copy_of(first_key), copy_of(a.args.front()),
                    copy_of(a.filter), std::move(w.order_by));
  }
  return node;
}

// TABLE(RANGE(...)) as the call itself; TABLE(GENERATOR(ROWCOUNT => n)) as RANGE(n).
ExprPtr rewrite_duckdb_table_argument(ExprPtr node) {
  auto& t = node->as<TableArgument>();
  if (semantic::unicode_upper(t.prefix) != "TABLE" || !t.this_ || t.this_->kind() != Kind::Function) return node;
  const Function& call = t.this_->as<Function>();
  const std::string name = semantic::unicode_upper(call.name);
  if (name == "RANGE") return std::move(t.this_);
  ExprPtr rows = dialects::generator_row_count(*t.this_);
  return rows ? fn("RANGE", std::move(rows)) : std::move(node);
}

// Parameter types in DuckDB's names. A RETURNS TABLE (...) column list is kept: the writer
// has no bare TABLE result, and dropping the list would lose what was read.
// DuckDB's table functions return a bare TABLE: a RETURNS TABLE (a INT, ...) column list has
// no place there.
ExprPtr rewrite_duckdb_create_function(ExprPtr node) {
  auto& create = node->as<CreateFunction>();
  for (FunctionParameter& p : create.parameters)
    p.data_type = std::move(transform_duckdb_data_type(std::move(p.data_type))->as<DataType>());
  if (!create.returns_table_body) return node;
  const auto* custom = create.return_type ? std::get_if<DataType::Custom>(&create.return_type->v) : nullptr;
  if (custom && custom->name == "TABLE") return node;
  create.return_type = DataType{DataType::Custom{.name = "TABLE"}};
  create.returns_table_body.reset();
  return node;
}

}  // namespace trelvane::duckdb
