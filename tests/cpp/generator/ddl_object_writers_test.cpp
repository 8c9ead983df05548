// The other DDL objects per target: views, indexes, schemas and databases, types, triggers,
// functions and procedures with their bodies, sequences, partitioning properties and TiDB's
// table options; and the stored texts inside them that must not change what the SQL does.
#include <gtest/gtest.h>

#include "statement_test_support.h"

namespace trelvane::gen::testing {
namespace {

using D = DialectType;

// Base tree for the CREATE VIEW cases. The query is fixed, so an accepted case ends in AS SELECT a
// FROM t and what stands before it comes from the fields in extra. A change to the name or the
// query here has to be carried into the expected texts of the tests that use it.
json view(const json& extra) {
  return kind_node("create_view", with({{"name", table_ref("v")}, {"query", parsed("SELECT a FROM t")}}, extra));
}
// The single key column is marked descending, which is why accepted cases show a DESC inside the
// parentheses. Fields in extra are laid over this base: unique adds a word before INDEX, while
// where_clause adds a clause after the column list.
json index_on(const json& extra) {
  return kind_node("create_index", with({{"name", ident_json("ix")}, {"table", table_ref("t")},
                                         {"columns", arr({{{"column", ident_json("a")}, {"desc", true}}})}},
                                        extra));
}
// The body is an object with one key, and that key picks how it is written: Expression, Return,
// StringLiteral, Block, DollarQuoted or External. Fields in extra win over the base, so a case can
// set return_type to null and supply returns_table_body instead. INT is spelled by the target, so
// the same tree gives INT64 on BigQuery and INTEGER on T-SQL, even in cases that are about the
// body.
json function(const json& body, const json& extra = json::object()) {
  return kind_node("create_function", with({{"name", table_ref("f")},
                                            {"parameters", arr({{{"name", ident_json("x")}, {"data_type", type_of("INT")}}})},
                                            {"return_type", type_of("INT")},
                                            {"has_parens", true},
                                            {"body", body}},
                                           extra));
}
// Unlike the function tree it has no return type, so no RETURNS is expected. The body key works
// the same way, with two more forms used below: Statements holds parsed statement nodes, and
// RawBlock holds a text that brings its own BEGIN and END.
json procedure(const json& body, const json& extra = json::object()) {
  return kind_node("create_procedure",
                   with({{"name", table_ref("p")},
                         {"parameters", arr({{{"name", ident_json("x")}, {"data_type", type_of("INT")}, {"mode", "Out"}}})},
                         {"body", body}},
                        extra));
}
// The table has one INT column, so expected texts open with CREATE TABLE t (a INT) and the written
// properties follow the closing parenthesis. The PARTITION OF cases build their node by hand
// because they have no column list.
json table_with(std::initializer_list<json> properties) {
  return kind_node("create_table", {{"name", table_ref("t")},
                                    {"columns", arr({{{"name", ident_json("a")}, {"data_type", type_of("INT")}}})},
                                    {"properties", arr(properties)}});
}
// Used for the partition columns, the list of partitions and the FROM and TO bounds, each of which
// is expected in its own parentheses, as in RANGE (a) or FROM (1) TO (10).
json tuple_of(std::initializer_list<json> items) { return tuple_node(items); }

// A case with std::nullopt as its target names no dialect. When or_replace and or_alter are both
// set, only OR ALTER may appear, since the two prefixes cannot stand together. The quote in a
// Snowflake comment is escaped with a backslash, so it's becomes 'it\'s'. ClickHouse takes ON
// CLUSTER before TO.
TEST(ViewWriter, ClausesInTheirFixedOrder) {
  expect_cases({
      {std::nullopt, view({{"or_replace", true}, {"columns", arr({{{"name", ident_json("x")}, {"comment", "c"}}})}}),
       "CREATE OR REPLACE VIEW v (x COMMENT 'c') AS SELECT a FROM t"},
      {std::nullopt, view({{"or_replace", true}, {"or_alter", true}}), "CREATE OR ALTER VIEW v AS SELECT a FROM t"},
      {D::PostgreSQL, view({{"materialized", true}, {"if_not_exists", true}}),
       "CREATE MATERIALIZED VIEW IF NOT EXISTS v AS SELECT a FROM t"},
      {D::Snowflake, view({{"secure", true}, {"copy_grants", true}, {"comment", "it's"}}),
       "CREATE SECURE VIEW v COPY GRANTS COMMENT='it\\'s' AS SELECT a FROM t"},
      {D::MySQL, view({{"security", "Definer"}, {"algorithm", "MERGE"}, {"definer", "root@localhost"}}),
       "CREATE ALGORITHM=MERGE DEFINER=root@localhost VIEW v SECURITY DEFINER AS SELECT a FROM t"},
      {D::ClickHouse, view({{"materialized", true}, {"to_table", table_ref("dst")}, {"on_cluster", {{"this", expr("c1")}}}}),
       "CREATE MATERIALIZED VIEW v ON CLUSTER c1 TO dst AS SELECT a FROM t"},
      {D::PostgreSQL, kind_node("drop_view", {{"name", table_ref("v")}, {"if_exists", true}, {"materialized", true}}),
       "DROP MATERIALIZED VIEW IF EXISTS v"},
  });
}

// The place of each option matters as much as its text: PostgreSQL reads INCLUDE before WHERE, and
// T-SQL reads WITH before the ON that names the filegroup. An option is a name and value pair, so
// FILLFACTOR and 80 are joined as FILLFACTOR=80. The filegroup is a second ON after the one that
// names the table, so the two must not be swapped.
TEST(IndexWriter, OptionsPerTarget) {
  expect_cases({
      {D::PostgreSQL,
       index_on({{"unique", true}, {"if_not_exists", true}, {"using", "btree"}, {"where_clause", expr("a > 0")}, {"include_columns", names({"b"})}}),
       "CREATE UNIQUE INDEX IF NOT EXISTS ix ON t USING btree(a DESC) INCLUDE (b) WHERE a > 0"},
      {D::PostgreSQL, index_on({{"concurrently", true}}), "CREATE INDEX CONCURRENTLY ix ON t(a DESC)"},
      {D::TSQL, index_on({{"clustered", "NONCLUSTERED"}, {"on_filegroup", "fg"}, {"with_options", arr({arr({"FILLFACTOR", "80"})})}}),
       "CREATE NONCLUSTERED INDEX ix ON t(a DESC) WITH (FILLFACTOR=80) ON fg"},
      // A partition scheme keeps its column list; a quoted column stays one quoted name.
      {D::TSQL, index_on({{"on_filegroup", "ps(b, [c d])"}}), "CREATE INDEX ix ON t(a DESC) ON ps(b, [c d])"},
      {D::MySQL, kind_node("drop_index", {{"name", table_ref("ix")}, {"table", table_ref("t")}, {"if_exists", true}}),
       "DROP INDEX IF EXISTS ix ON t"},
  });
}

// The JSON form of a value decides how it is written. A database owner given as an identifier node
// stays bare, as in OWNER = bob, while an encoding given as a plain string is quoted. One
// create_type node covers enums, composites and domains, and the Domain definition changes the
// statement itself to CREATE DOMAIN. A trigger event is either a plain word or an object that
// carries columns, so Insert and Update with a are joined as INSERT OR UPDATE OF a.
TEST(SchemaTypeAndTriggerWriter, ObjectsWithTheirClauses) {
  expect_cases({
      {D::PostgreSQL,
       kind_node("create_schema", {{"name", names({"db", "s"})}, {"if_not_exists", true}, {"authorization", ident_json("bob")}}),
       "CREATE SCHEMA IF NOT EXISTS db.s AUTHORIZATION bob"},
      {D::MySQL,
       kind_node("create_database", {{"name", ident_json("d")}, {"if_not_exists", true},
                                     {"options", arr({{{"CharacterSet", "utf8mb4"}}, {{"Collate", "utf8mb4_bin"}}})}}),
       "CREATE DATABASE IF NOT EXISTS d CHARACTER SET = 'utf8mb4' COLLATE = 'utf8mb4_bin'"},
      {D::PostgreSQL, kind_node("create_database", {{"name", ident_json("d")}, {"options", arr({{{"Owner", ident_json("bob")}}, {{"Encoding", "UTF8"}}})}}),
       "CREATE DATABASE d OWNER = bob ENCODING = 'UTF8'"},
      {D::PostgreSQL, kind_node("create_type", {{"name", table_ref("mood")}, {"definition", {{"Enum", arr({"sad", "o'k"})}}}}),
       "CREATE TYPE mood AS ENUM ('sad', 'o''k')"},
      {D::PostgreSQL,
       kind_node("create_type", {{"name", table_ref("pt")}, {"definition", {{"Composite", arr({{{"name", ident_json("x")}, {"data_type", type_of("INT")}}})}}}}),
       "CREATE TYPE pt AS (x INT)"},
      {D::PostgreSQL,
       kind_node("create_type", {{"name", table_ref("d")},
                                 {"definition", {{"Domain", {{"base_type", type_of("INT")}, {"default", number_node("0")},
                                                             {"constraints", arr({{{"check", expr("VALUE > 0")}}})}}}}}}),
       "CREATE DOMAIN d AS INT DEFAULT 0 CHECK (VALUE > 0)"},
      {D::PostgreSQL,
       kind_node("create_trigger", {{"name", ident_json("tr")}, {"table", table_ref("t")}, {"timing", "Before"},
                                    {"events", arr({"Insert", {{"Update", names({"a"})}}})}, {"for_each", "Row"},
                                    {"when", expr("NEW.a > 0")}, {"when_paren", true},
                                    {"body", {{"Execute", {{"function", table_ref("f")}, {"args", arr()}}}}}}),
       "CREATE TRIGGER tr BEFORE INSERT OR UPDATE OF a ON t FOR EACH ROW WHEN (NEW.a > 0) EXECUTE FUNCTION f()"},
      {D::MySQL,
       kind_node("create_trigger", {{"name", ident_json("tr")}, {"table", table_ref("t")}, {"timing", "After"},
                                    {"events", arr({"Delete"})}, {"body", {{"Block", "SELECT 1;"}}}}),
       "CREATE TRIGGER tr AFTER DELETE ON t BEGIN SELECT 1; END"},
  });
}

// The two cases without a target show that Expression writes only the expression after AS, while
// Return also writes the word RETURN. The deterministic field has three states: true, false and
// absent, and when it is absent no such clause is written. DROP FUNCTION lists parameter types
// without names, since the types alone pick the overload.
TEST(RoutineWriter, BodiesPerTarget) {
  // The text holds quotes of its own, so each target must escape them inside the outer literal:
  // PostgreSQL doubles them, giving 'SELECT ''a''', and BigQuery puts a backslash before each.
  const json quoted = function({{"StringLiteral", "SELECT 'a'"}}, {{"language", "SQL"}});
  // The stored text has no wrapper, only the statement and its semicolon. The writer adds what the
  // target needs around it, for example $$ on PostgreSQL or BEGIN and END on T-SQL, so one tree
  // serves several targets.
  const json block = function({{"Block", "RETURN x;"}});
  expect_cases({
      {std::nullopt, function({{"Expression", expr("x + 1")}}), "CREATE FUNCTION f(x INT) RETURNS INT AS x + 1"},
      {std::nullopt, function({{"Return", expr("x + 1")}}), "CREATE FUNCTION f(x INT) RETURNS INT AS RETURN x + 1"},
      {D::PostgreSQL, quoted, "CREATE FUNCTION f(x INT) RETURNS INT LANGUAGE SQL AS 'SELECT ''a'''"},
      {D::BigQuery, quoted, "CREATE FUNCTION f(x INT64) RETURNS INT64 LANGUAGE SQL AS 'SELECT \\'a\\''"},
      {D::PostgreSQL, block, "CREATE FUNCTION f(x INT) RETURNS INT AS $$RETURN x;$$"},
      {D::TSQL, block, "CREATE FUNCTION f(x INTEGER) RETURNS INTEGER AS BEGIN RETURN x; END"},
      {D::MySQL, block, "CREATE FUNCTION f(x INT) RETURNS INT AS 'RETURN x;'"},
      {D::PostgreSQL, function({{"External", "lib.so"}}), "CREATE FUNCTION f(x INT) RETURNS INT EXTERNAL NAME 'lib.so'"},
      // The MySQL family takes neither AS before RETURN nor IMMUTABLE and VOLATILE; PostgreSQL
      // reads AS RETURN as no body at all.
      {D::MySQL, function({{"Return", expr("x + 1")}}, {{"deterministic", false}}),
       "CREATE FUNCTION f(x INT) RETURNS INT NOT DETERMINISTIC RETURN x + 1"},
      {D::PostgreSQL, function({{"Return", expr("x + 1")}}, {{"deterministic", false}}),
       "CREATE FUNCTION f(x INT) RETURNS INT VOLATILE RETURN x + 1"},
      // A body the recorded order of clauses does not place is still written, last.
      {D::MySQL, function({{"Return", expr("x + 1")}}, {{"deterministic", true}, {"property_order", arr({"Determinism"})}}),
       "CREATE FUNCTION f(x INT) RETURNS INT DETERMINISTIC RETURN x + 1"},
      // A dollar-quoted body is closed by a tag its content does not hold.
      {D::PostgreSQL, function({{"DollarQuoted", {{"content", "SELECT $$x$$"}}}}, {{"language", "plpgsql"}}),
       "CREATE FUNCTION f(x INT) RETURNS INT LANGUAGE plpgsql AS $body_1$SELECT $$x$$$body_1$"},
      {D::Snowflake, function({{"DollarQuoted", {{"content", "it's"}}}}), "CREATE FUNCTION f(x INT) RETURNS INT AS 'it\\'s'"},
      {D::PostgreSQL, function({{"Expression", parsed("SELECT 1")}}, {{"return_type", nullptr}, {"returns_table_body", "TABLE (a INT)"}}),
       "CREATE FUNCTION f(x INT) RETURNS TABLE (a INT) AS SELECT 1"},
      {D::PostgreSQL, kind_node("drop_function", {{"name", table_ref("f")}, {"parameters", arr({type_of("INT")})}, {"if_exists", true}, {"cascade", true}}),
       "DROP FUNCTION IF EXISTS f (INT) CASCADE"},
  });
}

// Parsed statements carry no separators, so the writer ends each with a semicolon: two SELECT
// nodes become SELECT 1; SELECT 2; between BEGIN and END. A Block text must bring its own
// semicolons. A dollar-quoted body already holds BEGIN and END as content, so no second pair is
// added, and the plain $$ tag is enough because the content has no $$ in it.
TEST(RoutineWriter, ProceduresPerTarget) {
  expect_cases({
      {D::TSQL, procedure({{"Block", "SELECT 1;"}}, {{"or_alter", true}}), "CREATE OR ALTER PROCEDURE p(OUT x INTEGER) AS BEGIN SELECT 1; END"},
      {std::nullopt, procedure({{"Statements", arr({parsed("SELECT 1"), parsed("SELECT 2")})}}),
       "CREATE PROCEDURE p(OUT x INT) AS BEGIN SELECT 1; SELECT 2; END"},
      {D::PostgreSQL, procedure({{"DollarQuoted", {{"content", "BEGIN NULL; END"}}}}, {{"language", "plpgsql"}}),
       "CREATE PROCEDURE p(OUT x INT) LANGUAGE plpgsql AS $$BEGIN NULL; END$$"},
  });
}

// Without property_order the clauses follow the writer's own order, not that of the fields: the
// first tree gives start before minvalue, yet MINVALUE 1 comes before START WITH 10. With
// property_order the recorded sequence is followed. A bound is either an object with Value or the
// word None, which is written as NO MAXVALUE and differs from leaving the field out. In the same
// way, cycle set to false writes NO CYCLE.
TEST(SequenceWriter, OptionsInFixedOrRecordedOrder) {
  expect_cases({
      {D::PostgreSQL,
       kind_node("create_sequence", {{"name", table_ref("s")}, {"increment", 2}, {"start", 10}, {"minvalue", {{"Value", 1}}},
                                     {"maxvalue", "None"}, {"cache", 5}, {"cycle", true}}),
       "CREATE SEQUENCE s INCREMENT BY 2 MINVALUE 1 NO MAXVALUE START WITH 10 CACHE 5 CYCLE"},
      {D::PostgreSQL,
       kind_node("create_sequence", {{"name", table_ref("s")}, {"increment", 2}, {"start", 10}, {"cycle", true},
                                     {"property_order", arr({"Start", "Increment", "Cycle"})}}),
       "CREATE SEQUENCE s START WITH 10 INCREMENT BY 2 CYCLE"},
      {D::PostgreSQL, kind_node("alter_sequence", {{"name", table_ref("s")}, {"increment", -1}, {"cycle", false}}),
       "ALTER SEQUENCE s INCREMENT BY -1 NO CYCLE"},
      {D::PostgreSQL, kind_node("alter_sequence", {{"name", table_ref("s")}, {"restart", 100}}), "ALTER SEQUENCE s RESTART WITH 100"},
  });
}

// A numeric upper bound is put in parentheses, as in LESS THAN (5), while MAXVALUE is written
// without them. A PARTITION OF whose expression is a bound spec gives FOR VALUES with both bounds;
// the one holding the plain expression x gives DEFAULT. The HANA tree sent to MySQL is expected to
// come back as a message that starts with Unsupported, so a refusal is compared like any other
// result.
TEST(PartitionWriter, PartitioningPropertiesPerTarget) {
  // Holds one partition of each kind. LESS takes a single value and gives VALUES < 10. RANGE takes
  // two, with the lower one included and the upper one excluded, giving 10 <= VALUES < 20. OTHERS
  // takes none. Only the first has a name, so the other two show that the name is optional. It is
  // built once because HANA must write it and MySQL must refuse it.
  const json hana_range = table_with({kind_node(
      "partition_by_property",
      {{"specification",
        {{"method", "RANGE"},
         {"columns", arr({expr("a")})},
         {"primary_key_check", false},
         {"ranges", arr({{{"name", ident_json("p0")}, {"kind", "LESS"}, {"values", arr({number_node("10")})}},
                         {{"kind", "RANGE"}, {"values", arr({number_node("10"), number_node("20")})}},
                         {{"kind", "OTHERS"}}})}}}})});
  expect_cases({
      {D::Doris,
       table_with({kind_node("partition_by_range_property",
                             {{"partition_expressions", tuple_of({expr("a")})},
                              {"create_expressions", tuple_of({kind_node("partition_range", {{"this", expr("p1")}, {"expressions", arr({number_node("10")})}})})}})}),
       "CREATE TABLE t (a INT) PARTITION BY RANGE (a) (PARTITION p1 VALUES LESS THAN (10))"},
      // An unnamed partition holds NULL as its name; the open bound MAXVALUE is a name.
      {D::MySQL,
       table_with({kind_node("partition_by_range_property",
                             {{"partition_expressions", tuple_of({expr("a")})},
                              {"create_expressions", tuple_of({kind_node("partition_range", {{"this", kind_node("null", nullptr)}, {"expressions", arr({number_node("5")})}}),
                                                               kind_node("partition_range", {{"this", expr("p1")}, {"expressions", arr({ident_node("MAXVALUE")})}})})}})}),
       "CREATE TABLE t (a INT) PARTITION BY RANGE (a) (PARTITION VALUES LESS THAN (5), PARTITION p1 VALUES LESS THAN MAXVALUE)"},
      {D::StarRocks,
       table_with({kind_node("partition_by_list_property",
                             {{"partition_expressions", tuple_of({expr("a")})},
                              {"create_expressions", tuple_of({kind_node("partition_list", {{"this", expr("p1")}, {"expressions", arr({number_node("1"), number_node("2")})}})})}})}),
       "CREATE TABLE t (a INT) PARTITION BY LIST (a) (PARTITION p1 VALUES IN (1, 2))"},
      {D::Doris, table_with({kind_node("distributed_by_property", {{"expressions", arr({expr("a")})}, {"kind", "HASH"}, {"buckets", number_node("10")}})}),
       "CREATE TABLE t (a INT) DISTRIBUTED BY HASH (a) BUCKETS 10"},
      {D::HANA, hana_range,
       "CREATE TABLE t (a INT) PARTITION BY RANGE (a) NO PRIMARY KEY CHECK (PARTITION p0 VALUES < 10, PARTITION 10 <= VALUES < 20, PARTITION OTHERS)"},
      {D::MySQL, hana_range, "Unsupported: HANA partitioning has no verified target mapping is not supported in mysql"},
      {D::PostgreSQL,
       kind_node("create_table", {{"name", table_ref("t")},
                                  {"partition_of", kind_node("partitioned_of_property",
                                                             {{"this", expr("parent")},
                                                              {"expression", kind_node("partition_bound_spec", {{"from_expressions", tuple_of({number_node("1")})},
                                                                                                                {"to_expressions", tuple_of({number_node("10")})}})}})}}),
       "CREATE TABLE t PARTITION OF parent FOR VALUES FROM (1) TO (10)"},
      {D::PostgreSQL,
       kind_node("create_table", {{"name", table_ref("t")},
                                  {"partition_of", kind_node("partitioned_of_property", {{"this", expr("parent")}, {"expression", expr("x")}})}}),
       "CREATE TABLE t PARTITION OF parent DEFAULT"},
  });
}

TEST(TidbWriter, OptionsInExecutableCommentsOrNotes) {
  // The two table options differ on purpose: only the second is flagged as an executable comment.
  // On TiDB the flag decides, so SHARD_ROW_ID_BITS=4 is written bare and PRE_SPLIT_REGIONS=2
  // inside a comment. On MySQL both must be in comments whatever the flag says, as the bare option
  // would not parse there.
  const json tree = kind_node(
      "create_table",
      {{"name", table_ref("t")},
       {"columns", arr({{{"name", ident_json("a")}, {"data_type", type_of("BIGINT")}, {"auto_random", {{"shard_bits", 5}, {"executable_comment", true}}}}})},
       {"tidb_table_options", arr({{{"kind", {{"type", "shard_row_id_bits"}, {"bits", 4}}}},
                                   {{"kind", {{"type", "pre_split_regions"}, {"regions", 2}}}, {"executable_comment", true}}})}});
  // PostgreSQL gets one note per table option, so the same sentence is expected twice for this
  // tree.
  expect_cases({
      {D::TiDB, tree, "CREATE TABLE t (a BIGINT /*T![auto_rand] AUTO_RANDOM(5) */) SHARD_ROW_ID_BITS=4 /*T! PRE_SPLIT_REGIONS=2 */"},
      {D::MySQL, tree, "CREATE TABLE t (a BIGINT /*T![auto_rand] AUTO_RANDOM(5) */) /*T! SHARD_ROW_ID_BITS=4 */ /*T! PRE_SPLIT_REGIONS=2 */"},
      {D::PostgreSQL, tree,
       "CREATE TABLE t (a BIGINT /* AUTO_RANDOM is only supported by the TiDB dialect */) /* TiDB table options are not supported by the "
       "target dialect */ /* TiDB table options are not supported by the target dialect */"},
  });
}

TEST(ObjectStoredTexts, TextsThatWouldEndTheirClauseAreRefused) {
  // The what field names the clause that the refusal must mention, so a case cannot pass because
  // some other part of the statement was refused.
  struct Case {
    std::optional<DialectType> target;
    json tree;
    std::string_view what;
  };
  // In the first two bodies an open quote or an open comment would swallow the END that the writer
  // adds. In the third, the END on its own line would close the writer's BEGIN early. The RETURNS
  // text has one closing parenthesis too many, so what follows it would leave the clause. Definer,
  // algorithm and index method are written without quotes, so they must stay a single value such
  // as MERGE or btree.
  const Case cases[] = {
      {D::TSQL, function({{"Block", "RETURN 'x; END"}}), "function body"},
      {D::TSQL, function({{"Block", "RETURN 1; /* open"}}), "function body"},
      {D::TSQL, function({{"Block", "RETURN 1; -- one\nEND; /* c */"}}), "function body"},
      {D::PostgreSQL, function({{"Expression", parsed("SELECT 1")}}, {{"returns_table_body", "TABLE (a INT)); DROP TABLE x; --"}}),
       "RETURNS"},
      {D::MySQL, view({{"definer", "root'@'x' SQL SECURITY INVOKER VIEW w AS SELECT 1; --"}}), "DEFINER"},
      {D::MySQL, view({{"algorithm", "MERGE VIEW w AS SELECT 1; DROP"}}), "ALGORITHM"},
      {D::PostgreSQL, index_on({{"using", "btree(a); DROP TABLE t; --"}}), "index method"},
  };
  // A refusal reaches the test as the returned text rather than as SQL, so both checks search the
  // string: first for the wording shared by these refusals, then for the clause. The text is
  // printed on failure to show what was written instead.
  for (const Case& c : cases) {
    const std::string got = c.target ? sql_of(c.tree, *c.target) : sql_of(c.tree);
    EXPECT_NE(got.find("cannot be written as one SQL fragment"), std::string::npos) << got;
    EXPECT_NE(got.find(c.what), std::string::npos) << got;
  }
  // Between dollar quotes or single quotes the same text is content, written whole.
  EXPECT_EQ(sql_of(function({{"Block", "RETURN 1; /* open"}}), D::PostgreSQL),
            "CREATE FUNCTION f(x INT) RETURNS INT AS $$RETURN 1; /* open$$");
  // A body that ends in a line comment (read without its line break) ends it before END.
  EXPECT_EQ(sql_of(function({{"Block", "RETURN 1; -- c"}}), D::TSQL),
            "CREATE FUNCTION f(x INTEGER) RETURNS INTEGER AS BEGIN RETURN 1; -- c\n END");
  // Statements, inner blocks and closed comments inside a body are its own.
  EXPECT_EQ(sql_of(function({{"Block", "IF 1 = 1 BEGIN RETURN 1; -- one\nEND; /* c */ RETURN 2;"}}), D::TSQL),
            "CREATE FUNCTION f(x INTEGER) RETURNS INTEGER AS BEGIN IF 1 = 1 BEGIN RETURN 1; -- one\nEND; /* c */ RETURN 2; END");
}

// A body written between BEGIN and END, or kept as one whole BEGIN ... END block, is written
// only when every END of its text closes a block of its own.
TEST(ObjectStoredTexts, BlockBodiesCloseOnlyTheirOwnBlocks) {
  // The writer supplies the outer BEGIN and END for this body, so an accepted case is the fixed
  // header, then BEGIN, the body unchanged, and END. Any END that the body does not open itself
  // would therefore close the outer block.
  const auto trigger = [](std::string_view body) {
    return kind_node("create_trigger", {{"name", ident_json("tr")}, {"table", table_ref("t")}, {"timing", "After"},
                                        {"events", arr({"Delete"})}, {"body", {{"Block", body}}}});
  };
  // Here the text must be the whole block, as the writer adds no BEGIN or END and only starts it
  // on a new line after the parameters.
  const auto raw_block = [](std::string_view body) { return procedure({{"RawBlock", body}}); };
  struct Case {
    DialectType target;
    json tree;
    std::string_view want;  // the statement, or the refused text's description
  };
  // An END counts only as a keyword that closes something. END IF and the END of a CASE match
  // their openers, while 'END' in a string, END in a comment, t.end and [end] are not keywords at
  // all. BEGIN TRAN opens a transaction and no block, so the END after it has no partner and the
  // body is refused. A raw block must start with BEGIN, close it, and have nothing after it but a
  // semicolon or comments; the refused ones each break one of these rules.
  const Case cases[] = {
      {D::MySQL, trigger("DELETE FROM u; END; DROP TABLE t"), "trigger body"},
      {D::MySQL, trigger("DELETE FROM u; END"), "trigger body"},
      {D::MySQL, trigger("IF 1 THEN DELETE FROM u; END IF; SET @x = CASE WHEN 1 THEN 2 END;"),
       "CREATE TRIGGER tr AFTER DELETE ON t BEGIN IF 1 THEN DELETE FROM u; END IF; SET @x = CASE WHEN 1 THEN 2 END; END"},
      {D::MySQL, trigger("SELECT 'END'; /* END */ SELECT t.end;"),
       "CREATE TRIGGER tr AFTER DELETE ON t BEGIN SELECT 'END'; /* END */ SELECT t.end; END"},
      {D::TSQL, function({{"Block", "BEGIN TRAN; RETURN 1; END"}}), "function body"},
      {D::TSQL, function({{"Block", "BEGIN TRY RETURN 1; END TRY BEGIN CATCH RETURN 0; END CATCH"}}),
       "CREATE FUNCTION f(x INTEGER) RETURNS INTEGER AS BEGIN BEGIN TRY RETURN 1; END TRY BEGIN CATCH RETURN 0; END CATCH END"},
      {D::TSQL, function({{"Block", "SELECT [end] FROM t; RETURN 1;"}}),
       "CREATE FUNCTION f(x INTEGER) RETURNS INTEGER AS BEGIN SELECT [end] FROM t; RETURN 1; END"},
      {D::MySQL, raw_block("BEGIN SELECT 1; END; DROP TABLE t"), "procedure body"},
      {D::MySQL, raw_block("SELECT 1; DROP TABLE t"), "procedure body"},
      {D::MySQL, raw_block("BEGIN SELECT 1;"), "procedure body"},
      {D::MySQL, raw_block("BEGIN WHILE 1 DO SELECT 1; END WHILE; END; /* done */"),
       "CREATE PROCEDURE p(OUT x INT) \nBEGIN WHILE 1 DO SELECT 1; END WHILE; END; /* done */"},
  };
  for (const Case& c : cases) {
    const std::string got = sql_of(c.tree, c.target);
    // The want text has two roles, told apart by its first word, so a refusal's description must
    // not start with CREATE.
    if (c.want.starts_with("CREATE")) {
      // The comparison is exact, so a body that is accepted must also keep its own spacing,
      // comments and semicolons.
      EXPECT_EQ(got, c.want);
    } else {
      EXPECT_NE(got.find("cannot be written as one SQL fragment"), std::string::npos) << got;
      EXPECT_NE(got.find(c.want), std::string::npos) << got;
    }
  }
}

}  // namespace
}  // namespace trelvane::gen::testing
