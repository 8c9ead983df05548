"""MySQL's STRAIGHT_JOIN is an inner join in the order written: TiDB and SingleStore keep it,
every other target gets the plain join (a cross join where no condition is given), the order
left to its planner. On the engines the join gives MariaDB's rows."""

import pytest

from engines import known_values
from engines.value_table import value_table
from target_readback import TARGETS, fault
from transpiled import written_and_notes

KEPT = {"mysql", "tidb", "singlestore"}
CASES = [
    ("SELECT a FROM t STRAIGHT_JOIN u ON t.a = u.a", "SELECT a FROM t JOIN u ON t.a = u.a"),
    ("SELECT a FROM t STRAIGHT_JOIN u USING (a)", "SELECT a FROM t JOIN u USING (a)"),
    ("SELECT a FROM t STRAIGHT_JOIN u", "SELECT a FROM t CROSS JOIN u"),
]


@pytest.mark.parametrize("sql, plain", CASES)
def test_straight_join_is_the_plain_join_where_the_target_has_none(m, sql, plain):
    wrong = []
    for target in ("postgres", "duckdb", "sqlite", "trino", "snowflake", "doris", "starrocks"):
        if (found := written_and_notes("mysql", target, sql)) != ([plain], []):
            wrong.append(f"{target}: {found!r}")
    for target in KEPT - {"mysql"}:
        if (found := written_and_notes("mysql", target, sql)) != ([sql], []):
            wrong.append(f"{target}: {found!r}")
    wrong += [f"{target}: {found}" for target in TARGETS if (found := fault(m, "mysql", sql, target))]
    assert not wrong, "\n".join(wrong)


@pytest.fixture(scope="module")
def databases():
    return known_values.databases(value_table("straight_join"))


@pytest.mark.parametrize("sql", [
    "SELECT v.id, w.id FROM vals v STRAIGHT_JOIN vals w ON v.n = w.n ORDER BY v.id, w.id",
    "SELECT COUNT(*) FROM vals v STRAIGHT_JOIN vals w",
])
def test_the_joins_give_mariadbs_rows(m, databases, sql):
    expected = [tuple(row) for row in databases["mysql"].execute(sql)]
    assert expected
    for target in ("postgres", "duckdb", "sqlite"):
        [text] = m.transpile(sql, read="mysql", write=target, unsupported_level="raise")
        assert "STRAIGHT_JOIN" not in text
        assert [tuple(row) for row in databases[target].execute(text)] == expected, (target, text)
