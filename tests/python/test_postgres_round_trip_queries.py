"""PostgreSQL queries of every common kind (postgres_query_corpus.py) carried from PostgreSQL to
PostgreSQL on every road (transpile, format_sql, parse_one(...).sql and optimize), each text
run on PostgreSQL next to the original over one loaded schema, each statement in a transaction
rolled back after it so that every text starts from the same state. A text must parse in
PostgreSQL's own parser and give the original's column types and rows (in the original's order
where it orders them), the same error where the original fails, and leave the tables as the
original leaves them; or the module refuses with a message. Each group prints how many
statements ran, how many each road rewrote and how many agreed.

Run as a script to print the whole table's figures:
PYTHONPATH=build/binding:tests/python python tests/python/test_postgres_round_trip_queries.py"""

import sys
import warnings

import pytest

from engines import target_parsers
from postgres_query_corpus import GROUPS, SCHEMA, TABLES

DATABASE = "postgres_round_trip_queries"
ROADS = ("transpile", "format_sql", "parse_one", "optimize")
# The tables a statement leaves, with their columns in order and their types.
RELATIONS = """
SELECT c.relname, c.relpersistence, a.attnum, a.attname, format_type(a.atttypid, a.atttypmod)
FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0
WHERE c.relkind IN ('r', 'v', 'm') AND (c.relnamespace = 'public'::regnamespace OR c.relnamespace = pg_my_temp_schema())
ORDER BY 1, 3"""


def texts_of(m, sql):
    """Each road's text and None, or None and its refusal (an exception or the notes)."""
    makers = {
        "transpile": lambda: m.transpile(sql, read="postgres", write="postgres")[0],
        "format_sql": lambda: m.format_sql(sql, dialect="postgres"),
        "parse_one": lambda: m.parse_one(sql, dialect="postgres").sql(dialect="postgres"),
        "optimize": lambda: m.optimize(sql, dialect="postgres"),
    }
    texts = {}
    for road, make in makers.items():
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            try:
                text = make()
            except m.TrelvaneError as refusal:
                texts[road] = (None, str(refusal))
                continue
        notes = [str(w.message) for w in caught]
        texts[road] = (None, "; ".join(notes)) if notes else (text, None)
    return texts


class Schema:
    """The corpus schema in a database of its own; every value comes back as PostgreSQL's text."""

    def __init__(self, server):
        import psycopg2.extensions

        self.connection = server.connect(DATABASE)
        cursor = self.connection.cursor()
        cursor.execute("SELECT count(*) FROM pg_class WHERE relname = 'edge' AND relnamespace = 'public'::regnamespace")
        if not cursor.fetchone()[0]:
            cursor.execute(SCHEMA)
        cursor.execute("SELECT oid FROM pg_type")
        oids = tuple(oid for (oid,) in cursor.fetchall())
        raw = psycopg2.extensions.new_type(oids, "AS_TEXT", lambda value, _cursor: value)
        psycopg2.extensions.register_type(raw, self.connection)
        # A zone with summer time, so that a text that moves a timestamp between zones shows.
        cursor.execute("SET TIME ZONE 'Europe/Warsaw'")
        cursor.close()

    def outcome(self, sql):
        """(column types, rows, error code, the tables' contents after it), rolled back."""
        cursor = self.connection.cursor()
        cursor.execute("BEGIN")
        try:
            cursor.execute("SET LOCAL statement_timeout = '20s'")
            try:
                cursor.execute(sql)
            except Exception as error:
                return None, None, getattr(error, "pgcode", None) or type(error).__name__, None
            types = [column.type_code for column in cursor.description] if cursor.description else None
            rows = cursor.fetchall() if cursor.description else None
            tables = []
            for table in TABLES:
                cursor.execute(f"SELECT {table}::text FROM {table} ORDER BY 1")
                tables.append(cursor.fetchall())
            cursor.execute(RELATIONS)
            tables.append(cursor.fetchall())
            return types, rows, None, tables
        finally:
            cursor.execute("ROLLBACK")
            cursor.close()


def ordered(sql):
    """Whether the statement's own ORDER BY fixes the order of its rows."""
    [statement] = target_parsers.postgres_tree(sql)
    return "sortClause" in next(iter(statement["stmt"].values()))


def difference(expected, got, in_order):
    types, rows, error, tables = got
    if error != expected[2]:
        return f"PostgreSQL gives {error or 'rows'} where the original gives {expected[2] or 'rows'}"
    if types != expected[0]:
        return f"column types {types} against {expected[0]}"
    if rows is not None and (rows if in_order else sorted(rows, key=repr)) != (
            expected[1] if in_order else sorted(expected[1], key=repr)):
        return f"rows {rows} against {expected[1]}"
    if tables != expected[3]:
        return "the tables are left otherwise"
    return None


def run_group(m, schema, statements):
    """The faults of a group's statements and its figures."""
    faults, refusals = [], []
    figures = {"statements": 0, "ran": 0, **{road: 0 for road in ROADS}, "agreed": 0, "refused": 0}
    for sql in statements:
        figures["statements"] += 1
        expected = schema.outcome(sql)
        figures["ran"] += expected[2] is None
        in_order = expected[1] is not None and ordered(sql)
        texts = texts_of(m, sql)
        agreed = True
        for road, (text, message) in texts.items():
            if message is not None:
                figures["refused"] += 1
                refusals.append(f"{road} of {sql}: {message}")
                if not message.strip():
                    faults.append(f"{road} of {sql}: refused without a message")
                continue
            if text != sql and (road != "optimize" or text != texts["transpile"][0]):
                figures[road] += 1
            if rejection := target_parsers.rejection("postgres", text):
                fault = f"PostgreSQL's parser rejects it: {rejection}"
            else:
                fault = difference(expected, schema.outcome(text), in_order)
            if fault:
                agreed = False
                faults.append(f"{road} of {sql}\n  wrote {text}\n  {fault}")
        figures["agreed"] += agreed
    return faults, refusals, figures


def summary(group, figures):
    rewritten = ", ".join(f"{road} {figures[road]}" for road in ROADS)
    return (f"{group}: {figures['statements']} statements, {figures['ran']} ran, rewritten by {rewritten}; "
            f"{figures['agreed']} agreed on every road, {figures['refused']} refusals")


@pytest.fixture(scope="module")
def schema():
    from engines import servers, session

    try:
        server = session.server("postgres")
    except servers.ServerUnavailable as reason:
        pytest.skip(str(reason))
    if not target_parsers.available("postgres"):
        pytest.skip("PostgreSQL's parser is not installed")
    return Schema(server)


@pytest.mark.parametrize("group", sorted(GROUPS))
def test_postgres_queries_keep_their_results_on_every_road(m, schema, group):
    faults, _, figures = run_group(m, schema, GROUPS[group])
    print(summary(group, figures))
    assert not faults, "\n".join(faults)


def main():
    import _trelvane_sql
    from engines import session

    schema = Schema(session.server("postgres"))
    totals, failed = {}, 0
    for group, statements in GROUPS.items():
        faults, refusals, figures = run_group(_trelvane_sql, schema, statements)
        print(summary(group, figures))
        for refusal in refusals:
            print("  refused: " + refusal)
        for fault in faults:
            print("  " + fault.replace("\n", "\n  "))
        failed += len(faults)
        for key, value in figures.items():
            totals[key] = totals.get(key, 0) + value
    print(summary("all", totals))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
