"""Functions that only one dialect or family has, passed by name into targets that lack them:
rewritten into the target's equivalent where one exists, else kept as written and noted
("<FUNCTION> is not supported in <target>", a warning at the default level, an error when
strict). The dialects that have the function get no note, nor does the generic target."""

import warnings

import pytest

from engines import known_values
from engines.value_table import value_table
from transpiled import assert_written_by_name_and_noted

VALUE_TABLE = value_table("fidelity_one_family_functions")

# (source, SQL, the value the source documents) over `vals`, whose s holds 'abc', '', NULL,
# 'ab  ' and 'Hello World' and n 7, -7, NULL, 0 and 3: the calls read as the common calls
# they name, run on every engine.
CASES = [
    # ClickHouse's names of common calls.
    ("clickhouse", "SELECT lengthUTF8(s) FROM vals ORDER BY id", [3, 0, None, 4, 11]),
    ("clickhouse", "SELECT leftPad(s, 5, '*'), rightPad(s, 4, '*') FROM vals ORDER BY id",
     [("**abc", "abc*"), ("*****", "****"), (None, None), ("*ab  ", "ab  "), ("Hello", "Hell")]),
    # modulo keeps the dividend's sign.
    ("clickhouse", "SELECT modulo(n, 3) FROM vals ORDER BY id", [1, -1, None, 0, 0]),
    ("clickhouse", "SELECT uniqExact(n), uniqExact(s) FROM vals", [(4, 4)]),
    ("clickhouse", "SELECT exp2(n), exp10(2) FROM vals WHERE id = 5", [(8.0, 100.0)]),
    ("clickhouse", "SELECT stddevPop(n), varSamp(n) FROM vals", [(26.1875 ** 0.5, 104.75 / 3)]),
    ("clickhouse", "SELECT groupBitAnd(n), groupBitOr(n), groupBitXor(n) FROM vals WHERE n >= 0", [(0, 7, 4)]),
    # Every match replaced, as by its REGEXP_REPLACE.
    ("clickhouse", "SELECT replaceRegexpAll(s, 'l', 'L') FROM vals ORDER BY id",
     ["abc", "", None, "ab  ", "HeLLo WorLd"]),
    ("clickhouse", "SELECT REGEXP_REPLACE(s, '[lo]', '') FROM vals ORDER BY id", ["abc", "", None, "ab  ", "He Wrd"]),
    # The exact count is within any estimate's bound.
    ("trino", "SELECT approx_distinct(n) FROM vals", 4),
    ("presto", "SELECT approx_distinct(s) FROM vals", 4),
    ("clickhouse", "SELECT uniq(n) FROM vals", 4),
    ("clickhouse", "SELECT any(s) FROM vals WHERE id = 5", "Hello World"),
    # A group is never empty: the same calls give the others' values there.
    ("clickhouse", "SELECT id, any(s), groupBitOr(n), stddevPop(n) FROM vals WHERE id IN (1, 5) GROUP BY id ORDER BY id",
     [(1, "abc", 7, 0.0), (5, "Hello World", 3, 0.0)]),
    # A text holds another where the part's position is past 0; an empty part is at 1.
    ("duckdb", "SELECT contains(s, 'b'), contains(s, '') FROM vals ORDER BY id",
     [(True, True), (False, True), (None, None), (True, True), (False, True)]),
    # CONTAINS_SUBSTR ignores the case.
    ("bigquery", "SELECT CONTAINS_SUBSTR(s, 'WOR') FROM vals ORDER BY id", [False, False, None, False, True]),
    # DuckDB's SHA256 of a text is the digest's lower-case hex; BigQuery's the digest's bytes.
    ("duckdb", "SELECT sha256(s) FROM vals WHERE id < 3 ORDER BY id",
     ["ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
      "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"]),
    ("bigquery", "SELECT TO_HEX(SHA256(s)) FROM vals WHERE id = 1",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"),
    # The most frequent value, as PostgreSQL's ordered-set MODE.
    ("duckdb", "SELECT mode(CASE WHEN n > 0 THEN 1 ELSE 2 END) FROM vals", 2),
    # Spark's text tests match case and trailing spaces, as MariaDB's collation does not; an
    # empty part is in every text and at both its ends.
    ("spark", "SELECT CONTAINS(s, 'B'), CONTAINS(s, 'o W'), STARTSWITH(s, 'A'), STARTSWITH(s, 'He'), ENDSWITH(s, 'c'), "
              "ENDSWITH(s, ' '), ENDSWITH(s, '') FROM vals ORDER BY id",
     [(False, False, False, False, True, False, True), (False, False, False, False, False, False, True),
      (None,) * 7, (False, False, False, False, False, True, True), (False, True, False, True, False, False, True)]),
    ("spark", "SELECT STARTSWITH(s, 'abc '), ENDSWITH(s, 'xabc'), ENDSWITH(s, 'AB  ') FROM vals WHERE id IN (1, 4) ORDER BY id",
     [(False, False, False), (False, False, False)]),
    # DuckDB's PREFIX and SUFFIX are its STARTS_WITH and ENDS_WITH.
    ("duckdb", "SELECT prefix(s, 'ab') FROM vals ORDER BY id", [True, False, None, True, False]),
]


def _noted(feature, *targets):
    name = {"postgres": "postgresql"}
    return {t: f"Unsupported: {feature} is not supported in {name.get(t, t)}" for t in targets}


# ClickHouse's aggregates of a column that is not Nullable give 0, nan or a default over no rows.
NO_ROWS = "a ClickHouse aggregate over no rows (0, nan or a default for a column that is not Nullable)"
ONE_VALUE = "ClickHouse's sample variance, deviation or correlation of one value (nan, where the others give NULL)"

REFUSED = {
    ("clickhouse", "SELECT stddevPop(n), varSamp(n) FROM vals"): {
        **_noted(f"{ONE_VALUE}; {NO_ROWS}", "postgres", "mysql", "duckdb"),
        **_noted("the STDDEV and VARIANCE family", "sqlite")},
    ("clickhouse", "SELECT groupBitAnd(n), groupBitOr(n), groupBitXor(n) FROM vals WHERE n >= 0"): {
        **_noted(NO_ROWS, "postgres", "mysql", "duckdb"), **_noted(NO_ROWS + "; BIT_AND; BIT_OR; ... and 1 more", "sqlite")},
    ("clickhouse", "SELECT any(s) FROM vals WHERE id = 5"): _noted(NO_ROWS, "sqlite", "postgres", "mysql", "duckdb"),
    ("clickhouse", "SELECT replaceRegexpAll(s, 'l', 'L') FROM vals ORDER BY id"): _noted("REGEXP_REPLACE", "sqlite"),
    ("clickhouse", "SELECT REGEXP_REPLACE(s, '[lo]', '') FROM vals ORDER BY id"): _noted("REGEXP_REPLACE", "sqlite"),
    ("duckdb", "SELECT sha256(s) FROM vals WHERE id < 3 ORDER BY id"): _noted("SHA256", "sqlite"),
    ("duckdb", "SELECT mode(CASE WHEN n > 0 THEN 1 ELSE 2 END) FROM vals"): _noted("MODE", "sqlite", "mysql"),
    ("bigquery", "SELECT TO_HEX(SHA256(s)) FROM vals WHERE id = 1"): _noted("SHA256", "sqlite"),
    ("clickhouse", "SELECT id, any(s), groupBitOr(n), stddevPop(n) FROM vals WHERE id IN (1, 5) GROUP BY id ORDER BY id"):
        _noted("the STDDEV and VARIANCE family", "sqlite"),
}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, {})



# (source, SQL of one call, the function noted, the targets noted).
NOTED = [
    # DuckDB's compensated sum and mean.
    ("duckdb", "SELECT FAVG(x) FROM t", "FAVG", ("sqlite", "postgres", "mysql", "trino", "clickhouse", "snowflake")),
    ("duckdb", "SELECT fsum(x) FROM t", "FSUM", ("sqlite", "postgres", "mysql", "bigquery", "tsql", "spark")),
    *[("duckdb", f"SELECT {call} FROM t", call[:call.index("(")].upper(), ("sqlite", "postgres", "mysql", "trino", "spark"))
      for call in ("product(x)", "approx_quantile(x, 0.5)", "histogram(x)", "even(f)", "signbit(f)", "nextafter(f, 3)",
                   "round_even(f, 0)", "hamming(a, b)", "strip_accents(a)", "length_grapheme(a)")],
    ("duckdb", "SELECT entropy(x) FROM t", "ENTROPY", ("sqlite", "postgres", "mysql", "snowflake")),
    ("duckdb", "SELECT jaro_winkler_similarity(a, b) FROM t", "JARO_WINKLER_SIMILARITY", ("sqlite", "postgres", "mysql")),
    ("duckdb", "SELECT quantile_cont(x, 0.5) FROM t", "QUANTILE_CONT", ("sqlite", "mysql")),
    # PostgreSQL's GAMMA and LGAMMA came in its version 18, after the 15 the tests run.
    ("duckdb", "SELECT gamma(f), lgamma(f) FROM t", "GAMMA", ("sqlite", "postgres", "mysql", "tsql", "oracle", "bigquery")),
    ("duckdb", "SELECT hash(a) FROM t", "HASH", ("sqlite", "postgres", "mysql", "tsql", "oracle", "trino", "bigquery")),
    ("duckdb", "SELECT bit_length(a) FROM t", "BIT_LENGTH", ("sqlite",)),
    ("bigquery", "SELECT BIT_COUNT(x) FROM t", "BIT_COUNT", ("sqlite",)),
    ("trino", "SELECT bit_count(x, 64) FROM t", "BIT_COUNT", ("sqlite", "postgres", "mysql", "duckdb", "spark")),
    # MySQL and SQLite read them from the row of the extreme key.
    *[(source, f"SELECT {call} FROM t", call[:call.index("(")].upper(), ("postgres", "tsql", "oracle"))
      for source, call in (("duckdb", "arg_max(a, x)"), ("duckdb", "arg_min(a, x)"), ("clickhouse", "argMax(a, x)"),
                           ("clickhouse", "argMin(a, x)"))],
    # PostgreSQL has Trino's as the first of an ordered ARRAY_AGG.
    *[("trino", f"SELECT {call} FROM t", call[:call.index("(")].upper(), ("tsql", "oracle"))
      for call in ("max_by(a, x)", "min_by(a, x)")],
    # Not-a-number and infinity tests, written by the target's spelling of the call.
    ("duckdb", "SELECT isnan(f) FROM t", "ISNAN", ("sqlite", "mysql", "tsql", "oracle")),
    ("duckdb", "SELECT isnan(f) FROM t", "IS_NAN", ("postgres", "redshift")),
    ("clickhouse", "SELECT isNaN(f) FROM t", "IS_NAN", ("postgres",)),
    ("bigquery", "SELECT IS_NAN(f) FROM t", "IS_NAN", ("sqlite", "mysql", "postgres")),
    ("bigquery", "SELECT IS_INF(f) FROM t", "IS_INF", ("sqlite", "postgres", "mysql")),
    ("duckdb", "SELECT isinf(f) FROM t", "ISINF", ("sqlite", "postgres", "mysql")),
    ("trino", "SELECT is_nan(f) FROM t", "IS_NAN", ("postgres",)),
    # ClickHouse's.
    *[("clickhouse", f"SELECT {call} FROM t", call[:call.index("(")].upper(),
       ("sqlite", "postgres", "mysql", "duckdb", "trino", "snowflake", "spark", "bigquery"))
      for call in ("anyLast(a)", "positionCaseInsensitive(a, 'B')",
                   "countSubstrings(a, 'b')", "splitByChar(',', b)",
                   "replaceRegexpOne(a, 'b', 'z')", "intExp2(y)", "intExp10(y)")],
    # The others' collections keep groupArray (see the collections' tests).
    ("clickhouse", "SELECT groupArray(a) FROM t", "GROUPARRAY", ("sqlite", "mysql", "bigquery")),
    # DuckDB and Spark have splitByString by their own names.
    ("clickhouse", "SELECT splitByString(',', b) FROM t", "SPLITBYSTRING", ("sqlite", "postgres", "trino")),
    ("clickhouse", "SELECT leftPadUTF8(a, 5), rightPadUTF8(a, 5) FROM t", "LEFTPADUTF8", ("postgres", "duckdb", "spark")),
    ("clickhouse", "SELECT uniqExact(x, y) FROM t", "UNIQEXACT", ("postgres", "mysql", "duckdb", "trino")),
    ("trino", "SELECT approx_distinct(x, 0.01) FROM t", "APPROX_DISTINCT", ("sqlite", "postgres", "mysql", "duckdb")),
    ("trino", "SELECT levenshtein_distance(a, b) FROM t", "LEVENSHTEIN_DISTANCE", ("sqlite", "postgres", "mysql", "duckdb")),
    ("clickhouse", "SELECT uniq(x, y) FROM t", "UNIQ", ("postgres", "duckdb", "spark", "trino")),
    ("clickhouse", "SELECT toString(x) FROM t", "TOSTRING", ("sqlite", "postgres", "mysql", "duckdb")),
    # A float's text is ClickHouse's own spelling (1.5 and 1.50 alike are '1.5').
    ("clickhouse", "SELECT toString(1.50) FROM t", "TOSTRING", ("sqlite", "postgres", "mysql", "duckdb")),
    # extract(text, pattern) is an extraction by a pattern there, not a date part.
    # (Its own reading of the call notes it on every other target, the generic one too.)
    ("clickhouse", "SELECT extract(a, 'b') FROM t", "EXTRACT",
     ("sqlite", "postgres", "mysql", "duckdb", "trino", "spark", "generic")),
    # A haystack in parentheses is no date field.
    ("clickhouse", "SELECT extract((a || 'x'), 'b') FROM t", "EXTRACT", ("sqlite", "postgres", "mysql", "duckdb")),
    # BigQuery's.
    *[("bigquery", f"SELECT {call} FROM t", call[:call.index("(")],
       ("sqlite", "postgres", "mysql", "duckdb", "trino", "snowflake", "spark", "clickhouse"))
      for call in ("FARM_FINGERPRINT(a)", "RANGE_BUCKET(f, [0, 1, 2])")],
    # Trino's and its family's.
    *[("trino", f"SELECT {call} FROM t", call[:call.index("(")].upper(),
       ("sqlite", "postgres", "mysql", "duckdb", "snowflake", "spark", "bigquery", "clickhouse"))
      for call in ("codepoint(a)", "hamming_distance(a, b)", "luhn_check(a)", "word_stem(a)", "regexp_position(a, 'b')",
                   "from_base(a, 16)", "to_base(x, 16)", "infinity()", "nan()", "geometric_mean(y)")],
    # DuckDB and Spark have them as ENCODE and DECODE.
    *[("trino", f"SELECT {call} FROM t", call[:call.index("(")].upper(), ("sqlite", "postgres", "mysql"))
      for call in ("to_utf8(a)", "from_utf8(b)")],
    ("trino", "SELECT checksum(a) FROM t", "CHECKSUM", ("sqlite", "postgres", "mysql", "duckdb", "spark")),
    ("trino", "SELECT normalize(a) FROM t", "NORMALIZE", ("sqlite", "mysql", "tsql")),
    ("presto", "SELECT codepoint(a), luhn_check(a) FROM t", "CODEPOINT", ("postgres", "duckdb")),
    # Text tests some targets have under another meaning, or none of.
    ("duckdb", "SELECT contains(a, 'b') FROM t", "CONTAINS", ("tsql", "oracle", "trino", "bigquery", "clickhouse")),
    ("bigquery", "SELECT CONTAINS_SUBSTR(a, 'b') FROM t", "CONTAINS", ("trino",)),
    ("duckdb", "SELECT bool_and(x > 1), bool_or(x > 1) FROM t", "BOOL_AND", ("sqlite", "mysql")),
    ("duckdb", "SELECT ord(a) FROM t", "ORD", ("sqlite", "postgres", "tsql")),
    ("duckdb", "SELECT split(b, ',') FROM t", "SPLIT", ("sqlite", "mysql")),
    ("duckdb", "SELECT sha256(a) FROM t", "SHA256", ("sqlite",)),
    ("bigquery", "SELECT ASCII(a) FROM t", "ASCII", ("sqlite",)),
    ("bigquery", "SELECT REPEAT(a, 2) FROM t", "REPEAT", ("sqlite",)),
    ("bigquery", "SELECT EDIT_DISTANCE(a, b) FROM t", "LEVENSHTEIN", ("sqlite", "mysql", "tsql", "oracle")),
    ("athena", "SELECT word_stem(a) FROM t", "WORD_STEM", ("mysql", "spark")),
]


# Read as the common call, each target's own spelling of it.
WRITTEN = [
    ("clickhouse", "duckdb",
     "SELECT lengthUTF8(a), leftPad(a, 5, 'x'), modulo(x, y), uniqExact(x), exp2(y), exp10(y), varSamp(x), groupBitOr(x) FROM t",
     "SELECT LENGTH(a), LPAD(a, 5, 'x'), x % y, COUNT(DISTINCT x), POWER(2, y), POWER(10, y), VARIANCE(x), BIT_OR(x) FROM t"),
    ("clickhouse", "trino", "SELECT replaceRegexpAll(a, 'b', 'z'), stddevPop(x), groupBitAnd(x) FROM t",
     "SELECT REGEXP_REPLACE(a, 'b', 'z'), STDDEV_POP(x), BITWISE_AND_AGG(x) FROM t"),
    # PostgreSQL and DuckDB replace every match when told 'g'.
    ("clickhouse", "postgres", "SELECT REGEXP_REPLACE(a, 'b', 'z'), replaceRegexpAll(a, 'b', 'z') FROM t",
     "SELECT REGEXP_REPLACE(a, 'b', 'z', 'g'), REGEXP_REPLACE(a, 'b', 'z', 'g') FROM t"),
    ("clickhouse", "duckdb", "SELECT replaceRegexpAll(a, 'b', 'z') FROM t", "SELECT REGEXP_REPLACE(a, 'b', 'z', 'g') FROM t"),
    # Back into ClickHouse by its own aliases of the same functions.
    ("clickhouse", "clickhouse", "SELECT lengthUTF8(a), modulo(x, y), uniqExact(x), exp2(y), replaceRegexpAll(a, 'b', 'z') FROM t",
     "SELECT lengthUTF8(a), MOD(x, y), COUNT(DISTINCT x), POWER(2, y), REGEXP_REPLACE(a, 'b', 'z') FROM t"),
    # Trino's bit aggregates by their names there; the others' BIT_AND and its kin.
    ("trino", "postgres", "SELECT bitwise_and_agg(x), bitwise_or_agg(x), bitwise_xor_agg(x) FROM t",
     "SELECT BIT_AND(x), BIT_OR(x), BIT_XOR(x) FROM t"),
    ("trino", "trino", "SELECT bitwise_and_agg(x), bitwise_or_agg(x), bitwise_xor_agg(x) FROM t",
     "SELECT BITWISE_AND_AGG(x), BITWISE_OR_AGG(x), BITWISE_XOR_AGG(x) FROM t"),
    ("postgres", "athena", "SELECT BIT_AND(x), BIT_OR(DISTINCT x) FILTER (WHERE x > 1) FROM t",
     "SELECT BITWISE_AND_AGG(x), BITWISE_OR_AGG(DISTINCT x) FILTER(WHERE x > 1) FROM t"),
    # PostgreSQL's writer keeps an aggregate's DISTINCT and FILTER.
    ("postgres", "postgres", "SELECT BIT_XOR(DISTINCT x) FILTER (WHERE x > 1), VARIANCE(x) FILTER (WHERE y = 2) FROM t",
     "SELECT BIT_XOR(DISTINCT x) FILTER(WHERE x > 1), VARIANCE(x) FILTER(WHERE y = 2) FROM t"),
    ("duckdb", "spark", "SELECT prefix(a, 'x'), suffix(a, 'y') FROM t", "SELECT STARTSWITH(a, 'x'), ENDSWITH(a, 'y') FROM t"),
    ("duckdb", "clickhouse", "SELECT prefix(a, 'x') FROM t", "SELECT startsWith(a, 'x') FROM t"),
    ("clickhouse", "trino", "SELECT uniq(x) FROM t", "SELECT APPROX_DISTINCT(x) FROM t"),
    # ClickHouse's any is the typed ANY_VALUE: MAX where the target has none, as from the others.
    *[("clickhouse", target, "SELECT any(a), any(a) OVER () FROM t", "SELECT MAX(a), MAX(a) OVER () FROM t")
      for target in ("sqlite", "tsql")],
    ("clickhouse", "clickhouse", "SELECT any(a) FROM t", "SELECT any(a) FROM t"),
    ("duckdb", "mysql", "SELECT sha256(a) FROM t", "SELECT SHA2(a, 256) FROM t"),
    ("duckdb", "postgres", "SELECT mode(x) FROM t GROUP BY y", "SELECT MODE() WITHIN GROUP (ORDER BY x) FROM t GROUP BY y"),
    # PostgreSQL's family subscripts a column or a parameter alone: a call's result in parentheses.
    ("duckdb", "postgres", "SELECT SPLIT(b, ',')[1], arr[1], arr[1][2], arr[1:2] FROM t",
     "SELECT (REGEXP_SPLIT_TO_ARRAY(b, ','))[1], arr[1], arr[1][2], arr[1:2] FROM t"),
    ("duckdb", "redshift", "SELECT STRING_SPLIT(b, ',')[1:2] FROM t", "SELECT (SPLIT_TO_ARRAY(b, ','))[1:2] FROM t"),
    ("duckdb", "postgres", "SELECT CAST(x AS INT[])[1] FROM t", "SELECT (CAST(x AS INT[]))[1] FROM t"),
    ("postgres", "postgres", "SELECT (STRING_TO_ARRAY(b, ','))[1], t.arr[1], $1[1] FROM t",
     "SELECT (STRING_TO_ARRAY(b, ','))[1], t.arr[1], $1[1] FROM t"),
    # PostgreSQL reads no null treatment: the rows of NULL values are filtered out.
    ("bigquery", "postgres", "SELECT ARRAY_AGG(a IGNORE NULLS), ARRAY_AGG(a RESPECT NULLS) FROM t",
     "SELECT ARRAY_AGG(a) FILTER(WHERE a IS NOT NULL), ARRAY_AGG(a) FROM t"),
    ("bigquery", "postgres", "SELECT ARRAY_AGG(DISTINCT a IGNORE NULLS ORDER BY a) FROM t",
     "SELECT ARRAY_AGG(DISTINCT a ORDER BY a NULLS FIRST) FILTER(WHERE a IS NOT NULL) FROM t"),
    ("snowflake", "postgres", "SELECT MODE(x) FROM t", "SELECT MODE() WITHIN GROUP (ORDER BY x) FROM t"),
    ("postgres", "postgres", "SELECT MODE() WITHIN GROUP (ORDER BY x DESC) FROM t",
     "SELECT MODE() WITHIN GROUP (ORDER BY x DESC) FROM t"),
    ("bigquery", "mysql", "SELECT SHA256(a), SHA512(a) FROM t", "SELECT UNHEX(SHA2(a, 256)), UNHEX(SHA2(a, 512)) FROM t"),
    ("bigquery", "postgres", "SELECT SHA256(a) FROM t", "SELECT SHA256(CONVERT_TO(a, 'UTF8')) FROM t"),
    ("bigquery", "presto", "SELECT APPROX_COUNT_DISTINCT(x) FROM t", "SELECT APPROX_DISTINCT(x) FROM t"),
    ("clickhouse", "clickhouse", "SELECT uniq(x), uniq(x, y) FROM t", "SELECT uniq(x), uniq(x, y) FROM t"),
    ("duckdb", "postgres", "SELECT contains(a, 'b') FROM t WHERE contains(a, c)",
     "SELECT POSITION('b' IN a) > 0 FROM t WHERE POSITION(c IN a) > 0"),
    ("bigquery", "sqlite", "SELECT CONTAINS_SUBSTR(a, 'b') FROM t", "SELECT INSTR(LOWER(a), LOWER('b')) > 0 FROM t"),
    ("bigquery", "duckdb", "SELECT CONTAINS_SUBSTR(a, 'b') FROM t", "SELECT CONTAINS(LOWER(a), LOWER('b')) FROM t"),
    # MariaDB's LOCATE and = follow its collation, which ignores case: the part is compared as bytes.
    ("bigquery", "mysql", "SELECT CONTAINS_SUBSTR(a, 'b') FROM t", "SELECT LOCATE(CAST(LOWER('b') AS BINARY), LOWER(a)) > 0 FROM t"),
    ("spark", "mysql", "SELECT CONTAINS(a, b), STARTSWITH(a, 'x'), ENDSWITH(a, b) FROM t",
     "SELECT LOCATE(CAST(b AS BINARY), a) > 0, LOCATE(CAST('x' AS BINARY), a) = 1, "
     "SUBSTR(a, CHAR_LENGTH(a) - CHAR_LENGTH(b) + 1) = CAST(b AS BINARY) FROM t"),
    *[("spark", target, "SELECT ENDSWITH(a, 'x') FROM t", "SELECT SUBSTR(a, LENGTH(a) - LENGTH('x') + 1) = 'x' FROM t")
      for target in ("sqlite", "postgres")],
    *[(source, target, "SELECT approx_distinct(x) FROM t", "SELECT COUNT(DISTINCT x) FROM t")
      for source in ("trino", "athena") for target in ("sqlite", "postgres", "mysql")],
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_read_as_the_common_call(m, source, target, sql, text):
    assert m.transpile(sql, read=source, write=target) == [text]


# Written by the target's rules for another call of the name, and noted.
WRITTEN_AND_NOTED = [
    ("clickhouse", "snowflake", "SELECT extract(a, 'b') FROM t", "SELECT DATE_PART(a, 'b') FROM t",
     ["EXTRACT is not supported in snowflake"]),
    ("clickhouse", "tsql", "SELECT extract(a, 'b') FROM t", "SELECT DATEPART(A, 'b') FROM t",
     ["EXTRACT is not supported in tsql", "DATEPART A is not supported by T-SQL/Fabric"]),
]


@pytest.mark.parametrize("source, target, sql, text, notes", WRITTEN_AND_NOTED)
def test_written_by_another_call_and_noted(m, source, target, sql, text, notes):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile(sql, read=source, write=target) == [text]
    assert [str(w.message) for w in caught] == notes


@pytest.mark.parametrize("source, sql, function, targets", NOTED)
def test_a_function_of_one_family_is_noted_elsewhere(source, sql, function, targets):
    for target in targets:
        assert_written_by_name_and_noted(source, target, sql, function)


# (source, SQL, targets that have every call in it): no note, whatever the level.
KEPT = [
    ("duckdb", "SELECT FAVG(x), FSUM(x), PRODUCT(x), HAMMING(a, b), EVEN(f), HASH(a) FROM t", ("duckdb", "generic")),
    ("duckdb", "SELECT ENTROPY(x) FROM t", ("clickhouse",)),
    ("duckdb", "SELECT QUANTILE_CONT(x, 0.5), BIT_LENGTH(a), BIT_COUNT(x) FROM t", ("snowflake",)),
    ("duckdb", "SELECT QUANTILE_CONT(x, 0.5), BIT_LENGTH(a) FROM t", ("postgres",)),
    ("duckdb", "SELECT BIT_COUNT(x) FROM t", ("mysql",)),
    ("duckdb", "SELECT BIT_COUNT(x), HASH(a) FROM t", ("snowflake", "spark")),
    # The Trino family has IS_INFINITE and MAX_BY under those names only.
    ("duckdb", "SELECT ISNAN(f), ISINF(f), ARG_MAX(a, x) FROM t", ("snowflake", "bigquery")),
    *[pytest.param("duckdb", "SELECT ISNAN(f), ISINF(f), ARG_MAX(a, x) FROM t", (target,), marks=pytest.mark.xfail(
        strict=True, reason=f"DuckDB's ISINF is written as read into {target}, which has no function ISINF"))
      for target in ("spark", "clickhouse")],
    ("duckdb", "SELECT ISNAN(f), ISINF(f) FROM t", ("trino",)),
    ("clickhouse", "SELECT anyLast(a), groupArray(a), countSubstrings(a, 'b'), extract(a, 'b'), EXTRACT(YEAR FROM d) FROM t",
     ("clickhouse",)),
    ("clickhouse", "SELECT anyLast(a), groupArray(a), countSubstrings(a, 'b'), EXTRACT(YEAR FROM d) FROM t", ("generic",)),
    ("clickhouse", "SELECT EXTRACT(YEAR FROM d) FROM t", ("postgres", "mysql", "duckdb", "trino")),
    ("bigquery", "SELECT FARM_FINGERPRINT(a), RANGE_BUCKET(f, [0, 1]) FROM t", ("bigquery", "generic")),
    ("trino", "SELECT CODEPOINT(a), LUHN_CHECK(a), GEOMETRIC_MEAN(y), CHECKSUM(a), E(), INFINITY() FROM t",
     ("trino", "presto", "athena", "dune", "generic")),
    ("trino", "SELECT BIT_COUNT(x, 64) FROM t", ("presto", "athena")),
    ("trino", "SELECT TO_HEX(b), NORMALIZE(a), E() FROM t", ("duckdb", "spark")),
    ("trino", "SELECT MAX_BY(a, x), MIN_BY(a, x) FROM t", ("duckdb", "spark", "snowflake", "clickhouse")),
    ("duckdb", "SELECT CONTAINS(a, 'b') FROM t", ("duckdb", "snowflake", "spark", "databricks")),
    ("bigquery", "SELECT UNICODE(a), ASCII(a), REPEAT(a, 2) FROM t", ("duckdb", "bigquery", "snowflake")),
    ("postgres", "SELECT ASCII(a), REPEAT(a, 2), BOOL_AND(x > 1) FROM t", ("sqlite", "mysql")),
    ("mysql", "SELECT ORD(a) FROM t", ("mysql",)),
    # Another source's call of the same name keeps it where that dialect is the target.
    ("postgres", "SELECT FAVG(x) FROM t", ("duckdb",)),
]


@pytest.mark.parametrize("source, sql, targets", KEPT)
def test_no_note_where_the_target_has_the_function(m, source, sql, targets):
    for target in targets:
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            m.transpile(sql, read=source, write=target)
        # ClickHouse's notes of its values over no rows are not about a function.
        assert [str(w.message) for w in caught if "aggregate_functions_null_for_empty" not in str(w.message) and
                "over no rows" not in str(w.message)] == [], target
