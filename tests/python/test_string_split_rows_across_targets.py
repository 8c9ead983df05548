"""T-SQL's STRING_SPLIT rows, most often joined by CROSS APPLY, as PostgreSQL's and DuckDB's
unnested split under the column value (and ordinal): a split of '' is one empty row there as in
T-SQL, one of NULL none. MySQL, MariaDB and SQLite have no such rows: noted. Run on the engines,
the translations give the rows T-SQL gives (computed by hand)."""

import pytest

from engines import known_values
from engines.loading import fixed_tables
from target_readback import TARGETS, faults
from transpiled import note, written_and_notes

APPLIED = "SELECT p.id, s.value FROM p CROSS APPLY STRING_SPLIT(p.tags, ',') AS s"
BARE = "SELECT value FROM STRING_SPLIT('a.b', '.')"
NUMBERED = "SELECT p.id, s.value, s.ordinal FROM p OUTER APPLY STRING_SPLIT(p.tags, ',', 1) s"
NAMED = "SELECT s.v FROM STRING_SPLIT('a,b', ',') AS s(v)"

WRITTEN = [
    (APPLIED, "postgres", "SELECT p.id, s.value FROM p CROSS JOIN LATERAL UNNEST(REGEXP_SPLIT_TO_ARRAY(p.tags, ',')) "
                          "AS s(value)"),
    (APPLIED, "duckdb", "SELECT p.id, s.value FROM p CROSS JOIN LATERAL UNNEST(STR_SPLIT(p.tags, ',')) AS s(value)"),
    # PostgreSQL's split takes a pattern: the separator's own characters are escaped.
    (BARE, "postgres", "SELECT value FROM UNNEST(REGEXP_SPLIT_TO_ARRAY('a.b', '\\.')) AS _split(value)"),
    (BARE, "duckdb", "SELECT value FROM UNNEST(STR_SPLIT('a.b', '.')) AS _split(value)"),
    (NUMBERED, "duckdb", "SELECT p.id, s.value, s.ordinal FROM p LEFT JOIN LATERAL UNNEST(STR_SPLIT(p.tags, ',')) "
                         "WITH ORDINALITY AS s(value, ordinal) ON TRUE"),
    (NAMED, "postgres", "SELECT s.v FROM UNNEST(REGEXP_SPLIT_TO_ARRAY('a,b', ',')) AS s(v)"),
]


@pytest.mark.parametrize("sql, target, text", WRITTEN)
def test_string_split_is_the_targets_unnested_split(sql, target, text):
    assert written_and_notes("tsql", target, sql) == ([text], [])


@pytest.mark.parametrize("sql, target", [
    (APPLIED, "mysql"), (APPLIED, "sqlite"), (BARE, "sqlite"), (APPLIED, "snowflake"),
    # An ordinal asked for by no constant, and PostgreSQL's pattern of a separator known only
    # when the query runs.
    ("SELECT value FROM STRING_SPLIT('a', ',', p.n)", "duckdb"),
    ("SELECT s.value FROM p CROSS APPLY STRING_SPLIT(p.tags, p.sep) s", "postgres"),
])
def test_string_split_is_noted_where_the_target_has_no_such_rows(sql, target):
    assert note("STRING_SPLIT", target).removeprefix("Unsupported: ") in written_and_notes("tsql", target, sql)[1]


def test_every_target_reads_back_what_it_is_written_without_a_note(m):
    cases = [("tsql", sql) for sql in (APPLIED, BARE, NUMBERED, NAMED,
                                       "SELECT id FROM p WHERE tags IN (SELECT value FROM STRING_SPLIT('x,y', ','))")]
    assert faults(m, cases, TARGETS) == []


DATASET = fixed_tables("string_split_rows", [
    "CREATE TABLE p (id INT, tags VARCHAR(20))",
    "INSERT INTO p VALUES (1, 'a,,b'), (2, ''), (3, NULL), (4, 'x'), (5, 'b,a,')",
])

CASES = [
    # Empty parts are rows; '' is one row, NULL none.
    ("tsql", APPLIED + " ORDER BY p.id, s.value",
     [(1, ""), (1, "a"), (1, "b"), (2, ""), (4, "x"), (5, ""), (5, "a"), (5, "b")]),
    ("tsql", "SELECT p.id, s.value FROM p OUTER APPLY STRING_SPLIT(p.tags, ',') s WHERE p.id < 5 ORDER BY p.id, s.value",
     [(1, ""), (1, "a"), (1, "b"), (2, ""), (3, None), (4, "x")]),
    ("tsql", NUMBERED + " WHERE p.id <> 3 ORDER BY p.id, s.ordinal",
     [(1, "a", 1), (1, "", 2), (1, "b", 3), (2, "", 1), (4, "x", 1), (5, "b", 1), (5, "a", 2), (5, "", 3)]),
    ("tsql", "SELECT value FROM STRING_SPLIT('c.d.', '.') ORDER BY value", ["", "c", "d"]),
    ("tsql", "SELECT id FROM p WHERE tags IN (SELECT value FROM STRING_SPLIT('x,', ',')) ORDER BY id", [2, 4]),
]
REFUSED = {("tsql", sql): {target: note("STRING_SPLIT", target) for target in ("sqlite", "mysql")}
           for _, sql, _ in CASES}

(value_table, test_translations_give_the_source_value_on_every_engine,
 _no_source_engine) = known_values.engine_value_tests(DATASET, CASES, REFUSED, known_values.SOURCE_ENGINE)
