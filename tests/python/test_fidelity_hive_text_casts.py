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
    # A double past INT's range is held at its nearest end, where T-SQL's TRY_CAST would give NULL.
    ("spark", "tsql", "SELECT CAST(CAST(d AS DOUBLE) AS INT) FROM t",
     "SELECT TRY_CAST(CASE WHEN (TRY_CAST(d AS FLOAT)) > 2147483647 THEN 2147483647 WHEN (TRY_CAST(d AS FLOAT)) < "
     "-2147483648 THEN -2147483648 ELSE (TRY_CAST(d AS FLOAT)) END AS INTEGER) FROM t"),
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
# A CONCAT, NULL where an argument is, reaches T-SQL as a sum of texts: a known text, which
# BigQuery's pattern calls read as Spark does (below).
NOTED = [
    (source, target, sql.format(cast=cast),
     _note(target, _PLACES if target in ("tsql", "fabric") and "CONCAT" not in sql else
           "reads as NULL where it spells no number"))
    for source in ("spark", "hive")
    for target in ("tsql", "fabric", "clickhouse", "bigquery", "snowflake", "oracle", "redshift")
    # Hive and Redshift have no TRY_CAST.
    for cast in ("CAST", "TRY_CAST") if cast == "CAST" or "hive" != source and "redshift" != target
    for sql in ("SELECT {cast}(s AS INT) FROM t", "SELECT {cast}(CONCAT(a, b) AS BIGINT) FROM t")
    if target != "bigquery" or "CONCAT" not in sql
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


# A value known to be a text reaches BigQuery, DuckDB and the Trino family as Spark's reading
# spelt out by their pattern calls: the text Spark reads (NULL for any other), a bare point's
# whole part 0, the fraction cut off, and the target's lenient cast of the digits, NULL past the
# type's range. A value of unknown type is still noted (above): the pattern calls take no number.
_PATTERN = "'^[\\x00-\\x20\\x7f]*([+-]?(?:[0-9]+\\.?|\\.)[0-9]*)[\\x00-\\x20\\x7f]*$'"
_STEPS = "'^[+-]?\\.', '0.'), '\\.[0-9]*$', '')"


def _spelled(target, text, type_name):
    extract = f"REGEXP_EXTRACT({text}, {_PATTERN}{'' if target == 'bigquery' else ', 1'})"
    if target == "duckdb":
        extract = f"NULLIF({extract}, '')"
    steps = _STEPS
    if target in ("bigquery", "athena"):  # their literals double a backslash
        extract, steps = extract.replace("\\", "\\\\"), steps.replace("\\", "\\\\")
    cast = "SAFE_CAST" if target == "bigquery" else "TRY_CAST"
    return f"{cast}(REGEXP_REPLACE(REGEXP_REPLACE({extract}, {steps} AS {type_name})"


SPELLED = [
    ("spark", "bigquery", "SELECT CAST(UPPER(s) AS BIGINT) FROM t", f"SELECT {_spelled('bigquery', 'UPPER(s)', 'INT64')} FROM t"),
    ("hive", "bigquery", "SELECT CAST(CAST(s AS STRING) AS BIGINT) FROM t",
     f"SELECT {_spelled('bigquery', 'SAFE_CAST(s AS STRING)', 'INT64')} FROM t"),
    ("spark", "bigquery", "SELECT TRY_CAST(TRIM(s) AS BIGINT) FROM t", f"SELECT {_spelled('bigquery', 'TRIM(s)', 'INT64')} FROM t"),
    # BigQuery's integer is 64 bits wide: '3000000000' is NULL to the source's INT.
    *[(source, "bigquery", f"SELECT CAST(UPPER(s) AS {name}) FROM t",
       "!Unsupported: a cast of a text to an integer narrower than 64 bits, which the source gives NULL past its range, "
       "is not supported in bigquery") for source in ("spark", "hive") for name in ("INT", "SMALLINT", "TINYINT")],
    # The others' TRY_CAST gives NULL past the source type's own range.
    ("spark", "duckdb", "SELECT CAST(UPPER(s) AS INT) FROM t", f"SELECT {_spelled('duckdb', 'UPPER(s)', 'INT')} FROM t"),
    ("hive", "duckdb", "SELECT CAST(CAST(s AS STRING) AS TINYINT) FROM t",
     f"SELECT {_spelled('duckdb', 'TRY_CAST(s AS TEXT)', 'TINYINT')} FROM t"),
    ("spark", "trino", "SELECT TRY_CAST(TRIM(s) AS SMALLINT) FROM t", f"SELECT {_spelled('trino', 'TRIM(s)', 'SMALLINT')} FROM t"),
    ("hive", "presto", "SELECT CAST(LOWER(s) AS BIGINT) FROM t",
     "SELECT " + _spelled("presto", "LOWER(s)", "BIGINT") + " FROM t"),
    ("spark", "athena", "SELECT CAST(LOWER(s) AS INT) FROM t", f"SELECT {_spelled('athena', 'LOWER(s)', 'INT')} FROM t"),
]


def test_hive_texts_reach_pattern_targets_as_the_source_reads_them():
    check(row + ("raise",) for row in SPELLED)


# The patterns run as RE2 (BigQuery, DuckDB) and the Trino family's Java-like engine run them
# (Python's re reads these alike; $ is the text's end, as the blanks before it take a final line
# break), over texts with Spark's documented value.
SPARK_READINGS = [
    ("12", 12), (" 12 ", 12), ("\t42\n", 42), ("3.9", 3), ("-3.9", -3), ("+7", 7), ("5.", 5), (".5", 0),
    ("-.5", 0), ("+.5", 0), (".", 0), ("-.", 0), ("007", 7), ("-0", 0), ("", None), ("   ", None), ("-", None),
    ("+", None), ("abc", None), ("1e3", None), ("0x1F", None), ("1.2.3", None), ("- 5", None), ("3.9x", None),
    ("+-5", None), ("\x0112\x7f", 12), ("\u0663", None),
    ("9223372036854775807", 9223372036854775807), ("-9223372036854775808.7", -9223372036854775808),
    ("9223372036854775808", None),
]


def _pattern_reading(sql, target, text):
    literals = re.findall(r"'((?:[^']|'')*)'", sql)
    if target in ("bigquery", "athena"):
        literals = [p.replace("\\\\", "\\") for p in literals]
    extract, lead, zero, fraction, cut = literals[0], *literals[-4:]
    found = re.search(extract.replace("$", r"\Z"), text)
    # DuckDB's REGEXP_EXTRACT gives '' where nothing matches, its NULLIF NULL again.
    if not found or (target == "duckdb" and found.group(1) == ""):
        return None
    digits = re.sub(lead, zero, found.group(1), count=1)
    digits = re.sub(fraction.replace("$", r"\Z"), cut, digits, count=1)
    value = int(digits)
    return value if -2**63 <= value < 2**63 else None


@pytest.mark.parametrize("target", ["bigquery", "duckdb", "trino", "athena"])
def test_the_patterns_read_a_text_as_spark_does(m, target):
    [sql] = m.transpile("SELECT CAST(UPPER(s) AS BIGINT)", read="spark", write=target, unsupported_level="raise")
    assert [(text, _pattern_reading(sql, target, text)) for text, _ in SPARK_READINGS] == SPARK_READINGS
