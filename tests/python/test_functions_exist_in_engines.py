"""Every function the module writes without a note into DuckDB, PostgreSQL, MySQL (MariaDB
standing in) and SQLite exists there, for the arguments written: each function name the
module's tables know, called with arguments of plausible types in every other dialect and
transpiled into each engine's dialect at the default level; each text written without a note is
read back by the target's reader and prepared on the engine over a typed table. A call the
engine lacks is a fault; the counts of each target are printed. Then the translations the
check led to, run on the engines for their values."""

import pytest

from conftest import UNDER_ADDRESS_SANITIZER
from engines import compare, function_catalogues, known_values, servers
from engines.loading import SHORT_TEXT, rows_table

# The check is of the names written, which the sanitizer build writes alike; there it would
# take most of the suite's time.
pytestmark = pytest.mark.skipif(UNDER_ADDRESS_SANITIZER, reason="names only: the normal build checks them")

TARGETS = ("duckdb", "postgres", "mysql", "sqlite")

# Functions the target dialect has that the engine the tests start lacks, by the reason: no
# fault of a translation, and not noted.
OTHER_VERSIONS = {
    ("mysql", "REGEXP_LIKE"): "MySQL 8 has it; MariaDB matches with REGEXP",
    ("mysql", "REGEXP_REPLACE"): "MySQL 8's takes a position and an occurrence; MariaDB's three arguments",
    ("mysql", "JSON_TABLE"): "a table of a FROM clause in MySQL and MariaDB, which the sweep calls in a select list",
    ("postgres", "ERF"): "PostgreSQL 16 has it",
    ("sqlite", "UNHEX"): "SQLite 3.41 has it",
    ("sqlite", "OCTET_LENGTH"): "SQLite 3.43 has it",
    ("sqlite", "CONCAT_WS"): "SQLite 3.44 has it",
    ("sqlite", "IF"): "SQLite 3.48 has it",
}
# Written as another form by other work under way.
ELSEWHERE = {("duckdb", "SUBSTRING_INDEX"): "written as SPLIT_PART"}


@pytest.fixture(scope="module")
def engines():
    try:
        return {name: function_catalogues.engine(name) for name in TARGETS}
    except servers.ServerUnavailable as reason:
        pytest.skip(str(reason))


@pytest.mark.parametrize("target", TARGETS)
def test_every_function_written_without_a_note_exists_in_its_engine(m, engines, target):
    sweep = function_catalogues.Sweep(m, target, engines)
    faults = [lacked for lacked in sweep.lacked if (target, lacked[0].upper()) not in OTHER_VERSIONS | ELSEWHERE]
    counts = dict(sweep.counts, lacked=len(faults), **{"of other versions or work": len(sweep.lacked) - len(faults)})
    print(f"\n{target}: " + ", ".join(f"{name} {count}" for name, count in counts.items()))
    assert not sweep.failures, "\n".join(map(str, sweep.failures[:20]))
    by_function = {}
    for function, kind, message, text, (source, _, _, sql), _ in faults:
        by_function.setdefault((function.upper(), kind), (len(faults), source, sql, text, message))
    assert not by_function, "\n".join(f"{function} ({kind}): {source} {sql} -> {text}: {message}"
                                      for (function, kind), (_, source, sql, text, message) in by_function.items())


# ---- the translations, on the engines --------------------------------------------------------

VALUE_TABLE = rows_table(
    "functions_exist_in_engines", "parts",
    [("id", "INTEGER"), ("d", {"sqlite": "TEXT", "postgres": "DATE", "mysql": "DATE", "duckdb": "DATE"}),
     ("s", SHORT_TEXT), ("n", "INTEGER")],
    [(1, "2024-02-29", "ab", 7), (2, "2023-12-05", "xyz", -7), (3, "2024-07-01", None, None), (4, "2024-01-09", "", 0)])

# (source, SQL, expected value) over `parts`.
CASES = [
    # A part of a date is an integer in the source: PostgreSQL's NUMERIC and DuckDB's BIGINT
    # reach integer parameters cast.
    ("tsql", "SELECT DATEFROMPARTS(YEAR(d), MONTH(d), 1) FROM parts ORDER BY id",
     ["2024-02-01", "2023-12-01", "2024-07-01", "2024-01-01"]),
    ("mysql", "SELECT LPAD(s, DAY(d), '*'), REPEAT(s, MONTH(d) - 1) FROM parts ORDER BY id",
     [("*" * 27 + "ab", "ab"), ("**xyz", "xyz" * 11), (None, None), ("*" * 9, "")]),
    ("tsql", "SELECT LEFT(s, DAY(d) - 1), CHAR(DAY(d) + 64) FROM parts ORDER BY id",
     [("ab", "]"), ("xyz", "E"), (None, "A"), ("", "I")]),
    ("spark", "SELECT FACTORIAL(MONTH(d)) FROM parts ORDER BY id", [2, 479001600, 5040, 1]),
    # PostgreSQL's bitwise operators take no NUMERIC, which its EXTRACT and DIV give.
    ("spark", "SELECT ~MONTH(d), DAY(d) & 6, (n div 2) ^ 1, DAYOFWEEK(d) | 8 FROM parts ORDER BY id",
     [(-3, 4, 2, 13), (-13, 4, -4, 11), (-8, 0, None, 10), (-2, 0, 1, 11)]),
    ("databricks", "SELECT LAG(MONTH(d)) OVER (ORDER BY id) | 1, ~IF(n > 0, DAY(d), 0) FROM parts ORDER BY id",
     [(None, -30), (3, -1), (13, -1), (7, -1)]),
    ("spark", "SELECT CAST(NVL2(s, LENGTH(s), 0) AS BOOLEAN), CAST(IF(n > 0, n, MONTH(d) - 1) AS BOOLEAN) FROM parts "
     "ORDER BY id", [(True, True), (True, True), (False, True), (False, False)]),
    # A number cast to BOOLEAN is its truth: MySQL has no such cast, SQLite's keeps the number
    # and PostgreSQL's takes an INT only.
    ("hive", "SELECT CAST(DAY(d) - 1 AS BOOLEAN), CAST(n % 2 AS BOOLEAN), CAST(n div 7 AS BOOLEAN) FROM parts ORDER BY id",
     [(True, True, True), (True, True, True), (False, None, None), (True, False, False)]),
    # A choice of such numbers (Spark's div a BIGINT, PostgreSQL's DIV and EXTRACT a NUMERIC).
    ("spark", "SELECT CAST(IFNULL(n div 4, id) AS BOOLEAN), CAST(NULLIF(n div 4, 1) AS BOOLEAN), "
              "CAST(GREATEST(id, WEEKOFYEAR(d)) AS BOOLEAN) FROM parts ORDER BY id",
     [(True, None, True), (True, True, True), (True, None, True), (False, False, True)]),
    ("databricks", "SELECT CAST(MIN(IFNULL(n, DAYOFWEEK(d))) AS BOOLEAN) FROM parts", True),
    # The choice's own choice of columns (NVL2's CASE, IF) beside a number is one too.
    ("spark", "SELECT CAST(IFNULL(NVL2(s, n, n), WEEKOFYEAR(d)) AS BOOLEAN), "
              "CAST(COALESCE(IF(id > 2, n, id), WEEKOFYEAR(d) - 27) AS BOOLEAN) FROM parts ORDER BY id",
     [(True, True), (True, True), (True, False), (False, False)]),
    # NULLIF's column is compared with a number, so is one (PostgreSQL's EXTRACT a NUMERIC).
    ("spark", "SELECT CAST(NULLIF(id, QUARTER(d)) AS BOOLEAN), CAST(NULLIF(n, QUARTER(d)) AS BOOLEAN) FROM parts ORDER BY id",
     [(None, True), (True, True), (None, None), (True, False)]),
    ("spark", "SELECT CAST(SUM(n) AS BOOLEAN), CAST(COUNT(s) AS BOOLEAN), COUNT_IF(CAST(MONTH(d) - 1 AS BOOLEAN)) FROM parts",
     [(False, True, 3)]),
    # SQLite's integer cast of a text is a BIGINT elsewhere, which DuckDB's CHR takes as an INT.
    ("sqlite", "SELECT CHAR(CAST(STRFTIME('%d', d) AS INTEGER) + 64, CAST(STRFTIME('%m', d) AS INTEGER) + 64) "
     "FROM parts ORDER BY id", ["]B", "EL", "AG", "IA"]),
    # ClickHouse's dateDiff counts the boundaries crossed; its round takes a double's tie to
    # the even neighbour; PostgreSQL's TO_HEX takes no bytes.
    ("clickhouse", "SELECT dateDiff('month', toStartOfYear(d), d), dateDiff('year', d, CAST('2025-01-01' AS Date)) "
     "FROM parts ORDER BY id", [(1, 1), (11, 2), (6, 1), (0, 1)]),
    ("clickhouse", "SELECT round(CAST(n AS Float64) / 14) FROM parts ORDER BY id", [0, 0, None, 0]),
    ("clickhouse", "SELECT round(-0.5), round(2.5) FROM parts WHERE id = 1", [(0, 2)]),
    # A sum of doubles is one, which round takes to the even neighbour too.
    ("clickhouse", "SELECT id, round(sum(-0.5)), round(sum(2.5) OVER (ORDER BY id ROWS UNBOUNDED PRECEDING)) FROM parts "
     "GROUP BY id ORDER BY id", [(1, 0, 2), (2, 0, 5), (3, 0, 8), (4, 0, 10)]),
    # MariaDB's AVG of a whole number over a window is held to that number's width.
    ("databricks", "SELECT id, AVG(YEAR(d) div 2) OVER (ORDER BY id ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW), "
     "AVG(ASCII(s)) OVER (ORDER BY id) FROM parts ORDER BY id",
     [(1, 1012.0, 97.0), (2, 1011.5, 108.5), (3, 1011.6666666666666, 108.5), (4, 1011.75, 72.33333333333333)]),
    # So is a cut average of integers (Redshift's, T-SQL's) beside a DISTINCT aggregate or a
    # GROUP_CONCAT, the groups sorted by a computed key: there AVG(NULLIF(12, n)) is 9.999999999999.
    ("redshift", "SELECT id, AVG(NULLIF(12, n)), COUNT(DISTINCT s) FROM parts GROUP BY id ORDER BY -id",
     [(4, 12, 1), (3, 12, 0), (2, 12, 1), (1, 12, 1)]),
    ("tsql", "SELECT id, AVG(NULLIF(12, n)), STRING_AGG(s, ',') FROM parts GROUP BY id ORDER BY -id",
     [(4, 12, ""), (3, 12, None), (2, 12, "xyz"), (1, 12, "ab")]),
    # Spark's quotient of integers is a double, and MIN's, MAX's and LAG's of one too: PostgreSQL
    # rounds to places a NUMERIC only.
    ("databricks", "SELECT ROUND(MIN(MONTH(d) / 4), 0), ROUND(MAX(TRY_DIVIDE(-1, 2)), 0) FROM parts", [(0.0, -1.0)]),
    ("hive", "SELECT id, ROUND(LAG(YEAR(d) / -4) OVER (ORDER BY id), -1) FROM parts ORDER BY id",
     [(1, None), (2, -510.0), (3, -510.0), (4, -510.0)]),
    # A containment test as text is the source's true or false.
    ("spark", "SELECT CAST(CONTAINS(s, 'b') AS STRING) FROM parts ORDER BY id", ["true", "false", None, "false"]),
    ("clickhouse", "SELECT lower(hex(MD5(s))) FROM parts WHERE id = 1", "187ef4436122d1cc2f40dc2b92f0eba0"),
    # SQLite's quarter and week are whole numbers, which Hive's / divides as doubles.
    ("hive", "SELECT SUM(QUARTER(d) / 2), SUM(WEEKOFYEAR(d) / 2) FROM parts", [(4.5, 43.5)]),
    ("databricks", "SELECT COUNT_IF(CAST(DATEDIFF(DAY, DATE'2024-01-09', d) AS BOOLEAN)) FROM parts", 3),
    # GREATEST and LEAST of one value are the value of each row, not SQLite's aggregates.
    ("duckdb", "SELECT GREATEST(n), LEAST(n) FROM parts ORDER BY id", [(7, 7), (-7, -7), (None, None), (0, 0)]),
    ("snowflake", "SELECT GREATEST_IGNORE_NULLS(n) FROM parts ORDER BY id", [7, -7, None, 0]),
]

# The targets that note a case.
REFUSED = {
    ("mysql", "SELECT LPAD(s, DAY(d), '*'), REPEAT(s, MONTH(d) - 1) FROM parts ORDER BY id"): {
        "sqlite": "Unsupported: LPAD is not supported in sqlite"},
    ("clickhouse", "SELECT lower(hex(MD5(s))) FROM parts WHERE id = 1"): {
        "sqlite": "Unsupported: LOWER of a text that may hold letters past ASCII, which the dialects case otherwise; "
                  "MD5 is not supported in sqlite"},
    ("spark", "SELECT FACTORIAL(MONTH(d)) FROM parts ORDER BY id"): {
        "sqlite": "Unsupported: FACTORIAL is not supported in sqlite",
        "mysql": "Unsupported: FACTORIAL is not supported in mysql"},
    ("sqlite", "SELECT CHAR(CAST(STRFTIME('%d', d) AS INTEGER) + 64, CAST(STRFTIME('%m', d) AS INTEGER) + 64) "
     "FROM parts ORDER BY id"): {
        "postgres": "Unsupported: SQLite's CHAR of a code that may be NULL, which it reads as 0, is not supported in postgresql"},
}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE)


# DuckDB's distinct list of a group, read from DuckDB: PostgreSQL's array of it is ARRAY_AGG.
def test_an_array_of_a_group_is_postgresqls_array_agg(m, value_table):
    [text] = m.transpile("SELECT ARRAY_UNIQUE_AGG(s) FROM parts", read="duckdb", write="postgres",
                         unsupported_level="raise")
    assert text == "SELECT ARRAY_AGG(DISTINCT s) FILTER(WHERE NOT s IS NULL) FROM parts"
    [(values,)] = value_table["postgres"].execute(text)
    assert sorted(values) == ["", "ab", "xyz"]


# Calls whose arguments a rule reads by position, of fewer arguments than it reads: each is
# refused or written, in a child interpreter that a crash would end.
def test_calls_of_too_few_arguments_are_written_or_refused(isolated):
    isolated("""
        calls = [("mysql", name + "()") for name in ("MAKETIME", "DATEFROMPARTS", "TIMEFROMPARTS", "MAKE_TIMESTAMP")]
        calls += [("oracle", "TRANSLATE(s)"), ("oracle", "SUBSTR(s)"), ("oracle", "REPLACE(s)")]
        for source, call in calls:
            for target in ("sqlite", "postgres", "mysql", "duckdb", "tsql", "snowflake"):
                try:
                    m.transpile(f"SELECT {call} FROM t", read=source, write=target)
                except (m.ParseError, m.TranspileError, m.GenerateError):
                    pass
    """)


# BigQuery's safe arithmetic is written where the target has it and noted elsewhere.
@pytest.mark.parametrize("target, text", [
    ("spark", "SELECT TRY_ADD(a, b), TRY_SUBTRACT(a, b), TRY_MULTIPLY(a, b) FROM t"),
    ("bigquery", "SELECT SAFE_ADD(a, b), SAFE_SUBTRACT(a, b), SAFE_MULTIPLY(a, b) FROM t"),
])
def test_safe_arithmetic_into_targets_that_have_it(m, target, text):
    sql = "SELECT SAFE_ADD(a, b), SAFE_SUBTRACT(a, b), SAFE_MULTIPLY(a, b) FROM t"
    assert m.transpile(sql, read="bigquery", write=target, unsupported_level="raise") == [text]


@pytest.mark.parametrize("target", ["postgres", "duckdb", "mysql", "sqlite"])
def test_safe_arithmetic_is_noted_where_the_target_lacks_it(m, target):
    with pytest.raises(m.TranspileError, match="^Unsupported: SAFE_ADD is not supported in "):
        m.transpile("SELECT SAFE_ADD(a, b) FROM t", read="bigquery", write=target, unsupported_level="raise")
