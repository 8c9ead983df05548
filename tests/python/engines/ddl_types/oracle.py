"""Oracle Database's data types (SQL Language Reference, "Data Types": the built-in types and
the ANSI, DB2 and SQL/DS names it converts) and the functions a column DEFAULT takes. Oracle
keeps an empty text as NULL, and its DATE holds a time of day to the second."""

from engines.ddl_types.base import Default, Type

SOURCE = "oracle"
_NUMBER = [("0", 0), ("1234567890123456789012345678901234.5678", "1234567890123456789012345678901234.5678"),
           ("-0.000000000000000000000000000001", "-0.000000000000000000000000000001"),
           ("99999999999999999999999999999999999999", "99999999999999999999999999999999999999")]
_EMPTY_IS_NULL = ("''", None)
_TEXT = [("'it''s é'", "it's é"), _EMPTY_IS_NULL]
_RAW = [("HEXTORAW('0102')", b"\x01\x02")]
# Exact in a float32; exact in a float64 only.
_VECTOR32 = ("'[1.5, -2, 0.25]'", [1.5, -2, 0.25])
_VECTOR64 = ("'[123456789.125, -0.5]'", [123456789.125, -0.5])
_INTEGER38 = [("0", 0), ("99999999999999999999999999999999999999", 99999999999999999999999999999999999999),
              ("-99999999999999999999999999999999999999", -99999999999999999999999999999999999999)]


def _ansi_integer(name):
    return Type(name, family="integer", low=-(10 ** 38 - 1), high=10 ** 38 - 1, boundaries=_INTEGER38,
                why=f"{name} is NUMBER(38): 38 digits")


def _text(name, length, spelled=None, padded=False):
    return Type(name, family="text", length=length, max_length=4000 if not padded else 2000, padded=padded,
                args=("n",), spelled=spelled,
                boundaries=(_TEXT if length >= 6 else [("'a'", "a"), _EMPTY_IS_NULL]) +
                [("'" + "x" * min(length, 200) + "'", "x" * min(length, 200))],
                why="an empty text is NULL")


def _timestamp(fraction, zone, spelled, name="TIMESTAMP"):
    digits = "123456789"[:fraction]
    text = "2024-02-29 13:45:07" + ("." + digits if fraction else "")
    values = [(f"TIMESTAMP '{text}'", text), ("TIMESTAMP '0001-01-01 00:00:00'", "0001-01-01 00:00:00"),
              ("TIMESTAMP '9999-12-31 23:59:59'", "9999-12-31 23:59:59")]
    if zone != "wall":
        values.append(("TIMESTAMP '2024-02-29 13:45:07 +02:00'", "2024-02-29 11:45:07+00:00"))
    return Type(name, family="timestamp", fraction=fraction, max_fraction=9, zone=zone, args=("p",), spelled=spelled,
                boundaries=values)


TYPES = [
    Type("NUMBER", family="exact", precision=None, max_precision=38, args=("p", "s"), boundaries=_NUMBER,
         why="a bare NUMBER is a decimal float of 38 digits: it keeps every digit given"),
    Type("NUMBER", family="integer", low=-(10 ** 10 - 1), high=10 ** 10 - 1, spelled="NUMBER(10)"),
    Type("NUMBER", family="integer", low=-9, high=9, spelled="NUMBER(1)"),
    Type("NUMBER", family="exact", precision=12, scale=2, spelled="NUMBER(12, 2)"),
    Type("NUMBER", family="exact", precision=38, scale=0, spelled="NUMBER(38, 0)",
         boundaries=_INTEGER38),
    Type("NUMBER", family="exact", precision=None, scale=0, spelled="NUMBER(*, 0)", boundaries=_INTEGER38,
         why="NUMBER(*, 0) is an integer of up to 38 digits"),
    _ansi_integer("INTEGER"), _ansi_integer("INT"), _ansi_integer("SMALLINT"),
    Type("DECIMAL", family="exact", precision=38, scale=0, max_precision=38, args=("p", "s"), boundaries=_INTEGER38,
         why="a bare DECIMAL is NUMBER(38)"),
    Type("DEC", family="exact", precision=38, scale=0, max_precision=38, args=("p", "s"), boundaries=_INTEGER38),
    Type("NUMERIC", family="exact", precision=38, scale=0, max_precision=38, args=("p", "s"), boundaries=_INTEGER38),
    Type("FLOAT", family="exact", precision=None, args=("b",), boundaries=_NUMBER[:3],
         why="FLOAT is a NUMBER of 126 binary digits (38 decimal ones), not a double"),
    Type("REAL", family="exact", precision=None, boundaries=[("0", 0), ("0.1", "0.1"), ("12345678901234567", "12345678901234567")],
         why="REAL is FLOAT(63): 18 decimal digits"),
    Type("DOUBLE PRECISION", family="exact", precision=None, boundaries=_NUMBER[:3], why="DOUBLE PRECISION is FLOAT(126)"),
    Type("BINARY_FLOAT", family="float", width=4),
    Type("BINARY_DOUBLE", family="float", width=8),
    _text("VARCHAR2", 50, "VARCHAR2(50)"), _text("VARCHAR2", 4000, "VARCHAR2(4000)"),
    _text("VARCHAR2", 20, "VARCHAR2(20 CHAR)"), _text("VARCHAR2", 20, "VARCHAR2(20 BYTE)"),
    _text("VARCHAR", 30, "VARCHAR(30)"), _text("NVARCHAR2", 30, "NVARCHAR2(30)"),
    _text("CHARACTER VARYING", 30, "CHARACTER VARYING(30)"), _text("CHAR VARYING", 30, "CHAR VARYING(30)"),
    _text("NATIONAL CHARACTER VARYING", 30, "NATIONAL CHARACTER VARYING(30)"),
    _text("CHAR", 1, None, True), _text("CHAR", 10, "CHAR(10)", True), _text("CHARACTER", 1, None, True),
    _text("NCHAR", 1, None, True), _text("NCHAR", 8, "NCHAR(8)", True),
    Type("CLOB", family="text", boundaries=_TEXT), Type("NCLOB", family="text", boundaries=_TEXT),
    Type("LONG", family="text", boundaries=_TEXT, why="deprecated; one LONG column per table"),
    Type("RAW", family="binary", length=16, max_length=2000, args=("n",), spelled="RAW(16)", boundaries=_RAW),
    Type("LONG RAW", family="binary", boundaries=_RAW),
    Type("BLOB", family="binary", boundaries=_RAW),
    Type("BFILE", family="other", boundaries=[], why="a locator of a file outside the database"),
    Type("DATE", family="timestamp", fraction=0, zone="wall",
         boundaries=[("TO_DATE('2024-02-29 13:45:07', 'YYYY-MM-DD HH24:MI:SS')", "2024-02-29 13:45:07"),
                     ("DATE '0001-01-01'", "0001-01-01 00:00:00"), ("DATE '9999-12-31'", "9999-12-31 00:00:00")],
         why="Oracle's DATE holds the time of day to the second"),
    _timestamp(6, "wall", None),
    _timestamp(3, "wall", "TIMESTAMP(3)"),
    _timestamp(9, "wall", "TIMESTAMP(9)"),
    _timestamp(6, "offset", None, "TIMESTAMP WITH TIME ZONE"),
    _timestamp(6, "instant", None, "TIMESTAMP WITH LOCAL TIME ZONE"),
    Type("INTERVAL YEAR TO MONTH", family="interval", boundaries=[("INTERVAL '1-2' YEAR TO MONTH", "1 year 2 mons")]),
    Type("INTERVAL DAY TO SECOND", family="interval",
         boundaries=[("INTERVAL '1 02:03:04' DAY TO SECOND", "1 day 02:03:04")]),
    Type("ROWID", family="other", boundaries=[]),
    Type("UROWID", family="other", boundaries=[]),
    Type("XMLTYPE", family="other", boundaries=[]),
    Type("JSON", family="json", why="21c", boundaries=[("'{\"a\": [1, 2.5, null]}'", {"a": [1, 2.5, None]})]),
    Type("BOOLEAN", family="boolean", boundaries=[("TRUE", True), ("FALSE", False)], why="23ai"),
    Type("BOOL", family="boolean", boundaries=[("TRUE", True), ("FALSE", False)], why="23ai's other name of BOOLEAN"),
    # 23ai's vectors: VECTOR(dimensions, format), either * (open: any dimension, or each
    # vector in the format it is given); a text '[..]' is taken as a vector.
    Type("VECTOR", family="array", spelled="VECTOR(3, FLOAT32)", boundaries=[_VECTOR32]),
    Type("VECTOR", family="array", spelled="VECTOR(2, FLOAT64)", boundaries=[_VECTOR64]),
    Type("VECTOR", family="array", spelled="VECTOR(3, INT8)", boundaries=[("'[1, -128, 127]'", [1, -128, 127])]),
    Type("VECTOR", family="array", spelled="VECTOR(*, FLOAT64)", boundaries=[_VECTOR64, _VECTOR32]),
    # A text given to an open format is taken as FLOAT32.
    Type("VECTOR", family="array", spelled="VECTOR(3, *)", boundaries=[_VECTOR32]),
    Type("VECTOR", family="array", boundaries=[_VECTOR32, ("'[0.5, 2]'", [0.5, 2])], why="VECTOR(*, *)"),
]

_SEQUENCE = ("CREATE SEQUENCE s START WITH 10",)
DEFAULTS = [
    Default("SYSDATE", family="timestamp", column="DATE"),
    Default("CURRENT_DATE", family="timestamp", column="DATE", why="the session's date and time of day"),
    Default("SYSTIMESTAMP", family="timestamp", column="TIMESTAMP WITH TIME ZONE"),
    Default("CURRENT_TIMESTAMP", family="timestamp", column="TIMESTAMP WITH TIME ZONE"),
    Default("LOCALTIMESTAMP", family="timestamp", column="TIMESTAMP"),
    Default("TRUNC(SYSDATE)", family="timestamp", column="DATE"),
    Default("SYS_GUID()", family="binary", column="RAW(16)", why="16 raw bytes, not a UUID's text"),
    Default("USER", family="text", column="VARCHAR2(128)"),
    Default("SYS_CONTEXT('USERENV', 'SESSION_USER')", family="text", column="VARCHAR2(128)"),
    Default("s.NEXTVAL", family="integer", needs=_SEQUENCE, column="NUMBER(10)"),
]

# The names the shared type grammar reads in every dialect that the documentation gives no
# column type of: another system's types, kept as written.
OTHER_NAMES = (
    "AGGREGATEFUNCTION", "ANY", "BIGINT", "BIGSERIAL", "BINARY", "BIT", "BYTEA", "BYTEINT", "CURSOR",
    "DATETIME", "DATETIME2", "DATETIMEOFFSET", "ENUM", "FIXED", "FIXEDSTRING", "FLOAT32", "FLOAT4", "FLOAT64",
    "FLOAT8", "GEOGRAPHY", "GEOMETRY", "GEOMETRYCOLLECTION", "HIERARCHYID", "HLLSKETCH", "IMAGE", "INT2",
    "INT256", "INT4", "INT8", "IPADDRESS", "IPV4", "IPV6", "JSONB", "LINESTRING", "LONGBLOB", "LONGTEXT",
    "LOWCARDINALITY", "MEDIUMBLOB", "MEDIUMINT", "MEDIUMTEXT", "MONEY", "MULTILINESTRING", "MULTIPOINT",
    "MULTIPOLYGON", "NESTED", "NTEXT", "NULL", "NULLABLE", "NVARCHAR", "OBJECT", "POINT", "POLYGON", "RANGE",
    "RING", "ROWVERSION", "SERIAL", "SET", "SIGNED", "SIMPLEAGGREGATEFUNCTION", "SMALLDATETIME", "SMALLMONEY",
    "SMALLSERIAL", "SQL_VARIANT", "STRING", "SUPER", "SYSNAME", "TABLE", "TEXT", "TIME", "TIMESTAMPLTZ",
    "TIMESTAMPNTZ", "TIMESTAMPTZ", "TIMESTAMP_LTZ", "TIMESTAMP_NTZ", "TIMESTAMP_TZ", "TIMETZ", "TINYBLOB",
    "TINYINT", "TINYTEXT", "UINT256", "UNION", "UNIQUEIDENTIFIER", "UNSIGNED", "UUID", "VARBINARY", "VARBIT",
    "VARIANT", "XML", "YEAR",
)
# The source's types the table does not draw yet, and what they are.
NOT_DRAWN = {}
