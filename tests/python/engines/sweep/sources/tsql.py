"""T-SQL (SQL Server 2022) as its documentation describes it, with PostgreSQL references.

Texts compare and sort by the server's collation (case-insensitive by default): text keys,
text MIN/MAX and comparisons of texts that differ in case are left out, and patterns and search
texts hold no letters. A predicate is no value in T-SQL: truth values are conditions only."""

from engines.sweep.sources.base import Form, Lit, Shape

SOURCE = "tsql"
REFERENCE = "postgres"

# T-SQL's decimal types, (precision, scale), as its documentation gives them ("Precision, scale,
# and length"): PostgreSQL's NUMERIC keeps every place, so the reference rounds where T-SQL's
# type of a choice has fewer places than its values (a choice of two DECIMAL(38, s) of different
# scales) or ISNULL's and LEAD's first operand fewer than the replacement.
_MOST = 38
# An integer beside a decimal is a DECIMAL(10, 0).
_INTEGER = (10, 0)


class _Typed(str):
    """A reference text with the T-SQL decimal type of its value, where it has one."""

    def __new__(cls, text, decimal=None):
        made = super().__new__(cls, text)
        made.decimal = decimal
        return made


def _decimal(text):
    return getattr(text, "decimal", None)


def _choice(*types):
    """CASE, IIF, COALESCE and CHOOSE: the most places and the most whole digits, whose precision
    past 38 is cut to 38 by taking places away."""
    scale, whole = max(s for _, s in types), max(p - s for p, s in types)
    return (min(scale + whole, _MOST), min(scale, _MOST - whole)), scale


def _sum_or_difference(a, b):
    scale, whole = max(a[1], b[1]), max(a[0] - a[1], b[0] - b[1])
    return min(scale + whole + 1, _MOST), min(scale, _MOST - whole)


def _capped(precision, scale):
    """A product's or quotient's type past 38 digits: fewer places where the whole digits are
    under 32, else 6 places at most."""
    if precision <= _MOST:
        return (precision, scale)
    whole = precision - scale
    return (_MOST, min(scale, _MOST - whole) if whole < 32 else min(scale, 6))


def _product(a, b):
    return _capped(a[0] + b[0] + 1, a[1] + b[1])


def _quotient(a, b):
    scale = max(6, a[1] + b[0] + 1)
    return _capped(a[0] - a[1] + b[1] + scale, scale)


def _arithmetic(rule):
    """The type of a sum, difference, product or quotient, its value left with all its places:
    T-SQL rounds one past 38 digits too (SUM(n) - SUM(n / 4) is a DECIMAL(38, 2)), which these
    references leave out, and so does the translation."""
    return lambda a, b: (rule(a, b), 0)


def _first(a, *_):
    return a, a[1]


_RULES = {
    "choice": _choice, "+": _arithmetic(_sum_or_difference), "*": _arithmetic(_product), "/": _arithmetic(_quotient),
    "first": _first,
    "whole": lambda a: ((a[0], 0), 0), "sum": lambda a: ((_MOST, a[1]), a[1]),
    "average": lambda a: ((_MOST, max(a[1], 6)), max(a[1], 6)),
    # ISNULL's replacement and LEAD's default take the first operand's type.
    "converted": lambda a, b: (a, max(a[1], b[1])), "cast": lambda: ((12, 2), 2),
}


class _Decimal(str):
    """A reference template whose T-SQL value is of the decimal type its rule gives the types of
    the operands at `operands` (all but a condition): rounded to that type's places where the
    operands' values have more."""

    def __new__(cls, template, rule, operands=None):
        made = super().__new__(cls, template)
        made.rule, made.operands = _RULES[rule], operands
        return made

    def format(self, *parts):
        text = str.format(self, *parts)
        chosen = parts if self.operands is None else [parts[i] for i in self.operands]
        types = [_decimal(part) for part in chosen]
        if None in types:
            return _Typed(text)
        decimal, places = self.rule(*types)
        if decimal[1] < places:
            return _Typed(f"ROUND({text}, {decimal[1]})", decimal)
        return _Typed(text, decimal)


_COLLATION = "the server's collation decides case (case-insensitive by default)"

LEAVES = {
    "int": [("i", "i"), ("id", "id"), ("0", "0"), ("1", "1"), ("-1", "-1"), ("7", "7"), ("1000000", "1000000")],
    # n is a DECIMAL(12, 2); a literal's precision is its digits, its scale those after the point.
    "num": [("n", _Typed("n", (12, 2))), ("2.5", _Typed("2.5", (2, 1))), ("-2.5", _Typed("-2.5", (2, 1))),
            ("0.5", _Typed("0.5", (1, 1))), ("1.25", _Typed("1.25", (3, 2))), ("0.05", _Typed("0.05", (2, 2)))],
    "dbl": [("f", "f"), ("CAST(2.5 AS FLOAT)", "CAST(2.5 AS DOUBLE PRECISION)"),
            ("CAST(-0.5 AS FLOAT)", "CAST(-0.5 AS DOUBLE PRECISION)")],
    "text": [("s", "s"), ("g", "g"), ("''", "''"), ("'abc'", "'abc'"), ("'ab  '", "'ab  '"), ("'MiXeD'", "'MiXeD'"),
             ("' x '", "' x '"), ("'a,b,c'", "'a,b,c'")],
    "date": [("d", "d"), ("CAST('2024-02-29' AS DATE)", "DATE '2024-02-29'"),
             ("CAST('2023-12-31' AS DATE)", "DATE '2023-12-31'"), ("CAST('2024-01-31' AS DATE)", "DATE '2024-01-31'")],
    "ts": [("ts", "ts"), ("CAST('2024-02-29 12:00:00' AS DATETIME2)", "TIMESTAMP '2024-02-29 12:00:00'"),
           ("CAST('2023-12-31 23:59:59' AS DATETIME2)", "TIMESTAMP '2023-12-31 23:59:59'")],
    "bool": [("i > 0", "i > 0"), ("s IS NULL", "s IS NULL"), ("1 = 1", "TRUE"), ("n < 1", "n < 1")],
    "json": [("j", "j")],
}
OUTPUTS = {"int": 3, "num": 2, "dbl": 1, "text": 4, "date": 2, "ts": 1.5}
KEYS = ("int", "num", "dbl", "date", "ts")

_LENGTHS = Lit("0", "1", "2", "5")
_STARTS = Lit("1", "2", "0", "-1")
_NEEDLES = Lit("' '", "','", "''", "'%'")
_UNITS_DATE = Lit(("day", "days"), ("month", "months"), ("year", "years"), ("week", "weeks"))
_COUNTS = Lit("1", "-1", "12", "30")
_STYLES = Lit(("23", "'YYYY-MM-DD'"), ("112", "'YYYYMMDD'"), ("101", "'MM/DD/YYYY'"), ("103", "'DD/MM/YYYY'"),
              ("104", "'DD.MM.YYYY'"), ("111", "'YYYY/MM/DD'"))
_TS_STYLES = Lit(("120", "'YYYY-MM-DD HH24:MI:SS'"), ("108", "'HH24:MI:SS'"), ("23", "'YYYY-MM-DD'"),
                 ("126", "'YYYY-MM-DD\"T\"HH24:MI:SS'"))
_PATHS = Lit(("'$.a.b'", "'{a,b}'"), ("'$.n'", "'{n}'"), ("'$.s'", "'{s}'"), ("'$.a'", "'{a}'"), ("'$.k[0]'", "'{k,0}'"),
             ("'$.k'", "'{k}'"))


def _integers(*texts):
    """Integer literals, each a DECIMAL(10, 0) beside a decimal."""
    return Lit(*(_Typed(text, _INTEGER) for text in texts))


_DECIMAL_COLUMN = Lit("n", "(n * 2)", "ABS(n)", "(n + n)")
_INT_TEXTS = Lit("'12'", "' 7 '", "'x'", "'1.5'", "''", "'-3'", "'+4'")
_WHOLE = "CASE WHEN TRIM({0}) = '' THEN 0 WHEN {0} ~ '^\\s*[-+]?[0-9]+\\s*$' THEN CAST(TRIM({0}) AS INT) END"
_DATE_TEXTS = Lit(("'2024-02-29'", "DATE '2024-02-29'"), ("'2023-02-29'", "CAST(NULL AS DATE)"),
                  ("'2024-13-01'", "CAST(NULL AS DATE)"), ("'x'", "CAST(NULL AS DATE)"),
                  ("'20240131'", "DATE '2024-01-31'"))


def _declared_length(text):
    """The n of a reference text that is a CAST(... AS VARCHAR(n)) as a whole, else None."""
    head, tail = "CAST(", " AS VARCHAR("
    if not (text.startswith(head) and text.endswith("))")) or tail not in text:
        return None
    depth, quoted = 0, False
    for index, char in enumerate(text):
        if char == "'":
            quoted = not quoted
        elif not quoted and char in "()":
            depth += 1 if char == "(" else -1
            if depth == 0 and index < len(text) - 1:
                return None
    length = text[text.rindex(tail) + len(tail):-2]
    return length if length.isdigit() else None


class _IsNull(str):
    """ISNULL gives its first operand's type and converts the replacement to it: a text longer
    than a VARCHAR(n) first operand is cut to n, a decimal of more places rounded to its places.
    The reference texts of T-SQL's sized texts are casts to their VARCHAR(n), which this reads;
    of any other first operand it is a COALESCE."""

    def format(self, first, replacement):
        length = _declared_length(first)
        if length is None:
            return _Decimal("COALESCE({0}, {1})", "converted").format(first, replacement)
        return f"CAST(COALESCE({first}, {replacement}) AS VARCHAR({length}))"


def _diff_months(a, b):
    return (f"((EXTRACT(YEAR FROM {b}) - EXTRACT(YEAR FROM {a})) * 12 + EXTRACT(MONTH FROM {b}) - "
            f"EXTRACT(MONTH FROM {a}))")


FORMS = [
    # Texts.
    Form("+ of texts", "text", ("text", "text"), "({0} + {1})", "({0} || {1})", weight=3),
    Form("CONCAT", "text", ("text", "text"), "CONCAT({0}, {1})", "CONCAT({0}, {1})"),
    Form("CONCAT of a number", "text", ("text", "int"), "CONCAT({0}, {1})", "CONCAT({0}, {1})"),
    Form("CONCAT_WS", "text", (Lit("','", "'-'"), "text", "text"), "CONCAT_WS({0}, {1}, {2})",
         "CONCAT_WS({0}, {1}, {2})"),
    Form("LEFT", "text", ("text", _LENGTHS), "LEFT({0}, {1})", "LEFT({0}, {1})"),
    Form("RIGHT", "text", ("text", _LENGTHS), "RIGHT({0}, {1})", "RIGHT({0}, {1})"),
    # LEN leaves out trailing blanks; DATALENGTH counts bytes, blanks too.
    Form("LEN", "int", ("text",), "LEN({0})", "LENGTH(RTRIM({0}))", weight=2),
    Form("DATALENGTH", "int", ("text",), "DATALENGTH({0})", "OCTET_LENGTH({0})"),
    Form("UPPER", "text", ("text",), "UPPER({0})", "UPPER({0})"),
    Form("LOWER", "text", ("text",), "LOWER({0})", "LOWER({0})"),
    Form("LTRIM", "text", ("text",), "LTRIM({0})", "LTRIM({0})"),
    Form("RTRIM", "text", ("text",), "RTRIM({0})", "RTRIM({0})"),
    Form("TRIM", "text", ("text",), "TRIM({0})", "TRIM({0})"),
    Form("SUBSTRING", "text", ("text", _STARTS, _LENGTHS), "SUBSTRING({0}, {1}, {2})",
         "SUBSTRING({0} FROM {1} FOR {2})", weight=2),
    Form("REPLACE", "text", ("text", _NEEDLES, Lit("'_'", "''")), "REPLACE({0}, {1}, {2})",
         "CASE WHEN {1} = '' THEN {0} ELSE REPLACE({0}, {1}, {2}) END", why=_COLLATION),
    # CHARINDEX of an empty text is 0.
    Form("CHARINDEX", "int", (_NEEDLES, "text"), "CHARINDEX({0}, {1})",
         "CASE WHEN {0} = '' THEN 0 ELSE STRPOS({1}, {0}) END", why=_COLLATION, weight=2),
    Form("CHARINDEX from", "int", (Lit("' '", "','"), "text", Lit("1", "2", "3")), "CHARINDEX({0}, {1}, {2})",
         "CASE WHEN STRPOS(SUBSTRING({1} FROM {2}), {0}) = 0 THEN 0 ELSE STRPOS(SUBSTRING({1} FROM {2}), {0}) + {2} - 1 END",
         why=_COLLATION),
    Form("PATINDEX of a class", "int", ("text",), "PATINDEX('%[ ,]%', {0})",
         "CASE WHEN {0} IS NOT NULL THEN COALESCE(NULLIF(LENGTH(SUBSTRING({0} FROM '^[^ ,]*')) + 1, LENGTH({0}) + 1), 0) "
         "END", why=_COLLATION),
    Form("PATINDEX of a bracketed wildcard", "int", ("text",), "PATINDEX('%[%]%', {0})", "STRPOS({0}, '%')"),
    # REPLICATE of a negative count is NULL.
    Form("REPLICATE", "text", ("text", Lit("0", "2", "3", "-1")), "REPLICATE({0}, {1})",
         "CASE WHEN {1} >= 0 THEN REPEAT({0}, {1}) END"),
    Form("REVERSE", "text", ("text",), "REVERSE({0})", "REVERSE({0})"),
    Form("SPACE", "text", (Lit("0", "2"),), "SPACE({0})", "REPEAT(' ', {0})"),
    # STUFF past the text's length, or from 0, is NULL.
    Form("STUFF", "text", ("text", Lit("1", "2"), Lit("0", "1", "2"), Lit("'*'", "''")),
         "STUFF({0}, {1}, {2}, {3})",
         "CASE WHEN {1} <= LENGTH({0}) THEN OVERLAY({0} PLACING {3} FROM {1} FOR {2}) END"),
    Form("ASCII", "int", ("text",), "ASCII({0})", "ASCII(NULLIF({0}, ''))"),
    Form("CHAR", "text", (Lit("65", "97", "44"),), "CHAR({0})", "CHR({0})"),
    Form("TRANSLATE", "text", ("text", Lit(("' ,'", "' ,'")), Lit("'_;'", "'.-'")), "TRANSLATE({0}, {1}, {2})",
         "TRANSLATE({0}, {1}, {2})"),
    Form("FORMAT of a date", "text", ("date", Lit(("'yyyy-MM-dd'", "'YYYY-MM-DD'"), ("'yyyyMMdd'", "'YYYYMMDD'"),
                                                   ("'MM'", "'MM'"), ("'yyyy'", "'YYYY'"), ("'dd.MM.yyyy'", "'DD.MM.YYYY'"))),
         "FORMAT({0}, {1})", "TO_CHAR({0}, {1})", why="the culture decides separators and names: the formats hold neither"),
    # Numbers.
    Form("+", "number", ("same", "same"), "({0} + {1})", _Decimal("({0} + {1})", "+"), weight=2),
    Form("-", "number", ("same", "same"), "({0} - {1})", _Decimal("({0} - {1})", "+")),
    Form("* by a literal", "number", ("same", _integers("2", "-3", "0")), "({0} * {1})", _Decimal("({0} * {1})", "*")),
    # An integer quotient is truncated toward zero.
    Form("/ of integers", "int", ("int", Lit("2", "-4", "3", "7")), "({0} / {1})", "({0} / {1})", weight=2),
    Form("/ of a decimal", "num", ("num", _integers("2", "4", "-8")), "({0} / {1})", _Decimal("({0} / {1})", "/")),
    Form("%", "int", ("int", Lit("2", "3", "-4")), "({0} % {1})", "({0} % {1})"),
    Form("ABS", "number", ("same",), "ABS({0})", _Decimal("ABS({0})", "first")),
    Form("SIGN", "int", ("int",), "SIGN({0})", "CAST(SIGN({0}) AS INT)"),
    Form("CEILING", "num", ("num",), "CEILING({0})", _Decimal("CEIL({0})", "whole")),
    Form("FLOOR", "num", ("num",), "FLOOR({0})", _Decimal("FLOOR({0})", "whole")),
    # ROUND of a decimal rounds halves away from zero; a third argument not 0 truncates.
    Form("ROUND", "num", ("num", Lit("0", "1", "-1")), "ROUND({0}, {1})", _Decimal("ROUND({0}, {1})", "first", (0,)),
         weight=2),
    Form("ROUND truncating", "num", ("num", Lit("0", "1")), "ROUND({0}, {1}, 1)",
         _Decimal("TRUNC({0}, {1})", "first", (0,))),
    Form("SQUARE", "dbl", ("dbl",), "SQUARE({0})", "({0} * {0})"),
    Form("SQRT of ABS", "dbl", ("dbl",), "SQRT(ABS({0}))", "SQRT(ABS({0}))"),
    Form("POWER", "dbl", ("dbl", Lit("2", "3")), "POWER({0}, {1})", "POWER({0}, {1})"),
    # Casts: a decimal or float to an integer truncates toward zero.
    Form("CAST decimal AS INT", "int", ("num",), "CAST({0} AS INT)", "CAST(TRUNC({0}) AS INT)", weight=2),
    Form("CAST float AS INT", "int", ("dbl",), "CAST({0} AS INT)", "CAST(TRUNC({0}) AS INT)"),
    Form("CAST int AS VARCHAR", "text", ("int",), "CAST({0} AS VARCHAR(20))", "CAST({0} AS VARCHAR(20))",
         weight=2),
    # A decimal's text keeps its type's places, which a CASE or COALESCE of literals widens.
    Form("CAST decimal AS VARCHAR", "text", (_DECIMAL_COLUMN,), "CAST({0} AS VARCHAR(30))", "CAST({0} AS VARCHAR(30))",
         why="the places of a decimal's type decide its text: the column's own"),
    Form("CAST date AS VARCHAR", "text", ("date",), "CAST({0} AS VARCHAR(30))",
         "CAST(TO_CHAR({0}, 'YYYY-MM-DD') AS VARCHAR(30))"),
    # DATETIME2's text has seven places of seconds.
    Form("CAST datetime2 AS VARCHAR", "text", ("ts",), "CAST({0} AS VARCHAR(30))",
         "CAST(TO_CHAR({0}, 'YYYY-MM-DD HH24:MI:SS.US') || '0' AS VARCHAR(30))"),
    # Of lengths none of their texts passes; the casts declare them to ISNULL's reference.
    Form("CONVERT date style", "text", ("date", _STYLES), "CONVERT(VARCHAR(30), {0}, {1})",
         "CAST(TO_CHAR({0}, {1}) AS VARCHAR(30))"),
    Form("CONVERT datetime style", "text", ("ts", _TS_STYLES), "CONVERT(VARCHAR(19), {0}, {1})",
         "CAST(TO_CHAR({0}, {1}) AS VARCHAR(19))"),
    Form("CAST int AS DECIMAL", "num", ("int",), "CAST({0} AS DECIMAL(12, 2))",
         _Decimal("CAST({0} AS DECIMAL(12, 2))", "cast", ())),
    Form("TRY_CAST text AS INT", "int", (_INT_TEXTS,), "TRY_CAST({0} AS INT)", _WHOLE, weight=2),
    Form("TRY_CONVERT INT of a column", "int", (Lit("s", "g"),), "TRY_CONVERT(INT, {0})", _WHOLE),
    Form("TRY_CAST AS DATE", "date", (_DATE_TEXTS,), "TRY_CAST({0} AS DATE)", "{0}"),
    Form("TRY_CONVERT DATE", "date", (_DATE_TEXTS,), "TRY_CONVERT(DATE, {0})", "{0}"),
    # Conditionals.
    Form("ISNULL", "comparable", ("same", "same"), "ISNULL({0}, {1})", _IsNull("COALESCE({0}, {1})"),
         weight=2),
    # The replacement takes the first operand's type: a date's VARCHAR(10) cuts it.
    Form("ISNULL of a sized text", "text", ("date", "text"), "ISNULL(CAST({0} AS VARCHAR(10)), {1})",
         "CAST(COALESCE(TO_CHAR({0}, 'YYYY-MM-DD'), {1}) AS VARCHAR(10))"),
    Form("COALESCE", "comparable", ("same", "same", "same"), "COALESCE({0}, {1}, {2})",
         _Decimal("COALESCE({0}, {1}, {2})", "choice")),
    Form("NULLIF", "ordered", ("same", "same"), "NULLIF({0}, {1})", _Decimal("NULLIF({0}, {1})", "first", (0,))),
    Form("IIF", "comparable", ("bool", "same", "same"), "IIF({0}, {1}, {2})",
         _Decimal("CASE WHEN {0} THEN {1} ELSE {2} END", "choice", (1, 2)),
         weight=2),
    Form("CASE", "comparable", ("bool", "same", "same"), "CASE WHEN {0} THEN {1} ELSE {2} END",
         _Decimal("CASE WHEN {0} THEN {1} ELSE {2} END", "choice", (1, 2))),
    Form("CHOOSE", "text", ("int",), "CHOOSE({0}, 'one', 'two', 'three')",
         "CASE {0} WHEN 1 THEN 'one' WHEN 2 THEN 'two' WHEN 3 THEN 'three' END"),
    # Dates: DATEADD keeps a date a date and clamps to the month's end.
    Form("DATEADD date", "date", (_UNITS_DATE, _COUNTS, "date"), "DATEADD({0}, {1}, {2})",
         "CAST({2} + MAKE_INTERVAL({0} => {1}) AS DATE)", weight=3),
    Form("DATEADD datetime2", "ts", (Lit(("hour", "hours"), ("minute", "mins"), ("day", "days"), ("month", "months")),
                                     _COUNTS, "ts"), "DATEADD({0}, {1}, {2})", "({2} + MAKE_INTERVAL({0} => {1}))"),
    # DATEDIFF counts the boundaries crossed.
    Form("DATEDIFF day", "int", ("moment", "moment"), "DATEDIFF(day, {0}, {1})",
         "(CAST({1} AS DATE) - CAST({0} AS DATE))", weight=2),
    Form("DATEDIFF month", "int", ("moment", "moment"), "DATEDIFF(month, {0}, {1})",
         f"CAST({_diff_months('{0}', '{1}')} AS INT)", weight=2),
    Form("DATEDIFF year", "int", ("moment", "moment"), "DATEDIFF(year, {0}, {1})",
         "CAST(EXTRACT(YEAR FROM {1}) - EXTRACT(YEAR FROM {0}) AS INT)"),
    Form("DATEDIFF hour", "int", ("ts", "ts"), "DATEDIFF(hour, {0}, {1})",
         "CAST((CAST({1} AS DATE) - CAST({0} AS DATE)) * 24 + EXTRACT(HOUR FROM {1}) - EXTRACT(HOUR FROM {0}) AS INT)"),
    Form("DATEPART", "int", (Lit(("year", "YEAR"), ("month", "MONTH"), ("day", "DAY"), ("quarter", "QUARTER"),
                                 ("dayofyear", "DOY")), "moment"), "DATEPART({0}, {1})",
         "CAST(EXTRACT({0} FROM {1}) AS INT)", weight=2),
    Form("DATEPART hour", "int", ("ts",), "DATEPART(hour, {0})", "CAST(EXTRACT(HOUR FROM {0}) AS INT)"),
    Form("YEAR", "int", ("moment",), "YEAR({0})", "CAST(EXTRACT(YEAR FROM {0}) AS INT)"),
    Form("MONTH", "int", ("moment",), "MONTH({0})", "CAST(EXTRACT(MONTH FROM {0}) AS INT)"),
    Form("DAY", "int", ("moment",), "DAY({0})", "CAST(EXTRACT(DAY FROM {0}) AS INT)"),
    Form("DATENAME month", "text", ("moment",), "DATENAME(month, {0})", "TO_CHAR({0}, 'FMMonth')",
         why="the session's language decides names: us_english"),
    Form("EOMONTH", "date", ("moment",), "EOMONTH({0})",
         "CAST(DATE_TRUNC('month', {0}) + INTERVAL '1 month' - INTERVAL '1 day' AS DATE)", weight=2),
    Form("EOMONTH of months", "date", ("date", Lit("1", "-1", "12")), "EOMONTH({0}, {1})",
         "CAST(DATE_TRUNC('month', {0}) + MAKE_INTERVAL(months => {1} + 1) - INTERVAL '1 day' AS DATE)"),
    Form("DATEFROMPARTS", "date", (Lit("2024", "2023"), Lit("2", "12"), Lit("1", "28")), "DATEFROMPARTS({0}, {1}, {2})",
         "MAKE_DATE({0}, {1}, {2})"),
    Form("CAST AS DATE", "date", ("ts",), "CAST({0} AS DATE)", "CAST({0} AS DATE)"),
    Form("CONVERT DATE", "date", ("ts",), "CONVERT(DATE, {0})", "CAST({0} AS DATE)"),
    Form("DATETRUNC date", "date", (Lit(("month", "'month'"), ("year", "'year'"), ("quarter", "'quarter'")), "date"),
         "DATETRUNC({0}, {1})", "CAST(DATE_TRUNC({0}, {1}) AS DATE)"),
    Form("DATETRUNC datetime2", "ts", (Lit(("hour", "'hour'"), ("day", "'day'"), ("month", "'month'")), "ts"),
         "DATETRUNC({0}, {1})", "DATE_TRUNC({0}, {1})"),
    # JSON: JSON_VALUE gives scalars (NULL for an object or array), JSON_QUERY objects and arrays.
    Form("JSON_VALUE", "text", ("json", _PATHS), "JSON_VALUE({0}, {1})",
         "CASE WHEN JSONB_TYPEOF(CAST({0} AS JSONB) #> {1}) NOT IN ('object', 'array') THEN CAST({0} AS JSONB) #>> {1} END",
         weight=2),
    Form("JSON_QUERY", "text", ("json", _PATHS), "JSON_QUERY({0}, {1})",
         "CASE WHEN JSONB_TYPEOF(CAST({0} AS JSONB) #> {1}) IN ('object', 'array') THEN CAST(CAST({0} AS JSONB) #> {1} AS TEXT) END"),
    # Conditions.
    Form("< of numbers", "bool", ("K", "K"), "({0} < {1})", "({0} < {1})", pick="number", weight=2),
    Form("= of numbers", "bool", ("K", "K"), "({0} = {1})", "({0} = {1})", pick="number"),
    Form("<= of moments", "bool", ("K", "K"), "({0} <= {1})", "({0} <= {1})", pick="moment"),
    # = of texts ignores trailing blanks.
    Form("= of texts", "bool", (Lit("s", "g"), Lit("'ab'", "''", "'x,y,z'", "'a b'", "'  pad'", "'c'")), "({0} = {1})",
         "(RTRIM({0}) = RTRIM({1}))", why=_COLLATION),
    Form("LIKE", "bool", ("text", Lit("'% %'", "'%,%'", ("'%[%]%'", "'%\\%%'"), ("'%[_]%'", "'%\\_%'"), "''")),
         "({0} LIKE {1})", "({0} LIKE {1})", why=_COLLATION),
    Form("BETWEEN", "bool", ("int", Lit("0", "-1"), Lit("5", "7")), "({0} BETWEEN {1} AND {2})",
         "({0} BETWEEN {1} AND {2})"),
    Form("IN list", "bool", ("int",), "({0} IN (2, 7, -3))", "({0} IN (2, 7, -3))"),
    Form("IS NULL", "bool", ("comparable",), "({0} IS NULL)", "({0} IS NULL)"),
    Form("AND", "bool", ("bool", "bool"), "({0} AND {1})", "({0} AND {1})"),
    Form("OR", "bool", ("bool", "bool"), "({0} OR {1})", "({0} OR {1})"),
    Form("NOT", "bool", ("bool",), "(NOT {0})", "(NOT {0})"),
    Form("IN subquery", "bool", ("int",), "({0} IN (SELECT k FROM u))", "({0} IN (SELECT k FROM u))"),
    Form("NOT IN subquery", "bool", ("int",), "({0} NOT IN (SELECT k FROM u))", "({0} NOT IN (SELECT k FROM u))"),
    Form("EXISTS", "bool", (), "EXISTS (SELECT 1 FROM u WHERE u.k = i)", "EXISTS (SELECT 1 FROM u WHERE u.k = i)"),
    # Aggregates: AVG of integers is an integer; NULLs sort first.
    Form("COUNT(*)", "int", (), "COUNT(*)", "COUNT(*)", scope="aggregate"),
    Form("COUNT", "int", ("comparable",), "COUNT({0})", "COUNT({0})", scope="aggregate"),
    Form("COUNT_BIG", "int", ("comparable",), "COUNT_BIG({0})", "COUNT({0})", scope="aggregate"),
    Form("COUNT(DISTINCT)", "int", ("ordered",), "COUNT(DISTINCT {0})", "COUNT(DISTINCT {0})", scope="aggregate"),
    Form("SUM", "number", ("same",), "SUM({0})", _Decimal("SUM({0})", "sum"), scope="aggregate", weight=2),
    Form("AVG of integers", "int", ("int",), "AVG({0})", "CAST(TRUNC(AVG({0})) AS INT)", scope="aggregate", weight=2),
    Form("AVG", "num", ("num",), "AVG({0})", _Decimal("AVG({0})", "average"), scope="aggregate"),
    Form("MIN", "ordered", ("same",), "MIN({0})", _Decimal("MIN({0})", "first"), scope="aggregate"),
    Form("MAX", "ordered", ("same",), "MAX({0})", _Decimal("MAX({0})", "first"), scope="aggregate"),
    Form("STDEV", "dbl", ("number",), "STDEV({0})", "STDDEV_SAMP({0})", scope="aggregate"),
    Form("VARP", "dbl", ("number",), "VARP({0})", "VAR_POP({0})", scope="aggregate"),
    Form("STRING_AGG", "text", ("text", "order key"), "STRING_AGG({0}, ',') WITHIN GROUP (ORDER BY {1}, id)",
         "STRING_AGG({0}, ',' ORDER BY {1} NULLS FIRST, id)", scope="aggregate", weight=2),
    Form("STRING_AGG DESC", "text", ("text", "order key"), "STRING_AGG({0}, '|') WITHIN GROUP (ORDER BY {1} DESC, id)",
         "STRING_AGG({0}, '|' ORDER BY {1} DESC NULLS LAST, id)", scope="aggregate"),
    # Windows: NULLs first ascending.
    Form("ROW_NUMBER", "int", ("order key",), "ROW_NUMBER() OVER (ORDER BY {0}, id)",
         "ROW_NUMBER() OVER (ORDER BY {0} NULLS FIRST, id)", scope="window", weight=2),
    Form("ROW_NUMBER DESC", "int", ("order key",), "ROW_NUMBER() OVER (ORDER BY {0} DESC, id)",
         "ROW_NUMBER() OVER (ORDER BY {0} DESC NULLS LAST, id)", scope="window"),
    Form("RANK", "int", ("order key",), "RANK() OVER (ORDER BY {0})", "RANK() OVER (ORDER BY {0} NULLS FIRST)",
         scope="window"),
    Form("DENSE_RANK partitioned", "int", ("order key", "order key"), "DENSE_RANK() OVER (PARTITION BY {0} ORDER BY {1})",
         "DENSE_RANK() OVER (PARTITION BY {0} ORDER BY {1} NULLS FIRST)", scope="window"),
    Form("NTILE", "int", ("order key",), "NTILE(3) OVER (ORDER BY {0}, id)", "NTILE(3) OVER (ORDER BY {0} NULLS FIRST, id)",
         scope="window"),
    Form("LAG", "ordered", ("same", "order key"), "LAG({0}) OVER (ORDER BY {1}, id)",
         _Decimal("LAG({0}) OVER (ORDER BY {1} NULLS FIRST, id)", "first", (0,)), scope="window"),
    Form("LEAD default", "ordered", ("same", "same", "order key"), "LEAD({0}, 1, {1}) OVER (ORDER BY {2}, id)",
         _Decimal("LEAD({0}, 1, {1}) OVER (ORDER BY {2} NULLS FIRST, id)", "converted", (0, 1)), scope="window"),
    Form("running SUM", "number", ("same", "order key"),
         "SUM({0}) OVER (ORDER BY {1}, id ROWS UNBOUNDED PRECEDING)",
         _Decimal("SUM({0}) OVER (ORDER BY {1} NULLS FIRST, id ROWS UNBOUNDED PRECEDING)", "sum", (0,)),
         scope="window"),
    Form("SUM over a partition", "number", ("same", "order key"), "SUM({0}) OVER (PARTITION BY {1})",
         _Decimal("SUM({0}) OVER (PARTITION BY {1})", "sum", (0,)), scope="window"),
    Form("FIRST_VALUE", "ordered", ("same", "order key"), "FIRST_VALUE({0}) OVER (ORDER BY {1}, id)",
         _Decimal("FIRST_VALUE({0}) OVER (ORDER BY {1} NULLS FIRST, id)", "first", (0,)), scope="window"),
]

_ROWS = "SELECT id, {select} FROM t"
SHAPES = [
    Shape("rows", f"{_ROWS} ORDER BY id", f"{_ROWS} ORDER BY id", weight=4),
    Shape("filtered rows", f"{_ROWS} WHERE {{where}} ORDER BY id", f"{_ROWS} WHERE {{where}} ORDER BY id", weight=2),
    Shape("top", f"SELECT TOP 3 id, {{select}} FROM t ORDER BY {{key}}, id",
          f"{_ROWS} ORDER BY {{key}} NULLS FIRST, id LIMIT 3"),
    Shape("top descending", f"SELECT TOP 4 id, {{select}} FROM t ORDER BY {{key}} DESC, id",
          f"{_ROWS} ORDER BY {{key}} DESC NULLS LAST, id LIMIT 4"),
    # TOP n PERCENT rounds the count up: 30 percent of 12 rows is 4.
    Shape("top percent", "SELECT TOP 30 PERCENT id, {select} FROM t ORDER BY id", f"{_ROWS} ORDER BY id LIMIT 4"),
    Shape("top with ties", "SELECT * FROM (SELECT TOP 2 WITH TIES id, {select} FROM t ORDER BY {key}) AS x ORDER BY id",
          "SELECT * FROM (SELECT id, {select} FROM t ORDER BY {key} NULLS FIRST FETCH FIRST 2 ROWS WITH TIES) AS x "
          "ORDER BY id"),
    Shape("offset fetch", f"{_ROWS} ORDER BY {{key}}, id OFFSET 2 ROWS FETCH NEXT 3 ROWS ONLY",
          f"{_ROWS} ORDER BY {{key}} NULLS FIRST, id OFFSET 2 LIMIT 3"),
    Shape("groups", "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} ORDER BY k",
          "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} ORDER BY k NULLS FIRST", weight=2),
    Shape("having", "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} HAVING {having} ORDER BY k",
          "SELECT {key} AS k, {aggregates} FROM t GROUP BY {key} HAVING {having} ORDER BY k NULLS FIRST"),
    Shape("aggregates", "SELECT {aggregates} FROM t WHERE {where}", "SELECT {aggregates} FROM t WHERE {where}"),
    Shape("windows", "SELECT id, {windows} FROM t ORDER BY id", "SELECT id, {windows} FROM t ORDER BY id", weight=2),
    Shape("common table", "WITH c AS (SELECT id, {select} FROM t WHERE {where}) SELECT * FROM c ORDER BY id",
          "WITH c AS (SELECT id, {select} FROM t WHERE {where}) SELECT * FROM c ORDER BY id"),
    Shape("derived table", "SELECT * FROM (SELECT id, {select} FROM t) AS x WHERE x.id > 3 ORDER BY x.id",
          "SELECT * FROM (SELECT id, {select} FROM t) AS x WHERE x.id > 3 ORDER BY x.id"),
    Shape("union", "SELECT {int} AS v FROM t UNION SELECT k FROM u ORDER BY v",
          "SELECT {int} AS v FROM t UNION SELECT k FROM u ORDER BY v NULLS FIRST"),
    Shape("except", "SELECT {int} AS v FROM t EXCEPT SELECT k FROM u ORDER BY v",
          "SELECT {int} AS v FROM t EXCEPT SELECT k FROM u ORDER BY v NULLS FIRST"),
    Shape("intersect", "SELECT {int} AS v FROM t INTERSECT SELECT k FROM u ORDER BY v",
          "SELECT {int} AS v FROM t INTERSECT SELECT k FROM u ORDER BY v NULLS FIRST"),
    Shape("cross apply", "SELECT t.id, x.m FROM t CROSS APPLY (SELECT MAX(k) AS m FROM u WHERE u.k <= t.i) AS x "
          "ORDER BY t.id",
          "SELECT t.id, x.m FROM t CROSS JOIN LATERAL (SELECT MAX(k) AS m FROM u WHERE u.k <= t.i) AS x ORDER BY t.id"),
    Shape("outer apply", "SELECT t.id, x.v FROM t OUTER APPLY (SELECT TOP 1 v FROM u WHERE u.k = t.i AND u.k <> 2 ORDER BY v) AS x "
          "ORDER BY t.id",
          "SELECT t.id, x.v FROM t LEFT JOIN LATERAL (SELECT v FROM u WHERE u.k = t.i AND u.k <> 2 ORDER BY v LIMIT 1) AS x "
          "ON TRUE ORDER BY t.id", why="u's two texts of k = 2 differ in case only, which the collation ties"),
    Shape("update then select", "UPDATE t_copy SET i = {int} WHERE {where}; SELECT * FROM t_copy ORDER BY id",
          "UPDATE t_copy SET i = {int} WHERE {where}; SELECT * FROM t_copy ORDER BY id", setup="t", data_change=True),
    Shape("update from a join", "UPDATE t_copy SET s = u.v FROM t_copy JOIN u ON u.k = t_copy.i AND u.k <> 2; "
          "SELECT * FROM t_copy ORDER BY id",
          "UPDATE t_copy SET s = u.v FROM u WHERE u.k = t_copy.i AND u.k <> 2; SELECT * FROM t_copy ORDER BY id",
          setup="t", data_change=True),
    Shape("delete then select", "DELETE FROM t_copy WHERE {where}; SELECT * FROM t_copy ORDER BY id",
          "DELETE FROM t_copy WHERE {where}; SELECT * FROM t_copy ORDER BY id", setup="t", data_change=True),
    Shape("merge then select", "MERGE t_copy AS x USING u ON x.i = u.k AND u.k <> 2 WHEN MATCHED THEN UPDATE SET "
          "s = LEFT({text}, 20); SELECT * FROM t_copy ORDER BY id",
          "MERGE INTO t_copy AS x USING u ON x.i = u.k AND u.k <> 2 WHEN MATCHED THEN UPDATE SET s = LEFT({text}, 20); "
          "SELECT * FROM t_copy ORDER BY id", setup="t", data_change=True),
]
