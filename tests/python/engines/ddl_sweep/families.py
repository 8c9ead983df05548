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
    Open("oracle: INTERVAL DAY TO SECOND and YEAR TO MONTH, PostgreSQL's interval of those fields (read back as "
         "another family, its months counted otherwise in DuckDB) and SQLite's name it reads no TO in", 'oracle',
         frozenset(['duckdb', 'postgres', 'sqlite']), 'column type|value changed|default changed|engine refused',
         r'^(?:INTERVAL|DEFAULT INTERVAL|create_table|create_temporary|add_column)',
         'CREATE TABLE t (c1 INTERVAL YEAR TO MONTH) -> c1 is other:interval year to month, meant interval',
         detail=r'(?i)interval|near "TO"|mons'),
    Open("oracle: TIMESTAMP(9) is DuckDB's TIMESTAMP_NS, which holds 1677 to 2262 only", 'oracle', frozenset(['duckdb']),
         'value refused|value changed|default changed', r'^(?:TIMESTAMP|DEFAULT .* on TIMESTAMP)',
         "INSERT INTO t (id, c1) VALUES (1, TIMESTAMP '0001-01-01 00:00:00') -> Could not convert Timestamp to higher "
         "precision"),
    Open("oracle: '' is NULL there, so a NOT NULL column's DEFAULT '' refuses the row in Oracle too (MariaDB the "
         "table)", 'oracle', frozenset(['duckdb', 'mysql', 'postgres']),
         'value refused|default-filled insert refused|engine refused', '.',
         "CREATE TABLE t (c2 VARCHAR2(30) DEFAULT '' NOT NULL) -> INSERT INTO t (id) VALUES (1) -> null value in column "
         '"c2" violates not-null constraint', detail='null value in column|NOT NULL constraint failed|Invalid default value'),
    Open("oracle and tsql: a default of a call SQLite reads as no constant, or PostgreSQL as a column (USER)",
         'oracle|tsql', frozenset(['sqlite', 'postgres', 'mysql']), 'engine refused', '.',
         "CREATE TABLE t (c1 VARCHAR(30) DEFAULT USER) -> ... -> cannot use column reference in DEFAULT expression",
         detail=r"is not constant|column reference in DEFAULT|Unknown column 'SESSION_USER'"),
    Open("tsql: BIT's 1 and 0 inserted into PostgreSQL's boolean (the INSERT does not show the column's type)", 'tsql',
         frozenset(['postgres']), 'value refused|default-filled insert refused', '.',
         'INSERT INTO t (id, c1) VALUES (1, 1) -> column "c1" is of type boolean but expression is of type integer',
         detail='is of type boolean but expression is of type integer'),
    Open("tsql: a bare DECIMAL (18, 0) written into SQLite without its places, which SQLite keeps none of", 'tsql',
         frozenset(['sqlite']), 'column type', r'^(?:NUMERIC|DECIMAL|DEC)$', 'DEC -> DECIMAL -> c1 is decimal:any, '
         'meant integer'),
    Open("tsql: the sweep's rows put several NULLs in a UNIQUE column, which T-SQL refuses as PostgreSQL's NULLS NOT "
         "DISTINCT does", 'tsql', frozenset(['postgres']), 'value refused|default-filled insert refused', '.',
         'CREATE TABLE t (c3 SMALLINT UNIQUE) -> ... UNIQUE NULLS NOT DISTINCT -> duplicate key value violates unique '
         'constraint "t_c3_key"', detail='duplicate key value violates unique constraint'),
    Open("snowflake: BOOLEAN's text 'yes' inserted into MySQL's, an integer (the INSERT does not show the column's type)",
         'snowflake', frozenset(['mysql']), 'value refused', '^BOOLEAN', "INSERT INTO t (id, c1) VALUES (3, 'yes') -> "
         "Incorrect integer value: 'yes'", detail='Incorrect integer value'),
    Open("snowflake: VARCHAR(36) DEFAULT UUID_STRING() is a text of UUIDs, built as a text", 'snowflake',
         frozenset(['duckdb', 'postgres']), 'column type', r'^VARCHAR\(36\)', 'VARCHAR(36) -> c1 is text, meant uuid'),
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
]


def open_family(source, target, problem):
    for family in OPEN:
        if re.fullmatch(family.sources, source) and (family.targets is None or target in family.targets) \
                and re.search(family.kind, problem.kind) and re.search(family.what, problem.what) \
                and re.search(family.detail, problem.detail):
            return family.name
    return None
