"""A small table of awkward values (NULLs, an empty text, a text with trailing blanks, negative
numbers) that the engine tests of single calls read as `vals (id, s, n, x)`."""

import types
from decimal import Decimal

from engines.loading import engine_value, insert_rows

VALUES = [
    (1, "abc", 7, Decimal("2.5")),
    (2, "", -7, Decimal("-2.5")),
    (3, None, None, None),
    (4, "ab  ", 0, Decimal("0.5")),
    (5, "Hello World", 3, Decimal("-1.5")),
]


def _load(engine, connection, rows):
    text, number = {"sqlite": ("TEXT", "REAL"), "postgres": ("VARCHAR(20)", "NUMERIC(6, 2)"),
                    "mysql": ("VARCHAR(20)", "DECIMAL(6, 2)")}[engine]
    cursor = connection.cursor()
    cursor.execute(f"CREATE TABLE vals (id INTEGER, s {text}, n INTEGER, x {number})")
    cursor.close()
    insert_rows(engine, connection, "vals", 4, [tuple(engine_value(engine, v) for v in row) for row in rows])


def value_table(name):
    """The table as a data set of its own name (one database per name on every engine)."""
    return types.SimpleNamespace(NAME=name, load=_load, build_rows=lambda: VALUES)
