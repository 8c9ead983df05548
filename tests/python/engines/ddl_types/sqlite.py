"""SQLite's type names ("Datatypes In SQLite", section 3.1.1's examples of each affinity) and
the DEFAULT values it takes (CURRENT_TIME, CURRENT_DATE, CURRENT_TIMESTAMP, or an expression in
parentheses). A column's declared type gives it an affinity only: an INTEGER-affinity column
holds any 64-bit integer whatever its name says, a VARCHAR(n) column any length of text, and
a NUMERIC-affinity one (DECIMAL, BOOLEAN, DATE, DATETIME) keeps an integer as an integer,
a number with a fraction as a double and a text that is no number as text."""

from engines.ddl_types.base import Default, Type

SOURCE = "sqlite"
_LOW, _HIGH = -2 ** 63, 2 ** 63 - 1
_TEXT = [("'it''s é'", "it's é"), ("'" + "x" * 300 + "'", "x" * 300), ("'01'", "01")]
_BLOB = [("X'0102'", b"\x01\x02"), ("X''", b"")]
_NUMERIC = [("0", 0), ("123.5", "123.5"), ("-9223372036854775808", "-9223372036854775808")]
_WHY_INTEGER = "INTEGER affinity: any 64-bit integer, whatever the name's width"
_WHY_TEXT = "TEXT affinity: the length in parentheses is not enforced"


def _integer(name, spelled=None):
    return Type(name, family="integer", low=_LOW, high=_HIGH, spelled=spelled, why=_WHY_INTEGER)


def _text(name, spelled=None):
    return Type(name, family="text", length=None, padded=False, spelled=spelled, boundaries=_TEXT, why=_WHY_TEXT)


TYPES = [
    _integer("INT"), _integer("INTEGER"), _integer("TINYINT"), _integer("SMALLINT"), _integer("MEDIUMINT"),
    _integer("BIGINT"), _integer("UNSIGNED BIG INT"), _integer("INT2"), _integer("INT8"),
    _text("CHARACTER", "CHARACTER(20)"), _text("VARCHAR", "VARCHAR(255)"), _text("VARCHAR", "VARCHAR(5)"),
    _text("VARYING CHARACTER", "VARYING CHARACTER(255)"), _text("NCHAR", "NCHAR(55)"),
    _text("NATIVE CHARACTER", "NATIVE CHARACTER(70)"), _text("NVARCHAR", "NVARCHAR(100)"), _text("TEXT"), _text("CLOB"),
    Type("BLOB", family="binary", boundaries=_BLOB),
    Type("REAL", family="float", width=8),
    Type("DOUBLE", family="float", width=8),
    Type("DOUBLE PRECISION", family="float", width=8),
    Type("FLOAT", family="float", width=8),
    Type("NUMERIC", family="exact", precision=None, boundaries=_NUMERIC,
         why="NUMERIC affinity: integers exactly, a fraction as a double"),
    Type("DECIMAL", family="exact", precision=None, spelled="DECIMAL(10, 5)",
         boundaries=_NUMERIC + [("12345678901.5", "12345678901.5")],
         why="NUMERIC affinity: the precision and scale are not enforced"),
    Type("BOOLEAN", family="boolean", boundaries=[("TRUE", True), ("FALSE", False), ("1", True)],
         why="NUMERIC affinity: TRUE and FALSE are the integers 1 and 0"),
    Type("DATE", family="date", boundaries=[("'2024-02-29'", "2024-02-29"), ("'0001-01-01'", "0001-01-01")],
         why="NUMERIC affinity: a date is kept as the text given"),
    Type("DATETIME", family="timestamp", fraction=3, zone="wall",
         boundaries=[("'2024-02-29 13:45:07'", "2024-02-29 13:45:07"), ("'2024-02-29 13:45:07.123'", "2024-02-29 13:45:07.123")],
         why="NUMERIC affinity: a date-time is kept as the text given"),
    Type("", family="other", spelled="", boundaries=[("1", 1), ("'a'", "a")],
         why="a column with no type has BLOB affinity: it keeps each value as given"),
    Type("ANY", family="other", boundaries=[("1", 1), ("'a'", "a")], why="STRICT tables' ANY; NUMERIC affinity elsewhere"),
]

DEFAULTS = [
    Default("CURRENT_TIMESTAMP", family="timestamp", column="DATETIME"),
    Default("CURRENT_DATE", family="date", column="DATE"),
    Default("CURRENT_TIME", family="time", column="TEXT"),
    Default("(datetime('now'))", family="timestamp", column="DATETIME"),
    Default("(date('now'))", family="date", column="DATE"),
    Default("(strftime('%Y-%m-%d %H:%M:%f', 'now'))", family="timestamp", column="TEXT"),
    Default("(unixepoch())", family="integer", column="INTEGER", why="seconds since 1970 (3.38)"),
]

# SQLite takes any name as a column's declared type, holding what its letters' affinity keeps;
# these names of other systems' types, which the shared type grammar reads, are no name of its
# manual: the table draws the manual's names and one of each affinity.
OTHER_NAMES = (
    "AGGREGATEFUNCTION", "BIGSERIAL", "BINARY", "BINARY_DOUBLE", "BINARY_FLOAT", "BIT", "BOOL", "BYTEA",
    "BYTEINT", "CHAR", "CURSOR", "DATETIME2", "DATETIMEOFFSET", "DEC", "ENUM", "FIXED", "FIXEDSTRING",
    "FLOAT32", "FLOAT4", "FLOAT64", "FLOAT8", "GEOGRAPHY", "GEOMETRY", "GEOMETRYCOLLECTION", "HIERARCHYID",
    "HLLSKETCH", "IMAGE", "INT256", "INT4", "INTERVAL", "IPADDRESS", "IPV4", "IPV6", "JSON", "JSONB",
    "LINESTRING", "LONG", "LONGBLOB", "LONGTEXT", "LOWCARDINALITY", "MEDIUMBLOB", "MEDIUMTEXT", "MONEY",
    "MULTILINESTRING", "MULTIPOINT", "MULTIPOLYGON", "NCLOB", "NESTED", "NTEXT", "NULL", "NULLABLE", "NUMBER",
    "NVARCHAR2", "OBJECT", "POINT", "POLYGON", "RANGE", "RAW", "RING", "ROWVERSION", "SERIAL", "SET", "SIGNED",
    "SIMPLEAGGREGATEFUNCTION", "SMALLDATETIME", "SMALLMONEY", "SMALLSERIAL", "SQL_VARIANT", "STRING", "SUPER",
    "SYSNAME", "TABLE", "TIME", "TIMESTAMP", "TIMESTAMPLTZ", "TIMESTAMPNTZ", "TIMESTAMPTZ", "TIMESTAMP_LTZ",
    "TIMESTAMP_NTZ", "TIMESTAMP_TZ", "TIMETZ", "TINYBLOB", "TINYTEXT", "UINT256", "UNION", "UNIQUEIDENTIFIER",
    "UUID", "VARBINARY", "VARBIT", "VARCHAR2", "VARIANT", "VECTOR", "XML", "YEAR",
)
# The source's types the table does not draw yet, and what they are.
NOT_DRAWN = {}
