// List operations a target can only express through higher-order list functions and CASE:
// sums, NULL-aware set difference, de-duplication keeping NULL, and NULL-aware containment.
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "normalization/collections/collection_rules.h"
#include "normalization/functions/builders.h"

namespace trelvane::normalization::collections {

using namespace ast;
using D = DialectType;
using functions::fn;
using functions::fn_list;

namespace {

ExprPtr identifier_expr(std::string name) { return make_node(Kind::Identifier, make_identifier(std::move(name))); }

ExprPtr lambda(std::vector<std::string> parameters, ExprPtr body) {
  LambdaExpr l;
  for (std::string& p : parameters) l.parameters.push_back(make_identifier(std::move(p)));
  l.body = std::move(body);
  return make_node(Kind::Lambda, std::move(l));
}

ExprPtr is_null_of(ExprPtr x) {
  IsNull n;
  n.this_ = std::move(x);
  return make_node(Kind::IsNull, std::move(n));
}

ExprPtr pair_item(int i) {
  Subscript s;
  s.this_ = make_column("pair");
  s.index = make_number_literal(i);
  return make_node(Kind::Subscript, std::move(s));
}

}  // namespace

// The elements of a, in a's order, whose count so far in a compares with their count in b by
// `keep`: more than in b (Gt) is the multiset difference, at most as many (Lte) the
// intersection. NULL matches NULL.
ExprPtr multiset_filter(const Expression& a, const Expression& b, Kind keep) {
  auto same_as_pair = [] { return lambda({"e"}, make_binary(Kind::NullSafeEq, make_column("e"), pair_item(1))); };
  ArraySlice prefix;
  prefix.this_ = copy_node(a);
  prefix.start = make_number_literal(1);
  prefix.end = pair_item(2);
  ExprPtr kept = lambda({"pair"}, make_paren(make_binary(
                                      keep, fn("LENGTH", fn("LIST_FILTER", make_node(Kind::ArraySlice, std::move(prefix)), same_as_pair())),
                                      fn("LENGTH", fn("LIST_FILTER", copy_node(b), same_as_pair())))));
  ExprPtr zipped = fn("LIST_ZIP", copy_node(a), fn("GENERATE_SERIES", make_number_literal(1), fn("LENGTH", copy_node(a))));
  return fn("LIST_TRANSFORM", fn("LIST_FILTER", std::move(zipped), std::move(kept)), lambda({"pair"}, pair_item(1)));
}

namespace {

ExprPtr set_difference(const Expression& a, const Expression& b) {
  ExprPtr in_b = fn("LIST_FILTER", copy_node(b), lambda({"x"}, make_binary(Kind::NullSafeEq, make_column("x"), make_column("e"))));
  return fn("LIST_FILTER", fn("LIST_DISTINCT", copy_node(a)),
            lambda({"e"}, make_binary(Kind::Eq, fn("LENGTH", std::move(in_b)), make_number_literal(0))));
}

ExprPtr binary_func(Kind kind, ExprPtr a, ExprPtr b) {
  BinaryFunc f;
  f.this_ = std::move(a);
  f.expression = std::move(b);
  return make_node(kind, std::move(f));
}

}  // namespace

Rewrite array_sum_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::Function) return node;
  auto& args = node->as<Function>().args;
  auto folded = [&args](const char* name) {
    ExprPtr step = lambda({"acc", "x"}, make_binary(Kind::Add, identifier_expr("acc"), identifier_expr("x")));
    return fn(name, std::move(args.front()), make_number_literal(0), std::move(step), lambda({"acc"}, identifier_expr("acc")));
  };
  switch (context.target) {
    case D::DuckDB: return fn_list("LIST_SUM", std::move(args));
    case D::Spark:
    case D::Databricks:
      if (args.empty()) return node;
      return folded("AGGREGATE");
    case D::Trino:
      if (args.size() == 1) return folded("REDUCE");
      return fn_list("ARRAY_SUM", std::move(args));
    case D::ClickHouse: return fn_list("arraySum", std::move(args));
    default: return fn_list("ARRAY_SUM", std::move(args));
  }
}

namespace {

// (NAME(first, extra...) = 0 OR NAME(second, extra...) <> 0): true for an empty array, and for
// one whose filtered copy is not empty.
ExprPtr build_empty_or_match_test(const char* name, ExprPtr first, const std::vector<ExprPtr>& extra, ExprPtr second) {
  auto measured = [&](ExprPtr of) {
    std::vector<ExprPtr> args;
    args.push_back(std::move(of));
    for (const ExprPtr& e : extra) args.push_back(copy_node(*e));
    return fn_list(name, std::move(args));
  };
  return make_paren(make_binary(Kind::Or, make_binary(Kind::Eq, measured(std::move(first)), make_number_literal(0)),
                                make_binary(Kind::Neq, measured(std::move(second)), make_number_literal(0))));
}

// SELECT p FROM <source> WHERE body: the elements the predicate keeps.
ExprPtr elements_where(std::string p, ExprPtr source, ExprPtr body) {
  Select s;
  s.expressions.push_back(make_column(std::move(p)));
  s.from = From{};
  s.from->expressions.push_back(std::move(source));
  s.where_clause = Where{std::move(body)};
  return make_node(Kind::Select, std::move(s));
}

}  // namespace

// ARRAY_ANY is true for an empty array, like every universally false test over no elements.
Rewrite array_any_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::Function) return node;
  auto& args = node->as<Function>().args;
  if (args.size() != 2) return fn_list("ARRAY_ANY", std::move(args));
  ExprPtr arr = std::move(args[0]);
  ExprPtr pred = std::move(args[1]);
  std::string p = "x";
  const Expression* body = pred.get();
  if (pred->kind() == Kind::Lambda) {
    const auto& l = pred->as<LambdaExpr>();
    if (!l.parameters.empty()) p = l.parameters.front().name;
    body = l.body.get();
  }
  auto filtered = [&](const char* name) { return fn(name, copy_node(*arr), std::move(pred)); };
  switch (context.target) {
    case D::Trino:
    case D::Presto:
    case D::Athena: return fn("ANY_MATCH", std::move(arr), std::move(pred));
    case D::DuckDB: {
      ExprPtr second = filtered("LIST_FILTER");
      return build_empty_or_match_test("ARRAY_LENGTH", std::move(arr), {}, std::move(second));
    }
    case D::Spark:
    case D::Databricks: {
      // SIZE(NULL) is -1 under Spark's legacy setting, which made a NULL array TRUE: a NULL
      // array gives NULL, as everywhere else.
      ExprPtr second = filtered("FILTER");
      ExprPtr guard = functions::is_null(copy_node(*arr));
      CaseBranches branches;
      branches.emplace_back(std::move(guard), make_null());
      return make_case(std::move(branches), build_empty_or_match_test("SIZE", std::move(arr), {}, std::move(second)));
    }
    case D::Teradata: {
      ExprPtr second = filtered("FILTER");
      return build_empty_or_match_test("CARDINALITY", std::move(arr), {}, std::move(second));
    }
    case D::ClickHouse: {
      ExprPtr second = fn("arrayFilter", std::move(pred), copy_node(*arr));
      return build_empty_or_match_test("LENGTH", std::move(arr), {}, std::move(second));
    }
    case D::PostgreSQL: {
      // PostgreSQL's ARRAY_LENGTH of an empty array is NULL, which would make the test NULL
      // for an empty array and for one without a match; CARDINALITY gives 0.
      ExprPtr second = fn("ARRAY", elements_where(p, aliased_source(unnest_of(copy_node(*arr)), "_t0", {p}), copy_node(*body)));
      return build_empty_or_match_test("CARDINALITY", std::move(arr), {}, std::move(second));
    }
    case D::BigQuery: {
      ExprPtr second = fn("ARRAY", elements_where(p, unnest_of(copy_node(*arr), false, p), copy_node(*body)));
      return build_empty_or_match_test("ARRAY_LENGTH", std::move(arr), {}, std::move(second));
    }
    default: return fn("ARRAY_ANY", std::move(arr), std::move(pred));
  }
}

Rewrite array_except_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::ArrayExcept) return node;
  auto& e = node->as<BinaryFunc>();
  switch (context.target) {
    case D::Trino:
    case D::Presto:
    case D::Athena: return fn("ARRAY_EXCEPT", std::move(e.this_), std::move(e.expression));
    case D::DuckDB: {
      ExprPtr rest = context.source == D::Snowflake ? multiset_filter(*e.this_, *e.expression, Kind::Gt)
                                                    : set_difference(*e.this_, *e.expression);
      ExprPtr either_null = make_binary(Kind::Or, is_null_of(std::move(e.this_)), is_null_of(std::move(e.expression)));
      return functions::case_when(std::move(either_null), make_null(), std::move(rest));
    }
    default: return binary_func(Kind::ArrayExcept, std::move(e.this_), std::move(e.expression));
  }
}

Rewrite array_distinct_keeping_null(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::ArrayDistinct) return node;
  ExprPtr a = std::move(node->as<UnaryFunc>().this_);
  ExprPtr holds_null = make_binary(Kind::Neq, fn("ARRAY_LENGTH", copy_node(*a)), fn("LIST_COUNT", copy_node(*a)));
  ExprPtr non_null = fn("LIST_FILTER", copy_node(*a), lambda({"_u"}, make_not(is_null_of(make_column("_u")))));
  ExprPtr with_null = fn("LIST_APPEND", fn("LIST_DISTINCT", std::move(non_null)), make_null());
  return functions::case_when(std::move(holds_null), std::move(with_null), fn("LIST_DISTINCT", std::move(a)));
}

// The Spark and Trino families keep each value's first place, a NULL one included; DuckDB's
// LIST_DISTINCT drops NULLs and keeps no order. An element is kept where it is found first.
Rewrite array_distinct_in_order(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::ArrayDistinct) return node;
  ExprPtr a = std::move(node->as<UnaryFunc>().this_);
  ExprPtr first = make_binary(Kind::Eq, fn("LIST_POSITION", copy_node(*a), make_column("_e")), make_column("_i"));
  return fn("LIST_FILTER", std::move(a), lambda({"_e", "_i"}, std::move(first)));
}

// The sources keep NULL elements (PostgreSQL removes them for a NULL value) and give NULL
// for a NULL value elsewhere; `_u <> v` alone would drop the NULL elements.
Rewrite array_remove_for_target(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::ArrayRemove) return node;
  auto& r = node->as<BinaryFunc>();
  const D target = context.target;
  if (target != D::DuckDB && target != D::ClickHouse && target != D::BigQuery)
    return binary_func(Kind::ArrayRemove, std::move(r.this_), std::move(r.expression));
  const bool postgres = kPostgresDescendants.contains(context.source);
  const bool plain_value = r.expression->kind() == Kind::Literal;
  ExprPtr value_is_null = postgres || plain_value ? nullptr : is_null_of(copy_node(*r.expression));
  if (target == D::BigQuery) {
    // BigQuery cannot return an array holding NULL, so NULL elements are not kept.
    ExprPtr differs = make_binary(Kind::Neq, make_column("_u"), std::move(r.expression));
    ArrayConstructor kept;
    kept.expressions.push_back(elements_where("_u", aliased_source(unnest_of(std::move(r.this_)), "_u", {}), std::move(differs)));
    ExprPtr array = make_node(Kind::ArrayFunc, std::move(kept));
    if (!value_is_null) return array;
    return functions::case_when(std::move(value_is_null), make_null(), std::move(array));
  }
  // PostgreSQL compares with IS NOT DISTINCT FROM: (_u IS NULL) <> (v IS NULL) OR _u <> v.
  ExprPtr differs = make_binary(Kind::Neq, identifier_expr("_u"), copy_node(*r.expression));
  ExprPtr body = postgres ? make_binary(Kind::Or,
                                        make_binary(Kind::Neq, make_paren(is_null_of(identifier_expr("_u"))),
                                                    make_paren(is_null_of(copy_node(*r.expression)))),
                                        std::move(differs))
                          : make_binary(Kind::Or, is_null_of(identifier_expr("_u")), std::move(differs));
  ExprPtr keep = lambda({"_u"}, std::move(body));
  ExprPtr filtered = target == D::DuckDB ? fn("LIST_FILTER", std::move(r.this_), std::move(keep))
                                         : fn("arrayFilter", std::move(keep), std::move(r.this_));
  if (!value_is_null) return filtered;
  return functions::case_when(std::move(value_is_null), make_null(), std::move(filtered));
}

// A NULL searched value is TRUE when the array holds a NULL element and NULL otherwise.
Rewrite array_contains_null_aware(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::ArrayContains) return node;
  auto& c = node->as<BinaryFunc>();
  Nullif answer;
  answer.this_ = make_binary(Kind::Neq, fn("ARRAY_LENGTH", copy_node(*c.expression)), fn("LIST_COUNT", copy_node(*c.expression)));
  answer.expression = make_boolean(false);
  ExprPtr value_is_null = is_null_of(copy_node(*c.this_));
  ExprPtr contains = fn("ARRAY_CONTAINS", std::move(c.expression), std::move(c.this_));
  return functions::case_when(std::move(value_is_null), make_node(Kind::Nullif, std::move(answer)), std::move(contains));
}

}  // namespace trelvane::normalization::collections
