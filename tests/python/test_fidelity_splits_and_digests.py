"""Text calls whose value is another across dialects, run on the real engines: splits of an
empty text or by an empty separator, T-SQL's ||, hashes given as hex text or as bytes, the
code point of '' and the hexadecimal of a number. Each row's value is the source engine's own
(checked there where the source is one of the engines, by the dialect's documented rules
otherwise), and every target gives it or refuses the case with the note its transpile records."""

import hashlib

import pytest

from engines import known_values
from engines.value_table import value_table
from transpiled import assert_noted

VALUE_TABLE = value_table("fidelity_splits_and_digests")


VALS_S = ["abc", "", None, "ab  ", "Hello World"]


def digests(algorithm, hex_text=True):
    """The column of `algorithm`'s digest of each s, as lower-case hex text or as bytes."""
    def one(text):
        if text is None:
            return None
        digest = hashlib.new(algorithm, text.encode())
        return digest.hexdigest() if hex_text else digest.digest()
    return [one(text) for text in VALS_S]


def rows(*columns):
    return list(zip(*columns))


_NO_SPLIT = {target: f"Unsupported: SPLIT is not supported in {target}" for target in ("sqlite", "mysql")}

# (source, SQL, expected value, or the column or rows of values over `vals`, whose s holds
# 'abc', '', NULL, 'ab  ' and 'Hello World' and n 7, -7, NULL, 0 and 3).
CASES = [
    # DuckDB and BigQuery split '' into [''] and split by '' into the characters.
    ("duckdb", "SELECT STRING_SPLIT(s, 'b') FROM vals ORDER BY id", [["a", "c"], [""], None, ["a", "  "], ["Hello World"]]),
    ("duckdb", "SELECT STRING_SPLIT(s, '') FROM vals WHERE id < 4 ORDER BY id", [["a", "b", "c"], [""], None]),
    ("duckdb", "SELECT STR_SPLIT('a.b|c', '.'), SPLIT('x|y', '|'), STRING_SPLIT('', '')", [(["a", "b|c"], ["x", "y"], [""])]),
    ("bigquery", "SELECT SPLIT(s, ' ') FROM vals ORDER BY id", [["abc"], [""], None, ["ab", "", ""], ["Hello", "World"]]),
    ("trino", "SELECT SPLIT(s, 'l') FROM vals ORDER BY id", [["abc"], [""], None, ["ab  "], ["He", "", "o Wor", "d"]]),
    ("bigquery", "SELECT SPLIT('a.b', '.'), SPLIT('ab', ''), SPLIT('', '')", [(["a", "b"], ["a", "b"], [""])]),
    # PostgreSQL's gives {} for '' and the whole text for a separator ''.
    ("postgres", "SELECT STRING_TO_ARRAY(s, 'b'), STRING_TO_ARRAY(s, '') FROM vals ORDER BY id",
     [(["a", "c"], ["abc"]), ([], []), (None, None), (["a", "  "], ["ab  "]), (["Hello World"], ["Hello World"])]),
    # T-SQL's || joins texts, and NULL with anything is NULL.
    ("tsql", "SELECT s || '|', s || n FROM vals ORDER BY id",
     [("abc|", "abc7"), ("|", "-7"), (None, None), ("ab  |", "ab  0"), ("Hello World|", "Hello World3")]),
    ("tsql", "SELECT 'a' || 'b' || NULL, 'x' || 'y'", [(None, "xy")]),
    # CONCAT of one value is its text: NULL for NULL in MySQL, '' in PostgreSQL.
    ("mysql", "SELECT CONCAT(s), CONCAT(n) FROM vals ORDER BY id",
     [("abc", "7"), ("", "-7"), (None, None), ("ab  ", "0"), ("Hello World", "3")]),
    ("postgres", "SELECT CONCAT(s), CONCAT(n) FROM vals ORDER BY id",
     [("abc", "7"), ("", "-7"), ("", ""), ("ab  ", "0"), ("Hello World", "3")]),
    # The MySQL family's, DuckDB's and Spark's digests are lower-case hex text; PostgreSQL's
    # SHA-2 calls and BigQuery's digests are bytes.
    ("mysql", "SELECT SHA2(s, 256), SHA2(s, 512), SHA2(s, 0), SHA2(s, 224), MD5(s) FROM vals ORDER BY id",
     rows(digests("sha256"), digests("sha512"), digests("sha256"), digests("sha224"), digests("md5"))),
    ("mysql", "SELECT SHA1(s), SHA(s) FROM vals ORDER BY id", rows(digests("sha1"), digests("sha1"))),
    ("duckdb", "SELECT SHA256(s), MD5(s) FROM vals ORDER BY id", rows(digests("sha256"), digests("md5"))),
    ("postgres", "SELECT SHA256(CAST(s AS BYTEA)), SHA384(CAST(s AS BYTEA)), MD5(s) FROM vals ORDER BY id",
     rows(digests("sha256", False), digests("sha384", False), digests("md5"))),
    ("bigquery", "SELECT SHA256(s), SHA512(s), MD5(s), SHA1(s) FROM vals ORDER BY id",
     rows(digests("sha256", False), digests("sha512", False), digests("md5", False), digests("sha1", False))),
    ("bigquery", "SELECT TO_HEX(SHA256(s)), TO_HEX(MD5(s)) FROM vals ORDER BY id", rows(digests("sha256"), digests("md5"))),
    ("snowflake", "SELECT MD5_BINARY(s), SHA2_BINARY(s), SHA2_BINARY(s, 512), SHA1_BINARY(s) FROM vals ORDER BY id",
     rows(digests("md5", False), digests("sha256", False), digests("sha512", False), digests("sha1", False))),
    # The Trino family's digests take VARBINARY and give it; its TO_HEX writes capitals.
    ("trino", "SELECT TO_HEX(MD5(TO_UTF8(s))), SHA256(TO_UTF8(s)) FROM vals ORDER BY id",
     rows([None if h is None else h.upper() for h in digests("md5")], digests("sha256", False))),
    ("clickhouse", "SELECT MD5(s), SHA256(s), SHA384(s) FROM vals ORDER BY id",
     rows(digests("md5", False), digests("sha256", False), digests("sha384", False))),
    # A BYTES argument is digested as it is, with no text conversion.
    ("bigquery", "SELECT SHA256(CAST(s AS BYTES)), MD5(CAST(s AS BYTES)) FROM vals ORDER BY id",
     rows(digests("sha256", False), digests("md5", False))),
    # The code point of '' is 0 in BigQuery and in everyone's ASCII, NULL in SQLite's and T-SQL's
    # UNICODE and -1 in DuckDB's; MySQL's = finds '  ' equal to ''.
    ("bigquery", "SELECT UNICODE(s), UNICODE(SUBSTR(s, 3)) FROM vals ORDER BY id",
     [(97, 99), (0, 0), (None, None), (97, 32), (72, 108)]),
    ("bigquery", "SELECT UNICODE(''), UNICODE('é'), UNICODE(NULL)", [(0, 233, None)]),
    ("sqlite", "SELECT unicode(s), unicode(substr(s, 3)) FROM vals ORDER BY id",
     [(97, 99), (None, None), (None, None), (97, 32), (72, 108)]),
    ("duckdb", "SELECT UNICODE(s) FROM vals ORDER BY id", [97, -1, None, 97, 72]),
    ("postgres", "SELECT ASCII(s), ASCII(SUBSTR(s, 3)) FROM vals ORDER BY id",
     [(97, 99), (0, 0), (None, None), (97, 32), (72, 108)]),
    # BigQuery's OCTET_LENGTH is its BYTE_LENGTH; its OFFSET counts from 0, ORDINAL from 1.
    ("bigquery", "SELECT OCTET_LENGTH(s), BYTE_LENGTH('é') FROM vals ORDER BY id",
     [(3, 2), (0, 2), (None, 2), (4, 2), (11, 2)]),
    ("bigquery", "SELECT SPLIT(s, ' ')[OFFSET(1)], SPLIT(s, ' ')[SAFE_ORDINAL(1)], SPLIT(s, ' ')[2] FROM vals WHERE id = 5",
     [("World", "Hello", None)]),
    # SQLite's HEX writes a number's text, MySQL's the number in base 16.
    ("sqlite", "SELECT hex(10), hex(n), hex(s) FROM vals ORDER BY id",
     [("3130", "37", "616263"), ("3130", "2D37", ""), ("3130", "", ""), ("3130", "30", "61622020"),
      ("3130", "33", "48656C6C6F20576F726C64")]),
    # Spark's HEX of a number is base 16 as MySQL's is, a fraction cut toward zero first.
    ("spark", "SELECT HEX(n), HEX(s), HEX(-1), HEX(NULL) FROM vals ORDER BY id",
     [("7", "616263", "FFFFFFFFFFFFFFFF", None), ("FFFFFFFFFFFFFFF9", "", "FFFFFFFFFFFFFFFF", None),
      (None, None, "FFFFFFFFFFFFFFFF", None), ("0", "61622020", "FFFFFFFFFFFFFFFF", None),
      ("3", "48656C6C6F20576F726C64", "FFFFFFFFFFFFFFFF", None)]),
    # A real's text is SQLite's own: 15 digits, at least one after the point.
    ("sqlite", "SELECT hex(2.50), hex(1e3), hex(-7), hex(1e20), hex(NULL), hex(x'00ff')",
     [("322E35", "313030302E30", "2D37", "312E30652B3230", "", "00FF")]),
    ("mysql", "SELECT HEX(10), HEX(n), HEX(s), HEX(-1), HEX(2.5) FROM vals ORDER BY id",
     [("A", "7", "616263", "FFFFFFFFFFFFFFFF", "3"), ("A", "FFFFFFFFFFFFFFF9", "", "FFFFFFFFFFFFFFFF", "3"),
      ("A", None, None, "FFFFFFFFFFFFFFFF", "3"), ("A", "0", "61622020", "FFFFFFFFFFFFFFFF", "3"),
      ("A", "3", "48656C6C6F20576F726C64", "FFFFFFFFFFFFFFFF", "3")]),
    # A fraction is rounded half away from zero.
    ("mysql", "SELECT HEX(-2.5), HEX(2.4), HEX(1.5e0)", [("FFFFFFFFFFFFFFFD", "2", "2")]),
]

REFUSED = {
    ("duckdb", "SELECT STRING_SPLIT(s, 'b') FROM vals ORDER BY id"): _NO_SPLIT,
    ("duckdb", "SELECT STRING_SPLIT(s, '') FROM vals WHERE id < 4 ORDER BY id"): _NO_SPLIT,
    ("duckdb", "SELECT STR_SPLIT('a.b|c', '.'), SPLIT('x|y', '|'), STRING_SPLIT('', '')"): _NO_SPLIT,
    ("bigquery", "SELECT SPLIT(s, ' ') FROM vals ORDER BY id"): _NO_SPLIT,
    ("trino", "SELECT SPLIT(s, 'l') FROM vals ORDER BY id"): _NO_SPLIT,
    ("bigquery", "SELECT SPLIT('a.b', '.'), SPLIT('ab', ''), SPLIT('', '')"): _NO_SPLIT,
    ("postgres", "SELECT STRING_TO_ARRAY(s, 'b'), STRING_TO_ARRAY(s, '') FROM vals ORDER BY id"): _NO_SPLIT,
    ("mysql", "SELECT SHA2(s, 256), SHA2(s, 512), SHA2(s, 0), SHA2(s, 224), MD5(s) FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: SHA2; MD5 is not supported in sqlite",
        "duckdb": "Unsupported: a SHA-2 digest as hexadecimal text is not supported in duckdb"},
    # PostgreSQL has SHA1 only by an extension.
    ("mysql", "SELECT SHA1(s), SHA(s) FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: SHA1; SHA is not supported in sqlite",
        "postgres": "Unsupported: SHA1; SHA is not supported in postgresql"},
    ("duckdb", "SELECT SHA256(s), MD5(s) FROM vals ORDER BY id"): {"sqlite": "Unsupported: SHA256; MD5 is not supported in sqlite"},
    ("postgres", "SELECT SHA256(CAST(s AS BYTEA)), SHA384(CAST(s AS BYTEA)), MD5(s) FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: SHA256; SHA384; MD5 is not supported in sqlite",
        "duckdb": "Unsupported: a SHA-2 digest of 224 or 384 bits is not supported in duckdb"},
    ("bigquery", "SELECT SHA256(s), SHA512(s), MD5(s), SHA1(s) FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: SHA256; SHA512; MD5; ... and 1 more is not supported in sqlite",
        "postgres": "Unsupported: SHA1 is not supported in postgresql",
        "duckdb": "Unsupported: a SHA-2 digest of 512 bits is not supported in duckdb"},
    ("bigquery", "SELECT TO_HEX(SHA256(s)), TO_HEX(MD5(s)) FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: SHA256; MD5 is not supported in sqlite"},
    ("trino", "SELECT TO_HEX(MD5(TO_UTF8(s))), SHA256(TO_UTF8(s)) FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: SHA256; MD5; TO_UTF8 is not supported in sqlite"},
    ("clickhouse", "SELECT MD5(s), SHA256(s), SHA384(s) FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: MD5; SHA256; SHA384 is not supported in sqlite",
        "duckdb": "Unsupported: a SHA-2 digest of 224 or 384 bits is not supported in duckdb"},
    ("snowflake", "SELECT MD5_BINARY(s), SHA2_BINARY(s), SHA2_BINARY(s, 512), SHA1_BINARY(s) FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: MD5_BINARY; SHA2_BINARY; SHA1_BINARY is not supported in sqlite",
        "postgres": "Unsupported: SHA1_BINARY is not supported in postgresql",
        "duckdb": "Unsupported: a SHA-2 digest of 512 bits is not supported in duckdb"},
    ("bigquery", "SELECT SHA256(CAST(s AS BYTES)), MD5(CAST(s AS BYTES)) FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: SHA256; MD5 is not supported in sqlite"},
    # The subscript has no target either where there are no arrays.
    ("bigquery", "SELECT SPLIT(s, ' ')[OFFSET(1)], SPLIT(s, ' ')[SAFE_ORDINAL(1)], SPLIT(s, ' ')[2] FROM vals WHERE id = 5"): {
        target: f"Unsupported: an array subscript; SPLIT is not supported in {target}" for target in ("sqlite", "mysql")},
    # PostgreSQL's TO_HEX takes an integer alone.
    ("sqlite", "SELECT hex(10), hex(n), hex(s) FROM vals ORDER BY id"): {
        "postgres": "Unsupported: TO_HEX is not supported in postgresql"},
    ("sqlite", "SELECT hex(2.50), hex(1e3), hex(-7), hex(1e20), hex(NULL), hex(x'00ff')"): {
        "postgres": "Unsupported: TO_HEX is not supported in postgresql"},
    ("spark", "SELECT HEX(n), HEX(s), HEX(-1), HEX(NULL) FROM vals ORDER BY id"): {
        "postgres": "Unsupported: TO_HEX is not supported in postgresql"},
    ("mysql", "SELECT HEX(10), HEX(n), HEX(s), HEX(-1), HEX(2.5) FROM vals ORDER BY id"): {
        "postgres": "Unsupported: TO_HEX is not supported in postgresql"},
    ("mysql", "SELECT HEX(-2.5), HEX(2.4), HEX(1.5e0)"): {
        "postgres": "Unsupported: TO_HEX is not supported in postgresql"},
}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE, exact_text=True)


# The text written for targets no test engine runs, by their documented rules.
WRITTEN = [
    # Spark's split reads a regular expression; by an empty one it ends in an empty element.
    ("duckdb", "spark", "SELECT STRING_SPLIT(s, '')", r"SELECT SPLIT(s, '(?s)(?<=.)(?!\\z)')"),
    # A separator holding \E, which would end Spark's quote of it, is escaped instead.
    ("duckdb", "spark", r"SELECT STR_SPLIT(s, 'a\E|')", r"SELECT SPLIT(s, 'a\\\\E\\|')"),
    ("duckdb", "snowflake", "SELECT STR_SPLIT(s, '')",
     "SELECT CASE WHEN s = '' THEN [''] ELSE REGEXP_SUBSTR_ALL(s, '.', 1, 1, 's') END"),
    ("duckdb", "bigquery", "SELECT STRING_SPLIT(s, ''), STRING_SPLIT(s, '.')", "SELECT SPLIT(s, ''), SPLIT(s, '.')"),
    ("bigquery", "duckdb", "SELECT SPLIT(s, ''), SPLIT(s, '.')", "SELECT STR_SPLIT(s, ''), STR_SPLIT(s, '.')"),
    ("trino", "postgres", "SELECT SPLIT(s, '.')", r"SELECT REGEXP_SPLIT_TO_ARRAY(s, '\.')"),
    ("postgres", "duckdb", "SELECT STRING_TO_ARRAY(s, ','), STRING_TO_ARRAY(s, '')",
     "SELECT CASE WHEN s = '' THEN [] ELSE STR_SPLIT(s, ',') END, "
     "CASE WHEN s = '' THEN [] WHEN NOT s IS NULL THEN [s] END"),
    ("postgres", "spark", "SELECT STRING_TO_ARRAY(s, '.')",
     r"SELECT CASE WHEN s = '' THEN ARRAY() ELSE SPLIT(s, CONCAT('\\Q', '.', '\\E')) END"),
    ("postgres", "trino", "SELECT STRING_TO_ARRAY(s, '.')", "SELECT CASE WHEN s = '' THEN ARRAY[] ELSE SPLIT(s, '.') END"),
    ("postgres", "bigquery", "SELECT STRING_TO_ARRAY(s, '')", "SELECT CASE WHEN s = '' THEN [] WHEN NOT s IS NULL THEN [s] END"),
    # T-SQL's + adds numbers: every other dialect's || is made a join of texts.
    ("sqlite", "tsql", "SELECT 1 || 2, s || n",
     "SELECT CAST(1 AS VARCHAR(MAX)) + CAST(2 AS VARCHAR(MAX)), CAST(s AS VARCHAR(MAX)) + CAST(n AS VARCHAR(MAX))"),
    ("duckdb", "tsql", "SELECT 'x' || 1", "SELECT 'x' + CAST(1 AS VARCHAR(MAX))"),
    ("oracle", "tsql", "SELECT s || 1 FROM t", "SELECT ISNULL(CAST(s AS VARCHAR(MAX)), '') + ISNULL(CAST(1 AS VARCHAR(MAX)), '') FROM t"),
    ("tsql", "duckdb", "SELECT s || n, s + 1", "SELECT s || n, s + 1"),
    # The MySQL family's, the Hive family's and the Trino family's CONCAT is NULL where an
    # argument is; T-SQL's reads NULL as ''.
    ("mysql", "tsql", "SELECT CONCAT(s, n, 'x')",
     "SELECT CAST(s AS VARCHAR(MAX)) + CAST(n AS VARCHAR(MAX)) + 'x'"),
    ("spark", "fabric", "SELECT CONCAT(s, n)", "SELECT CAST(s AS VARCHAR(MAX)) + CAST(n AS VARCHAR(MAX))"),
    # Oracle's CONCAT takes two arguments and, as its ||, reads NULL as '': a NULL-skipping
    # CONCAT is its nested pairs, a NULL-propagating one or || is NULL where a part is.
    ("postgres", "oracle", "SELECT CONCAT(s, NULL), CONCAT(s, n, 'x'), CONCAT(s)",
     "SELECT CONCAT(s, NULL), CONCAT(CONCAT(s, n), 'x'), CONCAT(s, NULL)"),
    ("tsql", "oracle", "SELECT CONCAT(s, n, 'x')", "SELECT CONCAT(CONCAT(s, n), 'x')"),
    ("mysql", "oracle", "SELECT CONCAT(s, NULL), CONCAT(s, n, 'x'), CONCAT(s)",
     "SELECT NULL, CASE WHEN s IS NULL OR n IS NULL THEN NULL ELSE CONCAT(CONCAT(s, n), 'x') END, CONCAT(s, NULL)"),
    ("bigquery", "oracle", "SELECT CONCAT(s, 'x', n), CONCAT(CONCAT(s, n), t)",
     "SELECT CASE WHEN s IS NULL OR n IS NULL THEN NULL ELSE CONCAT(CONCAT(s, 'x'), n) END, "
     "CASE WHEN s IS NULL OR n IS NULL OR t IS NULL THEN NULL ELSE CONCAT(CONCAT(s, n), t) END"),
    ("spark", "oracle", "SELECT s || n", "SELECT CASE WHEN s IS NULL OR n IS NULL THEN NULL ELSE CONCAT(s, n) END"),
    ("postgres", "oracle", "SELECT s || n, s || NULL, 'a' || 1",
     "SELECT CASE WHEN s IS NULL OR n IS NULL THEN NULL ELSE s || n END, NULL, 'a' || 1"),
    # A chain is guarded once, through the parentheses of a nested one.
    ("duckdb", "oracle", "SELECT s || 'x' || (n || t) || u",
     "SELECT CASE WHEN s IS NULL OR n IS NULL OR t IS NULL OR u IS NULL THEN NULL ELSE s || 'x' || (n || t) || u END"),
    ("oracle", "oracle", "SELECT s || n, CONCAT(s, n)", "SELECT s || n, CONCAT(s, n)"),
    # Redshift's CONCAT takes two arguments.
    ("postgres", "redshift", "SELECT CONCAT(s)", "SELECT COALESCE(CAST(s AS VARCHAR(MAX)), '')"),
    ("mysql", "redshift", "SELECT CONCAT(s)", "SELECT CAST(s AS VARCHAR(MAX))"),
    ("bigquery", "trino", "SELECT CONCAT(s)", "SELECT CAST(s AS VARCHAR)"),
    ("tsql", "spark", "SELECT CONCAT(s)", "SELECT CONCAT(COALESCE(s, ''))"),
    # Each target is given the source's digest: hex text, or bytes.
    ("duckdb", "bigquery", "SELECT SHA256(s), SHA1(s), MD5(s)", "SELECT TO_HEX(SHA256(s)), TO_HEX(SHA1(s)), TO_HEX(MD5(s))"),
    ("mysql", "bigquery", "SELECT SHA2(s, 512), MD5(s)", "SELECT TO_HEX(SHA512(s)), TO_HEX(MD5(s))"),
    ("postgres", "bigquery", "SELECT MD5(s)", "SELECT TO_HEX(MD5(s))"),
    ("duckdb", "tsql", "SELECT SHA256(s), SHA1(s)",
     "SELECT LOWER(CONVERT(VARCHAR(64), HASHBYTES('SHA2_256', s), 2)), LOWER(CONVERT(VARCHAR(40), HASHBYTES('SHA1', s), 2))"),
    ("spark", "tsql", "SELECT SHA2(s, 512)", "SELECT LOWER(CONVERT(VARCHAR(128), HASHBYTES('SHA2_512', s), 2))"),
    ("mysql", "duckdb", "SELECT SHA2(s, 256), SHA2(s, 0)", "SELECT SHA256(s), SHA256(s)"),
    ("postgres", "spark", "SELECT SHA256(CAST(s AS BYTEA))", "SELECT UNHEX(SHA2(CAST(s AS BINARY), 256))"),
    ("postgres", "snowflake", "SELECT SHA512(CAST(s AS BYTEA))", "SELECT SHA2_BINARY(CAST(s AS VARBINARY), 512)"),
    ("bigquery", "spark", "SELECT SHA256(s), SHA1(s), TO_HEX(SHA512(s))",
     "SELECT UNHEX(SHA2(s, 256)), UNHEX(SHA1(s)), LOWER(HEX(UNHEX(SHA2(s, 512))))"),
    ("bigquery", "snowflake", "SELECT SHA1(s)", "SELECT SHA1_BINARY(s)"),
    # The Trino family's digests take bytes and give bytes; ClickHouse's give bytes of its byte
    # strings; Redshift's FROM_HEX and the MySQL family's UNHEX read hex text back.
    ("mysql", "trino", "SELECT MD5(s), SHA1(s), SHA2(s, 512)",
     "SELECT LOWER(TO_HEX(MD5(TO_UTF8(s)))), LOWER(TO_HEX(SHA1(TO_UTF8(s)))), LOWER(TO_HEX(SHA512(TO_UTF8(s))))"),
    ("postgres", "presto", "SELECT MD5(s), SHA512(CAST(s AS BYTEA))",
     "SELECT LOWER(TO_HEX(MD5(TO_UTF8(s)))), SHA512(CAST(s AS VARBINARY))"),
    ("bigquery", "athena", "SELECT MD5(s), SHA256(CAST(s AS BYTES))", "SELECT MD5(TO_UTF8(s)), SHA256(CAST(s AS VARBINARY))"),
    ("duckdb", "clickhouse", "SELECT MD5(s), SHA256(s)", "SELECT LOWER(HEX(MD5(s))), LOWER(HEX(SHA256(s)))"),
    ("bigquery", "clickhouse", "SELECT MD5(s), SHA512(s)", "SELECT MD5(s), SHA512(s)"),
    ("bigquery", "redshift", "SELECT MD5(s), SHA1(s), SHA512(s)",
     "SELECT FROM_HEX(MD5(s)), FROM_HEX(SHA1(s)), FROM_HEX(SHA2(s, 512))"),
    ("bigquery", "tidb", "SELECT MD5(s), SHA256(s)", "SELECT UNHEX(MD5(s)), UNHEX(SHA2(s, 256))"),
    ("bigquery", "duckdb", "SELECT MD5(s), SHA256(s)", "SELECT UNHEX(MD5(s)), UNHEX(SHA256(s))"),
    ("postgres", "duckdb", "SELECT SHA256(b)", "SELECT UNHEX(SHA256(b))"),
    ("postgres", "redshift", "SELECT SHA224(b)", "SELECT FROM_HEX(SHA2(b, 224))"),
    ("snowflake", "bigquery", "SELECT MD5_BINARY(s), SHA2_BINARY(s, 512)", "SELECT MD5(s), SHA512(s)"),
    ("snowflake", "trino", "SELECT SHA1_BINARY(s)", "SELECT SHA1(TO_UTF8(s))"),
    # Oracle's STANDARD_HASH gives RAW bytes, RAWTOHEX their text in capitals.
    ("mysql", "oracle", "SELECT MD5(s), SHA2(s, 512)",
     "SELECT LOWER(RAWTOHEX(STANDARD_HASH(s, 'MD5'))), LOWER(RAWTOHEX(STANDARD_HASH(s, 'SHA512')))"),
    ("bigquery", "oracle", "SELECT SHA256(s), TO_HEX(MD5(s))",
     "SELECT STANDARD_HASH(s, 'SHA256'), LOWER(RAWTOHEX(STANDARD_HASH(s, 'MD5')))"),
    ("trino", "oracle", "SELECT TO_HEX(SHA1(TO_UTF8(s)))", "SELECT RAWTOHEX(STANDARD_HASH(s, 'SHA1'))"),
    ("trino", "mysql", "SELECT MD5(b), TO_HEX(b)", "SELECT UNHEX(MD5(b)), HEX(b)"),
    ("trino", "sqlite", "SELECT TO_HEX(b)", "SELECT HEX(b)"),
    ("postgres", "oracle", "SELECT MD5(s)", "SELECT LOWER(RAWTOHEX(STANDARD_HASH(s, 'MD5')))"),
    ("clickhouse", "duckdb", "SELECT MD5(s), SHA1(s)", "SELECT UNHEX(MD5(s)), UNHEX(SHA1(s))"),
    ("sqlite", "spark", "SELECT HEX(n), HEX('x'), HEX(12)", "SELECT COALESCE(HEX(CONCAT(n)), ''), HEX('x'), HEX('12')"),
    # ClickHouse's strings are bytes; DuckDB's cast of a BLOB to text escapes them, so a BLOB,
    # told by its TYPEOF, is hexed as it is.
    ("sqlite", "clickhouse", "SELECT HEX(n), HEX(2.50), HEX(NULL)",
     "SELECT COALESCE(HEX(CAST(n AS Nullable(String))), ''), HEX('2.5'), ''"),
    ("sqlite", "duckdb", "SELECT HEX(n), HEX(-7), HEX(x'00ff')",
     "SELECT COALESCE(CASE TYPEOF(n) WHEN 'BLOB' THEN HEX(CAST(n AS BLOB)) ELSE HEX(CAST(n AS TEXT)) END, ''), "
     "HEX('-7'), HEX(UNHEX('00ff'))"),
    ("spark", "sqlite", "SELECT HEX(2.5), HEX(n)",
     "SELECT PRINTF('%X', CAST(2.5 AS INTEGER)), CASE WHEN TYPEOF(n) = 'null' THEN NULL WHEN TYPEOF(n) = 'integer' "
     "THEN PRINTF('%X', n) WHEN TYPEOF(n) = 'real' THEN PRINTF('%X', CAST(n AS INTEGER)) ELSE HEX(n) END"),
    ("mysql", "sqlite", "SELECT HEX(NULL), HEX(2.5), HEX(n)",
     "SELECT NULL, PRINTF('%X', ROUND(2.5)), CASE WHEN TYPEOF(n) = 'null' THEN NULL WHEN TYPEOF(n) = 'integer' "
     "THEN PRINTF('%X', n) WHEN TYPEOF(n) = 'real' THEN PRINTF('%X', ROUND(n)) ELSE HEX(n) END"),
    # DuckDB's HEX takes integers alone, and its ORD is the code point where MySQL's reads bytes.
    ("mysql", "duckdb", "SELECT HEX(2.5), HEX(-2.5e0), HEX(CAST(n AS CHAR))",
     "SELECT HEX(CAST(ROUND(2.5) AS BIGINT)), HEX(CAST(ROUND(-2.5e0) AS BIGINT)), HEX(CAST(n AS TEXT))"),
    ("spark", "duckdb", "SELECT HEX(2.5)", "SELECT HEX(CAST(TRUNC(2.5) AS BIGINT))"),
    ("mysql", "duckdb", "SELECT ORD(s)", "SELECT CAST('0x0' || HEX(LEFT(s, 1)) AS BIGINT)"),
    # The Trino family's SHA256 digests bytes into bytes; DuckDB's gives hex text.
    ("trino", "duckdb", "SELECT SHA256(TO_UTF8(s)), SHA256(b)", "SELECT UNHEX(SHA256(s)), UNHEX(SHA256(b))"),
    ("bigquery", "postgres", "SELECT UNICODE(s)", "SELECT ASCII(s)"),
    ("bigquery", "mysql", "SELECT UNICODE(s)", "SELECT ORD(CONVERT(s USING utf32))"),
    ("bigquery", "sqlite", "SELECT UNICODE(s), UNICODE('')", "SELECT CASE WHEN s = '' THEN 0 ELSE UNICODE(s) END, 0"),
    ("bigquery", "tsql", "SELECT UNICODE(s)", "SELECT CASE WHEN DATALENGTH(s) = 0 THEN 0 ELSE UNICODE(s) END"),
    ("duckdb", "bigquery", "SELECT UNICODE(s)", "SELECT CASE WHEN s = '' THEN -1 ELSE UNICODE(s) END"),
    ("sqlite", "duckdb", "SELECT UNICODE(s)", "SELECT CASE WHEN s = '' THEN NULL ELSE UNICODE(s) END"),
    ("tsql", "snowflake", "SELECT UNICODE(s)", "SELECT CASE WHEN s = '' THEN NULL ELSE UNICODE(s) END"),
    # Oracle's '' is NULL, as SQLite's UNICODE of '' is.
    ("oracle", "sqlite", "SELECT ASCII(s) FROM t", "SELECT UNICODE(s) FROM t"),
    ("bigquery", "tsql", "SELECT MD5(s), SHA1(s), TO_HEX(MD5(s))",
     "SELECT HASHBYTES('MD5', s), HASHBYTES('SHA1', s), LOWER(CONVERT(VARCHAR(MAX), CAST(HASHBYTES('MD5', s) AS VARBINARY(MAX)), 2))"),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_text_written_where_no_test_engine_runs(m, source, target, sql, text):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [text]


NOTED = [
    # The Trino family refuses an empty separator.
    ("duckdb", "trino", "SELECT STRING_SPLIT(s, '')", "SPLIT by an empty separator"),
    ("bigquery", "presto", "SELECT SPLIT(s, '')", "SPLIT by an empty separator"),
    ("duckdb", "postgres", "SELECT STRING_SPLIT(s, t)", "a split by a separator of unknown value"),
    ("trino", "postgres", "SELECT SPLIT(s, t)", "a split by a separator of unknown value"),
    ("postgres", "duckdb", "SELECT STRING_TO_ARRAY(s, t)", "PostgreSQL's STRING_TO_ARRAY of a text or separator of unknown value"),
    ("postgres", "bigquery", "SELECT STRING_TO_ARRAY(RANDOM() || '', ',')",
     "PostgreSQL's STRING_TO_ARRAY of a text or separator of unknown value"),
    ("bigquery", "oracle", "SELECT SPLIT(s, ',')", "SPLIT"),
    # BigQuery, T-SQL and DuckDB have no SHA-2 of 224 or 384 bits, and DuckDB none of 512.
    ("mysql", "bigquery", "SELECT SHA2(s, 384)", "a SHA-2 digest as hexadecimal text"),
    ("spark", "tsql", "SELECT SHA2(s, 224)", "a SHA-2 digest as hexadecimal text"),
    ("mysql", "duckdb", "SELECT SHA2(s, 512)", "a SHA-2 digest as hexadecimal text"),
    ("postgres", "bigquery", "SELECT SHA224(CAST(s AS BYTEA))", "a SHA-2 digest of 224 or 384 bits"),
    ("postgres", "trino", "SELECT SHA224(b)", "a SHA-2 digest of 224 or 384 bits"),
    ("postgres", "oracle", "SELECT SHA224(b)", "a SHA-2 digest of 224 or 384 bits"),
    ("mysql", "athena", "SELECT SHA2(s, 384)", "a SHA-2 digest as hexadecimal text"),
    ("bigquery", "duckdb", "SELECT SHA512(s)", "a SHA-2 digest of 512 bits"),
    ("bigquery", "sqlite", "SELECT UNICODE(CAST(RAND() AS STRING))", "the code point of a text that may be empty"),
    ("mysql", "sqlite", "SELECT HEX(RAND())", "MySQL's HEX of a value that may be a number"),
    ("snowflake", "oracle", "SELECT CONCAT(s, RANDOM())", "the NULL of a join of texts with a part of changing value"),
    ("sqlite", "duckdb", "SELECT HEX(RANDOM())", "SQLite's HEX of a value that may be a BLOB"),
    ("duckdb", "sqlite", "SELECT HEX(n)", "DuckDB's HEX of a value that may be a fraction"),
    # BigQuery's FORMAT writes NULL as 'NULL'.
    *[("bigquery", target, "SELECT FORMAT('%s-%d', s, n)", "BigQuery's FORMAT") for target in ("postgres", "sqlite", "duckdb")],
]


@pytest.mark.parametrize("source, target, sql, feature", NOTED)
def test_what_has_no_equal_is_noted(source, target, sql, feature):
    assert_noted(source, target, sql, feature)
