"""Spark's and Hive's cast of a text to an integer cuts the decimal number it spells toward zero
('3.9' is 3, '-3.9' -3, ' 2.5 ' 2, '3.' 3) and gives NULL for a text that is none ('1e3' too).
T-SQL's and Fabric's TRY_CAST give NULL for '3.9': the text is read as a decimal first, which
refuses an exponent as Spark does, and whose cast to an integer those engines truncate. There is
no engine for these targets in the tests: the written SQL is checked, each being the target's
documented reading."""

import re

import pytest

from transpiled import check

# Spark's CAST gives NULL for what it cannot convert, and so does its TRY_CAST.
@pytest.mark.parametrize("source, target, sql, written", [
    # A literal that spells a number is read and cut; one that spells none is NULL.
    ("spark", "tsql", "SELECT CAST('3.9' AS INT), CAST('abc' AS INT)",
     "SELECT CAST(CAST('3.9' AS NUMERIC(38, 19)) AS INTEGER), CAST(NULL AS INTEGER)"),
    # A number needs no reading: T-SQL's cast of one truncates as Spark's does.
    ("spark", "tsql", "SELECT CAST(n * 2 AS INT) FROM t", "SELECT TRY_CAST(n * 2 AS INTEGER) FROM t"),
    ("spark", "tsql", "SELECT CAST(CAST(d AS DOUBLE) AS INT) FROM t",
     "SELECT TRY_CAST(TRY_CAST(d AS FLOAT) AS INTEGER) FROM t"),
    ("spark", "fabric", "SELECT CAST(s AS STRING) FROM t", "SELECT TRY_CAST(s AS VARCHAR(MAX)) FROM t"),
])
def test_hive_text_casts_to_integers_read_the_decimal_first(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [written]


def _note(target, how="reads as NULL where it spells no number"):
    return (f"!Unsupported: a cast to an integer of a text or a value of unknown type, which the source {how}, "
            f"is not supported in {target}")


_PLACES = "cuts toward zero at any number of places"

# A literal's number is written plainly, which every decimal type reads alike: blanks, a '+' and
# a point without digits on one side are Spark's to read, not every target's.
PLAIN_LITERALS = [
    ("spark", "clickhouse", "SELECT CAST(' 2.5 ' AS INT), CAST('3.' AS INT), CAST('+.5' AS BIGINT)",
     "SELECT CAST(CAST('2.5' AS Decimal(38, 19)) AS Nullable(Int32)), "
     "CAST(CAST('3' AS Decimal(38, 19)) AS Nullable(Int32)), CAST(CAST('0.5' AS Decimal(38, 19)) AS Nullable(Int64))"),
    ("spark", "bigquery", "SELECT CAST('\t-3. ' AS INT)", "SELECT CAST(TRUNC(CAST('-3' AS BIGNUMERIC(38, 19))) AS INT64)"),
    ("hive", "snowflake", "SELECT CAST(' -.25' AS INT)", "SELECT CAST(TRUNC(CAST('-0.25' AS DECIMAL(38, 19))) AS INT)"),
    ("spark", "tsql", "SELECT CAST('  7.50  ' AS INT)", "SELECT CAST(CAST('7.50' AS NUMERIC(38, 19)) AS INTEGER)"),
    ("spark", "oracle", "SELECT CAST('1e3' AS INT)", "SELECT CAST(NULL AS INT)"),
    # Twenty places would be rounded by the decimal reading.
    ("spark", "tsql", "SELECT CAST('2.99999999999999999999' AS INT)", _note("tsql")),
]

# A text, or a value that may be one, each target reads otherwise than Spark and Hive without
# failing: T-SQL's decimal reading rounds past nineteen places ('2.99999999999999999999' is 3),
# Snowflake's, Oracle's and Redshift's TRUNC read '1e3' as 1000, ClickHouse's accurateCastOrNull and
# BigQuery's SAFE_CAST give NULL for '3.9'.
# A CONCAT, NULL where an argument is, reaches T-SQL as a sum of texts: a known text.
NOTED = [
    (source, target, sql.format(cast=cast),
     _note(target, _PLACES if target in ("tsql", "fabric") and "CONCAT" not in sql else
           "reads as NULL where it spells no number"))
    for source in ("spark", "hive")
    for target in ("tsql", "fabric", "clickhouse", "bigquery", "snowflake", "oracle", "redshift")
    # Hive and Redshift have no TRY_CAST.
    for cast in ("CAST", "TRY_CAST") if cast == "CAST" or "hive" != source and "redshift" != target
    for sql in ("SELECT {cast}(s AS INT) FROM t", "SELECT {cast}(CONCAT(a, b) AS BIGINT) FROM t")
]

# What is written under the note: T-SQL's reading still gives Spark's value for up to nineteen places.
NOTED_WRITTEN = [
    ("spark", "tsql", "SELECT CAST(s AS INT) FROM t", "SELECT TRY_CAST(TRY_CAST(s AS NUMERIC(38, 19)) AS INTEGER) FROM t"),
    ("hive", "tsql", "SELECT CAST(s AS BIGINT) FROM t",
     "SELECT TRY_CAST(TRY_CAST(s AS NUMERIC(38, 19)) AS BIGINT) FROM t"),
    ("spark", "tsql", "SELECT TRY_CAST(s AS SMALLINT) FROM t",
     "SELECT TRY_CAST(TRY_CAST(s AS NUMERIC(38, 19)) AS SMALLINT) FROM t"),
    ("spark", "fabric", "SELECT CAST(s AS INT) FROM t", "SELECT TRY_CAST(TRY_CAST(s AS DECIMAL(38, 19)) AS INT) FROM t"),
    ("spark", "fabric", "SELECT TRY_CAST(CONCAT(a, b) AS BIGINT) FROM t",
     "SELECT TRY_CAST(TRY_CAST(CAST(a AS VARCHAR(MAX)) + CAST(b AS VARCHAR(MAX)) AS DECIMAL(38, 19)) AS BIGINT) FROM t"),
]

# A value known to be a number is cut alike everywhere and needs no note.
NUMBERS = [
    ("spark", target, "SELECT CAST(n * 2 AS INT), TRY_CAST(CAST(d AS DOUBLE) AS BIGINT) FROM t", written)
    for target, written in [
        ("clickhouse", "SELECT CAST(n * 2 AS Nullable(Int32)), accurateCastOrNull(CAST(d AS Nullable(Float64)), 'Int64') FROM t"),
        ("snowflake", "SELECT CAST(TRUNC(n * 2) AS INT), TRY_CAST(TRUNC(TRY_CAST(d AS DOUBLE)) AS BIGINT) FROM t"),
    ]
]


def test_hive_texts_the_target_reads_otherwise_are_noted():
    check(row + ("raise",) for row in PLAIN_LITERALS + NOTED + NUMBERS)
    check(row + ("ignore",) for row in NOTED_WRITTEN)


# A value known to be a text reaches BigQuery as Spark's reading spelt out by its pattern calls:
# the text Spark reads (NULL for any other), a 0 before its whole part, the fraction cut off, and
# SAFE_CAST of the digits, NULL past 64 bits. A value of unknown type is still noted (above): the
# pattern calls take no number.
_SPELLED = ("SAFE_CAST(REGEXP_REPLACE(REGEXP_REPLACE(REGEXP_EXTRACT({}, "
            "'^[\\\\x00-\\\\x20\\\\x7f]*([+-]?(?:\\\\d+\\\\.?|\\\\.)\\\\d*)[\\\\x00-\\\\x20\\\\x7f]*$'), "
            "'^\\\\+?(-?)', '\\\\10'), '\\\\.\\\\d*$', '') AS INT64)")

SPELLED = [
    ("spark", "SELECT CAST(UPPER(s) AS BIGINT) FROM t", f"SELECT {_SPELLED.format('UPPER(s)')} FROM t"),
    ("hive", "SELECT CAST(CAST(s AS STRING) AS BIGINT) FROM t", f"SELECT {_SPELLED.format('SAFE_CAST(s AS STRING)')} FROM t"),
    ("spark", "SELECT TRY_CAST(TRIM(s) AS BIGINT) FROM t", f"SELECT {_SPELLED.format('TRIM(s)')} FROM t"),
    # BigQuery's integer is 64 bits wide: '3000000000' is NULL to the source's INT.
    *[(source, f"SELECT CAST(UPPER(s) AS {name}) FROM t",
       "!Unsupported: a cast of a text to an integer narrower than 64 bits, which the source gives NULL past its range, "
       "is not supported in bigquery") for source in ("spark", "hive") for name in ("INT", "SMALLINT", "TINYINT")],
]


def test_hive_texts_reach_bigquery_as_the_source_reads_them():
    check((source, "bigquery", sql, expected, "raise") for source, sql, expected in SPELLED)


# The patterns run as BigQuery's RE2 runs them (Python's re reads these alike; $ is the text's
# end, \1 one digit of a group in a replacement), over texts with Spark's documented value.
SPARK_READINGS = [
    ("12", 12), (" 12 ", 12), ("\t42\n", 42), ("3.9", 3), ("-3.9", -3), ("+7", 7), ("5.", 5), (".5", 0),
    ("-.5", 0), (".", 0), ("007", 7), ("-0", 0), ("", None), ("   ", None), ("-", None), ("+", None),
    ("abc", None), ("1e3", None), ("0x1F", None), ("1.2.3", None), ("- 5", None), ("3.9x", None),
    ("9223372036854775807", 9223372036854775807), ("-9223372036854775808.7", -9223372036854775808),
    ("9223372036854775808", None),
]


def _bigquery_reading(sql, text):
    patterns = [p.replace("\\\\", "\\") for p in re.findall(r"'((?:[^']|'')*)'", sql)]
    extract, sign, replacement, fraction, _ = patterns
    found = re.search(extract.replace("$", r"\Z"), text)
    if not found:
        return None
    digits = re.sub(sign, replacement.replace("\\1", r"\g<1>"), found.group(1), count=1)
    digits = re.sub(fraction.replace("$", r"\Z"), "", digits)
    value = int(digits)
    return value if -2**63 <= value < 2**63 else None


def test_the_bigquery_patterns_read_a_text_as_spark_does(m):
    [sql] = m.transpile("SELECT CAST(UPPER(s) AS BIGINT)", read="spark", write="bigquery", unsupported_level="raise")
    assert [(text, _bigquery_reading(sql, text)) for text, _ in SPARK_READINGS] == SPARK_READINGS
