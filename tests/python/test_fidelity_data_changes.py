"""Statements that change data, and the tables they make, transpiled from each engine's dialect
to the others and run there: after the statements, the rows read back from the table are those
the source engine holds (or the target refuses with the note its transpile records, or the case
is an open fault). Each case makes its own tables, so the engines start from the same rows."""

import re

import pytest

from engines import compare, differential, session
from engines.loading import fixed_tables

TARGETS = session.WITH_DUCKDB

_USING_JOIN = "DELETE FROM t USING u AS x JOIN u AS y ON y.id = x.id WHERE x.n = t.n AND y.id = t.id + 3"

# The rows every case starts from, in each dialect's own words: NULLs, ties, negatives, an
# empty text and letters outside ASCII.
_SOURCE_ROWS = "(1, 'ab', 10), (2, '', -3), (3, NULL, NULL), (4, 'Ärger', 10), (5, 'ñu', -3)"
SETUP = ["CREATE TABLE u (id INT PRIMARY KEY, s VARCHAR(10), n INT)", f"INSERT INTO u VALUES {_SOURCE_ROWS}"]

# (source, statements, the query reading the result back). Every table a case makes is
# dropped before it runs.
CASES = [
    # INSERT ... SELECT with casts into typed columns.
    *[(source, ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT, x DECIMAL(8, 2))",
                f"INSERT INTO t (id, s, n, x) SELECT id, CAST(n AS {text}), CAST(s = 'ab' AS INT), n / 4 FROM u"],
       "SELECT id, s, n, x FROM t ORDER BY id")
      for source, text in (("postgres", "VARCHAR(10)"), ("duckdb", "VARCHAR"), ("sqlite", "TEXT"), ("mysql", "CHAR(10)"))],
    # Upserts: the row already there updated from the one offered, or kept.
    ("postgres", ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT)",
                  "INSERT INTO t SELECT id, s, n FROM u WHERE id < 4",
                  "INSERT INTO t VALUES (1, 'x', 7), (9, 'y', 8) ON CONFLICT (id) DO UPDATE SET s = EXCLUDED.s, "
                  "n = t.n + EXCLUDED.n"], "SELECT * FROM t ORDER BY id"),
    ("postgres", ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT)",
                  "INSERT INTO t SELECT id, s, n FROM u WHERE id < 4",
                  "INSERT INTO t VALUES (1, 'x', 7), (9, 'y', 8) ON CONFLICT DO NOTHING"], "SELECT * FROM t ORDER BY id"),
    ("sqlite", ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT)",
                "INSERT INTO t SELECT id, s, n FROM u WHERE id < 4",
                "INSERT INTO t VALUES (1, 'x', 7), (9, 'y', 8) ON CONFLICT (id) DO UPDATE SET s = excluded.s "
                "WHERE t.n > 0"], "SELECT * FROM t ORDER BY id"),
    ("sqlite", ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT DEFAULT 5)",
                "INSERT INTO t SELECT id, s, n FROM u WHERE id < 4",
                "INSERT OR REPLACE INTO t (id, s) VALUES (1, 'x'), (9, 'y')"], "SELECT * FROM t ORDER BY id"),
    ("sqlite", ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT)",
                "INSERT INTO t SELECT id, s, n FROM u WHERE id < 4",
                "INSERT OR IGNORE INTO t VALUES (1, 'x', 7), (9, 'y', 8)"], "SELECT * FROM t ORDER BY id"),
    ("sqlite", ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT)",
                "REPLACE INTO t SELECT id, s, n FROM u"], "SELECT * FROM t ORDER BY id"),
    ("duckdb", ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT DEFAULT 5)",
                "INSERT INTO t SELECT id, s, n FROM u WHERE id < 4",
                "INSERT OR REPLACE INTO t (id, s) VALUES (1, 'x'), (9, 'y')"], "SELECT * FROM t ORDER BY id"),
    ("duckdb", ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT)",
                "INSERT INTO t SELECT id, s, n FROM u WHERE id < 4",
                "INSERT OR IGNORE INTO t VALUES (1, 'x', 7), (9, 'y', 8)"], "SELECT * FROM t ORDER BY id"),
    ("duckdb", ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT)",
                "INSERT INTO t SELECT id, s, n FROM u WHERE id < 4",
                "INSERT INTO t VALUES (1, 'x', 7), (9, 'y', 8) ON CONFLICT (id) DO UPDATE SET n = EXCLUDED.n * 2"],
     "SELECT * FROM t ORDER BY id"),
    ("mysql", ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT)",
               "INSERT INTO t SELECT id, s, n FROM u WHERE id < 4",
               "INSERT INTO t VALUES (1, 'x', 7), (9, 'y', 8) ON DUPLICATE KEY UPDATE s = VALUES(s), n = n + VALUES(n)"],
     "SELECT * FROM t ORDER BY id"),
    ("mysql", ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT DEFAULT 5)",
               "INSERT INTO t SELECT id, s, n FROM u WHERE id < 4",
               "REPLACE INTO t (id, s) VALUES (1, 'x'), (9, 'y')"], "SELECT * FROM t ORDER BY id"),
    ("mysql", ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT)",
               "INSERT INTO t SELECT id, s, n FROM u WHERE id < 4",
               "INSERT IGNORE INTO t VALUES (1, 'x', 7), (9, 'y', 8)"], "SELECT * FROM t ORDER BY id"),
    # UPDATE from a join, DELETE of the rows a join finds.
    *[(source, ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT)",
                "INSERT INTO t SELECT id, s, n FROM u", "INSERT INTO u VALUES (6, 'z', 10)", update],
       "SELECT * FROM t ORDER BY id")
      for source in ("postgres", "duckdb", "sqlite")
      for update in ("UPDATE t SET s = u.s || '!', n = u.id FROM u WHERE u.n = t.n AND u.id = t.id + 3",
                     "DELETE FROM t WHERE id IN (SELECT t.id FROM t JOIN u ON u.n = t.n AND u.id = t.id + 3)")],
    ("postgres", ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT)", "INSERT INTO t SELECT id, s, n FROM u",
                  "DELETE FROM t USING u WHERE u.n = t.n AND u.id = t.id + 3"], "SELECT * FROM t ORDER BY id"),
    ("duckdb", ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT)", "INSERT INTO t SELECT id, s, n FROM u",
                "DELETE FROM t USING u WHERE u.n = t.n AND u.id = t.id + 3"], "SELECT * FROM t ORDER BY id"),
    # USING sources with aliases and a join among them.
    *[(source, ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT)", "INSERT INTO t SELECT id, s, n FROM u",
                _USING_JOIN], "SELECT * FROM t ORDER BY id") for source in ("postgres", "duckdb")],
    ("mysql", ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT)", "INSERT INTO t SELECT id, s, n FROM u",
               "UPDATE t JOIN u ON u.n = t.n AND u.id = t.id + 3 SET t.s = CONCAT(u.s, '!'), t.n = u.id"],
     "SELECT * FROM t ORDER BY id"),
    ("mysql", ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT)", "INSERT INTO t SELECT id, s, n FROM u",
               "DELETE t FROM t JOIN u ON u.n = t.n AND u.id = t.id + 3"], "SELECT * FROM t ORDER BY id"),
    ("mysql", ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT)", "INSERT INTO t SELECT id, s, n FROM u",
               "DELETE FROM t USING t JOIN u ON u.n = t.n AND u.id = t.id + 3"], "SELECT * FROM t ORDER BY id"),
    ("postgres", ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT)", "INSERT INTO t SELECT id, s, n FROM u WHERE id < 4",
                  "MERGE INTO t USING u ON t.id = u.id WHEN MATCHED AND u.n < 0 THEN DELETE "
                  "WHEN MATCHED THEN UPDATE SET n = u.n + 1 WHEN NOT MATCHED THEN INSERT VALUES (u.id, u.s, u.n)"],
     "SELECT * FROM t ORDER BY id"),
    # Column types and defaults, the values inserted and read back.
    ("postgres", ["CREATE TABLE t (id INT, b BOOLEAN DEFAULT TRUE, x NUMERIC(6, 2) DEFAULT 1.5, s VARCHAR(4) DEFAULT 'é', "
                  "d DATE DEFAULT '2024-02-29', ts TIMESTAMP(3), f REAL, big BIGINT)",
                  "INSERT INTO t (id) VALUES (1)",
                  "INSERT INTO t VALUES (2, FALSE, -2.345, 'ñña', '1999-12-31', '2024-01-02 03:04:05.678', -0.5, -9007199254740993)"],
     "SELECT * FROM t ORDER BY id"),
    ("duckdb", ["CREATE TABLE t (id INT, b BOOLEAN DEFAULT TRUE, x DECIMAL(6, 2) DEFAULT 1.5, s VARCHAR DEFAULT 'é', "
                "d DATE DEFAULT DATE '2024-02-29', ts TIMESTAMP, f DOUBLE, big BIGINT)",
                "INSERT INTO t (id) VALUES (1)",
                "INSERT INTO t VALUES (2, FALSE, -2.345, 'ñña', '1999-12-31', '2024-01-02 03:04:05.678', -0.5, -9007199254740993)"],
     "SELECT * FROM t ORDER BY id"),
    ("mysql", ["CREATE TABLE t (id INT, b BOOLEAN DEFAULT TRUE, x DECIMAL(6, 2) DEFAULT 1.5, s VARCHAR(4) DEFAULT 'é', "
               "d DATE DEFAULT '2024-02-29', ts DATETIME(3), f DOUBLE, big BIGINT)",
               "INSERT INTO t (id) VALUES (1)",
               "INSERT INTO t VALUES (2, FALSE, -2.345, 'ñña', '1999-12-31', '2024-01-02 03:04:05.678', -0.5, -9007199254740993)"],
     "SELECT * FROM t ORDER BY id"),
    ("sqlite", ["CREATE TABLE t (id INTEGER, b BOOLEAN DEFAULT TRUE, x NUMERIC DEFAULT 1.5, s TEXT DEFAULT 'é', "
                "d DATE DEFAULT '2024-02-29', f REAL, big INTEGER)",
                "INSERT INTO t (id) VALUES (1)",
                "INSERT INTO t VALUES (2, FALSE, -2.25, 'ñña', '1999-12-31', -0.5, -9007199254740993)"],
     "SELECT * FROM t ORDER BY id"),
    # A bare DECIMAL is DECIMAL(10, 0) in MySQL and DECIMAL(18, 3) in DuckDB, unbounded elsewhere.
    ("mysql", ["CREATE TABLE t (id INT, x DECIMAL, y NUMERIC)",
               "INSERT INTO t VALUES (1, 1.5, -2.5), (2, 2.4999, 123456789.6)",
               "INSERT INTO t SELECT id + 2, CAST(n * 0.25 AS DECIMAL), CAST(n * -0.25 AS DECIMAL) FROM u"],
     "SELECT * FROM t ORDER BY id"),
    ("duckdb", ["CREATE TABLE t (id INT, x DECIMAL, y NUMERIC)",
                "INSERT INTO t VALUES (1, 1.23456, -0.0005), (2, 2.4999, 123456789.6)",
                "INSERT INTO t SELECT id + 2, CAST(n * 0.0625 AS DECIMAL), CAST(n * -0.0625 AS DECIMAL) FROM u"],
     "SELECT * FROM t ORDER BY id"),
    ("mysql", ["CREATE TABLE t AS SELECT id, CAST(n * 0.25 AS DECIMAL) AS x FROM u"], "SELECT * FROM t ORDER BY id"),
    # MySQL's cast to a bare DECIMAL rounds to a whole number, in a division and through CONVERT too.
    ("mysql", ["CREATE TABLE t (id INT, x DECIMAL(12, 4), y DECIMAL(12, 4))",
               "INSERT INTO t SELECT id, CONVERT(n * 0.15, DECIMAL), CAST(CAST(n * -0.25 AS DECIMAL) / 8 AS DECIMAL(12, 4)) "
               "FROM u"], "SELECT * FROM t ORDER BY id"),
    # SQLite's NUMERIC column keeps places and 64-bit integers: no bare DECIMAL of fixed places.
    ("sqlite", ["CREATE TABLE t (id INTEGER, x NUMERIC, y DECIMAL)",
                "INSERT INTO t VALUES (1, 1.2345, -0.0005), (2, 9007199254740993, -2.5), (3, 0.125, NULL)"],
     "SELECT * FROM t ORDER BY id"),
    # A truth value cast to a number: PostgreSQL casts one to INT alone.
    *[(source, ["CREATE TABLE t (id INT, a BIGINT, b DOUBLE PRECISION, c DECIMAL(4, 1))",
                f"INSERT INTO t SELECT id, CAST(s = 'ab' AS {big}), CAST(n > 0 AS {double}), CAST(s IS NULL AS DECIMAL(4, 1)) "
                "FROM u"], "SELECT * FROM t ORDER BY id")
      for source, big, double in (("sqlite", "INTEGER", "REAL"), ("mysql", "SIGNED", "DOUBLE"),
                                  ("duckdb", "BIGINT", "DOUBLE"))],
    # The types CREATE TABLE AS makes: what a later INSERT stores in them.
    *[(source, ["CREATE TABLE t AS SELECT id, n / 4 AS q, s, n * 1.5 AS x, n > 0 AS p FROM u",
                "INSERT INTO t VALUES (7, 7, 'seven', 2.25, " + ("1" if source in ("sqlite", "mysql") else "TRUE") + ")"],
       "SELECT * FROM t ORDER BY id") for source in TARGETS],
    # RETURNING.
    *[(source, ["CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT)", "INSERT INTO t SELECT id, s, n FROM u",
                "UPDATE t SET n = n + 1 WHERE n < 0 RETURNING id, n",
                "DELETE FROM t WHERE s = '' RETURNING *"], "SELECT * FROM t ORDER BY id")
      for source in ("postgres", "duckdb", "sqlite")],
]

_RATIO = "n / 4 FROM u"
_DIVISION = {"mysql": "Unsupported: integer division of values of unknown type is not supported in mysql"}
# PostgreSQL's quotient of a decimal column is exact, DuckDB's a double.
_DIVISION_AND_DOUBLE = {**_DIVISION, "duckdb": "Unsupported: a division of a value of unknown type, exact where it is a "
                                               "decimal and a double in DuckDB, is not supported in duckdb"}
_EXACT = {"postgres": "Unsupported: MySQL's exact quotient of values of unknown type is not supported in postgresql"}
# Each statement is transpiled alone: MySQL's clause fires on a clash with any unique key, and
# no statement here says which keys the table has.
_KEYS_UNKNOWN = {"mysql": "Unsupported: ON CONFLICT of a table whose unique keys are not known is not supported in mysql"}
_AS_IGNORE = {"mysql": "Unsupported: ON CONFLICT DO NOTHING as INSERT IGNORE, which skips rows that fail otherwise too, "
                       "is not supported in mysql"}
_WHOLE_ROW = "Unsupported: REPLACE of the whole row is not supported in "
_LISTED = "Unsupported: INSERT OR REPLACE of the columns listed is not supported in "
_RETURNING_MYSQL = {"mysql": "Unsupported: RETURNING is not supported in mysql"}
_CTAS_TYPES = "CREATE TABLE AS makes another type: an exact 1.5 is DECIMAL(2, 1) there, and SQLite's none"

# (source, last statement) to {target: the note}.
REFUSED = {
    ("postgres", "INSERT INTO t (id, s, n, x) SELECT id, CAST(n AS VARCHAR(10)), CAST(s = 'ab' AS INT), " + _RATIO):
        _DIVISION_AND_DOUBLE,
    ("sqlite", "INSERT INTO t (id, s, n, x) SELECT id, CAST(n AS TEXT), CAST(s = 'ab' AS INT), " + _RATIO): _DIVISION,
    ("mysql", "INSERT INTO t (id, s, n, x) SELECT id, CAST(n AS CHAR(10)), CAST(s = 'ab' AS INT), " + _RATIO): _EXACT,
    ("postgres", "INSERT INTO t VALUES (1, 'x', 7), (9, 'y', 8) ON CONFLICT (id) DO UPDATE SET s = EXCLUDED.s, "
                 "n = t.n + EXCLUDED.n"): _KEYS_UNKNOWN,
    ("postgres", "INSERT INTO t VALUES (1, 'x', 7), (9, 'y', 8) ON CONFLICT DO NOTHING"): _AS_IGNORE,
    ("sqlite", "INSERT INTO t VALUES (1, 'x', 7), (9, 'y', 8) ON CONFLICT (id) DO UPDATE SET s = excluded.s "
               "WHERE t.n > 0"): {"mysql": "Unsupported: ON CONFLICT ... DO UPDATE ... WHERE is not supported in mysql"},
    ("duckdb", "INSERT INTO t VALUES (1, 'x', 7), (9, 'y', 8) ON CONFLICT (id) DO UPDATE SET n = EXCLUDED.n * 2"): _KEYS_UNKNOWN,
    # SQLite's and MySQL's replace the whole row, DuckDB's the columns listed.
    ("sqlite", "INSERT OR REPLACE INTO t (id, s) VALUES (1, 'x'), (9, 'y')"): {
        "postgres": _WHOLE_ROW + "postgresql", "duckdb": _WHOLE_ROW + "duckdb"},
    ("sqlite", "REPLACE INTO t SELECT id, s, n FROM u"): {"postgres": _WHOLE_ROW + "postgresql"},
    ("mysql", "REPLACE INTO t (id, s) VALUES (1, 'x'), (9, 'y')"): {
        "postgres": _WHOLE_ROW + "postgresql", "duckdb": _WHOLE_ROW + "duckdb"},
    ("duckdb", "INSERT OR REPLACE INTO t (id, s) VALUES (1, 'x'), (9, 'y')"): {
        "sqlite": _LISTED + "sqlite", "postgres": _LISTED + "postgresql", "mysql": _LISTED + "mysql"},
    # PostgreSQL's DO UPDATE names the conflict key, which no statement here declares.
    ("mysql", "INSERT INTO t VALUES (1, 'x', 7), (9, 'y', 8) ON DUPLICATE KEY UPDATE s = VALUES(s), n = n + VALUES(n)"): {
        "postgres": "Unsupported: ON DUPLICATE KEY UPDATE of a table whose unique keys are not known is not supported in "
                    "postgresql"},
    **{(source, _USING_JOIN): {target: f"Unsupported: DELETE ... USING is not supported in {target}"
                               for target in ("sqlite", "mysql")} for source in ("postgres", "duckdb")},
    ("postgres", "MERGE INTO t USING u ON t.id = u.id WHEN MATCHED AND u.n < 0 THEN DELETE "
                 "WHEN MATCHED THEN UPDATE SET n = u.n + 1 WHEN NOT MATCHED THEN INSERT VALUES (u.id, u.s, u.n)"): {
        "sqlite": "Unsupported: MERGE is not supported in sqlite", "mysql": "Unsupported: MERGE is not supported in mysql"},
    ("sqlite", "INSERT INTO t VALUES (7, 7, 'seven', 2.25, 1)"): _DIVISION,
    ("postgres", "INSERT INTO t VALUES (7, 7, 'seven', 2.25, TRUE)"): _DIVISION_AND_DOUBLE,
    ("mysql", "INSERT INTO t VALUES (7, 7, 'seven', 2.25, 1)"): _EXACT,
    # DuckDB's bare DECIMAL holds 18 digits, 3 after the point; SQLite's column a double.
    ("duckdb", "INSERT INTO t SELECT id + 2, CAST(n * 0.0625 AS DECIMAL), CAST(n * -0.0625 AS DECIMAL) FROM u"): {
        "sqlite": "Generation error: a decimal column's digits past the 15th (held as a double) is not supported in sqlite"},
    # MySQL reads RETURNING after no statement, MariaDB after no UPDATE.
    **{(source, "DELETE FROM t WHERE s = '' RETURNING *"): _RETURNING_MYSQL for source in ("postgres", "duckdb", "sqlite")},
}

_TYPED_ROW = "INSERT INTO t VALUES (2, FALSE, -2.345, 'ñña', '1999-12-31', '2024-01-02 03:04:05.678', -0.5, -9007199254740993)"

# Faults found and not yet mended, with what the target does instead.
OPEN_FAULTS = {
    # SQLite's DECIMAL(6, 2) keeps -2.345 unrounded.
    **{(source, _TYPED_ROW): {"sqlite": "a DECIMAL(p, s) column is not rounded to its scale"}
       for source in ("postgres", "duckdb", "mysql")},
    ("mysql", "INSERT INTO t SELECT id + 2, CAST(n * 0.25 AS DECIMAL), CAST(n * -0.25 AS DECIMAL) FROM u"): {
        "sqlite": "a DECIMAL(p, s) column is not rounded to its scale"},
    ("sqlite", "INSERT INTO t VALUES (7, 7, 'seven', 2.25, 1)"): {"postgres": _CTAS_TYPES, "duckdb": _CTAS_TYPES},
    ("mysql", "INSERT INTO t VALUES (7, 7, 'seven', 2.25, 1)"): {"sqlite": _CTAS_TYPES},
    ("duckdb", "INSERT INTO t VALUES (7, 7, 'seven', 2.25, TRUE)"): {"sqlite": _CTAS_TYPES, "postgres": _CTAS_TYPES},
}

DATASET = fixed_tables("fidelity_data_changes")
_TABLES = ("t", "u", "c")


@pytest.fixture(scope="module")
def data_changes():
    return differential.engine_databases(session, DATASET, TARGETS)


_FRACTION = re.compile(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d+")


def _rows(rows):
    # A timestamp read as a value and one SQLite keeps as its text agree without trailing zeros.
    return [tuple(v.rstrip("0") if isinstance(v, str) and _FRACTION.fullmatch(v) else v for v in row)
            for row in compare.normal_rows(rows)]


def _apply(database, statements, read_back):
    """The rows read back after the statements (each (rows it returned)), from fresh tables."""
    for table in _TABLES:
        database.run(f"DROP TABLE IF EXISTS {table}")
    # Only RETURNING rows count: DuckDB answers any other change with the count of its rows.
    returned = [(_rows(database.run(sql)), "RETURNING" in sql) for sql in statements]
    return [rows for rows, kept in returned if kept], _rows(database.run(read_back))


def _translated(m, source, target, statements):
    return [text for sql in statements for text in m.transpile(sql, read=source, write=target,
                                                               unsupported_level="raise")]


def _agree(left, right):
    return len(left) == len(right) and all(compare.rows_agree(a, b) for a, b in zip(left, right))


def _outcome(m, databases, source, statements, read_back, target, expected):
    try:
        texts = _translated(m, source, target, SETUP + statements + [read_back])
    except (m.TranspileError, m.GenerateError) as refusal:
        return "refused", str(refusal)
    try:
        found = _apply(databases[target], texts[:-1], texts[-1])
    except Exception as error:
        return "fault", f"cannot run: {str(error).splitlines()[0]} in {texts!r}"
    returned, rows = found
    if len(returned) == len(expected[0]) and all(map(_agree, returned, expected[0])) and _agree(rows, expected[1]):
        return None
    return "fault", f"gives {found!r} for {expected!r} in {texts!r}"


def _listed(source, statements, target):
    key = (source, statements[-1])
    if target in REFUSED.get(key, {}):
        return "refused", REFUSED[key][target]
    if target in OPEN_FAULTS.get(key, {}):
        return "fault", OPEN_FAULTS[key][target]
    return None


@pytest.mark.parametrize("source", TARGETS)
def test_the_rows_after_the_statements_are_the_source_engines(m, data_changes, source):
    wrong = []
    for case_source, statements, read_back in CASES:
        if case_source != source:
            continue
        expected = _apply(data_changes[source], SETUP + statements, read_back)
        for target in TARGETS:
            if target == source:
                continue
            found = _outcome(m, data_changes, source, statements, read_back, target, expected)
            want = _listed(source, statements, target)
            if found != want and not (found and want and found[0] == want[0] == "fault"):
                wrong.append(f"{target}: {statements[0]}: {found or 'gives its rows'} (listed: {want or 'its rows'})")
    assert not wrong, "\n".join(wrong)
