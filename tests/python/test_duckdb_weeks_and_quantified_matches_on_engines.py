"""DuckDB's week differences and PostgreSQL's quantified regular-expression matches, run on
every engine: DuckDB counts whole weeks of days (a Sunday to the Monday after is none), which
the other engines give through the day count; PostgreSQL's s ~ ANY(ARRAY[...]) is the operator
DuckDB reads, its texts keeping the '.' that meets a newline."""

import datetime

from engines import known_values
from engines.loading import rows_table

D = datetime.date
T = datetime.datetime
# Sunday to Monday, a whole week, six days back, a week and a day back, across a year, and
# timestamps whose clock would make the elapsed time less than a week.
PAIRS = [
    (1, D(2024, 1, 7), D(2024, 1, 8), T(2024, 1, 3, 10, 0), T(2024, 1, 10, 9, 0)),
    (2, D(2024, 1, 1), D(2024, 1, 8), T(2024, 1, 7, 23, 0), T(2024, 1, 8, 1, 0)),
    (3, D(2024, 1, 10), D(2024, 1, 4), T(2024, 1, 10, 9, 0), T(2024, 1, 3, 10, 0)),
    (4, D(2024, 1, 10), D(2024, 1, 2), T(2024, 1, 17, 0, 0), T(2024, 1, 3, 0, 1)),
    (5, D(2023, 12, 28), D(2024, 1, 25), T(2023, 12, 31, 12, 0), T(2024, 1, 1, 12, 0)),
]
PAIR_TABLE = rows_table(
    "duckdb_weeks", "pairs",
    [("id", "INTEGER"), ("a", "DATE"), ("b", "DATE"),
     ("s", {"sqlite": "TEXT", "postgres": "TIMESTAMP", "mysql": "DATETIME", "duckdb": "TIMESTAMP"}),
     ("e", {"sqlite": "TEXT", "postgres": "TIMESTAMP", "mysql": "DATETIME", "duckdb": "TIMESTAMP"})],
    PAIRS)

QUANTIFIED = "SELECT 'xa' ~ ANY(ARRAY['a', 'q']), 'x' ~ ALL(ARRAY['x', 'y']), E'a\\nb' ~ ANY(ARRAY['a.b'])"
CASES = [
    ("duckdb", "SELECT date_diff('week', a, b) FROM pairs ORDER BY id", [0, 1, 0, -1, 4]),
    ("duckdb", "SELECT datediff('weeks', s, e) FROM pairs ORDER BY id", [1, 0, -1, -2, 0]),
    ("duckdb", "SELECT date_diff('week', a, b) + date_diff('day', a, b) FROM pairs ORDER BY id", [1, 8, -6, -9, 32]),
    ("postgres", QUANTIFIED, [(True, False, True)]),
]
# SQLite has no regular expressions; MySQL matches each listed pattern.
REFUSED = {("postgres", QUANTIFIED): {"sqlite": "Unsupported: REGEXP_LIKE is not supported in sqlite"}}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    PAIR_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE)
