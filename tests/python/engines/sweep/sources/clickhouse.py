"""ClickHouse over the sweep's tables (columns Nullable, t.j a String of JSON text), with a
PostgreSQL text computing what ClickHouse's manual says each form gives. Its comparisons give
UInt8 1 and 0, not truth values: they are drawn as conditions, not outputs. Settings decide some
values; the forms and shapes keep to the defaults and say where:
- the server time zone: taken to be UTC, so that a DateTime's parts and arithmetic are its
  wall-clock's;
- join_use_nulls (0: an outer join's missing side is a default value, not NULL): inner joins only;
- transform_null_in and union_default_mode: NOT IN reads a set without NULLs, set operations
  name DISTINCT or ALL;
- mutations_sync: ALTER TABLE ... UPDATE is taken to have finished before the SELECT (2).
ClickHouse has no MERGE. NULLs sort last in either direction."""

from engines.sweep.sources.base import Form, Lit, Shape

SOURCE = "clickhouse"
REFERENCE = "postgres"
# A comparison's output is a UInt8, not a truth value: truth values are conditions only.
OUTPUTS = {"int": 3, "num": 2, "dbl": 1.5, "text": 4, "date": 2, "ts": 1.5, "json": 0.5}

LEAVES = {
    "int": [("i", "i"), ("id", "id"), ("0", "0"), ("-1", "-1"), ("7", "7"), ("1000000", "1000000")],
    # A bare 2.5 is a Float64 in ClickHouse.
    "num": [("n", "n"), ("toDecimal64(2.5, 2)", "2.50"), ("toDecimal64(-0.5, 2)", "-0.50")],
    "dbl": [("f", "f"), ("2.5", "CAST(2.5 AS DOUBLE PRECISION)"), ("-0.5", "CAST(-0.5 AS DOUBLE PRECISION)")],
    "text": [("s", "s"), ("g", "g"), ("''", "CAST('' AS TEXT)"), ("'abc'", "CAST('abc' AS TEXT)"),
             ("'ab  '", "CAST('ab  ' AS TEXT)"), ("'MiXeD'", "CAST('MiXeD' AS TEXT)"),
             ("'a,b,c'", "CAST('a,b,c' AS TEXT)")],
    "date": [("d", "d"), ("toDate('2024-02-29')", "DATE '2024-02-29'"), ("toDate('2023-12-31')", "DATE '2023-12-31'"),
             ("toDate('2024-01-31')", "DATE '2024-01-31'")],
    "ts": [("ts", "ts"), ("toDateTime('2024-02-29 12:00:00')", "TIMESTAMP '2024-02-29 12:00:00'"),
           ("toDateTime('2023-12-31 23:59:59')", "TIMESTAMP '2023-12-31 23:59:59'")],
    "bool": [("b", "b"), ("true", "TRUE"), ("false", "FALSE")],
    "json": [("j", "j")],
}

_DIVISORS = Lit(("2", "2"), ("-4", "-4"), ("3", "3"))
_LENGTHS = Lit(("0", "0"), ("2", "2"), ("5", "5"))
_NEEDLES = Lit(("'a'", "'a'"), ("'b'", "'b'"), ("''", "''"), ("' '", "' '"), ("'ab'", "'ab'"))
_PLACES = Lit(("0", "0"), ("1", "1"), ("-1", "-1"))
_COMPARISONS = Lit(("=", "="), ("!=", "<>"), ("<", "<"), (">=", ">="))
_LAST_DAY = "CAST(DATE_TRUNC('month', {0}) + INTERVAL '1 month' - INTERVAL '1 day' AS DATE)"


def _json(value):
    """A JSONExtract... call: NULL for a NULL text, else `value` or, where it gives NULL, the
    type's default that ClickHouse gives for a missing key or a value of another type."""
    return f"CASE WHEN {{0}} IS NOT NULL THEN {value} END"


FORMS = [
    Form("+ of ints", "int", ("int", "int"), "({0} + {1})", "({0} + {1})", weight=2),
    Form("- of decimals", "num", ("num", "num"), "({0} - {1})", "({0} - {1})"),
    Form("* of ints", "int", ("int", Lit(("2", "2"), ("-3", "-3"))), "({0} * {1})", "({0} * {1})"),
    # `/` always gives a Float64.
    Form("/ of ints", "dbl", ("int", _DIVISORS), "({0} / {1})", "(CAST({0} AS DOUBLE PRECISION) / {1})", weight=2,
         why="a zero divisor gives inf or nan, which PostgreSQL's division does not"),
    Form("/ of doubles", "dbl", ("dbl", _DIVISORS), "({0} / {1})", "({0} / {1})"),
    # Integer division of a positive dividend.
    Form("intDiv", "int", (Lit("7", "12", "1000000"), Lit(("2", "2"), ("3", "3"))),
         "intDiv({0}, {1})", "({0} / {1})", why="the rounding of a negative quotient is not documented"),
    Form("% of ints", "int", ("int", _DIVISORS), "({0} % {1})", "({0} % {1})"),
    Form("unary -", "num", ("num",), "(-({0}))", "(-({0}))"),
    Form("|| of texts", "text", ("text", "text"), "({0} || {1})", "({0} || {1})", weight=2),
    Form("comparison of ints", "bool", ("int", _COMPARISONS, "int"), "({0} {1} {2})", "({0} {1} {2})", weight=2),
    Form("comparison of texts", "bool", ("text", _COMPARISONS, "text"), "({0} {1} {2})", "({0} {1} {2})"),
    Form("comparison of dates", "bool", ("date", _COMPARISONS, "date"), "({0} {1} {2})", "({0} {1} {2})"),
    Form("AND", "bool", ("bool", "bool"), "({0} AND {1})", "({0} AND {1})"),
    Form("OR", "bool", ("bool", "bool"), "({0} OR {1})", "({0} OR {1})"),
    Form("NOT", "bool", ("bool",), "(NOT ({0}))", "(NOT ({0}))"),
    Form("isNull", "bool", ("text",), "isNull({0})", "({0} IS NULL)"),
    Form("BETWEEN", "bool", ("int", "int", "int"), "({0} BETWEEN {1} AND {2})", "({0} BETWEEN {1} AND {2})"),
    Form("LIKE", "bool", ("text", Lit(("'a%'", "'a%'"), ("'%b%'", "'%b%'"), ("'_b%'", "'_b%'"))),
         "({0} LIKE {1})", "({0} LIKE {1})"),
    Form("ILIKE", "bool", ("text", Lit(("'a%'", "'a%'"), ("'%B%'", "'%B%'"))), "({0} ILIKE {1})", "({0} ILIKE {1})"),
    # match finds the pattern anywhere.
    Form("match", "bool", ("text", Lit(("'^a'", "'^a'"), ("'b$'", "'b$'"), ("'[A-Z]'", "'[A-Z]'"))),
         "match({0}, {1})", "({0} ~ {1})"),
    # conditional: a NULL condition takes the else branch.
    Form("if", "int", ("bool", "int", "int"), "if({0}, {1}, {2})", "CASE WHEN {0} THEN {1} ELSE {2} END", weight=2),
    Form("multiIf", "text", ("bool", "text", "bool", "text"), "multiIf({0}, {1}, {2}, {3}, 'none')",
         "CASE WHEN {0} THEN {1} WHEN {2} THEN {3} ELSE 'none' END"),
    Form("CASE", "date", ("bool", "date", "date"), "CASE WHEN {0} THEN {1} ELSE {2} END",
         "CASE WHEN {0} THEN {1} ELSE {2} END"),
    Form("ifNull", "text", ("text", "text"), "ifNull({0}, {1})", "COALESCE({0}, {1})"),
    Form("coalesce", "int", ("int", "int"), "coalesce({0}, {1})", "COALESCE({0}, {1})"),
    Form("nullIf", "int", ("int", "int"), "nullIf({0}, {1})", "NULLIF({0}, {1})"),
    # text
    Form("upper", "text", ("text",), "upper({0})", "UPPER({0})"),
    Form("lower", "text", ("text",), "lower({0})", "LOWER({0})"),
    # length counts bytes: the texts drawn are ASCII.
    Form("length", "int", ("text",), "length({0})", "OCTET_LENGTH({0})", weight=2),
    Form("lengthUTF8", "int", ("text",), "lengthUTF8({0})", "CHAR_LENGTH({0})"),
    Form("trimBoth", "text", ("text",), "trimBoth({0})", "TRIM({0})"),
    Form("trimLeft", "text", ("text",), "trimLeft({0})", "LTRIM({0})"),
    Form("trimRight", "text", ("text",), "trimRight({0})", "RTRIM({0})"),
    # Both pads cut a longer text down to the length.
    Form("leftPad", "text", ("text", _LENGTHS), "leftPad({0}, {1}, '*')", "LPAD({0}, {1}, '*')"),
    Form("rightPad", "text", ("text", _LENGTHS), "rightPad({0}, {1}, 'ab')", "RPAD({0}, {1}, 'ab')"),
    Form("replaceAll", "text", ("text", Lit(("'a'", "'a'"), ("' '", "' '"))), "replaceAll({0}, {1}, 'x')",
         "REPLACE({0}, {1}, 'x')"),
    Form("replaceOne", "text", ("text", Lit(("'a'", "'a'"), ("'b'", "'b'"))), "replaceOne({0}, {1}, 'x')",
         "REGEXP_REPLACE({0}, {1}, 'x')"),
    Form("replaceRegexpAll", "text", ("text", Lit(("'[ab]'", "'[ab]'"), ("' +'", "' +'"))),
         "replaceRegexpAll({0}, {1}, '#')", "REGEXP_REPLACE({0}, {1}, '#', 'g')"),
    Form("reverse", "text", ("text",), "reverse({0})", "REVERSE({0})"),
    Form("repeat", "text", ("text", Lit(("0", "0"), ("2", "2"))), "repeat({0}, {1})", "REPEAT({0}, {1})"),
    Form("position", "int", ("text", _NEEDLES), "position({0}, {1})", "STRPOS({0}, {1})"),
    Form("positionCaseInsensitive", "int", ("text", Lit(("'A'", "'A'"), ("'b'", "'b'"))),
         "positionCaseInsensitive({0}, {1})", "STRPOS(LOWER({0}), LOWER({1}))"),
    # substring from a positive offset (the manual leaves a start before the text unsaid).
    Form("substring", "text", ("text", Lit(("1", "1"), ("2", "2"), ("4", "4")), _LENGTHS),
         "substring({0}, {1}, {2})", "SUBSTRING({0} FROM {1} FOR {2})", weight=2,
         why="a negative offset reaching before the text's start is not documented"),
    Form("concat", "text", ("text", "text"), "concat({0}, {1})", "({0} || {1})"),
    Form("startsWith", "bool", ("text", _NEEDLES), "startsWith({0}, {1})", "STARTS_WITH({0}, {1})"),
    Form("endsWith", "bool", ("text", _NEEDLES), "endsWith({0}, {1})", "(RIGHT({0}, CHAR_LENGTH({1})) = {1})"),
    Form("empty", "bool", ("text",), "empty({0})", "({0} = '')"),
    # extract gives the first match, an empty text for none.
    Form("extract", "text", ("text",), "extract({0}, '[a-z]+')",
         "CASE WHEN {0} IS NOT NULL THEN COALESCE(SUBSTRING({0} FROM '[a-z]+'), '') END"),
    Form("lower(hex(MD5))", "text", ("text",), "lower(hex(MD5({0})))", "MD5({0})"),
    # numbers: round takes a double's half to the even neighbour, a decimal's away from zero.
    Form("abs", "num", ("num",), "abs({0})", "ABS({0})"),
    Form("round of a decimal", "num", ("num", _PLACES), "round({0}, {1})", "ROUND({0}, {1})", weight=2),
    Form("round of a double", "dbl", ("dbl",), "round({0})", "ROUND({0})"),
    Form("roundBankers", "dbl", ("num",), "roundBankers({0})", "ROUND(CAST({0} AS DOUBLE PRECISION))"),
    Form("floor", "dbl", ("dbl",), "floor({0})", "FLOOR({0})"),
    Form("ceil", "num", ("num",), "ceil({0})", "CEIL({0})"),
    Form("trunc", "dbl", ("dbl",), "trunc({0})", "TRUNC({0})"),
    Form("pow", "dbl", ("int",), "pow({0}, 2)", "POWER({0}, 2)"),
    Form("sqrt", "dbl", ("dbl",), "sqrt(abs({0}))", "SQRT(ABS({0}))"),
    # log is the natural logarithm.
    Form("log", "dbl", ("num",), "log(abs({0}) + 1)", "LN(ABS({0}) + 1)"),
    Form("log10", "dbl", ("int",), "log10(abs({0}) + 1)", "LOG(ABS({0}) + 1)"),
    Form("sign", "int", ("int",), "sign({0})", "CAST(SIGN({0}) AS INT)"),
    # conversions: toInt32 of a fraction truncates toward zero.
    Form("toInt32 of a decimal", "int", ("num",), "toInt32({0})", "CAST(TRUNC({0}) AS INT)"),
    Form("toInt32 of a double", "int", ("dbl",), "toInt32({0})", "CAST(TRUNC({0}) AS INT)"),
    Form("toInt32OrNull", "int", (Lit(("'12'", "'12'"), ("'-3'", "'-3'"), ("'x'", "NULL"), ("''", "NULL")),),
         "toInt32OrNull({0})", "CAST({0} AS INT)"),
    Form("toInt32OrZero", "int", (Lit(("'12'", "12"), ("'x'", "0")),), "toInt32OrZero({0})", "{0}"),
    Form("toFloat64", "dbl", ("int",), "toFloat64({0})", "CAST({0} AS DOUBLE PRECISION)"),
    Form("toDecimal64", "num", ("int",), "toDecimal64({0}, 2)", "CAST({0} AS DECIMAL(18, 2))"),
    Form("toString of an int", "text", ("int",), "toString({0})", "CAST({0} AS TEXT)"),
    # The shortest text that reads back as the double, as PostgreSQL writes it.
    Form("toString of a double", "text", (Lit(("2.5", "CAST(2.5 AS DOUBLE PRECISION)"), ("-0.5", "CAST(-0.5 AS DOUBLE PRECISION)"),
                                               ("1234.5678", "CAST(1234.5678 AS DOUBLE PRECISION)")),),
         "toString({0})", "CAST({0} AS TEXT)", why="past 1e15 the two write exponents differently"),
    Form("toString of a date", "text", ("date",), "toString({0})", "CAST({0} AS TEXT)"),
    Form("toString of a DateTime", "text", ("ts",), "toString({0})", "CAST({0} AS TEXT)"),
    Form("toDate of a text", "date", (Lit(("'2024-02-29'", "'2024-02-29'"), ("'2000-01-01'", "'2000-01-01'")),),
         "toDate({0})", "CAST({0} AS DATE)"),
    Form("toDateOrNull", "date", (Lit(("'2024-02-29'", "'2024-02-29'"), ("'x'", "NULL")),),
         "toDateOrNull({0})", "CAST({0} AS DATE)"),
    Form("toDate of a DateTime", "date", ("ts",), "toDate({0})", "CAST({0} AS DATE)"),
    Form("toDateTime of a date", "ts", ("date",), "toDateTime({0})", "CAST({0} AS TIMESTAMP)"),
    Form("CAST AS String", "text", ("int",), "CAST({0} AS String)", "CAST({0} AS TEXT)"),
    # dates
    Form("toYear", "int", ("date",), "toYear({0})", "CAST(EXTRACT(YEAR FROM {0}) AS INT)"),
    Form("toMonth", "int", ("date",), "toMonth({0})", "CAST(EXTRACT(MONTH FROM {0}) AS INT)"),
    Form("toDayOfMonth", "int", ("date",), "toDayOfMonth({0})", "CAST(EXTRACT(DAY FROM {0}) AS INT)"),
    # Monday is 1.
    Form("toDayOfWeek", "int", ("date",), "toDayOfWeek({0})", "CAST(EXTRACT(ISODOW FROM {0}) AS INT)"),
    Form("toDayOfYear", "int", ("date",), "toDayOfYear({0})", "CAST(EXTRACT(DOY FROM {0}) AS INT)"),
    Form("toQuarter", "int", ("date",), "toQuarter({0})", "CAST(EXTRACT(QUARTER FROM {0}) AS INT)"),
    Form("toHour", "int", ("ts",), "toHour({0})", "CAST(EXTRACT(HOUR FROM {0}) AS INT)"),
    Form("toMinute", "int", ("ts",), "toMinute({0})", "CAST(EXTRACT(MINUTE FROM {0}) AS INT)"),
    Form("toYYYYMM", "int", ("date",), "toYYYYMM({0})", "CAST((EXTRACT(YEAR FROM {0}) * 100 + EXTRACT(MONTH FROM {0})) AS INT)"),
    Form("toStartOfMonth", "date", ("date",), "toStartOfMonth({0})", "CAST(DATE_TRUNC('month', {0}) AS DATE)"),
    Form("toStartOfQuarter", "date", ("date",), "toStartOfQuarter({0})", "CAST(DATE_TRUNC('quarter', {0}) AS DATE)"),
    Form("toStartOfYear", "date", ("date",), "toStartOfYear({0})", "CAST(DATE_TRUNC('year', {0}) AS DATE)"),
    Form("toMonday", "date", ("date",), "toMonday({0})", "CAST(DATE_TRUNC('week', {0}) AS DATE)"),
    Form("toLastDayOfMonth", "date", ("date",), "toLastDayOfMonth({0})", _LAST_DAY),
    Form("toStartOfHour", "ts", ("ts",), "toStartOfHour({0})", "DATE_TRUNC('hour', {0})"),
    Form("addDays", "date", ("date", Lit(("1", "1"), ("-1", "-1"), ("366", "366"))), "addDays({0}, {1})",
         "({0} + {1})"),
    # A day past the new month's end is cut to it.
    Form("addMonths", "date", ("date", Lit(("1", "1"), ("-1", "-1"), ("13", "13"))), "addMonths({0}, {1})",
         "CAST({0} + {1} * INTERVAL '1 month' AS DATE)"),
    Form("addYears", "date", ("date", Lit(("1", "1"), ("-4", "-4"))), "addYears({0}, {1})",
         "CAST({0} + {1} * INTERVAL '1 year' AS DATE)"),
    # dateDiff counts the boundaries of the unit crossed.
    Form("dateDiff day", "int", ("date", "date"), "dateDiff('day', {0}, {1})", "({1} - {0})"),
    Form("dateDiff month", "int", ("date", "date"), "dateDiff('month', {0}, {1})",
         "CAST(((EXTRACT(YEAR FROM {1}) - EXTRACT(YEAR FROM {0})) * 12 + EXTRACT(MONTH FROM {1}) - EXTRACT(MONTH FROM {0})) AS INT)"),
    Form("formatDateTime", "text", ("ts", Lit(("'%Y-%m-%d %H:%i:%S'", "'YYYY-MM-DD HH24:MI:SS'"),
                                             ("'%d/%m/%Y'", "'DD/MM/YYYY'"))),
         "formatDateTime({0}, {1})", "TO_CHAR({0}, {1})"),
    Form("DateTime + INTERVAL", "ts", ("ts", Lit(("INTERVAL 1 DAY", "INTERVAL '1 day'"),
                                                 ("INTERVAL 90 MINUTE", "INTERVAL '90 minutes'"))),
         "({0} + {1})", "({0} + {1})", why="the server time zone is taken to be UTC (no daylight saving)"),
    Form("Date + INTERVAL month", "date", ("date",), "({0} + INTERVAL 1 MONTH)", "CAST({0} + INTERVAL '1 month' AS DATE)"),
    # JSON: a missing key or a value of another type gives the type's default ('' or 0).
    Form("JSONExtractString", "text", ("json",), "JSONExtractString({0}, 'a', 'b')",
         _json("COALESCE(CASE WHEN JSON_TYPEOF({0} #> '{{a,b}}') = 'string' THEN {0} #>> '{{a,b}}' END, '')"), weight=2),
    Form("JSONExtractFloat", "dbl", ("json",), "JSONExtractFloat({0}, 'n')",
         _json("COALESCE(CASE WHEN JSON_TYPEOF({0} -> 'n') = 'number' THEN CAST({0} ->> 'n' AS DOUBLE PRECISION) END, 0)")),
    Form("JSONHas", "int", ("json",), "JSONHas({0}, 'n')",
         _json("CASE WHEN JSON_TYPEOF({0}) = 'object' AND CAST({0} AS JSONB) ? 'n' THEN 1 ELSE 0 END")),
    Form("JSONLength", "int", ("json",), "JSONLength({0}, 'k')",
         _json("COALESCE(CASE WHEN JSON_TYPEOF({0} -> 'k') = 'array' THEN JSON_ARRAY_LENGTH({0} -> 'k') END, 0)")),
    # Of the whole document: an object's count of keys too; a string or a number has none.
    Form("JSONLength of the document", "int", ("json",), "JSONLength({0})",
         _json("CASE JSON_TYPEOF({0}) WHEN 'array' THEN JSON_ARRAY_LENGTH({0}) "
               "WHEN 'object' THEN (SELECT CAST(COUNT(*) AS INTEGER) FROM JSON_OBJECT_KEYS({0})) ELSE 0 END")),
    # A JSON null at the path is there; a key of an array, or of a string, is not.
    Form("JSONHas of nested keys", "int", ("json", Lit(("'b'", "b"), ("'c'", "c"))), "JSONHas({0}, 'a', {1})",
         _json("CASE WHEN {0} #> '{{a,{1}}}' IS NULL THEN 0 ELSE 1 END")),
    # The kind of the value, 'Null' for a JSON null and a missing key; a whole number is an Int64.
    Form("JSONType", "text", ("json", Lit(("'a'", "a"), ("'n'", "n"), ("'k'", "k"))), "JSONType({0}, {1})",
         _json("CASE JSON_TYPEOF({0} -> '{1}') WHEN 'object' THEN 'Object' WHEN 'array' THEN 'Array' "
               "WHEN 'string' THEN 'String' WHEN 'boolean' THEN 'Bool' WHEN 'number' THEN "
               "CASE WHEN ({0} ->> '{1}') ~ '^-?[0-9]+$' THEN 'Int64' ELSE 'Double' END ELSE 'Null' END")),
    # Every document of the table is valid JSON.
    Form("isValidJSON", "int", ("json",), "isValidJSON({0})", _json("1")),
    # An object's text is ''.
    Form("JSONExtractString of an object", "text", ("json",), "JSONExtractString({0}, 'a')",
         _json("CASE WHEN JSON_TYPEOF({0} -> 'a') = 'string' THEN {0} ->> 'a' ELSE '' END")),
]


# Aggregates (drawn in {aggregates} and {having}, over groups only: over no rows a sum or minimum
# of a column that is not Nullable is its type's default, and an average nan) and window
# functions (in {windows}).
CALLS = [
    Form("count()", "int", (), "count()", "COUNT(*)", scope="aggregate"),
    Form("count", "int", ("comparable",), "count({0})", "COUNT({0})", scope="aggregate"),
    Form("uniqExact", "int", ("comparable",), "uniqExact({0})", "COUNT(DISTINCT {0})", scope="aggregate"),
    Form("sum", "number", ("same",), "sum({0})", "SUM({0})", scope="aggregate", weight=2),
    Form("avg", "dbl", ("number",), "avg({0})", "AVG(CAST({0} AS DOUBLE PRECISION))", scope="aggregate", weight=2),
    Form("min", "comparable", ("same",), "min({0})", "MIN({0})", scope="aggregate"),
    Form("max", "comparable", ("same",), "max({0})", "MAX({0})", scope="aggregate"),
    Form("countIf", "int", ("bool",), "countIf({0})", "COUNT(*) FILTER (WHERE {0})", scope="aggregate"),
    # One row's population variance is 0; its sample deviation is nan (left out).
    Form("varPop", "dbl", ("number",), "varPop({0})", "VAR_POP({0})", scope="aggregate"),
    # groupArray passes over NULLs; an empty array joins to an empty text.
    Form("sorted groupArray", "text", ("text",), "arrayStringConcat(arraySort(groupArray({0})), ',')",
         "COALESCE(STRING_AGG({0}, ',' ORDER BY {0}), '')", scope="aggregate"),
    Form("row_number", "int", ("key",), "row_number() OVER (ORDER BY {0}, id)",
         "ROW_NUMBER() OVER (ORDER BY {0}, id)", scope="window", weight=2),
    Form("row_number descending", "int", ("key",), "row_number() OVER (ORDER BY {0} DESC, id)",
         "ROW_NUMBER() OVER (ORDER BY {0} DESC NULLS LAST, id)", scope="window"),
    Form("rank", "int", ("key", "key"), "rank() OVER (PARTITION BY {0} ORDER BY {1})",
         "RANK() OVER (PARTITION BY {0} ORDER BY {1})", scope="window"),
    Form("dense_rank", "int", ("key",), "dense_rank() OVER (ORDER BY {0} DESC)",
         "DENSE_RANK() OVER (ORDER BY {0} DESC NULLS LAST)", scope="window"),
    Form("running sum", "number", ("same", "key"), "sum({0}) OVER (ORDER BY {1}, id ROWS UNBOUNDED PRECEDING)",
         "SUM({0}) OVER (ORDER BY {1}, id ROWS UNBOUNDED PRECEDING)", scope="window"),
    Form("sum over a partition", "number", ("same", "key"), "sum({0}) OVER (PARTITION BY {1})",
         "SUM({0}) OVER (PARTITION BY {1})", scope="window"),
    Form("count over a partition", "int", ("comparable", "key"), "count({0}) OVER (PARTITION BY {1})",
         "COUNT({0}) OVER (PARTITION BY {1})", scope="window"),
    Form("framed max", "ordered", ("same", Lit("ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING",
                                               "ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW")),
         "max({0}) OVER (ORDER BY id {1})", "MAX({0}) OVER (ORDER BY id {1})", scope="window"),
]
FORMS += CALLS

_ROWS = "SELECT id, {select} FROM t"
SHAPES = [
    Shape("key groups", "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} ORDER BY k",
          "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} ORDER BY k", weight=3),
    Shape("key groups having", "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} HAVING {having} ORDER BY k DESC",
          "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} HAVING {having} ORDER BY k DESC NULLS LAST"),
    Shape("windows", "SELECT id, {windows} FROM t ORDER BY id", "SELECT id, {windows} FROM t ORDER BY id", weight=3),
    Shape("rows", f"{_ROWS} ORDER BY id", f"{_ROWS} ORDER BY id"),
    Shape("filtered rows", f"{_ROWS} WHERE {{where}} ORDER BY id", f"{_ROWS} WHERE {{where}} ORDER BY id"),
    Shape("limit", f"{_ROWS} ORDER BY id LIMIT 3", f"{_ROWS} ORDER BY id LIMIT 3"),
    Shape("limit offset", f"{_ROWS} ORDER BY id LIMIT 4 OFFSET 2", f"{_ROWS} ORDER BY id LIMIT 4 OFFSET 2"),
    Shape("limit offset, count", f"{_ROWS} ORDER BY id LIMIT 2, 4", f"{_ROWS} ORDER BY id LIMIT 4 OFFSET 2"),
    Shape("limit by", "SELECT g, id, {select} FROM t ORDER BY g, id LIMIT 2 BY g",
          "SELECT g, id, {select} FROM t WHERE id IN (SELECT id FROM (SELECT id, ROW_NUMBER() OVER "
          "(PARTITION BY g ORDER BY id) AS rn FROM t) q WHERE rn <= 2) ORDER BY g, id", weight=2),
    Shape("limit by descending", "SELECT d, id FROM t ORDER BY d DESC, id LIMIT 1 BY b",
          "SELECT d, id FROM t WHERE id IN (SELECT id FROM (SELECT id, ROW_NUMBER() OVER "
          "(PARTITION BY b ORDER BY d DESC NULLS LAST, id) AS rn FROM t) q WHERE rn = 1) ORDER BY d DESC NULLS LAST, id"),
    # NULLs last in either direction.
    Shape("sorted ascending", "SELECT id, {key} AS k FROM t ORDER BY k, id",
          "SELECT id, {key} AS k FROM t ORDER BY k NULLS LAST, id"),
    Shape("sorted descending", "SELECT id, {key} AS k FROM t ORDER BY k DESC, id LIMIT 6",
          "SELECT id, {key} AS k FROM t ORDER BY k DESC NULLS LAST, id LIMIT 6"),
    Shape("distinct", "SELECT DISTINCT {key} AS k FROM t ORDER BY k DESC",
          "SELECT DISTINCT {key} AS k FROM t ORDER BY k DESC NULLS LAST"),
    Shape("common table", "WITH c AS (SELECT id, {select} FROM t WHERE {where}) SELECT * FROM c ORDER BY id",
          "WITH c AS (SELECT id, {select} FROM t WHERE {where}) SELECT * FROM c ORDER BY id"),
    Shape("with expression", "WITH 3 AS three SELECT id, {int} * three AS c0 FROM t ORDER BY id",
          "SELECT id, ({int}) * 3 AS c0 FROM t ORDER BY id"),
    Shape("groups", "SELECT g, count() AS a0, sum({int}) AS a1, max({text}) AS a2 FROM t GROUP BY g ORDER BY g",
          "SELECT g, COUNT(*) AS a0, SUM({int}) AS a1, MAX({text}) AS a2 FROM t GROUP BY g ORDER BY g", weight=2),
    Shape("groups having", "SELECT d, min({num}) AS a0 FROM t GROUP BY d HAVING count() > 1 ORDER BY d",
          "SELECT d, MIN({num}) AS a0 FROM t GROUP BY d HAVING COUNT(*) > 1 ORDER BY d"),
    Shape("aggregates", "SELECT count(), count({int}), sum({num}), avg({dbl}), min({date}), max({ts}) FROM t",
          "SELECT COUNT(*), COUNT({int}), SUM({num}), AVG({dbl}), MIN({date}), MAX({ts}) FROM t", weight=2),
    # sumIf of a Nullable column over no rows is NULL.
    Shape("If aggregates", "SELECT countIf({bool}), sumIf(i, {where}), uniqExact({int}), avgIf(f, {bool}) FROM t",
          "SELECT COUNT(*) FILTER (WHERE {bool}), SUM(i) FILTER (WHERE {where}), COUNT(DISTINCT {int}), "
          "AVG(f) FILTER (WHERE {bool}) FROM t"),
    Shape("statistics", "SELECT stddevSamp({num}), varPop(f), stddevPop(i) FROM t",
          "SELECT STDDEV_SAMP({num}), VAR_POP(f), STDDEV_POP(i) FROM t"),
    # groupArray passes over NULLs; sorted, its order is decided.
    Shape("sorted groupArray", "SELECT arrayStringConcat(arraySort(groupArray(s)), ',') FROM t",
          "SELECT STRING_AGG(s, ',' ORDER BY s) FROM t"),
    Shape("with rollup", "SELECT b, count() AS c, sum({int}) AS a FROM t GROUP BY b WITH ROLLUP ORDER BY c, b",
          "SELECT b, COUNT(*) AS c, SUM({int}) AS a FROM t GROUP BY ROLLUP (b) ORDER BY c, b"),
    Shape("ranking windows",
          "SELECT id, row_number() OVER (PARTITION BY g ORDER BY id) AS w0, rank() OVER (ORDER BY {key}) AS w1, "
          "dense_rank() OVER (ORDER BY {key} DESC) AS w2, sum({int}) OVER (PARTITION BY g ORDER BY d) AS w3 FROM t ORDER BY id",
          "SELECT id, ROW_NUMBER() OVER (PARTITION BY g ORDER BY id) AS w0, RANK() OVER (ORDER BY {key}) AS w1, "
          "DENSE_RANK() OVER (ORDER BY {key} DESC NULLS LAST) AS w2, "
          "SUM({int}) OVER (PARTITION BY g ORDER BY d) AS w3 FROM t ORDER BY id", weight=2),
    # lagInFrame reads within the frame; before the first row it gives the type's default (id is
    # not Nullable: 0).
    Shape("lagInFrame",
          "SELECT id, lagInFrame(id) OVER (ORDER BY id ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) AS w0, "
          "leadInFrame(i, 2) OVER (ORDER BY id ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) AS w1 "
          "FROM t ORDER BY id",
          "SELECT id, COALESCE(LAG(id) OVER (ORDER BY id), 0) AS w0, LEAD(i, 2) OVER (ORDER BY id) AS w1 FROM t ORDER BY id"),
    Shape("framed windows",
          "SELECT id, sum({num}) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) AS w0, "
          "max({ts}) OVER (PARTITION BY b) AS w1, avg({dbl}) OVER (ORDER BY id ROWS BETWEEN 2 PRECEDING AND CURRENT ROW) AS w2 "
          "FROM t ORDER BY id",
          "SELECT id, SUM({num}) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) AS w0, "
          "MAX({ts}) OVER (PARTITION BY b) AS w1, AVG({dbl}) OVER (ORDER BY id ROWS BETWEEN 2 PRECEDING AND CURRENT ROW) AS w2 "
          "FROM t ORDER BY id"),
    Shape("arrayJoin", "SELECT id, arrayJoin([1, 2]) AS x, {select} FROM t ORDER BY id, x",
          "SELECT id, x, {select} FROM t CROSS JOIN (VALUES (1), (2)) AS a(x) ORDER BY id, x"),
    Shape("union distinct", "SELECT i AS v FROM t WHERE {where} UNION DISTINCT SELECT k FROM u ORDER BY v",
          "SELECT i AS v FROM t WHERE {where} UNION SELECT k FROM u ORDER BY v"),
    Shape("union all", "SELECT s AS v FROM t UNION ALL SELECT v FROM u ORDER BY v DESC",
          "SELECT s AS v FROM t UNION ALL SELECT v FROM u ORDER BY v DESC NULLS LAST"),
    Shape("intersect distinct", "SELECT i AS v FROM t INTERSECT DISTINCT SELECT k FROM u ORDER BY v",
          "SELECT i AS v FROM t INTERSECT SELECT k FROM u ORDER BY v"),
    Shape("except distinct", "SELECT {int} AS v FROM t EXCEPT DISTINCT SELECT k FROM u ORDER BY v",
          "SELECT {int} AS v FROM t EXCEPT SELECT k FROM u ORDER BY v"),
    Shape("in subquery", f"{_ROWS} WHERE i IN (SELECT k FROM u) ORDER BY id",
          f"{_ROWS} WHERE i IN (SELECT k FROM u) ORDER BY id"),
    Shape("not in subquery", f"{_ROWS} WHERE id NOT IN (SELECT k FROM u WHERE k IS NOT NULL) ORDER BY id",
          f"{_ROWS} WHERE id NOT IN (SELECT k FROM u WHERE k IS NOT NULL) ORDER BY id"),
    Shape("scalar subquery", "SELECT id, (SELECT max(k) FROM u) - i AS c0 FROM t ORDER BY id",
          "SELECT id, (SELECT MAX(k) FROM u) - i AS c0 FROM t ORDER BY id"),
    Shape("join", "SELECT t.id, u.v, {select} FROM t INNER JOIN u ON t.i = u.k ORDER BY t.id, u.v",
          "SELECT t.id, u.v, {select} FROM t INNER JOIN u ON t.i = u.k ORDER BY t.id, u.v"),
    Shape("alter update then select",
          "ALTER TABLE t_copy UPDATE s = 'x' WHERE {where}; SELECT * FROM t_copy ORDER BY id",
          "UPDATE t_copy SET s = 'x' WHERE {where}; SELECT * FROM t_copy ORDER BY id", data_change=True, setup="t",
          why="a mutation runs in the background unless mutations_sync is set: taken to be 2"),
    # A lightweight DELETE hides the rows at once.
    Shape("delete then select", "DELETE FROM t_copy WHERE {where}; SELECT * FROM t_copy ORDER BY id",
          "DELETE FROM t_copy WHERE {where}; SELECT * FROM t_copy ORDER BY id", data_change=True, setup="t"),
]
