// What the sources of a scope expose, how the schema index finds tables and classifies
// declared types, how names compare per dialect, and which column references a scope holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/core/parse_entry.h"
#include "semantic/names.h"
#include "semantic/resolver.h"
#include "semantic/schema_index.h"
#include "semantic/scope.h"
#include "semantic/source_columns.h"

namespace trelvane::semantic {
namespace {

using D = DialectType;

ast::ExprPtr parse(std::string_view sql, DialectType dialect = D::Generic) {
  auto parsed = parse_one_statement(sql, dialect, std::nullopt);
  EXPECT_TRUE(parsed.has_value()) << sql << ": " << (parsed ? "" : parsed.error().message);
  return parsed ? std::move(*parsed) : ast::ExprPtr();
}

SchemaIndex kxy_schema(DialectType dialect) {
  ValidationSchema schema;
  schema.tables.push_back({.name = "t", .columns = {{.name = "k", .type = "INT"}, {.name = "x", .type = "INT"},
                                                     {.name = "y", .type = "TEXT"}}});
  schema.tables.push_back({.name = "u", .columns = {{.name = "k", .type = "INT"}, {.name = "a", .type = "INT"},
                                                     {.name = "b", .type = "INT"}}});
  return build_schema_index(schema, dialect);
}

struct SourceCase {
  std::string_view sql;
  DialectType dialect;
  std::string_view source;
  std::vector<std::string> columns;  // {"<failed>"} when they cannot be computed
};

TEST(SourceColumns, EachKindOfSourceExposesItsNames) {
  const SourceCase cases[] = {
      {"SELECT * FROM (VALUES (1, 2, 3)) AS v(a)", D::PostgreSQL, "v", {"a", "column2", "column3"}},
      {"SELECT * FROM (VALUES (1, 2, 3)) AS v", D::Snowflake, "v", {"COLUMN1", "COLUMN2", "COLUMN3"}},
      {"SELECT * FROM (VALUES (1, 2, 3)) AS v", D::DuckDB, "v", {}},
      // An unnamed projection makes the static names fail; the projection names stand in.
      {"SELECT * FROM (SELECT a, b + 1, k AS d FROM u) AS x(p, q)", D::Generic, "x", {"p", "q"}},
      {"SELECT * FROM (SELECT * FROM t) AS x", D::Generic, "x", {"*"}},
      {"SELECT * FROM UNNEST(arr) AS u", D::Trino, "u", {"u"}},
      {"SELECT * FROM UNNEST(arr) AS u(x, y)", D::Trino, "u", {"x", "y"}},
      {"SELECT * FROM t, LATERAL FLATTEN(input => t.v) AS f", D::Snowflake, "f",
       {"seq", "key", "path", "index", "value", "this"}},
      {"SELECT * FROM t PIVOT(SUM(x) FOR y IN ('a', 'b'))", D::Generic, "t", {"k", "a", "b"}},
      {"SELECT * FROM t PIVOT(SUM(x) AS s FOR y IN ('a', 'b'))", D::Generic, "t", {"k", "a_s", "b_s"}},
      {"SELECT * FROM t PIVOT(SUM(x), MAX(x) FOR y IN ('a', 'b'))", D::Generic, "t",
       {"k", "a_sum(x)", "a_max(x)", "b_sum(x)", "b_max(x)"}},
      // Without the table's columns only the generated names are known.
      {"SELECT * FROM missing PIVOT(SUM(x) FOR y IN ('a', 'b'))", D::Generic, "missing", {"a", "b"}},
      {"SELECT * FROM t PIVOT(SUM(x) FOR y IN (1 + 1))", D::Generic, "t", {}},
      {"SELECT * FROM u UNPIVOT(val FOR name IN (a, b))", D::Generic, "u", {"k", "name", "val"}},
      // Snowflake's schema names are upper case.
      {"SELECT * FROM u UNPIVOT(val FOR name IN (a, b))", D::Snowflake, "u", {"K", "name", "val"}},
      {"SELECT * FROM (SELECT 1 AS a UNION BY NAME SELECT 2 AS c) AS w", D::DuckDB, "w", {"a", "c"}},
  };
  for (const SourceCase& c : cases) {
    SchemaIndex index = kxy_schema(c.dialect);
    ast::ExprPtr tree = parse(c.sql, c.dialect);
    if (!tree) continue;
    Scope scope = build_query_scope(build_scope(*tree));
    Resolver resolver(scope, index, true);
    auto columns = resolver.get_source_columns(c.source);
    std::vector<std::string> got = columns ? *columns : std::vector<std::string>{"<failed>"};
    EXPECT_EQ(got, c.columns) << c.sql << " in " << dialect_name(c.dialect);
  }
}

TEST(SourceColumns, SetOperationsNotUnderASubqueryMustHaveQueryOperands) {
  // A set operation whose left operand is a VALUES list.
  ast::Values values;
  values.expressions.emplace_back();
  values.expressions.back().expressions.push_back(parse("SELECT 1")->as<ast::Select>().expressions[0]);
  values.column_aliases.push_back(ast::Identifier{.name = "v1"});
  ast::Union op;
  op.left = ast::make_node(ast::Kind::Values, std::move(values));
  op.right = parse("SELECT 2 AS n");
  ast::ExprPtr set = ast::make_node(ast::Kind::Union, std::move(op));
  auto strict = set_operation_source_columns(D::Generic, *set);
  ASSERT_FALSE(strict);
  EXPECT_EQ(strict.error().kind, ResolverError::Kind::UnsupportedQuery);
  // Read as a query, the VALUES list gives its own columns.
  EXPECT_EQ(column_names(query_source_columns(D::Generic, *set)), (std::vector<std::string>{"v1"}));
}

TEST(SchemaIndex, TablesAreFoundByEveryNameAndPartialNamesAreAmbiguous) {
  ValidationSchema schema;
  schema.tables.push_back({.name = "t", .schema = "sales", .columns = {{.name = "Id", .type = "INT"}}, .aliases = {"s"}});
  schema.tables.push_back({.name = "db.orders", .columns = {{.name = "a", .type = "unsigned bigint"}, {.name = "b", .type = "@@"}}});
  SchemaIndex index = build_schema_index(schema, D::Generic);
  for (std::string_view name : {"t", "sales.t", "s", "SALES.T"}) EXPECT_NE(index.find_table(name), nullptr) << name;
  EXPECT_EQ(index.find_table("t")->column_names, (std::vector<std::string>{"id"}));
  // orders is stored under db.orders only: its last part, even part of it, matches but not exactly.
  for (std::string_view name : {"orders", "ders"}) {
    auto resolved = index.resolve_table(name);
    ASSERT_FALSE(resolved) << name;
    EXPECT_EQ(resolved.error().message, std::string(name) + ": multiple matches");
  }
  EXPECT_EQ(index.resolve_table("nope").error().message, "Table not found: nope");
  // A type the dialect cannot parse keeps its family; an unknown one is unknown.
  const IndexedTable* orders = index.find_table("db.orders");
  ASSERT_NE(orders, nullptr);
  EXPECT_TRUE(std::holds_alternative<ast::DataType::Int>(orders->column_types.at("a").v));
  EXPECT_TRUE(std::holds_alternative<ast::DataType::Unknown>(orders->column_types.at("b").v));

  ValidationSchema bq;
  bq.tables.push_back({.name = "MyTable", .columns = {{.name = "MyCol", .type = "INT64"}}});
  SchemaIndex bq_index = build_schema_index(bq, D::BigQuery);
  EXPECT_NE(bq_index.find_table("MyTable"), nullptr);
  EXPECT_EQ(bq_index.find_table("mytable"), nullptr);
  EXPECT_EQ(bq_index.find_table("MyTable")->column_names, (std::vector<std::string>{"mycol"}));
}

// A lone name is looked up as it stands, a dotted or mixed-case one through its path: each finds
// its table, and a name that no table has, or only ends, is still not found or ambiguous.
TEST(SchemaIndex, EveryTableOfAManyTableSchemaIsFoundByEachOfItsNames) {
  ValidationSchema schema;
  for (int i = 0; i < 40; ++i)
    schema.tables.push_back({.name = "table_number_" + std::to_string(i), .schema = "s" + std::to_string(i % 3),
                             .columns = {{.name = "c" + std::to_string(i), .type = "INT"}}});
  SchemaIndex index = build_schema_index(schema, D::Generic);
  for (int i = 0; i < 40; ++i) {
    const std::string name = "table_number_" + std::to_string(i);
    SCOPED_TRACE(name);
    const IndexedTable* table = index.find_table(name);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->column_names, (std::vector<std::string>{"c" + std::to_string(i)}));
    // Stored again under its schema-qualified name: a table of the same origin.
    const IndexedTable* qualified = index.find_table("S" + std::to_string(i % 3) + "." + name);
    ASSERT_NE(qualified, nullptr);
    EXPECT_EQ(qualified->origin, table->origin);
    EXPECT_EQ(index.find_table("s" + std::to_string((i + 1) % 3) + "." + name), nullptr);
    auto resolved = index.resolve_table(name);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(*resolved, table);
    EXPECT_EQ(*index.resolve_table("TABLE_NUMBER_" + std::to_string(i)), table);
  }
  EXPECT_EQ(index.find_table("table_number_40"), nullptr);
  EXPECT_EQ(index.resolve_table("table_number_40").error().message, "Table not found: table_number_40");
  EXPECT_EQ(index.resolve_table("number_1").error().message, "number_1: multiple matches");
}

// A reference is found by one probe where it is written as a stored path stands; quoting and
// case still decide as the dialect's rules do, the same way around a name that is not so written.
TEST(SchemaIndex, TableReferencesAreFoundUnderTheDialectsCaseAndQuoting) {
  struct Case {
    DialectType dialect;
    std::string_view reference;
    std::string_view path;  // empty when no table is found
  };
  const Case cases[] = {
      {D::PostgreSQL, "orders", "orders"},       {D::PostgreSQL, "ORDERS", "orders"},
      {D::PostgreSQL, "\"orders\"", "orders"},   {D::PostgreSQL, "\"ORDERS\"", ""},
      {D::PostgreSQL, "\"Mixed\"", "Mixed"},     {D::PostgreSQL, "Mixed", ""},
      {D::PostgreSQL, "shop.orders", ""},        {D::PostgreSQL, "shop.lines", "shop.lines"},
      {D::PostgreSQL, "lines", "lines"},
      {D::Snowflake, "orders", "ORDERS"},      {D::Snowflake, "\"ORDERS\"", "ORDERS"},
      {D::Snowflake, "\"orders\"", ""},        {D::BigQuery, "Orders", "Orders"},
      {D::BigQuery, "orders", ""},            {D::DuckDB, "\"ORDERS\"", "orders"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.reference) + " in " + std::string(dialect_name(c.dialect)));
    ValidationSchema schema;
    schema.tables.push_back({.name = c.dialect == D::BigQuery ? "Orders" : "orders", .columns = {{.name = "id", .type = "INT"}}});
    schema.tables.push_back({.name = "\"Mixed\"", .columns = {{.name = "id", .type = "INT"}}});
    schema.tables.push_back({.name = "lines", .schema = "shop", .columns = {{.name = "id", .type = "INT"}}});
    const SchemaIndex index = build_schema_index(schema, c.dialect);
    ast::ExprPtr select = parse("SELECT 1 FROM " + std::string(c.reference), c.dialect);
    ASSERT_TRUE(select);
    const auto& table = select->as<ast::Select>().from->expressions[0]->as<ast::TableRef>();
    const IndexedTable* found = index.find_table(table);
    EXPECT_EQ(found ? found->path : "", c.path);
  }
}

TEST(SchemaIndex, DeclaredTypesFallIntoFamilies) {
  using F = TypeFamily;
  const std::pair<std::string_view, F> cases[] = {
      {"VARCHAR(255)", F::String}, {"\"INT\"", F::Integer}, {"INT UNSIGNED", F::Integer}, {"UNSIGNED BIGINT", F::Integer},
      {"DOUBLE PRECISION", F::Numeric}, {"TIMESTAMP WITH TIME ZONE", F::Timestamp}, {"TIMESTAMP_NTZ", F::Unknown},
      {"Nullable(Int32)", F::Integer}, {"LowCardinality(String)", F::String}, {"Nullable(Nullable(Date))", F::Date},
      {"Array(Int64)", F::Array}, {"ARRAY<INT>", F::Array}, {"INT[]", F::Array}, {"LIST", F::Array},
      {"decimal(10,2)[]", F::Array}, {"MAP<STRING, INT>", F::Map}, {"Map(String, Int)", F::Map},
      {"STRUCT<a INT>", F::Struct}, {"ROW(a INT)", F::Struct}, {"OBJECT", F::Struct}, {"", F::Unknown},
      {"''", F::Unknown}, {"geography", F::Unknown}, {"VARIANT", F::Json}, {"  decimal ( 10 , 2 ) ", F::Numeric},
  };
  for (const auto& [text, family] : cases) EXPECT_EQ(classify_schema_type(text), family) << text;
}

TEST(Names, NormalizationFollowsTheDialect) {
  EXPECT_EQ(normalize_identifier_name("MyCol", D::PostgreSQL), "mycol");
  EXPECT_EQ(normalize_identifier_name("MyCol", D::Snowflake), "MYCOL");
  EXPECT_EQ(normalize_identifier_name("MyCol", D::BigQuery), "mycol");
  EXPECT_EQ(normalize_identifier_name("MyCol", D::BigQuery, true), "MyCol");
  EXPECT_EQ(normalize_identifier_name("\"MyCol\"", D::BigQuery, true), "mycol");
  EXPECT_EQ(normalize_identifier_name("\"My\"\"Col\"", D::PostgreSQL), "My\"Col");
  EXPECT_EQ(normalize_identifier_name("\"My\"\"Col\"", D::DuckDB), "my\"col");
  EXPECT_EQ(normalize_identifier_name("[My Table]", D::TSQL), "My Table");
  EXPECT_EQ(normalize_identifier_name("[My Table]", D::Spark), "my table");
  EXPECT_EQ(normalize_identifier_name("Straße", D::PostgreSQL), "straße");
  EXPECT_EQ(normalize_identifier_text(ast::Identifier{.name = "StraßE"}, D::PostgreSQL), "straße");
  EXPECT_EQ(normalize_identifier_name("ÉTÉ", D::Oracle), "été");
  EXPECT_TRUE(names_equal_for_dialect(D::PostgreSQL, "Col", "\"col\""));
  EXPECT_FALSE(names_equal_for_dialect(D::PostgreSQL, "Col", "\"COL\""));
  EXPECT_TRUE(names_equal_for_dialect(D::DuckDB, "Col", "\"COL\""));
  EXPECT_EQ(strip_identifier_quotes("\""), (std::pair<std::string, bool>{"\"", false}));
  EXPECT_EQ(strip_identifier_quotes("\"a`"), (std::pair<std::string, bool>{"\"a`", false}));
  ast::ExprPtr tree = parse("SELECT 1 FROM db.sch.t, t");
  const auto& from = tree->as<ast::Select>().from->expressions;
  EXPECT_EQ(table_name_parts(from[0]->as<ast::TableRef>()), "db.sch.t");
  EXPECT_EQ(table_name_parts(from[1]->as<ast::TableRef>()), "t");
}

TEST(Names, OnlyPlainNamesAlreadyInTheDialectsCaseCountAsNormalized) {
  struct Case {
    const char* name;
    D dialect;
    bool keep_bigquery_case;
    bool normalized;
  };
  const Case cases[] = {
      {"l_orderkey", D::Spark, false, true},   {"", D::Spark, false, true},
      {"L_orderkey", D::Spark, false, false},  {"abc", D::Snowflake, false, false},
      {"ABC_1", D::Snowflake, false, true},    {"MyCol", D::BigQuery, true, true},
      {"MyCol", D::BigQuery, false, false},    {"mycol", D::BigQuery, false, true},
      {"\"abc\"", D::PostgreSQL, false, false}, {"`abc`", D::Spark, false, false},
      {"[abc]", D::TSQL, false, false},        {"straße", D::PostgreSQL, false, false},
      {"\"", D::PostgreSQL, false, true},      {"[a", D::PostgreSQL, false, true},
      // Names longer than a word, with the letter that changes case in the word or past it, and
      // the bytes around the letter ranges, which stay.
      {"l_extendedprice", D::Spark, false, true},    {"l_extendedPrice", D::Spark, false, false},
      {"abcdefgZ", D::Spark, false, false},          {"abcdefghA", D::Spark, false, false},
      {"@@@@[[[[@[", D::Spark, false, true},         {"L_EXTENDEDPRICE", D::Snowflake, false, true},
      {"L_EXTENDEDPRICe", D::Snowflake, false, false}, {"````{{{{`{", D::Snowflake, false, true},
      {"abcdefg\xC3\xA9", D::PostgreSQL, false, false}, {"MYCOLUMNNAME", D::BigQuery, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_normalized_identifier_name(c.name, c.dialect, c.keep_bigquery_case), c.normalized);
    // A name counted as normalized is what normalization gives back.
    if (c.normalized) {
      EXPECT_EQ(normalize_identifier_name(c.name, c.dialect, c.keep_bigquery_case), c.name);
    }
    // The viewed form is the normalized one, and the text itself exactly when that is unchanged.
    std::string storage;
    const std::string_view form = normalized_identifier_view(c.name, c.dialect, c.keep_bigquery_case, storage);
    EXPECT_EQ(form, normalize_identifier_name(c.name, c.dialect, c.keep_bigquery_case));
    EXPECT_EQ(form.data() == std::string_view(c.name).data(), c.normalized);
  }
}

// Names are tested a word at a time, the shorter ones and the tail of longer ones read apart:
// a byte that changes the answer is found at every length and position.
TEST(Names, ALetterOrByteThatChangesTheFormCountsWhereverItStands) {
  for (std::size_t size = 0; size <= 20; ++size) {
    const std::string plain(size, 'a');
    EXPECT_TRUE(is_normalized_identifier_name(plain, D::Spark, false)) << size;
    for (std::size_t at = 0; at < size; ++at) {
      for (const char odd : {'Q', '\xC3'}) {
        std::string name = plain;
        name[at] = odd;
        SCOPED_TRACE(testing::Message() << "size " << size << " at " << at << " byte " << int(odd));
        EXPECT_FALSE(is_normalized_identifier_name(name, D::Spark, false));
        EXPECT_EQ(is_normalized_identifier_name(name, D::BigQuery, true), odd == 'Q');
      }
      std::string upper(size, 'A');
      upper[at] = 'q';
      EXPECT_FALSE(is_normalized_identifier_name(upper, D::Snowflake, false)) << size << " " << at;
    }
  }
}

TEST(ScopeColumns, AScopeListsTheReferencesOfItsOwnLevel) {
  ast::ExprPtr tree = parse(
      "SELECT t.a, b, (SELECT c FROM u) FROM t WHERE T.d > 0 QUALIFY e = 1 ORDER BY f, t.g");
  Scope scope = build_scope(*tree);
  auto names = [](const std::vector<ColumnRef>& refs) {
    std::vector<std::string> out;
    for (const ColumnRef& r : refs) out.push_back((r.table ? *r.table + "." : "") + r.name);
    return out;
  };
  // The subquery's column and the one in QUALIFY are not this level's; qualifiers compare exactly.
  EXPECT_EQ(names(scope_columns_for_table(scope, "t")), (std::vector<std::string>{"t.a", "t.g"}));
  EXPECT_EQ(names(scope_unqualified_columns(scope)), (std::vector<std::string>{"b", "f"}));
  EXPECT_TRUE(scope.column_cache.has_value());
  insert_scope_source(scope, "x", ScopeSource{});
  EXPECT_FALSE(scope.column_cache.has_value());
}

}  // namespace
}  // namespace trelvane::semantic
