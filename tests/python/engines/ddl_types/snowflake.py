"""Snowflake's data types (documentation, "Data types": numeric, string and binary, logical,
date and time, semi-structured, structured and geospatial) and what a column DEFAULT takes.
Every fixed-point name is NUMBER(38, 0) by default, and every float name an 8-byte double."""

from engines.ddl_types.base import Default, Type

SOURCE = "snowflake"
_HIGH = 10 ** 38 - 1
_INTEGER38 = [("0", 0), (str(_HIGH), _HIGH), (str(-_HIGH), -_HIGH)]
_TEXT = [("'it''s é'", "it's é"), ("'" + "x" * 300 + "'", "x" * 300)]
_BINARY = [("TO_BINARY('0102', 'HEX')", b"\x01\x02")]
_WHY_FLOAT = "every float name is an 8-byte double"


def _fixed(name):
    return Type(name, family="integer", low=-_HIGH, high=_HIGH, boundaries=_INTEGER38,
                why=f"{name} is NUMBER(38, 0)")


def _timestamp(name, zone, fraction=9, spelled=None, why=""):
    digits = "123456789"[:fraction]
    text = "2024-02-29 13:45:07" + ("." + digits if fraction else "")
    values = [(f"'{text}'", text), ("'0001-01-01 00:00:00'", "0001-01-01 00:00:00"),
              ("'9999-12-31 23:59:59'", "9999-12-31 23:59:59")]
    if zone != "wall":
        values.append(("'2024-02-29 13:45:07 +02:00'", "2024-02-29 11:45:07+00:00"))
    return Type(name, family="timestamp", fraction=fraction, max_fraction=9, zone=zone, args=("p",), spelled=spelled,
                boundaries=values, why=why)


TYPES = [
    Type("NUMBER", family="integer", low=-_HIGH, high=_HIGH, precision=38, scale=0, max_precision=38, args=("p", "s"),
         boundaries=_INTEGER38, why="a bare NUMBER is NUMBER(38, 0)"),
    Type("DECIMAL", family="integer", low=-_HIGH, high=_HIGH, precision=38, scale=0, args=("p", "s"), boundaries=_INTEGER38),
    Type("DEC", family="integer", low=-_HIGH, high=_HIGH, precision=38, scale=0, args=("p", "s"), boundaries=_INTEGER38),
    Type("NUMERIC", family="integer", low=-_HIGH, high=_HIGH, precision=38, scale=0, args=("p", "s"), boundaries=_INTEGER38),
    Type("NUMBER", family="exact", precision=12, scale=2, spelled="NUMBER(12, 2)"),
    Type("NUMBER", family="exact", precision=38, scale=10, spelled="NUMBER(38, 10)"),
    _fixed("INT"), _fixed("INTEGER"), _fixed("BIGINT"), _fixed("SMALLINT"), _fixed("TINYINT"), _fixed("BYTEINT"),
    Type("FLOAT", family="float", width=8, why=_WHY_FLOAT),
    Type("FLOAT4", family="float", width=8, why=_WHY_FLOAT),
    Type("FLOAT8", family="float", width=8, why=_WHY_FLOAT),
    Type("DOUBLE", family="float", width=8, why=_WHY_FLOAT),
    Type("DOUBLE PRECISION", family="float", width=8, why=_WHY_FLOAT),
    Type("REAL", family="float", width=8, why=_WHY_FLOAT),
    Type("VARCHAR", family="text", length=16777216, max_length=16777216, args=("n",), boundaries=_TEXT),
    Type("VARCHAR", family="text", length=20, spelled="VARCHAR(20)"),
    Type("CHAR", family="text", length=1, args=("n",), boundaries=[("'a'", "a")],
         why="CHAR is VARCHAR(1); CHAR(n) is VARCHAR(n): no padding"),
    Type("CHAR", family="text", length=10, spelled="CHAR(10)", boundaries=[("'ab'", "ab"), ("'0123456789'", "0123456789")]),
    Type("CHARACTER", family="text", length=1, args=("n",), boundaries=[("'a'", "a")]),
    Type("NCHAR", family="text", length=1, args=("n",), boundaries=[("'a'", "a")]),
    Type("STRING", family="text", length=16777216, boundaries=_TEXT),
    Type("TEXT", family="text", length=16777216, boundaries=_TEXT),
    Type("NVARCHAR", family="text", length=16777216, args=("n",), boundaries=_TEXT),
    Type("NVARCHAR2", family="text", length=16777216, args=("n",), boundaries=_TEXT),
    Type("CHAR VARYING", family="text", length=16777216, args=("n",), boundaries=_TEXT),
    Type("NCHAR VARYING", family="text", length=16777216, args=("n",), boundaries=_TEXT),
    Type("BINARY", family="binary", length=8388608, args=("n",), boundaries=_BINARY),
    Type("VARBINARY", family="binary", length=8388608, args=("n",), boundaries=_BINARY),
    Type("BOOLEAN", family="boolean", boundaries=[("TRUE", True), ("FALSE", False), ("'yes'", True)]),
    Type("DATE", family="date", low="0001-01-01", high="9999-12-31"),
    Type("TIME", family="time", fraction=9, max_fraction=9, args=("p",)),
    _timestamp("TIMESTAMP", "wall", why="TIMESTAMP is TIMESTAMP_NTZ unless TIMESTAMP_TYPE_MAPPING says otherwise"),
    _timestamp("DATETIME", "wall", why="DATETIME is TIMESTAMP_NTZ"),
    _timestamp("TIMESTAMP_NTZ", "wall"),
    _timestamp("TIMESTAMP WITHOUT TIME ZONE", "wall"),
    _timestamp("TIMESTAMP_NTZ", "wall", 3, "TIMESTAMP_NTZ(3)"),
    _timestamp("TIMESTAMP_LTZ", "instant"),
    _timestamp("TIMESTAMP WITH LOCAL TIME ZONE", "instant"),
    _timestamp("TIMESTAMP_TZ", "offset"),
    _timestamp("TIMESTAMPNTZ", "wall"),
    _timestamp("TIMESTAMPLTZ", "instant"),
    _timestamp("TIMESTAMPTZ", "offset"),
    _timestamp("TIMESTAMP WITH TIME ZONE", "offset"),
    Type("VARIANT", family="json", boundaries=[], why="VALUES takes no PARSE_JSON: a VARIANT is filled by INSERT ... SELECT"),
    Type("OBJECT", family="json", boundaries=[]),
    Type("ARRAY", family="array", boundaries=[]),
    Type("GEOGRAPHY", family="other", boundaries=[]),
    Type("GEOMETRY", family="other", boundaries=[]),
    Type("VECTOR", family="array", spelled="VECTOR(FLOAT, 3)", boundaries=[],
         why="VALUES takes no array constant: a VECTOR is filled by INSERT ... SELECT [..]::VECTOR(FLOAT, 3)"),
    Type("VECTOR", family="array", spelled="VECTOR(INT, 3)", boundaries=[]),
]

_SEQUENCE = ("CREATE SEQUENCE s START = 10 INCREMENT = 1",)
DEFAULTS = [
    Default("CURRENT_TIMESTAMP()", family="timestamp", column="TIMESTAMP_LTZ"),
    Default("CURRENT_TIMESTAMP", family="timestamp", column="TIMESTAMP_LTZ"),
    Default("LOCALTIMESTAMP()", family="timestamp", column="TIMESTAMP_LTZ"),
    Default("SYSDATE()", family="timestamp", column="TIMESTAMP_NTZ", why="UTC"),
    Default("GETDATE()", family="timestamp", column="TIMESTAMP_LTZ"),
    Default("CURRENT_TIMESTAMP()", family="timestamp", column="TIMESTAMP_NTZ"),
    Default("CURRENT_DATE()", family="date", column="DATE"),
    Default("CURRENT_DATE", family="date", column="DATE"),
    Default("CURRENT_TIME()", family="time", column="TIME"),
    Default("UUID_STRING()", family="uuid", column="VARCHAR(36)"),
    Default("CURRENT_USER()", family="text", column="VARCHAR"),
    Default("CURRENT_ROLE()", family="text", column="VARCHAR"),
    Default("s.NEXTVAL", family="integer", needs=_SEQUENCE, column="NUMBER"),
]

# The names the shared type grammar reads in every dialect that the documentation gives no
# column type of: another system's types, kept as written.
OTHER_NAMES = (
    "AGGREGATEFUNCTION", "ANY", "BIGSERIAL", "BINARY_DOUBLE", "BINARY_FLOAT", "BIT", "BLOB", "BOOL", "BYTEA",
    "CLOB", "CURSOR", "DATETIME2", "DATETIMEOFFSET", "ENUM", "FIXED", "FIXEDSTRING", "FLOAT32", "FLOAT64",
    "GEOMETRYCOLLECTION", "HIERARCHYID", "HLLSKETCH", "IMAGE", "INT2", "INT256", "INT4", "INT8", "INTERVAL",
    "IPADDRESS", "IPV4", "IPV6", "JSON", "JSONB", "LINESTRING", "LONG", "LONGBLOB", "LONGTEXT",
    "LOWCARDINALITY", "MEDIUMBLOB", "MEDIUMINT", "MEDIUMTEXT", "MONEY", "MULTILINESTRING", "MULTIPOINT",
    "MULTIPOLYGON", "NCLOB", "NESTED", "NTEXT", "NULL", "NULLABLE", "POINT", "POLYGON", "RANGE", "RAW", "RING",
    "ROWVERSION", "SERIAL", "SET", "SIGNED", "SIMPLEAGGREGATEFUNCTION", "SMALLDATETIME", "SMALLMONEY",
    "SMALLSERIAL", "SQL_VARIANT", "SUPER", "SYSNAME", "TABLE", "TIMETZ", "TINYBLOB", "TINYTEXT", "UINT256",
    "UNION", "UNIQUEIDENTIFIER", "UNSIGNED", "UUID", "VARBIT", "VARCHAR2", "XML", "YEAR",
)
# The source's types the table does not draw yet, and what they are.
NOT_DRAWN = {}
