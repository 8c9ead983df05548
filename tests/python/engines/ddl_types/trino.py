"""Trino's data types (documentation, "Data types": boolean, integer, floating-point, fixed-
precision, string, date and time, structural, network address, UUID) and what a column DEFAULT
takes. An INSERT coerces no value to a narrower type: a literal is written in its column's type."""

from decimal import Decimal

from engines.ddl_types.base import Default, Type

SOURCE = "trino"
_TEXT = [("'it''s é'", "it's é"), ("'" + "x" * 300 + "'", "x" * 300)]
_BOOLEAN = [("true", True), ("false", False)]


def _integer(name, bits):
    # A number literal is an INTEGER, or a BIGINT past it (its minus too): each bound is cast.
    low, high = -2 ** (bits - 1), 2 ** (bits - 1) - 1
    return Type(name, family="integer", low=low, high=high,
                boundaries=[(f"CAST(0 AS {name})", 0), (f"CAST('{low}' AS {name})", low), (f"CAST('{high}' AS {name})", high)])


def _float(name, width, literal):
    values = [("0.5", 0.5), ("65536.5", 65536.5), ("-1.25", -1.25)] if width == 4 else \
        [("0.5", 0.5), ("123456789.125", 123456789.125), ("-1.0E300", -1.0e300)]
    return Type(name, family="float", width=width, boundaries=[(f"{literal} '{text}'", held) for text, held in values])


def _decimal(spelled, precision, scale, why=""):
    whole = "9" * (precision - scale) or "0"
    text = whole + ("." + "9" * scale if scale else "")
    return Type("DECIMAL", family="exact", precision=precision, scale=scale, max_precision=38, args=("p", "s"),
                spelled=None if spelled == "DECIMAL" else spelled, why=why,
                boundaries=[("0", Decimal(0)), (f"DECIMAL '{text}'", Decimal(text)), (f"DECIMAL '-{text}'", Decimal("-" + text))])


def _timestamp(fraction, zone="wall", why=""):
    digits = "123456789012"[:fraction]
    text = "2024-02-29 13:45:07" + ("." + digits if fraction else "")
    zero = "." + "0" * fraction if fraction else ""
    nines = "." + "9" * fraction if fraction else ""
    suffix = " UTC" if zone != "wall" else ""
    values = [(f"TIMESTAMP '{text}{suffix}'", text), (f"TIMESTAMP '0001-01-01 00:00:00{zero}{suffix}'", "0001-01-01 00:00:00"),
              (f"TIMESTAMP '9999-12-31 23:59:59{nines}{suffix}'", "9999-12-31 23:59:59" + nines)]
    if zone != "wall":
        values.append((f"TIMESTAMP '{text} +02:00'", f"{text}+02:00"))
    name = "TIMESTAMP WITH TIME ZONE" if zone != "wall" else "TIMESTAMP"
    spelled = None if fraction == 3 else (f"TIMESTAMP({fraction})" + (" WITH TIME ZONE" if zone != "wall" else ""))
    return Type(name, family="timestamp", fraction=fraction, max_fraction=12, zone=zone, args=("p",), spelled=spelled,
                boundaries=values, why=why)


def _time(fraction, zone=None):
    digits = "123456789012"[:fraction]
    text = "13:45:07" + ("." + digits if fraction else "")
    zero = "." + "0" * fraction if fraction else ""
    offset = "+02:00" if zone else ""
    name = "TIME WITH TIME ZONE" if zone else "TIME"
    spelled = None if fraction == 3 else f"TIME({fraction})" + (" WITH TIME ZONE" if zone else "")
    return Type(name, family="time", fraction=fraction, max_fraction=12, zone=zone, args=("p",), spelled=spelled,
                boundaries=[(f"TIME '00:00:00{zero}{offset}'", "00:00:00" + offset),
                            (f"TIME '{text}{offset}'", text + offset)])


TYPES = [
    Type("BOOLEAN", family="boolean", boundaries=_BOOLEAN),
    _integer("TINYINT", 8), _integer("SMALLINT", 16), _integer("INTEGER", 32), _integer("INT", 32),
    _integer("BIGINT", 64),
    _float("REAL", 4, "REAL"),
    _float("DOUBLE", 8, "DOUBLE"),
    _float("DOUBLE PRECISION", 8, "DOUBLE"),
    _decimal("DECIMAL", 38, 0, "a bare DECIMAL is DECIMAL(38, 0)"),
    _decimal("DECIMAL(12, 2)", 12, 2),
    _decimal("DECIMAL(38, 10)", 38, 10),
    Type("VARCHAR", family="text", args=("n",), boundaries=_TEXT, why="a bare VARCHAR has no length"),
    Type("VARCHAR", family="text", length=20, spelled="VARCHAR(20)", boundaries=_TEXT[:1] + [("'" + "x" * 20 + "'", "x" * 20)]),
    Type("CHAR", family="text", length=1, max_length=65536, padded=True, args=("n",), boundaries=[("CAST('a' AS CHAR(1))", "a")],
         why="a bare CHAR is CHAR(1); values are padded with blanks"),
    Type("CHAR", family="text", length=10, padded=True, spelled="CHAR(10)",
         boundaries=[("CAST('ab' AS CHAR(10))", "ab"), ("CAST('0123456789' AS CHAR(10))", "0123456789")]),
    Type("VARBINARY", family="binary", boundaries=[("X'0102'", b"\x01\x02"), ("X''", b"")]),
    Type("JSON", family="json", boundaries=[("JSON '{\"a\": [1, 2.5, null]}'", {"a": [1, 2.5, None]})]),
    Type("DATE", family="date", boundaries=[("DATE '2024-02-29'", "2024-02-29"), ("DATE '0001-01-01'", "0001-01-01"),
                                            ("DATE '9999-12-31'", "9999-12-31")]),
    _time(3), _time(0), _time(6), _time(12),
    _time(3, "offset"),
    _timestamp(3, why="a bare TIMESTAMP is TIMESTAMP(3): a wall clock"),
    _timestamp(0), _timestamp(6), _timestamp(9),
    _timestamp(12, why="picoseconds: p is 0..12"),
    _timestamp(3, "offset", "keeps the zone given; a bare one is TIMESTAMP(3) WITH TIME ZONE"),
    _timestamp(6, "offset"),
    Type("INTERVAL YEAR TO MONTH", family="interval", boundaries=[("INTERVAL '1-2' YEAR TO MONTH", "1 year 2 mons")]),
    Type("INTERVAL DAY TO SECOND", family="interval",
         boundaries=[("INTERVAL '1 02:03:04' DAY TO SECOND", "1 day 02:03:04")]),
    Type("ARRAY", family="array", spelled="ARRAY(INTEGER)", boundaries=[("ARRAY[1, NULL, 3]", [1, None, 3])]),
    Type("ARRAY", family="array", spelled="ARRAY(VARCHAR)", boundaries=[("ARRAY['a', 'b']", ["a", "b"])]),
    Type("MAP", family="map", spelled="MAP(VARCHAR, INTEGER)", boundaries=[("MAP(ARRAY['a'], ARRAY[1])", {"a": 1})]),
    Type("ROW", family="struct", spelled="ROW(a INTEGER, b VARCHAR)",
         boundaries=[("CAST(ROW(1, 'x') AS ROW(a INTEGER, b VARCHAR))", {"a": 1, "b": "x"})]),
    Type("UUID", family="uuid", boundaries=[("UUID 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'",
                                             "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11")]),
    Type("IPADDRESS", family="other", boundaries=[("CAST('10.0.0.1' AS IPADDRESS)", "10.0.0.1")]),
    Type("HYPERLOGLOG", family="other", boundaries=[]),
    Type("QDIGEST", family="other", spelled="QDIGEST(BIGINT)", boundaries=[]),
    Type("TDIGEST", family="other", boundaries=[]),
]

# A column DEFAULT is taken by the connectors that keep one (Iceberg, the JDBC ones); no sequences.
DEFAULTS = [
    Default("CURRENT_TIMESTAMP", family="timestamp", column="TIMESTAMP WITH TIME ZONE"),
    Default("LOCALTIMESTAMP", family="timestamp", column="TIMESTAMP"),
    Default("now()", family="timestamp", column="TIMESTAMP WITH TIME ZONE"),
    Default("CURRENT_DATE", family="date", column="DATE"),
    Default("LOCALTIME", family="time", column="TIME"),
    Default("CURRENT_USER", family="text", column="VARCHAR"),
    Default("uuid()", family="uuid", column="UUID"),
]

# The names the shared type grammar reads in every dialect that the documentation gives no
# column type of: another system's types, kept as written.
OTHER_NAMES = (
    "AGGREGATEFUNCTION", "ANY", "BIGSERIAL", "BINARY", "BINARY_DOUBLE", "BINARY_FLOAT", "BIT", "BLOB", "BOOL",
    "BYTEA", "BYTEINT", "CHARACTER", "CLOB", "CURSOR", "DATETIME", "DATETIME2", "DATETIMEOFFSET", "DEC", "ENUM",
    "FIXED", "FIXEDSTRING", "FLOAT", "FLOAT32", "FLOAT4", "FLOAT64", "FLOAT8", "GEOGRAPHY", "GEOMETRY",
    "GEOMETRYCOLLECTION", "HIERARCHYID", "HLLSKETCH", "IMAGE", "INT2", "INT256", "INT4", "INT8", "IPV4", "IPV6",
    "JSONB", "LINESTRING", "LONG", "LONGBLOB", "LONGTEXT", "LOWCARDINALITY", "MEDIUMBLOB", "MEDIUMINT",
    "MEDIUMTEXT", "MONEY", "MULTILINESTRING", "MULTIPOINT", "MULTIPOLYGON", "NCHAR", "NCLOB", "NESTED", "NTEXT",
    "NULL", "NULLABLE", "NUMBER", "NUMERIC", "NVARCHAR", "NVARCHAR2", "OBJECT", "POINT", "POLYGON", "RANGE",
    "RAW", "RING", "ROWVERSION", "SERIAL", "SET", "SIGNED", "SIMPLEAGGREGATEFUNCTION", "SMALLDATETIME",
    "SMALLMONEY", "SMALLSERIAL", "SQL_VARIANT", "STRING", "SUPER", "SYSNAME", "TABLE", "TEXT", "TIMESTAMPLTZ",
    "TIMESTAMPNTZ", "TIMESTAMPTZ", "TIMESTAMP_LTZ", "TIMESTAMP_NTZ", "TIMESTAMP_TZ", "TIMETZ", "TINYBLOB",
    "TINYTEXT", "UINT256", "UNION", "UNIQUEIDENTIFIER", "UNSIGNED", "VARBIT", "VARCHAR2", "VARIANT", "VECTOR",
    "XML", "YEAR",
)
# The source's types the table does not draw yet, and what they are.
NOT_DRAWN = {}
