// CREATE TABLE per target: its heads and forms (AS query, T-SQL SELECT INTO, LIKE, clone,
// PARTITION OF), column definitions with their constraints, identity and computed columns,
// table constraints with referential actions, table options and properties in their places,
// ALTER TABLE actions, DROP TABLE and TRUNCATE. Trees are built in their interchange form
// with only the fields a case is about; the rest are filled with their empty values.
#include <gtest/gtest.h>

#include "statement_test_support.h"

namespace trelvane::gen::testing {
namespace {

using D = DialectType;

// The extra fields win over the two defaults: a later case passes its own data_type, the custom
// type SERIAL, and expects a SERIAL in the output, not a INT. This lets a case replace the type
// wholesale without a second helper.
json column(std::string name, std::string_view type = "INT", const json& extra = json::object()) {
  return with({{"name", ident_json(std::move(name))}, {"data_type", type_of(type)}}, extra);
}
// Each case shares the table name t, so expected texts differ only in the part under test. The
// payload is filed under the create_table key, the same shape the last test walks when it edits a
// parsed tree.
json create_table(const json& extra) { return kind_node("create_table", with({{"name", table_ref("t")}}, extra)); }
// The columns go in beside extra, so a case can add table-level fields such as constraints or
// properties in one call. Forms with no column list, such as AS query, LIKE or a plain clone, call
// create_table directly instead.
json table_of(std::initializer_list<json> columns, const json& extra = json::object()) {
  return create_table(with({{"columns", arr(columns)}}, extra));
}
json one_column(const json& col) { return table_of({col}); }
// Column a is there so the constraint follows an element, which makes each expected text start
// with (a INT, or the target's spelling of that type, and also checks the separating comma.
json with_constraints(std::initializer_list<json> constraints) {
  return table_of({column("a")}, {{"constraints", arr(constraints)}});
}
// A computed column needs two entries: the ComputedColumn constraint holding the expression, and
// constraint_order naming it. With the constraint alone the writer leaves the expression out, as
// the last case of ComputedColumnsPerTarget shows with y INT.
json computed(const json& computed_column) {
  return column("y", "INT", {{"constraints", arr({{{"ComputedColumn", computed_column}}})}, {"constraint_order", arr({"ComputedColumn"})}});
}
// The single key names the constraint's variant and its value holds the fields. Constraints and
// ALTER actions in these trees are tagged the same way, so a misspelt key means a different
// variant, not a missing field.
json identity(const json& fields) { return {{"GeneratedAsIdentity", fields}}; }
// Actions keep the order they are given in, which matters for the cases that join several under
// one ADD. The extra fields belong to the statement, such as if_exists for ALTER TABLE IF EXISTS,
// and not to an action.
json alter(std::initializer_list<json> actions, const json& extra = json::object()) {
  return kind_node("alter_table", with({{"name", table_ref("t")}, {"actions", arr(actions)}}, extra));
}
json property(std::string_view kind, const json& payload) { return kind_node(kind, payload); }

// A modifier is tied to its target, while OR REPLACE is not. For PostgreSQL the TRANSIENT tree
// loses the modifier but keeps OR REPLACE, and the MULTISET tree becomes a plain CREATE TABLE.
// Dropping a modifier must not leave a double space in the head, since the texts are compared
// whole.
TEST(CreateTableWriter, HeadsPerTarget) {
  const json transient = table_of({column("a")}, {{"or_replace", true}, {"table_modifier", "TRANSIENT"}});
  const json multiset = table_of({column("a")}, {{"table_modifier", "MULTISET"}});
  // One tree covers the order of both flags: TEMPORARY goes before TABLE and IF NOT EXISTS after
  // it. Oracle differs only in the first part, where the same flag gives GLOBAL TEMPORARY.
  const json temporary = table_of({column("a")}, {{"temporary", true}, {"if_not_exists", true}});
  expect_cases({
      {std::nullopt, temporary, "CREATE TEMPORARY TABLE IF NOT EXISTS t (a INT)"},
      {D::Oracle, temporary, "CREATE GLOBAL TEMPORARY TABLE IF NOT EXISTS t (a INT)"},
      {D::Snowflake, transient, "CREATE OR REPLACE TRANSIENT TABLE t (a INT)"},
      {D::PostgreSQL, transient, "CREATE OR REPLACE TABLE t (a INT)"},
      {D::Teradata, multiset, "CREATE MULTISET TABLE t (a INT)"},
      {D::PostgreSQL, multiset, "CREATE TABLE t (a INT)"},
      {D::Hive, table_of({column("a")}, {{"table_modifier", "EXTERNAL"}}), "CREATE EXTERNAL TABLE t (a INT)"},
      {D::PostgreSQL, table_of({column("a")}, {{"temporary", true}, {"on_commit", "DeleteRows"}}),
       "CREATE TEMPORARY TABLE t (a INT) ON COMMIT DELETE ROWS"},
      {D::PostgreSQL, table_of({column("a")}, {{"inherits", arr({table_ref("p")})}}), "CREATE TABLE t (a INT) INHERITS (p)"},
      {D::PostgreSQL, table_of({column("a")}, {{"with_properties", arr({arr({"fillfactor", "70"})})}}),
       "CREATE TABLE t (a INT) WITH (fillfactor=70)"},
  });
}

// Columns and table constraints form one list: the constraint comes after the last column, with
// the same separator, although the tree holds it in a field of its own.
TEST(CreateTableWriter, ElementListAndPrettyLayout) {
  // The name column sets nullable to false and a default, and the expected order is NOT NULL
  // before DEFAULT. No constraint_order is given, so this also pins the writer's fixed order for
  // these two.
  const json tree = table_of({column("id", "INT", {{"primary_key", true}}),
                              column("name", "VARCHAR(10)", {{"nullable", false}, {"default", string_node("x")}})},
                             {{"constraints", arr({{{"Unique", {{"columns", names({"name"})}, {"columns_parenthesized", true}}}}})}});
  EXPECT_EQ(sql_of(tree), "CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(10) NOT NULL DEFAULT 'x', UNIQUE (name))");
  // Pretty output puts each element on its own line, indented by two spaces, with the closing
  // parenthesis back at the margin. The comma stays at the end of the line, so the last element
  // has none.
  EXPECT_EQ(sql_of(tree, pretty()),
            "CREATE TABLE t (\n  id INT PRIMARY KEY,\n  name VARCHAR(10) NOT NULL DEFAULT 'x',\n  UNIQUE (name)\n)");
  // Lower-casing reaches the type names as well as the keywords: VARCHAR(10) turns into
  // varchar(10).
  EXPECT_EQ(sql_of(tree, lower_keywords()),
            "create table t (id int primary key, name varchar(10) not null default 'x', unique (name))");
}

// For T-SQL the query is wrapped as a derived table called temp, and SELECT * INTO reads from it.
// The bare column a becomes a AS a, while b + 1 already has the alias c and keeps it. The
// temporary flag moves into the name, giving #t in place of a keyword.
TEST(CreateTableWriter, QueryFormsAndTsqlSelectInto) {
  // The query is parsed from SQL, not built by hand, because the case is about the statement
  // around it. Its second output is an expression with an alias, so the T-SQL form meets both an
  // unaliased and an aliased output.
  const json as_select = create_table({{"as_select", parsed("SELECT a, b + 1 AS c FROM s")}});
  expect_cases({
      {std::nullopt, as_select, "CREATE TABLE t AS SELECT a, b + 1 AS c FROM s"},
      // T-SQL has no CREATE TABLE ... AS: every output gets a name in SELECT ... INTO.
      {D::TSQL, as_select, "SELECT * INTO t FROM (SELECT a AS a, b + 1 AS c FROM s) AS temp"},
      {D::TSQL, create_table({{"temporary", true}, {"as_select", parsed("SELECT a FROM s")}}),
       "SELECT * INTO #t FROM (SELECT a AS a FROM s) AS temp"},
      {D::Teradata, create_table({{"as_select", parsed("SELECT a FROM s")}, {"with_data", false}, {"on_commit", "PreserveRows"}}),
       "CREATE TABLE t AS SELECT a FROM s WITH NO DATA ON COMMIT PRESERVE ROWS"},
  });
}

// LIKE is stored as a table constraint, so its place depends on the target: PostgreSQL writes it
// inside the parentheses, while MySQL and Snowflake write it right after the table name with no
// list. An option is a pair, and {"Including", "DEFAULTS"} gives INCLUDING DEFAULTS.
TEST(CreateTableWriter, LikeCloneAndCopyForms) {
  const json like = create_table({{"constraints", arr({{{"Like", {{"source", table_ref("s")}, {"options", arr()}}}}})}});
  // The same clone_source becomes CLONE for Snowflake and AS for ClickHouse, which can also follow
  // a column list. The is_copy flag turns it into COPY for BigQuery, while Snowflake still writes
  // CLONE with that flag set.
  const json clone = create_table({{"clone_source", table_ref("s")}});
  expect_cases({
      {D::PostgreSQL, like, "CREATE TABLE t (LIKE s)"},
      {D::MySQL, like, "CREATE TABLE t LIKE s"},
      {D::Snowflake, like, "CREATE TABLE t LIKE s"},
      {D::PostgreSQL,
       create_table({{"constraints", arr({{{"Like", {{"source", table_ref("s")}, {"options", arr({arr({"Including", "DEFAULTS"})})}}}}})}}),
       "CREATE TABLE t (LIKE s INCLUDING DEFAULTS)"},
      {D::Snowflake, clone, "CREATE TABLE t CLONE s"},
      {D::ClickHouse, clone, "CREATE TABLE t AS s"},
      {D::ClickHouse, table_of({column("a")}, {{"clone_source", table_ref("s")}}), "CREATE TABLE t (a Int32) AS s"},
      {D::Databricks, create_table({{"clone_source", table_ref("s")}, {"shallow_clone", true}}), "CREATE TABLE t SHALLOW CLONE s"},
      {D::BigQuery, create_table({{"clone_source", table_ref("s")}, {"is_copy", true}}), "CREATE TABLE t COPY s"},
      {D::Snowflake, create_table({{"clone_source", table_ref("s")}, {"is_copy", true}}), "CREATE TABLE t CLONE s"},
  });
}

// AUTOINCREMENT needs the key written on the column in SQLite, so the writer moves the table's
// PRIMARY KEY (id) onto id and drops it from the end of the list. If it did only the first half,
// the table would declare its key twice. Without a target the key stays where the tree has it.
TEST(CreateTableWriter, SqliteWritesASingleColumnKeyOnTheColumn) {
  // The key's column and the auto_increment column are the same one, id. The second column b shows
  // that the move leaves other columns alone and that no stray comma remains where the constraint
  // stood.
  const json tree = table_of({column("id", "INT", {{"auto_increment", true}}), column("b")},
                             {{"constraints", arr({{{"PrimaryKey", {{"columns", names({"id"})}}}}})}});
  expect_cases({
      {D::SQLite, tree, "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, b INTEGER)"},
      {std::nullopt, tree, "CREATE TABLE t (id INT AUTO_INCREMENT, b INT, PRIMARY KEY (id))"},
      // A named key, or one of two columns, stays a table constraint.
      {D::SQLite,
       table_of({column("id"), column("b")}, {{"constraints", arr({{{"PrimaryKey", {{"columns", names({"id", "b"})}}}}})}}),
       "CREATE TABLE t (id INTEGER, b INTEGER, PRIMARY KEY (id, b))"},
  });
}

// The options are stored as pairs of raw texts, and the target decides how a pair is joined. MySQL
// puts = between name and value for both, Doris does so for ENGINE but writes COMMENT 'x' with a
// space, and PostgreSQL drops the whole list.
TEST(CreateTableWriter, MysqlTableOptionsReachTheTargetsThatReadThem) {
  // The value of COMMENT carries its own quotes in the tree, as "'x'", while InnoDB has none. The
  // writer tells a quoted literal from a bare word by the text itself. The inner arr calls keep
  // each name and value together as an array, since a bare pair of strings could be read as an
  // object entry.
  const json tree = table_of({column("a")}, {{"mysql_table_options", arr({arr({"ENGINE", "InnoDB"}), arr({"COMMENT", "'x'"})})}});
  expect_cases({
      {D::MySQL, tree, "CREATE TABLE t (a INT) ENGINE=InnoDB COMMENT='x'"},
      {std::nullopt, tree, "CREATE TABLE t (a INT) ENGINE=InnoDB COMMENT='x'"},
      {D::Doris, tree, "CREATE TABLE t (a INT) ENGINE=InnoDB COMMENT 'x'"},
      {D::PostgreSQL, tree, "CREATE TABLE t (a INT)"},
  });
  // In pretty layout each option takes a line of its own after the closing parenthesis, at the
  // margin. On one line the same options are separated by single spaces.
  EXPECT_EQ(sql_of(tree, pretty(D::MySQL)), "CREATE TABLE t (\n  a INT\n)\nENGINE=InnoDB\nCOMMENT='x'");
}

// The start and step change form with the target: 10 and 2 become START 10 INCREMENT 2, the
// identity options START WITH 10 INCREMENT BY 2, or the arguments IDENTITY(10, 2). The order is
// always start, then step.
TEST(ColumnDefinitionWriter, AutoIncrementPerTarget) {
  const json counted = one_column(column("id", "INT", {{"auto_increment", true}, {"auto_increment_start", number_node("10")},
                                                      {"auto_increment_increment", number_node("2")}}));
  // Without a start or step no empty parentheses may appear: T-SQL gives a bare IDENTITY and
  // PostgreSQL ends at AS IDENTITY. The targets also differ in the kind of identity, with BY
  // DEFAULT for PostgreSQL and ALWAYS for Databricks.
  const json plain = one_column(column("id", "INT", {{"auto_increment", true}}));
  expect_cases({
      {std::nullopt, counted, "CREATE TABLE t (id INT AUTO_INCREMENT START 10 INCREMENT 2)"},
      {D::PostgreSQL, counted, "CREATE TABLE t (id INT GENERATED BY DEFAULT AS IDENTITY (START WITH 10 INCREMENT BY 2))"},
      {D::TSQL, counted, "CREATE TABLE t (id INTEGER IDENTITY(10, 2))"},
      {D::Redshift, counted, "CREATE TABLE t (id INTEGER IDENTITY(10, 2))"},
      {D::Snowflake, counted, "CREATE TABLE t (id INT AUTOINCREMENT START 10 INCREMENT 2)"},
      {D::PostgreSQL, plain, "CREATE TABLE t (id INT GENERATED BY DEFAULT AS IDENTITY)"},
      {D::Databricks, plain, "CREATE TABLE t (id INT GENERATED ALWAYS AS IDENTITY)"},
      {D::TSQL, plain, "CREATE TABLE t (id INTEGER IDENTITY)"},
      {D::MySQL, plain, "CREATE TABLE t (id INT AUTO_INCREMENT)"},
  });
}

// A generated identity keeps its options in tree order where the target can write them. The
// closing check runs Redshift at the Raise level, where sql_of hands back the error as text, so a
// failed generation is compared like any other result.
TEST(ColumnDefinitionWriter, IdentityOptionsAreKept) {
  // MINVALUE and CYCLE are the two fields that trigger the Redshift report; the start and
  // increment of 1 would fit its two arguments. The minimum is 0, so a writer that treated zero as
  // absent would fail the first case.
  const json full = one_column(column("id", "BIGINT", {{"constraints", arr({identity({{"always", true}, {"start", number_node("1")},
                                                                                     {"increment", number_node("1")},
                                                                                     {"minvalue", number_node("0")},
                                                                                     {"cycle", true}})})}}));
  // The always field is left out, which reads as BY DEFAULT. A cycle of false is still a stated
  // option and gives NO CYCLE for Oracle, unlike a cycle that is not given at all. Redshift has no
  // seed to copy here and fills in 1, 1.
  const json bare = one_column(column("id", "INT", {{"constraints", arr({identity({{"on_null", true}, {"cycle", false}})})}}));
  expect_cases({
      {std::nullopt, full, "CREATE TABLE t (id BIGINT GENERATED ALWAYS AS IDENTITY (START WITH 1 INCREMENT BY 1 MINVALUE 0 CYCLE))"},
      {D::Oracle, bare, "CREATE TABLE t (id INT GENERATED BY DEFAULT ON NULL AS IDENTITY (NO CYCLE))"},
      // Redshift's plain IDENTITY refuses a value given for the column, which BY DEFAULT takes.
      {D::Redshift, bare, "CREATE TABLE t (id INTEGER GENERATED BY DEFAULT AS IDENTITY(1, 1))"},
      {D::TSQL, bare, "CREATE TABLE t (id INTEGER IDENTITY)"},
  });
  // Redshift's IDENTITY(seed, step) has no bounds or cycling: dropping them is reported.
  EXPECT_EQ(sql_of(full, at_level(D::Redshift, UnsupportedLevel::Raise)),
            "Generation error: IDENTITY MINVALUE, MAXVALUE and CYCLE are not supported in this target");
}

// T-SQL writes no type for a computed column, while the other targets here keep INT. The wrapping
// differs too: HANA takes the expression without parentheses and the rest put them round it.
TEST(ColumnDefinitionWriter, ComputedColumnsPerTarget) {
  const json plain = one_column(computed({{"expression", expr("a + b")}}));
  // persisted says that the value is stored, and persistence_kind holds the word to write for it,
  // STORED or PERSISTED. In the T-SQL case not_null sits inside the computed column, not on the
  // column itself, and comes out after PERSISTED.
  const json stored = one_column(computed({{"expression", expr("a + b")}, {"persistence_kind", "STORED"}, {"persisted", true}}));
  expect_cases({
      {std::nullopt, plain, "CREATE TABLE t (y INT AS (a + b))"},
      {D::TSQL, plain, "CREATE TABLE t (y AS (a + b))"},
      {D::Spark, plain, "CREATE TABLE t (y INT GENERATED ALWAYS AS (a + b))"},
      {D::HANA, plain, "CREATE TABLE t (y INT GENERATED ALWAYS AS a + b)"},
      {D::PostgreSQL, stored, "CREATE TABLE t (y INT GENERATED ALWAYS AS (a + b) STORED)"},
      // T-SQL takes YEAR of a date only.
      {D::TSQL, one_column(computed({{"expression", expr("YEAR(d)")}, {"persistence_kind", "PERSISTED"}, {"persisted", true}, {"not_null", true}})),
       "CREATE TABLE t (y AS (YEAR(CAST(d AS DATE))) PERSISTED NOT NULL)"},
      // Without a recorded order a computed column is not one of the fixed constraints.
      {std::nullopt, one_column(column("y", "INT", {{"constraints", arr({{{"ComputedColumn", {{"expression", expr("a")}}}}})}})),
       "CREATE TABLE t (y INT)"},
  });
}

// When constraint_order is present it drives the output and each entry takes the next constraint
// of its kind. Without it the writer uses a fixed order, in which UNIQUE precedes NOT NULL even
// though the tree sets nullable first.
TEST(ColumnDefinitionWriter, ConstraintsInTheirRecordedOrder) {
  // The order lists three Checks but the tree holds two. The first entry takes a > 0 with the name
  // ck, NotNull follows with nn, the second Check takes a < 9 with no name because ck is used up,
  // and the third finds nothing left and writes nothing.
  const json checks = column("a", "INT", {{"nullable", false}, {"not_null_constraint_name", "nn"}, {"check_constraint_name", "ck"},
                                          {"constraints", arr({{{"Check", expr("a > 0")}}, {{"Check", expr("a < 9")}}})},
                                          {"constraint_order", arr({"Check", "NotNull", "Check", "Check"})}});
  // One tree meets three treatments. Without a target both parts are written, DuckDB keeps the key
  // and loses the AUTO_INCREMENT, and Materialize writes neither, leaving the NOT NULL that a
  // primary key implies.
  const json key = column("a", "INT", {{"primary_key", true}, {"auto_increment", true}, {"constraint_order", arr({"PrimaryKey", "AutoIncrement"})}});
  expect_cases({
      {std::nullopt, one_column(checks), "CREATE TABLE t (a INT CONSTRAINT ck CHECK (a > 0) CONSTRAINT nn NOT NULL CHECK (a < 9))"},
      {std::nullopt, one_column(key), "CREATE TABLE t (a INT PRIMARY KEY AUTO_INCREMENT)"},
      {D::Materialize, one_column(key), "CREATE TABLE t (a INT NOT NULL)"},
      {D::DuckDB, one_column(key), "CREATE TABLE t (a INT PRIMARY KEY)"},
      // The fixed order writes no constraint names.
      {std::nullopt, one_column(column("a", "INT", {{"nullable", false}, {"not_null_constraint_name", "nn"}, {"unique", true}})),
       "CREATE TABLE t (a INT UNIQUE NOT NULL)"},
  });
  // The NULLS NOT DISTINCT flag only adds to UNIQUE, so the tree sets both unique and
  // unique_nulls_not_distinct.
  const json nulls = one_column(column("a", "INT", {{"unique", true}, {"unique_nulls_not_distinct", true}}));
  EXPECT_EQ(sql_of(nulls, lower_keywords()), "create table t (a int unique NULLS NOT DISTINCT)");
}

// Column types and the options after them are both mapped by target. An option with no meaning for
// the target disappears, as NOT FOR REPLICATION does for MySQL, and the same encoding field is
// spelt ENCODING for Vertica and ENCODE for Redshift.
TEST(ColumnDefinitionWriter, TypesAndTrailingOptionsPerTarget) {
  // SERIAL is held as a custom type name, not as one of the known types, and replaces the INT that
  // column would set. Materialize expands it to INT NOT NULL; the other two targets here pass the
  // name through.
  const json serial = one_column(column("a", "INT", {{"data_type", {{"data_type", "custom"}, {"name", "SERIAL"}}}}));
  // The unsigned flag lives on the column, apart from the type INT. MySQL writes it as a word
  // after the type, while DuckDB folds it into the type name and gives UINTEGER.
  const json unsigned_int = one_column(column("a", "INT", {{"unsigned", true}, {"zerofill", true}}));
  expect_cases({
      // PostgreSQL keeps its serial: an identity is another column to a child table.
      {D::PostgreSQL, serial, "CREATE TABLE t (a SERIAL)"},
      {D::Materialize, serial, "CREATE TABLE t (a INT NOT NULL)"},
      {std::nullopt, serial, "CREATE TABLE t (a SERIAL)"},
      {D::MySQL, unsigned_int, "CREATE TABLE t (a INT UNSIGNED ZEROFILL)"},
      {D::DuckDB, unsigned_int, "CREATE TABLE t (a UINTEGER ZEROFILL)"},
      {D::ClickHouse, one_column(column("a", "Nullable(String)", {{"codec", "ZSTD(1)"}, {"materialized_expr", expr("b")}})),
       "CREATE TABLE t (a Nullable(String) CODEC(ZSTD(1)) MATERIALIZED b)"},
      {D::TSQL, one_column(column("a", "INT", {{"not_for_replication", true}})), "CREATE TABLE t (a INTEGER NOT FOR REPLICATION)"},
      {D::MySQL, one_column(column("a", "INT", {{"not_for_replication", true}})), "CREATE TABLE t (a INT)"},
      {D::Vertica, one_column(column("a", "INT", {{"encoding", "RLE"}})), "CREATE TABLE t (a BIGINT ENCODING RLE)"},
      {D::Redshift, one_column(column("a", "INT", {{"encoding", "ZSTD"}})), "CREATE TABLE t (a INTEGER ENCODE ZSTD)"},
  });
}

// How a name is written depends on the constraint. The primary key sets has_constraint_keyword and
// gets CONSTRAINT pk; the MySQL unique key does not, so its name follows the keyword as UNIQUE u
// (a). A named CHECK gets CONSTRAINT c1 without the flag.
TEST(TableConstraintWriter, KeysWithTheirOptions) {
  // Modifiers land in different places: CLUSTERED goes before the column list, while DEFERRABLE,
  // NOT ENFORCED and the filegroup come after it. A boolean set to false can still produce text:
  // enforced false gives NOT ENFORCED, and visible false gives INVISIBLE. The comment is stored
  // unquoted as it's and is quoted on output as 'it''s'.
  expect_cases({
      {D::PostgreSQL,
       with_constraints({{{"PrimaryKey", {{"name", ident_json("pk")}, {"columns", names({"a", "b"})}, {"has_constraint_keyword", true},
                                          {"include_columns", names({"c"})},
                                          {"modifiers", {{"deferrable", true}, {"initially_deferred", true}}}}}}}),
       "CREATE TABLE t (a INT, CONSTRAINT pk PRIMARY KEY (a, b) INCLUDE (c) DEFERRABLE INITIALLY DEFERRED)"},
      {D::TSQL,
       with_constraints({{{"PrimaryKey", {{"columns", names({"a"})}, {"modifiers", {{"clustered", "CLUSTERED"}, {"on_filegroup", ident_json("fg")}}}}}}}),
       "CREATE TABLE t (a INTEGER, PRIMARY KEY CLUSTERED (a) ON fg)"},
      {D::Snowflake, with_constraints({{{"PrimaryKey", {{"columns", names({"a"})}, {"modifiers", {{"enforced", false}, {"rely", true}}}}}}}),
       "CREATE TABLE t (a INT, PRIMARY KEY (a) NOT ENFORCED RELY)"},
      {D::PostgreSQL,
       with_constraints({{{"Unique", {{"columns", names({"a"})}, {"columns_parenthesized", true}, {"nulls_not_distinct", true}}}}}),
       "CREATE TABLE t (a INT, UNIQUE NULLS NOT DISTINCT (a))"},
      {D::PostgreSQL, with_constraints({{{"Check", {{"name", ident_json("c1")}, {"expression", expr("a > 0")}, {"modifiers", {{"not_valid", true}}}}}}}),
       "CREATE TABLE t (a INT, CONSTRAINT c1 CHECK (a > 0) NOT VALID)"},
      {D::MySQL, with_constraints({{{"Index", {{"name", ident_json("ix")}, {"columns", names({"a"})}, {"kind", "FULLTEXT"}}}}}),
       "CREATE TABLE t (a INT, FULLTEXT INDEX ix (a))"},
      // A key keeps MySQL's index options the reader put in its modifiers.
      {D::MySQL,
       with_constraints({{{"Unique", {{"name", ident_json("u")}, {"columns", names({"a"})}, {"columns_parenthesized", true},
                                      {"modifiers", {{"using", "BTREE"}, {"comment", "it's"}, {"visible", false}, {"engine_attribute", "e"}}}}}}}),
       "CREATE TABLE t (a INT, UNIQUE u (a) USING BTREE COMMENT 'it''s' INVISIBLE ENGINE_ATTRIBUTE = 'e')"},
      {D::TSQL, with_constraints({{{"PeriodForSystemTime", {{"start_col", ident_json("s")}, {"end_col", ident_json("e")}}}}}),
       "CREATE TABLE t (a INTEGER, PERIOD FOR SYSTEM_TIME (s, e))"},
      {D::PostgreSQL,
       with_constraints({{{"Exclude", {{"using", "gist"}, {"elements", arr({{{"expression", "a"}, {"operator", "&&"}}})}, {"where_clause", expr("a > 0")}}}}}),
       "CREATE TABLE t (a INT, EXCLUDE USING gist(a WITH &&) WHERE (a > 0))"},
  });
}

// Delete and update actions can sit in two places, on the foreign key or inside its reference, and
// both must reach the output. A column-level REFERENCES has just the second place. The action
// names are stored as single words, so SetNull is written SET NULL.
TEST(TableConstraintWriter, ReferentialActionsAreKept) {
  // The shared base has no actions of its own; cases add them with with(), which leaves this value
  // unchanged for the next case. MATCH FULL is held by the reference and comes before ON DELETE.
  const json reference = {{"table", table_ref("p")}, {"columns", names({"id"})}};
  expect_cases({
      {std::nullopt,
       with_constraints({{{"ForeignKey", {{"name", ident_json("fk")}, {"columns", names({"a"})}, {"references", reference},
                                          {"on_delete", "Cascade"}, {"on_update", "Restrict"}}}}}),
       "CREATE TABLE t (a INT, CONSTRAINT fk FOREIGN KEY (a) REFERENCES p (id) ON DELETE CASCADE ON UPDATE RESTRICT)"},
      // Actions held by the reference itself are written when the constraint has none.
      {D::PostgreSQL,
       with_constraints({{{"ForeignKey", {{"columns", names({"a"})},
                                          {"references", with(reference, {{"on_delete", "SetNull"}, {"match_type", "Full"}})}}}}}),
       "CREATE TABLE t (a INT, FOREIGN KEY (a) REFERENCES p (id) MATCH FULL ON DELETE SET NULL)"},
      {D::MySQL,
       one_column(column("p", "INT", {{"constraints", arr({{{"References", with(reference, {{"on_delete", "Cascade"}, {"on_update", "SetNull"}})}}})}})),
       "CREATE TABLE t (p INT REFERENCES p (id) ON DELETE CASCADE ON UPDATE SET NULL)"},
  });
}

// Both the spelling of a property and its place in the statement depend on the target. ClickHouse
// writes a comment after the query and the form without a target writes it before AS. Properties
// in post_table_properties come after the body, as the T-SQL versioning case shows.
TEST(TablePropertyWriter, FormsAndPlacesPerTarget) {
  // The engine is one tree with two spellings: ClickHouse joins it as ENGINE=MergeTree and MySQL
  // puts spaces round the sign. This is a property node, so it does not follow the path of
  // mysql_table_options, where MySQL writes ENGINE=InnoDB.
  const json engine = table_of({column("a")}, {{"properties", arr({property("engine_property", {{"this", var_node("MergeTree")}})})}});
  const json comment = property("schema_comment_property", {{"this", string_node("x")}});
  // This is a generic list of key and value pairs. The head changes with the target, to
  // TBLPROPERTIES, PROPERTIES or OPTIONS, and the key stays a quoted string in each. BigQuery's
  // own options_property holds its key as an identifier instead, so description is written bare.
  const json list = property("properties", {{"expressions", arr({property("property", {{"this", string_node("k")}, {"value", string_node("v")}})})}});
  const json listed = table_of({column("a")}, {{"properties", arr({list})}});
  // The tree needs both a property and a query, since the case is about which comes first. For
  // Hive the order also departs from the tree: the format is listed before the comment, yet
  // COMMENT 'x' is written before STORED AS PARQUET.
  const json commented_query = create_table({{"properties", arr({comment})}, {"as_select", parsed("SELECT 1 AS a")}});
  expect_cases({
      {D::ClickHouse, engine, "CREATE TABLE t (a Int32) ENGINE=MergeTree"},
      {D::MySQL, engine, "CREATE TABLE t (a INT) ENGINE = MergeTree"},
      {D::ClickHouse, commented_query, "CREATE TABLE t AS SELECT 1 AS a COMMENT 'x'"},
      {std::nullopt, commented_query, "CREATE TABLE t COMMENT 'x' AS SELECT 1 AS a"},
      {D::Hive, listed, "CREATE TABLE t (a INT) TBLPROPERTIES ('k'='v')"},
      // Spark reads USING first after the body; a table comment follows it.
      {D::Spark,
       table_of({column("a")}, {{"properties", arr({property("file_format_property", {{"this", expr("delta")}}), comment})}}),
       "CREATE TABLE t (a INT) USING delta COMMENT 'x'"},
      {D::Hive,
       table_of({column("a")}, {{"properties", arr({property("file_format_property", {{"this", expr("PARQUET")}, {"hive_format", bool_node(true)}}), comment})}}),
       "CREATE TABLE t (a INT) COMMENT 'x' STORED AS PARQUET"},
      {D::Doris, listed, "CREATE TABLE t (a INT) PROPERTIES ('k'='v')"},
      {D::BigQuery, listed, "CREATE TABLE t (a INT64) OPTIONS ('k'='v')"},
      {D::Redshift,
       table_of({column("a")}, {{"properties", arr({property("dist_key_property", {{"this", expr("a")}}),
                                                    property("dist_style_property", {{"this", var_node("KEY")}})})}}),
       "CREATE TABLE t (a INTEGER) DISTKEY(a) DISTSTYLE KEY"},
      {D::BigQuery,
       table_of({column("a")}, {{"properties", arr({property("options_property", {{"entries", arr({{{"key", ident_json("description")}, {"value", string_node("d")}}})}})})}}),
       "CREATE TABLE t (a INT64) OPTIONS (description='d')"},
      {D::Hive, table_of({column("a")}, {{"properties", arr({property("location_property", {{"this", string_node("s3://b/p")}})})}}),
       "CREATE TABLE t (a INT) LOCATION 's3://b/p'"},
      {D::TSQL,
       table_of({column("a")}, {{"post_table_properties", arr({property("with_system_versioning_property", {{"on", bool_node(true)}, {"this", expr("dbo.h")}})})}}),
       "CREATE TABLE t (a INTEGER) WITH(SYSTEM_VERSIONING=ON(HISTORY_TABLE=dbo.h))"},
  });
}

// The same action changes its keywords by target: T-SQL leaves out COLUMN after ADD, while
// PostgreSQL and the form without a target keep it. Column types are mapped as in CREATE TABLE, so
// TEXT becomes VARCHAR(MAX) for T-SQL and CLOB for Oracle.
TEST(AlterTableWriter, ColumnActionsPerTarget) {
  const json add = alter({{{"AddColumn", {{"column", column("c")}, {"if_not_exists", true}}}}});
  // Two adjacent AddColumn actions show whether the writer merges them. Oracle also drops the word
  // COLUMN but repeats ADD for the second one, so the missing word and the merging are separate
  // choices.
  const json add_two = alter({{{"AddColumn", {{"column", column("c")}}}}, {{"AddColumn", {{"column", column("d", "TEXT")}}}}});
  // The new type is nested one level down, as the SetDataType action inside AlterColumn. Hive's
  // CHANGE COLUMN takes an old and a new name, so a retype with no rename writes a twice.
  const json retype = alter({{{"AlterColumn", {{"name", ident_json("a")}, {"action", {{"SetDataType", {{"data_type", type_of("BIGINT")}}}}}}}}});
  expect_cases({
      {std::nullopt, add, "ALTER TABLE t ADD COLUMN IF NOT EXISTS c INT"},
      {D::TSQL, add, "ALTER TABLE t ADD IF NOT EXISTS c INTEGER"},
      {std::nullopt, add_two, "ALTER TABLE t ADD COLUMN c INT, ADD COLUMN d TEXT"},
      // T-SQL and Snowflake add several columns under one ADD.
      {D::TSQL, add_two, "ALTER TABLE t ADD c INTEGER, d VARCHAR(MAX)"},
      {D::Snowflake, add_two, "ALTER TABLE t ADD c INT, d VARCHAR"},
      {D::Oracle, add_two, "ALTER TABLE t ADD c INT, ADD d CLOB"},
      {D::PostgreSQL, retype, "ALTER TABLE t ALTER COLUMN a SET DATA TYPE BIGINT"},
      {D::TSQL, retype, "ALTER TABLE t ALTER COLUMN a BIGINT"},
      {D::MySQL, retype, "ALTER TABLE t MODIFY COLUMN a BIGINT"},
      {D::Databricks, retype, "ALTER TABLE t ALTER COLUMN a TYPE BIGINT"},
      {D::Hive, retype, "ALTER TABLE t CHANGE COLUMN a a BIGINT"},
      {D::PostgreSQL, alter({{{"DropColumn", {{"name", ident_json("c")}, {"if_exists", true}, {"cascade", true}}}}}),
       "ALTER TABLE t DROP COLUMN IF EXISTS c CASCADE"},
      {D::PostgreSQL, alter({{{"RenameColumn", {{"old_name", ident_json("a")}, {"new_name", ident_json("b")}}}}}),
       "ALTER TABLE t RENAME COLUMN a TO b"},
  });
}

// These actions concern the table as a whole or its constraints. AddConstraint holds the same
// constraint shape that CREATE TABLE uses, so its text matches the one in the table constraint
// tests, with ADD in front.
TEST(AlterTableWriter, TableActionsPerTarget) {
  // The new name is a full table reference with a schema, because the schema is what the targets
  // disagree on: MySQL and Snowflake keep s.u, and PostgreSQL writes u. MySQL also omits TO.
  const json rename = alter({{{"RenameTable", with(table_ref("u"), {{"schema", ident_json("s")}})}}});
  expect_cases({
      {D::MySQL, rename, "ALTER TABLE t RENAME s.u"},
      // PostgreSQL renames within the schema: the new name is written bare.
      {D::PostgreSQL, rename, "ALTER TABLE t RENAME TO u"},
      {D::Snowflake, rename, "ALTER TABLE t RENAME TO s.u"},
      {D::Snowflake, alter({{{"SwapWith", table_ref("u")}}}), "ALTER TABLE t SWAP WITH u"},
      {D::PostgreSQL,
       alter({{{"AddConstraint", {{"ForeignKey", {{"name", ident_json("fk")}, {"columns", names({"a"})},
                                                  {"references", {{"table", table_ref("p")}, {"columns", names({"id"})}}},
                                                  {"on_delete", "NoAction"}}}}}}}),
       "ALTER TABLE t ADD CONSTRAINT fk FOREIGN KEY (a) REFERENCES p (id) ON DELETE NO ACTION"},
      {D::PostgreSQL, alter({{{"DropConstraint", {{"name", ident_json("fk")}, {"if_exists", true}}}}}),
       "ALTER TABLE t DROP CONSTRAINT IF EXISTS fk"},
      {D::PostgreSQL, alter({{{"AddColumn", {{"column", column("c")}}}}}, {{"if_exists", true}}),
       "ALTER TABLE IF EXISTS t ADD COLUMN c INT"},
  });
  // T-SQL's ADD takes a list of constraints; PostgreSQL and MySQL need ADD before each.
  const json key = {{"PrimaryKey", {{"name", ident_json("pk")}, {"columns", names({"a"})}, {"has_constraint_keyword", true}}}};
  // The check carries a name but no has_constraint_keyword, unlike the primary key above it, and
  // is still expected as CONSTRAINT ck. The unnamed one after it has no CONSTRAINT part at all.
  const json check = {{"Check", {{"name", ident_json("ck")}, {"expression", expr("b > 0")}}}};
  const json unnamed_check = {{"Check", {{"expression", expr("c > 0")}}}};
  const json constraints = alter({{{"AddConstraint", key}}, {{"AddConstraint", check}}, {{"AddConstraint", unnamed_check}}});
  expect_cases({
      {D::PostgreSQL, constraints,
       "ALTER TABLE t ADD CONSTRAINT pk PRIMARY KEY (a), ADD CONSTRAINT ck CHECK (b > 0), ADD CHECK (c > 0)"},
      {D::MySQL, constraints,
       "ALTER TABLE t ADD CONSTRAINT pk PRIMARY KEY (a), ADD CONSTRAINT ck CHECK (b > 0), ADD CHECK (c > 0)"},
      {D::TSQL, constraints, "ALTER TABLE t ADD CONSTRAINT pk PRIMARY KEY (a), CONSTRAINT ck CHECK (b > 0), ADD CHECK (c > 0)"},
  });
}

// DROP TABLE holds a list of tables in names. TRUNCATE holds its first table in table and the
// others in extra_tables, each wrapped in an object of its own, and the writer joins them as t, u.
// Trailing flags have a set order: RESTART IDENTITY before CASCADE, and CASCADE CONSTRAINTS before
// PURGE.
TEST(DropAndTruncateWriter, FlagsPerTarget) {
  expect_cases({
      {D::PostgreSQL, kind_node("drop_table", {{"names", arr({table_ref("a"), table_ref("b")})}, {"if_exists", true}, {"cascade", true}}),
       "DROP TABLE IF EXISTS a, b CASCADE"},
      {D::Oracle, kind_node("drop_table", {{"names", arr({table_ref("a")})}, {"cascade_constraints", true}, {"purge", true}}),
       "DROP TABLE a CASCADE CONSTRAINTS PURGE"},
      {D::PostgreSQL,
       kind_node("truncate", {{"target", "Table"}, {"table", table_ref("t")}, {"extra_tables", arr({{{"table", table_ref("u")}}})},
                              {"identity", "Restart"}, {"cascade", true}}),
       "TRUNCATE TABLE t, u RESTART IDENTITY CASCADE"},
      {D::ClickHouse, kind_node("truncate", {{"target", "Table"}, {"table", table_ref("t")}, {"if_exists", true}, {"on_cluster", {{"this", expr("c")}}}}),
       "TRUNCATE TABLE IF EXISTS t ON CLUSTER c"},
  });
}

// Some fields hold SQL as plain text and are copied into the statement, so the writer has to check
// that a text stays within its clause. The value 70) -- would close the WITH list early and turn
// the rest of the line into a comment. Such a text stops generation, and sql_of returns the error
// message.
TEST(TableDdlStoredTexts, TextsThatWouldEndTheirClauseAreRefused) {
  // what is the part of the message that names the field at fault. It points at string literals,
  // which outlive the array, so a string_view is enough.
  struct Case {
    json tree;
    std::string_view what;
  };
  const Case cases[] = {
      {table_of({column("a")}, {{"table_modifier", "TEMP TABLE x (a INT); DROP"}}), "table modifier"},
      {table_of({column("a")}, {{"mysql_table_options", arr({arr({"ENGINE", "InnoDB; DROP TABLE x"})})}}), "table option"},
      {table_of({column("a")}, {{"with_properties", arr({arr({"fillfactor", "70) --"})})}}), "table property"},
      {one_column(column("a", "INT", {{"codec", "ZSTD(1)) --"}})), "CODEC"},
      {with_constraints({{{"Exclude", {{"elements", arr({{{"expression", "a); DROP TABLE x; --"}, {"operator", "&&"}}})}}}}}),
       "EXCLUDE element"},
  };
  // The first check shows that the text was refused and the second that the expected field was the
  // reason. Without the second, a tree refused for some other field would still pass.
  for (const Case& c : cases) {
    const std::string got = sql_of(c.tree);
    EXPECT_NE(got.find("cannot be written as one SQL fragment"), std::string::npos) << got;
    EXPECT_NE(got.find(c.what), std::string::npos) << got;
  }
  // A stored name that is not a plain word is quoted, never pasted.
  const json named = one_column(column("a", "INT", {{"nullable", false}, {"not_null_constraint_name", "n n\"x"},
                                                    {"constraint_order", arr({"NotNull"})}}));
  // The stored name is n n"x. Its space and quote rule out writing it as a plain word, so it is
  // put between double quotes and the inner quote is doubled.
  EXPECT_EQ(sql_of(named, D::PostgreSQL), "CREATE TABLE t (a INT CONSTRAINT \"n n\"\"x\" NOT NULL)");
  // An option value that is one quoted literal is written as a literal of the target.
  const json quoted = table_of({column("a")}, {{"mysql_table_options", arr({arr({"COMMENT", "'it''s'"})})},
                                               {"with_properties", arr({arr({"k", "'a''b'"})})}});
  // The stored '' stands for one quote, so the content is it's, and it is escaped again for the
  // target. MySQL doubles the quote. Copying the text unchanged would give the same result here,
  // which is why the next target matters.
  EXPECT_EQ(sql_of(quoted, D::MySQL), "CREATE TABLE t (a INT) COMMENT='it''s' WITH (k='a''b')");
  // Hive escapes with a backslash, so the same content comes out as it\'s. This shows that the
  // literal is decoded and written anew, not passed through.
  EXPECT_EQ(sql_of(quoted, D::Hive), "CREATE TABLE t (a INT) COMMENT 'it\\'s' WITH (k='a\\'b')");
  // A lone quote inside is the content itself, escaped, never a place where the literal ends.
  const json lone = table_of({column("a")}, {{"mysql_table_options", arr({arr({"COMMENT", "'x'; DROP TABLE t; --'"})})}});
  // The outer quotes are taken off and everything between them is content, including the semicolon
  // and the dashes. The single inner quote is doubled, so the whole text remains one COMMENT
  // value.
  EXPECT_EQ(sql_of(lone, D::MySQL), "CREATE TABLE t (a INT) COMMENT='x''; DROP TABLE t; --'");
  // Texts between single quotes follow the target's escaping.
  const json comment = one_column(column("a", "INT", {{"constraints", arr({{{"Comment", "it's \\"}}})}}));
  // The comment's content is it's followed by one backslash. MySQL reads a backslash as an escape,
  // so it has to be doubled, or it would swallow the closing quote.
  EXPECT_EQ(sql_of(comment, D::MySQL), "CREATE TABLE t (a INT COMMENT 'it''s \\\\')");
  // For PostgreSQL a backslash in an ordinary literal is a plain character, so it stays single and
  // just the quote is doubled.
  EXPECT_EQ(sql_of(comment, D::PostgreSQL), "CREATE TABLE t (a INT COMMENT 'it''s \\')");
  // A HANA storage property is written only when it is self-contained.
  json storage = parsed("CREATE TABLE t (a INT) unload priority 5", D::HANA);
  // The unedited tree is written first, to prove that the property normally comes through, in
  // capitals here. The refusal below is then due to the edit alone.
  EXPECT_EQ(sql_of(storage, D::HANA), "CREATE TABLE t (a INT) UNLOAD PRIORITY 5");
  // Editing one field of a parsed tree keeps the rest exactly as the reader builds it. The path
  // has to match that tree: the statement key, the first property, then the property's own key.
  storage["create_table"]["properties"][0]["storage_property"]["name"] = "PRIORITY 5; DROP TABLE x; --";
  // The message is compared whole, including the quoted text, so this also shows that no part of
  // the CREATE TABLE is returned along with the error.
  EXPECT_EQ(sql_of(storage, D::HANA),
            "Generation error: the storage property text \"PRIORITY 5; DROP TABLE x; --\" cannot be written as one SQL fragment");
}

}  // namespace
}  // namespace trelvane::gen::testing
