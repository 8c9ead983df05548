"""HEX gives capitals wherever it exists, as Trino's and DuckDB's TO_HEX do; PostgreSQL's and
Redshift's TO_HEX gives small letters. Each target's hexadecimal call is put in the source's
case: DuckDB's own HEX stays HEX, and PostgreSQL's TO_HEX is written lower-cased."""


import pytest

from engines import differential, session
from engines.loading import fixed_tables, rows_table

WRITTEN = [
    ("duckdb", "duckdb", "SELECT HEX(a), TO_HEX(a) FROM t", "SELECT HEX(a), HEX(a) FROM t"),
    ("sqlite", "duckdb", "SELECT HEX(a) FROM t",
     "SELECT COALESCE(CASE TYPEOF(a) WHEN 'BLOB' THEN HEX(CAST(a AS BLOB)) ELSE HEX(CAST(a AS TEXT)) END, '') FROM t"),
    ("mysql", "duckdb", "SELECT HEX(CAST(a AS CHAR)) FROM t", "SELECT HEX(CAST(a AS TEXT)) FROM t"),
    ("spark", "duckdb", "SELECT HEX(CAST(a AS STRING)) FROM t", "SELECT HEX(TRY_CAST(a AS TEXT)) FROM t"),
    ("trino", "duckdb", "SELECT TO_HEX(a) FROM t", "SELECT HEX(a) FROM t"),
    ("postgres", "duckdb", "SELECT TO_HEX(a) FROM t", "SELECT LOWER(HEX(a)) FROM t"),
    ("bigquery", "duckdb", "SELECT TO_HEX(a) FROM t", "SELECT LOWER(HEX(a)) FROM t"),
    ("duckdb", "spark", "SELECT TO_HEX(a) FROM t", "SELECT HEX(a) FROM t"),
    ("postgres", "spark", "SELECT TO_HEX(a) FROM t", "SELECT LOWER(HEX(a)) FROM t"),
    ("redshift", "hive", "SELECT TO_HEX(a) FROM t", "SELECT LOWER(HEX(a)) FROM t"),
    ("postgres", "trino", "SELECT TO_HEX(a) FROM t", "SELECT LOWER(TO_HEX(a)) FROM t"),
    ("mysql", "trino", "SELECT HEX(a) FROM t", "SELECT TO_HEX(a) FROM t"),
    ("mysql", "postgres", "SELECT HEX(a) FROM t", "SELECT UPPER(TO_HEX(a)) FROM t"),
    ("duckdb", "redshift", "SELECT TO_HEX(a) FROM t", "SELECT UPPER(TO_HEX(a)) FROM t"),
    ("postgres", "postgres", "SELECT TO_HEX(a) FROM t", "SELECT TO_HEX(a) FROM t"),
    # BigQuery's UPPER of its TO_HEX is the capitals HEX gives; of any other LOWER it is kept.
    ("bigquery", "duckdb", "SELECT UPPER(TO_HEX(a)), UPPER(LOWER(s)), UPPER(LOWER('abc')) FROM t",
     "SELECT HEX(a), UPPER(LOWER(s)), UPPER(LOWER('abc')) FROM t"),
    ("bigquery", "bigquery", "SELECT UPPER(TO_HEX(a)), UPPER(LOWER(s)) FROM t",
     "SELECT UPPER(TO_HEX(a)), UPPER(LOWER(s)) FROM t"),
    ("bigquery", "redshift", "SELECT UPPER(TO_HEX(a)) FROM t", "SELECT UPPER(LOWER(TO_HEX(a))) FROM t"),
]


@pytest.mark.parametrize("source, target, sql, expected", WRITTEN)
def test_hex_keeps_the_source_case(m, source, target, sql, expected):
    assert m.transpile(sql, read=source, write=target) == [expected]


NUMBERS = fixed_tables("fidelity_hex_case",
                       ["CREATE TABLE numbers (n INTEGER)", "INSERT INTO numbers VALUES (255), (3054)"])


@pytest.fixture(scope="module")
def numbers():
    return differential.engine_databases(session, NUMBERS)


# MariaDB's HEX of a number is in capitals; PostgreSQL is given them too.
@pytest.mark.parametrize("target", ["postgres", "mysql"])
def test_hex_of_numbers_on_engines(m, numbers, target):
    sql = m.transpile("SELECT HEX(n) FROM numbers ORDER BY n", read="mysql", write=target)[0]
    cursor = numbers[target].connection.cursor()
    cursor.execute(sql)
    assert [row[0] for row in cursor.fetchall()] == ["FF", "BEE"], sql
    cursor.close()


# The MySQL family's HEX rounds a fraction to a whole number, the Hive family's cuts it toward
# zero; DuckDB's HEX of one is no number's digits, noted.
@pytest.mark.parametrize("source, sql, expected", [
    ("spark", "SELECT HEX(2.7), HEX(-2.7), HEX(CAST(3.5 AS DOUBLE)), HEX(7)", ("2", "FFFFFFFFFFFFFFFE", "3", "7")),
    ("hive", "SELECT HEX(CAST(9.99 AS DECIMAL(4, 2)))", ("9",)),
])
def test_hex_of_a_fraction_on_mariadb(m, numbers, source, sql, expected):
    text = m.transpile(sql, read=source, write="mysql", unsupported_level="raise")[0]
    cursor = numbers["mysql"].connection.cursor()
    cursor.execute(text)
    assert [tuple(row) for row in cursor.fetchall()] == [expected], text
    cursor.close()


def test_duckdb_hex_of_a_fraction_is_noted(m):
    with pytest.raises(m.TranspileError, match="DuckDB's HEX of a fraction is not supported in mysql"):
        m.transpile("SELECT HEX(2.5) FROM t", read="duckdb", write="mysql", unsupported_level="raise")
    assert m.transpile("SELECT HEX(x) FROM t", read="duckdb", write="mysql", unsupported_level="raise") == \
        ["SELECT HEX(x) FROM t"]


# A column's type is only known when the query runs: on DuckDB, whose HEX of a DECIMAL does not
# bind and of a DOUBLE is no number's digits, the value is told by its type, a fraction made
# whole as the source does (MySQL rounds, Spark cuts toward zero), integers and texts exact.
TYPED = rows_table(
    "fidelity_hex_typed", "typed",
    [("id", "INTEGER"), ("fixed", "DECIMAL(4, 1)"), ("real_n", "DOUBLE"), ("whole", "BIGINT"), ("txt", "VARCHAR(10)")],
    [(1, "2.5", 2.7, -7, "ab"), (2, "-2.5", -2.5, 255, ""), (3, None, 1.5, None, None)])
TYPED_HEX = [
    ("mysql", "mysql", [("3", "3", "FFFFFFFFFFFFFFF9", "6162"), ("FFFFFFFFFFFFFFFD", "FFFFFFFFFFFFFFFD", "FF", ""),
                        (None, "2", None, None)]),
    ("mysql", "duckdb", [("3", "3", "FFFFFFFFFFFFFFF9", "6162"), ("FFFFFFFFFFFFFFFD", "FFFFFFFFFFFFFFFD", "FF", ""),
                         (None, "2", None, None)]),
    ("spark", "duckdb", [("2", "2", "FFFFFFFFFFFFFFF9", "6162"), ("FFFFFFFFFFFFFFFE", "FFFFFFFFFFFFFFFE", "FF", ""),
                         (None, "1", None, None)]),
]


@pytest.fixture(scope="module")
def typed():
    return differential.engine_databases(session, TYPED, ("mysql", "duckdb"))


@pytest.mark.parametrize("source, target, expected", TYPED_HEX)
def test_hex_of_columns_of_any_type(m, typed, source, target, expected):
    sql = "SELECT HEX(fixed), HEX(real_n), HEX(whole), HEX(txt) FROM typed ORDER BY id"
    [written] = m.transpile(sql, read=source, write=target, unsupported_level="raise")
    assert [tuple(row) for row in typed[target].execute(written)] == expected, written


def test_hex_of_a_value_of_unknown_type_drawn_anew_is_noted(m):
    with pytest.raises(m.TranspileError, match="MySQL's HEX of a value of unknown type is not supported in duckdb"):
        m.transpile("SELECT HEX(RAND())", read="mysql", write="duckdb", unsupported_level="raise")
