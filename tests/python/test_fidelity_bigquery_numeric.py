"""BigQuery's NUMERIC (and its DECIMAL) holds 29 whole and 9 fractional digits and a cast to it
rounds to the ninth place, half away from zero; the targets' bare DECIMAL holds other digits
(MySQL's and Spark's 10 and none, T-SQL's 18 and none, Trino's 38 and none, PostgreSQL's any),
so it is written with BigQuery's precision and scale."""

import pytest

from engines import known_values
from engines.value_table import value_table
from transpiled import check

VALUE_TABLE = value_table("fidelity")

CASES = [
    # 0.0000000016 is 0.000000002 at nine places: PostgreSQL's bare NUMERIC kept 1.6, MySQL's 0.
    ("bigquery", "SELECT CAST('0.0000000016' AS NUMERIC) * 1000000000, CAST('-0.0000000005' AS DECIMAL) * 1000000000",
     [(2, -1)]),
    ("bigquery", "SELECT CAST(2.5 AS NUMERIC), CAST('-7.25' AS DECIMAL), CAST('12345678901234567890.5' AS NUMERIC)",
     [(2.5, -7.25, 12345678901234567890.5)]),
]

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(VALUE_TABLE, CASES, {}, {})


# Precision and scale written out elsewhere too, with a DDL column as a cast; an explicit
# NUMERIC(p, s) is kept as written.
@pytest.mark.parametrize("target, written", [
    ("athena", "SELECT CAST(x AS DECIMAL(38, 9)), TRY_CAST(x AS DECIMAL(38, 9)), CAST(x AS DECIMAL(10, 2)) FROM t"),
    ("trino", "SELECT CAST(x AS DECIMAL(38, 9)), TRY_CAST(x AS DECIMAL(38, 9)), CAST(x AS DECIMAL(10, 2)) FROM t"),
    ("snowflake", "SELECT CAST(x AS DECIMAL(38, 9)), TRY_CAST(x AS DECIMAL(38, 9)), CAST(x AS DECIMAL(10, 2)) FROM t"),
    ("spark", "SELECT CAST(x AS DECIMAL(38, 9)), TRY_CAST(x AS DECIMAL(38, 9)), CAST(x AS DECIMAL(10, 2)) FROM t"),
    ("tsql", "SELECT CAST(x AS NUMERIC(38, 9)), TRY_CAST(x AS NUMERIC(38, 9)), CAST(x AS NUMERIC(10, 2)) FROM t"),
    ("clickhouse", "SELECT CAST(x AS Decimal(38, 9)), accurateCastOrNull(x, 'Decimal(38, 9)'), CAST(x AS Decimal(10, 2)) FROM t"),
    ("oracle", "SELECT CAST(x AS NUMBER(38, 9)), CAST(x AS NUMBER(38, 9) DEFAULT NULL ON CONVERSION ERROR), "
               "CAST(x AS NUMBER(10, 2)) FROM t"),
])
def test_bigquery_numeric_keeps_its_digits(m, target, written):
    sql = "SELECT CAST(x AS NUMERIC), SAFE_CAST(x AS DECIMAL), CAST(x AS NUMERIC(10, 2)) FROM t"
    assert m.transpile(sql, read="bigquery", write=target, unsupported_level="raise") == [written]


def test_bigquery_numeric_columns_keep_their_digits():
    check([
        ("bigquery", "mysql", "CREATE TABLE t (a NUMERIC, b DECIMAL)", "CREATE TABLE t (a DECIMAL(38, 9), b DECIMAL(38, 9))"),
        ("bigquery", "redshift", "CREATE TABLE t (a NUMERIC)", "CREATE TABLE t (a DECIMAL(38, 9))"),
    ])
