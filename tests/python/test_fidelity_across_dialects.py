"""Translations between dialects that must keep a query's value, run on the real engines: each
row's value is the source engine's own (checked there too where the source is one of the
engines; DuckDB's by its documented rules), and every target gives it or refuses the case
with the unsupported note its transpile records. Families: functions the target lacks, MySQL's
and SQLite's truth values and texts read as numbers or dates, SQLite's 64-bit integers, its
remainders, zero divisors and date modifiers, MySQL's unsigned bits, and DuckDB's casts to JSON
reaching SQLite."""

import datetime

from engines import known_values
from engines.loading import SHORT_TEXT, rows_table

VALUES = [
    (1, "abc", 7),
    (2, "", -7),
    (3, None, None),
    (4, "b12", 0),
    (5, "Hello World", 3),
]


VALUE_TABLE = rows_table("fidelity_across", "vals", [("id", "INTEGER"), ("s", SHORT_TEXT), ("n", "INTEGER")], VALUES)


# (source, SQL, expected value, or the column or rows of values over `vals`).
CASES = [
    # ELT picks its n-th value, NULL past the list: a CASE where the target has no ELT.
    ("mysql", "SELECT ELT(2, 'a', 'b', 'c')", "b"),
    ("mysql", "SELECT ELT(id, 'a', 'b', 'c') FROM vals ORDER BY id", ["a", "b", "c", None, None]),
    ("mysql", "SELECT ELT(NULL, 'a')", None),
    # Exclusive or: MySQL's ^, PostgreSQL's #, DuckDB's xor(); SQLite has none of them.
    ("mysql", "SELECT 2 ^ 3, 5 ^ 12, 0 ^ 0", [(1, 9, 0)]),
    ("mysql", "SELECT (id & 255) ^ 6 FROM vals ORDER BY id", [7, 4, 5, 2, 3]),
    ("postgres", "SELECT 2 # 3, 5 # 12", [(1, 9)]),
    ("postgres", "SELECT id # NULL FROM vals WHERE id = 1", None),
    ("duckdb", "SELECT xor(2, 3), xor(5, 12)", [(1, 9)]),
    # Where # is the exclusive or, ^ is a power, tighter than a product: PostgreSQL's rule, which
    # CockroachDB, Materialize, RisingWave and Vertica share.
    ("postgres", "SELECT 2 ^ 3, 6 # 3, 2 * 3 ^ 2, 1 + 2 # 3", [(8, 5, 18, 0)]),
    ("cockroachdb", "SELECT 2 ^ 3, 6 # 3, 2 * 3 ^ 2, 1 + 2 # 3", [(8, 5, 18, 0)]),
    ("vertica", "SELECT 2 ^ 3, 6 # 3, 2 * 3 ^ 2, 1 + 2 # 3", [(8, 5, 18, 0)]),
    ("materialize", "SELECT id # 1 FROM vals ORDER BY id", [0, 3, 2, 5, 4]),
    ("risingwave", "SELECT n ^ 2, 1 + 2 # 3 FROM vals WHERE id = 2", [(49, 0)]),
    # MySQL's ^ binds tighter than a product and a sum.
    ("mysql", "SELECT 2 * 3 ^ 1, 1 + 2 ^ 3, 2 ^ 3 << 1, -2 ^ -3", [(4, 2, 2, 3)]),
    # MEDIAN interpolates between the two middle values: -7, 0, 3, 7 give 1.5.
    ("duckdb", "SELECT MEDIAN(n) FROM vals", 1.5),
    ("duckdb", "SELECT MEDIAN(n) FILTER (WHERE n > 0) FROM vals", 5),
    ("duckdb", "SELECT MEDIAN(id) FROM vals WHERE id > 9", None),
    # STRPTIME parses by strftime's directives into a timestamp.
    ("duckdb", "SELECT STRPTIME('2024-05-07 10:11:12', '%Y-%m-%d %H:%M:%S')", datetime.datetime(2024, 5, 7, 10, 11, 12)),
    ("duckdb", "SELECT STRPTIME('07/05/2024', '%d/%m/%Y')", datetime.datetime(2024, 5, 7)),
    # Where the target has no such function the case is refused, never written to fail.
    ("sqlite", "SELECT printf('%d-%s', 5, 'x')", "5-x"),
    ("postgres", "SELECT LPAD('ab', 5, 'x'), RPAD('ab', 4)", [("xxxab", "ab  ")]),
    ("postgres", "SELECT id FROM vals WHERE s ~ '[0-9]' ORDER BY id", [4]),
    ("mysql", "SELECT id FROM vals WHERE s REGEXP '^H' ORDER BY id", [5]),
    # MySQL's WEEK in its default mode counts weeks from the first Sunday of the year.
    ("mysql", "SELECT WEEK('2024-05-07'), WEEK('2024-01-01'), WEEK('2023-01-01'), WEEK('2024-12-31')", [(18, 0, 1, 52)]),
    # MySQL and SQLite count a truth value as 1 or 0; PostgreSQL takes it only cast.
    ("mysql", "SELECT TRUE + TRUE, -(1 = 1)", [(2, -1)]),
    ("mysql", "SELECT SUM(n > 0), AVG(n > 0) FROM vals", [(2, 0.5)]),
    ("mysql", "SELECT (id > 2) + (id < 4) FROM vals ORDER BY id", [1, 1, 2, 1, 1]),
    ("sqlite", "SELECT SUM(n > 0), TRUE + TRUE FROM vals", [(2, 2)]),
    # MySQL reads a text beside a number as a number, beside an interval as a date.
    ("mysql", "SELECT '10' + 5, '1.5' * 2, 7 - '2.5'", [(15, 3, 4.5)]),
    ("mysql", "SELECT '2024-05-07' + INTERVAL 1 DAY", datetime.date(2024, 5, 8)),
    ("mysql", "SELECT '2024-05-07 10:00:00' - INTERVAL 2 HOUR", datetime.datetime(2024, 5, 7, 8, 0)),
    # MySQL's XOR reads numbers as truth values, nonzero as true.
    ("mysql", "SELECT 5 XOR 3, 5 XOR 0, 0 XOR NULL", [(0, 1, None)]),
    # A chain's NOT covers the whole of the XOR before it.
    ("mysql", "SELECT 0 XOR 1 XOR 1, 1 XOR 1 XOR 1, 1 XOR 0 XOR 0", [(0, 1, 1)]),
    ("mysql", "SELECT id FROM vals WHERE n XOR (id > 3) ORDER BY id", [1, 2, 4]),
    # SQLite's integers are 64 bits wide, where PostgreSQL's small literals are 32.
    ("sqlite", "SELECT 1 << 63, 1 << 40, 3 << 31", [(-9223372036854775808, 1099511627776, 6442450944)]),
    ("sqlite", "SELECT 2147483647 + 1, 65536 * 65536, -2147483647 - 2", [(2147483648, 4294967296, -2147483649)]),
    # MySQL's bits are unsigned; the others' are signed.
    ("sqlite", "SELECT ~0, 5 & 3, 6 | 9, 1 << 63 >> 62", [(-1, 1, 15, -2)]),
    ("postgres", "SELECT -7 # 1, ~0, -8 & -3, 8 >> 1", [(-8, -1, -8, 4)]),
    ("postgres", "SELECT n >> 1 FROM vals ORDER BY id", [3, -4, None, 0, 1]),
    # SQLite's % cuts its operands to whole numbers; a zero divisor gives NULL.
    ("sqlite", "SELECT 5.5 % 2, -5.5 % 2, 7 % 2.9, 7.9 % 0.5", [(1, -1, 1, None)]),
    ("sqlite", "SELECT 1 / 0, 1 % 0, 1.0 / 0, 2.5 / 0.0", [(None, None, None, None)]),
    ("sqlite", "SELECT n % (id - 1) FROM vals ORDER BY id", [None, 0, None, 0, 3]),
    # SQLite's date modifiers are steps added in turn; DATETIME keeps whole seconds.
    ("sqlite", "SELECT DATE('2024-05-07', '+1 day'), DATE('2024-05-07 10:11:12', '-1 year')", [("2024-05-08", "2023-05-07")]),
    ("sqlite", "SELECT DATETIME('2024-05-07 10:11:12', '-2 hours', '+30 minutes')", "2024-05-07 08:41:12"),
    ("sqlite", "SELECT DATE('2024-01-31', '+1 month')", "2024-03-02"),
    ("sqlite", "SELECT DATE('2024-05-07', 'start of month')", "2024-05-01"),
    ("sqlite", "SELECT DATE('2024-02-29', '+1 year'), DATE('2024-03-31', '-1 month'), DATE('2024-01-31', '+1 day', '+1 month')",
     [("2025-03-01", "2024-03-02", "2024-03-01")]),
    ("sqlite", "SELECT DATE('2024-05-17', 'start of month', '+1 month', '-1 day'), "
               "DATETIME('2024-05-17 10:11:12', 'start of day', '+1 hour'), DATE('2024-05-17', 'start of year')",
     [("2024-05-31", "2024-05-17 01:00:00", "2024-01-01")]),
    # A time of day as a modifier, a text or SQLite's TIME of a value, adds that time.
    ("sqlite", "SELECT DATETIME(DATE('2024-05-07 23:00:00'), TIME('10:11:12')), DATETIME('2024-05-07 23:00:00', '+02:30'), "
               "DATETIME('2024-05-07', '-00:00:01'), DATE('2024-05-07', '10:00'), TIME('10:11')",
     [("2024-05-07 10:11:12", "2024-05-08 01:30:00", "2024-05-06 23:59:59", "2024-05-07", "10:11:00")]),
    ("sqlite", "SELECT DATETIME('2024-05-07 01:00:00', TIME('2024-01-01 0' || id || ':30:00')) FROM vals ORDER BY id",
     [f"2024-05-07 0{id + 1}:30:00" for id in range(1, 6)]),
    # STRFTIME with modifiers formats the value they move.
    ("sqlite", "SELECT STRFTIME('%Y-%m-%d %H:%M', '2024-05-07 10:11:12', '+1 day', '-30 minutes'), "
               "STRFTIME('%d %H', '2024-05-31', '-1 day', '+02:00'), LENGTH(STRFTIME('%Y-%m-%d', 'now', '+1 day'))",
     [("2024-05-08 09:41", "30 02", 10)]),
    ("sqlite", "SELECT STRFTIME('%Y-%m-%d', '2024-01-31', '+1 month')", "2024-03-02"),
    ("sqlite", "SELECT STRFTIME('%m/%d %H', '2024-05-17 10:11:12', 'start of month', '+1 hour')", "05/01 01"),
    # SQLite's %j is the day of the year in three digits, its %f the seconds with three places.
    ("sqlite", "SELECT STRFTIME('%Y %j', '2024-12-31 10:00:00'), STRFTIME('%j', '2024-02-01')", [("2024 366", "032")]),
    ("sqlite", "SELECT STRFTIME('%H:%M:%f', '2024-05-07 10:11:02.25'), STRFTIME('%f|%S', '2024-05-07 10:11:12')",
     [("10:11:02.250", "12.000|12")]),
    # An ORDER BY expression reads the input column of an output alias's name where there is one.
    ("mysql", "SELECT id AS n, n AS id FROM vals ORDER BY id * -1", [(5, 3), (4, 0), (3, None), (2, -7), (1, 7)]),
    ("mysql", "SELECT n AS k FROM vals WHERE id < 5 ORDER BY -k", [None, 7, 0, -7]),
    # A bare sort key matches the output aliases under the source's case rules: PostgreSQL's n is
    # the input column beside the alias "N", DuckDB's k the alias "K".
    ("postgres", 'SELECT id AS "N" FROM vals ORDER BY n, id', [2, 4, 5, 1, 3]),
    ("duckdb", 'SELECT n AS "K" FROM vals WHERE id < 5 ORDER BY k', [-7, 0, 7, None]),
    # DuckDB's JSON is a type; SQLite's JSON, a type name of numeric affinity, makes a text 0.
    ("duckdb", "SELECT CAST(CAST('[1,2]' AS JSON) AS VARCHAR), CAST(NULL AS JSON)", [("[1,2]", None)]),
]

_NO_MEDIAN = {"sqlite": "Unsupported: MEDIAN is not supported in sqlite", "mysql": "Unsupported: MEDIAN is not supported in mysql"}
_NO_STRPTIME = {"sqlite": "Unsupported: STRPTIME is not supported in sqlite"}
_NO_REGEXP = {"sqlite": "Unsupported: REGEXP_LIKE is not supported in sqlite"}
_SIGNED_SHIFT = "Unsupported: a right shift of a number that may be negative is not supported in mysql"
_CARRIED_MONTH = "Unsupported: SQLite's month and year steps past a month's end is not supported in mysql"
_START_OF_MONTH = "Unsupported: the SQLite date modifier 'start of month' is not supported in mysql"

# The targets that refuse a case, with the note their transpile records.
REFUSED = {
    ("mysql", "SELECT n AS k FROM vals WHERE id < 5 ORDER BY -k"): {
        "postgres": "Unsupported: an ORDER BY expression naming an output alias, which MySQL reads as an input column of "
                    "that name where the table has one, is not supported in postgresql"},
    ("duckdb", "SELECT MEDIAN(n) FROM vals"): _NO_MEDIAN,
    ("duckdb", "SELECT MEDIAN(n) FILTER (WHERE n > 0) FROM vals"): _NO_MEDIAN,
    ("duckdb", "SELECT MEDIAN(id) FROM vals WHERE id > 9"): _NO_MEDIAN,
    ("duckdb", "SELECT STRPTIME('2024-05-07 10:11:12', '%Y-%m-%d %H:%M:%S')"): _NO_STRPTIME,
    ("duckdb", "SELECT STRPTIME('07/05/2024', '%d/%m/%Y')"): _NO_STRPTIME,
    ("sqlite", "SELECT printf('%d-%s', 5, 'x')"): {"postgres": "Unsupported: PRINTF is not supported in postgresql",
                                                   "mysql": "Unsupported: PRINTF is not supported in mysql"},
    ("postgres", "SELECT id FROM vals WHERE s ~ '[0-9]' ORDER BY id"): _NO_REGEXP,
    ("mysql", "SELECT id FROM vals WHERE s REGEXP '^H' ORDER BY id"): _NO_REGEXP,
    ("sqlite", "SELECT ~0, 5 & 3, 6 | 9, 1 << 63 >> 62"): {"mysql": _SIGNED_SHIFT},
    ("postgres", "SELECT n >> 1 FROM vals ORDER BY id"): {"mysql": _SIGNED_SHIFT},
    ("sqlite", "SELECT DATE('2024-01-31', '+1 month')"): {"mysql": _CARRIED_MONTH},
    ("sqlite", "SELECT DATE('2024-02-29', '+1 year'), DATE('2024-03-31', '-1 month'), DATE('2024-01-31', '+1 day', '+1 month')"):
        {"mysql": _CARRIED_MONTH},
    ("sqlite", "SELECT DATE('2024-05-07', 'start of month')"): {"mysql": _START_OF_MONTH},
    ("sqlite", "SELECT STRFTIME('%Y-%m-%d', '2024-01-31', '+1 month')"): {"mysql": _CARRIED_MONTH},
    ("sqlite", "SELECT STRFTIME('%m/%d %H', '2024-05-17 10:11:12', 'start of month', '+1 hour')"): {"mysql": _START_OF_MONTH},
    ("sqlite", "SELECT STRFTIME('%H:%M:%f', '2024-05-07 10:11:02.25'), STRFTIME('%f|%S', '2024-05-07 10:11:12')"): {
        "mysql": "Unsupported: SQLite's %f of the seconds with three places is not supported in mysql"},
    ("sqlite", "SELECT DATE('2024-05-17', 'start of month', '+1 month', '-1 day'), "
               "DATETIME('2024-05-17 10:11:12', 'start of day', '+1 hour'), DATE('2024-05-17', 'start of year')"):
        {"mysql": _START_OF_MONTH},
}


# Cases the engine standing in for a dialect cannot run: the text the dialect reads.
ENGINE_LIMITS = {
    ("duckdb", "SELECT CAST(CAST('[1,2]' AS JSON) AS VARCHAR), CAST(NULL AS JSON)"): {
        "mysql": ("SELECT CAST(CAST('[1,2]' AS JSON) AS CHAR), CAST(NULL AS JSON)", "MariaDB has no cast to JSON")},
}


(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE, exact_text=True, engine_limits=ENGINE_LIMITS)


# Read and written back in SQLite, the REGEXP operator stays the operator SQLite reads (with
# the function a connection defines for it), not a REGEXP_LIKE it lacks.
def test_sqlite_regexp_is_written_back_as_the_operator(m, value_table):
    [text] = m.transpile("SELECT id FROM vals WHERE s REGEXP 'l+' ORDER BY id", read="sqlite", write="sqlite",
                         unsupported_level="raise")
    assert text == "SELECT id FROM vals WHERE s REGEXP 'l+' ORDER BY id"
