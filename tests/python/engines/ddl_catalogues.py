"""What DDL built on an engine, read back from the engine's own catalogue in one shape for all
four engines (SQLite, PostgreSQL, MariaDB, DuckDB), so that a schema built from a translation
can be compared with the one its source meant. `catalogue(name)` gives the engine's reader; its
`fresh()` starts an empty schema (SQLite: a new in-memory database; PostgreSQL: the schema of
postgres_catalogue made anew; MariaDB: a database made anew; DuckDB: a schema made anew), after
which `execute(sql)` runs the statements and `relations()`, `table(name)` and `view(name)` read
what they left:

- columns in order, each with its type's family (FAMILIES) and nullability;
- the primary key, the unique keys (constraints and unique indexes on plain columns), the
  foreign keys with their ON DELETE action, and the named indexes with their keys (as the
  engine stores them, normalised by `normal_expression`) and predicate;
- the table's and its columns' comments.

`insert(table, values)` adds a row (values as SQL literals; none for the default-filled row)
and gives the engine's error text or None; `rows(table, columns)` gives the rows back, and
`normal_value(family, value)` makes a value of a family comparable across the engines'
drivers."""

import datetime
import json
import re
import sqlite3
import uuid
from dataclasses import dataclass, field
from decimal import Decimal

from engines import postgres_catalogue, servers, session

# The families a column's type falls in. A decimal carries its scale ("decimal:2"); a decimal of
# scale 0 holds integers and counts as one. Anything else is "other:<the engine's type>".
FAMILIES = ("integer", "decimal:<scale>", "float", "text", "boolean", "date", "time", "timestamp", "uuid", "json",
            "binary", "bit", "interval", "array", "struct", "map")

# Families an engine has no type of its own for, and the family it keeps their values in: a
# column of the family built there in that one is the schema the source meant.
STAND_INS = {
    "sqlite": {
        "boolean": ("integer", "SQLite has no boolean type: TRUE and FALSE are the integers 1 and 0"),
        "struct": ("text", "SQLite keeps a struct as a JSON object in text"),
        "array": ("text", "SQLite keeps an array as a JSON array in text"),
        "map": ("text", "SQLite keeps a map as a JSON object in text"),
        "uuid": ("text", "SQLite has no UUID type"),
        "json": ("text", "SQLite keeps JSON documents in text"),
        "date": ("text", "SQLite keeps dates in text"),
        "timestamp": ("text", "SQLite keeps timestamps in text"),
        "time": ("text", "SQLite keeps times in text"),
    },
    "mysql": {
        "uuid": ("text", "MySQL has no UUID type (MariaDB's is its own); a UUID is kept in CHAR(36)"),
        "boolean": ("integer", "MySQL's BOOLEAN is TINYINT(1), which holds other integers too"),
        "struct": ("json", "MySQL keeps a struct as a JSON object"),
        "array": ("json", "MySQL has no array type: an array is kept as a JSON array"),
        "map": ("json", "MySQL keeps a map as a JSON object"),
    },
    "postgres": {
        "struct": ("json", "a PostgreSQL composite type is a schema object of its own: a struct is kept as a JSON object"),
    },
    "duckdb": {},
}


def stands_for(engine, built, meant):
    """Whether a column of family `built` on the engine is what a column of family `meant` is."""
    if built == meant:
        return True
    # Either of two families ("integer|boolean"): MySQL's BOOLEAN, a TINYINT(1), is an integer
    # where an engine's boolean would read its integers as TRUE, PostgreSQL's boolean otherwise.
    if "|" in meant:
        return any(stands_for(engine, built, one) for one in meant.split("|"))
    # A decimal of 19 places or more keeps what one of any scale is given here: every 64-bit
    # integer and a double's places; SQLite keeps no decimal's scale.
    places = re.fullmatch(r"decimal:(\d+)", built)
    if meant == "decimal:any" and places and (int(places.group(1)) >= 19 or engine == "sqlite"):
        return True
    stand_in = STAND_INS[engine].get(meant)
    return stand_in is not None and stand_in[0] == built


class EngineError(Exception):
    """A statement the engine refused; the message is the engine's."""


@dataclass(frozen=True)
class Column:
    name: str
    family: str
    nullable: bool


@dataclass(frozen=True)
class Index:
    unique: bool
    keys: tuple  # normalised key expressions, each with " desc" when descending
    where: str | None = None


@dataclass(frozen=True)
class ForeignKey:
    columns: tuple
    table: str
    referenced: tuple
    on_delete: str  # "no action" (RESTRICT is the same for a statement's end), "cascade", "set null", "set default"


@dataclass
class Table:
    columns: list
    primary: tuple = ()
    unique: frozenset = frozenset()
    foreign: frozenset = frozenset()
    indexes: dict = field(default_factory=dict)
    comments: dict = field(default_factory=dict)  # None for the table's own, else the column's name


# ---- type families ----

_INTEGER_NAMES = ("tinyint", "smallint", "mediumint", "int", "integer", "bigint", "hugeint", "int2", "int4", "int8",
                  "utinyint", "usmallint", "uinteger", "ubigint", "uhugeint", "serial", "bigserial", "smallserial")
_FLOAT_NAMES = ("real", "float", "double", "double precision", "float4", "float8")
_TEXT_NAMES = ("text", "varchar", "char", "character", "character varying", "bpchar", "string", "tinytext", "mediumtext",
               "longtext", "nvarchar", "nchar", "clob", "enum", "set")
_TIMESTAMP_NAMES = ("timestamp", "timestamp without time zone", "timestamp with time zone", "timestamptz", "datetime",
                    "timestamp_s", "timestamp_ms", "timestamp_ns")
_BINARY_NAMES = ("bytea", "blob", "binary", "varbinary", "tinyblob", "mediumblob", "longblob")
_NAMED = {
    **dict.fromkeys(_INTEGER_NAMES, "integer"), **dict.fromkeys(_FLOAT_NAMES, "float"),
    **dict.fromkeys(_TEXT_NAMES, "text"), **dict.fromkeys(_TIMESTAMP_NAMES, "timestamp"),
    **dict.fromkeys(_BINARY_NAMES, "binary"),
    "boolean": "boolean", "bool": "boolean", "date": "date", "time": "time", "time without time zone": "time",
    "uuid": "uuid", "json": "json", "jsonb": "json", "bit": "bit", "bit varying": "bit", "varbit": "bit",
    "interval": "interval", "struct": "struct", "map": "map",
}


def family(type_text):
    """The family of a type as an engine names it (PostgreSQL's format_type, MariaDB's
    COLUMN_TYPE, SQLite's declared type, DuckDB's data_type)."""
    text = type_text.strip().lower()
    # DuckDB's fixed-size array is FLOAT[3].
    if re.search(r"\[\d*\]$", text) or text.startswith("array"):
        return "array"
    decimal = re.fullmatch(r"(?:decimal|numeric|number)\s*\(\s*\d+\s*(?:,\s*(\d+)\s*)?\)( unsigned)?", text)
    if decimal:
        scale = int(decimal.group(1) or 0)
        return "integer" if scale == 0 else f"decimal:{scale}"
    if text in ("decimal", "numeric"):
        return "decimal:any"
    base = re.sub(r"\s*\(.*?\)", "", text)  # lengths, precisions and enum values
    base = re.sub(r"\s+(unsigned|zerofill|signed)\b", "", base).strip()
    if base.startswith("enum"):
        return "text"
    # PostgreSQL's interval of fields (interval year to month) is an interval that keeps those.
    if base.startswith("interval"):
        return "interval"
    return _NAMED.get(base, f"other:{text}")


def sqlite_family(declared):
    """A SQLite column's family, from its declared type where its name is a known one that
    SQLite's type affinity keeps (a text family needs TEXT affinity: 'STRING' would turn '01'
    into 1), else from the affinity alone."""
    text = declared.strip().lower()
    if not text:
        return "other:none"
    named = family(text)
    affinity = _sqlite_affinity(text)
    if named == "text":
        return "text" if affinity == "text" else f"other:{text}"
    if named == "integer" and affinity not in ("integer", "numeric"):
        return f"other:{text}"
    if not named.startswith("other:"):
        return named
    return {"integer": "integer", "text": "text", "binary": "binary", "float": "float"}.get(affinity, f"other:{text}")


def _sqlite_affinity(declared):
    """SQLite's rules for the affinity of a declared type, in their order."""
    if "int" in declared:
        return "integer"
    if any(word in declared for word in ("char", "clob", "text")):
        return "text"
    if "blob" in declared:
        return "binary"
    if any(word in declared for word in ("real", "floa", "doub")):
        return "float"
    return "numeric"


# ---- expressions as the engines store them ----

def normal_expression(text):
    """An index key or predicate in one spelling: lower case, no quotes, no blanks, no casts to
    text (PostgreSQL adds them to literals and to varchar columns), no parentheses round a name,
    a literal or the whole."""
    text = text.strip().lower()
    text = re.sub(r'["`\[\]]', "", text)
    text = re.sub(r"::\s*(text|character varying|varchar|bpchar|integer|numeric|bigint|date)\b", "", text)
    text = re.sub(r"\s+", "", text)
    # SUBSTRING(x FROM a FOR b), as PostgreSQL writes it back, is the call substring(x, a, b).
    text = re.sub(r"substring\(([\w.]+)from(\d+)for(\d+)\)", r"substring(\1,\2,\3)", text)
    previous = None
    while previous != text:
        previous = text
        text = re.sub(r"(?<![\w)])\(([\w.']+)\)", r"\1", text)
        if text.startswith("(") and _closing(text, 0) == len(text) - 1:
            text = text[1:-1]
    return text


def _unquoted(text, start=0):
    """(position, character, depth of parentheses after it) of each character outside quotes."""
    depth, quote = 0, None
    for i in range(start, len(text)):
        c = text[i]
        if quote:
            quote = None if c == quote else quote
            continue
        if c in "'\"`":
            quote = c
            continue
        depth += {"(": 1, ")": -1}.get(c, 0)
        yield i, c, depth


def _closing(text, start):
    """The position of the parenthesis that closes the one at `start`."""
    return next((i for i, c, depth in _unquoted(text, start) if c == ")" and depth == 0), -1)


def _split_top_level(text):
    commas = [i for i, c, depth in _unquoted(text) if c == "," and depth == 0]
    bounds = zip([-1] + commas, commas + [len(text)])
    return [text[a + 1:b].strip() for a, b in bounds]


def normal_key(text, descending=None):
    """One index key: its expression normalised, " desc" after it when descending (read from
    the text where `descending` is None). A NULLS FIRST or LAST and a COLLATE are left out."""
    text = re.sub(r"\s+nulls\s+(first|last)\s*$", "", text.strip(), flags=re.I)
    text = re.sub(r"\s+collate\s+\S+", "", text, flags=re.I)
    order = re.search(r"\s+(asc|desc)\s*$", text, flags=re.I)
    if order:
        text = text[:order.start()]
        if descending is None:
            descending = order.group(1).lower() == "desc"
    return normal_expression(text) + (" desc" if descending else "")


def index_from_text(sql, unique):
    """The keys and predicate of a CREATE INDEX as its text says them (SQLite's and DuckDB's
    catalogues keep the statement's text)."""
    on = re.search(r"\bON\s+", sql, flags=re.I)
    opening = sql.index("(", on.end())
    closing = _closing(sql, opening)
    keys = tuple(normal_key(part) for part in _split_top_level(sql[opening + 1:closing]))
    rest = sql[closing + 1:].strip().rstrip(";")
    where = re.match(r"WHERE\s+(.*)$", rest, flags=re.I | re.S)
    return Index(unique, keys, normal_expression(where.group(1)) if where else None)


# ---- values ----

UUID_PATTERN = re.compile(r"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")


def normal_value(family_name, value):
    """A value read back from a column of the family, in one form for every engine's driver:
    booleans as bool (MySQL and SQLite give 0 and 1), decimals as Decimal, dates and times as
    ISO texts, UUIDs as lower-case texts, JSON as its parsed document, binaries as bytes."""
    if value is None:
        return None
    if isinstance(value, memoryview):
        value = bytes(value)
    if family_name == "boolean":
        if isinstance(value, (bytes, bytearray)):
            return int.from_bytes(value, "big") != 0
        if isinstance(value, str):
            return value.lower() in ("1", "t", "true")
        return bool(value)
    if family_name == "integer":
        return int(value) if not isinstance(value, (bytes, bytearray)) else int.from_bytes(value, "big")
    if family_name.startswith("decimal"):
        return Decimal(str(value)).normalize()
    if family_name == "float":
        return float(value)
    if family_name in ("date", "time", "timestamp"):
        if isinstance(value, (datetime.date, datetime.time)):
            value = value.isoformat(sep=" ") if isinstance(value, datetime.datetime) else value.isoformat()
        return str(value)
    if family_name == "uuid":
        return str(value).lower()
    if family_name == "json":
        return json.loads(value) if isinstance(value, (str, bytes)) else value
    if family_name == "binary":
        return bytes(value) if isinstance(value, (bytes, bytearray)) else str(value).encode()
    if isinstance(value, (bytes, bytearray)):
        return value.decode("utf-8", "replace")
    return value


# ---- the engines ----

def _on_delete(word):
    word = (word or "").lower().replace("_", " ")
    return "no action" if word in ("", "restrict", "no action", "a", "r") else {
        "c": "cascade", "n": "set null", "d": "set default"}.get(word, word)


class SqliteCatalogue:
    name = "sqlite"
    default_row = "DEFAULT VALUES"

    def __init__(self):
        self.connection = None

    def fresh(self):
        if self.connection:
            self.connection.close()
        self.connection = sqlite3.connect(":memory:", isolation_level=None)

    def execute(self, sql):
        try:
            return self.connection.execute(sql).fetchall()
        except sqlite3.Error as error:
            raise EngineError(str(error)) from None

    def relations(self):
        return {name: kind for name, kind in self.execute(
            "SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")}

    def _columns(self, name):
        # table_xinfo shows generated columns too (hidden 2 and 3); 1 is a virtual table's hidden one.
        return [row[:6] for row in self.execute(f'PRAGMA table_xinfo("{name}")') if row[6] != 1]

    def table(self, name):
        info = self._columns(name)
        keyed = sorted((row[5], row[1]) for row in info if row[5])
        primary = tuple(column for _, column in keyed)
        without_rowid = bool(self.execute(
            f"SELECT 1 FROM sqlite_master WHERE name = '{name}' AND sql LIKE '%WITHOUT%ROWID%'"))
        # The INTEGER PRIMARY KEY is the row id, which never holds NULL; so are a WITHOUT ROWID
        # table's key columns.
        rowid_alias = len(primary) == 1 and any(row[1] == primary[0] and row[2].upper() == "INTEGER" for row in info)
        columns = [Column(row[1], sqlite_family(row[2]),
                          not row[3] and not (row[5] and (rowid_alias or without_rowid))) for row in info]
        unique, indexes = set(), {}
        for _, index_name, is_unique, origin, partial in self.execute(f'PRAGMA index_list("{name}")'):
            keys = self.execute(f'PRAGMA index_xinfo("{index_name}")')
            key_columns = [row[2] for row in keys if row[5]]
            if origin == "pk":
                continue
            sql = self.execute(f"SELECT sql FROM sqlite_master WHERE type = 'index' AND name = '{index_name}'")
            if sql and sql[0][0]:
                indexes[index_name] = index_from_text(sql[0][0], bool(is_unique))
            if is_unique and not partial and None not in key_columns:
                unique.add(tuple(key_columns))
        foreign = {}
        for row in self.execute(f'PRAGMA foreign_key_list("{name}")'):
            foreign.setdefault(row[0], []).append(row)
        keys = set()
        for rows in foreign.values():
            rows.sort(key=lambda row: row[1])
            referenced = tuple(row[4] for row in rows)
            if None in referenced:  # REFERENCES p names the parent's primary key
                referenced = self.table(rows[0][2]).primary
            keys.add(ForeignKey(tuple(row[3] for row in rows), rows[0][2], referenced, _on_delete(rows[0][6])))
        return Table(columns, primary, frozenset(unique - {primary}), frozenset(keys), indexes, {})

    def view(self, name):
        return [row[1] for row in self._columns(name)]

    def stop(self):
        if self.connection:
            self.connection.close()


class PostgresCatalogue:
    name = "postgres"
    default_row = "DEFAULT VALUES"
    SCHEMA = postgres_catalogue.SCHEMA

    def __init__(self):
        self.connection = session.server("postgres").connect("ddl_catalogue")
        # An interval as its text: psycopg2's timedelta counts a month as 30 days, a year as 365.
        import psycopg2.extensions
        psycopg2.extensions.register_type(
            psycopg2.extensions.new_type((1186,), "INTERVAL_TEXT", lambda text, cursor: text), self.connection)

    def fresh(self):
        postgres_catalogue.fresh_schema(self.connection)

    def execute(self, sql):
        outcome = postgres_catalogue.run_statement(self.connection, sql)
        if outcome[0] == "error":
            raise EngineError(outcome[1])
        return outcome[1] or []

    def relations(self):
        return {name: "view" if kind in ("v", "m") else "table" for name, kind in self.execute(
            f"SELECT relname, relkind FROM pg_class WHERE relnamespace = '{self.SCHEMA}'::regnamespace "
            "AND relkind IN ('r', 'p', 'v', 'm')")}

    def _oid(self, name):
        return f"'{self.SCHEMA}.\"{name}\"'::regclass"

    def _columns(self, name):
        return self.execute(f"""
            SELECT attname, format_type(atttypid, atttypmod), NOT attnotnull, attnum FROM pg_attribute
            WHERE attrelid = {self._oid(name)} AND attnum > 0 AND NOT attisdropped ORDER BY attnum""")

    def _names(self, name, numbers):
        by_number = {number: column for column, _, _, number in self._columns(name)}
        return tuple(by_number[n] for n in numbers)

    def table(self, name):
        columns = [Column(column, self._family(type_text), nullable) for column, type_text, nullable, _ in
                   self._columns(name)]
        primary, unique, foreign = (), set(), set()
        for kind, keys, parent, parent_keys, on_delete in self.execute(f"""
                SELECT contype, conkey, confrelid::regclass::text, confkey, confdeltype FROM pg_constraint
                WHERE conrelid = {self._oid(name)} AND contype IN ('p', 'u', 'f')"""):
            if kind == "p":
                primary = self._names(name, keys)
            elif kind == "u":
                unique.add(self._names(name, keys))
            else:
                parent = parent.split(".")[-1].strip('"')
                foreign.add(ForeignKey(self._names(name, keys), parent, self._names(parent, parent_keys),
                                       _on_delete(on_delete)))
        indexes = {}
        for index_name, is_unique, primary_index, keys, options, predicate, count in self.execute(f"""
                SELECT c.relname, i.indisunique, i.indisprimary,
                       ARRAY(SELECT pg_get_indexdef(i.indexrelid, k, true) FROM generate_series(1, i.indnkeyatts) k),
                       i.indoption::int2[], pg_get_expr(i.indpred, i.indrelid), i.indnkeyatts
                FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid WHERE i.indrelid = {self._oid(name)}"""):
            if primary_index:
                continue
            keys = tuple(normal_key(key, bool(options[k] & 1)) for k, key in enumerate(keys))
            indexes[index_name] = Index(is_unique, keys, normal_expression(predicate) if predicate else None)
            if is_unique and not predicate and all(re.fullmatch(r"\w+", key) for key in keys):
                unique.add(keys)
        comments = {None if number == 0 else self._names(name, [number])[0]: text for number, text in self.execute(
            f"SELECT objsubid, description FROM pg_description WHERE objoid = {self._oid(name)}")}
        return Table(columns, primary, frozenset(unique - {primary}), frozenset(foreign), indexes, comments)

    def _family(self, type_text):
        # An enum type the schema made holds texts.
        kind = self.execute(f"SELECT typtype FROM pg_type WHERE oid = '{type_text}'::regtype")
        return "text" if kind and kind[0][0] == "e" else family(type_text)

    def view(self, name):
        return [row[0] for row in self._columns(name)]

    def stop(self):
        self.connection.close()


class MariaDbCatalogue:
    name = "mysql"
    default_row = "() VALUES ()"
    DATABASE = "ddl_catalogue"

    def __init__(self):
        self.connection = session.server("mysql").connect("tests")

    def fresh(self):
        for sql in (f"DROP DATABASE IF EXISTS {self.DATABASE}", f"CREATE DATABASE {self.DATABASE}", f"USE {self.DATABASE}"):
            self.execute(sql)

    def execute(self, sql):
        cursor = self.connection.cursor()
        try:
            cursor.execute(sql)
            return [tuple(row) for row in cursor.fetchall()] if cursor.description else []
        except Exception as error:  # pymysql's errors carry the server's code and text
            raise EngineError(str(error)) from None
        finally:
            cursor.close()

    def _where(self, name):
        return f"TABLE_SCHEMA = '{self.DATABASE}' AND TABLE_NAME = '{name}'"

    def relations(self):
        return {name: "view" if kind == "VIEW" else "table" for name, kind in self.execute(
            f"SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES WHERE TABLE_SCHEMA = '{self.DATABASE}'")}

    def table(self, name):
        # MariaDB's JSON is LONGTEXT with a CHECK of json_valid on the column.
        json_columns = {match.group(1) for (clause,) in self.execute(
            f"SELECT CHECK_CLAUSE FROM information_schema.CHECK_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = '{self.DATABASE}' "
            f"AND TABLE_NAME = '{name}'") if (match := re.fullmatch(r"json_valid\(`(\w+)`\)", clause))}
        columns = [Column(column, "json" if column in json_columns else family(type_text), nullable == "YES")
                   for column, type_text, nullable in self.execute(
                       f"SELECT COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE FROM information_schema.COLUMNS "
                       f"WHERE {self._where(name)} ORDER BY ORDINAL_POSITION")]
        keys = {}
        for index_name, non_unique, column, collation, sub_part in self.execute(
                f"SELECT INDEX_NAME, NON_UNIQUE, COLUMN_NAME, COLLATION, SUB_PART FROM information_schema.STATISTICS "
                f"WHERE {self._where(name)} ORDER BY INDEX_NAME, SEQ_IN_INDEX"):
            # A key prefix is the column's first characters, as another engine's substring is.
            key = (f"substring({column.lower()},1,{sub_part})" if sub_part else column.lower()) + \
                (" desc" if collation == "D" else "")
            keys.setdefault(index_name, (not non_unique, []))[1].append(key)
        primary = tuple(keys.pop("PRIMARY", (True, []))[1])
        indexes = {index_name: Index(is_unique, tuple(parts)) for index_name, (is_unique, parts) in keys.items()}
        unique = {index.keys for index in indexes.values() if index.unique and all(re.fullmatch(r"\w+", k) for k in index.keys)}
        foreign = {}
        for constraint, column, parent, parent_column, on_delete in self.execute(f"""
                SELECT k.CONSTRAINT_NAME, k.COLUMN_NAME, k.REFERENCED_TABLE_NAME, k.REFERENCED_COLUMN_NAME, r.DELETE_RULE
                FROM information_schema.KEY_COLUMN_USAGE k JOIN information_schema.REFERENTIAL_CONSTRAINTS r
                  ON r.CONSTRAINT_SCHEMA = k.CONSTRAINT_SCHEMA AND r.CONSTRAINT_NAME = k.CONSTRAINT_NAME
                WHERE k.TABLE_SCHEMA = '{self.DATABASE}' AND k.TABLE_NAME = '{name}' ORDER BY k.ORDINAL_POSITION"""):
            foreign.setdefault(constraint, []).append((column, parent, parent_column, on_delete))
        foreign_keys = frozenset(ForeignKey(tuple(r[0] for r in rows), rows[0][1], tuple(r[2] for r in rows),
                                            _on_delete(rows[0][3])) for rows in foreign.values())
        comments = {column: text for column, text in self.execute(
            f"SELECT COLUMN_NAME, COLUMN_COMMENT FROM information_schema.COLUMNS WHERE {self._where(name)}") if text}
        table_comment = self.execute(f"SELECT TABLE_COMMENT FROM information_schema.TABLES WHERE {self._where(name)}")
        if table_comment and table_comment[0][0]:
            comments[None] = table_comment[0][0]
        return Table(columns, primary, frozenset(unique - {primary}), foreign_keys, indexes, comments)

    def view(self, name):
        return [row[0] for row in self.execute(
            f"SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE {self._where(name)} ORDER BY ORDINAL_POSITION")]

    def stop(self):
        self.connection.close()


class DuckDbCatalogue:
    name = "duckdb"
    default_row = "DEFAULT VALUES"
    DATABASE = "ddl_catalogue"
    SCHEMA = "catalogue"

    def __init__(self):
        self.server = session.server("duckdb")
        self.connection = self.server.connect(self.DATABASE)

    def fresh(self):
        for sql in (f"USE {self.DATABASE}.main", f"DROP SCHEMA IF EXISTS {self.SCHEMA} CASCADE",
                    f"CREATE SCHEMA {self.SCHEMA}", f"USE {self.DATABASE}.{self.SCHEMA}"):
            self.execute(sql)

    def execute(self, sql):
        try:
            return self.server.execute(self.connection, sql)
        except servers.DuckDbError as error:
            raise EngineError(str(error)) from None

    def _where(self, name=None):
        where = f"database_name = '{self.DATABASE}' AND schema_name = '{self.SCHEMA}'"
        return where + (f" AND table_name = '{name}'" if name else "")

    def relations(self):
        tables = {name: "table" for (name,) in self.execute(f"SELECT table_name FROM duckdb_tables() WHERE {self._where()}")}
        views = {name: "view" for (name,) in self.execute(
            f"SELECT view_name FROM duckdb_views() WHERE {self._where()} AND NOT internal")}
        return {**tables, **views}

    def table(self, name):
        rows = self.execute(f"SELECT column_name, data_type, is_nullable, comment FROM duckdb_columns() "
                            f"WHERE {self._where(name)} ORDER BY column_index")
        columns = [Column(column, family(type_text), nullable) for column, type_text, nullable, _ in rows]
        comments = {column: text for column, _, _, text in rows if text}
        primary, unique, foreign = (), set(), set()
        for kind, names, parent, parent_names in self.execute(
                f"SELECT constraint_type, constraint_column_names, referenced_table, referenced_column_names "
                f"FROM duckdb_constraints() WHERE {self._where(name)}"):
            if kind == "PRIMARY KEY":
                primary = tuple(names)
            elif kind == "UNIQUE":
                unique.add(tuple(names))
            elif kind == "FOREIGN KEY":
                # DuckDB has no referential actions: a delete of a referenced row fails.
                foreign.add(ForeignKey(tuple(names), parent, tuple(parent_names), "no action"))
        indexes = {}
        for index_name, is_unique, sql in self.execute(
                f"SELECT index_name, is_unique, sql FROM duckdb_indexes() WHERE {self._where(name)}"):
            indexes[index_name] = index_from_text(sql, is_unique)
            if is_unique and all(re.fullmatch(r"\w+", key) for key in indexes[index_name].keys):
                unique.add(indexes[index_name].keys)
        table_comment = self.execute(f"SELECT comment FROM duckdb_tables() WHERE {self._where(name)}")
        if table_comment and table_comment[0][0]:
            comments[None] = table_comment[0][0]
        return Table(columns, primary, frozenset(unique - {primary}), frozenset(foreign), indexes, comments)

    def view(self, name):
        return [row[0] for row in self.execute(
            f"SELECT column_name FROM duckdb_columns() WHERE {self._where(name)} ORDER BY column_index")]

    def stop(self):
        pass


CATALOGUES = {"duckdb": DuckDbCatalogue, "postgres": PostgresCatalogue, "mysql": MariaDbCatalogue,
              "sqlite": SqliteCatalogue}


def catalogue(name):
    """The engine's catalogue reader; servers.ServerUnavailable where the engine cannot start."""
    return CATALOGUES[name]()


def insert(engine, table, values):
    """Adds a row of `values` (column to SQL literal; none for the default-filled row): the
    engine's error text, or None."""
    if values:
        names = ", ".join(values)
        sql = f"INSERT INTO {table} ({names}) VALUES ({', '.join(values.values())})"
    else:
        sql = f"INSERT INTO {table} {engine.default_row}"
    try:
        engine.execute(sql)
    except EngineError as error:
        return str(error)
    return None


def rows(engine, table, columns, order=None):
    """The table's rows of the columns, in the order of `order` where given."""
    sql = f"SELECT {', '.join(columns)} FROM {table}" + (f" ORDER BY {order}" if order else "")
    return [tuple(row) for row in engine.execute(sql)]


def is_uuid(value):
    try:
        return UUID_PATTERN.match(str(uuid.UUID(str(value)))) is not None
    except ValueError:
        return False


# ---- the schema a source meant, and how a built one differs from it ----

CLOCK = "<the clock's value>"  # a default of the current date or time
NEW_UUID = "<a new UUID>"  # a default of a random UUID
NEW_GUID = "<a new GUID's bytes>"  # a default of 16 new bytes (Oracle's SYS_GUID)
USER_NAME = "<the session's user>"  # a default of the current user's name, as the engine spells it
ZONE_NAME = "<the session's time zone>"  # a default of the session's time zone, as its IANA name ('Etc/UTC')


@dataclass
class Meant:
    """A table as its source's catalogue holds it.

    columns: "name family[!]" in order, "!" for NOT NULL (families as FAMILIES names them);
    fill: the columns of the default-filled insert, each with an SQL literal; defaults: the
    values the others then hold (NULL unless given; CLOCK, NEW_UUID for the clock's or a new
    UUID); numbered: (column, first, second): a second insert of `again` (or `fill`) numbers the
    column so, (column,) where only the two numbers must differ; checks: (taken, refused) pairs
    of columns over `fill`, a row the table's checks take and one they refuse; foreign:
    "a, b -> parent(x, y) [cascade | set null | set default]"; indexes: name ->
    "[unique] key, key desc [where predicate]"; comments: None (the table's) or a column name
    to its text."""

    columns: str
    primary: str = ""
    unique: tuple = ()
    fill: dict = field(default_factory=dict)
    defaults: dict = field(default_factory=dict)
    numbered: tuple = ()
    again: dict | None = None
    checks: tuple = ()
    foreign: tuple = ()
    indexes: dict = field(default_factory=dict)
    comments: dict = field(default_factory=dict)

    def column_list(self):
        columns = []
        for item in self.columns.split(","):
            name, family_name = item.split()
            columns.append(Column(name, family_name.rstrip("!"), not family_name.endswith("!")))
        return columns


@dataclass
class MeantView:
    """A view: its columns' names in order."""

    columns: str


def _names(text):
    return tuple(name.strip() for name in text.split(",") if name.strip())


def _foreign_key(text):
    match = re.fullmatch(r"\s*(.+?)\s*->\s*(\w+)\s*\((.+?)\)\s*(cascade|set null|set default)?\s*", text)
    return ForeignKey(_names(match.group(1)), match.group(2), _names(match.group(3)), match.group(4) or "no action")


def _index(text):
    match = re.fullmatch(r"\s*(unique\s+)?(.+?)(?:\s+where\s+(.+))?\s*", text, flags=re.S)
    return Index(bool(match.group(1)), tuple(normal_key(key) for key in _split_top_level(match.group(2))),
                 normal_expression(match.group(3)) if match.group(3) else None)


def literal_value(sql):
    """The value of an SQL literal of a fill."""
    text = sql.strip()
    if text.upper() in ("TRUE", "FALSE"):
        return text.upper() == "TRUE"
    if text.upper() == "NULL":
        return None
    if text.startswith("'"):
        return text[1:-1].replace("''", "'")
    return Decimal(text) if "." in text else int(text)


# The clock's value as each family holds it: a text one as SQLite's CURRENT_TIMESTAMP writes it.
_CLOCK_TEXTS = {"date": r"\d{4}-\d\d-\d\d", "text": r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d",
                "timestamp": r"\d{4}-\d\d-\d\d[ T]\d\d:\d\d:\d\d(\.\d+)?([+-]\d\d(:\d\d)?)?"}


def _value_fault(column, meant, built):
    """None where the built value is the meant one."""
    if meant is CLOCK:
        ok = built is not None and re.fullmatch(_CLOCK_TEXTS.get(column.family, ".*"), str(built)) is not None
    elif meant is NEW_UUID:
        ok = built is not None and is_uuid(built)
    elif meant is NEW_GUID:
        ok = isinstance(built, (bytes, memoryview)) and len(bytes(built)) == 16
    elif meant is USER_NAME:
        ok = isinstance(built, str) and built != ""
    elif meant is ZONE_NAME:
        ok = isinstance(built, str) and re.fullmatch(r"UTC|[A-Z][A-Za-z_]+(/[A-Za-z0-9_+-]+)+", built) is not None
    else:
        ok = normal_value(column.family, meant) == built if meant is not None else built is None
    return None if ok else f"{column.name} is {built!r}, meant {meant!r}"


def build(engine, statements):
    """Runs the statements in order on the engine's fresh schema: the failures, as
    "statement N failed: message"."""
    engine.fresh()
    failures = []
    for number, sql in enumerate(statements, 1):
        try:
            engine.execute(sql)
        except EngineError as error:
            failures.append(f"statement {number} failed: {str(error).splitlines()[0]}")
    return failures


def differences(engine, meant):
    """How the schema the engine holds differs from the meant one (table or view name to
    Meant or MeantView), each difference a line; the probes' rows are inserted into it."""
    found = []
    relations = engine.relations()
    for name in sorted(set(relations) - set(meant)):
        found.append(f"{name}: made, not meant")
    for name, record in meant.items():
        kind = "view" if isinstance(record, MeantView) else "table"
        if relations.get(name) != kind:
            found.append(f"{name}: no {kind}" + (f" (a {relations[name]})" if name in relations else ""))
        elif kind == "view":
            if engine.view(name) != list(_names(record.columns)):
                found.append(f"{name}: view columns {engine.view(name)}, meant {list(_names(record.columns))}")
        else:
            found += [f"{name}: {line}" for line in _table_differences(engine, name, record)]
    return found


def _table_differences(engine, name, meant):
    built = engine.table(name)
    columns = meant.column_list()
    by_name = {column.name: column for column in built.columns}
    lines = []
    if [c.name for c in built.columns] != [c.name for c in columns]:
        lines.append(f"columns {[c.name for c in built.columns]}, meant {[c.name for c in columns]}")
    for column in columns:
        other = by_name.get(column.name)
        if not other:
            continue
        if not stands_for(engine.name, other.family, column.family):
            lines.append(f"column {column.name} is {other.family}, meant {column.family}")
        if other.nullable != column.nullable:
            lines.append(f"column {column.name} is {'' if other.nullable else 'NOT '}NULL, meant "
                         f"{'' if column.nullable else 'NOT '}NULL")
    if built.primary != _names(meant.primary):
        lines.append(f"primary key {built.primary}, meant {_names(meant.primary)}")
    meant_unique = frozenset(_names(u) if isinstance(u, str) else u for u in meant.unique)
    if built.unique != meant_unique:
        lines.append(f"unique keys {sorted(built.unique)}, meant {sorted(meant_unique)}")
    meant_foreign = frozenset(_foreign_key(text) for text in meant.foreign)
    if built.foreign != meant_foreign:
        lines.append(f"foreign keys {sorted(map(str, built.foreign))}, meant {sorted(map(str, meant_foreign))}")
    for index_name, text in meant.indexes.items():
        if built.indexes.get(index_name) != _index(text):
            lines.append(f"index {index_name} is {built.indexes.get(index_name)}, meant {_index(text)}")
    meant_comments = dict(meant.comments)
    if built.comments != meant_comments:
        lines.append(f"comments {built.comments}, meant {meant_comments}")
    # Rows are probed only where the columns are the meant ones.
    if set(by_name) != {c.name for c in columns}:
        return lines
    return lines + _probe_differences(engine, name, meant, columns)


def _probe_differences(engine, name, meant, columns):
    """The default-filled insert's values, the numbering of a second insert, and the rows the
    checks take and refuse."""
    lines = []
    error = insert(engine, name, meant.fill)
    if error:
        return [f"the default-filled insert failed: {error.splitlines()[0]}"]
    numbered = meant.numbered[0] if meant.numbered else None
    [row] = rows(engine, name, [c.name for c in columns]) or [None]
    for column, built in zip(columns, row):
        if column.name == numbered:
            continue
        meant_value = literal_value(meant.fill[column.name]) if column.name in meant.fill else \
            meant.defaults.get(column.name)
        fault = _value_fault(column, meant_value, normal_value(column.family, built))
        if fault:
            lines.append(f"the default-filled insert: {fault}")
    if numbered:
        error = insert(engine, name, meant.fill if meant.again is None else meant.again)
        numbers = [value for (value,) in rows(engine, name, [numbered], order=numbered)] if not error else []
        meant_numbers = list(meant.numbered[1:])
        if error or None in numbers or len(set(numbers)) != 2 or (meant_numbers and numbers != meant_numbers):
            lines.append(f"a second insert numbers {numbered} {numbers or error.splitlines()[0]}, meant "
                         f"{meant_numbers or 'two numbers'}")
    for taken, refused in meant.checks:
        if error := insert(engine, name, {**meant.fill, **taken}):
            lines.append(f"the row {taken} is refused: {error.splitlines()[0]}")
        if not insert(engine, name, {**meant.fill, **refused}):
            lines.append(f"the row {refused} is taken")
    return lines
