"""Oracle (19c) as its documentation describes it, with PostgreSQL references.

An empty text is NULL in Oracle, so the text columns, which hold '' on one row each, are read
with that row as NULL on both sides (as the rows would be stored in Oracle). A DATE holds a
time of day: its reference is a timestamp (one at midnight compares as its date). A NUMBER
spelled as text has no trailing zeros and no zero before the point. Truth values are conditions
only."""

from engines.sweep.sources.base import EXACT_MEDIAN, Form, Lit, Shape

SOURCE = "oracle"
REFERENCE = "postgres"

# A NUMBER as Oracle spells it: TO_CHAR, || and a cast to a text.
_TEXT_OF = "REGEXP_REPLACE(CAST(TRIM_SCALE(CAST({0} AS NUMERIC)) AS TEXT), '^(-?)0\\.', '\\1.')"
# The text of a result that may be empty: Oracle's empty text is NULL.
_NULL_IF_EMPTY = "NULLIF({}, '')"
_STAMP = "CAST({0} AS TIMESTAMP)"
_TIME = "CAST(CAST({0} AS TIMESTAMP) AS TIME)"
_MONTH_END = "CAST(DATE_TRUNC('month', {0}) + INTERVAL '1 month' - INTERVAL '1 day' AS DATE)"

LEAVES = {
    "int": [("i", "i"), ("id", "id"), ("0", "0"), ("1", "1"), ("-1", "-1"), ("7", "7"), ("1000000", "1000000")],
    "num": [("n", "n"), ("2.5", "2.5"), ("-2.5", "-2.5"), ("0.5", "0.5"), ("1.25", "1.25"), ("0.05", "0.05"),
            ("12345678.90", "12345678.90")],
    "text": [("CASE WHEN id <> 2 THEN s END", "CASE WHEN id <> 2 THEN s END"),
             ("CASE WHEN id <> 7 THEN g END", "CASE WHEN id <> 7 THEN g END"),
             ("'abc'", "'abc'"), ("'ab  '", "'ab  '"), ("'MiXeD'", "'MiXeD'"), ("' x '", "' x '"),
             ("'a,b,c'", "'a,b,c'"), ("''", "CAST(NULL AS TEXT)")],
    "date": [("d", "d"), ("DATE '2024-02-29'", "DATE '2024-02-29'"), ("DATE '2023-12-31'", "DATE '2023-12-31'"),
             ("TO_DATE('2024-01-31 18:30:00', 'YYYY-MM-DD HH24:MI:SS')", "TIMESTAMP '2024-01-31 18:30:00'"),
             ("TO_DATE('31/12/2023', 'DD/MM/YYYY')", "DATE '2023-12-31'"),
             ("CAST(ts AS DATE)", "CAST(ts AS TIMESTAMP(0))")],
    "ts": [("ts", "ts"), ("TIMESTAMP '2024-02-29 12:00:00'", "TIMESTAMP '2024-02-29 12:00:00'")],
    "bool": [("i > 0", "i > 0"), ("n IS NULL", "n IS NULL"), ("1 = 1", "TRUE"), ("1 = 0", "FALSE")],
    "json": [("j", "j")],
}
OUTPUTS = {"int": 3, "num": 2, "text": 4, "date": 3, "ts": 1}
KEYS = ("int", "num", "date", "ts")

_PATHS = Lit(("'$.a.b'", "'{a,b}'"), ("'$.n'", "'{n}'"), ("'$.s'", "'{s}'"), ("'$.a'", "'{a}'"), ("'$.k[0]'", "'{k,0}'"))
_DAYS = Lit("1", "-1", "30", "0.5", "1.25")
_MONTHS = Lit("1", "-1", "12", "13")


def _months_between(a, b):
    whole = (f"((EXTRACT(YEAR FROM {a}) - EXTRACT(YEAR FROM {b})) * 12 + EXTRACT(MONTH FROM {a}) - "
             f"EXTRACT(MONTH FROM {b}))")
    days = (f"(EXTRACT(DAY FROM {a}) - EXTRACT(DAY FROM {b}) + (EXTRACT(EPOCH FROM {_TIME.format(a)}) - "
            f"EXTRACT(EPOCH FROM {_TIME.format(b)})) / 86400) / 31")
    same = (f"EXTRACT(DAY FROM {a}) = EXTRACT(DAY FROM {b}) OR (CAST({a} AS DATE) = {_MONTH_END.format(a)} AND "
            f"CAST({b} AS DATE) = {_MONTH_END.format(b)})")
    return f"CASE WHEN {same} THEN {whole} ELSE {whole} + {days} END"


# A NUMBER's result rounded half away from zero at its 38th significant digit: PostgreSQL's
# scientific form of a NUMERIC rounds its mantissa exactly.
_38_DIGITS = "'9." + "9" * 37 + "EEEE'"


def _to_38_digits(value):
    return f"CAST(TO_CHAR({value}, {_38_DIGITS}) AS NUMERIC)"


def _power(times):
    """POWER of a NUMBER to a whole power: the product of its factors, exact to NUMBER's 38
    significant digits (PostgreSQL's POWER of a NUMERIC keeps about 16 places, 1.25 ** 9 would
    lose its last three). We take Oracle to round the exact product at the 38th digit, as its
    arithmetic rounds any result; a power of a power is rounded at each step, as Oracle computes
    it. Only NUMBER bases and whole exponents are drawn (a BINARY_DOUBLE's POWER is a double's)."""
    return _to_38_digits("(" + " * ".join(["CAST({0} AS NUMERIC)"] * times) + ")")


# ADD_MONTHS of a month's last day is the last day of the month it comes to.
_ADD_MONTHS = (f"CASE WHEN CAST({{0}} AS DATE) = {_MONTH_END} THEN DATE_TRUNC('month', {{0}}) + "
               f"MAKE_INTERVAL(months => {{1}} + 1) - INTERVAL '1 day' + {_TIME} "
               f"ELSE {_STAMP} + MAKE_INTERVAL(months => {{1}}) END")

FORMS = [
    # Texts: || reads NULL as the empty text, and an empty result is NULL.
    Form("|| of texts", "text", ("text", "text"), "({0} || {1})", _NULL_IF_EMPTY.format("CONCAT({0}, {1})"), weight=3),
    Form("|| of a number", "text", ("text", "num"), "({0} || {1})",
         _NULL_IF_EMPTY.format(f"CONCAT({{0}}, {_TEXT_OF.format('{1}')})"), weight=3),
    Form("|| of an integer", "text", ("text", "int"), "({0} || {1})", _NULL_IF_EMPTY.format("CONCAT({0}, {1})")),
    Form("CONCAT", "text", ("text", "text"), "CONCAT({0}, {1})", _NULL_IF_EMPTY.format("CONCAT({0}, {1})")),
    Form("UPPER", "text", ("text",), "UPPER({0})", "UPPER({0})"),
    Form("LOWER", "text", ("text",), "LOWER({0})", "LOWER({0})"),
    Form("INITCAP", "text", ("text",), "INITCAP({0})", "INITCAP({0})"),
    Form("LENGTH", "int", ("text",), "LENGTH({0})", "LENGTH({0})", weight=2),
    # SUBSTR from 0 is from 1; a negative start counts from the end; an empty result is NULL.
    Form("SUBSTR", "text", ("text", Lit(("1", "1"), ("2", "2"), ("0", "1")), Lit("1", "2", "5")),
         "SUBSTR({0}, {1}, {2})", _NULL_IF_EMPTY.format("SUBSTRING({0} FROM {1} FOR {2})"), weight=2),
    Form("SUBSTR from the end", "text", ("text", Lit("1", "2", "3"), Lit("1", "2")), "SUBSTR({0}, -{1}, {2})",
         f"CASE WHEN LENGTH({{0}}) >= {{1}} THEN {_NULL_IF_EMPTY.format('SUBSTRING({0} FROM LENGTH({0}) - {1} + 1 FOR {2})')} END"),
    Form("SUBSTR to the end", "text", ("text", Lit("2", "4")), "SUBSTR({0}, {1})",
         _NULL_IF_EMPTY.format("SUBSTRING({0} FROM {1})")),
    Form("INSTR", "int", ("text", Lit("'a'", "','", "' '", "'b'")), "INSTR({0}, {1})", "STRPOS({0}, {1})", weight=2),
    # INSTR from -1 searches backward: the last occurrence.
    Form("INSTR from the end", "int", ("text", Lit("','", "'a'", "' '")), "INSTR({0}, {1}, -1)",
         "CASE WHEN STRPOS({0}, {1}) = 0 THEN 0 ELSE LENGTH({0}) - STRPOS(REVERSE({0}), {1}) + 1 END"),
    Form("INSTR occurrence", "int", ("text", Lit("','", "'a'")), "INSTR({0}, {1}, 1, 2)",
         "CASE WHEN STRPOS({0}, {1}) = 0 OR STRPOS(SUBSTRING({0} FROM STRPOS({0}, {1}) + 1), {1}) = 0 THEN 0 "
         "ELSE STRPOS({0}, {1}) + STRPOS(SUBSTRING({0} FROM STRPOS({0}, {1}) + 1), {1}) END"),
    Form("LPAD", "text", ("text", Lit("5", "2", "0"), Lit("'*'", "'-='")), "LPAD({0}, {1}, {2})",
         _NULL_IF_EMPTY.format("LPAD({0}, {1}, {2})")),
    Form("RPAD blanks", "text", ("text", Lit("6", "1")), "RPAD({0}, {1})", _NULL_IF_EMPTY.format("RPAD({0}, {1})")),
    Form("TRIM", "text", ("text",), "TRIM({0})", _NULL_IF_EMPTY.format("TRIM({0})")),
    Form("LTRIM of a set", "text", ("text", Lit("'a'", "' a'", "'ab'")), "LTRIM({0}, {1})",
         _NULL_IF_EMPTY.format("LTRIM({0}, {1})")),
    Form("RTRIM", "text", ("text",), "RTRIM({0})", _NULL_IF_EMPTY.format("RTRIM({0})")),
    # REPLACE with no replacement (or NULL) takes the search text out.
    Form("REPLACE", "text", ("text", Lit("'a'", "' '", "','"), Lit("'_'", "'xy'")), "REPLACE({0}, {1}, {2})",
         _NULL_IF_EMPTY.format("REPLACE({0}, {1}, {2})")),
    Form("REPLACE removing", "text", ("text", Lit("'b'", "' '")), "REPLACE({0}, {1})",
         _NULL_IF_EMPTY.format("REPLACE({0}, {1}, '')")),
    Form("REPLACE by NULL", "text", ("text", Lit("'a'", "'c'")), "REPLACE({0}, {1}, NULL)",
         _NULL_IF_EMPTY.format("REPLACE({0}, {1}, '')")),
    # REGEXP_REPLACE replaces every match.
    Form("REGEXP_REPLACE", "text", ("text", Lit("'[aeiou]'", "'[[:space:]]+'", "'b+'"), Lit("'*'", "''")),
         "REGEXP_REPLACE({0}, {1}, {2})", _NULL_IF_EMPTY.format("REGEXP_REPLACE({0}, {1}, {2}, 'g')"), weight=2),
    # An empty match is '', which is NULL.
    Form("REGEXP_SUBSTR", "text", ("text", Lit("'[a-z]+'", "'[^,]+'", "'[A-Z]'", "'[0-9]*'")), "REGEXP_SUBSTR({0}, {1})",
         _NULL_IF_EMPTY.format("(REGEXP_MATCH({0}, {1}))[1]")),
    Form("REGEXP_COUNT", "int", ("text", Lit("'a'", "'[a-z]'")), "REGEXP_COUNT({0}, {1})", "REGEXP_COUNT({0}, {1})"),
    Form("TRANSLATE", "text", ("text", Lit(("'abc'", "'abc'")), Lit("'xy'", "'XYZ'")), "TRANSLATE({0}, {1}, {2})",
         _NULL_IF_EMPTY.format("TRANSLATE({0}, {1}, {2})")),
    Form("ASCII", "int", ("text",), "ASCII({0})", "ASCII({0})"),
    Form("CHR", "text", (Lit("65", "97"),), "CHR({0})", "CHR({0})"),
    Form("TO_CHAR of a number", "text", ("num",), "TO_CHAR({0})", _TEXT_OF, weight=2),
    Form("TO_CHAR of an integer", "text", ("int",), "TO_CHAR({0})", "CAST({0} AS TEXT)"),
    Form("TO_CHAR number format", "text", ("num", Lit("'FM9999990.00'", "'FM999G990D0'")), "TO_CHAR({0}, {1})",
         "TO_CHAR({0}, {1})", why="NLS_NUMERIC_CHARACTERS decides G and D: '.,' by default"),
    Form("CAST AS VARCHAR2", "text", ("num",), "CAST({0} AS VARCHAR2(40))", _TEXT_OF),
    Form("TO_CHAR of a date", "text", ("date", Lit("'YYYY-MM-DD'", "'YYYY-MM-DD HH24:MI:SS'", "'DD-MON-YYYY'",
                                                   "'YYYYMMDD'", "'Q'", "'DDD'")),
         "TO_CHAR({0}, {1})", "TO_CHAR({0}, {1})", why="NLS_DATE_LANGUAGE decides MON: English", weight=2),
    # Numbers: a quotient is exact to 38 digits, never an integer's (PostgreSQL's own would keep
    # 1/3 to 20 places and 10/3 to 16, so that 2 + 1/3 and -1 + 10/3 would not tie).
    Form("+", "number", ("same", "same"), "({0} + {1})", "({0} + {1})", weight=2),
    Form("-", "number", ("same", "same"), "({0} - {1})", "({0} - {1})"),
    Form("*", "number", ("same", Lit("2", "-3", "0")), "({0} * {1})", "({0} * {1})"),
    Form("/ of integers", "num", ("int", Lit("2", "-4", "3", "8")), "({0} / {1})", "(CAST({0} AS NUMERIC(76, 38)) / {1})",
         weight=3),
    Form("/ of decimals", "num", ("num", Lit("2", "4", "-8")), "({0} / {1})", "({0} / {1})"),
    Form("/ of decimals by another divisor", "num", ("num", Lit("3", "-7")), "({0} / {1})",
         "(CAST({0} AS NUMERIC(76, 38)) / {1})"),
    # MOD by 0 is the dividend.
    Form("MOD", "int", ("int", Lit("2", "-3", "0")), "MOD({0}, {1})", "CASE WHEN {1} = 0 THEN {0} ELSE MOD({0}, {1}) END",
         weight=2),
    Form("ABS", "number", ("same",), "ABS({0})", "ABS({0})"),
    Form("SIGN", "int", ("num",), "SIGN({0})", "CAST(SIGN({0}) AS INT)"),
    Form("CEIL", "num", ("num",), "CEIL({0})", "CEIL({0})"),
    Form("FLOOR", "num", ("num",), "FLOOR({0})", "FLOOR({0})"),
    Form("ROUND", "num", ("num", Lit("0", "1", "-1")), "ROUND({0}, {1})", "ROUND({0}, {1})", weight=2),
    Form("TRUNC of a number", "num", ("num", Lit("0", "1", "-2")), "TRUNC({0}, {1})", "TRUNC({0}, {1})", weight=2),
    # A square and a cube, drawn as often as one POWER.
    Form("POWER", "num", ("num",), "POWER({0}, 2)", _power(2), weight=0.5),
    Form("POWER cubed", "num", ("num",), "POWER({0}, 3)", _power(3), weight=0.5),
    # GREATEST and LEAST are NULL where an argument is.
    Form("GREATEST", "ordered", ("same", "same"), "GREATEST({0}, {1})",
         "CASE WHEN {0} IS NOT NULL AND {1} IS NOT NULL THEN GREATEST({0}, {1}) END", weight=2),
    Form("LEAST", "ordered", ("same", "same"), "LEAST({0}, {1})",
         "CASE WHEN {0} IS NOT NULL AND {1} IS NOT NULL THEN LEAST({0}, {1}) END"),
    # BITAND takes NUMBERs as integers: an "int" may be a NUMERIC in PostgreSQL (SUM of a BIGINT is
    # one), which & does not take.
    Form("BITAND", "int", ("int", Lit("1", "3", "6")), "BITAND({0}, {1})", "(CAST({0} AS BIGINT) & {1})"),
    # INTEGER is NUMBER(38): the cast rounds and does not overflow at 2^31 (BIGINT holds what is drawn
    # and takes the integer operators).
    Form("CAST AS INTEGER", "int", ("num",), "CAST({0} AS INTEGER)", "CAST(ROUND({0}) AS BIGINT)"),
    Form("TO_NUMBER", "num", (Lit("'12'", "'-3.5'", "'0.25'", "'1e3'"),), "TO_NUMBER({0})", "CAST({0} AS NUMERIC)"),
    # Conditionals: DECODE matches a NULL with a NULL.
    Form("NVL", "comparable", ("same", "same"), "NVL({0}, {1})", "COALESCE({0}, {1})", weight=2),
    Form("NVL2", "comparable", ("ordered", "same", "same"), "NVL2({0}, {1}, {2})",
         "CASE WHEN {0} IS NOT NULL THEN {1} ELSE {2} END"),
    Form("DECODE", "text", ("int",), "DECODE({0}, NULL, 'none', 7, 'seven', 0, 'zero', 'other')",
         "CASE WHEN {0} IS NULL THEN 'none' WHEN {0} = 7 THEN 'seven' WHEN {0} = 0 THEN 'zero' ELSE 'other' END",
         weight=2),
    Form("DECODE of texts", "int", ("text",), "DECODE({0}, 'abc', 1, NULL, 2, 3)",
         "CASE WHEN {0} = 'abc' THEN 1 WHEN {0} IS NULL THEN 2 ELSE 3 END"),
    Form("COALESCE", "comparable", ("same", "same"), "COALESCE({0}, {1})", "COALESCE({0}, {1})"),
    Form("NULLIF", "ordered", ("same", "same"), "NULLIF({0}, {1})", "NULLIF({0}, {1})"),
    Form("CASE", "comparable", ("bool", "same", "same"), "CASE WHEN {0} THEN {1} ELSE {2} END",
         "CASE WHEN {0} THEN {1} ELSE {2} END"),
    # Dates: DATE - DATE is days with their fraction, DATE + n steps days (a fraction too).
    Form("DATE + days", "date", ("date", _DAYS), "({0} + {1})", "({0} + {1} * INTERVAL '1 day')", weight=3),
    Form("DATE - days", "date", ("date", _DAYS), "({0} - {1})", "({0} - {1} * INTERVAL '1 day')"),
    Form("DATE - DATE", "num", ("date", "date"), "({0} - {1})",
         f"(EXTRACT(EPOCH FROM ({_STAMP} - CAST({{1}} AS TIMESTAMP))) / 86400)", weight=3),
    Form("TIMESTAMP + days", "date", ("ts", Lit("1", "0.5")), "({0} + {1})", "({0} + {1} * INTERVAL '1 day')"),
    # A TIMESTAMP cast to DATE is rounded to whole seconds.
    Form("CAST of a TIMESTAMP AS DATE", "date", ("ts",), "CAST({0} AS DATE)", "CAST({0} AS TIMESTAMP(0))"),
    Form("CAST of a fraction AS DATE", "date",
         (Lit("TIMESTAMP '2024-01-31 23:59:59.5'", "TIMESTAMP '2024-02-29 12:00:00.499'",
              "TIMESTAMP '2023-12-31 23:59:59.999999'", "TIMESTAMP '1999-12-31 23:59:59.75'"),),
         "CAST({0} AS DATE)", "CAST({0} AS TIMESTAMP(0))"),
    Form("ADD_MONTHS", "date", ("date", _MONTHS), "ADD_MONTHS({0}, {1})", _ADD_MONTHS, weight=3),
    Form("MONTHS_BETWEEN", "num", ("date", "date"), "MONTHS_BETWEEN({0}, {1})", _months_between("{0}", "{1}"),
         weight=2),
    Form("LAST_DAY", "date", ("date",), "LAST_DAY({0})", f"({_MONTH_END} + {_TIME})", weight=2),
    Form("TRUNC of a date", "date", ("date",), "TRUNC({0})", "DATE_TRUNC('day', CAST({0} AS TIMESTAMP))", weight=2),
    Form("TRUNC to a unit", "date", ("date", Lit(("'MM'", "'month'"), ("'YYYY'", "'year'"), ("'Q'", "'quarter'"),
                                               ("'IW'", "'week'"))), "TRUNC({0}, {1})", "DATE_TRUNC({1}, CAST({0} AS TIMESTAMP))"),
    Form("EXTRACT", "int", (Lit("YEAR", "MONTH", "DAY"), "date"), "EXTRACT({0} FROM {1})",
         "CAST(EXTRACT({0} FROM {1}) AS INT)"),
    Form("TO_DATE", "date", (Lit(("'2024-02-29', 'YYYY-MM-DD'", "'2024-02-29', 'YYYY-MM-DD'"),
                                                ("'20231231', 'YYYYMMDD'", "'20231231', 'YYYYMMDD'"),
                                                ("'29.02.2024 13:45', 'DD.MM.YYYY HH24:MI'",
                                                 "'29.02.2024 13:45', 'DD.MM.YYYY HH24:MI'")),),
         "TO_DATE({0})", "TO_TIMESTAMP({0})"),
    # JSON: JSON_VALUE gives scalars (NULL for an object or array; '' is NULL).
    Form("JSON_VALUE", "text", ("json", _PATHS), "JSON_VALUE({0}, {1})",
         "NULLIF(CASE WHEN JSONB_TYPEOF(CAST({0} AS JSONB) #> {1}) NOT IN ('object', 'array') "
         "THEN CAST({0} AS JSONB) #>> {1} END, '')", weight=2),
    Form("JSON_VALUE RETURNING NUMBER", "num", ("json",), "JSON_VALUE({0}, '$.n' RETURNING NUMBER)",
         "CASE WHEN JSONB_TYPEOF(CAST({0} AS JSONB) -> 'n') = 'number' THEN CAST(CAST({0} AS JSONB) ->> 'n' AS NUMERIC) END"),
    # Conditions.
    Form("< of numbers", "bool", ("K", "K"), "({0} < {1})", "({0} < {1})", pick="number", weight=2),
    Form("= of numbers", "bool", ("K", "K"), "({0} = {1})", "({0} = {1})", pick="number"),
    Form("<= of dates", "bool", ("date", "date"), "({0} <= {1})", "({0} <= {1})"),
    Form("= of texts", "bool", ("text", Lit("'abc'", "'ab'", "''", "'a b'")), "({0} = {1})",
         "({0} = NULLIF({1}, ''))"),
    Form("LIKE", "bool", ("text", Lit("'a%'", "'%b%'", "'_b%'", "'%c'", "'%'")), "({0} LIKE {1})", "({0} LIKE {1})"),
    Form("REGEXP_LIKE", "bool", ("text", Lit("'^a'", "'b.'", "'[A-Z]'", "'c$'")), "REGEXP_LIKE({0}, {1})",
         "({0} ~ {1})"),
    Form("BETWEEN", "bool", ("int", Lit("0", "-1"), Lit("5", "7")), "({0} BETWEEN {1} AND {2})",
         "({0} BETWEEN {1} AND {2})"),
    Form("IN list", "bool", ("int",), "({0} IN (2, 7, -3))", "({0} IN (2, 7, -3))"),
    Form("IS NULL", "bool", ("comparable",), "({0} IS NULL)", "({0} IS NULL)"),
    Form("AND", "bool", ("bool", "bool"), "({0} AND {1})", "({0} AND {1})"),
    Form("OR", "bool", ("bool", "bool"), "({0} OR {1})", "({0} OR {1})"),
    Form("NOT", "bool", ("bool",), "(NOT {0})", "(NOT {0})"),
    Form("NOT IN subquery", "bool", ("int",), "({0} NOT IN (SELECT k FROM u))", "({0} NOT IN (SELECT k FROM u))"),
    Form("EXISTS", "bool", (), "EXISTS (SELECT 1 FROM u WHERE u.k = i)", "EXISTS (SELECT 1 FROM u WHERE u.k = i)"),
    # Aggregates: STDDEV and VARIANCE of one row are 0; LISTAGG of nothing but NULLs is NULL.
    Form("COUNT(*)", "int", (), "COUNT(*)", "COUNT(*)", scope="aggregate"),
    Form("COUNT", "int", ("comparable",), "COUNT({0})", "COUNT({0})", scope="aggregate"),
    Form("COUNT(DISTINCT)", "int", ("ordered",), "COUNT(DISTINCT {0})", "COUNT(DISTINCT {0})", scope="aggregate"),
    Form("SUM", "number", ("same",), "SUM({0})", "SUM({0})", scope="aggregate", weight=2),
    Form("AVG", "num", ("number",), "AVG({0})", "AVG({0})", scope="aggregate", weight=2),
    Form("MIN", "ordered", ("same",), "MIN({0})", "MIN({0})", scope="aggregate"),
    Form("MAX", "ordered", ("same",), "MAX({0})", "MAX({0})", scope="aggregate"),
    Form("STDDEV", "num", ("num",), "STDDEV({0})", "CASE WHEN COUNT({0}) = 1 THEN 0 ELSE STDDEV_SAMP({0}) END",
         scope="aggregate"),
    Form("VARIANCE", "num", ("int",), "VARIANCE({0})", "CASE WHEN COUNT({0}) = 1 THEN 0 ELSE VAR_SAMP({0}) END",
         scope="aggregate"),
    # MEDIAN of a NUMBER is a NUMBER, exact: -2.45 and 2.55 have 0.05.
    Form("MEDIAN", "num", ("num",), "MEDIAN({0})", EXACT_MEDIAN, scope="aggregate"),
    Form("LISTAGG", "text", ("text", "order key"), "LISTAGG({0}, ',') WITHIN GROUP (ORDER BY {1}, id)",
         "NULLIF(STRING_AGG({0}, ',' ORDER BY {1}, id), '')", scope="aggregate", weight=2),
    Form("LISTAGG of numbers", "text", ("num",), "LISTAGG({0}, ';') WITHIN GROUP (ORDER BY id)",
         f"STRING_AGG({_TEXT_OF.format('{0}')}, ';' ORDER BY id)", scope="aggregate"),
    # Windows.
    Form("ROW_NUMBER", "int", ("order key",), "ROW_NUMBER() OVER (ORDER BY {0}, id)",
         "ROW_NUMBER() OVER (ORDER BY {0}, id)", scope="window", weight=2),
    Form("RANK", "int", ("order key",), "RANK() OVER (ORDER BY {0} DESC)", "RANK() OVER (ORDER BY {0} DESC)",
         scope="window"),
    Form("DENSE_RANK", "int", ("order key", "order key"), "DENSE_RANK() OVER (PARTITION BY {0} ORDER BY {1})",
         "DENSE_RANK() OVER (PARTITION BY {0} ORDER BY {1})", scope="window"),
    Form("LAG", "ordered", ("same", "order key"), "LAG({0}, 1, NULL) OVER (ORDER BY {1}, id)",
         "LAG({0}, 1, NULL) OVER (ORDER BY {1}, id)", scope="window"),
    Form("RATIO_TO_REPORT", "num", ("num",), "RATIO_TO_REPORT({0}) OVER ()", "({0} / NULLIF(SUM({0}) OVER (), 0))",
         scope="window"),
    Form("running SUM", "number", ("same", "order key"), "SUM({0}) OVER (ORDER BY {1}, id)",
         "SUM({0}) OVER (ORDER BY {1}, id)", scope="window"),
    Form("LAST_VALUE", "ordered", ("same", "order key"),
         "LAST_VALUE({0}) OVER (ORDER BY {1}, id ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING)",
         "LAST_VALUE({0}) OVER (ORDER BY {1}, id ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING)",
         scope="window"),
]

_ROWS = "SELECT id, {select} FROM t"
SHAPES = [
    Shape("rows", f"{_ROWS} ORDER BY id", f"{_ROWS} ORDER BY id", weight=4),
    Shape("filtered rows", f"{_ROWS} WHERE {{where}} ORDER BY id", f"{_ROWS} WHERE {{where}} ORDER BY id", weight=2),
    Shape("ROWNUM over an order", "SELECT * FROM (SELECT id, {select} FROM t ORDER BY {key}, id) x WHERE ROWNUM <= 3",
          "SELECT * FROM (SELECT id, {select} FROM t ORDER BY {key}, id) x LIMIT 3"),
    Shape("ROWNUM as a value", "SELECT ROWNUM AS r, x.* FROM (SELECT id, {select} FROM t ORDER BY {key} DESC, id) x ORDER BY r",
          "SELECT ROW_NUMBER() OVER () AS r, x.* FROM (SELECT id, {select} FROM t ORDER BY {key} DESC, id) x ORDER BY r"),
    Shape("fetch first", f"{_ROWS} ORDER BY {{key}}, id FETCH FIRST 3 ROWS ONLY", f"{_ROWS} ORDER BY {{key}}, id LIMIT 3"),
    Shape("offset fetch", f"{_ROWS} ORDER BY {{key}} DESC, id OFFSET 2 ROWS FETCH NEXT 4 ROWS ONLY",
          f"{_ROWS} ORDER BY {{key}} DESC, id OFFSET 2 LIMIT 4"),
    # FETCH FIRST n PERCENT rounds the count up: 25 percent of 12 rows is 3.
    Shape("fetch percent", f"{_ROWS} ORDER BY id FETCH FIRST 25 PERCENT ROWS ONLY", f"{_ROWS} ORDER BY id LIMIT 3"),
    Shape("fetch with ties", "SELECT * FROM (SELECT id, {select} FROM t ORDER BY {key} FETCH FIRST 2 ROWS WITH TIES) x "
          "ORDER BY id",
          "SELECT * FROM (SELECT id, {select} FROM t ORDER BY {key} FETCH FIRST 2 ROWS WITH TIES) x ORDER BY id"),
    Shape("groups", "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} ORDER BY k",
          "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} ORDER BY k", weight=2),
    Shape("having", "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} HAVING {having} ORDER BY k",
          "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} HAVING {having} ORDER BY k"),
    Shape("aggregates", "SELECT {aggregates} FROM t WHERE {where}", "SELECT {aggregates} FROM t WHERE {where}"),
    Shape("windows", "SELECT id, {windows} FROM t ORDER BY id", "SELECT id, {windows} FROM t ORDER BY id", weight=2),
    Shape("common table", "WITH c AS (SELECT id, {select} FROM t WHERE {where}) SELECT * FROM c ORDER BY id",
          "WITH c AS (SELECT id, {select} FROM t WHERE {where}) SELECT * FROM c ORDER BY id"),
    Shape("minus", "SELECT {int} AS v FROM t MINUS SELECT k FROM u ORDER BY v",
          "SELECT {int} AS v FROM t EXCEPT SELECT k FROM u ORDER BY v"),
    Shape("union", "SELECT {int} AS v FROM t UNION SELECT k FROM u ORDER BY v",
          "SELECT {int} AS v FROM t UNION SELECT k FROM u ORDER BY v"),
    Shape("intersect", "SELECT {int} AS v FROM t INTERSECT SELECT k FROM u ORDER BY v",
          "SELECT {int} AS v FROM t INTERSECT SELECT k FROM u ORDER BY v"),
    Shape("connect by level", "SELECT LEVEL AS n FROM DUAL CONNECT BY LEVEL <= 4 ORDER BY n",
          "SELECT n FROM GENERATE_SERIES(1, 4) AS g(n) ORDER BY n", weight=0.3),
    Shape("outer join (+)", "SELECT t.id, u.v FROM t, u WHERE t.i = u.k(+) AND u.k(+) <> 2 ORDER BY t.id",
          "SELECT t.id, u.v FROM t LEFT JOIN u ON t.i = u.k AND u.k <> 2 ORDER BY t.id", weight=0.5),
    Shape("update then select", "UPDATE t_copy SET n = {num} WHERE {where}; SELECT * FROM t_copy ORDER BY id",
          "UPDATE t_copy SET n = {num} WHERE {where}; SELECT * FROM t_copy ORDER BY id", setup="t", data_change=True),
    Shape("delete then select", "DELETE FROM t_copy WHERE {where}; SELECT * FROM t_copy ORDER BY id",
          "DELETE FROM t_copy WHERE {where}; SELECT * FROM t_copy ORDER BY id", setup="t", data_change=True),
    Shape("merge then select", "MERGE INTO t_copy x USING u ON (x.i = u.k AND u.k <> 2) WHEN MATCHED THEN UPDATE SET "
          "x.n = {num}; SELECT * FROM t_copy ORDER BY id",
          "MERGE INTO t_copy AS x USING u ON (x.i = u.k AND u.k <> 2) WHEN MATCHED THEN UPDATE SET n = {num}; "
          "SELECT * FROM t_copy ORDER BY id", setup="t", data_change=True),
    Shape("merge inserting", "MERGE INTO t_copy x USING u ON (x.i = u.k) WHEN NOT MATCHED THEN INSERT (id, i, s) "
          "VALUES (u.k + 100, u.k, u.v); SELECT * FROM t_copy ORDER BY id",
          "MERGE INTO t_copy AS x USING u ON (x.i = u.k) WHEN NOT MATCHED THEN INSERT (id, i, s) "
          "VALUES (u.k + 100, u.k, u.v); SELECT * FROM t_copy ORDER BY id NULLS LAST", setup="t", data_change=True,
          weight=0.5),
]
