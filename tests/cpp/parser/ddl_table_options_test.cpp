// Table options after the body of CREATE TABLE, dialect by dialect: each option shape is read
// by one reader over shared property builders, so one row per shape and its errors.
#include <gtest/gtest.h>

#include "ddl_cases.h"

namespace trelvane::parser::testing {
namespace {

// Each option becomes a [name, value] pair in mysql_table_options, in written order, under one
// upper-case spelling: `charset` gives CHARACTER SET and `DEFAULT CHARACTER` gives DEFAULT
// CHARACTER SET. Values keep their case and quoting, so 'DYNAMIC' and DYNAMIC stay different.
// Repeated options are kept, not merged, and commas are optional, even a trailing one. DEFAULT
// COLLATE goes to the properties list instead, while plain COLLATE stays a pair.
TEST(TableOptions, MySqlNamedOptions) {
  // Error columns are one past the last character of the token the parser stopped at. In `ENGINE
  // InnoDB` the = is missing, InnoDB fills columns 31 to 36, and the error is at 37. In `COMMENT =
  // x` the value is not a string, so the whole option is refused and the error falls on COMMENT,
  // columns 24 to 30, giving 31. Changing text before the failing token shifts these numbers.
  static constexpr ParseCase cases[] = {
      {MY, "CREATE TABLE t (a INT) ENGINE=InnoDB AUTO_INCREMENT=10 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin COMMENT='users'",
       "create_table(columns=[{data_type={data_type=int}, name=a}], mysql_table_options=[[ENGINE, InnoDB], [AUTO_INCREMENT, 10], [DEFAULT CHARACTER SET, utf8mb4], [COLLATE, utf8mb4_bin], [COMMENT, 'users']], name={name=t})"},
      {MY, "CREATE TABLE t (a INT) engine = MyISAM, charset = latin1",
       "create_table(columns=[{data_type={data_type=int}, name=a}], mysql_table_options=[[ENGINE, MyISAM], [CHARACTER SET, latin1]], name={name=t})"},
      {MY, "CREATE TABLE t (a INT) DEFAULT CHARACTER = utf8",
       "create_table(columns=[{data_type={data_type=int}, name=a}], mysql_table_options=[[DEFAULT CHARACTER SET, utf8]], name={name=t})"},
      {MY, "CREATE TABLE t (a INT) COMMENT = x",
       "Parse error at line 1, column 31: Invalid expression / Unexpected token"},
      {MY, "CREATE TABLE t (a INT) ENGINE InnoDB",
       "Parse error at line 1, column 37: Invalid expression / Unexpected token"},
      {MY, "CREATE TABLE t (a INT) ROW_FORMAT = 'DYNAMIC', ROW_FORMAT = DYNAMIC,",
       "create_table(columns=[{data_type={data_type=int}, name=a}], mysql_table_options=[[ROW_FORMAT, 'DYNAMIC'], [ROW_FORMAT, DYNAMIC]], name={name=t})"},
      {MY, "CREATE TABLE t (a INT) SHARD_ROW_ID_BITS=4",
       "Parse error at line 1, column 41: Invalid expression / Unexpected token"},
      // DEFAULT COLLATE [=] x is the table's default collation, the form it is written in.
      {MY, "CREATE TABLE t (a INT) DEFAULT COLLATE = x",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[collate_property(x, default=TRUE)])"},
      {MY, "CREATE TABLE t (a INT) DEFAULT COLLATE utf8mb4_bin",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[collate_property(utf8mb4_bin, default=TRUE)])"},
      // A string value is kept as a literal, its quotes doubled, and written back as one.
      {MY, "CREATE TABLE t (a INT) COMMENT = 'it''s' CONNECTION = 'a\\\\b'",
       "create_table(columns=[{data_type={data_type=int}, name=a}], mysql_table_options=[[COMMENT, 'it''s'], [CONNECTION, 'a\\b']], name={name=t})"},
  };
  // The CONNECTION value goes through two rounds of escaping: four backslashes in the C++ literal
  // are two in the SQL, and the parser reads those as one, which the literal for the expected tree
  // writes as two.
  expect_cases(cases);
}

TEST(TableOptions, TiDBOptionsAndExecutableComments) {
  // An error inside an executable comment is positioned within the comment's trimmed text, not the
  // whole statement. In `SHARD_ROW_ID_BITS=4 FOO` the first option takes columns 1 to 19 and FOO
  // 21 to 23, so the expected column is 24, although FOO ends at column 51 of the statement. The
  // stray comma in the next row is column 20 of that text, hence 21.
  static constexpr ParseCase cases[] = {
      {TIDB, "CREATE TABLE t (a INT) /*T! SHARD_ROW_ID_BITS=4 PRE_SPLIT_REGIONS=2 */",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, tidb_table_options=[{executable_comment=true, kind={bits=4, type=shard_row_id_bits}}, {executable_comment=true, kind={regions=2, type=pre_split_regions}}])"},
      {TIDB, "CREATE TABLE t (a INT) SHARD_ROW_ID_BITS=4 PRE_SPLIT_REGIONS=2",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, tidb_table_options=[{kind={bits=4, type=shard_row_id_bits}}, {kind={regions=2, type=pre_split_regions}}])"},
      {TIDB, "CREATE TABLE t (a INT) PLACEMENT POLICY = p1 PLACEMENT POLICY DEFAULT PLACEMENT POLICY SET DEFAULT",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, tidb_table_options=[{kind={policy=p1, type=placement_policy}}, {kind={type=placement_policy}}, {kind={type=placement_policy}}])"},
      {TIDB, "CREATE TABLE t (a INT) TTL = created_at + INTERVAL 3 MONTH TTL_ENABLE = 'OFF' TTL_JOB_INTERVAL = '1h'",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, tidb_table_options=[{kind={column=created_at, interval={3, unit={type=simple, unit=Month}}, type=ttl}}, {kind={interval=1h, type=ttl_job_interval}}])"},
      {TIDB, "CREATE TABLE t (a INT) /*T![placement] PLACEMENT POLICY=p1 */ /*T![ttl] TTL=d + INTERVAL 1 DAY */",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, tidb_table_options=[{executable_comment=true, kind={policy=p1, type=placement_policy}}, {executable_comment=true, kind={column=d, interval={1, unit={type=simple, unit=Day}}, type=ttl}}])"},
      {TIDB, "CREATE TABLE t (a INT) /*T! SHARD_ROW_ID_BITS=4 FOO */",
       "Parse error at line 1, column 24: Unsupported TiDB table option in executable comment"},
      {TIDB, "CREATE TABLE t (a INT) /*T! SHARD_ROW_ID_BITS=4, */",
       "Parse error at line 1, column 21: Unsupported TiDB table option in executable comment"},
      {TIDB, "CREATE TABLE t (a INT) shard_row_id_bits 4 PRE_SPLIT_REGIONS = -2",
       "Parse error at line 1, column 66: PRE_SPLIT_REGIONS must be a non-negative integer"},
      {TIDB, "CREATE TABLE t (a INT) AUTO_RANDOM_BASE = 1.5",
       "Parse error at line 1, column 46: Invalid number: 1.5"},
      {TIDB, "CREATE TABLE t (a INT) PLACEMENT POLICY SET p1",
       "Parse error at line 1, column 47: Expected Default, got Var ('p1') near [PLACEMENT POLICY SET p1]"},
      {TIDB, "CREATE TABLE t (a INT) PLACEMENT p1",
       "Parse error at line 1, column 33: Invalid expression / Unexpected token"},
      {TIDB, "CREATE TABLE t (a INT) TTL = created_at + 3",
       "Parse error at line 1, column 44: Expected INTERVAL in TiDB TTL option"},
      {TIDB, "CREATE TABLE t (a INT) TTL = created_at INTERVAL 3 MONTH",
       "Parse error at line 1, column 49: Expected Plus, got Interval ('INTERVAL') near [TTL = created_at INTERVAL 3 MONTH]"},
      {TIDB, "CREATE TABLE t (a INT) TTL_ENABLE = on TTL_ENABLE = 'yes'",
       "Parse error at line 1, column 58: TTL_ENABLE must be ON or OFF"},
      {TIDB, "CREATE TABLE t (a INT) TTL_JOB_INTERVAL = hourly",
       "Parse error at line 1, column 49: Expected string, got Var"},
  };
  // PLACEMENT POLICY with DEFAULT or SET DEFAULT gives a record without a policy field, so both
  // spellings share one tree. After SET a plain name is refused: `SET p1` fails on p1. `PLACEMENT
  // p1` is not taken as an option at all, and the error falls on PLACEMENT.
  expect_cases(cases);
}

// STORED AS and USING share file_format_property, and hive_format=TRUE marks the STORED AS form;
// without that flag the two could not be told apart. INPUTFORMAT and OUTPUTFORMAT are nested as
// one value in the same property. Some rows name columns the table does not declare, such as id
// and region: the parser checks the shape of a clause, not whether its columns exist.
TEST(TableOptions, HiveFamilyStorageClauses) {
  // In PARTITIONED BY, an entry with a type is a column definition and one without is a plain
  // name, as in `dt DATE, region`. Under SP the word bucket commits the reader to the call form,
  // so `(bucket)` fails on the closing parenthesis instead of naming a column. An empty list gives
  // an empty tuple, not an error or a missing property.
  static constexpr ParseCase cases[] = {
      {HIVE, "CREATE TABLE t (a INT) ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' STORED AS PARQUET LOCATION '/data/t' TBLPROPERTIES ('a'='1')",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[row_format_delimited_property(fields=','), file_format_property(PARQUET, hive_format=TRUE), location_property('/data/t'), properties([eq('a', '1')])])"},
      {SP, "CREATE TABLE t (a INT) USING delta",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[file_format_property(delta)])"},
      {HIVE, "CREATE TABLE t (a INT) STORED AS INPUTFORMAT 'in.Format' OUTPUTFORMAT 'out.Format'",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[file_format_property(input_output_format(input_format='in.Format', output_format='out.Format'), hive_format=TRUE)])"},
      {HIVE, "CREATE TABLE t (a INT) STORED BY 'handler.Class' WITH SERDEPROPERTIES ('a' = '1')",
       "Parse error at line 1, column 54: Invalid expression / Unexpected token"},
      {HIVE, "CREATE TABLE t (a INT) CLUSTERED BY (id) SORTED BY (id) INTO 32 BUCKETS",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[clustered_by_property([id], buckets=32, sorted_by=tuple([id]))])"},
      {HIVE, "CREATE TABLE t (a INT) PARTITIONED BY (dt DATE, region)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[partitioned_by_property(tuple([column_def(data_type=data_type(date), name=dt), region]))])"},
      {SP, "CREATE TABLE t (a INT) PARTITIONED BY (BUCKET(16, id), TRUNCATE(4, name), DAYS(ts))",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[partitioned_by_property(tuple([function([16, id], name=BUCKET), function([4, name], name=TRUNCATE), function([ts], name=DAYS)]))])"},
      {SP, "CREATE TABLE t (a INT) PARTITIONED BY (bucket)",
       "Parse error at line 1, column 47: Expected LParen, got RParen (')') near [BY (bucket)]"},
      {HIVE, "CREATE TABLE t (a INT) ROW FORMAT SERDE 'MySerDe' WITH SERDEPROPERTIES ('field.delim' = ',', 'escape.delim' = '|')",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[row_format_serde_property('MySerDe', serde_properties=serde_properties([eq('field.delim', ','), eq('escape.delim', '|')], with_=TRUE))])"},
      {HIVE, "CREATE TABLE t (a INT) ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' ESCAPED BY '\\\\' LINES TERMINATED BY '\n' NULL DEFINED AS 'NA'",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[row_format_delimited_property(escaped='\\', fields=',', lines='\n', null='NA')])"},
      {HIVE, "CREATE TABLE t (a INT) ROW FORMAT DELIMITED WITH SERDEPROPERTIES ('a'='1') STORED AS ORC",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[row_format_delimited_property(serde=serde_properties([eq('a', '1')], with_=TRUE)), file_format_property(ORC, hive_format=TRUE)])"},
      {HIVE, "CREATE TABLE t (a INT) CLUSTERED BY (id) INTO 32",
       "Parse error at line 1, column 49: Expected BUCKETS after INTO <n>"},
      {SP, "CREATE TABLE t (a INT) PARTITIONED BY ()",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[partitioned_by_property(tuple())])"},
      {HIVE, "CREATE TABLE t (a INT) STORED x",
       "Parse error at line 1, column 32: Invalid expression / Unexpected token"},
      {HIVE, "CREATE TABLE t (a INT) ROW FORMAT FIELDS TERMINATED BY ','",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[row_format_delimited_property(fields=',')])"},
      {HIVE, "CREATE TABLE t (a INT) ROW FORMAT DELIMITED SERDEPROPERTIES () STORED AS ORC",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[row_format_delimited_property(serde=serde_properties()), file_format_property(ORC, hive_format=TRUE)])"},
      {HIVE, "CREATE TABLE t (a INT) ROW FORMAT DELIMITED SERDEPROPERTIES ('a'='1' 'b'='2')",
       "Parse error at line 1, column 74: Expected RParen, got Eq ('=') near [='1' 'b'='2')]"},
  };
  // The word DELIMITED may be left out without changing the property. SERDEPROPERTIES is read with
  // or without WITH, and with_=TRUE records which was written. In the last row the error is at the
  // second =, column 73, because 'b' has already been taken along with '1' as the value: a missing
  // comma between string pairs shows up one token late.
  expect_cases(cases);
}

// Spark's clauses after USING come in any order; OPTIONS are the data source's options, kept
// apart from TBLPROPERTIES. The comment is written right after USING, so the property list
// reads back in that order; the text is a fixed point.
TEST(TableOptions, SparkClausesAfterUsing) {
  // A row carries its own expected output because these statements are not written back as they
  // were read. The views point at string literals, which live for the whole program.
  struct Case {
    DialectType dialect;
    std::string_view sql, tree, written;
  };
  // The string key 'path' reads as a quoted name and is written in backticks, while compression
  // stays bare. The = left out before 'snappy' is supplied on output.
  static constexpr Case cases[] = {
      {SP, "CREATE TABLE t (a INT) USING parquet OPTIONS ('path' = '/x', compression 'snappy') PARTITIONED BY (a) COMMENT 'c' TBLPROPERTIES ('k' = 'v')",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[file_format_property(parquet), options_property(entries=[{key=\"path\", value='/x'}, {key=compression, value='snappy'}]), partitioned_by_property(tuple([a])), schema_comment_property('c'), properties([eq('k', 'v')])])",
       "CREATE TABLE t (a INT) USING parquet COMMENT 'c' OPTIONS (`path`='/x', compression='snappy') PARTITIONED BY (a) TBLPROPERTIES ('k'='v')"},
      {DBX, "CREATE TABLE t (a INT) USING delta LOCATION 's3://x' COMMENT 'c'",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[file_format_property(delta), location_property('s3://x'), schema_comment_property('c')])",
       "CREATE TABLE t (a INT) USING delta COMMENT 'c' LOCATION 's3://x'"},
  };
  // EXPECT_EQ does not stop the test, so one bad row still lets the rest run; the SQL streamed
  // after each check says which row failed.
  for (const Case& c : cases) {
    EXPECT_EQ(parse_text(c.sql, c.dialect), c.tree) << c.sql;
    const RoundTrip once = round_trip(c.sql, c.dialect);
    EXPECT_EQ(once.generated, c.written) << c.sql;
    // The fixed point is checked on the written text, not on c.sql: moving COMMENT reorders the
    // property list, so the tree of the input differs from the tree of its own output. An empty
    // string stands for no problem.
    EXPECT_EQ(round_trip_problem(c.written, c.dialect), "") << c.written;
  }
}

// A key clause decides where later clauses are stored. After DUPLICATE KEY or PRIMARY KEY, the
// distribution and PROPERTIES join it in post_table_properties; without one, as in `DISTRIBUTED BY
// RANDOM BUCKETS AUTO`, the distribution goes to the properties list. Code that looks for a
// distribution must read both. ENGINE and COMMENT are still mysql_table_options pairs and ROLLUP
// has its own field, so the tree does not show the written order across these groups.
TEST(TableOptions, DorisAndStarRocks) {
  static constexpr ParseCase cases[] = {
      {DORIS, "CREATE TABLE t (k1 INT) DUPLICATE KEY (k1, k2) DISTRIBUTED BY HASH (k1) BUCKETS 10 PROPERTIES ('replication_num' = '1')",
       "create_table(columns=[{data_type={data_type=int}, name=k1}], name={name=t}, post_table_properties=[duplicate_key_property([k1, k2]), distributed_by_property([k1], buckets=10, kind=HASH), properties([eq('replication_num', '1')])])"},
      {DORIS, "CREATE TABLE t (k1 INT) DISTRIBUTED BY RANDOM BUCKETS AUTO",
       "create_table(columns=[{data_type={data_type=int}, name=k1}], name={name=t}, properties=[distributed_by_property(buckets=var(AUTO), kind=RANDOM)])"},
      {SR, "CREATE TABLE t (k1 INT) PROPERTIES ()",
       "create_table(columns=[{data_type={data_type=int}, name=k1}], name={name=t})"},
      {DORIS, "CREATE TABLE t (k1 INT) DISTRIBUTED BY HASH() BUCKETS 8",
       "create_table(columns=[{data_type={data_type=int}, name=k1}], name={name=t}, properties=[distributed_by_property(buckets=8, kind=HASH)])"},
      // The clauses in Doris's own order: ENGINE, the data model, COMMENT, the partitioning,
      // the distribution, the rollup indexes, PROPERTIES.
      {DORIS, "CREATE TABLE t (k1 DATE, v INT) ENGINE=OLAP DUPLICATE KEY (k1) COMMENT 'x' PARTITION BY RANGE (k1) (PARTITION p1 VALUES LESS THAN ('2020-01-01')) DISTRIBUTED BY HASH (k1) BUCKETS 10 ROLLUP (r1(k1, v)) PROPERTIES ('replication_num'='1')",
       "create_table(columns=[{data_type=data_type(date), name=k1}, {data_type={data_type=int}, name=v}], mysql_table_options=[[ENGINE, OLAP], [COMMENT, 'x']], name={name=t}, post_table_properties=[duplicate_key_property([k1]), distributed_by_property([k1], buckets=10, kind=HASH), properties([eq('replication_num', '1')])], properties=[partition_by_range_property(create_expressions=tuple([partition([partition_range(p1, ['2020-01-01'])])]), partition_expressions=tuple([k1]))], rollup={[{[k1, v], name=r1}]})"},
      {SR, "CREATE TABLE t (k INT, v INT) PRIMARY KEY (k) DISTRIBUTED BY HASH (k) ORDER BY (v)",
       "create_table(columns=[{data_type={data_type=int}, name=k}, {data_type={data_type=int}, name=v}], name={name=t}, post_table_properties=[primary_key([k]), distributed_by_property([k], kind=HASH, order=order_by([{paren(v)}]))])"},
  };
  // Empty parentheses mean different things by clause: PROPERTIES () leaves nothing in the tree,
  // while HASH() keeps a distribution with kind=HASH and no expressions. BUCKETS takes a number or
  // AUTO, the latter held as a var. ORDER BY after the distribution is stored inside
  // distributed_by_property as its order, not as a separate entry.
  expect_cases(cases);
}

// WITH (...) under G and the Snowflake options before AS both end up in with_properties as name
// and value text, with a bracketed value such as ARRAY['ds'] or (TYPE = PARQUET) kept whole.
// BigQuery OPTIONS gives an options_property when its keys are plain names, but a dotted key such
// as t.x gives the general properties node with an eq inside, so one keyword has two tree shapes.
TEST(TableOptions, TsqlSnowflakeBigQueryAndOptionPairs) {
  // SYSTEM_VERSIONING = OFF has no flag of its own: it is the property without on=TRUE, so the
  // missing flag carries meaning. Another word is refused: `maybe` fills columns 54 to 58 and the
  // error is at 59. A retention period is one var holding the text 6 MONTHS. INTEGER reads as int,
  // with integer_spelling=true keeping the word that was written.
  static constexpr ParseCase cases[] = {
      {TSQL, "CREATE TABLE dbo.t (a INTEGER) ON [PRIMARY]",
       "create_table(columns=[{data_type={data_type=int, integer_spelling=true}, name=a}], name={name=t, schema=dbo}, on_property={\"PRIMARY\"})"},
      {TSQL, "CREATE TABLE t (a INTEGER) WITH (SYSTEM_VERSIONING = OFF)",
       "create_table(columns=[{data_type={data_type=int, integer_spelling=true}, name=a}], name={name=t}, post_table_properties=[with_system_versioning_property(with_=TRUE)])"},
      {TSQL, "CREATE TABLE t (a INTEGER) WITH (SYSTEM_VERSIONING = ON (HISTORY_TABLE = dbo.h, DATA_CONSISTENCY_CHECK = ON))",
       "create_table(columns=[{data_type={data_type=int, integer_spelling=true}, name=a}], name={name=t}, post_table_properties=[with_system_versioning_property(table(name=h, schema=dbo), data_consistency=var(ON), on=TRUE, with_=TRUE)])"},
      {TSQL, "CREATE TABLE t (a INTEGER) WITH (SYSTEM_VERSIONING = ON (HISTORY_RETENTION_PERIOD = 6 MONTHS))",
       "create_table(columns=[{data_type={data_type=int, integer_spelling=true}, name=a}], name={name=t}, post_table_properties=[with_system_versioning_property(on=TRUE, retention_period=var(6 MONTHS), with_=TRUE)])"},
      {TSQL, "CREATE TABLE t (a INTEGER) WITH (SYSTEM_VERSIONING = maybe)",
       "Parse error at line 1, column 59: Expected ON or OFF after SYSTEM_VERSIONING="},
      // The Snowflake writer keeps COMMENT= after the body.
      {SF, "CREATE TABLE t (a INT) COMMENT='x'",
       "create_table(columns=[{data_type={data_type=int}, name=a}], mysql_table_options=[[COMMENT, 'x']], name={name=t})"},
      {SF, "CREATE TABLE t (a INT) WITH ROW ACCESS POLICY p ON (a)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, post_table_properties=[raw(sql=WITH ROW ACCESS POLICY p ON (a))])"},
      {SF, "CREATE TABLE t TAG (a = 'x')",
       "create_table(constraints=[{Tags={[property(a, value='x')]}}], name={name=t})"},
      {SF, "CREATE TABLE t (a INT) TAG (a = 1,)",
       "Parse error at line 1, column 27: Invalid expression / Unexpected token"},
      {SF, "CREATE DYNAMIC TABLE t target_lag = DOWNSTREAM REFRESH_MODE AUTO AS SELECT 1",
       "create_table(as_select=select([1]), name={name=t}, table_modifier=DYNAMIC, with_properties=[[target_lag, DOWNSTREAM], [REFRESH_MODE, AUTO]])"},
      {SF, "CREATE ICEBERG TABLE t FILE_FORMAT = (TYPE = PARQUET) AS SELECT 1",
       "create_table(as_select=select([1]), name={name=t}, table_modifier=ICEBERG, with_properties=[[FILE_FORMAT, (TYPE = PARQUET)]])"},
      {SF, "CREATE VIEW v TARGET_LAG = , AS SELECT 1",
       "Parse error at line 1, column 29: Expected Snowflake table option value"},
      {BQ, "CREATE TABLE t (a INT64) OPTIONS (description = 'x', labels = [('k', 'v')])",
       "create_table(columns=[{data_type={data_type=custom, name=INT64}, name=a}], name={name=t}, properties=[options_property(entries=[{key=description, value='x'}, {key=labels, value=array_func([tuple(['k', 'v'])], bracket_notation=true)}])])"},
      {BQ, "CREATE TABLE t PARTITION BY DATE(ts) CLUSTER BY a OPTIONS (x = 1) AS SELECT 1",
       "create_table(as_select=select([1]), name={name=t}, properties=[partition_by_property([function([ts], name=DATE)]), cluster_by_columns_property(columns=[a]), options_property(entries=[{key=x, value=1}])])"},
      {BQ, "CREATE TABLE t PARTITION BY a, b AS SELECT 1",
       "create_table(as_select=select([1]), name={name=t}, properties=[partition_by_property([a, b])])"},
      {BQ, "CREATE TABLE t (a INT64) OPTIONS (t.x = 1)",
       "create_table(columns=[{data_type={data_type=custom, name=INT64}, name=a}], name={name=t}, properties=[properties([eq(t.x, 1)])])"},
      {RS, "CREATE TABLE t DISTKEY(a) SORTKEY(b, c) AS SELECT 1",
       "create_table(as_select=select([1]), name={name=t}, post_table_properties=[dist_key_property(a), sort_key_property(tuple([b, c]))])"},
      {G, "CREATE TABLE t (a INT) WITH (format = 'ORC', partitioned_by = ARRAY['ds'])",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, with_properties=[[format, 'ORC'], [partitioned_by, ARRAY['ds']]])"},
      {G, "CREATE TABLE t (a INT) WITH (bucket_count = 8,)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, with_properties=[[bucket_count, 8]])"},
      {G, "CREATE TABLE t (a INT) WITH (PARTITIONED BY = (col1, col2))",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, with_properties=[[PARTITIONED_BY, (col1, col2)]])"},
      {G, "CREATE TABLE t (a INT) WITH ()",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t})"},
  };
  // The generic WITH list accepts a trailing comma, joins PARTITIONED BY into the single name
  // PARTITIONED_BY, and leaves nothing in the tree when empty. Snowflake's TAG is stricter: for
  // `TAG (a = 1,)` the reader backs out of the whole clause, so the error falls on TAG, columns 24
  // to 26, and not inside the list.
  expect_cases(cases);
}

// HANA phrases become storage_property entries named by the upper-case phrase, with operands in
// values. NO AUTO MERGE and AUTO MERGE stand side by side in the first row and must come out as
// two entries, so each phrase has to be matched as a unit. LOGGING needs ON or OFF directly after
// it: NO is refused at column 34, although NO can start a phrase of its own.
TEST(TableOptions, HanaAndTeradata) {
  // Teradata indexes are stored in two places. After AS (query) they go to teradata_indexes with a
  // kind such as UniquePrimary or NoPrimary; after an element list they are index entries in
  // properties with primary and unique flags, and NO PRIMARY INDEX is a var. A change to index
  // handling has to cover both. ON COMMIT PRESERVE ROWS ends the index clauses and is held in
  // on_commit.
  static constexpr ParseCase cases[] = {
      {HANA, "CREATE TABLE t (a INT) unload priority 5 NO AUTO MERGE AUTO MERGE GROUP TYPE 'x' PERSISTENT MEMORY ON",
       "create_table(columns=[{data_type={data_type=hana, hana_type={name=INT}}, name=a}], name={name=t}, properties=[storage_property(name=UNLOAD PRIORITY, source_dialect=hana, values=[5]), storage_property(name=NO AUTO MERGE, source_dialect=hana), storage_property(name=AUTO MERGE, source_dialect=hana), storage_property(name=GROUP TYPE, source_dialect=hana, values=['x']), storage_property(name=PERSISTENT MEMORY ON, source_dialect=hana)], source_dialect=hana)"},
      {HANA, "CREATE TABLE t (a INT) LOGGING NO AUTO",
       "Parse error at line 1, column 34: Expected ON or OFF"},
      {TD, "CREATE TABLE t AS (SELECT 1) WITH NO DATA UNIQUE PRIMARY INDEX pi (a, b), PRIMARY AMP INDEX (a), INDEX ix (b), NO PRIMARY INDEX",
       "create_table(as_select=select([1]), as_select_parenthesized=true, name={name=t}, teradata_indexes=[{columns=[a, b], kind=UniquePrimary, name=pi}, {columns=[a], kind=PrimaryAmp}, {columns=[b], kind=Secondary, name=ix}, {kind=NoPrimary}])"},
      {TD, "CREATE TABLE t AS (SELECT 1) WITH DATA AND NO STATISTICS",
       "create_table(as_select=select([1]), as_select_parenthesized=true, name={name=t}, with_data=true)"},
      {TD, "CREATE TABLE t (a INT) PRIMARY INDEX (a) PARTITION BY RANGE_N(d BETWEEN 1 AND 10 EACH 1)",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, properties=[index(params=[a], primary=TRUE), partitioned_by_property(range_n(d, [and(1, 10)], each=1))])"},
      // After an element list: named indexes and NO PRIMARY INDEX, kept in the written order.
      {TD, "CREATE TABLE t (a INT, b INT) UNIQUE PRIMARY INDEX pi (a, b) INDEX ix (b)",
       "create_table(columns=[{data_type={data_type=int}, name=a}, {data_type={data_type=int}, name=b}], name={name=t}, properties=[index(pi, params=[a, b], primary=TRUE, unique=true), index(ix, params=[b])])"},
      {TD, "CREATE TABLE t (a INT) NO PRIMARY INDEX ON COMMIT PRESERVE ROWS",
       "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t}, on_commit=PreserveRows, properties=[var(NO PRIMARY INDEX)])"},
      {TD, "CREATE TABLE t AS (SELECT 1) PRIMARY INDEX (a, b",
       "create_table(as_select=select([1]), as_select_parenthesized=true, name={name=t}, teradata_indexes=[{columns=[a, b], kind=Primary}])"},
  };
  expect_cases(cases);
}

// The clauses after the engine form a flat list in properties, in written order, and a repeated
// ENGINE is kept as a second entry. A bare engine name and one with empty parentheses differ:
// MergeTree stays a name, while MergeTree() becomes a call with no arguments. The = is optional,
// and a quoted engine name loses its quotes.
TEST(TableOptions, ClickHouseEngineClauses) {
  // The shape of an ORDER BY key depends on its parentheses: () is an empty tuple, (a) is a paren,
  // (a, b DESC) is one tuple, and a, b without parentheses is two separate entries. Items inside
  // parentheses are wrapped in ordered, which holds DESC. PRIMARY KEY makes no such distinction:
  // `a, b` and `(a, b)` give the same tree.
  static constexpr ParseCase cases[] = {
      // The engine-first form's query is written in parentheses and reads back as itself.
      {CH, "CREATE TABLE t ENGINE = Memory AS SELECT 1",
       "create_table(as_select=select([1]), as_select_parenthesized=true, name={name=t}, properties=[engine_property(Memory)])"},
      {CH, "CREATE TABLE t ENGINE = Memory AS (SELECT 1)",
       "create_table(as_select=select([1]), as_select_parenthesized=true, name={name=t}, properties=[engine_property(Memory)])"},
      {CH, "CREATE TABLE t (a Int8) ENGINE = MergeTree",
       "create_table(columns=[{data_type={data_type=custom, name=INT8}, name=a}], name={name=t}, properties=[engine_property(MergeTree)])"},
      {CH, "CREATE TABLE t (a Int8) ENGINE MergeTree()",
       "create_table(columns=[{data_type={data_type=custom, name=INT8}, name=a}], name={name=t}, properties=[engine_property(anonymous(MergeTree))])"},
      {CH, "CREATE TABLE t (a Int8) ENGINE = ReplicatedMergeTree('/p', '{r}')",
       "create_table(columns=[{data_type={data_type=custom, name=INT8}, name=a}], name={name=t}, properties=[engine_property(anonymous(ReplicatedMergeTree, ['/p', '{r}']))])"},
      {CH, "CREATE TABLE t (a Int8) ENGINE = 'x'",
       "create_table(columns=[{data_type={data_type=custom, name=INT8}, name=a}], name={name=t}, properties=[engine_property(x)])"},
      {CH, "CREATE TABLE t (a Int8) ENGINE = A ENGINE = B",
       "create_table(columns=[{data_type={data_type=custom, name=INT8}, name=a}], name={name=t}, properties=[engine_property(A), engine_property(B)])"},
      {CH, "CREATE TABLE t (a Int8) ENGINE = MergeTree ORDER BY ()",
       "create_table(columns=[{data_type={data_type=custom, name=INT8}, name=a}], name={name=t}, properties=[engine_property(MergeTree), order_by([{tuple()}])])"},
      {CH, "CREATE TABLE t (a Int8) ENGINE = MergeTree ORDER BY (a)",
       "create_table(columns=[{data_type={data_type=custom, name=INT8}, name=a}], name={name=t}, properties=[engine_property(MergeTree), order_by([{paren(ordered(a))}])])"},
      {CH, "CREATE TABLE t (a Int8) ENGINE = MergeTree ORDER BY (a, b DESC)",
       "create_table(columns=[{data_type={data_type=custom, name=INT8}, name=a}], name={name=t}, properties=[engine_property(MergeTree), order_by([{tuple([ordered(a), ordered(b, desc=true)])}])])"},
      {CH, "CREATE TABLE t (a Int8) ENGINE = MergeTree ORDER BY a, b",
       "create_table(columns=[{data_type={data_type=custom, name=INT8}, name=a}], name={name=t}, properties=[engine_property(MergeTree), order_by([{a}, {b}])])"},
      {CH, "CREATE TABLE t (a Int8) ENGINE = MergeTree PRIMARY KEY a, b",
       "create_table(columns=[{data_type={data_type=custom, name=INT8}, name=a}], name={name=t}, properties=[engine_property(MergeTree), primary_key([a, b])])"},
      {CH, "CREATE TABLE t (a Int8) ENGINE = MergeTree PRIMARY KEY (a, b)",
       "create_table(columns=[{data_type={data_type=custom, name=INT8}, name=a}], name={name=t}, properties=[engine_property(MergeTree), primary_key([a, b])])"},
      {CH, "CREATE TABLE t (a Int8) ENGINE = MergeTree SETTINGS a = 1, b = 'x'",
       "create_table(columns=[{data_type={data_type=custom, name=INT8}, name=a}], name={name=t}, properties=[engine_property(MergeTree), settings_property([eq(a, 1), eq(b, 'x')])])"},
      {CH, "CREATE TABLE t (a Int8) ENGINE =",
       "Parse error at line 1, column 33: Expected engine name after ENGINE"},
      {CH, "CREATE TABLE t (a Int8) ENGINE = MergeTree PARTITION BY ORDER BY x",
       "Parse error at line 1, column 62: Expected expression after PARTITION BY"},
      {CH, "CREATE TABLE t (a Int8) ENGINE = MergeTree PRIMARY KEY",
       "Parse error at line 1, column 55: Expected expression after PRIMARY KEY"},
  };
  // `PARTITION BY ORDER BY x` stops at ORDER, columns 57 to 61, giving 62: ORDER is not taken as a
  // column name. When the input ends instead, as after `ENGINE =`, there is no next token and the
  // column is just past the last one: the = is column 32, giving 33.
  expect_cases(cases);
}

// A dictionary is a create_table with table_modifier=DICTIONARY, so code that handles tables also
// sees dictionaries and must test the modifier to tell them apart. SOURCE and LAYOUT give a
// dict_property whose kind is the name before the inner parentheses; LIFETIME and RANGE share
// dict_range.
TEST(TableOptions, ClickHouseDictionaries) {
  // LIFETIME with a single number sets the upper bound: LIFETIME(300) reads as min=0, max=300,
  // while MIN 1 MAX 10 sets both ends. Commas between source settings are optional, so the rows
  // with and without them expect the same tree. A kind name must come first inside SOURCE(...): in
  // `SOURCE((x))` the second parenthesis, column 55, is refused, giving 56.
  static constexpr ParseCase cases[] = {
      {CH, "CREATE DICTIONARY d (id UInt64) PRIMARY KEY id SOURCE LAYOUT(FLAT()) LIFETIME(300)",
       "create_table(columns=[{data_type=data_type(uint64), name=id}], name={name=d}, properties=[primary_key([id]), dict_property(LAYOUT, kind=FLAT), dict_range(var(LIFETIME), max=300, min=0)], table_modifier=DICTIONARY)"},
      {CH, "CREATE DICTIONARY d (id UInt64) PRIMARY KEY id SOURCE(CLICKHOUSE(HOST 'h' PORT 9000 DB 'd')) LAYOUT(FLAT())",
       "create_table(columns=[{data_type=data_type(uint64), name=id}], name={name=d}, properties=[primary_key([id]), dict_property(SOURCE, kind=CLICKHOUSE, settings=tuple([tuple([HOST, 'h']), tuple([PORT, 9000]), tuple([DB, 'd'])])), dict_property(LAYOUT, kind=FLAT)], table_modifier=DICTIONARY)"},
      {CH, "CREATE DICTIONARY d (id UInt64) PRIMARY KEY id SOURCE(CLICKHOUSE(HOST 'h', PORT 9000, DB 'd')) LAYOUT(FLAT())",
       "create_table(columns=[{data_type=data_type(uint64), name=id}], name={name=d}, properties=[primary_key([id]), dict_property(SOURCE, kind=CLICKHOUSE, settings=tuple([tuple([HOST, 'h']), tuple([PORT, 9000]), tuple([DB, 'd'])])), dict_property(LAYOUT, kind=FLAT)], table_modifier=DICTIONARY)"},
      {CH, "CREATE DICTIONARY d (id UInt64) PRIMARY KEY id RANGE(MIN a MAX b) LIFETIME(MIN 1 MAX 10)",
       "create_table(columns=[{data_type=data_type(uint64), name=id}], name={name=d}, properties=[primary_key([id]), dict_range(var(RANGE), max=b, min=a), dict_range(var(LIFETIME), max=10, min=1)], table_modifier=DICTIONARY)"},
      {CH, "CREATE DICTIONARY d (id UInt64) PRIMARY KEY id SOURCE((x))",
       "Parse error at line 1, column 56: Expected dictionary property kind"},
  };
  expect_cases(cases);
}

// An item with no action stays a bare expression; DELETE, TO VOLUME, TO DISK or RECOMPRESS wraps
// it in merge_tree_t_t_l_action, and one list may mix both. WHERE, GROUP BY and SET belong to the
// whole clause and are held beside the items as where_, group and aggregates. TTL with nothing
// after it gives an empty list, unlike PARTITION BY, which requires an expression.
TEST(TableOptions, ClickHouseTtl) {
  // Text that does not parse as an expression is kept as a var, up to the next comma outside
  // parentheses. In `] f(a, b), d DELETE` the comma within f(a, b) does not split, so the first
  // item is `] f(a, b)` and the second is d with delete=TRUE.
  static constexpr ParseCase cases[] = {
      {CH, "CREATE TABLE t (d Date) ENGINE = MergeTree TTL d + INTERVAL 1 DAY",
       "create_table(columns=[{data_type=data_type(date), name=d}], name={name=t}, properties=[engine_property(MergeTree), merge_tree_t_t_l([add(d, interval('1', unit={type=simple, unit=Day}))])])"},
      {CH, "CREATE TABLE t (d Date) ENGINE = MergeTree TTL d + INTERVAL 1 MONTH DELETE, d + INTERVAL 1 WEEK TO VOLUME 'slow', d + INTERVAL 2 WEEK TO DISK 'cold'",
       "create_table(columns=[{data_type=data_type(date), name=d}], name={name=t}, properties=[engine_property(MergeTree), merge_tree_t_t_l([merge_tree_t_t_l_action(add(d, interval('1', unit={type=simple, unit=Month})), delete=TRUE), merge_tree_t_t_l_action(add(d, interval('1', unit={type=simple, unit=Week})), to_volume='slow'), merge_tree_t_t_l_action(add(d, interval('2', unit={type=simple, unit=Week})), to_disk='cold')])])"},
      {CH, "CREATE TABLE t (d Date) ENGINE = MergeTree TTL d + INTERVAL 1 DAY RECOMPRESS CODEC(ZSTD(17))",
       "create_table(columns=[{data_type=data_type(date), name=d}], name={name=t}, properties=[engine_property(MergeTree), merge_tree_t_t_l([merge_tree_t_t_l_action(add(d, interval('1', unit={type=simple, unit=Day})), recompress=function([function([17], name=ZSTD)], name=CODEC))])])"},
      {CH, "CREATE TABLE t (d Date) ENGINE = MergeTree TTL d + INTERVAL 1 DAY RECOMPRESS CODEC()",
       "create_table(columns=[{data_type=data_type(date), name=d}], name={name=t}, properties=[engine_property(MergeTree), merge_tree_t_t_l([merge_tree_t_t_l_action(add(d, interval('1', unit={type=simple, unit=Day})), recompress=function(name=CODEC))])])"},
      {CH, "CREATE TABLE t (d Date) ENGINE = MergeTree TTL d + INTERVAL 1 DAY TO DISK x",
       "Parse error at line 1, column 76: Invalid expression / Unexpected token"},
      {CH, "CREATE TABLE t (d Date) ENGINE = MergeTree TTL",
       "create_table(columns=[{data_type=data_type(date), name=d}], name={name=t}, properties=[engine_property(MergeTree), merge_tree_t_t_l()])"},
      {CH, "CREATE TABLE t (d Date) ENGINE = MergeTree TTL d + INTERVAL 1 MONTH WHERE a = 1 GROUP BY k1, k2 SET x = max(x), y = min(y)",
       "create_table(columns=[{data_type=data_type(date), name=d}], name={name=t}, properties=[engine_property(MergeTree), merge_tree_t_t_l([add(d, interval('1', unit={type=simple, unit=Month}))], aggregates=tuple([eq(x, max(x, name=max)), eq(y, min(y, name=min))]), group=group([k1, k2]), where_=where(eq(a, 1)))])"},
      {CH, "CREATE TABLE t (d Date) ENGINE = MergeTree TTL ] f(a, b), d DELETE",
       "create_table(columns=[{data_type=data_type(date), name=d}], name={name=t}, properties=[engine_property(MergeTree), merge_tree_t_t_l([var(] f(a, b)), merge_tree_t_t_l_action(d, delete=TRUE)])])"},
  };
  // `TO DISK x` fails on x, column 75, and not on DISK: the reader takes TO DISK without a string
  // and leaves x over, which gives the general error at 76.
  expect_cases(cases);
}

// The tree in this case cannot be recovered from its own SQL. Written out, the item is `d +
// INTERVAL 1 DAY`, and the first ClickHouseTtl row shows that this reads back as a plain add node
// without the action wrapper. SETTINGS, coming where the string would be, starts a property of its
// own.
TEST(TableOptions, ClickHouseTtlActionWithoutOperand) {
  static constexpr ParseCase cases[] = {
      // TO DISK without a string is an action with no field set, which has no SQL form of its own:
      // it is written as the bare item.
      {CH, "CREATE TABLE t (d Date) ENGINE = MergeTree TTL d + INTERVAL 1 DAY TO DISK SETTINGS a = 1",
       "create_table(columns=[{data_type=data_type(date), name=d}], name={name=t}, properties=[engine_property(MergeTree), merge_tree_t_t_l([merge_tree_t_t_l_action(add(d, interval('1', unit={type=simple, unit=Day})))]), settings_property([eq(a, 1)])])"},
  };
  // This table goes through expect_trees, apart from the rows above, because reading the written
  // text again gives a different tree. Only rows with that trait belong here.
  expect_trees(cases);
}

}  // namespace
}  // namespace trelvane::parser::testing
