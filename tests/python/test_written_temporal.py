"""Date and time kinds written per target, from trees: parsing and formatting with converted
formats, epoch numbers, date strings, arithmetic, truncation and extraction, parts, series, zones
and current values."""

from written_forms import binary, check, col, forms, ident, node, num, parsed, refused, s

x, t, a, b, z = col("x"), col("t"), col("a"), col("b"), col("z")


def str_to_date(fmt=None):
    return node("str_to_date", this=x, format=fmt)


def str_to_time(fmt):
    return node("str_to_time", this=x, format=fmt)


def test_parsing_text_takes_each_targets_function_and_format_notation():
    check(forms(str_to_date(), ("postgresql", "TO_DATE(x)"), ("bigquery", "PARSE_DATE(x)"),
                ("duckdb", "CAST(STRPTIME(x) AS DATE)"), ("teradata tsql", "CAST(x AS DATE)"),
                ("mysql", "STR_TO_DATE(x)"))
          + forms(str_to_date("%Y-%m-%d"), ("postgresql redshift", "TO_DATE(x, 'YYYY-MM-DD')"),
                  ("bigquery", "PARSE_DATE('%Y-%m-%d', x)"), ("hive spark databricks", "TO_DATE(x, 'yyyy-MM-dd')"),
                  ("teradata", "CAST(x AS DATE FORMAT 'YYYY-MM-DD')"), ("tsql fabric", "CONVERT(DATE, x, 23)"),
                  ("duckdb", "CAST(STRPTIME(x, '%Y-%m-%d') AS DATE)"),
                  ("oracle vertica exasol", "TO_DATE(x, 'YYYY-MM-DD')"), ("snowflake", "TO_DATE(x, 'yyyy-mm-DD')"),
                  ("trino presto", "CAST(DATE_PARSE(x, '%Y-%m-%d') AS DATE)"),
                  # Noted where no call parses a date by a format.
                  ("generic mysql sqlite clickhouse", "STR_TO_DATE(x, '%Y-%m-%d')"))
          + forms(str_to_time("%Y-%m-%d %H:%M:%S"), ("mysql", "STR_TO_DATE(x, '%Y-%m-%d %T')"),
                  ("trino presto athena", "DATE_PARSE(x, '%Y-%m-%d %T')"), ("bigquery", "PARSE_TIMESTAMP('%F %T', x)"),
                  ("postgresql redshift materialize risingwave vertica oracle",
                   "TO_TIMESTAMP(x, 'YYYY-MM-DD HH24:MI:SS')"),
                  ("hive", "CAST(x AS TIMESTAMP)"), ("spark databricks", "TO_TIMESTAMP(x, 'yyyy-M-d H:m:s')"),
                  ("drill", "TO_TIMESTAMP(x, 'yyyy-MM-dd HH:mm:ss')"), ("exasol", "TO_DATE(x, 'YYYY-MM-DD HH:MI:SS')"),
                  ("snowflake", "TO_TIMESTAMP(x, 'yyyy-mm-DD hh24:mi:ss')"), ("tsql", "CONVERT(DATETIME2, x, 120)"),
                  ("duckdb", "STRPTIME(x, '%Y-%m-%d %H:%M:%S')"),
                  ("tidb starrocks", "STR_TO_DATE(x, '%Y-%m-%d %T')"), ("dune", "DATE_PARSE(x, '%Y-%m-%d %T')"),
                  # Noted where no call parses a timestamp by a format.
                  ("generic sqlite clickhouse teradata", "STR_TO_TIME(x, '%Y-%m-%d %H:%M:%S')"))
          + forms(str_to_time("%d.%m.%Y %H:%M"),
                  ("hive", "CAST(FROM_UNIXTIME(UNIX_TIMESTAMP(x, 'd.M.yyyy H:m')) AS TIMESTAMP)"))
          + forms(str_to_time("%-d/%-m/%Y"), ("trino", "DATE_PARSE(x, '%e/%c/%Y')"))
          # A format without a percent sign is a lower-case format model.
          + forms(str_to_time("yyyy-mm-DD hh24:mi:ss"), ("duckdb", "STRPTIME(x, '%Y-%m-%d %H:%M:%S')"),
                  ("mysql", "STR_TO_DATE(x, '%Y-%m-%d %T')"),
                  ("postgresql snowflake", "TO_TIMESTAMP(x, 'yyyy-mm-DD hh24:mi:ss')"),
                  ("spark", "TO_TIMESTAMP(x, 'yyyy-M-d H:m:s')"))
          + forms(str_to_time("%Y-%m-%dT%H:%M:%S"), ("drill", "TO_TIMESTAMP(x, 'yyyy-MM-dd''T''HH:mm:ss')"))
          + forms(node("to_date", this=x, format=s("YYYY")), ("oracle tsql", "TO_DATE(x, 'YYYY')"))
          + forms(node("parse_time", this=x, format="%H"), ("bigquery", "PARSE_TIME('%H', x)"))
          + forms(node("parse_datetime", this=x, zone=z), ("bigquery", "PARSE_DATETIME(x, z)")))


def test_tsql_parses_by_convert_style():
    check(forms(str_to_date("%m/%d/%Y"), ("tsql", "CONVERT(DATE, x, 101)"))
          + forms(str_to_date("%Y%m%d"), ("fabric", "CONVERT(DATE, x, 112)"))
          + forms(str_to_date("%y%m%d"), ("tsql", "CONVERT(DATE, x, 12)"))
          + forms(str_to_date("%b %d, %y"), ("tsql", "CONVERT(DATE, x, 7)"))
          + forms(str_to_time("%Y-%m-%dT%H:%M:%S.%f"), ("tsql", "CONVERT(DATETIME2, x, 126)"))
          + forms(str_to_time("%Y-%m-%d"), ("tsql", "CONVERT(DATETIME2, x, 23)")))


def time_to_str(fmt, culture=None):
    return node("time_to_str", this=t, format=fmt, culture=culture)


def test_formatting_converts_the_format_for_each_target():
    check(forms(time_to_str("%Y-%m-%d %H:%M:%S"), ("tsql fabric", "FORMAT(t, 'yyyy-MM-dd HH\\:mm\\:ss')"),
                ("postgresql redshift materialize oracle", "TO_CHAR(t, 'YYYY-MM-DD HH24:MI:SS')"),
                ("hive spark databricks", "DATE_FORMAT(t, 'yyyy-MM-dd HH:mm:ss')"),
                ("drill", "TO_CHAR(t, 'yyyy-MM-dd HH:mm:ss')"), ("exasol", "TO_CHAR(t, 'YYYY-MM-DD HH:MI:SS')"),
                ("snowflake", "TO_CHAR(t, 'yyyy-mm-DD hh24:mi:ss')"),
                ("clickhouse", "formatDateTime(t, '%Y-%m-%d %H:%i:%S')"),
                # MySQL-style specifiers: %M would be the month's name there.
                ("trino presto athena mysql singlestore tidb doris starrocks", "DATE_FORMAT(t, '%Y-%m-%d %T')"),
                ("duckdb", "STRFTIME(t, '%Y-%m-%d %H:%M:%S')"), ("bigquery", "FORMAT_DATE('%Y-%m-%d %H:%M:%S', t)"),
                ("generic sqlite teradata vertica dremio", "TIME_TO_STR(t, '%Y-%m-%d %H:%M:%S')"),
                ("hana", refused("time_to_str requires a verified conversion to HANA semantics", "hana")))
          + forms(time_to_str("%Y", culture=s("de")), ("tsql", "FORMAT(t, 'yyyy', 'de')"))
          + forms(time_to_str("%-d/%-m/%Y %p %-y %%Y %"), ("tsql", "FORMAT(t, 'd\\/M\\/yyyy tt %-\\y \\%Y \\%')"))
          + forms(time_to_str("YYYY-MM-DD"), ("snowflake", "TO_CHAR(t, 'YYYY-MM-DD')"))
          + forms(time_to_str("yyyy-mm-DD"), ("clickhouse", "formatDateTime(t, '%Y-%m-%d')"))
          + forms(time_to_str("%Y' --"), ("postgresql", "TO_CHAR(t, 'YYYY'' --')"))
          + forms(node("unix_to_str", this=x, format="yyyy-MM-dd HH:mm:ss"), ("hive", "FROM_UNIXTIME(x)"),
                  ("spark databricks", "FROM_UNIXTIME(x, 'yyyy-MM-dd HH:mm:ss')"),
                  ("trino presto", "DATE_FORMAT(FROM_UNIXTIME(x), 'yyyy-MM-dd HH:mm:ss')"),
                  ("athena generic", "UNIX_TO_STR(x, 'yyyy-MM-dd HH:mm:ss')"),
                  ("duckdb", "STRFTIME(TO_TIMESTAMP(x), 'yyyy-MM-dd HH:mm:ss')"))
          + forms(node("unix_to_str", this=x), ("duckdb", "STRFTIME(TO_TIMESTAMP(x), '')"), ("generic", "UNIX_TO_STR(x)"))
          + forms(node("format_date", this=x, format=s("%Y")), ("bigquery", "FORMAT_DATE(x, '%Y')"))
          + forms(node("to_char", this=x, nlsparam=s("NLS")), ("oracle", "TO_CHAR(x, 'NLS')"))
          + forms(node("format_phrase", this=x, format="a'b"), ("teradata", "x (FORMAT 'a''b')")))


def unix_to_time(scale=None):
    return node("unix_to_time", this=x, scale=scale)


def test_epoch_numbers_by_scale():
    check(forms(unix_to_time(), ("bigquery", "TIMESTAMP_SECONDS(x)"),
                ("spark databricks", "CAST(FROM_UNIXTIME(x) AS TIMESTAMP)"), ("duckdb", "TO_TIMESTAMP(x)"),
                ("trino presto hive doris starrocks", "FROM_UNIXTIME(x)"),
                ("redshift", "(TIMESTAMP 'epoch' + x * INTERVAL '1 SECOND')"), ("exasol", "FROM_POSIX_TIME(x)"),
                ("oracle", "TO_DATE('1970-01-01', 'YYYY-MM-DD') + (x / 86400)"),
                ("snowflake generic postgresql athena", "TO_TIMESTAMP(x)"))
          + forms(unix_to_time(0), ("snowflake", "TO_TIMESTAMP(x)"), ("generic postgresql", "TO_TIMESTAMP(x, 0)"))
          + forms(unix_to_time(3), ("bigquery spark", "TIMESTAMP_MILLIS(x)"), ("duckdb", "EPOCH_MS(x)"),
                  ("trino", "FROM_UNIXTIME(CAST(x AS DOUBLE) / POW(10, 3))"), ("hive", "FROM_UNIXTIME(x / POWER(10, 3))"),
                  ("redshift", "(TIMESTAMP 'epoch' + (x / POWER(10, 3)) * INTERVAL '1 SECOND')"),
                  ("snowflake generic", "TO_TIMESTAMP(x, 3)"))
          + forms(unix_to_time(6), ("bigquery databricks", "TIMESTAMP_MICROS(x)"), ("duckdb", "MAKE_TIMESTAMP(x)"))
          + forms(unix_to_time(-3), ("bigquery", "TIMESTAMP_SECONDS(CAST(x / POWER(10, -3) AS INT64))"),
                  ("generic", "TO_TIMESTAMP(x, -3)"))
          + forms(unix_to_time(9), ("duckdb", "TO_TIMESTAMP(x / POWER(10, 9)) AT TIME ZONE 'UTC'"),
                  ("spark", "TIMESTAMP_SECONDS(x / POWER(10, 9))"))
          + forms(node("str_to_unix", this=x, format="%Y-%m-%d"), ("duckdb", "EPOCH(STRPTIME(x, '%Y-%m-%d'))"),
                  ("hive spark databricks", "UNIX_TIMESTAMP(x, 'yyyy-M-d')"),
                  ("doris starrocks", "UNIX_TIMESTAMP(x, '%Y-%m-%d')"), ("generic", "STR_TO_UNIX(x, '%Y-%m-%d')"),
                  ("trino", "TO_UNIXTIME(COALESCE(TRY(DATE_PARSE(CAST(x AS VARCHAR), '%Y-%m-%d')), "
                            "PARSE_DATETIME(DATE_FORMAT(CAST(x AS TIMESTAMP), '%Y-%m-%d'), 'yyyy-MM-dd')))"))
          # The default format spells %T out for the Java pattern, where %T is no pattern letter.
          + forms(node("str_to_unix", this=x),
                  ("presto", "TO_UNIXTIME(COALESCE(TRY(DATE_PARSE(CAST(x AS VARCHAR), '%Y-%m-%d %T')), "
                             "PARSE_DATETIME(DATE_FORMAT(CAST(x AS TIMESTAMP), '%Y-%m-%d %T'), 'yyyy-MM-dd HH:mm:ss')))"))
          + forms(node("str_to_unix"), ("generic", "STR_TO_UNIX()"), ("duckdb", "EPOCH(STRPTIME())"))
          + forms(node("str_to_unix", this=x, format="yyyy-MM-dd HH:mm:ss"), ("hive", "UNIX_TIMESTAMP(x)"))
          + forms(node("time_to_unix", this=x), ("hive drill", "UNIX_TIMESTAMP(x)"), ("trino", "TO_UNIXTIME(x)"),
                  ("duckdb", "EPOCH(x)"), ("athena", "TIME_TO_UNIX(x)"))
          + forms(node("unix_timestamp"), ("hive", "UNIX_TIMESTAMP(CURRENT_TIMESTAMP())"), ("presto", "UNIX_TIMESTAMP()")))


def test_date_strings_become_dates():
    plain = [node("ts_or_ds_to_date", this=x, format=f) for f in (None, "%Y-%m-%d", "%Y-%m-%d %H:%M:%S")]
    rows = []
    for tree in plain:
        rows += forms(tree, ("mysql sqlite starrocks", "DATE(x)"), ("snowflake hive spark databricks doris", "TO_DATE(x)"),
                      ("trino presto athena", "CAST(CAST(x AS TIMESTAMP) AS DATE)"),
                      ("clickhouse", "CAST(x AS Nullable(DATE))"), ("generic postgresql duckdb tsql", "CAST(x AS DATE)"))
    custom = node("ts_or_ds_to_date", this=x, format="%d/%m/%Y")
    check(rows + forms(custom, ("hive spark", "TO_DATE(x, 'dd/MM/yyyy')"), ("snowflake", "TO_DATE(x, 'DD/mm/yyyy')"),
                       ("mysql", "STR_TO_DATE(x, '%d/%m/%Y')"),
                       ("sqlite generic hana", "CAST(STR_TO_TIME(x, '%d/%m/%Y') AS DATE)"),
                       ("trino", "CAST(DATE_PARSE(x, '%d/%m/%Y') AS DATE)"))
          + forms(node("ts_or_ds_to_date", this=x, format="%Y-%m-%d "), ("mysql", "STR_TO_DATE(x, '%Y-%m-%d ')"))
          # Doris's TO_DATE takes no format: its STR_TO_DATE reads the value by it.
          + forms(node("ts_or_ds_to_date", this=x, format="%-d/%m/%Y %H:%M:%S"), ("doris", "STR_TO_DATE(x, '%e/%m/%Y %T')"))
          + forms(node("ts_or_ds_to_time", this=x, format="%H"), ("generic", "TS_OR_DS_TO_TIME(x, '%H')"))
          + forms(node("time_str_to_date", this=x), ("hive", "TO_DATE(x)"), ("spark", "TIME_STR_TO_DATE(x)"))
          + forms(node("time_str_to_time", this=x), ("spark", "TIME_STR_TO_TIME(x)")))


def test_date_arithmetic_and_differences():
    add = node("date_add", this=x, interval=num(5), unit="Day")
    check(forms(add, ("postgresql", "x + INTERVAL '5 DAY'"), ("trino presto", "DATE_ADD('DAY', 5, x)"),
                ("bigquery generic mysql", "DATE_ADD(x, INTERVAL 5 DAY)"))
          + forms(node("date_sub", this=x, interval=num(5), unit="Day"), ("postgresql", "x - INTERVAL '5 DAY'"),
                  # Presto and Trino have no DATE_SUB: the amount is negated.
                  ("presto trino", "DATE_ADD('DAY', -5, x)"))
          + forms(node("date_sub", this=x, interval=col("n"), unit="Day"), ("trino", "DATE_ADD('DAY', -CAST(n AS BIGINT), x)"))
          + forms(node("date_sub", this=x, interval=binary("mul", num(2), num(3)), unit="Day"),
                  ("trino", "DATE_ADD('DAY', -(2 * 3), x)"))
          + forms(node("date_sub", this=x, interval=num("-5"), unit="Day"), ("athena", "DATE_ADD('DAY', 5, x)"))
          + forms(node("date_add", this=x, interval=col("n"), unit="Day"), ("trino", "DATE_ADD('DAY', CAST(n AS BIGINT), x)"))
          + forms(node("date_add", this=x, interval=binary("mul", num(2), num(3)), unit="Day"),
                  ("trino", "DATE_ADD('DAY', 2 * 3, x)"))
          # The amount's text sits inside the interval literal, escaped as its content.
          + forms(node("date_add", this=x, interval=s("a'b"), unit="Day"), ("postgresql", "x + INTERVAL '''a''''b'' DAY'"))
          # DATEDIFF(unit, start, end) counts from the second field to the first in every target.
          + forms(node("date_diff", this=a, expression=b, unit="Month"), ("snowflake duckdb tsql", "DATEDIFF(MONTH, b, a)"))
          + forms(node("date_diff", this=a, expression=b), ("snowflake mysql", "DATEDIFF(a, b)"))
          # Snowflake's DATEDIFF(unit, start, end) keeps its sign in every target with that order.
          + forms(parsed("DATEDIFF(day, a, b)", "snowflake"), ("snowflake tsql redshift databricks", "DATEDIFF(DAY, a, b)"))
          + forms(node("date_bin", this=a, expression=b, origin=x, unit="u", zone=z), ("postgresql", "DATE_BIN(a, b, x)"))
          + forms(node("time_add", this=t, expression=num(1), unit="minute"), ("bigquery", "TIME_ADD(t, 1, minute)"))
          + forms(node("timestamp_sub", this=t, expression=num(3), unit="DAY"),
                  ("bigquery", "TIMESTAMP_SUB(t, INTERVAL 3 DAY)"))
          + forms(node("timestamp_add", this=t, expression=num(3), unit="DAY"), ("bigquery", "TIMESTAMP_ADD(t, 3, DAY)"))
          + forms(node("ts_or_ds_add", this=a, expression=b, unit="DAY", return_type=col("r")),
                  ("generic", "TS_OR_DS_ADD(a, b, DAY, r)"))
          + forms(node("datetime_diff", this=a, expression=b, unit="HOUR"), ("bigquery", "DATETIME_DIFF(a, b, HOUR)"))
          + [(node(kind, this=a, interval=num(1), unit="Day") if kind in ("date_add", "date_sub")
              else node(kind, this=a, expression=b), "hana",
              refused(f"{kind} requires a verified conversion to HANA semantics", "hana"))
             for kind in ("date_add", "date_sub", "date_diff", "timestamp_add", "timestamp_sub", "timestamp_diff")])


def date_trunc(unit):
    return node("date_trunc", this=x, unit=unit)


def extract(field):
    return node("extract", this=x, field=field)


def test_truncation_and_extraction_name_each_targets_parts():
    check(forms(date_trunc("Month"), ("postgresql generic", "DATE_TRUNC('MONTH', x)"),
                ("clickhouse", "dateTrunc('MONTH', x)"), ("tsql fabric", "DATETRUNC(MONTH, x)"))
          + forms(node("timestamp_trunc", this=x, unit="Month"), ("postgresql", "DATE_TRUNC('MONTH', x)"),
                  ("tsql", "DATETRUNC(MONTH, x)"))
          + [(date_trunc({"WeekWithModifier": m}), "tsql", "DATETRUNC(WEEK, x)") for m in ("sunday", "SUNDAY")]
          + [(date_trunc({"WeekWithModifier": m}), "tsql", "DATETRUNC(ISO_WEEK, x)") for m in ("iso", "monday")]
          + forms(date_trunc({"WeekWithModifier": "tuesday"}), ("tsql", "DATETRUNC(WEEK(tuesday), x)"))
          + forms(date_trunc({"WeekWithModifier": "a'b"}), ("postgresql", "DATE_TRUNC('WEEK(a''b)', x)"))
          + forms(date_trunc({"Custom": "dd"}), ("tsql", "DATETRUNC(DAY, x)"))
          + forms(date_trunc("DayOfWeek"), ("fabric", "DATETRUNC(WEEKDAY, x)"), ("duckdb", "DATE_TRUNC('DAYOFWEEK', x)"),
                  ("postgresql", "DATE_TRUNC('DOW', x)"))
          + forms(extract("DayOfWeek"), ("spark hive databricks", "EXTRACT(dow FROM x)"), ("tsql", "DATEPART(WEEKDAY, x)"),
                  ("postgresql", "EXTRACT(DOW FROM x)"), ("snowflake duckdb", "EXTRACT(DAYOFWEEK FROM x)"))
          + forms(extract("TimezoneMinute"), ("tsql", "DATEPART(TZOFFSET, x)"), ("spark", "EXTRACT(timezone_minute FROM x)"))
          + forms(extract("Epoch"), ("tsql", "(DATEDIFF_BIG(MICROSECOND, CAST('1970-01-01' AS DATETIME2), x) / 1000000.0)"))
          + forms(extract({"Custom": "isodow"}), ("tsql", "(((DATEPART(WEEKDAY, x) + @@DATEFIRST - 2) % 7) + 1)"))
          + forms(extract({"Custom": "Dayofweek"}), ("hive", "EXTRACT(Dayofweek FROM x)"))
          + forms(extract({"WeekWithModifier": "monday"}), ("spark", "EXTRACT(week(monday) FROM x)"),
                  ("tsql", "DATEPART(WEEK(monday), x)"))
          + forms(node("time_trunc", this=x, unit="hour"), ("bigquery", "TIME_TRUNC(x, hour)"))
          + forms(node("datetime_trunc", this=x, unit="DAY", zone=z), ("bigquery", "DATETIME_TRUNC(x, DAY, z)"))
          + forms(node("time_slice", this=x, expression=num(2), unit="DAY"), ("snowflake", "TIME_SLICE(x, 2, DAY)"))
          + forms(node("last_day", this=x, unit={"WeekWithModifier": "MONDAY"}), ("bigquery", "LAST_DAY(x, WEEK)"),
                  ("generic", "LAST_DAY(x, WEEK(MONDAY))"))
          + forms(node("week", this=x, mode=num(1)), ("mysql", "WEEK(x, 1)"))
          + forms(node("previous_day", this=x, expression=s("MO")), ("snowflake", "PREVIOUS_DAY(x, 'MO')")))


def interval(value, unit=None):
    return {"interval": {"this": value, **({"unit": {"type": "simple", "unit": unit, "use_plural": False}} if unit else {})}}


def series(step):
    return node("generate_series", start=num(1), end=num(10), step=step)


def test_parts_series_and_zones():
    check(forms(node("make_interval", day=num(3), hour=num(4)), ("postgresql", "MAKE_INTERVAL(days => 3, hours => 4)"))
          + forms(node("make_interval", minute=num(1), second=num(2)), ("postgresql", "MAKE_INTERVAL(mins => 1, secs => 2)"))
          + forms(node("timestamp_from_parts", this=col("d"), expression=t), ("snowflake", "TIMESTAMP_FROM_PARTS(d, t)"))
          + forms(node("time_unit", unit="Day"), ("generic", "Day"))
          + forms(series(num(2)), ("spark trino hive presto databricks athena", "SEQUENCE(1, 10, 2)"),
                  ("postgresql redshift tsql oracle clickhouse generic", "GENERATE_SERIES(1, 10, 2)"))
          + forms(node("generate_series"), ("postgresql", "GENERATE_SERIES()"))
          # A week step is seven days for Trino and Presto.
          + forms(series(interval(num(2), "Week")), ("trino", "SEQUENCE(1, 10, (2 * INTERVAL '7' DAY))"),
                  ("spark", "SEQUENCE(1, 10, INTERVAL '2' WEEK)"))
          + forms(series(interval(s("  3 WEEK "))), ("presto", "SEQUENCE(1, 10, (3 * INTERVAL '7' DAY))"))
          + forms(series(interval(s("2 weeks"))), ("presto", "SEQUENCE(1, 10, INTERVAL '2 weeks')"))
          + forms(node("generate_date_array", start=num(1), end=num(10)), ("bigquery", "GENERATE_DATE_ARRAY(1, 10)"))
          + forms(node("at_time_zone", this=x, zone={"identifier": ident("Local", True)}), ("generic exasol", "x AT LOCAL"))
          + forms(node("at_time_zone", this=x, zone=s("local")), ("generic", "x AT TIME ZONE 'local'"),
                  ("exasol", "CONVERT_TZ(x, 'UTC', 'local')"))
          + forms(node("convert_timezone", target_tz=s("UTC"), timestamp=x), ("snowflake", "CONVERT_TIMEZONE('UTC', x)"))
          + forms(node("from_time_zone", this=x, zone=s("America/New_York")),
                  ("generic", "x AT TIME ZONE 'America/New_York' AT TIME ZONE 'UTC'"))
          + forms(node("from_time_zone", this=x), ("generic", "x")))


def test_current_values_and_type_functions():
    check(forms(node("current_time", precision=3), ("mysql postgresql", "CURRENT_TIME(3)"))
          + forms(node("current_time"), ("mysql singlestore tidb", "CURRENT_TIME()"), ("postgresql", "CURRENT_TIME"))
          + forms(node("current_timestamp", sysdate=True), ("snowflake", "SYSDATE()"), ("oracle redshift", "SYSDATE"),
                  ("vertica", "GETDATE()"), ("mysql", "CURRENT_TIMESTAMP()"), ("postgresql generic", "CURRENT_TIMESTAMP"))
          + forms(node("current_timestamp", sysdate=True, precision=6), ("oracle", "SYSDATE"),
                  ("duckdb", "CURRENT_TIMESTAMP(6)"))
          + forms(node("current_timestamp"),
                  ("mysql bigquery snowflake hive spark clickhouse databricks singlestore tidb exasol", "CURRENT_TIMESTAMP()"),
                  ("postgresql tsql", "CURRENT_TIMESTAMP"))
          + forms(node("localtime", this=num(3)), ("postgresql", "LOCALTIME(3)"))
          + forms(node("utc_timestamp"), ("clickhouse", "CURRENT_TIMESTAMP('UTC')"), ("mysql", "UTC_TIMESTAMP"))
          + forms(node("date", this=s("2020-01-01")), ("exasol", "TO_DATE('2020-01-01')"), ("bigquery", "DATE('2020-01-01')"))
          + forms(node("timestamp", this=x, zone=z), ("bigquery", "TIMESTAMP(x, z)"), ("exasol", "TO_TIMESTAMP(x)"))
          + forms(node("timestamp"), ("bigquery", "TIMESTAMP()")))
