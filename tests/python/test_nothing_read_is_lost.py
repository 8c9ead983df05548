"""Nothing read is lost: every statement of the corpus, the tests' statement tables and the fuzz
drivers' inputs, read in every dialect that reads it and written back into that dialect, keeps
every name and literal it was read with (read_losses.py: how words are compared, and the
respellings that are no loss), or the writing says with a note what it did not keep."""

import pytest

import _trelvane_sql
import read_losses

STATEMENTS = list(read_losses.statements())
OPEN = read_losses.open_losses()


def test_the_sources_hold_statements():
    sources = {source for source, _, _ in STATEMENTS}
    assert sources == set(read_losses.SOURCES), sorted(sources)


@pytest.mark.parametrize("dialect", _trelvane_sql.dialects())
def test_a_statement_written_back_keeps_its_names_and_literals(m, dialect):
    found = read_losses.silent_losses(m, dialect, STATEMENTS)
    listed = {key: words for key, words in OPEN.items() if key[0] == dialect}
    texts = {read_losses.digest(sql): sql for _, _, sql in STATEMENTS}
    new = {key: words for key, words in found.items() if key not in listed}
    assert not new, "lost without a note:\n" + "\n".join(f"{words}: {texts[key[1]][:200]!r}" for key, words in new.items())
    mended = sorted(key[1] for key in listed if key not in found)
    assert not mended, f"no longer lost, to take out of {read_losses.OPEN.name}: {mended}"


@pytest.mark.parametrize("dialect,sql,word", [
    # A table's options before its column list were once read as a table without columns.
    ("mysql", "CREATE TABLE t ENGINE=InnoDB (a INT)", None),
    ("generic", "SELECT a FROM t WHERE b = 'x'", None),
    # Synonyms the dialect reads alike, and respellings of the table.
    ("fabric", "ALTER TABLE t ADD COLUMN d int", None),
    ("postgres", "SELECT CAST(x AS DOUBLE PRECISION), CAST(y AS INT4)", None),
    ("athena", "SELECT EXTRACT(DAYOFWEEK FROM d) FROM t", None),
    ("generic", "SELECT a MOD 2 FROM t", None),
    ("generic", "SELECT TRIM(LEADING FROM a) FROM t", None),
    ("trino", "SELECT CAST(a AS VARCHAR(MAX)), CAST(b AS Nullable(String)) FROM t", None),
    ("mysql", "CREATE TABLE t (a VARCHAR(MAX))", None),
    ("trino", "CREATE TABLE t (a INT, b STRING) PARTITIONED BY (d STRING) STORED AS ORC", None),
    ("trino", "SELECT d - INTERVAL '2 hours' FROM t", None),
    ("snowflake", "SELECT d - INTERVAL '2 hours' FROM t", None),
    ("clickhouse", "SELECT TRY_CAST(a AS INT), try_cast(b AS INTEGER) FROM t", None),
    ("athena", "SELECT DATE_SUB(d, INTERVAL 2 MONTH) FROM t", None),
    # A format model the writer spells in the dialect's own directives.
    ("trino", "SELECT TO_CHAR(d, 'YYYY-MM-DD'), TO_DATE(s, 'DD/MM/YYYY') FROM t", None),
    ("snowflake", "SELECT DATE_FORMAT(EventTime, '%Y-%m-%d %H:00:00') FROM hits", None),
    # x::string is CAST(x AS STRING), which CockroachDB writes as it is.
    ("cockroachdb", "SELECT x::string, v:a:b::string FROM t", None),
    # A text type's length the dialect ignores.
    ("clickhouse", "CREATE TABLE t (a VARCHAR(255) NOT NULL, b CHAR(2), c NVARCHAR(10))", None),
    ("duckdb", "SELECT CAST(a AS CHAR(2)) FROM t", None),
    # Spark's number with a type suffix is its value cast to the type.
    ("spark", "SELECT 9D, 2S, 1.5BD FROM t LIMIT 9L", None),
    # T-SQL's money literal is one number, written back as a cast of it.
    ("tsql", "SELECT 2 * $88888888888888.88888888888888888, $12.50", None),
    # A path's steps joined into one path text, quoted there as a step needs.
    ("generic", "SELECT a:b['x\"y'].c, a:b.`x.y` FROM t", None),
    ("mysql", "SELECT a:b.`x.y` FROM t", None),
    ("generic", "SELECT j#>'{c,d}' FROM t", None),
    ("snowflake", "SELECT j->'$.b', j->>'$.c' FROM t", None),
    ("singlestore", "SELECT j->'$.b' FROM t", None),
    # A type of several words, as the one the dialect reads alike; float(p) by its digits.
    ("postgres", "CREATE TABLE t (k timestamp(3) without time zone, j national character varying(20), f float(24), g float(53))", None),
    # A cast's format model in BigQuery's own directives; a LATERAL VIEW alias nothing names.
    ("bigquery", "SELECT CAST(c AS DATE FORMAT 'YYYY-MM-DD') FROM t", None),
    ("bigquery", "SELECT a, c FROM t LATERAL VIEW explode(arr) x AS c", None),
    # An array's offset as a subscript from 1; IDENTITY(1, 1) as AUTO_INCREMENT.
    ("duckdb", "SELECT [1, 2][OFFSET(0)], [3][SAFE_OFFSET(1)]", None),
    ("mysql", "CREATE TABLE t (id INT IDENTITY(1, 1) PRIMARY KEY)", None),
    # A sample's percent as the fraction SAMPLE takes.
    ("teradata", "SELECT a FROM t TABLESAMPLE (10 PERCENT)", None),
    ("clickhouse", "SELECT a FROM t TABLESAMPLE (2.5 PERCENT)", None),
])
def test_the_check_reads_what_is_kept(m, dialect, sql, word):
    result = read_losses.lost_words(m, sql, dialect)
    assert result is None or result[0] == ([word] if word else [])


def test_the_check_finds_a_word_the_writer_drops(m):
    # What a written text misses is found: the words of a text compared against another's.
    read = read_losses.words(m, "SELECT a, 'kept', 12.50 FROM t", "generic")
    written = read_losses.words(m, "SELECT A, 'kept', 12.5 FROM T", "generic")
    dropped = read_losses.words(m, "SELECT a FROM t", "generic")
    assert all(read_losses._kept(m, "generic", word, written) for word in read if word[0] != "word")
    assert {str(v) for k, v in read if k != "word" and not read_losses._kept(m, "generic", (k, v), dropped)} == \
        {"kept", "12.5"}


@pytest.mark.parametrize("dialect,word,written,alike", [
    ("fabric", "int", {"INTEGER"}, True),
    ("postgres", "int", {"BIGINT", "SMALLINT"}, False),
    ("athena", "dayofweek", {"DOW"}, True),
    ("athena", "dayofweek", {"DOY", "DAY"}, False),
    ("snowflake", "double", {"DOUBLE PRECISION"}, True),
    ("snowflake", "double", {"REAL"}, False),
])
def test_a_synonym_is_what_the_dialect_reads_alike(m, dialect, word, written, alike):
    # Only a word read as the same type, part or unit stands for another: a wider or narrower one
    # is a loss.
    assert read_losses._read_alike(m, dialect, word, written) is alike


@pytest.mark.parametrize("text,steps", [
    ('b["x\\"y"].c', ["b", 'x"y', "c"]),
    ('$.b."x.y"[0]', ["b", "x.y", "0"]),
    ("$['it''s']", ["it's"]),
])
def test_a_path_text_holds_its_steps(text, steps):
    assert read_losses.path_steps(text) == steps


def test_a_rooted_path_is_kept_only_as_its_own_steps(m):
    assert read_losses._kept(m, "snowflake", ("string", "$.a.b"), {("string", "a.b")})
    assert not read_losses._kept(m, "snowflake", ("string", "$.a.b"), {("string", "a")})
    assert not read_losses._kept(m, "snowflake", ("string", "$.a.b"), {("string", "b.a")})


@pytest.mark.parametrize("dialect,word,written,respelled", [
    ("trino", "max", set(), True),
    # VARCHAR(MAX) is no bare VARCHAR where VARCHAR has a bound.
    ("postgres", "max", set(), False),
    ("duckdb", "nullable", set(), True),
    ("clickhouse", "nullable", set(), False),
    ("generic", "trim", {("name", "ltrim")}, True),
    ("generic", "trim", {("name", "lower")}, False),
    ("duckdb", "percentile_cont", {("name", "quantile_cont")}, True),
    ("snowflake", "count", {("name", "count_if")}, True),
    ("postgres", "count", {("name", "count_if")}, False),
    ("datafusion", "array", {("word", "[")}, True),
    ("postgres", "array", {("word", "[")}, False),
    ("trino", "safe_ordinal", {("name", "element_at")}, True),
    # Databricks' subscript past the end is an error, not SAFE_ORDINAL's NULL.
    ("databricks", "safe_ordinal", set(), False),
    ("spark", "day", {("name", "date_add")}, False),  # a name DAY is no unit text
    ("duckdb", "percentile_cont", {("name", "quantile_disc")}, False),
    ("postgres", "percentile_cont", {("name", "quantile_cont")}, False),
])
def test_a_respelling_holds_only_where_it_means_the_same(dialect, word, written, respelled):
    assert read_losses._respelled(dialect, word, written) is respelled


@pytest.mark.parametrize("dialect,unit,respelled", [
    ("hive", "day", True),
    ("dremio", "day", True),
    # Elsewhere the two-argument DATE_ADD is no day step, and a month is no day.
    ("trino", "day", False),
    ("hive", "month", False),
])
def test_a_unit_text_is_left_out_only_where_the_call_steps_by_it(dialect, unit, respelled):
    written = {("name", "date_add")}
    assert read_losses._respelled(dialect, unit, written, read_losses.UNIT_RESPELLINGS) is respelled


def test_a_format_is_respelled_only_as_the_writer_spells_it_in_its_own_call(m):
    sql = "SELECT TO_CHAR(d, 'YYYY-MM-DD') FROM t"
    assert read_losses._calls_of_string(m, sql, "trino", "YYYY-MM-DD") == {"TO_CHAR"}
    assert read_losses._respelled_argument(m, sql, "trino", "YYYY-MM-DD", {("string", "%Y-%m-%d")})
    assert not read_losses._respelled_argument(m, sql, "trino", "YYYY-MM-DD", {("string", "%d-%m-%Y")})


@pytest.mark.parametrize("dialect,written,fraction", [
    ("teradata", {("number", read_losses._number("0.1"))}, True),
    ("teradata", {("number", read_losses._number("0.01"))}, False),
    # TABLESAMPLE's own size is a percent there.
    ("postgres", {("number", read_losses._number("0.1"))}, False),
])
def test_a_percent_is_its_fraction_only_where_sample_takes_one(dialect, written, fraction):
    sql = "SELECT a FROM t TABLESAMPLE (10 PERCENT)"
    assert read_losses._percent_as_fraction(sql, dialect, read_losses._number("10"), written) is fraction


def test_an_offset_and_identity_are_kept_only_as_their_own_numbers(m):
    # SAFE_OFFSET(1) is no subscript 1, and IDENTITY(5, 1)'s start is no AUTO_INCREMENT's.
    assert not read_losses._counted_from_one("SELECT a[SAFE_OFFSET(1)]", "duckdb", read_losses._number("1"),
                                             {("number", read_losses._number("1"))})
    assert not read_losses._counted_from_one("SELECT a[OFFSET(0)]", "snowflake", read_losses._number("0"),
                                             {("number", read_losses._number("1"))})
    assert read_losses.lost_words(m, "CREATE TABLE t (id INT IDENTITY(5, 1) PRIMARY KEY)", "mysql") == (["1", "5"], True)


@pytest.mark.parametrize("sql,written,kept", [
    ("SELECT CAST(a AS float(24))", {("word", "real")}, True),
    ("SELECT CAST(a AS float(25))", {("word", "real")}, False),
    ("SELECT CAST(a AS float(53))", {("word", "double")}, True),
])
def test_a_float_precision_is_kept_only_as_its_type(sql, written, kept):
    precision = read_losses._number(sql.split("(")[2].split(")")[0])
    assert read_losses._float_precision_kept(sql, "postgres", precision, written) is kept


def test_a_word_of_a_type_is_kept_only_as_the_same_type(m):
    sql = "SELECT CAST(a AS timestamp with time zone)"
    assert read_losses._in_type_read_alike(m, sql, "postgres", "zone", ["SELECT CAST(a AS TIMESTAMPTZ)"])
    assert not read_losses._in_type_read_alike(m, sql, "postgres", "zone", ["SELECT CAST(a AS TIMESTAMP)"])


def test_a_lateral_view_alias_is_unnamed_only_where_nothing_names_it():
    assert read_losses._unnamed_view_aliases("SELECT c FROM t LATERAL VIEW explode(a) x AS c") == {"x"}
    assert read_losses._unnamed_view_aliases("SELECT x.c FROM t LATERAL VIEW explode(a) x AS c") == set()


def test_a_text_length_is_ignored_only_where_the_dialect_ignores_it():
    # BigQuery's STRING(3) and Hive's VARCHAR(3) hold at most three characters.
    sql = "SELECT CAST(a AS VARCHAR(3)), CAST(b AS CHARACTER VARYING (4)), SUBSTR(c, 5)"
    assert read_losses._ignored_lengths(sql, "clickhouse") == {3, 4}
    assert read_losses._ignored_lengths(sql, "bigquery") == read_losses._ignored_lengths(sql, "hive") == set()


@pytest.mark.parametrize("dialect,sql,missing", [
    # T-SQL's computed column takes its expression's type: a type stated is left out, noted.
    ("tsql", "ALTER TABLE t ADD COLUMN g int GENERATED ALWAYS AS (c * 2) STORED", ["int"]),
    # A named window no call names is left out where windows are written in place.
    ("snowflake", "SELECT a FROM t WINDOW w AS (PARTITION BY b)", ["b", "w"]),
    # Hive has no TRY, nor Spark of a call: a failure there is no NULL.
    ("hive", "SELECT try(a / b) FROM t", ["try"]),
    # Only Snowflake keeps a table without Fail-safe.
    ("spark", "CREATE OR REPLACE TRANSIENT TABLE t (a INT)", ["transient"]),
    # BigQuery's BYTES pads nothing to a BINARY(n)'s length.
    ("bigquery", "CREATE TABLE t (a BINARY(3))", ["3"]),
    # A DuckDB macro takes its body's type.
    ("duckdb", "CREATE FUNCTION f(a int) RETURNS text LANGUAGE sql AS 'SELECT 1'", ["text"]),
    ("spark", "SELECT try(f(x)) FROM t", ["try"]),
])
def test_what_the_writer_leaves_out_it_notes(m, dialect, sql, missing):
    assert read_losses.lost_words(m, sql, dialect) == (missing, True)
