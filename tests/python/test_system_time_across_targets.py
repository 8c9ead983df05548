"""T-SQL's FOR SYSTEM_TIME reads a system-versioned table's rows of another time. No other
target reads it of such a table (Fabric's warehouse keeps no history; BigQuery's, Snowflake's
and Oracle's time travel read any table within its retention), so every form of it, wherever
the table stands, is noted there; T-SQL keeps it and reads it back."""

import pytest

from target_readback import TARGETS, fault
from transpiled import assert_noted, written_and_notes

FORMS = [
    "SELECT * FROM t FOR SYSTEM_TIME AS OF '2020-01-01'",
    "SELECT * FROM t FOR SYSTEM_TIME ALL",
    "SELECT * FROM t FOR SYSTEM_TIME BETWEEN '2020-01-01' AND '2021-01-01'",
    "SELECT * FROM t FOR SYSTEM_TIME FROM '2020-01-01' TO '2021-01-01'",
    "SELECT * FROM t FOR SYSTEM_TIME CONTAINED IN ('2020-01-01', '2021-01-01')",
    "SELECT * FROM t FOR SYSTEM_TIME AS OF @d AS x JOIN u ON x.a = u.a",
    "SELECT * FROM (SELECT a FROM dbo.t FOR SYSTEM_TIME AS OF '2020-01-01') AS s",
    "WITH c AS (SELECT * FROM t FOR SYSTEM_TIME ALL) SELECT * FROM c",
    "INSERT INTO h SELECT * FROM t FOR SYSTEM_TIME ALL",
]
FEATURE = "time travel (FOR SYSTEM_TIME)"


@pytest.mark.parametrize("sql", FORMS)
def test_system_time_is_noted_in_every_target_but_tsql(m, sql):
    wrong = []
    for target in TARGETS:
        try:
            notes = written_and_notes("tsql", target, sql)[1]
        except m.TranspileError as refusal:
            notes = [str(refusal).removeprefix("Unsupported: ")]
        noted = any(n.startswith(FEATURE) for n in notes)
        if target in ("tsql", "generic"):
            if noted or (problem := fault(m, "tsql", sql, target)):
                wrong.append(f"{target}: {notes!r}")
        elif not noted:
            wrong.append(f"{target}: written without the note {notes!r}")
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("target", ["fabric", "postgres", "bigquery", "snowflake", "oracle"])
def test_system_time_is_refused_when_strict(target):
    assert_noted("tsql", target, FORMS[0], FEATURE)
