"""JSON extraction with ->> from dialects whose operator takes a JSON path ($.a.b: SQLite, DuckDB,
the MySQL family) reaching PostgreSQL, whose ->> takes one key or position (a path text there
is a key of that name, NULL): the path becomes its keys and positions, one by ->>, more by #>>;
a path no list of keys says (wildcards, positions from the end) is noted. PostgreSQL's #>>, #>
and keys the other way become JSON paths, and SQLite's bare key ('k', $.k to SQLite) a path
where the target takes one; CockroachDB, Materialize and RisingWave take keys as PostgreSQL. Run on SQLite and
PostgreSQL (MariaDB has no ->>); DuckDB's values by its documented reading, a bare text
being a key. Also MySQL's cast to a multi-valued index key, which no other engine reads."""

import pytest

from engines import known_values
from engines.loading import JSON_DOCUMENT, rows_table
from transpiled import check, note

DOCUMENT = '{"a": {"b": "x"}, "c": ["p", "q"], "d e": "y", "k": "v", "x,y": {"z": "w"}}'


DOCS = rows_table("fidelity_json_paths", "docs", [("id", "INTEGER"), ("j", JSON_DOCUMENT)], [(1, DOCUMENT)])

SQLITE_PATHS = """SELECT j ->> '$.a.b', j ->> '$.c[1]', j ->> '$."d e"', j ->> '$."x,y".z', j ->> '$.k' FROM docs"""
# SQLite's bare text is a key and its number a position, where MySQL's arrow takes a path.
SQLITE_KEYS = "SELECT j ->> 'k', j ->> 'd e', j -> 'c' ->> 1 FROM docs"
DUCKDB_KEYS = "SELECT j ->> 'k', j ->> '$.a.b', j ->> 'd e', j ->> '$.c[0]' FROM docs"
POSTGRES_KEYS = """SELECT j #>> '{a,b}', j #>> '{c,1}', j ->> 'k', j #>> '{"d e"}', j #>> '{"x,y",z}' FROM docs"""

# (source, SQL, expected value, or the rows of values over `docs`).
CASES = [
    ("sqlite", SQLITE_PATHS, [("x", "q", "y", "w", "v")]),
    ("sqlite", SQLITE_KEYS, [("v", "y", "q")]),
    ("duckdb", DUCKDB_KEYS, [("v", "x", "y", "p")]),
    # PostgreSQL's text array of keys and positions the other way: a JSON path there.
    ("postgres", POSTGRES_KEYS, [("x", "q", "v", "y", "w")]),
]

_NO_ARROW = "MariaDB has no ->> operator"


# MySQL's text of a path, NULL for a JSON null (MySQL's own is 'null') and for a position of a
# value that is no array (MySQL's is the value itself).
def _mysql_text(path, arrays=()):
    tests = [f"JSON_TYPE(j -> '{array}') = 'ARRAY'" for array in arrays] + [f"JSON_TYPE(j -> '{path}') <> 'NULL'"]
    return f"CASE WHEN {' AND '.join(tests)} THEN j ->> '{path}' END"


# Cases the engine standing in for a dialect cannot run: the text the dialect reads.
ENGINE_LIMITS = {
    ("duckdb", DUCKDB_KEYS): {
        "mysql": (f"""SELECT {_mysql_text('$.k')}, {_mysql_text('$.a.b')}, {_mysql_text('$."d e"')}, """
                  f"""{_mysql_text('$.c[0]', ['$.c'])} FROM docs""", _NO_ARROW)},
    ("postgres", POSTGRES_KEYS): {
        "mysql": (f"""SELECT {_mysql_text('$.a.b')}, {_mysql_text('$.c[1]', ['$.c'])}, {_mysql_text('$.k')}, """
                  f"""{_mysql_text('$."d e"')}, {_mysql_text('$."x,y".z')} FROM docs""", _NO_ARROW)},
}

# SQLite's ->> gives a JSON number as a number, which every other dialect's text extraction
# gives as its text: noted on every target, the texts held to under the note.
_SQLITE_NUMBERS = "SQLite's SQL number of a JSON number or truth value extracted by ->> or json_extract"
SQLITE_NOTED = {case[:2]: {target: note(_SQLITE_NUMBERS, target) for target in known_values.TARGETS if target != "sqlite"}
                for case in CASES if case[0] == "sqlite"}
SQLITE_TEXTS_FOR_MYSQL = {
    SQLITE_PATHS: f"""SELECT {_mysql_text('$.a.b')}, {_mysql_text('$.c[1]', ['$.c'])}, {_mysql_text('$."d e"')}, """
                  f"""{_mysql_text('$."x,y".z')}, {_mysql_text('$.k')} FROM docs""",
    SQLITE_KEYS: f"""SELECT {_mysql_text('$.k')}, {_mysql_text('$."d e"')}, {_mysql_text('$.c[1]', ['$.c'])} FROM docs""",
}


@pytest.fixture(scope="module")
def docs():
    return known_values.databases(DOCS)


@pytest.mark.parametrize("source", sorted({case[0] for case in CASES}))
def test_json_paths_give_the_source_value_on_every_engine(m, docs, source):
    cases = [case for case in CASES if case[0] == source]
    wrong = known_values.wrong_outcomes(m, docs, cases, SQLITE_NOTED, {}, exact_text=True, engine_limits=ENGINE_LIMITS)
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("sql, expected", [case[1:] for case in CASES if case[0] == "sqlite"])
def test_sqlite_paths_give_their_texts_under_the_note(m, docs, sql, expected):
    for target in ("postgres", "duckdb"):
        [text] = m.transpile(sql, read="sqlite", write=target, unsupported_level="ignore")
        assert known_values.normal_rows(docs[target].execute(text), True) == known_values.expected_rows(expected, True), text
    assert m.transpile(sql, read="sqlite", write="mysql", unsupported_level="ignore") == [SQLITE_TEXTS_FOR_MYSQL[sql]]


@pytest.mark.parametrize("source", ["sqlite", "postgres"])
def test_the_expected_values_are_the_source_engines_own(docs, source):
    wrong = known_values.source_engine_mismatches(docs[source], CASES, source, exact_text=True)
    assert not wrong, "\n".join(wrong)


_NO_KEY_CAST = "!Unsupported: MySQL's cast to the values of a multi-valued index key (CAST ... AS type ARRAY) is not supported in {}"
_OBJECT_TEXT = "the JSON text of an object or array extracted as a scalar"
_NO_PATH = "!Unsupported: a JSON path with wildcards or parts other than keys and positions is not supported in postgresql"

WRITTEN = [
    # MySQL's text of a JSON null is 'null', the text of the JSON value.
    ("mysql", "postgres", "SELECT j ->> '$.a.b', j ->> '$[1]', j -> '$.a.b'",
     "SELECT COALESCE(CAST(j AS JSON) #>> '{a,b}', CAST(JSON_EXTRACT_PATH(CAST(j AS JSON), 'a', 'b') AS TEXT)), "
     "COALESCE(CAST(j AS JSON) ->> 1, CAST(JSON_EXTRACT_PATH(CAST(j AS JSON), '1') AS TEXT)), "
     "JSON_EXTRACT_PATH(CAST(j AS JSON), 'a', 'b')"),
    ("duckdb", "postgres", "SELECT j ->> 'a', j -> 'a', j ->> 0, j ->> '$[1].c'",
     "SELECT CAST(j AS JSON) ->> 'a', JSON_EXTRACT_PATH(CAST(j AS JSON), 'a'), CAST(j AS JSON) ->> 0, "
     "CAST(j AS JSON) #>> '{1,c}'"),
    # Items the text array would read otherwise are quoted; a key of a name alone stays a key.
    ("sqlite", "postgres", """SELECT j ->> '$."a b".c', j ->> '$."{x}".null', j ->> 'k'""",
     """SELECT CAST(j AS JSON) #>> '{"a b",c}', CAST(j AS JSON) #>> '{"{x}","null"}', CAST(j AS JSON) ->> 'k'""", "ignore"),
    ("sqlite", "postgres", "SELECT j ->> '$.c[#-1]'", _NO_PATH.replace("a JSON path", _SQLITE_NUMBERS + "; a JSON path")),
    ("duckdb", "postgres", "SELECT j ->> '$.c[*].a'", _NO_PATH),
    ("mysql", "postgres", "SELECT j ->> '$**.a'", _NO_PATH),
    # PostgreSQL's own ->> takes a key, whatever its text.
    ("postgres", "postgres", "SELECT j ->> '$.a.b'", "SELECT j ->> '$.a.b'"),
    # Path functions elsewhere take DuckDB's bare key as the key it is.
    ("duckdb", "redshift", "SELECT j ->> 'a', j ->> 0", "SELECT JSON_EXTRACT_PATH_TEXT(j, 'a'), JSON_EXTRACT_PATH_TEXT(j, '0')"),
    # (ClickHouse's, the Trino family's and BigQuery's text calls give no object's JSON text, the
    # arrows do: noted, the path written under the note.)
    ("duckdb", "clickhouse", "SELECT j ->> 'a', j ->> 0", "SELECT JSONExtractString(j, 'a'), JSONExtractString(j, 1)", "ignore"),
    ("duckdb", "snowflake", "SELECT j ->> 'a', j ->> 0, j ->> '$.a.b'",
     "SELECT JSON_EXTRACT_PATH_TEXT(j, 'a'), JSON_EXTRACT_PATH_TEXT(j, '[0]'), JSON_EXTRACT_PATH_TEXT(j, 'a.b')"),
    ("sqlite", "snowflake", "SELECT j ->> '$.c[1]'", "SELECT JSON_EXTRACT_PATH_TEXT(j, 'c[1]')", "ignore"),
    # PostgreSQL's keys and positions reach the arrows that take a path; MySQL's takes no bare key.
    # Its text of a JSON null is NULL, as MySQL's is not, and so is a position of a value that is
    # no array (MySQL's $[0] of an object is the object).
    ("postgres", "mysql", """SELECT j ->> 'a', j -> 0, j #> '{a,1}', j #>> '{"q r"}', JSON_EXTRACT_PATH(j, 'p', 'q')""",
     f"""SELECT {_mysql_text('$.a')}, CASE WHEN JSON_TYPE(j) = 'ARRAY' THEN j -> '$[0]' END, """
     f"""CASE WHEN JSON_TYPE(j -> '$.a') = 'ARRAY' THEN j -> '$.a[1]' END, {_mysql_text('$."q r"')}, JSON_EXTRACT(j, '$.p.q')"""),
    ("postgres", "sqlite", "SELECT j ->> 'a', j -> 0, j #>> '{a,1}', j #> '{b}'",
     "SELECT CASE WHEN JSON_TYPE(j, '$.a') IN ('text', 'null') THEN j ->> 'a' ELSE j -> 'a' END, j -> 0, "
     "CASE WHEN JSON_TYPE(j, '$.a[1]') IN ('text', 'null') THEN j ->> '$.a[1]' ELSE j -> '$.a[1]' END, j -> '$.b'"),
    ("postgres", "duckdb", "SELECT j #>> '{a,b}'", "SELECT j ->> '$.a.b'"),
    *(("postgres", target, "SELECT j #>> '{a,-1}'",
       f"!Unsupported: a PostgreSQL JSON position from the end or key with a quote is not supported in {target}")
      for target in ("mysql", "sqlite", "duckdb")),
    ("postgres", "mysql", "SELECT j ->> -1",
     "!Unsupported: a PostgreSQL JSON position from the end or key with a quote is not supported in mysql"),
    # CockroachDB's, Materialize's and RisingWave's arrows take keys and positions, as
    # PostgreSQL's do; none has JSON_EXTRACT_SCALAR.
    *(("sqlite", target, """SELECT j ->> '$.a.b', j -> '$.c[1]', j ->> 'k', j ->> '$."d e"'""",
       "SELECT j #>> '{a,b}', j #> '{c,1}', j ->> 'k', j ->> 'd e'", "ignore")
      for target in ("cockroachdb", "materialize", "risingwave")),
    ("trino", "cockroachdb", "SELECT JSON_EXTRACT_SCALAR(j, '$.a.b'), JSON_EXTRACT(j, '$.c[0]')",
     "SELECT j #>> '{a,b}', j #> '{c,0}'"),
    *(("postgres", target, "SELECT j ->> 'k', j #>> '{a,b}', j -> 0", "SELECT j ->> 'k', j #>> '{a,b}', j -> 0")
      for target in ("cockroachdb", "materialize", "risingwave")),
    # TiDB's arrow is MySQL's; the Trino family and BigQuery take a path in JSON_EXTRACT_SCALAR.
    ("postgres", "tidb", "SELECT j ->> 'k', j #>> '{a,b}', j -> 0",
     f"SELECT {_mysql_text('$.k')}, {_mysql_text('$.a.b')}, CASE WHEN JSON_TYPE(j) = 'ARRAY' THEN j -> '$[0]' END"),
    *(("postgres", target, "SELECT j ->> 'k', j #>> '{a,1}'",
       "SELECT JSON_EXTRACT_SCALAR(j, '$.k'), JSON_EXTRACT_SCALAR(j, '$.a[1]')", "ignore") for target in ("trino", "bigquery")),
    ("postgres", "snowflake", "SELECT j ->> 'k', j #>> '{a,1}', j ->> '$.a.b'",
     """SELECT JSON_EXTRACT_PATH_TEXT(j, 'k'), JSON_EXTRACT_PATH_TEXT(j, 'a[1]'), JSON_EXTRACT_PATH_TEXT(j, '"$.a.b"')"""),
    *(("postgres", target, "SELECT j ->> 'k', j #>> '{a,1}', j -> 'a'",
       "SELECT GET_JSON_OBJECT(j, '$.k'), GET_JSON_OBJECT(j, '$.a[1]'), GET_JSON_OBJECT(j, '$.a')")
      for target in ("hive", "spark")),
    ("postgres", "starrocks", "SELECT j ->> 'k', j #>> '{a,b}'", "SELECT j ->> '$.k', j ->> '$.a.b'"),
    # SingleStore has no arrows nor JSON_EXTRACT_SCALAR: its calls take the keys one by one.
    ("sqlite", "singlestore", "SELECT j ->> '$.a.b', j -> '$.c[1]', j ->> 'k'",
     "SELECT JSON_EXTRACT_STRING(j, 'a', 'b'), JSON_EXTRACT_JSON(j, 'c', 1), JSON_EXTRACT_STRING(j, 'k')", "ignore"),
    ("postgres", "singlestore", "SELECT j ->> 'a.b', j #>> '{a,1}', j -> 0",
     "SELECT JSON_EXTRACT_STRING(j, 'a.b'), JSON_EXTRACT_STRING(j, 'a', 1), JSON_EXTRACT_JSON(j, 0)"),
    ("mysql", "singlestore", "SELECT j ->> '$.c[*]'", _NO_PATH.replace("postgresql", "singlestore")),
    # PostgreSQL's key that looks like a path is a key.
    ("postgres", "mysql", "SELECT j ->> '$.a.b'", f"""SELECT {_mysql_text('$."$.a.b"')}"""),
    # SQLite's bare key and position are a path's wherever a path is taken.
    ("sqlite", "snowflake", "SELECT j ->> 'k', j ->> 0, j ->> 'd e'",
     """SELECT JSON_EXTRACT_PATH_TEXT(j, 'k'), JSON_EXTRACT_PATH_TEXT(j, '[0]'), JSON_EXTRACT_PATH_TEXT(j, '"d e"')""", "ignore"),
    *(("sqlite", target, "SELECT j ->> 'k', j ->> 0",
       f"SELECT {_mysql_text('$.k')}, CASE WHEN JSON_TYPE(j) = 'ARRAY' AND JSON_TYPE(j -> '$[0]') <> 'NULL' THEN j ->> '$[0]' END",
       "ignore") for target in ("mysql", "tidb")),
    ("sqlite", "trino", "SELECT j ->> 'k', j -> 'a'", "SELECT JSON_EXTRACT_SCALAR(j, '$.k'), JSON_EXTRACT(j, '$.a')", "ignore"),
    ("sqlite", "mysql", "SELECT j ->> -1",
     f"!Unsupported: {_SQLITE_NUMBERS}; a SQLite JSON position from the end is not supported in mysql"),
    # A wildcard or a position from the end is no list of keys, in any function taking one.
    *((source, target, f"SELECT j ->> '{path}'",
       _NO_PATH.replace("postgresql", name)
       .replace("a JSON path", _OBJECT_TEXT + "; a JSON path" if name == "clickhouse" else "a JSON path")
       .replace("Unsupported: ", "Unsupported: " + _SQLITE_NUMBERS + "; " if source == "sqlite" else "Unsupported: "))
      for source, path in (("sqlite", "$.c[#-1]"), ("duckdb", "$.c[*].a"))
      for target, name in (("redshift", "redshift"), ("clickhouse", "clickhouse"), ("snowflake", "snowflake"),
                           ("cockroachdb", "cockroachdb"), ("risingwave", "risingwave"))),
    # MySQL's multi-valued index key is its family's alone.
    ("mysql", "tidb", "SELECT CAST(j -> '$.zip' AS UNSIGNED ARRAY)", "SELECT CAST(j -> '$.zip' AS UNSIGNED ARRAY)"),
    *(("mysql", target, "SELECT CAST(j -> '$.zip' AS SIGNED ARRAY)", _NO_KEY_CAST.format(name))
      for target, name in (("postgres", "postgresql"), ("duckdb", "duckdb"), ("sqlite", "sqlite"))),
]


def test_json_paths_are_written_as_keys_and_positions():
    check(row + ("raise",) for row in WRITTEN)
