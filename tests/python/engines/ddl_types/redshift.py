"""Amazon Redshift's data types (Database Developer Guide, "Data types": numeric, character,
datetime, boolean, SUPER, VARBYTE, spatial and HLLSKETCH) with their aliases, and what a column
DEFAULT takes. Character lengths are bytes, not characters."""

from decimal import Decimal

from engines.ddl_types.base import Default, Type

SOURCE = "redshift"
_TEXT = [("'it''s é'", "it's é"), ("'" + "x" * 300 + "'", "x" * 300)]
# CHAR takes single-byte characters only.
_CHAR = [("'a'", "a")]
_VARBYTE = [("FROM_HEX('0102')", b"\x01\x02"), ("'ab'::VARBYTE", b"ab")]
_BOOLEAN = [("TRUE", True), ("FALSE", False), ("'t'", True)]
_WHY_DATE = "4713 BC to 294276 AD"


def _integer(names, low, high):
    return [Type(name, family="integer", low=low, high=high) for name in names]


def _varchar(name):
    return Type(name, family="text", length=256, max_length=65535, args=("n",), boundaries=_TEXT,
                why="a bare VARCHAR is VARCHAR(256); the length is bytes, VARCHAR(MAX) is 65535")


def _char(name, length=1, why="a bare CHAR is CHAR(1); values are padded with blanks"):
    return Type(name, family="text", length=length, max_length=4096, padded=True, args=("n",), boundaries=_CHAR, why=why)


def _timestamp(name, zone, why=""):
    values = [("'2024-02-29 13:45:07.123456'", "2024-02-29 13:45:07.123456"),
              ("'0001-01-01 00:00:00'", "0001-01-01 00:00:00"), ("'9999-12-31 23:59:59.999999'", "9999-12-31 23:59:59.999999")]
    if zone == "instant":
        values.append(("'2024-02-29 13:45:07+02:00'", "2024-02-29 11:45:07+00:00"))
    return Type(name, family="timestamp", fraction=6, max_fraction=6, zone=zone, boundaries=values,
                why=why or f"{_WHY_DATE}; microseconds")


def _time(name, zone=None):
    # A TIMETZ given no offset takes the session's, UTC.
    utc = "+00:00" if zone else ""
    values = [("'00:00:00'", "00:00:00" + utc), ("'23:59:59.999999'", "23:59:59.999999" + utc)]
    if zone:
        values.append(("'13:45:07+02'", "13:45:07+02:00"))
    return Type(name, family="time", fraction=6, max_fraction=6, zone=zone, boundaries=values)


TYPES = [
    *_integer(("SMALLINT", "INT2"), -2 ** 15, 2 ** 15 - 1),
    *_integer(("INTEGER", "INT", "INT4"), -2 ** 31, 2 ** 31 - 1),
    *_integer(("BIGINT", "INT8"), -2 ** 63, 2 ** 63 - 1),
    Type("DECIMAL", family="exact", precision=18, scale=0, max_precision=38, args=("p", "s"),
         why="a bare DECIMAL is DECIMAL(18, 0); the scale is at most 37"),
    Type("NUMERIC", family="exact", precision=18, scale=0, max_precision=38, args=("p", "s")),
    Type("DECIMAL", family="exact", precision=12, scale=2, spelled="DECIMAL(12, 2)"),
    Type("NUMERIC", family="exact", precision=38, scale=10, spelled="NUMERIC(38, 10)"),
    Type("NUMERIC", family="exact", precision=38, scale=37, spelled="NUMERIC(38, 37)",
         boundaries=[("0", Decimal(0)), ("0." + "9" * 37, Decimal("0." + "9" * 37))]),
    Type("REAL", family="float", width=4),
    Type("FLOAT4", family="float", width=4),
    Type("DOUBLE PRECISION", family="float", width=8),
    Type("FLOAT8", family="float", width=8),
    Type("FLOAT", family="float", width=8, why="FLOAT is DOUBLE PRECISION"),
    Type("BOOLEAN", family="boolean", boundaries=_BOOLEAN),
    Type("BOOL", family="boolean", boundaries=_BOOLEAN),
    _char("CHAR"), _char("CHARACTER"), _char("NCHAR", why="NCHAR is CHAR"),
    _char("BPCHAR", 256, "BPCHAR is CHAR(256)"),
    Type("CHAR", family="text", length=10, padded=True, spelled="CHAR(10)",
         boundaries=[("'ab'", "ab"), ("'0123456789'", "0123456789")]),
    _varchar("VARCHAR"), _varchar("CHARACTER VARYING"), _varchar("NVARCHAR"),
    Type("TEXT", family="text", length=256, boundaries=_TEXT, why="TEXT is VARCHAR(256)"),
    # 200 bytes: a two-byte é leaves room for 198 more.
    Type("VARCHAR", family="text", length=200, spelled="VARCHAR(200)",
         boundaries=[("'it''s é'", "it's é"), ("'" + "x" * 200 + "'", "x" * 200), ("'é" + "x" * 198 + "'", "é" + "x" * 198)]),
    Type("VARCHAR", family="text", length=65535, spelled="VARCHAR(MAX)", boundaries=_TEXT),
    Type("DATE", family="date", boundaries=[("'2024-02-29'", "2024-02-29"), ("'0001-01-01'", "0001-01-01"),
                                            ("'9999-12-31'", "9999-12-31")], why=_WHY_DATE),
    _time("TIME"), _time("TIME WITHOUT TIME ZONE"),
    _time("TIMETZ", "offset"), _time("TIME WITH TIME ZONE", "offset"),
    _timestamp("TIMESTAMP", "wall"), _timestamp("TIMESTAMP WITHOUT TIME ZONE", "wall"),
    _timestamp("TIMESTAMPTZ", "instant", "held as UTC: an offset given is applied, none is UTC"),
    _timestamp("TIMESTAMP WITH TIME ZONE", "instant"),
    Type("INTERVAL YEAR TO MONTH", family="interval", boundaries=[("INTERVAL '1-2' YEAR TO MONTH", "1 year 2 mons")]),
    Type("INTERVAL DAY TO SECOND", family="interval",
         boundaries=[("INTERVAL '1 02:03:04' DAY TO SECOND", "1 day 02:03:04")]),
    Type("VARBYTE", family="binary", length=64000, max_length=1024000, args=("n",), boundaries=_VARBYTE,
         why="a bare VARBYTE is VARBYTE(64000); up to 1024000 bytes"),
    Type("VARBINARY", family="binary", length=64000, max_length=1024000, args=("n",), boundaries=_VARBYTE),
    Type("BINARY VARYING", family="binary", length=64000, max_length=1024000, args=("n",), boundaries=_VARBYTE),
    Type("SUPER", family="json", boundaries=[("JSON_PARSE('{\"a\": [1, 2.5, null]}')", {"a": [1, 2.5, None]})],
         why="semi-structured: a text value is held as a SUPER string, JSON_PARSE makes an object"),
    Type("GEOMETRY", family="other", boundaries=[]),
    Type("GEOGRAPHY", family="other", boundaries=[]),
    Type("HLLSKETCH", family="other", boundaries=[]),
]

# No sequences: IDENTITY(seed, step) is a column attribute, not a DEFAULT.
DEFAULTS = [
    Default("GETDATE()", family="timestamp", column="TIMESTAMP"),
    Default("SYSDATE", family="timestamp", column="TIMESTAMP"),
    Default("CURRENT_DATE", family="date", column="DATE"),
    Default("SYSDATE", family="timestamp", column="TIMESTAMPTZ"),
    Default("CURRENT_USER", family="text", column="VARCHAR"),
]

# The names the shared type grammar reads in every dialect that the documentation gives no
# column type of: another system's types, kept as written.
OTHER_NAMES = (
    "AGGREGATEFUNCTION", "ANY", "BIGSERIAL", "BINARY_DOUBLE", "BINARY_FLOAT", "BIT", "BLOB", "BYTEA", "BYTEINT",
    "CLOB", "CURSOR", "DATETIME", "DATETIME2", "DATETIMEOFFSET", "DEC", "ENUM", "FIXED", "FIXEDSTRING",
    "FLOAT32", "FLOAT64", "GEOMETRYCOLLECTION", "HIERARCHYID", "IMAGE", "INT256", "IPADDRESS", "IPV4", "IPV6",
    "JSON", "JSONB", "LINESTRING", "LONG", "LONGBLOB", "LONGTEXT", "LOWCARDINALITY", "MEDIUMBLOB", "MEDIUMINT",
    "MEDIUMTEXT", "MONEY", "MULTILINESTRING", "MULTIPOINT", "MULTIPOLYGON", "NCLOB", "NESTED", "NTEXT", "NULL",
    "NULLABLE", "NUMBER", "NVARCHAR2", "OBJECT", "POINT", "POLYGON", "RANGE", "RAW", "RING", "ROWVERSION",
    "SERIAL", "SET", "SIGNED", "SIMPLEAGGREGATEFUNCTION", "SMALLDATETIME", "SMALLMONEY", "SMALLSERIAL",
    "SQL_VARIANT", "STRING", "SYSNAME", "TABLE", "TIMESTAMPLTZ", "TIMESTAMPNTZ", "TIMESTAMP_LTZ",
    "TIMESTAMP_NTZ", "TIMESTAMP_TZ", "TINYBLOB", "TINYINT", "TINYTEXT", "UINT256", "UNION", "UNIQUEIDENTIFIER",
    "UNSIGNED", "UUID", "VARBIT", "VARCHAR2", "VARIANT", "VECTOR", "XML", "YEAR",
)
# The source's types the table does not draw yet, and what they are.
NOT_DRAWN = {}
