"""Queries of a source that cannot run here, moved by transpile into DuckDB, PostgreSQL, MySQL
(MariaDB) and SQLite and run there, each target's rows held against the rows of the query's
reference text (what the source's documentation says it gives, run on PostgreSQL or DuckDB).

A query comes to: the reference engine rejects the reference (the reference file's fault,
reported apart), our reader refuses the source text, an internal error, a note, a refusal, an
engine limit (MariaDB standing in for MySQL 8, DuckDB 2.0's own faults), a known limit, the
same rows, or a silent difference (no note, and other rows or kinds, or text the target
rejects). Where the reference is rejected the targets are held against each other instead."""

import dataclasses
from dataclasses import dataclass
import importlib
import os
import random
import re
import time
from collections import Counter

from engines import query_shape
from engines.sweep import comparison
from engines.sweep import families as engine_families
from engines.sweep import runner as engine_runner
from engines.sweep.runner import EngineStopped, Outcome, databases, translated  # noqa: F401
from engines.sweep.sources import base

SOURCES = ("tsql", "oracle", "snowflake", "bigquery", "redshift", "spark", "databricks", "hive", "clickhouse",
           "teradata", "trino")
TARGETS = ("duckdb", "postgres", "mysql", "sqlite")
STATUSES = ("generated", "reference rejected", "reader refused", "internal error", "same rows", "noted", "refused",
            "engine limit", "known limit", "silent difference", "open family")
FAULTS = ("reader refused", "internal error", "silent difference")
HERE = os.path.dirname(os.path.abspath(__file__))
REGRESSIONS = os.path.join(HERE, "source_regressions.tsv")


def available():
    """The sources whose reference files exist."""
    return [source for source in SOURCES if os.path.exists(os.path.join(HERE, f"{source}.py"))]


def module(source):
    return importlib.import_module(f"engines.sweep.sources.{source}")


class Source:
    """A source's grammars, one per reference engine its forms are written for, drawn in
    proportion to their forms."""

    def __init__(self, source):
        self.name = source
        self.module = module(source)
        engines = {self.module.REFERENCE}
        for record in (*self.module.FORMS, *self.module.SHAPES):
            engines.update(record.engines(self.module.REFERENCE))
        self.grammars = [base.Grammar(self.module, engine) for engine in sorted(engines)]
        self.grammars = [g for g in self.grammars if g.shapes and g.size()]
        self.shapes = {shape.name: shape for shape in self.module.SHAPES}

    def draw(self, rng):
        grammar = rng.choices(self.grammars, weights=[g.size() for g in self.grammars])[0]
        return grammar, base.query(rng, grammar)


def statements(text):
    """The statements of a text joined by semicolons outside quotes (a BigQuery text may be in
    double quotes)."""
    found, current, quote = [], [], None
    for character in text:
        if character in "'\"" and quote in (None, character):
            quote = None if quote else character
        if character == ";" and not quote:
            found.append("".join(current).strip())
            current = []
        else:
            current.append(character)
    found.append("".join(current).strip())
    return [statement for statement in found if statement]


def _copy(engines, engine, table):
    copy = f"{table}_copy"
    steps = [f"DROP TABLE IF EXISTS {copy}"]
    # MariaDB's CREATE ... AS SELECT drops the columns' collation, which LIKE keeps.
    steps += ([f"CREATE TABLE {copy} LIKE {table}", f"INSERT INTO {copy} SELECT * FROM {table}"] if engine == "mysql"
              else [f"CREATE TABLE {copy} AS SELECT * FROM {table}"])
    for step in steps:
        engines[engine].run(step)


def _run(engines, engine, texts, shape):
    """The rows of the last statement, the table copied first where the shape changes data."""
    try:
        if shape.data_change:
            _copy(engines, engine, shape.setup or "t")
        for text in texts[:-1]:
            engines[engine].run(text)
        return engines[engine].execute(texts[-1])
    except Exception as error:
        if not engines[engine].lost():
            raise
        engine_runner.session.restart(engine)
        engines.update(databases())
        raise EngineStopped(f"{engine} stopped answering on it: {_first_line(error)}") from error


def _first_line(error):
    return engine_runner._first_line(error)


@dataclass
class Reference:
    engine: str
    sql: str
    rows: list | None = None
    error: str = ""


@dataclass
class SourceOutcome(Outcome):
    reference: Reference | None = None


def reference_of(engines, grammar, node, shape):
    sql = node.text("reference")
    reference = Reference(grammar.engine, sql)
    if why := engine_runner.engine_deviation(grammar.engine, sql):
        reference.error = f"engine limit: {why}"
        return reference
    try:
        reference.rows = _run(engines, grammar.engine, statements(sql), shape)
    except Exception as error:
        reference.error = _first_line(error)
    return reference


# A day step of a value of the column d alone: a window's value of it (LEAD(d, 2) OVER (ORDER
# BY id) + 1), a choice among its values (LEAST(d, d) + 1, COALESCE(d, d) - 30), or an aggregate's or
# window's value of such a choice (MIN(d) - MAX(NVL(d, d))).
def _nested(depth):
    """A pattern of text whose parentheses are balanced, nested up to `depth` deep."""
    pattern = r"[^()]*"
    for _ in range(depth):
        pattern = r"(?:[^()]|\(" + pattern + r"\))*"
    return pattern


def _choice_of_d(depth):
    """A choice among values of d (COALESCE(d, d), LEAST(COALESCE(d, d), d)), nested up to `depth` deep."""
    value = r"d"
    for _ in range(depth):
        value = r"(?:d|(?:LEAST|GREATEST|COALESCE|NVL|NULLIF)\(" + value + r"(?:, " + value + r")*\))"
    return r"(?:LEAST|GREATEST|COALESCE|NVL|NULLIF)\(" + value + r"(?:, " + value + r")*\)"


_CHOICE = _choice_of_d(2)
_WINDOW_DATE_STEP = re.compile(r"\b(LAG|LEAD|FIRST_VALUE|LAST_VALUE|NTH_VALUE|MIN|MAX)"
                               r"\((d\b[^()]*|" + _CHOICE + r"[^()]*)\) OVER "
                               r"\(" + _nested(6) + r"\)\)?\s*[-+]"
                               r"|\b" + _CHOICE + r"\)?\s*[-+]"
                               r"|[-+]\s*\(?" + _CHOICE +
                               r"|[-+]\s*\(?(MIN|MAX|LAG|LEAD|FIRST_VALUE|LAST_VALUE|NTH_VALUE)\((d\b|" + _CHOICE + ")",
                               re.IGNORECASE)


# A double: the column f, a literal with an exponent, a cast to one, a power (ClickHouse's pow too),
# logarithm or root.
_DOUBLE_VALUE = re.compile(r"(?<![\w.'])f\b(?!')|\b\d+(\.\d+)?[eE][-+]?\d+\b|\bAS (FLOAT|DOUBLE|REAL)\b|\*\*"
                           r"|\b(POWER|POW|LOG|LN|SQRT|EXP)\(", re.IGNORECASE)


# Differences that are the sweep's tables', not the translation's: (target, test of the source
# text, why).
KNOWN_LIMITS = [
    # SQLite's window SUM and AVG take each leaving row back off the running sum.
    ("sqlite", lambda sql: _DOUBLE_VALUE.search(sql) is not None and sliding_sum(sql),
     "SQLite's SUM and AVG of doubles over a sliding frame subtract each row that leaves the frame, so a large "
     "double long gone still rounds the sum"),
    ("sqlite", lambda sql: re.search(r"(?<![\w.'])n\b(?!')", sql) is not None,
     "SQLite holds the decimal column n as a double, which the other engines hold exact"),
    *((target, lambda sql: engine_families.BARE_DATE_STEP.search(sql) is not None or _WINDOW_DATE_STEP.search(sql) is not None,
       "a day step or difference of the DATE column d is number arithmetic there, where the column's type is not in "
       "the text") for target in engine_families.NO_DATE_ARITHMETIC),
]


# Text MySQL 8 runs and MariaDB, which stands in for it, does not: (test of the text, why).
MARIADB_LIMITS = [
    (lambda text: re.search(r"\bLATERAL\b", text, re.IGNORECASE) is not None,
     "MariaDB has no LATERAL join (MySQL 8.0.14 has)"),
]


def _or_of_and_over_window(text):
    """Whether a CASE or IF has a condition that ORs a test with an AND over a window's value
    (MONTHS_BETWEEN's same day or both at a month's end, of LAST_VALUE(d) OVER (...))."""
    if re.search(r"\bCASE WHEN\b|\bIF\(", text, re.IGNORECASE) is None:
        return False
    for group in re.finditer(r"\bOR \(", text, re.IGNORECASE):
        inner = text[group.end():engine_families.closing(text, group.end()) - 1]
        if re.search(r"\bAND\b", inner, re.IGNORECASE) and re.search(r"\bOVER \(", inner, re.IGNORECASE):
            return True
    return False


_VARIANCE_CALL = re.compile(r"\b(VAR_POP|VAR_SAMP|VARIANCE|STDDEV_POP|STDDEV_SAMP|STDDEV|STD)\(", re.IGNORECASE)
_IS_NULL = re.compile(r"\)?\s+IS\s+(NOT\s+)?NULL\b", re.IGNORECASE)


def _variance_null_in_having(text):
    """A variance IS [NOT] NULL in the HAVING of a query with a GROUP_CONCAT."""
    having = re.search(r"\bHAVING\b", text, re.IGNORECASE)
    if not having or not re.search(r"\bGROUP_CONCAT\(", text, re.IGNORECASE):
        return False
    return any(_IS_NULL.match(text, engine_families.closing(text, call.end()))
               for call in _VARIANCE_CALL.finditer(text, having.end()))


_AGGREGATE_CALL = re.compile(r"\b(COUNT|SUM|AVG|MIN|MAX)\(", re.IGNORECASE)
_IN_SUBQUERY = re.compile(r"\s+(NOT\s+)?IN \(SELECT\b", re.IGNORECASE)


def _aggregate_in_subquery(text):
    """An aggregate's value [NOT] IN a subquery, the call's own parentheses at any depth."""
    return any(_IN_SUBQUERY.match(text, engine_families.closing(text, call.end()))
               for call in _AGGREGATE_CALL.finditer(text))


_SUM_CALL = re.compile(r"\b(AVG|SUM)\(", re.IGNORECASE)
_OVER = re.compile(r"\s*OVER\s*\(", re.IGNORECASE)
_MOVING_START = re.compile(r"\bROWS\s+BETWEEN\s+\d+\s+(PRECEDING|FOLLOWING)\b", re.IGNORECASE)


def sliding_sum(text):
    """A SUM or AVG over a ROWS frame whose start moves with the row."""
    for call in _SUM_CALL.finditer(text):
        over = _OVER.match(text, engine_families.closing(text, call.end()))
        if over and _MOVING_START.search(text[over.end() - 1:engine_families.closing(text, over.end())]):
            return True
    return False


# A power or a product of doubles (FLOOR(f) and TRUNCATE(f, 0) one too, and a product of f by a
# constant, either side), COALESCE's of one, or a NULLIF of one and another value.
_LARGE_DOUBLE = (r"\(*((COALESCE|IFNULL|NULLIF)\()?"
                 r"((POWER|EXP)\(|(f|FLOOR\(f\)|TRUNCATE\(f, 0\)|\(f \* [^()]*(\([^()]*\))?[^()]*\)|\((?:[^()]|\([^()]*\))* \* f\))"
                 r" \* \(*(f\b|POWER\(|EXP\())")
# A rounding of such a value, or of an aggregate's or a window's value of one, or GREATEST's or
# LEAST's of one and another.
_CUT_OF = (r"\b(FLOOR|CEIL|CEILING|ROUND|TRUNCATE)\((ABS\()?"
           r"((SUM|MIN|MAX|AVG|LAG|LEAD|FIRST_VALUE|LAST_VALUE|NTH_VALUE)\()?")
_LARGE_DOUBLE_CUT = re.compile(_CUT_OF + r"((GREATEST|LEAST)\()?" + _LARGE_DOUBLE, re.IGNORECASE)
_CUT_OF_CHOICE = re.compile(_CUT_OF + r"(?=IF\(|CASE\b)", re.IGNORECASE)
_CHOSEN_LARGE_DOUBLE = re.compile(r"(\bTHEN\s+|\bELSE\s+|,\s*)" + _LARGE_DOUBLE, re.IGNORECASE)


def _large_double_cut(text):
    """Such a rounding, or one of a choice (IF, CASE) of which one value is such a value."""
    if _LARGE_DOUBLE_CUT.search(text):
        return True
    return any(_CHOSEN_LARGE_DOUBLE.search(text, call.end(), engine_families.closing(text, call.end()))
               for call in _CUT_OF_CHOICE.finditer(text))


# Rows MariaDB gives otherwise than MySQL 8 and PostgreSQL would: (test of the text, why).
MARIADB_DEVIATIONS = [
    (_or_of_and_over_window,
     "MariaDB's CASE WHEN a OR (b AND c) is false where only the AND holds and a window's value is in it "
     "(CASE WHEN id = 1 OR (id = 2 AND MAX(id) OVER () = 12) THEN 1 ELSE 0 END is 0 for id 2; MySQL 8 gives 1)"),
    (lambda text: re.search(r"\bHAVING\b.*\bIN \(SELECT\b", text, re.IGNORECASE) is not None,
     "MariaDB's HAVING of an aggregate IN a subquery keeps no group (HAVING (MIN(i) IN (SELECT k FROM u)))"),
    (_aggregate_in_subquery,
     "MariaDB's aggregate [NOT] IN a subquery in the select list of groups gives NULL or the wrong truth "
     "(MIN(i) NOT IN (SELECT k FROM u WHERE k IS NOT NULL) is 1 where the MIN is in u)"),
    (_variance_null_in_having,
     "MariaDB's HAVING of a variance IS [NOT] NULL beside a GROUP_CONCAT keeps every group or none "
     "(HAVING VAR_POP(f) IS NULL keeps the groups whose VAR_POP is 0)"),
    (lambda text: re.search(r"\bOVER\s*\(|\bGROUP BY\b", text, re.IGNORECASE) is not None
     and _large_double_cut(text),
     "MariaDB's FLOOR, CEIL, ROUND or TRUNCATE of a large double is 1e+17 in a query with a window or groups "
     "(FLOOR(POWER(f, 3)) or FLOOR(FLOOR(f) * POWER(i, 2)) beside ROW_NUMBER() OVER () or under GROUP BY f "
     "for f = 123456789.25, FLOOR(ABS(SUM(POWER(f, 3)) OVER (...))), FLOOR(LAG(f * POWER(i, 2)) OVER (...)), "
     "FLOOR(ABS(LAG(COALESCE(POWER(f, 3), f)) OVER (...))), CEIL(SUM(IF(b, f, POWER(f, 3))) OVER (...)), "
     "FLOOR(ABS(SUM(NULLIF(POWER(f, 3), -0.5)) OVER (...))))"),
    # MySQL 8 sums each frame anew (windowing_use_high_precision is on by default).
    (sliding_sum, "MariaDB's SUM and AVG over a sliding frame add each row and take it off again, so a double long "
                  "left the frame still rounds the sum by its magnitude"),
]


def _engine_deviation(target, text):
    if target == "mysql":
        for test, why in MARIADB_DEVIATIONS:
            if test(text):
                return why
    return engine_runner.engine_deviation(target, text)


def _engine_limit(target, text, error):
    if target == "mysql":
        for test, why in MARIADB_LIMITS:
            if test(text):
                return why
    return engine_runner.engine_limit(target, text, error)


# A drawn value past its type's range: the source fails on it as its reference does.
_OVERFLOW = re.compile(r"out of range|overflow", re.IGNORECASE)
# PostgreSQL reads a window value function's argument only at the rows it takes, where the
# sources (and the other targets) work it out for every row first: a value past its range
# fails there and not in the reference.
_LAZY_WINDOW_VALUE = re.compile(r"\b(LAG|LEAD|FIRST_VALUE|LAST_VALUE|NTH_VALUE)\(", re.IGNORECASE)


# PostgreSQL's planner drops what follows a constant among COALESCE's arguments, aggregates too,
# which the sources compute.
_COALESCE_PAST_CONSTANT = re.compile(r"\bCOALESCE\(.*?, ('[^']*'|-?\d+(\.\d+)?),", re.IGNORECASE)


# PostgreSQL's planner works out a SET value of constants, cast to its column's type, before it
# reads a row: a value past the column's range fails there though no row is changed, where the
# sources (and the reference, which ran) compute it only for the rows they change.
_CONSTANT_SET = re.compile(r"\bSET \w+ = (.*?)(?: WHERE |;|$)", re.IGNORECASE)
# A COALESCE whose first value is a constant is that constant to the planner, and so is a CASE
# whose first test is true.
_LEADING_CONSTANT_CHOICE = re.compile(r"^COALESCE\(([^,]*?), .*\)$", re.IGNORECASE)
_TRUE_CASE = re.compile(r"^CASE WHEN (?:1 = 1|TRUE) THEN (.*?) ELSE .* END$", re.IGNORECASE)


def _planned_value(value):
    for choice in (_LEADING_CONSTANT_CHOICE, _TRUE_CASE):
        if (m := choice.match(value)) and not base._COLUMN_WORD.search(m.group(1)):
            return m.group(1)
    return value


def _overflow_folded(target, texts, error):
    if target != "postgres" or not _OVERFLOW.search(str(error)):
        return None
    if any(not base._COLUMN_WORD.search(_planned_value(value)) for text in texts for value in _CONSTANT_SET.findall(text)):
        return ("a SET value of constants past its column's range, which PostgreSQL's planner works out though no "
                "row changes")
    return None


def _overflow_unread(reference_sql, error):
    if not _OVERFLOW.search(str(error)):
        return None
    if _LAZY_WINDOW_VALUE.search(reference_sql):
        return "a value past its type's range, in a window value function's argument the reference reads lazily"
    if _COALESCE_PAST_CONSTANT.search(reference_sql):
        return "a value past its type's range, in a COALESCE argument after a constant, which the reference never reads"
    return None


# LIMIT n, with its OFFSET before or after it.
_LAST_LIMIT = re.compile(r"\s+(LIMIT\s+\d+(\s+OFFSET\s+\d+)?|OFFSET\s+\d+\s+LIMIT\s+\d+)\s*$", re.IGNORECASE)


def _overflow_past_limit(engines, reference, shape, error):
    """Whether a value past its range lies in a row the LIMIT (or its OFFSET) leaves out: the
    reference fails without them. Which rows an engine works the select list out for before it
    takes the first n is its own (PostgreSQL puts off a subquery's past the LIMIT, DuckDB a plain
    cast, PostgreSQL a costly CASE or select list past its sort's LIMIT and OFFSET, not a chain of
    casts)."""
    unlimited = _LAST_LIMIT.sub("", reference.sql)
    if not _OVERFLOW.search(str(error)) or unlimited == reference.sql or shape.data_change:
        return None
    try:
        _run(engines, reference.engine, [unlimited], shape)
    except Exception as unlimited_error:
        if _OVERFLOW.search(str(unlimited_error)):
            return "a value past its type's range in a row past the LIMIT, which the reference's engine leaves unread"
    return None


def _known_limit(target, sql):
    return next((why for engine, test, why in KNOWN_LIMITS if engine == target and test(sql)), None)


def outcome(m, engines, source, grammar, shape, node, target, reference=None):
    """What becomes of the drawn query moved to `target`, held against its reference's rows."""
    reference = reference or reference_of(engines, grammar, node, shape)
    sql = node.text("source")
    found = SourceOutcome("", source, target, sql, source_rows=reference.rows, reference=reference)
    if reference.error:
        status = ("engine limit" if reference.error.startswith("engine limit")
                  else "known limit" if _OVERFLOW.search(reference.error) else "reference rejected")
        return dataclasses.replace(found, status=status, detail=reference.error)
    texts, ended = engine_runner.translation_of(m, found, sql, source, target)
    if ended:
        return ended
    if len(texts) != len(statements(sql)):
        return dataclasses.replace(found, status="silent difference",
                                   detail=f"written as {len(texts)} statements, read as {len(statements(sql))}")
    try:
        found.target_rows = _run(engines, target, [engine_runner.engine_text(m, target, t) for t in texts], shape)
    except EngineStopped as error:
        return dataclasses.replace(found, status="engine limit", detail=str(error))
    except Exception as error:
        if why := _engine_limit(target, "; ".join(texts), error):
            return dataclasses.replace(found, status="engine limit", detail=why)
        # MySQL's strict UPDATE refuses the digits a day step of d makes, which a SELECT shows.
        if why := (_known_limit(target, sql) or _overflow_unread(reference.sql, error)
                   or _overflow_folded(target, texts, error) or _overflow_past_limit(engines, reference, shape, error)):
            return dataclasses.replace(found, status="known limit", detail=why)
        return dataclasses.replace(found, status="silent difference", detail=f"{target} rejects it: {_first_line(error)}")
    order = query_shape.shape_of(m, statements(reference.sql)[-1], grammar.engine)
    difference = comparison.difference(reference.rows, found.target_rows, grammar.engine, target, order)
    if not difference:
        return dataclasses.replace(found, status="same rows")
    # An engine's fault in an UPDATE shows in the SELECT after it.
    if why := _engine_deviation(target, "; ".join(texts)) or _known_limit(target, sql):
        status = "known limit" if why == _known_limit(target, sql) else "engine limit"
        return dataclasses.replace(found, status=status, detail=why)
    return dataclasses.replace(found, status="silent difference", detail=difference)


def targets_disagree(m, engines, source, grammar, shape, node, targets):
    """Where the reference is rejected: the targets' rows held against each other, as the
    pairs that differ (a text that runs on none tells nothing)."""
    rows = {}
    for target in targets:
        try:
            texts, notes = translated(m, node.text("source"), source, target)
            if notes:
                continue
            rows[target] = _run(engines, target, [engine_runner.engine_text(m, target, t) for t in texts], shape)
        except Exception:
            continue
    order = query_shape.Shape(ordered=False)
    found = sorted(rows)
    return [(one, other) for i, one in enumerate(found) for other in found[i + 1:]
            if comparison.difference(rows[one], rows[other], one, other, order)]


# --- shrinking and naming ------------------------------------------------------------------------

_STRUCTURE = {"as", "list", "clause", "literal", "leaf"}


def _variants(node, grammar):
    """The trees one step smaller than `node`, the largest steps first."""
    if node.joiner is not None and len(node.parts) > 1:
        for i in range(len(node.parts)):
            yield dataclasses.replace(node, parts=node.parts[:i] + node.parts[i + 1:])
    if node.parts and node.form not in _STRUCTURE and node.kind != "query":
        for part in node.parts:
            if part.kind == node.kind and part.form != "literal":
                yield part
        for pair in grammar.columns(node.kind)[:1]:
            yield base.leaf(node.kind, pair)
    for i, part in enumerate(node.parts):
        for variant in _variants(part, grammar):
            yield dataclasses.replace(node, parts=node.parts[:i] + (variant,) + node.parts[i + 1:])
    for name, part in node.named.items():
        for variant in _variants(part, grammar):
            yield dataclasses.replace(node, named={**node.named, name: variant})


def _same_fault(one, other):
    return one.status == other.status and ("rejects it" in one.detail) == ("rejects it" in other.detail)


def shrunk(m, engines, source, grammar, shape, node, found, budget=150):
    """The smallest tree found, one step at a time, that still comes to the same kind of fault."""
    tried = 0
    while tried < budget:
        for variant in _variants(node, grammar):
            tried += 1
            again = outcome(m, engines, source, grammar, shape, variant, found.target)
            if _same_fault(again, found):
                node, found = variant, again
                break
            if tried >= budget:
                break
        else:
            break
    return node, found


def family(node, found):
    forms_left = sorted({form for form in node.forms() if form not in _STRUCTURE and form != node.form})
    how = found.status if found.status != "silent difference" else (
        "rejected" if "rejects it" in found.detail else "other rows")
    return f"{', '.join(forms_left) or node.form} [{how}]"


@dataclass
class Fault:
    family: str
    outcome: SourceOutcome
    original: str
    listed: str | None = None


def sweep(m, engines, source, seed, count, targets=TARGETS, shrink=True, deadline=None, open_families=()):
    """`count` queries of the source drawn from the seed (fewer where `deadline`, a clock
    function's limit, passes first), each moved to every target: per target the counts of what
    became of them, and the faults (reference rejections among them, as `reference` faults)."""
    from engines.sweep.sources import families

    drawn = Source(source)
    rng = random.Random(f"{source}:{seed}")
    counts = {target: Counter() for target in targets}
    faults = []
    drawn_count = 0
    while drawn_count < count and (deadline is None or time.monotonic() < deadline):
        grammar, node = drawn.draw(rng)
        shape = drawn.shapes[node.form]
        drawn_count += 1
        reference = reference_of(engines, grammar, node, shape)
        for target in targets:
            found = outcome(m, engines, source, grammar, shape, node, target, reference)
            counts[target]["generated"] += 1
            if found.status == "reference rejected" and target == targets[0]:
                faults.append(Fault(f"reference rejected: {node.form}", found, node.text("source"), "reference"))
                for one, other in targets_disagree(m, engines, source, grammar, shape, node, targets):
                    faults.append(Fault(f"targets disagree: {one} and {other}", found, node.text("source")))
            if found.status not in FAULTS:
                counts[target][found.status] += 1
                continue
            small, small_found = (shrunk(m, engines, source, grammar, shape, node, found) if shrink
                                  else (node, found))
            small_found.family = family(small, small_found)
            open_one = families.first(open_families or families.OPEN, small_found)
            counts[target]["open family" if open_one else found.status] += 1
            faults.append(Fault(small_found.family, small_found, node.text("source"),
                                open_one and f"open family: {open_one.name}"))
    return counts, faults


def regression_row(fault):
    found = fault.outcome
    return "\t".join((found.source, found.target, found.sql, found.reference.engine, found.reference.sql,
                      fault.family))


def regression_cases(path=REGRESSIONS):
    if not os.path.exists(path):
        return []
    with open(path) as table:
        rows = [line.rstrip("\n").split("\t") for line in table if line.strip() and not line.startswith("#")]
    return [tuple((row + [""] * 6)[:6]) for row in rows]


class _Fixed:
    """A recorded query: its two texts as they were written, no tree to shrink."""

    def __init__(self, sql, reference_sql):
        self.templates = (sql, reference_sql)

    def text(self, side="source"):
        return self.templates[base.SIDES.index(side)]


class _Recorded:
    def __init__(self, engine):
        self.engine = engine


def replay(m, engines, cases):
    """The outcome of each recorded case (source, target, sql, reference engine, reference sql,
    family)."""
    found = []
    for source, target, sql, engine, reference_sql, found_in in cases:
        data_change = len(statements(reference_sql)) > 1
        shape = base.Shape("recorded", sql, reference_sql, setup="t" if data_change else None, data_change=data_change)
        result = outcome(m, engines, source, _Recorded(engine), shape, _Fixed(sql, reference_sql), target)
        result.family = found_in
        found.append(result)
    return found
