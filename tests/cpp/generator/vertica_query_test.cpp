// Vertica: ordered DISTINCT and set operations over _vertica_ordered, the top-level ORDER BY
// without NULLS placement, TIMESERIES, MATCH, its own data types and approximate counts.
#include <gtest/gtest.h>

#include "generator_test_trees.h"

namespace trelvane::gen::testing {
namespace {

using D = DialectType;

// Builds select items whose output name differs from the source expression, which the key
// resolution cases depend on.
ExprPtr alias(ExprPtr e, std::string name) {
  ast::Alias a;
  a.this_ = std::move(e);
  a.alias = ident(std::move(name));
  return ast::make_node(Kind::Alias, std::move(a));
}

// A table-qualified column matters here because a sort key t.a does not match a select item
// written as plain a, only one that is itself t.a.
ExprPtr qualified(std::string table, std::string name) {
  ast::Column c;
  c.name = ident(std::move(name));
  c.table = ident(std::move(table));
  return ast::make_node(Kind::Column, std::move(c));
}

// Takes the query by value, so a caller that passes an lvalue keeps its own select unordered and
// can reuse it with other keys. The empty OrderBy has to be assigned before the arrow access
// below, and any earlier ordering is replaced.
template <class Q>
Q with_order(Q q, std::vector<ast::Ordered> items) {
  q.order_by = ast::OrderBy{};
  q.order_by->expressions = std::move(items);
  return q;
}

// A refusal takes the place of the whole output, so the tests compare this text for equality and a
// partly written query would fail them.
const std::string kRefusal =
    "Unsupported: Vertica ordered DISTINCT/set operation requires unique named outputs and resolvable sort keys is not "
    "supported in vertica";

// SELECT DISTINCT a, b AS c FROM t
ast::Select distinct_a_c() {
  ast::Select s;
  s.distinct = true;
  s.expressions.push_back(column("a"));
  // The output is named c while its source is b, so a key may be spelled either way and both must
  // end at the outer column c.
  s.expressions.push_back(alias(column("b"), "c"));
  s.from = from(table("t"));
  return s;
}

TEST(VerticaOrdered, DistinctOrderingMovesToAnOuterSelect) {
  // The first key is descending with nulls first, so it gains a CASE key giving nulls 0. The
  // second is ordinal 1 with no null placement, so it becomes plain _vertica_ordered.a.
  ast::Select s = with_order(distinct_a_c(), {ordered(column("c"), true, true), ordered(number("1"))});
  // The limit must land on the outer select: inside the derived table it would pick five rows
  // before they are sorted.
  s.limit = ast::Limit{number("5"), false, {}};
  EXPECT_EQ(sql(*node(s), D::Vertica),
            "SELECT _vertica_ordered.a AS a, _vertica_ordered.c AS c FROM (SELECT DISTINCT a, b AS c FROM t) AS "
            "_vertica_ordered ORDER BY CASE WHEN _vertica_ordered.c IS NULL THEN 0 ELSE 1 END, _vertica_ordered.c DESC, "
            "_vertica_ordered.a LIMIT 5");
}

TEST(VerticaOrdered, SortKeysResolveByPositionNameOrExpression) {
  struct KeyCase {
    ExprPtr key;
    std::string resolved;  // empty: refused
  };
  // With two outputs, ordinals 1 and 2 resolve, "+1" counts as 1, and 0 and 3 are out of range. A
  // matches output a regardless of case. b is no output name but equals the expression behind c.
  // t.a and z match nothing.
  KeyCase cases[] = {
      {number("2"), "_vertica_ordered.c"}, {number("+1"), "_vertica_ordered.a"}, {number("0"), ""},
      {number("3"), ""},                   {column("A"), "_vertica_ordered.a"},   {column("b"), "_vertica_ordered.c"},
      {qualified("t", "a"), ""},           {column("z"), ""},
  };
  for (KeyCase& c : cases) {
    const ast::Select s = with_order(distinct_a_c(), {ordered(std::move(c.key), false, true)});
    const std::string text = sql(*node(s), D::Vertica);
    if (c.resolved.empty()) {
      EXPECT_EQ(text, kRefusal);
    } else {
      EXPECT_NE(text.find("ORDER BY CASE WHEN " + c.resolved + " IS NULL THEN 0 ELSE 1 END, " + c.resolved), std::string::npos)
          << text;
    }
  }
  ast::Select q = distinct_a_c();
  // The same key t.a that was refused above now resolves, because it equals the select item's
  // expression; the outer query still refers to it by its output name a. Nulls last swaps the CASE
  // values to 1 and 0.
  q.expressions[0] = qualified("t", "a");
  q = with_order(std::move(q), {ordered(qualified("t", "a"), false, false)});
  EXPECT_NE(sql(*node(q), D::Vertica).find("ORDER BY CASE WHEN _vertica_ordered.a IS NULL THEN 1 ELSE 0 END"),
            std::string::npos);
}

TEST(VerticaOrdered, OutputsMustBeUniqueAndNamed) {
  ast::Select duplicate = distinct_a_c();
  // Output A collides with a, since names are compared without regard to case.
  duplicate.expressions.push_back(alias(column("d"), "A"));
  ast::Select star;
  star.distinct = true;
  star.expressions.push_back(ast::make_node(Kind::Star, ast::Star{}));
  star.from = from(table("t"));
  ast::Select locked = distinct_a_c();
  locked.locks.push_back(ast::Lock{});
  // The key a resolves in the plain distinct query, so the locked one is refused for its lock
  // alone. The loop variable is a copy because elements of a braced list are const and could not
  // be moved from.
  for (ast::Select q : {duplicate, star, locked})
    EXPECT_EQ(sql(*node(with_order(std::move(q), {ordered(column("a"), false, true)})), D::Vertica), kRefusal);
}

TEST(VerticaOrdered, DerivedNameAvoidsNamesOfTheQuery) {
  ast::Select s = distinct_a_c();
  s.from = from(table("_vertica_ordered"));
  s = with_order(std::move(s), {ordered(column("a"), false, true)});
  // Searching backwards from position 0 makes this a prefix test: the source table already uses
  // the derived name, so the suffix _1 is added.
  EXPECT_EQ(sql(*node(s), D::Vertica).rfind("SELECT _vertica_ordered_1.a AS a", 0), 0u);
}

TEST(VerticaOrdered, SetOperationsAndSubqueries) {
  auto u = set_op(Kind::Union, node(select_from({"a"}, "t")), node(select_from({"a"}, "u")));
  u->as<ast::Union>().order_by = ast::OrderBy{};
  u->as<ast::Union>().order_by->expressions.push_back(ordered(column("a"), false, false));
  EXPECT_EQ(sql(*u, D::Vertica),
            "SELECT _vertica_ordered.a AS a FROM (SELECT a FROM t UNION SELECT a FROM u) AS _vertica_ordered ORDER BY CASE "
            "WHEN _vertica_ordered.a IS NULL THEN 1 ELSE 0 END, _vertica_ordered.a");
  // Only this flag changes on a tree that was just accepted, so the refusal comes from matching by
  // name.
  u->as<ast::Union>().by_name = true;
  EXPECT_EQ(sql(*u, D::Vertica), kRefusal);

  ast::Subquery sub;
  sub.this_ = node(select_from({"a"}, "t"));
  // The ordering sits on the subquery node, not on the select inside it. The wrapping therefore
  // happens within the parentheses, and alias s stays outside for the outer query.
  sub.order_by = ast::OrderBy{};
  sub.order_by->expressions.push_back(ordered(column("a"), false, true));
  sub.alias = ident("s");
  ast::Select outer;
  outer.expressions.push_back(column("a"));
  outer.from = from(ast::make_node(Kind::Subquery, std::move(sub)));
  EXPECT_EQ(sql(*node(outer), D::Vertica),
            "SELECT a FROM (SELECT _vertica_ordered.a AS a FROM (SELECT a FROM t) AS _vertica_ordered ORDER BY CASE WHEN "
            "_vertica_ordered.a IS NULL THEN 0 ELSE 1 END, _vertica_ordered.a) AS s");
}

TEST(VerticaOrderBy, NullPlacementBecomesALeadingKey) {
  ast::Select s;
  s.expressions.push_back(column("a"));
  s.expressions.push_back(alias(column("b"), "x"));
  s.from = from(table("t"));
  // Each call orders a fresh copy of s. An empty nulls_first asks for no placement and so adds no
  // CASE key.
  auto order = [&](ExprPtr key, std::optional<bool> nulls_first) {
    return sql(*node(with_order(s, {ordered(std::move(key), false, nulls_first)})), D::Vertica);
  };
  // Inside a CASE, 2 would be a constant that is never null, so the null test uses the expression
  // b behind the ordinal, while the sort key itself stays 2.
  EXPECT_EQ(order(number("2"), true), "SELECT a, b AS x FROM t ORDER BY CASE WHEN b IS NULL THEN 0 ELSE 1 END, 2");
  EXPECT_EQ(order(column("X"), true), "SELECT a, b AS x FROM t ORDER BY CASE WHEN b IS NULL THEN 0 ELSE 1 END, X");
  // Without null placement nothing has to be resolved, so even an ordinal beyond the two outputs
  // passes through unchanged.
  EXPECT_EQ(order(number("9"), std::nullopt), "SELECT a, b AS x FROM t ORDER BY 9");
  for (const char* bad : {"0", "3", "-1"})
    EXPECT_EQ(order(number(bad), false), "Unsupported: unresolved ORDER BY ordinal is not supported in vertica") << bad;
  // The key would be written twice, in the null test and as the sort key, and a volatile call
  // could give different values each time. A function call is therefore refused, while the cast of
  // a column below is accepted and repeated.
  ast::Function upper;
  upper.name = "UPPER";
  upper.args.push_back(column("a"));
  EXPECT_EQ(order(ast::make_node(Kind::Function, std::move(upper)), false),
            "Unsupported: explicit top-level null ordering of a potentially volatile expression is not supported in vertica");
  ast::Cast cast;
  cast.this_ = column("a");
  cast.to.v = ast::DataType::BigInt{};
  EXPECT_EQ(order(ast::make_node(Kind::Cast, std::move(cast)), false),
            "SELECT a, b AS x FROM t ORDER BY CASE WHEN CAST(a AS BIGINT) IS NULL THEN 1 ELSE 0 END, CAST(a AS BIGINT)");
  ast::Ordered automatic = ordered(column("a"));
  // Automatic null placement is a flag of its own and is refused rather than silently dropped.
  automatic.nulls_auto = true;
  EXPECT_EQ(sql(*node(with_order(s, {automatic})), D::Vertica), "Unsupported: top-level NULLS AUTO is not supported in vertica");
}

ast::VerticaPattern event(std::string name) {
  ast::VerticaPattern p;
  p.v = ast::VerticaPattern::Event{ident(std::move(name))};
  return p;
}

TEST(VerticaSelect, TimeseriesAndMatchClauses) {
  ast::Select s = select_from({"a"}, "t");
  // The extension block must exist before either clause can be set through it.
  s.vertica = ast::VerticaSelectExtensions{};
  ast::VerticaTimeseries ts;
  ts.alias = ident("slice");
  ts.interval = str("1 minute");
  ts.over.partition_by.push_back(column("a"));
  ts.over.order_by.push_back(ordered(column("b")));
  s.vertica->timeseries = std::move(ts);
  EXPECT_EQ(sql(*node(s), D::Vertica),
            "SELECT a FROM t TIMESERIES slice AS '1 minute' OVER (PARTITION BY a ORDER BY b)");
  // The same tree in another dialect must fail instead of losing the clause.
  EXPECT_EQ(sql(*node(s), D::PostgreSQL), "Unsupported: Vertica query extension is not supported in postgresql");

  ast::VerticaMatch m;
  m.order_by.push_back(ordered(column("b")));
  m.definitions.push_back(ast::VerticaParameter{ident("x"), binary(Kind::Gt, column("a"), number("1"))});
  m.name = ident("p");
  ast::VerticaPattern repeated;
  repeated.v = ast::VerticaPattern::Repeat{event("y"), "*"};
  ast::VerticaPattern sequence;
  sequence.v = ast::VerticaPattern::Sequence{{event("x"), repeated}};
  // Nesting gives the printed form: the repeat prints y*, the sequence x y*, and the alternative
  // joins that to z with a bar.
  m.pattern.v = ast::VerticaPattern::Alternative{{sequence, event("z")}};
  m.first_event = true;
  // Clears the first clause so that the expected text holds MATCH alone.
  s.vertica->timeseries.reset();
  s.vertica->match_clause = m;
  EXPECT_EQ(sql(*node(s), D::Vertica),
            "SELECT a FROM t MATCH (ORDER BY b DEFINE x AS a > 1 PATTERN p AS (x y* | z) ROWS MATCH FIRST EVENT)");
  std::get<ast::VerticaPattern::Repeat>(repeated.v).quantifier = "{2}";
  // The sequence is rebuilt so that it carries the changed quantifier; "*" was accepted, "{2}" is
  // a generation error rather than an unsupported feature.
  sequence.v = ast::VerticaPattern::Sequence{{event("x"), repeated}};
  s.vertica->match_clause->pattern = sequence;
  EXPECT_EQ(sql(*node(s), D::Vertica), "Generation error: Invalid MATCH quantifier");
}

ExprPtr cast_to(ast::VerticaDataType t) {
  ast::Cast c;
  c.this_ = column("x");
  c.to.v = ast::DataType::Vertica{std::move(t)};
  return ast::make_node(Kind::Cast, std::move(c));
}

TEST(VerticaTypes, OwnTypesOnlyForVertica) {
  using V = ast::VerticaDataType;
  using Bound = ast::VerticaCollectionBound;
  ast::DataType integer;
  integer.v = ast::DataType::BigInt{};
  V array;
  // An element bound prints inside the brackets after the element type, whereas the byte bound of
  // the set below follows in parentheses.
  array.v = V::Array{integer, Bound{Bound::Elements{10}}};
  V set;
  set.v = V::Set{integer, Bound{Bound::Bytes{1000}}};
  V row;
  row.v = V::Row{{ast::StructField{"a", integer, {}, {}}}};
  V interval;
  // The 2 prints as the precision, and the true flag goes with the INTERVALYM spelling.
  interval.v = V::Interval{2, true, "YEAR", "MONTH"};
  V binary_type;
  binary_type.v = V::LongVarBinary{};
  EXPECT_EQ(sql(*cast_to(array), D::Vertica), "CAST(x AS ARRAY[BIGINT, 10])");
  EXPECT_EQ(sql(*cast_to(set), D::Vertica), "CAST(x AS SET[BIGINT](1000))");
  EXPECT_EQ(sql(*cast_to(row), D::Vertica), "CAST(x AS ROW(a BIGINT))");
  EXPECT_EQ(sql(*cast_to(interval), D::Vertica), "CAST(x AS INTERVALYM(2) YEAR TO MONTH)");
  EXPECT_EQ(sql(*cast_to(binary_type), D::Vertica), "CAST(x AS LONG VARBINARY)");
  EXPECT_EQ(sql(*cast_to(array), D::DuckDB), "Unsupported: Vertica datatype constraints is not supported in duckdb");
}

TEST(VerticaAggregates, ApproximateCountDistinct) {
  ast::AggFunc f;
  f.this_ = column("x");
  f.distinct = true;
  // The filter is folded into the argument: a row with y = 0 yields null from the CASE, which the
  // count ignores. The distinct flag adds no keyword, as the function already implies it.
  f.filter = binary(Kind::Gt, column("y"), number("0"));
  const ExprPtr call = ast::make_node(Kind::ApproxDistinct, f);
  EXPECT_EQ(sql(*call, D::Vertica), "APPROXIMATE_COUNT_DISTINCT(CASE WHEN y > 0 THEN x END)");
  // An ignore-nulls modifier has no such rewriting and is refused, here through the other
  // approximate count kind.
  f.ignore_nulls = true;
  EXPECT_EQ(sql(*ast::make_node(Kind::ApproxCountDistinct, f), D::Vertica),
            "Unsupported: approximate distinct aggregate modifiers is not supported in vertica");
}

}  // namespace
}  // namespace trelvane::gen::testing
