// The binding steps that prepare a tree for resolution: lambda parameters, DML read as a
// SELECT, column qualifiers pointed at another table, table references bound to schema keys,
// and STRUCT field names carried along an array.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialects/dialect.h"
#include "generator/core/generate_entries.h"
#include "parser/core/parse_entry.h"
#include "semantic/binding.h"
#include "semantic/dml_select.h"
#include "semantic/lambda_binding.h"
#include "traversal/walks.h"

namespace trelvane::semantic {
namespace {

using K = ast::Kind;

ast::ExprPtr parse(std::string_view sql, DialectType dialect = DialectType::Generic) {
  auto parsed = parse_one_statement(sql, dialect, std::nullopt);
  EXPECT_TRUE(parsed.has_value()) << (parsed ? "" : parsed.error().message);
  return parsed ? std::move(*parsed) : ast::ExprPtr();
}

std::string sql(const ast::Expression& node, DialectType dialect = DialectType::Generic) {
  auto text = generate_with_dialect(builtin_dialect(dialect), node);
  return text ? *text : "<" + text.error().message + ">";
}

// The kinds of the nodes that stand where the named references were written, in pre-order:
// a column keeps its kind, a bound parameter becomes an identifier, cast or dot access.
std::vector<std::string> reference_kinds(const ast::Expression& tree) {
  std::vector<std::string> kinds;
  traversal::PreOrderWalk walk(tree);
  while (const ast::Expression* node = walk.next()) {
    switch (node->kind()) {
      case K::Column:
        kinds.push_back("column " + (node->as<ast::Column>().table ? node->as<ast::Column>().table->name + "." : "") +
                        node->as<ast::Column>().name.name);
        break;
      case K::Identifier: kinds.push_back("identifier " + node->as<ast::Identifier>().name); break;
      case K::Cast: kinds.push_back("cast"); break;
      case K::Dot: kinds.push_back("dot ." + node->as<ast::DotAccess>().field.name); break;
      default: break;
    }
  }
  return kinds;
}

struct LambdaCase {
  std::string_view sql;
  DialectType dialect;
  std::vector<std::string> kinds;
};

TEST(LambdaBinding, ParametersBecomeIdentifiersUnderTheDialectsCaseRule) {
  using D = DialectType;
  const LambdaCase cases[] = {
      {"SELECT TRANSFORM(arr, x -> x + 1) FROM t", D::Generic, {"column arr", "identifier x"}},
      {"SELECT FILTER(arr, (a, b) -> a.f > b) FROM t", D::DuckDB, {"column arr", "dot .f", "identifier a", "identifier b"}},
      // t is a source of the query: t.c stays a column, a bare t is the parameter.
      {"SELECT TRANSFORM(arr, t -> t.c + t) FROM t", D::Spark, {"column arr", "column t.c", "identifier t"}},
      {"SELECT TRANSFORM(arr, X -> x) FROM t", D::Snowflake, {"column arr", "identifier x"}},
      {"SELECT TRANSFORM(arr, \"X\" -> x) FROM t", D::DuckDB, {"column arr", "identifier x"}},
      {"SELECT TRANSFORM(arr, \"X\" -> x) FROM t", D::ClickHouse, {"column arr", "column x"}},
      // PostgreSQL and MySQL have no lambdas: their -> extracts from JSON.
      {"SELECT TRANSFORM(arr, \"X\" -> x) FROM t", D::PostgreSQL, {"column arr", "column X", "column x"}},
      {"SELECT TRANSFORM(arr, X -> x) FROM t", D::MySQL, {"column arr", "column X", "column x"}},
      // The inner parameter wins; a subquery in the body does not see the parameters.
      {"SELECT TRANSFORM(arr, x -> TRANSFORM(x, x -> x + y)) FROM t", D::Spark,
       {"column arr", "identifier x", "identifier x", "column y"}},
      {"SELECT TRANSFORM(arr, x -> (SELECT x FROM u)) FROM t", D::Spark, {"column arr", "column x"}},
  };
  for (const LambdaCase& c : cases) {
    ast::ExprPtr bound = bind_lambda_parameters(parse(c.sql, c.dialect), c.dialect);
    EXPECT_EQ(reference_kinds(*bound), c.kinds) << c.sql << " in " << dialect_name(c.dialect);
  }
}

// A lambda is found wherever it stands: under any clause, operator or nested query.
TEST(LambdaBinding, ALambdaIsFoundAtAnyDepthAndPlace) {
  const std::pair<std::string_view, bool> cases[] = {
      {"SELECT a FROM t WHERE EXISTS (SELECT 1 FROM u WHERE u.k = t.k AND SIZE(FILTER(u.arr, x -> x > 1)) > 0)", true},
      {"WITH c AS (SELECT TRANSFORM(arr, x -> x) AS b FROM t) SELECT b FROM c", true},
      {"SELECT a FROM t JOIN u ON u.k = t.k AND EXISTS(u.arr, y -> y = t.a)", true},
      {"SELECT CASE WHEN a > 1 THEN 1 ELSE SIZE(FILTER(arr, x -> x IS NULL)) END FROM t", true},
      {"SELECT a FROM t ORDER BY SIZE(FILTER(arr, x -> x BETWEEN 1 AND 2))", true},
      {"SELECT SUM(a) FROM (SELECT a FROM t UNION SELECT AGGREGATE(arr, 0, (s, x) -> s + x) FROM u) AS d", true},
      {"SELECT a FROM t WHERE a IN (SELECT b FROM u WHERE b LIKE 'x%') GROUP BY a HAVING COUNT(*) > 1", false},
  };
  for (const auto& [sql, has] : cases) {
    ast::ExprPtr tree = parse(sql, DialectType::Spark);
    ASSERT_TRUE(tree) << sql;
    EXPECT_EQ(contains_lambda(*tree), has) << sql;
  }
}

TEST(LambdaBinding, TypedParametersBecomeCastsAndTreesWithoutLambdasAreUntouched) {
  ast::ExprPtr typed = parse("SELECT list_transform(arr, x -> x + 1) FROM t", DialectType::DuckDB);
  // Give the parameter a declared type, as a typed lambda would carry it.
  traversal::PreOrderWalk walk(*typed);
  while (const ast::Expression* node = walk.next()) {
    if (node->kind() != K::Lambda) continue;
    auto& lambda = const_cast<ast::Expression*>(node)->as<ast::LambdaExpr>();
    lambda.parameter_types.resize(1);
    lambda.parameter_types[0] = ast::DataType{ast::DataType::Int{}};
  }
  ast::ExprPtr bound = bind_lambda_parameters(std::move(typed), DialectType::DuckDB);
  EXPECT_EQ(reference_kinds(*bound), (std::vector<std::string>{"column arr", "cast", "identifier x"}));

  ast::ExprPtr plain = parse("SELECT a + 1 FROM t");
  const ast::Expression* before = plain.get();
  ast::ExprPtr after = bind_lambda_parameters(std::move(plain), DialectType::Generic);
  EXPECT_EQ(after.get(), before);
  EXPECT_FALSE(contains_lambda(*after));
}

TEST(DmlAsSelect, StatementsReadAsTheSelectOfWhatTheyRead) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"INSERT INTO t (a) VALUES (1)", "SELECT FROM t"},
      {"INSERT INTO t AS x (a) VALUES (1) RETURNING x.a", "SELECT x.a FROM t AS x"},
      {"UPDATE t SET a = b + 1 WHERE c > 0", "SELECT b + 1 FROM t WHERE c > 0"},
      {"UPDATE x SET a = 1 FROM t AS x", "SELECT 1 FROM t AS x"},
      {"UPDATE t SET a = u.b FROM u", "SELECT u.b FROM t, u"},
      {"DELETE FROM t USING u WHERE t.id = u.id", "SELECT FROM t, u WHERE t.id = u.id"},
  };
  for (const auto& [statement, expected] : cases) {
    ast::ExprPtr tree = parse(statement, DialectType::PostgreSQL);
    auto select = dml_as_select(*tree);
    ASSERT_TRUE(select) << statement;
    EXPECT_EQ(sql(*ast::make_node(K::Select, std::move(*select)), DialectType::PostgreSQL), expected) << statement;
  }
  EXPECT_FALSE(dml_as_select(*parse("SELECT 1")));
  EXPECT_FALSE(dml_as_select(*parse("CREATE TABLE t (a INT)")));
}

TEST(DmlAsSelect, MergeFoldsAliasedTablesAndALoanGivesThePartsBack) {
  ast::ExprPtr merge = parse("MERGE INTO t AS x USING s AS y ON x.id = y.id WHEN MATCHED THEN DELETE");
  auto select = dml_as_select(*merge);
  ASSERT_TRUE(select);
  ASSERT_EQ(select->from->expressions.size(), 2u);
  EXPECT_EQ(sql(*select->from->expressions[0]), "t AS x");
  EXPECT_EQ(sql(*select->from->expressions[1]), "s AS y");
  EXPECT_EQ(select->expressions.size(), 2u);  // the ON and the WHEN clauses

  ast::ExprPtr update = parse("UPDATE t SET a = b + 1 WHERE c > 0 RETURNING a");
  const std::string before = sql(*update);
  const ast::Expression* value = std::get<1>(update->as<ast::Update>().set[0]).get();
  {
    auto loan = DmlSelectLoan::lend(*update);
    ASSERT_TRUE(loan);
    // The SELECT holds the statement's own nodes, not copies.
    EXPECT_EQ(loan->select().as<ast::Select>().expressions[0].get(), value);
    EXPECT_EQ(sql(loan->select()), "SELECT b + 1, a FROM t WHERE c > 0");
    EXPECT_EQ(loan->made_nodes().size(), 1u);
  }
  EXPECT_EQ(sql(*update), before);
  EXPECT_EQ(std::get<1>(update->as<ast::Update>().set[0]).get(), value);
}

TEST(ColumnQualifiers, NamedQualifiersPointAtTheReplacementUnlessAQueryDefinesThem) {
  ast::ExprPtr tree = parse("SELECT inserted.a, DELETED.b, x.c, c, (SELECT inserted.a FROM inserted) FROM t");
  ast::Identifier target{.name = "t"};
  // The top SELECT itself defines neither name; the subquery defines inserted.
  auto& select = tree->as<ast::Select>();
  for (ast::ExprPtr& item : select.expressions) bind_column_qualifiers(*item, {"inserted", "deleted"}, target);
  EXPECT_EQ(sql(*tree), "SELECT t.a, t.b, x.c, c, (SELECT inserted.a FROM inserted) FROM t");
  // The qualifier keeps the span it was written at.
  EXPECT_TRUE(select.expressions[0]->as<ast::Column>().table->span.has_value());

  Scope scope = build_query_scope(build_scope(*parse("SELECT 1 FROM Inserted, u")));
  EXPECT_EQ(names_not_bound_by_query({"inserted", "deleted", "u"}, scope), (std::vector<std::string>{"deleted"}));
}

TEST(TableReferences, BindToTheMostQualifiedKeyTheMapHolds) {
  const TextSet keys{"s.t", "t", "u"};
  struct Map {
    const TextSet& keys;
    bool contains(const std::string& key) const { return keys.contains(key); }
  } map{keys};
  TableBindings bindings;
  ast::ExprPtr tree = parse("SELECT 1 FROM S.T, t AS x, nope");
  const auto& from = tree->as<ast::Select>().from->expressions;
  for (const ast::ExprPtr& item : from) bind_table_reference(item->as<ast::TableRef>(), map, bindings);
  EXPECT_EQ(bindings.keys, (std::vector<std::string>{"s.t", "t"}));
  EXPECT_EQ(bindings.names.at("x"), "t");
  // t was first bound to s.t, then again, by the later reference, to t.
  EXPECT_EQ(bindings.names.at("t"), "t");
  EXPECT_FALSE(bindings.names.contains("nope"));
  EXPECT_EQ(table_reference_keys(from[0]->as<ast::TableRef>()), (std::vector<std::string>{"s.t", "t"}));
}

TEST(StructFieldNames, LaterElementsTakeTheFirstElementsNames) {
  struct Case {
    std::string_view statement, expected;
    StructFieldNaming rule{};
  };
  const Case cases[] = {
      {"SELECT [STRUCT(1 AS a, 2 AS b), STRUCT(3, 4), STRUCT(5)]",
       "STRUCT(1 AS a, 2 AS b), STRUCT(3 AS a, 4 AS b), STRUCT(5)"},
      {"SELECT [STRUCT(1 AS a, 2), STRUCT(3, 4)]", "STRUCT(1 AS a, 2), STRUCT(3 AS a, 4)"},
      {"SELECT [STRUCT(1, 2), STRUCT(3, 4)]", ""},
      {"SELECT [STRUCT(1 AS a, 2 AS b), STRUCT(3 AS x, 4)]", ""},
      // The writers' rule: only a fully named first element counts, a partly named later one
      // is completed, and a call keeps its own spelling.
      {"SELECT [STRUCT(1 AS a, 2 AS b), struct(3 AS x, 4)]", "STRUCT(1 AS a, 2 AS b), struct(3 AS x, 4 AS b)",
       kWriterStructNaming},
      {"SELECT [STRUCT(1 AS a, 2), STRUCT(3, 4)]", "", kWriterStructNaming},
  };
  for (const auto& [statement, expected, rule] : cases) {
    ast::ExprPtr tree = parse(statement, DialectType::BigQuery);
    const ast::Expression& array = *tree->as<ast::Select>().expressions[0];
    ASSERT_EQ(array.kind(), K::ArrayFunc);
    auto named = propagate_struct_field_names(array.as<ast::ArrayConstructor>().expressions, rule);
    std::string text;
    if (named)
      for (const ast::ExprPtr& e : *named) text += (text.empty() ? "" : ", ") + sql(*e, DialectType::BigQuery);
    EXPECT_EQ(text, expected) << statement;
  }
}

}  // namespace
}  // namespace trelvane::semantic
