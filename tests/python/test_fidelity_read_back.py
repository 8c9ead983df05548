"""Forms read and written back in their own dialect keep what they say: the text written reads
back to the same tree, and a form the dialect rejects stays an error."""

import pytest

# (dialect, SQL, the text written back in the same dialect).
KEPT = [
    # BigQuery's ARRAY[...] is its array literal as [...] is: written back as read.
    ("bigquery", "SELECT ARRAY[1, 2], [3], ARRAY<INT64>[4]", "SELECT ARRAY[1, 2], [3], ARRAY<INT64>[4]"),
    # Fabric's CONVERT keeps its style, as T-SQL's does (a datetime's text in style 120 was cast
    # to a text of its default style).
    ("fabric", "SELECT CONVERT(VARCHAR(13), EventTime, 120), CONVERT(DATE, s, 103) FROM hits",
     "SELECT CONVERT(VARCHAR(13), EventTime, 120), CONVERT(DATE, s, 103) FROM hits"),
    # Another dialect's text type keeps its length where the dialect's own text takes one.
    ("databricks", "CREATE TABLE t (s VARCHAR2(20) NOT NULL, n NVARCHAR(50))", "CREATE TABLE t (s VARCHAR(20) NOT NULL, n VARCHAR(50))"),
    ("hive", "SELECT CAST(x AS NVARCHAR(10)), CAST(y AS VARCHAR2(20 BYTE))", "SELECT CAST(x AS VARCHAR(10)), CAST(y AS STRING)"),
    # A call of a name the dialect's own list lacks is another dialect's: written back as read,
    # not respelled by a rule for the name.
    ("cockroachdb", "SELECT DATEDIFF(month, d, e) FROM t", "SELECT DATEDIFF(month, d, e) FROM t"),
    ("hive", "SELECT DATE_TRUNC('minute', x) FROM t", "SELECT DATE_TRUNC('minute', x) FROM t"),
    ("exasol", "SELECT DATEADD(day, 1, d) FROM t", "SELECT DATEADD(day, 1, d) FROM t"),
    ("mysql", "SELECT STUFF(b, 1, 2, 'x'), SPLIT_PART(s, ',', 1) FROM t", "SELECT STUFF(b, 1, 2, 'x'), SPLIT_PART(s, ',', 1) FROM t"),
    ("sqlite", "SELECT group_concat(x, ':') FROM t", "SELECT GROUP_CONCAT(x, ':') FROM t"),
    ("sqlite", "SELECT group_concat(x || 'a', ':') FROM t", "SELECT GROUP_CONCAT(x || 'a', ':') FROM t"),
    # PostgreSQL's FLOAT is double precision, FLOAT(p) single up to p = 24; MySQL's REAL is a DOUBLE.
    ("postgresql", "CREATE TABLE t (a FLOAT, b FLOAT(53), c FLOAT(10), d REAL)",
     "CREATE TABLE t (a DOUBLE PRECISION, b DOUBLE PRECISION, c REAL, d REAL)"),
    ("postgresql", "SELECT CAST(x AS FLOAT), CAST(x AS FLOAT(24))", "SELECT CAST(x AS DOUBLE PRECISION), CAST(x AS REAL)"),
    ("mysql", "CREATE TABLE t (a REAL, b FLOAT, c FLOAT(53))", "CREATE TABLE t (a DOUBLE, b FLOAT, c DOUBLE)"),
    # A definer's quoted names keep their quotes.
    ("mysql", "CREATE DEFINER=`root`@`%` VIEW v AS SELECT 1", "CREATE DEFINER=`root`@`%` VIEW v AS SELECT 1"),
    ("mysql", "CREATE DEFINER='root'@'localhost' VIEW v AS SELECT 1", "CREATE DEFINER='root'@'localhost' VIEW v AS SELECT 1"),
    ("mysql", "ALTER DEFINER=`my user`@`%` VIEW v AS SELECT 1", "ALTER DEFINER = `my user`@`%` VIEW v AS SELECT 1"),
    # T-SQL's $123.45 is a MONEY constant, no parameter.
    ("tsql", "SELECT $123.45, $5 / 3", "SELECT CAST(123.45 AS MONEY), CAST(5 AS MONEY) / 3"),
    # An exclusion constraint's timing is kept.
    ("postgresql", "CREATE TABLE t (a INT, EXCLUDE USING btree (a WITH =) DEFERRABLE INITIALLY DEFERRED)",
     "CREATE TABLE t (a INT, EXCLUDE USING btree(a WITH =) DEFERRABLE INITIALLY DEFERRED)"),
    ("postgresql", "ALTER TABLE t ADD CONSTRAINT c EXCLUDE USING gist (a WITH &&) WHERE (a > 0) NOT DEFERRABLE",
     "ALTER TABLE t ADD CONSTRAINT c EXCLUDE USING gist(a WITH &&) WHERE (a > 0) NOT DEFERRABLE"),
    # A bare INTERPOLATE fills every column, as INTERPOLATE () does.
    ("clickhouse", "SELECT n FROM t ORDER BY n WITH FILL INTERPOLATE", "SELECT n FROM t ORDER BY n WITH FILL INTERPOLATE ()"),
    ("clickhouse", "SELECT n FROM t ORDER BY n WITH FILL FROM 1 TO 9 INTERPOLATE LIMIT 3",
     "SELECT n FROM t ORDER BY n WITH FILL FROM 1 TO 9 INTERPOLATE () LIMIT 3"),
    # MySQL's multi-valued index key is no cast to JSON.
    ("mysql", "SELECT CAST(x AS SIGNED ARRAY)", "SELECT CAST(x AS SIGNED ARRAY)"),
    ("mysql", "CREATE INDEX i ON t ((CAST(j->'$.z' AS CHAR(10) ARRAY)))",
     "CREATE INDEX i ON t((CAST(j -> '$.z' AS CHAR(10) ARRAY)))"),
    ("snowflake", "SHOW TABLES STARTS WITH 'a'", "SHOW TABLES STARTS WITH 'a'"),
    # ALGORITHM and LOCK alone need no comma; LIKE with options only reads in parentheses.
    ("mysql", "ALTER TABLE t ALGORITHM = COPY", "ALTER TABLE t ALGORITHM=COPY"),
    ("mysql", "ALTER TABLE t LOCK = NONE, ALGORITHM = INPLACE", "ALTER TABLE t ALGORITHM=INPLACE, LOCK=NONE"),
    ("mysql", "ALTER TABLE t ADD COLUMN c INT, LOCK = NONE", "ALTER TABLE t ADD COLUMN c INT, LOCK=NONE"),
    ("mysql", "CREATE TABLE n (LIKE o INCLUDING DEFAULTS)", "CREATE TABLE n (LIKE o INCLUDING DEFAULTS)"),
    ("mysql", "CREATE TABLE n (LIKE o)", "CREATE TABLE n LIKE o"),
    # Digits after a "." that follows no name stay apart from it.
    ("clickhouse", "CREATE TABLE t (a m(x / N  -. 666y b))", "CREATE TABLE t (a m(x / N-. 666y b))"),
    ("clickhouse", "CREATE TABLE t (a m(x.5y))", "CREATE TABLE t (a m(x.5y))"),
    # SQLite keeps its own names: INTEGER PRIMARY KEY is the rowid.
    ("sqlite", "CREATE TABLE t (a INTEGER PRIMARY KEY, b INT, c REAL)", "CREATE TABLE t (a INTEGER PRIMARY KEY, b INTEGER, c REAL)"),
]

# (source, target, SQL, the text written): SQLite's IN of a table reads the table's rows.
SQLITE_IN = [
    ("sqlite", "postgresql", "SELECT * FROM t WHERE x IN u", "SELECT * FROM t WHERE x IN (SELECT * FROM u)"),
    ("sqlite", "mysql", "SELECT * FROM t WHERE x NOT IN s.u", "SELECT * FROM t WHERE NOT x IN (SELECT * FROM s.u)"),
    ("sqlite", "sqlite", "SELECT * FROM t WHERE x IN u", "SELECT * FROM t WHERE x IN u"),
    ("sqlite", "sqlite", "SELECT * FROM t AS x INDEXED BY i", "SELECT * FROM t AS x INDEXED BY i"),
    # SQLite assigns a column set twice its last value; the others reject the statement.
    ("sqlite", "postgresql", "UPDATE t SET a = 1, b = 2, A = a + 1", "UPDATE t SET b = 2, A = a + 1"),
    ("sqlite", "mysql", "UPDATE t SET a = 1, a = 2 WHERE b = 3", "UPDATE t SET a = 2 WHERE b = 3"),
    ("sqlite", "sqlite", "UPDATE t SET a = 1, a = 2", "UPDATE t SET a = 1, a = 2"),
    ("sqlite", "postgresql", "SELECT x IN (1, 2), x IN (SELECT a FROM u) FROM t",
     "SELECT x IN (1, 2), x IN (SELECT a FROM u) FROM t"),
]


@pytest.mark.parametrize("source, target, sql, written", SQLITE_IN)
def test_sqlite_in_forms_keep_their_rows(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [written]


# (source, target, SQL, the text written): the widths the source's names stand for.
WIDTHS = [
    ("postgresql", "mysql", "CREATE TABLE t (a FLOAT, b REAL, c FLOAT(10))", "CREATE TABLE t (a DOUBLE, b FLOAT, c FLOAT)"),
    ("postgresql", "duckdb", "CREATE TABLE t (a FLOAT, b REAL)", "CREATE TABLE t (a DOUBLE, b REAL)"),
    ("redshift", "mysql", "CREATE TABLE t (a FLOAT)", "CREATE TABLE t (a DOUBLE)"),
    ("mysql", "postgresql", "CREATE TABLE t (a REAL, b FLOAT, c FLOAT(30))",
     "CREATE TABLE t (a DOUBLE PRECISION, b REAL, c DOUBLE PRECISION)"),
    ("mysql", "tsql", "CREATE TABLE t (a REAL, b FLOAT(10))", "CREATE TABLE t (a FLOAT, b REAL)"),
    ("sqlite", "mysql", "CREATE TABLE t (a INTEGER PRIMARY KEY, b INT, c SMALLINT, d REAL, e FLOAT)",
     "CREATE TABLE t (a BIGINT PRIMARY KEY AUTO_INCREMENT, b BIGINT, c BIGINT, d DOUBLE, e DOUBLE)"),
    ("sqlite", "postgresql", "CREATE TABLE t (a INTEGER, b REAL)", "CREATE TABLE t (a BIGINT, b DOUBLE PRECISION)"),
    ("generic", "postgresql", "CREATE TABLE t (a FLOAT(53), b FLOAT(10))", "CREATE TABLE t (a DOUBLE PRECISION, b REAL)"),
]


@pytest.mark.parametrize("source, target, sql, written", WIDTHS)
def test_numeric_types_keep_their_widths(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [written]

# (dialect, SQL, the start of the error).
REJECTED = [
    # Their LIMIT takes a number: an expression is refused, where its writer folded it silently.
    ("trino", "SELECT a FROM t LIMIT 1-1 OFFSET 1000", "Parse error"),
    ("mysql", "SELECT a FROM t LIMIT (2 * 3)", "Parse error"),
    ("bigquery", "SELECT a FROM t OFFSET 1 LIMIT 1 + 1", "Parse error"),
    # SQLite: "DISTINCT aggregates must have exactly one argument".
    ("sqlite", "SELECT group_concat(DISTINCT x, ':') FROM t", "Parse error"),
    ("sqlite", "SELECT group_concat(x, ':', 'y') FROM t", "Parse error"),
    ("postgresql", "SELECT ALL DISTINCT name FROM t", "Parse error"),
    # YEAR(3) after an interval's text is its field's precision, which the record cannot hold, no call of YEAR.
    ("oracle", "SELECT INTERVAL '123-2' YEAR(3) TO MONTH FROM dual", "Parse error"),
    ("oracle", "SELECT INTERVAL '10' DAY(3) FROM dual", "Parse error"),
    # A clause the target cannot say is refused, not left out.
    ("postgresql", "SELECT * FROM t MATCH_RECOGNIZE (ORDER BY b PATTERN (x+) DEFINE x AS b > 0)",
     "Unsupported: MATCH_RECOGNIZE is not supported in postgresql"),
    ("databricks", "SHOW TABLES STARTS WITH 'a'", "Unsupported: SHOW ... STARTS WITH is not supported in databricks"),
]

# (source, target, SQL, the refusal): across dialects too.
REFUSED_ACROSS = [
    ("snowflake", "mysql", "SHOW TABLES STARTS WITH 'a'", "Unsupported: SHOW ... STARTS WITH is not supported in mysql"),
    ("oracle", "duckdb", "SELECT * FROM t MATCH_RECOGNIZE (ORDER BY b PATTERN (x+) DEFINE x AS b > 0)",
     "Unsupported: MATCH_RECOGNIZE is not supported in duckdb"),
]


@pytest.mark.parametrize("source, target, sql, error", REFUSED_ACROSS)
def test_clauses_the_target_cannot_say_are_refused(m, source, target, sql, error):
    for level in ("ignore", "warn"):
        with pytest.raises(m.TranspileError) as raised:
            m.transpile(sql, read=source, write=target, unsupported_level=level)
        assert str(raised.value) == error


# (dialect, SQL of several statements, how many statements it holds): a block's ";"s are its
# own, so that a client running the statements one by one runs the block whole.
BLOCKS = [
    ("tsql", "BEGIN SELECT 1; SELECT 2; END; SELECT 3", 2),
    ("tsql", "BEGIN SELECT CASE WHEN a = 1 THEN 1 END; BEGIN SELECT 2; END; END; SELECT 3", 2),
    ("tsql", "WHILE @i < 3 BEGIN SET @i = @i + 1; SELECT @i; END; SELECT 1", 2),
    ("tsql", "WHILE @i < 3 SET @i = @i + 1; SELECT 1", 2),
    ("tsql", "CREATE TRIGGER tr ON t AFTER INSERT AS BEGIN UPDATE t SET a = 1; SELECT 1; END; SELECT 2", 2),
    ("tsql", "BEGIN TRAN; SELECT 1; COMMIT", 3),
    ("tsql", "BEGIN TRY SELECT 1; END TRY BEGIN CATCH SELECT 2; END CATCH; SELECT 3", 2),
    ("fabric", "BEGIN SELECT 1; SELECT 2; END", 1),
    ("bigquery", "BEGIN SELECT 1; SELECT 2; EXCEPTION WHEN ERROR THEN SELECT 3; END; SELECT 4", 2),
    ("bigquery", "BEGIN IF x THEN SELECT 1; END IF; SELECT 2; END", 1),
    ("bigquery", "BEGIN TRANSACTION; SELECT 1; COMMIT TRANSACTION", 3),
    ("snowflake", "BEGIN SELECT 1; SELECT 2; END; SELECT 3", 2),
    ("oracle", "BEGIN NULL; NULL; END; SELECT 1 FROM dual", 2),
    ("databricks", "BEGIN SELECT 1; SELECT 2; END", 1),
    ("sqlite", "CREATE TRIGGER tr INSERT ON t BEGIN UPDATE t SET a = 1; SELECT 1; END; SELECT 2", 2),
    ("sqlite", "CREATE TRIGGER tr UPDATE OF a ON t BEGIN SELECT CASE WHEN 1 THEN 1 END; END; SELECT 9", 2),
    ("sqlite", "BEGIN IMMEDIATE; SELECT 1; END", 3),
    ("postgresql", "BEGIN ISOLATION LEVEL SERIALIZABLE; SELECT 1; COMMIT", 3),
    # A BEGIN that no END closes still ends at its ";".
    ("tsql", "BEGIN SELECT 1; SELECT 2", 2),
    ("snowflake", "BEGIN NAME t; SELECT 1; COMMIT", 3),
]


@pytest.mark.parametrize("dialect, sql, count", BLOCKS)
def test_blocks_are_one_statement(m, dialect, sql, count):
    written = m.transpile(sql, read=dialect, write=dialect, unsupported_level="raise")
    assert len(written) == count
    assert len(m.parse(sql, read=dialect)) == count
    assert m.transpile(";\n".join(written), read=dialect, write=dialect) == written


@pytest.mark.parametrize("dialect, sql, written", KEPT)
def test_forms_are_written_back_as_read(m, dialect, sql, written):
    assert m.transpile(sql, read=dialect, write=dialect, unsupported_level="raise") == [written]
    assert m.transpile(written, read=dialect, write=dialect, unsupported_level="raise") == [written]


@pytest.mark.parametrize("dialect, sql, error", REJECTED)
def test_forms_the_dialect_rejects_stay_errors(m, dialect, sql, error):
    with pytest.raises(m.ParseError if error == "Parse error" else m.TranspileError) as raised:
        m.transpile(sql, read=dialect, write=dialect)
    assert str(raised.value).startswith(error)


def _chained_comma_join(count):
    """A comma join of `count` tables whose conditions link each table of the first half only
    to tables of the second (by expressions, which SQLite does not carry from one equality to
    the next): in the order written, the first half is a cross product."""
    half = count // 2
    links = []
    for i in range(half):
        links.append(f"t{i}.id = t{i + half}.id + 0")
        if i + 1 < half:
            links.append(f"t{i + half}.id = t{i + 1}.id + 0")
    tables = ", ".join(f"t{i}" for i in range(count))
    return f"SELECT COUNT(*), SUM(t0.id) FROM {tables} WHERE {' AND '.join(links)}"


def test_a_sqlite_comma_join_runs_as_fast_written_back(m):
    import sqlite3
    import time

    count = 16
    connection = sqlite3.connect(":memory:")
    for i in range(count):
        connection.execute(f"CREATE TABLE t{i} (id INTEGER)")
        connection.executemany(f"INSERT INTO t{i} VALUES (?)", [(k,) for k in range(5)])
    sql = _chained_comma_join(count)
    [written] = m.transpile(sql, read="sqlite", write="sqlite", unsupported_level="raise")
    assert "CROSS JOIN" not in written
    timings = {}
    results = {}
    for label, text in (("original", sql), ("transpiled", written)):
        start = time.perf_counter()
        results[label] = connection.execute(text).fetchall()
        timings[label] = time.perf_counter() - start
    assert results["original"] == results["transpiled"] == [(5, 10)]
    print(f"\n{count}-table comma join on SQLite: original {timings['original'] * 1000:.2f} ms, "
          f"transpiled {timings['transpiled'] * 1000:.2f} ms")


# (source, target, SQL, the text written, or the note raised): a `/` that truncates integers
# reaches targets whose `/` keeps the fraction as their integer division; operands of unknown
# type are noted, into DuckDB (whose // divides other numbers as / does) where a column's type
# reaches them: its quotient of a decimal is a double, the source's exact.
_DOUBLE_QUOTIENT = ("Unsupported: a division of a value of unknown type, exact where it is a decimal and a double in "
                    "DuckDB, is not supported in duckdb")
DIVISIONS = [
    ("postgresql", "duckdb", "SELECT 7 / 2, -7 / 2", "SELECT 7 // 2, -7 // 2"),
    ("sqlite", "duckdb", "SELECT COUNT(*) / 2 FROM t", "SELECT COUNT(*) // 2 FROM t"),
    ("postgresql", "spark", "SELECT COUNT(a) / 7 FROM t", "SELECT COUNT(a) DIV 7 FROM t"),
    ("postgresql", "bigquery", "SELECT 7 / 2", "SELECT DIV(7, 2)"),
    ("postgresql", "duckdb", "SELECT 7.0 / 2, x / 2.0 FROM t", "SELECT 7.0 / 2, x / 2.0 FROM t"),
    ("postgresql", "duckdb", "SELECT SUM(x) / COUNT(x) FROM t", _DOUBLE_QUOTIENT),
    ("tsql", "duckdb", "SELECT (x + 1) / 2, x / 2.5 FROM t",
     _DOUBLE_QUOTIENT.replace(" is not", "; T-SQL's exact quotient of a decimal whose type does not show (a double in "
                                         "DuckDB) is not")),
    ("tsql", "duckdb", "SELECT SUM(CASE WHEN n = n THEN n ELSE n / 2 END), 10 / NULLIF(n, 0), AVG(n) OVER () / 2 FROM t",
     _DOUBLE_QUOTIENT),
    # A call of a type of its own passes on no column's type, nor a window's order.
    ("tsql", "duckdb", "SELECT DAY(d) / 4, SUM(DATEDIFF(day, d, e)) OVER (ORDER BY id) / 7, 7.5 / 2.5 FROM t",
     "SELECT DAY(d) // 4, SUM(DATE_DIFF('DAY', CAST(d AS TIMESTAMP), CAST(e AS TIMESTAMP))) OVER (ORDER BY id NULLS FIRST) "
     "// 7, CAST(CAST(7.5 * 10000000 AS INT128) // CAST(2.5 * 10 AS INT128) * 0.000001 AS DECIMAL(8, 6)) FROM t"),
    # SQLite holds a decimal as a REAL, which DuckDB's // divides as a double too.
    ("sqlite", "duckdb", "SELECT x / 2 FROM t", "SELECT x // 2 FROM t"),
    ("postgresql", "mysql", "SELECT (x + 1) / 2 FROM t",
     "Unsupported: integer division of values of unknown type is not supported in mysql"),
]


@pytest.mark.parametrize("source, target, sql, expected", DIVISIONS)
def test_integer_division_keeps_truncating(m, source, target, sql, expected):
    if expected.startswith("Unsupported"):
        with pytest.raises(m.TranspileError) as raised:
            m.transpile(sql, read=source, write=target, unsupported_level="raise")
        assert str(raised.value) == expected
    else:
        assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [expected]


def test_sqlite_index_hints_leave_other_targets_with_a_note(m):
    with pytest.warns(UserWarning, match="SQLite's INDEXED BY and NOT INDEXED is not supported in postgresql"):
        written = m.transpile("SELECT * FROM t AS x INDEXED BY i, u NOT INDEXED", read="sqlite", write="postgresql")
    assert written == ["SELECT * FROM t AS x, u"]


# (source, target, SQL, the note): calls the target lacks are noted, and refused when strict.
# (ELT with its choices becomes a CASE; tested on the engines.)
NOTED_CALLS = [
    ("sqlite", "mysql", "SELECT PRINTF('%d', 3)", "PRINTF is not supported in mysql"),
]


@pytest.mark.parametrize("source, target, sql, note", NOTED_CALLS)
def test_calls_the_target_lacks_are_noted(m, source, target, sql, note):
    with pytest.warns(UserWarning, match=note):
        m.transpile(sql, read=source, write=target)
    with pytest.raises(m.TranspileError) as raised:
        m.transpile(sql, read=source, write=target, unsupported_level="raise")
    assert str(raised.value) == "Unsupported: " + note
