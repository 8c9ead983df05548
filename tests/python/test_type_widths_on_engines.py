"""A type written back in the dialect it was read in keeps its width and character set:
PostgreSQL's FLOAT is its double (REAL its single), the MySQL family's REAL its DOUBLE, and
MySQL's NCHAR and NVARCHAR hold the national character set. Each column and cast is made on
the engine from the text as read and from the text written, and the types read back match."""

import pytest

import _trelvane_sql as m

# (dialect, text, written by format_sql and .sql() alike)
WIDTHS = [
    ("postgres", "CREATE TABLE t (x FLOAT)", "CREATE TABLE t (x FLOAT)"),
    ("postgres", "CREATE TABLE t (x REAL, y FLOAT(10), z FLOAT(30))", "CREATE TABLE t (x REAL, y FLOAT(10), z FLOAT(30))"),
    ("postgres", "SELECT x::float, x::real FROM t", "SELECT CAST(x AS FLOAT), CAST(x AS REAL) FROM t"),
    ("mysql", "CREATE TABLE t (x REAL, y FLOAT, z REAL(8, 2))", "CREATE TABLE t (x REAL, y FLOAT, z REAL(8, 2))"),
    ("tidb", "CREATE TABLE t (x REAL)", "CREATE TABLE t (x REAL)"),
    ("mysql", "SELECT CONVERT(col, NCHAR), CAST(col AS NCHAR(3)) FROM t",
     "SELECT CAST(col AS NCHAR), CAST(col AS NCHAR(3)) FROM t"),
    ("mysql", "CREATE TABLE t (a NCHAR(3), b NATIONAL CHAR(2), c NVARCHAR(4))",
     "CREATE TABLE t (a NCHAR(3), b NCHAR(2), c NVARCHAR(4))"),
]


@pytest.mark.parametrize("dialect, sql, expected", WIDTHS)
def test_a_type_written_back_keeps_its_name(dialect, sql, expected):
    assert m.parse_one(sql, read=dialect).sql(dialect=dialect) == expected
    assert " ".join(m.format_sql(sql, dialect=dialect).split()).replace("( ", "(").replace(" )", ")") == expected


# A translation between dialects still writes the target's spelling of the width.
TRANSLATED = [
    ("postgres", "mysql", "CREATE TABLE t (x REAL, y FLOAT)", "CREATE TABLE t (x FLOAT, y DOUBLE)"),
    ("postgres", "tidb", "CREATE TABLE t (x REAL)", "CREATE TABLE t (x FLOAT)"),
    ("mysql", "postgres", "CREATE TABLE t (x REAL, y FLOAT)", "CREATE TABLE t (x DOUBLE PRECISION, y REAL)"),
    ("tsql", "mysql", "CREATE TABLE t (x NVARCHAR(10))", "CREATE TABLE t (x VARCHAR(10))"),
]


@pytest.mark.parametrize("source, target, sql, expected", TRANSLATED)
def test_a_translated_type_keeps_its_width(source, target, sql, expected):
    assert m.transpile(sql, read=source, write=target) == [expected]


def postgres_types(cursor, sql):
    cursor.execute("DROP TABLE IF EXISTS t")
    cursor.execute(sql)
    cursor.execute("SELECT attname, format_type(atttypid, atttypmod) FROM pg_attribute "
                   "WHERE attrelid = 't'::regclass AND attnum > 0 ORDER BY attnum")
    return cursor.fetchall()


@pytest.mark.parametrize("sql", ["CREATE TABLE t (x FLOAT, y REAL, z FLOAT(10), w FLOAT(30), v FLOAT8)",
                                 "CREATE TABLE t AS SELECT 1::float AS x, 1::real AS y, CAST(1 AS FLOAT(40)) AS z"])
def test_postgres_reads_the_written_types_back(postgres, sql):
    cursor = postgres.cursor()
    as_read = postgres_types(cursor, sql)
    assert postgres_types(cursor, m.parse_one(sql, read="postgres").sql(dialect="postgres")) == as_read
    assert postgres_types(cursor, m.format_sql(sql, dialect="postgres")) == as_read
    assert ("x", "double precision") in as_read


def mariadb_types(cursor, sql):
    cursor.execute("DROP TABLE IF EXISTS t")
    cursor.execute(sql)
    cursor.execute("SELECT COLUMN_NAME, COLUMN_TYPE, CHARACTER_SET_NAME FROM information_schema.COLUMNS "
                   "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 't' ORDER BY ORDINAL_POSITION")
    return cursor.fetchall()


@pytest.mark.parametrize("sql", [
    "CREATE TABLE t (x REAL, y FLOAT, z DOUBLE, w REAL(8, 2))",
    "CREATE TABLE t (a NCHAR(3), b NATIONAL CHAR(2), c NVARCHAR(4), d CHAR(3)) DEFAULT CHARSET = latin1",
    "CREATE TABLE t AS SELECT CONVERT('a', NCHAR) AS a, CAST('b' AS NCHAR(3)) AS b"])
def test_mariadb_reads_the_written_types_back(mariadb, sql):
    cursor = mariadb.cursor()
    as_read = mariadb_types(cursor, sql)
    assert mariadb_types(cursor, m.parse_one(sql, read="mysql").sql(dialect="mysql")) == as_read
    assert mariadb_types(cursor, m.format_sql(sql, dialect="mysql")) == as_read
