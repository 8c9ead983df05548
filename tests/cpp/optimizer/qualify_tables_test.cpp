// Table qualification on the tree: the qualifier rewrite of canonical aliases in every place a
// qualifier can stand, name comparison under the dialect's rules, and deep input.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dialects/dialect.h"
#include "generator/core/generate_entries.h"
#include "optimizer/qualify_tables.h"
#include "parser/core/parse_entry.h"

namespace trelvane::optimizer {
namespace {

std::string qualified(std::string_view sql, DialectType dialect, const QualifyTablesOptions& options,
                      std::optional<ComplexityGuardOptions> guard = std::nullopt) {
  auto parsed = parse_one_statement(sql, dialect, guard);
  EXPECT_TRUE(parsed.has_value()) << (parsed ? "" : parsed.error().message);
  if (!parsed) return {};
  ast::ExprPtr tree = qualify_tables_in_tree(std::move(*parsed), options);
  auto text = generate_with_dialect(builtin_dialect(dialect), *tree);
  EXPECT_TRUE(text.has_value());
  return text ? *text : std::string();
}

QualifyTablesOptions canonical() {
  QualifyTablesOptions options;
  options.canonicalize_table_aliases = true;
  return options;
}

struct RewriteCase {
  std::string_view sql;
  DialectType dialect;
  std::string_view expected;
};

TEST(QualifyTables, CanonicalAliasesReachEveryQualifierThatNamedTheOldAlias) {
  const RewriteCase cases[] = {
      // operators, calls, windows, QUALIFY, DISTINCT ON and grouping all see the new names
      {"SELECT x.a * 2, SUM(x.b) OVER (PARTITION BY x.c ORDER BY x.d) FROM t AS x GROUP BY x.a, x.b, x.c, x.d "
       "HAVING MAX(x.a) > 1",
       DialectType::Generic,
       "SELECT _0.a * 2, SUM(_0.b) OVER (PARTITION BY _0.c ORDER BY _0.d) FROM t AS _0 GROUP BY _0.a, _0.b, _0.c, "
       "_0.d HAVING MAX(_0.a) > 1"},
      {"SELECT x.a FROM t AS x QUALIFY ROW_NUMBER() OVER (ORDER BY x.b) = 1", DialectType::Snowflake,
       "SELECT _0.a FROM t AS _0 QUALIFY ROW_NUMBER() OVER (ORDER BY _0.b) = 1"},
      {"SELECT DISTINCT ON (x.a) x.b FROM t AS x", DialectType::PostgreSQL,
       "SELECT DISTINCT ON (_0.a) _0.b FROM t AS _0"},
      // a correlated subquery's outer references follow; a name the subquery defines itself hides the outer one
      {"SELECT (SELECT MAX(y.b) FROM u AS y WHERE y.a = x.a) FROM t AS x", DialectType::Generic,
       "SELECT (SELECT MAX(y.b) FROM u AS y WHERE y.a = _0.a) FROM t AS _0"},
      {"SELECT x.a FROM t AS x WHERE EXISTS(SELECT 1 FROM u AS x WHERE x.b = 1)", DialectType::Generic,
       "SELECT _0.a FROM t AS _0 WHERE EXISTS(SELECT 1 FROM u AS x WHERE x.b = 1)"},
      // a lateral source reads the sources before it
      {"SELECT y.b FROM t AS x CROSS JOIN LATERAL (SELECT x.a AS b) AS y", DialectType::PostgreSQL,
       "SELECT _1.b FROM t AS _0 CROSS JOIN LATERAL (SELECT _0.a AS b) AS _1"},
      // names compare as the dialect compares them: X is x in PostgreSQL, "X" is not
      {"SELECT X.a, \"X\".b FROM t AS x, u AS \"X\"", DialectType::PostgreSQL,
       "SELECT _0.a, _1.b FROM t AS _0, u AS _1"},
  };
  for (const RewriteCase& c : cases) EXPECT_EQ(qualified(c.sql, c.dialect, canonical()), c.expected) << c.sql;
}

TEST(QualifyTables, AQuotedTableNameIsItsOwnAliasInEveryDialect) {
  for (DialectType dialect : {DialectType::PostgreSQL, DialectType::Snowflake, DialectType::Generic})
    EXPECT_EQ(qualified("SELECT \"Foo\".a FROM \"Foo\"", dialect, QualifyTablesOptions{}),
              "SELECT \"Foo\".a FROM \"Foo\" AS \"Foo\"")
        << dialect_name(dialect);
}

TEST(QualifyTables, CteNamesFollowTheDialectsComparison) {
  QualifyTablesOptions options;
  options.db = "d";
  // in PostgreSQL an unquoted W names the CTE w; a quoted "W" is another table
  EXPECT_EQ(qualified("WITH w AS (SELECT 1) SELECT * FROM W", DialectType::PostgreSQL, options),
            "WITH w AS (SELECT 1) SELECT * FROM W AS w");
  EXPECT_EQ(qualified("WITH w AS (SELECT 1) SELECT * FROM \"W\"", DialectType::PostgreSQL, options),
            "WITH w AS (SELECT 1) SELECT * FROM d.\"W\" AS \"W\"");
  // a recursive CTE reads itself; an inner WITH's names end with it
  EXPECT_EQ(qualified("WITH RECURSIVE r AS (SELECT 1 AS n UNION ALL SELECT n + 1 FROM r WHERE n < 3) SELECT * FROM r",
                      DialectType::PostgreSQL, options),
            "WITH RECURSIVE r AS (SELECT 1 AS n UNION ALL SELECT n + 1 FROM r AS r WHERE n < 3) SELECT * FROM r AS r");
  EXPECT_EQ(qualified("SELECT * FROM (WITH c AS (SELECT 1) SELECT * FROM c) AS s, c", DialectType::Generic, options),
            "SELECT * FROM (WITH c AS (SELECT 1) SELECT * FROM c AS c) AS s, d.c AS c");
}

TEST(QualifyTables, DeepNestingWithTheGuardOffQualifies) {
  constexpr int kDepth = 100000;
  std::string sql;
  for (int i = 0; i < kDepth; ++i) sql += "SELECT * FROM (";
  sql += "SELECT a FROM t";
  for (int i = 0; i < kDepth; ++i) sql += ") AS x";
  QualifyTablesOptions options = canonical();
  options.db = "d";
  auto parsed = parse_one_statement(sql, DialectType::Generic, ComplexityGuardOptions{});
  ASSERT_TRUE(parsed.has_value());
  ast::ExprPtr tree = qualify_tables_in_tree(std::move(*parsed), options);
  const auto& outer = tree->as<ast::Select>().from->expressions[0]->as<ast::Subquery>();
  EXPECT_EQ(std::string_view(outer.alias->name), "_100000");
}

TEST(QualifyTables, AStatementThatIsNoQueryComesBackUnchanged) {
  for (std::string_view sql : {"INSERT INTO t SELECT * FROM u", "UPDATE t SET a = 1", "DELETE FROM t",
                               "CREATE VIEW v AS SELECT * FROM t", "(SELECT a FROM t)"}) {
    auto parsed = parse_one_statement(sql, DialectType::Generic);
    ASSERT_TRUE(parsed.has_value()) << sql;
    const ast::ExprPtr before = *parsed;
    ast::ExprPtr after = qualify_tables_in_tree(std::move(*parsed), canonical());
    EXPECT_EQ(*after, *before) << sql;
  }
}

}  // namespace
}  // namespace trelvane::optimizer
