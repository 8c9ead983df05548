// Query analysis on the core's records: the output projection behind a position, aggregate
// detection, star expansion for analysis, and the refusals and CTE facts of the entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analyze_query.h"
#include "analysis/projections.h"
#include "core/node_classification.h"
#include "generator/core/generate_entries.h"
#include "lineage/expand_wildcards.h"
#include "parser/core/parse_entry.h"

namespace trelvane::analysis {
namespace {

// A failed parse is recorded with EXPECT, which does not end the test, and comes back as an empty
// pointer.
ast::ExprPtr parse(std::string_view sql, DialectType dialect = DialectType::Generic) {
  auto parsed = parse_one_statement(sql, dialect, std::nullopt);
  EXPECT_TRUE(parsed.has_value()) << (parsed ? "" : parsed.error().message);
  return parsed ? std::move(*parsed) : ast::ExprPtr();
}

std::string sql_of(const ast::Expression* node) {
  if (!node) return "<none>";
  auto text = generate_with_dialect(builtin_dialect(DialectType::Generic), *node);
  return text ? *text : "<" + text.error().display() + ">";
}

// Positions count from zero: position 1 of SELECT a, b is b, and position 2 is already past the
// end.
struct OutputCase {
  const char* sql;
  DialectType dialect;
  std::size_t position;
  const char* projection;  // "<none>" when not found
  OutputProjectionStatus status;
};

TEST(FindOutputProjection, FollowsSetOperationsByPositionAndByName) {
  using S = OutputProjectionStatus;
  // By position, the leftmost SELECT answers, however the branches nest. BY NAME lines the outputs
  // up by name instead. For a against b, a the outputs are a, then b: position 0 is in both
  // branches and is Found, while position 1 exists only on the right, so its projection comes from
  // there and is Padded because the left branch has no such column.
  const OutputCase cases[] = {
      {"SELECT a, b FROM t", DialectType::Generic, 1, "b", S::Found},
      {"SELECT a, b FROM t", DialectType::Generic, 2, "<none>", S::NotFound},
      {"SELECT a FROM t UNION SELECT b FROM u UNION SELECT c FROM v", DialectType::Generic, 0, "a", S::Found},
      {"(SELECT a FROM t) UNION SELECT b FROM u", DialectType::Generic, 0, "a", S::Found},
      {"SELECT a, b FROM t UNION ALL BY NAME SELECT b FROM u", DialectType::DuckDB, 0, "a", S::Padded},
      {"SELECT a FROM t UNION ALL BY NAME SELECT b, a FROM u", DialectType::DuckDB, 1, "b", S::Padded},
      {"SELECT a FROM t UNION ALL BY NAME SELECT b, a FROM u", DialectType::DuckDB, 0, "a", S::Found},
      {"SELECT a FROM t UNION ALL BY NAME SELECT a FROM u", DialectType::DuckDB, 3, "<none>", S::NotFound},
  };
  for (const OutputCase& c : cases) {
    ast::ExprPtr query = parse(c.sql, c.dialect);
    const OutputProjection found = find_output_projection(*query, c.position, c.dialect);
    EXPECT_EQ(sql_of(found.expression), c.projection) << c.sql << " @" << c.position;
    EXPECT_EQ(found.status, c.status) << c.sql << " @" << c.position;
  }
}

// The chain nests to the left, so the SELECT that gives a lies under 20,000 set operations, and
// position 0 has to be followed down through all of them. One stack frame per level is what this
// test rules out.
TEST(FindOutputProjection, LongChainsNeedNoDeepStack) {
  std::string sql = "SELECT a FROM t";
  for (int i = 0; i < 20000; ++i) sql += " UNION ALL SELECT b FROM u";
  // Explicit options with no limits set turn the guard off, so that a chain this long gets through
  // the parser.
  auto parsed = parse_one_statement(sql, DialectType::Generic, ComplexityGuardOptions{});
  ASSERT_TRUE(parsed.has_value()) << parsed.error().display();
  EXPECT_EQ(sql_of(find_output_projection(**parsed, 0, DialectType::Generic).expression), "a");
}

// An aggregate counts at any depth, even inside a scalar subquery, but a ranking function with
// OVER is not one by itself.
TEST(ContainsAggregateFunction, LooksEverywhereButNotAtWindowsAlone) {
  const std::pair<const char*, bool> cases[] = {
      {"SELECT SUM(a) + 1", true},
      {"SELECT COALESCE(MAX(a), 0)", true},
      {"SELECT (SELECT COUNT(*) FROM t)", true},
      {"SELECT ROW_NUMBER() OVER (ORDER BY a)", false},
      {"SELECT a + 1", false},
  };
  for (const auto& [sql, expected] : cases) {
    ast::ExprPtr query = parse(sql);
    const ast::Expression& projection = *query->as<ast::Select>().expressions.front();
    EXPECT_EQ(contains_aggregate_function(projection), expected) << sql;
  }
}

// In the second case the inner star stays, because nothing in the statement lists the columns of
// t. The outer star can still be expanded, since the column list c(x) names the output whatever
// the body holds.
TEST(ExpandQueryWildcards, StarsOfStatementsWithCtesBecomeColumns) {
  const std::pair<const char*, const char*> cases[] = {
      {"WITH c AS (SELECT a, b FROM t) SELECT * FROM c", "WITH c AS (SELECT a, b FROM t) SELECT c.a, c.b FROM c"},
      {"WITH c(x) AS (SELECT * FROM t) SELECT * FROM c", "WITH c(x) AS (SELECT * FROM t) SELECT c.x FROM c"},
      // Without a WITH clause the statement is left to qualification.
      {"SELECT * FROM (SELECT a FROM t) AS d", "SELECT * FROM (SELECT a FROM t) AS d"},
  };
  for (const auto& [sql, expected] : cases) {
    ast::ExprPtr statement = parse(sql);
    // The tree is rewritten in place, so the SQL is generated from the same statement afterwards.
    lineage::expand_query_wildcards(*statement, nullptr);
    EXPECT_EQ(sql_of(statement.get()), expected) << sql;
  }
}

TEST(AnalyzeQueryStatement, RefusesWhatIsNotOneQuery) {
  const std::pair<const char*, const char*> cases[] = {
      {"INSERT INTO t VALUES (1)", "analyze_query requires a SELECT or set operation query"},
      {"SELECT 1; SELECT 2", "Expected 1 statement, found 2"},
  };
  for (const auto& [sql, message] : cases) {
    auto result = analyze_query_statement(sql, AnalyzeQueryOptions{});
    // This has to be an ASSERT: the next line reads error(), which is only valid when the result
    // holds no value.
    ASSERT_FALSE(result.has_value()) << sql;
    EXPECT_EQ(result.error().message, message) << sql;
  }
}

// Each call builds a schema of its own and moves its only handle into the options, so the caller's
// share ends when the returned options are destroyed.
AnalyzeQueryOptions with_one_table(const std::vector<std::string>& columns) {
  auto schema = std::make_shared<semantic::ValidationSchema>();
  semantic::SchemaTable& table = schema->tables.emplace_back();
  table.name = "t";
  for (const std::string& name : columns) table.columns.push_back({.name = name, .type = "INT"});
  AnalyzeQueryOptions options;
  options.schema = std::move(schema);
  return options;
}

// A table's columns are the prepared schema's own list: the result keeps them when the caller
// lets go of the schema and later calls push its preparation out of the shared ones.
TEST(AnalyzeQueryStatement, TableColumnsOutliveTheSchemaTheyCameFrom) {
  // The options are a temporary, gone at the end of this statement; from here on the caller holds
  // only the result.
  auto result = analyze_query_statement("SELECT a FROM t JOIN (SELECT 1 AS k) AS d ON a = k", with_one_table({"a", "b"}));
  ASSERT_TRUE(result.has_value()) << result.error().message;
  // The column is named x0 to x5 in turn, so no two of these schemas are equal and none can reuse
  // what was prepared for an earlier one.
  for (int other = 0; other < 6; ++other)
    ASSERT_TRUE(analyze_query_statement("SELECT 1 FROM t", with_one_table({"x" + std::to_string(other)})));
  const std::vector<std::string> table_columns{"a", "b"};
  ASSERT_EQ(result->relations.size(), 2u);
  // The derived table comes before t in the relations, although t is written first in the FROM
  // clause.
  EXPECT_EQ(result->relations[0].columns(), std::vector<std::string>{"k"});  // the derived table's own
  EXPECT_EQ(result->relations[1].columns(), table_columns);
  ASSERT_EQ(result->base_tables.size(), 1u);
  EXPECT_EQ(result->base_tables[0].columns(), table_columns);
}

TEST(NextCteFact, StopsAtTheFirstGenerationError) {
  ast::ExprPtr query = parse("WITH a AS (SELECT 1 AS x), b AS (SELECT x FROM a) SELECT x FROM b");
  const auto& ctes = query->as<ast::Select>().with->ctes;
  std::optional<SqlError> error;
  const Dialect dialect = builtin_dialect(DialectType::Generic);
  const std::optional<ComplexityGuardOptions> guard;
  CteFactSteps steps{ctes, dialect, guard, error, 0, std::nullopt};
  std::vector<std::string> bodies;
  while (auto fact = next_cte_fact(steps)) bodies.push_back(fact->body_sql);
  // A fact's body is the query inside the parentheses, without the CTE name, and facts come in the
  // order of the WITH clause.
  EXPECT_EQ(bodies, (std::vector<std::string>{"SELECT 1 AS x", "SELECT x FROM a"}));
  // The loop ends on an empty fact, which does not tell the end of the list from a failure; the
  // unset error does.
  EXPECT_FALSE(error.has_value());
}

}  // namespace
}  // namespace trelvane::analysis
