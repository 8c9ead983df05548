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


# Each with a shrunk example: source SQL, written SQL, what the engine did.
OPEN = [
    # Valid statements of a source that our reader refuses.
    Open("oracle: DBMS_METADATA's table storage clauses (SEGMENT CREATION, PCTFREE, STORAGE, TABLESPACE) are "
         "refused", "oracle", None, "reader refused", r"(?s)Unexpected token in: CREATE TABLE .*\)\s*SEGMENT CREATION",
         'CREATE TABLE "T" ("ID" NUMBER(10) NOT NULL ENABLE) SEGMENT CREATION IMMEDIATE PCTFREE 10 ...: Invalid '
         "expression / Unexpected token"),
    Open("bigquery: a column's PRIMARY KEY NOT ENFORCED is refused (the table's is read)", "bigquery", None,
         "reader refused", r"near \[[^\]]*PRIMARY KEY NOT ENFORCED",
         "CREATE TABLE t (id INT64 NOT NULL PRIMARY KEY NOT ENFORCED, c1 INT64): Expected RParen, got Not"),
    Open("bigquery: the RANGE<T> type is refused", "bigquery", None, "reader refused", r"got Lt \('<'\) near \[[^\]]*RANGE<",
         "CREATE TABLE t (id INT64, c1 RANGE<DATE>): Expected RParen, got Lt"),
    # Schemas and values that differ with no note: per source and kind, the types or statement
    # forms they were found on, with the smallest example (source statement -> written -> what
    # the engine did).
    Open('bigquery: default changed of BIGNUMERIC(50, 20), ARRAY<INT64>, STRUCT<a INT64, b STRING>, TIMESTAMP',
         'bigquery', frozenset(['duckdb', 'postgres', 'sqlite']), '^default\\ changed$',
         '^(?:DEFAULT .* on STRUCT<a\\ INT64,\\ b\\ STRING>$|DEFAULT .* on BIGNUMERIC\\(50,\\ 20\\)$|DEFAULT .* on A'
         'RRAY<INT64>$|DEFAULT .* on TIMESTAMP$)',
         "INSERT INTO t (id) VALUES (8) -> INSERT INTO t (id) VALUES (8) -> c2_r: {'a': '1', 'b': 'x'}, meant "
         "{'a': 1, 'b': 'x'}"),
    Open('bigquery: default-filled insert refused of default',
         'bigquery', frozenset(['duckdb', 'postgres']), '^default\\-filled\\ insert\\ refused$',
         '^(?:default(?:\\(|$| ))',
         'INSERT INTO tmp (id, c2) VALUES (10, 0) -> INSERT INTO tmp (id, c2) VALUES (10, 0) -> smallint out o'
         'f range'),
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
    Open('databricks: engine refused of create_table',
         'databricks', frozenset(['mysql', 'sqlite']), '^engine\\ refused$',
         '^(?:create_table(?:\\(|$| ))',
         "CREATE TABLE t (id INT NULL, c1 BIGINT DEFAULT 0, c2 SHORT NULL, c3 TIMESTAMP_LTZ DEFAULT CAST('0001"
         "-01-01 00:00:00' AS TIMESTAMP_LTZ) NULL) -> CREATE TABLE t (id INT NULL, c1 BIGINT DEFAULT 0, c2 SMA"),
    Open('databricks: time zone of TIMESTAMP',
         'databricks', frozenset(['mysql', 'postgres']), '^time\\ zone$',
         '^(?:TIMESTAMP(?:\\(|$| ))',
         ' ->  -> c3 holds a wall-clock time, the source an instant'),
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
    Open('duckdb: column type of LONG, SIGNED, TIMESTAMP_US, LOGICAL, SHORT, INTEGER[]',
         'duckdb', frozenset(['mysql', 'sqlite']), 'column type',
         '^(?:TIMESTAMP_US(?:\\(|$| )|INTEGER\\[\\](?:\\(|$| )|LOGICAL(?:\\(|$| )|SIGNED(?:\\(|$| )|SHORT(?:\\(|$'
         '| )|LONG(?:\\(|$| ))',
         'LOGICAL ->  -> c1 is other:logical, meant boolean'),
    Open('duckdb: default changed of DECIMAL, VARINT, NUMERIC, BLOB, VARBINARY, UBIGINT, BIT, BINARY, ...',
         'duckdb', frozenset(['mysql', 'postgres', 'sqlite']), 'default changed',
         '^(?:DEFAULT .* on VARBINARY\\b|DEFAULT .* on DATETIME\\b|DEFAULT .* on DECIMAL\\b|DEFAULT .* on HUG'
         'EINT\\b|DEFAULT .* on NUMERIC\\b|DEFAULT .* on UBIGINT\\b|DEFAULT .* on UINT128\\b|DEFAULT .* on BIN'
         'ARY\\b|DEFAULT .* on INT128\\b|DEFAULT .* on UINT64\\b|DEFAULT .* on VARINT\\b|DEFAULT .* on BYTEA\\b'
         '|DEFAULT .* on BLOB\\b|DEFAULT .* on BIT\\b)',
         "INSERT INTO t (id) VALUES (3) -> INSERT INTO t (id) VALUES (3) -> c1: b'\\\\x01\\\\x02', meant b'\\x0"
         "1\\x02'"),
    Open('duckdb: default-filled insert refused of default',
         'duckdb', frozenset(['mysql', 'postgres', 'sqlite']), 'default-filled insert refused',
         '^(?:default(?:\\(|$| ))',
         'INSERT INTO t (id) VALUES (7) -> INSERT INTO t (id) VALUES (7) -> unknown function: GEN_RANDOM_U'
         'UID()'),
    Open('duckdb: engine refused of create_table, export create, create_temporary, add_column, set_default',
         'duckdb', frozenset(['mysql', 'postgres', 'sqlite']), 'engine refused',
         '^(?:create_temporary(?:\\(|$| )|export create(?:\\(|$| )|create_table(?:\\(|$| )|set_default(?:\\(|$'
         '| )|add_column(?:\\(|$| ))',
         'ALTER TABLE t ADD COLUMN a2 SHORT -> ALTER TABLE t ADD COLUMN a2 SHORT -> type "short" does not '
         'exist'),
    Open('duckdb: value changed of DECIMAL, VARBINARY, INT128, BLOB, NUMERIC, HUGEINT, BYTEA, UBIGINT, ...',
         'duckdb', frozenset(['mysql', 'postgres', 'sqlite']), 'value changed',
         '^(?:VARBINARY(?:\\(|$| )|DATETIME(?:\\(|$| )|UHUGEINT(?:\\(|$| )|DECIMAL(?:\\(|$| )|HUGEINT(?:\\(|$| '
         ')|NUMERIC(?:\\(|$| )|UBIGINT(?:\\(|$| )|UINT128(?:\\(|$| )|BINARY(?:\\(|$| )|INT128(?:\\(|$| )|UINT64'
         '(?:\\(|$| )|VARINT(?:\\(|$| )|BYTEA(?:\\(|$| )|BLOB(?:\\(|$| )|BIT(?:\\(|$| ))',
         "INSERT INTO t (id, c1) VALUES (1, '101'::BIT) -> INSERT INTO t (id, c1) VALUES (1, CAST('101' AS"
         " BIT)) -> '101'::BIT is held as '101', read back '1'"),
    Open('duckdb: value refused of CHAR, BINARY, VARCHAR, VARBINARY, INTERVAL, TIMESTAMPTZ, DECIMAL, BLOB,'
         ' ...',
         'duckdb', frozenset(['mysql', 'postgres', 'sqlite']), 'value refused',
         '^(?:TIMESTAMP WITHOUT TIME ZONE(?:\\(|$| )|TIMESTAMP WITH TIME ZONE(?:\\(|$| )|TIME WITH TIME ZONE'
         '(?:\\(|$| )|TIMESTAMP_MS(?:\\(|$| )|TIMESTAMP_NS(?:\\(|$| )|TIMESTAMP_US(?:\\(|$| )|TIMESTAMPTZ(?:\\('
         '|$| )|TIMESTAMP_S(?:\\(|$| )|INTEGER\\[\\](?:\\(|$| )|TIMESTAMP(?:\\(|$| )|USMALLINT(?:\\(|$| )|VARBIN'
         'ARY(?:\\(|$| )|VARCHAR\\[\\](?:\\(|$| )|DATETIME(?:\\(|$| )|INTERVAL(?:\\(|$| )|SMALLINT(?:\\(|$| )|UHU'
         'GEINT(?:\\(|$| )|UINTEGER(?:\\(|$| )|UTINYINT(?:\\(|$| )|BOOLEAN(?:\\(|$| )|DECIMAL(?:\\(|$| )|HUGEIN'
         'T(?:\\(|$| )|INTEGER(?:\\(|$| )|NUMERIC(?:\\(|$| )|TINYINT(?:\\(|$| )|UBIGINT(?:\\(|$| )|UINT128(?:\\('
         '|$| )|VARCHAR(?:\\(|$| )|BIGINT(?:\\(|$| )|BINARY(?:\\(|$| )|BPCHAR(?:\\(|$| )|DOUBLE(?:\\(|$| )|FLOA'
         'T4(?:\\(|$| )|FLOAT8(?:\\(|$| )|INT128(?:\\(|$| )|STRING(?:\\(|$| )|TIMETZ(?:\\(|$| )|UINT16(?:\\(|$| '
         ')|UINT32(?:\\(|$| )|UINT64(?:\\(|$| )|VARINT(?:\\(|$| )|BYTEA(?:\\(|$| )|FLOAT(?:\\(|$| )|SHORT(?:\\(|'
         '$| )|UINT8(?:\\(|$| )|BLOB(?:\\(|$| )|BOOL(?:\\(|$| )|CHAR(?:\\(|$| )|DATE(?:\\(|$| )|INT1(?:\\(|$| )|'
         'INT2(?:\\(|$| )|INT4(?:\\(|$| )|INT8(?:\\(|$| )|JSON(?:\\(|$| )|LONG(?:\\(|$| )|REAL(?:\\(|$| )|TEXT(?'
         ':\\(|$| )|TIME(?:\\(|$| )|UUID(?:\\(|$| )|BIT(?:\\(|$| )|INT(?:\\(|$| ))',
         'INSERT INTO t (id, n) VALUES (5, 0) -> INSERT INTO t (id, n) VALUES (5, 0) -> 0: value too long '
         'for type character(5)'),
    Open('mysql: check lost of CHECK on BOOLEAN, CHECK on BOOL',
         'mysql', frozenset(['duckdb']), 'check lost',
         '^(?:CHECK\\ on\\ BOOLEAN(?:\\(|$| )|CHECK\\ on\\ BOOL(?:\\(|$| ))',
         'INSERT INTO t (id, c1) VALUES (6, 7) -> INSERT INTO t (id, c1) VALUES (6, 7) -> c1 <> 7 took 7'),
    Open('mysql: column type of BOOLEAN, BOOL, CHAR',
         'mysql', frozenset(['duckdb', 'postgres', 'sqlite']), 'column type',
         '^(?:BOOLEAN(?:\\(|$| )|BOOL(?:\\(|$| )|CHAR(?:\\(|$| ))',
         'BOOLEAN ->  -> c1 is boolean, meant integer'),
    Open('mysql: default changed of BOOL, BOOLEAN',
         'mysql', frozenset(['duckdb', 'postgres']), 'default changed',
         '^(?:DEFAULT .* on BOOLEAN\\b|DEFAULT .* on BOOL\\b)',
         "INSERT INTO t (id) VALUES (5) -> INSERT INTO t (id) VALUES (5) -> c1: Decimal('1'), meant Decimal('-"
         "128')"),
    Open('mysql: default-filled insert refused of default',
         'mysql', frozenset(['postgres']), 'default-filled insert refused',
         '^(?:default(?:\\(|$| ))',
         'INSERT INTO t (id, c2, c4) VALUES (13, TRUE, 0) -> INSERT INTO t (id, c2, c4) VALUES (13, TRUE, 0) -'
         '> column "c2" is of type smallint but expression is of type boolean'),
    Open('mysql: engine refused of create_table, create_temporary',
         'mysql', frozenset(['duckdb', 'postgres']), 'engine refused',
         '^(?:create_temporary(?:\\(|$| )|create_table(?:\\(|$| ))',
         'CREATE TABLE t (id INT NOT NULL PRIMARY KEY, c1 VARCHAR(100) DEFAULT (USER()) NOT NULL, c2 TIMESTAMP'
         ' DEFAULT CURRENT_TIMESTAMP NULL) -> CREATE TABLE t (id INT NOT NULL PRIMARY KEY, c1 VARCHAR(100) DEF'),
    Open('mysql: keys differ of add_unique_index, set_default',
         'mysql', frozenset(['duckdb']), 'keys differ',
         '^(?:add_unique_index(?:\\(|$| )|set_default(?:\\(|$| ))',
         'add_unique_index ->  -> no index ix_n'),
    Open('mysql: value changed of BOOLEAN, BOOL',
         'mysql', frozenset(['duckdb']), 'value changed',
         '^(?:BOOLEAN(?:\\(|$| )|BOOL(?:\\(|$| ))',
         'INSERT INTO t (id, c1) VALUES (3, 127) -> INSERT INTO t (id, c1) VALUES (3, 127) -> 127 is held as D'
         "ecimal('127'), read back Decimal('1')"),
    Open('mysql: value refused of TIME, TINYINT, BOOLEAN, BOOL, SERIAL, SMALLINT UNSIGNED, INTEGER UNSIGNED, L'
         'ONGBLOB, ...',
         'mysql', frozenset(['duckdb', 'postgres']), 'value refused',
         '^(?:SMALLINT\\ UNSIGNED(?:\\(|$| )|INTEGER\\ UNSIGNED(?:\\(|$| )|LONG\\ VARCHAR(?:\\(|$| )|CHARACTER(?:\\(|'
         '$| )|LONGBLOB(?:\\(|$| )|BOOLEAN(?:\\(|$| )|TINYINT(?:\\(|$| )|SERIAL(?:\\(|$| )|BOOL(?:\\(|$| )|TIME(?:\\'
         '(|$| )|NATIONAL VARCHAR(?:\\(|$| )|FIXED(?:\\(|$| )|NATIONAL CHAR(?:\\(|$| )|MEDIUMINT(?:\\(|$| )|DATETIME(?:\\(|$| )|DECIMAL(?:\\(|$| )|VARCHAR(?:\\(|$| )|'
         'SMALLINT(?:\\(|$| )|BIGINT(?:\\(|$| )|BINARY(?:\\(|$| )|FLOAT4(?:\\(|$| )|FLOAT8(?:\\(|$| )|NCHAR(?:\\(|$'
         '| )|CHAR(?:\\(|$| )|DATE(?:\\(|$| )|INT4(?:\\(|$| )|JSON(?:\\(|$| )|LONG(?:\\(|$| )|TEXT(?:\\(|$| )|INT(?:\\('
         '|$| ))',
         'INSERT INTO t (id, c1) VALUES (3, 127) -> INSERT INTO t (id, c1) VALUES (3, 127) -> 127: column "c1"'
         ' is of type boolean but expression is of type integer'),
    Open('oracle: column type of INTERVAL DAY TO SECOND, INTERVAL YEAR TO MONTH',
         'oracle', frozenset(['postgres']), 'column type',
         '^(?:INTERVAL\\ DAY\\ TO\\ SECOND(?:\\(|$| )|INTERVAL\\ YEAR\\ TO\\ MONTH(?:\\(|$| ))',
         'INTERVAL YEAR TO MONTH ->  -> c1 is other:interval year to month, meant interval'),
    Open('oracle: default changed of TIMESTAMP, INTERVAL YEAR TO MONTH',
         'oracle', frozenset(['duckdb', 'postgres']), 'default changed',
         '^(?:DEFAULT .* on INTERVAL\\ YEAR\\ TO\\ MONTH\\b|DEFAULT .* on TIMESTAMP\\b)',
         "INSERT INTO t (id) VALUES (4) -> INSERT INTO t (id) VALUES (4) -> c1: '2024-02-29 13:45:07.123456', "
         "meant '2024-02-29 13:45:07.123456789'"),
    Open('oracle: default-filled insert refused of default',
         'oracle', frozenset(['duckdb', 'postgres']), 'default-filled insert refused',
         '^(?:default(?:\\(|$| ))',
         'INSERT INTO t (id) VALUES (12) -> INSERT INTO t (id) VALUES (12) -> Constraint Error: NOT NULL const'
         'raint failed: t.c2'),
    Open('oracle: engine refused of create_table',
         'oracle', frozenset(['mysql', 'postgres', 'sqlite']), 'engine refused',
         '^(?:create_table(?:\\(|$| ))',
         "CREATE TABLE t (id NUMBER(10) NULL, c1 INTERVAL YEAR TO MONTH, c2 VARCHAR(30) DEFAULT '', c3 VARCHAR"
         '2(20 BYTE), n NUMBER(10)) -> CREATE TABLE t (id BIGINT NULL, c1 INTERVAL YEAR TO MONTH, c2 TEXT(30) '),
    Open('oracle: value changed of INTERVAL YEAR TO MONTH, TIMESTAMP',
         'oracle', frozenset(['duckdb', 'postgres']), 'value changed',
         '^(?:INTERVAL\\ YEAR\\ TO\\ MONTH(?:\\(|$| )|TIMESTAMP(?:\\(|$| ))',
         "INSERT INTO t (id, c1) VALUES (1, INTERVAL '1-2' YEAR TO MONTH) -> INSERT INTO t (id, c1) VALUES (1,"
         " INTERVAL '1 year 2 months') -> INTERVAL '1-2' YEAR TO MONTH is held as '1 year 2 mons', read back 3"),
    Open('oracle: value refused of TIMESTAMP, VARCHAR2, NUMBER, DEC, FLOAT, DOUBLE PRECISION, DECIMAL, BOOLEAN'
         ', ...',
         'oracle', frozenset(['duckdb', 'postgres']), 'value refused',
         '^(?:INTERVAL\\ YEAR\\ TO\\ MONTH(?:\\(|$| )|DOUBLE\\ PRECISION(?:\\(|$| )|TIMESTAMP(?:\\(|$| )|VARCHAR2(?:\\'
         '(|$| )|BOOLEAN(?:\\(|$| )|DECIMAL(?:\\(|$| )|NUMBER(?:\\(|$| )|FLOAT(?:\\(|$| )|DEC(?:\\(|$| ))',
         "INSERT INTO t (id, c1) VALUES (1, INTERVAL '1-2' YEAR TO MONTH) -> INSERT INTO t (id, c1) VALUES (1,"
         " INTERVAL '1 year 2 months') -> INTERVAL '1-2' YEAR TO MONTH: Constraint Error: NOT NULL constraint "),
    Open('postgres: column type of serial2, serial8, serial4, integer[]',
         'postgres', frozenset(['mysql', 'sqlite']), 'column type',
         '^(?:integer\\[\\](?:\\(|$| )|serial2(?:\\(|$| )|serial4(?:\\(|$| )|serial8(?:\\(|$| ))',
         'serial2 ->  -> c1 is other:serial2, meant integer'),
    Open('postgres: default changed of serial2, serial8, bytea, serial4, decimal, DEFAULT CURRENT_ROLE, nu'
         'meric, boolean, ...',
         'postgres', frozenset(['duckdb', 'mysql', 'sqlite']), 'default changed',
         '^(?:DEFAULT CURRENT_ROLE\\b|DEFAULT .* on boolean\\b|DEFAULT .* on decimal\\b|DEFAULT .* on numeric'
         '\\b|serial2(?:\\(|$| )|serial4(?:\\(|$| )|serial8(?:\\(|$| )|DEFAULT .* on bytea\\b|DEFAULT .* on flo'
         'at\\b)',
         'INSERT INTO t (id) VALUES (3) -> INSERT INTO t (id) VALUES (3) -> c1: NULL'),
    Open('postgres: default-filled insert refused of default',
         'postgres', frozenset(['duckdb', 'mysql', 'postgres', 'sqlite']), 'default-filled insert refused',
         '^(?:default(?:\\(|$| ))',
         'INSERT INTO t (id) VALUES (9) -> INSERT INTO t (id) VALUES (9) -> (167, "Out of range value for '
         'column \'c3\' at row 1")'),
    Open('postgres: engine refused of create_table, create_temporary, add_column',
         'postgres', frozenset(['duckdb', 'mysql', 'postgres', 'sqlite']), 'engine refused',
         '^(?:create_temporary(?:\\(|$| )|create_table(?:\\(|$| )|add_column(?:\\(|$| ))',
         'ALTER TABLE t ADD COLUMN a2 varbit -> ALTER TABLE t ADD COLUMN a2 VARBIT -> Catalog Error: Type '
         'with name VARBIT does not exist!'),
    Open('postgres: nullability of serial2, serial8, serial4, drop_column, drop_table_if_exists, replace_v'
         'iew, add_column, drop_table',
         'postgres', frozenset(['sqlite']), 'nullability',
         '^(?:drop_table_if_exists(?:\\(|$| )|replace_view(?:\\(|$| )|drop_column(?:\\(|$| )|add_column(?:\\(|'
         '$| )|drop_table(?:\\(|$| )|serial2(?:\\(|$| )|serial4(?:\\(|$| )|serial8(?:\\(|$| ))',
         'serial2 ->  -> c1 is NULL, meant NOT NULL'),
    Open('postgres: value changed of bytea, decimal, numeric, bool, boolean',
         'postgres', frozenset(['duckdb', 'mysql', 'sqlite']), 'value changed',
         '^(?:boolean(?:\\(|$| )|decimal(?:\\(|$| )|numeric(?:\\(|$| )|bytea(?:\\(|$| )|bool(?:\\(|$| ))',
         "INSERT INTO t (id, c1) VALUES (2, '\\x') -> INSERT INTO t (id, c1) VALUES (2, '\\x') -> '\\x' is he"
         "ld as b'', read back b'\\\\x'"),
    Open('postgres: value refused of bool, integer, bytea, boolean, integer[], char, timestamp, real, ...',
         'postgres', frozenset(['duckdb', 'mysql', 'postgres', 'sqlite']), 'value refused',
         '^(?:timestamp without time zone(?:\\(|$| )|timestamp with time zone(?:\\(|$| )|time without time z'
         'one(?:\\(|$| )|character varying(?:\\(|$| )|double precision(?:\\(|$| )|smallserial(?:\\(|$| )|times'
         'tamptz(?:\\(|$| )|character(?:\\(|$| )|integer\\[\\](?:\\(|$| )|timestamp(?:\\(|$| )|interval(?:\\(|$| '
         ')|smallint(?:\\(|$| )|boolean(?:\\(|$| )|decimal(?:\\(|$| )|integer(?:\\(|$| )|numeric(?:\\(|$| )|ser'
         'ial8(?:\\(|$| )|varchar(?:\\(|$| )|bigint(?:\\(|$| )|bpchar(?:\\(|$| )|float4(?:\\(|$| )|float8(?:\\(|'
         '$| )|timetz(?:\\(|$| )|bytea(?:\\(|$| )|float(?:\\(|$| )|jsonb(?:\\(|$| )|bool(?:\\(|$| )|char(?:\\(|$'
         '| )|cidr(?:\\(|$| )|date(?:\\(|$| )|int2(?:\\(|$| )|int4(?:\\(|$| )|int8(?:\\(|$| )|json(?:\\(|$| )|re'
         'al(?:\\(|$| )|text(?:\\(|$| )|time(?:\\(|$| )|uuid(?:\\(|$| )|int(?:\\(|$| )|xml(?:\\(|$| ))',
         'INSERT INTO t (id, n) VALUES (9, 0) -> INSERT INTO t (id, n) VALUES (9, 0) -> 0: (167, "Out of r'
         'ange value for column \'c2\' at row 1")'),
    Open('snowflake: column type of VARCHAR',
         'snowflake', frozenset(['duckdb', 'postgres']), 'column type',
         '^(?:VARCHAR(?:\\(|$| ))',
         'VARCHAR(36) ->  -> c1 is text, meant uuid'),
    Open('snowflake: value refused of BOOLEAN',
         'snowflake', frozenset(['mysql']), 'value refused',
         '^(?:BOOLEAN(?:\\(|$| ))',
         "INSERT INTO t (id, c1) VALUES (3, 'yes') -> INSERT INTO t (id, c1) VALUES (3, 'yes') -> 'yes': (1366"
         ', "Incorrect integer value: \'yes\' for column `ddl_catalogue`.`t`.`c1` at row 1")'),
    Open('redshift: column type of NUMERIC, DECIMAL, INTERVAL DAY TO SECOND, INTERVAL YEAR TO MONTH',
         'redshift', frozenset(['duckdb', 'postgres', 'sqlite']), '^column\\ type$',
         '^(?:INTERVAL\\ DAY\\ TO\\ SECOND(?:\\(|$| )|INTERVAL\\ YEAR\\ TO\\ MONTH(?:\\(|$| )|DECIMAL(?:\\(|$| )|NUMERI'
         'C(?:\\(|$| ))',
         ' ->  -> c4 is decimal:3, meant integer'),
    Open('redshift: default changed of INTERVAL YEAR TO MONTH',
         'redshift', frozenset(['duckdb', 'postgres']), '^default\\ changed$',
         '^(?:DEFAULT .* on INTERVAL\\ YEAR\\ TO\\ MONTH$)',
         "INSERT INTO tmp (id) VALUES (7) -> INSERT INTO tmp (id) VALUES (7) -> c1: 36288000.0, meant '1 year "
         "2 mons'"),
    Open('redshift: default-filled insert refused of default',
         'redshift', frozenset(['duckdb']), '^default\\-filled\\ insert\\ refused$',
         '^(?:default(?:\\(|$| ))',
         'INSERT INTO t (id) VALUES (11) -> INSERT INTO t (id) VALUES (11) -> Conversion Error: Could not cast'
         ' value 999999999999999999 to DECIMAL(18,3)'),
    Open('redshift: engine refused of create_table, create_temporary',
         'redshift', frozenset(['duckdb', 'mysql', 'postgres']), '^engine\\ refused$',
         '^(?:create_temporary(?:\\(|$| )|create_table(?:\\(|$| ))',
         'CREATE TABLE t (id INTEGER NULL, c1 VARCHAR(200), c2 VARBYTE, n INTEGER) -> CREATE TABLE t (id INT N'
         'ULL, c1 TEXT(200), c2 VARBYTE, n INT) -> Catalog Error: Type with name VARBYTE does not exist!'),
    Open('redshift: value changed of INTERVAL YEAR TO MONTH, TIME WITH TIME ZONE',
         'redshift', frozenset(['duckdb', 'postgres', 'sqlite']), '^value\\ changed$',
         '^(?:INTERVAL\\ YEAR\\ TO\\ MONTH(?:\\(|$| )|TIME\\ WITH\\ TIME\\ ZONE(?:\\(|$| ))',
         "INSERT INTO tmp (id, c1) VALUES (1, '00:00:00') -> INSERT INTO tmp (id, c1) VALUES (1, '00:00:00') -"
         "> '00:00:00' is held as '00:00:00+00:00', read back '00:00:00'"),
    Open('redshift: value refused of NUMERIC, DECIMAL, TIMESTAMPTZ, BINARY VARYING, TIMESTAMP WITH TIME ZONE, VARBINARY, BOOLEAN, INT, ...',
         'redshift', frozenset(['duckdb', 'mysql']), '^value\\ refused$',
         '^(?:TIMESTAMP\\ WITH\\ TIME\\ ZONE(?:\\(|$| )|INTERVAL\\ DAY\\ TO\\ SECOND(?:\\(|$| )|TIME\\ WITHOUT\\ TIME\\ Z'
         'ONE(?:\\(|$| )|BINARY\\ VARYING(?:\\(|$| )|TIMESTAMPTZ(?:\\(|$| )|VARBINARY(?:\\(|$| )|TIMESTAMP(?:\\(|$| '
         ')|NUMERIC(?:\\(|$| )|DECIMAL(?:\\(|$| )|BOOLEAN(?:\\(|$| )|NCHAR(?:\\(|$| )|INT8(?:\\(|$| )|BOOL(?:\\(|$| '
         ')|INT2(?:\\(|$| )|INT4(?:\\(|$| )|INT(?:\\(|$| ))',
         'INSERT INTO t (id, c2) VALUES (2, 0) -> INSERT INTO t (id, c2) VALUES (2, 0) -> 0: Conversion Error:'
         ' Could not cast value 999999999999999999 to DECIMAL(18,3)'),
    Open('spark: column type of INTERVAL YEAR TO MONTH, DECIMAL, DEC, INTERVAL DAY, INTERVAL DAY TO SECOND, NUMERIC',
         'spark', frozenset(['duckdb', 'postgres', 'sqlite']), '^column\\ type$',
         '^(?:INTERVAL\\ YEAR\\ TO\\ MONTH(?:\\(|$| )|INTERVAL\\ DAY\\ TO\\ SECOND(?:\\(|$| )|INTERVAL\\ DAY(?:\\(|$| )|'
         'NUMERIC(?:\\(|$| )|DECIMAL(?:\\(|$| )|DEC(?:\\(|$| ))',
         ' ->  -> c1 is decimal:3, meant integer'),
    Open('spark: default changed of INTERVAL YEAR TO MONTH, BINARY',
         'spark', frozenset(['duckdb', 'mysql', 'postgres']), '^default\\ changed$',
         '^(?:DEFAULT .* on INTERVAL\\ YEAR\\ TO\\ MONTH$|DEFAULT .* on BINARY$)',
         "INSERT INTO t (id) VALUES (6) -> INSERT INTO t (id) VALUES (6) -> c1: b'\\x00', meant b''"),
    Open('spark: engine refused of create_table',
         'spark', frozenset(['mysql']), '^engine\\ refused$',
         '^(?:create_table(?:\\(|$| ))',
         "CREATE TABLE t (id INT, c1 DECIMAL(38), c2 TIMESTAMP_LTZ DEFAULT CAST('0001-01-01 00:00:00' AS TIMES"
         'TAMP_LTZ), c3 BINARY, c4 TINYINT NOT NULL) -> CREATE TABLE t (id INT, c1 DECIMAL(38), c2 TIMESTAMP(6'),
    Open('spark: time zone of TIMESTAMP',
         'spark', frozenset(['duckdb', 'mysql', 'postgres']), '^time\\ zone$',
         '^(?:TIMESTAMP(?:\\(|$| ))',
         ' ->  -> c1 holds a wall-clock time, the source an instant'),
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
    Open('sqlite: default changed of NCHAR, DATETIME, CHARACTER',
         'sqlite', frozenset(['mysql', 'postgres']), 'default changed',
         '^(?:DEFAULT .* on (?:NATIVE|VARYING) CHARACTER\\b|DEFAULT .* on CHARACTER\\b|DEFAULT .* on DATETIME\\b|DEFAULT .* on NCHAR\\b)',
         "INSERT INTO t (id) VALUES (4) -> INSERT INTO t (id) VALUES (4) -> c1: '01                       "
         "                              ', meant '01'"),
    Open('sqlite: default-filled insert refused of default',
         'sqlite', frozenset(['duckdb', 'mysql', 'postgres']), 'default-filled insert refused',
         '^(?:default(?:\\(|$| ))',
         'INSERT INTO t (id) VALUES (4) -> INSERT INTO t (id) VALUES (4) -> Conversion Error: Type INT64 w'
         "ith value -9223372036854775808 can't be cast because the value is out of range for the destinati"
         'on type INT32'),
    Open('sqlite: engine refused of create_table, create_temporary, add_column',
         'sqlite', frozenset(['duckdb', 'mysql', 'postgres']), 'engine refused',
         '^(?:create_temporary(?:\\(|$| )|create_table(?:\\(|$| )|add_column(?:\\(|$| ))',
         'CREATE TABLE t (id INTEGER, c1 ANY, c2 INT8, n INTEGER) -> CREATE TABLE t (id BIGINT, c1 ANY, c2'
         ' INT8, n BIGINT) -> Parser Error: syntax error at or near "ANY"'),
    Open('sqlite: value changed of NCHAR, CHARACTER, DATETIME',
         'sqlite', frozenset(['mysql', 'postgres']), 'value changed',
         '^(?:(?:NATIVE|VARYING) CHARACTER(?:\\(|$| )|CHARACTER(?:\\(|$| )|DATETIME(?:\\(|$| )|NCHAR(?:\\(|$| ))',
         "INSERT INTO t (id, c1) VALUES (3, '01') -> INSERT INTO t (id, c1) VALUES (3, '01') -> '01' is he"
         "ld as '01', read back '01                                                     '"),
    Open('sqlite: value refused of DECIMAL, INT2, VARCHAR, MEDIUMINT, NCHAR, NVARCHAR, CHARACTER, FLOAT, .'
         '..',
         'sqlite', frozenset(['duckdb', 'mysql', 'postgres']), 'value refused',
         '^(?:(?:NATIVE|VARYING) CHARACTER(?:\\(|$| )|UNSIGNED BIG INT(?:\\(|$| )|DOUBLE PRECISION(?:\\(|$| )|CHARACTER(?:\\(|$| )|MEDIUMINT(?:\\(|$| )|DATETIME(?:\\(|$| )|NVARCH'
         'AR(?:\\(|$| )|SMALLINT(?:\\(|$| )|BOOLEAN(?:\\(|$| )|DECIMAL(?:\\(|$| )|INTEGER(?:\\(|$| )|NUMERIC(?:'
         '\\(|$| )|TINYINT(?:\\(|$| )|VARCHAR(?:\\(|$| )|BIGINT(?:\\(|$| )|DOUBLE(?:\\(|$| )|FLOAT(?:\\(|$| )|NC'
         'HAR(?:\\(|$| )|BLOB(?:\\(|$| )|CLOB(?:\\(|$| )|DATE(?:\\(|$| )|INT2(?:\\(|$| )|INT8(?:\\(|$| )|REAL(?:'
         '\\(|$| )|TEXT(?:\\(|$| )|INT(?:\\(|$| ))',
         'INSERT INTO t (id, n) VALUES (7, 0) -> INSERT INTO t (id, n) VALUES (7, 0) -> 0: value too long '
         'for type character(20)'),
    Open('tsql: column type of NUMERIC, SYSNAME, DECIMAL, DEC',
         'tsql', frozenset(['duckdb', 'postgres', 'sqlite']), 'column type',
         '^(?:DECIMAL(?:\\(|$| )|NUMERIC(?:\\(|$| )|SYSNAME(?:\\(|$| )|DEC(?:\\(|$| ))',
         'DEC ->  -> c1 is decimal:3, meant integer'),
    Open('tsql: default changed of MONEY, DECIMAL, FLOAT',
         'tsql', frozenset(['mysql', 'sqlite']), 'default changed',
         '^(?:DEFAULT .* on DECIMAL\\b|DEFAULT .* on FLOAT\\b|DEFAULT .* on MONEY\\b)',
         "INSERT INTO t (id) VALUES (4) -> INSERT INTO t (id) VALUES (4) -> c1: Decimal('-922337203685477."
         "6'), meant Decimal('-922337203685477.5808')"),
    Open('tsql: default-filled insert refused of default',
         'tsql', frozenset(['duckdb', 'postgres', 'sqlite']), 'default-filled insert refused',
         '^(?:default(?:\\(|$| ))',
         'INSERT INTO t (id) VALUES (8) -> INSERT INTO t (id) VALUES (8) -> unknown function: USER_NAME()'),
    Open('tsql: engine refused of create_table, create_temporary, change_type, add_column',
         'tsql', frozenset(['duckdb', 'mysql', 'postgres', 'sqlite']), 'engine refused',
         '^(?:create_temporary(?:\\(|$| )|create_table(?:\\(|$| )|change_type(?:\\(|$| )|add_column(?:\\(|$| ))',
         'ALTER TABLE t ADD a1 IMAGE NULL -> ALTER TABLE t ADD COLUMN a1 BLOB NULL -> type "blob" does not'
         ' exist'),
    Open('tsql: value changed of DECIMAL, MONEY',
         'tsql', frozenset(['sqlite']), 'value changed',
         '^(?:DECIMAL(?:\\(|$| )|MONEY(?:\\(|$| ))',
         'INSERT INTO t (id, c1) VALUES (2, 922337203685477.5807) -> INSERT INTO t (id, c1) VALUES (2, 922'
         "337203685477.5807) -> 922337203685477.5807 is held as Decimal('922337203685477.5807'), read back"
         " Decimal('922337203685477.6')"),
    Open('tsql: value refused of DEC, VARBINARY, BIT, TINYINT, FLOAT, BINARY, DATETIME, VARCHAR, ...',
         'tsql', frozenset(['duckdb', 'mysql', 'postgres', 'sqlite']), 'value refused',
         '^(?:NATIONAL CHARACTER VARYING(?:\\(|$| )|NATIONAL CHARACTER(?:\\(|$| )|CHARACTER VARYING(?:\\(|$| '
         ')|DOUBLE PRECISION(?:\\(|$| )|UNIQUEIDENTIFIER(?:\\(|$| )|BINARY VARYING(?:\\(|$| )|DATETIMEOFFSET('
         '?:\\(|$| )|SMALLDATETIME(?:\\(|$| )|CHAR VARYING(?:\\(|$| )|SMALLMONEY(?:\\(|$| )|CHARACTER(?:\\(|$| '
         ')|DATETIME2(?:\\(|$| )|VARBINARY(?:\\(|$| )|DATETIME(?:\\(|$| )|NVARCHAR(?:\\(|$| )|SMALLINT(?:\\(|$|'
         ' )|DECIMAL(?:\\(|$| )|INTEGER(?:\\(|$| )|NUMERIC(?:\\(|$| )|SYSNAME(?:\\(|$| )|TINYINT(?:\\(|$| )|VAR'
         'CHAR(?:\\(|$| )|BIGINT(?:\\(|$| )|BINARY(?:\\(|$| )|FLOAT(?:\\(|$| )|MONEY(?:\\(|$| )|NCHAR(?:\\(|$| )'
         '|NTEXT(?:\\(|$| )|CHAR(?:\\(|$| )|DATE(?:\\(|$| )|REAL(?:\\(|$| )|TEXT(?:\\(|$| )|TIME(?:\\(|$| )|BIT('
         '?:\\(|$| )|DEC(?:\\(|$| )|INT(?:\\(|$| )|XML(?:\\(|$| ))',
         'INSERT INTO t (id, c1) VALUES (1, 1) -> INSERT INTO t (id, c1) VALUES (1, 1) -> 1: column "c1" i'
         's of type boolean but expression is of type integer'),
    Open('teradata: column type of DECIMAL, INTERVAL MINUTE TO SECOND, INTERVAL YEAR, INTERVAL YEAR TO MONTH, INTERVAL DAY, INTERVAL DAY TO HOUR, INTERVAL MINUTE, INTERVAL HOUR TO MINUTE, ...',
         'teradata', frozenset(['duckdb', 'postgres', 'sqlite']), '^column\\ type$',
         '^(?:INTERVAL\\ MINUTE\\ TO\\ SECOND(?:\\(|$| )|INTERVAL\\ HOUR\\ TO\\ SECOND(?:\\(|$| )|INTERVAL\\ HOUR\\ TO\\ '
         'MINUTE(?:\\(|$| )|INTERVAL\\ YEAR\\ TO\\ MONTH(?:\\(|$| )|INTERVAL\\ DAY\\ TO\\ SECOND(?:\\(|$| )|INTERVAL\\ D'
         'AY\\ TO\\ HOUR(?:\\(|$| )|INTERVAL\\ MINUTE(?:\\(|$| )|INTERVAL\\ MONTH(?:\\(|$| )|INTERVAL\\ HOUR(?:\\(|$| )'
         '|INTERVAL\\ YEAR(?:\\(|$| )|INTERVAL\\ DAY(?:\\(|$| )|DECIMAL(?:\\(|$| )|NUMBER(?:\\(|$| )|DEC(?:\\(|$| ))',
         ' ->  -> c1 is other:interval year, meant interval'),
    Open('teradata: default changed of INTERVAL YEAR TO MONTH, FLOAT, INTERVAL YEAR, TIME WITH TIME ZONE, TIMESTAMP WITH TIME ZONE, NUMBER',
         'teradata', frozenset(['duckdb', 'mysql', 'postgres', 'sqlite']), '^default\\ changed$',
         '^(?:DEFAULT .* on TIMESTAMP\\ WITH\\ TIME\\ ZONE$|DEFAULT .* on INTERVAL\\ YEAR\\ TO\\ MONTH$|DEFAULT .* o'
         'n TIME\\ WITH\\ TIME\\ ZONE$|DEFAULT .* on INTERVAL\\ YEAR$|DEFAULT .* on NUMBER$|DEFAULT .* on FLOAT$)',
         "INSERT INTO t (id) VALUES (6) -> INSERT INTO t (id) VALUES (6) -> c1: '13:45:07.123456+00:00', meant"
         " '13:45:07.123456+02:00'"),
    Open('teradata: default-filled insert refused of default',
         'teradata', frozenset(['duckdb', 'sqlite']), '^default\\-filled\\ insert\\ refused$',
         '^(?:default(?:\\(|$| ))',
         "INSERT INTO t (id, c1) VALUES (12, 'ab') -> INSERT INTO t (id, c1) VALUES (12, 'ab') -> Conversion E"
         'rror: Casting value "12345678901234567890.123456789012345678" to type DECIMAL(18,3) failed: value is'),
    Open('teradata: engine refused of create_table, create_temporary',
         'teradata', frozenset(['duckdb', 'mysql', 'postgres', 'sqlite']), '^engine\\ refused$',
         '^(?:create_temporary(?:\\(|$| )|create_table(?:\\(|$| ))',
         'CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY, c1 INTERVAL DAY TO HOUR, c2 PERIOD(DATE) NOT NULL) '
         '-> CREATE TABLE t (id INT NOT NULL PRIMARY KEY, c1 INTERVAL DAY TO HOUR, c2 PERIOD(DATE) NOT NULL) -'),
    Open('teradata: value changed of FLOAT, REAL, INTERVAL YEAR, INTERVAL YEAR TO MONTH, TIME WITH TIME ZONE, TIMESTAMP(0) WITH TIME ZONE, TIMESTAMP WITH TIME ZONE, INTERVAL MONTH, ...',
         'teradata', frozenset(['duckdb', 'mysql', 'postgres', 'sqlite']), '^value\\ changed$',
         '^(?:TIMESTAMP\\(0\\)\\ WITH\\ TIME\\ ZONE(?:\\(|$| )|TIMESTAMP\\ WITH\\ TIME\\ ZONE(?:\\(|$| )|INTERVAL\\ YEAR\\'
         ' TO\\ MONTH(?:\\(|$| )|TIME\\ WITH\\ TIME\\ ZONE(?:\\(|$| )|INTERVAL\\ MONTH(?:\\(|$| )|INTERVAL\\ YEAR(?:\\(|'
         '$| )|NUMBER(?:\\(|$| )|FLOAT(?:\\(|$| )|REAL(?:\\(|$| ))',
         'INSERT INTO tmp (id, c2) VALUES (3, 123456789.125) -> INSERT INTO tmp (id, c2) VALUES (3, 123456789.'
         '125) -> 123456789.125 is held as 123456789.125, read back 123456792.0'),
    Open('teradata: value refused of FLOAT, REAL, TIMESTAMP WITH TIME ZONE, TIMESTAMP(0) WITH TIME ZONE, INT, TIMESTAMP, CHAR(10), CLOB, ...',
         'teradata', frozenset(['duckdb', 'mysql', 'postgres', 'sqlite']), '^value\\ refused$',
         '^(?:TIMESTAMP\\(0\\)\\ WITH\\ TIME\\ ZONE(?:\\(|$| )|TIMESTAMP\\ WITH\\ TIME\\ ZONE(?:\\(|$| )|VARGRAPHIC\\(100'
         '\\)(?:\\(|$| )|INTERVAL\\ SECOND(?:\\(|$| )|INTERVAL\\ MONTH(?:\\(|$| )|INTERVAL\\ HOUR(?:\\(|$| )|INTERVAL\\'
         ' YEAR(?:\\(|$| )|CHAR\\(10\\)(?:\\(|$| )|TIMESTAMP(?:\\(|$| )|NUMBER(?:\\(|$| )|FLOAT(?:\\(|$| )|REAL(?:\\(|'
         '$| )|CLOB(?:\\(|$| )|INT(?:\\(|$| ))',
         "INSERT INTO t (id, c1) VALUES (1, 'ab') -> INSERT INTO t (id, c1) VALUES (1, 'ab') -> 'ab': Conversi"
         'on Error: Casting value "12345678901234567890.123456789012345678" to type DECIMAL(18,3) failed: valu'),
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
    Open('trino: read back refused of select',
         'trino', frozenset(['postgres']), '^read\\ back\\ refused$',
         '^(?:select(?:\\(|$| ))',
         ' -> SELECT id, n, a3 FROM t ORDER BY id -> year 10000 is out of range'),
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
                and re.search(family.kind, problem.kind) and re.search(family.what, problem.what):
            return family.name
    return None
