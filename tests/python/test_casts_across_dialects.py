"""Casts whose type or cut one dialect has its own way, carried to targets that have it
otherwise: MySQL's SIGNED and UNSIGNED integers and its unpadded CHAR, Oracle's DATE, which
holds a time of day, and BigQuery's fractions of integers cut to integers. Where the target is
SQLite, PostgreSQL or MariaDB the transpiled cast runs there and gives the source's value."""

import datetime
import decimal
import sqlite3

import warnings

import pytest

import _trelvane_sql as m
from engines import differential, session
from engines.loading import rows_table
from transpiled import check, written

MYSQL_INTEGERS = "SELECT CAST(x AS SIGNED), CAST(x AS SIGNED INTEGER), CAST(x AS UNSIGNED), CAST(x AS UNSIGNED INTEGER)"

ORACLE_NUMBERS = ("SELECT CAST(x AS NUMBER(5, 2)), CAST(x AS NUMBER(5)), CAST(x AS NUMBER(12, 0)), CAST(x AS FLOAT), "
                  "CAST(x AS BINARY_FLOAT), CAST(x AS BINARY_DOUBLE) FROM t")
ORACLE_STEPS = "SELECT CAST(d AS DATE) + 1, 2 + SYSDATE, CAST(d AS DATE) - 2, CAST(d AS DATE) + 0.5, n + 1 FROM t"
POSTGRES_SHORT_NAMES = ("SELECT CAST(x AS INT2), CAST(x AS INT4), CAST(x AS INT8), CAST(x AS FLOAT4), "
                        "CAST(x AS FLOAT8), CAST(x AS BPCHAR), CAST(x AS BPCHAR(3)), x::int8")
CASTS = [
    # Spark's grammar reads a minus before a number as the literal's sign, so that :: casts the
    # negative number; PostgreSQL's :: binds first, and negates the cast.
    ("databricks", "postgres", "SELECT -1::STRING, - 2.5::INT, -i::STRING, 3 -1::STRING",
     "SELECT CAST(-1 AS TEXT), CAST(TRUNC(-2.5) AS INT), -CAST(i AS TEXT), 3 - CAST(1 AS TEXT)"),
    ("postgres", "databricks", "SELECT -1::TEXT, (-1)::TEXT", "SELECT -CAST(1 AS STRING), CAST((-1) AS STRING)"),
    # PostgreSQL casts only an INT to a truth value: a number a MIN, a GREATEST or a choice
    # with ASCII gives is compared with 0.
    ("databricks", "postgres", "SELECT CAST(MIN(HOUR(ts)) AS BOOLEAN), CAST(GREATEST(i, ASCII(s)) AS BOOLEAN), "
     "CAST(IF(b, ASCII(s), 2) AS BOOLEAN)",
     "SELECT (MIN(EXTRACT(HOUR FROM ts)) <> 0), (GREATEST(i, ASCII(s)) <> 0), (CASE WHEN b THEN ASCII(s) ELSE 2 END <> 0)"),
    # MySQL's own target keeps its names; INTEGER after them is only a spelling.
    ("mysql", "mysql", MYSQL_INTEGERS,
     "SELECT CAST(x AS SIGNED), CAST(x AS SIGNED), CAST(x AS UNSIGNED), CAST(x AS UNSIGNED)"),
    ("singlestore", "mysql", "SELECT CAST(x AS UNSIGNED)", "SELECT CAST(x AS UNSIGNED)"),
    # A bare DATETIME keeps whole seconds in the MySQL family: the source's fraction digits are
    # kept (PostgreSQL's and Spark's six, Trino's three); StarRocks' DATETIME holds microseconds.
    ("postgres", "mysql", "SELECT CAST(x AS TIMESTAMP), CAST(x AS TIMESTAMP(3)), CAST(x AS TIMESTAMP(0))",
     "SELECT CAST(x AS DATETIME(6)), CAST(x AS DATETIME(3)), CAST(x AS DATETIME)"),
    ("spark", "tidb", "SELECT CAST(x AS TIMESTAMP)", "SELECT CAST(x AS DATETIME(6))"),
    ("spark", "doris", "SELECT CAST(x AS TIMESTAMP)", "SELECT CAST(x AS DATETIME(6))"),
    ("postgres", "singlestore", "SELECT CAST(x AS TIMESTAMP)", "SELECT x :> DATETIME(6)"),
    ("trino", "mysql", "SELECT CAST(x AS TIMESTAMP)", "SELECT CAST(x AS DATETIME(3))"),
    ("postgres", "starrocks", "SELECT CAST(x AS TIMESTAMP)", "SELECT CAST(x AS DATETIME)"),
    # The 64-bit integer elsewhere, unsigned where the target has one.
    ("mysql", "duckdb", MYSQL_INTEGERS.replace("(x AS", "(x + 1 AS"),
     "SELECT CAST(x + 1 AS BIGINT), CAST(x + 1 AS BIGINT), CAST(x + 1 AS UBIGINT), CAST(x + 1 AS UBIGINT)"),
    ("mysql", "clickhouse", "SELECT CAST(x AS SIGNED), CAST(x AS UNSIGNED)",
     "SELECT CAST(ROUND(x, 0) AS Nullable(Int64)), CAST(ROUND(x, 0) AS UInt64)"),
    ("mysql", "postgres", "SELECT CAST(x + 1 AS SIGNED), CAST(x + 1 AS SIGNED INTEGER)",
     "SELECT CAST(x + 1 AS BIGINT), CAST(x + 1 AS BIGINT)"),
    ("mysql", "bigquery", "SELECT CAST(x AS SIGNED)", "SELECT CAST(x AS INT64)"),
    ("mysql", "tsql", "SELECT CAST(x AS SIGNED)", "SELECT CAST(ROUND(x, 0) AS BIGINT)"),
    ("mysql", "oracle", "SELECT CAST(x AS SIGNED)", "SELECT CAST(x AS INT)"),
    # No unsigned 64-bit type: BIGINT keeps a negative value MySQL wraps, and holds none past 2^63 - 1.
    ("mysql", "postgres", "SELECT CAST(x + 1 AS UNSIGNED)", "SELECT CAST(x + 1 AS BIGINT)"),
    ("mysql", "postgres", "SELECT CAST(x AS UNSIGNED INTEGER)",
     "!Unsupported: an unsigned 64-bit integer cast is not supported in postgresql", "raise"),
    ("mysql", "sqlite", "SELECT CAST(x AS UNSIGNED)",
     "!Unsupported: an unsigned 64-bit integer cast is not supported in sqlite", "raise"),
    # PostgreSQL's short type names, in casts and columns alike, where the target has none of them
    # (ClickHouse's Int8 is a byte); a bare BPCHAR keeps any length.
    *(("postgres", target, POSTGRES_SHORT_NAMES, written, "raise") for target, written in (
        ("mysql", "SELECT CAST(x AS SIGNED), CAST(x AS SIGNED), CAST(x AS SIGNED), CAST(x AS FLOAT), CAST(x AS DOUBLE), "
                  "CAST(x AS CHAR), CAST(x AS CHAR(3)), CAST(x AS SIGNED)"),
        ("trino", "SELECT CAST(x AS SMALLINT), CAST(x AS INTEGER), CAST(x AS BIGINT), CAST(x AS REAL), CAST(x AS DOUBLE), "
                  "CAST(x AS VARCHAR), CAST(x AS CHAR(3)), CAST(x AS BIGINT)"),
        ("clickhouse", "SELECT CAST(ROUND(x, 0) AS Nullable(Int16)), CAST(ROUND(x, 0) AS Nullable(Int32)), "
                       "CAST(ROUND(x, 0) AS Nullable(Int64)), CAST(x AS Nullable(Float32)), CAST(x AS Nullable(Float64)), "
                       "CAST(x AS Nullable(String)), substringUTF8(CAST(x AS Nullable(String)), 1, 3), "
                       "ROUND(x, 0)::Nullable(Int64)"),
        ("redshift", "SELECT CAST(x AS INT2), CAST(x AS INT4), CAST(x AS INT8), CAST(x AS FLOAT4), CAST(x AS FLOAT8), "
                     "CAST(x AS BPCHAR), CAST(x AS BPCHAR(3)), CAST(x AS INT8)"))),
    *(("postgres", target, "CREATE TABLE t (a INT2, b INT4, c INT8, d FLOAT4, e FLOAT8, f BPCHAR(3))", written, "raise")
      for target, written in (
          ("tsql", "CREATE TABLE t (a SMALLINT, b INTEGER, c BIGINT, d REAL, e FLOAT, f CHAR(3))"),
          ("clickhouse", "CREATE TABLE t (a Int16, b Int32, c Int64, d Float32, e Float64, f String)"),
          ("postgres", "CREATE TABLE t (a INT2, b INT4, c INT8, d FLOAT4, e FLOAT8, f BPCHAR(3))"))),
    ("redshift", "spark", "ALTER TABLE t ADD COLUMN a INT8", "ALTER TABLE t ADD COLUMN a BIGINT"),
    # MySQL's CHAR in a cast pads nothing: a text of at most its length.
    ("mysql", "postgres", "SELECT CAST(x AS CHAR(10)), CAST(x AS CHAR)", "SELECT CAST(x AS VARCHAR(10)), CAST(x AS TEXT)"),
    ("mysql", "tsql", "SELECT CAST(x AS CHAR(10))", "SELECT CAST(x AS VARCHAR(10))"),
    ("mysql", "sqlite", "SELECT CAST(x AS CHAR(10)), CAST(x AS CHAR)", "SELECT SUBSTRING(CAST(x AS TEXT), 1, 10), CAST(x AS TEXT)"),
    ("tsql", "sqlite", "SELECT CAST(x AS VARCHAR(4))", "SELECT SUBSTRING(CAST(x AS TEXT), 1, 4)"),
    # SQLite keeps no scale: the value is rounded to it; a bare DECIMAL has the scale 0 in MySQL, not in PostgreSQL.
    ("mysql", "sqlite", "SELECT CAST(x AS DECIMAL(5, 2)), CAST(x AS DECIMAL(5)), CAST(x AS DECIMAL)",
     "SELECT CAST(ROUND(x, 2) AS DECIMAL(5, 2)), CAST(ROUND(x, 0) AS DECIMAL(5)), CAST(ROUND(x, 0) AS DECIMAL)"),
    ("postgres", "sqlite", "SELECT CAST(x AS NUMERIC(5, 1)), CAST(x AS NUMERIC)",
     "SELECT CAST(ROUND(x, 1) AS DECIMAL(5, 1)), CAST(x AS DECIMAL)"),
    ("tsql", "sqlite", "SELECT CAST(x AS DECIMAL(5, 2))", "SELECT CAST(ROUND(x, 2) AS DECIMAL(5, 2))"),
    # Elsewhere MySQL's cast names its scale 0; the casts a rewrite adds keep the target's own DECIMAL.
    ("mysql", "trino", "SELECT CAST(x AS DECIMAL), CONVERT(x, DECIMAL), CAST(x AS DECIMAL(6))",
     "SELECT CAST(x AS DECIMAL(10, 0)), CAST(x AS DECIMAL(10, 0)), CAST(x AS DECIMAL(6))"),
    ("mysql", "postgres", "SELECT ROUND(CAST(x AS DECIMAL), 1), ROUND(CAST(x AS DOUBLE), 1)",
     "SELECT ROUND(CAST(x AS DECIMAL(10, 0)), 1), CASE WHEN ABS(CAST(CAST(x AS DOUBLE PRECISION) AS DECIMAL) * 10 - "
     "ROUND(CAST(CAST(x AS DOUBLE PRECISION) AS DECIMAL) * 10, 0)) = 0.5 THEN 2 * ROUND(CAST(CAST(x AS DOUBLE PRECISION) "
     "AS DECIMAL) * 10 * 0.5, 0) ELSE ROUND(CAST(CAST(x AS DOUBLE PRECISION) AS DECIMAL) * 10, 0) END * 0.1"),
    ("mysql", "mysql", "SELECT CAST(x AS CHAR(10))", "SELECT CAST(x AS CHAR(10))"),
    # Oracle's DATE is a date and time of day in whole seconds: each target's date-and-time type,
    # and a cast of a value that may hold a fraction (d may be a TIMESTAMP) rounds it to the
    # second, where the target's type keeps or cuts it.
    ("oracle", "mysql", "SELECT CAST(d AS DATE)",
     "SELECT CAST(DATE_FORMAT(CAST(d AS DATETIME(6)) + INTERVAL 500000 MICROSECOND, '%Y-%m-%d %T') AS DATETIME)"),
    ("oracle", "postgres", "SELECT CAST(d AS DATE)", "SELECT CAST(d AS TIMESTAMP(0))"),
    ("oracle", "sqlite", "SELECT CAST(d AS DATE)", "SELECT DATETIME(d, '+0.5 seconds')"),
    ("oracle", "tsql", "SELECT CAST(d AS DATE)", "SELECT CAST(d AS DATETIME2(0))"),
    ("oracle", "bigquery", "SELECT CAST(d AS DATE)", "SELECT DATETIME_TRUNC(CAST(d AS DATETIME) + INTERVAL 500 MILLISECOND, SECOND)"),
    ("oracle", "duckdb", "SELECT CAST(d AS DATE)", "SELECT DATE_TRUNC('SECOND', CAST(d AS TIMESTAMP) + INTERVAL 500 MILLISECOND)"),
    ("oracle", "spark", "SELECT CAST(d AS DATE)", "SELECT DATE_TRUNC('SECOND', CAST(d AS TIMESTAMP) + INTERVAL '500' MILLISECOND)"),
    # A DATE's value and a timestamp's text without a fraction hold none to round.
    ("oracle", "duckdb", "SELECT CAST(SYSDATE AS DATE), CAST(TIMESTAMP '2024-01-31 10:00:00' AS DATE), CAST(NULL AS DATE)",
     "SELECT CAST(DATE_TRUNC('SECOND', LOCALTIMESTAMP) AS TIMESTAMP), CAST(CAST('2024-01-31 10:00:00' AS TIMESTAMP) AS TIMESTAMP), "
     "CAST(NULL AS TIMESTAMP)"),
    ("oracle", "trino", "SELECT CAST(d AS DATE)", "SELECT CAST(d AS TIMESTAMP(0))"),
    ("oracle", "oracle", "SELECT CAST(d AS DATE)", "SELECT CAST(d AS DATE)"),
    ("oracle", "sqlite", "SELECT CAST(d AS TIMESTAMP)", "SELECT DATETIME(d)"),
    ("oracle", "bigquery", "CREATE TABLE t (d DATE, n NUMBER(10))", "CREATE TABLE t (d DATETIME, n INT64)"),
    ("oracle", "duckdb", "CREATE TABLE t (d DATE)", "CREATE TABLE t (d TIMESTAMP)"),
    ("oracle", "postgres", "CREATE TABLE t (d DATE)", "CREATE TABLE t (d TIMESTAMP(0))"),
    # Oracle's numbers stay numbers in MySQL's CAST, which has no INT: NUMBER(p) rounds as DECIMAL(p, 0).
    ("oracle", "mysql", ORACLE_NUMBERS,
     "SELECT CAST(x AS DECIMAL(5, 2)), CAST(x AS DECIMAL(5, 0)), CAST(x AS DECIMAL(12, 0)), CAST(x AS DOUBLE), "
     "CAST(x AS FLOAT), CAST(x AS DOUBLE) FROM t"),
    # A whole-number NUMBER rounds a fraction where the target's integer cast truncates it.
    ("oracle", "sqlite", ORACLE_NUMBERS,
     "SELECT CAST(ROUND(x, 2) AS DECIMAL(5, 2)), CAST(ROUND(x, 0) AS INTEGER), CAST(ROUND(x, 0) AS BIGINT), "
     "CAST(x AS REAL), CAST(x AS REAL), CAST(x AS REAL) FROM t"),
    ("oracle", "postgres", ORACLE_NUMBERS,
     "SELECT CAST(x AS DECIMAL(5, 2)), CAST(x AS INT), CAST(x AS BIGINT), CAST(x AS DOUBLE PRECISION), "
     "CAST(x AS REAL), CAST(x AS DOUBLE PRECISION) FROM t"),
    ("oracle", "tsql", "SELECT CAST(x AS NUMBER(5)) FROM t", "SELECT CAST(ROUND(x, 0) AS INTEGER) FROM t"),
    # BigQuery's `/` yields a fraction of integers too, and fails for a zero divisor.
    # PostgreSQL rounds a float's tie to the even integer, a NUMERIC's away from zero as BigQuery
    # does: the double's text is its NUMERIC, as a NUMERIC of a double keeps fifteen digits. The
    # literal 1.5 is a FLOAT64.
    ("bigquery", "postgres", "SELECT CAST(a / b AS INT64), 1.5 / x",
     "SELECT CAST(CAST(CAST(CAST(a AS DOUBLE PRECISION) / b AS TEXT) AS DECIMAL) AS BIGINT), "
     "CAST(1.5 AS DOUBLE PRECISION) / x"),
    # MySQL's 2.5E0 is a float; PostgreSQL would read the literal as a NUMERIC.
    ("mysql", "postgres", "SELECT CAST(2.5E0 AS SIGNED), CAST(x * 2 AS SIGNED), CAST(1.5 AS SIGNED)",
     "SELECT CAST(CAST(2.5E0 AS DOUBLE PRECISION) AS BIGINT), CAST(x * 2 AS BIGINT), CAST(1.5 AS BIGINT)"),
    # SQLite's and T-SQL's ROUND takes a tie away from zero: a float's tie goes to its even neighbour.
    ("mysql", "sqlite", "SELECT CAST(2.5E0 AS SIGNED), CAST(2.5 AS SIGNED)",
     "SELECT CAST(CASE WHEN ABS(2.5E0 - CAST(2.5E0 AS BIGINT)) = 0.5 THEN 2 * ROUND((2.5E0 / 2), 0) "
     "ELSE ROUND(2.5E0, 0) END AS BIGINT), CAST(ROUND(2.5, 0) AS BIGINT)"),
    ("postgres", "tsql", "SELECT CAST(CAST(x AS DOUBLE PRECISION) AS INT), CAST(2.5E0 AS INT)",
     "SELECT CAST(CASE WHEN ABS(CAST(x AS FLOAT) - CAST(CAST(x AS FLOAT) AS BIGINT)) = 0.5 "
     "THEN 2 * ROUND((CAST(x AS FLOAT) / 2), 0) ELSE ROUND(CAST(x AS FLOAT), 0) END AS INTEGER), "
     "CAST(ROUND(2.5E0, 0) AS INTEGER)"),
    # Its INT is NUMBER(38), past PostgreSQL's INT.
    ("oracle", "postgres", "SELECT CAST(2.5E0 AS INT)", "SELECT CAST(CAST(2.5E0 AS DECIMAL) AS DECIMAL(38, 0))"),
    ("bigquery", "tsql", "SELECT a / b", "SELECT CAST(a AS FLOAT) / b"),
    ("bigquery", "sqlite", "SELECT a / b", "SELECT CAST(a AS REAL) / b"),
    # MySQL's CONVERT(x, type) is the cast of CAST(x AS type); other calls named CONVERT stay.
    ("mysql", "postgres", "SELECT CONVERT(x, CHAR(3)), CONVERT(x - 1, SIGNED), CONVERT(x, DECIMAL(5, 2))",
     "SELECT CAST(x AS VARCHAR(3)), CAST(x - 1 AS BIGINT), CAST(x AS DECIMAL(5, 2))"),
    ("mysql", "mysql", "SELECT CONVERT(x, CHAR(3)), CONVERT(x USING utf8mb4), CONVERT(x, y + 1)",
     "SELECT CAST(x AS CHAR(3)), CONVERT(x USING utf8mb4), CONVERT(x, y + 1)"),
    # SQLite's ROUND takes the double just below a half to 1.
    ("tidb", "sqlite", "SELECT CONVERT(x, SIGNED)", "SELECT CAST(CASE WHEN ABS(x) < 0.5 THEN 0 ELSE ROUND(x, 0) END AS BIGINT)"),
    ("mysql", "mysql", "SELECT TRY_CONVERT(x, y)", "SELECT TRY_CONVERT(x, y)"),
    # Oracle's date plus a number adds days and keeps the time of day.
    ("oracle", "sqlite", "SELECT CAST(d AS DATE) + 1, 2 + SYSDATE, CAST(d AS DATE) - 2, n + 1, d + 1 FROM t",
     "SELECT DATETIME(DATETIME(d, '+0.5 seconds'), '1 DAY'), DATETIME(CURRENT_TIMESTAMP, '2 DAY'), "
     "DATETIME(DATETIME(d, '+0.5 seconds'), '-2 DAY'), n + 1, d + 1 FROM t"),
    # Elsewhere as each target's addition of days, a fraction of a day as seconds.
    ("oracle", "postgres", ORACLE_STEPS,
     "SELECT CAST(d AS TIMESTAMP(0)) + INTERVAL '1 DAY', LOCALTIMESTAMP(0) + INTERVAL '2 DAY', "
     "CAST(d AS TIMESTAMP(0)) + INTERVAL '1 DAY' * -2, CAST(d AS TIMESTAMP(0)) + INTERVAL '43200 SECOND', n + 1 FROM t"),
    ("oracle", "mysql", ORACLE_STEPS,
     "SELECT DATE_ADD(CAST(DATE_FORMAT(CAST(d AS DATETIME(6)) + INTERVAL 500000 MICROSECOND, "
     "'%Y-%m-%d %T') AS DATETIME), INTERVAL 1 DAY), DATE_ADD(LOCALTIMESTAMP(0), INTERVAL 2 DAY), "
     "DATE_ADD(CAST(DATE_FORMAT(CAST(d AS DATETIME(6)) + INTERVAL 500000 MICROSECOND, "
     "'%Y-%m-%d %T') AS DATETIME), INTERVAL -2 DAY), "
     "DATE_ADD(CAST(DATE_FORMAT(CAST(d AS DATETIME(6)) + INTERVAL 500000 MICROSECOND, "
     "'%Y-%m-%d %T') AS DATETIME), INTERVAL 43200 SECOND), n + 1 FROM t"),
    ("oracle", "duckdb", ORACLE_STEPS,
     "SELECT DATE_TRUNC('SECOND', CAST(d AS TIMESTAMP) + INTERVAL 500 MILLISECOND) + INTERVAL 1 DAY, "
     "DATE_TRUNC('SECOND', LOCALTIMESTAMP) + INTERVAL 2 DAY, DATE_TRUNC('SECOND', "
     "CAST(d AS TIMESTAMP) + INTERVAL 500 MILLISECOND) + INTERVAL (-2) DAY, DATE_TRUNC('SECOND', "
     "CAST(d AS TIMESTAMP) + INTERVAL 500 MILLISECOND) + INTERVAL 43200 SECOND, n + 1 FROM t"),
    ("oracle", "tsql", ORACLE_STEPS,
     "SELECT DATEADD(DAY, 1, CAST(d AS DATETIME2(0))), DATEADD(DAY, 2, CAST(SYSDATETIME() AS DATETIME2(0))), "
     "DATEADD(DAY, -2, CAST(d AS DATETIME2(0))), DATEADD(SECOND, 43200, CAST(d AS DATETIME2(0))), n + 1 FROM t"),
    ("oracle", "redshift", ORACLE_STEPS,
     "SELECT DATEADD(DAY, 1, CAST(d AS TIMESTAMP(0))), DATEADD(DAY, 2, SYSDATE), "
     "DATEADD(DAY, -2, CAST(d AS TIMESTAMP(0))), DATEADD(SECOND, 43200, CAST(d AS TIMESTAMP(0))), n + 1 FROM t"),
    ("oracle", "trino", ORACLE_STEPS,
     "SELECT DATE_ADD('DAY', 1, CAST(d AS TIMESTAMP(0))), DATE_ADD('DAY', 2, LOCALTIMESTAMP(0)), "
     "DATE_ADD('DAY', -2, CAST(d AS TIMESTAMP(0))), DATE_ADD('SECOND', 43200, CAST(d AS TIMESTAMP(0))), n + 1 FROM t"),
    # Targets without a typed addition of their own get date + INTERVAL.
    ("oracle", "spark", ORACLE_STEPS,
     "SELECT DATE_TRUNC('SECOND', CAST(d AS TIMESTAMP) + INTERVAL '500' MILLISECOND) + INTERVAL '1' DAY, "
     "DATE_TRUNC('SECOND', CURRENT_TIMESTAMP()) + INTERVAL '2' DAY, DATE_TRUNC('SECOND', "
     "CAST(d AS TIMESTAMP) + INTERVAL '500' MILLISECOND) - INTERVAL '2' DAY, DATE_TRUNC('SECOND', "
     "CAST(d AS TIMESTAMP) + INTERVAL '500' MILLISECOND) + INTERVAL '43200' SECOND, n + 1 FROM t"),
    ("oracle", "athena", "SELECT SYSDATE - 1.25 FROM t", "SELECT LOCALTIMESTAMP(0) - INTERVAL '108000' SECOND FROM t"),
    # A fraction that is no whole number of seconds stays a product, computed by the target.
    ("oracle", "mysql", "SELECT SYSDATE + 0.1, SYSDATE + 0.0000001 FROM t",
     "SELECT DATE_ADD(LOCALTIMESTAMP(0), INTERVAL 8640 SECOND), "
     "DATE_ADD(LOCALTIMESTAMP(0), INTERVAL 0.0000001 * 86400 SECOND) FROM t"),
    # A quotient of two integers Oracle divides exactly: its whole seconds, not a cut to 0.
    ("oracle", "tsql", "SELECT SYSDATE + 1/24, CAST(d AS DATE) - 1/1440, 1/3 + CAST(d AS DATE), n / 2 + 1 FROM t",
     "SELECT DATEADD(SECOND, 3600, CAST(SYSDATETIME() AS DATETIME2(0))), "
     "DATEADD(SECOND, -60, CAST(d AS DATETIME2(0))), "
     "DATEADD(SECOND, 28800, CAST(d AS DATETIME2(0))), CAST(n AS NUMERIC(38, 20)) / 2 + 1 FROM t"),
    # The quotient keeps decimal digits, which a FLOAT would change: as many as the 38 digits
    # leave beside the dividend's whole part, eighteen digits where its size is unknown.
    ("oracle", "fabric", "SELECT 1 / 10, a / b, 7.5 / 2 FROM t",
     "SELECT CAST(1 AS DECIMAL(38, 37)) / 10, CAST(a AS DECIMAL(38, 20)) / b, CAST(7.5 AS DECIMAL(38, 37)) / 2 FROM t"),
    # T-SQL's decimal quotient has the scale its operands' digits give, six for a / 3.0 and
    # twelve for 7.5 / 7: a decimal dividend is widened too, to what its whole part leaves.
    # A double's quotient is a double.
    ("oracle", "tsql", "SELECT a / 3.0, CAST(a AS NUMBER(10, 2)) / b, CAST(a AS NUMBER(3)) / 7, "
     "-0.125 / b, a / 2.5E0 FROM t",
     "SELECT CAST(a AS NUMERIC(38, 20)) / 3.0, CAST(CAST(a AS NUMERIC(10, 2)) AS NUMERIC(38, 30)) / b, "
     "CAST(CAST(ROUND(a, 0) AS INTEGER) AS NUMERIC(38, 35)) / 7, CAST(-0.125 AS NUMERIC(38, 37)) / b, "
     "a / 2.5E0 FROM t", "raise"),
    ("oracle", "tsql", "SELECT -7 / 2, 100 / x, 0 / x, 12345678901234567890123456789012345678 / 3, "
     "123456789012345678901234567890123456789 / 3 FROM t",
     "SELECT CAST(-7 AS NUMERIC(38, 37)) / 2, CAST(100 AS NUMERIC(38, 35)) / x, CAST(0 AS NUMERIC(38, 37)) / x, "
     "CAST(12345678901234567890123456789012345678 AS NUMERIC(38, 0)) / 3, "
     "CAST(123456789012345678901234567890123456789 AS NUMERIC(38, 20)) / 3 FROM t", "raise"),
    # The divisor's scale counts among the quotient's whole digits: from 32 of them on T-SQL keeps
    # six digits of the fraction, where Oracle keeps them all.
    *(("oracle", target, sql, f"!Unsupported: a decimal quotient cut to six digits of its fraction is not supported in {target}",
       "raise")
      for target in ("tsql", "fabric")
      for sql in ("SELECT a / 0.00000000000001 FROM t", "SELECT a / CAST(b AS NUMBER(30, 14)) FROM t",
                  "SELECT CAST(a AS NUMBER(20, 2)) / -0.00000000000001 FROM t")),
    ("oracle", "tsql", "SELECT a / 0.0000000000001, 1 / 0.00000000000000000001, CAST(a AS NUMBER(10, 2)) / "
     "CAST(b AS NUMBER(30, 20)) FROM t",
     "SELECT CAST(a AS NUMERIC(38, 20)) / 0.0000000000001, CAST(1 AS NUMERIC(38, 37)) / 0.00000000000000000001, "
     "CAST(CAST(a AS NUMERIC(10, 2)) AS NUMERIC(38, 30)) / CAST(b AS NUMERIC(30, 20)) FROM t", "raise"),
    # MySQL rounds a float's tie to the even neighbour, at d places as x * 10^d rounded and scaled
    # back; a decimal's tie, and a value of unknown type, keep SQLite's ROUND, the latter noted.
    ("mysql", "sqlite", "SELECT ROUND(2.5E0), ROUND(x * 1E0, 2), ROUND(2.5), ROUND(x, 1), ROUND(x / y, 2) FROM t",
     "SELECT CASE WHEN ABS(2.5E0 - ROUND(2.5E0, 0)) = 0.5 THEN 2 * ROUND((CAST(2.5E0 AS REAL) / 2), 0) "
     "ELSE ROUND(2.5E0, 0) END, CAST(CASE WHEN ABS(x * 1E0 * 100 - ROUND(x * 1E0 * 100, 0)) = 0.5 "
     "THEN 2 * ROUND((CAST(x * 1E0 * 100 AS REAL) / 2), 0) ELSE ROUND(x * 1E0 * 100, 0) END AS REAL) / 100, "
     "ROUND(2.5), ROUND(x, 1), ROUND(CAST(x AS REAL) / y, 2) FROM t"),
    *(("mysql", target, "SELECT ROUND(x) FROM t", "!Unsupported: MySQL ROUND of a value that may be a float, whose tie it "
       f"takes to the even neighbour, is not supported in {target}", "raise") for target in ("sqlite", "tsql", "duckdb")),
    # PostgreSQL's ROUND takes each type's tie as MySQL does.
    ("mysql", "postgres", "SELECT ROUND(x), ROUND(5), ROUND(CAST(x AS DECIMAL(5, 1))) FROM t",
     "SELECT ROUND(x), ROUND(5), ROUND(CAST(x AS DECIMAL(5, 1))) FROM t", "raise"),
    ("mysql", "sqlite", "SELECT ROUND(2.5E0, n) FROM t",
     "!Unsupported: MySQL ROUND of a float to places that are no whole number literal within 15; ROUND to places that "
     "are no whole number literal, which SQLite reads as 0 when negative is not supported in sqlite",
     "raise"),
    # SQLite's ROUND reads negative places as 0: x / 10^d is rounded and scaled back, divided as
    # REALs so no integer division cuts it; places known only when the query runs are noted.
    ("postgres", "sqlite", "SELECT ROUND(25, -1), ROUND(x, - 2), ROUND(x, 2), ROUND(x) FROM t",
     "SELECT ROUND(25 / 1e1, 0) * 1e1, ROUND(x / 1e2, 0) * 1e2, ROUND(x, 2), ROUND(x) FROM t"),
    ("mysql", "sqlite", "SELECT ROUND(25, -1), ROUND(2.5E0, -1) FROM t",
     "SELECT ROUND(CAST(25 AS REAL) / 1e1, 0) * 1e1, CASE WHEN ABS(CAST(2.5E0 AS REAL) / 10 - ROUND(CAST(2.5E0 AS REAL) "
     "/ 10, 0)) = 0.5 THEN 2 * ROUND((CAST(CAST(2.5E0 AS REAL) / 10 AS REAL) / 2), 0) ELSE ROUND(CAST(2.5E0 AS REAL) "
     "/ 10, 0) END * 10 FROM t"),
    # PostgreSQL's ROUND of a float (it has none to places) takes a tie to the even neighbour, as
    # MySQL's to any places; SQLite and T-SQL take it away from zero. T-SQL's ROUND needs its length.
    ("postgres", "sqlite", "SELECT ROUND(CAST(x AS DOUBLE PRECISION)), ROUND(x, 1), ROUND(2.5E0) FROM t",
     "SELECT CASE WHEN ABS(CAST(x AS REAL) - ROUND(CAST(x AS REAL), 0)) = 0.5 THEN 2 * ROUND((CAST(x AS REAL) / 2), 0) "
     "ELSE ROUND(CAST(x AS REAL), 0) END, ROUND(x, 1), ROUND(2.5E0) FROM t", "raise"),
    ("postgres", "tsql", "SELECT ROUND(x::real), ROUND(x, 2) FROM t",
     "SELECT CASE WHEN ABS(CAST(x AS REAL) - ROUND(CAST(x AS REAL), 0)) = 0.5 THEN 2 * ROUND((CAST(x AS REAL) / 2), 0) "
     "ELSE ROUND(CAST(x AS REAL), 0) END, ROUND(x, 2) FROM t", "raise"),
    ("mysql", "tsql", "SELECT ROUND(CAST(x AS DOUBLE), 1), ROUND(2.5) FROM t",
     "SELECT CAST(CASE WHEN ABS(CAST(x AS FLOAT) * 10 - ROUND(CAST(x AS FLOAT) * 10, 0)) = 0.5 THEN 2 * "
     "ROUND((CAST(CAST(x AS FLOAT) * 10 AS FLOAT) / NULLIF(2, 0)), 0) ELSE ROUND(CAST(x AS FLOAT) * 10, 0) END AS FLOAT) "
     "/ NULLIF(10, 0), ROUND(2.5, 0) FROM t", "raise"),
    ("spark", "tsql", "SELECT ROUND(x), ROUND(x, 1) FROM t", "SELECT ROUND(x, 0), ROUND(x, 1) FROM t"),
    # PostgreSQL's ROUND to places takes only a NUMERIC; its ROUND(x) of a column may be of a
    # double, whose tie it takes to the even neighbour: only the type would tell.
    *[("postgres", target, "SELECT ROUND(x), ROUND(SUM(y)) FROM t",
       f"!Unsupported: PostgreSQL ROUND of a value that may be a double, whose tie it takes to the even neighbour, "
       f"is not supported in {target}", "raise") for target in ("sqlite", "tsql", "duckdb")],
    ("postgres", "sqlite", "SELECT ROUND(CAST(x AS INT)), ROUND(2.5), ROUND(x, 2) FROM t",
     "SELECT ROUND(CAST(CASE WHEN ABS(x) < 0.5 THEN 0 ELSE ROUND(x, 0) END AS INTEGER)), ROUND(2.5), ROUND(x, 2) FROM t",
     "raise"),
    # SQLite rounds the double nearest a decimal, and from thirteen digits it may take a tie
    # (85744762168.2755 to 3 places) the wrong way: an exact decimal of so many digits is moved
    # one binary place away from zero first, where its digits to the places are fifteen at most.
    ("postgres", "sqlite", "SELECT ROUND(CAST(x AS NUMERIC(20, 6)), 3), ROUND(CAST(x AS DECIMAL(12, 4)), 3), "
     "ROUND(-9408575813789.25, 1), ROUND(-9408575813789.25, 3), ROUND(1234.5, 0), ROUND(x, 2), "
     "ROUND(CAST(x AS NUMERIC), 16) FROM t",
     "SELECT CASE WHEN ABS(CAST(ROUND(x, 6) AS DECIMAL(20, 6))) < 1e12 THEN ROUND(CAST(ROUND(x, 6) AS DECIMAL(20, 6)) "
     "* 1.0000000000000002, 3) ELSE ROUND(CAST(ROUND(x, 6) AS DECIMAL(20, 6)), 3) END, ROUND(CAST(ROUND(x, 4) AS "
     "DECIMAL(12, 4)), 3), ROUND(-9408575813789.25 * 1.0000000000000002, 1), ROUND(-9408575813789.25, 3), "
     "ROUND(1234.5, 0), ROUND(x, 2), ROUND(CAST(x AS DECIMAL), 16) FROM t", "raise"),
    ("tsql", "sqlite", "SELECT ROUND(CAST(x AS DECIMAL(20, 6)), 3) FROM t",
     "SELECT CASE WHEN ABS(CAST(ROUND(x, 6) AS DECIMAL(20, 6))) < 1e12 THEN ROUND(CAST(ROUND(x, 6) AS DECIMAL(20, 6)) "
     "* 1.0000000000000002, 3) ELSE ROUND(CAST(ROUND(x, 6) AS DECIMAL(20, 6)), 3) END FROM t"),
    ("oracle", "sqlite", "SELECT ROUND(CAST(x AS NUMBER(20)), 3) FROM t",
     "SELECT ROUND(CAST(ROUND(x, 0) AS DECIMAL(20, 0)), 3) FROM t"),
    # BigQuery's 9408575813789.25 is a FLOAT64.
    ("bigquery", "sqlite", "SELECT ROUND(-9408575813789.25, 1)", "SELECT ROUND(-9408575813789.25, 1)"),
    ("oracle", "sqlite", "SELECT ROUND(x, n) FROM t",
     "!Unsupported: ROUND to places that are no whole number literal, which SQLite reads as 0 when negative "
     "is not supported in sqlite", "raise"),
    # PostgreSQL's CHAR(n) pads to n where the statement returns it and reads as its text without
    # trailing blanks elsewhere, a literal compared with it too.
    ("postgres", "sqlite", "SELECT CAST(a AS CHAR(3)) AS c, a::char, CAST(a AS CHAR(4)) = 'ab  ' FROM t",
     "SELECT SUBSTR(CAST(a AS TEXT) || '   ', 1, 3) AS c, SUBSTR(CAST(a AS TEXT) || ' ', 1, 1), "
     "RTRIM(SUBSTR(CAST(a AS TEXT), 1, 4)) = 'ab' FROM t"),
    # DuckDB's CHAR(n) is its VARCHAR, which keeps no length either.
    ("postgres", "duckdb", "SELECT CAST(a AS CHAR(3)) AS c, CAST(a AS VARCHAR(2)), CAST(a AS CHAR(4)) = 'ab  ' FROM t",
     "SELECT SUBSTR(CAST(a AS TEXT) || '   ', 1, 3) AS c, SUBSTRING(CAST(a AS TEXT), 1, 2), "
     "RTRIM(SUBSTR(CAST(a AS TEXT), 1, 4)) = 'ab' FROM t"),
    ("postgres", "sqlite", "SELECT x FROM (SELECT CAST(a AS CHAR(2)) AS x FROM t) AS s WHERE LENGTH(x || '.') = 2",
     "SELECT x FROM (SELECT RTRIM(SUBSTR(CAST(a AS TEXT), 1, 2)) AS x FROM t) AS s WHERE LENGTH(x || '.') = 2"),
    # Out of a subquery, a set operation's branch, COALESCE or CASE the value may be returned or
    # read as text, and its type may be another branch's or argument's: its blanks are noted.
    *[("postgres", "sqlite", sql, "!Unsupported: PostgreSQL CHAR(n) blanks of a value returned from a subquery, a set "
       "operation, COALESCE or CASE is not supported in sqlite", "raise") for sql in (
        "SELECT x FROM (SELECT CAST(a AS CHAR(3)) AS x FROM t) AS s",
        "WITH c AS (SELECT CAST(a AS CHAR(3)) AS x FROM t) SELECT x FROM c",
        "SELECT b FROM u UNION SELECT CAST(a AS CHAR(3)) FROM t",
        "SELECT COALESCE(CAST(a AS CHAR(3)), 'x') FROM t",
        "SELECT NULLIF(y, a::char) AS n FROM t",
        "SELECT CASE WHEN p THEN CAST(a AS CHAR(3)) ELSE 'x' END FROM t",
        "SELECT CASE a WHEN 1 THEN 'y' ELSE CAST(a AS CHAR(3)) END AS c FROM t",
        "SELECT x FROM (SELECT COALESCE(CAST(a AS CHAR(3)), b) AS x FROM t) AS s")],
    # A literal compared with one by IN or BETWEEN loses its trailing blanks too.
    ("postgres", "sqlite", "SELECT a FROM t WHERE CAST(a AS CHAR(3)) IN ('ab ', 'c') AND 'x ' IN "
     "(SELECT CAST(b AS CHAR(2)) FROM u) AND CAST(a AS CHAR(3)) BETWEEN 'a ' AND 'b '",
     "SELECT a FROM t WHERE RTRIM(SUBSTR(CAST(a AS TEXT), 1, 3)) IN ('ab', 'c') AND 'x' IN "
     "(SELECT RTRIM(SUBSTR(CAST(b AS TEXT), 1, 2)) FROM u) AND RTRIM(SUBSTR(CAST(a AS TEXT), 1, 3)) BETWEEN 'a' AND 'b'",
     "raise"),
    # The values of an IN, EXISTS or ANY query are only compared, where trailing blanks do not count.
    ("postgres", "sqlite", "SELECT a FROM t WHERE a IN (SELECT CAST(b AS CHAR(3)) FROM u UNION SELECT c::char FROM v) "
     "AND EXISTS (SELECT CAST(b AS CHAR(2)) FROM u)",
     "SELECT a FROM t WHERE a IN (SELECT RTRIM(SUBSTR(CAST(b AS TEXT), 1, 3)) FROM u UNION SELECT "
     "RTRIM(SUBSTR(CAST(c AS TEXT), 1, 1)) FROM v) AND EXISTS(SELECT RTRIM(SUBSTR(CAST(b AS TEXT), 1, 2)) FROM u)",
     "raise"),
    ("postgres", "sqlite", "SELECT CAST(a AS CHAR(2)) FROM t WHERE COALESCE(CAST(b AS CHAR(2)), '') = 'a'",
     "SELECT SUBSTR(CAST(a AS TEXT) || '  ', 1, 2) FROM t WHERE COALESCE(RTRIM(SUBSTR(CAST(b AS TEXT), 1, 2)), '') = 'a'",
     "raise"),
    # T-SQL's CHAR(n) is cut and padded to n wherever it goes (a bare CHAR holds 30), but a
    # comparison counts no trailing blanks, of a literal compared with it either. A text of 30
    # holds a DATETIME2's places, which a column of unknown type may have: written, and noted.
    *[("tsql", target, "SELECT CAST(a AS CHAR(3)) + 'x', CAST(a AS CHAR) FROM t WHERE CAST(a AS CHAR(4)) = 'ab  '",
       "SELECT SUBSTR(CAST(a AS TEXT) || '   ', 1, 3) || 'x', SUBSTR(CAST(a AS TEXT) || '" + " " * 30 + "', 1, 30) "
       "FROM t WHERE RTRIM(SUBSTR(CAST(a AS TEXT), 1, 4)) = 'ab'", "ignore") for target in ("sqlite", "duckdb")],
    ("tsql", "postgres", "SELECT CAST(a AS CHAR(3)) + 'x', CAST(a AS CHAR) FROM t WHERE CAST(a AS CHAR(4)) = 'ab  '",
     "SELECT SUBSTRING(CAST(a AS TEXT) || '   ', 1, 3) || 'x', SUBSTRING(CAST(a AS TEXT) || '" + " " * 30 + "', 1, 30) "
     "FROM t WHERE RTRIM(SUBSTRING(CAST(a AS TEXT), 1, 4)) = 'ab'", "ignore"),
    ("tsql", "mysql", "SELECT CAST(a AS CHAR(3)) + 'x', CAST(a AS CHAR) FROM t WHERE CAST(a AS CHAR(4)) = 'ab  '",
     "SELECT CONCAT(SUBSTR(CONCAT(CAST(a AS CHAR), '   '), 1, 3), 'x'), SUBSTR(CONCAT(CAST(a AS CHAR), '" + " " * 30 +
     "'), 1, 30) FROM t WHERE RTRIM(SUBSTR(CAST(a AS CHAR), 1, 4)) = 'ab'", "ignore"),
    ("tsql", "sqlite", "SELECT x FROM (SELECT CAST(a AS CHAR(3)) AS x FROM t) AS s",
     "!Unsupported: T-SQL CHAR(n) blanks of a value returned from a subquery, a set operation, COALESCE or CASE "
     "is not supported in sqlite", "raise"),
    # SQLite, which has no decimals, divides as doubles, a day's quotient still as its seconds.
    ("oracle", "sqlite", "SELECT 7 / 2, a / b, 7.5 / 2, SYSDATE + 1/24 FROM t",
     "SELECT CAST(7 AS REAL) / 2, CAST(a AS REAL) / b, 7.5 / 2, DATETIME(CURRENT_TIMESTAMP, '3600 SECOND') FROM t"),
    ("oracle", "sqlite", "SELECT SYSDATE + 1/24, CAST(d AS DATE) - 1/1440 FROM t",
     "SELECT DATETIME(CURRENT_TIMESTAMP, '3600 SECOND'), DATETIME(DATETIME(d, '+0.5 seconds'), '-60 SECOND') FROM t"),
    ("oracle", "sqlite", "SELECT CAST(d AS DATE) + 1/7 FROM t",
     "!Unsupported: Oracle date plus a quotient of days that is no whole number of seconds is not supported in sqlite",
     "raise"),
    ("oracle", "spark", "SELECT CAST(d AS DATE) + 1/7 FROM t",
     "!Unsupported: Oracle date plus a quotient of days that is no whole number of seconds is not supported in spark",
     "raise"),
    # HANA adds through ADD_DAYS and ADD_SECONDS; its SECONDDATE holds whole seconds, as the
    # DATE does (its TIMESTAMP takes no precision).
    ("oracle", "hana", "SELECT CAST(d AS DATE) + 1, 2 + CAST(d AS DATE), CAST(d AS DATE) - 2, CAST(d AS DATE) - 1.25 FROM t",
     "SELECT ADD_DAYS(CAST(d AS SECONDDATE), 1), ADD_DAYS(CAST(d AS SECONDDATE), 2), "
     "ADD_DAYS(CAST(d AS SECONDDATE), -2), ADD_SECONDS(CAST(d AS SECONDDATE), -108000) FROM t"),
    # Teradata's default precision holds two digits of days, and of seconds alone: a fraction is
    # written DAY TO SECOND; more than 99 days does not fit.
    ("oracle", "teradata", "SELECT CAST(d AS DATE) + 99.5, CAST(d AS DATE) - 1.25, CAST(d AS DATE) + 99 FROM t",
     "SELECT CAST(d AS TIMESTAMP(0)) + INTERVAL '99 12:00:00' DAY TO SECOND, "
     "CAST(d AS TIMESTAMP(0)) - INTERVAL '1 06:00:00' DAY TO SECOND, CAST(d AS TIMESTAMP(0)) + INTERVAL '99' DAY FROM t"),
    ("oracle", "teradata", "SELECT CAST(d AS DATE) + 100 FROM t",
     "!Unsupported: Oracle date plus a number of days Teradata's default interval precision cannot hold "
     "is not supported in teradata", "raise"),
    ("oracle", "teradata", "SELECT CAST(d AS DATE) + 99.0000001 FROM t",
     "!Unsupported: Oracle date plus a number of days Teradata's default interval precision cannot hold "
     "is not supported in teradata", "raise"),
    # T-SQL's DATEADD cuts its number to an integer: seconds that are no whole literal are noted.
    ("oracle", "tsql", "SELECT CAST(d AS DATE) - 0.5 FROM t",
     "SELECT DATEADD(SECOND, -43200, CAST(d AS DATETIME2(0))) FROM t", "raise"),
    ("oracle", "tsql", "SELECT SYSDATE + 0.0000001 FROM t",
     "!Unsupported: Oracle date plus a fraction of a day that is no whole number of seconds is not supported in tsql",
     "raise"),
    ("oracle", "fabric", "SELECT CAST(d AS DATE) + CAST(n AS DECIMAL(5, 2)) FROM t",
     "!Unsupported: Oracle date plus a fraction of a day that is no whole number of seconds is not supported in fabric",
     "raise"),
]


# A column's timestamp read elsewhere keeps its fraction in the MySQL family and Doris, whose
# bare DATETIME and TIMESTAMP keep whole seconds; a zoned one is TIMESTAMP, which holds an
# instant there (TiDB and SingleStore have no TIMESTAMPTZ). Their own types are kept as read.
COLUMN_TYPES = [
    *[("postgres", target, "CREATE TABLE t (a TIMESTAMP, b TIMESTAMPTZ, c TIMESTAMP(3), e TIMESTAMP(0))",
       "CREATE TABLE t (a DATETIME(6), b TIMESTAMP(6), c DATETIME(3), e DATETIME)")
      for target in ("mysql", "tidb", "singlestore")],
    # Spark's TIMESTAMP is an instant too, of any year: the wall-clock time there (noted).
    *[("spark", target, "CREATE TABLE t (a TIMESTAMP, b TIMESTAMPTZ, c TIMESTAMP(3), e TIMESTAMP(0))",
       "CREATE TABLE t (a DATETIME(6), b DATETIME(6), c DATETIME(3), e DATETIME)")
      for target in ("mysql", "tidb", "singlestore")],
    ("postgres", "doris", "CREATE TABLE t (a TIMESTAMP, b TIMESTAMP(3))", "CREATE TABLE t (a DATETIME(6), b DATETIME(3))"),
    ("trino", "mysql", "CREATE TABLE t (a TIMESTAMP)", "CREATE TABLE t (a DATETIME(3))"),
    # A cast to a timestamp of no digits named keeps the source's where the target's bare one
    # keeps fewer: the MySQL family's DATETIME none.
    *[("spark", target, "SELECT CAST('2024-02-29 13:45:07.123456' AS TIMESTAMP_NTZ)", f"SELECT CAST('2024-02-29 13:45:07.123456' AS {written})")
      for target, written in (("mysql", "DATETIME(6)"), ("postgres", "TIMESTAMP"))],
    # SQLite's DATETIME() drops the places: an ISO text of no more places than the type keeps is
    # its own value there; one the source's cast cuts (MySQL's DATETIME keeps none) is not.
    *[(source, "sqlite", f"SELECT CAST('2024-02-29 13:45:07.123456' AS {to}), CAST('2024-02-29 13:45:07.5' AS TIMESTAMP(0))",
       f"SELECT {written}, DATETIME('2024-02-29 13:45:07.5')")
      for source, to, written in (("spark", "TIMESTAMP_NTZ", "'2024-02-29 13:45:07.123456'"),
                                  ("postgres", "TIMESTAMP", "'2024-02-29 13:45:07.123456'"),
                                  ("mysql", "DATETIME", "DATETIME('2024-02-29 13:45:07.123456')"))],
    # ClickHouse's DateTime holds whole seconds, its DateTime64(p) p digits of them, of which
    # the MySQL family keeps six (its wall-clock time noted).
    *[("clickhouse", target, "CREATE TABLE t (a Nullable(DateTime))", "CREATE TABLE t (a DATETIME)") for target in ("mysql", "doris")],
    *[("clickhouse", target, "CREATE TABLE t (a Nullable(DateTime64(3)), b Nullable(DateTime64(6)))",
       "CREATE TABLE t (a DATETIME(3), b DATETIME(6))") for target in ("mysql", "doris")],
    ("clickhouse", "tidb", "SELECT CAST(x AS DateTime64(3))", "SELECT CAST(x AS DATETIME(3))", "raise"),
    # The instant ClickHouse's timestamp is, PostgreSQL's and DuckDB's zoned timestamp holds.
    ("clickhouse", "postgres", "CREATE TABLE t (a Nullable(DateTime64(3)), b Nullable(DateTime64(6)))",
     "CREATE TABLE t (a TIMESTAMPTZ(3), b TIMESTAMPTZ(6))", "raise"),
    ("clickhouse", "duckdb", "CREATE TABLE t (a Nullable(DateTime64(3)), b Nullable(DateTime), c TIMESTAMP)",
     "CREATE TABLE t (a TIMESTAMPTZ, b TIMESTAMPTZ, c TIMESTAMPTZ NOT NULL DEFAULT '1970-01-01 00:00:00+00')", "raise"),
    ("clickhouse", "postgres", "SELECT CAST(x AS DateTime64(3))", "SELECT CAST(x AS TIMESTAMP(3))", "raise"),
    # Elsewhere DateTime64(p) is the target's timestamp of p digits where its type names them;
    # DuckDB names its timestamps by their unit (a column is an instant, above), and toDateTime64
    # is the same cast.
    *[("clickhouse", target, "CREATE TABLE t (a Nullable(DateTime64(3)), b Nullable(DateTime64(6)))", f"CREATE TABLE t (a {a}, b {b})", "raise")
      for target, a, b in (("snowflake", "TIMESTAMP(3)", "TIMESTAMP(6)"), ("trino", "TIMESTAMP(3)", "TIMESTAMP(6)"),
                           ("tsql", "DATETIME2(3)", "DATETIME2(6)"), ("oracle", "TIMESTAMP(3)", "TIMESTAMP(6)"),
                           ("bigquery", "DATETIME", "DATETIME"), ("spark", "TIMESTAMP", "TIMESTAMP"),
                           ("vertica", "TIMESTAMP(3)", "TIMESTAMP(6)"))],
    ("clickhouse", "starrocks", "CREATE TABLE t (a Nullable(DateTime64(3)), b Nullable(DateTime64(6)))",
     "CREATE TABLE t (a DATETIME, b DATETIME)"),
    ("clickhouse", "duckdb", "SELECT CAST(x AS DateTime64(0)), CAST(x AS DateTime64(9))",
     "SELECT CAST(x AS TIMESTAMP_S), CAST(x AS TIMESTAMP_NS)", "raise"),
    # Of digits not known, the call is kept, which the targets lack.
    ("clickhouse", "tsql", "SELECT toDateTime64(x, 3), toDateTime64(x, p)",
     "!Generation error: TODATETIME64 is not supported in tsql", "raise"),
    *[("clickhouse", target, "SELECT toDateTime64(x, 3), toDateTime64(x, p)",
       f"!Unsupported: TODATETIME64 is not supported in {name}", "raise")
      for target, name in (("postgres", "postgresql"), ("duckdb", "duckdb"))],
    # Into ClickHouse a fraction of the second takes DateTime64, whose nine digits are its most
    # (DateTime(p) would read p as a time zone).
    *[(source, "clickhouse", sql, written, "raise") for source, sql, written in (
        ("postgres", "CREATE TABLE t (a TIMESTAMP(3), b TIMESTAMPTZ(6), c TIMESTAMP(0), d TIMESTAMP)",
         "CREATE TABLE t (a DateTime64(3), b DateTime64(6), c DateTime, d DateTime64(6))"),
        ("mysql", "SELECT CAST(x AS DATETIME(6)), CAST(x AS DATETIME)", "SELECT CAST(x AS DateTime64(6)), CAST(x AS DateTime)"),
        ("snowflake", "SELECT CAST(x AS TIMESTAMP_NTZ(3)), CAST(x AS TIMESTAMP(9))",
         "SELECT CAST(x AS DateTime64(3)), CAST(x AS DateTime64(9))"),
        ("clickhouse", "SELECT CAST(x AS DateTime64(3)), CAST(x AS DateTime('UTC')), CAST(x AS DateTime(3))",
         "SELECT CAST(x AS DateTime64(3)), CAST(x AS DateTime('UTC')), CAST(x AS DateTime(3))"),
        ("fabric", "SELECT CAST(x AS DATETIME2(3))", "SELECT CAST(x AS DateTime64(3))"))],
    # Snowflake's TIMESTAMPTZ (of a literal's TO_TIMESTAMP_TZ, or written so) is no type name
    # there: the target's zoned timestamp.
    *[("snowflake", target, "SELECT TO_TIMESTAMP_TZ('2020-01-01 10:00:00 +02:00'), CAST(x AS TIMESTAMPTZ(3))",
       f"SELECT CAST('2020-01-01 10:00:00 +02:00' AS {zoned}), CAST(x AS {zoned_3})", "raise")
      for target, zoned, zoned_3 in (
          ("trino", "TIMESTAMP(9) WITH TIME ZONE", "TIMESTAMP(3) WITH TIME ZONE"),
          ("oracle", "TIMESTAMP(9) WITH TIME ZONE", "TIMESTAMP(3) WITH TIME ZONE"),
          ("postgres", "TIMESTAMPTZ", "TIMESTAMPTZ(3)"))],
    ("postgres", "tidb", "ALTER TABLE t ADD COLUMN a TIMESTAMP", "ALTER TABLE t ADD COLUMN a DATETIME(6)"),
    # A time of day with its zone's offset: kept where the target has the type (Redshift's
    # TIMETZ reads back), the plain time with a note elsewhere.
    *[("redshift", target, "SELECT CAST(x AS TIMETZ), CAST(x AS TIMESTAMP(3) WITH TIME ZONE)", written, "raise")
      for target, written in (
          ("redshift", "SELECT CAST(x AS TIME WITH TIME ZONE), CAST(x AS TIMESTAMP(3) WITH TIME ZONE)"),
          ("postgres", "SELECT CAST(x AS TIMETZ), CAST(x AS TIMESTAMPTZ(3))"),
          ("trino", "SELECT CAST(x AS TIME WITH TIME ZONE), CAST(x AS TIMESTAMP(3) WITH TIME ZONE)"))],
    ("postgres", "redshift", "CREATE TABLE t (a TIMETZ, b TIMESTAMPTZ)",
     "CREATE TABLE t (a TIME WITH TIME ZONE, b TIMESTAMP WITH TIME ZONE)", "raise"),
    *[(source, target, sql, f"!Unsupported: a time of day with a time zone is not supported in {target}", "raise")
      for source, sql in (("redshift", "SELECT CAST(x AS TIMETZ)"), ("trino", "CREATE TABLE t (a TIME WITH TIME ZONE)"))
      for target in ("tsql", "mysql", "snowflake", "bigquery")],
    ("postgres", "tsql", "SELECT CAST(x AS TIMETZ(3)), CAST(x AS TIME)", "SELECT CAST(x AS TIME(3)), CAST(x AS TIME)"),
    ("postgres", "mysql", "CREATE TABLE t (a TIMETZ)", "CREATE TABLE t (a TIME(6))"),
    # A timestamp's digits of the second: DateTime64(p) as Fabric's DATETIME2 (six digits at
    # most) and DataFusion's TIMESTAMP (nanoseconds); the MySQL family's DATETIME(p) as Exasol's TIMESTAMP(p).
    ("clickhouse", "fabric", "CREATE TABLE t (a Nullable(DateTime64(3)), b Nullable(DateTime64(0)))",
     "CREATE TABLE t (a DATETIME2(3), b DATETIME2(0))", "raise"),
    ("clickhouse", "fabric", "SELECT CAST(x AS DateTime64(3)), CAST(x AS DateTime)",
     "SELECT CAST(x AS DATETIME2(3)), CAST(x AS DATETIME2(0))", "raise"),
    ("clickhouse", "datafusion", "CREATE TABLE t (a Nullable(DateTime64(3)), b Nullable(DateTime64(9)))",
     "CREATE TABLE t (a TIMESTAMP, b TIMESTAMP)", "raise"),
    *[(source, "exasol", "CREATE TABLE t (a DATETIME(3), b DATETIME)", "CREATE TABLE t (a TIMESTAMP(3), b TIMESTAMP)")
      for source in ("mysql", "doris")],
    # The MySQL family changes a column's type by MODIFY COLUMN; its other alterations keep ALTER COLUMN.
    *[(source, target, "ALTER TABLE t ALTER COLUMN c SET DATA TYPE INT, ALTER COLUMN d SET DEFAULT 1",
       "ALTER TABLE t MODIFY COLUMN c INT, ALTER COLUMN d SET DEFAULT 1")
      for source, target in (("postgres", "singlestore"), ("singlestore", "singlestore"), ("postgres", "tidb"),
                             ("postgres", "doris"), ("postgres", "mysql"))],
    # Snowflake's and Spark's timestamp shown in the session's zone is an instant, their
    # TIMESTAMP_NTZ a timestamp without a zone: the target's zoned and plain timestamps.
    *[(source, target, "CREATE TABLE t (a TIMESTAMP_LTZ, b TIMESTAMP_NTZ, c TIMESTAMP WITH LOCAL TIME ZONE)",
       f"CREATE TABLE t (a {ltz}, b {ntz}, c {ltz})")
      for source, places in (("snowflake", 9), ("spark", 6))
      for target, ltz, ntz in (("postgres", "TIMESTAMPTZ", "TIMESTAMP"),
                               ("trino", f"TIMESTAMP({places}) WITH TIME ZONE", f"TIMESTAMP({places})"),
                               ("bigquery", "TIMESTAMP", "DATETIME"))],
    ("snowflake", "postgres", "SELECT CAST(x AS TIMESTAMPLTZ(3)), CAST(x AS TIMESTAMP_NTZ(0))",
     "SELECT CAST(x AS TIMESTAMPTZ(3)), CAST(x AS TIMESTAMP(0))"),
    ("snowflake", "trino", "SELECT CAST(x AS TIMESTAMP_LTZ(9))", "SELECT CAST(x AS TIMESTAMP(9) WITH TIME ZONE)"),
    # Oracle's zoned timestamps in the target's own spelling; TIMESTAMPTZ(p) is Snowflake's.
    *[("oracle", target, "SELECT CAST(x AS TIMESTAMP WITH LOCAL TIME ZONE), CAST(x AS TIMESTAMP(3) WITH TIME ZONE)",
       f"SELECT CAST(x AS {ltz}), CAST(x AS {tz})")
      for target, ltz, tz in (("trino", "TIMESTAMP(6) WITH TIME ZONE", "TIMESTAMP(3) WITH TIME ZONE"),
                              ("bigquery", "TIMESTAMP", "TIMESTAMP"), ("snowflake", "TIMESTAMPTZ(6)", "TIMESTAMPTZ(3)"))],
    # Where TIMESTAMPTZ is no name the target reads, its own zoned timestamp, in casts, typed
    # literals and columns: Trino's spelling for Athena and Dune, Exasol's instant shown in the
    # session's zone, and the one TIMESTAMP of Hive, Spark and Databricks, which is such an instant.
    *[("postgres", target, "SELECT CAST(x AS TIMESTAMPTZ(3)), TIMESTAMPTZ '2024-01-01 10:00:00+02'",
       f"SELECT CAST(x AS {zoned_3}), CAST('2024-01-01 10:00:00+02' AS {zoned})", "raise")
      for target, zoned, zoned_3 in (
          ("athena", "TIMESTAMP WITH TIME ZONE", "TIMESTAMP(3) WITH TIME ZONE"),
          ("dune", "TIMESTAMP(6) WITH TIME ZONE", "TIMESTAMP(3) WITH TIME ZONE"),
          ("hive", "TIMESTAMP", "TIMESTAMP"), ("spark", "TIMESTAMP", "TIMESTAMP"))],
    # Exasol reads a text in the session's zone: its offset is noted (below).
    ("postgres", "exasol", "SELECT CAST(x AS TIMESTAMPTZ(3)), TIMESTAMPTZ '2024-01-01 10:00:00'",
     "SELECT CAST(x AS TIMESTAMP WITH LOCAL TIME ZONE), CAST('2024-01-01 10:00:00' AS TIMESTAMP WITH LOCAL TIME ZONE)", "raise"),
    # Athena's keeps three places of PostgreSQL's six: noted.
    ("postgres", "athena", "CREATE TABLE t (a TIMESTAMPTZ(3), b TIMESTAMP WITH TIME ZONE)",
     "CREATE TABLE t (a TIMESTAMP(3) WITH TIME ZONE, b TIMESTAMP WITH TIME ZONE)", "warn"),
    *[("postgres", target, "CREATE TABLE t (a TIMESTAMPTZ(3), b TIMESTAMP WITH TIME ZONE)",
       f"CREATE TABLE t (a {a}, b {b})", "raise")
      for target, a, b in (("exasol", "TIMESTAMP WITH LOCAL TIME ZONE", "TIMESTAMP WITH LOCAL TIME ZONE"),
                           ("spark", "TIMESTAMP", "TIMESTAMP"), ("databricks", "TIMESTAMP", "TIMESTAMP"),
                           ("hive", "TIMESTAMP", "TIMESTAMP"))],
    # TIMESTAMP_LTZ is that zoned timestamp too, and reaches the target's own casts to it.
    # Snowflake's nine places of the second are noted where the target keeps fewer.
    *[("snowflake", target, "SELECT CAST(x AS TIMESTAMP_LTZ(3)), CAST(y AS TIMESTAMP_LTZ)", written, level)
      for target, written, level in (
          ("athena", "SELECT CAST(x AS TIMESTAMP(3) WITH TIME ZONE), CAST(y AS TIMESTAMP WITH TIME ZONE)", "warn"),
          ("spark", "SELECT CAST(x AS TIMESTAMP), CAST(y AS TIMESTAMP)", "warn"),
          ("mysql", "SELECT TIMESTAMP(x), TIMESTAMP(y)", "warn"))],
    *[("snowflake", target, "SELECT CAST(x AS TIMESTAMP_LTZ(3)), CAST(y AS TIMESTAMP_LTZ)", written, "raise")
      for target, written in (
          ("exasol", "SELECT CAST(x AS TIMESTAMP WITH LOCAL TIME ZONE), CAST(y AS TIMESTAMP WITH LOCAL TIME ZONE)"),
          # SQLite's DATETIME keeps no fraction of the second.
          ("sqlite", "!Unsupported: a timestamp's places of the second, which SQLite's DATETIME drops, "
                     "is not supported in sqlite"),
          ("clickhouse", "SELECT CAST(x AS DateTime64(3)), CAST(y AS DateTime64(9))"),
          ("oracle", "SELECT CAST(x AS TIMESTAMP(3) WITH TIME ZONE), CAST(y AS TIMESTAMP(9) WITH TIME ZONE)"))],
    *[("snowflake", target, "CREATE TABLE t (a TIMESTAMP_LTZ(3))", f"CREATE TABLE t (a {a})", "raise")
      for target, a in (("athena", "TIMESTAMP(3) WITH TIME ZONE"), ("spark", "TIMESTAMP"), ("mysql", "TIMESTAMP(3)"),
                        ("clickhouse", "DateTime64(3)"))],
    ("snowflake", "tsql", "SELECT CAST(x AS TIMESTAMP_NTZ(3))", "SELECT CAST(x AS DATETIME2(3))"),
    ("snowflake", "snowflake", "SELECT CAST(x AS TIMESTAMP_LTZ(3)), CAST(x AS TIMESTAMP_NTZ)",
     "SELECT CAST(x AS TIMESTAMPLTZ(3)), CAST(x AS TIMESTAMPNTZ)"),
    *[(dialect, dialect, "CREATE TABLE t (a TIMESTAMP, b DATETIME)", "CREATE TABLE t (a TIMESTAMP, b DATETIME)")
      for dialect in ("mysql", "tidb", "singlestore")],
]


DUCKDB_UNSIGNED = ("SELECT CAST(x AS UTINYINT), CAST(x AS USMALLINT), CAST(x AS UINTEGER), CAST(x AS UBIGINT), "
                   "CAST(x AS UHUGEINT)")
CLICKHOUSE_NUMBER_CASTS = [
    # A rounding target cuts the fraction first; T-SQL's, SQLite's and Spark's casts cut it.
    ("clickhouse", "postgres", "SELECT toInt32(x), CAST(x AS Int16), toFloat32(x), toFloat64(x), toInt32('3')",
     "SELECT CAST(TRUNC(x) AS INT), CAST(TRUNC(x) AS SMALLINT), CAST(x AS REAL), CAST(x AS DOUBLE PRECISION), "
     "CAST('3' AS INT)"),
    ("clickhouse", "mysql", "SELECT toInt64(x), toUInt32(x)", "SELECT CAST(TRUNCATE(x, 0) AS SIGNED), CAST(TRUNCATE(x, 0) AS UNSIGNED)"),
    ("clickhouse", "trino", "SELECT toInt8(x)", "SELECT CAST(TRUNCATE(x) AS TINYINT)"),
    ("clickhouse", "tsql", "SELECT toInt32(x), CAST(x AS Int64)", "SELECT CAST(x AS INTEGER), CAST(x AS BIGINT)"),
    ("clickhouse", "spark", "SELECT toInt32(x)", "SELECT CAST(x AS INT)"),
    # PostgreSQL and MySQL round where ClickHouse cuts.
    ("postgres", "clickhouse", "SELECT CAST(x AS INT)", "SELECT CAST(ROUND(x, 0) AS Nullable(Int32))"),
    ("mysql", "clickhouse", "SELECT CAST(x AS SIGNED)", "SELECT CAST(ROUND(x, 0) AS Nullable(Int64))"),
    ("clickhouse", "clickhouse", "SELECT toInt32(x), CAST(x AS Int16)", "SELECT toInt32(x), CAST(x AS Int16)"),
    # Unsigned integers where the target has none: the next wider signed type holds them all.
    *(("clickhouse", target, "SELECT CAST(x AS UInt8), CAST(x AS UInt16), toUInt32(x), CAST(x AS Nullable(UInt64))",
       written, "raise") for target, written in (
        ("postgres", "SELECT CAST(TRUNC(x) AS SMALLINT), CAST(TRUNC(x) AS INT), CAST(TRUNC(x) AS BIGINT), "
                     "CAST(TRUNC(x) AS DECIMAL(20, 0))"),
        ("tsql", "SELECT CAST(x AS SMALLINT), CAST(x AS INTEGER), CAST(x AS BIGINT), CAST(x AS NUMERIC(20, 0))"),
        ("doris", "SELECT CAST(x AS SMALLINT), CAST(x AS INT), CAST(x AS BIGINT), CAST(x AS DECIMAL(20, 0))"),
        ("duckdb", "SELECT CAST(TRUNC(x) AS UTINYINT), CAST(TRUNC(x) AS USMALLINT), CAST(TRUNC(x) AS UINTEGER), "
                   "CAST(TRUNC(x) AS UBIGINT)"))),
    ("clickhouse", "postgres", "CREATE TABLE t (a Nullable(UInt8), b Nullable(UInt64))", "CREATE TABLE t (a SMALLINT, b DECIMAL(20, 0))", "raise"),
    # ClickHouse wraps a negative value into the unsigned range.
    *(("clickhouse", "postgres", sql, "!Unsupported: a ClickHouse unsigned cast of a negative value is not supported in "
       "postgresql", "raise") for sql in ("SELECT CAST(-1 AS UInt8)", "SELECT toUInt16(-3)")),
    # DuckDB's unsigned types alike, UHUGEINT as DECIMAL(39, 0) where the target's decimals hold
    # that many digits (the MySQL family's unsigned integers stop at 64 bits) and noted elsewhere.
    *(("duckdb", target, DUCKDB_UNSIGNED, written, "raise") for target, written in (
        ("postgres", "SELECT CAST(x AS SMALLINT), CAST(x AS INT), CAST(x AS BIGINT), CAST(x AS DECIMAL(20, 0)), "
                     "CAST(x AS DECIMAL(39, 0))"),
        ("clickhouse", "SELECT CAST(ROUND(x, 0) AS UInt8), CAST(ROUND(x, 0) AS UInt16), CAST(ROUND(x, 0) AS UInt32), "
                       "CAST(ROUND(x, 0) AS UInt64), CAST(ROUND(x, 0) AS UInt128)"))),
    # MySQL reads a text in x by its leading digits where DuckDB rounds it: the names are held
    # to with the note that says so left out.
    ("duckdb", "mysql", DUCKDB_UNSIGNED,
     "SELECT CAST(x AS UNSIGNED), CAST(x AS UNSIGNED), CAST(x AS UNSIGNED), CAST(x AS UNSIGNED), CAST(x AS DECIMAL(39, 0))",
     "ignore"),
    *(("duckdb", target, DUCKDB_UNSIGNED,
       f"!Unsupported: an unsigned 128-bit integer type is not supported in {target}", "raise")
      for target in ("tsql", "snowflake", "trino", "redshift")),
    ("duckdb", "snowflake", "SELECT CAST(x AS UTINYINT), CAST(x AS UBIGINT)",
     "SELECT CAST(x AS SMALLINT), CAST(x AS DECIMAL(20, 0))", "raise"),
    ("duckdb", "postgres", "SELECT CAST(-1 AS UINTEGER)",
     "!Unsupported: an unsigned cast of a negative value is not supported in postgresql", "raise"),
    ("clickhouse", "mysql", "SELECT CAST(x AS UInt128)", "SELECT CAST(TRUNCATE(x, 0) AS DECIMAL(39, 0))", "raise"),
    *(("duckdb", target, "CREATE TABLE t (a UTINYINT, b USMALLINT, c UINTEGER, d UBIGINT, e UHUGEINT)", written, "raise")
      for target, written in (
          ("postgres", "CREATE TABLE t (a SMALLINT, b INT, c BIGINT, d DECIMAL(20, 0), e DECIMAL(39, 0))"),
          ("mysql", "CREATE TABLE t (a TINYINT UNSIGNED, b SMALLINT UNSIGNED, c INT UNSIGNED, d BIGINT UNSIGNED, "
                    "e DECIMAL(39, 0))"))),
]


# Nullable(T) and LowCardinality(T), in either order and inside arrays and maps, are T on
# every other target (all of whose types hold NULL), in casts and columns alike.
WRAPPED = ("SELECT CAST(x AS Nullable(UInt16)), CAST(x AS Nullable(Int32)), CAST(x AS LowCardinality(String)), "
           "CAST(x AS Nullable(LowCardinality(String))), CAST(x AS LowCardinality(Nullable(UInt8))), "
           "CAST(x AS Nullable(DateTime))")
CLICKHOUSE_TABLE = ("CREATE TABLE t (a Nullable(UInt16), b Nullable(String), c Nullable(DateTime64(3)), d Nullable(Float64), "
                    "e LowCardinality(Nullable(String)), f Nullable(UInt64), g Nullable(Int32))")
CLICKHOUSE_WRAPPED_TYPES = [
    ("clickhouse", "mysql", WRAPPED,
     "SELECT CAST(TRUNCATE(x, 0) AS UNSIGNED), CAST(TRUNCATE(x, 0) AS SIGNED), CAST(x AS CHAR), CAST(x AS CHAR), "
     "CAST(TRUNCATE(x, 0) AS UNSIGNED), CAST(x AS DATETIME)", "raise"),
    ("clickhouse", "postgres", WRAPPED,
     "SELECT CAST(TRUNC(x) AS INT), CAST(TRUNC(x) AS INT), CAST(x AS TEXT), CAST(x AS TEXT), CAST(TRUNC(x) AS SMALLINT), "
     "CAST(x AS TIMESTAMP)", "raise"),
    ("clickhouse", "duckdb", WRAPPED,
     "SELECT CAST(TRUNC(x) AS USMALLINT), CAST(TRUNC(x) AS INT), CAST(x AS TEXT), CAST(x AS TEXT), "
     "CAST(TRUNC(x) AS UTINYINT), CAST(x AS TIMESTAMP)", "raise"),
    ("clickhouse", "postgres", "SELECT CAST(x AS Array(Nullable(Int32))), CAST(x AS Array(UInt8)), CAST(x AS Nullable(Float64))",
     "SELECT CAST(x AS INT[]), CAST(x AS SMALLINT[]), CAST(x AS DOUBLE PRECISION)", "raise"),
    ("clickhouse", "duckdb", "SELECT CAST(x AS Array(Nullable(UInt8))), CAST(x AS Map(String, Nullable(Int64)))",
     "SELECT CAST(x AS UTINYINT[]), CAST(x AS MAP(TEXT, BIGINT))", "raise"),
    # MySQL's CAST has no array, map or tuple type.
    ("clickhouse", "mysql", "SELECT CAST(x AS Array(Nullable(Int32)))",
     "!Unsupported: a cast to an array, map or struct type is not supported in mysql", "raise"),
    # MySQL's DATETIME holds the wall-clock time of ClickHouse's instant: noted below.
    ("clickhouse", "mysql", CLICKHOUSE_TABLE,
     "CREATE TABLE t (a SMALLINT UNSIGNED, b TEXT, c DATETIME(3), d DOUBLE, e TEXT, f BIGINT UNSIGNED, g INT)"),
    ("clickhouse", "postgres", CLICKHOUSE_TABLE,
     "CREATE TABLE t (a INT, b TEXT, c TIMESTAMPTZ(3), d DOUBLE PRECISION, e TEXT, f DECIMAL(20, 0), g INT)", "raise"),
    ("clickhouse", "sqlite", CLICKHOUSE_TABLE,
     "CREATE TABLE t (a INTEGER, b TEXT, c TIMESTAMP, d REAL, e TEXT, f DECIMAL(20, 0), g INTEGER)"),
    # The MySQL family has no STRING: its text type, as the Trino family's is VARCHAR (but in
    # Athena's Hive tables).
    *[("clickhouse", target, "CREATE TABLE t (a Nullable(String), b LowCardinality(Nullable(String))) ", f"CREATE TABLE t (a {a}, b {a})", "raise")
      for target, a in (("tidb", "TEXT"), ("singlestore", "TEXT"), ("athena", "STRING"))],
    ("clickhouse", "singlestore", "SELECT CAST(x AS String)", "SELECT x :> TEXT", "raise"),
    ("clickhouse", "athena", "SELECT CAST(x AS String)", "SELECT CAST(x AS VARCHAR)", "raise"),
    ("clickhouse", "tidb", "SELECT CAST(x AS String)", "SELECT CAST(x AS CHAR)", "raise"),
    # MODIFY COLUMN c T is a change of c's type, T mapped as a column's; a modification that
    # sets more than the type is kept as written, and noted outside ClickHouse.
    *[("clickhouse", target, "ALTER TABLE t MODIFY COLUMN a UInt16, MODIFY COLUMN b Nullable(String)", written, "raise")
      for target, written in (
          ("postgres", "ALTER TABLE t ALTER COLUMN a SET DATA TYPE INT, ALTER COLUMN b SET DATA TYPE TEXT"),
          ("mysql", "ALTER TABLE t MODIFY COLUMN a SMALLINT UNSIGNED, MODIFY COLUMN b TEXT"),
          ("clickhouse", "ALTER TABLE t MODIFY COLUMN a UInt16, MODIFY COLUMN b Nullable(String)"))],
    # DuckDB and T-SQL take one action in an ALTER TABLE; T-SQL's type change also makes the
    # column nullable unless NOT NULL follows (noted).
    *[("clickhouse", target, f"ALTER TABLE t MODIFY COLUMN {column}", written, "raise")
      for target, column, written in (
          ("duckdb", "a UInt16", "ALTER TABLE t ALTER COLUMN a SET DATA TYPE USMALLINT"),
          ("duckdb", "b Nullable(String)", "ALTER TABLE t ALTER COLUMN b SET DATA TYPE TEXT"),
          ("tsql", "a UInt16", "!Unsupported: ALTER COLUMN ... TYPE without the column's NOT NULL is not supported in tsql"),
          ("tsql", "b Nullable(String)",
           "!Unsupported: ALTER COLUMN ... TYPE without the column's NOT NULL is not supported in tsql"))],
    # (which another engine cannot read: noted)
    ("clickhouse", "postgres", "ALTER TABLE t MODIFY COLUMN a UInt16 DEFAULT 3",
     "!Generation error: the ALTER TABLE action MODIFY of clickhouse is not supported in postgresql", "raise"),
    ("clickhouse", "postgres", "ALTER TABLE t MODIFY COLUMN a UInt16 DEFAULT 3", "ALTER TABLE t MODIFY COLUMN a UInt16 DEFAULT 3"),
    # MySQL's UNSIGNED integer columns where the target has no unsigned integers: the next wider
    # signed type; ClickHouse's unsigned types where it has them.
    *[("mysql", target, "CREATE TABLE t (a TINYINT UNSIGNED, b SMALLINT UNSIGNED, c MEDIUMINT UNSIGNED, d INT(10) UNSIGNED, "
       "e BIGINT UNSIGNED, f INT)", written, "raise") for target, written in (
        ("postgres", "CREATE TABLE t (a SMALLINT, b INT, c INT, d BIGINT, e DECIMAL(20, 0), f INT)"),
        ("tsql", "CREATE TABLE t (a SMALLINT, b INTEGER, c INTEGER, d BIGINT, e NUMERIC(20, 0), f INTEGER)"),
        ("clickhouse", "CREATE TABLE t (a UInt8, b UInt16, c Int32, d UInt32, e UInt64, f Int32)"),
        ("mysql", "CREATE TABLE t (a TINYINT UNSIGNED, b SMALLINT UNSIGNED, c MEDIUMINT UNSIGNED, d INT(10) UNSIGNED, "
                  "e BIGINT UNSIGNED, f INT)"))],
    ("mysql", "postgres", "ALTER TABLE t ADD COLUMN a SMALLINT UNSIGNED", "ALTER TABLE t ADD COLUMN a INT", "raise"),
    # MEDIUMINT's 24 bits, signed or not, fit INT where the target has no MEDIUMINT.
    *[("mysql", target, "CREATE TABLE t (a MEDIUMINT, b MEDIUMINT(8) UNSIGNED, c MEDIUMINT(8))", written, "raise")
      for target, written in (
          ("postgres", "CREATE TABLE t (a INT, b INT, c INT)"),
          ("duckdb", "CREATE TABLE t (a INT, b UINTEGER, c INT)"),
          ("trino", "CREATE TABLE t (a INTEGER, b INTEGER, c INTEGER)"),
          ("tidb", "CREATE TABLE t (a MEDIUMINT, b MEDIUMINT(8) UNSIGNED, c MEDIUMINT(8))"))],
    # A decimal or float column marked UNSIGNED only refuses negative values: the word goes.
    *[("mysql", target, "CREATE TABLE t (a DECIMAL(10, 2) UNSIGNED, b FLOAT UNSIGNED, c DOUBLE UNSIGNED)", written, "raise")
      for target, written in (
          ("postgres", "CREATE TABLE t (a DECIMAL(10, 2), b REAL, c DOUBLE PRECISION)"),
          ("clickhouse", "CREATE TABLE t (a Decimal(10, 2), b Float32, c Float64)"),
          ("mysql", "CREATE TABLE t (a DECIMAL(10, 2) UNSIGNED, b FLOAT UNSIGNED, c DOUBLE UNSIGNED)"))],
    # Date32 is a date of more years; the PostgreSQL family and Exasol take the zoned and plain
    # timestamps of PostgreSQL and Trino.
    *[("clickhouse", target, "CREATE TABLE t (a Nullable(Date32), b Nullable(DateTime64(3)), c Nullable(DateTime('UTC')))", written)
      for target, written in (
          ("cockroachdb", "CREATE TABLE t (a DATE, b TIMESTAMPTZ(3), c TIMESTAMPTZ(0))"),
          ("dune", "CREATE TABLE t (a DATE, b TIMESTAMP(3), c TIMESTAMP(0) WITH TIME ZONE)"),
          ("exasol", "CREATE TABLE t (a DATE, b TIMESTAMP(3), c TIMESTAMP WITH LOCAL TIME ZONE)"),
          ("mysql", "CREATE TABLE t (a DATE, b DATETIME(3), c DATETIME)"))],
    ("clickhouse", "postgres", "ALTER TABLE t ADD COLUMN a Nullable(UInt32)", "ALTER TABLE t ADD COLUMN a BIGINT", "raise"),
    # SQLite has no timestamp type (a cast to one reads a number): its date-time text, with
    # DateTime64(3)'s three digits of the second through %f.
    ("clickhouse", "sqlite", "SELECT CAST(x AS DateTime64(3)), CAST(x AS Nullable(DateTime64(0))), toDateTime64(x, 3)",
     "SELECT STRFTIME('%Y-%m-%d %H:%M:%f', x), DATETIME(x), STRFTIME('%Y-%m-%d %H:%M:%f', x)", "raise"),
    ("clickhouse", "sqlite", "SELECT CAST(x AS DateTime64(6))",
     "!Unsupported: a ClickHouse timestamp's digits of the second other than none or three is not supported in sqlite",
     "raise"),
    # The MySQL family's unsigned columns, whatever the source calls them.
    *[(source, target, f"CREATE TABLE t (a {small}, b {big})", "CREATE TABLE t (a SMALLINT UNSIGNED, b BIGINT UNSIGNED)")
      for source, small, big in (("clickhouse", "Nullable(UInt16)", "Nullable(UInt64)"), ("duckdb", "USMALLINT", "UBIGINT"))
      for target in ("mysql", "tidb", "singlestore")],
]


def test_casts_take_the_targets_names():
    check(CLICKHOUSE_WRAPPED_TYPES)
    check(CLICKHOUSE_NUMBER_CASTS)
    check(CASTS)
    check(COLUMN_TYPES)


# More than six digits of the second, or a time zone in Doris, which has no type for one: noted,
# and written with six digits or without the zone.
DIGITS = "a timestamp's digits of the second beyond the sixth"
ZONE = "a timestamp with a time zone, which Doris has no type for"
# ClickHouse's DateTime64(p, 'zone') reads and shows its text in that zone, these in the
# session's: the MySQL family keeps the wall-clock time (and its years), PostgreSQL the instant.
NAMED_ZONE = "a ClickHouse timestamp's time zone"
# ClickHouse's DateTime is an instant shown in the server's zone: the MySQL family's DATETIME
# holds its wall-clock time, its TIMESTAMP no year past 2038.
INSTANT = "ClickHouse's DateTime, an instant shown in the server's time zone,"
TIMESTAMPS_NOT_KEPT = [
    ("clickhouse", "mysql", "CREATE TABLE t (a Nullable(DateTime64(9)))", "CREATE TABLE t (a DATETIME(6))", INSTANT),
    *[("clickhouse", target, "CREATE TABLE t (a DateTime, b Nullable(DateTime64(3)))",
       "CREATE TABLE t (a DATETIME NOT NULL DEFAULT '1970-01-01 00:00:00', b DATETIME(3))", INSTANT)
      for target in ("mysql", "singlestore")],
    ("clickhouse", "fabric", "CREATE TABLE t (a Nullable(DateTime64(9)))", "CREATE TABLE t (a DATETIME2(6))", DIGITS),
    ("clickhouse", "doris", "SELECT CAST(x AS DateTime64(7))", "SELECT CAST(x AS DATETIME(6))", DIGITS),
    ("clickhouse", "postgres", "CREATE TABLE t (a Nullable(DateTime64(9)))", "CREATE TABLE t (a TIMESTAMPTZ(6))", DIGITS),
    ("clickhouse", "duckdb", "CREATE TABLE t (a Nullable(DateTime64(9)))", "CREATE TABLE t (a TIMESTAMPTZ)", DIGITS),
    ("trino", "mysql", "SELECT CAST(x AS TIMESTAMP(9))", "SELECT CAST(x AS DATETIME(6))", DIGITS),
    ("postgres", "doris", "SELECT CAST(x AS TIMESTAMPTZ)", "SELECT CAST(x AS DATETIME(6))", ZONE),
    ("postgres", "doris", "CREATE TABLE t (a TIMESTAMP WITH TIME ZONE)", "CREATE TABLE t (a DATETIME(6))", ZONE),
    *[("clickhouse", target, "CREATE TABLE t (a Nullable(DateTime64(3, 'Asia/Tokyo')))", "CREATE TABLE t (a DATETIME(3))",
       NAMED_ZONE) for target in ("mysql", "doris", "singlestore")],
    ("clickhouse", "tidb", "SELECT CAST(x AS DateTime64(6, 'UTC'))", "SELECT CAST(x AS DATETIME(6))", NAMED_ZONE),
    ("clickhouse", "postgres", "CREATE TABLE t (a Nullable(DateTime64(3, 'Asia/Tokyo')))", "CREATE TABLE t (a TIMESTAMPTZ(3))",
     NAMED_ZONE),
    ("clickhouse", "postgres", "SELECT CAST(x AS DateTime64(6, 'UTC'))", "SELECT CAST(x AS TIMESTAMPTZ(6))", NAMED_ZONE),
    # A zone reaches the target's zoned timestamp where it has one, Spark's and Hive's one
    # TIMESTAMP elsewhere; ClickHouse's DateTime('zone') holds whole seconds.
    *[("clickhouse", target, "CREATE TABLE t (a Nullable(DateTime64(3, 'Asia/Tokyo')))", f"CREATE TABLE t (a {a})", NAMED_ZONE)
      for target, a in (("snowflake", "TIMESTAMPTZ(3)"), ("trino", "TIMESTAMP(3) WITH TIME ZONE"),
                        ("tsql", "DATETIMEOFFSET(3)"), ("bigquery", "TIMESTAMP"), ("duckdb", "TIMESTAMPTZ"),
                        ("spark", "TIMESTAMP"), ("hive", "TIMESTAMP"))],
    ("clickhouse", "trino", "SELECT CAST(x AS DateTime('UTC'))", "SELECT CAST(x AS TIMESTAMP(0) WITH TIME ZONE)", NAMED_ZONE),
    ("clickhouse", "postgres", "SELECT toDateTime64(x, 6, 'UTC')", "SELECT CAST(x AS TIMESTAMPTZ(6))", NAMED_ZONE),
    # SQLite's text shows a zoned ClickHouse timestamp's wall-clock time, in no zone.
    ("clickhouse", "sqlite", "SELECT CAST(x AS DateTime64(3, 'UTC')), toDateTime64(x, 3, 'UTC')",
     "SELECT STRFTIME('%Y-%m-%d %H:%M:%f', x), STRFTIME('%Y-%m-%d %H:%M:%f', x)", NAMED_ZONE),
    ("clickhouse", "sqlite", "SELECT CAST(x AS DateTime('UTC'))", "SELECT DATETIME(x)", NAMED_ZONE),
    ("clickhouse", "sqlite", "CREATE TABLE t (a Nullable(DateTime64(3, 'Asia/Tokyo')))", "CREATE TABLE t (a TIMESTAMP)", NAMED_ZONE),
    # These targets have no zoned timestamp at all.
    # (Of three places, which the Drill family's timestamps keep.)
    *[("postgres", target, "CREATE TABLE t (a TIMESTAMPTZ(3))", "CREATE TABLE t (a TIMESTAMP(3))",
       f"a timestamp with a time zone, which {name} has no type for")
      for target, name in (("drill", "Drill"), ("dremio", "Dremio"), ("druid", "Druid"))],
    ("postgres", "hana", "CREATE TABLE t (a TIMESTAMPTZ)", "CREATE TABLE t (a TIMESTAMP)",
     "a timestamp with a time zone, which HANA has no type for"),
    ("snowflake", "drill", "SELECT CAST(x AS TIMESTAMP_LTZ(3))", "SELECT CAST(x AS TIMESTAMP(3))",
     "a timestamp with a time zone, which Drill has no type for"),
    # Fabric has no session time zone either, nor DATETIMEOFFSET columns.
    ("snowflake", "fabric", "CREATE TABLE t (a TIMESTAMP_LTZ(3))", "CREATE TABLE t (a DATETIME2(3))",
     "a timestamp shown in the session's time zone"),
    ("snowflake", "fabric", "SELECT CAST(x AS TIMESTAMP_LTZ(9))", "SELECT CAST(x AS DATETIME2(6))", DIGITS),
    # T-SQL has no session time zone: the instant is DATETIMEOFFSET, at the offset it was given.
    ("snowflake", "tsql", "SELECT CAST(x AS TIMESTAMP_LTZ)", "SELECT CAST(x AS DATETIMEOFFSET)",
     "a timestamp shown in the session's time zone"),
    ("snowflake", "postgres", "CREATE TABLE t (a TIMESTAMP_LTZ(9))", "CREATE TABLE t (a TIMESTAMPTZ(6))", DIGITS),
    ("snowflake", "bigquery", "SELECT CAST(x AS TIMESTAMP_NTZ(9))", "SELECT CAST(x AS DATETIME)", DIGITS),
    # DATETIME2 holds no offset: a TIMESTAMP_TZ value's own one is lost, in casts and columns alike
    # (of three places, which DATETIME2 keeps).
    *[(source, target, sql, nearest, "a TIMESTAMP_TZ value's own offset")
      for source, target, sql, nearest in (
          ("snowflake", "tsql", "SELECT CAST(x AS TIMESTAMP_TZ(3))", "SELECT CAST(x AS DATETIME2(3))"),
          ("snowflake", "tsql", "SELECT CAST('2024-01-01 10:00:00 +02:00' AS TIMESTAMP_TZ)",
           "SELECT CAST('2024-01-01 10:00:00 +02:00' AS DATETIME2)"),
          ("snowflake", "tsql", "CREATE TABLE t (a INT, b TIMESTAMPTZ(3))", "CREATE TABLE t (a NUMERIC(38, 0), b DATETIME2(3))"),
          ("snowflake", "tsql", "SELECT TRY_CAST(x AS TIMESTAMP_TZ(3))", "SELECT TRY_CAST(x AS DATETIME2(3))"))],
    ("snowflake", "fabric", "CREATE TABLE t (a TIMESTAMP_TZ(3))", "CREATE TABLE t (a DATETIME2(3))",
     "a TIMESTAMP_TZ value's own offset"),
    ("snowflake", "fabric", "SELECT x::TIMESTAMP_TZ(3)", "SELECT CAST(x AS DATETIME2(3))", "a TIMESTAMP_TZ value's own offset"),
    # Fabric's DATETIME2 keeps no offset either, nor has it a DATETIMEOFFSET column.
    *[(source, "fabric", sql, nearest, "a DATETIMEOFFSET value's own offset")
      for source, sql, nearest in (
          ("tsql", "SELECT CAST(x AS DATETIMEOFFSET)", "SELECT CAST(x AS DATETIME2(6))"),
          ("tsql", "CREATE TABLE t (a DATETIMEOFFSET(3), b DATETIMEOFFSET)", "CREATE TABLE t (a DATETIME2(3), b DATETIME2(6))"),
          ("postgres", "CREATE TABLE t (a DATETIMEOFFSET)", "CREATE TABLE t (a DATETIME2(6))"))],
    # Digits beyond what the target's timestamp holds.
    ("clickhouse", "tsql", "CREATE TABLE t (a Nullable(DateTime64(9)))", "CREATE TABLE t (a DATETIME2(7))",
     "a timestamp's digits of the second beyond the seventh"),
    ("clickhouse", "presto", "SELECT CAST(x AS DateTime64(6))", "SELECT CAST(x AS TIMESTAMP)",
     "a timestamp's digits of the second beyond the third"),
    ("clickhouse", "bigquery", "CREATE TABLE t (a Nullable(DateTime64(9)))", "CREATE TABLE t (a DATETIME)", DIGITS),
    ("trino", "clickhouse", "SELECT CAST(x AS TIMESTAMP(12))", "SELECT CAST(x AS DateTime64(9))",
     "a timestamp's digits of the second beyond the ninth"),
]


def test_timestamps_the_target_cannot_hold_are_noted(m):
    for source, target, sql, nearest, note in TIMESTAMPS_NOT_KEPT:
        with pytest.raises((m.TranspileError, m.GenerateError), match=note):
            m.transpile(sql, source, target, unsupported_level="raise")
        with pytest.warns(UserWarning, match=note):
            assert m.transpile(sql, source, target) == [nearest], (source, target, sql)


# ClickHouse cuts a value cast to DateTime64(p) to p digits of the second; where the target's
# timestamp holds more and names no digits, the cast is cut with the target's truncation, and
# noted where it has none for p. Text of at most p digits needs no cut.
CUT_TO_DIGITS = "a ClickHouse timestamp's cut to {} digits of the second is not supported in {}"
CLICKHOUSE_DIGITS_CUT = [
    ("clickhouse", "bigquery", "SELECT CAST(x AS DateTime64(3)), toDateTime64(x, 0), CAST(x AS DateTime64(6))",
     "SELECT DATETIME_TRUNC(CAST(x AS DATETIME), MILLISECOND), DATETIME_TRUNC(CAST(x AS DATETIME), SECOND), "
     "CAST(x AS DATETIME)", "raise"),
    *[("clickhouse", target, "SELECT CAST('2024-01-01 10:00:00.123456' AS DateTime64(3))",
       "SELECT DATE_TRUNC('MILLISECOND', CAST('2024-01-01 10:00:00.123456' AS TIMESTAMP))", "raise")
      for target in ("spark", "databricks", "redshift")],
    ("clickhouse", "spark", "SELECT CAST('2024-01-01 10:00:00.123' AS DateTime64(3))",
     "SELECT CAST('2024-01-01 10:00:00.123' AS TIMESTAMP)", "raise"),
    ("clickhouse", "presto", "SELECT CAST(x AS DateTime64(0)), CAST(x AS DateTime64(3))",
     "SELECT DATE_TRUNC('SECOND', CAST(x AS TIMESTAMP)), CAST(x AS TIMESTAMP)", "raise"),
    ("clickhouse", "spark", "SELECT CAST(x AS DateTime64(2))", "!Unsupported: " + CUT_TO_DIGITS.format(2, "spark"),
     "raise"),
    ("clickhouse", "hive", "SELECT CAST(x AS DateTime64(6))", "!Unsupported: " + CUT_TO_DIGITS.format(6, "hive"), "raise"),
    ("clickhouse", "starrocks", "SELECT toDateTime64(x, 3)", "!Unsupported: " + CUT_TO_DIGITS.format(3, "starrocks"),
     "raise"),
    # A target whose type names its digits is given them.
    ("clickhouse", "snowflake", "SELECT CAST(x AS DateTime64(3))", "SELECT CAST(x AS TIMESTAMP(3))", "raise"),
]


def test_clickhouse_timestamps_are_cut_to_their_digits():
    check(CLICKHOUSE_DIGITS_CUT)


def test_an_unsigned_cast_warns_where_the_value_could_differ(m):
    with pytest.warns(UserWarning, match="an unsigned 64-bit integer cast is not supported in postgresql"):
        m.transpile("SELECT CAST(x AS UNSIGNED)", "mysql", "postgres")
    # A number's sum, which no text reaches, keeps its cast.
    assert written("mysql", "duckdb", "SELECT CAST(x + 1 AS UNSIGNED)", "ignore") == "SELECT CAST(x + 1 AS UBIGINT)"


def test_an_oracle_number_without_bounds_warns_in_mysql(m):
    with pytest.warns(UserWarning, match="Oracle NUMBER without precision or scale has no exact MySQL mapping"):
        assert m.transpile("SELECT CAST(x AS NUMBER)", "oracle", "mysql") == ["SELECT CAST(x AS DECIMAL(65, 30))"]


# PostgreSQL's bare NUMERIC, its own name for an unbounded DECIMAL, reads back as that DECIMAL.
@pytest.mark.parametrize("target, written, again", [
    ("tsql", "SELECT CAST(x AS NUMERIC(38, 10)), CAST(ROUND(y, 0) AS NUMERIC(20, 0)), CAST(z AS NUMERIC(10, 2))", None),
    ("fabric", "SELECT CAST(x AS DECIMAL(38, 10)), CAST(ROUND(y, 0) AS DECIMAL(20, 0)), CAST(z AS DECIMAL(10, 2))", None),
    ("snowflake", "SELECT CAST(x AS DECIMAL(38, 0)), CAST(y AS DECIMAL(20, 0)), CAST(z AS DECIMAL(10, 2))", None),
    ("postgres", "SELECT CAST(x AS NUMERIC), CAST(y AS DECIMAL(20, 0)), CAST(z AS DECIMAL(10, 2))",
     "SELECT CAST(x AS DECIMAL), CAST(y AS DECIMAL(20, 0)), CAST(z AS DECIMAL(10, 2))"),
])
def test_an_oracle_number_is_written_as_the_target_reads_back_its_own_type(m, target, written, again):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile("SELECT CAST(x AS NUMBER), CAST(y AS NUMBER(20)), CAST(z AS NUMBER(10, 2))",
                           "oracle", target) == [written]
    assert m.transpile(written, target, target) == [again or written]
    # A bare DECIMAL of a fixed scale cuts the fractions Oracle's NUMBER keeps.
    assert bool(caught) == (target != "postgres")


@pytest.mark.parametrize("target", ["snowflake", "duckdb", "bigquery", "spark"])
def test_an_oracle_number_without_bounds_is_refused_where_a_bare_decimal_cuts_fractions(m, target):
    with pytest.raises(m.GenerateError, match="Oracle NUMBER without precision or scale has no exact target mapping"):
        m.transpile("SELECT CAST(x AS NUMBER)", "oracle", target, unsupported_level="raise")


INTEGERS = "SELECT CAST('42' AS SIGNED), CAST(7.6 AS SIGNED INTEGER), CAST(-7.6 AS SIGNED), CAST('12' AS UNSIGNED INTEGER)"
INTEGER_VALUES = [42, 8, -8, 12]

# Neither padded nor longer than the length (SQLite, which keeps no length, cuts with SUBSTR).
TEXTS = "SELECT CAST(12.5 AS CHAR(10)), CAST('abcdef' AS CHAR(3))"
TEXT_VALUES = ["12.5", "abc"]

ORACLE_DATE = "SELECT CAST(TIMESTAMP '2024-03-05 13:45:10' AS DATE)"
MOMENT = datetime.datetime(2024, 3, 5, 13, 45, 10)

# BigQuery divides integers as fractions and cuts a tie away from zero.
QUOTIENTS = ("SELECT CAST(7 / 2 AS INT64), 7 / 2, CAST(x / y AS INT64), CAST(5 / 2 AS INT64), CAST(-5 / 2 AS INT64) "
             "FROM (SELECT 11 AS x, 4 AS y) AS t")
QUOTIENT_VALUES = [4, 3.5, 3, 3, -3]
# MySQL's float ties go to the even neighbour, its decimal ties (a quotient's too) away from zero.
MYSQL_FLOAT_ROUNDS = ("SELECT ROUND(2.5E0), ROUND(3.5E0), ROUND(-2.5E0), ROUND(0.5E0), ROUND(0.125E0, 2), ROUND(1.15E0, 1), "
                      "ROUND(2.675E0, 2), ROUND(25E0, -1), ROUND(15E0, -1), ROUND(2.5), ROUND(CAST(0.25 AS DOUBLE), 1), "
                      "ROUND(5 / 2)")
MYSQL_FLOAT_ROUND_VALUES = [2, 4, -2, 0, 0.12, 1.2, 2.68, 20, 20, 3, 0.2, 3]
# PostgreSQL's float ties go to the even neighbour, its NUMERIC's (2.5E0 is one) away from zero.
POSTGRES_FLOAT_ROUNDS = ("SELECT ROUND(CAST(2.5 AS DOUBLE PRECISION)), ROUND(CAST(-3.5 AS FLOAT8)), ROUND(CAST(0.5 AS REAL)), "
                         "ROUND(CAST(2.6 AS DOUBLE PRECISION) * 1), ROUND(2.5E0), ROUND(2.5, 0)")
POSTGRES_FLOAT_ROUND_VALUES = [2, -4, 0, 3, 3, 3]
# A column of unknown type is left to SQLite's ROUND, which takes a decimal's tie away from zero too.
UNKNOWN_ROUNDS = "SELECT ROUND(x, 2), ROUND(y), ROUND(z, 1) FROM (SELECT 2.675 AS x, -2.5 AS y, 1234567.25 AS z) AS t"
UNKNOWN_ROUND_VALUES = [2.68, -3, 1234567.3]
# Rounding to places left of the point, ties away from zero in every source.
NEGATIVE_PLACES = ("SELECT ROUND(25, -1), ROUND(-25, -1), ROUND(1234.5, -2), ROUND(15, -1), ROUND(x, -1), "
                   "ROUND(x, -3) FROM (SELECT 44 AS x) AS t")
NEGATIVE_PLACE_VALUES = [30, -30, 1200, 20, 40, 0]
# PostgreSQL's CHAR(n) is padded, cut, and compared without its trailing blanks.
POSTGRES_CHARS = ("SELECT CAST('ab' AS CHAR(5)), CAST('abcdef' AS CHAR(3)), CAST('abc' AS CHAR), CAST(NULL AS CHAR(2)), "
                  "CAST('ab' AS CHAR(4)) = 'ab', CAST('ab' AS CHAR(4)) = 'ab  ', CAST('ab' AS CHAR(3)) = CAST('ab ' AS CHAR(5)), "
                  "CAST('b' AS CHAR(3)) > 'b ', LENGTH(CAST('ab' AS CHAR(5))), CAST('ab' AS CHAR(5)) || 'x', "
                  "CAST('ab ' AS CHAR(4)) = CAST('ab' AS VARCHAR(4))")
POSTGRES_CHAR_VALUES = ["ab   ", "abc", "a", None, True, True, True, False, 2, "abx", True]
POSTGRES_COMPARED_CHARS = ("SELECT x IN (SELECT CAST(x AS CHAR(4))), x IN (SELECT CAST(x AS CHAR(1))), "
                           "'ab ' IN (SELECT CAST(x AS CHAR(4))), CAST(x AS CHAR(3)) IN ('ab  ', 'c'), "
                           "CAST(x AS CHAR(3)) BETWEEN 'ab ' AND 'ab  ' FROM (SELECT 'ab' AS x) AS t")
POSTGRES_COMPARED_CHAR_VALUES = [True, False, True, True, True]
# Ties of exact decimals of fourteen and fifteen digits, which SQLite's ROUND of their doubles misses.
# Past fifteen digits to the places the value is left as it is.
LONG_DECIMAL_TIES = ("SELECT ROUND(CAST(a AS DECIMAL(20, 6)), 3), ROUND(CAST(b AS DECIMAL(18, 3)), 2), "
                     "ROUND(-9408575813789.25, 1), ROUND(9042716595.82845, 4), ROUND(CAST(c AS DECIMAL(12, 2)), 1), "
                     "ROUND(CAST(d AS DECIMAL(20, 6)), 14) "
                     "FROM (SELECT '85744762168.2755' AS a, '-943142421312.595' AS b, '1.25' AS c, '860' AS d) AS t")
LONG_DECIMAL_TIE_VALUES = [85744762168.276, -943142421312.60, -9408575813789.3, 9042716595.8285, 1.3, 860]
# Oracle divides whole numbers as decimals.
ORACLE_QUOTIENTS = "SELECT 7 / 2, -7 / 2, CAST(9 AS NUMBER(5)) / 4, 7 / 2 * 2, x / y FROM (SELECT 1 AS x, 8 AS y) t"
ORACLE_QUOTIENT_VALUES = [3.5, -3.5, 2.25, 7, 0.125]


# Oracle rounds to a NUMBER's scale, a tie away from zero, a text as its number.
ORACLE_WHOLE_NUMBERS = "SELECT CAST(2.5 AS NUMBER(5)), CAST(-2.5 AS NUMBER(5)), CAST(7.25 AS NUMBER(12))"
ORACLE_WHOLE_NUMBER_VALUES = [3, -3, 7]
ORACLE_FRACTIONS = "SELECT CAST(1.235 AS NUMBER(5, 2)), CAST('7.5' AS NUMBER(3, 0))"
ORACLE_FRACTION_VALUES = [decimal.Decimal("1.24"), 8]
DECIMALS = "SELECT CAST(1.235 AS DECIMAL(5, 2)), CAST(-2.5 AS DECIMAL(5)), CAST('7.5' AS DECIMAL), CAST(12 AS DECIMAL(4, 1))"
DECIMAL_VALUES = [decimal.Decimal("1.24"), -3, 8, 12]


# MySQL rounds a float's tie to the even integer, a decimal's away from zero.
MYSQL_TIES = ("SELECT CAST(2.5E0 AS SIGNED), CAST(3.5E0 AS SIGNED), CAST(-2.5E0 AS SIGNED), CAST(-3.5E0 AS SIGNED), "
              "CAST(2.6E0 AS SIGNED), CAST(-2.4E0 AS SIGNED), CAST(2.5 AS SIGNED)")
MYSQL_TIE_VALUES = [2, 4, -2, -4, 3, -2, 3]
POSTGRES_TIES = "SELECT CAST(CAST(2.5 AS DOUBLE PRECISION) AS INT), CAST(CAST(-3.5 AS REAL) AS INT), CAST(2.5E0 AS INT)"
POSTGRES_TIE_VALUES = [2, -4, 3]


# ClickHouse's casts and toInt32-style conversions cut a fraction toward zero and read a text
# as a number; its Int16 and Float32 are the shared small integer and REAL.
CLICKHOUSE_CUTS = ("SELECT CAST(2.7 AS Int32), toInt32(-2.7), toInt64(2.5), CAST(-3.9 AS Int16), toInt8(7.9), "
                   "toInt32('42'), toFloat32(1.5), toFloat64('2.25')")
CLICKHOUSE_CUT_VALUES = [2, -2, 2, -3, 7, 42, 1.5, 2.25]


# MySQL's two-argument CONVERT as casts; Oracle's date plus days.
CONVERTS = "SELECT CONVERT('abcdef', CHAR(3)), CONVERT('42', SIGNED), CONVERT(-7.6, SIGNED)"
CONVERT_VALUES = ["abc", 42, -8]
ORACLE_DAYS = ("SELECT CAST(TIMESTAMP '2024-03-05 13:45:10' AS DATE) + 1, CAST(TIMESTAMP '2024-03-05 13:45:10' AS DATE) - 2, "
               "CAST(TIMESTAMP '2024-03-05 13:45:10' AS DATE) + 0.5, CAST(TIMESTAMP '2024-03-05 13:45:10' AS DATE) + 1/24, "
               "CAST(TIMESTAMP '2024-03-05 13:45:10' AS DATE) - 1/3")
ORACLE_DAY_MOMENTS = [datetime.datetime(2024, 3, 6, 13, 45, 10), datetime.datetime(2024, 3, 3, 13, 45, 10),
                      datetime.datetime(2024, 3, 6, 1, 45, 10), datetime.datetime(2024, 3, 5, 14, 45, 10),
                      datetime.datetime(2024, 3, 5, 5, 45, 10)]


def run(m, cursor, sql, source, target):
    cursor.execute(m.transpile(sql, source, target, unsupported_level="ignore")[0])
    return list(cursor.fetchone())


DUCKDB_UNSIGNED_TOPS = ("SELECT CAST(255 AS UTINYINT), CAST(65535 AS USMALLINT), CAST(4294967295 AS UINTEGER), "
                        "CAST(18446744073709551615 AS UBIGINT), CAST(340282366920938463463374607431768211455 AS UHUGEINT)")
POSTGRES_SHORT_NAME_CASTS = ("SELECT CAST(2.5 AS INT8), CAST('-7' AS INT2), CAST('1.5' AS FLOAT8), "
                             "CAST('ab' AS BPCHAR), CAST('abcd' AS BPCHAR(3))")
POSTGRES_SHORT_NAME_VALUES = [3, -7, 1.5, "ab", "abc"]
UNSIGNED_TOPS = [255, 65535, 4294967295, 18446744073709551615, 340282366920938463463374607431768211455]


# T-SQL's values of CHAR(n) casts: cut and padded, LEN and comparisons without trailing blanks.
TSQL_CHARS = rows_table("casts_tsql_char", "words", [("id", "INTEGER"), ("s", "VARCHAR(20)")],
                        [(1, "abc"), (2, ""), (3, None), (4, "ab  "), (5, "Hello World")])


@pytest.fixture(scope="module")
def tsql_chars():
    return differential.engine_databases(session, TSQL_CHARS, ("sqlite", "duckdb", "postgres", "mysql"))


# PostgreSQL's || drops a CHAR's blanks, and MySQL's CHAR cast pads nothing.
@pytest.mark.parametrize("target", ["sqlite", "duckdb", "postgres", "mysql"])
def test_tsql_char_casts_pad_on_engines(m, tsql_chars, target):
    sql = ("SELECT CAST(s AS CHAR(5)) + '|', LEN(CAST(s AS CHAR(2))), IIF(CAST(s AS CHAR(4)) = 'abc ', 1, 0), "
           "IIF(CAST(s AS CHAR(4)) IN ('ab', 'x'), 1, 0) FROM words ORDER BY id")
    [written] = m.transpile(sql, read="tsql", write=target, unsupported_level="raise")
    assert [tuple(row) for row in tsql_chars[target].execute(written)] == [
        ("abc  |", 2, 1, 0), ("     |", 0, 0, 0), (None, None, 0, 0), ("ab   |", 2, 0, 1), ("Hello|", 2, 0, 0)], written


def test_casts_on_sqlite(m):
    connection = sqlite3.connect(":memory:")
    assert run(m, connection.cursor(), INTEGERS, "mysql", "sqlite") == INTEGER_VALUES
    assert run(m, connection.cursor(), ORACLE_DATE, "oracle", "sqlite") == [str(MOMENT)]
    assert run(m, connection.cursor(), QUOTIENTS, "bigquery", "sqlite") == QUOTIENT_VALUES
    assert run(m, connection.cursor(), ORACLE_QUOTIENTS, "oracle", "sqlite") == ORACLE_QUOTIENT_VALUES
    for source in ("postgres", "mysql", "tsql"):
        assert run(m, connection.cursor(), LONG_DECIMAL_TIES, source, "sqlite") == LONG_DECIMAL_TIE_VALUES
    assert run(m, connection.cursor(), POSTGRES_CHARS, "postgres", "sqlite") == POSTGRES_CHAR_VALUES
    assert run(m, connection.cursor(), POSTGRES_FLOAT_ROUNDS, "postgres", "sqlite") == POSTGRES_FLOAT_ROUND_VALUES
    assert run(m, connection.cursor(), POSTGRES_COMPARED_CHARS, "postgres", "sqlite") == POSTGRES_COMPARED_CHAR_VALUES
    assert run(m, connection.cursor(), MYSQL_FLOAT_ROUNDS, "mysql", "sqlite") == MYSQL_FLOAT_ROUND_VALUES
    for source in ("mysql", "postgres", "oracle"):
        assert run(m, connection.cursor(), NEGATIVE_PLACES, source, "sqlite") == NEGATIVE_PLACE_VALUES
    for source in ("mysql", "postgres"):
        assert [float(v) for v in run(m, connection.cursor(), UNKNOWN_ROUNDS, source, "sqlite")] == UNKNOWN_ROUND_VALUES
    assert run(m, connection.cursor(), TEXTS, "mysql", "sqlite") == TEXT_VALUES
    assert run(m, connection.cursor(), CONVERTS, "mysql", "sqlite") == CONVERT_VALUES
    assert run(m, connection.cursor(), "SELECT CAST('abcdef' AS VARCHAR(2))", "postgres", "sqlite") == ["ab"]
    assert run(m, connection.cursor(), ORACLE_WHOLE_NUMBERS, "oracle", "sqlite") == ORACLE_WHOLE_NUMBER_VALUES
    # SQLite holds no decimal: the same values as floats.
    assert run(m, connection.cursor(), ORACLE_FRACTIONS, "oracle", "sqlite") == [1.24, 8]
    assert run(m, connection.cursor(), DECIMALS, "mysql", "sqlite") == [1.24, -3, 8, 12]
    assert run(m, connection.cursor(), MYSQL_TIES, "mysql", "sqlite") == MYSQL_TIE_VALUES
    # PostgreSQL's 2.5E0 is a NUMERIC, its tie taken away from zero.
    assert run(m, connection.cursor(), POSTGRES_TIES, "postgres", "sqlite") == POSTGRES_TIE_VALUES
    assert run(m, connection.cursor(), CLICKHOUSE_CUTS, "clickhouse", "sqlite") == CLICKHOUSE_CUT_VALUES
    assert run(m, connection.cursor(), "SELECT CAST('2024-03-05 13:45:10.123' AS DateTime64(3)), "
               "CAST('2024-03-05 13:45:10' AS DateTime64(0))", "clickhouse", "sqlite") == [
        "2024-03-05 13:45:10.123", "2024-03-05 13:45:10"]
    assert run(m, connection.cursor(), ORACLE_DAYS, "oracle", "sqlite") == [
        "2024-03-06 13:45:10", "2024-03-03 13:45:10", "2024-03-06 01:45:10", "2024-03-05 14:45:10", "2024-03-05 05:45:10"]


def test_casts_on_postgres(m, postgres):
    assert run(m, postgres.cursor(), FRACTION_CASTS, "postgres", "postgres") == FRACTION_MOMENTS
    assert run(m, postgres.cursor(), INTEGERS, "mysql", "postgres") == INTEGER_VALUES
    assert run(m, postgres.cursor(), TEXTS, "mysql", "postgres") == TEXT_VALUES
    assert run(m, postgres.cursor(), ORACLE_DATE, "oracle", "postgres") == [MOMENT]
    assert run(m, postgres.cursor(), QUOTIENTS, "bigquery", "postgres") == QUOTIENT_VALUES
    assert run(m, postgres.cursor(), CONVERTS, "mysql", "postgres") == CONVERT_VALUES
    assert run(m, postgres.cursor(), ORACLE_DAYS, "oracle", "postgres") == ORACLE_DAY_MOMENTS
    assert run(m, postgres.cursor(), ORACLE_WHOLE_NUMBERS, "oracle", "postgres") == ORACLE_WHOLE_NUMBER_VALUES
    assert run(m, postgres.cursor(), MYSQL_TIES, "mysql", "postgres") == MYSQL_TIE_VALUES
    assert run(m, postgres.cursor(), POSTGRES_TIES, "postgres", "postgres") == POSTGRES_TIE_VALUES
    assert run(m, postgres.cursor(), POSTGRES_CHARS, "postgres", "postgres") == POSTGRES_CHAR_VALUES
    assert run(m, postgres.cursor(), POSTGRES_FLOAT_ROUNDS, "postgres", "postgres") == POSTGRES_FLOAT_ROUND_VALUES
    assert run(m, postgres.cursor(), POSTGRES_COMPARED_CHARS, "postgres", "postgres") == POSTGRES_COMPARED_CHAR_VALUES
    assert run(m, postgres.cursor(), NEGATIVE_PLACES, "postgres", "postgres") == NEGATIVE_PLACE_VALUES
    assert [float(v) for v in run(m, postgres.cursor(), LONG_DECIMAL_TIES, "postgres", "postgres")] == LONG_DECIMAL_TIE_VALUES
    assert [float(v) for v in run(m, postgres.cursor(), UNKNOWN_ROUNDS, "postgres", "postgres")] == UNKNOWN_ROUND_VALUES
    with pytest.raises(Exception, match="division by zero"):
        run(m, postgres.cursor(), "SELECT x / 0 FROM (SELECT 1 AS x) AS t", "bigquery", "postgres")
    assert [float(v) for v in run(m, postgres.cursor(), CLICKHOUSE_CUTS, "clickhouse", "postgres")] == CLICKHOUSE_CUT_VALUES
    # The largest unsigned values fit the wider types.
    unsigned_tops = "SELECT CAST(255 AS UInt8), CAST(65535 AS UInt16), CAST(4294967295 AS UInt32), " \
                    "CAST(18446744073709551615 AS UInt64)"
    assert [int(v) for v in run(m, postgres.cursor(), unsigned_tops, "clickhouse", "postgres")] == [
        255, 65535, 4294967295, 18446744073709551615]
    assert [int(v) for v in run(m, postgres.cursor(), DUCKDB_UNSIGNED_TOPS, "duckdb", "postgres")] == UNSIGNED_TOPS


def test_clickhouse_cuts_on_mariadb(m, mariadb):
    assert [float(v) for v in run(m, mariadb.cursor(), CLICKHOUSE_CUTS, "clickhouse", "mysql")] == CLICKHOUSE_CUT_VALUES


# The wrapped types cast and store as their inner type; the unsigned column holds its largest value.
WRAPPED_CUTS = ("SELECT CAST(2.7 AS Nullable(UInt16)), CAST(65535 AS LowCardinality(Nullable(UInt16))), "
                "CAST(-2.7 AS Nullable(Int32)), CAST(12 AS Nullable(LowCardinality(String)))")
WRAPPED_CUT_VALUES = [2, 65535, -2, "12"]
WRAPPED_TABLE = ("CREATE TABLE wrapped (a UInt16, b String, c DateTime64(3), d Nullable(Float64), "
                 "e LowCardinality(String))")
WRAPPED_ROW = "INSERT INTO wrapped VALUES (65535, 'x', '2024-03-05 13:45:10.123', NULL, 'y')"


def wrapped_types_on(m, connection, target):
    cursor = connection.cursor()
    assert [v if isinstance(v, str) else int(v) for v in run(m, cursor, WRAPPED_CUTS, "clickhouse", target)] == \
        WRAPPED_CUT_VALUES
    cursor.execute("DROP TABLE IF EXISTS wrapped")
    # MySQL's DATETIME and SQLite's text hold the wall-clock time of ClickHouse's instant (noted).
    level = None if target in ("mysql", "sqlite") else "raise"
    cursor.execute(m.transpile(WRAPPED_TABLE, "clickhouse", target, unsupported_level=level)[0])
    cursor.execute(WRAPPED_ROW)
    cursor.execute("SELECT a, b, d, e FROM wrapped")
    assert list(cursor.fetchone()) == [65535, "x", None, "y"]
    cursor.execute("DROP TABLE wrapped")


@pytest.mark.parametrize("target", ["sqlite", "postgres", "mysql"])
def test_clickhouse_wrapped_types_on_engines(m, request, target):
    if target == "sqlite":
        wrapped_types_on(m, sqlite3.connect(":memory:"), target)
    else:
        wrapped_types_on(m, request.getfixturevalue("postgres" if target == "postgres" else "mariadb"), target)


# MySQL's ROUND of a column takes a float's tie to the even neighbour and a decimal's away from
# zero, as PostgreSQL's does by the column's type.
def test_round_of_a_column_by_its_type(m, postgres, mariadb):
    for cursor, target, double in [(mariadb.cursor(), "mysql", "DOUBLE"), (postgres.cursor(), "postgres", "DOUBLE PRECISION")]:
        cursor.execute("DROP TABLE IF EXISTS round_ties")
        cursor.execute(f"CREATE TEMPORARY TABLE round_ties (f {double}, d DECIMAL(5, 1), i INT)")
        cursor.execute("INSERT INTO round_ties VALUES (2.5, 2.5, 3), (-0.5, -0.5, -3)")
        sql = m.transpile("SELECT ROUND(f), ROUND(d), ROUND(i) FROM round_ties ORDER BY i", "mysql", target,
                          unsupported_level="raise")[0]
        cursor.execute(sql)
        assert [[float(v) for v in row] for row in cursor.fetchall()] == [[-0.0, -1, -3], [2, 3, 3]], target
        cursor.execute("DROP TABLE round_ties")


# PostgreSQL rounds only a NUMERIC to places: MySQL's ROUND of a float gives the values there
# that it gives on MariaDB, without a note.
def test_mysql_float_rounds_on_postgres(m, postgres, mariadb):
    values = []
    for cursor, target in [(mariadb.cursor(), "mysql"), (postgres.cursor(), "postgres")]:
        cursor.execute(m.transpile(MYSQL_FLOAT_ROUNDS, "mysql", target, unsupported_level="raise")[0])
        values.append([float(v) for v in cursor.fetchone()])
    assert values == [MYSQL_FLOAT_ROUND_VALUES] * 2


FRACTION_CASTS = "SELECT CAST('2024-03-05 13:45:10.123456' AS TIMESTAMP), CAST('2024-03-05 13:45:10.123456' AS TIMESTAMP(3))"
FRACTION_MOMENTS = [datetime.datetime(2024, 3, 5, 13, 45, 10, 123456), datetime.datetime(2024, 3, 5, 13, 45, 10, 123000)]


# ClickHouse's DateTime64 columns keep their digits of the second on MariaDB (its wall-clock
# time noted).
def test_clickhouse_datetime64_columns_on_mariadb(m, mariadb):
    cursor = mariadb.cursor()
    cursor.execute("DROP TABLE IF EXISTS moments64")
    with pytest.warns(UserWarning, match=INSTANT):
        create = m.transpile("CREATE TABLE moments64 (a DateTime64(3), b DateTime64(6))", "clickhouse", "mysql")
    cursor.execute(create[0])
    cursor.execute("INSERT INTO moments64 VALUES ('2024-03-05 13:45:10.123456', '2024-03-05 13:45:10.123456')")
    cursor.execute("SELECT a, b FROM moments64")
    assert list(cursor.fetchone()) == [datetime.datetime(2024, 3, 5, 13, 45, 10, 123000),
                                       datetime.datetime(2024, 3, 5, 13, 45, 10, 123456)]
    cursor.execute("DROP TABLE moments64")


# ClickHouse's DateTime64 columns keep their digits of the second on PostgreSQL, as instants.
def test_clickhouse_datetime64_columns_on_postgres(m, postgres):
    cursor = postgres.cursor()
    cursor.execute("DROP TABLE IF EXISTS moments64")
    with pytest.warns(UserWarning, match=NAMED_ZONE):
        create = m.transpile("CREATE TABLE moments64 (a DateTime64(3), b DateTime64(6, 'UTC'))", "clickhouse", "postgres")
    cursor.execute(create[0])
    cursor.execute("INSERT INTO moments64 VALUES ('2024-03-05 13:45:10.123456+00', '2024-03-05 13:45:10.123456+00')")
    cursor.execute("SELECT a AT TIME ZONE 'UTC', b AT TIME ZONE 'UTC' FROM moments64")
    assert list(cursor.fetchone()) == [datetime.datetime(2024, 3, 5, 13, 45, 10, 123000),
                                       datetime.datetime(2024, 3, 5, 13, 45, 10, 123456)]
    cursor.execute("DROP TABLE moments64")


# PostgreSQL's timestamp columns keep their microseconds on MariaDB.
def test_timestamp_columns_keep_their_fraction_on_mariadb(m, mariadb):
    cursor = mariadb.cursor()
    cursor.execute("DROP TABLE IF EXISTS moments")
    # (MySQL's TIMESTAMP holds the years 1970 to 2038 only, noted.)
    with pytest.warns(UserWarning, match="from 1970 to 2038 only"):
        create = m.transpile("CREATE TEMPORARY TABLE moments (a TIMESTAMP, b TIMESTAMPTZ)", "postgres", "mysql")
    cursor.execute(create[0])
    cursor.execute("INSERT INTO moments VALUES ('2024-03-05 13:45:10.123456', '2024-03-05 13:45:10.123456')")
    cursor.execute("SELECT a, b FROM moments")
    assert list(cursor.fetchone()) == [datetime.datetime(2024, 3, 5, 13, 45, 10, 123456)] * 2
    cursor.execute("DROP TABLE moments")


def test_casts_on_mariadb(m, mariadb):
    for source in ("postgres", "spark"):
        assert run(m, mariadb.cursor(), FRACTION_CASTS, source, "mysql") == FRACTION_MOMENTS
    assert run(m, mariadb.cursor(), INTEGERS, "mysql", "mysql") == INTEGER_VALUES
    assert run(m, mariadb.cursor(), TEXTS, "mysql", "mysql") == TEXT_VALUES
    # MySQL's own UNSIGNED wraps a negative value.
    assert run(m, mariadb.cursor(), "SELECT CAST(-1 AS UNSIGNED)", "mysql", "mysql") == [2**64 - 1]
    assert [int(v) for v in run(m, mariadb.cursor(), DUCKDB_UNSIGNED_TOPS, "duckdb", "mysql")] == UNSIGNED_TOPS
    assert run(m, mariadb.cursor(), POSTGRES_SHORT_NAME_CASTS, "postgres", "mysql") == POSTGRES_SHORT_NAME_VALUES
    assert run(m, mariadb.cursor(), ORACLE_DATE, "oracle", "mysql") == [MOMENT]
    assert run(m, mariadb.cursor(), CONVERTS, "mysql", "mysql") == CONVERT_VALUES
    assert run(m, mariadb.cursor(), ORACLE_DAYS, "oracle", "mysql") == ORACLE_DAY_MOMENTS
    assert run(m, mariadb.cursor(), ORACLE_WHOLE_NUMBERS, "oracle", "mysql") == ORACLE_WHOLE_NUMBER_VALUES
    assert run(m, mariadb.cursor(), ORACLE_FRACTIONS, "oracle", "mysql") == ORACLE_FRACTION_VALUES
    assert run(m, mariadb.cursor(), DECIMALS, "mysql", "mysql") == DECIMAL_VALUES
    assert run(m, mariadb.cursor(), MYSQL_TIES, "mysql", "mysql") == MYSQL_TIE_VALUES
    assert run(m, mariadb.cursor(), MYSQL_FLOAT_ROUNDS, "mysql", "mysql") == MYSQL_FLOAT_ROUND_VALUES
    assert run(m, mariadb.cursor(), NEGATIVE_PLACES, "mysql", "mysql") == NEGATIVE_PLACE_VALUES
    assert [float(v) for v in run(m, mariadb.cursor(), LONG_DECIMAL_TIES, "mysql", "mysql")] == LONG_DECIMAL_TIE_VALUES
    assert [float(v) for v in run(m, mariadb.cursor(), UNKNOWN_ROUNDS, "mysql", "mysql")] == UNKNOWN_ROUND_VALUES


# Another dialect's type name is written as the target writes the type it names, which is what
# the target reads it back as (BigQuery's BYTES read in PostgreSQL is its BYTEA).
@pytest.mark.parametrize("dialect, written", [("postgres", "BYTEA"), ("duckdb", "BLOB"), ("sqlite", "BLOB"),
                                              ("redshift", "VARBYTE"), ("oracle", "BLOB")])
def test_foreign_binary_name_holds_still(dialect, written):
    once = m.format_sql("SELECT CAST(a AS BYTES)", dialect=dialect)
    assert once == f"SELECT\n  CAST(a AS {written})"
    assert m.format_sql(once, dialect=dialect) == once


# MySQL's CAST takes BINARY, not VARBINARY: without a length the two keep the same bytes.
@pytest.mark.parametrize("source, sql", [("bigquery", "SELECT CAST(a AS BYTES)"), ("postgres", "SELECT CAST(a AS BYTEA)")])
def test_binary_casts_into_mysql(source, sql):
    assert m.transpile(sql, source, "mysql", unsupported_level="raise") == ["SELECT CAST(a AS BINARY)"]


# Exasol's TIMESTAMP WITH LOCAL TIME ZONE keeps the places it names (its literal's type names
# them too); a zoned text of its own offset or zone is read in Exasol's session zone, noted.
@pytest.mark.parametrize("source, target, sql, text", [
    ("exasol", "postgres", "SELECT CAST(x AS TIMESTAMP(6) WITH LOCAL TIME ZONE), CAST(x AS TIMESTAMP WITH LOCAL TIME ZONE)",
     "SELECT CAST(x AS TIMESTAMPTZ(6)), CAST(x AS TIMESTAMPTZ)"),
    ("exasol", "trino", "CREATE TABLE t (a TIMESTAMP(6) WITH LOCAL TIME ZONE)", "CREATE TABLE t (a TIMESTAMP(6) WITH TIME ZONE)"),
    ("exasol", "exasol", "SELECT CAST(x AS TIMESTAMP(6) WITH LOCAL TIME ZONE)", "SELECT CAST(x AS TIMESTAMP(6) WITH LOCAL TIME ZONE)"),
    ("postgres", "exasol", "SELECT CAST('2024-01-02 03:04:05' AS TIMESTAMPTZ)",
     "SELECT CAST('2024-01-02 03:04:05' AS TIMESTAMP WITH LOCAL TIME ZONE)"),
    *[(source, "exasol", sql, "!Unsupported: a zoned timestamp text of its own offset or zone, which Exasol reads in the "
       "session's zone, is not supported in exasol")
      for source, sql in (("postgres", "SELECT TIMESTAMPTZ '2024-01-02 03:04:05+02'"),
                          ("duckdb", "SELECT CAST('2024-01-02 03:04:05 UTC' AS TIMESTAMPTZ)"),
                          ("trino", "SELECT CAST('2024-01-02 03:04:05 Europe/Berlin' AS TIMESTAMP WITH TIME ZONE)"))],
])
def test_exasol_session_zone_timestamps(m, source, target, sql, text):
    check([(source, target, sql, text, "raise")])
