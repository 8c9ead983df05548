"""BigQuery (GoogleSQL) as its documentation describes it, with PostgreSQL references. The
columns are INT64 (i, id), NUMERIC (n), FLOAT64 (f), STRING (g, s), DATE (d), DATETIME (ts),
BOOL (b) and a STRING of JSON (j). NULLs sort first ascending and last descending, in ORDER BY
and inside calls alike; text keys are left out (PostgreSQL's database collation decides there)."""

from engines.sweep.sources.base import Form, Lit, Shape

SOURCE = "bigquery"
REFERENCE = "postgres"

_JSON = "CAST({0} AS JSONB)"
_MONTH_END = "CAST(DATE_TRUNC('month', {0}) + INTERVAL '1 month' - INTERVAL '1 day' AS DATE)"
# A week starts on Sunday.
_WEEK_START = "({0} - CAST(EXTRACT(DOW FROM {0}) AS INT))"

LEAVES = {
    "int": [("i", "i"), ("id", "id"), ("0", "0"), ("1", "1"), ("-1", "-1"), ("7", "7"), ("1000000", "1000000")],
    "num": [("n", "n"), ("NUMERIC '2.5'", "2.5"), ("NUMERIC '-2.5'", "-2.5"), ("NUMERIC '0.05'", "0.05"),
            ("CAST(1.25 AS NUMERIC)", "1.25")],
    "dbl": [("f", "f"), ("2.5", "CAST(2.5 AS DOUBLE PRECISION)"), ("-0.5", "CAST(-0.5 AS DOUBLE PRECISION)"),
            ("1e5", "CAST(1e5 AS DOUBLE PRECISION)")],
    "text": [("s", "s"), ("g", "g"), ("''", "''"), ("'abc'", "'abc'"), ("\"ab  \"", "'ab  '"), ("'MiXeD'", "'MiXeD'"),
             ("\"it's\"", "'it''s'"), ("'a,b,c'", "'a,b,c'")],
    "date": [("d", "d"), ("DATE '2024-02-29'", "DATE '2024-02-29'"), ("DATE '2023-12-31'", "DATE '2023-12-31'"),
             ("DATE(2024, 1, 31)", "DATE '2024-01-31'")],
    "ts": [("ts", "ts"), ("DATETIME '2024-02-29 12:00:00'", "TIMESTAMP '2024-02-29 12:00:00'"),
           ("DATETIME(2023, 12, 31, 23, 59, 59)", "TIMESTAMP '2023-12-31 23:59:59'")],
    "bool": [("b", "b"), ("TRUE", "TRUE"), ("FALSE", "FALSE"), ("i > 0", "i > 0")],
    "json": [("j", "j")],
}
OUTPUTS = {"int": 3, "num": 2, "dbl": 2, "text": 4, "date": 2, "ts": 1, "bool": 1}
KEYS = ("int", "num", "dbl", "date", "ts")

_PATHS = Lit(("'$.a.b'", "'{a,b}'"), ("'$.n'", "'{n}'"), ("'$.s'", "'{s}'"), ("'$.a'", "'{a}'"), ("'$.k[0]'", "'{k,0}'"))
_DATE_PARTS = Lit(("DAY", "days"), ("MONTH", "months"), ("YEAR", "years"), ("WEEK", "weeks"))
_COUNTS = Lit("1", "-1", "12", "30")
# A FLOAT64's half rounds away from zero, in doubles: PostgreSQL's NUMERIC of a double keeps
# fifteen digits (0.49999999999999994 is 0.5 there), and a double's fraction is exact. A zero
# keeps its sign (ROUND(0 / -4) is -0), which SIGN(-0) would lose.
_ROUNDED = ("(CASE WHEN {0} = 0 THEN {0} "
            "ELSE SIGN({0}) * (FLOOR(ABS({0})) + CASE WHEN ABS({0}) - FLOOR(ABS({0})) >= 0.5 THEN 1 ELSE 0 END) END)")


def _diff_months(a, b):
    return (f"CAST((EXTRACT(YEAR FROM {a}) - EXTRACT(YEAR FROM {b})) * 12 + EXTRACT(MONTH FROM {a}) - "
            f"EXTRACT(MONTH FROM {b}) AS INT)")


FORMS = [
    # Texts: CONCAT is NULL where an argument is.
    Form("CONCAT", "text", ("text", "text"), "CONCAT({0}, {1})", "({0} || {1})", weight=2),
    Form("||", "text", ("text", "text"), "({0} || {1})", "({0} || {1})"),
    Form("LENGTH", "int", ("text",), "LENGTH({0})", "LENGTH({0})", weight=2),
    # SUBSTR from 0 is from 1; a negative start counts from the end, and from 1 past its start.
    Form("SUBSTR", "text", ("text", Lit(("1", "1"), ("2", "2"), ("0", "1")), Lit("1", "2", "5")),
         "SUBSTR({0}, {1}, {2})", "SUBSTRING({0} FROM {1} FOR {2})", weight=2),
    Form("SUBSTR from the end", "text", ("text", Lit("1", "2", "3"), Lit("1", "2")), "SUBSTR({0}, -{1}, {2})",
         "SUBSTRING({0} FROM GREATEST(LENGTH({0}) - {1} + 1, 1) FOR {2})"),
    Form("LEFT", "text", ("text", Lit("0", "1", "2")), "LEFT({0}, {1})", "LEFT({0}, {1})"),
    Form("RIGHT", "text", ("text", Lit("0", "1", "2")), "RIGHT({0}, {1})", "RIGHT({0}, {1})"),
    Form("UPPER", "text", ("text",), "UPPER({0})", "UPPER({0})"),
    Form("LOWER", "text", ("text",), "LOWER({0})", "LOWER({0})"),
    Form("TRIM", "text", ("text",), "TRIM({0})", "TRIM({0})"),
    Form("LTRIM of a set", "text", ("text", Lit("'a'", "' a'")), "LTRIM({0}, {1})", "LTRIM({0}, {1})"),
    Form("RTRIM", "text", ("text",), "RTRIM({0})", "RTRIM({0})"),
    Form("LPAD", "text", ("text", Lit("5", "2", "0"), Lit("'*'", "'-='")), "LPAD({0}, {1}, {2})", "LPAD({0}, {1}, {2})"),
    Form("RPAD", "text", ("text", Lit("6", "1")), "RPAD({0}, {1})", "RPAD({0}, {1})"),
    Form("REPEAT", "text", ("text", Lit("0", "2")), "REPEAT({0}, {1})", "REPEAT({0}, {1})"),
    Form("REVERSE", "text", ("text",), "REVERSE({0})", "REVERSE({0})"),
    Form("REPLACE", "text", ("text", Lit("'a'", "' '", "','"), Lit("'_'", "''")), "REPLACE({0}, {1}, {2})",
         "REPLACE({0}, {1}, {2})"),
    Form("STRPOS", "int", ("text", Lit("'a'", "','", "' '", "'b'")), "STRPOS({0}, {1})", "STRPOS({0}, {1})"),
    # INSTR from -1 searches backward: the last occurrence.
    Form("INSTR from the end", "int", ("text", Lit("','", "'a'", "' '")), "INSTR({0}, {1}, -1)",
         "CASE WHEN STRPOS({0}, {1}) = 0 THEN 0 ELSE LENGTH({0}) - STRPOS(REVERSE({0}), {1}) + 1 END"),
    # SPLIT of an empty text is one empty text; SAFE_OFFSET past the end is NULL.
    Form("SPLIT SAFE_OFFSET", "text", ("text", Lit(("0", "1"), ("1", "2"), ("2", "3"))),
         "SPLIT({0}, ',')[SAFE_OFFSET({1})]",
         "(CASE WHEN {0} = '' THEN ARRAY[''] ELSE STRING_TO_ARRAY({0}, ',') END)[{1}]", weight=2),
    Form("STARTS_WITH", "bool", ("text", Lit("'a'", "''", "'A'")), "STARTS_WITH({0}, {1})", "STARTS_WITH({0}, {1})"),
    Form("ENDS_WITH", "bool", ("text", Lit("'c'", "' '")), "ENDS_WITH({0}, {1})", "(RIGHT({0}, LENGTH({1})) = {1})"),
    # CONTAINS_SUBSTR ignores case.
    Form("CONTAINS_SUBSTR", "bool", ("text", Lit("'b'", "'X'", "'Ab'")), "CONTAINS_SUBSTR({0}, {1})",
         "(STRPOS(LOWER({0}), LOWER({1})) > 0)"),
    # REGEXP_REPLACE replaces every match; REGEXP_CONTAINS matches a part.
    Form("REGEXP_CONTAINS", "bool", ("text", Lit(("r'^a'", "'^a'"), ("r'b.'", "'b.'"), ("r'[A-Z]'", "'[A-Z]'"))),
         "REGEXP_CONTAINS({0}, {1})", "({0} ~ {1})", weight=2),
    Form("REGEXP_EXTRACT", "text", ("text", Lit(("r'[a-z]+'", "'[a-z]+'"), ("r'[^,]+'", "'[^,]+'"))),
         "REGEXP_EXTRACT({0}, {1})", "(REGEXP_MATCH({0}, {1}))[1]"),
    Form("REGEXP_REPLACE", "text", ("text", Lit(("r'[aeiou]'", "'[aeiou]'"), ("r'\\s+'", "'\\s+'")), Lit("'*'", "''")),
         "REGEXP_REPLACE({0}, {1}, {2})", "REGEXP_REPLACE({0}, {1}, {2}, 'g')", weight=2),
    Form("LIKE", "bool", ("text", Lit("'a%'", "'%b%'", "'%c'", "'%'")), "({0} LIKE {1})", "({0} LIKE {1})"),
    # Numbers: / is a FLOAT64's; DIV truncates; SAFE_DIVIDE by zero is NULL.
    Form("+", "number", ("same", "same"), "({0} + {1})", "({0} + {1})", weight=2),
    Form("-", "number", ("same", "same"), "({0} - {1})", "({0} - {1})"),
    Form("*", "number", ("same", Lit("2", "-3", "0")), "({0} * {1})", "({0} * {1})"),
    Form("/ of integers", "dbl", ("int", Lit("2", "-4", "3")), "({0} / {1})",
         "(CAST({0} AS DOUBLE PRECISION) / {1})", weight=3),
    # PostgreSQL's SUM of BIGINTs is a NUMERIC, whose / is no integer division: its DIV is.
    Form("DIV", "int", ("int", Lit("2", "-4", "3")), "DIV({0}, {1})", "CAST(DIV({0}, {1}) AS BIGINT)", weight=2),
    Form("SAFE_DIVIDE", "dbl", ("int", Lit("0", "2", "-4")), "SAFE_DIVIDE({0}, {1})",
         "(CAST({0} AS DOUBLE PRECISION) / NULLIF({1}, 0))", weight=2),
    Form("MOD", "int", ("int", Lit("2", "-3")), "MOD({0}, {1})", "MOD({0}, {1})"),
    Form("ABS", "number", ("same",), "ABS({0})", "ABS({0})"),
    Form("SIGN", "int", ("int",), "SIGN({0})", "CAST(SIGN({0}) AS INT)"),
    Form("ROUND of a FLOAT64", "dbl", ("dbl",), "ROUND({0})", _ROUNDED,
         weight=2),
    Form("ROUND to places", "num", ("num", Lit("0", "1", "-1")), "ROUND({0}, {1})", "ROUND({0}, {1})"),
    Form("TRUNC", "num", ("num",), "TRUNC({0})", "TRUNC({0})"),
    Form("CEIL", "dbl", ("dbl",), "CEIL({0})", "CEIL({0})"),
    Form("FLOOR", "dbl", ("dbl",), "FLOOR({0})", "FLOOR({0})"),
    Form("SQRT of ABS", "dbl", ("dbl",), "SQRT(ABS({0}))", "SQRT(ABS({0}))"),
    Form("POW", "dbl", ("dbl", Lit("2", "3")), "POW({0}, {1})", "POWER({0}, {1})"),
    # GREATEST and LEAST are NULL where an argument is.
    Form("GREATEST", "ordered", ("same", "same"), "GREATEST({0}, {1})",
         "CASE WHEN {0} IS NOT NULL AND {1} IS NOT NULL THEN GREATEST({0}, {1}) END", weight=2),
    Form("LEAST", "ordered", ("same", "same"), "LEAST({0}, {1})",
         "CASE WHEN {0} IS NOT NULL AND {1} IS NOT NULL THEN LEAST({0}, {1}) END"),
    # Casts: a FLOAT64 to INT64 rounds halves away from zero; NUMERIC's text has no trailing zeros;
    # a FLOAT64's zero is written without its sign (-0.0 as '0').
    Form("CAST FLOAT64 AS INT64", "int", ("dbl",), "CAST({0} AS INT64)", f"CAST({_ROUNDED} AS BIGINT)",
         weight=2),
    Form("CAST NUMERIC AS INT64", "int", ("num",), "CAST({0} AS INT64)", "CAST({0} AS BIGINT)"),
    Form("CAST NUMERIC AS STRING", "text", ("num",), "CAST({0} AS STRING)", "CAST(TRIM_SCALE({0}) AS TEXT)", weight=2),
    Form("CAST FLOAT64 AS STRING", "text", ("dbl",), "CAST({0} AS STRING)", "CAST(({0}) + 0 AS TEXT)"),
    Form("CAST INT64 AS STRING", "text", ("int",), "CAST({0} AS STRING)", "CAST({0} AS TEXT)"),
    Form("CAST BOOL AS STRING", "text", ("bool",), "CAST({0} AS STRING)", "CAST({0} AS TEXT)"),
    Form("CAST DATETIME AS STRING", "text", ("ts",), "CAST({0} AS STRING)", "TO_CHAR({0}, 'YYYY-MM-DD HH24:MI:SS')"),
    Form("SAFE_CAST AS INT64", "int", (Lit(("'12'", "12"), ("'x'", "NULL"), ("'1.5'", "NULL"), ("'-3'", "-3"),
                                           ("''", "NULL")),), "SAFE_CAST({0} AS INT64)", "CAST({0} AS BIGINT)", weight=2),
    Form("SAFE_CAST AS DATE", "date", (Lit(("'2024-02-29'", "DATE '2024-02-29'"), ("'2023-02-29'", "NULL"),
                                           ("'2024-13-01'", "NULL")),), "SAFE_CAST({0} AS DATE)", "CAST({0} AS DATE)"),
    Form("SAFE.PARSE_DATE", "date", (Lit(("'%Y%m%d', '20240229'", "DATE '2024-02-29'"),
                                         ("'%Y-%m-%d', '2024-13-01'", "NULL"), ("'%d/%m/%Y', '31/12/2023'", "DATE '2023-12-31'")),),
         "SAFE.PARSE_DATE({0})", "CAST({0} AS DATE)"),
    # Conditionals.
    Form("IF", "comparable", ("bool", "same", "same"), "IF({0}, {1}, {2})", "CASE WHEN {0} THEN {1} ELSE {2} END",
         weight=2),
    Form("IFNULL", "comparable", ("same", "same"), "IFNULL({0}, {1})", "COALESCE({0}, {1})"),
    Form("COALESCE", "comparable", ("same", "same"), "COALESCE({0}, {1})", "COALESCE({0}, {1})"),
    Form("NULLIF", "ordered", ("same", "same"), "NULLIF({0}, {1})", "NULLIF({0}, {1})"),
    Form("CASE", "comparable", ("int", "same", "same"), "CASE {0} WHEN 7 THEN {1} ELSE {2} END",
         "CASE {0} WHEN 7 THEN {1} ELSE {2} END"),
    # Dates: DATE_ADD clamps to the month's end; weeks start on Sunday; DATE_DIFF counts boundaries.
    Form("DATE_ADD", "date", ("date", _COUNTS, _DATE_PARTS), "DATE_ADD({0}, INTERVAL {1} {2})",
         "CAST({0} + MAKE_INTERVAL({2} => {1}) AS DATE)", weight=3),
    Form("DATE_SUB", "date", ("date", Lit("1", "30"), Lit(("DAY", "days"), ("MONTH", "months"))),
         "DATE_SUB({0}, INTERVAL {1} {2})", "CAST({0} - MAKE_INTERVAL({2} => {1}) AS DATE)"),
    Form("DATE_DIFF DAY", "int", ("date", "date"), "DATE_DIFF({0}, {1}, DAY)", "({0} - {1})", weight=2),
    Form("DATE_DIFF MONTH", "int", ("date", "date"), "DATE_DIFF({0}, {1}, MONTH)", _diff_months("{0}", "{1}"),
         weight=2),
    Form("DATE_DIFF YEAR", "int", ("date", "date"), "DATE_DIFF({0}, {1}, YEAR)",
         "CAST(EXTRACT(YEAR FROM {0}) - EXTRACT(YEAR FROM {1}) AS INT)"),
    Form("DATE_DIFF WEEK", "int", ("date", "date"), "DATE_DIFF({0}, {1}, WEEK)",
         f"(({_WEEK_START.format('{0}')} - {_WEEK_START.format('{1}')}) / 7)", weight=2),
    Form("DATE_TRUNC", "date", ("date", Lit(("MONTH", "'month'"), ("YEAR", "'year'"), ("QUARTER", "'quarter'"))),
         "DATE_TRUNC({0}, {1})", "CAST(DATE_TRUNC({1}, {0}) AS DATE)", weight=2),
    Form("DATE_TRUNC WEEK", "date", ("date",), "DATE_TRUNC({0}, WEEK)", _WEEK_START, weight=2),
    Form("DATE_TRUNC ISOWEEK", "date", ("date",), "DATE_TRUNC({0}, ISOWEEK)", "CAST(DATE_TRUNC('week', {0}) AS DATE)"),
    Form("LAST_DAY", "date", ("date",), "LAST_DAY({0})", _MONTH_END, weight=2),
    Form("LAST_DAY WEEK", "date", ("date",), "LAST_DAY({0}, WEEK)", f"({_WEEK_START} + 6)"),
    Form("EXTRACT DAYOFWEEK", "int", ("date",), "EXTRACT(DAYOFWEEK FROM {0})", "CAST(EXTRACT(DOW FROM {0}) + 1 AS INT)",
         weight=2),
    Form("EXTRACT", "int", (Lit(("YEAR", "YEAR"), ("MONTH", "MONTH"), ("DAY", "DAY"), ("DAYOFYEAR", "DOY"),
                                ("QUARTER", "QUARTER"), ("ISOWEEK", "WEEK")), "date"),
         "EXTRACT({0} FROM {1})", "CAST(EXTRACT({0} FROM {1}) AS INT)", weight=2),
    Form("FORMAT_DATE", "text", (Lit(("'%Y-%m-%d'", "'YYYY-MM-DD'"), ("'%d/%m/%Y'", "'DD/MM/YYYY'"),
                                     ("'%b %d, %Y'", "'Mon DD, YYYY'"), ("'%A'", "'FMDay'"), ("'%j'", "'DDD'"),
                                     ("'%Y%m'", "'YYYYMM'")), "date"),
         "FORMAT_DATE({0}, {1})", "TO_CHAR({1}, {0})", weight=2),
    Form("UNIX_DATE", "int", ("date",), "UNIX_DATE({0})", "({0} - DATE '1970-01-01')"),
    Form("DATE_FROM_UNIX_DATE", "date", (Lit("0", "19782", "-1"),), "DATE_FROM_UNIX_DATE({0})",
         "(DATE '1970-01-01' + {0})"),
    Form("DATE of a DATETIME", "date", ("ts",), "DATE({0})", "CAST({0} AS DATE)"),
    Form("DATETIME_ADD", "ts", ("ts", _COUNTS, Lit(("HOUR", "hours"), ("MINUTE", "mins"), ("MONTH", "months"))),
         "DATETIME_ADD({0}, INTERVAL {1} {2})", "({0} + MAKE_INTERVAL({2} => {1}))"),
    Form("DATETIME_DIFF HOUR", "int", ("ts", "ts"), "DATETIME_DIFF({0}, {1}, HOUR)",
         "CAST((CAST({0} AS DATE) - CAST({1} AS DATE)) * 24 + EXTRACT(HOUR FROM {0}) - EXTRACT(HOUR FROM {1}) AS INT)"),
    Form("DATETIME_TRUNC", "ts", ("ts", Lit(("HOUR", "'hour'"), ("DAY", "'day'"), ("MONTH", "'month'"))),
         "DATETIME_TRUNC({0}, {1})", "DATE_TRUNC({1}, {0})"),
    # JSON: JSON_VALUE gives scalars (NULL for an object or array), JSON_QUERY the JSON.
    Form("JSON_VALUE", "text", ("json", _PATHS), "JSON_VALUE({0}, {1})",
         f"CASE WHEN JSONB_TYPEOF({_JSON} #> {{1}}) NOT IN ('object', 'array') THEN {_JSON} #>> {{1}} END", weight=2),
    Form("JSON_EXTRACT_SCALAR", "text", ("json", _PATHS), "JSON_EXTRACT_SCALAR({0}, {1})",
         f"CASE WHEN JSONB_TYPEOF({_JSON} #> {{1}}) NOT IN ('object', 'array') THEN {_JSON} #>> {{1}} END"),
    # JSON_QUERY writes an object or array with no blanks outside its strings, its members in
    # the document's order.
    Form("JSON_QUERY", "text", ("json", Lit(("'$.a'", "'{a}'"), ("'$.k'", "'{k}'"))), "JSON_QUERY({0}, {1})",
         "REGEXP_REPLACE(CAST(CAST({0} AS JSON) #> {1} AS TEXT), '(\"(?:[^\"\\\\]|\\\\.)*\")|\\s+', '\\1', 'g')"),
    Form("ARRAY_LENGTH of JSON_QUERY_ARRAY", "int", ("json",), "ARRAY_LENGTH(JSON_QUERY_ARRAY({0}, '$.k'))",
         f"CASE WHEN JSONB_TYPEOF({_JSON} -> 'k') = 'array' THEN JSONB_ARRAY_LENGTH({_JSON} -> 'k') END"),
    # Conditions.
    Form("< of numbers", "bool", ("K", "K"), "({0} < {1})", "({0} < {1})", pick="number", weight=2),
    Form("= of texts", "bool", ("text", "text"), "({0} = {1})", "({0} = {1})"),
    Form("<= of moments", "bool", ("K", "K"), "({0} <= {1})", "({0} <= {1})", pick="moment"),
    Form("BETWEEN", "bool", ("int", Lit("0", "-1"), Lit("5", "7")), "({0} BETWEEN {1} AND {2})",
         "({0} BETWEEN {1} AND {2})"),
    Form("IN list", "bool", ("int",), "({0} IN (2, 7, -3))", "({0} IN (2, 7, -3))"),
    Form("IN UNNEST", "bool", ("int",), "({0} IN UNNEST([2, 7, -3]))", "({0} IN (2, 7, -3))"),
    Form("IS NULL", "bool", ("comparable",), "({0} IS NULL)", "({0} IS NULL)"),
    Form("IS DISTINCT FROM", "bool", ("K", "K"), "({0} IS DISTINCT FROM {1})", "({0} IS DISTINCT FROM {1})",
         pick="number"),
    Form("AND", "bool", ("bool", "bool"), "({0} AND {1})", "({0} AND {1})"),
    Form("OR", "bool", ("bool", "bool"), "({0} OR {1})", "({0} OR {1})"),
    Form("NOT", "bool", ("bool",), "(NOT {0})", "(NOT {0})"),
    Form("NOT IN subquery", "bool", ("int",), "({0} NOT IN (SELECT k FROM u))", "({0} NOT IN (SELECT k FROM u))"),
    Form("EXISTS", "bool", (), "EXISTS (SELECT 1 FROM u WHERE u.k = i)", "EXISTS (SELECT 1 FROM u WHERE u.k = i)"),
    # Aggregates: an ORDER BY inside STRING_AGG puts NULLs first too; AVG is a FLOAT64.
    Form("COUNT(*)", "int", (), "COUNT(*)", "COUNT(*)", scope="aggregate"),
    Form("COUNT", "int", ("comparable",), "COUNT({0})", "COUNT({0})", scope="aggregate"),
    Form("COUNTIF", "int", ("bool",), "COUNTIF({0})", "COUNT(*) FILTER (WHERE {0})", scope="aggregate"),
    Form("COUNT(DISTINCT)", "int", ("ordered",), "COUNT(DISTINCT {0})", "COUNT(DISTINCT {0})", scope="aggregate"),
    Form("SUM", "number", ("same",), "SUM({0})", "SUM({0})", scope="aggregate", weight=2),
    Form("AVG", "dbl", ("int",), "AVG({0})", "AVG(CAST({0} AS DOUBLE PRECISION))", scope="aggregate", weight=2),
    Form("MIN", "ordered", ("same",), "MIN({0})", "MIN({0})", scope="aggregate"),
    Form("MAX", "ordered", ("same",), "MAX({0})", "MAX({0})", scope="aggregate"),
    Form("LOGICAL_AND", "bool", ("bool",), "LOGICAL_AND({0})", "BOOL_AND({0})", scope="aggregate"),
    Form("LOGICAL_OR", "bool", ("bool",), "LOGICAL_OR({0})", "BOOL_OR({0})", scope="aggregate"),
    Form("STDDEV", "dbl", ("dbl",), "STDDEV({0})", "STDDEV_SAMP({0})", scope="aggregate"),
    # BigQuery orders the ties of an ORDER BY key as it meets them: id breaks them.
    Form("STRING_AGG ordered", "text", ("text", "order key"), "STRING_AGG({0}, ',' ORDER BY {1}, id)",
         "STRING_AGG({0}, ',' ORDER BY {1} NULLS FIRST, id)", scope="aggregate", weight=2),
    Form("STRING_AGG ordered descending", "text", ("text", "order key"), "STRING_AGG({0}, '|' ORDER BY {1} DESC, id)",
         "STRING_AGG({0}, '|' ORDER BY {1} DESC NULLS LAST, id)", scope="aggregate"),
    # Windows: NULLs first ascending.
    Form("ROW_NUMBER", "int", ("order key",), "ROW_NUMBER() OVER (ORDER BY {0}, id)",
         "ROW_NUMBER() OVER (ORDER BY {0} NULLS FIRST, id)", scope="window", weight=2),
    Form("RANK", "int", ("order key",), "RANK() OVER (ORDER BY {0})", "RANK() OVER (ORDER BY {0} NULLS FIRST)",
         scope="window"),
    Form("DENSE_RANK descending", "int", ("order key",), "DENSE_RANK() OVER (ORDER BY {0} DESC)",
         "DENSE_RANK() OVER (ORDER BY {0} DESC NULLS LAST)", scope="window"),
    Form("PERCENT_RANK", "dbl", ("order key",), "PERCENT_RANK() OVER (ORDER BY {0})",
         "PERCENT_RANK() OVER (ORDER BY {0} NULLS FIRST)", scope="window"),
    Form("LAG", "ordered", ("same", "order key"), "LAG({0}) OVER (ORDER BY {1}, id)",
         "LAG({0}) OVER (ORDER BY {1} NULLS FIRST, id)", scope="window"),
    Form("LEAD default", "ordered", ("same", "same", "order key"), "LEAD({0}, 2, {1}) OVER (ORDER BY {2}, id)",
         "LEAD({0}, 2, {1}) OVER (ORDER BY {2} NULLS FIRST, id)", scope="window"),
    Form("running SUM", "number", ("same", "order key"), "SUM({0}) OVER (ORDER BY {1}, id)",
         "SUM({0}) OVER (ORDER BY {1} NULLS FIRST, id)", scope="window"),
    Form("SUM over a partition", "number", ("same", "order key"), "SUM({0}) OVER (PARTITION BY {1})",
         "SUM({0}) OVER (PARTITION BY {1})", scope="window"),
    Form("FIRST_VALUE", "ordered", ("same", "order key"), "FIRST_VALUE({0}) OVER (ORDER BY {1} DESC, id)",
         "FIRST_VALUE({0}) OVER (ORDER BY {1} DESC NULLS LAST, id)", scope="window"),
]

_ROWS = "SELECT id, {select} FROM t"
SHAPES = [
    Shape("rows", f"{_ROWS} ORDER BY id", f"{_ROWS} ORDER BY id", weight=4),
    Shape("filtered rows", f"{_ROWS} WHERE {{where}} ORDER BY id", f"{_ROWS} WHERE {{where}} ORDER BY id", weight=2),
    Shape("ordered limit", f"{_ROWS} ORDER BY {{key}}, id LIMIT 3 OFFSET 1",
          f"{_ROWS} ORDER BY {{key}} NULLS FIRST, id LIMIT 3 OFFSET 1"),
    Shape("ordered descending", f"{_ROWS} ORDER BY {{key}} DESC, id LIMIT 4",
          f"{_ROWS} ORDER BY {{key}} DESC NULLS LAST, id LIMIT 4"),
    Shape("qualify", "SELECT id, {int} AS c0 FROM t WHERE TRUE QUALIFY ROW_NUMBER() OVER (PARTITION BY g ORDER BY {key} "
          "DESC, id) = 1 ORDER BY id",
          "SELECT id, c0 FROM (SELECT id, {int} AS c0, ROW_NUMBER() OVER (PARTITION BY g ORDER BY {key} DESC NULLS LAST, "
          "id) AS rn FROM t) AS x WHERE rn = 1 ORDER BY id", weight=2),
    Shape("groups", "SELECT {key} AS k, {aggregates} FROM t GROUP BY k ORDER BY k",
          "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} ORDER BY k NULLS FIRST", weight=2),
    Shape("having", "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} HAVING {having} ORDER BY k",
          "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} HAVING {having} ORDER BY k NULLS FIRST"),
    Shape("aggregates", "SELECT {aggregates} FROM t WHERE {where}", "SELECT {aggregates} FROM t WHERE {where}"),
    Shape("windows", "SELECT id, {windows} FROM t ORDER BY id", "SELECT id, {windows} FROM t ORDER BY id", weight=2),
    Shape("common table", "WITH c AS (SELECT id, {select} FROM t WHERE {where}) SELECT * FROM c ORDER BY id",
          "WITH c AS (SELECT id, {select} FROM t WHERE {where}) SELECT * FROM c ORDER BY id"),
    Shape("select * except", "SELECT * EXCEPT (j, ts) FROM t WHERE {where} ORDER BY id",
          "SELECT id, g, i, n, f, s, d, b FROM t WHERE {where} ORDER BY id", weight=0.5),
    Shape("union distinct", "SELECT {int} AS v FROM t UNION DISTINCT SELECT k FROM u ORDER BY v",
          "SELECT {int} AS v FROM t UNION SELECT k FROM u ORDER BY v NULLS FIRST"),
    Shape("union all", "SELECT {int} AS v FROM t UNION ALL SELECT k FROM u ORDER BY v",
          "SELECT {int} AS v FROM t UNION ALL SELECT k FROM u ORDER BY v NULLS FIRST"),
    Shape("except distinct", "SELECT {int} AS v FROM t EXCEPT DISTINCT SELECT k FROM u ORDER BY v",
          "SELECT {int} AS v FROM t EXCEPT SELECT k FROM u ORDER BY v NULLS FIRST"),
    Shape("unnest with offset", "SELECT t.id, x, o FROM t, UNNEST(SPLIT(t.s, ',')) AS x WITH OFFSET AS o "
          "ORDER BY t.id, o",
          "SELECT t.id, e.x, e.o - 1 AS o FROM t, UNNEST(CASE WHEN t.s = '' THEN ARRAY[''] ELSE STRING_TO_ARRAY(t.s, ',') "
          "END) WITH ORDINALITY AS e(x, o) ORDER BY t.id, o", weight=0.5),
    Shape("update then select", "UPDATE t_copy SET i = {int} WHERE {where}; SELECT * FROM t_copy ORDER BY id",
          "UPDATE t_copy SET i = {int} WHERE {where}; SELECT * FROM t_copy ORDER BY id", setup="t", data_change=True),
    Shape("delete then select", "DELETE FROM t_copy WHERE {where}; SELECT * FROM t_copy ORDER BY id",
          "DELETE FROM t_copy WHERE {where}; SELECT * FROM t_copy ORDER BY id", setup="t", data_change=True),
    Shape("merge then select", "MERGE t_copy x USING u ON x.i = u.k AND u.k <> 2 WHEN MATCHED THEN UPDATE SET "
          "s = LEFT({text}, 20); SELECT * FROM t_copy ORDER BY id",
          "MERGE INTO t_copy AS x USING u ON x.i = u.k AND u.k <> 2 WHEN MATCHED THEN UPDATE SET s = LEFT({text}, 20); "
          "SELECT * FROM t_copy ORDER BY id", setup="t", data_change=True),
]
