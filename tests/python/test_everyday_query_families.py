"""Everyday queries of the families of faults that translations meet between engines, for
sources that cannot run here (T-SQL, Snowflake, BigQuery, Oracle, Redshift, Spark, Databricks)
and for the engines' own dialects: the tie rule of ROUND for an exact number and a double, the
place of NULLs under an ORDER BY inside an aggregate or a window, a date minus a date, TRUNC of
a timestamp, T-SQL's numbers given for dates, interval literals of several units, Oracle's
empty text and JSON lengths and paths. Each case's rows are worked out by hand from its
source's documented rules, written beside it; on DuckDB, PostgreSQL, MySQL (MariaDB here) and
SQLite each translation gives them, or is refused with the note listed, or is an open fault of
a family another topic mends. A summary prints, per engine, the translations that ran, gave the
source's rows, were noted and stay open."""

from decimal import Decimal

from engines import everyday
from engines.everyday import at, by_id, day, noted
from engines.loading import JSON_DOCUMENT, SHORT_TEXT, rows_table

TARGETS = everyday.TARGETS





# `e`: two groups of three, each with one NULL sort key k among distinct ones; a double f and an
# exact amt at ties of a half (and 0.25, a tie at one place); month ends, a leap day and a
# year's end, a midnight; texts of one or more characters and of a blank alone; JSON with an
# array of three, none and one under a.b, an object without b, and none.
E_ROWS = [
    (1, "a", 2, "p", 2.5, Decimal("2.50"), day("2024-01-31"), at("2024-01-31 10:20:30"), "a",
     '{"a": {"b": [1, 2, 3]}, "n": "x"}'),
    (2, "a", None, "q", -2.5, Decimal("-2.50"), day("2024-02-29"), at("2024-02-29 23:59:59"), "ab",
     '{"a": {"b": []}, "n": "y"}'),
    (3, "a", 1, "r", 0.5, Decimal("0.50"), day("2023-12-31"), at("2023-12-31 00:00:00"), "xa", '{"a": {"b": [4]}}'),
    (4, "b", 3, "s", 1.5, Decimal("1.50"), day("2024-03-01"), at("2024-03-01 12:00:00"), " ", '{"a": {}, "n": "z"}'),
    (5, "b", None, "t", -0.5, Decimal("-0.50"), day("2024-12-31"), None, "abc", None),
    (6, "b", 5, "u", 0.25, Decimal("0.25"), None, at("2024-12-31 18:30:00"), None, '{"a": {"b": [5, 6]}}'),
]

TABLE = rows_table("everyday_query_families", "e", [
    ("id", "INTEGER"), ("g", SHORT_TEXT), ("k", "INTEGER"), ("v", SHORT_TEXT), ("f", everyday.DOUBLE), ("amt", everyday.AMOUNT),
    ("d", everyday.DATE), ("ts", everyday.TIMESTAMP), ("s", SHORT_TEXT), ("doc", JSON_DOCUMENT)], E_ROWS)



# ---- ROUND: exact numbers take a tie away from zero everywhere; a double's tie goes away from
# zero in T-SQL, Snowflake, BigQuery, Spark, Databricks, DuckDB and SQLite, to the even
# neighbour in PostgreSQL, MySQL and Oracle (BINARY_DOUBLE). At one place only 0.25 is a tie.
_AWAY = [3, -3, 1, 2, -1, 0]
_EVEN = [2, -2, 0, 2, 0, 0]
_TENTHS_AWAY = [2.5, -2.5, 0.5, 1.5, -0.5, 0.3]
_TENTHS_EVEN = [2.5, -2.5, 0.5, 1.5, -0.5, 0.2]

# ---- NULL order: the sources whose NULLs sort as the largest value (PostgreSQL, Snowflake,
# Redshift, Oracle) put them last ascending and first descending; those whose NULLs sort as the
# smallest (T-SQL, MySQL, BigQuery, Spark, Databricks, SQLite) first ascending and last
# descending; DuckDB puts them last both ways. Group a holds k 2, NULL, 1 (v p, q, r), group b
# k 3, NULL, 5 (v s, t, u).
_LARGEST_ASC = [("a", "r,p,q"), ("b", "s,u,t")]
_LARGEST_DESC = [("a", "q,p,r"), ("b", "t,u,s")]
_SMALLEST_ASC = [("a", "q,r,p"), ("b", "t,s,u")]
_SMALLEST_DESC = [("a", "p,r,q"), ("b", "u,s,t")]
# ROW_NUMBER() OVER (ORDER BY k [DESC], id) of ids 1 to 6 (k 2, NULL, 1, 3, NULL, 5).
_RN_NULLS_LAST_ASC = [2, 5, 1, 3, 6, 4]
_RN_NULLS_FIRST_ASC = [4, 1, 3, 5, 2, 6]
_RN_NULLS_FIRST_DESC = [5, 1, 6, 4, 2, 3]
_RN_NULLS_LAST_DESC = [3, 5, 4, 2, 6, 1]
# FIRST_VALUE(v) OVER (PARTITION BY g ORDER BY k DESC ...) where NULLs sort first or last.
_FIRST_NULL_FIRST = ["q", "q", "q", "t", "t", "t"]
_FIRST_NULL_LAST = ["p", "p", "p", "u", "u", "u"]

# ---- dates of e's ts and d.
_TS_DAYS = ["2024-01-31", "2024-02-29", "2023-12-31", "2024-03-01", None, "2024-12-31"]
_D_MONTH_STARTS = ["2024-01-01", "2024-02-01", "2023-12-01", "2024-03-01", "2024-12-01", None]
_TS_MONTH_STARTS = ["2024-01-01", "2024-02-01", "2023-12-01", "2024-03-01", None, "2024-12-01"]
_D_MONTH_ENDS = ["2024-01-31", "2024-02-29", "2023-12-31", "2024-03-31", "2024-12-31", None]
_D_YEAR_STARTS = ["2024-01-01", "2024-01-01", "2023-01-01", "2024-01-01", "2024-01-01", None]
# Days from 1900-01-01 (T-SQL's day 0) to d.
_D_DAY_NUMBERS = [45320, 45349, 45289, 45350, 45655, None]
# Days from 2024-01-01 to d, and from d to 2024-03-01.
_D_SINCE_NEW_YEAR = [30, 59, -1, 60, 365, None]
_D_TO_MARCH = [30, 1, 61, 0, -305, None]
_TS_TO_MARCH = [30, 1, 61, 0, None, -305]

CASES = [
    # --- ROUND's tie, per source and type.
    ("tsql", "SELECT id, ROUND(CAST(f AS FLOAT), 0), ROUND(CAST(amt AS DECIMAL(8, 2)), 0) FROM e ORDER BY id",
     by_id(_AWAY, _AWAY)),
    ("tsql", "SELECT id, ROUND(f, 0), ROUND(amt, 0) FROM e ORDER BY id", by_id(_AWAY, _AWAY)),
    ("tsql", "SELECT id, ROUND(CAST(f AS FLOAT), 1), ROUND(amt, 1) FROM e ORDER BY id", by_id(_TENTHS_AWAY, _TENTHS_AWAY)),
    ("snowflake", "SELECT id, ROUND(f::float), ROUND(amt::number(8, 2)), ROUND(f) FROM e ORDER BY id",
     by_id(_AWAY, _AWAY, _AWAY)),
    ("snowflake", "SELECT id, ROUND(f::double, 1), ROUND(amt, 1) FROM e ORDER BY id", by_id(_TENTHS_AWAY, _TENTHS_AWAY)),
    ("bigquery", "SELECT id, ROUND(CAST(f AS FLOAT64)), ROUND(CAST(amt AS NUMERIC)), ROUND(f) FROM e ORDER BY id",
     by_id(_AWAY, _AWAY, _AWAY)),
    ("bigquery", "SELECT id, ROUND(CAST(f AS FLOAT64), 1), ROUND(amt, 1) FROM e ORDER BY id",
     by_id(_TENTHS_AWAY, _TENTHS_AWAY)),
    # BigQuery's ROUND of a NUMERIC may take the tie to the even neighbour when asked.
    ("bigquery", "SELECT ROUND(NUMERIC '2.5', 0, 'ROUND_HALF_EVEN'), ROUND(NUMERIC '3.5', 0, 'ROUND_HALF_EVEN'), "
                 "ROUND(NUMERIC '2.5')", [(2, 4, 3)]),
    # Oracle takes a NUMBER's tie away from zero and a BINARY_DOUBLE's to the even neighbour.
    ("oracle", "SELECT id, ROUND(CAST(f AS BINARY_DOUBLE)), ROUND(amt), ROUND(amt, 1) FROM e ORDER BY id",
     by_id(_EVEN, _AWAY, _TENTHS_AWAY)),
    # Its MEDIAN and VARIANCE of NUMBERs are NUMBERs too: TO_CHAR takes 0.25 to 0.3 and ROUND
    # 0.5 to 1, where a double's go to 0.2 and 0.
    ("oracle", "SELECT g, TO_CHAR(MEDIAN(amt), 'FM990D0') FROM e GROUP BY g ORDER BY g", [("a", "0.5"), ("b", "0.3")]),
    # The median of one row is its value, a third of an amount to all 40 digits (whose half
    # PostgreSQL's quotient by 2.0 would round a last place up).
    ("oracle", "SELECT COUNT(*) FROM (SELECT id FROM e GROUP BY id HAVING SUM(amt / 3) <> MEDIAN(amt / 3))", [(0,)]),
    ("oracle", "SELECT g, ROUND(VARIANCE(k)) FROM e GROUP BY g ORDER BY g", [("a", 1), ("b", 2)]),
    # A power of a NUMBER is exact, all 22 digits of it.
    ("oracle", "SELECT id, TO_CHAR(FLOOR(POWER(12345678.9, 3))), POWER(amt, 3) FROM e WHERE id < 3 ORDER BY id",
     [(1, "1881676371789154860897", Decimal("15.625")), (2, "1881676371789154860897", Decimal("-15.625"))]),
    # A literal less its whole part is its exact fraction, whose text has no leading zero.
    ("oracle", "SELECT 'x' || (12345678.9 - FLOOR(12345678.9)), 'x' || (12345678.1 - CEIL(12345678.1)) FROM e "
               "WHERE id = 1", [("x.9", "x-.9")]),
    # Six amounts taken from that cube stay six values, which a double's 17 digits make one.
    ("oracle", "SELECT COUNT(DISTINCT (POWER(12345678.9, 3) - amt)), COUNT(DISTINCT (POWER(1234567890.12, 2) + amt)) "
               "FROM e", [(6, 6)]),
    # A square or cube of a NUMBER chosen by NVL, GREATEST or CASE is exact too (of its ABS too):
    # 1.1 squared is 1.21, which a double makes 1.2100000000000002 (and CEIL of a hundred times it 122).
    ("oracle", "SELECT id, CEIL(POWER(ABS(NVL(k, -1.1)), 2) * 100), CEIL(POWER(GREATEST(amt, 1.1), 2) * 100), "
               "CEIL(POWER(CASE WHEN id > 3 THEN 1.1 ELSE amt END, 3) * 1000), ROUND(POWER(POWER(1.1, 3), 3), 8) "
               "FROM e ORDER BY id",
     by_id([400, 121, 100, 900, 121, 2500], [625, 121, 121, 225, 121, 121], [15625, -15625, 125, 1331, 1331, 1331],
           [Decimal("2.35794769")] * 6)),
    # A cube of 22 whole digits keeps the half beside it, which a double's 17 digits lose; a cube
    # of a cube of 1.1 is 2.357947691, where a double's is a last place off; a cube of 1.123456
    # keeps all 18 places, which PostgreSQL's POWER rounds to 16.
    ("oracle", "SELECT id, POWER(NVL(k, 12345678.9), 3) + (0.5 - POWER(NVL(k, 12345678.9), 3)), "
               "CASE WHEN POWER(POWER(1.1, 3), 3) = 2.357947691 THEN 1 ELSE 0 END, "
               "CASE WHEN POWER(NVL(k, 1.123456), 3) = 1.417973792103202816 THEN 1 ELSE 0 END FROM e ORDER BY id",
     by_id([Decimal("0.5")] * 6, [1] * 6, [0, 1, 0, 0, 1, 0])),
    # A choice keeps every operand's places beside a square or cube of a column (or its TRUNC),
    # which DuckDB multiplies in 38 digits (an amount's cube has 6 places there, k's square none).
    ("oracle", "SELECT id, NVL(2.5, TRUNC(POWER(amt, 3), 0)), NVL(TRUNC(POWER(k, 3), 1), 1.25), "
               "GREATEST(amt, TRUNC(POWER(amt, 3), 0)), NVL(POWER(k, 2), 0.5), LEAST(amt, POWER(k, 2)), "
               "LEAST(POWER(amt, 3), POWER(k, 2)), CASE WHEN id > 3 THEN POWER(k, 2) ELSE amt END FROM e ORDER BY id",
     by_id([Decimal("2.5")] * 6, [8, Decimal("1.25"), 1, 27, Decimal("1.25"), 125],
           [15, Decimal("-2.5"), Decimal("0.5"), 3, 0, Decimal("0.25")], [4, Decimal("0.5"), 1, 9, Decimal("0.5"), 25],
           [Decimal("2.5"), None, Decimal("0.5"), Decimal("1.5"), None, Decimal("0.25")],
           [4, None, Decimal("0.125"), Decimal("3.375"), None, Decimal("0.015625")],
           [Decimal("2.5"), Decimal("-2.5"), Decimal("0.5"), 9, None, 25])),
    # Beside an aggregate or a window too: a SUM of amt is a DECIMAL(38, 2) in DuckDB and a SUM of
    # its cube a DECIMAL(38, 6), of which a choice would keep two places (0.125 as 0.13), and TRUNC
    # of a cube beside 2.5 none (2.5 as 3); a NULL factor of one power leaves the other's value.
    ("oracle", "SELECT g, NVL2(g, SUM(POWER(amt, 3)), SUM(amt)), GREATEST(MAX(POWER(amt, 3)), SUM(amt)) FROM e "
               "GROUP BY g ORDER BY g",
     [("a", Decimal("0.125"), Decimal("15.625")), ("b", Decimal("3.265625"), Decimal("3.375"))]),
    ("oracle", "SELECT id, CASE WHEN id > 3 THEN SUM(amt) OVER (ORDER BY id) ELSE SUM(POWER(amt, 3)) OVER (ORDER BY id) "
               "END, NVL(MAX(TRUNC(POWER(amt, 3), 0)) OVER (ORDER BY id ROWS BETWEEN 1 FOLLOWING AND 1 FOLLOWING), 2.5), "
               "NVL(POWER(amt, 3), POWER(k, 3)), NVL(POWER(k, 3), POWER(amt, 3)) FROM e ORDER BY id",
     by_id([Decimal("15.625"), 0, Decimal("0.125"), 2, Decimal("1.5"), Decimal("1.75")], [-15, 0, 3, 0, 0, Decimal("2.5")],
           [Decimal("15.625"), Decimal("-15.625"), Decimal("0.125"), Decimal("3.375"), Decimal("-0.125"),
            Decimal("0.015625")],
           [8, Decimal("-15.625"), 1, 27, Decimal("-0.125"), 125])),
    # DECODE's results are a choice as well.
    ("oracle", "SELECT id, DECODE(id, 1, TRUNC(POWER(amt, 3), 0), 2.5), DECODE(id, 1, POWER(amt, 3), 2, amt, k) FROM e "
               "ORDER BY id",
     by_id([15] + [Decimal("2.5")] * 5, [Decimal("15.625"), Decimal("-2.5"), 1, 3, None, 5])),
    ("oracle", "SELECT id, DECODE(id, 1, MAX(TRUNC(POWER(amt, 3), 0)), 2.5), DECODE(id, 2, SUM(POWER(amt, 3)), SUM(amt)) "
               "FROM e GROUP BY id ORDER BY id",
     by_id([15] + [Decimal("2.5")] * 5,
           [Decimal("2.5"), Decimal("-15.625"), Decimal("0.5"), Decimal("1.5"), Decimal("-0.5"), Decimal("0.25")])),
    # Beside an operand too large to write again the choice is noted in DuckDB.
    ("oracle", f"SELECT id, NVL(POWER(amt, 3), {' + '.join(['amt'] * 140)}) FROM e ORDER BY id",
     by_id([Decimal("15.625"), Decimal("-15.625"), Decimal("0.125"), Decimal("3.375"), Decimal("-0.125"),
            Decimal("0.015625")])),
    # 12345678.9 to the fifth has 36 whole digits, more than MySQL's DECIMAL(65, 30) holds, but
    # its product of 45 digits fits; cubed again it has 81 digits, which no DECIMAL there holds.
    ("oracle", "SELECT ROUND(POWER(12345678.9, 5)) FROM e WHERE id = 1",
     [(Decimal("286797186029971810723376143809367205"),)]),
    ("oracle", "SELECT ROUND(POWER(POWER(12345678.9, 3), 3)) FROM e WHERE id = 1",
     [(Decimal("6662462759719942007440037531362779472290810125440036903063319585"),)]),
    ("redshift", "SELECT id, ROUND(amt), ROUND(CAST(amt AS DECIMAL(8, 2)), 1) FROM e ORDER BY id",
     by_id(_AWAY, _TENTHS_AWAY)),
    # Spark's ROUND rounds half up (away from zero), BROUND to the even neighbour, for both types.
    ("spark", "SELECT id, ROUND(CAST(f AS DOUBLE)), ROUND(f), ROUND(amt), BROUND(CAST(f AS DOUBLE)) FROM e ORDER BY id",
     by_id(_AWAY, _AWAY, _AWAY, _EVEN)),
    # BROUND's tie goes to the even neighbour for a DECIMAL, an INT left of the point and a
    # double's shortest decimal: 0.25 to one place is 0.2, 25 to tens 20 and 35 40.
    ("spark", "SELECT id, BROUND(CAST(amt AS DECIMAL(8, 2))), BROUND(CAST(amt AS DECIMAL(8, 2)), 1), "
              "BROUND(CAST(f AS DOUBLE), 1), BROUND(CAST(id * 5 + 10 AS INT), -1) FROM e ORDER BY id",
     by_id(_EVEN, _TENTHS_EVEN, _TENTHS_EVEN, [20, 20, 20, 30, 40, 40])),
    # The double 2.675 lies below its shortest decimal, which is a tie: 2.68 (in doubles, 267.49999999999997 is 267).
    ("spark", "SELECT BROUND(CAST(1.015 AS DOUBLE), 2), BROUND(CAST(2.675 AS DOUBLE), 2), BROUND(-0.125, 2) "
              "FROM e WHERE id = 1", [(1.02, 2.68, -0.12)]),
    ("databricks", "SELECT id, ROUND(CAST(f AS DOUBLE), 0), ROUND(f, 1), ROUND(amt, 1) FROM e ORDER BY id",
     by_id(_AWAY, _TENTHS_AWAY, _TENTHS_AWAY)),
    ("postgres", "SELECT id, ROUND(f), ROUND(amt), ROUND(amt, 1) FROM e ORDER BY id", by_id(_EVEN, _AWAY, _TENTHS_AWAY)),
    ("postgres", "SELECT ROUND(2.5::float8), ROUND(-0.5::float8), ROUND(1.5::real), ROUND(2.5), ROUND(0.25::numeric, 1)",
     [(2, 0, 2, 3, 0.3)]),
    ("mysql", "SELECT id, ROUND(f), ROUND(amt), ROUND(f, 1), ROUND(amt, 1) FROM e ORDER BY id",
     by_id(_EVEN, _AWAY, _TENTHS_EVEN, _TENTHS_AWAY)),
    ("duckdb", "SELECT id, ROUND(f), ROUND(amt), ROUND(f, 1) FROM e ORDER BY id", by_id(_AWAY, _AWAY, _TENTHS_AWAY)),
    ("sqlite", "SELECT id, ROUND(f), ROUND(amt), ROUND(f, 1) FROM e ORDER BY id", by_id(_AWAY, _AWAY, _TENTHS_AWAY)),
    # A choice among doubles (CASE, COALESCE, NULLIF) is a double: its tie follows the double's rule.
    ("postgres", "SELECT id, ROUND(CASE WHEN id > 3 THEN f::float8 ELSE CAST(f AS DOUBLE PRECISION) END) FROM e ORDER BY id",
     by_id(_EVEN)),
    ("duckdb", "SELECT id, ROUND(CASE WHEN id > 3 THEN CAST(f AS DOUBLE) ELSE f::DOUBLE * 1e0 END) FROM e ORDER BY id",
     by_id(_AWAY)),
    # SQLite rounds a quotient's or a choice's double half away from zero, to places as its
    # decimal of fifteen digits: PostgreSQL's ROUND to places takes a NUMERIC only, and there
    # NULLIF(-2.5, f) is a double.
    ("sqlite", "SELECT id, ROUND(f / 2, 1), ROUND(NULLIF(f, 0), 1), ROUND(NULLIF(-2.5, f)) FROM e ORDER BY id",
     by_id([1.3, -1.3, 0.3, 0.8, -0.3, 0.1], _TENTHS_AWAY, [-3, None, -3, -3, -3, -3])),
    # So is a T-SQL or BigQuery NULLIF of a decimal beside f there, whose tie the sources take away
    # from zero.
    ("bigquery", "SELECT id, ROUND(NULLIF(-2.5, f)), ROUND(NULLIF(0.5, f)) FROM e ORDER BY id",
     by_id([-3, None, -3, -3, -3, -3], [1, 1, None, 1, 1, 1])),
    ("tsql", "SELECT id, ROUND(NULLIF(-2.5, f), 0) FROM e ORDER BY id", by_id([-3, None, -3, -3, -3, -3])),
    # And beside BigQuery's arithmetic of literals, a FLOAT64 (a double in PostgreSQL's NULLIF too).
    ("bigquery", "SELECT ROUND(NULLIF(2.5, 2.5 * 0)), ROUND(NULLIF(-0.5, 0.5 * 2)), ROUND(NULLIF(2.5, 1)) FROM e "
                 "WHERE id = 1", [(3, -1, 3)]),
    # And so is a pick of one, whose type is its argument's.
    ("bigquery", "SELECT id, ROUND(FIRST_VALUE(NULLIF(-0.5, f)) OVER (ORDER BY id)) FROM e ORDER BY id", by_id([-1] * 6)),
    # BigQuery's 0.5 is a FLOAT64, and so are its roots and powers: POWER(SQRT(0.5), 2) is
    # 0.5000000000000001 and POWER(SQRT(2.5), 2) 2.5000000000000004 (PostgreSQL's NUMERIC of the
    # literal gives 0.49999999999999999 and 2.49999999999999999); 0 / 2 + f is a FLOAT64 too.
    ("bigquery", "SELECT id, ROUND(POW(SQRT(ABS(-0.5)), 2)), ROUND(POWER(SQRT(2.5), 2)), ROUND(0 / 2 + f) FROM e "
                 "ORDER BY id", by_id([1] * 6, [3] * 6, _AWAY)),
    # Beside a NULLIF they stay so: POWER(SQRT(1.5), 2) is 1.4999999999999998, which no f equals
    # (PostgreSQL's NUMERIC of the literals gave NULL beside the f of 0.5 and of 1.5).
    ("bigquery", "SELECT id, NULLIF(POW(SQRT(ABS(-0.5)), 2), f), NULLIF(POWER(SQRT(1.5), 2), f) FROM e ORDER BY id",
     by_id([0.5000000000000001] * 6, [1.4999999999999998] * 6)),
    # So is a choice of such literals (a branch's value, a COALESCE's, NULLIF's of either operand,
    # a window's pick): SQRT(2.5) is the root of f's 2.5, and POWER(SQRT(2.5), 2) 2.5000000000000004.
    ("bigquery", "SELECT id, NULLIF(SQRT(ABS(f)), SQRT(ABS(IF(TRUE, 2.5, -0.5)))), "
                 "ROUND(POW(SQRT(CASE WHEN id > 3 THEN COALESCE(NULL, 2.5) ELSE 0.5 END), 2)), "
                 "ROUND(POW(SQRT(ABS(NULLIF(amt, 0.25))), 2)), "
                 "ROUND(POW(SQRT(FIRST_VALUE(2.5) OVER (ORDER BY id)), 2)) FROM e ORDER BY id",
     by_id([None, None, 0.7071067811865476, 1.224744871391589, 0.7071067811865476, 0.5], [1, 1, 1, 3, 3, 3],
           [3, 3, 1, 1, 1, None], [3] * 6)),
    # BigQuery's LOG(x, y) of FLOAT64s and INT64s is ln x / ln y in doubles: LOG(1000, 10) is
    # 2.9999999999999996 and LOG(125, 5) 3.0000000000000004 (a NUMERIC's logarithm gives 3 for
    # both, a quotient of base-10 logarithms 3 and 2.9999999999999996).
    ("bigquery", "SELECT id, FLOOR(LOG(1000, 10)), CEIL(LOG(125, 5)), FLOOR(LOG(id * 1000, 10)), LOG(ABS(f), 2), "
                 "LOG(8, ABS(f) + 1.5) FROM e ORDER BY id",
     by_id([2] * 6, [4] * 6, [2, 3, 3, 3, 3, 3],
           [1.3219280948873624, 1.3219280948873624, -1.0, 0.5849625007211562, -1.0, -2.0],
           [1.5, 1.5, 3.0, 1.892789260714372, 3.0, 3.7158378775400003])),
    # And arithmetic with such a choice is a FLOAT64 of a NUMERIC too: 0.1 + 0.2 is 0.30000000000000004.
    ("bigquery", "SELECT CEIL((IF(id > 0, 0.1, 0) + NUMERIC '0.2') * 10) FROM e WHERE id = 1", [(4,)]),
    # Arithmetic with a FLOAT64 literal is a FLOAT64 of any other operand, a NUMERIC's too:
    # (0.1 + 0.2) * 10 is 3.0000000000000004 and 4.35 * 100 434.99999999999994 (exact, 3 and 435).
    ("bigquery", "SELECT CEIL((0.1 + 0.2) * 10), CEIL((NUMERIC '0.1' + 0.2) * 10), FLOOR(4.35 * 100), "
                 "FLOOR(NUMERIC '4.35' * 100.0) FROM e WHERE id = 1", [(4, 4, 434, 434)]),
    # A cast of such a double to INT64 takes its own side of a tie: 0.3 / 0.2 is 1.4999999999999998
    # (PostgreSQL's NUMERIC of it keeps fifteen digits, 1.5, and rounded it to 2).
    ("bigquery", "SELECT CAST(0.3 / 0.2 AS INT64), CAST(0.49999999999999994 * 1 AS INT64) FROM e WHERE id = 1",
     [(1, 0)]),
    # ClickHouse's 0.5 and 2.5 are Float64s, and so are their roots and powers (PostgreSQL's
    # NUMERIC of the literal gives 0.49999999999999999 for POWER(SQRT(0.5), 2)).
    ("clickhouse", "SELECT ROUND(POWER(SQRT(0.5), 2)), ROUND(POWER(SQRT(2.5), 2)) FROM e WHERE id = 1", [(1, 3)]),
    # BigQuery's quotient of integers is a FLOAT64: (7 - id) / 3 + id / 3 is 2.3333333333333335
    # for ids 1, 2, 5 and 6, 2.333333333333333 for 3 and 4 (MySQL's four places give 2.3334 for 2 and 5).
    ("bigquery", "SELECT id, ROW_NUMBER() OVER (ORDER BY (7 - id) / 3 + id / 3 DESC, id), "
                 "ROW_NUMBER() OVER (ORDER BY SAFE_DIVIDE(7 - id, 3) + SAFE_DIVIDE(id, 3) DESC, id) FROM e ORDER BY id",
     by_id([1, 2, 5, 6, 3, 4], [1, 2, 5, 6, 3, 4])),
    # A window sorted by a constant ranks every row equal, and leaves another window's partitions
    # whole (MariaDB, as MySQL, summed each row of them alone beside it). CHARINDEX('', g) is 0.
    ("tsql", "SELECT id, RANK() OVER (ORDER BY CHARINDEX('', g)), SUM(amt) OVER (PARTITION BY g) FROM e ORDER BY id",
     by_id([1] * 6, [0.5] * 3 + [1.25] * 3)),
    ("tsql", "SELECT id, COUNT(*) OVER (ORDER BY (SELECT NULL)), SUM(amt) OVER (PARTITION BY g) FROM e ORDER BY id",
     by_id([6] * 6, [0.5] * 3 + [1.25] * 3)),
    ("postgres", "SELECT id, DENSE_RANK() OVER (ORDER BY 1, g DESC), COUNT(*) OVER (PARTITION BY g) FROM e ORDER BY id",
     by_id([2] * 3 + [1] * 3, [3] * 6)),
    # A window partitioned by a constant is one partition, beside another window's partitions.
    ("tsql", "SELECT id, SUM(amt) OVER (PARTITION BY g) + SUM(0.5) OVER (PARTITION BY CHARINDEX('', g)) FROM e ORDER BY id",
     by_id([3.5] * 3 + [4.25] * 3)),
    # A NULLIF of an aggregate over groups compares its two values (MariaDB, as MySQL, kept
    # every count beside 3.0 or SUM(0), and a count beside 1.0).
    ("tsql", "SELECT g, NULLIF(COUNT(*), 3.0), NULLIF(COUNT(*), SUM(0)), NULLIF(SUM(1), 3e0) FROM e GROUP BY g ORDER BY g",
     [("a", None, 3, None), ("b", None, 3, None)]),
    ("oracle", "SELECT id, NULLIF(COUNT(*), 1.0), NULLIF(COUNT(*) - 1, MIN(CAST(id AS BINARY_DOUBLE)) - id + 0.0) FROM e GROUP BY id ORDER BY id",
     by_id([None] * 6, [None] * 6)),
    # DuckDB's quotient is a double, whose tie ROUND takes away from zero; beside a SUM's
    # DECIMAL(38, 0) (of CEIL's or ROUND's DECIMAL(p, 0)) a choice's 2.5 is rounded to no places.
    ("duckdb", "SELECT ROUND(-1 / 2), COALESCE(-2.5, SUM(CEIL(0.05))), IF(FALSE, SUM(ROUND(1.25)), 2.5) FROM e",
     [(-1, -3, 3)]),
    # T-SQL's choice beside a SUM's DECIMAL(38, 0) (of FLOOR's or CEILING's DECIMAL(p, 0)) has no
    # places: its 38 digits are all whole, and 0.05 + 0.05, 0.25 * 0.5 and 2.5 * 1 are rounded.
    ("tsql", "SELECT CASE WHEN 1 = 1 THEN 0.05 + 0.05 ELSE SUM(FLOOR(0.05)) END, "
             "IIF(1 = 0, SUM(CEILING(0.05)), 0.25 * 0.5), IIF(1 = 0, SUM(CEILING(0.05)), 2.5 * 1) FROM e", [(0, 0, 3)]),
    # DuckDB's rounding of a DECIMAL has fewer places, and its choice of a SUM of one beside a SUM
    # of the DECIMAL keeps none of them (38 digits both): the sources' choice keeps the most.
    ("tsql", "SELECT ISNULL(SUM(amt), SUM(ROUND(amt, -1))) FROM e WHERE id = 6", [(0.25,)]),
    # T-SQL's choice of a SUM of amt's DECIMAL(8, 2) beside a SUM's DECIMAL(38, 0) passes 38
    # digits, and keeps the whole ones: 2.50 is 3. Where amt's type does not show it is noted.
    ("tsql", "SELECT id, IIF(1 = 1, SUM(CAST(amt AS DECIMAL(8, 2))), SUM(CEILING(CAST(amt AS DECIMAL(8, 2))))), "
             "COALESCE(MAX(CAST(amt AS DECIMAL(8, 1))), SUM(CEILING(1.25))), "
             "CHOOSE(1, SUM(CAST(amt AS DECIMAL(8, 2))), SUM(CEILING(0.05))) FROM e WHERE id < 3 "
             "GROUP BY id ORDER BY id", [(1, 3, 3, 3), (2, -3, -3, -3)]),
    ("tsql", "SELECT IIF(1 = 1, SUM(amt), SUM(CEILING(amt))) FROM e WHERE id = 1", [(3,)]),
    # Choices whose values' types combine within 38 digits keep every place: nothing is noted.
    ("tsql", "SELECT id, ISNULL(amt, 0), COALESCE(SUM(amt) OVER (PARTITION BY g), 0), "
             "CASE WHEN id > 3 THEN amt ELSE 2.5 END FROM e WHERE id IN (1, 6) ORDER BY id",
     [(1, 2.5, 2.5, 2.5), (6, 0.25, 0.25, 0.25)]),
    # ISNULL is of its first operand's type: the replacement is rounded to a DECIMAL's places, cut
    # toward zero to an INT; where the types do not show it is noted.
    ("tsql", "SELECT id, ISNULL(CAST(NULL AS DECIMAL(8, 1)), CAST(amt AS DECIMAL(8, 2))), "
             "ISNULL(CAST(NULL AS INT), CAST(amt AS DECIMAL(8, 2))), ISNULL(FLOOR(CAST(NULL AS DECIMAL(8, 2))), -2.5) "
             "FROM e ORDER BY id",
     by_id([2.5, -2.5, 0.5, 1.5, -0.5, 0.3], [2, -2, 0, 1, 0, 0], [-3] * 6)),
    ("tsql", "SELECT id, ISNULL(FLOOR(amt), 2.5) FROM e WHERE id = 1", [(1, 2)]),
    # LEAD's default is taken at the value's type too: 1.25 beside -2.5, a DECIMAL(2, 1), is 1.3;
    # beside FLOOR(amt), whose type does not show, it is noted.
    ("tsql", "SELECT id, LEAD(-2.5, 1, 1.25) OVER (ORDER BY id), LEAD(ISNULL(NULLIF(2.5, amt), 1.25), 2, -0.05) "
             "OVER (ORDER BY id) FROM e WHERE id > 3 ORDER BY id",
     [(4, -2.5, 2.5), (5, -2.5, -0.1), (6, 1.3, -0.1)]),
    ("tsql", "SELECT id, LEAD(FLOOR(amt), 1, 2.5) OVER (ORDER BY id) FROM e WHERE id = 6", [(6, 3)]),
    ("tsql", "SELECT id, CASE WHEN 1 = 1 THEN SUM(amt) OVER (PARTITION BY id) ELSE SUM(ROUND(amt, 0)) OVER () END "
             "FROM e WHERE id > 4 ORDER BY id", [(5, -0.5), (6, 0.25)]),
    # An ISNULL's type is its first operand's, that of an inner ISNULL too: the outer replacement is cut to it.
    ("tsql", "SELECT ISNULL(ISNULL(CAST(NULL AS VARCHAR(10)), NULL), 'Hello World') FROM e WHERE id = 1", [("Hello Worl",)]),
    # ISNULL's value has its first operand's type, of amt's places: beside a SUM's DECIMAL(38, 0)
    # DuckDB's choice would keep none of them (2.5 as 3), and amt's type does not show.
    ("tsql", "SELECT id, ISNULL(ROUND(amt, 1), SUM(FLOOR(CEILING(0.05))) OVER (PARTITION BY g)) FROM e ORDER BY id",
     by_id([Decimal("2.5"), Decimal("-2.5"), Decimal("0.5"), Decimal("1.5"), Decimal("-0.5"), Decimal("0.3")])),
    # ISNULL's replacement is rounded to ABS(0.5)'s one place: a ROUND of a SUM of a cut, whose
    # DECIMAL(38, 0) beside it in DuckDB would give 0.5 as 1, keeps the places of the value cut.
    ("tsql", "SELECT id, ISNULL(ABS(0.5), SUM(ROUND(ISNULL(1.25, amt), 0, 1)) OVER (ORDER BY id)) FROM e "
             "WHERE id < 3 ORDER BY id", [(1, Decimal("0.5")), (2, Decimal("0.5"))]),
    ("tsql", "SELECT ISNULL(ABS(0.5), SUM(ROUND(ISNULL(1.25, amt), 0, 1))) FROM e", [(Decimal("0.5"),)]),
    ("bigquery", "SELECT IFNULL(SUM(amt), SUM(NULLIF(ROUND(amt, -1), amt))) FROM e WHERE id = 6", [(0.25,)]),
    # Snowflake's CEIL(amt, 1) is a NUMBER of one place, which DuckDB writes as a ROUND of a CEIL
    # scaled by ten; the choice beside SUM(amt) keeps amt's two places.
    ("snowflake", "SELECT id, IFF(BOOLAND_AGG(id = 3), SUM(CEIL(amt, 1)), SUM(amt)) FROM e WHERE id IN (3, 6) "
                  "GROUP BY id ORDER BY id", [(3, 0.5), (6, 0.25)]),
    # A rounding of a rounding, or one in a sum, a difference or a product by a number, keeps the
    # places of the value first rounded there too (ROUND(CEILING(amt), 1) has amt's in the choice
    # beside SUM(amt)).
    ("tsql", "SELECT id, IIF(1 = 1, SUM(amt) OVER (PARTITION BY id), SUM(ROUND(ROUND(amt, -1), 0)) OVER ()), "
             "ISNULL(SUM(amt) OVER (PARTITION BY id), SUM(ROUND(CEILING(amt), 1)) OVER ()) FROM e WHERE id > 4 "
             "ORDER BY id", [(5, -0.5, -0.5), (6, 0.25, 0.25)]),
    # T-SQL's SUM of -2.5 - FLOOR(x) or of 0.5 * FLOOR(x), of a DECIMAL(8, 2) x, is a DECIMAL(38, 1):
    # beside a SUM of x, a DECIMAL(38, 2), the choice passes 38 digits and keeps one place (0.25 is
    # 0.3). Where x's type does not show it is noted.
    ("tsql", "SELECT id, CASE WHEN 1 = 1 THEN SUM(CAST(amt AS DECIMAL(8, 2))) OVER (PARTITION BY id) "
             "ELSE SUM(-2.5 - FLOOR(CAST(amt AS DECIMAL(8, 2)))) OVER () END, "
             "IIF(1 = 1, SUM(CAST(amt AS DECIMAL(8, 2))) OVER (PARTITION BY id), "
             "SUM(0.5 * FLOOR(CAST(amt AS DECIMAL(8, 2)))) OVER ()) FROM e WHERE id > 4 ORDER BY id",
     [(5, -0.5, -0.5), (6, 0.3, 0.3)]),
    ("tsql", "SELECT id, CASE WHEN 1 = 1 THEN SUM(amt) OVER (PARTITION BY id) ELSE SUM(-2.5 - FLOOR(amt)) OVER () END "
             "FROM e WHERE id = 6", [(6, 0.3)]),
    ("snowflake", "SELECT IFF(BOOLOR_AGG(id = 6), SUM(amt), SUM(TRUNC(TRUNC(amt, 0), 1))) FROM e WHERE id = 6",
     [(0.25,)]),
    # BigQuery's ROUND of a NUMERIC is a NUMERIC, of nine places, and so is its sum with another:
    # the choice keeps amt's places, and those of amt * 0.001 too, where DuckDB's ROUND of a
    # DECIMAL(38, 9) to one place would leave a single one.
    ("bigquery", "SELECT id, CASE id WHEN 7 THEN ROUND(NUMERIC '-2.5', 1) + ROUND(amt, 1) ELSE amt END, "
                 "CASE id WHEN 7 THEN ROUND(NUMERIC '-2.5', 1) + ROUND(amt, 1) ELSE amt * NUMERIC '0.001' END "
                 "FROM e WHERE id IN (5, 6) ORDER BY id", [(5, -0.5, Decimal("-0.0005")), (6, 0.25, Decimal("0.00025"))]),
    # Oracle's SYSDATE is a DATE, of whole seconds: no fraction shows, and its text read back is itself.
    ("oracle", "SELECT MOD(EXTRACT(SECOND FROM CAST(SYSDATE AS TIMESTAMP)), 1), TO_CHAR(TRUNC(SYSDATE), 'HH24:MI:SS') "
               "FROM e WHERE id = 1", [(0, "00:00:00")]),
    ("oracle", "SELECT COUNT(*) FROM e WHERE SYSDATE = TO_DATE(TO_CHAR(SYSDATE, 'YYYY-MM-DD HH24:MI:SS'), "
               "'YYYY-MM-DD HH24:MI:SS')", [(6,)]),
    # BigQuery's NUMERIC times an integer is a NUMERIC: GREATEST beside it keeps amt's places.
    ("bigquery", "SELECT id, GREATEST(SUM(amt) OVER (PARTITION BY id), SUM(TRUNC(amt) * 0) OVER (ORDER BY id)) "
                 "FROM e WHERE id IN (3, 6) ORDER BY id", [(3, 0.5), (6, 0.25)]),
    # DuckDB's MEDIAN of a DECIMAL(38, 0) times 1.0 and its MODE of a DECIMAL(38, 1) keep their
    # argument's 38 digits, beside which COALESCE keeps one place of 0.05; Snowflake's NVL keeps two.
    ("snowflake", "SELECT NVL(0.05, MEDIAN(CAST(amt AS NUMBER(38, 0)))), NVL(0.05, MODE(CAST(amt AS NUMBER(38, 1)))) "
                  "FROM e", [(0.05, 0.05)]),
    # T-SQL's DATETRUNC of a DATE is a DATE, whose text has no time of day.
    ("tsql", "SELECT id, CAST(DATETRUNC(quarter, CAST(d AS DATE)) AS VARCHAR(30)), "
             "LEN(CAST(DATETRUNC(month, CAST('2024-02-29' AS DATE)) AS VARCHAR(30))) FROM e WHERE id < 3 ORDER BY id",
     [(1, "2024-01-01", 10), (2, "2024-01-01", 10)]),
    # DuckDB takes 30 days for a month: a step by each of the same date is still two.
    ("bigquery", "SELECT DATE_SUB(d, INTERVAL 1 MONTH), DATE_SUB(d, INTERVAL 30 DAY), "
                 "DATE_DIFF(DATE_SUB(d, INTERVAL 1 MONTH), DATE_SUB(d, INTERVAL 30 DAY), DAY) FROM e WHERE id = 3",
     [(day("2023-11-30"), day("2023-12-01"), -1)]),
    ("tsql", "SELECT DATEADD(day, -30, CAST(d AS DATE)), DATEADD(month, -1, CAST(d AS DATE)), "
             "DATEADD(week, 30, CAST(d AS DATE)), DATEADD(month, 7, CAST(d AS DATE)) FROM e WHERE id = 3",
     [(day("2023-12-01"), day("2023-11-30"), day("2024-07-28"), day("2024-07-31"))]),
    # MariaDB takes a group's VAR_POP for NULL under IS NULL beside a count of distinct values.
    ("tsql", "SELECT g, COUNT(DISTINCT v) FROM e WHERE id IN (2, 4, 5) GROUP BY g HAVING VARP(k) IS NULL ORDER BY g",
     [("a", 1)]),
    # DuckDB's LAG takes its default at the value's type, of 38 digits here, which keeps no places.
    ("snowflake", "SELECT id, LAG(CEIL(1 / 8, 0), 1, 0.5) OVER (ORDER BY id) FROM e WHERE id < 3 ORDER BY id",
     [(1, 0.5), (2, 1)]),
    # MariaDB sizes a cast of 1e5 to text by the literal as written where GROUP_CONCAT orders it.
    ("bigquery", "SELECT g, STRING_AGG(IF(id > 2, CAST(1e5 AS STRING), 'ab  '), ',' ORDER BY id) FROM e GROUP BY g "
                 "ORDER BY g", [("a", "ab  ,ab  ,100000"), ("b", "100000,100000,100000")]),
    # T-SQL's SUM of integers is one, which / divides as one (PostgreSQL's SUM of BIGINTs is a NUMERIC).
    ("tsql", "SELECT SUM(DATEDIFF(day, '2024-01-01', '2024-01-10')) / 7, SUM(CAST(id AS BIGINT)) / 4 FROM e", [(7, 5)]),
    # So is a choice of one and a value: 2 + 9 + 1 + 3 + 9 + 5 is 29. Beside a column of unknown
    # type (a BIGINT's SUM is a NUMERIC in PostgreSQL, an INT's a BIGINT) it is noted.
    ("tsql", "SELECT SUM(ISNULL(k, DATEDIFF(day, '2024-01-01', '2024-01-10'))) OVER () / 4 FROM e", [(7,)] * 6),
    # Snowflake's CEIL to places of a quotient keeps 38 digits there, beside which -2.5 keeps its place.
    ("snowflake", "SELECT id, IFF(id = 1, -2.5, CEIL(id / 8, 0)) FROM e WHERE id < 3 ORDER BY id", [(1, -2.5), (2, 1)]),
    # Snowflake's quotient keeps max(s, min(s + 6, 12)) places of the dividend's s (2 / 7 is
    # 0.285714, 1.25 / 7 0.17857143), and a sum of them is a sum of those, where PostgreSQL's
    # would keep twenty.
    ("snowflake", "SELECT id, CAST(2 / 7 AS VARCHAR), CAST(DIV0NULL(1.25, 7) AS VARCHAR), CAST(DIV0(-1, 3) AS VARCHAR), "
                  "CAST(SUM(DIV0NULL(ROUND(1.25, 0), 7)) OVER (ORDER BY id) AS VARCHAR) FROM e WHERE id < 3 ORDER BY id",
     [(1, "0.285714", "0.17857143", "-0.333333", "0.142857"), (2, "0.285714", "0.17857143", "-0.333333", "0.285714")]),
    # Ten 0.10 are 1.00, whose TRUNC to no places is 1 (SQLite's sum of doubles is just under it).
    ("oracle", "SELECT TRUNC(SUM(0.10), 0) FROM e a CROSS JOIN e b WHERE a.id <= 2 AND b.id <= 5", [(1,)]),
    ("oracle", "SELECT a.id, b.id, TRUNC(SUM(0.10) OVER (ORDER BY a.id, b.id), 0) FROM e a CROSS JOIN e b "
               "WHERE a.id <= 2 AND b.id <= 5 ORDER BY a.id DESC, b.id DESC FETCH FIRST 1 ROWS ONLY", [(2, 5, 1)]),
    # So is a cut to places: twelve 1.2 are 14.4 (SQLite's doubles just under it, and 0.05 eight
    # times just under 0.4), and three 0.10 are 0.30, whose CEIL to one place stays 0.3.
    ("teradata", "SELECT TRUNC(SUM(TRUNC(1.25, 1)), 1) FROM e a CROSS JOIN e b WHERE a.id <= 2", [(14.4,)]),
    # Of a NULLIF of one (Teradata's NULLIFZERO) too: ten 1.2 are 12.
    ("teradata", "SELECT TRUNC(SUM(NULLIFZERO(TRUNC(1.25, 1))), 0) FROM e a CROSS JOIN e b WHERE a.id <= 2 AND b.id <= 5",
     [(12,)]),
    ("oracle", "SELECT a.id, b.id, TRUNC(SUM(0.05) OVER (ORDER BY a.id, b.id), 1) FROM e a CROSS JOIN e b "
               "WHERE a.id <= 2 AND b.id <= 4 ORDER BY a.id DESC, b.id DESC FETCH FIRST 1 ROWS ONLY", [(2, 4, 0.4)]),
    ("snowflake", "SELECT CEIL(SUM(0.10), 1) FROM e WHERE id <= 3", [(0.3,)]),
    # T-SQL's ROUND(x, d, 1) cuts as TRUNC does: ten 0.05 are 0.50, cut to 0.5 (SQLite's doubles
    # sum to just under it), and ten 0.057 are 0.570, cut to two places 0.57.
    ("tsql", "SELECT ROUND(SUM(0.05), 1, 1), ROUND(SUM(0.057), 2, 1), ROUND(SUM(0.05), 0, 1) "
             "FROM e a CROSS JOIN e b WHERE a.id <= 2 AND b.id <= 5", [(0.5, 0.57, 0)]),
    # Compared, or in a NULLIF, such a sum is the exact one: ten 0.05 are 0.50 and ten 0.10 are
    # 1.00, where SQLite's doubles sum to just beside them.
    *[(source, "SELECT NULLIF(SUM(0.05), 0.5), CASE WHEN SUM(0.10) = 1 THEN 1 ELSE 0 END "
               "FROM e a CROSS JOIN e b WHERE a.id <= 2 AND b.id <= 5", [(None, 1)])
      for source in ("snowflake", "oracle", "tsql")],
    ("snowflake", "SELECT a.id, b.id, NULLIF(SUM(0.05) OVER (ORDER BY a.id, b.id), 0.5) FROM e a CROSS JOIN e b "
                  "WHERE a.id <= 2 AND b.id <= 5 ORDER BY a.id DESC, b.id DESC LIMIT 1", [(2, 5, None)]),
    # So is arithmetic of it compared: SQLite's ten 0.05 less 0.5 are -5.55e-17, not 0.
    *[(source, "SELECT NULLIFZERO(SUM(0.05) - 0.5), CASE WHEN SUM(0.05) * 2 = 1 THEN 1 ELSE 0 END, "
               "NULLIF(-SUM(0.05), -0.5) FROM e a CROSS JOIN e b WHERE a.id <= 2 AND b.id <= 5", [(None, 1, None)])
      for source in ("teradata", "snowflake")],
    # A decimal cut at places it has keeps them, where SQLite's 0.57 * 100 is just under 57 and
    # its 0.07 * 100 just over 7; so does a cut of a product of decimals, and of an AVG (six 0.57).
    ("tsql", "SELECT ROUND(0.57, 2, 1), ROUND(0.579, 2, 1), ROUND(0.29 * 3.00, 2, 1) FROM e", [(0.57, 0.57, 0.87)] * 6),
    ("tsql", "SELECT ROUND(AVG(0.57), 2, 1) FROM e", [(0.57,)]),
    ("oracle", "SELECT TRUNC(0.57, 2), TRUNC(SUM(0.057), 2) FROM e a CROSS JOIN e b WHERE a.id <= 2 AND b.id <= 5",
     [(0.57, 0.57)]),
    ("mysql", "SELECT TRUNCATE(2.55, 2), TRUNCATE(-2.55, 1) FROM e WHERE id = 1", [(Decimal("2.55"), Decimal("-2.5"))]),
    ("snowflake", "SELECT FLOOR(0.57, 2), CEIL(0.07, 2), FLOOR(-0.57, 2), CEIL(SUM(0.07), 2) FROM e WHERE id = 1",
     [(0.57, 0.07, -0.57, 0.07)]),
    # A cast to an integer of a sum of exact differences or products rounds the exact sum: ten
    # 0.05 - 2.5 are -24.5, -25 away from zero, where SQLite's doubles sum to just above it.
    ("bigquery", "SELECT CAST(SUM(NUMERIC '0.05' - NUMERIC '2.5') OVER (ORDER BY a.id, b.id) AS INT64), "
                 "CAST(SUM(NUMERIC '0.05' - NUMERIC '2.5') OVER () AS INT64) FROM e a CROSS JOIN e b "
                 "WHERE a.id <= 2 AND b.id <= 5 ORDER BY a.id DESC, b.id DESC LIMIT 1", [(-25, -25)]),
    ("snowflake", "SELECT CAST(SUM(0.05 - 2.5) AS INT), CAST(SUM(-0.05 * 49) AS INT) FROM e a CROSS JOIN e b "
                  "WHERE a.id <= 2 AND b.id <= 5", [(-25, -25)]),
    # Snowflake's quotient of integers is an exact NUMBER of six places, and its ROUND to one
    # place one of one: ten ROUND(-1 / 8, 1) are -1.0, ten 1 / 10 are 1.0, where SQLite's doubles
    # sum to just short of them.
    ("snowflake", "SELECT TRUNC(SUM(ROUND(-1 / 8, 1)), 1), FLOOR(SUM(1 / 10)) FROM e a CROSS JOIN e b "
                  "WHERE a.id <= 2 AND b.id <= 5", [(-1.0, 1)]),
    # A choice of such a quotient and a decimal is a NUMBER of the most places of either.
    ("snowflake", "SELECT FLOOR(SUM(IFF(b.id <= 2, 1 / 10, 0.10))), TRUNC(SUM(CASE WHEN b.id > 2 THEN -0.1 ELSE -1 / 10 END), 0) "
                  "FROM e a CROSS JOIN e b WHERE a.id <= 2 AND b.id <= 5", [(1, -1)]),
    ("snowflake", "SELECT TRUNC(SUM(ROUND(-1 / 8, 1)) OVER (ORDER BY a.id, b.id), 1), "
                  "CEIL(SUM(-1 / 10) OVER (ORDER BY a.id, b.id)) FROM e a CROSS JOIN e b "
                  "WHERE a.id <= 2 AND b.id <= 5 ORDER BY a.id DESC, b.id DESC LIMIT 1", [(-1.0, -1)]),
    # PostgreSQL's SIGN of a NUMERIC is one, its TRUNC of an integer a double, and so a LAG of it.
    ("postgres", "SELECT id, SIGN(amt) / 4, LAG(TRUNC(k), 1, id) OVER (ORDER BY id) / 4 FROM e ORDER BY id",
     by_id([0.25, -0.25, 0.25, 0.25, -0.25, 0.25], [0.25, 0.5, None, 0.25, 0.75, None])),
    # Teradata's DATE stepped by a month is a DATE, and a DATE less a DATE its days.
    ("teradata", "SELECT id, d - (DATE '2023-12-28' + INTERVAL '1' MONTH) FROM e ORDER BY id",
     by_id([3, 32, -28, 33, 338, None])),
    # Trino's DAY, SECOND and DAY_OF_WEEK (Monday 1) are integers, divided as integers and taken
    # bitwise (PostgreSQL's EXTRACT is a NUMERIC).
    ("trino", "SELECT id, DAY(d) / -4, BITWISE_XOR(DAY_OF_WEEK(d), 1), SECOND(ts) / 7 FROM e ORDER BY id",
     by_id([-7, -7, -7, 0, -7, None], [2, 5, 6, 4, 3, None], [4, 8, 0, 0, None, 0])),
    # NULLIF of one beside an integer too: PostgreSQL's = would make its value a NUMERIC.
    ("trino", "SELECT id, NULLIF(k, DAY(d)) / 2, NULLIF(DAY(d), k) / 2 FROM e ORDER BY id",
     by_id([1, None, 0, 1, None, 2], [15, 14, 15, 0, 15, None])),
    # A whole part stays an integer through SUM, arithmetic, IF and LAG, and so does a SUM of
    # Redshift's DATEDIFF (a BIGINT, whose SUM is a NUMERIC in PostgreSQL): each divides whole.
    ("trino", "SELECT id, SUM(DAY(d)) OVER (ORDER BY id) / 4, (DAY(d) + 1) / 4, "
              "LAG(IF(id > 3, -1, DAY(d))) OVER (ORDER BY id) / -4 FROM e ORDER BY id",
     by_id([7, 15, 22, 23, 30, 30], [8, 7, 8, 0, 8, None], [None, -7, -7, -7, 0, 0])),
    ("trino", "SELECT id, MOD(DAY(d), 7) / 2 FROM e ORDER BY id", by_id([1, 0, 1, 0, 1, None])),
    ("redshift", "SELECT id, SUM(DATEDIFF(month, d, DATE '2024-12-31')) OVER (ORDER BY id) / 5 FROM e ORDER BY id",
     by_id([2, 4, 6, 8, 8, 8])),
    # So is a SUM of a DATEDIFF plus an integer; beside a column, whose type does not show, it is noted.
    ("redshift", "SELECT SUM(DATEDIFF(day, DATE '2024-01-01', DATE '2024-01-04') + 2) / 4 FROM e", [(7,)]),
    ("redshift", "SELECT SUM(DATEDIFF(day, DATE '2024-01-01', DATE '2024-01-04') + id) / 2 FROM e", [(19,)]),
    # A quotient of integers is one too (7 / 2 is 3): 6 rows of 3 + 3 are 36, and 36 / 8 is 4.
    ("redshift", "SELECT SUM(DATEDIFF(day, DATE '2024-01-01', DATE '2024-01-04') + 7 / 2) / 8 FROM e", [(4,)]),
    # NULLIF gives its first value's type: a whole part's, and a SUM of NULLIFs of DATEDIFFs is whole too.
    ("redshift", "SELECT id, SUM(NULLIF(DATEDIFF(month, d, DATE '2024-12-31'), 0)) OVER (ORDER BY id) / 5 FROM e ORDER BY id",
     by_id([2, 4, 6, 8, 8, 8])),
    ("trino", "SELECT id, NULLIF(DAY_OF_WEEK(d), 7) / 2, GREATEST(QUARTER(d), 1) / 2 FROM e ORDER BY id",
     by_id([1, 2, None, 2, 1, None], [0, 0, 2, 0, 2, None])),
    # Trino's DATE_DIFF is a BIGINT, whose SUM is one too (a NUMERIC in PostgreSQL), divided and taken bitwise.
    ("trino", "SELECT id, SUM(DATE_DIFF('day', d, DATE '2024-12-31')) OVER (ORDER BY id) / 100, "
              "BITWISE_AND(SUM(DATE_DIFF('day', d, DATE '2024-12-31')) OVER (ORDER BY id), 3) FROM e ORDER BY id",
     by_id([3, 6, 10, 13, 13, 13], [3, 1, 3, 0, 0, 0])),
    # So is its SUM of a DATE_DIFF cut by an integer (days 335, 306, 366, 305, 0 by -4 are -83,
    # -76, -91, -76, 0), taken bitwise and divided whole.
    ("trino", "SELECT id, BITWISE_XOR(SUM(DATE_DIFF('day', d, DATE '2024-12-31') / -4) OVER (ORDER BY id), id), "
              "SUM(DATE_DIFF('day', d, DATE '2024-12-31') / -4) OVER (ORDER BY id) / 7 FROM e ORDER BY id",
     by_id([-84, -157, -251, -322, -321, -324], [-11, -22, -35, -46, -46, -46])),
    # Trino's WITH TIES keeps the rows tied with the last, by a RANK() filter where the target
    # has none: both NULL keys, placed first as asked; ordered by g DESC the three of b.
    ("trino", "SELECT s.id, s.k, x.id FROM (SELECT id, k FROM e ORDER BY k NULLS FIRST FETCH FIRST ROW WITH TIES) AS s "
              "JOIN (SELECT id, g FROM e ORDER BY g DESC FETCH FIRST 2 ROWS WITH TIES) AS x ON s.id < x.id "
              "ORDER BY s.id, x.id", [(2, None, 4), (2, None, 5), (2, None, 6), (5, None, 6)]),
    # T-SQL's TOP n WITH TIES too, whose NULLs sort first.
    ("tsql", "SELECT id FROM (SELECT TOP 1 WITH TIES id, k FROM e ORDER BY k) AS s ORDER BY id", [(2,), (5,)]),
    # BigQuery's DIV of INT64s is one, and so is a SUM of them: taken bitwise they keep 64 bits
    # (3000000001 to 3000000006 sum to 18000000021).
    ("bigquery", "SELECT SUM(DIV(3000000000 + id, 1)) ^ 1, ~DIV(3000000000 + MIN(id), 2) FROM e",
     [(18000000020, -1500000001)]),
    # A SUM taken bitwise is of integers, a BIGINT column's too (a NUMERIC in PostgreSQL).
    ("bigquery", "SELECT SUM(id * 1000000000000) ^ 1, ~SUM(id * 1000000000000) FROM e", [(21000000000001, -21000000000001)]),
    ("bigquery", "SELECT id, SUM(id * 1000000000000) OVER (ORDER BY id) ^ id FROM e WHERE id < 3 ORDER BY id",
     [(1, 1000000000001), (2, 3000000000002)]),
    # A rounding of an integer taken bitwise is an integer in Spark and Trino, whose bit operators
    # take integers alone (PostgreSQL's ROUND, FLOOR and TRUNC of one are doubles or NUMERICs).
    ("spark", "SELECT id, ROUND(k) & 3, ~ROUND(k), (ROUND(k) + 1) ^ 1 FROM e ORDER BY id",
     by_id([2, None, 1, 3, None, 1], [-3, None, -2, -4, None, -6], [2, None, 3, 5, None, 7])),
    ("trino", "SELECT id, BITWISE_AND(ROUND(k), 3), BITWISE_XOR(FLOOR(k), 1), BITWISE_NOT(TRUNCATE(k)) FROM e ORDER BY id",
     by_id([2, None, 1, 3, None, 1], [3, None, 0, 2, None, 4], [-3, None, -2, -4, None, -6])),
    # So is a SUM of its MOD by an integer (days 335, 306, 366, 305, 0 leave 6, 5, 2, 4, 0 by 7).
    ("trino", "SELECT id, SUM(MOD(DATE_DIFF('day', d, DATE '2024-12-31'), 7)) OVER (ORDER BY id) / 4, "
              "BITWISE_XOR(id, SUM(MOD(DATE_DIFF('day', d, DATE '2024-12-31'), 7)) OVER (ORDER BY id)) FROM e ORDER BY id",
     by_id([1, 2, 3, 4, 4, 4], [7, 9, 14, 21, 20, 23])),
    # Databricks' DATEDIFF is a count of days, divided as a fraction (SQLite's count of seconds
    # over 86400 is cast to an integer first).
    ("databricks", "SELECT id, TRY_DIVIDE(DATEDIFF(DATE '2024-12-31', d), 4), DATEDIFF(d, DATE '2024-01-01') / 8 "
                   "FROM e ORDER BY id",
     by_id([83.75, 76.5, 91.5, 76.25, 0.0, None], [3.75, 7.375, -0.125, 7.5, 45.625, None])),
    # Its SUM of DATEDIFFs is a BIGINT, which ~ takes (PostgreSQL's a NUMERIC).
    ("databricks", "SELECT ~SUM(DATEDIFF(d, DATE '2024-01-01')), ~MAX(DATEDIFF(d, DATE '2024-01-01')) FROM e",
     [(-514, -366)]),
    # So is its SUM of the bits of an INT and a DATEDIFF.
    ("databricks", "SELECT ~SUM(id & DATEDIFF(d, DATE '2024-01-01')), SUM(id | DATEDIFF(d, DATE '2024-01-01')) & 7 FROM e",
     [(-15, 2)]),
    # And its SUM of ~ of a DATEDIFF.
    ("databricks", "SELECT ~SUM(~DATEDIFF(d, DATE '2024-01-01')), SUM(~DATEDIFF(d, DATE '2024-01-01')) & 7 FROM e",
     [(517, 2)]),
    # So is its SUM of an integer column and a DATEDIFF, and a BIGINT in parentheses keeps its 64
    # bits under ~.
    ("databricks", "SELECT id, ~(SUM(k + DATEDIFF(d, DATE '2024-01-01')) OVER (ORDER BY id)), "
                   "~(CAST(k AS BIGINT) * 3000000000) FROM e ORDER BY id",
     by_id([-33, -33, -33, -96, -96, -96], [-6000000001, None, -3000000001, -9000000001, None, -15000000001])),
    # A SUM of a choice among integers is a BIGINT, which `/` divides as a double.
    ("databricks", "SELECT g, SUM(IF(id > 1, 0, -1)) / 2, SUM(CASE WHEN id < 5 THEN 1 ELSE 0 END) / 4 FROM e "
                   "GROUP BY g ORDER BY g", [("a", -0.5, 0.75), ("b", 0.0, 0.25)]),
    # Trino's DAY_OF_WEEK is a BIGINT, which MIN_BY and MAX_BY keep for the bit functions.
    ("trino", "SELECT BITWISE_OR(COUNT(*), MIN_BY(DAY_OF_WEEK(d), id)), BITWISE_AND(COUNT(*), MAX_BY(DAY_OF_WEEK(d), d)) "
              "FROM e", [(7, 2)]),
    # Spark's SUM of a quotient is a double, whose ROUND takes its shortest decimal's tie away
    # from zero (PostgreSQL has no ROUND of a double to places).
    ("spark", "SELECT id, ROUND(SUM(7 / 2) OVER (ORDER BY id), 0), ROUND(SUM(5 / 4) OVER (), 0) FROM e ORDER BY id",
     by_id([4.0, 7.0, 11.0, 14.0, 18.0, 21.0], [8.0] * 6)),
    # Spark's ROUND of a decimal keeps the places it has where more are asked: a ROUND to more
    # places of a whole ROUND is that whole DECIMAL, written without a point.
    ("databricks", "SELECT id, CAST(ROUND(ROUND(CAST(amt AS DECIMAL(12, 2)), 0), 1) AS STRING), "
                   "CAST(MIN(ROUND(ROUND(CAST(amt AS DECIMAL(12, 2))), 2)) OVER () AS STRING) FROM e ORDER BY id",
     by_id(["3", "-3", "1", "2", "-1", "0"], ["-3"] * 6)),
    # And so do a window's first, last and nth values, which its integer division divides.
    ("trino", "SELECT id, FIRST_VALUE(DAY(d)) OVER (ORDER BY id) / 3, LAST_VALUE(DAY(d)) OVER (ORDER BY id ROWS "
              "BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) / 3, NTH_VALUE(DAY(d), 2) OVER (ORDER BY id) / 3 "
              "FROM e WHERE id < 3 ORDER BY id", [(1, 10, 9, None), (2, 10, 9, 9)]),
    # Hive's text of a timestamp leaves trailing zeros of the second out, MySQL's DATETIME(6) writes six.
    ("hive", "SELECT CAST(CAST(CAST('2000-01-01' AS DATE) AS TIMESTAMP) AS STRING), "
             "CAST(TIMESTAMP '2024-01-01 10:00:00.500' AS STRING) FROM e WHERE id = 1",
     [("2000-01-01 00:00:00", "2024-01-01 10:00:00.5")]),
    # Spark's DATE_TRUNC is a TIMESTAMP, of a DATE too: its text keeps the time of day.
    ("spark", "SELECT id, CAST(DATE_TRUNC('DAY', ts) AS STRING), CAST(DATE_TRUNC('MONTH', d) AS STRING) FROM e "
              "ORDER BY id",
     by_id(["2024-01-31 00:00:00", "2024-02-29 00:00:00", "2023-12-31 00:00:00", "2024-03-01 00:00:00", None,
            "2024-12-31 00:00:00"],
           ["2024-01-01 00:00:00", "2024-02-01 00:00:00", "2023-12-01 00:00:00", "2024-03-01 00:00:00",
            "2024-12-01 00:00:00", None])),
    ("spark", "SELECT id, CAST(DATE_TRUNC('DAY', CAST(d AS TIMESTAMP)) AS STRING) || '|' FROM e ORDER BY id",
     by_id(["2024-01-31 00:00:00|", "2024-02-29 00:00:00|", "2023-12-31 00:00:00|", "2024-03-01 00:00:00|",
            "2024-12-31 00:00:00|", None])),
    # A value chosen among them (MAX's, COALESCE's) is one too.
    ("spark", "SELECT CAST(MAX(DATE_TRUNC('DAY', CAST(d AS TIMESTAMP))) AS STRING), "
              "CAST(MIN(COALESCE(DATE_TRUNC('MONTH', CAST(d AS TIMESTAMP)), ts)) AS STRING) FROM e",
     [("2024-12-31 00:00:00", "2023-12-01 00:00:00")]),
    # Its units' aliases (YY, YYYY, MON, MM, DD) are named as the units elsewhere.
    ("spark", "SELECT CAST(DATE_TRUNC('YY', ts) AS STRING), CAST(DATE_TRUNC('mon', ts) AS STRING), "
              "CAST(DATE_TRUNC('MM', d) AS STRING), CAST(DATE_TRUNC('DD', ts) AS STRING), "
              "CAST(DATE_TRUNC('yyyy', d) AS STRING) FROM e WHERE id = 2",
     [("2024-01-01 00:00:00", "2024-02-01 00:00:00", "2024-02-01 00:00:00", "2024-02-29 00:00:00",
       "2024-01-01 00:00:00")]),
    # Trino's DATE_TRUNC of a DATE is a DATE, DuckDB's and PostgreSQL's a timestamp: its text
    # has no time of day.
    ("trino", "SELECT id, CAST(DATE_TRUNC('quarter', DATE '2024-05-17') AS VARCHAR) || '|' FROM e ORDER BY id",
     by_id(["2024-04-01|"] * 6)),
    # Redshift's DATE_PART is a DOUBLE PRECISION (Sunday 0): its quotient keeps the fraction.
    ("redshift", "SELECT id, DATE_PART(dow, d) / 4, DATEPART(month, d) / -8, DATE_PART('day', d) / 2 FROM e ORDER BY id",
     by_id([0.75, 1.0, 0.0, 1.25, 0.5, None], [-0.125, -0.25, -1.5, -0.375, -1.5, None],
           [15.5, 14.5, 15.5, 0.5, 15.5, None])),
    # Spark's quotient of decimals has max(6, s1 + p2 + 1) places, an integer literal the
    # digits it has (2 is a DECIMAL(1, 0)), and its text keeps them; a quotient of one two more.
    ("spark", "SELECT id, CAST(-0.5 / 2 AS STRING), CAST((1.25 / 2) / -4 AS STRING), "
     "CAST(CAST(amt AS DECIMAL(8, 2)) / 4 AS STRING), 7 / 2, COALESCE(7, 0) / 2, CAST(ROUND(1.25, 0) AS STRING), "
     "CAST(CEIL(1.25) AS STRING) FROM e ORDER BY id",
     by_id(["-0.250000"] * 6, ["-0.15625000"] * 6,
           ["0.625000", "-0.625000", "0.125000", "0.375000", "-0.125000", "0.062500"], [3.5] * 6, [3.5] * 6, ["1"] * 6,
           ["2"] * 6)),
    # A sum or product of decimals keeps its operands' places; ROUND to more places keeps x's.
    ("databricks", "SELECT CAST(SUM(1.25) OVER (ORDER BY id) AS STRING), CAST(ROUND(2.5, 2) AS STRING), "
                   "CAST(1.25 * 2 AS STRING) FROM e WHERE id < 3 ORDER BY id",
     [("1.25", "2.5", "2.50"), ("2.50", "2.5", "2.50")]),
    # Spark's ROUND of an exact number to no places or to places left of the point is whole.
    ("databricks", "SELECT CAST(ROUND(2.5, -1) AS STRING), CAST(ROUND(25, -1) AS STRING), CAST(ROUND(2.5) AS STRING), "
                   "LAG(CAST(ROUND(-7.5, -1) AS STRING)) OVER (ORDER BY id) FROM e WHERE id < 3 ORDER BY id",
     [("0", "30", "3", None), ("0", "30", "3", "-10")]),
    # The text of a quotient of values whose types do not show: a decimal's keeps its zeros.
    ("databricks", "SELECT id, CAST(amt / 4 AS STRING) FROM e ORDER BY id",
     by_id(["0.625000", "-0.625000", "0.125000", "0.375000", "-0.125000", "0.062500"])),
    ("databricks", "SELECT g, CAST(SUM(amt / 4) AS STRING) FROM e GROUP BY g ORDER BY g", [("a", "0.125000"), ("b", "0.312500")]),
    # A running sum of such quotients rounded to a place is exact, 0.5 at id 5, twice which is 1
    # (DuckDB divides the decimal as a double, whose sum is 0.49999999999999994 there).
    ("spark", "SELECT id, FLOOR(2 * SUM(ROUND(amt / 3, 1)) OVER (ORDER BY id)) FROM e ORDER BY id",
     by_id([1, 0, 0, 1, 1, 1])),
    ("spark", "SELECT id, FLOOR(3 * SUM(amt / 3) OVER (ORDER BY id)) FROM e ORDER BY id", by_id([2, 0, 0, 2, 1, 1])),
    # So does its ROUND to places (a double's would show 0.0 too, which MySQL writes 0).
    ("spark", "SELECT id, CAST(ROUND(amt / 4, 1) AS STRING) FROM e ORDER BY id",
     by_id(["0.6", "-0.6", "0.1", "0.4", "-0.1", "0.1"])),
    # ROUND to places of a whole number keeps none: of ROUND to none or of CEIL, whose type shows or not.
    ("spark", "SELECT CAST(ROUND(ROUND(2.5, 0), 1) AS STRING), CAST(ROUND(ROUND(-2.5, -1), 1) AS STRING) FROM e "
              "WHERE id = 1", [("3", "0")]),
    ("spark", "SELECT id, CAST(ROUND(ROUND(amt, 0), 1) AS STRING) FROM e ORDER BY id", by_id(["3", "-3", "1", "2", "-1", "0"])),
    ("spark", "SELECT id, CAST(ROUND(CEIL(amt), 1) AS STRING) FROM e ORDER BY id", by_id(["3", "-2", "1", "2", "0", "1"])),
    # CEIL is a whole number: DuckDB's of an integer is a double, PostgreSQL's of a double -0.
    ("spark", "SELECT id, CAST(CEIL(CEIL(amt)) AS STRING), CAST(CEIL(CAST(amt AS DOUBLE) / -4) AS STRING) FROM e "
              "ORDER BY id", by_id(["3", "-2", "1", "2", "0", "1"], ["0", "1", "0", "0", "1", "0"])),
    # A SUM of decimals is exact: ten 0.10 are 1, whose FLOOR is 1 (SQLite adds them in doubles).
    ("tsql", "SELECT FLOOR(SUM(0.10)), CEILING(SUM(0.70)) FROM e AS a CROSS JOIN e AS b WHERE a.id <= 2 AND b.id <= 5",
     [(1, 7)]),
    # So is the Hive family's, and its integer cast cuts it: ROUND of a decimal's quotient is a decimal.
    *[(source, "SELECT CAST(SUM(ROUND(2.5 / -4, 1)) AS INT), CAST(SUM(0.10) AS BIGINT) FROM e AS a CROSS JOIN e AS b "
               "WHERE a.id <= 2 AND b.id <= 5", [(-6, 1)]) for source in ("hive", "spark")],
    # FLOOR of a double is a BIGINT, Java's: past the range the nearest end.
    ("spark", "SELECT id, FLOOR(POWER(f, 3) * 1e18), FLOOR(-f * 1e19) FROM e WHERE id < 3 ORDER BY id",
     [(1, 9223372036854775807, -9223372036854775808), (2, -9223372036854775808, 9223372036854775807)]),
    # So is one of a percentile, an aggregate written again alike.
    ("spark", "SELECT FLOOR(PERCENTILE(f * 1e20, 0.5)), CEIL(PERCENTILE(-f * 1e20, 0.5)) FROM e",
     [(9223372036854775807, -9223372036854775808)]),
    # `/` of integers is a double's quotient, where MySQL's keeps four places.
    ("hive", "SELECT FLOOR(1 / 3 * 3), FLOOR(2 / 3 * 3) FROM e WHERE id = 1", [(1, 2)]),
    # `^` is an exclusive or of integers, whose quotient is a double: ROUND takes -1.25 to -1.3.
    ("hive", "SELECT id, ROUND((7 ^ k) / -4, 1) FROM e ORDER BY id", by_id([-1.3, None, -1.5, -1.0, None, -0.5])),
    # A quotient of columns is taken for integers', a double: a running SUM of doubles carries
    # their error (6/7 + ... + 1/7 is 2.9999999999999996), and ROUND takes its tie away from zero
    # as a decimal's. Cut, such a sum is noted: it is exact where the columns are decimals.
    ("hive", "SELECT id, FLOOR(SUM(id / 7) OVER (ORDER BY id DESC)), k / 4, ROUND(id / -4, 1), ROUND(amt / 2, 1) "
             "FROM e ORDER BY id",
     by_id([2, 2, 2, 2, 1, 0], [0.5, None, 0.25, 0.75, None, 1.25], [-0.3, -0.5, -0.8, -1.0, -1.3, -1.5],
           [1.3, -1.3, 0.3, 0.8, -0.3, 0.1])),
    ("hive", "SELECT id, k / 4, ROUND(id / -4, 1), ROUND(amt / 2, 1) FROM e ORDER BY id",
     by_id([0.5, None, 0.25, 0.75, None, 1.25], [-0.3, -0.5, -0.8, -1.0, -1.3, -1.5], [1.3, -1.3, 0.3, 0.8, -0.3, 0.1])),
    # T-SQL's quotient of a decimal by an integer is a decimal, of its ABS and its SUM too.
    ("tsql", "SELECT id, ABS(CAST(k AS DECIMAL(12, 2))) / 4, SUM(CAST(k AS DECIMAL(12, 2))) OVER (PARTITION BY g) / 4, "
             "ABS(CAST(7 AS DECIMAL(12, 2))) / 4 FROM e ORDER BY id",
     by_id([0.5, None, 0.25, 0.75, None, 1.25], [0.75, 0.75, 0.75, 2, 2, 2], [1.75] * 6)),
    # A COUNT and a SUM of integers are BIGINTs, whose quotient is a double's.
    ("hive", "SELECT FLOOR(COUNT(*) / 3 * 3), FLOOR(SUM(1) / 3 * 3) FROM e WHERE id < 5", [(4, 4)]),
    # CEIL of a DECIMAL is one, and a quotient of such a quotient is too.
    ("databricks", "SELECT CAST(MIN(CEIL(amt) / 2) AS STRING), CAST(MAX((amt / 2) / -4) AS STRING) FROM e",
     [("-1.000000", "0.31250000")]),
    ("databricks", "SELECT id, CAST(LAG(amt / 4) OVER (ORDER BY id) AS STRING) FROM e WHERE id < 3 ORDER BY id",
     [(1, None), (2, "0.625000")]),
    # A negated quotient keeps its places, its ABS and a sum of its negation too.
    ("spark", "SELECT CAST(-(-0.5 / 2) AS STRING), CAST((-((1.5 / 4))) AS STRING), CAST(ABS((1.25 / 2)) AS STRING) "
              "FROM e WHERE id = 1", [("0.250000", "-0.375000", "0.625000")]),
    ("spark", "SELECT CAST(SUM((-((1.25 / 2)))) AS STRING) FROM e WHERE id < 3", [("-1.250000",)]),
    # A difference of a quotient keeps the quotient's places, and so does a SUM of its ABS; a
    # quotient of a ROUND to no places has six (ROUND(2.5, 0) is a DECIMAL(2, 0)).
    ("spark", "SELECT CAST(((2.5 / 2) - 2.5) AS STRING), CAST((ROUND(2.5, 0) / 2) AS STRING) FROM e WHERE id = 1",
     [("-1.250000", "1.500000")]),
    ("spark", "SELECT g, CAST(SUM(ABS((-0.5 / -4))) AS STRING) FROM e GROUP BY g ORDER BY g",
     [("a", "0.375000"), ("b", "0.375000")]),
    # LEAD's default is cast to the value's type: rounded to its places, and written with them.
    ("spark", "SELECT id, CAST(LEAD(CAST(k AS DECIMAL(12, 2)), 1, 2.5) OVER (ORDER BY id) AS STRING), "
              "LEAD(2.5, 1, 1.25) OVER (ORDER BY id), LEAD(2.5, 1, amt) OVER (ORDER BY id) FROM e WHERE id > 3 ORDER BY id",
     [(4, None, Decimal("2.5"), Decimal("2.5")), (5, "5.00", Decimal("2.5"), Decimal("2.5")),
      (6, "2.50", Decimal("1.3"), Decimal("0.3"))]),
    # Hive casts its default to the value's type as Spark does.
    ("hive", "SELECT id, LEAD(2.5, 1, 1.25) OVER (ORDER BY id), LEAD(CAST(k AS DECIMAL(12, 0)), 1, 2.5) OVER (ORDER BY id) "
             "FROM e WHERE id > 4 ORDER BY id", [(5, Decimal("2.5"), Decimal("5")), (6, Decimal("1.3"), Decimal("3"))]),
    # So under a logarithm or root, whose double is taken of the LEAD's value (LN of 2.3, not 2.25).
    ("hive", "SELECT id, LN(ABS(LEAD(2.5, 1, 1.25) OVER (ORDER BY id)) + 1), SQRT(LAG(2.5, 1, 1.25) OVER (ORDER BY id) * 2) "
             "FROM e WHERE id > 4 ORDER BY id", [(5, 1.252762968495368, 1.61245154965971), (6, 0.8329091229351039, 2.23606797749979)]),
    # ROUND of a DECIMAL(2, 1) to places left of the point is a DECIMAL(2, 0), through ABS or
    # another ROUND too: the default 2.5 is 3 at that type.
    ("spark", "SELECT id, LEAD(ROUND(ABS(2.5), -1), 1, 2.5) OVER (ORDER BY id), LAG(ABS(ROUND(-2.5, 0)), 1, 1.5) "
              "OVER (ORDER BY id), LEAD(ROUND(ROUND(-0.5, 0), -1), 1, 2.5) OVER (ORDER BY id) "
              "FROM e WHERE id > 4 ORDER BY id", [(5, 0, 2, 0), (6, 3, 3, 3)]),
    ("hive", "SELECT id, LEAD(ROUND(ABS(2.5), -1), 1, 2.5) OVER (ORDER BY id), "
             "LEAD(ROUND(ROUND(-0.5, 0), -1), 1, 2.5) OVER (ORDER BY id) FROM e WHERE id > 4 ORDER BY id",
     [(5, 0, 0), (6, 3, 3)]),
    # CEIL of a DECIMAL(3, 2) is a DECIMAL(2, 0), and so is ROUND of it to places left of the
    # point: the default is rounded to no places, half away from zero (1.25 is 1, -0.5 is -1).
    *[(source, "SELECT id, LEAD(ROUND(CEIL(1.25), -1), 1, 1.25) OVER (ORDER BY id), "
               "LEAD(ROUND(CEIL(-0.5), -1), 1, -0.5) OVER (ORDER BY id), LEAD(ROUND(FLOOR(2.5), -1), 1, 2.5) "
               "OVER (ORDER BY id) FROM e WHERE id > 4 ORDER BY id", [(5, 0, 0, 0), (6, 1, -1, 3)])
      for source in ("spark", "hive")],
    # CEIL and FLOOR of a DOUBLE are BIGINTs, to which the default is cut (2.5 is 2, -2.5 is -2);
    # of a DECIMAL a DECIMAL of no places, to which it is rounded (2.5 is 3).
    *[(source, "SELECT id, LEAD(CEIL(CAST(k AS DOUBLE)), 1, 2.5) OVER (ORDER BY id), "
               "LEAD(FLOOR(CAST(k AS DOUBLE)), 1, -2.5) OVER (ORDER BY id), "
               "LEAD(CEIL(CAST(k AS DECIMAL(12, 2))), 1, 2.5) OVER (ORDER BY id) FROM e WHERE id > 4 ORDER BY id",
       [(5, 5, 5, 5), (6, 2, -2, 3)])
      for source in ("spark", "databricks", "hive")],
    # Of a column, whose type the text does not show, CEIL's type is either.
    ("spark", "SELECT id, LEAD(FLOOR(f), 1, 2.5) OVER (ORDER BY id) FROM e WHERE id > 4 ORDER BY id", [(5, 0), (6, 2)]),
    # CEIL of a CEIL is of the inner one's type: of a column, a DECIMAL where the column is one
    # (amt's, to which 2.5 is 3), which the target's integer cast of the inner one does not show;
    # of a DOUBLE a BIGINT through both (2.5 is 2).
    ("spark", "SELECT id, LEAD(CEIL(CEIL(amt)), 1, 2.5) OVER (ORDER BY id) FROM e WHERE id > 4 ORDER BY id", [(5, 1), (6, 3)]),
    ("spark", "SELECT id, LEAD(FLOOR(CEIL(CAST(k AS DOUBLE))), 1, 2.5) OVER (ORDER BY id) FROM e WHERE id > 4 ORDER BY id",
     [(5, 5), (6, 2)]),
    # Spark's quotient of a column whose type does not show is a DECIMAL where the column is one:
    # CEIL and FLOOR of amt / 4 are DECIMALs of no places, to which 2.5 is 3 and -2.5 is -3, though
    # the targets divide amt as a double. Of a double the quotient is a double, CEIL of it a BIGINT
    # (2.5 is 2).
    ("spark", "SELECT id, LEAD(CEIL(amt / -4), 1, 2.5) OVER (ORDER BY id), LEAD(FLOOR(amt / 4), 1, -2.5) "
              "OVER (ORDER BY id) FROM e WHERE id > 4 ORDER BY id", [(5, 0, 0), (6, 3, -3)]),
    ("spark", "SELECT id, LEAD(CEIL(CAST(k AS DOUBLE) / 4), 1, 2.5) OVER (ORDER BY id) FROM e WHERE id > 4 ORDER BY id",
     [(5, 2), (6, 2)]),
    # FLOOR of CEIL of a DECIMAL is a DECIMAL of no places (-2.5 is -3); CEIL of a double's
    # quotient a BIGINT (-2.5 is -2).
    ("spark", "SELECT id, LEAD(FLOOR(CEIL(CAST(k AS DECIMAL(12, 2)))), 1, -2.5) OVER (ORDER BY id), "
              "LAG(CEIL(CAST(k AS DOUBLE) / -4), 1, -2.5) OVER (ORDER BY id) FROM e WHERE id > 3 ORDER BY id",
     [(4, None, -2), (5, 5, 0), (6, -3, None)]),
    # ROUND and BROUND to places left of the point keep their argument's type: CEIL or FLOOR of
    # one of a DECIMAL is a DECIMAL of no places (2.5 is 3, -2.5 is -3), of an INT a BIGINT
    # (-2.5 is -2).
    *[(source, "SELECT id, LEAD(CEIL(ROUND(-0.5, -1)), 1, 2.5) OVER (ORDER BY id), "
               "LAG(FLOOR(ROUND(5, -1)), 1, -2.5) OVER (ORDER BY id) FROM e WHERE id > 4 ORDER BY id",
       [(5, 0, -2), (6, 3, 10)])
      for source in ("spark", "databricks", "hive")],
    # Outside ANSI mode a BIGINT cast to INT or SMALLINT keeps its low bits (2500000000 is
    # -1794967296 as an INT, -1792 as a SMALLINT); FLOOR of a double is a BIGINT.
    *[(source, "SELECT id, CAST(FLOOR(CAST(f AS DOUBLE) * 1000000000) AS INT), "
               "CAST(CAST(f * 1000000000 AS BIGINT) AS SMALLINT) FROM e ORDER BY id",
       [(1, -1794967296, -1792), (2, 1794967296, 1792), (3, 500000000, 25856), (4, 1500000000, 12032),
        (5, -500000000, -25856), (6, 250000000, -19840)])
      for source in ("spark", "hive")],
    # And a double cast to INT past its range is held at the nearest end.
    *[(source, "SELECT id, CAST(POWER(f * 100000, 2) AS INT), CAST(POWER(f, 2) * -1e9 AS INT) FROM e ORDER BY id",
       [(1, 2147483647, -2147483648), (2, 2147483647, -2147483648), (3, 2147483647, -250000000),
        (4, 2147483647, -2147483648), (5, 2147483647, -250000000), (6, 625000000, -62500000)])
      for source in ("spark", "hive")],
    # No text is read of these quotients: ROUND of amt / 2 is of a DECIMAL, half away from zero;
    # of a double's / 3 too, to one place.
    ("spark", "SELECT id, ROUND(amt / 2), ROUND(CAST(f AS DOUBLE) / 3, 1) FROM e ORDER BY id",
     [(1, 1, 0.8), (2, -1, -0.8), (3, 0, 0.2), (4, 1, 0.5), (5, 0, -0.2), (6, 0, 0.1)]),
    # Trino's are taken at the type both share, of the most places.
    ("trino", "SELECT id, CAST(LEAD(1.25, 1, CAST(k AS DECIMAL(12, 2))) OVER (ORDER BY id) AS VARCHAR), "
              "CAST(LEAD(1.25, 1, ROUND(2.5, -1)) OVER (ORDER BY id) AS VARCHAR) FROM e WHERE id > 4 ORDER BY id",
     [(5, "1.25", "1.25"), (6, "5.00", "0.00")]),
    # Beside a column, whose places do not show, the text's places are not known.
    ("trino", "SELECT id, CAST(LEAD(amt, 1, -0.5) OVER (ORDER BY id) AS VARCHAR) FROM e WHERE id > 4 ORDER BY id",
     [(5, "0.25"), (6, "-0.50")]),
    # So are they beside a quotient of decimals, of Trino's places (2.5 / -4 is -0.6).
    ("trino", "SELECT id, CAST(LEAD(amt, 1, 2.5 / -4) OVER (ORDER BY id) AS VARCHAR) FROM e WHERE id > 4 ORDER BY id",
     [(5, "0.25"), (6, "-0.60")]),
    # A default that is the value itself is of its type wherever the default is taken at it.
    *[(source, "SELECT id, LAG(d, 1, d) OVER (ORDER BY id), LAG(amt, 1, (amt)) OVER (ORDER BY id) "
               "FROM e WHERE id > 3 ORDER BY id",
       [(4, day("2024-03-01"), Decimal("1.50")), (5, day("2024-03-01"), Decimal("1.50")),
        (6, day("2024-12-31"), Decimal("-0.50"))])
      for source in ("spark", "hive", "duckdb")],
    # Trino's ROUND(DECIMAL(p, s), d) is a DECIMAL of s places, to places left of the point too,
    # and so is a window's SUM of it.
    ("trino", "SELECT id, CAST(ROUND(2.555, 1) AS VARCHAR), CAST(ROUND(-1.25, -1) AS VARCHAR), "
              "CAST(SUM(ROUND(1.25, 1)) OVER (ORDER BY id) AS VARCHAR), CAST(ROUND(CAST(k AS DECIMAL(8, 3)), 0) AS VARCHAR) "
              "FROM e WHERE id < 3 ORDER BY id", [(1, "2.600", "0.00", "1.30", "2.000"), (2, "2.600", "0.00", "2.60", None)]),
    # Arithmetic with it keeps the most places of its operands, as of any decimals.
    ("trino", "SELECT CAST(2.5 - ROUND(1.25, 0) AS VARCHAR), CAST(2.5 * ROUND(1.25, 1) AS VARCHAR) FROM e WHERE id = 1",
     [("1.50", "3.250")]),
    # Redshift compares texts without their trailing blanks: 'ab' = 'ab ', and ' ' = '  '.
    ("redshift", "SELECT id FROM e WHERE s = 'ab ' OR (TRIM(s) || '  ' = s AND id > 3) ORDER BY id", [(2,), (4,), (5,)]),
    # REGEXP_SUBSTR of no match is '' there.
    ("redshift", "SELECT id FROM e WHERE REGEXP_SUBSTR(s, '[a-z]+') || ' ' <= s ORDER BY id", [(1,), (2,), (3,), (4,), (5,)]),
    # REGEXP_REPLACE is a text, compared so too.
    ("teradata", "SELECT id FROM e WHERE REGEXP_REPLACE(s || '#', '#', ' ') = s ORDER BY id", [(1,), (2,), (3,), (4,), (5,)]),
    # Teradata too, beside a text a call gives (REGEXP_SUBSTR of no match is NULL).
    ("teradata", "SELECT id FROM e WHERE SUBSTRING(s FROM 1 FOR 1) || ' ' = REGEXP_SUBSTR(s, '[a-z]') ORDER BY id",
     [(1,), (2,), (3,), (5,)]),
    # Teradata adds days to a DATE alone: a month step (ADD_MONTHS, + INTERVAL) under + n is a
    # DATE, whose month end is cut to the shorter month's.
    ("teradata", "SELECT DATE '2023-12-28' + INTERVAL '1' MONTH + 366, DATE '2023-12-28' + INTERVAL '1' MONTH + 366 + 1 "
                 "FROM e WHERE id = 1", [(day("2025-01-28"), day("2025-01-29"))]),
    ("teradata", "SELECT id, ADD_MONTHS(d, -1) + -30, (DATE '2023-12-28' + INTERVAL '1' MONTH) + 1 FROM e ORDER BY id",
     by_id([day(x) if x else None for x in ("2023-12-01", "2023-12-30", "2023-10-31", "2024-01-02", "2024-10-31", None)],
           [day("2024-01-29")] * 6)),
    # Redshift's DATEADD and ADD_MONTHS of a DATE are TIMESTAMPs, written with their time of day.
    ("redshift", "SELECT CAST(DATEADD(day, 1, d) AS VARCHAR), 'at ' || CAST(ADD_MONTHS(d, 1) AS VARCHAR) FROM e "
                 "WHERE id = 1", [("2024-02-01 00:00:00", "at 2024-02-29 00:00:00")]),
    # A DATE moved by days, less a DATE, is their days apart.
    ("redshift", "SELECT (DATE '2024-01-31' + 1) - DATE '2024-01-01', DATE '2024-03-01' - (DATE '2024-02-28' + 1) FROM e "
                 "WHERE id = 1", [(31, 1)]),
    # The text of a decimal keeps the places of its type: ROUND's and TRUNC's to d, CEIL's none,
    # a difference's the most of its operands'.
    ("redshift", "SELECT (TRUNC(2.5, 0))::VARCHAR, (CEILING(-0.5))::VARCHAR, (1.25 - 1.25)::VARCHAR, "
                 "(ROUND(2.5, 2))::VARCHAR, (TRUNC(1.25, -1))::VARCHAR, (CAST(7 AS DECIMAL(12, 2)))::VARCHAR "
                 "FROM e WHERE id = 1", [("2", "0", "0.00", "2.50", "0", "7.00")]),
    # Over a window ordered by what is not copied, the whole number as its integer's text.
    ("redshift", "SELECT id, (LEAD(CEILING(-0.5), 1) OVER (ORDER BY DATEADD(month, 13, d), id))::VARCHAR FROM e "
                 "WHERE id < 3 ORDER BY id", [(1, "0"), (2, None)]),
    ("trino", "SELECT CAST(ROUND(-0.5, 0) AS VARCHAR), CAST(CEIL(2.5) AS VARCHAR), "
              "CAST(SUM(CAST(id AS DECIMAL(12, 2))) AS VARCHAR) FROM e", [("-1.0", "3", "21.00")]),
    # Teradata's FLOAT and REAL are doubles, its SUM of integers an integer, which divides as one.
    ("teradata", "SELECT CAST(1000000 + id AS FLOAT), CAST(id AS REAL) / 4, SUM(SIGN(id)) / 4 FROM e WHERE id < 3 GROUP BY id "
                 "ORDER BY id", [(1000001.0, 0.25, 0), (1000002.0, 0.5, 0)]),
    # Teradata's SIGN of a quotient of integers, an integer, divides as one; so does a SIGN of
    # a known integer (MySQL's DIV); that of a column's quotient is of the column's type.
    ("teradata", "SELECT SIGN(7 / 2) / -4, SIGN(id / 2) / 2 FROM e WHERE id = 3", [(0, 0)]),
    ("teradata", "SELECT SIGN(7 / 2) / SIGN(-4 * 2), SIGN(-4 * 2) / 2, SIGN(CAST(id AS INTEGER)) / 2 FROM e "
                 "WHERE id = 3", [(-1, 0, 0)]),
    # Trino's WEEK and DAY are integers, under MIN and MAX too; BITWISE_AND binds as a call.
    ("trino", "SELECT MIN(WEEK(d)) / -4, MAX(DAY(d)) / 2, BITWISE_AND(7, -2) / 2 FROM e", [(0, 15, 3)]),
    # MariaDB sizes a DIV's text by its dividend's, two digits of a minute: in a join it cut -14
    # to '-1', and so it did a SIGNED cast of the DIV.
    ("spark", "SELECT a.id, CAST(CAST(EXTRACT(MINUTE FROM a.ts) AS INT) div -4 AS STRING) FROM e a JOIN e b ON a.id = b.id "
              "ORDER BY a.id", by_id(["-5", "-14", "0", "0", None, "-7"])),
    # Trino's AVG is a DOUBLE, of decimals too: 0.36, 0.07 and 0.21 average 0.21333..., not the
    # 0.213333 of six places.
    ("trino", "SELECT AVG(CAST(amt AS DECIMAL(12, 2)) / 7) * 1000000 FROM e WHERE id IN (1, 3, 4)",
     [(213333.33333333334,)]),
    # An IF's or a CASE's DAY is an integer too; a FIRST_VALUE keeps its decimal's places.
    ("trino", "SELECT IF(id > 3, -1, DAY(d)) / -4, CAST(FIRST_VALUE(CAST(id AS DECIMAL(12, 2))) OVER (ORDER BY id) AS VARCHAR) "
              "FROM e WHERE id = 1", [(-7, "1.00")]),
    # Trino's DATE_TRUNC of a DATE is a DATE.
    ("trino", "SELECT CAST(DATE_TRUNC('month', DATE '2024-02-29') AS VARCHAR) FROM e WHERE id = 1", [("2024-02-01",)]),
    # Redshift's LISTAGG is a text, compared without its trailing blanks.
    ("redshift", "SELECT g FROM e GROUP BY g HAVING LISTAGG(s, ',') WITHIN GROUP (ORDER BY id) = "
                 "LISTAGG(s, ',') WITHIN GROUP (ORDER BY id) || ' ' ORDER BY g", [("a",), ("b",)]),
    # Redshift's TRUNC of a timestamp (ADD_MONTHS's, which keeps a month end) is a DATE.
    ("redshift", "SELECT id, TRUNC(ADD_MONTHS(d, -1)) + -30 FROM e ORDER BY id",
     by_id([day(x) if x else None for x in ("2023-12-01", "2024-01-01", "2023-10-31", "2024-01-02", "2024-10-31", None)])),
    ("redshift", "SELECT TRUNC(DATEADD(month, -1, DATE '2024-02-29')) + -30 FROM e WHERE id = 1", [(day("2023-12-30"),)]),
    # A month step of Teradata's, less a value of unknown type, counts days where that is a DATE.
    ("teradata", "SELECT id, d - ADD_MONTHS(d, -1) FROM e ORDER BY id", by_id([31, 31, 31, 29, 31, None])),
    # A choice of such a DATE and a value whose type does not show is a DATE.
    ("teradata", "SELECT id, MAX(d) - MAX(COALESCE(ADD_MONTHS(d, -1), d)) FROM e GROUP BY id ORDER BY id",
     by_id([31, 31, 31, 29, 31, None])),
    # Trino writes a truth value as true or false, IS DISTINCT FROM's too.
    ("trino", "SELECT id, CAST((k IS DISTINCT FROM 2) AS VARCHAR) FROM e ORDER BY id",
     by_id(["false", "true", "true", "true", "true", "true"])),
    # BigQuery's SIGN of an integer is an INT64 (PostgreSQL's a double, which MOD refuses), of a
    # NUMERIC a NUMERIC; MOD takes integers or NUMERICs.
    ("bigquery", "SELECT id, MOD(SIGN(k), -3), MOD(SIGN(id - 3), 2), MOD(SIGN(amt), 2), SIGN(-4) FROM e ORDER BY id",
     by_id([1, None, 1, 1, None, 1], [-1, -1, 0, 1, 1, 1], [1, -1, 1, 1, -1, 1], [-1] * 6)),
    # T-SQL's SIGN keeps its operand's type and its DATEPART is an INT: an integer's divides and
    # takes % as an integer (PostgreSQL's SIGN of an integer and its DATE_PART are doubles); the
    # AVG of DATEPART is an integer too, cut toward zero.
    ("tsql", "SELECT id, SIGN(k) % 2, SIGN(amt) * 2, DATEPART(month, ts) / 7, DATEPART(hour, ts) % 2 FROM e ORDER BY id",
     by_id([1, None, 1, 1, None, 1], [2, -2, 2, 2, -2, 2], [0, 0, 1, 0, None, 1], [0, 1, 0, 0, None, 0])),
    ("tsql", "SELECT g, AVG(DATEPART(day, ts)) FROM e GROUP BY g ORDER BY g", [("a", 30), ("b", 16)]),
    # T-SQL's AVG of a decimal is exact, of six places at least: the AVG of three 0.05 is 0.05
    # (SQLite's sum of doubles over the count is 0.05000000000000001), over a window too.
    ("tsql", "SELECT g, -2.5 FROM e GROUP BY g HAVING 0.05 = AVG(0.05) ORDER BY g", [("a", -2.5), ("b", -2.5)]),
    ("tsql", "SELECT id, CASE WHEN AVG(0.05) OVER (PARTITION BY g) = 0.05 THEN 1 ELSE 0 END FROM e ORDER BY id",
     by_id([1] * 6)),
    # T-SQL's AVG of an INT is an INT (1.5 cut to 1), which / divides as one and a cast writes
    # without a fraction.
    ("tsql", "SELECT g, AVG(k) / 2, CAST(AVG(k) AS VARCHAR(10)), -AVG(k) FROM e GROUP BY g ORDER BY g",
     [("a", 0, "1", -1), ("b", 2, "4", -4)]),
    ("tsql", "SELECT id, YEAR(d) / 7, MONTH(ts) % 5, DAY(d) / 2 FROM e ORDER BY id",
     by_id([289, 289, 289, 289, 289, None], [1, 2, 2, 3, None, 2], [15, 14, 15, 0, 15, None])),
    # SQLite's LOG divides LN(x) by LN(10), an ulp short of 6 for 1000000; DuckDB's is exact. And
    # SQLite's SUM of CEIL of an integer is an integer, divided as one (PostgreSQL's is a double).
    ("sqlite", "SELECT FLOOR(LOG(1000000)), TRUNC(LOG(1000000000000001.0)), SUM(CEIL(3)) / 4 FROM e", [(5, 14, 4)]),
    ("duckdb", "SELECT FLOOR(LOG(1000000)), FLOOR(LOG(0.1)), TRUNC(LOG(1000000000000001.0)) FROM e WHERE id = 1",
     [(6, -1, 15)]),
    # MySQL's 2.5E0 is a double, whose ABS and SUM are doubles: their tie goes to the even one.
    ("mysql", "SELECT id, ROUND(ABS(f * 1e0)), ROUND(ABS(2.5e0)) FROM e ORDER BY id",
     by_id([2, 2, 0, 2, 0, 0], [2] * 6)),
    # MySQL's POWER and SQRT are doubles of an exact number too (PostgreSQL's are NUMERICs).
    ("mysql", "SELECT id, ROUND(SQRT(ABS(amt)) * 0 + 2.5), ROUND(POWER(amt, 2) + 0.25) FROM e ORDER BY id",
     by_id([2] * 6, [6, 6, 0, 2, 0, 0])),
    # MySQL's TRUNCATE(x, 0) of a double is PostgreSQL's TRUNC(double), which takes no places.
    ("mysql", "SELECT id, ROUND(COALESCE(CAST(f AS DOUBLE), 0e0)), TRUNCATE(NULLIF(CAST(f AS DOUBLE), 0) / 2e0, 0) "
              "FROM e ORDER BY id", by_id(_EVEN, [1, -1, 0, 0, 0, 0])),
    # TIMESTAMPDIFF of dates counts their midnights' distance (PostgreSQL's date - date is days).
    ("mysql", "SELECT id, TIMESTAMPDIFF(HOUR, d, DATE '2024-03-01'), TIMESTAMPDIFF(MINUTE, DATE '2024-03-01', d) "
              "FROM e ORDER BY id",
     by_id([None if x is None else x * 24 for x in _D_TO_MARCH], [None if x is None else -x * 1440 for x in _D_TO_MARCH])),

    # --- NULL order inside a string aggregation.
    ("tsql", "SELECT g, STRING_AGG(v, ',') WITHIN GROUP (ORDER BY k) FROM e GROUP BY g ORDER BY g", _SMALLEST_ASC),
    ("tsql", "SELECT g, STRING_AGG(v, ',') WITHIN GROUP (ORDER BY k DESC) FROM e GROUP BY g ORDER BY g", _SMALLEST_DESC),
    ("snowflake", "SELECT g, LISTAGG(v, ',') WITHIN GROUP (ORDER BY k) FROM e GROUP BY g ORDER BY g", _LARGEST_ASC),
    ("snowflake", "SELECT g, LISTAGG(v, ',') WITHIN GROUP (ORDER BY k DESC) FROM e GROUP BY g ORDER BY g", _LARGEST_DESC),
    ("snowflake", "SELECT g, LISTAGG(v, ',') WITHIN GROUP (ORDER BY k NULLS FIRST) FROM e GROUP BY g ORDER BY g",
     _SMALLEST_ASC),
    ("bigquery", "SELECT g, STRING_AGG(v, ',' ORDER BY k) FROM e GROUP BY g ORDER BY g", _SMALLEST_ASC),
    ("bigquery", "SELECT g, STRING_AGG(v, ',' ORDER BY k DESC) FROM e GROUP BY g ORDER BY g", _SMALLEST_DESC),
    ("bigquery", "SELECT g, STRING_AGG(v, ',' ORDER BY k DESC NULLS FIRST) FROM e GROUP BY g ORDER BY g", _LARGEST_DESC),
    ("oracle", "SELECT g, LISTAGG(v, ',') WITHIN GROUP (ORDER BY k) FROM e GROUP BY g ORDER BY g", _LARGEST_ASC),
    ("oracle", "SELECT g, LISTAGG(v, ',') WITHIN GROUP (ORDER BY k DESC NULLS LAST) FROM e GROUP BY g ORDER BY g",
     _SMALLEST_DESC),
    ("redshift", "SELECT g, LISTAGG(v, ',') WITHIN GROUP (ORDER BY k DESC) FROM e GROUP BY g ORDER BY g", _LARGEST_DESC),
    ("databricks", "SELECT g, LISTAGG(v, ',') WITHIN GROUP (ORDER BY k) FROM e GROUP BY g ORDER BY g", _SMALLEST_ASC),
    ("mysql", "SELECT g, GROUP_CONCAT(v ORDER BY k) FROM e GROUP BY g ORDER BY g", _SMALLEST_ASC),
    ("mysql", "SELECT g, GROUP_CONCAT(v ORDER BY k DESC SEPARATOR ',') FROM e GROUP BY g ORDER BY g", _SMALLEST_DESC),
    ("postgres", "SELECT g, STRING_AGG(v, ',' ORDER BY k DESC) FROM e GROUP BY g ORDER BY g", _LARGEST_DESC),
    ("postgres", "SELECT g, STRING_AGG(v, ',' ORDER BY k NULLS FIRST) FROM e GROUP BY g ORDER BY g", _SMALLEST_ASC),
    ("duckdb", "SELECT g, STRING_AGG(v, ',' ORDER BY k DESC) FROM e GROUP BY g ORDER BY g", _SMALLEST_DESC),
    ("duckdb", "SELECT g, STRING_AGG(v, ',' ORDER BY k) FROM e GROUP BY g ORDER BY g", _LARGEST_ASC),

    # --- NULL order inside a window.
    ("tsql", "SELECT id, ROW_NUMBER() OVER (ORDER BY k DESC, id) FROM e ORDER BY id", by_id(_RN_NULLS_LAST_DESC)),
    ("snowflake", "SELECT id, ROW_NUMBER() OVER (ORDER BY k DESC, id) FROM e ORDER BY id", by_id(_RN_NULLS_FIRST_DESC)),
    ("snowflake", "SELECT id, ROW_NUMBER() OVER (ORDER BY k NULLS FIRST, id) FROM e ORDER BY id",
     by_id(_RN_NULLS_FIRST_ASC)),
    ("bigquery", "SELECT id, ROW_NUMBER() OVER (ORDER BY k, id) FROM e ORDER BY id", by_id(_RN_NULLS_FIRST_ASC)),
    ("bigquery", "SELECT id, ROW_NUMBER() OVER (ORDER BY k DESC NULLS FIRST, id) FROM e ORDER BY id",
     by_id(_RN_NULLS_FIRST_DESC)),
    ("oracle", "SELECT id, ROW_NUMBER() OVER (ORDER BY k, id) FROM e ORDER BY id", by_id(_RN_NULLS_LAST_ASC)),
    ("redshift", "SELECT id, ROW_NUMBER() OVER (ORDER BY k DESC, id) FROM e ORDER BY id", by_id(_RN_NULLS_FIRST_DESC)),
    ("spark", "SELECT id, row_number() OVER (ORDER BY k DESC, id) FROM e ORDER BY id", by_id(_RN_NULLS_LAST_DESC)),
    ("databricks", "SELECT id, row_number() OVER (ORDER BY k NULLS LAST, id) FROM e ORDER BY id",
     by_id(_RN_NULLS_LAST_ASC)),
    ("tsql", "SELECT id, FIRST_VALUE(v) OVER (PARTITION BY g ORDER BY k DESC ROWS BETWEEN UNBOUNDED PRECEDING AND "
             "UNBOUNDED FOLLOWING) FROM e ORDER BY id", by_id(_FIRST_NULL_LAST)),
    ("snowflake", "SELECT id, FIRST_VALUE(v) OVER (PARTITION BY g ORDER BY k DESC ROWS BETWEEN UNBOUNDED PRECEDING AND "
                  "UNBOUNDED FOLLOWING) FROM e ORDER BY id", by_id(_FIRST_NULL_FIRST)),
    ("spark", "SELECT id, first_value(v) OVER (PARTITION BY g ORDER BY k DESC ROWS BETWEEN UNBOUNDED PRECEDING AND "
              "UNBOUNDED FOLLOWING) FROM e ORDER BY id", by_id(_FIRST_NULL_LAST)),
    ("mysql", "SELECT id, ROW_NUMBER() OVER (ORDER BY k, id) FROM e ORDER BY id", by_id(_RN_NULLS_FIRST_ASC)),
    ("postgres", "SELECT id, ROW_NUMBER() OVER w FROM e WINDOW w AS (ORDER BY k DESC, id) ORDER BY id",
     by_id(_RN_NULLS_FIRST_DESC)),
    ("duckdb", "SELECT id, ROW_NUMBER() OVER (ORDER BY k DESC, id) FROM e ORDER BY id", by_id(_RN_NULLS_LAST_DESC)),
    ("sqlite", "SELECT id, ROW_NUMBER() OVER (ORDER BY k, id) FROM e ORDER BY id", by_id(_RN_NULLS_FIRST_ASC)),

    # --- T-SQL: a number given for a DATETIME is that many days after 1900-01-01, its fraction
    # a part of the day; a DATETIME plus a number adds days.
    ("tsql", "SELECT id, DATEADD(day, DATEDIFF(day, 0, ts), 0) FROM e ORDER BY id", by_id(_TS_DAYS)),
    ("tsql", "SELECT id, DATEADD(month, DATEDIFF(month, 0, d), 0), DATEADD(year, DATEDIFF(year, 0, d), 0) FROM e "
             "ORDER BY id", by_id(_D_MONTH_STARTS, _D_YEAR_STARTS)),
    ("tsql", "SELECT id, DATEDIFF(day, 0, d), DATEADD(day, -1, DATEADD(month, DATEDIFF(month, 0, d) + 1, 0)) FROM e "
             "ORDER BY id", by_id(_D_DAY_NUMBERS, _D_MONTH_ENDS)),
    ("tsql", "SELECT id, DATEADD(dd, 0, DATEDIFF(dd, 0, ts)) FROM e ORDER BY id", by_id(_TS_DAYS)),
    # DATETRUNC keeps its operand's type: a DATETIME2's cut equals a DATETIME2 (SQLite's cut to a
    # month or a day drops the time of day from its text). CHARINDEX of '' is 0, of an aggregate
    # too, whose query gives one row.
    ("tsql", "SELECT id, NULLIF(DATETRUNC(month, ts), CAST('2024-01-01 00:00:00' AS DATETIME2)), "
             "NULLIF(DATETRUNC(day, ts), CAST('2024-03-01 00:00:00' AS DATETIME2)) FROM e ORDER BY id",
     by_id([None, "2024-02-01", "2023-12-01", "2024-03-01", None, "2024-12-01"],
           ["2024-01-31", "2024-02-29", "2023-12-31", None, None, "2024-12-31"])),
    # A cut of a cut keeps the type too (SQLite tells a DATETIME2's by the inner cut's own test).
    ("tsql", "SELECT id, NULLIF(DATETRUNC(month, DATETRUNC(day, ts)), CAST('2024-01-01 00:00:00' AS DATETIME2)) "
             "FROM e ORDER BY id", by_id([None, "2024-02-01", "2023-12-01", "2024-03-01", None, "2024-12-01"])),
    # ASCII('') is NULL, of an INT (PostgreSQL reads no SIGN(NULL - NULL) of bare NULLs).
    ("tsql", "SELECT SIGN(ASCII('')), ASCII('') + 1 FROM e WHERE id = 1", [(None, None)]),
    ("tsql", "SELECT CHARINDEX('', STRING_AGG(v, ',')) FROM e", [(0,)]),
    # CHAR(n) is a character of the code page, which LOWER cases (MySQL's bare CHAR a binary text).
    ("tsql", "SELECT LOWER(CHAR(65)), CHAR(97) + 'b' FROM e WHERE id = 1", [("a", "ab")]),
    ("tsql", "SELECT CAST(0 AS DATETIME), CAST(45000 AS DATETIME), CONVERT(DATETIME, 1.5), YEAR(0), MONTH(59)",
     [("1900-01-01", "2023-03-17", "1900-01-02 12:00:00", 1900, 3)]),
    ("tsql", "SELECT id, CAST(ts AS DATETIME) + 1, CAST(ts AS DATETIME) - 0.5 FROM e WHERE id IN (1, 2) ORDER BY id",
     [(1, "2024-02-01 10:20:30", "2024-01-30 22:20:30"), (2, "2024-03-01 23:59:59", "2024-02-29 11:59:59")]),

    # --- TRUNC of a timestamp: Redshift's is its DATE; Oracle's TRUNC(date) is the day at
    # midnight and TRUNC(date, model) cuts to the model's unit; Snowflake's TRUNC(x, part) is
    # DATE_TRUNC. Of a number each is the number cut toward zero.
    ("redshift", "SELECT id, TRUNC(CAST(ts AS TIMESTAMP)) FROM e ORDER BY id", by_id(_TS_DAYS)),
    ("redshift", "SELECT TRUNC(TIMESTAMP '2024-02-29 23:59:59'), TRUNC(DATEADD(hour, 1, TIMESTAMP '2024-02-29 23:30:00')), "
                 "TRUNC(GETDATE()) = CURRENT_DATE, TRUNC(2.75), TRUNC(-2.75, 1)",
     [("2024-02-29", "2024-03-01", True, 2, -2.7)]),
    ("redshift", "SELECT id, TRUNC(ts) FROM e ORDER BY id", by_id(_TS_DAYS)),
    ("oracle", "SELECT id, TRUNC(CAST(ts AS TIMESTAMP)), TRUNC(CAST(ts AS DATE), 'MM') FROM e ORDER BY id",
     by_id(_TS_DAYS, _TS_MONTH_STARTS)),
    ("oracle", "SELECT TRUNC(TO_DATE('2024-02-29 23:59', 'YYYY-MM-DD HH24:MI')), "
               "TRUNC(TIMESTAMP '2024-02-29 23:59:59', 'YYYY'), TRUNC(-2.75) FROM dual", [("2024-02-29", "2024-01-01", -2)]),
    # A choice among dates is a date, which TRUNC cuts to its day.
    ("oracle", "SELECT TRUNC(GREATEST(DATE '2024-03-31' + 0.75, DATE '2024-01-01')), "
               "TRUNC(LEAST(TIMESTAMP '2024-03-01 12:00:00', TIMESTAMP '2024-03-02 00:00:00')) FROM dual",
     [("2024-03-31", "2024-03-01")]),
    # NULLIF of a TRUNC'd date and another date: the same day at midnight is the same moment.
    ("oracle", "SELECT id, NULLIF(TRUNC(d, 'MM'), NULLIF(DATE '2024-02-01', d)) FROM e ORDER BY id",
     by_id(["2024-01-01", None, "2023-12-01", "2024-03-01", "2024-12-01", None])),
    ("oracle", "SELECT id, NULLIF(ADD_MONTHS(d, 1), ADD_MONTHS(CAST(ts AS DATE), 1)) FROM e ORDER BY id",
     by_id(["2024-02-29", "2024-03-31", None, "2024-04-01", "2025-01-31", None])),
    # A choice among DATEs is a DATE: a date of a cast (with its time of day) and a DATE column or
    # literal compare, order, join and rank as moments (2023-12-31 at midnight is DATE
    # '2023-12-31'), in CASE, NVL, NVL2, DECODE and LEAST alike.
    ("oracle", "SELECT COUNT(*) FROM e WHERE NVL(CAST(ts AS DATE), DATE '2024-01-01') <= d", [(2,)]),
    ("oracle", "SELECT id, RANK() OVER (ORDER BY NVL(CAST(ts AS DATE), DATE '2023-12-31')), "
               "RANK() OVER (ORDER BY CASE WHEN ts IS NULL THEN DATE '2023-12-31' ELSE CAST(ts AS DATE) END) FROM e ORDER BY id",
     by_id([3, 4, 1, 5, 1, 6], [3, 4, 1, 5, 1, 6])),
    ("oracle", "SELECT a.id, b.id FROM e a JOIN e b ON NVL(CAST(a.ts AS DATE), a.d) = b.d ORDER BY a.id, b.id",
     [(3, 3), (5, 5)]),
    ("oracle", "SELECT id, DECODE(d, CAST(ts AS DATE), 'same', 'other'), "
               "CASE WHEN NVL2(ts, CAST(ts AS DATE), d) = d THEN 'y' END FROM e ORDER BY id",
     by_id(["other", "other", "same", "other", "other", "other"], [None, None, "y", None, "y", None])),
    ("oracle", "SELECT COUNT(DISTINCT GREATEST(NVL(CAST(ts AS DATE), DATE '2023-12-31'), DATE '2023-12-31')) FROM e",
     [(5,)]),
    # A TIMESTAMP's fraction stays: 2023-12-31 00:00:00.5 is no whole second.
    ("oracle", "SELECT id, DECODE(CAST(ts AS DATE), TIMESTAMP '2023-12-31 00:00:00.5', 'fraction', DATE '2023-12-31', "
               "'day') FROM e WHERE id = 3", [(3, "day")]),
    ("snowflake", "SELECT id, TRUNC(ts, 'MONTH'), TRUNC(ts, 'DAY'), TRUNC(d, 'YEAR') FROM e ORDER BY id",
     by_id(_TS_MONTH_STARTS, _TS_DAYS, _D_YEAR_STARTS)),
    ("snowflake", "SELECT TRUNC('2024-02-29 23:59:59'::timestamp, 'HOUR'), TRUNC(2.75), TRUNC(-2.75, 1)",
     [("2024-02-29 23:00:00", 2, -2.7)]),

    # --- A date minus a date is a number of days (Oracle's of its DATEs, which may hold a time:
    # TRUNC'd and literal ones are whole days).
    ("redshift", "SELECT id, CAST(d AS DATE) - DATE '2024-01-01', DATE '2024-03-01' - CAST(d AS DATE) FROM e ORDER BY id",
     by_id(_D_SINCE_NEW_YEAR, _D_TO_MARCH)),
    ("redshift", "SELECT id, d - DATE '2024-01-01' FROM e ORDER BY id", by_id(_D_SINCE_NEW_YEAR)),
    ("snowflake", "SELECT id, TO_DATE('2024-03-01') - d::date, d::date - '2024-01-01'::date FROM e ORDER BY id",
     by_id(_D_TO_MARCH, _D_SINCE_NEW_YEAR)),
    ("oracle", "SELECT id, DATE '2024-03-01' - TRUNC(CAST(ts AS DATE)) FROM e ORDER BY id", by_id(_TS_TO_MARCH)),
    ("postgres", "SELECT id, DATE '2024-03-01' - d, CAST(ts AS DATE) - DATE '2024-01-01', CURRENT_DATE - CURRENT_DATE "
                 "FROM e ORDER BY id",
     by_id(_D_TO_MARCH, [30, 59, -1, 60, None, 365], [0] * 6)),
    ("duckdb", "SELECT id, DATE '2024-03-01' - CAST(d AS DATE), LAST_DAY(d) - d FROM e ORDER BY id",
     by_id(_D_TO_MARCH, [0, 0, 0, 30, 0, None])),

    # --- Interval literals of several units, added to a timestamp.
    ("redshift", "SELECT id, ts + INTERVAL '1 month - 1 day' FROM e ORDER BY id",
     by_id(["2024-02-28 10:20:30", "2024-03-28 23:59:59", "2024-01-30", "2024-03-31 12:00:00", None,
             "2025-01-30 18:30:00"])),
    ("redshift", "SELECT id, ts + INTERVAL '1w, 2h' FROM e WHERE id IN (1, 3) ORDER BY id",
     [(1, "2024-02-07 12:20:30"), (3, "2024-01-07 02:00:00")]),
    ("snowflake", "SELECT id, ts + INTERVAL '1 year, 2 months' FROM e ORDER BY id",
     by_id(["2025-03-31 10:20:30", "2025-04-29 23:59:59", "2025-02-28", "2025-05-01 12:00:00", None,
             "2026-02-28 18:30:00"])),
    ("snowflake", "SELECT id, ts + INTERVAL '1 day, 2 hours' FROM e WHERE id IN (1, 2) ORDER BY id",
     [(1, "2024-02-01 12:20:30"), (2, "2024-03-02 01:59:59")]),
    # Snowflake adds the counts of a list in their order: the day first, then the month.
    ("snowflake", "SELECT TIMESTAMP '2024-01-30 00:00:00' + INTERVAL '1 day, 1 month'", [("2024-02-29",)]),
    ("oracle", "SELECT id, CAST(ts AS TIMESTAMP) + INTERVAL '3 04:05:06' DAY TO SECOND FROM e ORDER BY id",
     by_id(["2024-02-03 14:25:36", "2024-03-04 04:05:05", "2024-01-03 04:05:06", "2024-03-04 16:05:06", None,
             "2025-01-03 22:35:06"])),
    ("oracle", "SELECT TIMESTAMP '2024-01-15 00:00:00' + INTERVAL '1-2' YEAR TO MONTH FROM dual", [("2025-03-15",)]),
    ("databricks", "SELECT id, ts + INTERVAL '1-2' YEAR TO MONTH FROM e ORDER BY id",
     by_id(["2025-03-31 10:20:30", "2025-04-29 23:59:59", "2025-02-28", "2025-05-01 12:00:00", None,
             "2026-02-28 18:30:00"])),
    ("databricks", "SELECT id, ts + INTERVAL 1 DAY 2 HOURS, ts + INTERVAL '1 02:03:04' DAY TO SECOND FROM e "
                   "WHERE id IN (1, 2) ORDER BY id",
     [(1, "2024-02-01 12:20:30", "2024-02-01 12:23:34"), (2, "2024-03-02 01:59:59", "2024-03-02 02:03:03")]),
    ("postgres", "SELECT id, ts + INTERVAL '1 mon -1 day', ts + '-1 days +02:03:00'::interval FROM e "
                 "WHERE id IN (1, 3) ORDER BY id",
     [(1, "2024-02-28 10:20:30", "2024-01-30 12:23:30"), (3, "2024-01-30", "2023-12-30 02:03:00")]),

    # --- Oracle holds no empty text: '' and every text that comes to no characters are NULL.
    ("oracle", "SELECT REPLACE('y', 'y'), LENGTH(TRIM(' ')), SUBSTR('abc', 5), CONCAT('', NULL), NVL('', 'e'), "
               "CASE WHEN '' IS NULL THEN 'null' END, 'a' || '' || NULL FROM dual",
     [(None, None, None, None, "e", "null", "a")]),
    ("oracle", "SELECT id, REPLACE(s, 'a'), TRIM(s), NVL(SUBSTR(s, 3), '-'), s || NULL, LTRIM(s, 'xa') FROM e "
               "ORDER BY id",
     by_id([None, "b", "x", " ", "bc", None], ["a", "ab", "xa", None, "abc", None], ["-", "-", "-", "-", "c", "-"],
            ["a", "ab", "xa", " ", "abc", None], [None, "b", None, " ", "bc", None])),
    ("oracle", "SELECT id FROM e WHERE TRIM(s) IS NULL OR TRANSLATE(s, 'xa', 'x') IS NULL ORDER BY id", [1, 4, 6]),
    ("oracle", "SELECT COUNT(REPLACE(s, 'a')), COUNT(NULLIF(s, '')), COUNT(RTRIM(s)) FROM e", [(4, 5, 4)]),
    # REPLACE of a NULL search text is the text itself; a JSON_VALUE of "" is NULL.
    ("oracle", "SELECT REPLACE('abc', ''), REPLACE('abc', NULL, 'x'), REPLACE('abc', 'b', NULL), "
               "JSON_VALUE('{\"n\": \"\"}', '$.n'), JSON_VALUE('{\"n\": \"q\"}', '$.n') FROM dual",
     [("abc", "abc", "ac", None, "q")]),
    ("oracle", "SELECT id, REPLACE(s, '') FROM e ORDER BY id", by_id(["a", "ab", "xa", " ", "abc", None])),

    # --- JSON lengths and paths. A missing key or a JSON null gives NULL; Redshift's path text
    # gives '' for a missing key.
    ("snowflake", "SELECT id, ARRAY_SIZE(PARSE_JSON(doc):a.b), JSON_EXTRACT_PATH_TEXT(doc, 'n') FROM e ORDER BY id",
     by_id([3, 0, 1, None, None, 2], ["x", "y", None, "z", None, None])),
    # DuckDB's length is unsigned: below zero it overflows.
    ("snowflake", "SELECT id, ARRAY_SIZE(PARSE_JSON(doc):a.b) - 1000000 FROM e ORDER BY id",
     by_id([-999997, -1000000, -999999, None, None, -999998])),
    ("bigquery", "SELECT id, ARRAY_LENGTH(JSON_EXTRACT_ARRAY(doc, '$.a.b')), JSON_VALUE(doc, '$.n') FROM e ORDER BY id",
     by_id([3, 0, 1, None, None, 2], ["x", "y", None, "z", None, None])),
    # SQLite's -> binds as tightly as ||, which reads it apart without parentheses.
    ("bigquery", "SELECT id, '<' || JSON_VALUE(doc, '$.n'), '<' || JSON_QUERY(doc, '$.a.b') FROM e ORDER BY id",
     by_id(["<x", "<y", None, "<z", None, None], ["<[1,2,3]", "<[]", "<[4]", None, None, "<[5,6]"])),
    ("tsql", "SELECT id, JSON_VALUE(doc, '$.n'), JSON_VALUE(doc, '$.a.b[0]') FROM e ORDER BY id",
     by_id(["x", "y", None, "z", None, None], ["1", None, "4", None, None, "5"])),
    ("spark", "SELECT id, json_array_length(get_json_object(doc, '$.a.b')), get_json_object(doc, '$.n') FROM e "
              "ORDER BY id", by_id([3, 0, 1, None, None, 2], ["x", "y", None, "z", None, None])),
    ("databricks", "SELECT id, json_array_length(doc:a.b), doc:n FROM e ORDER BY id",
     by_id([3, 0, 1, None, None, 2], ["x", "y", None, "z", None, None])),
    ("redshift", "SELECT id, JSON_ARRAY_LENGTH(JSON_EXTRACT_PATH_TEXT(doc, 'a', 'b')), JSON_EXTRACT_PATH_TEXT(doc, 'n') "
                 "FROM e WHERE id IN (1, 2, 3, 6) ORDER BY id",
     [(1, 3, "x"), (2, 0, "y"), (3, 1, ""), (6, 2, "")]),
    # --- Remainders: the others' % keeps a fraction, which SQLite's cuts (7 % 2.5 is 1 there), and
    # MOD keeps an integer's type, where SQLite's MOD is a REAL; MariaDB's decimal remainder of a
    # negative dividend is a negative zero, which groups apart from 0; SQLite's % of a REAL is a REAL.
    ("mysql", "SELECT id, k % NULLIF(amt, 0), 7 % NULLIF(amt, 0), -amt % 2 FROM e ORDER BY id",
     by_id([2, None, 0, 0, None, 0], [2, 2, 0, 1, 0, 0], [-0.5, 0.5, -0.5, -1.5, 0.5, -0.25])),
    ("postgres", "SELECT id, MOD(k, 2) / 2, MOD(7, NULLIF(k, 0)) / 2 FROM e ORDER BY id",
     by_id([0, None, 0, 0, None, 0], [0, None, 0, 0, None, 1])),
    ("postgres", "SELECT MOD(amt, 0.5) AS r, COUNT(DISTINCT g) FROM e GROUP BY MOD(amt, 0.5) ORDER BY r", [(0, 2), (0.25, 1)]),
    ("duckdb", "SELECT amt % 0.5 AS r, COUNT(DISTINCT g) FROM e GROUP BY amt % 0.5 ORDER BY r", [(0, 2), (0.25, 1)]),
    ("duckdb", "SELECT id, POWER(k, 2) % 3 FROM e ORDER BY id", by_id([1, None, 1, 0, None, 1])),
    ("sqlite", "SELECT id, 7.5 % 2 / 4, k % 2 FROM e ORDER BY id", by_id([0.25] * 6, [0, None, 1, 1, None, 1])),
]




_ROUND_PLACES = "ROUND to places of a value that may be a double, as the source computes it,"
_EVEN_UNKNOWN = "{} ROUND of a value that may be a {}, whose tie it takes to the even neighbour,"
_ORDERED = "an ordered string aggregation"
_UNKNOWN_DATE = "a date minus a value of unknown type, which counts days only where that value is a date,"
_UNKNOWN_TRUNC = "TRUNC of a value of unknown type, which Redshift cuts to its date where it is a timestamp,"
_SEVERAL_UNITS = "INTERVAL '{}' of several units or a fraction"
_INTERVAL_ARITHMETIC = "Unsupported: date and time arithmetic with INTERVAL values is not supported in sqlite"
_LISTED_DAYS_FIRST = "a Snowflake interval that adds days or a time before months"


def _case(source, fragment):
    return everyday.case_key(CASES, source, fragment)


# DuckDB divides a decimal as a double, where the source's quotient of one is exact: a quotient of
# a column whose type does not show is noted there.
_DIVIDED_AS_DOUBLE = "a division of a value of unknown type, exact where it is a decimal and a double in DuckDB,"
_SNOWFLAKE_QUOTIENT = "Snowflake's exact quotient of a value of unknown type (a double in DuckDB)"
_TSQL_CHOICE = "T-SQL's choice among values whose types do not show, whose places its DECIMAL of 38 digits may cut,"
_TSQL_ISNULL = ("T-SQL's ISNULL, of its first operand's type, whose places it may cut from the replacement, of values "
                "whose types do not show,")
_TSQL_DEFAULT = ("T-SQL's default of LAG and LEAD, of the value's type, whose places it may cut from the default, of "
                 "values whose types do not show,")

# (source, SQL) to {target: the note its transpile refuses the case with}.
_SUMMED_QUOTIENTS = ("a rounded or cut sum or product of the Hive family's quotients of values whose types do not show, "
                     "exact where they are decimals, divided as doubles,")
REFUSED = {
    # T-SQL's AVG of a decimal keeps six places, PostgreSQL's twenty.
    _case("tsql", "ROUND(AVG(0.57), 2, 1)"): {
        **noted("TRUNC to places of a value that may be a double, as the source computes it,", "postgres")},
    # PostgreSQL's TRUNC to places takes a NUMERIC only, and Teradata's TRUNC reads as one that may be a double.
    _case("teradata", "TRUNC(SUM(TRUNC(1.25, 1)), 1)"): {
        **noted("TRUNC to places of a value that may be a double, as the source computes it,", "postgres")},
    _case("teradata", "TRUNC(SUM(NULLIFZERO(TRUNC(1.25, 1))), 0)"): {
        **noted("TRUNC to places of a value that may be a double, as the source computes it,", "postgres")},
    _case("spark", "LEAD(FLOOR(f), 1, 2.5)"): {
        **noted("Spark's default of LAG and LEAD, taken at the value's type,", "sqlite", "postgres", "mysql"),
        **noted("DuckDB's default of LAG and LEAD, taken at the value's type,", "duckdb")},
    _case("snowflake", "CEIL(id / 8, 0)"): {**noted(_SNOWFLAKE_QUOTIENT, "duckdb")},
    _case("trino", "AVG(CAST(amt AS DECIMAL(12, 2)) / 7)"): {
        **noted("Trino's quotient of decimals, rounded to its operands' places,", "sqlite")},
    # A SUM's DECIMAL(38, 2) scaled to the quotient's places may pass DuckDB's integers.
    _case("tsql", "SUM(CAST(k AS DECIMAL(12, 2))) OVER (PARTITION BY g) / 4"): {
        **noted("T-SQL's exact quotient of decimals wider than DuckDB's integer division holds", "duckdb")},
    _case("spark", "LEAD(CEIL(CEIL(amt)), 1, 2.5)"): {
        **noted("Spark's default of LAG and LEAD, taken at the value's type,", "sqlite", "postgres", "mysql"),
        **noted("DuckDB's default of LAG and LEAD, taken at the value's type,", "duckdb")},
    _case("spark", "LEAD(CEIL(amt / -4), 1, 2.5)"): {
        **noted("Spark's default of LAG and LEAD, taken at the value's type,", "sqlite", "postgres", "mysql"),
        **noted("DuckDB's default of LAG and LEAD, taken at the value's type,", "duckdb")},
    _case("tsql", "ISNULL(ROUND(amt, 1), SUM(FLOOR("): {**noted(_ROUND_PLACES, "postgres", "mysql")},
    **{_case("tsql", fragment): {
        **noted("TRUNC to places of a value that may be a double, as the source computes it,; " + _ROUND_PLACES, "postgres"),
        **noted(_ROUND_PLACES, "mysql")}
       for fragment in ("ISNULL(ABS(0.5), SUM(ROUND(ISNULL(1.25, amt), 0, 1)) OVER", "ISNULL(ABS(0.5), SUM(ROUND(ISNULL(1.25, amt), 0, 1))) FROM")},
    _case("oracle", "NVL(POWER(amt, 3), amt + amt"): {**noted(
        "DuckDB's choice beside an exact product of operands too large to write again, which may give their places away",
        "duckdb")},
    _case("tsql", "SUM(amt), SUM(CEILING(amt)))"): noted(_TSQL_CHOICE, *TARGETS),
    _case("tsql", "SUM(-2.5 - FLOOR(amt))"): noted(_TSQL_CHOICE, *TARGETS),
    _case("tsql", "ISNULL(FLOOR(amt), 2.5)"): noted(_TSQL_ISNULL, *TARGETS),
    _case("tsql", "LEAD(FLOOR(amt), 1, 2.5)"): noted(_TSQL_DEFAULT, *TARGETS),
    _case("oracle", "WHERE SYSDATE = TO_DATE("):
        {"sqlite": "Generation error: parsing a timestamp by a format is not supported in sqlite"},
    _case("tsql", "ROUND(CAST(f AS FLOAT), 1)"): {**noted(_ROUND_PLACES, "postgres", "mysql")},
    _case("bigquery", "ROUND(CAST(f AS FLOAT64), 1)"): {**noted(_ROUND_PLACES, "postgres", "mysql")},
    _case("bigquery", "ROUND_HALF_EVEN"): {**noted("ROUND with a rounding mode", "postgres", "mysql", "sqlite")},
    _case("databricks", "ROUND(f, 1)"): {**noted(_ROUND_PLACES, "postgres", "mysql")},
    **{_case("spark", fragment): {**noted("BROUND", "sqlite"),
                                  **noted("BROUND of a double to places, as the source computes it,", "duckdb")}
       for fragment in ("BROUND(CAST(f AS DOUBLE), 1)", "BROUND(CAST(1.015 AS DOUBLE), 2)")},
    _case("spark", "ROUND(CAST(f AS DOUBLE) / 3, 1)"): {**noted("ROUND of a double to places, as the source computes it,", "sqlite")},
    _case("teradata", "REGEXP_REPLACE(s || '#'"): {**noted("REGEXP_REPLACE", "sqlite")},
    _case("trino", "BITWISE_XOR(id, SUM(MOD(DATE_DIFF("): {
        **noted("an exclusive or of operands too large to write twice, or that may give another value,", "sqlite")},
    _case("trino", "LEAD(1.25, 1, CAST(k"): {**noted("DuckDB's default of LAG and LEAD, taken at the value's type,", "duckdb")},
    _case("trino", "LEAD(amt, 1, -0.5)"): noted("Trino's text of LAG and LEAD with a default, at the places both share,",
                                                "postgres", "sqlite"),
    _case("trino", "LEAD(amt, 1, 2.5 / -4)"): {
        **noted("Trino's text of LAG and LEAD with a default, at the places both share,", "postgres"),
        **noted("Trino's text of LAG and LEAD with a default, at the places both share,; Trino's quotient of decimals, "
                "rounded to its operands' places,", "sqlite"),
        **noted("DuckDB's default of LAG and LEAD, taken at the value's type,", "duckdb")},
    _case("spark", "FLOOR(PERCENTILE(f"): {**noted("PERCENTILE_CONT and PERCENTILE_DISC", "mysql", "sqlite")},
    **{_case("databricks", fragment): {
        **noted("Spark's text of a quotient of values whose types do not show, a decimal's with its places' zeros,",
                *TARGETS)} for fragment in ("CAST(amt / 4 AS STRING)", "CAST(SUM(amt / 4) AS STRING)",
                                                       "CAST(LAG(amt / 4) OVER", "CAST(MIN(CEIL(amt) / 2)")},
    **{_case(source, fragment): {**noted(_SUMMED_QUOTIENTS, *TARGETS)} for source, fragment in [
        ("spark", "FLOOR(2 * SUM(ROUND(amt / 3, 1)) OVER"), ("spark", "FLOOR(3 * SUM(amt / 3) OVER"),
        ("hive", "FLOOR(SUM(id / 7) OVER")]},
    _case("spark", "CAST(ROUND(amt / 4, 1) AS STRING)"): {
        **noted("Spark's text of a quotient of values whose types do not show, a decimal's with its places' zeros,",
                *TARGETS)},
    _case("postgres", "ROUND(f), ROUND(amt)"): {**noted(_EVEN_UNKNOWN.format("PostgreSQL", "double"), "sqlite", "duckdb")},
    _case("mysql", "ROUND(f), ROUND(amt)"): {**noted(_EVEN_UNKNOWN.format("MySQL", "float"), "sqlite", "duckdb"),
                                             **noted(_ROUND_PLACES, "postgres")},
    _case("duckdb", "ROUND(f), ROUND(amt)"): {**noted(_ROUND_PLACES, "postgres", "mysql")},
    _case("sqlite", "ROUND(f), ROUND(amt)"): {**noted(_ROUND_PLACES, "mysql")},
    **{_case(source, fragment): {**noted(_ROUND_PLACES, "postgres", "mysql")} for source, fragment in [
        ("tsql", "SUM(ROUND(amt, -1))) FROM"), ("bigquery", "NULLIF(ROUND(amt, -1), amt)"),
        ("tsql", "SUM(ROUND(ROUND(amt, -1), 0))"), ("bigquery", "ROUND(NUMERIC '-2.5', 1) + ROUND(amt, 1)")]},
    _case("sqlite", "SUM(CEIL(3)) / 4"): {**noted("integer division of values of unknown type", "mysql")},
    _case("tsql", "SIGN(k) % 2"): {**noted("integer division of values of unknown type", "mysql")},
    _case("tsql", "AVG(DATEPART(day, ts))"): {**noted("T-SQL's AVG of values of unknown type", "mysql", "sqlite")},
    _case("tsql", "AVG(k) / 2"): {"mysql": "Unsupported: T-SQL's AVG of values of unknown type; integer division of "
                                           "values of unknown type is not supported in mysql",
                                  **noted("T-SQL's AVG of values of unknown type", "sqlite"),
                                  **noted(_DIVIDED_AS_DOUBLE, "duckdb")},
    _case("tsql", "LOWER(CHAR(65))"): {**noted("LOWER of a text that may hold letters past ASCII, which the dialects case "
                                               "otherwise", "sqlite")},
    _case("sqlite", "ROUND(f / 2, 1)"): {
        "mysql": f"Unsupported: {_ROUND_PLACES}; integer division of values of unknown type is not supported in mysql"},
    _case("postgres", "SIGN(amt) / 4"): {**noted("integer division of values of unknown type", "mysql"),
                                         **noted("DuckDB's default of LAG and LEAD, taken at the value's type,", "duckdb")},
    **{_case(source, fragment): {**noted(_ORDERED, "sqlite")} for source, fragment in [
        ("tsql", "ORDER BY k) FROM"), ("tsql", "ORDER BY k DESC) FROM"), ("snowflake", "(ORDER BY k) FROM"),
        ("snowflake", "(ORDER BY k DESC) FROM"), ("snowflake", "NULLS FIRST) FROM"), ("bigquery", "',' ORDER BY k)"),
        ("bigquery", "',' ORDER BY k DESC)"), ("bigquery", "'ab  '), ',' ORDER BY id)"), ("bigquery", "DESC NULLS FIRST) FROM"), ("oracle", "(ORDER BY k) FROM"),
        ("oracle", "DESC NULLS LAST) FROM"), ("redshift", "LISTAGG(v"), ("databricks", "LISTAGG(v"),
        ("mysql", "ORDER BY k) FROM"), ("mysql", "SEPARATOR"), ("postgres", "ORDER BY k DESC) FROM"),
        ("postgres", "NULLS FIRST) FROM"), ("duckdb", "ORDER BY k DESC) FROM"), ("duckdb", "',' ORDER BY k) FROM")]},
    # SQLite's DATETIME has no places of the second, T-SQL's three.
    _case("tsql", "CAST(ts AS DATETIME) + 1"): {**noted("a timestamp's places of the second, which SQLite's DATETIME "
                                                          "drops,", "sqlite")},
    _case("redshift", "TRUNC(ts) FROM"): noted(_UNKNOWN_TRUNC, *TARGETS),
    _case("oracle", "TO_CHAR(MEDIAN(amt)"): noted("TO_CHAR of a number format model", "duckdb", "mysql", "sqlite"),
    _case("oracle", "ROUND(VARIANCE(k))"): noted("the STDDEV and VARIANCE family", "sqlite"),
    _case("tsql", "HAVING VARP(k) IS NULL"): noted("the STDDEV and VARIANCE family", "sqlite"),
    _case("oracle", "MEDIAN(amt / 3)"): {
        **noted("a quotient of exact numbers, which MySQL keeps to four places more than the dividend's,; MEDIAN", "mysql"),
        **noted("a sum or product of Oracle's exact quotients taken as a key or compared for equality, which SQLite "
                "divides as doubles,; MEDIAN", "sqlite"),
        **noted("a sum or product of Oracle's exact quotients taken as a key or compared for equality, which DuckDB "
                "divides as doubles,", "duckdb")},
    # 45 digits, past DuckDB's 38, which its double cuts to 17 (MySQL's DECIMAL holds them, rounded
    # at Oracle's 38 significant digits).
    _case("oracle", "ROUND(POWER(12345678.9, 5))"): noted("Oracle's exact power of more digits than the target's DECIMAL holds",
                                                          "duckdb"),
    _case("oracle", "ROUND(POWER(POWER(12345678.9, 3), 3))"): noted("Oracle's exact power of more digits than the target's "
                                                                    "DECIMAL holds", "mysql", "duckdb"),
    _case("oracle", "TO_CHAR(FLOOR(POWER(12345678.9, 3)))"): noted("Oracle's text of a quotient, an average, a median, a power or a "
                                                     "deviation, of up to 40 digits,", "sqlite"),
    _case("redshift", "d - DATE '2024-01-01' FROM"): {**noted(_UNKNOWN_DATE, "mysql", "sqlite")},
    _case("postgres", "DATE '2024-03-01' - d,"): {**noted(_UNKNOWN_DATE, "mysql", "sqlite")},
    _case("duckdb", "LAST_DAY(d) - d"): {**noted(_UNKNOWN_DATE, "mysql", "sqlite")},
    _case("redshift", "1 month - 1 day"): {**noted(_SEVERAL_UNITS.format("1 month - 1 day"), "mysql"),
                                           "sqlite": _INTERVAL_ARITHMETIC},
    _case("redshift", "1w, 2h"): {**noted(_SEVERAL_UNITS.format("1w, 2h"), "mysql"), "sqlite": _INTERVAL_ARITHMETIC},
    _case("snowflake", "1 year, 2 months"): {**noted(_SEVERAL_UNITS.format("1 year, 2 months"), "mysql"),
                                             "sqlite": _INTERVAL_ARITHMETIC},
    _case("snowflake", "1 day, 2 hours"): {**noted(_SEVERAL_UNITS.format("1 day, 2 hours"), "mysql"),
                                           "sqlite": _INTERVAL_ARITHMETIC},
    _case("snowflake", "1 day, 1 month"): noted(_LISTED_DAYS_FIRST, *TARGETS),
    _case("oracle", "DAY TO SECOND FROM e"): {"sqlite": _INTERVAL_ARITHMETIC},
    _case("oracle", "YEAR TO MONTH FROM dual"): {"sqlite": _INTERVAL_ARITHMETIC},
    _case("databricks", "YEAR TO MONTH FROM e"): {"sqlite": _INTERVAL_ARITHMETIC},
    _case("databricks", "INTERVAL 1 DAY 2 HOURS"): {"sqlite": _INTERVAL_ARITHMETIC},
    _case("postgres", "1 mon -1 day"): {**noted(_SEVERAL_UNITS.format("1 mon -1 day"), "mysql"),
                                        "sqlite": _INTERVAL_ARITHMETIC},
    _case("duckdb", "POWER(k, 2) % 3"): {**noted("a remainder of doubles, taken of NUMERICs that keep fifteen of their "
                                                 "digits,", "postgres")},
    _case("teradata", "INTERVAL '1' MONTH) FROM e"): {**noted(_UNKNOWN_DATE, "mysql", "sqlite")},
    _case("teradata", "REGEXP_SUBSTR(s, '[a-z]')"): {**noted("REGEXP_SUBSTR", "sqlite")},
    _case("trino", "NULLIF(k, DAY(d)) / 2"): {**noted("integer division of values of unknown type", "mysql"),
                                              **noted(_DIVIDED_AS_DOUBLE, "duckdb")},
    _case("trino", "DAY(d) / -4"): {**noted("integer division of values of unknown type", "mysql"),
                                    **noted("an exclusive or of operands too large to write twice, or that may give "
                                            "another value,", "sqlite")},
    _case("trino", "BITWISE_XOR(SUM(DATE_DIFF('day', d"): {
        **noted("an exclusive or of operands too large to write twice, or that may give another value,", "sqlite")},
    _case("postgres", "MOD(k, 2) / 2"): {**noted("integer division of values of unknown type", "mysql")},
    _case("tsql", "SUM(ISNULL(k, DATEDIFF"): {
        **noted("integer division of values of unknown type", "mysql"), **noted(_DIVIDED_AS_DOUBLE, "duckdb"),
        **noted("a SUM of a BIGINT and a value of unknown type (a NUMERIC in PostgreSQL, a BIGINT for integers)",
                "postgres")},
    _case("redshift", "SUM(DATEDIFF(month, d"): {**noted("integer division of values of unknown type", "mysql")},
    _case("redshift", "SUM(NULLIF(DATEDIFF(month, d"): {**noted("integer division of values of unknown type", "mysql")},
    _case("redshift", "'2024-01-04') + 2) / 4"): {**noted("integer division of values of unknown type", "mysql")},
    _case("redshift", "+ 7 / 2) / 8"): {**noted("integer division of values of unknown type", "mysql")},
    _case("redshift", "'2024-01-04') + id) / 2"): {
        **noted("integer division of values of unknown type", "mysql"), **noted(_DIVIDED_AS_DOUBLE, "duckdb"),
        **noted("a SUM of a BIGINT and a value of unknown type (a NUMERIC in PostgreSQL, a BIGINT for integers)",
                "postgres")},
    _case("trino", "NULLIF(DAY_OF_WEEK(d), 7) / 2,"): {**noted("integer division of values of unknown type", "mysql")},
    _case("teradata", "d - ADD_MONTHS(d, -1)"): {**noted(_UNKNOWN_DATE, "mysql", "sqlite")},
    _case("teradata", "MAX(COALESCE(ADD_MONTHS(d, -1), d))"): {**noted(_UNKNOWN_DATE, "mysql", "sqlite")},
    _case("teradata", "SUM(SIGN(id)) / 4"): {**noted("integer division of values of unknown type", "mysql")},
    _case("teradata", "SIGN(id / 2) / 2"): {**noted("integer division of values of unknown type", "mysql"),
                                           **noted(_DIVIDED_AS_DOUBLE, "duckdb")},
    _case("redshift", "REGEXP_SUBSTR(s, '[a-z]+') || ' '"): {**noted("REGEXP_SUBSTR", "sqlite")},
    _case("trino", "MIN(WEEK(d)) / -4"): {**noted("integer division of values of unknown type", "mysql")},
    _case("redshift", "HAVING LISTAGG(s"): {**noted("an ordered string aggregation", "sqlite")},
    _case("oracle", "TRANSLATE(s"): {**noted("TRANSLATE", "mysql", "sqlite")},
    _case("oracle", "REPLACE('abc', ''),"): {**noted("a JSON scalar extraction's NULL for an object, an array or a "
                                                      "JSON null", "mysql")},
    _case("bigquery", "'<' || JSON_QUERY("): noted("BigQuery's JSON text without blanks", "mysql"),
    _case("tsql", "SUM(DATEDIFF(day, '2024-01-01'"): noted("integer division of values of unknown type", "mysql"),
    _case("snowflake", "NVL(0.05, MEDIAN("): noted("MEDIAN; MODE", "mysql", "sqlite"),
    **{_case("snowflake", fragment): noted("ARRAY_SIZE", "mysql", "sqlite")
       for fragment in ("ARRAY_SIZE(PARSE_JSON(doc):a.b), ", "ARRAY_SIZE(PARSE_JSON(doc):a.b) -")},
    # MySQL's length of a JSON array is JSON_LENGTH, which counts an object's members too.
    _case("spark", "json_array_length(get_json_object"): {**noted("JSON_ARRAY_LENGTH", "mysql")},
    _case("databricks", "json_array_length(doc:a.b)"): {**noted("JSON_ARRAY_LENGTH", "mysql")},
    _case("redshift", "JSON_ARRAY_LENGTH("): {**noted("JSON_ARRAY_LENGTH", "mysql")},
}

# (source, SQL) to {target: why the fault stays open}. MariaDB's default collation pads, so that
# its NULLIF(' ', '') is NULL, where MySQL 8's does not.
_PADDED = "MariaDB's collation reads a text of blanks as '' in NULLIF; MySQL 8's default does not"
_MISSING_KEY_TEXT = "Redshift's JSON_EXTRACT_PATH_TEXT gives '' for a missing key, the targets NULL"
OPEN_FAULTS = {
    _case("oracle", "REPLACE(s, 'a'), TRIM(s)"): {"mysql": _PADDED},
    _case("oracle", "COUNT(REPLACE(s"): {"mysql": _PADDED},
    _case("oracle", "COUNT(DISTINCT (POWER(12345678.9, 3)"): {"sqlite": "SQLite holds the amounts and every power as doubles"},
    _case("oracle", "CEIL(POWER(ABS(NVL(k, -1.1)), 2)"): {"sqlite": "SQLite holds the amounts and every power as doubles"},
    _case("oracle", "POWER(NVL(k, 12345678.9), 3) + (0.5"): {"sqlite": "SQLite holds the amounts and every power as doubles"},
    _case("redshift", "JSON_ARRAY_LENGTH("): {target: _MISSING_KEY_TEXT for target in TARGETS if target != "mysql"},
}

# (source, SQL) to {target: why the engine standing in for it cannot run the text it reads}.
ENGINE_LIMITS = {
    _case("bigquery", "ARRAY_LENGTH("): {"mysql": "MariaDB has no -> of a JSON path, which MySQL 8 reads"},
    _case("snowflake", "LAG(CEIL(1 / 8, 0), 1, 0.5)"): {"mysql": "MariaDB's LAG takes no default, which MySQL 8's does"},
    _case("trino", "LEAD(amt, 1, 2.5 / -4)"): {"mysql": "MariaDB's LAG takes no default, which MySQL 8's does"},
    _case("spark", "LEAD(CAST(k AS DECIMAL(12, 2)), 1, 2.5)"): {"mysql": "MariaDB's LAG takes no default, which MySQL 8's does"},
    _case("hive", "LEAD(CAST(k AS DECIMAL(12, 0)), 1, 2.5)"): {"mysql": "MariaDB's LAG takes no default, which MySQL 8's does"},
    _case("spark", "LEAD(ROUND(ABS(2.5), -1), 1, 2.5)"): {"mysql": "MariaDB's LAG takes no default, which MySQL 8's does"},
    _case("hive", "LEAD(ROUND(ABS(2.5), -1), 1, 2.5)"): {"mysql": "MariaDB's LAG takes no default, which MySQL 8's does"},
    _case("hive", "LN(ABS(LEAD(2.5, 1, 1.25)"): {"mysql": "MariaDB's LAG takes no default, which MySQL 8's does"},
    **{_case(source, "LEAD(ROUND(CEIL(1.25), -1), 1, 1.25)"): {"mysql": "MariaDB's LAG takes no default, which MySQL 8's does"}
       for source in ("spark", "hive")},
    **{_case(source, fragment): {"mysql": "MariaDB's LAG takes no default, which MySQL 8's does"}
       for source in ("spark", "databricks", "hive")
       for fragment in ("LEAD(CEIL(CAST(k AS DOUBLE)), 1, 2.5)", "LEAD(CEIL(ROUND(-0.5, -1)), 1, 2.5)")},
    **{_case("spark", fragment): {"mysql": "MariaDB's LAG takes no default, which MySQL 8's does"}
       for fragment in ("LEAD(FLOOR(CEIL(CAST(k AS DOUBLE))), 1, 2.5)", "LEAD(CEIL(CAST(k AS DOUBLE) / 4), 1, 2.5)",
                        "LEAD(FLOOR(CEIL(CAST(k AS DECIMAL(12, 2)))), 1, -2.5)")},
    _case("trino", "LEAD(1.25, 1, CAST(k"): {"mysql": "MariaDB's LAG takes no default, which MySQL 8's does"},
    _case("trino", "LEAD(amt, 1, -0.5)"): {"mysql": "MariaDB's LAG takes no default, which MySQL 8's does"},
    _case("tsql", "LEAD(-2.5, 1, 1.25)"): {"mysql": "MariaDB's LAG takes no default, which MySQL 8's does"},
    **{_case(source, "LAG(d, 1, d)"): {"mysql": "MariaDB's LAG takes no default, which MySQL 8's does"}
       for source in ("spark", "hive", "duckdb")},
}

(tables, outcomes, test_translations_give_the_source_rows_or_the_listed_note,
 test_the_counts_of_translations_run_and_right, test_the_expected_rows_are_the_source_engines_own,
 test_texts_written_without_a_note_are_read_by_the_targets_own_parser) = everyday.everyday_tests(
    TABLE, CASES, everyday.Listings(REFUSED, OPEN_FAULTS, ENGINE_LIMITS),
    engine_sources=("mysql", "postgres", "duckdb", "sqlite"))
