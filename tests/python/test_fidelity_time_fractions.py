"""Fractions of a second and of a step, run on the real engines: SQLite's TIME and DATETIME give
whole seconds, cut, not rounded; its date modifiers take a fractional amount (the days, hours,
minutes or seconds to the millisecond, a month's or a year's fraction as 30 or 365 days); a
MySQL TIME(p) as text has all p places, PostgreSQL's TIME none of its trailing zeros. Each
target gives the source's value or refuses the case with the unsupported note its transpile
records."""

from engines import known_values
from engines.loading import rows_table

STAMPS = [
    (1, "2024-01-31 10:00:00.500", "12:00:00.500"),
    (2, "2024-02-29 23:59:59.999", "23:59:59.999"),
    (3, "2024-03-01 08:30:00", "08:30:00"),
]

STAMP_TABLE = rows_table(
    "fidelity_time_fractions", "stamps",
    [("id", "INTEGER"),
     ("ts", {"sqlite": "TEXT", "postgres": "TIMESTAMP(3)", "mysql": "DATETIME(3)", "duckdb": "TIMESTAMP"}),
     ("t", {"sqlite": "TEXT", "postgres": "TIME(3)", "mysql": "TIME(3)", "duckdb": "TIME"})],
    STAMPS)

# (source, SQL, expected value, or the column or rows of values over `stamps` ordered by id).
CASES = [
    # SQLite's TIME and DATETIME cut a value's fraction of the second.
    ("sqlite", "SELECT TIME('12:00:00.5'), TIME('23:59:59.999'), DATETIME('2024-02-29 23:59:59.999')",
     [("12:00:00", "23:59:59", "2024-02-29 23:59:59")]),
    ("sqlite", "SELECT TIME(ts), DATETIME(ts) FROM stamps ORDER BY id",
     [("10:00:00", "2024-01-31 10:00:00"), ("23:59:59", "2024-02-29 23:59:59"), ("08:30:00", "2024-03-01 08:30:00")]),
    ("sqlite", "SELECT TIME(t) FROM stamps ORDER BY id", ["12:00:00", "23:59:59", "08:30:00"]),
    # A fractional amount of days, hours, minutes or seconds is a step of milliseconds.
    ("sqlite", "SELECT DATETIME('2024-01-31 10:00:00', '+1.5 seconds'), DATETIME('2024-01-31 10:00:00', '+0.5 days'), "
               "DATETIME('2024-01-31 10:00:00', '-2.25 hours'), DATETIME('2024-01-31 10:00:00', '+.5 minutes')",
     [("2024-01-31 10:00:01", "2024-01-31 22:00:00", "2024-01-31 07:45:00", "2024-01-31 10:00:30")]),
    ("sqlite", "SELECT DATETIME('2024-01-31 10:00:00', '-0.5 seconds'), DATE('2024-01-31 10:00:00', '+0.6 days'), "
               "DATETIME('2024-01-31 10:00:00', '+0.0015 seconds', '+0.9985 seconds')",
     [("2024-01-31 09:59:59", "2024-02-01", "2024-01-31 10:00:01")]),
    ("sqlite", "SELECT DATETIME(ts, '-0.5 seconds'), DATETIME(ts, '-1.75 days') FROM stamps ORDER BY id",
     [("2024-01-31 10:00:00", "2024-01-29 16:00:00"), ("2024-02-29 23:59:59", "2024-02-28 05:59:59"),
      ("2024-03-01 08:29:59", "2024-02-28 14:30:00")]),
    # A month's fraction is 30 days after the whole months, a year's 365.
    ("sqlite", "SELECT DATETIME('2024-01-15 10:00:00', '+1.5 months'), DATETIME('2024-01-31 10:00:00', '+0.5 years'), "
               "DATETIME('2024-01-15 10:00:00', '-1.5 months'), DATETIME('2024-01-15 10:00:00', '+1.25 years')",
     [("2024-03-01 10:00:00", "2024-07-31 22:00:00", "2023-11-30 10:00:00", "2025-04-16 16:00:00")]),
    # The whole months first, carried past a month's end as SQLite does (January 31 and a month is
    # March 2), then the fraction.
    ("sqlite", "SELECT DATETIME('2024-01-31 10:00:00', '+1.5 months')", "2024-03-17 10:00:00"),
    # A time's text: MySQL's of a TIME(p) has its p places; PostgreSQL's leaves trailing zeros out.
    ("mysql", "SELECT CAST(CAST('10:11:12' AS TIME(6)) AS CHAR), CAST(TIME '10:11:12.000000' AS CHAR)",
     [("10:11:12.000000", "10:11:12.000000")]),
    ("mysql", "SELECT CAST(CAST(t AS TIME(6)) AS CHAR), CONCAT(CAST(t AS TIME(3)), '|') FROM stamps ORDER BY id",
     [("12:00:00.500000", "12:00:00.500|"), ("23:59:59.999000", "23:59:59.999|"), ("08:30:00.000000", "08:30:00.000|")]),
    ("postgres", "SELECT CAST(CAST('10:11:12.500' AS TIME) AS TEXT), CAST(TIME '10:11:12' AS TEXT) || '|'",
     [("10:11:12.5", "10:11:12|")]),
    ("postgres", "SELECT CAST(CAST(t AS TIME) AS TEXT), CAST(t AS TIME(3)) || '|' FROM stamps ORDER BY id",
     [("12:00:00.5", "12:00:00.5|"), ("23:59:59.999", "23:59:59.999|"), ("08:30:00", "08:30:00|")]),
    # DuckDB's TIME has six places.
    ("mysql", "SELECT CAST(CAST(t AS TIME(6)) AS CHAR) FROM stamps ORDER BY id", ["12:00:00.500000", "23:59:59.999000", "08:30:00.000000"]),
    ("postgres", "SELECT CAST(CAST(t AS TIME(6)) AS TEXT) FROM stamps ORDER BY id", ["12:00:00.5", "23:59:59.999", "08:30:00"]),
]

REFUSED = {
    ("sqlite", "SELECT DATETIME('2024-01-31 10:00:00', '+1.5 months')"): {
        "mysql": "Unsupported: SQLite's month and year steps past a month's end is not supported in mysql"},
    ("mysql", "SELECT CAST(CAST('10:11:12' AS TIME(6)) AS CHAR), CAST(TIME '10:11:12.000000' AS CHAR)"): {
        "sqlite": "Unsupported: MySQL's text of a TIME with places of the second is not supported in sqlite"},
    **{(source, sql): {"sqlite": "Unsupported: a time's places of the second, which SQLite's TIME drops, is not supported in sqlite",
                       **({"duckdb": "Generation error: a time that rounds the second to fewer than six places is not supported in duckdb"}
                          if "TIME(3)" in sql else {})}
       for source, sql in (("mysql", "SELECT CAST(CAST(t AS TIME(6)) AS CHAR), CONCAT(CAST(t AS TIME(3)), '|') FROM stamps ORDER BY id"),
                           ("mysql", "SELECT CAST(CAST(t AS TIME(6)) AS CHAR) FROM stamps ORDER BY id"),
                           ("postgres", "SELECT CAST(CAST(t AS TIME(6)) AS TEXT) FROM stamps ORDER BY id"),
                           ("postgres", "SELECT CAST(CAST(t AS TIME) AS TEXT), CAST(t AS TIME(3)) || '|' FROM stamps ORDER BY id"))},
}

value_table, test_translations_give_the_source_value_on_every_engine, test_the_expected_values_are_the_source_engines_own = (
    known_values.engine_value_tests(STAMP_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE))
