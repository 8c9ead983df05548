#!/usr/bin/env python3
"""Which comments a read and write loses or moves, form by form.

    comment_sweep.py [--dialect D ...] [--form TEXT ...] [--statements] [--line] [--pretty] [--all]

Each form (written without comments) is tried with "/* c */" (with --line, "-- c" ending its
line, which puts the comment before the next token) at every boundary between two of its tokens, in every
dialect that reads the form without the comment. A try is reported when the text written has
fewer comments than were read (dropped), more (doubled), when writing what was written and read
again gives another text (drift), or when it cannot be read back at all. A form that does not
read back as written without a comment is skipped (noted on stderr). With --all every try
is printed, not only those that fail. Run with the module on PYTHONPATH.
"""
import argparse
import sys

import _trelvane_sql as m

DIALECTS = ("generic postgres mysql bigquery snowflake duckdb sqlite hive spark trino presto redshift tsql oracle "
            "clickhouse databricks athena teradata doris starrocks materialize risingwave singlestore cockroachdb "
            "tidb druid solr tableau dune fabric drill dremio exasol datafusion hana vertica").split()

# Forms whose readers keep words that build no node: the places a comment is most easily lost.
FORMS = [
    "SELECT a LIKE 'p' ESCAPE '!' FROM t",
    "SELECT a NOT LIKE 'p', a ILIKE 'p', a NOT ILIKE 'p' FROM t",
    "SELECT a SIMILAR TO 'p', a RLIKE 'p', a REGEXP 'p' FROM t",
    "SELECT n.col, t.*, n.c.d FROM t AS n",
    "SELECT FIRST_VALUE(x ORDER BY y), ARRAY_AGG(x IGNORE NULLS ORDER BY y), LAST_VALUE(x RESPECT NULLS) FROM t",
    "SELECT * FROM t WITH (NOLOCK, INDEX(i))",
    "SELECT * FROM t USE INDEX (i, j)",
    "SELECT DATE '2020-01-01', TIMESTAMP '2020-01-01 00:00:00', 1",
    "SELECT INTERVAL '1 day', INTERVAL '1' DAY, 1",
    "SELECT JSON_VALUE(j, '$.a' RETURNING INT NULL ON EMPTY), JSON_QUERY(j, '$.a' WITH WRAPPER)",
    "SELECT JSON_OBJECT(KEY 'a' VALUE 1, 'b' : 2 ABSENT ON NULL), JSON_EXISTS(j, '$.a')",
    "SELECT * FROM JSON_TABLE(j, '$[*]' COLUMNS (a INT PATH '$.a', b TEXT PATH '$.b')) AS jt",
    "SELECT * FROM OPENJSON(j, '$.a') WITH (a INT '$.a', b NVARCHAR(10) '$.b') AS o",
    "SELECT XMLELEMENT(NAME e, XMLATTRIBUTES(a AS x), b), XMLAGG(x ORDER BY y) FROM t",
    "SELECT * FROM XMLTABLE('/r' PASSING x COLUMNS a INT PATH 'a') AS xt",
    "SELECT SUM(a) OVER (PARTITION BY a ORDER BY b ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM t",
    "SELECT CAST(a AS DATE FORMAT 'YYYY'), TRIM(BOTH 'x' FROM a), TRIM(LEADING FROM a) FROM t",
    "SELECT SUBSTRING(a FROM 1 FOR 2), EXTRACT(YEAR FROM a), POSITION('x' IN a) FROM t",
    "SELECT OVERLAY(a PLACING 'x' FROM 1 FOR 2) FROM t",
    "SELECT a NOT BETWEEN 1 AND 2, a IS NOT DISTINCT FROM b, a NOT IN (1, 2)",
    "SELECT TRY_CAST(a AS INT), SAFE_CAST(a AS INT), a::INT, CONVERT(a, CHAR), CONVERT(INT, a)",
    "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY a), LISTAGG(a, ',') WITHIN GROUP (ORDER BY b) FROM t",
    "SELECT a::INT, b :: TEXT, c::$d, e::%f FROM t",
    "SELECT a:>INT, b !:> TEXT FROM t",
    "SELECT CAST(1 AS BIGINT), TRY_CAST('x' AS INT), CAST(a AS INT) FROM t",
    "SELECT DATE_ADD('day', 1, d) AS x, DATE_DIFF('day', a, b) AS y FROM t",
    "SELECT DATEADD(day, 1, d) AS x, DATEDIFF(day, a, b) AS y FROM t",
    "SELECT IF(a, 1, 2) AS x, NVL(a, 1) AS y, IFNULL(a, 2) AS z FROM t",
    "SELECT DATEPART(year, a), DATENAME(month, a), EOMONTH(a) FROM t",
    "SELECT LAST_DAY(a, MONTH), DATE_PART('day', a), EXTRACT(DAY FROM a) FROM t",
    "SELECT IIF(a, 1, 2), DECODE(a, 1, 2), NVL2(a, 1, 2) FROM t",
    "SELECT TIMESTAMPDIFF(DAY, a, b), TIMESTAMPADD(DAY, 1, a), DATE_SUB(a, INTERVAL 1 DAY) FROM t",
    "SELECT SUM(a) OVER w, MAX(b) OVER (w ORDER BY c) FROM t WINDOW w AS (PARTITION BY b ORDER BY d)",
]

# Whole statements, tried with --statements: a comment before or between a statement's words,
# where no node of its own holds it.
STATEMENT_FORMS = [
    "SELECT SUM(a) OVER w FROM t WINDOW w AS (PARTITION BY b ORDER BY d ROWS BETWEEN 1 PRECEDING AND CURRENT ROW)",
    "SELECT a FROM t WINDOW w AS (PARTITION BY b), v AS (w ORDER BY c)",
    "WITH x AS (SELECT 1 AS a) SELECT a FROM x",
    "WITH RECURSIVE x (a) AS (SELECT 1) SELECT a FROM x",
    "SELECT a FROM t WHERE a > 1 GROUP BY a HAVING COUNT(*) > 1 ORDER BY a DESC LIMIT 10 OFFSET 2",
    "SELECT DISTINCT a FROM t AS x JOIN u AS y ON x.a = y.a LEFT JOIN v USING (a)",
    "SELECT a FROM t UNION ALL SELECT b FROM u EXCEPT SELECT c FROM v",
    "SELECT * FROM (SELECT a FROM t) AS s WHERE EXISTS (SELECT 1 FROM u)",
    "SELECT a FROM t ORDER BY a NULLS FIRST FETCH FIRST 2 ROWS ONLY",
    "SELECT a FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY a) = 1",
    "SELECT TOP 5 a FROM t",
    "INSERT INTO t (a, b) VALUES (1, 2), (3, 4)",
    "INSERT INTO t SELECT a FROM u",
    "INSERT OVERWRITE TABLE t SELECT a FROM u",
    "UPDATE t SET a = 1, b = 2 WHERE c = 3",
    "UPDATE t SET a = u.b FROM u WHERE t.c = u.c",
    "DELETE FROM t WHERE a = 1",
    "MERGE INTO t USING s ON t.a = s.a WHEN MATCHED THEN UPDATE SET b = s.b WHEN NOT MATCHED THEN INSERT (a) VALUES (s.a)",
    "CREATE TABLE t (a INT NOT NULL, b TEXT DEFAULT 'x', PRIMARY KEY (a))",
    "CREATE TABLE IF NOT EXISTS t (a INT)",
    "CREATE TABLE t AS SELECT a FROM u",
    "CREATE TEMPORARY TABLE t (a INT)",
    "CREATE VIEW v AS SELECT a FROM t",
    "CREATE OR REPLACE VIEW v (a) AS SELECT 1",
    "CREATE INDEX i ON t (a)",
    "CREATE SCHEMA s",
    "CREATE DATABASE d",
    "DROP TABLE IF EXISTS t",
    "DROP VIEW v",
    "ALTER TABLE t ADD COLUMN a INT",
    "ALTER TABLE t DROP COLUMN a",
    "ALTER TABLE t RENAME TO u",
    "TRUNCATE TABLE t",
    "GRANT SELECT ON t TO r",
    "REVOKE SELECT ON t FROM r",
    "USE d",
    "SET x = 1",
    "SHOW TABLES",
    "DESCRIBE t",
    "EXPLAIN SELECT a FROM t",
    "BEGIN",
    "COMMIT",
    "ROLLBACK",
    "ANALYZE t",
    "VALUES (1, 2), (3, 4)",
    "CACHE TABLE t",
    "COPY t FROM 'f'",
]


def boundaries(sql, dialect):
    """The offsets between two tokens of `sql`, or None when the dialect cannot scan it."""
    try:
        tokens = m.tokenize(sql, dialect)
    except Exception:
        return None
    return [token["span"]["end"] for token in tokens[:-1]]


PRETTY = False


def written(sql, dialect):
    return m.parse_one(sql, read=dialect).sql(dialect=dialect, pretty=PRETTY)


def comments_in(text):
    # Text kept as written keeps a line comment as it came.
    return text.count("/*") + text.count("--")


def verdict(sql, dialect, notes):
    """'' when the one comment of `sql` is kept and read back, else what went wrong. `notes`
    is the number of comments the writer adds to the form without it (unsupported notes)."""
    try:
        first = written(sql, dialect)
    except Exception as error:
        return f"refused: {str(error).splitlines()[0][:80]}"
    comments = comments_in(first) - notes
    if comments < 1:
        return f"dropped: {first}"
    if comments > 1:
        return f"doubled: {first}"
    try:
        second = written(first, dialect)
    except Exception as error:
        return f"not read back: {first} ({str(error).splitlines()[0][:60]})"
    return "" if second == first else f"drift: {first} -> {second}"


def sweep(form, dialect, comment, show_all):
    """Prints the failing tries of `form` in `dialect`; the number of failures."""
    try:
        plain = written(form, dialect)
        again = written(plain, dialect)
    except Exception:
        return 0  # the dialect does not read the form, or not what it writes for it
    if again != plain:
        print(f"{dialect}\t{form!r}\tskipped: drifts without a comment: {plain} -> {again}", file=sys.stderr)
        return 0
    failures = 0
    for at in boundaries(form, dialect) or []:
        sql = f"{form[:at]} {comment}{form[at:].lstrip()}"
        problem = verdict(sql, dialect, comments_in(plain))
        failures += bool(problem)
        if problem or show_all:
            print(f"{dialect}\t{sql!r}\t{problem or 'kept'}")
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--dialect", action="append", help="a dialect to try (default: all)")
    parser.add_argument("--form", action="append", help="a form to try (default: the built-in forms)")
    parser.add_argument("--line", action="store_true", help="try a line comment instead of a block comment")
    parser.add_argument("--statements", action="store_true", help="try the built-in statement forms")
    parser.add_argument("--pretty", action="store_true", help="write the text laid out on lines")
    parser.add_argument("--all", action="store_true", help="print the tries that keep their comments too")
    args = parser.parse_args()
    global PRETTY
    PRETTY = args.pretty
    comment = "-- c\n" if args.line else "/* c */ "
    forms = args.form or (STATEMENT_FORMS if args.statements else FORMS)
    failures = sum(sweep(form, dialect, comment, args.all) for form in forms for dialect in args.dialect or DIALECTS)
    print(f"{failures} failing tries", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
