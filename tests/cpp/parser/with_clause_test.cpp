// WITH and CTEs (standard, recursive, SEARCH/CYCLE, ClickHouse forms), where the CTE list is
// attached, and FROM-first queries.
#include <gtest/gtest.h>

#include "parse_cases.h"

namespace trelvane::parser::testing {
namespace {

// alias_first=true marks the "name AS (query)" order, and `recursive` belongs to the whole WITH,
// not to one CTE. USING KEY columns go into key_expressions, apart from the `columns` list after
// the name. In the UNION row the CTE list sits on the union node and not on its left select, so
// both sides can see t.
TEST(WithClause, StandardCtes) {
  static constexpr ParseCase cases[] = {
      {G, "WITH t AS (SELECT 1) SELECT * FROM t",
       "select([star()], from={[table(name=t)]}, with={ctes=[{select([1]), alias=t, alias_first=true}]})"},
      {G, "WITH t AS MATERIALIZED (SELECT 1) SELECT * FROM t",
       "select([star()], from={[table(name=t)]}, with={ctes=[{select([1]), alias=t, alias_first=true, materialized=true}]})"},
      {G, "WITH t (a, b) AS (SELECT 1, 2) SELECT a FROM t",
       "select([a], from={[table(name=t)]}, with={ctes=[{select([1, 2]), alias=t, alias_first=true, columns=[a, b]}]})"},
      {G, "WITH RECURSIVE t USING KEY (id) AS (SELECT 1 AS id) SELECT * FROM t",
       "select([star()], from={[table(name=t)]}, with={ctes=[{select([alias(1, alias=id, alias_explicit_as=true)]), alias=t, "
       "alias_first=true, key_expressions=[id]}], recursive=true})"},
      {G, "WITH a AS (SELECT 1), b AS (SELECT 2) SELECT * FROM a, b",
       "select([star()], from={[table(name=a), table(name=b)]}, with={ctes=[{select([1]), alias=a, alias_first=true}, "
       "{select([2]), alias=b, alias_first=true}]})"},
      {G, "WITH t AS (SELECT 1) SELECT 1 UNION SELECT 2",
       "union(select([1]), select([2]), with={ctes=[{select([1]), alias=t, alias_first=true}]})"},
  };
  expect_cases(cases);
}

// AS may be left out before the parenthesis, and a second WITH may stand after a comma or in place
// of one; either way the CTEs end up in a single list in the order written. A comment between AS
// and the query is kept on the CTE itself, not on the select inside it.
TEST(WithClause, LenientSeparatorsAndComments) {
  static constexpr ParseCase cases[] = {
      {G, "WITH t (SELECT 1) SELECT * FROM t", "select([star()], from={[table(name=t)]}, with={ctes=[{select([1]), alias=t, alias_first=true}]})"},
      {G, "WITH a AS (SELECT 1), WITH b AS (SELECT 2) SELECT * FROM b",
       "select([star()], from={[table(name=b)]}, with={ctes=[{select([1]), alias=a, alias_first=true}, {select([2]), alias=b, alias_first=true}]})"},
      // RECURSIVE after a second WITH is read and not recorded.
      {G, "WITH a AS (SELECT 1) WITH RECURSIVE b AS (SELECT 2) SELECT * FROM b",
       "select([star()], from={[table(name=b)]}, with={ctes=[{select([1]), alias=a, alias_first=true}, {select([2]), alias=b, alias_first=true}]})"},
      {G, "WITH a AS /* c */ (SELECT 1) SELECT * FROM a",
       "select([star()], from={[table(name=a)]}, with={ctes=[{select([1]), alias=a, alias_first=true, comments=[/* c */]}]})"},
  };
  expect_cases(cases);
}

// `materialized` has three states: true, false and unset. This test reads the field straight from
// the tree, so that NOT MATERIALIZED cannot be confused with a CTE that says nothing about it.
TEST(WithClause, NotMaterializedIsFalseNotAbsent) {
  auto tree = parse_one_statement("WITH t AS NOT MATERIALIZED (SELECT 1) SELECT * FROM t", G);
  // ASSERT and not EXPECT, here and for select.with below, because the lines that follow
  // dereference what was tested and the test has to stop first.
  ASSERT_TRUE(tree) << tree.error().display();
  const ast::Select& select = (*tree)->as<ast::Select>();
  ASSERT_TRUE(select.with);
  // Comparing with optional<bool>(false) fails for an empty optional as well as for true. A plain
  // EXPECT_FALSE on the optional would ask only whether a value is present.
  EXPECT_EQ(select.with->ctes.at(0).materialized, std::optional<bool>(false));
  expect_round_trip({G, "WITH t AS NOT MATERIALIZED (SELECT 1) SELECT * FROM t", ""});
}

// Under G a comma promises another CTE, so SELECT is refused where a name should stand: it covers
// columns 23 to 28 and the message says 29. ClickHouse reads the same text, as a row of
// ClickHouseForms shows. A finished list with no statement after it is also an error, reported at
// the end of the input.
TEST(WithClause, MalformedLists) {
  static constexpr ParseCase cases[] = {
      {G, "WITH a AS (SELECT 1), SELECT * FROM a", "Parse error at line 1, column 29: Expected identifier, got Select"},
      {G, "WITH a AS NOT (SELECT 1) SELECT 1", "Parse error at line 1, column 16: Expected Materialized, got LParen ('(') near [a AS NOT (SELECT 1)]"},
      {G, "WITH a AS SELECT 1", "Parse error at line 1, column 17: Expected LParen, got Select ('SELECT') near [WITH a AS SELECT 1]"},
      {G, "WITH a AS (SELECT 1)", "Parse error at line 1, column 21: Unexpected end of input"},
  };
  expect_cases(cases);
}

// SEARCH and CYCLE share one node, recursive_with_search, which hangs on the WITH and not on the
// CTE before it. `kind` tells the three forms apart, the column after SET is the second operand,
// and only the CYCLE row fills `using`. SET is required: without it the error falls on the next
// word, SELECT, at column 53.
TEST(WithClause, SearchAndCycle) {
  static constexpr ParseCase cases[] = {
      {PG, "WITH RECURSIVE t AS (SELECT 1 AS id) SEARCH DEPTH FIRST BY id SET ord SELECT * FROM t",
       "select([star()], from={[table(name=t)]}, with={ctes=[{select([alias(1, alias=id, alias_explicit_as=true)]), alias=t, "
       "alias_first=true}], recursive=true, search=recursive_with_search(id, ord, kind=DEPTH)})"},
      {PG, "WITH RECURSIVE t AS (SELECT 1 AS id) SEARCH BREADTH FIRST BY id SET ord SELECT * FROM t",
       "select([star()], from={[table(name=t)]}, with={ctes=[{select([alias(1, alias=id, alias_explicit_as=true)]), alias=t, "
       "alias_first=true}], recursive=true, search=recursive_with_search(id, ord, kind=BREADTH)})"},
      {PG, "WITH RECURSIVE t AS (SELECT 1 AS id) CYCLE id SET is_cycle USING path SELECT * FROM t",
       "select([star()], from={[table(name=t)]}, with={ctes=[{select([alias(1, alias=id, alias_explicit_as=true)]), alias=t, "
       "alias_first=true}], recursive=true, search=recursive_with_search(id, is_cycle, kind=CYCLE, using=path)})"},
      {PG, "WITH RECURSIVE t AS (SELECT 1 AS id) CYCLE id SELECT * FROM t", "Parse error at line 1, column 53: Expected SET in CYCLE/SEARCH clause"},
  };
  expect_cases(cases);
}

// ClickHouse also takes "expression AS name", and such entries lack alias_first, which is how they
// differ from "name AS (query)" in the tree. A lambda without AS gets the word before its arrow as
// its name, so "f -> f * 2" can be called as f(1).
TEST(WithClause, ClickHouseForms) {
  static constexpr ParseCase cases[] = {
      {CH, "WITH 1 AS x SELECT x", "select([x], with={ctes=[{1, alias=x}]})"},
      {CH, "WITH 'a' AS s, 2 AS n SELECT s, n", "select([s, n], with={ctes=[{'a', alias=s}, {2, alias=n}]})"},
      {CH, "WITH x AS (SELECT 1) SELECT * FROM x",
       "select([star()], from={[table(name=x)]}, with={ctes=[{select([1]), alias=x, alias_first=true}]})"},
      {CH, "WITH a AS (SELECT 1), SELECT * FROM a",
       "select([star()], from={[table(name=a)]}, with={ctes=[{select([1]), alias=a, alias_first=true}]})"},
      {CH, "WITH f -> f * 2 AS g SELECT g(1)", "select([function([1], name=g)], with={ctes=[{lambda(body=mul(f, 2), parameters=[f]), alias=g}]})"},
      {CH, "WITH f -> f * 2 SELECT f(1)", "select([function([1], name=f)], with={ctes=[{lambda(body=mul(f, 2), parameters=[f]), alias=f}]})"},
  };
  expect_cases(cases);
}

// The CTE list always ends up on a query; it is never silently dropped.
TEST(WithClause, ListIsAttachedOrRefused) {
  // Where the list lands depends on what follows the parentheses. With nothing after them they are
  // dropped, one pair or two, and the select takes the list. With LIMIT or an alias they stay as
  // subquery nodes and the innermost select takes it. With UNION the union node takes it. A WITH
  // holds one SEARCH/CYCLE clause, so merging an inner WITH that has one into an outer that also
  // has one is refused; the error comes only at the closing parenthesis, column 81, once the inner
  // query has been read.
  static constexpr ParseCase cases[] = {
      {G, "WITH t AS (SELECT 1) (SELECT * FROM t)",
       "select([star()], from={[table(name=t)]}, with={ctes=[{select([1]), alias=t, alias_first=true}]})"},
      {G, "WITH t AS (SELECT 1) ((SELECT * FROM t))",
       "select([star()], from={[table(name=t)]}, with={ctes=[{select([1]), alias=t, alias_first=true}]})"},
      {G, "WITH t AS (SELECT 1) (SELECT * FROM t) LIMIT 1",
       "subquery(select([star()], from={[table(name=t)]}, with={ctes=[{select([1]), alias=t, alias_first=true}]}), limit={1})"},
      {G, "WITH t AS (SELECT 1) ((SELECT * FROM t)) AS x",
       "alias(subquery(subquery(select([star()], from={[table(name=t)]}, with={ctes=[{select([1]), alias=t, alias_first=true}]}))), alias=x)"},
      {G, "WITH t AS (SELECT 1) (SELECT * FROM t) UNION (SELECT 2)",
       "union(subquery(select([star()], from={[table(name=t)]})), subquery(select([2])), with={ctes=[{select([1]), alias=t, alias_first=true}]})"},
      // An inner list keeps its CTEs after the outer ones, which they may refer to.
      {G, "WITH a AS (SELECT 1) (WITH b AS (SELECT * FROM a) SELECT * FROM b)",
       "select([star()], from={[table(name=b)]}, with={ctes=[{select([1]), alias=a, alias_first=true}, "
       "{select([star()], from={[table(name=a)]}), alias=b, alias_first=true}]})"},
      {G, "WITH t AS (SELECT 1) 1 + 1", "Parse error at line 1, column 23: Cannot attach WITH clause to Add statement"},
      {G, "WITH a AS (SELECT 1) CYCLE x SET y (WITH b AS (SELECT 2) CYCLE z SET w SELECT 1)",
       "Parse error at line 1, column 81: Cannot combine two SEARCH/CYCLE clauses in one WITH"},
  };
  expect_cases(cases);
}

// Without a SELECT the projection is a star. A SELECT may follow the FROM clause with its joins,
// but not a later clause: after "FROM t WHERE x" the query is complete, so SELECT is a leftover
// token at column 22. WHERE goes after the select list instead. Once SELECT is written it needs at
// least one expression, although "FROM t" alone is valid. In a UNION the FROM-first form may stand
// on either side.
TEST(FromFirst, Queries) {
  static constexpr ParseCase cases[] = {
      {DUCK, "FROM t", "select([star()], from={[table(name=t)]})"},
      {DUCK, "FROM t SELECT a, b WHERE a > 1", "select([a, b], from={[table(name=t)]}, where_clause={gt(a, 1)})"},
      {DUCK, "FROM a JOIN b ON a.id = b.id SELECT *",
       "select([star()], from={[table(name=a)]}, joins=[{table(name=b), kind=Inner, nesting_group=0, on=eq(a.id, b.id)}])"},
      {DUCK, "FROM t GROUP BY a, b HAVING COUNT(*) > 1",
       "select([star()], from={[table(name=t)]}, group_by={[a, b]}, having={gt(count(original_name=COUNT, star=true), 1)})"},
      {DUCK, "FROM t ORDER BY a LIMIT 10 OFFSET 5 ROWS",
       "select([star()], from={[table(name=t)]}, limit={10}, offset={5, rows=true}, order_by={[{a}]})"},
      {DUCK, "FROM t SELECT a UNION SELECT b", "union(select([a], from={[table(name=t)]}), select([b]))"},
      {DUCK, "SELECT 1 UNION FROM t", "union(select([1]), select([star()], from={[table(name=t)]}))"},
      {DUCK, "WITH c AS (SELECT 1) FROM c", "select([star()], from={[table(name=c)]}, with={ctes=[{select([1]), alias=c, alias_first=true}]})"},
      {DUCK, "FROM t WHERE x SELECT a", "Parse error at line 1, column 22: Invalid expression / Unexpected token"},
      {DUCK, "FROM t GROUP a", "Parse error at line 1, column 15: Expected By, got Var ('a') near [FROM t GROUP a]"},
      {DUCK, "FROM t SELECT", "Parse error at line 1, column 14: Expected expression after SELECT"},
      {DUCK, "FROM t SELECT WHERE a > 1", "Parse error at line 1, column 20: Expected expression after SELECT"},
  };
  expect_cases(cases);
}

}  // namespace
}  // namespace trelvane::parser::testing
