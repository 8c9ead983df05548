"""Query forms one engine has and others lack. Where the target has the form under another
spelling, or a plain rewrite keeps the rows, the translation is written without a note: it
reads back in its target as the same tree, PostgreSQL's and DuckDB's own parsers take it, and
on the engines it gives the source's rows. Where no such rewrite exists the form is written as
read and noted (a warning at the default level, an error at "raise"); the targets that have
the form keep it."""

import json
import re

import pytest

import _trelvane_sql as m
from engines import known_values, servers, target_parsers
from engines.value_table import value_table
from transpiled import note, written_and_notes

TARGETS = list(m.dialects())
ORACLES = ("postgres", "duckdb")


def outcome(source, target, sql):
    """(the one text written, the notes) at the default level; a refusal is (None, [its note])."""
    try:
        texts, notes = written_and_notes(source, target, sql)
    except m.TranspileError as refusal:
        return None, [str(refusal).removeprefix("Unsupported: ")]
    assert len(texts) == 1, (target, texts)
    return texts[0], notes


def reads_back_problem(target, text):
    """None when the target reads the text back as one statement that it writes the same way,
    and its own parser (where the tests have it) takes the text; else what went wrong."""
    try:
        again = m.transpile(text, read=target, write=target)
    except m.TrelvaneError as error:
        return f"does not read back: {error}"
    if again != [text]:
        return f"reads back as {again!r}"
    if target in ORACLES:
        try:
            rejected = target_parsers.rejection(target, text)
        except servers.ServerUnavailable:
            return None
        if rejected:
            return f"{target}'s parser rejects it: {rejected}"
    return None


def wrong_outcomes(source, sql, expected):
    """A line per target whose outcome is not `expected(target)`: a text written without a
    note, ANY_TEXT (some text written without a note) or Noted(feature)."""
    wrong = []
    for target in TARGETS:
        want = expected(target)
        text, notes = outcome(source, target, sql)
        if isinstance(want, Noted):
            if not any(n.startswith(want.feature) for n in notes):
                wrong.append(f"{target}: {text!r} {notes!r}, not noted {want.feature!r}")
            continue
        if notes:
            wrong.append(f"{target}: noted {notes!r}")
            continue
        if want is not ANY_TEXT and text != want:
            wrong.append(f"{target}: {text!r}, not {want!r}")
        elif problem := reads_back_problem(target, text):
            wrong.append(f"{target}: {text!r} {problem}")
    return wrong


class Noted:
    def __init__(self, feature):
        self.feature = feature


ANY_TEXT = object()


def assert_refused_when_strict(source, target, sql, feature):
    with pytest.raises(m.TranspileError, match=re.escape(note(feature, target))):
        m.transpile(sql, read=source, write=target, unsupported_level="raise")


# ---- MySQL's index hints: they steer the plan only, and go where the target has none ----

INDEX_HINT_DIALECTS = {"mysql", "singlestore", "tidb", "generic"}

INDEX_HINTS = [
    ("SELECT * FROM t USE INDEX (i) WHERE a = 1", "SELECT * FROM t WHERE a = 1"),
    # MySQL reads the hints after the alias only.
    ("SELECT * FROM t AS x FORCE INDEX FOR JOIN (i, j) JOIN u IGNORE KEY (k) ON x.a = u.a",
     "SELECT * FROM t AS x JOIN u ON x.a = u.a"),
    ("SELECT a FROM t IGNORE INDEX FOR ORDER BY (i) USE INDEX () WHERE a > 0", "SELECT a FROM t WHERE a > 0"),
]


@pytest.mark.parametrize("sql, dropped", INDEX_HINTS)
def test_index_hints_go_where_the_target_has_none(sql, dropped):
    def expected(target):
        if target in INDEX_HINT_DIALECTS:
            return sql.replace("KEY", "INDEX")
        return dropped if target in ("postgres", "duckdb", "sqlite", "snowflake") else ANY_TEXT

    wrong = wrong_outcomes("mysql", sql, expected)
    assert not wrong, "\n".join(wrong)
    for target in TARGETS:
        assert (" INDEX " in outcome("mysql", target, sql)[0]) == (target in INDEX_HINT_DIALECTS), target


# ---- ClickHouse's IN forms and PREWHERE ----

CLICKHOUSE_IN = [
    # GLOBAL spreads the set over a cluster's shards: the rows are IN's.
    ("SELECT a FROM t WHERE a GLOBAL IN (SELECT a FROM u)", {"postgres": "SELECT a FROM t WHERE a IN (SELECT a FROM u)"}),
    ("SELECT a FROM t WHERE a GLOBAL NOT IN (1, 2)",
     {"postgres": "SELECT a FROM t WHERE a NOT IN (1, 2)", "duckdb": "SELECT a FROM t WHERE NOT a IN (1, 2)"}),
    # A tuple or an array of values is the list of them.
    ("SELECT a FROM t WHERE a IN tuple(1, 2)", {t: "SELECT a FROM t WHERE a IN (1, 2)" for t in ORACLES}),
    ("SELECT a FROM t WHERE a IN [1, 2]", {t: "SELECT a FROM t WHERE a IN (1, 2)" for t in ORACLES}),
    ("SELECT a FROM t WHERE a IN array('x', 'y')", {t: "SELECT a FROM t WHERE a IN ('x', 'y')" for t in ORACLES}),
    # PREWHERE reads before WHERE; AND-ed in WHERE the same rows come out.
    ("SELECT a FROM t PREWHERE b = 1 OR b = 3 WHERE c = 2",
     {t: "SELECT a FROM t WHERE (b = 1 OR b = 3) AND c = 2" for t in ORACLES}),
    ("SELECT a FROM t PREWHERE b = 1", {t: "SELECT a FROM t WHERE b = 1" for t in ORACLES}),
]


@pytest.mark.parametrize("sql, texts", CLICKHOUSE_IN)
def test_clickhouse_in_forms_and_prewhere_are_written_in_every_target(sql, texts):
    kept = outcome("clickhouse", "clickhouse", sql)[0]
    wrong = wrong_outcomes("clickhouse", sql, lambda t: kept if t == "clickhouse" else texts.get(t, ANY_TEXT))
    assert not wrong, "\n".join(wrong)


IN_VALUES = [
    # DuckDB's IN of a list value is PostgreSQL's = ANY and BigQuery's IN UNNEST.
    ("duckdb", "SELECT a FROM t WHERE a IN arr",
     {**{t: "SELECT a FROM t WHERE a = ANY(arr)" for t in ("postgres", "cockroachdb", "materialize", "risingwave")},
      "bigquery": "SELECT a FROM t WHERE a IN UNNEST(arr)", "duckdb": "SELECT a FROM t WHERE a IN arr",
      "generic": "SELECT a FROM t WHERE a IN arr"},
     "IN over an array value"),
    # ClickHouse reads a name after IN as a table's rows.
    ("clickhouse", "SELECT a FROM t WHERE a IN u", {"clickhouse": "SELECT a FROM t WHERE a IN u", "generic": ANY_TEXT},
     "ClickHouse's IN of a value without parentheses"),
]


@pytest.mark.parametrize("source, sql, texts, feature", IN_VALUES)
def test_in_over_a_value_is_the_targets_membership_or_noted(source, sql, texts, feature):
    wrong = wrong_outcomes(source, sql, lambda t: texts.get(t, Noted(feature)))
    assert not wrong, "\n".join(wrong)
    assert_refused_when_strict(source, "mysql", sql, feature)


# ---- forms only some targets have: kept there, noted elsewhere ----

STAR_EXCEPT = {"bigquery", "duckdb", "snowflake", "clickhouse", "databricks", "datafusion", "generic"}
PIVOTS = {"snowflake", "oracle", "tsql", "fabric", "bigquery", "duckdb", "spark", "databricks", "redshift", "teradata",
          "generic"}

KEPT_OR_NOTED = [
    # A star's modifiers name the columns they change: without the source's columns, no plain star.
    ("bigquery", "SELECT * EXCEPT (a) FROM t", STAR_EXCEPT, "SELECT * EXCEPT"),
    ("duckdb", "SELECT t.* EXCLUDE (a, b) FROM t", STAR_EXCEPT, "SELECT * EXCEPT"),
    ("bigquery", "SELECT * REPLACE (a + 1 AS a) FROM t", STAR_EXCEPT - {"databricks", "datafusion"}, "SELECT * REPLACE"),
    ("snowflake", "SELECT * RENAME (a AS b) FROM t", {"snowflake", "duckdb", "generic"}, "SELECT * RENAME"),
    # PIVOT and UNPIVOT spread or gather columns the query does not name.
    ("snowflake", "SELECT * FROM t PIVOT (SUM(v) FOR k IN ('a', 'b')) AS p", PIVOTS, "PIVOT"),
    ("oracle", "SELECT * FROM t UNPIVOT (v FOR k IN (a, b))", PIVOTS, "UNPIVOT"),
    # OVERLAPS orders each pair and reads it as half open.
    ("postgres", "SELECT (a, b) OVERLAPS (c, d) FROM t", {"postgres", "cockroachdb", "oracle", "teradata", "vertica",
                                                          "generic"}, "OVERLAPS"),
    ("snowflake", "SELECT COLLATE(x, 'en-ci') FROM t", {"snowflake", "generic"}, "Snowflake's COLLATE(x, collation)"),
    # MySQL's CONVERT(x USING charset) recodes a text, which the others keep in one character set.
    ("mysql", "SELECT CONVERT(x USING latin1) FROM t", {"mysql", "singlestore", "tidb", "doris", "starrocks", "generic"},
     "CONVERT(... USING a character set)"),
    # Time travel reads a table's rows of another time; Fabric's warehouse keeps no history.
    ("tsql", "SELECT * FROM t FOR SYSTEM_TIME AS OF '2020-01-01'", {"tsql", "generic"},
     "time travel (FOR SYSTEM_TIME)"),
    # Kept as its text, which the T-SQL family reads in its own spelling only.
    ("bigquery", "SELECT * FROM t FOR SYSTEM_TIME AS OF TIMESTAMP '2020-01-01'", {"bigquery", "generic"},
     "time travel (FOR SYSTEM_TIME)"),
    ("duckdb", "SELECT * FROM t AT (VERSION => 3)", {"duckdb", "generic"}, "time travel (AT | BEFORE)"),
    ("snowflake", "SELECT * FROM t AT (TIMESTAMP => CAST('2020-01-01' AS TIMESTAMP))", {"snowflake", "duckdb", "generic"},
     "time travel (AT | BEFORE)"),
    ("snowflake", "SELECT * FROM t BEFORE (STATEMENT => 'x')", {"snowflake", "generic"}, "time travel (AT | BEFORE)"),
    ("snowflake", "SELECT * FROM t CHANGES (INFORMATION => DEFAULT) AT (OFFSET => -60)", {"snowflake", "generic"},
     "Snowflake's CHANGES clause"),
    ("databricks", "SELECT * FROM t VERSION AS OF 3", {"hive", "spark", "databricks", "trino", "presto", "athena",
                                                      "dremio", "generic"}, "time travel (VERSION | TIMESTAMP AS OF)"),
    # T-SQL numbers a query's rows by NEXT VALUE FOR ... OVER (ORDER BY ...).
    ("tsql", "SELECT NEXT VALUE FOR s OVER (ORDER BY a) FROM t", {"tsql", "fabric", "generic"},
     "NEXT VALUE FOR ... OVER (ORDER BY ...)"),
]


@pytest.mark.parametrize("source, sql, having, feature", KEPT_OR_NOTED)
def test_forms_are_kept_where_the_target_has_them_and_noted_elsewhere(source, sql, having, feature):
    wrong = wrong_outcomes(source, sql, lambda t: ANY_TEXT if t in having | {source} else Noted(feature))
    assert not wrong, "\n".join(wrong)
    lacking = next(t for t in ("postgres", "mysql", "sqlite") if t not in having)
    assert_refused_when_strict(source, lacking, sql, feature)


NO_LOCKING_READS = ("duckdb", "sqlite", "tsql", "fabric", "redshift", "bigquery", "snowflake", "spark", "databricks",
                    "hive", "trino", "presto", "athena", "dune", "clickhouse", "exasol", "teradata", "doris",
                    "starrocks", "datafusion", "dremio", "drill", "druid", "solr", "tableau")

WRITTEN_OR_NOTED = [
    # NEXT VALUE FOR is nextval('s') in PostgreSQL and DuckDB, s.NEXTVAL in Oracle and Snowflake.
    ("tsql", "SELECT NEXT VALUE FOR s", {
        **dict.fromkeys(("postgres", "cockroachdb", "duckdb", "vertica"), "SELECT NEXTVAL('s')"),
        **dict.fromkeys(("oracle", "snowflake"), "SELECT s.NEXTVAL"), "hana": "SELECT s.NEXTVAL FROM SYS.DUMMY",
        **dict.fromkeys(("tsql", "fabric", "tidb", "generic"), "SELECT NEXT VALUE FOR s")}, "NEXT VALUE FOR"),
    ("tsql", "SELECT NEXT VALUE FOR dbo.[My Seq]", {
        **dict.fromkeys(("cockroachdb", "vertica", "snowflake", "hana", "fabric", "tidb", "generic"), ANY_TEXT),
        "postgres": "SELECT NEXTVAL('dbo.\"My Seq\"')", "duckdb": "SELECT NEXTVAL('dbo.\"My Seq\"')",
        "oracle": 'SELECT dbo."My Seq".NEXTVAL', "tsql": "SELECT NEXT VALUE FOR dbo.[My Seq]"}, "NEXT VALUE FOR"),
    # A bind variable :name is DuckDB's $name; :n is $n in DuckDB and PostgreSQL.
    ("oracle", "SELECT a FROM t WHERE b = :x", {
        "duckdb": "SELECT a FROM t WHERE b = $x",
        **dict.fromkeys(("oracle", "sqlite", "snowflake", "spark", "databricks", "hana", "teradata", "exasol", "generic"),
                        "SELECT a FROM t WHERE b = :x")}, "a bind variable :name"),
    ("oracle", "SELECT a FROM t WHERE b = :1", {
        **dict.fromkeys(("duckdb", "postgres", "cockroachdb", "materialize", "risingwave"), "SELECT a FROM t WHERE b = $1"),
        **dict.fromkeys(("oracle", "sqlite", "snowflake", "spark", "databricks", "hana", "teradata", "exasol", "generic"),
                        "SELECT a FROM t WHERE b = :1")}, "a bind variable :name"),
    # A numbered $n is Oracle's and Snowflake's :n and the MySQL family's ?; Oracle and the MySQL
    # family bind theirs in the order they stand, so another numbering is noted there.
    ("postgres", "SELECT a FROM t WHERE b = $1 AND c = $2", {
        **dict.fromkeys(("oracle", "snowflake"), "SELECT a FROM t WHERE b = :1 AND c = :2"),
        **dict.fromkeys(("mysql", "tidb", "singlestore", "doris", "starrocks"), "SELECT a FROM t WHERE b = ? AND c = ?"),
        **dict.fromkeys(("duckdb", "postgres"), "SELECT a FROM t WHERE b = $1 AND c = $2"),
        "tsql": "SELECT a FROM t WHERE b = @p1 AND c = @p2", "clickhouse": Noted("a numbered parameter $n")}, None),
    ("postgres", "SELECT a FROM t WHERE b = $2 AND c = $1 OR d = $1", {
        **dict.fromkeys(("oracle", "mysql", "tidb", "singlestore", "doris", "starrocks"), Noted("numbered parameters that do not stand")),
        "snowflake": "SELECT a FROM t WHERE b = :2 AND c = :1 OR d = :1", "clickhouse": Noted("a numbered parameter $n")}, None),
    # BigQuery, Oracle, Hive and ClickHouse read no VALUES table: its rows are a union of selects.
    ("postgres", "SELECT v.b FROM (VALUES (1, 'x'), (2, 'y')) AS v(a, b)", {
        **dict.fromkeys(("bigquery", "hive", "clickhouse"), "SELECT v.b FROM (SELECT 1 AS a, 'x' AS b UNION ALL SELECT 2, 'y') AS v"),
        "oracle": "SELECT v.b FROM (SELECT 1 AS a, 'x' AS b UNION ALL SELECT 2, 'y') v"}, None),
    # Oracle's WAIT n has no form where the lock waits as the target's own does.
    ("oracle", "SELECT * FROM t FOR UPDATE WAIT 5", {
        **dict.fromkeys(("oracle", "mysql", "generic"), "SELECT * FROM t FOR UPDATE WAIT 5"),
        **dict.fromkeys(("duckdb", "sqlite", "tsql", "fabric", "redshift"), Noted("Locking reads")),
        "vertica": Noted("Vertica supports only FOR UPDATE")}, "FOR UPDATE WAIT n"),
    # DuckDB takes no locks: the query reads the same rows, and the lock's leaving is noted.
    ("postgres", "SELECT * FROM t FOR UPDATE SKIP LOCKED", {
        **dict.fromkeys(NO_LOCKING_READS, Noted("Locking reads")), "vertica": Noted("Vertica supports only FOR UPDATE")},
     None),
    # Oracle locks rows for update only.
    ("mysql", "SELECT * FROM t LOCK IN SHARE MODE", {
        **dict.fromkeys(NO_LOCKING_READS, Noted("Locking reads")), "vertica": Noted("Vertica supports only FOR UPDATE"),
        "postgres": "SELECT * FROM t FOR SHARE", "oracle": Noted("FOR SHARE")}, None),
]


@pytest.mark.parametrize("source, sql, texts, feature", WRITTEN_OR_NOTED)
def test_forms_are_written_in_the_targets_spelling_or_noted(source, sql, texts, feature):
    def expected(target):
        if target in texts:
            return texts[target]
        return ANY_TEXT if feature is None else Noted(feature)

    wrong = wrong_outcomes(source, sql, expected)
    assert not wrong, "\n".join(wrong)


def test_locking_reads_are_noted_in_duckdb():
    # The writer's own note, which says no dialect's name.
    for sql in ("SELECT * FROM t FOR UPDATE SKIP LOCKED", "SELECT * FROM t FOR SHARE"):
        assert outcome("postgres", "duckdb", sql) == (
            "SELECT * FROM t", ["Locking reads (FOR UPDATE, FOR SHARE) are not supported in this target"])


@pytest.mark.parametrize("engine", ["postgres", "duckdb"])
def test_next_value_for_draws_from_the_sequence_on_the_engines(value_table, engine):
    database = value_table[engine]
    cursor = database.connection.cursor()
    try:
        cursor.execute("CREATE SEQUENCE qf_seq")
        [text] = m.transpile("SELECT NEXT VALUE FOR qf_seq", read="tsql", write=engine, unsupported_level="raise")
        assert [known_values.normal_rows(database.execute(text)) for _ in range(2)] == [[(1,)], [(2,)]]
    finally:
        cursor.execute("DROP SEQUENCE qf_seq")
        cursor.close()


# ---- joins and LIKE lists ----

SEMI_JOINS = {"spark", "databricks", "hive", "clickhouse", "doris", "starrocks", "generic"}
BARE_JOINS = {"mysql", "singlestore", "tidb", "sqlite", "spark", "hive", "databricks", "snowflake", "generic"}
LIKE_LISTS = {"snowflake", "spark", "databricks", "teradata", "generic"}

JOINS_AND_LIKES = [
    # SEMI and ANTI joins are [NOT] EXISTS, DuckDB's SEMI and ANTI JOIN.
    ("spark", "SELECT * FROM a LEFT SEMI JOIN b ON a.x = b.x",
     lambda t: ANY_TEXT if t in SEMI_JOINS else "SELECT * FROM a SEMI JOIN b ON a.x = b.x" if t == "duckdb"
     else "SELECT * FROM a WHERE EXISTS(SELECT 1 FROM b WHERE a.x = b.x)" if t in ("postgres", "mysql", "sqlite")
     else ANY_TEXT),
    ("spark", "SELECT * FROM (SELECT * FROM a LEFT ANTI JOIN b ON a.x = b.x) AS s",
     lambda t: "SELECT * FROM (SELECT * FROM a WHERE NOT EXISTS(SELECT 1 FROM b WHERE a.x = b.x)) AS s"
     if t == "postgres" else ANY_TEXT),
    # Without ON, the rows of a, or none where b has none.
    ("spark", "SELECT * FROM a LEFT SEMI JOIN b",
     lambda t: "SELECT * FROM a WHERE EXISTS(SELECT 1 FROM b)" if t == "postgres" else ANY_TEXT),
    # USING names both sides' columns, which EXISTS cannot tell apart.
    ("spark", "SELECT a.x FROM a LEFT SEMI JOIN b USING (x)",
     lambda t: ANY_TEXT if t in SEMI_JOINS | {"duckdb"} else Noted("SEMI and ANTI joins with USING")),
    # An inner join without a condition is a cross join.
    ("mysql", "SELECT * FROM a JOIN b", lambda t: ANY_TEXT if t in BARE_JOINS else "SELECT * FROM a CROSS JOIN b"),
    ("mysql", "SELECT * FROM a INNER JOIN b WHERE a.x = b.x",
     lambda t: ANY_TEXT if t in BARE_JOINS else "SELECT * FROM a CROSS JOIN b WHERE a.x = b.x"),
    # Snowflake's ASOF JOIN keeps every left row: DuckDB's and ClickHouse's ASOF LEFT JOIN.
    ("snowflake", "SELECT * FROM a ASOF JOIN b MATCH_CONDITION (a.t >= b.t) ON a.id = b.id",
     lambda t: {"snowflake": ANY_TEXT, "generic": ANY_TEXT,
                "duckdb": "SELECT * FROM a ASOF LEFT JOIN b ON a.id = b.id AND a.t >= b.t",
                "clickhouse": "SELECT * FROM a LEFT ASOF JOIN b ON a.id = b.id AND a.t >= b.t"}.get(t, Noted("ASOF JOIN"))),
    ("snowflake", "SELECT * FROM a ASOF JOIN b MATCH_CONDITION (a.t >= b.t)",
     lambda t: {"snowflake": ANY_TEXT, "generic": ANY_TEXT, "duckdb": "SELECT * FROM a ASOF LEFT JOIN b ON a.t >= b.t"
                }.get(t, Noted("ASOF JOIN"))),
    ("duckdb", "SELECT * FROM a ASOF JOIN b ON a.id = b.id AND a.t >= b.t",
     lambda t: ANY_TEXT if t in ("duckdb", "clickhouse", "generic") else Noted("ASOF JOIN")),
    # ClickHouse writes a join's strictness beside its side: the others' kinds, or noted.
    ("clickhouse", "SELECT * FROM a LEFT SEMI JOIN b ON a.x = b.x",
     lambda t: {"postgres": "SELECT * FROM a WHERE EXISTS(SELECT 1 FROM b WHERE a.x = b.x)",
                "duckdb": "SELECT * FROM a SEMI JOIN b ON a.x = b.x", "spark": "SELECT * FROM a LEFT SEMI JOIN b ON a.x = b.x"
                }.get(t, ANY_TEXT)),
    ("clickhouse", "SELECT * FROM a ASOF LEFT JOIN b ON a.x = b.x AND a.t >= b.t",
     lambda t: "SELECT * FROM a ASOF LEFT JOIN b ON a.x = b.x AND a.t >= b.t" if t == "duckdb"
     else ANY_TEXT if t == "generic" else Noted("ASOF JOIN")),
    ("clickhouse", "SELECT * FROM a ANY LEFT JOIN b ON a.x = b.x", lambda t: Noted("ClickHouse's ANY JOIN")),
    ("clickhouse", "SELECT * FROM a GLOBAL ALL INNER JOIN b ON a.x = b.x",
     lambda t: "SELECT * FROM a INNER JOIN b ON a.x = b.x" if t in ("postgres", "duckdb", "mysql") else ANY_TEXT),
    # LIKE ANY and ALL of a list: the OR and the AND of the LIKEs; PostgreSQL's over an array.
    ("snowflake", "SELECT a FROM t WHERE a LIKE ANY ('x%', '%y')",
     lambda t: ANY_TEXT if t in LIKE_LISTS or t == "sqlite" else "SELECT a FROM t WHERE a LIKE 'x%' OR a LIKE '%y'"
     if t in ("postgres", "mysql") else ANY_TEXT),
    ("snowflake", "SELECT a FROM t WHERE NOT (a LIKE ALL ('x%', '%y')) AND NOT (a LIKE ANY (p, q)) AND b",
     lambda t: "SELECT a FROM t WHERE NOT (a LIKE 'x%' AND a LIKE '%y') AND NOT (a LIKE p OR a LIKE q) AND b"
     if t == "postgres" else Noted("a case-sensitive LIKE of a pattern") if t == "sqlite" else ANY_TEXT),
    ("postgres", "SELECT a FROM t WHERE a ILIKE ANY (ARRAY['x%', 'y'])",
     lambda t: "SELECT a FROM t WHERE a ILIKE ANY(ARRAY['x%', 'y'])" if t == "postgres"
     else "SELECT a FROM t WHERE a ILIKE 'x%' OR a ILIKE 'y'" if t == "duckdb"
     else Noted("i_like requires a verified conversion") if t == "hana" else ANY_TEXT),
    ("postgres", "SELECT a FROM t WHERE a LIKE ANY (pats)",
     lambda t: ANY_TEXT if t in ("postgres", "cockroachdb", "materialize", "risingwave", "generic")
     else Noted("LIKE ANY over an array")),
]


@pytest.mark.parametrize("source, sql, expected", JOINS_AND_LIKES)
def test_joins_and_like_lists_are_written_in_every_target(source, sql, expected):
    wrong = wrong_outcomes(source, sql, lambda t: ANY_TEXT if t == source else expected(t))
    assert not wrong, "\n".join(wrong)


# ---- aggregate modifiers and SQL/JSON into DuckDB ----

AGGREGATES_AND_JSON = [
    # BigQuery's ARRAY_AGG(... LIMIT n) is the ordered array's first n, cut where arrays are.
    ("bigquery", "SELECT ARRAY_AGG(x ORDER BY y LIMIT 5) FROM t",
     lambda t: "SELECT (ARRAY_AGG(x ORDER BY y NULLS FIRST))[1:5] FROM t" if t in ("postgres", "duckdb")
     else ANY_TEXT if t in ("postgres", "cockroachdb", "materialize", "risingwave", "generic")
     else Noted("LIMIT in an aggregate")),
    # HAVING MAX keeps the rows of the greatest y, KEEP (DENSE_RANK FIRST) those of the least.
    ("bigquery", "SELECT ARRAY_AGG(x HAVING MAX y) FROM t",
     lambda t: ANY_TEXT if t == "generic" else Noted("HAVING MAX and HAVING MIN in an aggregate")),
    ("bigquery", "SELECT ANY_VALUE(x HAVING MIN y) FROM t",
     lambda t: "SELECT ARG_MIN_NULL(x, y) FROM t" if t == "duckdb" else ANY_TEXT if t == "generic"
     else Noted("HAVING MAX and HAVING MIN in an aggregate")),
    ("oracle", "SELECT MAX(x) KEEP (DENSE_RANK FIRST ORDER BY y) FROM t",
     lambda t: ANY_TEXT if t == "generic" else Noted("Oracle's KEEP (DENSE_RANK FIRST | LAST ...)")),
    # LISTAGG's ON OVERFLOW has no counterpart where texts have no limit.
    ("oracle", "SELECT LISTAGG(x, ',' ON OVERFLOW TRUNCATE) WITHIN GROUP (ORDER BY x) FROM t",
     lambda t: ANY_TEXT if t in ("trino", "athena", "dune", "exasol", "generic")
     else {"hana": Noted("STRING_AGG/LISTAGG"), "vertica": Noted("Vertica LISTAGG")}.get(t, Noted("LISTAGG's overflow behavior"))),
    # SQL/JSON into DuckDB: json_valid, json_group_array and json_group_object where they keep
    # the rows, else noted.
    ("postgres", "SELECT x IS JSON, x IS NOT JSON OBJECT, x IS JSON SCALAR FROM t",
     lambda t: "SELECT JSON_VALID(x), NOT CASE WHEN JSON_VALID(x) THEN JSON_TYPE(x) = 'OBJECT' ELSE JSON_VALID(x) END, "
     "CASE WHEN JSON_VALID(x) THEN NOT JSON_TYPE(x) IN ('OBJECT', 'ARRAY') ELSE JSON_VALID(x) END FROM t"
     if t == "duckdb" else "SELECT x IS JSON, x IS NOT JSON OBJECT, x IS JSON SCALAR FROM t" if t == "postgres"
     else None),
    ("postgres", "SELECT x IS JSON WITH UNIQUE KEYS FROM t",
     lambda t: Noted("IS JSON WITH UNIQUE KEYS") if t == "duckdb" else None),
    ("postgres", "SELECT JSON_OBJECTAGG(k VALUE v) FROM t",
     lambda t: {"duckdb": "SELECT JSON_GROUP_OBJECT(k, v) FROM t", "postgres": "SELECT JSON_OBJECTAGG(k: v) FROM t",
                "mysql": "SELECT JSON_OBJECTAGG(k, v) FROM t"}.get(t)),
    ("oracle", "SELECT JSON_OBJECTAGG(KEY k VALUE v ABSENT ON NULL) FROM t",
     lambda t: Noted("JSON_OBJECTAGG with ABSENT ON NULL") if t == "duckdb" else None),
    # DuckDB's LIST keeps NULL values; LIST_FILTER takes them out where JSON_ARRAYAGG leaves them.
    ("mysql", "SELECT JSON_OBJECTAGG(k, v), JSON_ARRAYAGG(x) FROM t",
     lambda t: "SELECT JSON_GROUP_OBJECT(k, v), TO_JSON(ARRAY_AGG(x)) FROM t" if t == "duckdb"
     else "SELECT JSON_OBJECTAGG(k, v), JSON_ARRAYAGG(x) FROM t" if t == "mysql" else None),
    ("postgres", "SELECT JSON_ARRAYAGG(x NULL ON NULL) FROM t",
     lambda t: "SELECT TO_JSON(ARRAY_AGG(x)) FROM t" if t == "duckdb" else None),
    # The standard's JSON_ARRAYAGG leaves NULLs out, and gives [] where every value is NULL.
    ("postgres", "SELECT JSON_ARRAYAGG(x) FROM t",
     lambda t: "SELECT TO_JSON(LIST_FILTER(ARRAY_AGG(x), LAMBDA __v : NOT __v IS NULL)) FROM t" if t == "duckdb" else None),
    ("oracle", "SELECT JSON_ARRAYAGG(x ORDER BY y NULL ON NULL) FROM t",
     lambda t: "SELECT TO_JSON(ARRAY_AGG(x ORDER BY y)) FROM t" if t == "duckdb" else None),
]


@pytest.mark.parametrize("source, sql, expected", AGGREGATES_AND_JSON)
def test_aggregate_modifiers_and_sql_json_are_written_or_noted(source, sql, expected):
    # None: a target the row is not about.
    chosen = [t for t in TARGETS if t != source and expected(t) is not None]
    wrong = [line for line in wrong_outcomes(source, sql, expected) if line.split(":")[0] in chosen]
    assert not wrong, "\n".join(wrong)


# ---- struct, row, map and tuple types and values; BigQuery's forms; Exasol and Tableau ----

NO_ARRAYS = {"tsql", "fabric", "oracle", "exasol", "tableau", "teradata", "solr", "singlestore", "tidb"}
NO_MAPS = NO_ARRAYS | {"postgres", "cockroachdb", "bigquery", "hana", "vertica", "druid"}
NO_STRUCTS = NO_ARRAYS | {"postgres", "cockroachdb", "materialize", "hana", "druid"}
# The writers of these note collection casts their own way.
OWN_CAST_NOTES = {"mysql": Noted("a cast to an array, map or struct type"),
                  "sqlite": Noted("a cast to an ARRAY, MAP or STRUCT type, which SQLite holds as text")}
STRUCT_VALUE = Noted("a struct value, which the target has no type for")
LOST_NAMES = Noted("struct field names, which ROW(...) keeps by position only")

COLLECTIONS = [
    ("clickhouse", "SELECT CAST(x AS Map(String, Int64))",
     lambda t: OWN_CAST_NOTES.get(t, Noted("a MAP type") if t in NO_MAPS else ANY_TEXT)),
    ("spark", "SELECT MAP(1, 'x')[1], CAST(m AS MAP<INT, STRING>)[0] FROM t",
     lambda t: Noted("a MAP type") if t == "postgres" else None),
    ("duckdb", "SELECT CAST(x AS STRUCT(a INT, b TEXT)) FROM t",
     lambda t: {**OWN_CAST_NOTES, "vertica": Noted("Narrow numeric CAST")}.get(
         t, Noted("a STRUCT type") if t in NO_STRUCTS else ANY_TEXT)),
    # T-SQL and Oracle hold an array column as text or JSON.
    ("duckdb", "CREATE TABLE t (a INT[], m MAP(TEXT, INT))",
     lambda t: Noted("an ARRAY type") if t in NO_ARRAYS - {"tsql", "fabric", "oracle"}
     else Noted("a MAP type") if t in NO_MAPS else None),
    # ClickHouse's named Tuple is a struct of its fields; one read by position has no spelling elsewhere.
    ("clickhouse", "SELECT CAST(x AS Tuple(id Int64, name String)), CAST(y AS Array(Tuple(a Int8, b Nullable(String))))",
     lambda t: {"duckdb": "SELECT CAST(x AS STRUCT(id BIGINT, name TEXT)), CAST(y AS STRUCT(a TINYINT, b TEXT)[])",
                "trino": "SELECT CAST(x AS ROW(id BIGINT, name VARCHAR)), CAST(y AS ARRAY(ROW(a TINYINT, b VARCHAR)))",
                "spark": "SELECT CAST(x AS STRUCT<id: BIGINT, name: STRING>), CAST(y AS ARRAY<STRUCT<a: TINYINT, b: STRING>>)",
                "vertica": Noted("Narrow numeric CAST"), **OWN_CAST_NOTES}.get(
                    t, Noted("a STRUCT type") if t in NO_STRUCTS else Noted("an ARRAY type") if t in NO_ARRAYS
                    else ANY_TEXT)),
    ("clickhouse", "CREATE TABLE t (a Tuple(id Int64, `n m` String) NULL)",
     lambda t: 'CREATE TABLE t (a STRUCT(id BIGINT, "n m" TEXT) NULL)' if t == "duckdb" else None),
    ("clickhouse", "SELECT CAST(x AS Tuple(Int64, String))",
     lambda t: ANY_TEXT if t == "generic" else Noted("ClickHouse's Tuple type")),
    ("clickhouse", "SELECT x::Tuple(Int64, String), CAST(y AS Nested(id Int64)) FROM t",
     lambda t: ANY_TEXT if t == "generic" else Noted("ClickHouse's TUPLE type")),
    # ClickHouse's CAST(x, 'T') is the cast to the type the text names.
    ("clickhouse", "SELECT CAST(x, 'Int64'), CAST(y, 'Nullable(String)') FROM t",
     lambda t: {"postgres": "SELECT CAST(TRUNC(x) AS BIGINT), CAST(y AS TEXT) FROM t",
                "duckdb": "SELECT CAST(TRUNC(x) AS BIGINT), CAST(y AS TEXT) FROM t",
                "hana": Noted("Integer CAST to HANA")}.get(t, ANY_TEXT)),
    ("clickhouse", "SELECT CAST(x, 'Tuple(id Int64, name String)') FROM t",
     lambda t: "SELECT CAST(x AS STRUCT(id BIGINT, name TEXT)) FROM t" if t == "duckdb" else None),
    ("clickhouse", "SELECT CAST(x, t) FROM t",
     lambda t: ANY_TEXT if t == "generic" else Noted("ClickHouse's CAST to a type named by a string")),
    # ClickHouse's tuple(a, b) is the row (a, b).
    ("clickhouse", "SELECT * FROM t WHERE (a, b) IN (tuple(1, 2), tuple(3, 4))",
     lambda t: "SELECT * FROM t WHERE (a, b) IN ((1, 2), (3, 4))" if t in ("postgres", "duckdb", "mysql") else None),
    # ROW(a, b) is the row (a, b) where the target has no ROW keyword; a row as a column is
    # noted where the target keeps none.
    ("postgres", "SELECT * FROM t WHERE ROW(a, b) IN (ROW(1, 2))",
     lambda t: "SELECT * FROM t WHERE (a, b) IN ((1, 2))" if t in ("sqlite", "oracle", "snowflake", "bigquery")
     else "SELECT * FROM t WHERE ROW(a, b) IN (ROW(1, 2))" if t in ("mysql", "duckdb", "trino") else None),
    ("postgres", "SELECT ROW(1, 'a'), (2, 'b') AS r FROM t",
     lambda t: Noted("a row value as a column") if t in ("mysql", "sqlite", "tsql", "oracle", "snowflake", "bigquery")
     else ANY_TEXT if t in ("duckdb", "trino", "spark") else None),
    # DuckDB's struct literal where the target has no struct: noted.
    ("duckdb", "SELECT {'a': 1, 'b': 'x'} AS s",
     lambda t: STRUCT_VALUE if t in ("postgres", "mysql", "sqlite", "exasol", "tableau", "tsql", "oracle") else None),
    # BigQuery's STRUCT(x AS id): the names go where the target's ROW has none.
    ("bigquery", "SELECT s.id FROM (SELECT STRUCT(order_id AS id) AS s FROM o) AS q",
     lambda t: {"duckdb": "SELECT s.id FROM (SELECT {'id': order_id} AS s FROM o) AS q",
                "trino": Noted("struct field names over values of unknown type")}.get(
                    t, LOST_NAMES if t in ("postgres", "mysql", "sqlite", "exasol", "tableau", "oracle") else None)),
    ("bigquery", "SELECT STRUCT(1 AS a, 'x' AS b)",
     lambda t: "SELECT CAST(ROW(1, 'x') AS ROW(a INTEGER, b VARCHAR))" if t == "trino"
     else LOST_NAMES if t in ("postgres", "mysql", "sqlite") else None),
    # PostgreSQL's (composite).* is DuckDB's UNNEST of the struct.
    ("postgres", "SELECT (c).* FROM t",
     lambda t: "SELECT UNNEST(c) FROM t" if t == "duckdb"
     else ANY_TEXT if t in ("postgres", "cockroachdb", "materialize", "risingwave", "generic") else Noted("(composite).*")),
    # BigQuery's (x).F() is F(x); DuckDB has method calls of its own.
    ("bigquery", "SELECT (x).UPPER() FROM t",
     lambda t: "SELECT (x).UPPER() FROM t" if t in ("duckdb", "generic")
     else "SELECT UPPER(x) FROM t" if t in ("postgres", "mysql", "sqlite", "snowflake") else None),
    # Before a bare name the name is a namespace: a dataset's function is kept as read; BigQuery's
    # own (NET., SAFE.) are kept and noted, never read as a call with the namespace for argument.
    ("bigquery", "SELECT ds.f(u) FROM t",
     lambda t: "SELECT ds.f(u) FROM t" if t in ("duckdb", "postgres", "mysql", "sqlite") else None),
    ("bigquery", "SELECT NET.HOST(u) FROM t",
     lambda t: Noted("BigQuery's NET.HOST") if t in ("duckdb", "postgres", "mysql", "sqlite", "snowflake") else None),
    ("bigquery", "SELECT SAFE.PARSE_DATE('%Y%m%d', s), SAFE.ABS(n) FROM t",
     lambda t: Noted("BigQuery's SAFE.PARSE_DATE") if t in ("duckdb", "postgres", "mysql", "sqlite") else None),
    # A subscript where the target has no array: noted.
    ("bigquery", "SELECT a[OFFSET(1)], a[ORDINAL(1)] FROM t",
     lambda t: "SELECT a[2], a[1] FROM t" if t in ("postgres", "duckdb")
     else Noted("an array subscript") if t in ("mysql", "sqlite", "tsql", "oracle", "exasol", "tableau") else None),
    # IN UNNEST: a query over the array where the target unnests, the values' list where it
    # has no arrays but the array is written out, else noted.
    ("bigquery", "SELECT x FROM t WHERE x IN UNNEST(arr)",
     lambda t: {"postgres": "SELECT x FROM t WHERE x IN (SELECT UNNEST(arr))",
                "trino": "SELECT x FROM t WHERE x IN (SELECT * FROM UNNEST(arr))"}.get(
                    t, Noted("IN UNNEST") if t in ("mysql", "sqlite", "snowflake", "exasol", "tableau", "tsql") else None)),
    ("bigquery", "SELECT x FROM t WHERE x IN UNNEST([1, 2])",
     lambda t: "SELECT x FROM t WHERE x IN (1, 2)" if t in ("mysql", "sqlite", "snowflake", "exasol", "tableau")
     else "SELECT x FROM t WHERE x IN (SELECT UNNEST(ARRAY[1, 2]))" if t == "postgres" else None),
    # Redshift's UNPIVOT of an object is its own.
    ("redshift", "SELECT value, k FROM t AS ed, UNPIVOT ed.inventory AS value AT k",
     lambda t: Noted("Redshift's UNPIVOT of an object")),
    # Exasol and Tableau have no arrays, maps, structs or lambdas.
    ("duckdb", "SELECT [1, 2], MAP {'k': 1}, list_transform(a, x -> x + 1) FROM t",
     lambda t: Noted("Arrays are not supported") if t in ("exasol", "tableau") else None),
    ("duckdb", "SELECT list_transform(a, x -> x + 1) FROM t",
     lambda t: Noted("Lambdas are not supported") if t in ("exasol", "tableau") else None),
    ("duckdb", "SELECT MAP {'k': 1}", lambda t: Noted("Map literals are not supported") if t in ("exasol", "tableau") else None),
    ("spark", "SELECT MAP('k', 1), ARRAY(1), NAMED_STRUCT('a', 1)",
     lambda t: Noted("a map value") if t in ("exasol", "tableau") else None),
]


@pytest.mark.parametrize("source, sql, expected", COLLECTIONS)
def test_collections_are_written_where_the_target_has_them_and_noted_elsewhere(source, sql, expected):
    # None: a target the row is not about.
    chosen = [t for t in TARGETS if t != source and expected(t) is not None]
    wrong = [line for line in wrong_outcomes(source, sql, expected) if line.split(":")[0] in chosen]
    assert not wrong, "\n".join(wrong)


# ---- on the engines: the plain translations give the source's rows ----

VALUE_TABLE = value_table("query_forms")

CASES = [
    ("mysql", "SELECT COUNT(*) FROM vals USE INDEX () WHERE n > 0", 2),
    ("mysql", "SELECT SUM(v.n) FROM vals AS v USE INDEX FOR JOIN () JOIN vals AS w USE INDEX () ON v.id = w.id", 3),
    ("clickhouse", "SELECT id FROM vals WHERE id GLOBAL IN (SELECT id FROM vals WHERE n < 1) ORDER BY id", [2, 4]),
    ("clickhouse", "SELECT id FROM vals WHERE id GLOBAL NOT IN (1, 2, 3) ORDER BY id", [4, 5]),
    ("clickhouse", "SELECT id FROM vals WHERE s IN tuple('abc', '') ORDER BY id", [1, 2]),
    ("clickhouse", "SELECT id FROM vals WHERE n IN [7, 3] ORDER BY id", [1, 5]),
    ("clickhouse", "SELECT id FROM vals PREWHERE n > 0 OR n IS NULL WHERE id > 1 ORDER BY id", [3, 5]),
    ("duckdb", "SELECT id FROM vals WHERE n IN [7, 0] ORDER BY id", [1, 4]),
    ("spark", "SELECT v.id FROM vals AS v LEFT SEMI JOIN vals AS w ON v.id = w.n ORDER BY v.id", [3]),
    ("spark", "SELECT v.id FROM vals AS v LEFT ANTI JOIN vals AS w ON v.id = w.n ORDER BY v.id", [1, 2, 4, 5]),
    ("spark", "SELECT COUNT(*) FROM vals AS v LEFT SEMI JOIN (SELECT * FROM vals WHERE id > 9) AS w", 0),
    ("mysql", "SELECT COUNT(*) FROM vals AS v JOIN vals AS w", 25),
    ("snowflake", "SELECT v.id, w.id FROM vals AS v ASOF JOIN vals AS w MATCH_CONDITION (v.id > w.id) ORDER BY v.id",
     [(1, None), (2, 1), (3, 2), (4, 3), (5, 4)]),
    ("snowflake", "SELECT id FROM vals WHERE s LIKE ANY ('a%', '%World') ORDER BY id", [1, 4, 5]),
    ("snowflake", "SELECT id FROM vals WHERE NOT (s LIKE ALL ('a%', '%c')) ORDER BY id", [2, 4, 5]),
    ("postgres", "SELECT id FROM vals WHERE s LIKE ANY (ARRAY['a%', 'H%']) ORDER BY id", [1, 4, 5]),
    ("bigquery", "SELECT ARRAY_LENGTH(ARRAY_AGG(id ORDER BY id LIMIT 2)) FROM vals", 2),
    ("clickhouse", "SELECT CAST('12', 'Int64') + n FROM vals WHERE id = 1", 19),
    ("postgres", "SELECT COUNT(*) FROM vals WHERE ROW(id, n) IN (ROW(1, 7), ROW(2, -7), ROW(3, 3))", 2),
    # T-SQL's CONVERT(type, x) is the cast of x.
    ("tsql", "SELECT CONVERT(INT, '12') + n FROM vals WHERE id = 1", 19),
    # The struct's field is read by its name: DuckDB's struct keeps it, the others' ROW does not.
    ("bigquery", "SELECT q.s.k FROM (SELECT STRUCT(n AS k) AS s FROM vals WHERE id = 1) AS q", 7),
]

ASOF = "SELECT v.id, w.id FROM vals AS v ASOF JOIN vals AS w MATCH_CONDITION (v.id > w.id) ORDER BY v.id"
REFUSED = {("snowflake", ASOF): {t: f"Unsupported: ASOF JOIN is not supported in {t.replace('postgres', 'postgresql')}"
                                 for t in ("sqlite", "postgres", "mysql")},
           ("bigquery", "SELECT ARRAY_LENGTH(ARRAY_AGG(id ORDER BY id LIMIT 2)) FROM vals"): {
               t: f"Unsupported: ARRAY_AGG is not supported in {t}" for t in ("sqlite", "mysql")},
           ("bigquery", "SELECT q.s.k FROM (SELECT STRUCT(n AS k) AS s FROM vals WHERE id = 1) AS q"): {
               t: "Generation error: struct field names, which ROW(...) keeps by position only"
               for t in ("sqlite", "postgres", "mysql")}}

(value_table, test_translations_give_the_source_value_on_every_engine,
 test_the_expected_values_are_the_source_engines_own) = known_values.engine_value_tests(
    VALUE_TABLE, CASES, REFUSED, known_values.SOURCE_ENGINE)


# SQL/JSON written for DuckDB gives the values PostgreSQL 16 gives (the engine the tests start
# is PostgreSQL 15, which has none of it).
JSON_ON_DUCKDB = [
    ("postgres", "SELECT j IS JSON, j IS JSON OBJECT, j IS NOT JSON ARRAY, j IS JSON SCALAR FROM "
                 "(VALUES (1, '{\"a\": 1}'), (2, '[1, 2]'), (3, '7'), (4, 'x'), (5, NULL)) AS v(i, j) ORDER BY i",
     [(True, True, True, False), (True, False, False, False), (True, False, True, True), (False, False, True, False),
      (None, None, None, None)]),
    ("postgres", "SELECT JSON_OBJECTAGG(k VALUE v) IS NULL FROM (VALUES ('a', 1)) AS t(k, v) WHERE k = 'b'", [(True,)]),
    ("postgres", "SELECT CAST(JSON_OBJECTAGG(k VALUE v) AS TEXT) FROM (VALUES ('a', 1), ('b', NULL)) AS t(k, v)",
     [({"a": 1, "b": None},)]),
    ("postgres", "SELECT CAST(JSON_ARRAYAGG(v NULL ON NULL) AS TEXT) FROM (VALUES (1, 1), (2, NULL)) AS t(i, v)",
     [([1, None],)]),
]


@pytest.mark.parametrize("source, sql, expected", JSON_ON_DUCKDB)
def test_sql_json_into_duckdb_gives_the_sources_values(value_table, source, sql, expected):
    [text] = m.transpile(sql, read=source, write="duckdb", unsupported_level="raise")
    assert text != sql
    found = value_table["duckdb"].execute(text)
    # A JSON document is compared as the value it holds: PostgreSQL spaces its text otherwise.
    if isinstance(expected[0][0], (dict, list)):
        found = [tuple(json.loads(v) for v in row) for row in found]
    assert known_values.normal_rows(found) == known_values.normal_rows(expected)
