"""Spark SQL's data types (reference, "Data Types", with the names the SQL parser takes for
each) and what a column DEFAULT takes (Spark 3.4 on). TIMESTAMP is an instant shown in the
session time zone (TIMESTAMP_LTZ), TIMESTAMP_NTZ a wall clock."""

from decimal import Decimal

from engines.ddl_types.base import Default, Type

SOURCE = "spark"
# Spark's strings escape a quote with a backslash: 'it''s' is two literals, read as one 'its'.
_TEXT = [("'it\\'s é'", "it's é"), ("'" + "x" * 300 + "'", "x" * 300)]
_BINARY = [("X'0102'", b"\x01\x02"), ("X''", b"")]
_BOOLEAN = [("TRUE", True), ("FALSE", False)]
_DECIMAL = "9999999999"


def _integer(names, low, high):
    return [Type(name, family="integer", low=low, high=high) for name in names]


def _decimal(name):
    return Type(name, family="exact", precision=10, scale=0, max_precision=38, args=("p", "s"),
                why="a bare DECIMAL is DECIMAL(10, 0)")


def _timestamp(name, zone, why=""):
    def literal(text):
        return f"TIMESTAMP '{text}'" if name == "TIMESTAMP" else f"CAST('{text}' AS {name})"

    values = [(literal("2024-02-29 13:45:07.123456"), "2024-02-29 13:45:07.123456"),
              (literal("0001-01-01 00:00:00"), "0001-01-01 00:00:00"),
              (literal("9999-12-31 23:59:59.999999"), "9999-12-31 23:59:59.999999")]
    if zone == "instant":
        values.append((literal("2024-02-29 13:45:07+02:00"), "2024-02-29 11:45:07+00:00"))
    return Type(name, family="timestamp", fraction=6, max_fraction=6, zone=zone, boundaries=values, why=why)


TYPES = [
    *_integer(("TINYINT", "BYTE"), -128, 127),
    *_integer(("SMALLINT", "SHORT"), -2 ** 15, 2 ** 15 - 1),
    *_integer(("INT", "INTEGER"), -2 ** 31, 2 ** 31 - 1),
    *_integer(("BIGINT", "LONG"), -2 ** 63, 2 ** 63 - 1),
    _decimal("DECIMAL"), _decimal("DEC"), _decimal("NUMERIC"),
    Type("DECIMAL", family="exact", precision=38, scale=10, spelled="DECIMAL(38, 10)"),
    Type("DECIMAL", family="exact", precision=12, scale=2, spelled="DECIMAL(12, 2)"),
    Type("DECIMAL", family="exact", precision=38, scale=0, spelled="DECIMAL(38)",
         boundaries=[("0", Decimal(0)), ("9" * 38 + "BD", Decimal("9" * 38)), ("-" + "9" * 38 + "BD", Decimal("-" + "9" * 38))]),
    Type("FLOAT", family="float", width=4),
    Type("REAL", family="float", width=4),
    Type("DOUBLE", family="float", width=8),
    Type("BOOLEAN", family="boolean", boundaries=_BOOLEAN),
    Type("STRING", family="text", boundaries=_TEXT),
    Type("VARCHAR", family="text", length=20, spelled="VARCHAR(20)", args=("n",),
         boundaries=_TEXT[:1] + [("'" + "x" * 20 + "'", "x" * 20)],
         why="VARCHAR takes a length; a longer value is refused"),
    Type("CHAR", family="text", length=10, padded=True, spelled="CHAR(10)", args=("n",),
         boundaries=[("'ab'", "ab"), ("'0123456789'", "0123456789")], why="CHAR takes a length; values are padded"),
    Type("CHARACTER", family="text", length=10, padded=True, spelled="CHARACTER(10)", args=("n",),
         boundaries=[("'ab'", "ab")]),
    Type("BINARY", family="binary", boundaries=_BINARY),
    Type("DATE", family="date", low="0001-01-01", high="9999-12-31",
         boundaries=[("DATE '2024-02-29'", "2024-02-29"), ("DATE '0001-01-01'", "0001-01-01"),
                     ("DATE '9999-12-31'", "9999-12-31")]),
    _timestamp("TIMESTAMP", "instant", "an instant, shown in the session time zone"),
    _timestamp("TIMESTAMP_LTZ", "instant", "TIMESTAMP_LTZ is TIMESTAMP"),
    _timestamp("TIMESTAMP_NTZ", "wall", "a wall clock: no zone"),
    Type("INTERVAL YEAR TO MONTH", family="interval", boundaries=[("INTERVAL '1-2' YEAR TO MONTH", "1 year 2 mons")]),
    Type("INTERVAL DAY TO SECOND", family="interval",
         boundaries=[("INTERVAL '1 02:03:04' DAY TO SECOND", "1 day 02:03:04")]),
    Type("INTERVAL DAY", family="interval", boundaries=[("INTERVAL '3' DAY", "3 days 00:00:00")]),
    Type("ARRAY", family="array", spelled="ARRAY<INT>", boundaries=[("ARRAY(1, NULL, 3)", [1, None, 3])]),
    Type("ARRAY", family="array", spelled="ARRAY<STRING>", boundaries=[("ARRAY('a', 'b')", ["a", "b"])]),
    Type("MAP", family="map", spelled="MAP<STRING, INT>", boundaries=[("MAP('a', 1)", {"a": 1})]),
    Type("STRUCT", family="struct", spelled="STRUCT<a: INT, b: STRING>",
         boundaries=[("NAMED_STRUCT('a', 1, 'b', 'x')", {"a": 1, "b": "x"})]),
    Type("VARIANT", family="json", boundaries=[("PARSE_JSON('{\"a\": [1, 2.5, null]}')", {"a": [1, 2.5, None]})],
         why="Spark 4.0"),
]

# A DEFAULT is a literal or a built-in function (no aggregate, window or subquery) that gives one
# value for the statement; no sequences.
DEFAULTS = [
    Default("CURRENT_TIMESTAMP()", family="timestamp", column="TIMESTAMP"),
    Default("CURRENT_TIMESTAMP", family="timestamp", column="TIMESTAMP"),
    Default("NOW()", family="timestamp", column="TIMESTAMP"),
    Default("LOCALTIMESTAMP()", family="timestamp", column="TIMESTAMP_NTZ"),
    Default("CURRENT_DATE()", family="date", column="DATE"),
    Default("CURRENT_DATE", family="date", column="DATE"),
    Default("CURRENT_USER()", family="text", column="STRING"),
]

# The names the shared type grammar reads in every dialect that the documentation gives no
# column type of: another system's types, kept as written.
OTHER_NAMES = (
    "AGGREGATEFUNCTION", "ANY", "BIGSERIAL", "BINARY_DOUBLE", "BINARY_FLOAT", "BIT", "BLOB", "BOOL", "BYTEA",
    "BYTEINT", "CLOB", "CURSOR", "DATETIME", "DATETIME2", "DATETIMEOFFSET", "ENUM", "FIXED", "FIXEDSTRING",
    "FLOAT32", "FLOAT4", "FLOAT64", "FLOAT8", "GEOGRAPHY", "GEOMETRY", "GEOMETRYCOLLECTION", "HIERARCHYID",
    "HLLSKETCH", "IMAGE", "INT2", "INT256", "INT4", "INT8", "IPADDRESS", "IPV4", "IPV6", "JSON", "JSONB",
    "LINESTRING", "LONGBLOB", "LONGTEXT", "LOWCARDINALITY", "MEDIUMBLOB", "MEDIUMINT", "MEDIUMTEXT", "MONEY",
    "MULTILINESTRING", "MULTIPOINT", "MULTIPOLYGON", "NCHAR", "NCLOB", "NESTED", "NTEXT", "NULL", "NULLABLE",
    "NUMBER", "NVARCHAR", "NVARCHAR2", "OBJECT", "POINT", "POLYGON", "RANGE", "RAW", "RING", "ROWVERSION",
    "SERIAL", "SET", "SIGNED", "SIMPLEAGGREGATEFUNCTION", "SMALLDATETIME", "SMALLMONEY", "SMALLSERIAL",
    "SQL_VARIANT", "SUPER", "SYSNAME", "TABLE", "TEXT", "TIME", "TIMESTAMPLTZ", "TIMESTAMPNTZ", "TIMESTAMPTZ",
    "TIMESTAMP_TZ", "TIMETZ", "TINYBLOB", "TINYTEXT", "UINT256", "UNION", "UNIQUEIDENTIFIER", "UNSIGNED",
    "UUID", "VARBINARY", "VARBIT", "VARCHAR2", "VECTOR", "XML", "YEAR",
)
# The source's types the table does not draw yet, and what they are.
NOT_DRAWN = {}
