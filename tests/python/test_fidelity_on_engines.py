"""Translations that must keep a query's value, run on the real engines: each row's value is
the source engine's own (checked there too where the source is one of the engines), and every
target gives it or refuses the case with the unsupported note its transpile records. Families:
forms read and written back in their own dialect, and the cross-dialect rewrites that need
operand types or a function the target lacks."""

import math

import pytest

from engines import compare, known_values
from engines.value_table import value_table

VALUE_TABLE = value_table("fidelity")

# The engine a source dialect runs on, where it is one of the test engines.

# (source, SQL, expected value, or the column or rows of values over `vals`).
CASES = [
    # SQLite's second argument of group_concat is its separator: 3 + 0 + 4 + 11 characters and
    # three separators of two.
    ("sqlite", "SELECT length(group_concat(s, '::')) FROM vals", 24),
    ("sqlite", "SELECT group_concat(s, ' & ') FROM vals WHERE id = 1 OR id = 4", None),
    ("sqlite", "SELECT length(group_concat(s)) FROM vals", 21),
    ("sqlite", "SELECT length(group_concat(DISTINCT n)) FROM vals", 8),
    # PostgreSQL's FLOAT and FLOAT(25) and more are double precision, MySQL's REAL a DOUBLE:
    # 2^24 + 1 needs more than a single precision float's mantissa.
    ("postgres", "SELECT CAST(16777217 AS FLOAT)", 16777217),
    ("postgres", "SELECT CAST(16777217 AS FLOAT(53))", 16777217),
    ("postgres", "SELECT CAST(16777217 AS DOUBLE PRECISION)", 16777217),
    ("mysql", "SELECT CAST(16777217 AS DOUBLE)", 16777217),
    # Every SQLite integer is 64 bits.
    ("sqlite", "SELECT CAST('9000000000' AS INTEGER) + 1", 9000000001),
    ("sqlite", "SELECT CAST(4000000000 AS INT) * 2", 8000000000),
    ("sqlite", "SELECT CAST(n AS INTEGER) * 1000000000 FROM vals ORDER BY id", [7000000000, -7000000000, None, 0, 3000000000]),
    # The MySQL family's STDDEV, STD and VARIANCE are the population forms, PostgreSQL's the
    # sample ones: n holds 7, -7, 0 and 3, whose squared deviations add up to 104.75.
    ("mysql", "SELECT STDDEV(n), STD(n), VARIANCE(n) FROM vals",
     [(math.sqrt(104.75 / 4), math.sqrt(104.75 / 4), 104.75 / 4)]),
    ("postgres", "SELECT STDDEV(n), VARIANCE(n) FROM vals", [(math.sqrt(104.75 / 3), 104.75 / 3)]),
    # PostgreSQL's and SQLite's `/` of integers truncates toward zero, COUNT being an integer;
    # over operands of unknown type the MySQL family's `/` is noted, not guessed.
    ("postgres", "SELECT 7 / 2, -7 / 2, 7.0 / 2", [(3, -3, 3.5)]),
    ("postgres", "SELECT COUNT(*) / 2, COUNT(n) / 3 FROM vals", [(2, 1)]),
    ("postgres", "SELECT CAST(n AS INTEGER) / 2 FROM vals ORDER BY id", [3, -3, None, 0, 1]),
    ("postgres", "SELECT SUM(n) / COUNT(n) FROM vals", 0),
    ("sqlite", "SELECT 7 / 2, COUNT(*) / 2 FROM vals", [(3, 2)]),
    ("sqlite", "SELECT (n + 1) / 2 FROM vals ORDER BY id", [4, -3, None, 0, 2]),
    # x'303132' is three bytes in SQLite and MySQL, a string of 24 bits in PostgreSQL.
    ("sqlite", "SELECT length(x'303132')", 3),
    ("mysql", "SELECT LENGTH(x'303132')", 3),
    ("sqlite", "SELECT x'303132' = CAST('012' AS BLOB)", 1),
    # SQLite's MAX and MIN of several values are NULL where any value is.
    ("sqlite", "SELECT MAX(1, NULL, 3), MIN(2, 5), MAX(1, 4)", [(None, 2, 4)]),
    ("sqlite", "SELECT MAX(n, id) FROM vals ORDER BY id", [7, 2, None, 4, 5]),
    # SQLite's IN () is false for every value, NULL too.
    ("sqlite", "SELECT 1 IN (), 1 NOT IN (), NULL IN ()", [(0, 1, 0)]),
    ("sqlite", "SELECT COUNT(*) FROM vals WHERE n NOT IN ()", 5),
    # SQLite's index hints choose a plan, not rows: others are given the query without them.
    ("sqlite", "SELECT COUNT(*) FROM vals NOT INDEXED WHERE id > 1", 4),
    # SQLite's total() is a float sum, 0.0 over no rows or only NULLs.
    ("sqlite", "SELECT total(n), total(DISTINCT n) FROM vals", [(3.0, 3.0)]),
    ("sqlite", "SELECT total(n) FROM vals WHERE id > 10", 0.0),
    ("sqlite", "SELECT total(x) FROM vals WHERE id = 3", 0.0),
]

# The targets that refuse a case, with the note their transpile records.
REFUSED = {
    # SQLite has no standard deviation or variance.
    **{(source, sql): {"sqlite": "Unsupported: the STDDEV and VARIANCE family is not supported in sqlite"}
       for source, sql in (("mysql", "SELECT STDDEV(n), STD(n), VARIANCE(n) FROM vals"),
                           ("postgres", "SELECT STDDEV(n), VARIANCE(n) FROM vals"))},
    ("sqlite", "SELECT COUNT(*) FROM vals NOT INDEXED WHERE id > 1"): {
        target: f"Unsupported: SQLite's INDEXED BY and NOT INDEXED is not supported in {name}"
        for target, name in (("postgres", "postgresql"), ("mysql", "mysql"), ("duckdb", "duckdb"))},
    ("sqlite", "SELECT (n + 1) / 2 FROM vals ORDER BY id"): {
        "mysql": "Unsupported: integer division of values of unknown type is not supported in mysql"},
    # PostgreSQL's quotient of a SUM of decimals is exact, DuckDB's a double.
    ("postgres", "SELECT SUM(n) / COUNT(n) FROM vals"): {
        "mysql": "Unsupported: integer division of values of unknown type is not supported in mysql",
        "duckdb": "Unsupported: a division of a value of unknown type, exact where it is a decimal and a double in DuckDB, "
                  "is not supported in duckdb"},
}

# Cases whose value depends on the order rows reach an aggregate: checked as a set of parts.
SPLIT = {("sqlite", "SELECT group_concat(s, ' & ') FROM vals WHERE id = 1 OR id = 4"): (" & ", {"abc", "ab  "})}


@pytest.fixture(scope="module")
def value_table():
    return known_values.databases(VALUE_TABLE)


def _split_outcomes(m, databases):
    wrong = []
    for (source, sql), (separator, parts) in SPLIT.items():
        for target in known_values.TARGETS:
            [text] = m.transpile(sql, read=source, write=target, unsupported_level="raise")
            [(found,)] = databases[target].execute(text)
            if set(found.split(separator)) != parts:
                wrong.append(f"{target}: {sql}: gives {found!r}")
    return wrong


@pytest.mark.parametrize("source", sorted({case[0] for case in CASES}))
def test_translations_give_the_source_value_on_every_engine(m, value_table, source):
    cases = [case for case in CASES if case[0] == source and (case[0], case[1]) not in SPLIT]
    wrong = known_values.wrong_outcomes(m, value_table, cases, REFUSED, {}, exact_text=True)
    if source == "sqlite":
        wrong += _split_outcomes(m, value_table)
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("source", sorted({case[0] for case in CASES} & set(known_values.SOURCE_ENGINE)))
def test_the_expected_values_are_the_source_engines_own(value_table, source):
    engine = value_table[known_values.SOURCE_ENGINE[source]]
    wrong = []
    for case_source, sql, expected in CASES:
        if case_source != source or (case_source, sql) in SPLIT:
            continue
        found = known_values.normal_rows(engine.execute(sql), exact_text=True)
        want = known_values.expected_rows(expected, exact_text=True)
        if len(found) != len(want) or not all(compare.rows_agree(a, b) for a, b in zip(found, want)):
            wrong.append(f"{sql}: {found!r}")
    assert not wrong, "\n".join(wrong)


# Statements read and written back in their own dialect, each still one statement that its
# engine runs.
OWN_ENGINE_STATEMENTS = {
    "mysql": ["CREATE TABLE fid_a (a INT)", "ALTER TABLE fid_a ALGORITHM = COPY", "ALTER TABLE fid_a LOCK = SHARED",
              "ALTER TABLE fid_a ALGORITHM = INPLACE, LOCK = NONE", "DROP TABLE fid_a"],
    "postgres": ["CREATE TABLE fid_b (a INT, f FLOAT, g FLOAT(53), EXCLUDE USING btree (a WITH =) DEFERRABLE INITIALLY DEFERRED)",
                 "INSERT INTO fid_b VALUES (1, 16777217, 16777217)", "SELECT f, g FROM fid_b", "DROP TABLE fid_b"],
    "sqlite": ["CREATE TABLE fid_c (a INT)", "CREATE TABLE fid_d (a INT)",
               "CREATE TRIGGER fid_t INSERT ON fid_c BEGIN INSERT INTO fid_d VALUES (1); INSERT INTO fid_d VALUES (2); END",
               "INSERT INTO fid_c VALUES (0)", "SELECT COUNT(*) FROM fid_d", "DROP TABLE fid_c", "DROP TABLE fid_d"],
}
OWN_ENGINE_ROWS = {"postgres": [(16777217.0, 16777217.0)], "sqlite": [(2,)]}


@pytest.mark.parametrize("engine", sorted(OWN_ENGINE_STATEMENTS))
def test_statements_written_back_run_on_their_own_engine(m, value_table, engine):
    rows = None
    for sql in OWN_ENGINE_STATEMENTS[engine]:
        [text] = m.transpile(sql, read=engine, write=engine, unsupported_level="raise")
        if sql.startswith("SELECT"):
            rows = known_values.normal_rows(value_table[engine].execute(text))
            continue
        cursor = value_table[engine].connection.cursor()
        cursor.execute(text)
        cursor.close()
    if engine in OWN_ENGINE_ROWS:
        assert rows == known_values.normal_rows(OWN_ENGINE_ROWS[engine])


def test_a_sqlite_update_assigning_a_column_twice_keeps_the_last_on_every_engine(m, value_table):
    sql = "UPDATE fid_u SET a = 5, b = 2, a = a + 10"
    found = {}
    for engine in known_values.TARGETS:
        database = value_table[engine]
        [text] = m.transpile(sql, read="sqlite", write=engine, unsupported_level="raise")
        cursor = database.connection.cursor()
        for statement in ("CREATE TABLE fid_u (a INT, b INT)", "INSERT INTO fid_u VALUES (1, 1)", text):
            cursor.execute(statement)
        cursor.close()
        found[engine] = known_values.normal_rows(database.execute("SELECT a, b FROM fid_u"))
        cursor = database.connection.cursor()
        cursor.execute("DROP TABLE fid_u")
        cursor.close()
    assert found == {engine: known_values.normal_rows([(11, 2)]) for engine in known_values.TARGETS}


def test_sqlite_conflict_actions_on_every_engine(m, value_table):
    statements = ["INSERT OR REPLACE INTO fid_r (a, b) VALUES (1, 5)", "INSERT OR IGNORE INTO fid_r (a, b) VALUES (1, 9)",
                  "INSERT OR ABORT INTO fid_r (a, b) VALUES (2, 2)", "REPLACE INTO fid_r (a, b) VALUES (2, 7)"]
    found = {}
    for engine in known_values.TARGETS:
        database = value_table[engine]
        cursor = database.connection.cursor()
        cursor.execute("CREATE TABLE fid_r (a INT PRIMARY KEY, b INT)")
        cursor.execute("INSERT INTO fid_r VALUES (1, 1)")
        try:
            for sql in statements:
                try:
                    [text] = m.transpile(sql, read="sqlite", write=engine, unsupported_level="raise")
                except m.TranspileError as refusal:
                    found.setdefault(engine, []).append(str(refusal))
                    continue
                cursor.execute(text)
            found.setdefault(engine, []).append(known_values.normal_rows(database.execute("SELECT a, b FROM fid_r ORDER BY a")))
        finally:
            cursor.execute("DROP TABLE fid_r")
            cursor.close()
    rows = known_values.normal_rows([(1, 5), (2, 7)])
    kept = known_values.normal_rows([(1, 1), (2, 2)])
    whole_row = "Unsupported: REPLACE of the whole row is not supported in "
    assert found == {
        "sqlite": [rows], "mysql": [rows],
        # DuckDB's OR REPLACE sets only the columns listed, SQLite's the others to their defaults.
        "duckdb": [whole_row + "duckdb", whole_row + "duckdb", kept],
        # PostgreSQL's ON CONFLICT DO UPDATE wants the conflict's columns, which the statement does not name.
        "postgres": [whole_row + "postgresql", whole_row + "postgresql", kept],
    }


def test_a_position_under_emulated_null_order_keeps_its_column_where_an_output_takes_its_name(m, postgres, mariadb):
    # MySQL's ORDER BY reads a bare name as an output first: the key written for ORDER BY 1
    # of `a AS b, b AS a` must be the column a, not the output a.
    rows = [(1, 3), (None, 2), (2, None), (3, 1)]
    sql = "SELECT a AS b, b AS a FROM fid_pos ORDER BY 1"
    results = []
    for connection, target in ((postgres, "postgres"), (mariadb, "mysql")):
        cursor = connection.cursor()
        cursor.execute("DROP TABLE IF EXISTS fid_pos")
        cursor.execute("CREATE TABLE fid_pos (a INT, b INT)")
        cursor.execute("INSERT INTO fid_pos VALUES " + ", ".join(
            "(" + ", ".join("NULL" if v is None else str(v) for v in row) + ")" for row in rows))
        [text] = m.transpile(sql, read="postgres", write=target)
        cursor.execute(text)
        results.append([tuple(row) for row in cursor.fetchall()])
        cursor.execute("DROP TABLE fid_pos")
        cursor.close()
    assert results[0] == results[1] == [(1, 3), (2, None), (3, 1), (None, 2)]
