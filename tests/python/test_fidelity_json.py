"""JSON extraction across dialects: nests of extractions whose translation must grow with the
nest, not double per level (T-SQL reads a value of unknown kind as ISNULL(JSON_QUERY(x),
JSON_VALUE(x)), which once held x twice)."""

import pytest

from conftest import UNDER_ADDRESS_SANITIZER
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
    # MySQL's JSON_UNQUOTE of an extraction is T-SQL's pair itself.
    ("mysql", "tsql", "SELECT JSON_UNQUOTE(JSON_EXTRACT(j, '$.a'))", "SELECT ISNULL(JSON_QUERY(j, '$.a'), JSON_VALUE(j, '$.a'))"),
]

# Where the source reads a string reached by the inner extraction again as a document (a
# string holding JSON text), JSON_QUERY does not: noted.
NOTED = [
    ("trino", "tsql", "SELECT JSON_EXTRACT_SCALAR(JSON_EXTRACT_SCALAR(j, '$.a'), '$.b')"),
    ("mysql", "tsql", "SELECT JSON_UNQUOTE(JSON_EXTRACT(JSON_UNQUOTE(JSON_EXTRACT(j, '$.a')), '$.b'))"),
    ("postgres", "tsql", "SELECT JSON_EXTRACT_PATH(JSON_EXTRACT_PATH_TEXT(j, 'a')::json, 'b')"),
]


def test_nested_extractions_into_tsql_are_written_once():
    check(row + ("raise",) for row in WRITTEN)


@pytest.mark.parametrize("source, target, sql", NOTED)
def test_a_string_read_again_as_a_document_is_noted(m, source, target, sql):
    with pytest.raises(m.TranspileError, match=_REREAD):
        m.transpile(sql, source, target, unsupported_level="raise")
