// INSERT (with its conflict, RETURNING and OUTPUT clauses), multi-table inserts and UPSERT,
// UPDATE and DELETE per target, the standalone ORDER BY and MERGE.
#include <gtest/gtest.h>

#include "statement_test_support.h"

namespace trelvane::gen::testing {
namespace {

using D = DialectType;

// Builds an insert tree for table t with empty defaults; extra is laid over them, so a field given
// there replaces the default. insert({{"values", one_row()}}) swaps the empty values array for one
// row and leaves overwrite false.
json insert(const json& extra) {
  return kind_node("insert", with({{"table", table_ref("t")},
                                   {"columns", arr()},
                                   {"values", arr()},
                                   {"overwrite", false},
                                   {"partition", arr()}},
                                  extra));
}
// The outer braces hold rows and the inner ones hold the values of a row, so the nesting matters:
// {{1, 2}} is one row of two values, while {{1}, {2}} is two rows of one value each. Row order is
// kept.
json rows(std::initializer_list<std::initializer_list<json>> values) {
  json out = arr();
  for (const auto& row : values) out.push_back(arr(row));
  return out;
}
json one_row() { return rows({{number_node("1")}}); }
// Wraps a hint as raw text, so the cases below can place it without a parsed hint tree.
json hint(std::string raw) { return {{"expressions", arr({{{"Raw", raw}}})}}; }

// Several flags may be set on one tree, and these cases fix which one wins: is_replace beats
// overwrite, and overwrite beats conflict_action. Cases with std::nullopt name no target and
// expect the generic text.
TEST(InsertWriter, HeadsPerFlagAndTarget) {
  // The same tree goes to three targets, because the words after INSERT OVERWRITE differ: INTO for
  // Snowflake, nothing for StarRocks, TABLE for Hive.
  const json overwrite = insert({{"overwrite", true}, {"values", one_row()}});
  expect_cases({
      {std::nullopt, insert({{"columns", names({"a", "b"})}, {"values", rows({{number_node("1"), string_node("a")}, {number_node("2"), string_node("b")}})}}),
       "INSERT INTO t (a, b) VALUES (1, 'a'), (2, 'b')"},
      {std::nullopt, insert({{"is_replace", true}, {"overwrite", true}, {"values", one_row()}}), "REPLACE INTO t VALUES (1)"},
      {std::nullopt, insert({{"overwrite", true}, {"conflict_action", "REPLACE"}, {"values", one_row()}}),
       "INSERT OVERWRITE TABLE t VALUES (1)"},
      {D::SQLite, insert({{"conflict_action", "REPLACE"}, {"values", one_row()}}), "INSERT OR REPLACE INTO t VALUES (1)"},
      {D::MySQL, insert({{"ignore", true}, {"values", one_row()}}), "INSERT IGNORE INTO t VALUES (1)"},
      {D::Snowflake, overwrite, "INSERT OVERWRITE INTO t VALUES (1)"},
      {D::StarRocks, overwrite, "INSERT OVERWRITE t VALUES (1)"},
      {D::Hive, overwrite, "INSERT OVERWRITE TABLE t VALUES (1)"},
      {D::ClickHouse, insert({{"function_target", expr("remote('h', db.t)")}, {"values", one_row()}}),
       "INSERT INTO FUNCTION remote('h', db.t) VALUES (1)"},
  });
  // The lower-case setting reaches insert and values, while OVERWRITE TABLE is expected in
  // capitals. A change to how these heads are written shows up here.
  EXPECT_EQ(sql_of(overwrite, lower_keywords()), "insert OVERWRITE TABLE t values (1)");
}

// The hint follows INSERT or REPLACE directly and so comes before IGNORE. T-SQL gets the statement
// without the hint, and no note is left in the text.
TEST(InsertWriter, HintsFollowTheFirstWordWhereTheTargetTakesThem) {
  const json plain = insert({{"hint", hint("APPEND")}, {"values", one_row()}});
  expect_cases({
      {D::Oracle, plain, "INSERT /*+ APPEND */ INTO t VALUES (1)"},
      {D::TSQL, plain, "INSERT INTO t VALUES (1)"},
      {D::MySQL, insert({{"hint", hint("NO_ICP(t)")}, {"ignore", true}, {"values", one_row()}}),
       "INSERT /*+ NO_ICP(t) */ IGNORE INTO t VALUES (1)"},
      {D::MySQL, insert({{"hint", hint("NO_ICP(t)")}, {"is_replace", true}, {"values", one_row()}}),
       "REPLACE /*+ NO_ICP(t) */ INTO t VALUES (1)"},
  });
}

TEST(InsertWriter, ClausesAfterTheTarget) {
  // Each case adds one clause to fix its place between the target and the rows or query. A
  // partition pair with a null value writes the key alone, so hr has no equals sign. An explicit
  // AS also changes spacing: "AS a(x, y)" against "a (x, y)". When default_values is set, the
  // given row is not written. One empty row gives VALUES (), whereas no rows at all leaves the
  // VALUES clause out.
  expect_cases({
      {D::Hive,
       insert({{"partition", arr({arr({ident_json("ds"), string_node("x")}), arr({ident_json("hr"), nullptr})})},
               {"query", parsed("SELECT a FROM s")}}),
       "INSERT INTO t PARTITION(ds = 'x', hr) SELECT a FROM s"},
      {std::nullopt, insert({{"alias", ident_json("a")}, {"alias_explicit_as", true}, {"columns", names({"x", "y"})}, {"values", one_row()}}),
       "INSERT INTO t AS a(x, y) VALUES (1)"},
      {std::nullopt, insert({{"alias", ident_json("a")}, {"columns", names({"x", "y"})}, {"values", one_row()}}),
       "INSERT INTO t a (x, y) VALUES (1)"},
      {D::Databricks, insert({{"replace_where", expr("d > 1")}, {"query", parsed("SELECT 1")}}),
       "INSERT INTO t REPLACE WHERE d > 1 SELECT 1"},
      {D::DuckDB, insert({{"by_name", true}, {"query", parsed("SELECT 1 AS a")}}), "INSERT INTO t BY NAME SELECT 1 AS a"},
      {D::MySQL, insert({{"values", one_row()}, {"source_alias", ident_json("new")}, {"on_conflict", kind_node("on_conflict", {{"duplicate", bool_node(true)}, {"expressions", arr({expr("a = new.a")})}})}}),
       "INSERT INTO t VALUES (1) AS new ON DUPLICATE KEY UPDATE a = new.a"},
      {D::TSQL, insert({{"output", {{"columns", arr({expr("inserted.id")})}}}, {"values", one_row()}}),
       "INSERT INTO t OUTPUT inserted.id VALUES (1)"},
      {D::PostgreSQL, insert({{"values", one_row()}, {"returning", arr({expr("id"), expr("b")})}}),
       "INSERT INTO t VALUES (1) RETURNING id, b"},
      {D::ClickHouse, insert({{"settings", arr({expr("async_insert = 1")})}, {"values", one_row()}}),
       "INSERT INTO t SETTINGS async_insert = 1 VALUES (1)"},
      {D::Snowflake, insert({{"source", table_node("s")}}), "INSERT INTO t TABLE s"},
      {std::nullopt, insert({{"default_values", true}, {"values", one_row()}}), "INSERT INTO t DEFAULT VALUES"},
      {std::nullopt, insert({{"values", rows({{}})}}), "INSERT INTO t VALUES ()"},
      {std::nullopt, insert({{"columns", names({"a"})}}), "INSERT INTO t (a)"},
      {std::nullopt, insert({{"if_exists", true}, {"values", one_row()}}), "INSERT INTO t IF EXISTS VALUES (1)"},
  });
}

// The tree stores WITH inside the source query. T-SQL and Spark expect it in front of INSERT,
// while PostgreSQL keeps it where the tree has it, so moving it must depend on the target.
TEST(InsertWriter, WithIsHoistedWhereTheTargetNeedsIt) {
  const json tree = insert({{"query", parsed("WITH c AS (SELECT 1 AS x) SELECT x FROM c")}});
  expect_cases({
      {D::TSQL, tree, "WITH c AS (SELECT 1 AS x) INSERT INTO t SELECT x FROM c"},
      {D::Spark, tree, "WITH c AS (SELECT 1 AS x) INSERT INTO t SELECT x FROM c"},
      {D::PostgreSQL, tree, "INSERT INTO t WITH c AS (SELECT 1 AS x) SELECT x FROM c"},
  });
}

TEST(InsertWriter, PrettyRowsAndDirectoryForm) {
  // Two rows of two values show that pretty output breaks between rows and not within a row.
  const json two = insert({{"values", rows({{number_node("1"), number_node("2")}, {number_node("3"), number_node("4")}})}});
  EXPECT_EQ(sql_of(two, pretty()), "INSERT INTO t\nVALUES\n  (1, 2),\n  (3, 4)");
  // The helper's defaults still hold table t and overwrite false, yet the expected head is INSERT
  // OVERWRITE LOCAL DIRECTORY. A directory therefore decides the head by itself, and the t in the
  // text comes from the SELECT.
  const json directory = insert(
      {{"directory", {{"local", true}, {"path", "/tmp/it's"}, {"row_format", {{"delimited", true}, {"fields_terminated_by", ","}}}, {"stored_as", "TEXTFILE"}}},
       {"query", parsed("SELECT * FROM t")}});
  // Without a target the quote in the path is doubled, so it's becomes it''s inside the literal.
  EXPECT_EQ(sql_of(directory),
            "INSERT OVERWRITE LOCAL DIRECTORY '/tmp/it''s' ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' STORED AS "
            "TEXTFILE SELECT * FROM t");
  // A path is a string literal of the target, never pasted: Hive escapes with backslashes.
  EXPECT_EQ(sql_of(directory, D::Hive),
            "INSERT OVERWRITE LOCAL DIRECTORY '/tmp/it\\'s' ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' STORED AS "
            "TEXTFILE SELECT * FROM t");
}

TEST(ConflictClauses, OnConflictForms) {
  // Places the given fields in an on_conflict node behind a fixed row, so the cases differ in the
  // conflict clause alone.
  const auto conflict = [](const json& fields) {
    return insert({{"values", one_row()}, {"on_conflict", kind_node("on_conflict", fields)}});
  };
  // The keys may be a tuple or a bare expression, and both end up in one pair of parentheses:
  // (id). The type of action picks the ending: a tuple gives DO UPDATE SET, the name NOTHING in
  // any letter case gives DO NOTHING, and another name is written after DO as it stands.
  // index_predicate and where_ both print as WHERE, the first before DO and the second after the
  // assignments, so swapping them changes the meaning.
  expect_cases({
      {D::PostgreSQL, conflict({{"conflict_keys", tuple_node({expr("id")})}, {"action", ident_node("NOTHING")}}),
       "INSERT INTO t VALUES (1) ON CONFLICT(id) DO NOTHING"},
      {D::PostgreSQL, conflict({{"constraint", ident_node("pk")}, {"action", ident_node("Nothing")}}),
       "INSERT INTO t VALUES (1) ON CONFLICT ON CONSTRAINT pk DO NOTHING"},
      {D::PostgreSQL,
       conflict({{"conflict_keys", expr("id")}, {"index_predicate", expr("active")}, {"action", tuple_node({expr("x = 1")})},
                 {"where_", expr("t.y > 0")}}),
       "INSERT INTO t VALUES (1) ON CONFLICT(id) WHERE active DO UPDATE SET x = 1 WHERE t.y > 0"},
      {D::PostgreSQL, conflict({{"action", ident_node("other")}}), "INSERT INTO t VALUES (1) ON CONFLICT DO other"},
      {D::MySQL, conflict({{"duplicate", bool_node(true)}}), "INSERT INTO t VALUES (1) ON DUPLICATE KEY UPDATE"},
      // Materialize has no conflict clause.
      {D::Materialize, conflict({{"action", ident_node("NOTHING")}}), "INSERT INTO t VALUES (1)"},
  });
  // The action is stored as NOTHING but printed as nothing, which shows that it is written as a
  // keyword and not copied from the identifier.
  EXPECT_EQ(sql_of(conflict({{"conflict_keys", expr("id")}, {"action", ident_node("NOTHING")}}), lower_keywords()),
            "insert into t values (1) on conflict(id) do nothing");
}

TEST(ConflictClauses, ReturningNodeAndOutputClause) {
  // One returning node serves both spellings: T-SQL calls it OUTPUT and PostgreSQL RETURNING. The
  // INTO target follows the expressions in either case.
  const json returning = kind_node("returning", {{"expressions", arr({expr("inserted.id")})}, {"into", table_node("t2")}});
  expect_cases({
      {D::TSQL, returning, "OUTPUT inserted.id INTO t2"},
      {D::PostgreSQL, returning, "RETURNING inserted.id INTO t2"},
  });
}

TEST(MultiTableInserts, BranchesSourceAndUpsert) {
  // Each branch wraps a complete insert node, but its text starts at INTO, because the single
  // INSERT ALL or INSERT FIRST at the head serves all the branches.
  const json branch_when = kind_node(
      "conditional_insert",
      {{"this", insert({{"table", table_ref("t1")}, {"columns", names({"a"})}, {"values", rows({{expr("a")}})}})},
       {"expression", expr("a > 1")}});
  // The ELSE branch is marked by else_ and has no condition. Its values are two rows of one value
  // each, hence (a), (2) in the expected text.
  const json branch_else = kind_node("conditional_insert", {{"this", insert({{"table", table_ref("t2")}, {"values", rows({{expr("a")}, {number_node("2")}})}})},
                                                            {"else_", bool_node(true)}});
  const json all = kind_node("multitable_inserts",
                             {{"expressions", arr({branch_when, branch_else})}, {"kind", "ALL"}, {"source", parsed("SELECT a FROM s")}});
  EXPECT_EQ(sql_of(all, D::Snowflake),
            "INSERT ALL WHEN a > 1 THEN INTO t1 (a) VALUES (a) ELSE INTO t2 VALUES (a), (2) SELECT a FROM s");
  // In pretty output each branch takes an indented line of its own, while the source query returns
  // to the left margin because it belongs to the whole statement.
  EXPECT_EQ(sql_of(all, pretty(D::Oracle)),
            "INSERT ALL\n  WHEN a > 1 THEN INTO t1 (a) VALUES (a)\n  ELSE INTO t2 VALUES (a), (2)\nSELECT\n  a\nFROM s");
  // The fields sit below the kind key, so the inner object is rebuilt with the new kind first and
  // then put back under multitable_inserts.
  EXPECT_EQ(sql_of(with(all, {{"multitable_inserts", with(all["multitable_inserts"], {{"kind", "first"}})}}), lower_keywords()),
            "insert first when a > 1 then into t1 (a) values (a) else into t2 values (a), (2) select a from s");

  // UPSERT is tied to HANA. For the other targets tried, the whole statement is refused instead of
  // being turned into a plain INSERT, which would lose the key and update semantics.
  const json upsert = kind_node("upsert", {{"table", table_ref("t")},
                                           {"partition", nullptr},
                                           {"columns", names({"a", "b"})},
                                           {"source", expr("(1, 2)")},
                                           {"condition", expr("a = 1")},
                                           {"primary_key", true}});
  // The keywords stay in capitals here although lower-case keywords were requested.
  EXPECT_EQ(sql_of(upsert, lower_keywords(D::HANA)), "UPSERT t (a, b) (1, 2) WHERE a = 1 WITH PRIMARY KEY");
  EXPECT_EQ(sql_of(upsert, D::PostgreSQL),
            "Unsupported: HANA UPSERT requires target-specific key and update semantics is not supported in postgresql");
  // sql_of returns a failure as text, so a refusal is compared like ordinary output. With no
  // target set, the message names the dialect as generic.
  EXPECT_EQ(sql_of(upsert), "Unsupported: HANA UPSERT requires target-specific key and update semantics is not supported in generic");
}

// nulls_first has three states: true writes NULLS FIRST, false writes NULLS LAST, and nullopt
// stands for an item that said nothing about nulls. explicit_asc makes the word ASC appear, which
// is otherwise left out for an ascending key.
json ordered_item(const json& e, bool desc, std::optional<bool> nulls_first, bool explicit_asc = false) {
  json item = {{"this", e}, {"desc", desc}, {"explicit_asc", explicit_asc}, {"nulls_auto", false}};
  // Both arms are wrapped in json because a bool and a nullptr have no common type for the
  // conditional operator.
  item["nulls_first"] = nulls_first ? json(*nulls_first) : json(nullptr);
  return item;
}

// set is a list of pairs, target first and value second. The default pair gives SET x = 1, and a
// set in extra replaces the whole list instead of adding to it.
json update(const json& extra) {
  return kind_node("update", with({{"table", table_ref("t")}, {"set", arr({arr({ident_json("x"), number_node("1")})})}}, extra));
}
// Returns the bare fields with no kind key, because from_clause expects the contents directly. The
// same holds for where below, which the MERGE cases wrap in kind_node where a full node is needed.
json from_items(std::initializer_list<json> items) { return {{"expressions", arr(items)}}; }
json where(const json& condition) { return {{"this", condition}}; }

// The place of the extra table depends on the target: PostgreSQL writes FROM after SET, Teradata
// writes it before SET, and MySQL turns it into a JOIN ahead of SET. With two tables joined, a
// bare x could belong to either, so the MySQL text qualifies it with the target's alias, or with
// its name when there is no alias.
TEST(UpdateWriter, FromTablesPerTarget) {
  const json from = update({{"from_clause", from_items({table_node("s")})}, {"where_clause", where(expr("t.id = s.id"))}});
  // Works on a copy, since the cases below still need the tree without an alias.
  json aliased = from;
  aliased["update"]["table"]["alias"] = ident_json("a");
  json qualified = from;
  // The identifier a.x holds its qualifier inside one string, and order is a reserved word.
  // Together they check that a dotted name gets no second qualifier and that quoting t.order
  // touches the column part alone.
  qualified["update"]["set"] = arr({arr({ident_json("a.x"), number_node("1")}), arr({ident_json("order"), number_node("2")})});
  // The last case sets from_before_set and still expects FROM after SET, because PostgreSQL's own
  // order overrides the position recorded in the tree.
  expect_cases({
      {D::PostgreSQL, from, "UPDATE t SET x = 1 FROM s WHERE t.id = s.id"},
      {D::MySQL, from, "UPDATE t JOIN s ON TRUE SET t.x = 1 WHERE t.id = s.id"},
      {D::MySQL, aliased, "UPDATE t AS a JOIN s ON TRUE SET a.x = 1 WHERE t.id = s.id"},
      // A name already qualified stays; the qualifier and the name are quoted each on its own.
      {D::MySQL, qualified, "UPDATE t JOIN s ON TRUE SET a.x = 1, t.`order` = 2 WHERE t.id = s.id"},
      {D::Teradata, from, "UPDATE t FROM s SET x = 1 WHERE t.id = s.id"},
      {D::PostgreSQL, with(from, {{"update", with(from["update"], {{"from_before_set", true}})}}),
       "UPDATE t SET x = 1 FROM s WHERE t.id = s.id"},
  });
  // The joins are lifted out of parsed SELECT statements, which is shorter than building join
  // nodes by hand. A join node holds its right side and condition but not the table on its left.
  const json joins = update({{"from_clause", from_items({table_node("s")})},
                             {"from_joins", arr({parsed("SELECT 1 FROM a JOIN b ON a.k = b.k")["select"]["joins"][0],
                                                 parsed("SELECT 1 FROM a CROSS JOIN c")["select"]["joins"][0]})}});
  EXPECT_EQ(sql_of(joins, D::MySQL), "UPDATE t JOIN s ON TRUE JOIN b ON a.k = b.k CROSS JOIN c ON TRUE SET t.x = 1");
  EXPECT_EQ(sql_of(update({{"from_joins", joins["update"]["from_joins"]}}), D::MySQL),
            "UPDATE t SET x = 1 JOIN b ON a.k = b.k CROSS JOIN c");
}

TEST(UpdateWriter, TrailingClauseOrder) {
  // All trailing clauses are set at once, so the expected string fixes their order relative to one
  // another.
  const json full = update({{"where_clause", where(expr("y = 2"))},
                            {"returning", arr({expr("x")})},
                            {"order_by", {{"expressions", arr({ordered_item(expr("y"), false, std::nullopt)})}}},
                            {"limit", number_node("5")}});
  EXPECT_EQ(sql_of(full), "UPDATE t SET x = 1 WHERE y = 2 RETURNING x ORDER BY y LIMIT 5");
  EXPECT_EQ(sql_of(update({{"where_clause", where(expr("y = 2"))}}), lower_keywords()), "update t set x = 1 where y = 2");
  EXPECT_EQ(sql_of(update({{"set", arr()}})), "UPDATE t SET ");
  // OUTPUT has to stand between SET and FROM in T-SQL. Naming t again in FROM is also valid there,
  // and the text keeps both mentions.
  const json output = update({{"output", {{"columns", arr({expr("inserted.x")})}}},
                              {"from_clause", from_items({table_node("t")})},
                              {"where_clause", where(expr("t.id = 1"))}});
  EXPECT_EQ(sql_of(output, D::TSQL), "UPDATE t SET x = 1 OUTPUT inserted.x FROM t WHERE t.id = 1");
  // A tree read from a dict may hold a condition and a cursor at once: no text says both.
  EXPECT_EQ(sql_of(update({{"where_clause", where(expr("y = 2"))}, {"current_of", ident_json("c")}})),
            "Generation error: a statement has both a WHERE condition and WHERE CURRENT OF a cursor");
}

json delete_stmt(const json& extra) {
  return kind_node("delete", with({{"table", table_ref("t")}, {"using", arr()}}, extra));
}

TEST(DeleteWriter, HeadsAndClauses) {
  // This join prints as JOIN t2 ON t1.id = t2.id after whichever table comes before it, so the
  // MySQL and T-SQL cases can share it.
  const json join = parsed("SELECT 1 FROM t1 JOIN t2 ON t1.id = t2.id")["select"]["joins"][0];
  json derived = table_ref("");
  // The derived table carries its subquery in hints. The PostgreSQL USING case expects that
  // subquery where a table name would stand, followed by AS d(a, b) from the alias fields.
  derived["hints"] = arr({expr("(SELECT 1 AS a, 2 AS b)")});
  derived["alias"] = ident_json("d");
  derived["alias_explicit_as"] = true;
  derived["column_aliases"] = arr({ident_json("a"), ident_json("b")});
  // Names in tables go before FROM, as in DELETE t1, t2 FROM t1, unless tables_from_using is set;
  // then they follow FROM and the sources move to USING. OUTPUT comes after the listed target if
  // there is one, otherwise after FROM t. no_from is honoured for BigQuery, but PostgreSQL
  // requires FROM and gets it even with the flag set.
  expect_cases({
      {D::MySQL, delete_stmt({{"table", table_ref("t1")}, {"tables", arr({table_ref("t1"), table_ref("t2")})}, {"joins", arr({join})}, {"where_clause", where(expr("t1.x = 1"))}}),
       "DELETE t1, t2 FROM t1 JOIN t2 ON t1.id = t2.id WHERE t1.x = 1"},
      {D::MySQL, delete_stmt({{"tables", arr({table_ref("t1"), table_ref("t2")})}, {"tables_from_using", true}, {"using", arr({table_ref("t1")})}, {"joins", arr({join})}}),
       "DELETE FROM t1, t2 USING t1 JOIN t2 ON t1.id = t2.id"},
      {D::TSQL, delete_stmt({{"tables", arr({table_ref("t")})}, {"output", {{"columns", arr({expr("deleted.id")})}}}, {"table", table_ref("t")}, {"joins", arr({join})}}),
       "DELETE t OUTPUT deleted.id FROM t JOIN t2 ON t1.id = t2.id"},
      {D::TSQL, delete_stmt({{"output", {{"columns", arr({expr("deleted.id")})}}}, {"where_clause", where(expr("a = 1"))}}),
       "DELETE FROM t OUTPUT deleted.id WHERE a = 1"},
      {D::BigQuery, delete_stmt({{"no_from", true}, {"alias", ident_json("x")}, {"where_clause", where(expr("x.a = 1"))}}),
       "DELETE t AS x WHERE x.a = 1"},
      {D::PostgreSQL, delete_stmt({{"no_from", true}, {"alias", ident_json("x")}}), "DELETE FROM t x"},
      {D::ClickHouse, delete_stmt({{"on_cluster", {{"this", ident_node("c")}}}, {"where_clause", where(expr("x = 1"))}}),
       "DELETE FROM t ON CLUSTER c WHERE x = 1"},
      {D::MySQL, delete_stmt({{"force_index", "idx_a"}, {"where_clause", where(expr("a = 1"))}}),
       "DELETE FROM t FORCE INDEX (idx_a) WHERE a = 1"},
      // A stored index name that is no plain word is written as a quoted name, never pasted.
      {D::MySQL, delete_stmt({{"force_index", "x); DROP TABLE t; --"}}), "DELETE FROM t FORCE INDEX (`x); DROP TABLE t; --`)"},
      {D::PostgreSQL, delete_stmt({{"using", arr({table_ref("s"), derived})}, {"where_clause", where(expr("t.a = d.a"))}}),
       "DELETE FROM t USING s, (SELECT 1 AS a, 2 AS b) AS d(a, b) WHERE t.a = d.a"},
  });
  const json ordered = delete_stmt({{"where_clause", where(expr("a = 1"))},
                                    {"order_by", {{"expressions", arr({ordered_item(expr("a"), true, std::nullopt)})}}},
                                    {"limit", number_node("1")},
                                    {"returning", arr({expr("a")})}});
  // RETURNING comes last here, after LIMIT, whereas the UPDATE test above expects it before ORDER
  // BY. The two statements cannot share one tail order.
  EXPECT_EQ(sql_of(ordered), "DELETE FROM t WHERE a = 1 ORDER BY a DESC LIMIT 1 RETURNING a");
}

// Makes a full node that can be generated alone, unlike the order_by field of UPDATE and DELETE,
// which takes the bare fields.
json order_by(std::initializer_list<json> items) { return kind_node("order_by", {{"expressions", arr(items)}}); }

TEST(OrderByWriter, NullsDirectionAndClickHouseKeys) {
  const json last = order_by({ordered_item(expr("x"), true, false)});
  const json first = order_by({ordered_item(expr("x"), false, true, true)});
  // Dremio gets no NULLS LAST for the descending key but does get NULLS FIRST for the ascending
  // one, so the clause is dropped case by case. For ClickHouse, (a, b) is one key that keeps its
  // parentheses and takes a single DESC after them, while two separate items print as a plain
  // list.
  expect_cases({
      {D::DuckDB, last, "ORDER BY x DESC NULLS LAST"},
      {D::Dremio, last, "ORDER BY x DESC"},
      {D::Dremio, first, "ORDER BY x ASC NULLS FIRST"},
      {D::ClickHouse, order_by({ordered_item(expr("(a, b)"), false, std::nullopt)}), "ORDER BY (a, b)"},
      {D::ClickHouse, order_by({ordered_item(expr("(a, b)"), true, std::nullopt)}), "ORDER BY (a, b) DESC"},
      {D::ClickHouse, order_by({ordered_item(expr("a"), false, std::nullopt), ordered_item(expr("b"), false, std::nullopt)}),
       "ORDER BY a, b"},
      {std::nullopt, order_by({}), "ORDER BY "},
  });
  EXPECT_EQ(sql_of(order_by({ordered_item(expr("(a + b)"), false, std::nullopt)}), pretty(D::ClickHouse)),
            "ORDER BY (\n  a + b\n)");
  EXPECT_EQ(sql_of(order_by({ordered_item(expr("(a + b)"), false, std::nullopt)}), D::ClickHouse), "ORDER BY (a + b)");
  // keep_null_ordering is a member of the generator, so this lambda performs the steps by hand:
  // read the tree, build a generator for Dremio, set the flag, then generate. The flag must be set
  // before the text is produced.
  auto keep = [&] {
    auto tree = ast::read_expression(last);
    Generator g(config_for(D::Dremio));
    g.keep_null_ordering = true;
    return *generate_sql_text(g, **tree);
  };
  // The same tree gave ORDER BY x DESC for Dremio above, so the flag alone brings NULLS LAST back.
  EXPECT_EQ(keep(), "ORDER BY x DESC NULLS LAST");
}

// ---- MERGE ----

json when(bool matched, const json& then, const json& extra = json::object()) {
  // then is either a lone word such as DELETE or a tuple from action. extra adds the AND condition
  // or the source marker.
  return kind_node("when", with({{"matched", bool_node(matched)}, {"then", then}}, extra));
}
// Builds an action as a tuple whose first item is the verb and whose other items are its
// arguments. Their order carries meaning: for INSERT the column tuple comes before the value
// tuple, and for UPDATE the assignments come before an optional WHERE.
json action(std::string word, std::initializer_list<json> rest) {
  json items = arr({var_node(std::move(word))});
  for (const json& r : rest) items.push_back(r);
  return kind_node("tuple", {{"expressions", items}});
}
// Supplies a source s and an ON condition by default. A case that joins by column list must set on
// to null as well as giving using_cond, because the default ON would otherwise remain in the tree.
json merge(const json& target, std::initializer_list<json> whens, const json& extra = json::object()) {
  return kind_node("merge", with({{"this", target},
                                  {"using", table_node("s")},
                                  {"on", expr("t.id = s.id")},
                                  {"whens", kind_node("whens", {{"expressions", arr(whens)}})}},
                                 extra));
}

TEST(MergeWriter, ActionsAndTargetQualifiers) {
  // Qualifies the target's columns in both the assignment and the insert list, so one tree shows
  // which targets keep t.x and which want x.
  const json update_insert = merge(table_node("t"), {when(true, action("UPDATE", {tuple_node({expr("t.x = s.x")})})),
                                                     when(false, action("INSERT", {tuple_node({expr("t.id"), expr("x")}), tuple_node({expr("s.id"), expr("s.x")})}))});
  // Where qualifiers are removed, this happens on assigned columns and in the insert list, while
  // the values keep theirs: t.x = s.x becomes x = s.x. The Trino case shows that both the alias
  // and the table name count as the target, in any letter case, since tgt.x and T.y both lose
  // their prefix. A star prints as INSERT * but as UPDATE SET *, and the WHEN clauses keep the
  // order of the tree.
  expect_cases({
      {std::nullopt, update_insert,
       "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET t.x = s.x WHEN NOT MATCHED THEN INSERT (t.id, x) VALUES (s.id, s.x)"},
      {D::PostgreSQL, update_insert,
       "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET x = s.x WHEN NOT MATCHED THEN INSERT (id, x) VALUES (s.id, s.x)"},
      // DuckDB's reader refuses qualified SET columns.
      {D::DuckDB, update_insert,
       "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET x = s.x WHEN NOT MATCHED THEN INSERT (id, x) VALUES (s.id, s.x)"},
      {D::Trino, merge(kind_node("alias", {{"this", table_node("t")}, {"alias", ident_json("tgt")}}), {when(true, action("UPDATE", {tuple_node({expr("tgt.x = s.x"), expr("T.y = 1")})}))}),
       "MERGE INTO t AS tgt USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET x = s.x, y = 1"},
      // Oracle reads the condition only in parentheses.
      {D::Oracle, merge(kind_node("alias", {{"this", table_node("t")}, {"alias", ident_json("a")}}), {when(true, var_node("DELETE"))}), "MERGE INTO t a USING s ON (t.id = s.id) WHEN MATCHED THEN DELETE"},
      {std::nullopt, merge(table_node("t"), {when(false, action("INSERT", {kind_node("star", json::object())})), when(true, action("UPDATE", {kind_node("star", json::object())}))}),
       "MERGE INTO t USING s ON t.id = s.id WHEN NOT MATCHED THEN INSERT * WHEN MATCHED THEN UPDATE SET *"},
      {std::nullopt, merge(table_node("t"), {when(false, action("INSERT", {var_node("ROW")}))}),
       "MERGE INTO t USING s ON t.id = s.id WHEN NOT MATCHED THEN INSERT ROW"},
      {std::nullopt, merge(table_node("t"), {when(true, action("UPDATE", {tuple_node({expr("x = 1")}), kind_node("where", where(expr("y > 0")))}), {{"condition", expr("s.del = 0")}})}),
       "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED AND s.del = 0 THEN UPDATE SET x = 1 WHERE y > 0"},
      {std::nullopt, merge(table_node("t"), {when(true, action("DELETE", {kind_node("where", where(expr("s.del = 1")))}))}),
       "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN DELETE WHERE s.del = 1"},
      {std::nullopt, merge(table_node("t"), {when(false, var_node("DO NOTHING"))}, {{"on", nullptr}, {"using_cond", tuple_node({expr("id")})}}),
       "MERGE INTO t USING s USING (id) WHEN NOT MATCHED THEN DO NOTHING"},
      {std::nullopt, merge(table_node("t"), {when(true, var_node("DELETE"))}, {{"with_", kind_node("with", parsed("WITH c AS (SELECT 1) SELECT 1")["select"]["with"])}}),
       "WITH c AS (SELECT 1) MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN DELETE"},
  });
  EXPECT_EQ(sql_of(merge(table_node("t"), {when(false, var_node("DO NOTHING"))}), lower_keywords()),
            "merge into t using s on t.id = s.id when not matched then do nothing");
}

TEST(MergeWriter, BySourceIsKeptOrReportedWhereTheTargetLacksIt) {
  // The source marker set to true turns WHEN NOT MATCHED into WHEN NOT MATCHED BY SOURCE, which
  // covers target rows that have no partner in s.
  const json by_source = merge(table_node("t"), {when(true, action("UPDATE", {tuple_node({expr("x = 1")})})),
                                                 when(false, var_node("DELETE"), {{"source", bool_node(true)}})});
  EXPECT_EQ(sql_of(by_source, D::TSQL),
            "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET x = 1 WHEN NOT MATCHED BY SOURCE THEN DELETE");
  // Written as WHEN NOT MATCHED the clause would delete nothing it should and act on source
  // rows instead: Snowflake, which has no BY SOURCE, gets the clause reported.
  EXPECT_EQ(sql_of(by_source, D::Snowflake),
            "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET x = 1 /* WHEN NOT MATCHED BY SOURCE is not "
            "supported in this target's MERGE */");
  // The same tree fails at the Raise level, where the default level leaves a comment in the SQL
  // and carries on.
  EXPECT_EQ(sql_of(by_source, at_level(D::Snowflake, UnsupportedLevel::Raise)),
            "Generation error: WHEN NOT MATCHED BY SOURCE is not supported in this target's MERGE");
  // A source marker that is present but false must not count as BY SOURCE. The clause is kept for
  // Snowflake as a plain WHEN NOT MATCHED, so the value has to be checked and not just its
  // presence.
  const json by_target = merge(table_node("t"), {when(false, var_node("INSERT"), {{"source", bool_node(false)}})});
  EXPECT_EQ(sql_of(by_target, D::Snowflake), "MERGE INTO t USING s ON t.id = s.id WHEN NOT MATCHED THEN INSERT");
}

TEST(MergeWriter, PrettyLayout) {
  const json tree = merge(table_node("t"), {when(true, action("UPDATE", {tuple_node({expr("x = s.x"), expr("y = s.y")})})),
                                            when(false, var_node("INSERT"))});
  // Each clause starts a line at the left margin, and the assignments alone are indented, one to a
  // line.
  EXPECT_EQ(sql_of(tree, pretty()),
            "MERGE INTO t\nUSING s\nON t.id = s.id\nWHEN MATCHED THEN UPDATE SET\n  x = s.x,\n  y = s.y\nWHEN NOT MATCHED THEN INSERT");
}

// A query whose row limits or locks the target writes otherwise.
TEST(QueryTailForTarget, TsqlWritesOneOffsetAfterAnOrderBy) {
  // T-SQL accepts OFFSET only after ORDER BY, so a query without one gets ORDER BY (SELECT NULL),
  // which sorts by a constant. FETCH in turn needs an OFFSET, so a bare FETCH FIRST 3 gains OFFSET
  // 0 ROWS. LIMIT 10 OFFSET 5 becomes OFFSET 5 ROWS FETCH NEXT 10 ROWS ONLY, and an ORDER BY
  // already in the query is used as it is.
  expect_cases({
      {D::TSQL, parsed("SELECT a FROM t OFFSET 5"), "SELECT a FROM t ORDER BY (SELECT NULL) OFFSET 5 ROWS"},
      {D::TSQL, parsed("SELECT a FROM t LIMIT 10 OFFSET 5"), "SELECT a FROM t ORDER BY (SELECT NULL) OFFSET 5 ROWS FETCH NEXT 10 ROWS ONLY"},
      {D::Fabric, parsed("SELECT a FROM t OFFSET 5 ROWS FETCH NEXT 3 ROWS ONLY"),
       "SELECT a FROM t ORDER BY (SELECT NULL) OFFSET 5 ROWS FETCH NEXT 3 ROWS ONLY"},
      {D::TSQL, parsed("SELECT a FROM t FETCH FIRST 3 ROWS ONLY"), "SELECT a FROM t ORDER BY (SELECT NULL) OFFSET 0 ROWS FETCH FIRST 3 ROWS ONLY"},
      {D::TSQL, parsed("SELECT a FROM t ORDER BY a LIMIT 10 OFFSET 5"), "SELECT a FROM t ORDER BY a OFFSET 5 ROWS FETCH NEXT 10 ROWS ONLY"},
  });
}

TEST(QueryTailForTarget, LockingReadsAreReportedWhereTheTargetHasNone) {
  const json locked = parsed("SELECT a FROM t FOR UPDATE");
  // At the default level the lock disappears from the text without a comment, unlike the MERGE
  // clause above.
  expect_cases({
      {D::PostgreSQL, locked, "SELECT a FROM t FOR UPDATE"},
      {D::TSQL, locked, "SELECT a FROM t"},
      {D::Redshift, locked, "SELECT a FROM t"},
  });
  // Raising the level is what makes the dropped lock visible to the caller, so both targets are
  // run again with it.
  for (const D target : {D::TSQL, D::Redshift})
    EXPECT_EQ(sql_of(locked, at_level(target, UnsupportedLevel::Raise)),
              "Generation error: Locking reads (FOR UPDATE, FOR SHARE) are not supported in this target");
}

}  // namespace
}  // namespace trelvane::gen::testing
