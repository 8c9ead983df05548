"""Scalar expressions from the TPC-H and ClickBench queries and the translation examples,
read in their own dialects and transpiled to SQLite, give on SQLite the values worked out by
hand over a small fixture: string positions, date addition, differences, truncation and
parts, NULL concatenation and aggregation."""

import sqlite3

import pytest

import _trelvane_sql as m
from transpiled import check

HITS = [
    (1, "2013-07-15 12:34:56", "2013-07-15", "http://google.com/a", 62, 1024, 10, "cat"),
    (2, "2013-07-15 12:35:10", "2013-07-15", "http://yandex.ru/b", 62, 800, 11, ""),
    (3, "2013-07-31 23:59:59", "2013-07-31", "https://www.google.de/search", 17, 1920, 10, "dog"),
    (4, "2013-08-01 00:00:01", "2013-08-01", None, 62, None, 12, None),
]
LINEITEM = [
    (1, "1998-09-02", 10, 100.0, 0.1, "A"),
    (2, "1998-09-03", 20, 200.0, 0.0, "A"),
    (3, "1994-05-01", 5, 50.0, 0.5, "R"),
]
CUSTOMER = [("13-123-4567",), ("31-999-0000",), (None,)]


@pytest.fixture(scope="module")
def db():
    connection = sqlite3.connect(":memory:")
    connection.execute("CREATE TABLE hits (id INTEGER, EventTime TEXT, EventDate TEXT, URL TEXT, CounterID INTEGER, "
                       "ResolutionWidth INTEGER, UserID INTEGER, SearchPhrase TEXT)")
    connection.executemany("INSERT INTO hits VALUES (?, ?, ?, ?, ?, ?, ?, ?)", HITS)
    connection.execute("CREATE TABLE lineitem (l_orderkey INTEGER, l_shipdate TEXT, l_quantity INTEGER, "
                       "l_extendedprice REAL, l_discount REAL, l_returnflag TEXT)")
    connection.executemany("INSERT INTO lineitem VALUES (?, ?, ?, ?, ?, ?)", LINEITEM)
    connection.execute("CREATE TABLE customer (c_phone TEXT)")
    connection.executemany("INSERT INTO customer VALUES (?)", CUSTOMER)
    yield connection
    connection.close()


# (source, target, SQL) -> the exact text written for SQLite (and a few neighbours): dates and
# times as text, interval arithmetic as modifiers, weekday and week starts, CONCAT and
# CONCAT_WS with their sources' NULL handling, exact decimal literals.
TEXTS = [
    ("spark", "sqlite", "SELECT date '1998-12-01' - interval '90' day, CAST(d AS DATE) + interval '1' year FROM t",
     "SELECT DATE('1998-12-01', '-90 DAY'), MIN(DATE(DATE(d), '12 MONTH'), DATE(DATE(d), 'start of month', "
     "'12 MONTH', '+1 month', '-1 day')) FROM t"),
    # A column of unknown type may hold a timestamp, whose time DATE() would drop.
    ("spark", "sqlite", "SELECT d + interval '1' year FROM t",
     '!Unsupported: date and time arithmetic with INTERVAL values is not supported in sqlite'),
    ("postgres", "sqlite", "SELECT ts + interval '2 hours', CAST(x AS TIMESTAMP) + INTERVAL '1 day' FROM t",
     "SELECT DATETIME(ts, '2 HOUR'), DATETIME(DATETIME(x), '1 DAY') FROM t"),
    # Each step of a chain or of nested calls wraps the ones before it; a unit without a
    # modifier keeps its call around the steps inside. PostgreSQL's step of a date is a timestamp.
    ("postgres", "sqlite", "SELECT CAST(d AS DATE) + INTERVAL '1' DAY + INTERVAL '2' HOUR - INTERVAL '1' WEEK FROM t",
     "SELECT DATETIME(DATETIME(DATETIME(DATE(d), '1 DAY'), '2 HOUR'), '-7 DAY') FROM t"),
    ("oracle", "sqlite", "SELECT SYSDATE + 1 + 1/24 - 2 FROM t",
     "SELECT DATETIME(DATETIME(DATETIME(CURRENT_TIMESTAMP, '1 DAY'), '3600 SECOND'), '-2 DAY') FROM t"),
    ("tsql", "sqlite", "SELECT DATEADD(DAY, 1, DATEADD(HOUR, 2, CAST(d AS DATE))), "
                       "DATEADD(MILLISECOND, 1, DATEADD(DAY, 1, CAST(d AS DATE))) FROM t",
     "SELECT DATETIME(DATETIME(DATE(d), '2 HOUR'), '1 DAY'), DATEADD(MILLISECOND, 1, DATE(DATE(d), '1 DAY')) FROM t",
     "ignore"),
    ("mysql", "sqlite", "SELECT DATE_SUB(DATE_ADD(CAST(d AS DATE), INTERVAL 1 DAY), INTERVAL 3 WEEK) FROM t",
     "SELECT DATE(DATE(DATE(d), '1 DAY'), CAST(('3' * -1) * 7 AS TEXT) || ' DAY') FROM t"),
    ("postgres", "sqlite", "SELECT d + interval '1 year 2 months' FROM t",
     '!Unsupported: date and time arithmetic with INTERVAL values is not supported in sqlite'),
    ("postgres", "sqlite", 'SELECT CAST(x AS DATE), CAST(x AS TIMESTAMP), CAST(x AS TIME), '
                           "TIMESTAMP '2024-01-31 10:00:00' FROM t",
     "SELECT DATE(x), DATETIME(x), TIME(x), '2024-01-31 10:00:00' FROM t"),
    ("sqlite", "sqlite", 'SELECT CAST(x AS DATE) FROM t',
     'SELECT CAST(x AS DATE) FROM t'),
    ("duckdb", "sqlite", "SELECT DATE_DIFF('day', a, b), DATE_DIFF('month', a, b) FROM t",
     "SELECT CAST((JULIANDAY(DATE(b)) - JULIANDAY(DATE(a))) AS INTEGER), ((CAST(STRFTIME('%Y', "
     "b) AS INTEGER) - CAST(STRFTIME('%Y', a) AS INTEGER)) * 12 + (CAST(STRFTIME('%m', "
     "b) AS INTEGER) - CAST(STRFTIME('%m', a) AS INTEGER))) FROM t"),
    ("postgres", "sqlite", "SELECT CONCAT('a', x, 'b') FROM t",
     "SELECT 'a' || COALESCE(x, '') || 'b' FROM t"),
    ("mysql", "sqlite", "SELECT CONCAT('a', x), CONCAT_WS('-', 'a', x, 'b') FROM t",
     "SELECT 'a' || x, SUBSTR(COALESCE('-' || 'a', '') || COALESCE('-' || x, '') || COALESCE('-' || 'b', ''), "
     "LENGTH('-') + 1) FROM t"),
    ("snowflake", "sqlite", "SELECT CONCAT_WS('-', 'a', x) FROM t",
     "SELECT 'a' || '-' || x FROM t"),
    ("mysql", "sqlite", 'SELECT DAYOFMONTH(d), DAYOFYEAR(d) FROM t',
     "SELECT CAST(STRFTIME('%d', d) AS INTEGER), CAST(STRFTIME('%j', d) AS INTEGER) FROM t"),
    ("mysql", "postgres", 'SELECT DAYOFMONTH(d), DAYOFYEAR(d) FROM t',
     'SELECT EXTRACT(DAY FROM d), EXTRACT(DOY FROM d) FROM t'),
    ("bigquery", "sqlite", 'SELECT DATE_TRUNC(d, MONTH), DATE_TRUNC(d, WEEK), TIMESTAMP_TRUNC(ts, '
                           'WEEK(MONDAY)) FROM t',
     "SELECT STRFTIME('%Y-%m-01', d), DATE(d, '-' || CAST((CAST(STRFTIME('%w', "
     "d) AS INTEGER) + 7) % 7 AS TEXT) || ' days'), DATETIME(ts, 'start of day', "
     "'-' || CAST((CAST(STRFTIME('%w', ts) AS INTEGER) + 6) % 7 AS TEXT) || ' days') FROM t"),
    ("bigquery", "postgres", 'SELECT DATE_TRUNC(d, WEEK), DATE_TRUNC(d, ISOWEEK), TIMESTAMP_TRUNC(ts, '
                             'MINUTE) FROM t',
     "SELECT CAST((DATE_TRUNC('WEEK', d + INTERVAL '1 DAY') - INTERVAL '1 DAY') AS DATE), CAST(DATE_TRUNC('WEEK', d) AS DATE), "
     "DATE_TRUNC('MINUTE', ts) FROM t"),
    ("spark", "sqlite", 'SELECT .06 - 0.01, 0.5 * 0.25, 0.01 - 0.06, 3 - 1 FROM t',
     'SELECT 0.05, 0.125, (-0.05), 3 - 1 FROM t'),
    ("bigquery", "sqlite", 'SELECT 0.06 - 0.01 FROM t',
     'SELECT 0.06 - 0.01 FROM t'),
]


def test_sqlite_forms_are_written():
    check(TEXTS)


def one(sql, row):
    return f"SELECT {sql} FROM hits WHERE id = {row}"


CORPUS = [
    # TPC-H, in Spark SQL.
    ("spark", "SELECT COUNT(*) FROM lineitem WHERE l_shipdate <= date '1998-12-01' - interval '90' day", [(2,)]),
    ("spark", "SELECT COUNT(*) FROM lineitem WHERE l_shipdate >= date '1994-01-01' "
              "AND l_shipdate < date '1994-01-01' + interval '1' year", [(1,)]),
    ("spark", "SELECT l_returnflag, SUM(l_extendedprice * (1 - l_discount)), AVG(l_quantity) FROM lineitem "
              "GROUP BY l_returnflag ORDER BY l_returnflag", [("A", 290.0, 15.0), ("R", 25.0, 5.0)]),
    ("spark", "SELECT EXTRACT(YEAR FROM l_shipdate) AS y, COUNT(*) FROM lineitem "
              "GROUP BY EXTRACT(YEAR FROM l_shipdate) ORDER BY y", [(1994, 1), (1998, 2)]),
    ("spark", "SELECT substring(c_phone, 1, 2) AS cntrycode FROM customer ORDER BY cntrycode",
     [(None,), ("13",), ("31",)]),
    # ClickBench, in each system's own dialect.
    ("postgres", "SELECT DATE_TRUNC('minute', EventTime) AS M, COUNT(*) FROM hits WHERE CounterID = 62 "
                 "GROUP BY DATE_TRUNC('minute', EventTime) ORDER BY M",
     [("2013-07-15 12:34:00", 1), ("2013-07-15 12:35:00", 1), ("2013-08-01 00:00:00", 1)]),
    ("snowflake", "SELECT DATE_TRUNC('minute', EventTime) AS M FROM hits WHERE id = 1", [("2013-07-15 12:34:00",)]),
    ("duckdb", "SELECT DATE_TRUNC('minute', EventTime) AS M FROM hits WHERE id = 2", [("2013-07-15 12:35:00",)]),
    ("bigquery", "SELECT DATE_TRUNC(EventTime, MINUTE) AS M FROM hits WHERE id = 3", [("2013-07-31 23:59:00",)]),
    ("mysql", "SELECT extract(minute FROM EventTime) AS m, COUNT(*) FROM hits GROUP BY m ORDER BY m",
     [(0, 1), (34, 1), (35, 1), (59, 1)]),
    ("postgres", "SELECT CounterID, AVG(length(URL)) AS l, COUNT(*) AS c FROM hits WHERE URL <> '' "
                 "GROUP BY CounterID ORDER BY CounterID", [(17, 28.0, 1), (62, 18.5, 2)]),
    ("postgres", "SELECT COUNT(*) FROM hits WHERE URL LIKE '%google%'", [(2,)]),
]

EXAMPLES = [
    # String positions, 1-based, 0 when absent, from a start position.
    ("postgres", one("STRPOS(URL, 'google'), STRPOS(URL, 'x')", 1), [(8, 0)]),
    ("mysql", one("INSTR(URL, 'google'), LOCATE('o', URL, 11), LOCATE('google', URL)", 1), [(8, 16, 8)]),
    ("snowflake", one("POSITION('o', URL, 11), CHARINDEX('google', URL)", 1), [(16, 8)]),
    ("tsql", one("CHARINDEX('o', URL, 11), CHARINDEX('google', URL)", 1), [(16, 8)]),
    ("duckdb", one("STRPOS(URL, 'google'), POSITION('yandex' IN URL)", 2), [(0, 8)]),
    ("bigquery", one("STRPOS(URL, 'google'), INSTR(URL, 'o')", 1), [(8, 9)]),
    # Date addition and differences.
    ("snowflake", one("DATEDIFF(day, '2013-07-15', EventDate), DATEADD(month, 1, EventDate)", 3), [(16, "2013-08-31")]),
    ("tsql", one("DATEDIFF(month, '2013-07-31', EventDate), DATEDIFF(day, EventDate, '2013-08-11')", 4), [(1, 10)]),
    ("mysql", one("DATEDIFF(EventDate, '2013-07-01'), DATE_ADD(EventDate, INTERVAL 2 DAY)", 4), [(31, "2013-08-03")]),
    ("bigquery", "SELECT DATE_DIFF(DATE '2013-08-01', DATE '2013-07-15', DAY), DATE_TRUNC(DATE '2013-07-15', MONTH)",
     [(17, "2013-07-01")]),
    ("postgres", one("CAST(DATE_TRUNC('month', EventTime) AS DATE), EXTRACT(DOW FROM EventDate)", 3),
     [("2013-07-01", 3)]),
    ("postgres", one("CAST(EventTime AS TIMESTAMP) + INTERVAL '1 month', "
                     "TIMESTAMP '2024-01-31 10:00:00' + INTERVAL '1 month'", 3),
     [("2013-08-31 23:59:59", "2024-02-29 10:00:00")]),
    # DuckDB's weeks are whole sevens of days: Saturday to Monday is none.
    ("duckdb", "SELECT DATE_DIFF('week', DATE '2024-01-06', DATE '2024-01-08'), "
               "DATE_DIFF('month', DATE '2024-01-31', DATE '2024-02-01')", [(0, 1)]),
    ("bigquery", "SELECT DATE_TRUNC(DATE '2013-07-17', WEEK), TIMESTAMP_TRUNC(TIMESTAMP '2013-07-17 10:11:12', HOUR)",
     [("2013-07-14", "2013-07-17 10:00:00")]),
    ("duckdb", one("DATE_DIFF('day', CAST(EventDate AS DATE), DATE '2013-08-11'), DAYOFWEEK(EventDate)", 4), [(10, 4)]),
    ("mysql", one("DAYOFWEEK(EventDate), DAYOFMONTH(EventDate)", 4), [(5, 1)]),
    # NULL concatenation: PostgreSQL's CONCAT skips NULLs, MySQL's is NULL, || is NULL.
    ("postgres", one("CONCAT('a', SearchPhrase, 'b'), 'a' || SearchPhrase", 4), [("ab", None)]),
    ("mysql", one("CONCAT('a', SearchPhrase, 'b'), CONCAT_WS('-', 'a', SearchPhrase, 'b')", 4), [(None, "a-b")]),
    ("snowflake", one("CONCAT_WS('-', 'a', SearchPhrase), CONCAT('a', SearchPhrase)", 4), [(None, None)]),
    ("bigquery", one("CONCAT('a', SearchPhrase)", 4), [(None,)]),
    # Aggregation.
    ("snowflake", "SELECT COUNT_IF(CounterID = 62), MAX(URL) FROM hits", [(3, "https://www.google.de/search")]),
    ("bigquery", "SELECT COUNTIF(CounterID = 62), LOGICAL_AND(CounterID > 0) FROM hits", [(3, 1)]),
    ("postgres", "SELECT COUNT(*) FILTER (WHERE CounterID = 62), SUM(ResolutionWidth) FILTER (WHERE UserID = 10) "
                 "FROM hits", [(3, 2944)]),
    ("duckdb", "SELECT AVG(ResolutionWidth) FILTER (WHERE ResolutionWidth IS NOT NULL), MIN(URL) FROM hits",
     [(1248.0, "http://google.com/a")]),
    ("mysql", "SELECT GROUP_CONCAT(DISTINCT CounterID) FROM hits WHERE CounterID = 62", [("62",)]),
]


@pytest.mark.parametrize("source, sql, expected", CORPUS + EXAMPLES)
def test_expression_values_on_sqlite(db, source, sql, expected):
    text = m.transpile(sql, source, "sqlite", unsupported_level="raise")[0]
    assert db.execute(text).fetchall() == expected, text


def test_clickhouse_sums_without_group_by_keep_their_value_past_the_note(db):
    # Over no rows ClickHouse's SUM of a column that is not Nullable is 0, SQLite's NULL.
    sql = "SELECT SUM(ResolutionWidth), SUM(ResolutionWidth + 1), COUNT(DISTINCT UserID) FROM hits"
    with pytest.warns(UserWarning, match="ClickHouse aggregate over no rows"):
        [text] = m.transpile(sql, "clickhouse", "sqlite")
    assert db.execute(text).fetchall() == [(3744, 3747, 3)], text


def test_nested_month_steps_stop_growing_once_the_date_is_large():
    # Each month step writes its date twice: nested, the text would grow by a factor at every
    # level, so past a size the call is kept and noted.
    sql = "SELECT " + "DATE_ADD(" * 12 + "d" + ", INTERVAL 1 MONTH)" * 12 + " FROM t"
    with pytest.warns(UserWarning, match="date arithmetic on a value of more than 10000 nodes written twice"):
        [text] = m.transpile(sql, read="mysql", write="sqlite")
    assert text.startswith("SELECT DATE_ADD(") and len(text) < 300_000
    with pytest.raises(m.TranspileError, match="more than 10000 nodes written twice"):
        m.transpile(sql, read="mysql", write="sqlite", unsupported_level="raise")
