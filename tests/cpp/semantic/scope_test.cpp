// Scope building and column resolution, checked on the model itself: which scopes a query
// has, what they point at, and which source a column resolves to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text_case.h"
#include "parser/core/parse_entry.h"
#include "semantic/resolver.h"
#include "semantic/schema_index.h"
#include "semantic/scope.h"

namespace trelvane::semantic {
namespace {

ast::ExprPtr parse(std::string_view sql, DialectType dialect = DialectType::Generic,
                   std::optional<ComplexityGuardOptions> guard = std::nullopt) {
  auto parsed = parse_one_statement(sql, dialect, guard);
  EXPECT_TRUE(parsed.has_value()) << (parsed ? "" : parsed.error().message);
  return parsed ? std::move(*parsed) : ast::ExprPtr();
}

std::vector<std::string> source_names(const Scope& scope) {
  std::vector<std::string> names;
  for (const auto& [name, _] : scope.sources) names.push_back(name);
  return names;
}

SchemaIndex schema_index(DialectType dialect = DialectType::Generic) {
  ValidationSchema schema;
  schema.tables.push_back({.name = "t", .columns = {{.name = "a", .type = "INT"}, {.name = "id", .type = "INT"}}});
  schema.tables.push_back({.name = "u", .columns = {{.name = "b", .type = "TEXT"}, {.name = "id", .type = "INT"}}});
  return build_schema_index(schema, dialect);
}

TEST(ScopeBuilding, EachQueryLevelIsAScopeOfItsKindPointingIntoTheTree) {
  ast::ExprPtr tree = parse(
      "WITH c AS (SELECT a FROM t) "
      "SELECT x.a, (SELECT max(b) FROM u) FROM c JOIN (SELECT id FROM u) AS x ON c.a = x.id "
      "WHERE EXISTS (SELECT 1 FROM t WHERE t.a = x.a)");
  Scope root = build_scope(*tree);
  EXPECT_EQ(root.expression, tree.get());
  EXPECT_EQ(source_names(root), (std::vector<std::string>{"c", "x"}));
  EXPECT_EQ(root.sources.find("c")->kind, SourceKind::Cte);
  EXPECT_EQ(root.sources.find("x")->kind, SourceKind::DerivedTable);
  ASSERT_EQ(root.cte_scopes.size(), 1u);
  ASSERT_EQ(root.derived_table_scopes.size(), 1u);
  ASSERT_EQ(root.subquery_scopes.size(), 2u);
  // A scope's node is the CTE body or nested query inside this very tree, not a copy.
  const auto& select = tree->as<ast::Select>();
  EXPECT_EQ(root.cte_scopes[0].expression, select.with->ctes[0].this_.get());
  EXPECT_EQ(root.cte_scopes[0].cte, &select.with->ctes[0]);
  EXPECT_EQ(source_names(root.cte_scopes[0]), (std::vector<std::string>{"t"}));
  for (const Scope& sub : root.subquery_scopes) {
    EXPECT_EQ(sub.scope_type, ScopeType::Subquery);
    EXPECT_TRUE(sub.can_be_correlated);
  }
  EXPECT_FALSE(root.derived_table_scopes[0].can_be_correlated);
  // Post-order: CTEs, then subqueries, then the scope itself; derived tables are not entered.
  std::vector<const Scope*> order = traverse_scopes(root);
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order.front(), &root.cte_scopes[0]);
  EXPECT_EQ(order.back(), &root);
}

// Every form that names a query inside an expression makes it a subquery scope, in the order
// the level's fields hold them, however deep in the expression it stands.
TEST(ScopeBuilding, EveryExpressionSubqueryIsAScopeInFieldOrder) {
  ast::ExprPtr tree = parse(
      "SELECT (SELECT 1 FROM t1), CASE WHEN a IN (SELECT b FROM t2) THEN 1 END FROM t "
      "WHERE NOT EXISTS (SELECT 1 FROM t3) AND (a > ANY (SELECT k FROM t4) OR -a = ALL (SELECT q FROM t5)) "
      "ORDER BY COALESCE((SELECT 2 FROM t6), a)");
  Scope root = build_scope(*tree);
  std::vector<std::string> seen;
  for (const Scope& sub : root.subquery_scopes) {
    ASSERT_EQ(sub.scope_type, ScopeType::Subquery);
    for (const std::string& name : source_names(sub)) seen.push_back(name);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"t1", "t2", "t3", "t4", "t5", "t6"}));
}

TEST(ScopeBuilding, SetOperandsAreBranchesAndLateralSubqueriesSeeEarlierSources) {
  ast::ExprPtr set = parse("SELECT a FROM t UNION SELECT b FROM u");
  Scope root = build_scope(*set);
  ASSERT_EQ(root.branch_scopes.size(), 2u);
  EXPECT_EQ(root.branch_scopes[0].scope_type, ScopeType::SetOperand);
  EXPECT_EQ(source_names(root.branch_scopes[1]), (std::vector<std::string>{"u"}));

  ast::ExprPtr lateral = parse("SELECT * FROM t, LATERAL (SELECT * FROM u WHERE u.id = t.id) AS l", DialectType::PostgreSQL);
  Scope scope = build_scope(*lateral);
  ASSERT_EQ(scope.derived_table_scopes.size(), 1u);
  const Scope& inner = scope.derived_table_scopes[0];
  EXPECT_TRUE(inner.is_lateral);
  EXPECT_EQ(source_names(inner), (std::vector<std::string>{"u"}));
  EXPECT_NE(inner.lateral_sources.find("t"), nullptr);
}

TEST(ScopeBuilding, LevelScopeRegistersSourcesButMakesNoLevelBelow) {
  ast::ExprPtr tree = parse("WITH c AS (SELECT a FROM t) SELECT * FROM c, (SELECT b FROM u) AS d WHERE a IN (SELECT id FROM u)");
  Scope level = build_level_scope(*tree);
  EXPECT_EQ(source_names(level), (std::vector<std::string>{"c", "d"}));
  EXPECT_TRUE(level.subquery_scopes.empty() && level.derived_table_scopes.empty() && level.cte_scopes.empty());
  // Every kind of source still registers: an aliased query, a recursive CTE, a set operation's CTEs.
  for (const auto& [sql, names] : std::initializer_list<std::pair<const char*, std::vector<std::string>>>{
           {"SELECT * FROM t, (SELECT 1 AS x) AS s (k), LATERAL (SELECT * FROM u WHERE u.id = t.id) AS l",
            {"t", "s", "l"}},
           {"WITH RECURSIVE r AS (SELECT 1 AS n UNION ALL SELECT n + 1 FROM r) SELECT n FROM r", {"r"}},
           {"WITH c AS (SELECT 1 AS k) SELECT k FROM c UNION SELECT k FROM c", {"c"}},
       }) {
    Scope scope = build_level_scope(*parse(sql, DialectType::PostgreSQL));
    EXPECT_EQ(source_names(scope), names) << sql;
    EXPECT_TRUE(scope.derived_table_scopes.empty() && scope.cte_scopes.empty() && scope.branch_scopes.empty()) << sql;
  }
  // The full build of the same tree does fill them.
  Scope full = build_scope(*tree);
  EXPECT_EQ(full.subquery_scopes.size(), 1u);
  EXPECT_EQ(source_names(full.derived_table_scopes[0]), (std::vector<std::string>{"u"}));
}

TEST(ScopeBuilding, QueryScopeKeepsOnlyTheCtesThisLevelNames) {
  ast::ExprPtr tree = parse("WITH c AS (SELECT 1 AS k), d AS (SELECT 2 AS k) SELECT k FROM c");
  Scope flat = build_query_scope(build_scope(*tree));
  EXPECT_EQ(source_names(flat), (std::vector<std::string>{"c"}));
  EXPECT_TRUE(flat.subquery_scopes.empty() && flat.cte_scopes.empty());
}

TEST(ScopeBuilding, DeeplyNestedDerivedTablesDoNotExhaustTheStack) {
  constexpr int kDepth = 4000;
  std::string sql;
  for (int i = 0; i < kDepth; ++i) sql += "SELECT * FROM (";
  sql += "SELECT 1 AS a";
  for (int i = 0; i < kDepth; ++i) sql += ") AS t" + std::to_string(i);
  ComplexityGuardOptions guard{.max_parser_depth = 1'000'000, .max_input_bytes = 100'000'000, .max_tokens = 10'000'000,
                               .max_ast_nodes = 10'000'000, .max_ast_depth = 1'000'000,
                               .max_parenthesis_depth = 1'000'000, .max_function_call_depth = 1'000'000};
  ast::ExprPtr tree = parse(sql, DialectType::Generic, guard);
  ASSERT_TRUE(tree);
  Scope root = build_scope(*tree);
  std::size_t depth = 0;
  for (const Scope* s = &root; !s->derived_table_scopes.empty(); s = &s->derived_table_scopes[0]) ++depth;
  EXPECT_EQ(depth, static_cast<std::size_t>(kDepth));
}

TEST(Resolver, UnqualifiedColumnsResolveToTheOneSourceThatHasThem) {
  SchemaIndex index = schema_index();
  ast::ExprPtr tree = parse("SELECT a, b, id FROM t JOIN u ON t.id = u.id");
  Scope scope = build_query_scope(build_scope(*tree));
  Resolver resolver(scope, index, true);
  EXPECT_EQ(resolver.get_table_for_column("a", false), "t");
  EXPECT_EQ(resolver.get_table_for_column("B", false), "u");
  EXPECT_EQ(resolver.get_table_for_column("id", false), std::nullopt);
  EXPECT_TRUE(resolver.is_column_ambiguous("id", false));
  EXPECT_EQ(resolver.find_sources_with_column("id", false), (std::vector<std::string>{"t", "u"}));
  EXPECT_FALSE(resolver.get_source_columns("nope").has_value());
}

TEST(Resolver, DerivedTableColumnsFollowItsAliasesAndAnOpenSourceTakesTheRest) {
  SchemaIndex index = schema_index();
  ast::ExprPtr tree = parse("SELECT z, q FROM t, (SELECT a, id FROM t) AS d(x, y), missing AS m");
  Scope scope = build_query_scope(build_scope(*tree));
  Resolver open(scope, index, true);
  EXPECT_EQ(*open.get_source_columns("d"), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(*open.get_source_columns("t"), (std::vector<std::string>{"a", "id"}));
  EXPECT_TRUE(open.get_source_columns("m")->empty());
  // A column no known source has goes to the single source whose columns are unknown.
  EXPECT_EQ(open.get_table_for_column("q", false), "m");
  Resolver closed(scope, index, false);
  EXPECT_EQ(closed.get_table_for_column("q", false), std::nullopt);
}

TEST(Resolver, NamesCompareUnderTheDialectsRules) {
  SchemaIndex index = schema_index(DialectType::Snowflake);
  ast::ExprPtr tree = parse("SELECT A FROM T", DialectType::Snowflake);
  Scope scope = build_query_scope(build_scope(*tree));
  Resolver resolver(scope, index, true);
  EXPECT_EQ(resolver.get_table_for_column("a", false), "T");
  EXPECT_EQ(resolver.get_table_for_column("\"A\"", false), "T");
  EXPECT_EQ(resolver.get_table_for_column("\"a\"", false), std::nullopt);
}

// A scope of schema tables alone answers from the tables' own name slots until providers are
// asked, and from its listed forms after: both answer alike, in source order.
TEST(Resolver, AScopeOfSchemaTablesAnswersAlikeBeforeAndAfterItsFormsAreListed) {
  ValidationSchema schema;
  schema.tables.push_back({.name = "t", .columns = {{.name = "a", .type = "INT"}, {.name = "id", .type = "INT"}}});
  schema.tables.push_back({.name = "u", .columns = {{.name = "b", .type = "INT"}, {.name = "id", .type = "INT"}}});
  schema.tables.push_back({.name = "w", .columns = {{.name = "\"Wide\"", .type = "INT"}, {.name = "id", .type = "INT"}}});
  SchemaIndex index = build_schema_index(schema, DialectType::PostgreSQL);
  struct Case {
    std::string_view sql;
    std::string_view column;
    bool quoted;
    std::vector<std::string> sources;
  };
  for (const Case& c : std::initializer_list<Case>{{"SELECT 1 FROM t AS t1, t AS t2, u", "id", false, {"t1", "t2", "u"}},
                                                   {"SELECT 1 FROM t AS t1, t AS t2, u", "A", false, {"t1", "t2"}},
                                                   {"SELECT 1 FROM t AS t1, t AS t2, u", "b", false, {"u"}},
                                                   {"SELECT 1 FROM t AS t1, t AS t2, u", "B", true, {}},
                                                   {"SELECT 1 FROM t AS t1, t AS t2, u", "nowhere", false, {}},
                                                   {"SELECT 1 FROM u, w", "Wide", true, {"w"}},
                                                   {"SELECT 1 FROM u, w", "Wide", false, {}},
                                                   {"SELECT 1 FROM u, w", "ID", false, {"u", "w"}},
                                                   {"SELECT 1 FROM w", "wide", false, {}}}) {
    ast::ExprPtr tree = parse(c.sql, DialectType::PostgreSQL);
    Scope scope = build_query_scope(build_scope(*tree));
    SCOPED_TRACE(std::string(c.sql) + " / " + std::string(c.column) + (c.quoted ? " quoted" : ""));
    Resolver resolver(scope, index, false);
    auto expect_listing = [&] {
      const Resolver::Listing listing = resolver.listing_of(c.column, c.quoted);
      EXPECT_EQ(listing.listed, c.sources.size());
      EXPECT_EQ(listing.sources, std::min<std::size_t>(c.sources.size(), 2));
      EXPECT_EQ(listing.first ? *listing.first : "", c.sources.empty() ? "" : c.sources.front());
    };
    expect_listing();
    EXPECT_EQ(resolver.sources_with_column(c.column, c.quoted), c.sources);
    expect_listing();
  }
}

// Each table of the index tells a name it lacks from its hash alone, which a table of many
// columns, whose hashes cover every bit, cannot: both answer as their columns are, and a table
// stored again answers with its new columns only.
TEST(Resolver, TablesOfEveryWidthAnswerForTheirOwnColumnsOnly) {
  SchemaIndex index = build_schema_index(ValidationSchema{}, DialectType::Generic);
  std::vector<std::pair<std::string, ast::DataType>> wide;
  for (int i = 0; i < 400; ++i) wide.emplace_back("c" + std::to_string(i), ast::DataType{ast::DataType::Int{}});
  wide.emplace_back("id", ast::DataType{ast::DataType::Int{}});
  ASSERT_TRUE(index.add_table("wide", wide));
  ASSERT_TRUE(index.add_table("narrow", {{"gone", ast::DataType{ast::DataType::Int{}}}}));
  ASSERT_TRUE(index.add_table("narrow", {{"n", ast::DataType{ast::DataType::Int{}}}, {"id", ast::DataType{ast::DataType::Int{}}}}));
  ast::ExprPtr tree = parse("SELECT 1 FROM narrow, wide");
  Scope scope = build_query_scope(build_scope(*tree));
  Resolver resolver(scope, index, false);
  auto listed = [&](std::string_view column) { return resolver.listing_of(column, false); };
  for (int i = 0; i < 400; ++i) {
    const std::string present = "c" + std::to_string(i);
    ASSERT_EQ(listed(present).listed, 1u) << present;
    ASSERT_EQ(*listed(present).first, "wide") << present;
    ASSERT_EQ(listed("x" + std::to_string(i)).listed, 0u) << i;
  }
  EXPECT_EQ(*listed("n").first, "narrow");
  EXPECT_EQ(listed("id").sources, 2u);
  EXPECT_EQ(listed("gone").listed, 0u);
}

// A name that a quoted projection keeps in its case is reached only by a quoted reference, even
// where an unquoted reference spells it alike; unquoted names meet in their column form.
TEST(Resolver, AQuotedNameInItsCaseIsNotAnUnquotedOneSpelledAlike) {
  SchemaIndex index = build_schema_index(ValidationSchema{}, DialectType::PostgreSQL);
  struct Case {
    std::string_view sql;
    std::string_view column;
    bool quoted;
    std::size_t listed;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"SELECT 1 FROM (SELECT 1 AS \"Upper\", 2 AS lower) AS d", "Upper", false, 0},
           {"SELECT 1 FROM (SELECT 1 AS \"Upper\", 2 AS lower) AS d", "Upper", true, 1},
           {"SELECT 1 FROM (SELECT 1 AS \"Upper\", 2 AS lower) AS d", "LOWER", false, 1},
           {"SELECT 1 FROM (SELECT 1 AS \"Upper\", 2 AS upper) AS d", "Upper", false, 1},
           {"SELECT 1 FROM (SELECT 1 AS lower, 2 AS other) AS d", "LOWER", false, 1},
           {"SELECT 1 FROM (SELECT 1 AS lower, 2 AS other) AS d", "LOWER", true, 0},
           {"SELECT 1 FROM (SELECT 1 AS \"lower\") AS d, (SELECT 2 AS lower) AS e", "lower", false, 2}}) {
    ast::ExprPtr tree = parse(c.sql, DialectType::PostgreSQL);
    Scope scope = build_query_scope(build_scope(*tree));
    Resolver resolver(scope, index, false);
    SCOPED_TRACE(std::string(c.sql) + " / " + std::string(c.column) + (c.quoted ? " quoted" : ""));
    EXPECT_EQ(resolver.listing_of(c.column, c.quoted).listed, c.listed);
    EXPECT_EQ(resolver.providers_of(c.column, c.quoted).listed, c.listed);
  }
}

// Tables whose names the index holds in column form answer from the index itself; a table
// with a name kept in its case by quotes, a derived table and a table the schema lacks answer
// from their column lists; all alike in one scope.
TEST(Resolver, TablesOfTheIndexAndOtherSourcesAnswerAlikeInOneScope) {
  ValidationSchema schema;
  schema.tables.push_back({.name = "t", .columns = {{.name = "a", .type = "INT"}, {.name = "id", .type = "INT"}}});
  schema.tables.push_back({.name = "w", .columns = {{.name = "\"Wide\"", .type = "INT"}, {.name = "id", .type = "INT"}}});
  SchemaIndex index = build_schema_index(schema, DialectType::PostgreSQL);
  ast::ExprPtr tree = parse("SELECT 1 FROM t AS t1, t AS t2, w, (SELECT a AS k, id FROM t) AS d, missing AS m",
                            DialectType::PostgreSQL);
  Scope scope = build_query_scope(build_scope(*tree));
  Resolver resolver(scope, index, false);
  struct Case {
    std::string_view column;
    std::vector<std::string> sources;
    std::size_t listed;
    bool quoted = false;
  };
  // The quoted schema name keeps its case: only a quoted reference in that case reaches it.
  for (const Case& c : std::initializer_list<Case>{{"id", {"t1", "t2", "w", "d"}, 4},
                                                   {"A", {"t1", "t2"}, 2},
                                                   {"k", {"d"}, 1},
                                                   {"nowhere", {}, 0},
                                                   {"Wide", {"w"}, 1, true},
                                                   {"Wide", {}, 0},
                                                   {"wide", {}, 0},
                                                   {"wide", {}, 0, true},
                                                   {"A", {}, 0, true},
                                                   {"a", {"t1", "t2"}, 2, true}}) {
    const Resolver::Providers& providers = resolver.providers_of(c.column, c.quoted);
    EXPECT_EQ(providers.sources, c.sources) << c.column << c.quoted;
    EXPECT_EQ(providers.listed, c.listed) << c.column << c.quoted;
    // The listing without the list: the first source, the sources counted up to two, the count.
    const Resolver::Listing listing = resolver.listing_of(c.column, c.quoted);
    EXPECT_EQ(listing.first ? *listing.first : "", c.sources.empty() ? "" : c.sources.front()) << c.column;
    EXPECT_EQ(listing.sources, std::min<std::size_t>(c.sources.size(), 2)) << c.column;
    EXPECT_EQ(listing.listed, c.listed) << c.column;
  }
  // One source listing a name twice is one source.
  ast::ExprPtr twice = parse("SELECT 1 FROM (SELECT a, a FROM t) AS d", DialectType::PostgreSQL);
  Scope twice_scope = build_query_scope(build_scope(*twice));
  Resolver twice_resolver(twice_scope, index, false);
  const Resolver::Listing listing = twice_resolver.listing_of("a", false);
  EXPECT_EQ(*listing.first, "d");
  EXPECT_EQ(listing.first_source, twice_scope.sources.find("d"));
  EXPECT_EQ(listing.sources, 1u);
  EXPECT_EQ(listing.listed, 2u);
  // A provider list stays where it is as further columns are asked.
  const Resolver::Providers* first = &resolver.providers_of("id", false);
  static_cast<void>(resolver.providers_of("a", false));
  EXPECT_EQ(first, &resolver.providers_of("ID", false));
}

// The CTEs a scope sees, against a plain list of what was defined before each copy was made:
// few definitions are searched in order and many through maps, so the counts cross that line,
// with names repeated and differing in case only.
TEST(CteSources, CopiesSeeTheDefinitionsMadeBeforeThemWhateverTheirCount) {
  struct Defined {
    std::string name;
    std::string id;
  };
  // The latest exact match, else the latest of the name the first case-blind match has.
  auto expected = [](const std::vector<Defined>& seen, std::string_view name, bool ignoring_case) -> std::string {
    for (auto it = seen.rbegin(); it != seen.rend(); ++it)
      if (it->name == name) return it->id;
    if (!ignoring_case) return "";
    for (const Defined& d : seen)
      if (ascii_iequals(d.name, name))
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
          if (it->name == d.name) return it->id;
    return "";
  };
  auto found = [](const ScopeSource* source) { return source && source->alias ? *source->alias : std::string(); };
  const std::vector<std::string> names = {"Ab", "B", "c", "A", "b", "d", "C", "a", "e", "f", "E", "g", "h", "a", "i", "D"};
  const std::vector<std::string> own = {"D", "i", "aB", "h", "g", "E", "f", "e", "a", "C"};
  const std::vector<std::string> asked = {"a", "A", "b", "B", "c", "C", "d", "D", "e", "E", "i", "I", "AB", "ab", "z"};
  for (std::size_t outer : {std::size_t{2}, std::size_t{8}, std::size_t{9}, std::size_t{16}}) {
    CteSources parent;
    std::vector<Defined> defined;
    std::vector<std::pair<CteSources, std::vector<Defined>>> copies;
    for (std::size_t i = 0; i < outer; ++i) {
      defined.push_back({names[i], "p" + std::to_string(i)});
      parent.insert(defined.back().name, ScopeSource{.alias = defined.back().id, .kind = SourceKind::Cte});
      copies.emplace_back(parent, defined);
    }
    // A copy defines names of its own on top of what it saw.
    CteSources& child = copies[outer / 2].first;
    std::vector<Defined>& child_defined = copies[outer / 2].second;
    for (std::size_t i = 0; i < own.size(); ++i) {
      child_defined.push_back({own[i], "c" + std::to_string(i)});
      child.insert(child_defined.back().name, ScopeSource{.alias = child_defined.back().id, .kind = SourceKind::Cte});
    }
    copies.emplace_back(parent, defined);
    for (const auto& [sources, seen] : copies)
      for (const std::string& name : asked) {
        SCOPED_TRACE("outer " + std::to_string(outer) + ", " + std::to_string(seen.size()) + " seen, asking " + name);
        EXPECT_EQ(found(sources.find(name)), expected(seen, name, false));
        EXPECT_EQ(found(sources.find_ignoring_case(name)), expected(seen, name, true));
      }
  }
}

}  // namespace
}  // namespace trelvane::semantic
