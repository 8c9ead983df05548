"""ClickHouse's data types (reference, "Data Types", with the SQL aliases each one registers)
and what a column DEFAULT takes. A column is NOT NULL unless its type is Nullable(T) (or the
column says NULL); the canonical names are case-sensitive, the aliases are not."""

from engines.ddl_types.base import Default, Type

SOURCE = "clickhouse"
_TEXT = [("'it''s é'", "it's é"), ("'" + "x" * 300 + "'", "x" * 300)]
_BYTES = [("'ab'", b"ab"), ("'\\x01\\x02'", b"\x01\x02")]
_BOOLEAN = [("true", True), ("false", False)]
_WHY_STRING = "every text name is String: bytes of any length, a length given is ignored, no padding"


def _integers(names, low, high, unsigned=False):
    # INSERT ... VALUES reads each value by its column's type: a literal past 64 bits is exact there.
    return [Type(name, family="integer", low=low, high=high, unsigned=unsigned, nullable=False,
                 why="" if name == names[0] else f"{name} is {names[0]}") for name in names]


def _text(name):
    return Type(name, family="text", nullable=False, boundaries=_TEXT, why=_WHY_STRING)


def _decimal(name, precision, scale, spelled=None, why=""):
    return Type(name, family="exact", precision=precision, scale=scale, max_precision=76, nullable=False,
                args=("p", "s"), spelled=spelled, why=why)


def _nullable(inner):
    """The Nullable(T) row of a type: the same values, and NULL."""
    return Type("Nullable", family=inner.family, low=inner.low, high=inner.high, unsigned=inner.unsigned,
                precision=inner.precision, scale=inner.scale, width=inner.width, fraction=inner.fraction,
                zone=inner.zone, spelled=f"Nullable({inner.text})",
                boundaries=inner.values() + [("NULL", None)])


def _datetime(spelled, fraction, low, high, why):
    digits = "123456789"[:fraction]
    text = "2024-02-29 13:45:07" + ("." + digits if fraction else "")
    name = spelled.split("(")[0]
    return Type(name, family="timestamp", fraction=fraction, max_fraction=9, zone="instant", nullable=False,
                spelled=None if spelled == name else spelled, args=("p", "zone") if fraction else ("zone",),
                boundaries=[(f"'{text}'", text), (f"'{low}'", low), (f"'{high}'", high)], why=why)


_INT32 = _integers(("Int32", "INT", "INTEGER", "MEDIUMINT", "MEDIUMINT SIGNED", "INT SIGNED",
                     "INTEGER SIGNED"), -2 ** 31, 2 ** 31 - 1)
_STRING = _text("String")
_DATETIME = _datetime("DateTime", 0, "1970-01-01 00:00:00", "2106-02-07 06:28:15",
                      "seconds since 1970 in UTC, shown in the column's or the server's time zone")
_DATETIME64 = _datetime("DateTime64(3)", 3, "1900-01-01 00:00:00.000", "2299-12-31 23:59:59.999",
                        "ticks of 10^-p seconds since 1970, shown in a time zone; p is 0..9")
_DECIMAL = _decimal("Decimal", 10, 0, why="a bare Decimal is Decimal(10, 0)")
_DATE = Type("Date", family="date", low="1970-01-01", high="2149-06-06", nullable=False, why="two bytes of days since 1970")

TYPES = [
    *_integers(("Int8", "TINYINT", "INT1", "BYTE", "TINYINT SIGNED", "INT1 SIGNED"), -128, 127),
    *_integers(("Int16", "SMALLINT", "SMALLINT SIGNED"), -2 ** 15, 2 ** 15 - 1),
    *_INT32,
    *_integers(("Int64", "BIGINT", "SIGNED", "BIGINT SIGNED"), -2 ** 63, 2 ** 63 - 1),
    *_integers(("Int128",), -2 ** 127, 2 ** 127 - 1),
    *_integers(("Int256",), -2 ** 255, 2 ** 255 - 1),
    *_integers(("UInt8", "TINYINT UNSIGNED", "INT1 UNSIGNED"), 0, 255, True),
    *_integers(("UInt16", "SMALLINT UNSIGNED"), 0, 2 ** 16 - 1, True),
    *_integers(("UInt32", "INT UNSIGNED", "INTEGER UNSIGNED", "MEDIUMINT UNSIGNED"), 0, 2 ** 32 - 1, True),
    *_integers(("UInt64", "BIGINT UNSIGNED", "UNSIGNED", "BIT", "SET"), 0, 2 ** 64 - 1, True),
    *_integers(("UInt128",), 0, 2 ** 128 - 1, True),
    *_integers(("UInt256",), 0, 2 ** 256 - 1, True),
    Type("Float32", family="float", width=4, nullable=False),
    Type("FLOAT", family="float", width=4, nullable=False, why="FLOAT is Float32"),
    Type("REAL", family="float", width=4, nullable=False),
    Type("SINGLE", family="float", width=4, nullable=False),
    Type("Float64", family="float", width=8, nullable=False),
    Type("DOUBLE", family="float", width=8, nullable=False),
    Type("DOUBLE PRECISION", family="float", width=8, nullable=False),
    _DECIMAL,
    _decimal("DECIMAL", 10, 0), _decimal("DEC", 10, 0), _decimal("NUMERIC", 10, 0),
    _decimal("Decimal", 12, 2, "Decimal(12, 2)"),
    _decimal("Decimal", 38, 10, "Decimal(38, 10)"),
    _decimal("Decimal", 76, 38, "Decimal(76, 38)", "Decimal256 at P above 38"),
    _decimal("Decimal32", 9, 4, "Decimal32(4)", "Decimal32(S) is Decimal(9, S)"),
    _decimal("Decimal64", 18, 4, "Decimal64(4)", "Decimal64(S) is Decimal(18, S)"),
    _decimal("Decimal128", 38, 4, "Decimal128(4)", "Decimal128(S) is Decimal(38, S)"),
    _decimal("Decimal256", 76, 4, "Decimal256(4)", "Decimal256(S) is Decimal(76, S)"),
    Type("Bool", family="boolean", nullable=False, boundaries=_BOOLEAN, why="a UInt8 that holds 0 and 1"),
    Type("BOOLEAN", family="boolean", nullable=False, boundaries=_BOOLEAN),
    _STRING,
    *(_text(name) for name in ("TEXT", "VARCHAR", "CHAR", "NCHAR", "CHARACTER", "CHAR VARYING", "CHARACTER VARYING",
                               "NATIONAL CHARACTER", "NATIONAL CHAR VARYING", "NVARCHAR", "VARCHAR2", "CLOB",
                               "TINYTEXT", "MEDIUMTEXT", "LONGTEXT")),
    # The binary names are String too: its bytes need not be text.
    *(Type(name, family="binary", nullable=False, boundaries=_BYTES, why=_WHY_STRING)
      for name in ("TINYBLOB", "BLOB", "MEDIUMBLOB", "LONGBLOB", "BYTEA", "VARBINARY", "BINARY VARYING",
                   "BINARY LARGE OBJECT")),
    Type("VARCHAR", family="text", nullable=False, spelled="VARCHAR(10)", boundaries=_TEXT,
         why="the length is ignored: VARCHAR(10) is String and takes a longer value"),
    Type("CHAR", family="text", nullable=False, spelled="CHAR(10)", boundaries=_TEXT, why="CHAR(10) is String: no padding"),
    Type("FixedString", family="binary", length=4, nullable=False, spelled="FixedString(4)", args=("N",),
         boundaries=[("'abcd'", "abcd")],
         why="N bytes: a shorter value is padded with zero bytes, a longer one refused"),
    Type("BINARY", family="binary", length=4, nullable=False, spelled="BINARY(4)", args=("N",),
         boundaries=[("'abcd'", "abcd")], why="BINARY(N) is FixedString(N)"),
    Type("UUID", family="uuid", nullable=False),
    _DATE,
    Type("Date32", family="date", low="1900-01-01", high="2299-12-31", nullable=False,
         why="four bytes of days since 1970"),
    _DATETIME,
    _datetime("DateTime('UTC')", 0, "1970-01-01 00:00:00", "2106-02-07 06:28:15", "shown in UTC"),
    _DATETIME64,
    _datetime("DateTime64(6)", 6, "1900-01-01 00:00:00.000000", "2299-12-31 23:59:59.999999", ""),
    _datetime("DateTime64(9)", 9, "1900-01-01 00:00:00.000000000", "2262-04-11 23:47:16.000000000",
              "nanoseconds reach 2262-04-11 only"),
    Type("TIMESTAMP", family="timestamp", fraction=0, zone="instant", nullable=False,
         boundaries=[("'2024-02-29 13:45:07'", "2024-02-29 13:45:07")], why="TIMESTAMP is DateTime"),
    Type("Enum8", family="enum", nullable=False, spelled="Enum8('a' = 1, 'b' = 2)",
         boundaries=[("'a'", "a"), ("'b'", "b")], why="a value outside the list is refused"),
    Type("Enum16", family="enum", nullable=False, spelled="Enum16('a' = 1, 'b' = 1000)",
         boundaries=[("'a'", "a"), ("'b'", "b")]),
    Type("Enum", family="enum", nullable=False, spelled="Enum('a', 'b')", boundaries=[("'a'", "a"), ("'b'", "b")],
         why="values numbered from 1; Enum8 or Enum16 by their count"),
    Type("LowCardinality", family="text", nullable=False, spelled="LowCardinality(String)", boundaries=_TEXT),
    Type("Array", family="array", nullable=False, spelled="Array(Int32)", boundaries=[("[1, 2, 3]", [1, 2, 3])],
         why="an Array is never NULL; a NULL element needs Array(Nullable(T))"),
    Type("Array", family="array", nullable=False, spelled="Array(Nullable(Int32))",
         boundaries=[("[1, NULL, 3]", [1, None, 3])]),
    Type("Array", family="array", nullable=False, spelled="Array(String)", boundaries=[("['a', 'b']", ["a", "b"])]),
    Type("Tuple", family="struct", nullable=False, spelled="Tuple(a Int32, b String)",
         boundaries=[("(1, 'x')", {"a": 1, "b": "x"})]),
    Type("Map", family="map", nullable=False, spelled="Map(String, Int32)", boundaries=[("map('a', 1)", {"a": 1})]),
    Type("JSON", family="json", nullable=False, boundaries=[("'{\"a\": 1, \"b\": \"x\"}'", {"a": 1, "b": "x"})]),
    Type("IPv4", family="other", nullable=False, boundaries=[("'127.0.0.1'", "127.0.0.1")]),
    Type("IPv6", family="other", nullable=False, boundaries=[("'::1'", "::1")]),
    Type("Nested", family="other", nullable=False, spelled="Nested(a Int32, b String)", boundaries=[],
         why="columns a.b of arrays of one length"),
    Type("Point", family="other", nullable=False, boundaries=[], why="a Tuple(Float64, Float64)"),
    Type("Ring", family="other", nullable=False, boundaries=[], why="an Array(Point)"),
    Type("LineString", family="other", nullable=False, boundaries=[], why="an Array(Point)"),
    Type("MultiLineString", family="other", nullable=False, boundaries=[], why="an Array(LineString)"),
    Type("Polygon", family="other", nullable=False, boundaries=[], why="an Array(Ring)"),
    Type("MultiPolygon", family="other", nullable=False, boundaries=[], why="an Array(Polygon)"),
    Type("Variant", family="other", nullable=False, spelled="Variant(UInt64, String)", boundaries=[],
         why="a value of one of the types it names, or NULL"),
    Type("AggregateFunction", family="other", nullable=False, spelled="AggregateFunction(uniq, UInt64)",
         boundaries=[], why="an aggregate's state, which only -State functions fill"),
    Type("SimpleAggregateFunction", family="other", nullable=False, spelled="SimpleAggregateFunction(sum, UInt64)",
         boundaries=[], why="an aggregate's value, held as its argument type's"),
    Type("Time", family="time", nullable=False, why="-999:59:59 to 999:59:59, no fraction (25.6)",
         boundaries=[("'12:34:56'", "12:34:56")]),
    _nullable(_INT32[0]), _nullable(_STRING), _nullable(_DATE), _nullable(_DATETIME), _nullable(_DATETIME64),
    _nullable(_DECIMAL), _nullable(_decimal("Decimal", 12, 2, "Decimal(12, 2)")),
    _nullable(Type("Float64", family="float", width=8)),
    _nullable(Type("UUID", family="uuid")),
    _nullable(Type("Bool", family="boolean", boundaries=_BOOLEAN)),
]

# No sequences: a DEFAULT is any expression; these are the clock, date, UUID and user ones.
DEFAULTS = [
    Default("now()", family="timestamp", column="DateTime"),
    Default("now64()", family="timestamp", column="DateTime64(3)"),
    Default("now64(3)", family="timestamp", column="DateTime64(3)"),
    Default("today()", family="date", column="Date"),
    Default("yesterday()", family="date", column="Date"),
    Default("generateUUIDv4()", family="uuid", column="UUID"),
    Default("generateUUIDv7()", family="uuid", column="UUID"),
    Default("currentUser()", family="text", column="String"),
    Default("currentDatabase()", family="text", column="String"),
]

# The names the shared type grammar reads in every dialect that the documentation gives no
# column type of: another system's types, kept as written.
OTHER_NAMES = (
    "ANY", "BIGSERIAL", "BINARY_DOUBLE", "BINARY_FLOAT", "BYTEINT", "CURSOR", "DATETIME2", "DATETIMEOFFSET",
    "FIXED", "FLOAT4", "FLOAT8", "GEOGRAPHY", "GEOMETRY", "GEOMETRYCOLLECTION", "HIERARCHYID", "HLLSKETCH",
    "IMAGE", "INT2", "INT4", "INTERVAL", "IPADDRESS", "JSONB", "LONG", "MONEY", "MULTIPOINT", "NCLOB", "NTEXT",
    "NULL", "NUMBER", "NVARCHAR2", "OBJECT", "RANGE", "RAW", "ROWVERSION", "SERIAL", "SMALLDATETIME",
    "SMALLMONEY", "SMALLSERIAL", "SQL_VARIANT", "SUPER", "SYSNAME", "TABLE", "TIMESTAMPLTZ", "TIMESTAMPNTZ",
    "TIMESTAMPTZ", "TIMESTAMP_LTZ", "TIMESTAMP_NTZ", "TIMESTAMP_TZ", "TIMETZ", "UNION", "UNIQUEIDENTIFIER",
    "VARBIT", "VECTOR", "XML", "YEAR",
)
# The source's types the table does not draw yet, and what they are.
NOT_DRAWN = {
}
