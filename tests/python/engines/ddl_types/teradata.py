"""Teradata's data types (Vantage "SQL Data Types and Literals": numeric, character, byte,
date and time, interval, period, JSON, XML) with their abbreviations, and what a column DEFAULT
takes. Every float name is an 8-byte double; a bare DECIMAL is DECIMAL(5, 0)."""

from decimal import Decimal

from engines.ddl_types.base import Default, Type

SOURCE = "teradata"
_TEXT = [("'it''s é'", "it's é"), ("'" + "x" * 300 + "'", "x" * 300)]
_BYTES = [("TO_BYTES('0102', 'base16')", b"\x01\x02")]
_NUMBER = "12345678901234567890.123456789012345678"
_WHY_FLOAT = "every float name is an 8-byte IEEE double"


def _integer(names, low, high):
    return [Type(name, family="integer", low=low, high=high) for name in names]


def _decimal(name):
    return Type(name, family="exact", precision=5, scale=0, max_precision=38, args=("p", "s"),
                why="a bare DECIMAL is DECIMAL(5, 0)")


def _varchar(name, length, spelled, why=""):
    return Type(name, family="text", length=length, max_length=64000, args=("n",), spelled=spelled,
                boundaries=_TEXT if length >= 300 else [("'it''s é'", "it's é"), (f"'{'x' * length}'", "x" * length)],
                why=why)


def _date_time(name, fraction, spelled=None, zone="wall", why=""):
    digits = "123456789"[:fraction]
    text = "2024-02-29 13:45:07" + ("." + digits if fraction else "")
    fill = "." + "9" * fraction if fraction else ""
    literal = "TIMESTAMP"
    values = [(f"{literal} '{text}'", text), (f"{literal} '0001-01-01 00:00:00{'.' + '0' * fraction if fraction else ''}'",
                                               "0001-01-01 00:00:00"),
              (f"{literal} '9999-12-31 23:59:59{fill}'", f"9999-12-31 23:59:59{fill}")]
    if zone == "offset":
        values.append((f"{literal} '{text}+02:00'", f"{text}+02:00"))
    return Type(name, family="timestamp", fraction=fraction, max_fraction=6, zone=zone, args=("n",), spelled=spelled,
                low="0001-01-01 00:00:00", high="9999-12-31 23:59:59.999999", boundaries=values, why=why)


TYPES = [
    *_integer(("BYTEINT",), -128, 127),
    *_integer(("SMALLINT",), -2 ** 15, 2 ** 15 - 1),
    *_integer(("INTEGER", "INT"), -2 ** 31, 2 ** 31 - 1),
    *_integer(("BIGINT",), -2 ** 63, 2 ** 63 - 1),
    _decimal("DECIMAL"), _decimal("DEC"), _decimal("NUMERIC"),
    Type("DECIMAL", family="exact", precision=18, scale=2, spelled="DECIMAL(18, 2)"),
    Type("DECIMAL", family="exact", precision=38, scale=10, spelled="DECIMAL(38, 10)"),
    Type("NUMBER", family="exact", max_precision=38, args=("p", "s"),
         boundaries=[("0", Decimal(0)), (_NUMBER, Decimal(_NUMBER)), ("-" + _NUMBER, Decimal("-" + _NUMBER)),
                     ("1.5E-100", Decimal("1.5E-100"))],
         why="a bare NUMBER is a decimal of floating scale: any 38 digits, exponents -130..125"),
    Type("NUMBER", family="exact", precision=10, scale=0, spelled="NUMBER(10)"),
    Type("NUMBER", family="exact", precision=12, scale=2, spelled="NUMBER(12, 2)"),
    Type("FLOAT", family="float", width=8, why=_WHY_FLOAT),
    Type("REAL", family="float", width=8, why=_WHY_FLOAT),
    Type("DOUBLE PRECISION", family="float", width=8, why=_WHY_FLOAT),
    Type("CHAR", family="text", length=1, max_length=64000, padded=True, args=("n",), boundaries=[("'a'", "a")],
         why="a bare CHAR is CHAR(1); values are padded with blanks"),
    Type("CHARACTER", family="text", length=1, max_length=64000, padded=True, args=("n",), boundaries=[("'a'", "a")]),
    Type("CHAR", family="text", length=10, padded=True, spelled="CHAR(10)",
         boundaries=[("'ab'", "ab"), ("'0123456789'", "0123456789")]),
    # VARCHAR takes a length always: 64000 characters of LATIN, 32000 of UNICODE.
    _varchar("VARCHAR", 200, "VARCHAR(200)"),
    _varchar("VARCHAR", 32000, "VARCHAR(32000) CHARACTER SET UNICODE", "UNICODE: two bytes a character"),
    _varchar("CHARACTER VARYING", 100, "CHARACTER VARYING(100)"),
    _varchar("CHAR VARYING", 100, "CHAR VARYING(100)"),
    _varchar("LONG VARCHAR", 64000, None, "LONG VARCHAR is VARCHAR of the largest length"),
    Type("CLOB", family="text", length=2097088000, args=("n",), boundaries=_TEXT),
    Type("BYTE", family="binary", length=1, max_length=64000, padded=True, args=("n",), boundaries=[("TO_BYTES('01', 'base16')", b"\x01")],
         why="a bare BYTE is BYTE(1); values are padded with zero bytes"),
    Type("BYTE", family="binary", length=2, padded=True, spelled="BYTE(2)", boundaries=_BYTES),
    Type("VARBYTE", family="binary", length=100, max_length=64000, args=("n",), spelled="VARBYTE(100)", boundaries=_BYTES,
         why="VARBYTE takes a length"),
    Type("BLOB", family="binary", length=2097088000, args=("n",), boundaries=_BYTES),
    Type("DATE", family="date", low="0001-01-01", high="9999-12-31",
         boundaries=[("DATE '2024-02-29'", "2024-02-29"), ("DATE '0001-01-01'", "0001-01-01"),
                     ("DATE '9999-12-31'", "9999-12-31")]),
    Type("TIME", family="time", fraction=6, max_fraction=6, args=("n",),
         boundaries=[("TIME '00:00:00.000000'", "00:00:00"), ("TIME '13:45:07.123456'", "13:45:07.123456")],
         why="a bare TIME is TIME(6)"),
    Type("TIME", family="time", fraction=0, spelled="TIME(0)", boundaries=[("TIME '13:45:07'", "13:45:07")]),
    Type("TIME WITH TIME ZONE", family="time", fraction=6, zone="offset", args=("n",),
         boundaries=[("TIME '13:45:07.123456+02:00'", "13:45:07.123456+02:00")]),
    _date_time("TIMESTAMP", 6, why="a bare TIMESTAMP is TIMESTAMP(6): a wall clock"),
    _date_time("TIMESTAMP", 0, "TIMESTAMP(0)"),
    _date_time("TIMESTAMP", 3, "TIMESTAMP(3)"),
    _date_time("TIMESTAMP", 6, "TIMESTAMP(6)"),
    _date_time("TIMESTAMP WITH TIME ZONE", 6, zone="offset", why="keeps the offset given; none is the session's"),
    _date_time("TIMESTAMP WITH TIME ZONE", 0, "TIMESTAMP(0) WITH TIME ZONE", zone="offset"),
    Type("INTERVAL YEAR", family="interval", args=("n",), boundaries=[("INTERVAL '12' YEAR", "12 years")],
         why="two digits of years by default, up to four"),
    Type("INTERVAL YEAR TO MONTH", family="interval", boundaries=[("INTERVAL '1-02' YEAR TO MONTH", "1 year 2 mons")]),
    Type("INTERVAL MONTH", family="interval", boundaries=[("INTERVAL '14' MONTH", "1 year 2 mons")]),
    Type("INTERVAL DAY", family="interval", boundaries=[("INTERVAL '3' DAY", "3 days 00:00:00")]),
    Type("INTERVAL DAY TO HOUR", family="interval", boundaries=[("INTERVAL '1 02' DAY TO HOUR", "1 day 02:00:00")]),
    Type("INTERVAL DAY TO MINUTE", family="interval",
         boundaries=[("INTERVAL '1 02:03' DAY TO MINUTE", "1 day 02:03:00")]),
    Type("INTERVAL DAY TO SECOND", family="interval",
         boundaries=[("INTERVAL '1 02:03:04.500000' DAY TO SECOND", "1 day 02:03:04.5")]),
    Type("INTERVAL HOUR", family="interval", boundaries=[("INTERVAL '26' HOUR", "1 day 02:00:00")]),
    Type("INTERVAL HOUR TO MINUTE", family="interval", boundaries=[("INTERVAL '2:03' HOUR TO MINUTE", "02:03:00")]),
    Type("INTERVAL HOUR TO SECOND", family="interval",
         boundaries=[("INTERVAL '2:03:04.000000' HOUR TO SECOND", "02:03:04")]),
    Type("INTERVAL MINUTE", family="interval", boundaries=[("INTERVAL '90' MINUTE", "01:30:00")]),
    Type("INTERVAL MINUTE TO SECOND", family="interval",
         boundaries=[("INTERVAL '3:04.000000' MINUTE TO SECOND", "00:03:04")]),
    Type("INTERVAL SECOND", family="interval", boundaries=[("INTERVAL '45.000000' SECOND", "00:00:45")]),
    Type("PERIOD(DATE)", family="other", boundaries=[("PERIOD(DATE '2024-01-01', DATE '2024-02-01')",
                                                      "('2024-01-01', '2024-02-01')")],
         why="a start and an end, the end not in the period"),
    Type("PERIOD(TIMESTAMP)", family="other", boundaries=[]),
    Type("PERIOD(TIMESTAMP(6))", family="other", boundaries=[], why="the element's places and zone are its own"),
    Type("PERIOD(TIMESTAMP(3) WITH TIME ZONE)", family="other", boundaries=[]),
    Type("PERIOD(TIME(2) WITH TIME ZONE)", family="other", boundaries=[]),
    Type("PERIOD(TIME)", family="other", boundaries=[]),
    Type("JSON", family="json", args=("n",), boundaries=[("'{\"a\": [1, 2.5, null]}'", {"a": [1, 2.5, None]})],
         why="a text value converts to JSON, as NEW JSON(text) makes one"),
    Type("XML", family="other", boundaries=[("'<a>1</a>'", "<a>1</a>")]),
    Type("GRAPHIC", family="text", length=1, padded=True, args=("n",), boundaries=[("'a'", "a")],
         why="double-byte characters, padded"),
    Type("VARGRAPHIC", family="text", length=100, spelled="VARGRAPHIC(100)", args=("n",), boundaries=[("'ab'", "ab")]),
    Type("ST_GEOMETRY", family="other", boundaries=[]),
]

# No sequences: an IDENTITY column numbers itself; DEFAULT takes these and constants.
DEFAULTS = [
    Default("CURRENT_TIMESTAMP", family="timestamp", column="TIMESTAMP(6)"),
    Default("CURRENT_TIMESTAMP(0)", family="timestamp", column="TIMESTAMP(0)"),
    Default("CURRENT_DATE", family="date", column="DATE"),
    Default("DATE", family="date", column="DATE", why="Teradata's own name of the current date"),
    Default("CURRENT_TIME", family="time", column="TIME"),
    Default("TIME", family="time", column="TIME(0)", why="Teradata's own name of the current time"),
    Default("USER", family="text", column="VARCHAR(200)"),
]

# The names the shared type grammar reads in every dialect that the documentation gives no
# column type of: another system's types, kept as written.
OTHER_NAMES = (
    "AGGREGATEFUNCTION", "ANY", "BIGSERIAL", "BINARY", "BINARY_DOUBLE", "BINARY_FLOAT", "BIT", "BOOL",
    "BOOLEAN", "BYTEA", "CURSOR", "DATETIME", "DATETIME2", "DATETIMEOFFSET", "ENUM", "FIXED", "FIXEDSTRING",
    "FLOAT32", "FLOAT4", "FLOAT64", "FLOAT8", "GEOGRAPHY", "GEOMETRY", "GEOMETRYCOLLECTION", "HIERARCHYID",
    "HLLSKETCH", "IMAGE", "INT2", "INT256", "INT4", "INT8", "IPADDRESS", "IPV4", "IPV6", "JSONB", "LINESTRING",
    "LONGBLOB", "LONGTEXT", "LOWCARDINALITY", "MEDIUMBLOB", "MEDIUMINT", "MEDIUMTEXT", "MONEY",
    "MULTILINESTRING", "MULTIPOINT", "MULTIPOLYGON", "NCHAR", "NCLOB", "NESTED", "NTEXT", "NULL", "NULLABLE",
    "NVARCHAR", "NVARCHAR2", "OBJECT", "POINT", "POLYGON", "RANGE", "RAW", "RING", "ROWVERSION", "SERIAL",
    "SET", "SIGNED", "SIMPLEAGGREGATEFUNCTION", "SMALLDATETIME", "SMALLMONEY", "SMALLSERIAL", "SQL_VARIANT",
    "STRING", "SUPER", "SYSNAME", "TABLE", "TEXT", "TIMESTAMPLTZ", "TIMESTAMPNTZ", "TIMESTAMPTZ",
    "TIMESTAMP_LTZ", "TIMESTAMP_NTZ", "TIMESTAMP_TZ", "TIMETZ", "TINYBLOB", "TINYINT", "TINYTEXT", "UINT256",
    "UNION", "UNIQUEIDENTIFIER", "UNSIGNED", "UUID", "VARBINARY", "VARBIT", "VARCHAR2", "VARIANT", "VECTOR",
    "YEAR",
)
# The source's types the table does not draw yet, and what they are.
NOT_DRAWN = {}
