"""validate and validate_with_schema: coded findings with positions, never an exception for bad SQL."""

import ast
import dataclasses
import glob
import os
import re
import sys

import pytest

import _trelvane_sql as m
from conftest import run_python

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

WIDE_GROUPED = ("SELECT " + ", ".join(f"a + {i}" for i in range(10)) + ", COUNT(*) FROM t GROUP BY "
                + ", ".join(f"a + {i}" for i in range(10)))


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
        # A wide GROUP BY is matched by subtree hash: equal expressions still match, near ones do not.
        (WIDE_GROUPED, "generic", []),
        (WIDE_GROUPED.replace("SELECT ", "SELECT a + 10, ", 1), "generic", [("E230", UNGROUPED, "error")]),
        (WIDE_GROUPED.replace("SELECT ", "SELECT 'a' + 1, b, ", 1), "generic", [("E230", UNGROUPED, "error")]),
        (WIDE_GROUPED.replace("SELECT ", "SELECT (SELECT MAX(y) FROM u) + f(a + 3), ", 1), "generic", []),
        # A CTE body and a nested query read an earlier CTE with its columns: GROUP BY a is c.a.
        ("WITH c AS (SELECT a FROM t), d AS (SELECT c.a, COUNT(*) FROM c JOIN u ON c.a = u.x GROUP BY a) "
         "SELECT * FROM d", "generic", [("W001", W001, "warning")]),
        ("WITH c AS (SELECT a FROM t) SELECT x FROM u WHERE x IN (SELECT c.a FROM c JOIN v ON c.a = v.x GROUP BY a)",
         "generic", []),
        # b is a column of the earlier CTE, so GROUP BY b is not the alias and a is ungrouped.
        ("WITH c AS (SELECT a, b FROM t), d AS (SELECT a AS b FROM c GROUP BY b) SELECT b FROM d", "generic",
         [("E230", UNGROUPED, "error")]),
        ("WITH RECURSIVE r AS (SELECT a, b FROM t UNION ALL SELECT a AS b FROM r GROUP BY b) SELECT b FROM r", "generic",
         [("E230", UNGROUPED, "error")]),
    ],
)
def test_semantic_rules(sql, dialect, expected):
    result = m.validate(sql, dialect, semantic=True)
    assert [(e.code, e.message, e.severity) for e in result.errors] == expected
    assert result.valid == all(s == "warning" for _, _, s in expected)


# A GROUP BY position or alias names an output; the parts of that output name none again. These
# once looped without end, growing memory: a child process and a timeout keep a relapse from
# stopping the run. The 2 inside (a, 2) is a literal, not the position of b.
GROUPED_OUTPUTS = [
    ("SELECT (1, 2) GROUP BY 1", []),
    ("SELECT (1,) GROUP BY 1", []),
    ("SELECT (1, p) AS p GROUP BY p", []),
    ("SELECT (a, 1), b FROM t GROUP BY 1", ["E230"]),
    ("SELECT (a, 2), b FROM t GROUP BY 1", ["E230"]),
    ("SELECT (a, b), b FROM t GROUP BY 1", []),
    ("SELECT a, b, COUNT(*) FROM t GROUP BY (1, 2)", []),
]


def test_grouped_outputs_name_no_output_again():
    # The schema knows no table: its E200 findings are left out.
    program = f"""
import _trelvane_sql as m
print([([e.code for e in m.validate(sql, semantic=True).errors],
        [e.code for e in m.validate_with_schema(sql, {{"tables": []}}, semantic=True).errors if e.code != "E200"])
       for sql, _ in {GROUPED_OUTPUTS!r}])
"""
    done = run_python(program, timeout=60)
    assert done.returncode == 0, done.stderr[-2000:]
    assert ast.literal_eval(done.stdout) == [(codes, codes) for _, codes in GROUPED_OUTPUTS]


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


# Each form of expression subquery is a level of its own, checked against its FROM items and
# seeing the enclosing level's: a statement holding only one form still has it looked for.
@pytest.mark.parametrize(
    "sql, expected",
    [
        ("SELECT a FROM t WHERE a = (SELECT u.zz FROM u WHERE u.id = t.id)", ("E201", "Unknown column 'zz' in table 'u'", 36)),
        ("SELECT a FROM t WHERE a IN (SELECT zz FROM u WHERE u.id = t.id)", ("E201", "Unknown column 'zz' in table 'u'", 35)),
        ("SELECT a FROM t WHERE EXISTS (SELECT zz FROM u WHERE u.id = t.id)", ("E201", "Unknown column 'zz' in table 'u'", 37)),
        ("SELECT a FROM t WHERE a > ANY (SELECT zz FROM u WHERE u.id = t.id)", ("E201", "Unknown column 'zz' in table 'u'", 38)),
        ("SELECT a FROM t WHERE a < ALL (SELECT zz FROM u WHERE u.id = t.id)", ("E201", "Unknown column 'zz' in table 'u'", 38)),
        (
            "SELECT a FROM t WHERE a IN (1, 2) AND id = (SELECT MAX(id) FROM u WHERE u.a = t.zz)",
            ("E201", "Unknown column 'zz' in table 't'", 80),
        ),
    ],
)
def test_expression_subqueries_are_levels(sql, expected):
    result = m.validate_with_schema(sql, SCHEMA, "postgres", check_references=True, check_types=True, semantic=True)
    assert [(e.code, e.message, e.start) for e in result.errors] == [expected]


# Tables of every type family the checks compare; x is declared without a type.
TYPED = {
    "tables": [
        {
            "name": "t",
            "columns": [
                {"name": "id", "type": "INT"}, {"name": "name", "type": "VARCHAR(20)"}, {"name": "d", "type": "DATE"},
                {"name": "i", "type": "INT"}, {"name": "a", "type": "INT"}, {"name": "ts", "type": "TIMESTAMP"},
                {"name": "s", "type": "STRUCT<f INT>"}, {"name": "x"},
            ],
        },
        {"name": "u", "columns": [{"name": "id", "type": "INT"}, {"name": "b", "type": "TEXT"}]},
    ]
}


def positioned(result):
    """(code, message, line, start offset) of each finding; line 0 and start None without position."""
    return [(e.code, e.message, e.line, e.start) for e in result.errors]


@pytest.mark.parametrize(
    "sql, dialect, expected",
    [
        # DML pseudo-tables stand for the statement's target.
        ("DELETE FROM t OUTPUT deleted.id", "tsql", []),
        ("DELETE FROM t AS x OUTPUT deleted.zz", "tsql", [("E201", "Unknown column 'zz' in table 't'", 1, 34)]),
        # DELETE's USING sources and their joins are sources of its WHERE.
        ("DELETE FROM t USING u AS x JOIN u AS y ON y.id = x.id WHERE t.id = y.id AND x.b = 'a'", "postgres", []),
        ("DELETE FROM t USING u AS x JOIN u AS y ON y.zz = x.id WHERE t.id = y.id", "postgres",
         [("E201", "Unknown column 'zz' in table 'u'", 1, 44)]),
        ("INSERT INTO t (id) VALUES (1) ON CONFLICT (id) DO UPDATE SET name = excluded.name", "postgres", []),
        ("INSERT INTO t (id) VALUES (1) ON CONFLICT (id) DO UPDATE SET name = excluded.zz", "postgres",
         [("E201", "Unknown column 'zz' in table 't'", 1, 77)]),
        # MERGE target columns of its INSERT and UPDATE actions.
        ("MERGE INTO t USING u ON t.id = u.id WHEN MATCHED THEN UPDATE SET zz = u.b", "generic",
         [("E201", "Unknown column 'zz' in table 't'", 1, 65)]),
        ("MERGE INTO t USING u ON t.id = u.id WHEN NOT MATCHED THEN INSERT (id, zz) VALUES (u.id, u.b)", "generic",
         [("E201", "Unknown column 'zz' in table 't'", 1, 70)]),
        # A query inside INSERT VALUES is checked; a source query sees an enclosing level.
        ("INSERT INTO t VALUES ((SELECT max(b) FROM nope))", "generic", [("E200", "Unknown table 'nope'", 1, 42)]),
        ("INSERT INTO t SELECT nope", "generic", [("E201", "Unknown column 'nope' (not found in any referenced table)", 1, 21)]),
        ("UPDATE t SET name = zz FROM u WHERE t.id = u.id", "postgres",
         [("E201", "Unknown column 'zz' (not found in any referenced table)", 1, 20)]),
        # DDL: the created table is new, the cloned one must exist, the query is checked.
        ("CREATE TABLE n CLONE missing", "snowflake", [("E200", "Unknown table 'missing'", 1, 21)]),
        ("CREATE TABLE n AS SELECT zz FROM t", "generic", [("E201", "Unknown column 'zz' in table 't'", 1, 25)]),
        # LATERAL sees the FROM items before it; a plain derived table does not.
        ("SELECT l.x FROM t, LATERAL (SELECT t.a AS x) AS l", "postgres", []),
        ("SELECT d2.x FROM t, (SELECT t.a AS x) AS d2", "postgres",
         [("E222", "Unknown table or alias 't' referenced by column 'a'", 1, 28)]),
        # s is a column of t, so s.f is a field of it, not a table.
        ("SELECT s.f FROM t", "generic", []),
        # ORDER BY names an alias first where the dialect lets it, else a column.
        ("SELECT a AS k FROM t ORDER BY k + 1", "bigquery", []),
        ("SELECT a AS k FROM t ORDER BY k + 1", "duckdb", []),
        ("SELECT a AS k FROM t ORDER BY k + 1", "postgres", [("E201", "Unknown column 'k' in table 't'", 1, 30)]),
        ("SELECT a AS k FROM t ORDER BY SUM(k)", "duckdb", [("E201", "Unknown column 'k' in table 't'", 1, 34)]),
        ("SELECT a AS k, i AS k FROM t ORDER BY k", "generic", [("E201", "Unknown column 'k' in table 't'", 1, 38)]),
        ("SELECT *, a AS k FROM t ORDER BY k", "generic", [("E201", "Unknown column 'k' in table 't'", 1, 33)]),
        ("SELECT a FROM t UNION SELECT b FROM u ORDER BY zz", "generic", []),
        # Derived tables expose their outputs, quoting kept where the dialect keeps it.
        ("SELECT v.q FROM (SELECT a AS q FROM t) v", "postgres", []),
        ('SELECT v.Q FROM (SELECT a AS "Q" FROM t) v', "postgres", [("E201", "Unknown column 'q' in table 'v'", 1, 9)]),
        ('SELECT v.Q FROM (SELECT a AS "Q" FROM t) v', "duckdb", []),
        ("SELECT v.column2 FROM (VALUES (1, 2)) AS v", "postgres", []),
        ("SELECT v.column2 FROM (VALUES (1, 2)) AS v", "duckdb", []),
        # A BY NAME union exposes the aligned names.
        ("SELECT w.c FROM (SELECT 1 AS a UNION BY NAME SELECT 2 AS c) w", "duckdb", []),
        ("SELECT w.c FROM (SELECT 1 AS a UNION SELECT 2 AS c) w", "duckdb", [("E201", "Unknown column 'c' in table 'w'", 1, 9)]),
    ],
)
def test_levels_dml_and_order_by(sql, dialect, expected):
    assert positioned(m.validate_with_schema(sql, TYPED, dialect)) == expected


@pytest.mark.parametrize(
    "sql, dialect, expected",
    [
        # A later SELECT-list item, WHERE, GROUP BY, HAVING and QUALIFY see aliases where the dialect lets them.
        ("SELECT a + 1 AS q, q * 2 AS c FROM t", "snowflake", []),
        ("SELECT a + 1 AS q, q * 2 AS c FROM t", "postgres", [("E201", "Unknown column 'q' in table 't'", 1, 19)]),
        ("SELECT a AS k FROM t WHERE k > 0", "duckdb", []),
        ("SELECT a AS k FROM t WHERE k > 0", "postgres", [("E201", "Unknown column 'k' in table 't'", 1, 27)]),
        ("SELECT a AS k FROM t GROUP BY k", "postgres", []),
        ("SELECT a AS k FROM t GROUP BY a HAVING k > 0", "postgres", [("E201", "Unknown column 'k' in table 't'", 1, 39)]),
        ("SELECT a AS k FROM t GROUP BY a HAVING k > 0", "mysql", []),
        ("SELECT a AS k FROM t QUALIFY k > 0", "bigquery", []),
        # Two items with one alias: neither is bound.
        ("SELECT a AS k, id AS k FROM t GROUP BY k", "mysql", [("E201", "Unknown column 'k' in table 't'", 1, 39)]),
        # A real column wins; an alias is not seen before it is defined.
        ("SELECT a AS id, id FROM t", "snowflake", []),
        ("SELECT k, a AS k FROM t", "snowflake", [("E201", "Unknown column 'k' in table 't'", 1, 7)]),
        # Unknown columns of a source switch binding off; athena binds nothing.
        ("SELECT a AS k FROM nope WHERE k > 0", "duckdb", [("E200", "Unknown table 'nope'", 1, 19)]),
        ("SELECT a AS k FROM t GROUP BY k", "athena", [("E201", "Unknown column 'k' in table 't'", 1, 30)]),
    ],
)
def test_projection_alias_references(sql, dialect, expected):
    assert positioned(m.validate_with_schema(sql, TYPED, dialect)) == expected


@pytest.mark.parametrize(
    "sql, expected",
    [
        # b stands for a + 1, an integer: comparing it with a text is a type finding, not an unknown column.
        ("SELECT a + 1 AS b FROM t WHERE b = 'x'", [("E217", "Incompatible comparison between integer and string", 0, None)]),
        # c stands for q * 2, where q stands for a + 1: the type passes through both.
        ("SELECT a + 1 AS q, q * 2 AS c FROM t WHERE c = 'x'",
         [("E217", "Incompatible comparison between integer and string", 0, None)]),
        ("SELECT a || 'x' AS q, q AS c FROM t WHERE c = 'y'", []),
    ],
)
def test_bound_alias_references_carry_the_aliased_type(sql, expected):
    assert positioned(m.validate_with_schema(sql, TYPED, "snowflake", check_types=True)) == expected


@pytest.mark.parametrize(
    "sql, dialect, expected",
    [
        # Parameters are not columns: neither resolved against tables nor ungrouped.
        ("SELECT TRANSFORM(x, y -> y + 1) FROM (SELECT 1 AS x) v", "spark", []),
        ("SELECT TRANSFORM(id, y -> y + zz) FROM t", "spark", [("E201", "Unknown column 'zz' in table 't'", 1, 30)]),
        # t names a source, so t.id stays a column reference.
        ("SELECT TRANSFORM(id, t -> t.zz) FROM t", "spark", [("E201", "Unknown column 'zz' in table 't'", 1, 28)]),
        ("SELECT a, TRANSFORM(id, y -> y + a), COUNT(*) FROM t GROUP BY a, id", "spark", []),
        ("SELECT a, TRANSFORM(id, y -> y + a), COUNT(*) FROM t GROUP BY a", "spark",
         [("E230", UNGROUPED, 1, 20)]),
        # Nor are the values a ClickHouse WITH names, a lambda or an expression; t.k is t's column.
        ("WITH x -> x + 1 AS f SELECT arrayMap(f, [id]) FROM t", "clickhouse", []),
        ("WITH 1 AS k SELECT k + id FROM t", "clickhouse", []),
        ("WITH 1 AS k SELECT k, COUNT(*) FROM t GROUP BY a", "clickhouse", []),
        ("WITH 1 AS k SELECT k + zz FROM t", "clickhouse", [("E201", "Unknown column 'zz' in table 't'", 1, 23)]),
        ("WITH 1 AS k SELECT t.k FROM t", "clickhouse", [("E201", "Unknown column 'k' in table 't'", 1, 21)]),
    ],
)
def test_lambda_parameters(sql, dialect, expected):
    assert positioned(m.validate_with_schema(sql, TYPED, dialect, semantic=True)) == expected


# Without position: the type checks point at no node.
def typed(code, message):
    return (code, message, 0, None)


@pytest.mark.parametrize(
    "sql, dialect, expected",
    [
        ("SELECT * FROM t WHERE 1", "mysql", []),
        ("SELECT id FROM t WHERE 1", "postgres", [typed("E211", "WHERE expects a boolean predicate, found integer")]),
        ("SELECT id FROM t WHERE 'yes'", "mysql", [typed("E211", "WHERE expects a boolean predicate, found string")]),
        ("SELECT id FROM t WHERE x", "postgres", []),
        ("SELECT id FROM t WHERE a > 1 AND 5", "postgres", [typed("E211", "Logical right operand expects boolean, found integer")]),
        ("SELECT NOT 'x' FROM t", "generic", [typed("E211", "NOT expects boolean, found string")]),
        ("SELECT id FROM t JOIN u ON 'q'", "postgres", [typed("E211", "JOIN ON expects a boolean predicate, found string")]),
        # Dates move by numbers and intervals; two dates subtract.
        ("SELECT d + 1, 1 + d, d - 1, 1 - d, d - d, d - INTERVAL '1' DAY, d + INTERVAL '1' DAY, ts - d FROM t", "generic", []),
        ("SELECT d * 2 FROM t", "generic",
         [typed("E212", "Arithmetic operation expects numeric-compatible operands, found date and integer")]),
        ("SELECT d + d FROM t", "generic",
         [typed("E212", "Arithmetic operation expects numeric-compatible operands, found date and date")]),
        ("SELECT 'a' = 1, i = 1.5, d = '2024-01-01', ts = d FROM t", "generic",
         [typed("E217", "Incompatible comparison between string and integer"),
          typed("E217", "Incompatible comparison between date and string")]),
        ("SELECT name LIKE 5 FROM t", "generic", [typed("E217", "LIKE/ILIKE expects string operands, found string and integer")]),
        ("SELECT i IN (1, 'a', DATE '2024-01-01') FROM t", "generic",
         [typed("E217", "IN item type string is incompatible with integer")]),
        ("SELECT i BETWEEN 1 AND 'z' FROM t", "generic",
         [typed("E217", "BETWEEN bounds are incompatible with integer (found integer and string)")]),
        ("SELECT i BETWEEN x AND 'z' FROM t", "generic",
         [typed("E217", "BETWEEN bounds are incompatible with integer (found unknown and string)")]),
        # A node's own checks come before those of its parts; nested queries are checked too.
        ("SELECT 'a' + 1 FROM t WHERE 'x'", "postgres",
         [typed("E211", "WHERE expects a boolean predicate, found string"),
          typed("E212", "Arithmetic operation expects numeric-compatible operands, found string and integer")]),
        ("WITH c AS (SELECT 1 AS q FROM u WHERE 'q') SELECT q FROM c", "postgres",
         [typed("E211", "WHERE expects a boolean predicate, found string")]),
        # Columns of derived tables, CTEs and scalar subqueries carry their expressions' families.
        ("SELECT v.k = 'x' FROM (SELECT i + 1 AS k FROM t) v", "generic",
         [typed("E217", "Incompatible comparison between integer and string")]),
        ("WITH c AS (SELECT d AS day FROM t) SELECT day * 2 FROM c", "generic",
         [typed("E212", "Arithmetic operation expects numeric-compatible operands, found date and integer")]),
        ("SELECT id FROM t WHERE (SELECT MAX(d) FROM t) = 1", "generic",
         [typed("E217", "Incompatible comparison between date and integer")]),
        # Lenient: paired warning codes.
        ("SELECT id FROM t WHERE 1", "postgres ~lenient", [typed("W215", "WHERE expects a boolean predicate, found integer")]),
    ],
)
def test_expression_type_checks(sql, dialect, expected):
    dialect, _, lenient = dialect.partition(" ~")
    result = m.validate_with_schema(sql, TYPED, dialect, check_types=True, strict=not lenient)
    assert positioned(result) == expected


@pytest.mark.parametrize(
    "sql, expected",
    [
        ("SELECT UPPER(5)", [typed("E213", "Function 'string_function' argument 1 expects a string argument, found integer")]),
        ("SELECT SUBSTRING('abc', 'x'), SUBSTRING('abc', 1)",
         [typed("E213", "Function 'substring' argument 2 expects a numeric argument, found string")]),
        ("SELECT LPAD(5, 'x', 3)",
         [typed("E213", "Function 'lpad' argument 1 expects a string argument, found integer"),
          typed("E213", "Function 'lpad' argument 2 expects a numeric argument, found string"),
          typed("E213", "Function 'lpad' argument 3 expects a string argument, found integer")]),
        ("SELECT ROUND(x) FROM t", []),
        ("SELECT LENGTH(X'FF'), LENGTH(1)",
         [typed("E213", "Function 'length' argument 1 expects a string or binary argument, found integer")]),
        # Calls kept by name are checked by their canonical lower-case name.
        ("SELECT LTRIM(1), CBRT('x')",
         [typed("E213", "Function 'ltrim' argument 1 expects a string argument, found integer"),
          typed("E213", "Function 'cbrt' argument 1 expects a numeric argument, found string")]),
        ("SELECT RPAD(name, i, d) FROM t", [typed("E213", "Function 'rpad' argument 3 expects a string argument, found date")]),
    ],
)
def test_function_argument_checks(sql, expected):
    assert positioned(m.validate_with_schema(sql, TYPED, check_types=True)) == expected


@pytest.mark.parametrize(
    "sql, dialect, expected",
    [
        ("SELECT 1, 2 UNION SELECT 3", "generic", [typed("E216", "UNION operands return different column counts: left 2, right 1")]),
        ("SELECT 1 UNION SELECT 'a'", "generic", [typed("E215", "UNION column 1 has incompatible types: integer vs string")]),
        ("SELECT 1 UNION SELECT 2.5", "generic", []),
        ("SELECT DATE '2024-01-01' UNION SELECT TIMESTAMP '2024-01-01 00:00:00'", "generic", []),
        ("(SELECT 1 UNION SELECT 2.5) UNION SELECT 'x'", "generic",
         [typed("E215", "UNION column 1 has incompatible types: numeric vs string")]),
        ("SELECT id, d FROM t EXCEPT SELECT id, b FROM u", "generic",
         [typed("E215", "EXCEPT column 2 has incompatible types: date vs string")]),
        ("SELECT 1 AS a, 2 AS b UNION BY NAME SELECT 'x' AS b", "duckdb",
         [typed("E215", "UNION column 2 has incompatible types: integer vs string")]),
        ("SELECT 1 AS a UNION ALL BY NAME SELECT 2 AS b", "bigquery",
         [typed("E216", "BY NAME requires both inputs to expose the same set of output columns")]),
        ("INSERT INTO t (id, d) VALUES (1, '2024-01-01')", "generic",
         [typed("E214", "INSERT assignment type mismatch for 't.d': expected date, found string")]),
        ("INSERT INTO t (id, name) VALUES (1, 2)", "generic", []),
        ("INSERT INTO t (id, nope) VALUES (1, 2)", "generic",
         [("E201", "Unknown column 'nope' in table 't'", 1, 19), typed("E201", "Unknown column 'nope' in table 't'"),
          typed("E214", "INSERT row 1 has 2 values but target has 1 columns")]),
        ("INSERT INTO u VALUES (1), (1, 'a')", "generic", [typed("E214", "INSERT row 1 has 1 values but target has 2 columns")]),
        ("INSERT INTO u SELECT * FROM t", "generic", []),
        ("INSERT INTO u SELECT 1, 2, 3 FROM t", "generic",
         [typed("E214", "INSERT source query has 3 columns but target has 2 columns")]),
        ("INSERT INTO u SELECT b, id FROM u", "generic",
         [typed("E214", "INSERT assignment type mismatch for 'u.id': expected integer, found string")]),
        ("INSERT INTO u DEFAULT VALUES", "generic", []),
        ("INSERT INTO U (ID) VALUES ('x')", "generic",
         [typed("E214", "INSERT assignment type mismatch for 'u.id': expected integer, found string")]),
        ("UPDATE t SET id = 'x'", "generic", [typed("E214", "UPDATE assignment type mismatch for 't.id': expected integer, found string")]),
        ("UPDATE t SET id = name || 'x' WHERE d > 1", "generic",
         [typed("E214", "UPDATE assignment type mismatch for 't.id': expected integer, found string"),
          typed("E217", "Incompatible comparison between date and integer")]),
        ("DELETE FROM t WHERE name = 5", "generic", [typed("E217", "Incompatible comparison between string and integer")]),
    ],
)
def test_set_operation_and_assignment_checks(sql, dialect, expected):
    assert positioned(m.validate_with_schema(sql, TYPED, dialect, check_types=True)) == expected


def test_type_findings_are_warnings_when_lenient():
    result = m.validate_with_schema("SELECT 1 UNION SELECT 'a'; UPDATE t SET id = 'x'", TYPED, check_types=True, strict=False)
    assert [(e.code, e.severity) for e in result.errors] == [("W214", "warning"), ("W212", "warning")]
    assert result.valid


@pytest.mark.parametrize(
    "sql, dialect, schema, expected",
    [
        # PostgreSQL lets a query grouped by the primary key select the table's other columns.
        ("SELECT a, b FROM t GROUP BY a", "postgres", {"tables": [{"name": "t", "primaryKey": ["a"], "columns": [
            {"name": "a", "type": "INT"}, {"name": "b", "type": "INT"}]}]}, []),
        ("SELECT a, b FROM t GROUP BY a", "postgres", {"tables": [{"name": "t", "columns": [
            {"name": "a", "type": "INT", "primaryKey": True}, {"name": "b"}]}]}, []),
        ("SELECT a, b FROM t GROUP BY a", "postgres", {"tables": [{"name": "t", "columns": [
            {"name": "a"}, {"name": "b"}]}]}, [("E230", UNGROUPED, 1, 10)]),
        # A CTE named like the table is not the table: no primary key lets b through.
        ("WITH t AS (SELECT a, b FROM t) SELECT a, b FROM t GROUP BY a", "postgres", {"tables": [{"name": "t",
            "primaryKey": ["a"], "columns": [{"name": "a", "type": "INT"}, {"name": "b", "type": "INT"}]}]},
         [("E230", UNGROUPED, 1, 41)]),
        # A later CTE reads an earlier one with its columns; a misspelt one is reported where it stands.
        ("WITH c AS (SELECT a AS k FROM t), d AS (SELECT c.k, COUNT(*) AS n FROM c JOIN t ON c.k = t.id GROUP BY k) "
         "SELECT k, n FROM d", "generic", TYPED, []),
        ("WITH c AS (SELECT a AS k FROM t), d AS (SELECT c.kx, COUNT(*) AS n FROM c JOIN t ON c.k = t.id GROUP BY c.kx) "
         "SELECT n FROM d", "generic", TYPED,
         [("E201", "Unknown column 'kx' in table 'c'", 1, 49), ("E201", "Unknown column 'kx' in table 'c'", 1, 106)]),
        # Snowflake reads the alias in WHERE when the sources' columns are known.
        ("SELECT SUM(a) AS q FROM t WHERE q > 1", "snowflake", TYPED, [("E231", E231, 1, 11)]),
        ("SELECT SUM(a) AS q FROM t WHERE q > 1", "generic", TYPED, [("E201", "Unknown column 'q' in table 't'", 1, 32)]),
        # s is a column of t: not the alias.
        ("SELECT SUM(a) AS s FROM t WHERE s IS NULL", "snowflake", TYPED, []),
        ("SELECT SUM(a) FROM t GROUP BY 1", "generic", TYPED, [("E231", E231, 1, 11)]),
        ("SELECT COUNT(*) AS c FROM t ORDER BY c", "generic", TYPED, []),
        ("SELECT a, i FROM t GROUP BY ALL", "generic", TYPED, []),
        ("SELECT a FROM t HAVING ROW_NUMBER() OVER () > 1", "generic", TYPED, [("E232", E232, 0, None)]),
        # The only aggregate sits in a misplaced window: the level is still an aggregating one.
        ("SELECT a FROM t HAVING ROW_NUMBER() OVER (ORDER BY MAX(i)) > 1", "generic", TYPED,
         [("E232", E232, 1, 55), ("E230", UNGROUPED, 1, 7)]),
        ("SELECT a, SUM(ROW_NUMBER() OVER (ORDER BY MAX(i))) OVER () FROM t", "generic", TYPED,
         [("E232", E232, 1, 46), ("E230", UNGROUPED, 1, 7)]),
        ("SELECT a, COUNT(*) FROM t GROUP BY '1'", "generic", TYPED, [("E230", UNGROUPED, 1, 7)]),
        # Two projections with one alias: the alias stands for neither.
        ("SELECT a AS k, i AS k, COUNT(*) FROM t GROUP BY k", "generic", TYPED,
         [("E230", UNGROUPED, 1, 7), ("E230", UNGROUPED, 1, 15), ("E201", "Unknown column 'k' in table 't'", 1, 48)]),
    ],
)
def test_semantic_rules_with_schema(sql, dialect, schema, expected):
    assert positioned(m.validate_with_schema(sql, schema, dialect, semantic=True)) == expected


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


NOT_FOUND = "(not found in any referenced table)"


# The last use of a column in each query, misspelt: the message names the one source of the
# query level the column stands in, or none when the level has several.
@pytest.mark.parametrize(
    "name, column, where",
    [
        ("q01.sql", "l_linestatus", "in table 'lineitem'"), ("q02.sql", "p_partkey", NOT_FOUND),
        ("q03.sql", "o_orderdate", NOT_FOUND), ("q04.sql", "o_orderpriority", "in table 'orders'"),
        ("q05.sql", "n_name", NOT_FOUND), ("q06.sql", "l_quantity", "in table 'lineitem'"),
        ("q07.sql", "l_shipdate", NOT_FOUND), ("q08.sql", "p_type", NOT_FOUND), ("q09.sql", "p_name", NOT_FOUND),
        ("q10.sql", "c_comment", NOT_FOUND), ("q11.sql", "n_name", NOT_FOUND), ("q12.sql", "l_shipmode", NOT_FOUND),
        ("q13.sql", "c_custkey", NOT_FOUND), ("q14.sql", "l_shipdate", NOT_FOUND), ("q15.sql", "s_suppkey", NOT_FOUND),
        ("q16.sql", "p_size", NOT_FOUND), ("q17.sql", "p_partkey", "in table 'lineitem'"),
        ("q18.sql", "o_orderdate", NOT_FOUND), ("q19.sql", "l_shipinstruct", NOT_FOUND), ("q20.sql", "s_name", NOT_FOUND),
        ("q21.sql", "s_name", NOT_FOUND), ("q22.sql", "c_custkey", "in table 'orders'"),
    ],
)
def test_tpch_misspelt_column_is_the_one_finding(name, column, where):
    sql = open(os.path.join(TPCH_DIR, name)).read()
    offset = max(m_.start() for m_ in re.finditer(r"\b%s\b" % column, sql))
    wrong = column[:-1] + "x"
    bad = sql[:offset] + wrong + sql[offset + len(column):]
    result = m.validate_with_schema(bad, TPCH_SCHEMA, "spark", check_references=True, check_types=True)
    assert [(e.code, e.message, e.line, e.start, e.end) for e in result.errors] == [
        ("E201", f"Unknown column '{wrong}' {where}", _position(bad, offset)[0], offset, offset + len(wrong))
    ]
    assert not result.valid


@pytest.mark.parametrize("path", TPCH_FILES, ids=os.path.basename)
def test_tpch_misspelt_table_is_the_one_finding(path):
    sql = open(path).read()
    table = re.search(r"\bfrom\s+(\w+)", sql)
    offset = table.start(1)
    wrong = table.group(1)[:-1] + "x"
    bad = sql[:offset] + wrong + sql[table.end(1):]
    result = m.validate_with_schema(bad, TPCH_SCHEMA, "spark", check_references=True, check_types=True)
    assert [(e.code, e.message, e.line, e.start, e.end) for e in result.errors] == [
        ("E200", f"Unknown table '{wrong}'", _position(bad, offset)[0], offset, offset + len(wrong))
    ]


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


def test_schema_changed_in_place_between_calls_is_read_again():
    # A schema passed again is reused only while none of its dicts and lists has changed.
    schema = {"tables": [{"name": "t", "columns": [{"name": "a", "type": "INT"}]}]}
    columns = schema["tables"][0]["columns"]

    def codes():
        return [e.code for e in m.validate_with_schema("SELECT b FROM t", schema, check_references=True).errors]

    steps = [
        (lambda: None, ["E201"]),
        (lambda: columns[0].__setitem__("name", "b"), []),
        (lambda: columns[0].__setitem__("name", "a"), ["E201"]),
        (lambda: columns.append({"name": "b"}), []),
        (lambda: columns.pop(), ["E201"]),
        (lambda: columns.__setitem__(0, {"name": "b"}), []),
        (lambda: schema["tables"].__setitem__(0, {"name": "u", "columns": [{"name": "b"}]}), ["E200"]),
    ]
    for change, expected in steps:
        change()
        assert codes() == expected


def test_schema_nested_edits_between_calls_are_read_again():
    # Every level of a kept schema may change in place: table, column, key lists, strictness.
    column = {"name": "a", "type": "INT"}
    table = {"name": "t", "primaryKey": [], "columns": [column, {"name": "b", "type": "INT"}]}
    schema = {"tables": [table]}

    def typed():
        result = m.validate_with_schema("SELECT a FROM t WHERE a = 1", schema, check_types=True)
        return [(e.code, e.severity) for e in result.errors]

    def grouped():
        result = m.validate_with_schema("SELECT a, b FROM t GROUP BY a", schema, "postgres", semantic=True)
        return [(e.code, e.severity) for e in result.errors]

    steps = [
        (lambda: None, typed, []),
        (lambda: column.__setitem__("type", "BOOLEAN"), typed, [("E217", "error")]),
        (lambda: schema.__setitem__("strict", False), typed, [("W210", "warning")]),
        (lambda: schema.__setitem__("strict", True), typed, [("E217", "error")]),
        (lambda: column.__setitem__("type", "INT"), typed, []),
        # The same entries in another order: read again, same content.
        (lambda: (column.pop("name"), column.__setitem__("name", "a")), typed, []),
        (lambda: table.__setitem__("name", "u"), typed, [("E200", "error")]),
        (lambda: table.__setitem__("name", "t"), grouped, [("E230", "error")]),
        (lambda: table["primaryKey"].append("a"), grouped, []),
        (lambda: table["primaryKey"].__setitem__(0, "b"), grouped, [("E230", "error")]),
        (lambda: table["primaryKey"].clear(), grouped, [("E230", "error")]),
        (lambda: table["columns"].__setitem__(0, {"name": "a", "type": "INT", "primaryKey": True}), grouped, []),
    ]
    for change, check, expected in steps:
        change()
        assert check() == expected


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
        ({"nameCase": None, "functions": []}, "Invalid function catalog: expected either a str or dict for enum"),
        ({"nameCase": {"sensitive": 1, "insensitive": 1}, "functions": []},
         "Invalid function catalog: expected tagged enum dict to have exactly 1 key"),
        ({"functions": [{"name": "f", "signatures": [{"minArity": -1}]}]},
         "Invalid function catalog: OverflowError: can't convert negative int to unsigned"),
        ({"functions": [{"name": "f", "signatures": [{"minArity": 2.0}]}]},
         "Invalid function catalog: TypeError: 'float' object cannot be interpreted as an integer"),
        # The arity pass walks any sequence of entries; a bool passes the read but not the pass.
        ({"functions": ({"name": "f", "signatures": ({"minArity": 1, "maxArity": True},)},)},
         "Function arities must be nonnegative integers (or None for maxArity)"),
    ],
)
def test_bad_function_catalogs(catalog, message):
    with pytest.raises(ValueError) as info:
        m.validate_with_schema("SELECT 1", SCHEMA, function_catalog=catalog)
    assert str(info.value) == message


@pytest.mark.parametrize(
    "kwargs, error, message",
    [
        ({"function_catalog": []}, TypeError, "argument 'function_catalog': 'list' object is not an instance of 'dict'"),
        ({"complexity_guard": []}, TypeError, "argument 'complexity_guard': 'list' object is not an instance of 'dict'"),
        ({"check_types": None}, TypeError, "argument 'check_types': 'None' is not an instance of 'bool'"),
        ({"complexity_guard": {"maxTokens": True}}, TypeError, "Complexity guard limits must be nonnegative integers or None"),
        ({"complexity_guard": {"max_tokens": 1}}, ValueError,
         "Invalid complexity guard options: unknown field `max_tokens`, expected one of `maxParserDepth`, `maxInputBytes`, "
         "`maxTokens`, `maxAstNodes`, `maxAstDepth`, `maxParenthesisDepth`, `maxFunctionCallDepth`"),
        # The schema is read before the catalog, the catalog before the guard.
        ({"schema": {"x": 1}, "function_catalog": {"y": 1}, "complexity_guard": {"max_tokens": 1}}, ValueError,
         SCHEMA_PREFIX + "unknown field `x`, expected `tables` or `strict`"),
        ({"function_catalog": {"y": 1}, "complexity_guard": {"max_tokens": 1}}, ValueError,
         "Invalid function catalog: unknown field `y`, expected `nameCase` or `functions`"),
    ],
)
def test_argument_errors_in_order(kwargs, error, message):
    schema = kwargs.pop("schema", SCHEMA)
    with pytest.raises(error) as info:
        m.validate_with_schema("SELECT 1", schema, **kwargs)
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


def test_result_class_members_and_reprs():
    assert sorted(n for n in dir(m.ValidationErrorInfo) if not n.startswith("_")) == [
        "code", "col", "end", "line", "message", "severity", "start"]
    assert sorted(n for n in dir(m.ValidationResult) if not n.startswith("_")) == ["errors", "valid"]
    # A finding's texts are quoted with backslash escapes; a single quote stays as it is.
    sql = 'SELECT "a\'b\\c""d\te"'
    result = m.validate_with_schema(sql, {"tables": [{"name": "t", "columns": []}]})
    (info,) = result.errors
    assert info.message == "Unknown column 'a'b\\c\"d\te' (not found in any referenced table)"
    assert repr(info) == (
        'ValidationErrorInfo(message="Unknown column \'a\'b\\\\c\\"d\\te\' (not found in any referenced table)", '
        f"line=1, col={info.col}, code=\"E201\", severity=\"error\")")
    assert (info.start, info.end) == (7, len(sql))
    assert repr(result) == "ValidationResult(valid=false, errors=1)" and not result
    first, second = result.errors, result.errors
    assert first is not second and first[0] is not second[0] and first != second
    for attribute in ("valid", "errors"):
        with pytest.raises(AttributeError):
            setattr(result, attribute, True)
    with pytest.raises(AttributeError):
        info.message = "x"


def test_result_classes_stand_in_all_before_version():
    names = m.__all__
    assert names[-3:] == ["ValidationResult", "ValidationErrorInfo", "__version__"]
    assert names.index("validate") + 1 == names.index("validate_with_schema")


def test_deep_nesting_does_not_crash():
    sql = "SELECT " + "(" * 400 + "a" + ")" * 400 + " FROM t"
    assert m.validate_with_schema(sql, SCHEMA, semantic=True, check_types=True, check_references=True).valid
    nested = "SELECT a FROM t WHERE a IN (" * 150 + "SELECT a FROM t" + ")" * 150
    assert m.validate_with_schema(nested, SCHEMA, semantic=True, check_references=True).valid


def test_deep_input_is_validated_without_overflowing_the_stack(isolated):
    # Every walk of the scopes and the checks either iterates or grows its stack.
    out = isolated(
        """
        S = {"tables": [{"name": "t", "columns": [{"name": "a", "type": "INT"}, {"name": "b", "type": "VARCHAR"}]}]}
        def nest(open_, middle, close, n): return open_ * n + middle + close * n
        cases = [
            nest("(", "a", ")", 20000).join(["SELECT ", " FROM t"]),
            nest("SELECT a FROM t WHERE a IN (", "SELECT a FROM t", ")", 5000),
            "SELECT a FROM " + nest("(SELECT a FROM ", "t", ") AS d", 5000),
            "SELECT " + " + ".join(["a"] * 20000) + " FROM t WHERE " + " AND ".join(["a = 1"] * 20000),
            "SELECT " + nest("CASE WHEN a = 1 THEN ", "a", " END", 5000) + " FROM t",
            "SELECT " + nest("(SELECT ", "a", " FROM t)", 5000) + " FROM t",
            "SELECT TRANSFORM(a, " + nest("x -> TRANSFORM(x, ", "y -> y", ")", 2000) + ") FROM t",
            "INSERT INTO t SELECT a, b FROM " + nest("(SELECT a, b FROM ", "t", ") AS d", 5000),
            "UPDATE t SET a = " + nest("(", "1", ")", 20000) + " WHERE " + "NOT " * 20000 + "a = 1",
            " UNION ".join(["SELECT a, b FROM t"] * 2000),
            # A long WITH list, each CTE reading the one before: once a copy of the list per CTE.
            "WITH c0 AS (SELECT a, b FROM t)" + "".join(f", c{i} AS (SELECT a, b FROM c{i - 1})" for i in range(1, 20000))
            + " SELECT a + 1, b FROM c19999",
        ]
        for sql in cases:
            for dialect in ("spark", "snowflake"):
                r = m.validate_with_schema(sql, S, dialect, semantic=True, check_types=True, check_references=True,
                                           complexity_guard=NO_LIMITS)
                assert all(e.code in ("W001", "W004") for e in r.errors), r.errors[:3]
                assert m.validate(sql, dialect, semantic=True, complexity_guard=NO_LIMITS).valid
        deep = {"tables": [{"name": "t", "columns": [{"name": "a", "type": "Nullable(" * 100000 + "INT" + ")" * 100000}]}]}
        assert m.validate_with_schema("SELECT a + 'x' FROM t", deep, check_types=True).errors[0].code == "E212"
        print("ok")
        """
    )
    assert out.strip() == "ok"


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


# s.t.a names t's column a where the FROM reads s.t; a date part written as a word (BigQuery's
# DATE_TRUNC(ts, MINUTE)) is no column. A real fault next to either is still found.
SCHEMA_PATHS = {"tables": [{"name": "t", "schema": "db", "columns": [{"name": "a", "type": "INT"},
                                                                      {"name": "ts", "type": "TIMESTAMP"}]}]}


@pytest.mark.parametrize(
    "sql, dialect, expected",
    [
        ("SELECT db.t.a FROM db.t WHERE db.t.a > 1 GROUP BY db.t.a", "generic", []),
        ("SELECT t.a, db.t.a FROM db.t", "generic", []),
        ("SELECT db.t.b FROM db.t", "generic", [("E201", "Unknown column 'b' in table 'db.t'", 12)]),
        ("SELECT x.t.a FROM db.t", "generic", [("E222", "Unknown table or alias 'x' referenced by column 't'", 7)]),
        ("SELECT DATE_TRUNC(ts, MINUTE), TIMESTAMP_DIFF(ts, ts, HOUR), DATETIME_TRUNC(ts, WEEK(MONDAY)) FROM db.t",
         "bigquery", []),
        ("SELECT DATE_TRUNC(ts, MINUTE), minute FROM db.t", "bigquery",
         [("E201", "Unknown column 'minute' in table 'db.t'", 31)]),
    ],
)
def test_table_paths_and_date_part_words_are_no_unknown_names(sql, dialect, expected):
    result = m.validate_with_schema(sql, SCHEMA_PATHS, dialect, check_references=True, check_types=True, semantic=True)
    assert [(e.code, e.message, e.start) for e in result.errors] == expected
