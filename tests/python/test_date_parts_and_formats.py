"""Date parts and date formats written in each target's own spelling: the exact text, and where
the target runs here, the values the source gives."""

import datetime
import sqlite3

import pytest

from engines import differential, session
from engines.loading import rows_table
from transpiled import check

# Every MySQL directive with a TO_CHAR element, in one format.
MYSQL_FORMAT = "%W %a %M %b %D %e %c %Y-%m-%d %y %H:%i:%s %k %l %h %I %p %r %T %j %f %v %x"

_EPOCH_INTERVAL = "(ts - TO_TIMESTAMP('1970-01-01 00:00:00', 'YYYY-MM-DD HH24:MI:SS.FF6'))"
ORACLE_EPOCH_SECONDS = (f"EXTRACT(DAY FROM {_EPOCH_INTERVAL}) * 86400 + EXTRACT(HOUR FROM {_EPOCH_INTERVAL}) * 3600 + "
                        f"EXTRACT(MINUTE FROM {_EPOCH_INTERVAL}) * 60 + EXTRACT(SECOND FROM {_EPOCH_INTERVAL})")

WRITTEN = [
    ("mysql", "postgres", f"SELECT DATE_FORMAT(d, '{MYSQL_FORMAT}')",
     "SELECT TO_CHAR(d, 'FMDay Dy FMMonth Mon FMDDth FMDD FMMM YYYY-MM-DD YY HH24:MI:SS FMHH24 FMHH12 HH12 HH12 "
     "AM HH12:MI:SS AM HH24:MI:SS DDD US IW IYYY')"),
    # Weeks from a first Sunday or Monday and the weekday from 0 have no element.
    ("mysql", "postgres", "SELECT DATE_FORMAT(d, '%w')",
     "!Unsupported: a DATE_FORMAT format with %w is not supported in postgresql", "raise"),
    ("mysql", "postgres", "SELECT DATE_FORMAT(d, '%U')",
     "!Unsupported: a DATE_FORMAT format with %U is not supported in postgresql", "raise"),
    # Literal words are quoted in format models, which would read their letters as fields; a
    # doubled percent is one percent sign there.
    ("mysql", "postgres", "SELECT DATE_FORMAT(d, '%Y year, %d day')", "SELECT TO_CHAR(d, 'YYYY \"year\", DD \"day\"')"),
    ("mysql", "oracle", "SELECT DATE_FORMAT(d, '%Y year')", "SELECT TO_CHAR(d, 'YYYY \"year\"')"),
    ("mysql", "redshift", "SELECT DATE_FORMAT(d, '%Y year')", "SELECT TO_CHAR(d, 'YYYY \"year\"')"),
    ("duckdb", "postgres", "SELECT STRFTIME(d, 'at %H on %d %%')", "SELECT TO_CHAR(d, '\"at\" HH24 \"on\" DD %')"),
    ("duckdb", "redshift", "SELECT STRFTIME(d, 'at %H')", "SELECT TO_CHAR(d, '\"at\" HH24')"),
    ("duckdb", "oracle", "SELECT STRFTIME(d, 'at %H')", "SELECT TO_CHAR(d, '\"at\" HH24')"),
    ("duckdb", "dremio", "SELECT STRFTIME(d, 'at %H')", "SELECT TO_CHAR(d, '\"at\" HH24')"),
    ("generic", "snowflake", "SELECT TIME_TO_STR(d, 'week of %Y')", "SELECT TO_CHAR(d, '\"week\" \"of\" yyyy')"),
    ("generic", "postgres", "SELECT TIME_TO_STR(d, 'week of %Y')", "SELECT TO_CHAR(d, '\"week\" \"of\" YYYY')"),
    ("generic", "oracle", "SELECT TIME_TO_STR(d, 'week of %Y')", "SELECT TO_CHAR(d, '\"week\" \"of\" YYYY')"),
    # STR_TO_DATE gives a DATE for a format without a time of day (%M is the month's name, %i
    # the minutes), a TIME for one without a date; TO_DATE would drop a time of day.
    ("mysql", "postgres", "SELECT STR_TO_DATE(s, 'day %d of %m, %Y')", "SELECT TO_DATE(s, '\"day\" DD \"of\" MM, YYYY')"),
    ("mysql", "postgres", "SELECT STR_TO_DATE(s, '%d %M %Y %H:%i:%s')",
     "SELECT CAST(TO_TIMESTAMP(s, 'DD FMMonth YYYY HH24:MI:SS') AS TIMESTAMP)", "raise"),
    ("mysql", "redshift", "SELECT STR_TO_DATE(s, '%H:%i')", "SELECT CAST(TO_TIMESTAMP(s, 'HH24:MI') AS TIME)", "raise"),
    ("mysql", "postgres", "SELECT STR_TO_DATE(s, '%U %Y')",
     "!Unsupported: a STR_TO_DATE format with %U is not supported in postgresql", "raise"),
    ("mysql", "presto", "SELECT STR_TO_DATE(s, '%M %d %Y')", "SELECT CAST(DATE_PARSE(s, '%M %d %Y') AS DATE)"),
    ("mysql", "trino", "SELECT STR_TO_DATE(s, '%d %H:%i')", "SELECT DATE_PARSE(s, '%d %H:%i')"),
    ("mysql", "trino", "SELECT STR_TO_DATE(s, '%H:%i:%s')", "SELECT CAST(DATE_PARSE(s, '%H:%i:%s') AS TIME)"),
    ("mysql", "snowflake", "SELECT DATE_FORMAT(d, '%Y year %d at %H:%i %%')",
     "SELECT TO_CHAR(d, 'yyyy \"year\" DD \"at\" hh24:mi %')"),
    # Snowflake counts FF alone in nanoseconds and has no unpadded fields, weekday names or week
    # counts to format with.
    ("generic", "snowflake", "SELECT TIME_TO_STR(d, '%Y-%m-%d %I:%M:%S.%f %p')",
     "SELECT TO_CHAR(d, 'yyyy-mm-DD hh12:mi:ss.ff6 am')", "raise"),
    ("generic", "snowflake", "SELECT TIME_TO_STR(d, '%-d')",
     "!Unsupported: a strftime format with %-d is not supported in snowflake", "raise"),
    ("mysql", "snowflake", "SELECT DATE_FORMAT(d, '%W')",
     "!Unsupported: a DATE_FORMAT format with %W is not supported in snowflake", "raise"),
    # DuckDB's STRFTIME and Snowflake's TO_CHAR each get their own elements; Snowflake has no
    # STRFTIME, and DuckDB's counts the fraction's digits by directive.
    ("duckdb", "snowflake", "SELECT STRFTIME(d, '%Y-%m-%d'), STRFTIME(d, '%H:%M:%S %b at %I %p')",
     "SELECT TO_CHAR(d, 'yyyy-mm-DD'), TO_CHAR(d, 'hh24:mi:ss mon \"at\" hh12 am')", "raise"),
    ("duckdb", "snowflake", "SELECT STRFTIME(d, '%-d')",
     "!Unsupported: a strftime format with %-d is not supported in snowflake", "raise"),
    ("duckdb", "snowflake", "SELECT STRFTIME(d, f)",
     "!Unsupported: STRFTIME with a format known when the query runs is not supported in snowflake", "raise"),
    ("snowflake", "duckdb", "SELECT TO_CHAR(d, 'YYYY-MM-DD'), TO_CHAR(d, 'HH24:MI:SS DY MON'), TO_CHAR(d, 'hh12 am \"at\" mmmm')",
     "SELECT STRFTIME(d, '%Y-%m-%d'), STRFTIME(d, '%H:%M:%S %a %b'), STRFTIME(d, '%I %p at %B')", "raise"),
    ("snowflake", "duckdb", "SELECT TO_CHAR(d, 'ss.ff3 ss.ff6 ss.ff')", "SELECT STRFTIME(d, '%S.%g %S.%f %S.%n')", "raise"),
    ("snowflake", "duckdb", "SELECT TO_CHAR(d, 'YYYY TZH:TZM')",
     "!Unsupported: a TO_CHAR format with TZH is not supported in duckdb", "raise"),
    # No directive holds one, two, four, five, seven or eight digits of the second.
    ("snowflake", "duckdb", "SELECT TO_CHAR(d, 'HH24:MI:SS.FF1')",
     "!Unsupported: a TO_CHAR format with FF1 is not supported in duckdb", "raise"),
    ("snowflake", "duckdb", "SELECT TO_CHAR(d, 'SS.FF3 \"at\" hh')", "SELECT STRFTIME(d, '%S.%g at %H')", "raise"),
    # EXTRACT(SECOND) is whole in these sources, and keeps the fraction in Oracle and SQLite.
    *((source, target, f"SELECT {sql}", written)
      for target, written in (("oracle", "SELECT FLOOR(EXTRACT(SECOND FROM ts))"),
                              ("sqlite", "SELECT CAST(STRFTIME('%S', ts) AS INTEGER)"))
      for source, sql in (("snowflake", "EXTRACT(SECOND FROM ts)"), ("snowflake", "DATE_PART(second, ts)"),
                          ("mysql", "EXTRACT(SECOND FROM ts)"), ("duckdb", "EXTRACT(SECOND FROM ts)"),
                          ("bigquery", "EXTRACT(SECOND FROM ts)"), ("trino", "EXTRACT(SECOND FROM ts)"),
                          ("clickhouse", "EXTRACT(SECOND FROM ts)"), ("tsql", "DATEPART(SECOND, ts)"))),
    ("duckdb", "postgres", "SELECT EXTRACT(SECOND FROM ts)", "SELECT FLOOR(EXTRACT(SECOND FROM ts))"),
    ("snowflake", "oracle", "SELECT DATE_PART(millisecond, ts)", "SELECT MOD(FLOOR(EXTRACT(SECOND FROM ts) * 1000), 1000)"),
    ("postgres", "oracle", "SELECT EXTRACT(SECOND FROM ts)", "SELECT EXTRACT(SECOND FROM ts)"),
    # Snowflake's SECOND is whole: PostgreSQL's fraction comes from the nanoseconds of the second.
    *(("postgres", "snowflake", sql, "SELECT DATE_PART(SECOND, ts) + DATE_PART(NANOSECOND, ts) / 1000000000.0")
      for sql in ("SELECT EXTRACT(SECOND FROM ts)", "SELECT DATE_PART('second', ts)")),
    ("postgres", "sqlite", "SELECT EXTRACT(SECOND FROM ts)", "SELECT CAST(STRFTIME('%f', ts) AS REAL)"),
    # BigQuery's SECOND is whole and its MICROSECOND within the second; ClickHouse has no count of
    # the fraction for every date and time type.
    *(("postgres", "bigquery", sql, "SELECT EXTRACT(SECOND FROM ts) + EXTRACT(MICROSECOND FROM ts) / 1000000.0", "raise")
      for sql in ("SELECT EXTRACT(SECOND FROM ts)", "SELECT DATE_PART('second', ts)")),
    *(("postgres", "clickhouse", sql, "!Unsupported: PostgreSQL's seconds with their fraction is not supported in clickhouse",
       "raise") for sql in ("SELECT EXTRACT(SECOND FROM ts)", "SELECT DATE_PART('second', ts)")),
    ("postgres", "clickhouse", "SELECT EXTRACT(MICROSECOND FROM ts)",
     "!Unsupported: PostgreSQL's microseconds of the minute is not supported in clickhouse", "raise"),
    # PostgreSQL's milliseconds and microseconds count the second's too; Snowflake's finest count
    # is its NANOSECOND, BigQuery's MICROSECOND is within the second.
    ("postgres", "snowflake", "SELECT DATE_PART('milliseconds', ts), EXTRACT(MICROSECONDS FROM ts)",
     "SELECT DATE_PART(SECOND, ts) * 1000 + DATE_PART(NANOSECOND, ts) / 1000000.0, "
     "DATE_PART(SECOND, ts) * 1000000 + DATE_PART(NANOSECOND, ts) / 1000", "raise"),
    ("postgres", "bigquery", "SELECT DATE_PART('milliseconds', ts), EXTRACT(MICROSECONDS FROM ts)",
     "SELECT EXTRACT(SECOND FROM ts) * 1000 + EXTRACT(MICROSECOND FROM ts) / 1000.0, "
     "EXTRACT(SECOND FROM ts) * 1000000 + EXTRACT(MICROSECOND FROM ts)", "raise"),
    # Oracle's SECOND of a timestamp keeps the fraction, which whole-second targets count apart.
    *(("oracle", target, "SELECT EXTRACT(SECOND FROM ts)", written, "raise") for target, written in (
        ("mysql", "SELECT EXTRACT(SECOND FROM ts) + EXTRACT(MICROSECOND FROM ts) * 0.000001"),
        ("bigquery", "SELECT EXTRACT(SECOND FROM ts) + EXTRACT(MICROSECOND FROM ts) / 1000000.0"),
        ("snowflake", "SELECT DATE_PART(SECOND, ts) + DATE_PART(NANOSECOND, ts) / 1000000000.0"),
        ("tsql", "SELECT DATEPART(SECOND, ts) + DATEPART(MICROSECOND, ts) / 1000000.0"),
        ("duckdb", "SELECT EXTRACT(MICROSECOND FROM ts) / 1000000.0"),
        ("trino", "!Unsupported: Oracle's seconds with their fraction is not supported in trino"),
        ("postgres", "SELECT EXTRACT(SECOND FROM ts)"))),
    # The MySQL-like targets have no EPOCH part, and UNIX_TIMESTAMP reads its value in the
    # session's time zone: the seconds are counted from 1970 as written, in microseconds where
    # TIMESTAMPDIFF counts them (its SECOND is cut toward zero before 1970).
    *((source, target, sql, f"SELECT {written}")
      for target, written in (
          *((target, "TIMESTAMPDIFF(MICROSECOND, '1970-01-01 00:00:00', ts) * 0.000001")
            for target in ("mysql", "tidb", "singlestore")),
          *((target, "TIMESTAMPDIFF(SECOND, '1970-01-01 00:00:00', ts) + EXTRACT(MICROSECOND FROM ts) * 0.000001")
            for target in ("doris", "starrocks")))
      for source, sql in (("postgres", "SELECT EXTRACT(EPOCH FROM ts)"), ("postgres", "SELECT DATE_PART('epoch', ts)"),
                          ("duckdb", "SELECT EPOCH(ts)"))),
    # Snowflake's are whole, floored where TIMESTAMPDIFF's SECOND cuts toward zero before 1970.
    # Snowflake's smaller epoch units: each target's exact count of them, noted where its seconds
    # are a double.
    *(("snowflake", target, "SELECT DATE_PART(EPOCH_MILLISECOND, ts), DATE_PART(EPOCH_NANOSECOND, ts)", written, "raise")
      for target, written in (
          ("tsql", "SELECT DATEDIFF_BIG(MILLISECOND, '1970-01-01', ts), DATEDIFF_BIG(NANOSECOND, '1970-01-01', ts)"),
          ("bigquery", "SELECT UNIX_MILLIS(ts), UNIX_MICROS(ts) * 1000"),
          ("snowflake", "SELECT DATE_PART(EPOCH_MILLISECOND, ts), DATE_PART(EPOCH_NANOSECOND, ts)"),
          ("sqlite", "!Unsupported: the epoch milliseconds of a date and time is not supported in sqlite"),
          ("trino", "!Unsupported: the epoch milliseconds of a date and time is not supported in trino"))),
    ("snowflake", "mysql", "SELECT DATE_PART(epoch_second, ts)",
     "SELECT CAST(FLOOR(TIMESTAMPDIFF(MICROSECOND, '1970-01-01 00:00:00', ts) * 0.000001) AS SIGNED)"),
    *(("snowflake", target, "SELECT DATE_PART(epoch_second, ts), EXTRACT(epoch FROM ts)", f"SELECT {written}, {written}",
       "raise") for target, written in (("postgres", "CAST(FLOOR(EXTRACT(EPOCH FROM ts)) AS BIGINT)"),
                                         ("duckdb", "CAST(EPOCH(DATE_TRUNC('SECOND', ts)) AS BIGINT)"))),
    # DuckDB's EPOCH keeps the fraction of the second, which UNIX_TIMESTAMP drops: Spark counts
    # microseconds, Hive has no count finer than seconds.
    ("duckdb", "spark", "SELECT EPOCH(ts)", "SELECT UNIX_MICROS(ts) / 1000000", "raise"),
    ("duckdb", "hive", "SELECT EPOCH(ts)", "!Unsupported: EPOCH's fraction of a second is not supported in hive", "raise"),
    # BigQuery's WEEK counts the weeks begun on a Sunday (or the day named), week 0 before the
    # year's first: strftime's and MySQL's counts of that kind, else noted (WEEK elsewhere is ISO's).
    ("bigquery", "duckdb", "SELECT EXTRACT(WEEK FROM d), EXTRACT(WEEK(MONDAY) FROM d)",
     "SELECT CAST(STRFTIME(d, '%U') AS BIGINT), CAST(STRFTIME(d, '%W') AS BIGINT)", "raise"),
    ("bigquery", "tidb", "SELECT EXTRACT(WEEK FROM d), EXTRACT(WEEK(MONDAY) FROM d)", "SELECT WEEK(d, 0), WEEK(d, 5)", "raise"),
    *(("bigquery", target, sql, "!Unsupported: BigQuery's WEEK, counted from the year's first day the weeks begin on "
       f"is not supported in {written}", "raise")
      for target, written, sql in (("snowflake", "snowflake", "SELECT EXTRACT(WEEK FROM d)"),
                                   ("tsql", "tsql", "SELECT EXTRACT(WEEK(MONDAY) FROM d)"),
                                   ("mysql", "mysql", "SELECT EXTRACT(WEEK(FRIDAY) FROM d)"))),
    ("bigquery", "bigquery", "SELECT EXTRACT(WEEK(MONDAY) FROM d)", "SELECT EXTRACT(WEEK(MONDAY) FROM d)", "raise"),
    # Now read as the session's time of day would count its offset: UTC's time of day is
    # counted instead, or UNIX_TIMESTAMP() where the target's now has whole seconds only.
    # LOCALTIMESTAMP is the time of day itself, counted as written.
    *((source, target, sql, "SELECT TIMESTAMPDIFF(MICROSECOND, '1970-01-01 00:00:00', UTC_TIMESTAMP(6)) * 0.000001",
       "raise")
      for target in ("mysql", "tidb", "singlestore")
      for source, sql in (("postgres", "SELECT EXTRACT(EPOCH FROM CURRENT_TIMESTAMP)"),
                          ("postgres", "SELECT EXTRACT(EPOCH FROM NOW())"), ("duckdb", "SELECT EPOCH(NOW())"))),
    *((source, target, sql, "SELECT UNIX_TIMESTAMP()", "raise")
      for source, sql, target in (("postgres", "SELECT EXTRACT(EPOCH FROM CURRENT_TIMESTAMP)", "doris"),
                                  ("duckdb", "SELECT EPOCH(NOW())", "starrocks"),
                                  ("snowflake", "SELECT DATE_PART(epoch_second, CURRENT_TIMESTAMP())", "mysql"))),
    ("postgres", "mysql", "SELECT EXTRACT(EPOCH FROM LOCALTIMESTAMP)",
     "SELECT TIMESTAMPDIFF(MICROSECOND, '1970-01-01 00:00:00', LOCALTIMESTAMP) * 0.000001", "raise"),
    # DuckDB's DATE_PART of the epoch is its EPOCH, fraction kept.
    ("duckdb", "mysql", "SELECT DATE_PART('epoch', ts)",
     "SELECT TIMESTAMPDIFF(MICROSECOND, '1970-01-01 00:00:00', ts) * 0.000001", "raise"),
    # SQLite's %s drops the fraction, T-SQL's DATEDIFF overflows its INT in 2038: the seconds
    # are counted apart from their fraction, and in microseconds by DATEDIFF_BIG. Snowflake's
    # epoch seconds are whole.
    *((source, target, sql, written, "raise")
      for target, written in (
          ("sqlite", "SELECT (STRFTIME('%s', ts) + STRFTIME('%f', ts) - STRFTIME('%S', ts))"),
          ("tsql", "SELECT DATEDIFF_BIG(MICROSECOND, '1970-01-01', ts) / 1000000.0"),
          ("fabric", "SELECT DATEDIFF_BIG(MICROSECOND, '1970-01-01', ts) / 1000000.0"))
      for source, sql in (("postgres", "SELECT EXTRACT(EPOCH FROM ts)"), ("postgres", "SELECT DATE_PART('epoch', ts)"),
                          ("duckdb", "SELECT EPOCH(ts)"), ("duckdb", "SELECT EXTRACT(EPOCH FROM ts)"))),
    *(("snowflake", target, "SELECT DATE_PART(epoch_second, ts), EXTRACT(epoch FROM ts)", written, "raise")
      for target, written in (
          ("sqlite", "SELECT CAST(STRFTIME('%s', ts) AS INTEGER), CAST(STRFTIME('%s', ts) AS INTEGER)"),
          ("tsql", "SELECT DATEDIFF_BIG(SECOND, '1970-01-01', ts), DATEDIFF_BIG(SECOND, '1970-01-01', ts)"))),
    # DuckDB's EPOCH is no call there.
    *(("duckdb", target, "SELECT EPOCH(ts)", written, "raise") for target, written in (
        ("postgres", "SELECT EXTRACT(EPOCH FROM ts)"),
        ("snowflake", "SELECT DATE_PART(EPOCH_MICROSECOND, ts) / 1000000"),
        ("bigquery", "SELECT UNIX_MICROS(ts) / 1000000"))),
    # Oracle has no epoch part: the fields of the DAY TO SECOND interval from 1970, which a DATE
    # less a TIMESTAMP is too, add up to the seconds.
    *((source, "oracle", sql, "SELECT " + ORACLE_EPOCH_SECONDS, "raise")
      for source, sql in (("postgres", "SELECT EXTRACT(EPOCH FROM ts)"), ("postgres", "SELECT DATE_PART('epoch', ts)"),
                          ("duckdb", "SELECT EPOCH(ts)"), ("trino", "SELECT TO_UNIXTIME(ts)"))),
    ("duckdb", "oracle", "SELECT DATE_PART('epoch', ts)", f"SELECT {ORACLE_EPOCH_SECONDS}", "raise"),
    # Targets whose EXTRACT has no epoch field count the seconds in calls of their own; the
    # others note them. ClickHouse's toUnixTimestamp is the epoch's whole seconds.
    *((source, target, sql, written, "raise")
      for source, sql in (("postgres", "SELECT EXTRACT(EPOCH FROM ts)"), ("duckdb", "SELECT EPOCH(ts)"))
      for target, written in (
          ("trino", "SELECT TO_UNIXTIME(ts)"), ("athena", "SELECT TO_UNIXTIME(ts)"),
          ("bigquery", "SELECT UNIX_MICROS(ts) / 1000000"),
          ("snowflake", "SELECT DATE_PART(EPOCH_MICROSECOND, ts) / 1000000"),
          ("exasol", "SELECT SECONDS_BETWEEN(ts, CAST('1970-01-01 00:00:00' AS TIMESTAMP))"),
          ("vertica", "SELECT EXTRACT(EPOCH FROM ts)"),
          ("teradata", "!Unsupported: the epoch seconds of a date and time is not supported in teradata"),
          ("hana", "!Unsupported: the epoch seconds of a date and time is not supported in hana"),
          # ClickHouse's EXTRACT and Tableau's DATEPART have no epoch field either.
          ("clickhouse", "!Unsupported: the epoch seconds of a date and time is not supported in clickhouse"),
          ("tableau", "!Unsupported: the epoch seconds of a date and time is not supported in tableau"))),
    *(("clickhouse", target, "SELECT toUnixTimestamp(ts)", written, "raise") for target, written in (
        ("trino", "SELECT FLOOR(TO_UNIXTIME(ts))"),
        ("databricks", "SELECT FLOOR(UNIX_MICROS(ts) / 1000000)"),
        ("bigquery", "SELECT FLOOR(UNIX_MICROS(ts) / 1000000)"),
        ("snowflake", "SELECT FLOOR(DATE_PART(EPOCH_MICROSECOND, ts) / 1000000)"),
        ("hive", "!Unsupported: the epoch seconds of a date and time is not supported in hive"))),
    ("postgres", "spark", "SELECT EXTRACT(EPOCH FROM ts)", "SELECT UNIX_MICROS(ts) / 1000000", "raise"),
    # Snowflake's epoch seconds are whole.
    ("snowflake", "trino", "SELECT DATE_PART(epoch_second, ts)", "SELECT CAST(FLOOR(TO_UNIXTIME(ts)) AS BIGINT)", "raise"),
    # Trino's TO_UNIXTIME keeps the fraction.
    *(("trino", target, "SELECT TO_UNIXTIME(ts)", written, "raise") for target, written in (
        ("exasol", "SELECT SECONDS_BETWEEN(ts, CAST('1970-01-01 00:00:00' AS TIMESTAMP))"),
        ("drill", "!Unsupported: TO_UNIXTIME's seconds with their fraction is not supported in drill"))),
    # Oracle's EXTRACT has only the calendar and clock fields: the day of the year, the quarter
    # and the ISO week and year are the format elements every session counts alike; milliseconds
    # and microseconds are counted from its SECOND, which keeps the fraction.
    *((source, "oracle", sql, "SELECT TO_NUMBER(TO_CHAR(ts, 'DDD')), TO_NUMBER(TO_CHAR(ts, 'Q')), "
       "TO_NUMBER(TO_CHAR(ts, 'IW')), TO_NUMBER(TO_CHAR(ts, 'IYYY'))", "raise")
      for source, sql in (
          ("postgres", "SELECT EXTRACT(DOY FROM ts), EXTRACT(QUARTER FROM ts), EXTRACT(WEEK FROM ts), EXTRACT(ISOYEAR FROM ts)"),
          ("postgres", "SELECT DATE_PART('doy', ts), DATE_PART('quarter', ts), DATE_PART('week', ts), DATE_PART('isoyear', ts)"),
          ("duckdb", "SELECT DATE_PART('doy', ts), DATE_PART('quarter', ts), DATE_PART('week', ts), DATE_PART('isoyear', ts)"),
          ("snowflake", "SELECT DATE_PART(dayofyear, ts), DATE_PART(quarter, ts), DATE_PART(weekiso, ts), "
                        "DATE_PART(yearofweekiso, ts)"))),
    # Parts it has no field or format element for are noted, and the rest of its fields kept.
    *((source, "oracle", sql, f"!Unsupported: EXTRACT of {part} is not supported in oracle", "raise")
      for source, sql, part in (("postgres", "SELECT EXTRACT(CENTURY FROM ts)", "CENTURY"),
                                ("postgres", "SELECT DATE_PART('decade', ts)", "DECADE"),
                                ("duckdb", "SELECT EXTRACT(MILLENNIUM FROM ts)", "MILLENNIUM"),
                                ("postgres", "SELECT EXTRACT(TIMEZONE FROM ts)", "TIMEZONE"))),
    ("postgres", "oracle", "SELECT EXTRACT(YEAR FROM ts), EXTRACT(TIMEZONE_HOUR FROM ts), EXTRACT(TIMEZONE_MINUTE FROM ts)",
     "SELECT EXTRACT(YEAR FROM ts), EXTRACT(TIMEZONE_HOUR FROM ts), EXTRACT(TIMEZONE_MINUTE FROM ts)", "raise"),
    ("oracle", "oracle", "SELECT EXTRACT(TIMEZONE_REGION FROM ts)", "SELECT EXTRACT(TIMEZONE_REGION FROM ts)", "raise"),
    ("postgres", "oracle", "SELECT DATE_PART('dow', ts), DATE_PART('isodow', ts)",
     "SELECT MOD(TRUNC(ts) - TRUNC(ts, 'IW') + 1, 7), (TRUNC(ts) - TRUNC(ts, 'IW') + 1)", "raise"),
    ("postgres", "oracle", "SELECT DATE_PART('milliseconds', ts), EXTRACT(MICROSECOND FROM ts)",
     "SELECT EXTRACT(SECOND FROM ts) * 1000, EXTRACT(SECOND FROM ts) * 1000000", "raise"),
    ("duckdb", "oracle", "SELECT DATE_PART('millisecond', ts), EXTRACT(MICROSECOND FROM ts), EXTRACT(SECOND FROM ts)",
     "SELECT FLOOR(EXTRACT(SECOND FROM ts) * 1000), FLOOR(EXTRACT(SECOND FROM ts) * 1000000), FLOOR(EXTRACT(SECOND FROM ts))",
     "raise"),
    ("snowflake", "oracle", "SELECT DATE_PART(week, ts)",
     "!Unsupported: Snowflake's week, set by the session is not supported in oracle", "raise"),
    # Snowflake's model is read into the target's own: PostgreSQL writes MON and DY in capitals
    # (Snowflake's are Feb and Thu), MySQL and SQLite have no TO_CHAR; SQLite has no names, which
    # are spelt out from the day's number.
    ("snowflake", "postgres", "SELECT TO_CHAR(d, 'yyyy-mm-DD hh24:mi'), TO_CHAR(d, 'MON DD, YYYY'), TO_CHAR(d, 'DY')",
     "SELECT TO_CHAR(d, 'YYYY-MM-DD HH24:MI'), TO_CHAR(d, 'TMMon DD, YYYY'), TO_CHAR(d, 'TMDy')", "raise"),
    ("snowflake", "mysql", "SELECT TO_CHAR(d, 'MON DD, YYYY HH24:MI:SS'), TO_CHAR(d, 'MMMM')",
     "SELECT DATE_FORMAT(d, '%b %d, %Y %T'), DATE_FORMAT(d, '%M')", "raise"),
    ("snowflake", "sqlite", "SELECT TO_CHAR(d, 'YYYY-MM-DD HH24:MI:SS')", "SELECT STRFTIME('%Y-%m-%d %H:%M:%S', d)", "raise"),
    ("snowflake", "sqlite", "SELECT TO_CHAR(d, 'DY')",
     "SELECT CASE STRFTIME('%w', d) WHEN '0' THEN 'Sun' WHEN '1' THEN 'Mon' WHEN '2' THEN 'Tue' WHEN '3' THEN 'Wed' "
     "WHEN '4' THEN 'Thu' WHEN '5' THEN 'Fri' WHEN '6' THEN 'Sat' END", "raise"),
    # The typed format node reaches the Presto family as DATE_FORMAT in MySQL's specifiers; the
    # Sunday weeks and the numbered weekday, which Presto refuses, are noted while transpiling.
    *((("generic", target, "SELECT TIME_TO_STR(d, '%Y-%m-%d %H:%M at %A')",
        "SELECT DATE_FORMAT(d, '%Y-%m-%d %H:%i at %W')") for target in ("presto", "trino", "athena"))),
    ("generic", "trino", "SELECT TIME_TO_STR(d, '%U')", "!Unsupported: a strftime format with %U is not supported in trino",
     "raise"),
    ("generic", "athena", "SELECT TIME_TO_STR(d, '%w')", "SELECT DATE_FORMAT(d, '%w')"),
    ("generic", "athena", "SELECT TIME_TO_STR(d, '%w')",
     "!Unsupported: a strftime format with %w is not supported in athena", "raise"),
    ("duckdb", "trino", "SELECT STRFTIME(d, '%w')", "!Unsupported: a strftime format with %w is not supported in trino",
     "raise"),
    ("duckdb", "presto", "SELECT STRPTIME(s, '%U')", "!Unsupported: a strftime format with %U is not supported in presto",
     "raise"),
    # MySQL counts %U and %w as strftime does.
    ("duckdb", "mysql", "SELECT STRFTIME(d, '%U %w')", "SELECT DATE_FORMAT(d, '%U %w')", "raise"),
    # Oracle has the 12-hour clock, the ISO week and its year; it lacks the ISO weekday, the
    # unpadded 12-hour clock and the zone, and MySQL's other week counts and unpadded fields.
    ("duckdb", "oracle", "SELECT STRFTIME(d, '%I %p %G-%V')", "SELECT TO_CHAR(d, 'HH12 AM IYYY-IW')", "raise"),
    ("mysql", "oracle", "SELECT DATE_FORMAT(d, '%Y-%m-%d %H:%i:%s %p %v %x')",
     "SELECT TO_CHAR(d, 'YYYY-MM-DD HH24:MI:SS AM IW IYYY')", "raise"),
    ("mysql", "oracle", "SELECT DATE_FORMAT(d, '%u')", "!Unsupported: a DATE_FORMAT format with %u is not supported in oracle",
     "raise"),
    ("mysql", "oracle", "SELECT DATE_FORMAT(d, '%e')", "!Unsupported: a DATE_FORMAT format with %e is not supported in oracle",
     "raise"),
    ("generic", "oracle", "SELECT TIME_TO_STR(d, '%Y %z')", "!Unsupported: a strftime format with %z is not supported in oracle",
     "raise"),
    ("duckdb", "oracle", "SELECT STRFTIME(d, '%-I')", "!Unsupported: a strftime format with %-I is not supported in oracle",
     "raise"),
    # Oracle's FM switches fill mode for all that follows, so a padded field after an unpadded
    # one turns it off again; Month and Day are padded to the longest name unless it is on,
    # and FF6 gives the microseconds.
    ("duckdb", "oracle", "SELECT STRFTIME(d, '%-d.%m')", "SELECT TO_CHAR(d, 'FMDD.FMMM')", "raise"),
    ("duckdb", "oracle", "SELECT STRFTIME(d, '%-d/%-m %Y')", "SELECT TO_CHAR(d, 'FMDD/MM FMYYYY')", "raise"),
    ("duckdb", "oracle", "SELECT STRFTIME(d, '%d/%-m %p %-H')", "SELECT TO_CHAR(d, 'DD/FMMM AM HH24')", "raise"),
    ("generic", "oracle", "SELECT TIME_TO_STR(d, '%A, %B %d %H:%M:%S.%f')",
     "SELECT TO_CHAR(d, 'FMDay, Month FMDD HH24:MI:SS.FF6')", "raise"),
    ("mysql", "oracle", "SELECT DATE_FORMAT(d, '%M %Y %f')", "SELECT TO_CHAR(d, 'FMMonth FMYYYY FF6')", "raise"),
    ("generic", "oracle", "SELECT STR_TO_TIME(s, '%Y-%m-%d %H:%M:%S.%f')",
     "SELECT TO_TIMESTAMP(s, 'YYYY-MM-DD HH24:MI:SS.FF6')", "raise"),
    # .NET's FORMAT strings read some letters as fields (the t of "at" as AM/PM) and a lone
    # letter as a standard format (d the short date); they have no day of the year.
    *(((source, target, f"SELECT {call}(d, 'at %H, %I:%M %p %a %b %-d.%-m %f')",
        "SELECT FORMAT(d, 'a\\t HH, hh\\:mm tt ddd MMM d.M ffffff')", "raise")
       for source, call in (("duckdb", "STRFTIME"), ("generic", "TIME_TO_STR")) for target in ("tsql", "fabric"))),
    ("duckdb", "tsql", "SELECT STRFTIME(d, '%-d')", "SELECT FORMAT(d, '%d')", "raise"),
    # .NET reads / and : as the culture's separators and % as a field prefix: each is escaped
    # so every culture gives the text strftime gives.
    ("duckdb", "tsql", "SELECT STRFTIME(d, '%d/%m/%Y %H:%M 100%%')", "SELECT FORMAT(d, 'dd\\/MM\\/yyyy HH\\:mm 100\\%')",
     "raise"),
    ("sqlite", "fabric", "SELECT STRFTIME('%Y/%m', d)", "SELECT FORMAT(d, 'yyyy\\/MM')", "raise"),
    ("duckdb", "tsql", "SELECT STRFTIME(d, CONCAT('%Y', s))", "SELECT FORMAT(d, CONCAT('yyyy', s))", "raise"),
    # strftime reads a backslash and letters outside directives as themselves; .NET would read
    # them as an escape and as fields.
    ("sqlite", "tsql", r"SELECT STRFTIME('%Y\%m', d)", r"SELECT FORMAT(d, 'yyyy\\MM')", "raise"),
    ("duckdb", "tsql", "SELECT STRFTIME(d, 'day')", r"SELECT FORMAT(d, '\da\y')", "raise"),
    ("postgres", "tsql", r"""SELECT TO_CHAR(d, 'YYYY\MM "at" \"%')""", r"""SELECT FORMAT(d, 'yyyy\\MM a\t \"\%')""",
     "raise"),
    ("mysql", "postgres", "SELECT FROM_UNIXTIME(x, '%Y-%m-%d %H:%i:%s')",
     "SELECT CASE WHEN x >= 0 THEN TO_CHAR(TO_TIMESTAMP(x), 'YYYY-MM-DD HH24:MI:SS') END", "raise"),
    ("mysql", "duckdb", "SELECT FROM_UNIXTIME(1700000000, '%e %M %Y %H:%i')",
     "SELECT STRFTIME(TO_TIMESTAMP(1700000000), '%-d %B %Y %H:%M')", "raise"),
    ("mysql", "bigquery", "SELECT FROM_UNIXTIME(x, '%Y-%m-%d %H:%i:%s')",
     "SELECT CASE WHEN x >= 0 THEN FORMAT_TIMESTAMP('%F %T', TIMESTAMP_SECONDS(x)) END", "raise"),
    ("mysql", "postgres", "SELECT FROM_UNIXTIME(x, '%Y %U')",
     "!Unsupported: a FROM_UNIXTIME format with %U is not supported in postgresql", "raise"),
    *((("mysql", target, "SELECT FROM_UNIXTIME(x, f)",
        f"!Unsupported: FROM_UNIXTIME with a format that is not a literal is not supported in {name}", "raise")
       for target, name in (("postgres", "postgresql"), ("duckdb", "duckdb"), ("bigquery", "bigquery"),
                            ("redshift", "redshift"), ("tsql", "tsql")))),
    # Redshift has no TO_TIMESTAMP of a number, T-SQL no FROM_UNIXTIME: the seconds are added
    # to 1970 there. T-SQL's DATEADD drops a fraction of a second, which %f would show.
    ("mysql", "redshift", "SELECT FROM_UNIXTIME(x, '%Y-%m-%d %H:%i:%s')",
     "SELECT CASE WHEN x >= 0 THEN TO_CHAR((TIMESTAMP 'epoch' + x * INTERVAL '1 SECOND'), 'YYYY-MM-DD HH24:MI:SS') END",
     "raise"),
    ("mysql", "tsql", "SELECT FROM_UNIXTIME(x, '%e %M %Y %r')",
     r"SELECT CASE WHEN x >= 0 THEN FORMAT(DATEADD(SECOND, x, CAST('1970-01-01' AS DATETIME2)), 'd MMMM yyyy hh\:mm\:ss tt') END",
     "raise"),
    ("mysql", "tsql", "SELECT FROM_UNIXTIME(x, '%s.%f')",
     "!Unsupported: a FROM_UNIXTIME format with %f is not supported in tsql", "raise"),
    ("mysql", "fabric", "SELECT FROM_UNIXTIME(x, '%U')",
     "!Unsupported: a FROM_UNIXTIME format with %U is not supported in fabric", "raise"),
    # MySQL's specifiers and Java's patterns reach FORMAT as .NET fields with literal text escaped.
    *(((source, target, "SELECT DATE_FORMAT(d, '%d/%m/%Y %H:%i')", r"SELECT FORMAT(d, 'dd\/MM\/yyyy HH\:mm')", "raise")
       for source in ("mysql", "presto") for target in ("tsql", "fabric"))),
    ("mysql", "tsql", "SELECT DATE_FORMAT('2024-01-05', '%e %M %W %r %s %%')",
     r"SELECT FORMAT(CAST('2024-01-05' AS DATETIME2), 'd MMMM dddd hh\:mm\:ss tt ss \%')", "raise"),
    ("mysql", "tsql", "SELECT DATE_FORMAT(d, '%j')", "!Unsupported: a DATE_FORMAT format with %j is not supported in tsql",
     "raise"),
    ("mysql", "tsql", "SELECT DATE_FORMAT(d, '%U')", "!Unsupported: a DATE_FORMAT format with %U is not supported in tsql",
     "raise"),
    ("spark", "tsql", "SELECT DATE_FORMAT(d, 'dd/MM/yyyy HH:mm')", r"SELECT FORMAT(d, 'dd\/MM\/yyyy HH\:mm')", "raise"),
    ("spark", "fabric", "SELECT DATE_FORMAT(d, 'EEE d MMM yyyy h:mm a ''at'' ss.SSSSSS')",
     r"SELECT FORMAT(d, 'ddd d MMM yyyy h\:mm tt a\t ss.ffffff')", "raise"),
    ("spark", "tsql", "SELECT DATE_FORMAT(d, 'HH:mm:ss.SS')",
     "!Unsupported: a DATE_FORMAT pattern with SS is not supported in tsql", "raise"),
    *(((source, "tsql", "SELECT DATE_FORMAT(d, f)",
        "!Unsupported: DATE_FORMAT with a format that is not a literal is not supported in tsql", "raise")
       for source in ("mysql", "spark", "presto"))),
    # Java patterns reach the MySQL family's DATE_FORMAT as its %-specifiers, quoted text as
    # itself and a percent sign doubled.
    *((("spark", target, "SELECT DATE_FORMAT(d, 'yyyy-MM-dd HH:mm:ss'), DATE_FORMAT(d, 'EEEE d MMM yy h:mm a ''at'' %')",
        "SELECT DATE_FORMAT(d, '%Y-%m-%d %T'), DATE_FORMAT(d, '%W %e %b %y %l:%i %p at %%')", "raise")
       for target in ("mysql", "singlestore", "doris"))),
    ("spark", "mysql", "SELECT DATE_FORMAT(d, 'HH:mm:ss.SSS')",
     "!Unsupported: a DATE_FORMAT pattern with SSS is not supported in mysql", "raise"),
    # A run of S writes that many digits of the second: three and six are each target's
    # milliseconds and microseconds; another count, or one the target has no field for, is noted.
    *((("spark", target, "SELECT DATE_FORMAT(d, 'yyyy-MM-dd HH:mm:ss.SSS'), DATE_FORMAT(d, 'ss.SSSSSS')", out, "raise")
       for target, out in (
           ("postgres", "SELECT TO_CHAR(d, 'YYYY-MM-DD HH24:MI:SS.MS'), TO_CHAR(d, 'SS.US')"),
           ("redshift", "SELECT TO_CHAR(d, 'YYYY-MM-DD HH24:MI:SS.MS'), TO_CHAR(d, 'SS.US')"),
           ("oracle", "SELECT TO_CHAR(d, 'YYYY-MM-DD HH24:MI:SS.FF3'), TO_CHAR(d, 'SS.FF6')"),
           ("snowflake", "SELECT TO_CHAR(d, 'yyyy-mm-DD hh24:mi:ss.ff3'), TO_CHAR(d, 'ss.ff6')"),
           ("tsql", r"SELECT FORMAT(d, 'yyyy-MM-dd HH\:mm\:ss.fff'), FORMAT(d, 'ss.ffffff')"),
           ("bigquery", "SELECT FORMAT_DATE('%Y-%m-%d %H:%M:%E3S', d), FORMAT_DATE('%E6S', d)"),
           ("duckdb", "SELECT STRFTIME(d, '%Y-%m-%d %H:%M:%S.%g'), STRFTIME(d, '%S.%f')")))),
    *((("spark", target, "SELECT DATE_FORMAT(d, 'ss.SS')",
        f"!Unsupported: a DATE_FORMAT pattern with SS is not supported in {name}", "raise")
       for target, name in (("postgres", "postgresql"), ("oracle", "oracle"), ("snowflake", "snowflake"),
                            ("bigquery", "bigquery"), ("duckdb", "duckdb"), ("trino", "trino")))),
    ("spark", "trino", "SELECT DATE_FORMAT(d, 'ss.SSS')",
     "!Unsupported: a DATE_FORMAT pattern with SSS is not supported in trino", "raise"),
    ("spark", "trino", "SELECT DATE_FORMAT(d, 'ss.SSSSSS')", "SELECT DATE_FORMAT(d, '%s.%f')", "raise"),
    ("spark", "bigquery", "SELECT DATE_FORMAT(d, 'yyyy SSS')",
     "!Unsupported: a DATE_FORMAT pattern with SSS is not supported in bigquery", "raise"),
    # Java's letters are each format model's own fields there: mm the minutes, h the 12-hour
    # clock, one letter unpadded, quoted text as literal text.
    ("spark", "postgres", "SELECT DATE_FORMAT(d, 'd/M/yy h:mm a EEE MMM ''at''')",
     "SELECT TO_CHAR(d, 'FMDD/FMMM/YY FMHH12:MI AM TMDy TMMon \"at\"')", "raise"),
    ("spark", "postgres", "SELECT DATE_FORMAT('2024-01-05', 'yyyy')", "SELECT TO_CHAR(CAST('2024-01-05' AS TIMESTAMP), 'YYYY')",
     "raise"),
    *((("spark", target, "SELECT DATE_FORMAT(d, f)",
        f"!Unsupported: DATE_FORMAT with a format that is not a literal is not supported in {name}", "raise")
       for target, name in (("postgres", "postgresql"), ("redshift", "redshift"), ("snowflake", "snowflake")))),
    ("spark", "oracle", "SELECT DATE_FORMAT(d, 'dd/MM/yyyy hh:mm a')", "SELECT TO_CHAR(d, 'DD/MM/YYYY HH12:MI AM')", "raise"),
    ("spark", "oracle", "SELECT DATE_FORMAT(d, 'h')", "!Unsupported: a DATE_FORMAT pattern with %-I is not supported in oracle",
     "raise"),
    # Snowflake's dy is the short name of the weekday, mon and mmmm the month's; it has none for
    # the weekday's full name.
    ("spark", "snowflake", "SELECT DATE_FORMAT(d, 'MMM dd, MMMM')", "SELECT TO_CHAR(d, 'mon DD, mmmm')", "raise"),
    ("generic", "snowflake", "SELECT TIME_TO_STR(d, '%b %B')", "SELECT TO_CHAR(d, 'mon mmmm')", "raise"),
    ("spark", "snowflake", "SELECT DATE_FORMAT(d, 'EEE dd')", "SELECT TO_CHAR(d, 'dy DD')", "raise"),
    ("generic", "snowflake", "SELECT TIME_TO_STR(d, '%a %d')", "SELECT TO_CHAR(d, 'dy DD')", "raise"),
    ("spark", "snowflake", "SELECT DATE_FORMAT(d, 'EEEE')",
     "!Unsupported: a DATE_FORMAT pattern with %A is not supported in snowflake", "raise"),
    ("spark", "postgres", "SELECT DATE_FORMAT(d, 'w')",
     "!Unsupported: a DATE_FORMAT pattern with w is not supported in postgresql", "raise"),
    # FROM_UNIXTIME is the seconds' time from 1970; with a pattern, that time's text.
    ("spark", "postgres", "SELECT FROM_UNIXTIME(x, 'yyyy-MM-dd HH:mm:ss.SSS')",
     "SELECT TO_CHAR(TO_TIMESTAMP(x), 'YYYY-MM-DD HH24:MI:SS.MS')", "raise"),
    *((("spark", target, "SELECT FROM_UNIXTIME(x, 'yyyy-MM-dd HH:mm:ss.SSS')", out, "raise")
       for target, out in (("duckdb", "SELECT STRFTIME(TO_TIMESTAMP(x), '%Y-%m-%d %H:%M:%S.%g')"),
                           ("redshift", "SELECT TO_CHAR((TIMESTAMP 'epoch' + x * INTERVAL '1 SECOND'), 'YYYY-MM-DD HH24:MI:SS.MS')")))),
    # Oracle's, Snowflake's and BigQuery's time of the seconds, in their own format elements;
    # Oracle's time is a DATE and BigQuery has no unpadded fields, so neither writes them.
    *((("spark", target, "SELECT FROM_UNIXTIME(x, 'dd/MM/yyyy HH:mm:ss'), FROM_UNIXTIME(x)", out, "raise")
       for target, out in (
           ("oracle", "SELECT TO_CHAR(TO_DATE('1970-01-01', 'YYYY-MM-DD') + (x / 86400), 'DD/MM/YYYY HH24:MI:SS'), "
                      "TO_DATE('1970-01-01', 'YYYY-MM-DD') + (x / 86400)"),
           ("snowflake", "SELECT TO_CHAR(TO_TIMESTAMP(x), 'DD/mm/yyyy hh24:mi:ss'), TO_TIMESTAMP(x)"),
           ("bigquery", "SELECT FORMAT_TIMESTAMP('%d/%m/%Y %T', TIMESTAMP_SECONDS(x)), TIMESTAMP_SECONDS(x)")))),
    *((("spark", target, f"SELECT FROM_UNIXTIME(x, '{pattern}')",
        f"!Unsupported: a FROM_UNIXTIME pattern with {gap} is not supported in {target}", "raise")
       for target, pattern, gap in (("oracle", "ss.SSS", "SSS"), ("bigquery", "ss.SSS", "SSS"), ("bigquery", "d", "%-d"),
                                    ("snowflake", "EEEE", "%A")))),
    # SQLite's STRFTIME takes the format first; its %f is the seconds with their milliseconds,
    # rounded where Spark cuts them.
    ("spark", "sqlite", "SELECT DATE_FORMAT(d, 'yyyy-MM-dd HH:mm:ss ''at'' %')", "SELECT STRFTIME('%Y-%m-%d %H:%M:%S at %%', d)",
     "raise"),
    ("spark", "sqlite", "SELECT DATE_FORMAT(d, 'yyyy-MM-dd HH:mm:ss.SSS')", "SELECT STRFTIME('%Y-%m-%d %H:%M:%f', d)", "warn"),
    *((("spark", "sqlite", f"SELECT DATE_FORMAT(d, '{pattern}')",
        f"!Unsupported: a DATE_FORMAT pattern with {gap} is not supported in sqlite", "raise")
       for pattern, gap in (("d", "%-d"), ("yy", "%y"), ("h a", "%-I"), ("ss.SSSSSS", "SSSSSS"), ("SSS", "%L"),
                           ("ss.SSS", "%S.%L")))),
    # It has no names of weekdays or months: they are spelt out from the day's and month's numbers.
    ("spark", "sqlite", "SELECT DATE_FORMAT(d, 'EEE, dd MMMM ''%''')",
     "SELECT CASE STRFTIME('%w', d) WHEN '0' THEN 'Sun' WHEN '1' THEN 'Mon' WHEN '2' THEN 'Tue' WHEN '3' THEN 'Wed' "
     "WHEN '4' THEN 'Thu' WHEN '5' THEN 'Fri' WHEN '6' THEN 'Sat' END || STRFTIME(', %d ', d) || CASE STRFTIME('%m', d) "
     "WHEN '01' THEN 'January' WHEN '02' THEN 'February' WHEN '03' THEN 'March' WHEN '04' THEN 'April' WHEN '05' THEN 'May' "
     "WHEN '06' THEN 'June' WHEN '07' THEN 'July' WHEN '08' THEN 'August' WHEN '09' THEN 'September' WHEN '10' THEN 'October' "
     "WHEN '11' THEN 'November' WHEN '12' THEN 'December' END || ' %'", "raise"),
    ("spark", "sqlite", "SELECT DATE_FORMAT(d, f)",
     "!Unsupported: DATE_FORMAT with a format that is not a literal is not supported in sqlite", "raise"),
    ("mysql", "oracle", "SELECT FROM_UNIXTIME(x)",
     "SELECT CASE WHEN x >= 0 THEN TO_DATE('1970-01-01', 'YYYY-MM-DD') + (x / 86400) END", "raise"),
    # Presto and MySQL read %i as the minutes and have six digits of the second only.
    *((("spark", target, "SELECT FROM_UNIXTIME(x, 'dd/MM/yyyy HH:mm'), FROM_UNIXTIME(x, 'HH:mm:ss.SSSSSS')", out, "raise")
       for target, out in (("trino", "SELECT DATE_FORMAT(FROM_UNIXTIME(x), '%d/%m/%Y %H:%i'), DATE_FORMAT(FROM_UNIXTIME(x), '%T.%f')"),
                           ("mysql", "SELECT DATE_FORMAT(COALESCE(FROM_UNIXTIME(x), FROM_UNIXTIME(0) + INTERVAL x SECOND), "
                                     "'%d/%m/%Y %H:%i'), DATE_FORMAT(COALESCE(FROM_UNIXTIME(x), FROM_UNIXTIME(0) + INTERVAL x SECOND), "
                                     "'%T.%f')")))),
    *((("spark", target, "SELECT FROM_UNIXTIME(x, 'ss.SSS')",
        f"!Unsupported: a FROM_UNIXTIME pattern with SSS is not supported in {target}", "raise") for target in ("trino", "mysql"))),
    *((("spark", target, "SELECT FROM_UNIXTIME(x, f)",
        f"!Unsupported: FROM_UNIXTIME with a format that is not a literal is not supported in {name}", "raise")
       for target, name in (("postgres", "postgresql"), ("duckdb", "duckdb"), ("mysql", "mysql")))),
    ("spark", "tsql", "SELECT FROM_UNIXTIME(x, 'dd/MM/yyyy HH:mm'), FROM_UNIXTIME(x)",
     r"SELECT FORMAT(DATEADD(SECOND, x, CAST('1970-01-01' AS DATETIME2)), 'dd\/MM\/yyyy HH\:mm'), "
     "DATEADD(SECOND, x, CAST('1970-01-01' AS DATETIME2))", "raise"),
    ("mysql", "tsql", "SELECT FROM_UNIXTIME(x)",
     "SELECT CASE WHEN x >= 0 THEN DATEADD(SECOND, x, CAST('1970-01-01' AS DATETIME2)) END", "raise"),
    # MySQL's FROM_UNIXTIME with a format is its DATE_FORMAT of the seconds' time, NULL before 1970.
    *(("mysql", target, "SELECT FROM_UNIXTIME(x, '%d/%m/%Y %H:%i')", out, "raise")
      for target, out in (
          ("oracle", "SELECT TO_CHAR(CASE WHEN x >= 0 THEN TO_DATE('1970-01-01', 'YYYY-MM-DD') + (x / 86400) END, "
                     "'DD/MM/YYYY HH24:MI')"),
          ("snowflake", "SELECT TO_CHAR(CASE WHEN x >= 0 THEN TO_TIMESTAMP(x) END, 'DD/mm/yyyy hh24:mi')"),
          ("trino", "SELECT DATE_FORMAT(CASE WHEN x >= 0 THEN FROM_UNIXTIME(x) END, '%d/%m/%Y %H:%i')"),
          ("spark", "SELECT DATE_FORMAT(CASE WHEN x >= 0 THEN FROM_UNIXTIME(x) END, 'dd/MM/yyyy HH:mm')"))),
    ("mysql", "oracle", "SELECT FROM_UNIXTIME(x, '%U')", "!Unsupported: a DATE_FORMAT format with %U is not supported in oracle",
     "raise"),
    # UNIX_TIMESTAMP() is the whole seconds since 1970 now, in UTC.
    *(("mysql", target, "SELECT UNIX_TIMESTAMP()", out, "raise")
      for target, out in (("sqlite", "SELECT CAST(STRFTIME('%s', 'now') AS BIGINT)"),
                          ("postgres", "SELECT CAST(FLOOR(EXTRACT(EPOCH FROM CURRENT_TIMESTAMP)) AS BIGINT)"),
                          ("duckdb", "SELECT CAST(FLOOR(EPOCH(CURRENT_TIMESTAMP)) AS BIGINT)"),
                          ("trino", "SELECT CAST(FLOOR(TO_UNIXTIME(CURRENT_TIMESTAMP)) AS BIGINT)"),
                          ("bigquery", "SELECT UNIX_SECONDS(CURRENT_TIMESTAMP())"),
                          ("snowflake", "SELECT DATE_PART(EPOCH_SECOND, CURRENT_TIMESTAMP())"),
                          ("tsql", "SELECT DATEDIFF_BIG(SECOND, '1970-01-01', SYSUTCDATETIME())"),
                          ("spark", "SELECT UNIX_TIMESTAMP(CURRENT_TIMESTAMP())"),
                          ("mysql", "SELECT UNIX_TIMESTAMP()"),
                          ("oracle", "!Unsupported: UNIX_TIMESTAMP of the current time is not supported in oracle"),
                          *((target, "SELECT CAST(FLOOR(EXTRACT(EPOCH FROM CURRENT_TIMESTAMP)) AS BIGINT)")
                            for target in ("cockroachdb", "materialize", "risingwave", "redshift")))),
    # Spark's one-letter fields and its day and month names reach DuckDB's STRFTIME as its own
    # elements; a letter it has none for is noted.
    ("spark", "duckdb", "SELECT DATE_FORMAT(x, 'yyyy-M-d H:mm:ss.SSS EEE EEEE MMM MMMM h a')",
     "SELECT STRFTIME(x, '%Y-%-m-%-d %-H:%M:%S.%g %a %A %b %B %-I %p')", "raise"),
    ("spark", "duckdb", "SELECT DATE_FORMAT(x, 'yyyy Q')", "!Unsupported: a DATE_FORMAT pattern with Q is not supported in duckdb",
     "raise"),
    # BigQuery's elements spell the names and fractions with their seconds; it has no unpadded
    # numbers, nor a fraction apart from its seconds.
    ("spark", "bigquery", "SELECT DATE_FORMAT(x, 'yyyy-MM-dd HH:mm:ss.SSS EEE EEEE MMM MMMM hh a')",
     "SELECT FORMAT_DATE('%Y-%m-%d %H:%M:%E3S %a %A %b %B %I %p', x)", "raise"),
    *(("spark", "bigquery", f"SELECT DATE_FORMAT(x, '{pattern}')",
       f"!Unsupported: a DATE_FORMAT pattern with {gap} is not supported in bigquery", "raise")
      for pattern, gap in (("yyyy-M-d", "%-m"), ("mm SSS", "SSS"), ("yyyy Q", "Q"))),
    # Presto's TO_UNIXTIME is the seconds of a time since 1970 with their fraction, counted from UTC.
    *(("presto", target, "SELECT TO_UNIXTIME(ts), TO_UNIXTIME(CURRENT_TIMESTAMP)", out, "raise")
      for target, out in (
          ("sqlite", "SELECT (STRFTIME('%s', ts) + STRFTIME('%f', ts) - STRFTIME('%S', ts)), "
                     "(STRFTIME('%s', CURRENT_TIMESTAMP) + STRFTIME('%f', CURRENT_TIMESTAMP) - STRFTIME('%S', CURRENT_TIMESTAMP))"),
          ("postgres", "SELECT EXTRACT(EPOCH FROM ts), EXTRACT(EPOCH FROM CURRENT_TIMESTAMP)"),
          ("redshift", "SELECT EXTRACT(EPOCH FROM ts), EXTRACT(EPOCH FROM CURRENT_TIMESTAMP)"),
          ("bigquery", "SELECT UNIX_MICROS(ts) / 1000000, UNIX_MICROS(CURRENT_TIMESTAMP) / 1000000"),
          ("snowflake", "SELECT DATE_PART(EPOCH_MICROSECOND, ts) / 1000000, DATE_PART(EPOCH_MICROSECOND, CURRENT_TIMESTAMP()) / 1000000"),
          *((target, "SELECT DATEDIFF_BIG(MICROSECOND, '1970-01-01', ts) / 1000000.0, "
                     "DATEDIFF_BIG(MICROSECOND, '1970-01-01', SYSUTCDATETIME()) / 1000000.0") for target in ("tsql", "fabric")),
          ("duckdb", "SELECT EPOCH(ts), EPOCH(CURRENT_TIMESTAMP)"),
          ("spark", "SELECT UNIX_TIMESTAMP(ts), UNIX_TIMESTAMP(CURRENT_TIMESTAMP())"),
          ("trino", "SELECT TO_UNIXTIME(ts), TO_UNIXTIME(CURRENT_TIMESTAMP)"),
          ("vertica", "SELECT EXTRACT(EPOCH FROM ts), EXTRACT(EPOCH FROM CURRENT_TIMESTAMP)"),
          ("mysql", "SELECT TIMESTAMPDIFF(MICROSECOND, '1970-01-01 00:00:00', ts) * 0.000001, "
                    "TIMESTAMPDIFF(MICROSECOND, '1970-01-01 00:00:00', UTC_TIMESTAMP(6)) * 0.000001"),
          ("oracle", "SELECT " + ORACLE_EPOCH_SECONDS + ", " +
                     ORACLE_EPOCH_SECONDS.replace("(ts -", "(SYS_EXTRACT_UTC(CURRENT_TIMESTAMP) -")),
          *((target, f"!Unsupported: TO_UNIXTIME's seconds with their fraction is not supported in {target}")
            for target in ("clickhouse", "teradata")))),
    # Snowflake's TO_TIMESTAMP_TZ of a date or a timestamp is the zoned cast; a value that may
    # be text of digits or a number, which it reads as seconds, is noted.
    *(("snowflake", target, "SELECT TO_TIMESTAMP_TZ(CAST(d AS DATE))", written, "raise") for target, written in (
        ("postgres", "SELECT CAST(CAST(d AS DATE) AS TIMESTAMPTZ)"),
        ("trino", "SELECT CAST(CAST(d AS DATE) AS TIMESTAMP(9) WITH TIME ZONE)"),
        ("snowflake", "SELECT TO_TIMESTAMP_TZ(CAST(d AS DATE))"))),
    *(("snowflake", target, sql, f"!Unsupported: TO_TIMESTAMP_TZ of a value that may be text or seconds is not supported in {name}",
       "raise") for target, name in (("postgres", "postgresql"), ("duckdb", "duckdb"))
      for sql in ("SELECT TO_TIMESTAMP_TZ(c)", "SELECT TO_TIMESTAMP_TZ(c, 'YYYY-MM-DD')")),
    # Snowflake's TO_TIMESTAMP parses text and counts seconds of a number; T-SQL's rule counts
    # seconds, so a value of neither known kind is noted.
    ("snowflake", "tsql", "SELECT TO_TIMESTAMP('2020-01-01 10:00:00'), TO_TIMESTAMP(1600000000), "
     "TO_TIMESTAMP(CAST(c AS VARCHAR)), TO_TIMESTAMP(a || b)",
     "SELECT CAST('2020-01-01 10:00:00' AS DATETIME2), DATEADD(SECOND, 1600000000, CAST('1970-01-01' AS DATETIME2)), "
     "CAST(CAST(c AS VARCHAR) AS DATETIME2), CAST(CAST(a AS VARCHAR(MAX)) + CAST(b AS VARCHAR(MAX)) AS DATETIME2)", "warn"),
    *(("snowflake", target, "SELECT TO_TIMESTAMP(c)",
       f"!Unsupported: TO_TIMESTAMP of a value that may be text or seconds is not supported in {target}", "raise")
      for target in ("tsql", "fabric")),
    # TO_TIMESTAMP of seconds is the same time from 1970 in UTC.
    *((source, target, "SELECT TO_TIMESTAMP(x)", out, "raise")
      for source in ("duckdb", "postgres")
      for target, out in (("tsql", "SELECT DATEADD(SECOND, x, CAST('1970-01-01' AS DATETIME2))"),
                          ("fabric", "SELECT DATEADD(MICROSECONDS, CAST(ROUND(x * 1e6, 0) AS BIGINT) % 1000000, DATEADD(SECOND, "
                                     "CAST(ROUND(x * 1e6, 0) AS BIGINT) / 1000000, CAST('1970-01-01' AS DATETIME2(6))))"))),
    ("spark", "fabric", "SELECT FROM_UNIXTIME(x, 'D')",
     "!Unsupported: a FROM_UNIXTIME pattern with D is not supported in fabric", "raise"),
    ("spark", "tsql", "SELECT FROM_UNIXTIME(x, f)",
     "!Unsupported: FROM_UNIXTIME with a format that is not a literal is not supported in tsql", "raise"),
    ("spark", "mysql", "SELECT DATE_FORMAT(d, 'm')", "!Unsupported: a DATE_FORMAT pattern with %-M is not supported in mysql",
     "raise"),
    ("spark", "mysql", "SELECT DATE_FORMAT(d, f)",
     "!Unsupported: DATE_FORMAT with a format that is not a literal is not supported in mysql", "raise"),
    # BigQuery's format elements reach T-SQL's FORMAT as .NET fields, its shorthands spelled out;
    # %e pads with a blank, which no .NET field does.
    *((("bigquery", target, "SELECT FORMAT_DATE('%Y-%m-%d', d), FORMAT_DATETIME('%d/%m/%Y %T', d), "
        "FORMAT_TIMESTAMP('%F %I:%M %p', d), FORMAT_DATE('%A %B %d', '2024-01-05')",
        rf"SELECT FORMAT(d, 'yyyy-MM-dd'), FORMAT(d, 'dd\/MM\/yyyy HH\:mm\:ss'), FORMAT(d, 'yyyy-MM-dd hh\:mm tt'), "
        f"FORMAT(CAST('2024-01-05' AS {cast}), 'dddd MMMM dd')", "raise")
       for target, cast in (("tsql", "DATETIME2"), ("fabric", "DATETIME2(6)")))),
    # BigQuery's format calls reach the targets' own, its elements as theirs and its shorthands
    # spelled out; a blank-padded element, one with no form there, a format in a column and a
    # zone are noted.
    *((("bigquery", target, "SELECT FORMAT_DATE('%F', d), FORMAT_DATETIME('%d/%m/%Y %T', d), FORMAT_TIMESTAMP('%A %B %I %p', d)",
        out, "raise")
       for target, out in (
           ("postgres", "SELECT TO_CHAR(d, 'YYYY-MM-DD'), TO_CHAR(d, 'DD/MM/YYYY HH24:MI:SS'), TO_CHAR(d, 'TMDay TMMonth HH12 AM')"),
           ("redshift", "SELECT TO_CHAR(d, 'YYYY-MM-DD'), TO_CHAR(d, 'DD/MM/YYYY HH24:MI:SS'), TO_CHAR(d, 'TMDay TMMonth HH12 AM')"),
           ("mysql", "SELECT DATE_FORMAT(d, '%Y-%m-%d'), DATE_FORMAT(d, '%d/%m/%Y %T'), DATE_FORMAT(d, '%W %M %I %p')"),
           ("spark", "SELECT DATE_FORMAT(d, 'yyyy-MM-dd'), DATE_FORMAT(d, 'dd/MM/yyyy HH:mm:ss'), DATE_FORMAT(d, 'EEEE MMMM hh a')"),
           ("trino", "SELECT DATE_FORMAT(d, '%Y-%m-%d'), DATE_FORMAT(d, '%d/%m/%Y %T'), DATE_FORMAT(d, '%W %M %I %p')"),
           ("oracle", "SELECT TO_CHAR(d, 'YYYY-MM-DD'), TO_CHAR(d, 'DD/MM/YYYY HH24:MI:SS'), TO_CHAR(d, 'FMDay Month FMHH12 AM')")))),
    ("bigquery", "snowflake", "SELECT FORMAT_DATE('%F', d), FORMAT_DATETIME('%d/%m/%Y %T', d)",
     "SELECT TO_CHAR(d, 'yyyy-mm-DD'), TO_CHAR(d, 'DD/mm/yyyy hh24:mi:ss')", "raise"),
    *((("bigquery", target, f"SELECT FORMAT_DATE('{element}', d)",
        f"!Unsupported: a FORMAT_DATE format with {element} is not supported in {name}", "raise")
       for target, name, element in (("postgres", "postgresql", "%e"), ("postgres", "postgresql", "%Q"),
                                     ("mysql", "mysql", "%k"), ("mysql", "mysql", "%u"), ("spark", "spark", "%w"),
                                     ("oracle", "oracle", "%Z"), ("snowflake", "snowflake", "%A"),
                                     ("sqlite", "sqlite", "%y")))),
    # SQLite's STRFTIME has numbers only (it gives NULL for a name), the format first: names are
    # spelt out from the numbers.
    ("bigquery", "sqlite", "SELECT FORMAT_DATE('%F', d), FORMAT_DATETIME('%d/%m/%Y %T', d), FORMAT_DATE('%j %w', d)",
     "SELECT STRFTIME('%Y-%m-%d', d), STRFTIME('%d/%m/%Y %H:%M:%S', d), STRFTIME('%j %w', d)", "raise"),
    ("bigquery", "sqlite", "SELECT FORMAT_DATE('%b %d', d)",
     "SELECT CASE STRFTIME('%m', d) WHEN '01' THEN 'Jan' WHEN '02' THEN 'Feb' WHEN '03' THEN 'Mar' WHEN '04' THEN 'Apr' "
     "WHEN '05' THEN 'May' WHEN '06' THEN 'Jun' WHEN '07' THEN 'Jul' WHEN '08' THEN 'Aug' WHEN '09' THEN 'Sep' "
     "WHEN '10' THEN 'Oct' WHEN '11' THEN 'Nov' WHEN '12' THEN 'Dec' END || STRFTIME(' %d', d)", "raise"),
    ("bigquery", "postgres", "SELECT FORMAT_DATE(f, d)",
     "!Unsupported: FORMAT_DATE with a format that is not a literal is not supported in postgresql", "raise"),
    ("bigquery", "mysql", "SELECT FORMAT_TIMESTAMP('%H', d, 'UTC')",
     "!Unsupported: BigQuery FORMAT_TIMESTAMP in a time zone is not supported in mysql", "raise"),
    ("bigquery", "tsql", "SELECT FORMAT_DATE('%e', d)", "!Unsupported: a FORMAT_DATE format with %e is not supported in tsql",
     "raise"),
    ("bigquery", "tsql", "SELECT FORMAT_TIMESTAMP(f, d)",
     "!Unsupported: FORMAT_TIMESTAMP with a format that is not a literal is not supported in tsql", "raise"),
    ("bigquery", "fabric", "SELECT FORMAT_TIMESTAMP('%H', d, 'America/New_York')",
     "!Unsupported: BigQuery FORMAT_TIMESTAMP in a time zone is not supported in fabric", "raise"),
    ("spark", "tsql", "SELECT DATE_FORMAT(d, 'Q')", "!Unsupported: a DATE_FORMAT pattern with Q is not supported in tsql",
     "raise"),
    ("duckdb", "tsql", "SELECT STRFTIME(d, '%j')", "!Unsupported: a strftime format with %j is not supported in tsql",
     "raise"),
    ("generic", "fabric", "SELECT TIME_TO_STR(d, '%Y %j')",
     "!Unsupported: a strftime format with %j is not supported in fabric", "raise"),
    # RisingWave and CockroachDB format with PostgreSQL's TO_CHAR elements, as Materialize does.
    *((("generic", target, "SELECT TIME_TO_STR(d, '%Y-%m-%d at %-d %B')",
        "SELECT TO_CHAR(d, 'YYYY-MM-DD \"at\" FMDD TMMonth')", "raise") for target in ("risingwave", "cockroachdb"))),
    ("generic", "cockroachdb", "SELECT TIME_TO_STR(d, '%U')",
     "!Unsupported: a strftime format with %U is not supported in cockroachdb", "raise"),
    # CONVERT parses only its numbered layouts; another format is noted while transpiling.
    ("generic", "tsql", "SELECT STR_TO_TIME(s, '%Y-%m-%d %H:%M:%S')", "SELECT CONVERT(DATETIME2, s, 120)", "raise"),
    ("generic", "tsql", "SELECT STR_TO_TIME(s, '%d %H')", "SELECT CAST(s AS DATETIME2)"),
    ("generic", "fabric", "SELECT STR_TO_TIME(s, '%d %H')",
     "!Unsupported: parsing with the format '%d %H', which CONVERT has no style for, is not supported in fabric", "raise"),
    ("postgres", "tsql", "SELECT TO_DATE(s, 'DD Mon')",
     "!Unsupported: parsing with the format '%d Mon', which CONVERT has no style for, is not supported in tsql", "raise"),
    ("postgres", "tsql", "SELECT TO_DATE(s, 'DD/MM/YYYY')", "SELECT CONVERT(DATE, s, 103)", "raise"),
    ("generic", "fabric", "SELECT STR_TO_DATE(s, '%d/%m/%Y')", "SELECT CAST(CONVERT(DATETIME2, s, 103) AS DATE)", "raise"),
    ("generic", "tsql", "SELECT STR_TO_DATE(s, '%d %H')",
     "!Unsupported: parsing with the format '%d %H', which CONVERT has no style for, is not supported in tsql", "raise"),
    # MySQL's DATE_FORMAT of a text reaches DuckDB's STRFTIME on a timestamp, its unpadded and
    # 12-hour fields in DuckDB's spelling.
    ("mysql", "duckdb", "SELECT DATE_FORMAT('2024-01-02', '%Y %i')", "SELECT STRFTIME(CAST('2024-01-02' AS TIMESTAMP), '%Y %M')"),
    ("mysql", "duckdb", "SELECT DATE_FORMAT(d, '%e/%c %k:%i %r')", "SELECT STRFTIME(d, '%-d/%-m %-H:%M %I:%M:%S %p')"),
    # STR_TO_DATE is TRY_STRPTIME there (NULL where the text does not match, as MySQL gives),
    # a date without a time of day, a time without a date.
    ("mysql", "duckdb", "SELECT STR_TO_DATE(s, '%Y-%m-%d %H:%i:%s')", "SELECT TRY_STRPTIME(s, '%Y-%m-%d %H:%M:%S')"),
    ("mysql", "duckdb", "SELECT STR_TO_DATE(s, '%M %e, %Y')", "SELECT CAST(TRY_STRPTIME(s, '%B %-d, %Y') AS DATE)"),
    ("mysql", "duckdb", "SELECT STR_TO_DATE(s, '%H:%i')", "SELECT CAST(TRY_STRPTIME(s, '%H:%M') AS TIME)"),
    ("tidb", "duckdb", "SELECT STR_TO_DATE(s, '%d/%m/%Y %T')", "SELECT TRY_STRPTIME(s, '%d/%m/%Y %H:%M:%S')"),
    ("mysql", "duckdb", "SELECT STR_TO_DATE(s, '%D %M %Y')",
     "!Unsupported: a STR_TO_DATE format with %D is not supported in duckdb", "raise"),
    ("mysql", "duckdb", "SELECT STR_TO_DATE(s, '%X %V')",
     "!Unsupported: a STR_TO_DATE format with %X is not supported in duckdb", "raise"),
    ("mysql", "duckdb", "SELECT STR_TO_DATE(s, f)",
     "!Unsupported: STR_TO_DATE with a format that is not a literal is not supported in duckdb", "raise"),
    # Oracle and T-SQL have neither STRPTIME nor STR_TO_DATE: Oracle parses with a format model,
    # TO_DATE where MySQL gives a date, TO_TIMESTAMP where it gives a date and time; T-SQL with
    # CONVERT where one of its styles reads the format, a date or a time cast from its DATETIME2.
    ("duckdb", "oracle", "SELECT STRPTIME(s, '%Y-%m-%d %H:%M:%S'), STRPTIME(s, '%d %B %Y')",
     "SELECT TO_TIMESTAMP(s, 'YYYY-MM-DD HH24:MI:SS'), TO_TIMESTAMP(s, 'DD FMMonth FMYYYY')", "raise"),
    ("mysql", "oracle", "SELECT STR_TO_DATE(s, '%Y-%m-%d'), STR_TO_DATE(s, '%d.%m.%Y %h:%i %p'), STR_TO_DATE(s, '%j/%Y')",
     "SELECT TO_DATE(s, 'YYYY-MM-DD'), TO_TIMESTAMP(s, 'DD.MM.YYYY HH12:MI AM'), TO_DATE(s, 'DDD/YYYY')", "raise"),
    ("duckdb", "tsql", "SELECT STRPTIME(s, '%Y-%m-%d %H:%M:%S'), STRPTIME(s, '%d/%m/%Y')",
     "SELECT CONVERT(DATETIME2, s, 120), CONVERT(DATETIME2, s, 103)", "raise"),
    ("mysql", "fabric", "SELECT STR_TO_DATE(s, '%d/%m/%Y'), STR_TO_DATE(s, '%Y-%m-%d %T'), STR_TO_DATE(s, '%H:%i:%s')",
     "SELECT CONVERT(DATE, s, 103), CONVERT(DATETIME2, s, 120), CAST(CONVERT(DATETIME2, s, 108) AS TIME(6))", "raise"),
    # A format no style reads, a time of day Oracle has no type for, and a format in a column
    # are noted.
    ("mysql", "tsql", "SELECT STR_TO_DATE(s, '%M %e, %Y')",
     "!Unsupported: parsing with the format '%B %-d, %Y', which CONVERT has no style for, is not supported in tsql",
     "raise"),
    ("mysql", "oracle", "SELECT STR_TO_DATE(s, '%H:%i')",
     "!Unsupported: a STR_TO_DATE format without a date is not supported in oracle", "raise"),
    ("mysql", "oracle", "SELECT STR_TO_DATE(s, '%D %M %Y')",
     "!Unsupported: a STR_TO_DATE format with %D is not supported in oracle", "raise"),
    ("duckdb", "fabric", "SELECT STRPTIME(s, f)",
     "!Unsupported: STRPTIME with a format that is not a literal is not supported in fabric", "raise"),
    # T-SQL's names of the weekday (by WEEKDAY, DW or W) and of the month, in each target's words;
    # a target with no full English name for them keeps the call, noted.
    *[("tsql", target, "SELECT DATENAME(w, d), DATENAME(month, d)", out, "raise") for target, out in [
        ("postgres", "SELECT TO_CHAR(d, 'FMDay'), TO_CHAR(d, 'FMMonth')"),
        ("oracle", "SELECT TO_CHAR(d, 'FMDay'), TO_CHAR(d, 'FMMonth')"),
        ("mysql", "SELECT DAYNAME(d), MONTHNAME(d)"),
        ("duckdb", "SELECT STRFTIME(d, '%A'), STRFTIME(d, '%B')"),
        ("bigquery", "SELECT FORMAT_DATE('%A', CAST(d AS DATE)), FORMAT_DATE('%B', CAST(d AS DATE))"),
        ("trino", "SELECT DATE_FORMAT(d, '%W'), DATE_FORMAT(d, '%M')"),
        ("hive", "SELECT DATE_FORMAT(CAST(d AS TIMESTAMP), 'EEEE'), DATE_FORMAT(CAST(d AS TIMESTAMP), 'MMMM')"),
        ("fabric", "SELECT DATENAME(w, d), DATENAME(month, d)"),
        ("tsql", "SELECT DATENAME(w, d), DATENAME(month, d)"),
        ("redshift", "!Unsupported: DATENAME of the month or the weekday is not supported in redshift"),
    ]],
    # Fabric's DATENAME is T-SQL's own; another part (its number as text) is T-SQL's alone.
    ("fabric", "tsql", "SELECT DATENAME(weekday, d), DATENAME(year, d)", "SELECT DATENAME(weekday, d), DATENAME(year, d)",
     "raise"),
    *[("tsql", target, "SELECT DATENAME(year, d)",
       f"!Unsupported: T-SQL's DATENAME of a part other than the month or the weekday is not supported in {name}",
       "raise") for target, name in [("postgres", "postgresql"), ("sqlite", "sqlite"), ("mysql", "mysql"), ("spark", "spark")]],
    ("tsql", "snowflake", "SELECT DATENAME(dw, d)",
     "SELECT DECODE(DAYOFWEEKISO(d), 1, 'Monday', 2, 'Tuesday', 3, 'Wednesday', 4, 'Thursday', 5, 'Friday', 6, "
     "'Saturday', 7, 'Sunday')"),
    # T-SQL's second, millisecond and microsecond count whole units within the next larger one:
    # Spark's and Exasol's EXTRACT(SECOND) keeps its fraction, so each is cut from it; Trino has
    # whole SECOND and MILLISECOND calls and no finer one.
    *[("tsql", target, "SELECT DATEPART(second, d), DATEPART(ms, d), DATEPART(mcs, d)",
       "SELECT FLOOR(EXTRACT(SECOND FROM d)), MOD(FLOOR(EXTRACT(SECOND FROM d) * 1000), 1000), "
       "MOD(FLOOR(EXTRACT(SECOND FROM d) * 1000000), 1000000)", "raise") for target in ("spark", "exasol")],
    ("tsql", "postgres", "SELECT DATEPART(second, d), DATEPART(ms, d), DATEPART(mcs, d)",
     "SELECT FLOOR(EXTRACT(SECOND FROM d)), MOD(FLOOR(EXTRACT(SECOND FROM d) * 1000), 1000), "
     "MOD(FLOOR(EXTRACT(SECOND FROM d) * 1000000), 1000000)", "raise"),
    # DuckDB's MILLISECOND and MICROSECOND count from the minute; MySQL's EXTRACT has no MILLISECOND.
    ("tsql", "duckdb", "SELECT DATEPART(second, d), DATEPART(ms, d), DATEPART(mcs, d)",
     "SELECT EXTRACT(SECOND FROM d), MOD(EXTRACT(MILLISECOND FROM d), 1000), MOD(EXTRACT(MICROSECOND FROM d), 1000000)",
     "raise"),
    ("tsql", "mysql", "SELECT DATEPART(ms, d), DATEPART(mcs, d)",
     "SELECT FLOOR(EXTRACT(MICROSECOND FROM d) / 1000), EXTRACT(MICROSECOND FROM d)", "raise"),
    ("tsql", "trino", "SELECT DATEPART(second, d), DATEPART(ms, d)", "SELECT SECOND(d), MILLISECOND(d)", "raise"),
    ("tsql", "trino", "SELECT DATEPART(mcs, d)",
     "!Unsupported: T-SQL's microsecond or nanosecond date part is not supported in trino", "raise"),
    ("tsql", "databricks", "SELECT DATEPART(ns, d)",
     "!Unsupported: T-SQL's nanosecond date part is not supported in databricks", "raise"),
    # Snowflake's second, millisecond and microsecond are whole and within their unit too; on
    # PostgreSQL the milliseconds would count from the minute.
    ("snowflake", "postgres", "SELECT DATE_PART(second, d), DATE_PART(millisecond, d), DATE_PART(us, d)",
     "SELECT FLOOR(EXTRACT(SECOND FROM d)), MOD(FLOOR(EXTRACT(SECOND FROM d) * 1000), 1000), "
     "MOD(FLOOR(EXTRACT(SECOND FROM d) * 1000000), 1000000)", "raise"),
    ("snowflake", "duckdb", "SELECT DATE_PART(ms, d)", "SELECT MOD(EXTRACT(MILLISECOND FROM d), 1000)", "raise"),
    ("snowflake", "mysql", "SELECT DATE_PART(msec, d)", "SELECT FLOOR(EXTRACT(MICROSECOND FROM d) / 1000)", "raise"),
    ("snowflake", "trino", "SELECT DATE_PART(second, d), DATE_PART(millisecond, d)", "SELECT SECOND(d), MILLISECOND(d)", "raise"),
    ("snowflake", "trino", "SELECT DATE_PART(nanosecond, d)",
     "!Unsupported: Snowflake's microsecond or nanosecond date part is not supported in trino", "raise"),
    ("snowflake", "tsql", "SELECT DATE_PART(millisecond, d)", "SELECT DATEPART(millisecond, d)", "raise"),
    # Its EXTRACT counts the same.
    ("snowflake", "postgres", "SELECT EXTRACT(second FROM d), EXTRACT(millisecond FROM d), EXTRACT(microsecond FROM d)",
     "SELECT FLOOR(EXTRACT(SECOND FROM d)), MOD(FLOOR(EXTRACT(MILLISECOND FROM d)), 1000), "
     "MOD(EXTRACT(MICROSECOND FROM d), 1000000)", "raise"),
    ("snowflake", "mysql", "SELECT EXTRACT(millisecond FROM d), EXTRACT(microsecond FROM d)",
     "SELECT FLOOR(EXTRACT(MICROSECOND FROM d) / 1000), EXTRACT(MICROSECOND FROM d)", "raise"),
    ("snowflake", "spark", "SELECT EXTRACT(millisecond FROM d)", "SELECT MOD(FLOOR(EXTRACT(second FROM d) * 1000), 1000)", "raise"),
    ("snowflake", "trino", "SELECT EXTRACT(millisecond FROM d)", "SELECT MILLISECOND(d)", "raise"),
    ("snowflake", "trino", "SELECT EXTRACT(microsecond FROM d)",
     "!Unsupported: Snowflake's microseconds of the second is not supported in trino", "raise"),
    # T-SQL's ISO week on SQLite, which has none, is counted from the day of the year of the
    # week's Thursday; the Presto family's WEEK is T-SQL's ISO_WEEK.
    ("tsql", "sqlite", "SELECT DATEPART(ISO_WEEK, d), DATEPART(isowk, d)",
     "SELECT (CAST(STRFTIME('%j', DATE(d, '-3 days', 'weekday 4')) AS INTEGER) - 1) / 7 + 1, "
     "(CAST(STRFTIME('%j', DATE(d, '-3 days', 'weekday 4')) AS INTEGER) - 1) / 7 + 1", "raise"),
    *[("trino", target, "SELECT WEEK(d)", "SELECT DATEPART(ISO_WEEK, d)", "raise") for target in ("tsql", "fabric")],
    # PostgreSQL's milliseconds and microseconds count from the minute, the MySQL family's
    # microseconds within the second; Trino counts neither.
    ("postgres", "mysql", "SELECT EXTRACT(MICROSECOND FROM d), EXTRACT(MILLISECOND FROM d)",
     "SELECT EXTRACT(SECOND FROM d) * 1000000 + EXTRACT(MICROSECOND FROM d), "
     "EXTRACT(SECOND FROM d) * 1000 + EXTRACT(MICROSECOND FROM d) * 0.001", "raise"),
    *[("postgres", target, "SELECT EXTRACT(MICROSECOND FROM d), EXTRACT(MILLISECOND FROM d)",
       out, "raise") for target, out in [
        ("spark", "SELECT EXTRACT(second FROM d) * 1000000, EXTRACT(second FROM d) * 1000"),
        ("exasol", "SELECT EXTRACT(SECOND FROM d) * 1000000, EXTRACT(SECOND FROM d) * 1000")]],
    # Trino's whole milliseconds drop the fraction, a noted cut; the value noted is kept whole.
    ("postgres", "trino", "SELECT EXTRACT(MILLISECOND FROM d)",
     "!Unsupported: PostgreSQL's milliseconds with their fraction is not supported in trino", "raise"),
    ("postgres", "trino", "SELECT EXTRACT(MILLISECOND FROM d)", "SELECT SECOND(d) * 1000 + MILLISECOND(d)", "warn"),
    ("postgres", "trino", "SELECT EXTRACT(MICROSECOND FROM d)",
     "!Unsupported: PostgreSQL's microseconds of the minute is not supported in trino", "raise"),
    ("postgres", "trino", "SELECT EXTRACT(MICROSECOND FROM d)", "SELECT EXTRACT(MICROSECOND FROM d)", "warn"),
    # DATE_PART's sub-second parts count as EXTRACT's.
    ("postgres", "mysql", "SELECT DATE_PART('second', d), DATE_PART('us', d)",
     "SELECT EXTRACT(SECOND FROM d) + EXTRACT(MICROSECOND FROM d) * 0.000001, "
     "EXTRACT(SECOND FROM d) * 1000000 + EXTRACT(MICROSECOND FROM d)", "raise"),
    ("postgres", "duckdb", "SELECT DATE_PART('seconds', d)", "SELECT EXTRACT(MICROSECOND FROM d) / 1000000.0", "raise"),
    # Trino has no DATE_PART and no EPOCH, ISODOW or ISOYEAR field: its EXTRACT fields, its
    # TO_UNIXTIME (seconds with their fraction) and its ISO calls; a part it lacks is noted.
    *(("postgres", target, "SELECT DATE_PART('hour', d), DATE_PART('epoch', d), EXTRACT(EPOCH FROM d), DATE_PART('doy', d)",
       "SELECT EXTRACT(HOUR FROM d), TO_UNIXTIME(d), TO_UNIXTIME(d), EXTRACT(DOY FROM d)", "raise")
      for target in ("trino", "presto", "athena", "dune")),
    ("postgres", "trino", "SELECT DATE_PART('dow', d), DATE_PART('isodow', d), EXTRACT(ISODOW FROM d), DATE_PART('isoyear', d)",
     "SELECT (DAY_OF_WEEK(d) % 7), DAY_OF_WEEK(d), DAY_OF_WEEK(d), YEAR_OF_WEEK(d)", "raise"),
    ("postgres", "trino", "SELECT DATE_PART('century', d)",
     "!Unsupported: PostgreSQL's CENTURY date part is not supported in trino", "raise"),
    ("postgres", "trino", "SELECT EXTRACT(DECADE FROM d)", "SELECT EXTRACT(DECADE FROM d)", "warn"),
    # PostgreSQL's TIMEZONE is the offset in seconds, not an hour.
    ("postgres", "trino", "SELECT DATE_PART('timezone', d)",
     "!Unsupported: PostgreSQL's TIMEZONE date part is not supported in trino", "raise"),
    ("postgres", "trino", "SELECT DATEPART(minute, d), DATE_PART(t.p, d)",
     "!Unsupported: DATE_PART by a part named when the query runs is not supported in trino", "raise"),
    ("postgres", "trino", "SELECT DATEPART(minute, d)", "SELECT EXTRACT(MINUTE FROM d)", "raise"),
    ("postgres", "trino", "SELECT EXTRACT(EPOCH FROM INTERVAL '1 day')",
     "!Unsupported: the seconds of an interval is not supported in trino", "raise"),
    ("postgres", "trino", "SELECT DATE_PART('epoch', CAST(t AS TIME))",
     "!Unsupported: the seconds of a time of day is not supported in trino", "raise"),
    # DuckDB's SECOND and MILLISECOND are whole and its MICROSECOND is PostgreSQL's.
    ("postgres", "duckdb", "SELECT EXTRACT(SECOND FROM d), EXTRACT(MILLISECOND FROM d), EXTRACT(MICROSECOND FROM d)",
     "SELECT EXTRACT(MICROSECOND FROM d) / 1000000.0, EXTRACT(MICROSECOND FROM d) / 1000.0, "
     "EXTRACT(MICROSECOND FROM d)", "raise"),
    ("mysql", "postgres", "SELECT EXTRACT(MICROSECOND FROM d)", "SELECT MOD(EXTRACT(MICROSECOND FROM d), 1000000)", "raise"),
    ("mysql", "spark", "SELECT EXTRACT(MICROSECOND FROM d)",
     "SELECT MOD(FLOOR(EXTRACT(second FROM d) * 1000000), 1000000)", "raise"),
    ("mysql", "trino", "SELECT EXTRACT(MICROSECOND FROM d)",
     "!Unsupported: MySQL's microseconds of the second is not supported in trino", "raise"),
    # PostgreSQL's SECOND keeps its fraction, which the MySQL family counts apart; the MySQL
    # family's SECOND is whole, as DuckDB's and Trino's are, where PostgreSQL's and Spark's are not.
    *[("postgres", target, "SELECT EXTRACT(SECOND FROM d)",
       "SELECT EXTRACT(SECOND FROM d) + EXTRACT(MICROSECOND FROM d) * 0.000001", "raise")
      for target in ("mysql", "tidb", "singlestore", "doris", "starrocks")],
    ("postgres", "trino", "SELECT EXTRACT(SECOND FROM d)",
     "!Unsupported: PostgreSQL's seconds with their fraction is not supported in trino", "raise"),
    ("mysql", "postgres", "SELECT EXTRACT(SECOND FROM d), SECOND(d)",
     "SELECT FLOOR(EXTRACT(SECOND FROM d)), FLOOR(EXTRACT(SECOND FROM d))", "raise"),
    ("mysql", "spark", "SELECT EXTRACT(SECOND FROM d), SECOND(d)", "SELECT FLOOR(EXTRACT(second FROM d)), SECOND(d)", "raise"),
    *[("mysql", target, "SELECT EXTRACT(SECOND FROM d)", "SELECT EXTRACT(SECOND FROM d)", "raise")
      for target in ("duckdb", "trino")],
    # A sum written for a part is negated whole.
    ("postgres", "mysql", "SELECT -EXTRACT(SECOND FROM d), -EXTRACT(MICROSECOND FROM d)",
     "SELECT -(EXTRACT(SECOND FROM d) + EXTRACT(MICROSECOND FROM d) * 0.000001), "
     "-(EXTRACT(SECOND FROM d) * 1000000 + EXTRACT(MICROSECOND FROM d))", "raise"),
    # SQLite's quarter is counted from its month.
    ("postgres", "sqlite", "SELECT EXTRACT(QUARTER FROM d)", "SELECT CAST((CAST(STRFTIME('%m', d) AS INTEGER) + 2) / 3 AS INTEGER)"),
    ("bigquery", "sqlite", "SELECT EXTRACT(QUARTER FROM d)", "SELECT CAST((CAST(STRFTIME('%m', d) AS INTEGER) + 2) / 3 AS INTEGER)"),
    # Exasol's EXTRACT reads YEAR to SECOND only, Teradata's those and the zone's hour and minute.
    ("postgres", "exasol", "SELECT EXTRACT(YEAR FROM d), EXTRACT(SECOND FROM d)",
     "SELECT EXTRACT(YEAR FROM d), EXTRACT(SECOND FROM d)", "raise"),
    ("postgres", "teradata", "SELECT EXTRACT(TIMEZONE_HOUR FROM d)", "SELECT EXTRACT(TIMEZONE_HOUR FROM d)", "raise"),
    # MySQL's and Presto's %f is six places of the second: Spark's SSSSSS; Hive's S counts
    # milliseconds.
    *[(source, target, "SELECT DATE_FORMAT(d, '%H:%i:%s.%f')", "SELECT DATE_FORMAT(d, 'HH:mm:ss.SSSSSS')", "raise")
      for source in ("mysql", "trino") for target in ("spark", "databricks")],
    ("mysql", "hive", "SELECT DATE_FORMAT(d, '%s.%f')", "!Unsupported: a DATE_FORMAT format with %f is not supported in hive",
     "raise"),
    # SQLite's %f is the seconds with three places (DuckDB's microseconds), its %j the day of
    # the year.
    # Rounded to the millisecond, to no more than 59.999, where the target cuts its milliseconds:
    # the value moved to its rounded millisecond within its minute, or noted.
    ("sqlite", "spark", "SELECT STRFTIME('%H:%M:%f %j', d)", "SELECT DATE_FORMAT(d, 'HH:mm:ss.SSS DDD')", "warn"),
    ("sqlite", "hive", "SELECT STRFTIME('%f', d)", "SELECT DATE_FORMAT(d, 'ss.SSS')", "warn"),
    ("sqlite", "bigquery", "SELECT STRFTIME('%M:%f', d)", "SELECT FORMAT_DATE('%M:%E3S', d)", "warn"),
    ("sqlite", "tsql", "SELECT STRFTIME('%f', d)", "SELECT FORMAT(d, 'ss.fff')", "warn"),
    *[("sqlite", target, "SELECT STRFTIME('%f', d)",
       f"!Unsupported: SQLite's %f rounding the seconds to the millisecond is not supported in {target}", "raise")
      for target in ("spark", "hive", "bigquery", "tsql", "redshift")],
    ("sqlite", "postgres", "SELECT STRFTIME('%j %f', d)",
     "SELECT TO_CHAR((CAST(d AS TIMESTAMP) + CAST(LEAST(ROUND(EXTRACT(MICROSECOND FROM CAST(d AS TIMESTAMP)) / 1000.0) "
     "* 1000, 59999000) - EXTRACT(MICROSECOND FROM CAST(d AS TIMESTAMP)) AS BIGINT) * INTERVAL '1 MICROSECOND'), 'DDD SS.MS')",
     "raise"),
    ("sqlite", "duckdb", "SELECT STRFTIME('%j %f', d)",
     "SELECT STRFTIME(CAST((CAST(d AS TIMESTAMP) + CAST(LEAST(ROUND(EXTRACT(MICROSECOND FROM CAST(d AS TIMESTAMP)) / 1000.0) "
     "* 1000, 59999000) - EXTRACT(MICROSECOND FROM CAST(d AS TIMESTAMP)) AS BIGINT) * INTERVAL 1 MICROSECOND) AS TIMESTAMP), "
     "'%j %S.%g')", "raise"),
    ("duckdb", "postgres", "SELECT STRFTIME(d, '%j %f')", "SELECT TO_CHAR(d, 'DDD US')", "raise"),
    *[("sqlite", target, "SELECT STRFTIME('%f', d)",
       f"!Unsupported: SQLite's %f of the seconds with three places is not supported in {target}", "raise")
      for target in ("mysql", "trino", "snowflake", "clickhouse")],
]


def test_date_parts_and_formats_written_for_targets():
    check(WRITTEN)


@pytest.mark.parametrize("target, part", [(t, p) for t in ("exasol", "teradata") for p in ("ISODOW", "DOY", "WEEK")]
                         + [("exasol", "TIMEZONE_HOUR")])
def test_parts_exasol_and_teradata_do_not_extract_are_refused(m, target, part):
    name = {"exasol": "Exasol", "teradata": "Teradata"}[target]
    with pytest.raises(m.GenerateError, match=f"EXTRACT of the date part {part} is not supported by {name}"):
        m.transpile(f"SELECT EXTRACT({part} FROM d)", "postgres", target, unsupported_level="raise")


# A Monday in ISO week 1 of its year, a Sunday in the previous ISO year, the 2nd, 3rd, 11th and
# 22nd of months, an afternoon and a morning.
DAYS = ["2024-01-01 13:05:09.250000", "2023-01-01 00:00:00", "2024-03-02 09:30:00", "2022-10-03 23:59:59",
        "2021-07-11 12:00:00", "2020-12-22 00:01:02"]
QUARTERS = [1, 1, 1, 4, 3, 4]


def formatted(m, cursor, target, day):
    sql = f"SELECT DATE_FORMAT(CAST('{day}' AS DATETIME(6)), '{MYSQL_FORMAT}')"
    cursor.execute(m.transpile(sql, "mysql", target)[0])
    return cursor.fetchone()[0]


def quarters(m, cursor, source, target, cast):
    out = []
    for day in DAYS:
        cursor.execute(m.transpile(f"SELECT EXTRACT(QUARTER FROM CAST('{day}' AS {cast}))", source, target)[0])
        out.append(int(cursor.fetchone()[0]))
    return out


def test_quarter_on_sqlite(m):
    assert quarters(m, sqlite3.connect(":memory:").cursor(), "postgres", "sqlite", "TIMESTAMP") == QUARTERS


# Whole seconds stay whole on SQLite, whose EXTRACT(SECOND) keeps the milliseconds; PostgreSQL's
# keep them there too.
def test_seconds_on_sqlite(m):
    cursor = sqlite3.connect(":memory:").cursor()
    cursor.execute("CREATE TABLE t (ts TEXT)")
    cursor.execute("INSERT INTO t VALUES ('2024-01-01 10:00:09.923')")
    for source, expected in (("snowflake", 9), ("mysql", 9), ("duckdb", 9), ("trino", 9), ("postgres", 9.923)):
        cursor.execute(m.transpile("SELECT EXTRACT(SECOND FROM ts) FROM t", source, "sqlite", unsupported_level="raise")[0])
        assert cursor.fetchone()[0] == expected, source


# The seconds from 1970 on SQLite keep their milliseconds, before 1970 too; Snowflake's are whole.
def test_epoch_seconds_on_sqlite(m):
    cursor = sqlite3.connect(":memory:").cursor()
    cursor.execute("CREATE TABLE t (ts TEXT)")
    cursor.executemany("INSERT INTO t VALUES (?)", [("2024-01-01 10:00:09.923",), ("1969-12-31 23:59:59.500",)])
    for source, sql, expected in (("postgres", "EXTRACT(EPOCH FROM ts)", [1704103209.923, -0.5]),
                                  ("duckdb", "EPOCH(ts)", [1704103209.923, -0.5]),
                                  ("snowflake", "DATE_PART(epoch_second, ts)", [1704103209, -1])):
        cursor.execute(m.transpile(f"SELECT {sql} FROM t", source, "sqlite", unsupported_level="raise")[0])
        assert [row[0] for row in cursor.fetchall()] == expected, source


# The seconds from 1970 of a time with a fraction, after and before 1970, on every engine:
# Snowflake's whole seconds are floored, PostgreSQL's and DuckDB's keep the fraction.
MOMENTS = rows_table(
    "epoch_moments", "moments", [("id", "INTEGER"), ("ts", {"sqlite": "TEXT", "postgres": "TIMESTAMP(6)",
                                                            "mysql": "DATETIME(6)", "duckdb": "TIMESTAMP"})],
    [(1, datetime.datetime(2024, 1, 1, 10, 0, 9, 700000)), (2, datetime.datetime(1969, 12, 31, 23, 59, 58, 300000))])
EPOCH_COUNTS = [
    ("snowflake", "DATE_PART(EPOCH_SECOND, ts)", [1704103209, -2]),
    ("snowflake", "EXTRACT(epoch FROM ts)", [1704103209, -2]),
    ("duckdb", "DATE_PART('epoch', ts)", [1704103209.7, -1.7]),
    ("postgres", "DATE_PART('epoch', ts)", [1704103209.7, -1.7]),
]


@pytest.fixture(scope="module")
def moments():
    return differential.engine_databases(session, MOMENTS, session.WITH_DUCKDB)


@pytest.mark.parametrize("target", ["sqlite", "postgres", "mysql", "duckdb"])
def test_epoch_seconds_on_every_engine(m, moments, target):
    for source, sql, expected in EPOCH_COUNTS:
        [written] = m.transpile(f"SELECT {sql} FROM moments ORDER BY id", source, target, unsupported_level="raise")
        got = [float(row[0]) for row in moments[target].execute(written)]
        assert got == pytest.approx(expected, abs=1e-6), (source, sql, written)


# Snowflake's epoch milliseconds, microseconds and nanoseconds are whole counts, floored before
# 1970: a fraction below the unit is dropped toward the earlier count.
FINE_MOMENTS = rows_table(
    "epoch_fine_moments", "moments", [("id", "INTEGER"), ("ts", {"sqlite": "TEXT", "postgres": "TIMESTAMP(6)",
                                                                 "mysql": "DATETIME(6)", "duckdb": "TIMESTAMP"})],
    [(1, datetime.datetime(2024, 1, 1, 10, 0, 9, 700250)), (2, datetime.datetime(1969, 12, 31, 23, 59, 58, 299750))])
FINE_EPOCH_COUNTS = [
    ("DATE_PART(EPOCH_MILLISECOND, ts)", [1704103209700, -1701]),
    ("EXTRACT(epoch_milliseconds FROM ts)", [1704103209700, -1701]),
    ("DATE_PART('epoch_microsecond', ts)", [1704103209700250, -1700250]),
    ("DATE_PART(EPOCH_NANOSECOND, ts)", [1704103209700250000, -1700250000]),
]


@pytest.fixture(scope="module")
def fine_moments():
    return differential.engine_databases(session, FINE_MOMENTS, session.WITH_DUCKDB)


@pytest.mark.parametrize("target", ["postgres", "mysql", "duckdb"])
def test_snowflake_epoch_units_on_engines(m, fine_moments, target):
    for sql, expected in FINE_EPOCH_COUNTS:
        [written] = m.transpile(f"SELECT {sql} FROM moments ORDER BY id", "snowflake", target, unsupported_level="raise")
        got = [int(row[0]) for row in fine_moments[target].execute(written)]
        assert got == expected, (sql, written)


def test_mysql_date_format_on_postgres_gives_mysqls_text(m, postgres, mariadb):
    on_postgres = [formatted(m, postgres.cursor(), "postgres", day) for day in DAYS]
    on_mysql = [formatted(m, mariadb.cursor(), "mysql", day) for day in DAYS]
    assert on_postgres == on_mysql
    assert on_postgres[0].startswith("Monday Mon January Jan 1st 1 1 2024-01-01 24 13:05:09 13 1 01 01 PM")


# MySQL's FROM_UNIXTIME(seconds, format) is the formatted text of the seconds' time, NULL before 1970.
EPOCH_FORMAT = "%a %e %M %Y %H:%i:%s %p"


def from_unixtime(m, cursor, target, seconds):
    sql = f"SELECT FROM_UNIXTIME({seconds}, '{EPOCH_FORMAT}')"
    cursor.execute(m.transpile(sql, "mysql", target, unsupported_level="raise")[0])
    return cursor.fetchone()[0]


def test_mysql_from_unixtime_with_a_format_on_postgres(m, postgres, mariadb):
    on_postgres, on_mysql = postgres.cursor(), mariadb.cursor()
    on_postgres.execute("SET TIME ZONE 'UTC'")
    on_mysql.execute("SET time_zone = '+00:00'")
    try:
        seconds = [0, 1700000000, 951782400, -1]
        texts = [from_unixtime(m, on_postgres, "postgres", s) for s in seconds]
        assert texts == [from_unixtime(m, on_mysql, "mysql", s) for s in seconds]
        # Redshift's epoch arithmetic reads on PostgreSQL as well.
        assert texts == [from_unixtime(m, on_postgres, "redshift", s) for s in seconds]
        assert texts[1:] == ["Tue 14 November 2023 22:13:20 PM", "Tue 29 February 2000 00:00:00 AM", None]
    finally:
        on_postgres.execute("RESET TIME ZONE")
        on_mysql.execute("SET time_zone = DEFAULT")


def test_quarter_on_postgres(m, postgres):
    assert quarters(m, postgres.cursor(), "postgres", "postgres", "TIMESTAMP") == QUARTERS


def value(cursor, sql):
    cursor.execute(sql)
    return cursor.fetchone()[0]


# BigQuery's WEEK(day): the weeks begun on that day, week 0 before the year's first one, which
# is the count of that weekday (Sunday 0) from January 1 to the day.
def bigquery_week(day, start):
    first = datetime.date(day.year, 1, 1)
    return sum((first + datetime.timedelta(days=n)).isoweekday() % 7 == start for n in range((day - first).days + 1))


WEEK_DAYS = [datetime.date(2023, 1, 1) + datetime.timedelta(days=n) for n in range(0, 800, 3)]


def test_bigquery_weeks_on_engines(m, postgres, mariadb):
    targets = [(sqlite3.connect(":memory:").cursor(), "sqlite"), (postgres.cursor(), "postgres"),
               (mariadb.cursor(), "mysql")]
    for cursor, target in targets:
        for field, start in (("WEEK", 0), ("WEEK(MONDAY)", 1), ("WEEK(THURSDAY)", 4)):
            if target == "mysql" and start > 1:
                continue
            sql = m.transpile(f"SELECT EXTRACT({field} FROM DATE '{{}}')", "bigquery", target, unsupported_level="raise")[0]
            got = [int(value(cursor, sql.replace("{}", day.isoformat()))) for day in WEEK_DAYS]
            assert got == [bigquery_week(day, start) for day in WEEK_DAYS], (target, field)


# Words in a format reach PostgreSQL's TO_CHAR and TO_DATE as literal text.
WORDED_DAY = "2024-03-02 09:30:00"


def test_literal_words_in_formats_on_postgres(m, postgres, mariadb):
    strftime = f"SELECT STRFTIME(CAST('{WORDED_DAY}' AS TIMESTAMP), 'at %H on %d, year %Y %%')"
    assert value(postgres.cursor(), m.transpile(strftime, "duckdb", "postgres")[0]) == "at 09 on 02, year 2024 %"
    mysql = f"SELECT DATE_FORMAT(CAST('{WORDED_DAY}' AS DATETIME), '%Y year, %d day of %M at %H:%i')"
    on_postgres = value(postgres.cursor(), m.transpile(mysql, "mysql", "postgres", unsupported_level="raise")[0])
    assert on_postgres == value(mariadb.cursor(), mysql) == "2024 year, 02 day of March at 09:30"
    parse = "SELECT STR_TO_DATE('day 02 of 03, 2024', 'day %d of %m, %Y')"
    assert value(postgres.cursor(), m.transpile(parse, "mysql", "postgres")[0]) == value(mariadb.cursor(), parse)


# STR_TO_DATE's value and type (a date, a date and time, a time of day) on PostgreSQL.
PARSED = [("02 March 2024", "%d %M %Y"), ("02 March 2024 09:30:15", "%d %M %Y %H:%i:%s"), ("9:05", "%k:%i"),
          ("3/2/24 09:30 PM", "%c/%e/%y %h:%i %p")]


def test_str_to_date_on_postgres_gives_mysqls_value(m, postgres, mariadb):
    def value(cursor, sql):
        cursor.execute(sql)
        v = cursor.fetchone()[0]
        # The MariaDB driver gives a TIME as the time since midnight.
        return (datetime.datetime.min + v).time() if isinstance(v, datetime.timedelta) else v

    for text, fmt in PARSED:
        sql = f"SELECT STR_TO_DATE('{text}', '{fmt}')"
        on_postgres = value(postgres.cursor(), m.transpile(sql, "mysql", "postgres", unsupported_level="raise")[0])
        assert on_postgres == value(mariadb.cursor(), sql), sql


# A Java pattern on MySQL's DATE_FORMAT gives the text Spark's gives.
def test_java_pattern_on_mysql(m, mariadb):
    sql = "SELECT DATE_FORMAT(CAST('2024-01-05 13:05:09' AS TIMESTAMP), 'EEEE d MMM yy h:mm a ''at'' yyyy-MM-dd HH:mm:ss %')"
    cursor = mariadb.cursor()
    cursor.execute(m.transpile(sql, "spark", "mysql", unsupported_level="raise")[0])
    assert cursor.fetchone()[0] == "Friday 5 Jan 24 1:05 PM at 2024-01-05 13:05:09 %"


# Spark's fractions of the second and its other letters give Spark's text on PostgreSQL and
# MariaDB: SSS the milliseconds, SSSSSS the microseconds.
SPARK_PATTERN = "yyyy-MM-dd HH:mm:ss.SSS ss.SSSSSS d/M/yy h:mm a EEE MMM"


def test_java_fractions_on_postgres_and_mariadb(m, postgres, mariadb):
    sql = f"SELECT DATE_FORMAT(CAST('{DAYS[0]}' AS TIMESTAMP), '{SPARK_PATTERN}')"
    on_postgres = value(postgres.cursor(), m.transpile(sql, "spark", "postgres", unsupported_level="raise")[0])
    assert on_postgres == "2024-01-01 13:05:09.250 09.250000 1/1/24 1:05 PM Mon Jan"
    micros = f"SELECT DATE_FORMAT('{DAYS[0]}', 'HH:mm:ss.SSSSSS')"
    assert value(mariadb.cursor(), m.transpile(micros, "spark", "mysql", unsupported_level="raise")[0]) == "13:05:09.250000"
    on_mariadb = mariadb.cursor()
    on_mariadb.execute("SET time_zone = '+00:00'")
    try:
        epoch_minutes = "SELECT FROM_UNIXTIME(1700000000, 'dd/MM/yyyy HH:mm')"
        assert value(on_mariadb, m.transpile(epoch_minutes, "spark", "mysql", unsupported_level="raise")[0]) == "14/11/2023 22:13"
    finally:
        on_mariadb.execute("SET time_zone = DEFAULT")
    epoch = "SELECT FROM_UNIXTIME(1700000000, 'yyyy-MM-dd HH:mm:ss.SSS')"
    cursor = postgres.cursor()
    cursor.execute("SET TIME ZONE 'UTC'")
    try:
        assert value(cursor, m.transpile(epoch, "spark", "postgres", unsupported_level="raise")[0]) == "2023-11-14 22:13:20.000"
    finally:
        cursor.execute("RESET TIME ZONE")


# Spark's pattern gives Spark's text on SQLite, from a timestamp's text and from a date's.
def test_java_pattern_on_sqlite(m):
    sql = f"SELECT DATE_FORMAT('{DAYS[0]}', 'dd/MM/yyyy HH:mm:ss.SSS ''at'' HH'), DATE_FORMAT('2024-03-02', 'yyyy-MM-dd HH:mm')"
    cursor = sqlite3.connect(":memory:").cursor()
    # Whole milliseconds: SQLite's rounding of them, which is noted, changes nothing here.
    with pytest.warns(UserWarning, match="^a DATE_FORMAT pattern with %S.%L is not supported in sqlite$"):
        [written] = m.transpile(sql, "spark", "sqlite")
    cursor.execute(written)
    assert cursor.fetchone() == ("01/01/2024 13:05:09.250 at 13", "2024-03-02 00:00")


# UNIX_TIMESTAMP() is the whole seconds since 1970 now on each engine, whatever its session's zone.
def test_unix_timestamp_now_on_engines(m, postgres, mariadb):
    import time

    cursors = [(sqlite3.connect(":memory:").cursor(), "sqlite"), (postgres.cursor(), "postgres"), (mariadb.cursor(), "mysql")]
    postgres.cursor().execute("SET TIME ZONE 'Asia/Tokyo'")
    try:
        for cursor, target in cursors:
            before = int(time.time())
            seconds = value(cursor, m.transpile("SELECT UNIX_TIMESTAMP()", "mysql", target, unsupported_level="raise")[0])
            assert isinstance(seconds, int) and before <= seconds <= int(time.time()), target
    finally:
        postgres.cursor().execute("RESET TIME ZONE")


# PostgreSQL's epoch of a date and time as written, with its fraction, on MariaDB in a session
# whose time zone is not UTC.
def test_postgres_epoch_on_mariadb(m, postgres, mariadb):
    moment = "CAST('2024-01-01 10:00:09.123456' AS TIMESTAMP)"
    sql = f"SELECT EXTRACT(EPOCH FROM {moment}), DATE_PART('epoch', {moment})"
    assert [float(v) for v in value_row(postgres.cursor(), sql)] == [1704103209.123456] * 2
    cursor = mariadb.cursor()
    zone = value_row(cursor, "SELECT @@session.time_zone")[0]
    cursor.execute("SET time_zone = '+09:00'")
    try:
        row = value_row(cursor, m.transpile(sql, "postgres", "mysql", unsupported_level="raise")[0])
        assert [float(v) for v in row] == [1704103209.123456] * 2
    finally:
        cursor.execute("SET time_zone = %s", (zone,))


# The epoch seconds of now do not move with MariaDB's session time zone.
def test_epoch_of_now_on_mariadb(m, mariadb):
    import time

    cursor = mariadb.cursor()
    zone = value_row(cursor, "SELECT @@session.time_zone")[0]
    cursor.execute("SET time_zone = '+09:00'")
    try:
        for source, sql in (("postgres", "SELECT EXTRACT(EPOCH FROM CURRENT_TIMESTAMP)"), ("duckdb", "SELECT EPOCH(NOW())")):
            before = time.time()
            seconds = float(value(cursor, m.transpile(sql, source, "mysql", unsupported_level="raise")[0]))
            assert before - 1 <= seconds <= time.time() + 1, source
    finally:
        cursor.execute("SET time_zone = %s", (zone,))


def value_row(cursor, sql):
    cursor.execute(sql)
    return cursor.fetchone()


# BigQuery's FORMAT_DATE gives BigQuery's text on PostgreSQL and MariaDB.
def test_bigquery_format_date_on_postgres_and_mariadb(m, postgres, mariadb):
    sql = "SELECT FORMAT_DATE('%A %a %d %B %b %Y %j %I %p %F', '2024-01-05')"
    for cursor, target in [(postgres.cursor(), "postgres"), (mariadb.cursor(), "mysql")]:
        cursor.execute(m.transpile(sql, "bigquery", target, unsupported_level="raise")[0])
        assert cursor.fetchone()[0] == "Friday Fri 05 January Jan 2024 005 12 AM 2024-01-05", target


# T-SQL's DATENAME of a Sunday and of March on the engines here.
def test_tsql_day_and_month_names_on_engines(m, postgres, mariadb):
    sql = "SELECT DATENAME(weekday, CAST('2024-01-07' AS DATE)), DATENAME(w, CAST('2024-01-08' AS DATE)), " \
          "DATENAME(month, CAST('2024-03-05' AS DATE))"
    for cursor, target in [(sqlite3.connect(":memory:").cursor(), "sqlite"), (postgres.cursor(), "postgres"),
                           (mariadb.cursor(), "mysql")]:
        cursor.execute(m.transpile(sql, "tsql", target, unsupported_level="raise")[0])
        assert list(cursor.fetchone()) == ["Sunday", "Monday", "March"], target


# PostgreSQL's microseconds and milliseconds of a moment on MariaDB, and MySQL's microseconds on
# PostgreSQL.
def test_sub_second_extracts_between_postgres_and_mariadb(m, postgres, mariadb):
    moment = "CAST('2024-01-01 10:00:09.123456' AS TIMESTAMP)"
    cursor = mariadb.cursor()
    cursor.execute(m.transpile(f"SELECT EXTRACT(MICROSECOND FROM {moment}), EXTRACT(MILLISECOND FROM {moment})",
                               "postgres", "mysql", unsupported_level="raise")[0])
    assert [float(v) for v in cursor.fetchone()] == [9123456, 9123.456]
    cursor = postgres.cursor()
    cursor.execute(m.transpile("SELECT EXTRACT(MICROSECOND FROM CAST('2024-01-01 10:00:09.123456' AS DATETIME(6)))",
                               "mysql", "postgres", unsupported_level="raise")[0])
    assert int(cursor.fetchone()[0]) == 123456


# PostgreSQL's seconds with their fraction on MariaDB, and MySQL's whole seconds on PostgreSQL.
def test_seconds_between_postgres_and_mariadb(m, postgres, mariadb):
    moment = "CAST('2024-01-01 10:00:09.123456' AS TIMESTAMP)"
    sql = f"SELECT EXTRACT(SECOND FROM {moment}), DATE_PART('second', {moment}), DATE_PART('ms', {moment})"
    cursor = postgres.cursor()
    cursor.execute(sql)
    assert [float(v) for v in cursor.fetchone()] == [9.123456, 9.123456, 9123.456]
    cursor = mariadb.cursor()
    cursor.execute(m.transpile(sql, "postgres", "mysql", unsupported_level="raise")[0])
    assert [float(v) for v in cursor.fetchone()] == [9.123456, 9.123456, 9123.456]
    moment = "CAST('2024-01-01 10:00:09.923456' AS DATETIME(6))"
    sql = f"SELECT EXTRACT(SECOND FROM {moment}), SECOND({moment})"
    cursor.execute(sql)
    assert [int(v) for v in cursor.fetchone()] == [9, 9]
    cursor = postgres.cursor()
    cursor.execute(m.transpile(sql, "mysql", "postgres", unsupported_level="raise")[0])
    assert [float(v) for v in cursor.fetchone()] == [9, 9]


# Snowflake's seconds and milliseconds are whole and within their unit, on PostgreSQL and MariaDB.
def test_snowflake_sub_seconds_on_postgres_and_mariadb(m, postgres, mariadb):
    moment = "CAST('2024-01-01 10:00:09.123456' AS TIMESTAMP)"
    for sql in (f"SELECT DATE_PART(second, {moment}), DATE_PART(millisecond, {moment}), DATE_PART(microsecond, {moment})",
                f"SELECT EXTRACT(second FROM {moment}), EXTRACT(millisecond FROM {moment}), EXTRACT(microsecond FROM {moment})"):
        for engine, target in ((postgres, "postgres"), (mariadb, "mysql")):
            cursor = engine.cursor()
            cursor.execute(m.transpile(sql, "snowflake", target, unsupported_level="raise")[0])
            assert [float(v) for v in cursor.fetchone()] == [9, 123, 123456], (target, sql)


# T-SQL's ISO week on SQLite: a Monday in week 1, a Sunday in the last week of the year before,
# and the days around a year of 53 weeks.
def test_tsql_iso_week_on_sqlite(m):
    days = ["2024-01-01", "2023-01-01", "2020-12-31", "2021-01-03", "2021-01-04", "2019-12-30", "2024-12-29"]
    sql = "SELECT " + ", ".join(f"DATEPART(ISO_WEEK, CAST('{d}' AS DATE))" for d in days)
    row = sqlite3.connect(":memory:").execute(m.transpile(sql, "tsql", "sqlite", unsupported_level="raise")[0]).fetchone()
    assert list(row) == [datetime.date.fromisoformat(d).isocalendar()[1] for d in days]


# T-SQL's second, millisecond and microsecond of a moment, each counted within the next unit.
def test_tsql_sub_second_parts_on_engines(m, postgres, mariadb):
    moment = "CAST('2024-01-01 10:00:09.123456' AS DATETIME2)"
    sql = f"SELECT DATEPART(second, {moment}), DATEPART(ms, {moment}), DATEPART(mcs, {moment})"
    for cursor, target in [(postgres.cursor(), "postgres"), (mariadb.cursor(), "mysql")]:
        cursor.execute(m.transpile(sql, "tsql", target, unsupported_level="raise")[0])
        assert [int(v) for v in cursor.fetchone()] == [9, 123, 123456], target


# Presto's TO_UNIXTIME is the seconds since 1970 with their fraction, of a stored time and of now.
def test_presto_unixtime_on_engines(m, postgres):
    import time

    stored = "WITH t AS (SELECT CAST('2024-01-01 13:05:09.250' AS TIMESTAMP) AS ts) SELECT TO_UNIXTIME(ts) FROM t"
    sqlite = sqlite3.connect(":memory:").cursor()
    sqlite.execute("CREATE TABLE t (ts TEXT)")
    sqlite.execute("INSERT INTO t VALUES ('2024-01-01 13:05:09.250')")
    assert value(sqlite, m.transpile("SELECT TO_UNIXTIME(ts) FROM t", "presto", "sqlite", unsupported_level="raise")[0]) == 1704114309.25
    cursor = postgres.cursor()
    assert float(value(cursor, m.transpile(stored, "presto", "postgres", unsupported_level="raise")[0])) == 1704114309.25
    cursor.execute("SET TIME ZONE 'Asia/Tokyo'")
    try:
        for engine, target in [(sqlite, "sqlite"), (cursor, "postgres")]:
            before = int(time.time())
            seconds = value(engine, m.transpile("SELECT TO_UNIXTIME(CURRENT_TIMESTAMP)", "presto", target, unsupported_level="raise")[0])
            assert before <= float(seconds) <= time.time() + 1, target
    finally:
        cursor.execute("RESET TIME ZONE")
