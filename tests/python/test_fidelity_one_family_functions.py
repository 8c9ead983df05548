"""Functions that only one dialect or family has, passed by name into targets that lack them:
rewritten into the target's equivalent where one exists, else kept as written and noted
("<FUNCTION> is not supported in <target>", a warning at the default level, an error when
strict). The dialects that have the function get no note, nor does the generic target."""

import warnings

import pytest


def _name(target):
    return {"postgres": "postgresql"}.get(target, target)


# (source, SQL of one call, the function noted, the targets noted).
NOTED = [
    # DuckDB's compensated sum and mean.
    ("duckdb", "SELECT FAVG(x) FROM t", "FAVG", ("sqlite", "postgres", "mysql", "trino", "clickhouse", "snowflake")),
    ("duckdb", "SELECT fsum(x) FROM t", "FSUM", ("sqlite", "postgres", "mysql", "bigquery", "tsql", "spark")),
]


@pytest.mark.parametrize("source, sql, function, targets", NOTED)
def test_a_function_of_one_family_is_noted_elsewhere(m, source, sql, function, targets):
    note = f"{function} is not supported in "
    for target in targets:
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            [text] = m.transpile(sql, read=source, write=target)
        assert f"{function}(" in text.upper(), (target, text)
        assert f"{note}{_name(target)}" in [str(w.message) for w in caught], target
        with pytest.raises(m.TranspileError):
            m.transpile(sql, read=source, write=target, unsupported_level="raise")


# (source, SQL, targets that have every call in it): no note, whatever the level.
KEPT = [
    ("duckdb", "SELECT FAVG(x), FSUM(x) FROM t", ("duckdb", "generic")),
    # Another source's call of the same name keeps it where that dialect is the target.
    ("postgres", "SELECT FAVG(x) FROM t", ("duckdb",)),
]


@pytest.mark.parametrize("source, sql, targets", KEPT)
def test_no_note_where_the_target_has_the_function(m, source, sql, targets):
    for target in targets:
        m.transpile(sql, read=source, write=target, unsupported_level="raise")
