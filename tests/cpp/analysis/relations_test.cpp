// What a query reads: its CTE names, the relations of its scopes and the base tables behind
// them, and its star projections with the columns they stand for.
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/analysis_scopes.h"
#include "analysis/relations.h"
#include "uses_support.h"

namespace trelvane::analysis::test {
namespace {

// Shared by the relation, star and set operation tests. One name has three parts so that catalog
// and schema can be checked, and the column names differ between tables so that an expansion shows
// which table it came from.
const std::vector<TableColumns> kTables = {{"t", {"a", "b"}}, {"u", {"c"}}, {"catalog.db.v", {"d"}}};

// Keeps the tree beside the scope and schema index built for it, so that a test holds all three
// for as long as it uses any of them.
struct Read {
  ast::ExprPtr query;
  semantic::Scope scope;
  semantic::SchemaIndex schema;
};

// Without a schema the index stays default-constructed. Callers then pass a null pointer instead
// of its address, so "no schema" is tested rather than "a schema with no tables".
Read read(std::string_view sql, bool with_schema) {
  Read r;
  r.query = parse(sql);
  r.scope = semantic::build_scope(*r.query);
  if (with_schema) r.schema = semantic::build_schema_index(schema_of(kTables), DialectType::Generic);
  return r;
}

// name(alias) kind [columns] catalog/schema/table
std::string relation_text(const RelationFact& fact) {
  std::string text = fact.name;
  // The alias is printed whenever it is set, even when it equals the name: a derived table called
  // d reads "d(d)".
  if (fact.alias) text += "(" + *fact.alias + ")";
  text += " ";
  text += semantic::source_kind_text(fact.kind);
  text += " [";
  for (std::size_t i = 0; i < fact.columns().size(); ++i) text += (i ? "," : "") + fact.columns()[i];
  text += "]";
  // Only a fact with a table gets the path, with "-" for each missing part, as in "-/-/t". CTEs
  // and derived tables end at their column list, as in "c cte [x]".
  if (fact.table) text += " " + fact.catalog.value_or("-") + "/" + fact.schema.value_or("-") + "/" + *fact.table;
  return text;
}

// Both lists hold relation_text results and are compared in order, so a case checks the sorting as
// well as the contents.
struct RelationCase {
  std::string_view sql;
  bool with_schema;
  std::vector<std::string> relations;
  std::vector<std::string> base_tables;
};

class Relations : public ::testing::TestWithParam<RelationCase> {};

TEST_P(Relations, ListTheSourcesOfTheTopScopeAndTheTablesOfAllScopes) {
  const RelationCase& c = GetParam();
  Read r = read(c.sql, c.with_schema);
  const semantic::SchemaIndex* schema = c.with_schema ? &r.schema : nullptr;
  // One call fills both lists. In the derived table case they differ most: relations holds only d,
  // while base_tables holds only t, which is read one scope further down.
  const SourceFacts facts = collect_source_facts(r.scope, schema, DialectType::Generic);
  std::vector<std::string> relation_texts, table_texts;
  for (const RelationFact& fact : facts.relations) relation_texts.push_back(relation_text(fact));
  for (const RelationFact& fact : facts.base_tables) table_texts.push_back(relation_text(fact));
  EXPECT_EQ(relation_texts, c.relations) << c.sql;
  EXPECT_EQ(table_texts, c.base_tables) << c.sql;
}

// Facts are sorted by name and then by alias, not by their place in FROM: the first case writes u
// before t and still expects t(a) first. In the two-alias case the relations are t(x), t(y), but
// the base table is t(y), because y is met first in the query. Without a schema the same facts
// appear with empty column lists.
INSTANTIATE_TEST_SUITE_P(
    Sources, Relations,
    ::testing::Values(
        RelationCase{"SELECT * FROM u JOIN t AS a ON a.a = u.c", true,
                     {"t(a) table [a,b] -/-/t", "u table [c] -/-/u"},
                     {"t(a) table [a,b] -/-/t", "u table [c] -/-/u"}},
        RelationCase{"SELECT * FROM u JOIN t AS a ON a.a = u.c", false,
                     {"t(a) table [] -/-/t", "u table [] -/-/u"},
                     {"t(a) table [] -/-/t", "u table [] -/-/u"}},
        // The same table under two aliases: two relations, one base table.
        RelationCase{"SELECT 1 FROM t AS y JOIN t AS x ON x.a = y.a", true,
                     {"t(x) table [a,b] -/-/t", "t(y) table [a,b] -/-/t"},
                     {"t(y) table [a,b] -/-/t"}},
        // Sorted from an order that sends each fact along a cycle of three; the first alias met
        // of a table names its base table.
        RelationCase{"SELECT 1 FROM u, catalog.db.v AS x, t AS z, t AS y", true,
                     {"catalog.db.v(x) table [d] catalog/db/v", "t(y) table [a,b] -/-/t", "t(z) table [a,b] -/-/t",
                      "u table [c] -/-/u"},
                     {"catalog.db.v(x) table [d] catalog/db/v", "t(z) table [a,b] -/-/t", "u table [c] -/-/u"}},
        // The query's own CTEs are sources of its scope even when unread.
        RelationCase{"WITH c AS (SELECT 1 AS x) SELECT * FROM t", true,
                     {"c cte [x]", "t table [a,b] -/-/t"},
                     {"t table [a,b] -/-/t"}},
        RelationCase{"WITH c(y, z) AS (SELECT 1, 2) SELECT * FROM c", true, {"c cte [y,z]"}, {}},
        // A derived table's columns are its query's outputs; its tables are base tables only.
        RelationCase{"SELECT * FROM (SELECT a AS q, b FROM t) AS d", true,
                     {"d(d) derived_table [q,b]"},
                     {"t table [a,b] -/-/t"}},
        RelationCase{"SELECT * FROM catalog.db.v AS x", true,
                     {"catalog.db.v(x) table [d] catalog/db/v"},
                     {"catalog.db.v(x) table [d] catalog/db/v"}},
        // The branches of a set operation are relations; subqueries give base tables only.
        RelationCase{"SELECT a FROM t UNION SELECT c FROM u WHERE c IN (SELECT d FROM catalog.db.v)", true,
                     {"t table [a,b] -/-/t", "u table [c] -/-/u"},
                     {"catalog.db.v table [d] catalog/db/v", "t table [a,b] -/-/t", "u table [c] -/-/u"}}));

TEST(CteNames, AreListedInPreOrderOfFirstAppearance) {
  auto names = [](std::string_view sql) {
    Read r = read(sql, false);
    std::vector<std::string> out;
    // The caller owns both the list and the set of names already met. Fresh ones for each query
    // keep a name from one query from hiding the same name in the next.
    TextSet seen;
    collect_cte_names(*r.query, out, seen);
    return out;
  };
  // The outer WITH is listed before its bodies are entered, so a precedes b, although b is written
  // inside a's definition.
  EXPECT_EQ(names("WITH a AS (WITH b AS (SELECT 1) SELECT * FROM b) SELECT * FROM a"),
            (std::vector<std::string>{"a", "b"}));
  // A CTE declared inside a derived table is not collected.
  EXPECT_EQ(names("SELECT * FROM (WITH hidden AS (SELECT 1) SELECT * FROM hidden) AS d"), std::vector<std::string>{});
  // Both operands of a set operation are searched, left one first.
  EXPECT_EQ(names("(WITH x AS (SELECT 1) SELECT * FROM x) UNION (WITH y AS (SELECT 1) SELECT * FROM y)"),
            (std::vector<std::string>{"x", "y"}));
  // The second x is a different CTE with the same name. Names are listed once, at their first
  // appearance.
  EXPECT_EQ(names("WITH x AS (SELECT 1) SELECT * FROM x UNION (WITH x AS (SELECT 2) SELECT * FROM x)"),
            (std::vector<std::string>{"x"}));
}

struct StarCase {
  std::string_view sql;
  bool with_schema;
  // The index is the star's place in the SELECT list, counted from zero with the ordinary columns
  // included, and "-" marks a star without a qualifier.
  std::vector<std::string> stars;  // index:table:[columns]
};

class Stars : public ::testing::TestWithParam<StarCase> {};

// A star that cannot be expanded is still reported, with empty brackets, so a case can tell it
// from a query that has no star at all.
TEST_P(Stars, ExpandToTheColumnsOfTheSourcesTheyCover) {
  const StarCase& c = GetParam();
  Read r = read(c.sql, c.with_schema);
  std::vector<std::string> got;
  for (const StarProjection& star :
       collect_star_projections(*r.query, r.scope, c.with_schema ? &r.schema : nullptr, DialectType::Generic)) {
    std::string text = std::to_string(star.index) + ":" + star.table.value_or("-") + ":[";
    for (std::size_t i = 0; i < star.expanded_columns.size(); ++i) text += (i ? "," : "") + star.expanded_columns[i];
    got.push_back(text + "]");
  }
  EXPECT_EQ(got, c.stars) << c.sql;
}

// A bare star takes the sources in join order: t gives a,b and then u gives c. A qualifier matches
// whatever its case but is reported as written, hence T. Both v and catalog.db.v name the same
// source. Parentheses do not hide a star, and the table missing, which the schema lacks, leaves
// its list empty. CTEs and derived tables expand to the outputs of their own query.
INSTANTIATE_TEST_SUITE_P(
    Projections, Stars,
    ::testing::Values(StarCase{"SELECT *, T.* FROM t JOIN u ON t.a = u.c", true, {"0:-:[a,b,c]", "1:T:[a,b]"}},
                      StarCase{"SELECT *, t.* FROM t JOIN u ON t.a = u.c", false, {"0:-:[]", "1:t:[]"}},
                      StarCase{"SELECT x.* FROM catalog.db.v AS x", true, {"0:x:[d]"}},
                      StarCase{"SELECT v.*, catalog.db.v.* FROM catalog.db.v", true, {"0:v:[d]", "1:catalog.db.v:[d]"}},
                      StarCase{"SELECT a, (*) FROM missing", true, {"1:-:[]"}},
                      StarCase{"SELECT a, b FROM t", true, {}},
                      // The leftmost SELECT of a set operation, with its own scope.
                      StarCase{"SELECT * FROM u UNION SELECT * FROM t", true, {"0:-:[c]"}},
                      StarCase{"WITH c AS (SELECT a FROM t) SELECT q.* FROM c AS q", true, {"0:q:[a]"}},
                      StarCase{"SELECT * FROM (SELECT 1 AS one) AS d", true, {"0:-:[one]"}}));

}  // namespace
}  // namespace trelvane::analysis::test

namespace trelvane::analysis::test {
namespace {

// kind all/distinct [outputs] then per branch: index role [projection names]
std::vector<std::string> set_operation_texts(std::string_view sql) {
  Read r = read(sql, true);
  SpanConfidenceMap spans;
  ProjectionNullabilityContext state;
  // The state is given the addresses of the schema and the span map, so both are declared before
  // it and outlive it.
  state.schema = &r.schema;
  state.recorded_spans = &spans;
  // The scopes are registered in the state before the set operations are collected with that same
  // state.
  register_analysis_scopes(state, r.scope);
  std::vector<SetOperationFact> facts;
  collect_set_operations(*r.query, r.scope, DialectType::Generic, state, facts);
  std::vector<std::string> texts;
  for (const SetOperationFact& fact : facts) {
    // The two flags are independent: a plain UNION sets neither and prints "union", apart from
    // "union all" and "union distinct".
    std::string text = fact.kind + (fact.all ? " all" : "") + (fact.distinct ? " distinct" : "") + " [";
    for (std::size_t i = 0; i < fact.output_columns.size(); ++i) text += (i ? "," : "") + fact.output_columns[i];
    text += "]";
    for (const SetOperationBranch& branch : fact.branches) {
      text += " " + std::to_string(branch.index) + ":" + std::string(branch_role_text(branch.role)) + "[";
      // A projection without a name prints "?" and so keeps its place in the list.
      for (std::size_t i = 0; i < branch.projections.size(); ++i)
        text += (i ? "," : "") + branch.projections[i].name.value_or("?");
      text += "]";
    }
    texts.push_back(text);
  }
  return texts;
}

TEST(SetOperations, TheRightOperandOfIntersectAndExceptFilters) {
  // The operation takes its output names from the left operand, so the result is [a] while the
  // right branch keeps its own c.
  EXPECT_EQ(set_operation_texts("SELECT a FROM t INTERSECT SELECT c FROM u"),
            std::vector<std::string>{"intersect [a] 0:value[a] 1:filter[c]"});
  // An alias on the right shows in that branch as e, but the output is still named b. Both sides
  // of a union supply rows, so both are values.
  EXPECT_EQ(set_operation_texts("SELECT a, b FROM t UNION ALL SELECT c, c AS e FROM u"),
            std::vector<std::string>{"union all [a,b] 0:value[a,b] 1:value[c,e]"});
  EXPECT_EQ(set_operation_texts("SELECT a FROM t"), std::vector<std::string>{});
}

TEST(SetOperations, AreListedInPreOrderLeftBeforeRight) {
  // The outer EXCEPT comes first and the UNION that forms its left operand second. Parentheses add
  // no entry of their own.
  EXPECT_EQ(set_operation_texts("(SELECT a FROM t UNION DISTINCT SELECT c FROM u) EXCEPT (SELECT d FROM catalog.db.v)"),
            (std::vector<std::string>{"except [a] 0:value[a] 1:filter[d]", "union distinct [a] 0:value[a] 1:value[c]"}));
  // Branch 1 of the union is itself an INTERSECT, so it shows that operation's output, c, and the
  // INTERSECT then gets an entry of its own.
  EXPECT_EQ(set_operation_texts("SELECT a FROM t UNION (SELECT c FROM u INTERSECT SELECT d FROM catalog.db.v)"),
            (std::vector<std::string>{"union [a] 0:value[a] 1:value[c]", "intersect [c] 0:value[c] 1:filter[d]"}));
}

}  // namespace
}  // namespace trelvane::analysis::test

namespace trelvane::analysis::test {
namespace {

TEST(DeepQueries, RelationsCteNamesAndTablesOfDeepNestingAreCollected) {
  constexpr int kDepth = 3000;
  std::string chain = "SELECT a FROM t0";
  // Each round adds one operand reading a table of its own, so 3,000 distinct names are expected
  // in both lists, with nothing merged.
  for (int i = 1; i < kDepth; ++i) chain += " UNION SELECT a FROM t" + std::to_string(i);
  std::string nested = "SELECT 1";
  // Each round wraps the previous query in a new WITH, so the last name made, c2999, is outermost
  // and c0 is innermost. Pre-order listing therefore starts with c2999.
  for (int i = 0; i < kDepth; ++i) nested = "WITH c" + std::to_string(i) + " AS (" + nested + ") SELECT * FROM c" + std::to_string(i);
  {
    ast::ExprPtr query = parse(chain, DialectType::Generic, unlimited_guard());
    const semantic::Scope scope = semantic::build_scope(*query);
    const SourceFacts facts = collect_source_facts(scope, nullptr, DialectType::Generic);
    EXPECT_EQ(facts.relations.size(), static_cast<std::size_t>(kDepth));
    EXPECT_EQ(facts.base_tables.size(), static_cast<std::size_t>(kDepth));
    // Compares names as text, so t10 sorts before t2; numeric order would be the wrong
    // expectation.
    auto by_name = [](const RelationFact& a, const RelationFact& b) { return a.name < b.name; };
    EXPECT_TRUE(std::is_sorted(facts.relations.begin(), facts.relations.end(), by_name));
    EXPECT_TRUE(std::is_sorted(facts.base_tables.begin(), facts.base_tables.end(), by_name));
  }
  {
    ast::ExprPtr query = parse(nested, DialectType::Generic, unlimited_guard());
    std::vector<std::string> names;
    TextSet seen;
    collect_cte_names(*query, names, seen);
    // Fatal, because front() and back() below must not be called on an empty list.
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kDepth));
    EXPECT_EQ(names.front(), "c" + std::to_string(kDepth - 1));
    EXPECT_EQ(names.back(), "c0");
  }
}

}  // namespace
}  // namespace trelvane::analysis::test
