"""Families of faults the sweep meets that are not this sweep's to mend, each with a test of a
faulty (shrunk) outcome: its source, target, query, translation and what differs.

OPEN: families others mend on their own branches; a fault of one is not failed while its entry
stands, and the lead takes the entry out when the mend merges. KNOWN_LIMITS: differences the
README's known limits name, where the query's text does not say a column's type (transpile
reads no schema) or the engine's collation decides; they are counted, not failed."""

import re
from dataclasses import dataclass

from engines import compare, query_shape
from engines.sweep import comparison

NO_DATE_ARITHMETIC = ("mysql", "sqlite")


@dataclass(frozen=True)
class Family:
    name: str
    whose: str
    why: str
    test: object


def _rejected(found):
    return "rejects it" in found.detail


def _rows_differ(found):
    return found.status == "silent difference" and not _rejected(found)


_LACKED_CALL = re.compile(r"function \S+\(.*\) does not exist|No function matches|Scalar Function with name|"
                          r"Aggregate Function with name|no such function|Incorrect parameter count|"
                          r"FUNCTION \S+ does not exist|function \S+\(.*\) is not unique", re.IGNORECASE)


def _lacked_call(found):
    return _rejected(found) and bool(_LACKED_CALL.search(found.detail))


def _calls(name, sql):
    return re.search(rf"\b{name}\s*\(", sql, re.IGNORECASE) is not None


# A NULL sort key inside an aggregate's or a window's ORDER BY: the shrunk query keeps one.
_INNER_ORDER = re.compile(r"(OVER \(|WITHIN GROUP \(|ORDER BY [^)]*\)).*", re.IGNORECASE)
_MULTI_UNIT_INTERVAL = re.compile(r"INTERVAL '\s*-?\d+ \w+ (-?\d|\d\d:)", re.IGNORECASE)
# PostgreSQL's and DuckDB's day steps and differences of a column of no stated type.
# The column alone or its MIN or MAX, stepped by a number or less another such value (or a
# window's value of it from another row).
BARE_DATE_STEP = re.compile(r"(?<![\w.'])(d|(MIN|MAX)\(d\)( FILTER \([^()]*\))?)\s*[-+]\s*"
                             r"(\(?-?\d|d\b|(MIN|MAX|LAG|LEAD|FIRST_VALUE|LAST_VALUE|NTH_VALUE)\(d\b)|[-+]\s*d\b(?!\w)",
                             re.IGNORECASE)
# A value made text: a cast to a text type, a concatenation.
# A cast to an integer of the double or decimal column, or of a value computed from it (a call
# giving one of its values, its SUM, AVG or ABS, arithmetic with it).
_CAST_OF_COLUMN = re.compile(r"CAST\(((?! AS )[^;])*?(?<![\w.'])(f|n)\b((?! AS )[^;])*? AS "
                             r"(BIGINT|INTEGER|SIGNED)\)|\b(f|n)::(bigint|int)", re.IGNORECASE)
_AS_TEXT = re.compile(r" AS (TEXT|CHAR|VARCHAR)\b|::text|CONCAT(_WS)?\(|\|\|", re.IGNORECASE)
# A truth value made text: a column of them, or an aggregate of them, cast or joined.
_TRUTH_AS_TEXT = re.compile(r"(CAST\((b|BOOL_(OR|AND)\([^()]*\)) AS (TEXT|CHAR|VARCHAR)\)|\bb::text|"
                            r"CONCAT\([^()]*\b(b|BOOL_(OR|AND)\([^()]*\))\)|\|\| (b\b|BOOL_)|\b(b|BOOL_(OR|AND)\([^()]*\)) \|\|)",
                            re.IGNORECASE)
# A remainder with a decimal literal in its dividend, or in MOD's divisor (MOD(i, NULLIF(0.05, 0))).
_DECIMAL_REMAINDER = re.compile(r"(MOD\(|%)[^,)]*\d\.\d|MOD\([^()]*(\([^()]*)?\d\.\d")
# JSON_TYPE's name met by a comparison, a pattern, a position or a choice of the least or
# greatest: where MariaDB's collation of the name (utf8mb3_general_ci) decides.
_JSON_TYPE_CALL = r"JSON_TYPE\((?:[^()]|\([^()]*\))*\)"
_JSON_TYPE_COMPARED = re.compile(
    rf"{_JSON_TYPE_CALL}\)*\s*(?:NOT\s+)?(?:LIKE|REGEXP|RLIKE|<|>|<=|>=)\s"
    rf"|\b(?:LEAST|GREATEST|MIN|MAX|LOCATE|POSITION|INSTR)\((?:COALESCE\()?(?:'[^']*'(?:,| IN) )?{_JSON_TYPE_CALL}"
    rf"|GROUP_CONCAT\({_JSON_TYPE_CALL}[^;]*?\)\s*(?:NOT\s+)?LIKE", re.IGNORECASE)
_JSON_TYPE_NAMES = re.compile(r"UNSIGNED INTEGER|OBJECT|ARRAY|STRING|NULL|INTEGER|DOUBLE|BOOLEAN")
_LEADING_JSON_TYPE_NAME = re.compile(rf"^({_JSON_TYPE_NAMES.pattern})")


def _json_type_names_dropped(found):
    """Whether the rows agree once MySQL's JSON type names are taken out of the target's texts
    (every one, as of CONCATs joined, or the leading one): what MariaDB's CONCAT gives where a
    JSON_TYPE opens its arguments."""
    if found.source_rows is None or found.target_rows is None:
        return False
    source = comparison.normal_rows(found.source_rows)
    for names in (_JSON_TYPE_NAMES, _LEADING_JSON_TYPE_NAME):
        dropped = [tuple(names.sub("", v) if isinstance(v, str) else v for v in row) for row in found.target_rows]
        if compare.first_difference(source, comparison.normal_rows(dropped), query_shape.Shape(ordered=False)) is None:
            return True
    return False


_NUMBER = re.compile(r"[-+]?(\d+\.?\d*|\.\d+)(e[-+]?\d+)?", re.IGNORECASE)
# A date or a timestamp as SQLite holds one, which spells no number.
_DATE_TEXT = re.compile(r"\d{4}-\d\d-\d\d( \d\d:\d\d:\d\d(\.\d+)?)?")


def _spelled_alike(value, spelling):
    """A text as what it spells: a number as a float, numbers within it as floats' texts to
    seven digits (a negative zero as zero); a date's text as it is; with the spelling "blanks" without its
    blanks."""
    if not isinstance(value, str):
        return value
    if spelling == "blanks":
        return re.sub(r"\s+", "", value)
    if spelling == "offset":
        return re.sub(r"\+00$", "", value)
    if _DATE_TEXT.fullmatch(value):
        return value
    if _NUMBER.fullmatch(value.strip()):
        return float(value) + 0.0
    # Seven digits: engines write a double's fifteen (SQLite), seventeen or a fixed number of places.
    return _NUMBER.sub(lambda m: repr(float(f"{float(m.group(0)):.7g}") + 0.0), value)


def _spelling_only(found, spelling="numbers"):
    """Whether the rows agree once their texts are read for what they spell (numbers as values,
    texts without blanks, or timestamps without a UTC offset): the difference is only how each
    engine writes them."""
    if found.source_rows is None or found.target_rows is None:
        return False
    rows = [[tuple(_spelled_alike(v, spelling) for v in row) for row in side]
            for side in (found.source_rows, found.target_rows)]
    normal = [comparison.normal_rows(side) for side in rows]
    return compare.first_difference(normal[0], normal[1], query_shape.Shape(ordered=False)) is None

# The double and decimal columns, whose types the query's text does not state.
_NUMBER_COLUMN = re.compile(r"\b(f|n)\b")
# A call that reads a text, or a query part that compares texts, where the spelling of a number
# written as text decides the value, not only its look: its length or position, the least or
# greatest text, which texts are alike.
_TEXT_READ = re.compile(r"\b(MIN|MAX|LENGTH|CHAR_LENGTH|POSITION|STRPOS|SUBSTR|SUBSTRING|DISTINCT|UNION|EXCEPT|"
                        r"INTERSECT|GROUP BY)\b", re.IGNORECASE)


def closing(sql, start):
    """The index past the parenthesis that closes the one opened before `start`."""
    depth = 1
    for at in range(start, len(sql)):
        depth += {"(": 1, ")": -1}.get(sql[at], 0)
        if depth == 0:
            return at + 1
    return len(sql)


def _number_columns_as_text(sql):
    """Whether a cast to text or a CONCAT writes a double or decimal column, or a value of it, as
    text."""
    for found in re.finditer(r"\b(CAST|CONCAT|CONCAT_WS)\(", sql, re.IGNORECASE):
        inner = sql[found.end():closing(sql, found.end()) - 1]
        is_cast = found.group(1).upper() == "CAST"
        if is_cast and not re.search(r" AS (TEXT|CHAR|VARCHAR)\b[^()]*$", inner, re.IGNORECASE):
            continue
        if _NUMBER_COLUMN.search(inner):
            return True
    return re.search(r"\b(f|n)\)*::text|\|\|\s*\(*\s*-?\(*(f|n)\b|\b(f|n)\)*\s*\|\|", sql) is not None


def _same_null_places(found):
    """Whether both sides hold NULL in the same places, up to which rows are alike: a spelling
    changes values and which texts are alike, never a value into NULL (as a CONCAT of a NULL
    would)."""
    if found.source_rows is None or found.target_rows is None:
        return False
    places = [{tuple(v is None for v in row) for row in side} for side in (found.source_rows, found.target_rows)]
    return places[0] == places[1]


def _number_text_read(found):
    """A double or decimal column written as text, whose text a call or a comparison of texts
    then reads: the difference of spelling shows as another value, not a text to read again."""
    return (_rows_differ(found) and _number_columns_as_text(found.sql) and _TEXT_READ.search(found.sql) is not None
            and _same_null_places(found))


OPEN = []

KNOWN_LIMITS = [
    Family("a day step or difference of a column of no stated type", "README",
           "PostgreSQL's and DuckDB's d + 1 and d - d on a DATE column are written as number arithmetic "
           "into MySQL and SQLite, where the column's type is not in the text",
           lambda o: o.source in ("postgres", "duckdb") and o.target in NO_DATE_ARITHMETIC and _rows_differ(o)
           and bool(BARE_DATE_STEP.search(o.sql))),
    Family("a truth value as text", "README",
           "a truth value written as text: 'true' where MySQL and SQLite give '1', and PostgreSQL's CONCAT or || "
           "writes 't'",
           lambda o: _rows_differ(o) and bool(_TRUTH_AS_TEXT.search(o.sql))),
    Family("MySQL's collation in LIKE", "README",
           "LIKE follows MySQL's collation, a server setting (case-insensitive by default, binary here), "
           "where SQLite's LIKE ignores case",
           lambda o: {o.source, o.target} == {"mysql", "sqlite"} and _rows_differ(o)
           and re.search(r"\bLIKE\b", o.sql, re.IGNORECASE) is not None),
    Family("MySQL's collation in comparing JSON type names", "README",
           "MySQL compares texts by its collation (case-insensitive by default): JSON_TYPE's 'NULL' equals the "
           "text 'null' there and nowhere else",
           lambda o: "mysql" in (o.source, o.target) and _rows_differ(o) and _calls("JSON_TYPE", o.sql)
           and (re.search(r"<=>|IS (NOT )?DISTINCT FROM| = | <> ", o.sql, re.IGNORECASE) is not None
                or _JSON_TYPE_COMPARED.search(o.sql) is not None)),
    Family("MariaDB's CONCAT opened by a JSON_TYPE", "README",
           "MariaDB, the tests' MySQL, drops a JSON_TYPE that opens a CONCAT's arguments ('x' for "
           "CONCAT(JSON_TYPE(v), 'x'), where MySQL 8 gives 'OBJECTx')",
           lambda o: o.source == "mysql" and _rows_differ(o)
           and re.search(r"\bCONCAT\(JSON_TYPE\(", o.sql, re.IGNORECASE) is not None and _json_type_names_dropped(o)),
    Family("MySQL's places of a quotient", "README",
           "MySQL rounds a quotient to four places more than the dividend (div_precision_increment's default); "
           "the translation rounds as that default does, whatever the server is set to (the test servers widen it)",
           lambda o: o.source == "mysql" and _rows_differ(o)
           and re.search(r"ROUND\(CAST\(([^()]|\(([^()]|\([^()]*\))*\))* AS DECIMAL\) / NULLIF\([^()]*\), \d+\)",
                         o.text or "")
           is not None),
    Family("SQLite's JSON_EXTRACT and ->> values", "README",
           "SQLite's JSON extraction gives a JSON string as its text and a number as a number, the targets' "
           "their JSON or text",
           lambda o: o.source == "sqlite" and re.search(r"JSON_EXTRACT\(|->>|->", o.sql, re.IGNORECASE) is not None
           and not _lacked_call(o)),
    Family("a cast to an integer of a column holding a text that spells no number", "README",
           "MySQL and SQLite read such a text as 0 or its leading digits; PostgreSQL's and DuckDB's casts fail on it",
           lambda o: o.source in NO_DATE_ARITHMETIC and o.target in ("postgres", "duckdb") and _rejected(o)
           and re.search(r"invalid input syntax for type (integer|bigint)|Could not convert string", o.detail)
           is not None),
    Family("a cast to an integer of a column holding a double, into SQLite and DuckDB", "README",
           "DuckDB, PostgreSQL and MySQL cast a double's tie to the even integer and a decimal's away from zero; "
           "into SQLite a column of no stated type, or a value computed from it (LAG, MIN, SUM, ABS), is rounded as "
           "a decimal, and so into DuckDB is a quotient or AVG of it, which DuckDB holds as a double",
           lambda o: (o.target == "sqlite" or (o.target == "duckdb" and o.source in ("mysql", "postgres")))
           and _rows_differ(o) and _CAST_OF_COLUMN.search(o.sql) is not None),
    Family("a remainder of a column holding a double, into PostgreSQL", "README",
           "PostgreSQL's % and MOD take integers and numerics only: a column holding a double fails there",
           lambda o: o.target == "postgres" and _rejected(o)
           and re.search(r"operator does not exist: (double precision|numeric|integer|bigint) % "
                         r"(double precision|numeric|integer|bigint)", o.detail) is not None
           and "double precision" in o.detail),
    Family("the text of a double or a decimal", "README",
           "a double or decimal written as text follows the target's own spelling (0 or 0.0, -0 or 0, 2.5 or 2.50, "
           "1e15 or 1e+15), which the scale of a decimal of no stated type decides; so do the length, the position "
           "in it, the least or greatest of such texts and which of them are alike, and the last digits of a window's "
           "SUM of doubles that each engine adds in its own order (a partition without ORDER BY, or peers)",
           lambda o: _rows_differ(o) and bool(_AS_TEXT.search(o.sql)) and (_spelling_only(o) or _number_text_read(o))),
    Family("the text of a date or time value of PostgreSQL's date arithmetic", "README",
           "PostgreSQL's date plus an interval and its DATE_TRUNC give a timestamp (of the session's zone for a "
           "date), written as text '2024-12-31 00:00:00+00' where MySQL's and SQLite's date gives '2024-12-31'",
           lambda o: o.source == "postgres" and o.target in NO_DATE_ARITHMETIC and _rows_differ(o)
           and bool(_AS_TEXT.search(o.sql)) and re.search(r"DATE_TRUNC|INTERVAL", o.sql) is not None),
    Family("the text of PostgreSQL's DATE_TRUNC of a date", "README",
           "PostgreSQL's DATE_TRUNC of a date gives a timestamp of the session's zone, written as text "
           "'2024-12-30 00:00:00+00' where DuckDB's gives '2024-12-30 00:00:00'",
           lambda o: o.source == "duckdb" and o.target == "postgres" and _rows_differ(o)
           and bool(_AS_TEXT.search(o.sql)) and "DATE_TRUNC" in o.sql and "+00'" in o.detail),
    Family("a quotient of columns of no stated type", "README",
           "PostgreSQL's and SQLite's / of columns is taken for their integer division into DuckDB and MySQL, "
           "where a decimal column divides exactly",
           lambda o: o.source in ("postgres", "sqlite") and o.target in ("duckdb", "mysql") and _rows_differ(o)
           and re.search(r" // | DIV ", o.text or "") is not None and " / " in o.sql),
    Family("PostgreSQL's DATE_TRUNC of a date as text", "README",
           "PostgreSQL's DATE_TRUNC of a DATE is a timestamp with time zone, whose text ends in the session's UTC "
           "offset ('2024-02-01 00:00:00+00'); the other engines' timestamps have none",
           lambda o: o.source == "postgres" and _rows_differ(o) and _calls("DATE_TRUNC", o.sql)
           and bool(_AS_TEXT.search(o.sql)) and _spelling_only(o, "offset")),
    Family("the text of a JSON object or array", "README",
           "an object's or array's JSON text keeps each engine's own spacing ({\"b\": \"x\"} or {\"b\":\"x\"})",
           lambda o: _rows_differ(o) and (_spelling_only(o, "blanks") or re.search(
               r"->> '(\$\.)?[ak]'|#>> '\{[ak]\}'|JSON_EXTRACT_STRING\([^,]*, '\$\.[ak]'\)|"
               r"JSON_UNQUOTE\(JSON_EXTRACT\([^,]*, '\$\.[ak]'\)\)", o.sql) is not None)),
    Family("a remainder of decimals into SQLite", "README",
           "SQLite holds a decimal as a double: a remainder of decimals there is a double's",
           lambda o: o.target == "sqlite" and _rows_differ(o)
           and _DECIMAL_REMAINDER.search(o.sql) is not None),
    Family("DuckDB's PERCENTILE_CONT or MEDIAN of a DECIMAL column", "README",
           "DuckDB interpolates a DECIMAL key in the key's own places, cutting the rest (1.875 as 1.87); a "
           "column's type is not in the text, and the others interpolate a double",
           lambda o: o.source == "duckdb" and _rows_differ(o) and (_calls("PERCENTILE_CONT", o.sql) or _calls("MEDIAN", o.sql))),
    Family("DuckDB's places of a SUM of a column beside another number", "README",
           "DuckDB's SUM of exact numbers is a 38-digit DECIMAL, beside which a CASE, COALESCE or GREATEST rounds a "
           "number of more places to the sum's; where a column's places are not in the text it is written as it is",
           lambda o: "duckdb" in (o.source, o.target) and _rows_differ(o) and _calls("SUM", o.sql)
           and re.search(r"\bn\b", o.sql) is not None
           and re.search(r"\b(CASE|COALESCE|IFNULL|IF|IIF|GREATEST|LEAST)\b", o.sql, re.IGNORECASE) is not None),
    Family("PostgreSQL's NULL of no stated type", "README",
           "PostgreSQL gives a NULL no value types (MAX(NULL), CASE WHEN ... THEN NULL END, COALESCE(NULL, NULL), "
           "CASE NULL WHEN ...) the type text, which it refuses beside a number or a date",
           lambda o: o.target == "postgres" and _rejected(o) and re.search(r"\bNULL\b", o.sql) is not None
           and re.search(r"types \w+( \w+)* and \w+( \w+)* cannot be matched|operator does not exist: text ",
                         o.detail) is not None),
    Family("MySQL's NULL of no stated type inside a call", "README",
           "MySQL gives MIN(NULL), MAX(NULL), LAG(NULL) and the like the type of a text, which turns a COALESCE or "
           "CASE beside them into a text ('7' where the others give 7)",
           lambda o: "mysql" in (o.source, o.target) and _rows_differ(o)
           and re.search(r"\b(MIN|MAX|LAG|LEAD|FIRST_VALUE|LAST_VALUE|NTH_VALUE)\(NULL\b", o.sql, re.IGNORECASE) is not None
           and re.search(r"number against text|text against number", o.detail) is not None),
]


def nulls_matter(found):
    """Whether the difference goes with the NULL order inside a call: set by the runner, which
    replays the query with that order spelled out (see runner.inner_nulls_explicit)."""
    return getattr(found, "inner_nulls", False)


def first(families, found):
    for family in families:
        if family.test(found):
            return family
    return None
