"""DuckDB's data types (documentation, "Data Types": the general-purpose table with its aliases,
and the nested types) and the functions a column DEFAULT takes."""

from engines.ddl_types.base import Default, Type

SOURCE = "duckdb"
_BLOB = [("'\\x01\\x02'::BLOB", b"\x01\x02"), ("'ab'::BLOB", b"ab")]
_TEXT = [("'it''s é'", "it's é"), ("'" + "x" * 300 + "'", "x" * 300)]
_BOOLEAN = [("true", True), ("false", False)]
_WHY_LENGTH = "DuckDB keeps no length: VARCHAR(n) and CHAR(n) take any text, CHAR is not padded"


def _text(name, spelled=None):
    return Type(name, family="text", length=None, spelled=spelled, boundaries=_TEXT, why=_WHY_LENGTH)


def _integer(names, low, high, unsigned=False):
    return [Type(name, family="integer", low=low, high=high, unsigned=unsigned) for name in names]


TYPES = [
    *_integer(("TINYINT", "INT1"), -128, 127),
    *_integer(("SMALLINT", "INT2", "SHORT"), -2 ** 15, 2 ** 15 - 1),
    *_integer(("INTEGER", "INT4", "INT", "SIGNED"), -2 ** 31, 2 ** 31 - 1),
    *_integer(("BIGINT", "INT8", "LONG"), -2 ** 63, 2 ** 63 - 1),
    *_integer(("HUGEINT", "INT128"), -2 ** 127, 2 ** 127 - 1),
    *_integer(("UTINYINT", "UINT8"), 0, 255, True),
    *_integer(("USMALLINT", "UINT16"), 0, 2 ** 16 - 1, True),
    *_integer(("UINTEGER", "UINT32"), 0, 2 ** 32 - 1, True),
    *_integer(("UBIGINT", "UINT64"), 0, 2 ** 64 - 1, True),
    *_integer(("UHUGEINT", "UINT128"), 0, 2 ** 128 - 1, True),
    Type("VARINT", family="other", boundaries=[("123456789012345678901234567890123456789012", 123456789012345678901234567890123456789012)],
         why="an integer of any size (BIGNUM in later versions)"),
    Type("BOOLEAN", family="boolean", boundaries=_BOOLEAN),
    Type("BOOL", family="boolean", boundaries=_BOOLEAN),
    Type("LOGICAL", family="boolean", boundaries=_BOOLEAN),
    Type("DECIMAL", family="exact", precision=18, scale=3, max_precision=38, args=("p", "s"),
         why="a bare DECIMAL is DECIMAL(18, 3)"),
    Type("NUMERIC", family="exact", precision=18, scale=3, max_precision=38, args=("p", "s")),
    Type("DEC", family="exact", precision=18, scale=3, max_precision=38, args=("p", "s"), why="DEC is DECIMAL"),
    Type("DECIMAL", family="exact", precision=38, scale=0, spelled="DECIMAL(38, 0)"),
    Type("DECIMAL", family="exact", precision=10, scale=2, spelled="DECIMAL(10, 2)"),
    Type("FLOAT", family="float", width=4),
    Type("FLOAT4", family="float", width=4),
    Type("REAL", family="float", width=4),
    Type("DOUBLE", family="float", width=8),
    Type("FLOAT8", family="float", width=8),
    _text("VARCHAR"), _text("VARCHAR", "VARCHAR(10)"), _text("CHAR"), _text("CHAR", "CHAR(5)"), _text("BPCHAR"),
    _text("CHARACTER"), _text("NCHAR"),
    _text("TEXT"), _text("STRING"),
    Type("BLOB", family="binary", boundaries=_BLOB),
    Type("ENUM", family="enum", spelled="ENUM('new', 'done')", args=("value",),
         boundaries=[("'new'", "new"), ("'done'", "done")]),
    Type("BYTEA", family="binary", boundaries=_BLOB),
    Type("BINARY", family="binary", boundaries=_BLOB),
    Type("VARBINARY", family="binary", boundaries=_BLOB),
    Type("BIT", family="other", boundaries=[("'101'::BIT", "101")]),
    Type("BITSTRING", family="other", boundaries=[("'101'::BIT", "101")]),
    Type("DATE", family="date", low="0001-01-01", high="9999-12-31"),
    Type("TIME", family="time", fraction=6),
    Type("TIMETZ", family="time", fraction=6, zone="offset", boundaries=[("'13:45:07+02'", "13:45:07+02:00")]),
    Type("TIME WITH TIME ZONE", family="time", fraction=6, zone="offset", boundaries=[("'13:45:07+02'", "13:45:07+02:00")]),
    Type("TIMESTAMP", family="timestamp", fraction=6, zone="wall", low="0001-01-01 00:00:00",
         high="9999-12-31 23:59:59.999999"),
    Type("DATETIME", family="timestamp", fraction=6, zone="wall"),
    Type("TIMESTAMP WITHOUT TIME ZONE", family="timestamp", fraction=6, zone="wall"),
    Type("TIMESTAMP_US", family="timestamp", fraction=6, zone="wall"),
    Type("TIMESTAMP_S", family="timestamp", fraction=0, zone="wall"),
    Type("TIMESTAMP_MS", family="timestamp", fraction=3, zone="wall"),
    Type("TIMESTAMP_NS", family="timestamp", fraction=9, zone="wall",
         boundaries=[("'2024-02-29 13:45:07.123456'", "2024-02-29 13:45:07.123456")],
         why="nanoseconds; the tests' DuckDB worker reads microseconds back, so the boundary stops there"),
    Type("TIMESTAMPTZ", family="timestamp", fraction=6, zone="instant"),
    Type("TIMESTAMP WITH TIME ZONE", family="timestamp", fraction=6, zone="instant"),
    Type("INTERVAL", family="interval", boundaries=[("INTERVAL '1 day 02:03:04'", "1 day 02:03:04")]),
    Type("UUID", family="uuid"),
    Type("JSON", family="json"),
    Type("INTEGER[]", family="array", boundaries=[("[1, NULL, 3]", [1, None, 3])]),
    Type("VARCHAR[]", family="array", boundaries=[("['a', 'b']", ["a", "b"])]),
    Type("STRUCT", family="struct", spelled="STRUCT(a INTEGER, b VARCHAR)",
         boundaries=[("{'a': 1, 'b': 'x'}", {"a": 1, "b": "x"})]),
    Type("MAP", family="map", spelled="MAP(VARCHAR, INTEGER)", boundaries=[("MAP {'a': 1}", {"a": 1})]),
    Type("UNION", family="other", spelled="UNION(n INTEGER, s VARCHAR)", boundaries=[]),
]

_SEQUENCE = ("CREATE SEQUENCE s START 10",)
DEFAULTS = [
    Default("current_timestamp", family="timestamp", column="TIMESTAMPTZ"),
    Default("now()", family="timestamp", column="TIMESTAMPTZ"),
    Default("get_current_timestamp()", family="timestamp", column="TIMESTAMPTZ"),
    Default("current_timestamp", family="timestamp", column="TIMESTAMP"),
    Default("current_localtimestamp()", family="timestamp", column="TIMESTAMP"),
    Default("current_date", family="date", column="DATE"),
    Default("today()", family="date", column="DATE"),
    Default("gen_random_uuid()", family="uuid", column="UUID"),
    Default("uuid()", family="uuid", column="UUID"),
    Default("nextval('s')", family="integer", needs=_SEQUENCE, column="INTEGER"),
]

# The names the shared type grammar reads in every dialect that the documentation gives no
# column type of: another system's types, kept as written.
OTHER_NAMES = (
    "AGGREGATEFUNCTION", "ANY", "BIGSERIAL", "BINARY_DOUBLE", "BINARY_FLOAT", "BYTEINT", "CLOB", "CURSOR",
    "DATETIME2", "DATETIMEOFFSET", "FIXED", "FIXEDSTRING", "FLOAT32", "FLOAT64", "GEOGRAPHY", "GEOMETRY",
    "GEOMETRYCOLLECTION", "HIERARCHYID", "HLLSKETCH", "IMAGE", "INT256", "IPADDRESS", "IPV4", "IPV6", "JSONB",
    "LINESTRING", "LONGBLOB", "LONGTEXT", "LOWCARDINALITY", "MEDIUMBLOB", "MEDIUMINT", "MEDIUMTEXT", "MONEY",
    "MULTILINESTRING", "MULTIPOINT", "MULTIPOLYGON", "NCLOB", "NESTED", "NTEXT", "NULL", "NULLABLE", "NUMBER",
    "NVARCHAR", "NVARCHAR2", "OBJECT", "POINT", "POLYGON", "RANGE", "RAW", "RING", "ROWVERSION", "SERIAL",
    "SET", "SIMPLEAGGREGATEFUNCTION", "SMALLDATETIME", "SMALLMONEY", "SMALLSERIAL", "SQL_VARIANT", "SUPER",
    "SYSNAME", "TABLE", "TIMESTAMPLTZ", "TIMESTAMPNTZ", "TIMESTAMP_LTZ", "TIMESTAMP_NTZ", "TIMESTAMP_TZ",
    "TINYBLOB", "TINYTEXT", "UINT256", "UNIQUEIDENTIFIER", "UNSIGNED", "VARBIT", "VARCHAR2", "VARIANT",
    "VECTOR", "XML", "YEAR",
)
# The source's types the table does not draw yet, and what they are.
NOT_DRAWN = {}
