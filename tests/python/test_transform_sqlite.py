"""The SQLite target's own rewrites: calls and operators of other dialects in the spelling
SQLite accepts, and the calls whose meaning SQLite cannot keep left as written."""

import pytest

SQLITE = [
    # PostgreSQL's LEFT and RIGHT of a negative count drop characters.
    ("postgres", "SELECT LEFT(s, -2), RIGHT(s, -2), LEFT(s, 2)",
     "SELECT SUBSTRING(s, 1, LENGTH(s) - 2), SUBSTRING(s, 3), SUBSTRING(s, 1, 2)"),
    # GREATEST skips NULLs in PostgreSQL; SQLite's TRIM takes off any of a set of characters.
    ("postgres", "SELECT GREATEST(a, NULL), BTRIM(s, 'xy')", "SELECT MAX(COALESCE(a, NULL), COALESCE(NULL, a)), TRIM(s, 'xy')"),
    # SQLite's LOG divides LN(x) by LN(10), an ulp short at times (LOG(1000000) is
    # 5.999999999999999): one Newton step from it lands on the nearest double.
    ("postgres", "SELECT LOG(x)", "SELECT (LOG(x) + (x - POWER(10, LOG(x))) / (x * LN(10)))"),
    ("tsql", "SELECT LEN(s), DATALENGTH('ab '), LOG(x)", "SELECT LENGTH(RTRIM(s)), LENGTH(CAST('ab ' AS BLOB)), LN(x)"),
    # Calls SQLite lacks, spelled with those it has.
    ("postgres", "SELECT ASCII(s), REPEAT(s, 3), LEFT(s, 2), RIGHT(s, 2)",
     "SELECT CASE WHEN s = '' THEN 0 ELSE UNICODE(s) END, REPLACE(HEX(ZEROBLOB(3)), '00', s), SUBSTRING(s, 1, 2), "
     "CASE WHEN LENGTH(s) < 2 THEN s ELSE SUBSTRING(s, LENGTH(s) - (2 - 1)) END"),
    ("tsql", "SELECT REPLICATE(s, 2), LEFT(s, n), SUBSTRING(s, -1, 3)",
     "SELECT REPLACE(HEX(ZEROBLOB(2)), '00', s), SUBSTRING(s, 1, n), SUBSTRING(s, 1, 1)"),
    ("snowflake", "SELECT n / d, DIV0(n, d)",
     "SELECT CAST(n AS REAL) / d, IIF(d = 0 AND NOT n IS NULL, 0, CAST(n AS REAL) / d)"),
    # COALESCE, as the SQLite target writes IFNULL too.
    ("generic", "SELECT NVL(a, b), CHR(65), now(), Now(), LEN(s), CEILING(x)",
     "SELECT COALESCE(a, b), CHAR(65), CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, LENGTH(s), CEIL(x)"),
    # LIKE and GLOB as calls take their operands the other way round.
    ("generic", "SELECT LIKE(a, b), LIKE(a, b, c), LIKE(a), GLOB(a, b)",
     "SELECT a LIKE b, a LIKE b ESCAPE c, LIKE(a), b GLOB a"),
    ("generic", "SELECT RAND(3), LEAST(a, b), GREATEST(a, b)", "SELECT RANDOM(), MIN(a, b), MAX(a, b)"),
    # TRUNC has no decimal places in SQLite: a literal count is spelled out, a computed one
    # stays as written rather than being dropped.
    ("generic", "SELECT TRUNC(x), TRUNC(x, 0), TRUNC(x, 2), TRUNC(x, n)",
     "SELECT TRUNC(x), TRUNC(x), TRUNC(x * 100) / 100.0, TRUNC(x, n)"),
    # INSTR has no start position: a start is kept through SUBSTRING.
    ("generic", "SELECT STRPOS(t, s), POSITION(s, t), CHARINDEX(s, t), CHARINDEX(s, t, 5)",
     "SELECT INSTR(t, s), INSTR(t, s), INSTR(t, s), "
     "IIF(INSTR(SUBSTRING(t, 5), s) = 0, 0, INSTR(SUBSTRING(t, 5), s) + 5 - 1)"),
    ("tsql", "SELECT CHARINDEX('a', s, 3)",
     "SELECT IIF(INSTR(SUBSTRING(s, 3), 'a') = 0, 0, INSTR(SUBSTRING(s, 3), 'a') + 3 - 1)"),
    ("generic", "SELECT CONCAT(a), CONCAT(a, b, c)", "SELECT CONCAT(a), a || b || c"),
    ("generic", "SELECT LEVENSHTEIN(a, b), JSON_AGG(x), JSONB_AGG(x), JSON_OBJECT_AGG(a, b)",
     "SELECT EDITDIST3(a, b), JSON_GROUP_ARRAY(x), JSON_GROUP_ARRAY(x), JSON_GROUP_OBJECT(a, b)"),
    ("generic", "SELECT JSON_BUILD_ARRAY(1, 2), JSON_BUILD_OBJECT('a', 1), substring(x, 1, 2), STRFTIME('%Y')",
     "SELECT JSON_ARRAY(1, 2), JSON_OBJECT('a', 1), SUBSTRING(x, 1, 2), STRFTIME('%Y', CURRENT_TIMESTAMP)"),
    ("generic", "SELECT DATE_PART('year', d), DATE_PART('week', d)",
     "SELECT CAST(STRFTIME('%Y', d) AS INTEGER), DATE_PART('week', d)"),
    ("generic", "SELECT DATE_TRUNC('day', d), DATE_TRUNC('month', d), DATE_TRUNC('week', d)",
     "SELECT DATE(d), STRFTIME('%Y-%m-01', d), DATE(d, '-6 days', 'weekday 1')"),
    # Week differences keep their divisor; a column amount keeps its amount.
    ("tsql", "SELECT DATEDIFF(week, a, b), DATEDIFF(month, a, b), DATEADD(day, n, d)",
     "SELECT CAST(((JULIANDAY(DATE(b)) - CAST(STRFTIME('%w', b) AS INTEGER)) - (JULIANDAY(DATE(a))"
     " - CAST(STRFTIME('%w', a) AS INTEGER))) / 7 AS INTEGER), ((CAST(STRFTIME('%Y', b) AS INTEGER)"
     " - CAST(STRFTIME('%Y', a) AS INTEGER)) * 12 + (CAST(STRFTIME('%m', b) AS INTEGER)"
     " - CAST(STRFTIME('%m', a) AS INTEGER))), STRFTIME(CASE WHEN LENGTH(d) > 10 THEN '%Y-%m-%d %H:%M:%S' ELSE '%Y-%m-%d' END, d, CAST(n AS TEXT) || ' DAY')"),
    ("generic", "SELECT COUNT_IF(x), a ILIKE 'x%' ESCAPE '!', TRY_CAST(a AS INT)",
     "SELECT COUNT(CASE WHEN x THEN 1 END), LOWER(a) LIKE LOWER('x%') ESCAPE '!', CAST(a AS INTEGER)"),
    ("generic", "SELECT EXTRACT(YEAR FROM d), EXTRACT(SECOND FROM d), EXTRACT(QUARTER FROM d), EXTRACT(EPOCH FROM d)",
     "SELECT CAST(STRFTIME('%Y', d) AS INTEGER), CAST(STRFTIME('%f', d) AS REAL), CAST((CAST(STRFTIME('%m', d) AS INTEGER) + 2) / 3 AS INTEGER), "
     "(STRFTIME('%s', d) + STRFTIME('%f', d) - STRFTIME('%S', d))"),
    ("generic", "SELECT DATE '2024-01-31'", "SELECT '2024-01-31'"),
    ("snowflake", "SELECT IFF(a, 1, 2), LTRIM(s, 'x'), RANDOM(), NVL(a, b)",
     "SELECT IIF(a, 1, 2), LTRIM(s, 'x'), RANDOM(), COALESCE(a, b)"),
    ("postgres", "SELECT TRIM(LEADING 'x' FROM s), TRIM(TRAILING FROM s), DATE_TRUNC('hour', d), EXTRACT(DOW FROM d)",
     "SELECT LTRIM(s, 'x'), RTRIM(s), STRFTIME('%Y-%m-%d %H:00:00', d), CAST(STRFTIME('%w', d) AS INTEGER)"),
    ("postgres", "CREATE TABLE public.t (a INT)", "CREATE TABLE t (a INTEGER)"),
    # SQLite names no catalog: it goes, noted.
    ("postgres", "CREATE TABLE db.public.t (a INT)", "CREATE TABLE t (a INTEGER)"),
    ("postgres", "CREATE TABLE other.t (a INT)", "CREATE TABLE other.t (a INTEGER)"),
    # Interval arithmetic through the date functions' modifiers; a month keeps the month end.
    ("spark", "SELECT DATE '1998-12-01' - INTERVAL '90' DAY, INTERVAL '2' DAY + DATE '1994-01-01', "
     "DATE '1994-01-31' + INTERVAL '1' MONTH, TIMESTAMP '2000-01-01 10:00:00' + INTERVAL '3' HOUR",
     "SELECT DATE('1998-12-01', '-90 DAY'), DATE('1994-01-01', '2 DAY'), MIN(DATE('1994-01-31', '1 MONTH'), "
     "DATE('1994-01-31', 'start of month', '1 MONTH', '+1 month', '-1 day')), "
     "DATETIME('2000-01-01 10:00:00', '3 HOUR')"),
    # CAST to DATE or TIMESTAMP would read a number (1999 of '1999-02-22'); a STRING cast
    # would take numeric affinity.
    ("spark", "SELECT CAST(a AS DATE), CAST(a AS TIMESTAMP), TRY_CAST(a AS DATE), CAST(a AS STRING)",
     "SELECT DATE(a), DATETIME(a), DATE(a), CAST(a AS TEXT)"),
    ("sqlite", "PRAGMA cache_size = 10", "PRAGMA cache_size = 10"),
    ("sqlite", "PRAGMA table_info(t)", "PRAGMA table_info = t"),
    # LENGTH of a blob counts bytes, as OCTET_LENGTH and DuckDB's STRLEN do.
    ("postgres", "SELECT OCTET_LENGTH(s)", "SELECT LENGTH(CAST(s AS BLOB))"),
    ("duckdb", "SELECT STRLEN(s)", "SELECT LENGTH(CAST(s AS BLOB))"),
    # MySQL's directives as strftime's; SQLite has no weekday or month names (%W, %M): they are
    # spelt out from the numbers.
    ("mysql", "SELECT DATE_FORMAT(t, '%Y-%m-%d %H:%i:%s'), DATE_FORMAT(t, '%T'), DATE_FORMAT(t, '%b')",
     "SELECT STRFTIME('%Y-%m-%d %H:%M:%S', t), STRFTIME('%H:%M:%S', t), CASE STRFTIME('%m', t) WHEN '01' THEN 'Jan' "
     "WHEN '02' THEN 'Feb' WHEN '03' THEN 'Mar' WHEN '04' THEN 'Apr' WHEN '05' THEN 'May' WHEN '06' THEN 'Jun' "
     "WHEN '07' THEN 'Jul' WHEN '08' THEN 'Aug' WHEN '09' THEN 'Sep' WHEN '10' THEN 'Oct' WHEN '11' THEN 'Nov' "
     "WHEN '12' THEN 'Dec' END"),
    ("presto", "SELECT DATE_FORMAT(t, '%Y-%m-%d %H:%i')", "SELECT STRFTIME('%Y-%m-%d %H:%M', t)"),
    ("hive", "SELECT FLOOR_MINUTE(t)", "SELECT STRFTIME('%Y-%m-%d %H:%M:00', t)"),
    # Spark's / yields a fraction, also of decimals SQLite holds as integers, of Spark's places
    # (max(6, s1 + p2 + 1)).
    ("spark", "SELECT CAST(a AS DECIMAL(15, 4)) / CAST(b AS DECIMAL(15, 4))",
     "SELECT CAST(CAST(CAST(ROUND(a, 4) AS DECIMAL(15, 4)) AS REAL) / CAST(ROUND(b, 4) AS DECIMAL(15, 4)) AS DECIMAL(35, 20))"),
    # TO_TIMESTAMP of seconds keeps their fraction, to the millisecond; whole seconds read as
    # DATETIME writes them.
    ("postgres", "SELECT TO_TIMESTAMP(x), TO_TIMESTAMP(1700000000)",
     "SELECT RTRIM(RTRIM(STRFTIME('%Y-%m-%d %H:%M:%f', x, 'unixepoch'), '0'), '.'), DATETIME(1700000000, 'unixepoch')"),
    # MySQL's FROM_UNIXTIME is NULL before 1970.
    ("mysql", "SELECT FROM_UNIXTIME(x), FROM_UNIXTIME(1700000000)",
     "SELECT CASE WHEN x >= 0 THEN RTRIM(RTRIM(STRFTIME('%Y-%m-%d %H:%M:%f', x, 'unixepoch'), '0'), '.') END, "
     "DATETIME(1700000000, 'unixepoch')"),
    # With a format, the seconds' date and time formatted; a format in a column stays a call.
    ("mysql", "SELECT FROM_UNIXTIME(x, '%Y-%m-%d %H:%i:%s'), FROM_UNIXTIME(x, f)",
     "SELECT CASE WHEN x >= 0 THEN STRFTIME('%Y-%m-%d %H:%M:%S', x, 'unixepoch') END, FROM_UNIXTIME(x, f)"),
]


INTERVALS = "date and time arithmetic with INTERVAL values"
DEVIATION = "the STDDEV and VARIANCE family"
REFUSED = [
    # DATE(...) would drop a timestamp's time of day, and a column's type is not known.
    ("spark", "SELECT d + INTERVAL '3' DAY FROM t", INTERVALS),
    # SQLite has no such functions.
    ("postgres", "SELECT REGEXP_REPLACE(s, '^a', 'b') FROM t", "REGEXP_REPLACE"),
    ("spark", "SELECT STDDEV_SAMP(x), 1 FROM t", DEVIATION),
    ("spark", "SELECT VARIANCE(x) FROM t", DEVIATION),
    ("mysql", "SELECT STD(x) FROM t", DEVIATION),
    ("postgres", "SELECT REVERSE(s) FROM t", "REVERSE"),
    # The spelt-out pad writes its text and length several times: a drawn value would differ
    # between the copies, and a pad of a pad would grow fourfold at each level.
    ("postgres", "SELECT LPAD(CAST(RANDOM() AS TEXT), 30, '0') FROM t", "LPAD"),
    ("mysql", "SELECT RPAD(s, (SELECT MAX(n) FROM u)) FROM t", "RPAD"),
    ("bigquery", "SELECT LPAD(LPAD(s, 3), 5) FROM t", "LPAD"),
    ("postgres", "SELECT INITCAP(s) FROM t", "INITCAP"),
    ("postgres", "SELECT s ~ 'a' FROM t", "REGEXP_LIKE"),
    ("oracle", "SELECT 1 FROM t WHERE REGEXP_LIKE(s, 'a')", "REGEXP_LIKE"),
    ("oracle", "SELECT REGEXP_SUBSTR(s, 'a') FROM t", "REGEXP_SUBSTR"),
    ("presto", "SELECT REGEXP_EXTRACT(s, 'a') FROM t", "REGEXP_EXTRACT"),
    ("bigquery", "SELECT REGEXP_EXTRACT(s, 'a') FROM t", "REGEXP_EXTRACT"),
    ("postgres", "SELECT SPLIT_PART(s, ',', 2) FROM t", "SPLIT_PART"),
    ("spark", "SELECT BROUND(x) FROM t", "BROUND"),
    # SQLite's STRFTIME has no weekday names.
    ("mysql", "SELECT FROM_UNIXTIME(x, '%W %Y') FROM t", "a FROM_UNIXTIME format with %W"),
    ("postgres", "SELECT 1 FROM t WHERE s SIMILAR TO 'a|b'", "SIMILAR TO"),
    ("mysql", "SELECT COUNT(DISTINCT x, y) FROM t", r"COUNT\(DISTINCT \.\.\.\) of several values"),
    ("postgres", "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) FROM t", "PERCENTILE_CONT and PERCENTILE_DISC"),
    ("postgres", "SELECT MD5(s) FROM t", "MD5"),
    ("postgres", "SELECT ARRAY_AGG(x) FROM t", "ARRAY_AGG"),
    ("duckdb", "SELECT MEDIAN(x) FROM t", "MEDIAN"),
    # Only = ANY and <> ALL of a query have a form (IN, NOT IN).
    ("postgres", "SELECT 1 FROM t WHERE x > ALL (SELECT y FROM u)", "a comparison with ALL of a query or array"),
    ("postgres", "SELECT 1 FROM t WHERE x = ANY (a)", "a comparison with ANY of a query or array"),
]


@pytest.mark.parametrize("source, sql, feature", REFUSED)
def test_sqlite_refuses_what_it_cannot_express(m, source, sql, feature):
    with pytest.raises(m.TranspileError, match=f"^Unsupported: {feature} is not supported in sqlite$"):
        m.transpile(sql, read=source, write="sqlite", unsupported_level="raise")


def test_functions_sqlite_lacks_are_written_as_they_are_below_the_raise_level(m):
    assert m.transpile("SELECT REGEXP_REPLACE(s, 'a', 'b') FROM t", read="postgres", write="sqlite",
                       unsupported_level="ignore") == ["SELECT REGEXP_REPLACE(s, 'a', 'b') FROM t"]


@pytest.mark.parametrize("source, sql, expected", SQLITE)
def test_sqlite_target(m, source, sql, expected):
    assert m.transpile(sql, read=source, write="sqlite") == [expected]


# SQLite reads a double-quoted name in a column default, where no column can be referenced,
# as a string; other engines read it as a column, so it leaves SQLite as the string.
SQLITE_DEFAULTS = [
    ("postgres", "CREATE TABLE t (a TEXT DEFAULT \"abc\", b TEXT DEFAULT t.\"abc\", c INT DEFAULT 1)",
     "CREATE TABLE t (a TEXT DEFAULT 'abc', b TEXT DEFAULT t.\"abc\", c BIGINT DEFAULT 1)"),
    ("mysql", "CREATE TABLE t (a TEXT DEFAULT (\"a\" || \"b\"))", "CREATE TABLE t (a TEXT DEFAULT (CONCAT('a', 'b')))"),
    # an added column's default too
    ("postgres", "ALTER TABLE t ADD COLUMN d TEXT NOT NULL DEFAULT \"x y\"",
     "ALTER TABLE t ADD COLUMN d TEXT NOT NULL DEFAULT 'x y'"),
    # outside a default a quoted name stays a column
    ("postgres", "SELECT \"abc\" FROM t", "SELECT \"abc\" FROM t"),
]


@pytest.mark.parametrize("target, sql, expected", SQLITE_DEFAULTS)
def test_quoted_names_in_sqlite_defaults_are_strings(m, target, sql, expected):
    assert m.transpile(sql, read="sqlite", write=target) == [expected]


# SQLite reads no type with brackets (ARRAY<INTEGER> was written): arrays, maps and structs
# are columns of text, as its JSON functions take them; a cast to one is noted.
def test_composite_types_are_text_in_sqlite(m):
    import sqlite3

    [ddl] = m.transpile("CREATE TABLE t (a INT[], b INTEGER ARRAY, c TEXT)", read="postgres", write="sqlite")
    assert ddl == "CREATE TABLE t (a TEXT, b TEXT, c TEXT)"
    [ddl2] = m.transpile("CREATE TABLE u (a ARRAY<INT>, m MAP<STRING, INT>, s STRUCT<x: INT>)", read="spark",
                         write="sqlite")
    assert ddl2 == "CREATE TABLE u (a TEXT, m TEXT, s TEXT)"
    db = sqlite3.connect(":memory:")
    db.execute(ddl)
    db.execute(ddl2)
    with pytest.raises(m.GenerateError, match="a cast to an ARRAY, MAP or STRUCT type, which SQLite holds as text"):
        m.transpile("SELECT CAST(x AS INT[])", read="postgres", write="sqlite", unsupported_level="raise")


def test_sqlite_output_is_stable(m):
    for source, sql, _ in SQLITE:
        once = m.transpile(sql, read=source, write="sqlite")
        assert m.transpile(once[0], read="sqlite", write="sqlite") == once, (source, sql)


def test_rewrites_compute_the_same_value_on_sqlite(m):
    import sqlite3

    db = sqlite3.connect(":memory:")
    for sql, expected in [
        ("SELECT CONCAT('a', 'b', 'c')", "abc"),
        ("SELECT GREATEST(1, 3, 2)", 3),
        ("SELECT CHARINDEX('b', 'abcb', 3)", 4),
        ("SELECT DATEDIFF(week, '2024-01-01', '2024-01-22')", 3),
    ]:
        (text,) = m.transpile(sql, read="tsql" if "DATEDIFF" in sql or "CHARINDEX" in sql else "postgres", write="sqlite")
        assert db.execute(text).fetchone()[0] == expected, text
    for sql, expected in [
        ("SELECT DATE '2024-01-31' + INTERVAL '1' MONTH", "2024-02-29"),
        ("SELECT DATE '2024-02-29' - INTERVAL '1' YEAR", "2023-02-28"),
        ("SELECT DATE '2024-03-01' - INTERVAL '1' DAY", "2024-02-29"),
        ("SELECT CAST('1999-02-22' AS DATE) + INTERVAL '30' DAY", "1999-03-24"),
        ("SELECT CAST('2000-01-01 10:00:00' AS TIMESTAMP) + INTERVAL '90' MINUTE", "2000-01-01 11:30:00"),
        ("SELECT TIMESTAMP '2000-01-01 10:00:00' + INTERVAL '3' DAY", "2000-01-04 10:00:00"),
        ("SELECT CAST(12 AS STRING) || 'x'", "12x"),
        ("SELECT CAST('1999-02-22' AS DATE)", "1999-02-22"),
        ("SELECT CAST('2000-01-01 10:00:00' AS TIMESTAMP)", "2000-01-01 10:00:00"),
    ]:
        (text,) = m.transpile(sql, read="spark", write="sqlite")
        assert db.execute(text).fetchone()[0] == expected, text
    for source, sql, expected in [
        ("postgres", "SELECT OCTET_LENGTH('d\u00e9j\u00e0')", 6),
        ("mysql", "SELECT DATE_FORMAT('2013-07-14 10:05:31', '%Y-%m-%d %H:%i:00')", "2013-07-14 10:05:00"),
        ("hive", "SELECT FLOOR_HOUR('2013-07-14 10:05:31')", "2013-07-14 10:00:00"),
        ("drill", "SELECT TO_TIMESTAMP(1373000000)", "2013-07-05 04:53:20"),
        ("bigquery", "SELECT BYTE_LENGTH('d\u00e9j\u00e0')", 6),
        ("bigquery", "SELECT TIMESTAMP_MILLIS(1373000000500)", "2013-07-05 04:53:20.5"),
        ("drill", "SELECT TO_TIMESTAMP(1373000000.25)", "2013-07-05 04:53:20.25"),
        ("spark", "SELECT CAST(3 AS DECIMAL(15, 4)) / CAST(2 AS DECIMAL(15, 4))", 1.5),
        ("spark", "SELECT 7 / 2", 3.5),
        ("postgres", "SELECT TO_TIMESTAMP(1700000000.5)", "2023-11-14 22:13:20.5"),
        ("duckdb", "SELECT TO_TIMESTAMP(x) FROM (SELECT 1700000000.123 AS x) AS t", "2023-11-14 22:13:20.123"),
        ("duckdb", "SELECT TO_TIMESTAMP(x) FROM (SELECT 1700000010 AS x) AS t", "2023-11-14 22:13:30"),
        ("postgres", "SELECT TO_TIMESTAMP(-0.25)", "1969-12-31 23:59:59.75"),
        ("mysql", "SELECT FROM_UNIXTIME(x) FROM (SELECT 1700000010 AS x) AS t", "2023-11-14 22:13:30"),
        ("mysql", "SELECT FROM_UNIXTIME(1700000000.5)", "2023-11-14 22:13:20.5"),
        ("mysql", "SELECT FROM_UNIXTIME(1700000010.75, '%Y-%m-%d %H:%i:%s %j %w')", "2023-11-14 22:13:30 318 2"),
        ("mysql", "SELECT FROM_UNIXTIME(x, '%T') FROM (SELECT 86399 AS x) AS t", "23:59:59"),
        ("mysql", "SELECT FROM_UNIXTIME(x) FROM (SELECT -10 AS x) AS t", None),
        ("mysql", "SELECT FROM_UNIXTIME(x, '%Y') FROM (SELECT -0.5 AS x) AS t", None),
    ]:
        (text,) = m.transpile(sql, read=source, write="sqlite")
        assert db.execute(text).fetchone()[0] == expected, text


# Each level of a pad of a pad wrote the level below four times: forty levels ran out of memory.
def test_a_deep_pad_grows_with_its_depth_only(isolated):
    out = isolated("""
        sql = "SELECT " + "LPAD(" * 40 + "s" + ", 3)" * 40 + " FROM t"
        [text] = m.transpile(sql, read="bigquery", write="sqlite", unsupported_level="ignore")
        print(len(text) < 2 * len(sql) + 200, text.startswith("SELECT LPAD(LPAD("))
        """)
    assert out == "True True\n"
