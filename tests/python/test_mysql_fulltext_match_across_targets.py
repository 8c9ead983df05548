"""MySQL's MATCH (...) AGAINST (...) searches the full-text index MySQL keeps: PostgreSQL's own
search is its @@, the MySQL family keeps the form, and every other target that has no such
search gets a note, not the text as read."""

import pytest

from target_readback import TARGETS, fault
from transpiled import written_and_notes

SQL = "SELECT a FROM t WHERE MATCH (b) AGAINST ('x')"


@pytest.mark.parametrize("target", ["duckdb", "sqlite", "trino", "snowflake", "spark", "bigquery", "tsql",
                                    "oracle", "redshift", "hive"])
def test_match_against_is_noted_where_the_target_has_no_such_search(target):
    assert f"MATCH ... AGAINST is not supported in {target}" in written_and_notes("mysql", target, SQL)[1]


def test_match_against_holds_where_it_is_written_without_a_note(m):
    assert written_and_notes("mysql", "postgres", SQL) == (["SELECT a FROM t WHERE CAST(b @@ 'x' AS BOOLEAN)"], [])
    wrong = [f"{target}: {found}" for target in TARGETS if (found := fault(m, "mysql", SQL, target))]
    assert not wrong, "\n".join(wrong)
