"""Functions that only one dialect or family has, passed by name into targets that lack them:
rewritten into the target's equivalent where one exists, else kept as written and noted
("<FUNCTION> is not supported in <target>", a warning at the default level, an error when
strict). The dialects that have the function get no note, nor does the generic target."""

import warnings

import pytest


def _name(target):
    return {"postgres": "postgresql"}.get(target, target)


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
    ("duckdb", "SELECT gamma(f), lgamma(f) FROM t", "GAMMA", ("sqlite", "mysql", "tsql", "oracle", "bigquery")),
    ("duckdb", "SELECT hash(a) FROM t", "HASH", ("sqlite", "postgres", "mysql", "tsql", "oracle", "trino", "bigquery")),
    ("duckdb", "SELECT bit_length(a) FROM t", "BIT_LENGTH", ("sqlite",)),
    ("bigquery", "SELECT BIT_COUNT(x) FROM t", "BIT_COUNT", ("sqlite",)),
    ("trino", "SELECT bit_count(x, 64) FROM t", "BIT_COUNT", ("sqlite", "postgres", "mysql", "duckdb", "spark")),
    *[(source, f"SELECT {call} FROM t", call[:call.index("(")].upper(), ("sqlite", "postgres", "mysql", "tsql", "oracle"))
      for source, call in (("duckdb", "arg_max(a, x)"), ("duckdb", "arg_min(a, x)"), ("clickhouse", "argMax(a, x)"),
                           ("clickhouse", "argMin(a, x)"), ("trino", "max_by(a, x)"), ("trino", "min_by(a, x)"))],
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
      for call in ("anyLast(a)", "groupArray(a)", "avgIf(x, x > 1)", "positionCaseInsensitive(a, 'B')",
                   "countSubstrings(a, 'b')", "splitByChar(',', b)",
                   "replaceRegexpOne(a, 'b', 'z')", "intExp2(y)", "intExp10(y)")],
    # DuckDB and Spark have splitByString by their own names.
    ("clickhouse", "SELECT splitByString(',', b) FROM t", "SPLITBYSTRING", ("sqlite", "postgres", "trino")),
    # extract(text, pattern) is an extraction by a pattern there, not a date part.
    ("clickhouse", "SELECT extract(a, 'b') FROM t", "EXTRACT", ("sqlite", "postgres", "mysql", "duckdb", "trino", "spark")),
    # BigQuery's.
    *[("bigquery", f"SELECT {call} FROM t", call[:call.index("(")],
       ("sqlite", "postgres", "mysql", "duckdb", "trino", "snowflake", "spark", "clickhouse"))
      for call in ("FARM_FINGERPRINT(a)", "RANGE_BUCKET(f, [0, 1, 2])")],
    # Trino's and its family's.
    *[("trino", f"SELECT {call} FROM t", call[:call.index("(")].upper(),
       ("sqlite", "postgres", "mysql", "duckdb", "snowflake", "spark", "bigquery", "clickhouse"))
      for call in ("codepoint(a)", "hamming_distance(a, b)", "luhn_check(a)", "word_stem(a)", "regexp_position(a, 'b')",
                   "from_base(a, 16)", "to_base(x, 16)", "infinity()", "nan()",
                   "bitwise_and(x, y)", "bitwise_or(x, y)", "bitwise_xor(x, y)", "bitwise_not(x)", "geometric_mean(y)")],
    # DuckDB and Spark have them as ENCODE and DECODE.
    *[("trino", f"SELECT {call} FROM t", call[:call.index("(")].upper(), ("sqlite", "postgres", "mysql"))
      for call in ("to_utf8(a)", "from_utf8(b)")],
    ("trino", "SELECT checksum(a) FROM t", "CHECKSUM", ("sqlite", "postgres", "mysql", "duckdb", "spark")),
    ("trino", "SELECT e() FROM t", "E", ("sqlite", "postgres", "mysql", "tsql", "oracle", "bigquery")),
    ("trino", "SELECT to_hex(b) FROM t", "TO_HEX", ("sqlite", "mysql")),
    ("trino", "SELECT normalize(a) FROM t", "NORMALIZE", ("sqlite", "mysql", "tsql")),
    ("presto", "SELECT codepoint(a), luhn_check(a) FROM t", "CODEPOINT", ("postgres", "duckdb")),
    ("athena", "SELECT word_stem(a) FROM t", "WORD_STEM", ("mysql", "spark")),
]


@pytest.mark.parametrize("source, sql, function, targets", NOTED)
def test_a_function_of_one_family_is_noted_elsewhere(m, source, sql, function, targets):
    note = f"{function} is not supported in "
    for target in targets:
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            [text] = m.transpile(sql, read=source, write=target)
        assert f"{function}(" in text.upper(), (target, text)
        assert f"{note}{_name(target)}" in [str(w.message) for w in caught], target
        with pytest.raises(m.TranspileError):
            m.transpile(sql, read=source, write=target, unsupported_level="raise")


# (source, SQL, targets that have every call in it): no note, whatever the level.
KEPT = [
    ("duckdb", "SELECT FAVG(x), FSUM(x), PRODUCT(x), HAMMING(a, b), EVEN(f), HASH(a) FROM t", ("duckdb", "generic")),
    ("duckdb", "SELECT ENTROPY(x) FROM t", ("clickhouse",)),
    ("duckdb", "SELECT QUANTILE_CONT(x, 0.5), BIT_LENGTH(a), BIT_COUNT(x) FROM t", ("postgres", "snowflake")),
    ("duckdb", "SELECT GAMMA(f), LGAMMA(f) FROM t", ("postgres",)),
    ("duckdb", "SELECT BIT_COUNT(x) FROM t", ("mysql",)),
    ("duckdb", "SELECT BIT_COUNT(x), HASH(a) FROM t", ("snowflake", "spark")),
    ("duckdb", "SELECT ISNAN(f), ISINF(f), ARG_MAX(a, x) FROM t", ("snowflake", "trino", "spark", "clickhouse", "bigquery")),
    ("clickhouse", "SELECT anyLast(a), groupArray(a), countSubstrings(a, 'b'), extract(a, 'b'), EXTRACT(YEAR FROM d) FROM t",
     ("clickhouse", "generic")),
    ("clickhouse", "SELECT EXTRACT(YEAR FROM d) FROM t", ("postgres", "mysql", "duckdb", "trino")),
    ("bigquery", "SELECT FARM_FINGERPRINT(a), RANGE_BUCKET(f, [0, 1]) FROM t", ("bigquery", "generic")),
    ("trino", "SELECT CODEPOINT(a), LUHN_CHECK(a), BITWISE_AND(x, y), GEOMETRIC_MEAN(y), CHECKSUM(a), E(), INFINITY() FROM t",
     ("trino", "presto", "athena", "dune", "generic")),
    ("trino", "SELECT BIT_COUNT(x, 64) FROM t", ("presto", "athena")),
    ("trino", "SELECT TO_HEX(b), NORMALIZE(a), E() FROM t", ("duckdb", "spark")),
    ("trino", "SELECT MAX_BY(a, x), MIN_BY(a, x) FROM t", ("duckdb", "spark", "snowflake", "clickhouse")),
    # Another source's call of the same name keeps it where that dialect is the target.
    ("postgres", "SELECT FAVG(x) FROM t", ("duckdb",)),
]


@pytest.mark.parametrize("source, sql, targets", KEPT)
def test_no_note_where_the_target_has_the_function(m, source, sql, targets):
    for target in targets:
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            m.transpile(sql, read=source, write=target)
        # ClickHouse's own note of its empty-input setting is not about a function.
        assert [str(w.message) for w in caught if "aggregate_functions_null_for_empty" not in str(w.message)] == [], target
