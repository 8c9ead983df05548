"""The forms each source engine's queries are drawn from, as data: a row names a form, the kinds
it gives and its arguments, and how each engine spells it (an engine left out lacks it). The
rows keep to forms the engine runs over the sweep's tables without an error; where MariaDB,
which stands in for MySQL here, differs from MySQL 8, the MySQL spelling is left out and the
row says why."""

from engines.sweep.grammar import NUMBER_KINDS, SCALAR_KINDS, Lit

ENGINES = ("duckdb", "postgres", "mysql", "sqlite")
COMPARED = ("number", "text", "date", "ts")
ORDERED = (*NUMBER_KINDS, "text", "date", "ts")
# Kinds a NULLIF or a simple CASE may compare: JSON has no equality in PostgreSQL.
EQUATABLE = (*NUMBER_KINDS, "text", "date", "ts", "bool")


def every(template, **others):
    """The same spelling on every engine but those named (None: the engine lacks the form)."""
    spellings = dict.fromkeys(ENGINES, template)
    spellings.update(others)
    return spellings


# --- literals and columns ------------------------------------------------------------------------

_DATES = ("'2024-02-29'", "'2023-12-31'", "'2024-01-31'", "'2000-03-01'")
_MOMENTS = ("'2024-02-29 12:00:00'", "'2023-12-31 23:59:59'", "'2024-03-01 00:00:00'")
# NULLs come from the columns: a bare NULL has no type, which PostgreSQL needs for an operator.
_TEXTS = ("''", "'abc'", "'ab  '", "'MiXeD'", "' x '", "'a,b,c'", "'ABC'")
_INTEGERS = ("i", "i", "i", "id", "0", "1", "-1", "2", "3", "7", "1000000")
_DECIMALS = ("n", "n", "2.5", "-2.5", "0.5", "-0.5", "1.25", "0.05", "12345678.90")

LEAVES = {
    "postgres": {
        "int": _INTEGERS, "num": _DECIMALS,
        "dbl": ("f", "f", "CAST(2.5 AS DOUBLE PRECISION)", "(-0.5)::float8", "1e15::float8", "CAST(-2.5 AS FLOAT)"),
        "text": ("s", "s", "g", *_TEXTS), "date": ("d", "d", *(f"DATE {d}" for d in _DATES)),
        "ts": ("ts", "ts", *(f"TIMESTAMP {m}" for m in _MOMENTS)), "bool": ("b", "b", "TRUE", "FALSE"),
        "json": ("j",), "divisor": ("2", "-4", "3", "0.5"),
    },
    "duckdb": {
        "int": _INTEGERS, "num": _DECIMALS,
        "dbl": ("f", "f", "CAST(2.5 AS DOUBLE)", "-0.5e0", "1e15", "CAST(-2.5 AS DOUBLE)"),
        "text": ("s", "s", "g", *_TEXTS), "date": ("d", "d", *(f"DATE {d}" for d in _DATES)),
        "ts": ("ts", "ts", *(f"TIMESTAMP {m}" for m in _MOMENTS)), "bool": ("b", "b", "TRUE", "FALSE"),
        "json": ("j",), "divisor": ("2", "-4", "3", "0.5"),
    },
    "mysql": {
        "int": _INTEGERS, "num": _DECIMALS,
        "dbl": ("f", "f", "2.5e0", "-0.5e0", "1e15", "CAST(-2.5 AS DOUBLE)"),
        "text": ("s", "s", "g", *_TEXTS), "date": ("d", "d", *(f"DATE {d}" for d in _DATES)),
        "ts": ("ts", "ts", *(f"TIMESTAMP {m}" for m in _MOMENTS)), "bool": ("b", "b", "TRUE", "FALSE"),
        # MySQL's quotient by zero is NULL.
        "json": ("j",), "divisor": ("2", "-4", "3", "0.5", "0"),
    },
    # SQLite has no decimal, date or boolean type: its decimals are doubles, its dates ISO texts
    # and its truth values integers (the tables load them so).
    "sqlite": {
        # A bare text is a date only where the table says so, and translation reads no schema: a
        # date literal is DATE's.
        "int": _INTEGERS, "dbl": ("f", "f", "2.5", "-0.5", "1e15", "-2.5", "0.05"),
        "text": ("s", "s", "g", *_TEXTS), "date": ("d", "d", *(f"DATE({d})" for d in _DATES)),
        "ts": ("ts", "ts", *(f"DATETIME({m})" for m in _MOMENTS)),
        "bool": ("b", "b", "TRUE", "FALSE"), "json": ("j",), "divisor": ("2", "-4", "3", "0.5", "0"),
    },
}


def leaves(source, target):
    """The source's leaves for queries moved to `target`. SQLite holds the decimal column as a
    double, which other engines hold exact: where SQLite is either side, queries leave it out,
    so that a difference is the translation's and not the tables'."""
    chosen = LEAVES[source]
    if "sqlite" not in (source, target) or "num" not in chosen:
        return chosen
    return {**chosen, "num": tuple(text for text in chosen["num"] if text != "n")}


# Columns of u, the other table, for the branches of set operations and subqueries.
U_LEAVES = {"int": ("k", "k", "0", "2"), "text": ("v", "v", "'q'", "''"), "bool": ("TRUE", "FALSE")}

# --- scalar forms --------------------------------------------------------------------------------

_PLACES = Lit("0", "1", "2", "-1")
_SMALL = Lit("0", "1", "2", "5", "-1")
_POSITIVE = Lit("1", "2", "3", "5")
_NEEDLES = Lit("'a'", "'b'", "''", "' '", "'B'", "'ab'")
_STARTS = Lit("1", "2", "3", "0", "-2")
_LENGTHS = Lit("1", "2", "0", "5")
_PADS = Lit("'*'", "'ab'", "' '")
_SEPARATORS = Lit("','", "' '", "'b'", "''")

NUMERIC = [
    ("a + b", NUMBER_KINDS, ("same", "same"), every("{0} + {1}"), 2),
    ("a - b", NUMBER_KINDS, ("same", "same"), every("{0} - {1}"), 2),
    ("a * k", NUMBER_KINDS, ("same", Lit("2", "-3", "10")), every("{0} * {1}")),
    ("-a", NUMBER_KINDS, ("same key",), every("-({0})")),
    ("a / b", NUMBER_KINDS, ("same", "divisor"), every("{0} / {1}"), 2),
    ("integer division", ("int",), ("int", "divisor"),
     {"duckdb": "{0} // {1}", "mysql": "{0} DIV {1}", "postgres": ("DIV({0}, {1})", ("exact", "divisor"), ("num",))}),
    ("a % b", NUMBER_KINDS, ("same", "divisor"),
     every("{0} % {1}", postgres=("{0} % {1}", ("same", "divisor"), ("int", "num")))),
    ("MOD(a, b)", NUMBER_KINDS, ("same", "divisor"),
     every("MOD({0}, {1})", postgres=("MOD({0}, {1})", ("same", "divisor"), ("int", "num")), sqlite=None)),
    ("ABS", NUMBER_KINDS, ("same",), every("ABS({0})")),
    ("SIGN", NUMBER_KINDS, ("same",), every("SIGN({0})")),
    ("ROUND(x)", NUMBER_KINDS, ("same",), every("ROUND({0})"), 2),
    ("ROUND(x, places)", NUMBER_KINDS, ("same", _PLACES),
     every("ROUND({0}, {1})", postgres=("ROUND({0}, {1})", ("exact", _PLACES), ("num",))), 2),
    ("FLOOR", NUMBER_KINDS, ("same",), every("FLOOR({0})")),
    ("CEIL", NUMBER_KINDS, ("same",), every("CEIL({0})")),
    ("TRUNC(x)", NUMBER_KINDS, ("same",), every("TRUNC({0})", mysql="TRUNCATE({0}, 0)")),
    ("TRUNC(x, places)", NUMBER_KINDS, ("same", _PLACES),
     {"postgres": ("TRUNC({0}, {1})", ("exact", _PLACES), ("num",)), "mysql": "TRUNCATE({0}, {1})"}),
    ("POWER(x, 2)", ("dbl",), ("number",), every("POWER({0}, 2)")),
    ("SQRT", ("dbl",), ("number",), every("SQRT(ABS({0}))")),
    ("LN", ("dbl",), ("number",), every("LN(ABS({0}) + 1)")),
    ("LOG(x)", ("dbl",), ("number",), every("LOG(ABS({0}) + 1)")),
    ("GREATEST", ORDERED, ("same", "same"), every("GREATEST({0}, {1})", sqlite="MAX({0}, {1})")),
    ("LEAST", ORDERED, ("same", "same"), every("LEAST({0}, {1})", sqlite="MIN({0}, {1})")),
    ("CAST AS BIGINT", ("int",), ("number",),
     every("CAST({0} AS BIGINT)", mysql="CAST({0} AS SIGNED)", sqlite="CAST({0} AS INTEGER)"), 2),
    ("CAST AS INTEGER", ("int",), ("exact",), every("CAST({0} AS INTEGER)", mysql="CAST({0} AS SIGNED)")),
    ("x::bigint", ("int",), ("number",), {"postgres": "{0}::bigint"}),
    ("CAST AS DECIMAL", ("num",), ("number",),
     every("CAST({0} AS DECIMAL(20, 3))", postgres="CAST({0} AS NUMERIC(20, 3))")),
    ("CAST AS DECIMAL(12, 1)", ("num",), ("exact",),
     every("CAST({0} AS DECIMAL(12, 1))", postgres="CAST({0} AS NUMERIC(12, 1))")),
    ("CAST AS DOUBLE", ("dbl",), ("number",),
     every("CAST({0} AS DOUBLE)", postgres="CAST({0} AS DOUBLE PRECISION)", sqlite="CAST({0} AS REAL)")),
    # A text that spells no number is an error in PostgreSQL and DuckDB, 0 in MySQL and SQLite.
    ("CAST text AS INTEGER", ("int",), (Lit("'42'", "' 7'", "'-3'", "'0'"),),
     every("CAST({0} AS INTEGER)", mysql="CAST({0} AS SIGNED)")),
    ("CAST text AS INTEGER", ("int",), ("text",), {"mysql": "CAST({0} AS SIGNED)", "sqlite": "CAST({0} AS INTEGER)"}),
    ("CAST text AS DECIMAL", ("num",), (Lit("'4.5'", "'-2.50'", "'0.125'", "'12'"),),
     every("CAST({0} AS DECIMAL(10, 2))", sqlite="CAST({0} AS REAL)")),
    ("LENGTH", ("int",), ("text",), every("LENGTH({0})", mysql="CHAR_LENGTH({0})")),
    ("position", ("int",), ("text", _NEEDLES),
     every("INSTR({0}, {1})", postgres="STRPOS({0}, {1})")),
    ("POSITION(a IN b)", ("int",), ("text", _NEEDLES), every("POSITION({1} IN {0})", sqlite=None)),
    ("LOCATE", ("int",), ("text", _NEEDLES, Lit("1", "2", "3")), {"mysql": "LOCATE({1}, {0}, {2})"}),
    ("ASCII", ("int",), ("text",), every("ASCII({0})", sqlite="UNICODE({0})")),
]

_DATE_PARTS = Lit("YEAR", "MONTH", "DAY", "QUARTER", "DOW", "DOY", "WEEK")
_TIME_PARTS = Lit("HOUR", "MINUTE", "SECOND")
_DUCKDB_UNITS = Lit("'day'", "'month'", "'year'", "'week'", "'quarter'")
_MYSQL_UNITS = Lit("DAY", "MONTH", "YEAR", "WEEK", "QUARTER")
_SQLITE_PARTS = Lit("'%Y'", "'%m'", "'%d'", "'%w'", "'%j'", "'%H'", "'%W'", "'%M'")

PARTS = [
    ("EXTRACT(date part)", ("int",), ("moment", _DATE_PARTS),
     {"postgres": ("EXTRACT({1} FROM {0})", ("moment", _DATE_PARTS), ("num",)), "duckdb": "EXTRACT({1} FROM {0})",
      "mysql": ("EXTRACT({1} FROM {0})", ("moment", Lit("YEAR", "MONTH", "DAY", "QUARTER", "WEEK")))}),
    ("EXTRACT(time part)", ("int",), ("ts", _TIME_PARTS),
     {"postgres": ("EXTRACT({1} FROM {0})", ("ts", _TIME_PARTS), ("num",)), "duckdb": "EXTRACT({1} FROM {0})",
      "mysql": "EXTRACT({1} FROM {0})"}),
    ("DATE_PART", ("dbl",), ("moment", Lit("'year'", "'month'", "'day'", "'dow'", "'doy'", "'quarter'", "'week'")),
     {"postgres": "DATE_PART({1}, {0})", "duckdb": "DATE_PART({1}, {0})"}),
    ("part function", ("int",), ("moment", Lit("YEAR", "MONTH", "DAY", "QUARTER", "DAYOFWEEK", "DAYOFYEAR", "WEEKDAY")),
     {"mysql": "{1}({0})", "duckdb": "{1}({0})"}),
    ("time part function", ("int",), ("ts", Lit("HOUR", "MINUTE", "SECOND")), {"mysql": "{1}({0})", "duckdb": "{1}({0})"}),
    ("WEEK(d, mode)", ("int",), ("moment", Lit("0", "1", "3")), {"mysql": "WEEK({0}, {1})"}),
    ("STRFTIME number", ("int",), ("moment", _SQLITE_PARTS), {"sqlite": "CAST(STRFTIME({1}, {0}) AS INTEGER)"}),
    ("date - date", ("int",), ("date", "date"),
     {"postgres": "{0} - {1}", "duckdb": "{0} - {1}", "mysql": "DATEDIFF({0}, {1})",
      "sqlite": "CAST(JULIANDAY({0}) - JULIANDAY({1}) AS INTEGER)"}),
    ("DATEDIFF", ("int",), ("moment", "moment"), {"mysql": "DATEDIFF({0}, {1})"}),
    ("DATE_DIFF(unit)", ("int",), (_DUCKDB_UNITS, "moment", "moment"), {"duckdb": "DATE_DIFF({0}, {1}, {2})"}),
    ("DATEDIFF(unit)", ("int",), (_DUCKDB_UNITS, "date", "date"), {"duckdb": "DATEDIFF({0}, {1}, {2})"}),
    ("TIMESTAMPDIFF", ("int",), (Lit("DAY", "MONTH", "YEAR", "WEEK", "QUARTER", "HOUR", "MINUTE", "SECOND"),
                                 "moment", "moment"), {"mysql": "TIMESTAMPDIFF({0}, {1}, {2})"}),
    ("JULIANDAY difference", ("dbl",), ("moment", "moment"), {"sqlite": "JULIANDAY({0}) - JULIANDAY({1})"}),
    ("seconds between", ("num",), ("ts", "ts"),
     {"postgres": "EXTRACT(EPOCH FROM {0} - {1})", "duckdb": "DATE_DIFF('second', {1}, {0})",
      "mysql": "TIMESTAMPDIFF(SECOND, {1}, {0})", "sqlite": "UNIXEPOCH({0}) - UNIXEPOCH({1})"}),
    ("epoch", ("num",), ("ts",),
     {"postgres": "EXTRACT(EPOCH FROM {0})", "duckdb": "EPOCH({0})", "mysql": "UNIX_TIMESTAMP({0})",
      "sqlite": "UNIXEPOCH({0})"}),
]

_PG_PATHS = Lit("'{a,b}'", "'{s}'", "'{n}'", "'{k,0}'", "'{a}'")
_PATHS = Lit("'$.a.b'", "'$.s'", "'$.n'", "'$.k[0]'", "'$.a'")
_KEYS = Lit("'a'", "'s'", "'n'", "'k'")

JSON = [
    ("JSON array length", ("int",), ("json",),
     {"postgres": "JSON_ARRAY_LENGTH({0} -> 'k')", "duckdb": "JSON_ARRAY_LENGTH({0}, '$.k')",
      "mysql": "JSON_LENGTH({0}, '$.k')", "sqlite": "JSON_ARRAY_LENGTH({0}, '$.k')"}),
    ("JSON number", ("num",), ("json",),
     {"postgres": "CAST({0} ->> 'n' AS NUMERIC)", "duckdb": "CAST({0} ->> '$.n' AS DOUBLE)",
      "mysql": "CAST(JSON_VALUE({0}, '$.n') AS DOUBLE)", "sqlite": "JSON_EXTRACT({0}, '$.n')"}),
    ("JSON text", ("text",), ("json", _PATHS),
     {"postgres": ("{0} #>> {1}", ("json", _PG_PATHS)), "duckdb": "{0} ->> {1}",
      "mysql": "JSON_UNQUOTE(JSON_EXTRACT({0}, {1}))", "sqlite": "{0} ->> {1}"}, 2),
    # MariaDB's JSON_VALUE of an object or array is NULL, MySQL 8's its JSON text: scalars only.
    ("JSON text of a key", ("text",), ("json", _KEYS),
     {"postgres": "{0} ->> {1}", "duckdb": ("JSON_EXTRACT_STRING({0}, {1})", ("json", _PATHS)),
      "mysql": ("JSON_VALUE({0}, {1})", ("json", Lit("'$.a.b'", "'$.s'", "'$.n'", "'$.k[0]'"))),
      "sqlite": ("JSON_EXTRACT({0}, {1})", ("json", _PATHS))}),
    ("JSON text by path function", ("text",), ("json",),
     {"postgres": "JSON_EXTRACT_PATH_TEXT({0}, 'a', 'b')", "duckdb": "JSON_EXTRACT_STRING({0}, '$.a.b')"}),
    ("chained JSON arrows", ("text",), ("json",), {"postgres": "{0} -> 'a' ->> 'b'"}),
    ("JSON type", ("text",), ("json",),
     {"postgres": "JSON_TYPEOF({0} -> 'a')", "duckdb": "JSON_TYPE({0}, '$.a')",
      "mysql": "JSON_TYPE(JSON_EXTRACT({0}, '$.a'))", "sqlite": "JSON_TYPE({0}, '$.a')"}),
    ("JSON extraction", ("json",), ("json", _PATHS),
     {"postgres": ("{0} #> {1}", ("json", _PG_PATHS)), "duckdb": "{0} -> {1}", "mysql": "JSON_EXTRACT({0}, {1})",
      "sqlite": "{0} -> {1}"}),
]

_PG_FORMATS = Lit("'YYYY-MM-DD'", "'YYYY-MM'", "'DD/MM/YYYY'", "'YYYYMMDD'", "'HH24:MI:SS'", "'Mon DD, YYYY'",
                  "'Day'", "'Q'", "'DDD'", "'IW'", "'FMMonth'", "'YYYY-MM-DD HH24:MI'")
_STRFTIME_FORMATS = ("'%Y-%m-%d'", "'%Y-%m'", "'%d/%m/%Y'", "'%Y%m%d'", "'%H:%M:%S'", "'%j'", "'%Y-%m-%d %H:%M'")
_MYSQL_FORMATS = Lit("'%Y-%m-%d'", "'%Y-%m'", "'%d/%m/%Y'", "'%Y%m%d'", "'%H:%i:%s'", "'%b %d, %Y'", "'%W'", "'%j'",
                     "'%a'", "'%e'", "'%M'", "'%Y-%m-%d %H:%i'")

TEXT = [
    ("a || b", ("text",), ("text", "text"),
     every("{0} || {1}", mysql="CONCAT({0}, {1})", postgres=("{0} || {1}", ("text", "value"))), 2),
    ("CONCAT", ("text",), ("text", "value"), every("CONCAT({0}, {1})", sqlite=None)),
    ("CONCAT_WS", ("text",), ("text", "text", Lit("'-'", "','", "''")), every("CONCAT_WS({2}, {0}, {1})", sqlite=None)),
    ("UPPER", ("text",), ("text",), every("UPPER({0})")),
    ("LOWER", ("text",), ("text",), every("LOWER({0})")),
    ("TRIM", ("text",), ("text",), every("TRIM({0})")),
    ("LTRIM", ("text",), ("text",), every("LTRIM({0})")),
    ("RTRIM", ("text",), ("text",), every("RTRIM({0})")),
    ("TRIM(chars)", ("text",), ("text", Lit("'a'", "' '", "'x'", "'ab'")),
     every("TRIM(BOTH {1} FROM {0})", sqlite="TRIM({0}, {1})")),
    ("LTRIM(chars)", ("text",), ("text", Lit("'a'", "' '", "'ab'")), every("LTRIM({0}, {1})", mysql=None)),
    ("SUBSTR(s, start)", ("text",), ("text", _STARTS), every("SUBSTR({0}, {1})")),
    ("SUBSTR(s, start, length)", ("text",), ("text", _STARTS, _LENGTHS), every("SUBSTR({0}, {1}, {2})"), 2),
    ("SUBSTRING(s FROM start)", ("text",), ("text", _STARTS, _LENGTHS),
     {"postgres": "SUBSTRING({0} FROM {1} FOR {2})", "mysql": "SUBSTRING({0}, {1}, {2})",
      "duckdb": "SUBSTRING({0}, {1}, {2})"}),
    ("REPLACE", ("text",), ("text", Lit("'a'", "'b'", "' '", "'ab'", "''"), Lit("'x'", "''", "'AB'")),
     every("REPLACE({0}, {1}, {2})")),
    ("LEFT", ("text",), ("text", _SMALL), every("LEFT({0}, {1})", sqlite=None)),
    ("RIGHT", ("text",), ("text", _SMALL), every("RIGHT({0}, {1})", sqlite=None)),
    # MariaDB pads with blanks when LPAD has no third argument; MySQL 8 requires one.
    ("LPAD", ("text",), ("text", Lit("0", "2", "5", "8"), _PADS), every("LPAD({0}, {1}, {2})", sqlite=None)),
    ("RPAD", ("text",), ("text", Lit("0", "2", "5", "8"), _PADS), every("RPAD({0}, {1}, {2})", sqlite=None)),
    ("REPEAT", ("text",), ("text", Lit("0", "2", "3", "-1")), every("REPEAT({0}, {1})", sqlite=None)),
    ("REVERSE", ("text",), ("text",), every("REVERSE({0})", sqlite=None)),
    ("INITCAP", ("text",), ("text",), {"postgres": "INITCAP({0})"}),
    ("SPLIT_PART", ("text",), ("text", _SEPARATORS, Lit("1", "2", "3", "-1")),
     {"postgres": "SPLIT_PART({0}, {1}, {2})", "duckdb": "SPLIT_PART({0}, {1}, {2})"}),
    ("SUBSTRING_INDEX", ("text",), ("text", _SEPARATORS, Lit("1", "-1", "2", "-2")),
     {"mysql": "SUBSTRING_INDEX({0}, {1}, {2})"}),
    ("CHR", ("text",), (Lit("65", "97", "122", "48"),),
     every("CHR({0})", mysql="CHAR({0} USING utf8mb4)", sqlite="CHAR({0})")),
    ("CAST AS TEXT", ("text",), ("value",),
     every("CAST({0} AS TEXT)", duckdb="CAST({0} AS VARCHAR)", mysql="CAST({0} AS CHAR)"), 2),
    ("x::text", ("text",), ("value",), {"postgres": "{0}::text"}),
    ("date format", ("text",), ("moment", Lit(*_STRFTIME_FORMATS)),
     {"postgres": ("TO_CHAR({0}, {1})", ("moment", _PG_FORMATS)), "duckdb": "STRFTIME({0}, {1})",
      "mysql": ("DATE_FORMAT({0}, {1})", ("moment", _MYSQL_FORMATS)),
      "sqlite": ("STRFTIME({1}, {0})", ("moment", Lit(*_STRFTIME_FORMATS, "'%w'", "'%W'")))}, 2),
    ("MONTHNAME", ("text",), ("moment",), {"mysql": "MONTHNAME({0})", "duckdb": "MONTHNAME({0})"}),
    ("DAYNAME", ("text",), ("moment",), {"mysql": "DAYNAME({0})", "duckdb": "DAYNAME({0})"}),
]

_PG_STEPS = ("INTERVAL '1 month'", "INTERVAL '-1 month'", "INTERVAL '1 year'", "INTERVAL '7 days'",
             "INTERVAL '3 months'", "INTERVAL '-1 day'")
_DUCKDB_STEPS = ("INTERVAL 1 MONTH", "INTERVAL '-1 month'", "INTERVAL 1 YEAR", "INTERVAL 7 DAY", "INTERVAL 3 MONTH",
                 "INTERVAL '-1 day'")
_MYSQL_STEPS = ("INTERVAL 1 MONTH", "INTERVAL -1 MONTH", "INTERVAL 1 YEAR", "INTERVAL 7 DAY", "INTERVAL 1 QUARTER",
                "INTERVAL -1 DAY")
_SQLITE_STEPS = ("'+1 months'", "'-1 months'", "'+1 years'", "'+7 days'", "'+3 months'", "'-1 days'", "'start of month'",
                 "'start of year'")
_PG_TIME_STEPS = ("INTERVAL '1 hour'", "INTERVAL '90 minutes'", "INTERVAL '1 day'", "INTERVAL '1 month'",
                  "INTERVAL '-1 second'", "INTERVAL '1 day 02:00:00'", "INTERVAL '1 year 2 months'")
_DUCKDB_TIME_STEPS = ("INTERVAL 1 HOUR", "INTERVAL 90 MINUTE", "INTERVAL 1 DAY", "INTERVAL 1 MONTH",
                      "INTERVAL '-1 second'")
_MYSQL_TIME_STEPS = ("INTERVAL 1 HOUR", "INTERVAL 90 MINUTE", "INTERVAL 1 DAY", "INTERVAL 1 MONTH", "INTERVAL -1 SECOND",
                     "INTERVAL '1 2' DAY_HOUR")
_SQLITE_TIME_STEPS = ("'+1 hours'", "'+90 minutes'", "'+1 days'", "'+1 months'", "'-1 seconds'", "'start of day'")
_DAYS = Lit("1", "-1", "30", "365")
_TRUNCATIONS = Lit("'month'", "'year'", "'quarter'", "'week'", "'day'")

MOMENTS = [
    ("date + days", ("date",), ("date", _DAYS),
     {"postgres": "{0} + {1}", "duckdb": "{0} + {1}", "mysql": "DATE_ADD({0}, INTERVAL {1} DAY)",
      "sqlite": ("DATE({0}, {1})", ("date", Lit("'+1 days'", "'-1 days'", "'+30 days'", "'+365 days'")))}),
    ("date - days", ("date",), ("date", _DAYS),
     {"postgres": "{0} - {1}", "duckdb": "{0} - {1}", "mysql": "DATE_SUB({0}, INTERVAL {1} DAY)"}),
    ("date step", ("date",), ("date", Lit(*_PG_STEPS)),
     {"postgres": "CAST({0} + {1} AS DATE)", "duckdb": ("CAST({0} + {1} AS DATE)", ("date", Lit(*_DUCKDB_STEPS))),
      "mysql": ("DATE_ADD({0}, {1})", ("date", Lit(*_MYSQL_STEPS))),
      "sqlite": ("DATE({0}, {1})", ("date", Lit(*_SQLITE_STEPS)))}, 2),
    ("date + interval", ("ts",), ("date", Lit(*_PG_STEPS)),
     {"postgres": "{0} + {1}", "duckdb": ("{0} + {1}", ("date", Lit(*_DUCKDB_STEPS))),
      "mysql": ("{0} + {1}", ("date", Lit(*_MYSQL_STEPS)), ("date",))}),
    ("date - interval", ("ts",), ("date", Lit(*_PG_STEPS)),
     {"postgres": "{0} - {1}", "duckdb": ("{0} - {1}", ("date", Lit(*_DUCKDB_STEPS))),
      "mysql": ("DATE_SUB({0}, {1})", ("date", Lit(*_MYSQL_STEPS)), ("date",))}),
    ("timestamp step", ("ts",), ("ts", Lit(*_PG_TIME_STEPS)),
     {"postgres": "{0} + {1}", "duckdb": ("{0} + {1}", ("ts", Lit(*_DUCKDB_TIME_STEPS))),
      "mysql": ("{0} + {1}", ("ts", Lit(*_MYSQL_TIME_STEPS))),
      "sqlite": ("DATETIME({0}, {1})", ("ts", Lit(*_SQLITE_TIME_STEPS)))}, 2),
    ("TIMESTAMPADD", ("ts",), (Lit("HOUR", "MINUTE", "DAY", "MONTH"), Lit("2", "-1", "30"), "ts"),
     {"mysql": "TIMESTAMPADD({0}, {1}, {2})"}),
    ("DATE_TRUNC to a date", ("date",), ("moment", _TRUNCATIONS),
     {"postgres": "CAST(DATE_TRUNC({1}, {0}) AS DATE)", "duckdb": "CAST(DATE_TRUNC({1}, {0}) AS DATE)",
      "sqlite": ("DATE({0}, {1})", ("moment", Lit("'start of month'", "'start of year'", "'weekday 0'")))}),
    ("DATE_TRUNC", ("ts",), ("moment", Lit("'hour'", "'day'", "'month'", "'year'", "'minute'", "'week'", "'quarter'")),
     {"postgres": "DATE_TRUNC({1}, {0})", "duckdb": "DATE_TRUNC({1}, {0})",
      "sqlite": ("DATETIME({0}, {1})", ("moment", Lit("'start of day'", "'start of month'", "'start of year'")))}),
    ("LAST_DAY", ("date",), ("moment",), {"mysql": "LAST_DAY({0})", "duckdb": "LAST_DAY({0})"}),
    # Every pair of a month and a day below is a date: PostgreSQL refuses an impossible one
    # (2023-02-29) while it plans the query, DuckDB only on a row that reaches it.
    ("MAKE_DATE", ("date",), (Lit("2024", "2023", "2000"), Lit("1", "3", "12"), Lit("1", "29", "31")),
     {"postgres": "MAKE_DATE({0}, {1}, {2})", "duckdb": "MAKE_DATE({0}, {1}, {2})",
      "mysql": ("MAKEDATE({0}, {1})", (Lit("2024", "2023"), Lit("1", "60", "366")))}),
    ("CAST AS DATE", ("date",), ("ts",), every("CAST({0} AS DATE)", sqlite="DATE({0})")),
    ("x::date", ("date",), ("ts",), {"postgres": "{0}::date"}),
    ("CAST text AS DATE", ("date",), (Lit(*_DATES),), every("CAST({0} AS DATE)", sqlite="DATE({0})")),
    ("CAST AS TIMESTAMP", ("ts",), ("date",),
     every("CAST({0} AS TIMESTAMP)", mysql="CAST({0} AS DATETIME)", sqlite="DATETIME({0})")),
    ("CAST text AS TIMESTAMP", ("ts",), (Lit(*_MOMENTS),),
     every("CAST({0} AS TIMESTAMP)", mysql="CAST({0} AS DATETIME)", sqlite="DATETIME({0})")),
]

_PATTERNS = Lit("'a%'", "'%b%'", "'_b%'", "'A%'", "'%c'", "''", "'%'")
_REGEXPS = Lit("'^a'", "'b.'", "'[A-Z]'", "'c$'", "'^$'")

CONDITIONS = [
    ("a = b", ("bool",), ("K", "K"), every("{0} = {1}"), 3, COMPARED),
    ("a <> b", ("bool",), ("K", "K"), every("{0} <> {1}"), 1, COMPARED),
    ("a < b", ("bool",), ("K", "K"), every("{0} < {1}"), 2, COMPARED),
    ("a >= b", ("bool",), ("K", "K"), every("{0} >= {1}"), 1, COMPARED),
    ("date compared with a text", ("bool",), ("date", Lit(*_DATES)), every("{0} < {1}")),
    ("IS NULL", ("bool",), ("K",), every("{0} IS NULL"), 1, (*COMPARED, "json", "bool")),
    ("IS NOT NULL", ("bool",), ("K",), every("{0} IS NOT NULL"), 1, (*COMPARED, "bool")),
    ("BETWEEN", ("bool",), ("K", "K", "K"), every("{0} BETWEEN {1} AND {2}"), 1, COMPARED),
    ("IN list", ("bool",), ("K", "K", "K"), every("{0} IN ({1}, {2})"), 1, COMPARED),
    ("NOT IN list", ("bool",), ("K", "K", "K"), every("{0} NOT IN ({1}, {2})"), 1, COMPARED),
    ("NOT IN a list with NULL", ("bool",), ("K", "K"), every("{0} NOT IN ({1}, NULL)"), 0.5, COMPARED),
    ("LIKE", ("bool",), ("text", _PATTERNS), every("{0} LIKE {1}")),
    ("NOT LIKE", ("bool",), ("text", _PATTERNS), every("{0} NOT LIKE {1}")),
    ("ILIKE", ("bool",), ("text", _PATTERNS), {"postgres": "{0} ILIKE {1}", "duckdb": "{0} ILIKE {1}"}),
    ("regular expression", ("bool",), ("text", _REGEXPS),
     {"postgres": "{0} ~ {1}", "duckdb": "REGEXP_MATCHES({0}, {1})", "mysql": "{0} REGEXP {1}"}),
    ("STARTS_WITH", ("bool",), ("text", _NEEDLES), {"postgres": "STARTS_WITH({0}, {1})", "duckdb": "STARTS_WITH({0}, {1})"}),
    ("AND", ("bool",), ("bool", "bool"), every("({0} AND {1})"), 2),
    ("OR", ("bool",), ("bool", "bool"), every("({0} OR {1})"), 2),
    ("NOT", ("bool",), ("bool",), every("NOT ({0})")),
    ("IS DISTINCT FROM", ("bool",), ("K", "K"),
     every("{0} IS DISTINCT FROM {1}", mysql="NOT ({0} <=> {1})", sqlite="{0} IS NOT {1}"), 1, COMPARED),
    ("IS NOT DISTINCT FROM", ("bool",), ("K", "K"),
     every("{0} IS NOT DISTINCT FROM {1}", mysql="{0} <=> {1}", sqlite="{0} IS {1}"), 1, COMPARED),
]

CONDITIONALS = [
    ("CASE WHEN", SCALAR_KINDS, ("bool", "same", "same"), every("CASE WHEN {0} THEN {1} ELSE {2} END"), 2),
    ("CASE WHEN without ELSE", SCALAR_KINDS, ("bool", "same"), every("CASE WHEN {0} THEN {1} END")),
    ("simple CASE", SCALAR_KINDS, ("K", "K", "same", "same"), every("CASE {0} WHEN {1} THEN {2} ELSE {3} END"), 1,
     COMPARED),
    ("COALESCE", SCALAR_KINDS, ("same", "same"), every("COALESCE({0}, {1})"), 2),
    ("COALESCE of three", SCALAR_KINDS, ("same", "same", "same"), every("COALESCE({0}, {1}, {2})")),
    ("NULLIF", EQUATABLE, ("same", "same"), every("NULLIF({0}, {1})")),
    ("IF", SCALAR_KINDS, ("bool", "same", "same"),
     {"mysql": "IF({0}, {1}, {2})", "duckdb": "IF({0}, {1}, {2})", "sqlite": "IIF({0}, {1}, {2})"}),
    ("IFNULL", SCALAR_KINDS, ("same", "same"), every("IFNULL({0}, {1})", postgres=None)),
    # The divisor's own form: a zero divisor is an error in PostgreSQL and DuckDB.
    ("NULLIF(x, 0)", ("divisor",), ("number",), every("NULLIF({0}, 0)")),
]

SCALARS = NUMERIC + PARTS + JSON + TEXT + MOMENTS + CONDITIONS + CONDITIONALS

# --- aggregates, windows and the parts of clauses ------------------------------------------------

_DIRECTIONS = ("", " DESC", " ASC")
_NULL_DIRECTIONS = (*_DIRECTIONS, " NULLS FIRST", " DESC NULLS LAST", " ASC NULLS LAST", " DESC NULLS FIRST")
DIRECTIONS = {"postgres": _NULL_DIRECTIONS, "duckdb": _NULL_DIRECTIONS, "sqlite": _NULL_DIRECTIONS,
              # MySQL has no NULLS FIRST or LAST.
              "mysql": _DIRECTIONS}
_DIRECTION = {engine: Lit(*texts) for engine, texts in DIRECTIONS.items()}

AGGREGATES = [
    ("COUNT(*)", ("int",), (), every("COUNT(*)")),
    ("COUNT", ("int",), ("value",), every("COUNT({0})")),
    ("COUNT(DISTINCT)", ("int",), ("value",), every("COUNT(DISTINCT {0})")),
    ("SUM", NUMBER_KINDS, ("same",), every("SUM({0})"), 2),
    ("SUM(DISTINCT)", NUMBER_KINDS, ("same",), every("SUM(DISTINCT {0})")),
    ("AVG", ("num", "dbl"), ("number",), every("AVG({0})"), 2),
    ("MIN", ORDERED, ("same",), every("MIN({0})")),
    ("MAX", ORDERED, ("same",), every("MAX({0})")),
    ("STDDEV_SAMP", ("dbl",), ("number",), every("STDDEV_SAMP({0})", sqlite=None)),
    ("VAR_POP", ("dbl",), ("number",), every("VAR_POP({0})", sqlite=None)),
    ("ordered string aggregate", ("text",), ("text", "aggregate order"),
     {"postgres": "STRING_AGG({0}, ',' ORDER BY {1})", "duckdb": "STRING_AGG({0}, ',' ORDER BY {1})",
      "mysql": "GROUP_CONCAT({0} ORDER BY {1} SEPARATOR ',')"}, 2),
    ("distinct string aggregate", ("text",), ("text key",),
     {"postgres": ("STRING_AGG(DISTINCT {0}, '|' ORDER BY {0}{1})", ("text key", _DIRECTION["postgres"])),
      "duckdb": ("STRING_AGG(DISTINCT {0}, '|' ORDER BY {0}{1})", ("text key", _DIRECTION["duckdb"])),
      "mysql": ("GROUP_CONCAT(DISTINCT {0} ORDER BY {0}{1} SEPARATOR '|')", ("text key", _DIRECTION["mysql"]))}),
    ("COUNT(*) FILTER", ("int",), ("bool",), every("COUNT(*) FILTER (WHERE {0})", mysql=None)),
    ("SUM FILTER", NUMBER_KINDS, ("same", "bool"), every("SUM({0}) FILTER (WHERE {1})", mysql=None)),
    ("MAX FILTER", ORDERED, ("same", "bool"), every("MAX({0}) FILTER (WHERE {1})", mysql=None)),
    ("BOOL_AND", ("bool",), ("bool",), {"postgres": "BOOL_AND({0})", "duckdb": "BOOL_AND({0})"}),
    ("BOOL_OR", ("bool",), ("bool",), {"postgres": "BOOL_OR({0})", "duckdb": "BOOL_OR({0})"}),
    ("PERCENTILE_CONT", ("dbl",), ("number key",),
     {"postgres": "PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY {0})",
      "duckdb": "PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY {0})"}),
    ("PERCENTILE_DISC", ORDERED, ("same key",),
     {"postgres": "PERCENTILE_DISC(0.25) WITHIN GROUP (ORDER BY {0})",
      "duckdb": "PERCENTILE_DISC(0.25) WITHIN GROUP (ORDER BY {0})"}),
    ("MEDIAN", ("dbl",), ("number key",), {"duckdb": "MEDIAN({0})"}),
]

# ORDER BY inside an aggregate, made total by id.
AGGREGATE_ORDERS = [
    ("aggregate order", ("aggregate order",), ("key", _DIRECTION[engine]), {engine: "{0}{1}, id"})
    for engine in ENGINES
]

_FRAMES = Lit("ROWS BETWEEN 1 PRECEDING AND CURRENT ROW", "ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW",
              "ROWS BETWEEN CURRENT ROW AND UNBOUNDED FOLLOWING", "ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING",
              "ROWS UNBOUNDED PRECEDING", "ROWS BETWEEN 2 PRECEDING AND 1 PRECEDING")
_WHOLE = "ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING"

WINDOWS = [
    ("ROW_NUMBER", ("int",), ("total window",), every("ROW_NUMBER() OVER ({0})"), 2),
    ("RANK", ("int",), ("peer window",), every("RANK() OVER ({0})")),
    ("DENSE_RANK", ("int",), ("peer window",), every("DENSE_RANK() OVER ({0})")),
    ("NTILE", ("int",), ("total window",), every("NTILE(3) OVER ({0})")),
    ("PERCENT_RANK", ("dbl",), ("peer window",), every("PERCENT_RANK() OVER ({0})")),
    ("CUME_DIST", ("dbl",), ("peer window",), every("CUME_DIST() OVER ({0})")),
    ("LAG", SCALAR_KINDS, ("same key", "total window"), every("LAG({0}) OVER ({1})"), 2),
    ("LAG(x, offset)", SCALAR_KINDS, ("same key", Lit("1", "2", "3"), "total window"), every("LAG({0}, {1}) OVER ({2})")),
    # MariaDB's LAG and LEAD take no default (MySQL 8's do).
    ("LAG(x, offset, default)", SCALAR_KINDS, ("same key", Lit("1", "2"), "same key", "total window"),
     every("LAG({0}, {1}, {2}) OVER ({3})", mysql=None)),
    ("LEAD", SCALAR_KINDS, ("same key", "total window"), every("LEAD({0}) OVER ({1})")),
    ("LEAD(x, offset, default)", SCALAR_KINDS, ("same key", Lit("1", "2"), "same key", "total window"),
     every("LEAD({0}, {1}, {2}) OVER ({3})", mysql=None)),
    ("FIRST_VALUE", SCALAR_KINDS, ("same key", "total window"), every("FIRST_VALUE({0}) OVER ({1})")),
    ("LAST_VALUE", SCALAR_KINDS, ("same key", "total window"), every(f"LAST_VALUE({{0}}) OVER ({{1}} {_WHOLE})")),
    ("NTH_VALUE", SCALAR_KINDS, ("same key", "total window", _FRAMES), every("NTH_VALUE({0}, 2) OVER ({1} {2})")),
    ("SUM over a partition", NUMBER_KINDS, ("same", "partition"), every("SUM({0}) OVER ({1})")),
    ("COUNT over a partition", ("int",), ("value", "partition"), every("COUNT({0}) OVER ({1})")),
    ("running SUM", NUMBER_KINDS, ("same", "peer window"), every("SUM({0}) OVER ({1})")),
    ("framed SUM", NUMBER_KINDS, ("same", "total window", _FRAMES), every("SUM({0}) OVER ({1} {2})"), 2),
    ("framed AVG", ("dbl", "num"), ("number", "total window", _FRAMES), every("AVG({0}) OVER ({1} {2})")),
    ("framed MAX", ORDERED, ("same", "total window", _FRAMES), every("MAX({0}) OVER ({1} {2})")),
    ("running COUNT", ("int",), ("value", "peer window"), every("COUNT({0}) OVER ({1})")),
]


def _window_specs(engine):
    direction = _DIRECTION[engine]
    return [
        ("partition", ("partition",), ("key",), {engine: "PARTITION BY {0}"}),
        ("total window", ("total window",), ("key", direction), {engine: "ORDER BY {0}{1}, id"}),
        ("total window", ("total window",), ("key", "key", direction),
         {engine: "PARTITION BY {0} ORDER BY {1}{2}, id"}, 2),
        ("peer window", ("peer window",), ("key", direction), {engine: "ORDER BY {0}{1}"}),
        ("peer window", ("peer window",), ("key", "key", direction), {engine: "PARTITION BY {0} ORDER BY {1}{2}"}, 2),
    ]


WINDOW_SPECS = [row for engine in ENGINES for row in _window_specs(engine)]

_COUNTS = Lit("0", "1", "3", "5", "20")
_OFFSETS = Lit("0", "2", "5", "11")

CLAUSES = [
    ("LIMIT", ("limit",), (_COUNTS,), every(" LIMIT {0}"), 2),
    ("LIMIT OFFSET", ("limit",), (_COUNTS, _OFFSETS), every(" LIMIT {0} OFFSET {1}"), 2),
    ("LIMIT offset, count", ("limit",), (_COUNTS, _OFFSETS), {"mysql": " LIMIT {1}, {0}"}),
    ("OFFSET FETCH", ("limit",), (_COUNTS, _OFFSETS), {"postgres": " OFFSET {1} ROWS FETCH FIRST {0} ROWS ONLY"}),
    ("direction", ("direction",), (Lit(*_NULL_DIRECTIONS),),
     {"postgres": "{0}", "duckdb": "{0}", "sqlite": "{0}", "mysql": ("{0}", (Lit(*_DIRECTIONS),))}),
    ("set operation", ("set operation",), (Lit("UNION", "UNION ALL", "INTERSECT", "EXCEPT"),), every("{0}")),
    # SQLite has no INTERSECT ALL or EXCEPT ALL.
    ("set operation ALL", ("set operation",), (Lit("INTERSECT ALL", "EXCEPT ALL"),), every("{0}", sqlite=None), 0.5),
]

_U_FILTERS = Lit("", " WHERE k IS NOT NULL", " WHERE v <> 'q'", " WHERE k > 1")

SUBQUERIES = [
    ("NOT IN subquery", ("bool",), ("int", _U_FILTERS), every("{0} NOT IN (SELECT k FROM u{1})"), 2),
    ("IN subquery", ("bool",), ("int", _U_FILTERS), every("{0} IN (SELECT k FROM u{1})")),
    ("NOT IN text subquery", ("bool",), ("text",), every("{0} NOT IN (SELECT v FROM u)")),
    ("EXISTS", ("bool",), (Lit("", " AND u.v <> 'q'"),), every("EXISTS (SELECT 1 FROM u WHERE u.k = t.i{0})")),
    ("NOT EXISTS", ("bool",), (Lit("", " AND u.v <> 'q'"),), every("NOT EXISTS (SELECT 1 FROM u WHERE u.k = t.i{0})")),
    # SQLite has no quantified comparison.
    ("= ANY subquery", ("bool",), ("int",), every("{0} = ANY (SELECT k FROM u)", sqlite=None)),
    ("> ALL subquery", ("bool",), ("int", _U_FILTERS), every("{0} > ALL (SELECT k FROM u{1})", sqlite=None)),
    ("scalar subquery", ("int",), (), every("(SELECT MAX(k) FROM u WHERE u.k < t.i)")),
    ("counting subquery", ("int",), (), every("(SELECT COUNT(*) FROM u WHERE u.v = t.s)")),
]

# The query shapes: {0} ... are filled by the shape's builder (see queries.py).
SHAPES = {
    "rows": every("SELECT id, {0} FROM t{1} ORDER BY id{2}"),
    "ordered rows": every("SELECT id, {0} AS k FROM t{1} ORDER BY k{2}, id{3}"),
    "two sort keys": every("SELECT id, {0} AS k, {1} AS k2 FROM t ORDER BY k2{2}, k{3}, id{4}"),
    "groups": every("SELECT {0} AS k, {1} FROM t{2} GROUP BY {0}{3} ORDER BY k{4}{5}"),
    "aggregates": every("SELECT {0} FROM t{1}"),
    "windows": every("SELECT id, {0} FROM t{1} ORDER BY id"),
    # MariaDB takes no ORDER BY beside WITH ROLLUP (MySQL 8 does), nor GROUPING; SQLite has no ROLLUP.
    "rollup": every("SELECT {0} AS k, GROUPING({0}) AS gk, {1} FROM t GROUP BY ROLLUP ({0}) ORDER BY gk, k{2}",
                    mysql="SELECT {0} AS k, {1} FROM t GROUP BY {0} WITH ROLLUP", sqlite=None),
    "set operation": every("SELECT {0} AS v FROM t{1} {2} SELECT {3} FROM u{4} ORDER BY v{5}{6}"),
    "set operation of t": every("SELECT {0} AS v FROM t WHERE {1} {2} SELECT {0} FROM t WHERE {3} ORDER BY v{4}{5}"),
    "subquery filter": every("SELECT id, {0} AS c1 FROM t WHERE {1} ORDER BY id"),
    "distinct": every("SELECT DISTINCT {0} AS v FROM t{1} ORDER BY v{2}{3}"),
    "common table": every("WITH c AS (SELECT id, {0} AS x FROM t{1}) SELECT id, x FROM c ORDER BY x{2}, id{3}"),
}
