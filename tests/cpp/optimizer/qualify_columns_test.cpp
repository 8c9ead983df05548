// Column qualification against a schema: sources found for every reference, USING and
// NATURAL joins written out, stars listed, output names and positions, and the errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "dialects/dialect.h"
#include "generator/core/generate_entries.h"
#include "optimizer/qualify_columns.h"
#include "optimizer/qualify_for_analysis.h"
#include "optimizer/schema_lookup.h"
#include "parser/core/parse_entry.h"
#include "semantic/level_walk.h"
#include "semantic/schema_index.h"
#include "tpch_schema.h"

namespace trelvane::optimizer {
namespace {

semantic::ValidationSchema small_schema() {
  semantic::ValidationSchema schema;
  schema.tables.push_back({.name = "t", .columns = {{.name = "id", .type = "INT"}, {.name = "a", .type = "INT"}}});
  schema.tables.push_back({.name = "u", .columns = {{.name = "id", .type = "INT"}, {.name = "b", .type = "INT"}}});
  schema.tables.push_back({.name = "v", .columns = {{.name = "id", .type = "INT"}, {.name = "k", .type = "INT"}}});
  schema.tables.push_back({.name = "w", .columns = {{.name = "b", .type = "INT"}, {.name = "id", .type = "INT"},
                                                     {.name = "c", .type = "INT"}}});
  schema.tables.push_back({.name = "z", .columns = {{.name = "q", .type = "INT"}}});
  schema.tables.push_back({.name = "r", .columns = {{.name = "id", .type = "INT"}, {.name = "s", .type = "STRUCT<x INT>"}}});
  return schema;
}

constexpr QualifyColumnsOptions kPass{};
constexpr QualifyColumnsOptions kAnalysis{.replace_alias_references = true, .expand_wildcards = true,
                                          .allow_unresolved = true};
constexpr QualifyColumnsOptions kStrict{.replace_alias_references = true, .expand_wildcards = true};

// The qualified statement in the dialect, or "error: " and the message.
std::string qualify(std::string_view sql, const QualifyColumnsOptions& options,
                    const semantic::ValidationSchema& schema = small_schema(), DialectType dialect = DialectType::Generic) {
  semantic::SchemaIndex index = semantic::build_schema_index(schema, dialect);
  SchemaIndexLookup lookup(index);
  auto parsed = parse_one_statement(sql, dialect);
  EXPECT_TRUE(parsed) << sql;
  if (!parsed) return "";
  QualifyResult result = qualify_columns(std::move(*parsed), lookup, options);
  if (!result) return "error: " + result.error().display();
  auto text = generate_with_dialect(builtin_dialect(dialect), **result);
  EXPECT_TRUE(text) << sql;
  return text ? *text : "";
}

struct Case {
  const char* sql;
  QualifyColumnsOptions options;
  const char* expected;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(qualify(c.sql, c.options), c.expected) << c.sql;
}

TEST(QualifyColumns, GivesEveryReferenceItsSource) {
  expect_cases({
      {"SELECT a FROM t", kPass, "SELECT t.a AS a FROM t"},
      {"SELECT a + 1, b FROM t JOIN u ON t.id = u.id WHERE a > b", kPass,
       "SELECT t.a + 1 AS _col_0, u.b AS b FROM t JOIN u ON t.id = u.id WHERE t.a > u.b"},
      // A correlated reference resolves through the enclosing query.
      {"SELECT a FROM t WHERE EXISTS (SELECT 1 FROM u WHERE u.b = a)", kPass,
       "SELECT t.a AS a FROM t WHERE EXISTS(SELECT 1 AS _col_0 FROM u WHERE u.b = t.a)"},
      // The inner source of the same name hides the outer one.
      {"SELECT a FROM t WHERE a IN (SELECT b FROM u AS t)", kPass,
       "SELECT t.a AS a FROM t WHERE t.a IN (SELECT t.b AS b FROM u AS t)"},
      // ...also from a correlated reference, which the outer u alone then provides.
      {"SELECT 1 FROM t, u WHERE EXISTS (SELECT 1 FROM z AS t WHERE id = 1)", kPass,
       "SELECT 1 AS _col_0 FROM t, u WHERE EXISTS(SELECT 1 AS _col_0 FROM z AS t WHERE u.id = 1)"},
      {"SELECT 1 FROM t, u WHERE EXISTS (SELECT 1 FROM z WHERE id = 1)", kPass, "error: Unknown column: id"},
      {"SELECT x.a FROM (SELECT a FROM t) AS x", kPass, "SELECT x.a AS a FROM (SELECT t.a AS a FROM t) AS x"},
      {"SELECT a FROM t UNION SELECT b FROM u ORDER BY 1", kPass,
       "SELECT t.a AS a FROM t UNION SELECT u.b AS b FROM u ORDER BY 1"},
      {"INSERT INTO u SELECT a, id FROM t", kPass, "INSERT INTO u SELECT t.a AS a, t.id AS id FROM t"},
      // A lateral derived table sees the items before it.
      {"SELECT s.x FROM t, LATERAL (SELECT t.a AS x) AS s", kPass,
       "SELECT s.x AS x FROM t, LATERAL (SELECT t.a AS x) AS s"},
  });
}

// A correlated reference goes to the nearest enclosing query that provides the name, past
// the sources an inner query's own sources hide; an enclosing query asked by several nested
// queries, and then by its own references, answers each alike.
TEST(QualifyColumns, ResolvesCorrelatedReferencesAtEveryLevel) {
  expect_cases({
      // Two and three levels, with the nearest provider winning.
      {"SELECT 1 FROM t WHERE EXISTS (SELECT 1 FROM u WHERE EXISTS (SELECT 1 FROM z WHERE q = a))", kPass,
       "SELECT 1 AS _col_0 FROM t WHERE EXISTS(SELECT 1 AS _col_0 FROM u WHERE EXISTS(SELECT 1 AS _col_0 FROM z "
       "WHERE z.q = t.a))"},
      {"SELECT 1 FROM w WHERE EXISTS (SELECT 1 FROM u WHERE EXISTS (SELECT 1 FROM z WHERE q = b))", kPass,
       "SELECT 1 AS _col_0 FROM w WHERE EXISTS(SELECT 1 AS _col_0 FROM u WHERE EXISTS(SELECT 1 AS _col_0 FROM z "
       "WHERE z.q = u.b))"},
      // A source hidden from the innermost query, one level or two out.
      {"SELECT 1 FROM t WHERE EXISTS (SELECT 1 FROM u WHERE EXISTS (SELECT 1 FROM z AS u WHERE q = b))", kPass,
       "error: Unknown column: b"},
      {"SELECT 1 FROM t WHERE EXISTS (SELECT 1 FROM u AS t WHERE EXISTS (SELECT 1 FROM z WHERE q = a))", kPass,
       "error: Unknown column: a"},
      {"SELECT 1 FROM w, t WHERE EXISTS (SELECT 1 FROM u WHERE EXISTS (SELECT 1 FROM z AS w WHERE q = c))", kPass,
       "error: Unknown column: c"},
      // An ambiguous name stops the search at its level.
      {"SELECT 1 FROM w WHERE EXISTS (SELECT 1 FROM t, u WHERE EXISTS (SELECT 1 FROM z WHERE q = id))", kPass,
       "error: Unknown column: id"},
      {"SELECT 1 FROM w WHERE EXISTS (SELECT 1 FROM t, u WHERE EXISTS (SELECT 1 FROM z WHERE q = id))", kAnalysis,
       "SELECT 1 AS _col_0 FROM w WHERE EXISTS(SELECT 1 AS _col_0 FROM t, u WHERE EXISTS(SELECT 1 AS _col_0 FROM z "
       "WHERE z.q = id))"},
      // One enclosing query asked with and without a hidden source, then by its own columns.
      {"SELECT b FROM t, u WHERE EXISTS (SELECT 1 FROM z AS u WHERE q = id) AND EXISTS (SELECT 1 FROM z WHERE q = a) "
       "AND a = 1",
       kPass,
       "SELECT u.b AS b FROM t, u WHERE EXISTS(SELECT 1 AS _col_0 FROM z AS u WHERE u.q = t.id) "
       "AND EXISTS(SELECT 1 AS _col_0 FROM z WHERE z.q = t.a) AND t.a = 1"},
      {"SELECT 1 FROM t WHERE EXISTS (SELECT 1 FROM u WHERE b IN (SELECT q FROM z WHERE q = a) "
       "AND id IN (SELECT q FROM z WHERE q = b))",
       kPass,
       "SELECT 1 AS _col_0 FROM t WHERE EXISTS(SELECT 1 AS _col_0 FROM u WHERE u.b IN (SELECT z.q AS q FROM z "
       "WHERE z.q = t.a) AND u.id IN (SELECT z.q AS q FROM z WHERE z.q = u.b))"},
      // Lateral items: the items before them, then the queries around.
      {"SELECT s.x FROM t, LATERAL (SELECT q AS x FROM z WHERE EXISTS (SELECT 1 FROM u WHERE u.b = a)) AS s", kPass,
       "SELECT s.x AS x FROM t, LATERAL (SELECT z.q AS x FROM z WHERE EXISTS(SELECT 1 AS _col_0 FROM u WHERE u.b = "
       "t.a)) AS s"},
      {"SELECT s.q FROM t CROSS JOIN LATERAL (SELECT q FROM z WHERE q = a) AS s", kPass,
       "SELECT s.q AS q FROM t CROSS JOIN LATERAL (SELECT z.q AS q FROM z WHERE z.q = t.a) AS s"},
      {"SELECT 1 FROM u WHERE EXISTS (SELECT 1 FROM t, LATERAL (SELECT q FROM z WHERE q = b) AS s)", kPass,
       "SELECT 1 AS _col_0 FROM u WHERE EXISTS(SELECT 1 AS _col_0 FROM t, LATERAL (SELECT z.q AS q FROM z WHERE z.q "
       "= u.b) AS s)"},
      {"SELECT 1 FROM u WHERE EXISTS (SELECT 1 FROM t AS u, LATERAL (SELECT q FROM z WHERE q = b) AS s)", kPass,
       "error: Unknown column: b"},
      // ... and none after them, in FROM or among the joins.
      {"SELECT 1 FROM t, LATERAL (SELECT b) AS s, u", kPass, "error: Unknown column: b"},
      {"SELECT 1 FROM t, LATERAL (SELECT b) AS s JOIN u ON TRUE", kPass, "error: Unknown column: b"},
      {"SELECT 1 FROM t CROSS JOIN LATERAL (SELECT b) AS s JOIN u ON TRUE", kPass, "error: Unknown column: b"},
      {"SELECT s.x FROM t, u CROSS JOIN LATERAL (SELECT b + a AS x) AS s JOIN w ON TRUE", kPass,
       "SELECT s.x AS x FROM t, u CROSS JOIN LATERAL (SELECT u.b + t.a AS x) AS s JOIN w ON TRUE"},
      // USING joins around and inside, with and without stars to list.
      {"SELECT 1 FROM t JOIN u USING (id) WHERE EXISTS (SELECT 1 FROM z WHERE q = b)", kPass,
       "SELECT 1 AS _col_0 FROM t JOIN u ON t.id = u.id WHERE EXISTS(SELECT 1 AS _col_0 FROM z WHERE z.q = u.b)"},
      {"SELECT 1 FROM t JOIN u USING (id) WHERE EXISTS (SELECT 1 FROM z WHERE q = id)", kPass,
       "error: Unknown column: id"},
      {"SELECT * FROM t JOIN u USING (id) WHERE EXISTS (SELECT 1 FROM z WHERE q = a)", kAnalysis,
       "SELECT COALESCE(t.id, u.id) AS id, t.a AS a, u.b AS b FROM t JOIN u ON t.id = u.id WHERE EXISTS(SELECT 1 AS "
       "_col_0 FROM z WHERE z.q = t.a)"},
      {"SELECT 1 FROM t WHERE EXISTS (SELECT 1 FROM u JOIN w USING (id) WHERE a = c)", kPass,
       "SELECT 1 AS _col_0 FROM t WHERE EXISTS(SELECT 1 AS _col_0 FROM u JOIN w ON u.id = w.id WHERE t.a = w.c)"},
      // An inner alias of an outer column's name, and an outer alias the inner query cannot see.
      {"SELECT a FROM t WHERE EXISTS (SELECT b AS a FROM u WHERE a = 1)", kPass,
       "SELECT t.a AS a FROM t WHERE EXISTS(SELECT u.b AS a FROM u WHERE t.a = 1)"},
      {"SELECT a FROM t WHERE a IN (SELECT b AS a FROM u ORDER BY a)", kAnalysis,
       "SELECT t.a AS a FROM t WHERE t.a IN (SELECT u.b AS a FROM u ORDER BY (u.b))"},
      {"SELECT id AS k FROM t WHERE EXISTS (SELECT 1 FROM z WHERE q = k)", kPass, "error: Unknown column: k"},
      // Nested queries in the projections, join conditions and HAVING; derived tables and CTEs
      // as the enclosing sources; a plain derived table sees no sibling.
      {"SELECT (SELECT MAX(q) FROM z WHERE q = a) AS m FROM t", kPass,
       "SELECT (SELECT MAX(z.q) AS _col_0 FROM z WHERE z.q = t.a) AS m FROM t"},
      {"SELECT 1 FROM t JOIN u ON EXISTS (SELECT 1 FROM z WHERE q = b AND q = a)", kPass,
       "SELECT 1 AS _col_0 FROM t JOIN u ON EXISTS(SELECT 1 AS _col_0 FROM z WHERE z.q = u.b AND z.q = t.a)"},
      {"SELECT id FROM t GROUP BY id HAVING COUNT(*) > (SELECT COUNT(*) FROM z WHERE q = id)", kPass,
       "SELECT t.id AS id FROM t GROUP BY t.id HAVING COUNT(*) > (SELECT COUNT(*) AS _col_0 FROM z WHERE z.q = t.id)"},
      {"SELECT 1 FROM (SELECT a AS x FROM t) AS d WHERE EXISTS (SELECT 1 FROM z WHERE q = x)", kPass,
       "SELECT 1 AS _col_0 FROM (SELECT t.a AS x FROM t) AS d WHERE EXISTS(SELECT 1 AS _col_0 FROM z WHERE z.q = d.x)"},
      {"SELECT 1 FROM (SELECT * FROM t) AS d WHERE EXISTS (SELECT 1 FROM z WHERE q = a)", kAnalysis,
       "SELECT 1 AS _col_0 FROM (SELECT t.id AS id, t.a AS a FROM t) AS d WHERE EXISTS(SELECT 1 AS _col_0 FROM z "
       "WHERE z.q = d.a)"},
      {"WITH c AS (SELECT id AS cid FROM t) SELECT 1 FROM c WHERE EXISTS (SELECT 1 FROM z WHERE q = cid)", kPass,
       "WITH c AS (SELECT t.id AS cid FROM t) SELECT 1 AS _col_0 FROM c WHERE EXISTS(SELECT 1 AS _col_0 FROM z WHERE "
       "z.q = c.cid)"},
      {"SELECT 1 FROM t, (SELECT q FROM z WHERE q = a) AS d", kPass, "error: Unknown column: a"},
      // An inner source hides the outer one of its name: only the others still provide.
      {"SELECT 1 FROM t, v WHERE EXISTS (SELECT 1 FROM z AS t WHERE q = k)", kPass,
       "SELECT 1 AS _col_0 FROM t, v WHERE EXISTS(SELECT 1 AS _col_0 FROM z AS t WHERE t.q = v.k)"},
      {"SELECT 1 FROM t, v WHERE EXISTS (SELECT 1 FROM z AS t WHERE q = a)", kPass, "error: Unknown column: a"},
      // A source listing the name twice provides it at no level; one further out still may.
      {"SELECT 1 FROM (SELECT a, id AS a FROM t) AS d WHERE EXISTS (SELECT 1 FROM z WHERE q = a)", kPass,
       "error: Unknown column: a"},
      {"SELECT 1 FROM t WHERE EXISTS (SELECT 1 FROM (SELECT id AS a, b AS a FROM u) AS d WHERE EXISTS (SELECT 1 "
       "FROM z WHERE q = a))",
       kPass,
       "SELECT 1 AS _col_0 FROM t WHERE EXISTS(SELECT 1 AS _col_0 FROM (SELECT u.id AS a, u.b AS a FROM u) AS d "
       "WHERE EXISTS(SELECT 1 AS _col_0 FROM z WHERE z.q = t.a))"},
      // A source is hidden by an earlier one of its level whose name differs in case only.
      {"SELECT 1 FROM t AS x, u AS X WHERE EXISTS (SELECT 1 FROM z WHERE q = b)", kAnalysis,
       "SELECT 1 AS _col_0 FROM t AS x, u AS X WHERE EXISTS(SELECT 1 AS _col_0 FROM z WHERE z.q = b)"},
      {"SELECT 1 FROM u AS X, t AS x WHERE EXISTS (SELECT 1 FROM z WHERE q = b)", kAnalysis,
       "SELECT 1 AS _col_0 FROM u AS X, t AS x WHERE EXISTS(SELECT 1 AS _col_0 FROM z WHERE z.q = X.b)"},
  });
}

// x.y where x is no source but a column: the field y of that column, whose table is then
// checked as any qualified column's, in every clause.
TEST(QualifyColumns, ReadsAQualifierThatIsAColumnAsAStructField) {
  expect_cases({
      {"SELECT s.x FROM r WHERE s.x > 1 ORDER BY s.x", kStrict,
       "SELECT r.s.x AS _col_0 FROM r WHERE r.s.x > 1 ORDER BY r.s.x"},
      {"SELECT s.x, id FROM r JOIN t ON s.x = t.id", kAnalysis,
       "SELECT r.s.x AS _col_0, id AS id FROM r JOIN t ON r.s.x = t.id"},
      // A source of that name wins over the column, and so does one of an enclosing query.
      {"SELECT s.a FROM t AS s, r", kAnalysis, "SELECT s.a AS a FROM t AS s, r"},
      {"SELECT id FROM t AS s WHERE EXISTS (SELECT s.a FROM r)", kAnalysis,
       "SELECT s.id AS id FROM t AS s WHERE EXISTS(SELECT s.a AS a FROM r)"},
      {"SELECT q.x FROM r", kStrict, "error: Unknown table: q"},
  });
}

TEST(QualifyColumns, PushesCteColumnListsAndSeesEarlierCtes) {
  expect_cases({
      {"WITH c(x, y) AS (SELECT a, id AS z FROM t) SELECT x FROM c", kPass,
       "WITH c(x, y) AS (SELECT t.a AS x, t.id AS y FROM t) SELECT c.x AS x FROM c"},
      {"WITH c(x) AS (SELECT a, id FROM t) SELECT x FROM c", kPass,
       "WITH c(x) AS (SELECT t.a AS x, t.id AS id FROM t) SELECT c.x AS x FROM c"},
      // Without RECURSIVE the body's t is the table; with it, the CTE itself.
      {"WITH t AS (SELECT a AS z FROM t) SELECT z FROM t", kPass,
       "WITH t AS (SELECT t.a AS z FROM t) SELECT t.z AS z FROM t"},
      {"WITH c AS (SELECT a FROM t), d AS (SELECT a FROM c) SELECT * FROM d", kAnalysis,
       "WITH c AS (SELECT t.a AS a FROM t), d AS (SELECT c.a AS a FROM c) SELECT d.a AS a FROM d"},
      {"WITH RECURSIVE r AS (SELECT id FROM t UNION ALL SELECT id + 1 FROM r WHERE id < 3) SELECT id FROM r", kPass,
       "WITH RECURSIVE r AS (SELECT t.id AS id FROM t UNION ALL SELECT r.id + 1 AS _col_0 FROM r WHERE r.id < 3) "
       "SELECT r.id AS id FROM r"},
  });
}

// A CTE hides the earlier ones of its name, in a WITH of any length; names that only
// lowercase alike are CTEs apart.
TEST(QualifyColumns, FindsTheCteANameSeesInAnyWith) {
  EXPECT_EQ(qualify("WITH \"C\" AS (SELECT a FROM t), c AS (SELECT id FROM t) SELECT * FROM c", kAnalysis,
                    small_schema(), DialectType::PostgreSQL),
            "WITH \"C\" AS (SELECT t.a AS a FROM t), c AS (SELECT t.id AS id FROM t) SELECT c.id AS id FROM c");
  EXPECT_EQ(qualify("WITH \"C\" AS (SELECT a FROM t), c AS (SELECT id FROM t) SELECT * FROM \"C\", c", kAnalysis,
                    small_schema(), DialectType::PostgreSQL),
            "WITH \"C\" AS (SELECT t.a AS a FROM t), c AS (SELECT t.id AS id FROM t) SELECT \"C\".a AS a, c.id AS id "
            "FROM \"C\", c");
  // A quoted name in the case unquoted names fold to is the same CTE.
  EXPECT_EQ(qualify("WITH c AS (SELECT a FROM t), \"c\" AS (SELECT id FROM t) SELECT * FROM c", kAnalysis,
                    small_schema(), DialectType::PostgreSQL),
            "WITH c AS (SELECT t.a AS a FROM t), \"c\" AS (SELECT t.id AS id FROM t) SELECT \"c\".id AS id FROM c");
  // Past a dozen CTEs they are found through an index, which a nested WITH copies.
  std::string sql = "WITH c0 AS (SELECT a FROM t)", expected = "WITH c0 AS (SELECT t.a AS a FROM t)";
  for (int i = 1; i < 14; ++i) {
    const std::string name = "c" + std::to_string(i), before = "c" + std::to_string(i - 1);
    sql += ", " + name + " AS (SELECT a FROM " + before + ")";
    expected += ", " + name + " AS (SELECT " + before + ".a AS a FROM " + before + ")";
  }
  sql += " SELECT * FROM (WITH c5 AS (SELECT id AS a FROM u) SELECT * FROM c5, c6) AS d, c13";
  expected +=
      " SELECT d.a AS a, d.a AS a, c13.a AS a FROM (WITH c5 AS (SELECT u.id AS a FROM u) SELECT c5.a AS a, c6.a AS a "
      "FROM c5, c6) AS d, c13";
  EXPECT_EQ(qualify(sql, kAnalysis), expected);
}

TEST(QualifyColumns, WritesUsingAndNaturalJoinsOut) {
  expect_cases({
      {"SELECT id FROM t JOIN u USING (id)", kPass, "SELECT COALESCE(t.id, u.id) AS id FROM t JOIN u ON t.id = u.id"},
      {"SELECT * FROM t JOIN u USING (id)", kAnalysis,
       "SELECT COALESCE(t.id, u.id) AS id, t.a AS a, u.b AS b FROM t JOIN u ON t.id = u.id"},
      {"SELECT t.*, u.* FROM t JOIN u USING (id)", kAnalysis,
       "SELECT COALESCE(t.id, u.id) AS id, t.a AS a, u.b AS b FROM t JOIN u ON t.id = u.id"},
      // The star stays, so the join must keep merging id into one column.
      {"SELECT * FROM t JOIN u USING (id) WHERE id > 1", kPass,
       "SELECT * FROM t JOIN u USING (id) WHERE COALESCE(t.id, u.id) > 1"},
      {"SELECT * FROM t NATURAL JOIN u", kPass, "SELECT * FROM t NATURAL JOIN u"},
      {"SELECT * FROM t NATURAL JOIN u", kAnalysis,
       "SELECT COALESCE(t.id, u.id) AS id, t.a AS a, u.b AS b FROM t JOIN u ON t.id = u.id"},
      {"SELECT c FROM u NATURAL LEFT JOIN w", kPass,
       "SELECT w.c AS c FROM u LEFT JOIN w ON u.id = w.id AND u.b = w.b"},
      {"SELECT k FROM t JOIN u USING (id) JOIN v USING (id)", kPass,
       "SELECT v.k AS k FROM t JOIN u ON t.id = u.id JOIN v ON t.id = v.id"},
      // After a RIGHT join the shared column may come from u alone.
      {"SELECT k FROM t RIGHT JOIN u USING (id) JOIN v USING (id)", kPass,
       "SELECT v.k AS k FROM t RIGHT JOIN u ON t.id = u.id JOIN v ON COALESCE(t.id, u.id) = v.id"},
      {"SELECT id FROM t FULL JOIN u USING (id) FULL JOIN v USING (id)", kPass,
       "SELECT COALESCE(t.id, u.id, v.id) AS id FROM t FULL JOIN u ON t.id = u.id FULL JOIN v ON COALESCE(t.id, u.id) = v.id"},
  });
}

TEST(QualifyColumns, NamesOutputsAndReplacesPositions) {
  expect_cases({
      {"SELECT a, id FROM t GROUP BY 2", kPass, "SELECT t.a AS a, t.id AS id FROM t GROUP BY t.id"},
      {"SELECT a AS x, id FROM t GROUP BY +1", kPass, "SELECT t.a AS x, t.id AS id FROM t GROUP BY t.a"},
      {"SELECT a FROM t GROUP BY '1'", kPass, "SELECT t.a AS a FROM t GROUP BY '1'"},
      // A literal projection would be read as a position again: the position stays.
      {"SELECT 5, a FROM t GROUP BY 1, 2", kPass, "SELECT 5 AS _col_0, t.a AS a FROM t GROUP BY 1, t.a"},
      {"SELECT 'x' AS k, COUNT(*) FROM t GROUP BY k", kAnalysis,
       "SELECT 'x' AS k, COUNT(*) AS _col_1 FROM t GROUP BY 1"},
      {"SELECT a + 1 AS x FROM t ORDER BY x", kAnalysis, "SELECT t.a + 1 AS x FROM t ORDER BY (t.a + 1)"},
      // Outside ORDER BY a name the sources provide is their column, not the alias.
      {"SELECT id AS a FROM t WHERE a > 1", kAnalysis, "SELECT t.id AS a FROM t WHERE t.a > 1"},
      {"SELECT a AS id FROM t, u WHERE id > 1", kPass, "error: Ambiguous column: id"},
      {"SELECT a + 1 AS x, b FROM t, u WHERE x > 1 AND b > 2 GROUP BY x, b", kAnalysis,
       "SELECT t.a + 1 AS x, u.b AS b FROM t, u WHERE (t.a + 1) > 1 AND u.b > 2 GROUP BY (t.a + 1), u.b"},
      {"SELECT * FROM t GROUP BY 2", kPass, "SELECT * FROM t GROUP BY 2"},
  });
}

TEST(QualifyColumns, MatchesAliasesInTheDialectsComparisonForm) {
  // PostgreSQL: an unquoted name folds, a quoted one keeps its case; DuckDB folds both.
  for (const auto& [sql, dialect, expected] : std::initializer_list<std::tuple<const char*, DialectType, const char*>>{
           {"SELECT a AS X FROM t ORDER BY x", DialectType::PostgreSQL, "SELECT t.a AS X FROM t ORDER BY (t.a)"},
           {"SELECT a AS x FROM t ORDER BY \"x\"", DialectType::PostgreSQL, "SELECT t.a AS x FROM t ORDER BY (t.a)"},
           {"SELECT a AS \"Id\" FROM t ORDER BY id", DialectType::PostgreSQL,
            "SELECT t.a AS \"Id\" FROM t ORDER BY t.id"},
           {"SELECT a AS \"Id\" FROM t ORDER BY \"Id\"", DialectType::PostgreSQL,
            "SELECT t.a AS \"Id\" FROM t ORDER BY (t.a)"},
           {"SELECT a AS \"X\" FROM t ORDER BY x", DialectType::DuckDB, "SELECT t.a AS \"X\" FROM t ORDER BY (t.a)"},
       })
    EXPECT_EQ(qualify(sql, kAnalysis, small_schema(), dialect), expected) << sql;
}

TEST(QualifyColumns, CarriesEachAliasAsItsProjectionStandsOnceExpanded) {
  expect_cases({
      // A chain: y's copy of x is taken after x was expanded, and each clause gets copies of its own.
      {"SELECT a + 1 AS x, x * 2 AS y FROM t GROUP BY y ORDER BY x, y", kAnalysis,
       "SELECT t.a + 1 AS x, (t.a + 1) * 2 AS y FROM t GROUP BY ((t.a + 1) * 2) ORDER BY (t.a + 1), ((t.a + 1) * 2)"},
      // The later of two projections of one alias is the one carried.
      {"SELECT a AS x, id AS x FROM t ORDER BY x", kAnalysis,
       "SELECT t.a AS x, t.id AS x FROM t ORDER BY (t.id)"},
      // Each clause's copy is qualified as its projection is, a struct field and a correlated
      // subquery's references included.
      {"SELECT s.x + id AS v, (SELECT MAX(b) FROM u WHERE u.id = r.id) AS m FROM r WHERE v > 1 AND m > 2 GROUP BY v",
       kAnalysis,
       "SELECT r.s.x + r.id AS v, (SELECT MAX(u.b) AS _col_0 FROM u WHERE u.id = r.id) AS m FROM r WHERE (r.s.x + "
       "r.id) > 1 AND ((SELECT MAX(u.b) AS _col_0 FROM u WHERE u.id = r.id)) > 2 GROUP BY (r.s.x + r.id)"},
      // An aliased subquery is carried qualified, its own references resolved in it.
      {"SELECT (SELECT MAX(b) FROM u WHERE u.id = t.id) AS m, id FROM t ORDER BY m", kAnalysis,
       "SELECT (SELECT MAX(u.b) AS _col_0 FROM u WHERE u.id = t.id) AS m, t.id AS id FROM t ORDER BY ((SELECT "
       "MAX(u.b) AS _col_0 FROM u WHERE u.id = t.id))"},
  });
  // Past the aliases a SELECT looks up in order: the last of each name still wins.
  std::string sql = "SELECT ", expected = "SELECT ";
  for (int i = 0; i < 16; ++i) {
    sql += "a + " + std::to_string(i) + " AS x" + std::to_string(i) + ", ";
    expected += "t.a + " + std::to_string(i) + " AS x" + std::to_string(i) + ", ";
  }
  sql += "id AS x2 FROM t ORDER BY x15, x2, x0";
  expected += "t.id AS x2 FROM t ORDER BY (t.a + 15), (t.id), (t.a + 0)";
  EXPECT_EQ(qualify(sql, kAnalysis), expected);
}

TEST(QualifyColumns, KeepsWhatAnOuterQueryOrAStarListDependsOn) {
  // A quoted name keeps its quotes as an output name, so the outer query still finds it.
  EXPECT_EQ(qualify("SELECT \"A\" FROM (SELECT a AS \"A\" FROM t) AS s", kPass, small_schema(), DialectType::PostgreSQL),
            "SELECT s.\"A\" AS \"A\" FROM (SELECT t.a AS \"A\" FROM t) AS s");
  EXPECT_EQ(qualify("WITH c(\"X\") AS (SELECT a FROM t) SELECT \"X\" FROM c", kPass, small_schema(), DialectType::PostgreSQL),
            "WITH c(\"X\") AS (SELECT t.a AS \"X\" FROM t) SELECT c.\"X\" AS \"X\" FROM c");
  // Qualifiers and listed columns are quoted where their sources write them quoted.
  for (const auto& [sql, expected] : std::initializer_list<std::pair<const char*, const char*>>{
           {"SELECT a FROM t AS \"X\"", "SELECT \"X\".a AS a FROM t AS \"X\""},
           {"SELECT a FROM t AS X", "SELECT X.a AS a FROM t AS X"},
           {"SELECT a, b, a, k, b FROM t AS \"X\", u AS y, v AS \"Z\"",
            "SELECT \"X\".a AS a, y.b AS b, \"X\".a AS a, \"Z\".k AS k, y.b AS b FROM t AS \"X\", u AS y, v AS \"Z\""},
           {"SELECT * FROM (SELECT a AS \"A\" FROM t) AS s", "SELECT s.\"A\" AS \"A\" FROM (SELECT t.a AS \"A\" FROM t) AS s"},
           {"SELECT * FROM (SELECT a AS \"K\", id FROM t) AS \"L\" JOIN (SELECT a AS \"K\" FROM t) AS r USING (\"K\")",
            "SELECT COALESCE(\"L\".\"K\", r.\"K\") AS \"K\", \"L\".id AS id FROM (SELECT t.a AS \"K\", t.id AS id FROM t) AS "
            "\"L\" JOIN (SELECT t.a AS \"K\" FROM t) AS r ON \"L\".\"K\" = r.\"K\""},
           {"SELECT 1 FROM t AS \"Q\" WHERE EXISTS (SELECT 1 FROM (SELECT 1 AS z) AS w WHERE w.z = a)",
            "SELECT 1 AS _col_0 FROM t AS \"Q\" WHERE EXISTS(SELECT 1 AS _col_0 FROM (SELECT 1 AS z) AS w WHERE w.z = \"Q\".a)"},
       })
    EXPECT_EQ(qualify(sql, kAnalysis, small_schema(), DialectType::PostgreSQL), expected) << sql;
  // A star that leaves columns out is not listed, and the USING join under it stays.
  EXPECT_EQ(qualify("SELECT * EXCEPT (a) FROM t JOIN u USING (id)", kAnalysis, small_schema(), DialectType::BigQuery),
            "SELECT * EXCEPT (a) FROM t JOIN u USING (id)");
}

// A schema name in quotes keeps its case and is reached only by a reference that comes to the
// same text; an unquoted one folds as the dialect folds references.
TEST(QualifyColumns, QuotedSchemaNamesMatchOnlyReferencesOfTheSameForm) {
  struct Case {
    DialectType dialect;
    const char* schema_name;
    const char* sql;
    const char* expected;
  };
  using D = DialectType;
  for (const Case& c : std::initializer_list<Case>{
           {D::PostgreSQL, "\"Wide\"", "SELECT Wide FROM w", "error: Unknown column: Wide"},
           {D::PostgreSQL, "\"Wide\"", "SELECT wide FROM w", "error: Unknown column: wide"},
           {D::PostgreSQL, "\"Wide\"", "SELECT \"Wide\" FROM w", "SELECT w.\"Wide\" AS \"Wide\" FROM w"},
           {D::PostgreSQL, "\"Wide\"", "SELECT w.Wide FROM w", "error: Unknown column: Wide"},
           {D::PostgreSQL, "\"Wide\"", "SELECT w.\"Wide\" FROM w", "SELECT w.\"Wide\" AS \"Wide\" FROM w"},
           {D::PostgreSQL, "Wide", "SELECT WIDE FROM w", "SELECT w.WIDE AS WIDE FROM w"},
           {D::PostgreSQL, "Wide", "SELECT \"wide\" FROM w", "SELECT w.\"wide\" AS \"wide\" FROM w"},
           {D::PostgreSQL, "Wide", "SELECT \"Wide\" FROM w", "error: Unknown column: Wide"},
           {D::Snowflake, "\"Wide\"", "SELECT Wide FROM w", "error: Unknown column: Wide"},
           {D::Snowflake, "\"Wide\"", "SELECT \"Wide\" FROM w", "SELECT w.\"Wide\" AS \"Wide\" FROM w"},
           {D::Snowflake, "wide", "SELECT \"WIDE\" FROM w", "SELECT w.\"WIDE\" AS \"WIDE\" FROM w"},
           {D::Snowflake, "wide", "SELECT \"wide\" FROM w", "error: Unknown column: wide"},
           {D::Oracle, "\"Wide\"", "SELECT Wide FROM w", "error: Unknown column: Wide"},
           {D::Oracle, "\"Wide\"", "SELECT \"Wide\" FROM w", "SELECT w.\"Wide\" AS \"Wide\" FROM w"},
           {D::BigQuery, "`Wide`", "SELECT wIDE FROM w", "SELECT w.wIDE AS wIDE FROM w"},
           {D::BigQuery, "Wide", "SELECT `WIDE` FROM w", "SELECT w.`WIDE` AS `WIDE` FROM w"},
           {D::MySQL, "`Wide`", "SELECT `Wide` FROM w", "SELECT w.`Wide` AS `Wide` FROM w"},
           {D::MySQL, "`Wide`", "SELECT Wide FROM w", "error: Unknown column: Wide"},
           {D::MySQL, "Wide", "SELECT WIDE FROM w", "SELECT w.WIDE AS WIDE FROM w"},
           {D::TSQL, "[Wide]", "SELECT [Wide] FROM w", "SELECT w.[Wide] AS [Wide] FROM w"},
           {D::TSQL, "[Wide]", "SELECT wide FROM w", "error: Unknown column: wide"},
           {D::TSQL, "Wide", "SELECT WIDE FROM w", "SELECT w.WIDE AS WIDE FROM w"},
       }) {
    semantic::ValidationSchema schema;
    schema.tables.push_back({.name = "w", .columns = {{.name = c.schema_name, .type = "INT"}, {.name = "id", .type = "INT"}}});
    EXPECT_EQ(qualify(c.sql, kPass, schema, c.dialect), c.expected) << c.sql << " / " << c.schema_name;
  }
  // A star lists a schema table's names quoted where bare they would read as other names, as
  // a derived table's star lists the names its projections give.
  for (const Case& c : std::initializer_list<Case>{
           {D::PostgreSQL, "\"Wide\"", "SELECT * FROM w", "SELECT w.\"Wide\" AS \"Wide\", w.id AS id FROM w"},
           {D::PostgreSQL, "Wide", "SELECT * FROM w", "SELECT w.wide AS wide, w.id AS id FROM w"},
           {D::Snowflake, "\"Wide\"", "SELECT w.* FROM w", "SELECT w.\"Wide\" AS \"Wide\", w.ID AS ID FROM w"},
           {D::Snowflake, "Wide", "SELECT * FROM w", "SELECT w.WIDE AS WIDE, w.ID AS ID FROM w"},
           {D::PostgreSQL, "\"Wide\"", "SELECT * FROM (SELECT * FROM w) AS d",
            "SELECT d.\"Wide\" AS \"Wide\", d.id AS id FROM (SELECT w.\"Wide\" AS \"Wide\", w.id AS id FROM w) AS d"},
           {D::PostgreSQL, "\"Wide\"", "SELECT * FROM w JOIN w AS v USING (\"Wide\")",
            "SELECT COALESCE(w.\"Wide\", v.\"Wide\") AS \"Wide\", w.id AS id, v.id AS id FROM w JOIN w AS v ON "
            "w.\"Wide\" = v.\"Wide\""},
       }) {
    semantic::ValidationSchema schema;
    schema.tables.push_back({.name = "w", .columns = {{.name = c.schema_name, .type = "INT"}, {.name = "id", .type = "INT"}}});
    EXPECT_EQ(qualify(c.sql, kAnalysis, schema, c.dialect), c.expected) << c.sql << " / " << c.schema_name;
  }
}

TEST(QualifyColumns, ReportsWhatItCannotResolve) {
  expect_cases({
      {"SELECT x.a FROM t", kPass, "error: Unknown table: x"},
      {"SELECT x.a FROM t", kAnalysis, "error: Unknown table: x"},
      {"SELECT id FROM t, u", kPass, "error: Ambiguous column: id"},
      {"SELECT id FROM t, u", kAnalysis, "SELECT id AS id FROM t, u"},
      {"SELECT zz FROM t", kPass, "error: Unknown column: zz"},
      {"SELECT t.zz FROM t", kPass, "error: Unknown column: zz"},
      // Where unresolved references pass, one its source lacks passes as written too.
      {"SELECT t.zz FROM t", kAnalysis, "SELECT t.zz AS zz FROM t"},
      {"SELECT d.zz FROM (SELECT a FROM t) AS d", kPass, "error: Unknown column: zz"},
      {"SELECT d.zz FROM (SELECT a FROM t) AS d", kAnalysis, "SELECT d.zz AS zz FROM (SELECT t.a AS a FROM t) AS d"},
      {"SELECT a FROM t GROUP BY 7", kPass, "error: Unknown output column: 7"},
      {"SELECT a FROM t GROUP BY 007", kPass, "error: Unknown output column: 7"},
      {"SELECT a FROM t GROUP BY 0", kPass, "error: Unknown output column: 0"},
      {"SELECT x.* FROM t", kAnalysis, "error: Unknown table: x"},
      // A plain derived table does not see the items before it.
      {"SELECT s.x FROM t, (SELECT t.a AS x) AS s", kPass, "error: Unknown table: t"},
      {"WITH RECURSIVE t AS (SELECT a AS z FROM t) SELECT z FROM t", kPass, "error: Unknown column: a"},
      {"SELECT a FROM t WHERE a IN (SELECT zz FROM u)", kPass, "error: Unknown column: zz"},
      // Two sources of the enclosing query hold id: the search stops there.
      {"SELECT 1 FROM t, u WHERE EXISTS (SELECT 1 FROM z WHERE z.q = id)", kPass, "error: Unknown column: id"},
      {"SELECT 1 FROM t, u WHERE EXISTS (SELECT 1 FROM z WHERE z.q = id)", kAnalysis,
       "SELECT 1 AS _col_0 FROM t, u WHERE EXISTS(SELECT 1 AS _col_0 FROM z WHERE z.q = id)"},
      // A source whose columns are unknown accepts any name.
      {"SELECT x.anything FROM missing AS x", kPass, "SELECT x.anything AS anything FROM missing AS x"},
      // A nested query's error comes before the level's own, wherever each stands.
      {"SELECT zz, (SELECT yy FROM u) FROM t", kPass, "error: Unknown column: yy"},
      {"SELECT zz FROM t WHERE EXISTS (SELECT yy FROM u)", kStrict, "error: Unknown column: yy"},
      {"SELECT zz FROM t JOIN u ON u.id IN (SELECT yy FROM v)", kPass, "error: Unknown column: yy"},
      {"SELECT a FROM t LIMIT (SELECT yy FROM u)", kPass, "error: Unknown column: yy"},
      {"SELECT zz, x.a FROM t", kPass, "error: Unknown column: zz"},
      // Within a clause the first reference in field order fails, through operators, wrappers
      // and calls; so does the first of its nested queries.
      {"SELECT (zz + (yy)) AS s FROM t", kPass, "error: Unknown column: zz"},
      {"SELECT a FROM t WHERE (a = yy) AND (zz > 1)", kPass, "error: Unknown column: yy"},
      {"SELECT a FROM t WHERE COALESCE(yy, zz) > 1", kPass, "error: Unknown column: yy"},
      {"SELECT a FROM t WHERE a = 1 AND -(zz) < yy", kPass, "error: Unknown column: zz"},
      {"SELECT a FROM t WHERE a IN (SELECT yy FROM u) AND (a IN (SELECT zz FROM u))", kPass,
       "error: Unknown column: yy"},
      // A qualifier names a source by its source form, as written or not.
      {"SELECT T.a, t.id FROM t", kPass, "SELECT T.a AS a, t.id AS id FROM t"},
      {"SELECT X.a FROM t AS x WHERE EXISTS (SELECT 1 FROM u WHERE u.id = X.id)", kPass,
       "SELECT X.a AS a FROM t AS x WHERE EXISTS(SELECT 1 AS _col_0 FROM u WHERE u.id = X.id)"},
  });
}

// Source names written in another case than their form, beside ones that are not: a qualifier
// reaches the source whose form it shares, in the level and in the one around it.
TEST(QualifyColumns, NamesASourceByItsFormHoweverItIsWritten) {
  expect_cases({
      {"SELECT x.a, U.b FROM t AS X, u", kPass, "SELECT x.a AS a, U.b AS b FROM t AS X, u"},
      {"SELECT X.a, u.b FROM t AS x, U", kPass, "SELECT X.a AS a, u.b AS b FROM t AS x, U"},
      {"SELECT y.a FROM t AS X, u", kPass, "error: Unknown table: y"},
      {"SELECT u.b FROM u WHERE EXISTS (SELECT 1 FROM t AS X WHERE x.id = U.id)", kPass,
       "SELECT u.b AS b FROM u WHERE EXISTS(SELECT 1 AS _col_0 FROM t AS X WHERE x.id = U.id)"},
  });
}

TEST(QualifyColumns, GivesAColumnToTheOnlySourceAnEmptySchemaCannotDescribe) {
  const semantic::ValidationSchema none;
  EXPECT_EQ(qualify("SELECT a FROM x", kPass, none), "SELECT x.a AS a FROM x");
  EXPECT_EQ(qualify("SELECT a FROM x, y", kPass, none), "error: Unknown column: a");
  EXPECT_EQ(qualify("SELECT * FROM x", kAnalysis, none), "SELECT * FROM x");
}

// A source named by a word that opens a value (FROM DATE) qualifies its columns in quotes:
// DATE.a and CAST.a read as the start of a typed value or a cast.
TEST(QualifyColumns, QuotesAQualifierNamedByAWordThatOpensAValue) {
  const semantic::ValidationSchema none;
  for (const auto& [dialect, expected] : std::initializer_list<std::pair<DialectType, const char*>>{
           {DialectType::ClickHouse, "SELECT \"DATE\".a AS a FROM DATE"},
           {DialectType::PostgreSQL, "SELECT \"date\".a AS a FROM DATE"},
           {DialectType::DuckDB, "SELECT \"DATE\".a AS a FROM DATE"}}) {
    EXPECT_EQ(qualify("SELECT a FROM DATE", kPass, none, dialect), expected);
  }
}

// A named output keeps the comment after a value that holds none where the reader puts it.
TEST(QualifyColumns, NamesAnOutputAfterTheCommentsItsValueHoldsNone) {
  expect_cases({
      {"SELECT 31 /* c */, :p /* d */, () /* e */ FROM t", kPass,
       "SELECT 31 AS _col_0 /* c */, :p AS _col_1 /* d */, () AS _col_2 /* e */ FROM t"},
  });
  // An item named already keeps its name where a comment after ClickHouse's trailing comma holds it.
  EXPECT_EQ(qualify("SELECT 1 AS x, /* c */", kPass, small_schema(), DialectType::ClickHouse), "SELECT 1 AS x /* c */");
}

// ClickHouse's FROM (1 = b) is a source without a name: its columns stay bare, as a qualifier of
// no name would be written as nothing before the dot.
TEST(QualifyColumns, LeavesTheColumnsOfASourceWithoutANameBare) {
  const semantic::ValidationSchema none;
  EXPECT_EQ(qualify("SELECT a FROM (1 = b)", kPass, none, DialectType::ClickHouse), "SELECT a AS a FROM (1 = b)");
  EXPECT_EQ(qualify("SELECT f(SELECT a FROM (1 = b))", kPass, none, DialectType::ClickHouse),
            "SELECT f(SELECT a AS a FROM (1 = b)) AS _col_0");
}

// A schema table without columns is open as a table the schema lacks is: the one open source
// of a level takes a name no source lists, at its own level or from a query nested in it.
TEST(QualifyColumns, GivesAColumnToTheOnlyOpenSourceWhereAskedTo) {
  semantic::ValidationSchema schema = small_schema();
  schema.tables.push_back({.name = "e"});
  constexpr QualifyColumnsOptions kInfer{.infer_unknown_source = true};
  for (const auto& [sql, expected] : std::initializer_list<std::pair<const char*, const char*>>{
           {"SELECT zz FROM t, e", "SELECT e.zz AS zz FROM t, e"},
           {"SELECT a, zz FROM t, missing", "SELECT t.a AS a, missing.zz AS zz FROM t, missing"},
           {"SELECT zz FROM t, e, e AS e2", "error: Unknown column: zz"},
           {"SELECT zz FROM t, e, missing", "error: Unknown column: zz"},
           {"SELECT 1 FROM e WHERE EXISTS (SELECT 1 FROM t WHERE t.a = zz)",
            "SELECT 1 AS _col_0 FROM e WHERE EXISTS(SELECT 1 AS _col_0 FROM t WHERE t.a = e.zz)"},
           {"SELECT 1 FROM u WHERE EXISTS (SELECT 1 FROM t WHERE t.a = zz)", "error: Unknown column: zz"}}) {
    EXPECT_EQ(qualify(sql, kInfer, schema), expected) << sql;
  }
  EXPECT_EQ(qualify("SELECT zz FROM t, e", kPass, schema), "error: Unknown column: zz");
}

TEST(QualifyForAnalysis, NamesUnaliasedSubqueriesAndKeepsTablesAsWritten) {
  semantic::SchemaIndex index = semantic::build_schema_index(small_schema(), DialectType::PostgreSQL);
  SchemaIndexLookup lookup(index);
  auto qualified = [&](std::string_view sql) {
    QualifyResult result = qualify_for_analysis(*parse_one_statement(sql, DialectType::PostgreSQL), lookup);
    if (!result) return "error: " + result.error().display();
    return *generate_with_dialect(builtin_dialect(DialectType::PostgreSQL), **result);
  };
  EXPECT_EQ(qualified("SELECT * FROM (SELECT a FROM t) JOIN u ON TRUE"),
            "SELECT _1.a AS a, u.id AS id, u.b AS b FROM (SELECT t.a AS a FROM t) AS _1 JOIN u ON TRUE");
  EXPECT_EQ(qualified("SELECT zz, x + 1 AS y FROM t ORDER BY y"), "SELECT zz AS zz, x + 1 AS y FROM t ORDER BY (x + 1)");
  EXPECT_EQ(qualified("SELECT q.a FROM t"), "error: Unknown table: q");
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(QualifyColumns, EveryTpchColumnGetsItsTable) {
  semantic::SchemaIndex index = semantic::build_schema_index(test::tpch_schema(), DialectType::Generic);
  SchemaIndexLookup lookup(index);
  const std::filesystem::path dir = std::filesystem::path(TRELVANE_CORPUS_DIR) / "tpch";
  for (int q = 1; q <= 22; ++q) {
    const std::string name = (q < 10 ? "q0" : "q") + std::to_string(q) + ".sql";
    auto parsed = parse_one_statement(read_file(dir / name), DialectType::Generic);
    ASSERT_TRUE(parsed) << name;
    QualifyResult result = qualify_columns(std::move(*parsed), lookup, kStrict);
    ASSERT_TRUE(result) << name << ": " << result.error().display();
    semantic::TreeWalk walk(**result);
    std::size_t columns = 0;
    while (const ast::Expression* node = walk.next()) {
      if (node->kind() != ast::Kind::Column) continue;
      const auto& column = node->as<ast::Column>();
      ++columns;
      EXPECT_TRUE(column.table) << name << ": " << column.name.name.str();
    }
    EXPECT_GT(columns, 0u) << name;
  }
}

TEST(QualifyColumns, DeepNestingQualifiesWithoutTheGuard) {
  constexpr int kDepth = 100000;
  std::string derived;
  for (int i = 0; i < kDepth; ++i) derived += "SELECT * FROM (";
  derived += "SELECT a FROM t";
  for (int i = 0; i < kDepth; ++i) derived += ") AS s" + std::to_string(i);
  std::string in_lists = "SELECT a FROM t WHERE a IN (";
  for (int i = 1; i < kDepth; ++i) in_lists += "SELECT b FROM u WHERE b IN (";
  in_lists += "SELECT zz FROM u";
  for (int i = 0; i < kDepth; ++i) in_lists += ")";
  std::string branches = "SELECT a FROM t";
  for (int i = 1; i < kDepth; ++i) branches += " UNION ALL SELECT b FROM u";
  // Deep expressions in the clauses an alias is carried into.
  std::string expressions = "SELECT " + std::string(kDepth, '(') + "a" + std::string(kDepth, ')') + " AS x FROM t WHERE a = 0";
  for (int i = 1; i < kDepth; ++i) expressions += " OR a = " + std::to_string(i);
  expressions += " ORDER BY x";
  semantic::SchemaIndex index = semantic::build_schema_index(small_schema(), DialectType::Generic);
  SchemaIndexLookup lookup(index);
  for (const std::string* sql : {&derived, &in_lists, &branches, &expressions}) {
    auto parsed = parse_sql(*sql, DialectType::Generic, ComplexityGuardOptions{});
    ASSERT_TRUE(parsed && parsed->size() == 1);
    EXPECT_TRUE(qualify_columns(std::move(parsed->front()), lookup, kAnalysis));
  }
  // The innermost unknown column fails the whole statement, cleanly.
  auto parsed = parse_sql(in_lists, DialectType::Generic, ComplexityGuardOptions{});
  QualifyResult result = qualify_columns(std::move(parsed->front()), lookup, kPass);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().display(), "Unknown column: zz");
}

}  // namespace
}  // namespace trelvane::optimizer
