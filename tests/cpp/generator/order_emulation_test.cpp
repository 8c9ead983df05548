// T-SQL and Fabric NULL ordering: sort keys resolved before the CASE key is built on them,
// SELECT DISTINCT turned into an ordered query over a derived table, Fabric GROUPING keys.
#include <gtest/gtest.h>

#include "generator/queries/query_rewrites.h"
#include "generator_test_trees.h"

namespace trelvane::gen::testing {
namespace {

using D = DialectType;

// Replaces whatever ORDER BY s had. An empty list still leaves order_by engaged, which callers
// rely on when they push keys through order_by-> afterwards.
ast::Select ordered_by(ast::Select s, std::vector<ast::Ordered> items) {
  s.order_by = ast::OrderBy{};
  s.order_by->expressions = std::move(items);
  return s;
}

ExprPtr alias(ExprPtr e, std::string name) {
  ast::Alias a;
  a.this_ = std::move(e);
  a.alias = ident(std::move(name));
  return ast::make_node(Kind::Alias, std::move(a));
}

ExprPtr subquery(ExprPtr query, std::string name) {
  ast::Subquery s;
  s.this_ = std::move(query);
  s.alias = ident(std::move(name));
  return ast::make_node(Kind::Subquery, std::move(s));
}

ExprPtr aliased_table(std::string name, std::string alias_name) {
  ast::TableRef t;
  t.name = ident(std::move(name));
  t.alias = ident(std::move(alias_name));
  return ast::make_node(Kind::Table, std::move(t));
}

// At the Raise level an unsupported construct ends in an error, which sql() hands back as its
// display text. The tests use it to see reports that the built-in level does not turn into a
// failure.
auto raise_for(D d) {
  return config_with(d, [](GeneratorConfig& c) { c.unsupported_level = UnsupportedLevel::Raise; });
}

struct Case {
  const char* name;
  ast::Select query;
  std::string expected;
};

TEST(TsqlSortKeys, EmulatedKeysAreResolvedFirst) {
  // Ascending with NULLS LAST is the opposite of T-SQL's own order, which puts NULLs first when
  // ascending. It needs an extra key in front that is 1 for NULL and 0 for a value.
  const auto nulls_last = [](ExprPtr e) { return ordered(std::move(e), false, false); };
  ast::Select star_over_sub;
  star_over_sub.expressions.push_back(ast::make_node(Kind::Star, ast::Star{}));
  star_over_sub.from = from(subquery(node(select_from({"x", "y"}, "t")), "s"));
  ast::Select joined = select_from({"a"}, "t");
  ast::Join j;
  j.this_ = table("u");
  j.kind = ast::JoinKind::Cross;
  joined.joins.push_back(std::move(j));
  ast::Select computed;
  computed.expressions.push_back(alias(binary(Kind::Add, column("a"), number("1")), "a"));
  computed.from = from(table("t"));
  ast::Select aliased;
  aliased.expressions.push_back(column("a"));
  aliased.from = from(aliased_table("t", "u"));

  // These queries start with an empty ORDER BY, and the pushes below fill them by index. A row
  // added or moved here needs its push moved as well.
  Case cases[] = {
      {"position", ordered_by(select_from({"a", "b"}, "t"), {}), "SELECT a, b FROM t ORDER BY CASE WHEN t.b IS NULL THEN 1 ELSE 0 END, t.b"},
      {"plus position", ordered_by(select_from({"a", "b"}, "t"), {}), "SELECT a, b FROM t ORDER BY CASE WHEN t.b IS NULL THEN 1 ELSE 0 END, t.b"},
      {"star over subquery", ordered_by(star_over_sub, {}),
       "SELECT * FROM (SELECT x, y FROM t) AS s ORDER BY CASE WHEN y IS NULL THEN 1 ELSE 0 END, y"},
      {"table alias", ordered_by(aliased, {}), "SELECT a FROM t AS u ORDER BY CASE WHEN u.a IS NULL THEN 1 ELSE 0 END, u.a"},
      {"join keeps it bare", ordered_by(joined, {}), "SELECT a FROM t CROSS JOIN u ORDER BY CASE WHEN a IS NULL THEN 1 ELSE 0 END, a"},
      {"computed output", ordered_by(computed, {}), "SELECT a + 1 AS a FROM t ORDER BY CASE WHEN a + 1 IS NULL THEN 1 ELSE 0 END, a + 1"},
  };
  // Position 2 means the second output, b, and with t as the one source the key becomes t.b.
  // Inside a CASE the number 2 would be a plain constant, not a position, so it has to be resolved
  // first.
  cases[0].query.order_by->expressions.push_back(nulls_last(number("2")));
  // A signed literal counts as a position too: "+2" gives the same text as "2".
  cases[1].query.order_by->expressions.push_back(nulls_last(number("+2")));
  // The position is counted through the star into the outputs of the subquery, x and y, so 2
  // becomes y.
  cases[2].query.order_by->expressions.push_back(nulls_last(number("2")));
  cases[3].query.order_by->expressions.push_back(nulls_last(column("a")));
  // With two sources, a could belong to t or to u, so it gets no qualifier.
  cases[4].query.order_by->expressions.push_back(nulls_last(column("a")));
  // Here a names the output a + 1 before it names the column of t, so both keys are built on the
  // expression a + 1.
  cases[5].query.order_by->expressions.push_back(nulls_last(column("a")));
  for (const Case& c : cases) EXPECT_EQ(sql(*node(c.query), D::TSQL), c.expected) << c.name;
}

TEST(TsqlSortKeys, UnresolvablePositionsStayAndAreReported) {
  // The query has two outputs, so 0 and 3 are the nearest positions outside the valid range 1 to
  // 2.
  for (const char* position : {"0", "3"}) {
    const ast::Select s = ordered_by(select_from({"a", "b"}, "t"), {});
    ast::Select q = s;
    q.order_by->expressions.push_back(ordered(number(position), false, false));
    EXPECT_EQ(sql(*node(q), raise_for(D::TSQL)),
              "Generation error: 'NULLS LAST' translation not supported with positional ordering")
        << position;
  }
}

TEST(TsqlSortKeys, PlacementsTsqlAlreadyHasNeedNothing) {
  ast::Select s = ordered_by(select_from({"a"}, "t"), {});
  // T-SQL sorts NULL as the lowest value: first when ascending, last when descending. The first
  // two keys ask for just that, so they lose their NULLS clause and gain no CASE key, and the
  // position 1 can stay a number. The random key asks for NULLS LAST and still gets no CASE key.
  s.order_by->expressions.push_back(ordered(column("a"), false, true));
  s.order_by->expressions.push_back(ordered(number("1"), true, false));
  s.order_by->expressions.push_back(ordered(ast::make_node(Kind::Random, ast::Random{}), false, false));
  EXPECT_EQ(sql(*node(s), D::TSQL), "SELECT a FROM t ORDER BY a, 1 DESC, RANDOM()");
}

TEST(FabricSortKeys, GroupingKeysWithoutAGroupingConstructAreDropped) {
  auto grouping_key = [] {
    ast::Grouping gr;
    gr.expressions.push_back(column("a"));
    return ordered(ast::make_node(Kind::Grouping, std::move(gr)));
  };
  ast::Select s = select_from({"a"}, "t");
  s.group_by = ast::GroupBy{};
  s.group_by->expressions.push_back(column("a"));
  // Under a plain GROUP BY a, GROUPING(a) is 0 in each row and orders nothing. Fabric drops that
  // key and keeps a, while T-SQL writes both.
  ast::Select both = ordered_by(s, {});
  both.order_by->expressions.push_back(grouping_key());
  both.order_by->expressions.push_back(ordered(column("a")));
  EXPECT_EQ(sql(*node(both), D::Fabric), "SELECT a FROM t GROUP BY a ORDER BY a");
  EXPECT_EQ(sql(*node(both), D::TSQL), "SELECT a FROM t GROUP BY a ORDER BY GROUPING(a), a");

  // When the dropped key was the only one, the whole ORDER BY goes with it, since a bare ORDER BY
  // would not be valid SQL.
  ast::Select only = ordered_by(s, {});
  only.order_by->expressions.push_back(grouping_key());
  EXPECT_EQ(sql(*node(only), D::Fabric), "SELECT a FROM t GROUP BY a");

  ast::Select rolled = both;
  ast::Rollup rollup;
  rollup.expressions.push_back(column("a"));
  // ROLLUP adds a total row in which GROUPING(a) is 1, so the key now separates rows and Fabric
  // must keep it.
  rolled.group_by->expressions[0] = ast::make_node(Kind::Rollup, std::move(rollup));
  EXPECT_EQ(sql(*node(rolled), D::Fabric), "SELECT a FROM t GROUP BY ROLLUP (a) ORDER BY GROUPING(a), a");
}

ast::Select distinct_ab() {
  ast::Select s = select_from({"a", "b"}, "t");
  s.distinct = true;
  return ordered_by(std::move(s), {});
}

// T-SQL requires the sort keys of a SELECT DISTINCT to be in its select list, so a CASE key cannot
// simply be added to the ORDER BY. The keys become extra outputs of a derived table and the outer
// query selects a and b again. Each extra output depends on a or b alone, so DISTINCT still keeps
// the same rows.
TEST(TsqlDistinct, SortKeysBecomeOutputsOfADerivedTable) {
  ast::Select by_name = distinct_ab();
  by_name.order_by->expressions.push_back(ordered(column("a"), false, false));
  EXPECT_EQ(sql(*node(by_name), D::TSQL),
            "SELECT a, b FROM (SELECT DISTINCT a, b, CASE WHEN a IS NULL THEN 1 ELSE 0 END AS _trelvane_order_null_0, a AS "
            "_trelvane_order_key_0 FROM t) AS _trelvane_distinct_order ORDER BY _trelvane_order_null_0, "
            "_trelvane_order_key_0");

  ast::Select by_position = distinct_ab();
  // Position 2 resolves to b. For DESC NULLS FIRST the null flag is sorted DESC as well, so its 1
  // for NULL comes before 0. The second key asks for no placement and gets no flag, and its name
  // takes the number 1 from its place in the ORDER BY.
  by_position.order_by->expressions.push_back(ordered(number("2"), true, true));
  by_position.order_by->expressions.push_back(ordered(column("a")));
  EXPECT_EQ(sql(*node(by_position), D::Fabric),
            "SELECT a, b FROM (SELECT DISTINCT a, b, CASE WHEN b IS NULL THEN 1 ELSE 0 END AS _trelvane_order_null_0, b AS "
            "_trelvane_order_key_0, a AS _trelvane_order_key_1 FROM t) AS _trelvane_distinct_order ORDER BY "
            "_trelvane_order_null_0 DESC, _trelvane_order_key_0 DESC, _trelvane_order_key_1");
}

TEST(TsqlDistinct, GeneratedNamesAvoidOutputNamesAndWithMovesOut) {
  ast::Select s;
  s.distinct = true;
  // This alias differs from the first generated key name in case alone. Unquoted names compare
  // without case, so the generated name must give way and becomes _trelvane_order_key_0_1, while
  // the null flag's name is free and stays.
  s.expressions.push_back(alias(column("a"), "_TRELVANE_ORDER_KEY_0"));
  s.from = from(table("c"));
  ast::Cte cte;
  cte.alias = ident("c");
  cte.alias_first = true;
  cte.this_ = node(select_from({"a"}, "t"));
  // T-SQL allows no WITH inside a derived table, so the CTE has to move to the front of the outer
  // query, where the inner FROM c can still see it.
  s.with = ast::With{};
  s.with->ctes.push_back(std::move(cte));
  s = ordered_by(std::move(s), {ordered(column("a"), false, false)});
  EXPECT_EQ(sql(*node(s), D::TSQL),
            "WITH c AS (SELECT a FROM t) SELECT _TRELVANE_ORDER_KEY_0 FROM (SELECT DISTINCT a AS _TRELVANE_ORDER_KEY_0, CASE "
            "WHEN a IS NULL THEN 1 ELSE 0 END AS _trelvane_order_null_0, a AS _trelvane_order_key_0_1 FROM c) AS "
            "_trelvane_distinct_order ORDER BY _trelvane_order_null_0, _trelvane_order_key_0_1");
}

TEST(TsqlDistinct, QueriesItCannotRewriteAreReported) {
  const std::string message = "Generation error: SELECT DISTINCT with emulated NULL ordering is not supported for TSQL/Fabric";
  ast::Select computed;
  computed.distinct = true;
  // The output a + 1 has no alias, so an outer SELECT over a derived table would have no name to
  // select it by.
  computed.expressions.push_back(binary(Kind::Add, column("a"), number("1")));
  computed.from = from(table("t"));
  computed = ordered_by(std::move(computed), {ordered(number("1"), false, false)});
  // Compares the start of the error alone, so text that follows the message does not matter here.
  EXPECT_EQ(sql(*node(computed), raise_for(D::TSQL)).substr(0, message.size()), message);

  ast::Select limited = distinct_ab();
  limited.order_by->expressions.push_back(ordered(column("a"), false, false));
  // TOP 5 picks its rows by the sort order, so it cannot be separated from the ORDER BY without
  // care, and the rewrite is refused. At the built-in level below, the query is still written,
  // with DISTINCT and TOP in place and the CASE key built on t.a.
  limited.top = ast::Top{number("5"), false, false, false};
  EXPECT_EQ(sql(*node(limited), raise_for(D::TSQL)).substr(0, message.size()), message);
  auto warn = config_for(D::TSQL);
  EXPECT_EQ(sql(*node(limited), warn), "SELECT DISTINCT TOP 5 a, b FROM t ORDER BY CASE WHEN t.a IS NULL THEN 1 ELSE 0 END, t.a");
}

TEST(OutputNames, IdentifierComparisonAndQueryOutputs) {
  EXPECT_TRUE(identifiers_equal(ident("Abc"), ident("aBC")));
  // The second argument of ident makes the comparison exact, so Abc no longer equals abc but still
  // equals Abc.
  EXPECT_FALSE(identifiers_equal(ident("Abc", true), ident("abc")));
  EXPECT_TRUE(identifiers_equal(ident("Abc", true), ident("Abc")));
  const ExprPtr u = set_op(Kind::Union, node(select_from({"x", "y"}, "t")), node(select_from({"p", "q"}, "u")));
  // Indexes start at 0 and a union takes its names from the left branch, so 1 gives y and not q.
  // Index 2 is past the last output and gives no name.
  EXPECT_EQ(query_output_name(*u, 1)->name, "y");
  EXPECT_FALSE(query_output_name(*u, 2));
}

}  // namespace
}  // namespace trelvane::gen::testing
