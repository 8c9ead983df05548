"""Amazon Redshift over the sweep's tables, with a PostgreSQL text computing what Redshift's
manual says each form gives. Redshift compares VARCHARs without their trailing blanks: text
comparisons trim them, and groups, sorts and set operations use no text key (which of 'a' and
'a ' a group shows is not said). JSON functions are left out: the manual does not say plainly
what JSON_EXTRACT_PATH_TEXT gives for a path that is missing."""

from engines.sweep.sources.base import Form, Lit, Shape

SOURCE = "redshift"
REFERENCE = "postgres"

# No text is a sort or group key: trailing blanks do not count in comparisons.
KEYS = ("int", "num", "dbl", "date", "ts")

LEAVES = {
    "int": [("i", "i"), ("id", "id"), ("0", "0"), ("-1", "-1"), ("7", "7"), ("1000000", "1000000")],
    "num": [("n", "n"), ("2.5", "2.5"), ("-0.5", "-0.5"), ("1.25", "1.25")],
    "dbl": [("f", "f"), ("CAST(2.5 AS FLOAT8)", "CAST(2.5 AS DOUBLE PRECISION)"),
            ("CAST(-0.5 AS DOUBLE PRECISION)", "CAST(-0.5 AS DOUBLE PRECISION)")],
    # No literal with trailing blanks: whether a literal is a CHAR, whose blanks LEN leaves out,
    # is not said.
    "text": [("s", "s"), ("g", "g"), ("''", "CAST('' AS TEXT)"), ("'abc'", "CAST('abc' AS TEXT)"),
             ("'MiXeD'", "CAST('MiXeD' AS TEXT)"), ("'a,b,c'", "CAST('a,b,c' AS TEXT)")],
    "date": [("d", "d"), ("DATE '2024-02-29'", "DATE '2024-02-29'"), ("DATE '2023-12-31'", "DATE '2023-12-31'"),
             ("DATE '2024-01-31'", "DATE '2024-01-31'")],
    "ts": [("ts", "ts"), ("TIMESTAMP '2024-02-29 12:00:00'", "TIMESTAMP '2024-02-29 12:00:00'"),
           ("TIMESTAMP '2023-12-31 23:59:59'", "TIMESTAMP '2023-12-31 23:59:59'")],
    "bool": [("b", "b"), ("TRUE", "TRUE"), ("FALSE", "FALSE")],
}

_DIVISORS = Lit(("2", "2"), ("-4", "-4"), ("3", "3"))
_LENGTHS = Lit(("0", "0"), ("2", "2"), ("5", "5"))
_NEEDLES = Lit(("'a'", "'a'"), ("'b'", "'b'"), ("' '", "' '"), ("'ab'", "'ab'"))
_PLACES = Lit(("0", "0"), ("1", "1"), ("-1", "-1"))
_MONTHS_LATER = "({0} + {1} * INTERVAL '1 month')"
_COMPARISONS = Lit(("=", "="), ("<>", "<>"), ("<", "<"), (">=", ">="), ("!=", "<>"))


def _last_day(date):
    return f"CAST(DATE_TRUNC('month', {date}) + INTERVAL '1 month' - INTERVAL '1 day' AS DATE)"



FORMS = [
    Form("+ of ints", "int", ("int", "int"), "({0} + {1})", "({0} + {1})", weight=2),
    Form("- of decimals", "num", ("num", "num"), "({0} - {1})", "({0} - {1})"),
    Form("* of doubles", "dbl", ("dbl", "dbl"), "({0} * {1})", "({0} * {1})"),
    Form("* by a small int", "int", ("int", Lit(("2", "2"), ("-3", "-3"))), "({0} * {1})", "({0} * {1})",
         why="an INTEGER past 2^31 is an overflow error"),
    # Integer division truncates toward zero.
    Form("/ of ints", "int", ("int", _DIVISORS), "({0} / {1})", "({0} / {1})", weight=2),
    Form("/ of doubles", "dbl", ("dbl", _DIVISORS), "({0} / {1})", "({0} / {1})"),
    Form("% of ints", "int", ("int", _DIVISORS), "({0} % {1})", "({0} % {1})"),
    Form("MOD", "int", ("int", _DIVISORS), "MOD({0}, {1})", "MOD({0}, {1})"),
    Form("unary -", "num", ("num",), "(-({0}))", "(-({0}))"),
    Form("|| of texts", "text", ("text", "text"), "({0} || {1})", "({0} || {1})", weight=2),
    Form("comparison of ints", "bool", ("int", _COMPARISONS, "int"), "({0} {1} {2})", "({0} {1} {2})", weight=2),
    # Trailing blanks are not significant when VARCHARs are compared.
    Form("comparison of texts", "bool", ("text", _COMPARISONS, "text"), "({0} {1} {2})",
         "(RTRIM({0}) {1} RTRIM({2}))"),
    Form("comparison of dates", "bool", ("date", _COMPARISONS, "date"), "({0} {1} {2})", "({0} {1} {2})"),
    Form("AND", "bool", ("bool", "bool"), "({0} AND {1})", "({0} AND {1})"),
    Form("OR", "bool", ("bool", "bool"), "({0} OR {1})", "({0} OR {1})"),
    Form("NOT", "bool", ("bool",), "(NOT ({0}))", "(NOT ({0}))"),
    Form("IS NULL", "bool", ("text",), "({0} IS NULL)", "({0} IS NULL)"),
    Form("BETWEEN", "bool", ("int", "int", "int"), "({0} BETWEEN {1} AND {2})", "({0} BETWEEN {1} AND {2})"),
    Form("IN list", "bool", ("int",), "({0} IN (0, 2, 7))", "({0} IN (0, 2, 7))"),
    Form("LIKE", "bool", ("text", Lit(("'a%'", "'a%'"), ("'%b%'", "'%b%'"), ("'_b%'", "'_b%'"))),
         "({0} LIKE {1})", "({0} LIKE {1})"),
    Form("ILIKE", "bool", ("text", Lit(("'a%'", "'a%'"), ("'%B%'", "'%B%'"))), "({0} ILIKE {1})", "({0} ILIKE {1})"),
    Form("~", "bool", ("text", Lit(("'^a'", "'^a'"), ("'[A-Z]'", "'[A-Z]'"))), "({0} ~ {1})", "({0} ~ {1})"),
    # conditional
    Form("CASE", "int", ("bool", "int", "int"), "CASE WHEN {0} THEN {1} ELSE {2} END",
         "CASE WHEN {0} THEN {1} ELSE {2} END", weight=2),
    Form("NVL", "text", ("text", "text"), "NVL({0}, {1})", "COALESCE({0}, {1})"),
    Form("NVL2", "int", ("text", "int", "int"), "NVL2({0}, {1}, {2})",
         "CASE WHEN {0} IS NOT NULL THEN {1} ELSE {2} END"),
    Form("COALESCE", "date", ("date", "date"), "COALESCE({0}, {1})", "COALESCE({0}, {1})"),
    Form("NULLIF", "int", ("int", "int"), "NULLIF({0}, {1})", "NULLIF({0}, {1})"),
    Form("DECODE", "text", ("int", "text"), "DECODE({0}, 7, 'seven', 0, 'zero', {1})",
         "CASE {0} WHEN 7 THEN 'seven' WHEN 0 THEN 'zero' ELSE {1} END"),
    # GREATEST and LEAST pass over NULLs.
    Form("GREATEST", "int", ("int", "int"), "GREATEST({0}, {1})", "GREATEST({0}, {1})"),
    Form("LEAST", "date", ("date", "date"), "LEAST({0}, {1})", "LEAST({0}, {1})"),
    # text
    Form("UPPER", "text", ("text",), "UPPER({0})", "UPPER({0})"),
    Form("LOWER", "text", ("text",), "LOWER({0})", "LOWER({0})"),
    # LEN counts a VARCHAR's trailing blanks.
    Form("LEN", "int", ("text",), "LEN({0})", "CHAR_LENGTH({0})", weight=2),
    Form("OCTET_LENGTH", "int", ("text",), "OCTET_LENGTH({0})", "OCTET_LENGTH({0})"),
    Form("TRIM", "text", ("text",), "TRIM({0})", "TRIM({0})"),
    Form("BTRIM", "text", ("text",), "BTRIM({0}, 'a')", "BTRIM({0}, 'a')"),
    Form("LTRIM", "text", ("text",), "LTRIM({0})", "LTRIM({0})"),
    Form("RTRIM", "text", ("text",), "RTRIM({0})", "RTRIM({0})"),
    Form("LPAD", "text", ("text", _LENGTHS), "LPAD({0}, {1}, '*')", "LPAD({0}, {1}, '*')"),
    Form("RPAD", "text", ("text", _LENGTHS), "RPAD({0}, {1}, 'ab')", "RPAD({0}, {1}, 'ab')"),
    Form("REPLACE", "text", ("text", Lit(("'a'", "'a'"), ("' '", "' '"))), "REPLACE({0}, {1}, 'x')",
         "REPLACE({0}, {1}, 'x')"),
    Form("TRANSLATE", "text", ("text",), "TRANSLATE({0}, 'abc', 'x')", "TRANSLATE({0}, 'abc', 'x')"),
    Form("REVERSE", "text", ("text",), "REVERSE({0})", "REVERSE({0})"),
    Form("REPLICATE", "text", ("text", Lit(("0", "0"), ("2", "2"))), "REPLICATE({0}, {1})", "REPEAT({0}, {1})"),
    Form("CHARINDEX", "int", (_NEEDLES, "text"), "CHARINDEX({0}, {1})", "STRPOS({1}, {0})"),
    Form("STRPOS", "int", ("text", _NEEDLES), "STRPOS({0}, {1})", "STRPOS({0}, {1})"),
    Form("LEFT", "text", ("text", _LENGTHS), "LEFT({0}, {1})", "LEFT({0}, {1})"),
    Form("RIGHT", "text", ("text", _LENGTHS), "RIGHT({0}, {1})", "RIGHT({0}, {1})"),
    # A start before the first character shortens the part, as the standard's SUBSTRING does.
    Form("SUBSTRING", "text", ("text", Lit(("1", "1"), ("2", "2"), ("0", "0"), ("-2", "-2")), _LENGTHS),
         "SUBSTRING({0}, {1}, {2})", "SUBSTRING({0} FROM {1} FOR {2})", weight=2),
    # A part past the last is empty.
    Form("SPLIT_PART", "text", ("text", Lit(("1", "1"), ("2", "2"), ("4", "4"))), "SPLIT_PART({0}, ',', {1})",
         "SPLIT_PART({0}, ',', {1})"),
    # CONCAT is NULL when either text is.
    Form("CONCAT", "text", ("text", "text"), "CONCAT({0}, {1})", "({0} || {1})"),
    Form("INITCAP", "text", ("text",), "INITCAP({0})", "INITCAP({0})"),
    Form("MD5", "text", ("text",), "MD5({0})", "MD5({0})"),
    Form("REGEXP_REPLACE", "text", ("text", Lit(("'[ab]'", "'[ab]'"), ("' +'", "' +'"))),
         "REGEXP_REPLACE({0}, {1}, '#')", "REGEXP_REPLACE({0}, {1}, '#', 'g')"),
    # No match is an empty text.
    Form("REGEXP_SUBSTR", "text", ("text",), "REGEXP_SUBSTR({0}, '[a-z]+')",
         "CASE WHEN {0} IS NOT NULL THEN COALESCE(SUBSTRING({0} FROM '[a-z]+'), '') END"),
    Form("REGEXP_COUNT", "int", ("text",), "REGEXP_COUNT({0}, '[ab]')", "REGEXP_COUNT({0}, '[ab]')"),
    Form("REGEXP_INSTR", "int", ("text",), "REGEXP_INSTR({0}, 'b')", "REGEXP_INSTR({0}, 'b')"),
    Form("ASCII", "int", ("text",), "ASCII({0})", "ASCII({0})"),
    # numbers
    Form("ABS", "num", ("num",), "ABS({0})", "ABS({0})"),
    # A decimal's half rounds away from zero; a double's rounding is not said: none drawn.
    Form("ROUND", "num", ("num", _PLACES), "ROUND({0}, {1})", "ROUND({0}, {1})", weight=2),
    Form("TRUNC", "num", ("num", _PLACES), "TRUNC({0}, {1})", "TRUNC({0}, {1})"),
    Form("CEILING", "num", ("num",), "CEILING({0})", "CEILING({0})"),
    Form("FLOOR", "dbl", ("dbl",), "FLOOR({0})", "FLOOR({0})"),
    Form("POWER", "dbl", ("dbl",), "POWER({0}, 2)", "POWER({0}, 2)"),
    Form("SQRT", "dbl", ("dbl",), "SQRT(ABS({0}))", "SQRT(ABS({0}))"),
    Form("CBRT", "dbl", ("dbl",), "CBRT({0})", "CBRT({0})"),
    Form("LN", "dbl", ("num",), "LN(ABS({0}) + 1)", "LN(ABS({0}) + 1)"),
    # LOG is base 10.
    Form("LOG", "dbl", ("int",), "LOG(ABS({0}) + 1)", "LOG(ABS({0}) + 1)"),
    Form("SIGN", "int", ("int",), "SIGN({0})", "CAST(SIGN({0}) AS INT)"),
    # casts
    Form("CAST int AS VARCHAR", "text", ("int",), "CAST({0} AS VARCHAR)", "CAST({0} AS TEXT)"),
    # :: binds before a sign: -0.5::VARCHAR would be the negation of a text.
    Form(":: decimal AS VARCHAR", "text", ("num",), "({0})::VARCHAR", "CAST({0} AS TEXT)"),
    Form("CAST date AS VARCHAR", "text", ("date",), "CAST({0} AS VARCHAR)", "CAST({0} AS TEXT)"),
    Form("CAST timestamp AS VARCHAR", "text", ("ts",), "CAST({0} AS VARCHAR)", "CAST({0} AS TEXT)"),
    Form("CAST text AS INT", "int", (Lit(("'12'", "'12'"), ("'-3'", "'-3'")),), "CAST({0} AS INT)", "CAST({0} AS INT)"),
    Form("CAST int AS DECIMAL", "num", ("int",), "CAST({0} AS DECIMAL(12, 2))", "CAST({0} AS DECIMAL(12, 2))"),
    Form("CAST timestamp AS DATE", "date", ("ts",), "CAST({0} AS DATE)", "CAST({0} AS DATE)"),
    Form("TO_CHAR", "text", ("ts", Lit(("'YYYY-MM-DD HH24:MI:SS'", "'YYYY-MM-DD HH24:MI:SS'"),
                                      ("'DD/MM/YYYY'", "'DD/MM/YYYY'"), ("'YYYYMM'", "'YYYYMM'"))),
         "TO_CHAR({0}, {1})", "TO_CHAR({0}, {1})"),
    Form("TO_DATE", "date", (Lit(("'2024-02-29'", "'2024-02-29'"), ("'1999-12-31'", "'1999-12-31'")),),
         "TO_DATE({0}, 'YYYY-MM-DD')", "TO_DATE({0}, 'YYYY-MM-DD')"),
    # dates: DATEADD and ADD_MONTHS give a TIMESTAMP.
    Form("DATEADD day", "ts", ("date", Lit(("1", "1"), ("-1", "-1"), ("366", "366"))), "DATEADD(day, {1}, {0})",
         "CAST({0} + {1} AS TIMESTAMP)"),
    # A day past the new month's end is cut to it.
    Form("DATEADD month", "ts", ("date", Lit(("1", "1"), ("-1", "-1"), ("13", "13"))), "DATEADD(month, {1}, {0})",
         "CAST({0} + {1} * INTERVAL '1 month' AS TIMESTAMP)"),
    # From a month's last day, the new month's last day.
    Form("ADD_MONTHS", "ts", ("date", Lit(("1", "1"), ("-1", "-1"), ("12", "12"))), "ADD_MONTHS({0}, {1})",
         f"CAST(CASE WHEN {{0}} = {_last_day('{0}')} THEN {_last_day(_MONTHS_LATER)} "
         f"ELSE {_MONTHS_LATER} END AS TIMESTAMP)"),
    # DATEDIFF counts the boundaries of the part crossed.
    Form("DATEDIFF day", "int", ("date", "date"), "DATEDIFF(day, {0}, {1})", "({1} - {0})"),
    Form("DATEDIFF month", "int", ("date", "date"), "DATEDIFF(month, {0}, {1})",
         "CAST(((EXTRACT(YEAR FROM {1}) - EXTRACT(YEAR FROM {0})) * 12 + EXTRACT(MONTH FROM {1}) - EXTRACT(MONTH FROM {0})) AS INT)"),
    Form("DATEDIFF year", "int", ("ts", "ts"), "DATEDIFF(year, {0}, {1})",
         "CAST((EXTRACT(YEAR FROM {1}) - EXTRACT(YEAR FROM {0})) AS INT)"),
    Form("DATE_TRUNC", "ts", ("ts", Lit(("'month'", "'month'"), ("'day'", "'day'"), ("'hour'", "'hour'"),
                                       ("'week'", "'week'"))),
         "DATE_TRUNC({1}, {0})", "DATE_TRUNC({1}, {0})"),
    Form("TRUNC of a timestamp", "date", ("ts",), "TRUNC({0})", "CAST({0} AS DATE)"),
    # Sunday is 0; DATE_PART gives a DOUBLE PRECISION.
    Form("DATE_PART dow", "dbl", ("date",), "DATE_PART(dow, {0})", "CAST(EXTRACT(DOW FROM {0}) AS DOUBLE PRECISION)"),
    Form("EXTRACT", "int", ("date", Lit(("YEAR", "YEAR"), ("MONTH", "MONTH"), ("DAY", "DAY"), ("QUARTER", "QUARTER"),
                                        ("DOY", "DOY"), ("WEEK", "WEEK"))),
         "CAST(EXTRACT({1} FROM {0}) AS INT)", "CAST(EXTRACT({1} FROM {0}) AS INT)"),
    Form("LAST_DAY", "date", ("date",), "LAST_DAY({0})", _last_day("{0}")),
    Form("NEXT_DAY", "date", ("date",), "NEXT_DAY({0}, 'Monday')",
         "({0} + ((7 - CAST(EXTRACT(ISODOW FROM {0}) AS INT)) % 7 + 1))"),
    Form("date + int", "date", ("date", Lit(("1", "1"), ("-30", "-30"))), "({0} + {1})", "({0} + {1})"),
    Form("date - date", "int", ("date", "date"), "({0} - {1})", "({0} - {1})"),
    Form("DATE_CMP", "int", ("date", "date"), "DATE_CMP({0}, {1})", "CAST(SIGN({0} - {1}) AS INT)"),
    Form("timestamp + INTERVAL", "ts", ("ts", Lit(("INTERVAL '1 day'", "INTERVAL '1 day'"),
                                                  ("INTERVAL '90 minutes'", "INTERVAL '90 minutes'"))),
         "({0} + {1})", "({0} + {1})"),
]


# Aggregates (drawn in {aggregates} and {having}) and window functions (in {windows}). An
# aggregate over an ordered window takes a frame clause; FIRST_VALUE does too.
CALLS = [
    Form("COUNT(*)", "int", (), "COUNT(*)", "COUNT(*)", scope="aggregate"),
    Form("COUNT", "int", ("comparable",), "COUNT({0})", "COUNT({0})", scope="aggregate"),
    Form("COUNT(DISTINCT)", "int", ("ordered",), "COUNT(DISTINCT {0})", "COUNT(DISTINCT {0})", scope="aggregate"),
    Form("SUM", "number", ("same",), "SUM({0})", "SUM({0})", scope="aggregate", weight=2),
    # AVG of integers is an integer, its fraction cut off.
    Form("AVG of integers", "int", ("int",), "AVG({0})", "CAST(TRUNC(AVG({0})) AS BIGINT)", scope="aggregate"),
    Form("AVG of doubles", "dbl", ("dbl",), "AVG({0})", "AVG({0})", scope="aggregate"),
    Form("MIN", "ordered", ("same",), "MIN({0})", "MIN({0})", scope="aggregate"),
    Form("MAX", "ordered", ("same",), "MAX({0})", "MAX({0})", scope="aggregate"),
    Form("BOOL_AND", "bool", ("bool",), "BOOL_AND({0})", "BOOL_AND({0})", scope="aggregate"),
    Form("BOOL_OR", "bool", ("bool",), "BOOL_OR({0})", "BOOL_OR({0})", scope="aggregate"),
    Form("LISTAGG", "text", ("text",), "LISTAGG({0}, ',') WITHIN GROUP (ORDER BY id)",
         "STRING_AGG({0}, ',' ORDER BY id)", scope="aggregate"),
    # MEDIAN interpolates, as PERCENTILE_CONT does (of doubles: the type of an integer's median is
    # left open).
    Form("MEDIAN", "dbl", ("dbl",), "MEDIAN({0})", "PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY {0})",
         scope="aggregate"),
    Form("STDDEV_SAMP", "dbl", ("dbl",), "STDDEV_SAMP({0})", "STDDEV_SAMP({0})", scope="aggregate"),
    Form("VAR_POP", "dbl", ("dbl",), "VAR_POP({0})", "VAR_POP({0})", scope="aggregate"),
    Form("ROW_NUMBER", "int", ("order key",), "ROW_NUMBER() OVER (ORDER BY {0}, id)",
         "ROW_NUMBER() OVER (ORDER BY {0}, id)", scope="window", weight=2),
    Form("ROW_NUMBER descending", "int", ("order key",), "ROW_NUMBER() OVER (ORDER BY {0} DESC, id)",
         "ROW_NUMBER() OVER (ORDER BY {0} DESC, id)", scope="window"),
    Form("RANK", "int", ("order key", "order key"), "RANK() OVER (PARTITION BY {0} ORDER BY {1})",
         "RANK() OVER (PARTITION BY {0} ORDER BY {1})", scope="window"),
    Form("DENSE_RANK", "int", ("order key",), "DENSE_RANK() OVER (ORDER BY {0} DESC)",
         "DENSE_RANK() OVER (ORDER BY {0} DESC)", scope="window"),
    Form("NTILE", "int", ("order key",), "NTILE(3) OVER (ORDER BY {0}, id)", "NTILE(3) OVER (ORDER BY {0}, id)",
         scope="window"),
    Form("PERCENT_RANK", "dbl", ("order key",), "PERCENT_RANK() OVER (ORDER BY {0})",
         "PERCENT_RANK() OVER (ORDER BY {0})", scope="window"),
    Form("CUME_DIST", "dbl", ("order key",), "CUME_DIST() OVER (ORDER BY {0} DESC)",
         "CUME_DIST() OVER (ORDER BY {0} DESC)", scope="window"),
    Form("LAG", "comparable", ("same", "order key"), "LAG({0}) OVER (ORDER BY {1}, id)",
         "LAG({0}) OVER (ORDER BY {1}, id)", scope="window", weight=2),
    Form("LEAD by 2", "comparable", ("same", "order key"), "LEAD({0}, 2) OVER (ORDER BY {1}, id)",
         "LEAD({0}, 2) OVER (ORDER BY {1}, id)", scope="window"),
    Form("running SUM", "number", ("same", "order key"), "SUM({0}) OVER (ORDER BY {1}, id ROWS UNBOUNDED PRECEDING)",
         "SUM({0}) OVER (ORDER BY {1}, id ROWS UNBOUNDED PRECEDING)", scope="window"),
    Form("SUM over a partition", "number", ("same", "order key"), "SUM({0}) OVER (PARTITION BY {1})",
         "SUM({0}) OVER (PARTITION BY {1})", scope="window"),
    Form("FIRST_VALUE", "comparable", ("same", "order key"),
         "FIRST_VALUE({0}) OVER (ORDER BY {1}, id ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)",
         "FIRST_VALUE({0}) OVER (ORDER BY {1}, id ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)", scope="window"),
    Form("framed AVG", "dbl", ("dbl", Lit("ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING", "ROWS BETWEEN 2 PRECEDING AND 1 PRECEDING")),
         "AVG({0}) OVER (ORDER BY id {1})", "AVG({0}) OVER (ORDER BY id {1})", scope="window"),
]
FORMS += CALLS

_ROWS = "SELECT id, {select} FROM t"
SHAPES = [
    Shape("key groups", "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} ORDER BY k",
          "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} ORDER BY k", weight=3),
    Shape("key groups having", "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} HAVING {having} ORDER BY k DESC",
          "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} HAVING {having} ORDER BY k DESC"),
    Shape("aggregates of rows", "SELECT {aggregates} FROM t WHERE {where}", "SELECT {aggregates} FROM t WHERE {where}",
          weight=2),
    Shape("windows", "SELECT id, {windows} FROM t ORDER BY id", "SELECT id, {windows} FROM t ORDER BY id", weight=3),
    Shape("rows", f"{_ROWS} ORDER BY id", f"{_ROWS} ORDER BY id"),
    Shape("filtered rows", f"{_ROWS} WHERE {{where}} ORDER BY id", f"{_ROWS} WHERE {{where}} ORDER BY id"),
    Shape("top", "SELECT TOP 3 id, {select} FROM t ORDER BY id", f"{_ROWS} ORDER BY id LIMIT 3"),
    Shape("limit offset", f"{_ROWS} ORDER BY id LIMIT 4 OFFSET 2", f"{_ROWS} ORDER BY id LIMIT 4 OFFSET 2"),
    # NULLs last ascending, first descending; keys are not texts (see above).
    Shape("sorted ascending", "SELECT id, {int} AS k FROM t ORDER BY k, id", "SELECT id, {int} AS k FROM t ORDER BY k, id"),
    Shape("sorted descending", "SELECT id, {date} AS k FROM t ORDER BY k DESC, id LIMIT 6",
          "SELECT id, {date} AS k FROM t ORDER BY k DESC, id LIMIT 6"),
    Shape("distinct", "SELECT DISTINCT {int} AS k FROM t ORDER BY k", "SELECT DISTINCT {int} AS k FROM t ORDER BY k"),
    Shape("common table", "WITH c AS (SELECT id, {select} FROM t WHERE {where}) SELECT * FROM c ORDER BY id",
          "WITH c AS (SELECT id, {select} FROM t WHERE {where}) SELECT * FROM c ORDER BY id"),
    Shape("groups", "SELECT d, COUNT(*) AS a0, SUM({int}) AS a1, MAX({num}) AS a2 FROM t GROUP BY d ORDER BY d",
          "SELECT d, COUNT(*) AS a0, SUM({int}) AS a1, MAX({num}) AS a2 FROM t GROUP BY d ORDER BY d", weight=2),
    Shape("groups having", "SELECT b, MIN({date}) AS a0 FROM t GROUP BY b HAVING COUNT(*) > 2 ORDER BY b",
          "SELECT b, MIN({date}) AS a0 FROM t GROUP BY b HAVING COUNT(*) > 2 ORDER BY b"),
    Shape("aggregates", "SELECT COUNT(*), COUNT({int}), SUM({num}), AVG({dbl}), MIN({date}), MAX({ts}) FROM t",
          "SELECT COUNT(*), COUNT({int}), SUM({num}), AVG({dbl}), MIN({date}), MAX({ts}) FROM t", weight=2),
    Shape("boolean aggregates", "SELECT BOOL_AND({bool}), BOOL_OR({where}), COUNT(DISTINCT {int}) FROM t",
          "SELECT BOOL_AND({bool}), BOOL_OR({where}), COUNT(DISTINCT {int}) FROM t"),
    # MEDIAN interpolates, as PERCENTILE_CONT does; STDDEV and VARIANCE are the sample's.
    Shape("median", "SELECT MEDIAN({dbl}), PERCENTILE_CONT(0.25) WITHIN GROUP (ORDER BY i), STDDEV({num}), VARIANCE(f) FROM t",
          "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY {dbl}), PERCENTILE_CONT(0.25) WITHIN GROUP (ORDER BY i), "
          "STDDEV_SAMP({num}), VAR_SAMP(f) FROM t"),
    Shape("listagg", "SELECT b, LISTAGG(s, '|') WITHIN GROUP (ORDER BY id) AS a0 FROM t GROUP BY b ORDER BY b",
          "SELECT b, STRING_AGG(s, '|' ORDER BY id) AS a0 FROM t GROUP BY b ORDER BY b"),
    Shape("rollup", "SELECT b, GROUPING(b) AS gb, COUNT(*) AS c, SUM({int}) AS a FROM t GROUP BY ROLLUP (b) ORDER BY gb, b",
          "SELECT b, GROUPING(b) AS gb, COUNT(*) AS c, SUM({int}) AS a FROM t GROUP BY ROLLUP (b) ORDER BY gb, b"),
    # An aggregate over an ordered window takes a frame clause.
    Shape("ranking windows",
          "SELECT id, ROW_NUMBER() OVER (PARTITION BY b ORDER BY id) AS w0, RANK() OVER (ORDER BY {int}) AS w1, "
          "DENSE_RANK() OVER (ORDER BY {date} DESC) AS w2, "
          "SUM({int}) OVER (PARTITION BY b ORDER BY id ROWS UNBOUNDED PRECEDING) AS w3 FROM t ORDER BY id",
          "SELECT id, ROW_NUMBER() OVER (PARTITION BY b ORDER BY id) AS w0, RANK() OVER (ORDER BY {int}) AS w1, "
          "DENSE_RANK() OVER (ORDER BY {date} DESC) AS w2, "
          "SUM({int}) OVER (PARTITION BY b ORDER BY id ROWS UNBOUNDED PRECEDING) AS w3 FROM t ORDER BY id", weight=2),
    Shape("offset windows",
          "SELECT id, LAG({text}) OVER (ORDER BY id) AS w0, LEAD({int}, 2) OVER (ORDER BY id) AS w1, "
          "FIRST_VALUE({date}) OVER (PARTITION BY b ORDER BY id ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS w2 "
          "FROM t ORDER BY id",
          "SELECT id, LAG({text}) OVER (ORDER BY id) AS w0, LEAD({int}, 2) OVER (ORDER BY id) AS w1, "
          "FIRST_VALUE({date}) OVER (PARTITION BY b ORDER BY id ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS w2 "
          "FROM t ORDER BY id"),
    Shape("framed windows",
          "SELECT id, SUM({num}) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) AS w0, "
          "MAX({ts}) OVER (PARTITION BY b) AS w1, NTILE(3) OVER (ORDER BY id) AS w2, "
          "AVG({dbl}) OVER (ORDER BY id ROWS BETWEEN 2 PRECEDING AND CURRENT ROW) AS w3 FROM t ORDER BY id",
          "SELECT id, SUM({num}) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) AS w0, "
          "MAX({ts}) OVER (PARTITION BY b) AS w1, NTILE(3) OVER (ORDER BY id) AS w2, "
          "AVG({dbl}) OVER (ORDER BY id ROWS BETWEEN 2 PRECEDING AND CURRENT ROW) AS w3 FROM t ORDER BY id"),
    Shape("qualify", "SELECT id, b, {select} FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY b ORDER BY id) <= 2 ORDER BY id",
          "SELECT id, b, {select} FROM t WHERE id IN (SELECT id FROM (SELECT id, ROW_NUMBER() OVER "
          "(PARTITION BY b ORDER BY id) AS rn FROM t) q WHERE rn <= 2) ORDER BY id"),
    Shape("union", "SELECT i AS v FROM t WHERE {where} UNION SELECT k FROM u ORDER BY v",
          "SELECT i AS v FROM t WHERE {where} UNION SELECT k FROM u ORDER BY v"),
    Shape("union all", "SELECT {int} AS v FROM t UNION ALL SELECT k FROM u ORDER BY v DESC",
          "SELECT {int} AS v FROM t UNION ALL SELECT k FROM u ORDER BY v DESC"),
    Shape("intersect", "SELECT i AS v FROM t INTERSECT SELECT k FROM u ORDER BY v",
          "SELECT i AS v FROM t INTERSECT SELECT k FROM u ORDER BY v"),
    Shape("minus", "SELECT {int} AS v FROM t MINUS SELECT k FROM u ORDER BY v",
          "SELECT {int} AS v FROM t EXCEPT SELECT k FROM u ORDER BY v"),
    Shape("in subquery", f"{_ROWS} WHERE i IN (SELECT k FROM u) ORDER BY id",
          f"{_ROWS} WHERE i IN (SELECT k FROM u) ORDER BY id"),
    Shape("not exists", f"{_ROWS} WHERE NOT EXISTS (SELECT 1 FROM u WHERE u.k = t.i) ORDER BY id",
          f"{_ROWS} WHERE NOT EXISTS (SELECT 1 FROM u WHERE u.k = t.i) ORDER BY id"),
    Shape("scalar subquery", "SELECT id, (SELECT MAX(k) FROM u WHERE u.k < t.i) AS c0 FROM t ORDER BY id",
          "SELECT id, (SELECT MAX(k) FROM u WHERE u.k < t.i) AS c0 FROM t ORDER BY id"),
    Shape("join", "SELECT t.id, u.k, {select} FROM t JOIN u ON t.i = u.k ORDER BY t.id, u.v",
          "SELECT t.id, u.k, {select} FROM t JOIN u ON t.i = u.k ORDER BY t.id, u.v"),
    Shape("update then select", "UPDATE t_copy SET i = {int} WHERE {where}; SELECT * FROM t_copy ORDER BY id",
          "UPDATE t_copy SET i = {int} WHERE {where}; SELECT * FROM t_copy ORDER BY id", data_change=True, setup="t"),
    # UPDATE ... FROM takes any one of several matching rows: the source has one row a key.
    Shape("update from then select",
          "UPDATE t_copy SET s = src.v FROM (SELECT k, MAX(v) AS v FROM u GROUP BY k) src WHERE t_copy.i = src.k; "
          "SELECT * FROM t_copy ORDER BY id",
          "UPDATE t_copy SET s = src.v FROM (SELECT k, MAX(v) AS v FROM u GROUP BY k) src WHERE t_copy.i = src.k; "
          "SELECT * FROM t_copy ORDER BY id", data_change=True, setup="t"),
    Shape("delete using then select", "DELETE FROM t_copy USING u WHERE t_copy.i = u.k AND {where}; "
          "SELECT * FROM t_copy ORDER BY id",
          "DELETE FROM t_copy USING u WHERE t_copy.i = u.k AND {where}; SELECT * FROM t_copy ORDER BY id",
          data_change=True, setup="t"),
    # Redshift's MERGE has one WHEN MATCHED and one WHEN NOT MATCHED, without conditions, and fails
    # when two source rows meet one target row.
    Shape("merge then select",
          "MERGE INTO t_copy USING u ON t_copy.id = u.k AND u.v <> 'Q' WHEN MATCHED THEN UPDATE SET s = u.v "
          "WHEN NOT MATCHED THEN INSERT (id, i, s) VALUES (100 + u.k, u.k, u.v); SELECT * FROM t_copy ORDER BY id",
          "MERGE INTO t_copy USING u ON t_copy.id = u.k AND u.v <> 'Q' WHEN MATCHED THEN UPDATE SET s = u.v "
          "WHEN NOT MATCHED THEN INSERT (id, i, s) VALUES (100 + u.k, u.k, u.v); SELECT * FROM t_copy ORDER BY id",
          data_change=True, setup="t"),
]
