"""Writer forms: reserved names, Oracle's NUMBER, DATE_PART units and interval amounts."""
import pytest

WRITTEN = [
    # Exasol's reserved words are upper-cased when they are quoted: "select" names another column.
    ("generic", "exasol", "SELECT select FROM t", 'SELECT "SELECT" FROM t'),
    ("generic", "exasol", 'SELECT "select" FROM t', 'SELECT "select" FROM t'),
    # qualify is no reserved word of PostgreSQL, which reads it back as a name.
    ("trino", "postgresql", "SELECT qualify FROM t", "SELECT qualify FROM t"),
    ("postgresql", "postgresql", "SELECT t.qualify, qualify + 1 FROM t AS qualify",
     "SELECT t.qualify, qualify + 1 FROM t AS qualify"),
    ("postgresql", "duckdb", "SELECT qualify FROM t", 'SELECT "qualify" FROM t'),
    # Oracle's NUMBER without precision and scale keeps any value as PostgreSQL's NUMERIC.
    ("oracle", "postgresql", "CREATE TABLE t (a NUMBER)", "CREATE TABLE t (a NUMERIC)"),
    ("oracle", "postgresql", "SELECT CAST(a AS NUMBER) FROM t", "SELECT CAST(a AS NUMERIC) FROM t"),
    ("oracle", "materialize", "CREATE TABLE t (a NUMBER, b NUMBER(10, -2))", "CREATE TABLE t (a NUMERIC, b NUMERIC(10, -2))"),
    # PostgreSQL's DATE_PART is double precision, its EXTRACT numeric: a unit given as text stays
    # DATE_PART's. Redshift's unit is EXTRACT's field in small letters, without quotes.
    ("generic", "postgresql", "SELECT DATE_PART('Year', d)", "SELECT DATE_PART('Year', d)"),
    ("postgresql", "postgresql", "SELECT DATE_PART('DOW', d)", "SELECT DATE_PART('DOW', d)"),
    ("postgresql", "postgresql", "SELECT DATE_PART( /* c */ 'day', a)", "SELECT DATE_PART('day' /* c */, a)"),
    ("postgresql", "postgresql", "SELECT DATEPART('year', d)", "SELECT DATE_PART('year', d)"),
    # EXTRACT's field keeps no comment: the unit's comments follow ")". EXTRACT read back writes
    # its field in capitals, so this text is written once, not read back alike.
    ("redshift", "redshift", "SELECT DATE_PART( /* c */ 'day', a)", "SELECT EXTRACT(day FROM a) /* c */"),
    # A number amount built by a rewrite is written as a number where INTERVAL reads one.
    ("snowflake", "duckdb", "SELECT DATEADD(quarter, 2, d)", "SELECT d + INTERVAL 2 QUARTER"),
    ("spark", "duckdb", "SELECT DATE_ADD('2024-01-01', 5)", "SELECT CAST('2024-01-01' AS DATE) + 5"),
    ("snowflake", "bigquery", "SELECT DATEADD(day, 5, d)", "SELECT DATE_ADD(d, INTERVAL 5 DAY)"),
    # An amount read as text stays text; Trino and PostgreSQL read only a text amount.
    ("snowflake", "duckdb", "SELECT DATEADD(quarter, '2', d)", "SELECT d + INTERVAL '2' QUARTER"),
    ("bigquery", "bigquery", "SELECT DATE_ADD(x, INTERVAL '5' DAY)", "SELECT DATE_ADD(x, INTERVAL '5' DAY)"),
    ("snowflake", "trino", "SELECT DATEADD(day, 5, d)", "SELECT DATE_ADD('DAY', 5, d)"),
    ("snowflake", "postgresql", "SELECT DATEADD(day, 5, d)", "SELECT d + INTERVAL '5 DAY'"),
]


@pytest.mark.parametrize("source, target, sql, written", WRITTEN)
def test_written(m, source, target, sql, written):
    assert m.transpile(sql, read=source, write=target) == [written]


def test_date_add_node_amount(m):
    amount = {"literal": {"literal_type": "number", "value": "5"}}
    tree = {"interval": {"this": amount, "unit": {"type": "simple", "unit": "Day", "use_plural": False}}}
    assert [m.generate(tree, dialect=d) for d in ("bigquery", "duckdb", "generic", "postgresql")] == [
        ["INTERVAL 5 DAY"], ["INTERVAL 5 DAY"], ["INTERVAL 5 DAY"], ["INTERVAL '5 DAY'"]]


def test_postgresql_has_no_qualify_clause(m):
    with pytest.raises(m.ParseError):
        m.parse("SELECT a FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY a) = 1", read="postgresql")


def test_extract_fields_run_on_postgres(m, postgres):
    for unit in ("Year", "DOW", "years"):
        (sql,) = m.transpile(f"SELECT DATE_PART('{unit}', DATE '2024-03-05')", write="postgresql")
        cursor = postgres.cursor()
        cursor.execute(sql)
        assert float(cursor.fetchone()[0]) == {"Year": 2024, "DOW": 2, "years": 2024}[unit]
