"""PostgreSQL statements judged by what they leave behind. `Catalogue.compare(setup, original,
written)` runs the setup and then the original statements in one database and the setup and the
written statements in another, each in a schema made fresh for the call, and describes what
each database then holds: which statements failed, the rows of the probe queries, and what the
catalogue says of every object of the schema (columns in order with their types, defaults,
identity, generation, NOT NULL and collation; index definitions; constraints; partition keys,
parents and storage options of tables; functions; privileges). The two descriptions must be
equal: a statement that ran but made another object shows as a difference as much as one that
failed."""

from engines import servers, session

SCHEMA = "catalogue"

# What the catalogue says of the objects of the current schema, each as a list of rows.
DESCRIPTIONS = {
    "columns": """
        SELECT c.relname, a.attnum, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull,
               pg_get_expr(d.adbin, d.adrelid), a.attidentity, a.attgenerated, a.attislocal, a.attinhcount,
               CASE WHEN a.attcollation <> t.typcollation THEN a.attcollation::regcollation::text END
        FROM pg_attribute a
        JOIN pg_class c ON c.oid = a.attrelid
        JOIN pg_type t ON t.oid = a.atttypid
        LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
        WHERE c.relnamespace = current_schema()::regnamespace AND a.attnum > 0 AND NOT a.attisdropped
          AND c.relkind IN ('r', 'p', 'v', 'm', 'f')
        ORDER BY 1, 2""",
    "indexes": """
        SELECT c.relname, pg_get_indexdef(i.indexrelid), i.indisprimary, i.indisclustered
        FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid
        WHERE c.relnamespace = current_schema()::regnamespace ORDER BY 1""",
    "constraints": """
        SELECT conrelid::regclass::text, conname, contype, pg_get_constraintdef(oid)
        FROM pg_constraint WHERE connamespace = current_schema()::regnamespace ORDER BY 1, 2""",
    "tables": """
        SELECT c.relname, c.relkind, c.reloptions::text, c.relpersistence, pg_get_partkeydef(c.oid),
               pg_get_expr(c.relpartbound, c.oid), c.relacl::text,
               (SELECT string_agg(inhparent::regclass::text, ',' ORDER BY inhseqno) FROM pg_inherits WHERE inhrelid = c.oid)
        FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind <> 'i' ORDER BY 1""",
    "functions": """
        SELECT p.proname, pg_get_function_identity_arguments(p.oid), pg_get_function_result(p.oid),
               pg_get_functiondef(p.oid)
        FROM pg_proc p WHERE p.pronamespace = current_schema()::regnamespace ORDER BY 1, 2""",
}


def _run(connection, sql):
    """The rows of the statement (None where it returns none), or the error it raised."""
    cursor = connection.cursor()
    try:
        cursor.execute(sql)
        return ("rows", [tuple(row) for row in cursor.fetchall()] if cursor.description else None)
    except Exception as error:  # the engine's error is the statement's outcome
        return ("error", str(error).splitlines()[0])
    finally:
        cursor.close()


class Catalogue:
    """Two databases of one PostgreSQL server: one for the original statements, one for the
    written ones."""

    def __init__(self):
        server = session.server("postgres")
        self.original = server.connect("catalogue_original")
        self.written = server.connect("catalogue_written")

    def _fresh(self, connection):
        # A statement before may have left a transaction open or a setting changed.
        for sql in ("ROLLBACK", "RESET ALL", "DISCARD TEMP", f"DROP SCHEMA IF EXISTS {SCHEMA} CASCADE", f"CREATE SCHEMA {SCHEMA}",
                    f"SET search_path = {SCHEMA}, public"):
            outcome = _run(connection, sql)
            assert outcome[0] == "rows", outcome

    def describe(self, connection, setup, statements, probes=()):
        """What the database holds after the setup and the statements: each statement's outcome
        (failed or not; the engines' messages name objects and positions), the probes' rows, and
        the catalogue's descriptions."""
        self._fresh(connection)
        for sql in setup:
            outcome = _run(connection, sql)
            assert outcome[0] == "rows", (sql, outcome)
        failed = [_run(connection, sql)[0] == "error" for sql in statements]
        description = {"failed": failed}
        description.update({probe: _run(connection, probe) for probe in probes})
        description.update({name: _run(connection, sql) for name, sql in DESCRIPTIONS.items()})
        return description

    def run(self, connection, setup, statements):
        """The outcome of each statement after the setup, in a fresh schema: ("rows", rows) or
        ("error", message)."""
        self._fresh(connection)
        for sql in setup:
            outcome = _run(connection, sql)
            assert outcome[0] == "rows", (sql, outcome)
        return [_run(connection, sql) for sql in statements]

    def difference(self, setup, original, written, probes=()):
        """None where both databases hold the same; else what differs."""
        before = self.describe(self.original, setup, original, probes)
        after = self.describe(self.written, setup, written, probes)
        differing = {key: (before[key], after[key]) for key in before if before[key] != after[key]}
        return differing or None


def catalogue_or_skip():
    """The catalogue of this process's PostgreSQL server; the test is skipped where PostgreSQL
    cannot start here."""
    import pytest

    try:
        return Catalogue()
    except servers.ServerUnavailable as reason:
        pytest.skip(str(reason))
