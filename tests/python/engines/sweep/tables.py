"""The two small tables every generated query reads, the same rows on every engine: `t` of a
dozen rows holding the values where engines differ (NULLs, 0, negatives, ties at a half, a
large number, empty, padded and mixed-case texts, month ends, 29 February, year boundaries,
duplicate and NULL group keys, JSON of several shapes), and `u`, keys some of t.i meets and a
NULL, for IN, EXISTS and set operations. `id` is unique: the tiebreaker of every order."""

import datetime
from decimal import Decimal

from engines.loading import rows_tables

# MariaDB compares texts by its collation, ignoring case and trailing blanks by default: a
# server setting, not syntax, which no translation changes. Its columns and connection use the
# binary collation without padding, which compares as the other engines do.
MARIADB_COLLATION = "utf8mb4_nopad_bin"
_TEXT = {"sqlite": "TEXT", "postgres": "VARCHAR(20)", "mysql": f"VARCHAR(20) COLLATE {MARIADB_COLLATION}",
         "duckdb": "VARCHAR"}
_INTEGER = "INTEGER"
_DECIMAL = {"sqlite": "REAL", "postgres": "NUMERIC(12, 2)", "mysql": "DECIMAL(12, 2)", "duckdb": "DECIMAL(12, 2)"}
_DOUBLE = {"sqlite": "REAL", "postgres": "DOUBLE PRECISION", "mysql": "DOUBLE", "duckdb": "DOUBLE"}
_DATE = {"sqlite": "TEXT", "postgres": "DATE", "mysql": "DATE", "duckdb": "DATE"}
_TIMESTAMP = {"sqlite": "TEXT", "postgres": "TIMESTAMP", "mysql": "DATETIME", "duckdb": "TIMESTAMP"}
_JSON = {"sqlite": "TEXT", "postgres": "JSON", "mysql": f"LONGTEXT COLLATE {MARIADB_COLLATION}", "duckdb": "JSON"}
_BOOLEAN = {"sqlite": "INTEGER", "postgres": "BOOLEAN", "mysql": "BOOLEAN", "duckdb": "BOOLEAN"}


def _day(text):
    return datetime.date.fromisoformat(text)


def _at(text):
    return datetime.datetime.fromisoformat(text)


T_COLUMNS = [("id", _INTEGER), ("g", _TEXT), ("i", _INTEGER), ("n", _DECIMAL), ("f", _DOUBLE), ("s", _TEXT),
             ("d", _DATE), ("ts", _TIMESTAMP), ("j", _JSON), ("b", _BOOLEAN)]
T_ROWS = [
    (1, "a", 7, Decimal("2.50"), 2.5, "abc", _day("2024-01-31"), _at("2024-01-31 23:59:59"),
     '{"a": {"b": "x"}, "k": [1, 2, 3], "n": 1}', True),
    (2, "a", -7, Decimal("-2.50"), -2.5, "", _day("2024-02-29"), _at("2024-02-29 12:00:00"),
     '{"a": {"b": "y"}, "k": [], "n": 2.5}', False),
    (3, "b", 0, Decimal("0.50"), 0.5, None, _day("2023-02-28"), None, None, None),
    (4, "b", None, Decimal("-0.50"), -0.5, "ab  ", _day("2023-12-31"), _at("2024-03-01 00:00:00"), '{"a": null}', True),
    (5, "B", 2, Decimal("1.25"), 1.5, "  pad", _day("2024-01-01"), _at("2023-12-31 23:59:59"),
     '{"a": {"b": "z"}, "n": 3, "k": [4]}', False),
    (6, None, 2, Decimal("0.00"), 0.0, "Hello World", None, _at("2024-12-31 08:15:30"), '{"k": [5, 6], "n": -3}', True),
    (7, "", 5, None, None, "MiXeD", _day("2024-03-31"), _at("2000-02-29 06:30:00"), '[1, 2]', None),
    (8, "a ", -1, Decimal("3.75"), -3.75, "x,y,z", _day("2000-02-29"), _at("1999-12-31 00:00:00"),
     '{"a": {"b": ""}, "n": 0}', False),
    (9, "c", 1000000, Decimal("12345678.90"), 123456789.25, "a%b_c", _day("1999-12-31"), _at("2024-02-29 23:00:00"),
     '{"s": "Q", "n": 12}', True),
    (10, None, None, Decimal("-1.50"), 0.1, "abc", _day("2024-12-31"), _at("2024-01-01 00:00:00"),
     '{"a": {"b": "x"}, "n": null}', None),
    (11, "b", 3, Decimal("2.50"), 2.5, "ABC", _day("2024-02-29"), _at("2023-02-28 17:45:00"), '{}', False),
    (12, "A", -3, Decimal("0.05"), 1234.5678, "a b", _day("2023-03-01"), _at("2023-03-01 01:02:03"),
     '{"a": {"b": "w"}, "k": [0], "n": -0.5}', True),
]
U_COLUMNS = [("k", _INTEGER), ("v", _TEXT)]
U_ROWS = [(1, "p"), (2, "q"), (None, "r"), (7, "s"), (2, "Q")]

# MariaDB's literals and functions' texts take the connection's collation.
_STATEMENTS = {"mysql": [f"SET NAMES utf8mb4 COLLATE {MARIADB_COLLATION}"]}

TABLES = rows_tables("engine_sweep", [("t", T_COLUMNS, T_ROWS), ("u", U_COLUMNS, U_ROWS)], _STATEMENTS)
