"""Regular-expression extraction spelt alike across dialects but read otherwise, run on the real
engines: REGEXP_SUBSTR gives NULL where nothing matches, Spark's, Hive's and DuckDB's
REGEXP_EXTRACT '' and Trino's NULL; a group is REGEXP_EXTRACT's third argument in most, a
position in BigQuery's; Snowflake's e parameter takes group 1. Each row's value is the source
engine's own (DuckDB's checked there, the others' by their documented rules), and every target
gives it or refuses the case with the note its transpile records. INITCAP's words by the
source's delimiters where the target spells it out."""

import warnings
import pytest

from engines import known_values
from engines.value_table import value_table
from transpiled import assert_noted

VALUE_TABLE = value_table("fidelity_regexps")


_POSTGRES_NEWLINES = ("SELECT ('a' || CHR(10) || 'b') ~ 'a.b', REGEXP_LIKE('x' || CHR(10) || 'ab', '^ab', 'n'), "
                      "REGEXP_LIKE('a' || CHR(10) || 'b', 'a.b', 'n'), REGEXP_REPLACE('a' || CHR(10) || 'b', 'a.b', 'X'), "
                      "REGEXP_LIKE('a' || CHR(10) || 'b', 'a[^x]b', 'n')")
_MYSQL_NEWLINES = ("SELECT CONCAT('a', CHAR(10), 'b') REGEXP 'a.b', REGEXP_LIKE(CONCAT('a', CHAR(10), 'b'), 'a.b', 'n'), "
                   "REGEXP_LIKE(CONCAT('x', CHAR(10), 'ab'), '^ab', 'm'), REGEXP_SUBSTR(CONCAT('a', CHAR(10), 'b'), 'a.b'), "
                   "CONCAT(CHAR(10), 'ab') REGEXP '^[^,]a.'")
_DUCKDB_NEWLINES = ("SELECT REGEXP_MATCHES('a' || CHR(10) || 'b', 'a.b'), REGEXP_MATCHES('a' || CHR(10) || 'b', 'a.b', 's'), "
                    "REGEXP_MATCHES('x' || CHR(10) || 'ab', '^ab', 'm'), REGEXP_REPLACE('a' || CHR(10) || 'b', 'a.b', 'X', 's')")

_DUCKDB_LITERAL_PATTERNS = ("SELECT REGEXP_MATCHES(s, 'b.', 'l'), REGEXP_MATCHES(s || '.', 'c.', 'l'), "
                            "REGEXP_REPLACE(s || '.*', '.*', '!', 'gl'), REGEXP_MATCHES('a+b', 'a+b', 'l'), "
                            "REGEXP_FULL_MATCH('a.b', 'a.b', 'l') FROM vals ORDER BY id")
_MYSQL_FINAL_NEWLINES = ("SELECT CONCAT(s, CHAR(10)) REGEXP 'c$', CONCAT(s, CHAR(10), CHAR(10)) REGEXP 'c$', s REGEXP 'c$', "
                         "CONCAT(s, CHAR(10)) REGEXP '(d|c$)' FROM vals ORDER BY id")
_POSTGRES_FINAL_NEWLINES = ("SELECT (s || CHR(10)) ~ 'c$', s ~ 'c$', REGEXP_REPLACE(s || CHR(10), 'c$', 'X', 'g'), "
                            "SUBSTRING(s || CHR(10) FROM 'c.$') FROM vals ORDER BY id")
_POSTGRES_PATTERN_SUBSTRINGS = ("SELECT SUBSTRING(s FROM 'l+'), SUBSTRING(s FROM 'x*'), substring(s, 'o.'), "
                                "SUBSTRING('a' || CHR(10) || 'b' FROM 'a.b') FROM vals ORDER BY id")
# A start that is a text of no literal value is a pattern too.
_POSTGRES_TEXT_PATTERN_SUBSTRINGS = ("SELECT SUBSTRING(s FROM 'l' || '+'), SUBSTRING(s FROM CAST('o.' AS TEXT)), "
                                     "SUBSTRING(s FROM LOWER('O') || '.') FROM vals ORDER BY id")
_POSTGRES_GROUP_SUBSTRINGS = ("SELECT SUBSTRING(s FROM 'b(.)'), SUBSTRING(s FROM '(l)(o)'), SUBSTRING(s FROM '(?:H)(e)') "
                              "FROM vals ORDER BY id")
_POSTGRES_EMPTY_MATCHES = ("SELECT REGEXP_SUBSTR(s, 'l+'), REGEXP_SUBSTR(s, 'x*'), REGEXP_SUBSTR(s, '^$'), "
                           "REGEXP_SUBSTR(s, '(?:a|l)?b') FROM vals ORDER BY id")

# (source, SQL, expected value, or the column or rows of values over `vals`, whose s holds
# 'abc', '', NULL, 'ab  ' and 'Hello World').
CASES = [
    # Spark's REGEXP_SUBSTR is NULL where nothing matches, its REGEXP_EXTRACT ''.
    ("spark", "SELECT REGEXP_SUBSTR(s, 'l+'), REGEXP_EXTRACT(s, 'l+', 0) FROM vals ORDER BY id",
     [(None, ""), (None, ""), (None, None), (None, ""), ("ll", "ll")]),
    # Without a group Spark's REGEXP_EXTRACT takes the first one.
    ("spark", "SELECT REGEXP_EXTRACT(s, '(l+)(o)', 2), REGEXP_EXTRACT(s, 'a(b)') FROM vals ORDER BY id",
     [("", "b"), ("", ""), (None, None), ("", "b"), ("o", "")]),
    # DuckDB's REGEXP_EXTRACT gives '' too, and the whole match without a group.
    ("duckdb", "SELECT REGEXP_EXTRACT(s, 'l+'), REGEXP_EXTRACT(s, '(l+)(o)', 2) FROM vals ORDER BY id",
     [("", ""), ("", ""), (None, None), ("", ""), ("ll", "o")]),
    # Trino's gives NULL.
    ("trino", "SELECT REGEXP_EXTRACT(s, 'l+'), REGEXP_EXTRACT(s, 'a(b)', 1) FROM vals ORDER BY id",
     [(None, "b"), (None, None), (None, None), (None, "b"), ("ll", None)]),
    # Snowflake's e parameter takes group 1, letters of either case alike under i.
    ("snowflake", "SELECT REGEXP_SUBSTR(s, 'l(l)(o)', 1, 1, 'e'), REGEXP_SUBSTR(s, 'L(L)(O)', 1, 1, 'ie', 2) "
     "FROM vals ORDER BY id", [(None, None), (None, None), (None, None), (None, None), ("l", "o")]),
    # BigQuery's REGEXP_EXTRACT takes a position and an occurrence, and returns the one group.
    ("bigquery", "SELECT REGEXP_EXTRACT(s, 'o(.)', 2, 2), REGEXP_EXTRACT(s, 'o.', 6) FROM vals ORDER BY id",
     [(None, None), (None, None), (None, None), (None, None), ("r", "or")]),
    # Snowflake's REGEXP_LIKE matches the whole text, with its flags too.
    ("snowflake", "SELECT REGEXP_LIKE(s, 'a.c'), REGEXP_LIKE(s, 'H.*D', 'i'), s RLIKE 'ab' FROM vals ORDER BY id",
     [(1, 0, 0), (0, 0, 0), (None, None, None), (0, 0, 0), (0, 1, 0)]),
    # Their matches tell the case apart, where MySQL's and MariaDB's collation ignores it.
    ("spark", "SELECT s RLIKE 'h', s RLIKE 'W', REGEXP_REPLACE(s, 'L', '_'), s REGEXP 'A' FROM vals ORDER BY id",
     [(0, 0, "abc", 0), (0, 0, "", 0), (None, None, None, None), (0, 0, "ab  ", 0), (0, 1, "Hello World", 0)]),
    ("postgres", "SELECT s ~ 'h', s !~ 'B', s ~* 'h' FROM vals ORDER BY id",
     [(0, 1, 0), (0, 1, 0), (None, None, None), (0, 1, 0), (0, 1, 1)]),
    ("clickhouse", "SELECT match(s, 'h'), replaceRegexpAll(s, 'O', '_') FROM vals ORDER BY id",
     [(0, "abc"), (0, ""), (None, None), (0, "ab  "), (0, "Hello World")]),
    # REGEXP_INSTR's return option 1 is the position after the match; 0 where there is none.
    ("oracle", "SELECT REGEXP_INSTR(s, 'l+', 1, 1, 1), REGEXP_INSTR(s, 'o', 1, 2, 1), REGEXP_COUNT(s, 'L', 1, 'i') "
     "FROM vals WHERE id = 5", [(5, 9, 3)]),
    ("snowflake", "SELECT REGEXP_INSTR(s, 'l', 1, 2, 1), REGEXP_COUNT(s, 'L', 1, 'ci') FROM vals ORDER BY id",
     [(0, 0), (0, 0), (None, None), (0, 0), (5, 3)]),
    # Spark writes a group of the replacement $1, PostgreSQL and DuckDB \1 and the whole match
    # \& and \0; theirs replace the first match only unless told 'g', the others every one.
    ("spark", "SELECT REGEXP_REPLACE(s, '(l)(o)', '$2$1'), REGEXP_REPLACE(s, 'l', 'L') FROM vals ORDER BY id",
     [("abc", "abc"), ("", ""), (None, None), ("ab  ", "ab  "), ("Helol World", "HeLLo WorLd")]),
    ("postgres", "SELECT REGEXP_REPLACE(s, 'l', 'L'), REGEXP_REPLACE(s, '(l)(o)', '<\\&>', 'g') FROM vals ORDER BY id",
     [("abc", "abc"), ("", ""), (None, None), ("ab  ", "ab  "), ("HeLlo World", "Hel<lo> World")]),
    ("duckdb", "SELECT REGEXP_REPLACE(s, '(l)(o)', '<\\0|\\2>', 'g') FROM vals ORDER BY id",
     ["abc", "", None, "ab  ", "Hel<lo|o> World"]),
    # A match after others from a start, which DuckDB finds in its list of matches.
    ("postgres", "SELECT REGEXP_SUBSTR(s, 'l', 1, 2), REGEXP_SUBSTR(s, 'o', 6, 1), REGEXP_SUBSTR(s, '[a-z]', 2, 3) "
     "FROM vals ORDER BY id", [(None, None, None), (None, None, None), (None, None, None), (None, None, None), ("l", "o", "l")]),
    # MySQL 8's replacement writes a group $1, as Spark's does.
    ("mysql", "SELECT REGEXP_REPLACE(s, '(l)(o)', '<$2$1>') FROM vals ORDER BY id", ["abc", "", None, "ab  ", "Hel<ol> World"]),
    # PostgreSQL's '.' meets a newline, the others' not; its n is newline-sensitive matching
    # ('.' misses a newline, ^ and $ meet one), MySQL's and Oracle's n is their dot-all, DuckDB's s.
    ("postgres", _POSTGRES_NEWLINES, [(True, True, False, "X", False)]),
    ("mysql", _MYSQL_NEWLINES, [(0, 1, 1, None, 1)]),
    ("duckdb", _DUCKDB_NEWLINES, [(False, True, False, "X")]),
    # DuckDB's l option reads the pattern as a text.
    ("duckdb", _DUCKDB_LITERAL_PATTERNS, [(False, True, "abc!", True, True), (False, False, "!", True, True),
                                          (None, None, None, True, True), (False, False, "ab  !", True, True),
                                          (False, False, "Hello World!", True, True)]),
    # MySQL's $ (PCRE's and ICU's, as Java's) meets the end or a newline that ends the text,
    # PostgreSQL's and DuckDB's the end only.
    ("mysql", _MYSQL_FINAL_NEWLINES, [(1, 0, 1, 1), (0, 0, 0, 0), (None, None, None, None), (0, 0, 0, 0), (0, 0, 0, 1)]),
    ("postgres", _POSTGRES_FINAL_NEWLINES, [(False, True, "abc\n", "c\n"), (False, False, "\n", None), (None, None, None, None),
                                            (False, False, "ab  \n", None), (False, False, "Hello World\n", None)]),
    # PostgreSQL's SUBSTRING from a text is the part its regular expression matches, or the
    # part its first parenthesised group does; NULL where nothing matches.
    ("postgres", _POSTGRES_PATTERN_SUBSTRINGS, [(None, "", None, "a\nb"), (None, "", None, "a\nb"), (None, None, None, "a\nb"),
                                                (None, "", None, "a\nb"), ("ll", "", "o ", "a\nb")]),
    ("postgres", _POSTGRES_GROUP_SUBSTRINGS, [("c", None, None), (None, None, None), (None, None, None), (" ", None, None),
                                              (None, "l", "e")]),
    ("postgres", _POSTGRES_TEXT_PATTERN_SUBSTRINGS, [(None, None, None)] * 4 + [("ll", "o ", "o ")]),
]

# NULL where nothing matches, which MariaDB's REGEXP_SUBSTR gives as '': a pattern that may
# match the empty text gives '' where it does.
NO_MATCH_CASES = [
    ("postgres", _POSTGRES_EMPTY_MATCHES, [(None, "", None, "ab"), (None, "", "", None), (None, None, None, None),
                                           (None, "", None, "ab"), ("ll", "", None, None)]),
    ("oracle", "SELECT REGEXP_SUBSTR(s, '[^ ]+'), REGEXP_SUBSTR(s, ' +') FROM vals ORDER BY id",
     [("abc", None), (None, None), (None, None), ("ab", "  "), ("Hello", " ")]),
    ("snowflake", "SELECT REGEXP_SUBSTR(s, '[^ ]+$'), REGEXP_SUBSTR(s, '(?:W|b)[a-z]') FROM vals WHERE id <> 5 ORDER BY id",
     [("abc", "bc"), (None, None), (None, None), (None, None)]),
    ("trino", "SELECT REGEXP_EXTRACT(s, '[^a-c]+'), REGEXP_EXTRACT(s, 'b*') FROM vals ORDER BY id",
     [(None, ""), (None, ""), (None, None), ("  ", ""), ("Hello World", "")]),
    ("bigquery", "SELECT REGEXP_EXTRACT(s, 'l+'), REGEXP_EXTRACT(s, ' +') FROM vals ORDER BY id",
     [(None, None), (None, None), (None, None), (None, "  "), ("ll", " ")]),
]
CASES += NO_MATCH_CASES

_NO_SUBSTR = {"sqlite": "Unsupported: REGEXP_SUBSTR is not supported in sqlite"}
_NO_EXTRACT = {"sqlite": "Unsupported: REGEXP_EXTRACT is not supported in sqlite",
               "mysql": "Unsupported: REGEXP_EXTRACT of a group is not supported in mysql"}

# The targets that refuse a case, with the note their transpile records.
REFUSED = {
    ("spark", "SELECT s RLIKE 'h', s RLIKE 'W', REGEXP_REPLACE(s, 'L', '_'), s REGEXP 'A' FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: REGEXP_REPLACE is not supported in sqlite"},
    ("postgres", "SELECT s ~ 'h', s !~ 'B', s ~* 'h' FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: REGEXP_LIKE is not supported in sqlite"},
    ("clickhouse", "SELECT match(s, 'h'), replaceRegexpAll(s, 'O', '_') FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: REGEXP_REPLACE is not supported in sqlite"},
    ("spark", "SELECT REGEXP_SUBSTR(s, 'l+'), REGEXP_EXTRACT(s, 'l+', 0) FROM vals ORDER BY id"): _NO_SUBSTR,
    ("spark", "SELECT REGEXP_EXTRACT(s, '(l+)(o)', 2), REGEXP_EXTRACT(s, 'a(b)') FROM vals ORDER BY id"): _NO_EXTRACT,
    ("duckdb", "SELECT REGEXP_EXTRACT(s, 'l+'), REGEXP_EXTRACT(s, '(l+)(o)', 2) FROM vals ORDER BY id"): _NO_EXTRACT,
    ("trino", "SELECT REGEXP_EXTRACT(s, 'l+'), REGEXP_EXTRACT(s, 'a(b)', 1) FROM vals ORDER BY id"): _NO_EXTRACT,
    ("snowflake", "SELECT REGEXP_SUBSTR(s, 'l(l)(o)', 1, 1, 'e'), REGEXP_SUBSTR(s, 'L(L)(O)', 1, 1, 'ie', 2) "
     "FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: REGEXP_SUBSTR is not supported in sqlite",
        "mysql": "Unsupported: Snowflake's REGEXP_SUBSTR of a group is not supported in mysql"},
    ("spark", "SELECT REGEXP_REPLACE(s, '(l)(o)', '$2$1'), REGEXP_REPLACE(s, 'l', 'L') FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: REGEXP_REPLACE is not supported in sqlite"},
    ("bigquery", "SELECT REGEXP_EXTRACT(s, 'o(.)', 2, 2), REGEXP_EXTRACT(s, 'o.', 6) FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: REGEXP_EXTRACT is not supported in sqlite",
        "mysql": "Unsupported: BigQuery REGEXP_EXTRACT of a group from a position is not supported in mysql"},
    ("oracle", "SELECT REGEXP_INSTR(s, 'l+', 1, 1, 1), REGEXP_INSTR(s, 'o', 1, 2, 1), REGEXP_COUNT(s, 'L', 1, 'i') "
     "FROM vals WHERE id = 5"): {
        "sqlite": "Unsupported: REGEXP_INSTR; REGEXP_COUNT is not supported in sqlite",
        "mysql": "Unsupported: REGEXP_COUNT is not supported in mysql"},
    ("snowflake", "SELECT REGEXP_INSTR(s, 'l', 1, 2, 1), REGEXP_COUNT(s, 'L', 1, 'ci') FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: REGEXP_INSTR; REGEXP_COUNT is not supported in sqlite",
        "mysql": "Unsupported: REGEXP_COUNT is not supported in mysql"},
    ("snowflake", "SELECT REGEXP_LIKE(s, 'a.c'), REGEXP_LIKE(s, 'H.*D', 'i'), s RLIKE 'ab' FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: REGEXP_LIKE is not supported in sqlite"},
    ("postgres", "SELECT REGEXP_REPLACE(s, 'l', 'L'), REGEXP_REPLACE(s, '(l)(o)', '<\\&>', 'g') FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: REGEXP_REPLACE is not supported in sqlite"},
    ("duckdb", "SELECT REGEXP_REPLACE(s, '(l)(o)', '<\\0|\\2>', 'g') FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: REGEXP_REPLACE is not supported in sqlite"},
    ("mysql", "SELECT REGEXP_REPLACE(s, '(l)(o)', '<$2$1>') FROM vals ORDER BY id"): {
        "sqlite": "Unsupported: REGEXP_REPLACE is not supported in sqlite"},
    ("postgres", "SELECT REGEXP_SUBSTR(s, 'l', 1, 2), REGEXP_SUBSTR(s, 'o', 6, 1), REGEXP_SUBSTR(s, '[a-z]', 2, 3) "
     "FROM vals ORDER BY id"): _NO_SUBSTR,
    ("postgres", _POSTGRES_NEWLINES): {"sqlite": "Unsupported: REGEXP_LIKE is not supported in sqlite"},
    ("mysql", _MYSQL_NEWLINES): {"sqlite": "Unsupported: REGEXP_LIKE is not supported in sqlite"},
    ("duckdb", _DUCKDB_NEWLINES): {"sqlite": "Unsupported: REGEXP_REPLACE is not supported in sqlite"},
    ("duckdb", _DUCKDB_LITERAL_PATTERNS): {"sqlite": "Unsupported: REGEXP_REPLACE is not supported in sqlite"},
    ("mysql", _MYSQL_FINAL_NEWLINES): {"sqlite": "Unsupported: REGEXP_LIKE is not supported in sqlite"},
    ("postgres", _POSTGRES_FINAL_NEWLINES): {"sqlite": "Unsupported: REGEXP_REPLACE is not supported in sqlite"},
    ("postgres", _POSTGRES_PATTERN_SUBSTRINGS): {"sqlite": "Unsupported: regular-expression SUBSTRING is not supported in sqlite"},
    ("postgres", _POSTGRES_TEXT_PATTERN_SUBSTRINGS): {
        target: f"Unsupported: regular-expression SUBSTRING of a pattern that is no literal is not supported in {target}"
        for target in ("sqlite", "mysql", "duckdb")},
    ("postgres", _POSTGRES_GROUP_SUBSTRINGS): {
        "sqlite": "Unsupported: regular-expression SUBSTRING is not supported in sqlite",
        "mysql": "Unsupported: regular-expression SUBSTRING of a group is not supported in mysql"},
}

REFUSED.update({(source, sql): {"sqlite": f"Unsupported: {sql.split('(')[0].split()[-1]} is not supported in sqlite"}
                for source, sql, _ in NO_MATCH_CASES})

# What MariaDB, standing in for MySQL 8, reads otherwise: its REGEXP_SUBSTR gives '' where
# nothing matches (MySQL 8's NULL), its REGEXP_REPLACE takes no position or occurrence and
# writes groups \1 (MySQL 8's $1), and it has no REGEXP_LIKE.
ENGINE_DIFFERENCES = {
    ("spark", "SELECT REGEXP_REPLACE(s, '(l)(o)', '$2$1'), REGEXP_REPLACE(s, 'l', 'L') FROM vals ORDER BY id"): {
        "mysql": "MariaDB's REGEXP_REPLACE writes groups \\1"},
    ("mysql", "SELECT REGEXP_REPLACE(s, '(l)(o)', '<$2$1>') FROM vals ORDER BY id"): {
        "mysql": "MariaDB's REGEXP_REPLACE writes groups \\1"},
    ("postgres", "SELECT REGEXP_SUBSTR(s, 'l', 1, 2), REGEXP_SUBSTR(s, 'o', 6, 1), REGEXP_SUBSTR(s, '[a-z]', 2, 3) "
     "FROM vals ORDER BY id"): {"mysql": "MariaDB's REGEXP_SUBSTR takes no position or occurrence"},
    ("duckdb", "SELECT REGEXP_REPLACE(s, '(l)(o)', '<\\0|\\2>', 'g') FROM vals ORDER BY id"): {
        "mysql": "MariaDB's REGEXP_REPLACE writes groups \\1"},
    ("postgres", "SELECT REGEXP_REPLACE(s, 'l', 'L'), REGEXP_REPLACE(s, '(l)(o)', '<\\&>', 'g') FROM vals ORDER BY id"): {
        "mysql": "MariaDB's REGEXP_REPLACE takes no position or occurrence"},
    ("snowflake", "SELECT REGEXP_LIKE(s, 'a.c'), REGEXP_LIKE(s, 'H.*D', 'i'), s RLIKE 'ab' FROM vals ORDER BY id"): {
        "mysql": "MariaDB has no REGEXP_LIKE"},
    ("postgres", _POSTGRES_NEWLINES): {"mysql": "MariaDB's REGEXP_REPLACE takes no position or occurrence"},
    ("duckdb", _DUCKDB_NEWLINES): {"mysql": "MariaDB's REGEXP_REPLACE takes no position or occurrence"},
    ("mysql", _MYSQL_NEWLINES): {"mysql": "MariaDB has no REGEXP_LIKE, and its REGEXP_SUBSTR gives '' where nothing matches"},
}

@pytest.fixture(scope="module")
def value_table():
    return known_values.databases(VALUE_TABLE)


@pytest.mark.parametrize("source", sorted({case[0] for case in CASES}))
def test_translations_give_the_source_value_on_every_engine(m, value_table, source):
    chosen = [case for case in CASES if case[0] == source]
    wrong = known_values.wrong_outcomes(m, value_table, chosen, REFUSED, ENGINE_DIFFERENCES, exact_text=True)
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("source", ["duckdb", "postgres"])
def test_the_expected_values_are_the_source_engines_own(value_table, source):
    wrong = known_values.source_engine_mismatches(value_table[source], CASES, source, exact_text=True)
    assert not wrong, "\n".join(wrong)


# Targets the tests do not start: the text written for them by their documented rules.
WRITTEN = [
    # Spark's and Databricks' REGEXP_SUBSTR is theirs; a group or a later occurrence is the
    # first of the list of matches, NULL where there is none.
    ("spark", "spark", "SELECT REGEXP_SUBSTR(s, 'a(b)'), REGEXP_EXTRACT(s, 'a(b)')",
     "SELECT REGEXP_SUBSTR(s, 'a(b)'), REGEXP_EXTRACT(s, 'a(b)')"),
    ("spark", "databricks", "SELECT REGEXP_SUBSTR(s, 'a(b)')", "SELECT REGEXP_SUBSTR(s, 'a(b)')"),
    ("snowflake", "spark", "SELECT REGEXP_SUBSTR(s, 'a(b)', 1, 1, 'e'), REGEXP_SUBSTR(s, 'a(b)', 2, 3, 'i')",
     "SELECT TRY_ELEMENT_AT(REGEXP_EXTRACT_ALL(s, 'a(b)', 1), 1), "
     "TRY_ELEMENT_AT(REGEXP_EXTRACT_ALL(NULLIF(SUBSTRING(s, 2), ''), '(?i)a(b)', 0), 3)"),
    ("trino", "spark", "SELECT REGEXP_EXTRACT(s, p), REGEXP_EXTRACT(s, p, 2)",
     "SELECT REGEXP_SUBSTR(s, p), TRY_ELEMENT_AT(REGEXP_EXTRACT_ALL(s, p, 2), 1)"),
    # Hive has neither: its REGEXP_EXTRACT where the text matches.
    ("snowflake", "hive", "SELECT REGEXP_SUBSTR(s, 'a(b)', 1, 1, 'e')",
     "SELECT CASE WHEN s RLIKE 'a(b)' THEN REGEXP_EXTRACT(s, 'a(b)', 1) END"),
    ("spark", "hive", "SELECT REGEXP_SUBSTR(s, p)", "SELECT CASE WHEN s RLIKE p THEN REGEXP_EXTRACT(s, p, 0) END"),
    # Trino's REGEXP_EXTRACT gives NULL where nothing matches; a later occurrence is an element
    # of the list of matches, NULL past its end.
    ("snowflake", "trino", "SELECT REGEXP_SUBSTR(s, 'a(b)', 1, 1, 'e'), REGEXP_SUBSTR(s, 'x(y)', 1, 2, 'ce', 0)",
     "SELECT REGEXP_EXTRACT(s, 'a(b)', 1), ELEMENT_AT(REGEXP_EXTRACT_ALL(s, 'x(y)', 0), 2)"),
    ("spark", "trino", "SELECT REGEXP_SUBSTR(s, p)", "SELECT REGEXP_EXTRACT(s, p)"),
    ("spark", "trino", "SELECT REGEXP_EXTRACT(s, p, 2)", "SELECT COALESCE(REGEXP_EXTRACT(s, p, 2), SUBSTR(s, 1, 0))"),
    # BigQuery's REGEXP_EXTRACT returns a pattern's one capturing group, the whole match where it
    # has none, and takes a position third: the group asked for is made the only capturing one.
    ("snowflake", "bigquery", "SELECT REGEXP_SUBSTR(s, 'a(b)'), REGEXP_SUBSTR(s, 'a(b)', 1, 1, 'e'), "
     "REGEXP_SUBSTR(s, '(a)(b)', 2, 1, 'ie', 2)",
     "SELECT REGEXP_EXTRACT(s, 'a(?:b)'), REGEXP_EXTRACT(s, 'a(b)', 1, 1), REGEXP_EXTRACT(s, '(?i)(?:a)(b)', 2, 1)"),
    ("spark", "bigquery", "SELECT REGEXP_EXTRACT(s, '(a)(b)', 2)",
     "SELECT COALESCE(REGEXP_EXTRACT(s, '(?:a)(b)', 1, 1), SUBSTRING(s, 1, 0))"),
    ("hive", "bigquery", "SELECT REGEXP_EXTRACT(s, '(a)b')", "SELECT COALESCE(REGEXP_EXTRACT(s, '(a)b', 1, 1), SUBSTRING(s, 1, 0))"),
    ("duckdb", "bigquery", "SELECT REGEXP_EXTRACT(s, '(a)b')", "SELECT COALESCE(REGEXP_EXTRACT(s, '(?:a)b'), SUBSTRING(s, 1, 0))"),
    ("trino", "bigquery", "SELECT REGEXP_EXTRACT(s, '(a)b', 1)", "SELECT REGEXP_EXTRACT(s, '(a)b', 1, 1)"),
    # Escaped parentheses, those in a class, named groups and groups that capture nothing.
    ("snowflake", "bigquery", r"SELECT REGEXP_SUBSTR(s, '[(]x\\(y\\)(z)', 1, 1, 'e'), "
     r"REGEXP_SUBSTR(s, '[]()](?:a)(?P<n>b)(c)', 1, 1, 'e', 2), REGEXP_SUBSTR(s, '[[:alpha:](]+(q)')",
     r"SELECT REGEXP_EXTRACT(s, '[(]x\\(y\\)(z)', 1, 1), REGEXP_EXTRACT(s, '[]()](?:a)(?:b)(c)', 1, 1), "
     r"REGEXP_EXTRACT(s, '[[:alpha:](]+(?:q)')"),
    ("bigquery", "spark", "SELECT REGEXP_EXTRACT(s, 'a(b)'), REGEXP_EXTRACT(s, 'ab', 2)",
     "SELECT TRY_ELEMENT_AT(REGEXP_EXTRACT_ALL(s, 'a(b)', 1), 1), REGEXP_SUBSTR(NULLIF(SUBSTRING(s, 2), ''), 'ab')"),
    ("bigquery", "hive", "SELECT REGEXP_EXTRACT(s, 'a(b)')",
     "SELECT CASE WHEN s RLIKE 'a(b)' THEN REGEXP_EXTRACT(s, 'a(b)', 1) END"),
    # Snowflake has no REGEXP_EXTRACT: Spark's '' where nothing matches is kept.
    ("spark", "snowflake", "SELECT REGEXP_EXTRACT(s, 'a(b)', 0), REGEXP_EXTRACT(s, 'a(b)(c)', 2)",
     "SELECT COALESCE(REGEXP_SUBSTR(s, 'a(b)'), SUBSTRING(s, 1, 0)), "
     "COALESCE(REGEXP_SUBSTR(s, 'a(b)(c)', 1, 1, 'c', 2), SUBSTRING(s, 1, 0))"),
    ("databricks", "snowflake", "SELECT REGEXP_EXTRACT(s, 'a(b)')",
     "SELECT COALESCE(REGEXP_SUBSTR(s, 'a(b)', 1, 1, 'c', 1), SUBSTRING(s, 1, 0))"),
    ("trino", "snowflake", "SELECT REGEXP_EXTRACT(s, 'a(b)', 1)", "SELECT REGEXP_SUBSTR(s, 'a(b)', 1, 1, 'c', 1)"),
    # Oracle and T-SQL take the group sixth, and no e.
    ("snowflake", "oracle", "SELECT REGEXP_SUBSTR(s, 'a(b)', 1, 1, 'ie')", "SELECT REGEXP_SUBSTR(s, 'a(b)', 1, 1, 'i', 1)"),
    ("snowflake", "tsql", "SELECT REGEXP_SUBSTR(s, 'a(b)', 1, 1, 'e')", "SELECT REGEXP_SUBSTR(s, 'a(b)', 1, 1, 'c', 1)"),
    # A replacement's references in the target's words; a first match only where the target
    # takes an occurrence (ClickHouse's replaceRegexpOne), or where the pattern is anchored.
    ("postgres", "spark", r"SELECT REGEXP_REPLACE(s, '(a)', '\1$', 'g'), REGEXP_REPLACE(s, '^a', 'b')",
     r"SELECT REGEXP_REPLACE(s, '(a)', '$1\\$'), REGEXP_REPLACE(s, '^a', 'b')"),
    ("duckdb", "snowflake", "SELECT REGEXP_REPLACE(s, 'a', 'b')", "SELECT REGEXP_REPLACE(s, 'a', 'b', 1, 1)"),
    ("postgres", "oracle", "SELECT REGEXP_REPLACE(s, 'a', 'b')", "SELECT REGEXP_REPLACE(s, 'a', 'b', 1, 1)"),
    ("duckdb", "clickhouse", "SELECT REGEXP_REPLACE(s, 'a', 'b')", "SELECT replaceRegexpOne(s, 'a', 'b')"),
    ("snowflake", "trino", r"SELECT REGEXP_REPLACE(s, '(a)', '\\1$')", r"SELECT REGEXP_REPLACE(s, '(a)', '$1\$')"),
    ("spark", "bigquery", r"SELECT REGEXP_REPLACE(s, '(a)', '$1\\$')", r"SELECT REGEXP_REPLACE(s, '(a)', '\\1$')"),
    ("bigquery", "trino", r"SELECT REGEXP_REPLACE(s, '(a)', '<\\0>')", "SELECT REGEXP_REPLACE(s, '(a)', '<$0>')"),
    # MySQL 8 (ICU) writes a group $1 and the whole match $0, a backslash the next character as
    # itself.
    ("postgres", "mysql", r"SELECT REGEXP_REPLACE(s, '(a)(b)', '\2-\1', 'g')", "SELECT REGEXP_REPLACE(s, '(a)(b)', '$2-$1')"),
    ("mysql", "postgres", r"SELECT REGEXP_REPLACE(s, '(a)(b)', '$2\\1[$0]')", r"SELECT REGEXP_REPLACE(s, '(a)(b)', '\21[\&]', 'g')"),
    ("mysql", "spark", "SELECT REGEXP_REPLACE(s, '(a)(b)', '$2$1')", "SELECT REGEXP_REPLACE(s, '(a)(b)', '$2$1')"),
    ("redshift", "duckdb", "SELECT REGEXP_SUBSTR(s, 'a', 2, 2)",
     "SELECT COALESCE(ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(SUBSTRING(s, 2), 'a'), 2), SUBSTRING(s, 1, 0))"),
    ("snowflake", "mysql", r"SELECT REGEXP_REPLACE(s, '(a)', '\\1x'), REGEXP_REPLACE(s, 'a', 'b')",
     "SELECT REGEXP_REPLACE(s, '(a)', '$1x'), REGEXP_REPLACE(s, 'a', 'b')"),
    # Trino has no INITCAP: each run of the source's word characters is capitalised.
    ("postgres", "trino", "SELECT INITCAP(s)",
     r"SELECT REGEXP_REPLACE(s, '([\p{L}\p{N}])([\p{L}\p{N}]*)', x -> UPPER(x[1]) || LOWER(x[2]))"),
    ("spark", "trino", "SELECT INITCAP(s)", "SELECT REGEXP_REPLACE(s, '([^ ])([^ ]*)', x -> UPPER(x[1]) || LOWER(x[2]))"),
    ("hive", "presto", "SELECT INITCAP(s)", r"SELECT REGEXP_REPLACE(s, '(\S)(\S*)', x -> UPPER(x[1]) || LOWER(x[2]))"),
    # Match flags read in the source's words and spelt the target's way: (?s) (?m) (?x) inline
    # where the target reads them, Oracle's n and m and Snowflake's s and m as its flags; a '.'
    # of a source whose '.' misses a newline is [^\n] for PostgreSQL, whose '.' meets one, and
    # PostgreSQL's newline-sensitive [^...] keeps a newline out elsewhere too.
    ("snowflake", "databricks", "SELECT REGEXP_SUBSTR(s, 'a.', 1, 1, 'm')", "SELECT REGEXP_SUBSTR(s, '(?m)a.')"),
    ("snowflake", "duckdb", "SELECT REGEXP_SUBSTR(s, 'x.', 1, 1, 'm')",
     "SELECT ARRAY_EXTRACT(REGEXP_EXTRACT_ALL(s, '(?m)x.'), 1)"),
    ("oracle", "duckdb", "SELECT REGEXP_COUNT(s, 'x.', 1, 'n')",
     "SELECT CASE WHEN '(?s)x.' = '' THEN 0 ELSE LENGTH(REGEXP_EXTRACT_ALL(SUBSTRING(s, 1), '(?s)x.')) END"),
    ("oracle", "spark", "SELECT REGEXP_LIKE(s, 'x.', 'n'), REGEXP_LIKE(s, 'x', 'n')", "SELECT s RLIKE '(?s)x.', s RLIKE 'x'"),
    ("oracle", "trino", "SELECT REGEXP_LIKE(s, '^x.', 'inm')", "SELECT REGEXP_LIKE(s, '(?i)(?sm)^x.')"),
    ("oracle", "snowflake", "SELECT REGEXP_LIKE(s, 'x.', 'n')", "SELECT REGEXP_INSTR(s, 'x.', 1, 1, 0, 'cs') > 0"),
    ("postgres", "snowflake", "SELECT s ~ 'a.b', REGEXP_LIKE(s, '^a', 'n')",
     "SELECT REGEXP_INSTR(s, 'a.b', 1, 1, 0, 'cs') > 0, REGEXP_INSTR(s, '^a', 1, 1, 0, 'cm') > 0"),
    ("postgres", "oracle", "SELECT 1 FROM t WHERE s ~ 'a.b' AND REGEXP_LIKE(s, '^a.', 'n')",
     "SELECT 1 FROM t WHERE REGEXP_LIKE(s, 'a.b', 'n') AND REGEXP_LIKE(s, '^a.', 'm')"),
    ("postgres", "oracle", "SELECT REGEXP_COUNT(s, 'a.', 1), REGEXP_SUBSTR(s, 'a.', 1, 1, 'i')",
     "SELECT REGEXP_COUNT(s, 'a.', 1, 'n'), REGEXP_SUBSTR(s, 'a.', 1, 1, 'in')"),
    ("postgres", "clickhouse", "SELECT REGEXP_LIKE(s, '^a[^,]+', 'n'), s ~* 'a.b'",
     r"SELECT match(s, '(?m)^a[^,\\n]+'), match(s, '(?i)(?s)a.b')"),
    ("postgres", "spark", "SELECT REGEXP_LIKE(s, 'a b', 'x'), REGEXP_REPLACE(s, 'a.', 'b', 'g')",
     "SELECT s RLIKE '(?x)a b', REGEXP_REPLACE(s, '(?s)a.', 'b')"),
    ("mysql", "postgres", "SELECT REGEXP_LIKE(s, '^a.', 'm'), s REGEXP '[^,]+.', s REGEXP '[.]'",
     r"SELECT s ~ '(?w)^a[^\n]', s ~ '[^,]+[^\n]', s ~ '[.]'"),
    ("snowflake", "postgres", "SELECT REGEXP_LIKE(s, 'a.b', 's'), REGEXP_SUBSTR(s, '^a', 1, 1, 'me')",
     r"SELECT s ~ '^(?:a.b)$', REGEXP_SUBSTR(s, '(?w)^a', 1, 1, '', 1)"),
    ("snowflake", "trino", "SELECT REGEXP_LIKE(s, 'a.b', 'is')", r"SELECT REGEXP_LIKE(s, '(?i)(?s)^(?:a.b)\z')"),
    ("duckdb", "hive", "SELECT REGEXP_MATCHES(s, 'a.b', 's'), REGEXP_EXTRACT(s, 'a.b', 0, 's')",
     "SELECT s RLIKE '(?s)a.b', REGEXP_EXTRACT(s, '(?s)a.b', 0)"),
    # A $ read as the source reads it: the very end (\z) where the target's also meets a final
    # newline, a look-ahead for one in PostgreSQL, the newline taken into a test's match in RE2's;
    # within brackets, escaped, or under the multi-line flag, it is kept.
    ("postgres", "spark", r"SELECT s ~ 'b$', REGEXP_REPLACE(s, '[$]\$$', 'x', 'g'), REGEXP_LIKE(s, 'b$', 'n')",
     r"SELECT s RLIKE 'b\\z', REGEXP_REPLACE(s, '[$]\\$\\z', 'x'), s RLIKE '(?m)b$'"),
    ("spark", "bigquery", "SELECT s RLIKE 'b$', s RLIKE '(a$)|b$'", "SELECT REGEXP_CONTAINS(s, 'b\\\\n?$'), "
     "REGEXP_CONTAINS(s, '(a\\\\n?$)|b\\\\n?$')"),
    ("mysql", "postgres", "SELECT REGEXP_SUBSTR(s, 'b$')", "SELECT REGEXP_SUBSTR(s, 'b(?=\\n?$)')"),
    # The Trino family's patterns are Java's, whose $ meets a newline ending the text, as MySQL's
    # does; Snowflake's meets the end only, as PostgreSQL's; Oracle's \z and \Z say the source's
    # end whatever its own $ does.
    ("postgres", "trino", "SELECT REGEXP_REPLACE(s, 'b$', 'x', 'g'), REGEXP_LIKE(s, '[$]$')",
     r"SELECT REGEXP_REPLACE(s, 'b\z', 'x'), REGEXP_LIKE(s, '[$]\z')"),
    ("mysql", "athena", "SELECT s REGEXP 'b$', REGEXP_SUBSTR(s, 'b$')", "SELECT REGEXP_LIKE(s, 'b$'), REGEXP_EXTRACT(s, 'b$')"),
    ("trino", "postgres", "SELECT REGEXP_LIKE(s, 'b$'), REGEXP_EXTRACT(s, 'b$')",
     r"SELECT s ~ 'b(?=\n?$)', REGEXP_SUBSTR(s, 'b(?=\n?$)')"),
    ("trino", "snowflake", "SELECT REGEXP_LIKE(s, 'b$')", r"SELECT REGEXP_INSTR(s, 'b\\n?$') > 0"),
    ("postgres", "snowflake", "SELECT REGEXP_REPLACE(s, 'b$', 'x', 'g')", "SELECT REGEXP_REPLACE(s, 'b$', 'x')"),
    ("snowflake", "trino", "SELECT REGEXP_LIKE(s, 'ab'), REGEXP_SUBSTR(s, 'b$')",
     r"SELECT REGEXP_LIKE(s, '^(?:ab)\z'), REGEXP_EXTRACT(s, 'b\z')"),
    ("postgres", "oracle", "SELECT REGEXP_REPLACE(s, 'b$', 'x', 'g')", r"SELECT REGEXP_REPLACE(s, 'b\z', 'x')"),
    ("mysql", "oracle", "SELECT REGEXP_SUBSTR(s, 'b$')", r"SELECT REGEXP_SUBSTR(s, 'b\Z')"),
    ("snowflake", "oracle", "SELECT REGEXP_SUBSTR(s, 'b$')", r"SELECT REGEXP_SUBSTR(s, 'b\z')"),
    # A whole-text match ends at the very end where $ meets a final newline.
    ("snowflake", "spark", "SELECT REGEXP_LIKE(s, 'ab')", "SELECT s RLIKE '^(?:ab)\\\\z'"),
    ("duckdb", "hive", "SELECT REGEXP_FULL_MATCH(s, 'ab')", "SELECT s RLIKE '^(?:ab)\\\\z'"),
    # DuckDB's l option: the pattern's operators escaped, the option dropped, the others kept.
    ("duckdb", "trino", "SELECT REGEXP_MATCHES(s, 'a.b|(c)', 'il'), REGEXP_EXTRACT_ALL(s, '[x]', 0, 'l')",
     r"SELECT REGEXP_LIKE(s, '(?i)a\.b\|\(c\)'), REGEXP_EXTRACT_ALL(s, '\[x\]', 0)"),
    # PostgreSQL's SUBSTRING from a regular expression, and from its first group: each target's
    # extraction, NULL where nothing matches, '.' meeting a newline.
    *[("postgres", target, "SELECT SUBSTRING(s FROM 'a.b'), SUBSTRING(s FROM 'a(.)(b)')", text) for target, text in (
        ("trino", "SELECT REGEXP_EXTRACT(s, '(?s)a.b'), REGEXP_EXTRACT(s, '(?s)a(.)(b)', 1)"),
        ("athena", "SELECT REGEXP_EXTRACT(s, '(?s)a.b'), REGEXP_EXTRACT(s, '(?s)a(.)(b)', 1)"),
        ("bigquery", "SELECT REGEXP_EXTRACT(s, '(?s)a.b'), REGEXP_EXTRACT(s, '(?s)a(.)(?:b)')"),
        ("spark", "SELECT REGEXP_SUBSTR(s, '(?s)a.b'), TRY_ELEMENT_AT(REGEXP_EXTRACT_ALL(s, '(?s)a(.)(b)', 1), 1)"),
        ("hive", "SELECT CASE WHEN s RLIKE '(?s)a.b' THEN REGEXP_EXTRACT(s, '(?s)a.b', 0) END, "
                 "CASE WHEN s RLIKE '(?s)a(.)(b)' THEN REGEXP_EXTRACT(s, '(?s)a(.)(b)', 1) END"),
        ("clickhouse", "SELECT CASE WHEN match(s, '(?s)a.b') THEN REGEXP_EXTRACT(s, '(?s)a.b', 0) END, "
                       "CASE WHEN match(s, '(?s)a(.)(b)') THEN REGEXP_EXTRACT(s, '(?s)a(.)(b)', 1) END"),
        ("snowflake", "SELECT REGEXP_SUBSTR(s, 'a.b', 1, 1, 's'), REGEXP_SUBSTR(s, 'a(.)(b)', 1, 1, 'se')"),
        ("oracle", "SELECT REGEXP_SUBSTR(s, 'a.b', 1, 1, 'n'), REGEXP_SUBSTR(s, 'a(.)(b)', 1, 1, 'n', 1)"),
        ("redshift", "SELECT CASE WHEN s ~ 'a.b' THEN REGEXP_SUBSTR(s, 'a.b') END, "
                     "CASE WHEN s ~ 'a(.)(b)' THEN REGEXP_SUBSTR(s, 'a(.)(b)', 1, 1, 'e') END"),
        ("postgres", "SELECT SUBSTRING(s FROM 'a.b'), SUBSTRING(s FROM 'a(.)(b)')"))],
    ("postgres", "oracle", "SELECT SUBSTRING(s FROM 'ab'), SUBSTRING(s FROM '(a)b')",
     "SELECT REGEXP_SUBSTR(s, 'ab'), REGEXP_SUBSTR(s, '(a)b', 1, 1, 'c', 1)"),
    # A start of a number is a start still.
    ("postgres", "trino", "SELECT SUBSTRING(s FROM 2), SUBSTRING(s FROM 2 FOR 3)", "SELECT SUBSTR(s FROM 2), SUBSTR(s FROM 2 FOR 3)"),
    # PostgreSQL's REGEXP_SUBSTR of a group: MySQL's takes none but the whole match's, ClickHouse
    # has none but its extraction, '' where nothing matches.
    ("postgres", "mysql", "SELECT REGEXP_SUBSTR(s, 'a(b)c', 2, 1, 'i', 0), REGEXP_SUBSTR(s, 'ab', 1, 2)",
     "SELECT NULLIF(REGEXP_SUBSTR(s, 'a(b)c', 2, 1, 'i'), ''), NULLIF(REGEXP_SUBSTR(s, 'ab', 1, 2), '')"),
    ("postgres", "clickhouse", "SELECT REGEXP_SUBSTR(s, 'a(b)(c.)', 1, 1, 'i', 2), REGEXP_SUBSTR(s, p), "
     "REGEXP_SUBSTR(s, 'ab', 1, 1, 'c')",
     "SELECT CASE WHEN match(s, '(?i)(?s)a(b)(c.)') THEN REGEXP_EXTRACT(s, '(?i)(?s)a(b)(c.)', 2) END, "
     "CASE WHEN match(s, '(?s)' || p) THEN REGEXP_EXTRACT(s, '(?s)' || p, 0) END, "
     "CASE WHEN match(s, 'ab') THEN REGEXP_EXTRACT(s, 'ab', 0) END"),
    ("postgres", "trino", "SELECT SUBSTRING(s FROM n), SUBSTRING(s FROM p::int)",
     "SELECT SUBSTR(s FROM CASE WHEN n < 1 THEN 1 ELSE n END), "
     "SUBSTR(s FROM CASE WHEN CAST(p AS INTEGER) < 1 THEN 1 ELSE CAST(p AS INTEGER) END)"),
    # Druid's, Dremio's, Drill's and Solr's patterns are Java's, Tableau's ICU's: their match
    # takes no flags, but reads (?i) (?s) (?m) inline, and their $ meets a final newline.
    *[(source, target, sql, text) if target != "tableau" else
      pytest.param(source, target, sql, text, marks=pytest.mark.xfail(
          strict=True, reason="Tableau's match is REGEXP_MATCH: it has no function REGEXP_LIKE"))
      for target in ("druid", "dremio", "solr", "tableau") for source, sql, text in (
        ("oracle", "SELECT REGEXP_LIKE(s, 'x', 'i'), REGEXP_LIKE(s, 'x.', 'n'), REGEXP_LIKE(s, '^x', 'mc'), "
                   "REGEXP_LIKE(s, p, 'i')",
         "SELECT REGEXP_LIKE(s, '(?i)x'), REGEXP_LIKE(s, '(?s)x.'), REGEXP_LIKE(s, '(?m)^x'), "
         "REGEXP_LIKE(s, CONCAT('(?i)', p))"),
        ("postgres", "SELECT s ~* 'b$', s ~ 'a.b', s !~ 'a'",
         r"SELECT REGEXP_LIKE(s, '(?i)b\z'), REGEXP_LIKE(s, '(?s)a.b'), NOT REGEXP_LIKE(s, 'a')"),
        ("snowflake", "SELECT REGEXP_LIKE(s, 'ab', 'i')", r"SELECT REGEXP_LIKE(s, '(?i)^(?:ab)\z')"))],
    # Drill writes a backslash of a literal twice.
    ("postgres", "drill", "SELECT s ~* 'b$', REGEXP_LIKE(s, 'x.', 'n')",
     r"SELECT REGEXP_LIKE(s, '(?i)b\\z'), REGEXP_LIKE(s, '(?m)x.')"),
    # A pattern anchored only at the start of the text still replaces its one match.
    ("postgres", "mysql", "SELECT REGEXP_REPLACE(s, '^a.', 'b'), REGEXP_REPLACE(s, '^a', 'b', 'n')",
     "SELECT REGEXP_REPLACE(s, '(?s)^a.', 'b'), REGEXP_REPLACE(s, '(?m)^a', 'b', 1, 1)"),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_text_written_where_no_test_engine_runs(m, source, target, sql, text):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [text]


_DOLLAR_OF_UNKNOWN_PATTERN = ("a pattern that is not a literal, whose $ meets a newline ending the text in one dialect and "
                              "not in the other")
_GROUP_FOR_BIGQUERY = "REGEXP_SUBSTR of a pattern or group other than a literal with that group"

# What has no equal on the target is noted, never written to give another value.
NOTED = [
    ("snowflake", "mysql", "SELECT REGEXP_SUBSTR(s, 'a(b)', 1, 1, 'e')", "Snowflake's REGEXP_SUBSTR of a group"),
    ("snowflake", "bigquery", "SELECT REGEXP_SUBSTR(s, 'a(b)', 1, 1, 'e', 2)", _GROUP_FOR_BIGQUERY),
    ("snowflake", "bigquery", "SELECT REGEXP_SUBSTR(s, p, 1, 1, 'e')", _GROUP_FOR_BIGQUERY),
    ("spark", "bigquery", "SELECT REGEXP_EXTRACT(s, p)", f"{_DOLLAR_OF_UNKNOWN_PATTERN}; {_GROUP_FOR_BIGQUERY}"),
    ("spark", "bigquery", "SELECT REGEXP_EXTRACT(s, 'a(b)', g)", "REGEXP_EXTRACT of a group of unknown number"),
    ("snowflake", "spark", "SELECT REGEXP_SUBSTR(s, 'a.', 1, 1, f)", "REGEXP_SUBSTR of these parameters"),
    ("snowflake", "hive", "SELECT REGEXP_SUBSTR(s, 'a', 1, 2)", "REGEXP_SUBSTR of a later occurrence"),
    ("snowflake", "hive", "SELECT REGEXP_SUBSTR(RANDOM(), 'a')", "REGEXP_SUBSTR of an operand that may draw another value"),
    ("postgres", "spark", "SELECT REGEXP_REPLACE(s, 'a', 'b')", "REGEXP_REPLACE of the first match only"),
    ("duckdb", "bigquery", "SELECT REGEXP_REPLACE(s, 'a', 'b', 'gi')", "REGEXP_REPLACE flags"),
    ("spark", "duckdb", "SELECT REGEXP_REPLACE(s, 'a', r)", "REGEXP_REPLACE of a replacement that is not a literal"),
    ("spark", "postgres", "SELECT REGEXP_REPLACE(s, '(a)', '$12')", "REGEXP_REPLACE replacement of a reference of two digits"),
    ("mysql", "duckdb", "SELECT REGEXP_REPLACE(s, '(a)', '$1$')", "REGEXP_REPLACE replacement of a named reference or a lone $"),
    ("postgres", "duckdb", "SELECT REGEXP_SUBSTR(s, 'a', 1, 1, 'i')", "REGEXP_SUBSTR of flags or a group"),
    ("postgres", "snowflake", r"SELECT REGEXP_REPLACE(s, 'a', '\&', 'g')", "REGEXP_REPLACE replacement of the whole match"),
    # DuckDB's REGEXP_INSTR and REGEXP_COUNT are spelt out: flags other than the case's, and a
    # group, are noted; Spark's and Trino's take no position, occurrence or flags (Spark's third
    # argument is a group).
    ("postgres", "duckdb", "SELECT REGEXP_INSTR(s, '(l)', 1, 1, 0, 'i', 1)", "REGEXP_INSTR of these parameters, return option or group"),
    ("oracle", "duckdb", "SELECT REGEXP_INSTR(s, 'l', 1, 1, n)", "REGEXP_INSTR of these parameters, return option or group"),
    ("snowflake", "duckdb", "SELECT REGEXP_COUNT(s, 'l', 1, f)", "REGEXP_COUNT of these parameters"),
    ("snowflake", "spark", "SELECT REGEXP_INSTR(s, 'l', 2)", "REGEXP_INSTR of a position, an occurrence or parameters"),
    ("oracle", "trino", "SELECT REGEXP_COUNT(s, 'l', 2)", "REGEXP_COUNT of a position or parameters"),
    ("snowflake", "databricks", "SELECT REGEXP_COUNT(s, 'l', 1, 'i')", "REGEXP_COUNT of a position or parameters"),
    # SingleStore's RLIKE takes no flags, and its default (POSIX) patterns read no (?i).
    *[(source, "singlestore", sql, "a regular-expression match with flags or ignoring the case") for source, sql in (
        ("postgres", "SELECT s ~* 'x'"), ("oracle", "SELECT REGEXP_LIKE(s, 'x', 'i')"),
        ("oracle", "SELECT REGEXP_LIKE(s, 'x.', 'n')"))],
    # Java's $ meets a final newline, PostgreSQL's the end only: a pattern of no literal is noted.
    ("postgres", "dremio", "SELECT s ~* p", _DOLLAR_OF_UNKNOWN_PATTERN),
    # A target without extended patterns, and a pattern that is no literal where a '.' or a
    # [^...] would read a newline otherwise.
    ("postgres", "duckdb", "SELECT REGEXP_LIKE(s, 'a b', 'x')", "an extended (x) regular expression"),
    ("postgres", "snowflake", "SELECT REGEXP_LIKE(s, 'a b', 'x')",
     "an extended (x) regular expression; a regular-expression match with flags other than the case's"),
    ("spark", "postgres", "SELECT s RLIKE p",
     f"{_DOLLAR_OF_UNKNOWN_PATTERN}; a match whose '.' or [^...] reads a newline otherwise, of a pattern that is not a literal"),
    ("postgres", "duckdb", "SELECT REGEXP_LIKE(s, p, 'n')", "a match whose '.' or [^...] reads a newline otherwise, of a pattern that is not a literal"),
    ("duckdb", "postgres", "SELECT REGEXP_REPLACE(s, p, 'x', 'l')",
     "DuckDB's literal (l) regular-expression option of a pattern that is not a literal"),
    # PostgreSQL's SUBSTRING from a regular expression where the target has no extraction giving
    # its value: none at all, none of a group, a group that may take no part in the match
    # (NULL in PostgreSQL, '' in Spark's and DuckDB's), a text read twice that may draw
    # another value; its SQL regular expression with an escape.
    ("postgres", "doris", "SELECT SUBSTRING(s FROM 'a.b')", "regular-expression SUBSTRING"),
    ("postgres", "tsql", "SELECT SUBSTRING(s FROM 'a.b')", "PostgreSQL regular-expression SUBSTRING"),
    ("postgres", "mysql", "SELECT SUBSTRING(s FROM 'a(b)')", "regular-expression SUBSTRING of a group"),
    ("postgres", "spark", "SELECT SUBSTRING(s FROM 'a(x|y)')", "regular-expression SUBSTRING of a group that may take no part in the match"),
    ("postgres", "duckdb", "SELECT SUBSTRING(s FROM 'a(x)?b')", "regular-expression SUBSTRING of a group that may take no part in the match"),
    ("postgres", "hive", "SELECT SUBSTRING((SELECT s FROM t) FROM 'a')", "regular-expression SUBSTRING of a text that may draw another value"),
    ("postgres", "trino", "SELECT SUBSTRING(s FROM 'a#\"b#\"c' FOR '#')", "SUBSTRING of a SQL regular expression"),
    # A text-typed start of no literal value, whose groups and operators are not known here; a
    # column of no known type is read as the number it mostly is.
    *[("postgres", target, sql, "regular-expression SUBSTRING of a pattern that is no literal") for target, sql in (
        ("trino", "SELECT SUBSTRING(s FROM p || 'x')"), ("spark", "SELECT SUBSTRING(s FROM CONCAT(p, 'x'))"),
        ("bigquery", "SELECT SUBSTRING(s FROM p::text)"), ("snowflake", "SELECT SUBSTRING(s FROM (UPPER(p)))"),
        ("oracle", "SELECT SUBSTRING(s FROM CAST(n AS VARCHAR(5)))"))],
    ("postgres", "mysql", "SELECT SUBSTRING(s FROM p::varchar FOR '#')", "SUBSTRING of a SQL regular expression"),
    # PostgreSQL's REGEXP_SUBSTR where the target's extraction cannot give its value.
    *[("postgres", target, sql, feature) for target, sql, feature in (
        ("mysql", "SELECT REGEXP_SUBSTR(s, 'a(b)', 1, 1, 'c', 1)", "PostgreSQL's REGEXP_SUBSTR of a group"),
        ("tidb", "SELECT REGEXP_SUBSTR(s, 'a(b)', 1, 1, 'c', n)", "PostgreSQL's REGEXP_SUBSTR of a group"),
        ("clickhouse", "SELECT REGEXP_SUBSTR(s, 'ab', 2)",
         "PostgreSQL's REGEXP_SUBSTR from a later position or of a later match; REGEXP_SUBSTR"),
        ("clickhouse", "SELECT REGEXP_SUBSTR(s, 'ab', 1, 2)",
         "PostgreSQL's REGEXP_SUBSTR from a later position or of a later match; REGEXP_SUBSTR"),
        ("clickhouse", "SELECT REGEXP_SUBSTR(s, 'ab', 1, 1, f)", "PostgreSQL's REGEXP_SUBSTR of these flags; REGEXP_SUBSTR"),
        ("clickhouse", "SELECT REGEXP_SUBSTR(s, p, 1, 1, 'c', 1)",
         "PostgreSQL's REGEXP_SUBSTR of a group of a pattern that is no literal; REGEXP_SUBSTR"),
        ("clickhouse", "SELECT REGEXP_SUBSTR(s, 'ab', 1, 1, 'c', 1)",
         "PostgreSQL's REGEXP_SUBSTR of a group its pattern does not have; REGEXP_SUBSTR"),
        ("clickhouse", "SELECT REGEXP_SUBSTR(s, 'a(b)?', 1, 1, 'c', 1)",
         "regular-expression SUBSTRING of a group that may take no part in the match; REGEXP_SUBSTR"),
        ("clickhouse", "SELECT REGEXP_SUBSTR((SELECT s FROM t), 'ab')",
         "regular-expression SUBSTRING of a text that may draw another value; REGEXP_SUBSTR"))],
    # A $ that meets a final newline in the source, where the target's test can take the newline
    # into its match only: in an extraction, or with more to match after it.
    ("mysql", "duckdb", "SELECT REGEXP_SUBSTR(s, 'b$')", "a $ before a newline ending the text, in the text a regular expression matches"),
    ("spark", "bigquery", "SELECT s RLIKE 'b$\\n'", "a $ followed by more to match, before a newline ending the text"),
    ("hive", "duckdb", "SELECT s RLIKE p", _DOLLAR_OF_UNKNOWN_PATTERN),
    ("trino", "duckdb", "SELECT REGEXP_EXTRACT(s, 'b$')", "a $ before a newline ending the text, in the text a regular expression matches"),
    ("postgres", "trino", "SELECT REGEXP_LIKE(s, p)", _DOLLAR_OF_UNKNOWN_PATTERN),
    ("postgres", "athena", "SELECT s ~* p", _DOLLAR_OF_UNKNOWN_PATTERN),
    ("snowflake", "trino", "SELECT REGEXP_SUBSTR(s, p, 1, 2)", _DOLLAR_OF_UNKNOWN_PATTERN),
    # Oracle's and Snowflake's REGEXP_REPLACE take their flags after a position and an occurrence.
    ("postgres", "oracle", "SELECT REGEXP_REPLACE(s, '^h/.*$', 'x')",
     "regular-expression flags where the target's call takes them in another place"),
    ("postgres", "snowflake", "SELECT REGEXP_REPLACE(s, 'a.', 'b', 'g')",
     "regular-expression flags where the target's call takes them in another place"),
]


# PostgreSQL's REGEXP_SUBSTR reaches T-SQL at the default level only (the stricter levels refuse
# the PostgreSQL calls T-SQL's check lists). T-SQL's takes its arguments, its '.' a newline under s.
@pytest.mark.parametrize("target", ["tsql", "fabric"])
@pytest.mark.parametrize("sql, text, feature", [
    ("SELECT REGEXP_SUBSTR(s, 'a(.)c', 1, 1, 'i', 1), REGEXP_SUBSTR(s, 'a.c'), REGEXP_SUBSTR(s, 'a[.]c', 2)",
     "SELECT REGEXP_SUBSTR(s, 'a(.)c', 1, 1, 'is', 1), REGEXP_SUBSTR(s, 'a.c', 1, 1, 's'), REGEXP_SUBSTR(s, 'a[.]c', 2)", None),
    ("SELECT REGEXP_SUBSTR(s, p)", "SELECT REGEXP_SUBSTR(s, p)", "PostgreSQL's REGEXP_SUBSTR of a pattern that is no literal"),
    ("SELECT REGEXP_SUBSTR(s, 'a.', 1, 1, f)", "SELECT REGEXP_SUBSTR(s, 'a.', 1, 1, f)", "PostgreSQL's REGEXP_SUBSTR of these flags"),
])
def test_postgres_regexp_substr_into_tsql(m, target, sql, text, feature):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile(sql, read="postgres", write=target) == [text]
    assert [str(w.message) for w in caught] == ([f"{feature} is not supported in {target}"] if feature else [])


@pytest.mark.parametrize("source, target, sql, feature", NOTED)
def test_what_has_no_equal_is_noted(source, target, sql, feature):
    assert_noted(source, target, sql, feature)


# Into MySQL, whose MariaDB gives '' where nothing matches (and pads '' to equal a text of
# spaces): NULLIF of '' where every match takes a character other than a space, the extraction
# where the text matches where a match may be spaces or empty, a note where neither keeps it.
_NULLIF, _MATCHED, _NOTED = "NULLIF", "CASE", "noted"
_NO_MATCH_FORMS = [
    ("snowflake", "[a-z]+", _NULLIF), ("snowflake", "x|(?:a|b)c", _NULLIF), ("snowflake", "(a)?b{1,2}", _NULLIF),
    ("snowflake", "[^ ]", _NULLIF), ("snowflake", "[^,]+", _MATCHED), ("snowflake", "[ -~]", _MATCHED),
    ("snowflake", " +", _MATCHED), ("snowflake", ".", _MATCHED), ("snowflake", "a|", _MATCHED),
    ("snowflake", "(?=a)", _MATCHED), ("snowflake", "a{0,2}", _MATCHED), ("snowflake", "(a|b*)", _MATCHED),
    ("snowflake", "x(?:a|)?", _NULLIF), ("snowflake", "[[:space:]]", _MATCHED), ("snowflake", "[[:alpha:]]+", _NULLIF),
    ("snowflake", "(a", _MATCHED), ("snowflake", "é?", _MATCHED), ("snowflake", "(?i)é", _NULLIF),
    ("postgres", "^$", _MATCHED), ("postgres", "\\d+", _NULLIF), ("postgres", "\\s", _MATCHED),
    ("postgres", "[^\\s]", _NULLIF), ("postgres", "(a)\\1", _MATCHED),
    ("oracle", "[a-z]*", _NOTED), ("oracle", "[^,]+", _MATCHED), ("oracle", "[^,]", _MATCHED), ("oracle", "[^ ,]+", _NULLIF),
]


@pytest.mark.parametrize("source, pattern, form", _NO_MATCH_FORMS)
def test_regexp_substr_into_mysql_is_null_where_nothing_matches(m, source, pattern, form):
    quoted = pattern.replace("\\", "\\\\") if source == "snowflake" else pattern
    sql = f"SELECT REGEXP_SUBSTR(s, '{quoted}') FROM t"
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        [text] = m.transpile(sql, read=source, write="mysql")
    noted = any("REGEXP_SUBSTR that may match spaces or nothing" in str(w.message) for w in caught)
    written = next((word for word in (_NULLIF, _MATCHED) if text.startswith(f"SELECT {word}")), "kept")
    assert (_NOTED if noted else written) == form, text
