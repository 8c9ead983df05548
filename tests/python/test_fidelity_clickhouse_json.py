"""ClickHouse's JSON calls of a document and keys, on the engines: ClickHouse gives its default
(0, '' or 'Null') for invalid JSON, an empty text, a missing key and a value of another type,
and NULL for a NULL document, where the targets' own calls raise or give NULL. The documents
hold nested keys, arrays, a JSON null, escaped unicode, an exponent and integers at the ends of
Int64 and past it; PostgreSQL 15 has no validity test that does not raise, so it notes them."""

from engines import known_values
from engines.loading import rows_table

_TEXT = {"sqlite": "TEXT", "postgres": "TEXT", "mysql": "LONGTEXT", "duckdb": "VARCHAR"}
DOCUMENTS = [
    (1, '{"a": {"b": "x"}, "k": [1, 2, 3], "n": 1}'),
    (2, '{"a": "12", "n": 1.5, "t": true, "z": null, "m": -7}'),
    (3, "not json"),
    (4, ""),
    (5, '[10, "s"]'),
    (6, r'{"u": "\u00e9\u4e2d", "e": 1e2, "big": 18446744073709551615, "neg": -9223372036854775808}'),
    (7, None),
    (8, '"str"'),
    (9, '{"a": 1} x'),
    (10, ' {"a b" : {"c": []} } '),
]
VALUE_TABLE = rows_table("fidelity_clickhouse_json", "docs", [("id", "INTEGER"), ("j", _TEXT)], DOCUMENTS)


def _by_row(values):
    return [(i, *(v if isinstance(v, tuple) else (v,))) for i, v in zip(range(1, 11), values)]


def _query(expression):
    return f"SELECT id, {expression} FROM docs ORDER BY id"


VALID = _query("isValidJSON(j)")
HAS = _query("JSONHas(j, 'a'), JSONHas(j, 'z'), JSONHas(j, 'a', 'b'), JSONHas(j, 'a b', 'c')")
LENGTH = _query("JSONLength(j), JSONLength(j, 'k'), JSONLength(j, 'a')")
STRING = _query("JSONExtractString(j, 'a', 'b'), JSONExtractString(j, 'a'), JSONExtractString(j, 'u'), JSONExtractString(j)")
TYPE = _query("JSONType(j), JSONType(j, 'a'), JSONType(j, 'n')")
KEYS = _query("JSONExtractKeys(j)")
# A position (1-based, negative from the end) also names an object's n-th member.
POSITION = _query("JSONHas(j, 'k', 1)")
NUMBER_TYPE = _query("JSONType(j, 't'), JSONType(j, 'z'), JSONType(j, 'e'), JSONType(j, 'big'), JSONType(j, 'neg')")

N = "Null"
CASES = [
    ("clickhouse", VALID, _by_row([1, 1, 0, 0, 1, 1, None, 1, 0, 1])),
    ("clickhouse", HAS, [(1, 1, 0, 1, 0), (2, 1, 1, 0, 0), (3, 0, 0, 0, 0), (4, 0, 0, 0, 0), (5, 0, 0, 0, 0),
                         (6, 0, 0, 0, 0), (7, None, None, None, None), (8, 0, 0, 0, 0), (9, 0, 0, 0, 0), (10, 0, 0, 0, 1)]),
    # A string, a number and a missing value have no length.
    ("clickhouse", LENGTH, [(1, 3, 3, 1), (2, 5, 0, 0), (3, 0, 0, 0), (4, 0, 0, 0), (5, 2, 0, 0), (6, 4, 0, 0),
                            (7, None, None, None), (8, 0, 0, 0), (9, 0, 0, 0), (10, 1, 0, 0)]),
    # An object's and a number's text is ''.
    ("clickhouse", STRING, [(1, "x", "", "", ""), (2, "", "12", "", ""), (3, "", "", "", ""), (4, "", "", "", ""),
                            (5, "", "", "", ""), (6, "", "", "é中", ""), (7, None, None, None, None),
                            (8, "", "", "", "str"), (9, "", "", "", ""), (10, "", "", "", "")]),
    ("clickhouse", KEYS, _by_row([["a", "k", "n"], ["a", "n", "t", "z", "m"], [], [], [], ["u", "e", "big", "neg"], None,
                                  [], [], ["a b"]])),
    ("clickhouse", POSITION, _by_row([1, 0, 0, 0, 0, 0, None, 0, 0, 0])),
    ("clickhouse", TYPE, [(1, "Object", "Object", "Int64"), (2, "Object", "String", "Double"), (3, N, N, N), (4, N, N, N),
                          (5, "Array", N, N), (6, "Object", N, N), (7, None, None, None), (8, "String", N, N),
                          (9, N, N, N), (10, "Object", N, N)]),
    # An exponent makes a Double; an integer past Int64 is a UInt64.
    ("clickhouse", NUMBER_TYPE, _by_row([(N,) * 5, ("Bool", N, N, N, N), *[(N,) * 5] * 3, (N, N, "Double", "UInt64", "Int64"),
                                         (None,) * 5, (N,) * 5, (N,) * 5, (N,) * 5])),
]


def _noted(feature, *targets):
    name = {"postgres": "postgresql"}
    return {t: f"Unsupported: {feature} is not supported in {name.get(t, t)}" for t in targets}


def _lacked(name, calls, *targets):
    """The refusal of a query of `calls` calls the target lacks, the first three named."""
    def text(target):
        lacked = "; ".join([f"{name} is not supported in {target}"] * min(calls, 3))
        return f"Generation error: {lacked}" + (f"; ... and {calls - 3} more" if calls > 3 else "")
    return {t: text({"postgres": "postgresql"}.get(t, t)) for t in targets}


_NUMBER_KINDS = "ClickHouse's JSONType of a number (Int64, UInt64 or Double)"
REFUSED = {
    ("clickhouse", VALID): _lacked("ISVALIDJSON", 1, "postgres"),
    ("clickhouse", HAS): _lacked("JSONHAS", 4, "postgres"),
    ("clickhouse", LENGTH): _lacked("JSONLENGTH", 3, "postgres"),
    ("clickhouse", STRING): _lacked("JSONEXTRACTSTRING", 4, "postgres"),
    # Only DuckDB has arrays of texts.
    ("clickhouse", KEYS): _lacked("JSONEXTRACTKEYS", 1, "postgres", "mysql", "sqlite"),
    ("clickhouse", POSITION): _lacked("JSONHAS", 1, "postgres", "mysql", "sqlite", "duckdb"),
    # MariaDB names 1e2 and an integer past Int64 an INTEGER.
    ("clickhouse", TYPE): {**_lacked("JSONTYPE", 3, "postgres"), **_noted(_NUMBER_KINDS, "mysql")},
    ("clickhouse", NUMBER_TYPE): {**_lacked("JSONTYPE", 5, "postgres"), **_noted(_NUMBER_KINDS, "mysql")},
}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE)
