"""Everyday queries moved from T-SQL, Snowflake, BigQuery, MySQL and Oracle into DuckDB,
PostgreSQL, MariaDB and SQLite, each translated and run on the four engines over small tables
with NULLs, ties, month ends and texts that do not convert: Snowflake's TO_VARCHAR,
DATE_FROM_PARTS, TIMEADD and SPLIT; UPDATE and DELETE of a table joined to others; BigQuery's
UNNEST WITH OFFSET, LEFT JOIN UNNEST and UNNEST of structs; a CTE that reads itself; MySQL's
ON DUPLICATE KEY UPDATE. Each translation gives the rows the source system defines (worked out
by hand from its documented rules: no engine of the source runs here) or is refused with the
note listed. Each table prints how many translations it ran and how many gave those rows."""

import pytest

from engines import compare, differential, known_values, session, target_parsers
from engines.loading import fixed_tables, rows_table

TARGETS = session.WITH_DUCKDB

_DATE = {"sqlite": "TEXT", "postgres": "DATE", "mysql": "DATE", "duckdb": "DATE"}
_TIMESTAMP = {"sqlite": "TEXT", "postgres": "TIMESTAMP", "mysql": "DATETIME", "duckdb": "TIMESTAMP"}
_TEXT = {"sqlite": "TEXT", "postgres": "VARCHAR(20)", "mysql": "VARCHAR(20)", "duckdb": "VARCHAR"}
# `emp (id, boss)`: a chain of bosses two deep and a second report of the top one; `p (id,
# tags)`: two tags, one, an empty text and a NULL.
_EMP = ["CREATE TABLE emp (id INT, boss INT)", "INSERT INTO emp VALUES (1, NULL), (2, 1), (3, 2), (4, 1)"]
_P = ["CREATE TABLE p (id INT, tags VARCHAR(20))", "INSERT INTO p VALUES (1, 'a,b'), (2, 'c'), (3, ''), (4, NULL)"]
# `ev (id, d, ts, s, n)`: month ends (a leap day among them), a midnight, a NULL row, an empty text.
QUERY_TABLES = rows_table("everyday_migration_idioms", "ev", [
    ("id", "INTEGER"), ("d", _DATE), ("ts", _TIMESTAMP), ("s", _TEXT), ("n", "INTEGER")], [
    (1, "2024-01-31", "2024-01-31 23:30:00", "a,b,,c", 1),
    (2, "2024-02-29", "2024-02-29 00:00:00", "", 14),
    (3, None, None, None, None),
    (4, "2023-12-31", "2023-12-31 12:05:09", "x", 0),
], {engine: _EMP + _P for engine in TARGETS})

_MONTH_LATER = "SELECT id, TIMEADD(month, 1, d) FROM ev ORDER BY id"
_NUMBERED_STRUCTS = "SELECT s.a, o FROM UNNEST([STRUCT(1 AS a), STRUCT(2)]) AS s WITH OFFSET AS o ORDER BY o"
_NUMBERED_DAYS = ("SELECT d, i FROM UNNEST(GENERATE_DATE_ARRAY('2024-01-30', '2024-02-02')) AS d WITH OFFSET AS i "
                  "ORDER BY i")
_SPLIT_SIZE = "SELECT id, ARRAY_SIZE(SPLIT(s, ',')) FROM ev ORDER BY id"
_SPLIT_SECOND = "SELECT id, SPLIT(s, ',')[1] FROM ev ORDER BY id"

# (item, source, query, the rows the source system gives).
_COUNTER = "WITH n (i) AS (SELECT 1 FROM dual UNION ALL SELECT i + 1 FROM n WHERE i < 3) SELECT i FROM n ORDER BY i"
QUERIES = [
    # Snowflake's other names of TO_CHAR and DATEADD, its DATE_FROM_PARTS that carries a month
    # or day past its range into the next, and its SPLIT that keeps empty texts.
    ("6", "snowflake", "SELECT id, TO_VARCHAR(d, 'YYYY-MM-DD') FROM ev ORDER BY id",
     [(1, "2024-01-31"), (2, "2024-02-29"), (3, None), (4, "2023-12-31")]),
    ("6", "snowflake", "SELECT id, TO_VARCHAR(ts, 'DD/MM/YYYY HH24:MI:SS') FROM ev ORDER BY id",
     [(1, "31/01/2024 23:30:00"), (2, "29/02/2024 00:00:00"), (3, None), (4, "31/12/2023 12:05:09")]),
    ("6", "snowflake", "SELECT id, TO_VARCHAR(d, 'MON DD, YYYY') FROM ev ORDER BY id",
     [(1, "Jan 31, 2024"), (2, "Feb 29, 2024"), (3, None), (4, "Dec 31, 2023")]),
    ("6", "snowflake", "SELECT id, DATE_FROM_PARTS(2024, n + 1, 0) FROM ev ORDER BY id",
     [(1, "2024-01-31"), (2, "2025-02-28"), (3, None), (4, "2023-12-31")]),
    ("6", "snowflake", "SELECT DATE_FROM_PARTS(2023, 14, 29), DATEFROMPARTS(2024, 2, 30), DATE_FROM_PARTS(2024, 0, 1)",
     [("2024-02-29", "2024-03-01", "2023-12-01")]),
    ("6", "snowflake", "SELECT id, TIMEADD(hour, 3, ts), TIMEADD(minute, -30, ts) FROM ev ORDER BY id",
     [(1, "2024-02-01 02:30:00", "2024-01-31 23:00:00"), (2, "2024-02-29 03:00:00", "2024-02-28 23:30:00"),
      (3, None, None), (4, "2023-12-31 15:05:09", "2023-12-31 11:35:09")]),
    # A month after the 31st is the month's last day; the column's type says the sum is a date.
    ("6", "snowflake", _MONTH_LATER, [(1, "2024-02-29"), (2, "2024-03-29"), (3, None), (4, "2024-01-31")]),
    ("6", "snowflake", "SELECT id, TIMEADD(month, 1, CAST(d AS DATE)) FROM ev ORDER BY id",
     [(1, "2024-02-29"), (2, "2024-03-29"), (3, None), (4, "2024-01-31")]),
    # Teradata's LOG of one argument is to base 10, as PostgreSQL's; MySQL's is natural.
    ("6", "teradata", "SELECT FLOOR(LOG(1000) + 0.5), FLOOR(LOG(0.01) + 0.5)", [(3, -2)]),
    ("6", "snowflake", _SPLIT_SIZE, [(1, 4), (2, 1), (3, None), (4, 1)]),
    ("6", "snowflake", _SPLIT_SECOND, [(1, "b"), (2, None), (3, None), (4, None)]),
    # BigQuery's offsets count from 0; a LEFT JOIN keeps the row of no elements; an array of
    # structs is a table of their fields.
    ("8", "bigquery", "SELECT p.id, tag, pos FROM p, UNNEST(SPLIT(p.tags, ',')) AS tag WITH OFFSET AS pos "
                      "ORDER BY p.id, pos",
     [(1, "a", 0), (1, "b", 1), (2, "c", 0), (3, "", 0)]),
    ("8", "bigquery", "SELECT p.id, tag FROM p LEFT JOIN UNNEST(SPLIT(p.tags, ',')) AS tag ORDER BY p.id, tag",
     [(1, "a"), (1, "b"), (2, "c"), (3, ""), (4, None)]),
    ("8", "bigquery", "SELECT p.id, tag, pos FROM p LEFT JOIN UNNEST(SPLIT(p.tags, ',')) AS tag WITH OFFSET AS pos "
                      "ORDER BY p.id, pos",
     [(1, "a", 0), (1, "b", 1), (2, "c", 0), (3, "", 0), (4, None, None)]),
    ("8", "bigquery", "SELECT p.id, COUNT(tag) FROM p CROSS JOIN UNNEST(SPLIT(p.tags, ',')) AS tag WITH OFFSET AS pos "
                      "WHERE pos > 0 GROUP BY p.id ORDER BY p.id",
     [(1, 1)]),
    ("8", "bigquery", "SELECT s.k, s.v FROM UNNEST([STRUCT('a' AS k, 1 AS v), STRUCT('b', NULL), STRUCT('a', 3)]) AS s "
                      "ORDER BY s.k, s.v",
     [("a", 1), ("a", 3), ("b", None)]),
    ("8", "bigquery", "SELECT p.id, kv.k, kv.v FROM p, UNNEST([STRUCT('id' AS k, p.id AS v), "
                      "STRUCT('len', LENGTH(p.tags))]) AS kv ORDER BY p.id, kv.k",
     [(1, "id", 1), (1, "len", 3), (2, "id", 2), (2, "len", 1), (3, "id", 3), (3, "len", 0), (4, "id", 4),
      (4, "len", None)]),
    ("8", "bigquery", _NUMBERED_STRUCTS, [(1, 0), (2, 1)]),
    ("8", "bigquery", _NUMBERED_DAYS, [("2024-01-30", 0), ("2024-01-31", 1), ("2024-02-01", 2), ("2024-02-02", 3)]),
    # A CTE that reads itself: recursive without the keyword in T-SQL, Oracle and Snowflake.
    ("10", "tsql", "WITH n AS (SELECT 1 AS i UNION ALL SELECT i + 1 FROM n WHERE i < 3) SELECT i FROM n ORDER BY i",
     [1, 2, 3]),
    ("10", "tsql", "WITH chain AS (SELECT id, 0 AS depth FROM emp WHERE boss IS NULL UNION ALL "
                   "SELECT e.id, c.depth + 1 FROM emp AS e JOIN chain AS c ON e.boss = c.id) "
                   "SELECT id, depth FROM chain ORDER BY depth DESC, id",
     [(3, 2), (2, 1), (4, 1), (1, 0)]),
    ("10", "tsql", "WITH base AS (SELECT 2 AS s), n AS (SELECT s AS i FROM base UNION ALL SELECT i * 2 FROM n "
                   "WHERE i < 16) SELECT i FROM n ORDER BY i",
     [2, 4, 8, 16]),
    ("10", "snowflake", "WITH n AS (SELECT 1 AS i UNION ALL SELECT i + 1 FROM n WHERE i < 3) SELECT i FROM n ORDER BY i",
     [1, 2, 3]),
    ("10", "oracle", _COUNTER, [1, 2, 3]),
]

# `orders` and `customers`, made afresh before each change: a customer of no tier's orders, an
# order of no customer, a customer without orders and a NULL status.
_SETUP = [
    "CREATE TABLE customers (id INT PRIMARY KEY, tier INT, name VARCHAR(10))",
    "INSERT INTO customers VALUES (10, 1, 'ann'), (20, 2, 'bob'), (30, 1, NULL), (40, NULL, 'dan')",
    "CREATE TABLE orders (id INT PRIMARY KEY, cid INT, status VARCHAR(10))",
    "INSERT INTO orders VALUES (1, 10, 'new'), (2, 20, 'new'), (3, 30, NULL), (4, NULL, 'old'), (5, 10, 'new')",
]
_DROPPED = ("orders", "customers", "t")
_ORDERS = "SELECT id, cid, status FROM orders ORDER BY id"
_CUSTOMERS = "SELECT id, tier, name FROM customers ORDER BY id"
_T = "SELECT * FROM t ORDER BY id"
_T_KEYED = "CREATE TABLE t (id INT PRIMARY KEY, b INT)"
_UNMATCHED_DELETE = "DELETE o FROM orders o LEFT JOIN customers c ON c.id = o.cid WHERE c.id IS NULL"
_UNQUALIFIED_SET = "UPDATE orders o JOIN customers c ON c.id = o.cid SET status = 'x' WHERE c.tier = 2"
_LEFT_JOINED_UPDATE = "UPDATE o SET status = COALESCE(c.name, '?') FROM orders o LEFT JOIN customers c ON c.id = o.cid"
_ROW_ALIAS = ("CREATE TABLE t (id INT, b INT, PRIMARY KEY (id)); INSERT INTO t VALUES (1, 5); "
              "INSERT INTO t VALUES (1, 2) AS v ON DUPLICATE KEY UPDATE b = t.b * v.b")
_UNCREATED_TABLE = ("INSERT INTO orders VALUES (1, 99, 'dup'), (6, 20, 'new') "
                    "ON DUPLICATE KEY UPDATE status = VALUES(status)")
_TWO_KEYS = ("CREATE TABLE t (id INT PRIMARY KEY, code VARCHAR(5) UNIQUE, b INT); "
             "INSERT INTO t VALUES (1, 'a', 1); INSERT INTO t VALUES (2, 'a', 5) ON DUPLICATE KEY UPDATE b = 9")
_SET_THEN_READ = ("CREATE TABLE t (id INT PRIMARY KEY, b INT, c INT); INSERT INTO t VALUES (1, 5, 0); "
                  "INSERT INTO t VALUES (1, 0, 0) ON DUPLICATE KEY UPDATE b = b + 1, c = b")

# (item, source, script, the query reading the result, the rows the source system leaves).
CHANGES = [
    # T-SQL's UPDATE names the FROM item it changes by its alias, or by its table's name.
    ("7", "tsql", "UPDATE o SET o.status = 'vip' FROM orders o JOIN customers c ON c.id = o.cid WHERE c.tier = 1",
     _ORDERS, [(1, 10, "vip"), (2, 20, "new"), (3, 30, "vip"), (4, None, "old"), (5, 10, "vip")]),
    ("7", "tsql", "UPDATE orders SET status = c.name FROM customers AS c INNER JOIN orders AS o ON c.id = o.cid "
                  "WHERE c.tier = 1 OR c.tier IS NULL",
     _ORDERS, [(1, 10, "ann"), (2, 20, "new"), (3, 30, None), (4, None, "old"), (5, 10, "ann")]),
    ("7", "tsql", "UPDATE orders SET status = c.name FROM customers c WHERE c.id = orders.cid AND c.tier = 2",
     _ORDERS, [(1, 10, "new"), (2, 20, "bob"), (3, 30, None), (4, None, "old"), (5, 10, "new")]),
    # Every order is changed, joined or not: no inner join of another table says that.
    ("7", "tsql", _LEFT_JOINED_UPDATE, _ORDERS, [(1, 10, "ann"), (2, 20, "bob"), (3, 30, "?"), (4, None, "?"), (5, 10, "ann")]),
    # The one reference without an alias is the changed table where it is joined to itself.
    ("7", "tsql", "UPDATE orders SET status = o2.status FROM orders JOIN orders AS o2 ON o2.id = orders.id + 1",
     _ORDERS, [(1, 10, "new"), (2, 20, None), (3, 30, "old"), (4, None, "new"), (5, 10, "new")]),
    ("7", "tsql", "DELETE o FROM orders o JOIN customers c ON c.id = o.cid WHERE c.tier = 1",
     _ORDERS, [(2, 20, "new"), (4, None, "old")]),
    ("7", "tsql", "DELETE c FROM orders o JOIN customers c ON c.id = o.cid WHERE o.status IS NULL",
     _CUSTOMERS, [(10, 1, "ann"), (20, 2, "bob"), (40, None, "dan")]),
    # A deleted table FROM does not name is joined to FROM's tables.
    *[("7", source, "DELETE orders FROM customers c WHERE c.id = orders.cid AND c.tier = 1",
       _ORDERS, [(2, 20, "new"), (4, None, "old")]) for source in ("tsql", "teradata")],
    ("7", "teradata", "DELETE o FROM orders o JOIN customers c ON c.id = o.cid WHERE c.tier = 1",
     _ORDERS, [(2, 20, "new"), (4, None, "old")]),
    # The rows no customer joins: an outer join of the deleted table.
    ("7", "tsql", _UNMATCHED_DELETE, _ORDERS, [(1, 10, "new"), (2, 20, "new"), (3, 30, None), (5, 10, "new")]),
    ("7", "mysql", "UPDATE orders o JOIN customers c ON c.id = o.cid SET o.status = CONCAT(c.name, '!') "
                   "WHERE c.tier = 1",
     _ORDERS, [(1, 10, "ann!"), (2, 20, "new"), (3, 30, None), (4, None, "old"), (5, 10, "ann!")]),
    ("7", "mysql", "UPDATE orders, customers SET orders.status = customers.name WHERE customers.id = orders.cid "
                   "AND customers.tier = 2",
     _ORDERS, [(1, 10, "new"), (2, 20, "bob"), (3, 30, None), (4, None, "old"), (5, 10, "new")]),
    # Which table an unqualified SET column is of, only the schema says.
    ("7", "mysql", _UNQUALIFIED_SET, _ORDERS,
     [(1, 10, "new"), (2, 20, "x"), (3, 30, None), (4, None, "old"), (5, 10, "new")]),
    ("7", "mysql", "DELETE o FROM orders o JOIN customers c ON c.id = o.cid WHERE c.name IS NULL OR c.tier = 2",
     _ORDERS, [(1, 10, "new"), (4, None, "old"), (5, 10, "new")]),
    ("7", "mysql", "DELETE FROM orders USING orders JOIN customers ON customers.id = orders.cid WHERE customers.tier = 1",
     _ORDERS, [(2, 20, "new"), (4, None, "old")]),
    # MySQL's upsert: the script's CREATE TABLE says the key; the offered row is VALUES(b).
    ("15", "mysql", f"{_T_KEYED}; INSERT INTO t VALUES (1, 5), (2, 6), (4, NULL); "
                    "INSERT INTO t VALUES (1, 7), (3, 1), (4, 2) ON DUPLICATE KEY UPDATE b = b + VALUES(b)",
     _T, [(1, 12), (2, 6), (3, 1), (4, None)]),
    ("15", "mysql", f"{_T_KEYED}; INSERT INTO t VALUES (1, 5), (2, NULL); "
                    "INSERT INTO t (id, b) VALUES (1, NULL), (2, 3) ON DUPLICATE KEY UPDATE b = COALESCE(VALUES(b), b)",
     _T, [(1, 5), (2, 3)]),
    ("15", "mysql", _ROW_ALIAS, _T, [(1, 10)]),
    # A table the script does not create: its keys are not known.
    ("15", "mysql", _UNCREATED_TABLE, _ORDERS, [(1, 10, "dup"), (2, 20, "new"), (3, 30, None), (4, None, "old"), (5, 10, "new"), (6, 20, "new")]),
    # A clash with either key updates the row MySQL finds.
    ("15", "mysql", _TWO_KEYS, "SELECT id, code, b FROM t ORDER BY id", [(1, "a", 9)]),
    # MySQL sets b before c reads it.
    ("15", "mysql", _SET_THEN_READ, _T, [(1, 6, 6)]),
]


def _note(feature, target):
    return f"Unsupported: {feature} is not supported in {'postgresql' if target == 'postgres' else target}"


def _noted(feature, *targets):
    return {target: _note(feature, target) for target in targets}


_OUTER_JOINED = "UPDATE ... FROM of a table it joins otherwise than by inner joins"

# (source, query or script) to {target: its note}: a form the target cannot say with the
# source's meaning.
REFUSED = {
    # MariaDB and SQLite have no arrays to unnest.
    **{("bigquery", sql): _noted("UNNEST WITH OFFSET positions counted from 0; UNNEST" if "WITH OFFSET" in sql else "UNNEST",
                                 "mysql", "sqlite") for item, _, sql, _ in QUERIES if item == "8"},
    # A struct's fields and its offset make no one numbered table.
    ("bigquery", _NUMBERED_STRUCTS): {**_noted("UNNEST WITH OFFSET of structs", "postgres", "duckdb"),
                                      **_noted("UNNEST WITH OFFSET positions counted from 0; UNNEST", "mysql", "sqlite")},
    ("bigquery", _NUMBERED_DAYS): _noted("a series of values", "mysql", "sqlite"),
    # The counter's type is its anchor's, which no column type says: i + 1 may add days to a DATE.
    ("oracle", _COUNTER): _noted("Oracle's + of a number and a value of unknown type (days added where that value is a "
                                 "DATE)", "postgres", "mysql", "sqlite", "duckdb"),
    ("snowflake", _MONTH_LATER): _noted("a step by days or more of a value of unknown type, which the target's sum makes "
                                        "a timestamp where it is a DATE,", "postgres", "duckdb"),
    ("snowflake", _SPLIT_SIZE): _noted("ARRAY_SIZE; SPLIT", "mysql", "sqlite"),
    ("snowflake", _SPLIT_SECOND): _noted("an array subscript; SPLIT", "mysql", "sqlite"),
    ("tsql", _LEFT_JOINED_UPDATE): _noted(_OUTER_JOINED, "postgres", "duckdb", "sqlite"),
    ("tsql", _UNMATCHED_DELETE): _noted("DELETE of tables joined otherwise than by inner joins", "postgres", "duckdb",
                                        "sqlite"),
    ("mysql", _UNQUALIFIED_SET): _noted("multi-table UPDATE", "postgres", "duckdb", "sqlite"),
    ("mysql", _UNCREATED_TABLE): _noted("ON DUPLICATE KEY UPDATE of a table whose unique keys are not known", "postgres"),
    ("mysql", _TWO_KEYS): _noted("ON DUPLICATE KEY UPDATE of a table with several unique keys", "postgres", "duckdb"),
    ("mysql", _SET_THEN_READ): _noted("ON DUPLICATE KEY UPDATE of a value that reads a column set before it",
                                      "postgres", "duckdb", "sqlite"),
}

# (source, script) to {target: why the engine standing in for it cannot run the text it reads}.
ENGINE_LIMITS = {
    ("mysql", _ROW_ALIAS): {"mysql": "MariaDB has no row alias after VALUES (MySQL 8.0.19 has)"},
}


@pytest.fixture(scope="module")
def query_tables():
    return differential.engine_databases(session, QUERY_TABLES, TARGETS)


@pytest.fixture(scope="module")
def change_tables():
    return differential.engine_databases(session, fixed_tables("everyday_migration_changes"), TARGETS)


def _listed(source, sql, target):
    note = REFUSED.get((source, sql), {}).get(target)
    return ("refused", note) if note else None


def _tally(item, outcomes):
    """Prints the item's count of translations run and of those that gave the source's rows;
    the lines of the outcomes that are not the listed ones."""
    ran = sum(1 for found, _ in outcomes if not found or found[0] == "fault")
    right = sum(1 for found, _ in outcomes if not found)
    refused = sum(1 for found, _ in outcomes if found and found[0] == "refused")
    print(f"\nitem {item}: {len(outcomes)} translations, {ran} run, {right} gave the source's rows, {refused} refused with a note")
    return [line for found, line in outcomes if line]


def _query_outcomes(m, databases, item):
    outcomes = []
    for case_item, source, sql, expected in QUERIES:
        if case_item != item:
            continue
        for target in TARGETS:
            found = known_values.outcome(m, databases, source, sql, expected, target)
            want = _listed(source, sql, target)
            outcomes.append((found, None if found == want else f"{target}: {sql}: {found or 'its rows'} "
                                                               f"(listed: {want or 'its rows'})"))
    return outcomes


def _changed_rows(database, texts, read_back):
    for table in _DROPPED:
        database.run(f"DROP TABLE IF EXISTS {table}")
    for sql in _SETUP + texts:
        database.run(sql)
    return compare.normal_rows(database.run(read_back))


def _change_outcome(m, databases, source, script, read_back, expected, target):
    """None when the script's translation leaves the expected rows, else ("refused", note) or
    ("fault", what it did instead)."""
    try:
        texts = m.transpile(script, read=source, write=target, unsupported_level="raise")
    except (m.TranspileError, m.GenerateError) as refusal:
        return ("refused", str(refusal)), None
    try:
        found = _changed_rows(databases[target], texts, read_back)
    except Exception as error:
        return ("fault", f"cannot run: {str(error).splitlines()[0]} in {texts!r}"), texts
    want = known_values.expected_rows(expected)
    agree = len(found) == len(want) and all(map(compare.rows_agree, found, want))
    return (None if agree else ("fault", f"gives {found!r} in {texts!r}")), texts


def _change_outcomes(m, databases, item):
    outcomes = []
    for case_item, source, script, read_back, expected in CHANGES:
        if case_item != item:
            continue
        for target in TARGETS:
            found, texts = _change_outcome(m, databases, source, script, read_back, expected, target)
            if limit := ENGINE_LIMITS.get((source, script), {}).get(target):
                if not (texts and found and found[1].startswith("cannot run")):
                    outcomes.append((found, f"{target}: {script}: {found or 'its rows'} (listed as an engine limit: "
                                            f"{limit})"))
                continue
            want = _listed(source, script, target)
            outcomes.append((found, None if found == want else f"{target}: {script}: {found or 'its rows'} "
                                                               f"(listed: {want or 'its rows'})"))
    return outcomes


@pytest.mark.parametrize("item", sorted({case[0] for case in QUERIES}))
def test_everyday_queries_give_the_source_rows(m, query_tables, item):
    wrong = _tally(item, _query_outcomes(m, query_tables, item))
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("item", sorted({case[0] for case in CHANGES}))
def test_everyday_changes_leave_the_source_rows(m, change_tables, item):
    wrong = _tally(item, _change_outcomes(m, change_tables, item))
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("target", ["postgres", "duckdb"])
def test_written_texts_are_read_by_the_targets_own_parser(m, target):
    if not target_parsers.available(target):
        pytest.skip(f"{target}'s parser is not installed here")
    scripts = [(source, sql) for _, source, sql, _ in QUERIES] + [(source, script) for _, source, script, _, _ in CHANGES]
    rejected = []
    for source, sql in scripts:
        try:
            texts = m.transpile(sql, read=source, write=target, unsupported_level="raise")
        except (m.TranspileError, m.GenerateError):
            continue
        rejected += [f"{text}: {reason}" for text in texts if (reason := target_parsers.rejection(target, text))]
    assert not rejected, "\n".join(rejected)
