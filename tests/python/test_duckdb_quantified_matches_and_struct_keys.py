"""DuckDB's quantified matches and struct literals as each target reads them. x ~* ANY(l) and
x !~* ALL(l) are operators DuckDB reads in no call (REGEXP_MATCHES(x, ANY(l), 'i') it rejects);
x !~* ALL(l) holds where no pattern matches, NOT (x ~* ANY(l)); targets without the operator
get the matches of each listed pattern joined by OR or AND. struct_pack(COLUMNS(...)) keeps the
names of the columns it packs, and the keys of {"id": v} and {id: v} are names, not columns."""

import pytest

from engines import known_values
from engines.loading import fixed_tables
from target_readback import TARGETS, faults
from transpiled import note, written_and_notes

WRITTEN = [
    ("duckdb", "SELECT 'abc' ~* ANY(['Z', 'B'])", "duckdb", "SELECT 'abc' ~* ANY(['Z', 'B'])"),
    ("duckdb", "SELECT 'abc' !~* ALL(['Z', 'B'])", "duckdb", "SELECT NOT 'abc' ~* ANY(['Z', 'B'])"),
    ("duckdb", "SELECT 'abc' !~ ALL(['Z', 'B'])", "duckdb", "SELECT NOT 'abc' ~ ANY(['Z', 'B'])"),
    ("postgres", "SELECT 'abc' !~* ALL(ARRAY['Z', 'B'])", "postgres", "SELECT NOT 'abc' ~* ANY(ARRAY['Z', 'B'])"),
    ("postgres", "SELECT 'abc' ~* ANY(ARRAY['Z', 'B'])", "duckdb", "SELECT 'abc' ~* ANY(['Z', 'B'])"),
    ("duckdb", "SELECT 'abc' ~* ANY(['Z', 'B'])", "postgres", "SELECT 'abc' ~* ANY(ARRAY['Z', 'B'])"),
    ("duckdb", "SELECT 'abc' !~* ALL(['Z', 'B'])", "mysql", "SELECT NOT ('abc' REGEXP '(?i)Z' OR 'abc' REGEXP '(?i)B')"),
    ("postgres", "SELECT 'abc' ~ ALL(ARRAY['a', 'c'])", "snowflake",
     "SELECT (REGEXP_INSTR('abc', 'a') > 0 AND REGEXP_INSTR('abc', 'c') > 0)"),
    ("duckdb", "SELECT struct_pack(COLUMNS(['id'])) FROM t", "duckdb", "SELECT STRUCT_PACK(COLUMNS(['id'])) FROM t"),
    ("duckdb", "SELECT struct_pack(a := 1, b) FROM t", "duckdb", "SELECT {'a': 1, 'b': b} FROM t"),
    ("duckdb", 'SELECT {"id": foo, x: 1} FROM t', "duckdb", "SELECT {'id': foo, 'x': 1} FROM t"),
    ("duckdb", 'SELECT {"id": foo, x: 1} FROM t', "snowflake", "SELECT OBJECT_CONSTRUCT('id', foo, 'x', 1) FROM t"),
    ("duckdb", 'SELECT {"id": foo} FROM t', "bigquery", "SELECT STRUCT(foo AS id) FROM t"),
    # After MAP the keys are values.
    ("duckdb", "SELECT MAP {k: 1} FROM t", "duckdb", "SELECT MAP {k: 1} FROM t"),
]


@pytest.mark.parametrize("source, sql, target, text", WRITTEN)
def test_matches_and_structs_are_written_as_the_target_reads_them(source, sql, target, text):
    assert written_and_notes(source, target, sql) == ([text], [])


@pytest.mark.parametrize("target", ["snowflake", "spark", "mysql"])
def test_a_list_of_patterns_not_written_out_is_noted(target):
    feature = "a regular expression match against ANY or ALL of a list not written out"
    assert note(feature, target).removeprefix("Unsupported: ") in written_and_notes("duckdb", target,
                                                                                  "SELECT x ~ ANY(l) FROM t")[1]


# The targets with struct values of named fields; a struct into the others is another matter.
STRUCT_TARGETS = ["duckdb", "snowflake", "bigquery", "spark", "databricks", "hive"]


def test_every_target_reads_back_what_it_is_written_without_a_note(m):
    matches = [(source, sql) for source, sql, _, _ in WRITTEN if "~" in sql]
    structs = [(source, sql) for source, sql, _, _ in WRITTEN if "~" not in sql]
    assert faults(m, matches, TARGETS) + faults(m, structs, STRUCT_TARGETS) == []


DATASET = fixed_tables("duckdb_quantified_matches", [
    "CREATE TABLE s (id INT, v VARCHAR(10))",
    "INSERT INTO s VALUES (1, 'abc'), (2, 'xyz'), (3, NULL), (4, 'ABZ')",
])
CASES = [
    ("duckdb", "SELECT id, v ~* ANY(['Z', 'B']) FROM s ORDER BY id", [(1, True), (2, True), (3, None), (4, True)]),
    ("duckdb", "SELECT id, v !~* ALL(['Z', 'B']) FROM s ORDER BY id", [(1, False), (2, False), (3, None), (4, False)]),
    ("duckdb", "SELECT id, v ~ ALL(['a', 'c']) FROM s ORDER BY id", [(1, True), (2, False), (3, None), (4, False)]),
    # (MariaDB's REGEXP of a case-insensitive collation: no case tells these apart.)
    ("duckdb", "SELECT id, v !~ ALL(['q', 'y']) FROM s ORDER BY id", [(1, True), (2, False), (3, None), (4, True)]),
    ("postgres", "SELECT id, v !~* ALL(ARRAY['q', 'B']) FROM s ORDER BY id", [(1, False), (2, True), (3, None), (4, False)]),
]
REFUSED = {(source, sql): {"sqlite": note("REGEXP_LIKE", "sqlite")} for source, sql, _ in CASES}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    DATASET, CASES, REFUSED, known_values.SOURCE_ENGINE)
