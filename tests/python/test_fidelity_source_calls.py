"""Calls of a source's own name for a function that every target has a node for: read as that
node, each target writes its own form of it, which gives the source's documented value on the
engines (MySQL's MID as SUBSTRING, T-SQL's ATN2, SQUARE and CHOOSE, Spark's SIGNUM, POSITIVE,
NEGATIVE, ANY, SOME, STD and PERCENTILE, Hive's population STD, STDDEV and VARIANCE, the MySQL
family's population STD, Snowflake's bitwise functions, VARIANCE_POP, SHA2 and MODE, Oracle's
BITAND and STATS_MODE, SQLite's planner hints)."""

import datetime
import decimal
import warnings

import pytest

from engines import known_values
from engines.value_table import value_table

VALUE_TABLE = value_table("fidelity_source_calls")

TRINO_SORTED_ARRAY = ("SELECT ARRAY_JOIN(ARRAY_SORT(ARRAY_AGG(CAST(n AS INTEGER))), ','), "
                      "CARDINALITY(ARRAY_SORT(ARRAY_AGG(n))), ARRAY_SORT(ARRAY_AGG(CAST(n AS INTEGER)))[1] FROM vals")
SPARK_SORTED_LIST = "SELECT ARRAY_JOIN(ARRAY_SORT(COLLECT_LIST(n)), ','), SIZE(ARRAY_SORT(COLLECT_LIST(n))) FROM vals"
# A collection of a value of no column is sorted by its own ORDER BY: a query over its elements
# would take the aggregate for its own.
SPARK_SORTED_CONSTANTS = ("SELECT ARRAY_JOIN(ARRAY_SORT(COLLECT_LIST(LOWER('B'))), ','), "
                          "CONCAT_WS('-', SORT_ARRAY(COLLECT_LIST('x'), FALSE)) FROM vals GROUP BY n > 0 ORDER BY 1")
CLICKHOUSE_TEXT_JOINS = ("SELECT arrayStringConcat(arraySort(groupArray(lower(s))), ','), arrayStringConcat(groupArray('x')), "
                         "arrayStringConcat(['b', 'a'], '-') FROM vals")
CLICKHOUSE_TEXT_JOIN_OF_NONE = "SELECT arrayStringConcat(arraySort(groupArray(lower(s))), ',') FROM vals WHERE id < 0"
SPARK_LIST_OF_TEXT = "SELECT ARRAY_JOIN(COLLECT_LIST('x'), '-'), SIZE(COLLECT_LIST('x')) FROM vals"
SPARK_BROUND = "SELECT BROUND(n + 0.5), BROUND(n / 2), BROUND(n / 4) FROM vals ORDER BY id"
HIVE_SORTED_ARRAYS = ("SELECT CONCAT_WS(',', SORT_ARRAY(COLLECT_LIST(s), FALSE)), CONCAT_WS(',', SORT_ARRAY(COLLECT_LIST(s))) "
                      "FROM vals WHERE id IN (1, 2)")
SPARK_SORTED_NULLS = ("SELECT ELEMENT_AT(SORT_ARRAY(ARRAY(3, NULL, 1)), 1), ELEMENT_AT(SORT_ARRAY(ARRAY(3, NULL, 1), FALSE), 1), "
                      "ELEMENT_AT(ARRAY_SORT(ARRAY(3, NULL, 1)), 1) FROM vals WHERE id = 1")
TRINO_TRY = ("SELECT TRY(CAST('12' AS INTEGER)), TRY(CAST('x' AS INTEGER)), TRY(CAST('-3' AS INTEGER)) "
             "FROM vals WHERE id = 1")
TRINO_TRY_OF_AGGREGATE = "SELECT TRY(COUNT(*) / 2) FROM vals"
TRINO_TRY_OF_QUOTIENTS = "SELECT TRY(-7 / 2), TRY(7 % 0), TRY(7 / 0 / 2) * 3, TRY(-9 % 4) FROM vals WHERE id = 1"
TRINO_TRY_OF_A_COLUMN = "SELECT id, TRY(n / 2), TRY(n / -4) FROM vals WHERE id <= 2 ORDER BY id"
TRINO_TRY_OF_DECIMAL_QUOTIENTS = "SELECT TRY(7.5 / 0), TRY(-7.5 / 2), TRY(2.25 / 0.5) FROM vals WHERE id = 1"
TRINO_DOUBLE_BY_ZERO = ("SELECT id, CASE WHEN DOUBLE '2.5' / 0 > 1e300 THEN 1 ELSE 0 END, SIGN(CAST(n AS DOUBLE) / (n - n)), "
                        "SIGN(-CAST(n AS DOUBLE) / 0) FROM vals WHERE id <= 2 ORDER BY id")
BIGQUERY_PARTS_OF_THE_SECOND = ("SELECT EXTRACT(MILLISECOND FROM TIMESTAMP '2024-02-29 10:20:58.5'), "
                                "EXTRACT(MICROSECOND FROM DATETIME '2024-02-29 10:20:07.123456') FROM vals WHERE id = 1")
TRINO_MILLISECOND = ("SELECT MILLISECOND(TIMESTAMP '2024-02-29 10:20:58.5'), MILLISECOND(TIMESTAMP '2024-02-29 10:20:07.123') "
                     "FROM vals WHERE id = 1")
TRINO_JOINED_AGG = ("SELECT ARRAY_JOIN(ARRAY_AGG(s ORDER BY id), '|'), ARRAY_JOIN(ARRAY_AGG(n ORDER BY n DESC), ',', 'x') "
                    "FROM vals")
SPARK_EPOCH_OF_MOMENTS = ("SELECT UNIX_TIMESTAMP(TIMESTAMP '2024-02-29 12:00:00'), UNIX_TIMESTAMP(DATE '2024-02-29'), "
                          "UNIX_TIMESTAMP('2024-02-29 12:00:00') FROM vals WHERE id = 1")
SPARK_EPOCH_OF_A_FRACTION = ("SELECT UNIX_TIMESTAMP(CAST('2024-01-01 00:00:01.7' AS TIMESTAMP)) - 1704067200 "
                             "FROM vals WHERE id = 1")
# MySQL's own count stops at 1970 and at its last second.
TIME_OF_EPOCH_OUTSIDE_MYSQLS = ("SELECT YEAR(FROM_UNIXTIME(-86401)), DAY(FROM_UNIXTIME(-86401)), SECOND(FROM_UNIXTIME(-1)), "
                                      "FROM_UNIXTIME(CAST(NULL AS BIGINT)) IS NULL, YEAR(FROM_UNIXTIME(2222164800)) FROM vals WHERE id = 1")
EPOCH_TEXT_OUTSIDE_MYSQLS = ("SELECT FROM_UNIXTIME(-86401, 'yyyy-MM-dd HH:mm:ss'), FROM_UNIXTIME(2222164800, 'yyyy-MM-dd') "
                             "FROM vals WHERE id = 1")
BIGQUERY_TIME_OF_EPOCH_OUTSIDE_MYSQLS = ("SELECT EXTRACT(DAY FROM TIMESTAMP_SECONDS(-86401)), EXTRACT(SECOND FROM TIMESTAMP_MILLIS(-1500)), "
                                         "EXTRACT(YEAR FROM TIMESTAMP_SECONDS(2222164800)) "
                                         "FROM vals WHERE id = 1")
SPARK_EPOCH_OUTSIDE_MYSQLS = ("SELECT UNIX_TIMESTAMP(CAST('1969-12-31 23:59:59.5' AS TIMESTAMP)), "
                              "UNIX_TIMESTAMP(CAST('1969-12-31 23:59:59.999999' AS TIMESTAMP)), UNIX_TIMESTAMP(DATE '1900-03-01'), "
                              "UNIX_TIMESTAMP(CAST('1970-01-01 00:00:00.5' AS TIMESTAMP)), UNIX_TIMESTAMP(CAST(NULL AS DATE)), "
                              "UNIX_TIMESTAMP(CAST('2040-06-01 12:00:00.25' AS TIMESTAMP)) FROM vals WHERE id = 1")


# (source, SQL, expected value) over `vals`, whose s holds 'abc', '', NULL, 'ab  ' and
# 'Hello World' and n 7, -7, NULL, 0 and 3.
CASES = [
    ("mysql", "SELECT MID(s, 2, 2), MID(s, 2) FROM vals ORDER BY id",
     [("bc", "bc"), ("", ""), (None, None), ("b ", "b  "), ("el", "ello World")]),
    ("tsql", "SELECT ATN2(n, 2), SQUARE(n) FROM vals ORDER BY id",
     [(1.2924966677897853, 49.0), (-1.2924966677897853, 49.0), (None, None), (0.0, 0.0), (0.982793723247329, 9.0)]),
    # CHOOSE reads its index as an integer, the fraction cut off; NULL past either end.
    ("tsql", "SELECT CHOOSE(n, 'a', 'b', 'c'), CHOOSE(x, 'a', 'b', 'c'), CHOOSE(2, 'a', 'b') FROM vals ORDER BY id",
     [(None, "b", "b"), (None, None, "b"), (None, None, "b"), (None, None, "b"), ("c", None, "b")]),
    # SIGNUM is a double; POSITIVE and NEGATIVE keep their operand's place in the expression.
    ("spark", "SELECT SIGNUM(n), POSITIVE(n) * 2, NEGATIVE(n + 1) * 2 FROM vals ORDER BY id",
     [(1.0, 14, -16), (-1.0, -14, 12), (None, None, None), (0.0, 0, -2), (1.0, 6, -8)]),
    ("spark", "SELECT ANY(n > 5), SOME(n > 9), STD(n) FROM vals", [(True, False, 5.909032633745279)]),
    # Spark's exact percentile interpolates between the nearest values.
    # TRY_DIVIDE: a quotient of doubles, NULL for a zero divisor.
    ("spark", "SELECT TRY_DIVIDE(n, 2), TRY_DIVIDE(n, 0) FROM vals ORDER BY id",
     [(3.5, None), (-3.5, None), (None, None), (0.0, None), (1.5, None)]),
    ("spark", "SELECT PERCENTILE(n, 0.5), PERCENTILE(n, 0.25) FROM vals", [(1.5, -1.75)]),
    # Hive's STD, STDDEV and VARIANCE are the population's.
    ("hive", "SELECT STD(n), STDDEV(n), VARIANCE(n) FROM vals", [(5.11737237261468, 5.11737237261468, 26.1875)]),
    ("snowflake", "SELECT BITAND(n, 3), BITOR(n, 8), BITXOR(n, 5) * 2, BITNOT(n) FROM vals ORDER BY id",
     [(3, 15, 4, -8), (1, -7, -8, 6), (None, None, None, None), (0, 8, 10, -1), (3, 11, 12, -4)]),
    ("snowflake", "SELECT VARIANCE_POP(n) FROM vals", 26.1875),
    ("snowflake", "SELECT SHA2(s) FROM vals WHERE id = 1", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"),
    ("oracle", "SELECT BITAND(n, 6) FROM vals WHERE n >= 0 ORDER BY id", [6, 0, 2]),
    # The most frequent value: 1 twice.
    ("oracle", "SELECT STATS_MODE(MOD(n, 2)) FROM vals", 1),
    ("snowflake", "SELECT MODE(MOD(n, 2)) FROM vals", 1),
    # SQLite's TRIM(text, characters), which MySQL reads in its standard form alone.
    ("sqlite", "SELECT TRIM(s, 'a'), TRIM(s, 'ab') FROM vals ORDER BY id",
     [("bc", "c"), ("", ""), (None, None), ("b  ", "  "), ("Hello World", "Hello World")]),
    # The population's variance keeps its FILTER and DISTINCT.
    ("postgres", "SELECT VAR_POP(n) FILTER (WHERE n > 0), VAR_POP(DISTINCT n) FROM vals", [(4.0, 26.1875)]),
    ("sqlite", "SELECT LIKELY(n > 0), UNLIKELY(n IS NULL), LIKELIHOOD(n = 0, 0.25) FROM vals ORDER BY id",
     [(1, 0, 0), (0, 0, 0), (None, 1, None), (0, 0, 1), (1, 0, 0)]),
    # ClickHouse's toDate of a text, of a DateTime, and of a number below 65536 (days since
    # 1970-01-01); toDateTime of a text.
    ("clickhouse", "SELECT toDate('2024-02-29'), toDate(toDateTime('2024-02-29 23:59:59')), toDate(19782), "
                   "toDateTime('2024-02-29 12:00:00') FROM vals WHERE id = 1",
     [(datetime.date(2024, 2, 29), datetime.date(2024, 2, 29), datetime.date(2024, 2, 29),
       datetime.datetime(2024, 2, 29, 12))]),
    # Spark's TRY_CAST of a text to an integer trims blanks: one of none, or without a digit, is NULL.
    *[(source, "SELECT TRY_CAST('x' AS INT), TRY_CAST('' AS INT), TRY_CAST(' 7 ' AS INT), TRY_CAST('-12' AS BIGINT) "
               "FROM vals WHERE id = 1", [(None, None, 7, -12)])
      for source in ("spark", "databricks")],
    *[(source, SPARK_SORTED_CONSTANTS, [("b", "x"), ("b,b", "x-x"), ("b,b", "x-x")])
      for source in ("spark", "hive")],
    # ClickHouse's arrayStringConcat of texts: groupArray skips NULLs, arraySort sorts them, no
    # rows join to '', the separator is '' by default.
    ("clickhouse", CLICKHOUSE_TEXT_JOINS, [(",ab  ,abc,hello world", "xxxxx", "b-a")]),
    ("clickhouse", CLICKHOUSE_TEXT_JOIN_OF_NONE, ""),
    # ClickHouse's toLastDayOfMonth is a Date of a Date and of a DateTime alike.
    ("clickhouse", "SELECT toLastDayOfMonth(toDate('2024-02-10')), toLastDayOfMonth(toDateTime('2023-12-31 23:59:59')), "
                   "toLastDayOfMonth(toDate('2023-02-01')) FROM vals WHERE id = 1",
     [(datetime.date(2024, 2, 29), datetime.date(2023, 12, 31), datetime.date(2023, 2, 28))]),
    # Hex digits decoded to bytes: PostgreSQL's DECODE(text, 'hex'), SQLite's blob literal (it has
    # no UNHEX before 3.41), an odd count of digits read with a leading zero.
    ("snowflake", "SELECT TO_BINARY('4142', 'HEX'), HEX_DECODE_BINARY('616263') FROM vals WHERE id = 1", [("AB", "abc")]),
    ("teradata", "SELECT TO_BYTES('4142', 'base16') FROM vals WHERE id = 1", "AB"),
    # Teradata's TRUNC to D, DY or DAY is the Sunday that starts the week (a Sunday its own).
    ("teradata", "SELECT TRUNC(DATE '2024-03-06', 'DY'), TRUNC(DATE '2024-03-03', 'D'), TRUNC(DATE '2024-03-09', 'day'), "
                 "TRUNC(DATE '2024-03-06', 'DD') FROM vals WHERE id = 1",
     [(datetime.date(2024, 3, 3),) * 3 + (datetime.date(2024, 3, 6),)]),
    ("spark", "SELECT UNHEX('414'), UNHEX('6162') FROM vals WHERE id = 1", [("\x04\x14", "ab")]),
    # BROUND takes a tie to the even neighbour, of a decimal and of a double alike.
    ("spark", SPARK_BROUND, [(8, 4.0, 2.0), (-6, -4.0, -2.0), (None, None, None), (0, 0.0, 0.0), (4, 2.0, 1.0)]),
    # TRY gives NULL where its value fails: DuckDB's TRY, which the others lack.
    ("trino", TRINO_TRY, [(12, None, -3)]),
    # Of quotients and remainders, only a zero divisor fails (NULL); an integer's truncates toward
    # zero, a decimal's is rounded half up to the operands' greater places.
    ("trino", TRINO_TRY_OF_QUOTIENTS, [(-3, None, None, -1)]),
    # BigQuery's MILLISECOND and MICROSECOND parts and Trino's MILLISECOND are within the second.
    ("bigquery", BIGQUERY_PARTS_OF_THE_SECOND, [(500, 123456)]),
    ("trino", TRINO_MILLISECOND, [(500, 123)]),
    # A double's quotient by zero is an infinity of the dividend's sign (n is 7, then -7).
    ("trino", TRINO_DOUBLE_BY_ZERO, [(1, 1, 1, -1), (2, 1, -1, 1)]),
    ("trino", TRINO_TRY_OF_A_COLUMN, [(1, 3, -1), (2, -3, 1)]),
    ("trino", TRINO_TRY_OF_DECIMAL_QUOTIENTS, [(None, decimal.Decimal("-3.8"), decimal.Decimal("4.50"))]),
    # DuckDB's TRY takes no aggregate or window inside it: there TRY stays noted.
    ("trino", TRINO_TRY_OF_AGGREGATE, [(2,)]),
    # ARRAY_JOIN of ARRAY_AGG skips a NULL or writes the third argument for it: a group of NULLs
    # alone joins to '' and no rows to NULL.
    ("trino", TRINO_JOINED_AGG, [("abc||ab  |Hello World", "7,3,0,-7,x")]),
    ("trino", "SELECT id, ARRAY_JOIN(ARRAY_AGG(s), ';'), ARRAY_JOIN(ARRAY_AGG(DISTINCT n), ',') FROM vals "
              "WHERE id IN (2, 3) GROUP BY id ORDER BY id", [(2, "", "-7"), (3, "", "")]),
    ("trino", "SELECT ARRAY_JOIN(ARRAY_AGG(s), ','), ARRAY_JOIN(ARRAY_AGG(n), ',', 'x') FROM vals WHERE id > 9",
     [(None, None)]),
    # COLLECT_LIST skips NULLs, and of no rows is [], joined to ''.
    ("spark", "SELECT id, CONCAT_WS(',', COLLECT_LIST(s)), ARRAY_JOIN(COLLECT_LIST(n), '-') FROM vals "
              "WHERE id IN (2, 3) GROUP BY id ORDER BY id", [(2, "", "-7"), (3, "", "")]),
    ("hive", "SELECT id, CONCAT_WS(',', COLLECT_LIST(s)) FROM vals WHERE id IN (2, 3) GROUP BY id ORDER BY id",
     [(2, ""), (3, "")]),
    ("spark", "SELECT CONCAT_WS(',', COLLECT_LIST(s)), ARRAY_JOIN(COLLECT_LIST(n), '-', 'x') FROM vals WHERE id > 9",
     [("", "")]),
    # BigQuery's ARRAY_AGG fails on a NULL element and is NULL of no rows.
    ("bigquery", "SELECT ARRAY_TO_STRING(ARRAY_AGG(s ORDER BY id), '|') FROM vals WHERE s IS NOT NULL",
     [("abc||ab  |Hello World",)]),
    ("bigquery", "SELECT id, ARRAY_TO_STRING(ARRAY_AGG(DISTINCT s), ','), ARRAY_TO_STRING(ARRAY_AGG(s), ';', 'x') "
                 "FROM vals WHERE id IN (1, 2) GROUP BY id ORDER BY id", [(1, "abc", "abc"), (2, "", "")]),
    ("bigquery", "SELECT ARRAY_TO_STRING(ARRAY_AGG(s), ',') FROM vals WHERE id > 9", [(None,)]),
    # ARRAY_SORT puts NULLs last; ARRAY_JOIN passes over them.
    ("trino", TRINO_SORTED_ARRAY, [("-7,0,3,7", 5, -7)]),
    ("spark", SPARK_SORTED_LIST, [("-7,0,3,7", 4)]),
    # Hive's SORT_ARRAY puts NULLs first ascending, last descending.
    ("hive", HIVE_SORTED_ARRAYS, [("abc,", ",abc")]),
    ("spark", SPARK_SORTED_NULLS, [(None, 3, 1)]),
    # A bare text collected is the text it reads as (of unknown type in PostgreSQL).
    ("spark", SPARK_LIST_OF_TEXT, [("x-x-x-x-x", 5)]),
    # UNIX_TIMESTAMP of a date or timestamp counts its seconds as it is; only a text is parsed.
    ("spark", SPARK_EPOCH_OF_MOMENTS, [(1709208000, 1709164800, 1709208000)]),
    # Whole seconds, as Spark's and Hive's count them (PostgreSQL's epoch and MySQL's keep the fraction).
    *[(source, SPARK_EPOCH_OF_A_FRACTION, [(1,)]) for source in ("spark", "hive")],
    # Before 1970 too, floored: half a second before it is -1.
    *[(source, SPARK_EPOCH_OUTSIDE_MYSQLS, [(-1, -1, -2203891200, 0, None, 2222164800)]) for source in ("spark", "hive")],
    # and back: the date and time of a count before 1970.
    *[(source, TIME_OF_EPOCH_OUTSIDE_MYSQLS, [(1969, 30, 59, True, 2040)]) for source in ("spark", "hive", "trino")],
    ("bigquery", BIGQUERY_TIME_OF_EPOCH_OUTSIDE_MYSQLS, [(30, 58, 2040)]),
    *[(source, EPOCH_TEXT_OUTSIDE_MYSQLS, [("1969-12-30 23:59:59", "2040-06-01")]) for source in ("spark", "hive")],
    # A random UUID of version 4, which SQLite and MySQL (whose UUID() is of version 1) build.
    ("clickhouse", "SELECT LENGTH(u), SUBSTRING(u, 15, 1), SUBSTRING(u, 20, 1) IN ('8', '9', 'a', 'b'), SUBSTRING(u, 24, 1) "
                   "FROM (SELECT CAST(generateUUIDv4() AS String) AS u) AS g", [(36, "4", 1, "-")]),
    ("tsql", "SELECT LEN(u), SUBSTRING(u, 15, 1) FROM (SELECT CAST(NEWID() AS VARCHAR(36)) AS u) AS g", [(36, "4")]),
    ("duckdb", "SELECT LENGTH(u), SUBSTRING(u, 15, 1) FROM (SELECT CAST(UUID() AS VARCHAR) AS u) AS g", [(36, "4")]),
    # SQLite's UNIXEPOCH: the whole seconds of the moved value's millisecond, 'now' without one.
    ("sqlite", "SELECT UNIXEPOCH('2020-01-01 10:00:00.9996'), UNIXEPOCH('2020-01-15', '+1 month'), "
               "UNIXEPOCH('1969-12-31 23:59:59.5'), UNIXEPOCH() > 1700000000 FROM vals WHERE id = 1",
     [(1577872801, 1581724800, -1, 1)]),
    # The current time: T-SQL's SYSDATETIME with its fraction, SYSDATETIMEOFFSET with its zone
    # (noted where no value keeps one), DuckDB's GET_CURRENT_TIMESTAMP.
    ("tsql", "SELECT COUNT(*) FROM vals WHERE SYSDATETIME() IS NOT NULL AND SYSDATETIMEOFFSET() IS NOT NULL", 5),
    ("duckdb", "SELECT GET_CURRENT_TIMESTAMP() = CURRENT_TIMESTAMP", True),
    # The Trino family's JSON_PARSE is a JSON document, as PARSE_JSON is.
    ("trino", "SELECT JSON_ARRAY_LENGTH(JSON_PARSE('[1, 2, 3]')) FROM vals WHERE id = 1", 3),
    # Redshift's IS_ARRAY of a SUPER value is the target's test of its JSON type.
    ("redshift", "SELECT IS_ARRAY(JSON_PARSE('[1, 2]')), IS_ARRAY(JSON_PARSE('{\"a\": [1]}')), IS_ARRAY(JSON_PARSE('3')), "
                 "IS_ARRAY(JSON_PARSE('\"[1]\"')) FROM vals WHERE id = 1", [(True, False, False, False)]),
    # A parsed document's fields and subscripts (from 0) are its path's: NULL where none is there.
    ("redshift", "SELECT JSON_PARSE('{\"a\": [10, 20]}').a[1] IS NULL, JSON_PARSE('{\"a\": [10, 20]}').a[2] IS NULL, "
                 "JSON_PARSE('{\"b\": {\"c\": 3}}').b.c IS NULL, JSON_PARSE('{\"b\": 1}').x IS NULL, "
                 "IS_ARRAY(JSON_PARSE('[[5], 6]')[0]), IS_ARRAY(JSON_PARSE('{\"a\": [[5], 6]}').a[1]) FROM vals WHERE id = 1",
     [(False, True, False, True, True, False)]),
    ("bigquery", "SELECT PARSE_JSON('{\"a\": [10, 20]}').a[1] IS NULL, PARSE_JSON('{\"a\": [10, 20]}')['a'][2] IS NULL, "
                 "PARSE_JSON('[{\"c\": 3}]')[0].c IS NULL, PARSE_JSON('{\"b\": 1}').x IS NULL, "
                 "JSON_TYPE(PARSE_JSON('{\"a\": [10, \"x\"]}').a[1]) FROM vals WHERE id = 1",
     [(False, True, False, True, "string")]),
    # BigQuery's STRING of a JSON string is its text; INT64 and BOOL read a JSON number and boolean.
    ("bigquery", "SELECT STRING(PARSE_JSON('{\"a\": \"x\"}').a), STRING(PARSE_JSON('\"y\"')), "
                 "INT64(PARSE_JSON('{\"a\": 2.0}').a), INT64(PARSE_JSON('[-3]')[0]) FROM vals WHERE id = 1",
     [("x", "y", 2, -3)]),
    ("bigquery", "SELECT BOOL(PARSE_JSON('{\"a\": [true, false]}').a[1]) FROM vals WHERE id = 1",
     False),
    ("snowflake", "SELECT PARSE_JSON('[10, 20]')[1] IS NULL, PARSE_JSON('{\"a\": [10]}')['a'][1] IS NULL FROM vals "
                  "WHERE id = 1", [(False, True)]),
    # ClickHouse's toDecimal of a literal of no more places than the scale is the cast to it.
    ("clickhouse", "SELECT toDecimal64(-1, 2), toDecimal64(2.5, 2), toDecimal32(0.125, 3) FROM vals WHERE id = 1",
     [(-1.0, 2.5, 0.125)]),
    # ClickHouse's toString of an integer, a Date or a text whose type shows is every target's
    # cast to text; a text compared with it holds its digits exactly.
    ("clickhouse", "SELECT toString(-12), toString(toDate('2024-02-29')), toString(CAST(n AS Int32)) = '-7', "
                   "toString('ab') FROM vals WHERE id = 2", [("-12", "2024-02-29", True, "ab")]),
    ("clickhouse", "SELECT id, toString(toInt64(n)) FROM vals WHERE n IS NOT NULL ORDER BY id",
     [(1, "7"), (2, "-7"), (4, "0"), (5, "3")]),
    # A date part of whole units is an integer too, whose text and decimal every target keeps.
    ("clickhouse", "SELECT toString(toQuarter(toDate('2024-05-02'))), toDecimal64(toMonth(toDate('2024-05-02')), 2) * 3 "
                   "FROM vals WHERE id = 1", [("2", 15)]),
    # BigQuery's LEFT and RIGHT, which SQLite spells with SUBSTR.
    ("bigquery", "SELECT LEFT(s, 2), RIGHT(s, 2) FROM vals ORDER BY id",
     [("ab", "bc"), ("", ""), (None, None), ("ab", "  "), ("He", "ld")]),
    # A TRY_CAST of a value every cast converts alike (a whole number's text to an integer, NULL)
    # is the cast; one that fails is NULL where the target's cast would fail.
    ("tsql", "SELECT TRY_CAST('12' AS INT), TRY_CAST('-7' AS BIGINT), TRY_CAST('1.5' AS INT) FROM vals WHERE id = 1",
     [(12, -7, None)]),
    # A whole number's text fits a DECIMAL with room for its digits and a FLOAT alike everywhere.
    ("tsql", "SELECT TRY_CAST('12' AS DECIMAL(5, 2)), TRY_CAST('-0042' AS FLOAT), TRY_CAST('7' AS DECIMAL(1, 0)) "
             "FROM vals WHERE id = 1", [(12, -42, 7)]),
    ("snowflake", "SELECT TRY_TO_NUMBER('12'), TRY_TO_NUMBER('-3') FROM vals WHERE id = 1", [(12, -3)]),
    # An average of a call that is a double whatever its argument keeps its fraction, the type of
    # the argument unknown: Redshift's SQRT, LN, LOG and POWER, T-SQL's SQRT and LOG.
    ("redshift", "SELECT AVG(SQRT(ABS(n))), AVG(LN(ABS(n) + 1)), AVG(LOG(ABS(n) + 1) * n), AVG(POWER(n, 2)) FROM vals",
     [(1.7558883574245145, 1.3862943611198906, 0.45154499349597177, 26.75)]),
    ("tsql", "SELECT AVG(SQRT(ABS(n))), AVG(LOG(ABS(n) + 1)) FROM vals", [(1.7558883574245145, 1.3862943611198906)]),
    # Snowflake's ADD_MONTHS of a DATE is a DATE, whose text holds no time of day.
    ("snowflake", "SELECT ADD_MONTHS('2024-01-31'::DATE, 1)::VARCHAR, CAST(ADD_MONTHS(CAST('2024-02-29' AS DATE), 12) AS VARCHAR), "
                  "ADD_MONTHS('2024-01-15'::DATE, -1)::VARCHAR FROM vals WHERE id = 1",
     [("2024-02-29", "2025-02-28", "2023-12-15")]),
    # Redshift's is a TIMESTAMP, of a DATE too.
    ("redshift", "SELECT CAST(ADD_MONTHS(CAST('2024-01-31' AS DATE), 1) AS VARCHAR), "
                 "CAST(ADD_MONTHS(CAST('2024-02-29' AS DATE), 12) AS VARCHAR) FROM vals WHERE id = 1",
     [("2024-02-29 00:00:00", "2025-02-28 00:00:00")]),
    # A constant text parsed by a constant format of numeric fields is the moment it spells,
    # SQLite's text of it; one the format does not spell exactly is parsed by the engine.
    ("oracle", "SELECT TO_DATE('31/12/2023', 'DD/MM/YYYY'), TO_DATE('2024-02-29 18:30:05', 'YYYY-MM-DD HH24:MI:SS') "
               "FROM vals WHERE id = 1", [(datetime.date(2023, 12, 31), datetime.datetime(2024, 2, 29, 18, 30, 5))]),
    ("redshift", "SELECT TO_DATE('1999-12-31', 'YYYY-MM-DD') FROM vals WHERE id = 1", datetime.date(1999, 12, 31)),
    ("oracle", "SELECT TO_DATE('2024-1-5', 'YYYY-MM-DD') FROM vals WHERE id = 1", datetime.date(2024, 1, 5)),
]


def _noted(feature, *targets):
    name = {"postgres": "postgresql"}
    return {t: f"Unsupported: {feature} is not supported in {name.get(t, t)}" for t in targets}


REFUSED = {
    ("trino", TRINO_SORTED_ARRAY): _noted("ARRAY_AGG", "mysql", "sqlite"),
    # Of a value whose type does not show, only PostgreSQL's form takes a double and a decimal alike.
    ("spark", SPARK_BROUND): _noted("BROUND", "mysql", "sqlite"),
    ("hive", HIVE_SORTED_ARRAYS): _noted("ARRAY_JOIN; SORT_ARRAY; ARRAY_SORT; ... and 1 more", "mysql", "sqlite"),
    ("spark", SPARK_SORTED_NULLS): _noted("ELEMENT_AT; ARRAY_SORT; SORT_ARRAY", "mysql", "sqlite"),
    # SQLite's GROUP_CONCAT takes no order.
    ("trino", TRINO_JOINED_AGG): _noted("an ordered string aggregation", "sqlite"),
    ("bigquery", "SELECT ARRAY_TO_STRING(ARRAY_AGG(s ORDER BY id), '|') FROM vals WHERE s IS NOT NULL"):
        _noted("an ordered string aggregation", "sqlite"),
    ("trino", TRINO_TRY_OF_QUOTIENTS): _noted("TRY", "postgres"),
    ("bigquery", BIGQUERY_PARTS_OF_THE_SECOND): {"sqlite": "Generation error: EXTRACT is not supported in sqlite"},
    ("trino", TRINO_MILLISECOND): {
        "sqlite": "Generation error: MILLISECOND is not supported in sqlite; MILLISECOND is not supported in sqlite"},
    # MySQL and SQLite have no infinity.
    ("trino", TRINO_DOUBLE_BY_ZERO): _noted("a double's quotient by zero, an infinity or NaN,", "mysql", "sqlite"),
    # A column's type does not show: MySQL's and DuckDB's divisions differ by it.
    ("trino", TRINO_TRY_OF_A_COLUMN): {
        **_noted("TRY", "postgres"), **_noted("integer division of values of unknown type", "mysql"),
        **_noted("a division of a value of unknown type, exact where it is a decimal and a double in DuckDB,", "duckdb")},
    # SQLite's quotient of decimals is a double's: the TRY around it stays too.
    ("trino", TRINO_TRY_OF_DECIMAL_QUOTIENTS): {
        **_noted("TRY", "postgres"), **_noted("Trino's quotient of decimals, rounded to its operands' places,; TRY", "sqlite")},
    ("trino", TRINO_TRY): _noted("TRY", "postgres", "mysql", "sqlite"),
    ("trino", TRINO_TRY_OF_AGGREGATE): {**_noted("TRY", "postgres", "mysql", "sqlite"),
                                       **_noted("TRY of an aggregate, a window function, a subquery or a volatile call", "duckdb")},
    ("spark", SPARK_LIST_OF_TEXT): _noted("ARRAY_LENGTH; COLLECT_LIST", "mysql", "sqlite"),
    **{(source, SPARK_SORTED_CONSTANTS): _noted("ARRAY_JOIN; ARRAY_SORT; COLLECT_LIST; ... and 1 more", "mysql", "sqlite")
       for source in ("spark", "hive")},
    **{("clickhouse", sql): {
        "mysql": "Unsupported: GROUPARRAY is not supported in mysql",
        "sqlite": "Unsupported: LOWER of a text that may hold letters past ASCII, which the dialects case otherwise; "
                  "GROUPARRAY is not supported in sqlite"} for sql in (CLICKHOUSE_TEXT_JOINS, CLICKHOUSE_TEXT_JOIN_OF_NONE)},
    ("spark", SPARK_SORTED_LIST): _noted("ARRAY_JOIN; ARRAY_LENGTH; ARRAY_SORT; ... and 1 more", "mysql", "sqlite"),
    ("spark", SPARK_EPOCH_OF_MOMENTS): _noted("UNIX_TIMESTAMP of a date and time in the session time zone", "sqlite"),
    **{(source, query): _noted("UNIX_TIMESTAMP of a date and time in the session time zone", "sqlite")
       for source in ("spark", "hive") for query in (SPARK_EPOCH_OF_A_FRACTION, SPARK_EPOCH_OUTSIDE_MYSQLS)},
    **{(source, EPOCH_TEXT_OUTSIDE_MYSQLS): _noted("FROM_UNIXTIME with a Java pattern", "sqlite") for source in ("spark", "hive")},
    ("bigquery", "SELECT STRING(PARSE_JSON('{\"a\": \"x\"}').a), STRING(PARSE_JSON('\"y\"')), "
                 "INT64(PARSE_JSON('{\"a\": 2.0}').a), INT64(PARSE_JSON('[-3]')[0]) FROM vals WHERE id = 1"):
        _noted("a JSON scalar extraction's NULL for an object, an array or a JSON null", "mysql"),
    ("bigquery", "SELECT BOOL(PARSE_JSON('{\"a\": [true, false]}').a[1]) FROM vals WHERE id = 1"):
        {t: f"Generation error: BOOL is not supported in {t}" for t in ("sqlite", "mysql")},
    ("postgres", "SELECT VAR_POP(n) FILTER (WHERE n > 0), VAR_POP(DISTINCT n) FROM vals"): {
        "sqlite": "Unsupported: the STDDEV and VARIANCE family is not supported in sqlite",
        "mysql": "Unsupported: DISTINCT in the STDDEV and VARIANCE family is not supported in mysql"},
    ("spark", "SELECT PERCENTILE(n, 0.5), PERCENTILE(n, 0.25) FROM vals"):
        _noted("PERCENTILE_CONT and PERCENTILE_DISC", "sqlite", "mysql"),
    ("spark", "SELECT ANY(n > 5), SOME(n > 9), STD(n) FROM vals"):
        _noted("the STDDEV and VARIANCE family", "sqlite"),
    ("hive", "SELECT STD(n), STDDEV(n), VARIANCE(n) FROM vals"): _noted("the STDDEV and VARIANCE family", "sqlite"),
    ("snowflake", "SELECT VARIANCE_POP(n) FROM vals"): _noted("the STDDEV and VARIANCE family", "sqlite"),
    # PostgreSQL's SHA256 digests bytes into bytes.
    ("snowflake", "SELECT SHA2(s) FROM vals WHERE id = 1"): _noted("SHA2", "sqlite"),
    ("oracle", "SELECT STATS_MODE(MOD(n, 2)) FROM vals"): _noted("MODE", "sqlite", "mysql"),
    ("snowflake", "SELECT MODE(MOD(n, 2)) FROM vals"): _noted("MODE", "sqlite", "mysql"),
    ("tsql", "SELECT COUNT(*) FROM vals WHERE SYSDATETIME() IS NOT NULL AND SYSDATETIMEOFFSET() IS NOT NULL"):
        _noted("T-SQL's SYSDATETIMEOFFSET, the time with the server's offset", "sqlite", "mysql"),
    ("trino", "SELECT JSON_ARRAY_LENGTH(JSON_PARSE('[1, 2, 3]')) FROM vals WHERE id = 1"): _noted("JSON_ARRAY_LENGTH", "mysql"),
    # PostgreSQL's cast of '1.5' to an integer fails.
    # SQLite's cast of Snowflake's rounded number is of a ROUND, no longer the text itself.
    ("snowflake", "SELECT TRY_TO_NUMBER('12'), TRY_TO_NUMBER('-3') FROM vals WHERE id = 1"):
        _noted("TRY_CAST (CAST does not give NULL for values it cannot convert)", "sqlite"),
    ("oracle", "SELECT TO_DATE('2024-1-5', 'YYYY-MM-DD') FROM vals WHERE id = 1"):
        {"sqlite": "Generation error: parsing a date by a format is not supported in sqlite"},
}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE)


# Into targets where no test engine runs: by the target's rules.
WRITTEN = [
    ("postgres", "tsql", "SELECT ATAN2(x, y) FROM t", "SELECT ATN2(x, y) FROM t"),
    ("tsql", "fabric", "SELECT ATN2(x, y), SQUARE(x), CHOOSE(x, 1, 2) FROM t", "SELECT ATN2(x, y), SQUARE(x), CHOOSE(x, 1, 2) FROM t"),
    ("tsql", "oracle", "SELECT CHOOSE(x, 'a', 'b') FROM t", "SELECT CASE FLOOR(x) WHEN 1 THEN 'a' WHEN 2 THEN 'b' END FROM t"),
    ("tsql", "snowflake", "SELECT ATN2(x, y), SQUARE(x) FROM t", "SELECT ATAN2(x, y), POWER(x, 2) FROM t"),
    ("mysql", "duckdb", "SELECT MID(a, 2, 1) FROM t", "SELECT SUBSTRING(a, 2, 1) FROM t"),
    # Fabric divides integers as integers, and fails for a zero divisor, as T-SQL does.
    ("spark", "fabric", "SELECT TRY_DIVIDE(x, y), x / y FROM t",
     "SELECT (CAST(x AS FLOAT) / NULLIF(y, 0)), CAST(x AS FLOAT) / NULLIF(y, 0) FROM t"),
    ("duckdb", "fabric", "SELECT x / 2 FROM t", "SELECT CAST(x AS FLOAT) / 2 FROM t"),
    ("spark", "trino", "SELECT SIGNUM(x), ANY(x > 1), SOME(x > 1) FROM t", "SELECT SIGN(x), BOOL_OR(x > 1), BOOL_OR(x > 1) FROM t"),
    ("spark", "bigquery", "SELECT ANY(x > 1), STD(x) FROM t", "SELECT LOGICAL_OR(x > 1), STDDEV_SAMP(x) FROM t"),
    ("postgres", "bigquery", "SELECT BOOL_OR(x > 1), BOOL_AND(x > 1) FROM t", "SELECT LOGICAL_OR(x > 1), LOGICAL_AND(x > 1) FROM t"),
    # The writers' names of aggregates keep their DISTINCT and FILTER.
    ("postgres", "duckdb", "SELECT VAR_SAMP(x) FILTER (WHERE y > 1), BOOL_OR(b) FILTER (WHERE y > 1) FROM t",
     "SELECT VAR_SAMP(x) FILTER(WHERE y > 1), BOOL_OR(CAST(b AS BOOLEAN)) FILTER(WHERE y > 1) FROM t"),
    ("duckdb", "postgres", "SELECT VAR_POP(DISTINCT x), BIT_XOR(x) FILTER (WHERE y > 1) FROM t",
     "SELECT VAR_POP(DISTINCT x), BIT_XOR(x) FILTER(WHERE y > 1) FROM t"),
    ("duckdb", "bigquery", "SELECT BIT_OR(DISTINCT x), COUNT_IF(x > 1) FROM t",
     "SELECT BIT_OR(DISTINCT x), sum(CASE WHEN x > 1 THEN 1 WHEN NOT (x > 1) THEN 0 END) FROM t"),
    ("snowflake", "bigquery", "SELECT COUNT_IF(DISTINCT x > 1) FROM t", "SELECT COUNTIF(DISTINCT x > 1) FROM t"),
    ("hive", "spark", "SELECT STD(x), STDDEV(x), VARIANCE(x) FROM t", "SELECT STDDEV_POP(x), STDDEV_POP(x), VAR_POP(x) FROM t"),
    ("snowflake", "oracle", "SELECT BITAND(x, y) FROM t", "SELECT BITAND(x, y) FROM t"),
    ("oracle", "snowflake", "SELECT BITAND(x, y) FROM t", "SELECT BITAND(x, y) FROM t"),
    ("snowflake", "duckdb", "SELECT BITXOR(x, y), VARIANCE_POP(x) FROM t", "SELECT XOR(x, y), VAR_POP(x) FROM t"),
    ("oracle", "duckdb", "SELECT STATS_MODE(x) FROM t", "SELECT MODE(x) FROM t"),
    ("spark", "snowflake", "SELECT PERCENTILE(x, 0.5) FROM t",
     "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x NULLS FIRST) FROM t"),
    ("spark", "databricks", "SELECT PERCENTILE(x, 0.5) FROM t", "SELECT PERCENTILE(x, 0.5) FROM t"),
    ("sqlite", "duckdb", "SELECT LIKELY(x > 1) FROM t", "SELECT (x > 1) FROM t"),
    # The call's DISTINCT and FILTER go to the aggregate it is read as.
    ("spark", "postgres", "SELECT STD(DISTINCT x), ANY(x > 1) FILTER (WHERE y > 1) FROM t",
     "SELECT STDDEV_SAMP(DISTINCT x), BOOL_OR(x > 1) FILTER(WHERE y > 1) FROM t"),
    ("mysql", "postgres", "SELECT STD(x) FROM t", "SELECT STDDEV_POP(x) FROM t"),
    ("doris", "tsql", "SELECT STD(DISTINCT x) FROM t", "SELECT STDEVP(DISTINCT x) FROM t"),
    ("tidb", "starrocks", "SELECT STD(DISTINCT x) FROM t", "SELECT STD(DISTINCT x) FROM t"),
    # The call's comment stays in its place.
    ("mysql", "postgres", "SELECT MID(a, 2) /* c */, x FROM t", "SELECT SUBSTRING(a FROM 2) /* c */, x FROM t"),
    *[("sqlite", target, "SELECT TRIM(a, 'x') FROM t", "SELECT TRIM('x' FROM a) FROM t") for target in ("tsql", "fabric", "oracle")],
    # Redshift's JSON_PARSE, a SUPER value, is each target's JSON document.
    *[("redshift", target, "SELECT JSON_PARSE(a) FROM t", written)
      for target, written in (("postgres", "SELECT CAST(a AS JSON) FROM t"), ("duckdb", "SELECT JSON(a) FROM t"),
                              ("mysql", "SELECT JSON_EXTRACT(a, '$') FROM t"), ("sqlite", "SELECT JSON(a) FROM t"))],
    # ClickHouse's generateUUIDv7 is time-ordered, as DuckDB's UUIDV7 alone is.
    ("clickhouse", "duckdb", "SELECT generateUUIDv7(), generateUUIDv7(1)", "SELECT UUIDV7(), UUIDV7()"),
    # T-SQL's SYSDATETIME is the local time with a fraction: MySQL's six places, SQLite's three.
    ("tsql", "mysql", "SELECT SYSDATETIME()", "SELECT LOCALTIMESTAMP(6)"),
    ("tsql", "sqlite", "SELECT SYSDATETIME()", "SELECT STRFTIME('%Y-%m-%d %H:%M:%f', 'now')"),
    ("tsql", "postgres", "SELECT SYSDATETIMEOFFSET()", "SELECT CURRENT_TIMESTAMP"),
    # A date's text that names no day (past the month's end, a month 13) is the NULL every
    # lenient cast gives; a day's text is cast alike everywhere.
    ("tsql", "mysql", "SELECT TRY_CAST('2024-02-30' AS DATE), TRY_CONVERT(DATE, '2024-13-01')",
     "SELECT CAST(NULL AS DATE), CAST(NULL AS DATE)"),
    ("snowflake", "postgres", "SELECT TRY_CAST('2023-02-29' AS DATE), TRY_CAST('2024-02-29' AS DATE)",
     "SELECT CAST(NULL AS DATE), CAST('2024-02-29' AS DATE)"),
    ("bigquery", "sqlite", "SELECT SAFE_CAST('2023-02-29' AS DATE), SAFE_CAST('2024-02-29' AS DATE)",
     "SELECT NULL, DATE('2024-02-29')"),
    ("clickhouse", "postgres", "SELECT toDecimal64(2.5, 2), toDecimal128(-3, 0)",
     "SELECT CAST(2.5 AS DECIMAL(18, 2)), CAST(-3 AS DECIMAL(38, 0))"),
    ("tsql", "mysql", "SELECT TRY_CAST(NULL AS INT), TRY_CAST('+5' AS INT)", "SELECT CAST(NULL AS SIGNED), CAST('+5' AS SIGNED)"),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_written_as_the_targets_own_form(m, source, target, sql, text):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [text]


# Forms the target cannot run, kept and noted.
NOTED = [
    # Snowflake's ADD_MONTHS keeps a DATE a DATE, which DuckDB's sum makes a timestamp.
    ("snowflake", "duckdb", "SELECT ADD_MONTHS(d, 1) FROM t",
     "SELECT CASE WHEN LAST_DAY(d) = CAST(d AS DATE) THEN (d + INTERVAL 1 DAY) + INTERVAL 1 MONTH - INTERVAL 1 DAY "
     "ELSE d + INTERVAL 1 MONTH END FROM t",
     "a step by days or more of a value of unknown type, which the target's sum makes a timestamp where it is a DATE,"),
    # No date is spelled: February 29 of a year that is not a leap year.
    ("oracle", "sqlite", "SELECT TO_DATE('2023-02-29', 'YYYY-MM-DD')", "SELECT STR_TO_DATE('2023-02-29', '%Y-%m-%d')",
     "parsing a date by a format"),
    # BigQuery's percentile is a window function alone.
    ("spark", "bigquery", "SELECT PERCENTILE(x, 0.5) FROM t", "SELECT PERCENTILE(x, 0.5) FROM t", "PERCENTILE"),
    ("duckdb", "postgres", "SELECT MODE(x) OVER () FROM t", "SELECT MODE() WITHIN GROUP (ORDER BY x) OVER () FROM t",
     "an ordered-set aggregate over a window"),
    ("snowflake", "postgres", "SELECT MODE(x) FILTER (WHERE y > 1) FROM t", "SELECT MODE(x) FILTER(WHERE y > 1) FROM t",
     "MODE of distinct or filtered values"),
    # ClickHouse writes a decimal's, a float's or a DateTime64's text its own way (2.5 for 2.50).
    ("clickhouse", "duckdb", "SELECT arrayStringConcat(groupArray(n), ',') FROM t",
     "SELECT ARRAYSTRINGCONCAT(COALESCE(ARRAY_AGG(n) FILTER(WHERE n IS NOT NULL), []), ',') FROM t", "ARRAYSTRINGCONCAT"),
    # ClickHouse cuts the places past the scale off, where a cast rounds them.
    ("clickhouse", "duckdb", "SELECT toDecimal64(2.555, 2)", "SELECT TODECIMAL64(2.555, 2)", "TODECIMAL64"),
    # A namespace's and a name's UUID is always the same; only DuckDB computes it.
    ("snowflake", "postgres", "SELECT UUID_STRING('fe971b24-9572-4005-b22f-351e9c09274d', 'foo')",
     "SELECT GEN_RANDOM_UUID()", "UUID_STRING of a namespace and a name"),
    ("snowflake", "mysql", "SELECT UUID_STRING('fe971b24-9572-4005-b22f-351e9c09274d', n)", "SELECT UUID()",
     "UUID_STRING of a namespace and a name"),
    # A double's quotient by zero is an infinity, which SQLite's is not: a column's type does not show.
    ("trino", "sqlite", "SELECT TRY(x / 0) FROM t", "SELECT TRY(x / 0) FROM t", "TRY"),
    # SQLite reads a decimal as a double, exact to fifteen digits: a wider DECIMAL's places are not tested.
    ("tsql", "sqlite", "SELECT TRY_CAST('1.5' AS DECIMAL(20, 2))", "SELECT CAST('1.5' AS DECIMAL(20, 2))",
     "TRY_CAST (CAST does not give NULL for values it cannot convert)"),
]


# Oracle's week starts on the day its session's territory sets: written as America's Sunday,
# with the note naming that difference alone.
ORACLE_WEEK_STARTS = ("SELECT TRUNC(DATE '2024-03-06', 'DY'), TRUNC(DATE '2024-03-03', 'D'), "
                      "TRUNC(DATE '2024-03-09', 'day'), TRUNC(DATE '2024-03-06', 'DD') FROM vals WHERE id = 1")


@pytest.mark.parametrize("target", known_values.TARGETS)
def test_oracle_week_start_is_the_sunday_noted(m, value_table, target):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        [text] = m.transpile(ORACLE_WEEK_STARTS, read="oracle", write=target)
    assert [str(w.message) for w in caught] == [
        f"TRUNC to the first day of the week the session sets is not supported in "
        f"{'postgresql' if target == 'postgres' else target}"]
    found = known_values.normal_rows(value_table[target].execute(text), False, target == "sqlite")
    want = [(datetime.date(2024, 3, 3),) * 3 + (datetime.date(2024, 3, 6),)]
    assert found == known_values.expected_rows(want, False, target == "sqlite")


@pytest.mark.parametrize("source, target, sql, text, note", NOTED)
def test_kept_and_noted(m, source, target, sql, text, note):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert m.transpile(sql, read=source, write=target) == [text]
    assert [str(w.message) for w in caught] == [f"{note} is not supported in {'postgresql' if target == 'postgres' else target}"]
