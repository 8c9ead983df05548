"""Data types of one dialect written for another as the target's own type: national character
types where the target has none, names only a few dialects have (MEDIUMINT, MONEY, NUMBER,
SYSNAME, BYTEINT, CLOB), Oracle's types outside Oracle, and the types HANA, Oracle and BigQuery
write without the parameters they do not take. Each target reads its own output back, and
keeps no name of another dialect's that it would read only as a user-defined type."""

import re
import warnings

import pytest

import _trelvane_sql as m
from transpiled import check

CASTS = [
    # National types into targets without them: their own character type of that length.
    ("tsql", "dremio", "SELECT CAST(x AS NVARCHAR(10)), CAST(x AS NCHAR(3)), CAST(x AS NVARCHAR), CAST(x AS NVARCHAR(MAX))",
     "SELECT CAST(x AS VARCHAR(10)), CAST(x AS VARCHAR(3)), CAST(x AS VARCHAR(30)), CAST(x AS VARCHAR)"),
    ("tsql", "exasol", "SELECT CAST(x AS NVARCHAR(10)), CAST(x AS NCHAR(3)), CAST(x AS NVARCHAR(MAX))",
     "SELECT CAST(x AS VARCHAR(10)), CAST(x AS CHAR(3)), CAST(x AS LONG VARCHAR)"),
    ("tsql", "clickhouse", "SELECT CAST(x AS NVARCHAR(10)), CAST(x AS NCHAR(3)), CAST(x AS NVARCHAR)",
     "SELECT CAST(x AS Nullable(String)), CAST(x AS Nullable(String)), CAST(x AS Nullable(String))"),
    ("snowflake", "clickhouse", "SELECT CAST(x AS ARRAY<NVARCHAR(10)>), CAST(x AS NVARCHAR2(5))",
     "SELECT CAST(x AS Array(Nullable(String))), CAST(x AS Nullable(String))"),
    ("snowflake", "dremio", "SELECT CAST(x AS NCHAR(3)), CAST(x AS NVARCHAR2(5))",
     "SELECT CAST(x AS VARCHAR(3)), CAST(x AS VARCHAR(5))"),
    # Targets that have them keep them; a dialect's own text is written as read.
    ("tsql", "snowflake", "SELECT CAST(x AS NCHAR(3))", "SELECT SUBSTRING(CAST(x AS VARCHAR) || '   ', 1, 3)"),
    ("tsql", "hana", "SELECT CAST(x AS NVARCHAR(10))", "SELECT CAST(x AS NVARCHAR(10))"),
    ("tsql", "postgres", "SELECT CAST(x AS XML)", "SELECT CAST(x AS XML)"),
    ("exasol", "exasol", "SELECT CAST(x AS NVARCHAR(10)), CAST(x AS NCHAR(3))",
     "SELECT CAST(x AS NVARCHAR(10)), CAST(x AS NCHAR(3))"),
    ("clickhouse", "clickhouse", "SELECT CAST(x AS NVARCHAR(10))", "SELECT CAST(x AS NVARCHAR(10))"),
    # Oracle's types outside Oracle, in each target's spelling; Fabric has no national types.
    ("oracle", "trino", "SELECT CAST(x AS NCHAR(3)), CAST(x AS NVARCHAR2(10)), CAST(x AS NCLOB), CAST(x AS BLOB), "
     "CAST(x AS BINARY_FLOAT)",
     "SELECT CAST(x AS CHAR(3)), CAST(x AS VARCHAR(10)), CAST(x AS VARCHAR), CAST(x AS VARBINARY), CAST(x AS REAL)"),
    ("oracle", "clickhouse", "SELECT CAST(x AS NVARCHAR2(10)), CAST(x AS CLOB)",
     "SELECT CAST(x AS Nullable(String)), CAST(x AS Nullable(String))"),
    ("oracle", "fabric", "SELECT CAST(x AS NCHAR(3)), CAST(x AS NVARCHAR2(10)), CAST(x AS NCLOB)",
     "SELECT CAST(x AS CHAR(3)), CAST(x AS VARCHAR(10)), CAST(x AS VARCHAR(MAX))"),
    ("oracle", "bigquery", "SELECT CAST(x AS NCHAR(3)), CAST(x AS LONG RAW), CAST(x AS RAW(16))",
     "SELECT SUBSTRING(CAST(x AS STRING) || '   ', 1, 3), CAST(x AS BYTES), CAST(x AS BYTES)"),
    # HANA's DATE-and-time of whole seconds; its TIMESTAMP and TIME take no precision.
    ("oracle", "hana", "SELECT CAST(x AS DATE), CAST(x AS TIMESTAMP(3))",
     "SELECT CAST(x AS SECONDDATE), CAST(x AS TIMESTAMP)"),
    ("postgres", "hana", "SELECT CAST(x AS TIME(3)), CAST(x AS TIMESTAMPTZ(3))", "SELECT CAST(x AS TIME), CAST(x AS TIMESTAMP)"),
    # MySQL's TEXT(n): Oracle's CLOB takes no length, HANA's NVARCHAR at most 5000.
    ("mysql", "oracle", "SELECT CAST(x AS TEXT(10))", "SELECT CAST(x AS CLOB)"),
    ("mysql", "hana", "SELECT CAST(x AS TEXT(10)), CAST(x AS TEXT(9000))", "SELECT CAST(x AS NVARCHAR(10)), CAST(x AS NCLOB)"),
    # Names a few dialects have, as the shared type they hold.
    ("mysql", "trino", "SELECT CAST(x AS MEDIUMINT)", "SELECT CAST(x AS INTEGER)"),
    ("mysql", "fabric", "SELECT CAST(x AS LONGTEXT), CAST(x AS MEDIUMINT)", "SELECT CAST(x AS VARCHAR(MAX)), CAST(x AS INTEGER)"),
    ("mysql", "dremio", "SELECT CAST(x AS LONGTEXT), CAST(x AS TINYBLOB)", "SELECT CAST(x AS VARCHAR), CAST(x AS VARBINARY)"),
    ("mysql", "snowflake", "SELECT CAST(x AS LONGTEXT)", "SELECT CAST(x AS VARCHAR)"),
    ("postgres", "trino", "SELECT CAST(x AS MONEY)", "SELECT CAST(x AS DECIMAL(19, 4))"),
    # MONEY holds 19 digits and SMALLMONEY 10, four after the point.
    ("tsql", "postgres", "SELECT CAST(x AS SYSNAME), CAST(x AS SMALLMONEY), CAST(x AS MONEY)",
     "SELECT CAST(x AS VARCHAR(128)), CAST(x AS DECIMAL(10, 4)), CAST(x AS DECIMAL(19, 4))"),
    ("teradata", "postgres", "SELECT CAST(x AS BYTEINT), CAST(x AS NUMBER(10, 2)), CAST(x AS CLOB)",
     "SELECT CAST(x AS SMALLINT), CAST(x AS DECIMAL(10, 2)), CAST(x AS TEXT)"),
    # A bare NUMBER holds Exasol's 18 digits of integer.
    ("exasol", "postgres", "SELECT CAST(x AS NUMBER), CAST(x AS NUMBER(10, 2))",
     "SELECT CAST(x AS DECIMAL(18, 0)), CAST(x AS DECIMAL(10, 2))"),
    # T-SQL's types in targets whose own table of names did not hold them.
    ("tsql", "snowflake", "SELECT CAST(x AS DATETIME2), CAST(x AS UNIQUEIDENTIFIER)",
     "SELECT CAST(x AS TIMESTAMP), CAST(x AS VARCHAR(36))"),
    ("tsql", "hana", "SELECT CAST(x AS UNIQUEIDENTIFIER)", "SELECT CAST(x AS VARCHAR(36))"),
    ("fabric", "dremio", "SELECT CAST(x AS DATETIME2(6))", "SELECT CAST(x AS TIMESTAMP)"),
    ("postgres", "snowflake", "SELECT CAST(x AS UUID)", "SELECT CAST(x AS VARCHAR(36))"),
    ("snowflake", "bigquery", "SELECT CAST(x AS OBJECT(a INT, b VARCHAR))", "SELECT CAST(x AS STRUCT<a INT64, b STRING>)"),
    ("snowflake", "snowflake", "SELECT CAST(x AS OBJECT(a INT NOT NULL))", "SELECT CAST(x AS OBJECT(a INT NOT NULL))"),
    # A timestamp without a zone: the target's of those digits; Hive's, Spark's and Databricks'
    # take no precision.
    ("snowflake", "athena", "SELECT CAST(x AS TIMESTAMP_NTZ(3)), CAST(x AS TIMESTAMPNTZ)",
     "SELECT CAST(x AS TIMESTAMP(3)), CAST(x AS TIMESTAMP)"),
    ("snowflake", "databricks", "SELECT CAST(x AS TIMESTAMP_NTZ(3))", "SELECT CAST(x AS TIMESTAMP_NTZ)"),
    ("snowflake", "spark", "SELECT CAST(x AS TIMESTAMP_NTZ)", "SELECT CAST(x AS TIMESTAMP_NTZ)"),
    ("oracle", "clickhouse", "SELECT CAST(x AS TIMESTAMP(6))", "SELECT CAST(x AS DateTime64(6))"),
    ("oracle", "bigquery", "SELECT CAST(x AS TIMESTAMP(6))", "SELECT CAST(x AS DATETIME)"),
    ("oracle", "hive", "SELECT CAST(x AS TIMESTAMP(6))", "SELECT CAST(x AS TIMESTAMP)"),
    ("oracle", "starrocks", "SELECT CAST(x AS TIMESTAMP(6))", "SELECT CAST(x AS DATETIME)"),
    ("postgres", "spark", "SELECT CAST(x AS TIMESTAMP(3))", "SELECT CAST(x AS TIMESTAMP)"),
    # Literals whose value another engine's cast of the same name would change: Trino's DECIMAL
    # '...' is of the digits written, BigQuery's BIGNUMERIC '...' its BIGNUMERIC, a TIMESTAMP
    # with an offset the instant it names (BigQuery's, Spark's), Trino's X'...' bytes.
    ("trino", "duckdb", "SELECT DECIMAL '9999999999999999999999999999.9999999999', DECIMAL '-0.5'",
     "SELECT CAST('9999999999999999999999999999.9999999999' AS DECIMAL(38, 10)), CAST('-0.5' AS DECIMAL(2, 1))"),
    ("bigquery", "postgres", "SELECT BIGNUMERIC '1.5', TIMESTAMP '2024-02-29 13:45:07+02:00'",
     "SELECT CAST('1.5' AS DECIMAL(76, 38)), CAST('2024-02-29 13:45:07+02:00' AS TIMESTAMPTZ)"),
    ("spark", "postgres", "SELECT TIMESTAMP '2024-02-29 13:45:07+02:00', TIMESTAMP '2024-02-29 13:45:07'",
     "SELECT CAST('2024-02-29 13:45:07+02:00' AS TIMESTAMPTZ), CAST('2024-02-29 13:45:07' AS TIMESTAMP)"),
    ("trino", "postgres", "SELECT X'0102'", "SELECT CAST('\\x0102' AS BYTEA)"),
    ("spark", "duckdb", "SELECT 99999999999999999999999999999999999999BD, 1.5BD",
     "SELECT TRY_CAST(99999999999999999999999999999999999999 AS DECIMAL(38, 0)), TRY_CAST(1.5 AS DECIMAL(2, 1))"),
    ("trino", "duckdb", "SELECT TIME '10:00:00.000+02:00', TIME '10:00:00'",
     "SELECT CAST('10:00:00.000+02:00' AS TIMETZ), TIME '10:00:00'"),
    ("bigquery", "postgres", "SELECT RANGE<DATE> '[2024-01-01, 2024-02-01)'",
     "SELECT CAST('[2024-01-01, 2024-02-01)' AS DATERANGE)"),
]


def test_types_take_the_targets_names():
    check([(source, target, sql + " FROM t", expected if expected.startswith("!") else expected + " FROM t", *rest)
           for source, target, sql, expected, *rest in CASTS])


# What the written type cannot keep is noted; the nearest type is written at the warning level.
NOT_KEPT = [
    ("postgres", "hana", "SELECT CAST(x AS TIME(3)) FROM t", "SELECT CAST(x AS TIME) FROM t", "a time's digits of the second"),
    ("postgres", "hana", "SELECT CAST(x AS TIMESTAMP(3)) FROM t", "SELECT CAST(x AS TIMESTAMP) FROM t",
     "a timestamp rounded to fewer than seven digits of the second"),
    ("oracle", "hive", "SELECT CAST(x AS RAW(16)) FROM t", "SELECT CAST(x AS BINARY) FROM t",
     "The target's bytes have no length to be cut at"),
    ("trino", "spark", "SELECT CAST(x AS TIMESTAMP(9)) FROM t", "SELECT CAST(x AS TIMESTAMP) FROM t",
     "a timestamp's digits of the second beyond the sixth"),
    # Snowflake's typed OBJECT is the target's struct of its fields.
    ("snowflake", "trino", "SELECT CAST(x AS OBJECT(a INT, b VARCHAR NOT NULL)) FROM t",
     "SELECT CAST(x AS ROW(a INTEGER, b VARCHAR)) FROM t", "an object type's NOT NULL field"),
    # A type only a few dialects have keeps its name, which the target reads as one of its own.
    ("postgres", "trino", "SELECT CAST(x AS XML) FROM t", "SELECT CAST(x AS XML) FROM t",
     "the XML type, which the target lacks"),
    ("mysql", "postgres", "SELECT CAST(x AS YEAR) FROM t", "SELECT CAST(x AS YEAR) FROM t",
     "MySQL's YEAR type, which the target lacks"),
]


def test_what_a_type_cannot_keep_is_noted():
    for source, target, sql, nearest, note in NOT_KEPT:
        with pytest.raises((m.TranspileError, m.GenerateError), match=note):
            m.transpile(sql, source, target, unsupported_level="raise")
        with pytest.warns(UserWarning, match=note):
            assert m.transpile(sql, source, target) == [nearest], (source, target, sql)


# A decimal wider than the target's widest is refused, not cut.
TOO_WIDE = [
    ("clickhouse", "mysql", "CREATE TABLE t (d Decimal256(4))", "DECIMAL precision 76 exceeds the target range 1..=65"),
    ("clickhouse", "mysql", "CREATE TABLE t (d Decimal(38, 31))", "DECIMAL scale 31 exceeds the target range 0..=30"),
    ("clickhouse", "duckdb", "CREATE TABLE t (d Decimal256(4))", "DECIMAL precision 76 exceeds the target range 1..=38"),
]


@pytest.mark.parametrize("source, target, sql, error", TOO_WIDE)
def test_a_decimal_past_the_targets_digits_is_refused(source, target, sql, error):
    with pytest.raises(m.TranspileError, match=re.escape(error)):
        m.transpile(sql, read=source, write=target)
    assert m.transpile("CREATE TABLE t (d Nullable(Decimal(65, 30)))", read=source, write="mysql") == [
        "CREATE TABLE t (d DECIMAL(65, 30))"]


def test_bigquery_columns_take_its_string_and_bytes():
    check([
        ("postgres", "bigquery", "CREATE TABLE t (a VARCHAR(255), b CHAR(1), c VARCHAR, d BYTEA)",
         "CREATE TABLE t (a STRING(255), b STRING(1), c STRING, d BYTES)"),
    ])


# Types each source reads as its own, in one statement per source.
SOURCE_TYPES = {
    "tsql": ["NVARCHAR(10)", "NCHAR(3)", "NVARCHAR(MAX)", "DATETIME2(3)", "DATETIMEOFFSET", "UNIQUEIDENTIFIER", "MONEY",
             "SYSNAME"],
    "mysql": ["MEDIUMINT", "LONGTEXT", "TINYBLOB", "DATETIME(3)", "TEXT(10)"],
    "oracle": ["NCHAR(3)", "NVARCHAR2(10)", "VARCHAR2(10)", "CLOB", "NCLOB", "BLOB", "RAW(16)", "DATE", "TIMESTAMP(3)",
               "BINARY_DOUBLE"],
    "snowflake": ["NCHAR(3)", "NVARCHAR2(5)", "TIMESTAMP_NTZ", "VARIANT"],
    "postgres": ["UUID", "MONEY", "TIME(3)", "TIMESTAMPTZ(3)", "BYTEA"],
    "teradata": ["BYTEINT", "NUMBER(10, 2)", "CLOB"],
    "exasol": ["NVARCHAR(10)", "NCHAR(3)", "VARCHAR2(10)", "NUMBER"],
}
# Names a target reads only as a user-defined type when it has no such type of its own.
FOREIGN = {"NCHAR", "NVARCHAR", "NVARCHAR2", "VARCHAR2", "DATETIME2", "DATETIMEOFFSET", "UNIQUEIDENTIFIER", "SYSNAME",
           "MEDIUMINT", "LONGTEXT", "TINYBLOB", "MONEY", "BYTEINT", "NCLOB", "CLOB", "NUMBER", "TIMESTAMP_NTZ"}
OWN = {
    "tsql": {"NCHAR", "NVARCHAR", "DATETIME2", "DATETIMEOFFSET", "UNIQUEIDENTIFIER", "SYSNAME", "MONEY"},
    "fabric": {"DATETIME2", "UNIQUEIDENTIFIER"},
    "snowflake": {"NCHAR", "NVARCHAR", "NVARCHAR2", "NUMBER", "BYTEINT", "TIMESTAMP_NTZ"},
    "mysql": {"MEDIUMINT", "LONGTEXT", "TINYBLOB"}, "singlestore": {"MEDIUMINT", "LONGTEXT", "TINYBLOB"},
    "tidb": {"MEDIUMINT", "LONGTEXT", "TINYBLOB"},
    "oracle": {"NCHAR", "NVARCHAR2", "VARCHAR2", "CLOB", "NCLOB", "NUMBER"},
    "postgres": {"MONEY"}, "teradata": {"BYTEINT", "CLOB", "NUMBER"}, "hana": {"NVARCHAR", "NCLOB", "CLOB"},
    "exasol": {"CLOB", "NUMBER"}, "sqlite": FOREIGN, "generic": FOREIGN,
}


def custom_type_names(tree):
    return {name.strip().upper() for name in re.findall(r"data_type=custom, name=([^)(,]*)", repr(tree))}


@pytest.mark.parametrize("target", m.dialects())
def test_each_target_reads_its_types_back(target):
    for source, types in SOURCE_TYPES.items():
        if source == target:
            continue
        sql = "SELECT " + ", ".join(f"CAST(x AS {t})" for t in types) + " FROM t"
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            try:
                written = m.transpile(sql, source, target)[0]
            except m.TranspileError:
                continue  # a cast the target refuses is refused with its reason
        kept = custom_type_names(m.parse_one(written, read=target)) & (FOREIGN - OWN.get(target, set()))
        assert not kept, (source, target, written)
