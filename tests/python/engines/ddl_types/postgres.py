"""PostgreSQL 15's data types (manual, chapter 8 "Data Types", table 8.1 with its aliases) and
the functions a column DEFAULT takes."""

from engines.ddl_types.base import Default, Type

SOURCE = "postgres"
_BYTEA = [("'\\x0102'", b"\x01\x02"), ("'\\x'", b"")]
_BOOLEAN = [("true", True), ("false", False), ("'yes'", True), ("'f'", False)]
_NUMERIC = [("0", 0), ("123456789012345678901234567890123456789.0123456789", "123456789012345678901234567890123456789.0123456789"),
            ("-0.000000000000000000001", "-0.000000000000000000001")]
_VARCHAR = [("'it''s é'", "it's é"), ("'" + "x" * 300 + "'", "x" * 300)]
_ARRAY = [("ARRAY[1, NULL, 3]", [1, None, 3]), ("'{}'", [])]


def _serial(name, low, high):
    return Type(name, family="integer", low=low, high=high, nullable=False,
                boundaries=[("1", 1), (str(low), low), (str(high), high)],
                why="a serial column is NOT NULL DEFAULT nextval(its sequence); it holds what its integer holds")


TYPES = [
    Type("smallint", family="integer", low=-2 ** 15, high=2 ** 15 - 1),
    Type("int2", family="integer", low=-2 ** 15, high=2 ** 15 - 1),
    Type("integer", family="integer", low=-2 ** 31, high=2 ** 31 - 1),
    Type("int", family="integer", low=-2 ** 31, high=2 ** 31 - 1),
    Type("int4", family="integer", low=-2 ** 31, high=2 ** 31 - 1),
    Type("bigint", family="integer", low=-2 ** 63, high=2 ** 63 - 1),
    Type("int8", family="integer", low=-2 ** 63, high=2 ** 63 - 1),
    _serial("smallserial", -2 ** 15, 2 ** 15 - 1), _serial("serial2", -2 ** 15, 2 ** 15 - 1),
    _serial("serial", -2 ** 31, 2 ** 31 - 1), _serial("serial4", -2 ** 31, 2 ** 31 - 1),
    _serial("bigserial", -2 ** 63, 2 ** 63 - 1), _serial("serial8", -2 ** 63, 2 ** 63 - 1),
    Type("numeric", family="exact", precision=None, max_precision=1000, args=("p", "s"), boundaries=_NUMERIC,
         why="a bare numeric keeps every digit given (up to 131072 before the point)"),
    Type("decimal", family="exact", precision=None, max_precision=1000, args=("p", "s"), boundaries=_NUMERIC),
    Type("dec", family="exact", precision=None, max_precision=1000, args=("p", "s"), boundaries=_NUMERIC,
         why="DEC is the standard's other name of numeric"),
    Type("numeric", family="exact", precision=12, scale=2, spelled="numeric(12, 2)"),
    Type("numeric", family="exact", precision=38, scale=0, spelled="numeric(38)"),
    Type("decimal", family="exact", precision=50, scale=20, spelled="decimal(50, 20)"),
    Type("real", family="float", width=4),
    Type("float4", family="float", width=4),
    Type("double precision", family="float", width=8),
    Type("float8", family="float", width=8),
    Type("float", family="float", width=8, args=("p",), sized="float(1..24) is real, float(25..53) double precision"),
    Type("float", family="float", width=4, spelled="float(24)"),
    Type("money", family="exact", precision=None, scale=2, boundaries=[],
         why="money's text depends on lc_monetary: '$1.00' is read back"),
    Type("boolean", family="boolean", boundaries=_BOOLEAN),
    Type("bool", family="boolean", boundaries=_BOOLEAN),
    Type("character", family="text", length=1, max_length=10485760, padded=True, args=("n",)),
    Type("char", family="text", length=1, max_length=10485760, padded=True, args=("n",)),
    Type("nchar", family="text", length=1, max_length=10485760, padded=True, args=("n",),
         why="NCHAR (NATIONAL CHARACTER) is character in the database's encoding"),
    Type("bpchar", family="text", length=None, padded=True, args=("n",), boundaries=_VARCHAR,
         why="a bare bpchar takes any length; trailing spaces are insignificant"),
    Type("char", family="text", length=12, padded=True, spelled="char(12)"),
    Type("character varying", family="text", length=None, max_length=10485760, args=("n",), boundaries=_VARCHAR,
         why="a bare varchar takes any length"),
    Type("varchar", family="text", length=None, max_length=10485760, args=("n",), boundaries=_VARCHAR),
    Type("varchar", family="text", length=30, spelled="varchar(30)"),
    Type("text", family="text", length=None, boundaries=_VARCHAR),
    Type("bytea", family="binary", boundaries=_BYTEA),
    Type("date", family="date", low="0001-01-01", high="9999-12-31",
         why="4713 BC to 5874897 AD; Python's dates stop at 1 and 9999"),
    Type("time", family="time", fraction=6, max_fraction=6, args=("p",)),
    Type("time without time zone", family="time", fraction=6, args=("p",)),
    Type("time", family="time", fraction=0, spelled="time(0)"),
    Type("time with time zone", family="time", fraction=6, zone="offset", args=("p",),
         boundaries=[("'13:45:07+02'", "13:45:07+02:00")]),
    Type("timetz", family="time", fraction=6, zone="offset", boundaries=[("'13:45:07+02'", "13:45:07+02:00")]),
    Type("timestamp", family="timestamp", fraction=6, max_fraction=6, zone="wall", args=("p",),
         low="0001-01-01 00:00:00", high="9999-12-31 23:59:59.999999"),
    Type("timestamp without time zone", family="timestamp", fraction=6, zone="wall", args=("p",)),
    Type("timestamp", family="timestamp", fraction=3, zone="wall", spelled="timestamp(3)"),
    Type("timestamp with time zone", family="timestamp", fraction=6, zone="instant", args=("p",)),
    Type("timestamptz", family="timestamp", fraction=6, zone="instant", args=("p",)),
    Type("interval", family="interval", args=("fields", "p"),
         boundaries=[("'1 day 02:03:04'", "1 day 02:03:04"), ("'-00:00:01.5'", "-00:00:01.5")]),
    Type("uuid", family="uuid"),
    Type("json", family="json", why="json keeps its text as given"),
    Type("jsonb", family="json"),
    Type("xml", family="other", boundaries=[("'<a>1</a>'", "<a>1</a>")]),
    Type("bit", family="other", length=1, args=("n",), boundaries=[("B'1'", "1")]),
    Type("bit varying", family="other", args=("n",), boundaries=[("B'101'", "101")]),
    Type("varbit", family="other", boundaries=[("B'101'", "101")]),
    Type("inet", family="other", boundaries=[("'192.168.0.1/24'", "192.168.0.1/24")]),
    Type("cidr", family="other", boundaries=[("'10.0.0.0/8'", "10.0.0.0/8")]),
    Type("macaddr", family="other", boundaries=[("'08:00:2b:01:02:03'", "08:00:2b:01:02:03")]),
    Type("macaddr8", family="other", boundaries=[]),
    Type("point", family="other", boundaries=[]),
    Type("line", family="other", boundaries=[]),
    Type("lseg", family="other", boundaries=[]),
    Type("box", family="other", boundaries=[]),
    Type("path", family="other", boundaries=[]),
    Type("polygon", family="other", boundaries=[]),
    Type("circle", family="other", boundaries=[]),
    Type("tsvector", family="other", boundaries=[]),
    Type("tsquery", family="other", boundaries=[]),
    Type("pg_lsn", family="other", boundaries=[]),
    Type("int4range", family="other", boundaries=[]),
    Type("integer[]", family="array", boundaries=_ARRAY),
    Type("text[]", family="array", boundaries=[("ARRAY['a', 'b']", ["a", "b"])]),
]

_SEQUENCE = ("CREATE SEQUENCE s START 10",)
DEFAULTS = [
    Default("now()", family="timestamp", column="timestamptz"),
    Default("CURRENT_TIMESTAMP", family="timestamp", column="timestamptz"),
    Default("LOCALTIMESTAMP", family="timestamp", column="timestamp"),
    Default("clock_timestamp()", family="timestamp", column="timestamptz"),
    Default("statement_timestamp()", family="timestamp", column="timestamptz"),
    Default("transaction_timestamp()", family="timestamp", column="timestamptz"),
    Default("now()", family="timestamp", column="timestamp"),
    Default("CURRENT_DATE", family="date", column="date"),
    Default("CURRENT_TIME", family="time", column="timetz"),
    Default("LOCALTIME", family="time", column="time"),
    Default("gen_random_uuid()", family="uuid", column="uuid"),
    Default("CURRENT_USER", family="text", column="text"),
    Default("SESSION_USER", family="text", column="text"),
    Default("USER", family="text", column="text"),
    Default("CURRENT_ROLE", family="text", column="text"),
    Default("current_database()", family="text", column="text"),
    Default("nextval('s')", family="integer", needs=_SEQUENCE, column="integer"),
]

# The names the shared type grammar reads in every dialect that the documentation gives no
# column type of: another system's types, kept as written.
OTHER_NAMES = (
    "AGGREGATEFUNCTION", "ANY", "BINARY", "BINARY_DOUBLE", "BINARY_FLOAT", "BLOB", "BYTEINT", "CLOB", "CURSOR",
    "DATETIME", "DATETIME2", "DATETIMEOFFSET", "ENUM", "FIXED", "FIXEDSTRING", "FLOAT32", "FLOAT64",
    "GEOGRAPHY", "GEOMETRY", "GEOMETRYCOLLECTION", "HIERARCHYID", "HLLSKETCH", "IMAGE", "INT256", "IPADDRESS",
    "IPV4", "IPV6", "LINESTRING", "LONG", "LONGBLOB", "LONGTEXT", "LOWCARDINALITY", "MEDIUMBLOB", "MEDIUMINT",
    "MEDIUMTEXT", "MULTILINESTRING", "MULTIPOINT", "MULTIPOLYGON", "NCLOB", "NESTED", "NTEXT", "NULL",
    "NULLABLE", "NUMBER", "NVARCHAR", "NVARCHAR2", "OBJECT", "RANGE", "RAW", "RING", "ROWVERSION", "SET",
    "SIGNED", "SIMPLEAGGREGATEFUNCTION", "SMALLDATETIME", "SMALLMONEY", "SQL_VARIANT", "STRING", "SUPER",
    "SYSNAME", "TABLE", "TIMESTAMPLTZ", "TIMESTAMPNTZ", "TIMESTAMP_LTZ", "TIMESTAMP_NTZ", "TIMESTAMP_TZ",
    "TINYBLOB", "TINYINT", "TINYTEXT", "UINT256", "UNION", "UNIQUEIDENTIFIER", "UNSIGNED", "VARBINARY",
    "VARCHAR2", "VARIANT", "VECTOR", "YEAR",
)
# The source's types the table does not draw yet, and what they are.
NOT_DRAWN = {}
