"""Families of silent differences and reader refusals the source sweep finds that others mend:
each with the source, the targets it is seen in, a test of the shrunk source text and an
example found (source text, the reference's rows against the target's). A fault of a listed
family does not fail the test while its entry stands; the menders take an entry out when
their mend merges (the regression replay then holds the mend)."""

import re
from dataclasses import dataclass


@dataclass(frozen=True)
class Family:
    name: str
    source: str
    targets: tuple
    # A search over the forms left in the shrunk query (its family's name), and one over its
    # source text; how the fault shows: "other rows", "rejected" (the target rejects the text).
    forms: str
    example: str
    how: tuple = ("other rows", "rejected")
    sql: str = ""

    def holds(self, found):
        how = "rejected" if "rejects it" in found.detail else "other rows"
        return (found.source == self.source and found.target in self.targets and how in self.how
                and re.search(self.forms, found.family or "") is not None
                and re.search(self.sql, found.sql, re.IGNORECASE) is not None)


def first(families, found):
    return next((family for family in families if family.holds(found)), None)


ALL = ("duckdb", "postgres", "mysql", "sqlite")


def _family(name, source, targets, forms, example, **others):
    return Family(name, source, targets, forms, example, **others)


def _found(source, rows):
    """Families as the sweep names them: (the forms left in the shrunk query, targets, example)."""
    return [_family(f"{source}: {forms}", source, targets, f"^{re.escape(forms)} \\[", example)
            for forms, targets, example in rows]


# Each with its shrunk example: the source text (the reference and both rows are in
# source_regressions.tsv).
OPEN = [
    # T-SQL
    _family("T-SQL's text of a DATETIME2 (seven places of seconds)", "tsql", ALL, r"CAST datetime2 AS VARCHAR",
            "SELECT CAST(ts AS VARCHAR(30)) AS a1 FROM t WHERE 1 = 1"),
    _family("T-SQL's = of texts ignores trailing blanks", "tsql", ALL, r"= of texts",
            "SELECT f AS a1 FROM t WHERE (s = 'ab')"),
    _family("T-SQL's TRY_CAST and TRY_CONVERT of '' (0) and of 'yyyymmdd' into DuckDB", "tsql", ("duckdb",),
            r"TRY_CONVERT|TRY_CAST", "SELECT id, TRY_CONVERT(INT, g) AS c1 FROM t ORDER BY id"),
    # Oracle
    # A column's text is written as the target's: the text does not show whether it holds a
    # number (an integer's text is the same everywhere, a decimal's is not).
    _family("Oracle's text of a NUMBER column (no trailing zeros, no zero before the point), its type not in the text",
            "oracle", ALL, r"\|\| of a number|CAST AS VARCHAR2|LISTAGG of numbers|TO_CHAR of a number",
            "SELECT ('abc' || n) AS a1 FROM t WHERE i > 0", sql=r"(?<![\w'.])n\b(?!')"),
    # Snowflake
    _family("Snowflake's DIV0 and DIV0NULL", "snowflake", ALL, r"DIV0",
            "SELECT id, DIV0NULL(n, i) AS c2 FROM t ORDER BY id"),
    _family("REGEXP_SUBSTR of no match into MariaDB ('' for NULL)", "bigquery", ("mysql",), r"REGEXP_EXTRACT",
            "SELECT id, REGEXP_EXTRACT(s, r'[^,]+') AS c1 FROM t ORDER BY id"),
    _family("REGEXP_SUBSTR of no match into MariaDB ('' for NULL)", "snowflake", ("mysql",), r"REGEXP_SUBSTR",
            "SELECT id, REGEXP_SUBSTR(s, '[^,]+') AS c2 FROM t ORDER BY id"),
    _family("REGEXP_SUBSTR of no match into MariaDB ('' for NULL)", "oracle", ("mysql",), r"REGEXP_SUBSTR",
            "SELECT id, REGEXP_SUBSTR(' x ', '[A-Z]') AS c0 FROM t ORDER BY id"),
    _family("BigQuery's JSON_QUERY as JSON, not text, into PostgreSQL (and its text into DuckDB and SQLite)", "bigquery",
            ALL, r"JSON_QUERY", "SELECT id, LOWER(JSON_QUERY(j, '$.a')) AS c0 FROM t ORDER BY id"),
    _family("BigQuery's STRING_AGG with an ORDER BY into DuckDB and MariaDB", "bigquery", ("duckdb", "mysql"),
            r"STRING_AGG ordered", "SELECT STRING_AGG(s, ',' ORDER BY n) AS a0 FROM t WHERE TRUE"),
    _family("BigQuery's UPPER of a LOWER folded away", "bigquery", ALL, r"UPPER|LOWER",
            "SELECT id, UPPER(LOWER('abc')) AS c1 FROM t ORDER BY id", sql=r"UPPER\(LOWER\(|LOWER\(UPPER\("),
    _family("BigQuery's NUMERIC literal as DECIMAL(38, 9) beside a NUMERIC column into DuckDB", "bigquery", ("duckdb",),
            r"GREATEST|LEAST|IF|CASE|COALESCE|IFNULL", "SELECT id, GREATEST(ROUND(NUMERIC '2.5', 1), n) AS c0 FROM t ORDER BY id",
            sql=r"NUMERIC '"),
    _family("T-SQL's integer quotient of DATEPART into PostgreSQL", "tsql", ("postgres",), r"/ of integers",
            "SELECT id, (DATEPART(month, ts) / 7) AS w0 FROM t ORDER BY id", sql=r"DATEPART|YEAR\(|MONTH\(|DAY\("),
    _family("T-SQL's AVG of integers is an integer", "tsql", ALL, r"AVG of integers",
            "SELECT d AS k, AVG(DATEPART(day, ts)) AS a0 FROM t GROUP BY d ORDER BY k"),
    _family("Oracle's exact quotient of integers as a DuckDB double", "oracle", ("duckdb",), r"/ of integers",
            "SELECT (i / 3) AS k, MEDIAN(n) AS a1 FROM t GROUP BY (i / 3) ORDER BY k"),
]
OPEN += [
    _family("T-SQL's REPLICATE of a negative count into SQLite", "tsql", ("sqlite",), r"REPLICATE",
            "SELECT id, REPLICATE('MiXeD', -1) AS c2 FROM t ORDER BY id"),
    _family("BigQuery's DATETIME_TRUNC into SQLite as a text unlike its timestamps", "bigquery", ("sqlite",),
            r"DATETIME_TRUNC", "SELECT f AS k, NULLIF(MIN(ts), MAX(DATETIME_TRUNC(ts, MONTH))) AS a0 FROM t GROUP BY f"),
]
OPEN += [
    _family("T-SQL's DATEPART into PostgreSQL as a double", "tsql", ("postgres",), r"DATEPART",
            "SELECT id, (DATEPART(hour, ts) % 2) AS w1 FROM t ORDER BY id"),
    _family("BigQuery's SIGN into PostgreSQL as a double", "bigquery", ("postgres",), r"SIGN",
            "SELECT id, MOD(SIGN(id), -3) AS c1 FROM t ORDER BY id"),
]
OPEN += [_family("DuckDB's AVG of a decimal as a double", source, ("duckdb",), r"AVG",
                 "SELECT ROUND(AVG(0.05), 1) AS a0 FROM t") for source in ("tsql", "oracle", "snowflake", "bigquery")]
OPEN += [_family("DuckDB's MEDIAN of a DECIMAL keeps the column's places", source, ("duckdb",), r"MEDIAN",
                 "SELECT i AS k, MEDIAN(n) AS a1 FROM t GROUP BY i ORDER BY k") for source in ("oracle", "snowflake")]
# DuckDB's choice (COALESCE, CASE, GREATEST ...) between a DECIMAL(12, 2) and a rounded or wider
# decimal keeps the lesser places: in every source whose reference file has such forms.
OPEN += [_family("DuckDB's choice between decimals of other places keeps the lesser", source, ("duckdb",),
                 r"GREATEST|LEAST|\bIF\b|IIF|CASE|COALESCE|IFNULL|ISNULL|NVL",
                 "SELECT n AS k, ISNULL(n, SUM(CEILING(n))) AS a0 FROM t GROUP BY n ORDER BY k",
                 sql=r"TRUNC|CEIL|FLOOR|ROUND|NUMERIC '|SUM\(")
         for source in ("tsql", "oracle", "snowflake", "bigquery")]
# Families of the sources whose reference files merged last, grouped by the forms left in the
# shrunk query as the sweep names them (largest first in the CI seed), with their targets and
# shrunk example: listed as found, to be named and mended one by one.
OPEN += _found('redshift', [
    (':: decimal AS VARCHAR', ALL, 'SELECT id, -0.5::VARCHAR AS c0 FROM t WHERE TRUE ORDER BY id'),
    (':: decimal AS VARCHAR, NVL2', ('duckdb', 'postgres'), 'SELECT TOP 3 id, NVL2(-0.5::VARCHAR, i, id) AS c1 FROM t ORDER BY id'),
    ('% of ints, DATE_PART dow', ('postgres',), 'SELECT id, (DATE_PART(dow, d) % 3) AS c1 FROM t ORDER BY id LIMIT 4 OFFSET 2'),
    ('/ of ints, DATE_PART dow', ('postgres',), 'SELECT TOP 3 id, (DATE_PART(dow, d) / -4) AS c0 FROM t ORDER BY id'),
])
OPEN += _found('spark', [
    ('/ of decimals, CAST decimal AS STRING', ('duckdb', 'mysql', 'sqlite'), 'SELECT id, CAST((-0.5 / 2) AS STRING) AS c0 FROM t ORDER BY id'),
])
OPEN += _found('teradata', [
    ('date + INTERVAL month, date - date', ('sqlite',), "SELECT id, (d - (DATE '2023-12-28' + INTERVAL '1' MONTH)) AS k FROM t ORDER BY k, id"),
    ('REGEXP_SUBSTR', ('mysql',), "SELECT id, REGEXP_SUBSTR(s, '[a-z]+') AS c0 FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY d ORDER BY id) = 1 ORDER BY id"),
    ('CHARACTERS, REGEXP_SUBSTR', ('mysql',), "SELECT id, ROW_NUMBER() OVER (PARTITION BY d ORDER BY id) AS w0, RANK() OVER (ORDER BY CHARACTERS(REGEXP_SUBSTR(g, '[a-z]+'))) AS w1, DENSE_RANK() OVER (ORDER BY d DESC) AS w2, SUM(CHARACTERS(REGEXP_SUBSTR(g, '[a-z]+'))) OVER (ORDER BY id ROWS UNBOUNDED PRECEDING) AS w3 FROM t ORDER BY id"),
    ('CAST int AS DECIMAL, date + INTERVAL month, date - date', ('duckdb', 'postgres', 'sqlite'), "SELECT id, CAST((d - (DATE '2023-12-28' + INTERVAL '1' MONTH)) AS DECIMAL(12, 2)) AS c1 FROM t WHERE i IN (SELECT k FROM u) ORDER BY id"),
    ('INDEX, REGEXP_SUBSTR', ('mysql',), "SELECT id, ROW_NUMBER() OVER (PARTITION BY d ORDER BY id) AS w0, RANK() OVER (ORDER BY INDEX(REGEXP_SUBSTR(s, '[a-z]+'), 'a')) AS w1, DENSE_RANK() OVER (ORDER BY d DESC) AS w2, SUM(INDEX(REGEXP_SUBSTR(s, '[a-z]+'), 'a')) OVER (ORDER BY id ROWS UNBOUNDED PRECEDING) AS w3 FROM t ORDER BY id"),
    ('POSITION, REGEXP_SUBSTR', ('mysql',), "SELECT id, ROW_NUMBER() OVER (PARTITION BY d ORDER BY id) AS w0, RANK() OVER (ORDER BY POSITION('ab' IN REGEXP_SUBSTR(g, '[a-z]+'))) AS w1, DENSE_RANK() OVER (ORDER BY d DESC) AS w2, SUM(POSITION('ab' IN REGEXP_SUBSTR(g, '[a-z]+'))) OVER (ORDER BY id ROWS UNBOUNDED PRECEDING) AS w3 FROM t ORDER BY id"),
    ('CHARACTER_LENGTH, REGEXP_SUBSTR', ('mysql',), "SELECT id, CHARACTER_LENGTH(REGEXP_SUBSTR(s, '[a-z]+')) AS c0 FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY d ORDER BY id) = 1 ORDER BY id"),
])
OPEN += _found('trino', [
    ('unnest with ordinality', ('duckdb', 'postgres'), "SELECT id, x, o FROM t CROSS JOIN UNNEST(SPLIT(s, ',')) WITH ORDINALITY AS e(x, o) ORDER BY id, o"),
    ('CAST boolean AS VARCHAR', ('mysql', 'sqlite'), 'SELECT t.id, u.v, CAST(b AS VARCHAR) AS c0 FROM t JOIN u ON t.i = u.k ORDER BY t.id, u.v'),
    ('REGEXP_EXTRACT', ('mysql',), "SELECT id, REGEXP_EXTRACT(s, '[a-z]+') AS c0 FROM t ORDER BY id LIMIT 3"),
    ('DATE_TRUNC of a timestamp, comparison of timestamps', ('sqlite',), "SELECT COUNT_IF((ts != DATE_TRUNC('day', ts))), BOOL_AND((ts != DATE_TRUNC('day', ts))), BOOL_OR(b), EVERY(i > -10), COUNT(DISTINCT 0) FROM t"),
    ('CAST boolean AS VARCHAR, comparison of texts', ('mysql', 'sqlite'), 'SELECT i AS v FROM t WHERE (s >= CAST(b AS VARCHAR)) UNION SELECT k FROM u ORDER BY v'),
    ('CAST boolean AS VARCHAR, IS NULL', ('mysql', 'sqlite'), "SELECT CAST(b AS VARCHAR) AS k, (DATE '2024-02-29' IS NULL) AS a1 FROM t GROUP BY CAST(b AS VARCHAR) ORDER BY k"),
    ('DATE_FORMAT, REGEXP_EXTRACT', ('mysql',), "SELECT id, REGEXP_EXTRACT(DATE_FORMAT(TIMESTAMP '2023-12-31 23:59:59', '%d/%m/%Y'), '[a-z]+') AS c0 FROM t WHERE b ORDER BY id"),
    ('BITWISE_XOR, DAY_OF_WEEK', ('postgres',), "SELECT BITWISE_XOR(DAY_OF_WEEK(DATE '2024-01-31'), i) AS v FROM t EXCEPT SELECT k FROM u ORDER BY v"),
    ('LAG, REGEXP_EXTRACT', ('mysql',), "SELECT id, LAG(d) OVER (ORDER BY REGEXP_EXTRACT(g, '[a-z]+'), id) AS w1 FROM t ORDER BY id"),
    ('PERCENT_RANK, REGEXP_EXTRACT', ('mysql',), "SELECT id, PERCENT_RANK() OVER (ORDER BY REGEXP_EXTRACT(g, '[a-z]+')) AS w0 FROM t ORDER BY id"),
    ('/ of ints, DAY, MIN', ('postgres',), 'SELECT id AS k, MIN((DAY(d) / -4)) AS a0 FROM t GROUP BY id ORDER BY k'),
])
