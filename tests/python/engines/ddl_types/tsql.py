"""SQL Server's data types (Transact-SQL reference, "Data types") and the functions a DEFAULT
constraint takes."""

from engines.ddl_types.base import Default, Type

SOURCE = "tsql"
_BIT = [("1", True), ("0", False)]
_MONEY = [("0", 0), ("922337203685477.5807", "922337203685477.5807"), ("-922337203685477.5808", "-922337203685477.5808")]
_SMALLMONEY = [("214748.3647", "214748.3647"), ("-214748.3648", "-214748.3648")]
_BINARY = [("0x0102", b"\x01\x02")]

TYPES = [
    Type("BIGINT", family="integer", low=-2 ** 63, high=2 ** 63 - 1),
    Type("INT", family="integer", low=-2 ** 31, high=2 ** 31 - 1),
    Type("INTEGER", family="integer", low=-2 ** 31, high=2 ** 31 - 1),
    Type("SMALLINT", family="integer", low=-2 ** 15, high=2 ** 15 - 1),
    Type("TINYINT", family="integer", low=0, high=255, unsigned=True, why="T-SQL's TINYINT is unsigned"),
    Type("BIT", family="boolean", boundaries=_BIT, why="BIT takes 0, 1 and NULL; 'TRUE' and 'FALSE' convert"),
    Type("DECIMAL", family="exact", precision=18, scale=0, max_precision=38, args=("p", "s")),
    Type("DEC", family="exact", precision=18, scale=0, max_precision=38, args=("p", "s")),
    Type("NUMERIC", family="exact", precision=18, scale=0, max_precision=38, args=("p", "s")),
    Type("DECIMAL", family="exact", precision=38, scale=10, spelled="DECIMAL(38, 10)"),
    Type("NUMERIC", family="exact", precision=12, scale=2, spelled="NUMERIC(12, 2)"),
    Type("MONEY", family="exact", precision=19, scale=4, boundaries=_MONEY),
    Type("SMALLMONEY", family="exact", precision=10, scale=4, boundaries=_SMALLMONEY),
    Type("FLOAT", family="float", width=8, args=("n",), sized="FLOAT(1..24) is a 4-byte REAL, FLOAT(25..53) 8 bytes"),
    Type("FLOAT", family="float", width=4, spelled="FLOAT(24)"),
    Type("FLOAT", family="float", width=8, spelled="FLOAT(53)"),
    Type("DOUBLE PRECISION", family="float", width=8),
    Type("REAL", family="float", width=4),
    Type("DATE", family="date", low="0001-01-01", high="9999-12-31"),
    Type("DATETIME", family="timestamp", fraction=3, zone="wall", low="1753-01-01 00:00:00", high="9999-12-31 23:59:59.997",
         why="DATETIME rounds fractions to .000, .003 and .007"),
    Type("DATETIME2", family="timestamp", fraction=7, max_fraction=7, zone="wall", low="0001-01-01 00:00:00",
         high="9999-12-31 23:59:59.9999999", args=("p",)),
    Type("DATETIME2", family="timestamp", fraction=3, zone="wall", spelled="DATETIME2(3)"),
    Type("SMALLDATETIME", family="timestamp", fraction=0, zone="wall", low="1900-01-01 00:00:00", high="2079-06-06 23:59:00",
         boundaries=[("'2024-02-29 13:45:00'", "2024-02-29 13:45:00"), ("'1900-01-01 00:00:00'", "1900-01-01 00:00:00"),
                     ("'2079-06-06 23:59:00'", "2079-06-06 23:59:00")],
         why="SMALLDATETIME keeps minutes: seconds round to the nearest minute"),
    Type("DATETIMEOFFSET", family="timestamp", fraction=7, max_fraction=7, zone="offset", args=("p",)),
    Type("TIME", family="time", fraction=7, max_fraction=7, args=("p",)),
    Type("CHAR", family="text", length=1, max_length=8000, padded=True, args=("n",)),
    Type("CHARACTER", family="text", length=1, max_length=8000, padded=True, args=("n",)),
    Type("CHAR", family="text", length=10, padded=True, spelled="CHAR(10)"),
    Type("VARCHAR", family="text", length=1, max_length=8000, args=("n",), why="a bare VARCHAR in a column is VARCHAR(1)"),
    Type("VARCHAR", family="text", length=200, spelled="VARCHAR(200)"),
    Type("VARCHAR", family="text", length=2 ** 31 - 1, spelled="VARCHAR(MAX)"),
    Type("CHAR VARYING", family="text", length=1, max_length=8000, args=("n",)),
    Type("CHARACTER VARYING", family="text", length=1, max_length=8000, args=("n",)),
    Type("NCHAR", family="text", length=1, max_length=4000, padded=True, args=("n",)),
    Type("NATIONAL CHARACTER", family="text", length=1, max_length=4000, padded=True, args=("n",)),
    Type("NVARCHAR", family="text", length=1, max_length=4000, args=("n",)),
    Type("NVARCHAR", family="text", length=50, spelled="NVARCHAR(50)"),
    Type("NVARCHAR", family="text", length=2 ** 30 - 1, spelled="NVARCHAR(MAX)"),
    Type("NATIONAL CHARACTER VARYING", family="text", length=1, max_length=4000, args=("n",)),
    Type("TEXT", family="text", length=2 ** 31 - 1, why="deprecated for VARCHAR(MAX)"),
    Type("NTEXT", family="text", length=2 ** 30 - 1, why="deprecated for NVARCHAR(MAX)"),
    Type("SYSNAME", family="text", length=128, nullable=False, why="SYSNAME is NVARCHAR(128) NOT NULL"),
    Type("BINARY", family="binary", length=1, max_length=8000, padded=True, args=("n",), boundaries=[("0x01", b"\x01")]),
    Type("BINARY", family="binary", length=2, padded=True, spelled="BINARY(2)", boundaries=_BINARY),
    Type("VARBINARY", family="binary", length=1, max_length=8000, args=("n",), boundaries=[("0x01", b"\x01")]),
    Type("VARBINARY", family="binary", length=2 ** 31 - 1, spelled="VARBINARY(MAX)", boundaries=_BINARY),
    Type("BINARY VARYING", family="binary", length=1, max_length=8000, args=("n",), boundaries=[("0x01", b"\x01")]),
    Type("IMAGE", family="binary", length=2 ** 31 - 1, boundaries=_BINARY),
    Type("UNIQUEIDENTIFIER", family="uuid"),
    Type("ROWVERSION", family="binary", length=8, boundaries=[],
         why="the engine sets it on every change; an INSERT gives it no value"),
    Type("TIMESTAMP", family="binary", length=8, boundaries=[], why="T-SQL's TIMESTAMP is ROWVERSION, not a date-time"),
    Type("XML", family="other", boundaries=[("'<a>1</a>'", "<a>1</a>")]),
    Type("SQL_VARIANT", family="other", boundaries=[]),
    Type("HIERARCHYID", family="other", boundaries=[]),
    Type("GEOGRAPHY", family="other", boundaries=[]),
    Type("GEOMETRY", family="other", boundaries=[]),
    Type("JSON", family="json", why="SQL Server 2025: a JSON document",
         boundaries=[("'{\"a\": [1, 2.5, null]}'", {"a": [1, 2.5, None]})]),
    Type("VECTOR", family="array", spelled="VECTOR(3)", why="SQL Server 2025: n float32 values, given as the text '[..]'",
         boundaries=[("'[1.5, -2, 0.25]'", [1.5, -2, 0.25])]),
]

_SEQUENCE = ("CREATE SEQUENCE s AS INT START WITH 1 INCREMENT BY 1",)
DEFAULTS = [
    Default("GETDATE()", family="timestamp", column="DATETIME"),
    Default("CURRENT_TIMESTAMP", family="timestamp", column="DATETIME"),
    Default("GETUTCDATE()", family="timestamp", column="DATETIME"),
    Default("SYSDATETIME()", family="timestamp", column="DATETIME2"),
    Default("SYSUTCDATETIME()", family="timestamp", column="DATETIME2"),
    Default("SYSDATETIMEOFFSET()", family="timestamp", column="DATETIMEOFFSET"),
    Default("CAST(GETDATE() AS DATE)", family="date", column="DATE"),
    Default("CONVERT(DATE, SYSDATETIME())", family="date", column="DATE"),
    Default("CAST(GETDATE() AS TIME)", family="time", column="TIME"),
    Default("NEWID()", family="uuid", column="UNIQUEIDENTIFIER"),
    Default("NEWSEQUENTIALID()", family="uuid", column="UNIQUEIDENTIFIER"),
    Default("SUSER_SNAME()", family="text", column="NVARCHAR(128)"),
    Default("SUSER_NAME()", family="text", column="NVARCHAR(128)"),
    Default("USER_NAME()", family="text", column="NVARCHAR(128)"),
    Default("CURRENT_USER", family="text", column="NVARCHAR(128)"),
    Default("SYSTEM_USER", family="text", column="NVARCHAR(128)"),
    Default("SESSION_USER", family="text", column="NVARCHAR(128)"),
    Default("HOST_NAME()", family="text", column="NVARCHAR(128)"),
    Default("NEXT VALUE FOR s", family="integer", needs=_SEQUENCE, column="INT"),
]

# The names the shared type grammar reads in every dialect that the documentation gives no
# column type of: another system's types, kept as written.
OTHER_NAMES = (
    "AGGREGATEFUNCTION", "ANY", "BIGSERIAL", "BINARY_DOUBLE", "BINARY_FLOAT", "BLOB", "BOOL", "BOOLEAN",
    "BYTEA", "BYTEINT", "CLOB", "CURSOR", "ENUM", "FIXED", "FIXEDSTRING", "FLOAT32", "FLOAT4", "FLOAT64",
    "FLOAT8", "GEOMETRYCOLLECTION", "HLLSKETCH", "INT2", "INT256", "INT4", "INT8", "INTERVAL", "IPADDRESS",
    "IPV4", "IPV6", "JSONB", "LINESTRING", "LONG", "LONGBLOB", "LONGTEXT", "LOWCARDINALITY", "MEDIUMBLOB",
    "MEDIUMINT", "MEDIUMTEXT", "MULTILINESTRING", "MULTIPOINT", "MULTIPOLYGON", "NCLOB", "NESTED", "NULL",
    "NULLABLE", "NUMBER", "NVARCHAR2", "OBJECT", "POINT", "POLYGON", "RANGE", "RAW", "RING", "SERIAL", "SET",
    "SIGNED", "SIMPLEAGGREGATEFUNCTION", "SMALLSERIAL", "STRING", "SUPER", "TABLE", "TIMESTAMPLTZ",
    "TIMESTAMPNTZ", "TIMESTAMPTZ", "TIMESTAMP_LTZ", "TIMESTAMP_NTZ", "TIMESTAMP_TZ", "TIMETZ", "TINYBLOB",
    "TINYTEXT", "UINT256", "UNION", "UNSIGNED", "UUID", "VARBIT", "VARCHAR2", "VARIANT", "YEAR",
)
# The source's types the table does not draw yet, and what they are.
NOT_DRAWN = {}
