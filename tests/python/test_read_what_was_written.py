"""Forms once dropped, refused or misread: every argument, name and comment the reader takes is
kept, a form it cannot hold is an error, and the written text reads back as the same tree."""

import pytest


def without_spans(value):
    if isinstance(value, dict):
        return {k: without_spans(v) for k, v in value.items() if k != "span"}
    if isinstance(value, list):
        return [without_spans(v) for v in value]
    return value


def round_trip(m, sql, dialect):
    tree = m.parse_one(sql, dialect=dialect)
    text = tree.sql(dialect=dialect)
    assert without_spans(m.parse_one(text, dialect=dialect).to_dict()) == without_spans(tree.to_dict()), text
    return text


# Calls whose extra arguments the node has no place for: refused, never dropped.
REFUSED_ARGUMENTS = [
    ("postgres", "SELECT FIRST_VALUE(a, b) OVER (ORDER BY c) FROM t", "FIRST_VALUE's second argument must be TRUE or FALSE"),
    ("postgres", "SELECT LAST_VALUE(a, b) OVER (ORDER BY c) FROM t", "LAST_VALUE's second argument must be TRUE or FALSE"),
    ("spark", "SELECT FIRST_VALUE(a, x > 1) OVER (ORDER BY c) FROM t", "FIRST_VALUE's second argument must be TRUE or FALSE"),
    ("clickhouse", "SELECT NTILE(a, b) OVER (ORDER BY c) FROM t", "NTILE takes one argument"),
    ("duckdb", "SELECT NTILE(4, 5) OVER (ORDER BY c) FROM t", "NTILE takes one argument"),
]


@pytest.mark.parametrize("dialect, sql, message", REFUSED_ARGUMENTS)
def test_arguments_without_a_place_are_refused(m, dialect, sql, message):
    with pytest.raises(m.ParseError, match=message):
        m.parse_one(sql, dialect=dialect)


# Arguments kept: the flag of the ignore-nulls form, and calls with more values than their node
# holds kept as written.
KEPT_ARGUMENTS = [
    ("spark", "SELECT FIRST_VALUE(a, TRUE) OVER (ORDER BY c) FROM t", "SELECT FIRST_VALUE(a) IGNORE NULLS OVER (ORDER BY c) FROM t"),
    ("hive", "SELECT LAST_VALUE(a, TRUE) OVER (ORDER BY c) FROM t", "SELECT LAST_VALUE(a, TRUE) OVER (ORDER BY c) FROM t"),
    ("spark", "SELECT NVL2(a, b, c, d) FROM t", "SELECT NVL2(a, b, c, d) FROM t"),
    ("oracle", "SELECT TO_NUMBER(a, b, c, d, e) FROM t", "SELECT TO_NUMBER(a, b, c, d, e) FROM t"),
]


@pytest.mark.parametrize("dialect, sql, written", KEPT_ARGUMENTS)
def test_arguments_are_kept(m, dialect, sql, written):
    assert round_trip(m, sql, dialect) == written


def test_tsql_if_in_an_operand_is_a_call_not_the_statement(m):
    select = m.parse_one("SELECT IF(a, 1, 2) AS x FROM t", dialect="tsql")
    assert select.to_dict()["select"]["from"] is not None
    assert select.sql(dialect="tsql") == "SELECT IIF(a, 1, 2) AS x FROM t"
    # IF(a) is no call of any arity the node holds, and no statement inside a query.
    with pytest.raises(m.ParseError, match="IF function requires 2 or 3 arguments"):
        m.parse_one("SELECT IF(a) FROM t", dialect="tsql")
    # At a statement's start IF is still the statement.
    assert m.parse_one("IF (1 = 1) SELECT 1", dialect="tsql").to_dict() == {"command": {"this": "IF (1 = 1) SELECT 1"}}


# Names that are non-reserved keywords, and quoted names the writer gives.
NAMES = [
    ("postgres", "UPDATE after SET x = 1"),
    ("postgres", "UPDATE date SET date = 1"),
    ("postgres", "UPDATE s.date AS d SET after = 1"),
    ("postgres", "MERGE INTO t USING s ON t.a = s.a WHEN NOT MATCHED THEN INSERT (date, after) VALUES (1, 2)"),
    ("snowflake", "MERGE INTO t USING s ON t.a = s.a WHEN MATCHED THEN UPDATE SET date = 1 WHEN NOT MATCHED THEN INSERT (percent) VALUES (1)"),
    ("postgres", "SELECT percent AS percent"),
    ("postgres", "SELECT percent % 2 AS r FROM t"),
    ("postgres", 'SELECT SUM(a) OVER "w" FROM t WINDOW "w" AS (ORDER BY a)'),
    ("postgres", 'SELECT a FROM t WINDOW "my w" AS (PARTITION BY a)'),
    ("spark", "SELECT c FROM t LATERAL VIEW EXPLODE(x) `v` AS c"),
    ("hive", "SELECT c FROM t LATERAL VIEW OUTER EXPLODE(x) `my v` AS `c`"),
]


@pytest.mark.parametrize("dialect, sql", NAMES)
def test_keyword_and_quoted_names_read_back(m, dialect, sql):
    assert round_trip(m, sql, dialect) == sql


def test_percent_word_is_a_name_not_the_modulo_operator(m):
    # Read as "%" this gave a % b, a different query.
    with pytest.raises(m.ParseError):
        m.parse_one("SELECT a percent b FROM t", dialect="postgres")
    assert m.parse_one("SELECT 1 percent", dialect="postgres").sql(dialect="postgres") == "SELECT 1 AS percent"


def test_quoted_window_name_is_no_table_alias(m):
    tree = m.parse_one('SELECT a FROM t WINDOW "w" AS (ORDER BY a)', dialect="postgres").to_dict()["select"]
    assert [w["name"]["name"] for w in tree["windows"]] == ["w"]
    assert tree["from"]["expressions"][0]["table"]["alias"] is None


@pytest.mark.parametrize("sql", ["UPDATE IGNORE t SET x = 1", "UPDATE LOW_PRIORITY t SET x = 1"])
def test_mysql_update_modifiers_are_refused_not_read_as_the_table(m, sql):
    with pytest.raises(m.ParseError, match="UPDATE LOW_PRIORITY and UPDATE IGNORE are not supported"):
        m.parse_one(sql, dialect="mysql")


# A comment after an operator's right side is kept once, also where the operator is read into a
# node of another shape (an XOR chain, SOUNDEX(a) = SOUNDEX(b), DuckDB's REGEXP_MATCHES).
COMMENTED = [
    ("mysql", "SELECT a XOR a /* x */"),
    ("mysql", "SELECT a XOR b XOR c /* x */ FROM t"),
    ("mysql", "SELECT a FROM t WHERE a XOR b /* x */"),
    ("mysql", "SELECT a SOUNDS LIKE b /* x */ FROM t"),
    ("duckdb", "SELECT a !~ b /* x */ FROM t"),
    ("duckdb", "SELECT a FROM t WHERE a ~ b /* x */ AND c"),
]


@pytest.mark.parametrize("dialect, sql", COMMENTED)
def test_comment_after_an_operator_is_kept_once(m, dialect, sql):
    text = m.parse_one(sql, dialect=dialect).sql(dialect=dialect)
    assert text.count("/* x */") == 1, text
    assert round_trip(m, text, dialect) == text


# CREATE TABLE ... AS into T-SQL: the derived table takes a name no table or alias of the
# statement has, and the text reads back (INTO temp names a table, not a temporary one).
SELECT_INTO = [
    ("CREATE TABLE temp AS SELECT a FROM t", "SELECT * INTO temp FROM (SELECT a AS a FROM t) AS temp_1"),
    ("CREATE TABLE x AS SELECT a FROM temp JOIN temp_1 AS Temp_2 ON a = 1",
     "SELECT * INTO x FROM (SELECT a AS a FROM temp JOIN temp_1 AS Temp_2 ON a = 1) AS temp_3"),
    ("CREATE TABLE x AS SELECT a FROM (SELECT 1 AS a) AS TEMP", "SELECT * INTO x FROM (SELECT a AS a FROM (SELECT 1 AS a) AS TEMP) AS temp_1"),
    ("CREATE TABLE t AS SELECT a FROM s", "SELECT * INTO t FROM (SELECT a AS a FROM s) AS temp"),
    ("CREATE TABLE temp (LIKE s)", "SELECT TOP 0 * INTO temp FROM s AS temp_1"),
]


@pytest.mark.parametrize("sql, written", SELECT_INTO)
def test_select_into_derived_table_name_is_free(m, sql, written):
    assert m.transpile(sql, read="postgres", write="tsql") == [written]
    assert round_trip(m, written, "tsql") == written


@pytest.mark.parametrize("dialect, sql, temporary", [
    ("tsql", "SELECT * INTO temp FROM s", False),
    ("postgres", "SELECT * INTO temporary FROM s", False),
    ("postgres", "SELECT * INTO TEMP t FROM s", True),
])
def test_into_temp_is_a_name_before_from(m, dialect, sql, temporary):
    into = m.parse_one(sql, dialect=dialect).to_dict()["select"]["into"]
    assert bool(into["temporary"]) is temporary
