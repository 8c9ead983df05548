"""Forms a target lacks by name but has in its own words, written in place of a note: MySQL's
FIELD as a CASE, SUBSTRING_INDEX as a split (its first or last part, or the parts up to a count), MEDIAN as the target's
percentile, chained JSON arrows as one MySQL path, PostgreSQL's ON CONFLICT as MySQL's ON
DUPLICATE KEY UPDATE and Oracle's ROWNUM in a select list as ROW_NUMBER. Each is run on the
engines the tests start (SQLite, PostgreSQL, MariaDB for MySQL, DuckDB) against the source
engine's own value where the source is one of them, else against rows worked out by hand from
the source's rules; where a form keeps the meaning only in part, the note stays. The texts
written for the other targets are held to, and read back by the target's reader (and by
PostgreSQL's and DuckDB's own parsers)."""

import re
from decimal import Decimal

import pytest

from engines import compare, differential, known_values, session, target_parsers
from engines.loading import JSON_DOCUMENT, SHORT_TEXT, fixed_tables, rows_tables
from transpiled import note, read_back_fault, written_and_notes

NUMBER = {"sqlite": "REAL", "postgres": "NUMERIC(6, 2)", "mysql": "DECIMAL(6, 2)", "duckdb": "DECIMAL(6, 2)"}

# Separators at either end, twice in a row and nowhere; an empty text and a NULL; letters of
# either case; ties and a NULL among the numbers; a NULL group; JSON with nested keys, arrays
# of objects and a key with a blank.
PARTS = [
    (1, "a,b,c", "abc", 7, Decimal("2.5"), "p", '{"b": {"c": "v1", "d": [10, 20]}, "a": [{"x": "y"}]}'),
    (2, "abc", "ABC", 3, Decimal("-1.5"), "p", '{"b": {"c": "5"}, "a": []}'),
    (3, "", "", None, None, "q", '{"b": {}}'),
    (4, None, None, 1, Decimal("4.0"), "q", None),
    (5, ",x", "Hello", 2, Decimal("0.5"), "q", '{"b": {"c": "w", "d": [1]}, "a": [{"x": "z"}], "x y": {"c": "s"}}'),
    (6, "x,", "b", 5, Decimal("3.0"), "r", '{"b": [1, 2], "a": [{"x": "q"}, {"x": "r"}]}'),
    (7, "a,,b", "x", 0, Decimal("1.0"), None, '{"b": {"c": "v7"}}'),
]

TABLES = rows_tables("own_forms_in_place_of_notes", [
    ("parts", [("id", "INTEGER"), ("s", SHORT_TEXT), ("k", SHORT_TEXT), ("n", "INTEGER"), ("x", NUMBER),
               ("g", SHORT_TEXT), ("j", JSON_DOCUMENT)], PARTS),
])


def _noted(feature, *targets):
    return {target: note(feature, target) for target in targets}


_SOME_PARTS = ("mysql", "SELECT id, SUBSTRING_INDEX(s, ',', 2), SUBSTRING_INDEX(s, ',', -2), SUBSTRING_INDEX(s, ',', 0) "
                        "FROM parts ORDER BY id")

# (source, SQL, expected rows) over `parts`: MySQL's by MariaDB, DuckDB's and PostgreSQL's by
# their engines; Snowflake's, Oracle's, Redshift's and Databricks's by hand.
CASES = [
    # FIELD: the place of the first equal item, 0 for none and for NULL; texts compare as
    # MySQL's default collations do, ignoring case; a NULL item is never equal.
    ("mysql", "SELECT id, FIELD(k, 'abc', 'hello', '') FROM parts ORDER BY id",
     [(1, 1), (2, 1), (3, 3), (4, 0), (5, 2), (6, 0), (7, 0)]),
    ("mysql", "SELECT id, FIELD(n, 3, 7, NULL, 0) FROM parts ORDER BY id",
     [(1, 2), (2, 1), (3, 0), (4, 0), (5, 0), (6, 0), (7, 4)]),
    ("mysql", "SELECT FIELD('B', 'a', 'b'), FIELD(NULL, 'a'), FIELD('x', NULL, 'x'), FIELD(2, 1, 2.0)", [(2, 0, 2, 2)]),
    # SUBSTRING_INDEX of 1 and -1: before the first separator and after the last; all of the
    # text where there is none, '' after one at the end.
    ("mysql", "SELECT id, SUBSTRING_INDEX(s, ',', 1), SUBSTRING_INDEX(s, ',', -1) FROM parts ORDER BY id",
     [(1, "a", "c"), (2, "abc", "abc"), (3, "", ""), (4, None, None), (5, "", "x"), (6, "x", ""), (7, "a", "b")]),
    ("mysql", "SELECT id, SUBSTRING_INDEX(s, ',,', 1), SUBSTRING_INDEX(s, 'b', -1) FROM parts ORDER BY id",
     [(1, "a,b,c", ",c"), (2, "abc", "c"), (3, "", ""), (4, None, None), (5, ",x", ",x"), (6, "x,", "x,"), (7, "a", "")]),
    # Of another count: the parts up to the n-th, or from the n-th from the end; none for 0.
    (*_SOME_PARTS, [(1, "a,b", "b,c", ""), (2, "abc", "abc", ""), (3, "", "", ""), (4, None, None, None),
                    (5, ",x", ",x", ""), (6, "x,", "x,", ""), (7, "a,", ",b", "")]),
    # A separator that overlaps itself: MySQL splits from the left, as SPLIT_PART does (Hive's
    # family cuts at the last one); SQLite's RTRIM finds the last of one character alone.
    ("mysql", "SELECT id, SUBSTRING_INDEX(s, ',,', -1) FROM parts ORDER BY id",
     [(1, "a,b,c"), (2, "abc"), (3, ""), (4, None), (5, ",x"), (6, "x,"), (7, "b")]),
    # MEDIAN interpolates between the middle two of the values that are not NULL.
    ("snowflake", "SELECT MEDIAN(x) FROM parts", 1.75),
    ("oracle", "SELECT g, MEDIAN(n) FROM parts GROUP BY g ORDER BY g", [("p", 5), ("q", 1.5), ("r", 5), (None, 0)]),
    ("databricks", "SELECT MEDIAN(x) FROM parts WHERE g = 'q'", 2.25),
    ("redshift", "SELECT MEDIAN(n) FROM parts WHERE id > 100", None),
    ("duckdb", "SELECT g, MEDIAN(x) FROM parts GROUP BY g ORDER BY g NULLS LAST",
     [("p", 0.5), ("q", 2.25), ("r", 3), (None, 1)]),
    ("snowflake", "SELECT id, MEDIAN(n) OVER (PARTITION BY g) FROM parts ORDER BY id",
     [(1, 5), (2, 5), (3, 1.5), (4, 1.5), (5, 1.5), (6, 5), (7, 0)]),
    # ROWNUM numbers the rows a level reads as they come: the sorted query's order (Oracle's
    # NULLs last ascending, first descending), none otherwise; before the level sorts them,
    # and after its filter.
    ("oracle", "SELECT ROWNUM AS r, id FROM (SELECT id, n FROM parts ORDER BY n DESC) ORDER BY id",
     [(2, 1), (4, 2), (1, 3), (6, 4), (5, 5), (3, 6), (7, 7)]),
    ("oracle", "SELECT ROWNUM, id FROM (SELECT id, n FROM parts ORDER BY n, id) WHERE ROWNUM <= 3 ORDER BY id",
     [(2, 4), (3, 5), (1, 7)]),
    ("oracle", "SELECT ROWNUM * 10, q.id FROM (SELECT p.id, p.x FROM parts p ORDER BY p.x DESC) q WHERE q.id > 4 "
               "ORDER BY 2",
     [(30, 5), (10, 6), (20, 7)]),
    ("oracle", "SELECT x, ROWNUM FROM parts WHERE id = 6", [(3, 1)]),
    ("oracle", "SELECT COUNT(*) FROM (SELECT ROWNUM AS r FROM parts) WHERE r > 5", 2),
]

_WINDOWED = "an ordered-set aggregate over a window"

# The targets that refuse a case, with the note their transpile records.
REFUSED = {
    _SOME_PARTS: _noted("SUBSTRING_INDEX", "sqlite"),
    ("mysql", "SELECT id, SUBSTRING_INDEX(s, ',,', -1) FROM parts ORDER BY id"): _noted("SUBSTRING_INDEX", "sqlite"),
    **{(source, sql): _noted("MEDIAN", "mysql", "sqlite") for source, sql, _ in CASES
       if "MEDIAN" in sql and "OVER" not in sql},
    ("snowflake", "SELECT id, MEDIAN(n) OVER (PARTITION BY g) FROM parts ORDER BY id"):
        {**_noted("MEDIAN", "mysql", "sqlite"), **_noted(_WINDOWED, "postgres")},
}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    TABLES, CASES, REFUSED, known_values.SOURCE_ENGINE)


def _rewritten(sql, text):
    """Whether the text is the target's own form, not the call as the source wrote it."""
    if "ROWNUM" in sql:
        return "ROW_NUMBER()" in text
    return not any(f"{name}(" in sql and f"{name}(" in text.upper() for name in ("FIELD", "SUBSTRING_INDEX", "MEDIAN"))


def test_the_counts_of_translations_rewritten_and_right(m, value_table):
    """Prints, per engine, the translations that gave the source's rows, how many of them the
    target's own form gave (a call the target has, kept as written, is no evidence of a
    rewrite) and how many were refused with a note."""
    lines = []
    outcomes = []
    for target in known_values.TARGETS:
        chosen = [(known_values.outcome(m, value_table, source, sql, expected, target),
                   _rewritten(sql, m.transpile(sql, read=source, write=target, unsupported_level="ignore")[0]))
                  for source, sql, expected in CASES if source != target]
        right = sum(found is None for found, _ in chosen)
        rewritten = sum(found is None and changed for found, changed in chosen)
        lines.append(f"{target}: {len(chosen)} translations, {right} gave the source's rows ({rewritten} by the "
                     f"target's own form), {len(chosen) - right} refused with a note")
        outcomes += [found for found, _ in chosen]
    print("\n" + "\n".join(lines))
    assert all(found is None or found[0] == "refused" for found in outcomes)


# ---- chained JSON arrows on MariaDB -------------------------------------------------------

# MariaDB reads neither arrow: the texts MySQL reads are run there as the calls its arrows
# stand for, a -> p as JSON_EXTRACT(a, p) and a ->> p as JSON_UNQUOTE(JSON_EXTRACT(a, p)).
_ARROW = re.compile(r"(\w+) (->>?) ('[^']*')")


def _as_calls(text):
    def call(found):
        extracted = f"JSON_EXTRACT({found[1]}, {found[3]})"
        return f"JSON_UNQUOTE({extracted})" if found[2] == "->>" else extracted

    return _ARROW.sub(call, text)


# MySQL's text of a path from the column: NULL for a JSON null (MySQL's own is 'null') and for
# a position of a value that is no array (MySQL's is the value itself).
def _mysql_text(path, arrays=()):
    tests = [f"JSON_TYPE(j -> '{array}') = 'ARRAY'" for array in arrays] + [f"JSON_TYPE(j -> '{path}') <> 'NULL'"]
    return f"CASE WHEN {' AND '.join(tests)} THEN j ->> '{path}' END"


_BY_ID = "ORDER BY CASE WHEN parts.id IS NULL THEN 1 ELSE 0 END, parts.id"

# (source, SQL over `parts`, the text MySQL gets): one path from the column.
JSON_CHAINS = [
    ("postgres", "SELECT id, j -> 'b' ->> 'c', j #>> '{b,d,1}', j -> 'a' -> 0 ->> 'x', j -> 'x y' ->> 'c' FROM parts ORDER BY id",
     f"""SELECT id, {_mysql_text('$.b.c')}, {_mysql_text('$.b.d[1]', ['$.b.d'])}, {_mysql_text('$.a[0].x', ['$.a'])}, """
     f"""{_mysql_text('$."x y".c')} FROM parts {_BY_ID}"""),
    ("postgres", "SELECT id, (j -> 'a') -> 1 ->> 'x', j -> 'b' -> 'd' ->> 0 FROM parts ORDER BY id",
     f"SELECT id, {_mysql_text('$.a[1].x', ['$.a'])}, {_mysql_text('$.b.d[0]', ['$.b.d'])} FROM parts {_BY_ID}"),
    ("duckdb", "SELECT id, j -> 'b' ->> 'c', j -> 'a' -> 0 ->> 'x', j -> '$.b' ->> '$.c' FROM parts ORDER BY id",
     f"SELECT id, {_mysql_text('$.b.c')}, {_mysql_text('$.a[0].x', ['$.a'])}, {_mysql_text('$.b.c')} FROM parts {_BY_ID}"),
    ("sqlite", "SELECT id, j -> 'b' ->> 'c', j -> 'a' -> 0 ->> 'x' FROM parts ORDER BY id",
     f"SELECT id, {_mysql_text('$.b.c')}, {_mysql_text('$.a[0].x', ['$.a'])} FROM parts ORDER BY id"),
]


# SQLite's ->> of a JSON number is a number, which MySQL's text extraction gives as text: noted;
# these values are texts.
@pytest.mark.parametrize("source, sql, text", JSON_CHAINS)
def test_chained_arrows_give_the_source_value_on_mariadb(m, value_table, source, sql, text):
    level = "ignore" if source == "sqlite" else "raise"
    assert m.transpile(sql, read=source, write="mysql", unsupported_level=level) == [text]
    want = known_values.normal_rows(value_table[source].execute(sql), exact_text=True)
    found = known_values.normal_rows(value_table["mysql"].execute(_as_calls(text)), exact_text=True)
    assert len(found) == len(want) and all(map(compare.rows_agree, found, want)), found


# ---- ON CONFLICT into MySQL, and kept where the target has it -------------------------------

_CREATE = "CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10), n INT)"
_SETUP = [_CREATE, "INSERT INTO t VALUES (1, 'a', 10), (2, 'b', 20)",
          "CREATE TABLE u (id INT, s VARCHAR(10))", "INSERT INTO u VALUES (2, 'u2'), (4, 'u4')"]

# (source, the upsert, the rows of t after it by the source's rules).
UPSERTS = [
    ("postgres", "INSERT INTO t VALUES (1, 'x', 7), (3, 'y', 8) ON CONFLICT (id) DO UPDATE SET s = EXCLUDED.s, "
                 "n = t.n + EXCLUDED.n", [(1, "x", 17), (2, "b", 20), (3, "y", 8)]),
    # The stored row's columns by the table's alias.
    ("postgres", "INSERT INTO t AS o VALUES (1, 'x', 7) ON CONFLICT (id) DO UPDATE SET n = o.n * 2 + EXCLUDED.n",
     [(1, "a", 27), (2, "b", 20)]),
    ("postgres", "INSERT INTO t VALUES (1, 'x', 7), (3, 'y', 8) ON CONFLICT DO NOTHING",
     [(1, "a", 10), (2, "b", 20), (3, "y", 8)]),
    # A query inserting columns of the names the stored row has.
    ("postgres", "INSERT INTO t (id, s) SELECT id, s FROM u ON CONFLICT (id) DO UPDATE SET s = EXCLUDED.s || t.s",
     [(1, "a", 10), (2, "u2b", 20), (4, "u4", None)]),
    ("sqlite", "INSERT INTO t VALUES (2, 'z', 1) ON CONFLICT (id) DO UPDATE SET n = excluded.n + n",
     [(1, "a", 10), (2, "b", 21)]),
    ("duckdb", "INSERT INTO t VALUES (2, 'z', 1) ON CONFLICT DO UPDATE SET n = EXCLUDED.n * 2", [(1, "a", 10), (2, "b", 2)]),
    ("duckdb", "INSERT INTO t (id, s) VALUES (1, 'z'), (5, 'w') ON CONFLICT (id) DO NOTHING",
     [(1, "a", 10), (2, "b", 20), (5, "w", None)]),
]

# What MySQL is written, the CREATE TABLE of the same script saying the table's one key.
UPSERTS_INTO_MYSQL = [
    "INSERT INTO t VALUES (1, 'x', 7), (3, 'y', 8) ON DUPLICATE KEY UPDATE s = VALUES(s), n = t.n + VALUES(n)",
    "INSERT INTO t VALUES (1, 'x', 7) ON DUPLICATE KEY UPDATE n = t.n * 2 + VALUES(n)",
    "INSERT INTO t VALUES (1, 'x', 7), (3, 'y', 8) ON DUPLICATE KEY UPDATE id = t.id",
    "INSERT INTO t (id, s) SELECT id, s FROM u ON DUPLICATE KEY UPDATE s = CONCAT(VALUES(s), t.s)",
    "INSERT INTO t VALUES (2, 'z', 1) ON DUPLICATE KEY UPDATE n = VALUES(n) + t.n",
    "INSERT INTO t VALUES (2, 'z', 1) ON DUPLICATE KEY UPDATE n = VALUES(n) * 2",
    "INSERT INTO t (id, s) VALUES (1, 'z'), (5, 'w') ON DUPLICATE KEY UPDATE id = t.id",
]

UPSERT_TABLES = fixed_tables("own_forms_upserts")


@pytest.fixture(scope="module")
def upsert_databases():
    return differential.engine_databases(session, UPSERT_TABLES, known_values.TARGETS)


def _rows_after(database, statements):
    for table in ("t", "u"):
        database.run(f"DROP TABLE IF EXISTS {table}")
    for statement in statements:
        database.run(statement)
    return compare.normal_rows(database.run("SELECT * FROM t ORDER BY id"))


@pytest.mark.parametrize("case", range(len(UPSERTS)))
def test_upserts_give_the_source_rows_on_every_engine(m, upsert_databases, case):
    source, upsert, expected = UPSERTS[case]
    wrong = []
    for target in known_values.TARGETS:
        # One script: the CREATE TABLE before the upsert says the table's keys.
        texts = m.transpile("; ".join(_SETUP + [upsert]), read=source, write=target, unsupported_level="raise")
        if target == "mysql":
            assert texts[-1] == UPSERTS_INTO_MYSQL[case]
        rows = _rows_after(upsert_databases[target], texts)
        if not (len(rows) == len(expected) and all(map(compare.rows_agree, rows, compare.normal_rows(expected)))):
            wrong.append(f"{target}: {texts[-1]} gives {rows}")
    assert not wrong, "\n".join(wrong)


def test_the_upsert_rows_are_the_source_engines_own(upsert_databases):
    wrong = [f"{source}: {upsert}: {rows}" for source, upsert, expected in UPSERTS
             if (rows := _rows_after(upsert_databases[source], _SETUP + [upsert])) != compare.normal_rows(expected)]
    assert not wrong, "\n".join(wrong)


# ---- the texts other targets get ------------------------------------------------------------

_FIELD = "SELECT FIELD(a, 'x', 'y') FROM t"
_FIELD_CASE = "SELECT CASE WHEN LOWER(CAST(a AS {0})) = LOWER('x') THEN 1 WHEN LOWER(CAST(a AS {0})) = LOWER('y') THEN 2 ELSE 0 END FROM t"
_SPLIT = "SELECT SUBSTRING_INDEX(a, '.', 1), SUBSTRING_INDEX(a, '.', -1) FROM t"
_SPLIT_PARTS = "SELECT SPLIT_PART(a, '.', 1), SPLIT_PART(a, '.', -1) FROM t"
_WINDOW_MEDIAN = "SELECT MEDIAN(x) OVER (PARTITION BY g) FROM t"
_ROWNUM = "SELECT ROWNUM, a FROM (SELECT a FROM t ORDER BY a DESC)"

# (source, target, SQL, the text written, or "!" and the note).
WRITTEN = [
    *[("mysql", target, _FIELD, _FIELD_CASE.format(text)) for target, text in (
        ("tsql", "VARCHAR(MAX)"), ("fabric", "VARCHAR(MAX)"), ("snowflake", "VARCHAR"), ("bigquery", "STRING"),
        ("oracle", "VARCHAR2(4000)"), ("spark", "STRING"), ("trino", "VARCHAR"), ("redshift", "VARCHAR(MAX)"),
        ("postgres", "TEXT"), ("sqlite", "TEXT"), ("duckdb", "TEXT"))],
    ("mysql", "oracle", "SELECT FIELD(n, 1, 2) FROM t", "SELECT CASE WHEN n = 1 THEN 1 WHEN n = 2 THEN 2 ELSE 0 END FROM t"),
    ("mysql", "tidb", _FIELD, _FIELD),
    # Texts and numbers among the items compare as doubles: no CASE of either says it.
    ("mysql", "postgres", "SELECT FIELD(a, 'x', 1) FROM t", "!" + note("FIELD", "postgres")),
    *[(source, target, _SPLIT, _SPLIT_PARTS) for source in ("mysql", "spark") for target in ("postgres", "duckdb", "snowflake")],
    # Hive's family searches for a separator that overlaps itself otherwise than a split.
    *[("spark", target, "SELECT SUBSTRING_INDEX(a, '--', -1) FROM t", "!" + note("SUBSTRING_INDEX", target))
      for target in ("postgres", "duckdb")],
    ("mysql", "postgres", "SELECT SUBSTRING_INDEX(a, '--', -1) FROM t", "SELECT SPLIT_PART(a, '--', -1) FROM t"),
    ("spark", "postgres", "SELECT SUBSTRING_INDEX(a, '.', 2), SUBSTRING_INDEX(a, '.', -3) FROM t",
     "SELECT ARRAY_TO_STRING((STRING_TO_ARRAY(a, '.'))[1:2], '.'), "
     "ARRAY_TO_STRING((STRING_TO_ARRAY(a, '.'))[CARDINALITY((STRING_TO_ARRAY(a, '.'))) - 2:], '.') FROM t"),
    ("clickhouse", "postgres", "SELECT substringIndex(a, '.', -1) FROM t", "SELECT SPLIT_PART(a, '.', -1) FROM t"),
    # The Trino family's and Redshift's SPLIT_PART count from the start alone.
    *[("mysql", target, "SELECT SUBSTRING_INDEX(a, '.', 1) FROM t", "SELECT SPLIT_PART(a, '.', 1) FROM t")
      for target in ("trino", "presto", "athena", "redshift")],
    ("mysql", "trino", "SELECT SUBSTRING_INDEX(a, '.', -1) FROM t", "!" + note("SUBSTRING_INDEX", "trino")),
    ("mysql", "sqlite", _SPLIT,
     "SELECT CASE WHEN INSTR(a, '.') > 0 THEN SUBSTR(a, 1, INSTR(a, '.') - 1) ELSE a END, "
     "SUBSTR(a, LENGTH(RTRIM(a, REPLACE(a, '.', ''))) + 1) FROM t"),
    # SQLite's RTRIM trims characters, not a separator of several.
    ("mysql", "sqlite", "SELECT SUBSTRING_INDEX(a, '::', -1) FROM t", "!" + note("SUBSTRING_INDEX", "sqlite")),
    ("mysql", "sqlite", "SELECT SUBSTRING_INDEX(a, '::', 1) FROM t",
     "SELECT CASE WHEN INSTR(a, '::') > 0 THEN SUBSTR(a, 1, INSTR(a, '::') - 1) ELSE a END FROM t"),
    # An empty separator gives '' where SPLIT_PART gives the whole text; one not known may be.
    *[("mysql", "postgres", f"SELECT SUBSTRING_INDEX(a, {d}, 1) FROM t", "!" + note("SUBSTRING_INDEX", "postgres"))
      for d in ("''", "b")],
    *[("mysql", target, _SPLIT, "!" + note("SUBSTRING_INDEX", target)) for target in ("tsql", "bigquery", "oracle")],
    # T-SQL's and BigQuery's continuous percentile is a window function of partitions alone.
    *[(source, target, _WINDOW_MEDIAN, "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) OVER (PARTITION BY g) FROM t")
      for source in ("snowflake", "oracle", "duckdb") for target in ("tsql", "fabric")],
    ("snowflake", "bigquery", _WINDOW_MEDIAN, "SELECT PERCENTILE_CONT(x, 0.5) OVER (PARTITION BY g) FROM t"),
    *[(source, "postgres", "SELECT MEDIAN(x) FROM t", "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x) FROM t")
      for source in ("duckdb", "redshift", "databricks", "clickhouse", "teradata", "exasol")],
    # Oracle's and Snowflake's MEDIAN of an exact number is exact, PostgreSQL's percentile a double's:
    # the mean of the middle values from either end.
    *[(source, "postgres", "SELECT MEDIAN(x) FROM t",
       "SELECT (PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY x) * 0.5 + PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY x DESC) "
       "* 0.5) FROM t") for source in ("snowflake", "oracle")],
    ("snowflake", "postgres", _WINDOW_MEDIAN, "!" + note(_WINDOWED, "postgres")),
    *[("snowflake", target, "SELECT MEDIAN(x) FROM t", "!" + note("MEDIAN", target))
      for target in ("tsql", "bigquery", "trino", "hive", "mysql", "sqlite")],
    ("duckdb", "tsql", "SELECT MEDIAN(x) OVER (ORDER BY y ROWS 2 PRECEDING) FROM t", "!" + note("MEDIAN", "tsql")),
    *[(source, target, "SELECT j -> 'b' ->> 'c', j -> 'b' -> 0 FROM t",
       "SELECT CASE WHEN JSON_TYPE(j -> '$.b.c') <> 'NULL' THEN j ->> '$.b.c' END, "
       "CASE WHEN JSON_TYPE(j -> '$.b') = 'ARRAY' THEN j -> '$.b[0]' END FROM t")
      for source in ("postgres", "duckdb") for target in ("mysql", "tidb")],
    *[("sqlite", target, "SELECT j -> 'b' ->> 'c', j -> 'b' -> 0 FROM t",
       "!" + note("SQLite's SQL number of a JSON number or truth value extracted by ->> or json_extract", target))
      for target in ("mysql", "tidb")],
    # MySQL's arrow takes a column: from any other value, and past a step no one path says,
    # its calls; a key that is no literal would be read as a path.
    ("postgres", "mysql", "SELECT CAST(x AS JSON) ->> 'a' FROM t",
     "SELECT CASE WHEN JSON_TYPE(JSON_EXTRACT(CAST(x AS JSON), '$.a')) <> 'NULL' "
     "THEN JSON_UNQUOTE(JSON_EXTRACT(CAST(x AS JSON), '$.a')) END FROM t"),
    ("postgres", "mysql", "SELECT j -> 'b' ->> k FROM t",
     "!" + note("a JSON key or position that is no literal, which MySQL reads as a path,", "mysql")),
    ("duckdb", "mysql", "SELECT j -> '$.b[*]' ->> '$.c' FROM t",
     "SELECT CASE WHEN JSON_TYPE(JSON_EXTRACT(j -> '$.b[*]', '$.c')) <> 'NULL' "
     "THEN JSON_UNQUOTE(JSON_EXTRACT(j -> '$.b[*]', '$.c')) END FROM t"),
    # A comment after the statement stays after it.
    ("postgres", "mysql", "INSERT INTO t (k) VALUES (1) ON CONFLICT DO NOTHING -- kept",
     "INSERT INTO t (k) VALUES (1) ON DUPLICATE KEY UPDATE k = t.k /* kept */"),
    *[("postgres", target, "CREATE TABLE t (k INT PRIMARY KEY, v INT); INSERT INTO t AS o VALUES (1, 2) "
                           "ON CONFLICT (k) DO UPDATE SET v = o.v + EXCLUDED.v",
       "INSERT INTO t VALUES (1, 2) ON DUPLICATE KEY UPDATE v = t.v + VALUES(v)") for target in ("tidb", "singlestore")],
    # Kept where the target has ON CONFLICT: PostgreSQL reads a bare column of DO UPDATE as
    # ambiguous with EXCLUDED's, and takes no DO UPDATE without a conflict target.
    ("sqlite", "postgres", "INSERT INTO t AS o VALUES (2, 1) ON CONFLICT (id) DO UPDATE SET n = excluded.n + n WHERE n > 0",
     "INSERT INTO t AS o VALUES (2, 1) ON CONFLICT(id) DO UPDATE SET n = excluded.n + o.n WHERE o.n > 0"),
    ("duckdb", "postgres", "CREATE TABLE t (id INT PRIMARY KEY, n INT); INSERT INTO t VALUES (2, 1) ON CONFLICT DO UPDATE "
                           "SET n = EXCLUDED.n", "INSERT INTO t VALUES (2, 1) ON CONFLICT(id) DO UPDATE SET n = EXCLUDED.n"),
    ("duckdb", "postgres", "INSERT INTO t VALUES (2, 1) ON CONFLICT DO UPDATE SET n = EXCLUDED.n",
     "!" + note("ON CONFLICT of a table whose unique keys are not known", "postgres")),
    *[("oracle", target, _ROWNUM, f"SELECT ROW_NUMBER() OVER (ORDER BY a DESC{nulls}) AS ROWNUM, a FROM (SELECT a FROM t "
                                  f"ORDER BY a DESC{nulls})")
      for target, nulls in (("snowflake", ""), ("spark", " NULLS FIRST"), ("bigquery", " NULLS FIRST"),
                            ("trino", " NULLS FIRST"))],
    ("oracle", "tsql", "SELECT ROWNUM, a FROM t", "SELECT ROW_NUMBER() OVER (ORDER BY (SELECT NULL)) AS ROWNUM, a FROM t"),
    # T-SQL's ranking and offset functions take an order, its aggregates none.
    ("postgres", "tsql", "SELECT ROW_NUMBER() OVER (PARTITION BY a), LAG(x) OVER (), DENSE_RANK() OVER (), SUM(x) OVER () FROM t",
     "SELECT ROW_NUMBER() OVER (PARTITION BY a ORDER BY (SELECT NULL)), LAG(x) OVER (ORDER BY (SELECT NULL)), "
     "DENSE_RANK() OVER (ORDER BY (SELECT NULL)), SUM(x) OVER () FROM t"),
    ("oracle", "trino", "SELECT ROWNUM, a FROM t", "SELECT ROW_NUMBER() OVER () AS ROWNUM, a FROM t"),
    # Their ROW_NUMBER takes a window of some order.
    *[("oracle", target, "SELECT ROWNUM, a FROM t", "!" + note("ROWNUM", target)) for target in ("snowflake", "spark")],
]


def _last_text(m, source, target, sql):
    """The text of the script's last statement, or "!" and the note that refused it."""
    try:
        return m.transpile(sql, read=source, write=target, unsupported_level="raise")[-1]
    except (m.TranspileError, m.GenerateError) as refusal:
        return "!" + str(refusal)


def test_the_texts_written_for_each_target(m):
    wrong = [f"{source} -> {target}: {sql}: {found}" for source, target, sql, text in WRITTEN
             if (found := _last_text(m, source, target, sql)) != text]
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("target", sorted({row[1] for row in WRITTEN}))
def test_the_texts_written_read_back(m, target):
    if target in ("postgres", "duckdb") and not target_parsers.available(target):
        pytest.skip(f"{target}'s parser is not installed here")
    texts = {text for _, each, _, text in WRITTEN if each == target and not text.startswith("!")}
    texts |= {_last_text(m, source, target, sql) for source, sql, _ in CASES if target in known_values.TARGETS}
    faults = [fault for text in sorted(texts) if not text.startswith("!") and (fault := read_back_fault(target, text))]
    assert not faults, "\n".join(faults)


# ---- what stays noted ------------------------------------------------------------------------

_KEYED = "CREATE TABLE t (k INT PRIMARY KEY, v INT); "
_CONFLICT_INDEX = "ON CONFLICT of a named constraint, an index expression or a partial index"

# (source, target, SQL, the note): an upsert MySQL's clause says only in part, or not at all.
UPSERT_NOTES = [
    # Without the table's keys, a clash with another unique key would update where the source fails.
    ("postgres", "INSERT INTO t VALUES (1, 2) ON CONFLICT (k) DO UPDATE SET v = EXCLUDED.v",
     "ON CONFLICT of a table whose unique keys are not known"),
    ("postgres", "CREATE TABLE t (k INT PRIMARY KEY, v INT UNIQUE); INSERT INTO t VALUES (1, 2) "
                 "ON CONFLICT (k) DO UPDATE SET v = EXCLUDED.v", "ON CONFLICT of a table with other unique keys"),
    ("postgres", _KEYED + "INSERT INTO t VALUES (1, 2) ON CONFLICT (v) DO NOTHING", "ON CONFLICT of a table with other unique keys"),
    ("postgres", _KEYED + "INSERT INTO t VALUES (1, 2) ON CONFLICT (k) DO UPDATE SET v = EXCLUDED.v WHERE t.v < 5",
     "ON CONFLICT ... DO UPDATE ... WHERE"),
    ("postgres", _KEYED + "INSERT INTO t VALUES (1, 2) ON CONFLICT ON CONSTRAINT t_pkey DO NOTHING",
     _CONFLICT_INDEX),
    ("postgres", _KEYED + "INSERT INTO t VALUES (1, 2) ON CONFLICT (k) WHERE v > 0 DO NOTHING", _CONFLICT_INDEX),
    ("postgres", _KEYED + "INSERT INTO t VALUES (1, 2) ON CONFLICT (LOWER(k)) DO NOTHING", _CONFLICT_INDEX),
    # MySQL sets the columns one after another.
    ("postgres", _KEYED + "INSERT INTO t VALUES (1, 2) ON CONFLICT (k) DO UPDATE SET v = EXCLUDED.v, k = v + 1",
     "ON CONFLICT ... DO UPDATE of a value that reads a column set before it"),
    ("postgres", _KEYED + "INSERT INTO t VALUES (1, 2) ON CONFLICT (k) DO UPDATE SET v = (SELECT MAX(v) FROM t)",
     "ON CONFLICT ... DO UPDATE of a value MySQL reads otherwise"),
    # INSERT IGNORE also skips the rows that fail a NOT NULL, a foreign key or a range.
    ("postgres", "INSERT INTO t VALUES (1, 2) ON CONFLICT DO NOTHING",
     "ON CONFLICT DO NOTHING as INSERT IGNORE, which skips rows that fail otherwise too,"),
]


@pytest.mark.parametrize("source, sql, feature", UPSERT_NOTES)
def test_upserts_mysql_says_in_part_are_noted(m, source, sql, feature):
    with pytest.raises(m.TranspileError, match=f"^{re.escape(note(feature, 'mysql'))}$"):
        m.transpile(sql, read=source, write="mysql", unsupported_level="raise")


def test_an_upsert_noted_in_part_is_written_as_its_nearest_form():
    texts, notes = written_and_notes("postgres", "mysql", "INSERT INTO t VALUES (1, 2) ON CONFLICT DO NOTHING")
    assert texts == ["INSERT IGNORE INTO t VALUES (1, 2)"]
    assert notes == ["ON CONFLICT DO NOTHING as INSERT IGNORE, which skips rows that fail otherwise too, is not supported in mysql"]
    texts, notes = written_and_notes("postgres", "mysql", _KEYED + "INSERT INTO t VALUES (1, 2) ON CONFLICT (k) "
                                                                   "DO UPDATE SET v = EXCLUDED.v WHERE t.v < 5")
    assert texts[-1] == "INSERT INTO t VALUES (1, 2)"
    assert notes == ["ON CONFLICT ... DO UPDATE ... WHERE is not supported in mysql"]


# ROWNUM whose numbers no window says: keys that are no output column, an order further in,
# a filter the limit cannot pass below, a level that groups.
ROWNUM_NOTES = [
    "SELECT ROWNUM, a FROM (SELECT a FROM t ORDER BY a * 2)",
    "SELECT ROWNUM, a FROM (SELECT a FROM (SELECT a FROM t ORDER BY a))",
    "SELECT ROWNUM, a FROM (SELECT a FROM t ORDER BY a) WHERE a > 1 AND ROWNUM <= 3",
    "SELECT ROWNUM, a FROM t WHERE ROWNUM <= 3",
    "SELECT ROWNUM, COUNT(*) FROM t GROUP BY ROWNUM",
    "SELECT ROWNUM, a FROM t ORDER BY ROWNUM DESC",
]


@pytest.mark.parametrize("sql", ROWNUM_NOTES)
@pytest.mark.parametrize("target", ["postgres", "mysql", "sqlite", "duckdb", "tsql"])
def test_rownum_no_window_numbers_alike_is_noted(m, sql, target):
    with pytest.raises(m.TranspileError, match=f"^{re.escape(note('ROWNUM', target))}$"):
        m.transpile(sql, read="oracle", write=target, unsupported_level="raise")
