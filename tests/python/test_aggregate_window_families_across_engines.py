"""Aggregates, windows and their clauses between DuckDB, PostgreSQL, MySQL (MariaDB here) and
SQLite: one query per family of faults the engine sweep met (ordered-set percentiles, DISTINCT
string aggregations ordered by their own value, window values and sums of a text or NULL of no
stated type, DuckDB's places of a sum beside another number), each held to the rows its source engine gives, worked out by hand beside it. On
the four engines each translation gives them, or is refused with the note listed. A summary
prints, per engine, the translations that ran, gave the source's rows and were noted; the texts
where the form is the point are held exactly."""

from decimal import Decimal

import pytest

from engines import everyday
from engines.everyday import by_id, noted
from engines.loading import SHORT_TEXT, rows_table
from transpiled import written

# `a`: groups a and b of two values and a NULL or one, and c of NULLs alone; exact amounts whose
# midpoints need a third place (1.875, 0.75), doubles, and texts.
A_ROWS = [
    (1, "a", 2, Decimal("1.25"), 2.5, "p"),
    (2, "a", None, Decimal("2.50"), -1.5, "q"),
    (3, "a", 1, None, None, None),
    (4, "b", 3, Decimal("0.50"), 0.5, "r"),
    (5, "b", 5, Decimal("1.00"), 1.0, None),
    (6, "c", None, None, None, None),
]

TABLE = rows_table("aggregate_window_families", "a", [
    ("id", "INTEGER"), ("g", SHORT_TEXT), ("k", "INTEGER"), ("n", everyday.AMOUNT), ("f", everyday.DOUBLE),
    ("s", SHORT_TEXT)], A_ROWS)

_NO_PERCENTILES = "PERCENTILE_CONT and PERCENTILE_DISC"
_ORDERED = "an ordered string aggregation"

CASES = [
    # --- Ordered-set percentiles. PERCENTILE_DISC is the first value whose share of the ordered
    # values reaches the fraction; PERCENTILE_CONT interpolates between the two values around it.
    ("duckdb", "SELECT g, PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY s) FROM a GROUP BY g ORDER BY g",
     [("a", "p"), ("b", "r"), ("c", None)]),
    # Descending, a quarter of the way from 2.5 to -1.5, and from 1.0 to 0.5.
    ("duckdb", "SELECT g, PERCENTILE_CONT(0.25) WITHIN GROUP (ORDER BY f DESC) FROM a GROUP BY g ORDER BY g",
     [("a", 1.5), ("b", 0.875), ("c", None)]),
    # PostgreSQL interpolates an exact key as a double: 1.875 between 1.25 and 2.50.
    ("postgres", "SELECT g, PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY n) FROM a GROUP BY g ORDER BY g",
     [("a", 1.875), ("b", 0.75), ("c", None)]),
    # A constant key: its value in every group.
    ("postgres", "SELECT g, PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY -0.5), "
                 "PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY 2.5) FROM a GROUP BY g ORDER BY g",
     [("a", -0.5, 2.5), ("b", -0.5, 2.5), ("c", -0.5, 2.5)]),

    # --- DISTINCT string aggregation ordered by its own value: a group of NULLs alone is NULL.
    ("duckdb", "SELECT g, STRING_AGG(DISTINCT s, '|' ORDER BY s DESC) FROM a GROUP BY g ORDER BY g",
     [("a", "q|p"), ("b", "r"), ("c", None)]),
    ("mysql", "SELECT g, GROUP_CONCAT(DISTINCT k ORDER BY k DESC SEPARATOR '|') FROM a GROUP BY g ORDER BY g",
     [("a", "2|1"), ("b", "5|3"), ("c", None)]),
    ("postgres", "SELECT g, STRING_AGG(DISTINCT s, ',' ORDER BY s) FROM a GROUP BY g ORDER BY g",
     [("a", "p,q"), ("b", "r"), ("c", None)]),

    # --- A text or NULL of no stated type as a window's value or a sum's argument.
    ("sqlite", "SELECT id, LAG('x') OVER (ORDER BY id), LEAD('y', 2) OVER (ORDER BY id), "
               "FIRST_VALUE('z') OVER (ORDER BY id) FROM a ORDER BY id",
     by_id([None, "x", "x", "x", "x", "x"], ["y", "y", "y", "y", None, None], ["z"] * 6)),
    ("duckdb", "SELECT id, NTH_VALUE('w', 2) OVER (ORDER BY id ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW), "
               "LAST_VALUE(NULL) OVER (ORDER BY id) FROM a ORDER BY id",
     by_id([None, "w", "w", "w", "w", "w"], [None] * 6)),
    ("mysql", "SELECT g, SUM(NULL), AVG(NULL), SUM(DISTINCT NULL), SUM(CASE WHEN k > 2 THEN NULL END) "
              "FROM a GROUP BY g ORDER BY g", [(g, None, None, None, None) for g in "abc"]),
    ("duckdb", "SELECT id, SUM(NULL) OVER (PARTITION BY g), AVG(NULL) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING "
               "AND CURRENT ROW) FROM a ORDER BY id", by_id([None] * 6, [None] * 6)),

    # --- DuckDB's SUM of exact numbers is a DECIMAL of 38 digits; beside a number of more places
    # in a COALESCE, CASE or GREATEST the places give way, the number rounded to the sum's (a's
    # 3.75 to 3.8, c's 0.125 to 0.1). The other engines keep every number's places.
    ("duckdb", "SELECT g, COALESCE(SUM(1.25), SUM(2.5)), CASE WHEN g = 'c' THEN 0.125 ELSE SUM(2.5) END "
               "FROM a GROUP BY g ORDER BY g", [("a", 3.8, 7.5), ("b", 2.5, 5.0), ("c", 1.3, 0.1)]),
    # Beside a SUM whose places do not show, one of a number of more places (n * 1.5 has three,
    # 2.5 cubed less n too) keeps them: 5.625, not 5.63.
    ("oracle", "SELECT g, NVL2(MAX(k), SUM(n * 1.5), SUM(n)) FROM a GROUP BY g ORDER BY g",
     [("a", Decimal("5.625")), ("b", Decimal("2.25")), ("c", None)]),
    ("oracle", "SELECT id, NVL2(k, SUM(POWER(2.5, 3) - n) OVER (ORDER BY id), SUM(n) OVER (ORDER BY id)) FROM a ORDER BY id",
     by_id([Decimal("14.375"), Decimal("3.75"), Decimal("27.5"), Decimal("42.625"), Decimal("57.25"), Decimal("5.25")])),
    # T-SQL's quotient of a decimal is exact, and so the sum of ten of its roundings (-0.6) a whole
    # -6, where ten doubles of -0.6 fall short of it.
    ("tsql", "SELECT CAST(SUM(ROUND(-2.5 / 4, 1)) AS INT), CASE WHEN SUM(ROUND(-2.5 / 4, 1)) = -6 THEN 1 ELSE 0 END "
             "FROM a AS x, a AS y WHERE x.id <= 5 - y.id", [(-6, 1)]),
    # So are a sum of ten 0.1 (1, where SQLite's doubles give 0.9999999999999999) compared by
    # DECODE, BETWEEN, IN and a simple CASE, and MySQL's quotients rounded and summed.
    ("oracle", "SELECT DECODE(SUM(0.1), 1, 'one', 'other'), CASE WHEN SUM(0.1) BETWEEN 1 AND 2 THEN 1 ELSE 0 END, "
               "CASE WHEN SUM(0.1) IN (1, 3) THEN 1 ELSE 0 END, CASE SUM(0.1) WHEN 1 THEN 'a' ELSE 'b' END "
               "FROM a x, a y WHERE x.id <= 5 - y.id", [("one", 1, 1, "a")]),
    ("mysql", "SELECT CEILING(SUM(ROUND(-2.5 / 4, 1))), CASE WHEN SUM(ROUND(-2.5 / 4, 1)) = -6 THEN 1 ELSE 0 END "
              "FROM a AS x, a AS y WHERE x.id <= 5 - y.id", [(-6, 1)]),
    # BigQuery's NUMERICs are exact, though its literals of a point are doubles.
    ("bigquery", "SELECT TRUNC(SUM(NUMERIC '0.05' - NUMERIC '0.15')), "
                 "CASE WHEN SUM(CAST('0.1' AS NUMERIC)) BETWEEN 1 AND 2 THEN 1 ELSE 0 END "
                 "FROM a AS x, a AS y WHERE x.id <= 5 - y.id", [(-1, 1)]),
    # MIN and MAX keep their argument's places: 1.25 gives way beside the sum's one place.
    ("duckdb", "SELECT g, COALESCE(MIN(1.25), SUM(CAST(k AS DECIMAL(12, 1)))), "
               "COALESCE(MAX(CASE WHEN g = 'c' THEN 0.125 END), SUM(2.5)) FROM a GROUP BY g ORDER BY g",
     [("a", 1.3, 7.5), ("b", 1.3, 5.0), ("c", 1.3, 0.1)]),
    ("postgres", "SELECT g, COALESCE(SUM(CASE WHEN k > 2 THEN 2.5 END), 0.05), GREATEST(SUM(2.5), 0.125) "
                 "FROM a GROUP BY g ORDER BY g", [("a", 0.05, 7.5), ("b", 5.0, 5.0), ("c", 0.05, 2.5)]),

    # --- DuckDB casts LAG's and LEAD's default to the value's type, a literal's places rounded
    # away from zero: 1.25 beside 0.5 is 1.3, -2.5 beside an integer -3.
    ("duckdb", "SELECT id, LAG(0.5, 1, 1.25) OVER (ORDER BY id), LEAD(7, 4, -2.5) OVER (ORDER BY id) "
               "FROM a ORDER BY id", by_id([1.3, 0.5, 0.5, 0.5, 0.5, 0.5], [7, 7, -3, -3, -3, -3])),
    # A double's default, or one of more whole digits, fails at a DECIMAL value's type there.
    ("snowflake", "SELECT id, LEAD(2.5, 4, 1e5) OVER (ORDER BY id), LAG(2.5, 1, 100) OVER (ORDER BY id) "
                  "FROM a ORDER BY id", by_id([2.5, 2.5, 1e5, 1e5, 1e5, 1e5], [100, 2.5, 2.5, 2.5, 2.5, 2.5])),
    # --- RATIO_TO_REPORT is the value's share of its partition's sum, at a quotient's places
    # (8 of a NUMBER(10, 2), 6 of an integer); NULL for a NULL value or a sum of 0.
    ("snowflake", "SELECT id, RATIO_TO_REPORT(CAST(n AS NUMBER(10, 2))) OVER (PARTITION BY g), "
                  "RATIO_TO_REPORT(CAST(k AS NUMBER(10, 0))) OVER (PARTITION BY g), "
                  "RATIO_TO_REPORT(CAST(k * 0 AS NUMBER(10, 0))) OVER () "
                  "FROM a ORDER BY id",
     by_id([Decimal("0.33333333"), Decimal("0.66666667"), None, Decimal("0.33333333"), Decimal("0.66666667"), None],
           [Decimal("0.666667"), None, Decimal("0.333333"), Decimal("0.375"), Decimal("0.625"), None], [None] * 6)),
    # Oracle's is its division's, of 38 digits.
    ("oracle", "SELECT id, RATIO_TO_REPORT(k) OVER (PARTITION BY g) FROM a ORDER BY id",
     by_id([2 / 3, None, 1 / 3, 0.375, 0.625, None])),
]


def _case(source, fragment):
    return everyday.case_key(CASES, source, fragment)


# (source, SQL) to {target: the note of its refusal}.
# MySQL 8 reads LAG and LEAD with a default; MariaDB, standing in for it, does not.
ENGINE_LIMITS = {_case(source, fragment): {"mysql": "MariaDB reads no default in LAG and LEAD"}
                 for source, fragment in (("duckdb", "LAG(0.5, 1, 1.25)"), ("snowflake", "LEAD(2.5, 4, 1e5)"))}

REFUSED = {
    _case("oracle", "RATIO_TO_REPORT(k)"): noted("a quotient of exact numbers, which MySQL keeps to four places more than the dividend's,",
                                                "mysql"),
    _case("duckdb", "PERCENTILE_DISC(0.5)"): noted(_NO_PERCENTILES, "mysql", "sqlite"),
    _case("duckdb", "PERCENTILE_CONT(0.25)"): noted(_NO_PERCENTILES, "mysql", "sqlite"),
    _case("postgres", "ORDER BY n)"): noted(_NO_PERCENTILES, "mysql", "sqlite"),
    _case("postgres", "ORDER BY -0.5"): noted(_NO_PERCENTILES, "mysql", "sqlite"),
    _case("duckdb", "STRING_AGG(DISTINCT s"): noted(_ORDERED, "sqlite"),
    _case("mysql", "GROUP_CONCAT(DISTINCT k"): noted(_ORDERED, "sqlite"),
    _case("postgres", "STRING_AGG(DISTINCT s, ','"): noted(_ORDERED, "sqlite"),
}

(tables, outcomes, test_translations_give_the_source_rows_or_the_listed_note,
 test_the_counts_of_translations_run_and_right, test_the_expected_rows_are_the_source_engines_own,
 test_texts_written_without_a_note_are_read_by_the_targets_own_parser) = everyday.everyday_tests(
    TABLE, CASES, everyday.Listings(REFUSED, engine_limits=ENGINE_LIMITS), engine_sources=("mysql", "postgres", "duckdb", "sqlite"))


# The forms that keep the value, where another form was written before.
TEXTS = [
    # DuckDB's percentiles are the standard ordered-set form elsewhere (not its QUANTILE_DISC).
    ("duckdb", "postgres", "SELECT PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY s DESC) FROM a",
     "SELECT PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY s DESC NULLS LAST) FROM a"),
    # DuckDB interpolates a DECIMAL key in its own places: the key is read as a double.
    ("postgres", "duckdb", "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY n) FROM a",
     "SELECT QUANTILE_CONT(CAST(n AS DOUBLE), 0.5 ORDER BY CAST(n AS DOUBLE)) FROM a"),
    # DuckDB refuses a literal sort key.
    ("postgres", "duckdb", "SELECT PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY 'x') FROM a",
     "SELECT QUANTILE_DISC('x', 0.5) FROM a"),
    ("duckdb", "postgres", "SELECT STRING_AGG(DISTINCT s, '|' ORDER BY s) FILTER (WHERE k > 1) FROM a",
     "SELECT ARRAY_TO_STRING(ARRAY_AGG(DISTINCT s ORDER BY s) FILTER(WHERE (k > 1) AND s IS NOT NULL), '|') FROM a"),
    ("duckdb", "postgres", "SELECT COALESCE(SUM(1.25), SUM(2.5)) FROM a",
     "SELECT COALESCE(ROUND(SUM(1.25), 1), SUM(2.5)) FROM a"),
    ("postgres", "duckdb", "SELECT COALESCE(SUM(2.5), 0.05) FROM a",
     "SELECT COALESCE(CAST(SUM(2.5) AS DECIMAL(38, 2)), 0.05) FROM a"),
    # A rounding to places keeps DuckDB's DECIMAL width, of those places at most.
    ("snowflake", "duckdb", "SELECT NVL2(SUM(k), SUM(ROUND(0.05, -1)), 0.05) FROM a",
     "SELECT CASE WHEN NOT SUM(k) IS NULL THEN CAST(SUM(ROUND(0.05, -1)) AS DECIMAL(38, 2)) ELSE 0.05 END FROM a"),
    # A sum of a column, whose places the text does not say, is written as it is.
    ("duckdb", "postgres", "SELECT COALESCE(SUM(n), 0.125) FROM a", "SELECT COALESCE(SUM(n), 0.125) FROM a"),
    ("mysql", "postgres", "SELECT GROUP_CONCAT(DISTINCT '' ORDER BY '' SEPARATOR '|') FROM a",
     "SELECT STRING_AGG(DISTINCT '', '|') FROM a"),
    # DuckDB's default of LAG and LEAD at the value's places.
    ("duckdb", "sqlite", "SELECT LAG(0.5, 1, 1.25) OVER (ORDER BY id), LEAD(7, 1, 0.5) OVER (ORDER BY id) FROM a",
     "SELECT LAG(0.5, 1, 1.3) OVER (ORDER BY id NULLS LAST), LEAD(7, 1, 1) OVER (ORDER BY id NULLS LAST) FROM a"),
    ("sqlite", "postgres", "SELECT LAG('x', 1, s) OVER (ORDER BY id), LAG(NULL, 1) OVER (ORDER BY id) FROM a",
     "SELECT LAG('x', 1, s) OVER (ORDER BY id NULLS FIRST), LAG(CAST(NULL AS TEXT), 1) OVER (ORDER BY id NULLS FIRST) "
     "FROM a"),
]


@pytest.mark.parametrize("source, target, sql, text", TEXTS)
def test_the_forms_that_keep_the_value(source, target, sql, text):
    assert written(source, target, sql, "raise") == text


# A source's own text is its own: PostgreSQL's SUM(NULL), an error there, is not mended.
@pytest.mark.parametrize("sql", ["SELECT SUM(NULL), LAG('x') OVER (ORDER BY id) FROM a",
                                 "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY n) FROM a"])
def test_a_dialect_to_itself_keeps_its_text(sql):
    assert written("postgres", "postgres", sql, "raise") == sql
