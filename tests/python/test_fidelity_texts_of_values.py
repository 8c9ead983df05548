"""Numbers and timestamps written as text, whose text differs by engine: MySQL's DATETIME(p)
writes all p places where PostgreSQL and DuckDB leave trailing zeros out; a double is 3 in
PostgreSQL and MySQL but 3.0 in DuckDB and SQLite, 1e+20, 1e20 or 1.0e+20; SQLite holds a
decimal as a REAL (1.50 is 1.5) and reads a literal with a point as one; PostgreSQL's 1e20 is
a NUMERIC. A literal is written as the source's text of it, a timestamp or a decimal of known
places by the target's formatting call; a double, whose text no call spells alike, is noted.
Run on the real engines, MariaDB standing in for MySQL."""

import pytest

from engines import known_values
from engines.loading import rows_table
from transpiled import check

_TEXT = {"sqlite": "TEXT", "postgres": "VARCHAR(40)", "mysql": "VARCHAR(40)", "duckdb": "VARCHAR(40)"}
VALUE_TABLE = rows_table("fidelity_value_texts", "vt", [("id", "INTEGER"), ("ts", _TEXT), ("num", _TEXT)], [
    (1, "2024-01-02 03:04:05.5", "1.5"),
    (2, "2024-01-02 03:04:05", "100"),
    (3, "2024-01-02 03:04:05.123", "-2.25"),
    (4, None, None),
])

_NO_ROW = (None, None)
_MYSQL_NOW = ("SELECT CHAR_LENGTH(CONCAT('at ', NOW())), CHAR_LENGTH(CAST(CURRENT_TIMESTAMP AS CHAR)), "
              "CHAR_LENGTH(CONCAT(NOW(3), '')), CHAR_LENGTH(CAST(UTC_TIMESTAMP() AS CHAR))")
_MYSQL_DATE_CALLS = ("SELECT LEFT(CAST(ts AS DATE), 7), SUBSTR(CAST(ts AS DATETIME(3)), 1, 23), LENGTH(CAST(ts AS DATE)), "
                     "CHAR_LENGTH(LEFT(CURDATE(), 7)) FROM vt WHERE id = 1")
_MYSQL_PLACES = "SELECT CAST(CAST(ts AS DATETIME(6)) AS CHAR), CONCAT(CAST(ts AS DATETIME(3)), '|') FROM vt ORDER BY id"
_TRIMMED_PLACES = "SELECT CAST(CAST(ts AS TIMESTAMP) AS TEXT), CAST(ts AS TIMESTAMP(3)) || '|' FROM vt ORDER BY id"
_SPARK_PLACES = ("SELECT CAST(CAST(ts AS TIMESTAMP) AS STRING), CAST(TIMESTAMP '2024-01-02 03:04:05.500' AS STRING) "
                 "FROM vt WHERE id = 2")
_POSTGRES_NUMERIC = "SELECT CAST(CAST(num AS NUMERIC) AS TEXT) FROM vt ORDER BY id"
_ANY_SCALE_CAST = ("PostgreSQL's NUMERIC without precision, which keeps any scale, as a cast of a value no DECIMAL of "
                   "the target is known to hold")
_SQLITE_DECIMAL_TEXT = "SELECT CAST(CAST(num AS DECIMAL(10, 2)) AS TEXT) FROM vt ORDER BY id"
_POSTGRES_DOUBLE = "SELECT CAST(CAST(num AS DOUBLE PRECISION) AS TEXT) FROM vt ORDER BY id"
_SQLITE_REALS = "SELECT ROUND(2.5 * id, 1) || '', CAST(id * 1.0 AS TEXT) FROM vt WHERE id = 2"
_SQLITE_AVERAGE = "SELECT CAST(AVG(id) AS TEXT) FROM vt WHERE id = 2"
_DUCKDB_DOUBLE = "SELECT CAST(num AS DOUBLE) || '' FROM vt ORDER BY id"
_ROOT_TWO = "1.4142135623730951"
_BIGQUERY_DOUBLE = ("SELECT CAST(CAST(id AS FLOAT64) AS STRING), CAST(CAST(id AS FLOAT64) * 1.5e15 AS STRING), "
                    "CAST(CAST(id AS FLOAT64) / -8 AS STRING), CAST(SQRT(2.0) AS STRING) FROM vt ORDER BY id")
# A conversion to a character set in a grouped query (MariaDB's MIN of CAST(... AS CHAR CHARACTER SET
# utf8mb4) there is '?').
_MYSQL_GROUPED_CONVERSION = "SELECT MIN(CONVERT(CHAR(65 USING utf32) USING utf8mb4)), COUNT(*) FROM vt GROUP BY id"
_CONVERSION = ("Unsupported: MySQL's CHAR USING a character set, of a code past ASCII that is neither UTF-8 nor a latin1 "
               "letter; CONVERT(... USING a character set) is not supported in {}")
# A zero's text has no sign, a negative zero's too (of a CEIL, a quotient, a product, a SUM).
_BIGQUERY_ZEROS = ("SELECT CAST(MIN(CEIL(-0.5)) AS STRING), CAST(MAX(0 / -4) AS STRING), CAST(SUM(CEIL(-0.5)) AS STRING), "
                   "CAST(MIN(CAST(id AS FLOAT64) * -0.0) AS STRING), CAST(MAX(-0.0) AS STRING) FROM vt")
_MYSQL_STRING_CALLS = ("SELECT CHAR_LENGTH(1.50), REVERSE(1.50), LEFT(1e20, 3), UPPER(CAST(7 AS SIGNED)), LPAD(2.5, 5, '0') "
                       "FROM vt WHERE id = 2")
_TRINO_CHOSEN_TRUNC = ("SELECT CAST(CASE WHEN id > 0 THEN DATE_TRUNC('year', x) ELSE DATE '2024-02-29' END AS VARCHAR) "
                       "FROM (SELECT id, DATE '2024-05-06' AS x FROM vt WHERE id = 2) AS q")
_REDSHIFT_CUT_PLACES = ("SELECT (MAX(ROUND(CEILING(-1.5), 1)))::VARCHAR, (TRUNC(ROUND(2.5, 0), 1))::VARCHAR, "
                        "(TRUNC(TRUNC(25.5, -1), 1))::VARCHAR FROM vt WHERE id = 2")
CASES = [
    # A MySQL DATETIME(p) writes its p places; PostgreSQL and DuckDB leave the zeros out.
    ("mysql", _MYSQL_PLACES,
     [("2024-01-02 03:04:05.500000", "2024-01-02 03:04:05.500|"), ("2024-01-02 03:04:05.000000", "2024-01-02 03:04:05.000|"),
      ("2024-01-02 03:04:05.123000", "2024-01-02 03:04:05.123|"), _NO_ROW]),
    *[(source, _TRIMMED_PLACES,
       [("2024-01-02 03:04:05.5", "2024-01-02 03:04:05.5|"), ("2024-01-02 03:04:05", "2024-01-02 03:04:05|"),
        ("2024-01-02 03:04:05.123", "2024-01-02 03:04:05.123|"), _NO_ROW]) for source in ("postgres", "duckdb")],
    # Spark's TIMESTAMP (DuckDB's TIMESTAMPTZ) as text: its local time, no offset, trailing zeros out.
    *[(source, _SPARK_PLACES, [("2024-01-02 03:04:05", "2024-01-02 03:04:05.5")]) for source in ("spark", "databricks")],
    # And so is a timestamp a step, a LAG or a MAX gives.
    ("spark", "SELECT CAST(CAST(ts AS TIMESTAMP) + INTERVAL 1 DAY AS STRING), "
     "CAST(LAG(CAST(ts AS TIMESTAMP), 0) OVER (ORDER BY id) AS STRING) FROM vt WHERE id = 2",
     [("2024-01-03 03:04:05", "2024-01-02 03:04:05")]),
    ("databricks", "SELECT CAST(MAX(CAST(ts AS TIMESTAMP)) AS STRING) FROM vt WHERE id = 2", "2024-01-02 03:04:05"),
    # A SUM of a decimal keeps its places.
    ("spark", "SELECT CAST(SUM(CAST(id AS DECIMAL(10, 2))) AS STRING) FROM vt", "10.00"),
    # A MySQL timestamp literal keeps the places written.
    ("mysql", "SELECT CAST(TIMESTAMP '2024-01-02 03:04:05.500' AS CHAR), CONCAT(TIMESTAMP '2024-01-02 03:04:05.10', '|'), "
     "CAST(TIMESTAMP '2024-01-02 03:04:05.5' AS CHAR)", [("2024-01-02 03:04:05.500", "2024-01-02 03:04:05.10|", "2024-01-02 03:04:05.5")]),
    # The current time as text: MySQL's NOW(p) with its p places and no zone, SQLite's whole
    # seconds; their lengths stand for texts that change.
    ("mysql", _MYSQL_NOW, [(22, 19, 23, 19)]),
    ("sqlite", "SELECT LENGTH('at ' || CURRENT_TIMESTAMP), LENGTH(CAST(CURRENT_TIMESTAMP AS TEXT))", [(22, 19)]),
    *[(source, f"SELECT CAST(TIMESTAMP '2024-01-02 03:04:05.500' AS {text}), TIMESTAMP '2024-01-02 03:04:05.000' || '|'",
       [("2024-01-02 03:04:05.5", "2024-01-02 03:04:05|")]) for source, text in (("postgres", "TEXT"), ("duckdb", "VARCHAR"))],
    # A decimal of known places: SQLite's REAL written with them.
    ("postgres", "SELECT CAST(CAST(num AS NUMERIC(10, 2)) AS TEXT), CAST(num AS DECIMAL(10, 3)) || '|' FROM vt ORDER BY id",
     [("1.50", "1.500|"), ("100.00", "100.000|"), ("-2.25", "-2.250|"), _NO_ROW]),
    ("mysql", "SELECT CAST(CAST(num AS DECIMAL(10, 2)) AS CHAR), CONCAT(CAST(num AS DECIMAL(10, 1)), '|') FROM vt ORDER BY id",
     [("1.50", "1.5|"), ("100.00", "100.0|"), ("-2.25", "-2.3|"), _NO_ROW]),
    ("sqlite", _SQLITE_DECIMAL_TEXT, ["1.5", "100", "-2.25", None]),
    # PostgreSQL's ROUND to places is a NUMERIC of those places.
    ("postgres", "SELECT CAST(ROUND(CAST(num AS NUMERIC(10, 4)), 2) AS TEXT), ROUND(id, 1) || '%', ROUND(CAST(num AS NUMERIC(10, 1)), 3) || '' "
     "FROM vt ORDER BY id", [("1.50", "1.0%", "1.500"), ("100.00", "2.0%", "100.000"), ("-2.25", "3.0%", "-2.300"), (None, "4.0%", None)]),
    # PostgreSQL's NUMERIC of no places keeps each value's own.
    ("postgres", _POSTGRES_NUMERIC, ["1.5", "100", "-2.25", None]),
    # A double's text: whole numbers with or without .0.
    ("postgres", _POSTGRES_DOUBLE, ["1.5", "100", "-2.25", None]),
    ("duckdb", _DUCKDB_DOUBLE, ["1.5", "100.0", "-2.25", None]),
    # SQLite's AVG, ROUND and arithmetic with 1.0 are REALs.
    ("sqlite", _SQLITE_REALS, [("5.0", "2.0")]),
    ("sqlite", _SQLITE_AVERAGE, "2.0"),
    # Literals: each source's own text of them.
    ("postgres", "SELECT CAST(1e20 AS TEXT), CAST(1.50 AS TEXT), 'a' || 2.5e-5, CAST(12.5e1 AS VARCHAR(10)), CAST(-1e20 AS TEXT)",
     [("100000000000000000000", "1.50", "a0.000025", "125", "-100000000000000000000")]),
    ("sqlite", "SELECT CAST(1.50 AS TEXT), CAST(1e20 AS TEXT), 'a' || 100.0, CAST(2.5e-5 AS TEXT), CAST(123456789012345.67 AS TEXT), "
     "'a' || -(1.50), CAST(-0.0 AS TEXT)", [("1.5", "1.0e+20", "a100.0", "2.5e-05", "123456789012346.0", "a-1.5", "0.0")]),
    ("duckdb", "SELECT CAST(1e20 AS VARCHAR), CAST(3e0 AS VARCHAR), 'a' || 1.5e15, CAST(2.5e-5 AS VARCHAR), CONCAT(1.25e16, '')",
     [("1e+20", "3.0", "a1500000000000000.0", "2.5e-05", "1.25e+16")]),
    ("mysql", "SELECT CAST(1e20 AS CHAR), CAST(3e0 AS CHAR), CONCAT('a', 1.5e15), CAST(1.50 AS CHAR), CONCAT(25e-3, '')",
     [("1e20", "3", "a1.5e15", "1.50", "0.025")]),
    # Where each engine's text moves to an exponent, and how it writes a whole number there.
    ("postgres", "SELECT CAST(1.50e2 AS TEXT), CAST(12.5e-1 AS TEXT), CAST(1e-5 AS TEXT), CAST(0.001e3 AS TEXT)",
     [("150", "1.25", "0.00001", "1")]),
    ("sqlite", "SELECT CAST(1e15 AS TEXT), CAST(1e14 AS TEXT), CAST(0.0001 AS TEXT), CAST(0.00001 AS TEXT), "
     "CAST(1.25e-7 AS TEXT), CAST(99999999999999999.0 AS TEXT)",
     [("1.0e+15", "100000000000000.0", "0.0001", "1.0e-05", "1.25e-07", "1.0e+17")]),
    ("duckdb", "SELECT CAST(1e15 AS VARCHAR), CAST(1e16 AS VARCHAR), CAST(1e-4 AS VARCHAR), CAST(1.5e-5 AS VARCHAR), "
     "CAST(123456789012345678e0 AS VARCHAR), CAST(1e300 AS VARCHAR)",
     [("1000000000000000.0", "1e+16", "0.0001", "1.5e-05", "1.2345678901234568e+17", "1e+300")]),
    ("mysql", "SELECT CAST(1e15 AS CHAR), CAST(1e14 AS CHAR), CAST(1e-4 AS CHAR), CAST(123456789012345678e0 AS CHAR), "
     "CAST(2.5e300 AS CHAR)", [("1e15", "100000000000000", "0.0001", "1.2345678901234568e17", "2.5e300")]),
    # BigQuery's text of a FLOAT64 is the shortest that reads back, without '.0' after a whole
    # number and with an exponent from 1e15 (PostgreSQL's too; DuckDB's from 1e16); its literal
    # of a point is a FLOAT64 (PostgreSQL's a NUMERIC, whose SQRT has other digits).
    ("bigquery", _BIGQUERY_DOUBLE, [("1", "1.5e+15", "-0.125", _ROOT_TWO), ("2", "3e+15", "-0.25", _ROOT_TWO),
                                    ("3", "4.5e+15", "-0.375", _ROOT_TWO), ("4", "6e+15", "-0.5", _ROOT_TWO)]),
    ("bigquery", _BIGQUERY_ZEROS, [("0", "0", "0", "0", "0")]),
    ("mysql", _MYSQL_GROUPED_CONVERSION, [("A", 1)] * 4),
    # String calls given a number read its text in MySQL and SQLite; PostgreSQL and DuckDB bind
    # none to a number, so it is given as the text.
    ("sqlite", "SELECT LENGTH(1.50), UPPER(2.50), SUBSTR(1e20, 1, 4), REPLACE(1.50, '.', ','), LOWER(CAST(id AS INTEGER)) "
     "FROM vt WHERE id = 2", [(3, "2.5", "1.0e", "1,5", "2")]),
    ("mysql", _MYSQL_STRING_CALLS, [(4, "05.1", "1e2", "7", "002.5")]),
    # A date or a timestamp given to a string call is its text there too.
    ("mysql", _MYSQL_DATE_CALLS, [("2024-01", "2024-01-02 03:04:05.500", 10, 7)]),
    ("sqlite", "SELECT SUBSTR(DATE(ts), 1, 7), LENGTH(DATETIME(ts)), UPPER(TIME(ts)), LENGTH(SUBSTR(CURRENT_TIMESTAMP, 1, 19)) "
     "FROM vt WHERE id = 1", [("2024-01", 19, "03:04:05", 19)]),
    # ROUND and TRUNC to places keep them, of a value with fewer too, under MAX and MAX_BY alike.
    ("redshift", _REDSHIFT_CUT_PLACES, [("-1.0", "3.0", "20.0")]),
    # An integer quotient's text is the whole number, in a UNION and in a window too.
    ("databricks", "SELECT CAST(7 div -4 AS STRING), LAG(CAST(7 div -4 AS STRING), 0) OVER (ORDER BY id) FROM vt "
     "WHERE id = 1 UNION ALL SELECT CAST(-7 div 4 AS STRING), CAST(i div -4 AS STRING) FROM (SELECT 9 AS i) q",
     [("-1", "-1"), ("-1", "-2")]),
    ("bigquery", "SELECT CAST(DIV(7, -4) AS STRING) FROM vt WHERE id = 1 UNION ALL SELECT 'x'", ["-1", "x"]),
    # Trino's DATE_TRUNC and interval steps of a DATE are DATEs, through MAX and LEAD too.
    ("trino", "SELECT CAST(MAX(DATE_TRUNC('quarter', DATE '2024-02-29')) AS VARCHAR) FROM vt", "2024-01-01"),
    # A choice of a DATE_TRUNC of a value of unknown type beside a DATE is a DATE.
    ("trino", _TRINO_CHOSEN_TRUNC, "2024-01-01"),
    ("trino", "SELECT CAST(LEAD(DATE_TRUNC('month', DATE '2024-02-29'), 0) OVER (ORDER BY id) AS VARCHAR), "
     "CAST((DATE '2024-02-29' + INTERVAL '1' MONTH) AS VARCHAR) || '|' FROM vt WHERE id = 2", [("2024-02-01", "2024-03-29|")]),
]

_DOUBLE = "Unsupported: a double written as text, whose digits and exponent the source writes otherwise, is not supported in {}"
_DATETIME_DROPS = "Unsupported: a timestamp's places of the second, which SQLite's DATETIME drops, is not supported in sqlite"
_SQLITE_DECIMAL = "Unsupported: SQLite's text of a decimal, which it holds as a REAL or an INTEGER, is not supported in {}"


def _everywhere_but(source, note):
    return {target: note.format(target.replace("postgres", "postgresql")) for target in known_values.TARGETS if target != source}


REFUSED = {
    ("mysql", _MYSQL_PLACES): {"sqlite": _DATETIME_DROPS},
    ("mysql", _MYSQL_DATE_CALLS): {"sqlite": _DATETIME_DROPS},
    ("postgres", _TRIMMED_PLACES): {"sqlite": _DATETIME_DROPS},
    ("duckdb", _TRIMMED_PLACES): {"sqlite": _DATETIME_DROPS},
    ("sqlite", _SQLITE_DECIMAL_TEXT): _everywhere_but("sqlite", _SQLITE_DECIMAL),
    ("postgres", _POSTGRES_NUMERIC): {
        **{t: f"Unsupported: {_ANY_SCALE_CAST} is not supported in {t}" for t in ("duckdb", "mysql")},
        "sqlite": "Unsupported: a decimal written as text with its places, which SQLite holds as a REAL, is not supported in sqlite"},
    ("postgres", _POSTGRES_DOUBLE): _everywhere_but("postgres", _DOUBLE),
    ("duckdb", _DUCKDB_DOUBLE): _everywhere_but("duckdb", _DOUBLE),
    ("sqlite", _SQLITE_REALS): _everywhere_but("sqlite", _DOUBLE),
    ("sqlite", _SQLITE_AVERAGE): _everywhere_but("sqlite", _DOUBLE),
    ("mysql", _MYSQL_STRING_CALLS): {"sqlite": "Unsupported: REVERSE is not supported in sqlite"},
    ("bigquery", _BIGQUERY_DOUBLE): {target: _DOUBLE.format(target) for target in ("mysql", "sqlite")},
    ("bigquery", _BIGQUERY_ZEROS): {target: _DOUBLE.format(target) for target in ("mysql", "sqlite")},
    ("mysql", _MYSQL_GROUPED_CONVERSION): _everywhere_but("mysql", _CONVERSION),
    ("trino", _TRINO_CHOSEN_TRUNC): {
        "sqlite": "Unsupported: DATE_TRUNC of a value of unknown type, which keeps a timestamp's time of day, is not "
                  "supported in sqlite"},
    ("redshift", _REDSHIFT_CUT_PLACES): {
        "postgres": "Unsupported: ROUND to places of a value that may be a double, as the source computes it,; TRUNC to "
                    "places of a value that may be a double, as the source computes it, is not supported in postgresql"},
}

value_table, test_translations_give_the_source_value_on_every_engine, test_the_expected_values_are_the_source_engines_own = (
    known_values.engine_value_tests(VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE, exact_text=True))


WRITTEN = [
    # Texts that agree are left as they are: a whole number, a decimal literal, MySQL's DATETIME
    # of no places, a timestamp between PostgreSQL and DuckDB.
    ("postgres", "mysql", "SELECT CAST(1 AS TEXT), CAST(1.50 AS TEXT), 'a' || 1.5E0, CAST(CAST(x AS TIMESTAMP(0)) AS TEXT)",
     "SELECT CAST(1 AS CHAR), CAST(1.50 AS CHAR), CONCAT('a', 1.5E0), CAST(CAST(x AS DATETIME) AS CHAR)"),
    ("mysql", "postgres", "SELECT CAST(CAST(x AS DATETIME) AS CHAR)", "SELECT CAST(CAST(x AS TIMESTAMP) AS TEXT)"),
    ("duckdb", "postgres", "SELECT CAST(CAST(x AS TIMESTAMP) AS VARCHAR)", "SELECT CAST(CAST(x AS TIMESTAMP) AS TEXT)"),
    # A literal into a target whose text of it is not known is the source's text.
    ("postgres", "trino", "SELECT CAST(1e20 AS TEXT), CAST(1.50 AS VARCHAR)", "SELECT '100000000000000000000', CAST(1.50 AS VARCHAR)"),
    ("sqlite", "bigquery", "SELECT 'a' || 2.50", "SELECT 'a' || '2.5'"),
    # A double is noted where either text is known; between two dialects of unknown texts it stays.
    ("postgres", "trino", "SELECT CAST(CAST(x AS DOUBLE PRECISION) AS TEXT)", "!" + _DOUBLE.format("trino")),
    ("mysql", "postgres", "SELECT CONCAT(CAST(x AS DOUBLE) * 2, 'a'), CAST(1e-7 AS CHAR)", "!" + _DOUBLE.format("postgresql")),
    ("mysql", "tidb", "SELECT CAST(CAST(x AS DOUBLE) AS CHAR)", "SELECT CAST(CAST(x AS DOUBLE) AS CHAR)"),
    ("trino", "spark", "SELECT CAST(CAST(x AS DOUBLE) AS VARCHAR)", "SELECT CAST(CAST(x AS DOUBLE) AS STRING)"),
    # PostgreSQL's current time as text has six places and its zone, which the MySQL family's has
    # no form for; within the MySQL family the text is the same.
    ("postgres", "mysql", "SELECT 'at ' || NOW()",
     "!Unsupported: the current time written as text, with its places of the second and its zone, is not supported in mysql"),
    *[(source, target, "SELECT 'a' || CAST(x AS TIMESTAMPTZ)",
       f"!Unsupported: a timestamp with a time zone written as text, with its offset, is not supported in {target}")
      for source, target in (("postgres", "mysql"), ("duckdb", "sqlite"))],
    ("postgres", "duckdb", "SELECT 'a' || CAST(x AS TIMESTAMPTZ)", "SELECT 'a' || CAST(x AS TIMESTAMPTZ)"),
    ("mysql", "tidb", "SELECT CONCAT('at ', NOW())", "SELECT CONCAT('at ', CURRENT_TIMESTAMP())"),
    # MySQL's DATE_FORMAT carries its text where the target's formatting call has its fields:
    # Trino's has the places too; Spark's text of a timestamp leaves trailing zeros out, its
    # DATE_FORMAT writes the places with S's. BigQuery's reads no timestamp.
    ("mysql", "trino", "SELECT CONCAT('at ', NOW(3))",
     "SELECT CONCAT('at ', SUBSTR(DATE_FORMAT(CURRENT_TIMESTAMP(3), '%Y-%m-%d %H:%i:%s.%f'), 1, 23))"),
    ("mysql", "spark", "SELECT CONCAT('at ', NOW()), CONCAT('at ', NOW(3))",
     "SELECT CONCAT('at ', DATE_FORMAT(CURRENT_TIMESTAMP(), 'yyyy-MM-dd HH:mm:ss')), "
     "CONCAT('at ', DATE_FORMAT(DATE_TRUNC('MILLISECOND', CURRENT_TIMESTAMP()), 'yyyy-MM-dd HH:mm:ss.SSS'))"),
    ("mysql", "databricks", "SELECT CAST(CAST(x AS DATETIME(2)) AS CHAR), CAST(NOW(6) AS CHAR)",
     "SELECT CAST(DATE_FORMAT(CAST(x AS TIMESTAMP(2)), 'yyyy-MM-dd HH:mm:ss.SS') AS STRING), "
     "CAST(DATE_FORMAT(CURRENT_TIMESTAMP(), 'yyyy-MM-dd HH:mm:ss.SSSSSS') AS STRING)"),
    ("mysql", "bigquery", "SELECT CONCAT('at ', NOW())", "SELECT CONCAT('at ', CURRENT_TIMESTAMP())"),
    ("sqlite", "trino", "SELECT 'at ' || CURRENT_TIMESTAMP", "SELECT 'at ' || CURRENT_TIMESTAMP"),
    # MySQL's DATETIME(p) is SQLite's DATETIME() as its DATETIME is (a cast read the year as a
    # number), its places noted but in a text of none.
    ("mysql", "sqlite", "SELECT CAST(x AS DATETIME(3))",
     "!Unsupported: a timestamp's places of the second, which SQLite's DATETIME drops, is not supported in sqlite"),
    ("mysql", "sqlite", "SELECT CAST(x AS DATETIME), CAST('2024-01-02 03:04:05' AS DATETIME(6))",
     "SELECT DATETIME(x), DATETIME('2024-01-02 03:04:05')"),
    # PostgreSQL's ROUND to places keeps them: a cast to a DECIMAL of them, PRINTF in SQLite.
    ("postgres", "mysql", "SELECT ROUND(n, 1) || '%'", "SELECT CONCAT(CAST(ROUND(n, 1) AS DECIMAL(38, 1)), '%')"),
    ("postgres", "sqlite", "SELECT CAST(ROUND(n, 0) AS TEXT)",
     "SELECT CAST(CASE WHEN ROUND(n, 0) IS NULL THEN NULL ELSE PRINTF('%.0f', ROUND(n, 0)) END AS TEXT)"),
    ("postgres", "trino", "SELECT CAST(ROUND(n, 2) AS TEXT)", "SELECT CAST(ROUND(n, 2) AS VARCHAR)"),
    # A rounding to more places of a rounding of a value of no known type: a decimal's text has
    # them, a double's none.
    *[("redshift", target, "SELECT (ROUND(CEILING(n), 1))::VARCHAR", "!Unsupported: a rounding to places of a "
       f"rounded value that may be a double, written as text, is not supported in {target}") for target in ("duckdb", "mysql")],
    # Trino's ROUND keeps its argument's places: of a CEIL, none.
    ("trino", "duckdb", "SELECT CAST(MAX_BY(ROUND(CEIL(1.5), 1), id) AS VARCHAR)",
     "SELECT CAST(ARG_MAX_NULL(ROUND(CEIL(1.5), 1), id) AS TEXT)"),
    ("trino", "duckdb", "SELECT CAST(MAX_BY(ROUND(1.25, 0), id) AS VARCHAR)",
     "SELECT CAST(CAST(ARG_MAX_NULL(ROUND(1.25, 0), id) AS DECIMAL(38, 2)) AS TEXT)"),
    # A decimal into SQLite whose places are not known, or past fifteen digits (DuckDB's
    # DECIMAL is DECIMAL(18, 3)), is noted; MySQL's DECIMAL has none.
    *[(source, "sqlite", f"SELECT CAST(CAST(x AS {t}) AS TEXT)",
       "!Unsupported: a decimal written as text with its places, which SQLite holds as a REAL, is not supported in sqlite")
      for source, t in (("postgres", "NUMERIC"), ("postgres", "NUMERIC(20, 2)"), ("duckdb", "DECIMAL"))],
    *[("postgres", target, "SELECT CAST(x AS NUMERIC) || ''",
       f"!Unsupported: {_ANY_SCALE_CAST} is not supported in {target}") for target in ("duckdb", "mysql")],
    # A value whose digits are known takes a DECIMAL that holds them.
    ("postgres", "mysql", "SELECT CAST(1.25 AS NUMERIC) || ''", "SELECT CONCAT(CAST(1.25 AS DECIMAL(3, 2)), '')"),
    ("postgres", "duckdb", "SELECT CAST(x AS NUMERIC(10, 2)) || ''", "SELECT CAST(x AS DECIMAL(10, 2)) || ''"),
    ("mysql", "sqlite", "SELECT CONCAT(CAST(x AS DECIMAL), 'a')",
     "SELECT CASE WHEN CAST(ROUND(x, 0) AS DECIMAL) IS NULL THEN NULL ELSE PRINTF('%.0f', CAST(ROUND(x, 0) AS DECIMAL)) END || 'a'"),
    # Trino's LAG or LEAD of a DATE with a DATE_TRUNC for its default is a DATE, of no time of day.
    ("trino", "postgres", "SELECT CAST(LEAD(DATE '2024-01-31', 1, DATE_TRUNC('year', d)) OVER (ORDER BY id) AS VARCHAR)",
     "SELECT CAST(CAST(LEAD(CAST('2024-01-31' AS DATE), 1, DATE_TRUNC('year', d)) OVER (ORDER BY id) AS DATE) AS VARCHAR)"),
    ("trino", "postgres", "SELECT CAST(LAG(d, 1, DATE_TRUNC('year', d)) OVER (ORDER BY id) AS VARCHAR)",
     "!Unsupported: Trino's DATE_TRUNC of a value of unknown type written as text (a DATE's is a DATE) is not supported "
     "in postgresql"),
]


def test_texts_of_values_written():
    check(row + ("raise",) for row in WRITTEN)


STRING_CALLS = [
    # A number into a string call of PostgreSQL or DuckDB, which bind none to one: a literal as
    # its text, a value of a number type cast to text; other values and lenient targets stay.
    ("mysql", "postgres", "SELECT REVERSE(1.50), LENGTH(150), SUBSTR(CAST(x AS DECIMAL(10, 2)), 1, 2), REVERSE(n + 1)",
     "SELECT REVERSE('1.50'), OCTET_LENGTH('150'), SUBSTRING(CAST(CAST(x AS DECIMAL(10, 2)) AS TEXT) FROM 1 FOR 2), REVERSE(n + 1)"),
    # The case of a number's or a date's text is itself.
    ("mysql", "postgres", "SELECT UPPER(CAST(x + 1 AS SIGNED)), LOWER(CURDATE())",
     "SELECT CAST(CAST(x + 1 AS BIGINT) AS TEXT), CAST(CURRENT_DATE AS TEXT)"),
    ("sqlite", "duckdb", "SELECT REPLACE(1.5, '.', ','), UPPER(CAST(x + 1 AS INTEGER))",
     "SELECT REPLACE('1.5', '.', ','), CAST(CAST(TRUNC(x + 1) AS BIGINT) AS TEXT)"),
    ("sqlite", "mysql", "SELECT UPPER(150), LENGTH(1.50), UPPER(1e20)", "SELECT '150', CHAR_LENGTH('1.5'), '1.0E+20'"),
    ("mysql", "sqlite", "SELECT UPPER(CAST(7 AS SIGNED)), LOWER(CAST(x AS DATE))", "SELECT CAST(CAST(7 AS BIGINT) AS TEXT), CAST(DATE(x) AS TEXT)"),
]


def test_numbers_given_to_string_calls_are_their_text():
    check(row + ("raise",) for row in STRING_CALLS)
