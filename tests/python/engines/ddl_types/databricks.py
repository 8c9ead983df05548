"""Databricks SQL's data types (reference, "Data types"): Spark's names and domains, whose
runtime it is, with the types of its own (VARIANT, the spatial ones); and what a Delta column
DEFAULT takes (with the table's allowColumnDefaults feature)."""

from engines.ddl_types import spark
from engines.ddl_types.base import Default, Type

SOURCE = "databricks"

TYPES = [
    *spark.TYPES,
    Type("GEOMETRY", family="other", spelled="GEOMETRY(4326)", boundaries=[]),
    Type("GEOGRAPHY", family="other", spelled="GEOGRAPHY(4326)", boundaries=[]),
]

DEFAULTS = [
    *spark.DEFAULTS,
    Default("UUID()", family="uuid", column="STRING"),
    Default("CURRENT_TIMEZONE()", family="text", column="STRING"),
    Default("SESSION_USER()", family="text", column="STRING"),
]

# The names the shared type grammar reads in every dialect that the documentation gives no
# column type of: another system's types, kept as written.
OTHER_NAMES = (
    "AGGREGATEFUNCTION", "ANY", "BIGSERIAL", "BINARY_DOUBLE", "BINARY_FLOAT", "BIT", "BLOB", "BOOL", "BYTEA",
    "BYTEINT", "CLOB", "CURSOR", "DATETIME", "DATETIME2", "DATETIMEOFFSET", "ENUM", "FIXED", "FIXEDSTRING",
    "FLOAT32", "FLOAT4", "FLOAT64", "FLOAT8", "GEOMETRYCOLLECTION", "HIERARCHYID", "HLLSKETCH", "IMAGE", "INT2",
    "INT256", "INT4", "INT8", "IPADDRESS", "IPV4", "IPV6", "JSON", "JSONB", "LINESTRING", "LONGBLOB",
    "LONGTEXT", "LOWCARDINALITY", "MEDIUMBLOB", "MEDIUMINT", "MEDIUMTEXT", "MONEY", "MULTILINESTRING",
    "MULTIPOINT", "MULTIPOLYGON", "NCHAR", "NCLOB", "NESTED", "NTEXT", "NULL", "NULLABLE", "NUMBER", "NVARCHAR",
    "NVARCHAR2", "OBJECT", "POINT", "POLYGON", "RANGE", "RAW", "RING", "ROWVERSION", "SERIAL", "SET", "SIGNED",
    "SIMPLEAGGREGATEFUNCTION", "SMALLDATETIME", "SMALLMONEY", "SMALLSERIAL", "SQL_VARIANT", "SUPER", "SYSNAME",
    "TABLE", "TEXT", "TIME", "TIMESTAMPLTZ", "TIMESTAMPNTZ", "TIMESTAMPTZ", "TIMESTAMP_TZ", "TIMETZ",
    "TINYBLOB", "TINYTEXT", "UINT256", "UNION", "UNIQUEIDENTIFIER", "UNSIGNED", "UUID", "VARBINARY", "VARBIT",
    "VARCHAR2", "VECTOR", "XML", "YEAR",
)
# The source's types the table does not draw yet, and what they are.
NOT_DRAWN = {}
