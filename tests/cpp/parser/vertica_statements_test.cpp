// Vertica statement forms tried before the dispatcher: historical queries, projections, flex
// tables and tables with physical-design clauses, Vertica COPY and EXPORT TO PARQUET.
#include <gtest/gtest.h>

#include "parse_cases.h"

namespace trelvane::parser::testing {
namespace {

// Checks Vertica statements row by row: each gives a dialect, the SQL and either the expected tree
// text or the full error message. Forms that Vertica adds come out as a vertica node whose kind
// field tells them apart, with the inner query or table nested in it. A plain CREATE TABLE stays a
// bare create_table and gains the wrapper only once a clause such as KSAFE 1 follows, whereas a
// flex table is wrapped even with no clause. The closing row reads a similar COPY in the G dialect
// and gets an ordinary copy node, which pins the Vertica form to its dialect.
TEST(VerticaStatements, PrefixesProjectionsCopyAndExport) {
  // Error columns count from 1 and point just past the token the parser is looking at: in AT EPOCH
  // x the x is column 10 and the message says 11. The INSERT row reports 41, one past the closing
  // parenthesis, because the prefix is checked against the statement after it has been read in
  // full. Parameter names are compared without regard to case, so a and A clash. INT reads as
  // big_int here, unlike the int that the G dialect gives. KSAFE without a number yields
  // kind=default, with one kind=level and the value.
  static constexpr ParseCase cases[] = {
      {VE, "AT EPOCH LATEST SELECT 1",
       "vertica(select([1]), kind=historical, point={kind=latest})"},
      {VE, "AT EPOCH 123 SELECT 1",
       "vertica(select([1]), kind=historical, point={kind=epoch, value=123})"},
      {VE, "at time '2024-01-01' SELECT 1",
       "vertica(select([1]), kind=historical, point={kind=time, value='2024-01-01'})"},
      {VE, "AT EPOCH x SELECT 1",
       "Parse error at line 1, column 11: Expected epoch number"},
      {VE, "AT SYSDATE SELECT 1",
       "Parse error at line 1, column 11: Expected EPOCH or TIME after AT"},
      {VE, "AT EPOCH LATEST INSERT INTO t VALUES (1)",
       "Parse error at line 1, column 41: Historical prefix requires a query"},
      {VE, "AT TIME 5 SELECT 1",
       "Parse error at line 1, column 10: Expected string, got Number"},
      {VE, "CREATE PROJECTION p (a ENCODING RLE, b) AS SELECT a, b FROM t ORDER BY a SEGMENTED BY HASH(a) ALL NODES",
       "vertica(columns=[{encoding=RLE, name=a}, {name=b}], kind=projection, name={name=p}, physical={order_by=[{a}], segmentation={function([a], name=HASH), kind=segmented}}, query=select([a, b], from={[table(name=t)]}))"},
      {VE, "CREATE PROJECTION p AS SELECT a FROM t UNSEGMENTED NODE node_a KSAFE 1",
       "vertica(kind=projection, name={name=p}, physical={ksafe={kind=level, value=1}, segmentation={kind=unsegmented, node=node_a}}, query=select([a], from={[table(name=t)]}))"},
      {VE, "CREATE PROJECTION p AS SELECT a FROM t UNSEGMENTED",
       "Parse error at line 1, column 51: UNSEGMENTED requires ALL NODES or NODE name"},
      {VE, "CREATE PROJECTION p AS SELECT a FROM t SEGMENTED BY a",
       "Parse error at line 1, column 54: SEGMENTED BY requires ALL NODES"},
      {VE, "CREATE PROJECTION p AS SELECT a FROM t SEGMENTED BY HASH(a) ALL NODES OFFSET 2 KSAFE",
       "vertica(kind=projection, name={name=p}, physical={ksafe={kind=default}, segmentation={function([a], name=HASH), kind=segmented, offset=2}}, query=select([a], from={[table(name=t)]}))"},
      {VE, "CREATE TABLE t (a INT)",
       "create_table(columns=[{data_type={data_type=big_int}, name=a}], name={name=t})"},
      {VE, "CREATE TABLE t (a INT) UNSEGMENTED ALL NODES",
       "vertica(create_table(columns=[{data_type={data_type=big_int}, name=a}], name={name=t}), kind=physical_table, physical={segmentation={kind=unsegmented}})"},
      {VE, "CREATE TEMP TABLE t (a INT) KSAFE 1",
       "vertica(create_table(columns=[{data_type={data_type=big_int}, name=a}], name={name=t}, temporary=true), kind=physical_table, physical={ksafe={kind=level, value=1}})"},
      {VE, "CREATE FLEXIBLE TABLE t ()",
       "vertica(create_table(name={name=t}), kind=flex_table, physical={})"},
      {VE, "CREATE FLEX TABLE t (a INT) ORDER BY a",
       "vertica(create_table(columns=[{data_type={data_type=big_int}, name=a}], name={name=t}), kind=flex_table, physical={order_by=[{a}]})"},
      {VE, "COPY t FROM STDIN DELIMITER ',' NULL ''",
       "vertica(kind=copy, options=[{name=DELIMITER, value=','}, {name=NULL, value=''}], sources=[STDIN], table={name=t})"},
      {VE, "COPY t (a, b) FROM LOCAL 'a', 'b' delimiter '|' REJECTMAX 10",
       "vertica(columns=[a, b], kind=copy, local=true, options=[{name=DELIMITER, value='|'}, {name=REJECTMAX, value=10}], sources=['a', 'b'], table={name=t})"},
      {VE, "COPY t FROM 'f' PARSER fjsonparser(flatten_maps = false)",
       "vertica(kind=copy, parser={name={name=fjsonparser}, parameters=[{name=flatten_maps, value=FALSE}]}, sources=['f'], table={name=t})"},
      {VE, "COPY t FROM 'f' PARSER p() PARSER q()",
       "Parse error at line 1, column 36: Duplicate COPY PARSER"},
      {VE, "COPY t FROM 'f' PARSER p(a = 1, A = 2)",
       "Parse error at line 1, column 36: Duplicate parameter"},
      {VE, "COPY t FROM 'f' PARSER p(a 1)",
       "Parse error at line 1, column 29: Expected Eq, got Number ('1') near [p(a 1)]"},
      {VE, "EXPORT TO PARQUET (directory = '/out') AS SELECT * FROM t",
       "vertica(kind=export_parquet, options=[{name=directory, value='/out'}], query=select([star()], from={[table(name=t)]}))"},
      {VE, "EXPORT TO PARQUET (directory = '/out') OVER (PARTITION BY a) AS SELECT * FROM t",
       "vertica(kind=export_parquet, options=[{name=directory, value='/out'}], over={partition_by=[a]}, query=select([star()], from={[table(name=t)]}))"},
      {G, "COPY t FROM STDIN DELIMITER ','",
       "copy(table(name=t), files=[STDIN], kind=true, params=[{name=DELIMITER, value=','}])"},
  };
  // Rows that parse are also written back and read again, so a new row must be SQL the generator
  // writes in the same shape; one that it spells differently belongs with expect_trees, which
  // compares the tree alone.
  expect_cases(cases);
}
}  // namespace
}  // namespace trelvane::parser::testing
