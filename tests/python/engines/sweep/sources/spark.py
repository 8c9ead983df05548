"""Spark SQL (3.x and 4.x) over the sweep's tables, with a PostgreSQL text computing what Spark's
manual says each form gives. Spark 4 runs with spark.sql.ansi.enabled on by default and Spark 3
with it off: the values drawn keep to those where both modes agree (no division by zero, no
overflow, no text that fails to cast). Spark sorts NULLs first ascending and last descending.
UPDATE, DELETE and MERGE need a Delta or Iceberg table, not Spark's own: they are in databricks."""

from engines.sweep.sources.base import KIND_SETS, Form, Lit, Shape

SOURCE = "spark"
REFERENCE = "postgres"

LEAVES = {
    "int": [("i", "i"), ("id", "id"), ("0", "0"), ("-1", "-1"), ("7", "7"), ("1000000", "1000000")],
    "num": [("n", "n"), ("2.5", "2.5"), ("-0.5", "-0.5"), ("1.25", "1.25")],
    "dbl": [("f", "f"), ("CAST(2.5 AS DOUBLE)", "CAST(2.5 AS DOUBLE PRECISION)"),
            ("-0.5D", "CAST(-0.5 AS DOUBLE PRECISION)")],
    "text": [("s", "s"), ("g", "g"), ("''", "CAST('' AS TEXT)"), ("'abc'", "CAST('abc' AS TEXT)"),
             ("'ab  '", "CAST('ab  ' AS TEXT)"), ("'MiXeD'", "CAST('MiXeD' AS TEXT)"),
             ("'a,b,c'", "CAST('a,b,c' AS TEXT)")],
    "date": [("d", "d"), ("DATE'2024-02-29'", "DATE '2024-02-29'"), ("DATE'2023-12-31'", "DATE '2023-12-31'"),
             ("DATE'2024-01-31'", "DATE '2024-01-31'")],
    "ts": [("ts", "ts"), ("TIMESTAMP'2024-02-29 12:00:00'", "TIMESTAMP '2024-02-29 12:00:00'"),
           ("TIMESTAMP'2023-12-31 23:59:59'", "TIMESTAMP '2023-12-31 23:59:59'")],
    "bool": [("b", "b"), ("TRUE", "TRUE"), ("FALSE", "FALSE")],
    # j is a STRING in Spark, holding JSON text.
    "json": [("j", "j")],
}

_DIVISORS = Lit(("2", "2"), ("-4", "-4"), ("3", "3"))
_LENGTHS = Lit(("0", "0"), ("2", "2"), ("5", "5"))
_NEEDLES = Lit(("'a'", "'a'"), ("'b'", "'b'"), ("''", "''"), ("' '", "' '"), ("'ab'", "'ab'"))
# The kinds LAG and LEAD take but decimals, whose places a default may change.
_UNSCALED = tuple(kind for kind in KIND_SETS["comparable"] if kind != "num")
_DEFAULTS = Lit("2.5", "-0.5", "1.25")
_PLACES = Lit(("0", "0"), ("1", "1"), ("-1", "-1"))
_DAYS = Lit(("1", "1"), ("-1", "-1"), ("30", "30"), ("366", "366"))
_MONTHS = Lit(("1", "1"), ("-1", "-1"), ("12", "12"), ("13", "13"))
_COMPARISONS = Lit(("=", "="), ("<>", "<>"), ("<", "<"), (">=", ">="), ("!=", "<>"))
_JSON_PATHS = Lit(("'$.a.b'", "'{a,b}'"), ("'$.n'", "'{n}'"), ("'$.s'", "'{s}'"), ("'$.k[0]'", "'{k,0}'"))

FORMS = [
    # operators
    Form("+ of ints", "int", ("int", "int"), "({0} + {1})", "({0} + {1})", weight=2),
    Form("- of decimals", "num", ("num", "num"), "({0} - {1})", "({0} - {1})"),
    Form("* of a double", "dbl", ("dbl", "dbl"), "({0} * {1})", "({0} * {1})"),
    Form("* by a small int", "int", ("int", Lit(("2", "2"), ("-3", "-3"))), "({0} * {1})", "({0} * {1})",
         why="an int past 2^31 wraps with ANSI off and fails with it on: factors kept small"),
    # `/` always divides exactly: two ints give a double.
    Form("/ of ints", "dbl", ("int", _DIVISORS), "({0} / {1})", "(CAST({0} AS DOUBLE PRECISION) / {1})", weight=2,
         why="a zero divisor is NULL with ANSI off and an error with it on"),
    # A decimal quotient has max(6, s1 + p2 + 1) places, a literal divisor the digits it has
    # (2 is a DECIMAL(1, 0)), rounded: divisors that divide exactly.
    Form("/ of decimals", "num", ("num", Lit("2", "-4")), "({0} / {1})", "ROUND({0} / {1}, GREATEST(6, SCALE({0}) + 2))",
         why="a quotient's rounding at its scale is Spark's, not PostgreSQL's"),
    Form("div", "int", ("int", _DIVISORS), "({0} div {1})", "CAST(DIV({0}, {1}) AS INT)"),
    Form("% of ints", "int", ("int", _DIVISORS), "({0} % {1})", "({0} % {1})"),
    Form("pmod", "int", ("int", Lit(("3", "3"), ("-4", "-4"))), "pmod({0}, {1})",
         "(CASE WHEN {0} % {1} < 0 THEN ({0} % {1} + {1}) % {1} ELSE {0} % {1} END)"),
    Form("bit operators", "int", ("int", Lit(("&", "&"), ("|", "|"), ("^", "#")), "int"), "({0} {1} {2})",
         "({0} {1} {2})"),
    Form("~", "int", ("int",), "(~({0}))", "(~({0}))"),
    Form("unary -", "num", ("num",), "(-({0}))", "(-({0}))"),
    Form("|| of texts", "text", ("text", "text"), "({0} || {1})", "({0} || {1})", weight=2),
    Form("comparison of ints", "bool", ("int", _COMPARISONS, "int"), "({0} {1} {2})", "({0} {1} {2})", weight=2),
    Form("comparison of texts", "bool", ("text", _COMPARISONS, "text"), "({0} {1} {2})", "({0} {1} {2})"),
    Form("comparison of dates", "bool", ("date", _COMPARISONS, "date"), "({0} {1} {2})", "({0} {1} {2})"),
    Form("<=>", "bool", ("int", "int"), "({0} <=> {1})", "({0} IS NOT DISTINCT FROM {1})"),
    Form("AND", "bool", ("bool", "bool"), "({0} AND {1})", "({0} AND {1})"),
    Form("OR", "bool", ("bool", "bool"), "({0} OR {1})", "({0} OR {1})"),
    Form("NOT", "bool", ("bool",), "(NOT ({0}))", "(NOT ({0}))"),
    Form("IS NULL", "bool", ("text",), "({0} IS NULL)", "({0} IS NULL)"),
    Form("BETWEEN", "bool", ("int", "int", "int"), "({0} BETWEEN {1} AND {2})", "({0} BETWEEN {1} AND {2})"),
    Form("IN list", "bool", ("int",), "({0} IN (0, 2, 7))", "({0} IN (0, 2, 7))"),
    Form("LIKE", "bool", ("text", Lit(("'a%'", "'a%'"), ("'%b%'", "'%b%'"), ("'_b%'", "'_b%'"), ("'%'", "'%'"))),
         "({0} LIKE {1})", "({0} LIKE {1})"),
    Form("ILIKE", "bool", ("text", Lit(("'a%'", "'a%'"), ("'%B%'", "'%B%'"))), "({0} ILIKE {1})", "({0} ILIKE {1})"),
    # RLIKE finds the pattern anywhere in the text, as a POSIX ~ does.
    Form("RLIKE", "bool", ("text", Lit(("'^a'", "'^a'"), ("'b$'", "'b$'"), ("'[A-Z]'", "'[A-Z]'"))),
         "({0} RLIKE {1})", "({0} ~ {1})"),
    # conditional
    Form("IF", "int", ("bool", "int", "int"), "IF({0}, {1}, {2})", "CASE WHEN {0} THEN {1} ELSE {2} END", weight=2),
    Form("CASE", "text", ("bool", "text", "text"), "CASE WHEN {0} THEN {1} ELSE {2} END",
         "CASE WHEN {0} THEN {1} ELSE {2} END"),
    Form("simple CASE", "text", ("int", "text"), "CASE {0} WHEN 7 THEN 'seven' WHEN 0 THEN 'zero' ELSE {1} END",
         "CASE {0} WHEN 7 THEN 'seven' WHEN 0 THEN 'zero' ELSE {1} END"),
    Form("NVL", "text", ("text", "text"), "NVL({0}, {1})", "COALESCE({0}, {1})"),
    Form("IFNULL", "int", ("int", "int"), "IFNULL({0}, {1})", "COALESCE({0}, {1})"),
    Form("NVL2", "int", ("text", "int", "int"), "NVL2({0}, {1}, {2})",
         "(CASE WHEN {0} IS NOT NULL THEN {1} ELSE {2} END)"),
    Form("COALESCE", "date", ("date", "date"), "COALESCE({0}, {1})", "COALESCE({0}, {1})"),
    Form("NULLIF", "int", ("int", "int"), "NULLIF({0}, {1})", "NULLIF({0}, {1})"),
    # text
    Form("UPPER", "text", ("text",), "UPPER({0})", "UPPER({0})"),
    Form("LOWER", "text", ("text",), "LOWER({0})", "LOWER({0})"),
    Form("LENGTH", "int", ("text",), "LENGTH({0})", "CHAR_LENGTH({0})", weight=2),
    Form("TRIM", "text", ("text",), "TRIM({0})", "TRIM({0})"),
    Form("LTRIM", "text", ("text",), "LTRIM({0})", "LTRIM({0})"),
    Form("RTRIM", "text", ("text",), "RTRIM({0})", "RTRIM({0})"),
    # Both pads cut a longer text down to the length.
    Form("LPAD", "text", ("text", _LENGTHS, Lit(("'*'", "'*'"), ("'ab'", "'ab'"))), "LPAD({0}, {1}, {2})",
         "LPAD({0}, {1}, {2})"),
    Form("RPAD", "text", ("text", _LENGTHS, Lit(("'*'", "'*'"), ("'ab'", "'ab'"))), "RPAD({0}, {1}, {2})",
         "RPAD({0}, {1}, {2})"),
    Form("REPLACE", "text", ("text", Lit(("'a'", "'a'"), ("' '", "' '")), Lit(("'x'", "'x'"), ("''", "''"))),
         "REPLACE({0}, {1}, {2})", "REPLACE({0}, {1}, {2})"),
    Form("TRANSLATE", "text", ("text",), "TRANSLATE({0}, 'abc', 'x')", "TRANSLATE({0}, 'abc', 'x')"),
    Form("REVERSE", "text", ("text",), "REVERSE({0})", "REVERSE({0})"),
    Form("REPEAT", "text", ("text", Lit(("0", "0"), ("2", "2"))), "REPEAT({0}, {1})", "REPEAT({0}, {1})"),
    Form("INSTR", "int", ("text", _NEEDLES), "INSTR({0}, {1})", "STRPOS({0}, {1})"),
    Form("LOCATE", "int", (_NEEDLES, "text"), "LOCATE({0}, {1})", "STRPOS({1}, {0})"),
    # LEFT and RIGHT of a negative length are empty in Spark, all but the end in PostgreSQL: none drawn.
    Form("LEFT", "text", ("text", _LENGTHS), "LEFT({0}, {1})", "LEFT({0}, {1})"),
    Form("RIGHT", "text", ("text", _LENGTHS), "RIGHT({0}, {1})", "RIGHT({0}, {1})"),
    # Position 0 is the first character, as 1 is.
    Form("SUBSTRING", "text", ("text", Lit(("1", "1"), ("2", "2"), ("0", "1")), _LENGTHS),
         "SUBSTRING({0}, {1}, {2})", "SUBSTRING({0} FROM {1} FOR {2})", weight=2),
    # A negative position counts from the end; the part before the start is cut off.
    Form("SUBSTRING from the end", "text", ("text", Lit(("-1", "-1"), ("-2", "-2"), ("-5", "-5")), _LENGTHS),
         "SUBSTRING({0}, {1}, {2})", "SUBSTRING({0} FROM CHAR_LENGTH({0}) + {1} + 1 FOR {2})"),
    Form("SUBSTR to the end", "text", ("text", Lit(("2", "2"), ("-2", "-2"))), "SUBSTR({0}, {1})",
         "(CASE WHEN {1} > 0 THEN SUBSTRING({0} FROM {1}) ELSE RIGHT({0}, -({1})) END)"),
    Form("SPLIT_PART", "text", ("text", Lit(("1", "1"), ("2", "2"), ("4", "4"))), "SPLIT_PART({0}, ',', {1})",
         "SPLIT_PART({0}, ',', {1})"),
    # The text before the n-th comma, or after the n-th from the end: up to n parts from either end.
    Form("SUBSTRING_INDEX", "text", ("text", Lit(("1", "0"), ("2", "1"), ("3", "2"))),
         "SUBSTRING_INDEX({0}, ',', {1})", "(REGEXP_MATCH({0}, '^([^,]*(,[^,]*){{0,{1}}})'))[1]"),
    Form("SUBSTRING_INDEX from the end", "text", ("text", Lit(("-1", "0"), ("-2", "1"))),
         "SUBSTRING_INDEX({0}, ',', {1})", "(REGEXP_MATCH({0}, '([^,]*(,[^,]*){{0,{1}}})$'))[1]"),
    Form("CONCAT_WS", "text", ("text", "text"), "CONCAT_WS('-', {0}, {1})", "CONCAT_WS('-', {0}, {1})"),
    # CONCAT_WS of an array joins its elements; of a NULL one (SPLIT of NULL) it is empty.
    Form("CONCAT_WS of an array", "text", ("text",), "CONCAT_WS('-', SPLIT({0}, ','))",
         "COALESCE(REPLACE({0}, ',', '-'), '')"),
    # initcap starts a word after a space only, and lowers the rest.
    # Its reference is a subquery, which takes no window or aggregate inside, nor an ungrouped
    # column: literals only.
    Form("INITCAP", "text", (Lit("'hello wORLD'", "'a%b_c d-e'", "''", "'  two  blanks'"),), "INITCAP({0})",
         "(SELECT STRING_AGG(UPPER(LEFT(w, 1)) || LOWER(SUBSTRING(w FROM 2)), ' ' ORDER BY o) "
         "FROM REGEXP_SPLIT_TO_TABLE({0}, ' ') WITH ORDINALITY AS x(w, o))"),
    Form("ASCII", "int", ("text",), "ASCII({0})", "ASCII({0})"),
    Form("STARTSWITH", "bool", ("text", _NEEDLES), "STARTSWITH({0}, {1})", "STARTS_WITH({0}, {1})"),
    Form("CONTAINS", "bool", ("text", _NEEDLES), "CONTAINS({0}, {1})", "(STRPOS({0}, {1}) > 0)"),
    Form("REGEXP_REPLACE", "text", ("text", Lit(("'[ab]'", "'[ab]'"), ("' +'", "' +'"))),
         "REGEXP_REPLACE({0}, {1}, '#')", "REGEXP_REPLACE({0}, {1}, '#', 'g')"),
    # No match is an empty text, not NULL.
    Form("REGEXP_EXTRACT", "text", ("text",), "REGEXP_EXTRACT({0}, '([a-z]+)', 1)",
         "(CASE WHEN {0} IS NOT NULL THEN COALESCE(SUBSTRING({0} FROM '([a-z]+)'), '') END)"),
    Form("MD5", "text", ("text",), "MD5({0})", "MD5({0})"),
    Form("SHA2", "text", ("text",), "SHA2({0}, 256)", "ENCODE(SHA256(CONVERT_TO({0}, 'UTF8')), 'hex')"),
    # numbers
    Form("ABS", "num", ("num",), "ABS({0})", "ABS({0})"),
    # ROUND rounds a half away from zero, doubles too; BROUND to the even neighbour.
    # ROUND of a decimal keeps the places it has where fewer are asked for (ROUND(3, 1) is 3).
    Form("ROUND of a decimal", "num", ("num", _PLACES), "ROUND({0}, {1})", "ROUND({0}, LEAST({1}, SCALE({0})))",
         weight=2),
    # Of the double's shortest decimal, as Java writes it: PostgreSQL's own cast of a double to
    # NUMERIC keeps 15 digits, which makes 1.4999999999999998 a tie.
    Form("ROUND of a double", "dbl", ("dbl", _PLACES), "ROUND({0}, {1})",
         "CAST(ROUND(CAST(CAST({0} AS TEXT) AS NUMERIC), {1}) AS DOUBLE PRECISION)"),
    Form("BROUND", "dbl", ("num",), "BROUND({0})", "ROUND(CAST({0} AS DOUBLE PRECISION))"),
    Form("CEIL", "num", ("num",), "CEIL({0})", "CEIL({0})"),
    # FLOOR of a double is a BIGINT, Java's: past the range the nearest end.
    Form("FLOOR", "dbl", ("dbl",), "FLOOR({0})",
         "(CASE WHEN FLOOR({0}) >= 9223372036854775807 THEN 9223372036854775807 "
         "WHEN FLOOR({0}) <= -9223372036854775808 THEN CAST(-9223372036854775808 AS BIGINT) "
         "ELSE CAST(FLOOR({0}) AS BIGINT) END)"),
    Form("POWER", "dbl", ("dbl",), "POWER({0}, 2)", "POWER({0}, 2)"),
    Form("SQRT", "dbl", ("dbl",), "SQRT(ABS({0}))", "SQRT(ABS({0}))"),
    Form("LN", "dbl", ("num",), "LN(ABS({0}) + 1)", "LN(ABS({0}) + 1)"),
    Form("LOG10", "dbl", ("int",), "LOG10(ABS({0}) + 1)", "LOG(ABS({0}) + 1)"),
    Form("LOG(base, x)", "dbl", ("int",), "LOG(2, ABS({0}) + 1)", "(LN(ABS({0}) + 1) / LN(2))"),
    Form("SIGN", "dbl", ("num",), "SIGN({0})", "SIGN({0})"),
    # GREATEST and LEAST pass over NULLs.
    Form("GREATEST", "int", ("int", "int"), "GREATEST({0}, {1})", "GREATEST({0}, {1})"),
    Form("LEAST", "date", ("date", "date"), "LEAST({0}, {1})", "LEAST({0}, {1})"),
    # casts
    Form("CAST decimal AS INT", "int", ("num",), "CAST({0} AS INT)", "CAST(TRUNC({0}) AS INT)"),
    Form("CAST double AS INT", "int", ("dbl",), "CAST({0} AS INT)", "CAST(TRUNC({0}) AS INT)"),
    Form("CAST int AS STRING", "text", ("int",), "CAST({0} AS STRING)", "CAST({0} AS TEXT)"),
    Form("CAST decimal AS STRING", "text", ("num",), "CAST({0} AS STRING)", "CAST({0} AS TEXT)"),
    Form("CAST date AS STRING", "text", ("date",), "CAST({0} AS STRING)", "CAST({0} AS TEXT)"),
    Form("CAST timestamp AS STRING", "text", ("ts",), "CAST({0} AS STRING)", "CAST({0} AS TEXT)"),
    Form("CAST boolean AS STRING", "text", ("bool",), "CAST({0} AS STRING)", "CAST({0} AS TEXT)"),
    Form("CAST text AS INT", "int", (Lit(("'12'", "'12'"), ("' 12 '", "' 12 '"), ("'-3'", "'-3'")),),
         "CAST({0} AS INT)", "CAST({0} AS INT)",
         why="a text that is no number is NULL with ANSI off and an error with it on"),
    Form("CAST int AS BOOLEAN", "bool", ("int",), "CAST({0} AS BOOLEAN)", "({0} <> 0)"),
    Form("CAST int AS DOUBLE", "dbl", ("int",), "CAST({0} AS DOUBLE)", "CAST({0} AS DOUBLE PRECISION)"),
    Form("CAST int AS DECIMAL", "num", ("int",), "CAST({0} AS DECIMAL(12, 2))", "CAST({0} AS DECIMAL(12, 2))"),
    Form("CAST text AS DATE", "date", (Lit(("'2024-02-29'", "'2024-02-29'"), ("'2000-01-01'", "'2000-01-01'")),),
         "CAST({0} AS DATE)", "CAST({0} AS DATE)", why="a text that is no date is NULL with ANSI off, an error with it on"),
    Form("CAST timestamp AS DATE", "date", ("ts",), "CAST({0} AS DATE)", "CAST({0} AS DATE)"),
    Form("CAST date AS TIMESTAMP", "ts", ("date",), "CAST({0} AS TIMESTAMP)", "CAST({0} AS TIMESTAMP)",
         why="a TIMESTAMP is the session time zone's; a date's midnight is the same moment in any zone"),
    # dates
    Form("DATE_ADD", "date", ("date", _DAYS), "DATE_ADD({0}, {1})", "({0} + {1})"),
    Form("DATE_SUB", "date", ("date", _DAYS), "DATE_SUB({0}, {1})", "({0} - {1})"),
    Form("DATEDIFF", "int", ("date", "date"), "DATEDIFF({0}, {1})", "({0} - {1})"),
    # Since Spark 3.0 add_months keeps the day (cut to the month's end), not the month's end.
    Form("ADD_MONTHS", "date", ("date", _MONTHS), "ADD_MONTHS({0}, {1})",
         "CAST({0} + {1} * INTERVAL '1 month' AS DATE)"),
    Form("LAST_DAY", "date", ("date",), "LAST_DAY({0})",
         "CAST(DATE_TRUNC('month', {0}) + INTERVAL '1 month' - INTERVAL '1 day' AS DATE)"),
    Form("NEXT_DAY", "date", ("date",), "NEXT_DAY({0}, 'MO')",
         "({0} + ((7 - CAST(EXTRACT(ISODOW FROM {0}) AS INT)) % 7 + 1))"),
    Form("TRUNC date", "date", ("date", Lit(("'MM'", "'month'"), ("'YEAR'", "'year'"), ("'QUARTER'", "'quarter'"),
                                            ("'WEEK'", "'week'"))),
         "TRUNC({0}, {1})", "CAST(DATE_TRUNC({1}, {0}) AS DATE)"),
    Form("DATE_TRUNC", "ts", ("ts", Lit(("'MONTH'", "'month'"), ("'DAY'", "'day'"), ("'HOUR'", "'hour'"))),
         "DATE_TRUNC({1}, {0})", "DATE_TRUNC({1}, {0})"),
    Form("YEAR", "int", ("date",), "YEAR({0})", "CAST(EXTRACT(YEAR FROM {0}) AS INT)"),
    Form("MONTH", "int", ("date",), "MONTH({0})", "CAST(EXTRACT(MONTH FROM {0}) AS INT)"),
    Form("DAYOFMONTH", "int", ("date",), "DAYOFMONTH({0})", "CAST(EXTRACT(DAY FROM {0}) AS INT)"),
    # Sunday is 1.
    Form("DAYOFWEEK", "int", ("date",), "DAYOFWEEK({0})", "CAST((EXTRACT(DOW FROM {0}) + 1) AS INT)"),
    Form("DAYOFYEAR", "int", ("date",), "DAYOFYEAR({0})", "CAST(EXTRACT(DOY FROM {0}) AS INT)"),
    Form("WEEKOFYEAR", "int", ("date",), "WEEKOFYEAR({0})", "CAST(EXTRACT(WEEK FROM {0}) AS INT)"),
    Form("QUARTER", "int", ("date",), "QUARTER({0})", "CAST(EXTRACT(QUARTER FROM {0}) AS INT)"),
    Form("HOUR", "int", ("ts",), "HOUR({0})", "CAST(EXTRACT(HOUR FROM {0}) AS INT)"),
    Form("EXTRACT", "int", ("ts",), "CAST(EXTRACT(MINUTE FROM {0}) AS INT)", "CAST(EXTRACT(MINUTE FROM {0}) AS INT)"),
    Form("DATE_FORMAT", "text", ("ts", Lit(("'yyyy-MM-dd HH:mm:ss'", "'YYYY-MM-DD HH24:MI:SS'"),
                                          ("'dd/MM/yyyy'", "'DD/MM/YYYY'"), ("'yyyyMM'", "'YYYYMM'"))),
         "DATE_FORMAT({0}, {1})", "TO_CHAR({0}, {1})"),
    Form("TO_DATE", "date", (Lit(("'2024-02-29'", "'2024-02-29'"), ("'1999-12-31'", "'1999-12-31'")),),
         "TO_DATE({0})", "CAST({0} AS DATE)"),
    Form("timestamp + INTERVAL", "ts", ("ts", Lit(("INTERVAL 1 DAY", "INTERVAL '1 day'"),
                                                  ("INTERVAL 1 MONTH", "INTERVAL '1 month'"),
                                                  ("INTERVAL 90 MINUTES", "INTERVAL '90 minutes'"))),
         "({0} + {1})", "({0} + {1})"),
    # JSON texts: get_json_object gives a scalar's text (NULL for JSON null); only scalar paths are
    # drawn, since an object or array comes back re-written without the blanks of the stored text.
    Form("GET_JSON_OBJECT", "text", ("json", _JSON_PATHS), "GET_JSON_OBJECT({0}, {1})", "({0} #>> {1})", weight=2),
    Form("JSON_ARRAY_LENGTH", "int", ("json",), "JSON_ARRAY_LENGTH(GET_JSON_OBJECT({0}, '$.k'))",
         "(CASE WHEN JSON_TYPEOF({0} -> 'k') = 'array' THEN JSON_ARRAY_LENGTH({0} -> 'k') END)"),
]


_FRAMES = Lit("ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING", "ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW",
              "ROWS BETWEEN 2 PRECEDING AND 1 PRECEDING")

# Aggregates (drawn in {aggregates} and {having}) and window functions (in {windows}).
CALLS = [
    Form("COUNT(*)", "int", (), "COUNT(*)", "COUNT(*)", scope="aggregate"),
    Form("COUNT", "int", ("comparable",), "COUNT({0})", "COUNT({0})", scope="aggregate"),
    Form("COUNT(DISTINCT)", "int", ("comparable",), "COUNT(DISTINCT {0})", "COUNT(DISTINCT {0})", scope="aggregate"),
    Form("SUM", "number", ("same",), "SUM({0})", "SUM({0})", scope="aggregate", weight=2),
    Form("AVG", "dbl", ("number",), "AVG({0})", "AVG({0})", scope="aggregate", weight=2),
    Form("MIN", "comparable", ("same",), "MIN({0})", "MIN({0})", scope="aggregate"),
    Form("MAX", "comparable", ("same",), "MAX({0})", "MAX({0})", scope="aggregate"),
    Form("COUNT_IF", "int", ("bool",), "COUNT_IF({0})", "COUNT(*) FILTER (WHERE {0})", scope="aggregate"),
    Form("BOOL_AND", "bool", ("bool",), "BOOL_AND({0})", "BOOL_AND({0})", scope="aggregate"),
    Form("BOOL_OR", "bool", ("bool",), "BOOL_OR({0})", "BOOL_OR({0})", scope="aggregate"),
    # The value at the greatest id: ids are unique, so no tie leaves it open.
    Form("MAX_BY", "comparable", ("same",), "MAX_BY({0}, id)", "(ARRAY_AGG({0} ORDER BY id DESC))[1]",
         scope="aggregate"),
    # One row's sample deviation is NULL (since 3.1).
    Form("STDDEV", "dbl", ("number",), "STDDEV({0})", "STDDEV_SAMP({0})", scope="aggregate"),
    Form("VAR_POP", "dbl", ("number",), "VAR_POP({0})", "VAR_POP({0})", scope="aggregate"),
    # percentile is exact and interpolates, as PERCENTILE_CONT does.
    Form("PERCENTILE", "dbl", ("number",), "PERCENTILE({0}, 0.5)", "PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY {0})",
         scope="aggregate"),
    # collect_list passes over NULLs; an empty list joins to an empty text.
    Form("sorted COLLECT_LIST", "text", ("text",), "ARRAY_JOIN(ARRAY_SORT(COLLECT_LIST({0})), ',')",
         "COALESCE(STRING_AGG({0}, ',' ORDER BY {0}), '')", scope="aggregate"),
    Form("ROW_NUMBER", "int", ("key",), "ROW_NUMBER() OVER (ORDER BY {0}, id)",
         "ROW_NUMBER() OVER (ORDER BY {0} NULLS FIRST, id)", scope="window", weight=2),
    Form("ROW_NUMBER descending", "int", ("key",), "ROW_NUMBER() OVER (ORDER BY {0} DESC, id)",
         "ROW_NUMBER() OVER (ORDER BY {0} DESC NULLS LAST, id)", scope="window"),
    Form("RANK", "int", ("key", "key"), "RANK() OVER (PARTITION BY {0} ORDER BY {1})",
         "RANK() OVER (PARTITION BY {0} ORDER BY {1} NULLS FIRST)", scope="window"),
    Form("DENSE_RANK", "int", ("key",), "DENSE_RANK() OVER (ORDER BY {0} DESC)",
         "DENSE_RANK() OVER (ORDER BY {0} DESC NULLS LAST)", scope="window"),
    Form("NTILE", "int", ("key",), "NTILE(3) OVER (ORDER BY {0}, id)", "NTILE(3) OVER (ORDER BY {0} NULLS FIRST, id)",
         scope="window"),
    Form("PERCENT_RANK", "dbl", ("key",), "PERCENT_RANK() OVER (ORDER BY {0})",
         "PERCENT_RANK() OVER (ORDER BY {0} NULLS FIRST)", scope="window"),
    Form("CUME_DIST", "dbl", ("key",), "CUME_DIST() OVER (ORDER BY {0} DESC)",
         "CUME_DIST() OVER (ORDER BY {0} DESC NULLS LAST)", scope="window"),
    Form("LAG", "comparable", ("same", "key"), "LAG({0}) OVER (ORDER BY {1}, id)",
         "LAG({0}) OVER (ORDER BY {1} NULLS FIRST, id)", scope="window", weight=2),
    Form("LEAD with a default", _UNSCALED, ("same", "same", "key"), "LEAD({0}, 1, {1}) OVER (ORDER BY {2}, id)",
         "LEAD({0}, 1, {1}) OVER (ORDER BY {2} NULLS FIRST, id)", scope="window"),
    # The default is cast to the value's type: a decimal's at the value's places. One of more
    # whole digits than the value's type holds overflows (NULL with ANSI off, an error with it
    # on): literals of one are drawn. A value NULL on every row shows no places: the default's
    # own stand in for them (the value's type is not seen in PostgreSQL).
    Form("LEAD with a default", "num", ("num", _DEFAULTS, "key"), "LEAD({0}, 1, {1}) OVER (ORDER BY {2}, id)",
         "ROUND(LEAD({0}, 1, {1}) OVER (ORDER BY {2} NULLS FIRST, id), COALESCE(MAX(SCALE({0})) OVER (), SCALE({1})))",
         scope="window"),
    # An ordered window's frame runs from the start to the row's last peer (id makes peers single).
    Form("running SUM", "number", ("same", "key"), "SUM({0}) OVER (ORDER BY {1}, id)",
         "SUM({0}) OVER (ORDER BY {1} NULLS FIRST, id)", scope="window"),
    Form("SUM over a partition", "number", ("same", "key"), "SUM({0}) OVER (PARTITION BY {1})",
         "SUM({0}) OVER (PARTITION BY {1})", scope="window"),
    Form("COUNT over a partition", "int", ("comparable", "key"), "COUNT({0}) OVER (PARTITION BY {1})",
         "COUNT({0}) OVER (PARTITION BY {1})", scope="window"),
    Form("FIRST_VALUE", "comparable", ("same", "key"), "FIRST_VALUE({0}) OVER (ORDER BY {1}, id)",
         "FIRST_VALUE({0}) OVER (ORDER BY {1} NULLS FIRST, id)", scope="window"),
    Form("framed AVG", "dbl", ("number", _FRAMES), "AVG({0}) OVER (ORDER BY id {1})", "AVG({0}) OVER (ORDER BY id {1})",
         scope="window"),
]
FORMS += CALLS

SHAPES = [
    Shape("key groups", "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} ORDER BY k",
          "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} ORDER BY k NULLS FIRST", weight=3),
    Shape("key groups having", "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} HAVING {having} ORDER BY k",
          "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} HAVING {having} ORDER BY k NULLS FIRST"),
    Shape("aggregates of rows", "SELECT {aggregates} FROM t WHERE {where}", "SELECT {aggregates} FROM t WHERE {where}",
          weight=2),
    Shape("windows", "SELECT id, {windows} FROM t ORDER BY id", "SELECT id, {windows} FROM t ORDER BY id", weight=3),
    Shape("rows", "SELECT id, {select} FROM t ORDER BY id", "SELECT id, {select} FROM t ORDER BY id"),
    Shape("filtered rows", "SELECT id, {select} FROM t WHERE {where} ORDER BY id",
          "SELECT id, {select} FROM t WHERE {where} ORDER BY id"),
    Shape("limit", "SELECT id, {select} FROM t ORDER BY id LIMIT 3", "SELECT id, {select} FROM t ORDER BY id LIMIT 3"),
    Shape("limit offset", "SELECT id, {select} FROM t ORDER BY id LIMIT 4 OFFSET 2",
          "SELECT id, {select} FROM t ORDER BY id LIMIT 4 OFFSET 2"),
    # NULLs first ascending, last descending.
    Shape("sorted ascending", "SELECT id, {key} AS k FROM t ORDER BY k, id",
          "SELECT id, {key} AS k FROM t ORDER BY k NULLS FIRST, id"),
    Shape("sorted descending", "SELECT id, {key} AS k FROM t ORDER BY k DESC, id LIMIT 6",
          "SELECT id, {key} AS k FROM t ORDER BY k DESC NULLS LAST, id LIMIT 6"),
    Shape("distinct", "SELECT DISTINCT {key} AS k FROM t ORDER BY k", "SELECT DISTINCT {key} AS k FROM t ORDER BY k NULLS FIRST"),
    Shape("common table", "WITH c AS (SELECT id, {select} FROM t WHERE {where}) SELECT * FROM c ORDER BY id",
          "WITH c AS (SELECT id, {select} FROM t WHERE {where}) SELECT * FROM c ORDER BY id"),
    Shape("groups", "SELECT g, COUNT(*) AS a0, SUM({int}) AS a1, MAX({text}) AS a2 FROM t GROUP BY g ORDER BY g",
          "SELECT g, COUNT(*) AS a0, SUM({int}) AS a1, MAX({text}) AS a2 FROM t GROUP BY g ORDER BY g NULLS FIRST",
          weight=2),
    Shape("groups having", "SELECT d, MIN({num}) AS a0 FROM t GROUP BY d HAVING COUNT(*) > 1 ORDER BY d",
          "SELECT d, MIN({num}) AS a0 FROM t GROUP BY d HAVING COUNT(*) > 1 ORDER BY d NULLS FIRST"),
    Shape("aggregates", "SELECT COUNT(*), COUNT({int}), SUM({num}), AVG({dbl}), MIN({date}), MAX({ts}) FROM t",
          "SELECT COUNT(*), COUNT({int}), SUM({num}), AVG({dbl}), MIN({date}), MAX({ts}) FROM t", weight=2),
    Shape("boolean aggregates",
          "SELECT COUNT_IF({bool}), BOOL_AND({bool}), BOOL_OR({where}), EVERY(i > -10), COUNT(DISTINCT {int}) FROM t",
          "SELECT COUNT(*) FILTER (WHERE {bool}), BOOL_AND({bool}), BOOL_OR({where}), BOOL_AND(i > -10), "
          "COUNT(DISTINCT {int}) FROM t"),
    Shape("max_by", "SELECT g, MAX_BY(s, id) AS a0, MIN_BY({int}, id) AS a1 FROM t GROUP BY g ORDER BY g",
          "SELECT g, (ARRAY_AGG(s ORDER BY id DESC))[1] AS a0, (ARRAY_AGG({int} ORDER BY id))[1] AS a1 "
          "FROM t GROUP BY g ORDER BY g NULLS FIRST"),
    # percentile is exact and interpolates, as PERCENTILE_CONT does.
    Shape("percentile", "SELECT PERCENTILE({dbl}, 0.5), PERCENTILE(i, 0.25), STDDEV({num}), VARIANCE(f) FROM t",
          "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY {dbl}), PERCENTILE_CONT(0.25) WITHIN GROUP (ORDER BY i), "
          "STDDEV_SAMP({num}), VAR_SAMP(f) FROM t"),
    # collect_list passes over NULLs; sorted, its order is decided.
    Shape("sorted collect_list", "SELECT ARRAY_JOIN(ARRAY_SORT(COLLECT_LIST(s)), ',') FROM t",
          "SELECT STRING_AGG(s, ',' ORDER BY s) FROM t"),
    Shape("rollup",
          "SELECT g, GROUPING(g) AS gg, COUNT(*) AS c, SUM({int}) AS a FROM t GROUP BY ROLLUP(g) ORDER BY gg, g",
          "SELECT g, GROUPING(g) AS gg, COUNT(*) AS c, SUM({int}) AS a FROM t GROUP BY ROLLUP(g) ORDER BY gg, g NULLS FIRST"),
    Shape("grouping sets",
          "SELECT g, b, COUNT(*) AS c FROM t GROUP BY GROUPING SETS ((g), (b)) ORDER BY g, b, c",
          "SELECT g, b, COUNT(*) AS c FROM t GROUP BY GROUPING SETS ((g), (b)) ORDER BY g NULLS FIRST, b NULLS FIRST, c"),
    # An aggregate over an ordered window runs from the partition's start to the row's last peer.
    Shape("ranking windows",
          "SELECT id, ROW_NUMBER() OVER (PARTITION BY g ORDER BY id) AS w0, RANK() OVER (ORDER BY {key}) AS w1, "
          "DENSE_RANK() OVER (ORDER BY {key} DESC) AS w2, SUM({int}) OVER (PARTITION BY g ORDER BY d) AS w3 FROM t ORDER BY id",
          "SELECT id, ROW_NUMBER() OVER (PARTITION BY g ORDER BY id) AS w0, RANK() OVER (ORDER BY {key} NULLS FIRST) AS w1, "
          "DENSE_RANK() OVER (ORDER BY {key} DESC NULLS LAST) AS w2, "
          "SUM({int}) OVER (PARTITION BY g ORDER BY d NULLS FIRST) AS w3 FROM t ORDER BY id", weight=2),
    Shape("offset windows",
          "SELECT id, LAG({text}) OVER (ORDER BY id) AS w0, LEAD({int}, 2, 0) OVER (ORDER BY id) AS w1, "
          "FIRST_VALUE({date}) OVER (PARTITION BY b ORDER BY id) AS w2 FROM t ORDER BY id",
          "SELECT id, LAG({text}) OVER (ORDER BY id) AS w0, LEAD({int}, 2, 0) OVER (ORDER BY id) AS w1, "
          "FIRST_VALUE({date}) OVER (PARTITION BY b ORDER BY id) AS w2 FROM t ORDER BY id"),
    Shape("framed windows",
          "SELECT id, SUM({num}) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) AS w0, "
          "LAST_VALUE({ts}) OVER (ORDER BY id ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) AS w1, "
          "NTILE(3) OVER (ORDER BY id) AS w2, PERCENT_RANK() OVER (ORDER BY i) AS w3, "
          "CUME_DIST() OVER (ORDER BY d) AS w4 FROM t ORDER BY id",
          "SELECT id, SUM({num}) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) AS w0, "
          "LAST_VALUE({ts}) OVER (ORDER BY id ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) AS w1, "
          "NTILE(3) OVER (ORDER BY id) AS w2, PERCENT_RANK() OVER (ORDER BY i NULLS FIRST) AS w3, "
          "CUME_DIST() OVER (ORDER BY d NULLS FIRST) AS w4 FROM t ORDER BY id"),
    Shape("set operation",
          "SELECT i AS v FROM t WHERE {where} UNION SELECT k FROM u ORDER BY v",
          "SELECT i AS v FROM t WHERE {where} UNION SELECT k FROM u ORDER BY v NULLS FIRST"),
    Shape("union all", "SELECT s AS v FROM t UNION ALL SELECT v FROM u ORDER BY v",
          "SELECT s AS v FROM t UNION ALL SELECT v FROM u ORDER BY v NULLS FIRST"),
    Shape("intersect", "SELECT i AS v FROM t INTERSECT SELECT k FROM u ORDER BY v",
          "SELECT i AS v FROM t INTERSECT SELECT k FROM u ORDER BY v NULLS FIRST"),
    Shape("minus", "SELECT {int} AS v FROM t MINUS SELECT k FROM u ORDER BY v",
          "SELECT {int} AS v FROM t EXCEPT SELECT k FROM u ORDER BY v NULLS FIRST"),
    Shape("except all", "SELECT g AS v FROM t EXCEPT ALL SELECT v FROM u ORDER BY v",
          "SELECT g AS v FROM t EXCEPT ALL SELECT v FROM u ORDER BY v NULLS FIRST"),
    Shape("in subquery", "SELECT id, {select} FROM t WHERE i IN (SELECT k FROM u) ORDER BY id",
          "SELECT id, {select} FROM t WHERE i IN (SELECT k FROM u) ORDER BY id"),
    Shape("not in subquery", "SELECT id, {select} FROM t WHERE i NOT IN (SELECT k FROM u WHERE k IS NOT NULL) ORDER BY id",
          "SELECT id, {select} FROM t WHERE i NOT IN (SELECT k FROM u WHERE k IS NOT NULL) ORDER BY id"),
    Shape("scalar subquery", "SELECT id, (SELECT MAX(k) FROM u WHERE u.k < t.i) AS c0 FROM t ORDER BY id",
          "SELECT id, (SELECT MAX(k) FROM u WHERE u.k < t.i) AS c0 FROM t ORDER BY id"),
    Shape("left semi join", "SELECT id, {select} FROM t LEFT SEMI JOIN u ON t.i = u.k ORDER BY id",
          "SELECT id, {select} FROM t WHERE EXISTS (SELECT 1 FROM u WHERE t.i = u.k) ORDER BY id"),
    Shape("left anti join", "SELECT id, {select} FROM t LEFT ANTI JOIN u ON t.i = u.k ORDER BY id",
          "SELECT id, {select} FROM t WHERE NOT EXISTS (SELECT 1 FROM u WHERE t.i = u.k) ORDER BY id"),
    Shape("join", "SELECT t.id, u.v, {select} FROM t JOIN u ON t.i = u.k ORDER BY t.id, u.v",
          "SELECT t.id, u.v, {select} FROM t JOIN u ON t.i = u.k ORDER BY t.id, u.v"),
    Shape("left join", "SELECT t.id, u.v FROM t LEFT JOIN u ON t.i = u.k AND {where} ORDER BY t.id, u.v",
          "SELECT t.id, u.v FROM t LEFT JOIN u ON t.i = u.k AND {where} ORDER BY t.id, u.v NULLS FIRST"),
    # split takes a regular expression; ',' is itself. An empty text splits into one empty part.
    Shape("lateral view explode", "SELECT id, x FROM t LATERAL VIEW EXPLODE(SPLIT(s, ',')) e AS x ORDER BY id, x",
          "SELECT id, x FROM t, REGEXP_SPLIT_TO_TABLE(s, ',') AS e(x) ORDER BY id, x"),
    Shape("lateral view outer explode",
          "SELECT id, x FROM t LATERAL VIEW OUTER EXPLODE(SPLIT(s, ',')) e AS x ORDER BY id, x",
          "SELECT id, x FROM t LEFT JOIN LATERAL REGEXP_SPLIT_TO_TABLE(s, ',') AS e(x) ON TRUE ORDER BY id, x"),
]
