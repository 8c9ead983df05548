"""Functions of Redshift, Teradata, Exasol, Vertica, HANA, Druid, Dremio, Drill, Materialize,
RisingWave, CockroachDB, SingleStore, TiDB, Doris, StarRocks, DataFusion, Dune and Tableau
that the parser keeps as plain calls: written as the target's own equivalent where one is
exact (run on the engines: the value the source documents), else kept as written and noted
("<FUNCTION> is not supported in <target>", a warning at the default level, an error when
strict). A target that has the function gets no note."""

import pytest

from engines import known_values
from engines.value_table import value_table
from transpiled import assert_written_by_name_and_noted, target_name

VALUE_TABLE = value_table("fidelity_other_source_functions")



def _noted(feature, *targets):
    return {t: f"Unsupported: {feature} is not supported in {target_name(t)}" for t in targets}


ENGINES = ("sqlite", "postgres", "mysql")

# (source, SQL, the value the source gives) over `vals`, whose s holds 'abc', '', NULL, 'ab  '
# and 'Hello World' and n 7, -7, NULL, 0 and 3.
CASES = [
    # ZEROIFNULL and NULLIFZERO: COALESCE(n, 0) and NULLIF(n, 0).
    ("teradata", "SELECT ZEROIFNULL(n), NULLIFZERO(n) FROM vals ORDER BY id",
     [(7, 7), (-7, -7), (0, None), (0, None), (3, 3)]),
    ("exasol", "SELECT ZEROIFNULL(n) + 1, NULLIFZERO(n) FROM vals ORDER BY id",
     [(8, 7), (-6, -7), (1, None), (1, None), (4, 3)]),
    # Spark 4 and Databricks have them too.
    ("spark", "SELECT ZEROIFNULL(n), NULLIFZERO(n) FROM vals ORDER BY id",
     [(7, 7), (-7, -7), (0, None), (0, None), (3, 3)]),
    ("databricks", "SELECT NULLIFZERO(ZEROIFNULL(n)) FROM vals ORDER BY id", [7, -7, None, None, 3]),
    # Teradata's OREPLACE is REPLACE, its OTRANSLATE Oracle's TRANSLATE (a character without a
    # counterpart is dropped).
    ("teradata", "SELECT OREPLACE(s, 'b', 'xy') FROM vals ORDER BY id", ["axyc", "", None, "axy  ", "Hello World"]),
    ("teradata", "SELECT OTRANSLATE(s, 'lo', 'L') FROM vals ORDER BY id", ["abc", "", None, "ab  ", "HeLL WrLd"]),
    # INDEX is 0 where the text is nowhere; CHARACTERS and CHARS count trailing blanks.
    ("teradata", "SELECT INDEX(s, 'b'), INDEX(s, 'o') FROM vals ORDER BY id",
     [(2, 0), (0, 0), (None, None), (2, 0), (0, 5)]),
    ("teradata", "SELECT CHARACTERS(s), CHARS(s) FROM vals ORDER BY id", [(3, 3), (0, 0), (None, None), (4, 4), (11, 11)]),
    # STRTOK passes over empty tokens and gives NULL past the last; each delimiter stands for
    # itself, a metacharacter too.
    ("teradata", "SELECT STRTOK(s, ' ', 1), STRTOK(s, ' l', 2) FROM vals ORDER BY id",
     [("abc", None), (None, None), (None, None), ("ab", None), ("Hello", "o")]),
    ("teradata", "SELECT STRTOK(',a,,b.c', ',.', 2), STRTOK('a-b]c^d', '-]^', 4), STRTOK('a,b', ',', 3), "
                 "STRTOK('a|b', '|', 2)", [("b", "d", None, "b")]),
    # The estimate of distinct values: the exact count is within its bound.
    ("exasol", "SELECT APPROXIMATE_COUNT_DISTINCT(n) FROM vals", 4),
    ("vertica", "SELECT APPROXIMATE_COUNT_DISTINCT(s) FROM vals", 4),
    # Vertica's and Fabric's two-argument ISNULL is COALESCE.
    ("vertica", "SELECT ISNULL(s, 'none'), ISNULL(n, 0) FROM vals WHERE id = 3", [("none", 0)]),
    ("vertica", "SELECT ISNULL(s, 'none') FROM vals WHERE id = 2", ""),
    ("fabric", "SELECT ISNULL(n, -1) FROM vals ORDER BY id", [7, -7, -1, 0, 3]),
    # Fabric's statistics, its own names or the standard's, are the statistics the targets name.
    ("fabric", "SELECT VAR_SAMP(n), VAR(n), STDEV(n) * STDEV(n), STDDEV_SAMP(n) * STDDEV_SAMP(n) FROM vals WHERE n > 0",
     [(8, 8, 8, 8)]),
    # E(), the base of the natural logarithm, as EXP(1).
    ("dremio", "SELECT FLOOR(E() * 1000)", 2718),
    ("starrocks", "SELECT FLOOR(E() * 1000000) - 2718000", 281),
    # Doris's and StarRocks's steps of a unit: a month's keeps the day, or the month's last.
    ("doris", "SELECT DAYS_ADD(DATE '2024-01-31', 1), MONTHS_ADD(DATE '2024-01-31', 1), YEARS_SUB(DATE '2024-02-29', 1)",
     [("2024-02-01", "2024-02-29", "2023-02-28")]),
    ("starrocks", "SELECT MONTHS_SUB(DATE '2024-03-31', 1), WEEKS_ADD(DATE '2024-12-30', 1), DAYS_SUB(DATE '2024-03-01', 1)",
     [("2024-02-29", "2025-01-06", "2024-02-29")]),
    ("starrocks", "SELECT HOURS_ADD(CAST('2024-01-31 23:00:00' AS DATETIME), 2), "
                  "MINUTES_SUB(CAST('2024-01-01 00:10:00' AS DATETIME), 20), SECONDS_ADD(CAST('2024-01-01 00:00:00' AS DATETIME), 61)",
     [("2024-02-01 01:00:00", "2023-12-31 23:50:00", "2024-01-01 00:01:01")]),
    # Bitwise functions as the operators; Exasol's of two values are no aggregates.
    ("teradata", "SELECT BITAND(n, 3), BITOR(n, 8), BITXOR(n, 1), BITNOT(n) FROM vals WHERE id = 1", [(3, 15, 6, -8)]),
    ("starrocks", "SELECT BITAND(n, 3), BITNOT(n) FROM vals WHERE id = 2", [(1, 6)]),
    ("exasol", "SELECT BIT_AND(n, 3), BIT_OR(n, 8), BIT_XOR(n, 1), MID(s, 2, 1) FROM vals WHERE id = 1", [(3, 15, 6, "b")]),
    ("doris", "SELECT POSITIVE(n), NEGATIVE(n), SQUARE(n) FROM vals WHERE id = 2", [(-7, 7, 49)]),
    ("tableau", "SELECT MID(s, 2), MID(s, 2, 2) FROM vals WHERE id = 5", [("ello World", "el")]),
    # Teradata's OADD_MONTHS takes a month's last day to the last day of the new month, another
    # day as ADD_MONTHS does (cut to the month's end).
    ("teradata", "SELECT OADD_MONTHS(DATE '2024-02-29', 1), OADD_MONTHS(DATE '2024-01-30', 1), "
                 "OADD_MONTHS(DATE '2024-03-31', -1), OADD_MONTHS(DATE '2023-02-28', 12), OADD_MONTHS(DATE '2024-01-15', 13)",
     [("2024-03-31", "2024-02-29", "2024-02-29", "2024-02-29", "2025-02-15")]),
    # Teradata's weekday counts from Sunday 1; Exasol's week steps keep a DATE.
    ("teradata", "SELECT TD_DAY_OF_WEEK(DATE '2024-01-01'), TD_DAY_OF_WEEK(DATE '2024-01-07'), "
                 "TD_DAY_OF_WEEK(DATE '2024-01-13')", [(2, 1, 7)]),
    ("exasol", "SELECT ADD_WEEKS(DATE '2024-01-01', 1), ADD_WEEKS(DATE '2024-03-01', -2)", [("2024-01-08", "2024-02-16")]),
    # Teradata's TO_NUMBER is a NUMBER, exact: ten 0.1 make 1 (as doubles 0.9999999999999999).
    # A sum of a decimal and a cut to places is exact too, SQLite's sum of doubles rounded to
    # the places it has (0.3 - TRUNC(0.25, 1) is 0.1).
    ("teradata", "SELECT FLOOR(SUM(TO_NUMBER('0.1'))), FLOOR(SUM(0.3 - TRUNC(0.25, 1))), "
                 "FLOOR(SUM(TO_NUMBER('0.3') - TRUNC(0.25, 1))) FROM vals a CROSS JOIN vals b WHERE b.id <= 2",
     [(1, 1, 1)]),
    # Functions no engine has, noted on each.
    ("redshift", "SELECT STRTOL('ff', 16)", 255),
    ("teradata", "SELECT REGEXP_SIMILAR(s, 'a.*') FROM vals WHERE id = 1", 1),
    ("exasol", "SELECT UNICODECHR(65)", "A"),
    ("vertica", "SELECT RANDOMINT(1)", 0),
    ("vertica", "SELECT REGEXP_ILIKE(s, 'A') FROM vals WHERE id = 1", True),
    ("druid", "SELECT CONTAINS_STRING(s, 'b') FROM vals WHERE id = 1", True),
    ("cockroachdb", "SELECT TO_ENGLISH(12)", "one-two"),
    ("tidb", "SELECT TIDB_VERSION() IS NULL", False),
    ("materialize", "SELECT MZ_VERSION() IS NULL", False),
    ("doris", "SELECT STRLEFT(s, 2) FROM vals WHERE id = 1", "ab"),
    ("singlestore", "SELECT SIGMOID(0)", 0.5),
    ("datafusion", "SELECT ARROW_TYPEOF(1)", "Int64"),
    ("tableau", "SELECT ZN(n) FROM vals WHERE id = 3", 0),
]

NO_ENGINE_HAS = {
    ("redshift", "SELECT STRTOL('ff', 16)"): "STRTOL",
    ("teradata", "SELECT REGEXP_SIMILAR(s, 'a.*') FROM vals WHERE id = 1"): "REGEXP_SIMILAR",
    ("exasol", "SELECT UNICODECHR(65)"): "UNICODECHR",
    ("vertica", "SELECT RANDOMINT(1)"): "RANDOMINT",
    ("vertica", "SELECT REGEXP_ILIKE(s, 'A') FROM vals WHERE id = 1"): "REGEXP_ILIKE",
    ("druid", "SELECT CONTAINS_STRING(s, 'b') FROM vals WHERE id = 1"): "CONTAINS_STRING",
    ("cockroachdb", "SELECT TO_ENGLISH(12)"): "TO_ENGLISH",
    ("tidb", "SELECT TIDB_VERSION() IS NULL"): "TIDB_VERSION",
    ("materialize", "SELECT MZ_VERSION() IS NULL"): "MZ_VERSION",
    ("doris", "SELECT STRLEFT(s, 2) FROM vals WHERE id = 1"): "STRLEFT",
    ("singlestore", "SELECT SIGMOID(0)"): "SIGMOID",
    ("datafusion", "SELECT ARROW_TYPEOF(1)"): "ARROW_TYPEOF",
    ("tableau", "SELECT ZN(n) FROM vals WHERE id = 3"): "ZN",
}

REFUSED = {
    ("fabric", "SELECT VAR_SAMP(n), VAR(n), STDEV(n) * STDEV(n), STDDEV_SAMP(n) * STDDEV_SAMP(n) FROM vals WHERE n > 0"): {
        "sqlite": "Unsupported: the STDDEV and VARIANCE family is not supported in sqlite"},
    ("teradata", "SELECT OTRANSLATE(s, 'lo', 'L') FROM vals ORDER BY id"): _noted("TRANSLATE", "sqlite", "mysql"),
    **{case[:2]: _noted("STRTOK", "sqlite", "mysql") for case in CASES if "STRTOK" in case[1]},
    **{case: _noted(function, *ENGINES) for case, function in NO_ENGINE_HAS.items()},
    # DuckDB's TYPEOF names its own types, and types a literal otherwise.
    ("datafusion", "SELECT ARROW_TYPEOF(1)"): _noted("ARROW_TYPEOF", *ENGINES, "duckdb"),
}
# DuckDB has no reading of a text in another base, no spelling of digits and no other
# engine's version.
for _case in (("redshift", "SELECT STRTOL('ff', 16)"), ("cockroachdb", "SELECT TO_ENGLISH(12)"),
              ("tidb", "SELECT TIDB_VERSION() IS NULL"), ("materialize", "SELECT MZ_VERSION() IS NULL")):
    REFUSED[_case] |= _noted(NO_ENGINE_HAS[_case], "duckdb")

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, {})


# (source, target, SQL, text): the target's equivalent, where no test engine runs.
WRITTEN = [
    ("teradata", "duckdb", "SELECT ZEROIFNULL(x), NULLIFZERO(x) FROM t", "SELECT COALESCE(x, 0), NULLIF(x, 0) FROM t"),
    ("exasol", "oracle", "SELECT ZEROIFNULL(x) FROM t", "SELECT COALESCE(x, 0) FROM t"),
    # An older Spark lacks them: written as COALESCE and NULLIF there.
    ("teradata", "spark", "SELECT ZEROIFNULL(x), NULLIFZERO(x) FROM t", "SELECT COALESCE(x, 0), NULLIF(x, 0) FROM t"),
    ("exasol", "trino", "SELECT APPROXIMATE_COUNT_DISTINCT(x) FROM t", "SELECT APPROX_DISTINCT(x) FROM t"),
    ("exasol", "snowflake", "SELECT APPROXIMATE_COUNT_DISTINCT(x) FROM t", "SELECT APPROX_COUNT_DISTINCT(x) FROM t"),
    ("vertica", "trino", "SELECT APPROXIMATE_COUNT_DISTINCT(x) FROM t", "SELECT APPROX_DISTINCT(x) FROM t"),
    ("exasol", "vertica", "SELECT APPROXIMATE_COUNT_DISTINCT(x) FROM t", "SELECT APPROXIMATE_COUNT_DISTINCT(x) FROM t"),
    ("fabric", "oracle", "SELECT ISNULL(a, b) FROM t", "SELECT NVL(a, b) FROM t"),
    ("doris", "tsql", "SELECT E() FROM t", "SELECT EXP(1) FROM t"),
    ("trino", "postgres", "SELECT e() FROM t", "SELECT EXP(1) FROM t"),
    ("trino", "presto", "SELECT e() FROM t", "SELECT E() FROM t"),
    ("doris", "bigquery", "SELECT DAYS_ADD(d, 1), HOURS_SUB(d, n) FROM t",
     "SELECT DATE_ADD(d, INTERVAL 1 DAY), DATE_SUB(d, INTERVAL n HOUR) FROM t"),
    ("starrocks", "doris", "SELECT MONTHS_ADD(d, 1) FROM t", "SELECT MONTHS_ADD(d, 1) FROM t"),
    ("drill", "spark", "SELECT E() FROM t", "SELECT E() FROM t"),
    ("fabric", "tsql", "SELECT ISNULL(a, b) FROM t", "SELECT ISNULL(a, b) FROM t"),
    ("teradata", "bigquery", "SELECT OREPLACE(a, 'b', 'c'), INDEX(a, 'b'), CHARS(a) FROM t",
     "SELECT REPLACE(a, 'b', 'c'), INSTR(a, 'b'), LENGTH(a) FROM t"),
    ("teradata", "oracle", "SELECT OTRANSLATE(a, 'ab', 'c'), INDEX(a, 'b') FROM t",
     "SELECT TRANSLATE(a, 'ab', 'c'), INSTR(a, 'b') FROM t"),
    # The dialects that have the calls keep them.
    ("teradata", "teradata", "SELECT ZEROIFNULL(x), OREPLACE(a, 'b', 'c'), INDEX(a, 'b'), CHARACTERS(a) FROM t",
     "SELECT ZEROIFNULL(x), OREPLACE(a, 'b', 'c'), INDEX(a, 'b'), CHARACTERS(a) FROM t"),
    ("teradata", "exasol", "SELECT ZEROIFNULL(x) FROM t", "SELECT ZEROIFNULL(x) FROM t"),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_written_as_the_targets_equivalent(m, source, target, sql, text):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [text]


# Another dialect's E() is a function of its user's, and another dialect's INDEX is not
# Teradata's: written as read, and noted where the target has no function of the name.
@pytest.mark.parametrize("source, target, sql, name", [
    ("postgres", "mysql", "SELECT E() FROM t", "E"),
    ("exasol", "postgres", "SELECT INDEX(a, 'b') FROM t", "INDEX"),
])
def test_another_dialects_call_is_written_as_read_and_noted_where_the_target_lacks_it(m, source, target, sql, name):
    assert m.transpile(sql, read=source, write=target, unsupported_level="ignore") == [sql]
    with pytest.raises((m.TranspileError, m.GenerateError), match=f"{name} is not supported"):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


# (source, SQL of one call, the function noted, targets outside the engines that lack it).
NOTED = [
    ("redshift", "SELECT STRTOL(a, 16) FROM t", "STRTOL", ("snowflake", "bigquery", "duckdb", "tsql", "athena")),
    ("redshift", "SELECT DEXP(f) FROM t", "DEXP", ("sqlite", "mysql", "duckdb", "oracle")),
    ("teradata", "SELECT HASHROW(a) FROM t", "HASHROW", ("snowflake", "oracle", "tsql", "duckdb", "spark")),
    ("teradata", "SELECT STRTOK(a, ',', 2) FROM t", "STRTOK", ("oracle", "tsql", "bigquery")),
    ("teradata", "SELECT SKEW(x) FROM t", "SKEW", ("postgres", "trino", "mysql")),
    ("exasol", "SELECT HASH_SHA1(a) FROM t", "HASH_SHA1", ("postgres", "teradata", "snowflake", "vertica")),
    ("exasol", "SELECT BIT_CHECK(x, 1) FROM t", "BIT_CHECK", ("teradata", "oracle", "duckdb")),
    ("exasol", "SELECT EDIT_DISTANCE(a, 'b') FROM t", "EDIT_DISTANCE", ("sqlite", "snowflake", "teradata")),
    ("vertica", "SELECT BITCOUNT(x) FROM t", "BITCOUNT", ("postgres", "exasol", "trino")),
    ("vertica", "SELECT APPROXIMATE_MEDIAN(x) FROM t", "APPROXIMATE_MEDIAN", ("snowflake", "duckdb", "spark")),
    ("hana", "SELECT RECORD_COUNT('t') FROM t", "RECORD_COUNT", ("postgres", "oracle", "duckdb")),
    ("druid", "SELECT TIME_FLOOR(ts, 'P1D') FROM t", "TIME_FLOOR", ("postgres", "clickhouse", "snowflake")),
    ("druid", "SELECT LATEST(a) FROM t", "LATEST", ("postgres", "mysql", "bigquery")),
    ("dremio", "SELECT REPEATSTR(a, 3) FROM t", "REPEATSTR", ("postgres", "snowflake", "duckdb")),
    ("drill", "SELECT NEARESTDATE(ts, 'WEEK') FROM t", "NEARESTDATE", ("postgres", "trino", "spark")),
    ("materialize", "SELECT MZ_NOW() FROM t", "MZ_NOW", ("postgres", "risingwave", "cockroachdb")),
    ("risingwave", "SELECT PROCTIME() FROM t", "PROCTIME", ("postgres", "materialize", "duckdb")),
    ("cockroachdb", "SELECT UNIQUE_ROWID() FROM t", "UNIQUE_ROWID", ("postgres", "materialize", "mysql")),
    ("cockroachdb", "SELECT XOR_AGG(x) FROM t", "XOR_AGG", ("postgres", "duckdb", "sqlite")),
    ("singlestore", "SELECT DOT_PRODUCT(a, b) FROM t", "DOT_PRODUCT", ("mysql", "tidb", "duckdb")),
    ("tidb", "SELECT TIDB_VERSION() FROM t", "TIDB_VERSION", ("mysql", "singlestore", "doris")),
    ("doris", "SELECT MURMUR_HASH3_32(a) FROM t", "MURMUR_HASH3_32", ("mysql", "tidb", "spark")),
    ("starrocks", "SELECT MULTI_DISTINCT_COUNT(x) FROM t", "MULTI_DISTINCT_COUNT", ("mysql", "postgres", "clickhouse")),
    ("datafusion", "SELECT ARROW_CAST(x, 'Int64') FROM t", "ARROW_CAST", ("duckdb", "postgres", "spark")),
    ("dune", "SELECT KECCAK(b) FROM t", "KECCAK", ("trino", "athena", "postgres")),
    ("tableau", "SELECT COUNTD(a) FROM t", "COUNTD", ("postgres", "snowflake", "tsql")),
    ("tableau", "SELECT FIND(a, 'b') FROM t", "FIND", ("sqlite", "postgres", "mysql")),
    # Another dialect's DAYS_ADD is not read as Doris's.
    ("exasol", "SELECT DAYS_ADD(d, 1) FROM t", "DAYS_ADD", ("postgres", "sqlite")),
    ("drill", "SELECT HAMMING_DISTANCE(a, b) FROM t", "HAMMING_DISTANCE", ("postgres", "snowflake", "duckdb")),
    ("druid", "SELECT SAFE_DIVIDE(x, y) FROM t", "SAFE_DIVIDE", ("sqlite", "postgres", "mysql")),
]


# Into SQLite a sum of a NUMBER whose places do not show (of a text column) cannot be rounded
# to its places before the cut, and is noted; of a number's text it is.
@pytest.mark.parametrize("source", ["teradata", "oracle"])
def test_a_cut_sum_of_a_number_of_unknown_places_into_sqlite_is_noted(m, source):
    with pytest.raises(m.TranspileError, match="a cut sum of a NUMBER whose places do not show"):
        m.transpile("SELECT FLOOR(SUM(TO_NUMBER(a))) FROM t", read=source, write="sqlite", unsupported_level="raise")
    assert m.transpile("SELECT FLOOR(SUM(TO_NUMBER('1.2345'))) FROM t", read=source, write="sqlite",
                       unsupported_level="raise") == ["SELECT FLOOR(ROUND(SUM(CAST('1.2345' AS DECIMAL)), 4)) FROM t"]


@pytest.mark.parametrize("source, sql, function, targets", NOTED)
def test_kept_and_noted_where_the_target_lacks_it(source, sql, function, targets):
    for target in targets:
        assert_written_by_name_and_noted(source, target, sql, function)


# (source, SQL, targets that have every call in it): no note, whatever the level.
KEPT = [
    ("redshift", "SELECT DEXP(f), DLOG10(f), DPOW(f, 2) FROM t", ("postgres",)),
    ("teradata", "SELECT STRTOK(a, ',', 2), EDITDISTANCE(a, 'b') FROM t", ("snowflake",)),
    ("teradata", "SELECT SHIFTLEFT(x, 1) FROM t", ("spark", "hive", "databricks")),
    ("exasol", "SELECT HASH_MD5(a), ADD_DAYS(d, 1), DAYS_BETWEEN(d, d) FROM t", ("hana",)),
    ("exasol", "SELECT EDIT_DISTANCE(a, 'b') FROM t", ("vertica", "bigquery")),
    ("vertica", "SELECT BITCOUNT(x) FROM t", ("hana",)),
    ("doris", "SELECT DAYS_ADD(d, 1), MURMUR_HASH3_32(a) FROM t", ("starrocks",)),
    ("starrocks", "SELECT WEEK_ISO(d) FROM t", ("vertica", "doris")),
    ("singlestore", "SELECT JSON_EXTRACT_STRING(a, 'k') FROM t", ("duckdb",)),
    ("tableau", "SELECT TODAY() FROM t", ("duckdb",)),
    ("drill", "SELECT REPEATED_COUNT(a) FROM t", ("dremio",)),
    # The engines have these; the note is for the other targets.
    ("redshift", "SELECT CRC32(a), SHA1(a) FROM t", ("mysql",)),
    ("cockroachdb", "SELECT TO_HEX(x) FROM t", ("postgres",)),
    ("druid", "SELECT DIV(x, y) FROM t", ("postgres",)),
    ("druid", "SELECT BITWISE_AND(x, y), BITWISE_NOT(x) FROM t", ("trino", "presto", "athena")),
    # MariaDB, which MySQL's dialect also reads and writes, has these.
    ("exasol", "SELECT SYS_GUID() FROM t", ("mysql", "oracle")),
    # A random UUID: SQLite and MySQL, which have no call of one of version 4, build its text.
    ("fabric", "SELECT NEWID() FROM t", ("sqlite", "mysql")),
    ("cockroachdb", "SELECT CRC32C(a) FROM t", ("mysql",)),
    ("drill", "SELECT HAMMING_DISTANCE(a, b) FROM t", ("hana", "dremio")),
    ("druid", "SELECT SAFE_DIVIDE(x, y) FROM t", ("bigquery",)),
]


@pytest.mark.parametrize("source, sql, targets", KEPT)
def test_no_note_where_the_target_has_the_function(m, source, sql, targets):
    for target in targets:
        m.transpile(sql, read=source, write=target, unsupported_level="raise")
