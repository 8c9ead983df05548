"""String aggregation (GROUP_CONCAT, STRING_AGG, LISTAGG ... WITHIN GROUP) in each target's own
form, keeping DISTINCT, the order, the separator and the filter; what a form cannot hold is
noted, and refused when unsupported constructs raise."""

from transpiled import check

ROWS = [
    ('snowflake', 'postgres', "SELECT LISTAGG(DISTINCT x, '-') WITHIN GROUP (ORDER BY y) FROM t",
     "SELECT COALESCE(STRING_AGG(DISTINCT x, '-' ORDER BY y), '') FROM t"),
    ('snowflake', 'postgres', 'SELECT LISTAGG(x) FROM t',
     "SELECT COALESCE(STRING_AGG(CAST(x AS TEXT), ''), '') FROM t"),
    ('duckdb', 'postgres', "SELECT STRING_AGG(x, ',' ORDER BY y) FROM t",
     "SELECT STRING_AGG(CAST(x AS TEXT), ',' ORDER BY y) FROM t"),
    ('mysql', 'cockroachdb', "SELECT GROUP_CONCAT(x ORDER BY y SEPARATOR '-') FROM t",
     "SELECT STRING_AGG(x, '-' ORDER BY y) FROM t"),
    ('oracle', 'bigquery', "SELECT LISTAGG(x, ';') WITHIN GROUP (ORDER BY y DESC) FROM t",
     "SELECT STRING_AGG(x, ';' ORDER BY y DESC NULLS FIRST) FROM t"),
    ('bigquery', 'postgres', "SELECT STRING_AGG(x, ',' LIMIT 2) FROM t",
     "SELECT STRING_AGG(x, ',') FROM t"),
    ('bigquery', 'postgres', "SELECT STRING_AGG(x, ',' LIMIT 2) FROM t",
     '!Unsupported: LIMIT in a string aggregation is not supported in postgresql', 'raise'),
    # Snowflake sorts NULLs last ascending, MySQL first: the placement is kept by a leading key.
    ('snowflake', 'mysql', "SELECT LISTAGG(x, '-') WITHIN GROUP (ORDER BY y) FROM t",
     "SELECT COALESCE(GROUP_CONCAT(x ORDER BY CASE WHEN y IS NULL THEN 1 ELSE 0 END, y SEPARATOR '-'), '') FROM t"),
    ('snowflake', 'starrocks', 'SELECT LISTAGG(x) FROM t',
     "SELECT COALESCE(GROUP_CONCAT(x SEPARATOR ''), '') FROM t"),
    ('postgres', 'sqlite', "SELECT STRING_AGG(x, '-') FROM t",
     "SELECT GROUP_CONCAT(x, '-') FROM t"),
    ('postgres', 'sqlite', "SELECT STRING_AGG(DISTINCT x, ',') FROM t",
     'SELECT GROUP_CONCAT(DISTINCT x) FROM t'),
    ('postgres', 'sqlite', "SELECT STRING_AGG(DISTINCT x, '-') FROM t",
     '!Unsupported: DISTINCT string aggregation with a separator is not supported in sqlite', 'raise'),
    ('snowflake', 'sqlite', "SELECT LISTAGG(x, '-') WITHIN GROUP (ORDER BY y) FROM t",
     '!Unsupported: an ordered string aggregation is not supported in sqlite', 'raise'),
    ('postgres', 'presto', "SELECT STRING_AGG(DISTINCT x, '-' ORDER BY y) FROM t",
     "SELECT ARRAY_JOIN(ARRAY_AGG(DISTINCT x ORDER BY y), '-') FROM t"),
    ('snowflake', 'presto', "SELECT LISTAGG(x, '-') WITHIN GROUP (ORDER BY y) FROM t",
     "SELECT ARRAY_JOIN(ARRAY_AGG(x ORDER BY y), '-') FROM t"),
    ('postgres', 'trino', "SELECT STRING_AGG(DISTINCT x, '-' ORDER BY y) FROM t",
     "SELECT LISTAGG(DISTINCT x, '-') WITHIN GROUP (ORDER BY y) FROM t"),
    ('postgres', 'athena', "SELECT STRING_AGG(x, '-' ORDER BY y) FROM t",
     "SELECT LISTAGG(x, '-') WITHIN GROUP (ORDER BY y) FROM t"),
    ('postgres', 'hive', "SELECT STRING_AGG(x, '-') FILTER (WHERE x <> '') FROM t",
     "SELECT CONCAT_WS('-', COLLECT_LIST(CASE WHEN x <> '' THEN CAST(x AS STRING) END)) FROM t"),
    ('mysql', 'hive', 'SELECT GROUP_CONCAT(DISTINCT x) FROM t',
     "SELECT CONCAT_WS(',', COLLECT_SET(CAST(x AS STRING))) FROM t"),
    ('snowflake', 'hive', "SELECT LISTAGG(x, '-') WITHIN GROUP (ORDER BY y) FROM t",
     '!Unsupported: an ordered string aggregation is not supported in hive', 'raise'),
    ('snowflake', 'datafusion', "SELECT LISTAGG(x, '-') WITHIN GROUP (ORDER BY y) FROM t",
     "SELECT STRING_AGG(x, '-' ORDER BY y) FROM t"),
    ('postgres', 'oracle', "SELECT STRING_AGG(x, '-' ORDER BY y) FROM t",
     "SELECT LISTAGG(x, '-') WITHIN GROUP (ORDER BY y) FROM t"),
    ('postgres', 'postgres', 'SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY y) FROM t',
     'SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY y) FROM t'),
    ('snowflake', 'tsql', 'SELECT LISTAGG(x) FROM t',
     "SELECT STRING_AGG(x, '') FROM t"),
    ('bigquery', 'tsql', 'SELECT STRING_AGG(x) FROM t',
     "SELECT STRING_AGG(x, ',') FROM t"),
    ('mysql', 'tsql', 'SELECT GROUP_CONCAT(DISTINCT x) FROM t',
     '!Unsupported: GROUP_CONCAT with DISTINCT is not supported in tsql', 'raise'),
    ('snowflake', 'tsql', "SELECT LISTAGG(DISTINCT x, '-') FROM t",
     "SELECT STRING_AGG(DISTINCT x, '-') FROM t"),
    ('snowflake', 'tsql', "SELECT LISTAGG(DISTINCT x, '-') FROM t",
     '!Unsupported: STRING_AGG with DISTINCT is not supported in tsql', 'raise'),
]


def test_string_aggregation_in_the_target_form():
    check(ROWS)
