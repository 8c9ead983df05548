"""Translated SQL reads back in its target with as many statements as were written, or the
target lacks the form and the unsupported note says so (a warning at the default level, an
error at the strict one). Each family of forms that once came out unchanged, misread or with
a part lost is a row here, and runs on the engines the tests start wherever one of them runs
the target."""

import re

import pytest

from engines import known_values
from engines.value_table import value_table
from transpiled import written_and_notes

# (source, target, SQL, the text written): written without a note, and read back in the target.
WRITTEN = [
    # SingleStore's reader takes the cast operator after NULL and TRUE, as its writer gives it.
    ("singlestore", "singlestore", "SELECT NULL :> INT, TRUE :> INT, NULL !:> INT", "SELECT NULL :> INT, TRUE :> INT, NULL !:> INT"),
    ("postgres", "singlestore", "SELECT NULL::INT", "SELECT NULL :> INT"),
    # MySQL's select modifiers steer the plan only: kept where the MySQL family reads them, gone elsewhere.
    ("mysql", "postgres", "SELECT HIGH_PRIORITY a FROM t", "SELECT a FROM t"),
    ("mysql", "generic", "SELECT SQL_NO_CACHE STRAIGHT_JOIN SQL_BIG_RESULT a FROM t", "SELECT a FROM t"),
    ("mysql", "trino", "SELECT SQL_SMALL_RESULT SQL_BUFFER_RESULT a FROM t", "SELECT a FROM t"),
    ("mysql", "duckdb", "SELECT HIGH_PRIORITY a FROM t UNION SELECT * FROM (SELECT SQL_NO_CACHE b FROM u) AS v",
     "SELECT a FROM t UNION SELECT * FROM (SELECT b FROM u) AS v"),
    ("mysql", "tidb", "SELECT SQL_NO_CACHE STRAIGHT_JOIN a FROM t", "SELECT SQL_NO_CACHE STRAIGHT_JOIN a FROM t"),
    ("mysql", "doris", "SELECT SQL_CALC_FOUND_ROWS a FROM t", "SELECT SQL_CALC_FOUND_ROWS a FROM t"),
    # QUALIFY filters its own SELECT in a branch of a set operation and in a subquery too.
    ("bigquery", "postgres", "SELECT a FROM t QUALIFY r = 1 UNION ALL SELECT a FROM u QUALIFY r = 2",
     "SELECT a FROM (SELECT a, r = 1 AS _w FROM t) AS _t WHERE _w UNION ALL SELECT a FROM (SELECT a, r = 2 AS _w FROM u) AS _t WHERE _w"),
    # Redshift reads QUALIFY in a subquery, not after a set operation's branch.
    ("snowflake", "redshift", "SELECT a FROM t QUALIFY r = 1 EXCEPT SELECT * FROM (SELECT a FROM u QUALIFY r = 2) AS v",
     "SELECT a FROM (SELECT a, r = 1 AS _w FROM t) AS _t WHERE _w EXCEPT SELECT * FROM (SELECT a FROM u QUALIFY r = 2) AS v"),
    ("snowflake", "athena", "SELECT * FROM (SELECT a FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY a) = 1) AS q",
     "SELECT * FROM (SELECT a FROM (SELECT a, ROW_NUMBER() OVER (ORDER BY a) AS _w FROM t) AS _t WHERE _w = 1) AS q"),
    ("duckdb", "dune", "SELECT a FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY a) = 1",
     "SELECT a FROM (SELECT a, ROW_NUMBER() OVER (ORDER BY a NULLS LAST) AS _w FROM t) AS _t WHERE _w = 1"),
    # DuckDB's struct_pack: each value under its name, a column's own name where none is given.
    ("duckdb", "athena", "SELECT struct_pack(val := 1) FROM t", "SELECT CAST(ROW(1) AS ROW(val INT)) FROM t"),
    ("duckdb", "trino", "SELECT struct_pack(val := 'a', n := 2.5)", "SELECT CAST(ROW('a', 2.5) AS ROW(val VARCHAR, n DOUBLE))"),
    ("duckdb", "duckdb", "SELECT struct_pack(e) FROM (SELECT 1 AS e)", "SELECT {'e': e} FROM (SELECT 1 AS e)"),
    ("duckdb", "spark", "SELECT struct_pack(e, f := 1) FROM t", "SELECT STRUCT(e AS e, 1 AS f) FROM t"),
    # T-SQL's SELECT ... INTO #t makes a temporary table: CREATE TEMPORARY TABLE ... AS where
    # the target has no SELECT INTO a table.
    ("tsql", "bigquery", "SELECT a INTO #chg FROM t", "CREATE TEMPORARY TABLE chg AS SELECT a FROM t"),
    ("tsql", "hive", "SELECT a INTO #chg FROM t", "CREATE TEMPORARY TABLE chg AS SELECT a FROM t"),
    ("tsql", "clickhouse", "SELECT a INTO #chg FROM t", "CREATE TEMPORARY TABLE chg AS SELECT a FROM t"),
    ("tsql", "spark", "SELECT a INTO chg FROM t", "CREATE TABLE chg AS SELECT a FROM t"),
    ("tsql", "mysql", "SELECT a INTO chg FROM t", "CREATE TABLE chg AS SELECT a FROM t"),
    ("tsql", "postgres", "SELECT a INTO #chg FROM t", "SELECT a INTO TEMPORARY chg FROM t"),
    # BigQuery's UNNEST takes the name of its one value column.
    ("postgres", "bigquery", "SELECT * FROM unnest(array['1', '2']) AS a(val)", "SELECT * FROM UNNEST(['1', '2']) AS val"),
    # DuckDB reads the ordered LISTAGG its writer gives for every ordered string aggregation.
    ("duckdb", "duckdb", "SELECT LISTAGG(a ORDER BY b), LISTAGG(a, '-' ORDER BY b DESC) FROM t",
     "SELECT LISTAGG(a, ',' ORDER BY b), LISTAGG(a, '-' ORDER BY b DESC) FROM t"),
    ("postgres", "duckdb", "SELECT STRING_AGG(a, ';' ORDER BY b) FROM t", "SELECT LISTAGG(a, ';' ORDER BY b) FROM t"),
    # A schema's function after LATERAL reads back in PostgreSQL.
    ("tsql", "postgres", "SELECT * FROM t1 CROSS APPLY dbo.f(t1.id) x", "SELECT * FROM t1 CROSS JOIN LATERAL dbo.f(t1.id) AS x"),
    ("tsql", "postgres", "SELECT * FROM t1 OUTER APPLY c.dbo.f(t1.id) AS x",
     "SELECT * FROM t1 LEFT JOIN LATERAL c.dbo.f(t1.id) AS x ON TRUE"),
    ("postgres", "postgres", "SELECT * FROM t1, LATERAL s.f(t1.id) AS x(a)", "SELECT * FROM t1, LATERAL s.f(t1.id) AS x(a)"),
    # Materialize's x LIST is the target's array of x.
    ("materialize", "duckdb", "CREATE TABLE t (a UUID LIST, b INT LIST LIST)", "CREATE TABLE t (a UUID[], b INT[][])"),
    ("materialize", "trino", "CREATE TABLE t (a UUID LIST)", "CREATE TABLE t (a ARRAY(UUID))"),
    ("materialize", "materialize", "CREATE TABLE t (a UUID LIST)", "CREATE TABLE t (a UUID LIST)"),
    # The statements of a dialect's own stay as they are in that dialect.
    ("teradata", "teradata", "SET QUERY_BAND = 'a=1;' FOR SESSION", "SET QUERY_BAND = 'a=1;' FOR SESSION"),
    ("tsql", "tsql", "SET IDENTITY_INSERT dbo.t ON", "SET IDENTITY_INSERT dbo.t ON"),
    ("mysql", "tidb", "EXECUTE stmt USING @a", "EXECUTE stmt USING @a"),
    # Where variables are substituted, a position is written ${1} and read back as one.
    ("tsql", "databricks", "SELECT @0", "SELECT ${0}"),
    ("postgres", "spark", "SELECT $1, $2 FROM t", "SELECT ${1}, ${2} FROM t"),
    ("spark", "spark", "SELECT ${1}", "SELECT ${1}"),
    # T-SQL's variable names may hold @, # and $, which BigQuery reads only quoted after @.
    # (T-SQL's @@ values are the session's: noted outside the T-SQL family.)
    ("tsql", "bigquery", "SELECT @a@b, @a$b, @a#b, @a", "SELECT @`a@b`, @`a$b`, @`a#b`, @a"),
    # PostgreSQL's named operators stay bare in its family.
    ("postgres", "cockroachdb", "SELECT # a, b ## c", "SELECT # a, b ## c"),
    # Teradata reads its short statement words and operator words as keywords wherever a name stands.
    ("postgres", "teradata", "SELECT sel.x, le, BITXOR(sel.a, 1) FROM sel AS del",
     'SELECT "sel".x, "le", BITXOR("sel".a, 1) FROM "sel" AS "del"'),
    ("duckdb", "teradata", "SELECT $sel, $x", 'SELECT $"sel", $x'),
    # Teradata's MOD is an operator only; MOD(a, b) as an operator keeps its own operands together.
    ("postgres", "teradata", "SELECT mod(7, 2), 2 * mod(a, 4) FROM t", "SELECT 7 MOD 2, 2 * (a MOD 4) FROM t"),
    ("oracle", "duckdb", "SELECT 2 * mod(a, 4), mod(a, 4) * 2 FROM t", "SELECT 2 * (a % 4), a % 4 * 2 FROM t"),
    # Only ClickHouse's words open with $: elsewhere the name is quoted, but for Snowflake's t.$1.
    ("clickhouse", "postgres", "SELECT $, $x, x AS $u, s.$v, $w.y FROM $its AS $a",
     'SELECT "$", "$x", x AS "$u", s."$v", "$w".y FROM "$its" AS "$a"'),
    ("snowflake", "snowflake", "SELECT t.$1 FROM @s AS t", "SELECT t.$1 FROM @s AS t"),
    # ${a}.b reads back as $a.b, which the writer gives so where variables are substituted.
    ("spark", "spark", "SELECT $a.b FROM t", "SELECT ${a}.b FROM t"),
    ("duckdb", "duckdb", "SELECT :a -> '$.k'", "SELECT :a -> '$.k'"),
    # Only ClickHouse reads a query as a call's argument without its parentheses.
    ("clickhouse", "teradata", "SELECT hashrow(SELECT 1)", "SELECT HASHROW((SELECT 1))"),
    # A name opening with a digit is a MySQL name; a bare @s qualifier Snowflake's stage.
    ("mysql", "vertica", "SELECT a AS 1u FROM t AS 2v", 'SELECT a AS "1u" FROM t AS "2v"'),
    ("snowflake", "postgres", "SELECT @s.x", 'SELECT "@s".x'),
    # Where USER is reserved (PostgreSQL, T-SQL, Oracle, Teradata) the word alone is the current
    # user; MySQL's user is a name, and a qualifier stays one.
    ("postgres", "postgres", "SELECT user, user.x FROM t WHERE owner = USER",
     'SELECT CURRENT_USER, "user".x FROM t WHERE owner = CURRENT_USER'),
    ("tsql", "mysql", "SELECT USER", "SELECT CURRENT_USER()"),
    ("mysql", "postgres", "SELECT user FROM t", 'SELECT "user" FROM t'),
    # FORMAT and SETTINGS end a list with a trailing comma only where they open clauses (ClickHouse).
    ("athena", "snowflake", "SELECT a, format, settings FROM t", "SELECT a, format, settings FROM t"),
    # A named $ parameter is a row count FETCH reads.
    ("postgres", "oracle", "SELECT a FROM t LIMIT $M", "SELECT a FROM t FETCH FIRST $M ROWS ONLY"),
    # STR_POSITION by name is INSTR's search of two to four arguments, in their order.
    ("clickhouse", "exasol", "SELECT STR_POSITION(a, b, c, d)", "SELECT INSTR(a, b, c, d)"),
    ("bigquery", "exasol", "SELECT STR_POSITION(a, b)", "SELECT INSTR(a, b)"),
    ("clickhouse", "vertica", "SELECT STR_POSITION(a, b, c)", "SELECT INSTR(a, b, c)"),
    # Drill's POW takes two arguments: POWER of another count stays a call by its own name.
    ("athena", "drill", "SELECT POWER(a, 2), POWER(a)", "SELECT POW(a, 2), POWER(a)"),
    ("duckdb", "mysql", "SELECT WEEKISO(a)", "SELECT WEEKOFYEAR(a)"),
    ("athena", "snowflake", "SELECT SHA(a)", "SELECT SHA1(a)"),
    ("duckdb", "trino", "SELECT CONTAINS_STRING(a, b)", "SELECT CONTAINS(a, b)"),
    ("bigquery", "mysql", "SELECT OBJECT_CONSTRUCT_KEEP_NULL(a, b)", "SELECT JSON_OBJECT(a, b)"),
    ("duckdb", "hive", "SELECT UNNEST(a)", "SELECT EXPLODE(a)"),
    ("databricks", "databricks", "SELECT BIT_GET(a, 1), BIT_GET(a)", "SELECT GETBIT(a, 1), BIT_GET(a)"),
    ("athena", "dremio", "SELECT REGEXP_MATCHES(), REGEXP_MATCHES(a, 'b')", "SELECT REGEXP_MATCHES(), REGEXP_LIKE(a, 'b')"),
    ("clickhouse", "clickhouse", "SELECT LEVENSHTEINDISTANCE(), LEVENSHTEINDISTANCE(a, b)", "SELECT LEVENSHTEINDISTANCE(), editDistance(a, b)"),
    ("athena", "clickhouse", "SELECT CURRENTDATABASE(), CURRENTDATABASE(a), CURRENTSCHEMAS(a, b)",
     "SELECT CURRENT_DATABASE(), CURRENTDATABASE(a), CURRENTSCHEMAS(a, b)"),
]

# (source, target, SQL, the note): the target has no such form.
NOTED = [
    # ClickHouse's parameters are {name: Type}: no ${name}, nor a quoted name after $; and only
    # PostgreSQL reads a SELECT of no items.
    ("spark", "clickhouse", "SELECT ${x}, a FROM t ORDER BY $y DESC", "a ${name} variable is not supported in clickhouse"),
    ("snowflake", "clickhouse", "SELECT $C$3 AS c", "a $ variable whose name takes quotes is not supported in clickhouse"),
    ("postgres", "clickhouse", "SELECT FROM t GROUP BY a", "a SELECT without items is not supported in clickhouse"),
    # Teradata's tokenizer reads no % at all.
    ("redshift", "teradata", "SELECT a % %s, %(b)s", "a %s parameter is not supported in teradata"),
    # DuckDB and Vertica read ClickHouse's {name: Type} as a struct or a map.
    *(("clickhouse", target, "SELECT a FROM t WHERE x = {x:UInt8}", f"a {{name: Type}} query parameter is not supported in {target}")
      for target in ("duckdb", "vertica", "postgresql", "oracle")),
    # ClickHouse reads a ? b as its conditional: the key test has no form there.
    *((source, "clickhouse", sql, "the key test a ? b is not supported in clickhouse, which reads ? as its conditional")
      for source in ("postgres", "mysql") for sql in ("SELECT a ? 'k' FROM t", "SELECT (I ? D ? x = 1) = y")),
    # SQL_CALC_FOUND_ROWS changes what FOUND_ROWS() gives after the query.
    ("mysql", "postgres", "SELECT SQL_CALC_FOUND_ROWS a FROM t",
     "MySQL's SQL_CALC_FOUND_ROWS is not supported in postgresql"),
    # Trino's ROW names its fields only through a cast to a type, which an unknown value lacks.
    ("duckdb", "trino", "SELECT struct_pack(val := t.val) FROM t",
     "struct field names over values of unknown type is not supported in trino"),
    ("duckdb", "athena", "SELECT struct_pack(t.val) FROM t",
     "struct field names over values of unknown type is not supported in athena"),
    ("duckdb", "postgres", "SELECT struct_pack(val := t.val) FROM t", "a struct value, which the target has no type for"),
    # Trino's and Spark's families have no temporary table: the one made outlives the session.
    *(("tsql", target, "SELECT a INTO #chg FROM t", f"a temporary table is not supported in {target}")
      for target in ("athena", "trino", "spark", "databricks")),
    # A name for a column UNNEST does not give, one more array, a position counted from 1.
    ("postgres", "bigquery", "SELECT * FROM unnest(array['1', '2']) AS a(val, n)",
     "column names beyond the columns UNNEST gives is not supported in bigquery"),
    ("postgres", "bigquery", "SELECT * FROM unnest(array[1], array[2]) AS a(x, y)",
     "UNNEST of several arrays is not supported in bigquery"),
    ("duckdb", "bigquery", "SELECT * FROM unnest([1, 2]) WITH ORDINALITY AS a(val, n)",
     "an ordinality column, which BigQuery's offset counts from 0 is not supported in bigquery"),
    # DuckDB's aggregates take no LIMIT.
    ("bigquery", "duckdb", "SELECT STRING_AGG(x, ', ' ORDER BY y LIMIT 10) FROM t",
     "LIMIT in a string aggregation is not supported in duckdb"),
    # Forms of one dialect that others lack: written as they are (SET and all), and noted.
    ("teradata", "postgres", "SET QUERY_BAND = 'a=1;' FOR SESSION", "Teradata's SET QUERY_BAND is not supported in postgresql"),
    ("snowflake", "postgres", "UNDROP TABLE t", "UNDROP is not supported in postgresql"),
    ("tsql", "postgres", "SET IDENTITY_INSERT dbo.t ON", "T-SQL's SET IDENTITY_INSERT is not supported in postgresql"),
    ("tsql", "fabric", "SET IDENTITY_INSERT dbo.t ON", "T-SQL's SET IDENTITY_INSERT is not supported in fabric"),
    ("mysql", "postgres", "EXECUTE stmt USING @a", "MySQL's EXECUTE ... USING is not supported in postgresql"),
    ("mysql", "postgres", "CREATE TABLE t (id INT) PARTITION BY LIST (id) (PARTITION p0 VALUES IN (0))",
     "partitions defined in CREATE TABLE ... PARTITION BY LIST is not supported in postgresql"),
    ("mysql", "postgres", "CREATE TABLE t (a INT) PARTITION BY RANGE (a) (PARTITION p0 VALUES LESS THAN (10))",
     "partitions defined in CREATE TABLE ... PARTITION BY RANGE is not supported in postgresql"),
    ("clickhouse", "postgres", "SELECT CAST(x AS Tuple(Int64, String))", "ClickHouse's Tuple type"),
    # Only PostgreSQL's family has OPERATOR(...), prefix or infix.
    ("postgres", "duckdb", "SELECT # a", "PostgreSQL's OPERATOR(...) is not supported in duckdb"),
    ("postgres", "mysql", "SELECT a ## b", "PostgreSQL's OPERATOR(...) is not supported in mysql"),
    # HANA's VARCHAR holds at most 5000 characters.
    ("postgres", "hana", "CREATE TABLE t (a VARCHAR(65000))", "a VARCHAR length outside 1 to 5000 is not supported in hana"),
    # Vertica reads a! as a factorial, so a model's attribute a!b has no form there.
    ("postgres", "vertica", "SELECT m!attr - 1 FROM t", "a model attribute (a!b) is not supported in vertica"),
    # Only ClickHouse names an argument inside a call or a method's, an operand or a sort key.
    *(("clickhouse", "hive", sql, "a name given to a call's argument (ClickHouse's f(x AS y)) is not supported in hive")
      for sql in ("SELECT f(a AS b)", "SELECT count(x AS y) FROM t", "SELECT c.f(DISTINCT u) FROM t", "SELECT g(1, a AS b)",
                  "SELECT extract(minute FROM t m)", "SELECT substring(a AS b, 1)", "SELECT (a AS b) + 1",
                  "SELECT a FROM t ORDER BY upper(x) AS e")),
    # Only PostgreSQL's select list may be empty.
    ("postgres", "bigquery", "SELECT FROM t", "a select list of no columns is not supported in bigquery"),
    # ClickHouse's extract is a pattern's first match, whatever its arguments.
    *(("clickhouse", "postgres", sql, "EXTRACT is not supported in postgresql")
      for sql in ("SELECT extract(s, 'a(b)')", "SELECT extract(f(s))")),
    # ClickHouse's sum() is the parameter list of sum()(x); alone, no other reader takes it.
    ("clickhouse", "tsql", "SELECT a, SUM() FROM t GROUP BY a", "a ClickHouse aggregate call of no arguments is not supported in tsql"),
    # A type name opening with a digit is Spark's own word.
    ("spark", "dremio", "SELECT CAST(0 AS 0ecimal(7, 2))", "a type named 0ecimal is not supported in dremio"),
    # BigQuery's wildcard table reads every table its prefix opens.
    *(("bigquery", "oracle", sql, "BigQuery's wildcard table is not supported in oracle")
      for sql in ("SELECT COUNT(*) FROM test.*", "SELECT COUNT(*) FROM `test.t*`")),
    # BigQuery's external table reads files, never a query.
    ("datafusion", "bigquery", "CREATE EXTERNAL TABLE t AS SELECT 1",
     "CREATE EXTERNAL TABLE ... AS a query is not supported in bigquery"),
    # A statement the reader kept as its text is not translated (SQLite reads [ as a quote).
    *(("presto", "sqlite", sql, "a statement read as its text only is not supported in sqlite")
      for sql in ("CREATE TEXTE t (a [b)", "CREATE TEXTE t [b -- c")),
    # ClickHouse's types of nested arguments are read by ClickHouse alone.
    ("clickhouse", "databricks", "CREATE TABLE t (a AggregateFunction(quantiles(0.5), UInt8) DEFAULT NULL)",
     "ClickHouse's AGGREGATEFUNCTION type"),
    # STR_POSITION of another count is no search INSTR makes: kept whole, no argument dropped.
    *((source, target, sql, f"STR_POSITION is not supported in {target}")
      for source in ("clickhouse", "bigquery") for target in ("exasol", "vertica")
      for sql in ("SELECT STR_POSITION(a)", "SELECT STR_POSITION(a, b, c, d, e)")),
    # A formatting call of no value is no TO_CHAR or TO_DATE, which take one.
    *((source, target, sql, f"{sql[7:sql.index('(')]} is not supported in {target}")
      for source, target, sql in (("athena", "exasol", "SELECT DATE_FORMAT()"), ("mysql", "exasol", "SELECT STR_TO_DATE()"),
                                  ("duckdb", "exasol", "SELECT STRFTIME()"), ("mysql", "snowflake", "SELECT DATE_FORMAT()"))),
    # A call is renamed only for the counts the new name's reader takes: another keeps its own name.
    *((source, target, sql, f"{sql[7:sql.index('(')]} is not supported in {target}")
      for source, target, sql in (("duckdb", "postgresql", "SELECT VARIANCE_POP()"), ("athena", "spark", "SELECT VARIANCE_POP()"),
                                  ("mysql", "exasol", "SELECT VARIANCE_POP()"), ("athena", "snowflake", "SELECT SHA()"),
                                  ("bigquery", "mysql", "SELECT OBJECT_CONSTRUCT_KEEP_NULL(a)"),
                                  ("duckdb", "oracle", "SELECT OBJECT_CONSTRUCT_KEEP_NULL(a, b, c)"),
                                  ("duckdb", "trino", "SELECT CONTAINS_STRING(a)"), ("duckdb", "hive", "SELECT ARRAY_FLATTEN()"),
                                  ("duckdb", "mysql", "SELECT WEEKISO(a, b)"), ("duckdb", "spark", "SELECT LIST_CONTAINS(a, b, c)"),
                                  ("duckdb", "athena", "SELECT UNIX_TIMESTAMP(a, b)"), ("duckdb", "snowflake", "SELECT EDITDIST3()"),
                                  ("duckdb", "hive", "SELECT UNNEST()"), ("duckdb", "spark", "SELECT UNNEST(a, b)"),
                                  ("snowflake", "hive", "SELECT FLATTEN(a, b)"), ("databricks", "teradata", "SELECT BIT_GET()"),
                                  ("athena", "dremio", "SELECT BIT_OR_AGG()"), ("fabric", "hana", "SELECT JSON_EXTRACT(a, b, c)"),
                                  ("duckdb", "sqlite", "SELECT GREATEST_IGNORE_NULLS()"), ("athena", "postgresql", "SELECT FROM_UNIXTIME()"))),
    # Databricks' CURRENT_DATE and CURRENT_TIMESTAMP take no argument.
    *(("athena", "databricks", f"SELECT {call}(a)", f"{call} with an argument is not supported in databricks")
      for call in ("CURRENT_DATE", "CURRENT_TIMESTAMP")),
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


# ClickHouse alone reads a search with nothing to find: every other target refuses it.
@pytest.mark.parametrize("target", ["exasol", "tableau", "vertica", "postgres"])
def test_a_substring_search_without_its_text_is_refused(m, target):
    for level in ("ignore", "raise"):
        with pytest.raises(m.GenerateError, match="A substring search without the text to find cannot be written"):
            m.transpile("SELECT position(a)", read="clickhouse", write=target, unsupported_level=level)


# The same families run over `vals (id, s, n, x)` on SQLite, PostgreSQL, MariaDB and DuckDB.
VALUE_TABLE = value_table("reads_back")

CASES = [
    ("singlestore", "SELECT NULL :> INT, TRUE :> INT, (NULL :> INT) IS NULL FROM vals WHERE id = 1", [(None, 1, 1)]),

    ("mysql", "SELECT HIGH_PRIORITY SQL_NO_CACHE SQL_SMALL_RESULT n FROM vals WHERE id = 1", 7),
    ("mysql", "SELECT STRAIGHT_JOIN SQL_BUFFER_RESULT COUNT(*) FROM vals", 5),
    ("mysql", "SELECT SQL_CALC_FOUND_ROWS n FROM vals WHERE id = 2", -7),
    ("bigquery", "SELECT id FROM vals QUALIFY ROW_NUMBER() OVER (ORDER BY id) <= 2 "
     "UNION ALL SELECT id FROM vals QUALIFY ROW_NUMBER() OVER (ORDER BY id DESC) = 1 ORDER BY id", [1, 2, 5]),
    ("bigquery", "SELECT COUNT(*) FROM (SELECT id FROM vals QUALIFY ROW_NUMBER() OVER (ORDER BY id) <= 3) AS q", 3),
    # The field keeps the column's name: s.n reads it.
    ("duckdb", "SELECT (struct_pack(n)).n FROM vals WHERE id = 1", 7),
    ("duckdb", "SELECT struct_extract(struct_pack(k := n, s), 's') FROM vals WHERE id = 1", "abc"),
    ("duckdb", "SELECT LISTAGG(s, '-' ORDER BY id DESC) FROM vals WHERE id < 3", "-abc"),
    ("postgres", "SELECT STRING_AGG(s, ';' ORDER BY id) FROM vals WHERE id IN (1, 4, 5)", "abc;ab  ;Hello World"),
    # MOD(a, b) written as an operator after another keeps its own operands: 2 * (7 % 4), not (2 * 7) % 4.
    ("postgres", "SELECT 2 * MOD(n, 4), MOD(n, 4) * 2 FROM vals WHERE id = 1", [(6, 6)]),
    ("mysql", "SELECT 2 * MOD(n, 4) FROM vals WHERE id = 2", -6),
    # PostgreSQL's EXISTS over a query of no columns: the others' select list takes a 1.
    ("postgres", "SELECT COUNT(*) FROM vals WHERE EXISTS (SELECT FROM vals AS w WHERE w.id = vals.id + 1)", 4),
]

STRUCT_REFUSED = {t: "Generation error: a struct value, which the target has no type for" for t in ("sqlite", "postgres", "mysql")}

# The dialect names the notes give.
POSTGRES = {"postgres": "postgresql"}

REFUSED = {
    **{case: {"sqlite": "Unsupported: an ordered string aggregation is not supported in sqlite"}
       for case in (("duckdb", "SELECT LISTAGG(s, '-' ORDER BY id DESC) FROM vals WHERE id < 3"),
                    ("postgres", "SELECT STRING_AGG(s, ';' ORDER BY id) FROM vals WHERE id IN (1, 4, 5)"))},
    ("duckdb", "SELECT (struct_pack(n)).n FROM vals WHERE id = 1"): STRUCT_REFUSED,
    ("duckdb", "SELECT struct_extract(struct_pack(k := n, s), 's') FROM vals WHERE id = 1"): STRUCT_REFUSED,
    ("mysql", "SELECT SQL_CALC_FOUND_ROWS n FROM vals WHERE id = 2"): {
        t: f"Unsupported: MySQL's SQL_CALC_FOUND_ROWS is not supported in {POSTGRES.get(t, t)}"
        for t in ("sqlite", "postgres", "duckdb")},
}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE)


@pytest.mark.parametrize("call", ["DATEPART(minute, x)", "DATEADD(day, 1, x)", "DATEDIFF(day, x, y)"])
def test_a_tsql_date_part_call_is_no_table_source(m, call):
    # Read as one, it was written EXTRACT(... FROM ...) or date arithmetic where no reader takes a source.
    name = call[:call.index("(")]
    with pytest.raises(m.ParseError, match=f"{name} is not a table-valued function"):
        m.parse(f"SELECT * FROM t, {call}", "tsql")
    assert len(m.parse(f"SELECT {call} FROM t", "tsql")) == 1


@pytest.mark.parametrize("source, sql", [
    ("tsql", "SELECT id INTO #chg FROM vals WHERE id < 3"),
    ("postgres", "SELECT id INTO TEMPORARY TABLE chg FROM vals WHERE id < 3"),
])
def test_select_into_a_temporary_table_runs_on_every_engine(m, value_table, source, sql):
    counts = {}
    for engine in known_values.TARGETS:
        database = value_table[engine]
        [text] = m.transpile(sql, read=source, write=engine, unsupported_level="raise")
        cursor = database.connection.cursor()
        try:
            cursor.execute(text)
            counts[engine] = known_values.normal_rows(database.execute("SELECT COUNT(*) FROM chg"))
        finally:
            cursor.execute("DROP TABLE chg")
            cursor.close()
    assert counts == {engine: known_values.normal_rows([(2,)]) for engine in known_values.TARGETS}


def test_a_schema_function_applied_runs_on_postgres(m, value_table):
    sql = "SELECT COUNT(*), SUM(g.g) FROM vals OUTER APPLY pg_catalog.generate_series(1, vals.id) AS g(g)"
    [text] = m.transpile(sql, read="tsql", write="postgres", unsupported_level="raise")
    assert known_values.normal_rows(value_table["postgres"].execute(text)) == known_values.normal_rows([(15, 35)])


@pytest.mark.parametrize("engine", ["duckdb", "postgres"])
def test_a_materialize_list_column_is_an_array_on_the_engines(m, value_table, engine):
    [text] = m.transpile("CREATE TABLE lst (a INT LIST)", read="materialize", write=engine, unsupported_level="raise")
    cursor = value_table[engine].connection.cursor()
    try:
        cursor.execute(text)
        cursor.execute("INSERT INTO lst VALUES (ARRAY[1, 2])")
        assert known_values.normal_rows(value_table[engine].execute("SELECT a[2] FROM lst")) == known_values.normal_rows([(2,)])
    finally:
        cursor.execute("DROP TABLE lst")
        cursor.close()


def test_bytes_that_make_no_text_are_given_in_hex_for_bigquery(m):
    # bytea given in hex, written as the declared column takes it: b'...' holds characters only.
    written = m.transpile(r"CREATE TABLE t (b bytea); INSERT INTO t VALUES ('\xff0141'), ('\x4142')",
                          read="postgres", write="bigquery")
    assert written == ["CREATE TABLE t (b BYTES)", "INSERT INTO t VALUES (FROM_HEX('ff0141')), (b'AB')"]
    assert [m.parse_one(text, read="bigquery").sql(dialect="bigquery") for text in written] == written
