// ALTER TABLE: the statement frame, column actions, ALTER COLUMN, constraint, index and
// partition actions, SET/UNSET/CLUSTER BY, the dialect actions and raw action texts; ALTER VIEW
// and the ALTER forms kept as text.
#include <gtest/gtest.h>

#include "ddl_cases.h"

namespace trelvane::parser::testing {
namespace {

// Each row holds a dialect, one ALTER statement and the exact text wanted back, which is either a
// printed tree or a parse error. In the trees, named keys run in alphabetical order, and flags or
// clauses the statement lacks are left out, so if_exists shows only when it is true; an empty
// modifiers={} is still printed. A new field therefore has to go into its sorted place in the
// expected string, not at the end.
TEST(AlterTableFrame, NameOptionsAndActionList) {
  // A comma after an ADD action may be followed by a bare column definition: "ADD COLUMN a INT, b
  // INT" gives two separate AddColumn actions, and "AFTER a" belongs to the second alone.
  // ALGORITHM and LOCK become statement fields rather than actions, whether or not a comma comes
  // before them, and their values are upper-cased, so "inplace" is expected as INPLACE. The words
  // before the action list, such as ONLY, ICEBERG, PARTITION, ON CLUSTER and WITH NOCHECK, also
  // end up outside actions.
  static constexpr ParseCase cases[] = {
      {G, "ALTER TABLE IF EXISTS ONLY t ADD COLUMN a INT, b INT ALGORITHM = INPLACE LOCK = NONE",
       "alter_table(actions=[{AddColumn={column={data_type={data_type=int}, name=a}}}, {AddColumn={column={data_type={data_type=int}, name=b}}}], algorithm=INPLACE, if_exists=true, lock=NONE, name={name=t, only=true})"},
      {MY, "ALTER TABLE t ADD COLUMN a INT, b INT AFTER a",
       "alter_table(actions=[{AddColumn={column={data_type={data_type=int}, name=a}}}, {AddColumn={column={data_type={data_type=int}, name=b}, position={After=a}}}], name={name=t})"},
      {MY, "ALTER TABLE t ADD COLUMN a INT, ALGORITHM = inplace, LOCK = none",
       "alter_table(actions=[{AddColumn={column={data_type={data_type=int}, name=a}}}], algorithm=INPLACE, lock=NONE, name={name=t})"},
      {G, "ALTER TABLE t ADD a INT, ADD b INT",
       "alter_table(actions=[{AddColumn={column={data_type={data_type=int}, name=a}}}, {AddColumn={column={data_type={data_type=int}, name=b}}}], name={name=t})"},
      {TSQL, "ALTER TABLE t WITH NOCHECK ADD CONSTRAINT c CHECK (a > 0)",
       "alter_table(actions=[{AddConstraint={Check={gt(a, 0), modifiers={}, name=c}}}], name={name=t}, with_check=WITH NOCHECK)"},
      {SF, "ALTER ICEBERG TABLE t SWAP WITH u",
       "alter_table(actions=[{SwapWith={name=u}}], name={name=t}, table_modifier=ICEBERG)"},
      {HIVE, "ALTER TABLE t PARTITION (p = 1) ADD COLUMN c INT",
       "alter_table(actions=[{AddColumn={column={data_type={data_type=int}, name=c}}}], name={name=t}, partition=[[p, 1]])"},
      {CH, "ALTER TABLE t ON CLUSTER c DELETE WHERE x = 1 SETTINGS mutations_sync = 2",
       "alter_table(actions=[{Raw={sql=DELETE WHERE x = 1 SETTINGS mutations_sync=2}}], name={name=t}, on_cluster={c})"},
      // Settings after the actions have no place in the record.
      {CH, "ALTER TABLE t ADD COLUMN a Int32 SETTINGS mutations_sync = 2",
       "command(ALTER TABLE t ADD COLUMN a Int32 SETTINGS mutations_sync = 2)"},
      {MY, "ALTER TABLE t DROP COLUMN a, b INT",
       "Parse error at line 1, column 31: Expected ADD, DROP, RENAME, ALTER, SET, UNSET, SWAP, CLUSTER, or REPLACE in ALTER TABLE, got Var"},
      {G, "ALTER TABLE t FOO",
       "Parse error at line 1, column 18: Expected ADD, DROP, RENAME, ALTER, SET, UNSET, SWAP, CLUSTER, or REPLACE in ALTER TABLE, got Var"},
      {CH, "ALTER TABLE t FOO bar",
       "alter_table(actions=[{Raw={sql=FOO bar}}], name={name=t})"},
      {SF, "ALTER WAREHOUSE w SUSPEND",
       "raw(sql=ALTER WAREHOUSE w SUSPEND)"},
  };
  // In these error rows the column is the one just past the offending token. In "ALTER TABLE t
  // FOO", FOO fills columns 15 to 17, so the error reads column 18. DROP does not carry over a
  // comma as ADD does: in "DROP COLUMN a, b INT" the b at column 30 is taken as the start of a new
  // action and fails at column 31. An unknown action word is an error under G, but under CH it is
  // kept as a Raw action.
  expect_cases(cases);
}

// The keyword COLUMN is optional in several of these actions, so the parser must decide from what
// follows. "RENAME x" renames the table while "RENAME x TO y" renames a column. "DROP COLUMNS (a,
// b)" drops a list, but with no parenthesis after it COLUMNS is itself the name of the column to
// drop. A change to the lookahead for one of these forms can silently turn it into the other.
TEST(AlterTableColumns, AddDropRenameModifyChange) {
  // The same words can give different trees by dialect. "MODIFY c INT" is a ModifyColumn under
  // TIDB but Raw text under MY, and the raw text gains the word COLUMN. CHANGE is a ChangeColumn
  // under G, where a trailing RESTRICT leaves no trace in the tree, while the MY row with NOT NULL
  // is kept as Raw. Under ORA one list entry can yield several actions: "b NUMBER(10) DEFAULT 0
  // NULL" becomes SetDataType, SetDefault and DropNotNull in that order, and "DEFAULT NULL"
  // becomes DropDefault.
  static constexpr ParseCase cases[] = {
      {MY, "ALTER TABLE t ADD COLUMN IF NOT EXISTS c INT AFTER b",
       "alter_table(actions=[{AddColumn={column={data_type={data_type=int}, name=c}, if_not_exists=true, position={After=b}}}], name={name=t})"},
      {MY, "ALTER TABLE t ADD IF NOT EXISTS c INT",
       "alter_table(actions=[{AddColumn={column={data_type={data_type=int}, name=c}, if_not_exists=true}}], name={name=t})"},
      {G, "ALTER TABLE t ADD c INT AFTER a.b",
       "alter_table(actions=[{AddColumn={column={data_type={data_type=int}, name=c}, position={After=a.b}}}], name={name=t})"},
      {G, "ALTER TABLE t ADD (a INT, b INT)",
       "alter_table(actions=[{AddColumns={columns=[{data_type={data_type=int}, name=a}, {data_type={data_type=int}, name=b}]}}], name={name=t})"},
      {HIVE, "ALTER TABLE t ADD COLUMNS (a INT) CASCADE",
       "alter_table(actions=[{AddColumns={cascade=true, columns=[{data_type={data_type=int}, name=a}]}}], name={name=t})"},
      {G, "ALTER TABLE t DROP IF EXISTS c CASCADE",
       "alter_table(actions=[{DropColumn={cascade=true, if_exists=true, name=c}}], name={name=t})"},
      {G, "ALTER TABLE t DROP COLUMN IF EXISTS c",
       "alter_table(actions=[{DropColumn={if_exists=true, name=c}}], name={name=t})"},
      {G, "ALTER TABLE t DROP COLUMNS (a, b)",
       "alter_table(actions=[{DropColumns={names=[a, b]}}], name={name=t})"},
      {G, "ALTER TABLE t DROP COLUMNS",
       "alter_table(actions=[{DropColumn={name=COLUMNS}}], name={name=t})"},
      {CH, "ALTER TABLE t DROP COLUMN n.a",
       "alter_table(actions=[{DropColumn={name=n.a}}], name={name=t})"},
      {CH, "ALTER TABLE t RENAME COLUMN n.a TO n.b",
       "alter_table(actions=[{RenameColumn={new_name=n.b, old_name=n.a}}], name={name=t})"},
      {G, "ALTER TABLE t RENAME x",
       "alter_table(actions=[{RenameTable={name=x}}], name={name=t})"},
      {G, "ALTER TABLE t RENAME x TO y",
       "alter_table(actions=[{RenameColumn={new_name=y, old_name=x}}], name={name=t})"},
      {MY, "ALTER TABLE t MODIFY c INT",
       "alter_table(actions=[{Raw={sql=MODIFY COLUMN c INT}}], name={name=t})"},
      // Oracle's MODIFY list: each column's type, default and nullability, one change each.
      {ORA, "ALTER TABLE t MODIFY (a NOT NULL, b NUMBER(10) DEFAULT 0 NULL)",
       "alter_table(actions=[{AlterColumn={action=SetNotNull, name=a}}, {AlterColumn={action={SetDataType={data_type={data_type=oracle, "
       "oracle_type={oracle_data_type=number, precision=10}}}}, name=b}}, {AlterColumn={action={SetDefault=0}, name=b}}, "
       "{AlterColumn={action=DropNotNull, name=b}}], name={name=t})"},
      {ORA, "ALTER TABLE t MODIFY (a DEFAULT NULL)",
       "alter_table(actions=[{AlterColumn={action=DropDefault, name=a}}], name={name=t})"},
      {TIDB, "ALTER TABLE t MODIFY COLUMN c INT",
       "alter_table(actions=[{ModifyColumn={column={data_type={data_type=int}, name=c}}}], name={name=t})"},
      {TIDB, "ALTER TABLE t MODIFY c INT FIRST",
       "alter_table(actions=[{ModifyColumn={column={data_type={data_type=int}, name=c}, position=First}}], name={name=t})"},
      {G, "ALTER TABLE t CHANGE a b INT COMMENT 'x'",
       "alter_table(actions=[{ChangeColumn={comment=x, data_type={data_type=int}, new_name=b, old_name=a}}], name={name=t})"},
      {G, "ALTER TABLE t CHANGE a b INT COMMENT 'x' RESTRICT",
       "alter_table(actions=[{ChangeColumn={comment=x, data_type={data_type=int}, new_name=b, old_name=a}}], name={name=t})"},
      {G, "ALTER TABLE t CHANGE a b",
       "alter_table(actions=[{ChangeColumn={new_name=b, old_name=a}}], name={name=t})"},
      {MY, "ALTER TABLE t CHANGE COLUMN a b INT NOT NULL, ADD c INT",
       "alter_table(actions=[{Raw={sql=CHANGE COLUMN a b INT NOT NULL}}, {AddColumn={column={data_type={data_type=int}, name=c}}}], name={name=t})"},
      {G, "ALTER TABLE t DELETE WHERE x > 1",
       "alter_table(actions=[{Delete={where_clause=gt(x, 1)}}], name={name=t})"},
      {HIVE, "ALTER TABLE t ADD COLUMNS a INT",
       "Parse error at line 1, column 28: Expected LParen, got Var ('a') near [t ADD COLUMNS a INT]"},
      {G, "ALTER TABLE t RENAME",
       "Parse error at line 1, column 21: Expected COLUMN or TO after RENAME"},
      {G, "ALTER TABLE t DELETE",
       "Parse error at line 1, column 21: Expected Where, got end of input ('') near [TABLE t DELETE]"},
  };
  // The last three rows are statements cut short or lacking a parenthesis. COLUMNS after ADD
  // requires a list, so "ADD COLUMNS a INT" stops at a, although a single column without
  // parentheses is accepted after ADD or ADD COLUMN. When the input simply ends, the column is one
  // past the text: "ALTER TABLE t RENAME" is 20 characters long and reports column 21.
  expect_cases(cases);
}

// After the column name the parser looks for SET, DROP, COMMENT or a type, and the TYPE keyword
// itself is optional. "SET DATA TYPE", "SET DATA INT", "TYPE INT" and a bare type name therefore
// all meet in SetDataType, with the USING expression stored beside the type when there is one.
TEST(AlterTableColumns, AlterColumnActions) {
  // A bare word after the column name is read as a custom type, so "c my_type" succeeds, yet "c
  // DATE" is rejected. The two rows together mark the limit of the form without TYPE. Actions
  // without a value print as a plain name, such as SetNotNull, and those with one print as a
  // nested entry, such as {Comment=hi}. In the Raw rows the shorter "ALTER c" comes back as "ALTER
  // COLUMN c", so the text is rebuilt and not copied from the input.
  static constexpr ParseCase cases[] = {
      // PostgreSQL's alterations the tree has no place for are kept as written.
      {PG, "ALTER TABLE t ALTER COLUMN c SET STATISTICS 100, ALTER c RESET (n_distinct), ALTER c DROP IDENTITY",
       "alter_table(actions=[{Raw={sql=ALTER COLUMN c SET STATISTICS 100}}, {Raw={sql=ALTER COLUMN c RESET(n_distinct)}}, {Raw={sql=ALTER COLUMN c DROP IDENTITY}}], name={name=t})"},
      {PG, "ALTER TABLE t ALTER COLUMN c SET DATA TYPE VARCHAR(10) USING CAST(c AS TEXT)",
       "alter_table(actions=[{AlterColumn={action={SetDataType={data_type={data_type=var_char, length=10}, using=cast(c, to=data_type(text))}}, name=c}}], name={name=t})"},
      {PG, "ALTER TABLE t ALTER COLUMN c TYPE INT",
       "alter_table(actions=[{AlterColumn={action={SetDataType={data_type={data_type=int}}}, name=c}}], name={name=t})"},
      {PG, "ALTER TABLE t ALTER COLUMN c my_type",
       "alter_table(actions=[{AlterColumn={action={SetDataType={data_type={data_type=custom, name=my_type}}}, name=c}}], name={name=t})"},
      {PG, "ALTER TABLE t ALTER COLUMN c SET DATA INT",
       "alter_table(actions=[{AlterColumn={action={SetDataType={data_type={data_type=int}}}, name=c}}], name={name=t})"},
      {PG, "ALTER TABLE t ALTER c SET DEFAULT CURRENT_TIMESTAMP",
       "alter_table(actions=[{AlterColumn={action={SetDefault=function(name=CURRENT_TIMESTAMP, no_parens=true)}, name=c}}], name={name=t})"},
      {PG, "ALTER TABLE t ALTER c DROP NOT NULL",
       "alter_table(actions=[{AlterColumn={action=DropNotNull, name=c}}], name={name=t})"},
      {PG, "ALTER TABLE t ALTER c DROP DEFAULT",
       "alter_table(actions=[{AlterColumn={action=DropDefault, name=c}}], name={name=t})"},
      {PG, "ALTER TABLE t ALTER c SET NOT NULL",
       "alter_table(actions=[{AlterColumn={action=SetNotNull, name=c}}], name={name=t})"},
      {MY, "ALTER TABLE t ALTER c SET INVISIBLE",
       "alter_table(actions=[{AlterColumn={action=SetInvisible, name=c}}], name={name=t})"},
      {G, "ALTER TABLE t ALTER c COMMENT 'hi'",
       "alter_table(actions=[{AlterColumn={action={Comment=hi}, name=c}}], name={name=t})"},
      {PG, "ALTER TABLE t ALTER COLUMN c DATE",
       "Parse error at line 1, column 34: Expected SET, DROP, or TYPE in ALTER COLUMN"},
      {PG, "ALTER TABLE t ALTER c SET DEFAULT 1 + 1",
       "Parse error at line 1, column 38: Invalid expression / Unexpected token"},
      {PG, "ALTER TABLE t ALTER c DROP x",
       "Parse error at line 1, column 29: Expected NOT NULL or DEFAULT after DROP"},
      {PG, "ALTER TABLE t ALTER c SET x",
       "Parse error at line 1, column 28: Expected NOT NULL, DEFAULT, VISIBLE, or INVISIBLE after SET"},
      {G, "ALTER TABLE t ALTER c 5",
       "Parse error at line 1, column 24: Expected SET, DROP, or TYPE in ALTER COLUMN"},
  };
  // The value after SET DEFAULT ends before an operator. In "SET DEFAULT 1 + 1" the default is the
  // first 1, at column 35, and the plus sign at column 37 is left over, so the error is at column
  // 38 and complains of an unexpected token, not of a bad default. The DROP and SET errors name
  // the words allowed at that point, so adding a new form there means changing these messages too.
  expect_cases(cases);
}

// ADD with a constraint or index word builds an AddConstraint that wraps the matching kind, while
// many of the MY index actions stay as Raw text. Quoting has to survive in that text: `my idx`
// keeps its backquotes and "b c" its double quotes, since the names contain a space and would not
// read back as one name without them. IF EXISTS may stand on either side of PRIMARY KEY, and both
// orders give the same text with it at the end.
TEST(AlterTableConstraints, IndexesConstraintsAndPartitions) {
  // Partition specs are lists of key and value pairs, one inner list for each PARTITION clause.
  // "(ds = '2024', h = 1), PARTITION (ds = '2025')" gives two specs, the first with two pairs.
  // Forms without a column name use a marker as the key: p1 becomes [__expr__, p1], ALL becomes
  // [ALL, TRUE] and ID 'p' becomes [ID, 'p']. After a comma, another PARTITION extends the same
  // DropPartition, while DROP begins a new action. ADD and REPLACE PARTITION use other shapes: a
  // partition(...) node and a raw expression.
  static constexpr ParseCase cases[] = {
      {MY, "ALTER TABLE t ADD INDEX (a)",
       "alter_table(actions=[{AddConstraint={Index={columns=[a], modifiers={}}}}], name={name=t})"},
      {MY, "ALTER TABLE t ADD FULLTEXT idx (body)",
       "alter_table(actions=[{AddConstraint={Index={columns=[body], kind=FULLTEXT, modifiers={}, name=idx}}}], name={name=t})"},
      {G, "ALTER TABLE t ADD CONSTRAINT fk FOREIGN KEY (a) REFERENCES u (b) ON DELETE CASCADE",
       "alter_table(actions=[{AddConstraint={ForeignKey={columns=[a], modifiers={}, name=fk, references={columns=[b], on_delete=Cascade, table={name=u}}}}}], name={name=t})"},
      {G, "ALTER TABLE t ADD PRIMARY KEY (a)",
       "alter_table(actions=[{AddConstraint={PrimaryKey={columns=[a], modifiers={}}}}], name={name=t})"},
      {MY, "ALTER TABLE t DROP INDEX `my idx`",
       "alter_table(actions=[{Raw={sql=DROP INDEX `my idx`}}], name={name=t})"},
      {MY, "ALTER TABLE t DROP INDEX ix",
       "alter_table(actions=[{Raw={sql=DROP INDEX ix}}], name={name=t})"},
      {MY, "ALTER TABLE t DROP IF EXISTS PRIMARY KEY",
       "alter_table(actions=[{Raw={sql=DROP PRIMARY KEY IF EXISTS}}], name={name=t})"},
      {MY, "ALTER TABLE t DROP PRIMARY KEY IF EXISTS",
       "alter_table(actions=[{Raw={sql=DROP PRIMARY KEY IF EXISTS}}], name={name=t})"},
      {MY, "ALTER TABLE t DROP FOREIGN KEY fk",
       "alter_table(actions=[{DropForeignKey={name=fk}}], name={name=t})"},
      {MY, "ALTER TABLE t RENAME INDEX a TO b",
       "alter_table(actions=[{Raw={sql=RENAME INDEX a TO b}}], name={name=t})"},
      {MY, "ALTER TABLE t ALTER INDEX i INVISIBLE",
       "alter_table(actions=[{AlterIndex={name=i}}], name={name=t})"},
      {HIVE, "ALTER TABLE t DROP PARTITION (ds = '2024', h = 1), PARTITION (ds = '2025')",
       "alter_table(actions=[{DropPartition={partitions=[[[ds, '2024'], [h, 1]], [[ds, '2025']]]}}], name={name=t})"},
      {MY, "ALTER TABLE t DROP PARTITION p1, DROP COLUMN c",
       "alter_table(actions=[{DropPartition={partitions=[[[__expr__, p1]]]}}, {DropColumn={name=c}}], name={name=t})"},
      {CH, "ALTER TABLE t DROP PARTITION ALL",
       "alter_table(actions=[{DropPartition={partitions=[[[ALL, TRUE]]]}}], name={name=t})"},
      {CH, "ALTER TABLE t DROP PARTITION ID 'p'",
       "alter_table(actions=[{DropPartition={partitions=[[[ID, 'p']]]}}], name={name=t})"},
      {HIVE, "ALTER TABLE t ADD IF NOT EXISTS PARTITION (ds = '1') LOCATION 'x'",
       "alter_table(actions=[{AddPartition={if_not_exists=true, location='x', partition=partition([eq(ds, '1')])}}], name={name=t})"},
      {CH, "ALTER TABLE t REPLACE PARTITION ID 'p1' FROM t2",
       "alter_table(actions=[{ReplacePartition={partition=raw(sql=ID 'p1'), source=table(name=t2)}}], name={name=t})"},
      {G, "ALTER TABLE t REPLACE PARTITION ID 5",
       "alter_table(actions=[{ReplacePartition={partition=raw(sql=ID 5)}}], name={name=t})"},
      {MY, "ALTER TABLE t ADD INDEX USING BTREE (a)",
       "Parse error at line 1, column 30: Expected LParen, got Using ('USING') near [t ADD INDEX USING BTREE (a]"},
      // PostgreSQL puts IF EXISTS after CONSTRAINT; a CASCADE after the name has no place.
      {PG, "ALTER TABLE t DROP CONSTRAINT IF EXISTS c",
       "alter_table(actions=[{DropConstraint={if_exists=true, name=c}}], name={name=t})"},
      {PG, "ALTER TABLE t DROP CONSTRAINT IF EXISTS c CASCADE",
       "Parse error at line 1, column 50: Invalid expression / Unexpected token"},
      {PG, "ALTER TABLE t RENAME CONSTRAINT a TO \"b c\"",
       "alter_table(actions=[{Raw={sql=RENAME CONSTRAINT a TO \"b c\"}}], name={name=t})"},
      {G, "ALTER TABLE t REPLACE t",
       "Parse error at line 1, column 24: Expected PARTITION after REPLACE in ALTER TABLE"},
      {MY, "ALTER TABLE t ALTER INDEX i",
       "Parse error at line 1, column 28: Expected VISIBLE or INVISIBLE after ALTER INDEX name"},
  };
  // ALTER INDEX needs VISIBLE or INVISIBLE after the name, so the row that stops at the name is an
  // error, while the INVISIBLE row prints the name alone. USING straight after INDEX fails because
  // the parser wants the column list there. A leftover word such as CASCADE after a constraint
  // name is not skipped: it makes the whole statement fail, with the column just past that word.
  expect_cases(cases);
}

// The token after SET picks the action. A parenthesis gives SetOptions, TAG gives SetTag,
// AUTHORIZATION, ACCESS METHOD and WITHOUT CLUSTER give a SetAttribute holding their text,
// LOCATION gives SetLocation, and a plain "name = value" gives SetProperty. The keyword checks
// must come before the plain property form, which would otherwise claim words that are also usable
// as names.
TEST(AlterTableSettings, SetUnsetAndClustering) {
  // What a comma means depends on the action. In "SET x = 1, y = 2" and in the tag lists it
  // continues the same action, so one SetProperty holds both pairs, but after "SET WITHOUT
  // CLUSTER" it starts the next action. Quotes also differ: a property key 'k' prints as k and a
  // location loses its quotes, while tag values and partition values keep theirs.
  // SYSTEM_VERSIONING = OFF is not an ordinary eq node but becomes its own property node. Empty
  // parentheses are valid and give an empty SetOptions.
  static constexpr ParseCase cases[] = {
      {SF, "ALTER TABLE t SET (DATA_RETENTION_TIME_IN_DAYS = 1, SYSTEM_VERSIONING = OFF)",
       "alter_table(actions=[{SetOptions={[eq(DATA_RETENTION_TIME_IN_DAYS, 1), with_system_versioning_property()]}}], name={name=t})"},
      {SF, "ALTER TABLE t SET ()",
       "alter_table(actions=[{SetOptions={}}], name={name=t})"},
      {SF, "ALTER TABLE t SET TAG db.sch.t1 = 'a', t2 = 'b'",
       "alter_table(actions=[{SetTag={[[db.sch.t1, 'a'], [t2, 'b']]}}], name={name=t})"},
      {DBX, "ALTER TABLE t SET AUTHORIZATION ROLE r",
       "alter_table(actions=[{SetAttribute={attribute=AUTHORIZATION ROLE r}}], name={name=t})"},
      {PG, "ALTER TABLE t SET ACCESS METHOD heap",
       "alter_table(actions=[{SetAttribute={attribute=ACCESS METHOD heap}}], name={name=t})"},
      {PG, "ALTER TABLE t SET WITHOUT CLUSTER, ADD a INT",
       "alter_table(actions=[{SetAttribute={attribute=WITHOUT CLUSTER}}, {AddColumn={column={data_type={data_type=int}, name=a}}}], name={name=t})"},
      {TRINO, "ALTER TABLE t SET PROPERTIES 'k' = 'v', x = DEFAULT",
       "alter_table(actions=[{SetProperty=properties([[k, 'v'], [x, var(DEFAULT)]])}], name={name=t})"},
      {SF, "ALTER TABLE t SET x = 1, y = 2",
       "alter_table(actions=[{SetProperty=properties([[x, 1], [y, 2]])}], name={name=t})"},
      {PG, "ALTER TABLE t SET SCHEMA s",
       "alter_table(actions=[{Raw={sql=SET SCHEMA s}}], name={name=t})"},
      {HIVE, "ALTER TABLE t SET LOCATION 's3://x'",
       "alter_table(actions=[{SetLocation={location=s3://x}}], name={name=t})"},
      {HIVE, "ALTER TABLE t PARTITION (ds = '1') SET LOCATION 's3://x'",
       "alter_table(actions=[{SetLocation={location=s3://x}}], name={name=t}, partition=[[ds, '1']])"},
      {SF, "ALTER TABLE t SET STAGE_FILE_FORMAT = (TYPE = CSV FIELD_DELIMITER = '|' NULL_IF = ('a', 'b'))",
       "alter_table(actions=[{SetStageFileFormat={options=tuple([property(var(TYPE), value=var(CSV)), property(var(FIELD_DELIMITER), value='|'), property(var(NULL_IF), value=tuple(['a', 'b']))])}}], name={name=t})"},
      {SF, "ALTER TABLE t UNSET TAG a.b, c",
       "alter_table(actions=[{UnsetTag={names=[a.b, c]}}], name={name=t})"},
      {SF, "ALTER TABLE t UNSET DATA_RETENTION_TIME_IN_DAYS, COMMENT",
       "alter_table(actions=[{UnsetProperty=properties([DATA_RETENTION_TIME_IN_DAYS, COMMENT])}], name={name=t})"},
      {SF, "ALTER TABLE t UNSET SEARCH OPTIMIZATION",
       "alter_table(actions=[{Raw={sql=UNSET SEARCH OPTIMIZATION}}], name={name=t})"},
      {SF, "ALTER TABLE t CLUSTER BY (a, b DESC)",
       "alter_table(actions=[{ClusterBy={[ordered(a), ordered(b, desc=true)]}}], name={name=t})"},
      {SF, "ALTER TABLE t CLUSTER BY NONE",
       "alter_table(actions=[{Raw={sql=CLUSTER BY NONE}}], name={name=t})"},
      {SF, "ALTER TABLE t DROP CLUSTERING KEY",
       "alter_table(actions=[{Raw={sql=DROP CLUSTERING KEY}}], name={name=t})"},
      {PG, "ALTER TABLE t SET ACCESS heap",
       "Parse error at line 1, column 30: Expected METHOD after ACCESS"},
      {SF, "ALTER TABLE t CLUSTER a",
       "Parse error at line 1, column 24: Expected By, got Var ('a') near [TABLE t CLUSTER a]"},
      {SF, "ALTER TABLE t SET STAGE_COPY_OPTIONS = (ON_ERROR = CONTINUE, PURGE = TRUE)",
       "Parse error at line 1, column 67: Expected ADD, DROP, RENAME, ALTER, SET, UNSET, SWAP, CLUSTER, or REPLACE in ALTER TABLE, got Var"},
  };
  // The stage options are read as pairs separated by spaces, as in "TYPE = CSV FIELD_DELIMITER =
  // '|'", and a value may itself be a list, as with NULL_IF. The row that puts a comma between its
  // options fails at PURGE, which fills columns 62 to 66: the parser expects an action keyword
  // there and reports column 67. CLUSTER without BY fails at the word after it, and ACCESS without
  // METHOD does the same.
  expect_cases(cases);
}

// Each dialect here has actions that the common forms do not cover. Those with a place in the tree
// become typed actions, and the others are kept as Raw text up to the end of the action. The Raw
// rows pin the spacing of the rebuilt text as well as its words: "INDEX i (a, b)" comes back as
// "INDEX i(a, b)" and "AUTO_INCREMENT = 100" as "AUTO_INCREMENT=100". A change in how raw tokens
// are joined will therefore break rows in several tests of this file.
TEST(AlterTableDialects, TiDBRedshiftClickHouseAndRawActions) {
  static constexpr ParseCase cases[] = {
      {TIDB, "ALTER TABLE t /*T! AUTO_RANDOM_BASE = 100 */",
       "alter_table(actions=[{SetTiDBTableOption={option={executable_comment=true, kind={type=auto_random_base, value=100}}}}], name={name=t})"},
      {TIDB, "ALTER TABLE t /*T! FORCE AUTO_RANDOM_BASE = 100 */",
       "alter_table(actions=[{SetTiDBTableOption={force=true, option={executable_comment=true, kind={type=auto_random_base, value=100}}}}], name={name=t})"},
      {TIDB, "ALTER TABLE t REMOVE TTL",
       "alter_table(actions=[{RemoveTiDBTtl={}}], name={name=t})"},
      {TIDB, "ALTER TABLE t TTL = created + INTERVAL 1 DAY",
       "alter_table(actions=[{SetTiDBTableOption={option={kind={column=created, interval={1, unit={type=simple, unit=Day}}, type=ttl}}}}], name={name=t})"},
      {TIDB, "ALTER TABLE t /*T! FORCE SHARD_ROW_ID_BITS = 4 */",
       "Parse error at line 1, column 28: FORCE is only supported with AUTO_RANDOM_BASE in TiDB"},
      {TIDB, "ALTER TABLE t /*T! AUTO_RANDOM_BASE = 1 */ /*T! AUTO_RANDOM_BASE = 2 */ ADD a INT",
       "Parse error at line 1, column 76: Only one TiDB executable ALTER option is allowed per action"},
      {TIDB, "ALTER TABLE t /*T! AUTO_RANDOM_BASE = 1 extra */",
       "Parse error at line 1, column 27: Unexpected tokens in TiDB executable ALTER option"},
      {TIDB, "ALTER TABLE t FORCE",
       "Parse error at line 1, column 20: Expected a TiDB table option after FORCE"},
      {RS, "ALTER TABLE t ALTER SORTKEY auto",
       "alter_table(actions=[{AlterSortKey={AUTO}}], name={name=t})"},
      {RS, "ALTER TABLE t ALTER SORTKEY (a, b)",
       "alter_table(actions=[{AlterSortKey={[a, b]}}], name={name=t})"},
      {RS, "ALTER TABLE t ALTER DISTSTYLE KEY DISTKEY c",
       "alter_table(actions=[{AlterDistStyle={distkey=c, style=KEY}}], name={name=t})"},
      {RS, "ALTER TABLE t ALTER DISTKEY c",
       "alter_table(actions=[{AlterDistStyle={distkey=c, style=KEY}}], name={name=t})"},
      {RS, "ALTER TABLE t ALTER COMPOUND SORTKEY a",
       "Parse error at line 1, column 39: Expected (columns) after COMPOUND SORTKEY"},
      {RS, "ALTER TABLE t ALTER DISTSTYLE KEY c",
       "Parse error at line 1, column 36: Expected DISTKEY after DISTSTYLE KEY"},
      {CH, "ALTER TABLE t ADD INDEX i (a, b) TYPE minmax GRANULARITY 1, DROP COLUMN x",
       "alter_table(actions=[{Raw={sql=ADD INDEX i(a, b) TYPE minmax GRANULARITY 1}}, {DropColumn={name=x}}], name={name=t})"},
      {CH, "ALTER TABLE t ADD STATISTICS a, b TYPE tdigest",
       "alter_table(actions=[{Raw={sql=ADD STATISTICS a, b TYPE tdigest}}], name={name=t})"},
      {CH, "ALTER TABLE t MODIFY SETTING a = 1, b = 2",
       "alter_table(actions=[{Raw={sql=MODIFY SETTING a = 1, b=2}}], name={name=t})"},
      {CH, "ALTER TABLE t MODIFY TTL d + INTERVAL 1 DAY, DROP COLUMN x",
       "alter_table(actions=[{Raw={sql=MODIFY TTL d + INTERVAL 1 DAY}}, {DropColumn={name=x}}], name={name=t})"},
      {MY, "ALTER TABLE t REORGANIZE PARTITION p0 INTO (PARTITION p1 VALUES LESS THAN (10))",
       "alter_table(actions=[{Raw={sql=REORGANIZE PARTITION p0 INTO(PARTITION p1 VALUES LESS THAN(10))}}], name={name=t})"},
      {MY, "ALTER TABLE t AUTO_INCREMENT = 100",
       "alter_table(actions=[{Raw={sql=AUTO_INCREMENT=100}}], name={name=t})"},
      {SF, "ALTER TABLE t ADD ROW ACCESS POLICY p ON (a)",
       "alter_table(actions=[{Raw={sql=ADD ROW ACCESS POLICY p ON(a)}}], name={name=t})"},
  };
  // A Raw action has to find its own end. The comma before "DROP COLUMN x" splits off a new
  // action, but the commas in "a = 1, b = 2" and "STATISTICS a, b" stay inside the text, as do
  // those in parentheses. The TIDB error rows show the limits of the comment form: one option per
  // action, nothing after the option inside the comment, and FORCE with AUTO_RANDOM_BASE only.
  expect_cases(cases);
}

// ALTER VIEW has its own action names but shares the column action with ALTER TABLE: "ALTER COLUMN
// c SET NOT NULL" gives the same AlterColumn entry in both. Other forms differ between the two, so
// one cannot stand in for the other. "SET SCHEMA s" is a SetSchema here and Raw text on a table.
TEST(AlterView, ActionsColumnsAndPrefix) {
  // ALGORITHM, DEFINER and SQL SECURITY come before the word VIEW, so the parser must read past
  // them before it knows which kind of ALTER it has. The definer keeps its quotes, 'u'@'h', while
  // property keys and values lose theirs, so ('a' = '1') prints as [a, 1]. The word after WITH is
  // upper-cased. A column list after the view name goes into columns, with a comment where one is
  // given, and stays separate from the actions.
  static constexpr ParseCase cases[] = {
      {G, "ALTER VIEW v AS SELECT 1",
       "alter_view(actions=[{AsSelect=select([1])}], name={name=v})"},
      {G, "ALTER VIEW v RENAME TO w",
       "alter_view(actions=[{Rename={name=w}}], name={name=v})"},
      {PG, "ALTER VIEW v OWNER TO bob",
       "alter_view(actions=[{OwnerTo=bob}], name={name=v})"},
      {PG, "ALTER VIEW v SET SCHEMA s",
       "alter_view(actions=[{SetSchema=s}], name={name=v})"},
      {DBX, "ALTER VIEW v SET AUTHORIZATION ROLE admin",
       "alter_view(actions=[{SetAuthorization=ROLE admin}], name={name=v})"},
      {DBX, "ALTER VIEW v SET TBLPROPERTIES ('a' = '1')",
       "alter_view(actions=[{SetTblproperties=[[a, 1]]}], name={name=v})"},
      {DBX, "ALTER VIEW v UNSET TBLPROPERTIES ('a', 'b')",
       "alter_view(actions=[{UnsetTblproperties=[a, b]}], name={name=v})"},
      {PG, "ALTER VIEW v ALTER COLUMN c SET NOT NULL",
       "alter_view(actions=[{AlterColumn={action=SetNotNull, name=c}}], name={name=v})"},
      {G, "ALTER VIEW v (a COMMENT 'x', b) AS SELECT 1, 2",
       "alter_view(actions=[{AsSelect=select([1, 2])}], columns=[{comment=x, name=a}, {name=b}], name={name=v})"},
      {TSQL, "ALTER VIEW v WITH schemabinding AS SELECT 1",
       "alter_view(actions=[{AsSelect=select([1])}], name={name=v}, with_option=SCHEMABINDING)"},
      {MY, "ALTER ALGORITHM = MERGE DEFINER = 'u'@'h' SQL SECURITY INVOKER VIEW v AS SELECT 1",
       "alter_view(actions=[{AsSelect=select([1])}], algorithm=MERGE, definer='u'@'h', name={name=v}, sql_security=INVOKER)"},
      {G, "ALTER VIEW v",
       "alter_view(name={name=v})"},
      {DBX, "ALTER VIEW v UNSET x",
       "Parse error at line 1, column 21: Expected TBLPROPERTIES after UNSET"},
      {DBX, "ALTER VIEW v UNSET TBLPROPERTIES ()",
       "Parse error at line 1, column 36: Expected string, got RParen"},
  };
  // "ALTER VIEW v" with nothing after it is accepted and prints no actions key at all, unlike
  // "ALTER TABLE t RENAME", where a started action must be finished. UNSET TBLPROPERTIES needs at
  // least one string, so its empty parentheses fail at the closing one, in column 35, and the
  // error reads column 36.
  expect_cases(cases);
}

// These rows are about what happens when a parsed tree is turned back into SQL. They are split by
// whether the statement returns in the form it was written, and that decides which helper a new
// row belongs to.
TEST(AlterTableWriter, TreesOfFormsTheWriterChanges) {
  // The tree remembers the optional word as use_key_keyword=true and stores the rest as an Index
  // constraint with kind=UNIQUE, the same shape that ADD INDEX and ADD FULLTEXT give. Only the
  // flag tells UNIQUE KEY from plain UNIQUE.
  static constexpr ParseCase cases[] = {
      // Forms written back in an equivalent shape: UNIQUE KEY is written UNIQUE.
      {MY, "ALTER TABLE t ADD UNIQUE KEY k (a, b)",
       "alter_table(actions=[{AddConstraint={Index={columns=[a, b], kind=UNIQUE, modifiers={}, name=k, use_key_keyword=true}}}], name={name=t})"},
  };
  // This table goes to expect_trees and not expect_cases because the SQL written from its tree
  // differs from the input, so only the tree is pinned here.
  expect_trees(cases);
  // An empty key list is written (), as it is read.
  static constexpr ParseCase written_back[] = {
      {RS, "ALTER TABLE t ALTER SORTKEY ()",
       "alter_table(actions=[{AlterSortKey={}}], name={name=t})"},
  };
  // An empty sort key list prints as an empty AlterSortKey, with neither a column list nor the
  // AUTO marker. The row belongs with expect_cases because the writer has to give the parentheses
  // back even though there is nothing to put in them; without them the statement would end at
  // SORTKEY.
  expect_cases(written_back);
}

}  // namespace
}  // namespace trelvane::parser::testing
