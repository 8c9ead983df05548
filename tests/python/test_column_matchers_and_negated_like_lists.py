"""DuckDB's COLUMNS(...) stands for the columns whose names match, pass a test or are listed:
it is kept in DuckDB, ClickHouse keeps the pattern form it shares, and every other target notes
it (PostgreSQL's parser takes the call; the engine has no such function). NOT before LIKE ANY
or ALL negates the whole test, as Snowflake reads it, and a NOT LIKE ANY (p, q) holds where some
pattern does not match: NOT (a LIKE ALL (p, q)). Both are carried by the LIKE list's rewrite
where the target has no list, and on the engines give the rows the quantifiers' logic gives."""

import pytest

import _trelvane_sql as m
from engines import known_values
from engines.value_table import value_table
from target_readback import TARGETS, fault
from transpiled import assert_noted, written_and_notes

COLUMNS = [
    ("duckdb", "SELECT COLUMNS('a.*') FROM t", {"duckdb", "clickhouse"}),
    ("duckdb", "SELECT MIN(COLUMNS(c -> c LIKE 'a%')) FROM t", {"duckdb"}),
    ("duckdb", "SELECT COLUMNS(['a', 'b']) FROM t", {"duckdb"}),
    ("duckdb", "SELECT *COLUMNS('b') FROM t", {"duckdb"}),
    ("duckdb", "SELECT COLUMNS(*) + 1 FROM t", {"duckdb"}),
    # ClickHouse's list of columns has no DuckDB form.
    ("clickhouse", "SELECT COLUMNS('a'), COLUMNS(a, b) FROM t", {"clickhouse"}),
]


@pytest.mark.parametrize("source, sql, having", COLUMNS)
def test_columns_matchers_are_kept_where_the_target_expands_them_and_noted_elsewhere(source, sql, having):
    wrong = []
    for target in TARGETS:
        texts, notes = written_and_notes(source, target, sql)
        noted = "COLUMNS(...) is not supported in " + target.replace("postgres", "postgresql") in notes
        if target in having | {"generic"}:
            if noted or (problem := fault(m, source, sql, target)):
                wrong.append(f"{target}: {texts!r} {notes!r}")
        elif not noted:
            wrong.append(f"{target}: {texts!r} written without the note")
    assert not wrong, "\n".join(wrong)
    assert_noted(source, "postgres", sql.replace("c -> c LIKE 'a%'", "'x'"), "COLUMNS(...)")


# ---- NOT and LIKE ANY / ALL ----

def test_not_before_a_like_list_is_read_as_the_negated_test():
    # Not kept as raw text: the list's rewrite carries it.
    for sql in ("SELECT * FROM t WHERE NOT a LIKE ANY ('x%', 'y%')", "SELECT * FROM t WHERE NOT a ILIKE ALL ('x%', 'y%')"):
        assert "raw" not in repr(m.parse_one(sql, "snowflake")).lower(), sql
    # NOT (a LIKE ANY (...)) is a NOT LIKE ALL (...), and NOT (a LIKE ALL (...)) a NOT LIKE ANY (...).
    for prefixed, infixed in (("NOT a LIKE ANY ('x%', 'y%')", "a NOT LIKE ALL ('x%', 'y%')"),
                              ("NOT a ILIKE ALL ('x%', 'y%')", "a NOT ILIKE ANY ('x%', 'y%')")):
        assert m.parse_one(f"SELECT * FROM t WHERE {prefixed}", "snowflake") == m.parse_one(
            f"SELECT * FROM t WHERE {infixed}", "snowflake")
    # A NOT before a plain LIKE stays as written.
    assert "raw" in repr(m.parse_one("SELECT * FROM t WHERE NOT a LIKE 'x%'", "snowflake")).lower()


NEGATED_LISTS = [
    ("snowflake", "SELECT * FROM t WHERE NOT a LIKE ANY ('x%', 'y%')", {
        "postgres": "SELECT * FROM t WHERE NOT (a LIKE 'x%' OR a LIKE 'y%')",
        "duckdb": "SELECT * FROM t WHERE NOT (a LIKE 'x%' OR a LIKE 'y%')",
        "mysql": "SELECT * FROM t WHERE NOT (a LIKE 'x%' OR a LIKE 'y%')",
        **dict.fromkeys(("snowflake", "spark", "databricks", "generic"), "SELECT * FROM t WHERE a NOT LIKE ALL ('x%', 'y%')")}),
    ("snowflake", "SELECT * FROM t WHERE a NOT LIKE ANY ('x%', 'y%') AND b NOT ILIKE ALL ('z', 'w')", {
        "postgres": "SELECT * FROM t WHERE NOT (a LIKE 'x%' AND a LIKE 'y%') AND NOT (b ILIKE 'z' OR b ILIKE 'w')",
        "duckdb": "SELECT * FROM t WHERE NOT (a LIKE 'x%' AND a LIKE 'y%') AND NOT (b ILIKE 'z' OR b ILIKE 'w')",
        **dict.fromkeys(("snowflake", "spark"), "SELECT * FROM t WHERE a NOT LIKE ANY ('x%', 'y%') AND b NOT ILIKE ALL ('z', 'w')")}),
    # PostgreSQL's a NOT LIKE ANY (array) is the same quantified test.
    ("postgres", "SELECT * FROM t WHERE a NOT LIKE ANY (ARRAY['x%', 'y%'])", {
        "postgres": "SELECT * FROM t WHERE a NOT LIKE ANY(ARRAY['x%', 'y%'])",
        "duckdb": "SELECT * FROM t WHERE NOT (a LIKE 'x%' AND a LIKE 'y%')",
        "snowflake": "SELECT * FROM t WHERE NOT (a LIKE 'x%' AND a LIKE 'y%')"}),
]


@pytest.mark.parametrize("source, sql, texts", NEGATED_LISTS)
def test_a_negated_like_list_keeps_its_meaning_in_every_target(source, sql, texts):
    wrong = []
    for target in TARGETS:
        if target in texts and (found := written_and_notes(source, target, sql)) != ([texts[target]], []):
            wrong.append(f"{target}: {found!r}, not {texts[target]!r}")
        elif problem := fault(m, source, sql, target):
            wrong.append(f"{target}: {problem}")
    assert not wrong, "\n".join(wrong)


# ---- on the engines ----

VALUE_TABLE = value_table("negated_like_lists")

# vals.s: 'abc', '', NULL, 'ab  ', 'Hello World'. Snowflake's rows by the quantifiers' logic.
CASES = [
    ("snowflake", "SELECT id FROM vals WHERE NOT s LIKE ANY ('a%', '%World') ORDER BY id", [2]),
    # Matched by none of the patterns.
    ("snowflake", "SELECT id FROM vals WHERE s NOT LIKE ALL ('a%', '%c') ORDER BY id", [2, 5]),
    # Not matched by one of them at least.
    ("snowflake", "SELECT id FROM vals WHERE s NOT LIKE ANY ('a%', '%c') ORDER BY id", [2, 4, 5]),
    ("snowflake", "SELECT id FROM vals WHERE NOT s LIKE ALL ('a%', '%c') ORDER BY id", [2, 4, 5]),
    ("postgres", "SELECT id FROM vals WHERE s NOT LIKE ANY (ARRAY['a%', '%c']) ORDER BY id", [2, 4, 5]),
    ("postgres", "SELECT id FROM vals WHERE NOT s LIKE ANY (ARRAY['a%', '%World']) ORDER BY id", [2]),
]
REFUSED = {}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE)
