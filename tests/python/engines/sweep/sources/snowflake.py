"""Snowflake as its documentation describes it, with PostgreSQL references. The column j is a
VARIANT holding the row's JSON. NULLs sort last ascending and first descending, as in
PostgreSQL; text keys are left out (the collation of PostgreSQL's database decides there)."""

from engines.sweep.sources.base import EXACT_MEDIAN, Form, Lit, Shape

SOURCE = "snowflake"
REFERENCE = "postgres"

_JSON = "CAST({0} AS JSONB)"
_MONTH_END = "CAST(DATE_TRUNC('month', {0}) + INTERVAL '1 month' - INTERVAL '1 day' AS DATE)"

LEAVES = {
    "int": [("i", "i"), ("id", "id"), ("0", "0"), ("1", "1"), ("-1", "-1"), ("7", "7"), ("1000000", "1000000")],
    "num": [("n", "n"), ("2.5", "2.5"), ("-2.5", "-2.5"), ("0.5", "0.5"), ("1.25", "1.25"), ("0.05", "0.05")],
    "dbl": [("f", "f"), ("2.5::FLOAT", "CAST(2.5 AS DOUBLE PRECISION)")],
    "text": [("s", "s"), ("g", "g"), ("''", "''"), ("'abc'", "'abc'"), ("'ab  '", "'ab  '"), ("'MiXeD'", "'MiXeD'"),
             ("' x '", "' x '"), ("'a,b,c'", "'a,b,c'")],
    "date": [("d", "d"), ("'2024-02-29'::DATE", "DATE '2024-02-29'"), ("TO_DATE('2023-12-31')", "DATE '2023-12-31'"),
             ("DATE '2024-01-31'", "DATE '2024-01-31'")],
    "ts": [("ts", "ts"), ("'2024-02-29 12:00:00'::TIMESTAMP_NTZ", "TIMESTAMP '2024-02-29 12:00:00'")],
    "bool": [("b", "b"), ("TRUE", "TRUE"), ("FALSE", "FALSE"), ("i > 0", "i > 0")],
    "json": [("j", "j")],
}
OUTPUTS = {"int": 3, "num": 2, "dbl": 1, "text": 4, "date": 2, "ts": 1, "bool": 1}
KEYS = ("int", "num", "dbl", "date", "ts")

# Not a, which is JSON's null on one row: the documentation leaves its text open.
_PATHS = Lit(("a.b", "'{a,b}'"), ("s", "'{s}'"), ("k[0]", "'{k,0}'"))
_DECIMAL_COLUMN = Lit("n", "(n * 2)", "ABS(n)")
_DATE_UNITS = Lit(("day", "days"), ("month", "months"), ("year", "years"), ("week", "weeks"))
_COUNTS = Lit("1", "-1", "12", "30")


def _diff_months(a, b):
    return (f"CAST((EXTRACT(YEAR FROM {b}) - EXTRACT(YEAR FROM {a})) * 12 + EXTRACT(MONTH FROM {b}) - "
            f"EXTRACT(MONTH FROM {a}) AS INT)")


FORMS = [
    # Texts: CONCAT and CONCAT_WS are NULL where an argument is.
    Form("||", "text", ("text", "text"), "({0} || {1})", "({0} || {1})", weight=2),
    Form("CONCAT", "text", ("text", "text"), "CONCAT({0}, {1})", "({0} || {1})", weight=2),
    Form("CONCAT_WS", "text", (Lit("','", "'-'"), "text", "text"), "CONCAT_WS({0}, {1}, {2})",
         "({1} || {0} || {2})"),
    Form("|| of a number", "text", ("text", _DECIMAL_COLUMN), "({0} || {1})", "({0} || CAST({1} AS TEXT))",
         why="the places of a number's type decide its text: the column's own"),
    Form("LENGTH", "int", ("text",), "LENGTH({0})", "LENGTH({0})", weight=2),
    Form("LEFT", "text", ("text", Lit("0", "1", "2", "5")), "LEFT({0}, {1})", "LEFT({0}, {1})"),
    Form("RIGHT", "text", ("text", Lit("0", "1", "2", "5")), "RIGHT({0}, {1})", "RIGHT({0}, {1})"),
    Form("SUBSTR", "text", ("text", Lit("1", "2"), Lit("1", "2", "5")), "SUBSTR({0}, {1}, {2})",
         "SUBSTRING({0} FROM {1} FOR {2})", weight=2),
    Form("SUBSTR of the last", "text", ("text",), "SUBSTR({0}, -1, 1)", "RIGHT({0}, 1)"),
    Form("UPPER", "text", ("text",), "UPPER({0})", "UPPER({0})"),
    Form("LOWER", "text", ("text",), "LOWER({0})", "LOWER({0})"),
    Form("TRIM", "text", ("text",), "TRIM({0})", "TRIM({0})"),
    Form("LTRIM of a set", "text", ("text", Lit("'a'", "' a'")), "LTRIM({0}, {1})", "LTRIM({0}, {1})"),
    Form("RTRIM", "text", ("text",), "RTRIM({0})", "RTRIM({0})"),
    Form("LPAD", "text", ("text", Lit("5", "2", "0"), Lit("'*'", "'-='")), "LPAD({0}, {1}, {2})", "LPAD({0}, {1}, {2})"),
    Form("REPLACE", "text", ("text", Lit("'a'", "' '", "','"), Lit("'_'", "''")), "REPLACE({0}, {1}, {2})",
         "REPLACE({0}, {1}, {2})"),
    Form("REVERSE", "text", ("text",), "REVERSE({0})", "REVERSE({0})"),
    Form("REPEAT", "text", ("text", Lit("0", "2")), "REPEAT({0}, {1})", "REPEAT({0}, {1})"),
    # SPLIT_PART's part 0 is the first; a negative part counts from the end.
    Form("SPLIT_PART", "text", ("text", Lit("','", "' '"), Lit(("1", "1"), ("2", "2"), ("0", "1"), ("-1", "-1"))),
         "SPLIT_PART({0}, {1}, {2})", "SPLIT_PART({0}, {1}, {2})", weight=2),
    Form("POSITION", "int", (Lit("'a'", "','", "' '"), "text"), "POSITION({0}, {1})", "STRPOS({1}, {0})"),
    Form("CHARINDEX", "int", (Lit("'b'", "'c'"), "text"), "CHARINDEX({0}, {1})", "STRPOS({1}, {0})"),
    # REGEXP_REPLACE replaces every match; REGEXP_LIKE and RLIKE match the whole text.
    Form("REGEXP_REPLACE", "text", ("text", Lit("'[aeiou]'", "'[[:space:]]+'", "'b+'"), Lit("'*'", "''")),
         "REGEXP_REPLACE({0}, {1}, {2})", "REGEXP_REPLACE({0}, {1}, {2}, 'g')", weight=2),
    Form("REGEXP_SUBSTR", "text", ("text", Lit("'[a-z]+'", "'[^,]+'")), "REGEXP_SUBSTR({0}, {1})",
         "(REGEXP_MATCH({0}, {1}))[1]"),
    Form("REGEXP_COUNT", "int", ("text", Lit("'a'", "'[a-z]'")), "REGEXP_COUNT({0}, {1})", "REGEXP_COUNT({0}, {1})"),
    Form("RLIKE", "bool", ("text", Lit("'a.*'", "'[a-z]+'", "'ab'", "'.*c'")), "RLIKE({0}, {1})",
         "({0} ~ ('^(?:' || {1} || ')$'))", weight=2),
    Form("REGEXP_LIKE", "bool", ("text", Lit("'a.*'", "'[a-z ]+'", "'x'")), "REGEXP_LIKE({0}, {1})",
         "({0} ~ ('^(?:' || {1} || ')$'))"),
    Form("CONTAINS", "bool", ("text", Lit("'b'", "' '", "''")), "CONTAINS({0}, {1})", "(STRPOS({0}, {1}) > 0)"),
    Form("STARTSWITH", "bool", ("text", Lit("'a'", "''", "'A'")), "STARTSWITH({0}, {1})", "STARTS_WITH({0}, {1})"),
    Form("ENDSWITH", "bool", ("text", Lit("'c'", "' '")), "ENDSWITH({0}, {1})", "(RIGHT({0}, LENGTH({1})) = {1})"),
    Form("ILIKE", "bool", ("text", Lit("'a%'", "'%B%'", "'_b%'")), "({0} ILIKE {1})", "({0} ILIKE {1})"),
    Form("LIKE", "bool", ("text", Lit("'a%'", "'%b%'", "'%c'", "'%'")), "({0} LIKE {1})", "({0} LIKE {1})"),
    # Numbers: a quotient is never an integer's; DIV0 by zero is 0.
    Form("+", "number", ("same", "same"), "({0} + {1})", "({0} + {1})", weight=2),
    Form("-", "number", ("same", "same"), "({0} - {1})", "({0} - {1})"),
    Form("*", "number", ("same", Lit("2", "-3", "0")), "({0} * {1})", "({0} * {1})"),
    Form("/ of integers", "num", ("int", Lit("2", "-4", "8")), "({0} / {1})", "(CAST({0} AS NUMERIC) / {1})", weight=3),
    Form("DIV0", "num", ("int", Lit("2", "-4")), "DIV0({0}, {1})", "(CAST({0} AS NUMERIC) / {1})"),
    Form("DIV0 by zero", "num", (Lit("id", "7", "(id - 3)"),), "DIV0({0}, 0)", "(CAST({0} AS NUMERIC) * 0)",
         why="the documentation leaves a NULL dividend over 0 open", weight=2),
    # A quotient keeps max(s, min(s + 6, 12)) places of its dividend's s, which the reference
    # cannot tell of any dividend: its divisors are those whose quotients end within them (a
    # sum of 1/7s at six places is not PostgreSQL's sum of them at twenty).
    Form("DIV0NULL", "num", ("num", Lit("i", "0", "2", "-4", "1000000")), "DIV0NULL({0}, {1})",
         "CASE WHEN {1} = 0 OR {1} IS NULL THEN 0 ELSE {0} / {1} END"),
    Form("MOD", "int", ("int", Lit("2", "-3")), "MOD({0}, {1})", "MOD({0}, {1})"),
    Form("%", "int", ("int", Lit("2", "3")), "({0} % {1})", "({0} % {1})"),
    Form("ABS", "number", ("same",), "ABS({0})", "ABS({0})"),
    Form("ROUND", "num", ("num", Lit("0", "1", "-1")), "ROUND({0}, {1})", "ROUND({0}, {1})", weight=2),
    Form("TRUNC of a number", "num", ("num", Lit("0", "1")), "TRUNC({0}, {1})", "TRUNC({0}, {1})"),
    Form("CEIL to places", "num", ("num", Lit("0", "1")), "CEIL({0}, {1})", "(CEIL({0} * POWER(10.0, {1})) / POWER(10.0, {1}))"),
    Form("FLOOR", "num", ("num",), "FLOOR({0})", "FLOOR({0})"),
    Form("SQUARE", "dbl", ("dbl",), "SQUARE({0})", "({0} * {0})"),
    Form("ZEROIFNULL", "number", ("same",), "ZEROIFNULL({0})", "COALESCE({0}, 0)"),
    Form("NULLIFZERO", "number", ("same",), "NULLIFZERO({0})", "NULLIF({0}, 0)"),
    # GREATEST and LEAST are NULL where an argument is.
    Form("GREATEST", "ordered", ("same", "same"), "GREATEST({0}, {1})",
         "CASE WHEN {0} IS NOT NULL AND {1} IS NOT NULL THEN GREATEST({0}, {1}) END", weight=2),
    Form("LEAST", "ordered", ("same", "same"), "LEAST({0}, {1})",
         "CASE WHEN {0} IS NOT NULL AND {1} IS NOT NULL THEN LEAST({0}, {1}) END"),
    # Conversions: TRY_ forms are NULL where the text converts to nothing.
    Form("TRY_TO_NUMBER", "int", (Lit(("'12'", "12"), ("'x'", "NULL"), ("'-3'", "-3"), ("''", "NULL"), ("'12.3'", "12")),),
         "TRY_TO_NUMBER({0})", "CAST({0} AS INT)", weight=2),
    Form("TRY_CAST AS INT", "int", (Lit(("'12'", "12"), ("'x'", "NULL"), ("'-0'", "0")),), "TRY_CAST({0} AS INT)",
         "CAST({0} AS INT)"),
    Form("TRY_TO_DATE", "date", (Lit(("'2024-13-01'", "NULL"), ("'2024-02-29'", "DATE '2024-02-29'"),
                                     ("'2023-02-29'", "NULL"), ("'x'", "NULL")),),
         "TRY_TO_DATE({0}, 'YYYY-MM-DD')", "CAST({0} AS DATE)", weight=2),
    Form("TRY_TO_DATE without a format", "date", (Lit(("'2024-02-29'", "DATE '2024-02-29'"), ("'nope'", "NULL")),),
         "TRY_TO_DATE({0})", "CAST({0} AS DATE)"),
    Form("TO_BOOLEAN", "bool", (Lit(("'yes'", "TRUE"), ("'off'", "FALSE"), ("'true'", "TRUE"), ("'0'", "FALSE")),),
         "TO_BOOLEAN({0})", "{0}"),
    Form("TO_VARCHAR of a decimal", "text", (_DECIMAL_COLUMN,), "TO_VARCHAR({0})", "CAST({0} AS TEXT)",
         why="the places of a number's type decide its text: the column's own"),
    Form("::VARCHAR of an integer", "text", ("int",), "({0})::VARCHAR", "CAST({0} AS TEXT)"),
    Form("TO_CHAR of a date", "text", ("date", Lit(("'YYYY-MM-DD'", "'YYYY-MM-DD'"), ("'DD-MON-YYYY'", "'DD-Mon-YYYY'"),
                                                   ("'YYYYMMDD'", "'YYYYMMDD'"), ("'DY'", "'Dy'"), ("'MM/DD/YY'", "'MM/DD/YY'"))),
         "TO_CHAR({0}, {1})", "TO_CHAR({0}, {1})", weight=2),
    Form("CAST decimal AS INT", "int", ("num",), "CAST({0} AS INT)", "CAST({0} AS INT)"),
    # Conditionals: DECODE matches a NULL with a NULL; EQUAL_NULL is IS NOT DISTINCT FROM.
    Form("IFF", "comparable", ("bool", "same", "same"), "IFF({0}, {1}, {2})", "CASE WHEN {0} THEN {1} ELSE {2} END",
         weight=2),
    Form("NVL", "comparable", ("same", "same"), "NVL({0}, {1})", "COALESCE({0}, {1})"),
    Form("NVL2", "comparable", ("ordered", "same", "same"), "NVL2({0}, {1}, {2})",
         "CASE WHEN {0} IS NOT NULL THEN {1} ELSE {2} END"),
    Form("DECODE", "text", ("int",), "DECODE({0}, NULL, 'none', 7, 'seven', 'other')",
         "CASE WHEN {0} IS NULL THEN 'none' WHEN {0} = 7 THEN 'seven' ELSE 'other' END", weight=2),
    Form("EQUAL_NULL", "bool", ("K", "K"), "EQUAL_NULL({0}, {1})", "({0} IS NOT DISTINCT FROM {1})", pick="number"),
    Form("COALESCE", "comparable", ("same", "same"), "COALESCE({0}, {1})", "COALESCE({0}, {1})"),
    Form("NULLIF", "ordered", ("same", "same"), "NULLIF({0}, {1})", "NULLIF({0}, {1})"),
    # Dates: DATEADD clamps to the month's end; ADD_MONTHS keeps a month's last day the last.
    Form("DATEADD date", "date", (_DATE_UNITS, _COUNTS, "date"), "DATEADD({0}, {1}, {2})",
         "CAST({2} + MAKE_INTERVAL({0} => {1}) AS DATE)", weight=3),
    Form("DATEADD timestamp", "ts", (Lit(("hour", "hours"), ("minute", "mins"), ("day", "days")), _COUNTS, "ts"),
         "DATEADD({0}, {1}, {2})", "({2} + MAKE_INTERVAL({0} => {1}))"),
    Form("ADD_MONTHS", "date", ("date", Lit("1", "-1", "12")), "ADD_MONTHS({0}, {1})",
         f"CASE WHEN {{0}} = {_MONTH_END} THEN CAST(DATE_TRUNC('month', {{0}}) + MAKE_INTERVAL(months => {{1}} + 1) "
         f"- INTERVAL '1 day' AS DATE) ELSE CAST({{0}} + MAKE_INTERVAL(months => {{1}}) AS DATE) END", weight=2),
    Form("DATEDIFF day", "int", ("moment", "moment"), "DATEDIFF(day, {0}, {1})",
         "(CAST({1} AS DATE) - CAST({0} AS DATE))", weight=2),
    Form("DATEDIFF month", "int", ("moment", "moment"), "DATEDIFF(month, {0}, {1})", _diff_months("{0}", "{1}"),
         weight=2),
    Form("DATEDIFF year", "int", ("date", "date"), "DATEDIFF(year, {0}, {1})",
         "CAST(EXTRACT(YEAR FROM {1}) - EXTRACT(YEAR FROM {0}) AS INT)"),
    Form("DATE_TRUNC of a date", "date", (Lit(("'month'", "'month'"), ("'year'", "'year'"), ("'week'", "'week'"),
                                              ("'quarter'", "'quarter'")), "date"),
         "DATE_TRUNC({0}, {1})", "CAST(DATE_TRUNC({0}, {1}) AS DATE)", weight=2),
    Form("LAST_DAY", "date", ("date",), "LAST_DAY({0})", _MONTH_END, weight=2),
    Form("LAST_DAY of the year", "date", ("date",), "LAST_DAY({0}, 'year')",
         "CAST(DATE_TRUNC('year', {0}) + INTERVAL '1 year' - INTERVAL '1 day' AS DATE)"),
    Form("LAST_DAY of the week", "date", ("date",), "LAST_DAY({0}, 'week')",
         "CAST(DATE_TRUNC('week', {0}) + INTERVAL '6 days' AS DATE)",
         why="WEEK_START decides: 0, the default, starts a week on Monday"),
    # DATE_FROM_PARTS carries a month or day past its range into the next.
    Form("DATE_FROM_PARTS", "date", (Lit("2024", "2023"), Lit("2", "13", "0"), Lit("1", "30", "0")),
         "DATE_FROM_PARTS({0}, {1}, {2})", "CAST(MAKE_DATE({0}, 1, 1) + MAKE_INTERVAL(months => {1} - 1, days => {2} - 1) "
         "AS DATE)"),
    Form("YEAR", "int", ("moment",), "YEAR({0})", "CAST(EXTRACT(YEAR FROM {0}) AS INT)"),
    Form("MONTH", "int", ("moment",), "MONTH({0})", "CAST(EXTRACT(MONTH FROM {0}) AS INT)"),
    Form("DAYOFWEEK", "int", ("date",), "DAYOFWEEK({0})", "CAST(EXTRACT(DOW FROM {0}) AS INT)",
         why="WEEK_START decides: 0, the default, counts from Sunday = 0"),
    Form("DAYOFWEEKISO", "int", ("date",), "DAYOFWEEKISO({0})", "CAST(EXTRACT(ISODOW FROM {0}) AS INT)"),
    Form("DAYOFYEAR", "int", ("date",), "DAYOFYEAR({0})", "CAST(EXTRACT(DOY FROM {0}) AS INT)"),
    Form("QUARTER", "int", ("date",), "QUARTER({0})", "CAST(EXTRACT(QUARTER FROM {0}) AS INT)"),
    Form("MONTHNAME", "text", ("date",), "MONTHNAME({0})", "TO_CHAR({0}, 'Mon')"),
    Form("DAYNAME", "text", ("date",), "DAYNAME({0})", "TO_CHAR({0}, 'Dy')"),
    Form("::DATE of a timestamp", "date", ("ts",), "{0}::DATE", "CAST({0} AS DATE)"),
    # Semi-structured: a path into the VARIANT, cast.
    Form("path ::STRING", "text", ("json", _PATHS), "{0}:{1}::STRING", f"({_JSON} #>> {{1}})", weight=2),
    Form("path ::NUMBER", "num", ("json",), "{0}:n::NUMBER(10, 2)",
         f"CAST({_JSON} ->> 'n' AS NUMERIC(10, 2))"),
    Form("ARRAY_SIZE", "int", ("json",), "ARRAY_SIZE({0}:k)",
         f"CASE WHEN JSONB_TYPEOF({_JSON} -> 'k') = 'array' THEN JSONB_ARRAY_LENGTH({_JSON} -> 'k') END"),
    Form("GET_PATH", "text", ("json",), "GET_PATH({0}, 'a.b')::STRING", f"({_JSON} #>> '{{{{a,b}}}}')"),
    # Conditions.
    Form("< of numbers", "bool", ("K", "K"), "({0} < {1})", "({0} < {1})", pick="number", weight=2),
    Form("= of texts", "bool", ("text", "text"), "({0} = {1})", "({0} = {1})"),
    Form("<= of moments", "bool", ("K", "K"), "({0} <= {1})", "({0} <= {1})", pick="moment"),
    Form("BETWEEN", "bool", ("int", Lit("0", "-1"), Lit("5", "7")), "({0} BETWEEN {1} AND {2})",
         "({0} BETWEEN {1} AND {2})"),
    Form("IN list", "bool", ("int",), "({0} IN (2, 7, -3))", "({0} IN (2, 7, -3))"),
    Form("IS NULL", "bool", ("comparable",), "({0} IS NULL)", "({0} IS NULL)"),
    Form("AND", "bool", ("bool", "bool"), "({0} AND {1})", "({0} AND {1})"),
    Form("OR", "bool", ("bool", "bool"), "({0} OR {1})", "({0} OR {1})"),
    Form("NOT", "bool", ("bool",), "(NOT {0})", "(NOT {0})"),
    Form("NOT IN subquery", "bool", ("int",), "({0} NOT IN (SELECT k FROM u))", "({0} NOT IN (SELECT k FROM u))"),
    # Aggregates: LISTAGG of nothing but NULLs is the empty text.
    Form("COUNT(*)", "int", (), "COUNT(*)", "COUNT(*)", scope="aggregate"),
    Form("COUNT", "int", ("comparable",), "COUNT({0})", "COUNT({0})", scope="aggregate"),
    Form("COUNT_IF", "int", ("bool",), "COUNT_IF({0})", "COUNT(*) FILTER (WHERE {0})", scope="aggregate"),
    Form("SUM", "number", ("same",), "SUM({0})", "SUM({0})", scope="aggregate", weight=2),
    Form("AVG", "num", ("exact",), "AVG({0})", "AVG({0})", scope="aggregate", weight=2),
    Form("MIN", "ordered", ("same",), "MIN({0})", "MIN({0})", scope="aggregate"),
    Form("MAX", "ordered", ("same",), "MAX({0})", "MAX({0})", scope="aggregate"),
    # MEDIAN of a NUMBER is a NUMBER of three places more, exact: -2.45 and 2.55 have 0.05.
    Form("MEDIAN", "num", ("num",), "MEDIAN({0})", EXACT_MEDIAN, scope="aggregate"),
    Form("BOOLAND_AGG", "bool", ("bool",), "BOOLAND_AGG({0})", "BOOL_AND({0})", scope="aggregate"),
    Form("BOOLOR_AGG", "bool", ("bool",), "BOOLOR_AGG({0})", "BOOL_OR({0})", scope="aggregate"),
    Form("LISTAGG", "text", ("text", "order key"), "LISTAGG({0}, ',') WITHIN GROUP (ORDER BY {1}, id)",
         "COALESCE(STRING_AGG({0}, ',' ORDER BY {1}, id), '')", scope="aggregate", weight=2),
    # Windows.
    Form("ROW_NUMBER", "int", ("order key",), "ROW_NUMBER() OVER (ORDER BY {0}, id)",
         "ROW_NUMBER() OVER (ORDER BY {0}, id)", scope="window", weight=2),
    Form("RANK", "int", ("order key",), "RANK() OVER (ORDER BY {0} DESC)", "RANK() OVER (ORDER BY {0} DESC)",
         scope="window"),
    Form("LAG default", "ordered", ("same", "same", "order key"), "LAG({0}, 1, {1}) OVER (ORDER BY {2}, id)",
         "LAG({0}, 1, {1}) OVER (ORDER BY {2}, id)", scope="window"),
    # The share is a quotient, at max(s, min(s + 6, 12)) places of the value's s: the reference
    # states them of the values whose places it knows (n is a NUMBER(12, 2)).
    Form("RATIO_TO_REPORT", "num",
         (Lit(("n", "ROUND(n / NULLIF(SUM(n) OVER (), 0), 8)"), ("2.5", "ROUND(2.5 / NULLIF(SUM(2.5) OVER (), 0), 7)"),
              ("1.25", "ROUND(1.25 / NULLIF(SUM(1.25) OVER (), 0), 8)")),),
         "RATIO_TO_REPORT({0}) OVER ()", "{0}", scope="window"),
    Form("running SUM", "number", ("same", "order key"), "SUM({0}) OVER (ORDER BY {1}, id)",
         "SUM({0}) OVER (ORDER BY {1}, id)", scope="window"),
    Form("FIRST_VALUE partitioned", "ordered", ("same", "order key", "order key"),
         "FIRST_VALUE({0}) OVER (PARTITION BY {1} ORDER BY {2}, id)",
         "FIRST_VALUE({0}) OVER (PARTITION BY {1} ORDER BY {2}, id)", scope="window"),
]

_ROWS = "SELECT id, {select} FROM t"
SHAPES = [
    Shape("rows", f"{_ROWS} ORDER BY id", f"{_ROWS} ORDER BY id", weight=4),
    Shape("filtered rows", f"{_ROWS} WHERE {{where}} ORDER BY id", f"{_ROWS} WHERE {{where}} ORDER BY id", weight=2),
    Shape("limit", f"{_ROWS} ORDER BY {{key}}, id LIMIT 3 OFFSET 2", f"{_ROWS} ORDER BY {{key}}, id LIMIT 3 OFFSET 2"),
    Shape("top", "SELECT TOP 4 id, {select} FROM t ORDER BY {key} DESC, id", f"{_ROWS} ORDER BY {{key}} DESC, id LIMIT 4"),
    Shape("qualify", "SELECT id, {int} AS c0 FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY g ORDER BY {key}, id) = 1 "
          "ORDER BY id",
          "SELECT id, c0 FROM (SELECT id, {int} AS c0, ROW_NUMBER() OVER (PARTITION BY g ORDER BY {key}, id) AS rn "
          "FROM t) AS x WHERE rn = 1 ORDER BY id", weight=2),
    Shape("groups", "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} ORDER BY k",
          "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} ORDER BY k", weight=2),
    Shape("group by all", "SELECT {key} AS k, {aggregates} FROM t GROUP BY ALL ORDER BY k",
          "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} ORDER BY k"),
    Shape("having", "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} HAVING {having} ORDER BY k",
          "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} HAVING {having} ORDER BY k"),
    Shape("aggregates", "SELECT {aggregates} FROM t WHERE {where}", "SELECT {aggregates} FROM t WHERE {where}"),
    Shape("windows", "SELECT id, {windows} FROM t ORDER BY id", "SELECT id, {windows} FROM t ORDER BY id", weight=2),
    Shape("common table", "WITH c AS (SELECT id, {select} FROM t WHERE {where}) SELECT * FROM c ORDER BY id",
          "WITH c AS (SELECT id, {select} FROM t WHERE {where}) SELECT * FROM c ORDER BY id"),
    Shape("select * exclude", "SELECT * EXCLUDE (j, ts) FROM t WHERE {where} ORDER BY id",
          "SELECT id, g, i, n, f, s, d, b FROM t WHERE {where} ORDER BY id", weight=0.5),
    Shape("minus", "SELECT {int} AS v FROM t MINUS SELECT k FROM u ORDER BY v",
          "SELECT {int} AS v FROM t EXCEPT SELECT k FROM u ORDER BY v"),
    Shape("union", "SELECT {int} AS v FROM t UNION SELECT k FROM u ORDER BY v",
          "SELECT {int} AS v FROM t UNION SELECT k FROM u ORDER BY v"),
    Shape("flatten", "SELECT t.id, f.index AS p, f.value::INT AS v FROM t, LATERAL FLATTEN(input => t.j:k) f "
          "ORDER BY t.id, p",
          "SELECT t.id, e.p - 1 AS p, CAST(e.v AS INT) AS v FROM t, LATERAL JSONB_ARRAY_ELEMENTS_TEXT("
          "CASE WHEN JSONB_TYPEOF(CAST(t.j AS JSONB) -> 'k') = 'array' THEN CAST(t.j AS JSONB) -> 'k' END) "
          "WITH ORDINALITY AS e(v, p) ORDER BY t.id, p", weight=0.5),
    Shape("update then select", "UPDATE t_copy SET i = {int} WHERE {where}; SELECT * FROM t_copy ORDER BY id",
          "UPDATE t_copy SET i = {int} WHERE {where}; SELECT * FROM t_copy ORDER BY id", setup="t", data_change=True),
    Shape("update from", "UPDATE t_copy SET s = u.v FROM u WHERE u.k = t_copy.i AND u.k <> 2; "
          "SELECT * FROM t_copy ORDER BY id",
          "UPDATE t_copy SET s = u.v FROM u WHERE u.k = t_copy.i AND u.k <> 2; SELECT * FROM t_copy ORDER BY id",
          setup="t", data_change=True),
    Shape("delete using", "DELETE FROM t_copy USING u WHERE u.k = t_copy.i; SELECT * FROM t_copy ORDER BY id",
          "DELETE FROM t_copy USING u WHERE u.k = t_copy.i; SELECT * FROM t_copy ORDER BY id", setup="t",
          data_change=True),
    Shape("delete then select", "DELETE FROM t_copy WHERE {where}; SELECT * FROM t_copy ORDER BY id",
          "DELETE FROM t_copy WHERE {where}; SELECT * FROM t_copy ORDER BY id", setup="t", data_change=True),
    Shape("merge then select", "MERGE INTO t_copy x USING u ON x.i = u.k AND u.k <> 2 WHEN MATCHED THEN UPDATE SET "
          "x.s = LEFT({text}, 20); SELECT * FROM t_copy ORDER BY id",
          "MERGE INTO t_copy AS x USING u ON x.i = u.k AND u.k <> 2 WHEN MATCHED THEN UPDATE SET s = LEFT({text}, 20); "
          "SELECT * FROM t_copy ORDER BY id", setup="t", data_change=True),
]
