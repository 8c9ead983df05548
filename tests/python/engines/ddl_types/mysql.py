"""MySQL 8.0's data types (Reference Manual, chapter "Data Types", with the synonyms of
"Using Data Types from Other Database Engines") and the values a DEFAULT takes: CURRENT_TIMESTAMP
on a DATETIME or TIMESTAMP, and since 8.0.13 any expression in parentheses."""

from engines.ddl_types.base import Default, Type

SOURCE = "mysql"


def _integer(name, low, high, **more):
    return [Type(name, family="integer", low=low, high=high, **more),
            Type(name, family="integer", low=0, high=high * 2 + 1, unsigned=True, spelled=f"{name} UNSIGNED")]


_BOOLEAN = [("TRUE", 1), ("FALSE", 0), ("127", 127), ("-128", -128)]
_BINARY = [("X'0102'", b"\x01\x02"), ("0x00ff", b"\x00\xff")]
_TEXT = [("'it''s é'", "it's é"), ("'a\\\\b'", "a\\b")]

TYPES = [
    *_integer("TINYINT", -128, 127),
    *_integer("SMALLINT", -2 ** 15, 2 ** 15 - 1),
    *_integer("MEDIUMINT", -2 ** 23, 2 ** 23 - 1),
    *_integer("INT", -2 ** 31, 2 ** 31 - 1),
    *_integer("INTEGER", -2 ** 31, 2 ** 31 - 1),
    *_integer("BIGINT", -2 ** 63, 2 ** 63 - 1),
    Type("INT1", family="integer", low=-128, high=127),
    Type("INT2", family="integer", low=-2 ** 15, high=2 ** 15 - 1),
    Type("INT3", family="integer", low=-2 ** 23, high=2 ** 23 - 1),
    Type("INT4", family="integer", low=-2 ** 31, high=2 ** 31 - 1),
    Type("INT8", family="integer", low=-2 ** 63, high=2 ** 63 - 1),
    Type("MIDDLEINT", family="integer", low=-2 ** 23, high=2 ** 23 - 1),
    Type("BOOL", family="integer", low=-128, high=127, boundaries=_BOOLEAN, why="BOOL is TINYINT(1): it holds -128 to 127"),
    Type("BOOLEAN", family="integer", low=-128, high=127, boundaries=_BOOLEAN, why="BOOLEAN is TINYINT(1)"),
    Type("TINYINT", family="integer", low=-128, high=127, spelled="TINYINT(1)", boundaries=_BOOLEAN,
         why="the display width changes nothing held"),
    Type("SERIAL", family="integer", low=0, high=2 ** 64 - 1, unsigned=True, nullable=False,
         boundaries=[("4294967296", 2 ** 32)],
         why="SERIAL is BIGINT UNSIGNED NOT NULL AUTO_INCREMENT UNIQUE; past its highest value the numbering fails"),
    Type("BIT", family="other", args=("m",), boundaries=[], why="BIT is BIT(1); bit values read back as bytes"),
    Type("DECIMAL", family="exact", precision=10, scale=0, max_precision=65, args=("p", "s")),
    Type("DEC", family="exact", precision=10, scale=0, max_precision=65, args=("p", "s")),
    Type("NUMERIC", family="exact", precision=10, scale=0, max_precision=65, args=("p", "s")),
    Type("FIXED", family="exact", precision=10, scale=0, max_precision=65, args=("p", "s")),
    Type("DECIMAL", family="exact", precision=12, scale=2, spelled="DECIMAL(12, 2)"),
    Type("DECIMAL", family="exact", precision=65, scale=30, spelled="DECIMAL(65, 30)"),
    Type("DECIMAL", family="exact", precision=10, scale=2, unsigned=True, spelled="DECIMAL(10, 2) UNSIGNED",
         boundaries=[("0", 0), ("99999999.99", "99999999.99")]),
    Type("FLOAT", family="float", width=4, args=("p",), sized="FLOAT(0..24) is 4 bytes, FLOAT(25..53) a DOUBLE"),
    Type("FLOAT", family="float", width=8, spelled="FLOAT(53)"),
    Type("FLOAT4", family="float", width=4),
    Type("DOUBLE", family="float", width=8),
    Type("DOUBLE PRECISION", family="float", width=8),
    Type("FLOAT8", family="float", width=8),
    Type("REAL", family="float", width=8, why="REAL is DOUBLE unless sql_mode has REAL_AS_FLOAT"),
    Type("DOUBLE", family="float", width=8, unsigned=True, spelled="DOUBLE UNSIGNED",
         boundaries=[("0.5", 0.5), ("123456789.125", 123456789.125)]),
    Type("DATE", family="date", low="1000-01-01", high="9999-12-31"),
    Type("DATETIME", family="timestamp", fraction=0, max_fraction=6, zone="wall", args=("fsp",),
         low="1000-01-01 00:00:00", high="9999-12-31 23:59:59"),
    Type("DATETIME", family="timestamp", fraction=6, zone="wall", spelled="DATETIME(6)",
         low="1000-01-01 00:00:00.000000", high="9999-12-31 23:59:59.999999"),
    Type("TIMESTAMP", family="timestamp", fraction=0, max_fraction=6, zone="instant", args=("fsp",),
         low="1970-01-01 00:00:01", high="2038-01-19 03:14:07",
         why="TIMESTAMP converts from the session's zone to UTC and back; 1970 to 2038 UTC"),
    Type("TIMESTAMP", family="timestamp", fraction=3, zone="instant", spelled="TIMESTAMP(3)"),
    Type("TIME", family="time", fraction=0, max_fraction=6, args=("fsp",),
         boundaries=[("'13:45:07'", "13:45:07"), ("'838:59:59'", "838:59:59"), ("'-838:59:59'", "-838:59:59")],
         why="TIME is an elapsed time too: -838:59:59 to 838:59:59"),
    Type("TIME", family="time", fraction=6, spelled="TIME(6)"),
    Type("YEAR", family="other", low=1901, high=2155, boundaries=[("1901", 1901), ("2155", 2155), ("2024", 2024)]),
    Type("CHAR", family="text", length=1, max_length=255, padded=True, args=("n",),
         why="trailing spaces are stripped when read (no PAD_CHAR_TO_FULL_LENGTH)"),
    Type("CHAR", family="text", length=20, padded=True, spelled="CHAR(20)"),
    Type("CHARACTER", family="text", length=1, max_length=255, padded=True, args=("n",)),
    Type("NCHAR", family="text", length=1, max_length=255, padded=True, args=("n",)),
    Type("NATIONAL CHAR", family="text", length=1, max_length=255, padded=True, args=("n",)),
    Type("VARCHAR", family="text", length=255, max_length=65535, spelled="VARCHAR(255)", args=("n",),
         why="VARCHAR needs its length"),
    Type("VARCHAR", family="text", length=10, spelled="VARCHAR(10)", boundaries=[("'0123456789'", "0123456789")]),
    Type("CHARACTER VARYING", family="text", length=40, spelled="CHARACTER VARYING(40)", args=("n",)),
    Type("NVARCHAR", family="text", length=40, spelled="NVARCHAR(40)", args=("n",)),
    Type("NATIONAL VARCHAR", family="text", length=40, spelled="NATIONAL VARCHAR(40)", args=("n",)),
    Type("TINYTEXT", family="text", length=255),
    Type("TEXT", family="text", length=65535, args=("n",), boundaries=_TEXT + [("'" + "x" * 300 + "'", "x" * 300)]),
    Type("MEDIUMTEXT", family="text", length=2 ** 24 - 1),
    Type("LONGTEXT", family="text", length=2 ** 32 - 1),
    Type("LONG", family="text", length=2 ** 24 - 1, why="LONG and LONG VARCHAR are MEDIUMTEXT"),
    Type("LONG VARCHAR", family="text", length=2 ** 24 - 1),
    Type("BINARY", family="binary", length=1, max_length=255, padded=True, args=("n",), boundaries=[("X'01'", b"\x01")]),
    Type("BINARY", family="binary", length=4, padded=True, spelled="BINARY(4)",
         boundaries=[("X'01020304'", b"\x01\x02\x03\x04"), ("X'0102'", b"\x01\x02\x00\x00")],
         why="BINARY pads with zero bytes"),
    Type("VARBINARY", family="binary", length=16, spelled="VARBINARY(16)", args=("n",), boundaries=_BINARY),
    Type("TINYBLOB", family="binary", length=255, boundaries=_BINARY),
    Type("BLOB", family="binary", length=65535, args=("n",), boundaries=_BINARY),
    Type("MEDIUMBLOB", family="binary", length=2 ** 24 - 1, boundaries=_BINARY),
    Type("LONGBLOB", family="binary", length=2 ** 32 - 1, boundaries=_BINARY),
    Type("LONG VARBINARY", family="binary", length=2 ** 24 - 1, boundaries=_BINARY),
    Type("ENUM", family="enum", spelled="ENUM('new', 'done')", args=("value",),
         boundaries=[("'new'", "new"), ("'done'", "done")]),
    Type("SET", family="set", spelled="SET('a', 'b', 'c')", args=("value",),
         boundaries=[("'a,c'", "a,c"), ("''", "")]),
    Type("JSON", family="json"),
    Type("GEOMETRY", family="other", boundaries=[]),
    Type("POINT", family="other", boundaries=[]),
    Type("LINESTRING", family="other", boundaries=[]),
    Type("POLYGON", family="other", boundaries=[]),
    Type("MULTIPOINT", family="other", boundaries=[]),
    Type("MULTILINESTRING", family="other", boundaries=[]),
    Type("MULTIPOLYGON", family="other", boundaries=[]),
    Type("GEOMETRYCOLLECTION", family="other", boundaries=[]),
]

DEFAULTS = [
    Default("CURRENT_TIMESTAMP", family="timestamp", column="DATETIME"),
    Default("CURRENT_TIMESTAMP", family="timestamp", column="TIMESTAMP"),
    Default("CURRENT_TIMESTAMP(6)", family="timestamp", column="DATETIME(6)"),
    Default("NOW()", family="timestamp", column="DATETIME"),
    Default("LOCALTIME", family="timestamp", column="DATETIME"),
    Default("LOCALTIMESTAMP", family="timestamp", column="DATETIME"),
    Default("(UTC_TIMESTAMP())", family="timestamp", column="DATETIME"),
    Default("(CURRENT_DATE)", family="date", column="DATE"),
    Default("(CURDATE())", family="date", column="DATE"),
    Default("(CURRENT_TIME)", family="time", column="TIME"),
    Default("(UUID())", family="uuid", column="CHAR(36)"),
    Default("(CURRENT_USER())", family="text", column="VARCHAR(100)"),
    Default("(USER())", family="text", column="VARCHAR(100)"),
    Default("(DATABASE())", family="text", column="VARCHAR(100)"),
]

# The names the shared type grammar reads in every dialect that the documentation gives no
# column type of: another system's types, kept as written.
OTHER_NAMES = (
    "AGGREGATEFUNCTION", "ANY", "BIGSERIAL", "BINARY_DOUBLE", "BINARY_FLOAT", "BYTEA", "BYTEINT", "CLOB",
    "CURSOR", "DATETIME2", "DATETIMEOFFSET", "FIXEDSTRING", "FLOAT32", "FLOAT64", "GEOGRAPHY", "HIERARCHYID",
    "HLLSKETCH", "IMAGE", "INT256", "INTERVAL", "IPADDRESS", "IPV4", "IPV6", "JSONB", "LOWCARDINALITY", "MONEY",
    "NCLOB", "NESTED", "NTEXT", "NULL", "NULLABLE", "NUMBER", "NVARCHAR2", "OBJECT", "RANGE", "RAW", "RING",
    "ROWVERSION", "SIGNED", "SIMPLEAGGREGATEFUNCTION", "SMALLDATETIME", "SMALLMONEY", "SMALLSERIAL",
    "SQL_VARIANT", "STRING", "SUPER", "SYSNAME", "TABLE", "TIMESTAMPLTZ", "TIMESTAMPNTZ", "TIMESTAMPTZ",
    "TIMESTAMP_LTZ", "TIMESTAMP_NTZ", "TIMESTAMP_TZ", "TIMETZ", "UINT256", "UNION", "UNIQUEIDENTIFIER",
    "UNSIGNED", "UUID", "VARBIT", "VARCHAR2", "VARIANT", "VECTOR", "XML",
)
# The source's types the table does not draw yet, and what they are.
NOT_DRAWN = {}
