"""Tables of a data set created on an engine and filled, in as few round trips as each client
allows."""

import datetime
import types
from decimal import Decimal


def insert_rows(engine, connection, table, width, rows):
    if engine == "duckdb":
        connection.insert(table, rows)
        return
    cursor = connection.cursor()
    try:
        if engine == "postgres":
            from psycopg2.extras import execute_values

            execute_values(cursor, f"INSERT INTO {table} VALUES %s", rows, page_size=2000)
        else:
            # pymysql sends an executemany of one INSERT ... VALUES as multi-row statements.
            marks = ", ".join(["?" if engine == "sqlite" else "%s"] * width)
            cursor.executemany(f"INSERT INTO {table} VALUES ({marks})", rows)
    finally:
        cursor.close()
    if engine == "sqlite":
        connection.commit()


def engine_value(engine, value):
    """SQLite has no decimal or date type: amounts go in as REAL and dates as ISO texts, which
    compare and sort as dates do."""
    if engine == "sqlite":
        if isinstance(value, Decimal):
            return float(value)
        if isinstance(value, datetime.date):
            return value.isoformat(sep=" ") if isinstance(value, datetime.datetime) else value.isoformat()
    return value


def create_statements(types, columns, primary_keys, indexes):
    """CREATE TABLE for each table of `columns` (name to (column, kind) pairs; kind "textN" is
    a text of at most N characters, the others keys of `types`), then CREATE INDEX for each
    (table, columns) of `indexes`."""
    def column_type(kind):
        return types["text"].format(kind[4:]) if kind.startswith("text") else types[kind]

    for table, table_columns in columns.items():
        body = ", ".join(f"{name} {column_type(kind)}" for name, kind in table_columns)
        yield f"CREATE TABLE {table} ({body}, PRIMARY KEY ({primary_keys.get(table, table_columns[0][0])}))"
    for i, (table, indexed) in enumerate(indexes):
        yield f"CREATE INDEX {table}_{i} ON {table} ({indexed})"


def load_tables(engine, connection, statements, columns, rows):
    cursor = connection.cursor()
    for statement in statements:
        cursor.execute(statement)
    cursor.close()
    for table, table_columns in columns.items():
        insert_rows(engine, connection, table, len(table_columns),
                    [tuple(engine_value(engine, v) for v in row) for row in rows[table]])


def fixed_tables(name, statements=()):
    """A data set of its own name whose tables are made by the same statements on every engine."""
    def load(engine, connection, rows):
        cursor = connection.cursor()
        for statement in statements:
            cursor.execute(statement)
        connection.commit()
        cursor.close()

    return types.SimpleNamespace(NAME=name, load=load, build_rows=lambda: [])


# A text of a few characters: SQLite's TEXT has no bound.
SHORT_TEXT = {"sqlite": "TEXT", "postgres": "VARCHAR(20)", "mysql": "VARCHAR(20)", "duckdb": "VARCHAR(20)"}
JSON_DOCUMENT = {"sqlite": "TEXT", "postgres": "JSON", "mysql": "LONGTEXT", "duckdb": "JSON"}


def rows_table(name, table, columns, rows, statements=None):
    """A data set of its own name: `table` of `columns`, (name, type) pairs whose type is given
    per engine as {engine: type} where the engines differ, filled with `rows`; then, on each
    engine `statements` ({engine: [...]}) names, its statements."""
    return rows_tables(name, [(table, columns, rows)], statements)


def rows_tables(name, tables, statements=None):
    """The same with several tables: `tables` holds (table, columns, rows) triples."""
    def load(engine, connection, rows):
        cursor = connection.cursor()
        for table, columns, _ in tables:
            body = ", ".join(f"{column} {kind if isinstance(kind, str) else kind[engine]}" for column, kind in columns)
            cursor.execute(f"CREATE TABLE {table} ({body})")
        cursor.close()
        for (table, columns, _), table_rows in zip(tables, rows):
            insert_rows(engine, connection, table, len(columns),
                        [tuple(engine_value(engine, v) for v in row) for row in table_rows])
        cursor = connection.cursor()
        for statement in (statements or {}).get(engine, ()):
            cursor.execute(statement)
        connection.commit()
        cursor.close()

    return types.SimpleNamespace(NAME=name, load=load, build_rows=lambda: [table_rows for _, _, table_rows in tables])
