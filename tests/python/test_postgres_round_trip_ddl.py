"""PostgreSQL DDL read and written back as PostgreSQL, run in one database as written by the user
and in another as the module writes it: the catalogue must then say the same of every object
(columns in order, types, defaults, identity and generation, index definitions with their
orderings, constraints, partition keys, functions) and the later statements of each case must
fare the same. Each case holds a form the writers once changed (an index given NULLS FIRST, an
operator class glued to its column, serial made an identity, LIKE moved to the end, ...)."""

import pytest

from engines import postgres_catalogue
from engines.postgres_catalogue import WRITERS, written_or_refused

TABLE = "CREATE TABLE t (a int, b text, c int[], r int4range, x int, y int)"

# item: [(setup, statements the module writes, statements run after them as written, probes)]
CASES = {
    "index methods, orderings, operator classes and expressions": [
        ([TABLE], ["CREATE INDEX t_gin ON t USING gin (c)", "CREATE INDEX t_gist ON t USING gist (r)",
                   "CREATE INDEX t_sp ON t USING spgist (b)", "CREATE INDEX t_hash ON t USING hash (a)",
                   "CREATE INDEX t_brin ON t USING brin (a) WITH (pages_per_range = 4)"], [], []),
        ([TABLE], ["CREATE INDEX t_a ON t (a)", "CREATE INDEX ON t (y)", "CREATE INDEX t_b ON t (b DESC NULLS LAST, a NULLS FIRST)",
                   "CREATE UNIQUE INDEX t_x ON t (x) INCLUDE (y) WHERE x > 0"], [], []),
        ([TABLE], ["CREATE INDEX t_ops ON t (b text_pattern_ops, b COLLATE \"C\" DESC)",
                   "CREATE INDEX t_e ON t ((x + y), lower(b), (b::varchar(3)))"], [], []),
    ],
    "btree keys keep their default order": [
        ([TABLE], ["CREATE UNIQUE INDEX t_key ON t (a)"],
         ["ALTER TABLE t ADD PRIMARY KEY USING INDEX t_key"], []),
        ([TABLE, "CREATE UNIQUE INDEX t_key ON t (a)"],
         ["ALTER TABLE t ADD CONSTRAINT t_pk PRIMARY KEY USING INDEX t_key", "ALTER TABLE t ADD UNIQUE (x)"], [], []),
    ],
    "partition keys": [
        ([], ["CREATE TABLE p (a int, b text, f bool) PARTITION BY RANGE (a int4_ops)",
              "CREATE TABLE q (a int, b text) PARTITION BY RANGE (b COLLATE \"C\")",
              "CREATE TABLE s (f bool, a int, b int) PARTITION BY LIST ((NOT f))",
              "CREATE TABLE h (a int, b int) PARTITION BY HASH (a, (b + 1))"], [], []),
    ],
    "function bodies": [
        ([], ["CREATE FUNCTION f() RETURNS int RETURN 1",
              "CREATE FUNCTION g(a int) RETURNS int LANGUAGE sql IMMUTABLE RETURN a + 1"], [], ["SELECT f(), g(2)"]),
    ],
    "column alterations": [
        ([TABLE], ["ALTER TABLE t ALTER COLUMN a SET (n_distinct = 100)", "ALTER TABLE t ALTER COLUMN a RESET (n_distinct)",
                   "ALTER TABLE t ALTER b SET STATISTICS 50, ALTER b SET STORAGE EXTERNAL",
                   "ALTER TABLE t ALTER x SET NOT NULL, ALTER y TYPE bigint USING y::bigint",
                   "ALTER TABLE t ALTER x ADD GENERATED ALWAYS AS IDENTITY (START WITH 5)"],
         [], ["SELECT attname, attstattarget, attstorage, attoptions FROM pg_attribute "
              "WHERE attrelid = 't'::regclass AND attnum > 0 ORDER BY attnum"]),
    ],
    "COPY with a condition": [
        ([TABLE], ["COPY t FROM '/dev/null' WHERE a = 1", "COPY t (a, b) FROM '/dev/null' WITH (FORMAT csv) WHERE a > 1"], [], []),
    ],
    "a table without columns": [
        ([], ["CREATE TABLE e () WITH (fillfactor = 70)", "CREATE TABLE f ()"], [], []),
    ],
    "temporary tables dropped at commit": [
        ([], ["BEGIN", "CREATE TEMP TABLE gone (a int) ON COMMIT DROP", "CREATE TEMP TABLE kept () ON COMMIT PRESERVE ROWS",
              "COMMIT"], [], ["SELECT relname FROM pg_class WHERE relname IN ('gone', 'kept') ORDER BY 1"]),
    ],
    "serial columns": [
        ([], ["CREATE TABLE sp (id serial, big bigserial, small smallserial)",
              "CREATE TABLE sc (id serial, extra text) INHERITS (sp)"],
         ["INSERT INTO sc (extra) VALUES ('x')", "INSERT INTO sp DEFAULT VALUES"],
         ["SELECT * FROM sp ORDER BY id", "SELECT * FROM sc ORDER BY id"]),
    ],
    "LIKE among the columns": [
        (["CREATE TABLE src (m int CHECK (m > 0), n text)"],
         ["CREATE TABLE l1 (x text, LIKE src INCLUDING CONSTRAINTS, y text)",
          "CREATE TABLE l2 (LIKE src, z int)", "CREATE TABLE l3 (z int, LIKE src)"],
         ["INSERT INTO l1 VALUES ('a', 1, 'b', 'c')"], ["SELECT * FROM l1"]),
    ],
}


@pytest.fixture(scope="module")
def catalogue():
    return postgres_catalogue.catalogue_or_skip()


@pytest.mark.parametrize("writer", sorted(WRITERS))
@pytest.mark.parametrize("group", sorted(CASES))
def test_written_ddl_makes_the_same_objects(m, catalogue, group, writer):
    faults, changed = [], 0
    for setup, statements, later, probes in CASES[group]:
        written = [written_or_refused(m, WRITERS[writer], sql) for sql in statements]
        assert None not in written, (statements, written)
        changed += sum(" ".join(w.split()) != " ".join(s.split()) for w, s in zip(written, statements))
        original = catalogue.describe(catalogue.original, setup, statements + later, probes)
        assert not any(original["failed"]), (statements + later, original["failed"])
        if difference := catalogue.difference(setup, statements + later, written + later, probes):
            faults.append(f"{written}: {difference}")
    print(f"{group} by {writer}: {changed} statements written otherwise than read, each making the same objects")
    assert not faults, "\n".join(faults)


# Statements PostgreSQL rejects: the module refuses them, or writes a text PostgreSQL rejects too.
REJECTED = [
    "SELECT count() OVER () FROM t",
    "SELECT count() FROM t",
    "CREATE TABLE d (a int DEFAULT (100, ))",
    "SELECT (1, 2, ) FROM t",
    "CREATE TABLE g (a int, b int GENERATED BY DEFAULT AS (a * 2) STORED)",
    "SELECT 'a' /* c */\n'b'",
    "SELECT 'a' 'b'",
    "SELECT 'a' /* c */ -- d\n'b'",
    "CREATE INDEX t_e ON t (x + y)",
    "CREATE INDEX t_e ON t (b::text)",
    "SELECT CAST(b AS text COLLATE \"C\") FROM t",
]


@pytest.mark.parametrize("writer", sorted(WRITERS))
def test_statements_postgres_rejects_stay_rejected(m, catalogue, writer):
    faults = []
    for sql in REJECTED:
        assert catalogue.run(catalogue.original, [TABLE], [sql])[0][0] == "error", sql
        written = written_or_refused(m, WRITERS[writer], sql)
        if written is not None and catalogue.run(catalogue.written, [TABLE], [written])[0][0] != "error":
            faults.append(f"{sql!r} is written {written!r}, which PostgreSQL runs")
    assert not faults, "\n".join(faults)


@pytest.mark.parametrize("sql", ["SELECT 'a'\n   'b' AS s", "SELECT 'a' -- c\n 'b' AS s"])
def test_written_text_of_a_continued_string_still_runs(m, catalogue, sql):
    written = m.transpile(sql, read="postgres", write="postgres")[0]
    assert catalogue.run(catalogue.written, [], [written]) == [("rows", [("ab",)])], written


# Index keys from the dialects that write them, into every target: a text written without a
# note reads back in its target, where PostgreSQL's and DuckDB's parsers take it, and holds no
# ordering that was not read.
INDEX_KEYS = [
    ("duckdb", "CREATE INDEX i ON t (x + y)"),
    ("sqlite", "CREATE INDEX i ON t (x + y, a DESC)"),
    ("mysql", "CREATE INDEX i ON t ((x + y))"),
    ("postgres", "CREATE INDEX i ON t USING gin (c)"),
    ("postgres", "CREATE INDEX i ON t (a, (x + y) DESC, lower(b))"),
    ("postgres", "CREATE INDEX ON t (a)"),
]


@pytest.mark.parametrize("source, sql", INDEX_KEYS)
def test_index_keys_are_written_as_each_target_reads_them(m, source, sql):
    from transpiled import read_back_fault, unnoted_texts

    faults = []
    for target, text in unnoted_texts(source, sql):
        if "NULLS" in text.upper():
            faults.append(f"{target}: {text} orders its nulls")
        if fault := read_back_fault(target, text):
            faults.append(fault)
    assert not faults, "\n".join(faults)


# PostgreSQL's own forms another target lacks are noted, never dropped quietly.
@pytest.mark.parametrize("target, sql, note", [
    ("duckdb", "CREATE TEMP TABLE s (a int) ON COMMIT DROP", "ON COMMIT DROP"),
    ("snowflake", "CREATE TEMP TABLE s (a int) ON COMMIT DROP", "ON COMMIT DROP"),
    ("duckdb", "CREATE INDEX ON t (a)", "an index without a name"),
    ("mysql", "CREATE INDEX ON t (a)", "an index without a name"),
])
def test_postgres_forms_other_targets_lack_are_noted(target, sql, note):
    from transpiled import target_name, written_and_notes

    _, notes = written_and_notes("postgres", target, sql)
    assert f"{note} is not supported in {target_name(target)}" in notes, notes
