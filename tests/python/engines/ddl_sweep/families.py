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
    # Valid statements of a source that our reader refuses.
    Open("oracle: DBMS_METADATA's table storage clauses (SEGMENT CREATION, PCTFREE, STORAGE, TABLESPACE) are "
         "refused", "oracle", None, "reader refused", r"(?s)Unexpected token in: CREATE TABLE .*\)\s*SEGMENT CREATION",
         'CREATE TABLE "T" ("ID" NUMBER(10) NOT NULL ENABLE) SEGMENT CREATION IMMEDIATE PCTFREE 10 ...: Invalid '
         "expression / Unexpected token"),
    # Schemas and values that differ with no note: per source and kind, the types or statement
    # forms they were found on, with the smallest example (source statement -> written -> what
    # the engine did).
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
    Open('snowflake: column type of VARCHAR',
         'snowflake', frozenset(['duckdb', 'postgres']), 'column type',
         '^(?:VARCHAR(?:\\(|$| ))',
         'VARCHAR(36) ->  -> c1 is text, meant uuid'),
    Open('snowflake: value refused of BOOLEAN',
         'snowflake', frozenset(['mysql']), 'value refused',
         '^(?:BOOLEAN(?:\\(|$| ))',
         "INSERT INTO t (id, c1) VALUES (3, 'yes') -> INSERT INTO t (id, c1) VALUES (3, 'yes') -> 'yes': (1366"
         ', "Incorrect integer value: \'yes\' for column `ddl_catalogue`.`t`.`c1` at row 1")'),
    Open("mysql: TRUE and FALSE inserted into a BOOLEAN (TINYINT(1)), an integer column in PostgreSQL, which takes no "
         "boolean there (the INSERT does not show the column's type)", 'mysql', frozenset(['postgres']),
         'value refused|default-filled insert refused', '.',
         'INSERT INTO t (id, c1) VALUES (1, TRUE) -> INSERT INTO t (id, c1) VALUES (1, TRUE) -> column "c1" is of type '
         'smallint but expression is of type boolean', detail='is of type smallint but expression is of type boolean'),
    Open("mysql: USER() as a default in PostgreSQL, written as a call it lacks", 'mysql', frozenset(['postgres']),
         'engine refused', '^(?:create_table|create_temporary|add_column|set_default)',
         "CREATE TABLE t (c1 VARCHAR(100) DEFAULT (USER())) -> ... DEFAULT (USER()) -> syntax error at or near \"(\"",
         detail=r'syntax error at or near "\("'),
    Open("mysql: CHAR(36) DEFAULT (UUID()) is a text of UUIDs, built as a text", 'mysql', frozenset(['duckdb', 'postgres']),
         'column type', r'^CHAR\(36\)', 'CREATE TABLE t (c1 CHAR(36) DEFAULT (UUID())) -> c1 is text, meant uuid'),
    Open("mysql: ADD UNIQUE KEY name written for DuckDB as a constraint, which makes no index of that name", 'mysql',
         frozenset(['duckdb']), 'keys differ', '.',
         'ALTER TABLE t ADD UNIQUE KEY ix_n (n) -> ALTER TABLE t ADD CONSTRAINT ix_n UNIQUE (n) -> no index ix_n',
         detail='no index'),
    Open("postgres: a text literal whose value follows its column's type (bytea '\\x0102', integer[] '{}', boolean "
         "'yes'): the INSERT or DEFAULT does not show the type", 'postgres', frozenset(['duckdb', 'mysql', 'sqlite']),
         'value refused|value changed|default changed|default-filled insert refused',
         r'^(?:bytea|integer\[\]|boolean|bool|DEFAULT .* on bytea\b)$',
         "INSERT INTO t (id, c1) VALUES (2, '\\x0102') -> INSERT INTO t (id, c1) VALUES (2, '\\x0102') -> '\\x0102' is "
         "held as b'\\x01\\x02', read back b'\\\\x0102'"),
    Open("postgres: an integer[] column's DEFAULT '{}' is refused by DuckDB, which reads a list's text in brackets",
         'postgres', frozenset(['duckdb']), '.', '.',
         "CREATE TEMP TABLE tmp (id integer, c4 integer[] DEFAULT '{}') -> every insert: Type VARCHAR with value '{}' "
         "can't be cast to the destination type INTEGER[]", detail=r"value '\{\}' can't be cast to the destination type"),
    Open("postgres: MySQL's AUTO_INCREMENT numbers on from the largest value inserted, PostgreSQL's serial from its own "
         "sequence", 'postgres', frozenset(['mysql']), 'value refused|default-filled insert refused', '.',
         "CREATE TABLE t (id integer, c2 bigserial) -> INSERT INTO t (id, c2) VALUES (1, 9223372036854775807); INSERT "
         "INTO t (id) VALUES (6) -> (167, \"Out of range value for column 'c2' at row 1\")",
         detail=r'\(167, "Out of range value'),
    Open("postgres: SESSION_USER and CURRENT_ROLE as defaults in MySQL (a column there, or NULL)", 'postgres',
         frozenset(['mysql']), 'engine refused|default changed', r'^(?:create_table|create_temporary|add_column|'
         r'DEFAULT CURRENT_ROLE|DEFAULT SESSION_USER)',
         "CREATE TABLE t (c1 text DEFAULT SESSION_USER) -> ... DEFAULT (SESSION_USER) -> Unknown column 'SESSION_USER' "
         "in 'DEFAULT'", detail=r"SESSION_USER|CURRENT_ROLE|c1: NULL|c\d: NULL"),
    Open("postgres: a bare USER (CURRENT_USER there) is read as a column named user", 'postgres', None,
         'engine refused', '.', 'CREATE TABLE t (c1 text DEFAULT USER) -> ... DEFAULT "user" -> cannot use column '
         'reference in DEFAULT expression', detail='column reference in DEFAULT|Unknown column .USER.|"USER" not found'),
    Open("postgres: LOCALTIME as a default in SQLite, which has no such call", 'postgres', frozenset(['sqlite']),
         'engine refused', '.', 'CREATE TABLE t (c1 time DEFAULT LOCALTIME) -> ... DEFAULT (LOCALTIME) -> default value '
         'of column [c1] is not constant', detail='is not constant'),
    Open("sqlite: strftime(..., 'now') in a default is written for DuckDB as a cast of the text 'now'", 'sqlite',
         frozenset(['duckdb']), 'value refused|default-filled insert refused', '.',
         "CREATE TABLE t (id INTEGER, c1 TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now'))) -> ... DEFAULT "
         "(STRFTIME(CAST((CAST('now' AS TIMESTAMP) + ... -> invalid timestamp field format: \"now\"",
         detail=r'invalid timestamp field format: "now"'),
    Open("sqlite: an integer inserted into a BOOLEAN column, which PostgreSQL's boolean refuses (the INSERT does not "
         "show the column's type)", 'sqlite', frozenset(['postgres']), 'value refused', '^BOOLEAN$',
         'INSERT INTO t (id, c1) VALUES (3, 1) -> INSERT INTO t (id, c1) VALUES (3, 1) -> column "c1" is of type '
         'boolean but expression is of type integer', detail='is of type boolean but expression is of type integer'),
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
]


def open_family(source, target, problem):
    for family in OPEN:
        if re.fullmatch(family.sources, source) and (family.targets is None or target in family.targets) \
                and re.search(family.kind, problem.kind) and re.search(family.what, problem.what) \
                and re.search(family.detail, problem.detail):
            return family.name
    return None
