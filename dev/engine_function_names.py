"""The names of the functions DuckDB, PostgreSQL, MySQL (MariaDB) and SQLite have, read from their
catalogues at the versions the tests start, written as the table the module's notes read
(library/core/engine_function_names.inc). Run it again when an engine's pinned version moves;
tests/python/test_engine_function_names.py holds the table to the running engines.

    PYTHONPATH=build/binding .venv/bin/python dev/engine_function_names.py [--check]
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "python"))

from engines import function_catalogues, session  # noqa: E402

TABLE = os.path.join(ROOT, "library", "core", "engine_function_names.inc")
ENGINES = ("duckdb", "postgres", "mysql", "sqlite")

# Calls each engine's grammar reads by a keyword rather than from its catalogue: written as
# calls, they are the engine's own.
# MySQL 8's functions that MariaDB 10.11, which stands in for it in the tests, lacks, from MySQL's
# reference manual: a call of one is MySQL's own, though the tests' server cannot run it.
MYSQL_ONLY = ("ANY_VALUE", "BIN_TO_UUID", "FORMAT_BYTES", "FORMAT_PICO_TIME", "GROUPING", "GTID_SUBSET",
              "GTID_SUBTRACT", "ICU_VERSION", "IS_UUID", "JSON_SCHEMA_VALID", "JSON_SCHEMA_VALIDATION_REPORT",
              "JSON_STORAGE_FREE", "JSON_STORAGE_SIZE", "PS_CURRENT_THREAD_ID", "PS_THREAD_ID", "REGEXP_LIKE",
              "ROLES_GRAPHML", "STATEMENT_DIGEST", "STATEMENT_DIGEST_TEXT", "ST_FRECHETDISTANCE",
              "ST_HAUSDORFFDISTANCE", "ST_LATITUDE", "ST_LONGITUDE", "ST_LINEINTERPOLATEPOINT",
              "ST_LINEINTERPOLATEPOINTS", "ST_POINTATDISTANCE", "ST_SWAPXY", "ST_TRANSFORM", "ST_VALIDATE",
              "ST_SIMPLIFY", "ST_GEOHASH", "ST_POINTFROMGEOHASH", "ST_LATFROMGEOHASH", "ST_LONGFROMGEOHASH",
              "UUID_TO_BIN", "VALIDATE_PASSWORD_STRENGTH", "WAIT_FOR_EXECUTED_GTID_SET", "SOURCE_POS_WAIT")

# Forms written as a word and parentheses that each engine reads as its own syntax: quantified
# comparisons, grouping sets, arrays of a query and row sources.
_SHARED_FORMS = ("ANY", "ALL", "SOME", "VALUES")
GRAMMAR_CALLS = {
    "duckdb": ("CAST", "TRY_CAST", "COALESCE", "NULLIF", "EXTRACT", "GREATEST", "LEAST", "IF", "IFNULL", "ROW",
               "EXISTS", "GROUPING", "COLUMNS", "UNPACK", "POSITION", "SUBSTRING", "TRIM", "OVERLAY", "ARRAY", "ROLLUP", "CUBE", "LIST",
               "MAP", "STRUCT", "LAMBDA", "TRY"),
    "postgres": ("CAST", "COALESCE", "NULLIF", "GREATEST", "LEAST", "EXTRACT", "POSITION", "SUBSTRING", "TRIM",
                 "OVERLAY", "ROW", "EXISTS", "GROUPING", "XMLELEMENT", "XMLFOREST", "XMLPI", "XMLROOT",
                 "XMLEXISTS", "XMLPARSE", "XMLSERIALIZE", "NORMALIZE", "TREAT", "COLLATION", "CURRENT_DATE",
                 "CURRENT_TIME", "CURRENT_TIMESTAMP", "LOCALTIME", "LOCALTIMESTAMP", "CURRENT_USER",
                 "CURRENT_ROLE", "SESSION_USER", "USER", "CURRENT_CATALOG", "CURRENT_SCHEMA", "JSON_OBJECT",
                 "JSON_ARRAY", "JSON_OBJECTAGG", "JSON_ARRAYAGG", "IS_JSON", "ARRAY", "ROLLUP", "CUBE",
                 "JSON_TABLE", "XMLTABLE", "ROWS"),
    "mysql": ("CAST", "CONVERT", "COALESCE", "NULLIF", "IF", "IFNULL", "EXTRACT", "POSITION", "SUBSTRING", "TRIM",
              "ROW", "EXISTS", "GROUPING", "CHAR", "INTERVAL", "MATCH", "VALUES", "DEFAULT", "CURRENT_DATE",
              "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER", "LOCALTIME", "LOCALTIMESTAMP", "UTC_DATE",
              "UTC_TIME", "UTC_TIMESTAMP", "DATE_ADD", "DATE_SUB", "ADDDATE", "SUBDATE", "TIMESTAMPADD",
              "TIMESTAMPDIFF", "GROUP_CONCAT", "JSON_ARRAYAGG", "JSON_OBJECTAGG", "LAST_VALUE", "DATABASE",
              "SCHEMA", "USER", "LEFT", "RIGHT", "INSERT", "REPLACE", "REPEAT", "MOD", "TRUNCATE", "WEEK",
              "QUARTER", "YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND", "MICROSECOND", "DATE", "TIME",
              "TIMESTAMP", "FORMAT", "PASSWORD", "COLUMN_CREATE", "COLUMN_GET", "JSON_TABLE", "SYSDATE",
              "NOW", "CURDATE", "CURTIME", "STD", "STDDEV", "STDDEV_POP", "STDDEV_SAMP", "VARIANCE", "VAR_POP",
              "VAR_SAMP", "BIT_AND", "BIT_OR", "BIT_XOR", "COUNT", "SUM", "AVG", "MIN", "MAX", "ROW_NUMBER",
              "RANK", "DENSE_RANK", "PERCENT_RANK", "CUME_DIST", "NTILE", "LAG", "LEAD", "FIRST_VALUE",
              "NTH_VALUE", "PERCENTILE_CONT", "PERCENTILE_DISC", "MEDIAN"),
    # SQLite's table-valued functions are its virtual tables' modules, not in its list.
    "sqlite": ("CAST", "EXISTS", "RAISE", "JSON_EACH", "JSON_TREE", "PRAGMA_TABLE_INFO", "GENERATE_SERIES"),
}


_CATALOGUES = {
    "duckdb": "SELECT DISTINCT upper(function_name) FROM duckdb_functions() "
              "WHERE function_type IN ('scalar', 'aggregate', 'macro', 'window', 'table', 'table_macro')",
    "postgres": "SELECT DISTINCT upper(proname) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                "WHERE n.nspname = 'pg_catalog' AND p.prorettype NOT IN ('trigger'::regtype, 'internal'::regtype, "
                "'event_trigger'::regtype, 'language_handler'::regtype, 'fdw_handler'::regtype, "
                "'index_am_handler'::regtype, 'table_am_handler'::regtype, 'tsm_handler'::regtype)",
    # MariaDB keeps no catalogue of its built-in functions but its help tables, whose topics
    # name them among statements and types: a topic of one word that the server calls is one.
    "mysql": "SELECT DISTINCT upper(name) FROM mysql.help_topic",
    "sqlite": "SELECT DISTINCT upper(name) FROM pragma_function_list",
}
_WORD = re.compile(r"[A-Z_][A-Z0-9_]*")


def _called_by_mariadb(runner, name):
    """Whether MariaDB has a function of the name: an unknown one is its own error (1305, 1630);
    a word its grammar reads only with arguments, or that is no function, a syntax error
    (1064) with none, so one to three arguments are tried; a known one is at worst a count error."""
    for arguments in ("", "1", "1, 1", "1, 1, 1"):
        try:
            runner.execute(f"SELECT {name}({arguments})")
            return True
        except Exception as error:  # pymysql's errors carry the server's code first
            code = error.args[0] if error.args else None
            if code in (1305, 1630):
                return False
            if code != 1064:
                return True
    return False


def engine_names(engine, others=frozenset()):
    """The engine's function names, in capitals, as its catalogue and its grammar give them;
    MariaDB's help topics leave some out, so `others` (names other engines and the module's
    tables hold) are asked of it too."""
    database = session.server(engine)
    connection = database.connect()
    rows = database.execute(connection, _CATALOGUES[engine])
    names = {row[0] for row in rows if row[0] and _WORD.fullmatch(row[0])}
    if engine == "mysql":
        names = {name for name in names | others if _called_by_mariadb(_Runner(database, connection), name)}
    return sorted(names | set(GRAMMAR_CALLS[engine]) | set(_SHARED_FORMS))


class _Runner:
    def __init__(self, server, connection):
        self.server, self.connection = server, connection

    def execute(self, sql):
        return self.server.execute(self.connection, sql)


def table_text(names_by_engine):
    lines = ["// The functions of the engines the tests start, by their own catalogues (DuckDB 2.0,",
             "// PostgreSQL 15, MariaDB 10.11 for MySQL, SQLite 3.40) and the calls their grammars read",
             "// by keyword (and MySQL 8's own that MariaDB lacks): made by dev/engine_function_names.py, not",
             "// edited by hand.", ""]
    for engine in ENGINES:
        lines.append(f"ENGINE_FUNCTIONS({engine},")
        names = names_by_engine[engine]
        for start in range(0, len(names), 6):
            lines.append("    " + " ".join(f'"{name}",' for name in names[start:start + 6]))
        lines.append(")")
    return "\n".join(lines) + "\n"


def catalogue():
    """Every listed engine's names: MariaDB is asked the others' and the module's tables' names."""
    found = {engine: engine_names(engine) for engine in ENGINES if engine != "mysql"}
    candidates = set().union(*found.values()) | function_catalogues._table_names()
    found["mysql"] = sorted(set(engine_names("mysql", candidates)) | set(MYSQL_ONLY))
    return found


def main():
    table = table_text(catalogue())
    if "--check" in sys.argv[1:]:
        with open(TABLE) as held:
            sys.exit(0 if held.read() == table else f"{TABLE} differs from the engines' catalogues")
    with open(TABLE, "w") as out:
        out.write(table)


if __name__ == "__main__":
    main()
