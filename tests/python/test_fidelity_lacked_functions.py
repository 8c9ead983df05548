"""Functions the target lacks: a call is rewritten into the target's equivalent where it has
one (run on the real engines where the target is one of them: the source engine's own value),
and is kept with the unsupported note "<FUNCTION> is not supported in <target>" where it has
none, a warning at the default level and an error when strict. Targets that have the
function get no note."""

import re
import warnings

import pytest

from engines import compare, known_values
from engines.value_table import value_table
from transpiled import target_name

VALUE_TABLE = value_table("fidelity_lacked_functions")


# (source, SQL, expected value) over `vals`, whose s holds 'abc', '', NULL, 'ab  ' and
# 'Hello World' and n 7, -7, NULL, 0 and 3.
CASES = [
    # DuckDB's COUNT_IF sums its condition: NULL over no rows and where every condition is
    # NULL, also by its FILTER and in a window; the others' COUNT_IF of no rows is 0.
    ("duckdb", "SELECT COUNT_IF(n > 0) FROM vals WHERE id > 9", None),
    ("duckdb", "SELECT COUNT_IF(n > 0), COUNT_IF(s = 'abc') FROM vals", [(2, 1)]),
    ("duckdb", "SELECT COUNT_IF(n > 0) FROM vals WHERE n IS NULL", None),
    ("duckdb", "SELECT COUNT_IF(n > 100) FILTER (WHERE id > 1), COUNT_IF(n > 0) FILTER (WHERE id > 9), "
               "COUNT_IF(DISTINCT n > 0) FROM vals", [(0, None, 1)]),
    ("duckdb", "SELECT id, COUNT_IF(n > 0) OVER (ORDER BY id ROWS BETWEEN CURRENT ROW AND CURRENT ROW) "
               "FROM vals ORDER BY id", [(1, 1), (2, 0), (3, None), (4, 0), (5, 1)]),
    ("snowflake", "SELECT COUNT_IF(n < 0) FROM vals WHERE id > 9", 0),
    ("bigquery", "SELECT COUNTIF(n > 0) FROM vals WHERE id > 9", 0),
    # The exact count is within any estimate's bound.
    ("bigquery", "SELECT APPROX_COUNT_DISTINCT(n) FROM vals", 4),
    # PostgreSQL before 16 and MariaDB have none: MIN is one of the values.
    ("bigquery", "SELECT ANY_VALUE(s) FROM vals WHERE id = 5", "Hello World"),
    # Oracle's REGEXP_LIKE finds the pattern anywhere in the text.
    ("oracle", "SELECT COUNT(*) FROM vals WHERE REGEXP_LIKE(s, 'l+o')", 1),
    ("oracle", "SELECT COUNT(*) FROM vals WHERE NOT REGEXP_LIKE(s, '^a')", 2),
    ("oracle", "SELECT REGEXP_COUNT(s, 'l') FROM vals WHERE id = 5", 3),
    # From a start position; none found is 0.
    ("oracle", "SELECT REGEXP_COUNT(s, 'o', 6), REGEXP_COUNT(s, 'x') FROM vals WHERE id = 5", [(1, 0)]),
    # MySQL's ADDDATE and SUBDATE, of days or of an interval, as the date steps they are.
    ("mysql", "SELECT ADDDATE(DATE '2024-01-31', 1), SUBDATE(DATE '2024-03-01', INTERVAL 1 DAY), "
              "ADDDATE(DATE '2024-01-31', INTERVAL 1 MONTH)", [("2024-02-01", "2024-02-29", "2024-02-29")]),
    ("snowflake", "SELECT MEDIAN(n) FROM vals", 1.5),
    ("postgres", "SELECT TRANSLATE(s, 'ab', 'xy') FROM vals ORDER BY id", ["xyc", "", None, "xy  ", "Hello World"]),
    ("postgres", "SELECT ROUND(CBRT(27.0))", 3),
    ("postgres", "SELECT GCD(12, 18), LCM(4, 6)", [(6, 12)]),
    # OVERLAY as the text around the placed part: past the end it appends (MySQL's INSERT
    # would keep the text), a negative FOR takes the text again from its start.
    ("postgres", "SELECT OVERLAY(s PLACING 'XY' FROM 2 FOR 1) FROM vals ORDER BY id",
     ["aXYc", "XY", None, "aXY  ", "HXYllo World"]),
    ("postgres", "SELECT OVERLAY(s PLACING 'XY' FROM 5) FROM vals ORDER BY id",
     ["abcXY", "XY", None, "ab  XY", "HellXYWorld"]),
    ("postgres", "SELECT OVERLAY('abcdef' PLACING 'XY' FROM 3 FOR n) FROM vals ORDER BY id",
     ["abXY", "abXYabcdef", None, "abXYcdef", "abXYf"]),
    # Spark's OVERLAY: a negative FOR is the replacement's length, a NULL one gives NULL.
    ("spark", "SELECT OVERLAY('abcdef' PLACING 'XY' FROM 3 FOR n) FROM vals ORDER BY id",
     ["abXY", "abXYef", None, "abXYcdef", "abXYf"]),
    # T-SQL's SPACE is NULL for a negative count, where REPEAT gives ''.
    ("tsql", "SELECT SPACE(2) + 'x', SPACE(n) + '|' FROM vals ORDER BY id",
     [("  x", "       |"), ("  x", None), ("  x", None), ("  x", "|"), ("  x", "   |")]),
    # RINT takes a tie to the even neighbour: 2.5 is 2, -2.5 is -2, 0.5 is 0, -1.5 is -2.
    ("spark", "SELECT RINT(x) FROM vals ORDER BY id", [2.0, -2.0, None, 0.0, -2.0]),
    ("postgres", "SELECT OVERLAY('abcdef' PLACING s FROM 3 FOR 2) FROM vals ORDER BY id",
     ["ababcef", "abef", None, "abab  ef", "abHello Worldef"]),
]


def _noted(feature, *targets):
    name = {"postgres": "postgresql"}
    return {t: f"Unsupported: {feature} is not supported in {name.get(t, t)}" for t in targets}


# The targets that refuse a case, with the note their transpile records.
REFUSED = {
    ("oracle", "SELECT COUNT(*) FROM vals WHERE REGEXP_LIKE(s, 'l+o')"): _noted("REGEXP_LIKE", "sqlite"),
    ("oracle", "SELECT COUNT(*) FROM vals WHERE NOT REGEXP_LIKE(s, '^a')"): _noted("REGEXP_LIKE", "sqlite"),
    ("oracle", "SELECT REGEXP_COUNT(s, 'l') FROM vals WHERE id = 5"): _noted("REGEXP_COUNT", "sqlite", "mysql"),
    ("oracle", "SELECT REGEXP_COUNT(s, 'o', 6), REGEXP_COUNT(s, 'x') FROM vals WHERE id = 5"):
        _noted("REGEXP_COUNT", "sqlite", "mysql"),
    ("snowflake", "SELECT MEDIAN(n) FROM vals"): _noted("MEDIAN", "sqlite", "mysql"),
    ("postgres", "SELECT TRANSLATE(s, 'ab', 'xy') FROM vals ORDER BY id"): _noted("TRANSLATE", "sqlite", "mysql"),
    ("postgres", "SELECT ROUND(CBRT(27.0))"): {
        "sqlite": "Unsupported: CBRT is not supported in sqlite",
        "mysql": "Unsupported: CBRT is not supported in mysql"},
    ("postgres", "SELECT GCD(12, 18), LCM(4, 6)"): {
        t: f"Unsupported: GCD; LCM is not supported in {t}" for t in ("sqlite", "mysql")},
    ("tsql", "SELECT SPACE(2) + 'x', SPACE(n) + '|' FROM vals ORDER BY id"): _noted("SPACE", "sqlite"),
    ("spark", "SELECT RINT(x) FROM vals ORDER BY id"): _noted("RINT", "sqlite", "mysql"),
}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE)


# Rewritten into the target's equivalent, where no test engine runs: by the target's rules.
WRITTEN = [
    # A one-argument LOG of base 10 where the target's takes its base always or is natural; the
    # edit distance under the Trino family's name.
    # SQLite's is NULL outside its domain.
    *[(source, target, "SELECT LOG(y) FROM t", text if source != "sqlite" else text.replace(
        "SELECT ", "SELECT CASE WHEN y > 0 THEN ").replace(" FROM", " END FROM"))
      for source in ("postgres", "sqlite", "duckdb")
      for target, text in (("trino", "SELECT LOG10(y) FROM t"), ("athena", "SELECT LOG10(y) FROM t"),
                           ("snowflake", "SELECT LOG(10, y) FROM t"), ("oracle", "SELECT LOG(10, y) FROM t"),
                           ("clickhouse", "SELECT LOG10(y) FROM t"))],
    ("bigquery", "trino", "SELECT EDIT_DISTANCE(a, 'abd') FROM t", "SELECT LEVENSHTEIN_DISTANCE(a, 'abd') FROM t"),
    *[(source, target, f"SELECT {call}(f) FROM t", "SELECT IS_INFINITE(f) FROM t")
      for target in ("trino", "presto", "athena") for source, call in (("duckdb", "ISINF"), ("bigquery", "IS_INF"))],
    # The family's first match is REGEXP_EXTRACT's.
    *[("postgres", target, "SELECT REGEXP_SUBSTR(a, 'b') FROM t", "SELECT REGEXP_EXTRACT(a, 'b') FROM t")
      for target in ("trino", "presto", "athena")],
    # Teradata has no REGEXP_LIKE and its REGEXP_SIMILAR matches the whole text; its REGEXP_INSTR
    # is 0 where the pattern is nowhere, and takes Oracle's flags last.
    ("oracle", "teradata", "SELECT a FROM t WHERE REGEXP_LIKE(a, 'x') AND NOT REGEXP_LIKE(b, 'y')",
     "SELECT a FROM t WHERE REGEXP_INSTR(a, 'x') > 0 AND NOT REGEXP_INSTR(b, 'y') > 0"),
    ("oracle", "teradata", "SELECT a FROM t WHERE REGEXP_LIKE(a, 'x', 'i') OR REGEXP_LIKE(a, 'x', 'ic')",
     "SELECT a FROM t WHERE REGEXP_INSTR(a, 'x', 1, 1, 0, 'i') > 0 OR REGEXP_INSTR(a, 'x', 1, 1, 0, 'c') > 0"),
    ("mysql", "teradata", "SELECT a FROM t WHERE a REGEXP 'x'", "SELECT a FROM t WHERE REGEXP_INSTR(a, 'x') > 0"),
    # HANA's LIKE_REGEXPR finds the pattern anywhere, and takes the case flag after FLAG.
    ("oracle", "hana", "SELECT a FROM t WHERE REGEXP_LIKE(a, 'x') AND REGEXP_LIKE(b, 'y', 'i')",
     "SELECT a FROM t WHERE a LIKE_REGEXPR 'x' AND b LIKE_REGEXPR 'y' FLAG 'i'"),
    ("postgres", "hana", "SELECT a FROM t WHERE a ~ 'x'", "SELECT a FROM t WHERE a LIKE_REGEXPR 'x'"),
    # Redshift has the PostgreSQL family's operators and no REGEXP_LIKE; so do the others.
    ("oracle", "redshift", "SELECT REGEXP_LIKE(a, 'x'), REGEXP_LIKE(a, 'x', 'i'), REGEXP_LIKE(a, 'x', 'c') FROM t",
     "SELECT a ~ 'x', a ~* 'x', a ~ 'x' FROM t"),
    ("oracle", "cockroachdb", "SELECT REGEXP_LIKE(a, 'x'), REGEXP_LIKE(a, 'x', 'i') FROM t", "SELECT a ~ 'x', a ~* 'x' FROM t"),
    ("oracle", "materialize", "SELECT REGEXP_LIKE(a, 'x', 'i') FROM t", "SELECT a ~* 'x' FROM t"),
    ("redshift", "risingwave", "SELECT a ~* 'x' FROM t", "SELECT a ~* 'x' FROM t"),
    # Snowflake's REGEXP_LIKE and RLIKE match the whole text; its REGEXP_INSTR finds a match.
    ("postgres", "snowflake", "SELECT a FROM t WHERE a ~ 'x' OR a ~* 'y' OR a !~ 'z'",
     "SELECT a FROM t WHERE REGEXP_INSTR(a, 'x') > 0 OR REGEXP_INSTR(a, 'y', 1, 1, 0, 'i') > 0 OR NOT REGEXP_INSTR(a, 'z') > 0"),
    ("oracle", "snowflake", "SELECT REGEXP_LIKE(a, 'x', 'c') FROM t", "SELECT REGEXP_INSTR(a, 'x', 1, 1, 0, 'c') > 0 FROM t"),
    ("duckdb", "snowflake", "SELECT REGEXP_MATCHES(a, 'x'), REGEXP_FULL_MATCH(a, 'x') FROM t",
     "SELECT REGEXP_INSTR(a, 'x') > 0, REGEXP_LIKE(a, 'x') FROM t"),
    ("snowflake", "snowflake", "SELECT REGEXP_LIKE(a, 'x'), a RLIKE 'y', REGEXP_LIKE(a, 'x', 'i') FROM t",
     "SELECT REGEXP_LIKE(a, 'x'), REGEXP_LIKE(a, 'y'), REGEXP_LIKE(a, 'x', 'i') FROM t"),
    # A match that takes no flags reads the case from the pattern: (?i) before it.
    ("oracle", "bigquery", "SELECT REGEXP_LIKE(a, 'x', 'i'), REGEXP_LIKE(a, p, 'i'), REGEXP_LIKE(a, 'x', 'c') FROM t",
     "SELECT REGEXP_CONTAINS(a, '(?i)x'), REGEXP_CONTAINS(a, CONCAT('(?i)', p)), REGEXP_CONTAINS(a, 'x') FROM t"),
    ("postgres", "bigquery", "SELECT a ~* 'x' FROM t", "SELECT REGEXP_CONTAINS(a, '(?i)x') FROM t"),
    ("oracle", "trino", "SELECT REGEXP_LIKE(a, 'x', 'i') FROM t", "SELECT REGEXP_LIKE(a, '(?i)x') FROM t"),
    ("oracle", "athena", "SELECT REGEXP_LIKE(a, p, 'i') FROM t", "SELECT REGEXP_LIKE(a, CONCAT('(?i)', p)) FROM t"),
    ("postgres", "spark", "SELECT a ~* 'x' FROM t", "SELECT a RLIKE '(?i)x' FROM t"),
    ("oracle", "hive", "SELECT REGEXP_LIKE(a, p, 'i') FROM t", "SELECT a RLIKE CONCAT('(?i)', p) FROM t"),
    # Doris's and StarRocks's REGEXP and Druid's REGEXP_LIKE take no flags: their pattern
    # libraries read (?i). HANA's predicate takes the case after FLAG. (PostgreSQL's pattern that
    # is no literal reaches Druid noted: Java's '.' and $ read a newline otherwise.)
    *[(source, target, sql, f"SELECT {call}(a, '(?i)x'), NOT {call}(a, CONCAT('(?i)', p)), {call}(a, 'y') FROM t")
      for target, call in (("doris", "REGEXP"), ("starrocks", "REGEXP"), ("druid", "REGEXP_LIKE"))
      for source, sql in (("postgres", "SELECT a ~* 'x', a !~* p, a ~ 'y' FROM t"),
                          ("oracle", "SELECT REGEXP_LIKE(a, 'x', 'i'), NOT REGEXP_LIKE(a, p, 'ci'), REGEXP_LIKE(a, 'y', 'c') FROM t"))
      if (source, target) != ("postgres", "druid")],
    ("postgres", "hana", "SELECT a FROM t WHERE a ~* 'x' AND NOT a ~* p",
     "SELECT a FROM t WHERE a LIKE_REGEXPR 'x' FLAG 'i' AND NOT a LIKE_REGEXPR p FLAG 'i'"),
    ("oracle", "clickhouse", "SELECT REGEXP_LIKE(a, 'x', 'i'), REGEXP_LIKE(a, p, 'i') FROM t",
     "SELECT match(a, '(?i)x'), match(a, concat('(?i)', p)) FROM t"),
    ("mysql", "duckdb", "SELECT ADDDATE(CAST(d AS DATETIME), 1), SUBDATE(CAST(d AS DATETIME), INTERVAL 2 MONTH) FROM t",
     "SELECT CAST(d AS TIMESTAMP) + INTERVAL '1' DAY, CAST(d AS TIMESTAMP) - INTERVAL '2' MONTH FROM t"),
    # COUNT_IF as a count, 0 where no row is counted; DuckDB's as its sum of ones and zeros,
    # NULL there.
    *[(source, target, "SELECT COUNT_IF(x > 1) FROM t", "SELECT COUNT(CASE WHEN x > 1 THEN 1 END) FROM t")
      for source in ("snowflake", "databricks") for target in ("tsql", "fabric", "oracle", "athena", "tidb", "cockroachdb")],
    *[("duckdb", target, "SELECT COUNT_IF(x > 1) FROM t",
       "SELECT SUM(CASE WHEN x > 1 THEN 1 WHEN NOT (x > 1) THEN 0 END) FROM t")
      for target in ("tsql", "fabric", "oracle", "athena", "tidb", "cockroachdb", "snowflake", "redshift")],
    ("duckdb", "bigquery", "SELECT COUNTIF(a = 1) OVER (PARTITION BY b) FROM t",
     "SELECT sum(CASE WHEN a = 1 THEN 1 WHEN NOT (a = 1) THEN 0 END) OVER (PARTITION BY b) FROM t"),
    ("duckdb", "clickhouse", "SELECT COUNT_IF(x > 1) FROM t",
     "SELECT sum(CASE WHEN x > 1 THEN 1 WHEN NOT (x > 1) THEN 0 END) FROM t"),
    ("duckdb", "duckdb", "SELECT COUNT_IF(x > 1) FILTER (WHERE y) FROM t", "SELECT COUNT_IF(x > 1) FILTER(WHERE y) FROM t"),
    ("snowflake", "teradata", "SELECT COUNT_IF(x > 1) FROM t", "SELECT COUNT(CASE WHEN x > 1 THEN 1 END) FROM t"),
    ("snowflake", "redshift", "SELECT COUNT_IF(x > 1) FROM t", "SELECT COUNT(CASE WHEN x > 1 THEN 1 END) FROM t"),
    ("snowflake", "vertica", "SELECT COUNT_IF(x > 1) FROM t", "SELECT COUNT(CASE WHEN x > 1 THEN 1 END) FROM t"),
    ("bigquery", "sqlite", "SELECT ANY_VALUE(x) FROM t", "SELECT MAX(x) FROM t"),
    ("bigquery", "tsql", "SELECT ANY_VALUE(x) FROM t", "SELECT MAX(x) FROM t"),
    ("bigquery", "postgres", "SELECT APPROX_COUNT_DISTINCT(x) FROM t", "SELECT COUNT(DISTINCT x) FROM t"),
    ("bigquery", "mysql", "SELECT APPROX_COUNT_DISTINCT(x) FROM t", "SELECT COUNT(DISTINCT x) FROM t"),
    # Oracle has no truth values: the truth aggregates are taken over ones and zeros, NULL
    # where the value is, and a filter is folded into the tests.
    ("postgres", "oracle", "SELECT BOOL_AND(x > 1), BOOL_OR(b) FROM t",
     "SELECT MIN(CASE WHEN x > 1 THEN 1 WHEN NOT x > 1 THEN 0 ELSE NULL END), "
     "MAX(CASE WHEN b <> 0 THEN 1 WHEN NOT b <> 0 THEN 0 ELSE NULL END) FROM t"),
    ("postgres", "oracle", "SELECT BOOL_AND(x > 1) FILTER (WHERE y = 2) FROM t",
     "SELECT MIN(CASE WHEN y = 2 AND x > 1 THEN 1 WHEN y = 2 AND NOT x > 1 THEN 0 ELSE NULL END) FROM t"),
    ("postgres", "oracle", "SELECT a FROM t GROUP BY a HAVING BOOL_OR(x > 1)",
     "SELECT a FROM t GROUP BY a HAVING MAX(CASE WHEN x > 1 THEN 1 WHEN NOT x > 1 THEN 0 ELSE NULL END) <> 0"),
    ("bigquery", "oracle", "SELECT LOGICAL_AND(x > 1) FROM t",
     "SELECT MIN(CASE WHEN x > 1 THEN 1 WHEN NOT x > 1 THEN 0 ELSE NULL END) FROM t"),
    # A case-insensitive match in the select list is a value there too.
    ("postgres", "oracle", "SELECT a ~* 'x', a ~ 'y' FROM t WHERE a ~* 'z'",
     "SELECT CAST(CASE WHEN REGEXP_LIKE(a, 'x', 'i') THEN 1 WHEN NOT REGEXP_LIKE(a, 'x', 'i') THEN 0 ELSE NULL END "
     "AS NUMBER(1)), CAST(CASE WHEN REGEXP_LIKE(a, 'y') THEN 1 WHEN NOT REGEXP_LIKE(a, 'y') THEN 0 ELSE NULL END "
     "AS NUMBER(1)) FROM t WHERE REGEXP_LIKE(a, 'z', 'i')"),
    # T-SQL's POWER of a negative number to a fraction fails: the root of the magnitude,
    # to a float's third (1.0 / 3.0 is the decimal 0.333333 there), carries the sign.
    *[(source, target, "SELECT CBRT(x) FROM t", "SELECT SIGN(x) * POWER(ABS(CAST(x AS FLOAT)), 1E0 / 3) FROM t")
      for source, target in (("postgres", "tsql"), ("duckdb", "tsql"), ("snowflake", "fabric"), ("redshift", "fabric"))],
    # Exasol's REGEXP_LIKE is an operator without flags, whose pattern library reads (?i).
    ("oracle", "exasol", "SELECT a FROM t WHERE REGEXP_LIKE(a, 'x', 'i') OR REGEXP_LIKE(a, p, 'i')",
     "SELECT a FROM t WHERE a REGEXP_LIKE '(?i).*x.*' OR a REGEXP_LIKE CONCAT('(?i)', ('.*(?:' || p || ').*'))"),
    ("postgres", "exasol", "SELECT a FROM t WHERE a ~* 'x' AND NOT REGEXP_LIKE(a, 'y', 'c')",
     "SELECT a FROM t WHERE a REGEXP_LIKE '(?i).*x.*' AND NOT a REGEXP_LIKE '.*y.*'"),
    ("bigquery", "tidb", "SELECT COUNTIF(x > 1) FROM t", "SELECT COUNT(CASE WHEN x > 1 THEN 1 END) FROM t"),
    # OVERLAY as the text around the placed part; a start held at 1 only where FOR may be negative.
    ("postgres", "sqlite", "SELECT OVERLAY(a PLACING b FROM 2 FOR 3), OVERLAY(a PLACING b FROM i FOR n) FROM t",
     "SELECT SUBSTR(a, 1, 2 - 1) || b || SUBSTR(a, 2 + 3), SUBSTR(a, 1, i - 1) || b || SUBSTR(a, MAX(i + n, 1)) FROM t"),
    ("postgres", "mysql", "SELECT OVERLAY(a PLACING b FROM i) FROM t",
     "SELECT CONCAT(SUBSTRING(a, 1, i - 1), b, SUBSTRING(a, i + CHAR_LENGTH(b))) FROM t"),
    ("postgres", "mysql", "SELECT OVERLAY(a PLACING b FROM 2 FOR n) FROM t",
     "SELECT CONCAT(SUBSTRING(a, 1, 2 - 1), b, SUBSTRING(a, GREATEST(2 + n, 1))) FROM t"),
    # SPACE: '' for a negative count in MySQL, Spark and REPEAT; NULL in T-SQL.
    ("mysql", "postgres", "SELECT SPACE(n) FROM t", "SELECT REPEAT(' ', n) FROM t"),
    ("spark", "redshift", "SELECT SPACE(n) FROM t", "SELECT REPEAT(' ', n) FROM t"),
    ("tsql", "postgres", "SELECT SPACE(n), SPACE(3) FROM t", "SELECT CASE WHEN n >= 0 THEN REPEAT(' ', n) END, REPEAT(' ', 3) FROM t"),
    ("tsql", "mysql", "SELECT SPACE(n), SPACE(3) FROM t", "SELECT CASE WHEN n >= 0 THEN SPACE(n) END, SPACE(3) FROM t"),
    ("tsql", "spark", "SELECT SPACE(n) FROM t", "SELECT CASE WHEN n >= 0 THEN SPACE(n) END FROM t"),
    ("spark", "postgres", "SELECT RINT(x) FROM t", "SELECT ROUND(CAST(x AS DOUBLE PRECISION)) FROM t"),
    # Spark's OVERLAY reads a negative FOR as the replacement's length.
    ("spark", "sqlite", "SELECT OVERLAY(a PLACING b FROM 2 FOR 3) FROM t", "SELECT SUBSTR(a, 1, 2 - 1) || b || SUBSTR(a, 2 + 3) FROM t"),
    ("spark", "postgres", "SELECT OVERLAY(a, b, 2, n) FROM t",
     "SELECT OVERLAY(a PLACING b FROM 2 FOR CASE WHEN n < 0 THEN LENGTH(b) ELSE n END) FROM t"),
    ("databricks", "mysql", "SELECT OVERLAY(a PLACING b FROM i FOR -1) FROM t",
     "SELECT CONCAT(SUBSTRING(a, 1, i - 1), b, SUBSTRING(a, GREATEST(i + CASE WHEN -1 < 0 THEN CHAR_LENGTH(b) ELSE -1 END, 1))) FROM t"),
    ("spark", "databricks", "SELECT OVERLAY(a PLACING b FROM 2 FOR n) FROM t", "SELECT OVERLAY(a PLACING b FROM 2 FOR n) FROM t"),
    ("spark", "duckdb", "SELECT RINT(x) FROM t", "SELECT ROUND_EVEN(CAST(x AS DOUBLE), 0) FROM t"),
    # DuckDB's REGEXP_EXTRACT gives '' where nothing matches, REGEXP_SUBSTR and BigQuery's
    # REGEXP_EXTRACT NULL: the first of the list of matches is (a match may be '' itself).
    # Redshift's REGEXP_SUBSTR gives '' too.
    ("mysql", "duckdb", "SELECT REGEXP_SUBSTR(s, 'x*'), REGEXP_SUBSTR(s, '[a-c]', 3) FROM t",
     "SELECT ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(s, 'x*'), 1), ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(SUBSTRING(s, 3), '[a-c]'), 1) FROM t"),
    ("oracle", "duckdb", "SELECT REGEXP_SUBSTR(RANDOM(), p) FROM t",
     "SELECT NULLIF(ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(RANDOM(), p), 1), '') FROM t"),
    ("snowflake", "duckdb", "SELECT REGEXP_SUBSTR(s, 'b') FROM t", "SELECT ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(s, 'b'), 1) FROM t"),
    ("bigquery", "duckdb", "SELECT REGEXP_EXTRACT(s, 'a(b)'), REGEXP_EXTRACT(s, 'b', 2) FROM t",
     "SELECT ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(s, 'a(b)', 1), 1), "
     "ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(NULLIF(SUBSTRING(s, 2), ''), 'b'), 1) FROM t"),
    ("redshift", "duckdb", "SELECT REGEXP_SUBSTR(s, 'b') FROM t", "SELECT REGEXP_EXTRACT(s, 'b') FROM t"),
    # DuckDB has no REGEXP_COUNT: the matches are listed and counted.
    ("oracle", "duckdb", "SELECT REGEXP_COUNT(s, 'b'), REGEXP_COUNT(s, p, 2) FROM t",
     "SELECT CASE WHEN 'b' = '' THEN 0 ELSE LENGTH(REGEXP_EXTRACT_ALL(s, 'b')) END, "
     "CASE WHEN p = '' THEN 0 ELSE LENGTH(REGEXP_EXTRACT_ALL(SUBSTRING(s, 2), p)) END FROM t"),
    # BigQuery's REGEXP_CONTAINS and Vertica's REGEXP_ILIKE find a match anywhere, Teradata's
    # REGEXP_SIMILAR is 1 for a match of the whole text.
    ("bigquery", "duckdb", "SELECT REGEXP_CONTAINS(s, 'b') FROM t", "SELECT REGEXP_MATCHES(s, 'b') FROM t"),
    ("vertica", "duckdb", "SELECT REGEXP_ILIKE(s, 'A') FROM t", "SELECT REGEXP_MATCHES(s, 'A', 'i') FROM t"),
    ("teradata", "duckdb", "SELECT REGEXP_SIMILAR(s, 'a.*'), REGEXP_SIMILAR(s, 'A.*', 'i') FROM t",
     "SELECT CAST(REGEXP_FULL_MATCH(s, 'a.*') AS INT), CAST(REGEXP_FULL_MATCH(s, 'A.*', 'i') AS INT) FROM t"),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_rewritten_into_the_targets_equivalent(m, source, target, sql, text):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [text]


# The nearest form the target has, which gives another value or type: written and warned of.
WRITTEN_AND_NOTED = [
    # MySQL's GROUP_CONCAT is a comma-joined text, not an array; it keeps DISTINCT and the order.
    ("postgres", "mysql", "SELECT ARRAY_AGG(DISTINCT a ORDER BY a DESC) FROM t",
     "SELECT GROUP_CONCAT(DISTINCT a ORDER BY a DESC) FROM t", "ARRAY_AGG is not supported in mysql"),
    ("duckdb", "mysql", "SELECT LIST(a) FROM t", "SELECT GROUP_CONCAT(a) FROM t", "ARRAY_AGG is not supported in mysql"),
    ("bigquery", "singlestore", "SELECT ARRAY_AGG(a) FROM t", "SELECT GROUP_CONCAT(a) FROM t",
     "ARRAY_AGG is not supported in singlestore"),
    # A value read twice by the signed root is computed once: negative values fail there.
    ("postgres", "tsql", "SELECT CBRT(RANDOM() - 0.5) FROM t",
     "SELECT POWER(CAST(RAND() - 0.5 AS FLOAT), 1E0 / 3) FROM t",
     "CBRT of a value that may draw another value is not supported in tsql"),
    # Operands written twice that may draw another value each time.
    ("postgres", "sqlite", "SELECT OVERLAY(a PLACING b FROM CAST(RANDOM() AS INT)) FROM t",
     "SELECT SUBSTR(a, 1, CAST(ROUND(RANDOM(), 0) AS INTEGER) - 1) || b || "
     "SUBSTR(a, CAST(ROUND(RANDOM(), 0) AS INTEGER) + LENGTH(b)) FROM t",
     "OVERLAY of an operand that may draw another value is not supported in sqlite"),
    ("tsql", "postgres", "SELECT SPACE(RAND() * 3) FROM t", "SELECT REPEAT(' ', RANDOM() * 3) FROM t",
     "SPACE of a count that may draw another value is not supported in postgresql"),
    ("spark", "postgres", "SELECT OVERLAY(a PLACING b FROM 2 FOR RAND()) FROM t",
     "SELECT OVERLAY(a PLACING b FROM 2 FOR RANDOM()) FROM t",
     "Spark OVERLAY of a length that may draw another value is not supported in postgresql"),
    # DuckDB's COUNT_IF of a condition that may change between readings: counted, 0 over no rows.
    ("duckdb", "postgres", "SELECT COUNT_IF(RANDOM() > 0.5) FROM t", "SELECT COUNT(CASE WHEN RANDOM() > 0.5 THEN 1 END) FROM t",
     "COUNT_IF of a condition that may change between readings is not supported in postgresql"),
    # SQLite's writer names LEVENSHTEIN EDITDIST3, which an extension alone gives.
    ("duckdb", "sqlite", "SELECT LEVENSHTEIN(a, b) FROM t", "SELECT EDITDIST3(a, b) FROM t",
     "EDITDIST3 is not supported in sqlite"),
]


@pytest.mark.parametrize("source, target, sql, text, note", WRITTEN_AND_NOTED)
def test_nearest_form_written_and_noted(m, source, target, sql, text, note):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile(sql, read=source, write=target) == [text]
    assert [str(w.message) for w in caught] == [note]


# (source, target, SQL of one call, the function noted): kept as written and noted.
NOTED = [
    # Flags other than the case's, which the targets read apart.
    ("oracle", "teradata", "SELECT a FROM t WHERE REGEXP_LIKE(a, 'x', 'n')", "REGEXP_LIKE"),
    ("oracle", "hana", "SELECT a FROM t WHERE REGEXP_LIKE(a, 'x', 'm')", "REGEXP_LIKE"),
    ("oracle", "redshift", "SELECT a FROM t WHERE REGEXP_LIKE(a, 'x', flags)", "REGEXP_LIKE"),
    ("teradata", "duckdb", "SELECT REGEXP_SIMILAR(a, 'x', 'n') FROM t", "REGEXP_SIMILAR"),
    ("oracle", "sqlite", "SELECT a FROM t WHERE REGEXP_LIKE(a, 'x')", "REGEXP_LIKE"),
    *[("oracle", target, "SELECT a FROM t WHERE REGEXP_LIKE(a, 'x', 'n')",
       "a regular-expression match with flags other than the case's")
      for target in ("exasol", "doris", "starrocks")],
    *[("postgres", target, "SELECT ARRAY_AGG(a) FROM t", "ARRAY_AGG") for target in ("mysql", "tsql", "oracle", "tidb")],
    # Statistics, hyperbolic functions, bit aggregates and text tests some targets have none of.
    *[("duckdb", target, f"SELECT {call}(x, y) FROM t", call)
      for call in ("CORR", "COVAR_POP", "REGR_SLOPE", "REGR_SXY") for target in ("sqlite", "mysql", "tsql", "fabric")],
    *[("duckdb", target, f"SELECT {call}(x) FROM t", call) for call in ("KURTOSIS", "SKEWNESS")
      for target in ("postgres", "sqlite", "mysql", "tsql", "oracle", "bigquery", "redshift")],
    *[("duckdb", target, f"SELECT {call}(x) FROM t", call) for call in ("SINH", "TANH", "ACOSH")
      for target in ("mysql", "tsql", "fabric")],
    ("duckdb", "oracle", "SELECT ATANH(x) FROM t", "ATANH"),
    *[("duckdb", target, f"SELECT {call}(x) FROM t", call) for call in ("BIT_AND", "BIT_OR", "BIT_XOR")
      for target in ("sqlite", "tsql", "oracle")],
    *[("duckdb", target, "SELECT WIDTH_BUCKET(x, 0, 10, 5) FROM t", "WIDTH_BUCKET") for target in ("sqlite", "mysql", "tsql")],
    ("duckdb", "oracle", "SELECT STARTS_WITH(a, 'x') FROM t", "STARTS_WITH"),
    *[("duckdb", target, "SELECT ENDS_WITH(a, 'x') FROM t", "ENDS_WITH") for target in ("tsql", "oracle")],
    *[("duckdb", target, "SELECT LEVENSHTEIN(a, 'x') FROM t", "LEVENSHTEIN") for target in ("mysql", "tsql", "oracle")],
    # PostgreSQL has its sound and edit-distance functions by the fuzzystrmatch extension alone.
    *[(source, "postgres", f"SELECT {call} FROM t", name) for source, call, name in (
        ("duckdb", "LEVENSHTEIN(a, 'x')", "LEVENSHTEIN"), ("spark", "LEVENSHTEIN(a, 'x')", "LEVENSHTEIN"),
        ("bigquery", "EDIT_DISTANCE(a, 'x')", "LEVENSHTEIN"), ("snowflake", "EDITDISTANCE(a, 'x')", "LEVENSHTEIN"),
        ("mysql", "SOUNDEX(a)", "SOUNDEX"), ("oracle", "SOUNDEX(a)", "SOUNDEX"), ("bigquery", "SOUNDEX(a)", "SOUNDEX"),
        ("tsql", "SOUNDEX(a)", "SOUNDEX"), ("tsql", "DIFFERENCE(a, 'x')", "DIFFERENCE"))],
    # DuckDB's MAP_EXTRACT gives a list of the value under a key.
    *[("duckdb", target, "SELECT MAP_EXTRACT(m, 'k') FROM t", "MAP_EXTRACT") for target in ("spark", "trino", "postgres")],
    *[("bigquery", target, "SELECT REGEXP_EXTRACT(a, 'x') FROM t", "REGEXP_EXTRACT")
      for target in ("tsql", "fabric", "oracle", "teradata", "hana", "vertica", "redshift", "sqlite")],
    *[("oracle", target, "SELECT REGEXP_COUNT(a, 'x') FROM t", "REGEXP_COUNT") for target in ("sqlite", "mysql", "bigquery")],
    *[("oracle", target, "SELECT REGEXP_INSTR(a, 'x') FROM t", "REGEXP_INSTR")
      for target in ("sqlite", "trino", "presto", "athena", "hive")],
    *[("postgres", "oracle", f"SELECT {call} FROM t", name) for call, name in (
        ("REPEAT(a, 3)", "REPEAT"), ("LEFT(a, 2)", "LEFT"), ("RIGHT(a, 2)", "RIGHT"),
        ("CBRT(x)", "CBRT"), ("COT(x)", "COT"), ("DEGREES(x)", "DEGREES"), ("RADIANS(x)", "RADIANS"),
        ("FACTORIAL(x)", "FACTORIAL"), ("GCD(x, y)", "GCD"), ("LCM(x, y)", "LCM"))],
    # (PostgreSQL's own checks into T-SQL name the source: DuckDB is read there.)
    *[("duckdb", target, "SELECT SPLIT_PART(a, ',', 2) FROM t", "SPLIT_PART")
      for target in ("tsql", "fabric", "oracle", "bigquery", "hive", "sqlite")],
    *[("duckdb", target, f"SELECT {call} FROM t", call[:4]) for target in ("tsql", "fabric")
      for call in ("LPAD(a, 5, 'x')", "RPAD(a, 5, 'x')")],
    ("duckdb", "tsql", "SELECT INITCAP(a) FROM t", "INITCAP"),
    ("postgres", "mysql", "SELECT TRANSLATE(a, 'ab', 'cd') FROM t", "TRANSLATE"),
    ("postgres", "sqlite", "SELECT TRANSLATE(a, 'ab', 'cd') FROM t", "TRANSLATE"),
    *[("snowflake", target, "SELECT MEDIAN(x) FROM t", "MEDIAN") for target in ("athena", "hive", "trino", "bigquery")],
    ("postgres", "teradata", "SELECT STRING_AGG(a, ',') FROM t", "STRING_AGG"),
    ("mysql", "teradata", "SELECT GROUP_CONCAT(a) FROM t", "GROUP_CONCAT"),
    ("oracle", "teradata", "SELECT LISTAGG(a, ',') WITHIN GROUP (ORDER BY a) FROM t", "LISTAGG"),
    ("postgres", "teradata", "SELECT BOOL_AND(b) FROM t", "BOOL_AND"),
    ("postgres", "teradata", "SELECT BOOL_OR(b) FROM t", "BOOL_OR"),
    ("duckdb", "tsql", "SELECT LOG2(x) FROM t", "LOG2"),
    ("duckdb", "oracle", "SELECT LOG2(x) FROM t", "LOG2"),
    ("postgres", "mysql", "SELECT CBRT(x) FROM t", "CBRT"),
    ("postgres", "trino", "SELECT COT(x) FROM t", "COT"),
    *[("duckdb", target, "SELECT FACTORIAL(x) FROM t", "FACTORIAL") for target in ("bigquery", "trino", "tsql", "mysql")],
    # Spark's list of a group's values (PostgreSQL's is its ARRAY_AGG without NULLs or [] of no rows).
    *[("spark", target, "SELECT COLLECT_LIST(a) FROM t", "COLLECT_LIST")
      for target in ("sqlite", "mysql", "singlestore", "tidb", "tsql", "fabric", "oracle", "teradata",
                     "redshift", "bigquery", "snowflake", "exasol", "vertica")],
    *[("postgres", target, "SELECT MODE() WITHIN GROUP (ORDER BY x) FROM t", "MODE")
      for target in ("sqlite", "mysql", "singlestore", "tidb", "bigquery", "oracle", "trino",
                     "presto", "athena", "redshift", "teradata", "hive")],
    *[("postgres", target, "SELECT OVERLAY(a PLACING b FROM 2) FROM t", "OVERLAY") for target in ("oracle", "bigquery")],
    *[("tsql", target, "SELECT QUOTENAME(a) FROM t", "QUOTENAME")
      for target in ("sqlite", "postgres", "mysql", "oracle", "bigquery", "snowflake", "duckdb", "trino", "spark")],
    *[("tsql", target, "SELECT SPACE(3) FROM t", "SPACE") for target in ("sqlite", "oracle", "trino", "athena", "bigquery")],
    *[("tsql", target, "SELECT PATINDEX('%x%', a) FROM t", "PATINDEX")
      for target in ("sqlite", "postgres", "mysql", "oracle", "bigquery", "duckdb", "trino", "snowflake", "spark")],
    *[("spark", target, f"SELECT {call} FROM t", call[:call.index("(")])
      for call in ("BASE64(a)", "HYPOT(x, y)", "RINT(x)") for target in ("sqlite", "mysql", "tsql", "oracle", "bigquery")],
    *[("spark", "postgres", f"SELECT {call} FROM t", call[:call.index("(")]) for call in ("BASE64(a)", "HYPOT(x, y)")],
    *[("spark", "trino", f"SELECT {call} FROM t", call[:call.index("(")]) for call in ("BASE64(a)", "RINT(x)")],
    *[("spark", target, "SELECT BASE64(a) FROM t", "BASE64") for target in ("snowflake", "presto")],
    *[("oracle", target, "SELECT VSIZE(a) FROM t", "VSIZE")
      for target in ("sqlite", "postgres", "mysql", "tsql", "bigquery", "duckdb", "trino", "snowflake", "spark")],
    # Where CONTAINS tests an array, a text's test and MySQL's spatial one are lacked.
    *[(source, target, sql, "CONTAINS") for target in ("trino", "athena", "vertica")
      for source, sql in (("snowflake", "SELECT CONTAINS(a, 'x') FROM t"), ("mysql", "SELECT CONTAINS(g, h) FROM t"))],
    # Calls the Trino family has under other names or not at all.
    *[(source, target, f"SELECT {call} FROM t", call[:call.index("(")].upper()) for target in ("trino", "presto", "athena")
      for source, call in (("bigquery", "ACOSH(f)"), ("postgres", "ASINH(f)"), ("duckdb", "ARG_MAX(a, x, 2)"),
                           ("duckdb", "ARG_MIN(a, x, 2)"), ("duckdb", "GAMMA(f)"), ("duckdb", "LGAMMA(f)"),
                           ("spark", "HYPOT(x, y)"), ("spark", "BROUND(f)"), ("clickhouse", "intDiv(x, y)"),
                           ("duckdb", "ORD(a)"),
                           ("postgres", "ASCII(a)"), ("postgres", "DIV(x, y)"), ("postgres", "REPEAT(a, 3)"),
                           ("postgres", "OCTET_LENGTH(a)"), ("postgres", "REGR_R2(y, x)"), ("postgres", "REGR_COUNT(y, x)"),
                           ("tsql", "STUFF(a, 2, 1, 'zz')"), ("tsql", "DATALENGTH(a)"))],
    # A call is found by its name in any case, a call beginning with SYSTEM$ by that row, and
    # a name the engines lack by their own table too; the note names the row.
    ("tsql", "postgres", "SELECT quotename(a) FROM t", "QUOTENAME"),
    ("snowflake", "duckdb", "SELECT Current_Region()", "CURRENT_REGION"),
    ("snowflake", "postgres", "SELECT system$clustering_information('t') FROM t", "system$clustering_information"),
    ("sqlite", "postgres", "SELECT quote(a) FROM t", "QUOTE"),
    ("postgres", "tsql", "SELECT levenshtein(a, b) FROM t", "LEVENSHTEIN"),
]



@pytest.mark.parametrize("source, target, sql, function", NOTED)
def test_a_function_the_target_lacks_is_refused_when_strict(m, source, target, sql, function):
    with pytest.raises(m.TranspileError, match=f"^{re.escape(f'Unsupported: {function} is not supported in {target_name(target)}')}$"):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


# At the default level the call is written and warned of once, also where the normalization
# warned of it before.
WARNED = [
    ("bigquery", "sqlite", "SELECT REGEXP_EXTRACT(a, 'x') FROM t", "REGEXP_EXTRACT"),
    ("oracle", "sqlite", "SELECT REGEXP_LIKE(a, 'x') FROM t", "REGEXP_LIKE"),
    ("oracle", "teradata", "SELECT a FROM t WHERE REGEXP_LIKE(a, 'x', 'n')", "REGEXP_LIKE"),
    ("postgres", "oracle", "SELECT LEFT(a, 2) FROM t", "LEFT"),
    # A strict T-SQL target refuses the ordered-set form before, by its own note.
    ("postgres", "tsql", "SELECT MODE() WITHIN GROUP (ORDER BY x) FROM t", "MODE"),
    ("postgres", "fabric", "SELECT MODE() WITHIN GROUP (ORDER BY x) FROM t", "MODE"),
]


@pytest.mark.parametrize("source, target, sql, function", WARNED)
def test_a_function_the_target_lacks_is_written_and_warned_once(m, source, target, sql, function):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        [text] = m.transpile(sql, read=source, write=target)
    assert f"{function}(" in text
    assert [str(w.message) for w in caught] == [f"{function} is not supported in {target_name(target)}"]


# Targets that have the function: no note, whatever level.
KEPT = [
    # The Trino family has these under these names.
    ("postgres", "trino", "SELECT REGR_SLOPE(y, x), REGR_INTERCEPT(y, x), COSH(f), TANH(f), CODEPOINT(a) FROM t"),
    ("oracle", "postgres", "SELECT REGEXP_LIKE(a, 'x', 'i'), REGEXP_COUNT(a, 'x'), REGEXP_INSTR(a, 'x') FROM t"),
    ("oracle", "mysql", "SELECT REGEXP_LIKE(a, 'x', 'i'), REGEXP_INSTR(a, 'x') FROM t"),
    ("oracle", "teradata", "SELECT REGEXP_INSTR(a, 'x'), REGEXP_SUBSTR(a, 'x'), REGEXP_COUNT(a, 'x') FROM t"),
    ("oracle", "snowflake", "SELECT REGEXP_COUNT(a, 'x'), REGEXP_INSTR(a, 'x') FROM t"),
    ("bigquery", "duckdb", "SELECT REGEXP_EXTRACT(a, 'x') FROM t"),
    ("postgres", "bigquery", "SELECT LEFT(a, 2), RIGHT(a, 2), REPEAT(a, 2), TRANSLATE(a, 'a', 'b'), COT(x) FROM t"),
    ("postgres", "mysql", "SELECT REVERSE(a), LEFT(a, 2), COT(x), LPAD(a, 3, 'x') FROM t"),
    ("postgres", "hive", "SELECT TRANSLATE(a, 'a', 'b'), REVERSE(a), FACTORIAL(x) FROM t"),
    ("postgres", "oracle", "SELECT TRANSLATE(a, 'a', 'b'), INITCAP(a), LPAD(a, 3, 'x'), REVERSE(a) FROM t"),
    ("postgres", "duckdb", "SELECT CBRT(x), FACTORIAL(x), GCD(x, y), LCM(x, y), SPLIT_PART(a, ',', 2) FROM t"),
    ("postgres", "snowflake", "SELECT SPLIT_PART(a, ',', 2), REVERSE(a), CBRT(x) FROM t"),
    ("postgres", "trino", "SELECT INITCAP(a), SPLIT_PART(a, ',', 2), CBRT(x) FROM t"),
    ("duckdb", "postgres", "SELECT CORR(x, y), REGR_SLOPE(y, x), SINH(x), ATANH(x), WIDTH_BUCKET(x, 0, 1, 2), "
                           "BIT_AND(x), BIT_XOR(x), STARTS_WITH(a, 'x') FROM t"),
    ("duckdb", "oracle", "SELECT CORR(x, y), REGR_SXX(y, x), SINH(x), WIDTH_BUCKET(x, 0, 1, 2) FROM t"),
    ("duckdb", "snowflake", "SELECT KURTOSIS(x), SKEWNESS(x), ASINH(x), ENDS_WITH(a, 'x') FROM t"),
    ("duckdb", "trino", "SELECT KURTOSIS(x), SKEWNESS(x), CORR(x, y), ENDS_WITH(a, 'x'), ARRAY_AGG(a) FROM t"),
    ("duckdb", "mysql", "SELECT BIT_AND(x), BIT_OR(x), BIT_XOR(x) FROM t"),
    ("duckdb", "tsql", "SELECT STARTS_WITH(a, 'x') FROM t"),
    *[("duckdb", target, "SELECT STARTS_WITH(a, 'x') FROM t") for target in ("sqlite", "mysql")],
    ("spark", "databricks", "SELECT COLLECT_LIST(a), BASE64(a), HYPOT(x, y), RINT(x), SPACE(n) FROM t"),
    ("spark", "hive", "SELECT COLLECT_LIST(a), BASE64(a), RINT(x) FROM t"),
    ("postgres", "duckdb", "SELECT MODE() WITHIN GROUP (ORDER BY x), OVERLAY(a PLACING b FROM 2) FROM t"),
    ("postgres", "tsql", "SELECT OVERLAY(a PLACING b FROM 2 FOR 1) FROM t"),
    ("mysql", "tsql", "SELECT SPACE(n) FROM t"),
    *[("snowflake", target, "SELECT MEDIAN(x) FROM t") for target in ("duckdb", "oracle", "redshift", "teradata", "spark",
                                                                    "databricks", "vertica", "exasol", "postgres")],
    # An array test written as the target's CONTAINS is its own.
    *[(source, target, sql) if (source, target) != ("spark", "athena") else
      pytest.param(source, target, sql, marks=pytest.mark.xfail(strict=True, reason="Spark's ARRAY_CONTAINS is written "
                                                                "as read into Athena, which has only CONTAINS"))
      for target in ("trino", "presto", "athena")
      for source, sql in (("clickhouse", "SELECT has(a, 1) FROM t"), ("spark", "SELECT ARRAY_CONTAINS(a, 1) FROM t"),
                          ("duckdb", "SELECT LIST_CONTAINS(a, 1) FROM t"))],
]


@pytest.mark.parametrize("source, target, sql", KEPT)
def test_no_note_where_the_target_has_the_function(m, source, target, sql):
    m.transpile(sql, read=source, write=target, unsupported_level="raise")


# Written forms built of calls the engines share, run there against the source engine's own
# value: Oracle's truth aggregates over ones and zeros (NULL values and filtered rows skipped,
# NULL of no rows), T-SQL's signed cube root of negative numbers.
RUN_AS_WRITTEN = [
    ("postgres", "oracle", "SELECT BOOL_AND(n > 0), BOOL_OR(n > 0), BOOL_AND(n > -9), BOOL_OR(n > 9) FROM vals",
     [(0, 1, 1, 0)]),
    ("postgres", "oracle",
     "SELECT BOOL_AND(n > 0) FILTER (WHERE n > 1), BOOL_OR(n < 0) FILTER (WHERE n >= 0) FROM vals", [(1, 0)]),
    ("postgres", "oracle", "SELECT BOOL_AND(n > 0), BOOL_OR(n > 0) FROM vals WHERE id > 9", [(None, None)]),
    ("postgres", "tsql", "SELECT CBRT(n) FROM vals ORDER BY id", [7 ** (1 / 3), -(7 ** (1 / 3)), None, 0, 3 ** (1 / 3)]),
    ("postgres", "tsql", "SELECT CBRT(x) FROM vals ORDER BY id",
     [2.5 ** (1 / 3), -(2.5 ** (1 / 3)), None, 0.5 ** (1 / 3), -(1.5 ** (1 / 3))]),
]


@pytest.mark.parametrize("source, target, sql, expected", RUN_AS_WRITTEN)
def test_written_forms_give_the_source_value(m, value_table, source, target, sql, expected):
    [text] = m.transpile(sql, read=source, write=target, unsupported_level="raise")
    want = known_values.expected_rows(expected)
    for engine, written in ((known_values.SOURCE_ENGINE[source], sql), ("postgres", text), ("sqlite", text)):
        found = known_values.normal_rows(value_table[engine].execute(written))
        assert len(found) == len(want) and all(map(compare.rows_agree, found, want)), (engine, written, found)
