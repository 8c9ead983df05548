"""PostgreSQL query forms the module once misread, each carried from PostgreSQL to PostgreSQL on
every road (transpile, format_sql, parse_one(...).sql and optimize) and run on PostgreSQL next to
the original (the helpers of test_postgres_round_trip_values.py): the text gives the original's
column types and rows, or the module refuses it with a message that says why. Then JSON_ARRAYAGG
between PostgreSQL, Oracle, MySQL and DuckDB, and CockroachDB's hexadecimal integers."""

import json

import pytest

from engines import differential, session
from engines.value_table import value_table
from test_postgres_round_trip_values import ROWS, TREE, check_group_on_every_road, parser_oracle  # noqa: F401
from transpiled import assert_noted, check, written_and_notes

EDGES = "(VALUES (1, 2), (2, 3), (3, 1), (3, 4)) AS e(a, b)"

# group: [(statement, ROWS, TREE or the fragment of the refusal)]
GROUPS = {
    # (a, b) is one row value, counted though a field is NULL; no list of values of which one
    # NULL leaves the row out.
    "count_of_row_values": [
        ("SELECT count(DISTINCT (a, b)), count(DISTINCT a) FROM (VALUES (1, NULL), (1, NULL), (NULL, 2), (3, 4)) AS t(a, b)",
         ROWS),
        ("SELECT count(DISTINCT ((a, b))), count(DISTINCT ROW(a, b)) FROM (VALUES (1, NULL), (NULL, NULL)) AS t(a, b)",
         ROWS),
        ("SELECT c FROM (SELECT count(DISTINCT (a, b)) AS c FROM (VALUES (1, NULL), (2, 2)) AS t(a, b)) AS q "
         "WHERE 1 = 1", ROWS),
    ],
    # Any type name before a string types it, as PostgreSQL reads int4 '42'; the first word of
    # DOUBLE PRECISION '0.25' is no column.
    "typed_literals": [
        ("SELECT int4 '42', float8 '1.5', int8 '9000000000' * 2, int2 '7', float4 '0.1', bool 'yes', text 'x', "
         "varchar 'y', name 'n', oid '5', regclass 'pg_class', money '1.50', bpchar 'ab '", ROWS),
        ("SELECT timetz '10:00+02', double precision '0.25', time with time zone '10:00+01', "
         "time without time zone '10:00', time (0) '10:00:00.6', character varying 'v', bit varying '101', "
         "national character 'z'", ROWS),
        ("SELECT pg_typeof(int2 '1' + int2 '2'), int4range '[1,3)', jsonb '{\"b\": 1}', numeric '1.50', real '2.5'",
         ROWS),
        ("SELECT v + int4 '1', v FROM (SELECT float8 '2.5' AS v) AS q WHERE 1 = 1", ROWS),
        ("SELECT DOUBLE '2.5'", "Invalid expression / Unexpected token"),
    ],
    # ARRAY_POSITION's third argument is where the search starts.
    "array_position_from": [
        ("SELECT array_position(ARRAY[1, 2, 1], 1, 2), array_position(ARRAY['a', 'b'], 'b', 3), "
         "array_position(ARRAY[1, 2, 1], 1)", ROWS),
        ("SELECT p FROM (SELECT array_position(ARRAY[5, 6, 5], 5, 2) AS p) AS q WHERE 1 = 1", ROWS),
    ],
    # !! negates a text search query.
    "tsquery_negation": [
        ("SELECT !! 'cat'::tsquery, to_tsvector('simple', 'a fat cat') @@ !! 'dog'::tsquery, "
         "'a'::tsquery && !! 'b'::tsquery", ROWS),
    ],
    # SUBSTRING(s SIMILAR p ESCAPE e) is the match that SUBSTRING(s FROM p FOR e) spells.
    "substring_similar": [
        ("SELECT substring('Thomas' SIMILAR '%#\"o_a#\"_' ESCAPE '#'), substring(s SIMILAR '%#\"b_#\"%' ESCAPE '#') "
         "FROM (VALUES ('foobar'), (NULL), ('xyz')) AS t(s)", ROWS),
    ],
    # SEARCH and CYCLE over several columns, and CYCLE's own mark values.
    "search_and_cycle": [
        (f"WITH RECURSIVE w(a, b) AS (SELECT a, b FROM {EDGES} WHERE a = 1 UNION ALL SELECT e.a, e.b FROM {EDGES} "
         "JOIN w ON e.a = w.b) CYCLE a, b SET looped TO 'Y' DEFAULT 'N' USING trail SELECT a, b, looped, trail FROM w",
         ROWS),
        (f"WITH RECURSIVE w(a, b) AS (SELECT a, b FROM {EDGES} WHERE a = 1 UNION ALL SELECT e.a, e.b FROM {EDGES} "
         "JOIN w ON e.a = w.b) CYCLE b SET looped TO 1 DEFAULT 0 USING trail SELECT a, b, looped FROM w", ROWS),
        ("WITH RECURSIVE r(n, m) AS (SELECT 1, 1 UNION ALL SELECT n + 1, m * 2 FROM r WHERE n < 4) "
         "SEARCH DEPTH FIRST BY n, m SET ord SELECT n, m, ord FROM r ORDER BY ord", ROWS),
        ("WITH RECURSIVE r(n, m) AS (SELECT 1, 1 UNION ALL SELECT n + 1, m * 2 FROM r WHERE n < 4) "
         "SEARCH BREADTH FIRST BY m, n SET ord SELECT n FROM r ORDER BY ord", ROWS),
    ],
    # USING > orders as DESC does, NULLs first too; USING < as ASC. Other operators order by an
    # operator family the tree has no place for.
    "order_by_using": [
        ("SELECT x FROM (VALUES (2), (NULL), (1)) AS v(x) ORDER BY x USING >", ROWS),
        ("SELECT x, y FROM (VALUES (2, 'a'), (NULL, 'b'), (1, 'c')) AS v(x, y) ORDER BY x USING < NULLS FIRST, y USING >",
         ROWS),
        ("SELECT x FROM (VALUES ('b'), ('a')) AS v(x) ORDER BY x USING ~<~",
         "ORDER BY ... USING is supported with the operators < and > only"),
    ],
    # x::bit(8) and x::varbit(3) keep their lengths.
    "bit_string_lengths": [
        ("SELECT X'F'::bit(8), 5::bit(4), '101'::varbit(3), B'1'::bit(3), '1'::bit varying(2), b'11'::bit", ROWS),
        ("SELECT b FROM (SELECT 6::bit(4) AS b) AS q WHERE 1 = 1", ROWS),
        ("CREATE TABLE bits (a bit(3), b varbit(4), c bit varying(2))", ROWS),
    ],
    # PostgreSQL has no triple-quoted strings: """" is the name of one double quote.
    "quoted_double_quotes": [
        ('SELECT 1 AS """", 2 AS "a""b"', ROWS),
        ('SELECT """x""" FROM (SELECT 3 AS """x""") AS s WHERE 1 = 1', ROWS),
    ],
    # XMLFOREST names each element by its alias.
    "xml_forest": [
        ("SELECT xmlforest(1 AS a, 'b' AS \"B\", x)::text FROM (VALUES (5)) AS t(x)", ROWS),
    ],
    # The row limit may follow the locking clause.
    "row_limit_after_locking": [
        ("SELECT x FROM (VALUES (3), (1), (2)) AS v(x) ORDER BY x FOR UPDATE LIMIT 2", ROWS),
        ("SELECT x FROM (VALUES (3), (1), (2)) AS v(x) ORDER BY x FOR SHARE OFFSET 1 FETCH FIRST 1 ROW ONLY", ROWS),
    ],
    # OFFSET may follow FETCH.
    "offset_after_fetch": [
        ("SELECT x FROM (VALUES (3), (1), (2), (4)) AS v(x) ORDER BY x FETCH FIRST 2 ROWS ONLY OFFSET 1", ROWS),
        ("SELECT x FROM (VALUES (1), (1), (2), (3)) AS v(x) ORDER BY x FETCH FIRST 1 ROW WITH TIES OFFSET 1 ROWS", ROWS),
        ("SELECT x FROM (VALUES (3), (1), (2)) AS v(x) ORDER BY x FOR UPDATE FETCH NEXT 1 ROW ONLY OFFSET 2", ROWS),
    ],
    # x IS [NOT] [form] NORMALIZED is PostgreSQL's IS_NORMALIZED(x[, form]).
    "normalized_tests": [
        ("SELECT 'a' IS NFC NORMALIZED, U&'\\0065\\0301' IS NOT NFD NORMALIZED, U&'\\0065\\0301' IS NORMALIZED, "
         "s IS NOT NFKC NORMALIZED AND true FROM (VALUES ('x'), (NULL)) AS t(s)", ROWS),
    ],
    # PostgreSQL has no lambdas: j -> 'k' as a call's argument extracts from JSON.
    "json_arrows_in_arguments": [
        ("SELECT jsonb_typeof(j -> 'n'), coalesce(j -> 'a', j -> 'n'), jsonb_array_length(j -> 'a'), "
         "upper(j ->> 't'), json_typeof(j::json -> 0) FROM (VALUES ('{\"a\": [1], \"n\": null, \"t\": \"x\"}'::jsonb), "
         "('[2]')) AS v(j)", ROWS),
        ("SELECT k FROM (SELECT jsonb_typeof(j -> 'a' -> 0) AS k FROM (VALUES ('{\"a\": [true]}'::jsonb)) AS v(j)) AS q "
         "WHERE 1 = 1", ROWS),
    ],
    # A call after LATERAL keeps its column definition list, as it does without LATERAL.
    "lateral_column_definitions": [
        ("SELECT v.id, r.* FROM (VALUES (1, '[{\"x\": 1, \"y\": \"a\"}, {\"x\": 2}]'::jsonb), (2, '[]')) AS v(id, j), "
         "LATERAL jsonb_to_recordset(v.j) AS r(x int, y text) ORDER BY v.id, r.x", ROWS),
        ("SELECT r.x + 1 FROM (VALUES ('{\"x\": 4}'::json)) AS v(j) CROSS JOIN LATERAL json_to_record(v.j) r(x int) "
         "WHERE 1 = 1", ROWS),
        ("SELECT u.a FROM (VALUES (ARRAY[3, 4])) AS v(arr) LEFT JOIN LATERAL unnest(v.arr) AS u(a) ON true ORDER BY 1", ROWS),
    ],
    # COLLATION FOR (x) is PostgreSQL's pg_collation_for(x), the column's name included.
    "collation_for": [
        ("SELECT collation for ('a'), collation for (s COLLATE \"C\"), collation for (s) IS NULL "
         "FROM (VALUES ('x')) AS t(s)", ROWS),
        ("SELECT c FROM (SELECT collation for (s COLLATE \"POSIX\") AS c FROM (VALUES ('x')) AS t(s)) AS q WHERE 1 = 1",
         ROWS),
    ],
    # Forms the tree has no place for are refused, never written as another query.
    "refused_forms": [
        ("VALUES (1, 'a'), (2, 'b') ORDER BY 1 DESC", "ORDER BY, LIMIT, OFFSET or FETCH after a VALUES list is not supported"),
        ("SELECT j.a FROM (VALUES (1)) AS t(a) JOIN (VALUES (1)) AS u(a) USING (a) AS j",
         "An alias of the columns of JOIN ... USING is not supported"),
        ("UPDATE t SET a[1] = 2", "An assignment to an element of a column (SET a[i] = ...) is not supported"),
        # The SQL/XML calls whose keywords the tree has no place for.
        ("SELECT xmlparse(content '<a>1</a>'), xmlparse(document '<r/>')", "XMLPARSE(CONTENT|DOCUMENT ...) is not supported"),
        ("SELECT xmlserialize(document '<a/>'::xml AS text)",
         "XMLSERIALIZE(CONTENT|DOCUMENT ... AS type) is not supported"),
        ("SELECT xmlpi(name php, 'echo')", "XMLPI(NAME ...) is not supported"),
        ("SELECT xmlroot('<a/>'::xml, version '1.0', standalone yes)", "XMLROOT(..., VERSION ...) is not supported"),
        ("SELECT xmlexists('//a' PASSING BY REF '<r><a/></r>'::xml)", "XMLEXISTS(... PASSING ...) is not supported"),
    ],
}

# The groups with a query that optimize rewrites (a derived table it makes a CTE of).
OPTIMIZED = {
    "array_position_from", "bit_string_lengths", "collation_for", "count_of_row_values", "json_arrows_in_arguments",
    "quoted_double_quotes", "typed_literals",
}


@pytest.mark.parametrize("group", sorted(GROUPS))
def test_postgres_query_forms_survive_every_road(m, postgres, parser_oracle, group):
    check_group_on_every_road(m, postgres, group, GROUPS[group], group in OPTIMIZED)


# JSON_ARRAYAGG leaves NULL values out (ABSENT ON NULL) by default, except in the MySQL family,
# whose JSON_ARRAYAGG keeps them; a group of NULLs alone is [], no rows at all NULL.
VALUES = "FROM (VALUES (1, 3), (NULL, 2), (2, 1)) AS t(x, y)"
NULLS = "FROM (VALUES (NULL::int), (NULL)) AS t(x)"
NO_ROWS = "FROM (VALUES (1)) AS t(x) WHERE x > 1"
JSON_ARRAYAGG = [
    ("oracle", f"SELECT JSON_ARRAYAGG(x) {VALUES}", [1, 2]),
    ("oracle", f"SELECT JSON_ARRAYAGG(x ORDER BY y) {VALUES}", [2, 1]),
    ("oracle", f"SELECT JSON_ARRAYAGG(x ORDER BY y DESC NULL ON NULL) {VALUES}", [1, None, 2]),
    ("oracle", f"SELECT JSON_ARRAYAGG(x ABSENT ON NULL) {NULLS}", []),
    ("oracle", f"SELECT JSON_ARRAYAGG(x) {NO_ROWS}", None),
    ("postgres", f"SELECT JSON_ARRAYAGG(x ORDER BY y DESC) {VALUES}", [1, 2]),
    ("postgres", f"SELECT JSON_ARRAYAGG(x ORDER BY x NULL ON NULL RETURNING jsonb) {VALUES}", [1, 2, None]),
    ("postgres", f"SELECT JSON_ARRAYAGG(x ORDER BY x DESC NULL ON NULL) {VALUES}", [None, 2, 1]),
    ("postgres", f"SELECT JSON_ARRAYAGG(x) {NULLS}", []),
    ("postgres", f"SELECT JSON_ARRAYAGG(x) {NO_ROWS}", None),
    ("mysql", "SELECT JSON_ARRAYAGG(x) FROM (SELECT 1 AS x UNION ALL SELECT NULL) AS t", [1, None]),
    # Over a window each aggregate the call is written as takes the window.
    ("oracle", f"SELECT JSON_ARRAYAGG(x) OVER () {NULLS} LIMIT 1", []),
    ("oracle", f"SELECT JSON_ARRAYAGG(x NULL ON NULL) OVER () {NULLS} LIMIT 1", [None, None]),
    ("oracle", f"SELECT JSON_ARRAYAGG(x) OVER (ORDER BY y ROWS UNBOUNDED PRECEDING) {VALUES} ORDER BY y DESC LIMIT 1",
     [2, 1]),
]


def json_value(text):
    return None if text is None else json.loads(text) if isinstance(text, str) else text


@pytest.mark.parametrize("source, sql, expected", JSON_ARRAYAGG)
def test_json_arrayagg_keeps_its_null_values_or_leaves_them_out(m, postgres, source, sql, expected):
    for target in ("postgres", "duckdb"):
        if source == target:
            continue
        texts, notes = written_and_notes(source, target, sql)
        assert not notes, (target, notes)
        if target == "postgres":
            rows = postgres.cursor()
            rows.execute(texts[0])
            [(value,)] = rows.fetchall()
        else:
            duckdb = session.server("duckdb")
            [(value,)] = duckdb.execute(duckdb.connect("json_arrayagg"), texts[0])
        assert json_value(value) == expected, (target, texts[0])


def test_json_arrayagg_into_mysql_keeps_null_values_or_is_noted(m):
    check([
        ("postgres", "mysql", "SELECT JSON_ARRAYAGG(x NULL ON NULL RETURNING jsonb) FROM t", "SELECT JSON_ARRAYAGG(x) FROM t"),
        ("postgres", "mysql", "SELECT JSON_ARRAYAGG(x NULL ON NULL RETURNING json) FROM t", "SELECT JSON_ARRAYAGG(x) FROM t"),
        ("oracle", "mysql", "SELECT JSON_ARRAYAGG(x NULL ON NULL) FROM t", "SELECT JSON_ARRAYAGG(x) FROM t"),
    ])
    for source, sql, feature in [
        ("postgres", "SELECT JSON_ARRAYAGG(x) FROM t", "JSON_ARRAYAGG without its NULL values"),
        ("oracle", "SELECT JSON_ARRAYAGG(x ABSENT ON NULL) FROM t", "JSON_ARRAYAGG without its NULL values"),
        ("postgres", "SELECT JSON_ARRAYAGG(x ORDER BY x NULL ON NULL) FROM t", "JSON_ARRAYAGG with ORDER BY"),
        ("postgres", "SELECT JSON_ARRAYAGG(x NULL ON NULL RETURNING text) FROM t", "JSON_ARRAYAGG with RETURNING"),
    ]:
        assert_noted(source, "mysql", sql, feature)


def test_json_arrayagg_written_for_mysql_runs_there(m):
    mariadb = differential.engine_databases(session, value_table("json_arrayagg_mysql"), ("mysql",))["mysql"]
    [text] = m.transpile("SELECT JSON_ARRAYAGG(n NULL ON NULL RETURNING jsonb) FROM vals", read="postgres", write="mysql")
    [(value,)] = mariadb.execute(text)
    assert sorted(json_value(value), key=lambda v: (v is None, v)) == [-7, 0, 3, 7, None], text


# CockroachDB and DuckDB read 0x1F as an integer, as PostgreSQL 16 does; other targets are given its value.
def test_cockroachdb_and_duckdb_hex_integers_are_integers(m, postgres):
    check([
        ("cockroachdb", "cockroachdb", "SELECT 0x1F + 1, 0XAB AS y", "SELECT 0x1F + 1, 0XAB AS y"),
        ("cockroachdb", "postgres", "SELECT 0x1F + 1, 0XAB AS y", "SELECT 31 + 1, 171 AS y"),
        ("cockroachdb", "duckdb", "SELECT 0x1F", "SELECT 31"),
        ("cockroachdb", "mysql", "SELECT 0xFFFFFFFFFF", "SELECT 1099511627775"),
        ("cockroachdb", "cockroachdb", "SELECT x'1F', 0 AS x", "SELECT x'1F', 0 AS x"),
        ("postgres", "cockroachdb", "SELECT 0x1F, 0o17, 0b11", "SELECT 31, 15, 3"),
        ("duckdb", "duckdb", "SELECT 0x41, 0x1F + 1 AS y", "SELECT 65, 31 + 1 AS y"),
        ("duckdb", "postgres", "SELECT 0x41", "SELECT 65"),
    ])
    [text] = m.transpile("SELECT 0x1F + 1, pg_typeof(0x1F)", read="cockroachdb", write="postgres")
    cursor = postgres.cursor()
    cursor.execute(text)
    assert cursor.fetchall() == [(32, "integer")], text
