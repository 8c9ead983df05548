"""Formatted text formats to itself: ClickHouse inputs whose formatted text once read back as
another tree, and what each formatting is held to."""

import pytest

# (SQL, its formatted text).
CLICKHOUSE_FORMATS = [
    # A quoted part of a table function's name stays a part: "@x".f is no call named `@x.f`.
    ('SELECT * FROM (@x.dtr((SELECT 1)))', 'SELECT\n  *\nFROM (\n  "@x".dtr((\n    SELECT\n      1\n  ))\n)'),
    ('SELECT * FROM "@x".dtr(1) /* c */', 'SELECT\n  *\nFROM "@x".dtr(1) /* c */'),
    ('SELECT * FROM db."t.x"(1) AS q', 'SELECT\n  *\nFROM db."t.x"(1) AS q'),
    ('SELECT * FROM db.numbers(3)', 'SELECT\n  *\nFROM db.numbers(3)'),
    # Calls that the end of input closes: the comment after the last ")" is its call's alone.
    ('SELECT f(g(h(1) --c', 'SELECT\n  f(g(h(1) /* c */))'),
    ('SELECT f(x < g(h(1) /* c */', 'SELECT\n  f(x < g(h(1) /* c */))'),
    ('SELECT f(g(1 --c', 'SELECT\n  f(g(1 /* c */))'),
]

# Inputs a fuzzer found, whose formatted text formatted to another.
CLICKHOUSE_FOUND = [
    "SRUTIOI.NTWEHD|OEDTHE|OE~NRES=LMFTLUTINNWI.DTRLREPLICATIONDTHE|~NTWEHD|OEDTHE|O((FROM( @ELNRESOLMFTLUTINNWI.DTRLR"
    "EPLICATION_NUMAz_MAHD|OEDTHE|OE~NRTHE|~NTWEHD|OEDTHE|O((FROM( @ELNRESOLMFTLUTINNWI.DTR((FROM( @ELNRESOLMFTLUTINNWI"
    ".DTRLREPLICATION_NUMAz_MAERERNzU(L",
    "zWIssSTRUCTAST(ENL(T(LEsssSETpqssssCAST(LWIs<sTCURRENT(LEssssUSTRUCTAST+++++++++++(+++++++++++++~++T(from <sTCURL"
    "WIs<sTCURRENT(LEssssUSTRUCTAST+++++++++++(++++++++++++RENTdth)--------",
]


@pytest.mark.parametrize("sql, formatted", CLICKHOUSE_FORMATS)
def test_clickhouse_formats_to_a_fixed_point(m, sql, formatted):
    assert m.format_sql(sql, dialect="clickhouse") == formatted
    assert m.format_sql(formatted, dialect="clickhouse") == formatted


@pytest.mark.parametrize("sql", CLICKHOUSE_FOUND)
def test_found_inputs_format_to_a_fixed_point(m, sql):
    once = m.format_sql(sql, dialect="clickhouse")
    assert m.format_sql(once, dialect="clickhouse") == once


# The comment closing a cut-short statement is written once, not by every call it ends.
def test_a_comment_after_unclosed_calls_is_written_once(m):
    assert m.format_sql(CLICKHOUSE_FOUND[1], dialect="clickhouse").count("/* ---- */") == 1


# A comment before a view's or table's WITH query, and one before a statement of a block kept
# as text, stand where every later write leaves them from the first write on.
COMMENTS_WRITTEN_ONCE = [
    ("tsql", "CREATE VIEW v AS\nWITH cte AS (SELECT 1 AS x)\n--c2\nSELECT x FROM cte",
     "CREATE VIEW v AS /* c2 */ WITH cte AS (SELECT 1 AS x) SELECT x FROM cte"),
    ("generic", "CREATE VIEW v AS\nWITH cte AS (SELECT 1 AS x)\n--c2\nSELECT x FROM cte",
     "CREATE VIEW v AS /* c2 */ WITH cte AS (SELECT 1 AS x) SELECT x FROM cte"),
    ("postgres", "CREATE VIEW v AS /* c */ WITH a AS (SELECT 1) SELECT * FROM a",
     "CREATE VIEW v AS /* c */ WITH a AS (SELECT 1) SELECT * FROM a"),
    ("duckdb", "CREATE TABLE t AS -- c\nWITH a AS (SELECT 1) SELECT * FROM a",
     "CREATE TABLE t AS /* c */ WITH a AS (SELECT 1) SELECT * FROM a"),
    ("oracle", "BEGIN\n SELECT 1 FROM dual;\n -- c\n SELECT 2 FROM dual;\nEND;",
     "BEGIN SELECT 1 FROM dual /* c */ ; SELECT 2 FROM dual; END"),
    ("oracle", "BEGIN SELECT 1 FROM dual; /* c */ SELECT 2 FROM dual; END;",
     "BEGIN SELECT 1 FROM dual /* c */ ; SELECT 2 FROM dual; END"),
]


@pytest.mark.parametrize("dialect, sql, written", COMMENTS_WRITTEN_ONCE)
def test_a_comment_stands_where_every_later_write_leaves_it(m, dialect, sql, written):
    assert m.transpile(sql, read=dialect, write=dialect) == [written]
    assert m.transpile(written, read=dialect, write=dialect) == [written]
    once = m.format_sql(sql, dialect=dialect)
    assert m.format_sql(once, dialect=dialect) == once
