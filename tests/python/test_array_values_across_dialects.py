"""Calls that give one array value in their dialect (BigQuery's GENERATE_ARRAY, the SPLIT of
BigQuery, Spark and Trino), carried to targets whose nearest function gives rows instead: an
array of those rows where a value stands, the rows themselves as a FROM source, and a note
where the target has no array at all. PostgreSQL runs what it is given."""

import datetime

import pytest

from transpiled import check

SERIES = [
    # PostgreSQL's GENERATE_SERIES gives rows: as a value it is the array of them.
    ("bigquery", "postgres", "SELECT GENERATE_ARRAY(1, 10, 3), ARRAY_LENGTH(GENERATE_ARRAY(1, b))",
     "SELECT ARRAY(SELECT GENERATE_SERIES(1, 10, 3)), "
     "CARDINALITY(CASE WHEN b IS NULL THEN NULL ELSE ARRAY(SELECT GENERATE_SERIES(1, b)) END)"),
    ("bigquery", "postgres", "SELECT GENERATE_DATE_ARRAY(DATE '2024-01-01', b)",
     "SELECT CASE WHEN b IS NULL THEN NULL "
     "ELSE ARRAY(SELECT CAST(GENERATE_SERIES(CAST('2024-01-01' AS DATE), b, INTERVAL '1 DAY') AS DATE)) END"),
    # BigQuery's series of a NULL bound or step is NULL, the array of no rows an empty one.
    ("bigquery", "postgres", "SELECT GENERATE_ARRAY(1, NULL), GENERATE_ARRAY(a, 5, s)",
     "SELECT CASE WHEN NULL IS NULL THEN NULL ELSE ARRAY(SELECT GENERATE_SERIES(1, NULL)) END, "
     "CASE WHEN a IS NULL OR s IS NULL THEN NULL ELSE ARRAY(SELECT GENERATE_SERIES(a, 5, s)) END"),
    # Unnested in FROM, the rows are the source, under the name the UNNEST gave them.
    ("bigquery", "postgres", "SELECT x FROM UNNEST(GENERATE_ARRAY(1, 5)) AS x",
     "SELECT x FROM GENERATE_SERIES(1, 5) AS x"),
    ("bigquery", "postgres", "SELECT x FROM t CROSS JOIN UNNEST(GENERATE_ARRAY(1, t.n)) AS x",
     "SELECT x FROM t CROSS JOIN GENERATE_SERIES(1, t.n) AS x"),
    ("bigquery", "postgres", "SELECT d FROM UNNEST(GENERATE_DATE_ARRAY(a, b)) AS d",
     "SELECT d FROM (SELECT CAST(value AS DATE) AS d FROM GENERATE_SERIES(a, b, INTERVAL '1 DAY') AS _t(value)) "
     "AS _unnested_generate_series"),
    # T-SQL's GENERATE_SERIES is a row source of value; its step is written, as without one it
    # counts down where BigQuery's series is empty. It counts no dates.
    ("bigquery", "tsql", "SELECT x FROM UNNEST(GENERATE_ARRAY(1, 5, 2)) AS x",
     "SELECT x FROM (SELECT value AS x FROM GENERATE_SERIES(1, 5, 2)) AS x"),
        ("bigquery", "tsql", "SELECT * FROM UNNEST(GENERATE_ARRAY(5, 1))", "SELECT * FROM GENERATE_SERIES(5, 1, 1)"),
    # Its three numbers are of one type: other than INT literals, BigQuery's 64-bit integers.
    ("bigquery", "fabric", "SELECT x FROM t, UNNEST(GENERATE_ARRAY(5, t.n)) AS x",
     "SELECT x FROM t CROSS APPLY (SELECT value AS x FROM GENERATE_SERIES(CAST(5 AS BIGINT), CAST(t.n AS BIGINT), "
     "CAST(1 AS BIGINT))) AS x", "raise"),
    ("bigquery", "tsql", "SELECT * FROM UNNEST(GENERATE_ARRAY(-2147483648, 2147483647, 3))",
     "SELECT * FROM GENERATE_SERIES(CAST(-2147483648 AS BIGINT), CAST(2147483647 AS BIGINT), CAST(3 AS BIGINT))"),
    ("bigquery", "tsql", "SELECT * FROM UNNEST(GENERATE_ARRAY(-2147483647, 2147483647, 3))",
     "SELECT * FROM GENERATE_SERIES(-2147483647, 2147483647, 3)"),
    # BigQuery adds a fractional step as a double; the series would count exact decimals.
    ("bigquery", "tsql", "SELECT x FROM UNNEST(GENERATE_ARRAY(0, 1, 0.1)) AS x",
     "!Unsupported: a series of fractions is not supported in tsql", "raise"),
    # PostgreSQL's series in FROM counts by 1 where no step is given, and names its column by the
    # alias's column, the alias or generate_series.
    ("postgres", "tsql", "SELECT * FROM GENERATE_SERIES(5, 1), GENERATE_SERIES(1, 3, 2) AS s",
     "SELECT * FROM GENERATE_SERIES(5, 1, 1) AS generate_series(generate_series), GENERATE_SERIES(1, 3, 2) AS s(s)",
     "raise"),
    ("postgres", "fabric", "SELECT g.i FROM t CROSS JOIN LATERAL GENERATE_SERIES(1, t.n) AS g(i)",
     "SELECT g.i FROM t CROSS APPLY GENERATE_SERIES(CAST(1 AS BIGINT), CAST(t.n AS BIGINT), CAST(1 AS BIGINT)) AS g(i)",
     "raise"),
    # A series after another source may name its columns, as PostgreSQL reads it LATERAL: T-SQL
    # applies it to each row; one that names no column stays a plain source.
    *(("postgres", target, sql, out, "raise") for target in ("tsql", "fabric") for sql, out in (
        ("SELECT * FROM t, GENERATE_SERIES(1, t.n)",
         "SELECT * FROM t CROSS APPLY GENERATE_SERIES(CAST(1 AS BIGINT), CAST(t.n AS BIGINT), CAST(1 AS BIGINT)) "
         "AS generate_series(generate_series)"),
        ("SELECT g.i FROM t, GENERATE_SERIES(1, n) AS g(i), u",
         "SELECT g.i FROM t CROSS APPLY GENERATE_SERIES(CAST(1 AS BIGINT), CAST(n AS BIGINT), CAST(1 AS BIGINT)) AS g(i) "
         "CROSS JOIN u"),
        ("SELECT * FROM t CROSS JOIN GENERATE_SERIES(1, t.n) AS g",
         "SELECT * FROM t CROSS APPLY GENERATE_SERIES(CAST(1 AS BIGINT), CAST(t.n AS BIGINT), CAST(1 AS BIGINT)) AS g(g)"),
        ("SELECT * FROM t LEFT JOIN GENERATE_SERIES(1, t.n) AS g ON TRUE",
         "SELECT * FROM t OUTER APPLY GENERATE_SERIES(CAST(1 AS BIGINT), CAST(t.n AS BIGINT), CAST(1 AS BIGINT)) AS g(g)"),
        ("SELECT * FROM t, GENERATE_SERIES(1, 3) AS g", "SELECT * FROM t, GENERATE_SERIES(1, 3, 1) AS g(g)"))),
    ("postgres", "tsql", "SELECT x FROM GENERATE_SERIES(CAST('2024-01-01' AS DATE), CAST('2024-02-01' AS DATE), "
     "INTERVAL '1 day') AS x", "!Unsupported: GENERATE_SERIES of dates or times is not supported in tsql", "raise"),
    ("postgres", "tsql", "SELECT x FROM GENERATE_SERIES(0, 1, 0.25) AS x",
     "!Unsupported: a series of fractions is not supported in tsql", "raise"),
    # In the select list it repeats each row of the FROM clause once per value: T-SQL applies its
    # series to each row, the column named as the item.
    ("postgres", "tsql", "SELECT GENERATE_SERIES(1, 3), 1",
     "SELECT generate_series.generate_series, 1 FROM GENERATE_SERIES(1, 3, 1) AS generate_series(generate_series)", "raise"),
    ("postgres", "fabric", "SELECT a, GENERATE_SERIES(1, t.n, 2) AS x FROM t JOIN u ON t.a = u.a WHERE a > 1",
     "SELECT a, x.x AS x FROM t JOIN u ON t.a = u.a CROSS APPLY GENERATE_SERIES(CAST(1 AS BIGINT), CAST(t.n AS BIGINT), "
     "CAST(2 AS BIGINT)) AS x(x) WHERE a > 1", "raise"),
    ("postgres", "tsql", "SELECT DISTINCT GENERATE_SERIES(1, 3) AS x LIMIT 2",
     "SELECT DISTINCT TOP 2 x.x AS x FROM GENERATE_SERIES(1, 3, 1) AS x(x)", "raise"),
    # It expands after grouping and aggregates, two run side by side, and one inside an expression
    # or over several sources has no row source to become.
    *(("postgres", "tsql", sql, "!Unsupported: GENERATE_SERIES in the select list other than as the one series item of an "
       "ungrouped query over one row source is not supported in tsql", "raise")
      for sql in ("SELECT COUNT(*), GENERATE_SERIES(1, 3) FROM t", "SELECT GENERATE_SERIES(1, 3) AS x FROM t GROUP BY 1",
                  "SELECT GENERATE_SERIES(1, 2), GENERATE_SERIES(1, 3)", "SELECT GENERATE_SERIES(1, 3) + 1",
                  "SELECT GENERATE_SERIES(1, 3), ROW_NUMBER() OVER () FROM t", "SELECT GENERATE_SERIES(1, 3) FROM t, u")),
    # T-SQL's own series is left as it counts.
    ("tsql", "tsql", "SELECT value FROM GENERATE_SERIES(5, 1)", "SELECT value FROM GENERATE_SERIES(5, 1)"),
    # T-SQL holds an array as JSON text, which no query builds with its elements' types.
    ("bigquery", "tsql", "SELECT ARRAY(SELECT x FROM UNNEST(arr) AS x WHERE x > 0) FROM t",
     "!Unsupported: ARRAY of a query is not supported in tsql", "raise"),
    ("bigquery", "fabric", "SELECT ARRAY(SELECT a FROM u UNION ALL SELECT 1)",
     "!Unsupported: ARRAY of a query is not supported in fabric", "raise"),
    ("bigquery", "tsql", "SELECT d FROM UNNEST(GENERATE_DATE_ARRAY(a, b)) AS d",
     "!Unsupported: UNNEST of a series of dates or of one without its end is not supported in tsql", "raise"),
    # These targets' series are array values already.
    ("bigquery", "duckdb", "SELECT GENERATE_ARRAY(1, 10, 3), GENERATE_ARRAY(5, 1)",
     "SELECT GENERATE_SERIES(1, 10, 3), GENERATE_SERIES(5, 1)"),
    ("bigquery", "spark", "SELECT GENERATE_ARRAY(1, 10, 3), GENERATE_ARRAY(10, 1, -3)",
     "SELECT SEQUENCE(1, 10, 3), SEQUENCE(10, 1, -3)"),
    # SEQUENCE counts down where BigQuery's series is empty, and fails for a step away from its end.
    ("bigquery", "spark", "SELECT GENERATE_ARRAY(5, 1), GENERATE_ARRAY(1, n), GENERATE_ARRAY(a, b, -1)",
     "SELECT ARRAY(), IF(1 <= n, SEQUENCE(1, n), ARRAY()), IF(a >= b, SEQUENCE(a, b, -1), ARRAY())"),
    ("bigquery", "trino", "SELECT GENERATE_ARRAY(1, 10, 3), GENERATE_ARRAY(5, 1), GENERATE_ARRAY(1, n)",
     "SELECT SEQUENCE(1, 10, 3), ARRAY[], IF(1 <= n, SEQUENCE(1, n), ARRAY[])"),
    ("bigquery", "trino", "SELECT GENERATE_ARRAY(a, b, s)",
     "!Unsupported: GENERATE_ARRAY by a step of unknown sign is not supported in trino", "raise"),
    ("bigquery", "bigquery", "SELECT GENERATE_ARRAY(1, 10, 3)", "SELECT GENERATE_ARRAY(1, 10, 3)"),
    # Snowflake's range stops before its end: the end moves one step's sign past BigQuery's.
    ("bigquery", "snowflake", "SELECT GENERATE_ARRAY(1, n), GENERATE_ARRAY(1, 10, 3), GENERATE_ARRAY(10, 1, -3)",
     "SELECT ARRAY_GENERATE_RANGE(1, n + 1), ARRAY_GENERATE_RANGE(1, 10 + 1, 3), ARRAY_GENERATE_RANGE(10, 1 - 1, -3)"),
    ("bigquery", "snowflake", "SELECT GENERATE_ARRAY(a, b, s)",
     "!Unsupported: GENERATE_ARRAY of other than whole numbers by a literal step is not supported in snowflake", "raise"),
    ("bigquery", "snowflake", "SELECT GENERATE_ARRAY(0.5, 2)",
     "!Unsupported: GENERATE_ARRAY of other than whole numbers by a literal step is not supported in snowflake", "raise"),
]

SPLITS = [
    # T-SQL's STRING_SPLIT is a table of rows: no array value to write.
    ("bigquery", "tsql", "SELECT SPLIT(s, ',')", "!Unsupported: splitting a text into an array is not supported in tsql",
     "raise"),
    ("spark", "tsql", "SELECT SPLIT(s, ',')", "!Unsupported: splitting a text into an array is not supported in tsql",
     "raise"),
    ("trino", "tsql", "SELECT SPLIT(s, ',')", "!Unsupported: splitting a text into an array is not supported in tsql",
     "raise"),
    ("trino", "fabric", "SELECT SPLIT(s, ',')",
     "!Unsupported: splitting a text into an array is not supported in fabric", "raise"),
    # Unnested in FROM, the split is STRING_SPLIT's rows (one-character separators only), their
    # column named as the UNNEST named the element; APPLY lets it read the items before it.
    ("bigquery", "tsql", "SELECT v FROM UNNEST(SPLIT(s)) AS v, UNNEST(SPLIT('a;b', ';'))",
     "SELECT v FROM STRING_SPLIT(s, ',') AS v(v) CROSS APPLY STRING_SPLIT('a;b', ';')"),
    ("bigquery", "tsql", "SELECT v FROM t, UNNEST(SPLIT(t.s, ',')) AS v",
     "SELECT v FROM t CROSS APPLY STRING_SPLIT(t.s, ',') AS v(v)"),
    ("bigquery", "fabric", "SELECT v FROM t LEFT JOIN UNNEST(SPLIT(t.s, ';')) AS v ON TRUE",
     "SELECT v FROM t OUTER APPLY STRING_SPLIT(t.s, ';') AS v(v)"),
    ("trino", "tsql", "SELECT v FROM t CROSS JOIN UNNEST(SPLIT(t.s, ',')) AS u(v)",
     "SELECT v FROM t CROSS APPLY STRING_SPLIT(t.s, ',') AS u(v)"),
    ("bigquery", "tsql", "SELECT v FROM UNNEST(SPLIT(s, '::')) AS v",
     "!Unsupported: splitting a text into an array is not supported in tsql", "raise"),
    # BigQuery's split by '' is the rows of the characters: a position for each, the trailing
    # blanks LEN leaves out counted, one row of '' for '' and none for NULL, and a character
    # past the Basic Multilingual Plane taken whole at its high surrogate. LEN of a MAX text is a
    # BIGINT: the series' stop is converted to the INT of its other two numbers.
    ("bigquery", "tsql", "SELECT v FROM t, UNNEST(SPLIT(t.s, '')) AS v",
     "SELECT v FROM t CROSS APPLY (SELECT SUBSTRING(t.s, _position, IIF(UNICODE(SUBSTRING(t.s, _position, 1)) "
     "BETWEEN 55296 AND 56319, 2, 1)) AS v FROM GENERATE_SERIES(1, CONVERT(INTEGER, CASE WHEN LEN(t.s + '.') > 1 THEN "
     "LEN(t.s + '.') - 1 WHEN t.s IS NULL THEN 0 ELSE 1 END), 1) AS _split(_position) WHERE "
     "ISNULL(UNICODE(SUBSTRING(t.s, _position, 1)), 0) NOT BETWEEN 56320 AND 57343) AS v", "raise"),
    ("bigquery", "fabric", "SELECT * FROM UNNEST(SPLIT('ab', ''))",
     "SELECT * FROM (SELECT SUBSTRING('ab', _position, IIF(UNICODE(SUBSTRING('ab', _position, 1)) "
     "BETWEEN 55296 AND 56319, 2, 1)) AS value FROM GENERATE_SERIES(1, CONVERT(INT, CASE WHEN LEN('ab' + '.') > 1 THEN "
     "LEN('ab' + '.') - 1 WHEN 'ab' IS NULL THEN 0 ELSE 1 END), 1) AS _split(_position) WHERE "
     "ISNULL(UNICODE(SUBSTRING('ab', _position, 1)), 0) NOT BETWEEN 56320 AND 57343) AS _split", "raise"),
    ("bigquery", "tsql", "SELECT SPLIT(s, '')", "!Unsupported: splitting a text into an array is not supported in tsql",
     "raise"),
    # An array's OPENJSON reads the items before it through APPLY too, its value named as the element.
    ("bigquery", "tsql", "SELECT v FROM t CROSS JOIN UNNEST(t.arr) AS v, UNNEST(t.b)",
     "SELECT v FROM t CROSS APPLY (SELECT value AS v FROM OPENJSON(t.arr)) AS v CROSS APPLY OPENJSON(t.b)"),
    ("duckdb", "tsql", "SELECT STR_SPLIT(s, ',')", "!Unsupported: splitting a text into an array is not supported in tsql",
     "raise"),
    # PostgreSQL has no SPLIT: its STRING_TO_ARRAY splits by a literal separator.
    # BigQuery splits '' into [''] and by '' into characters, as REGEXP_SPLIT_TO_ARRAY does; STRING_TO_ARRAY
    # gives {} for '' and splits by NULL into characters, so a separator known when the query runs is tested.
    ("bigquery", "postgres", "SELECT SPLIT(s, ','), SPLIT(s), SPLIT(s, ''), SPLIT(s, 'a.b')",
     "SELECT REGEXP_SPLIT_TO_ARRAY(s, ','), REGEXP_SPLIT_TO_ARRAY(s, ','), REGEXP_SPLIT_TO_ARRAY(s, ''), "
     "REGEXP_SPLIT_TO_ARRAY(s, 'a\\.b')"),
    ("bigquery", "postgres", "SELECT SPLIT(s, sep)",
     "SELECT CASE WHEN sep IS NULL THEN NULL WHEN s = '' THEN ARRAY[''] ELSE STRING_TO_ARRAY(s, NULLIF(sep, '')) END"),
    # Trino's splits '' into [''] too.
    ("trino", "postgres", "SELECT SPLIT(s, '.')", "SELECT REGEXP_SPLIT_TO_ARRAY(s, '\\.')"),
    # Spark's SPLIT takes a regular expression, as PostgreSQL's REGEXP_SPLIT_TO_ARRAY does.
    ("spark", "postgres", "SELECT SPLIT(s, '[0-9]+')", "SELECT REGEXP_SPLIT_TO_ARRAY(s, '[0-9]+')"),
    ("bigquery", "duckdb", "SELECT SPLIT(s, ',')", "SELECT STR_SPLIT(s, ',')"),
    # Spark splits by a regular expression: BigQuery's literal separator is quoted as one.
    ("bigquery", "spark", "SELECT SPLIT(s, '.')", "SELECT SPLIT(s, CONCAT('\\\\Q', '.', '\\\\E'))"),
    # By '' the Hive family's empty pattern would add a last, empty element; a pattern that matches
    # after each code point but the last gives the characters, and [''] for ''.
    ("bigquery", "spark", "SELECT SPLIT(s, '')", "SELECT SPLIT(s, '(?s)(?<=.)(?!\\\\z)')"),
    ("bigquery", "hive", "SELECT SPLIT(s, '')", "SELECT SPLIT(s, '(?s)(?<=.)(?!\\\\z)')"),
    ("bigquery", "databricks", "SELECT SPLIT(s, '')", "SELECT SPLIT(s, '(?s)(?<=.)(?!\\\\z)')"),
    ("bigquery", "spark", "SELECT SPLIT(s, sep)",
     "SELECT CASE WHEN sep = '' THEN SPLIT(s, '(?s)(?<=.)(?!\\\\z)') ELSE SPLIT(s, CONCAT('\\\\Q', sep, '\\\\E')) END"),
    # Snowflake's SPLIT by '' gives [s]: the characters are the matches of any one of them.
    ("bigquery", "snowflake", "SELECT SPLIT(s, ''), SPLIT(s, ',')",
     "SELECT CASE WHEN s = '' THEN [''] ELSE REGEXP_SUBSTR_ALL(s, '.', 1, 1, 's') END, SPLIT(s, ',')"),
    # A separator known only when the query runs may be '' as well.
    ("bigquery", "snowflake", "SELECT SPLIT(s, sep), SPLIT(s, NULL)",
     "SELECT CASE WHEN sep = '' THEN CASE WHEN s = '' THEN [''] ELSE REGEXP_SUBSTR_ALL(s, '.', 1, 1, 's') END "
     "ELSE SPLIT(s, sep) END, SPLIT(s, NULL)"),
    ("bigquery", "tsql", "SELECT SPLIT(s, '')", "!Unsupported: splitting a text into an array is not supported in tsql",
     "raise"),
]


def test_series_are_array_values_on_every_target():
    check(SERIES)


def test_splits_give_arrays_or_are_refused():
    check(SPLITS)


def test_a_split_for_tsql_warns_by_default(m):
    with pytest.warns(UserWarning, match="splitting a text into an array is not supported in tsql"):
        m.transpile("SELECT SPLIT(s, ',')", "bigquery", "tsql")


def one_row(m, postgres, sql, source="bigquery"):
    cursor = postgres.cursor()
    cursor.execute(m.transpile(sql, source, "postgres", unsupported_level="raise")[0])
    return list(cursor.fetchone())


def test_series_values_on_postgres(m, postgres):
    assert one_row(m, postgres, "SELECT GENERATE_ARRAY(1, 10, 3), GENERATE_ARRAY(5, 1), ARRAY_LENGTH(GENERATE_ARRAY(2, 6)), "
                                "ARRAY_LENGTH(GENERATE_ARRAY(5, 1))") == [[1, 4, 7, 10], [], 5, 0]
    assert one_row(m, postgres, "SELECT SUM(x), COUNT(*) FROM UNNEST(GENERATE_ARRAY(1, 4)) AS x") == [10, 4]
    assert one_row(m, postgres, "SELECT GENERATE_ARRAY(1, NULL), ARRAY_LENGTH(GENERATE_ARRAY(a, 3)), GENERATE_ARRAY(a, 0), "
                                "GENERATE_ARRAY(1, 3, s) FROM (SELECT 1 AS a, CAST(NULL AS INT64) AS s) AS t") == [
        None, 3, [], None]
    days = [datetime.date(2024, 2, 28), datetime.date(2024, 2, 29), datetime.date(2024, 3, 1)]
    assert one_row(m, postgres, "SELECT GENERATE_DATE_ARRAY(DATE '2024-02-28', DATE '2024-03-01')") == [days]
    assert one_row(m, postgres, "SELECT MAX(d), COUNT(d) FROM UNNEST(GENERATE_DATE_ARRAY(DATE '2024-02-28', DATE '2024-03-01')) AS d") == [
        days[-1], 3]


def test_splits_on_postgres(m, postgres):
    assert one_row(m, postgres, "SELECT SPLIT('a.b.c', '.'), SPLIT('x,y')") == [["a", "b", "c"], ["x", "y"]]
    assert one_row(m, postgres, "SELECT SPLIT('a.b', '.')", "trino") == [["a", "b"]]
    assert one_row(m, postgres, "SELECT SPLIT(''), SPLIT('abc', ''), SPLIT('a|b.', '|'), SPLIT(s, ','), SPLIT(s, sep), "
                                "SPLIT('ab', sep), SPLIT('a,b', NULLIF(sep, '')) FROM (SELECT '' AS s, '' AS sep) AS t") == [
        [""], ["a", "b", "c"], ["a", "b."], [""], [""], ["a", "b"], None]
    assert one_row(m, postgres, "SELECT SPLIT('a1b22c,', '[0-9]+|,')", "spark") == [["a", "b", "c", ""]]
