"""MySQL's INSERT(s, pos, len, new) into T-SQL's STUFF: INSERT gives s unchanged for a
position outside it, NULL for any NULL argument and replaces the rest for a negative length,
where STUFF gives NULL, deletes and gives NULL. The CASE written around STUFF keeps MySQL's
value; Snowflake's INSERT, which also appends at the end, is noted there. Between MySQL and
Snowflake: Snowflake's INSERT appends at one past the end (MySQL's keeps the text) and takes a
length within the rest only."""


import pytest

from engines import differential, session
from engines.loading import fixed_tables

# (s, pos, len, new) and MySQL's value; T-SQL's LEN drops trailing spaces, hence 'abc '.
VALUES = [
    ("abc", 2, 1, "X", "aXc"),
    ("abc", 0, 1, "X", "abc"),
    ("abc", 4, 0, "X", "abc"),
    ("abc ", 4, 1, "X", "abcX"),
    ("abc", 2, -1, "X", "aX"),
    ("abc", 2, 10, "X", "aX"),
    ("abc", 9, 1, None, None),
    ("abc", 0, None, "X", None),
]


ONE_ROW = fixed_tables("fidelity_insert_as_stuff", ["CREATE TABLE t (id INTEGER)", "INSERT INTO t VALUES (1)"])


@pytest.fixture(scope="module")
def one_row():
    return differential.engine_databases(session, ONE_ROW)


def _literal(v):
    return "NULL" if v is None else (f"'{v}'" if isinstance(v, str) else str(v))


# The values the CASE around STUFF is built to give are MariaDB's own.
def test_the_source_values_are_mariadbs(one_row):
    cursor = one_row["mysql"].connection.cursor()
    for *args, expected in VALUES:
        cursor.execute(f"SELECT INSERT({', '.join(map(_literal, args))}) FROM t")
        assert cursor.fetchone()[0] == expected, args
    cursor.close()


@pytest.mark.parametrize("target", ["tsql", "fabric"])
def test_mysql_insert_keeps_its_value_around_stuff(m, target):
    assert m.transpile("SELECT INSERT(s, p, l, n) FROM t", read="mysql", write=target) == [
        "SELECT CASE WHEN n IS NULL OR l IS NULL THEN NULL ELSE CASE WHEN (p < 1 OR p > LEN(CONCAT(s, 'x')) - 1) THEN s "
        "ELSE STUFF(s, p, CASE WHEN l < 0 THEN LEN(CONCAT(s, 'x')) - 1 ELSE l END, n) END END FROM t"]


def test_snowflake_insert_into_stuff_is_noted(m):
    with pytest.warns(UserWarning, match="an INSERT position past the text"):
        assert m.transpile("SELECT INSERT(s, p, l, n) FROM t", read="snowflake", write="tsql") == [
            "SELECT STUFF(s, p, l, n) FROM t"]
    with pytest.raises(m.TranspileError, match="an INSERT position past the text"):
        m.transpile("SELECT INSERT(s, p, l, n) FROM t", read="snowflake", write="tsql", unsupported_level="raise")


# Snowflake's documented values: one past the end appends, any NULL argument gives NULL.
SNOWFLAKE_VALUES = [
    ("abc", 4, 0, "X", "abcX"),
    ("", 1, 0, "X", "X"),
    ("abc", 2, 1, "X", "aXc"),
    ("abc", 1, 3, "XYZ", "XYZ"),
    ("abc", 4, None, "X", None),
    ("abc", 4, 0, None, None),
    (None, 1, 0, "X", None),
]


def test_snowflake_insert_keeps_its_value_on_mariadb(m, one_row):
    cursor = one_row["mysql"].connection.cursor()
    for *args, expected in SNOWFLAKE_VALUES:
        [sql] = m.transpile(f"SELECT INSERT({', '.join(map(_literal, args))}) FROM t", read="snowflake", write="mysql",
                            unsupported_level="raise")
        cursor.execute(sql)
        assert cursor.fetchone()[0] == expected, (args, sql)
    cursor.close()


def test_mysql_insert_into_snowflake_keeps_the_text_outside_and_the_rest_replaced(m):
    assert m.transpile("SELECT INSERT(s, p, l, n) FROM t", read="mysql", write="snowflake", unsupported_level="raise") == [
        "SELECT CASE WHEN n IS NULL OR l IS NULL THEN NULL ELSE CASE WHEN (p < 1 OR p > LENGTH(s)) THEN s "
        "ELSE INSERT(s, p, CASE WHEN l < 0 OR l > LENGTH(s) - p + 1 THEN LENGTH(s) - p + 1 ELSE l END, n) END END FROM t"]
