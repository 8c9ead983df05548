"""Column defaults carried to DuckDB, PostgreSQL, MySQL (MariaDB here) and SQLite so that a
default-filled insert gives the value the source's would: the source's clock, UUID and sequence
calls as the target's own (Oracle's SYSTIMESTAMP and s.NEXTVAL, T-SQL's NEWID, BigQuery's
GENERATE_UUID, Snowflake's UUID_STRING), noted where it has none; a value in parentheses where
the target's DEFAULT takes it only so (PostgreSQL's AT TIME ZONE, SQLite's calls, MySQL's
expressions and every default of its TEXT and JSON columns); a BOOLEAN's 1 as TRUE where the
boolean takes no integer; SQLite's bare word as the text it stands for and its clock in a text
column as its text of the time. Before, PostgreSQL refused BOOLEAN DEFAULT 1 and AT TIME ZONE
unparenthesized, SQLite stored the text 'SYSTIMESTAMP', and DuckDB got NEWID()."""

import pytest

from ddl_engine_checks import ENGINES, Case, check_engines, check_texts, noted
from engines.ddl_catalogues import CLOCK, NEW_GUID, NEW_UUID, USER_NAME, ZONE_NAME, Meant

# A random UUID of version 4 as SQLite and MySQL build it.
SQLITE_UUID = "(LOWER(HEX(RANDOMBLOB(4))) || '-' || LOWER(HEX(RANDOMBLOB(2))) || '-4' || SUBSTR(LOWER(HEX(RANDOMBLOB(2))), 2) || '-' || SUBSTR('89ab', 1 + (ABS(RANDOM()) % 4), 1) || SUBSTR(LOWER(HEX(RANDOMBLOB(2))), 2) || '-' || LOWER(HEX(RANDOMBLOB(6))))"
MYSQL_UUID = "(CONCAT(LOWER(HEX(RANDOM_BYTES(4))), '-', LOWER(HEX(RANDOM_BYTES(2))), '-4', SUBSTR(LOWER(HEX(RANDOM_BYTES(2))), 2), '-', SUBSTR('89ab', 1 + (FLOOR(RAND() * 4)), 1), SUBSTR(LOWER(HEX(RANDOM_BYTES(2))), 2), '-', LOWER(HEX(RANDOM_BYTES(6)))))"

CASES = [
    # Oracle's clock with its zone, and a sequence's next value.
    Case("oracle", "CREATE TABLE t (id NUMBER(9) NOT NULL, made TIMESTAMP DEFAULT SYSTIMESTAMP)",
         {"duckdb": ["CREATE TABLE t (id INT NOT NULL, made TIMESTAMP(6) DEFAULT CURRENT_TIMESTAMP)"],
          "postgres": ["CREATE TABLE t (id INT NOT NULL, made TIMESTAMP(6) DEFAULT CURRENT_TIMESTAMP)"],
          "mysql": ["CREATE TABLE t (id INT NOT NULL, made DATETIME(6) DEFAULT CURRENT_TIMESTAMP())"],
          "sqlite": ["CREATE TABLE t (id INTEGER NOT NULL, made TIMESTAMP(6) DEFAULT CURRENT_TIMESTAMP)"]},
         {"t": Meant("id integer!, made timestamp", fill={"id": "1"}, defaults={"made": CLOCK})}),
    Case("oracle", "CREATE TABLE t (id NUMBER(9) DEFAULT s.NEXTVAL NOT NULL, name VARCHAR2(9))",
         {"duckdb": ["CREATE TABLE t (id INT DEFAULT NEXTVAL('s') NOT NULL, name TEXT(9))"],
          "postgres": ["CREATE TABLE t (id INT DEFAULT NEXTVAL('s') NOT NULL, name VARCHAR(9))"],
          "mysql": noted("NEXT VALUE FOR"), "sqlite": noted("NEXT VALUE FOR")},
         {"t": Meant("id integer!, name text", fill={"name": "'a'"}, defaults={"id": 1})},
         setup=("CREATE SEQUENCE s",)),
    # Oracle's TIMESTAMP literal with an offset is an instant (DuckDB reads the offset only right
    # after the time).
    Case("oracle", "CREATE TABLE t (id NUMBER(9) NOT NULL, made TIMESTAMP WITH TIME ZONE DEFAULT TIMESTAMP '2024-02-29 13:45:07 +02:00')",
         {"duckdb": ["CREATE TABLE t (id INT NOT NULL, made TIMESTAMPTZ DEFAULT CAST('2024-02-29 13:45:07+02:00' AS TIMESTAMPTZ))"],
          "postgres": ["CREATE TABLE t (id INT NOT NULL, made TIMESTAMPTZ(6) DEFAULT CAST('2024-02-29 13:45:07 +02:00' AS TIMESTAMPTZ))"]},
         {"t": Meant("id integer!, made timestamp", fill={"id": "1"}, defaults={"made": "2024-02-29 11:45:07+00:00"})}),
    # A random UUID, drawn by each target's own call; SQLite, which has none, and MySQL, whose
    # UUID() is of version 1, build one of version 4 from random bytes.
    Case("tsql", "CREATE TABLE t (id INT NOT NULL, ref VARCHAR(36) DEFAULT NEWID())",
         {"duckdb": ["CREATE TABLE t (id INT NOT NULL, ref TEXT(36) DEFAULT UUID())"],
          "postgres": ["CREATE TABLE t (id INT NOT NULL, ref VARCHAR(36) DEFAULT GEN_RANDOM_UUID())"],
          "mysql": [f"CREATE TABLE t (id INT NOT NULL, ref VARCHAR(36) DEFAULT {MYSQL_UUID})"],
          "sqlite": [f"CREATE TABLE t (id INTEGER NOT NULL, ref TEXT(36) DEFAULT {SQLITE_UUID})"]},
         {"t": Meant("id integer!, ref text", fill={"id": "1"}, defaults={"ref": NEW_UUID})}),
    Case("bigquery", "CREATE TABLE t (id INT64 NOT NULL, ref STRING DEFAULT GENERATE_UUID())",
         {"duckdb": ["CREATE TABLE t (id BIGINT NOT NULL, ref TEXT DEFAULT CAST(UUID() AS TEXT))"],
          "postgres": ["CREATE TABLE t (id BIGINT NOT NULL, ref TEXT DEFAULT GEN_RANDOM_UUID())"],
          "mysql": [f"CREATE TABLE t (id BIGINT NOT NULL, ref TEXT DEFAULT {MYSQL_UUID})"],
          "sqlite": [f"CREATE TABLE t (id BIGINT NOT NULL, ref TEXT DEFAULT {SQLITE_UUID})"]},
         {"t": Meant("id integer!, ref text", fill={"id": "1"}, defaults={"ref": NEW_UUID})}),
    Case("snowflake", "CREATE TABLE t (id INT NOT NULL, ref VARCHAR DEFAULT UUID_STRING())",
         {"duckdb": ["CREATE TABLE t (id DECIMAL(38, 0) NOT NULL, ref TEXT DEFAULT UUID())"],
          "postgres": ["CREATE TABLE t (id DECIMAL(38, 0) NOT NULL, ref VARCHAR DEFAULT GEN_RANDOM_UUID())"],
          "mysql": [f"CREATE TABLE t (id DECIMAL(38, 0) NOT NULL, ref TEXT DEFAULT {MYSQL_UUID})"]},
         {"t": Meant("id integer!, ref text", fill={"id": "1"}, defaults={"ref": NEW_UUID})}),
    # Snowflake's TO_BINARY of hex digits is the target's hex decoding.
    Case("snowflake", "CREATE TABLE t (id NUMBER(9) NOT NULL, b BINARY DEFAULT TO_BINARY('0102', 'HEX'))",
         {"duckdb": ["CREATE TABLE t (id DECIMAL(9) NOT NULL, b BLOB DEFAULT UNHEX('0102'))"],
          "mysql": ["CREATE TABLE t (id DECIMAL(9) NOT NULL, b BLOB DEFAULT (UNHEX('0102')))"],
          "postgres": ["CREATE TABLE t (id DECIMAL(9) NOT NULL, b BYTEA DEFAULT DECODE('0102', 'hex'))"],
          "sqlite": ["CREATE TABLE t (id DECIMAL(9) NOT NULL, b BLOB DEFAULT x'0102')"]},
         {"t": Meant("id integer!, b binary", fill={"id": "1"}, defaults={"b": b"\x01\x02"})}),
    # Hex digits read as bytes, an odd count with a leading zero: PostgreSQL's DECODE takes only
    # pairs (all three kept HEXTORAW or FROM_HEX, which they lack); SQLite's blob literal.
    Case("oracle", "CREATE TABLE t (id NUMBER(9) NOT NULL, b BLOB DEFAULT HEXTORAW('A0B'))",
         {"duckdb": ["CREATE TABLE t (id INT NOT NULL, b BLOB DEFAULT UNHEX('A0B'))"],
          "postgres": ["CREATE TABLE t (id INT NOT NULL, b BYTEA DEFAULT DECODE('0A0B', 'hex'))"],
          "mysql": ["CREATE TABLE t (id INT NOT NULL, b LONGBLOB DEFAULT (UNHEX('A0B')))"],
          "sqlite": ["CREATE TABLE t (id INTEGER NOT NULL, b BLOB DEFAULT x'0A0B')"]},
         {"t": Meant("id integer!, b binary", fill={"id": "1"}, defaults={"b": b"\x0a\x0b"})}),
    Case("bigquery", "CREATE TABLE t (id INT64 NOT NULL, b BYTES DEFAULT FROM_HEX('0a0b'))",
         {"postgres": ["CREATE TABLE t (id BIGINT NOT NULL, b BYTEA DEFAULT DECODE('0a0b', 'hex'))"],
          "mysql": ["CREATE TABLE t (id BIGINT NOT NULL, b BLOB DEFAULT (UNHEX('0a0b')))"]},
         {"t": Meant("id integer!, b binary", fill={"id": "1"}, defaults={"b": b"\x0a\x0b"})}),
    # Oracle's SYS_GUID() is 16 bytes: a new UUID's (MariaDB's own gives 32 hex digits as text,
    # too long for the RAW(16) it fills; MySQL has none).
    Case("oracle", "CREATE TABLE t (id NUMBER(9) NOT NULL, g BLOB DEFAULT SYS_GUID())",
         {"duckdb": ["CREATE TABLE t (id INT NOT NULL, g BLOB DEFAULT UNHEX(REPLACE(CAST(UUID() AS TEXT), '-', '')))"],
          "postgres": ["CREATE TABLE t (id INT NOT NULL, g BYTEA DEFAULT DECODE(REPLACE(CAST(GEN_RANDOM_UUID() AS TEXT), '-', ''), 'hex'))"],
          "mysql": ["CREATE TABLE t (id INT NOT NULL, g LONGBLOB DEFAULT (UNHEX(REPLACE(UUID(), '-', ''))))"],
          "sqlite": ["CREATE TABLE t (id INTEGER NOT NULL, g BLOB DEFAULT (RANDOMBLOB(16)))"]},
         {"t": Meant("id integer!, g binary", fill={"id": "1"}, defaults={"g": NEW_GUID})}),
    # T-SQL's USER_NAME() is its CURRENT_USER.
    Case("tsql", "CREATE TABLE t (id INT NOT NULL, who NVARCHAR(128) DEFAULT USER_NAME())",
         {"postgres": ["CREATE TABLE t (id INT NOT NULL, who VARCHAR(128) DEFAULT CURRENT_USER)"],
          "mysql": ["CREATE TABLE t (id INT NOT NULL, who VARCHAR(128) DEFAULT (CURRENT_USER()))"]},
         {"t": Meant("id integer!, who text", fill={"id": "1"}, defaults={"who": USER_NAME})}),
    # PostgreSQL's DEFAULT takes AT TIME ZONE only in parentheses, SQLite's a call only so.
    Case("tsql", "CREATE TABLE t (id INT NOT NULL, made DATETIME DEFAULT GETUTCDATE())",
         {"duckdb": ["CREATE TABLE t (id INT NOT NULL, made TIMESTAMP DEFAULT (CURRENT_TIMESTAMP AT TIME ZONE 'UTC'))"],
          "postgres": ["CREATE TABLE t (id INT NOT NULL, made TIMESTAMP DEFAULT (CURRENT_TIMESTAMP AT TIME ZONE 'UTC'))"],
          "mysql": ["CREATE TABLE t (id INT NOT NULL, made DATETIME(3) DEFAULT (UTC_TIMESTAMP()))"],
          "sqlite": ["CREATE TABLE t (id INTEGER NOT NULL, made TIMESTAMP(3) DEFAULT (DATETIME('now')))"]},
         {"t": Meant("id integer!, made timestamp", fill={"id": "1"}, defaults={"made": CLOCK})}),
    Case("postgres", "CREATE TABLE t (id INT NOT NULL, doc JSONB DEFAULT '{}'::jsonb, note TEXT DEFAULT 'new')",
         {"duckdb": ["CREATE TABLE t (id INT NOT NULL, doc JSON DEFAULT CAST('{}' AS JSON), note TEXT DEFAULT 'new')"],
          "postgres": ["CREATE TABLE t (id INT NOT NULL, doc JSONB DEFAULT CAST('{}' AS JSONB), note TEXT DEFAULT 'new')"],
          "mysql": ["CREATE TABLE t (id INT NOT NULL, doc JSON DEFAULT (CAST('{}' AS JSON)), note TEXT DEFAULT ('new'))"],
          "sqlite": ["CREATE TABLE t (id INTEGER NOT NULL, doc TEXT DEFAULT (JSON('{}')), note TEXT DEFAULT 'new')"]},
         {"t": Meant("id integer!, doc json, note text", fill={"id": "1"}, defaults={"doc": "{}", "note": "new"})},
         limits={"mysql": "MariaDB has no CAST(... AS JSON), which MySQL 8 reads"}),
    # MySQL takes a TEXT or JSON column's default only as an expression, in parentheses.
    Case("postgres", "CREATE TABLE t (id INT NOT NULL, doc JSON DEFAULT '[]', note TEXT DEFAULT 'new')",
         {"mysql": ["CREATE TABLE t (id INT NOT NULL, doc JSON DEFAULT ('[]'), note TEXT DEFAULT ('new'))"]},
         {"t": Meant("id integer!, doc json, note text", fill={"id": "1"}, defaults={"doc": "[]", "note": "new"})}),
    # A boolean's integer default is the truth value it stands for.
    Case("sqlite", "CREATE TABLE t (id INTEGER NOT NULL, on_ BOOLEAN DEFAULT 1, off BOOLEAN DEFAULT (0))",
         {"duckdb": ["CREATE TABLE t (id BIGINT NOT NULL, on_ BOOLEAN DEFAULT TRUE, off BOOLEAN DEFAULT FALSE)"],
          "postgres": ["CREATE TABLE t (id BIGINT NOT NULL, on_ BOOLEAN DEFAULT TRUE, off BOOLEAN DEFAULT FALSE)"],
          "mysql": ["CREATE TABLE t (id BIGINT NOT NULL, on_ BOOLEAN DEFAULT 1, off BOOLEAN DEFAULT (0))"]},
         {"t": Meant("id integer!, on_ boolean, off boolean", fill={"id": "1"}, defaults={"on_": True, "off": False})}),
    # SQLite reads a bare word as a default as its text, and keeps the clock in a text column as
    # its text of the UTC time.
    Case("sqlite", "CREATE TABLE t (id INTEGER NOT NULL, word TEXT DEFAULT SYSTIMESTAMP, made TEXT DEFAULT CURRENT_TIMESTAMP)",
         {"duckdb": ["CREATE TABLE t (id BIGINT NOT NULL, word TEXT DEFAULT 'SYSTIMESTAMP', "
                     "made TEXT DEFAULT DATE_TRUNC('SECOND', CURRENT_TIMESTAMP AT TIME ZONE 'UTC'))"],
          "postgres": ["CREATE TABLE t (id BIGINT NOT NULL, word TEXT DEFAULT 'SYSTIMESTAMP', "
                       "made TEXT DEFAULT DATE_TRUNC('SECOND', CURRENT_TIMESTAMP AT TIME ZONE 'UTC'))"],
          "mysql": ["CREATE TABLE t (id BIGINT NOT NULL, word TEXT DEFAULT ('SYSTIMESTAMP'), made TEXT DEFAULT (UTC_TIMESTAMP()))"],
          "sqlite": ["CREATE TABLE t (id INTEGER NOT NULL, word TEXT DEFAULT 'SYSTIMESTAMP', made TEXT DEFAULT CURRENT_TIMESTAMP)"]},
         {"t": Meant("id integer!, word text, made text", fill={"id": "1"}, defaults={"word": "SYSTIMESTAMP", "made": CLOCK})}),
    # A bare USER is the current user's name (a reserved word there); SQLite has no users.
    *[Case(source, f"CREATE TABLE t (id {key} NOT NULL, who VARCHAR(100) DEFAULT USER)",
           {"duckdb": [f"CREATE TABLE t (id {written} NOT NULL, who TEXT(100) DEFAULT CURRENT_USER())"],
            "postgres": [f"CREATE TABLE t (id {written} NOT NULL, who VARCHAR(100) DEFAULT CURRENT_USER)"],
            "mysql": [f"CREATE TABLE t (id {written} NOT NULL, who VARCHAR(100) DEFAULT (CURRENT_USER()))"],
            "sqlite": noted("CURRENT_USER")},
           {"t": Meant("id integer!, who text", fill={"id": "1"}, defaults={"who": USER_NAME})})
      for source, key, written in (("oracle", "NUMBER(9)", "INT"), ("tsql", "INT", "INT"), ("teradata", "INTEGER", "INT"))],
    # MySQL's SESSION_USER is a call: alone it names a column.
    Case("tsql", "CREATE TABLE t (id INT NOT NULL, who NVARCHAR(128) DEFAULT SESSION_USER)",
         {"mysql": ["CREATE TABLE t (id INT NOT NULL, who VARCHAR(128) DEFAULT (SESSION_USER()))"]},
         {"t": Meant("id integer!, who text", fill={"id": "1"}, defaults={"who": USER_NAME})}),
    # The session's user and role: MySQL's USER() carries the client's host, which no other
    # engine's user name does; PostgreSQL's SESSION_USER and CURRENT_ROLE are its user, the MySQL
    # family's CURRENT_ROLE none unless the session set one (MariaDB gave NULL, and refused
    # SESSION_USER as a column; PostgreSQL refused USER()).
    Case("mysql", "CREATE TABLE t (id INT NOT NULL, who VARCHAR(100) DEFAULT (USER()))",
         {"duckdb": noted("MySQL's USER()"), "postgres": noted("MySQL's USER()"),
          "mysql": ["CREATE TABLE t (id INT NOT NULL, who VARCHAR(100) DEFAULT (USER()))"]},
         {"t": Meant("id integer!, who text", fill={"id": "1"}, defaults={"who": USER_NAME})}),
    Case("postgres", "CREATE TABLE t (id INT NOT NULL, a TEXT DEFAULT SESSION_USER, b TEXT DEFAULT CURRENT_ROLE)",
         {"mysql": ["CREATE TABLE t (id INT NOT NULL, a TEXT DEFAULT (CURRENT_USER()), b TEXT DEFAULT (CURRENT_USER()))"],
          "postgres": ["CREATE TABLE t (id INT NOT NULL, a TEXT DEFAULT SESSION_USER, b TEXT DEFAULT CURRENT_ROLE)"]},
         {"t": Meant("id integer!, a text, b text", fill={"id": "1"}, defaults={"a": USER_NAME, "b": USER_NAME})}),
    Case("snowflake", "CREATE TABLE t (id INT NOT NULL, r VARCHAR DEFAULT CURRENT_ROLE())",
         {"mysql": noted("Snowflake's CURRENT_ROLE()")}, {}),
    # The session's time zone by its IANA name: PostgreSQL's and DuckDB's TimeZone setting (both
    # kept CURRENT_TIMEZONE(), which they lack); T-SQL's is a Windows display name, which none gives.
    *[Case(source, "CREATE TABLE t (id INT NOT NULL, z STRING DEFAULT CURRENT_TIMEZONE())",
           {"duckdb": ["CREATE TABLE t (id INT NOT NULL, z TEXT DEFAULT CURRENT_SETTING('TimeZone'))"],
            "postgres": ["CREATE TABLE t (id INT NOT NULL, z TEXT DEFAULT CURRENT_SETTING('TimeZone'))"],
            "mysql": noted("CURRENT_TIMEZONE"), "sqlite": noted("CURRENT_TIMEZONE")},
           {"t": Meant("id integer!, z text", fill={"id": "1"}, defaults={"z": ZONE_NAME})})
      for source in ("databricks", "spark")],
    Case("tsql", "CREATE TABLE t (id INT NOT NULL, z NVARCHAR(64) DEFAULT CURRENT_TIMEZONE())",
         {"duckdb": noted("which T-SQL gives as a Windows display name"),
          "postgres": noted("which T-SQL gives as a Windows display name")}, {}),
    # SQLite's own clock is UTC: the local one is its call's 'localtime' (it refused LOCALTIME).
    Case("postgres", "CREATE TABLE t (id INT NOT NULL, a TIME DEFAULT LOCALTIME, b TIMESTAMP DEFAULT LOCALTIMESTAMP)",
         {"sqlite": ["CREATE TABLE t (id INTEGER NOT NULL, a TIME DEFAULT (TIME('now', 'localtime')), "
                     "b TIMESTAMP DEFAULT (DATETIME('now', 'localtime')))"]},
         {"t": Meant("id integer!, a time, b timestamp", fill={"id": "1"}, defaults={"a": CLOCK, "b": CLOCK})}),
    # Teradata's bare DATE is the current date.
    Case("teradata", "CREATE TABLE t (id INTEGER NOT NULL, d DATE DEFAULT DATE)",
         {"duckdb": ["CREATE TABLE t (id INT NOT NULL, d DATE DEFAULT CURRENT_DATE)"],
          "postgres": ["CREATE TABLE t (id INT NOT NULL, d DATE DEFAULT CURRENT_DATE)"],
          "mysql": ["CREATE TABLE t (id INT NOT NULL, d DATE DEFAULT (CURRENT_DATE))"],
          "sqlite": ["CREATE TABLE t (id INTEGER NOT NULL, d DATE DEFAULT CURRENT_DATE)"]},
         {"t": Meant("id integer!, d date", fill={"id": "1"}, defaults={"d": CLOCK})}),
    # SQLite's time value 'now' is the current UTC time, not a text the target casts (DuckDB
    # refused it, PostgreSQL fixed the time the table was made).
    Case("sqlite", "CREATE TABLE t (id INTEGER NOT NULL, made TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now')))",
         {"duckdb": ["CREATE TABLE t (id BIGINT NOT NULL, made TEXT DEFAULT "
                     "(STRFTIME(CAST(CURRENT_TIMESTAMP AT TIME ZONE 'UTC' AS TIMESTAMP), '%Y-%m-%d %H:%M:%S')))"],
          "postgres": ["CREATE TABLE t (id BIGINT NOT NULL, made TEXT DEFAULT "
                       "(TO_CHAR(CURRENT_TIMESTAMP AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS')))"]},
         {"t": Meant("id integer!, made text", fill={"id": "1"}, defaults={"made": CLOCK})}),
]

@pytest.mark.parametrize("case", CASES, ids=lambda case: case.id)
def test_each_target_is_given_its_own_default_or_a_note(case):
    check_texts(case)


@pytest.mark.parametrize("engine", ENGINES)
def test_the_default_filled_insert_gives_the_source_value(engine, ddl_catalogue):
    check_engines(CASES, engine, ddl_catalogue(engine))
