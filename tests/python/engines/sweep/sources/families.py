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
    # Oracle
    # A column's text is written as the target's: the text does not show whether it holds a
    # number (an integer's text is the same everywhere, a decimal's is not).
    _family("Oracle's text of a NUMBER column (no trailing zeros, no zero before the point), its type not in the text",
            "oracle", ALL, r"\|\| of a number|CAST AS VARCHAR2|LISTAGG of numbers|TO_CHAR of a number",
            "SELECT ('abc' || n) AS a1 FROM t WHERE i > 0", sql=r"(?<![\w'.])n\b(?!')"),
    # Snowflake
    _family("Snowflake's exact quotient (DIV0, DIV0NULL) by a column of unknown type as a double", "snowflake",
            ALL, r"DIV0", "WITH c AS (SELECT id, TRUNC((DIV0NULL(2.5, i) * -3), 1) AS c0 FROM t WHERE b) "
            "SELECT * FROM c ORDER BY id"),
    _family("BigQuery's JSON_QUERY as JSON, not text, into PostgreSQL (and its text into DuckDB and SQLite)", "bigquery",
            ALL, r"JSON_QUERY", "SELECT id, LOWER(JSON_QUERY(j, '$.a')) AS c0 FROM t ORDER BY id"),
]
OPEN += [
    # The run-time type test's CASE is of the wider type (NUMERIC, DuckDB's DOUBLE), which an
    # operator over it then divides with a fraction and a cast writes with one.
    _family("T-SQL's AVG of a column of unknown type under an operator or a cast", "tsql", ("duckdb", "postgres"),
            r"AVG of integers", "SELECT d AS k, (AVG(id) / 2) AS a0 FROM t GROUP BY d ORDER BY k", sql=r"AVG\("),
    # DuckDB's SIGN is a TINYINT, which a LEAD's default of a wider integer overflows.
    _family("T-SQL's SIGN of a column into DuckDB as a TINYINT", "tsql", ("duckdb",), r"SIGN",
            "SELECT id, LEAD(SIGN(i), 1, 1000000) OVER (ORDER BY n, id) AS w0 FROM t ORDER BY id"),
]
# DuckDB's choice (COALESCE, CASE, GREATEST ...) between a DECIMAL(12, 2) and a rounded or wider
# decimal keeps the lesser places: in every source whose reference file has such forms.
OPEN += [_family("DuckDB's choice between decimals of other places keeps the lesser", source, ("duckdb",),
                 r"GREATEST|LEAST|\bIF\b|IIF|IFF|CASE|COALESCE|IFNULL|ISNULL|NVL",
                 "SELECT n AS k, ISNULL(n, SUM(CEILING(n))) AS a0 FROM t GROUP BY n ORDER BY k",
                 sql=r"TRUNC|CEIL|FLOOR|ROUND|NUMERIC '|SUM\(")
         for source in ("tsql", "oracle", "snowflake", "bigquery")]
# Families of the sources whose reference files merged last, grouped by the forms left in the
# shrunk query as the sweep names them (largest first in the CI seed), with their targets and
# shrunk example: listed as found, to be named and mended one by one.
# SQLite's REAL has no places of its own: its text of TRUNC(2.5, 0) is 2.0.
OPEN += [_family("Redshift's text of a decimal into SQLite", "redshift", ("sqlite",), r":: decimal AS VARCHAR",
                 "SELECT id, (TRUNC(2.5, 0))::VARCHAR AS c0 FROM t ORDER BY id")]
OPEN += _found('trino', [
    ('unnest with ordinality', ('duckdb', 'postgres'), "SELECT id, x, o FROM t CROSS JOIN UNNEST(SPLIT(s, ',')) WITH ORDINALITY AS e(x, o) ORDER BY id, o"),
])
