"""A small table of awkward values (NULLs, an empty text, a text with trailing blanks, negative
numbers) that the engine tests of single calls read as `vals (id, s, n, x)`."""

from decimal import Decimal

from engines.loading import SHORT_TEXT, rows_table

VALUES = [
    (1, "abc", 7, Decimal("2.5")),
    (2, "", -7, Decimal("-2.5")),
    (3, None, None, None),
    (4, "ab  ", 0, Decimal("0.5")),
    (5, "Hello World", 3, Decimal("-1.5")),
]

NUMBER = {"sqlite": "REAL", "postgres": "NUMERIC(6, 2)", "mysql": "DECIMAL(6, 2)", "duckdb": "DECIMAL(6, 2)"}


def value_table(name):
    """The table as a data set of its own name (one database per name on every engine)."""
    return rows_table(name, "vals", [("id", "INTEGER"), ("s", SHORT_TEXT), ("n", "INTEGER"), ("x", NUMBER)], VALUES)
