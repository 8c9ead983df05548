"""PostgreSQL SQL carried from PostgreSQL to PostgreSQL on every road (transpile, format_sql,
parse_one(...).sql and optimize), each text run on PostgreSQL next to the original, each in a
schema of its own: a query gives the original's rows with the original's column types (double
precision 60 is no numeric 60.000000, json no jsonb), a DDL statement makes what the original
makes (the catalogue's columns, types, defaults and indexes), or the module refuses it with a
message that says why. A form only PostgreSQL 16 reads (0x42F, JSON_ARRAYAGG) does not run on
the PostgreSQL 15 here: its text must be, to PostgreSQL's own parser (of a later release), the
very statement the original is. Each group is a form whose meaning the module once changed
without a word; optimize is counted by the queries it actually rewrote."""

import warnings

import pytest

from engines import differential, session, target_parsers
from engines.value_table import value_table
from transpiled import assert_noted, check

ROWS = "rows"  # the rows (or for DDL the catalogue) of the text and of the original agree
TREE = "tree"  # PostgreSQL 16's form: PostgreSQL's parser reads the text as the original

# group: [(statement, ROWS, TREE or the fragment of the refusal)]
GROUPS = {
    # JSONB '...' is jsonb, with the operators json lacks, its keys ordered and its blanks gone.
    "jsonb_literal": [
        ("""SELECT jsonb '{"b": 1, "a": [1,  2]}'::text, jsonb '{"a": [1, 2]}' @> jsonb '{"a": [2]}'""", ROWS),
        ("""SELECT jsonb '{"a": 1}' ? 'a', jsonb '{"a": 1, "b": 2}' ?| ARRAY['b', 'z'], """
         """jsonb '{"a": 1}' ?& ARRAY['a', 'z'], JSONB '[1]' || JSONB '[2]'""", ROWS),
        ("""SELECT jsonb '{"a": [1, 2]}' @? '$.a[*] ? (@ > 1)', jsonb '{"a": 2}' @@ '$.a == 2'""", ROWS),
        ("""SELECT jsonb '{"a": 1, "b": 2}' - 'a', jsonb '{"a": {"b": 1}}' #- '{a,b}', """
         """jsonb '{"a": 1}' <@ jsonb '{"a": 1, "b": 2}', jsonb_typeof(jsonb '[]')""", ROWS),
        ("""SELECT j ? 'a', j FROM (SELECT jsonb '{"b": 1,  "a": 2}' AS j) AS q WHERE 1 = 1""", ROWS),
        ("""CREATE TABLE j (a jsonb DEFAULT jsonb '{"b": 1,  "a": 2}', b json DEFAULT json '{"b": 1,  "a": 2}')""", ROWS),
    ],
    # POINT and POLYGON are PostgreSQL's geometric types, not spatial subtypes of GEOMETRY.
    "geometric_types": [
        ("SELECT '(1,2)'::point, point '(3,4)', polygon '((0,0),(1,1),(1,0))' @> point '(0.5,0.2)'", ROWS),
        ("SELECT box '(1,1),(0,0)', lseg '[(0,0),(1,1)]', circle '<(0,0),1>', path '((0,0),(1,1))', "
         """CAST('(1,2)' AS point), CAST('{"(1,2)"}' AS point[]), area(box '(2,2),(0,0)')""", ROWS),
        ("SELECT point '(1,2)' <-> point '(0,0)', box '(1,1),(0,0)' && box '(2,2),(0,0)', @-@ lseg '[(0,0),(1,1)]', "
         "# polygon '((0,0),(1,1),(1,0))', point '(1,1)' <@ circle '<(0,0),2>', lseg '[(0,0),(1,1)]' ?# lseg "
         "'[(1,0),(0,1)]', box '(1,1),(0,0)' << box '(3,3),(2,2)', point '(1,1)' ## lseg '[(0,0),(2,0)]'", ROWS),
        ('CREATE TABLE g (p point, q polygon, b box, l lseg, n line, c circle, a path, f point[])', ROWS),
        ("SELECT p[0], p FROM (SELECT point '(1,2)' AS p) AS q WHERE 1 = 1", ROWS),
    ],
    # A set of the captured groups, one row per match: no predicate.
    "regexp_matches": [
        ("SELECT regexp_matches('abc', '(b)')", ROWS),
        ("SELECT regexp_matches('abcb', '(b)', 'g')", ROWS),
        ("SELECT count(*) FROM regexp_matches('xyz', '(a)') AS m", ROWS),
        ("SELECT m[1] FROM regexp_matches('a1b22', '([0-9]+)', 'g') AS m ORDER BY 1", ROWS),
        ("SELECT r FROM (SELECT regexp_matches('abcb', '(b)', 'g') AS r) AS q WHERE 1 = 1", ROWS),
    ],
    # DATE_PART is double precision, EXTRACT numeric.
    "date_part": [
        ("SELECT date_part('epoch', interval '1 minute'), date_part('second', timestamp '2024-01-01 10:00:05.5'), "
         "date_part('day', date '2024-03-05') / 7", ROWS),
        ("SELECT date_part('epoch', timestamp '2024-01-01')::text, EXTRACT(epoch FROM timestamp '2024-01-01')::text", ROWS),
        ("SELECT e, e / 7 FROM (SELECT date_part('epoch', interval '1 minute') AS e) AS q WHERE 1 = 1", ROWS),
        ("CREATE TABLE d AS SELECT date_part('epoch', interval '1 hour') AS e, date_part('year', date '2024-01-01') AS y",
         ROWS),
    ],
    # "char" is one byte ('\101' is A), CHAR is character(1); BPCHAR without a length pads to none.
    "one_byte_and_blank_padded": [
        (r"""SELECT '\101'::"char", CAST('xy' AS "char"), 'foo'::bpchar LIKE 'foo', 'ab '::bpchar = 'ab'::bpchar, """
         r"""length('ab  '::bpchar), CAST('xyz' AS bpchar)""", ROWS),
        ('CREATE TABLE c (a "char", b bpchar, c "char"[], d bpchar(4), e char, f CHARACTER(2))', ROWS),
        (r"""SELECT c, b || '|' FROM (SELECT '\101'::"char" AS c, 'abc'::bpchar AS b) AS q WHERE 1 = 1""", ROWS),
    ],
    # PostgreSQL 16's integers in base 16, 8 and 2, and separators, kept as written.
    "prefixed_integers": [
        ("SELECT 0x42F, 0o273, 0b100101, 1_000_000, 0X_FF, 0x1E, -0x10 + 1, 0xFFFFFFFFFFFFFFFFFFFF", TREE),
        ("SELECT x FROM (VALUES (1), (0x10)) AS t(x) WHERE x > 0b1 ORDER BY 0o1 LIMIT 0x5 OFFSET 0b0", TREE),
        ("CREATE TABLE n (a INT DEFAULT 0x10, b NUMERIC DEFAULT 1_000.5)", TREE),
        ("SELECT 123abc", "Trailing junk after numeric literal: '123abc'"),
        ("SELECT 1_, 2", "Trailing junk after numeric literal: '1_'"),
        ("SELECT 0x", "Trailing junk after numeric literal: '0x'"),
        ("SELECT 1e FROM t", "Trailing junk after numeric literal: '1e'"),
        ("SELECT 0b1x", "Trailing junk after numeric literal: '0b1x'"),
        ("SELECT 0b12", "Invalid expression"),
    ],
    # JSON_ARRAYAGG leaves NULLs out and keeps its RETURNING type; json_object of arrays of keys
    # and values is no object of one key.
    "json_constructors": [
        ("SELECT JSON_ARRAYAGG(x RETURNING jsonb) FROM (VALUES (1), (NULL), (2)) AS t(x)", TREE),
        ("SELECT JSON_ARRAYAGG(x ORDER BY x DESC NULL ON NULL) FROM (VALUES (1), (NULL)) AS t(x)", TREE),
        ("SELECT json_object('{a,b}', '{1,2}')::text, json_object('{a,1,b,2}')::text, "
         "json_object(ARRAY['k'], ARRAY['v'])::text", ROWS),
        ("SELECT o::text FROM (SELECT json_object('{a,b}', '{1,2}') AS o) AS q WHERE 1 = 1", ROWS),
    ],
    # The time zone in which the days of a series of timestamps begin.
    "series_in_a_time_zone": [
        ("SELECT * FROM generate_series('2024-03-30'::timestamptz, '2024-04-01'::timestamptz, '1 day'::interval, "
         "'Europe/Warsaw') AS g", TREE),
        ("SELECT generate_series('2024-10-26 12:00'::timestamptz, '2024-10-28'::timestamptz, '1 day'::interval, "
         "'Europe/Warsaw')", TREE),
    ],
    # :: binds tighter than the arrows; a negative position counts from the end.
    "arrow_keys": [
        ("""SELECT j -> 'a'::text, j ->> 'a'::text, j -> null::text, j #> '{b,0}'::text[], j #>> '{b,1}'::text[] """
         """FROM (VALUES ('{"a": {"x": 1}, "b": [5, 6]}'::jsonb)) AS t(j)""", ROWS),
        ("SELECT j -> -1, j ->> -1, j -> 1::int, j ->> 0::int, j -> (null::int) FROM (VALUES ('[1, 2, 3]'::json)) AS t(j)",
         ROWS),
        ("SELECT j -> 'a'::text, j -> -1 FROM (SELECT '{\"a\": [1]}'::jsonb AS j) AS q WHERE 1 = 1", ROWS),
    ],
    # A bare literal is of unknown type, which a polymorphic argument cannot take.
    "literal_casts": [
        ("SELECT array_fill('x'::text, ARRAY[2]), pg_typeof('x'::text) FROM (SELECT 1 AS one) AS s WHERE 1 = 1", ROWS),
        ("SELECT pg_typeof(CAST('x' AS VARCHAR)), array_append(ARRAY['a'], 'b'::text) FROM (SELECT 1 AS one) AS s "
         "WHERE s.one = 1 AND 1 = 1", ROWS),
    ],
    # The element first, the array second.
    "array_prepend": [
        ("SELECT array_prepend(6, ARRAY[42]), array_prepend('a', ARRAY['b', 'c']), array_prepend(NULL::int, ARRAY[1])",
         ROWS),
        ("SELECT array_prepend(x, ARRAY[42]) FROM (SELECT 6 AS x) AS q WHERE 1 = 1", ROWS),
    ],
}

# The groups with a query that optimize rewrites (a derived table it makes a CTE of): it must
# still rewrite some of their queries, so that its road is tested on them. A form only PostgreSQL
# 16 reads is judged by its tree, which a rewrite changes: those groups have none.
OPTIMIZED = {"array_prepend", "arrow_keys", "date_part", "geometric_types", "json_constructors", "jsonb_literal",
             "literal_casts", "one_byte_and_blank_padded", "regexp_matches"}

# What the catalogue says of a schema's objects: each column's type and default, each index.
CATALOGUE = """
SELECT c.relname, c.relkind, a.attnum, a.attname, format_type(a.atttypid, a.atttypmod), pg_get_expr(d.adbin, d.adrelid),
       a.attidentity
FROM pg_class c JOIN pg_namespace s ON s.oid = c.relnamespace
JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum
WHERE s.nspname = current_schema()
UNION ALL
SELECT i.relname, 'index', 0, replace(pg_get_indexdef(x.indexrelid), current_schema() || '.', ''), NULL, NULL, NULL
FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_namespace s ON s.oid = i.relnamespace
WHERE s.nspname = current_schema()
ORDER BY 1, 3"""


def roads(m, sql):
    return {
        "transpile": lambda: m.transpile(sql, read="postgres", write="postgres")[0],
        "format_sql": lambda: m.format_sql(sql, dialect="postgres"),
        "parse_one": lambda: m.parse_one(sql, dialect="postgres").sql(dialect="postgres"),
        "optimize": lambda: m.optimize(sql, dialect="postgres"),
    }


def written(m, make):
    """The text and None, or None and the refusal's message (an exception or the warnings)."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            text = make()
        except m.TrelvaneError as refusal:
            return None, str(refusal)
    notes = [str(w.message) for w in caught]
    return (None, "; ".join(notes)) if notes else (text, None)


def outcome(postgres, sql):
    """What the statement gives in a schema of its own: its column types and rows (in order where
    it orders them, else sorted), or for DDL the catalogue of what it made."""
    cursor = postgres.cursor()
    cursor.execute("DROP SCHEMA IF EXISTS round_trip CASCADE; CREATE SCHEMA round_trip; SET search_path TO round_trip")
    try:
        cursor.execute(sql)
        if cursor.description is None:
            cursor.execute(CATALOGUE)
        types = [column.type_code for column in cursor.description]
        rows = [tuple(repr(value) for value in row) for row in cursor.fetchall()]
        return types, rows if "ORDER BY" in sql.upper() else sorted(rows)
    finally:
        cursor.execute("SET search_path TO public; DROP SCHEMA round_trip CASCADE")
        cursor.close()


def fault_of(m, postgres, sql, proof, text):
    """None when the text proves to be the original, else what differs."""
    if rejection := target_parsers.rejection("postgres", text):
        return f"PostgreSQL's parser rejects it: {rejection}"
    if proof == TREE:
        tree, original = target_parsers.postgres_tree(text), target_parsers.postgres_tree(sql)
        return None if tree == original else f"PostgreSQL reads another statement: {tree} against {original}"
    expected = outcome(postgres, sql)
    try:
        got = outcome(postgres, text)
    except Exception as error:
        return f"PostgreSQL rejects it: {error}"
    return None if got == expected else f"{got} against {expected}"


@pytest.fixture(scope="module")
def parser_oracle():
    if not target_parsers.available("postgres"):
        pytest.skip("PostgreSQL's parser is not installed")


def check_group_on_every_road(m, postgres, group, statements, optimized):
    """Each statement of the group on every road: PostgreSQL's rows or tree, or the refusal its
    proof names; where optimize should rewrite some statement of the group, that it did."""
    faults, rewritten = [], 0
    for sql, proof in statements:
        texts = {road: written(m, make) for road, make in roads(m, sql).items()}
        if texts["optimize"][0] is not None and texts["optimize"][0] != texts["transpile"][0]:
            rewritten += 1
        for road, (text, message) in texts.items():
            if proof not in (ROWS, TREE):
                if message is None or proof not in message:
                    faults.append(f"{road} of {sql}: expected a refusal naming {proof!r}, got {message or text}")
            elif message is not None:
                faults.append(f"{road} of {sql} refused: {message}")
            elif fault := fault_of(m, postgres, sql, proof, text):
                faults.append(f"{road} of {sql}\n  wrote {text}\n  {fault}")
    print(f"{group}: optimize rewrote {rewritten} of {len(statements)} statements")
    assert not faults, "\n".join(faults)
    if optimized:
        assert rewritten, f"optimize rewrote no statement of {group}: the group proves nothing of it"


@pytest.mark.parametrize("group", sorted(GROUPS))
def test_postgres_statements_survive_every_road(m, postgres, parser_oracle, group):
    check_group_on_every_road(m, postgres, group, GROUPS[group], group in OPTIMIZED)


# PostgreSQL 16 reads 0x42F as 1071 (its parser's tree holds the value); targets that do not read
# the form are given the decimal value.
@pytest.mark.parametrize("sql, decimal", [
    ("SELECT 0x42F, 0o273, 0b100101, 0X_FF, 0x1E", "SELECT 1071, 187, 37, 255, 30"),
    ("SELECT -0x10, 0x7FFFFFFF + 0b1", "SELECT -16, 2147483647 + 1"),
])
def test_prefixed_integers_are_their_decimal_value_elsewhere(m, parser_oracle, sql, decimal):
    assert target_parsers.postgres_tree(sql) == target_parsers.postgres_tree(decimal)
    for target in ("duckdb", "mysql", "sqlite", "bigquery", "snowflake", "tsql"):
        assert m.transpile(sql, read="postgres", write=target) == [decimal], target
        assert m.parse_one(sql, dialect="postgres").sql(dialect=target) == decimal, target


# The integer's type is that of its value: 0x1E holds the letter E of no exponent.
@pytest.mark.parametrize("sql, data_type", [
    ("SELECT 0x1E + 1", "int"), ("SELECT 0b1 + 0o7", "int"), ("SELECT 0xFFFFFFFFFF + 1", "big_int"),
    ("SELECT 0x1E * 1.5", "double"),
])
def test_prefixed_integers_are_typed_by_their_value(m, sql, data_type):
    [tree] = m.annotate_types(sql, dialect="postgres")
    [node] = tree["select"]["expressions"][0].values()
    assert node["inferred_type"]["data_type"] == data_type


def test_other_readers_of_numbers_are_unchanged():
    # Only PostgreSQL's reader ends numbers at words and reads 0x as an integer.
    check([
        ("duckdb", "duckdb", "SELECT 123abc, 1_000", "SELECT 123 AS abc, 1000"),
        ("mysql", "mysql", "SELECT 0x1F, 123abc", "SELECT x'1F', 123abc"),
        ("sqlite", "sqlite", "SELECT 0x1F", "SELECT x'1F'"),
    ])


# Forms with no counterpart in the target are noted, never written as a call of another meaning.
@pytest.mark.parametrize("sql, target, feature", [
    ("SELECT regexp_matches('abc', '(b)')", "duckdb", "PostgreSQL's REGEXP_MATCHES (rows of the captured groups)"),
    ("SELECT regexp_matches('abc', '(b)', 'g')", "mysql", "PostgreSQL's REGEXP_MATCHES (rows of the captured groups)"),
    ("SELECT json_object('{a,b}', '{1,2}')", "mysql", "PostgreSQL's JSON_OBJECT of arrays of keys and values"),
    ("SELECT * FROM generate_series(now(), now(), '1 day'::interval, 'Europe/Warsaw')", "duckdb",
     "GENERATE_SERIES in a time zone"),
])
def test_postgres_forms_without_a_counterpart_are_noted(sql, target, feature):
    assert_noted("postgres", target, sql, feature)


def test_duckdb_prepends_the_element_it_reads_first(m):
    # DuckDB's own round trip, on DuckDB: its array_prepend takes the element first too.
    duckdb = differential.engine_databases(session, value_table("postgres_round_trip"), ("duckdb",))["duckdb"]
    sql = ("SELECT CAST(array_prepend(1, [2, 3]) AS VARCHAR), CAST(array_prepend(NULL, [2]) AS VARCHAR), "
           "CAST(list_prepend(n, [x]) AS VARCHAR) FROM vals ORDER BY id")
    [text] = m.transpile(sql, read="duckdb", write="duckdb")
    assert duckdb.execute(text) == duckdb.execute(sql), text


def test_array_prepend_keeps_its_element_and_array_in_every_order(m):
    # The node holds the array first: PostgreSQL and DuckDB write the element first, Snowflake
    # and Spark the array.
    check([
        ("postgres", "duckdb", "SELECT array_prepend(1, ARRAY[2])", "SELECT LIST_PREPEND(1, [2])"),
        ("duckdb", "duckdb", "SELECT array_prepend(1, [2])", "SELECT LIST_PREPEND(1, [2])"),
        ("postgres", "snowflake", "SELECT array_prepend(1, ARRAY[2])", "SELECT ARRAY_PREPEND([2], 1)"),
        ("snowflake", "postgres", "SELECT array_prepend([2], 1)", "SELECT ARRAY_PREPEND(1, ARRAY[2])"),
        ("spark", "postgres", "SELECT array_prepend(array(2), 1)", "SELECT ARRAY_PREPEND(1, ARRAY[2])"),
    ])
