"""Exact percentiles stay exact where the target has an exact form: Spark's PERCENTILE
interpolates as PERCENTILE_CONT does, and Spark keeps PERCENTILE_DISC's ordered form.
Trino's family only estimates (APPROX_PERCENTILE), which is written and noted; DuckDB's
QUANTILE is the discrete one, which Spark's PERCENTILE is not."""

import warnings

import pytest

_ESTIMATE = "an exact percentile (APPROX_PERCENTILE only estimates one) is not supported in {}"
_DISCRETE = "a discrete quantile is not supported in {}"
_GROUP = ("a percentile of a group (BigQuery's PERCENTILE_CONT and PERCENTILE_DISC are window functions only) "
          "is not supported in {}")

CASES = [
    ("postgres", "spark", "SELECT PERCENTILE_CONT(0.9) WITHIN GROUP (ORDER BY x) FROM t",
     "SELECT PERCENTILE(x, 0.9) FROM t", None),
    ("postgres", "databricks", "SELECT PERCENTILE_CONT(0.3) WITHIN GROUP (ORDER BY x DESC) FROM t",
     "SELECT PERCENTILE(x, 1 - 0.3) FROM t", None),
    ("postgres", "databricks", "SELECT PERCENTILE_CONT(0.5 - a) WITHIN GROUP (ORDER BY x DESC) FROM t",
     "SELECT PERCENTILE(x, 1 - (0.5 - a)) FROM t", None),
    ("tsql", "spark", "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) OVER () FROM t",
     "SELECT PERCENTILE(x, 0.5) OVER () FROM t", None),
    ("postgres", "spark", "SELECT PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY x) FROM t",
     "SELECT PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY x NULLS LAST) FROM t", None),
    ("databricks", "databricks", "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) FROM t",
     "SELECT PERCENTILE(x, 0.5) FROM t", None),
    ("duckdb", "spark", "SELECT QUANTILE(x, 0.5) FROM t",
     "SELECT PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY x) FROM t", None),
    ("duckdb", "databricks", "SELECT QUANTILE(x, [0.5, 0.2]) FROM t",
     "SELECT PERCENTILE(x, ARRAY(0.5, 0.2)) FROM t", _DISCRETE),
    ("duckdb", "hive", "SELECT QUANTILE(x, 0.5) FROM t", "SELECT PERCENTILE(x, 0.5) FROM t", _DISCRETE),
    ("postgres", "trino", "SELECT PERCENTILE_CONT(0.9) WITHIN GROUP (ORDER BY x) FROM t",
     "SELECT APPROX_PERCENTILE(x, 0.9) FROM t", _ESTIMATE),
    ("postgres", "athena", "SELECT PERCENTILE_DISC(0.9) WITHIN GROUP (ORDER BY x DESC) FROM t",
     "SELECT APPROX_PERCENTILE(x, 1 - 0.9) FROM t", _ESTIMATE),
    ("tsql", "presto", "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) OVER () FROM t",
     "SELECT APPROX_PERCENTILE(x, 0.5) OVER () FROM t", _ESTIMATE),
    ("spark", "trino", "SELECT PERCENTILE(x, 0.5) FROM t", "SELECT APPROX_PERCENTILE(x, 0.5) FROM t", _ESTIMATE),
    ("duckdb", "presto", "SELECT QUANTILE(x, 0.5) FROM t", "SELECT APPROX_PERCENTILE(x, 0.5) FROM t", _ESTIMATE),
    # DuckDB's QUANTILE_CONT interpolates as Spark's PERCENTILE does; its QUANTILE_DISC is the
    # ordered form. BigQuery's take the value first, over a window only.
    ("duckdb", "spark", "SELECT QUANTILE_CONT(x, 0.25), QUANTILE_DISC(x, 0.25) FROM t",
     "SELECT PERCENTILE(x, 0.25), PERCENTILE_DISC(0.25) WITHIN GROUP (ORDER BY x) FROM t", None),
    ("duckdb", "databricks", "SELECT y, QUANTILE_CONT(x, 0.5) FROM t GROUP BY y",
     "SELECT y, PERCENTILE(x, 0.5) FROM t GROUP BY y", None),
    ("duckdb", "trino", "SELECT QUANTILE_CONT(x, 0.5), QUANTILE_DISC(x, 0.5) FROM t",
     "SELECT APPROX_PERCENTILE(x, 0.5), APPROX_PERCENTILE(x, 0.5) FROM t", _ESTIMATE),
    ("duckdb", "athena", "SELECT QUANTILE_CONT(x, 0.5) FROM t", "SELECT APPROX_PERCENTILE(x, 0.5) FROM t", _ESTIMATE),
    ("duckdb", "bigquery", "SELECT QUANTILE_CONT(x, 0.5) OVER (PARTITION BY y), QUANTILE_DISC(x, 0.5) OVER () FROM t",
     "SELECT PERCENTILE_CONT(x, 0.5) OVER (PARTITION BY y), PERCENTILE_DISC(x, 0.5) OVER () FROM t", None),
    ("duckdb", "bigquery", "SELECT QUANTILE(x, 0.5) OVER () FROM t", "SELECT PERCENTILE_DISC(x, 0.5) OVER () FROM t", None),
    ("duckdb", "bigquery", "SELECT y, QUANTILE_CONT(x, 0.5) FROM t GROUP BY y",
     "SELECT y, PERCENTILE_CONT(x, 0.5) FROM t GROUP BY y", _GROUP),
    ("duckdb", "hive", "SELECT QUANTILE_CONT(x, 0.5) FROM t", "SELECT QUANTILE_CONT(x, 0.5) FROM t",
     "QUANTILE_CONT is not supported in {}"),
    ("tsql", "bigquery", "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) OVER (PARTITION BY y) FROM t",
     "SELECT PERCENTILE_CONT(x, 0.5) OVER (PARTITION BY y) FROM t", None),
    ("postgres", "bigquery", "SELECT PERCENTILE_CONT(0.3) WITHIN GROUP (ORDER BY x DESC) FROM t",
     "SELECT PERCENTILE_CONT(x, 1 - 0.3) FROM t", _GROUP),
    # An estimate read from the source stays one, with nothing to note.
    ("spark", "trino", "SELECT PERCENTILE_APPROX(x, 0.5) FROM t", "SELECT APPROX_PERCENTILE(x, 0.5) FROM t", None),
]


@pytest.mark.parametrize("source, target, sql, expected, note", CASES)
def test_percentiles_stay_exact_or_are_noted(m, source, target, sql, expected, note):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile(sql, read=source, write=target) == [expected]
    messages = [str(w.message) for w in caught]
    assert messages == ([note.format(target)] if note else []), messages
    if note:
        with pytest.raises(m.TranspileError, match=note.format(target).split(" (")[0].split(" is not")[0]):
            m.transpile(sql, read=source, write=target, unsupported_level="raise")


def test_descending_discrete_percentiles_into_bigquery_are_noted(m):
    # The discrete percentile of a descending key is not the ascending one at 1 - p.
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        m.transpile("SELECT PERCENTILE_DISC(0.3) WITHIN GROUP (ORDER BY x DESC) FROM t", read="postgres", write="bigquery")
    assert "PERCENTILE_DISC of a descending key is not supported in bigquery" in [str(w.message) for w in caught]
