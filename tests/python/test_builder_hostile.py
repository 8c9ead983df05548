"""Hostile values, names and fragments through every builder function and chain method, in every
dialect: each call either raises or writes SQL that reads back in that dialect as the statement
the same call writes for a harmless input, with the input standing where the harmless one stands."""
import math
import re
from collections import Counter
from pathlib import Path

import pytest

import _trelvane_sql as m
from builder_readback import MARK_NAME, MARK_TEXT, same_around

DIALECTS = m.dialects()

TEXT_VALUES = ["'", "''", '"', "`", "]", "\\", "\\'", "-- x", "a /* b", "*/", "; DROP TABLE t; --", "\x00",
               "a\x00b", "\ud800", "$$", "$t$ x $t$", "@x", "?", ":x", "%s", "{fn now()}", "café ✓ 日本", "\ufeff",
               "\n", "\r\n--", "", " "]
NUMBER_VALUES = [10**30, -10**30, 2**63, -2**63 - 1, 2**64 + 1, -(10**400), 0, -1, 1.5e300, -0.0, 1e-300]
REFUSED_NUMBERS = [math.nan, math.inf, -math.inf]


def reserved_words():
    """The reserved words of every dialect the writer knows, and the ones a reader takes as keywords."""
    root = Path(__file__).resolve().parents[2] / "library"
    words = set()
    text = (root / "generator/core/reserved_words.cpp").read_text().split("struct WordSet")[0]
    words.update(re.findall(r'"([a-z_][a-z_0-9]*)"', text))
    words.update(w.lower() for w in re.findall(r'\{"([A-Z_][A-Z_0-9]*)", *[A-Z]',
                                              (root / "tokens/tokenizer_config.cpp").read_text()))
    return sorted(words)


KEYWORDS = reserved_words()
# A dot splits a table or column name into its parts by design: none of these holds one.
NAMES = ["$$", "$t$", "@x", "@@x", "a\\b", "1t", "9", "tä", "日本", "*", "my col", 'a"b', "a`b", "a]b", "a'b",
         "-- x", "a /* b", "x; DROP TABLE t", "\ufeff", "a\x00b", "\ud800", "Select", "FROM", "%", "#t", "t#"]


def number_leaf(value):
    """The digits a number is written with, without its sign (a reader may take the sign for a
    negation of its own)."""
    return m.lit(value).sql().lstrip("-")


# ---- values ---------------------------------------------------------------------------------

# Every other constant in these calls is 42, which no hostile value is: a leaf is the value only
# where the value was put.
VALUE_CALLS = {
    "lit": lambda v: m.select(m.lit(v)).from_("t"),
    "convert": lambda v: m.select(m.convert(v)),
    "eq": lambda v: m.select("a").from_("t").where(m.col("a").eq(v)),
    "neq_gt": lambda v: m.select("a").from_("t").where(m.col("a").neq(v).and_(m.col("b").gt(v))),
    "like": lambda v: m.select("a").from_("t").where(m.col("a").like(v)),
    "ilike_rlike": lambda v: m.select("a").from_("t").where(m.col("a").ilike(v).or_(m.col("b").rlike(v))),
    "not_in": lambda v: m.select("a").from_("t").where(m.col("a").not_in(v, 42)),
    "isin": lambda v: m.select("a").from_("t").where(m.col("a").isin(v, 42)),
    "between": lambda v: m.select("a").from_("t").where(m.col("a").between(v, v)),
    "arithmetic": lambda v: m.select(m.col("a") + v, m.col("a") * v),
    "update": lambda v: m.update("t", {"c": v}, where=m.col("id").eq(v)),
    "set": lambda v: m.update("t", {"c": 42}).set_({"d": v}),
    "values": lambda v: m.insert("VALUES (42)", "t").values(v, 42),
    "merge": lambda v: m.merge_into("t").merge_using("s", "t.id = s.id").when_matched_update({"c": v})
    .when_not_matched_insert(["c"], (v,)),
    "case": lambda v: m.select(m.case().when(m.col("a").eq(v), m.lit(v)).else_(m.lit(v))),
    "func": lambda v: m.select(m.func("f", m.lit(v)), m._builder_builtin("coalesce", m.col("a"), m.lit(v))),
    "limit": lambda v: m.select("a").from_("t").limit(v),
    "offset": lambda v: m.select("a").from_("t").offset(v),
    "set_limit": lambda v: m.set_limit(m.parse_one("SELECT a FROM t"), v),
    "set_offset": lambda v: m.set_offset(m.parse_one("SELECT a FROM t ORDER BY a"), v),
    "set_order_by": lambda v: m.set_order_by(m.parse_one("SELECT a FROM t"), [m.lit(v), m.col("a").desc()]),
    "is_": lambda v: m.select("a").from_("t").where(m.col("a").is_(v)),
}


def value_mark(value):
    if isinstance(value, str):
        return MARK_TEXT
    negative = m.lit(value).sql().startswith("-")
    if isinstance(value, float):
        return -1.5 if negative else 1.5
    return -7777 if negative else 7777


@pytest.mark.parametrize("dialect", DIALECTS)
@pytest.mark.parametrize("call", list(VALUE_CALLS))
def test_values_stay_values(dialect, call):
    build = VALUE_CALLS[call]
    bad = []
    # A text count is a string literal by design, which not every reader takes as a count.
    texts = [] if call in ("limit", "offset", "set_limit", "set_offset") else TEXT_VALUES
    for value in texts + NUMBER_VALUES:
        mark = value_mark(value)
        given, marked = (number_leaf(value), number_leaf(mark)) if not isinstance(value, str) else (None, None)
        if same_around(m, build, value, mark, dialect, given, marked) is False:
            bad.append(value)
    assert bad == []


@pytest.mark.parametrize("call", list(VALUE_CALLS))
def test_nan_and_infinities_refused_everywhere(call):
    for value in REFUSED_NUMBERS:
        with pytest.raises(TypeError if call.startswith("set_l") or call == "set_offset" else m.TrelvaneError):
            VALUE_CALLS[call](value).sql()


@pytest.mark.parametrize("value", REFUSED_NUMBERS + [1.5e300, -0.0])
def test_floats_are_exact_or_refused(value):
    if math.isfinite(value):
        written = m.lit(value).sql()
        assert "e" not in written.lower() and float(written) == value
    else:
        with pytest.raises(m.TrelvaneError, match="NaN and infinite numbers have no SQL literal"):
            m.lit(value)


@pytest.mark.parametrize("value", [10**30, -10**30, 2**63, -2**63 - 1, -(10**400)])
def test_ints_keep_every_digit(value):
    for dialect in DIALECTS:
        back = m.parse_one(m.select(m.lit(value)).sql(dialect=dialect), dialect=dialect)
        assert str(abs(value)) in back.sql(), dialect


@pytest.mark.parametrize("call", ["limit", "offset", "set_limit", "set_offset"])
@pytest.mark.parametrize("count", [-1, -2**70, m.lit(-3)])
def test_negative_counts_refused_everywhere(call, count):
    if call.startswith("set_") and not isinstance(count, int):
        return
    with pytest.raises((m.TrelvaneError, ValueError, OverflowError)):
        VALUE_CALLS[call](count)


# ---- names ----------------------------------------------------------------------------------

# WINDOW names and LATERAL VIEW aliases are quoted as these are, but the readers take no quoted
# name there, so they cannot be read back to be compared.
NAME_CALLS = {
    "table_": lambda n: m.select("a").from_(m.table_(n)),
    "column": lambda n: m.select(m.column(n, table="t")).from_("t"),
    "col": lambda n: m.select(m.col(n)).from_("t").where(m.col(n).eq(1)).order_by(m.col(n)),
    "alias_": lambda n: m.select(m.alias_("a", n)).from_("t"),
    "as_": lambda n: m.select(m.col("a").as_(n)),
    "update": lambda n: m.update(n, {n: 1}),
    "delete": lambda n: m.delete(n, where="a = 1"),
    "insert": lambda n: m.insert("SELECT 1", n, columns=[n]),
    "insert_columns": lambda n: m.insert("VALUES (1)", "t").columns([n]),
    "merge": lambda n: m.merge_into(n).merge_using("s", "a = 1").when_not_matched_insert([n], (1,)),
    "subquery": lambda n: m.select("a").from_(m.select("a").from_("t").subquery(n)),
    "ctas": lambda n: m.select("a").from_("t").ctas(n),
    "rename_tables": lambda n: m.rename_tables(m.parse_one("SELECT t.a FROM t JOIN u ON t.id = u.id"), {"t": n}),
    "rename_update": lambda n: m.rename_tables(m.parse_one("UPDATE t SET a = 1 WHERE t.b = 2"), {"t": n}),
    "rename_delete": lambda n: m.rename_tables(m.parse_one("DELETE FROM t WHERE t.a = 1"), {"t": n}),
    "rename_insert": lambda n: m.rename_tables(m.parse_one("INSERT INTO t (a) SELECT a FROM u"), {"t": n}),
    "rename_merge": lambda n: m.rename_tables(
        m.parse_one("MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN DELETE"), {"t": n}),
    "set_": lambda n: m.update("t", {"c": 1}).set_({n: 2}),
}


@pytest.mark.parametrize("dialect", DIALECTS)
@pytest.mark.parametrize("call", list(NAME_CALLS))
def test_names_stay_names(dialect, call):
    build = NAME_CALLS[call]
    # A last part "*" is the star by design where a column is named.
    names = [n for n in NAMES if n != "*"] if call in ("col", "column") else NAMES
    # T-SQL writes a CTAS as SELECT * INTO t FROM (query) AS temp: a table named temp meets that alias.
    words = [w for w in KEYWORDS if not (call == "ctas" and w == "temp")]
    bad = [name for name in names + words if same_around(m, build, name, MARK_NAME, dialect) is False]
    assert bad == []


# Readers that drop or reshape a call's arguments whatever its name is written as: FIRST_VALUE,
# LAST_VALUE and ClickHouse's NTILE keep only the first of two, EXTRACT(a, b) reads as
# EXTRACT(a FROM b), CONVERT(a, b) takes b for a type, LAST_DAY(a, b) reads its unit as no column,
# and T-SQL reads IF(a) as the IF statement (MySQL's IF function cannot be written quoted).
READER_CALL_FAULTS = {"first_value", "last_value", "ntile", "extract", "convert", "last_day", "if"}

NOT_CALLS = {"column", "alias", "paren", "case", "cast", "literal", "boolean", "null", "interval", "exists", "star"}


def reads_as_the_call(name, columns, dialect):
    """None when the call is refused or its text does not read back; else whether it reads back as
    one call of the columns, with nothing around it."""
    try:
        text = m.select(m.func(name, *columns)).sql(dialect=dialect)
    except (m.TrelvaneError, UnicodeError):
        return None
    try:
        back = m.parse(text, dialect=dialect)
    except m.TrelvaneError:
        return None
    if len(back) != 1 or len(back[0].expressions) != 1:
        return False
    call = back[0].expressions[0]
    found = sorted(c.name for c in call.walk() if c.key == "column")
    return call.key not in NOT_CALLS and found == sorted(columns)


@pytest.mark.parametrize("dialect", DIALECTS)
def test_function_names_stay_one_call(dialect):
    """A function name never changes the statement: each argument count it reads back with is the
    call; a name that reads back with none was refused, or is a keyword written quoted."""
    bad = []
    for name in NAMES + KEYWORDS:
        verdicts = [reads_as_the_call(name, columns, dialect) for columns in ([], ["a"], ["a", "b"], ["a", "b", "c"])]
        if False in verdicts and name not in READER_CALL_FAULTS:
            bad.append(name)
    assert bad == []


@pytest.mark.parametrize("call", ["table_", "alias_", "as_", "delete", "ctas", "subquery", "insert"])
def test_star_is_a_name_there(call):
    back = m.parse_one(NAME_CALLS[call]("*").sql())
    assert not any(node.key == "star" for node in back.walk()) or call == "insert"


def test_qualify_tables_refuses_an_empty_db():
    with pytest.raises(ValueError, match="must not be empty"):
        m.qualify_tables(m.parse_one("SELECT a FROM t"), db="")


# ---- fragments ------------------------------------------------------------------------------

FRAGMENTS = ["a = 1, b = 2", "a = 1; DROP TABLE t", "a -- x", "a /* x */", "a) OR (1 = 1", "1) FROM u --",
             "a\x00", "x AS y", "(SELECT 1), 2", "a = 1 UNION SELECT 2", "\ud800", "INT) FROM t; --", "t AS u",
             "SELECT 1; DROP TABLE t", "SELECT 1 -- x", "t WHERE 1 = 1", "*/ DROP TABLE t /*", "INDEX(t i)",
             "u; DELETE FROM t", "VARCHAR(10)"]

FRAGMENT_CALLS = {
    "condition": lambda f: m.delete("t", where=m.condition(f)),
    "not_": lambda f: m.select("a").from_("t").where(m.not_(f)),
    "and_": lambda f: m.select("a").from_("t").where(m.and_(f, "c = 3")),
    "or_": lambda f: m.select("a").from_("t").where(m.or_("c = 3", f)),
    "where": lambda f: m.select("a").from_("t").where(f).where("c = 3"),
    "having": lambda f: m.select("a").from_("t").group_by("a").having(f),
    "func": lambda f: m.select(m.func("f", f)),
    "case": lambda f: m.select(m.case(f).when(f, f).else_(f)),
    "alias_": lambda f: m.select(m.alias_(f, "x")),
    "extract": lambda f: m.select(m.extract("year", f)),
    "join_on": lambda f: m.select("a").from_("t").join("u", on=f),
    "merge_on": lambda f: m.merge_into("t").merge_using("s", f).when_matched_delete(condition=f),
    "limit_node": lambda f: m.select("a").from_("t").limit(m.condition(f)),
    "update_where": lambda f: m.update("t", {"c": 1}, where=f),
    "qualify": lambda f: m.select("a").from_("t").qualify(f),
    "xor": lambda f: m.select("a").from_("t").where(m.col("a").xor(f)),
    "cast": lambda f: m.select(m.col("a").cast(f)),
    "order_by": lambda f: m.select("a").from_("t").order_by(f).sort_by(f),
    "group_by": lambda f: m.select("a").from_("t").group_by(f),
    "select": lambda f: m.select(f).from_("t"),
    "from_": lambda f: m.select("a").from_(f).join(f),
    "update_from": lambda f: m.update("t", {"c": 1}, from_=f),
    "union": lambda f: m.select("a").from_("t").union(f).intersect(f),
    "except_": lambda f: m.except_(f, "SELECT 1"),
    "insert": lambda f: m.insert(f, "t"),
    "query": lambda f: m.insert("VALUES (1)", "t").query(f),
    "hint": lambda f: m.select("a").from_("t").hint(f),
    "window": lambda f: m.select("a").from_("t").window("w", partition_by=(f,), order_by=(f,)),
}


def leaves(tree):
    """The columns and literal values of a tree, counted: a target may write a statement in a form
    of its own (DATEPART for EXTRACT, FROM SYS.DUMMY), never without one of them."""
    found = Counter()
    for node in tree.walk():
        if node.key == "column":
            found["column", node.name] += 1
        elif node.key == "literal":
            found["literal", node.to_dict()["literal"]["value"]] += 1
    return found


def uncommented(text):
    """The text without its block comments: a comment read back may be written twice (a reader's
    fault of its own), which changes no part of the statement."""
    return " ".join(re.sub(r"/\*.*?\*/", " ", text).split())


@pytest.mark.parametrize("dialect", DIALECTS)
@pytest.mark.parametrize("call", list(FRAGMENT_CALLS))
def test_fragments_whole_or_refused(dialect, call):
    """A fragment is used entirely or refused: what is written reads back as the tree built."""
    build = FRAGMENT_CALLS[call]
    try:
        m.parse(build(MARK_NAME if call not in ("union", "except_", "insert", "query") else "SELECT 1")
                .sql(dialect=dialect), dialect=dialect)
    except m.TrelvaneError:
        pytest.skip("the clause does not read back in this dialect whatever it holds")
    bad = []
    for fragment in FRAGMENTS:
        try:
            built = FRAGMENT_CALLS[call](fragment)
            text = built.sql(dialect=dialect)
        except (m.TrelvaneError, UnicodeError):
            continue
        try:
            back = m.parse(text, dialect=dialect)
        except m.TrelvaneError:
            bad.append(fragment)
            continue
        again = [t.sql(dialect=dialect) for t in back]
        if (len(back) != 1 or back[0].key != built.key or leaves(built) - leaves(back[0])
                or [uncommented(t) for t in again] != [uncommented(text)]):
            bad.append(fragment)
    assert bad == []


ONE_EXPRESSION_CALLS = ["condition", "not_", "and_", "or_", "where", "having", "func", "case", "alias_", "extract",
                        "join_on", "merge_on", "limit_node", "update_where", "qualify", "xor"]


def test_condition_lists_refused_with_the_setters_message():
    for call in (FRAGMENT_CALLS[name] for name in ONE_EXPRESSION_CALLS):
        with pytest.raises(m.TrelvaneError, match="a condition must be one expression, not a list"):
            call("a = 1, b = 2")
