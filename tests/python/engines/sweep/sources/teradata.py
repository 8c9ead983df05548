"""Teradata over the sweep's tables, with a PostgreSQL text computing what Teradata's manual says
each form gives. The session is taken to run in ANSI mode, whose texts compare case-specifically
(Teradata mode ignores case: a session setting); trailing blanks are not significant in a text
comparison in either, so comparisons trim them and no text is a group, sort or set key (which of
'a' and 'a ' a group shows is not said). Teradata has no BOOLEAN type: truth values are
conditions (of WHERE, CASE, QUALIFY), never outputs, and b is left out. NULLs sort first
ascending, last descending. JSON's dot notation is left out (it needs a JSON column)."""

from engines.sweep.sources.base import Form, Lit, Shape

SOURCE = "teradata"
REFERENCE = "postgres"

# No truth value is an output: there is no BOOLEAN type.
OUTPUTS = {"int": 3, "num": 2, "dbl": 1.5, "text": 4, "date": 2, "ts": 1.5}
# No text is a sort or group key: trailing blanks do not count in comparisons.
KEYS = ("int", "num", "dbl", "date", "ts")

LEAVES = {
    "int": [("i", "i"), ("id", "id"), ("0", "0"), ("-1", "-1"), ("7", "7"), ("1000000", "1000000")],
    "num": [("n", "n"), ("2.50", "2.50"), ("-0.50", "-0.50"), ("1.25", "1.25")],
    "dbl": [("f", "f"), ("CAST(2.5 AS FLOAT)", "CAST(2.5 AS DOUBLE PRECISION)"),
            ("CAST(-0.5 AS FLOAT)", "CAST(-0.5 AS DOUBLE PRECISION)")],
    "text": [("s", "s"), ("g", "g"), ("''", "CAST('' AS TEXT)"), ("'abc'", "CAST('abc' AS TEXT)"),
             ("'MiXeD'", "CAST('MiXeD' AS TEXT)"), ("'a,b,c'", "CAST('a,b,c' AS TEXT)")],
    "date": [("d", "d"), ("DATE '2024-02-29'", "DATE '2024-02-29'"), ("DATE '2023-12-31'", "DATE '2023-12-31'"),
             ("DATE '2024-01-31'", "DATE '2024-01-31'")],
    "ts": [("ts", "ts"), ("TIMESTAMP '2024-02-29 12:00:00'", "TIMESTAMP '2024-02-29 12:00:00'"),
           ("TIMESTAMP '2023-12-31 23:59:59'", "TIMESTAMP '2023-12-31 23:59:59'")],
    "bool": [("i > 0", "i > 0"), ("s IS NULL", "s IS NULL"), ("1 = 1", "TRUE")],
}

_DIVISORS = Lit(("2", "2"), ("-4", "-4"), ("3", "3"))
_LENGTHS = Lit(("2", "2"), ("5", "5"))
_NEEDLES = Lit(("'a'", "'a'"), ("'b'", "'b'"), ("' '", "' '"), ("'ab'", "'ab'"))
_COMPARISONS = Lit(("=", "="), ("<>", "<>"), ("NE", "<>"), ("^=", "<>"), ("<", "<"), (">=", ">="), ("GT", ">"))
_MONTHS_LATER = "({0} + {1} * INTERVAL '1 month')"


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
    Form("MOD", "int", ("int", _DIVISORS), "({0} MOD {1})", "({0} % {1})"),
    Form("**", "dbl", ("int",), "({0} ** 2)", "POWER({0}, 2)"),
    Form("unary -", "num", ("num",), "(-({0}))", "(-({0}))"),
    Form("|| of texts", "text", ("text", "text"), "({0} || {1})", "({0} || {1})", weight=2),
    Form("comparison of ints", "bool", ("int", _COMPARISONS, "int"), "({0} {1} {2})", "({0} {1} {2})", weight=2),
    Form("comparison of texts", "bool", ("text", _COMPARISONS, "text"), "({0} {1} {2})",
         "(RTRIM({0}) {1} RTRIM({2}))", why="Teradata mode compares texts ignoring case: ANSI mode is taken"),
    Form("comparison of dates", "bool", ("date", _COMPARISONS, "date"), "({0} {1} {2})", "({0} {1} {2})"),
    Form("AND", "bool", ("bool", "bool"), "({0} AND {1})", "({0} AND {1})"),
    Form("OR", "bool", ("bool", "bool"), "({0} OR {1})", "({0} OR {1})"),
    Form("NOT", "bool", ("bool",), "(NOT ({0}))", "(NOT ({0}))"),
    Form("IS NULL", "bool", ("date",), "({0} IS NULL)", "({0} IS NULL)"),
    Form("BETWEEN", "bool", ("int", "int", "int"), "({0} BETWEEN {1} AND {2})", "({0} BETWEEN {1} AND {2})"),
    Form("IN list", "bool", ("int",), "({0} IN (0, 2, 7))", "({0} IN (0, 2, 7))"),
    Form("LIKE", "bool", ("text", Lit(("'a%'", "'a%'"), ("'%b%'", "'%b%'"), ("'_b%'", "'_b%'"))),
         "({0} LIKE {1})", "({0} LIKE {1})"),
    # conditional
    Form("CASE", "int", ("bool", "int", "int"), "CASE WHEN {0} THEN {1} ELSE {2} END",
         "CASE WHEN {0} THEN {1} ELSE {2} END", weight=2),
    Form("simple CASE", "text", ("int", "text"), "CASE {0} WHEN 7 THEN 'seven' WHEN 0 THEN 'zero' ELSE {1} END",
         "CASE {0} WHEN 7 THEN 'seven' WHEN 0 THEN 'zero' ELSE {1} END"),
    Form("COALESCE", "date", ("date", "date"), "COALESCE({0}, {1})", "COALESCE({0}, {1})"),
    Form("NVL", "text", ("text", "text"), "NVL({0}, {1})", "COALESCE({0}, {1})"),
    Form("NVL2", "int", ("date", "int", "int"), "NVL2({0}, {1}, {2})",
         "CASE WHEN {0} IS NOT NULL THEN {1} ELSE {2} END"),
    Form("NULLIF", "int", ("int", "int"), "NULLIF({0}, {1})", "NULLIF({0}, {1})"),
    Form("ZEROIFNULL", "int", ("int",), "ZEROIFNULL({0})", "COALESCE({0}, 0)"),
    Form("NULLIFZERO", "num", ("num",), "NULLIFZERO({0})", "NULLIF({0}, 0)"),
    Form("DECODE", "text", ("int", "text"), "DECODE({0}, 7, 'seven', 0, 'zero', {1})",
         "CASE {0} WHEN 7 THEN 'seven' WHEN 0 THEN 'zero' ELSE {1} END"),
    # GREATEST and LEAST are NULL when an argument is.
    Form("GREATEST", "int", ("int", "int"), "GREATEST({0}, {1})",
         "CASE WHEN {0} IS NOT NULL AND {1} IS NOT NULL THEN GREATEST({0}, {1}) END"),
    Form("LEAST", "date", ("date", "date"), "LEAST({0}, {1})",
         "CASE WHEN {0} IS NOT NULL AND {1} IS NOT NULL THEN LEAST({0}, {1}) END"),
    # text
    Form("UPPER", "text", ("text",), "UPPER({0})", "UPPER({0})"),
    Form("LOWER", "text", ("text",), "LOWER({0})", "LOWER({0})"),
    # A VARCHAR's trailing blanks are counted.
    Form("CHARACTERS", "int", ("text",), "CHARACTERS({0})", "CHAR_LENGTH({0})", weight=2),
    Form("CHARACTER_LENGTH", "int", ("text",), "CHARACTER_LENGTH({0})", "CHAR_LENGTH({0})"),
    Form("TRIM", "text", ("text",), "TRIM({0})", "TRIM({0})"),
    Form("TRIM LEADING", "text", ("text",), "TRIM(LEADING FROM {0})", "LTRIM({0})"),
    Form("TRIM BOTH a character", "text", ("text",), "TRIM(BOTH 'a' FROM {0})", "TRIM(BOTH 'a' FROM {0})"),
    # The standard's SUBSTRING: a start before the first character shortens the part.
    Form("SUBSTRING", "text", ("text", Lit(("1", "1"), ("2", "2"), ("0", "0"), ("-1", "-1")), _LENGTHS),
         "SUBSTRING({0} FROM {1} FOR {2})", "SUBSTRING({0} FROM {1} FOR {2})", weight=2),
    Form("SUBSTR", "text", ("text", Lit(("1", "1"), ("3", "3")), _LENGTHS), "SUBSTR({0}, {1}, {2})",
         "SUBSTRING({0} FROM {1} FOR {2})"),
    Form("POSITION", "int", (_NEEDLES, "text"), "POSITION({0} IN {1})", "POSITION({0} IN {1})"),
    Form("INDEX", "int", ("text", _NEEDLES), "INDEX({0}, {1})", "STRPOS({0}, {1})"),
    Form("OREPLACE", "text", ("text", Lit(("'a'", "'a'"), ("' '", "' '"))), "OREPLACE({0}, {1}, 'x')",
         "REPLACE({0}, {1}, 'x')"),
    Form("OTRANSLATE", "text", ("text",), "OTRANSLATE({0}, 'abc', 'x')", "TRANSLATE({0}, 'abc', 'x')"),
    # Both pads cut a longer text down to the length.
    Form("LPAD", "text", ("text", _LENGTHS), "LPAD({0}, {1}, '*')", "LPAD({0}, {1}, '*')"),
    Form("RPAD", "text", ("text", _LENGTHS), "RPAD({0}, {1}, 'ab')", "RPAD({0}, {1}, 'ab')"),
    # STRTOK passes over empty tokens (a leading comma's too) and gives NULL past the last.
    Form("STRTOK", "text", ("text", Lit(("1", "1"), ("2", "2"), ("4", "4"))), "STRTOK({0}, ',', {1})",
         "(ARRAY_REMOVE(STRING_TO_ARRAY({0}, ','), ''))[{1}]"),
    Form("INITCAP", "text", ("text",), "INITCAP({0})", "INITCAP({0})"),
    # REGEXP_REPLACE replaces every match by default; REGEXP_SUBSTR of no match is NULL.
    Form("REGEXP_REPLACE", "text", ("text", Lit(("'[ab]'", "'[ab]'"), ("' +'", "' +'"))),
         "REGEXP_REPLACE({0}, {1}, '#')", "REGEXP_REPLACE({0}, {1}, '#', 'g')"),
    Form("REGEXP_SUBSTR", "text", ("text",), "REGEXP_SUBSTR({0}, '[a-z]+')", "SUBSTRING({0} FROM '[a-z]+')"),
    Form("ASCII", "int", ("text",), "ASCII({0})", "ASCII({0})"),
    # numbers: ROUND's halves follow a server setting (RoundHalfwayMagUp): left out.
    Form("ABS", "num", ("num",), "ABS({0})", "ABS({0})"),
    Form("TRUNC", "num", ("num", Lit(("0", "0"), ("1", "1"))), "TRUNC({0}, {1})", "TRUNC({0}, {1})"),
    Form("CEILING", "num", ("num",), "CEILING({0})", "CEILING({0})"),
    Form("FLOOR", "dbl", ("dbl",), "FLOOR({0})", "FLOOR({0})"),
    Form("SQRT", "dbl", ("dbl",), "SQRT(ABS({0}))", "SQRT(ABS({0}))"),
    Form("LN", "dbl", ("num",), "LN(ABS({0}) + 1)", "LN(ABS({0}) + 1)"),
    # LOG is base 10.
    Form("LOG", "dbl", ("int",), "LOG(ABS({0}) + 1)", "LOG(ABS({0}) + 1)"),
    Form("SIGN", "int", ("int",), "SIGN({0})", "CAST(SIGN({0}) AS INT)"),
    # casts: a date's text follows the DATEFORM setting, so dates are written with a format.
    Form("TO_CHAR of a date", "text", ("date", Lit(("'YYYY-MM-DD'", "'YYYY-MM-DD'"), ("'DD/MM/YYYY'", "'DD/MM/YYYY'"))),
         "TO_CHAR({0}, {1})", "TO_CHAR({0}, {1})"),
    Form("CAST AS FORMAT", "text", ("date",), "CAST(CAST({0} AS FORMAT 'YYYY-MM-DD') AS VARCHAR(10))",
         "TO_CHAR({0}, 'YYYY-MM-DD')", why="a date's text without a FORMAT follows the DATEFORM setting"),
    Form("TO_CHAR of a timestamp", "text", ("ts",), "TO_CHAR({0}, 'YYYY-MM-DD HH24:MI:SS')",
         "TO_CHAR({0}, 'YYYY-MM-DD HH24:MI:SS')"),
    Form("TO_DATE", "date", (Lit(("'2024-02-29'", "'2024-02-29'"), ("'1999-12-31'", "'1999-12-31'")),),
         "TO_DATE({0}, 'YYYY-MM-DD')", "TO_DATE({0}, 'YYYY-MM-DD')"),
    Form("TO_NUMBER", "num", (Lit(("'12.5'", "'12.5'"), ("'-3'", "'-3'")),), "TO_NUMBER({0})",
         "CAST({0} AS NUMERIC)"),
    Form("CAST text AS INTEGER", "int", (Lit(("'12'", "'12'"), ("'-3'", "'-3'")),), "CAST({0} AS INTEGER)",
         "CAST({0} AS INT)"),
    Form("CAST int AS DECIMAL", "num", ("int",), "CAST({0} AS DECIMAL(12, 2))", "CAST({0} AS DECIMAL(12, 2))"),
    Form("CAST int AS FLOAT", "dbl", ("int",), "CAST({0} AS FLOAT)", "CAST({0} AS DOUBLE PRECISION)"),
    Form("CAST timestamp AS DATE", "date", ("ts",), "CAST({0} AS DATE)", "CAST({0} AS DATE)"),
    # dates
    Form("date + int", "date", ("date", Lit(("1", "1"), ("-30", "-30"), ("366", "366"))), "({0} + {1})",
         "({0} + {1})"),
    Form("date - date", "int", ("date", "date"), "({0} - {1})", "({0} - {1})"),
    # ADD_MONTHS cuts a day past the new month's end to it; OADD_MONTHS also takes a month's last
    # day to the new month's last day.
    Form("ADD_MONTHS", "date", ("date", Lit(("1", "1"), ("-1", "-1"), ("13", "13"))), "ADD_MONTHS({0}, {1})",
         f"CAST({_MONTHS_LATER} AS DATE)"),
    Form("OADD_MONTHS", "date", ("date", Lit(("1", "1"), ("-1", "-1"), ("12", "12"))), "OADD_MONTHS({0}, {1})",
         f"CASE WHEN {{0}} = {_last_day('{0}')} THEN {_last_day(_MONTHS_LATER)} ELSE CAST({_MONTHS_LATER} AS DATE) END"),
    # An INTERVAL of months onto a day the new month lacks is an error: only early days are drawn.
    Form("date + INTERVAL month", "date", (Lit(("DATE '2024-01-15'", "DATE '2024-01-15'"),
                                               ("DATE '2023-12-28'", "DATE '2023-12-28'")),
                                           Lit(("1", "1"), ("2", "2"))),
         "({0} + INTERVAL '{1}' MONTH)", "CAST({0} + {1} * INTERVAL '1 month' AS DATE)",
         why="a month's end plus a month can fall on a day that does not exist, which is an error"),
    Form("timestamp + INTERVAL", "ts", ("ts", Lit(("INTERVAL '1' DAY", "INTERVAL '1 day'"),
                                                  ("INTERVAL '90' MINUTE", "INTERVAL '90 minutes'"))),
         "({0} + {1})", "({0} + {1})"),
    Form("EXTRACT", "int", ("date", Lit(("YEAR", "YEAR"), ("MONTH", "MONTH"), ("DAY", "DAY"))),
         "CAST(EXTRACT({1} FROM {0}) AS INT)", "CAST(EXTRACT({1} FROM {0}) AS INT)"),
    Form("EXTRACT HOUR", "int", ("ts",), "CAST(EXTRACT(HOUR FROM {0}) AS INT)", "CAST(EXTRACT(HOUR FROM {0}) AS INT)"),
    Form("LAST_DAY", "date", ("date",), "LAST_DAY({0})", _last_day("{0}")),
    Form("NEXT_DAY", "date", ("date",), "NEXT_DAY({0}, 'MONDAY')",
         "({0} + ((7 - CAST(EXTRACT(ISODOW FROM {0}) AS INT)) % 7 + 1))"),
    Form("TRUNC of a date", "date", ("date", Lit(("'MM'", "'month'"), ("'YY'", "'year'"), ("'IW'", "'week'"))),
         "TRUNC({0}, {1})", "CAST(DATE_TRUNC({1}, {0}) AS DATE)"),
]


# Aggregates (drawn in {aggregates} and {having}) and window functions (in {windows}). Frames are
# written out.
CALLS = [
    Form("COUNT(*)", "int", (), "COUNT(*)", "COUNT(*)", scope="aggregate"),
    Form("COUNT", "int", ("comparable",), "COUNT({0})", "COUNT({0})", scope="aggregate"),
    Form("COUNT(DISTINCT)", "int", ("ordered",), "COUNT(DISTINCT {0})", "COUNT(DISTINCT {0})", scope="aggregate"),
    Form("SUM", "number", ("same",), "SUM({0})", "SUM({0})", scope="aggregate", weight=2),
    Form("AVG of doubles", "dbl", ("dbl",), "AVG({0})", "AVG({0})", scope="aggregate"),
    Form("MIN", "ordered", ("same",), "MIN({0})", "MIN({0})", scope="aggregate"),
    Form("MAX", "ordered", ("same",), "MAX({0})", "MAX({0})", scope="aggregate"),
    Form("STDDEV_SAMP", "dbl", ("dbl",), "STDDEV_SAMP({0})", "STDDEV_SAMP({0})", scope="aggregate"),
    Form("VAR_POP", "dbl", ("dbl",), "VAR_POP({0})", "VAR_POP({0})", scope="aggregate"),
    Form("ROW_NUMBER", "int", ("order key",), "ROW_NUMBER() OVER (ORDER BY {0}, id)",
         "ROW_NUMBER() OVER (ORDER BY {0} NULLS FIRST, id)", scope="window", weight=2),
    Form("ROW_NUMBER descending", "int", ("order key",), "ROW_NUMBER() OVER (ORDER BY {0} DESC, id)",
         "ROW_NUMBER() OVER (ORDER BY {0} DESC NULLS LAST, id)", scope="window"),
    Form("RANK", "int", ("order key", "order key"), "RANK() OVER (PARTITION BY {0} ORDER BY {1})",
         "RANK() OVER (PARTITION BY {0} ORDER BY {1} NULLS FIRST)", scope="window"),
    Form("DENSE_RANK", "int", ("order key",), "DENSE_RANK() OVER (ORDER BY {0} DESC)",
         "DENSE_RANK() OVER (ORDER BY {0} DESC NULLS LAST)", scope="window"),
    Form("PERCENT_RANK", "dbl", ("order key",), "PERCENT_RANK() OVER (ORDER BY {0})",
         "PERCENT_RANK() OVER (ORDER BY {0} NULLS FIRST)", scope="window"),
    Form("LAG", "comparable", ("same", "order key"), "LAG({0}) OVER (ORDER BY {1}, id)",
         "LAG({0}) OVER (ORDER BY {1} NULLS FIRST, id)", scope="window", weight=2),
    Form("LEAD by 2", "comparable", ("same", "order key"), "LEAD({0}, 2) OVER (ORDER BY {1}, id)",
         "LEAD({0}, 2) OVER (ORDER BY {1} NULLS FIRST, id)", scope="window"),
    Form("running SUM", "number", ("same", "order key"), "SUM({0}) OVER (ORDER BY {1}, id ROWS UNBOUNDED PRECEDING)",
         "SUM({0}) OVER (ORDER BY {1} NULLS FIRST, id ROWS UNBOUNDED PRECEDING)", scope="window"),
    Form("SUM over a partition", "number", ("same", "order key"),
         "SUM({0}) OVER (PARTITION BY {1} ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING)",
         "SUM({0}) OVER (PARTITION BY {1})", scope="window"),
    Form("FIRST_VALUE", "comparable", ("same", "order key"),
         "FIRST_VALUE({0}) OVER (ORDER BY {1}, id ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)",
         "FIRST_VALUE({0}) OVER (ORDER BY {1} NULLS FIRST, id)", scope="window"),
    Form("framed AVG", "dbl", ("dbl", Lit("ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING", "ROWS BETWEEN 2 PRECEDING AND 1 PRECEDING")),
         "AVG({0}) OVER (ORDER BY id {1})", "AVG({0}) OVER (ORDER BY id {1})", scope="window"),
]
FORMS += CALLS

_ROWS = "SELECT id, {select} FROM t"
SHAPES = [
    Shape("key groups", "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} ORDER BY k",
          "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} ORDER BY k NULLS FIRST", weight=3),
    Shape("key groups having", "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} HAVING {having} ORDER BY k DESC",
          "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} HAVING {having} ORDER BY k DESC NULLS LAST"),
    Shape("aggregates of rows", "SELECT {aggregates} FROM t WHERE {where}", "SELECT {aggregates} FROM t WHERE {where}",
          weight=2),
    Shape("windows", "SELECT id, {windows} FROM t ORDER BY id", "SELECT id, {windows} FROM t ORDER BY id", weight=3),
    Shape("rows", f"{_ROWS} ORDER BY id", f"{_ROWS} ORDER BY id"),
    Shape("filtered rows", f"{_ROWS} WHERE {{where}} ORDER BY id", f"{_ROWS} WHERE {{where}} ORDER BY id"),
    Shape("top", "SELECT TOP 3 id, {select} FROM t ORDER BY id", f"{_ROWS} ORDER BY id LIMIT 3"),
    Shape("top with ties", "SELECT TOP 2 WITH TIES id, i FROM t ORDER BY i DESC",
          "SELECT id, i FROM t ORDER BY i DESC NULLS LAST FETCH FIRST 2 ROWS WITH TIES"),
    # NULLs first ascending, last descending; keys are not texts (see above).
    Shape("sorted ascending", "SELECT id, {int} AS k FROM t ORDER BY k, id",
          "SELECT id, {int} AS k FROM t ORDER BY k NULLS FIRST, id"),
    Shape("sorted descending", "SELECT TOP 6 id, {date} AS k FROM t ORDER BY k DESC, id",
          "SELECT id, {date} AS k FROM t ORDER BY k DESC NULLS LAST, id LIMIT 6"),
    Shape("distinct", "SELECT DISTINCT {int} AS k FROM t ORDER BY k", "SELECT DISTINCT {int} AS k FROM t ORDER BY k NULLS FIRST"),
    Shape("qualify", "SELECT id, {select} FROM t QUALIFY ROW_NUMBER() OVER (PARTITION BY d ORDER BY id) = 1 ORDER BY id",
          "SELECT id, {select} FROM t WHERE id IN (SELECT id FROM (SELECT id, ROW_NUMBER() OVER "
          "(PARTITION BY d ORDER BY id) AS rn FROM t) q WHERE rn = 1) ORDER BY id", weight=2),
    Shape("qualify rank", "SELECT id, n FROM t QUALIFY RANK() OVER (ORDER BY n DESC) <= 3 ORDER BY id",
          "SELECT id, n FROM t WHERE id IN (SELECT id FROM (SELECT id, RANK() OVER "
          "(ORDER BY n DESC NULLS LAST) AS r FROM t) q WHERE r <= 3) ORDER BY id"),
    Shape("common table", "WITH c AS (SELECT id, {select} FROM t WHERE {where}) SELECT * FROM c ORDER BY id",
          "WITH c AS (SELECT id, {select} FROM t WHERE {where}) SELECT * FROM c ORDER BY id"),
    Shape("groups", "SELECT d, COUNT(*) AS a0, SUM({int}) AS a1, MAX({num}) AS a2 FROM t GROUP BY d ORDER BY d",
          "SELECT d, COUNT(*) AS a0, SUM({int}) AS a1, MAX({num}) AS a2 FROM t GROUP BY d ORDER BY d NULLS FIRST",
          weight=2),
    Shape("groups having", "SELECT i, MIN({date}) AS a0 FROM t GROUP BY i HAVING COUNT(*) > 1 ORDER BY i",
          "SELECT i, MIN({date}) AS a0 FROM t GROUP BY i HAVING COUNT(*) > 1 ORDER BY i NULLS FIRST"),
    Shape("aggregates", "SELECT COUNT(*), COUNT({int}), SUM({num}), AVG({dbl}), MIN({date}), MAX({ts}) FROM t",
          "SELECT COUNT(*), COUNT({int}), SUM({num}), AVG({dbl}), MIN({date}), MAX({ts}) FROM t", weight=2),
    Shape("statistics", "SELECT COUNT(DISTINCT {int}), STDDEV_SAMP({num}), VAR_POP(f) FROM t",
          "SELECT COUNT(DISTINCT {int}), STDDEV_SAMP({num}), VAR_POP(f) FROM t"),
    Shape("rollup", "SELECT i, GROUPING(i) AS gi, COUNT(*) AS c, SUM({num}) AS a FROM t GROUP BY ROLLUP (i) ORDER BY gi, i",
          "SELECT i, GROUPING(i) AS gi, COUNT(*) AS c, SUM({num}) AS a FROM t GROUP BY ROLLUP (i) ORDER BY gi, i NULLS FIRST"),
    # Frames are written out: an aggregate over an ordered window without one has not always
    # meant the same frame.
    Shape("ranking windows",
          "SELECT id, ROW_NUMBER() OVER (PARTITION BY d ORDER BY id) AS w0, RANK() OVER (ORDER BY {int}) AS w1, "
          "DENSE_RANK() OVER (ORDER BY {date} DESC) AS w2, "
          "SUM({int}) OVER (ORDER BY id ROWS UNBOUNDED PRECEDING) AS w3 FROM t ORDER BY id",
          "SELECT id, ROW_NUMBER() OVER (PARTITION BY d ORDER BY id) AS w0, RANK() OVER (ORDER BY {int} NULLS FIRST) AS w1, "
          "DENSE_RANK() OVER (ORDER BY {date} DESC NULLS LAST) AS w2, "
          "SUM({int}) OVER (ORDER BY id ROWS UNBOUNDED PRECEDING) AS w3 FROM t ORDER BY id", weight=2),
    Shape("offset windows",
          "SELECT id, LAG({text}) OVER (ORDER BY id) AS w0, LEAD({int}, 2) OVER (ORDER BY id) AS w1 FROM t ORDER BY id",
          "SELECT id, LAG({text}) OVER (ORDER BY id) AS w0, LEAD({int}, 2) OVER (ORDER BY id) AS w1 FROM t ORDER BY id"),
    Shape("framed windows",
          "SELECT id, SUM({num}) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) AS w0, "
          "MAX({ts}) OVER (PARTITION BY d) AS w1, AVG({dbl}) OVER (ORDER BY id ROWS BETWEEN 2 PRECEDING AND CURRENT ROW) AS w2 "
          "FROM t ORDER BY id",
          "SELECT id, SUM({num}) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) AS w0, "
          "MAX({ts}) OVER (PARTITION BY d) AS w1, AVG({dbl}) OVER (ORDER BY id ROWS BETWEEN 2 PRECEDING AND CURRENT ROW) AS w2 "
          "FROM t ORDER BY id"),
    Shape("union", "SELECT i AS v FROM t WHERE {where} UNION SELECT k FROM u ORDER BY v",
          "SELECT i AS v FROM t WHERE {where} UNION SELECT k FROM u ORDER BY v NULLS FIRST"),
    Shape("union all", "SELECT {int} AS v FROM t UNION ALL SELECT k FROM u ORDER BY v DESC",
          "SELECT {int} AS v FROM t UNION ALL SELECT k FROM u ORDER BY v DESC NULLS LAST"),
    Shape("intersect", "SELECT i AS v FROM t INTERSECT SELECT k FROM u ORDER BY v",
          "SELECT i AS v FROM t INTERSECT SELECT k FROM u ORDER BY v NULLS FIRST"),
    Shape("minus", "SELECT {int} AS v FROM t MINUS SELECT k FROM u ORDER BY v",
          "SELECT {int} AS v FROM t EXCEPT SELECT k FROM u ORDER BY v NULLS FIRST"),
    Shape("in subquery", f"{_ROWS} WHERE i IN (SELECT k FROM u) ORDER BY id",
          f"{_ROWS} WHERE i IN (SELECT k FROM u) ORDER BY id"),
    Shape("not exists", f"{_ROWS} WHERE NOT EXISTS (SELECT 1 FROM u WHERE u.k = t.i) ORDER BY id",
          f"{_ROWS} WHERE NOT EXISTS (SELECT 1 FROM u WHERE u.k = t.i) ORDER BY id"),
    Shape("scalar subquery", "SELECT id, (SELECT MAX(k) FROM u WHERE u.k < t.i) AS c0 FROM t ORDER BY id",
          "SELECT id, (SELECT MAX(k) FROM u WHERE u.k < t.i) AS c0 FROM t ORDER BY id"),
    Shape("join", "SELECT t.id, u.k, {select} FROM t JOIN u ON t.i = u.k ORDER BY t.id, u.k",
          "SELECT t.id, u.k, {select} FROM t JOIN u ON t.i = u.k ORDER BY t.id, u.k"),
    Shape("update then select", "UPDATE t_copy SET i = {int} WHERE {where}; SELECT * FROM t_copy ORDER BY id",
          "UPDATE t_copy SET i = {int} WHERE {where}; SELECT * FROM t_copy ORDER BY id", data_change=True, setup="t"),
    # Teradata's joined UPDATE names the other table after the target.
    Shape("update from then select",
          "UPDATE t_copy FROM (SELECT k, MAX(v) AS v FROM u GROUP BY k) src SET s = src.v WHERE t_copy.i = src.k; "
          "SELECT * FROM t_copy ORDER BY id",
          "UPDATE t_copy SET s = src.v FROM (SELECT k, MAX(v) AS v FROM u GROUP BY k) src WHERE t_copy.i = src.k; "
          "SELECT * FROM t_copy ORDER BY id", data_change=True, setup="t"),
    Shape("delete then select", "DELETE FROM t_copy WHERE {where}; SELECT * FROM t_copy ORDER BY id",
          "DELETE FROM t_copy WHERE {where}; SELECT * FROM t_copy ORDER BY id", data_change=True, setup="t"),
    Shape("joined delete then select", "DELETE t_copy FROM u WHERE t_copy.i = u.k; SELECT * FROM t_copy ORDER BY id",
          "DELETE FROM t_copy USING u WHERE t_copy.i = u.k; SELECT * FROM t_copy ORDER BY id",
          data_change=True, setup="t"),
    # The ON clause matches the target's primary index (id, its first column), and the INSERT
    # gives the index the ON clause's value; a target row met by two source rows fails.
    Shape("merge then select",
          "MERGE INTO t_copy USING (SELECT k, MAX(v) AS v FROM u GROUP BY k) src ON t_copy.id = src.k "
          "WHEN MATCHED THEN UPDATE SET s = src.v "
          "WHEN NOT MATCHED THEN INSERT (id, i, s) VALUES (src.k, src.k, src.v); SELECT * FROM t_copy ORDER BY id",
          "MERGE INTO t_copy USING (SELECT k, MAX(v) AS v FROM u GROUP BY k) src ON t_copy.id = src.k "
          "WHEN MATCHED THEN UPDATE SET s = src.v "
          "WHEN NOT MATCHED THEN INSERT (id, i, s) VALUES (src.k, src.k, src.v); "
          "SELECT * FROM t_copy ORDER BY id NULLS FIRST", data_change=True, setup="t"),
]
