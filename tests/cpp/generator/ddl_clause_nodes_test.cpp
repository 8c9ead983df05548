// The DDL nodes that a caller's tree may hold on their own (ALTER TABLE's column, SET and
// partition nodes, TRUNCATE, ClickHouse TTL and projections, property nodes, index, view,
// type, schema, trigger, sequence and routine statements), each written per target with the
// exact text of its form, including the edges where a field is absent or empty.
#include <gtest/gtest.h>

#include "statement_test_support.h"

namespace trelvane::gen::testing {
namespace {

using D = DialectType;

// The default payload is an empty object, so a call with a kind alone builds a node whose fields
// are absent. The tests below use that to pin what a form looks like with nothing in it, which is
// a different input from a field that is present but null, false or an empty list.
json node(std::string_view kind, const json& payload = json::object()) { return kind_node(kind, payload); }

// An ALTER COLUMN node can carry several changes at once, but one form is written. With `default`
// set, the `comment` beside it is left out, and a `collate` that comes without a `dtype` adds
// nothing, so the text stops at `ALTER COLUMN c`.
TEST(AlterNodes, ColumnSortKeyAndSetNodes) {
  // Each case is a target, a node and the exact text, with nullopt for no particular dialect.
  // Spacing is part of the text: an empty sort key node ends in a space after SORTKEY, while an
  // empty SET node has none. An `option` takes the place of the word PROPERTIES, so LOGGED gives
  // `SET LOGGED x = 1`.
  expect_cases({
      {std::nullopt, node("alter_column", {{"this", expr("c")}, {"dtype", node("data_type", type_of("INT"))}, {"using", expr("c + 1")}}),
       "ALTER COLUMN c SET DATA TYPE INT USING c + 1"},
      {std::nullopt, node("alter_column", {{"this", expr("c")}, {"default", expr("0")}, {"comment", string_node("x")}}),
       "ALTER COLUMN c SET DEFAULT 0"},
      {std::nullopt, node("alter_column", {{"this", expr("c")}}), "ALTER COLUMN c"},
      {std::nullopt, node("alter_column", {{"this", expr("c")}, {"collate", expr("de")}}), "ALTER COLUMN c"},
      {std::nullopt, node("rename_column", {{"this", expr("a")}, {"to", expr("b")}, {"exists", true}}), "RENAME COLUMN IF EXISTS a TO b"},
      {std::nullopt, node("rename_column", {{"this", expr("a")}}), "RENAME COLUMN a"},
      {std::nullopt, node("alter_sort_key", {{"compound", bool_node(true)}, {"expressions", arr({expr("a"), expr("b")})}}),
       "ALTER COMPOUND SORTKEY (a, b)"},
      {std::nullopt, node("alter_sort_key"), "ALTER SORTKEY "},
      {std::nullopt, node("alter_set", {{"expressions", arr({expr("x = 1")})}}), "SET PROPERTIES x = 1"},
      {std::nullopt, node("alter_set", {{"expressions", arr({expr("x = 1")})}, {"option", var_node("LOGGED")}}), "SET LOGGED x = 1"},
      {std::nullopt, node("alter_set"), "SET"},
  });
}

// The star cases depend on how an extra entry relates to the main table. A starred entry that
// names the main table again is not written as a second table: in PostgreSQL it puts the star on
// the first, so t1 with extras t1* and t2* gives `t1*, t2*`. The same entry without a star is kept
// as a repeat, giving `t1, t1`.
TEST(PartitionNodes, TruncatePartitionsAndRanges) {
  const json t1 = table_ref("t1");
  // An entry of `extra_tables` wraps its table in an object, so the star sits beside the table
  // reference and not inside it. The main table has no such wrapper, which is why its own star has
  // to arrive through an entry that repeats t1.
  const json starred = {{"table", t1}, {"star", true}};
  const json t2_starred = {{"table", table_ref("t2")}, {"star", true}};
  // A partition range picks its form from its values. One value gives `VALUES LESS THAN (10)`; two
  // give a half-open pair, where plain 1 and 5 are each wrapped to `[(1), (5))`, while values that
  // are already tuples keep their single parentheses, as in `[(1, 2), (3, 4))`. With an
  // `expression` and no list the node becomes `a TO b`, and with neither just `PARTITION p`.
  expect_cases({
      {std::nullopt, node("truncate", {{"target", "Database"}, {"if_exists", true}, {"table", table_ref("db")}, {"on_cluster", {{"this", expr("c")}}}}),
       "TRUNCATE DATABASE IF EXISTS db ON CLUSTER c"},
      {std::nullopt, node("truncate", {{"target", "Table"}, {"table", table_ref("t")}, {"identity", "Restart"}, {"cascade", true}, {"restrict", true}}),
       "TRUNCATE TABLE t RESTART IDENTITY CASCADE RESTRICT"},
      // PostgreSQL reads t* as its own default (the table and its children); targets without
      // table inheritance get no star (DuckDB's reader takes none).
      {D::DuckDB, node("truncate", {{"target", "Table"}, {"table", t1}, {"extra_tables", arr({starred, t2_starred})}}), "TRUNCATE TABLE t1, t2"},
      {D::PostgreSQL, node("truncate", {{"target", "Table"}, {"table", t1}, {"extra_tables", arr({starred, t2_starred})}}), "TRUNCATE TABLE t1*, t2*"},
      {D::Redshift, node("truncate", {{"target", "Table"}, {"table", t1}, {"extra_tables", arr({starred, t2_starred})}}), "TRUNCATE TABLE t1, t2"},
      {D::PostgreSQL, node("truncate", {{"target", "Table"}, {"table", t1}, {"extra_tables", arr({{{"table", t1}}})}}), "TRUNCATE TABLE t1, t1"},
      {std::nullopt, node("truncate_table", {{"expressions", arr({table_node("a"), table_node("b")})}, {"exists", true}}), "TRUNCATE TABLE a, b"},
      {std::nullopt, node("add_partition", {{"this", expr("p")}, {"exists", true}, {"location", string_node("/x")}}),
       "ADD IF NOT EXISTS p '/x'"},
      {std::nullopt, node("drop_partition", {{"expressions", arr({expr("p1"), expr("p2")})}}), "DROP p1, p2"},
      {std::nullopt, node("drop_partition", {{"expressions", arr({expr("p1")})}, {"exists", true}}), "DROP IF EXISTS p1"},
      {std::nullopt, node("replace_partition", {{"expression", expr("p")}}), "REPLACE PARTITION p"},
      {std::nullopt, node("partition_range", {{"this", expr("p")}, {"expressions", arr({number_node("10")})}}),
       "PARTITION p VALUES LESS THAN (10)"},
      {std::nullopt, node("partition_range", {{"this", expr("p")}, {"expressions", arr({number_node("1"), number_node("5")})}}),
       "PARTITION p VALUES [(1), (5))"},
      {std::nullopt, node("partition_range", {{"this", expr("p")}, {"expressions", arr({expr("(1, 2)"), expr("(3, 4)")})}}),
       "PARTITION p VALUES [(1, 2), (3, 4))"},
      {std::nullopt, node("partition_range", {{"this", expr("a")}, {"expression", expr("b")}}), "a TO b"},
      {std::nullopt, node("partition_range", {{"this", expr("p")}}), "PARTITION p"},
      {std::nullopt, node("attach_option", {{"this", expr("TYPE")}, {"expression", expr("sqlite")}}), "TYPE sqlite"},
      {std::nullopt, node("attach_option", {{"this", expr("TYPE")}}), "TYPE"},
  });
  // The identity choice is stored as a word such as `Continue` but is written as a keyword, so it
  // follows the keyword case setting together with TRUNCATE TABLE.
  EXPECT_EQ(sql_of(node("truncate", {{"target", "Table"}, {"table", table_ref("t")}, {"identity", "Continue"}}), lower_keywords()),
            "truncate table t continue identity");
}

// The TTL clauses come out in a fixed order of WHERE, GROUP BY and SET. The aggregates arrive as a
// tuple, yet they are written after SET without its parentheses, because the tuple only serves to
// hold the list. Within one action, RECOMPRESS comes before the TO part.
TEST(ClickHouseNodes, TtlProjectionIndexAndOperator) {
  // This node is shared by the generic case and the two pretty-printed checks at the end, so the
  // differences between those texts come from the target and layout alone. The kind is spelled
  // with separate letters, `merge_tree_t_t_l`, and has to match that spelling exactly.
  const json one_day = node("merge_tree_t_t_l", {{"expressions", arr({node("merge_tree_t_t_l_action",
                                                                           {{"this", expr("d + INTERVAL 1 DAY")}, {"delete", bool_node(true)}})})}});
  // An index node has two shapes. With a `table` it is written as `i ON t(a, b)`, with no INDEX
  // keyword and no space before the list. Without one it is written as `INDEX i (a, b)`, led by
  // the flags that are set, in the order UNIQUE, PRIMARY, AMP, and it still reads correctly when
  // the name is absent.
  expect_cases({
      {std::nullopt, one_day, "TTL d + INTERVAL '1' DAY DELETE"},
      {std::nullopt,
       node("merge_tree_t_t_l", {{"expressions", arr({expr("e")})}, {"where_", node("where", {{"this", expr("c")}})},
                                 {"group", node("group", {{"expressions", arr({expr("k")})}})},
                                 {"aggregates", tuple_node({expr("a = MAX(a)"), expr("b = MIN(b)")})}}),
       "TTL e WHERE c GROUP BY k SET a = MAX(a), b = MIN(b)"},
      {std::nullopt, node("merge_tree_t_t_l_action", {{"this", expr("e")}, {"to_disk", string_node("ssd")}}), "e TO DISK 'ssd'"},
      {std::nullopt, node("merge_tree_t_t_l_action", {{"this", expr("e")}, {"recompress", expr("CODEC(ZSTD)")}, {"to_volume", string_node("v")}}),
       "e RECOMPRESS CODEC(ZSTD) TO VOLUME 'v'"},
      {std::nullopt, node("projection_def", {{"this", expr("p")}, {"expression", parsed("SELECT a")}}), "PROJECTION p (SELECT a)"},
      {std::nullopt, node("index", {{"unique", true}, {"primary", bool_node(true)}, {"params", arr({expr("a"), expr("b")})}}),
       "UNIQUE PRIMARY INDEX (a, b)"},
      {std::nullopt, node("index", {{"this", expr("i")}, {"unique", true}, {"primary", bool_node(true)}, {"params", arr({expr("a"), expr("b")})}}),
       "UNIQUE PRIMARY INDEX i (a, b)"},
      {std::nullopt, node("index", {{"this", expr("i")}, {"table", table_node("t")}, {"params", arr({expr("a"), expr("b")})}}), "i ON t(a, b)"},
      {std::nullopt, node("index", {{"amp", bool_node(true)}, {"primary", bool_node(true)}, {"params", arr({expr("a")})}}),
       "PRIMARY AMP INDEX (a)"},
      {std::nullopt, node("with_operator", {{"this", expr("c")}, {"op", "&&"}}), "c WITH &&"},
  });
  // Pretty layout moves the TTL entry to its own line for ClickHouse, even though there is only
  // one entry.
  EXPECT_EQ(sql_of(one_day, pretty(D::ClickHouse)), "TTL\n  d + INTERVAL '1' DAY DELETE");
  // For PostgreSQL the same node stays on one line under pretty layout. The interval changes too,
  // with the unit moving inside the quotes: `'1 DAY'` here against `'1' DAY` for ClickHouse.
  EXPECT_EQ(sql_of(one_day, pretty(D::PostgreSQL)), "TTL d + INTERVAL '1 DAY' DELETE");
}

// These nodes are small enough that the absent-field cases matter most. A property without a value
// shrinks to its name with no equals sign, an empty property list gives an empty string, and an
// empty `kind` on REFRESH must not leave a second space before the table name.
TEST(PropertyNodes, FormsOfTheSmallProperties) {
  // The bounds of a dictionary range are independent: with only `max` the text is `LIFETIME(MAX
  // 300)`, and with neither the parentheses stay, as `LIFETIME()`. The cluster name `select` is
  // used because it collides with a keyword and so has to come out quoted.
  expect_cases({
      {std::nullopt, node("property", {{"this", expr("fillfactor")}, {"value", number_node("70")}}), "fillfactor=70"},
      {std::nullopt, node("property", {{"this", expr("fillfactor")}}), "fillfactor"},
      {std::nullopt, node("properties"), ""},
      {std::nullopt,
       node("properties", {{"expressions", arr({node("property", {{"this", expr("a")}, {"value", number_node("1")}}),
                                                node("property", {{"this", expr("b")}, {"value", number_node("2")}})})}}),
       "a=1, b=2"},
      {std::nullopt, node("log_property", {{"no", bool_node(true)}}), "NO LOG"},
      {std::nullopt, node("log_property"), "LOG"},
      {D::Teradata, node("set_property", {{"multi", bool_node(true)}}), "MULTISET"},
      {D::PostgreSQL, node("set_property"), "SET"},
      {D::PostgreSQL, node("on_cluster", {{"this", ident_node("select")}}), "ON CLUSTER \"select\""},
      {std::nullopt, node("dict_property", {{"this", var_node("LAYOUT")}, {"kind", "HASHED"}}), "LAYOUT(HASHED())"},
      {std::nullopt, node("dict_range", {{"this", var_node("LIFETIME")}, {"min", number_node("0")}, {"max", number_node("300")}}),
       "LIFETIME(MIN 0 MAX 300)"},
      {std::nullopt, node("dict_range", {{"this", var_node("LIFETIME")}, {"max", number_node("300")}}), "LIFETIME(MAX 300)"},
      {std::nullopt, node("dict_range", {{"this", var_node("LIFETIME")}}), "LIFETIME()"},
      {std::nullopt, node("tags", {{"expressions", arr({expr("a"), expr("b")})}}), "TAG (a, b)"},
      {std::nullopt, node("clone", {{"this", table_node("src")}, {"shallow", bool_node(true)}}), "SHALLOW CLONE src"},
      {std::nullopt, node("clone", {{"this", table_node("src")}, {"copy", bool_node(true)}}), "COPY src"},
      {std::nullopt, node("refresh", {{"this", table_node("t")}, {"kind", "TABLE"}}), "REFRESH TABLE t"},
      {std::nullopt, node("refresh", {{"this", table_node("t")}, {"kind", ""}}), "REFRESH t"},
  });
  EXPECT_EQ(sql_of(node("log_property", {{"no", bool_node(true)}}), lower_keywords()), "no log");
  // Only the outer word follows the keyword case. The `kind` is treated as a name and keeps its
  // capitals, so SOURCE becomes `source` while CLICKHOUSE stays as given.
  EXPECT_EQ(sql_of(node("dict_property", {{"this", var_node("SOURCE")}, {"kind", "CLICKHOUSE"}}), lower_keywords()), "source(CLICKHOUSE())");
}

TEST(SemanticViewNode, ClausesInTheirFixedOrder) {
  // Dimensions come before metrics here both as written and in alphabetical order, yet the
  // expected text has METRICS first. The clause order therefore belongs to the writer and does not
  // follow the order of keys in the payload. The metrics tuple also loses its parentheses.
  const json sv = node("semantic_view", {{"this", table_node("sv")}, {"dimensions", expr("d")}, {"metrics", tuple_node({expr("m1"), expr("m2")})}});
  expect_cases({
      {std::nullopt, sv, "SEMANTIC_VIEW(sv METRICS m1, m2 DIMENSIONS d)"},
      {std::nullopt, node("semantic_view", {{"this", table_node("sv")}}), "SEMANTIC_VIEW(sv)"},
  });
  // SEMANTIC_VIEW keeps its capitals with lower-case keywords, while the clause words inside the
  // parentheses change.
  EXPECT_EQ(sql_of(node("semantic_view", {{"this", table_node("sv")}, {"metrics", expr("m")}, {"dimensions", expr("d")}}), lower_keywords()),
            "SEMANTIC_VIEW(sv metrics m dimensions d)");
  // In pretty layout the view name and each clause take a line of their own within the
  // parentheses, and no commas separate them.
  EXPECT_EQ(sql_of(node("semantic_view", {{"this", table_node("sv")}, {"metrics", expr("m")}, {"where_", expr("x > 1")}}), pretty()),
            "SEMANTIC_VIEW(\n  sv\n  METRICS m\n  WHERE x > 1\n)");
}

// The given fields are laid over a smallest complete view named v that selects 1. A field in
// `extra` replaces the one of the same name, which is how the schema binding case below swaps the
// query for a null node. A case then lists only the fields it is about.
json view_node(const json& extra) {
  return node("create_view", with({{"name", table_ref("v")}, {"query", parsed("SELECT 1")}}, extra));
}

// Several options are written only in the right company. SECURITY is dropped from a materialized
// view, a `unique_key` is dropped from a plain one, and `locking_access` without `locking_mode`
// writes nothing. A false `auto_refresh` is not the same as an absent one: it writes `AUTO REFRESH
// NO`.
TEST(ObjectStatements, ViewEdges) {
  // The `security_sql_style` flag decides both wording and place: with it, `SQL SECURITY DEFINER`
  // stands before VIEW; without it, `SECURITY INVOKER` follows the column list. A `schema` takes
  // precedence over `columns` even when it is empty, so the column a is not written and the result
  // is `v ()`. The tag pairs go through `arr` because a bare brace list of pairs that start with
  // strings would turn into a JSON object.
  expect_cases({
      {std::nullopt, view_node(json::object()), "CREATE VIEW v AS SELECT 1"},
      // MySQL reads OR REPLACE right after CREATE, before the view options.
      {D::MySQL, view_node({{"algorithm", "MERGE"}, {"definer", "dba_owner"}, {"security", "Definer"}, {"security_sql_style", true}, {"or_replace", true}}),
       "CREATE OR REPLACE ALGORITHM=MERGE DEFINER=dba_owner SQL SECURITY DEFINER VIEW v AS SELECT 1"},
      {std::nullopt, view_node({{"security", "Invoker"}, {"columns", arr({{{"name", ident_json("a")}}, {{"name", ident_json("b")}}})}}),
       "CREATE VIEW v (a, b) SECURITY INVOKER AS SELECT 1"},
      {std::nullopt, view_node({{"security", "Invoker"}, {"materialized", true}}), "CREATE MATERIALIZED VIEW v AS SELECT 1"},
      {std::nullopt, view_node({{"unique_key", {{"expressions", arr({expr("a")})}}}}), "CREATE VIEW v AS SELECT 1"},
      {std::nullopt, view_node({{"schema", {{"expressions", arr()}}}, {"columns", arr({{{"name", ident_json("a")}}})}}), "CREATE VIEW v () AS SELECT 1"},
      {std::nullopt, view_node({{"tags", arr({arr({"a", "x"}), arr({"b", "y"})})}}), "CREATE VIEW v TAG (a='x', b='y') AS SELECT 1"},
      {std::nullopt, view_node({{"query", node("null", nullptr)}, {"no_schema_binding", true}}), "CREATE VIEW v WITH NO SCHEMA BINDING"},
      {std::nullopt, view_node({{"locking_mode", "ROW"}, {"locking_access", "ACCESS"}}), "CREATE VIEW v AS LOCKING ROW FOR ACCESS SELECT 1"},
      {std::nullopt, view_node({{"locking_access", "ACCESS"}}), "CREATE VIEW v AS SELECT 1"},
      {std::nullopt, view_node({{"query_parenthesized", true}}), "CREATE VIEW v AS (SELECT 1)"},
      {std::nullopt, view_node({{"auto_refresh", false}}), "CREATE VIEW v AUTO REFRESH NO AS SELECT 1"},
  });
  // The algorithm is lowered along with the keywords, but the definer is a name, so `Dba` must
  // keep its capital.
  EXPECT_EQ(sql_of(view_node({{"algorithm", "MERGE"}, {"definer", "Dba"}}), lower_keywords()),
            "create algorithm=merge definer=Dba view v as select 1");
}

// ALTER VIEW puts spaces around the equals signs of its options, as in `ALGORITHM = MERGE`, where
// CREATE VIEW writes `ALGORITHM=MERGE`. The two statements also name the security field
// differently: `sql_security` here and `security` there.
TEST(ObjectStatements, AlterAndDropViewEdges) {
  const json v = table_ref("v");
  // Each action is an object with a single key that names the change and holds its operand.
  // Actions are written in list order with a space between them and no comma, so a rename followed
  // by an owner change gives `RENAME TO w OWNER TO u`. An empty property list still writes its
  // parentheses, whereas a view with no actions ends after its name.
  expect_cases({
      {D::MySQL, node("alter_view", {{"name", v}, {"algorithm", "MERGE"}, {"definer", "dba_owner"}, {"sql_security", "INVOKER"},
                                     {"actions", arr({{{"AsSelect", parsed("SELECT 1")}}})}}),
       "ALTER ALGORITHM = MERGE DEFINER = dba_owner SQL SECURITY = INVOKER VIEW v AS SELECT 1"},
      {std::nullopt, node("alter_view", {{"name", v}, {"columns", arr({{{"name", ident_json("a")}, {"comment", "x"}}, {{"name", ident_json("b")}}})}}),
       "ALTER VIEW v (a COMMENT 'x', b)"},
      {std::nullopt, node("alter_view", {{"name", v}, {"actions", arr({{{"Rename", table_ref("w")}}, {{"OwnerTo", ident_json("u")}}})}}),
       "ALTER VIEW v RENAME TO w OWNER TO u"},
      {std::nullopt, node("alter_view", {{"name", v}, {"actions", arr({{{"SetTblproperties", arr({arr({"a", "1"}), arr({"b", "2"})})}}})}}),
       "ALTER VIEW v SET TBLPROPERTIES ('a'='1', 'b'='2')"},
      {std::nullopt, node("alter_view", {{"name", v}, {"actions", arr({{{"SetTblproperties", arr()}}})}}), "ALTER VIEW v SET TBLPROPERTIES ()"},
      {std::nullopt, node("alter_view", {{"name", v}, {"actions", arr({{{"UnsetTblproperties", arr({"a", "b"})}}})}}),
       "ALTER VIEW v UNSET TBLPROPERTIES ('a', 'b')"},
      {std::nullopt, node("alter_view", {{"name", v}}), "ALTER VIEW v"},
  });
}

// Sort flags on an index column have three states. An absent `nulls_first` writes nothing, while
// false writes `NULLS LAST`. When `desc` and `asc` are both set, DESC is the one written. The
// optional clauses follow the columns in the order INCLUDE, WITH, WHERE.
TEST(ObjectStatements, IndexEdges) {
  const json a_desc = {{"column", ident_json("a")}, {"desc", true}};
  // One index is written for both the generic target and Hive, so the only difference to be seen
  // is Hive's extra TABLE after ON.
  const json index = node("create_index", {{"name", ident_json("i")}, {"table", table_ref("t")}, {"columns", arr({a_desc, {{"column", ident_json("b")}}})}, {"unique", true}});
  // An index name may be present but empty, and then it has to vanish with its space, giving
  // `CREATE INDEX ON t(a)`. An index without columns gets no parentheses at all. In ALTER INDEX a
  // false `Visible` is a real action that writes INVISIBLE, not a missing one.
  expect_cases({
      {std::nullopt, index, "CREATE UNIQUE INDEX i ON t(a DESC, b)"},
      {D::Hive, index, "CREATE UNIQUE INDEX i ON TABLE t(a DESC, b)"},
      {std::nullopt, node("create_index", {{"name", ident_json("")}, {"table", table_ref("t")}, {"columns", arr({{{"column", ident_json("a")}}})}}),
       "CREATE INDEX ON t(a)"},
      {std::nullopt,
       node("create_index", {{"name", ident_json("i")}, {"table", table_ref("t")},
                             {"columns", arr({{{"column", ident_json("a")}, {"desc", true}, {"asc", true}, {"nulls_first", false}},
                                              {{"column", ident_json("b")}, {"opclass", "text_pattern_ops"}}})}}),
       "CREATE INDEX i ON t(a DESC NULLS LAST, b text_pattern_ops)"},
      {std::nullopt,
       node("create_index", {{"name", ident_json("i")}, {"table", table_ref("t")}, {"columns", arr({{{"column", ident_json("a")}}})},
                             {"include_columns", names({"c", "d"})}, {"with_options", arr({arr({"fillfactor", "70"})})}, {"where_clause", expr("a > 0")}}),
       "CREATE INDEX i ON t(a) INCLUDE (c, d) WITH (fillfactor=70) WHERE a > 0"},
      {std::nullopt, node("create_index", {{"name", ident_json("i")}, {"table", table_ref("t")}}), "CREATE INDEX i ON t"},
      {std::nullopt, node("create_index", {{"name", ident_json("i")}, {"table", table_ref("t")}, {"columns", arr({{{"column", ident_json("a")}}})}, {"on_filegroup", "PRIMARY"}}),
       "CREATE INDEX i ON t(a) ON PRIMARY"},
      {std::nullopt, node("drop_index", {{"name", table_ref("i")}, {"table", table_ref("t")}, {"if_exists", true}, {"concurrently", true}}),
       "DROP INDEX CONCURRENTLY IF EXISTS i ON t"},
      {std::nullopt, node("alter_index", {{"name", ident_json("i")}, {"actions", arr({{{"Rename", ident_json("j")}}, {{"Visible", false}}})}}),
       "ALTER INDEX i RENAME TO j INVISIBLE"},
      {std::nullopt, node("alter_index", {{"name", ident_json("i")}, {"table", table_ref("t")}}), "ALTER INDEX i ON t"},
  });
  // The access method comes between the table and the column list, so the parenthesis that
  // normally touches the table name now touches `btree`.
  EXPECT_EQ(sql_of(node("create_index", {{"name", ident_json("i")}, {"table", table_ref("t")}, {"using", "btree"}, {"columns", arr({{{"column", ident_json("a")}}})}}),
                   lower_keywords()),
            "create index i on t using btree(a)");
}

// Where two flags ask for related words, one phrase covers both: `cascade` with
// `cascade_constraints` gives a single `CASCADE CONSTRAINTS`. Other cases show that a present but
// empty value is still written, as with `AS ENUM ()` and the base type option `OUTPUT = ` with
// nothing after the sign.
TEST(ObjectStatements, DropTableUndropTypeSchemaTriggerEdges) {
  // This node holds two ways to say the same condition. T-SQL and Fabric use `object_id_args` and
  // wrap the drop in an IF block, and PostgreSQL ignores that field and writes IF EXISTS. The
  // argument text carries its own quotes, since it goes between the parentheses of OBJECT_ID as it
  // stands.
  const json guarded = node("drop_table", {{"names", arr({table_ref("t")})}, {"if_exists", true}, {"object_id_args", "'t'"}});
  // The option names of a range type depend on the target: PostgreSQL writes `subtype` in lower
  // case and Snowflake writes `SUBTYPE`. The value `f` is unchanged in both.
  expect_cases({
      {D::TSQL, guarded, "IF NOT OBJECT_ID('t') IS NULL BEGIN DROP TABLE t; END"},
      {D::Fabric, guarded, "IF NOT OBJECT_ID('t') IS NULL BEGIN DROP TABLE t; END"},
      {D::PostgreSQL, guarded, "DROP TABLE IF EXISTS t"},
      {std::nullopt, node("drop_table", {{"names", arr({table_ref("a"), table_ref("b")})}, {"cascade", true}, {"cascade_constraints", true}}),
       "DROP TABLE a, b CASCADE CONSTRAINTS"},
      {std::nullopt, node("drop_table", {{"names", arr({table_ref("t")})}, {"leading_comments", arr({"note"})}}), "/* note */ DROP TABLE t"},
      {std::nullopt, node("undrop", {{"kind", "SCHEMA"}, {"name", table_ref("s")}, {"if_exists", true}, {"rename_to", table_ref("s2")}}),
       "UNDROP SCHEMA IF EXISTS s RENAME TO s2"},
      {std::nullopt, node("create_type", {{"name", table_ref("t")}, {"definition", {{"Enum", arr()}}}}), "CREATE TYPE t AS ENUM ()"},
      {D::PostgreSQL,
       node("create_type", {{"name", table_ref("r")}, {"definition", {{"Range", {{"subtype", type_of("INT")}, {"subtype_diff", "f"}}}}}}),
       "CREATE TYPE r AS RANGE (subtype = INT, subtype_diff = f)"},
      {D::Snowflake,
       node("create_type", {{"name", table_ref("r")}, {"definition", {{"Range", {{"subtype", type_of("INT")}, {"subtype_diff", "f"}}}}}}),
       "CREATE TYPE r AS RANGE (SUBTYPE = INT, SUBTYPE_DIFF = f)"},
      // PostgreSQL takes a base type's functions without AS.
      {std::nullopt, node("create_type", {{"name", table_ref("t")}, {"definition", {{"Base", {{"input", "i"}, {"output", ""}}}}}}),
       "CREATE TYPE t (INPUT = i, OUTPUT = )"},
      {std::nullopt, node("drop_type", {{"name", table_ref("t")}, {"if_exists", true}, {"cascade", true}}), "DROP TYPE IF EXISTS t CASCADE"},
      {std::nullopt, node("drop_schema", {{"name", ident_json("s")}, {"if_exists", true}, {"cascade", true}}), "DROP SCHEMA IF EXISTS s CASCADE"},
      {std::nullopt, node("drop_database", {{"name", ident_json("d")}, {"sync", true}}), "DROP DATABASE d SYNC"},
      {std::nullopt, node("drop_trigger", {{"name", ident_json("t")}, {"table", table_ref("tbl")}, {"cascade", true}}), "DROP TRIGGER t ON tbl CASCADE"},
      {std::nullopt, node("drop_trigger", {{"name", ident_json("t")}}), "DROP TRIGGER t"},
  });
  // The guard follows the keyword case as a whole, including the OBJECT_ID function name and the
  // BEGIN and END around the drop.
  EXPECT_EQ(sql_of(guarded, lower_keywords(D::TSQL)), "if not object_id('t') is null begin drop table t; end");
  EXPECT_EQ(sql_of(node("undrop", {{"kind", "SCHEMA"}, {"name", table_ref("s")}}), lower_keywords()), "undrop schema s");
}

// An event is either a plain string such as `Insert` or an object whose `Update` key holds the
// columns. For UPDATE, null and an empty list differ: null means no column clause and gives
// `UPDATE`, while an empty list still writes `UPDATE OF`. Several events are joined with OR in
// list order.
TEST(ObjectStatements, TriggerEdges) {
  // The base leaves out the events, so each case has to supply them. Its body calls f with an
  // empty argument list, which is why the expected texts end in `f()`; the last case replaces the
  // body to give the function a schema.
  const json base = {{"name", ident_json("t")}, {"table", table_ref("tbl")}, {"timing", "After"},
                     {"body", {{"Execute", {{"function", table_ref("f")}, {"args", arr()}}}}}};
  // The two deferral flags also have three states. Both are false in the constraint case, and that
  // writes `NOT DEFERRABLE INITIALLY IMMEDIATE`; in the other cases they are absent and write
  // nothing. When `or_alter` and `or_replace` are both set, only OR ALTER appears.
  expect_cases({
      {std::nullopt, node("create_trigger", with(base, {{"or_alter", true}, {"or_replace", true}, {"events", arr({"Insert"})}})),
       "CREATE OR ALTER TRIGGER t AFTER INSERT ON tbl EXECUTE FUNCTION f()"},
      {std::nullopt, node("create_trigger", with(base, {{"events", arr({"Insert", {{"Update", names({"a", "b"})}}, "Delete"})}})),
       "CREATE TRIGGER t AFTER INSERT OR UPDATE OF a, b OR DELETE ON tbl EXECUTE FUNCTION f()"},
      {std::nullopt, node("create_trigger", with(base, {{"events", arr({{{"Update", arr()}}})}})), "CREATE TRIGGER t AFTER UPDATE OF ON tbl EXECUTE FUNCTION f()"},
      {std::nullopt, node("create_trigger", with(base, {{"events", arr({{{"Update", nullptr}}})}})), "CREATE TRIGGER t AFTER UPDATE ON tbl EXECUTE FUNCTION f()"},
      {std::nullopt,
       node("create_trigger", with(base, {{"events", arr({"Insert"})}, {"constraint", true}, {"deferrable", false}, {"initially_deferred", false}, {"for_each", "Row"}})),
       "CREATE CONSTRAINT TRIGGER t AFTER INSERT ON tbl NOT DEFERRABLE INITIALLY IMMEDIATE FOR EACH ROW EXECUTE FUNCTION f()"},
      {std::nullopt, node("create_trigger", with(base, {{"events", arr({"Insert"})}, {"when", expr("x > 1")}})),
       "CREATE TRIGGER t AFTER INSERT ON tbl WHEN x > 1 EXECUTE FUNCTION f()"},
      {std::nullopt, node("create_trigger", with(base, {{"events", arr({"Insert"})}, {"body", {{"Execute", {{"function", with(table_ref("f"), {{"schema", ident_json("s")}})}, {"args", arr()}}}}}})),
       "CREATE TRIGGER t AFTER INSERT ON tbl EXECUTE FUNCTION s.f()"},
  });
}

// Null, false and absent have to be kept apart here. A null `restart` or `owned_by` writes
// nothing, but a false `cycle` writes `NO CYCLE`. For DROP FUNCTION and DROP PROCEDURE an empty
// parameter list writes `()`, while an absent list writes no parentheses.
TEST(ObjectStatements, SequenceEdges) {
  const json s = table_ref("s");
  // The first case lists its fields roughly back to front, from the owner to the increment, to
  // show that the text has its own order: INCREMENT, MINVALUE, MAXVALUE, START, RESTART, CACHE,
  // CYCLE, OWNED BY. The limits are wrapped in a `Value` object, unlike the plain numbers beside
  // them.
  expect_cases({
      {std::nullopt,
       node("alter_sequence", {{"name", s}, {"owned_by", table_ref("c")}, {"cycle", true}, {"cache", 5}, {"restart", 1}, {"start", 2},
                               {"maxvalue", {{"Value", 9}}}, {"minvalue", {{"Value", 1}}}, {"increment", -1}}),
       "ALTER SEQUENCE s INCREMENT BY -1 MINVALUE 1 MAXVALUE 9 START WITH 2 RESTART WITH 1 CACHE 5 CYCLE OWNED BY c"},
      {std::nullopt, node("alter_sequence", {{"name", s}, {"restart", nullptr}}), "ALTER SEQUENCE s"},
      {std::nullopt, node("alter_sequence", {{"name", s}, {"cycle", false}}), "ALTER SEQUENCE s NO CYCLE"},
      {std::nullopt, node("alter_sequence", {{"name", s}, {"owned_by", nullptr}}), "ALTER SEQUENCE s"},
      {std::nullopt, node("drop_function", {{"name", table_ref("f")}, {"parameters", arr()}}), "DROP FUNCTION f ()"},
      {D::PostgreSQL, node("drop_function", {{"name", table_ref("f")}, {"parameters", arr({type_of("INT"), type_of("TEXT")})}}), "DROP FUNCTION f (INT, TEXT)"},
      {std::nullopt, node("drop_function", {{"name", table_ref("f")}}), "DROP FUNCTION f"},
      {std::nullopt, node("drop_procedure", {{"name", table_ref("p")}, {"parameters", arr()}}), "DROP PROCEDURE p ()"},
      {std::nullopt, node("drop_namespace", {{"name", ident_json("a b", true)}}), "DROP NAMESPACE \"a b\""},
  });
}

// Many of these properties change with the target as well as with their fields. ENGINE has no
// spaces around its sign in ClickHouse but has them in MySQL, SAMPLE takes BY only in ClickHouse,
// and TRANSIENT is written for Snowflake but dropped for PostgreSQL, which leaves just the inner
// `x`.
TEST(PropertyNodes, DistributionStorageAndEngineProperties) {
  // The flags in these payloads are boolean nodes and not bare JSON booleans, so one shared true
  // node stands in wherever a case sets a flag.
  const json b = bool_node(true);
  // A file format is written `STORED AS PARQUET` when the target is Hive or when `hive_format` is
  // set, as the PostgreSQL case shows; Spark without the flag gives `USING parquet` with the case
  // kept. In the row format case the line terminator is a real newline inside the quotes, not a
  // backslash and a letter. Switching data deletion off drops its options, so a `filter_column`
  // beside a false `on` is not written.
  expect_cases({
      {std::nullopt, node("clustered_by_property", {{"expressions", arr({expr("a"), expr("b")})}, {"sorted_by", tuple_node({expr("a")})}, {"buckets", number_node("4")}}),
       "CLUSTERED BY (a, b) SORTED BY (a) INTO 4 BUCKETS"},
      {std::nullopt, node("clustered_by_property", {{"expressions", arr({expr("a"), expr("b")})}, {"sorted_by", expr("c")}}), "CLUSTERED BY (a, b) SORTED BY (c)"},
      {std::nullopt, node("clustered_by_property", {{"expressions", arr({expr("a"), expr("b")})}}), "CLUSTERED BY (a, b)"},
      {std::nullopt, node("distributed_by_property", {{"kind", "HASH"}, {"expressions", arr({expr("k1"), expr("k2")})}, {"buckets", number_node("10")}}),
       "DISTRIBUTED BY HASH (k1, k2) BUCKETS 10"},
      {std::nullopt, node("distributed_by_property", {{"kind", "RANDOM"}}), "DISTRIBUTED BY RANDOM"},
      {D::Redshift, node("dist_key_property", {{"this", expr("a")}}), "DISTKEY(a)"},
      {D::Redshift, node("dist_style_property", {{"this", var_node("EVEN")}}), "DISTSTYLE EVEN"},
      {D::MySQL, node("sort_key_property", {{"this", tuple_node({expr("a"), expr("b")})}, {"compound", b}}), "COMPOUND SORTKEY(a, b)"},
      {D::Hive, node("sort_key_property", {{"this", expr("a")}}), "SORTKEY(a)"},
      {std::nullopt, node("cluster_by_columns_property", {{"columns", names({"x", "y"})}}), "CLUSTER BY x, y"},
      {D::Doris, node("duplicate_key_property", {{"expressions", arr({expr("k1")})}}), "DUPLICATE KEY (k1)"},
      {D::Doris, node("unique_key_property", {{"expressions", arr({expr("k1")})}}), "UNIQUE KEY (k1)"},
      {std::nullopt, node("row_format_delimited_property", {{"lines", string_node("\n")}, {"null", string_node("NA")}}),
       "ROW FORMAT DELIMITED LINES TERMINATED BY '\n' NULL DEFINED AS 'NA'"},
      {std::nullopt, node("row_format_delimited_property", {{"map_keys", string_node(":")}, {"escaped", string_node("e")}}),
       "ROW FORMAT DELIMITED ESCAPED BY 'e' MAP KEYS TERMINATED BY ':'"},
      {D::PostgreSQL, node("file_format_property", {{"this", ident_node("parquet")}, {"hive_format", b}}), "STORED AS PARQUET"},
      {D::Spark, node("file_format_property", {{"this", ident_node("parquet")}}), "USING parquet"},
      {D::Hive, node("file_format_property", {{"this", ident_node("parquet")}}), "STORED AS PARQUET"},
      {D::Snowflake, node("file_format_property", {{"expressions", arr({expr("a"), expr("b")})}}), "FILE_FORMAT = (a, b)"},
      {std::nullopt, node("input_output_format", {{"output_format", string_node("o")}}), "OUTPUTFORMAT 'o'"},
      {std::nullopt, node("input_output_format"), ""},
      {std::nullopt, node("serde_properties", {{"with_", b}, {"expressions", arr({expr("'a' = 'b'"), expr("'c' = 'd'")})}}),
       "WITH SERDEPROPERTIES ('a'='b', 'c'='d')"},
      {D::ClickHouse, node("engine_property", {{"this", expr("MergeTree")}}), "ENGINE=MergeTree"},
      {D::MySQL, node("engine_property", {{"this", expr("InnoDB")}}), "ENGINE = InnoDB"},
      {D::ClickHouse, node("sample_property", {{"this", expr("x")}}), "SAMPLE BY x"},
      {D::DuckDB, node("sample_property", {{"this", expr("x")}}), "SAMPLE x"},
      {std::nullopt, node("data_deletion_property", {{"on", b}}), "DATA_DELETION=ON"},
      {std::nullopt, node("data_deletion_property", {{"on", b}, {"filter_column", expr("c")}, {"retention_period", var_node("1 WEEK")}}),
       "DATA_DELETION=ON(FILTER_COLUMN=c, RETENTION_PERIOD=1 WEEK)"},
      {std::nullopt, node("data_deletion_property", {{"on", b}, {"retention_period", var_node("1 WEEK")}}), "DATA_DELETION=ON(RETENTION_PERIOD=1 WEEK)"},
      {std::nullopt, node("data_deletion_property", {{"on", bool_node(false)}, {"filter_column", expr("c")}}), "DATA_DELETION=OFF"},
      {D::Snowflake, node("transient_property", {{"this", var_node("x")}}), "x TRANSIENT"},
      {D::PostgreSQL, node("transient_property", {{"this", var_node("x")}}), "x"},
      {std::nullopt, node("temporary_property", {{"this", var_node("GLOBAL")}}), "GLOBAL TEMPORARY"},
      {std::nullopt, node("on_commit_property", {{"delete", b}}), "ON COMMIT DELETE ROWS"},
      {std::nullopt, node("on_commit_property"), "ON COMMIT PRESERVE ROWS"},
      {std::nullopt, node("inherits_property"), "INHERITS ()"},
      {std::nullopt, node("allowed_values_property"), "ALLOWED_VALUES "},
  });
  // HASH keeps its capitals here because the distribution kind is taken as given, while BUCKETS is
  // a keyword and is lowered.
  EXPECT_EQ(sql_of(node("distributed_by_property", {{"kind", "HASH"}, {"expressions", arr({expr("k1")})}, {"buckets", number_node("10")}}), lower_keywords()),
            "distributed by HASH (k1) buckets 10");
  // The identifier is marked as quoted, yet no quotes appear: after STORED AS the format name is
  // written like a keyword, so it follows the case setting as well.
  EXPECT_EQ(sql_of(node("file_format_property", {{"this", kind_node("identifier", ident_json("parquet", true))}, {"hive_format", b}}), lower_keywords(D::Hive)), "stored as parquet");
  // Pretty layout breaks the settings only when there is more than one. With two, each gets its
  // own line; the next check has one and stays on the SETTINGS line.
  EXPECT_EQ(sql_of(node("settings_property", {{"expressions", arr({expr("a = 1"), expr("b = 2")})}}), pretty()), "SETTINGS\n  a = 1,\n  b = 2");
  EXPECT_EQ(sql_of(node("settings_property", {{"expressions", arr({expr("a = 1")})}}), pretty()), "SETTINGS a = 1");
  EXPECT_EQ(sql_of(node("on_commit_property", {{"delete", b}}), lower_keywords()), "on commit delete rows");
}

// Some of these flags outrank the fields beside them. `no` on the merge block ratio drops the
// ratio itself, so 60 is not written, and a set `on` wins over `default` for the checksum. An
// absent `on` means `CHECKSUM=OFF`, so an empty checksum node still makes a definite statement.
TEST(PropertyNodes, CollationEncodingAndTeradataProperties) {
  const json b = bool_node(true);
  // The `statistics` flag has three states: absent gives `WITH DATA`, true adds `AND STATISTICS`
  // and false adds `AND NO STATISTICS`. Block size and compression keep their equals sign even
  // when there is no value after it. Vertica writes ENCODING where Redshift writes ENCODE, and
  // COLLATE takes an equals sign in MySQL but not in BigQuery.
  expect_cases({
      {D::BigQuery, node("collate_property", {{"this", string_node("und:ci")}, {"default", b}}), "DEFAULT COLLATE 'und:ci'"},
      {D::MySQL, node("collate_property", {{"this", expr("x")}, {"default", b}}), "DEFAULT COLLATE=x"},
      {D::BigQuery, node("character_set_property", {{"this", expr("utf8")}, {"default", b}}), "DEFAULT CHARACTER SET=utf8"},
      {D::MySQL, node("character_set_property", {{"this", expr("utf8")}}), "CHARACTER SET=utf8"},
      {D::Vertica, node("encode_property", {{"this", expr("v")}, {"key", b}, {"properties", arr({expr("a"), expr("b")})}}), "KEY ENCODING v (a, b)"},
      {D::Redshift, node("encode_property", {{"this", expr("v")}, {"key", b}, {"properties", arr({expr("a"), expr("b")})}}), "KEY ENCODE v (a, b)"},
      {D::Redshift, node("encode_property", {{"this", expr("v")}}), "ENCODE v"},
      {std::nullopt, node("credentials_property"), "CREDENTIALS=()"},
      {std::nullopt, node("include_property", {{"this", expr("x")}, {"alias", "a"}, {"column_def", node("column_def", {{"name", ident_json("c")}, {"data_type", type_of("INT")}})}}),
       "INCLUDE x c INT AS a"},
      {std::nullopt, node("include_property", {{"this", expr("x")}, {"alias", "a"}}), "INCLUDE x AS a"},
      {std::nullopt, node("fallback_property", {{"no", b}, {"protection", b}}), "NO FALLBACK PROTECTION"},
      {std::nullopt, node("fallback_property"), "FALLBACK"},
      {std::nullopt, node("journal_property", {{"no", b}, {"before", b}, {"local", var_node("LOCAL")}}), "NO LOCAL BEFORE JOURNAL"},
      {std::nullopt, node("journal_property", {{"dual", b}, {"after", b}}), "DUAL AFTER JOURNAL"},
      {std::nullopt, node("journal_property"), "JOURNAL"},
      {std::nullopt, node("checksum_property", {{"on", b}, {"default", b}}), "CHECKSUM=ON"},
      {std::nullopt, node("checksum_property"), "CHECKSUM=OFF"},
      {std::nullopt, node("freespace_property", {{"this", number_node("10")}, {"percent", b}}), "FREESPACE=10 PERCENT"},
      {std::nullopt, node("data_blocksize_property", {{"size", 16384}, {"units", var_node("BYTES")}}), "DATABLOCKSIZE=16384 BYTES"},
      {std::nullopt, node("data_blocksize_property"), "DATABLOCKSIZE="},
      {std::nullopt, node("merge_block_ratio_property", {{"no", b}, {"this", number_node("60")}}), "NO MERGEBLOCKRATIO"},
      {std::nullopt, node("merge_block_ratio_property", {{"this", number_node("60")}, {"percent", b}}), "MERGEBLOCKRATIO=60 PERCENT"},
      {std::nullopt, node("block_compression_property", {{"manual", var_node("MANUAL")}}), "BLOCKCOMPRESSION=MANUAL"},
      {std::nullopt, node("block_compression_property"), "BLOCKCOMPRESSION="},
      {std::nullopt, node("isolated_loading_property", {{"no", b}, {"concurrent", b}}), "WITH NO CONCURRENT ISOLATED LOADING"},
      {std::nullopt, node("with_data_property"), "WITH DATA"},
      {std::nullopt, node("with_data_property", {{"no", b}}), "WITH NO DATA"},
      {std::nullopt, node("with_data_property", {{"statistics", b}}), "WITH DATA AND STATISTICS"},
      {std::nullopt, node("with_data_property", {{"statistics", bool_node(false)}}), "WITH DATA AND NO STATISTICS"},
      {std::nullopt, node("locking_property", {{"kind", "TABLE"}, {"this", expr("t")}, {"for_or_in", var_node("FOR")}, {"lock_type", var_node("ACCESS")}, {"override_", b}}),
       "LOCKING TABLE t FOR ACCESS OVERRIDE"},
  });
  EXPECT_EQ(sql_of(node("fallback_property", {{"no", b}, {"protection", b}}), lower_keywords()), "no fallback protection");
}

// The smallest routine is f with empty parentheses. `has_parens` is true by default, so a case
// that wants the bare name has to set it to false in `extra`, which replaces the default.
json routine(std::string_view kind, const json& extra) {
  return node(kind, with({{"name", table_ref("f")}, {"has_parens", true}}, extra));
}
// Builds one parameter with a plain type and no default value. Cases that need a default add it on
// top with `with`, which keeps the INT default type useful for the rest.
json param(std::string name, std::string_view type = "INT") {
  return {{"name", ident_json(std::move(name))}, {"data_type", type_of(type)}};
}

// The order of clauses is fixed by the writer, and `property_order` does not change it in these
// cases. The BigQuery list puts As first, yet the text is `DETERMINISTIC OPTIONS (a=1) AS 'x'`,
// with the body last. A false `deterministic` depends on the target: `NOT DETERMINISTIC` in
// BigQuery and `VOLATILE` in PostgreSQL.
TEST(RoutineStatements, FunctionClausesPerTarget) {
  // Without parentheses the function form drops its parameters entirely, so these two leave no
  // trace in the second case. The pretty-printed checks at the end reuse them to compare layouts.
  const json two = arr({param("a"), param("b")});
  // `strict` matters only beside `returns_null_on_null_input`. Alone it writes nothing; with true
  // it gives `STRICT`; with false the result is `CALLED ON NULL INPUT` in spite of it. A parameter
  // may lack either half: one without a name is written as its type, and one whose custom type has
  // an empty name is written as its name, which gives `f(INT, x)`.
  expect_cases({
      {std::nullopt, routine("create_function", {{"or_alter", true}, {"or_replace", true}}), "CREATE OR ALTER FUNCTION f()"},
      {std::nullopt, routine("create_function", {{"has_parens", false}, {"parameters", two}}), "CREATE FUNCTION f"},
      {D::DuckDB, routine("create_function", {{"return_type", type_of("INT")}, {"body", {{"Expression", expr("1")}}}}), "CREATE FUNCTION f() AS 1"},
      {D::DuckDB, routine("create_function", {{"returns_table_body", "TABLE (a INT)"}}), "CREATE FUNCTION f() RETURNS TABLE (a INT)"},
      {std::nullopt, routine("create_function", {{"returns_table_body", ""}}), "CREATE FUNCTION f() RETURNS "},
      {D::PostgreSQL,
       routine("create_function", {{"language", "sql"}, {"strict", true}, {"returns_null_on_null_input", true}, {"body", {{"StringLiteral", "x"}}},
                                   {"property_order", arr({"Language", "As", "NullInput"})}}),
       "CREATE FUNCTION f() LANGUAGE sql STRICT AS 'x'"},
      {D::BigQuery,
       routine("create_function", {{"deterministic", true}, {"options", arr({expr("a = 1")})}, {"body", {{"StringLiteral", "x"}}},
                                   {"property_order", arr({"As", "Options", "Determinism"})}}),
       "CREATE FUNCTION f() DETERMINISTIC OPTIONS (a=1) AS 'x'"},
      {D::PostgreSQL, routine("create_function", {{"parameter_style", "GENERAL"}}), "CREATE FUNCTION f()"},
      {D::Snowflake, routine("create_function", {{"handler", "h.run"}, {"handler_uses_eq", true}}), "CREATE FUNCTION f() HANDLER = 'h.run'"},
      {D::Snowflake, routine("create_function", {{"handler", "h.run"}}), "CREATE FUNCTION f() HANDLER 'h.run'"},
      {D::BigQuery, routine("create_function", {{"deterministic", false}}), "CREATE FUNCTION f() NOT DETERMINISTIC"},
      {D::PostgreSQL, routine("create_function", {{"deterministic", false}}), "CREATE FUNCTION f() VOLATILE"},
      {D::PostgreSQL, routine("create_function", {{"returns_null_on_null_input", false}, {"strict", true}}), "CREATE FUNCTION f() CALLED ON NULL INPUT"},
      {D::PostgreSQL, routine("create_function", {{"strict", true}}), "CREATE FUNCTION f()"},
      {D::MySQL, routine("create_function", {{"security", "Invoker"}}), "CREATE FUNCTION f() SQL SECURITY INVOKER"},
      {D::Snowflake, routine("create_function", {{"security", "Invoker"}}), "CREATE FUNCTION f() SECURITY INVOKER"},
      {D::TSQL, routine("create_function", {{"parameters", arr({with(param("@a"), {{"default", number_node("1")}})})}}),
       "CREATE FUNCTION f(@a INTEGER = 1)"},
      {D::PostgreSQL, routine("create_function", {{"parameters", arr({with(param("a"), {{"default", number_node("1")}})})}}),
       "CREATE FUNCTION f(a INT DEFAULT 1)"},
      {D::PostgreSQL, routine("create_function", {{"return_type", {{"data_type", "custom"}, {"name", "Integer"}}}}), "CREATE FUNCTION f() RETURNS INT"},
      {std::nullopt, routine("create_function", {{"parameters", arr({{{"data_type", type_of("INT")}}, {{"name", ident_json("x")}, {"data_type", {{"data_type", "custom"}, {"name", ""}}}}})}}),
       "CREATE FUNCTION f(INT, x)"},
  });
  // In pretty layout T-SQL moves the parameters to a line of their own, indented by four spaces,
  // but keeps them together on it. PostgreSQL, in the next check, leaves the list on the first
  // line.
  EXPECT_EQ(sql_of(routine("create_function", {{"parameters", two}}), pretty(D::TSQL)), "CREATE FUNCTION f(\n    a INTEGER, b INTEGER\n)");
  EXPECT_EQ(sql_of(routine("create_function", {{"parameters", two}}), pretty(D::PostgreSQL)), "CREATE FUNCTION f(a INT, b INT)");
}

// The body kind decides how the text is wrapped. A `Block` goes between `$$` marks in PostgreSQL
// and between BEGIN and END in T-SQL. A `RawBlock` already contains its own BEGIN and END, so it
// is written after a line break with no AS and no further wrapping.
TEST(RoutineStatements, ProcedureEdges) {
  // Unlike a function, a procedure without parentheses keeps its parameters and lists them bare
  // after the name, which these two show in the T-SQL case.
  const json two = arr({with(param("@a"), {{"default", number_node("1")}}), param("@b", "VARCHAR(10)")});
  // A dollar-quoted body keeps its tag where the target has such quoting, so DuckDB gives
  // `$fn$x$fn$`. BigQuery gets an ordinary string instead, and the quote in `it's` then needs a
  // backslash. For `Statements` the writer adds the semicolon after each statement, so an empty
  // list leaves just BEGIN and END with two spaces between them.
  expect_cases({
      {std::nullopt, routine("create_procedure", {{"or_alter", true}, {"or_replace", true}}), "CREATE OR ALTER PROCEDURE f()"},
      {D::TSQL, routine("create_procedure", {{"use_proc_keyword", true}}), "CREATE PROC f()"},
      {D::TSQL, routine("create_procedure", {{"has_parens", false}, {"parameters", two}, {"body", {{"Statements", arr({parsed("SELECT 1")})}}}}),
       "CREATE PROCEDURE f @a INTEGER = 1, @b VARCHAR(10) AS BEGIN SELECT 1; END"},
      {D::PostgreSQL, routine("create_procedure", {{"body", {{"Block", "it's"}}}}), "CREATE PROCEDURE f() AS $$it's$$"},
      {D::TSQL, routine("create_procedure", {{"body", {{"Block", "SELECT 1;"}}}}), "CREATE PROCEDURE f() AS BEGIN SELECT 1; END"},
      {D::DuckDB, routine("create_procedure", {{"body", {{"DollarQuoted", {{"content", "x"}, {"tag", "fn"}}}}}}), "CREATE PROCEDURE f() AS $fn$x$fn$"},
      {D::BigQuery, routine("create_procedure", {{"body", {{"DollarQuoted", {{"content", "it's"}}}}}}), "CREATE PROCEDURE f() AS 'it\\'s'"},
      {std::nullopt, routine("create_procedure", {{"body", {{"Statements", arr()}}}}), "CREATE PROCEDURE f() AS BEGIN  END"},
      {D::MySQL, routine("create_procedure", {{"body", {{"RawBlock", "BEGIN SELECT 1; END"}}}}), "CREATE PROCEDURE f() \nBEGIN SELECT 1; END"},
  });
  EXPECT_EQ(sql_of(routine("create_procedure", {{"use_proc_keyword", true}, {"execute_as", "OWNER"}}), lower_keywords(D::Snowflake)),
            "create proc f() execute as owner");
}

// The same location text is escaped in two ways: MySQL doubles the quote, as `'it''s'`, and Hive
// puts a backslash before it. An encoding is written as a string, while an owner is an identifier
// and gets no quotes.
TEST(RoutineStatements, DatabaseEdges) {
  expect_cases({
      {std::nullopt, node("create_database", {{"name", ident_json("d")}}), "CREATE DATABASE d"},
      {D::PostgreSQL, node("create_database", {{"name", ident_json("d")}, {"options", arr({{{"Encoding", "UTF8"}}, {{"Owner", ident_json("admin")}}})}}),
       "CREATE DATABASE d ENCODING = 'UTF8' OWNER = admin"},
      {D::MySQL, node("create_database", {{"name", ident_json("d")}, {"options", arr({{{"Location", "it's"}}})}}), "CREATE DATABASE d LOCATION = 'it''s'"},
      {D::Hive, node("create_database", {{"name", ident_json("d")}, {"options", arr({{{"Location", "it's"}}})}}), "CREATE DATABASE d LOCATION = 'it\\'s'"},
  });
  EXPECT_EQ(sql_of(node("create_database", {{"name", ident_json("d")}, {"clone_from", ident_json("s")}}), lower_keywords()), "create database d clone s");
}

// When both flags of a grant principal are set, the role wins and the text is `ROLE r`; GROUP
// needs `is_role` to be false. A sharing property without a value drops its equals sign, but
// system versioning without `on` is written out as OFF.
TEST(PropertyNodes, SequenceModelGrantAndVersioningNodes) {
  const json ab = arr({expr("a"), expr("b")});
  const json history = table_node("h");
  // Sequence properties bring their own leading space, so they can follow other text directly, and
  // an empty node gives an empty string without that space. In the options list the key `select`
  // gets backticks in BigQuery because it is a keyword, while the key `a` stays bare.
  expect_cases({
      {std::nullopt, node("sequence_properties", {{"increment", number_node("2")}}), " INCREMENT BY 2"},
      {std::nullopt, node("sequence_properties"), ""},
      {std::nullopt, node("input_model_property", {{"this", expr("a")}}), "INPUT(a)"},
      {std::nullopt, node("remote_with_connection_model_property", {{"this", expr("us.c")}}), "REMOTE WITH CONNECTION us.c"},
      {std::nullopt, node("transform_model_property", {{"expressions", arr()}}), "TRANSFORM()"},
      {std::nullopt, node("options_property", {{"entries", arr()}}), "OPTIONS ()"},
      {D::BigQuery, node("options_property", {{"entries", arr({{{"key", ident_json("select")}, {"value", number_node("1")}}, {{"key", ident_json("a")}, {"value", string_node("x")}}})}}),
       "OPTIONS (`select`=1, a='x')"},
      {std::nullopt, node("query_transform", {{"expressions", arr({expr("a")})}, {"command_script", string_node("cat")}}), "TRANSFORM(a) USING 'cat'"},
      {std::nullopt, node("grant_principal", {{"name", ident_json("r")}, {"is_role", true}, {"is_group", true}}), "ROLE r"},
      {std::nullopt, node("grant_principal", {{"name", ident_json("g")}, {"is_role", false}, {"is_group", true}}), "GROUP g"},
      {std::nullopt, node("grant_privilege", {{"this", var_node("SELECT")}, {"expressions", ab}}), "SELECT(a, b)"},
      {std::nullopt, node("grant_privilege", {{"this", var_node("SELECT")}}), "SELECT"},
      {std::nullopt, node("sharing_property"), "SHARING"},
      {std::nullopt, node("sharing_property", {{"this", var_node("METADATA")}}), "SHARING = METADATA"},
      {std::nullopt, node("with_system_versioning_property"), "SYSTEM_VERSIONING=OFF"},
      {std::nullopt, node("with_system_versioning_property", {{"on", bool_node(true)}}), "SYSTEM_VERSIONING=ON"},
      {std::nullopt, node("with_system_versioning_property", {{"on", bool_node(true)}, {"with_", bool_node(true)}, {"this", history}}),
       "WITH(SYSTEM_VERSIONING=ON(HISTORY_TABLE=h))"},
  });
  // One line for INPUT whatever the layout; OUTPUT and TRANSFORM lists take a line per entry.
  EXPECT_EQ(sql_of(node("input_model_property", {{"this", expr("a")}}), pretty()), "INPUT(a)");
  EXPECT_EQ(sql_of(node("output_model_property", {{"this", expr("a")}}), pretty()), "OUTPUT(\n  a\n)");
  EXPECT_EQ(sql_of(node("transform_model_property", {{"expressions", ab}}), pretty()), "TRANSFORM(\n  a,\n  b\n)");
  // An empty list stays closed up as `TRANSFORM()` in pretty layout, so there is no line break
  // when there is nothing to put on the new line.
  EXPECT_EQ(sql_of(node("transform_model_property", {{"expressions", arr()}}), pretty()), "TRANSFORM()");
  EXPECT_EQ(sql_of(node("with_system_versioning_property", {{"on", bool_node(true)}}), lower_keywords()), "system_versioning=on");
  // ROLE is lowered as a keyword, but the principal's name is data and keeps its capital.
  EXPECT_EQ(sql_of(node("grant_principal", {{"name", ident_json("Admin")}, {"is_role", true}}), lower_keywords()), "role Admin");
}

// The kinds here differ by very little in name but not in meaning. `partition_by_property` writes
// its list bare, as `PARTITION BY a, b`. `partitioned_by_property` keeps the parentheses of its
// tuple and takes its verb from the target: ClickHouse and Teradata say PARTITION BY, and Hive and
// the generic target say PARTITIONED BY.
TEST(PropertyNodes, PartitioningNodes) {
  const json ab = tuple_node({expr("a"), expr("b")});
  // The interval is parsed with a quoted number but is expected as `INTERVAL 1 DAY` in the dynamic
  // range cases, so the quotes are removed there.
  const json every = expr("INTERVAL '1' DAY");
  // The truncate node swaps its operands: `this` is the column c and `expression` is 10, but the
  // text is `TRUNCATE(10, c)`. The bucket node keeps `this` first, giving `BUCKET(16, id)`. A
  // bound with a FROM side and no TO side writes nothing at all. A list bound always ends up in
  // one pair of parentheses, whether it arrives as a tuple or as the single number 1.
  expect_cases({
      {std::nullopt, node("partition_by_property", {{"expressions", arr({expr("a"), expr("b")})}}), "PARTITION BY a, b"},
      {D::MySQL, node("partition_by_property", {{"expressions", arr({expr("a"), expr("b")})}}), "PARTITION BY a, b"},
      {std::nullopt, node("partition_by_property"), "PARTITION BY "},
      {D::ClickHouse, node("partitioned_by_property", {{"this", ab}}), "PARTITION BY (a, b)"},
      {D::Teradata, node("partitioned_by_property", {{"this", ab}}), "PARTITION BY (a, b)"},
      {D::Hive, node("partitioned_by_property", {{"this", ab}}), "PARTITIONED BY (a, b)"},
      {std::nullopt, node("partitioned_by_property", {{"this", ab}}), "PARTITIONED BY (a, b)"},
      {std::nullopt, node("partition_by_truncate", {{"this", expr("c")}, {"expression", number_node("10")}}), "TRUNCATE(10, c)"},
      {std::nullopt, node("partitioned_by_bucket", {{"this", number_node("16")}, {"expression", expr("id")}}), "BUCKET(16, id)"},
      {std::nullopt, node("partition_by_range_property", {{"partition_expressions", ab}, {"create_expressions", tuple_node({node("partition", {{"expressions", arr({expr("x")})}}), node("partition", {{"expressions", arr({expr("y")})}})})}}),
       "PARTITION BY RANGE (a, b) (x, y)"},
      {std::nullopt, node("partition_by_list_property"), "PARTITION BY LIST"},
      {std::nullopt, node("partition_by_range_property_dynamic", {{"start", expr("s")}, {"end", expr("e")}, {"use_start_end", true}, {"every", every}}),
       "START (s) END (e) EVERY (INTERVAL 1 DAY)"},
      {std::nullopt, node("partition_by_range_property_dynamic", {{"start", expr("s")}, {"end", expr("e")}, {"every", every}}),
       "FROM (s) TO (e) INTERVAL 1 DAY"},
      {std::nullopt, node("partition_by_range_property_dynamic", {{"every", every}}), " INTERVAL 1 DAY"},
      {std::nullopt, node("partition_bound_spec", {{"from_expressions", tuple_node({number_node("1")})}}), ""},
      {std::nullopt, node("partition_bound_spec", {{"this", tuple_node({number_node("1"), number_node("2")})}}), "IN (1, 2)"},
      {std::nullopt, node("partition_bound_spec", {{"this", number_node("1")}}), "IN (1)"},
      {std::nullopt, node("partitioned_of_property", {{"this", table_node("p")}, {"expression", number_node("1")}}), "PARTITION OF p DEFAULT"},
  });
  // Pretty layout opens up a tuple with one column per line. The next check passes a single column
  // that is not a tuple, and it stays on the line without parentheses.
  EXPECT_EQ(sql_of(node("partitioned_by_property", {{"this", ab}}), pretty(D::Hive)), "PARTITIONED BY (\n  a,\n  b\n)");
  EXPECT_EQ(sql_of(node("partitioned_by_property", {{"this", expr("a")}}), pretty(D::Hive)), "PARTITIONED BY a");
  EXPECT_EQ(sql_of(node("partition_by_list_property", {{"partition_expressions", tuple_node({expr("a")})}}), lower_keywords()), "partition by list (a)");
  EXPECT_EQ(sql_of(node("partitioned_by_bucket", {{"this", number_node("16")}, {"expression", expr("id")}}), lower_keywords()), "bucket(16, id)");
}

TEST(PropertyNodes, HanaPartitionSpecifications) {
  // Starts from a HASH method with no columns and lets `fields` replace either one. The result
  // sits under `specification`, which sends the same `partition_by_property` kind down a different
  // path from the plain column list tested above.
  const auto spec = [](const json& fields) { return node("partition_by_property", {{"specification", with({{"method", "HASH"}, {"columns", arr()}}, fields)}}); };
  const json ab = arr({expr("a"), expr("b")});
  // Builds one range entry from its kind and its values. The number of values is left to the
  // caller on purpose of the checks below, where a count that does not suit the kind has to be
  // refused.
  const auto range = [](std::string_view kind, std::initializer_list<json> values) {
    return json{{"kind", kind}, {"values", arr(values)}};
  };
  // A RANGE entry needs two values, so 1 and 10 become `1 <= VALUES < 10`, and one value is
  // refused. LESS with two values and the lower-case kind `less` are refused as well. OTHERS has
  // no bounds, so the 5 given to it is not written. A refusal is compared as text in place of the
  // SQL, ending in the target's name. PostgreSQL and the generic target refuse even a plain HASH
  // specification.
  expect_cases({
      {D::HANA, spec({{"columns", ab}, {"partitions", number_node("4")}}), "PARTITION BY HASH (a, b) PARTITIONS 4"},
      {D::HANA, spec({{"partitions", number_node("4")}}), "PARTITION BY HASH PARTITIONS 4"},
      {D::HANA, spec({{"columns", ab}, {"primary_key_check", true}}), "PARTITION BY HASH (a, b) PRIMARY KEY CHECK"},
      {D::HANA, spec({{"method", "RANGE"}, {"columns", ab}, {"ranges", arr({range("RANGE", {number_node("1"), number_node("10")})})}}),
       "PARTITION BY RANGE (a, b) (PARTITION 1 <= VALUES < 10)"},
      {D::HANA, spec({{"method", "RANGE"}, {"ranges", arr({with(range("OTHERS", {number_node("5")}), {{"dynamic", true}, {"threshold", number_node("100")}})})}}),
       "PARTITION BY RANGE (PARTITION OTHERS DYNAMIC THRESHOLD 100)"},
      {D::HANA, spec({{"method", "RANGE"}, {"ranges", arr({range("RANGE", {number_node("1")})})}}), "Unsupported: Invalid HANA partition range AST is not supported in hana"},
      {D::HANA, spec({{"method", "RANGE"}, {"ranges", arr({range("LESS", {number_node("1"), number_node("2")})})}}), "Unsupported: Invalid HANA partition range AST is not supported in hana"},
      {D::HANA, spec({{"method", "RANGE"}, {"ranges", arr({range("less", {number_node("1")})})}}), "Unsupported: Invalid HANA partition range AST is not supported in hana"},
      {D::HANA, spec({{"columns", ab}, {"subpartition", {{"method", "RANGE"}, {"columns", arr({expr("c")})}, {"ranges", arr({range("OTHERS", {})})}}}}),
       "PARTITION BY HASH (a, b) SUBPARTITION BY RANGE (c) (PARTITION OTHERS)"},
      {D::PostgreSQL, spec({{"columns", ab}}), "Unsupported: HANA partitioning has no verified target mapping is not supported in postgresql"},
      {std::nullopt, spec({{"columns", ab}}), "Unsupported: HANA partitioning has no verified target mapping is not supported in generic"},
  });
}

}  // namespace
}  // namespace trelvane::gen::testing
