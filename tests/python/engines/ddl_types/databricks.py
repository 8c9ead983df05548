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
