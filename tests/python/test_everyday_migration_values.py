"""Everyday queries moved from T-SQL, Snowflake, BigQuery, Spark, MySQL and Oracle into DuckDB,
PostgreSQL, MySQL and SQLite, run there over a small table of visits: each target gives the
rows the source system defines (worked out by hand from its rules, written beside each case),
or refuses the query with the note its transpile records. A summary prints how many
translations ran and how many gave the source's rows."""

from decimal import Decimal

import pytest

from engines import known_values
from engines.everyday import DATE, TIMESTAMP, at, day
from engines.loading import JSON_DOCUMENT, SHORT_TEXT, rows_tables
from transpiled import note


# Ties in n (20, 20 and 40, 40) and a NULL; spans across midnight, a leap day, a year's end and
# backwards; month ends; texts that spell an integer, a fraction, an exponent or no number.
VISITS = [
    (1, "a", 10, at("2024-01-01 23:59:59"), at("2024-01-02 00:00:00"), day("2024-01-31"), "3",
     '{"device": {"os": "ios"}, "tags": ["x", "y"], "n": 1}'),
    (2, "a", 20, at("2024-01-01 10:00:00"), at("2024-01-01 11:59:30"), day("2024-02-29"), "3.5",
     '{"device": {"os": "android"}, "n": 2.5}'),
    (3, "a", 20, at("2024-02-28 12:00:00"), at("2024-03-01 11:00:00"), day("2024-03-31"), "abc", '{"device": {}}'),
    (4, "b", None, None, at("2024-01-01 00:00:00"), None, None, None),
    (5, "b", 5, at("2024-03-01 00:00:00"), at("2024-02-28 23:00:00"), day("2023-12-31"), "-7",
     '{"device": {"os": "ios", "ver": 17}}'),
    (6, "b", 30, at("2024-12-31 23:00:00"), at("2025-01-01 01:30:00"), day("2024-12-31"), "12",
     '{"device": {"os": null}}'),
    (7, "c", 40, at("2024-06-15 08:00:00"), at("2024-06-15 08:00:59"), day("2024-06-30"), "0",
     '{"device": {"os": "linux"}, "n": -3}'),
    (8, "c", 40, at("2024-06-15 08:00:00"), at("2024-06-16 07:59:59"), day("2024-02-01"), "1e3",
     '{"device": {"os": "ios"}}'),
]

TABLES = rows_tables("everyday_migration_values", [
    ("visits", [("id", "INTEGER"), ("grp", SHORT_TEXT), ("n", "INTEGER"), ("started", TIMESTAMP), ("ended", TIMESTAMP),
                ("d", DATE), ("s", SHORT_TEXT), ("payload", JSON_DOCUMENT)], VISITS),
])

# The minutes, hours and whole days from started to ended, each cut toward zero.
ELAPSED = [(1, 0, 0, 0), (2, 119, 1, 0), (3, 2820, 47, 1), (4, None, None, None), (5, -1500, -25, -1),
           (6, 150, 2, 0), (7, 0, 0, 0), (8, 1439, 23, 0)]

# (source, SQL, expected rows) over `visits`.
CASES = [
    # T-SQL's and Oracle's percentage of rows rounds up: 30 percent of 8 rows is 3.
    ("tsql", "SELECT TOP 30 PERCENT id FROM visits ORDER BY id", [1, 2, 3]),
    ("oracle", "SELECT id FROM visits ORDER BY id FETCH FIRST 30 PERCENT ROWS ONLY", [1, 2, 3]),
    ("tsql", "SELECT TOP 100 PERCENT id FROM visits ORDER BY id", [1, 2, 3, 4, 5, 6, 7, 8]),
    # Oracle's ROWNUM numbers the rows a level reads before it sorts or counts them: the top
    # rows of a sorted query (DESC puts NULLs first), the rows a count reads.
    ("oracle", "SELECT * FROM (SELECT id, n FROM visits ORDER BY n DESC, id) WHERE ROWNUM <= 3",
     [(4, None), (7, 40), (8, 40)]),
    ("oracle", "SELECT id FROM (SELECT id FROM visits ORDER BY started, id) v WHERE ROWNUM = 1", 2),
    ("oracle", "SELECT COUNT(*) FROM (SELECT id FROM visits WHERE grp = 'b' AND ROWNUM < 3)", 2),
    ("oracle", "SELECT COUNT(*) FROM visits WHERE ROWNUM <= 2", 2),
    # BigQuery's TIMESTAMP_DIFF counts whole units elapsed: a second before midnight to midnight
    # is no minute, 25 hours back is -1 day.
    ("bigquery", "SELECT id, TIMESTAMP_DIFF(ended, started, MINUTE), TIMESTAMP_DIFF(ended, started, HOUR), "
                 "TIMESTAMP_DIFF(ended, started, DAY) FROM visits ORDER BY id", ELAPSED),
    ("bigquery", "SELECT TIMESTAMP_DIFF(TIMESTAMP '2024-01-02 00:00:00', TIMESTAMP '2024-01-01 23:59:59', MINUTE), "
                 "TIMESTAMP_DIFF(TIMESTAMP '2024-03-01 00:00:00', TIMESTAMP '2024-02-28 00:00:00', DAY)", [(0, 2)]),
    # So does MySQL's TIMESTAMPDIFF, of texts read as datetimes too; a month from January 31st
    # has not passed on February 29th.
    ("mysql", "SELECT TIMESTAMPDIFF(DAY, '2024-02-28', '2024-03-01'), TIMESTAMPDIFF(MONTH, '2024-01-31', '2024-02-29'), "
              "TIMESTAMPDIFF(MINUTE, '2024-01-01 23:59:59', '2024-01-02 00:00:00')", [(2, 0, 0)]),
    ("mysql", "SELECT id, TIMESTAMPDIFF(MINUTE, started, ended), TIMESTAMPDIFF(HOUR, started, ended), "
              "TIMESTAMPDIFF(DAY, started, ended) FROM visits ORDER BY id", ELAPSED),
    # BigQuery's SAFE_CAST to INT64 reads only a text that spells an integer: NULL for '3.5'.
    ("bigquery", "SELECT SAFE_CAST('3.5' AS INT64), SAFE_CAST('12' AS INT64), SAFE_CAST('abc' AS INT64), "
                 "SAFE_CAST('-2.0' AS INT64), SAFE_CAST('1e3' AS INT64)", [(None, 12, None, None, None)]),
    ("bigquery", "SELECT id, SAFE_CAST(s AS INT64) FROM visits WHERE id IN (1, 2, 3, 4, 5, 7) ORDER BY id",
     [(1, 3), (2, None), (3, None), (4, None), (5, -7), (7, 0)]),
    # T-SQL's TRY_CAST to INT: NULL for a text with a fraction or an exponent, a number cut
    # toward zero; Spark's cuts a text's fraction too.
    ("tsql", "SELECT TRY_CAST('3.5' AS INT), TRY_CAST('12' AS INT), TRY_CAST(' 7 ' AS INT)", [(None, 12, 7)]),
    # An integer's text within the type is cast alike everywhere, the least INT among them.
    ("tsql", "SELECT TRY_CAST('-2147483648' AS INT), TRY_CAST('2147483647' AS INT), "
             "TRY_CAST('-123456789012345678' AS BIGINT)", [(-2147483648, 2147483647, -123456789012345678)]),
    ("tsql", "SELECT id, TRY_CAST(s AS INT) FROM visits ORDER BY id",
     [(1, 3), (2, None), (3, None), (4, None), (5, -7), (6, 12), (7, 0), (8, None)]),
    # Of a text: blanks around a sign and digits, blanks alone 0, NULL past the type's range
    # (TINYINT is 0 to 255).
    ("tsql", "SELECT TRY_CAST('' AS INT), TRY_CAST(' 12 ' AS INT), TRY_CAST('+1' AS INT), TRY_CAST('1e3' AS INT), "
             "TRY_CAST('12.5' AS INT), TRY_CAST('2147483648' AS INT), TRY_CAST('-2147483648' AS INT), "
             "TRY_CAST('256' AS TINYINT), TRY_CONVERT(TINYINT, '-1'), TRY_CONVERT(SMALLINT, ' 32767'), "
             "TRY_CAST('- 1' AS INT), TRY_CAST('99999999999999999999' AS BIGINT)",
     [(0, 12, 1, None, None, None, -2147483648, None, None, 32767, None, None)]),
    # A BIGINT's bounds, of their own digits, past a sign and zeros; one past them is NULL (SQLite's
    # cast of a text holds it to 64 bits, so its digits are compared).
    ("tsql", "SELECT TRY_CAST('9223372036854775807' AS BIGINT), TRY_CAST('-9223372036854775808' AS BIGINT), "
             "TRY_CAST('9223372036854775808' AS BIGINT), TRY_CAST('-9223372036854775809' AS BIGINT), "
             "TRY_CAST(' +0009223372036854775807 ' AS BIGINT), TRY_CAST('-0009223372036854775808' AS BIGINT), "
             "TRY_CAST('1.5' AS BIGINT), TRY_CAST('' AS BIGINT)",
     [(9223372036854775807, -9223372036854775808, None, None, 9223372036854775807, -9223372036854775808, None, 0)]),
    ("tsql", "SELECT id, TRY_CAST(LTRIM(s) AS BIGINT) FROM visits ORDER BY id",
     [(1, 3), (2, None), (3, None), (4, None), (5, -7), (6, 12), (7, 0), (8, None)]),
    # To a decimal: a point among the digits or before them, the places past the type's rounded
    # away from zero, NULL where the whole digits then do not fit (99.995 is 100.00); blanks
    # alone are NULL. DECIMAL without a precision is DECIMAL(18, 0).
    ("tsql", "SELECT TRY_CAST(' 12.345' AS DECIMAL(4, 2)), TRY_CAST('99.995' AS DECIMAL(4, 2)), "
             "TRY_CAST('-.5' AS DECIMAL(4, 2)), TRY_CAST('5.' AS NUMERIC(4, 2)), TRY_CAST('1e3' AS DECIMAL(10, 2)), "
             "TRY_CAST('' AS DECIMAL(10, 2)), TRY_CAST('2.675' AS DECIMAL(10, 2)), TRY_CAST('.' AS DECIMAL(10, 2)), "
             "TRY_CONVERT(DECIMAL(10, 2), '1.2.3')",
     [(Decimal("12.35"), None, Decimal("-0.50"), Decimal("5.00"), None, None, Decimal("2.68"), None, None)]),
    ("tsql", "SELECT TRY_CAST('+1.5' AS DECIMAL), TRY_CAST(' -2.5' AS NUMERIC)", [(2, -3)]),
    ("tsql", "SELECT id, TRY_CAST(CAST(s AS VARCHAR(10)) AS DECIMAL(5, 1)) FROM visits ORDER BY id",
     [(1, Decimal("3.0")), (2, Decimal("3.5")), (3, None), (4, None), (5, Decimal("-7.0")), (6, Decimal("12.0")),
      (7, Decimal("0.0")), (8, None)]),
    ("tsql", "SELECT id, TRY_CAST(CAST(s AS VARCHAR(10)) AS INT), TRY_CONVERT(SMALLINT, TRIM(s)) FROM visits ORDER BY id",
     [(1, 3, 3), (2, None, None), (3, None, None), (4, None, None), (5, -7, -7), (6, 12, 12), (7, 0, 0),
      (8, None, None)]),
    ("tsql", "SELECT id, TRY_CAST(n * 0.25 AS INT) FROM visits ORDER BY id",
     [(1, 2), (2, 5), (3, 5), (4, None), (5, 1), (6, 7), (7, 10), (8, 10)]),
    # Snowflake's TRY_CAST of a text to a NUMBER (an integer's is NUMBER(38, 0)) reads blanks, a
    # sign, a point and an exponent, rounds to the places away from zero and is NULL where the
    # whole digits do not fit, and for a text of no number ('', a hexadecimal or grouped one).
    ("snowflake", "SELECT TRY_CAST(' 12 ' AS INT), TRY_CAST('12.5' AS INT), TRY_CAST('1e3' AS INT), TRY_CAST('' AS INT), "
                  "TRY_CAST('+1' AS INT), TRY_CAST('-2.5' AS INT), TRY_CAST('1e40' AS INT), TRY_CAST('0x1F' AS INT), "
                  "TRY_CAST('1_000' AS INT), TRY_CAST('12.345' AS NUMBER(10, 2)), TRY_CAST('99.995' AS NUMBER(4, 2)), "
                  "TRY_CAST('.5e1' AS NUMBER(4, 1))",
     [(12, 13, 1000, None, 1, -3, None, None, None, Decimal("12.35"), None, Decimal("5.0"))]),
    ("snowflake", "SELECT id, TRY_CAST(CAST(s AS VARCHAR) AS INT), TRY_CAST(TRIM(s) AS NUMBER(5, 1)) FROM visits ORDER BY id",
     [(1, 3, Decimal("3.0")), (2, 4, Decimal("3.5")), (3, None, None), (4, None, None), (5, -7, Decimal("-7.0")),
      (6, 12, Decimal("12.0")), (7, 0, Decimal("0.0")), (8, 1000, Decimal("1000.0"))]),
    ("spark", "SELECT id, TRY_CAST(s AS INT) FROM visits ORDER BY id",
     [(1, 3), (2, 3), (3, None), (4, None), (5, -7), (6, 12), (7, 0), (8, None)]),
    # Snowflake's VARIANT cast to a text is the value itself: ios without its JSON quotes, NULL
    # for a JSON null or a key that is not there, a number's digits.
    ("snowflake", "SELECT id, payload:device.os::string FROM visits ORDER BY id",
     [(1, "ios"), (2, "android"), (3, None), (4, None), (5, "ios"), (6, None), (7, "linux"), (8, "ios")]),
    ("snowflake", "SELECT id, payload:n::varchar, payload:tags[0]::string, payload:device:os::text FROM visits "
                  "WHERE id IN (1, 2, 7) ORDER BY id",
     [(1, "1", "x", "ios"), (2, "2.5", None, "android"), (7, "-3", None, "linux")]),
    # Oracle's DATE minus DATE counts the days between them.
    ("oracle", "SELECT DATE '2024-02-29' - DATE '2024-01-01', DATE '2024-03-01' - DATE '2024-02-28', "
               "DATE '2023-03-01' - DATE '2023-02-28', DATE '2024-01-01' - DATE '2024-12-31' FROM dual",
     [(59, 2, 1, -365)]),
    # Snowflake's generator rows numbered from 0 by SEQ4, also in a window's order and a date step.
    ("snowflake", "SELECT SEQ4() AS n, ROW_NUMBER() OVER (ORDER BY SEQ4() DESC) AS r FROM TABLE(GENERATOR(ROWCOUNT => 3)) "
                  "ORDER BY n", [(0, 3), (1, 2), (2, 1)]),
    ("snowflake", "SELECT DATEADD(day, SEQ4(), DATE '2024-02-28') AS d FROM TABLE(GENERATOR(ROWCOUNT => 3)) ORDER BY d",
     ["2024-02-28", "2024-02-29", "2024-03-01"]),
    ("snowflake", "SELECT SEQ4() + 10 AS n FROM TABLE(GENERATOR(ROWCOUNT => 4)) AS g WHERE SEQ4() > 1 ORDER BY n", [12, 13]),
    # BigQuery's REGEXP_EXTRACT gives the whole match of a pattern without a group, the group of
    # one with a group; a raw string is a literal pattern like any other.
    ("bigquery", "SELECT REGEXP_EXTRACT('Doohickey', r'[aeiou]+'), REGEXP_EXTRACT('abc123def45', r'\\d+')",
     [("oo", "123")]),
    ("bigquery", "SELECT REGEXP_EXTRACT('Doohickey', r'h(i)c')", "i"),
    ("bigquery", "SELECT id, REGEXP_EXTRACT(CONCAT(grp, s), r'[0-9]+') FROM visits WHERE id IN (1, 4, 5) ORDER BY id",
     [(1, "3"), (4, None), (5, "7")]),
    # Oracle's LISTAGG and T-SQL's STRING_AGG join numbers as their texts, NULLs left out;
    # over no rows the result is NULL.
    ("oracle", "SELECT grp, LISTAGG(n, ',') WITHIN GROUP (ORDER BY n) FROM visits GROUP BY grp ORDER BY grp",
     [("a", "10,20,20"), ("b", "5,30"), ("c", "40,40")]),
    ("oracle", "SELECT LISTAGG(n, ',') WITHIN GROUP (ORDER BY n) FROM visits WHERE id > 100", None),
    ("tsql", "SELECT grp, STRING_AGG(n, '|') WITHIN GROUP (ORDER BY n DESC) FROM visits GROUP BY grp ORDER BY grp",
     [("a", "20|20|10"), ("b", "30|5"), ("c", "40|40")]),
    # Spark's DATE_SUB and DATE_ADD step a date by days, across a leap day and a year's end.
    ("spark", "SELECT id, DATE_SUB(d, 1), DATE_ADD(d, 1) FROM visits ORDER BY id",
     [(1, "2024-01-30", "2024-02-01"), (2, "2024-02-28", "2024-03-01"), (3, "2024-03-30", "2024-04-01"),
      (4, None, None), (5, "2023-12-30", "2024-01-01"), (6, "2024-12-30", "2025-01-01"),
      (7, "2024-06-29", "2024-07-01"), (8, "2024-01-31", "2024-02-02")]),
    ("spark", "SELECT DATE_SUB(DATE '2024-03-01', 1), DATE_SUB(DATE '2024-01-01', -31)", [("2024-02-29", "2024-02-01")]),
    # Of a timestamp, the date whatever its time of day.
    ("spark", "SELECT id, DATE_SUB(started, 1), DATE_ADD(started, 1) FROM visits WHERE id IN (1, 4, 6) ORDER BY id",
     [(1, "2023-12-31", "2024-01-02"), (4, None, None), (6, "2024-12-30", "2025-01-01")]),
]


def _noted(feature, *targets):
    return {t: note(feature, t) for t in targets}


def _unwritten(message, *targets):
    return {t: f"Generation error: {message}" for t in targets}


NO_PERCENT = "Target dialect does not support percentage row limits"
ROUNDED_APART = "Target dialect rounds a percentage row limit otherwise than the source"
NO_TRY_CAST = "TRY_CAST (CAST does not give NULL for values it cannot convert)"
NO_FRACTION = "a cast to an integer of a text or a value of unknown type, which the source reads as NULL where it spells no integer,"
# A column's type is not in the text: a FLOAT64 would round its tie away from zero.
TIE_AWAY = "BigQuery's cast to an integer of a value of unknown type (a FLOAT64's tie goes away from zero)"
NO_NUMBER = "a cast to an integer of a text or a value of unknown type, which the source reads as NULL where it spells no number,"
ROUNDED = "a cast to an integer of a text or a value of unknown type, which the source rounds,"
ORDERED = "an ordered string aggregation"
# The targets other than DuckDB.
ELSEWHERE = ("postgres", "mysql", "sqlite")

# The targets that refuse a case, with the note their transpile records.
REFUSED = {
    ("tsql", "SELECT TOP 30 PERCENT id FROM visits ORDER BY id"):
        {**_unwritten(NO_PERCENT, *ELSEWHERE), **_unwritten(ROUNDED_APART, "duckdb")},
    ("oracle", "SELECT id FROM visits ORDER BY id FETCH FIRST 30 PERCENT ROWS ONLY"):
        {**_unwritten(NO_PERCENT, *ELSEWHERE), **_unwritten(ROUNDED_APART, "duckdb")},
    ("tsql", "SELECT TOP 100 PERCENT id FROM visits ORDER BY id"): _unwritten(NO_PERCENT, *ELSEWHERE),
    ("oracle", "SELECT COUNT(*) FROM visits WHERE ROWNUM <= 2"): _noted("ROWNUM", "duckdb", *ELSEWHERE),
    ("bigquery", "SELECT id, SAFE_CAST(s AS INT64) FROM visits WHERE id IN (1, 2, 3, 4, 5, 7) ORDER BY id"):
        {**_noted(f"{NO_FRACTION}; {TIE_AWAY}", "duckdb"), **_noted(f"{TIE_AWAY}; {NO_TRY_CAST}", "postgres"),
         **_noted(f"{NO_FRACTION}; {TIE_AWAY}; {NO_TRY_CAST}", "mysql"), **_noted(f"{NO_FRACTION}; {NO_TRY_CAST}", "sqlite")},
    # SQLite has no test of Snowflake's number syntax here.
    ("snowflake", "SELECT TRY_CAST(' 12 ' AS INT), TRY_CAST('12.5' AS INT), TRY_CAST('1e3' AS INT), TRY_CAST('' AS INT), "
                  "TRY_CAST('+1' AS INT), TRY_CAST('-2.5' AS INT), TRY_CAST('1e40' AS INT), TRY_CAST('0x1F' AS INT), "
                  "TRY_CAST('1_000' AS INT), TRY_CAST('12.345' AS NUMBER(10, 2)), TRY_CAST('99.995' AS NUMBER(4, 2)), "
                  "TRY_CAST('.5e1' AS NUMBER(4, 1))"): _noted(NO_TRY_CAST, "sqlite"),
    ("snowflake", "SELECT id, TRY_CAST(CAST(s AS VARCHAR) AS INT), TRY_CAST(TRIM(s) AS NUMBER(5, 1)) FROM visits ORDER BY id"):
        _noted(f"{ROUNDED}; {NO_TRY_CAST}", "sqlite"),
    # SQLite reads a decimal as a double, exact to fifteen digits.
    ("tsql", "SELECT TRY_CAST('+1.5' AS DECIMAL), TRY_CAST(' -2.5' AS NUMERIC)"): _noted(NO_TRY_CAST, "sqlite"),
    ("tsql", "SELECT id, TRY_CAST(s AS INT) FROM visits ORDER BY id"):
        {**_noted(NO_FRACTION, "duckdb"), **_noted(NO_TRY_CAST, "postgres"),
         **_noted(f"{NO_FRACTION}; {NO_TRY_CAST}", "mysql", "sqlite")},
    ("tsql", "SELECT id, TRY_CAST(n * 0.25 AS INT) FROM visits ORDER BY id"): _noted(NO_TRY_CAST, *ELSEWHERE),
    ("spark", "SELECT id, TRY_CAST(s AS INT) FROM visits ORDER BY id"):
        {**_noted(NO_NUMBER, "duckdb"), **_noted(NO_TRY_CAST, "postgres"),
         **_noted(f"{NO_NUMBER}; {NO_TRY_CAST}", "mysql", "sqlite")},
    ("snowflake", "SELECT SEQ4() AS n, ROW_NUMBER() OVER (ORDER BY SEQ4() DESC) AS r FROM TABLE(GENERATOR(ROWCOUNT => 3)) "
                  "ORDER BY n"): _noted("SEQ4; GENERATOR", "mysql", "sqlite"),
    ("snowflake", "SELECT DATEADD(day, SEQ4(), DATE '2024-02-28') AS d FROM TABLE(GENERATOR(ROWCOUNT => 3)) ORDER BY d"):
        _noted("GENERATOR; SEQ4", "mysql", "sqlite"),
    ("snowflake", "SELECT SEQ4() + 10 AS n FROM TABLE(GENERATOR(ROWCOUNT => 4)) AS g WHERE SEQ4() > 1 ORDER BY n"):
        _noted("SEQ4; GENERATOR", "mysql", "sqlite"),
    ("bigquery", "SELECT REGEXP_EXTRACT('Doohickey', r'[aeiou]+'), REGEXP_EXTRACT('abc123def45', r'\\d+')"):
        _noted("REGEXP_EXTRACT", "sqlite"),
    ("bigquery", "SELECT REGEXP_EXTRACT('Doohickey', r'h(i)c')"):
        {**_noted("REGEXP_EXTRACT", "sqlite"), **_noted("REGEXP_EXTRACT of a group", "mysql")},
    ("bigquery", "SELECT id, REGEXP_EXTRACT(CONCAT(grp, s), r'[0-9]+') FROM visits WHERE id IN (1, 4, 5) ORDER BY id"):
        _noted("REGEXP_EXTRACT", "sqlite"),
    ("oracle", "SELECT grp, LISTAGG(n, ',') WITHIN GROUP (ORDER BY n) FROM visits GROUP BY grp ORDER BY grp"):
        _noted(ORDERED, "sqlite"),
    ("oracle", "SELECT LISTAGG(n, ',') WITHIN GROUP (ORDER BY n) FROM visits WHERE id > 100"): _noted(ORDERED, "sqlite"),
    ("tsql", "SELECT grp, STRING_AGG(n, '|') WITHIN GROUP (ORDER BY n DESC) FROM visits GROUP BY grp ORDER BY grp"):
        _noted(ORDERED, "sqlite"),
}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    TABLES, CASES, REFUSED, known_values.SOURCE_ENGINE)


def test_the_translations_run_and_give_the_source_rows(m, value_table):
    """Every translation of the table, counted: those that gave the source's rows, and those
    refused with a note."""
    outcomes = [known_values.outcome(m, value_table, source, sql, expected, target)
                for source, sql, expected in CASES for target in known_values.TARGETS]
    right = sum(found is None for found in outcomes)
    refused = sum(found is not None and found[0] == "refused" for found in outcomes)
    print(f"\n{len(outcomes)} translations ran: {right} gave the source's rows, {refused} were refused with a note, "
          f"{len(outcomes) - right - refused} neither")
    assert right + refused == len(outcomes)
