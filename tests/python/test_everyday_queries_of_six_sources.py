"""The queries users write every day in T-SQL, Snowflake, BigQuery, Spark, MySQL and Oracle,
moved into DuckDB, PostgreSQL, MySQL (MariaDB here) and SQLite and run there over two small
tables: integer division and remainders, concatenation with NULLs, string positions and pads,
rounding and casts of decimals, date steps, truncations, parts, differences and month ends,
NULL ordering under LIMIT and in windows, QUALIFY, conditional and distinct aggregates,
string aggregation, ROLLUP, set operations, NOT IN and EXISTS, NULL-safe DECODE, GREATEST of
a NULL, JSON paths and texts read as dates. Each translation gives the rows the source system
defines (worked out by hand from its documented rules and written beside each case), or is
refused with the note listed, or is an open fault of a family another topic mends. A summary
prints how many translations ran and how many gave the source's rows, per engine."""

from decimal import Decimal

from engines import everyday
from engines.everyday import at, by_id, day, noted
from engines.loading import JSON_DOCUMENT, SHORT_TEXT, rows_tables

TARGETS = everyday.TARGETS





# `t`: ties in grp and a NULL grp; n positive, negative, zero and NULL; amounts at a half and a
# quarter; names with a trailing blank, a NULL and an empty text; month ends (a leap day, a
# February of no leap year, a year's end), a midnight; texts that spell an integer, a fraction,
# nothing and a number with leading blanks; JSON with a nested key, an array, a JSON null.
T_ROWS = [
    (1, "a", 7, Decimal("2.50"), "Ann", day("2024-01-31"), at("2024-01-31 23:59:59"), "42",
     '{"a": {"b": "x"}, "k": [1, 2, 3], "n": 1}'),
    (2, "a", 2, Decimal("-2.50"), "bob ", day("2024-02-29"), at("2024-02-29 12:00:00"), "4.5",
     '{"a": {"b": "y"}, "k": [], "n": 2.5}'),
    (3, "a", None, Decimal("1.25"), None, day("2023-02-28"), None, "x1", None),
    (4, "b", 0, Decimal("0.00"), "", None, at("2024-03-01 00:00:00"), None, '{"a": null}'),
    (5, "b", -7, Decimal("3.75"), "Cy", day("2024-12-31"), at("2024-12-31 08:15:30"), "  7",
     '{"a": {"b": "z"}, "n": 3}'),
    (6, None, 5, None, "dee", day("2024-03-31"), at("2024-03-31 18:00:00"), "-3", '{"k": [4]}'),
]
# `u`: keys that meet some of t.n, and a NULL key.
U_ROWS = [(1, "p"), (2, "q"), (None, "r"), (7, "s")]

TABLES = rows_tables("everyday_queries_of_six_sources", [
    ("t", [("id", "INTEGER"), ("grp", SHORT_TEXT), ("n", "INTEGER"), ("amt", everyday.AMOUNT), ("name", SHORT_TEXT),
           ("d", everyday.DATE), ("ts", everyday.TIMESTAMP), ("code", SHORT_TEXT), ("doc", JSON_DOCUMENT)], T_ROWS),
    ("u", [("k", "INTEGER"), ("v", SHORT_TEXT)], U_ROWS),
])

# Columns of t's six rows that several sources agree on.
_MONTH_LATER = ["2024-02-29", "2024-03-29", "2023-03-28", None, "2025-01-31", "2024-04-30"]
_MONTH_ENDS = ["2024-01-31", "2024-02-29", "2023-02-28", None, "2024-12-31", "2024-03-31"]
_MONTH_STARTS = ["2024-01-01", "2024-02-01", "2023-02-01", None, "2024-12-01", "2024-03-01"]
_QUARTER_STARTS = ["2024-01-01", "2024-01-01", "2023-01-01", None, "2024-10-01", "2024-01-01"]
_YEAR_STARTS = ["2024-01-01", "2024-01-01", "2023-01-01", None, "2024-01-01", "2024-01-01"]
_QUARTER_LATER = ["2024-04-30", "2024-05-29", "2023-05-28", None, "2025-03-31", "2024-06-30"]
# A month on from a month's last day is the last day of the next month (ADD_MONTHS).
_LAST_DAY_KEPT = ["2024-02-29", "2024-03-31", "2023-03-31", None, "2025-01-31", "2024-04-30"]
# Days, month boundaries and year boundaries from d to 2024-03-01.
_DAYS_TO_MARCH = [30, 1, 367, None, -305, -30]
_MONTHS_TO_MARCH = [2, 1, 13, None, -9, 0]
_YEARS_TO_MARCH = [0, 0, 1, None, 0, 0]
# Hour boundaries from ts to 2024-03-01 00:00 (a second before midnight crosses one).
_HOURS_TO_MARCH = [697, 12, None, 0, -7328, -738]
_TRUNCATED = [2, -2, 1, 0, 3, None]
_ROUNDED_AWAY = [3, -3, 1, 0, 4, None]
_ROUNDED_TENTHS = [2.5, -2.5, 1.3, 0, 3.8, None]
_HALVES = [3.5, 1, None, 0, -3.5, 2.5]
_HALVES_CUT = [3, 1, None, 0, -3, 2]
_REMAINDERS = [1, 2, None, 0, -1, 2]
# GREATEST(n, 3) and LEAST(n, 3) where a NULL argument makes the result NULL.
_NULL_BOUNDS = [(7, 3), (3, 2), (None, None), (3, 0), (3, -7), (5, 3)]
_ONE_ROW_PER_GROUP = "ROW_NUMBER() OVER (PARTITION BY grp ORDER BY id DESC) = 1"



# (source, SQL, the rows the source system gives).
CASES = [
    # --- T-SQL: integer division and % cut toward zero; CONCAT skips NULLs, + does not; LEN
    # leaves out trailing blanks; NULLs sort first; '=' pads the shorter text with blanks.
    ("tsql", "SELECT id, n / 2, n % 3 FROM t ORDER BY id", by_id(_HALVES_CUT, _REMAINDERS)),
    ("tsql", "SELECT id, 10 / NULLIF(n, 0) FROM t ORDER BY id", by_id([1, 5, None, None, -1, 2])),
    ("tsql", "SELECT grp, AVG(n) FROM t GROUP BY grp ORDER BY grp", [(None, 5), ("a", 4), ("b", -3)]),
    ("tsql", "SELECT id, CONCAT('x', name, 'y') FROM t ORDER BY id",
     by_id(["xAnny", "xbob y", "xy", "xy", "xCyy", "xdeey"])),
    ("tsql", "SELECT id, 'x' + name FROM t ORDER BY id", by_id(["xAnn", "xbob", None, "x", "xCy", "xdee"])),
    # TRY_CAST reads blanks as 0 and a date without separators.
    ("tsql", "SELECT TRY_CAST('' AS INT), TRY_CAST(' 7 ' AS INT), TRY_CAST('20240131' AS DATE)",
     [(0, 7, day("2024-01-31"))]),
    # A date's text that names no day is NULL to every lenient cast, a day's the date.
    ("tsql", "SELECT TRY_CAST('2023-02-29' AS DATE), TRY_CAST('2024-02-29' AS DATE), TRY_CONVERT(DATE, '2024-13-01')",
     [(None, day("2024-02-29"), None)]),
    # CONVERT and TRY_CONVERT read a date without separators as the casts do.
    ("tsql", "SELECT CONVERT(DATETIME, '20240131 10:11:12'), CONVERT(DATETIME2, '20240229'), TRY_CONVERT(DATE, '20240230'), "
             "TRY_CONVERT(DATE, '20240229')",
     [(at("2024-01-31 10:11:12"), at("2024-02-29 00:00:00"), None, day("2024-02-29"))]),
    ("snowflake", "SELECT TRY_CAST('2024-04-31' AS DATE), TRY_CAST('2024-04-30' AS DATE)", [(None, day("2024-04-30"))]),
    # A DATETIME2's text has its seven places; CONVERT to DATE keeps the day.
    ("tsql", "SELECT id, CONVERT(DATE, ts), CAST(CAST('2024-02-29 12:00:00' AS DATETIME2) AS VARCHAR(30)) FROM t "
             "WHERE id IN (1, 2) ORDER BY id",
     [(1, day("2024-01-31"), "2024-02-29 12:00:00.0000000"), (2, day("2024-02-29"), "2024-02-29 12:00:00.0000000")]),
    # The DATETIME2 a MIN gives, and one CONVERT writes, keeps its text's seven places;
    # REPLICATE of a negative count is NULL.
    ("tsql", "SELECT id, CAST(MIN(CAST('2024-02-29 12:00:00' AS DATETIME2)) AS VARCHAR(30)), REPLICATE('ab', -1), "
             "MIN(CONVERT(VARCHAR(30), CAST('2024-02-29 12:00:00' AS DATETIME2))) FROM t WHERE id = 1 GROUP BY id",
     [(1, "2024-02-29 12:00:00.0000000", None, "2024-02-29 12:00:00.0000000")]),
    ("tsql", "SELECT id, LEFT(name, 2), RIGHT(name, 2), LEN(name), CHARINDEX('e', name), SUBSTRING(name, 2, 2) "
             "FROM t ORDER BY id",
     by_id(["An", "bo", None, "", "Cy", "de"], ["nn", "b", None, "", "Cy", "ee"], [3, 3, None, 0, 2, 3],
            [0, 0, None, 0, 0, 2], ["nn", "ob", None, "", "y", "ee"])),
    ("tsql", "SELECT id, CHARINDEX('e', name, 3), SUBSTRING(name, 0, 2) FROM t WHERE id IN (1, 6) ORDER BY id",
     [(1, 0, "A"), (6, 3, "d")]),
    ("tsql", "SELECT id, REPLACE(name, 'e', 'E'), UPPER(name), LTRIM(code), REPLICATE('-', n) FROM t ORDER BY id",
     by_id(["Ann", "bob", None, "", "Cy", "dEE"], ["ANN", "BOB", None, "", "CY", "DEE"],
            ["42", "4.5", "x1", None, "7", "-3"], ["-------", "--", None, "", None, "-----"])),
    ("tsql", "SELECT id FROM t WHERE name = 'bob' ORDER BY id", [2]),
    # Its comparison of texts ignores trailing blanks, in <> and IN too; it reads a date without
    # separators.
    ("tsql", "SELECT id, CONVERT(DATE, '20240131'), TRY_CONVERT(DATE, '20240229') FROM t "
             "WHERE name <> '' AND name IN ('Ann', 'bob  ') ORDER BY id",
     [(1, day("2024-01-31"), day("2024-02-29")), (2, day("2024-01-31"), day("2024-02-29"))]),
    ("tsql", "SELECT id, ISNULL(n, -1), IIF(n > 2, 'big', 'small') FROM t ORDER BY id",
     by_id([7, 2, -1, 0, -7, 5], ["big", "small", "small", "small", "small", "big"])),
    ("tsql", "SELECT id, CAST(amt AS INT) FROM t ORDER BY id", by_id(_TRUNCATED)),
    ("tsql", "SELECT id, ROUND(amt, 1), FLOOR(amt), CEILING(amt) FROM t ORDER BY id",
     by_id(_ROUNDED_TENTHS, [2, -3, 1, 0, 3, None], [3, -2, 2, 0, 4, None])),
    ("tsql", "SELECT id, CAST(n AS VARCHAR(10)) + '%' FROM t ORDER BY id",
     by_id(["7%", "2%", None, "0%", "-7%", "5%"])),
    ("tsql", "SELECT id, DATEADD(month, 1, d), EOMONTH(d), EOMONTH(d, 1) FROM t ORDER BY id",
     by_id(_MONTH_LATER, _MONTH_ENDS, _LAST_DAY_KEPT)),
    ("tsql", "SELECT id, DATEDIFF(day, d, '2024-03-01'), DATEDIFF(month, d, '2024-03-01'), "
             "DATEDIFF(year, d, '2024-03-01') FROM t ORDER BY id",
     by_id(_DAYS_TO_MARCH, _MONTHS_TO_MARCH, _YEARS_TO_MARCH)),
    ("tsql", "SELECT id, DATEDIFF(hour, ts, '2024-03-01') FROM t ORDER BY id", by_id(_HOURS_TO_MARCH)),
    ("tsql", "SELECT id, DATEPART(quarter, d), DATEPART(dayofyear, d), YEAR(d), MONTH(d), DAY(d) FROM t ORDER BY id",
     by_id([1, 1, 1, None, 4, 1], [31, 60, 59, None, 366, 91], [2024, 2024, 2023, None, 2024, 2024],
            [1, 2, 2, None, 12, 3], [31, 29, 28, None, 31, 31])),
    ("tsql", "SELECT id, DATENAME(month, d), FORMAT(d, 'yyyy-MM-dd') FROM t ORDER BY id",
     by_id(["January", "February", "February", None, "December", "March"], _MONTH_ENDS)),
    ("tsql", "SELECT id, DATETRUNC(month, d) FROM t ORDER BY id", by_id(_MONTH_STARTS)),
    ("tsql", "SELECT DATEFROMPARTS(2024, 2, 29), CAST('20240301' AS DATE), CAST('2024-02-29 13:45:00' AS DATETIME)",
     [("2024-02-29", "2024-03-01", "2024-02-29 13:45:00")]),
    ("tsql", "SELECT TOP 3 id FROM t ORDER BY n DESC, id", [1, 6, 2]),
    ("tsql", "SELECT TOP 3 id FROM t ORDER BY n, id", [3, 5, 4]),
    ("tsql", "SELECT id FROM t ORDER BY id OFFSET 2 ROWS FETCH NEXT 2 ROWS ONLY", [3, 4]),
    # The ties, in no order of their own, ordered outside: a RANK() filter where the target has no WITH TIES.
    ("tsql", "SELECT * FROM (SELECT TOP 1 WITH TIES grp, id FROM t ORDER BY grp DESC) AS s ORDER BY id",
     [("b", 4), ("b", 5)]),
    ("tsql", "WITH r AS (SELECT id, ROW_NUMBER() OVER (PARTITION BY grp ORDER BY n DESC) AS rn FROM t) "
             "SELECT id FROM r WHERE rn = 1 ORDER BY id", [1, 4, 6]),
    ("tsql", "SELECT id, RANK() OVER (ORDER BY grp), DENSE_RANK() OVER (ORDER BY grp) FROM t ORDER BY id",
     by_id([2, 2, 2, 5, 5, 1], [2, 2, 2, 3, 3, 1])),
    ("tsql", "SELECT id, LAG(n, 1, 0) OVER (ORDER BY id), LEAD(n, 2) OVER (ORDER BY id) FROM t ORDER BY id",
     by_id([0, 7, 2, None, 0, -7], [None, 0, -7, 5, None, None])),
    ("tsql", "SELECT id, SUM(n) OVER (ORDER BY grp) FROM t ORDER BY id", by_id([14, 14, 14, 7, 7, 5])),
    ("tsql", "SELECT id, SUM(n) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM t ORDER BY id",
     by_id([7, 9, 2, 0, -7, -2])),
    ("tsql", "SELECT grp, COUNT(*), COUNT(n), SUM(CASE WHEN n > 0 THEN 1 ELSE 0 END), COUNT(DISTINCT name) "
             "FROM t GROUP BY grp ORDER BY grp",
     [(None, 1, 1, 1, 1), ("a", 3, 2, 2, 2), ("b", 2, 2, 0, 2)]),
    ("tsql", "SELECT grp, GROUPING(grp), SUM(n) FROM t GROUP BY ROLLUP(grp) ORDER BY GROUPING(grp), grp",
     [(None, 0, 5), ("a", 0, 9), ("b", 0, -7), (None, 1, 7)]),
    ("tsql", "SELECT id FROM t WHERE n NOT IN (SELECT k FROM u) ORDER BY id", []),
    ("tsql", "SELECT id FROM t WHERE n NOT IN (1, 2) ORDER BY id", [1, 4, 5, 6]),
    ("tsql", "SELECT id FROM t WHERE EXISTS (SELECT 1 FROM u WHERE u.k = t.n) ORDER BY id", [1, 2]),
    ("tsql", "SELECT n FROM t INTERSECT SELECT k FROM u ORDER BY n", [None, 2, 7]),
    ("tsql", "SELECT n FROM t EXCEPT SELECT k FROM u ORDER BY n", [-7, 0, 5]),
    ("tsql", "SELECT CAST('42' AS INT) + 1, CAST(' 7' AS INT), CAST('4.5' AS DECIMAL(5, 2)) * 2, 7 / 2 * 2.0",
     [(43, 7, 9, 6)]),
    ("tsql", "SELECT id, STUFF(name, 2, 1, '*'), REVERSE(name), CHAR(65 + n), SPACE(2) + 'x' FROM t "
             "WHERE id IN (1, 6) ORDER BY id", [(1, "A*n", "nnA", "H", "  x"), (6, "d*e", "eed", "F", "  x")]),
    ("tsql", "SELECT id, DATEADD(day, -1, DATEADD(month, 1, DATEFROMPARTS(YEAR(d), MONTH(d), 1))) FROM t ORDER BY id",
     by_id(_MONTH_ENDS)),
    ("tsql", "SELECT id FROM t WHERE d BETWEEN '2024-02-01' AND '2024-03-31' ORDER BY id", [2, 6]),
    ("tsql", "SELECT grp, MAX(n) - MIN(n) FROM t GROUP BY grp HAVING COUNT(*) > 1 ORDER BY grp", [("a", 5), ("b", 7)]),
    ("tsql", "SELECT id, n, CASE n WHEN 0 THEN 'zero' WHEN NULL THEN 'null' ELSE 'other' END FROM t ORDER BY id",
     by_id([7, 2, None, 0, -7, 5], ["other", "other", "other", "zero", "other", "other"])),
    ("tsql", "SELECT id, (SELECT COUNT(*) FROM u WHERE u.k <= t.n) FROM t ORDER BY id", by_id([3, 2, 0, 0, 0, 2])),
    # Weeks are counted by the Sundays crossed; DATEFIRST 7 numbers Sunday 1.
    ("tsql", "SELECT id, DATEPART(weekday, d), DATEDIFF(week, d, '2024-03-03') FROM t ORDER BY id",
     by_id([4, 5, 3, None, 3, 1], [5, 1, 53, None, -43, -4])),
    ("tsql", "SELECT id, DATEADD(week, 1, CAST(d AS DATE)), DATEADD(quarter, 1, CAST(d AS DATE)) FROM t ORDER BY id",
     by_id(["2024-02-07", "2024-03-07", "2023-03-07", None, "2025-01-07", "2024-04-07"], _QUARTER_LATER)),
    ("tsql", "SELECT id, JSON_VALUE(doc, '$.a.b') FROM t ORDER BY id", by_id(["x", "y", None, None, "z", None])),
    ("tsql", "SELECT id, CONCAT_WS('-', grp, name), TRIM(code), TRANSLATE(code, '-.', '+,') FROM t ORDER BY id",
     by_id(["a-Ann", "a-bob", "a", "b-", "b-Cy", "dee"], ["42", "4.5", "x1", None, "7", "-3"],
            ["42", "4,5", "x1", None, "  7", "+3"])),
    ("tsql", "SELECT grp, STRING_AGG(name, ',') FROM t WHERE id IN (1, 5, 6) GROUP BY grp ORDER BY grp",
     [(None, "dee"), ("a", "Ann"), ("b", "Cy")]),
    ("tsql", "SELECT id, NTILE(2) OVER (ORDER BY id), FIRST_VALUE(n) OVER (ORDER BY id), LAST_VALUE(n) OVER (ORDER BY id "
             "ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) FROM t ORDER BY id",
     by_id([1, 1, 1, 2, 2, 2], [7] * 6, [5] * 6)),
    ("tsql", "SELECT id FROM t WHERE NOT (n > 2) ORDER BY id", [2, 4, 5]),
    ("tsql", "SELECT id, CASE WHEN n > 2 AND grp = 'a' THEN 1 WHEN n IS NULL OR grp IS NULL THEN 2 ELSE 3 END, "
             "ISNULL(NULLIF(name, ''), 'none') FROM t ORDER BY id",
     by_id([1, 3, 2, 3, 3, 2], ["Ann", "bob", "none", "none", "Cy", "dee"])),

    # --- Snowflake: / of integers keeps the fraction; CONCAT and || of a NULL are NULL; NULLs
    # sort last ascending and first descending; weeks start on Monday and DAYOFWEEK counts
    # from Sunday as 0; DECODE matches a NULL; GREATEST of a NULL is NULL.
    ("snowflake", "SELECT id, n / 2, n % 3, MOD(n, 3) FROM t ORDER BY id", by_id(_HALVES, _REMAINDERS, _REMAINDERS)),
    ("snowflake", "SELECT id, DIV0(14, n), IFF(n > 2, 'big', 'small'), NVL2(n, 'has', 'none'), ZEROIFNULL(n) "
                  "FROM t ORDER BY id",
     by_id([2, 7, None, 0, -2, 2.8], ["big", "small", "small", "small", "small", "big"],
            ["has", "has", "none", "has", "has", "has"], [7, 2, 0, 0, -7, 5])),
    ("snowflake", "SELECT id, IFNULL(name, '?'), NULLIF(n, 0), DECODE(grp, 'a', 1, NULL, -1, 0) FROM t ORDER BY id",
     by_id(["Ann", "bob", "?", "", "Cy", "dee"], [7, 2, None, None, -7, 5], [1, 1, 1, 0, 0, -1])),
    ("snowflake", "SELECT id, CONCAT('x', name), 'x' || name FROM t ORDER BY id",
     by_id(*[["xAnn", "xbob", None, "x", "xCy", "xdee"]] * 2)),
    ("snowflake", "SELECT id, LEFT(name, 2), POSITION('e' IN name), CHARINDEX('e', name), LENGTH(name), TRIM(code), "
                  "LPAD(name, 4, '*') FROM t WHERE id IN (1, 5, 6) ORDER BY id",
     [(1, "An", 0, 0, 3, "42", "*Ann"), (5, "Cy", 0, 0, 2, "7", "**Cy"), (6, "de", 2, 2, 3, "-3", "*dee")]),
    ("snowflake", "SELECT id, STARTSWITH(name, 'A'), CONTAINS(name, 'e') FROM t WHERE id IN (1, 6) ORDER BY id",
     [(1, True, False), (6, False, True)]),
    ("snowflake", "SELECT SPLIT_PART('a,b,,c', ',', 2), SPLIT_PART('a,b,,c', ',', 3), SPLIT_PART('a,b,,c', ',', -1), "
                  "SPLIT_PART('a,b,,c', ',', 9)", [("b", "", "c", "")]),
    ("snowflake", "SELECT id, ROUND(amt, 1), TRUNC(amt), ROUND(amt) FROM t ORDER BY id",
     by_id(_ROUNDED_TENTHS, _TRUNCATED, _ROUNDED_AWAY)),
    ("snowflake", "SELECT id, GREATEST(n, 3), LEAST(n, 3) FROM t ORDER BY id", by_id(*zip(*_NULL_BOUNDS))),
    ("snowflake", "SELECT id, ADD_MONTHS(d, 1), LAST_DAY(d), DATE_TRUNC('month', d) FROM t ORDER BY id",
     by_id(_LAST_DAY_KEPT, _MONTH_ENDS, _MONTH_STARTS)),
    ("snowflake", "SELECT id, DATEADD(month, 1, d), DATEDIFF(month, d, '2024-03-01'), DATEDIFF(day, d, '2024-03-01') "
                  "FROM t ORDER BY id", by_id(_MONTH_LATER, _MONTHS_TO_MARCH, _DAYS_TO_MARCH)),
    ("snowflake", "SELECT id, DATEDIFF(hour, ts, '2024-03-01'::timestamp) FROM t ORDER BY id", by_id(_HOURS_TO_MARCH)),
    ("snowflake", "SELECT id, DATE_TRUNC('week', d), DAYOFWEEK(d) FROM t ORDER BY id",
     by_id(["2024-01-29", "2024-02-26", "2023-02-27", None, "2024-12-30", "2024-03-25"], [3, 4, 2, None, 2, 0])),
    ("snowflake", "SELECT id, YEAR(d), MONTH(d), DAY(d), QUARTER(d), DAYOFYEAR(d), TO_CHAR(d, 'YYYY-MM') "
                  "FROM t ORDER BY id",
     by_id([2024, 2024, 2023, None, 2024, 2024], [1, 2, 2, None, 12, 3], [31, 29, 28, None, 31, 31],
            [1, 1, 1, None, 4, 1], [31, 60, 59, None, 366, 91],
            ["2024-01", "2024-02", "2023-02", None, "2024-12", "2024-03"])),
    ("snowflake", "SELECT TO_DATE('2024-02-29'), TO_DATE('31/01/2024', 'DD/MM/YYYY'), "
                  "TO_TIMESTAMP('2024-02-29 13:45:00')", [("2024-02-29", "2024-01-31", "2024-02-29 13:45:00")]),
    ("snowflake", "SELECT TRY_TO_DATE('2024-02-29'), TRY_TO_DATE('2024-02-30'), TRY_TO_DATE('abc')",
     [("2024-02-29", None, None)]),
    ("snowflake", "SELECT id, grp FROM t QUALIFY " + _ONE_ROW_PER_GROUP + " ORDER BY id",
     [(3, "a"), (5, "b"), (6, None)]),
    ("snowflake", "SELECT id FROM t ORDER BY n DESC, id LIMIT 3", [3, 1, 6]),
    ("snowflake", "SELECT id FROM t ORDER BY n LIMIT 2", [5, 4]),
    ("snowflake", "SELECT id, n, SUM(n) OVER (PARTITION BY grp ORDER BY id) FROM t ORDER BY id",
     by_id([7, 2, None, 0, -7, 5], [7, 9, 9, 0, -7, 5])),
    ("snowflake", "SELECT grp, COUNT_IF(n > 0), LISTAGG(name, '|') WITHIN GROUP (ORDER BY name) FROM t "
                  "WHERE grp IS NOT NULL GROUP BY grp ORDER BY grp", [("a", 2, "Ann|bob"), ("b", 0, "|Cy")]),
    ("snowflake", "SELECT id, doc:a.b::string, doc:k[0]::int FROM t ORDER BY id",
     by_id(["x", "y", None, None, "z", None], [1, None, None, None, None, 4])),
    ("snowflake", "SELECT n FROM t MINUS SELECT k FROM u ORDER BY n", [-7, 0, 5]),
    ("snowflake", "SELECT id, n, LAG(n) IGNORE NULLS OVER (ORDER BY id) FROM t ORDER BY id",
     by_id([7, 2, None, 0, -7, 5], [None, 7, 2, 2, 0, -7])),
    ("snowflake", "SELECT grp, LISTAGG(DISTINCT n, ',') WITHIN GROUP (ORDER BY n) FROM t GROUP BY grp ORDER BY grp",
     [("a", "2,7"), ("b", "-7,0"), (None, "5")]),
    ("snowflake", "SELECT grp, BOOLAND_AGG(n > 0), BOOLOR_AGG(n > 5) FROM t GROUP BY grp ORDER BY grp",
     [("a", True, True), ("b", False, False), (None, True, False)]),
    ("snowflake", "SELECT id, DATEADD(quarter, 1, d::date) FROM t ORDER BY id", by_id(_QUARTER_LATER)),
    ("snowflake", "SELECT TRY_TO_NUMBER('12'), TRY_TO_NUMBER('abc'), TO_NUMBER('4.5', 10, 1)", [(12, None, 4.5)]),
    # Its NUMBER has a scale of 0 unless one is named: a fraction is rounded half away from zero.
    ("snowflake", "SELECT TO_NUMBER('4.5'), TO_NUMBER('-2.5'), TO_NUMBER('4.25', 5, 1), TO_DECIMAL('7')", [(5, -3, 4.3, 7)]),
    ("snowflake", "SELECT id, REGEXP_SUBSTR(name, '[a-z]+'), IFF(n IS NULL, 'none', IFF(n > 0, 'pos', 'neg')) FROM t "
                  "WHERE id IN (1, 3, 5, 6) ORDER BY id",
     [(1, "nn", "pos"), (3, None, "none"), (5, "y", "neg"), (6, "dee", "pos")]),
    ("snowflake", "WITH g AS (SELECT grp, SUM(n) AS s FROM t GROUP BY grp) SELECT grp, s FROM g WHERE s > 0 "
                  "ORDER BY s DESC", [("a", 9), (None, 5)]),
    ("snowflake", "SELECT id FROM t WHERE n > (SELECT AVG(n) FROM t) ORDER BY id", [1, 2, 6]),
    ("snowflake", "SELECT grp, GROUPING(grp), SUM(n) FROM t GROUP BY ROLLUP (grp) ORDER BY GROUPING(grp), grp",
     [("a", 0, 9), ("b", 0, -7), (None, 0, 5), (None, 1, 7)]),
    ("snowflake", "SELECT DATEADD(year, 1, '2024-02-29'::date), DATEADD(day, 1, '2024-02-28'::date), "
                  "LAST_DAY('2023-02-10'::date), DATEDIFF(week, '2024-03-02'::date, '2024-03-04'::date)",
     [("2025-02-28", "2024-02-29", "2023-02-28", 1)]),
    ("snowflake", "SELECT id, name ILIKE 'a%', REPLACE(name, 'e'), REVERSE(name), INITCAP(name) FROM t "
                  "WHERE id IN (1, 6) ORDER BY id", [(1, True, "Ann", "nnA", "Ann"), (6, False, "d", "eed", "Dee")]),
    ("snowflake", "SELECT COUNT(DISTINCT grp), COUNT(*), APPROX_COUNT_DISTINCT(n) > 0, SUM(n) / COUNT(n) FROM t",
     [(2, 6, True, 1.4)]),
    ("snowflake", "SELECT id, TRY_CAST(code AS INT) FROM t WHERE id IN (1, 6) ORDER BY id", [(1, 42), (6, -3)]),
    # A cast of an exact quotient to an integer takes its tie away from zero, of another row's too.
    ("snowflake", "SELECT id, CAST(FIRST_VALUE(DIV0(n, 2)) OVER (PARTITION BY id) AS INT), "
                  "CAST(LAG(n / 2) OVER (ORDER BY id) AS INT) FROM t ORDER BY id",
     [(1, 4, None), (2, 1, 4), (3, None, 1), (4, 0, None), (5, -4, 0), (6, 3, -4)]),

    # --- BigQuery: DIV and MOD cut toward zero, / is a float; NULLs sort first ascending and
    # last descending; weeks start on Sunday and DAYOFWEEK counts from Sunday as 1; DATE_DIFF
    # counts boundaries; CONCAT of a NULL is NULL; CAST of a NUMERIC to INT64 rounds half away.
    ("bigquery", "SELECT id, DIV(n, 2), MOD(n, 3), n / 2, SAFE_DIVIDE(14, n) FROM t ORDER BY id",
     by_id(_HALVES_CUT, _REMAINDERS, _HALVES, [2, 7, None, None, -2, 2.8])),
    ("bigquery", "SELECT id, CONCAT('x', name), IFNULL(name, '?'), IF(n > 2, 'big', 'small') FROM t ORDER BY id",
     by_id(["xAnn", "xbob", None, "x", "xCy", "xdee"], ["Ann", "bob", "?", "", "Cy", "dee"],
            ["big", "small", "small", "small", "small", "big"])),
    ("bigquery", "SELECT id, SUBSTR(name, -2), STRPOS(name, 'e'), LPAD(name, 4, '*'), LENGTH(name), UPPER(name) "
                 "FROM t WHERE id IN (1, 5, 6) ORDER BY id",
     [(1, "nn", 0, "*Ann", 3, "ANN"), (5, "Cy", 0, "**Cy", 2, "CY"), (6, "ee", 2, "*dee", 3, "DEE")]),
    ("bigquery", "SELECT id, REGEXP_CONTAINS(name, r'^[A-Z]') FROM t ORDER BY id",
     by_id([True, False, None, False, True, False])),
    ("bigquery", "SELECT id, CAST(amt AS INT64), ROUND(amt, 1), TRUNC(amt) FROM t ORDER BY id",
     by_id(_ROUNDED_AWAY, _ROUNDED_TENTHS, _TRUNCATED)),
    ("bigquery", "SELECT id, GREATEST(n, 3), LEAST(n, 3) FROM t ORDER BY id", by_id(*zip(*_NULL_BOUNDS))),
    ("bigquery", "SELECT id, DATE_ADD(d, INTERVAL 1 MONTH), DATE_SUB(d, INTERVAL 1 DAY), LAST_DAY(d) FROM t ORDER BY id",
     by_id(_MONTH_LATER, ["2024-01-30", "2024-02-28", "2023-02-27", None, "2024-12-30", "2024-03-30"], _MONTH_ENDS)),
    ("bigquery", "SELECT id, DATE_DIFF(DATE '2024-03-01', d, DAY), DATE_DIFF(DATE '2024-03-01', d, MONTH), "
                 "DATE_DIFF(DATE '2024-03-01', d, YEAR) FROM t ORDER BY id",
     by_id(_DAYS_TO_MARCH, _MONTHS_TO_MARCH, _YEARS_TO_MARCH)),
    ("bigquery", "SELECT id, DATE_TRUNC(d, WEEK), DATE_TRUNC(d, MONTH), EXTRACT(DAYOFWEEK FROM d) FROM t ORDER BY id",
     by_id(["2024-01-28", "2024-02-25", "2023-02-26", None, "2024-12-29", "2024-03-31"], _MONTH_STARTS,
            [4, 5, 3, None, 3, 1])),
    ("bigquery", "SELECT id, TIMESTAMP_TRUNC(ts, HOUR), EXTRACT(HOUR FROM ts), DATE(ts) FROM t ORDER BY id",
     by_id(["2024-01-31 23:00:00", "2024-02-29 12:00:00", None, "2024-03-01", "2024-12-31 08:00:00",
             "2024-03-31 18:00:00"], [23, 12, None, 0, 8, 18],
            ["2024-01-31", "2024-02-29", None, "2024-03-01", "2024-12-31", "2024-03-31"])),
    ("bigquery", "SELECT PARSE_DATE('%d/%m/%Y', '29/02/2024'), CAST('2024-02-29' AS DATE), "
                 "FORMAT_DATE('%Y-%m', DATE '2024-02-29')", [("2024-02-29", "2024-02-29", "2024-02")]),
    ("bigquery", "SELECT SAFE_CAST('2024-02-30' AS DATE), SAFE_CAST('2024-02-29' AS DATE)", [(None, "2024-02-29")]),
    ("bigquery", "SELECT id, JSON_VALUE(doc, '$.a.b'), JSON_EXTRACT_SCALAR(doc, '$.n') FROM t ORDER BY id",
     by_id(["x", "y", None, None, "z", None], ["1", "2.5", None, None, "3", None])),
    ("bigquery", "SELECT id FROM t ORDER BY n LIMIT 2", [3, 5]),
    ("bigquery", "SELECT id FROM t ORDER BY n DESC LIMIT 2", [1, 6]),
    ("bigquery", "SELECT id, grp FROM t WHERE TRUE QUALIFY RANK() OVER (PARTITION BY grp ORDER BY n DESC) = 1 "
                 "ORDER BY id", [(1, "a"), (4, "b"), (6, None)]),
    ("bigquery", "SELECT id, n, SUM(n) OVER (ORDER BY n ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) FROM t "
                 "ORDER BY n, id", [(3, None, None), (5, -7, -7), (4, 0, -7), (2, 2, -5), (6, 5, 0), (1, 7, 7)]),
    ("bigquery", "SELECT id, LAG(n, 1, -1) OVER (PARTITION BY grp ORDER BY id) FROM t ORDER BY id",
     by_id([-1, 7, 2, -1, 0, -1])),
    ("bigquery", "SELECT grp, STRING_AGG(name, ',' ORDER BY name), COUNTIF(n > 0), COUNT(DISTINCT n) FROM t "
                 "GROUP BY grp ORDER BY grp", [(None, "dee", 1, 1), ("a", "Ann,bob", 2, 2), ("b", ",Cy", 0, 2)]),
    ("bigquery", "SELECT LOGICAL_OR(n > 5), LOGICAL_AND(n > -10) FROM t", [(True, True)]),
    ("bigquery", "SELECT n FROM t UNION DISTINCT SELECT k FROM u ORDER BY n", [None, -7, 0, 1, 2, 5, 7]),
    ("bigquery", "SELECT n FROM t EXCEPT DISTINCT SELECT k FROM u ORDER BY n", [-7, 0, 5]),
    ("bigquery", "SELECT id, LAST_VALUE(n IGNORE NULLS) OVER (ORDER BY id ROWS BETWEEN UNBOUNDED PRECEDING AND "
                 "CURRENT ROW) FROM t ORDER BY id", by_id([7, 2, 2, 0, -7, 5])),
    ("bigquery", "SELECT grp, ARRAY_TO_STRING(ARRAY_AGG(name IGNORE NULLS ORDER BY name), '|') FROM t GROUP BY grp "
                 "ORDER BY grp", [(None, "dee"), ("a", "Ann|bob"), ("b", "|Cy")]),
    ("bigquery", "SELECT id, DATETIME_TRUNC(ts, DAY), DATETIME_ADD(ts, INTERVAL 90 MINUTE) FROM t WHERE id IN (1, 5) "
                 "ORDER BY id", [(1, "2024-01-31", "2024-02-01 01:29:59"), (5, "2024-12-31", "2024-12-31 09:45:30")]),
    ("bigquery", "SELECT id, DATE_TRUNC(d, QUARTER), DATE_TRUNC(d, YEAR) FROM t ORDER BY id",
     by_id(_QUARTER_STARTS, _YEAR_STARTS)),
    ("bigquery", "SELECT id, IF(n IS NULL, 'none', CAST(n AS STRING)) FROM t ORDER BY id",
     by_id(["7", "2", "none", "0", "-7", "5"])),
    ("bigquery", "SELECT id FROM t WHERE id NOT IN (SELECT k FROM u WHERE k IS NOT NULL) ORDER BY id", [3, 4, 5, 6]),
    ("bigquery", "SELECT id, CAST(code AS NUMERIC), SAFE_CAST(code AS FLOAT64) FROM t WHERE id IN (1, 2, 6) ORDER BY id",
     [(1, 42, 42), (2, 4.5, 4.5), (6, -3, -3)]),
    ("bigquery", "SELECT DATE_ADD(DATE '2024-01-31', INTERVAL 1 MONTH), DATE_SUB(DATE '2024-03-31', INTERVAL 1 MONTH), "
                 "DATE_ADD(DATE '2024-02-29', INTERVAL 1 YEAR), DATE_DIFF(DATE '2024-03-03', DATE '2024-03-02', WEEK)",
     [("2024-02-29", "2024-02-29", "2025-02-28", 1)]),
    ("bigquery", "SELECT id, IEEE_DIVIDE(n, 0) IS NULL, COALESCE(n, 0) * 2, n IS DISTINCT FROM 2 FROM t ORDER BY id",
     by_id([False, False, True, False, False, False], [14, 4, 0, 0, -14, 10],
            [True, False, True, True, True, True])),
    ("bigquery", "SELECT id, REPLACE(name, 'e', ''), REVERSE(name), STARTS_WITH(name, 'A'), ENDS_WITH(name, 'e') "
                 "FROM t WHERE id IN (1, 6) ORDER BY id", [(1, "Ann", "nnA", True, False), (6, "d", "eed", False, True)]),
    ("bigquery", "SELECT id, FORMAT_DATE('%d.%m.%Y', d), EXTRACT(ISOWEEK FROM d), EXTRACT(DAYOFYEAR FROM d) FROM t "
                 "ORDER BY id",
     by_id(["31.01.2024", "29.02.2024", "28.02.2023", None, "31.12.2024", "31.03.2024"], [5, 9, 9, None, 1, 13],
            [31, 60, 59, None, 366, 91])),

    # --- Spark: / is a double, DIV cuts toward zero, pmod is never negative; NULLs sort first
    # ascending and last descending; concat of a NULL is NULL, concat_ws skips it; greatest
    # skips NULLs; CAST of a decimal to INT cuts its fraction; bround rounds half to even.
    ("spark", "SELECT id, n / 2, n DIV 2, n % 3, pmod(n, 3) FROM t ORDER BY id",
     by_id(_HALVES, _HALVES_CUT, _REMAINDERS, [1, 2, None, 0, 2, 2])),
    ("spark", "SELECT id, concat('x', name), concat_ws('-', grp, name), nvl(name, '?'), nvl2(n, 'has', 'none'), "
              "if(n > 2, 'big', 'small') FROM t ORDER BY id",
     by_id(["xAnn", "xbob", None, "x", "xCy", "xdee"], ["a-Ann", "a-bob", "a", "b-", "b-Cy", "dee"],
            ["Ann", "bob", "?", "", "Cy", "dee"], ["has", "has", "none", "has", "has", "has"],
            ["big", "small", "small", "small", "small", "big"])),
    ("spark", "SELECT id, instr(name, 'e'), locate('e', name, 3), substring(name, -2), lpad(name, 4, '*'), "
              "length(name) FROM t WHERE id IN (1, 5, 6) ORDER BY id",
     [(1, 0, 0, "nn", "*Ann", 3), (5, 0, 0, "Cy", "**Cy", 2), (6, 2, 3, "ee", "*dee", 3)]),
    ("spark", "SELECT id, ROUND(amt, 1), BROUND(amt, 1), CAST(amt AS INT) FROM t ORDER BY id",
     by_id(_ROUNDED_TENTHS, [2.5, -2.5, 1.2, 0, 3.8, None], _TRUNCATED)),
    ("spark", "SELECT id, greatest(n, 3), least(n, 3) FROM t ORDER BY id",
     by_id([7, 3, 3, 3, 3, 5], [3, 2, 3, 0, -7, 3])),
    ("spark", "SELECT id, date_add(d, 30), datediff(DATE '2024-03-01', d), last_day(d), trunc(d, 'MM') "
              "FROM t ORDER BY id",
     by_id(["2024-03-01", "2024-03-30", "2023-03-30", None, "2025-01-30", "2024-04-30"], _DAYS_TO_MARCH,
            _MONTH_ENDS, _MONTH_STARTS)),
    ("spark", "SELECT id, date_format(d, 'yyyy-MM'), dayofweek(d), weekofyear(d), quarter(d) FROM t ORDER BY id",
     by_id(["2024-01", "2024-02", "2023-02", None, "2024-12", "2024-03"], [4, 5, 3, None, 3, 1],
            [5, 9, 9, None, 1, 13], [1, 1, 1, None, 4, 1])),
    ("spark", "SELECT to_date('29/02/2024', 'dd/MM/yyyy'), to_date('2024-02-29'), "
              "date_trunc('MONTH', TIMESTAMP '2024-02-29 13:45:00')", [("2024-02-29", "2024-02-29", "2024-02-01")]),
    ("spark", "SELECT id, get_json_object(doc, '$.a.b'), get_json_object(doc, '$.k[0]') FROM t ORDER BY id",
     by_id(["x", "y", None, None, "z", None], ["1", None, None, None, None, "4"])),
    ("spark", "SELECT id FROM t ORDER BY n LIMIT 2", [3, 5]),
    ("spark", "SELECT id FROM t ORDER BY n DESC LIMIT 2", [1, 6]),
    ("spark", "SELECT id, row_number() OVER (PARTITION BY grp ORDER BY n) FROM t ORDER BY id",
     by_id([3, 2, 1, 2, 1, 1])),
    ("spark", "SELECT grp, count(DISTINCT n), sum(CASE WHEN n > 0 THEN 1 END), max(name) FROM t GROUP BY grp "
              "ORDER BY grp", [(None, 1, 1, "dee"), ("a", 2, 2, "bob"), ("b", 2, None, "Cy")]),
    ("spark", "SELECT id, grp FROM t QUALIFY " + _ONE_ROW_PER_GROUP + " ORDER BY id",
     [(3, "a"), (5, "b"), (6, None)]),
    ("spark", "SELECT n FROM t INTERSECT SELECT k FROM u ORDER BY n", [None, 2, 7]),
    ("spark", "SELECT id, nvl(n, 0) + 1, coalesce(name, code, 'none') FROM t ORDER BY id",
     by_id([8, 3, 1, 1, -6, 6], ["Ann", "bob", "x1", "", "Cy", "dee"])),
    ("spark", "SELECT id, date_trunc('QUARTER', d), trunc(d, 'YEAR') FROM t ORDER BY id",
     by_id(_QUARTER_STARTS, _YEAR_STARTS)),
    ("spark", "SELECT id, regexp_replace(name, '[aeiou]', '*') FROM t WHERE id IN (1, 6) ORDER BY id",
     [(1, "Ann"), (6, "d**")]),
    ("spark", "SELECT id, sum(n) OVER (PARTITION BY grp ORDER BY id ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW), "
              "first_value(name) OVER (PARTITION BY grp ORDER BY id) FROM t ORDER BY id",
     by_id([7, 9, 9, 0, -7, 5], ["Ann", "Ann", "Ann", "", "", "dee"])),
    ("spark", "SELECT id FROM t WHERE EXISTS (SELECT 1 FROM u WHERE u.k = t.n) AND NOT EXISTS "
              "(SELECT 1 FROM u WHERE u.k = t.id + 5) ORDER BY id", [1]),
    ("spark", "SELECT id, date_trunc('week', ts), dayofmonth(d), month(d), year(d) FROM t WHERE id IN (1, 6) ORDER BY id",
     [(1, "2024-01-29", 31, 1, 2024), (6, "2024-03-25", 31, 3, 2024)]),
    ("spark", "SELECT id, reverse(name), initcap(name), upper(name), char_length(name), left(name, 1) FROM t "
              "WHERE id IN (1, 6) ORDER BY id", [(1, "nnA", "Ann", "ANN", 3, "A"), (6, "eed", "Dee", "DEE", 3, "d")]),
    ("spark", "SELECT id, n, lag(n) OVER (ORDER BY id), lead(n, 1, 0) OVER (ORDER BY id) FROM t ORDER BY id",
     by_id([7, 2, None, 0, -7, 5], [None, 7, 2, None, 0, -7], [2, None, 0, -7, 5, 0])),
    ("spark", "SELECT CAST('2024-02-29' AS DATE), CAST('42' AS INT) + 1, CAST(7 AS DOUBLE) / 2, 7 / 2",
     [("2024-02-29", 43, 3.5, 3.5)]),

    # --- MySQL: DIV cuts toward zero, / keeps the fraction and gives NULL for a zero divisor;
    # NULLs sort first ascending and last descending; CONCAT of a NULL is NULL; REPEAT of a
    # negative count is empty; CAST AS SIGNED rounds half away; GREATEST of a NULL is NULL.
    ("mysql", "SELECT id, n DIV 2, n / 2, n % 3, MOD(n, 3), 14 / n FROM t ORDER BY id",
     by_id(_HALVES_CUT, _HALVES, _REMAINDERS, _REMAINDERS, [2, 7, None, None, -2, 2.8])),
    ("mysql", "SELECT 14 DIV 4, -14 DIV 4, 14 MOD -4, 7 / 2", [(3, -3, 2, 3.5)]),
    ("mysql", "SELECT id, CONCAT('x', name), CONCAT_WS('-', grp, name), IFNULL(name, '?'), IF(n > 2, 'big', 'small') "
              "FROM t ORDER BY id",
     by_id(["xAnn", "xbob", None, "x", "xCy", "xdee"], ["a-Ann", "a-bob", "a", "b-", "b-Cy", "dee"],
            ["Ann", "bob", "?", "", "Cy", "dee"], ["big", "small", "small", "small", "small", "big"])),
    ("mysql", "SELECT id, LEFT(name, 2), RIGHT(name, 2), LENGTH(name), INSTR(name, 'e'), LPAD(name, 4, '*'), "
              "REPEAT('-', n) FROM t ORDER BY id",
     by_id(["An", "bo", None, "", "Cy", "de"], ["nn", "b", None, "", "Cy", "ee"], [3, 4, None, 0, 2, 3],
            [0, 0, None, 0, 0, 2], ["*Ann", "bob", None, "****", "**Cy", "*dee"],
            ["-------", "--", None, "", "", "-----"])),
    ("mysql", "SELECT STR_TO_DATE('29/02/2024', '%d/%m/%Y'), SUBSTRING_INDEX('a,b,c', ',', 2), "
              "SUBSTRING_INDEX('a,b,c', ',', -1), LOCATE('b', 'abcb', 3)", [("2024-02-29", "a,b", "c", 4)]),
    ("mysql", "SELECT id, ROUND(amt, 1), TRUNCATE(amt, 1), CAST(amt AS SIGNED), FLOOR(amt), CEIL(amt) FROM t ORDER BY id",
     by_id(_ROUNDED_TENTHS, [2.5, -2.5, 1.2, 0, 3.7, None], _ROUNDED_AWAY, [2, -3, 1, 0, 3, None],
            [3, -2, 2, 0, 4, None])),
    ("mysql", "SELECT id, GREATEST(n, 3), LEAST(n, 3) FROM t ORDER BY id", by_id(*zip(*_NULL_BOUNDS))),
    ("mysql", "SELECT id, DATE_ADD(d, INTERVAL 1 MONTH), LAST_DAY(d), DATE_FORMAT(d, '%Y-%m'), DAYOFWEEK(d), "
              "WEEKDAY(d) FROM t ORDER BY id",
     by_id(_MONTH_LATER, _MONTH_ENDS, ["2024-01", "2024-02", "2023-02", None, "2024-12", "2024-03"],
            [4, 5, 3, None, 3, 1], [2, 3, 1, None, 1, 6])),
    ("mysql", "SELECT id, DATEDIFF('2024-03-01', d), TIMESTAMPDIFF(MONTH, d, '2024-03-01') FROM t ORDER BY id",
     by_id(_DAYS_TO_MARCH, [1, 0, 12, None, -9, 0])),
    ("mysql", "SELECT id, DATE(ts), HOUR(ts), DATE_FORMAT(ts, '%H:%i') FROM t ORDER BY id",
     by_id(["2024-01-31", "2024-02-29", None, "2024-03-01", "2024-12-31", "2024-03-31"], [23, 12, None, 0, 8, 18],
            ["23:59", "12:00", None, "00:00", "08:15", "18:00"])),
    ("mysql", "SELECT id, DAYNAME(d), MONTHNAME(d) FROM t WHERE id IN (1, 6) ORDER BY id",
     [(1, "Wednesday", "January"), (6, "Sunday", "March")]),
    ("mysql", "SELECT '2024-02-29' + INTERVAL 1 YEAR, DATE_SUB('2024-03-31', INTERVAL 1 MONTH)",
     [("2025-02-28", "2024-02-29")]),
    # A quarter is three months, the day kept within the month.
    ("mysql", "SELECT DATE_ADD(DATE '2024-01-31', INTERVAL 1 QUARTER), DATE '2024-11-30' + INTERVAL 1 QUARTER, "
              "DATE_SUB(DATE '2024-05-31', INTERVAL 1 QUARTER)", [("2024-04-30", "2025-02-28", "2024-02-29")]),
    ("mysql", "SELECT id, JSON_UNQUOTE(JSON_EXTRACT(doc, '$.a.b')) FROM t ORDER BY id",
     by_id(["x", "y", None, None, "z", None])),
    ("mysql", "SELECT grp, GROUP_CONCAT(name ORDER BY name SEPARATOR ';'), GROUP_CONCAT(DISTINCT n ORDER BY n), "
              "COUNT(DISTINCT n) FROM t GROUP BY grp ORDER BY grp",
     [(None, "dee", "5", 1), ("a", "Ann;bob", "2,7", 2), ("b", ";Cy", "-7,0", 2)]),
    ("mysql", "SELECT id FROM t ORDER BY n DESC LIMIT 2, 3", [2, 4, 5]),
    ("mysql", "SELECT id FROM t ORDER BY n LIMIT 2", [3, 5]),
    ("mysql", "SELECT id, ROW_NUMBER() OVER (PARTITION BY grp ORDER BY n DESC) FROM t ORDER BY id",
     by_id([1, 2, 3, 1, 2, 1])),
    ("mysql", "SELECT n FROM t UNION SELECT k FROM u ORDER BY n", [None, -7, 0, 1, 2, 5, 7]),
    ("mysql", "SELECT id, n <=> NULL, n <=> 2 FROM t ORDER BY id", by_id([0, 0, 1, 0, 0, 0], [0, 1, 0, 0, 0, 0])),
    ("mysql", "SELECT FIND_IN_SET('b', 'a,b,c'), FIELD('b', 'a', 'b'), ELT(2, 'x', 'y')", [(2, 2, "y")]),
    ("mysql", "SELECT id, TIMESTAMPADD(MONTH, 1, d), DATE_FORMAT(d, '%W %e %M %Y') FROM t WHERE id IN (1, 2) ORDER BY id",
     [(1, "2024-02-29", "Wednesday 31 January 2024"), (2, "2024-03-29", "Thursday 29 February 2024")]),
    ("mysql", "SELECT grp, SUM(IF(n > 0, n, 0)), COUNT(IF(n > 0, 1, NULL)) FROM t GROUP BY grp ORDER BY grp",
     [(None, 5, 1), ("a", 9, 2), ("b", 0, 0)]),
    ("mysql", "SELECT id, CAST('4.5' AS DECIMAL(5, 2)) * n FROM t WHERE id IN (1, 2) ORDER BY id", [(1, 31.5), (2, 9)]),
    ("mysql", "SELECT id FROM t WHERE name LIKE '_o%' ORDER BY id", [2]),
    ("mysql", "SELECT COUNT(*), COUNT(DISTINCT grp), COUNT(DISTINCT grp, n) FROM t", [(6, 2, 4)]),
    ("mysql", "SELECT id, REVERSE(name), UPPER(name), CHAR_LENGTH(name), SUBSTRING(name, 2), SUBSTRING(name, -2) "
              "FROM t WHERE id IN (1, 6) ORDER BY id", [(1, "nnA", "ANN", 3, "nn", "nn"), (6, "eed", "DEE", 3, "ee", "ee")]),
    ("mysql", "SELECT id, DATE_FORMAT(d, '%d.%m.%Y'), DAYOFYEAR(d), QUARTER(d), DAYOFMONTH(d) FROM t ORDER BY id",
     by_id(["31.01.2024", "29.02.2024", "28.02.2023", None, "31.12.2024", "31.03.2024"], [31, 60, 59, None, 366, 91],
            [1, 1, 1, None, 4, 1], [31, 29, 28, None, 31, 31])),
    ("mysql", "SELECT id, n, SUM(n) OVER (ORDER BY id), AVG(n) OVER (PARTITION BY grp) FROM t ORDER BY id",
     by_id([7, 2, None, 0, -7, 5], [7, 9, 9, 9, 2, 7], [4.5, 4.5, 4.5, -3.5, -3.5, 5])),
    ("mysql", "SELECT DATE_ADD('2024-01-31', INTERVAL 1 MONTH), ADDDATE('2024-02-28', 1), "
              "TIMESTAMPDIFF(DAY, '2024-02-28', '2024-03-01'), DATE_FORMAT('2024-02-29', '%Y%m%d')",
     [("2024-02-29", "2024-02-29", 2, "20240229")]),

    # --- Oracle: '' is NULL and || skips NULLs; / keeps the fraction; NULLs sort last
    # ascending and first descending; ADD_MONTHS keeps a month's last day; a DATE plus a number
    # is days later; DECODE matches a NULL; GREATEST of a NULL is NULL.
    ("oracle", "SELECT NVL('', 'empty'), LENGTH(''), 'a' || NULL || 'b', CONCAT('a', NULL), "
               "CASE WHEN '' IS NULL THEN 'null' ELSE 'text' END FROM dual", [("empty", None, "ab", "a", "null")]),
    ("oracle", "SELECT id, NVL(n, -1), NVL2(n, 'has', 'none'), DECODE(grp, 'a', 'first', NULL, 'none', 'other') "
               "FROM t ORDER BY id",
     by_id([7, 2, -1, 0, -7, 5], ["has", "has", "none", "has", "has", "has"],
            ["first", "first", "first", "other", "other", "none"])),
    ("oracle", "SELECT id, NVL(TO_CHAR(n), 'none') FROM t ORDER BY id", by_id(["7", "2", "none", "0", "-7", "5"])),
    ("oracle", "SELECT id, n / 2, MOD(n, 3), TRUNC(n / 2), ROUND(n / 4) FROM t ORDER BY id",
     by_id(_HALVES, _REMAINDERS, _HALVES_CUT, [2, 1, None, 0, -2, 1])),
    # A sum of quotients is a double in DuckDB, whose tie may go the other way: a lone quotient's keeps it.
    ("oracle", "SELECT CAST(SUM(n / 4 + 0.05) AS INTEGER), CAST(SUM(n) / 4 AS INTEGER) FROM t", [(2, 2)]),
    ("oracle", "SELECT id, INSTR(name, 'e'), SUBSTR(name, -2), SUBSTR(name, 2), LPAD(name, 5, '*'), INITCAP(name), "
               "REPLACE(name, 'e'), TRIM(code) FROM t WHERE id IN (1, 5, 6) ORDER BY id",
     [(1, 0, "nn", "nn", "**Ann", "Ann", "Ann", "42"), (5, 0, "Cy", "y", "***Cy", "Cy", "Cy", "7"),
      (6, 2, "ee", "ee", "**dee", "Dee", "d", "-3")]),
    ("oracle", "SELECT id, GREATEST(n, 3), LEAST(n, 3) FROM t ORDER BY id", by_id(*zip(*_NULL_BOUNDS))),
    ("oracle", "SELECT id, ADD_MONTHS(d, 1), LAST_DAY(d), TRUNC(d, 'MM') FROM t ORDER BY id",
     by_id(_LAST_DAY_KEPT, _MONTH_ENDS, _MONTH_STARTS)),
    # DATE - DATE counts days with the fraction of the time of day; a fraction of a day added
    # adds hours.
    ("oracle", "SELECT id, CAST(ts AS DATE) - DATE '2024-01-31', CAST(ts AS DATE) + 0.5 FROM t WHERE id IN (2, 6) "
               "ORDER BY id", [(2, 29.5, at("2024-03-01 00:00:00")), (6, 60.75, at("2024-04-01 06:00:00"))]),
    # A number's text has no trailing zeros and no zero before the point.
    ("oracle", "SELECT 'n=' || 0.50, 'm' || -0.5, 'k' || 7, CAST(1.50 AS VARCHAR2(10)) FROM dual",
     [("n=.5", "m-.5", "k7", "1.5")]),
    # So is a column's, and a NUMBER expression's, told by its type where the query runs.
    ("oracle", "SELECT id, 'a=' || amt, TO_CHAR(amt * 0.2), CAST(amt * 2 AS VARCHAR2(9)), name || n FROM t ORDER BY id",
     by_id(["a=2.5", "a=-2.5", "a=1.25", "a=0", "a=3.75", "a="], [".5", "-.5", ".25", "0", ".75", None],
           ["5", "-5", "2.5", "0", "7.5", None], ["Ann7", "bob 2", None, "0", "Cy-7", "dee5"])),
    ("oracle", "SELECT id, d + 1, d - 1 FROM t ORDER BY id",
     by_id(["2024-02-01", "2024-03-01", "2023-03-01", None, "2025-01-01", "2024-04-01"],
            ["2024-01-30", "2024-02-28", "2023-02-27", None, "2024-12-30", "2024-03-30"])),
    ("oracle", "SELECT id, TRUNC(ts), TO_CHAR(ts, 'YYYY-MM-DD HH24:MI') FROM t ORDER BY id",
     by_id(["2024-01-31", "2024-02-29", None, "2024-03-01", "2024-12-31", "2024-03-31"],
            ["2024-01-31 23:59", "2024-02-29 12:00", None, "2024-03-01 00:00", "2024-12-31 08:15",
             "2024-03-31 18:00"])),
    ("oracle", "SELECT id, EXTRACT(YEAR FROM d), EXTRACT(MONTH FROM d), TO_CHAR(d, 'Q'), TO_CHAR(d, 'DDD') "
               "FROM t ORDER BY id",
     by_id([2024, 2024, 2023, None, 2024, 2024], [1, 2, 2, None, 12, 3], ["1", "1", "1", None, "4", "1"],
            ["031", "060", "059", None, "366", "091"])),
    ("oracle", "SELECT id, TO_CHAR(d, 'YYYY-MM-DD'), TO_NUMBER(code) FROM t WHERE id IN (1, 2, 6) ORDER BY id",
     [(1, "2024-01-31", 42), (2, "2024-02-29", 4.5), (6, "2024-03-31", -3)]),
    ("oracle", "SELECT TO_DATE('29/02/2024', 'DD/MM/YYYY'), TO_DATE('2024-03-01 13:45', 'YYYY-MM-DD HH24:MI'), "
               "MONTHS_BETWEEN(DATE '2024-03-31', DATE '2024-02-29'), MONTHS_BETWEEN(DATE '2024-03-15', "
               "DATE '2024-02-15') FROM dual", [("2024-02-29", "2024-03-01 13:45:00", 1, 1)]),
    ("oracle", "SELECT id FROM t ORDER BY n DESC FETCH FIRST 2 ROWS ONLY", [3, 1]),
    ("oracle", "SELECT id FROM t ORDER BY n OFFSET 1 ROWS FETCH NEXT 2 ROWS ONLY", [4, 2]),
    ("oracle", "SELECT * FROM (SELECT grp, id FROM t ORDER BY grp FETCH FIRST 1 ROWS WITH TIES) s ORDER BY id",
     [("a", 1), ("a", 2), ("a", 3)]),
    # Past an offset, the rows tied with the last one taken, where the offset ends inside a tie or before one.
    ("oracle", "SELECT grp FROM (SELECT grp, id FROM t ORDER BY grp OFFSET 2 ROWS FETCH NEXT 2 ROWS WITH TIES) s "
               "ORDER BY grp", [("a",), ("b",), ("b",)]),
    ("oracle", "SELECT * FROM (SELECT grp, id FROM t ORDER BY grp DESC OFFSET 1 ROWS FETCH NEXT 1 ROWS WITH TIES) s "
               "ORDER BY id", [("b", 4), ("b", 5)]),
    ("oracle", "SELECT grp FROM (SELECT grp, id FROM t ORDER BY grp OFFSET 1 ROWS FETCH NEXT 0 ROWS WITH TIES) s", []),
    ("oracle", "SELECT id, ROW_NUMBER() OVER (PARTITION BY grp ORDER BY n DESC) FROM t ORDER BY id",
     by_id([2, 3, 1, 1, 2, 1])),
    ("oracle", "SELECT id, LAG(n, 1, 0) OVER (ORDER BY id), SUM(n) OVER (ORDER BY id ROWS BETWEEN UNBOUNDED "
               "PRECEDING AND CURRENT ROW) FROM t ORDER BY id", by_id([0, 7, 2, None, 0, -7], [7, 9, 9, 9, 2, 7])),
    ("oracle", "SELECT grp, COUNT(*), SUM(DECODE(SIGN(n), 1, 1, 0)) FROM t GROUP BY grp ORDER BY grp",
     [("a", 3, 2), ("b", 2, 0), (None, 1, 1)]),
    ("oracle", "SELECT n FROM t MINUS SELECT k FROM u ORDER BY n", [-7, 0, 5]),
    ("oracle", "SELECT id, NVL2(name, 'has', 'none'), COALESCE(name, code) FROM t WHERE id <> 4 ORDER BY id",
     [(1, "has", "Ann"), (2, "has", "bob"), (3, "none", "x1"), (5, "has", "Cy"), (6, "has", "dee")]),
    ("oracle", "SELECT id, n, LAG(n) IGNORE NULLS OVER (ORDER BY id) FROM t ORDER BY id",
     by_id([7, 2, None, 0, -7, 5], [None, 7, 2, 2, 0, -7])),
    ("oracle", "SELECT grp, MAX(n) KEEP (DENSE_RANK FIRST ORDER BY id) FROM t GROUP BY grp ORDER BY grp",
     [("a", 7), ("b", 0), (None, 5)]),
    ("oracle", "SELECT id, EXTRACT(DAY FROM d), TO_CHAR(d, 'MM'), TO_CHAR(d, 'YYYY') FROM t ORDER BY id",
     by_id([31, 29, 28, None, 31, 31], ["01", "02", "02", None, "12", "03"],
            ["2024", "2024", "2023", None, "2024", "2024"])),
    ("oracle", "SELECT id, ROUND(amt, 1), TRUNC(amt, 1), CEIL(amt), FLOOR(amt) FROM t ORDER BY id",
     by_id(_ROUNDED_TENTHS, [2.5, -2.5, 1.2, 0, 3.7, None], [3, -2, 2, 0, 4, None], [2, -3, 1, 0, 3, None])),
    ("oracle", "SELECT id, CASE WHEN n BETWEEN 0 AND 5 THEN 'low' ELSE 'other' END FROM t ORDER BY id",
     by_id(["other", "low", "other", "low", "other", "low"])),
    ("oracle", "SELECT id, REGEXP_SUBSTR(name, '[a-z]+') FROM t WHERE id IN (1, 5, 6) ORDER BY id",
     [(1, "nn"), (5, "y"), (6, "dee")]),
    ("oracle", "WITH s AS (SELECT grp, COUNT(*) AS c FROM t GROUP BY grp) SELECT t.id, s.c FROM t JOIN s ON s.grp = t.grp "
               "ORDER BY t.id", [(1, 3), (2, 3), (3, 3), (4, 2), (5, 2)]),
    ("oracle", "SELECT id, SUBSTR(name, 0, 2), INSTR(name, 'e', -1), LENGTH(name), REVERSE(name) FROM t "
               "WHERE id IN (1, 6) ORDER BY id", [(1, "An", 0, 3, "nnA"), (6, "de", 3, 3, "eed")]),
    ("oracle", "SELECT ADD_MONTHS(DATE '2024-01-31', 1), ADD_MONTHS(DATE '2024-02-29', 12), LAST_DAY(DATE '2023-02-10'), "
               "TRUNC(DATE '2024-02-29', 'YYYY') FROM dual", [("2024-02-29", "2025-02-28", "2023-02-28", "2024-01-01")]),
    ("oracle", "SELECT id, CASE WHEN n > 2 THEN 'big' WHEN n <= 2 THEN 'small' END, COALESCE(n, 0), NULLIF(n, 0) "
               "FROM t ORDER BY id",
     by_id(["big", "small", None, "small", "small", "big"], [7, 2, 0, 0, -7, 5], [7, 2, None, None, -7, 5])),
    ("oracle", "SELECT grp, LISTAGG(name, ',') WITHIN GROUP (ORDER BY id) FROM t WHERE id <> 4 GROUP BY grp "
               "ORDER BY grp", [("a", "Ann,bob "), ("b", "Cy"), (None, "dee")]),
]



def _unwritten(message, *targets):
    return {target: f"Generation error: {message}" for target in targets}



_STEP = "a step by days or more of a value of unknown type, which the target's sum makes a timestamp where it is a DATE,"
_NO_TRY_CAST = "TRY_CAST (CAST does not give NULL for values it cannot convert)"
_ORDERED = "an ordered string aggregation"
_UPPER = "UPPER of a text that may hold letters past ASCII, which the dialects case otherwise"
_ROUND_PLACES = "ROUND to places of a value that may be a double, as the source computes it,"
_ROUNDED_INTEGER = "a cast to an integer of a text or a value of unknown type, which the source rounds,"
_NO_NUMBER = ("a cast to an integer of a text or a value of unknown type, which the source reads as NULL where it "
              "spells no number,")
_IGNORED_NULLS = "IGNORE NULLS in LAG, LEAD, FIRST_VALUE, LAST_VALUE and NTH_VALUE"
_DAYS_ADDED = "Oracle's + of a number and a value of unknown type (days added where that value is a DATE)"
_DAYS_TAKEN = "Oracle's - of a number from a value of unknown type (days taken where that value is a DATE)"


def _case(source, fragment):
    return everyday.case_key(CASES, source, fragment)


# DuckDB divides a decimal as a double, where the source's quotient of one is exact: a quotient of
# a column whose type does not show is noted there.
_DIVIDED_AS_DOUBLE = "a division of a value of unknown type, exact where it is a decimal and a double in DuckDB,"
_SNOWFLAKE_QUOTIENT = "Snowflake's exact quotient of a value of unknown type (a double in DuckDB)"

# (source, SQL) to {target: the note its transpile refuses the case with}.
_UNKNOWN_TIE = "BigQuery's cast to an integer of a value of unknown type (a FLOAT64's tie goes away from zero)"
REFUSED = {
    # Of a column whose type does not show, the sum is a timestamp where it is a DATE.
    _case("snowflake", "ADD_MONTHS(d, 1), LAST_DAY(d)"): noted(
        "a step by days or more of a value of unknown type, which the target's sum makes a timestamp where it is a DATE,",
        "postgres", "duckdb"),
    # n may be a FLOAT, whose quotient is a double, where a NUMBER's is exact to six places.
    _case("snowflake", "DIV0(14, n)"): {**noted("Snowflake's exact quotient by a value of unknown type (a double where "
                                                "it is a FLOAT)", "duckdb", "sqlite", "mysql", "postgres")},
    _case("tsql", "n / 2, n % 3 FROM"): {**noted("integer division of values of unknown type", "mysql"),
                                         **noted(_DIVIDED_AS_DOUBLE, "duckdb")},
    **{_case("snowflake", fragment): {**noted(_SNOWFLAKE_QUOTIENT, "duckdb")}
       for fragment in ("FIRST_VALUE(DIV0(n, 2))", "n / 2, n % 3, MOD(n, 3)")},
    # A SUM of it by a COUNT has six places there, a double's or more in the others.
    _case("snowflake", "SUM(n) / COUNT(n)"): {
        **noted(_SNOWFLAKE_QUOTIENT, "duckdb"),
        **noted("Snowflake's exact quotient of a value of unknown type (a double in SQLite)", "sqlite"),
        **noted("Snowflake's quotient of a value of unknown type, exact to places of its own,", "mysql", "postgres")},
    _case("tsql", "10 / NULLIF(n,"): {**noted("integer division of values of unknown type", "mysql"),
                                      **noted(_DIVIDED_AS_DOUBLE, "duckdb")},
    _case("tsql", "grp, AVG(n) FROM"): {**noted("T-SQL's AVG of values of unknown type", "sqlite", "mysql")},
    _case("tsql", "CONVERT(DATE, ts)"): {**noted("T-SQL's text of a DATETIME2, all the places of its type,", "mysql")},
    _case("tsql", "CAST(MIN(CAST("): {**noted("T-SQL's text of a DATETIME2, all the places of its type,", "mysql"),
                                      **noted("a timestamp's places of the second, which SQLite's DATETIME drops,",
                                              "sqlite")},
    _case("tsql", "REPLACE(name,"): {**noted(f"{_UPPER}; REPEAT", "sqlite")},
    _case("tsql", "ROUND(amt, 1),"): {**noted(_ROUND_PLACES, "postgres", "mysql")},
    _case("tsql", "DATEADD(month, 1, d"): {**noted(_STEP, "postgres", "duckdb")},
    _case("tsql", "grp, GROUPING("): {**noted("GROUPING", "sqlite", "mysql")},
    _case("tsql", "STUFF(name, 2,"): {**noted("REVERSE; SPACE", "sqlite")},
    _case("tsql", "CONCAT_WS('-',"): {**noted("TRANSLATE", "sqlite", "mysql")},
    _case("snowflake", "SPLIT_PART('a,"): {**noted("SPLIT_PART", "sqlite")},
    _case("snowflake", "DATEADD(month,"): {**noted(_STEP, "postgres", "duckdb")},
    _case("snowflake", "TRY_TO_DATE('2024"): {**noted(_NO_TRY_CAST, "sqlite", "postgres", "mysql")},
    _case("snowflake", "grp, COUNT_IF("): {**noted(_ORDERED, "sqlite")},
    _case("snowflake", "doc:a.b::string"): {**noted(_ROUNDED_INTEGER, "mysql")},
    _case("snowflake", "n, LAG(n) IGNORE"): {**noted(_IGNORED_NULLS, "sqlite", "postgres", "mysql")},
    _case("snowflake", "grp, LISTAGG(DISTINCT"): {**noted(_ORDERED, "sqlite")},
    _case("snowflake", "GROUP BY ROLLUP (grp)"): {**noted("GROUPING", "sqlite", "mysql")},
    _case("snowflake", "TRY_TO_NUMBER("): {**noted(_NO_TRY_CAST, "sqlite", "postgres", "mysql")},
    _case("snowflake", "REGEXP_SUBSTR("): {**noted("REGEXP_SUBSTR", "sqlite")},
    _case("snowflake", "name ILIKE 'a%"): {**noted("REVERSE; INITCAP", "sqlite"), **noted("INITCAP", "mysql")},
    _case("snowflake", "TRY_CAST(code"): {**noted(f"{_ROUNDED_INTEGER}; {_NO_TRY_CAST}", "sqlite", "mysql"),
        **noted(_NO_TRY_CAST, "postgres")},
    _case("bigquery", "SUBSTR(name, -"): {**noted(_UPPER, "sqlite")},
    _case("bigquery", "REGEXP_CONTAINS"): {**noted("REGEXP_LIKE", "sqlite")},
    _case("bigquery", "'none', CAST(n AS"): {**noted("BigQuery's text of a value of unknown type (a NUMERIC's has no "
                                                     "trailing zeros)", "sqlite", "postgres", "mysql", "duckdb")},
    _case("bigquery", "CAST(amt AS INT64"): {**noted(f"{_ROUND_PLACES}; {_UNKNOWN_TIE}", "postgres", "mysql"),
                                             **noted(_UNKNOWN_TIE, "duckdb")},
    _case("bigquery", "grp, STRING_AGG"): {**noted(_ORDERED, "sqlite")},
    _case("bigquery", "LAST_VALUE(n IGNORE"): {**noted(_IGNORED_NULLS, "sqlite", "postgres", "mysql")},
    _case("bigquery", "grp, ARRAY_TO_"): {**noted("ARRAY_AGG", "sqlite", "mysql")},
    _case("bigquery", "CAST(code AS NUMERIC"): {**noted(_NO_TRY_CAST, "sqlite", "postgres", "mysql")},
    _case("bigquery", "IEEE_DIVIDE(n,"): {**noted("IEEE_DIVIDE", "sqlite", "postgres", "mysql")},
    _case("bigquery", "REPLACE(name,"): {**noted("REVERSE", "sqlite")},
    _case("spark", "ROUND(amt, 1),"): {**noted(f"{_NO_NUMBER}; BROUND", "sqlite"),
        **noted(f"{_ROUND_PLACES}; {_NO_NUMBER}; BROUND", "mysql"),
        **noted(f"{_ROUND_PLACES}; BROUND", "postgres")},
    _case("spark", "regexp_replace"): {**noted("REGEXP_REPLACE", "sqlite")},
    _case("spark", "reverse(name),"): {**noted(f"{_UPPER}; REVERSE; INITCAP", "sqlite"),
        **noted("INITCAP", "mysql")},
    _case("mysql", "n DIV 2, n / 2"): {**noted("MySQL's exact quotient of values of unknown type", "postgres")},
    _case("mysql", "CONCAT('x', name"): {**noted("MySQL's text of a value of unknown type, which a double writes its own way, beside a text in a COALESCE, IF or CASE", "sqlite", "postgres", "duckdb")},
    _case("mysql", "LEFT(name, 2),"): {**noted("REPEAT", "sqlite")},
    _case("mysql", "STR_TO_DATE('29"): {**noted("SUBSTRING_INDEX", "sqlite")},
    _case("mysql", "ROUND(amt, 1),"): {**noted("MySQL ROUND of a value that may be a float, whose tie it takes to the even neighbour,; a cast to an integer of a text or a value of unknown type, which the source cuts to its leading digits,", "sqlite"),
        **noted("MySQL ROUND of a value that may be a float, whose tie it takes to the even neighbour,", "duckdb"),
        **noted(f"{_ROUND_PLACES}; TRUNC to places of a value that may be a double, as the source computes it,", "postgres")},
    _case("mysql", "DATE_ADD(d, INTERVAL"): {**noted(_STEP, "postgres", "duckdb")},
    _case("mysql", "grp, GROUP_CONCAT"): {**noted(_ORDERED, "sqlite")},
    _case("mysql", "FIND_IN_SET('b"): {**noted("FIND_IN_SET", "sqlite", "postgres")},
    _case("mysql", "TIMESTAMPADD(MONTH"): {**noted("a DATE_FORMAT format with %e", "sqlite"),
        **noted(_STEP, "postgres")},
    _case("mysql", "COUNT(*), COUNT"): {**noted("COUNT(DISTINCT ...) of several values", "sqlite")},
    _case("mysql", "REVERSE(name),"): {**noted(f"{_UPPER}; REVERSE", "sqlite"),
        **noted(_UPPER, "postgres", "duckdb")},
    _case("oracle", "n / 2, MOD(n,"): {**noted("a quotient of exact numbers, which MySQL keeps to four places more than the dividend's,", "mysql")},
    _case("oracle", "SUM(n / 4 + 0.05)"): {
        **noted("a quotient of exact numbers, which MySQL keeps to four places more than the dividend's,", "mysql"),
        **noted("a sum or product of Oracle's exact quotients rounded to a whole number or to places, which DuckDB "
                "divides as doubles,", "duckdb")},
    _case("oracle", "INSTR(name, 'e')"): {**noted("INITCAP", "sqlite"), **noted("INITCAP", "mysql")},
    _case("oracle", "EXTRACT(YEAR FROM"): {**noted("a TO_CHAR format with Q", "sqlite", "mysql", "duckdb")},
    _case("oracle", "n, LAG(n) IGNORE"): {**noted(_IGNORED_NULLS, "sqlite", "postgres", "mysql")},
    _case("oracle", "grp, MAX(n) KEEP"): noted("Oracle's KEEP (DENSE_RANK FIRST | LAST ...)", *TARGETS),
    _case("oracle", "REGEXP_SUBSTR("): {**noted("REGEXP_SUBSTR", "sqlite")},
    _case("oracle", "SUBSTR(name, 0"): {**noted("REVERSE", "sqlite")},
    _case("oracle", "grp, LISTAGG(name"): {**noted(_ORDERED, "sqlite")},
    # A value of unknown type may be a number or a DATE, which Oracle adds days to and cuts to its day.
    _case("oracle", "d + 1, d - 1"): {**noted(f"{_DAYS_ADDED}; {_DAYS_TAKEN}", "postgres", "mysql", "duckdb"),
                                      **noted(_DAYS_ADDED, "sqlite")},
    _case("oracle", "TRUNC(ts)"): {**noted("TRUNC of a value of unknown type, which Oracle cuts to its day where it is "
                                           "a date,", *TARGETS)},
}

# (source, SQL) to {target: why the fault stays open}. A text's case in a comparison is its
# column's collation: the query alone does not say which reading the target must be given.
_CASELESS = "MySQL's regular expressions follow the column's collation, case-insensitive by default"
OPEN_FAULTS = {
    _case("bigquery", "REGEXP_CONTAINS"): {"mysql": _CASELESS},
    _case("snowflake", "REGEXP_SUBSTR"): {"mysql": _CASELESS},
    _case("oracle", "REGEXP_SUBSTR"): {"mysql": _CASELESS},
}

_NO_DEFAULT = "MariaDB's LAG and LEAD take no default (MySQL 8's do)"
_DEFAULTED_OFFSETS = [("tsql", "LAG(n, 1, 0)"), ("bigquery", "LAG(n, 1, -1)"), ("spark", "lead(n, 1, 0)"),
                      ("oracle", "LAG(n, 1, 0)")]
# (source, SQL) to {target: why the engine standing in for it cannot run the text it reads}.
ENGINE_LIMITS = {(source, sql): {"mysql": _NO_DEFAULT} for source, sql, _ in CASES
                 for with_source, call in _DEFAULTED_OFFSETS if source == with_source and call in sql}

(tables, outcomes, test_translations_give_the_source_rows_or_the_listed_note,
 test_the_counts_of_translations_run_and_right, test_the_expected_rows_are_the_source_engines_own,
 test_texts_written_without_a_note_are_read_by_the_targets_own_parser) = everyday.everyday_tests(
    TABLES, CASES, everyday.Listings(REFUSED, OPEN_FAULTS, ENGINE_LIMITS), engine_sources=("mysql",))
