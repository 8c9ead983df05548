"""validate and validate_with_schema: coded findings with positions, never an exception for bad SQL."""

import dataclasses
import glob
import os
import sys

import pytest

import _trelvane_sql as m

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "fixtures"))
from tpch_schema import TPCH_SCHEMA  # noqa: E402

TPCH_DIR = os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "corpus", "tpch")
TPCH_FILES = sorted(glob.glob(os.path.join(TPCH_DIR, "*.sql")))

SCHEMA = {
    "tables": [
        {"name": "t", "columns": [{"name": "a", "type": "INT"}, {"name": "id", "type": "INT"}]},
        {"name": "u", "columns": [{"name": "a", "type": "INT"}, {"name": "id", "type": "INT"}]},
    ]
}


def findings(result):
    """(code, message, severity, line, start offset) of each finding."""
    return [(e.code, e.message, e.severity, e.line, e.start) for e in result.errors]


# ---- validate -------------------------------------------------------------------------

W001 = "SELECT * is discouraged; specify columns explicitly for better performance and maintainability"
W003 = "DISTINCT with ORDER BY: ensure ORDER BY columns are in SELECT list"
W004 = "LIMIT without ORDER BY produces non-deterministic results"
UNGROUPED = "Column must be grouped or used in an aggregate function"
E231 = "Aggregate function is not allowed in this clause or inside another aggregate"
E232 = "Window function is not allowed in this clause or inside another aggregate/window function"


@pytest.mark.parametrize(
    "sql, dialect, expected",
    [
        ("SELECT a FROM t", "generic", []),
        ("SELECT * FROM t", "generic", [("W001", W001, "warning")]),
        ("SELECT *, * FROM t", "generic", [("W001", W001, "warning")]),
        ("SELECT DISTINCT a FROM t ORDER BY a", "generic", [("W003", W003, "warning")]),
        ("SELECT a FROM t LIMIT 5", "generic", [("W004", W004, "warning")]),
        ("SELECT a FROM t ORDER BY a LIMIT 5", "generic", []),
        ("SELECT a, COUNT(*) FROM t", "generic", [("E230", UNGROUPED, "error")]),
        ("SELECT a, COUNT(*) FROM t", "mysql", [("W002", UNGROUPED, "warning")]),
        ("SELECT a, b FROM t GROUP BY a", "generic", [("E230", UNGROUPED, "error")]),
        ("SELECT a, b FROM t GROUP BY a", "postgres", [("W002", UNGROUPED, "warning")]),
        ("SELECT a + b FROM t GROUP BY a + b", "generic", []),
        ("SELECT a AS x FROM t GROUP BY x", "generic", []),
        ("SELECT a, COUNT(*) FROM t GROUP BY 1", "generic", []),
        ("SELECT SUM(x) FROM t WHERE SUM(x) > 1", "generic", [("E231", E231, "error")]),
        ("SELECT SUM(SUM(x)) FROM t", "generic", [("E231", E231, "error")]),
        ("SELECT ROW_NUMBER() OVER () FROM t WHERE ROW_NUMBER() OVER () > 1", "generic", [("E232", E232, "error")]),
        ("SELECT SUM(x) OVER (ORDER BY SUM(y)) FROM t GROUP BY x", "generic", []),
    ],
)
def test_semantic_rules(sql, dialect, expected):
    result = m.validate(sql, dialect, semantic=True)
    assert [(e.code, e.message, e.severity) for e in result.errors] == expected
    assert result.valid == all(s == "warning" for _, _, s in expected)


def test_ungrouped_column_points_at_the_column():
    (error,) = m.validate("SELECT a, b FROM t GROUP BY a", semantic=True).errors
    assert (error.line, error.col, error.start, error.end) == (1, 12, 10, 11)


def test_valid_sql_without_semantic_rules_has_no_findings():
    result = m.validate("SELECT * FROM t LIMIT 1")
    assert result.valid and result.errors == [] and bool(result)


def test_syntax_error_is_the_only_finding():
    result = m.validate("SELECT FROM WHERE", semantic=True)
    assert not result.valid and not result
    assert [(e.code, e.line, e.col) for e in result.errors] == [("E003", 1, 12)]


def test_strict_syntax_trailing_comma_has_line_and_col_only():
    (error,) = m.validate("SELECT a, FROM t", strict_syntax=True).errors
    assert error.code == "E005"
    assert error.message == "Trailing comma before FROM is not allowed in strict syntax mode"
    assert (error.line, error.col, error.start, error.end) == (1, 10, None, None)


def test_findings_of_statements_come_in_order():
    result = m.validate("SELECT a FROM t LIMIT 1; SELECT * FROM t", semantic=True)
    assert [e.code for e in result.errors] == ["W004", "W001"]


# ---- validate_with_schema: references -------------------------------------------------


@pytest.mark.parametrize(
    "sql, kwargs, expected",
    [
        ("SELECT a FROM t", {}, []),
        ("SELECT b FROM t", {}, [("E201", "Unknown column 'b' in table 't'", "error", 1, 7)]),
        ("SELECT Zz FROM t", {}, [("E201", "Unknown column 'zz' in table 't'", "error", 1, 7)]),
        ("SELECT x.a FROM t", {}, [("E222", "Unknown table or alias 'x' referenced by column 'a'", "error", 1, 7)]),
        ("SELECT t.a FROM t AS v", {}, [("E222", "Unknown table or alias 't' referenced by column 'a'", "error", 1, 7)]),
        ("SELECT v.b FROM t AS v", {}, [("E201", "Unknown column 'b' in table 't'", "error", 1, 9)]),
        ("SELECT a FROM missing_t", {}, [("E200", "Unknown table 'missing_t'", "error", 1, 14)]),
        ("SELECT a FROM s.missing_t", {}, [("E200", "Unknown table 's.missing_t'", "error", 1, 16)]),
        ("SELECT a FROM missing_t", {"strict": False}, [("E200", "Unknown table 'missing_t'", "warning", 1, 14)]),
        ("SELECT a FROM t, x", {}, [("E200", "Unknown table 'x'", "error", 1, 17)]),
        (
            "SELECT nope FROM t JOIN u ON t.id = u.id",
            {},
            [("E201", "Unknown column 'nope' (not found in any referenced table)", "error", 1, 7)],
        ),
        ("SELECT a FROM t JOIN u ON t.id = u.id", {}, []),
        (
            "SELECT a FROM t JOIN u ON t.id = u.id",
            {"check_references": True},
            [("E221", "Ambiguous unqualified column 'a' found in 2 referenced tables", "error", 1, 7)],
        ),
        (
            "SELECT a FROM t JOIN u ON t.id = u.id",
            {"check_references": True, "strict": False},
            [("W222", "Ambiguous unqualified column 'a' found in 2 referenced tables", "warning", 1, 7)],
        ),
        ("SELECT a FROM t JOIN u USING (a)", {"check_references": True}, []),
        ("WITH c AS (SELECT 1 AS x) SELECT x FROM C", {}, []),
        ("SELECT a FROM t WHERE EXISTS (SELECT 1 FROM u WHERE u.id = t.a)", {}, []),
        ("SELECT a AS k FROM t ORDER BY k", {}, []),
        ("SELECT nope", {}, [("E201", "Unknown column 'nope' (not found in any referenced table)", "error", 1, 7)]),
        ("SELECT a", {}, []),
        ("INSERT INTO t (a, zz) VALUES (1, 2)", {}, [("E201", "Unknown column 'zz' in table 't'", "error", 1, 18)]),
        ("INSERT INTO t VALUES (x)", {}, [("E201", "Unknown column 'x' in INSERT VALUES", "error", 1, 22)]),
        ("UPDATE t SET nope = 1", {"strict": False}, [("E201", "Unknown column 'nope' in table 't'", "warning", 1, 13)]),
        ("SELECT * FROM t JOIN u", {"check_references": True}, [("W220", "Potential cartesian join: JOIN without ON/USING condition", "warning", 0, None)]),
        ("SELECT * FROM t NATURAL JOIN u", {"check_references": True}, []),
        ("DROP TABLE unknown_t", {}, [("E200", "Unknown table 'unknown_t'", "error", 1, 11)]),
        ("DROP TABLE t, gone", {}, [("E200", "Unknown table 'gone'", "error", 1, 14)]),
        ("CREATE TABLE new_t (a INT)", {}, []),
    ],
)
def test_reference_checks(sql, kwargs, expected):
    result = m.validate_with_schema(sql, SCHEMA, **kwargs)
    assert findings(result) == expected
    assert result.valid == all(f[2] == "warning" for f in expected)


def test_schema_strict_false_makes_findings_warnings_unless_overridden():
    schema = dict(SCHEMA, strict=False)
    assert m.validate_with_schema("SELECT a FROM nope", schema).valid
    assert not m.validate_with_schema("SELECT a FROM nope", schema, strict=True).valid


def test_syntax_error_ends_schema_validation():
    result = m.validate_with_schema("SELECT FROM WHERE", SCHEMA, check_references=True)
    assert [e.code for e in result.errors] == ["E003"]


# ---- type checks: set operations and the function catalog -----------------------------

CATALOG = {"functions": [{"name": "foo", "signatures": [{"minArity": 1, "maxArity": 2}]}]}


@pytest.mark.parametrize(
    "sql, catalog, expected",
    [
        ("SELECT 1, 2 UNION SELECT 3", None, [("E216", "UNION operands return different column counts: left 2, right 1")]),
        ("SELECT 1 UNION SELECT 2", None, []),
        # A star next to a set operation stands for the schema's columns; unknown ones leave the shape open.
        ("SELECT * FROM t UNION SELECT 1", None, [("E216", "UNION operands return different column counts: left 2, right 1")]),
        ("SELECT * FROM nope UNION SELECT 1", None, [("E200", "Unknown table 'nope'")]),
        ("SELECT foo(1, 2, 3)", CATALOG, [("E203", "Invalid arity for function 'foo': got 3, expected 1..2")]),
        ("SELECT FOO(1)", CATALOG, []),
        ("SELECT bar(1)", CATALOG, [("E202", "Unknown function 'bar' for dialect Generic")]),
        ("SELECT SUBSTRING('abc', 1)", CATALOG, []),
        (
            "SELECT foo()",
            {"functions": [{"name": "foo", "signatures": [{"minArity": 2, "maxArity": 2}, {"minArity": 1}, {"minArity": 3, "maxArity": 4}]}]},
            [("E203", "Invalid arity for function 'foo': got 0, expected 2, 1+, 3..4")],
        ),
    ],
)
def test_type_checks(sql, catalog, expected):
    result = m.validate_with_schema(sql, SCHEMA, check_types=True, function_catalog=catalog)
    assert [(e.code, e.message) for e in result.errors] == expected


def test_unknown_function_names_the_dialect_and_is_a_warning_when_lenient():
    (error,) = m.validate_with_schema("SELECT bar(1)", SCHEMA, "postgres", check_types=True, strict=False,
                                      function_catalog=CATALOG).errors
    assert (error.code, error.severity, error.message) == ("E202", "warning", "Unknown function 'bar' for dialect PostgreSQL")


def test_sensitive_catalog_names_match_exactly():
    catalog = {"functions": [{"name": "myFunc", "nameCase": "sensitive", "signatures": [{"minArity": 0}]}]}
    assert m.validate_with_schema("SELECT myFunc()", SCHEMA, check_types=True, function_catalog=catalog).valid
    assert not m.validate_with_schema("SELECT MYFUNC()", SCHEMA, check_types=True, function_catalog=catalog).valid


# ---- TPC-H ----------------------------------------------------------------------------


@pytest.mark.parametrize("path", TPCH_FILES, ids=os.path.basename)
def test_tpch_queries_validate_clean(path):
    sql = open(path).read()
    result = m.validate_with_schema(sql, TPCH_SCHEMA, "spark", check_references=True, check_types=True)
    assert result.errors == [] and result.valid


def _position(sql, offset):
    line = sql.count("\n", 0, offset) + 1
    col = offset - (sql.rfind("\n", 0, offset) + 1) + 1
    return line, col


@pytest.mark.parametrize(
    "name, wrong, code, message",
    [
        ("q03.sql", "l_shipdate", "E201", "Unknown column 'l_shipdatx' (not found in any referenced table)"),
        ("q06.sql", "l_discount", "E201", "Unknown column 'l_discounx' in table 'lineitem'"),
        ("q01.sql", "lineitem", "E200", "Unknown table 'lineitex'"),
        ("q14.sql", "part", "E200", "Unknown table 'parx'"),
    ],
)
def test_tpch_misspelling_reports_exactly_that_reference(name, wrong, code, message):
    sql = open(os.path.join(TPCH_DIR, name)).read()
    # The last occurrence, so the misspelled name stands where the query uses it.
    offset = sql.rindex(wrong) if code == "E201" else sql.index("\t" + wrong) + 1
    bad = sql[:offset] + wrong[:-1] + "x" + sql[offset + len(wrong):]
    result = m.validate_with_schema(bad, TPCH_SCHEMA, "spark")
    assert [(e.code, e.message, e.line, e.start) for e in result.errors] == [
        (code, message, _position(bad, offset)[0], offset)
    ]
    assert not result.valid


# ---- arguments ------------------------------------------------------------------------

SCHEMA_PREFIX = "Invalid schema object (expected ValidationSchema shape): "


@dataclasses.dataclass
class Table:
    name: str
    columns: list


@pytest.mark.parametrize(
    "schema, message",
    [
        ({}, "missing field `tables`"),
        ([], "unexpected type: 'list' object is not an instance of 'Mapping'"),
        (None, "unexpected type: 'None' is not an instance of 'Mapping'"),
        ({"Tables": []}, "unknown field `Tables`, expected `tables` or `strict`"),
        ({"tables": [{"columns": []}]}, "missing field `name`"),
        (
            {"tables": [{"name": "t", "columns": [{"columns": 1}]}]},
            "unknown field `columns`, expected one of `name`, `type`, `nullable`, `primaryKey`, `unique`, `references`",
        ),
        ({"tables": [{"name": "t", "columns": [{"name": "a", "type": None}]}]},
         "unexpected type: 'None' is not an instance of 'str'"),
        ({"tables": {"t": 1}}, "unexpected type: 'dict' object is not an instance of 'Sequence'"),
        ({1: []}, "dict keys must have type str"),
        ({"tables": [{"name": "t", "columns": [{"name": "a", "references": {"table": "u"}}]}]}, "missing field `column`"),
    ],
)
def test_bad_schema_objects(schema, message):
    with pytest.raises(ValueError) as info:
        m.validate_with_schema("SELECT 1", schema)
    assert str(info.value) == SCHEMA_PREFIX + message


def test_schema_object_may_be_dataclasses_tuples_and_sets():
    schema = {"tables": (Table("t", [{"name": "a"}]),), "strict": None}
    assert m.validate_with_schema("SELECT a FROM t", schema).valid


@pytest.mark.parametrize(
    "catalog, message",
    [
        ({"functions": [{"name": " ", "signatures": [{"minArity": 1}]}]},
         "Catalog functions require a nonempty name and signatures"),
        ({"functions": [{"name": "f", "signatures": []}]}, "Catalog functions require a nonempty name and signatures"),
        ({"functions": [{"name": "f", "signatures": [{"minArity": 2, "maxArity": 1}]}]}, "Invalid arity range for 'f'"),
        (
            {"functions": [{"name": "f", "nameCase": "sensitive", "signatures": [{"minArity": 1}]},
                           {"name": "F", "nameCase": "insensitive", "signatures": [{"minArity": 1}]}]},
            "Conflicting nameCase for 'F'",
        ),
        ({"functions": [{"name": "f", "signatures": [{"minArity": True}]}]},
         "Function arities must be nonnegative integers (or None for maxArity)"),
        ({}, "Invalid function catalog: missing field `functions`"),
        ({"functions": [], "x": 1}, "Invalid function catalog: unknown field `x`, expected `nameCase` or `functions`"),
        ({"nameCase": "upper", "functions": []},
         "Invalid function catalog: unknown variant `upper`, expected `insensitive` or `sensitive`"),
    ],
)
def test_bad_function_catalogs(catalog, message):
    with pytest.raises(ValueError) as info:
        m.validate_with_schema("SELECT 1", SCHEMA, function_catalog=catalog)
    assert str(info.value) == message


def test_argument_errors():
    with pytest.raises(ValueError, match="Unknown dialect: nope"):
        m.validate("SELECT 1", "nope")
    with pytest.raises(ValueError, match="Unknown dialect: nope"):
        m.validate_with_schema("SELECT 1", [], "nope")
    with pytest.raises(TypeError):
        m.validate_with_schema("SELECT 1", SCHEMA, function_catalog=[])
    with pytest.raises(TypeError, match="Complexity guard limits must be nonnegative integers or None"):
        m.validate("SELECT 1", complexity_guard={"maxTokens": "x"})


@pytest.mark.parametrize(
    "guard, message",
    [
        ({"maxTokens": 2}, "E_GUARD_TOKEN_BUDGET_EXCEEDED: value 6 exceeds configured limit 2"),
        ({"maxAstNodes": 3}, "E_GUARD_AST_BUDGET_EXCEEDED: value 4 exceeds configured limit 3"),
    ],
)
def test_complexity_limits_are_parse_findings(guard, message):
    for result in (
        m.validate("SELECT 1 + 2 + 3", complexity_guard=guard),
        m.validate_with_schema("SELECT 1 + 2 + 3", SCHEMA, complexity_guard=guard, check_references=True),
    ):
        assert not result.valid
        assert [(e.code, e.message, e.severity) for e in result.errors] == [("E003", message, "error")]


# ---- result classes -------------------------------------------------------------------


def test_result_classes():
    result = m.validate("SELECT a FROM t LIMIT 1", semantic=True)
    assert repr(result) == "ValidationResult(valid=true, errors=1)"
    (info,) = result.errors
    assert repr(info) == (
        'ValidationErrorInfo(message="LIMIT without ORDER BY produces non-deterministic results", '
        'line=0, col=0, code="W004", severity="warning")'
    )
    assert (info.start, info.end) == (None, None)
    assert result.errors is not result.errors
    assert type(result).__module__ == "trelvane_sql" and type(info).__module__ == "trelvane_sql"
    assert type(result) is m.ValidationResult and type(info) is m.ValidationErrorInfo
    for cls in (m.ValidationResult, m.ValidationErrorInfo):
        with pytest.raises(TypeError):
            cls()
    with pytest.raises(AttributeError):
        info.code = "x"


def test_result_classes_stand_in_all_before_version():
    names = m.__all__
    assert names[-3:] == ["ValidationResult", "ValidationErrorInfo", "__version__"]
    assert names.index("validate") + 1 == names.index("validate_with_schema")


def test_deep_nesting_does_not_crash():
    sql = "SELECT " + "(" * 400 + "a" + ")" * 400 + " FROM t"
    assert m.validate_with_schema(sql, SCHEMA, semantic=True, check_types=True, check_references=True).valid
    nested = "SELECT a FROM t WHERE a IN (" * 150 + "SELECT a FROM t" + ")" * 150
    assert m.validate_with_schema(nested, SCHEMA, semantic=True, check_references=True).valid


# ---- foreign keys: declarations and joins ---------------------------------------------


def _fk_schema(orders_columns=None, customers=None, **orders_extra):
    customers = customers or {"name": "customers", "columns": [{"name": "id", "type": "INT", "primaryKey": True},
                                                              {"name": "email", "type": "VARCHAR"}]}
    orders = {"name": "orders", "columns": orders_columns or [
        {"name": "id", "type": "INT"}, {"name": "total", "type": "DECIMAL(10,2)"},
        {"name": "customer_id", "type": "BIGINT", "references": {"table": "customers", "column": "id"}}]}
    orders.update(orders_extra)
    return {"tables": [customers, orders]}


@pytest.mark.parametrize(
    "columns, extra, expected",
    [
        (None, {}, []),
        (
            [{"name": "customer_id", "type": "INT", "references": {"table": "customers", "column": "nope"}}],
            {},
            [("E220", "Foreign key reference 'orders.customer_id' points to unknown column 'customers.nope'", "error")],
        ),
        (
            [{"name": "customer_id", "type": "INT", "references": {"table": "clients", "column": "id"}}],
            {},
            [("E220", "Foreign key reference 'orders.customer_id' points to unknown table 'clients'", "error")],
        ),
        (
            [{"name": "customer_id", "type": "VARCHAR(10)", "references": {"table": "customers", "column": "id"}}],
            {},
            [("E220", "Foreign key type mismatch for 'orders.customer_id' -> 'customers.id': string vs integer", "error")],
        ),
        (
            [{"name": "mail", "type": "TEXT", "references": {"table": "customers", "column": "email"}}],
            {},
            [("W222", "Referenced column 'customers.email' is not marked as primary/unique key", "warning")],
        ),
        (
            [{"name": "a", "type": "INT"}, {"name": "b", "type": "INT"}],
            {"foreignKeys": [{"columns": ["a", "b"], "references": {"table": "customers", "columns": ["id"]}}]},
            [("E220", "Table-level foreign key on 'orders' has 2 source columns but 1 target columns", "error")],
        ),
        (
            [{"name": "a", "type": "INT"}],
            {"foreignKeys": [{"columns": [], "references": {"table": "customers", "columns": []}}]},
            [("E220", "Table-level foreign key on 'orders' has empty source or target column list", "error")],
        ),
        (
            [{"name": "a", "type": "INT"}],
            {"foreignKeys": [{"columns": ["zz"], "references": {"table": "customers", "columns": ["id"]}}]},
            [("E220", "Table-level foreign key on 'orders' references unknown source column 'zz'", "error")],
        ),
        (
            [{"name": "a", "type": "INT"}],
            {"foreignKeys": [{"columns": ["a"], "references": {"table": "customers", "columns": ["x"]}}]},
            [("E220", "Table-level foreign key on 'orders' references unknown target column 'customers.x'", "error")],
        ),
        (
            [{"name": "a", "type": "DATE"}],
            {"foreignKeys": [{"columns": ["a"], "references": {"table": "customers", "columns": ["id"]}}]},
            [("E220", "Table-level foreign key type mismatch 'orders.a' -> 'customers.id': date vs integer", "error")],
        ),
        (
            [{"name": "a", "type": "INT"}],
            {"foreignKeys": [{"columns": ["a"], "references": {"table": "ghost", "columns": ["id"]}}]},
            [("E220", "Table-level foreign key on 'orders' points to unknown table 'ghost'", "error")],
        ),
        (
            [{"name": "customer_id", "type": "INT", "references": {"table": "db.customers", "column": "id", "schema": "sales"}}],
            {},
            [],
        ),
    ],
)
def test_foreign_key_declarations(columns, extra, expected):
    schema = _fk_schema(columns, **extra)
    result = m.validate_with_schema("SELECT 1", schema, check_references=True)
    assert [(e.code, e.message, e.severity) for e in result.errors] == expected
    assert (e.line for e in result.errors) and all(e.start is None for e in result.errors)
    assert m.validate_with_schema("SELECT 1", schema).errors == []


def test_foreign_key_findings_are_warnings_when_lenient_except_w222_always():
    schema = _fk_schema([{"name": "customer_id", "type": "INT", "references": {"table": "clients", "column": "id"}}])
    (info,) = m.validate_with_schema("SELECT 1", schema, check_references=True, strict=False).errors
    assert (info.code, info.severity) == ("W222", "warning")


W221 = ("W221", "JOIN predicate does not use declared foreign-key relationship columns")


@pytest.mark.parametrize(
    "sql, expected",
    [
        ("SELECT 1 FROM orders JOIN customers ON orders.customer_id = customers.id", []),
        ("SELECT 1 FROM orders JOIN customers ON customers.id = orders.customer_id", []),
        ("SELECT 1 FROM customers JOIN orders ON orders.customer_id = customers.id", []),
        ("SELECT 1 FROM orders o JOIN customers c ON o.customer_id = c.id AND o.total > 0", []),
        ("SELECT 1 FROM orders JOIN customers ON (customer_id = email) OR orders.customer_id = customers.id", [W221]),
        ("SELECT 1 FROM orders JOIN customers ON orders.total = customers.id", [W221]),
        ("SELECT 1 FROM orders JOIN customers ON total = email", [W221]),
        ("SELECT 1 FROM orders JOIN customers USING (id)", []),
        ("SELECT 1 FROM orders JOIN customers", [("W220", "Potential cartesian join: JOIN without ON/USING condition")]),
        ("SELECT 1 FROM orders JOIN (SELECT 1 AS id) c ON orders.total = c.id", []),
    ],
)
def test_joins_against_declared_foreign_keys(sql, expected):
    result = m.validate_with_schema(sql, _fk_schema(), check_references=True)
    assert [(e.code, e.message) for e in result.errors if e.code.startswith("W22")] == expected


@pytest.mark.parametrize("word", ["UNION", "INTERSECT", "EXCEPT"])
def test_every_set_operation_is_checked_without_failing(word):
    result = m.validate_with_schema(f"SELECT a, id FROM t {word} SELECT zz FROM u", SCHEMA, check_types=True, semantic=True)
    assert [(e.code, e.message) for e in result.errors] == [
        ("E201", "Unknown column 'zz' in table 'u'"),
        ("E216", f"{word} operands return different column counts: left 2, right 1"),
    ]
