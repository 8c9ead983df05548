// Type annotation over parsed statements: scopes, the walk's query levels, and inputs deep
// or wide enough to need the stack grown.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/guard.h"
#include "core/node_classification.h"
#include "dialects/dialect.h"
#include "optimizer/annotate_types.h"
#include "optimizer/annotation_scope.h"
#include "optimizer/schema_lookup.h"
#include "parser/core/parse_entry.h"
#include "parser/types/data_type_forms.h"
#include "semantic/schema_index.h"
#include "traversal/children.h"

namespace trelvane::optimizer {
namespace {

using DT = ast::DataType;
using D = DialectType;

TypedColumn column(std::string name, DT type) { return {std::move(name), std::move(type)}; }

// Success gives an empty text, so a lookup that unexpectedly finds a column fails the comparison
// with its expected message instead of reading an error that is not there.
std::string error_text(const SchemaResult<DT>& result) { return result ? "" : result.error().display(); }

TEST(AnnotationScope, AnswersFromItsSourcesAndReportsWhatItCannot) {
  AnnotationScope scope(nullptr, nullptr, D::PostgreSQL, false);
  // With no sources at all, a qualified lookup still reports the column as missing. Asking for the
  // column names of an unknown table, further down, reports the table instead.
  EXPECT_EQ(error_text(scope.column_type("t", "a")), "Column not found: a in table t");
  ASSERT_TRUE(scope.add_table("t", {column("a", DT{DT::Int{}}), column("\"Big\"", DT{DT::Text{}})}));
  ASSERT_TRUE(scope.add_table("u", {column("a", DT{DT::BigInt{}})}));
  // Searching backwards from position 0 can match only at the start, so this tests a prefix and
  // leaves the list of tables open. The two spaces in the message surround the empty table name.
  EXPECT_EQ(error_text(scope.column_type("", "a")).rfind("Ambiguous table:  matches multiple tables: ", 0), 0u);
  EXPECT_EQ(*scope.column_names("T"), (std::vector<std::string>{"a", "\"Big\""}));
  EXPECT_TRUE(scope.has_column("t", "\"Big\""));
  // Quoting kept the capital in the stored name, so the unquoted big is a different column in
  // PostgreSQL.
  EXPECT_FALSE(scope.has_column("t", "big"));
  EXPECT_EQ(scope.column_names("nowhere").error().display(), "Table not found: nowhere");
  // Registered again under a name that normalizes alike: replaced whole.
  ASSERT_TRUE(scope.add_table("T", {column("b", DT{DT::Date{}})}));
  // The unquoted B folds to b and finds the DATE column of the second registration.
  EXPECT_EQ(*scope.column_type("t", "B"), DT{DT::Date{}});
  EXPECT_EQ(scope.depth(), 1u);
  EXPECT_EQ(scope.table_name_parts(), (std::vector<std::string>{"this", "db", "catalog"}));
}

TEST(AnnotationScope, FindsEverySourceOfAWideLevelAndReplacesOneRegisteredAgain) {
  // Source number i has one column, c followed by i, of type i % 3 in this list, so neighbouring
  // sources differ and a lookup that lands on the wrong one is likely to show.
  const DT kinds[] = {DT{DT::Int{}}, DT{DT::Date{}}, DT{DT::Text{}}};
  AnnotationScope scope(nullptr, nullptr, D::PostgreSQL, false);
  for (std::size_t i = 0; i < 30; ++i) {
    ASSERT_TRUE(scope.add_table("s" + std::to_string(i), {column("c" + std::to_string(i), kinds[i % 3])}));
    // Each source stays found, as the level grows past the sources it searches in order.
    for (std::size_t j = 0; j <= i; j += 7) EXPECT_EQ(*scope.column_type("S" + std::to_string(j), "c" + std::to_string(j)), kinds[j % 3]) << i;
    // Each column name is still held by a single source here, so it resolves without a table name.
    EXPECT_EQ(*scope.column_type("", "c" + std::to_string(i)), kinds[i % 3]);
  }
  // Registered again, under names that normalize alike, before and past the point the level is indexed.
  for (const char* name : {"S3", "S20"}) ASSERT_TRUE(scope.add_table(name, {column("c3", DT{DT::Double{}})}));
  EXPECT_EQ(*scope.column_type("s20", "c3"), DT{DT::Double{}});
  // The second registration replaced the columns of s20 rather than adding to them, so its first
  // column is gone.
  EXPECT_EQ(error_text(scope.column_type("s20", "c20")), "Column not found: c20 in table s20");
  // Both sources now hold c3, one from either side of the growth. They are listed in the order of
  // their first registration, so replacing a source keeps its place.
  EXPECT_EQ(error_text(scope.column_type("", "c3")).rfind("Ambiguous table:  matches multiple tables: s3, s20", 0), 0u);
  EXPECT_EQ(*scope.column_names("s29"), (std::vector<std::string>{"c29"}));
  // The snapshot must answer by name as the scope does, even for a source registered late: 29 % 3
  // is 2, so the type is TEXT.
  AnnotationScope snapshot = scope.lateral_snapshot();
  EXPECT_EQ(*snapshot.column_type("s29", "c29"), kinds[29 % 3]);
}

TEST(AnnotationScope, SendsMissesToTheParentWhileRegisteringAndToTheOuterScopeAfter) {
  AnnotationScope schema(nullptr, nullptr, D::Snowflake, false);
  ASSERT_TRUE(schema.add_table("base", {column("x", DT{DT::Int{}})}));
  AnnotationScope outer(nullptr, nullptr, D::Snowflake, false);
  ASSERT_TRUE(outer.add_table("o", {column("y", DT{DT::Date{}})}));
  // The first pointer is where misses go during registration and the second where they go
  // afterwards. The sources base and o each exist in just one of the two, which shows the route a
  // lookup took.
  AnnotationScope scope(&schema, &outer, D::Snowflake, true);
  ASSERT_TRUE(scope.add_table("known", {column("z", DT{DT::Text{}})}));
  EXPECT_EQ(*scope.column_type("BASE", "x"), DT{DT::Int{}});
  EXPECT_EQ(*scope.column_type("Known", "z"), DT{DT::Text{}});
  // Snowflake folds unquoted names to upper case, so known is stored as KNOWN and the quoted
  // lower-case spelling does not match it.
  EXPECT_FALSE(scope.has_column("\"known\"", "z"));
  // From here on the lookup of base fails although schema still holds it, and o becomes reachable.
  scope.end_registration();
  EXPECT_FALSE(scope.has_column("base", "x"));
  EXPECT_EQ(*scope.column_type("o", "y"), DT{DT::Date{}});
  // A known source missing the column is not passed on.
  EXPECT_EQ(error_text(scope.column_type("known", "y")), "Column not found: y in table known");
  // Another table of the same name in schema must not add a second entry to the result, which
  // gives the name in its folded form.
  ASSERT_TRUE(schema.add_table("known", {column("z", DT{DT::Text{}})}));
  EXPECT_EQ(scope.tables_with_column("z"), (std::vector<std::string>{"KNOWN"}));
}

TEST(AnnotationScope, KeepsBigQueryTableCaseButNotColumnCase) {
  AnnotationScope scope(nullptr, nullptr, D::BigQuery, false);
  ASSERT_TRUE(scope.add_table("Orders", {column("Id", DT{DT::Int{}})}));
  EXPECT_TRUE(scope.has_column("Orders", "ID"));
  // The column would match in either case, as ID did above, so it is the lower-case table name
  // that misses.
  EXPECT_FALSE(scope.has_column("orders", "id"));
}

// Returns the first statement only, or null after recording a failure, so callers check the
// pointer before they use it.
ast::ExprPtr parsed(std::string_view sql, D dialect, const ComplexityGuardOptions& guard) {
  auto statements = parse_sql_with_guard(builtin_dialect(dialect), sql, guard);
  EXPECT_TRUE(statements) << (statements ? "" : statements.error().display());
  if (!statements || statements->empty()) return nullptr;
  return std::move(statements->front());
}

// The type of the first projection's expression after annotation.
std::optional<DT> first_projection_type(ast::Expression& tree) {
  // The tree must be a SELECT with at least one projection. The type is returned as a copy, and an
  // expression left without a type gives an empty optional.
  const auto& select = tree.as<ast::Select>();
  const DT* type = inferred_type_of(*select.expressions.front());
  return type ? std::optional<DT>(*type) : std::nullopt;
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

DT nested_arrays(std::size_t depth) {
  DT type{DT::Int{}};
  // Builds from the inside out, so a depth of 2 gives an array of arrays of INT and a depth of 0
  // plain INT.
  for (std::size_t i = 0; i < depth; ++i) type = DT{DT::Array{.element_type = std::move(type)}};
  return type;
}

struct DeepCase {
  std::string name;
  std::string sql;
  D dialect;
  DT expected;
};

// Parsed with the guard off and annotated on a thread of its own: every level must grow the
// stack, and each nested single-query array must be typed once, not once per enclosing level
// (which doubled the work per level).
TEST(AnnotateTypes, TypesDeepAndWideInputWithoutOverflowingTheStack) {
  // If each level typed its subquery twice, 600 levels would need about 2 to the power of 600
  // steps, so such a regression would show as a test that never ends.
  constexpr std::size_t kDepth = 600;
  const DeepCase cases[] = {
      {"parentheses", "SELECT " + repeated("(", 100000) + "1" + repeated(")", 100000) + " + 1.5", D::Generic, DT{DT::Double{}}},
      {"scalar subqueries", "SELECT " + repeated("(SELECT ", kDepth) + "1" + repeated(")", kDepth), D::Generic, DT{DT::Int{}}},
      {"arrays of subqueries", "SELECT " + repeated("[(SELECT ", kDepth) + "1" + repeated(")]", kDepth), D::ClickHouse,
       nested_arrays(kDepth)},
      {"sums", "SELECT 1" + repeated(" + 1", 200000), D::Generic, DT{DT::Int{}}},
      {"case", "SELECT CASE" + repeated(" WHEN x THEN 1", 20000) + " ELSE 2.5 END", D::Generic, DT{DT::Double{}}},
  };
  for (const DeepCase& c : cases) {
    ast::ExprPtr tree = parsed(c.sql, c.dialect, ComplexityGuardOptions{});
    ASSERT_TRUE(tree) << c.name;
    std::optional<DT> type;
    // The walk runs on the worker's stack, not on that of the main thread. The worker writes type
    // through a reference, so the join has to come before the comparison.
    std::thread worker([&] {
      annotate_types_in_tree(*tree, nullptr, c.dialect);
      type = first_projection_type(*tree);
    });
    worker.join();
    EXPECT_EQ(type, c.expected) << c.name;
  }
}

TEST(AnnotateTypes, EndsOnCteThatReadThemselves) {
  semantic::ValidationSchema schema;
  // The schema table has the same name as the CTEs below, so a name can mean either the table or
  // the CTE being defined.
  schema.tables.push_back({.name = "a", .columns = {{.name = "x", .type = "INT"}}});
  semantic::SchemaIndex index = semantic::build_schema_index(schema, D::PostgreSQL);
  SchemaIndexLookup lookup(index);
  // The first statement reads the schema table inside a CTE that hides it, the second reads
  // itself, and the third nests a recursive CTE inside another of the same name. Each must end,
  // and each yields INT, from the column or from the literal 1.
  for (std::string_view sql : {"WITH a AS (SELECT x FROM a) SELECT x FROM a",
                               "WITH RECURSIVE a AS (SELECT x FROM a UNION ALL SELECT x + 1 FROM a) SELECT x FROM a",
                               "WITH RECURSIVE a AS (SELECT x FROM (WITH RECURSIVE a AS (SELECT 1 AS x UNION SELECT x FROM a) "
                               "SELECT x FROM a) AS d UNION SELECT x FROM a) SELECT x FROM a"}) {
    ast::ExprPtr tree = parsed(sql, D::PostgreSQL, default_guard_options());
    ASSERT_TRUE(tree);
    annotate_types_in_tree(*tree, &lookup, D::PostgreSQL);
    EXPECT_EQ(first_projection_type(*tree), DT{DT::Int{}}) << sql;
  }
}

// A wide schema table is typed by name from the index's own slots, also once stored again under
// its name (the later declaration whole, a column declared twice with its later type), and the
// types a step keeps by node stay readable while they grow past their first blocks.
TEST(AnnotateTypes, TypesWideTablesStoredAgainAndManyKeptTermsByTheirLatestDeclaration) {
  const DT kinds[] = {DT{DT::Int{}}, DT{DT::Date{}}, DT{DT::Text{}}, DT{DT::Double{}}};
  semantic::SchemaIndex index(D::PostgreSQL);
  std::vector<std::pair<std::string, DT>> first, again;
  std::string projections;
  for (std::size_t i = 0; i < 60; ++i) {
    // All columns are BOOLEAN in the first declaration and none in the second, so a type left over
    // from the first would be seen.
    first.emplace_back("c" + std::to_string(i), DT{DT::Boolean{}});
    again.emplace_back("C" + std::to_string(i), kinds[i % 4]);
    projections += (i ? ", w.c" : "w.c") + std::to_string(i);
  }
  // The unquoted C7 and c7 are one column. Its type by position would be kinds[3], DOUBLE, and
  // this later entry turns it into BIGINT.
  again.emplace_back("c7", DT{DT::BigInt{}});
  ASSERT_TRUE(index.add_table("wide", first));
  ASSERT_TRUE(index.add_table("wide", again));
  SchemaIndexLookup lookup(index);
  ast::ExprPtr tree = parsed("SELECT " + projections + ", w.gone FROM wide AS w", D::PostgreSQL, default_guard_options());
  ASSERT_TRUE(tree);
  annotate_types_in_tree(*tree, &lookup, D::PostgreSQL);
  const auto& expressions = tree->as<ast::Select>().expressions;
  for (std::size_t i = 0; i < 60; ++i) {
    const DT* type = inferred_type_of(*expressions[i]);
    ASSERT_TRUE(type) << i;
    EXPECT_EQ(*type, i == 7 ? DT{DT::BigInt{}} : kinds[i % 4]) << i;
  }
  // Projections 0 to 59 are the declared columns, so 60 is w.gone, which the table lacks and which
  // therefore stays untyped.
  EXPECT_EQ(inferred_type_of(*expressions[60]), nullptr);

  // Eighty INT terms come before the one decimal, so the result is DOUBLE only if the types kept
  // for the many parenthesized terms and partial sums are still read correctly.
  ast::ExprPtr terms = parsed("SELECT " + repeated("(1) + ", 80) + "(2.5)", D::Generic, default_guard_options());
  ASSERT_TRUE(terms);
  annotate_types_in_tree(*terms, nullptr, D::Generic);
  EXPECT_EQ(first_projection_type(*terms), DT{DT::Double{}});
}

// Every operand a kind's rule reads is typed before the kind, whichever field of its node
// holds it: each column below gets the schema's type, and the calls over them theirs.
TEST(AnnotateTypes, TypesTheOperandsOfEveryShapeOfCall) {
  semantic::SchemaIndex index(D::PostgreSQL);
  ASSERT_TRUE(index.add_table("t", {{"a", DT{DT::Int{}}}, {"b", DT{DT::Text{}}}}));
  SchemaIndexLookup lookup(index);
  const std::string sql =
      "SELECT NULLIF(t.a, t.a), COUNT(t.a) FILTER (WHERE t.b > 'x'), COALESCE(t.a, t.a), CAST(t.a AS TEXT), "
      "SUM(t.a) OVER (), UPPER(t.b), -t.a, my_call(t.a, t.b), t.a + 1 AS s FROM t";
  ast::ExprPtr tree = parsed(sql, D::PostgreSQL, default_guard_options());
  ASSERT_TRUE(tree);
  annotate_types_in_tree(*tree, &lookup, D::PostgreSQL);
  std::size_t columns = 0;
  std::vector<const ast::Expression*> stack{tree.get()};
  // Visits the whole tree with an explicit stack, including columns in the FILTER clause and under
  // the alias. The order of the visit does not matter, as each column is judged by its name alone.
  while (!stack.empty()) {
    const ast::Expression* node = stack.back();
    stack.pop_back();
    if (node->kind() == ast::Kind::Column) {
      ++columns;
      const DT* type = inferred_type_of(*node);
      ASSERT_TRUE(type) << node->as<ast::Column>().name.name.view();
      EXPECT_EQ(*type, node->as<ast::Column>().name.name == "a" ? DT{DT::Int{}} : DT{DT::Text{}});
    }
    traversal::push_child_refs(*node, stack);
  }
  // The projections hold 2, 2, 2, 1, 1, 1, 1, 2 and 1 columns, 13 in all. The count makes the test
  // fail if the visit misses a column, which would otherwise go unchecked.
  EXPECT_EQ(columns, 13u);
  const auto& projections = tree->as<ast::Select>().expressions;
  std::vector<std::string> types;
  for (const ast::ExprPtr& projection : projections) {
    const DT* type = inferred_type_of(*projection);
    types.push_back(type ? parser::data_type_to_sql(*type) : "none");
  }
  // One entry for each projection, in order. COUNT and SUM widen to BIGINT, UPPER gives VARCHAR
  // although its operand is TEXT, and the last INT is read from the alias s, not from the sum
  // inside it.
  EXPECT_EQ(types, (std::vector<std::string>{"INT", "BIGINT", "INT", "TEXT", "BIGINT", "VARCHAR", "INT", "INT", "INT"}));
}

// Typing only what the output columns come from gives each projection the type the whole walk
// gives it, through CTEs, derived tables, set operations, LATERAL and recursive CTEs and scalar
// subqueries, and leaves the filters, join conditions, grouping and ordering untyped.
TEST(AnnotateTypes, TypesOutputColumnsAloneAsTheWholeWalkDoes) {
  semantic::SchemaIndex index(D::PostgreSQL);
  ASSERT_TRUE(index.add_table("t", {{"a", DT{DT::Int{}}}, {"b", DT{DT::Text{}}}, {"d", DT{DT::Date{}}}}));
  ASSERT_TRUE(index.add_table("u", {{"a", DT{DT::Double{}}}, {"c", DT{DT::BigInt{}}}}));
  SchemaIndexLookup lookup(index);
  const char* cases[] = {
      ("WITH w AS (SELECT t.a + 1.5 AS x, t.b FROM t WHERE t.d > '2020-01-01') "
       "SELECT w.x, UPPER(w.b), (SELECT MAX(u.c) FROM u WHERE u.a = w.x) FROM w WHERE w.x > 1 ORDER BY w.b"),
      "SELECT s.a, s.n FROM (SELECT t.a, COUNT(*) AS n FROM t JOIN u ON u.a = t.a GROUP BY t.a HAVING COUNT(*) > 1) AS s",
      "SELECT l.m FROM t, LATERAL (SELECT t.d AS m FROM u WHERE u.c = t.a) AS l",
      "SELECT q.v FROM (SELECT t.a AS v FROM t UNION ALL SELECT u.a FROM u WHERE u.c IN (SELECT t.a FROM t)) AS q",
      "WITH RECURSIVE r AS (SELECT t.a AS n FROM t UNION ALL SELECT r.n + 1 FROM r WHERE r.n < 9) SELECT r.n FROM r",
      "SELECT EXISTS (SELECT 1 FROM u WHERE u.c = t.a), CAST(t.a AS TEXT) FROM t WHERE t.a IN (SELECT u.c FROM u)",
  };
  for (const char* sql : cases) {
    // The statement is parsed twice because annotation stores types on the nodes: a shared tree
    // would still carry those of the whole walk when the outputs are checked.
    ast::ExprPtr whole = parsed(sql, D::PostgreSQL, default_guard_options());
    ast::ExprPtr outputs = parsed(sql, D::PostgreSQL, default_guard_options());
    ASSERT_TRUE(whole && outputs) << sql;
    annotate_types_in_tree(*whole, &lookup, D::PostgreSQL);
    annotate_types_in_tree(*outputs, &lookup, D::PostgreSQL, AnnotationReach::Outputs);
    const auto& expected = whole->as<ast::Select>().expressions;
    const auto& got = outputs->as<ast::Select>().expressions;
    ASSERT_EQ(got.size(), expected.size()) << sql;
    for (std::size_t i = 0; i < got.size(); ++i) {
      const DT* want = inferred_type_of(*expected[i]);
      const DT* have = inferred_type_of(*got[i]);
      // Both must have a type or both lack one, so an untyped projection counts as agreement and
      // the values are compared only where they exist.
      ASSERT_EQ(have != nullptr, want != nullptr) << sql << " #" << i;
      if (want) {
        EXPECT_EQ(*have, *want) << sql << " #" << i;
      }
    }
  }
  ast::ExprPtr tree = parsed("SELECT t.a FROM t JOIN u ON u.c = t.a WHERE t.a + 1 > 2 GROUP BY t.a ORDER BY t.a + 2",
                             D::PostgreSQL, default_guard_options());
  ASSERT_TRUE(tree);
  annotate_types_in_tree(*tree, &lookup, D::PostgreSQL, AnnotationReach::Outputs);
  const auto& select = tree->as<ast::Select>();
  EXPECT_EQ(*inferred_type_of(*select.expressions.front()), DT{DT::Int{}});
  // The top node of each clause is enough to show whether the clause was walked. The grouping key
  // is the same column as the projection but a node of its own, so typing the projection must not
  // reach it.
  for (const ast::Expression* clause : {select.where_clause->this_.get(), select.joins.front().on.get(),
                                        select.group_by->expressions.front().get(),
                                        select.order_by->expressions.front().this_.get()})
    EXPECT_EQ(inferred_type_of(*clause), nullptr) << static_cast<int>(clause->kind());
}

// A projection that is a column, bare or aliased, is typed without the walk: each gets what the
// same column in parentheses, which the walk types, gets; the column inside it too, also for a
// column the schema lacks, a correlated one and a column of a CTE.
TEST(AnnotateTypes, TypesColumnProjectionsAsTheWalkTypesThem) {
  semantic::SchemaIndex index(D::PostgreSQL);
  ASSERT_TRUE(index.add_table("t", {{"a", DT{DT::Int{}}}, {"b", DT{DT::Text{}}}}));
  ASSERT_TRUE(index.add_table("u", {{"c", DT{DT::Date{}}}}));
  SchemaIndexLookup lookup(index);
  // Each pair differs only in the parentheses around columns, so a difference in type can come
  // only from the path the annotation took.
  const std::pair<const char*, const char*> cases[] = {
      {"SELECT t.a, t.b AS x, t.gone, t.gone AS y, \"B\" AS z FROM t",
       "SELECT (t.a), (t.b) AS x, (t.gone), (t.gone) AS y, (\"B\") AS z FROM t"},
      {"SELECT (SELECT t.a AS v FROM u), (SELECT u.c FROM u) AS w FROM t",
       "SELECT (SELECT (t.a) AS v FROM u), (SELECT (u.c) FROM u) AS w FROM t"},
      {"WITH k AS (SELECT t.b AS n FROM t) SELECT k.n AS m, k.n FROM k",
       "WITH k AS (SELECT (t.b) AS n FROM t) SELECT (k.n) AS m, (k.n) FROM k"},
  };
  // Gives two entries for each projection, the type of its outermost node and that of the
  // expression inside. For a bare column both are the same node, which keeps the two lists equally
  // long.
  auto types_of = [&](const char* sql, AnnotationReach reach) {
    ast::ExprPtr tree = parsed(sql, D::PostgreSQL, default_guard_options());
    std::vector<std::string> types;
    if (!tree) return types;
    annotate_types_in_tree(*tree, &lookup, D::PostgreSQL, reach);
    for (const ast::ExprPtr& projection : tree->as<ast::Select>().expressions) {
      const ast::Expression* inner = projection.get();
      // The alias has to come off before the parentheses, since (t.b) AS x is an alias around a
      // parenthesized column.
      if (inner->kind() == ast::Kind::Alias) inner = inner->as<ast::Alias>().this_.get();
      if (inner->kind() == ast::Kind::Paren) inner = inner->as<ast::Paren>().this_.get();
      for (const ast::Expression* node : {static_cast<const ast::Expression*>(projection.get()), inner}) {
        const DT* type = inferred_type_of(*node);
        types.push_back(type ? parser::data_type_to_sql(*type) : "none");
      }
    }
    return types;
  };
  for (const auto& [columns, wrapped] : cases)
    for (AnnotationReach reach : {AnnotationReach::Whole, AnnotationReach::Outputs})
      EXPECT_EQ(types_of(columns, reach), types_of(wrapped, reach)) << columns;
  // Fixes the actual types, as the comparison above would also pass if both forms were wrong
  // alike. The five projections give ten entries; the last pair is none because the quoted B keeps
  // its capital and does not match column b.
  EXPECT_EQ(types_of(cases[0].first, AnnotationReach::Outputs),
            (std::vector<std::string>{"INT", "INT", "TEXT", "TEXT", "none", "none", "none", "none", "none", "none"}));
}

}  // namespace
}  // namespace trelvane::optimizer
