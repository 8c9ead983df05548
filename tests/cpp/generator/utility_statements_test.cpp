// COPY and PUT, LOAD DATA and EXPORT, SHOW and DESCRIBE, session and transaction statements,
// procedural blocks, GRANT and REVOKE, ANALYZE, the small utility statements and Vertica's
// own constructs.
#include <gtest/gtest.h>

#include "statement_test_support.h"

namespace trelvane::gen::testing {
namespace {

using D = DialectType;

// Builds the bare payload of one COPY parameter, without a node wrapper, so it can sit directly in
// a params array. value and values are separate slots: the FILE_FORMAT row passes a null value and
// two list entries and gets a parenthesised list, while ON_ERROR passes one value and an empty
// list. With eq false the name and value are parted by a space, as in PATTERN.
json copy_param(std::string name, const json& value, bool eq = true, json values = arr()) {
  return {{"name", std::move(name)}, {"value", value}, {"values", std::move(values)}, {"eq", eq}};
}
// Merges extra over a default COPY of table t from one stage file, so a key in extra replaces the
// default of the same name. kind set to true is what writes FROM, even when files is empty; with
// kind false and no files the text ends after the table name.
json copy(const json& extra) {
  return kind_node("copy", with({{"this", table_node("t")}, {"kind", true}, {"files", arr({string_node("@stage/path")})}}, extra));
}

// Quote escaping follows the target: Snowflake puts a backslash before the quote in it's, while
// the generic writer doubles the quote in the secret key. The credential clauses have a fixed
// order, STORAGE_INTEGRATION, then CREDENTIALS, then ENCRYPTION, whatever the order of the keys in
// the tree. An empty credentials list is still written, as ().
TEST(CopyWriters, LocationsParametersAndCredentials) {
  expect_cases({
      {D::Snowflake, copy({{"is_into", true}, {"params", arr({copy_param("FILE_FORMAT", nullptr, true, arr({expr("TYPE = 'CSV'"), expr("SKIP_HEADER = 1")})), copy_param("ON_ERROR", ident_node("CONTINUE"))})}}),
       "COPY INTO t FROM @stage/path FILE_FORMAT = (TYPE='CSV' SKIP_HEADER=1) ON_ERROR = CONTINUE"},
      {D::Snowflake, copy({{"params", arr({copy_param("PATTERN", string_node("it's"), false)})}}),
       "COPY t FROM @stage/path PATTERN 'it\\'s'"},
      {D::PostgreSQL, copy({{"files", arr({string_node("/data/x.csv")})}, {"with_wrapped", true}, {"params", arr({copy_param("format", ident_node("csv"), false)})}}),
       "COPY t FROM '/data/x.csv' WITH (format csv)"},
      {std::nullopt, copy({{"kind", true}, {"files", arr()}}), "COPY t FROM "},
      {std::nullopt, copy({{"kind", false}, {"files", arr()}}), "COPY t"},
      {std::nullopt, copy({{"files", arr({kind_node("identifier", ident_json("f`x", true))})}}),
       "COPY t FROM `f``x`"},
      {D::Redshift, copy({{"credentials", {{"credentials", arr({arr({"", "aws_iam_role=arn"})})}, {"storage", "s3_int"}, {"encryption", "(TYPE = 'AWS_SSE_S3')"}}}}),
       "COPY t FROM @stage/path STORAGE_INTEGRATION = s3_int CREDENTIALS 'aws_iam_role=arn' ENCRYPTION = (TYPE = 'AWS_SSE_S3')"},
      {std::nullopt, copy({{"credentials", {{"credentials", arr({arr({"AWS_KEY_ID", "k"}), arr({"AWS_SECRET_KEY", "s'"})})}}}}),
       "COPY t FROM @stage/path CREDENTIALS = (AWS_KEY_ID='k' AWS_SECRET_KEY='s''')"},
      {std::nullopt, copy({{"credentials", {{"credentials", arr()}, {"storage", "s"}}}}),
       "COPY t FROM @stage/path STORAGE_INTEGRATION = s CREDENTIALS = ()"},
  });
  // Credentials come before the parameters, although the tree names params first. Pretty printing
  // gives each clause its own line.
  EXPECT_EQ(sql_of(copy({{"params", arr({copy_param("FORMAT", ident_node("CSV"))})}, {"credentials", {{"credentials", arr()}}}}), pretty()),
            "COPY t\nFROM @stage/path\nCREDENTIALS = ()\nFORMAT = CSV");
  // Lowercasing reaches the statement's own keywords but not the parameter name, which keeps the
  // mixed case it was stored with, nor its value CSV.
  EXPECT_EQ(sql_of(copy({{"params", arr({copy_param("File_Format", ident_node("CSV"))})}}), lower_keywords()),
            "copy t from @stage/path File_Format = CSV");
  // A stage location is written bare only while it reads back as one stage path; else it
  // is a string literal, which stage commands read as well.
  EXPECT_EQ(sql_of(copy({{"files", arr({string_node("@s; DROP TABLE t")})}})), "COPY t FROM '@s; DROP TABLE t'");
}

// PUT writes its target by the same stage rule as COPY: bare when it reads back as one stage path,
// otherwise as a string literal. The last checks write nodes that usually sit inside another
// statement on their own, where their punctuation can differ.
TEST(CopyWriters, PutStageReferenceAndStandaloneNodes) {
  // The source is plain text with its own quoted flag, while the target is a string literal node.
  // The writer decides per target whether that literal can lose its quotes.
  const json put = kind_node("put", {{"source", "file:///tmp/a b.csv"}, {"source_quoted", true}, {"target", string_node("@%t")},
                                     {"params", arr({copy_param("AUTO_COMPRESS", expr("TRUE"))})}});
  // The same copy_param payload is written here as AUTO_COMPRESS=TRUE with no spaces, whereas COPY
  // writes ON_ERROR = CONTINUE.
  EXPECT_EQ(sql_of(put, D::Snowflake), "PUT 'file:///tmp/a b.csv' @%t AUTO_COMPRESS=TRUE");
  // Each target breaks the bare form in a different way: a space inside the path, no leading @,
  // and a quote followed by a comment start. The payload sits under the key "put", so the inner
  // object is rebuilt first and then put back whole; overriding target on the outer node would
  // leave the payload as it was. The empty params make the statement end at the target.
  for (const auto& [target, written] : {std::pair{"@st/a b", "'@st/a b'"}, std::pair{"target", "'target'"},
                                        std::pair{"@st/x'--", "'@st/x\\'--'"}})
    EXPECT_EQ(sql_of(with(put, {{"put", with(put["put"], {{"target", string_node(target)}, {"params", arr()}})}}), D::Snowflake),
              "PUT 'file:///tmp/a b.csv' " + std::string(written));
  // name and path are stored apart but share one literal when quoted is set, so the quote inside
  // the path is escaped as part of the whole text '@st/it\'s'.
  const json stage = kind_node("stage_reference", {{"name", "@st"}, {"path", "/it's"}, {"quoted", true},
                                                    {"file_format", ident_node("ff")}, {"pattern", ".*[.]csv"}});
  // The options follow the literal in parentheses, with => and commas. pattern is plain text and
  // gets quotes from the writer; file_format is a name node and stays bare.
  EXPECT_EQ(sql_of(stage, D::Snowflake), "'@st/it\\'s' (FILE_FORMAT => ff, PATTERN => '.*[.]csv')");
  EXPECT_EQ(sql_of(kind_node("copy_parameter", copy_param("NULL_IF", nullptr, true, arr({string_node("")})))), "NULL_IF = ('')");
  // A credentials node on its own has no equals sign before the parenthesis and puts commas
  // between the pairs. Inside COPY the same pairs are written after "CREDENTIALS = " and parted by
  // spaces.
  EXPECT_EQ(sql_of(kind_node("credentials", {{"credentials", arr({arr({"a", "1"}), arr({"b", "2"})})}})), "CREDENTIALS (a='1', b='2')");
}

// Optional clauses are left out when their flag is false, their list is empty or their key is
// absent, and the rest keep their order.
TEST(LoadAndExport, Forms) {
  // Each partition entry is a pair of column identifier and value. The column is marked as quoted,
  // so it takes the quote character of the target, which is a back-tick for Hive.
  const json load = kind_node("load_data", {{"local", true}, {"inpath", "/tmp/it's"}, {"overwrite", true}, {"table", table_node("t")},
                                            {"partition", arr({arr({ident_json("my col", true), number_node("1")})})},
                                            {"input_format", "a.In"}, {"serde", "a.Serde"}});
  EXPECT_EQ(sql_of(load, D::Hive),
            "LOAD DATA LOCAL INPATH '/tmp/it\\'s' OVERWRITE INTO TABLE t PARTITION(`my col` = 1) INPUTFORMAT 'a.In' SERDE 'a.Serde'");
  // The empty partition list writes no PARTITION clause, and the absent input_format and serde
  // keys are accepted. The path and table name are held apart from the keywords that are
  // lowercased.
  EXPECT_EQ(sql_of(kind_node("load_data", {{"local", false}, {"inpath", "p"}, {"overwrite", false}, {"table", table_node("t")}, {"partition", arr()}}),
                   lower_keywords()),
            "load data inpath 'p' into table t");
  const json export_all = kind_node("export", {{"this", parsed("SELECT 1")}});
  EXPECT_EQ(sql_of(export_all, D::BigQuery), "EXPORT DATA AS SELECT 1");
  EXPECT_EQ(sql_of(kind_node("export", {{"this", parsed("SELECT 1")}, {"connection", expr("c")}, {"options", arr({expr("uri = 'gs://b/*'"), expr("overwrite = TRUE")})}}), D::BigQuery),
            "EXPORT DATA WITH CONNECTION c OPTIONS (uri='gs://b/*', overwrite=TRUE) AS SELECT 1");
}

// Builds a SHOW node whose "this" holds the words after SHOW as one text, such as "PRIMARY KEYS".
// extra adds the clauses; their place in the output is chosen by the writer for the target, not by
// the order of the keys.
json show(std::string what, const json& extra = json::object()) { return kind_node("show", with({{"this", std::move(what)}}, extra)); }

TEST(ShowAndDescribe, ClauseOrdersPerTarget) {
  // This tree sets TERSE, LIKE, a scope, STARTS WITH, LIMIT and FROM together, which pins their
  // order relative to each other. limit is an object with a number and a percent flag, not a bare
  // number.
  const json snowflake = show("TABLES", {{"terse", true}, {"like", string_node("a%")}, {"scope_kind", "SCHEMA"}, {"scope", ident_node("s")},
                                         {"starts_with", string_node("a")}, {"limit", {{"this", number_node("10")}, {"percent", false}}},
                                         {"from", string_node("x")}});
  // One tree is written in two shapes. MySQL has no IN SCHEMA here: the scope becomes FROM s and
  // moves ahead of LIKE. PostgreSQL and Snowflake keep LIKE first and then write IN SCHEMA s.
  const json in_schema = show("TABLES", {{"like", string_node("a%")}, {"scope_kind", "SCHEMA"}, {"scope", ident_node("s")}});
  // For MySQL the table and its database become two FROM clauses in that order, followed by LIKE.
  // For Snowflake LIKE comes before FROM t.
  const json columns = show("COLUMNS", {{"from", ident_node("t")}, {"db", ident_node("db")}, {"like", string_node("c%")}});
  // A set flag need not reach the text: TERSE is written for Snowflake's TABLES but left out for
  // PRIMARY KEYS, although both trees hold terse as true.
  expect_cases({
      {D::Snowflake, snowflake, "SHOW TERSE TABLES LIKE 'a%' IN SCHEMA s STARTS WITH 'a' LIMIT 10 FROM 'x'"},
      {D::Snowflake, show("PRIMARY KEYS", {{"terse", true}}), "SHOW PRIMARY KEYS"},
      // MySQL reads the schema before LIKE (SHOW TABLES LIKE 'a%' FROM s does not parse there).
      {D::MySQL, in_schema, "SHOW TABLES FROM s LIKE 'a%'"},
      {D::PostgreSQL, in_schema, "SHOW TABLES LIKE 'a%' IN SCHEMA s"},
      {D::MySQL, columns, "SHOW COLUMNS FROM t FROM db LIKE 'c%'"},
      {D::Snowflake, columns, "SHOW COLUMNS LIKE 'c%' FROM t"},
      {D::MySQL, show("CREATE TABLE", {{"target", table_node("t")}}), "SHOW CREATE TABLE t"},
      {D::MySQL, show("ENGINE INNODB", {{"mutex", true}}), "SHOW ENGINE INNODB MUTEX"},
      {D::MySQL, show("GRANTS", {{"for_target", ident_node("u")}, {"where_clause", expr("x = 1")}}), "SHOW GRANTS FOR u WHERE x = 1"},
      {std::nullopt, show("ROLES", {{"history", true}, {"privileges", arr({"SELECT", "INSERT"})}}), "SHOW ROLES HISTORY WITH PRIVILEGES SELECT, INSERT"},
  });
  // The object words in "this" and the scope kind count as keywords and are lowercased, while the
  // pattern and the scope name are not part of the keyword text.
  EXPECT_EQ(sql_of(in_schema, lower_keywords(D::Snowflake)), "show tables like 'a%' in schema s");
}

// Defaults to table t with both flags false and, on purpose for the rows below, no "kind" key. A
// row that needs a kind must add it, because an absent kind and an explicit TABLE are told apart
// by some targets.
json describe(const json& extra) {
  return kind_node("describe", with({{"target", table_node("t")}, {"extended", false}, {"formatted", false}}, extra));
}

TEST(ShowAndDescribe, DescribeKindsPerTarget) {
  // The TABLE keyword depends on both tree and target. Snowflake writes it even when no kind is
  // given, Spark leaves it out even when kind is TABLE, and PostgreSQL writes it just when the
  // tree has it. Function parameters are stored as type texts and joined in parentheses after the
  // name; properties are name and value pairs written as type=stage.
  expect_cases({
      {D::Snowflake, describe(json::object()), "DESCRIBE TABLE t"},
      {D::Spark, describe({{"kind", "TABLE"}, {"extended", true}}), "DESCRIBE EXTENDED t"},
      {D::PostgreSQL, describe({{"kind", "TABLE"}}), "DESCRIBE TABLE t"},
      {D::PostgreSQL, describe(json::object()), "DESCRIBE t"},
      {D::Snowflake, describe({{"kind", "FUNCTION"}, {"target", table_node("f")}, {"params", arr({"INT", "VARCHAR(10)"})}}),
       "DESCRIBE FUNCTION f(INT, VARCHAR(10))"},
      {D::Databricks, describe({{"formatted", true}, {"partition", kind_node("partition", {{"expressions", arr({expr("ds = 1")})}})}, {"as_json", true}}),
       "DESCRIBE FORMATTED t PARTITION(ds = 1) AS JSON"},
      {D::Snowflake, describe({{"properties", arr({arr({"type", "stage"})})}}), "DESCRIBE TABLE t type=stage"},
  });
  // Athena describes on its Hive engine: back-tick quotes inside, the usual quotes after.
  const json select_name = describe({{"target", table_node("select")}});
  // The table is named after a reserved word, so it has to be quoted, and the quote character then
  // shows which engine's rules were used.
  EXPECT_EQ(sql_of(select_name, D::Athena), "DESCRIBE `select`");
  // The same table node outside DESCRIBE gets double quotes, so the switch to the Hive rules must
  // not outlast the DESCRIBE statement.
  EXPECT_EQ(sql_of(table_node("select"), D::Athena), "\"select\"");
}

// Builds one assignment as a bare payload. The kind key is present with null unless extra replaces
// it, so the rows without a scope word also check that a null kind writes nothing.
json set_item(const json& name, const json& value, const json& extra = json::object()) {
  return with({{"name", name}, {"value", value}, {"kind", nullptr}}, extra);
}
// Takes the items as a braced list and puts them into the items array; each item keeps its own
// kind, which is why one SET can hold GLOBAL x and SESSION y.
json set_statement(std::initializer_list<json> items) { return kind_node("set_statement", {{"items", arr(items)}}); }

TEST(SessionStatements, SetForms) {
  // no_equals is honoured by T-SQL alone of the two targets tried: it gives SET NOCOUNT ON there,
  // while Fabric writes SET NOCOUNT = ON from the same tree.
  const json nocount = set_statement({set_item(ident_node("NOCOUNT"), ident_node("ON"), {{"no_equals", true}})});
  // DuckDB writes the word VARIABLE; PostgreSQL leaves it out and keeps a plain SET x = 1.
  const json variable = set_statement({set_item(ident_node("x"), number_node("1"), {{"kind", "VARIABLE"}})});
  // Whether an equals sign is written depends on the name as well as on no_equals: SESSION
  // AUTHORIZATION, TRANSACTION, NAMES and IDENTITY_INSERT take their value after a space with no
  // flag set. IDENTITY_INSERT holds its table and ON as a tuple, and the writer must unpack it to
  // "t ON", without parentheses or comma.
  expect_cases({
      {std::nullopt, set_statement({set_item(ident_node("a"), number_node("1")), set_item(ident_node("b"), number_node("2"))}), "SET a = 1, b = 2"},
      {D::MySQL, set_statement({set_item(ident_node("x"), number_node("1"), {{"kind", "GLOBAL"}}), set_item(ident_node("y"), number_node("2"), {{"kind", "SESSION"}})}),
       "SET GLOBAL x = 1, SESSION y = 2"},
      {D::TSQL, nocount, "SET NOCOUNT ON"},
      {D::Fabric, nocount, "SET NOCOUNT = ON"},
      {D::DuckDB, variable, "SET VARIABLE x = 1"},
      {D::PostgreSQL, variable, "SET x = 1"},
      {D::PostgreSQL, set_statement({set_item(ident_node("SESSION AUTHORIZATION"), kind_node("identifier", ident_json("u", true)))}),
       "SET SESSION AUTHORIZATION \"u\""},
      {D::PostgreSQL, set_statement({set_item(ident_node("TRANSACTION"), ident_node("ISOLATION LEVEL READ COMMITTED"))}),
       "SET TRANSACTION ISOLATION LEVEL READ COMMITTED"},
      {D::PostgreSQL, set_statement({set_item(ident_node("TRANSACTION"), ident_node(""))}), "SET TRANSACTION"},
      {D::TSQL, set_statement({set_item(ident_node("IDENTITY_INSERT"), tuple_node({table_node("t"), ident_node("ON")}))}),
       "SET IDENTITY_INSERT t ON"},
      {D::MySQL, set_statement({set_item(ident_node("NAMES"), string_node("utf8"))}), "SET NAMES 'utf8'"},
      {D::PostgreSQL, set_statement({set_item(ident_node("search_path"), ident_node(""))}), "SET search_path"},
      // A name without value continues the value list before it: never "VARIABLE b = ".
      {D::DuckDB, set_statement({set_item(ident_node("a"), ident_node("x"), {{"kind", "VARIABLE"}}),
                                 set_item(ident_node("b"), ident_node(""), {{"kind", "VARIABLE"}})}),
       "SET VARIABLE a = x, b"},
      // A quoted variable name keeps its quotes; an unquoted one is written as held.
      {D::PostgreSQL, set_statement({set_item(kind_node("identifier", ident_json("my var", true)), number_node("1"))}),
       "SET \"my var\" = 1"},
  });
  // DEFAULT is a keyword in this place, so it is lowercased with the rest, although the tree holds
  // it as a name node.
  EXPECT_EQ(sql_of(set_statement({set_item(ident_node("SESSION AUTHORIZATION"), ident_node("DEFAULT"))}), lower_keywords()),
            "set session authorization default");
  // A refusal comes back from sql_of as text, so these tests compare the message instead of
  // catching an exception. The name is stored unquoted and holds a semicolon, so it cannot be one
  // token; the quoted "my var" above passes because its quotes make it one.
  EXPECT_EQ(sql_of(set_statement({set_item(ident_node("x; DROP TABLE t"), number_node("1"))})),
            "Generation error: the SET variable name text \"x; DROP TABLE t\" cannot be written as one SQL fragment");
  // The "set" node is a different shape from set_statement: it holds whole expressions instead of
  // name and value items, and its flags are boolean nodes rather than plain JSON booleans.
  EXPECT_EQ(sql_of(kind_node("set", {{"expressions", arr({expr("a = 1"), expr("b = 2")})}, {"tag", bool_node(true)}})), "SET TAG a = 1, b = 2");
  EXPECT_EQ(sql_of(kind_node("set", {{"expressions", arr({expr("x")})}, {"unset", bool_node(true)}, {"tag", bool_node(true)}})), "UNSET TAG x");
  // A set_item written on its own gives the scope word and assignment without SET, which belongs
  // to the enclosing statement.
  EXPECT_EQ(sql_of(kind_node("set_item", set_item(ident_node("a"), number_node("1"), {{"kind", "LOCAL"}}))), "LOCAL a = 1");
  // The expression holds just the assignment; SET is supplied by the writer.
  EXPECT_EQ(sql_of(kind_node("alter_session", {{"expressions", arr({expr("a = 1")})}}), D::Snowflake), "ALTER SESSION SET a = 1");
}

TEST(SessionStatements, UseAndPragma) {
  // The kind is a stored name, not SQL text: "Database" becomes DATABASE and "SecondaryRoles"
  // becomes two words, SECONDARY ROLES. A null kind writes no object word.
  const json use_db = kind_node("use", {{"kind", "Database"}, {"this", ident_json("db")}});
  expect_cases({
      {D::Snowflake, kind_node("use", {{"kind", "SecondaryRoles"}, {"this", ident_json("ALL")}}), "USE SECONDARY ROLES ALL"},
      {D::Teradata, use_db, "DATABASE db"},
      {D::MySQL, use_db, "USE DATABASE db"},
      {D::MySQL, kind_node("use", {{"kind", nullptr}, {"this", ident_json("db")}}), "USE db"},
      {D::SQLite, kind_node("pragma", {{"schema", ident_json("main")}, {"name", ident_json("cache_size")}, {"value", number_node("100")}, {"args", arr()}, {"use_assignment_syntax", true}}),
       "PRAGMA main.cache_size = 100"},
      {D::SQLite, kind_node("pragma", {{"name", ident_json("table_info")}, {"args", arr({ident_node("t")})}}), "PRAGMA table_info(t)"},
      {D::SQLite, kind_node("pragma", {{"name", ident_json("p")}, {"args", arr({number_node("1"), number_node("2")})}, {"use_assignment_syntax", true}}),
       "PRAGMA p = 1"},
  });
}

// Wraps the payload without defaults, so the keys in a row are the whole state the writer sees.
json transaction(const json& extra) { return kind_node("transaction", extra); }

TEST(Transactions, BeginCommitRollbackPerTarget) {
  // Here mark holds the word TRANSACTION as a name node and stands for that optional keyword, not
  // for a T-SQL log mark. PostgreSQL drops it and writes BEGIN, while Trino has its own START
  // TRANSACTION.
  const json marked = transaction({{"mark", ident_node("TRANSACTION")}});
  // The same field holding a string literal is a T-SQL mark description, and "this" is the
  // transaction name. Trino keeps neither of them.
  const json tsql_mark = transaction({{"this", ident_node("t1")}, {"mark", string_node("it's")}});
  const json rollback_to = kind_node("rollback", {{"savepoint", ident_node("s")}});
  // chain has three states: absent writes nothing, false writes AND NO CHAIN, and true writes AND
  // CHAIN. A chain given as the number 1 counts as true, but durability given as the number 1 is
  // written as OFF; the ON row uses a boolean node. The two flags must therefore not be read
  // through one shared helper without changing these results.
  expect_cases({
      {D::TSQL, marked, "BEGIN TRANSACTION"},
      {D::SQLite, marked, "BEGIN TRANSACTION"},
      {std::nullopt, marked, "BEGIN TRANSACTION"},
      {D::PostgreSQL, marked, "BEGIN"},
      {D::Trino, marked, "START TRANSACTION"},
      {D::PostgreSQL, transaction({{"mark", ident_node("START")}, {"modes", ident_node("READ ONLY")}}), "START TRANSACTION READ ONLY"},
      {D::PostgreSQL, transaction({{"this", ident_node("immediate")}}), "BEGIN immediate"},
      {D::TSQL, tsql_mark, "BEGIN TRANSACTION t1 WITH MARK 'it''s'"},
      {D::TSQL, transaction({{"this", ident_node("t1")}, {"mark", string_node("")}}), "BEGIN TRANSACTION t1 WITH MARK"},
      {D::Trino, tsql_mark, "START TRANSACTION"},
      {D::TSQL, kind_node("commit", json::object()), "COMMIT TRANSACTION"},
      {D::PostgreSQL, kind_node("commit", json::object()), "COMMIT"},
      {D::PostgreSQL, kind_node("commit", {{"this", ident_node("TRANSACTION")}}), "COMMIT TRANSACTION"},
      {D::TSQL, kind_node("commit", {{"this", ident_node("t1")}, {"durability", bool_node(true)}}),
       "COMMIT TRANSACTION t1 WITH (DELAYED_DURABILITY = ON)"},
      {D::TSQL, kind_node("commit", {{"durability", number_node("1")}}), "COMMIT TRANSACTION WITH (DELAYED_DURABILITY = OFF)"},
      {D::MySQL, kind_node("commit", {{"chain", bool_node(false)}}), "COMMIT AND NO CHAIN"},
      {D::MySQL, kind_node("commit", {{"chain", number_node("1")}}), "COMMIT AND CHAIN"},
      {D::PostgreSQL, rollback_to, "ROLLBACK TO s"},
      {D::TSQL, rollback_to, "ROLLBACK TRANSACTION TO s"},
      {D::Fabric, kind_node("rollback", json::object()), "ROLLBACK TRANSACTION"},
  });
  // For SQLite the text in "this" is a mode and goes between BEGIN and TRANSACTION, where T-SQL
  // puts its transaction name after TRANSACTION. The mode is lowercased along with the keywords.
  EXPECT_EQ(sql_of(transaction({{"this", ident_node("IMMEDIATE")}, {"mark", ident_node("TRANSACTION")}}), lower_keywords(D::SQLite)),
            "begin immediate transaction");
}

TEST(ProceduralStatements, TryCatchDeclarePrepareHeredocCall) {
  // Both bodies are lists of statements. The writer ends each statement with its own semicolon,
  // including the last one before END TRY or END CATCH.
  const json try_catch = kind_node("try_catch", {{"try_body", arr({parsed("SELECT 1"), parsed("SELECT 2")})}, {"catch_body", arr({parsed("SELECT 3")})}});
  EXPECT_EQ(sql_of(try_catch, D::TSQL), "BEGIN TRY SELECT 1; SELECT 2; END TRY BEGIN CATCH SELECT 3; END CATCH");
  EXPECT_EQ(sql_of(try_catch, D::PostgreSQL), "BEGIN TRY SELECT 1; SELECT 2; END TRY BEGIN CATCH SELECT 3; END CATCH");
  // Each body is indented one level, and the layout of each SELECT adds its own level inside that.
  // The semicolon stays on the last line of its statement.
  EXPECT_EQ(sql_of(try_catch, pretty(D::TSQL)),
            "BEGIN TRY\n  SELECT\n    1;\n  SELECT\n    2;\nEND TRY\nBEGIN CATCH\n  SELECT\n    3;\nEND CATCH");
  // With no catch_body key there is no CATCH block at all, and an empty try body leaves nothing
  // between the two markers.
  EXPECT_EQ(sql_of(kind_node("try_catch", {{"try_body", arr()}})), "BEGIN TRY END TRY");

  // Wraps one item in a DECLARE statement. The item's kind is the type as text, so a target that
  // renames types has to read that text first.
  const auto declare = [](const json& item) { return kind_node("declare", {{"expressions", arr({kind_node("declare_item", item)})}}); };
  // has_as is a hint that the target may overrule: PostgreSQL writes v AS INT = 1, while T-SQL
  // drops AS and renames the type to INTEGER. BigQuery also drops AS, and introduces the value
  // with DEFAULT instead of an equals sign.
  const json scalar = declare({{"this", ident_node("v")}, {"kind", "INT"}, {"has_as", true}, {"default", number_node("1")}});
  // For T-SQL the column types inside the table text are renamed too, so both INT columns become
  // INTEGER; PostgreSQL gives back the same text.
  const json table = declare({{"this", ident_node("@t")}, {"kind", "TABLE (a INT, b INT)"}});
  // The row with INDEX ix keeps INT where the plain table gets INTEGER: a column list holding more
  // than names and types is written as stored. PREPARE writes its parameter types in upper case
  // and leaves out the parentheses when there are none. A heredoc becomes $fn$x$fn$ for PostgreSQL
  // but an ordinary string literal for DuckDB, where the quote inside has to be doubled.
  expect_cases({
      {D::PostgreSQL, scalar, "DECLARE v AS INT = 1"},
      {D::TSQL, scalar, "DECLARE v INTEGER = 1"},
      {D::TSQL, table, "DECLARE @t TABLE (a INTEGER, b INTEGER)"},
      {D::TSQL, declare({{"this", ident_node("@t")}, {"kind", "TABLE (a INT INDEX ix)"}}), "DECLARE @t TABLE (a INT INDEX ix)"},
      {D::PostgreSQL, table, "DECLARE @t TABLE (a INT, b INT)"},
      {D::BigQuery, declare({{"this", ident_node("x")}, {"additional_names", arr({ident_node("y")})}, {"kind", "INT64"}, {"default", number_node("0")}, {"has_as", true}}),
       "DECLARE x, y INT64 DEFAULT 0"},
      {D::PostgreSQL, kind_node("prepare", {{"name", ident_json("p")}, {"statement", parsed("SELECT 1")}}), "PREPARE p AS SELECT 1"},
      {D::PostgreSQL, kind_node("prepare", {{"name", ident_json("p")}, {"parameter_types", arr({{{"data_type", "int"}}, {{"data_type", "text"}}})}, {"statement", parsed("SELECT $1")}}),
       "PREPARE p (INT, TEXT) AS SELECT $1"},
      {D::PostgreSQL, kind_node("heredoc", {{"this", ident_node("x")}, {"tag", ident_node("fn")}}), "$fn$x$fn$"},
      {D::DuckDB, kind_node("heredoc", {{"this", string_node("it's")}}), "'it''s'"},
  });

  // The procedure name is a list of identifiers joined by dots, and the empty hints list writes
  // nothing.
  const json call = kind_node("call", {{"name", arr({ident_json("a"), ident_json("b")})}, {"arguments", arr({expr("x"), expr("y")})}, {"asynchronous", true}, {"hints", arr()}});
  // CALL and ASYNC stay in upper case even under the lowercase option, unlike the keywords of the
  // other statements in this test file that take it.
  EXPECT_EQ(sql_of(call, lower_keywords(D::HANA)), "CALL a.b(x, y) ASYNC");
  EXPECT_EQ(sql_of(call), "Unsupported: HANA CALL requires a verified target procedure signature is not supported in generic");
}

// Builds a grantee payload. A group is made by merging is_group over the result, because the
// helper has a switch for roles only.
json principal(std::string name, bool role = false) { return {{"name", ident_json(std::move(name))}, {"is_role", role}}; }
// Columns are plain strings; an empty list gives the privilege name without parentheses.
json privilege(std::string name, json columns = arr()) { return {{"name", std::move(name)}, {"columns", std::move(columns)}}; }

TEST(PrivilegeStatements, GrantAndRevoke) {
  // Combines column privileges, a role, a group, the grant option and AS, so one expected text
  // fixes their order. Columns belong to their own privilege: SELECT(a, b) does not pass them on
  // to ALL PRIVILEGES.
  const json grant = kind_node("grant", {{"privileges", arr({privilege("SELECT", arr({"a", "b"})), privilege("ALL PRIVILEGES")})},
                                         {"kind", "TABLE"}, {"securable", ident_json("t")},
                                         {"principals", arr({principal("r", true), with(principal("g"), {{"is_group", true}})})},
                                         {"grant_option", true}, {"as_principal", ident_json("admin")}});
  EXPECT_EQ(sql_of(grant), "GRANT SELECT(a, b), ALL PRIVILEGES ON TABLE t TO ROLE r, GROUP g WITH GRANT OPTION AS admin");
  EXPECT_EQ(sql_of(grant, lower_keywords()), "grant select(a, b), all privileges on table t to role r, group g with grant option as admin");
  // The function name is stored unquoted. The PostgreSQL text has MY_FUNC, which names the same
  // function as my_func there because unquoted names are folded; MySQL keeps the stored spelling.
  // The parameter types follow the name directly.
  const json function = kind_node("grant", {{"privileges", arr({privilege("EXECUTE")})}, {"kind", "FUNCTION"}, {"securable", ident_json("my_func")},
                                            {"function_params", arr({"INT", "TEXT"})}, {"principals", arr({principal("u")})}, {"grant_option", false}});
  EXPECT_EQ(sql_of(function, D::PostgreSQL), "GRANT EXECUTE ON FUNCTION MY_FUNC(INT, TEXT) TO u");
  EXPECT_EQ(sql_of(function, D::MySQL), "GRANT EXECUTE ON FUNCTION my_func(INT, TEXT) TO u");
  // In REVOKE the grant option moves to the front as GRANT OPTION FOR, and TO becomes FROM.
  // cascade and restrict are both set here, and just CASCADE is written, since the two exclude
  // each other.
  const json revoke = kind_node("revoke", {{"privileges", arr({privilege("SELECT")})}, {"securable", ident_json("t")}, {"principals", arr({principal("u")})},
                                           {"grant_option", true}, {"cascade", true}, {"restrict", true}});
  EXPECT_EQ(sql_of(revoke), "REVOKE GRANT OPTION FOR SELECT ON t FROM u CASCADE");
  EXPECT_EQ(sql_of(kind_node("grant", {{"privileges", arr()}, {"securable", ident_json("t")}, {"principals", arr()}, {"grant_option", false}})),
            "GRANT  ON t TO ");
  // When a grantee is marked as both role and group, ROLE wins. The name holds a space, so it is
  // quoted even though it was not marked as quoted.
  EXPECT_EQ(sql_of(kind_node("grant_principal", with(principal("x y", true), {{"is_group", true}}))), "ROLE \"x y\"");
  // The securable's parts are quoted each on its own for the target; a part that is no plain
  // word, or a text that is no list of parts, is quoted and never pasted.
  auto securable = [&](std::string name, bool quoted) {
    // quoted decides how the name text is read: when true it is one finished name, and when false
    // it may be a dotted list that the writer splits.
    return kind_node("grant", {{"privileges", arr({privilege("SELECT")})}, {"securable", ident_json(std::move(name), quoted)},
                               {"principals", arr({principal("u")})}, {"grant_option", false}});
  };
  // The first row splits "Sch"."My T" into two parts and quotes each again with back-ticks. db.*
  // splits too and keeps its star bare. a.b marked as quoted stays one name with a dot in it. The
  // last three cannot be split: one is not made of plain words, one has a quote with no partner,
  // and a..b has an empty middle part. Each becomes a single quoted name, with an inner quote
  // doubled.
  expect_cases({
      {D::MySQL, securable("\"Sch\".\"My T\"", false), "GRANT SELECT ON `Sch`.`My T` TO u"},
      {D::PostgreSQL, securable("db.*", false), "GRANT SELECT ON db.* TO u"},
      {D::PostgreSQL, securable("a.b", true), "GRANT SELECT ON \"a.b\" TO u"},
      {D::PostgreSQL, securable("t TO x; DROP TABLE y", false), "GRANT SELECT ON \"t TO x; DROP TABLE y\" TO u"},
      {D::PostgreSQL, securable("x\".y", false), "GRANT SELECT ON \"x\"\".y\" TO u"},
      {D::PostgreSQL, securable("a..b", false), "GRANT SELECT ON \"a..b\" TO u"},
  });
  // The standalone node stores the privilege as name and column nodes under this and expressions,
  // not as the strings used by the helper, yet gives the same SELECT(a, b).
  EXPECT_EQ(sql_of(kind_node("grant_privilege", {{"this", ident_node("SELECT")}, {"expressions", arr({ident_node("a"), ident_node("b")})}})), "SELECT(a, b)");
}

json analyze(const json& extra) { return kind_node("analyze", extra); }

TEST(AnalyzeStatements, StatementAndActions) {
  // Shared by two rows as the action of an ANALYZE statement. "this" is written after STATISTICS,
  // while the option key used in the DELTA row goes before it.
  const json compute = kind_node("analyze_statistics", {{"kind", "COMPUTE"}, {"this", ident_node("NOSCAN")}});
  // The word for the property list depends on the target: PROPERTIES for Doris, OPTIONS for
  // BigQuery and WITH for the generic writer. The Doris row also fixes the order partition, mode,
  // action, properties. VERBOSE is written without quotes although its identifier is marked as
  // quoted, because an option is a keyword there.
  expect_cases({
      {D::PostgreSQL, analyze({{"options", arr({kind_node("identifier", ident_json("VERBOSE", true)), ident_node("SKIP_LOCKED")})}, {"this", table_node("t")}}),
       "ANALYZE VERBOSE SKIP_LOCKED t"},
      {D::MySQL, analyze({{"kind", "TABLE"}, {"this", table_node("t")}, {"columns", arr({"a", "b"})}}), "ANALYZE TABLE t(a, b)"},
      {D::Spark, analyze({{"kind", "TABLE"}, {"this", table_node("t")}, {"expression", compute}}), "ANALYZE TABLE t COMPUTE STATISTICS NOSCAN"},
      {D::Spark, kind_node("analyze_statistics", {{"kind", "COMPUTE"}, {"option", ident_node("DELTA")}}), "COMPUTE DELTA STATISTICS"},
      {D::Spark, kind_node("analyze_statistics", {{"kind", "COMPUTE"}, {"this", ident_node("FOR COLUMNS")}, {"expressions", arr({expr("a"), expr("b")})}}),
       "COMPUTE STATISTICS FOR COLUMNS a, b"},
      {D::Oracle, kind_node("analyze_delete", {{"kind", "SYSTEM"}}), "DELETE SYSTEM STATISTICS"},
      {D::Oracle, kind_node("analyze_delete", json::object()), "DELETE STATISTICS"},
      {D::Oracle, kind_node("analyze_validate", {{"kind", "STRUCTURE"}, {"this", ident_node("CASCADE")}, {"expression", table_node("t")}}),
       "VALIDATE STRUCTURE CASCADE INTO t"},
      {D::Oracle, kind_node("analyze_list_chained_rows", json::object()), "LIST CHAINED ROWS"},
      {D::MySQL, kind_node("analyze_histogram", {{"this", ident_node("UPDATE")}, {"expressions", arr({expr("c1"), expr("c2")})}, {"update_options", ident_node("MANUAL")}}),
       "UPDATE HISTOGRAM ON c1, c2 MANUAL UPDATE"},
      {std::nullopt, kind_node("analyze_sample", {{"kind", "PERCENT"}, {"sample", number_node("10")}}), "SAMPLE 10 PERCENT"},
      {std::nullopt, kind_node("analyze_sample", {{"kind", ""}, {"sample", number_node("10")}}), "SAMPLE 10 "},
      {D::Doris, analyze({{"this", table_node("t")}, {"partition", expr("p")}, {"mode", ident_node("WITH SYNC")}, {"expression", compute},
                          {"properties", arr({expr("'a' = 'b'")})}}),
       "ANALYZE t p WITH SYNC COMPUTE STATISTICS NOSCAN PROPERTIES ('a'='b')"},
      {D::BigQuery, analyze({{"this", table_node("t")}, {"properties", arr({expr("a = 1")})}}), "ANALYZE t OPTIONS (a=1)"},
      {std::nullopt, analyze({{"this", table_node("t")}, {"properties", arr({expr("a = 1")})}}), "ANALYZE t WITH (a=1)"},
  });
  // Upper-case names are used here to show that T and A keep their case while ANALYZE TABLE is
  // lowercased.
  EXPECT_EQ(sql_of(analyze({{"kind", "TABLE"}, {"this", table_node("T")}, {"columns", arr({"A"})}}), lower_keywords()), "analyze table T(A)");
}

TEST(UtilityStatements, SmallStatementsAndClauses) {
  // One exists flag has opposite meanings: ATTACH writes IF NOT EXISTS, DETACH writes IF EXISTS.
  // DETACH also adds DATABASE just when IF EXISTS is written. ON EMPTY comes before ON ERROR
  // whatever the key order. Empty nodes are not treated alike: an on_condition without parts
  // writes no text, while a schema with neither name nor columns is an error.
  expect_cases({
      {D::Spark, kind_node("cache", {{"table", ident_json("t")}, {"lazy", true}, {"options", arr({arr({string_node("storageLevel"), string_node("DISK_ONLY")})})}, {"query", parsed("SELECT 1")}}),
       "CACHE LAZY TABLE t OPTIONS('storageLevel' = 'DISK_ONLY') AS SELECT 1"},
      {D::Spark, kind_node("cache", {{"table", ident_json("t")}, {"lazy", false}, {"options", arr()}}), "CACHE TABLE t"},
      {D::Spark, kind_node("uncache", {{"table", ident_json("t")}, {"if_exists", true}}), "UNCACHE TABLE IF EXISTS t"},
      {D::DuckDB, kind_node("detach", {{"this", ident_node("d")}, {"exists", true}}), "DETACH DATABASE IF EXISTS d"},
      {D::DuckDB, kind_node("detach", {{"this", ident_node("d")}}), "DETACH d"},
      {D::DuckDB, kind_node("attach", {{"this", ident_node("x")}, {"exists", true}, {"expressions", arr({ident_node("READ_ONLY")})}}), "ATTACH IF NOT EXISTS x (READ_ONLY)"},
      {D::PostgreSQL, kind_node("comment", {{"this", table_node("v")}, {"kind", "VIEW"}, {"expression", string_node("x")}, {"exists", true}, {"materialized", true}}),
       "COMMENT IF EXISTS ON MATERIALIZED VIEW v IS 'x'"},
      {D::DuckDB, kind_node("install", {{"this", ident_node("ext")}, {"force", bool_node(false)}, {"from_", ident_node("community")}}), "FORCE INSTALL ext FROM community"},
      {D::DuckDB, kind_node("summarize", {{"this", table_node("t")}, {"table", bool_node(true)}}), "SUMMARIZE TABLE t"},
      {D::Teradata, kind_node("query_band", {{"this", string_node("a=1;")}, {"update", bool_node(true)}, {"scope", ident_node("TRANSACTION")}}),
       "SET QUERY_BAND = 'a=1;' UPDATE FOR TRANSACTION"},
      // The statement is SET QUERY_BAND for every target: without SET it is no statement.
      {std::nullopt, kind_node("query_band", {{"this", string_node("a=1;")}}), "SET QUERY_BAND = 'a=1;'"},
      {std::nullopt, kind_node("on_condition", {{"error", expr("NULL")}, {"empty", expr("1")}}), "1 ON EMPTY NULL ON ERROR"},
      {std::nullopt, kind_node("on_condition", json::object()), ""},
      {std::nullopt, kind_node("next_value_for", {{"this", ident_node("s")}, {"order", expr("x")}}), "NEXT VALUE FOR s OVER (x)"},
      {std::nullopt, kind_node("user_defined_function", {{"this", ident_node("f")}, {"wrapped", bool_node(true)}}), "(f)()"},
      {std::nullopt, kind_node("schema", {{"this", ident_node("t")}, {"expressions", arr({ident_node("a"), ident_node("b")})}}), "t (a, b)"},
      {std::nullopt, kind_node("schema", json::object()), "Generation error: A schema with neither a name nor columns cannot be written"},
  });
  // KILL's kind is a keyword: a word is written, anything else is refused.
  json kill = parsed("KILL CONNECTION 7", D::MySQL);
  // The unchanged tree is written first, so the failure below can come only from the altered kind.
  EXPECT_EQ(sql_of(kill, D::MySQL), "KILL CONNECTION 7");
  // Replaces the kind inside the parsed tree. The path must name the field the parser filled, or
  // the writer would still see CONNECTION.
  kill["kill"]["kind"] = "QUERY 7; DROP TABLE t; --";
  EXPECT_EQ(sql_of(kill, D::MySQL),
            "Generation error: the KILL kind text \"QUERY 7; DROP TABLE t; --\" cannot be written as one SQL fragment");
}

TEST(UtilityStatements, ExecuteTextsAreWrittenOnlyWhenSelfContained) {
  // One statement with a return variable, a named parameter and a trailing option, so that each
  // stored text can be spoiled in turn.
  const json exec = parsed("EXEC @rc = dbo.proc @a = 1, @b OUTPUT WITH RECOMPILE", D::TSQL);
  // The short EXEC is written as EXECUTE; the rest of the statement comes back unchanged.
  EXPECT_EQ(sql_of(exec, D::TSQL), "EXECUTE @rc = dbo.proc @a = 1, @b OUTPUT WITH RECOMPILE");
  const std::string bad = "@x; DROP TABLE t; --";
  // Each copy is altered in one place, so each error has a single cause and its message has to
  // name that field.
  json status = exec, parameter = exec, suffix = exec;
  status["execute"]["return_status"] = bad;
  parameter["execute"]["parameters"][0]["name"] = bad;
  suffix["execute"]["suffix"] = bad;
  // The second member is the field's name as the message gives it. The rest of the message is the
  // same for the three trees and repeats the refused text in full.
  for (const auto& [tree, what] : {std::pair{status, "EXECUTE return variable"}, std::pair{parameter, "EXECUTE parameter name"},
                                   std::pair{suffix, "EXECUTE option"}})
    EXPECT_EQ(sql_of(tree, D::TSQL), "Generation error: the " + std::string(what) + " text \"" + bad +
                                         "\" cannot be written as one SQL fragment");
}

// All Vertica forms share one node type; the kind inside the payload chooses the form, and so the
// other keys it needs.
json vertica(const json& payload) { return kind_node("vertica", payload); }
// Supplies an empty order_by, which writes no ORDER BY clause, as the flex table shows.
json physical(const json& extra = json::object()) { return with({{"order_by", arr()}}, extra); }

TEST(VerticaStatements, NativeForms) {
  // The physical properties are written after the query in a fixed order: ORDER BY, segmentation,
  // then KSAFE. A level writes its number, as in KSAFE 1, while the default kind used by the flex
  // table writes the bare word.
  const json projection = vertica({{"kind", "projection"}, {"name", table_ref("p")}, {"columns", arr()},
                                   {"query", parsed("SELECT a, b FROM t")},
                                   {"physical", physical({{"order_by", arr({{{"this", expr("a")}, {"desc", false}, {"explicit_asc", false}, {"nulls_auto", false}}})},
                                                          {"segmentation", {{"kind", "segmented"}, {"expression", expr("HASH(a)")}, {"offset", 1}}},
                                                          {"ksafe", {{"kind", "level"}, {"value", 1}}}})}});
  // Only the embedded query is lowercased; CREATE PROJECTION, SEGMENTED BY and the other words of
  // the native form stay in upper case.
  EXPECT_EQ(sql_of(projection, lower_keywords(D::Vertica)),
            "CREATE PROJECTION p AS select a, b from t ORDER BY a SEGMENTED BY HASH(a) ALL NODES OFFSET 1 KSAFE 1");
  // LOCAL is a flag of the statement, but it is written between FROM and the source. Options
  // follow the sources as a name and value without an equals sign.
  const json copy = vertica({{"kind", "copy"}, {"table", table_ref("t")}, {"columns", arr()}, {"local", true}, {"sources", arr({string_node("/f")})},
                             {"options", arr({{{"name", ident_json("DELIMITER")}, {"value", string_node("|")}}})}});
  EXPECT_EQ(sql_of(copy, D::Vertica), "COPY t FROM LOCAL '/f' DELIMITER '|'");
  json bad_option = copy;
  // Option names are compared as stored: DELIMITER is accepted and delimiter is refused, so a
  // builder of such trees must supply the upper-case form.
  bad_option["vertica"]["options"][0]["name"] = ident_json("delimiter");
  EXPECT_EQ(sql_of(bad_option, D::Vertica), "Generation error: Invalid COPY option");
  // A flex table wraps an ordinary create_table node and adds FLEX and the physical clauses. With
  // no columns the parentheses are still written.
  const json flex = vertica({{"kind", "flex_table"}, {"this", kind_node("create_table", {{"name", table_ref("f")}, {"columns", arr()}, {"constraints", arr()},
                                                                                       {"if_not_exists", false}, {"temporary", false}, {"or_replace", false}})},
                             {"physical", physical({{"ksafe", {{"kind", "default"}}}})}});
  EXPECT_EQ(sql_of(flex, D::Vertica), "CREATE FLEX TABLE f() KSAFE");
  // year_month selects INTERVALYM, and the precision follows that word directly. A unit keeps its
  // stored case, and an end unit may carry a precision such as SECOND(3), but nothing after it.
  // The cast operand a + 1 gets parentheses because ::! would otherwise bind to 1 alone, and int
  // becomes BIGINT because Vertica integers have 64 bits. The date difference form exists for
  // translation to other targets and is refused for Vertica itself.
  expect_cases({
      {D::Vertica, vertica({{"kind", "set"}, {"values", arr({number_node("1"), number_node("2")})}}), "SET[1, 2]"},
      {D::Vertica, vertica({{"kind", "interval"}, {"this", string_node("1-2")}, {"precision", 2}, {"year_month", true}, {"unit", "YEAR"}, {"end_unit", "MONTH"}}),
       "INTERVALYM(2) '1-2' YEAR TO MONTH"},
      {D::Vertica, vertica({{"kind", "interval"}, {"this", string_node("1")}, {"year_month", false}, {"unit", "day"}, {"end_unit", "SECOND(3)"}}),
       "INTERVAL '1' day TO SECOND(3)"},
      // Unit texts are only the interval units: a text from a dict is never pasted.
      {D::Vertica, vertica({{"kind", "interval"}, {"this", string_node("1")}, {"year_month", false}, {"unit", "DAY; DROP TABLE t"}}),
       "Generation error: the interval unit text \"DAY; DROP TABLE t\" cannot be written as one SQL fragment"},
      {D::Vertica, vertica({{"kind", "interval"}, {"this", string_node("1")}, {"year_month", false}, {"end_unit", "SECOND(3) x"}}),
       "Generation error: the interval unit text \"SECOND(3) x\" cannot be written as one SQL fragment"},
      {D::Vertica, vertica({{"kind", "safe_cast"}, {"this", expr("a + 1")}, {"to", {{"data_type", "int"}}}}), "(a + 1)::!BIGINT"},
      {D::Vertica, vertica({{"kind", "historical"}, {"this", parsed("SELECT 1")}, {"point", {{"kind", "latest"}}}}), "AT EPOCH LATEST SELECT 1"},
      {D::Vertica, vertica({{"kind", "interpolate"}, {"left", expr("a")}, {"right", expr("b")}, {"previous", true}}), "a INTERPOLATE PREVIOUS VALUE b"},
      {D::Vertica, vertica({{"kind", "boundary_date_diff"}, {"start", expr("a")}, {"end", expr("b")}, {"unit", "Day"}}),
       "Unsupported: lowered Vertica semantics is not supported in vertica"},
      {D::Oracle, vertica({{"kind", "partition_best"}}), "Unsupported: native Vertica expression is not supported in oracle"},
  });
}

TEST(VerticaStatements, TranslationsForPostgresAndDuckDb) {
  // Vertica counts array elements from 0 and both targets from 1, so a constant index is raised by
  // one: 0 becomes arr[1]. A negative index gives NULL, and so does 2147483647, because adding one
  // would leave the 32-bit range of a subscript.
  const auto access = [](const json& index) { return vertica({{"kind", "array_access"}, {"this", expr("arr")}, {"indices", arr({index})}}); };
  // Vertica's end bound is exclusive and PostgreSQL's is inclusive, so only the start is shifted:
  // bounds 1 and 3 mean elements 1 and 2 counted from 0, which are 2 and 3 counted from 1, hence
  // [2:3]. A null start becomes 1. The largest unsigned 64-bit start has no successor, so it is
  // reported as an overflow.
  const auto slice = [](const json& start, const json& end) { return vertica({{"kind", "array_slice"}, {"this", expr("arr")}, {"start", start}, {"end", end}}); };
  // A plain column may be repeated in a CASE, but f(x) is written once so it runs once. It is
  // clamped to -1..2147483647, raised by one and reduced modulo 2147483648: 0 gives 1, while -1
  // and 2147483647 both give 0, which lies outside an array that starts at 1 and so yields NULL.
  // The day difference truncates both ends first, so it counts midnights crossed: 23:59 to 00:01
  // gives 1. Its subquery names each operand once.
  expect_cases({
      {D::PostgreSQL, access(number_node("0")), "arr[1]"},
      {D::PostgreSQL, access(number_node("-1")), "arr[NULL]"},
      {D::PostgreSQL, access(number_node("2147483647")), "arr[NULL]"},
      {D::PostgreSQL, access(expr("i")), "arr[CASE WHEN i < 0 OR i >= 2147483647 THEN NULL ELSE i + 1 END]"},
      {D::PostgreSQL, access(expr("f(x)")), "arr[CAST((LEAST(GREATEST(CAST(F(x) AS BIGINT), -1), 2147483647) + 1) % 2147483648 AS INT)]"},
      {D::DuckDB, vertica({{"kind", "array_access"}, {"this", expr("a || b")}, {"indices", arr({number_node("0")})}}), "(a || b)[1]"},
      {D::PostgreSQL, slice(number_node("1"), number_node("3")), "(arr)[2:3]"},
      {D::PostgreSQL, slice(nullptr, number_node("3")), "(arr)[1:3]"},
      {D::PostgreSQL, slice(expr("i"), number_node("3")),
       "Unsupported: Vertica array slices with dynamic or negative bounds is not supported in postgresql"},
      {D::PostgreSQL, slice(number_node("18446744073709551615"), nullptr), "Generation error: Array slice bound overflow"},
      {D::DuckDB, vertica({{"kind", "boundary_date_diff"}, {"start", expr("a")}, {"end", expr("b")}, {"unit", "Month"}}), "DATE_DIFF('month', a, b)"},
      {D::DuckDB, vertica({{"kind", "boundary_date_diff"}, {"start", expr("a")}, {"end", expr("b")}, {"unit", "Week"}}),
       "Unsupported: Vertica DATEDIFF week cutoff requires engine verification is not supported in target"},
      {D::PostgreSQL, vertica({{"kind", "boundary_date_diff"}, {"start", expr("a")}, {"end", expr("b")}, {"unit", "Day"}}),
       "(SELECT CAST((EXTRACT(EPOCH FROM DATE_TRUNC('day', _trelvane_d.end_value)) / 86400) - (EXTRACT(EPOCH FROM "
       "DATE_TRUNC('day', _trelvane_d.start_value)) / 86400) AS BIGINT) FROM (SELECT a AS start_value, b AS end_value) AS _trelvane_d)"},
      {D::PostgreSQL, vertica({{"kind", "binary"}, {"hex", "0aff"}}), "DECODE('0aff', 'hex')"},
      {D::DuckDB, vertica({{"kind", "binary"}, {"hex", "0aff"}}), "UNHEX('0aff')"},
      {D::Vertica, vertica({{"kind", "binary"}, {"hex", "0a'; --"}}), "Generation error: Vertica binary literal holds a non-hex digit"},
  });
}


// Texts a statement holds as source text are written only while they read as whole tokens of
// the target; a dict that smuggles in a quote, comment or separator is refused.
TEST(StatementStoredTexts, TextsThatWouldSwallowWhatFollowsAreRefused) {
  // Each of the three parsed trees is first written unchanged, to show that the stored text is
  // accepted, and is then altered in one field.
  json timed = parsed("SELECT * FROM t FOR SYSTEM_TIME AS OF '2020-01-01'", D::TSQL);
  EXPECT_EQ(sql_of(timed, D::TSQL), "SELECT * FROM t FOR SYSTEM_TIME AS OF '2020-01-01'");
  // The trailing -- would turn whatever is written after the table into a comment.
  timed["select"]["from"]["expressions"][0]["table"]["system_time"] = "FOR SYSTEM_TIME AS OF 'x' --";
  json kinded = parsed("SELECT AS STRUCT 1 AS a", D::BigQuery);
  EXPECT_EQ(sql_of(kinded, D::BigQuery), "SELECT AS STRUCT 1 AS a");
  // The kind is written between SELECT AS and the columns, so a semicolon in it would split the
  // query in two.
  kinded["select"]["kind"] = "STRUCT 1; DROP TABLE t; SELECT";
  json optioned = parsed("SELECT * FROM t OPTION (MAXDOP 1)", D::TSQL);
  EXPECT_EQ(sql_of(optioned, D::TSQL), "SELECT * FROM t OPTION(MAXDOP 1)");
  // The comment is opened but not closed, so it would run on over any text that follows.
  optioned["select"]["option"] = "OPTION (MAXDOP 1) /*";
  // A command node is nothing but stored text, so the check has to cover the whole statement.
  const json command = kind_node("command", {{"this", "VACUUM t /* open"}});
  // The trees are paired with their own targets, because what counts as a whole token depends on
  // the target's quoting and comment rules.
  for (const auto& [tree, target] : {std::pair{timed, D::TSQL}, std::pair{kinded, D::BigQuery}, std::pair{optioned, D::TSQL},
                                     std::pair{command, D::PostgreSQL}}) {
    // The messages name different fields, so just their common ending is searched for, and the
    // full text is printed when it is missing.
    const std::string got = sql_of(tree, target);
    EXPECT_NE(got.find("cannot be written as one SQL fragment"), std::string::npos) << got;
  }
  // A command keeps its own statements and closed comments; ClickHouse closes an open EXPLAIN,
  // and a string it reads as closed at the end of the input (a "(" inside it stays its text).
  EXPECT_EQ(sql_of(kind_node("command", {{"this", "VACUUM t /* done */"}}), D::PostgreSQL), "VACUUM t /* done */");
  // The missing parenthesis is added at the end, so select (1 becomes select (1).
  EXPECT_EQ(sql_of(kind_node("command", {{"this", "explain select (1"}}), D::ClickHouse), "explain select (1)");
  // Only the quote is added here. Counting the parenthesis without regard to the open string would
  // add a ) that the statement does not need.
  EXPECT_EQ(sql_of(kind_node("command", {{"this", "explain select '(1"}}), D::ClickHouse), "explain select '(1'");
  // The same open string is refused for PostgreSQL, so the repair must stay tied to ClickHouse.
  EXPECT_NE(sql_of(kind_node("command", {{"this", "explain select '(1"}}), D::PostgreSQL).find("cannot be written"), std::string::npos);
}

TEST(SessionWriters, TransactionAndTeradataDatabase) {
  // TRANSACTION stands here without a value, and the round trip must not add an equals sign after
  // it.
  EXPECT_EQ(sql_of(parsed("ALTER SESSION SET TRANSACTION", D::Snowflake), D::Snowflake), "ALTER SESSION SET TRANSACTION");
  // Teradata's DATABASE takes one name: a schema inside a database is refused, not misspelt.
  EXPECT_EQ(sql_of(parsed("USE db", D::Snowflake), D::Teradata), "DATABASE db");
  EXPECT_EQ(sql_of(parsed("USE db.sch", D::Snowflake), D::Teradata), "Unsupported: USE of a qualified name is not supported in teradata");
  // USE reads ? as the name; DATABASE ? does not read back.
  EXPECT_EQ(sql_of(parsed("USE ?", D::Teradata), D::Teradata), "Unsupported: USE of a placeholder is not supported in teradata");
}

}  // namespace
}  // namespace trelvane::gen::testing
