"""Translations that must keep a query's value, run on the real engines where they can be:
SQLite's columns outside GROUP BY, which other engines refuse, and a truncating integer
division reaching targets whose `/` keeps the fraction (Snowflake, ClickHouse, Oracle,
Exasol), where the written SQL is held to the form each target truncates with."""

import pytest

from engines import known_values
from engines.loading import SHORT_TEXT, rows_table

# k is the same on every row of a group g; id and n are not.
VALUES = [
    (1, "a", 7, 10),
    (2, "a", -7, 10),
    (3, "b", None, 20),
    (4, "b", 0, 20),
    (5, "c", 3, 30),
]


VALUE_TABLE = rows_table(
    "fidelity_groups", "groups_of", [("id", "INTEGER"), ("g", SHORT_TEXT), ("n", "INTEGER"), ("k", "INTEGER")], VALUES)

# SQLite's value of each query; a column outside GROUP BY takes one row's value.
BARE_COLUMNS = [
    ("SELECT g, k, COUNT(*) FROM groups_of GROUP BY g ORDER BY g", [("a", 10, 2), ("b", 20, 2), ("c", 30, 1)]),
    ("SELECT k + 1, COUNT(*) FROM groups_of WHERE g = 'b'", [(21, 2)]),
    ("SELECT g, COUNT(*) FROM groups_of GROUP BY g HAVING k > 10 ORDER BY g", [("b", 2), ("c", 1)]),
    ("SELECT g AS name, SUM(n) FROM groups_of GROUP BY 1 ORDER BY k DESC", [("c", 3), ("b", 0), ("a", 0)]),
    ("SELECT groups_of.k, total(n) FROM groups_of GROUP BY groups_of.g ORDER BY groups_of.g",
     [(10, 0.0), (20, 0.0), (30, 3.0)]),
    # A nested query whose FROM shows the column.
    ("SELECT id, (SELECT COUNT(*) + k FROM (SELECT g, k FROM groups_of) AS d WHERE d.g = groups_of.g) FROM groups_of "
     "ORDER BY id", [(1, 12), (2, 12), (3, 22), (4, 22), (5, 31)]),
]
_ANY_ROW = "SQLite's column outside GROUP BY, taken from any one row of its group"

# Beside a MIN or MAX, SQLite's bare column is the extreme row's: the one row with n = 7 in a,
# the row with 0 in b (NULL takes no part).
EXTREME_ROWS = [
    ("SELECT g, id, MAX(n) FROM groups_of GROUP BY g ORDER BY g", [("a", 1, 7), ("b", 4, 0), ("c", 5, 3)]),
    ("SELECT id, MIN(n) FROM groups_of", [(2, -7)]),
]
_EXTREME_ROW = "SQLite's column outside GROUP BY, taken from the row of a MIN or MAX"

# Queries that name no column outside their groups are written as they are.
GROUPED = [
    ("SELECT g, COUNT(*), MAX(k) FROM groups_of GROUP BY g ORDER BY g", [("a", 2, 10), ("b", 2, 20), ("c", 1, 30)]),
    ("SELECT TRIM(g), SUM(n) FROM groups_of GROUP BY TRIM(g) ORDER BY TRIM(g)", [("a", 0), ("b", 0), ("c", 3)]),
    ("SELECT G, COUNT(*) FROM groups_of GROUP BY g ORDER BY g", [("a", 2), ("b", 2), ("c", 1)]),
    ("SELECT g, (SELECT MAX(id) FROM groups_of AS o WHERE o.g = groups_of.g) FROM groups_of GROUP BY g ORDER BY g",
     [("a", 2), ("b", 4), ("c", 5)]),
    ("SELECT id, n FROM groups_of WHERE k = 30", [(5, 3)]),
    # An aggregate query's column of an enclosing query is one value there, never aggregated.
    ("SELECT id, (SELECT COUNT(*) + groups_of.n FROM groups_of AS o WHERE o.g = groups_of.g) FROM groups_of "
     "WHERE n IS NOT NULL ORDER BY id", [(1, 9), (2, -5), (4, 2), (5, 4)]),
    ("SELECT id, (SELECT COUNT(*) + n FROM (SELECT g FROM groups_of) AS d WHERE d.g = groups_of.g) FROM groups_of "
     "WHERE n IS NOT NULL ORDER BY id", [(1, 9), (2, -5), (4, 2), (5, 4)]),
    ("SELECT IIF(n > 0, 'p', 'q') AS sign, COUNT(*) AS c FROM groups_of GROUP BY sign ORDER BY c, sign",
     [("p", 2), ("q", 3)]),
]

# Whether a column of a nested aggregate query is its own FROM's or an enclosing one's, only
# the tables' columns tell: here o's (SQLite takes one row's k, the enclosing query's n).
AMBIGUOUS = [
    ("SELECT id, (SELECT COUNT(*) + k FROM groups_of AS o WHERE o.g = groups_of.g) FROM groups_of ORDER BY id",
     [(1, 12), (2, 12), (3, 22), (4, 22), (5, 31)]),
]
_AMBIGUOUS = "SQLite's column beside an aggregate of a nested query, of its own FROM or of an enclosing query's,"

NAMES = {"postgres": "postgresql", "mysql": "mysql"}
CASES = [("sqlite", sql, value) for sql, value in BARE_COLUMNS + EXTREME_ROWS + GROUPED + AMBIGUOUS]
REFUSED = {
    **{("sqlite", sql): {t: f"Unsupported: {_AMBIGUOUS} is not supported in {n}" for t, n in NAMES.items()}
       for sql, _ in AMBIGUOUS},
    **{("sqlite", sql): {t: f"Unsupported: {_ANY_ROW} is not supported in {n}" for t, n in NAMES.items()}
       for sql, _ in BARE_COLUMNS},
    **{("sqlite", sql): {t: f"Unsupported: {_EXTREME_ROW} is not supported in {n}" for t, n in NAMES.items()}
       for sql, _ in EXTREME_ROWS},
}
# DuckDB's ANY_VALUE takes any row too; its ARG_MIN and ARG_MAX take the extreme row, but
# none where every value of the MIN or MAX is NULL.
for _targets in REFUSED.values():
    _targets["duckdb"] = _targets["mysql"].replace("in mysql", "in duckdb")
for _sql, _ in EXTREME_ROWS:
    REFUSED["sqlite", _sql]["duckdb"] = ("Unsupported: SQLite's column outside GROUP BY, taken from any one row of a "
                                         "group whose MIN or MAX is NULL is not supported in duckdb")


@pytest.fixture(scope="module")
def value_table():
    return known_values.databases(VALUE_TABLE)


def test_sqlite_bare_columns_are_refused_or_kept_on_every_engine(m, value_table):
    wrong = known_values.wrong_outcomes(m, value_table, CASES, REFUSED, {})
    assert not wrong, "\n".join(wrong)


def test_the_expected_values_are_sqlites_own(value_table):
    wrong = known_values.source_engine_mismatches(value_table["sqlite"], CASES, "sqlite")
    assert not wrong, "\n".join(wrong)


# Past the note, the written query runs and gives SQLite's value wherever the group has one
# value of the column.
@pytest.mark.parametrize("target", sorted(NAMES))
def test_bare_columns_written_past_the_note_give_the_groups_value(m, value_table, target):
    wrong = []
    for sql, expected in BARE_COLUMNS:
        [text] = m.transpile(sql, read="sqlite", write=target, unsupported_level="ignore")
        found = known_values.normal_rows(value_table[target].execute(text))
        if found != known_values.expected_rows(expected):
            wrong.append(f"{text}: {found!r}")
    assert not wrong, "\n".join(wrong)


# Beside one MIN or MAX without a filter, DuckDB's ARG_MIN and ARG_MAX take the column from the
# extreme row, in HAVING and ORDER BY too; beside two the row is noted as before.
def test_extreme_rows_on_duckdb_give_sqlites_value(m, value_table):
    wrong = []
    for sql, expected in EXTREME_ROWS + [
            ("SELECT g, id + 1 AS j, MAX(n) FROM groups_of GROUP BY g HAVING id > 1 ORDER BY id", [("b", 5, 0), ("c", 6, 3)])]:
        [text] = m.transpile(sql, read="sqlite", write="duckdb", unsupported_level="ignore")
        found = known_values.normal_rows(value_table["duckdb"].execute(text))
        if found != known_values.expected_rows(expected) or "ARG_M" not in text:
            wrong.append(f"{text}: {found!r}")
    assert not wrong, "\n".join(wrong)
    with pytest.raises(m.TranspileError, match="taken from the row of a MIN or MAX"):
        m.transpile("SELECT g, id, MAX(n), MIN(n) FROM groups_of GROUP BY g", read="sqlite", write="duckdb",
                    unsupported_level="raise")


# The aggregate each target has for one value of the group; a bare item keeps its name.
@pytest.mark.parametrize("target, written", [
    ("duckdb", "SELECT g, ANY_VALUE(k) AS k, COUNT(*) FROM t GROUP BY g"),
    ("snowflake", "SELECT g, ANY_VALUE(k) AS k, COUNT(*) FROM t GROUP BY g"),
    ("bigquery", "SELECT g, any_value(k) AS k, COUNT(*) FROM t GROUP BY g"),
    ("clickhouse", "SELECT g, any(k) AS k, COUNT(*) FROM t GROUP BY g"),
    ("tsql", "SELECT g, MAX(k) AS k, COUNT_BIG(*) FROM t GROUP BY g"),
    ("postgres", "SELECT g, MIN(k) AS k, COUNT(*) FROM t GROUP BY g"),
    ("mysql", "SELECT g, MIN(k) AS k, COUNT(*) FROM t GROUP BY g"),
    ("sqlite", "SELECT g, k, COUNT(*) FROM t GROUP BY g"),
])
def test_bare_column_aggregate_per_target(m, target, written):
    assert m.transpile("SELECT g, k, COUNT(*) FROM t GROUP BY g", read="sqlite", write=target,
                       unsupported_level="ignore") == [written]


# Groupings SQLite reads only as calls still group their columns.
@pytest.mark.parametrize("sql, written", [
    ("SELECT a, b, SUM(c), GROUPING(a) FROM t GROUP BY ROLLUP(a, b)",
     "SELECT a, b, SUM(c), GROUPING(a) FROM t GROUP BY ROLLUP (a, b)"),
    ("SELECT a, SUM(c) FROM t GROUP BY CUBE(a)", "SELECT a, SUM(c) FROM t GROUP BY CUBE (a)"),
])
def test_columns_of_groupings_read_as_calls_are_grouped(m, sql, written):
    assert m.transpile(sql, read="sqlite", write="postgres", unsupported_level="raise") == [written]


# A truncating division of integers keeps its integer quotient where `/` keeps the fraction;
# over operands of unknown type it is noted.
DIVISIONS = [
    ("postgres", "snowflake", "SELECT 7 / 2, -7 / 2, COUNT(*) / 2 FROM t",
     "SELECT CAST(TRUNC(7 / 2) AS BIGINT), CAST(TRUNC(-7 / 2) AS BIGINT), CAST(TRUNC(COUNT(*) / 2) AS BIGINT) FROM t"),
    ("sqlite", "snowflake", "SELECT CAST(a AS INTEGER) / 3 FROM t", "SELECT CAST(TRUNC(CAST(TRUNC(a) AS BIGINT) / 3) AS BIGINT) FROM t"),
    # Past a million Snowflake's rounded quotient may reach the next integer (1999999999 / 10^9
    # is 2.000000): the multiple the dividend truncates to is divided instead.
    ("postgres", "snowflake", "SELECT COUNT(*) / 1000000000, CAST(a AS BIGINT) / CAST(b AS INT) FROM t",
     "SELECT CAST((COUNT(*) - MOD(COUNT(*), 1000000000)) / 1000000000 AS BIGINT), "
     "CAST((CAST(a AS BIGINT) - MOD(CAST(a AS BIGINT), NULLIF(CAST(b AS INT), 0))) / NULLIF(CAST(b AS INT), 0) AS BIGINT) FROM t"),
    ("sqlite", "clickhouse", "SELECT 7 / 2, -7 / 2, COUNT(*) / 2 FROM t",
     "SELECT intDiv(7, 2), intDiv(-7, 2), intDiv(COUNT(*), 2) FROM t"),
    ("fabric", "clickhouse", "SELECT 7 / 2", "SELECT intDiv(7, 2)"),
    ("trino", "clickhouse", "SELECT CAST(a AS INTEGER) / 2 FROM t", "SELECT intDiv(CAST(ROUND(a, 0) AS Nullable(Int32)), 2) FROM t"),
    ("postgres", "oracle", "SELECT 7 / 2 FROM t", "SELECT CAST(TRUNC(7 / 2) AS INT) FROM t"),
    ("trino", "exasol", "SELECT 7 / 2", "SELECT DIV(7, 2)"),
    # A fraction divides as one.
    ("postgres", "snowflake", "SELECT 7.0 / 2", "SELECT 7.0 / 2"),
    ("postgres", "oracle", "SELECT 7 / 2.0", "SELECT 7 / 2.0"),
]


@pytest.mark.parametrize("source, target, sql, written", DIVISIONS)
def test_integer_division_keeps_its_integer_quotient(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [written]


# An operand that may give another value when written twice keeps the rounded quotient, noted.
def test_snowflake_division_of_drawn_values_is_noted(m):
    with pytest.raises(m.TranspileError, match="Snowflake rounds to six places"):
        m.transpile("SELECT CAST(RANDOM() * 10 AS INT) / CAST(b AS INT) FROM t", read="postgres", write="snowflake",
                    unsupported_level="raise")


@pytest.mark.parametrize("source, target", [("postgres", "snowflake"), ("postgres", "oracle"), ("trino", "exasol"),
                                            ("sqlite", "clickhouse"), ("postgres", "clickhouse")])
def test_integer_division_of_unknown_operands_is_noted(m, source, target):
    with pytest.raises(m.TranspileError, match="Unsupported: .*division"):
        m.transpile("SELECT a / b FROM t", read=source, write=target, unsupported_level="raise")


# Inside a grouped output's tuple a number is a value, not another output: GROUP BY 1 of
# (1, 2) groups by the tuple, and reading it ends.
@pytest.mark.parametrize("sql, target, written", [
    ("SELECT (1, 2) GROUP BY 1", "postgres", "SELECT (1, 2) GROUP BY 1"),
    ("SELECT (1, p) AS p GROUP BY p", "mysql", "SELECT (1, p) AS p GROUP BY p"),
    ("SELECT (2, 1) AS t, k FROM x GROUP BY 1", "duckdb", "SELECT (2, 1) AS t, ANY_VALUE(k) AS k FROM x GROUP BY 1"),
])
def test_a_number_in_a_grouped_tuple_is_a_value(m, sql, target, written):
    assert m.transpile(sql, read="sqlite", write=target, unsupported_level="ignore") == [written]
