"""Spark's and Hive's cast of a text to an integer cuts the decimal number it spells toward zero
('3.9' is 3, '-3.9' -3) and gives NULL for a text that is none ('1e3' too). T-SQL's and
Fabric's TRY_CAST give NULL for '3.9': the text is read as a decimal first, which refuses an
exponent as Spark does, and whose cast to an integer those engines truncate. There is no engine
for these targets in the tests: the written SQL is checked, each being the target's documented
reading."""

import pytest

# Spark's CAST gives NULL for what it cannot convert, and so does its TRY_CAST.
@pytest.mark.parametrize("source, target, sql, written", [
    ("spark", "tsql", "SELECT CAST(s AS INT) FROM t", "SELECT TRY_CAST(TRY_CAST(s AS NUMERIC(38, 19)) AS INTEGER) FROM t"),
    ("hive", "tsql", "SELECT CAST(s AS BIGINT) FROM t", "SELECT TRY_CAST(TRY_CAST(s AS NUMERIC(38, 19)) AS BIGINT) FROM t"),
    ("spark", "tsql", "SELECT TRY_CAST(s AS SMALLINT) FROM t",
     "SELECT TRY_CAST(TRY_CAST(s AS NUMERIC(38, 19)) AS SMALLINT) FROM t"),
    ("spark", "fabric", "SELECT CAST(s AS INT) FROM t", "SELECT TRY_CAST(TRY_CAST(s AS DECIMAL(38, 19)) AS INT) FROM t"),
    ("spark", "fabric", "SELECT CAST(s AS STRING) FROM t", "SELECT TRY_CAST(s AS VARCHAR(MAX)) FROM t"),
    ("spark", "fabric", "SELECT TRY_CAST(CONCAT(a, b) AS BIGINT) FROM t",
     "SELECT TRY_CAST(TRY_CAST(CONCAT(a, b) AS DECIMAL(38, 19)) AS BIGINT) FROM t"),
    # A literal that spells a number is read and cut; one that spells none is NULL.
    ("spark", "tsql", "SELECT CAST('3.9' AS INT), CAST('abc' AS INT)",
     "SELECT CAST(CAST('3.9' AS NUMERIC(38, 19)) AS INTEGER), CAST(NULL AS INTEGER)"),
    # A number needs no reading: T-SQL's cast of one truncates as Spark's does.
    ("spark", "tsql", "SELECT CAST(n * 2 AS INT) FROM t", "SELECT TRY_CAST(n * 2 AS INTEGER) FROM t"),
    ("spark", "tsql", "SELECT CAST(CAST(d AS DOUBLE) AS INT) FROM t",
     "SELECT TRY_CAST(TRY_CAST(d AS FLOAT) AS INTEGER) FROM t"),
])
def test_hive_text_casts_to_integers_read_the_decimal_first(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [written]
