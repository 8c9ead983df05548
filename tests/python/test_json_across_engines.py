"""JSON between DuckDB, PostgreSQL, MySQL (MariaDB stands in for it) and SQLite keeps its values.
For each family of JSON forms (type names, lengths, texts, values at a path, numbers), a query
of each source engine runs there and its translation runs on the three others: the rows are held
to the source's, values and kinds, or the translation is noted as the table lists. The documents
hold what the engines read apart: a JSON null beside the string "null", booleans, negative and
positive integers and fractions, an object and an array where a position is read, an array
document, a SQL NULL and an empty object. MariaDB runs MySQL's arrows as the calls they stand
for. Where the form of a text matters, it is held exactly."""

import warnings

import psycopg2.extras
import pytest

from engines import query_shape, servers, session
from engines.loading import JSON_DOCUMENT, rows_table
from engines.sweep import comparison, runner
from transpiled import note

ENGINES = ("duckdb", "postgres", "mysql", "sqlite")

DOCUMENTS = [
    (1, '{"a": {"b": "x"}, "k": [1, 2, 3], "o": {"p": 1, "q": 2}, "n": 1, "f": -2.5, "s": "Q", "u": "null", '
        '"t": true, "z": null}'),
    (2, '{"a": [5, 6], "k": [], "o": [], "n": -7, "f": 0.5, "s": "", "u": "x", "t": false, "z": 0}'),
    (3, '[7, 8]'),
    (4, None),
    (5, '{}'),
]
DOCS = rows_table("json_across_engines", "docs", [("id", "INTEGER"), ("j", JSON_DOCUMENT)], DOCUMENTS)

_SQLITE_NUMBERS = "SQLite's SQL number of a JSON number or truth value extracted by ->> or json_extract"
_EVERY_TARGET = object()

# (family, source, SQL over `docs`, the note its translation gives: to every target, or none).
CASES = [
    ("JSON type", "postgres",
     "SELECT id, JSON_TYPEOF(j -> 'a'), JSON_TYPEOF(j -> 'n'), JSON_TYPEOF(j -> 'f'), JSON_TYPEOF(j -> 's'), "
     "JSON_TYPEOF(j -> 't'), JSON_TYPEOF(j -> 'z'), JSON_TYPEOF(j) FROM docs ORDER BY id", None),
    ("JSON type", "duckdb",
     "SELECT id, JSON_TYPE(j, '$.a'), JSON_TYPE(j, '$.n'), JSON_TYPE(j, '$.f'), JSON_TYPE(j, '$.s'), "
     "JSON_TYPE(j, '$.t'), JSON_TYPE(j, '$.z'), JSON_TYPE(j) FROM docs ORDER BY id", None),
    ("JSON type", "mysql",
     "SELECT id, JSON_TYPE(JSON_EXTRACT(j, '$.a')), JSON_TYPE(JSON_EXTRACT(j, '$.n')), JSON_TYPE(JSON_EXTRACT(j, '$.f')), "
     "JSON_TYPE(JSON_EXTRACT(j, '$.s')), JSON_TYPE(JSON_EXTRACT(j, '$.t')), JSON_TYPE(JSON_EXTRACT(j, '$.z')), JSON_TYPE(j) "
     "FROM docs ORDER BY id", None),
    ("JSON type", "sqlite",
     "SELECT id, JSON_TYPE(j, '$.a'), JSON_TYPE(j, '$.n'), JSON_TYPE(j, '$.f'), JSON_TYPE(j, '$.s'), "
     "JSON_TYPE(j, '$.t'), JSON_TYPE(j, '$.z'), JSON_TYPE(j) FROM docs ORDER BY id", None),
    # A type name is a text: SQLite's cast of it to an integer reads its leading digits (0).
    ("JSON type", "sqlite",
     "SELECT id, CAST(JSON_TYPE(j, '$.a') AS INTEGER), (SELECT CAST(MAX(JSON_TYPE(j, '$.n')) AS INTEGER) FROM docs) "
     "FROM docs ORDER BY id", None),
    # PostgreSQL fails for what is no array; DuckDB and SQLite give 0, MySQL an object's keys and 1.
    ("JSON array length", "postgres", "SELECT id, JSON_ARRAY_LENGTH(j -> 'k') FROM docs ORDER BY id", None),
    ("JSON array length", "duckdb",
     "SELECT id, JSON_ARRAY_LENGTH(j, '$.k'), JSON_ARRAY_LENGTH(j, '$.o'), JSON_ARRAY_LENGTH(j), JSON_ARRAY_LENGTH(j, '$.n') "
     "FROM docs ORDER BY id", None),
    ("JSON array length", "sqlite",
     "SELECT id, JSON_ARRAY_LENGTH(j, '$.k'), JSON_ARRAY_LENGTH(j, '$.o'), JSON_ARRAY_LENGTH(j), JSON_ARRAY_LENGTH(j, '$.n') "
     "FROM docs ORDER BY id", None),
    ("JSON length", "mysql",
     "SELECT id, JSON_LENGTH(j, '$.k'), JSON_LENGTH(j, '$.o'), JSON_LENGTH(j), JSON_LENGTH(j, '$.n') FROM docs ORDER BY id", None),
    # A JSON null's text is NULL (MySQL's 'null'); an object's text is its JSON; a position of
    # an object is NULL (MySQL's [0] the object itself).
    ("JSON text", "postgres",
     "SELECT id, j ->> 'z', j ->> 'u', j ->> 'n', j #>> '{a,b}', j ->> 'a', j -> 'a' ->> 0, j #>> '{k,1}' FROM docs ORDER BY id",
     None),
    ("JSON text", "duckdb",
     "SELECT id, j ->> '$.z', j ->> '$.u', j ->> '$.n', JSON_EXTRACT_STRING(j, '$.a.b'), j ->> '$.a', j ->> '$.a[0]' "
     "FROM docs ORDER BY id", None),
    ("JSON text", "mysql",
     "SELECT id, JSON_UNQUOTE(JSON_EXTRACT(j, '$.z')), JSON_UNQUOTE(JSON_EXTRACT(j, '$.u')), JSON_UNQUOTE(JSON_EXTRACT(j, '$.n')), "
     "JSON_UNQUOTE(JSON_EXTRACT(j, '$.a')), JSON_UNQUOTE(JSON_EXTRACT(j, '$.a[0]')) FROM docs ORDER BY id", None),
    ("JSON text", "sqlite", "SELECT id, j ->> '$.s', JSON_EXTRACT(j, '$.u') FROM docs ORDER BY id", _SQLITE_NUMBERS),
    # JSON_VALUE is NULL for an object, an array and a JSON null.
    ("JSON scalar", "mysql",
     "SELECT id, JSON_VALUE(j, '$.a'), JSON_VALUE(j, '$.s'), JSON_VALUE(j, '$.z'), JSON_VALUE(j, '$.n') FROM docs ORDER BY id",
     None),
    ("JSON value", "postgres", "SELECT id, j -> 'a', j #> '{a,0}', j -> 's', j -> 0 FROM docs ORDER BY id", None),
    ("JSON value", "duckdb", "SELECT id, j -> '$.a[0]', j -> '$.k', j -> '$.s' FROM docs ORDER BY id", None),
    ("JSON value", "mysql", "SELECT id, JSON_EXTRACT(j, '$.a[0]'), JSON_EXTRACT(j, '$.o.p'), JSON_EXTRACT(j, '$.s') "
                            "FROM docs ORDER BY id", None),
    ("JSON value", "sqlite", "SELECT id, j -> '$.a[0]', j -> '$.k', j -> '$.s' FROM docs ORDER BY id", None),
    ("JSON number", "duckdb", "SELECT id, CAST(j ->> '$.n' AS DOUBLE), CAST(j ->> '$.z' AS DOUBLE) FROM docs ORDER BY id", None),
    ("JSON number", "postgres", "SELECT id, CAST(j ->> 'f' AS NUMERIC(10, 2)), CAST(j ->> 'z' AS INTEGER) FROM docs ORDER BY id",
     None),
]


@pytest.fixture(scope="module")
def docs():
    try:
        loaded = session.databases(DOCS, session.WITH_DUCKDB)
    except servers.ServerUnavailable as reason:
        pytest.skip(str(reason))
    # PostgreSQL's JSON values as their texts, as the other engines give them.
    psycopg2.extras.register_default_json(loaded["postgres"].connection, loads=lambda text: text)
    return loaded


def _translated(m, sql, source, target):
    with warnings.catch_warnings(record=True) as notes:
        warnings.simplefilter("always")
        [text] = m.transpile(sql, read=source, write=target)
    return text, [str(n.message) for n in notes]


def _outcome(m, docs, source, target, sql, rows):
    """None where the translation gives the source's rows, else what it gave; ("noted", notes)
    where it is noted."""
    text, notes = _translated(m, sql, source, target)
    if notes:
        return "noted", notes
    found = docs[target].execute(runner.engine_text(m, target, text))
    difference = comparison.difference(rows, found, source, target, query_shape.shape_of(m, sql, source))
    return ("differs", f"{difference}\n    {text}") if difference else None


@pytest.mark.parametrize("family, source, sql, noted", CASES, ids=[f"{c[0]}-{c[1]}" for c in CASES])
def test_each_target_gives_the_source_engines_rows_or_the_listed_note(m, docs, family, source, sql, noted):
    rows = docs[source].execute(sql)
    wrong = []
    kept = 0
    for target in ENGINES:
        if target == source:
            continue
        found = _outcome(m, docs, source, target, sql, rows)
        want = ("noted", [note(noted, target).removeprefix("Unsupported: ")]) if noted else None
        kept += found is None
        if found != want:
            wrong.append(f"{source} -> {target}: {found} (listed: {want or 'its rows'})")
    print(f"\n{family} from {source}: {kept} targets gave the source's rows, {3 - kept} noted")
    assert not wrong, "\n".join(wrong)


# (source, target, SQL, the text written): the forms the families take.
def _mysql_text(path, arrays=()):
    tests = [f"JSON_TYPE(j -> '{array}') = 'ARRAY'" for array in arrays] + [f"JSON_TYPE(j -> '{path}') <> 'NULL'"]
    return f"CASE WHEN {' AND '.join(tests)} THEN j ->> '{path}' END"


WRITTEN = [
    ("postgres", "mysql", "SELECT j ->> 'a', j #>> '{k,0}' FROM docs",
     f"SELECT {_mysql_text('$.a')}, {_mysql_text('$.k[0]', ['$.k'])} FROM docs"),
    ("postgres", "mysql", "SELECT j #> '{k,0}' FROM docs", "SELECT CASE WHEN JSON_TYPE(j -> '$.k') = 'ARRAY' THEN j -> '$.k[0]' END FROM docs"),
    ("mysql", "duckdb", "SELECT JSON_UNQUOTE(JSON_EXTRACT(j, '$.a')) FROM docs",
     "SELECT COALESCE(j ->> '$.a', CAST(j -> '$.a' AS TEXT)) FROM docs"),
    ("mysql", "postgres", "SELECT JSON_EXTRACT(j, '$.a[0]') FROM docs",
     "SELECT CASE WHEN JSON_TYPEOF(JSON_EXTRACT_PATH(CAST(j AS JSON), 'a')) = 'array' THEN JSON_EXTRACT_PATH(CAST(j AS JSON), 'a', '0') "
     "ELSE JSON_EXTRACT_PATH(CAST(j AS JSON), 'a') END FROM docs"),
    ("postgres", "duckdb", "SELECT JSON_TYPEOF(j -> 'a') FROM docs",
     "SELECT CASE JSON_TYPE(j -> '$.a') WHEN 'OBJECT' THEN 'object' WHEN 'ARRAY' THEN 'array' WHEN 'VARCHAR' THEN 'string' "
     "WHEN 'NULL' THEN 'null' WHEN 'BOOLEAN' THEN 'boolean' WHEN 'BIGINT' THEN 'number' WHEN 'UBIGINT' THEN 'number' "
     "WHEN 'DOUBLE' THEN 'number' END FROM docs"),
    ("sqlite", "mysql", "SELECT JSON_TYPE(j, '$.t') FROM docs",
     "SELECT CASE JSON_TYPE(j -> '$.t') WHEN 'OBJECT' THEN 'object' WHEN 'ARRAY' THEN 'array' WHEN 'STRING' THEN 'text' "
     "WHEN 'NULL' THEN 'null' WHEN 'BOOLEAN' THEN CASE WHEN JSON_UNQUOTE(j -> '$.t') = 'true' THEN 'true' ELSE 'false' END "
     "WHEN 'INTEGER' THEN 'integer' WHEN 'UNSIGNED INTEGER' THEN 'integer' WHEN 'DOUBLE' THEN CASE WHEN JSON_UNQUOTE(j -> '$.t') "
     "LIKE '%.%' OR JSON_UNQUOTE(j -> '$.t') LIKE '%e%' OR JSON_UNQUOTE(j -> '$.t') LIKE '%E%' THEN 'real' ELSE 'integer' END END "
     "FROM docs"),
    ("mysql", "sqlite", "SELECT JSON_LENGTH(j) FROM docs",
     "SELECT CASE WHEN JSON_TYPE(j) = 'array' THEN JSON_ARRAY_LENGTH(j) WHEN JSON_TYPE(j) = 'object' "
     "THEN (SELECT COUNT(*) FROM JSON_EACH(j)) WHEN j IS NOT NULL THEN 1 END FROM docs"),
    ("duckdb", "postgres", "SELECT JSON_ARRAY_LENGTH(j, '$.k') FROM docs",
     "SELECT CASE WHEN JSON_TYPEOF(JSON_EXTRACT_PATH(CAST(j AS JSON), 'k')) = 'array' "
     "THEN JSON_ARRAY_LENGTH(JSON_EXTRACT_PATH(CAST(j AS JSON), 'k')) WHEN JSON_EXTRACT_PATH(CAST(j AS JSON), 'k') IS NOT NULL "
     "THEN 0 END FROM docs"),
    ("sqlite", "duckdb", "SELECT JSON_ARRAY_LENGTH(j, '$.k') FROM docs", "SELECT CAST(JSON_ARRAY_LENGTH(j -> '$.k') AS BIGINT) FROM docs"),
    # Spark's is an INT, which ~ takes below 0.
    ("spark", "duckdb", "SELECT ~JSON_ARRAY_LENGTH(j) FROM docs", "SELECT ~CAST(JSON_ARRAY_LENGTH(j) AS BIGINT) FROM docs"),
    # A key that is no literal is a path to MySQL; SQLite's number is a number.
    ("postgres", "mysql", "SELECT j ->> k FROM docs",
     "!" + note("a JSON key or position that is no literal, which MySQL reads as a path,", "mysql")),
    ("sqlite", "postgres", "SELECT j ->> '$.n' FROM docs", "!" + note(_SQLITE_NUMBERS, "postgres")),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN, ids=[f"{w[0]}-{w[1]}-{i}" for i, w in enumerate(WRITTEN)])
def test_the_forms_written(m, source, target, sql, text):
    try:
        [found] = m.transpile(sql, read=source, write=target, unsupported_level="raise")
    except m.TranspileError as refusal:
        found = "!" + str(refusal)
    assert found == text
