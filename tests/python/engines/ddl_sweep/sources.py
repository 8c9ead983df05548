"""The sources the sweep draws from: each one whose type table (engines/ddl_types/<source>.py)
is present, with the CI's draws."""

import importlib

SOURCES = ("tsql", "mysql", "postgres", "sqlite", "duckdb", "oracle", "snowflake", "bigquery", "redshift", "spark",
           "databricks", "clickhouse", "teradata", "trino")
# The engines a source runs on here, where its type table is checked untranslated.
OWN_ENGINES = {"postgres": "postgres", "mysql": "mysql", "sqlite": "sqlite", "duckdb": "duckdb"}
# Sources that refuse a value past a type's domain: SQLite keeps it (an integer past 64 bits as
# a double).
REFUSE_OUTSIDE = {"postgres", "mysql", "duckdb", "tsql", "oracle", "snowflake"}
# The test's draws (test_ddl_sweep.py; dev/ddl_sweep.sh --ci): each source's plans from this
# seed, in parts of their own, which pytest-xdist spreads over its workers.
CI_SEED = "ci-1"
CI_PLANS = 240
CI_PARTS = 4


def type_table(source):
    """The source's type table module, or None where it is not written yet."""
    try:
        return importlib.import_module(f"engines.ddl_types.{source}")
    except ModuleNotFoundError as missing:
        if missing.name != f"engines.ddl_types.{source}":
            raise
        return None


def present():
    return [source for source in SOURCES if type_table(source) is not None]


def swept():
    """The sources the test sweeps: those present whose statement forms (ddl_sweep/forms.py)
    are written; dev/ddl_sweep.sh sweeps every present one, the others on the ANSI forms."""
    from engines.ddl_sweep import forms

    return [source for source in present() if source in forms.FORMS]
