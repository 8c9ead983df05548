"""BigQuery's data types (GoogleSQL reference, "Data types", with the parameterized types and
the aliases of INT64, NUMERIC and BIGNUMERIC) and what a column DEFAULT takes."""

from decimal import Decimal

from engines.ddl_types.base import Default, Type

SOURCE = "bigquery"
# GoogleSQL doubles no quote inside a string: a quote is escaped, or the string is in the other quotes.
_TEXT = [('"it\'s é"', "it's é"), ("'" + "x" * 300 + "'", "x" * 300)]
_BYTES = [("b'\\x01\\x02'", b"\x01\x02"), ("FROM_HEX('ff00')", b"\xff\x00")]
_BOOLEAN = [("TRUE", True), ("FALSE", False)]
_NUMERIC = "99999999999999999999999999999.999999999"
_BIGNUMERIC = "9" * 38 + "." + "9" * 38
_WHY_INT64 = "every integer name is INT64"


def _int64(name):
    return Type(name, family="integer", low=-2 ** 63, high=2 ** 63 - 1, why=_WHY_INT64)


def _exact(name, literal, text, precision, scale, max_precision=None, spelled=None):
    # A number literal with a point is FLOAT64: the digits need the NUMERIC or BIGNUMERIC literal.
    return Type(name, family="exact", precision=precision, scale=scale, max_precision=max_precision,
                args=("p", "s") if max_precision else (), spelled=spelled,
                boundaries=[("0", Decimal(0)), (f"{literal} '{text}'", Decimal(text)),
                            (f"{literal} '-{text}'", Decimal("-" + text))])


def _timestamp(name, zone, why):
    return Type(name, family="timestamp", fraction=6, max_fraction=6, zone=zone, low="0001-01-01 00:00:00",
                high="9999-12-31 23:59:59.999999", why=why,
                boundaries=[(f"{name} '2024-02-29 13:45:07.123456'", "2024-02-29 13:45:07.123456"),
                            (f"{name} '0001-01-01 00:00:00'", "0001-01-01 00:00:00"),
                            (f"{name} '9999-12-31 23:59:59.999999'", "9999-12-31 23:59:59.999999")]
                + ([("TIMESTAMP '2024-02-29 13:45:07+02:00'", "2024-02-29 11:45:07+00:00")] if zone == "instant" else []))


TYPES = [
    _int64("INT64"), _int64("INT"), _int64("SMALLINT"), _int64("INTEGER"), _int64("BIGINT"), _int64("TINYINT"),
    _int64("BYTEINT"),
    _exact("NUMERIC", "NUMERIC", _NUMERIC, 38, 9, 38),
    _exact("DECIMAL", "NUMERIC", _NUMERIC, 38, 9, 38),
    # 76.76 digits: 76 whole ones and part of a 77th (up to 5.78E38 with 38 fractional digits).
    _exact("BIGNUMERIC", "BIGNUMERIC", _BIGNUMERIC, 76, 38, 77),
    _exact("BIGDECIMAL", "BIGNUMERIC", _BIGNUMERIC, 76, 38, 77),
    # NUMERIC(P, S): S in 0..9, P in max(1, S)..S + 29; BIGNUMERIC(P, S): S in 0..38, P up to S + 38.
    _exact("NUMERIC", "NUMERIC", "9999999999.99", 12, 2, spelled="NUMERIC(12, 2)"),
    _exact("NUMERIC", "NUMERIC", "9999999999", 10, 0, spelled="NUMERIC(10)"),
    _exact("BIGNUMERIC", "BIGNUMERIC", "9" * 30 + "." + "9" * 20, 50, 20, spelled="BIGNUMERIC(50, 20)"),
    Type("FLOAT64", family="float", width=8,
         boundaries=[("0.5", 0.5), ("123456789.125", 123456789.125), ("-1.0E300", -1.0e300)]),
    Type("BOOL", family="boolean", boundaries=_BOOLEAN),
    Type("BOOLEAN", family="boolean", boundaries=_BOOLEAN),
    Type("STRING", family="text", args=("L",), boundaries=_TEXT, why="no length unless STRING(L): characters"),
    Type("STRING", family="text", length=10, spelled="STRING(10)",
         boundaries=[('"it\'s é"', "it's é"), ("'0123456789'", "0123456789")]),
    Type("BYTES", family="binary", args=("L",), boundaries=_BYTES),
    Type("BYTES", family="binary", length=4, spelled="BYTES(4)", boundaries=_BYTES),
    Type("DATE", family="date", low="0001-01-01", high="9999-12-31",
         boundaries=[("DATE '2024-02-29'", "2024-02-29"), ("DATE '0001-01-01'", "0001-01-01"),
                     ("DATE '9999-12-31'", "9999-12-31")]),
    Type("TIME", family="time", fraction=6, max_fraction=6,
         boundaries=[("TIME '00:00:00'", "00:00:00"), ("TIME '23:59:59.999999'", "23:59:59.999999")]),
    _timestamp("DATETIME", "wall", "a wall-clock date and time, no zone"),
    _timestamp("TIMESTAMP", "instant", "an instant, held as UTC; a literal without an offset is UTC"),
    Type("INTERVAL", family="interval",
         boundaries=[("INTERVAL '1 2:03:04' DAY TO SECOND", "1 day 02:03:04")],
         why="years to microseconds in one value; no parameters"),
    Type("JSON", family="json", boundaries=[("JSON '{\"a\": [1, 2.5, null]}'", {"a": [1, 2.5, None]})]),
    Type("ARRAY", family="array", spelled="ARRAY<INT64>", boundaries=[("[1, 2, 3]", [1, 2, 3])],
         why="an array holds no NULL element; a NULL array is read back as []; an array column takes no NOT NULL"),
    Type("ARRAY", family="array", spelled="ARRAY<STRING>", boundaries=[("['a', 'b']", ["a", "b"])]),
    Type("STRUCT", family="struct", spelled="STRUCT<a INT64, b STRING>",
         boundaries=[("STRUCT(1 AS a, 'x' AS b)", {"a": 1, "b": "x"})]),
    Type("RANGE", family="other", spelled="RANGE<DATE>",
         boundaries=[("RANGE<DATE> '[2024-01-01, 2024-02-01)'", "[2024-01-01, 2024-02-01)")]),
    Type("GEOGRAPHY", family="other", boundaries=[]),
]

# A column DEFAULT takes literals and these functions (with ST_GEOGPOINT and RAND); no sequences.
DEFAULTS = [
    Default("CURRENT_TIMESTAMP()", family="timestamp", column="TIMESTAMP"),
    Default("CURRENT_TIMESTAMP", family="timestamp", column="TIMESTAMP"),
    Default("CURRENT_DATETIME()", family="timestamp", column="DATETIME"),
    Default("CURRENT_DATE()", family="date", column="DATE"),
    Default("CURRENT_DATE", family="date", column="DATE"),
    Default("CURRENT_TIME()", family="time", column="TIME"),
    Default("GENERATE_UUID()", family="uuid", column="STRING"),
    Default("SESSION_USER()", family="text", column="STRING"),
]

# The names the shared type grammar reads in every dialect that the documentation gives no
# column type of: another system's types, kept as written.
OTHER_NAMES = (
    "AGGREGATEFUNCTION", "ANY", "BIGSERIAL", "BINARY", "BINARY_DOUBLE", "BINARY_FLOAT", "BIT", "BLOB", "BYTEA",
    "CHAR", "CHARACTER", "CLOB", "CURSOR", "DATETIME2", "DATETIMEOFFSET", "DEC", "DOUBLE", "ENUM", "FIXED",
    "FIXEDSTRING", "FLOAT", "FLOAT32", "FLOAT4", "FLOAT8", "GEOMETRY", "GEOMETRYCOLLECTION", "HIERARCHYID",
    "HLLSKETCH", "IMAGE", "INT2", "INT256", "INT4", "INT8", "IPADDRESS", "IPV4", "IPV6", "JSONB", "LINESTRING",
    "LONG", "LONGBLOB", "LONGTEXT", "LOWCARDINALITY", "MEDIUMBLOB", "MEDIUMINT", "MEDIUMTEXT", "MONEY",
    "MULTILINESTRING", "MULTIPOINT", "MULTIPOLYGON", "NCHAR", "NCLOB", "NESTED", "NTEXT", "NULL", "NULLABLE",
    "NUMBER", "NVARCHAR", "NVARCHAR2", "OBJECT", "POINT", "POLYGON", "RAW", "REAL", "RING", "ROWVERSION",
    "SERIAL", "SET", "SIGNED", "SIMPLEAGGREGATEFUNCTION", "SMALLDATETIME", "SMALLMONEY", "SMALLSERIAL",
    "SQL_VARIANT", "SUPER", "SYSNAME", "TABLE", "TEXT", "TIMESTAMPLTZ", "TIMESTAMPNTZ", "TIMESTAMPTZ",
    "TIMESTAMP_LTZ", "TIMESTAMP_NTZ", "TIMESTAMP_TZ", "TIMETZ", "TINYBLOB", "TINYTEXT", "UINT256", "UNION",
    "UNIQUEIDENTIFIER", "UNSIGNED", "UUID", "VARBINARY", "VARBIT", "VARCHAR", "VARCHAR2", "VARIANT", "VECTOR",
    "XML", "YEAR",
)
# The source's types the table does not draw yet, and what they are.
NOT_DRAWN = {}
