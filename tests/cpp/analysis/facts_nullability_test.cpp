// Nullability of output columns: literals, COUNT and COALESCE, columns through CTEs, derived
// tables, set operations and outer joins down to the schema, grouping under ROLLUP, and the
// scope arena it reads.
#include <gtest/gtest.h>

#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_scopes.h"
#include "analysis/nullability.h"
#include "optimizer/analysis_helpers.h"
#include "optimizer/qualify_for_analysis.h"
#include "optimizer/schema_lookup.h"
#include "parser/core/parse_entry.h"
#include "semantic/output_names.h"

namespace trelvane::analysis {
namespace {

using Texts = std::vector<std::string>;

// A statement as query analysis reads it: qualified against the schema when there is one, its
// scope tree, the recorded spans and the projection state over them. Not movable: the state
// points into the scope tree.
struct Analysed {
  ast::ExprPtr tree;
  semantic::SchemaIndex index;
  ColumnNullabilityMap columns;
  semantic::Scope scope;
  SpanConfidenceMap spans;
  ProjectionNullabilityContext state;
};

std::unique_ptr<Analysed> analyse(std::string_view sql, const semantic::ValidationSchema* schema,
                                  DialectType dialect = DialectType::Generic, bool qualify = true) {
  auto analysed = std::make_unique<Analysed>();
  auto parsed = parse_one_statement(sql, dialect, std::nullopt);
  EXPECT_TRUE(parsed.has_value()) << sql;
  if (!parsed) return analysed;
  analysed->tree = std::move(*parsed);
  analysed->index = schema ? semantic::build_schema_index(*schema, dialect) : semantic::SchemaIndex(dialect);
  if (schema) analysed->columns = build_column_nullability_map(*schema);
  if (schema && qualify) {
    const optimizer::SchemaIndexLookup lookup(analysed->index);
    // A failed qualification leaves the statement as written, as analysis does.
    if (auto qualified = optimizer::qualify_for_analysis(ast::ExprPtr(analysed->tree), lookup, dialect))
      analysed->tree = std::move(*qualified);
  }
  analysed->scope = semantic::build_scope(*analysed->tree);
  optimizer::collect_column_confidence(analysed->scope, analysed->index, analysed->spans);
  ProjectionNullabilityContext& state = analysed->state;
  state.dialect = dialect;
  state.schema = schema ? &analysed->index : nullptr;
  state.column_nullability = schema ? &analysed->columns : nullptr;
  state.recorded_spans = &analysed->spans;
  register_analysis_scopes(state, analysed->scope);
  return analysed;
}

Texts nullabilities(std::string_view sql, const semantic::ValidationSchema* schema = nullptr,
                    DialectType dialect = DialectType::Generic, bool qualify = true) {
  auto analysed = analyse(sql, schema, dialect, qualify);
  Texts out;
  if (!analysed->tree) return out;
  const ast::Expression& root = *semantic::scope_query_node(*analysed->tree);
  const std::size_t outputs = root.kind() == ast::Kind::Select ? root.as<ast::Select>().expressions.size()
                                                                : semantic::output_column_names(root, dialect).size();
  for (std::size_t i = 0; i < outputs; ++i)
    out.emplace_back(nullability_text(output_nullability(analysed->state, 0, i, 0)));
  return out;
}

struct Case {
  const char* sql;
  Texts expected;
  DialectType dialect = DialectType::Generic;
};

TEST(FactsNullability, FollowsExpressionsScopesAndSetOperationsWithoutSchema) {
  const Case cases[] = {
      {"SELECT 1, NULL, COUNT(*), 'x' AS s, TRUE, CAST(NULL AS INT)",
       {"non_null", "nullable", "non_null", "non_null", "non_null", "nullable"}},
      {"SELECT COALESCE(a, 0), COALESCE(NULL, NULL), COALESCE(a, b), (1) FROM t",
       {"non_null", "nullable", "unknown", "non_null"}},
      // A table's columns are unknown without a schema; operators and calls are not followed.
      {"SELECT a, a + 1, UPPER('x') FROM t", {"unknown", "unknown", "unknown"}},
      {"WITH c AS (SELECT 1 AS x, NULL AS y) SELECT x, y, c.x FROM c", {"non_null", "nullable", "non_null"}},
      {"SELECT d.x, y FROM (SELECT 1 AS x, NULL AS y) AS d", {"non_null", "nullable"}},
      {"SELECT x FROM (SELECT x FROM (SELECT 2 AS x) AS i) AS o", {"non_null"}},
      // An inner WITH sees the outer one's CTE; a CTE reads the one before it.
      {"WITH a AS (SELECT 1 AS x), b AS (SELECT x FROM a) SELECT x FROM (SELECT x FROM b) AS d", {"non_null"}},
      {"SELECT 1 AS a UNION SELECT NULL", {"nullable"}},
      {"SELECT 1 AS a UNION ALL SELECT 2", {"non_null"}},
      {"SELECT 1 AS a INTERSECT SELECT NULL", {"non_null"}},
      {"SELECT NULL AS a INTERSECT SELECT NULL", {"nullable"}},
      {"SELECT NULL AS a EXCEPT SELECT 1", {"nullable"}},
      {"SELECT 1 AS a EXCEPT SELECT NULL", {"non_null"}},
      {"SELECT x FROM (SELECT 1 AS x UNION SELECT NULL) AS d", {"nullable"}},
      // Columns missing on one side of a name-aligned set operation are padded with NULL.
      {"SELECT 1 AS a, 2 AS b UNION BY NAME SELECT 3 AS a", {"non_null", "nullable"}, DialectType::DuckDB},
      // The cycle of a recursive CTE is not followed.
      {"WITH RECURSIVE r AS (SELECT 1 AS n UNION ALL SELECT n FROM r) SELECT n FROM r", {"unknown"}},
      // Two sources named alike cannot tell which one a column reads.
      {"SELECT x FROM (SELECT 1 AS x) AS d, (SELECT NULL AS x) AS e", {"unknown"}},
  };
  for (const Case& c : cases) EXPECT_EQ(nullabilities(c.sql, nullptr, c.dialect), c.expected) << c.sql;
}

TEST(FactsNullability, ColumnListsRenameOutputsByPosition) {
  // The body's own names are the other way round: the list after the name decides.
  const Case cases[] = {
      {"WITH c(x, y) AS (SELECT NULL AS y, 1 AS x) SELECT x, y FROM c", {"nullable", "non_null"}},
      {"WITH c(y) AS (SELECT 1) SELECT y FROM c", {"non_null"}},
      {"SELECT x, y FROM (SELECT NULL AS y, 1 AS x) AS d(x, y)", {"nullable", "non_null"}},
  };
  for (const Case& c : cases) EXPECT_EQ(nullabilities(c.sql), c.expected) << c.sql;
}

TEST(FactsNullability, OuterJoinsSupplyNulls) {
  const std::string d = "(SELECT 1 AS x) AS d", e = "(SELECT 2 AS y) AS e", f = "(SELECT 3 AS z) AS f";
  const std::pair<std::string, Texts> cases[] = {
      {"SELECT x, y FROM " + d + " JOIN " + e + " ON TRUE", {"non_null", "non_null"}},
      {"SELECT x, y FROM " + d + " LEFT JOIN " + e + " ON TRUE", {"non_null", "nullable"}},
      {"SELECT x, y FROM " + d + " RIGHT JOIN " + e + " ON TRUE", {"nullable", "non_null"}},
      {"SELECT x, y FROM " + d + " FULL JOIN " + e + " ON TRUE", {"nullable", "nullable"}},
      {"SELECT x, y, z FROM " + d + " CROSS JOIN " + e + " RIGHT JOIN " + f + " ON TRUE",
       {"nullable", "nullable", "non_null"}},
      {"SELECT x, y, z FROM " + d + " LEFT JOIN " + e + " ON TRUE JOIN " + f + " ON TRUE",
       {"non_null", "nullable", "non_null"}},
      // COALESCE with a literal stays non-null on the supplying side.
      {"SELECT COALESCE(e.y, 0) FROM " + d + " LEFT JOIN " + e + " ON TRUE", {"non_null"}},
      // A derived table without an alias is filled with NULLs all the same.
      {"SELECT x, y FROM " + d + " LEFT JOIN (SELECT 2 AS y) ON FALSE", {"non_null", "nullable"}},
      {"SELECT x, y FROM (SELECT 1 AS x) RIGHT JOIN " + e + " ON FALSE", {"nullable", "non_null"}},
      {"SELECT x, y FROM (SELECT 1 AS x) JOIN " + e + " ON TRUE", {"non_null", "non_null"}},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(nullabilities(sql), expected) << sql;
}

semantic::SchemaColumn column(std::string name, std::optional<bool> nullable, bool primary_key = false) {
  return {.name = std::move(name), .type = "INT", .nullable = nullable, .primary_key = primary_key};
}

semantic::ValidationSchema shop_schema() {
  semantic::ValidationSchema schema;
  schema.tables.push_back({.name = "t",
                           .columns = {column("id", std::nullopt, true), column("a", false), column("b", true),
                                       column("c", std::nullopt)}});
  schema.tables.push_back({.name = "U", .columns = {column("ID", std::nullopt), column("v", false)},
                           .primary_key = {"id"}});
  schema.tables.push_back({.name = "w", .schema = "s", .columns = {column("k", false)}});
  return schema;
}

TEST(FactsNullability, SchemaFlagsAndPrimaryKeys) {
  const semantic::ValidationSchema schema = shop_schema();
  const Case cases[] = {
      {"SELECT id, a, b, c FROM t", {"non_null", "non_null", "nullable", "unknown"}},
      // A primary key named in the table's list; names compare ignoring ASCII case.
      {"SELECT id, v FROM u", {"non_null", "non_null"}},
      {"SELECT k FROM s.w", {"non_null"}},
      {"SELECT K FROM S.W", {"non_null"}},
      {"SELECT k FROM w", {"non_null"}},
      {"SELECT COALESCE(b, a), COALESCE(b, c), COALESCE(b, b) FROM t", {"non_null", "unknown", "nullable"}},
      {"WITH q AS (SELECT a, b FROM t) SELECT a, b FROM q", {"non_null", "nullable"}},
      {"SELECT a FROM t UNION SELECT v FROM u", {"non_null"}},
      {"SELECT a FROM t UNION SELECT b FROM t", {"nullable"}},
      {"SELECT a FROM t INTERSECT SELECT b FROM t", {"non_null"}},
  };
  for (const Case& c : cases) EXPECT_EQ(nullabilities(c.sql, &schema), c.expected) << c.sql;
}

TEST(FactsNullability, UnqualifiedColumnsFindTheOneSourceThatHasThem) {
  // As written, without qualification: the schema tells which source has the column.
  const semantic::ValidationSchema schema = shop_schema();
  const Case cases[] = {
      {"SELECT a, b, id FROM t", {"non_null", "nullable", "non_null"}},
      {"SELECT a, v FROM t, u", {"non_null", "non_null"}},
      {"SELECT id FROM t, u", {"unknown"}},
      {"SELECT zz FROM t", {"unknown"}},
      {"SELECT a FROM t, unknown_table", {"unknown"}},
      {"SELECT v FROM t LEFT JOIN u ON TRUE", {"nullable"}},
      // One lookup per scope serves all its columns: names compare as the dialect folds them.
      {"SELECT a, x, \"a\", \"A\", A FROM t, (SELECT 1 AS x) AS d",
       {"non_null", "non_null", "non_null", "unknown", "non_null"}},
      {"SELECT a, \"A\", \"a\" FROM t", {"non_null", "non_null", "unknown"}, DialectType::Snowflake},
      // Qualifiers in another case than the FROM item find it where the dialect folds the case;
      // an alias hides the table's name.
      {"SELECT T.a, U.v, Q.v, qQ.v, \"T\".a FROM t, u AS Qq", {"non_null", "unknown", "unknown", "non_null", "unknown"}},
      {"SELECT t.a, T.b, \"T\".a, \"t\".a FROM T", {"non_null", "nullable", "non_null", "unknown"}, DialectType::Snowflake},
      // A source that gives a name twice is still one source; which output it means is unclear.
      {"SELECT x, y, b FROM (SELECT 1 AS x, NULL AS x, 2 AS y) AS d, t", {"unknown", "non_null", "nullable"}},
  };
  for (const Case& c : cases) EXPECT_EQ(nullabilities(c.sql, &schema, c.dialect, false), c.expected) << c.sql;
}

TEST(FactsNullability, OuterJoinsOverrideTheSchema) {
  const semantic::ValidationSchema schema = shop_schema();
  const Case cases[] = {
      {"SELECT t.id, u.id, u.v FROM t LEFT JOIN u ON t.id = u.id", {"non_null", "nullable", "nullable"}},
      {"SELECT t.id, t.a, u.v FROM t RIGHT JOIN u ON t.id = u.id", {"nullable", "nullable", "non_null"}},
      {"SELECT t.a, u.v FROM t FULL OUTER JOIN u ON t.id = u.id", {"nullable", "nullable"}},
      {"SELECT x.a, y.v FROM t AS x NATURAL LEFT JOIN u AS y", {"non_null", "nullable"}},
  };
  for (const Case& c : cases) EXPECT_EQ(nullabilities(c.sql, &schema), c.expected) << c.sql;
}

TEST(FactsNullability, ColumnsGroupedUnderRollupHoldNullInSubtotals) {
  const semantic::ValidationSchema schema = shop_schema();
  const Case cases[] = {
      {"SELECT id, a FROM t GROUP BY id, a", {"non_null", "non_null"}},
      {"SELECT id, a, COUNT(*) FROM t GROUP BY ROLLUP(id, a)", {"nullable", "nullable", "non_null"}},
      // A plain item is in every grouping set: only the rolled-up column is NULL in subtotals.
      {"SELECT id, a FROM t GROUP BY id, ROLLUP(a)", {"non_null", "nullable"}},
      {"SELECT id, a FROM t GROUP BY CUBE(id, a)", {"nullable", "nullable"}},
      {"SELECT t.id, a FROM t GROUP BY GROUPING SETS ((t.id), (a))", {"nullable", "nullable"}},
      {"SELECT CAST(a AS TEXT), COALESCE(a, 0) FROM t GROUP BY ROLLUP(a)", {"nullable", "non_null"}},
      {"SELECT id, a FROM t GROUP BY id, a WITH ROLLUP", {"nullable", "nullable"}, DialectType::MySQL},
      // HANA reads the constructs as nodes of their own.
      {"SELECT id, a FROM t GROUP BY id, ROLLUP(a)", {"non_null", "nullable"}, DialectType::HANA},
      // Grouped by its output name, or through a derived table without a schema.
      {"SELECT a AS n, id AS m FROM t GROUP BY ROLLUP(n), m", {"nullable", "non_null"}},
      {"SELECT x FROM (SELECT 1 AS x) AS d GROUP BY ROLLUP(x)", {"nullable"}},
      {"SELECT x AS y FROM (SELECT 1 AS x) AS d GROUP BY y, ROLLUP(z)", {"non_null"}},
      // Grouped by position.
      {"SELECT id, a, b FROM t GROUP BY ROLLUP(1, 2), 3", {"nullable", "nullable", "nullable"}},
      {"SELECT id AS n, a FROM t GROUP BY CUBE(2), 1", {"non_null", "nullable"}},
      {"SELECT id, a FROM t GROUP BY GROUPING SETS ((1), (2))", {"nullable", "nullable"}},
      {"SELECT 'x', id, COUNT(*) FROM t GROUP BY 1, id WITH ROLLUP", {"nullable", "nullable", "non_null"},
       DialectType::MySQL},
      // A number inside an expression is a value, not a position.
      {"SELECT id, a + 1 FROM t GROUP BY id, ROLLUP(a + 1)", {"non_null", "unknown"}},
      // The subtotals of an inner query reach the outer one.
      {"SELECT a FROM (SELECT a FROM t GROUP BY ROLLUP(a)) AS d", {"nullable"}},
  };
  for (const Case& c : cases) EXPECT_EQ(nullabilities(c.sql, &schema, c.dialect), c.expected) << c.sql;
}

TEST(FactsNullability, ACastGivesItsDefaultWhenConversionFails) {
  const Case cases[] = {
      {"SELECT CAST('x' AS NUMBER DEFAULT NULL ON CONVERSION ERROR), CAST('1' AS NUMBER DEFAULT 0 ON CONVERSION ERROR), "
       "CAST('1' AS NUMBER DEFAULT d ON CONVERSION ERROR), CAST(NULL AS NUMBER DEFAULT 0 ON CONVERSION ERROR) FROM dual",
       {"nullable", "non_null", "unknown", "nullable"},
       DialectType::Oracle},
  };
  for (const Case& c : cases) EXPECT_EQ(nullabilities(c.sql, nullptr, c.dialect), c.expected) << c.sql;
}

TEST(FactsNullability, OracleReadsTheEmptyStringAsNull) {
  const Case cases[] = {
      {"SELECT '', N'', ' ', 'x', COALESCE(NULL, '') FROM dual", {"nullable", "nullable", "non_null", "non_null", "nullable"},
       DialectType::Oracle},
      {"SELECT '', N'' FROM dual", {"non_null", "non_null"}, DialectType::Generic},
      {"SELECT '' AS e", {"non_null"}, DialectType::PostgreSQL},
  };
  for (const Case& c : cases) EXPECT_EQ(nullabilities(c.sql, nullptr, c.dialect), c.expected) << c.sql;
}

TEST(FactsNullability, RecordedSpansMakeAColumnUnknown) {
  semantic::ValidationSchema schema = shop_schema();
  schema.tables.push_back({.name = "z", .columns = {column("a", false)}});
  // Both t and z give a: qualification fails and the span is recorded ambiguous.
  EXPECT_EQ(nullabilities("SELECT a FROM t, z", &schema), (Texts{"unknown"}));
  EXPECT_EQ(nullabilities("SELECT t.a FROM t, z", &schema), (Texts{"non_null"}));
}

std::string nested_derived_tables(int levels) {
  std::string sql = "SELECT 1 AS x";
  for (int i = 0; i < levels; ++i) sql = "SELECT x FROM (" + sql + ") AS d" + std::to_string(i);
  return sql;
}

TEST(FactsNullability, DeepNestingIsBoundedNotFollowed) {
  EXPECT_EQ(nullabilities(nested_derived_tables(40)), (Texts{"non_null"}));
  EXPECT_EQ(nullabilities(nested_derived_tables(100)), (Texts{"unknown"}));
}

TEST(FactsNullability, DeepStatementsWithTheGuardOffDoNotOverflow) {
  const ComplexityGuardOptions off{};
  std::string unions = "SELECT 1 AS a";
  for (int i = 1; i < 20000; ++i) unions += " UNION ALL SELECT " + std::to_string(i);
  struct Case {
    std::string sql;
    std::size_t entries;
    std::size_t near_bottom;  // an entry a few levels above the innermost query
  };
  const Case cases[] = {
      {nested_derived_tables(6000), 6001, 5990},
      // Left-deep, registered left branch first: entries 0 to 19998 are the set operations,
      // outermost first, then the innermost SELECTs and the right branches.
      {unions, 39999, 19990},
  };
  for (const Case& c : cases) {
    auto parsed = parse_one_statement(c.sql, DialectType::Generic, off);
    ASSERT_TRUE(parsed.has_value());
    const semantic::Scope scope = semantic::build_scope(**parsed);
    ProjectionNullabilityContext state;
    register_analysis_scopes(state, scope);
    EXPECT_EQ(state.entries.size(), c.entries);
    EXPECT_EQ(output_nullability(state, 0, 0, 0), Nullability::Unknown);
    // Every scope answers from where it stands: the innermost levels are within the bound.
    EXPECT_EQ(output_nullability(state, c.near_bottom, 0, 0), Nullability::NonNull);
  }
}

std::string nested(int levels, const std::string& open, const std::string& inner, const std::string& close) {
  std::string sql;
  for (int i = 0; i < levels; ++i) sql += open;
  sql += inner;
  for (int i = 0; i < levels; ++i) sql += close;
  return sql;
}

TEST(FactsNullability, HundredThousandLevelsWithTheGuardOffAreBoundedOnTheStack) {
  constexpr int kLevels = 100000;
  struct Case {
    std::string sql;
    std::size_t entries;
    Nullability answer;
  };
  const Case cases[] = {
      {"SELECT " + nested(kLevels, "(", "1", ")"), 1, Nullability::Unknown},
      {"SELECT " + nested(kLevels, "COALESCE(NULL, ", "1", ")"), 1, Nullability::Unknown},
      {"SELECT " + nested(kLevels, "CAST(", "NULL", " AS INT)"), 1, Nullability::Unknown},
      // Scalar subqueries this deep take the parser long; EXISTS below nests 100,000 of them.
      {"SELECT " + nested(10000, "(SELECT ", "1", ")"), 10001, Nullability::Unknown},
      {nested(kLevels, "SELECT x FROM (", "SELECT 1 AS x", ") AS d"), kLevels + 1, Nullability::Unknown},
      {nested(kLevels, "WITH c AS (", "SELECT 1 AS x", ") SELECT x FROM c"), kLevels + 1, Nullability::Unknown},
      {"SELECT 1 AS x WHERE " + nested(kLevels, "EXISTS (SELECT 1 WHERE ", "TRUE", ")"), kLevels + 1,
       Nullability::NonNull},
      {"SELECT a FROM t GROUP BY ROLLUP(" + nested(kLevels, "(", "a", ")") + ")", 1, Nullability::Nullable},
      {"SELECT 1 AS a FROM t GROUP BY ROLLUP(" + nested(kLevels, "(", "1", ")") + ")", 1, Nullability::Nullable},
  };
  for (const Case& c : cases) {
    auto parsed = parse_one_statement(c.sql, DialectType::Generic, ComplexityGuardOptions{});
    ASSERT_TRUE(parsed.has_value()) << c.sql.substr(0, 60);
    const semantic::Scope scope = semantic::build_scope(**parsed);
    ProjectionNullabilityContext state;
    register_analysis_scopes(state, scope);
    EXPECT_EQ(state.entries.size(), c.entries) << c.sql.substr(0, 60);
    EXPECT_EQ(output_nullability(state, 0, 0, 0), c.answer) << c.sql.substr(0, 60);
  }
}

TEST(FactsNullability, AnswersAreMemoizedPerScopeAndOutput) {
  auto analysed = analyse("WITH c AS (SELECT 1 AS x) SELECT c.x, x FROM c", nullptr);
  ProjectionNullabilityContext& state = analysed->state;
  EXPECT_EQ(output_nullability(state, 0, 0, 0), Nullability::NonNull);
  ASSERT_EQ(state.entries[1].answers.size(), 1u);
  EXPECT_EQ(state.entries[1].answers[0], Nullability::NonNull);
  EXPECT_TRUE(state.in_progress.empty());
  // A stored answer is the answer, whatever the depth of the request.
  state.entries[1].answers[0] = Nullability::Nullable;
  EXPECT_EQ(output_nullability(state, 0, 1, 0), Nullability::Nullable);
  EXPECT_EQ(output_nullability(state, 7, 0, 0), Nullability::Unknown);
}

TEST(FactsColumnNullabilityMap, KeysEveryTableNameWithLowerCase) {
  semantic::ValidationSchema schema;
  schema.tables.push_back({.name = "Orders", .schema = "Sales", .columns = {column("Id", true), column("Total", false),
                                                                             column("note", std::nullopt)},
                           .primary_key = {"ID"}});
  const ColumnNullabilityMap map = build_column_nullability_map(schema);
  // The note column, of which the schema says nothing, has no entry.
  ASSERT_EQ(map.size(), 4u);
  for (const char* table : {"orders", "sales.orders"}) {
    EXPECT_TRUE(map.at({table, "id"}).never_null) << table;
    EXPECT_EQ(map.at({table, "id"}).nullable, true);
    EXPECT_FALSE(map.at({table, "total"}).never_null);
    EXPECT_EQ(map.at({table, "total"}).nullable, false);
  }
}

TEST(FactsColumnNullabilityMap, ALaterTableThatSaysNothingReplacesAnEarlierOne) {
  semantic::ValidationSchema schema;
  schema.tables.push_back({.name = "t", .schema = "s", .columns = {column("a", false)}});
  schema.tables.push_back({.name = "t", .columns = {column("a", std::nullopt)}});
  const ColumnNullabilityMap map = build_column_nullability_map(schema);
  EXPECT_FALSE(map.contains({"t", "a"}));
  EXPECT_EQ(map.at({"s.t", "a"}).nullable, false);
}

// ---- the scope arena -------------------------------------------------------------------------

struct Registered {
  ast::ExprPtr tree;
  semantic::Scope scope;
  ProjectionNullabilityContext state;
};

std::unique_ptr<Registered> registered(std::string_view sql, DialectType dialect = DialectType::Generic) {
  auto r = std::make_unique<Registered>();
  auto parsed = parse_one_statement(sql, dialect, std::nullopt);
  EXPECT_TRUE(parsed.has_value()) << sql;
  r->tree = std::move(*parsed);
  r->scope = semantic::build_scope(*r->tree);
  r->state.dialect = dialect;
  register_analysis_scopes(r->state, r->scope);
  return r;
}

Texts sorted(const auto& names) {
  Texts out(names.begin(), names.end());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(FactsAnalysisScopes, NullSupplyingSourcesFollowTheJoinKinds) {
  const std::pair<const char*, Texts> cases[] = {
      {"SELECT 1 FROM a JOIN b ON TRUE CROSS JOIN c", {}},
      {"SELECT 1 FROM a JOIN b ON TRUE LEFT JOIN c ON TRUE", {"c"}},
      {"SELECT 1 FROM a, b RIGHT JOIN c ON TRUE", {"a", "b"}},
      {"SELECT 1 FROM a LEFT JOIN b ON TRUE RIGHT JOIN c ON TRUE FULL JOIN d ON TRUE JOIN e ON TRUE",
       {"a", "b", "c", "d"}},
      {"SELECT 1 FROM a AS p NATURAL RIGHT JOIN b AS q", {"p"}},
      {"SELECT 1 FROM a LEFT JOIN (SELECT 1 AS x) AS Sub ON TRUE LEFT JOIN \"Q\" ON TRUE", {"Q", "sub"}},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(sorted(registered(sql)->state.entries[0].null_supplying), expected) << sql;
  // DuckDB pads the shorter side of a positional join with NULLs.
  EXPECT_EQ(sorted(registered("SELECT 1 FROM a, b POSITIONAL JOIN c JOIN d ON TRUE", DialectType::DuckDB)
                       ->state.entries[0]
                       .null_supplying),
            (Texts{"a", "b", "c"}));
}

// The entry of the CTE the FROM item known as `name` reads.
std::optional<std::size_t> cte_read(const AnalysisScopeEntry& entry, std::string_view name) {
  const FromItem* from = entry.from_names.find(name);
  return from ? from->cte : std::nullopt;
}

TEST(FactsAnalysisScopes, OneEntryPerScopeWithItsChildrenAndNames) {
  auto r = registered(
      "WITH c AS (SELECT 1 AS x) SELECT * FROM c JOIN (SELECT 2 AS y) AS d ON TRUE "
      "WHERE EXISTS (SELECT 1 FROM c AS e)");
  const auto& entries = r->state.entries;
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].scope, &r->scope);
  EXPECT_EQ(std::vector<std::size_t>(entries[0].children.begin(), entries[0].children.end()),
            (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_EQ(entries[1].scope, &r->scope.cte_scopes[0]);
  EXPECT_EQ(entries[2].scope, &r->scope.derived_table_scopes[0]);
  EXPECT_EQ(entries[3].scope, &r->scope.subquery_scopes[0]);
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(r->state.scope_identities.at(entries[i].scope), i);
  EXPECT_EQ(cte_read(entries[0], "c"), 1u);
  EXPECT_EQ(cte_read(entries[3], "e"), 1u);
  EXPECT_FALSE(cte_read(entries[1], "c"));
  // FROM names map each source's name to the item that introduced it.
  EXPECT_EQ(entries[0].from_names.size(), 2u);
  EXPECT_EQ(entries[0].from_names.find("c")->item->kind(), ast::Kind::Table);
  EXPECT_EQ(entries[0].from_names.find("d")->item->kind(), ast::Kind::Subquery);
  EXPECT_EQ(entries[3].from_names.find("e")->item->kind(), ast::Kind::Table);
}

TEST(FactsAnalysisScopes, FromItemsFindEveryNameAndKeepTheLastItemOfOne) {
  // Past a few names they are found through an index: both sides of that length, a name
  // given again before and after it.
  for (const std::size_t count : {3u, 8u, 9u, 40u}) {
    std::pmr::monotonic_buffer_resource memory;
    FromItems items(&memory);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) names.push_back("t" + std::to_string(i));
    std::vector<ast::ExprPtr> owned;
    std::vector<const ast::Expression*> nodes;
    for (std::size_t i = 0; i < 2 * count; ++i) {
      owned.push_back(ast::make_node(ast::Kind::Boolean, ast::BooleanLiteral{true}));
      nodes.push_back(owned.back().get());
    }
    for (std::size_t i = 0; i < count; ++i) {
      items.insert_or_assign(names[i], nodes[i]);
      items.insert_or_assign(names[i / 2], nodes[count + i / 2]);
    }
    ASSERT_EQ(items.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      const FromItem* found = items.find(names[i]);
      ASSERT_NE(found, nullptr) << count << " " << i;
      EXPECT_EQ(found->name, names[i]);
      EXPECT_EQ(found->item, i <= (count - 1) / 2 ? nodes[count + i] : nodes[i]) << count << " " << i;
    }
    EXPECT_EQ(items.find("t"), nullptr);
    EXPECT_EQ(items.find("T0"), nullptr);
  }
}

TEST(FactsAnalysisScopes, SetOperationsKeepTheirBranchesAndRecursiveCtesSeeThemselves) {
  auto r = registered("WITH RECURSIVE r AS (SELECT 1 AS n UNION ALL SELECT n FROM r) SELECT n FROM r UNION SELECT 2");
  const auto& entries = r->state.entries;
  ASSERT_TRUE(entries[0].branches.has_value());
  const auto [left, right] = *entries[0].branches;
  EXPECT_EQ(entries[left].scope, &r->scope.branch_scopes[0]);
  EXPECT_EQ(entries[right].scope, &r->scope.branch_scopes[1]);
  const std::size_t cte = r->state.scope_identities.at(&r->scope.cte_scopes[0]);
  ASSERT_TRUE(entries[cte].branches.has_value());
  EXPECT_EQ(cte_read(entries[entries[cte].branches->second], "r"), cte);
  EXPECT_EQ(cte_read(entries[left], "r"), cte);
  // Without RECURSIVE a CTE does not see itself.
  auto plain = registered("WITH r AS (SELECT 1 AS n) SELECT n FROM r");
  EXPECT_FALSE(cte_read(plain->state.entries[1], "r"));
}

}  // namespace
}  // namespace trelvane::analysis
