"""JSON extraction across dialects: nests of extractions whose translation must grow with the
nest, not double per level (T-SQL reads a value of unknown kind as ISNULL(JSON_QUERY(x),
JSON_VALUE(x)), which once held x twice); extraction on the engines against the source's own
value; and the calls of targets without JSON_EXTRACT_SCALAR, with their notes."""

import pytest

from conftest import UNDER_ADDRESS_SANITIZER
from engines import compare, differential, session
from engines.loading import JSON_DOCUMENT, rows_table
from transpiled import check

# (source, one level of the nest around {}).
NESTS = [
    ("postgres", "JSON_EXTRACT_PATH({}, 'k')"),
    ("postgres", "JSON_EXTRACT_PATH_TEXT({}, 'k')"),
    ("trino", "JSON_EXTRACT_SCALAR({}, '$.k')"),
    ("trino", "JSON_EXTRACT({}, '$.k')"),
    ("trino", "JSON_VALUE({}, '$.k')"),
    ("bigquery", "JSON_QUERY({}, '$.k')"),
    ("mysql", "JSON_UNQUOTE(JSON_EXTRACT({}, '$.k'))"),
    ("mysql", "JSON_EXTRACT({}, '$.k')"),
    ("sqlite", "json_extract({}, '$.k')"),
    ("snowflake", "GET_PATH({}, 'k')"),
    ("databricks", "GET_JSON_OBJECT({}, '$.k')"),
    ("duckdb", "json_extract_string({}, '$.k')"),
    ("clickhouse", "JSONExtractString({}, 'k')"),
    ("singlestore", "JSON_EXTRACT_JSON({}, 'k')"),
]

# A child interpreter under an address-space limit writes each nest, 40 and 80 deep, into every
# dialect and prints the targets whose text more than doubles from one to the other.
GROWTH = """
import resource, warnings
if LIMIT:
    resource.setrlimit(resource.RLIMIT_AS, (LIMIT, resource.RLIM_INFINITY))
warnings.simplefilter("ignore")

def nest(depth):
    sql = "j"
    for _ in range(depth):
        sql = FORM.format(sql)
    return f"SELECT {sql} FROM t"

for target in m.dialects():
    try:
        short, long = (len(m.transpile(nest(depth), read=SOURCE, write=target, complexity_guard=NO_LIMITS)[0]) for depth in (40, 80))
    except m.TranspileError:
        continue
    if long > 2.2 * short:
        print(target, short, long)
"""


@pytest.mark.parametrize("source, form", NESTS, ids=[f"{s}:{f}" for s, f in NESTS])
def test_a_nest_of_extractions_grows_linearly_in_every_target(isolated, source, form):
    limit = 0 if UNDER_ADDRESS_SANITIZER else 2 << 30
    out = isolated(f"SOURCE, FORM, LIMIT = {source!r}, {form!r}, {limit}\n" + GROWTH)
    assert out == "", out


# At 30,000 levels, where a nest written twice per level once ran the interpreter out of memory:
# every nest into T-SQL and the Trino family's nests into every target, half as deep and then
# whole, in a child under an address-space limit; it prints where the text grows faster than
# the nest or the target refuses with anything but a note.
DEEP = """
import resource, warnings
if LIMIT:
    resource.setrlimit(resource.RLIMIT_AS, (LIMIT, resource.RLIM_INFINITY))
warnings.simplefilter("ignore")

def nest(form, depth):
    before, after = form.split("{}")
    return "SELECT " + before * depth + "j" + after * depth + " FROM t"

for source, form, targets in CASES:
    for target in targets or m.dialects():
        try:
            half, whole = (len(m.transpile(nest(form, depth), read=source, write=target, complexity_guard=NO_LIMITS)[0])
                           for depth in (15_000, 30_000))
        except m.TranspileError as refusal:
            if "not supported" not in str(refusal):
                print(source, form, target, refusal)
            continue
        if whole > 2.2 * half:
            print(source, form, target, half, whole)
"""

DEEP_CASES = [(source, form, ("tsql",)) for source, form in NESTS] + [
    ("trino", "JSON_EXTRACT_SCALAR({}, '$.k')", None),
    ("trino", "JSON_EXTRACT({}, '$.k')", None),
]


def test_a_nest_30000_deep_is_written_in_linear_space(isolated):
    limit = 0 if UNDER_ADDRESS_SANITIZER else 4 << 30
    out = isolated(f"CASES, LIMIT = {DEEP_CASES!r}, {limit}\n" + DEEP)
    assert out == "", out


_SCALAR_NULLS = "a JSON scalar extraction's NULL for an object, an array or a JSON null is not supported in"
_REDSHIFT_QUOTES = "a JSON string extracted as JSON with its quotes is not supported in redshift"
_REREAD = "a JSON string's text read again as the document of a nested JSON extraction is not supported in tsql"

WRITTEN = [
    # The inner document of a nest is its JSON_QUERY, and the paths merge.
    ("postgres", "tsql", "SELECT JSON_EXTRACT_PATH(JSON_EXTRACT_PATH(JSON_EXTRACT_PATH(j, 'a'), 'b'), 'c')",
     "SELECT ISNULL(JSON_QUERY(j, '$.a.b.c'), JSON_VALUE(j, '$.a.b.c'))"),
    ("postgres", "fabric", "SELECT JSON_EXTRACT_PATH_TEXT(JSON_EXTRACT_PATH(j, 'a'), 'b')",
     "SELECT ISNULL(JSON_QUERY(j, '$.a.b'), JSON_VALUE(j, '$.a.b'))"),
    # A path that is no literal keeps the inner call.
    ("snowflake", "tsql", "SELECT GET_PATH(GET_PATH(j, p), q)",
     "SELECT ISNULL(JSON_QUERY(JSON_QUERY(j, p), q), JSON_VALUE(JSON_QUERY(j, p), q))"),
    # The scalar of the Trino family and BigQuery is NULL for an object, as JSON_VALUE's is; its
    # text is read again by the enclosing one, as the source does.
    ("trino", "tsql", "SELECT JSON_EXTRACT_SCALAR(j, '$.a'), JSON_EXTRACT_SCALAR(JSON_EXTRACT_SCALAR(j, '$.a'), '$.b')",
     "SELECT JSON_VALUE(j, '$.a'), JSON_VALUE(JSON_VALUE(j, '$.a'), '$.b')"),
    ("bigquery", "fabric", "SELECT JSON_VALUE(j, '$.a')", "SELECT JSON_VALUE(j, '$.a')"),
    # MySQL's JSON_UNQUOTE of an extraction is T-SQL's pair itself.
    ("mysql", "tsql", "SELECT JSON_UNQUOTE(JSON_EXTRACT(j, '$.a'))", "SELECT ISNULL(JSON_QUERY(j, '$.a'), JSON_VALUE(j, '$.a'))"),
]

# Where the source reads a string reached by the inner extraction again as a document (a
# string holding JSON text), JSON_QUERY does not: noted.
NOTED = [
    ("mysql", "tsql", "SELECT JSON_UNQUOTE(JSON_EXTRACT(JSON_UNQUOTE(JSON_EXTRACT(j, '$.a')), '$.b'))"),
    ("postgres", "tsql", "SELECT JSON_EXTRACT_PATH(JSON_EXTRACT_PATH_TEXT(j, 'a')::json, 'b')"),
]


def test_nested_extractions_into_tsql_are_written_once():
    check(row + ("raise",) for row in WRITTEN)


@pytest.mark.parametrize("source, target, sql", NOTED)
def test_a_string_read_again_as_a_document_is_noted(m, source, target, sql):
    with pytest.raises(m.TranspileError, match=_REREAD):
        m.transpile(sql, source, target, unsupported_level="raise")


# ---- extraction on the engines ----

DOCUMENT = ('{"a": {"b": "x"}, "c": ["p", "q"], "d e": "y", "k": "v", "x.y": "w", "n": null, '
            '"s": "say \\"hi\\"", "num": 1.5}')


DOCS = rows_table("fidelity_json", "docs", [("id", "INTEGER"), ("j", JSON_DOCUMENT)], [(1, DOCUMENT)])

# (source, SQL over `docs`, the engines it runs on, the value). The sources among the engines are held to their own value as well; the others'
# values are their documented ones: the Trino family's and BigQuery's scalar is NULL for an
# object, an array, a JSON null and a missing key, Redshift's path function takes keys and
# positions as arguments.
ON_ENGINES = [
    # SQLite's -> before a position, and an extraction of an extraction in parentheses.
    ("sqlite", "SELECT j -> 'c' ->> 0, (j -> 'c') ->> 1, (j -> 'a') ->> 'b' FROM docs", ("sqlite", "postgres"),
     ("p", "q", "x")),
    ("postgres", "SELECT (j -> 'a') ->> 'b', (j -> 'c') ->> 1 FROM docs", ("sqlite", "postgres"), ("x", "q")),
    # PostgreSQL's keys, one not a word, as a path; a nest of them.
    ("postgres", "SELECT JSON_EXTRACT_PATH_TEXT(j, 'd e'), JSON_EXTRACT_PATH_TEXT(j, 'x.y'), "
                 "JSON_EXTRACT_PATH_TEXT(j, 'a', 'b'), JSON_EXTRACT_PATH_TEXT(JSON_EXTRACT_PATH(j, 'c'), '1') FROM docs",
     ("sqlite", "postgres", "mysql"), ("y", "w", "x", "q")),
    ("trino", "SELECT JSON_EXTRACT_SCALAR(j, '$.a'), JSON_EXTRACT_SCALAR(j, '$.c'), JSON_EXTRACT_SCALAR(j, '$.n'), "
              "JSON_EXTRACT_SCALAR(j, '$.zz'), JSON_EXTRACT_SCALAR(j, '$.s'), JSON_EXTRACT_SCALAR(j, '$.a.b'), "
              "JSON_EXTRACT_SCALAR(j, '$[\"d e\"]') FROM docs",
     ("sqlite", "postgres", "mysql"), (None, None, None, None, 'say "hi"', "x", "y")),
    ("trino", "SELECT JSON_EXTRACT_SCALAR(JSON_EXTRACT(j, '$.a'), '$.b'), JSON_EXTRACT_SCALAR(JSON_EXTRACT(j, '$.c'), '$[0]') "
              "FROM docs", ("sqlite", "postgres"), ("x", "p")),
    ("bigquery", "SELECT JSON_VALUE(j, '$.c'), JSON_VALUE(j, '$.k'), JSON_QUERY(j, '$.k'), JSON_QUERY(j, '$.c[1]') FROM docs",
     ("sqlite", "postgres"), (None, "v", '"v"', '"q"')),
    ("mysql", """SELECT JSON_UNQUOTE(JSON_EXTRACT(j, '$."d e"')), JSON_UNQUOTE(JSON_EXTRACT(j, '$."x.y"')) FROM docs""",
     ("sqlite", "postgres", "mysql"), ("y", "w")),
    ("mysql", """SELECT JSON_UNQUOTE(JSON_EXTRACT(j, '$.c[1]')), JSON_UNQUOTE(JSON_EXTRACT(j, '$.a.b')) FROM docs""",
     ("sqlite", "postgres", "mysql"), ("q", "x")),
    # Redshift's #>> as its path function; MariaDB has no ->> for MySQL's.
    ("redshift", "SELECT j #>> '{a,b}', JSON_EXTRACT_PATH_TEXT(j, 'd e'), JSON_EXTRACT_PATH_TEXT(j, 'c', '1'), "
                 "JSON_EXTRACT_PATH_TEXT(j, 'x.y') FROM docs", ("sqlite", "postgres"), ("x", "y", "q", "w")),
    # Snowflake's path function reads a path of its own syntax, where PostgreSQL's reads keys.
    ("snowflake", """SELECT JSON_EXTRACT_PATH_TEXT(j, '"d e"'), JSON_EXTRACT_PATH_TEXT(j, '"x.y"'), """
                  "JSON_EXTRACT_PATH_TEXT(j, 'a.b'), JSON_EXTRACT_PATH_TEXT(j, 'c[1]') FROM docs",
     ("sqlite", "postgres", "mysql"), ("y", "w", "x", "q")),
    # T-SQL's JSON_VALUE is read as other sources' is: NULL for an object or an array.
    ("tsql", """SELECT JSON_VALUE(j, '$.c'), JSON_VALUE(j, '$.k'), JSON_VALUE(j, '$.a.b'), JSON_VALUE(j, '$."d e"') FROM docs""",
     ("mysql",), (None, "v", "x", "y")),
    # GET_JSON_OBJECT gives a string's text; a quoted key in brackets is one key.
    ("databricks", "SELECT GET_JSON_OBJECT(j, '$.a.b'), GET_JSON_OBJECT(j, '$[\\'x.y\\']'), GET_JSON_OBJECT(j, '$.c[1]'), "
                   "GET_JSON_OBJECT(j, '$[\\'d e\\']') FROM docs", ("sqlite", "postgres", "mysql"), ("x", "w", "q", "y")),
    # Spark's and Hive's text of a JSON null is NULL, where MariaDB's JSON_UNQUOTE writes null.
    *[(source, "SELECT GET_JSON_OBJECT(j, '$.n'), GET_JSON_OBJECT(j, '$.k') FROM docs", ("sqlite", "postgres", "mysql"),
       (None, "v")) for source in ("spark", "hive")],
    ("databricks", "SELECT j:n, j:k FROM docs", ("postgres", "mysql"), (None, "v")),
    # GET_PATH gives a JSON value, a string with its quotes.
    ("snowflake", """SELECT GET_PATH(j, 'k'), GET_PATH(j, '"x.y"'), GET_PATH(j, 'c[1]'), GET_PATH(j, 'a.b') FROM docs""",
     ("sqlite", "mysql"), ('"v"', '"w"', '"q"', '"x"')),
    ("snowflake", """SELECT GET_PATH(j, 'k'), GET_PATH(j, '"x.y"'), GET_PATH(j, 'c[1]'), GET_PATH(j, 'a.b') FROM docs""",
     ("postgres",), ("v", "w", "q", "x")),
    # PARSE_JSON gives the parsed document, as JSON_EXTRACT at the root does in MariaDB and JSON
    # in SQLite, and its extraction reads the text parsed.
    ("snowflake", """SELECT PARSE_JSON('"v"'), PARSE_JSON('12'), GET_PATH(PARSE_JSON(j), 'k'), PARSE_JSON(j):a.b FROM docs""",
     ("sqlite", "mysql"), ('"v"', "12", '"v"', '"x"')),
    # JSON_VALUE, MySQL's as the others', is NULL for an object, an array and a JSON null.
    *[(source, "SELECT JSON_VALUE(j, '$.a'), JSON_VALUE(j, '$.c'), JSON_VALUE(j, '$.k'), JSON_VALUE(j, '$.n') FROM docs",
       ("sqlite", "postgres"), (None, None, "v", None)) for source in ("bigquery", "oracle", "tsql", "mysql")],
    # BigQuery's JSON_QUERY of a STRING gives its JSON text, a scalar's too, without blanks
    # outside its strings (PostgreSQL's JSON keeps the document's).
    ("bigquery", "SELECT JSON_QUERY(j, '$.k'), JSON_QUERY(j, '$.a.b'), JSON_QUERY(j, '$.c'), JSON_QUERY(j, '$.s') "
                 "FROM docs", ("sqlite", "postgres"), ('"v"', '"x"', '["p","q"]', '"say \\"hi\\""')),
]


@pytest.fixture(scope="module")
def docs():
    return differential.engine_databases(session, DOCS)


def _value(databases, engine, sql):
    return [tuple(compare.normal_value(v) for v in row) for row in databases[engine].execute(sql)]


# SQLite's ->> of a JSON number is a number, which every other target's text extraction gives
# as text: noted, where these values are texts.
def _level(source):
    return "ignore" if source == "sqlite" else "raise"


@pytest.mark.parametrize("source, sql, targets, expected", ON_ENGINES, ids=[f"{c[0]}-{i}" for i, c in enumerate(ON_ENGINES)])
def test_extractions_give_the_source_value_on_the_engines(m, docs, source, sql, targets, expected):
    want = [tuple(compare.normal_value(v) for v in expected)]
    if source in docs:
        assert _value(docs, source, sql) == want, f"{source}'s own value"
    for target in targets:
        [text] = m.transpile(sql, read=source, write=target, unsupported_level=_level(source))
        assert _value(docs, target, text) == want, (target, text)


# A document held as text, as the other dialects read one: PostgreSQL's JSON functions and
# operators take none, so it is cast to JSON there (a literal is read as one already).
TEXT_DOCS = rows_table("fidelity_json_text", "docs", [("id", "INTEGER"), ("j", {"sqlite": "TEXT", "postgres": "TEXT",
                                                                                "mysql": "LONGTEXT", "duckdb": "TEXT"})],
                       [(1, DOCUMENT)])

ON_TEXT = [
    ("mysql", "SELECT JSON_UNQUOTE(JSON_EXTRACT(j, '$.a.b')), JSON_UNQUOTE(JSON_EXTRACT(JSON_EXTRACT(j, '$.c'), '$[1]')) "
              "FROM docs", ("x", "q")),
    ("sqlite", "SELECT j ->> '$.k', j -> 'c' ->> 0 FROM docs", ("v", "p")),
    ("sqlite", """SELECT json_extract(j, '$."d e"'), json_extract('{"k": "2"}', '$.k') FROM docs""", ("y", "2")),
]


# Sources not run here: Snowflake's JSON_EXTRACT_PATH_TEXT and Redshift's path functions read a
# text document, and so does BigQuery's JSON_QUERY; a literal document under an arrow is cast
# too (PostgreSQL cannot tell json's arrow from jsonb's for an untyped literal).
ON_TEXT += [
    ("snowflake", "SELECT JSON_EXTRACT_PATH_TEXT(j, 'a.b'), JSON_EXTRACT_PATH_TEXT(j, 'k') FROM docs", ("x", "v")),
    ("redshift", "SELECT JSON_EXTRACT_PATH_TEXT(j, 'a', 'b'), JSON_EXTRACT_PATH_TEXT(j, 'k') FROM docs", ("x", "v")),
    ("bigquery", "SELECT JSON_QUERY(j, '$.a'), LOWER(JSON_QUERY(j, '$.c[1]')) FROM docs", ('{"b":"x"}', '"q"')),
    ("snowflake", """SELECT JSON_EXTRACT_PATH_TEXT('{"k": "v"}', 'k')""", ("v",)),
]


@pytest.fixture(scope="module")
def text_docs():
    return differential.engine_databases(session, TEXT_DOCS)


@pytest.mark.parametrize("source, sql, expected", ON_TEXT, ids=[f"{c[0]}-{i}" for i, c in enumerate(ON_TEXT)])
def test_a_document_held_as_text_is_read_on_postgres(m, text_docs, source, sql, expected):
    want = [tuple(compare.normal_value(v) for v in expected)]
    if source in text_docs:
        assert _value(text_docs, source, sql) == want, f"{source}'s own value"
    [text] = m.transpile(sql, read=source, write="postgres", unsupported_level=_level(source))
    assert _value(text_docs, "postgres", text) == want, text


# Where the target's text extraction gives an object's JSON text and the source's scalar is NULL
# for it (the Trino family's and BigQuery's scalar), the NULL is spelt out by the JSON type (see
# ON_ENGINES), and noted where the document may read otherwise a second time.
NOTED_ON_ENGINES = [
    ("trino", "SELECT JSON_EXTRACT_SCALAR((SELECT MAX(j) FROM docs), '$.b') FROM docs", ("sqlite", "postgres", "duckdb")),
]


@pytest.mark.parametrize("source, sql, targets", NOTED_ON_ENGINES)
def test_a_scalar_null_for_objects_is_noted_where_the_engine_gives_their_text(m, source, sql, targets):
    for target in targets:
        with pytest.raises(m.TranspileError, match=_SCALAR_NULLS):
            m.transpile(sql, read=source, write=target, unsupported_level="raise")


# Targets without JSON_EXTRACT_SCALAR: their own calls, or a note where the value would differ
# (JSON_VALUE gives no object, JSON_QUERY no scalar, JSON_UNQUOTE(JSON_EXTRACT(...)) an
# object's text) or where the target has no JSON path call; keys in the path syntax each reads.
CALLS = [
    ('trino', 'oracle', "SELECT JSON_EXTRACT_SCALAR(j, '$.a.b'), JSON_VALUE(j, '$.k')", "SELECT JSON_VALUE(j, '$.a.b'), JSON_VALUE(j, '$.k')"),
    ('trino', 'oracle', "SELECT JSON_EXTRACT(j, '$.c')", '!Unsupported: a JSON scalar extracted as JSON is not supported in oracle'),
    ('trino', 'hana', 'SELECT JSON_EXTRACT_SCALAR(j, \'$["d e"]\')', 'SELECT JSON_VALUE(j, \'$."d e"\') FROM SYS.DUMMY'),
    ('trino', 'druid', "SELECT JSON_EXTRACT_SCALAR(j, '$.a'), JSON_EXTRACT(j, '$.c[0]')", "SELECT JSON_VALUE(j, '$.a'), JSON_QUERY(j, '$.c[0]')"),
    ('trino', 'exasol', "SELECT JSON_EXTRACT(j, '$.c')", '!Unsupported: JSON_EXTRACT of objects and arrays is not supported in exasol'),
    ('trino', 'teradata', "SELECT JSON_EXTRACT_SCALAR(j, '$.a')", "!Unsupported: a JSON scalar extraction's NULL for an object, an array or a JSON null is not supported in teradata"),
    ('postgres', 'teradata', "SELECT j ->> 'a'", "SELECT j.JSONExtractValue('$.a')"),
    ('postgres', 'doris', "SELECT j ->> 'a', j -> 'c'", "SELECT GET_JSON_STRING(j, '$.a'), JSON_EXTRACT(j, '$.c')"),
    ('postgres', 'oracle', "SELECT j ->> 'a'", '!Unsupported: the JSON text of an object or array extracted as a scalar is not supported in oracle'),
    ('trino', 'dune', "SELECT JSON_EXTRACT_SCALAR(j, '$.a')", "SELECT JSON_EXTRACT_SCALAR(j, '$.a')"),
    ('postgres', 'dune', "SELECT j #> '{c,0}'", "SELECT JSON_EXTRACT(j, '$.c[0]')"),
    ('postgres', 'dune', "SELECT j ->> 'a'", '!Unsupported: the JSON text of an object or array extracted as a scalar is not supported in dune'),
    ('postgres', 'dune', "SELECT j ->> 'a'", "SELECT JSON_EXTRACT_SCALAR(j, '$.a')", "ignore"),
    ('trino', 'vertica', "SELECT JSON_EXTRACT_SCALAR(j, '$.a')", '!Unsupported: JSON extraction with a path is not supported in vertica'),
    ('trino', 'dremio', "SELECT JSON_EXTRACT_SCALAR(j, '$.a')", '!Unsupported: JSON extraction with a path is not supported in dremio'),
    ('trino', 'drill', "SELECT JSON_EXTRACT_SCALAR(j, '$.a')", '!Unsupported: JSON extraction with a path is not supported in drill'),
    ('trino', 'solr', "SELECT JSON_EXTRACT_SCALAR(j, '$.a')", '!Unsupported: JSON extraction with a path is not supported in solr'),
    ('trino', 'tableau', "SELECT JSON_EXTRACT_SCALAR(j, '$.a')", '!Unsupported: JSON extraction with a path is not supported in tableau'),
    ('trino', 'datafusion', "SELECT JSON_EXTRACT_SCALAR(j, '$.a')", '!Unsupported: JSON extraction with a path is not supported in datafusion'),
    ('trino', 'mysql', "SELECT JSON_EXTRACT_SCALAR(JSON_EXTRACT(j, '$.a'), '$.b')", "!Unsupported: a JSON scalar extraction's NULL for an object, an array or a JSON null is not supported in mysql"),
    ('bigquery', 'tidb', "SELECT JSON_QUERY(j, '$.a'), JSON_VALUE(j, '$.a')", "SELECT JSON_EXTRACT(j, '$.a'), CASE WHEN JSON_TYPE(JSON_EXTRACT(j, '$.a')) IN ('OBJECT', 'ARRAY', 'NULL') THEN NULL ELSE JSON_UNQUOTE(JSON_EXTRACT(j, '$.a')) END", "ignore"),
    # The MySQL family's JSON text has blanks after its commas and colons, BigQuery's none.
    ('bigquery', 'mysql', "SELECT JSON_QUERY(j, '$.a')", "!Unsupported: BigQuery's JSON text without blanks is not supported in mysql"),
    ('bigquery', 'duckdb', "SELECT JSON_QUERY(j, '$.a')", "SELECT CAST(j -> '$.a' AS TEXT)"),
    ('postgres', 'snowflake', "SELECT JSON_EXTRACT_PATH_TEXT(j, 'a', 'b c'), JSON_EXTRACT_PATH(j, 'x.y', '0')", 'SELECT JSON_EXTRACT_PATH_TEXT(j, \'a."b c"\'), GET_PATH(PARSE_JSON(j), \'"x.y"[0]\')'),
    ('postgres', 'cockroachdb', "SELECT JSON_EXTRACT_PATH_TEXT(j, 'a', 'b'), JSON_EXTRACT_PATH(j, 'a')", "SELECT JSON_EXTRACT_PATH_TEXT(j, 'a', 'b'), JSON_EXTRACT_PATH(j, 'a')"),
    ('postgres', 'risingwave', "SELECT JSON_EXTRACT_PATH_TEXT(j, 'a', 'b c'), JSON_EXTRACT_PATH(j, 'a')", 'SELECT j #>> \'{a,"b c"}\', j -> \'a\''),
    ('postgres', 'redshift', "SELECT j #>> '{a,b c}', j #>> '{c,0}'", "SELECT JSON_EXTRACT_PATH_TEXT(j, 'a', 'b c'), JSON_EXTRACT_PATH_TEXT(j, 'c', '0')"),
    ('redshift', 'redshift', "SELECT j #>> '{a,b}'", "SELECT JSON_EXTRACT_PATH_TEXT(j, 'a', 'b')"),
    ('snowflake', 'redshift', "SELECT JSON_EXTRACT_PATH_TEXT(j, 'a.\"b c\"[0]')", "SELECT JSON_EXTRACT_PATH_TEXT(j, 'a', 'b c', '0')"),
    ('snowflake', 'databricks', "SELECT JSON_EXTRACT_PATH_TEXT(j, '\"x.y\".z')", "SELECT GET_JSON_OBJECT(j, '$[\\'x.y\\'].z')"),
    # Each target's own path or key form; CockroachDB's and its kin's call would read the path
    # text as one key, and the rest's scalar is NULL for an object.
    *[('snowflake', target, """SELECT JSON_EXTRACT_PATH_TEXT(j, 'a."b c"[0]'), JSON_EXTRACT_PATH_TEXT(j, '"x.y"')""",
       """SELECT j #>> '{a,"b c",0}', j ->> 'x.y'""") for target in ('cockroachdb', 'materialize', 'risingwave')],
    ('snowflake', 'singlestore', """SELECT JSON_EXTRACT_PATH_TEXT(j, 'a."b c"[0]'), JSON_EXTRACT_PATH_TEXT(j, '"x.y"')""",
     "SELECT JSON_EXTRACT_STRING(j, 'a', 'b c', 0), JSON_EXTRACT_STRING(j, 'x.y')"),
    ('snowflake', 'starrocks', """SELECT JSON_EXTRACT_PATH_TEXT(j, '"x.y"[0]')""", """SELECT j ->> '$."x.y"[0]'"""),
    ('snowflake', 'snowflake', """SELECT JSON_EXTRACT_PATH_TEXT(j, 'a."b c"')""", """SELECT JSON_EXTRACT_PATH_TEXT(j, 'a."b c"')"""),
    *[('snowflake', target, "SELECT JSON_EXTRACT_PATH_TEXT(j, 'a.b')",
       f"!Unsupported: the JSON text of an object or array extracted as a scalar is not supported in {target}")
      for target in ('trino', 'presto', 'athena', 'bigquery', 'clickhouse')],
    ('postgres', 'trino', "SELECT JSON_EXTRACT_PATH_TEXT(j, 'a')",
     "!Unsupported: the JSON text of an object or array extracted as a scalar is not supported in trino"),
    # SingleStore's calls take PostgreSQL's keys one an argument, a key with a dot whole.
    ('postgres', 'singlestore', "SELECT JSON_EXTRACT_PATH_TEXT(j, 'a', 'x.y'), JSON_EXTRACT_PATH(j, 'c', '0')",
     "SELECT JSON_EXTRACT_STRING(j, 'a', 'x.y'), JSON_EXTRACT_JSON(j, 'c', 0)"),
    # GET_PATH's key quoted in brackets is one key.
    ('snowflake', 'sqlite', """SELECT GET_PATH(v, 'a["b c"]'), GET_PATH(v, '[0].a')""", """SELECT v -> '$.a."b c"', v -> '$[0].a'"""),
    ('snowflake', 'postgres', """SELECT GET_PATH(v, 'a["b c"]'), GET_PATH(v, '[0].a')""",
     "SELECT JSON_EXTRACT_PATH(v, 'a', 'b c'), JSON_EXTRACT_PATH(v, '0', 'a')"),
    # T-SQL's JSON_QUERY is NULL for a scalar, as the standard's is.
    *[(source, target, "SELECT JSON_QUERY(j, '$.a')", f"!Unsupported: JSON_QUERY's NULL for a scalar is not supported in {name}")
      for source in ('tsql', 'fabric') for target, name in (('sqlite', 'sqlite'), ('postgres', 'postgresql'), ('mysql', 'mysql'))],
    ('tsql', 'mysql', """SELECT JSON_VALUE(j, '$.a."b c"')""",
     """SELECT CASE WHEN JSON_TYPE(JSON_EXTRACT(j, '$.a."b c"')) IN ('OBJECT', 'ARRAY', 'NULL') THEN NULL ELSE JSON_UNQUOTE(JSON_EXTRACT(j, '$.a."b c"')) END"""),
    ('mysql', 'databricks', 'SELECT JSON_EXTRACT(j, \'$."a b".c\'), j ->> \'$."x.y"\', JSON_UNQUOTE(JSON_EXTRACT(j, \'$.k\'))', "SELECT GET_JSON_OBJECT(j, '$[\\'a b\\'].c'), GET_JSON_OBJECT(j, '$[\\'x.y\\']'), GET_JSON_OBJECT(j, '$.k')"),
    ('trino', 'spark', 'SELECT JSON_EXTRACT(j, \'$["a b"]\'), JSON_VALUE(j, \'$."q r"\')', "SELECT GET_JSON_OBJECT(j, '$[\\'a b\\']'), GET_JSON_OBJECT(j, '$[\\'q r\\']')"),
    ('mysql', 'hive', 'SELECT j ->> \'$."it\'\'s"\'', "!Unsupported: a JSON key with a quote or a backslash in GET_JSON_OBJECT's path is not supported in hive"),
    ('mysql', 'snowflake', 'SELECT JSON_EXTRACT(j, \'$."a b".c\'), JSON_UNQUOTE(JSON_EXTRACT(j, \'$."x"\'))', 'SELECT GET_PATH(PARSE_JSON(j), \'"a b".c\'), CAST(GET_PATH(PARSE_JSON(j), \'"x"\') AS VARCHAR)'),
    ('trino', 'snowflake', 'SELECT JSON_EXTRACT(j, \'$["a b"].c\')', 'SELECT GET_PATH(PARSE_JSON(j), \'"a b".c\')'),
    ('mysql', 'snowflake', 'SELECT j ->> \'$."a.b"\'', 'SELECT JSON_EXTRACT_PATH_TEXT(j, \'"a.b"\')'),
    # The text extractions of these targets give an object's JSON text, where the Trino family's
    # and BigQuery's scalar, and a JSON_VALUE, are NULL.
    ('trino', 'snowflake', 'SELECT JSON_EXTRACT_SCALAR(UPPER(j), \'$["a.b"]\')', f"!Unsupported: {_SCALAR_NULLS} snowflake"),
    ('trino', 'duckdb', "SELECT JSON_EXTRACT_SCALAR(j, '$.a')",
     "SELECT CASE WHEN JSON_TYPE(j -> '$.a') IN ('OBJECT', 'ARRAY') THEN NULL ELSE j ->> '$.a' END"),
    ('trino', 'redshift', "SELECT JSON_EXTRACT_SCALAR(j, '$.a')", f"!Unsupported: {_SCALAR_NULLS} redshift"),
    # Where the target's JSON type names are known, the NULL for an object or an array is spelt
    # out; Oracle's empty text is NULL.
    ('oracle', 'duckdb', "SELECT JSON_VALUE(j, '$.a')",
     "SELECT NULLIF(CASE WHEN JSON_TYPE(j -> '$.a') IN ('OBJECT', 'ARRAY') THEN NULL ELSE j ->> '$.a' END, '')"),
    ('bigquery', 'duckdb', "SELECT JSON_VALUE(j, '$.a')",
     "SELECT CASE WHEN JSON_TYPE(j -> '$.a') IN ('OBJECT', 'ARRAY') THEN NULL ELSE j ->> '$.a' END"),
    # JSON_QUERY takes its path as the target's JSON extraction does; the standard's is NULL for a scalar.
    ('bigquery', 'redshift', "SELECT JSON_QUERY(j, '$.a.b')", f"!Unsupported: {_REDSHIFT_QUOTES}"),
    ('postgres', 'redshift', "SELECT JSON_EXTRACT_PATH(j, 'a')", f"!Unsupported: {_REDSHIFT_QUOTES}"),
    ('trino', 'redshift', "SELECT JSON_EXTRACT(j, '$.a')", f"!Unsupported: {_REDSHIFT_QUOTES}"),
    ('oracle', 'duckdb', "SELECT JSON_QUERY(j, '$.a')", "!Unsupported: JSON_QUERY's NULL for a scalar is not supported in duckdb"),
    # SQLite's ->> gives a JSON number as a number: noted, written as the text extraction.
    ('sqlite', 'postgres', "SELECT j -> 0, j ->> 0, (j -> 'a') ->> 'b'", "SELECT JSON_EXTRACT_PATH(CAST(j AS JSON), '0'), CAST(j AS JSON) ->> 0, (JSON_EXTRACT_PATH(CAST(j AS JSON), 'a')) ->> 'b'", "ignore"),
    # MySQL's text of a JSON null is 'null', the JSON value's text.
    ('mysql', 'postgres', "SELECT JSON_UNQUOTE(JSON_EXTRACT(j, '$.a'))",
     "SELECT COALESCE(JSON_EXTRACT_PATH_TEXT(CAST(j AS JSON), 'a'), CAST(JSON_EXTRACT_PATH(CAST(j AS JSON), 'a') AS TEXT))"),
    ('mysql', 'trino', "SELECT JSON_UNQUOTE(JSON_EXTRACT(j, '$.a'))", '!Unsupported: the JSON text of an object or array extracted as a scalar is not supported in trino'),
    # ClickHouse's JSONExtractString gives '' for an object (and a missing key), where the
    # arrow gives its JSON text: noted. A JSON value is its raw text.
    ("sqlite", "clickhouse", "SELECT j -> '$.a'", "SELECT JSONExtractRaw(j, 'a')"),
    ("sqlite", "clickhouse", "SELECT j ->> '$.k'",
     "!Unsupported: SQLite's SQL number of a JSON number or truth value extracted by ->> or json_extract; "
     "the JSON text of an object or array extracted as a scalar is not supported in clickhouse"),
    ("sqlite", "clickhouse", "SELECT j ->> '$.k'", "SELECT JSONExtractString(j, 'k')", "ignore"),
]


def test_extractions_are_written_as_the_targets_calls():
    check(row + ("raise",) for row in CALLS)


# Redshift's path function is its only extraction: a JSON value extracted by an operator
# reaches it as that call, which gives a string without the quotes JSON keeps; the text
# extractions are its own.
REDSHIFT_AS_JSON = [
    ("postgres", "SELECT j -> 'a'"),
    ("postgres", "SELECT j #> '{a,b}'"),
    ("sqlite", "SELECT j -> 'a'"),
    ("mysql", "SELECT j -> '$.a'"),
]


@pytest.mark.parametrize("source, sql", REDSHIFT_AS_JSON)
def test_a_json_extraction_into_redshift_is_noted(m, source, sql):
    with pytest.raises((m.TranspileError, m.GenerateError), match=_REDSHIFT_QUOTES):
        m.transpile(sql, read=source, write="redshift", unsupported_level="raise")
    [text] = m.transpile(sql, read=source, write="redshift", unsupported_level="ignore")
    assert text.startswith("SELECT JSON_EXTRACT_PATH_TEXT(j, "), text


# Snowflake's GET_PATH gives a VARIANT, whose string keeps its JSON quotes where it is compared
# or written: JSON_VALUE (and a scalar extraction) is its cast to VARCHAR, and the source's NULL for an object, an array or
# a JSON null is spelt out where the document is a column (the extraction is written again),
# noted elsewhere; JSON_QUERY's NULL for a scalar is noted.
def _snowflake_scalar(doc, path):
    value = f"GET_PATH({doc}, '{path}')"
    return (f"CASE WHEN IS_OBJECT({value}) OR IS_ARRAY({value}) OR IS_NULL_VALUE({value}) THEN NULL "
            f"ELSE CAST({value} AS VARCHAR) END")


SNOWFLAKE_VALUES = [
    *[(source, "snowflake", "SELECT JSON_VALUE(j, '$.a.b') FROM t", f"SELECT {_snowflake_scalar('PARSE_JSON(j)', 'a.b')} FROM t")
      for source in ("tsql", "fabric", "oracle", "trino", "bigquery", "postgres", "mysql")],
    ("tsql", "snowflake", "SELECT JSON_VALUE(PARSE_JSON(j), '$.\"x.y\"') FROM t",
     "SELECT " + _snowflake_scalar("PARSE_JSON(j)", '"x.y"') + " FROM t"),
    ("tsql", "snowflake", "SELECT JSON_VALUE(CONCAT(j, ''), '$.a') FROM t", f"!Unsupported: {_SCALAR_NULLS} snowflake"),
    # The Trino family's and BigQuery's scalar is NULL for an object too.
    *[(source, "snowflake", """SELECT JSON_EXTRACT_SCALAR(j, '$["x.y"]') FROM t""",
       "SELECT " + _snowflake_scalar("PARSE_JSON(j)", '"x.y"') + " FROM t") for source in ("trino", "bigquery")],
    *[(source, "snowflake", "SELECT JSON_QUERY(j, '$.a') FROM t",
       "!Unsupported: JSON_QUERY's NULL for a scalar is not supported in snowflake") for source in ("tsql", "oracle")],
    ("bigquery", "snowflake", "SELECT JSON_QUERY(j, '$.a') FROM t", "SELECT GET_PATH(PARSE_JSON(j), 'a') FROM t"),
]


def test_json_values_reach_snowflake_as_text():
    check(row + ("raise",) for row in SNOWFLAKE_VALUES)


# The arrows' text extraction (MySQL's, PostgreSQL's, SQLite's, DuckDB's ->> and #>>) gives an
# object's or an array's JSON text, where the scalar calls of the Trino family, BigQuery and
# ClickHouse and JSON_VALUE (MySQL's as the standard's) give NULL (ClickHouse's
# JSONExtractString ''): noted. T-SQL's JSON_QUERY gives the text, its JSON_VALUE the scalar.
_OBJECT_TEXT = "the JSON text of an object or array extracted as a scalar"

OBJECT_TEXTS = [
    *[(source, target, sql, f"!Unsupported: {_OBJECT_TEXT} is not supported in {target}")
      for source, sql in (("mysql", "SELECT j ->> '$.a'"), ("tidb", "SELECT j ->> '$.a'"), ("postgres", "SELECT j #>> '{a,b}'"), ("duckdb", "SELECT j ->> '$.a'"))
      for target in ("trino", "presto", "athena", "dune", "bigquery", "clickhouse")],
    *[(source, target, sql, f"SELECT ISNULL(JSON_QUERY(j, '{path}'), JSON_VALUE(j, '{path}'))", level)
      for source, sql, path, level in (("mysql", "SELECT j ->> '$.a'", "$.a", "raise"),
                                       ("postgres", "SELECT j ->> 'a'", "$.a", "raise"),
                                       ("sqlite", "SELECT j ->> '$.a[0]'", "$.a[0]", "ignore"),
                                       ("postgres", "SELECT j #>> '{a,b}'", "$.a.b", "raise"))
      for target in ("tsql", "fabric")],
    # MySQL's JSON_VALUE is NULL for an object, as the Trino family's is.
    ("mysql", "trino", "SELECT JSON_VALUE(j, '$.a')", "SELECT JSON_VALUE(j, '$.a')"),
    # The Trino family's own scalar, and other targets' text extraction, are kept.
    ("trino", "presto", "SELECT JSON_EXTRACT_SCALAR(j, '$.a')", "SELECT JSON_EXTRACT_SCALAR(j, '$.a')"),
    ("mysql", "duckdb", "SELECT j ->> '$.a'", "SELECT COALESCE(j ->> '$.a', CAST(j -> '$.a' AS TEXT))"),
    ("mysql", "spark", "SELECT j ->> '$.a'", "SELECT GET_JSON_OBJECT(j, '$.a')"),
]


def test_an_objects_text_extracted_as_a_scalar_is_kept_or_noted():
    check(row + ("raise",) for row in OBJECT_TEXTS)


# An arrow gives the JSON text of what it reaches, a scalar's too ({"a": 1} -> 'a' is 1), where
# T-SQL's JSON_QUERY gives NULL for a scalar: noted where the statement takes the arrow's value,
# not where the arrow is only the document of another extraction.
def _arrow_note(target):
    return (f"!Unsupported: a JSON arrow's value that may be a scalar, which JSON_QUERY gives as NULL, "
            f"is not supported in {target}")


ARROWS_INTO_TSQL = [
    ("postgres", "tsql", "SELECT j -> 'a' FROM t", _arrow_note("tsql")),
    ("postgres", "tsql", "SELECT j #> '{a,b}' FROM t", _arrow_note("tsql")),
    ("postgres", "fabric", "SELECT (j -> 'a') -> 0 FROM t", _arrow_note("fabric")),
    ("mysql", "tsql", "SELECT j -> '$.a' FROM t", _arrow_note("tsql")),
    ("sqlite", "tsql", "SELECT 1 FROM t WHERE j -> '$.a' IS NULL", _arrow_note("tsql")),
    ("postgres", "tsql", "SELECT j -> 'a' ->> 'b', j ->> 'a' FROM t",
     "SELECT ISNULL(JSON_QUERY(j, '$.a.b'), JSON_VALUE(j, '$.a.b')), ISNULL(JSON_QUERY(j, '$.a'), JSON_VALUE(j, '$.a')) FROM t"),
]


def test_an_arrow_into_tsql_that_may_reach_a_scalar_is_noted():
    check(row + ("raise",) for row in ARROWS_INTO_TSQL)
