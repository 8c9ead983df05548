#!/usr/bin/env python3
"""Which comments a read and write loses or moves, form by form.

    comment_sweep.py [--dialect D ...] [--form TEXT ...] [--line] [--all]

Each form (written without comments) is tried with "/* c */" (with --line, "-- c" ending its
line, which puts the comment before the next token) at every boundary between two of its tokens, in every
dialect that reads the form without the comment. A try is reported when the text written has
fewer comments than were read (dropped), more (doubled), when writing what was written and read
again gives another text (drift), or when it cannot be read back at all. With --all every try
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
]


def boundaries(sql, dialect):
    """The offsets between two tokens of `sql`, or None when the dialect cannot scan it."""
    try:
        tokens = m.tokenize(sql, dialect)
    except Exception:
        return None
    return [token["span"]["end"] for token in tokens[:-1]]


def written(sql, dialect):
    return m.parse_one(sql, read=dialect).sql(dialect=dialect)


def verdict(sql, dialect):
    """'' when the one comment of `sql` is kept and read back, else what went wrong."""
    try:
        first = written(sql, dialect)
    except Exception as error:
        return f"refused: {str(error).splitlines()[0][:80]}"
    if first.count("/*") < 1:
        return f"dropped: {first}"
    if first.count("/*") > 1:
        return f"doubled: {first}"
    try:
        second = written(first, dialect)
    except Exception as error:
        return f"not read back: {first} ({str(error).splitlines()[0][:60]})"
    return "" if second == first else f"drift: {first} -> {second}"


def sweep(form, dialect, comment, show_all):
    """Prints the failing tries of `form` in `dialect`; the number of failures."""
    try:
        written(form, dialect)
    except Exception:
        return 0  # the dialect does not read the form
    failures = 0
    for at in boundaries(form, dialect) or []:
        sql = f"{form[:at]} {comment}{form[at:].lstrip()}"
        problem = verdict(sql, dialect)
        failures += bool(problem)
        if problem or show_all:
            print(f"{dialect}\t{sql!r}\t{problem or 'kept'}")
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--dialect", action="append", help="a dialect to try (default: all)")
    parser.add_argument("--form", action="append", help="a form to try (default: the built-in forms)")
    parser.add_argument("--line", action="store_true", help="try a line comment instead of a block comment")
    parser.add_argument("--all", action="store_true", help="print the tries that keep their comments too")
    args = parser.parse_args()
    comment = "-- c\n" if args.line else "/* c */ "
    failures = sum(sweep(form, dialect, comment, args.all) for form in args.form or FORMS for dialect in args.dialect or DIALECTS)
    print(f"{failures} failing tries", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
