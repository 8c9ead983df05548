"""One generated query moved from its source engine to a target engine and classified: the
source rejects it (it is drawn again), our reader refuses it, the translation gives an internal
error, a note, a refusal, or text the engine standing in for the target cannot run though the
target's own engine would (MariaDB for MySQL 8), the same rows, or a silent difference (no
note, and other rows or kinds, or text the target rejects). A query that finds a fault is
shrunk while the fault stays, and named by its shape and the forms left in it."""

import dataclasses
import re
import warnings
from collections import Counter
from dataclasses import dataclass

from engines import query_shape, session
from engines.sweep import comparison, families, forms, queries, tables
from engines.sweep.grammar import EMPTY, leaf

ENGINES = ("duckdb", "postgres", "mysql", "sqlite")
PAIRS = [(source, target) for source in ENGINES for target in ENGINES if source != target]
# The test's draws (test_engine_sweep.py; dev/sweep.sh --ci): each pair's queries from this seed,
# in parts of their own, which pytest-xdist spreads over its workers.
CI_SEED = "ci-1"
CI_QUERIES = 3000
CI_PARTS = 4
# What a query can come to, in the order the counts print.
STATUSES = ("generated", "source rejected", "reader refused", "internal error", "same rows", "noted", "refused",
            "engine limit", "known limit", "silent difference", "open family")
FAULTS = ("reader refused", "internal error", "silent difference")


@dataclass
class Outcome:
    status: str
    source: str
    target: str
    sql: str
    text: str | None = None
    detail: str = ""
    source_rows: list | None = None
    target_rows: list | None = None
    # Set on a difference that goes away when the NULL order inside calls is spelled out.
    inner_nulls: bool = False
    # The family (shape and forms) of the shrunk query that found it, where known.
    family: str = ""


def databases():
    """The sweep's tables on the four engines of this process. PostgreSQL's JSON values come
    as their texts, as the other engines give them, not read into Python's values."""
    import psycopg2.extras

    loaded = session.databases(tables.TABLES, session.WITH_DUCKDB)
    postgres = loaded["postgres"].connection
    psycopg2.extras.register_default_json(postgres, loads=lambda text: text)
    psycopg2.extras.register_default_jsonb(postgres, loads=lambda text: text)
    return loaded


class EngineStopped(Exception):
    """The engine stopped answering on a statement (it was started afresh for the next one)."""


def _rows(engines, name, text):
    try:
        return engines[name].execute(text)
    except Exception as error:
        if not engines[name].lost():
            raise
        session.restart(name)
        engines.update(databases())
        raise EngineStopped(f"{name} stopped answering on it: {_first_line(error)}") from error


def translation_of(m, found, sql, source, target):
    """The texts written into the target, set on `found`, and the outcome where the translation
    ends the query's story: our reader refuses it, it is refused or noted, or an internal error."""
    try:
        texts, notes = translated(m, sql, source, target)
    except m.ParseError as error:
        return None, dataclasses.replace(found, status="reader refused", detail=_first_line(error))
    except (m.TranspileError, m.GenerateError) as error:
        internal = str(error).startswith("Internal error")
        return None, dataclasses.replace(found, status="internal error" if internal else "refused",
                                         detail=_first_line(error))
    except Exception as error:
        return None, dataclasses.replace(found, status="internal error", detail=f"{type(error).__name__}: {error}")
    found.text = "; ".join(texts)
    if notes:
        return texts, dataclasses.replace(found, status="noted", detail="; ".join(notes))
    return texts, None


def translated(m, sql, source, target):
    """The texts transpile writes at the default level, and the notes it warns."""
    with warnings.catch_warnings(record=True) as notes:
        warnings.simplefilter("always")
        texts = m.transpile(sql, read=source, write=target)
    return texts, [str(note.message) for note in notes]


def _arguments(text, name):
    """The argument counts of each call of `name` in the text."""
    counts = []
    for found in re.finditer(rf"\b{name}\s*\(", text, re.IGNORECASE):
        depth, commas, quoted = 1, 0, False
        for character in text[found.end():]:
            if character == "'":
                quoted = not quoted
            elif quoted:
                continue
            elif character == "(":
                depth += 1
            elif character == ")":
                depth -= 1
                if depth == 0:
                    break
            elif character == "," and depth == 1:
                commas += 1
        counts.append(commas + 1)
    return counts


# Text MySQL 8 runs and MariaDB, which stands in for it here, does not: (test, why).
MARIADB_LIMITS = [
    (lambda text: any(count > 2 for name in ("LAG", "LEAD") for count in _arguments(text, name)),
     "MariaDB's LAG and LEAD take no default (MySQL 8's do)"),
    (lambda text: re.search(r"\bGROUPING\s*\(", text, re.IGNORECASE), "MariaDB has no GROUPING (MySQL 8 has)"),
    (lambda text: re.search(r"WITH ROLLUP.*\bORDER BY\b", text, re.IGNORECASE),
     "MariaDB takes no ORDER BY beside WITH ROLLUP (MySQL 8 does)"),
]


def _window_opens_concat(text):
    """Whether a CONCAT's first argument is a window's value: a call followed by OVER."""
    for found in re.finditer(r"\bCONCAT\(\s*\w+\(", text, re.IGNORECASE):
        after = text[families.closing(text, found.end()):]
        if re.match(r"\s+OVER\b", after, re.IGNORECASE):
            return True
    return False


# Rows MariaDB gives otherwise than MySQL 8 would, as the source or the target: (test of the
# text run on MariaDB, why).
_COLUMN = r"\b(id|g|i|n|f|s|d|ts|j|b|k|v)\b"


def _constant_window_among_others(text):
    """Whether a window sorts by keys that name no column (ORDER BY -1) where the query has
    three windows or more."""
    windows = list(re.finditer(r"\bOVER \(", text, re.IGNORECASE))
    if len(windows) < 3:
        return False
    for window in windows:
        spec = text[window.end():families.closing(text, window.end()) - 1]
        keys = re.match(r"ORDER BY (.*)", spec, re.IGNORECASE)
        if keys and re.search(_COLUMN, re.sub(r"'[^']*'", "", keys.group(1))) is None:
            return True
    return False


def _window_over_all_beside_sorts(text):
    """Whether a window over all rows (OVER ()) stands beside a partitioned window with an order
    and another window with an order."""
    specs = [text[window.end():families.closing(text, window.end()) - 1].strip()
             for window in re.finditer(r"\bOVER \(", text, re.IGNORECASE)]
    partitioned = [spec for spec in specs if re.match(r"PARTITION BY\b.*\bORDER BY\b", spec, re.IGNORECASE | re.DOTALL)]
    sorted_ones = [spec for spec in specs if re.search(r"\bORDER BY\b", spec, re.IGNORECASE)]
    return "" in specs and bool(partitioned) and len(sorted_ones) > 1


_AGGREGATE = r"(COUNT|SUM|AVG|MIN|MAX)\("


def _nullif_of_aggregates(text):
    """Whether a NULLIF compares an aggregate with another, the first's argument nested however
    deep (COUNT((CAST(2.5 / -4 AS DECIMAL(7, 6))))."""
    for found in re.finditer(rf"\bNULLIF\(\s*{_AGGREGATE}", text, re.IGNORECASE):
        if re.match(rf"\s*,\s*{_AGGREGATE}", text[families.closing(text, found.end()):], re.IGNORECASE):
            return True
    return False


# What MariaDB holds a group's or a window's value in a temporary table for: a GROUP_CONCAT, a
# DISTINCT aggregate, a window, a set operation.
_HELD_IN_TABLE = re.compile(r"\bGROUP_CONCAT\(|\b(COUNT|SUM|AVG)\(DISTINCT\b|\bOVER\s*\(|\b(UNION|INTERSECT|EXCEPT)\b",
                            re.IGNORECASE)


def _average_of_integer_quotient_held(text):
    """Whether an AVG of a DIV stands in a query whose values MariaDB holds in a temporary table."""
    return _HELD_IN_TABLE.search(text) is not None and any(
        re.search(r"\bDIV\b", text[found.end():families.closing(text, found.end())], re.IGNORECASE)
        for found in re.finditer(r"\bAVG\(", text, re.IGNORECASE))


MARIADB_DEVIATIONS = [
    (lambda text: re.search(r"\bSELECT DISTINCT\b", text, re.IGNORECASE) is not None
     and re.search(r"\bOFFSET\b|\bLIMIT \d+, \d+", text, re.IGNORECASE) is not None
     and re.search(_COLUMN, re.split(r"\bFROM\b", text, maxsplit=1, flags=re.IGNORECASE)[0]
                   .split("DISTINCT", 1)[1].replace(" AS v", "")) is None,
     "MariaDB's DISTINCT of constants keeps its row past an OFFSET (MySQL 8 skips it)"),
    (lambda text: re.search(r"\bGROUP BY\b(?:(?!\bWITH ROLLUP\b).)*\b(AND|OR|NOT|XOR|NULLIF)\b.*\bWITH ROLLUP\b",
                            text, re.IGNORECASE) is not None,
     "MariaDB's WITH ROLLUP over a logical expression or a NULLIF gives the total row a group's key, not NULL "
     "(MySQL 8 gives NULL)"),
    (lambda text: re.search(r"\b(COUNT|SUM|AVG)\(DISTINCT\b|\bGROUP_CONCAT\(", text, re.IGNORECASE) is not None
     and re.search(r"\bGROUP BY\s+(?!\w+\s*(?:ORDER\b|$))", text, re.IGNORECASE) is not None
     and re.search(r"\bDESC\b", re.split(r"\bORDER BY\b", text, flags=re.IGNORECASE)[-1], re.IGNORECASE) is not None,
     "MariaDB puts the NULL group of a computed key beside a DISTINCT aggregate or a GROUP_CONCAT into another "
     "group when it sorts them descending (MySQL 8 keeps it)"),
    (lambda text: _nullif_of_aggregates(text) and re.search(r"\bGROUP BY\b", text, re.IGNORECASE) is not None,
     "MariaDB's NULLIF of two aggregates over groups gives NULL where they differ (NULLIF(COUNT(*), SUM(0)) is NULL; "
     "MySQL 8 gives the first)"),
    (lambda text: re.search(r"\bCAST\(-?[\d.]+e[+-]?\d+ AS SIGNED\)\s*/", text, re.IGNORECASE) is not None
     and re.search(r"\b(UNION|INTERSECT|EXCEPT)\b", text, re.IGNORECASE) is not None,
     "MariaDB types a quotient of a double cast to SIGNED by the double's digits in a UNION, clipping "
     "CAST(1e15 AS SIGNED) / 3 to 9999.999999999999 (alone it is 333333333333333.3333)"),
    (_constant_window_among_others,
     "MariaDB ranks the rows of another window wrong where one window of three or more sorts by a constant "
     "(RANK() OVER (ORDER BY -1) beside DENSE_RANK() OVER (ORDER BY d DESC)); MySQL 8 ranks them"),
    (_window_over_all_beside_sorts,
     "MariaDB sorts a window by another window's order where a window over all rows stands beside a partitioned "
     "one with an order (ROW_NUMBER() OVER (ORDER BY id) follows FIRST_VALUE(n) OVER (PARTITION BY f ORDER BY ts) "
     "beside COUNT(*) OVER ()); MySQL 8 sorts each"),
    (_average_of_integer_quotient_held,
     "MariaDB types the AVG of a DIV with too few whole digits, so a temporary table (of a GROUP_CONCAT, a "
     "DISTINCT aggregate, a window, a UNION) clips it: AVG(DAY(d) DIV 2) is 9.999999999999 for the 31st beside a "
     "GROUP_CONCAT, 15 alone, as in PostgreSQL"),
    (lambda text: _window_opens_concat(text) and len(re.findall(r"\bOVER\b", text, re.IGNORECASE)) > 1,
     "MariaDB's CONCAT whose first argument is a window's value reads that value's text as '' where another "
     "window of the query sorts the rows otherwise (MySQL 8 gives the value)"),
]


# A text that DuckDB 2.0's filter reads wrong: CASE WHEN ... THEN 'x' END without an ELSE (or with ELSE NULL, or
# THEN NULL ELSE 'x'), or
# NULLIF('x', ...), under a pattern test.
_CONSTANT_CHOICE = (r"(?:CASE WHEN (?:(?!\bCASE\b|\bEND\b|\bELSE\b).)*? THEN (?:'[^']*'(?: ELSE NULL)?|NULL ELSE '[^']*') END"
                    r"|NULLIF\('[^']*', [^()]*\))")
_CHOICE_PATTERN_TEST = re.compile(
    rf"{_CONSTANT_CHOICE}\s*(?:NOT\s+)?(?:LIKE|ILIKE|~|GLOB|SIMILAR)"
    rf"|\b(?:STARTS_WITH|PREFIX|SUFFIX|ENDS_WITH|CONTAINS|REGEXP_MATCHES|REGEXP_FULL_MATCH)\({_CONSTANT_CHOICE}",
    re.IGNORECASE)

def _negative_places_of_a_value(text):
    """Whether ROUND or TRUNC takes a computed value (no number literal nor column) to negative
    places."""
    for call in re.finditer(r"\b(?:ROUND|TRUNC)\(", text, re.IGNORECASE):
        inner = text[call.end():families.closing(text, call.end()) - 1]
        places = re.search(r",\s*-\s*\d+\s*$", inner)
        if places and re.fullmatch(r"\s*(?:-?[\d.]+|\w+(?:\.\w+)?)\s*", inner[:places.start()]) is None:
            return True
    return False


# A quotient (DuckDB's `/` is a double's) or a double: the column f, a literal with an exponent,
# a cast to one, a power, logarithm or root.
_INEXACT_DOUBLE = re.compile(r"(?<!/)/(?!/)|(?<![\w.'])f\b(?!')|\b\d+(\.\d+)?[eE][-+]?\d+\b|\bAS (FLOAT|DOUBLE|REAL)\b"
                             r"|\b(POWER|LOG|LN|SQRT|EXP)\(", re.IGNORECASE)
_WHOLE_CUT = re.compile(r"\b(?:FLOOR|CEIL|CEILING|TRUNC|ROUND)\(\s*$|\bCAST\(\s*$", re.IGNORECASE)


def _cut_sum_of_doubles(text):
    """Whether a SUM of a double, as an aggregate or over a window of no order, is rounded or cut
    (FLOOR, CEIL, TRUNC or ROUND of it, or a cast of it to an integer)."""
    for call in re.finditer(r"\bSUM\(", text, re.IGNORECASE):
        end = families.closing(text, call.end())
        if not _INEXACT_DOUBLE.search(text[call.end():end - 1]) or not _WHOLE_CUT.search(text[:call.start()]):
            continue
        over = re.match(r"\s*OVER\s*\(", text[end:], re.IGNORECASE)
        if over and re.search(r"\bORDER BY\b", text[end:families.closing(text, end + over.end())], re.IGNORECASE):
            continue
        after = text[end:]
        if re.match(r"\s*AS\b", after, re.IGNORECASE) and not re.match(r"\s*AS (INT|INTEGER|BIGINT|SMALLINT)\b", after,
                                                                         re.IGNORECASE):
            continue
        return True
    return False


# Rows DuckDB 2.0.0 gives wrong, as the source or the target: (test of the text run on it, why).
DUCKDB_DEVIATIONS = [
    (_cut_sum_of_doubles,
     "DuckDB 2.0.0's SUM of doubles, as an aggregate or over a whole partition, compensates the rounding of each "
     "addition, where the sources and the other engines add the values in turn: a sum rounded or cut can "
     "differ by a last place (CAST(SUM(7 / 3) AS INT) over 12 rows is 28 there, 27 in Spark, whose sum is 27.999999999999996)"),
    (_negative_places_of_a_value,
     "DuckDB 2.0.0's ROUND and TRUNC of a NULL decimal to places left of the point past its whole digits give 0, "
     "not NULL (TRUNC(LAG(-2.5) OVER (ORDER BY id), -2) is 0 on the first row, TRUNC(NULLIF(1.25, n), -2) where n "
     "is 1.25; the sweep's decimal column has ten whole digits)"),
    (lambda text: _CHOICE_PATTERN_TEST.search(re.split(r"\bWHERE\b", text, maxsplit=1, flags=re.IGNORECASE)[-1]
                                              if re.search(r"\bWHERE\b", text, re.IGNORECASE) else "") is not None,
     "DuckDB 2.0.0 filters on a pattern test of a constant choice wrong: WHERE CASE WHEN b THEN 'ab' END LIKE 'a%' "
     "keeps the rows where b is false, and NULLIF('abc', s) LIKE 'a%' those where s is 'abc'"),
]
def _deviation_of_a_constant(text):
    """Whether a deviation or variance takes an argument without a column (of a double: LOG(8))."""
    for call in re.finditer(r"\b(?:STDDEV|STDDEV_SAMP|STDDEV_POP|VARIANCE|VAR_SAMP|VAR_POP)\(", text, re.IGNORECASE):
        if re.search(_COLUMN, text[call.end():families.closing(text, call.end()) - 1]) is None:
            return True
    return False


# Rows PostgreSQL gives wrong, as the reference or the target: (test of the text run on it, why).
POSTGRES_DEVIATIONS = [
    (_deviation_of_a_constant,
     "PostgreSQL's deviation or variance of a constant double over six rows or more is about 1e-17, not 0 "
     "(its running sums round), which a product with another aggregate makes a difference"),
]
_DEVIATIONS_OF = {"mysql": MARIADB_DEVIATIONS, "duckdb": DUCKDB_DEVIATIONS, "postgres": POSTGRES_DEVIATIONS}


def engine_deviation(engine, text):
    for test, why in _DEVIATIONS_OF.get(engine, ()):
        if test(text):
            return why
    return None


# DuckDB 2.0 binds FLOOR or CEIL of an integer sum to the sum itself, and then fails on it inside
# a CASE compared with a text: `(CASE FLOOR(id + 1) WHEN 1 THEN 'one' END) = ''` is refused
# there, the same of FLOOR(id) runs.
_DUCKDB_UNBOUND_CALL = "BindBuiltinScalarFunction did not return a BoundFunctionExpression"


def engine_limit(target, text, error):
    if target == "duckdb" and _DUCKDB_UNBOUND_CALL in str(error):
        return "DuckDB's binder fails on a FLOOR or CEIL of an integer sum in a CASE compared with a text"
    if target == "mysql":
        if "Illegal mix of collations" in str(error):
            return "MariaDB's JSON texts take a collation of their own beside the sweep's binary one"
        for test, why in MARIADB_LIMITS:
            if test(text):
                return why
    return None


_DEVIATIONS = {"stddev", "stddev_samp", "stddev_pop", "variance", "var_samp", "var_pop"}
_FOR_MARIADB = re.compile(r"->|GROUP_CONCAT|\bSTD|\bVAR", re.IGNORECASE)


def _for_mariadb(tree):
    """The tree in the forms MariaDB runs as MySQL 8 would: JSON arrows, which MariaDB lacks, as
    the calls MySQL reads them as (a -> p is JSON_EXTRACT(a, p), a ->> p is
    JSON_UNQUOTE(JSON_EXTRACT(a, p))); and each key of a GROUP_CONCAT's ORDER BY after a test
    putting its NULLs first ascending and last descending, as MySQL 8 sorts them (MariaDB's
    GROUP_CONCAT sorts a NULL key as an empty text or a zero); and the argument of a deviation or
    variance made a double, as MySQL 8 computes them (MariaDB rounds those of exact numbers to
    div_precision_increment places)."""
    if isinstance(tree, list):
        return [_for_mariadb(item) for item in tree]
    if not isinstance(tree, dict):
        return tree
    tree = {key: _for_mariadb(value) for key, value in tree.items()}
    for kind in ("json_extract", "json_extract_scalar"):
        if kind in tree and tree[kind].get("arrow_syntax"):
            extraction = {"json_extract": {**tree[kind], "arrow_syntax": False}}
            if kind == "json_extract":
                return extraction
            return {"function": {"name": "JSON_UNQUOTE", "args": [extraction], "distinct": False,
                                 "trailing_comments": [], "use_bracket_syntax": False, "no_parens": False,
                                 "quoted": False}}
    for kind in _DEVIATIONS & tree.keys():
        if tree[kind].get("this"):
            double = {"add": {"left": tree[kind]["this"], "right": {"literal": {"literal_type": "number", "value": "0E0"}},
                              "left_comments": [], "operator_comments": [], "trailing_comments": []}}
            tree[kind] = {**tree[kind], "this": double}
    if "group_concat" in tree and tree["group_concat"].get("order_by"):
        keys = []
        for key in tree["group_concat"]["order_by"]:
            test = {"is_null": {"this": key["this"], "not": False, "postfix_form": False}}
            keys += [{"this": test, "desc": not key["desc"], "nulls_first": None, "explicit_asc": False}, key]
        tree["group_concat"] = {**tree["group_concat"], "order_by": keys}
    return tree


def engine_text(m, engine, text):
    """The text as the engine standing in for `engine` runs it (see _for_mariadb)."""
    if engine != "mysql" or not _FOR_MARIADB.search(text):
        return text
    [written] = m.generate(_for_mariadb(m.parse_one(text, read="mysql").to_dict()), "mysql")
    return written


def _first_line(error):
    return str(error).strip().splitlines()[0][:300] if str(error).strip() else type(error).__name__


def outcome(m, engines, source, target, sql):
    """What becomes of `sql`, read in `source`, moved to `target`."""
    try:
        source_rows = _rows(engines, source, engine_text(m, source, sql))
    except Exception as error:
        return Outcome("source rejected", source, target, sql, detail=_first_line(error))
    found = Outcome("", source, target, sql, source_rows=source_rows)
    if why := engine_deviation(source, sql):
        return dataclasses.replace(found, status="engine limit", detail=why)
    texts, ended = translation_of(m, found, sql, source, target)
    if ended:
        return ended
    if len(texts) != 1:
        return dataclasses.replace(found, status="silent difference", detail=f"written as {len(texts)} statements")
    try:
        found.target_rows = _rows(engines, target, engine_text(m, target, texts[0]))
    except EngineStopped as error:
        return dataclasses.replace(found, status="engine limit", detail=str(error))
    except Exception as error:
        if why := engine_limit(target, texts[0], error):
            return dataclasses.replace(found, status="engine limit", detail=why)
        return dataclasses.replace(found, status="silent difference", detail=f"{target} rejects it: {_first_line(error)}")
    shape = query_shape.shape_of(m, sql, source)
    if difference := comparison.difference(source_rows, found.target_rows, source, target, shape):
        if why := engine_deviation(target, texts[0]):
            return dataclasses.replace(found, status="engine limit", detail=why)
        return dataclasses.replace(found, status="silent difference", detail=difference)
    return dataclasses.replace(found, status="same rows")


# --- shrinking and naming ------------------------------------------------------------------------

_STRUCTURE = {"as", "list", "clause", "literal", "leaf"}
_COLUMN_OF = {"int": "i", "num": "n", "dbl": "f", "text": "s", "date": "d", "ts": "ts", "bool": "b", "json": "j"}
_AGGREGATES = {row[0] for row in forms.AGGREGATES}
# Aggregates and window functions around a form are named only where no other form is left.
_CALLS = _AGGREGATES | {row[0] for row in forms.WINDOWS}
_GROUPED = {"groups", "aggregates", "rollup"}
# Forms that are seldom a family's cause: named only where nothing else is left.
_INCIDENTAL = {row[0] for row in forms.CONDITIONALS + forms.WINDOW_SPECS + forms.CLAUSES + forms.AGGREGATE_ORDERS} | {
    "AND", "OR", "NOT"}


def _variants(node, grouped=False):
    """The trees one step smaller than `node`, the largest steps first. Over groups (`grouped`)
    no column takes a part's place and no aggregate gives way to its argument, which would
    leave a column neither grouped nor aggregated (SQLite runs it, picking any row's value)."""
    if node.kind == "query":
        grouped = node.form in _GROUPED
    if node.optional and node.template:
        yield EMPTY
    if node.joiner is not None and len(node.parts) > 1:
        for i in range(len(node.parts)):
            yield dataclasses.replace(node, parts=node.parts[:i] + node.parts[i + 1:])
    aggregate = node.form in _AGGREGATES
    if node.parts and node.form not in _STRUCTURE and node.kind != "query" and not (grouped and aggregate):
        for part in node.parts:
            if part.kind == node.kind and part.form != "literal":
                yield part
        if node.kind in _COLUMN_OF and not grouped:
            yield leaf(node.kind, _COLUMN_OF[node.kind])
    for i, part in enumerate(node.parts):
        for variant in _variants(part, grouped and not aggregate):
            yield dataclasses.replace(node, parts=node.parts[:i] + (variant,) + node.parts[i + 1:])


def _same_fault(one, other):
    if one.status != other.status:
        return False
    rejected = "rejects it" in one.detail
    return rejected == ("rejects it" in other.detail)


def shrunk(m, engines, query, found, budget=150):
    """The smallest tree found, one step at a time, that still comes to the same kind of fault."""
    tried = 0
    while tried < budget:
        for variant in _variants(query):
            tried += 1
            again = outcome(m, engines, found.source, found.target, variant.text())
            if _same_fault(again, found):
                query, found = variant, again
                break
            if tried >= budget:
                break
        else:
            break
    return query, found


def family(query, found):
    """The forms left in a shrunk query, which name its fault's family (those seldom the cause
    only where no other is left, and the query's shape where no form is), and whether the
    target rejects the text or gives other rows."""
    forms_left = {form for form in query.forms() if form not in _STRUCTURE and form != query.form}
    named = (sorted(forms_left - _INCIDENTAL - _CALLS) or sorted(forms_left - _INCIDENTAL) or sorted(forms_left)
             or [query.form])
    how = found.status if found.status != "silent difference" else (
        "rejected" if "rejects it" in found.detail else "other rows")
    return f"{', '.join(named)} [{how}]"


# Where an engine puts NULLs in an ORDER BY without NULLS FIRST or LAST, by direction.
_NULLS_FIRST = {"postgres": lambda desc: desc, "duckdb": lambda desc: False, "sqlite": lambda desc: not desc,
                "mysql": lambda desc: not desc}


def _inner_nulls_spelled(tree, engine, inside=False):
    """The tree with every ORDER BY inside a call (aggregate, window, WITHIN GROUP) putting its
    NULLs where the engine does by default, said outright (MySQL, which has no NULLS FIRST, by
    a test of the key before it)."""
    if isinstance(tree, list):
        return [_inner_nulls_spelled(item, engine, inside) for item in tree]
    if not isinstance(tree, dict):
        return tree
    spelled_tree = {}
    for key, value in tree.items():
        if key == "order_by" and isinstance(value, list):
            keys = []
            for item in value:
                item = _inner_nulls_spelled(item, engine, True)
                first = _NULLS_FIRST[engine](item["desc"]) if item.get("nulls_first") is None else item["nulls_first"]
                if engine == "mysql":
                    test = {"is_null": {"this": item["this"], "not": False, "postfix_form": False}}
                    keys.append({"this": test, "desc": first, "nulls_first": None, "explicit_asc": False})
                    keys.append(item)
                else:
                    keys.append({**item, "nulls_first": first})
            spelled_tree[key] = keys
        else:
            spelled_tree[key] = _inner_nulls_spelled(value, engine, inside)
    return spelled_tree


def inner_nulls_decide(m, engines, found):
    """Whether `found`'s difference goes with the NULL order inside its calls: the query with
    that order spelled out gives the source's rows on the target."""
    if found.status != "silent difference" or "rejects it" in found.detail:
        return False
    tree = m.parse_one(found.sql, read=found.source).to_dict()
    [spelled] = m.generate(_inner_nulls_spelled(tree, found.source), found.source)
    return spelled != found.sql and outcome(m, engines, found.source, found.target, spelled).status == "same rows"


@dataclass
class Fault:
    family: str
    outcome: Outcome
    original: str
    # The family of families.OPEN or families.KNOWN_LIMITS it belongs to, if any.
    listed: str | None = None


def listed(m, engines, found):
    """("known limit" | "open family", the family's name) for a fault of a listed family."""
    found.inner_nulls = inner_nulls_decide(m, engines, found)
    if known := families.first(families.KNOWN_LIMITS, found):
        return "known limit", known.name
    if open_one := families.first(families.OPEN, found):
        return "open family", open_one.name
    return None


def sweep(m, engines, source, target, seed, count, shrink=True, deadline=None):
    """`count` queries of the pair drawn from the seed (fewer where `deadline`, a clock
    function's limit, passes first): the counts of what became of them, and the faults."""
    import time

    draw = queries.drawer(source, target, seed)
    counts = Counter()
    faults = []
    rejected_in_a_row = 0
    while counts["generated"] < count and (deadline is None or time.monotonic() < deadline):
        query = draw()
        found = outcome(m, engines, source, target, query.text())
        if found.status == "source rejected":
            counts[found.status] += 1
            rejected_in_a_row += 1
            if rejected_in_a_row == 50:
                raise RuntimeError(f"{source} rejects every query: {found.detail}")
            continue
        rejected_in_a_row = 0
        counts["generated"] += 1
        if found.status not in FAULTS:
            counts[found.status] += 1
            continue
        small, small_found = shrunk(m, engines, query, found) if shrink else (query, found)
        small_found.family = family(small, small_found)
        kind, name = listed(m, engines, small_found) or (found.status, None)
        counts[kind] += 1
        faults.append(Fault(small_found.family, small_found, query.text(), name and f"{kind}: {name}"))
    return counts, faults


def replay(m, engines, cases):
    """The outcome of each regression case, (source, target, sql, the family it was found in)."""
    found = []
    for source, target, sql, found_in in cases:
        result = outcome(m, engines, source, target, sql)
        result.family = found_in
        found.append(result)
    return found
