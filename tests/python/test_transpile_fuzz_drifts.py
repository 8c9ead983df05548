"""Families of texts the transpile fuzz driver found written without a note that did not read
back in their target (the inputs stay in fuzz/regressions/transpile/). Each family is written
in the target's own form, which reads back as one statement, or noted as a form the target
lacks; the cases whose meaning the engines can hold run there."""

import re

import pytest

from engines import known_values
from engines.value_table import value_table
from transpiled import written_and_notes

# (source, target, SQL, the text written without a note).
WRITTEN = [
    # BigQuery's own reader keeps another dialect's DATE_ADD whose unit text names no unit as it is.
    ("bigquery", "bigquery", "SELECT date_add('day,', 1, d), date_add('dya', 2, d)", "SELECT DATE_ADD('day,', 1, d), DATE_ADD('dya', 2, d)"),
    # After Spark's ${0}, .3 reads as a number: the parameter with a field of digits goes in parentheses.
    ("spark", "spark", "SELECT $0.3", "SELECT (${0}).3"),
    ("spark", "databricks", "SELECT $0.3, $1.a", "SELECT (${0}).3, ${1}.a"),
    # Inside ${...} a keyword is a name: the braces end it.
    ("tsql", "hive", "SELECT @WHERE * Y", "SELECT ${WHERE} * Y"),
    ("hive", "hive", "SELECT ${select}", "SELECT ${select}"),
    # BigQuery's triple-quoted text is a plain string where the target reads no triple quotes.
    ("bigquery", "starrocks", "SELECT ''''a'''.b", "SELECT '''a'.b"),
    # A $ name led by $ is quoted: $$ opens a quoted text.
    ("clickhouse", "duckdb", "SELECT a = :$cm - 1", 'SELECT a = $"$cm" - 1'),
    # Oracle's FETCH reads no text as its count bare.
    ("spark", "oracle", "SELECT TOP ' ' G, c_birth_yc DESC", """SELECT G, c_birth_yc AS "DESC" FETCH FIRST (' ') ROWS ONLY"""),
    # ClickHouse reads a call's only argument opening with a bare * only in its parentheses.
    ("hive", "clickhouse", "SELECT AVG(* + UserID) FROM hits", "SELECT avgOrNull((* + UserID)) FROM hits"),
    # USE's second name is quoted where the target needs it, as the first one is.
    ("hive", "duckdb", "USE a.2b", 'USE a."2b"'),
    ("hive", "trino", "USE a.2b", 'USE a."2b"'),
    ("duckdb", "duckdb", 'USE a."b c"', 'USE a."b c"'),
    ("duckdb", "duckdb", 'USE a."b.c"', 'USE a."b.c"'),
    ("duckdb", "duckdb", "USE a.b", "USE a.b"),
    # ClickHouse's column a.b of a Nested is one quoted name elsewhere.
    ("clickhouse", "databricks", "CREATE TABLE t (Java.Enable INT, b INT)",
     "CREATE TABLE t (`Java.Enable` INT NOT NULL DEFAULT 0, b INT NOT NULL DEFAULT 0)"),
    ("clickhouse", "postgres", "ALTER TABLE t ADD COLUMN Java.Enable INT",
     'ALTER TABLE t ADD COLUMN "Java.Enable" INT NOT NULL DEFAULT 0'),
    ("clickhouse", "tsql", "CREATE TABLE t (Java.Enable INT)", "CREATE TABLE t ([Java.Enable] INTEGER NOT NULL DEFAULT 0)"),
    # A call named by a word the target reads as a keyword no call has (ClickHouse reads a call
    # of any word) takes its name in quotes.
    ("clickhouse", "snowflake", "SELECT join(1), inner(x) FROM t", 'SELECT "join"(1), "inner"(x) FROM t'),
    ("clickhouse", "postgres", "SELECT x FROM t WHERE cross(1) = set(2) OR delete(3)",
     'SELECT x FROM t WHERE "cross"(1) = "set"(2) OR "delete"(3)'),
    ("athena", "spark", "SELECT div(a, b)", "SELECT `div`(a, b)"),
    ("bigquery", "teradata", "SELECT LT(*), ge(1, 2), mod(7, 2)", 'SELECT "LT"(*), "ge"(1, 2), 7 MOD 2'),
    ("bigquery", "postgres", "SELECT operator(1)", 'SELECT "operator"(1)'),
    ("databricks", "vertica", "AT(x) ts", '"AT"(x) AS ts'),
    # A call opening a statement named by DESC, DESCRIBE, SHOW or USE would open that statement.
    ("clickhouse", "tsql", "+desc((a", "[desc]((a))"),
    ("clickhouse", "postgres", "+DESC(a) + 1", '"DESC"(a) + 1'),
    ("clickhouse", "clickhouse", "SELECT join(1), except(a)", "SELECT join(1), except(a)"),
    # ClickHouse reads a table named by a join or set-operation word; elsewhere it takes quotes.
    ("clickhouse", "fabric", "SELECT a FROM JOIN WHERE b = 1", "SELECT a FROM [JOIN] WHERE b = 1"),
    ("clickhouse", "spark", "SELECT a FROM union.t JOIN intersect ON TRUE", "SELECT a FROM `union`.t JOIN `intersect` ON TRUE"),
    ("clickhouse", "oracle", "SELECT a FROM join", 'SELECT a FROM "JOIN"'),
    ("clickhouse", "clickhouse", "SELECT a FROM join", "SELECT a FROM join"),
    # ClickHouse reads a bare EXISTS with no "(" as a name; elsewhere it would open a test.
    ("clickhouse", "spark", "SELECT a++EXISTS++z", "SELECT a + `EXISTS` + z"),
    ("clickhouse", "tsql", "SELECT EXISTS FROM t", "SELECT [EXISTS] FROM t"),
    ("clickhouse", "clickhouse", "SELECT a + EXISTS", "SELECT a + EXISTS"),
    ("postgres", "cockroachdb", "SELECT a #- '{x}' FROM t", "SELECT a #- '{x}' FROM t"),
    # A name kept in the quotes it was read in takes the target's own quotes.
    # ClickHouse's CAST(x, 'T') is its cast to T, with the target's name of the type.
    ("clickhouse", "bigquery", "SELECT CAST(x, 'Int32')", "SELECT CAST(TRUNC(x) AS INT64)"),
    ("clickhouse", "duckdb", "SELECT CAST(x, 'Nullable(Int64)'), CAST(y, 'String') FROM t",
     "SELECT CAST(TRUNC(x) AS BIGINT), CAST(y AS TEXT) FROM t"),
    ("clickhouse", "clickhouse", "SELECT CAST(x, 'Int32')", "SELECT CAST(x, 'Int32')"),
    # A field after a point with a dash in it is quoted outside ClickHouse.
    ("clickhouse", "duckdb", "SELECT t.-1 FROM x", 'SELECT t."-1" FROM x'),
    # A name of a number's shape (Spark's 9L, 1e5) is quoted where names may open with a digit,
    # also when the word goes on past the number (10s#x reads as 10S and #x).
    ("clickhouse", "spark", "SELECT a / DROP33020.9L, 9L, `1e5`, 12abc", "SELECT a / DROP33020.`9L`, `9L`, `1e5`, 12abc"),
    ("clickhouse", "databricks", "SELECT a FROM t LIMIT 10s#x", "SELECT a FROM t LIMIT `10s#x`"),
    ("clickhouse", "databricks", "SELECT 10bd#y, s#x FROM t", "SELECT `10bd#y`, s#x FROM t"),
    # A NOT under a sign keeps its parentheses: bare, it would take the sum after it.
    ("clickhouse", "fabric", "SELECT ~NOT a + 30", "SELECT ~(NOT a) + 30"),
    ("clickhouse", "risingwave", "SELECT -NOT a + 30, -(NOT b)", "SELECT -(NOT a) + 30, -(NOT b)"),
    # BigQuery reads a bare name after @ only of letters, digits and "_".
    ("duckdb", "bigquery", "SELECT $LRS$WCUW$, $a", "SELECT @`LRS$WCUW$`, @a"),
    # Only ClickHouse reads a bare name opening with $ after @.
    ("clickhouse", "doris", "SELECT @$ $", 'SELECT @"$" AS `$`'),
    ("clickhouse", "mysql", "SELECT @$a, @a$", "SELECT @`$a`, @a$"),
    # A type named by a word the target reserves takes quotes (Teradata's LE is its <=).
    ("clickhouse", "teradata", "SELECT CAST(x AS LE)", 'SELECT CAST(x AS "LE")'),
    # A colon path reads after any call, whatever its reader makes of it.
    ("singlestore", "databricks", "SELECT a::b:c FROM t", "SELECT GET_JSON_OBJECT(a, '$.b'):c FROM t"),
    ("databricks", "databricks", "SELECT UPPER(a):c, (a || b):d FROM t", "SELECT UPPER(a):c, (CONCAT(a, b)):d FROM t"),
    ("clickhouse", "hive", "SELECT t.9bd FROM t", "SELECT t.`9bd` FROM t"),
    # BigQuery reads a quoted name after @ in back-ticks only.
    ("snowflake", "bigquery", "SELECT @'a b', @\"c\", @d", "SELECT @`a b`, @`c`, @d"),
    ("vertica", "bigquery", "SELECT @a@.b, @c.d FROM t", "SELECT @`a@`.b, @c.d FROM t"),
    ("sqlite", "bigquery", "SELECT a * @10, @b", "SELECT a * @`10`, @b"),
    # A qualifier opening with @ is an operator where @ opens no variable.
    ("tsql", "postgres", "SELECT @s.x", 'SELECT "@s".x'),
    ("cockroachdb", "duckdb", "@t.iCs", '"@t".iCs'),
    ("mysql", "tsql", "SELECT @s.x", "SELECT @s.x"),
    ("tsql", "tsql", "SELECT @v AS x", "SELECT @v AS x"),
    # AND, OR and XOR under a comparison keep their parentheses, which bind them tighter than =.
    ("clickhouse", "mysql", "SELECT and(a, b) = 1, or(a, b) = 1, xor(a, b) = 1", "SELECT (a AND b) = 1, (a OR b) = 1, (a XOR b) = 1"),
    ("generic", "mysql", "SELECT x FROM t WHERE XOR(1, 2) = 1", "SELECT x FROM t WHERE (1 XOR 2) = 1"),
    ("mysql", "mysql", "SELECT a AND b = 1", "SELECT a AND b = 1"),
    # The MySQL family's readers take the XOR its writers keep.
    ("mysql", "singlestore", "SELECT a XOR b", "SELECT a XOR b"),
    ("mysql", "doris", "SELECT a XOR b = 1", "SELECT a XOR b = 1"),
    ("clickhouse", "starrocks", "SELECT xor(a, b) = 1", "SELECT (a XOR b) = 1"),
    # What the readers take as a source stays unnoted.
    ("postgres", "postgres", "SELECT * FROM upper('a') AS u, generate_series(1, 3) AS g, unnest(ARRAY[1]) AS n",
     "SELECT * FROM UPPER('a') AS u, GENERATE_SERIES(1, 3) AS g, UNNEST(ARRAY[1]) AS n"),
    ("snowflake", "snowflake", "SELECT * FROM TABLE(f(1))", "SELECT * FROM TABLE(F(1))"),
    ("bigquery", "bigquery", "SELECT * FROM ML.PREDICT(MODEL m, TABLE t)", "SELECT * FROM ML.PREDICT(MODEL m, TABLE t)"),
    # ClickHouse's query argument without parentheses: a method's takes them as a call's does.
    ("clickhouse", "postgres", "SELECT a.f(SELECT 1, 2)", "SELECT a.f((SELECT 1, 2))"),
    # A qualifier named by a clause's word takes quotes where no reserved word does.
    ("clickhouse", "teradata", "SELECT COUNT( )*FROM .hits WHERE AdvEngineID <> 0", 'SELECT COUNT(*) * "FROM".hits WHERE AdvEngineID <> 0'),
    # An option's key that reads as an operator takes quotes.
    # What T-SQL reads as a source stays unnoted: variables, table-valued calls, joins.
    ("tsql", "tsql", "SELECT * FROM @t AS x JOIN dbo.f(1) AS y ON 1 = 1", "SELECT * FROM @t AS x JOIN dbo.f(1) AS y ON 1 = 1"),
    ("tsql", "tsql", "SELECT * FROM t CROSS APPLY STRING_SPLIT(s, ',')", "SELECT * FROM t CROSS APPLY STRING_SPLIT(s, ',')"),
    ("postgres", "tsql", "SELECT * FROM (t JOIN u ON 1 = 1)", "SELECT * FROM (t JOIN u ON 1 = 1)"),
    ("postgres", "dremio", "SELECT length(a, 'UTF8')", "SELECT LENGTH(a, 'UTF8')"),
    ("singlestore", "singlestore", "CREATE TABLE t (a INT, SORT KEY (a), SHARD KEY k (a))",
     "CREATE TABLE t (a INT, SORT KEY (a), SHARD KEY k (a))"),
    ("hana", "hana", "SELECT BITOR(a, b), CURRENT_UTCDATE FROM DUMMY", "SELECT BITOR(a, b), CURRENT_UTCDATE FROM DUMMY"),
    ("bigquery", "bigquery", "CREATE TABLE t (a INT64) OPTIONS (description = 'x')",
     "CREATE TABLE t (a INT64) OPTIONS (description='x')"),
    # HANA reads its reserved expressions bare only; CURRENT_TIMESTAMP alone takes a precision.
    ("redshift", "hana", "SELECT SESSION_USER(), CURRENT_USER() FROM t", "SELECT SESSION_USER, CURRENT_USER FROM t"),
    ("snowflake", "hana", "SELECT CURRENT_SCHEMA() FROM t", "SELECT CURRENT_SCHEMA FROM t"),
    ("hana", "hana", "SELECT SESSION_USER, SYSUUID, CURRENT_TIMESTAMP(3) FROM t",
     "SELECT SESSION_USER, SYSUUID, CURRENT_TIMESTAMP(3) FROM t"),
    # A name opening with digits is quoted where the target reads a number first: an exponent
    # with or without digits, a suffix, or a byte that is no letter ending it (0EY$a is Hive's
    # 0E of TINYINT, then $a); one that runs on into letters is a name.
    ("clickhouse", "hive", "SELECT 0EY$a, 10$x, 9L, 1e5, 1e5a, 1ea, 12abc FROM t",
     "SELECT `0EY$a`, 10 AS `$x`, `9L`, 1e5, 1e5a, 1ea, 12abc FROM t"),
    ("clickhouse", "spark", "SELECT 10s$x, 1é FROM t", "SELECT `10s$x`, `1é` FROM t"),
    ("clickhouse", "mysql", "SELECT 0EY$a FROM t", "SELECT 0EY$a FROM t"),
    # A $ parameter's name led by a digit is quoted outside ClickHouse: bare, $3a reads as $3 AS a.
    ("databricks", "mysql", "SELECT @@1AT, @@a", "SELECT @@1AT, @@a"),
    ("clickhouse", "duckdb", "SELECT CASE WHEN p < :3a THEN :3 ELSE :a3 END",
     'SELECT CASE WHEN p < $"3a" THEN $3 ELSE $a3 END'),
    ("duckdb", "postgres", "SELECT $a3, $\"3a\"", 'SELECT $a3, $"3a"'),
    # A colon path on a system variable is the target's JSON path of it.
    ("presto", "starrocks", "SELECT x - @@a:b.c", "SELECT x - @@a -> '$.b.c'"),
    # A column named TOP is quoted where TOP opens a select list's row limit.
    ("hana", "exasol", "SELECT TOP x TOP - y", 'SELECT "TOP" - y LIMIT x'),
    ("hana", "tsql", "SELECT TOP x TOP - y", "SELECT TOP x [TOP] - y"),
]

SUBSCRIPT = "an array subscript is not supported in {}"
VALUE_SOURCE = "a value as a table source is not supported in {}"
WITH_PROPERTIES = "the table clause WITH (name=value) is not supported in bigquery"

# (source, target, SQL, the note): the target has no such form.
NOTED = [
    # A unit text that names no unit is no unit: once DAY into DuckDB, and written bare into Spark
    # and into BigQuery itself.
    *((source, target, sql, f"a date step or difference by a unit text that names no unit is not supported in {target}")
      for source, target, sql in [("trino", "spark", "SELECT date_add('day,', 1, d)"), ("trino", "duckdb", "SELECT date_add('dya', 1, d)"),
                                  ("bigquery", "duckdb", "SELECT date_add('dya', 1, d)"), ("bigquery", "spark", "SELECT date_add('day,', 1, d)"),
                                  ("presto", "mysql", "SELECT date_add('dya', 1, d)"), ("athena", "hive", "SELECT date_add('dya', 1, d)")]),
    # A call the rules know takes no TABLE or MODEL argument, whether a rule rewrites it there or not.
    *((source, target, sql, f"a TABLE or MODEL argument of a translated call is not supported in {target}")
      for source, target, sql in [("generic", "trino", "SELECT CONCAT(TABLE t, 'a')"), ("bigquery", "duckdb", "SELECT COALESCE(CONCAT(MODEL m), 'b')"),
                                  ("tsql", "tsql", "SELECT CHARINDEX(TABLE t, r)"), ("generic", "mysql", "SELECT UPPER(CONCAT(TABLE t))")]),
    # SQLite's exclusive or writes each operand twice: a random draw would draw twice.
    ("clickhouse", "sqlite", "SELECT rand() ^ b",
     "an exclusive or of operands too large to write twice, or that may give another value, is not supported in sqlite"),
    # A statement kept as text is matched by its first word, whatever byte follows it.
    ("postgres", "redshift", "DO{", "a postgresql statement kept as text is not supported in redshift"),
    ("postgres", "redshift", "DO), SUM(Res", "a postgresql statement kept as text is not supported in redshift"),
    # T-SQL, SQLite, Tableau and Exasol read x[1] as x AS [1].
    *((source, target, sql, SUBSCRIPT.format(target))
      for source, target, sql in [("trino", "tsql", "SELECT a[1] FROM x"), ("redshift", "tableau", "SELECT F[t] FROM x"),
                                  ("trino", "fabric", "SELECT x FROM t WHERE a[2] = 1"),
                                  ("doris", "tsql", "SEGT[]*hits"), ("duckdb", "sqlite", "SELECT a[1] FROM x")]),
    ("postgres", "sqlite", "SELECT a[1:2] FROM x",
     "an array slice is not supported in sqlite"),
    # Table clauses and engine forms the targets lack, noted by the statement rewrites.
    ("trino", "mysql", 'CREATE TABLE t (a INT) WITH ("k" = 1)', "the table clause WITH (name=value) is not supported in mysql"),
    ("datafusion", "postgres", 'CREATE EXTERNAL TABLE h "a" b', "EXTERNAL tables is not supported in postgresql"),
    ("clickhouse", "databricks", "SELECT t.1, t.-3 FROM x",
     "ClickHouse's tuple element by position (t.1) is not supported in databricks"),
    # BigQuery names a table's options in OPTIONS (...) only.
    ("datafusion", "bigquery", 'CREATE EXTERNAL TABLE h "a" b', WITH_PROPERTIES),
    ("vertica", "bigquery", "CREATE EXTERNAL TABLE h a b", WITH_PROPERTIES),
    ("trino", "bigquery", "CREATE TABLE t (a INT) WITH (format = 'ORC')", WITH_PROPERTIES),
    # A call that gives one value (PostgreSQL reads it as a table of one row) is no T-SQL source.
    ("postgres", "tsql", "SELECT * FROM to_timestamp(x) AS e", VALUE_SOURCE.format("tsql")),
    ("sqlite", "tsql", "SELECT * FROM t, from_unixtime(x) AS e", VALUE_SOURCE.format("tsql")),
    ("bigquery", "fabric", "SELECT * FROM date_part('minute', x) AS e", VALUE_SOURCE.format("fabric")),
    ("postgres", "tsql", "SELECT * FROM t JOIN date_part('minute', x) AS e ON TRUE", VALUE_SOURCE.format("tsql")),
    ("postgres", "tsql", "SELECT * FROM ((a = b) = c) AS p", VALUE_SOURCE.format("tsql")),
    # Another target's rewrite of a call in FROM as a value form: a CAST, EXTRACT, an operator.
    ("bigquery", "oracle", "SELECT a FROM TO_TIMESTAMP(x) b", VALUE_SOURCE.format("oracle")),
    ("duckdb", "snowflake", "SELECT * FROM date_add(x, INTERVAL 1 DAY) AS e", VALUE_SOURCE.format("snowflake")),
    ("spark", "singlestore", "SELECT * FROM (a = b = c) AS p", VALUE_SOURCE.format("singlestore")),
    # ClickHouse's CAST(x, 'T') of a text that names no type, or of a type given by a value.
    ("clickhouse", "duckdb", "SELECT CAST(x, 'no type')",
     "ClickHouse's CAST to a type named by a string is not supported in duckdb"),
    ("clickhouse", "postgres", "SELECT CAST(x, y)",
     "ClickHouse's CAST to a type named by a string is not supported in postgresql"),
    # The readers take a join with nothing before it to join to, which no engine runs.
    ("duckdb", "clickhouse", "SELECT a, COUNT(*) JOIN hits GROUP BY a", "a JOIN without a FROM is not supported in clickhouse"),
    ("postgres", "postgres", "SELECT a JOIN t ON TRUE", "a JOIN without a FROM is not supported in postgresql"),
    # HANA's reader holds its built-ins to their argument counts.
    ("datafusion", "hana", "SELECT BITOR(*) AS c FROM hits", "BITOR with 1 argument is not supported in hana"),
    ("postgres", "hana", "SELECT locate(a), current_utcdate()", "LOCATE with 1 argument is not supported in hana"),
    ("postgres", "hana", "SELECT current_utcdate()", "CURRENT_UTCDATE with 0 arguments is not supported in hana"),
    # LENGTH takes at most two arguments in any dialect; ClickHouse's and MySQL's readers take more.
    ("clickhouse", "dremio", "SELECT length(a, b, c)", "LENGTH with 3 arguments is not supported in dremio"),
    ("mysql", "postgres", "SELECT length(a, b, c)", "LENGTH with 3 arguments is not supported in postgresql"),
    # T-SQL's @v is a variable, noted where @ opens none, aliased or not.
    ("starrocks", "duckdb", "@w@@h AS x", "the variable @w@@h is not supported in duckdb"),
    # A remainder by zero spelt out writes both operands twice: along a chain the copies would multiply.
    ("oracle", "exasol", "SELECT a % b % c % d % e % f % g % h FROM t",
     "Oracle's remainder by zero of an operand too large to write twice is not supported in exasol"),
    # A named argument reads only among a call's arguments, not as an operand of CASE or IF.
    ("clickhouse", "exasol", "SELECT IIF(a => b, r)", "a named argument outside a call is not supported in exasol"),
    ("clickhouse", "postgres", "SELECT IF(c, a => b, r)", "a named argument outside a call is not supported in postgresql"),
    # A name led by a digit reads after @@ only where names may open with one.
    ("databricks", "oracle", "SELECT @@1AT ^ h", "the variable @@1AT is not supported in oracle"),
    ("hive", "tsql", "SELECT @@1a", "the variable @@1a is not supported in tsql"),
    # SingleStore's SORT KEY and SHARD KEY read as a column named SORT or SHARD elsewhere.
    ("singlestore", "postgres", "CREATE TABLE t (a INT, SORT KEY (a))", "an index in CREATE TABLE is not supported in postgresql"),
    ("singlestore", "druid", "CREATE TABLE t (a INT, SHARD KEY k (a))", "an index in CREATE TABLE is not supported in druid"),
    # RisingWave reads x -> y as a JSON arrow.
    ("spark", "risingwave", "SELECT transform(a, x -> x + 1)", "Lambdas are not supported in risingwave"),
    # ClickHouse reads a type named with a leading $, which is a parameter or nothing elsewhere.
    ("clickhouse", "databricks", "CREATE TABLE t (a $W(1) NULL, b Int32)", "a type named $W is not supported in databricks"),
    # Only PostgreSQL's family deletes a JSON path with #-: MySQL and BigQuery read a comment from #.
    ("postgres", "mysql", "SELECT a #- '{x}' AS r FROM t", "PostgreSQL's path deletion #- is not supported in mysql"),
    ("datafusion", "bigquery", "SELECT a #- 3, b FROM t", "PostgreSQL's path deletion #- is not supported in bigquery"),
    ("postgres", "duckdb", "SELECT a #- '{x}' FROM t", "PostgreSQL's path deletion #- is not supported in duckdb"),
    ("postgres", "mysql", "SELECT j ?| ARRAY['a', 'b'] FROM t", "PostgreSQL's jsonb key test ?| is not supported in mysql"),
    # ClickHouse's key columns are expressions kept as text, which only ClickHouse reads.
    ("clickhouse", "databricks", "CREATE TABLE t (a INT, PRIMARY KEY (a, E != 'x'))",
     "a ClickHouse key expression is not supported in databricks"),
    # PostgreSQL's DO block runs in PostgreSQL alone of its family.
    ("postgres", "redshift", "DO $$BEGIN NULL; END$$", "a postgresql statement kept as text is not supported in redshift"),
    # A statement the generic reader keeps as text goes only where the target reads it.
    ("generic", "mysql", "LET(N[TiIts", "a generic statement kept as text is not supported in mysql"),
    ("postgres", "duckdb", "SELECT j ?& ARRAY['a'] FROM t", "PostgreSQL's jsonb key test ?& is not supported in duckdb"),
    # MySQL's a := b assigns a variable.
    ("doris", "athena", "SELECT * FROM t WHERE a = 1 AND b := 2", "MySQL's assignment a := b is not supported in athena"),
    ("mysql", "postgres", "SELECT @a := 1", "MySQL's assignment a := b is not supported in postgresql"),
    # A call of DESC, which MySQL has no function of.
    ("clickhouse", "mysql", "SELECT desc(a)", "DESC is not supported in mysql"),
    # Vertica's AT opens a statement only at the start: within SELECT it is a call, of a name
    # Vertica has no function of, as ClickHouse's query argument's C_SELEN is in CockroachDB.
    ("databricks", "vertica", "SELECT AT(x)", "AT is not supported in vertica"),
    ("clickhouse", "cockroachdb", "SEL.En (select c_SELEn (select c_INTFSSY", "C_SELEN is not supported in cockroachdb"),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_translations_are_written_without_a_note_and_read_back(m, source, target, sql, text):
    written, notes = written_and_notes(source, target, sql)
    assert (written, notes) == ([text], [])
    assert len(m.parse(text, target)) == 1


@pytest.mark.parametrize("source, target, sql, note", NOTED)
def test_forms_the_target_lacks_are_noted(m, source, target, sql, note):
    written, notes = written_and_notes(source, target, sql)
    assert note in notes and written
    with pytest.raises((m.TranspileError, m.GenerateError), match=re.escape(note)):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


# DuckDB's quotient by zero is spelled out by copying its operands: along a long chain of
# divisions the copies would multiply, so there it is noted instead.
def test_a_long_chain_of_duckdb_divisions_is_noted_not_copied():
    sql = "SELECT " + " / ".join(f"c{i}" for i in range(30)) + " FROM t"
    [text], notes = written_and_notes("duckdb", "postgres", sql)
    assert len(text) < 20 * len(sql), text
    assert any(n.startswith("DuckDB's quotient by zero") for n in notes), notes
    [short], _ = written_and_notes("duckdb", "postgres", "SELECT a / b FROM t")
    assert "'Infinity'" in short


# SQLite's forms of ^ and of ClickHouse's % write their operands twice: along a chain the copies
# multiplied until the tree's budget stopped them; past a size the operator is noted instead.
@pytest.mark.parametrize("operator, note", [
    ("^", "an exclusive or of operands too large to write twice, or that may give another value,"),
    ("%", "a remainder of a value of unknown type, whose fraction SQLite's % cuts off,"),
])
def test_a_long_chain_of_copied_operands_is_noted_into_sqlite(operator, note):
    sql = "SELECT " + f" {operator} ".join(f"c{i}" for i in range(30)) + " FROM t"
    [text], notes = written_and_notes("clickhouse", "sqlite", sql)
    assert len(text) < 40 * len(sql), text
    assert f"{note} is not supported in sqlite" in notes, notes
    [short], _ = written_and_notes("clickhouse", "sqlite", f"SELECT a {operator} b FROM t")
    assert f" {operator} " not in short or operator == "%", short


# x.* stands for columns: a reader takes no field after it ($x.*.y read as one before).
@pytest.mark.parametrize("dialect", ["hive", "tsql", "postgres"])
def test_no_field_follows_a_qualified_star(m, dialect):
    with pytest.raises(m.ParseError, match="Unexpected dot after"):
        m.parse_one("SELECT $x.*.y FROM t", dialect=dialect)


@pytest.mark.parametrize("dialect", ["postgres", "singlestore", "spark", "tsql"])
def test_an_expression_source_opening_with_parentheses_reads_back(m, dialect):
    # As the writer writes FROM (a = b = c): a nested source that closes early is read as the expression.
    for sql in ["SELECT * FROM ((a = b) = c AND d = e) AS p", "SELECT * FROM ((a) = c) AS p"]:
        assert m.parse_one(sql, dialect).sql(dialect) == sql
    assert m.parse_one("SELECT * FROM ((t) JOIN u ON a = b)", dialect).sql(dialect) == "SELECT * FROM ((t) JOIN u ON a = b)"


def test_a_subscript_is_noted_once_per_statement(m):
    _, notes = written_and_notes("trino", "tsql", "SELECT a[1], b[2] FROM x WHERE c[3] = 1")
    assert notes == [SUBSCRIPT.format("tsql")]


# ClickHouse's cast truncates toward zero and keeps a NULL, and its and/or/xor calls compare as
# one value, on every engine as in ClickHouse.
VALUE_TABLE = value_table("fuzz_drifts")

CASES = [
    ("clickhouse", "SELECT CAST(x, 'Int32') FROM vals ORDER BY id", [2, -2, None, 0, -1]),
    ("clickhouse", "SELECT CAST(n, 'Nullable(Int64)') + 1 FROM vals WHERE id IN (1, 3) ORDER BY id", [8, None]),
    # or(...) = FALSE compares the disjunction: bare, = would take x > 0 alone.
    ("clickhouse", "SELECT or(n > 0, x > 0) = FALSE FROM vals WHERE id IN (1, 2) ORDER BY id", [False, True]),
]

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, {}, known_values.SOURCE_ENGINE)
