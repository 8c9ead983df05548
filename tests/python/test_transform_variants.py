"""The rewrites of the PostgreSQL-like (RisingWave, Materialize, CockroachDB) and MySQL-like
(TiDB, Doris) targets."""

import pytest

CASES = [
    ("generic", "risingwave", "SELECT NVL(a, b), IFNULL(a, b), NOW(), RAND(3), LEN(s), SIZE(arr), SUBSTR(s, 1)",
     "SELECT COALESCE(a, b), COALESCE(a, b), CURRENT_TIMESTAMP, RANDOM(), LENGTH(s), ARRAY_LENGTH(arr), "
     "SUBSTRING(s, 1)"),
    ("snowflake", "materialize", "SELECT COUNT_IF(x > 0), NVL(a, b), TRY_CAST(x AS INT)",
     "SELECT SUM(CASE WHEN x > 0 THEN 1 ELSE 0 END), COALESCE(a, b), CAST(x AS INT)"),
    ("generic", "cockroachdb", "SELECT INSTR(s, 'a'), LOCATE('b', s), RLIKE(s, 'p')",
     "SELECT STRPOS(s, 'a'), STRPOS(s, 'b'), REGEXP_LIKE(s, 'p')"),
    ("generic", "tidb", "SELECT NVL(a, b), ISNULL(a, b), LEN(s), CHARINDEX('x', s), TO_DATE(s, f)",
     "SELECT IFNULL(a, b), IFNULL(a, b), LENGTH(s), LOCATE('x', s), STR_TO_DATE(s, f)"),
    ("generic", "tidb", "SELECT GET_JSON_OBJECT(j, '$.a')", "SELECT JSON_EXTRACT(j, '$.a')"),
    ("snowflake", "tidb", "SELECT COUNT_IF(x > 0)", "SELECT SUM(CASE WHEN x > 0 THEN 1 ELSE 0 END)"),
    # Doris counts days in DATE_ADD(d, n); an INTERVAL argument names its own unit.
    ("doris", "doris", "SELECT DATE_ADD(d, 3), DATE_ADD(d, INTERVAL 3 MONTH), TO_DATE(s, f)",
     "SELECT DATE_ADD(d, INTERVAL 3 DAY), DATE_ADD(d, INTERVAL '3' MONTH), TO_DATE(s, f)"),
    ("generic", "doris", "SELECT DATE_ADD(d, INTERVAL 3 MONTH), DATE_ADD(d, 3)",
     "SELECT DATE_ADD(d, INTERVAL '3' MONTH), DATE_ADD(d, INTERVAL 3 DAY)"),
    ("postgres", "doris", "SELECT REGEXP_LIKE(s, p)", "SELECT REGEXP(s, p)"),
    ("postgres", "tidb", "SELECT REGEXP_LIKE(s, p)", "SELECT REGEXP_LIKE(s, p)"),
]


@pytest.mark.parametrize("source, target, sql, expected", CASES)
def test_variant_target(m, source, target, sql, expected):
    assert m.transpile(sql, read=source, write=target) == [expected]
