"""The module's builder functions, the built-ins and the operator members: what each builds and
how each refuses what it cannot use."""
import decimal
import fractions

import pytest


def sql(node, dialect=None):
    return node.sql(dialect=dialect)


# The module's functions in the order they are registered (and listed in __all__).
FUNCTION_ORDER = [
    "select", "from_", "column", "col", "table_", "convert", "lit", "condition", "and_", "or_", "not_", "alias_",
    "func", "_builder_builtin", "extract", "case", "update", "delete", "insert", "merge_into", "union", "intersect",
    "except_", "transpile", "parse", "parse_one", "parse_data_type", "generate", "format_sql", "validate",
    "validate_with_schema", "optimize", "lineage", "lineage_with_schema", "lineage_at", "lineage_at_with_schema",
    "output_columns", "output_columns_with_schema", "source_tables", "openlineage_column_lineage",
    "openlineage_job_event", "openlineage_run_event", "analyze_query", "diff", "tokenize", "_reader_type_names",
    "annotate_types", "qualify_tables", "set_limit", "set_offset", "set_order_by", "rename_tables", "dialects",
    "version",
]


def test_functions_are_listed_in_module_order(m):
    present = [name for name in m.__all__ if name in FUNCTION_ORDER]
    assert present == [name for name in FUNCTION_ORDER if hasattr(m, name)]
    assert m.__all__[:5] == ["select", "from_", "column", "col", "table_"]
    assert m.select.__text_signature__ == "(*expressions, dialect=None, copy=True)"
    assert m.Expression.where.__text_signature__ == "($self, *expressions, append=True, dialect=None, copy=True)"


BUILT = [
    (lambda m: m.select("a, b", "c"), "SELECT a, b, c"),
    (lambda m: m.select(), "SELECT"),
    (lambda m: m.from_("t"), "SELECT FROM t"),
    (lambda m: m.and_("a"), "a"),
    (lambda m: m.and_("a", "b", "c"), "a AND b AND c"),
    (lambda m: m.or_("a", m.col("b"), wrap=False), "a OR b"),
    (lambda m: m.not_("x = 1"), "NOT x = 1"),
    (lambda m: m.alias_("a + 1", "total"), "a + 1 AS total"),
    (lambda m: m.alias_("a", "my total"), 'a AS "my total"'),
    (lambda m: m.func("f", "a + b", 1), "F(a + b, 1)"),
    (lambda m: m.func("select", "a"), '"select"(a)'),
    (lambda m: m.lit(10**30), "1000000000000000000000000000000"),
    (lambda m: m.lit(-2**63 - 1), "-9223372036854775809"),
    (lambda m: m.lit(-2**63), "-9223372036854775808"),
    (lambda m: m.select("a").from_(m.table_("from")), 'SELECT a FROM "from"'),
    (lambda m: m.update("t", {"select": 1}), 'UPDATE t SET "select" = 1'),
    (lambda m: m.insert("SELECT 1", "t", columns=["from"]), 'INSERT INTO t ("from") SELECT 1'),
    (lambda m: m.select("a").from_(m.select("a").subquery("where")), 'SELECT a FROM (SELECT a) AS "where"'),
    (lambda m: m.delete("*"), 'DELETE FROM "*"'),
    (lambda m: m.select(m.col("t.*")), "SELECT t.*"),
    (lambda m: m.col("b").is_(None), "b IS NULL"),
    (lambda m: m.col("b").is_(False), "b IS FALSE"),
    (lambda m: m.extract("dow", "d"), "EXTRACT(DOW FROM d)"),
    (lambda m: m.case(), "CASE END"),
    (lambda m: m.case("x").when("1", "'one'").else_("'many'"), "CASE x WHEN 1 THEN 'one' ELSE 'many' END"),
    (lambda m: m.condition("abc"), "abc"),
    (lambda m: m.lit("abc"), "'abc'"),
    (lambda m: m.lit(True), "TRUE"),
    (lambda m: m.lit(None), "NULL"),
    (lambda m: m.lit(1.5), "1.5"),
    (lambda m: m.lit(2.0), "2"),
    (lambda m: m.lit(-5), "-5"),
    (lambda m: m.lit(2**70), "1180591620717411303424"),
    (lambda m: m.lit(decimal.Decimal("1.5")), "1.5"),
    (lambda m: m.lit(fractions.Fraction(1, 4)), "0.25"),
    (lambda m: m.convert("x", copy=False), "'x'"),
    (lambda m: m.col("t.c"), "t.c"),
    (lambda m: m.col("a.b.c"), "a.b.c"),
    (lambda m: m.col("my col"), '"my col"'),
    (lambda m: m.table_("c.s.t"), "c.s.t"),
    (lambda m: m.update("t", {"x": "y", "my col": 1}, where="id = 1"), "UPDATE t SET x = 'y', \"my col\" = 1 WHERE id = 1"),
    (lambda m: m.update("t", {"x": 1}, from_="s"), "UPDATE t SET x = 1 FROM s"),
    (lambda m: m.delete("s.t", where="id = 1"), "DELETE FROM s.t WHERE id = 1"),
    (lambda m: m.insert("VALUES (1, 'a')", "t", columns=["a", "b"]), "INSERT INTO t (a, b) VALUES (1, 'a')"),
    (lambda m: m.insert(m.select("1"), "t", columns=("x y",)), 'INSERT INTO t ("x y") SELECT 1'),
    (lambda m: m.merge_into("t"), "MERGE INTO t USING NULL "),
    (lambda m: m.union("SELECT 1", "SELECT 2"), "SELECT 1 UNION SELECT 2"),
    (lambda m: m.union("SELECT 1", "SELECT 2", distinct=False), "SELECT 1 UNION ALL SELECT 2"),
    (lambda m: m.intersect("SELECT 1", m.select("2")), "SELECT 1 INTERSECT SELECT 2"),
    (lambda m: m.except_("SELECT 1", "SELECT 2"), "SELECT 1 EXCEPT SELECT 2"),
]


@pytest.mark.parametrize("build, expected", BUILT)
def test_builder_functions(m, build, expected):
    assert sql(build(m)) == expected


def test_kinds_and_equality(m):
    assert m.col("t.c") == m.column("c", "t")
    assert m.column("c").args["table"] is None
    assert m.union("SELECT 1", "SELECT 2").kind == "union"
    assert m.except_("SELECT 1", "SELECT 2").kind == "except"
    assert m._builder_builtin("count", "a").kind == "count"
    assert m.lit(True).kind == "boolean"
    assert m.lit(2**63).kind == "literal"  # a float value, written in full
    assert m.and_("a", "b") == m.and_("a", "b", wrap=False)


REFUSED = [
    (lambda m: m.and_(), ValueError, "at least one expression is required"),
    (lambda m: m.lit([1]), TypeError, "unsupported builder expression input: list"),
    (lambda m: m.lit(b"x"), TypeError, "unsupported builder expression input: bytes"),
    (lambda m: m.lit({}), TypeError, "unsupported builder expression input: dict"),
    (lambda m: m.condition("a", copy=False), NotImplementedError,
     "copy=False is not supported; Trelvane builder expressions are immutable"),
    (lambda m: m.delete("t", where=[1], copy=False), NotImplementedError, "copy=False is not supported"),
    (lambda m: m.union("SELECT 1", [1], copy=False), NotImplementedError, "copy=False is not supported"),
    (lambda m: m.convert(1, copy=None), TypeError, "argument 'copy'"),
    (lambda m: m.and_("a", wrap=1), TypeError, "argument 'wrap'"),
    (lambda m: m._builder_builtin("COUNT", "a"), ValueError, "unknown builder function: COUNT"),
    (lambda m: m.not_("a", dialect="nope"), "TrelvaneError", "Invalid input: unknown dialect: nope"),
    (lambda m: m.select("a +"), "ParseError", "Parse error at line 1"),
    (lambda m: m.select("a FROM t"), "TrelvaneError", "SQL expression fragment holds more than expressions"),
    (lambda m: m.select("1; SELECT 2"), "TrelvaneError", "SQL fragment holds more than one statement"),
    (lambda m: m.select("DELETE FROM t"), "TrelvaneError", "SQL expression fragment holds more than expressions"),
    (lambda m: m.union(m.col("a"), "SELECT 1"), "TrelvaneError", "set operations require query expressions"),
    (lambda m: m.union("SELECT 1", "SELECT 1; SELECT 2"), "TrelvaneError",
     "builder SQL must contain exactly one statement"),
    (lambda m: m.insert("SELECT 1; SELECT 2", "t"), "TrelvaneError", "builder SQL must contain exactly one statement"),
    (lambda m: m.insert("a", "t"), "TrelvaneError", "insert query requires a query expression"),
    (lambda m: m.insert(m.col("a"), "t"), "TrelvaneError", "insert query requires a query expression"),
    (lambda m: m.insert("VALUES (1)", "t", columns="a"), TypeError, "argument 'columns'"),
    (lambda m: m.insert("VALUES (1)", "t", columns=[1]), TypeError, "argument 'columns'"),
    (lambda m: m.update("t", [("x", 1)]), TypeError, "argument 'properties'"),
    (lambda m: m.update("t", {1: 2}), TypeError, "'int' object is not an instance of 'str'"),
    (lambda m: m.update("t", {"x": 1}, from_="s WHERE 1 = 1"), "TrelvaneError",
     "FROM fragment holds more than table sources"),
    (lambda m: m.delete("t", where="id = 1, tenant = 7"), "TrelvaneError", "a condition must be one expression"),
    (lambda m: m.update("t", {"x": 1}, where="id = 1, tenant = 7"), "TrelvaneError",
     "a condition must be one expression"),
    (lambda m: m.delete("a.b.c.d"), "TrelvaneError", "table name has more than three parts: a.b.c.d"),
    # A fragment in a position that takes one expression is used whole or refused.
    (lambda m: m.condition("a = 1, b = 2"), "TrelvaneError", "a condition must be one expression, not a list"),
    (lambda m: m.not_("a = 1, b = 2"), "TrelvaneError", "a condition must be one expression, not a list"),
    (lambda m: m.and_("a = 1, b = 2", "c = 3"), "TrelvaneError", "a condition must be one expression, not a list"),
    (lambda m: m.or_("c = 3", "a = 1, b = 2"), "TrelvaneError", "a condition must be one expression, not a list"),
    (lambda m: m.delete("t", where=m.condition("a = 1, b = 2")), "TrelvaneError", "a condition must be one"),
    (lambda m: m.func("f", "1, 2"), "TrelvaneError", "a condition must be one expression, not a list"),
    (lambda m: m.alias_("a, b", "x"), "TrelvaneError", "a condition must be one expression, not a list"),
    (lambda m: m.extract("year", "a, b"), "TrelvaneError", "a condition must be one expression, not a list"),
    (lambda m: m.case("a, b"), "TrelvaneError", "a condition must be one expression, not a list"),
    (lambda m: m.case().when("a, b", "1"), "TrelvaneError", "a condition must be one expression, not a list"),
    (lambda m: m.case().when("a", "1, 2"), "TrelvaneError", "a condition must be one expression, not a list"),
    (lambda m: m.case().when("a", "1").else_("1, 2"), "TrelvaneError", "a condition must be one expression"),
    (lambda m: m.select("a").from_("t").join("u", on="a = 1, b = 2"), "TrelvaneError", "a condition must be one"),
    (lambda m: m.select("a").from_("t").lateral_view("explode(x), y"), "TrelvaneError", "a condition must be one"),
    (lambda m: m.col("a").eq(m.condition("1, 2")), "TrelvaneError", "a condition must be one expression"),
    # Type texts, function names and fields are one thing each.
    (lambda m: m.col("a").cast("INT) FROM t; DROP TABLE u; --"), "TrelvaneError", "a cast type must be one data type"),
    (lambda m: m.col("a").cast("t AS u"), "TrelvaneError", "a cast type must be one data type: t AS u"),
    (lambda m: m.col("a").cast("NOT A TYPE"), "TrelvaneError", "a cast type must be one data type"),
    (lambda m: m.func("a.b", "x"), "TrelvaneError", "a function name must be one plain name: a.b"),
    (lambda m: m.func("\ufeff", "x"), "TrelvaneError", "a function name must be one plain name"),
    (lambda m: m.func("f(1) OR g", "x"), "TrelvaneError", "a function name must be one plain name"),
    (lambda m: m.extract("year FROM b) --", "a"), "TrelvaneError", "an EXTRACT field must be one plain word"),
    # Empty names.
    (lambda m: m.table_(""), "TrelvaneError", "a table name must not have an empty part"),
    (lambda m: m.col("t."), "TrelvaneError", "a column name must not have an empty part: t."),
    (lambda m: m.alias_("a", ""), "TrelvaneError", "a name must not be empty"),
    (lambda m: m.select("a").subquery(""), "TrelvaneError", "a name must not be empty"),
    (lambda m: m.insert("SELECT 1", "t", columns=[""]), "TrelvaneError", "a name must not be empty"),
    (lambda m: m.update("t", {"": 1}), "TrelvaneError", "a name must not be empty"),
    # Values IS cannot take; counts below zero.
    (lambda m: m.col("b").is_(-1), "TrelvaneError", "IS takes NULL, TRUE or FALSE"),
    (lambda m: m.col("b").is_("NULL"), "TrelvaneError", "IS takes NULL, TRUE or FALSE"),
    (lambda m: m.select("a").limit(-1), "TrelvaneError", "limit count must not be negative"),
    (lambda m: m.select("a").limit(m.lit(-5)), "TrelvaneError", "limit count must not be negative"),
    (lambda m: m.select("a").offset(-1), "TrelvaneError", "offset count must not be negative"),
    (lambda m: m.select("a").union("SELECT b").limit(-2**70), "TrelvaneError", "limit count must not be negative"),
    (lambda m: m.lit(float("nan")), "TrelvaneError", "NaN and infinite numbers have no SQL literal"),
    (lambda m: m.lit(float("-inf")), "TrelvaneError", "NaN and infinite numbers have no SQL literal"),
    (lambda m: m.from_("t1 WHERE x"), "TrelvaneError", "FROM fragment holds more than table sources"),
    (lambda m: m.select("a" * 17_000_000), "ParseError", "E_GUARD_INPUT_TOO_LARGE"),
    (lambda m: m.select(" + ".join(["a"] * 100_000)), "ParseError", "E_GUARD_AST_DEPTH_EXCEEDED"),
]


@pytest.mark.parametrize("call, error, text", REFUSED)
def test_refusals(m, call, error, text):
    error = getattr(m, error) if isinstance(error, str) else error
    with pytest.raises(error) as caught:
        call(m)
    assert text in str(caught.value)
    assert type(caught.value) is error


BUILTIN_ARITY = [
    ("count", 2, "Count expects 1 argument(s), got 2"),
    ("count_star", 1, "CountStar expects 0 argument(s), got 1"),
    ("substring", 4, "Substring expects 2 or 3 arguments, got 4"),
    ("round", 0, "Round expects 1 or 2 arguments, got 0"),
    ("concat_ws", 0, "ConcatWs expects at least one argument"),
    ("rank", 1, "Rank expects 0 argument(s), got 1"),
    ("null_if", 1, "NullIf expects 2 argument(s), got 1"),
]


@pytest.mark.parametrize("name, count, message", BUILTIN_ARITY)
def test_builtin_arity(m, name, count, message):
    with pytest.raises(m.TrelvaneError) as caught:
        m._builder_builtin(name, *["a"] * count)
    assert str(caught.value) == "Invalid input: " + message


BUILTINS = [
    ("count", ("a",), "COUNT(a)"), ("count_star", (), "COUNT(*)"), ("count_distinct", ("a",), "COUNT(DISTINCT a)"),
    ("sum", ("a",), "SUM(a)"), ("avg", ("a",), "AVG(a)"), ("min", ("a",), "MIN(a)"), ("max", ("a",), "MAX(a)"),
    ("upper", ("a",), "UPPER(a)"), ("lower", ("a",), "LOWER(a)"), ("length", ("a",), "LENGTH(a)"),
    ("trim", ("a",), "TRIM(a)"), ("ltrim", ("a",), "LTRIM(a)"), ("rtrim", ("a",), "RTRIM(a)"),
    ("substring", ("a", 1, 2), "SUBSTRING(a, 1, 2)"), ("replace", ("a", "'x'", "'y'"), "REPLACE(a, 'x', 'y')"),
    ("concat_ws", ("'-'",), "CONCAT_WS('-')"), ("coalesce", (), "COALESCE()"), ("coalesce", ("a", 0), "COALESCE(a, 0)"),
    ("null_if", ("a", 0), "NULLIF(a, 0)"), ("abs", ("a",), "ABS(a)"), ("round", ("a",), "ROUND(a)"),
    ("round", ("a", 2), "ROUND(a, 2)"), ("floor", ("a",), "FLOOR(a)"), ("ceil", ("a",), "CEIL(a)"),
    ("power", ("a", 2), "POWER(a, 2)"), ("sqrt", ("a",), "SQRT(a)"), ("greatest", ("a", "b"), "GREATEST(a, b)"),
    ("least", ("a", "b"), "LEAST(a, b)"), ("current_date", (), "CURRENT_DATE"), ("row_number", (), "ROW_NUMBER()"),
    ("rank", (), "RANK()"), ("dense_rank", (), "DENSE_RANK()"),
]


@pytest.mark.parametrize("name, args, expected", BUILTINS)
def test_builtins(m, name, args, expected):
    assert sql(m._builder_builtin(name, *args)) == expected


def test_builtins_are_the_nodes_parsing_makes(m):
    for name, args, text in [("length", ("a",), "LENGTH(a)"), ("upper", ("a",), "UPPER(a)"),
                             ("coalesce", ("a", 0), "COALESCE(a, 0)")]:
        assert m._builder_builtin(name, *args) == m.parse_one("SELECT " + text).expressions[0], name
    assert sql(m.select(m._builder_builtin("length", "a")), "tsql") == "SELECT LEN(a)"


OPERATORS = [
    (lambda c: c.eq("x"), "a = 'x'"),
    (lambda c: c.eq(None), "a = NULL"),
    (lambda c: c.is_(None), "a IS NULL"),
    (lambda c: c.and_("x > 1"), "a AND x > 1"),
    (lambda c: c & "x > 1", "a AND 'x > 1'"),
    (lambda c: c.xor("b"), "a XOR b"),
    (lambda c: c.neq(1), "a <> 1"),
    (lambda c: c.lte(1), "a <= 1"),
    (lambda c: c.like("a%"), "a LIKE 'a%'"),
    (lambda c: c.ilike("a%"), "a ILIKE 'a%'"),
    (lambda c: c.rlike("a.*"), "REGEXP_LIKE(a, 'a.*')"),
    (lambda c: c.between(1, "z"), "a BETWEEN 1 AND 'z'"),
    (lambda c: c.isin(), "a IN ()"),
    (lambda c: c.isin(1, "a", None), "a IN (1, 'a', NULL)"),
    (lambda c: c.not_in(1), "NOT a IN (1)"),
    (lambda c: c.as_("total"), "a AS total"),
    (lambda c: c.as_("*"), 'a AS "*"'),
    (lambda c: c.as_("Select"), 'a AS "Select"'),
    (lambda c: c.as_("ü"), 'a AS "ü"'),
    (lambda c: c.cast(" varchar "), "CAST(a AS VARCHAR)"),
    (lambda c: c.not_(), "NOT a"),
    (lambda c: ~c, "NOT a"),
    (lambda c: -c, "-a"),
    (lambda c: c.is_null(), "a IS NULL"),
    (lambda c: c.is_not_null(), "NOT a IS NULL"),
    (lambda c: c.asc(), "a ASC"),
    (lambda c: c.desc(), "a DESC"),
    (lambda c: c + 1, "a + 1"),
    (lambda c: c + "x", "a + 'x'"),
    (lambda c: c - 1.5, "a - 1.5"),
    (lambda c: c * c, "a * a"),
    (lambda c: c / 2, "a / 2"),
    (lambda c: c % 2, "a % 2"),
    (lambda c: c | True, "a OR TRUE"),
    (lambda c: c ^ 1, "a XOR 1"),
]


@pytest.mark.parametrize("build, expected", OPERATORS)
def test_operators(m, build, expected):
    a = m.col("a")
    assert sql(build(a)) == expected
    assert a == m.col("a")  # the receiver is unchanged


def test_operator_kinds(m):
    a = m.col("a")
    assert a.ilike("x").kind == "i_like" and a.rlike("x").kind == "regexp_like"
    assert a.is_null().kind == "is" and a.is_not_null().kind == "not"
    assert a.asc().args["explicit_asc"] is True and a.desc().args["desc"] is True
    assert (a + 1) is not (a + 1) and (a + 1) == (a + 1)


def test_python_operator_rules(m):
    a = m.col("a")
    with pytest.raises(TypeError, match="unsupported operand"):
        1 + a
    with pytest.raises(TypeError, match="unsupported builder expression input: object"):
        a + object()
    with pytest.raises(TypeError, match="unsupported builder expression input: list"):
        a.between([1], {})
    with pytest.raises(TypeError):
        a < a
    with pytest.raises(TypeError, match="unhashable"):
        hash(a)
    with pytest.raises(TypeError, match="argument 'alias'"):
        a.as_(1)
    assert (a == 1) is False and (a != 1) is True
    assert m.parse_one("SELECT x FROM t") == m.parse_one("SELECT x FROM t")
    assert m.parse_one("SELECT x FROM t") != m.parse_one("SELECT y FROM t")


def test_inputs_are_copied(m):
    a = m.parse_one("SELECT x FROM t")
    where = m.col("x").gt(1)
    built = a.where(where)
    assert sql(a) == "SELECT x FROM t" and sql(where) == "x > 1"
    assert sql(built) == "SELECT x FROM t WHERE x > 1" and built.parent is None
    inner = a.find("column")
    assert sql(m.not_(inner)) == "NOT x" and m.not_(inner).parent is None


def test_dict_changed_during_conversion(m):
    class Shrinks:
        def __init__(self, d):
            self.d = d

        def __index__(self):
            self.d.clear()
            return 1

    d = {}
    d["a"] = Shrinks(d)
    d["b"] = 2
    with pytest.raises(RuntimeError, match="dictionary changed size during iteration"):
        m.update("t", d)
    d = {}
    d["a"] = Shrinks(d)
    d["b"] = 2
    with pytest.raises(RuntimeError, match="dictionary changed size during iteration"):
        m.merge_into("t").merge_using("s", "1 = 1").when_matched_update(d)


def test_index_and_float_protocols(m):
    class Index:
        def __index__(self):
            return 7

    class Floaty:
        def __float__(self):
            return 0.25

    assert sql(m.lit(Index())) == "7"
    assert sql(m.lit(Floaty())) == "0.25"
