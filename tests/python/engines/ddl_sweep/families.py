"""What an engine cannot build whatever the translation (LIMITS, each with its reason), and
the families of silent faults others mend, while their mends are unmerged (OPEN, each with an
example the sweep found)."""

import re
from dataclasses import dataclass

_SQLITE_ALTER = {"change_type", "set_default", "drop_default", "set_not_null", "drop_not_null", "add_unique",
                 "add_check", "add_primary", "add_index", "add_unique_index"}


@dataclass(frozen=True)
class Limit:
    targets: frozenset
    forms: frozenset | None  # the statement forms it concerns; None for any
    pattern: str  # over the engine's error, or the written text where the engine took it
    why: str
    text: str = ""  # a pattern the written text must match too


LIMITS = [
    Limit(frozenset({"sqlite"}), frozenset(_SQLITE_ALTER), r".",
          "SQLite's ALTER TABLE renames a table and adds, renames and drops columns, nothing else"),
    Limit(frozenset({"sqlite"}), frozenset({"drop_column"}), r"cannot drop",
          "SQLite drops no column that a key, an index or a CHECK uses"),
    Limit(frozenset({"mysql", "sqlite"}), frozenset({"sequence"}), r".",
          "MySQL and SQLite have no sequences (MariaDB, standing in for MySQL, builds them; MySQL 8 does not)"),
    Limit(frozenset({"mysql", "sqlite", "duckdb"}), frozenset({"materialized_view"}), r".",
          "MySQL, SQLite and DuckDB have no materialized views"),
    Limit(frozenset({"duckdb"}), frozenset({"add_unique", "add_check"}), r"(?i)not implemented|no support|not supported",
          "DuckDB's ALTER TABLE adds no UNIQUE or CHECK constraint"),
    Limit(frozenset({"duckdb"}), frozenset({"change_type"}), r"Cannot change the type of a column that has a UNIQUE "
          r"or PRIMARY KEY", "DuckDB changes the type of no column that a UNIQUE or PRIMARY KEY constraint names"),
    Limit(frozenset({"duckdb"}), None, r"(?i)dependency error|depend",
          "DuckDB alters no column of a table that an index or a view depends on"),
    Limit(frozenset({"mysql"}), frozenset({"value"}), r"Incorrect datetime value: '[^']*[+-]\d\d:\d\d'",
          "MariaDB reads no offset in a date-time literal (MySQL 8.0.19 does)"),
    Limit(frozenset({"mysql"}), None, r"Invalid default value", "MariaDB reads no offset in a date-time literal "
          "(MySQL 8.0.19 does)", text=r"'\d{4}-\d\d-\d\d \d\d:\d\d:\d\d(\.\d+)?[+-]\d\d:\d\d'"),
    Limit(frozenset({"mysql"}), None, r"utf8mb4_0900_ai_ci",
          "MariaDB lacks MySQL 8's collation utf8mb4_0900_ai_ci"),
]


def limit(target, form, message, written):
    """The reason the engine cannot build the statement of the form, or None. Where the engine
    took it (`message` empty) only limits on the written text apply."""
    for row in LIMITS:
        if target not in row.targets or (row.forms is not None and form not in row.forms):
            continue
        if message and re.search(row.pattern, message) and re.search(row.text, written):
            return row.why
        if not message and row.forms and "sequence" in row.forms and re.search(r"(?i)\bCREATE SEQUENCE\b", written):
            return row.why
    return None


@dataclass(frozen=True)
class Open:
    name: str
    sources: str  # a pattern over the source's name
    targets: frozenset | None
    kind: str  # a pattern over the problem's kind
    what: str  # a pattern over the source type or form it concerns
    example: str = ""
    detail: str = ""  # a pattern over what the engine did


# Each with a shrunk example: source SQL, written SQL, what the engine did.
OPEN = [
    Open("postgres: a bare USER (CURRENT_USER there) is read as a column named user, into PostgreSQL too", 'postgres',
         frozenset(['postgres']),
         'engine refused', '.', 'CREATE TABLE t (c1 text DEFAULT USER) -> ... DEFAULT "user" -> cannot use column '
         'reference in DEFAULT expression', detail='column reference in DEFAULT|Unknown column .USER.|"USER" not found'),
    # Schemas and values that differ with no note: per source and kind, the types or statement
    # forms they were found on, with the smallest example (source statement -> written -> what
    # the engine did).
    Open('bigquery: default changed of BIGNUMERIC(50, 20), ARRAY<INT64>, STRUCT<a INT64, b STRING>, TIMESTAMP',
         'bigquery', frozenset(['duckdb', 'postgres', 'sqlite']), '^default\\ changed$',
         '^(?:DEFAULT .* on STRUCT<a\\ INT64,\\ b\\ STRING>$|DEFAULT .* on BIGNUMERIC\\(50,\\ 20\\)$|DEFAULT .* on A'
         'RRAY<INT64>$|DEFAULT .* on TIMESTAMP$)',
         "INSERT INTO t (id) VALUES (8) -> INSERT INTO t (id) VALUES (8) -> c2_r: {'a': '1', 'b': 'x'}, meant "
         "{'a': 1, 'b': 'x'}"),
    Open('bigquery: engine refused of create_temporary, create_table',
         'bigquery', frozenset(['duckdb', 'mysql', 'postgres']), '^engine\\ refused$',
         '^(?:create_temporary(?:\\(|$| )|create_table(?:\\(|$| ))',
         'CREATE TABLE t (id INT64, c1 NUMERIC(12, 2), c2 BIGDECIMAL, n INT64) -> CREATE TABLE t (id BIGINT, c'
         '1 DECIMAL(12, 2), c2 BIGDECIMAL, n BIGINT) -> Catalog Error: Type with name BIGDECIMAL does not exis'),
    Open('bigquery: value changed of TIMESTAMP, ARRAY<INT64>, BIGNUMERIC(50, 20), BIGNUMERIC, STRUCT<a INT64, b STRING>',
         'bigquery', frozenset(['duckdb', 'postgres', 'sqlite']), '^value\\ changed$',
         '^(?:STRUCT<a\\ INT64,\\ b\\ STRING>(?:\\(|$| )|BIGNUMERIC\\(50,\\ 20\\)(?:\\(|$| )|ARRAY<INT64>(?:\\(|$| )|BI'
         'GNUMERIC(?:\\(|$| )|TIMESTAMP(?:\\(|$| ))',
         'INSERT INTO t2 (id, c1) VALUES (1, [1, 2, 3]) -> INSERT INTO t2 (id, c1) VALUES (1, [1, 2, 3]) -> [1'
         ", 2, 3] is held as [1, 2, 3], read back ['1', '2', '3']"),
    Open('bigquery: value refused of TINYINT, SMALLINT, FLOAT64, INTEGER, INT, BYTEINT, TIMESTAMP, BIGNUMERIC, ...',
         'bigquery', frozenset(['duckdb', 'mysql', 'postgres', 'sqlite']), '^value\\ refused$',
         '^(?:NUMERIC\\(10\\)(?:\\(|$| )|STRING\\(10\\)(?:\\(|$| )|BIGNUMERIC(?:\\(|$| )|TIMESTAMP(?:\\(|$| )|INTERVAL'
         '(?:\\(|$| )|SMALLINT(?:\\(|$| )|DECIMAL(?:\\(|$| )|BYTEINT(?:\\(|$| )|INTEGER(?:\\(|$| )|TINYINT(?:\\(|$| '
         ')|FLOAT64(?:\\(|$| )|TIME(?:\\(|$| )|INT(?:\\(|$| ))',
         'INSERT INTO tmp (id, c2) VALUES (4, 0) -> INSERT INTO tmp (id, c2) VALUES (4, 0) -> 0: smallint out '
         'of range'),
    Open('clickhouse: column type of DEC, NUMERIC, DECIMAL, Decimal, BINARY(4), Nullable(Decimal)',
         'clickhouse', frozenset(['duckdb', 'mysql', 'postgres', 'sqlite']), '^column\\ type$',
         '^(?:Nullable\\(Decimal\\)(?:\\(|$| )|BINARY\\(4\\)(?:\\(|$| )|Decimal(?:\\(|$| )|NUMERIC(?:\\(|$| )|DECIMAL('
         '?:\\(|$| )|DEC(?:\\(|$| ))',
         ' ->  -> c3 is decimal:3, meant integer'),
    Open('clickhouse: default-filled insert refused of default',
         'clickhouse', frozenset(['sqlite']), '^default\\-filled\\ insert\\ refused$',
         '^(?:default(?:\\(|$| ))',
         'INSERT INTO t (id, c1) VALUES (7, 0) -> INSERT INTO t (id, c1) VALUES (7, 0) -> row value misused'),
    Open('clickhouse: engine refused of create_temporary, create_table, materialized_view',
         'clickhouse', frozenset(['duckdb', 'mysql', 'postgres', 'sqlite']), '^engine\\ refused$',
         '^(?:materialized_view(?:\\(|$| )|create_temporary(?:\\(|$| )|create_table(?:\\(|$| ))',
         'CREATE MATERIALIZED VIEW mv ENGINE = MergeTree ORDER BY id AS SELECT id, c4 FROM t -> CREATE MATERIA'
         'LIZED VIEW mv ENGINE = MergeTree ORDER BY id AS SELECT id, c4 FROM t -> syntax error at or near "ENG'),
    Open('clickhouse: time zone of TIMESTAMP, DateTime, Nullable(DateTime), DateTime64(6)',
         'clickhouse', frozenset(['duckdb', 'mysql', 'postgres']), '^time\\ zone$',
         '^(?:Nullable\\(DateTime\\)(?:\\(|$| )|DateTime64\\(6\\)(?:\\(|$| )|TIMESTAMP(?:\\(|$| )|DateTime(?:\\(|$| ))',
         ' ->  -> c2 holds a wall-clock time, the source an instant'),
    Open('clickhouse: value changed of Int256, DateTime64(9)',
         'clickhouse', frozenset(['duckdb', 'sqlite']), '^value\\ changed$',
         '^(?:DateTime64\\(9\\)(?:\\(|$| )|Int256(?:\\(|$| ))',
         "INSERT INTO tmp (id, c2, c4, c1) VALUES (1, 0, 0, '2024-02-29 13:45:07.123456789') -> INSERT INTO tm"
         "p (id, c2, c4, c1) VALUES (1, 0, 0, '2024-02-29 13:45:07.123456789') -> '2024-02-29 13:45:07.1234567"),
    Open('clickhouse: value refused of SMALLINT SIGNED, Tuple(a Int32, b String), LowCardinality(String)',
         'clickhouse', frozenset(['mysql', 'postgres', 'sqlite']), '^value\\ refused$',
         '^(?:Tuple\\(a\\ Int32,\\ b\\ String\\)(?:\\(|$| )|LowCardinality\\(String\\)(?:\\(|$| )|SMALLINT\\ SIGNED(?:\\('
         '|$| ))',
         'INSERT INTO t (id, c1) VALUES (1, 0) -> INSERT INTO t (id, c1) VALUES (1, 0) -> 0: row value misused'),
    Open('databricks: column type of DEC, INTERVAL YEAR TO MONTH, NUMERIC, DECIMAL, INTERVAL DAY, INTERVAL DAY TO SECOND',
         'databricks', frozenset(['duckdb', 'postgres', 'sqlite']), '^column\\ type$',
         '^(?:INTERVAL\\ YEAR\\ TO\\ MONTH(?:\\(|$| )|INTERVAL\\ DAY\\ TO\\ SECOND(?:\\(|$| )|INTERVAL\\ DAY(?:\\(|$| )|'
         'NUMERIC(?:\\(|$| )|DECIMAL(?:\\(|$| )|DEC(?:\\(|$| ))',
         ' ->  -> c1 is other:interval day to second, meant interval'),
    Open('databricks: default changed of INTERVAL YEAR TO MONTH, BINARY',
         'databricks', frozenset(['duckdb', 'mysql', 'postgres']), '^default\\ changed$',
         '^(?:DEFAULT .* on INTERVAL\\ YEAR\\ TO\\ MONTH$|DEFAULT .* on BINARY$)',
         "INSERT INTO t (id) VALUES (3) -> INSERT INTO t (id) VALUES (3) -> c1: b'\\x00', meant b''"),
    Open('databricks: value changed of TIMESTAMP_LTZ, INTERVAL YEAR TO MONTH, TIMESTAMP, TIMESTAMP_NTZ, BINARY',
         'databricks', frozenset(['duckdb', 'mysql', 'postgres', 'sqlite']), '^value\\ changed$',
         '^(?:INTERVAL\\ YEAR\\ TO\\ MONTH(?:\\(|$| )|TIMESTAMP_NTZ(?:\\(|$| )|TIMESTAMP_LTZ(?:\\(|$| )|TIMESTAMP(?:'
         '\\(|$| )|BINARY(?:\\(|$| ))',
         "INSERT INTO t (id, c1) VALUES (2, X'') -> INSERT INTO t (id, c1) VALUES (2, x'') -> X'' is held as b"
         "'', read back b'\\x00'"),
    Open('databricks: value refused of TIMESTAMP_LTZ, TIMESTAMP, DECIMAL(38), BINARY',
         'databricks', frozenset(['duckdb', 'mysql']), '^value\\ refused$',
         '^(?:TIMESTAMP_LTZ(?:\\(|$| )|DECIMAL\\(38\\)(?:\\(|$| )|TIMESTAMP(?:\\(|$| )|BINARY(?:\\(|$| ))',
         "INSERT INTO t (id, c1) VALUES (1, X'0102') -> INSERT INTO t (id, c1) VALUES (1, x'0102') -> X'0102':"
         ' (1406, "Data too long for column \'c1\' at row 1")'),
    Open('spark: column type of INTERVAL YEAR TO MONTH, DECIMAL, DEC, INTERVAL DAY, INTERVAL DAY TO SECOND, NUMERIC',
         'spark', frozenset(['duckdb', 'postgres', 'sqlite']), '^column\\ type$',
         '^(?:INTERVAL\\ YEAR\\ TO\\ MONTH(?:\\(|$| )|INTERVAL\\ DAY\\ TO\\ SECOND(?:\\(|$| )|INTERVAL\\ DAY(?:\\(|$| )|'
         'NUMERIC(?:\\(|$| )|DECIMAL(?:\\(|$| )|DEC(?:\\(|$| ))',
         ' ->  -> c1 is decimal:3, meant integer'),
    Open('spark: default changed of INTERVAL YEAR TO MONTH, BINARY',
         'spark', frozenset(['duckdb', 'mysql', 'postgres']), '^default\\ changed$',
         '^(?:DEFAULT .* on INTERVAL\\ YEAR\\ TO\\ MONTH$|DEFAULT .* on BINARY$)',
         "INSERT INTO t (id) VALUES (6) -> INSERT INTO t (id) VALUES (6) -> c1: b'\\x00', meant b''"),
    Open('spark: value changed of TIMESTAMP_NTZ, INTERVAL YEAR TO MONTH, TIMESTAMP, DECIMAL(38), BINARY',
         'spark', frozenset(['duckdb', 'mysql', 'postgres', 'sqlite']), '^value\\ changed$',
         '^(?:INTERVAL\\ YEAR\\ TO\\ MONTH(?:\\(|$| )|DECIMAL\\(38\\)(?:\\(|$| )|TIMESTAMP_NTZ(?:\\(|$| )|TIMESTAMP(?:'
         '\\(|$| )|BINARY(?:\\(|$| ))',
         "INSERT INTO t (id, c1) VALUES (2, X'') -> INSERT INTO t (id, c1) VALUES (2, x'') -> X'' is held as b"
         "'', read back b'\\x00'"),
    Open('spark: value refused of DECIMAL(38), TIMESTAMP, BINARY, INTERVAL DAY, TIMESTAMP_NTZ',
         'spark', frozenset(['duckdb', 'mysql', 'sqlite']), '^value\\ refused$',
         '^(?:DECIMAL\\(38\\)(?:\\(|$| )|TIMESTAMP_NTZ(?:\\(|$| )|INTERVAL\\ DAY(?:\\(|$| )|TIMESTAMP(?:\\(|$| )|BINA'
         'RY(?:\\(|$| ))',
         "INSERT INTO t (id, c1) VALUES (1, X'0102') -> INSERT INTO t (id, c1) VALUES (1, x'0102') -> X'0102':"
         ' (1406, "Data too long for column \'c1\' at row 1")'),
    Open('trino: column type of DECIMAL, INTERVAL DAY TO SECOND, INTERVAL YEAR TO MONTH',
         'trino', frozenset(['duckdb', 'postgres', 'sqlite']), '^column\\ type$',
         '^(?:INTERVAL\\ DAY\\ TO\\ SECOND(?:\\(|$| )|INTERVAL\\ YEAR\\ TO\\ MONTH(?:\\(|$| )|DECIMAL(?:\\(|$| ))',
         ' ->  -> c1 is other:interval year to month, meant interval'),
    Open('trino: default changed of TIME WITH TIME ZONE, TIMESTAMP(6) WITH TIME ZONE, INTERVAL YEAR TO MONTH, TIMESTAMP WITH TIME ZONE',
         'trino', frozenset(['duckdb', 'postgres', 'sqlite']), '^default\\ changed$',
         '^(?:DEFAULT .* on TIMESTAMP\\(6\\)\\ WITH\\ TIME\\ ZONE$|DEFAULT .* on TIMESTAMP\\ WITH\\ TIME\\ ZONE$|DEFAU'
         'LT .* on INTERVAL\\ YEAR\\ TO\\ MONTH$|DEFAULT .* on TIME\\ WITH\\ TIME\\ ZONE$)',
         "INSERT INTO t (id) VALUES (8) -> INSERT INTO t (id) VALUES (8) -> c2_r: '9999-12-31 23:59:59.999999 "
         "UTC', meant '9999-12-31 23:59:59.999999'"),
    Open('trino: default-filled insert refused of default',
         'trino', frozenset(['mysql']), '^default\\-filled\\ insert\\ refused$',
         '^(?:default(?:\\(|$| ))',
         "INSERT INTO t (id, c2) VALUES (8, TIMESTAMP '2024-02-29 13:45:07.123 UTC') -> INSERT INTO t (id, c2)"
         ' VALUES (8, CAST(\'2024-02-29 13:45:07.123 UTC\' AS DATETIME(6))) -> (1292, "Truncated incorrect datet'),
    Open('trino: engine refused of create_table',
         'trino', frozenset(['duckdb', 'mysql', 'postgres', 'sqlite']), '^engine\\ refused$',
         '^(?:create_table(?:\\(|$| ))',
         "CREATE TABLE t (id INTEGER, c1 VARBINARY DEFAULT X'0102', c2 INT) -> CREATE TABLE t (id INT, c1 BYTE"
         'A DEFAULT x\'0102\', c2 INT) -> column "c1" is of type bytea but default expression is of type bit'),
    Open('trino: value changed of TIME WITH TIME ZONE, TIMESTAMP WITH TIME ZONE, TIMESTAMP(6) WITH TIME ZONE, INTERVAL YEAR TO MONTH, DECIMAL, TIMESTAMP(9)',
         'trino', frozenset(['duckdb', 'postgres', 'sqlite']), '^value\\ changed$',
         '^(?:TIMESTAMP\\(6\\)\\ WITH\\ TIME\\ ZONE(?:\\(|$| )|TIMESTAMP\\ WITH\\ TIME\\ ZONE(?:\\(|$| )|INTERVAL\\ YEAR\\'
         ' TO\\ MONTH(?:\\(|$| )|TIME\\ WITH\\ TIME\\ ZONE(?:\\(|$| )|TIMESTAMP\\(9\\)(?:\\(|$| )|DECIMAL(?:\\(|$| ))',
         "INSERT INTO t (id, c1) VALUES (1, TIME '00:00:00.000+02:00') -> INSERT INTO t (id, c1) VALUES (1, TI"
         "ME '00:00:00.000+02:00') -> TIME '00:00:00.000+02:00' is held as '00:00:00+02:00', read back '00:00:"),
    Open('trino: value refused of DECIMAL(38, 10), TIMESTAMP WITH TIME ZONE, TIMESTAMP(6) WITH TIME ZONE, VARBINARY, DECIMAL, DECIMAL(12, 2), TIMESTAMP(9), TIMESTAMP, ...',
         'trino', frozenset(['duckdb', 'mysql', 'postgres']), '^value\\ refused$',
         '^(?:TIMESTAMP\\(6\\)\\ WITH\\ TIME\\ ZONE(?:\\(|$| )|TIMESTAMP\\ WITH\\ TIME\\ ZONE(?:\\(|$| )|DECIMAL\\(38,\\ 1'
         '0\\)(?:\\(|$| )|DECIMAL\\(12,\\ 2\\)(?:\\(|$| )|TIMESTAMP\\(9\\)(?:\\(|$| )|CHAR\\(10\\)(?:\\(|$| )|VARBINARY(?:'
         '\\(|$| )|TIMESTAMP(?:\\(|$| )|TIME\\(0\\)(?:\\(|$| )|DECIMAL(?:\\(|$| )|UUID(?:\\(|$| ))',
         'INSERT INTO t (id, c2) VALUES (4, X\'\') -> INSERT INTO t (id, c2) VALUES (4, x\'\') -> X\'\': column "c2"'
         ' is of type bytea but expression is of type bit'),
]


def open_family(source, target, problem):
    for family in OPEN:
        if re.fullmatch(family.sources, source) and (family.targets is None or target in family.targets) \
                and re.search(family.kind, problem.kind) and re.search(family.what, problem.what) \
                and re.search(family.detail, problem.detail):
            return family.name
    return None
