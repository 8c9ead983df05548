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
    Open("mysql: BOOLEAN given only TRUE and FALSE stays PostgreSQL's boolean, which refuses the integers past 0 and "
         "1 that MySQL's TINYINT(1) holds", 'mysql', frozenset(['postgres']), 'column type|value refused',
         r'^(?:BOOL|BOOLEAN)\b',
         "CREATE TABLE t (id INT, c1 BOOLEAN); INSERT INTO t VALUES (3, 127) -> c1 BOOLEAN -> column \"c1\" is of "
         "type boolean but expression is of type integer"),
    Open("oracle: INTERVAL DAY TO SECOND and YEAR TO MONTH, PostgreSQL's interval of those fields (read back as "
         "another family, its months counted otherwise in DuckDB) and SQLite's name it reads no TO in", 'oracle',
         frozenset(['duckdb', 'postgres', 'sqlite']), 'column type|value changed|default changed|engine refused',
         r'^(?:INTERVAL|DEFAULT INTERVAL|create_table|create_temporary|add_column)',
         'CREATE TABLE t (c1 INTERVAL YEAR TO MONTH) -> c1 is other:interval year to month, meant interval',
         detail=r'(?i)interval|near "TO"|mons'),
    Open("tsql: BIT's 1 and 0 inserted into PostgreSQL's boolean (the INSERT does not show the column's type)", 'tsql',
         frozenset(['postgres']), 'value refused|default-filled insert refused', '.',
         'INSERT INTO t (id, c1) VALUES (1, 1) -> column "c1" is of type boolean but expression is of type integer',
         detail='is of type boolean but expression is of type integer'),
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
    Open("postgres: a bare USER (CURRENT_USER there) is read as a column named user, into PostgreSQL too", 'postgres',
         frozenset(['postgres']),
         'engine refused', '.', 'CREATE TABLE t (c1 text DEFAULT USER) -> ... DEFAULT "user" -> cannot use column '
         'reference in DEFAULT expression', detail='column reference in DEFAULT|Unknown column .USER.|"USER" not found'),
    Open("postgres and oracle: LOCALTIME and LOCALTIMESTAMP as a default in SQLite, which has no such call",
         'postgres|oracle', frozenset(['sqlite']),
         'engine refused', '.', 'CREATE TABLE t (c1 time DEFAULT LOCALTIME) -> ... DEFAULT (LOCALTIME) -> default value '
         'of column [c1] is not constant', detail='is not constant'),
    Open("sqlite: an integer inserted into a BOOLEAN column, which PostgreSQL's boolean refuses (the INSERT does not "
         "show the column's type)", 'sqlite', frozenset(['postgres']), 'value refused', '^BOOLEAN$',
         'INSERT INTO t (id, c1) VALUES (3, 1) -> INSERT INTO t (id, c1) VALUES (3, 1) -> column "c1" is of type '
         'boolean but expression is of type integer', detail='is of type boolean but expression is of type integer'),
    # Schemas and values that differ with no note: per source and kind, the types or statement
    # forms they were found on, with the smallest example (source statement -> written -> what
    # the engine did).
    Open('redshift: column type of INTERVAL DAY TO SECOND, INTERVAL YEAR TO MONTH',
         'redshift', frozenset(['duckdb', 'postgres', 'sqlite']), '^column\\ type$',
         '^(?:INTERVAL\\ DAY\\ TO\\ SECOND(?:\\(|$| )|INTERVAL\\ YEAR\\ TO\\ MONTH(?:\\(|$| ))',
         ' ->  -> c1 is other:interval year to month, meant interval'),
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
    Open('redshift: value refused of TIMESTAMPTZ, TIMESTAMP WITH TIME ZONE, BOOLEAN, INT, ...',
         'redshift', frozenset(['duckdb', 'mysql']), '^value\\ refused$',
         '^(?:TIMESTAMP\\ WITH\\ TIME\\ ZONE(?:\\(|$| )|INTERVAL\\ DAY\\ TO\\ SECOND(?:\\(|$| )|TIME\\ WITHOUT\\ TIME'
         '\\ ZONE(?:\\(|$| )|TIMESTAMPTZ(?:\\(|$| )|TIMESTAMP(?:\\(|$| )|BOOLEAN(?:\\(|$| )|NCHAR(?:\\(|$| )|INT8('
         '?:\\(|$| )|BOOL(?:\\(|$| )|INT2(?:\\(|$| )|INT4(?:\\(|$| )|INT(?:\\(|$| ))',
         'INSERT INTO t (id, c2) VALUES (2, 0) -> INSERT INTO t (id, c2) VALUES (2, 0) -> 0: Conversion Erro'
         'r: Could not cast value 999999999999999999 to DECIMAL(18,3)'),
    Open('teradata: column type of INTERVAL MINUTE TO SECOND, INTERVAL YEAR, INTERVAL YEAR TO MONTH, INTERVAL DAY, INTERVAL DAY TO HOUR, INTERVAL MINUTE, INTERVAL HOUR TO MINUTE, ...',
         'teradata', frozenset(['duckdb', 'postgres', 'sqlite']), '^column\\ type$',
         '^(?:INTERVAL\\ MINUTE\\ TO\\ SECOND(?:\\(|$| )|INTERVAL\\ HOUR\\ TO\\ SECOND(?:\\(|$| )|INTERVAL\\ HOUR\\ TO'
         '\\ MINUTE(?:\\(|$| )|INTERVAL\\ YEAR\\ TO\\ MONTH(?:\\(|$| )|INTERVAL\\ DAY\\ TO\\ SECOND(?:\\(|$| )|INTERVA'
         'L\\ DAY\\ TO\\ HOUR(?:\\(|$| )|INTERVAL\\ MINUTE(?:\\(|$| )|INTERVAL\\ MONTH(?:\\(|$| )|INTERVAL\\ HOUR(?:'
         '\\(|$| )|INTERVAL\\ YEAR(?:\\(|$| )|INTERVAL\\ DAY(?:\\(|$| ))',
         ' ->  -> c1 is other:interval year, meant interval'),
    Open('teradata: default changed of INTERVAL YEAR TO MONTH, INTERVAL YEAR, TIME WITH TIME ZONE, TIMESTAMP WITH TIME ZONE',
         'teradata', frozenset(['duckdb', 'mysql', 'postgres', 'sqlite']), '^default\\ changed$',
         '^(?:DEFAULT .* on TIMESTAMP\\ WITH\\ TIME\\ ZONE$|DEFAULT .* on INTERVAL\\ YEAR\\ TO\\ MONTH$|DEFAULT .*'
         ' on TIME\\ WITH\\ TIME\\ ZONE$|DEFAULT .* on INTERVAL\\ YEAR$)',
         "INSERT INTO t (id) VALUES (6) -> INSERT INTO t (id) VALUES (6) -> c1: '13:45:07.123456+00:00', mea"
         "nt '13:45:07.123456+02:00'"),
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
    Open('teradata: value changed of INTERVAL YEAR, INTERVAL YEAR TO MONTH, TIME WITH TIME ZONE, TIMESTAMP(0) WITH TIME ZONE, TIMESTAMP WITH TIME ZONE, INTERVAL MONTH, ...',
         'teradata', frozenset(['duckdb', 'mysql', 'postgres', 'sqlite']), '^value\\ changed$',
         '^(?:TIMESTAMP\\(0\\)\\ WITH\\ TIME\\ ZONE(?:\\(|$| )|TIMESTAMP\\ WITH\\ TIME\\ ZONE(?:\\(|$| )|INTERVAL\\ YEA'
         'R\\ TO\\ MONTH(?:\\(|$| )|TIME\\ WITH\\ TIME\\ ZONE(?:\\(|$| )|INTERVAL\\ MONTH(?:\\(|$| )|INTERVAL\\ YEAR(?'
         ':\\(|$| ))',
         'INSERT INTO tmp (id, c2) VALUES (3, 123456789.125) -> INSERT INTO tmp (id, c2) VALUES (3, 12345678'
         '9.125) -> 123456789.125 is held as 123456789.125, read back 123456792.0'),
    Open('teradata: value refused of TIMESTAMP WITH TIME ZONE, TIMESTAMP(0) WITH TIME ZONE, INT, TIMESTAMP, CHAR(10), CLOB, ...',
         'teradata', frozenset(['duckdb', 'mysql', 'postgres', 'sqlite']), '^value\\ refused$',
         '^(?:TIMESTAMP\\(0\\)\\ WITH\\ TIME\\ ZONE(?:\\(|$| )|TIMESTAMP\\ WITH\\ TIME\\ ZONE(?:\\(|$| )|VARGRAPHIC\\(1'
         '00\\)(?:\\(|$| )|INTERVAL\\ SECOND(?:\\(|$| )|INTERVAL\\ MONTH(?:\\(|$| )|INTERVAL\\ HOUR(?:\\(|$| )|INTER'
         'VAL\\ YEAR(?:\\(|$| )|CHAR\\(10\\)(?:\\(|$| )|TIMESTAMP(?:\\(|$| )|CLOB(?:\\(|$| )|INT(?:\\(|$| ))',
         "INSERT INTO t (id, c1) VALUES (1, 'ab') -> INSERT INTO t (id, c1) VALUES (1, 'ab') -> 'ab': Conver"
         'sion Error: Casting value "12345678901234567890.123456789012345678" to type DECIMAL(18,3) failed: '
         'valu'),
    Open("trino: LOCALTIME and LOCALTIMESTAMP as a default in SQLite, which has no such call", 'trino',
         frozenset(['sqlite']), 'engine refused', '.', 'CREATE TABLE t (c2 TIMESTAMP DEFAULT LOCALTIMESTAMP) -> ... '
         'DEFAULT (LOCALTIMESTAMP) -> default value of column [c2] is not constant', detail='is not constant'),
]


def open_family(source, target, problem):
    for family in OPEN:
        if re.fullmatch(family.sources, source) and (family.targets is None or target in family.targets) \
                and re.search(family.kind, problem.kind) and re.search(family.what, problem.what) \
                and re.search(family.detail, problem.detail):
            return family.name
    return None
