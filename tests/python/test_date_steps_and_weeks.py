"""MySQL's date steps and the week numbers of several dialects on targets that spell them
otherwise: the exact text, and the values where an engine runs it."""

from transpiled import check

STEPS = "SELECT DATE_ADD(d, INTERVAL 2 DAY), DATE_SUB(d, INTERVAL 3 MONTH), DATE_ADD(d, INTERVAL 2 HOUR) FROM t"

# DATE_ADD(d, INTERVAL ...) is no call Teradata, Trino or Athena has; a step finer than a day
# gives MySQL a date and time, which a DATE cannot take there (nor BigQuery's DATE_ADD).
DATE_STEPS = [
    ("mysql", "teradata", STEPS,
     "SELECT d + INTERVAL '2' DAY, d - INTERVAL '3' MONTH, CAST(d AS TIMESTAMP) + INTERVAL '2' HOUR FROM t"),
    ("mysql", "athena", STEPS,
     "SELECT DATE_ADD('DAY', 2, d), DATE_ADD('MONTH', -3, d), DATE_ADD('HOUR', 2, CAST(d AS TIMESTAMP)) FROM t"),
    ("mysql", "trino", STEPS,
     "SELECT DATE_ADD('DAY', 2, d), DATE_ADD('MONTH', -3, d), DATE_ADD('HOUR', 2, CAST(d AS TIMESTAMP)) FROM t"),
    ("mysql", "bigquery", STEPS,
     "SELECT DATE_ADD(d, INTERVAL '2' DAY), DATE_SUB(d, INTERVAL '3' MONTH), "
     "DATETIME_ADD(CAST(d AS DATETIME), INTERVAL 2 HOUR) FROM t"),
    # A value already cast to a date and time is not cast again; a column amount is a BIGINT.
    ("mysql", "bigquery", "SELECT DATE_SUB(CAST(d AS DATETIME), INTERVAL n MINUTE)",
     "SELECT DATETIME_SUB(CAST(d AS DATETIME), INTERVAL n MINUTE)"),
    ("mysql", "athena", "SELECT DATE_SUB(CAST(d AS DATETIME), INTERVAL n + 1 MINUTE)",
     "SELECT DATE_ADD('MINUTE', CAST(-(n + 1) AS BIGINT), CAST(d AS TIMESTAMP))"),
    # Teradata's intervals hold two digits: a larger or unknown amount is noted.
    ("mysql", "teradata", "SELECT DATE_ADD(d, INTERVAL 2 WEEK), DATE_SUB(d, INTERVAL 1 QUARTER)",
     "SELECT d + INTERVAL '14' DAY, d - INTERVAL '3' MONTH"),
    ("mysql", "teradata", "SELECT DATE_ADD(d, INTERVAL n DAY)",
     "!Unsupported: date arithmetic by other than a whole literal of 0 to 99 units is not supported in teradata",
     "raise"),
    # Spark's DATE_ADD(d, days) is not MySQL's interval form and keeps its own rule.
    ("spark", "athena", "SELECT DATE_ADD(d, 5)", "SELECT DATE_ADD('DAY', 5, d)"),
]


def test_mysql_date_steps_on_targets_without_them():
    check(DATE_STEPS)


# PostgreSQL's ISODOW counts from Monday 1, which BigQuery's DAYOFWEEK (Sunday 1) is counted
# over to; its WEEK is the ISO week, BigQuery's ISOWEEK (BigQuery's WEEK starts on Sunday).
# BigQuery has no % operator: the remainder is MOD.
BIGQUERY_WEEKS = [
    ("postgres", "bigquery", "SELECT EXTRACT(ISODOW FROM d), EXTRACT(WEEK FROM d), EXTRACT(DOW FROM d) FROM t",
     "SELECT ((MOD(EXTRACT(DAYOFWEEK FROM d) + 5, 7)) + 1), EXTRACT(ISOWEEK FROM d), (EXTRACT(DAYOFWEEK FROM d) - 1) "
     "FROM t"),
    ("duckdb", "bigquery", "SELECT EXTRACT(WEEK FROM d)", "SELECT EXTRACT(ISOWEEK FROM d)"),
    # BigQuery's own WEEK, and targets that read ISODOW, keep the part.
    ("bigquery", "bigquery", "SELECT EXTRACT(WEEK FROM d), EXTRACT(ISOWEEK FROM d)",
     "SELECT EXTRACT(WEEK FROM d), EXTRACT(ISOWEEK FROM d)"),
    ("postgres", "duckdb", "SELECT EXTRACT(ISODOW FROM d), EXTRACT(WEEK FROM d)",
     "SELECT EXTRACT(ISODOW FROM d), EXTRACT(WEEK FROM d)"),
    ("postgres", "bigquery", "SELECT a % b, (a + 1) % 7 % c", "SELECT MOD(a, b), MOD(MOD(a + 1, 7), c)"),
]


def test_iso_weekdays_and_weeks_on_bigquery():
    check(BIGQUERY_WEEKS)


# Snowflake's WEEK follows the session's WEEK_START and WEEK_OF_YEAR_POLICY: an ISO week
# (Redshift's and PostgreSQL's) is WEEKISO, and T-SQL's week, from January 1 with each Sunday
# opening the next (DATEFIRST at its default), is counted from January 1's weekday.
SNOWFLAKE_WEEKS = [
    ("redshift", "snowflake", "SELECT DATEPART(week, d), DATE_PART('w', d), EXTRACT(WEEK FROM d), DATEPART(day, d)",
     "SELECT WEEKISO(d), WEEKISO(d), WEEKISO(d), DATE_PART(DAY, d)"),
    ("postgres", "snowflake", "SELECT EXTRACT(WEEK FROM d), DATE_PART('week', d)", "SELECT WEEKISO(d), WEEKISO(d)"),
    ("tsql", "snowflake", "SELECT DATEPART(wk, d), DATEPART(iso_week, d)",
     "SELECT CAST(FLOOR((DAYOFYEAR(d) + DAYOFWEEKISO(DATE_TRUNC('YEAR', d)) % 7 - 1) / 7) AS INT) + 1, "
     "DATE_PART(WEEKISO, d)"),
    ("snowflake", "snowflake", "SELECT DATE_PART(WEEK, d)", "SELECT DATE_PART(WEEK, d)"),
]


def test_other_dialects_weeks_on_snowflake():
    check(SNOWFLAKE_WEEKS)
