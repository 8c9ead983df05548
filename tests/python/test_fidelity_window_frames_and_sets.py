"""Window functions, grouping and set operations a data engineer moves between PostgreSQL,
MySQL, SQLite and DuckDB, each run from every one of the four into the other three over a small
table with NULLs, ties, negative numbers, an empty text and texts with non-ASCII letters: frames
(ROWS, RANGE with offsets over numbers and dates, GROUPS, EXCLUDE), LAG and LEAD with defaults,
FIRST_VALUE, LAST_VALUE and NTH_VALUE, NTILE, PERCENT_RANK, CUME_DIST, ranking ties, ROLLUP, CUBE
and GROUPING SETS with GROUPING(), FILTER, DISTINCT aggregates, ordered string aggregation, the
NULL placement of ORDER BY and UNION, INTERSECT and EXCEPT with ALL and NULLs."""

import datetime

import pytest

from engines import known_values
from engines.loading import rows_table
from transpiled import assert_noted

_DAY = datetime.date
_TEXT = {"sqlite": "TEXT", "postgres": "VARCHAR(20)", "mysql": "VARCHAR(20)", "duckdb": "VARCHAR(20)"}
_DATE = {"sqlite": "TEXT", "postgres": "DATE", "mysql": "DATE", "duckdb": "DATE"}
# `w (id, g, k, v, d, s)`: ties in k and d, a NULL in every column but id.
TABLE = rows_table("fidelity_window_frames_and_sets", "w",
                   [("id", "INTEGER"), ("g", _TEXT), ("k", "INTEGER"), ("v", "INTEGER"), ("d", _DATE), ("s", _TEXT)], [
    (1, "a", 1, 10, _DAY(2024, 1, 1), "x"),
    (2, "a", 1, None, _DAY(2024, 1, 2), ""),
    (3, "a", 2, -5, _DAY(2024, 1, 5), "é"),
    (4, "b", None, 3, _DAY(2024, 2, 1), None),
    (5, "b", 3, 3, _DAY(2024, 2, 1), "zoë"),
    (6, None, 3, -5, None, "b"),
    (7, "b", -1, 0, _DAY(2024, 1, 31), "ä"),
])

# (source, SQL, the rows the source engine gives).
CASES = [
    ('sqlite', 'SELECT id, RANK() OVER (ORDER BY k), DENSE_RANK() OVER (ORDER BY k), ROW_NUMBER() OVER (ORDER BY k, id) FROM w ORDER BY id',
     [(1, 3, 3, 3), (2, 3, 3, 4), (3, 5, 4, 5), (4, 1, 1, 1), (5, 6, 5, 6), (6, 6, 5, 7), (7, 2, 2, 2)]),
    ('sqlite', 'SELECT id, RANK() OVER (ORDER BY k DESC), ROW_NUMBER() OVER (ORDER BY k DESC, id DESC) FROM w ORDER BY id',
     [(1, 4, 5), (2, 4, 4), (3, 3, 3), (4, 7, 7), (5, 1, 2), (6, 1, 1), (7, 6, 6)]),
    ('sqlite', 'SELECT id, PERCENT_RANK() OVER (ORDER BY k), CUME_DIST() OVER (ORDER BY k), NTILE(3) OVER (ORDER BY k, id) FROM w ORDER BY id',
     [(1, 0.3333333333333333, 0.5714285714285714, 1), (2, 0.3333333333333333, 0.5714285714285714, 2), (3, 0.6666666666666666, 0.7142857142857143, 2), (4, 0, 0.14285714285714285, 1), (5, 0.8333333333333334, 1, 3), (6, 0.8333333333333334, 1, 3), (7, 0.16666666666666666, 0.2857142857142857, 1)]),
    ('sqlite', 'SELECT id, NTILE(4) OVER (PARTITION BY g ORDER BY id) FROM w ORDER BY id',
     [(1, 1), (2, 2), (3, 3), (4, 1), (5, 2), (6, 1), (7, 3)]),
    ('sqlite', 'SELECT id, LAG(v, 1, 0) OVER (PARTITION BY g ORDER BY id), LEAD(v, 2, -1) OVER (ORDER BY id) FROM w ORDER BY id',
     [(1, 0, -5), (2, 10, 3), (3, None, 3), (4, 0, -5), (5, 3, 0), (6, 0, -1), (7, 3, -1)]),
    ('sqlite', "SELECT id, LAG(s, 1, 'none') OVER (ORDER BY id), LEAD(s) OVER (ORDER BY id) FROM w ORDER BY id",
     [(1, 'none', ''), (2, 'x', 'é'), (3, '', None), (4, 'é', 'zoë'), (5, None, 'b'), (6, 'zoë', 'ä'), (7, 'b', None)]),
    ('sqlite', 'SELECT id, FIRST_VALUE(v) OVER (ORDER BY k), LAST_VALUE(v) OVER (ORDER BY k, id) FROM w ORDER BY id',
     [(1, 3, 10), (2, 3, None), (3, 3, -5), (4, 3, 3), (5, 3, 3), (6, 3, -5), (7, 3, 0)]),
    ('sqlite', 'SELECT id, NTH_VALUE(v, 2) OVER (ORDER BY id ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) FROM w ORDER BY id',
     [(1, None), (2, None), (3, None), (4, None), (5, None), (6, None), (7, None)]),
    ('sqlite', 'SELECT id, SUM(v) OVER (ORDER BY k RANGE BETWEEN 1 PRECEDING AND 1 FOLLOWING) FROM w ORDER BY id',
     [(1, 5), (2, 5), (3, 3), (4, 3), (5, -7), (6, -7), (7, 0)]),
    ('sqlite', 'SELECT id, COUNT(*) OVER (ORDER BY k DESC RANGE BETWEEN 1 PRECEDING AND CURRENT ROW) FROM w ORDER BY id',
     [(1, 3), (2, 3), (3, 3), (4, 1), (5, 2), (6, 2), (7, 1)]),
    ('sqlite', 'SELECT id, SUM(v) OVER (ORDER BY k, id ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM w ORDER BY id',
     [(1, 10), (2, 10), (3, -5), (4, 3), (5, -2), (6, -2), (7, 3)]),
    ('sqlite', 'SELECT id, COUNT(v) OVER (ORDER BY id ROWS BETWEEN 2 PRECEDING AND 1 FOLLOWING), COUNT(*) OVER (PARTITION BY g) FROM w ORDER BY id',
     [(1, 1, 3), (2, 2, 3), (3, 3, 3), (4, 3, 3), (5, 4, 3), (6, 4, 1), (7, 3, 3)]),
    ('sqlite', 'SELECT id, MIN(v) OVER (PARTITION BY g ORDER BY v DESC), MAX(s) OVER (PARTITION BY g) FROM w ORDER BY id',
     [(1, 10, 'é'), (2, -5, 'é'), (3, -5, 'é'), (4, 3, 'ä'), (5, 3, 'ä'), (6, -5, 'b'), (7, 0, 'ä')]),
    ('sqlite', 'SELECT id, SUM(v) OVER (ORDER BY k) FROM w ORDER BY id',
     [(1, 13), (2, 13), (3, 8), (4, 3), (5, 6), (6, 6), (7, 3)]),
    ('sqlite', 'SELECT id, SUM(v) OVER win, COUNT(*) OVER win FROM w WINDOW win AS (PARTITION BY g ORDER BY id) ORDER BY id',
     [(1, 10, 1), (2, 10, 2), (3, 5, 3), (4, 3, 1), (5, 6, 2), (6, -5, 1), (7, 6, 3)]),
    ('sqlite', 'SELECT g, COUNT(DISTINCT v), SUM(DISTINCT v), COUNT(DISTINCT k) FROM w GROUP BY g ORDER BY g',
     [(None, 1, -5, 1), ('a', 2, 5, 2), ('b', 2, 3, 2)]),
    ('sqlite', 'SELECT id, k FROM w ORDER BY k, id',
     [(4, None), (7, -1), (1, 1), (2, 1), (3, 2), (5, 3), (6, 3)]),
    ('sqlite', 'SELECT id, k FROM w ORDER BY k DESC, id',
     [(5, 3), (6, 3), (3, 2), (1, 1), (2, 1), (7, -1), (4, None)]),
    ('sqlite', 'SELECT g, MAX(k) AS mk FROM w GROUP BY g ORDER BY mk, g',
     [('a', 2), (None, 3), ('b', 3)]),
    ('sqlite', 'SELECT k FROM w UNION SELECT v FROM w ORDER BY 1',
     [(None,), (-5,), (-1,), (0,), (1,), (2,), (3,), (10,)]),
    ('sqlite', 'SELECT k FROM w UNION ALL SELECT v FROM w ORDER BY 1',
     [(None,), (None,), (-5,), (-5,), (-1,), (0,), (1,), (1,), (2,), (3,), (3,), (3,), (3,), (10,)]),
    ('sqlite', 'SELECT k FROM w INTERSECT SELECT v FROM w ORDER BY 1',
     [(None,), (3,)]),
    ('sqlite', 'SELECT k FROM w EXCEPT SELECT v FROM w ORDER BY 1',
     [(-1,), (1,), (2,)]),
    ('sqlite', 'SELECT v FROM w EXCEPT SELECT k FROM w ORDER BY 1 DESC',
     [(10,), (0,), (-5,)]),
    ('sqlite', 'SELECT g, s FROM w WHERE id < 4 UNION SELECT g, s FROM w WHERE id > 2 ORDER BY 1, 2',
     [(None, 'b'), ('a', ''), ('a', 'x'), ('a', 'é'), ('b', None), ('b', 'zoë'), ('b', 'ä')]),
    ('sqlite', 'SELECT x FROM (SELECT k AS x FROM w UNION SELECT v FROM w) AS t ORDER BY x DESC',
     [(10,), (3,), (2,), (1,), (0,), (-1,), (-5,), (None,)]),
    ('sqlite', 'SELECT id, AVG(v) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) FROM w ORDER BY id',
     [(1, 10), (2, 2.5), (3, -1), (4, 0.3333333333333333), (5, 0.3333333333333333), (6, -0.6666666666666666), (7, -2.5)]),
    ('sqlite', 'SELECT g, COUNT(*), SUM(v), AVG(v) FROM w GROUP BY g ORDER BY g DESC',
     [('b', 3, 6, 2), ('a', 3, 5, 2.5), (None, 1, -5, -5)]),
    ('sqlite', 'SELECT id, ROW_NUMBER() OVER (PARTITION BY g ORDER BY d DESC, id) FROM w ORDER BY id',
     [(1, 3), (2, 2), (3, 1), (4, 1), (5, 2), (6, 1), (7, 3)]),
    ('sqlite', 'SELECT id, RANK() OVER (ORDER BY d) FROM w ORDER BY id',
     [(1, 2), (2, 3), (3, 4), (4, 6), (5, 6), (6, 1), (7, 5)]),
    ('postgres', 'SELECT id, RANK() OVER (ORDER BY k), DENSE_RANK() OVER (ORDER BY k), ROW_NUMBER() OVER (ORDER BY k, id) FROM w ORDER BY id',
     [(1, 2, 2, 2), (2, 2, 2, 3), (3, 4, 3, 4), (4, 7, 5, 7), (5, 5, 4, 5), (6, 5, 4, 6), (7, 1, 1, 1)]),
    ('postgres', 'SELECT id, RANK() OVER (ORDER BY k DESC), ROW_NUMBER() OVER (ORDER BY k DESC, id DESC) FROM w ORDER BY id',
     [(1, 5, 6), (2, 5, 5), (3, 4, 4), (4, 1, 1), (5, 2, 3), (6, 2, 2), (7, 7, 7)]),
    ('postgres', 'SELECT id, PERCENT_RANK() OVER (ORDER BY k), CUME_DIST() OVER (ORDER BY k), NTILE(3) OVER (ORDER BY k, id) FROM w ORDER BY id',
     [(1, 0.16666666666666666, 0.42857142857142855, 1), (2, 0.16666666666666666, 0.42857142857142855, 1), (3, 0.5, 0.5714285714285714, 2), (4, 1, 1, 3), (5, 0.6666666666666666, 0.8571428571428571, 2), (6, 0.6666666666666666, 0.8571428571428571, 3), (7, 0, 0.14285714285714285, 1)]),
    ('postgres', 'SELECT id, NTILE(4) OVER (PARTITION BY g ORDER BY id) FROM w ORDER BY id',
     [(1, 1), (2, 2), (3, 3), (4, 1), (5, 2), (6, 1), (7, 3)]),
    ('postgres', 'SELECT id, LAG(v, 1, 0) OVER (PARTITION BY g ORDER BY id), LEAD(v, 2, -1) OVER (ORDER BY id) FROM w ORDER BY id',
     [(1, 0, -5), (2, 10, 3), (3, None, 3), (4, 0, -5), (5, 3, 0), (6, 0, -1), (7, 3, -1)]),
    ('postgres', "SELECT id, LAG(s, 1, 'none') OVER (ORDER BY id), LEAD(s) OVER (ORDER BY id) FROM w ORDER BY id",
     [(1, 'none', ''), (2, 'x', 'é'), (3, '', None), (4, 'é', 'zoë'), (5, None, 'b'), (6, 'zoë', 'ä'), (7, 'b', None)]),
    ('postgres', 'SELECT id, FIRST_VALUE(v) OVER (ORDER BY k), LAST_VALUE(v) OVER (ORDER BY k, id) FROM w ORDER BY id',
     [(1, 0, 10), (2, 0, None), (3, 0, -5), (4, 0, 3), (5, 0, 3), (6, 0, -5), (7, 0, 0)]),
    ('postgres', 'SELECT id, NTH_VALUE(v, 2) OVER (ORDER BY id ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) FROM w ORDER BY id',
     [(1, None), (2, None), (3, None), (4, None), (5, None), (6, None), (7, None)]),
    ('postgres', 'SELECT id, SUM(v) OVER (ORDER BY k RANGE BETWEEN 1 PRECEDING AND 1 FOLLOWING) FROM w ORDER BY id',
     [(1, 5), (2, 5), (3, 3), (4, 3), (5, -7), (6, -7), (7, 0)]),
    ('postgres', 'SELECT id, COUNT(*) OVER (ORDER BY k DESC RANGE BETWEEN 1 PRECEDING AND CURRENT ROW) FROM w ORDER BY id',
     [(1, 3), (2, 3), (3, 3), (4, 1), (5, 2), (6, 2), (7, 1)]),
    ('postgres', 'SELECT id, SUM(v) OVER (ORDER BY k, id ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM w ORDER BY id',
     [(1, 10), (2, 10), (3, -5), (4, -2), (5, -2), (6, -2), (7, 0)]),
    ('postgres', 'SELECT id, COUNT(v) OVER (ORDER BY id ROWS BETWEEN 2 PRECEDING AND 1 FOLLOWING), COUNT(*) OVER (PARTITION BY g) FROM w ORDER BY id',
     [(1, 1, 3), (2, 2, 3), (3, 3, 3), (4, 3, 3), (5, 4, 3), (6, 4, 1), (7, 3, 3)]),
    ('postgres', 'SELECT id, MIN(v) OVER (PARTITION BY g ORDER BY v DESC), MAX(s) OVER (PARTITION BY g) FROM w ORDER BY id',
     [(1, 10, 'é'), (2, None, 'é'), (3, -5, 'é'), (4, 3, 'ä'), (5, 3, 'ä'), (6, -5, 'b'), (7, 0, 'ä')]),
    ('postgres', 'SELECT id, SUM(v) OVER (ORDER BY k) FROM w ORDER BY id',
     [(1, 10), (2, 10), (3, 5), (4, 6), (5, 3), (6, 3), (7, 0)]),
    ('postgres', 'SELECT id, SUM(v) OVER win, COUNT(*) OVER win FROM w WINDOW win AS (PARTITION BY g ORDER BY id) ORDER BY id',
     [(1, 10, 1), (2, 10, 2), (3, 5, 3), (4, 3, 1), (5, 6, 2), (6, -5, 1), (7, 6, 3)]),
    ('postgres', 'SELECT g, COUNT(DISTINCT v), SUM(DISTINCT v), COUNT(DISTINCT k) FROM w GROUP BY g ORDER BY g',
     [('a', 2, 5, 2), ('b', 2, 3, 2), (None, 1, -5, 1)]),
    ('postgres', 'SELECT id, k FROM w ORDER BY k, id',
     [(7, -1), (1, 1), (2, 1), (3, 2), (5, 3), (6, 3), (4, None)]),
    ('postgres', 'SELECT id, k FROM w ORDER BY k DESC, id',
     [(4, None), (5, 3), (6, 3), (3, 2), (1, 1), (2, 1), (7, -1)]),
    ('postgres', 'SELECT g, MAX(k) AS mk FROM w GROUP BY g ORDER BY mk, g',
     [('a', 2), ('b', 3), (None, 3)]),
    ('postgres', 'SELECT k FROM w UNION SELECT v FROM w ORDER BY 1',
     [(-5,), (-1,), (0,), (1,), (2,), (3,), (10,), (None,)]),
    ('postgres', 'SELECT k FROM w UNION ALL SELECT v FROM w ORDER BY 1',
     [(-5,), (-5,), (-1,), (0,), (1,), (1,), (2,), (3,), (3,), (3,), (3,), (10,), (None,), (None,)]),
    ('postgres', 'SELECT k FROM w INTERSECT SELECT v FROM w ORDER BY 1',
     [(3,), (None,)]),
    ('postgres', 'SELECT k FROM w EXCEPT SELECT v FROM w ORDER BY 1',
     [(-1,), (1,), (2,)]),
    ('postgres', 'SELECT v FROM w EXCEPT SELECT k FROM w ORDER BY 1 DESC',
     [(10,), (0,), (-5,)]),
    ('postgres', 'SELECT g, s FROM w WHERE id < 4 UNION SELECT g, s FROM w WHERE id > 2 ORDER BY 1, 2',
     [('a', ''), ('a', 'x'), ('a', 'é'), ('b', 'zoë'), ('b', 'ä'), ('b', None), (None, 'b')]),
    ('postgres', 'SELECT x FROM (SELECT k AS x FROM w UNION SELECT v FROM w) AS t ORDER BY x DESC',
     [(None,), (10,), (3,), (2,), (1,), (0,), (-1,), (-5,)]),
    ('postgres', 'SELECT id, AVG(v) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) FROM w ORDER BY id',
     [(1, 10), (2, 2.5), (3, -1), (4, 0.3333333333333333), (5, 0.3333333333333333), (6, -0.6666666666666666), (7, -2.5)]),
    ('postgres', 'SELECT g, COUNT(*), SUM(v), AVG(v) FROM w GROUP BY g ORDER BY g DESC',
     [(None, 1, -5, -5), ('b', 3, 6, 2), ('a', 3, 5, 2.5)]),
    ('postgres', 'SELECT id, ROW_NUMBER() OVER (PARTITION BY g ORDER BY d DESC, id) FROM w ORDER BY id',
     [(1, 3), (2, 2), (3, 1), (4, 1), (5, 2), (6, 1), (7, 3)]),
    ('postgres', 'SELECT id, RANK() OVER (ORDER BY d) FROM w ORDER BY id',
     [(1, 1), (2, 2), (3, 3), (4, 5), (5, 5), (6, 7), (7, 4)]),
    ('mysql', 'SELECT id, RANK() OVER (ORDER BY k), DENSE_RANK() OVER (ORDER BY k), ROW_NUMBER() OVER (ORDER BY k, id) FROM w ORDER BY id',
     [(1, 3, 3, 3), (2, 3, 3, 4), (3, 5, 4, 5), (4, 1, 1, 1), (5, 6, 5, 6), (6, 6, 5, 7), (7, 2, 2, 2)]),
    ('mysql', 'SELECT id, RANK() OVER (ORDER BY k DESC), ROW_NUMBER() OVER (ORDER BY k DESC, id DESC) FROM w ORDER BY id',
     [(1, 4, 5), (2, 4, 4), (3, 3, 3), (4, 7, 7), (5, 1, 2), (6, 1, 1), (7, 6, 6)]),
    ('mysql', 'SELECT id, PERCENT_RANK() OVER (ORDER BY k), CUME_DIST() OVER (ORDER BY k), NTILE(3) OVER (ORDER BY k, id) FROM w ORDER BY id',
     [(1, 0.3333333333, 0.5714285714, 1), (2, 0.3333333333, 0.5714285714, 2), (3, 0.6666666667, 0.7142857143, 2), (4, 0, 0.1428571429, 1), (5, 0.8333333333, 1, 3), (6, 0.8333333333, 1, 3), (7, 0.1666666667, 0.2857142857, 1)]),
    ('mysql', 'SELECT id, NTILE(4) OVER (PARTITION BY g ORDER BY id) FROM w ORDER BY id',
     [(1, 1), (2, 2), (3, 3), (4, 1), (5, 2), (6, 1), (7, 3)]),
    ('mysql', 'SELECT id, FIRST_VALUE(v) OVER (ORDER BY k), LAST_VALUE(v) OVER (ORDER BY k, id) FROM w ORDER BY id',
     [(1, 3, 10), (2, 3, None), (3, 3, -5), (4, 3, 3), (5, 3, 3), (6, 3, -5), (7, 3, 0)]),
    ('mysql', 'SELECT id, NTH_VALUE(v, 2) OVER (ORDER BY id ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) FROM w ORDER BY id',
     [(1, None), (2, None), (3, None), (4, None), (5, None), (6, None), (7, None)]),
    ('mysql', 'SELECT id, SUM(v) OVER (ORDER BY k RANGE BETWEEN 1 PRECEDING AND 1 FOLLOWING) FROM w ORDER BY id',
     [(1, 5), (2, 5), (3, 3), (4, 3), (5, -7), (6, -7), (7, 0)]),
    ('mysql', 'SELECT id, COUNT(*) OVER (ORDER BY k DESC RANGE BETWEEN 1 PRECEDING AND CURRENT ROW) FROM w ORDER BY id',
     [(1, 3), (2, 3), (3, 3), (4, 1), (5, 2), (6, 2), (7, 1)]),
    ('mysql', 'SELECT id, SUM(v) OVER (ORDER BY k, id ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM w ORDER BY id',
     [(1, 10), (2, 10), (3, -5), (4, 3), (5, -2), (6, -2), (7, 3)]),
    ('mysql', 'SELECT id, COUNT(v) OVER (ORDER BY id ROWS BETWEEN 2 PRECEDING AND 1 FOLLOWING), COUNT(*) OVER (PARTITION BY g) FROM w ORDER BY id',
     [(1, 1, 3), (2, 2, 3), (3, 3, 3), (4, 3, 3), (5, 4, 3), (6, 4, 1), (7, 3, 3)]),
    ('mysql', 'SELECT id, MIN(v) OVER (PARTITION BY g ORDER BY v DESC), MAX(s) OVER (PARTITION BY g) FROM w ORDER BY id',
     [(1, 10, 'x'), (2, -5, 'x'), (3, -5, 'x'), (4, 3, 'ä'), (5, 3, 'ä'), (6, -5, 'b'), (7, 0, 'ä')]),
    ('mysql', 'SELECT id, SUM(v) OVER (ORDER BY k) FROM w ORDER BY id',
     [(1, 13), (2, 13), (3, 8), (4, 3), (5, 6), (6, 6), (7, 3)]),
    ('mysql', 'SELECT id, SUM(v) OVER win, COUNT(*) OVER win FROM w WINDOW win AS (PARTITION BY g ORDER BY id) ORDER BY id',
     [(1, 10, 1), (2, 10, 2), (3, 5, 3), (4, 3, 1), (5, 6, 2), (6, -5, 1), (7, 6, 3)]),
    ('mysql', 'SELECT g, COUNT(DISTINCT v), SUM(DISTINCT v), COUNT(DISTINCT k) FROM w GROUP BY g ORDER BY g',
     [(None, 1, -5, 1), ('a', 2, 5, 2), ('b', 2, 3, 2)]),
    ('mysql', 'SELECT id, k FROM w ORDER BY k, id',
     [(4, None), (7, -1), (1, 1), (2, 1), (3, 2), (5, 3), (6, 3)]),
    ('mysql', 'SELECT id, k FROM w ORDER BY k DESC, id',
     [(5, 3), (6, 3), (3, 2), (1, 1), (2, 1), (7, -1), (4, None)]),
    ('mysql', 'SELECT g, MAX(k) AS mk FROM w GROUP BY g ORDER BY mk, g',
     [('a', 2), (None, 3), ('b', 3)]),
    ('mysql', 'SELECT k FROM w UNION SELECT v FROM w ORDER BY 1',
     [(None,), (-5,), (-1,), (0,), (1,), (2,), (3,), (10,)]),
    ('mysql', 'SELECT k FROM w UNION ALL SELECT v FROM w ORDER BY 1',
     [(None,), (None,), (-5,), (-5,), (-1,), (0,), (1,), (1,), (2,), (3,), (3,), (3,), (3,), (10,)]),
    ('mysql', 'SELECT k FROM w INTERSECT SELECT v FROM w ORDER BY 1',
     [(None,), (3,)]),
    ('mysql', 'SELECT k FROM w EXCEPT SELECT v FROM w ORDER BY 1',
     [(-1,), (1,), (2,)]),
    ('mysql', 'SELECT v FROM w EXCEPT SELECT k FROM w ORDER BY 1 DESC',
     [(10,), (0,), (-5,)]),
    ('mysql', 'SELECT g, s FROM w WHERE id < 4 UNION SELECT g, s FROM w WHERE id > 2 ORDER BY 1, 2',
     [(None, 'b'), ('a', ''), ('a', 'é'), ('a', 'x'), ('b', None), ('b', 'zoë'), ('b', 'ä')]),
    ('mysql', 'SELECT x FROM (SELECT k AS x FROM w UNION SELECT v FROM w) AS t ORDER BY x DESC',
     [(10,), (3,), (2,), (1,), (0,), (-1,), (-5,), (None,)]),
    ('mysql', 'SELECT id, AVG(v) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) FROM w ORDER BY id',
     [(1, 10), (2, 2.5), (3, -1), (4, 0.333333333333), (5, 0.333333333333), (6, -0.666666666667), (7, -2.5)]),
    ('mysql', 'SELECT g, COUNT(*), SUM(v), AVG(v) FROM w GROUP BY g ORDER BY g DESC',
     [('b', 3, 6, 2), ('a', 3, 5, 2.5), (None, 1, -5, -5)]),
    ('mysql', 'SELECT id, ROW_NUMBER() OVER (PARTITION BY g ORDER BY d DESC, id) FROM w ORDER BY id',
     [(1, 3), (2, 2), (3, 1), (4, 1), (5, 2), (6, 1), (7, 3)]),
    ('mysql', 'SELECT id, RANK() OVER (ORDER BY d) FROM w ORDER BY id',
     [(1, 2), (2, 3), (3, 4), (4, 6), (5, 6), (6, 1), (7, 5)]),
    ('duckdb', 'SELECT id, RANK() OVER (ORDER BY k), DENSE_RANK() OVER (ORDER BY k), ROW_NUMBER() OVER (ORDER BY k, id) FROM w ORDER BY id',
     [(1, 2, 2, 2), (2, 2, 2, 3), (3, 4, 3, 4), (4, 7, 5, 7), (5, 5, 4, 5), (6, 5, 4, 6), (7, 1, 1, 1)]),
    ('duckdb', 'SELECT id, RANK() OVER (ORDER BY k DESC), ROW_NUMBER() OVER (ORDER BY k DESC, id DESC) FROM w ORDER BY id',
     [(1, 4, 5), (2, 4, 4), (3, 3, 3), (4, 7, 7), (5, 1, 2), (6, 1, 1), (7, 6, 6)]),
    ('duckdb', 'SELECT id, PERCENT_RANK() OVER (ORDER BY k), CUME_DIST() OVER (ORDER BY k), NTILE(3) OVER (ORDER BY k, id) FROM w ORDER BY id',
     [(1, 0.16666666666666666, 0.42857142857142855, 1), (2, 0.16666666666666666, 0.42857142857142855, 1), (3, 0.5, 0.5714285714285714, 2), (4, 1, 1, 3), (5, 0.6666666666666666, 0.8571428571428571, 2), (6, 0.6666666666666666, 0.8571428571428571, 3), (7, 0, 0.14285714285714285, 1)]),
    ('duckdb', 'SELECT id, NTILE(4) OVER (PARTITION BY g ORDER BY id) FROM w ORDER BY id',
     [(1, 1), (2, 2), (3, 3), (4, 1), (5, 2), (6, 1), (7, 3)]),
    ('duckdb', 'SELECT id, LAG(v, 1, 0) OVER (PARTITION BY g ORDER BY id), LEAD(v, 2, -1) OVER (ORDER BY id) FROM w ORDER BY id',
     [(1, 0, -5), (2, 10, 3), (3, None, 3), (4, 0, -5), (5, 3, 0), (6, 0, -1), (7, 3, -1)]),
    ('duckdb', "SELECT id, LAG(s, 1, 'none') OVER (ORDER BY id), LEAD(s) OVER (ORDER BY id) FROM w ORDER BY id",
     [(1, 'none', ''), (2, 'x', 'é'), (3, '', None), (4, 'é', 'zoë'), (5, None, 'b'), (6, 'zoë', 'ä'), (7, 'b', None)]),
    ('duckdb', 'SELECT id, FIRST_VALUE(v) OVER (ORDER BY k), LAST_VALUE(v) OVER (ORDER BY k, id) FROM w ORDER BY id',
     [(1, 0, 10), (2, 0, None), (3, 0, -5), (4, 0, 3), (5, 0, 3), (6, 0, -5), (7, 0, 0)]),
    ('duckdb', 'SELECT id, NTH_VALUE(v, 2) OVER (ORDER BY id ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) FROM w ORDER BY id',
     [(1, None), (2, None), (3, None), (4, None), (5, None), (6, None), (7, None)]),
    ('duckdb', 'SELECT id, SUM(v) OVER (ORDER BY k RANGE BETWEEN 1 PRECEDING AND 1 FOLLOWING) FROM w ORDER BY id',
     [(1, 5), (2, 5), (3, 3), (4, 3), (5, -7), (6, -7), (7, 0)]),
    ('duckdb', 'SELECT id, COUNT(*) OVER (ORDER BY k DESC RANGE BETWEEN 1 PRECEDING AND CURRENT ROW) FROM w ORDER BY id',
     [(1, 3), (2, 3), (3, 3), (4, 1), (5, 2), (6, 2), (7, 1)]),
    ('duckdb', 'SELECT id, SUM(v) OVER (ORDER BY k, id ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM w ORDER BY id',
     [(1, 10), (2, 10), (3, -5), (4, -2), (5, -2), (6, -2), (7, 0)]),
    ('duckdb', 'SELECT id, COUNT(v) OVER (ORDER BY id ROWS BETWEEN 2 PRECEDING AND 1 FOLLOWING), COUNT(*) OVER (PARTITION BY g) FROM w ORDER BY id',
     [(1, 1, 3), (2, 2, 3), (3, 3, 3), (4, 3, 3), (5, 4, 3), (6, 4, 1), (7, 3, 3)]),
    ('duckdb', 'SELECT id, MIN(v) OVER (PARTITION BY g ORDER BY v DESC), MAX(s) OVER (PARTITION BY g) FROM w ORDER BY id',
     [(1, 10, 'é'), (2, -5, 'é'), (3, -5, 'é'), (4, 3, 'ä'), (5, 3, 'ä'), (6, -5, 'b'), (7, 0, 'ä')]),
    ('duckdb', 'SELECT id, SUM(v) OVER (ORDER BY k) FROM w ORDER BY id',
     [(1, 10), (2, 10), (3, 5), (4, 6), (5, 3), (6, 3), (7, 0)]),
    ('duckdb', 'SELECT id, SUM(v) OVER win, COUNT(*) OVER win FROM w WINDOW win AS (PARTITION BY g ORDER BY id) ORDER BY id',
     [(1, 10, 1), (2, 10, 2), (3, 5, 3), (4, 3, 1), (5, 6, 2), (6, -5, 1), (7, 6, 3)]),
    ('duckdb', 'SELECT g, COUNT(DISTINCT v), SUM(DISTINCT v), COUNT(DISTINCT k) FROM w GROUP BY g ORDER BY g',
     [('a', 2, 5, 2), ('b', 2, 3, 2), (None, 1, -5, 1)]),
    ('duckdb', 'SELECT id, k FROM w ORDER BY k, id',
     [(7, -1), (1, 1), (2, 1), (3, 2), (5, 3), (6, 3), (4, None)]),
    ('duckdb', 'SELECT id, k FROM w ORDER BY k DESC, id',
     [(5, 3), (6, 3), (3, 2), (1, 1), (2, 1), (7, -1), (4, None)]),
    ('duckdb', 'SELECT g, MAX(k) AS mk FROM w GROUP BY g ORDER BY mk, g',
     [('a', 2), ('b', 3), (None, 3)]),
    ('duckdb', 'SELECT k FROM w UNION SELECT v FROM w ORDER BY 1',
     [(-5,), (-1,), (0,), (1,), (2,), (3,), (10,), (None,)]),
    ('duckdb', 'SELECT k FROM w UNION ALL SELECT v FROM w ORDER BY 1',
     [(-5,), (-5,), (-1,), (0,), (1,), (1,), (2,), (3,), (3,), (3,), (3,), (10,), (None,), (None,)]),
    ('duckdb', 'SELECT k FROM w INTERSECT SELECT v FROM w ORDER BY 1',
     [(3,), (None,)]),
    ('duckdb', 'SELECT k FROM w EXCEPT SELECT v FROM w ORDER BY 1',
     [(-1,), (1,), (2,)]),
    ('duckdb', 'SELECT v FROM w EXCEPT SELECT k FROM w ORDER BY 1 DESC',
     [(10,), (0,), (-5,)]),
    ('duckdb', 'SELECT g, s FROM w WHERE id < 4 UNION SELECT g, s FROM w WHERE id > 2 ORDER BY 1, 2',
     [('a', ''), ('a', 'x'), ('a', 'é'), ('b', 'zoë'), ('b', 'ä'), ('b', None), (None, 'b')]),
    ('duckdb', 'SELECT x FROM (SELECT k AS x FROM w UNION SELECT v FROM w) AS t ORDER BY x DESC',
     [(10,), (3,), (2,), (1,), (0,), (-1,), (-5,), (None,)]),
    ('duckdb', 'SELECT id, AVG(v) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) FROM w ORDER BY id',
     [(1, 10), (2, 2.5), (3, -1), (4, 0.3333333333333333), (5, 0.3333333333333333), (6, -0.6666666666666666), (7, -2.5)]),
    ('duckdb', 'SELECT g, COUNT(*), SUM(v), AVG(v) FROM w GROUP BY g ORDER BY g DESC',
     [('b', 3, 6, 2), ('a', 3, 5, 2.5), (None, 1, -5, -5)]),
    ('duckdb', 'SELECT id, ROW_NUMBER() OVER (PARTITION BY g ORDER BY d DESC, id) FROM w ORDER BY id',
     [(1, 3), (2, 2), (3, 1), (4, 1), (5, 2), (6, 1), (7, 3)]),
    ('duckdb', 'SELECT id, RANK() OVER (ORDER BY d) FROM w ORDER BY id',
     [(1, 1), (2, 2), (3, 3), (4, 5), (5, 5), (6, 7), (7, 4)]),
    ('postgres', "SELECT id, COUNT(*) OVER (ORDER BY d RANGE BETWEEN INTERVAL '3 days' PRECEDING AND CURRENT ROW) FROM w ORDER BY id",
     [(1, 1), (2, 2), (3, 2), (4, 3), (5, 3), (6, 1), (7, 1)]),
    ('postgres', 'SELECT id, SUM(v) OVER (ORDER BY k GROUPS BETWEEN 1 PRECEDING AND CURRENT ROW EXCLUDE TIES) FROM w ORDER BY id',
     [(1, 10), (2, 0), (3, 5), (4, 1), (5, -2), (6, -10), (7, 0)]),
    ('postgres', 'SELECT id, SUM(v) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING EXCLUDE CURRENT ROW) FROM w ORDER BY id',
     [(1, None), (2, 5), (3, 3), (4, -2), (5, -2), (6, 3), (7, -5)]),
    ('postgres', 'SELECT g, k, COUNT(*), GROUPING(g), GROUPING(g, k) FROM w GROUP BY ROLLUP (g, k) ORDER BY g, k, 4',
     [('a', 1, 2, 0, 0), ('a', 2, 1, 0, 0), ('a', None, 3, 0, 1), ('b', -1, 1, 0, 0), ('b', 3, 1, 0, 0), ('b', None, 3, 0, 1), ('b', None, 1, 0, 0), (None, 3, 1, 0, 0), (None, None, 1, 0, 1), (None, None, 7, 1, 3)]),
    ('postgres', 'SELECT g, k, SUM(v) FROM w GROUP BY CUBE (g, k) ORDER BY 1, 2, 3',
     [('a', 1, 10), ('a', 2, -5), ('a', None, 5), ('b', -1, 0), ('b', 3, 3), ('b', None, 3), ('b', None, 6), (None, -1, 0), (None, 1, 10), (None, 2, -5), (None, 3, -5), (None, 3, -2), (None, None, -5), (None, None, 3), (None, None, 6)]),
    ('postgres', 'SELECT g, k, COUNT(*) FROM w GROUP BY GROUPING SETS ((g), (k), ()) ORDER BY 1, 2, 3',
     [('a', None, 3), ('b', None, 3), (None, -1, 1), (None, 1, 2), (None, 2, 1), (None, 3, 2), (None, None, 1), (None, None, 1), (None, None, 7)]),
    ('postgres', 'SELECT g, COUNT(*) FILTER (WHERE v > 0), SUM(v) FILTER (WHERE k IS NOT NULL) FROM w GROUP BY g ORDER BY g',
     [('a', 1, 5), ('b', 2, 3), (None, 0, -5)]),
    ('postgres', "SELECT g, STRING_AGG(s, ',' ORDER BY id DESC) FROM w GROUP BY g ORDER BY g",
     [('a', 'é,,x'), ('b', 'ä,zoë'), (None, 'b')]),
    ('postgres', "SELECT g, STRING_AGG(DISTINCT s, '|' ORDER BY s) FROM w WHERE s <> '' GROUP BY g ORDER BY g",
     [('a', 'x|é'), ('b', 'zoë|ä'), (None, 'b')]),
    ('postgres', 'SELECT id, k FROM w ORDER BY k NULLS FIRST, id',
     [(4, None), (7, -1), (1, 1), (2, 1), (3, 2), (5, 3), (6, 3)]),
    ('postgres', 'SELECT id, k FROM w ORDER BY k DESC NULLS LAST, id',
     [(5, 3), (6, 3), (3, 2), (1, 1), (2, 1), (7, -1), (4, None)]),
    ('postgres', 'SELECT id, RANK() OVER (ORDER BY k NULLS FIRST) FROM w ORDER BY id',
     [(1, 3), (2, 3), (3, 5), (4, 1), (5, 6), (6, 6), (7, 2)]),
    ('postgres', 'SELECT k FROM w INTERSECT ALL SELECT v FROM w ORDER BY 1',
     [(3,), (3,), (None,)]),
    ('postgres', 'SELECT v FROM w EXCEPT ALL SELECT k FROM w ORDER BY 1',
     [(-5,), (-5,), (0,), (10,)]),
    ('postgres', 'SELECT id, COUNT(*) OVER (ORDER BY v RANGE BETWEEN 5 PRECEDING AND 5 FOLLOWING) FROM w ORDER BY id',
     [(1, 1), (2, 1), (3, 3), (4, 3), (5, 3), (6, 3), (7, 5)]),
    ('duckdb', 'SELECT id, COUNT(*) OVER (ORDER BY d RANGE BETWEEN INTERVAL 3 DAY PRECEDING AND CURRENT ROW) FROM w ORDER BY id',
     [(1, 1), (2, 2), (3, 2), (4, 3), (5, 3), (6, 1), (7, 1)]),
    ('duckdb', 'SELECT id, FIRST_VALUE(v IGNORE NULLS) OVER (ORDER BY k DESC) FROM w ORDER BY id',
     [(1, 3), (2, 3), (3, 3), (4, 3), (5, 3), (6, 3), (7, 3)]),
    ('duckdb', 'SELECT g, k, COUNT(*), GROUPING(g), GROUPING(g, k) FROM w GROUP BY ROLLUP (g, k) ORDER BY g, k, 4',
     [('a', 1, 2, 0, 0), ('a', 2, 1, 0, 0), ('a', None, 3, 0, 1), ('b', -1, 1, 0, 0), ('b', 3, 1, 0, 0), ('b', None, 3, 0, 1), ('b', None, 1, 0, 0), (None, 3, 1, 0, 0), (None, None, 1, 0, 1), (None, None, 7, 1, 3)]),
    ('duckdb', 'SELECT g, k, SUM(v) FROM w GROUP BY CUBE (g, k) ORDER BY 1, 2, 3',
     [('a', 1, 10), ('a', 2, -5), ('a', None, 5), ('b', -1, 0), ('b', 3, 3), ('b', None, 3), ('b', None, 6), (None, -1, 0), (None, 1, 10), (None, 2, -5), (None, 3, -5), (None, 3, -2), (None, None, -5), (None, None, 3), (None, None, 6)]),
    ('duckdb', 'SELECT g, COUNT(*) FILTER (WHERE v > 0), SUM(v) FILTER (WHERE k IS NOT NULL) FROM w GROUP BY g ORDER BY g',
     [('a', 1, 5), ('b', 2, 3), (None, 0, -5)]),
    ('duckdb', "SELECT g, STRING_AGG(s, ',' ORDER BY id DESC) FROM w GROUP BY g ORDER BY g",
     [('a', 'é,,x'), ('b', 'ä,zoë'), (None, 'b')]),
    ('duckdb', 'SELECT g, LIST(v ORDER BY id) FROM w GROUP BY g ORDER BY g',
     [('a', [10, None, -5]), ('b', [3, 3, 0]), (None, [-5])]),
    ('duckdb', 'SELECT id, k FROM w ORDER BY k NULLS FIRST, id',
     [(4, None), (7, -1), (1, 1), (2, 1), (3, 2), (5, 3), (6, 3)]),
    ('duckdb', 'SELECT id, k FROM w ORDER BY k DESC NULLS LAST, id',
     [(5, 3), (6, 3), (3, 2), (1, 1), (2, 1), (7, -1), (4, None)]),
    ('duckdb', 'SELECT k FROM w INTERSECT ALL SELECT v FROM w ORDER BY 1',
     [(3,), (3,), (None,)]),
    ('duckdb', 'SELECT v FROM w EXCEPT ALL SELECT k FROM w ORDER BY 1',
     [(-5,), (-5,), (0,), (10,)]),
    ('duckdb', 'SELECT id, SUM(v) OVER (ORDER BY k GROUPS BETWEEN 1 PRECEDING AND CURRENT ROW EXCLUDE TIES) FROM w ORDER BY id',
     [(1, 10), (2, 0), (3, 5), (4, 1), (5, -2), (6, -10), (7, 0)]),
    ('duckdb', 'SELECT g, GROUP_CONCAT(s ORDER BY id) FROM w GROUP BY g ORDER BY g',
     [('a', 'x,,é'), ('b', 'zoë,ä'), (None, 'b')]),
    ('mysql', 'SELECT * FROM (SELECT g, k, COUNT(*) AS c, SUM(v) AS sv FROM w GROUP BY g, k WITH ROLLUP) AS t ORDER BY g, k, c',
     [(None, None, 1, -5), (None, None, 7, 6), (None, 3, 1, -5), ('a', None, 3, 5), ('a', 1, 2, 10), ('a', 2, 1, -5), ('b', None, 1, 3), ('b', None, 3, 6), ('b', -1, 1, 0), ('b', 3, 1, 3)]),
    ('mysql', "SELECT g, GROUP_CONCAT(s ORDER BY id DESC SEPARATOR ',') FROM w GROUP BY g ORDER BY g",
     [(None, 'b'), ('a', 'é,,x'), ('b', 'ä,zoë')]),
    ('mysql', 'SELECT g, GROUP_CONCAT(s ORDER BY id) FROM w GROUP BY g ORDER BY g',
     [(None, 'b'), ('a', 'x,,é'), ('b', 'zoë,ä')]),
    ('mysql', 'SELECT g, GROUP_CONCAT(DISTINCT k ORDER BY k DESC) FROM w GROUP BY g ORDER BY g',
     [(None, '3'), ('a', '2,1'), ('b', '3,-1')]),
    ('mysql', 'SELECT g, GROUP_CONCAT(k, v ORDER BY id) FROM w GROUP BY g ORDER BY g',
     [(None, '3-5'), ('a', '110,2-5'), ('b', '33,-10')]),
    ('mysql', 'SELECT k FROM w INTERSECT ALL SELECT v FROM w ORDER BY 1',
     [(None,), (3,), (3,)]),
    ('mysql', 'SELECT v FROM w EXCEPT ALL SELECT k FROM w ORDER BY 1',
     [(-5,), (-5,), (0,), (10,)]),
    ('mysql', 'SELECT id, k FROM w ORDER BY k IS NULL, k, id',
     [(7, -1), (1, 1), (2, 1), (3, 2), (5, 3), (6, 3), (4, None)]),
    ('mysql', 'SELECT g, SUM(CASE WHEN v > 0 THEN 1 ELSE 0 END) FROM w GROUP BY g ORDER BY g',
     [(None, 0), ('a', 1), ('b', 2)]),
    ('mysql', 'SELECT id, COUNT(*) OVER (ORDER BY v RANGE BETWEEN 5 PRECEDING AND 5 FOLLOWING) FROM w ORDER BY id',
     [(1, 1), (2, 1), (3, 3), (4, 3), (5, 3), (6, 3), (7, 5)]),
    ('sqlite', 'SELECT g, COUNT(*) FILTER (WHERE v > 0), SUM(v) FILTER (WHERE k IS NOT NULL) FROM w GROUP BY g ORDER BY g',
     [(None, 0, -5), ('a', 1, 5), ('b', 2, 3)]),
    ('sqlite', "SELECT g, GROUP_CONCAT(s, ';') FROM (SELECT * FROM w ORDER BY id) GROUP BY g ORDER BY g",
     [(None, 'b'), ('a', 'x;;é'), ('b', 'zoë;ä')]),
    ('sqlite', "SELECT g, GROUP_CONCAT(DISTINCT k) FROM w WHERE g = 'a' GROUP BY g",
     [('a', '1,2')]),
    ('sqlite', 'SELECT id, k FROM w ORDER BY k NULLS LAST, id',
     [(7, -1), (1, 1), (2, 1), (3, 2), (5, 3), (6, 3), (4, None)]),
    ('sqlite', 'SELECT id, k FROM w ORDER BY k DESC NULLS FIRST, id',
     [(4, None), (5, 3), (6, 3), (3, 2), (1, 1), (2, 1), (7, -1)]),
    ('sqlite', 'SELECT id, SUM(v) OVER (ORDER BY k GROUPS BETWEEN 1 PRECEDING AND CURRENT ROW EXCLUDE TIES) FROM w ORDER BY id',
     [(1, 10), (2, 0), (3, 5), (4, 3), (5, -2), (6, -10), (7, 3)]),
    ('sqlite', 'SELECT id, SUM(v) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING EXCLUDE GROUP) FROM w ORDER BY id',
     [(1, None), (2, 5), (3, 3), (4, -2), (5, -2), (6, 3), (7, -5)]),
    ('sqlite', 'SELECT id, COUNT(*) OVER (ORDER BY v RANGE BETWEEN 5 PRECEDING AND 5 FOLLOWING) FROM w ORDER BY id',
     [(1, 1), (2, 1), (3, 3), (4, 3), (5, 3), (6, 3), (7, 5)]),
    ('sqlite', 'SELECT id, NTH_VALUE(v, 2) OVER (ORDER BY id) FROM w ORDER BY id',
     [(1, None), (2, None), (3, None), (4, None), (5, None), (6, None), (7, None)]),
    ('sqlite', 'SELECT id, TOTAL(v) OVER (ORDER BY id ROWS 1 PRECEDING) FROM w ORDER BY id',
     [(1, 10), (2, 10), (3, -5), (4, -2), (5, 6), (6, -2), (7, -5)]),
]

# The targets that refuse a case, with the note their transpile records.
REFUSED = {
    ('duckdb', 'SELECT g, GROUP_CONCAT(s ORDER BY id) FROM w GROUP BY g ORDER BY g'): {
        'sqlite': 'Unsupported: an ordered string aggregation is not supported in sqlite',
    },
    ('duckdb', 'SELECT g, LIST(v ORDER BY id) FROM w GROUP BY g ORDER BY g'): {
        'mysql': 'Unsupported: ARRAY_AGG is not supported in mysql',
        'sqlite': 'Unsupported: ARRAY_AGG is not supported in sqlite',
    },
    ('duckdb', "SELECT g, STRING_AGG(s, ',' ORDER BY id DESC) FROM w GROUP BY g ORDER BY g"): {
        'sqlite': 'Unsupported: an ordered string aggregation is not supported in sqlite',
    },
    ('duckdb', 'SELECT g, k, COUNT(*), GROUPING(g), GROUPING(g, k) FROM w GROUP BY ROLLUP (g, k) ORDER BY g, k, 4'): {
        'mysql': 'Unsupported: GROUPING is not supported in mysql',
        'sqlite': 'Unsupported: GROUPING is not supported in sqlite',
    },
    ('duckdb', 'SELECT g, k, SUM(v) FROM w GROUP BY CUBE (g, k) ORDER BY 1, 2, 3'): {
        'mysql': 'Unsupported: GROUP BY CUBE, GROUPING SETS and ROLLUP beside other grouping items is not supported in mysql',
        'sqlite': 'Unsupported: GROUP BY ROLLUP, CUBE and GROUPING SETS is not supported in sqlite',
    },
    ('duckdb', 'SELECT id, COUNT(*) OVER (ORDER BY d RANGE BETWEEN INTERVAL 3 DAY PRECEDING AND CURRENT ROW) FROM w ORDER BY id'): {
        'mysql': 'Unsupported: NULLS LAST on an ascending sort key is not supported in mysql',
        'sqlite': 'Unsupported: a RANGE window frame with an INTERVAL offset is not supported in sqlite',
    },
    ('duckdb', 'SELECT id, FIRST_VALUE(v IGNORE NULLS) OVER (ORDER BY k DESC) FROM w ORDER BY id'): {
        'mysql': 'Unsupported: IGNORE NULLS in LAG, LEAD, FIRST_VALUE, LAST_VALUE and NTH_VALUE is not supported in mysql',
        'postgres': 'Unsupported: IGNORE NULLS in LAG, LEAD, FIRST_VALUE, LAST_VALUE and NTH_VALUE is not supported in postgresql',
        'sqlite': 'Unsupported: IGNORE NULLS in LAG, LEAD, FIRST_VALUE, LAST_VALUE and NTH_VALUE is not supported in sqlite',
    },
    ('duckdb', 'SELECT id, SUM(v) OVER (ORDER BY k GROUPS BETWEEN 1 PRECEDING AND CURRENT ROW EXCLUDE TIES) FROM w ORDER BY id'): {
        'mysql': 'Unsupported: a GROUPS window frame is not supported in mysql',
    },
    ('duckdb', 'SELECT id, SUM(v) OVER (ORDER BY k RANGE BETWEEN 1 PRECEDING AND 1 FOLLOWING) FROM w ORDER BY id'): {
        'mysql': 'Unsupported: NULLS LAST on an ascending sort key is not supported in mysql',
    },
    ('duckdb', 'SELECT k FROM w INTERSECT ALL SELECT v FROM w ORDER BY 1'): {
        'sqlite': 'Generation error: INTERSECT ALL is not supported',
    },
    ('duckdb', 'SELECT v FROM w EXCEPT ALL SELECT k FROM w ORDER BY 1'): {
        'sqlite': 'Generation error: EXCEPT ALL is not supported',
    },
    ('mysql', 'SELECT * FROM (SELECT g, k, COUNT(*) AS c, SUM(v) AS sv FROM w GROUP BY g, k WITH ROLLUP) AS t ORDER BY g, k, c'): {
        'sqlite': 'Unsupported: GROUP BY ROLLUP, CUBE and GROUPING SETS is not supported in sqlite',
    },
    ('mysql', 'SELECT g, GROUP_CONCAT(DISTINCT k ORDER BY k DESC) FROM w GROUP BY g ORDER BY g'): {
        'sqlite': 'Unsupported: an ordered string aggregation is not supported in sqlite',
    },
    ('mysql', 'SELECT g, GROUP_CONCAT(k, v ORDER BY id) FROM w GROUP BY g ORDER BY g'): {
        'sqlite': 'Unsupported: an ordered string aggregation is not supported in sqlite',
    },
    ('mysql', "SELECT g, GROUP_CONCAT(s ORDER BY id DESC SEPARATOR ',') FROM w GROUP BY g ORDER BY g"): {
        'sqlite': 'Unsupported: an ordered string aggregation is not supported in sqlite',
    },
    ('mysql', 'SELECT g, GROUP_CONCAT(s ORDER BY id) FROM w GROUP BY g ORDER BY g'): {
        'sqlite': 'Unsupported: an ordered string aggregation is not supported in sqlite',
    },
    ('mysql', 'SELECT k FROM w INTERSECT ALL SELECT v FROM w ORDER BY 1'): {
        'sqlite': 'Generation error: INTERSECT ALL is not supported',
    },
    ('mysql', 'SELECT v FROM w EXCEPT ALL SELECT k FROM w ORDER BY 1'): {
        'sqlite': 'Generation error: EXCEPT ALL is not supported',
    },
    ('postgres', "SELECT g, STRING_AGG(DISTINCT s, '|' ORDER BY s) FROM w WHERE s <> '' GROUP BY g ORDER BY g"): {
        'sqlite': 'Unsupported: an ordered string aggregation is not supported in sqlite',
    },
    ('postgres', "SELECT g, STRING_AGG(s, ',' ORDER BY id DESC) FROM w GROUP BY g ORDER BY g"): {
        'sqlite': 'Unsupported: an ordered string aggregation is not supported in sqlite',
    },
    ('postgres', 'SELECT g, k, COUNT(*) FROM w GROUP BY GROUPING SETS ((g), (k), ()) ORDER BY 1, 2, 3'): {
        'mysql': 'Unsupported: GROUP BY CUBE, GROUPING SETS and ROLLUP beside other grouping items is not supported in mysql',
        'sqlite': 'Unsupported: GROUP BY ROLLUP, CUBE and GROUPING SETS is not supported in sqlite',
    },
    ('postgres', 'SELECT g, k, COUNT(*), GROUPING(g), GROUPING(g, k) FROM w GROUP BY ROLLUP (g, k) ORDER BY g, k, 4'): {
        'mysql': 'Unsupported: GROUPING is not supported in mysql',
        'sqlite': 'Unsupported: GROUPING is not supported in sqlite',
    },
    ('postgres', 'SELECT g, k, SUM(v) FROM w GROUP BY CUBE (g, k) ORDER BY 1, 2, 3'): {
        'mysql': 'Unsupported: GROUP BY CUBE, GROUPING SETS and ROLLUP beside other grouping items is not supported in mysql',
        'sqlite': 'Unsupported: GROUP BY ROLLUP, CUBE and GROUPING SETS is not supported in sqlite',
    },
    ('postgres', "SELECT id, COUNT(*) OVER (ORDER BY d RANGE BETWEEN INTERVAL '3 days' PRECEDING AND CURRENT ROW) FROM w ORDER BY id"): {
        'mysql': 'Unsupported: NULLS LAST on an ascending sort key is not supported in mysql',
        'sqlite': 'Unsupported: a RANGE window frame with an INTERVAL offset is not supported in sqlite',
    },
    ('postgres', 'SELECT id, COUNT(*) OVER (ORDER BY k DESC RANGE BETWEEN 1 PRECEDING AND CURRENT ROW) FROM w ORDER BY id'): {
        'mysql': 'Unsupported: NULLS FIRST on a descending sort key is not supported in mysql',
    },
    ('postgres', 'SELECT id, COUNT(*) OVER (ORDER BY v RANGE BETWEEN 5 PRECEDING AND 5 FOLLOWING) FROM w ORDER BY id'): {
        'mysql': 'Unsupported: NULLS LAST on an ascending sort key is not supported in mysql',
    },
    ('postgres', 'SELECT id, SUM(v) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING EXCLUDE CURRENT ROW) FROM w ORDER BY id'): {
        'mysql': 'Unsupported: EXCLUDE in a window frame is not supported in mysql',
    },
    ('postgres', 'SELECT id, SUM(v) OVER (ORDER BY k GROUPS BETWEEN 1 PRECEDING AND CURRENT ROW EXCLUDE TIES) FROM w ORDER BY id'): {
        'mysql': 'Unsupported: a GROUPS window frame is not supported in mysql',
    },
    ('postgres', 'SELECT id, SUM(v) OVER (ORDER BY k RANGE BETWEEN 1 PRECEDING AND 1 FOLLOWING) FROM w ORDER BY id'): {
        'mysql': 'Unsupported: NULLS LAST on an ascending sort key is not supported in mysql',
    },
    ('postgres', 'SELECT k FROM w INTERSECT ALL SELECT v FROM w ORDER BY 1'): {
        'sqlite': 'Generation error: INTERSECT ALL is not supported',
    },
    ('postgres', 'SELECT v FROM w EXCEPT ALL SELECT k FROM w ORDER BY 1'): {
        'sqlite': 'Generation error: EXCEPT ALL is not supported',
    },
    ('sqlite', 'SELECT id, SUM(v) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING EXCLUDE GROUP) FROM w ORDER BY id'): {
        'mysql': 'Unsupported: EXCLUDE in a window frame is not supported in mysql',
    },
    ('sqlite', 'SELECT id, SUM(v) OVER (ORDER BY k GROUPS BETWEEN 1 PRECEDING AND CURRENT ROW EXCLUDE TIES) FROM w ORDER BY id'): {
        'mysql': 'Unsupported: a GROUPS window frame is not supported in mysql',
    },
}

# Value changes not mended yet: each is seen, and one that comes to give its value fails
# until it is taken off the list.
OPEN_FAULTS = {
    ('duckdb', 'SELECT g, s FROM w WHERE id < 4 UNION SELECT g, s FROM w WHERE id > 2 ORDER BY 1, 2'): {'mysql': "MariaDB's default collation orders texts otherwise"},
    ('duckdb', 'SELECT id, MIN(v) OVER (PARTITION BY g ORDER BY v DESC), MAX(s) OVER (PARTITION BY g) FROM w ORDER BY id'): {'mysql': "MariaDB's default collation orders texts otherwise"},
    ('mysql', 'SELECT g, s FROM w WHERE id < 4 UNION SELECT g, s FROM w WHERE id > 2 ORDER BY 1, 2'): {'duckdb': "MariaDB's default collation orders texts otherwise", 'postgres': "MariaDB's default collation orders texts otherwise", 'sqlite': "MariaDB's default collation orders texts otherwise"},
    ('mysql', 'SELECT id, MIN(v) OVER (PARTITION BY g ORDER BY v DESC), MAX(s) OVER (PARTITION BY g) FROM w ORDER BY id'): {'duckdb': "MariaDB's default collation orders texts otherwise", 'postgres': "MariaDB's default collation orders texts otherwise", 'sqlite': "MariaDB's default collation orders texts otherwise"},
    ('postgres', "SELECT g, STRING_AGG(DISTINCT s, '|' ORDER BY s) FROM w WHERE s <> '' GROUP BY g ORDER BY g"): {'mysql': "MariaDB's default collation orders texts otherwise"},
    ('postgres', 'SELECT g, s FROM w WHERE id < 4 UNION SELECT g, s FROM w WHERE id > 2 ORDER BY 1, 2'): {'mysql': "MariaDB's default collation orders texts otherwise"},
    ('postgres', 'SELECT id, MIN(v) OVER (PARTITION BY g ORDER BY v DESC), MAX(s) OVER (PARTITION BY g) FROM w ORDER BY id'): {'mysql': "MariaDB's default collation orders texts otherwise"},
    ('sqlite', 'SELECT g, s FROM w WHERE id < 4 UNION SELECT g, s FROM w WHERE id > 2 ORDER BY 1, 2'): {'mysql': "MariaDB's default collation orders texts otherwise"},
    ('sqlite', 'SELECT id, MIN(v) OVER (PARTITION BY g ORDER BY v DESC), MAX(s) OVER (PARTITION BY g) FROM w ORDER BY id'): {'mysql': "MariaDB's default collation orders texts otherwise"},
}

# MySQL 8 reads LAG and LEAD with a default; MariaDB, standing in for it, does not.
ENGINE_LIMITS = {
    ('duckdb', "SELECT id, LAG(s, 1, 'none') OVER (ORDER BY id), LEAD(s) OVER (ORDER BY id) FROM w ORDER BY id"): {
        'mysql': ("SELECT id, LAG(s, 1, 'none') OVER (ORDER BY CASE WHEN id IS NULL THEN 1 ELSE 0 END, id), LEAD(s) OVER (ORDER BY CASE WHEN id IS NULL THEN 1 ELSE 0 END, id) FROM w ORDER BY CASE WHEN w.id IS NULL THEN 1 ELSE 0 END, w.id",
                  "MariaDB reads no default in LAG and LEAD")},
    ('duckdb', 'SELECT id, LAG(v, 1, 0) OVER (PARTITION BY g ORDER BY id), LEAD(v, 2, -1) OVER (ORDER BY id) FROM w ORDER BY id'): {
        'mysql': ('SELECT id, LAG(v, 1, 0) OVER (PARTITION BY g ORDER BY CASE WHEN id IS NULL THEN 1 ELSE 0 END, id), LEAD(v, 2, -1) OVER (ORDER BY CASE WHEN id IS NULL THEN 1 ELSE 0 END, id) FROM w ORDER BY CASE WHEN w.id IS NULL THEN 1 ELSE 0 END, w.id',
                  "MariaDB reads no default in LAG and LEAD")},
    ('postgres', "SELECT id, LAG(s, 1, 'none') OVER (ORDER BY id), LEAD(s) OVER (ORDER BY id) FROM w ORDER BY id"): {
        'mysql': ("SELECT id, LAG(s, 1, 'none') OVER (ORDER BY CASE WHEN id IS NULL THEN 1 ELSE 0 END, id), LEAD(s) OVER (ORDER BY CASE WHEN id IS NULL THEN 1 ELSE 0 END, id) FROM w ORDER BY CASE WHEN w.id IS NULL THEN 1 ELSE 0 END, w.id",
                  "MariaDB reads no default in LAG and LEAD")},
    ('postgres', 'SELECT id, LAG(v, 1, 0) OVER (PARTITION BY g ORDER BY id), LEAD(v, 2, -1) OVER (ORDER BY id) FROM w ORDER BY id'): {
        'mysql': ('SELECT id, LAG(v, 1, 0) OVER (PARTITION BY g ORDER BY CASE WHEN id IS NULL THEN 1 ELSE 0 END, id), LEAD(v, 2, -1) OVER (ORDER BY CASE WHEN id IS NULL THEN 1 ELSE 0 END, id) FROM w ORDER BY CASE WHEN w.id IS NULL THEN 1 ELSE 0 END, w.id',
                  "MariaDB reads no default in LAG and LEAD")},
    ('sqlite', "SELECT id, LAG(s, 1, 'none') OVER (ORDER BY id), LEAD(s) OVER (ORDER BY id) FROM w ORDER BY id"): {
        'mysql': ("SELECT id, LAG(s, 1, 'none') OVER (ORDER BY id), LEAD(s) OVER (ORDER BY id) FROM w ORDER BY id",
                  "MariaDB reads no default in LAG and LEAD")},
    ('sqlite', 'SELECT id, LAG(v, 1, 0) OVER (PARTITION BY g ORDER BY id), LEAD(v, 2, -1) OVER (ORDER BY id) FROM w ORDER BY id'): {
        'mysql': ('SELECT id, LAG(v, 1, 0) OVER (PARTITION BY g ORDER BY id), LEAD(v, 2, -1) OVER (ORDER BY id) FROM w ORDER BY id',
                  "MariaDB reads no default in LAG and LEAD")},
}



@pytest.fixture(scope="module")
def window_table():
    return known_values.databases(TABLE)


@pytest.mark.parametrize("source", sorted({case[0] for case in CASES}))
def test_translations_give_the_source_value_on_every_engine(m, window_table, source):
    cases = [case for case in CASES if case[0] == source]
    wrong = known_values.wrong_outcomes(m, window_table, cases, REFUSED, OPEN_FAULTS, engine_limits=ENGINE_LIMITS)
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("source", sorted({case[0] for case in CASES}))
def test_the_expected_values_are_the_source_engines_own(window_table, source):
    wrong = known_values.source_engine_mismatches(window_table[source], CASES, source)
    assert not wrong, "\n".join(wrong)


# Targets the tests do not start: the text written for them.
WRITTEN = [
    # GROUP BY a, b WITH ROLLUP is ROLLUP (a, b) where no trailing form is read.
    ("mysql", "trino", "SELECT a, b, COUNT(*) FROM t GROUP BY a, b WITH ROLLUP",
     "SELECT a, b, COUNT(*) FROM t GROUP BY ROLLUP (a, b)"),
    ("mysql", "snowflake", "SELECT a, COUNT(*) FROM t GROUP BY a WITH ROLLUP", "SELECT a, COUNT(*) FROM t GROUP BY ROLLUP (a)"),
    ("spark", "bigquery", "SELECT a, COUNT(*) FROM t GROUP BY a, b WITH CUBE",
     "SELECT a, COUNT(*) FROM t GROUP BY CUBE (a, b)"),
    ("mysql", "tsql", "SELECT a, COUNT(*) FROM t GROUP BY a WITH ROLLUP", "SELECT a, COUNT_BIG(*) FROM t GROUP BY a WITH ROLLUP"),
    ("mysql", "spark", "SELECT a, COUNT(*) FROM t GROUP BY a WITH ROLLUP", "SELECT a, COUNT(*) FROM t GROUP BY a WITH ROLLUP"),
    # DuckDB's string aggregations join with a comma unless told otherwise; a LISTAGG read
    # elsewhere without a separator joins with nothing.
    ("duckdb", "snowflake", "SELECT STRING_AGG(s), LISTAGG(s), GROUP_CONCAT(s) FROM t",
     "SELECT LISTAGG(s, ','), LISTAGG(s, ','), LISTAGG(s, ',') FROM t"),
    ("duckdb", "duckdb", "SELECT LISTAGG(s) FROM t", "SELECT LISTAGG(s, ',') FROM t"),
    ("snowflake", "duckdb", "SELECT LISTAGG(s) FROM t", "SELECT COALESCE(LISTAGG(s, ''), '') FROM t"),
    ("oracle", "duckdb", "SELECT LISTAGG(s) WITHIN GROUP (ORDER BY s) FROM t",
     "SELECT LISTAGG(CASE WHEN TYPEOF(s) IN ('VARCHAR', 'JSON') THEN CAST(s AS TEXT) ELSE REGEXP_REPLACE(REGEXP_REPLACE("
     "CAST(s AS TEXT), '(\\.[0-9]*[1-9])0+$|\\.0+$', '\\1'), '^(-?)0\\.', '\\1.') END, '' ORDER BY s) FROM t"),
    # SQLite's TOTAL in a window: the window is on its SUM.
    ("sqlite", "snowflake", "SELECT TOTAL(v) OVER (PARTITION BY g) FROM t",
     "SELECT CAST(COALESCE(SUM(CAST(v AS DOUBLE)) OVER (PARTITION BY g), 0) AS DOUBLE) FROM t"),
]


@pytest.mark.parametrize("source, target, sql, text", WRITTEN)
def test_text_written_where_no_test_engine_runs(m, source, target, sql, text):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [text]


_BY_NAME = "a set operation pairing columns by name"

NOTED = [
    *[("duckdb", target, "SELECT a, b FROM t UNION ALL BY NAME SELECT b, a FROM u", _BY_NAME)
      for target in ("postgres", "mysql", "sqlite", "tsql", "trino", "oracle")],
    ("duckdb", "postgres", "SELECT a FROM t EXCEPT BY NAME SELECT a FROM u", _BY_NAME),
    ("duckdb", "sqlite", "SELECT a FROM t INTERSECT BY NAME SELECT a FROM u", _BY_NAME),
    ("bigquery", "postgres", "SELECT a FROM t UNION ALL CORRESPONDING SELECT a FROM u", _BY_NAME),
    # PostgreSQL orders a DISTINCT aggregate only by its argument.
    ("duckdb", "postgres", "SELECT STRING_AGG(DISTINCT s, ',' ORDER BY id) FROM t",
     "DISTINCT in a string aggregation ordered by another value"),
    # SQLite's dates are texts: a RANGE offset there is a number, not a span of time.
    ("postgres", "sqlite", "SELECT COUNT(*) OVER (ORDER BY d RANGE BETWEEN INTERVAL '3 days' PRECEDING AND CURRENT ROW) FROM t",
     "a RANGE window frame with an INTERVAL offset"),
    ("duckdb", "sqlite", "SELECT COUNT(*) OVER (ORDER BY d RANGE BETWEEN CURRENT ROW AND INTERVAL 3 DAY FOLLOWING) FROM t",
     "a RANGE window frame with an INTERVAL offset"),
]


@pytest.mark.parametrize("source, target, sql, feature", NOTED)
def test_what_has_no_equal_is_noted(source, target, sql, feature):
    assert_noted(source, target, sql, feature)


# Kept as they are where the target reads them.
KEPT = [
    ("duckdb", "snowflake", "SELECT a FROM t UNION BY NAME SELECT a FROM u"),
    ("duckdb", "duckdb", "SELECT a FROM t EXCEPT ALL BY NAME SELECT a FROM u"),
]


@pytest.mark.parametrize("source, target, sql", KEPT)
def test_pairing_by_name_kept_where_read(m, source, target, sql):
    assert m.transpile(sql, read=source, write=target, unsupported_level="raise") == [sql]
