"""Functions only some dialects have, read from one of them: a target that lacks the function,
or has its name for another one, gets the call as written with the unsupported note
"<FUNCTION> is not supported in <target>" (a warning at the default level, an error when
strict); a target that has it gets no note. On the engines, a refused case is the source
engine's own value elsewhere."""

import re
import warnings

import pytest

from engines import known_values
from engines.value_table import value_table
from transpiled import target_name

VALUE_TABLE = value_table("fidelity_source_only_functions")


# (source, SQL, the source engine's value) over `vals`, whose s holds 'abc', '', NULL, 'ab  '
# and 'Hello World', n 7, -7, NULL, 0 and 3, and x 2.5, -2.5, NULL, 0.5 and -1.5.
CASES = [
    ("postgres", "SELECT SCALE(x), MIN_SCALE(x), TRIM_SCALE(x) FROM vals WHERE id = 1", [(2, 1, 2.5)]),
    ("postgres", "SELECT QUOTE_LITERAL(s) FROM vals ORDER BY id", ["'abc'", "''", None, "'ab  '", "'Hello World'"]),
    ("postgres", "SELECT TO_HEX(n + 20) FROM vals ORDER BY id", ["1b", "d", None, "14", "17"]),
    ("mysql", "SELECT STRCMP(s, 'abc') FROM vals ORDER BY id", [0, -1, None, -1, 1]),
    ("mysql", "SELECT FIELD(s, 'abc', 'Hello World') FROM vals ORDER BY id", [1, 0, 0, 0, 2]),
    ("mysql", "SELECT FIND_IN_SET(s, 'x,abc') FROM vals ORDER BY id", [2, 0, None, 0, 0]),
    ("mysql", "SELECT SUBSTRING_INDEX(s, 'l', 1) FROM vals ORDER BY id", ["abc", "", None, "ab  ", "He"]),
    # Past the text's end INSERT keeps it, where OVERLAY appends.
    ("mysql", "SELECT INSERT(s, 2, 1, 'Z') FROM vals ORDER BY id", ["aZc", "", None, "aZ  ", "HZllo World"]),
    ("mysql", "SELECT BIN(n), OCT(n), CONV(n, 10, 2) FROM vals WHERE id = 1", [("111", "7", "111")]),
    # A negative number is its 64-bit two's complement read unsigned; a fraction is cut toward
    # zero, a number's text read as the number.
    ("mysql", "SELECT BIN(n), OCT(n), CONV(n, 10, 16), BIN(x), OCT(x) FROM vals ORDER BY id",
     [("111", "7", "7", "10", "2"),
      ("1" * 61 + "001", "1777777777777777777771", "FFFFFFFFFFFFFFF9", "1" * 63 + "0", "1777777777777777777776"),
      (None, None, None, None, None), ("0", "0", "0", "0", "0"), ("11", "3", "3", "1" * 64, "1777777777777777777777")]),
    ("mysql", "SELECT BIN('12'), BIN(5.7), OCT(-8), CONV(-5, 10, 2), CONV(255, 10, 8), BIN(NULL), OCT(0)",
     [("1100", "101", "1777777777777777777770", "1" * 61 + "011", "377", None, "0")]),
    # T-SQL's NCHAR is the character of a code point, NULL outside 0 to 65535.
    ("tsql", "SELECT NCHAR(n + 65), NCHAR(233), NCHAR(8364), NCHAR(-1), NCHAR(70000) FROM vals ORDER BY id",
     [(c, "é", "€", None, None) for c in ("H", ":", None, "A", "D")]),
    ("spark", "SELECT BIN(n), CONV(n, 10, 16), BIN(x) FROM vals ORDER BY id",
     [("111", "7", "10"), ("1" * 61 + "001", "FFFFFFFFFFFFFFF9", "1" * 63 + "0"), (None, None, None), ("0", "0", "0"),
      ("11", "3", "1" * 64)]),
    ("mysql", "SELECT CRC32(s), SHA1(s), ORD(s) FROM vals WHERE id = 1",
     [(891568578, "a9993e364706816aba3e25717850c26c9cd0d89d", 97)]),
    # ORD reads the bytes of the first character: 50089 for the C3 A9 of é; 0 for ''.
    ("mysql", "SELECT ORD(s), ORD('é') FROM vals ORDER BY id",
     [(97, 50089), (0, 50089), (None, 50089), (97, 50089), (72, 50089)]),
    # MySQL's breaks the lines of a long text.
    ("mysql", "SELECT TO_BASE64(s) FROM vals WHERE id = 1", "YWJj"),
    ("mysql", "SELECT BIT_COUNT(n) FROM vals WHERE n >= 0 ORDER BY id", [3, 0, 2]),
    ("sqlite", "SELECT QUOTE(s), TYPEOF(n) FROM vals ORDER BY id",
     [("'abc'", "integer"), ("''", "integer"), ("NULL", "null"), ("'ab  '", "integer"), ("'Hello World'", "integer")]),
    ("sqlite", "SELECT s GLOB 'a*', GLOB('*o*', s) FROM vals ORDER BY id",
     [(1, 0), (0, 0), (None, None), (1, 0), (0, 1)]),
    # DuckDB has none of these calls: its own forms give them, at the edges too.
    ("mysql", "SELECT SUBSTRING_INDEX(s, 'l', -2), SUBSTRING_INDEX(s, ' ', 2), SUBSTRING_INDEX(s, 'b', 0) FROM vals ORDER BY id",
     [("abc", "abc", ""), ("", "", ""), (None, None, None), ("ab  ", "ab ", ""), ("o World", "Hello World", "")]),
    ("mysql", "SELECT INSERT('abc', 0, 1, 'Z'), INSERT('abc', 4, 1, 'Z'), INSERT('abc', 2, -1, 'Z'), INSERT('abc', 2, 9, 'Z'), "
     "INSERT('abc', 2, 1, NULL), INSERT('abc', 3, 0, 'Z')", [("abc", "abc", "aZ", "aZ", None, "abZc")]),
    # MySQL's default collations compare texts ignoring case.
    ("mysql", "SELECT STRCMP('ABC', 'abc'), STRCMP('b', 'A'), STRCMP(10, 9), STRCMP(NULL, 'a')", [(0, 1, -1, None)]),
    ("mysql", "SELECT FIELD('B', 'a', 'b'), FIELD(NULL, 'a'), FIELD(7, 3, 7), FIELD('x', 'a', NULL)", [(2, 0, 2, 0)]),
    ("mysql", "SELECT FIND_IN_SET('B', 'a,b'), FIND_IN_SET('', ''), FIND_IN_SET('', 'a,,b'), FIND_IN_SET('a', NULL), "
     "FIND_IN_SET('a,b', 'a,b')", [(2, 0, 2, None, 0)]),
    ("mysql", "SELECT TO_BASE64(REPEAT('x', 58))", "eHh4" * 19 + "\neA=="),
    ("postgres", "SELECT QUOTE_LITERAL('it''s'), QUOTE_LITERAL(E'a\\\\b'), QUOTE_LITERAL(42), QUOTE_LITERAL(CAST(NULL AS TEXT))",
     [("'it''s'", "E'a\\\\b'", "'42'", None)]),
    # SQLite's GLOB negates a set with ^ and reads a backslash as itself.
    ("sqlite", "SELECT 'ab' GLOB 'a[^b]', 'ac' GLOB 'a[^b]', 'a\\b' GLOB 'a\\b', 'a]' GLOB 'a[]]', 'a^' GLOB 'a[b^]'",
     [(0, 1, 1, 1, 1)]),
]


def _noted(feature, *targets):
    name = {"postgres": "postgresql"}
    return {t: f"Unsupported: {feature} is not supported in {name.get(t, t)}" for t in targets}


REFUSED = {
    ("postgres", "SELECT SCALE(x), MIN_SCALE(x), TRIM_SCALE(x) FROM vals WHERE id = 1"):
        _noted("SCALE; MIN_SCALE; TRIM_SCALE", "sqlite", "mysql", "duckdb"),
    ("postgres", "SELECT QUOTE_LITERAL(s) FROM vals ORDER BY id"): _noted("QUOTE_LITERAL", "sqlite", "mysql"),
    ("postgres", "SELECT TO_HEX(n + 20) FROM vals ORDER BY id"): _noted("TO_HEX", "sqlite", "mysql"),
    ("mysql", "SELECT STRCMP(s, 'abc') FROM vals ORDER BY id"): _noted("STRCMP", "sqlite", "postgres"),
    ("mysql", "SELECT FIND_IN_SET(s, 'x,abc') FROM vals ORDER BY id"): _noted("FIND_IN_SET", "sqlite", "postgres"),
    ("mysql", "SELECT INSERT(s, 2, 1, 'Z') FROM vals ORDER BY id"): _noted("INSERT", "sqlite", "postgres"),
    ("mysql", "SELECT BIN(n), OCT(n), CONV(n, 10, 2) FROM vals WHERE id = 1"):
        _noted("BIN; OCT; CONV", "sqlite", "postgres"),
    ("mysql", "SELECT BIN(n), OCT(n), CONV(n, 10, 16), BIN(x), OCT(x) FROM vals ORDER BY id"):
        _noted("BIN; OCT; CONV", "sqlite", "postgres"),
    ("mysql", "SELECT BIN('12'), BIN(5.7), OCT(-8), CONV(-5, 10, 2), CONV(255, 10, 8), BIN(NULL), OCT(0)"):
        _noted("BIN; OCT; CONV", "sqlite", "postgres"),
    ("spark", "SELECT BIN(n), CONV(n, 10, 16), BIN(x) FROM vals ORDER BY id"): _noted("BIN; CONV", "sqlite", "postgres"),
    # DuckDB has no CRC32; its ORD is the code point, so MySQL's is read from the bytes.
    ("mysql", "SELECT CRC32(s), SHA1(s), ORD(s) FROM vals WHERE id = 1"): {
        **_noted("CRC32; SHA1; ORD", "sqlite", "postgres"), **_noted("CRC32", "duckdb")},
    ("mysql", "SELECT ORD(s), ORD('é') FROM vals ORDER BY id"): _noted("ORD", "sqlite", "postgres"),
    ("mysql", "SELECT TO_BASE64(s) FROM vals WHERE id = 1"): _noted("TO_BASE64", "sqlite", "postgres"),
    ("mysql", "SELECT BIT_COUNT(n) FROM vals WHERE n >= 0 ORDER BY id"): _noted("BIT_COUNT", "sqlite", "postgres"),
    # DuckDB's types are a column's, not the storage class of each value.
    ("sqlite", "SELECT QUOTE(s), TYPEOF(n) FROM vals ORDER BY id"): _noted("QUOTE; TYPEOF", "postgres", "mysql", "duckdb"),
    ("sqlite", "SELECT s GLOB 'a*', GLOB('*o*', s) FROM vals ORDER BY id"): _noted("GLOB", "postgres", "mysql"),
    ("mysql", "SELECT SUBSTRING_INDEX(s, 'l', -2), SUBSTRING_INDEX(s, ' ', 2), SUBSTRING_INDEX(s, 'b', 0) FROM vals ORDER BY id"):
        _noted("SUBSTRING_INDEX", "sqlite"),
    ("mysql", "SELECT INSERT('abc', 0, 1, 'Z'), INSERT('abc', 4, 1, 'Z'), INSERT('abc', 2, -1, 'Z'), INSERT('abc', 2, 9, 'Z'), "
     "INSERT('abc', 2, 1, NULL), INSERT('abc', 3, 0, 'Z')"): _noted("INSERT", "sqlite", "postgres"),
    ("mysql", "SELECT STRCMP('ABC', 'abc'), STRCMP('b', 'A'), STRCMP(10, 9), STRCMP(NULL, 'a')"):
        _noted("STRCMP", "sqlite", "postgres"),
    ("mysql", "SELECT FIND_IN_SET('B', 'a,b'), FIND_IN_SET('', ''), FIND_IN_SET('', 'a,,b'), FIND_IN_SET('a', NULL), "
     "FIND_IN_SET('a,b', 'a,b')"): _noted("FIND_IN_SET", "sqlite", "postgres"),
    ("mysql", "SELECT TO_BASE64(REPEAT('x', 58))"): _noted("TO_BASE64", "sqlite", "postgres"),
    ("postgres", "SELECT QUOTE_LITERAL('it''s'), QUOTE_LITERAL(E'a\\\\b'), QUOTE_LITERAL(42), QUOTE_LITERAL(CAST(NULL AS TEXT))"):
        _noted("QUOTE_LITERAL", "sqlite", "mysql"),
    ("sqlite", "SELECT 'ab' GLOB 'a[^b]', 'ac' GLOB 'a[^b]', 'a\\b' GLOB 'a\\b', 'a]' GLOB 'a[]]', 'a^' GLOB 'a[b^]'"):
        _noted("GLOB", "postgres", "mysql"),
}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE)



# (source, targets, call): noted for each target.
NOTED = [
    ("postgres", ("sqlite", "mysql", "oracle", "snowflake", "spark"), "SCALE(x)"),
    ("postgres", ("mysql", "tsql", "bigquery", "trino"), "REGEXP_MATCH(a, 'b')"),
    # BigQuery's and Trino's TO_HEX take bytes.
    ("postgres", ("sqlite", "mysql", "oracle", "bigquery", "trino", "snowflake"), "TO_HEX(x)"),
    ("snowflake", ("sqlite", "postgres", "mysql", "oracle", "duckdb", "spark", "redshift"), "HAVERSINE(1, 2, 3, 4)"),
    ("snowflake", ("sqlite", "tsql", "oracle", "bigquery", "spark"), "STRTOK(a, ',', 2)"),
    # Ordered, it is no share of the partition's sum.
    ("snowflake", ("postgres", "mysql", "bigquery", "spark", "duckdb"), "RATIO_TO_REPORT(x) OVER (ORDER BY y)"),
    # The others' HASH gives other values.
    ("snowflake", ("postgres", "spark", "hive", "duckdb", "bigquery"), "HASH(a)"),
    ("spark", ("snowflake", "hive", "postgres", "mysql"), "HASH(a)"),
    ("hive", ("spark", "databricks", "snowflake"), "HASH(a)"),
    # (PostgreSQL and SQLite get the test as the part's position.)
    ("snowflake", ("oracle", "bigquery", "trino", "hive"), "CONTAINS(a, 'b')"),
    ("spark", ("tsql", "trino"), "CONTAINS(a, 'b')"),
    ("snowflake", ("sqlite", "postgres", "oracle", "spark", "duckdb"), "INSERT(a, 2, 1, 'zz')"),
    # DuckDB's spelt-out forms take texts or numbers alone, and a separator and a count known.
    ("mysql", ("duckdb",), "FIELD(a, 'x', 1)"),
    ("mysql", ("duckdb",), "SUBSTRING_INDEX(a, b, 1)"),
    # DuckDB writes the digits of bases 2, 8 and 16 alone, and tests the sign of an octal's value.
    ("mysql", ("duckdb",), "CONV(a, 16, 10)"),
    ("spark", ("duckdb",), "CONV(x, 10, 36)"),
    ("mysql", ("duckdb",), "OCT(RAND())"),
    ("duckdb", ("sqlite", "postgres", "tsql", "oracle", "trino"), "BIN(x)"),
    *[("oracle", ("sqlite", "postgres", "mysql", "tsql", "snowflake", "spark", "duckdb"), call)
      for call in ("STANDARD_HASH(a)", "ORA_HASH(a)", "LNNVL(x > 1)", "REMAINDER(x, y)")],
    ("oracle", ("sqlite", "postgres", "mysql", "tsql", "duckdb", "hive"), "NANVL(f, 0)"),
    ("oracle", ("sqlite", "postgres", "tsql", "snowflake"), "LENGTHB(a)"),
    *[("tsql", ("sqlite", "postgres", "mysql", "oracle", "snowflake", "spark"), call)
      for call in ("CHECKSUM(a)",)],
    # Spark's CHR reads its number modulo 256, ClickHouse's char makes bytes.
    ("tsql", ("spark", "hive", "clickhouse"), "NCHAR(65)"),
    *[(source, ("sqlite", "mysql", "oracle", "spark"), "DIFFERENCE(a, 'b')") for source in ("tsql", "redshift")],
    *[("spark", ("sqlite", "postgres", "mysql", "tsql", "oracle", "bigquery", "hive"), call)
      for call in ("FIRST(a)", "LAST(a)", "LOG1P(f)", "EXPM1(f)")],
    *[("spark", ("sqlite", "postgres", "mysql", "tsql", "oracle", "snowflake", "duckdb"), call)
      for call in ("SHIFTLEFT(x, 1)", "SHIFTRIGHT(x, 1)")],
    # T-SQL's and BigQuery's PERCENTILE_CONT is a window function alone.
    ("spark", ("tsql", "fabric", "bigquery"), "PERCENTILE(x, 0.5)"),
    ("spark", ("tsql", "oracle", "redshift"), "MAX_BY(a, x)"),
    ("spark", ("sqlite", "mysql", "tsql", "oracle", "bigquery", "snowflake"), "PERCENTILE_APPROX(x, 0.5)"),
    ("spark", ("sqlite",), "SHA2(a, 256)"),
    ("postgres", ("sqlite",), "SHA256(a)"),
    ("spark", ("tsql", "oracle", "bigquery", "snowflake", "athena"), "HEX(a)"),
    ("spark", ("postgres", "trino", "redshift"), "TO_HEX(a)"),
    ("mysql", ("sqlite", "oracle", "trino", "bigquery"), "BIT_LENGTH(a)"),
    ("snowflake", ("sqlite", "mysql", "tsql", "oracle", "spark", "trino", "redshift"), "EDITDISTANCE(a, 'b')"),
    ("snowflake", ("sqlite", "postgres", "mysql", "tsql", "oracle", "bigquery", "redshift"), "SKEWNESS(x)"),
    ("spark", ("tsql", "oracle", "bigquery"), "SUBSTRING_INDEX(b, ',', 1)"),
    ("spark", ("sqlite", "postgres", "tsql", "snowflake"), "FIND_IN_SET('b', b)"),
    ("spark", ("sqlite", "postgres"), "SHA1(a)"),
    ("spark", ("sqlite", "postgres", "tsql", "oracle", "snowflake", "duckdb"), "CRC32(a)"),
    ("spark", ("sqlite", "postgres", "oracle", "hive"), "BIT_COUNT(x)"),
    ("spark", ("tsql", "oracle", "snowflake"), "UNHEX('41')"),
    ("mysql", ("sqlite", "postgres", "tsql", "oracle", "spark"), "STRCMP(a, 'b')"),
    ("mysql", ("sqlite", "postgres", "tsql", "bigquery", "snowflake"), "TO_BASE64(a)"),
    ("mysql", ("bigquery", "spark", "hive"), "JSON_ARRAYAGG(a)"),
    ("sqlite", ("postgres", "mysql", "tsql", "duckdb", "spark", "snowflake"), "TYPEOF(x)"),
    ("sqlite", ("postgres", "mysql", "oracle", "duckdb"), "ZEROBLOB(2)"),
    ("sqlite", ("postgres", "mysql", "tsql", "spark", "snowflake"), "QUOTE(a)"),
]


@pytest.mark.parametrize("source, targets, call", NOTED)
def test_a_function_only_some_dialects_have_is_noted(m, source, targets, call):
    function = call[:call.index("(")]
    for target in targets:
        with pytest.raises(m.TranspileError, match=f"^{re.escape(f'Unsupported: {function} is not supported in {target_name(target)}')}$"):
            m.transpile(f"SELECT {call} FROM t", read=source, write=target, unsupported_level="raise")


# At the default level the call is written as it is and warned of.
WRITTEN = [
    ("snowflake", "mysql", "SELECT STRTOK(a, ',', 2) FROM t", "STRTOK"),
    # SQLite has UNHEX from 3.41 on (the tests' is 3.40): a literal's digits are its blob literal,
    # a column's are not. DuckDB reads its GLOB operator as the node: a call of the name is none
    # of its functions, and PostgreSQL has none of the name.
    ("mysql", "sqlite", "SELECT UNHEX(a) FROM t", "UNHEX"),
    # ClickHouse's generateUUIDv7 is time-ordered: DuckDB's UUIDV7 alone is the same.
    ("clickhouse", "postgres", "SELECT generateUUIDv7() FROM t", "GENERATEUUIDV7"),
    ("duckdb", "postgres", "SELECT GLOB(a, b) FROM t", "GLOB"),
    ("oracle", "tsql", "SELECT ORA_HASH(a) FROM t", "ORA_HASH"),
    ("spark", "trino", "SELECT SHIFTLEFT(x, 1) FROM t", "SHIFTLEFT"),
    ("sqlite", "postgres", "SELECT a GLOB 'x*' FROM t", "GLOB"),
    ("mysql", "bigquery", "SELECT FIELD(a, 'x', 1) FROM t", "FIELD"),
    # ClickHouse's substringIndex is MySQL's SUBSTRING_INDEX, which DuckDB and PostgreSQL spell out
    # only for a separator and a count known.
    ("clickhouse", "duckdb", "SELECT substringIndex(a, b, 1) FROM t", "SUBSTRING_INDEX"),
    ("clickhouse", "postgres", "SELECT substringIndex(a, b, 2) FROM t", "SUBSTRING_INDEX"),
]


@pytest.mark.parametrize("source, target, sql, function", WRITTEN)
def test_the_call_is_written_and_warned_once(m, source, target, sql, function):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        [text] = m.transpile(sql, read=source, write=target)
    assert function in text
    assert [str(w.message) for w in caught] == [f"{function} is not supported in {target_name(target)}"]


# Targets that have the function, or write their own equivalent: no note.
KEPT = [
    ("snowflake", "oracle", "SELECT RATIO_TO_REPORT(x) OVER () FROM t"),
    ("snowflake", "redshift", "SELECT RATIO_TO_REPORT(x) OVER () FROM t"),
    ("snowflake", "bigquery", "SELECT RATIO_TO_REPORT(x) OVER (PARTITION BY y) FROM t"),
    ("snowflake", "spark", "SELECT CONTAINS(a, 'b') FROM t"),
    ("snowflake", "mysql", "SELECT INSERT(a, 2, 1, 'zz') FROM t"),
    ("oracle", "spark", "SELECT NANVL(f, 0) FROM t"),
    ("spark", "databricks", "SELECT HASH(a), FIRST(a), LAST(a), SHIFTLEFT(x, 1), LOG1P(f) FROM t"),
    ("spark", "hive", "SELECT SHIFTLEFT(x, 1), SUBSTRING_INDEX(b, ',', 1), FIND_IN_SET('b', b), SHA1(a), CRC32(a) FROM t"),
    ("spark", "mysql", "SELECT SUBSTRING_INDEX(b, ',', 1), FIND_IN_SET('b', b), SHA1(a), CRC32(a), BIT_COUNT(x), BIN(x) FROM t"),
    ("spark", "duckdb", "SELECT FIRST(a), LAST(a), CONTAINS(a, 'b'), BIT_COUNT(x), UNHEX('41') FROM t"),
    ("mysql", "spark", "SELECT SUBSTRING_INDEX(b, ',', 1), FIND_IN_SET('b', b), SHA1(a), CRC32(a), CONV(x, 10, 2) FROM t"),
    ("mysql", "postgres", "SELECT JSON_ARRAYAGG(a) FROM t"),
    ("postgres", "redshift", "SELECT QUOTE_LITERAL(a), QUOTE_IDENT(a), TO_HEX(x) FROM t"),
    ("postgres", "bigquery", "SELECT SHA256(a) FROM t"),
    ("bigquery", "trino", "SELECT SHA256(a) FROM t"),
    # Written by the target's own form.
    ("postgres", "spark", "SELECT TO_HEX(x) FROM t"),
    ("postgres", "tsql", "SELECT TO_HEX(x) FROM t"),
    ("spark", "bigquery", "SELECT UNHEX('41') FROM t"),
    ("spark", "postgres", "SELECT UNHEX('41') FROM t"),
    ("spark", "trino", "SELECT PERCENTILE_APPROX(x, 0.5) FROM t"),
    ("tsql", "fabric", "SELECT CHOOSE(2, 'a', 'b'), CHECKSUM(a), NCHAR(65), DIFFERENCE(a, 'b') FROM t"),
    ("tsql", "redshift", "SELECT DIFFERENCE(a, 'b') FROM t"),
    ("sqlite", "duckdb", "SELECT a GLOB 'x*' FROM t"),
]


@pytest.mark.parametrize("source, target, sql", KEPT)
def test_no_note_where_the_target_has_the_function(m, source, target, sql):
    m.transpile(sql, read=source, write=target, unsupported_level="raise")


# DuckDB's spelt-out calls, and STUFF everywhere, write their operands several times: nested in
# themselves they would multiply the text at each level, so past a small operand the call is
# kept and noted.
def test_nested_spelt_out_calls_stay_small(isolated):
    out = isolated("""
        for source, outer, inner in (("mysql", "STRCMP(", ", 'a')"), ("mysql", "FIELD(", ", 'a', 'b')"),
                                     ("postgres", "SUBSTRING(s, ", ")"), ("postgres", "INITCAP(", ")"),
                                     ("tsql", "STUFF(", ", 1, 1, 'x')")):
            sql = "SELECT " + outer * 40 + "n" + inner * 40
            for target in ("duckdb", "postgres"):
                [text] = m.transpile(sql, read=source, write=target, unsupported_level="ignore")
                print(len(text) < 20_000)
        """, timeout=120)
    assert out == "True\n" * 10


# DuckDB's BIN and HEX write a BIGINT as the source does; other values are made one first.
@pytest.mark.parametrize("source, sql, written", [
    ("mysql", "SELECT BIN(5), HEX(5), CONV(n, 10, 2) FROM t", "SELECT BIN(5), HEX(5), BIN(CAST(TRUNC(CAST(n AS DECIMAL(38, 10))) AS BIGINT)) FROM t"),
    ("hive", "SELECT BIN(CAST(f AS DOUBLE)) FROM t", "SELECT BIN(CAST(TRUNC(TRY_CAST(f AS DOUBLE)) AS BIGINT)) FROM t"),
    ("mysql", "SELECT OCT(n) FROM t",
     "SELECT CASE WHEN CAST(TRUNC(CAST(n AS DECIMAL(38, 10))) AS BIGINT) < 0 THEN CONCAT('1', LPAD(PRINTF('%o', CAST(TRUNC(CAST(n "
     "AS DECIMAL(38, 10))) AS BIGINT) & 9223372036854775807), 21, '0')) ELSE PRINTF('%o', CAST(TRUNC(CAST(n AS DECIMAL(38, 10))) "
     "AS BIGINT)) END FROM t"),
])
def test_number_bases_written_for_duckdb(m, source, sql, written):
    assert m.transpile(sql, read=source, write="duckdb", unsupported_level="raise") == [written]


def test_bin_into_clickhouse_is_noted(m):
    with pytest.raises(m.TranspileError, match="BIN, which ClickHouse writes in whole bytes"):
        m.transpile("SELECT BIN(x) FROM t", read="mysql", write="clickhouse", unsupported_level="raise")


# The character of a code point in each target's words.
@pytest.mark.parametrize("target, written", [
    ("bigquery", "SELECT CASE WHEN n >= 0 AND n <= 65535 THEN CODE_POINTS_TO_STRING([n]) END FROM t"),
    ("oracle", "SELECT CASE WHEN n >= 0 AND n <= 65535 THEN NCHR(n) END FROM t"),
    ("snowflake", "SELECT CASE WHEN n >= 0 AND n <= 65535 THEN CHR(n) END FROM t"),
    ("trino", "SELECT CASE WHEN n >= 0 AND n <= 65535 THEN CHR(n) END FROM t"),
    ("mysql", "SELECT CASE WHEN n >= 0 AND n <= 65535 THEN CAST(CONVERT(CHAR(n USING utf32) USING utf8mb4) AS CHAR) END FROM t"),
])
def test_tsql_nchar_written(m, target, written):
    assert m.transpile("SELECT NCHAR(n) FROM t", read="tsql", write=target, unsupported_level="raise") == [written]
