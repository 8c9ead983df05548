"""Operators, types and formats of one dialect carried to targets that lack them: each target
gets a form it runs with the same meaning, or the transpile refuses with the construct named."""

import _trelvane_sql as m
import pytest

from transpiled import check

INTEGER_DIVISION = [
    # DIV truncates toward zero and gives NULL for a zero divisor; a nonzero number stays bare.
    ("mysql", "tsql", "SELECT a DIV b, 7 DIV 2 FROM t", "SELECT CAST(a / NULLIF(b, 0) AS BIGINT), CAST(7 / 2 AS BIGINT) FROM t"),
    ("mysql", "fabric", "SELECT a DIV b FROM t", "SELECT CAST(a / NULLIF(b, 0) AS BIGINT) FROM t"),
    # Snowflake rounds a quotient to six places: TRUNC of it is exact for a divisor up to a million.
    ("mysql", "snowflake", "SELECT a DIV b, a DIV 1000 FROM t",
     "SELECT CAST((a - MOD(a, NULLIF(b, 0))) / NULLIF(b, 0) AS BIGINT), CAST(TRUNC(a / 1000) AS BIGINT) FROM t"),
    ("mysql", "oracle", "SELECT a DIV b FROM t", "SELECT CAST(TRUNC(a / NULLIF(b, 0)) AS INT) FROM t"),
    ("mysql", "trino", "SELECT (a + 1) DIV (b - 1) FROM t",
     "SELECT CAST(TRUNCATE((a + 1) / NULLIF((b - 1), 0)) AS BIGINT) FROM t"),
    ("hive", "dune", "SELECT a DIV b FROM t", "SELECT CAST(TRUNCATE(a / NULLIF(b, 0)) AS BIGINT) FROM t"),
    # MySQL divides an operand that may be no integer as a DECIMAL; PostgreSQL's DIV takes no double.
    ("mysql", "postgres", "SELECT a DIV b, a DIV 2, a DIV 0, 7 DIV 2.5 FROM t",
     "SELECT DIV(CAST(a AS DECIMAL), NULLIF(CAST(b AS DECIMAL), 0)), DIV(CAST(a AS DECIMAL), 2), "
     "DIV(CAST(a AS DECIMAL), NULLIF(0, 0)), DIV(7, 2.5) FROM t"),
    ("mysql", "cockroachdb", "SELECT a DIV b FROM t", "SELECT a // NULLIF(b, 0) FROM t"),
    ("mysql", "materialize", "SELECT a DIV b FROM t", "SELECT CAST(TRUNC(a / NULLIF(b, 0)) AS BIGINT) FROM t"),
    ("mysql", "redshift", "SELECT a DIV b FROM t", "SELECT CAST(TRUNC(a / NULLIF(b, 0)) AS BIGINT) FROM t"),
    ("mysql", "datafusion", "SELECT a DIV b FROM t", "SELECT CAST(trunc(a / nullif(b, 0)) AS BIGINT) FROM t"),
    ("mysql", "solr", "SELECT a DIV b FROM t", "SELECT CAST(TRUNCATE(a / NULLIF(b, 0)) AS BIGINT) FROM t"),
    ("mysql", "hana", "SELECT a DIV b FROM t", "!Unsupported: integer division (DIV) is not supported in hana"),
    # Targets with an integer division of their own keep it.
    ("mysql", "exasol", "SELECT a DIV b FROM t", "SELECT DIV(a, b) FROM t"),
    ("mysql", "spark", "SELECT a DIV b FROM t", "SELECT a DIV b FROM t"),
    ("mysql", "mysql", "SELECT a DIV b FROM t", "SELECT a DIV b FROM t"),
]

DECIMALS = [
    # A precision alone has the scale 0 in Fabric; Vertica's default scale is 15.
    ("fabric", "vertica", "SELECT CAST(x AS DECIMAL(10)), CAST(y AS NUMERIC(12, 2)) FROM t",
     "SELECT CAST(x AS DECIMAL(10, 0)), CAST(y AS DECIMAL(12, 2)) FROM t"),
    ("fabric", "vertica", "CREATE TABLE t (x DECIMAL(10), y DECIMAL(10, 2))",
     "CREATE TABLE t (x DECIMAL(10, 0), y DECIMAL(10, 2))"),
    ("fabric", "fabric", "SELECT CAST(x AS DECIMAL(10)) FROM t", "SELECT CAST(x AS DECIMAL(10)) FROM t"),
    ("fabric", "postgres", "SELECT CAST(x AS DECIMAL(10)) FROM t", "SELECT CAST(x AS DECIMAL(10)) FROM t"),
]

DATE_NAMES = [
    # ClickHouse's own dateName stays as read, without a note.
    ("clickhouse", "clickhouse", "SELECT dateName('year', d), dateName('month', d) FROM t",
     "SELECT dateName('year', d), dateName('month', d) FROM t"),
    ("clickhouse", "postgres", "SELECT dateName('month', d) FROM t", "SELECT TO_CHAR(d, 'FMMonth') FROM t"),
    ("clickhouse", "tsql", "SELECT dateName('year', d) FROM t", "SELECT DATENAME(YEAR, d) FROM t"),
    ("clickhouse", "tsql", "SELECT dateName('week', d) FROM t",
     "!Unsupported: ClickHouse's dateName of a part other than the month or the weekday is not supported in tsql"),
    ("clickhouse", "duckdb", "SELECT dateName('year', d) FROM t",
     "!Unsupported: ClickHouse's dateName of a part other than the month or the weekday is not supported in duckdb"),
]

SIGNED_CASTS = [
    # Doris and StarRocks read MySQL's SIGNED and UNSIGNED casts, and carry them as MySQL does.
    ("doris", "postgres", "SELECT CAST(x AS SIGNED) FROM t", "SELECT CAST(x AS BIGINT) FROM t"),
    ("starrocks", "duckdb", "SELECT CAST(x AS SIGNED INTEGER), CAST(y AS UNSIGNED) FROM t",
     "SELECT CAST(x AS BIGINT), CAST(y AS UBIGINT) FROM t"),
    ("doris", "snowflake", "SELECT CAST(y AS UNSIGNED) FROM t",
     "!Unsupported: an unsigned 64-bit integer cast is not supported in snowflake"),
    ("doris", "doris", "SELECT CAST(x AS SIGNED), CAST(y AS UNSIGNED) FROM t",
     "SELECT CAST(x AS SIGNED), CAST(y AS UNSIGNED) FROM t"),
]

ZONED_TIMESTAMPS = [
    # DATETIMEOFFSET is a timestamp with its zone, its digits of the second kept up to six
    # (seven by default), as a zoned timestamp of PostgreSQL reaches each target.
    ("tsql", "trino", "SELECT CAST(x AS DATETIMEOFFSET), CAST(y AS DATETIMEOFFSET(3)) FROM t",
     "SELECT CAST(x AS TIMESTAMP(7) WITH TIME ZONE), CAST(y AS TIMESTAMP(3) WITH TIME ZONE) FROM t"),
    ("fabric", "clickhouse", "SELECT CAST(x AS DATETIMEOFFSET(3)) FROM t", "SELECT CAST(x AS DateTime64(3)) FROM t"),
    ("fabric", "postgres", "SELECT CAST(x AS DATETIMEOFFSET) FROM t", "SELECT CAST(x AS TIMESTAMPTZ(6)) FROM t"),
    # SQLite's DATETIME keeps no fraction of the second.
    ("tsql", "sqlite", "SELECT CAST(x AS DATETIMEOFFSET(3)) FROM t",
     "!Unsupported: a timestamp's places of the second, which SQLite's DATETIME drops, is not supported in sqlite"),
    ("tsql", "mysql", "SELECT CAST(x AS DATETIMEOFFSET(3)) FROM t", "SELECT TIMESTAMP(x) FROM t"),
    ("fabric", "tsql", "SELECT CAST(x AS DATETIMEOFFSET) FROM t", "SELECT CAST(x AS DATETIMEOFFSET(6)) FROM t"),
]

DATE_FORMATS = [
    # formatDateTime shares MySQL's specifiers but for the ISO week and its year.
    ("mysql", "clickhouse", "SELECT DATE_FORMAT(d, '%Y-%m-%d %H:%i:%s'), DATE_FORMAT(d, '%M %W %v %x %%') FROM t",
     "SELECT formatDateTime(d, '%Y-%m-%d %H:%i:%s'), formatDateTime(d, '%M %W %V %G %%') FROM t"),
    ("mysql", "clickhouse", "SELECT DATE_FORMAT('2024-01-02', '%Y') FROM t",
     "SELECT formatDateTime(CAST('2024-01-02' AS DateTime), '%Y') FROM t"),
    ("trino", "clickhouse", "SELECT DATE_FORMAT(d, '%Y %b %a') FROM t", "SELECT formatDateTime(d, '%Y %b %a') FROM t"),
    # It pads what MySQL leaves unpadded, and its %f follows the value's precision.
    ("mysql", "clickhouse", "SELECT DATE_FORMAT(d, '%e') FROM t",
     "!Unsupported: a DATE_FORMAT format with %e is not supported in clickhouse"),
    ("mysql", "clickhouse", "SELECT DATE_FORMAT(d, '%f') FROM t",
     "!Unsupported: a DATE_FORMAT format with %f is not supported in clickhouse"),
    ("mysql", "clickhouse", "SELECT DATE_FORMAT(d, f) FROM t",
     "!Unsupported: a DATE_FORMAT format that is not a literal is not supported in clickhouse"),
    ("clickhouse", "clickhouse", "SELECT DATE_FORMAT(d, '%M %i') FROM t", "SELECT DATE_FORMAT(d, '%M %i') FROM t"),
    # A number model formats no date: the date-formatting calls cannot take it; Spark's TO_CHAR can.
    ("postgres", "duckdb", "SELECT TO_CHAR(1.5, '999D99') FROM t",
     "!Unsupported: TO_CHAR of a number format model is not supported in duckdb"),
    ("postgres", "duckdb", "SELECT TO_CHAR(d, 'YYYY-MM-DD') FROM t", "SELECT STRFTIME(d, '%Y-%m-%d') FROM t"),
    ("oracle", "trino", "SELECT TO_CHAR(x, 'FM0.00') FROM t",
     "!Unsupported: TO_CHAR of a number format model is not supported in trino"),
    ("postgres", "hive", "SELECT TO_CHAR(1.5, '999D99') FROM t",
     "!Unsupported: TO_CHAR of a number format model is not supported in hive"),
    ("postgres", "spark", "SELECT TO_CHAR(1.5, '999D99'), TO_CHAR(d, 'YYYY-MM-DD') FROM t",
     "SELECT TO_CHAR(1.5, '999D99'), DATE_FORMAT(d, 'yyyy-MM-dd') FROM t"),
]


DATE_STEPS = [
    # Snowflake's one call for date steps is DATEADD(unit, n, d); DATE_SUB's amount is negated.
    ("mysql", "snowflake", "SELECT DATE_ADD(d, INTERVAL x DAY), DATE_SUB(d, INTERVAL 1 DAY), DATE_ADD(d, INTERVAL 2 HOUR) FROM t",
     "SELECT DATEADD(DAY, x, d), DATEADD(DAY, -1, d), DATEADD(HOUR, 2, CAST(d AS TIMESTAMP)) FROM t"),
    ("mysql", "snowflake", "SELECT DATE_SUB(d, INTERVAL x + 1 WEEK) FROM t", "SELECT DATEADD(WEEK, -(x + 1), d) FROM t"),
    ("mysql", "snowflake", "SELECT DATE_ADD(d, INTERVAL '1 2' DAY_HOUR) FROM t",
     "!Unsupported: MySQL's compound interval unit DAY_HOUR is not supported in snowflake"),
    # The PostgreSQL descendants add the interval to the date.
    ("mysql", "materialize", "SELECT DATE_ADD(d, INTERVAL x DAY), DATE_SUB(d, INTERVAL 1 DAY) FROM t",
     "SELECT d + INTERVAL '1 DAY' * x, d - INTERVAL '1 DAY' FROM t"),
    ("mysql", "cockroachdb", "SELECT DATE_ADD(d, INTERVAL 2 HOUR) FROM t", "SELECT d + INTERVAL '2' HOUR FROM t"),
    # TIMESTAMPADD is the one call for steps of Vertica, Druid and Solr.
    ("mysql", "vertica", "SELECT DATE_ADD(d, INTERVAL x DAY), DATE_SUB(d, INTERVAL 1 DAY) FROM t",
     "SELECT TIMESTAMPADD(DAY, x, d), TIMESTAMPADD(DAY, -1, d) FROM t"),
    ("mysql", "druid", "SELECT DATE_ADD(d, INTERVAL 2 HOUR) FROM t", "SELECT TIMESTAMPADD(HOUR, 2, CAST(d AS TIMESTAMP)) FROM t"),
    ("mysql", "solr", "SELECT DATE_SUB(d, INTERVAL x MONTH) FROM t", "SELECT TIMESTAMPADD(MONTH, -x, d) FROM t"),
    ("vertica", "druid", "SELECT DATE_ADD('day', 1, d), TIMESTAMPADD(day, 1, d) FROM t",
     "SELECT TIMESTAMPADD(DAY, 1, d), TIMESTAMPADD(DAY, 1, d) FROM t"),
    # Tableau's DATEADD takes the unit as a lower-case string.
    ("mysql", "tableau", "SELECT DATE_ADD(d, INTERVAL x DAY), DATE_SUB(d, INTERVAL 1 MONTH) FROM t",
     "SELECT DATEADD('day', x, d), DATEADD('month', -1, d) FROM t"),
    ("tableau", "tableau", "SELECT DATEADD('day', 1, d), DATEADD('quarter', 1, d) FROM t",
     "SELECT DATEADD('day', 1, d), DATEADD('quarter', 1, d) FROM t"),
    ("tsql", "tableau", "SELECT DATEADD(dd, 1, d) FROM t", "SELECT DATEADD('day', 1, d) FROM t"),
    # Dune is Trino underneath: its DATE_ADD takes the unit as a string, first.
    ("dune", "dune", "SELECT DATE_ADD('day', 1, d) FROM t", "SELECT DATE_ADD('DAY', 1, d) FROM t"),
    ("mysql", "dune", "SELECT DATE_SUB(d, INTERVAL 1 DAY), DATE_ADD(d, INTERVAL x MONTH) FROM t",
     "SELECT DATE_ADD('DAY', -1, d), DATE_ADD('MONTH', CAST(x AS BIGINT), d) FROM t"),
    ("generic", "dune", "SELECT DATEADD(day, 1, d) FROM t", "SELECT DATE_ADD('DAY', 1, d) FROM t"),
]


def test_integer_division_takes_the_targets_form():
    check([row + ("raise",) for row in INTEGER_DIVISION])


def test_a_decimal_keeps_its_scale():
    check([row + ("raise",) for row in DECIMALS])


def test_date_formats_reach_the_targets_formatting_call():
    check([row + ("raise",) for row in DATE_FORMATS])


def test_mysql_date_steps_take_the_targets_call():
    check([row + ("raise",) for row in DATE_STEPS])


def test_signed_casts_of_the_mysql_variants():
    check([row + ("raise",) for row in SIGNED_CASTS])


def test_clickhouse_date_names():
    check([row + ("raise",) for row in DATE_NAMES])


def test_zoned_timestamps_keep_zone_and_digits():
    check([row + ("raise",) for row in ZONED_TIMESTAMPS])
    # Exasol keeps three digits of the second: six are refused, not cut.
    with pytest.raises(m.GenerateError, match="digits of the second beyond the third"):
        m.transpile("SELECT CAST(x AS DATETIMEOFFSET) FROM t", "tsql", "exasol", unsupported_level="raise")
