"""Trino over the sweep's tables, with a PostgreSQL text computing what Trino's manual says each
form gives. Trino sorts NULLs last in either direction, fails on integer overflow and division
by zero (the values drawn keep clear of both), and runs UPDATE, DELETE and MERGE on connectors
that write rows (Iceberg, Delta Lake, Hive ACID): the shapes take t_copy to be such a table."""

from engines.sweep.sources.base import KIND_SETS, Form, Lit, Shape

SOURCE = "trino"
REFERENCE = "postgres"

LEAVES = {
    "int": [("i", "i"), ("id", "id"), ("0", "0"), ("-1", "-1"), ("7", "7"), ("1000000", "1000000")],
    "num": [("n", "n"), ("2.5", "2.5"), ("-0.5", "-0.5"), ("1.25", "1.25")],
    "dbl": [("f", "f"), ("DOUBLE '2.5'", "CAST(2.5 AS DOUBLE PRECISION)"), ("-0.5E0", "CAST(-0.5 AS DOUBLE PRECISION)")],
    "text": [("s", "s"), ("g", "g"), ("''", "CAST('' AS TEXT)"), ("'abc'", "CAST('abc' AS TEXT)"),
             ("'ab  '", "CAST('ab  ' AS TEXT)"), ("'MiXeD'", "CAST('MiXeD' AS TEXT)"),
             ("'a,b,c'", "CAST('a,b,c' AS TEXT)")],
    "date": [("d", "d"), ("DATE '2024-02-29'", "DATE '2024-02-29'"), ("DATE '2023-12-31'", "DATE '2023-12-31'"),
             ("DATE '2024-01-31'", "DATE '2024-01-31'")],
    "ts": [("ts", "ts"), ("TIMESTAMP '2024-02-29 12:00:00'", "TIMESTAMP '2024-02-29 12:00:00'"),
           ("TIMESTAMP '2023-12-31 23:59:59'", "TIMESTAMP '2023-12-31 23:59:59'")],
    "bool": [("b", "b"), ("TRUE", "TRUE"), ("FALSE", "FALSE")],
    # j is a VARCHAR holding JSON text.
    "json": [("j", "j")],
}

_DIVISORS = Lit(("2", "2"), ("-4", "-4"), ("3", "3"))
_LENGTHS = Lit(("0", "0"), ("2", "2"), ("5", "5"))
_NEEDLES = Lit(("'a'", "'a'"), ("'b'", "'b'"), ("''", "''"), ("' '", "' '"), ("'ab'", "'ab'"))
# The kinds LAG and LEAD take but decimals, whose places a default may change.
_UNSCALED = tuple(kind for kind in KIND_SETS["comparable"] if kind != "num")
_PLACES = Lit(("0", "0"), ("1", "1"), ("-1", "-1"))
_COMPARISONS = Lit(("=", "="), ("<>", "<>"), ("<", "<"), (">=", ">="), ("!=", "<>"))
_JSON_PATHS = Lit(("'$.a.b'", "'{a,b}'"), ("'$.n'", "'{n}'"), ("'$.s'", "'{s}'"), ("'$.k[0]'", "'{k,0}'"))
_PARTS = "(CHAR_LENGTH({0}) - CHAR_LENGTH(REPLACE({0}, ',', '')) + 1)"

FORMS = [
    Form("+ of ints", "int", ("int", "int"), "({0} + {1})", "({0} + {1})", weight=2),
    Form("- of decimals", "num", ("num", "num"), "({0} - {1})", "({0} - {1})"),
    Form("* of doubles", "dbl", ("dbl", "dbl"), "({0} * {1})", "({0} * {1})"),
    Form("* by a small int", "int", ("int", Lit(("2", "2"), ("-3", "-3"))), "({0} * {1})", "({0} * {1})",
         why="an INTEGER past 2^31 is an error"),
    # Integer division truncates toward zero.
    Form("/ of ints", "int", ("int", _DIVISORS), "({0} / {1})", "({0} / {1})", weight=2),
    Form("/ of doubles", "dbl", ("dbl", _DIVISORS), "({0} / {1})", "({0} / {1})"),
    # A quotient of decimals (an INTEGER taken as a DECIMAL(10, 0)) is a DECIMAL of the operands'
    # greater scale, rounded half up (2.5 / 2 is 1.3); a column's scale does not show in the text.
    Form("/ of decimals", "num", (Lit(("2.5", "2.5"), ("-0.5", "-0.5")), _DIVISORS), "({0} / {1})",
         "ROUND({0} / {1}, 1)"),
    Form("/ of decimals of two places", "num",
         (Lit(("1.25", "1.25"), ("CAST(n AS DECIMAL(12, 2))", "CAST(n AS NUMERIC(12, 2))")), _DIVISORS),
         "({0} / {1})", "ROUND({0} / {1}, 2)"),
    Form("% of ints", "int", ("int", _DIVISORS), "({0} % {1})", "({0} % {1})"),
    Form("MOD", "int", ("int", _DIVISORS), "MOD({0}, {1})", "MOD({0}, {1})"),
    Form("unary -", "num", ("num",), "(-({0}))", "(-({0}))"),
    Form("|| of texts", "text", ("text", "text"), "({0} || {1})", "({0} || {1})", weight=2),
    Form("comparison of ints", "bool", ("int", _COMPARISONS, "int"), "({0} {1} {2})", "({0} {1} {2})", weight=2),
    Form("comparison of texts", "bool", ("text", _COMPARISONS, "text"), "({0} {1} {2})", "({0} {1} {2})"),
    Form("comparison of timestamps", "bool", ("ts", _COMPARISONS, "ts"), "({0} {1} {2})", "({0} {1} {2})"),
    Form("IS DISTINCT FROM", "bool", ("int", "int"), "({0} IS DISTINCT FROM {1})", "({0} IS DISTINCT FROM {1})"),
    Form("AND", "bool", ("bool", "bool"), "({0} AND {1})", "({0} AND {1})"),
    Form("OR", "bool", ("bool", "bool"), "({0} OR {1})", "({0} OR {1})"),
    Form("NOT", "bool", ("bool",), "(NOT ({0}))", "(NOT ({0}))"),
    Form("IS NULL", "bool", ("date",), "({0} IS NULL)", "({0} IS NULL)"),
    Form("BETWEEN", "bool", ("num", "num", "num"), "({0} BETWEEN {1} AND {2})", "({0} BETWEEN {1} AND {2})"),
    Form("IN list", "bool", ("text",), "({0} IN ('abc', '', 'a'))", "({0} IN ('abc', '', 'a'))"),
    Form("LIKE", "bool", ("text", Lit(("'a%'", "'a%'"), ("'%b%'", "'%b%'"), ("'_b%'", "'_b%'"))),
         "({0} LIKE {1})", "({0} LIKE {1})"),
    Form("REGEXP_LIKE", "bool", ("text", Lit(("'^a'", "'^a'"), ("'b$'", "'b$'"), ("'[A-Z]'", "'[A-Z]'"))),
         "REGEXP_LIKE({0}, {1})", "({0} ~ {1})"),
    # conditional
    Form("IF", "int", ("bool", "int", "int"), "IF({0}, {1}, {2})", "CASE WHEN {0} THEN {1} ELSE {2} END", weight=2),
    Form("IF without else", "text", ("bool", "text"), "IF({0}, {1})", "CASE WHEN {0} THEN {1} END"),
    Form("CASE", "date", ("bool", "date", "date"), "CASE WHEN {0} THEN {1} ELSE {2} END",
         "CASE WHEN {0} THEN {1} ELSE {2} END"),
    Form("COALESCE", "text", ("text", "text"), "COALESCE({0}, {1})", "COALESCE({0}, {1})"),
    Form("NULLIF", "int", ("int", "int"), "NULLIF({0}, {1})", "NULLIF({0}, {1})"),
    Form("TRY of a division", "int", ("int", Lit(("0", "0"), ("2", "2"))), "TRY({0} / {1})", "({0} / NULLIF({1}, 0))"),
    Form("TRY_CAST", "int", (Lit(("'12'", "'12'"), ("'-3'", "'-3'"), ("'x'", "NULL"), ("'1.5'", "NULL")),),
         "TRY_CAST({0} AS INTEGER)", "CAST({0} AS INT)"),
    # text
    Form("UPPER", "text", ("text",), "UPPER({0})", "UPPER({0})"),
    Form("LOWER", "text", ("text",), "LOWER({0})", "LOWER({0})"),
    Form("LENGTH", "int", ("text",), "LENGTH({0})", "CHAR_LENGTH({0})", weight=2),
    Form("TRIM", "text", ("text",), "TRIM({0})", "TRIM({0})"),
    Form("LTRIM", "text", ("text",), "LTRIM({0})", "LTRIM({0})"),
    Form("RTRIM", "text", ("text",), "RTRIM({0})", "RTRIM({0})"),
    Form("LPAD", "text", ("text", _LENGTHS), "LPAD({0}, {1}, '*')", "LPAD({0}, {1}, '*')"),
    Form("RPAD", "text", ("text", _LENGTHS), "RPAD({0}, {1}, 'ab')", "RPAD({0}, {1}, 'ab')"),
    Form("REPLACE", "text", ("text", Lit(("'a'", "'a'"), ("' '", "' '"))), "REPLACE({0}, {1}, 'x')",
         "REPLACE({0}, {1}, 'x')"),
    Form("REPLACE removing", "text", ("text", Lit(("'a'", "'a'"), ("'b'", "'b'"))), "REPLACE({0}, {1})",
         "REPLACE({0}, {1}, '')"),
    Form("REVERSE", "text", ("text",), "REVERSE({0})", "REVERSE({0})"),
    Form("STRPOS", "int", ("text", _NEEDLES), "STRPOS({0}, {1})", "STRPOS({0}, {1})"),
    Form("POSITION", "int", (_NEEDLES, "text"), "POSITION({0} IN {1})", "POSITION({0} IN {1})"),
    Form("SUBSTR", "text", ("text", Lit(("1", "1"), ("2", "2"), ("4", "4")), _LENGTHS), "SUBSTR({0}, {1}, {2})",
         "SUBSTRING({0} FROM {1} FOR {2})", weight=2),
    # A negative start counts from the end; one before the first character gives an empty text,
    # as start 0 does.
    Form("SUBSTR from the end", "text", ("text", Lit(("-1", "-1"), ("-2", "-2"), ("-5", "-5")), _LENGTHS),
         "SUBSTR({0}, {1}, {2})",
         "CASE WHEN -({1}) > CHAR_LENGTH({0}) THEN '' ELSE SUBSTRING({0} FROM CHAR_LENGTH({0}) + {1} + 1 FOR {2}) END"),
    Form("SUBSTR from 0", "text", ("text",), "SUBSTR({0}, 0, 2)", "CASE WHEN {0} IS NOT NULL THEN '' END"),
    # A part past the last is NULL.
    Form("SPLIT_PART", "text", ("text", Lit(("1", "1"), ("2", "2"), ("4", "4"))), "SPLIT_PART({0}, ',', {1})",
         f"CASE WHEN {{1}} <= {_PARTS} THEN SPLIT_PART({{0}}, ',', {{1}}) END"),
    Form("CARDINALITY of SPLIT", "int", ("text",), "CARDINALITY(SPLIT({0}, ','))", _PARTS),
    Form("CONCAT", "text", ("text", "text"), "CONCAT({0}, {1})", "({0} || {1})"),
    Form("STARTS_WITH", "bool", ("text", _NEEDLES), "STARTS_WITH({0}, {1})", "STARTS_WITH({0}, {1})"),
    Form("CHR", "text", (Lit(("65", "65"), ("97", "97")),), "CHR({0})", "CHR({0})"),
    Form("REGEXP_REPLACE", "text", ("text", Lit(("'[ab]'", "'[ab]'"), ("' +'", "' +'"))),
         "REGEXP_REPLACE({0}, {1}, '#')", "REGEXP_REPLACE({0}, {1}, '#', 'g')"),
    # No match is NULL.
    Form("REGEXP_EXTRACT", "text", ("text",), "REGEXP_EXTRACT({0}, '[a-z]+')", "SUBSTRING({0} FROM '[a-z]+')"),
    # to_hex writes capitals.
    Form("MD5 in hex", "text", ("text",), "TO_HEX(MD5(TO_UTF8({0})))", "UPPER(MD5({0}))"),
    # numbers
    Form("ABS", "dbl", ("dbl",), "ABS({0})", "ABS({0})"),
    # ROUND takes a half away from zero, for doubles too; of a DECIMAL(p, s) it is a decimal of s
    # places (ROUND(2.555, 1) is 2.600).
    Form("ROUND of a decimal", "num", ("num", _PLACES), "ROUND({0}, {1})", "ROUND(ROUND({0}, {1}), SCALE({0}))",
         weight=2),
    # Of the double itself: PostgreSQL's cast of a double to NUMERIC keeps 15 digits, which would
    # make 1.4999999999999998 a tie; its text holds every digit.
    Form("ROUND of a double", "dbl", ("dbl",), "ROUND({0})",
         "CAST(ROUND(CAST(CAST({0} AS TEXT) AS NUMERIC)) AS DOUBLE PRECISION)"),
    Form("TRUNCATE", "dbl", ("dbl",), "TRUNCATE({0})", "TRUNC({0})"),
    Form("CEIL", "num", ("num",), "CEIL({0})", "CEIL({0})"),
    Form("FLOOR", "dbl", ("dbl",), "FLOOR({0})", "FLOOR({0})"),
    Form("POWER", "dbl", ("int",), "POWER({0}, 2)", "POWER({0}, 2)"),
    Form("SQRT", "dbl", ("dbl",), "SQRT(ABS({0}))", "SQRT(ABS({0}))"),
    Form("CBRT", "dbl", ("dbl",), "CBRT({0})", "CBRT({0})"),
    Form("LN", "dbl", ("num",), "LN(ABS({0}) + 1)", "LN(ABS({0}) + 1)"),
    Form("LOG10", "dbl", ("int",), "LOG10(ABS({0}) + 1)", "LOG(ABS({0}) + 1)"),
    Form("LOG2", "dbl", ("int",), "LOG2(ABS({0}) + 1)", "(LN(ABS({0}) + 1) / LN(2))"),
    Form("SIGN", "int", ("int",), "SIGN({0})", "CAST(SIGN({0}) AS INT)"),
    # GREATEST and LEAST are NULL when an argument is.
    Form("GREATEST", "int", ("int", "int"), "GREATEST({0}, {1})",
         "CASE WHEN {0} IS NOT NULL AND {1} IS NOT NULL THEN GREATEST({0}, {1}) END"),
    Form("LEAST", "text", ("text", "text"), "LEAST({0}, {1})",
         "CASE WHEN {0} IS NOT NULL AND {1} IS NOT NULL THEN LEAST({0}, {1}) END"),
    Form("BITWISE_AND", "int", ("int", Lit(("3", "3"), ("-2", "-2"))), "BITWISE_AND({0}, {1})", "({0} & {1})"),
    Form("BITWISE_XOR", "int", ("int", "int"), "BITWISE_XOR({0}, {1})", "({0} # {1})"),
    # casts
    Form("CAST decimal AS INTEGER", "int", ("num",), "CAST({0} AS INTEGER)", "CAST(ROUND({0}) AS INT)"),
    Form("CAST int AS VARCHAR", "text", ("int",), "CAST({0} AS VARCHAR)", "CAST({0} AS TEXT)"),
    Form("CAST decimal AS VARCHAR", "text", ("num",), "CAST({0} AS VARCHAR)", "CAST({0} AS TEXT)"),
    Form("CAST date AS VARCHAR", "text", ("date",), "CAST({0} AS VARCHAR)", "CAST({0} AS TEXT)"),
    Form("CAST boolean AS VARCHAR", "text", ("bool",), "CAST({0} AS VARCHAR)", "CAST({0} AS TEXT)"),
    Form("CAST boolean AS INTEGER", "int", ("bool",), "CAST({0} AS INTEGER)", "CAST({0} AS INT)"),
    Form("CAST int AS DOUBLE", "dbl", ("int",), "CAST({0} AS DOUBLE)", "CAST({0} AS DOUBLE PRECISION)"),
    Form("CAST int AS DECIMAL", "num", ("int",), "CAST({0} AS DECIMAL(12, 2))", "CAST({0} AS DECIMAL(12, 2))"),
    Form("CAST text AS DATE", "date", (Lit(("'2024-02-29'", "'2024-02-29'"), ("'2000-01-01'", "'2000-01-01'")),),
         "CAST({0} AS DATE)", "CAST({0} AS DATE)"),
    Form("CAST timestamp AS DATE", "date", ("ts",), "CAST({0} AS DATE)", "CAST({0} AS DATE)"),
    Form("CAST date AS TIMESTAMP", "ts", ("date",), "CAST({0} AS TIMESTAMP)", "CAST({0} AS TIMESTAMP)"),
    # dates
    Form("DATE_ADD day", "date", ("date", Lit(("1", "1"), ("-1", "-1"), ("366", "366"))), "DATE_ADD('day', {1}, {0})",
         "({0} + {1})"),
    # A day past the new month's end is cut to it.
    Form("DATE_ADD month", "date", ("date", Lit(("1", "1"), ("-1", "-1"), ("13", "13"))),
         "DATE_ADD('month', {1}, {0})", "CAST({0} + {1} * INTERVAL '1 month' AS DATE)"),
    Form("DATE_DIFF day", "int", ("date", "date"), "DATE_DIFF('day', {0}, {1})", "({1} - {0})"),
    # Whole hours elapsed, toward zero; month units at month ends are left out (the manual
    # leaves them unsaid).
    Form("DATE_DIFF hour", "int", ("ts", "ts"), "DATE_DIFF('hour', {0}, {1})",
         "CAST(TRUNC(EXTRACT(EPOCH FROM ({1} - {0})) / 3600) AS INT)", why="month units at month ends are not documented"),
    Form("DATE_TRUNC of a date", "date", ("date", Lit(("'month'", "'month'"), ("'year'", "'year'"),
                                                      ("'quarter'", "'quarter'"), ("'week'", "'week'"))),
         "DATE_TRUNC({1}, {0})", "CAST(DATE_TRUNC({1}, {0}) AS DATE)"),
    Form("DATE_TRUNC of a timestamp", "ts", ("ts", Lit(("'hour'", "'hour'"), ("'day'", "'day'"))),
         "DATE_TRUNC({1}, {0})", "DATE_TRUNC({1}, {0})"),
    Form("YEAR", "int", ("date",), "YEAR({0})", "CAST(EXTRACT(YEAR FROM {0}) AS INT)"),
    Form("MONTH", "int", ("date",), "MONTH({0})", "CAST(EXTRACT(MONTH FROM {0}) AS INT)"),
    Form("DAY", "int", ("date",), "DAY({0})", "CAST(EXTRACT(DAY FROM {0}) AS INT)"),
    # Monday is 1.
    Form("DAY_OF_WEEK", "int", ("date",), "DAY_OF_WEEK({0})", "CAST(EXTRACT(ISODOW FROM {0}) AS INT)"),
    Form("DAY_OF_YEAR", "int", ("date",), "DAY_OF_YEAR({0})", "CAST(EXTRACT(DOY FROM {0}) AS INT)"),
    Form("WEEK", "int", ("date",), "WEEK({0})", "CAST(EXTRACT(WEEK FROM {0}) AS INT)"),
    Form("QUARTER", "int", ("date",), "QUARTER({0})", "CAST(EXTRACT(QUARTER FROM {0}) AS INT)"),
    Form("HOUR", "int", ("ts",), "HOUR({0})", "CAST(EXTRACT(HOUR FROM {0}) AS INT)"),
    Form("EXTRACT", "int", ("ts",), "CAST(EXTRACT(MINUTE FROM {0}) AS INT)", "CAST(EXTRACT(MINUTE FROM {0}) AS INT)"),
    Form("LAST_DAY_OF_MONTH", "date", ("date",), "LAST_DAY_OF_MONTH({0})",
         "CAST(DATE_TRUNC('month', {0}) + INTERVAL '1 month' - INTERVAL '1 day' AS DATE)"),
    Form("DATE_FORMAT", "text", ("ts", Lit(("'%Y-%m-%d %H:%i:%s'", "'YYYY-MM-DD HH24:MI:SS'"),
                                          ("'%d/%m/%Y'", "'DD/MM/YYYY'"), ("'%Y%m'", "'YYYYMM'"),
                                          ("'%e/%c %k:%i'", "'FMDD/FMMM FMHH24:MI'"),
                                          ("'%W %M %l %p'", "'FMDay FMMonth FMHH12 AM'"))),
         "DATE_FORMAT({0}, {1})", "TO_CHAR({0}, {1})"),
    Form("DATE_PARSE", "ts", (Lit(("'2024-02-29'", "'2024-02-29'"), ("'1999-12-31'", "'1999-12-31'")),),
         "DATE_PARSE({0}, '%Y-%m-%d')", "CAST({0} AS TIMESTAMP)"),
    Form("FROM_ISO8601_DATE", "date", (Lit(("'2024-02-29'", "'2024-02-29'"), ("'2000-03-01'", "'2000-03-01'")),),
         "FROM_ISO8601_DATE({0})", "CAST({0} AS DATE)"),
    Form("date + INTERVAL", "date", ("date", Lit(("INTERVAL '1' DAY", "INTERVAL '1 day'"),
                                                 ("INTERVAL '1' MONTH", "INTERVAL '1 month'"),
                                                 ("INTERVAL '1' YEAR", "INTERVAL '1 year'"))),
         "({0} + {1})", "CAST({0} + {1} AS DATE)"),
    Form("timestamp + INTERVAL", "ts", ("ts", Lit(("INTERVAL '90' MINUTE", "INTERVAL '90 minutes'"),
                                                  ("INTERVAL '1' MONTH", "INTERVAL '1 month'"))),
         "({0} + {1})", "({0} + {1})"),
    # JSON: a scalar's text (NULL for an object, an array or JSON null); only scalar paths drawn.
    Form("JSON_EXTRACT_SCALAR", "text", ("json", _JSON_PATHS), "JSON_EXTRACT_SCALAR({0}, {1})", "({0} #>> {1})",
         weight=2),
    Form("JSON_ARRAY_LENGTH", "int", ("json",), "JSON_ARRAY_LENGTH(JSON_EXTRACT({0}, '$.k'))",
         "CASE WHEN JSON_TYPEOF({0} -> 'k') = 'array' THEN JSON_ARRAY_LENGTH({0} -> 'k') END"),
]


_FRAMES = Lit("ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING", "ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW",
              "ROWS BETWEEN 2 PRECEDING AND 1 PRECEDING")

# Aggregates (drawn in {aggregates} and {having}) and window functions (in {windows}).
CALLS = [
    Form("COUNT(*)", "int", (), "COUNT(*)", "COUNT(*)", scope="aggregate"),
    Form("COUNT", "int", ("comparable",), "COUNT({0})", "COUNT({0})", scope="aggregate"),
    Form("COUNT(DISTINCT)", "int", ("comparable",), "COUNT(DISTINCT {0})", "COUNT(DISTINCT {0})", scope="aggregate"),
    Form("SUM", "number", ("same",), "SUM({0})", "SUM({0})", scope="aggregate", weight=2),
    # AVG of integers is a double.
    Form("AVG", "dbl", ("number",), "AVG({0})", "AVG({0})", scope="aggregate", weight=2),
    Form("MIN", "comparable", ("same",), "MIN({0})", "MIN({0})", scope="aggregate"),
    Form("MAX", "comparable", ("same",), "MAX({0})", "MAX({0})", scope="aggregate"),
    Form("COUNT_IF", "int", ("bool",), "COUNT_IF({0})", "COUNT(*) FILTER (WHERE {0})", scope="aggregate"),
    Form("BOOL_AND", "bool", ("bool",), "BOOL_AND({0})", "BOOL_AND({0})", scope="aggregate"),
    Form("BOOL_OR", "bool", ("bool",), "BOOL_OR({0})", "BOOL_OR({0})", scope="aggregate"),
    Form("FILTER", "number", ("same", "bool"), "SUM({0}) FILTER (WHERE {1})", "SUM({0}) FILTER (WHERE {1})",
         scope="aggregate"),
    # The value at the greatest id: ids are unique, so no tie leaves it open.
    Form("MAX_BY", "comparable", ("same",), "MAX_BY({0}, id)", "(ARRAY_AGG({0} ORDER BY id DESC))[1]",
         scope="aggregate"),
    Form("STDDEV", "dbl", ("number",), "STDDEV({0})", "STDDEV_SAMP({0})", scope="aggregate"),
    Form("VAR_POP", "dbl", ("number",), "VAR_POP({0})", "VAR_POP({0})", scope="aggregate"),
    # array_agg keeps NULLs (array_join leaves them out) and is NULL over no rows.
    Form("sorted ARRAY_AGG", "text", ("text",), "ARRAY_JOIN(ARRAY_SORT(ARRAY_AGG({0})), ',')",
         "CASE WHEN COUNT(*) > 0 THEN COALESCE(STRING_AGG({0}, ',' ORDER BY {0}), '') END", scope="aggregate"),
    Form("ROW_NUMBER", "int", ("key",), "ROW_NUMBER() OVER (ORDER BY {0}, id)",
         "ROW_NUMBER() OVER (ORDER BY {0}, id)", scope="window", weight=2),
    Form("ROW_NUMBER descending", "int", ("key",), "ROW_NUMBER() OVER (ORDER BY {0} DESC, id)",
         "ROW_NUMBER() OVER (ORDER BY {0} DESC NULLS LAST, id)", scope="window"),
    Form("RANK", "int", ("key", "key"), "RANK() OVER (PARTITION BY {0} ORDER BY {1})",
         "RANK() OVER (PARTITION BY {0} ORDER BY {1})", scope="window"),
    Form("DENSE_RANK", "int", ("key",), "DENSE_RANK() OVER (ORDER BY {0} DESC)",
         "DENSE_RANK() OVER (ORDER BY {0} DESC NULLS LAST)", scope="window"),
    Form("NTILE", "int", ("key",), "NTILE(3) OVER (ORDER BY {0}, id)", "NTILE(3) OVER (ORDER BY {0}, id)",
         scope="window"),
    Form("PERCENT_RANK", "dbl", ("key",), "PERCENT_RANK() OVER (ORDER BY {0})", "PERCENT_RANK() OVER (ORDER BY {0})",
         scope="window"),
    Form("CUME_DIST", "dbl", ("key",), "CUME_DIST() OVER (ORDER BY {0} DESC)",
         "CUME_DIST() OVER (ORDER BY {0} DESC NULLS LAST)", scope="window"),
    Form("LAG", "comparable", ("same", "key"), "LAG({0}) OVER (ORDER BY {1}, id)", "LAG({0}) OVER (ORDER BY {1}, id)",
         scope="window", weight=2),
    Form("LEAD with a default", _UNSCALED, ("same", "same", "key"), "LEAD({0}, 1, {1}) OVER (ORDER BY {2}, id)",
         "LEAD({0}, 1, {1}) OVER (ORDER BY {2}, id)", scope="window"),
    # The value and the default are taken at the type both share: a decimal's of the most places.
    Form("LEAD with a default", "num", ("num", "num", "key"), "LEAD({0}, 1, {1}) OVER (ORDER BY {2}, id)",
         "ROUND(LEAD({0}, 1, {1}) OVER (ORDER BY {2}, id), GREATEST(MAX(SCALE({0})) OVER (), MAX(SCALE({1})) OVER ()))",
         scope="window"),
    Form("running SUM", "number", ("same", "key"), "SUM({0}) OVER (ORDER BY {1}, id)",
         "SUM({0}) OVER (ORDER BY {1}, id)", scope="window"),
    Form("SUM over a partition", "number", ("same", "key"), "SUM({0}) OVER (PARTITION BY {1})",
         "SUM({0}) OVER (PARTITION BY {1})", scope="window"),
    Form("FIRST_VALUE", "comparable", ("same", "key"), "FIRST_VALUE({0}) OVER (ORDER BY {1} DESC, id)",
         "FIRST_VALUE({0}) OVER (ORDER BY {1} DESC NULLS LAST, id)", scope="window"),
    Form("framed AVG", "dbl", ("number", _FRAMES), "AVG({0}) OVER (ORDER BY id {1})", "AVG({0}) OVER (ORDER BY id {1})",
         scope="window"),
]
FORMS += CALLS

_ROWS = "SELECT id, {select} FROM t"
SHAPES = [
    Shape("key groups", "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} ORDER BY k",
          "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} ORDER BY k", weight=3),
    Shape("key groups having", "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} HAVING {having} ORDER BY k DESC",
          "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} HAVING {having} ORDER BY k DESC NULLS LAST"),
    Shape("aggregates of rows", "SELECT {aggregates} FROM t WHERE {where}", "SELECT {aggregates} FROM t WHERE {where}",
          weight=2),
    Shape("windows", "SELECT id, {windows} FROM t ORDER BY id", "SELECT id, {windows} FROM t ORDER BY id", weight=3),
    Shape("rows", f"{_ROWS} ORDER BY id", f"{_ROWS} ORDER BY id"),
    Shape("filtered rows", f"{_ROWS} WHERE {{where}} ORDER BY id", f"{_ROWS} WHERE {{where}} ORDER BY id"),
    Shape("limit", f"{_ROWS} ORDER BY id LIMIT 3", f"{_ROWS} ORDER BY id LIMIT 3"),
    Shape("offset fetch", f"{_ROWS} ORDER BY id OFFSET 2 ROWS FETCH NEXT 4 ROWS ONLY",
          f"{_ROWS} ORDER BY id OFFSET 2 ROWS FETCH NEXT 4 ROWS ONLY"),
    Shape("fetch with ties", "SELECT id, d FROM t ORDER BY d FETCH FIRST 3 ROWS WITH TIES",
          "SELECT id, d FROM t ORDER BY d FETCH FIRST 3 ROWS WITH TIES"),
    # NULLs last in either direction.
    Shape("sorted ascending", "SELECT id, {key} AS k FROM t ORDER BY k, id",
          "SELECT id, {key} AS k FROM t ORDER BY k NULLS LAST, id"),
    Shape("sorted descending", "SELECT id, {key} AS k FROM t ORDER BY k DESC, id LIMIT 6",
          "SELECT id, {key} AS k FROM t ORDER BY k DESC NULLS LAST, id LIMIT 6"),
    Shape("distinct", "SELECT DISTINCT {key} AS k FROM t ORDER BY k DESC",
          "SELECT DISTINCT {key} AS k FROM t ORDER BY k DESC NULLS LAST"),
    Shape("common table", "WITH c AS (SELECT id, {select} FROM t WHERE {where}) SELECT * FROM c ORDER BY id",
          "WITH c AS (SELECT id, {select} FROM t WHERE {where}) SELECT * FROM c ORDER BY id"),
    Shape("groups", "SELECT g, COUNT(*) AS a0, SUM({int}) AS a1, MAX({text}) AS a2 FROM t GROUP BY g ORDER BY g",
          "SELECT g, COUNT(*) AS a0, SUM({int}) AS a1, MAX({text}) AS a2 FROM t GROUP BY g ORDER BY g", weight=2),
    Shape("groups having", "SELECT d, MIN({num}) AS a0 FROM t GROUP BY d HAVING COUNT(*) > 1 ORDER BY d DESC",
          "SELECT d, MIN({num}) AS a0 FROM t GROUP BY d HAVING COUNT(*) > 1 ORDER BY d DESC NULLS LAST"),
    Shape("aggregates", "SELECT COUNT(*), COUNT({int}), SUM({num}), AVG({dbl}), MIN({date}), MAX({ts}) FROM t",
          "SELECT COUNT(*), COUNT({int}), SUM({num}), AVG({dbl}), MIN({date}), MAX({ts}) FROM t", weight=2),
    Shape("boolean aggregates",
          "SELECT COUNT_IF({bool}), BOOL_AND({bool}), BOOL_OR({where}), EVERY(i > -10), COUNT(DISTINCT {int}) FROM t",
          "SELECT COUNT(*) FILTER (WHERE {bool}), BOOL_AND({bool}), BOOL_OR({where}), BOOL_AND(i > -10), "
          "COUNT(DISTINCT {int}) FROM t"),
    Shape("filtered aggregate", "SELECT g, SUM({int}) FILTER (WHERE {where}) AS a0 FROM t GROUP BY g ORDER BY g",
          "SELECT g, SUM({int}) FILTER (WHERE {where}) AS a0 FROM t GROUP BY g ORDER BY g"),
    Shape("max_by", "SELECT g, MAX_BY(s, id) AS a0, MIN_BY({int}, id) AS a1 FROM t GROUP BY g ORDER BY g",
          "SELECT g, (ARRAY_AGG(s ORDER BY id DESC))[1] AS a0, (ARRAY_AGG({int} ORDER BY id))[1] AS a1 "
          "FROM t GROUP BY g ORDER BY g"),
    Shape("statistics", "SELECT STDDEV({num}), VARIANCE(f), STDDEV_POP(i), VAR_POP({dbl}) FROM t",
          "SELECT STDDEV_SAMP({num}), VAR_SAMP(f), STDDEV_POP(i), VAR_POP({dbl}) FROM t"),
    # array_agg keeps NULLs, array_join leaves them out.
    Shape("sorted array_agg", "SELECT ARRAY_JOIN(ARRAY_SORT(ARRAY_AGG(s)), ',') FROM t",
          "SELECT STRING_AGG(s, ',' ORDER BY s) FROM t"),
    Shape("listagg", "SELECT g, LISTAGG(s, '|') WITHIN GROUP (ORDER BY id) AS a0 FROM t GROUP BY g ORDER BY g",
          "SELECT g, STRING_AGG(s, '|' ORDER BY id) AS a0 FROM t GROUP BY g ORDER BY g"),
    Shape("rollup",
          "SELECT g, GROUPING(g) AS gg, COUNT(*) AS c, SUM({int}) AS a FROM t GROUP BY ROLLUP (g) ORDER BY gg, g",
          "SELECT g, GROUPING(g) AS gg, COUNT(*) AS c, SUM({int}) AS a FROM t GROUP BY ROLLUP (g) ORDER BY gg, g"),
    Shape("cube", "SELECT b, g, COUNT(*) AS c FROM t GROUP BY CUBE (b, g) ORDER BY b, g, c",
          "SELECT b, g, COUNT(*) AS c FROM t GROUP BY CUBE (b, g) ORDER BY b, g, c"),
    Shape("ranking windows",
          "SELECT id, ROW_NUMBER() OVER (PARTITION BY g ORDER BY id) AS w0, RANK() OVER (ORDER BY {key}) AS w1, "
          "DENSE_RANK() OVER (ORDER BY {key} DESC) AS w2, SUM({int}) OVER (PARTITION BY g ORDER BY d) AS w3 FROM t ORDER BY id",
          "SELECT id, ROW_NUMBER() OVER (PARTITION BY g ORDER BY id) AS w0, RANK() OVER (ORDER BY {key}) AS w1, "
          "DENSE_RANK() OVER (ORDER BY {key} DESC NULLS LAST) AS w2, "
          "SUM({int}) OVER (PARTITION BY g ORDER BY d) AS w3 FROM t ORDER BY id", weight=2),
    Shape("offset windows",
          "SELECT id, LAG({text}) OVER (ORDER BY id) AS w0, LEAD({int}, 2, 0) OVER (ORDER BY id) AS w1, "
          "FIRST_VALUE({date}) OVER (PARTITION BY b ORDER BY id) AS w2 FROM t ORDER BY id",
          "SELECT id, LAG({text}) OVER (ORDER BY id) AS w0, LEAD({int}, 2, 0) OVER (ORDER BY id) AS w1, "
          "FIRST_VALUE({date}) OVER (PARTITION BY b ORDER BY id) AS w2 FROM t ORDER BY id"),
    Shape("framed windows",
          "SELECT id, SUM({num}) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) AS w0, "
          "LAST_VALUE({ts}) OVER (ORDER BY id ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) AS w1, "
          "NTILE(3) OVER (ORDER BY id) AS w2, PERCENT_RANK() OVER (ORDER BY i DESC) AS w3, "
          "CUME_DIST() OVER (ORDER BY d) AS w4 FROM t ORDER BY id",
          "SELECT id, SUM({num}) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) AS w0, "
          "LAST_VALUE({ts}) OVER (ORDER BY id ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) AS w1, "
          "NTILE(3) OVER (ORDER BY id) AS w2, PERCENT_RANK() OVER (ORDER BY i DESC NULLS LAST) AS w3, "
          "CUME_DIST() OVER (ORDER BY d) AS w4 FROM t ORDER BY id"),
    Shape("union", "SELECT i AS v FROM t WHERE {where} UNION SELECT k FROM u ORDER BY v",
          "SELECT i AS v FROM t WHERE {where} UNION SELECT k FROM u ORDER BY v"),
    Shape("union all", "SELECT s AS v FROM t UNION ALL SELECT v FROM u ORDER BY v DESC",
          "SELECT s AS v FROM t UNION ALL SELECT v FROM u ORDER BY v DESC NULLS LAST"),
    Shape("intersect", "SELECT i AS v FROM t INTERSECT SELECT k FROM u ORDER BY v",
          "SELECT i AS v FROM t INTERSECT SELECT k FROM u ORDER BY v"),
    Shape("except", "SELECT {int} AS v FROM t EXCEPT SELECT k FROM u ORDER BY v",
          "SELECT {int} AS v FROM t EXCEPT SELECT k FROM u ORDER BY v"),
    Shape("in subquery", f"{_ROWS} WHERE i IN (SELECT k FROM u) ORDER BY id",
          f"{_ROWS} WHERE i IN (SELECT k FROM u) ORDER BY id"),
    Shape("exists", f"{_ROWS} WHERE NOT EXISTS (SELECT 1 FROM u WHERE u.k = t.i) ORDER BY id",
          f"{_ROWS} WHERE NOT EXISTS (SELECT 1 FROM u WHERE u.k = t.i) ORDER BY id"),
    Shape("scalar subquery", "SELECT id, (SELECT MAX(k) FROM u WHERE u.k < t.i) AS c0 FROM t ORDER BY id",
          "SELECT id, (SELECT MAX(k) FROM u WHERE u.k < t.i) AS c0 FROM t ORDER BY id"),
    Shape("join", "SELECT t.id, u.v, {select} FROM t JOIN u ON t.i = u.k ORDER BY t.id, u.v",
          "SELECT t.id, u.v, {select} FROM t JOIN u ON t.i = u.k ORDER BY t.id, u.v"),
    Shape("left join", "SELECT t.id, u.v FROM t LEFT JOIN u ON t.i = u.k AND {where} ORDER BY t.id, u.v",
          "SELECT t.id, u.v FROM t LEFT JOIN u ON t.i = u.k AND {where} ORDER BY t.id, u.v"),
    # split cuts at the literal text; an empty text is one empty part.
    Shape("unnest with ordinality",
          "SELECT id, x, o FROM t CROSS JOIN UNNEST(SPLIT(s, ',')) WITH ORDINALITY AS e(x, o) ORDER BY id, o",
          "SELECT id, x, o FROM t CROSS JOIN LATERAL UNNEST(CASE WHEN s = '' THEN ARRAY[''] ELSE STRING_TO_ARRAY(s, ',') "
          "END) WITH ORDINALITY AS e(x, o) "
          "ORDER BY id, o"),
    Shape("values", "SELECT x, y FROM (VALUES (1, 'a'), (2, 'b'), (3, NULL)) AS v(x, y) WHERE y IS NOT NULL ORDER BY x",
          "SELECT x, y FROM (VALUES (1, 'a'), (2, 'b'), (3, NULL)) AS v(x, y) WHERE y IS NOT NULL ORDER BY x"),
    Shape("update then select", "UPDATE t_copy SET i = {int} WHERE {where}; SELECT * FROM t_copy ORDER BY id",
          "UPDATE t_copy SET i = {int} WHERE {where}; SELECT * FROM t_copy ORDER BY id", data_change=True, setup="t"),
    Shape("delete then select", "DELETE FROM t_copy WHERE {where}; SELECT * FROM t_copy ORDER BY id",
          "DELETE FROM t_copy WHERE {where}; SELECT * FROM t_copy ORDER BY id", data_change=True, setup="t"),
    # Two source rows meeting one target row fail: the source has one row a key.
    Shape("merge then select",
          "MERGE INTO t_copy USING (SELECT k, MAX(v) AS v FROM u GROUP BY k) src ON t_copy.id = src.k "
          "WHEN MATCHED AND src.v <> 'q' THEN UPDATE SET s = src.v WHEN MATCHED THEN DELETE "
          "WHEN NOT MATCHED THEN INSERT (id, i, s) VALUES (100 + src.k, src.k, src.v); SELECT * FROM t_copy ORDER BY id",
          "MERGE INTO t_copy USING (SELECT k, MAX(v) AS v FROM u GROUP BY k) src ON t_copy.id = src.k "
          "WHEN MATCHED AND src.v <> 'q' THEN UPDATE SET s = src.v WHEN MATCHED THEN DELETE "
          "WHEN NOT MATCHED THEN INSERT (id, i, s) VALUES (100 + src.k, src.k, src.v); SELECT * FROM t_copy ORDER BY id",
          data_change=True, setup="t"),
]
