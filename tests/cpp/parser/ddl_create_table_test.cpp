// CREATE TABLE: the statement head and its forms, column definitions, the element list with
// keys, indexes and constraints, and partition definitions. Table options per dialect are in
// ddl_table_options_test.cpp.
#include <gtest/gtest.h>

#include "ddl_cases.h"
#include "tree_only_cases.h"

namespace trelvane::parser::testing {
namespace {

// The words between CREATE and TABLE land in different fields. OR REPLACE and TEMPORARY set flags,
// while other words are joined by spaces in table_modifier, as in MULTISET VOLATILE. GLOBAL
// TEMPORARY COLUMN does both: it sets temporary=true and keeps all three words in table_modifier.
// CREATE STREAMING TABLE and CREATE OR REPLACE TEMPORARY WAREHOUSE give a raw statement that holds
// the text. What stands between the name and the list, such as ClickHouse's UUID or Teradata's
// comma options, has fields of its own.
TEST(CreateTableHead, PrefixesReachTheTableParser) {
  // A row holds a dialect, a statement and the expected text, which is either the tree or the
  // error message. Flags such as or_replace and temporary appear only when set, and named fields
  // stand in alphabetical order, so a new row has to follow both habits. An error that names a
  // token gives the column one past its last character: in CREATE TABLE IF t the word IF is taken
  // as the table's name, t is character 17, and the error says 18. At the end of input, CREATE
  // TABLE t has 14 characters and the error says 15.
  static constexpr ParseCase cases[] = {
      {G, "CREATE OR REPLACE TEMPORARY TABLE t (a INT)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, or_replace=true, temporary=true)"},
      {G, "CREATE TABLE IF NOT EXISTS t (a INT)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], if_not_exists=true, name={name=t})"},
      {G, "CREATE TABLE IF t (a INT)",
       "Parse error at line 1, column 18: Expected LParen, got Var ('t') near [CREATE TABLE IF t (a INT]"},
      {G, "CREATE MATERIALIZED TABLE t (a INT)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, table_modifier=MATERIALIZED)"},
      {SF, "CREATE TRANSIENT TABLE t (a INT)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, table_modifier=TRANSIENT)"},
      {SF, "CREATE DYNAMIC TABLE t (a INT)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, table_modifier=DYNAMIC)"},
      {TD, "CREATE MULTISET VOLATILE TABLE t (a INT)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, table_modifier=MULTISET VOLATILE)"},
      {HANA, "CREATE GLOBAL TEMPORARY COLUMN TABLE t (a INT)",
       "create_table(columns=[{data_type={data_type=hana, hana_type={name=INT}}, name=a}], name={name=t}, source_dialect=hana, table_modifier=GLOBAL TEMPORARY COLUMN, temporary=true)"},
      {DBX, "CREATE STREAMING TABLE t AS SELECT 1",
       "raw(sql=CREATE STREAMING TABLE t AS SELECT 1)"},
      {SF, "CREATE OR REPLACE TEMPORARY WAREHOUSE w",
       "raw(sql=CREATE OR REPLACE TEMPORARY WAREHOUSE w)"},
      {CH, "CREATE TABLE t UUID 'abc' (x Int8) ENGINE = Memory",
       "create_table(columns=[{data_type={data_type=custom, name=INT8}, name=x}], name={name=t}, properties=[engine_property(Memory)], uuid=abc)"},
      {CH, "CREATE TABLE t TO INNER UUID 'x' (x Int8) ENGINE = Memory",
       "create_table(columns=[{data_type={data_type=custom, name=INT8}, name=x}], name={name=t}, properties=[engine_property(Memory)], uuid=x)"},
      {TD, "CREATE TABLE t, NO FALLBACK, CHECKSUM = DEFAULT (a INT)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, teradata_post_name_options=[NO FALLBACK, CHECKSUM=DEFAULT])"},
      {TD, "CREATE TABLE t, DATABLOCKSIZE = 16384 BYTES (a INT)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, teradata_post_name_options=[DATABLOCKSIZE=16384 BYTES])"},
      {G, "CREATE TABLE t",
       "Parse error at line 1, column 15: Expected LParen, got end of input ('') near [CREATE TABLE t]"},
  };
  expect_cases(cases);
}

// What follows the table's name decides which field is filled. A query goes to as_select, with
// as_select_parenthesized=true if it stood in parentheses, so AS (SELECT 1) and a bare (SELECT 1)
// give the same tree. A plain name after AS becomes a table in as_select, but in the ClickHouse
// row that has a column list first it becomes clone_source. LIKE is no source field at all: it is
// stored as a constraint, the same kind that a LIKE inside the parentheses gives.
TEST(CreateTableHead, Forms) {
  // Some clauses are parsed and some are kept as text. AT (OFFSET => -60 * 5) stays raw in
  // clone_at_clause, while VERSION AS OF 3 in the same field becomes a version node. The raw text
  // of the EMPTY AS rows is not a byte copy: the backquoted name comes out in double quotes.
  // Options after a Snowflake column list become name and value pairs in with_properties. A
  // dictionary is a create_table whose table_modifier is DICTIONARY, and its LIFETIME(300), with
  // one number, means max=300 and min=0.
  static constexpr ParseCase cases[] = {
      {G, "CREATE TABLE t AS SELECT 1",
       "create_table(as_select=select([1]), name={name=t})"},
      {G, "CREATE TABLE t AS (SELECT 1)",
       "create_table(as_select=select([1]), as_select_parenthesized=true, name={name=t})"},
      {G, "CREATE TABLE t (SELECT 1)",
       "create_table(as_select=select([1]), as_select_parenthesized=true, name={name=t})"},
      {G, "CREATE TABLE t AS other",
       "create_table(as_select=table(name=other), name={name=t})"},
      {G, "CREATE TABLE t LIKE s",
       "create_table(constraints=[{Like={source={name=s}}}], name={name=t})"},
      {CH, "CREATE TABLE t (x Int8) AS other ENGINE = Memory",
       "create_table(clone_source={name=other}, columns=[{data_type={data_type=custom, name=INT8}, name=x}], name={name=t}, properties=[engine_property(Memory)])"},
      // The text keeps the database qualifier and the prefix words: they name another table.
      {CH, "CREATE TABLE IF NOT EXISTS db.t EMPTY AS SELECT 1",
       "raw(sql=CREATE TABLE IF NOT EXISTS db.t EMPTY AS SELECT 1)"},
      {CH, "CREATE OR REPLACE TABLE `my db`.t EMPTY AS SELECT 1",
       "raw(sql=CREATE OR REPLACE TABLE \"my db\".t EMPTY AS SELECT 1)"},
      {SF, "CREATE DYNAMIC TABLE t (a, b) TARGET_LAG = '1 minute' WAREHOUSE = w AS SELECT 1, 2",
       "create_table(as_select=select([1, 2]), columns=[{data_type={data_type=custom}, name=a}, {data_type={data_type=custom}, name=b}], name={name=t}, table_modifier=DYNAMIC, with_properties=[[TARGET_LAG, '1 minute'], [WAREHOUSE, w]])"},
      {SF, "CREATE TABLE t2 CLONE t1 AT (OFFSET => -60 * 5)",
       "create_table(clone_at_clause=raw(sql=AT (OFFSET => -60 * 5)), clone_source={name=t1}, name={name=t2})"},
      {SF, "CREATE TABLE t USING TEMPLATE (SELECT 1)",
       "create_table(name={name=t}, using_template=subquery(select([1])))"},
      {SF, "CREATE TABLE t COPY GRANTS (a INT)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], copy_grants=true, name={name=t})"},
      {DBX, "CREATE TABLE t2 DEEP CLONE t1",
       "create_table(clone_source={name=t1}, deep_clone=true, name={name=t2})"},
      {DBX, "CREATE TABLE t2 CLONE t1 VERSION AS OF 3",
       "create_table(clone_at_clause=version(VERSION, 3, kind=AS OF), clone_source={name=t1}, name={name=t2})"},
      {TD, "CREATE TABLE t AS (SELECT 1) WITH DATA ON COMMIT PRESERVE ROWS",
       "create_table(as_select=select([1]), as_select_parenthesized=true, name={name=t}, on_commit=PreserveRows, with_data=true)"},
      {BQ, "CREATE EXTERNAL TABLE t WITH PARTITION COLUMNS (dt DATE) WITH CONNECTION c OPTIONS (format = 'CSV')",
       "create_table(name={name=t}, properties=[options_property(entries=[{key=format, value='CSV'}])], table_modifier=EXTERNAL, with_connection={name=c}, with_partition_columns=[{data_type=data_type(date), name=dt}])"},
      {CH, "CREATE DICTIONARY d (id UInt64) PRIMARY KEY id SOURCE(CLICKHOUSE(TABLE 'x')) LAYOUT(FLAT()) LIFETIME(300)",
       "create_table(columns=[{data_type=data_type(uint64), name=id}], name={name=d}, properties=[primary_key([id]), dict_property(SOURCE, kind=CLICKHOUSE, settings=tuple([tuple([TABLE, 'x'])])), dict_property(LAYOUT, kind=FLAT), dict_range(var(LIFETIME), max=300, min=0)], table_modifier=DICTIONARY)"},
  };
  // Trees leave out what was not written, so COPY GRANTS, DEEP and WITH DATA can be told from
  // their absence only by copy_grants, deep_clone and with_data.
  expect_cases(cases);
}

// The parent and the bound sit together in partition_of. FROM (1) TO (10) fills from_expressions
// and to_expressions, while MODULUS 4, REMAINDER 1 gives the two unnamed values 4 and 1, in that
// order. DEFAULT becomes var(DEFAULT), and a statement that ends after the parent's name gives the
// same tree as one with DEFAULT. A PARTITION BY after the bound says how the new partition is
// split in its turn, so it belongs to properties and not to partition_of.
TEST(CreateTableHead, PartitionOf) {
  // A column item here has no type, since the parent has it; the tree says data_type(unknown). Its
  // default is stored twice, as default and as an entry of constraints, whereas an ordinary column
  // definition with DEFAULT 1 + 2 has it in default alone. The raw PARTITION BY text is rebuilt
  // from tokens, so RANGE (a) comes out as RANGE(a), without the space.
  static constexpr ParseCase cases[] = {
      {PG, "CREATE TABLE p1 PARTITION OF p FOR VALUES FROM (1) TO (10) PARTITION BY RANGE (a)",
       "create_table(name={name=p1}, partition_of=partitioned_of_property(table(name=p), partition_bound_spec(from_expressions=1, to_expressions=10)), properties=[raw(sql=PARTITION BY RANGE(a))])"},
      {PG, "CREATE TABLE p1 PARTITION OF p FOR VALUES WITH (MODULUS 4, REMAINDER 1) PARTITION BY HASH (lower(a))",
       "create_table(name={name=p1}, partition_of=partitioned_of_property(table(name=p), partition_bound_spec(4, 1)), properties=[raw(sql=PARTITION BY HASH(lower(a)))])"},
      {PG, "CREATE TABLE p1 PARTITION OF p (a DEFAULT 0) DEFAULT",
       "create_table(columns=[{constraint_order=[Default], constraints=[{Default=0}], data_type=data_type(unknown), default=0, name=a}], name={name=p1}, partition_of=partitioned_of_property(table(name=p), var(DEFAULT)))"},
      {PG, "CREATE TABLE p1 PARTITION OF p (a NOT NULL) DEFAULT",
       "Parse error at line 1, column 33: Invalid expression / Unexpected token"},
      {PG, "CREATE TABLE p1 PARTITION OF p",
       "create_table(name={name=p1}, partition_of=partitioned_of_property(table(name=p), var(DEFAULT)))"},
  };
  expect_cases(cases);
}

// NOT NULL after a default in a PARTITION OF column item is the column's next constraint, not a
// test of the value. The writer gives the last nullability only, so the trees are checked.
TEST(CreateTableHead, PartitionOfNotNullAfterDefault) {
  // The default's expression has to stop before a bare NOT NULL and still take IS NOT NULL as part
  // of the value. DEFAULT 1 NOT NULL NULL gives default=1 and the order Default, NotNull, Null,
  // with nullable=true from the last word. DEFAULT x IS NOT NULL gives the single expression
  // is_null(x, not=true) and only Default in the order. With f(1, 2) the call is complete before
  // NOT NULL is met, so the function keeps its two arguments and the constraint goes to the
  // column.
  static constexpr ParseCase cases[] = {
      {PG, "CREATE TABLE p1 PARTITION OF p (a DEFAULT 1 NOT NULL NULL, b DEFAULT x IS NOT NULL) DEFAULT",
       "create_table(columns=[{constraint_order=[Default, NotNull, Null], constraints=[{Default=1}], data_type=data_type(unknown), default=1, name=a, nullable=true}, {constraint_order=[Default], constraints=[{Default=is_null(x, not=true)}], data_type=data_type(unknown), default=is_null(x, not=true), name=b}], name={name=p1}, partition_of=partitioned_of_property(table(name=p), var(DEFAULT)))"},
      {PG, "CREATE TABLE p1 PARTITION OF p (a DEFAULT f(1, 2) NOT NULL) DEFAULT",
       "create_table(columns=[{constraint_order=[Default, NotNull], constraints=[{Default=function([1, 2], name=f)}], data_type=data_type(unknown), default=function([1, 2], name=f), name=a}], name={name=p1}, partition_of=partitioned_of_property(table(name=p), var(DEFAULT)))"},
  };
  expect_trees(cases);
}

// A column's constraints are stored by kind, so constraint_order is what remembers the order they
// were written in: DEFAULT 0 NOT NULL gives Default, NotNull. The values themselves sit in fields
// such as default and encoding or in the constraints list. Attributes such as UNSIGNED, VISIBLE,
// CODEC, TTL and Teradata's FORMAT or TITLE have fields but no place in that order. UNSIGNED is
// read right after the type and no longer after NOT NULL: there it ends at character 39 and the
// error says 40.
TEST(CreateTableColumns, TypesAndAttributes) {
  // A definition ends in one of three ways: a tree, an error, or a command that holds the whole
  // statement. A bare CHECK gives a command, but CONSTRAINT ck CHECK has a name to store and gives
  // a tree. STATISTICS, HIERARCHICAL and the run of deferral words also give commands. A word that
  // cannot continue the column is an error instead: in UNIQUE KEY, the KEY ends at character 32
  // and the error says 33. In the row that ends in x, the x is character 35, lies outside the
  // statement and fails at column 36.
  static constexpr ParseCase cases[] = {
      {G, "CREATE TABLE t (a, b INT)",
       "create_table(columns=[{data_type={data_type=custom}, name=a, no_type=true}, {data_type={data_type=int}, name=b}], name={name=t})"},
      {MY, "CREATE TABLE t (a INT UNSIGNED ZEROFILL NOT NULL)",
       "create_table(columns=[{constraint_order=[NotNull], data_type={data_type=int}, name=a, unsigned=true, zerofill=true}], name={name=t})"},
      {MY, "CREATE TABLE t (a INT NOT NULL UNSIGNED)",
       "Parse error at line 1, column 40: Expected RParen, got Var ('UNSIGNED') near [INT NOT NULL UNSIGNED)]"},
      // A default reads arithmetic, as PostgreSQL's does; NOT NULL after it is the column's.
      {G, "CREATE TABLE t (a INT DEFAULT 1 + 2 NOT NULL)",
       "create_table(columns=[{constraint_order=[Default, NotNull], data_type={data_type=int}, default=add(1, 2), name=a}], name={name=t})"},
      {CH, "CREATE TABLE t (a Int32 DEFAULT 1 + 2) ENGINE = Memory",
       "create_table(columns=[{constraint_order=[Default], data_type={data_type=custom, name=Int32}, default=add(1, 2), name=a}], name={name=t}, properties=[engine_property(Memory)])"},
      // T-SQL's named default: the column's default, with its name.
      {G, "CREATE TABLE t (a INT CONSTRAINT df DEFAULT 0)",
       "create_table(columns=[{constraint_order=[Default], data_type={data_type=int}, default=0, default_constraint_name=df, name=a}], name={name=t})"},
      {TSQL, "CREATE TABLE t (a INTEGER CONSTRAINT DF_a DEFAULT 0 NOT NULL, b INTEGER PRIMARY KEY NONCLUSTERED)",
       "create_table(columns=[{constraint_order=[Default, NotNull], data_type={data_type=int, integer_spelling=true}, default=0, "
       "default_constraint_name=DF_a, name=a}, {constraint_order=[PrimaryKey], data_type={data_type=int, "
       "integer_spelling=true}, name=b, primary_key=true, primary_key_clustered=NONCLUSTERED}], name={name=t})"},
      // Redshift's column DISTKEY and SORTKEY.
      {RS, "CREATE TABLE t (a INTEGER ENCODE az64 DISTKEY SORTKEY)",
       "create_table(columns=[{constraint_order=[Encode, DistKey, SortKey], data_type={data_type=int, integer_spelling=true}, "
       "dist_key=true, encoding=az64, name=a, sort_key=true}], name={name=t})"},
      // Words the column record has no place for keep the statement whole as written.
      {G, "CREATE TABLE t (a INT CHECK)",
       "command(CREATE TABLE t (a INT CHECK))"},
      // A named CHECK without a condition keeps its name.
      {G, "CREATE TABLE t (a INT CONSTRAINT ck CHECK)",
       "create_table(columns=[{check_constraint_name=ck, constraint_order=[Check], data_type={data_type=int}, name=a}], name={name=t})"},
      {G, "CREATE TABLE t (a INT CONSTRAINT pk PRIMARY KEY DESC)",
       "Parse error at line 1, column 53: Expected RParen, got Desc ('DESC') near [pk PRIMARY KEY DESC)]"},
      {MY, "CREATE TABLE t (a INT UNIQUE KEY)",
       "Parse error at line 1, column 33: Expected RParen, got Key ('KEY') near [a INT UNIQUE KEY)]"},
      {MY, "CREATE TABLE t (a INT COMMENT 'x')",
       "create_table(columns=[{constraint_order=[Comment], constraints=[{Comment=x}], data_type={data_type=int}, name=a}], name={name=t})"},
      {PG, "CREATE TABLE t (a TEXT COLLATE x.\"y\")",
       "create_table(columns=[{constraint_order=[Collate], constraints=[{Collate=x.\"y\"}], data_type=data_type(text), name=a}], name={name=t})"},
      {MY, "CREATE TABLE t (a VARCHAR(10) COLLATE utf8mb4_bin)",
       "create_table(columns=[{constraint_order=[Collate], constraints=[{Collate=utf8mb4_bin}], data_type={data_type=var_char, length=10}, name=a}], name={name=t})"},
      {MY, "CREATE TABLE t (a INT ON UPDATE CURRENT_TIMESTAMP VISIBLE)",
       "create_table(columns=[{constraint_order=[OnUpdate], data_type={data_type=int}, name=a, on_update=function(name=CURRENT_TIMESTAMP, no_parens=true), visible=true}], name={name=t})"},
      {TD, "CREATE TABLE t (a INT FORMAT 'X(5)' TITLE 'T' INLINE LENGTH 10 CHARACTER SET LATIN UPPERCASE NOT CASESPECIFIC)",
       "create_table(columns=[{character_set=LATIN, data_type={data_type=int}, format=X(5), inline_length=10, name=a, title=T, uppercase=true}], name={name=t})"},
      {TD, "CREATE TABLE t (a INT COMPRESS, b INT COMPRESS 'x', c INT COMPRESS (1, 2))",
       "create_table(columns=[{data_type={data_type=int}, name=a}, {compress=['x'], data_type={data_type=int}, name=b}, {compress=[1, 2], data_type={data_type=int}, name=c}], name={name=t})"},
      {TD, "CREATE TABLE t (a INT INLINE -1)",
       "Parse error at line 1, column 33: INLINE LENGTH must be a non-negative integer"},
      {RS, "CREATE TABLE t (a INTEGER ENCODE zstd)",
       "create_table(columns=[{constraint_order=[Encode], data_type={data_type=int, integer_spelling=true}, encoding=zstd, name=a}], name={name=t})"},
      {VE, "CREATE TABLE t (a INT ENCODING RLE)",
       "create_table(columns=[{constraint_order=[Encode], data_type={data_type=big_int}, encoding=RLE, name=a}], name={name=t})"},
      {SF, "CREATE TABLE t (a INT WITH TAG (pii = 'yes'))",
       "create_table(columns=[{constraint_order=[Tags], constraints=[{Tags={[property(pii, value='yes')]}}], data_type={data_type=int}, name=a}], name={name=t})"},
      {BQ, "CREATE TABLE t (a INT64 OPTIONS (description = 'x'))",
       "create_table(columns=[{data_type={data_type=custom, name=INT64}, name=a, options=[eq(description, 'x')]}], name={name=t})"},
      {CH, "CREATE TABLE t (a.b.c String, x UInt8 EPHEMERAL, y EPHEMERAL 0 UInt8) ENGINE = Memory",
       "create_table(columns=[{data_type={data_type=custom, name=String}, name=a.b.c}, {data_type=data_type(uint8), name=x}, {data_type=data_type(uint8), ephemeral=0, name=y}], name={name=t}, properties=[engine_property(Memory)])"},
      {CH, "CREATE TABLE t (a String CODEC(ZSTD(1), LZ4)) ENGINE = Memory",
       "create_table(columns=[{codec=ZSTD(1), LZ4, data_type={data_type=custom, name=String}, name=a}], name={name=t}, properties=[engine_property(Memory)])"},
      {CH, "CREATE TABLE t (a String CODEC(ZSTD(1), LZ4) STATISTICS(tdigest) SETTINGS (max_compress_block_size = 1)) ENGINE = Memory",
       "command(CREATE TABLE t (a String CODEC(ZSTD(1), LZ4) STATISTICS(tdigest) SETTINGS (max_compress_block_size = 1)) ENGINE = Memory)"},
      {CH, "CREATE DICTIONARY d (id UInt64, parent UInt64 HIERARCHICAL) PRIMARY KEY id SOURCE(NULL()) LAYOUT(FLAT()) LIFETIME(0)",
       "command(CREATE DICTIONARY d (id UInt64, parent UInt64 HIERARCHICAL) PRIMARY KEY id SOURCE(NULL()) LAYOUT(FLAT()) LIFETIME(0))"},
      {CH, "CREATE TABLE t (d Date TTL d + INTERVAL 1 DAY) ENGINE = MergeTree",
       "create_table(columns=[{data_type=data_type(date), name=d, ttl_expr=add(d, interval('1', unit={type=simple, unit=Day}))}], name={name=t}, properties=[engine_property(MergeTree)])"},
      {G, "CREATE TABLE t (a INT NOT DEFERRABLE DEFERRABLE DEFERRED IMMEDIATE)",
       "command(CREATE TABLE t (a INT NOT DEFERRABLE DEFERRABLE DEFERRED IMMEDIATE))"},
      // NOT DEFERRABLE, the default, leaves the column's tree as it is.
      {PG, "CREATE TABLE t (a INT NOT NULL NOT DEFERRABLE)",
       "create_table(columns=[{constraint_order=[NotNull], data_type={data_type=int}, name=a}], name={name=t})"},
      // Only the tokens of the statement are kept: what follows it is still the statement
      // list's business.
      {PG, "CREATE TABLE t (a INT DEFERRABLE) x",
       "Parse error at line 1, column 36: Invalid expression / Unexpected token"},
      {G, "CREATE TABLE t (a INT MATERIALIZED VIEW)",
       "Parse error at line 1, column 35: Expected RParen, got Materialized ('MATERIALIZED') near [(a INT MATERIALIZED VIEW)]"},
  };
  // The same word can give different types by dialect: INT is big_int in Vertica and a hana type
  // in HANA, while INTEGER is an int with integer_spelling=true in the T-SQL and Redshift rows. A
  // row copied to another dialect therefore needs its type text checked too.
  expect_cases(cases);
}

// Generated values come in separate families. T-SQL's IDENTITY and Snowflake's AUTOINCREMENT fill
// the auto_increment fields of the column itself, while GENERATED ... AS IDENTITY, a computed
// expression and a row period each become an entry of constraints. In the short form the first
// number is the start and the second the step: Redshift's IDENTITY(0, -1) gives start=0 and
// increment=neg(1). ALWAYS sets always=true and BY DEFAULT leaves it out. Snowflake's START counts
// only after AUTOINCREMENT; alone, it ends at character 27 and fails at column 28.
TEST(CreateTableColumns, IdentityAndComputedColumns) {
  // After GENERATED ALWAYS AS, the next token picks the branch: IDENTITY, ROW, or an expression.
  // STORED and PERSISTED both set persisted=true and keep their own word in persistence_kind;
  // VIRTUAL sets only the word, and no word sets neither. ROW START gives start=true, and ROW END
  // is the record without it. HANA takes b + 1 without parentheses, but PostgreSQL wants one at b,
  // character 43, and fails at column 44. In T-SQL's a AS (b + 1) PERSISTED NOT NULL the NOT NULL
  // is stored inside the computed column, so constraint_order does not list it.
  static constexpr ParseCase cases[] = {
      {TSQL, "CREATE TABLE t (a INTEGER IDENTITY(1, 1) NOT FOR REPLICATION)",
       "create_table(columns=[{auto_increment=true, auto_increment_increment=1, auto_increment_start=1, constraint_order=[AutoIncrement], data_type={data_type=int, integer_spelling=true}, name=a, not_for_replication=true}], name={name=t})"},
      {SF, "CREATE TABLE t (a INT AUTOINCREMENT START 10 INCREMENT 5 NOORDER)",
       "create_table(columns=[{auto_increment=true, auto_increment_increment=5, auto_increment_start=10, constraint_order=[AutoIncrement], data_type={data_type=int}, name=a}], name={name=t})"},
      {SF, "CREATE TABLE t (a INT START 10)",
       "Parse error at line 1, column 28: Expected RParen, got Start ('START') near [(a INT START 10)]"},
      {PG, "CREATE TABLE t (a INT GENERATED ALWAYS AS IDENTITY, b INT GENERATED BY DEFAULT ON NULL AS IDENTITY (START WITH 10 INCREMENT BY -1 NO CYCLE), c INT GENERATED ALWAYS AS IDENTITY (MINVALUE 1 MAXVALUE 9 CYCLE))",
       "create_table(columns=[{constraint_order=[GeneratedAsIdentity], constraints=[{GeneratedAsIdentity={always=true}}], data_type={data_type=int}, name=a}, {constraint_order=[GeneratedAsIdentity], constraints=[{GeneratedAsIdentity={increment=neg(1), on_null=true, start=10}}], data_type={data_type=int}, name=b}, {constraint_order=[GeneratedAsIdentity], constraints=[{GeneratedAsIdentity={always=true, cycle=true, maxvalue=9, minvalue=1}}], data_type={data_type=int}, name=c}], name={name=t})"},
      // Identity options the record has no place for keep the statement as written.
      {PG, "CREATE TABLE t (c INT GENERATED ALWAYS AS IDENTITY (MINVALUE 1 MAXVALUE 9 CYCLE CACHE 5))",
       "command(CREATE TABLE t (c INT GENERATED ALWAYS AS IDENTITY (MINVALUE 1 MAXVALUE 9 CYCLE CACHE 5)))"},
      // Oracle's NOCYCLE is NO CYCLE; it writes its options without parentheses too, and
      // Redshift its seed and step.
      {ORA, "CREATE TABLE t (a INT GENERATED ALWAYS AS IDENTITY (START WITH 1 NOCYCLE))",
       "create_table(columns=[{constraint_order=[GeneratedAsIdentity], constraints=[{GeneratedAsIdentity={always=true, start=1}}], data_type={data_type=int}, name=a}], name={name=t})"},
      {ORA, "CREATE TABLE t (a INT GENERATED BY DEFAULT AS IDENTITY START WITH 5 INCREMENT BY 2, b INT)",
       "create_table(columns=[{constraint_order=[GeneratedAsIdentity], constraints=[{GeneratedAsIdentity={increment=2, start=5}}], data_type={data_type=int}, name=a}, {data_type={data_type=int}, name=b}], name={name=t})"},
      {DialectType::Redshift, "CREATE TABLE t (a BIGINT GENERATED BY DEFAULT AS IDENTITY(0, -1))",
       "create_table(columns=[{constraint_order=[GeneratedAsIdentity], constraints=[{GeneratedAsIdentity={increment=neg(1), start=0}}], data_type={data_type=big_int}, name=a}], name={name=t})"},
      {PG, "CREATE TABLE t (a INT GENERATED ALWAYS AS IDENTITY (START WITH 1",
       "Parse error at line 1, column 65: Expected RParen, got end of input ('') near [START WITH 1]"},
      {MY, "CREATE TABLE t (a INT GENERATED ALWAYS AS (b + c) STORED, d INT GENERATED ALWAYS AS (b) VIRTUAL, e INT GENERATED BY DEFAULT AS (b))",
       "create_table(columns=[{constraint_order=[ComputedColumn], constraints=[{ComputedColumn={add(b, c), persisted=true, persistence_kind=STORED}}], data_type={data_type=int}, name=a}, {constraint_order=[ComputedColumn], constraints=[{ComputedColumn={b, persistence_kind=VIRTUAL}}], data_type={data_type=int}, name=d}, {constraint_order=[ComputedColumn], constraints=[{ComputedColumn={b}}], data_type={data_type=int}, name=e}], name={name=t})"},
      {MY, "CREATE TABLE t (a INT AS (b + 1) STORED)",
       "create_table(columns=[{constraint_order=[ComputedColumn], constraints=[{ComputedColumn={add(b, 1), persisted=true, persistence_kind=STORED}}], data_type={data_type=int}, name=a}], name={name=t})"},
      {TSQL, "CREATE TABLE t (a AS (b + 1) PERSISTED NOT NULL)",
       "create_table(columns=[{constraint_order=[ComputedColumn], constraints=[{ComputedColumn={add(b, 1), not_null=true, persisted=true, persistence_kind=PERSISTED}}], data_type={data_type=custom}, name=a}], name={name=t})"},
      {TSQL, "CREATE TABLE t (s DATETIME2 GENERATED ALWAYS AS ROW START HIDDEN, e DATETIME2 GENERATED ALWAYS AS ROW END)",
       "create_table(columns=[{constraint_order=[GeneratedAsRow], constraints=[{GeneratedAsRow={hidden=true, start=true}}], data_type={data_type=custom, name=DATETIME2}, name=s}, {constraint_order=[GeneratedAsRow], constraints=[{GeneratedAsRow={}}], data_type={data_type=custom, name=DATETIME2}, name=e}], name={name=t})"},
      {HANA, "CREATE TABLE t (a INT GENERATED ALWAYS AS b + 1)",
       "create_table(columns=[{constraint_order=[ComputedColumn], constraints=[{ComputedColumn={add(b, 1)}}], data_type={data_type=hana, hana_type={name=INT}}, name=a}], name={name=t}, source_dialect=hana)"},
      {PG, "CREATE TABLE t (a INT GENERATED ALWAYS AS b + 1)",
       "Parse error at line 1, column 44: Expected RParen, got Var ('b') near [GENERATED ALWAYS AS b + 1)]"},
  };
  expect_cases(cases);
}

// A References entry collects everything that belongs to the foreign key: the table, its columns,
// MATCH, both actions and DEFERRABLE. Only then does the column's own list go on, so ON DELETE
// CASCADE MATCH simple NOT NULL ends with the order References, NotNull. The fields cannot show in
// which order the clauses stood, so on_update_first and match_after_actions are set when ON UPDATE
// came before ON DELETE or MATCH came after the actions. A row written in the usual order has
// neither flag.
TEST(CreateTableColumns, ReferencesKeepTheirActions) {
  // The action words are read as pairs. In ON DELETE SET x the error stands at column 49, one past
  // SET, which is characters 46 to 48: SET is not consumed unless a fitting word follows. NO is
  // accepted without ACTION, so in ON DELETE NO, b INT the comma ends the column and b is read as
  // the next one. A CONSTRAINT name is kept within the reference as constraint_name. FOREIGN KEY
  // before REFERENCES sets a flag, while FOREIGN alone is not the start of anything and fails at
  // column 30, one past its end.
  static constexpr ParseCase cases[] = {
      {PG, "CREATE TABLE t (a INT REFERENCES u (id) MATCH FULL ON DELETE CASCADE ON UPDATE SET NULL DEFERRABLE)",
       "create_table(columns=[{constraint_order=[References], constraints=[{References={columns=[id], deferrable=true, match_type=Full, on_delete=Cascade, on_update=SetNull, table={name=u}}}], data_type={data_type=int}, name=a}], name={name=t})"},
      {PG, "CREATE TABLE t (a INT REFERENCES u ON UPDATE RESTRICT ON DELETE NO ACTION)",
       "create_table(columns=[{constraint_order=[References], constraints=[{References={on_delete=NoAction, on_update=Restrict, on_update_first=true, table={name=u}}}], data_type={data_type=int}, name=a}], name={name=t})"},
      {PG, "CREATE TABLE t (a INT REFERENCES u ON DELETE CASCADE MATCH simple NOT NULL)",
       "create_table(columns=[{constraint_order=[References, NotNull], constraints=[{References={match_after_actions=true, match_type=Simple, on_delete=Cascade, table={name=u}}}], data_type={data_type=int}, name=a}], name={name=t})"},
      {PG, "CREATE TABLE t (a INT CONSTRAINT fk REFERENCES u)",
       "create_table(columns=[{constraint_order=[References], constraints=[{References={constraint_name=fk, table={name=u}}}], data_type={data_type=int}, name=a}], name={name=t})"},
      {G, "CREATE TABLE t (a INT FOREIGN KEY REFERENCES t (x))",
       "create_table(columns=[{constraint_order=[References], constraints=[{References={columns=[x], has_foreign_key_keywords=true, table={name=t}}}], data_type={data_type=int}, name=a}], name={name=t})"},
      {PG, "CREATE TABLE t (a INT REFERENCES u ON DELETE SET x)",
       "Parse error at line 1, column 49: Expected CASCADE, SET NULL, SET DEFAULT, RESTRICT, or NO ACTION"},
      {PG, "CREATE TABLE t (a INT REFERENCES u ON DELETE NO, b INT)",
       "create_table(columns=[{constraint_order=[References], constraints=[{References={on_delete=NoAction, table={name=u}}}], data_type={data_type=int}, name=a}, {data_type={data_type=int}, name=b}], name={name=t})"},
      {G, "CREATE TABLE t (a INT FOREIGN)",
       "Parse error at line 1, column 30: Expected RParen, got ForeignKey ('FOREIGN') near [(a INT FOREIGN)]"},
  };
  expect_cases(cases);
}

// TiDB's AUTO_RANDOM can stand in the open or within a comment tagged [auto_rand], and
// executable_comment=true tells the second form from the first. The first number is shard_bits and
// the second range_bits, so AUTO_RANDOM(5, 54) gives 5 and 54; without parentheses the record is
// present but empty. A comment that has the T! mark without the tag is passed over, which is why
// that row's column holds only NotNull. In the MySQL row the word is no attribute, so the column
// list is expected to close there.
TEST(CreateTableColumns, TiDBAutoRandom) {
  // Two ways of counting columns meet here. An error found within the tagged comment is counted
  // from the start of the attribute's text: AUTO_RANDOMX has 12 characters and fails at 13, and
  // AUTO_RANDOM(5) x has 16 and fails at 17. Other errors count from the start of the statement. A
  // negative number is read first and refused afterwards, so the column belongs to the token
  // behind it: in AUTO_RANDOM(-1) that is the parenthesis at character 41, reported as 42. The
  // duplicate, too, is reported at the parenthesis after the comment, character 72, as 73.
  static constexpr ParseCase cases[] = {
      {TIDB, "CREATE TABLE t (id BIGINT /*T![auto_rand] AUTO_RANDOM(5) */ PRIMARY KEY)",
       "create_table(columns=[{auto_random={executable_comment=true, shard_bits=5}, constraint_order=[AutoRandom, PrimaryKey], data_type={data_type=big_int}, name=id, primary_key=true}], name={name=t})"},
      {TIDB, "CREATE TABLE t (id BIGINT AUTO_RANDOM(5, 54))",
       "create_table(columns=[{auto_random={range_bits=54, shard_bits=5}, constraint_order=[AutoRandom], data_type={data_type=big_int}, name=id}], name={name=t})"},
      {TIDB, "CREATE TABLE t (id BIGINT AUTO_RANDOM)",
       "create_table(columns=[{auto_random={}, constraint_order=[AutoRandom], data_type={data_type=big_int}, name=id}], name={name=t})"},
      {TIDB, "CREATE TABLE t (id BIGINT /*T! AUTO_RANDOM(5) */ NOT NULL)",
       "create_table(columns=[{constraint_order=[NotNull], data_type={data_type=big_int}, name=id}], name={name=t})"},
      {TIDB, "CREATE TABLE t (id BIGINT /*T![auto_rand] AUTO_RANDOMX */)",
       "Parse error at line 1, column 13: Expected AUTO_RANDOM in executable comment"},
      {MY, "CREATE TABLE t (id BIGINT AUTO_RANDOM)",
       "Parse error at line 1, column 38: Expected RParen, got Var ('AUTO_RANDOM') near [(id BIGINT AUTO_RANDOM)]"},
      {TIDB, "CREATE TABLE t (id BIGINT AUTO_RANDOM(-1))",
       "Parse error at line 1, column 42: AUTO_RANDOM shard bits must be a non-negative integer"},
      {TIDB, "CREATE TABLE t (id BIGINT AUTO_RANDOM(1, -1))",
       "Parse error at line 1, column 45: AUTO_RANDOM range bits must be a non-negative integer"},
      {TIDB, "CREATE TABLE t (id BIGINT AUTO_RANDOM())",
       "Parse error at line 1, column 40: Expected number"},
      {TIDB, "CREATE TABLE t (id BIGINT AUTO_RANDOM AUTO_RANDOM)",
       "create_table(columns=[{auto_random={}, constraint_order=[AutoRandom, AutoRandom], data_type={data_type=big_int}, name=id}], name={name=t})"},
      {TIDB, "CREATE TABLE t (id BIGINT AUTO_RANDOM /*T![auto_rand] AUTO_RANDOM(5) */)",
       "Parse error at line 1, column 73: Duplicate AUTO_RANDOM column attribute"},
      {TIDB, "CREATE TABLE t (id BIGINT /*T![auto_rand] AUTO_RANDOM(5) x */)",
       "Parse error at line 1, column 17: Unexpected tokens after AUTO_RANDOM"},
  };
  expect_cases(cases);
}

// The first word of an item does not settle what the item is. PERIOD INT and CHECK INT are columns
// with those names, because a type follows, while PERIOD FOR SYSTEM_TIME is a constraint. Columns
// and constraints are collected in two separate lists, so the tree does not tell whether a
// constraint stood before or between the columns. LIKE in the list is a constraint with its
// INCLUDING and EXCLUDING options as pairs, and the option names are put in upper case: defaults
// becomes DEFAULTS.
TEST(CreateTableElements, ListShape) {
  // A comma before the closing parenthesis is allowed in the element list, so (a INT,) gives one
  // column. In PERIOD FOR SYSTEM_TIME (s, e) the first name is the start and the second the end;
  // end_col is printed first only because the fields are sorted. Once SYSTEM_TIME is read there is
  // no way back to a column called PERIOD: without the parenthesis, s at character 40 fails at
  // column 41. INITIALLY may be an item of its own, with deferred=true for DEFERRED and an empty
  // record for IMMEDIATE; another word is an error.
  static constexpr ParseCase cases[] = {
      {G, "CREATE TABLE t (a INT,)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t})"},
      {G, "CREATE TABLE t (PERIOD INT)",
       "create_table(columns=[{data_type={data_type=int}, name=PERIOD}], name={name=t})"},
      {G, "CREATE TABLE t (CHECK INT)",
       "create_table(columns=[{data_type={data_type=int}, name=CHECK}], name={name=t})"},
      {TSQL, "CREATE TABLE t (s DATETIME2, e DATETIME2, PERIOD FOR SYSTEM_TIME (s, e))",
       "create_table(columns=[{data_type={data_type=custom, name=DATETIME2}, name=s}, {data_type={data_type=custom, name=DATETIME2}, name=e}], constraints=[{PeriodForSystemTime={end_col=e, start_col=s}}], name={name=t})"},
      {TSQL, "CREATE TABLE t (PERIOD FOR SYSTEM_TIME s)",
       "Parse error at line 1, column 41: Expected LParen, got Var ('s') near [PERIOD FOR SYSTEM_TIME s)]"},
      {PG, "CREATE TABLE t (LIKE src INCLUDING defaults EXCLUDING indexes)",
       "create_table(constraints=[{Like={options=[[Including, DEFAULTS], [Excluding, INDEXES]], source={name=src}}}], name={name=t})"},
      {G, "CREATE TABLE t (a INT, INITIALLY DEFERRED, INITIALLY IMMEDIATE)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{InitiallyDeferred={deferred=true}}, {InitiallyDeferred={}}], name={name=t})"},
      {G, "CREATE TABLE t (a INT, INITIALLY LATER)",
       "Parse error at line 1, column 39: Expected DEFERRED or IMMEDIATE after INITIALLY"},
  };
  expect_cases(cases);
}

// Plain names in a key go to columns. In a MySQL INDEX, a part with a prefix length, a direction
// or an expression goes to key_parts instead: a(10) gives prefix_length=10, and (a + b) DESC gives
// the parenthesized sum with desc=true. PRIMARY KEY has no such records and keeps a(10) DESC as
// text in columns. A prefix must be a number, so a(b) fails at column 36, one past b. A ClickHouse
// index holds one expression with a type and a granularity in place of a column list.
TEST(CreateTableElements, KeysAndIndexes) {
  // Small flags record how a key was spelled. USING may stand before or after the columns, and
  // using_before_columns marks the first; if both are given, as in USING BTREE k (a) USING HASH,
  // the earlier one stays. A name after CONSTRAINT sets has_constraint_keyword, but the name in
  // PRIMARY KEY pk (a) does not. UNIQUE a lacks the columns_parenthesized flag that UNIQUE u (a)
  // has. PRIMARY KEY () is accepted without columns, but UNIQUE () asks for an identifier: its
  // closing parenthesis is character 32, and the error says 33.
  static constexpr ParseCase cases[] = {
      {MY, "CREATE TABLE t (a INT, INDEX `ix` (a))",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{Index={columns=[a], modifiers={}, name=ix}}], name={name=t})"},
      {MY, "CREATE TABLE t (a INT, INDEX i USING HASH (a), INDEX j (a) USING HASH, INDEX USING BTREE k (a) USING HASH)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{Index={columns=[a], modifiers={using=HASH, using_before_columns=true}, name=i}}, {Index={columns=[a], modifiers={using=HASH}, name=j}}, {Index={columns=[a], modifiers={using=BTREE, using_before_columns=true}, name=k}}], name={name=t})"},
      {MY, "CREATE TABLE t (a INT, INDEX i (a, b), INDEX j (a(10)), INDEX k (a DESC))",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{Index={columns=[a, b], modifiers={}, name=i}}, {Index={key_parts=[{a, prefix_length=10}], modifiers={}, name=j}}, {Index={key_parts=[{a, desc=true}], modifiers={}, name=k}}], name={name=t})"},
      {MY, "CREATE TABLE t (a INT, INDEX k ((a + b) DESC), INDEX m ((lower(name))))",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{Index={key_parts=[{paren(add(a, b)), desc=true}], modifiers={}, name=k}}, {Index={key_parts=[{paren(lower(name))}], modifiers={}, name=m}}], name={name=t})"},
      {MY, "CREATE TABLE t (a INT, INDEX i (a(b)))",
       "Parse error at line 1, column 36: Expected a numeric prefix length or a parenthesized index expression"},
      {MY, "CREATE TABLE t (a INT, INDEX i (a,))",
       "Parse error at line 1, column 36: Expected identifier, got RParen"},
      {G, "CREATE TABLE t (a INT, PRIMARY KEY ())",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{PrimaryKey={modifiers={}}}], name={name=t})"},
      {G, "CREATE TABLE t (a INT, UNIQUE ())",
       "Parse error at line 1, column 33: Expected identifier, got RParen"},
      {TSQL, "CREATE TABLE t (a INTEGER, PRIMARY KEY CLUSTERED (a))",
       "create_table(columns=[{data_type={data_type=int, integer_spelling=true}, name=a}], constraints=[{PrimaryKey={columns=[a], modifiers={clustered=CLUSTERED}}}], name={name=t})"},
      {G, "CREATE TABLE t (a INT, PRIMARY KEY pk (a))",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{PrimaryKey={columns=[a], modifiers={}, name=pk}}], name={name=t})"},
      {G, "CREATE TABLE t (a INT, CONSTRAINT c PRIMARY KEY (a))",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{PrimaryKey={columns=[a], has_constraint_keyword=true, modifiers={}, name=c}}], name={name=t})"},
      {MY, "CREATE TABLE t (a INT, PRIMARY KEY 'pk' (a))",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{PrimaryKey={columns=[a], modifiers={}, name=\"pk\"}}], name={name=t})"},
      {G, "CREATE TABLE t (a INT, PRIMARY KEY (a(10) DESC))",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{PrimaryKey={columns=[a(10) DESC], modifiers={}}}], name={name=t})"},
      {DBX, "CREATE TABLE t (id INT, ts TIMESTAMP, PRIMARY KEY (id, ts TIMESERIES))",
       "create_table(columns=[{data_type={data_type=int}, name=id}, {data_type={data_type=timestamp}, name=ts}], constraints=[{PrimaryKey={columns=[id, ts], modifiers={}, timeseries_columns=[ts]}}], name={name=t})"},
      {S2, "CREATE TABLE t (a INT, SORT KEY (a), SHARD KEY (b, c))",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{Index={columns=[a], kind=SORT, modifiers={}, use_key_keyword=true}}, {Index={columns=[b, c], kind=SHARD, modifiers={}, use_key_keyword=true}}], name={name=t})"},
      {G, "CREATE TABLE t (a INT, UNIQUE u (a), UNIQUE a, UNIQUE NULLS NOT DISTINCT (a))",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{Unique={columns=[a], columns_parenthesized=true, modifiers={}, name=u}}, {Unique={columns=[a], modifiers={}}}, {Unique={columns=[a], columns_parenthesized=true, modifiers={}, nulls_not_distinct=true}}], name={name=t})"},
      {CH, "CREATE TABLE t (KEY String, INDEX i a TYPE minmax GRANULARITY 4) ENGINE = Memory",
       "create_table(columns=[{data_type={data_type=custom, name=String}, name=KEY}], constraints=[{Index={a, granularity=4, index_type=minmax, modifiers={}, name=i}}], name={name=t}, properties=[engine_property(Memory)])"},
      {CH, "CREATE TABLE t (a Int32, INDEX i lower(s) TYPE bloom_filter(0.01) GRANULARITY 4, INDEX j s TYPE {fn minmax()}) ENGINE = Memory",
       "create_table(columns=[{data_type={data_type=custom, name=Int32}, name=a}], constraints=[{Index={lower(s), granularity=4, index_type=function([0.01], name=bloom_filter), modifiers={}, name=i}}, {Index={s, index_type=function(name=minmax), modifiers={}, name=j}}], name={name=t}, properties=[engine_property(Memory)])"},
      {CH, "CREATE TABLE t (a Int32, INDEX i) ENGINE = Memory",
       "Parse error at line 1, column 34: Expected expression in ClickHouse INDEX definition"},
      {CH, "CREATE TABLE t (a Int32, PRIMARY KEY id) ENGINE = Memory",
       "create_table(columns=[{data_type={data_type=custom, name=Int32}, name=a}], constraints=[{PrimaryKey={columns=[id], modifiers={}}}], name={name=t}, properties=[engine_property(Memory)])"},
      {CH, "CREATE TABLE t (a Int32, PRIMARY KEY (a, f(x))) ENGINE = Memory",
       "create_table(columns=[{data_type={data_type=custom, name=Int32}, name=a}], constraints=[{PrimaryKey={columns=[a, f(x)], modifiers={}}}], name={name=t}, properties=[engine_property(Memory)])"},
      {CH, "CREATE TABLE t (a Int32, PROJECTION p (SELECT a ORDER BY b)) ENGINE = Memory",
       "create_table(columns=[{data_type={data_type=custom, name=Int32}, name=a}], constraints=[{Projection={select([a], order_by={[{b}]}), name=p}}], name={name=t}, properties=[engine_property(Memory)])"},
      {CH, "CREATE TABLE t (a Int32, PROJECTION p INDEX a + 1 TYPE basic) ENGINE = Memory",
       "create_table(columns=[{data_type={data_type=custom, name=Int32}, name=a}], constraints=[{Projection={raw(sql=INDEX a + 1 TYPE basic), name=p}}], name={name=t}, properties=[engine_property(Memory)])"},
      {CH, "CREATE TABLE t (a Int32, PROJECTION p INDEX c TYPE minmax WITH SETTINGS (a = 1, b = 'x''y')) ENGINE = Memory",
       "create_table(columns=[{data_type={data_type=custom, name=Int32}, name=a}], constraints=[{Projection={raw(sql=INDEX c TYPE minmax WITH SETTINGS(a= 1, b= 'x''y')), name=p}}], name={name=t}, properties=[engine_property(Memory)])"},
      {CH, "CREATE TABLE t (a Int32, PROJECTION p) ENGINE = Memory",
       "create_table(columns=[{data_type={data_type=custom, name=Int32}, name=a}], constraints=[{Projection={NULL, name=p}}], name={name=t}, properties=[engine_property(Memory)])"},
      {CH, "CREATE TABLE t (a Int32, PROJECTION p INDEX a TYPE) ENGINE = Memory",
       "create_table(columns=[{data_type={data_type=custom, name=Int32}, name=a}], constraints=[{Projection={raw(sql=INDEX a), name=p}}], name={name=t}, properties=[engine_property(Memory)])"},
  };
  // The body of a ClickHouse projection is either a parsed SELECT or, after INDEX, raw text
  // rebuilt from tokens. That text has its own spacing: SETTINGS (a = 1 comes back as SETTINGS(a=
  // 1, and the doubled quote in 'x''y' is kept. A projection without a body has NULL in its place.
  expect_cases(cases);
}

// Keys, CHECK and EXCLUDE carry a modifiers record that collects what follows them, and it is
// printed even when empty. A clause given twice keeps the later value: ON DELETE CASCADE ON DELETE
// SET NULL leaves SetNull, and USING BTREE USING HASH after the columns leaves HASH. RELY and
// NORELY are two separate flags, so both remain when both are written. For a foreign key with
// REFERENCES the actions belong to the references record; without it they are fields of the
// constraint itself.
TEST(CreateTableElements, ConstraintsAndModifiers) {
  // An EXCLUDE element pairs an expression with an operator, so operator== in the expected text is
  // the field operator with the value =. Its WITH pairs, tablespace and WHERE condition are fields
  // of the constraint and not modifiers. ClickHouse takes CHECK a > 0 without parentheses;
  // PostgreSQL expects one at a, character 43, and fails at column 44. ON after a foreign key is
  // taken only with an action it knows: in ON INSERT the parser stops at ON, characters 40 and 41,
  // and says 42. CHECK (SELECT 1) holds the query itself, while a query inside a comparison is a
  // subquery.
  static constexpr ParseCase cases[] = {
      // MySQL's index options after a key are read into its modifiers and written back.
      {MY, "CREATE TABLE t (a INT, UNIQUE k (a) COMMENT 'it''s' INVISIBLE, PRIMARY KEY (a) COMMENT 'p')",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{Unique={columns=[a], columns_parenthesized=true, modifiers={comment=it's}, name=k}}, {PrimaryKey={columns=[a], modifiers={comment=p}}}], name={name=t})"},
      {PG, "CREATE TABLE t (a INT, FOREIGN KEY (a) REFERENCES t (b) ON DELETE CASCADE)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{ForeignKey={columns=[a], modifiers={}, references={columns=[b], on_delete=Cascade, table={name=t}}}}], name={name=t})"},
      {G, "CREATE TABLE t (a INT, FOREIGN KEY (a) ON DELETE CASCADE ON DELETE SET NULL)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{ForeignKey={columns=[a], modifiers={}, on_delete=SetNull}}], name={name=t})"},
      {G, "CREATE TABLE t (a INT, FOREIGN KEY (a) ON INSERT)",
       "Parse error at line 1, column 42: Expected RParen, got On ('ON') near [(a) ON INSERT)]"},
      {PG, "CREATE TABLE t (a INT, CHECK ((SELECT 1) > 0), CHECK (SELECT 1))",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{Check={gt(subquery(select([1])), 0), modifiers={}}}, {Check={select([1]), modifiers={}}}], name={name=t})"},
      {CH, "CREATE TABLE t (a Int32, CONSTRAINT c CHECK a > 0) ENGINE = Memory",
       "create_table(columns=[{data_type={data_type=custom, name=Int32}, name=a}], constraints=[{Check={gt(a, 0), modifiers={}, name=c}}], name={name=t}, properties=[engine_property(Memory)])"},
      {CH, "CREATE TABLE t (x Int32, CONSTRAINT a ASSUME (x > 0)) ENGINE = Memory",
       "create_table(columns=[{data_type={data_type=custom, name=Int32}, name=x}], constraints=[{Assume={gt(x, 0), name=a}}], name={name=t}, properties=[engine_property(Memory)])"},
      {PG, "CREATE TABLE t (r INT, CONSTRAINT c CHECK a > 0)",
       "Parse error at line 1, column 44: Expected LParen, got Var ('a') near [CONSTRAINT c CHECK a > 0)]"},
      {PG, "CREATE TABLE t (room INT, EXCLUDE USING gist (room WITH =, during WITH &&))",
       "create_table(columns=[{data_type={data_type=int}, name=room}], constraints=[{Exclude={elements=[{room, operator==}, {during, operator=&&}], modifiers={}, using=gist}}], name={name=t})"},
      {PG, "CREATE TABLE t (c INT, EXCLUDE (c WITH =) WITH (fillfactor = 70) WHERE (c > 0), EXCLUDE (int4range ( a , b ) WITH &&) USING INDEX TABLESPACE ts)",
       "create_table(columns=[{data_type={data_type=int}, name=c}], constraints=[{Exclude={elements=[{c, operator==}], modifiers={}, where_clause=gt(c, 0), with_params=[[fillfactor, 70]]}}, {Exclude={elements=[{int4range(a, b), operator=&&}], modifiers={}, using_index_tablespace=ts}}], name={name=t})"},
      {TSQL, "CREATE TABLE t (qty INTEGER, CONSTRAINT d DEFAULT 0 FOR qty)",
       "create_table(columns=[{data_type={data_type=int, integer_spelling=true}, name=qty}], constraints=[{Default={0, column=qty, name=d}}], name={name=t})"},
      {G, "CREATE TABLE t (a INT, CONSTRAINT c FOREIGN (a))",
       "Parse error at line 1, column 44: Expected PRIMARY KEY, UNIQUE, FOREIGN KEY, CHECK, or EXCLUDE"},
      {G, "CREATE TABLE t (a INT, CONSTRAINT c)",
       "Parse error at line 1, column 37: Expected PRIMARY KEY, UNIQUE, FOREIGN KEY, CHECK, or EXCLUDE"},
      {G, "CREATE TABLE t (a INT, PRIMARY KEY (a) NOT ENFORCED DEFERRABLE INITIALLY DEFERRED, UNIQUE (a) ENFORCED NOT ENFORCED)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{PrimaryKey={columns=[a], modifiers={deferrable=true, initially_deferred=true}}}, {Unique={columns=[a], columns_parenthesized=true, modifiers={}}}], name={name=t})"},
      {G, "CREATE TABLE t (a INT, CHECK (a > 0) NOT VALID RELY NORELY)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{Check={gt(a, 0), modifiers={norely=true, not_valid=true, rely=true}}}], name={name=t})"},
      {MY, "CREATE TABLE t (a INT, INDEX i (a) USING BTREE USING HASH COMMENT 'x' ENGINE_ATTRIBUTE = 'y' INVISIBLE WITH PARSER ngram)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{Index={columns=[a], modifiers={comment=x, engine_attribute=y, using=HASH, with_parser=ngram}, name=i}}], name={name=t})"},
      {MY, "CREATE TABLE t (a INT, INDEX i (a) USING GIST)",
       "Parse error at line 1, column 46: Expected RParen, got Var ('GIST') near [a) USING GIST)]"},
      {TSQL, "CREATE TABLE t (a INTEGER, PRIMARY KEY (a) WITH (FILLFACTOR = 70, PAD_INDEX = ON) ON fg)",
       "create_table(columns=[{data_type={data_type=int, integer_spelling=true}, name=a}], constraints=[{PrimaryKey={columns=[a], modifiers={on_filegroup=fg, with_options=[[FILLFACTOR, 70], [PAD_INDEX, ON]]}}}], name={name=t})"},
      {TSQL, "CREATE TABLE t (a INTEGER, PRIMARY KEY (a) WITH (a, b = 1) WITH (c = 2) ON [fg])",
       "create_table(columns=[{data_type={data_type=int, integer_spelling=true}, name=a}], constraints=[{PrimaryKey={columns=[a], modifiers={on_filegroup=\"fg\", with_options=[[b, 1], [c, 2]]}}}], name={name=t})"},
  };
  // T-SQL's DEFAULT 0 FOR qty is a table constraint that names its column, so the column's own
  // record has no default. Repeated WITH lists after a key are gathered in one with_options list,
  // as [b, 1] and [c, 2] show, and a bracketed filegroup comes out in double quotes.
  expect_cases(cases);
}

// HASH and KEY partitioning stay raw text in these rows, while RANGE and LIST are parsed into
// partition_expressions, the key, and create_expressions, the definitions. Each definition is a
// partition holding a name and its values: PARTITION pa VALUES IN (1, 2) gives partition_list(pa,
// [1, 2]). A generated series of ranges has no names, so it holds a start, an end and a step. The
// FROM and TO form stands in create_expressions directly; the START and END form stands in a tuple
// and is marked with use_start_end=true.
TEST(CreateTablePartitions, RangeListAndDynamic) {
  // LESS THAN gives a range one value, its upper bound; the form VALUES [(...), (...)) gives it
  // two, the lower and the upper. That form opens with a square bracket and closes with a round
  // one, since the lower bound is included and the upper is not. In parentheses, MAXVALUE is
  // var(MAXVALUE), a keyword and not a column. Empty parentheses differ by kind: LIST (c) () has
  // an empty tuple in create_expressions, RANGE (c) () lacks the field, and RANGE with nothing
  // after it gives a property with no fields at all.
  static constexpr ParseCase cases[] = {
      // MySQL's [LINEAR] HASH and KEY partitioning, with the partition count after the key.
      {MY, "CREATE TABLE t (a INT) PARTITION BY HASH(a) PARTITIONS 4",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[raw(sql=PARTITION BY HASH(a) PARTITIONS 4)])"},
      {MY, "CREATE TABLE t (a INT) PARTITION BY LINEAR KEY (a, b) PARTITIONS 2",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[raw(sql=PARTITION BY LINEAR KEY(a, b) PARTITIONS 2)])"},
      {MY, "CREATE TABLE t (a INT) PARTITION BY RANGE (a) (PARTITION p1 VALUES LESS THAN (MAXVALUE))",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[partition_by_range_property(create_expressions=tuple([partition([partition_range(p1, [var(MAXVALUE)])])]), partition_expressions=tuple([a]))])"},
      {MY, "CREATE TABLE t (c INT) PARTITION BY LIST (c) (PARTITION pa VALUES IN (1, 2), PARTITION pb VALUES IN (3))",
       "create_table(columns=[{data_type={data_type=int}, name=c}], name={name=t}, properties=[partition_by_list_property(create_expressions=tuple([partition([partition_list(pa, [1, 2])]), partition([partition_list(pb, [3])])]), partition_expressions=tuple([c]))])"},
      {DORIS, "CREATE TABLE t (c INT) PARTITION BY LIST (c) ()",
       "create_table(columns=[{data_type={data_type=int}, name=c}], name={name=t}, properties=[partition_by_list_property(create_expressions=tuple(), partition_expressions=tuple([c]))])"},
      {DORIS, "CREATE TABLE t (c INT) PARTITION BY RANGE (c) ()",
       "create_table(columns=[{data_type={data_type=int}, name=c}], name={name=t}, properties=[partition_by_range_property(partition_expressions=tuple([c]))])"},
      {DORIS, "CREATE TABLE t (a INT) PARTITION BY RANGE",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[partition_by_range_property()])"},
      {DORIS, "CREATE TABLE t (d DATE) PARTITION BY RANGE (d) (PARTITION p1 VALUES [('2020-01-01'), ('2020-02-01')))",
       "create_table(columns=[{data_type=data_type(date), name=d}], name={name=t}, properties=[partition_by_range_property(create_expressions=tuple([partition([partition_range(p1, [tuple(['2020-01-01']), tuple(['2020-02-01'])])])]), partition_expressions=tuple([d]))])"},
      {DORIS, "CREATE TABLE t (d DATE) PARTITION BY RANGE (d) (FROM ('2020-01-01') TO ('2021-01-01') INTERVAL 1 MONTH)",
       "create_table(columns=[{data_type=data_type(date), name=d}], name={name=t}, properties=[partition_by_range_property(create_expressions=partition_by_range_property_dynamic(end='2021-01-01', every=interval(1, unit={type=simple, unit=Month}), start='2020-01-01'), partition_expressions=tuple([d]))])"},
      {DORIS, "CREATE TABLE t (d DATE) PARTITION BY RANGE (d) (FROM ('2020-01-01') TO ('2021-01-01') INTERVAL 7 WEEKS)",
       "create_table(columns=[{data_type=data_type(date), name=d}], name={name=t}, properties=[partition_by_range_property(create_expressions=partition_by_range_property_dynamic(end='2021-01-01', every=interval(7, unit={type=simple, unit=Day, use_plural=true}), start='2020-01-01'), partition_expressions=tuple([d]))])"},
      {SR, "CREATE TABLE t (d DATE) PARTITION BY RANGE (d) (START ('2020-01-01') END ('2021-01-01') EVERY (INTERVAL 1 MONTH))",
       "create_table(columns=[{data_type=data_type(date), name=d}], name={name=t}, properties=[partition_by_range_property(create_expressions=tuple([partition_by_range_property_dynamic(end='2021-01-01', every=interval(1, unit={type=simple, unit=Month}), start='2020-01-01', use_start_end=true)]), partition_expressions=tuple([d]))])"},
  };
  expect_cases(cases);
}

// HANA partitioning has a specification record of its own, with the method in upper case even when
// the statement says hash. HASH has columns and a partition count, ROUNDROBIN only the count, and
// RANGE a list of ranges. Each range has a kind that fixes what its values mean: 2000 <= VALUES <
// 2010 is RANGE with both bounds, VALUES = 2010 is VALUE, VALUES < 10 is LESS, and OTHERS has
// none. SUBPARTITION BY nests a second specification of the same form inside the first.
TEST(CreateTablePartitions, HanaPartitioning) {
  // A lower bound is read as arithmetic but stops before a comparison, because the comparison
  // belongs to the range: 1 + 1 <= VALUES < 9 gives add(1, 1) and 9, while 5 = 5 <= VALUES stops
  // at the equals sign, character 67, and fails at column 68. DYNAMIC is consumed before its kind
  // is checked, so after VALUES < 10 the error points one past the parenthesis behind it, at 85.
  // ROUNDROBIN needs a count: that statement ends at character 53 and fails at 54. LIST is refused
  // only after it is read, so column 50 belongs to the parenthesis that follows.
  static constexpr ParseCase cases[] = {
      {HANA, "CREATE COLUMN TABLE t (a INT, b INT) PARTITION BY hash (a, b) PARTITIONS 4",
       "create_table(columns=[{data_type={data_type=hana, hana_type={name=INT}}, name=a}, {data_type={data_type=hana, hana_type={name=INT}}, name=b}], name={name=t}, properties=[partition_by_property(specification={columns=[a, b], method=HASH, partitions=4, source_dialect=hana})], source_dialect=hana, table_modifier=COLUMN)"},
      {HANA, "CREATE COLUMN TABLE t (a INT) PARTITION BY ROUNDROBIN PARTITIONS 3",
       "create_table(columns=[{data_type={data_type=hana, hana_type={name=INT}}, name=a}], name={name=t}, properties=[partition_by_property(specification={method=ROUNDROBIN, partitions=3, source_dialect=hana})], source_dialect=hana, table_modifier=COLUMN)"},
      {HANA, "CREATE COLUMN TABLE t (y INT) PARTITION BY RANGE (y) (PARTITION 2000 <= VALUES < 2010, PARTITION VALUES = 2010, PARTITION OTHERS)",
       "create_table(columns=[{data_type={data_type=hana, hana_type={name=INT}}, name=y}], name={name=t}, properties=[partition_by_property(specification={columns=[y], method=RANGE, ranges=[{kind=RANGE, values=[2000, 2010]}, {kind=VALUE, values=[2010]}, {kind=OTHERS}], source_dialect=hana})], source_dialect=hana, table_modifier=COLUMN)"},
      {HANA, "CREATE COLUMN TABLE t (y INT) PARTITION BY RANGE (y) (PARTITION OTHERS DYNAMIC THRESHOLD 1000)",
       "create_table(columns=[{data_type={data_type=hana, hana_type={name=INT}}, name=y}], name={name=t}, properties=[partition_by_property(specification={columns=[y], method=RANGE, ranges=[{dynamic=true, kind=OTHERS, threshold=1000}], source_dialect=hana})], source_dialect=hana, table_modifier=COLUMN)"},
      {HANA, "CREATE COLUMN TABLE t (y INT) PARTITION BY RANGE (y) (PARTITION OTHERS DYNAMIC INTERVAL 1 MONTH)",
       "create_table(columns=[{data_type={data_type=hana, hana_type={name=INT}}, name=y}], name={name=t}, properties=[partition_by_property(specification={columns=[y], method=RANGE, ranges=[{dynamic=true, interval=[1, MONTH], kind=OTHERS}], source_dialect=hana})], source_dialect=hana, table_modifier=COLUMN)"},
      {HANA, "CREATE COLUMN TABLE t (a INT, b INT) PARTITION BY HASH (a) PARTITIONS 4 SUBPARTITION BY RANGE (b) (PARTITION OTHERS)",
       "create_table(columns=[{data_type={data_type=hana, hana_type={name=INT}}, name=a}, {data_type={data_type=hana, hana_type={name=INT}}, name=b}], name={name=t}, properties=[partition_by_property(specification={columns=[a], method=HASH, partitions=4, source_dialect=hana, subpartition={columns=[b], method=RANGE, ranges=[{kind=OTHERS}], source_dialect=hana}})], source_dialect=hana, table_modifier=COLUMN)"},
      {HANA, "CREATE COLUMN TABLE t (y INT) PARTITION BY RANGE (y) (PARTITION 1 + 1 <= VALUES < 9)",
       "create_table(columns=[{data_type={data_type=hana, hana_type={name=INT}}, name=y}], name={name=t}, properties=[partition_by_property(specification={columns=[y], method=RANGE, ranges=[{kind=RANGE, values=[add(1, 1), 9]}], source_dialect=hana})], source_dialect=hana, table_modifier=COLUMN)"},
      {HANA, "CREATE COLUMN TABLE t (y INT) PARTITION BY RANGE (y) (PARTITION p1 VALUES < 10)",
       "create_table(columns=[{data_type={data_type=hana, hana_type={name=INT}}, name=y}], name={name=t}, properties=[partition_by_property(specification={columns=[y], method=RANGE, ranges=[{kind=LESS, name=p1, values=[10]}], source_dialect=hana})], source_dialect=hana, table_modifier=COLUMN)"},
      {HANA, "CREATE COLUMN TABLE t (a INT) PARTITION BY ROUNDROBIN",
       "Parse error at line 1, column 54: Expected PARTITIONS"},
      {HANA, "CREATE COLUMN TABLE t (a INT) PARTITION BY LIST (a)",
       "Parse error at line 1, column 50: Expected HASH, ROUNDROBIN, or RANGE partitioning"},
      {HANA, "CREATE COLUMN TABLE t (y INT) PARTITION BY RANGE (y) (PARTITION VALUES <> 5)",
       "Parse error at line 1, column 74: Expected <, >=, or = after VALUES"},
      {HANA, "CREATE COLUMN TABLE t (y INT) PARTITION BY RANGE (y) (PARTITION VALUES < 10 DYNAMIC)",
       "Parse error at line 1, column 85: DYNAMIC applies only to OTHERS"},
      {HANA, "CREATE COLUMN TABLE t (y INT) PARTITION BY RANGE (y) (PARTITION 5 = 5 <= VALUES < 9)",
       "Parse error at line 1, column 68: Expected Lte, got Eq ('=') near [(PARTITION 5 = 5 <= VALUES]"},
  };
  expect_cases(cases);
}

// An empty list is not the same as no list. CREATE TABLE t () is accepted and leaves only the name
// in the tree, whereas CREATE TABLE t without parentheses is an error in the table of prefixes
// above. In SQLite's key the ON begins a conflict clause and not a filegroup as in T-SQL: the word
// after CONFLICT is stored as the modifier on_conflict=REPLACE.
TEST(CreateTableWriter, FormsWrittenBack) {
  static constexpr ParseCase cases[] = {
      {G, "CREATE TABLE t ()",
       "create_table(name={name=t})"},
      {LITE, "CREATE TABLE t (a TEXT, PRIMARY KEY (a) ON CONFLICT REPLACE)",
       "create_table(columns=[{data_type=data_type(text), name=a}], constraints=[{PrimaryKey={columns=[a], modifiers={on_conflict=REPLACE}}}], name={name=t})"},
  };
  expect_cases(cases);
}

// The tree keeps more than the written text does. Fields such as is_copy and use_key_keyword tell
// COPY from CLONE and KEY from INDEX, although each pair is written the same way. A row whose text
// comes back in another shape belongs to the first table, and one that comes back as it was read
// belongs to the second.
TEST(CreateTableWriter, TreesOfFormsTheWriterChanges) {
  // With NULL NOT NULL both words stay in constraint_order and the column has no nullable flag;
  // the opposite order, in the PARTITION OF test, ends with nullable=true, so the last word
  // decides. UNIQUE KEY and UNIQUE INDEX give an Index with kind=UNIQUE, while UNIQUE alone gives
  // a Unique constraint. KEY INT is a column although KEY can begin an index, since a type follows
  // the word.
  static constexpr ParseCase cases[] = {
      // Forms written back in an equivalent shape: after each row, what changes.
      // COPY is written CLONE, Snowflake's one copy form.
      {SF, "CREATE TABLE t2 COPY t1",
       "create_table(clone_source={name=t1}, is_copy=true, name={name=t2})"},
      // the NULL that NOT NULL overrides is not written.
      {G, "CREATE TABLE t (a INT NULL NOT NULL)",
       "create_table(columns=[{constraint_order=[Null, NotNull], data_type={data_type=int}, name=a}], name={name=t})"},
      // KEY is written INDEX.
      {MY, "CREATE TABLE t (a INT, KEY k (a), KEY (a), INDEX (a), FULLTEXT ft (body))",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{Index={columns=[a], modifiers={}, name=k, use_key_keyword=true}}, {Index={columns=[a], modifiers={}, use_key_keyword=true}}, {Index={columns=[a], modifiers={}}}, {Index={columns=[body], kind=FULLTEXT, modifiers={}, name=ft}}], name={name=t})"},
      // UNIQUE KEY is written UNIQUE, a unique constraint.
      {MY, "CREATE TABLE t (a INT, UNIQUE KEY k (a, b), UNIQUE INDEX (c))",
       "create_table(columns=[{data_type={data_type=int}, name=a}], constraints=[{Index={columns=[a, b], kind=UNIQUE, modifiers={}, name=k, use_key_keyword=true}}, {Index={columns=[c], kind=UNIQUE, modifiers={}, use_key_keyword=true}}], name={name=t})"},
      // the column named KEY is written quoted (a legitimate change).
      {MY, "CREATE TABLE t (KEY INT)",
       "create_table(columns=[{data_type={data_type=int}, name=KEY}], name={name=t})"},
  };
  // Only the trees can be compared here. KEY k (a), once written as INDEX k (a), would be read
  // back without use_key_keyword=true, so a second reading would not give the tree of the row.
  expect_trees(cases);
  // MAXVALUE and a partition without a name are written as they are read.
  static constexpr ParseCase written_back[] = {
      {MY, "CREATE TABLE t (a INT) PARTITION BY RANGE (a) (PARTITION p0 VALUES LESS THAN (10), PARTITION p1 VALUES LESS THAN MAXVALUE)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[partition_by_range_property(create_expressions=tuple([partition([partition_range(p0, [10])]), partition([partition_range(p1, [MAXVALUE])])]), partition_expressions=tuple([a]))])"},
      {MY, "CREATE TABLE t (a INT) PARTITION BY RANGE (a) (PARTITION VALUES LESS THAN (5))",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[partition_by_range_property(create_expressions=tuple([partition([partition_range(NULL, [5])])]), partition_expressions=tuple([a]))])"},
  };
  // MAXVALUE without parentheses is stored as plain MAXVALUE and not as var(MAXVALUE), so the two
  // spellings remain distinct in the tree. A partition without a name has NULL in the first place
  // of partition_range, which keeps the values in the second: VALUES LESS THAN (5) gives NULL and
  // then [5].
  expect_cases(written_back);
}

}  // namespace
}  // namespace trelvane::parser::testing
