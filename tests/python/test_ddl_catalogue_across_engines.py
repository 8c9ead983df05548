"""Everyday DDL of eight source dialects, judged by the schema each engine builds from its
translation. Beside each statement set stands what the source's catalogue holds, worked out by
hand (and, for PostgreSQL, MySQL and SQLite, checked on the source's own engine): the tables'
columns with their type's family and nullability, the values a default-filled insert gives,
the numbering of a second insert, a row each CHECK takes and one it refuses, the keys and the
index expressions; the views' columns. Every text `transpile` returns runs, in order, on
DuckDB, PostgreSQL, MariaDB and SQLite, each in a fresh schema; the engine's catalogue is read
back and probed (engines/ddl_catalogues.py). A difference the translation noted is "noted"; one
without a note is silent, a fault unless it is an engine's own limit (LIMITS, with its reason)
or a family being mended elsewhere (OPEN). Each engine's test prints its counts per source."""

import re
import warnings
from collections import Counter

import pytest

import _trelvane_sql as m
from engines import ddl_catalogues
from engines.ddl_catalogues import CLOCK, NEW_UUID, Meant, MeantView

ENGINES = ("duckdb", "postgres", "mysql", "sqlite")
SOURCES = ("tsql", "mysql", "postgres", "oracle", "snowflake", "bigquery", "sqlite", "redshift")


class Case:
    def __init__(self, source, name, sql, tables):
        self.source, self.name, self.sql, self.tables = source, name, sql, tables

    @property
    def id(self):
        return f"{self.source}/{self.name}"


CASES = [
    # ---- T-SQL ----
    Case("tsql", "types", """
        CREATE TABLE t (id INT NOT NULL, flag BIT NOT NULL, code NVARCHAR(20), note NVARCHAR(MAX), amount DECIMAL(12, 2),
                        price MONEY, ratio FLOAT, born DATE, seen DATETIME2(3), guid UNIQUEIDENTIFIER, data VARBINARY(16))""",
         {"t": Meant("id integer!, flag boolean!, code text, note text, amount decimal:2, price decimal:4, ratio float,"
                     " born date, seen timestamp, guid uuid, data binary",
                     fill={"id": "1", "flag": "TRUE", "guid": "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'"})}),
    Case("tsql", "defaults", """
        CREATE TABLE t (id INT NOT NULL PRIMARY KEY, qty INT NOT NULL DEFAULT 0, status VARCHAR(10) DEFAULT 'new',
                        made DATETIME DEFAULT GETDATE(), rate DECIMAL(5, 2) DEFAULT (1.5 * 2), flag BIT DEFAULT 1,
                        guid UNIQUEIDENTIFIER DEFAULT NEWID())""",
         {"t": Meant("id integer!, qty integer!, status text, made timestamp, rate decimal:2, flag boolean, guid uuid",
                     primary="id", fill={"id": "1"},
                     defaults={"qty": 0, "status": "new", "made": CLOCK, "rate": "3.00", "flag": True, "guid": NEW_UUID})}),
    Case("tsql", "identity", """
        CREATE TABLE t (id INT IDENTITY(100, 1) PRIMARY KEY, name NVARCHAR(50) NOT NULL)""",
         {"t": Meant("id integer!, name text!", primary="id", fill={"name": "'a'"}, numbered=("id", 100, 101))}),
    Case("tsql", "identity without a key", """
        CREATE TABLE t (id BIGINT IDENTITY(1, 1) NOT NULL, msg VARCHAR(100))""",
         {"t": Meant("id integer!, msg text", fill={"msg": "'a'"}, numbered=("id", 1, 2))}),
    Case("tsql", "keys", """
        CREATE TABLE dept (id INT NOT NULL PRIMARY KEY, name VARCHAR(50) NOT NULL UNIQUE);
        CREATE TABLE emp (dept_id INT NOT NULL, emp_no INT NOT NULL, salary DECIMAL(10, 2) CHECK (salary > 0),
                          CONSTRAINT pk_emp PRIMARY KEY (dept_id, emp_no),
                          CONSTRAINT fk_emp FOREIGN KEY (dept_id) REFERENCES dept (id) ON DELETE CASCADE)""",
         {"dept": Meant("id integer!, name text!", primary="id", unique=["name"], fill={"id": "1", "name": "'a'"}),
          "emp": Meant("dept_id integer!, emp_no integer!, salary decimal:2", primary="dept_id, emp_no",
                       foreign=["dept_id -> dept(id) cascade"], fill={"dept_id": "1", "emp_no": "1"},
                       checks=[({"emp_no": "2", "salary": "10.50"}, {"emp_no": "3", "salary": "0"})])}),
    Case("tsql", "clustered key", """
        CREATE TABLE t (id INT NOT NULL, CONSTRAINT pk_t PRIMARY KEY CLUSTERED (id))""",
         {"t": Meant("id integer!", primary="id", fill={"id": "1"})}),
    Case("tsql", "computed column", """
        CREATE TABLE t (qty INT NOT NULL, price DECIMAL(10, 2) NOT NULL, total AS (qty * price) PERSISTED)""",
         {"t": Meant("qty integer!, price decimal:2!, total decimal:2", fill={"qty": "2", "price": "1.50"},
                     defaults={"total": "3.00"})}),
    Case("tsql", "indexes", """
        CREATE TABLE t (id INT NOT NULL PRIMARY KEY, a INT, b VARCHAR(20) NOT NULL, c DATE);
        CREATE INDEX i_a ON t (a);
        CREATE UNIQUE INDEX u_b ON t (b);
        CREATE INDEX i_ab ON t (a, b DESC);
        CREATE NONCLUSTERED INDEX i_c ON t (c) WHERE c IS NOT NULL""",
         {"t": Meant("id integer!, a integer, b text!, c date", primary="id", unique=["b"], fill={"id": "1", "b": "'x'"},
                     indexes={"i_a": "a", "u_b": "unique b", "i_ab": "a, b desc", "i_c": "c where c is not null"})}),
    Case("tsql", "included columns", """
        CREATE TABLE t (id INT NOT NULL PRIMARY KEY, a INT, b INT);
        CREATE INDEX i_a ON t (a) INCLUDE (b)""",
         {"t": Meant("id integer!, a integer, b integer", primary="id", fill={"id": "1"}, indexes={"i_a": "a"})}),
    Case("tsql", "views", """
        CREATE TABLE emp (dept_id INT NOT NULL, salary DECIMAL(10, 2));
        CREATE VIEW v_emp AS SELECT dept_id, COUNT(*) AS n, SUM(salary) AS total FROM emp GROUP BY dept_id""",
         {"emp": Meant("dept_id integer!, salary decimal:2", fill={"dept_id": "1"}),
          "v_emp": MeantView("dept_id, n, total")}),
    Case("tsql", "alter", """
        CREATE TABLE t (id INT NOT NULL, a INT, b VARCHAR(10));
        ALTER TABLE t ADD c VARCHAR(20) NOT NULL DEFAULT 'x';
        ALTER TABLE t DROP COLUMN b;
        ALTER TABLE t ALTER COLUMN a BIGINT NOT NULL;
        ALTER TABLE t ADD CONSTRAINT pk_t PRIMARY KEY (id);
        ALTER TABLE t ADD CONSTRAINT ck_t CHECK (a >= 0)""",
         {"t": Meant("id integer!, a integer!, c text!", primary="id", fill={"id": "1", "a": "5"}, defaults={"c": "x"},
                     checks=[({"id": "2", "a": "0"}, {"id": "3", "a": "-1"})])}),
    Case("tsql", "rename", """
        CREATE TABLE t (id INT NOT NULL, c VARCHAR(20));
        EXEC sp_rename 't.c', 'd', 'COLUMN'""",
         {"t": Meant("id integer!, d text", fill={"id": "1"})}),
    Case("tsql", "drop", """
        CREATE TABLE a (x INT);
        CREATE TABLE b (y INT);
        CREATE TABLE c (z INT);
        DROP TABLE IF EXISTS a, b;
        DROP TABLE IF EXISTS missing""",
         {"c": Meant("z integer")}),

    # ---- MySQL ----
    Case("mysql", "types", """
        CREATE TABLE t (id INT UNSIGNED NOT NULL, tiny TINYINT, flag TINYINT(1) NOT NULL DEFAULT 0, big BIGINT,
                        amount DECIMAL(10, 2), ratio DOUBLE, name VARCHAR(50) NOT NULL, body TEXT, born DATE,
                        seen DATETIME, doc JSON, raw BLOB)""",
         {"t": Meant("id integer!, tiny integer, flag integer!, big integer, amount decimal:2, ratio float, name text!,"
                     " body text, born date, seen timestamp, doc json, raw binary",
                     fill={"id": "1", "name": "'a'"}, defaults={"flag": 0})}),
    Case("mysql", "enum", """
        CREATE TABLE t (id INT NOT NULL, status ENUM('new', 'done') NOT NULL DEFAULT 'new')""",
         {"t": Meant("id integer!, status text!", fill={"id": "1"}, defaults={"status": "new"},
                     checks=[({"id": "2", "status": "'done'"}, {"id": "3", "status": "'gone'"})])}),
    Case("mysql", "defaults", """
        CREATE TABLE t (id INT NOT NULL PRIMARY KEY, qty INT NOT NULL DEFAULT 0, label VARCHAR(10) DEFAULT 'none',
                        created DATETIME DEFAULT CURRENT_TIMESTAMP, ratio DECIMAL(4, 2) DEFAULT (1 + 0.5),
                        flag BOOLEAN DEFAULT TRUE, guid CHAR(36) DEFAULT (UUID()))""",
         {"t": Meant("id integer!, qty integer!, label text, created timestamp, ratio decimal:2, flag integer|boolean, guid text",
                     primary="id", fill={"id": "1"},
                     defaults={"qty": 0, "label": "none", "created": CLOCK, "ratio": "1.50", "flag": 1,
                               "guid": NEW_UUID})}),
    Case("mysql", "auto-increment", """
        CREATE TABLE t (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20));
        CREATE TABLE u (id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT, name VARCHAR(20), PRIMARY KEY (id)) AUTO_INCREMENT = 100""",
         {"t": Meant("id integer!, name text", primary="id", fill={"name": "'a'"}, numbered=("id", 1, 2)),
          "u": Meant("id integer!, name text", primary="id", fill={"name": "'a'"}, numbered=("id", 100, 101))}),
    Case("mysql", "keys", """
        CREATE TABLE parent (id INT NOT NULL, code VARCHAR(10) NOT NULL, PRIMARY KEY (id), UNIQUE KEY uk_code (code))
            ENGINE = InnoDB DEFAULT CHARSET = utf8mb4;
        CREATE TABLE child (id INT NOT NULL PRIMARY KEY, parent_id INT, qty INT CHECK (qty >= 0), KEY ix_parent (parent_id),
                            CONSTRAINT fk_parent FOREIGN KEY (parent_id) REFERENCES parent (id) ON DELETE SET NULL)""",
         {"parent": Meant("id integer!, code text!", primary="id", unique=["code"], fill={"id": "1", "code": "'a'"}),
          "child": Meant("id integer!, parent_id integer, qty integer", primary="id", foreign=["parent_id -> parent(id) set null"],
                         indexes={"ix_parent": "parent_id"}, fill={"id": "1", "parent_id": "1"},
                         checks=[({"id": "2", "qty": "0"}, {"id": "3", "qty": "-1"})])}),
    Case("mysql", "generated columns", """
        CREATE TABLE t (a INT NOT NULL, b INT NOT NULL, s INT AS (a + b) STORED, v INT GENERATED ALWAYS AS (a * b) VIRTUAL)""",
         {"t": Meant("a integer!, b integer!, s integer, v integer", fill={"a": "2", "b": "3"}, defaults={"s": 5, "v": 6})}),
    Case("mysql", "indexes", """
        CREATE TABLE t (id INT NOT NULL PRIMARY KEY, a INT, b VARCHAR(100), c DATE);
        CREATE INDEX ix_a ON t (a);
        CREATE UNIQUE INDEX ux_b ON t (b);
        CREATE INDEX ix_ac ON t (a, c DESC)""",
         {"t": Meant("id integer!, a integer, b text, c date", primary="id", unique=["b"], fill={"id": "1"},
                     indexes={"ix_a": "a", "ux_b": "unique b", "ix_ac": "a, c desc"})}),
    Case("mysql", "prefix index", """
        CREATE TABLE t (id INT NOT NULL PRIMARY KEY, b VARCHAR(100));
        CREATE INDEX ix_b ON t (b(10))""",
         {"t": Meant("id integer!, b text", primary="id", fill={"id": "1"}, indexes={"ix_b": "substring(b,1,10)"})}),
    Case("mysql", "views", """
        CREATE TABLE t (id INT NOT NULL PRIMARY KEY, a INT);
        CREATE VIEW v AS SELECT id, a + 1 AS a1 FROM t WHERE a > 0;
        CREATE OR REPLACE VIEW w AS SELECT id FROM t""",
         {"t": Meant("id integer!, a integer", primary="id", fill={"id": "1"}), "v": MeantView("id, a1"),
          "w": MeantView("id")}),
    Case("mysql", "alter", """
        CREATE TABLE t (id INT NOT NULL, a INT, b VARCHAR(10));
        ALTER TABLE t ADD COLUMN c VARCHAR(20) NOT NULL DEFAULT 'x';
        ALTER TABLE t DROP COLUMN b;
        ALTER TABLE t RENAME COLUMN c TO d;
        ALTER TABLE t ADD PRIMARY KEY (id);
        ALTER TABLE t ADD CONSTRAINT ck_a CHECK (a >= 0)""",
         {"t": Meant("id integer!, a integer, d text!", primary="id", fill={"id": "1", "a": "5"}, defaults={"d": "x"},
                     checks=[({"id": "2", "a": "0"}, {"id": "3", "a": "-1"})])}),
    Case("mysql", "modify", """
        CREATE TABLE t (id INT NOT NULL, a INT);
        ALTER TABLE t MODIFY COLUMN a BIGINT NOT NULL""",
         {"t": Meant("id integer!, a integer!", fill={"id": "1", "a": "5"})}),
    Case("mysql", "comments and drop", """
        CREATE TABLE t (id INT NOT NULL COMMENT 'the key', name VARCHAR(10)) COMMENT = 'people';
        CREATE TABLE d (x INT);
        DROP TABLE IF EXISTS d, gone""",
         {"t": Meant("id integer!, name text", fill={"id": "1"}, comments={None: "people", "id": "the key"})}),

    # ---- PostgreSQL ----
    Case("postgres", "types", """
        CREATE TABLE t (id integer NOT NULL, small smallint, big bigint, amount numeric(12, 3), ratio double precision,
                        r real, name varchar(40) NOT NULL, body text, flag boolean, born date, seen timestamp,
                        seen_tz timestamptz, guid uuid, doc jsonb, j json, raw bytea)""",
         {"t": Meant("id integer!, small integer, big integer, amount decimal:3, ratio float, r float, name text!, body text,"
                     " flag boolean, born date, seen timestamp, seen_tz timestamp, guid uuid, doc json, j json, raw binary",
                     fill={"id": "1", "name": "'a'", "doc": "'{\"a\": 1}'"})}),
    Case("postgres", "defaults", """
        CREATE SEQUENCE s START 10;
        CREATE TABLE t (id integer NOT NULL DEFAULT nextval('s'), qty integer NOT NULL DEFAULT 0, label text DEFAULT 'none',
                        created timestamp DEFAULT now(), today date DEFAULT CURRENT_DATE, flag boolean DEFAULT true,
                        ratio numeric(4, 2) DEFAULT 1.5 * 2)""",
         {"t": Meant("id integer!, qty integer!, label text, created timestamp, today date, flag boolean, ratio decimal:2",
                     numbered=("id", 10, 11),
                     defaults={"qty": 0, "label": "none", "created": CLOCK, "today": CLOCK, "flag": True, "ratio": "3.00"})}),
    Case("postgres", "default functions", """
        CREATE TABLE t (id integer NOT NULL, guid uuid DEFAULT gen_random_uuid(), doc jsonb DEFAULT '{}'::jsonb,
                        utc timestamp DEFAULT (CURRENT_TIMESTAMP AT TIME ZONE 'UTC'))""",
         {"t": Meant("id integer!, guid uuid, doc json, utc timestamp", fill={"id": "1"},
                     defaults={"guid": NEW_UUID, "doc": {}, "utc": CLOCK})}),
    Case("postgres", "serial", """
        CREATE TABLE t (id serial PRIMARY KEY, name text);
        CREATE TABLE u (id bigserial PRIMARY KEY, v int)""",
         {"t": Meant("id integer!, name text", primary="id", fill={"name": "'a'"}, numbered=("id", 1, 2)),
          "u": Meant("id integer!, v integer", primary="id", fill={"v": "1"}, numbered=("id", 1, 2))}),
    Case("postgres", "identity", """
        CREATE TABLE t (id bigint GENERATED ALWAYS AS IDENTITY (START WITH 100 INCREMENT BY 10) PRIMARY KEY, v int);
        CREATE TABLE u (id int GENERATED BY DEFAULT AS IDENTITY, v int)""",
         {"t": Meant("id integer!, v integer", primary="id", fill={"v": "1"}, numbered=("id", 100, 110)),
          "u": Meant("id integer!, v integer", fill={"v": "1"}, numbered=("id", 1, 2))}),
    Case("postgres", "keys", """
        CREATE TABLE parent (id int PRIMARY KEY, code varchar(10) NOT NULL UNIQUE);
        CREATE TABLE child (a int, b int, parent_id int REFERENCES parent (id) ON DELETE CASCADE,
                            qty int CONSTRAINT qty_ok CHECK (qty BETWEEN 0 AND 100), PRIMARY KEY (a, b), UNIQUE (parent_id, qty))""",
         {"parent": Meant("id integer!, code text!", primary="id", unique=["code"], fill={"id": "1", "code": "'a'"}),
          "child": Meant("a integer!, b integer!, parent_id integer, qty integer", primary="a, b", unique=["parent_id, qty"],
                         foreign=["parent_id -> parent(id) cascade"], fill={"a": "1", "b": "1"},
                         checks=[({"a": "2", "b": "1", "qty": "100"}, {"a": "3", "b": "1", "qty": "101"})])}),
    Case("postgres", "text key", """
        CREATE TABLE t (code text PRIMARY KEY, name text UNIQUE)""",
         {"t": Meant("code text!, name text", primary="code", unique=["name"], fill={"code": "'a'"})}),
    Case("postgres", "generated columns", """
        CREATE TABLE t (a int, b int, s int GENERATED ALWAYS AS (a + b) STORED)""",
         {"t": Meant("a integer, b integer, s integer", fill={"a": "2", "b": "3"}, defaults={"s": 5})}),
    Case("postgres", "indexes", """
        CREATE TABLE t (id int PRIMARY KEY, a int, b varchar(50), c date, d int);
        CREATE INDEX i_a ON t (a);
        CREATE UNIQUE INDEX u_b ON t (b);
        CREATE INDEX i_ac ON t (a, c DESC);
        CREATE INDEX i_using ON t USING btree (c)""",
         {"t": Meant("id integer!, a integer, b text, c date, d integer", primary="id", unique=["b"], fill={"id": "1"},
                     indexes={"i_a": "a", "u_b": "unique b", "i_ac": "a, c desc", "i_using": "c"})}),
    Case("postgres", "partial index", """
        CREATE TABLE t (id int PRIMARY KEY, d int);
        CREATE INDEX i_part ON t (d) WHERE d > 0""",
         {"t": Meant("id integer!, d integer", primary="id", fill={"id": "1"}, indexes={"i_part": "d where d > 0"})}),
    Case("postgres", "expression index", """
        CREATE TABLE t (id int PRIMARY KEY, b varchar(50));
        CREATE INDEX i_lower ON t (lower(b))""",
         {"t": Meant("id integer!, b text", primary="id", fill={"id": "1"}, indexes={"i_lower": "lower(b)"})}),
    # A key expression is a tree, translated as every expression is: (a + 1) stands in the
    # parentheses PostgreSQL and MySQL read it in.
    Case("postgres", "sum expression index", """
        CREATE TABLE t (id int PRIMARY KEY, a int, b varchar(50));
        CREATE INDEX i_sum ON t ((a + 1));
        CREATE INDEX i_both ON t (lower(b), (a * 2))""",
         {"t": Meant("id integer!, a integer, b text", primary="id", fill={"id": "1"},
                     indexes={"i_sum": "a + 1", "i_both": "lower(b), a * 2"})}),
    Case("postgres", "views", """
        CREATE TABLE t (id int PRIMARY KEY, b text);
        CREATE VIEW v AS SELECT id, upper(b) AS ub FROM t;
        CREATE OR REPLACE VIEW v AS SELECT id, upper(b) AS ub, b FROM t""",
         {"t": Meant("id integer!, b text", primary="id", fill={"id": "1"}), "v": MeantView("id, ub, b")}),
    Case("postgres", "alter", """
        CREATE TABLE t (id int, a int, b text);
        ALTER TABLE t ADD COLUMN c varchar(20) NOT NULL DEFAULT 'x';
        ALTER TABLE t DROP COLUMN b;
        ALTER TABLE t RENAME COLUMN c TO d;
        ALTER TABLE t ALTER COLUMN a TYPE bigint;
        ALTER TABLE t ALTER COLUMN a SET NOT NULL;
        ALTER TABLE t ADD PRIMARY KEY (id);
        ALTER TABLE t ADD CONSTRAINT a_ok CHECK (a >= 0);
        ALTER TABLE t RENAME TO u""",
         {"u": Meant("id integer!, a integer!, d text!", primary="id", fill={"id": "1", "a": "5"}, defaults={"d": "x"},
                     checks=[({"id": "2", "a": "0"}, {"id": "3", "a": "-1"})])}),
    Case("postgres", "comments and drop", """
        CREATE TABLE t (id int, name text);
        COMMENT ON TABLE t IS 'people';
        COMMENT ON COLUMN t.name IS 'full name';
        CREATE TABLE x (a int);
        DROP TABLE IF EXISTS x, y;
        DROP VIEW IF EXISTS nv""",
         {"t": Meant("id integer, name text", comments={None: "people", "name": "full name"})}),

    # ---- Oracle ----
    Case("oracle", "types", """
        CREATE TABLE t (id NUMBER(10) NOT NULL, amount NUMBER(12, 2), n NUMBER, ratio BINARY_DOUBLE, name VARCHAR2(40) NOT NULL,
                        nname NVARCHAR2(20), body CLOB, born DATE, seen TIMESTAMP, raw RAW(16))""",
         {"t": Meant("id integer!, amount decimal:2, n decimal:any, ratio float, name text!, nname text, body text,"
                     " born timestamp, seen timestamp, raw binary", fill={"id": "1", "name": "'a'"})}),
    Case("oracle", "defaults", """
        CREATE TABLE t (id NUMBER NOT NULL, qty NUMBER(5) DEFAULT 0 NOT NULL, status VARCHAR2(10) DEFAULT 'NEW',
                        created DATE DEFAULT SYSDATE, stamped TIMESTAMP DEFAULT SYSTIMESTAMP)""",
         {"t": Meant("id decimal:any!, qty integer!, status text, created timestamp, stamped timestamp", fill={"id": "1"},
                     defaults={"qty": 0, "status": "NEW", "created": CLOCK, "stamped": CLOCK})}),
    Case("oracle", "sequence default", """
        CREATE SEQUENCE s START WITH 5;
        CREATE TABLE t (id NUMBER DEFAULT s.NEXTVAL, v NUMBER)""",
         {"t": Meant("id decimal:any, v decimal:any", fill={"v": "1"}, numbered=("id", 5, 6))}),
    Case("oracle", "identity", """
        CREATE TABLE t (id NUMBER GENERATED BY DEFAULT AS IDENTITY START WITH 100 INCREMENT BY 1, name VARCHAR2(20),
                        CONSTRAINT t_pk PRIMARY KEY (id));
        CREATE TABLE u (id NUMBER(10) GENERATED ALWAYS AS IDENTITY, name VARCHAR2(20))""",
         # An identity numbers whole numbers: its NUMBER holds them as an integer type does.
         {"t": Meant("id integer!, name text", primary="id", fill={"name": "'a'"}, numbered=("id", 100, 101)),
          "u": Meant("id integer!, name text", fill={"name": "'a'"}, numbered=("id", 1, 2))}),
    Case("oracle", "keys", """
        CREATE TABLE parent (id NUMBER(10) PRIMARY KEY, code VARCHAR2(10) NOT NULL, CONSTRAINT code_uk UNIQUE (code));
        CREATE TABLE child (id NUMBER(10) CONSTRAINT child_pk PRIMARY KEY,
                            parent_id NUMBER(10) CONSTRAINT child_fk REFERENCES parent (id) ON DELETE CASCADE,
                            qty NUMBER(5) CHECK (qty > 0))""",
         {"parent": Meant("id integer!, code text!", primary="id", unique=["code"], fill={"id": "1", "code": "'a'"}),
          "child": Meant("id integer!, parent_id integer, qty integer", primary="id", foreign=["parent_id -> parent(id) cascade"],
                         fill={"id": "1", "parent_id": "1"}, checks=[({"id": "2", "qty": "1"}, {"id": "3", "qty": "0"})])}),
    Case("oracle", "virtual columns", """
        CREATE TABLE t (a NUMBER(5), b NUMBER(5), s NUMBER(10) GENERATED ALWAYS AS (a + b) VIRTUAL)""",
         {"t": Meant("a integer, b integer, s integer", fill={"a": "2", "b": "3"}, defaults={"s": 5})}),
    Case("oracle", "indexes", """
        CREATE TABLE t (id NUMBER(10) PRIMARY KEY, a NUMBER(10), b VARCHAR2(50));
        CREATE INDEX i_a ON t (a);
        CREATE UNIQUE INDEX u_b ON t (b);
        CREATE INDEX i_ab ON t (a, b DESC)""",
         {"t": Meant("id integer!, a integer, b text", primary="id", unique=["b"], fill={"id": "1"},
                     indexes={"i_a": "a", "u_b": "unique b", "i_ab": "a, b desc"})}),
    Case("oracle", "expression index", """
        CREATE TABLE t (id NUMBER(10) PRIMARY KEY, b VARCHAR2(50));
        CREATE INDEX i_up ON t (UPPER(b))""",
         {"t": Meant("id integer!, b text", primary="id", fill={"id": "1"}, indexes={"i_up": "upper(b)"})}),
    Case("oracle", "views", """
        CREATE TABLE t (id NUMBER(10) PRIMARY KEY, a NUMBER(10));
        CREATE OR REPLACE VIEW v AS SELECT id, a * 2 AS a2 FROM t""",
         {"t": Meant("id integer!, a integer", primary="id", fill={"id": "1"}), "v": MeantView("id, a2")}),
    Case("oracle", "alter", """
        CREATE TABLE t (id NUMBER(10) NOT NULL, a NUMBER(10), b VARCHAR2(10));
        ALTER TABLE t ADD (c VARCHAR2(20) DEFAULT 'x' NOT NULL, e NUMBER(5));
        ALTER TABLE t DROP COLUMN b;
        ALTER TABLE t RENAME COLUMN c TO d;
        ALTER TABLE t ADD CONSTRAINT t_pk PRIMARY KEY (id);
        ALTER TABLE t ADD CONSTRAINT t_ck CHECK (a >= 0)""",
         {"t": Meant("id integer!, a integer, d text!, e integer", primary="id", fill={"id": "1", "a": "5"}, defaults={"d": "x"},
                     checks=[({"id": "2", "a": "0"}, {"id": "3", "a": "-1"})])}),
    Case("oracle", "modify", """
        CREATE TABLE t (id NUMBER(10) NOT NULL, a NUMBER(10));
        ALTER TABLE t MODIFY (a NOT NULL)""",
         {"t": Meant("id integer!, a integer!", fill={"id": "1", "a": "5"})}),
    Case("oracle", "comments and drop", """
        CREATE TABLE t (id NUMBER(10), name VARCHAR2(20));
        COMMENT ON TABLE t IS 'people';
        COMMENT ON COLUMN t.name IS 'full name';
        CREATE TABLE x (a NUMBER(10));
        DROP TABLE x CASCADE CONSTRAINTS""",
         {"t": Meant("id integer, name text", comments={None: "people", "name": "full name"})}),

    # ---- Snowflake ----
    Case("snowflake", "types", """
        CREATE TABLE t (id NUMBER(38, 0) NOT NULL, amount NUMBER(12, 2), ratio FLOAT, name VARCHAR(40) NOT NULL, body STRING,
                        flag BOOLEAN, born DATE, seen TIMESTAMP_NTZ, seen_tz TIMESTAMP_TZ, raw BINARY)""",
         {"t": Meant("id integer!, amount decimal:2, ratio float, name text!, body text, flag boolean, born date,"
                     " seen timestamp, seen_tz timestamp, raw binary", fill={"id": "1", "name": "'a'"})}),
    Case("snowflake", "semi-structured types", """
        CREATE TABLE t (id INT NOT NULL, v VARIANT, o OBJECT)""",
         {"t": Meant("id integer!, v json, o json", fill={"id": "1", "v": "'[1, 2]'", "o": "'{\"a\": 1}'"})}),
    Case("snowflake", "defaults", """
        CREATE TABLE t (id INT NOT NULL, qty INT DEFAULT 0, status VARCHAR DEFAULT 'new',
                        created TIMESTAMP_NTZ DEFAULT CURRENT_TIMESTAMP(), today DATE DEFAULT CURRENT_DATE())""",
         {"t": Meant("id integer!, qty integer, status text, created timestamp, today date", fill={"id": "1"},
                     defaults={"qty": 0, "status": "new", "created": CLOCK, "today": CLOCK})}),
    Case("snowflake", "uuid default", """
        CREATE TABLE t (id INT NOT NULL, guid VARCHAR(36) DEFAULT UUID_STRING())""",
         {"t": Meant("id integer!, guid text", fill={"id": "1"}, defaults={"guid": NEW_UUID})}),
    Case("snowflake", "auto-increment", """
        CREATE TABLE t (id NUMBER(38, 0) AUTOINCREMENT, name VARCHAR);
        CREATE TABLE u (id INT IDENTITY(100, 10) PRIMARY KEY, v INT);
        CREATE TABLE w (id INT AUTOINCREMENT START 1 INCREMENT 1, v INT)""",
         {"t": Meant("id integer, name text", fill={"name": "'a'"}, numbered=("id", 1, 2)),
          "u": Meant("id integer!, v integer", primary="id", fill={"v": "1"}, numbered=("id", 100, 110)),
          "w": Meant("id integer, v integer", fill={"v": "1"}, numbered=("id", 1, 2))}),
    Case("snowflake", "keys", """
        CREATE TABLE parent (id INT PRIMARY KEY, code VARCHAR(10) UNIQUE);
        CREATE TABLE child (id INT NOT NULL, parent_id INT REFERENCES parent (id), CONSTRAINT child_pk PRIMARY KEY (id))""",
         {"parent": Meant("id integer!, code text", primary="id", unique=["code"], fill={"id": "1"}),
          "child": Meant("id integer!, parent_id integer", primary="id", foreign=["parent_id -> parent(id)"],
                         fill={"id": "1", "parent_id": "1"})}),
    Case("snowflake", "virtual columns", """
        CREATE TABLE t (a INT, b INT, s INT AS (a + b))""",
         {"t": Meant("a integer, b integer, s integer", fill={"a": "2", "b": "3"}, defaults={"s": 5})}),
    Case("snowflake", "views", """
        CREATE TABLE t (id INT, name VARCHAR);
        CREATE OR REPLACE VIEW v AS SELECT id, name FROM t;
        CREATE VIEW w (a, b) AS SELECT id, name FROM t""",
         {"t": Meant("id integer, name text"), "v": MeantView("id, name"), "w": MeantView("a, b")}),
    Case("snowflake", "alter", """
        CREATE TABLE t (id INT, a INT, b VARCHAR);
        ALTER TABLE t ADD COLUMN c VARCHAR DEFAULT 'x';
        ALTER TABLE t DROP COLUMN b;
        ALTER TABLE t RENAME COLUMN c TO d;
        ALTER TABLE t ALTER COLUMN a SET NOT NULL""",
         {"t": Meant("id integer, a integer!, d text", fill={"id": "1", "a": "5"}, defaults={"d": "x"})}),
    Case("snowflake", "comments and drop", """
        CREATE TABLE t (id INT COMMENT 'the key', name VARCHAR) COMMENT = 'people';
        CREATE TABLE x (a INT);
        DROP TABLE IF EXISTS x""",
         {"t": Meant("id integer, name text", comments={None: "people", "id": "the key"})}),

    # ---- BigQuery ----
    Case("bigquery", "types", """
        CREATE TABLE t (id INT64 NOT NULL, amount NUMERIC, big BIGNUMERIC, ratio FLOAT64, name STRING NOT NULL, flag BOOL,
                        born DATE, seen DATETIME, at TIMESTAMP, raw BYTES, doc JSON)""",
         {"t": Meant("id integer!, amount decimal:9, big decimal:38, ratio float, name text!, flag boolean, born date,"
                     " seen timestamp, at timestamp, raw binary, doc json", fill={"id": "1", "name": "'a'"})}),
    Case("bigquery", "nested types", """
        CREATE TABLE t (id INT64 NOT NULL, st STRUCT<a INT64, b STRING>)""",
         {"t": Meant("id integer!, st struct", fill={"id": "1"})}),
    Case("bigquery", "defaults", """
        CREATE TABLE t (id INT64 NOT NULL, qty INT64 DEFAULT 0, status STRING DEFAULT 'new',
                        created TIMESTAMP DEFAULT CURRENT_TIMESTAMP(), today DATE DEFAULT CURRENT_DATE())""",
         {"t": Meant("id integer!, qty integer, status text, created timestamp, today date", fill={"id": "1"},
                     defaults={"qty": 0, "status": "new", "created": CLOCK, "today": CLOCK})}),
    Case("bigquery", "uuid default", """
        CREATE TABLE t (id INT64 NOT NULL, guid STRING DEFAULT GENERATE_UUID())""",
         {"t": Meant("id integer!, guid text", fill={"id": "1"}, defaults={"guid": NEW_UUID})}),
    Case("bigquery", "keys", """
        CREATE TABLE parent (id INT64, code STRING, PRIMARY KEY (id) NOT ENFORCED);
        CREATE TABLE child (id INT64, parent_id INT64, FOREIGN KEY (parent_id) REFERENCES parent (id) NOT ENFORCED)""",
         {"parent": Meant("id integer, code text", primary="id", fill={"id": "1"}),
          "child": Meant("id integer, parent_id integer", foreign=["parent_id -> parent(id)"], fill={"id": "1"})}),
    Case("bigquery", "views", """
        CREATE TABLE t (id INT64, name STRING, flag BOOL);
        CREATE VIEW v AS SELECT id, name FROM t WHERE flag;
        CREATE OR REPLACE VIEW w AS SELECT id FROM t""",
         {"t": Meant("id integer, name text, flag boolean"), "v": MeantView("id, name"), "w": MeantView("id")}),
    Case("bigquery", "alter", """
        CREATE TABLE t (id INT64, a INT64 NOT NULL, b STRING);
        ALTER TABLE t ADD COLUMN c STRING;
        ALTER TABLE t DROP COLUMN b;
        ALTER TABLE t RENAME COLUMN c TO d;
        ALTER TABLE t ALTER COLUMN a DROP NOT NULL;
        ALTER TABLE t ALTER COLUMN d SET DEFAULT 'x'""",
         {"t": Meant("id integer, a integer, d text", fill={"id": "1"}, defaults={"d": "x"})}),
    Case("bigquery", "descriptions and drop", """
        CREATE TABLE t (id INT64 OPTIONS (description = 'the key'), name STRING) OPTIONS (description = 'people');
        CREATE TABLE x (a INT64);
        DROP TABLE IF EXISTS x""",
         {"t": Meant("id integer, name text", comments={None: "people", "id": "the key"})}),

    # ---- SQLite ----
    Case("sqlite", "types", """
        CREATE TABLE t (id INTEGER NOT NULL, amount NUMERIC(10, 2), ratio REAL, name TEXT NOT NULL, code VARCHAR(10),
                        raw BLOB, flag BOOLEAN, born DATE, seen DATETIME)""",
         {"t": Meant("id integer!, amount decimal:any, ratio float, name text!, code text, raw binary, flag boolean, born date,"
                     " seen timestamp", fill={"id": "1", "name": "'a'", "code": "'007'"})}),
    Case("sqlite", "defaults", """
        CREATE TABLE t (id INTEGER NOT NULL, qty INTEGER NOT NULL DEFAULT 0, label TEXT DEFAULT 'none',
                        stamp DATETIME DEFAULT CURRENT_TIMESTAMP, today DATE DEFAULT CURRENT_DATE, ratio REAL DEFAULT (1.5 * 2))""",
         {"t": Meant("id integer!, qty integer!, label text, stamp timestamp, today date, ratio float", fill={"id": "1"},
                     defaults={"qty": 0, "label": "none", "stamp": CLOCK, "today": CLOCK, "ratio": 3.0})}),
    Case("sqlite", "boolean default", """
        CREATE TABLE t (id INTEGER NOT NULL, flag BOOLEAN DEFAULT 1, off BOOLEAN NOT NULL DEFAULT 0)""",
         {"t": Meant("id integer!, flag boolean, off boolean!", fill={"id": "1"}, defaults={"flag": True, "off": False})}),
    Case("sqlite", "text clock default", """
        CREATE TABLE t (id INTEGER NOT NULL, created TEXT DEFAULT CURRENT_TIMESTAMP)""",
         {"t": Meant("id integer!, created text", fill={"id": "1"}, defaults={"created": CLOCK})}),
    Case("sqlite", "json default", """
        CREATE TABLE t (id INTEGER NOT NULL, doc TEXT DEFAULT (json('{}')))""",
         {"t": Meant("id integer!, doc text", fill={"id": "1"}, defaults={"doc": "{}"})}),
    Case("sqlite", "row id", """
        CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);
        CREATE TABLE u (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT)""",
         {"t": Meant("id integer!, name text", primary="id", fill={"name": "'a'"}, numbered=("id", 1, 2)),
          "u": Meant("id integer!, name text", primary="id", fill={"name": "'a'"}, numbered=("id", 1, 2))}),
    Case("sqlite", "keys", """
        CREATE TABLE parent (id INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE);
        CREATE TABLE child (a INTEGER NOT NULL, b TEXT NOT NULL, parent_id INTEGER REFERENCES parent (id) ON DELETE CASCADE,
                            qty INTEGER CHECK (qty >= 0), PRIMARY KEY (a, b))""",
         {"parent": Meant("id integer!, code text!", primary="id", unique=["code"], fill={"code": "'a'"}, again={"code": "'b'"},
                          numbered=("id", 1, 2)),
          "child": Meant("a integer!, b text!, parent_id integer, qty integer", primary="a, b",
                         foreign=["parent_id -> parent(id) cascade"], fill={"a": "1", "b": "'x'", "parent_id": "1"},
                         checks=[({"a": "2", "qty": "0"}, {"a": "3", "qty": "-1"})])}),
    Case("sqlite", "generated columns", """
        CREATE TABLE t (a INTEGER, b INTEGER, s INTEGER GENERATED ALWAYS AS (a + b) STORED, v INTEGER AS (a * b))""",
         {"t": Meant("a integer, b integer, s integer, v integer", fill={"a": "2", "b": "3"}, defaults={"s": 5, "v": 6})}),
    Case("sqlite", "indexes", """
        CREATE TABLE t (id INTEGER PRIMARY KEY, a INTEGER, b VARCHAR(50), c DATE);
        CREATE INDEX i_a ON t (a);
        CREATE UNIQUE INDEX u_b ON t (b);
        CREATE INDEX i_ab ON t (a, b DESC);
        CREATE INDEX IF NOT EXISTS i_a2 ON t (c)""",
         {"t": Meant("id integer!, a integer, b text, c date", primary="id", unique=["b"], fill={"a": "1"}, numbered=("id", 1, 2),
                     indexes={"i_a": "a", "u_b": "unique b", "i_ab": "a, b desc", "i_a2": "c"})}),
    Case("sqlite", "partial and expression indexes", """
        CREATE TABLE t (id INTEGER PRIMARY KEY, b VARCHAR(50), c DATE);
        CREATE INDEX i_part ON t (c) WHERE c IS NOT NULL;
        CREATE INDEX i_expr ON t (lower(b))""",
         {"t": Meant("id integer!, b text, c date", primary="id", fill={"b": "'x'"}, numbered=("id", 1, 2),
                     indexes={"i_part": "c where c is not null", "i_expr": "lower(b)"})}),
    Case("sqlite", "sum expression index", """
        CREATE TABLE t (id INTEGER PRIMARY KEY, a INTEGER, b TEXT);
        CREATE INDEX i_sum ON t (a + 1, lower(b))""",
         {"t": Meant("id integer!, a integer, b text", primary="id", fill={"a": "1"}, numbered=("id", 1, 2),
                     indexes={"i_sum": "a + 1, lower(b)"})}),
    Case("sqlite", "views", """
        CREATE TABLE t (id INTEGER PRIMARY KEY, b TEXT);
        CREATE VIEW v AS SELECT id, upper(b) AS ub FROM t;
        CREATE VIEW IF NOT EXISTS w AS SELECT id FROM t""",
         {"t": Meant("id integer!, b text", primary="id", fill={"b": "'x'"}, numbered=("id", 1, 2)), "v": MeantView("id, ub"),
          "w": MeantView("id")}),
    Case("sqlite", "alter", """
        CREATE TABLE t (id INTEGER NOT NULL, a INTEGER, b TEXT);
        ALTER TABLE t ADD COLUMN c TEXT NOT NULL DEFAULT 'x';
        ALTER TABLE t DROP COLUMN b;
        ALTER TABLE t RENAME COLUMN c TO d;
        ALTER TABLE t RENAME TO u""",
         {"u": Meant("id integer!, a integer, d text!", fill={"id": "1"}, defaults={"d": "x"})}),
    Case("sqlite", "drop", """
        CREATE TABLE t (id INTEGER);
        CREATE TABLE x (a INTEGER);
        CREATE INDEX i ON t (id);
        DROP TABLE IF EXISTS x;
        DROP VIEW IF EXISTS nv;
        DROP INDEX IF EXISTS i""",
         {"t": Meant("id integer")}),

    # ---- Redshift ----
    Case("redshift", "types", """
        CREATE TABLE t (id INTEGER NOT NULL, small SMALLINT, big BIGINT, amount DECIMAL(12, 2), ratio DOUBLE PRECISION, r REAL,
                        flag BOOLEAN, name VARCHAR(40) NOT NULL, code CHAR(3), born DATE, seen TIMESTAMP, seen_tz TIMESTAMPTZ)""",
         {"t": Meant("id integer!, small integer, big integer, amount decimal:2, ratio float, r float, flag boolean, name text!,"
                     " code text, born date, seen timestamp, seen_tz timestamp", fill={"id": "1", "name": "'a'"})}),
    Case("redshift", "semi-structured types", """
        CREATE TABLE t (id INTEGER NOT NULL, doc SUPER)""",
         {"t": Meant("id integer!, doc json", fill={"id": "1", "doc": "'{\"a\": 1}'"})}),
    Case("redshift", "defaults", """
        CREATE TABLE t (id INT NOT NULL, qty INT DEFAULT 0, status VARCHAR(10) DEFAULT 'new', created TIMESTAMP DEFAULT GETDATE(),
                        today DATE DEFAULT CURRENT_DATE, stamp TIMESTAMP DEFAULT SYSDATE)""",
         {"t": Meant("id integer!, qty integer, status text, created timestamp, today date, stamp timestamp", fill={"id": "1"},
                     defaults={"qty": 0, "status": "new", "created": CLOCK, "today": CLOCK, "stamp": CLOCK})}),
    Case("redshift", "identity", """
        CREATE TABLE t (id BIGINT IDENTITY(1, 1), name VARCHAR(20));
        CREATE TABLE u (id INT IDENTITY(100, 5) PRIMARY KEY, v INT);
        CREATE TABLE w (id BIGINT GENERATED BY DEFAULT AS IDENTITY(1, 1), v INT)""",
         {"t": Meant("id integer!, name text", fill={"name": "'a'"}, numbered=("id", 1, 2)),
          "u": Meant("id integer!, v integer", primary="id", fill={"v": "1"}, numbered=("id", 100, 105)),
          "w": Meant("id integer!, v integer", fill={"v": "1"}, numbered=("id", 1, 2))}),
    Case("redshift", "keys", """
        CREATE TABLE parent (id INT NOT NULL PRIMARY KEY, code VARCHAR(10) UNIQUE);
        CREATE TABLE child (id INT NOT NULL, parent_id INT REFERENCES parent (id), PRIMARY KEY (id))""",
         {"parent": Meant("id integer!, code text", primary="id", unique=["code"], fill={"id": "1"}),
          "child": Meant("id integer!, parent_id integer", primary="id", foreign=["parent_id -> parent(id)"],
                         fill={"id": "1", "parent_id": "1"})}),
    Case("redshift", "distribution", """
        CREATE TABLE t (id INT ENCODE az64, d DATE ENCODE delta) DISTSTYLE KEY DISTKEY (id) SORTKEY (d)""",
         {"t": Meant("id integer, d date", fill={"id": "1"})}),
    Case("redshift", "views", """
        CREATE TABLE t (id INT, name VARCHAR(20));
        CREATE VIEW v AS SELECT id, name FROM t;
        CREATE OR REPLACE VIEW w AS SELECT id FROM t""",
         {"t": Meant("id integer, name text"), "v": MeantView("id, name"), "w": MeantView("id")}),
    Case("redshift", "alter", """
        CREATE TABLE t (id INT, a INT, b VARCHAR(10));
        ALTER TABLE t ADD COLUMN c VARCHAR(20) DEFAULT 'x';
        ALTER TABLE t DROP COLUMN b;
        ALTER TABLE t RENAME COLUMN c TO d;
        ALTER TABLE t RENAME TO u""",
         {"u": Meant("id integer, a integer, d text", fill={"id": "1"}, defaults={"d": "x"})}),
    Case("redshift", "comments and drop", """
        CREATE TABLE t (id INT, name VARCHAR(20));
        COMMENT ON TABLE t IS 'people';
        COMMENT ON COLUMN t.name IS 'full name';
        CREATE TABLE x (a INT);
        DROP TABLE IF EXISTS x""",
         {"t": Meant("id integer, name text", comments={None: "people", "name": "full name"})}),
]

# What an engine cannot build, whatever the translation: (engines, the statement sets, a
# difference's pattern, why).
LIMITS = [
    ({"duckdb"}, r"/(indexes)$", r"index \w+ is Index\(.*keys=\(.*\).*meant .* desc",
     "DuckDB's indexes keep no order: a descending key is stored ascending, which changes no row"),
    ({"mysql"}, r"/expression index$", r".",
     "MariaDB has no index of an expression (MySQL 8.0.13 reads the written key ((lower(b))))"),
    ({"mysql"}, r"^postgres/default functions$", r"near 'JSON\)\)|t: no table",
     "MariaDB has no CAST(... AS JSON), which MySQL 8 reads in the default ('{}'::jsonb) written for it"),
    ({"postgres", "mysql"}, r"^snowflake/auto-increment$", r"column id is NOT NULL, meant NULL",
     "PostgreSQL's identity and MySQL's AUTO_INCREMENT columns are NOT NULL; Snowflake's takes a NULL given for it"),
]

# Differences of the families being mended on another branch: (family, engines, the statement
# sets, a difference's pattern). Cleared as the mends merge.
OPEN = [
]


def translated(case, engine):
    """The texts transpile writes for the engine, and whether it noted anything."""
    with warnings.catch_warnings(record=True) as notes:
        warnings.simplefilter("always")
        texts = m.transpile(case.sql, read=case.source, write=engine)
    return texts, [str(note.message) for note in notes]


def excused(case, engine, line):
    """Why a difference is no fault: "limit" (an engine's), "open" (a family being mended), or
    None."""
    for engines, cases, pattern, _ in LIMITS:
        if engine in engines and re.search(cases, case.id) and re.search(pattern, line):
            return "limit"
    for _, engines, cases, pattern in OPEN:
        if engine in engines and re.search(cases, case.id) and re.search(pattern, line):
            return "open"
    return None


def outcome(case, engine, catalogue):
    """("right" | "noted" | "limit" | "open" | "silent", the differences, the notes)."""
    try:
        texts, notes = translated(case, engine)
    except (m.ParseError, m.TranspileError, m.GenerateError) as error:
        return "noted", [], [f"refused: {error}"]
    lines = ddl_catalogues.build(catalogue, texts)
    lines += ddl_catalogues.differences(catalogue, case.tables)
    if not lines:
        return "right", [], notes
    if notes:
        return "noted", lines, notes
    reasons = {excused(case, engine, line) for line in lines}
    if None in reasons:
        return "silent", lines, notes
    return ("open" if "open" in reasons else "limit"), lines, notes


@pytest.mark.parametrize("engine", ENGINES)
def test_translated_ddl_builds_the_schema_the_source_meant(engine, ddl_catalogue):
    catalogue = ddl_catalogue(engine)
    counts, faults = {}, []
    for case in CASES:
        kind, lines, notes = outcome(case, engine, catalogue)
        counts.setdefault(case.source, Counter())[kind] += 1
        if kind == "silent":
            faults.append(f"{case.id} into {engine}:\n    " + "\n    ".join(lines))
    total = sum(counts.values(), Counter())
    print(f"\n{engine}: {len(CASES)} statement sets: right {total['right']}, noted {total['noted']}, silent "
          f"{total['silent'] + total['limit'] + total['open']} (engine limits {total['limit']}, open {total['open']},"
          f" faults {total['silent']})")
    for source in SOURCES:
        c = counts.get(source, Counter())
        print(f"  from {source}: right {c['right']}, noted {c['noted']}, limits {c['limit']}, open {c['open']},"
              f" faults {c['silent']}")
    assert not faults, "\n".join(faults)


OWN_ENGINES = {"postgres": "postgres", "mysql": "mysql", "sqlite": "sqlite"}


@pytest.mark.parametrize("case", [c for c in CASES if c.source in OWN_ENGINES], ids=lambda c: c.id)
def test_the_source_engine_builds_the_schema_written_beside_it(case, ddl_catalogue):
    """The schema worked out by hand is what the source's own engine builds from the text."""
    catalogue = ddl_catalogue(OWN_ENGINES[case.source])
    statements = [sql.strip() for sql in case.sql.split(";") if sql.strip()]
    lines = ddl_catalogues.build(catalogue, statements) + ddl_catalogues.differences(catalogue, case.tables)
    assert not lines, "\n".join(lines)


# An expression index of DuckDB and of MySQL 8 (whose key stands in its own parentheses) is
# built on each engine with its expression, translated as any expression is. MariaDB has no
# index of an expression (an engine limit), and MySQL 8 is no engine here.
EXPRESSION_INDEXES = [
    ("duckdb", "CREATE TABLE t (id INTEGER PRIMARY KEY, a INTEGER, b VARCHAR); CREATE INDEX i_sum ON t ((a + 1), abs(a))"),
    ("mysql", "CREATE TABLE t (id INT NOT NULL PRIMARY KEY, a INT, b VARCHAR(50)); CREATE INDEX i_sum ON t ((a + 1), (abs(a)))"),
]


@pytest.mark.parametrize("engine", ["postgres", "duckdb", "sqlite"])
@pytest.mark.parametrize("source, sql", EXPRESSION_INDEXES)
def test_expression_indexes_build_with_their_expressions(source, sql, engine, ddl_catalogue):
    catalogue = ddl_catalogue(engine)
    meant = {"t": Meant("id integer!, a integer, b text", primary="id", fill={"id": "1"}, indexes={"i_sum": "a + 1, abs(a)"})}
    texts = [text for statement in sql.split(";")
             for text in m.transpile(statement, read=source, write=engine, unsupported_level="raise")]
    lines = ddl_catalogues.build(catalogue, texts) + ddl_catalogues.differences(catalogue, meant)
    assert not lines, (texts, lines)
