"""PostgreSQL statements judged by what they leave behind. `Catalogue.compare(setup, original,
written)` runs the setup and then the original statements in one database and the setup and the
written statements in another, each in a schema made fresh for the call, and describes what
each database then holds: which statements failed (with the error's SQLSTATE) and the rows the
others returned, the rows of the probe queries, and what the catalogue says of every object of
the schema (columns in order with their types, defaults, identity, generation, NOT NULL,
collation and privileges; index definitions; constraints; partition keys, parents and storage
options of tables; views; sequences; types and domains; functions; triggers, rules, policies
and comments; the other schemas and the extensions). The two descriptions must be equal: a
statement that ran but made another object shows as a difference as much as one that failed."""

import psycopg2.extensions

from engines import servers, session

SCHEMA = "catalogue"

# What the catalogue says of the objects of the schema, each as a list of rows.
DESCRIPTIONS = {
    "columns": """
        SELECT c.relname, a.attnum, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull,
               pg_get_expr(d.adbin, d.adrelid), a.attidentity, a.attgenerated, a.attislocal, a.attinhcount,
               CASE WHEN a.attcollation <> t.typcollation THEN a.attcollation::regcollation::text END, a.attacl::text
        FROM pg_attribute a
        JOIN pg_class c ON c.oid = a.attrelid
        JOIN pg_type t ON t.oid = a.atttypid
        LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
        WHERE c.relnamespace = 'catalogue'::regnamespace AND a.attnum > 0 AND NOT a.attisdropped
          AND c.relkind IN ('r', 'p', 'v', 'm', 'f', 'c')
        ORDER BY 1, 2""",
    "indexes": """
        SELECT c.relname, pg_get_indexdef(i.indexrelid), i.indisprimary, i.indisclustered
        FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid
        WHERE c.relnamespace = 'catalogue'::regnamespace ORDER BY 1""",
    "constraints": """
        SELECT conrelid::regclass::text, contypid::regtype::text, conname, contype, pg_get_constraintdef(oid),
               convalidated, connoinherit
        FROM pg_constraint WHERE connamespace = 'catalogue'::regnamespace ORDER BY 1, 2, 3""",
    "tables": """
        SELECT c.relname, c.relkind, c.reloptions::text, c.relpersistence, pg_get_partkeydef(c.oid),
               pg_get_expr(c.relpartbound, c.oid), c.relacl::text,
               (SELECT string_agg(inhparent::regclass::text, ',' ORDER BY inhseqno) FROM pg_inherits WHERE inhrelid = c.oid)
        FROM pg_class c WHERE c.relnamespace = 'catalogue'::regnamespace AND c.relkind <> 'i' ORDER BY 1""",
    "functions": """
        SELECT p.proname, pg_get_function_identity_arguments(p.oid), pg_get_function_result(p.oid),
               pg_get_functiondef(p.oid), p.proacl::text
        FROM pg_proc p WHERE p.pronamespace = 'catalogue'::regnamespace ORDER BY 1, 2""",
    "views": """
        SELECT c.relname, pg_get_viewdef(c.oid) FROM pg_class c
        WHERE c.relnamespace = 'catalogue'::regnamespace AND c.relkind IN ('v', 'm') ORDER BY 1""",
    "sequences": """
        SELECT sequencename, data_type::text, start_value, min_value, max_value, increment_by, cycle, cache_size,
               last_value, (SELECT string_agg(d.refobjid::regclass::text || '.' || d.refobjsubid || d.deptype, ',')
                            FROM pg_depend d WHERE d.objid = (schemaname || '.' || sequencename)::regclass
                              AND d.classid = 'pg_class'::regclass AND d.refobjsubid > 0)
        FROM pg_sequences WHERE schemaname = 'catalogue' ORDER BY 1""",
    "types": """
        SELECT t.typname, t.typtype, format_type(t.typbasetype, t.typtypmod), t.typnotnull, t.typdefault,
               t.typcollation::regcollation::text, t.typacl::text,
               (SELECT string_agg(e.enumlabel, ',' ORDER BY e.enumsortorder) FROM pg_enum e WHERE e.enumtypid = t.oid),
               (SELECT r.rngsubtype::regtype::text || ' ' || r.rngcollation::regcollation::text || ' '
                       || r.rngsubdiff::regproc::text FROM pg_range r WHERE r.rngtypid = t.oid)
        FROM pg_type t
        WHERE t.typnamespace = 'catalogue'::regnamespace AND t.typtype IN ('e', 'd', 'r', 'm', 'p', 'c', 'b')
          AND t.typelem = 0 AND t.typname NOT LIKE '\\_%' ORDER BY 1""",
    "triggers": """
        SELECT tgrelid::regclass::text, tgname, pg_get_triggerdef(oid), tgenabled FROM pg_trigger
        WHERE NOT tgisinternal AND tgrelid IN (SELECT oid FROM pg_class WHERE relnamespace = 'catalogue'::regnamespace)
        ORDER BY 1, 2""",
    "rules": """
        SELECT tablename, rulename, definition, r.ev_enabled FROM pg_rules
        JOIN pg_rewrite r ON r.rulename = pg_rules.rulename AND r.ev_class = (schemaname || '.' || tablename)::regclass
        WHERE schemaname = 'catalogue' ORDER BY 1, 2""",
    "policies": """
        SELECT tablename, policyname, permissive, roles::text, cmd, qual, with_check FROM pg_policies
        WHERE schemaname = 'catalogue' ORDER BY 1, 2""",
    "comments": """
        SELECT pg_describe_object(classoid, objoid, objsubid), description FROM pg_description
        WHERE objoid >= 16384 ORDER BY 1""",
    "schemas": """
        SELECT n.nspname, pg_get_userbyid(n.nspowner), n.nspacl::text,
               (SELECT string_agg(c.relname || ':' || c.relkind, ',' ORDER BY c.relname) FROM pg_class c
                WHERE c.relnamespace = n.oid)
        FROM pg_namespace n
        WHERE n.nspname NOT LIKE 'pg\\_%' AND n.nspname NOT IN ('information_schema', 'public') ORDER BY 1""",
    "extensions": """
        SELECT extname, extversion, extnamespace::regnamespace::text FROM pg_extension ORDER BY 1""",
    "default privileges": """
        SELECT defaclnamespace::regnamespace::text, defaclobjtype, defaclacl::text FROM pg_default_acl ORDER BY 1, 2""",
}

# What a case leaves outside its schema and its session is cleared before the next one.
CLEARING = """DO $$
DECLARE name text;
BEGIN
    FOR name IN SELECT nspname FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%'
                  AND nspname NOT IN ('information_schema', 'public') LOOP
        EXECUTE format('DROP SCHEMA %I CASCADE', name);
    END LOOP;
    FOR name IN SELECT extname FROM pg_extension WHERE extname <> 'plpgsql' LOOP
        EXECUTE format('DROP EXTENSION %I CASCADE', name);
    END LOOP;
END $$"""


def run_statement(connection, sql):
    """The rows of the statement (None where it returns none), or the error it raised."""
    cursor = connection.cursor()
    try:
        cursor.execute(sql)
        return ("rows", [tuple(row) for row in cursor.fetchall()] if cursor.description else None)
    except Exception as error:  # the engine's error is the statement's outcome
        return ("error", str(error).splitlines()[0], getattr(error, "pgcode", None) or "error")
    finally:
        cursor.close()


def fresh_schema(connection):
    """The database cleared of what a case before left, with an empty SCHEMA first on the path."""
    # A statement before may have left a transaction open or a setting changed.
    for sql in ("ROLLBACK", "DISCARD ALL", "RESET ALL", CLEARING, f"CREATE SCHEMA {SCHEMA}",
                f"SET search_path = {SCHEMA}, public"):
        outcome = run_statement(connection, sql)
        assert outcome[0] == "rows", outcome


class Catalogue:
    """Two databases of one PostgreSQL server: one for the original statements, one for the
    written ones."""

    def __init__(self):
        server = session.server("postgres")
        self.original = server.connect("catalogue_original")
        self.written = server.connect("catalogue_written")

    def describe(self, connection, setup, statements, probes=()):
        """What the database holds after the setup and the statements: each statement's outcome
        (the SQLSTATE of its error, False where it ran: the engines' messages name objects and
        positions), the rows the statements returned, the probes' rows, and the catalogue's
        descriptions."""
        fresh_schema(connection)
        for sql in setup:
            outcome = run_statement(connection, sql)
            assert outcome[0] == "rows", (sql, outcome)
        outcomes = [run_statement(connection, sql) for sql in statements]
        description = {"failed": [outcome[0] == "error" and outcome[2] for outcome in outcomes],
                       "returned": [outcome[1] for outcome in outcomes if outcome[0] == "rows"]}
        description.update({probe: run_statement(connection, probe) for probe in probes})
        if connection.info.transaction_status == psycopg2.extensions.TRANSACTION_STATUS_INERROR:
            run_statement(connection, "ROLLBACK")  # the catalogue can be read only outside the failed transaction
        description.update({name: run_statement(connection, sql) for name, sql in DESCRIPTIONS.items()})
        return description

    def run(self, connection, setup, statements):
        """The outcome of each statement after the setup, in a fresh schema: ("rows", rows) or
        ("error", message)."""
        fresh_schema(connection)
        for sql in setup:
            outcome = run_statement(connection, sql)
            assert outcome[0] == "rows", (sql, outcome)
        return [run_statement(connection, sql) for sql in statements]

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


# The roads a PostgreSQL statement takes back to PostgreSQL.
WRITERS = {
    "transpile": lambda m, sql: m.transpile(sql, read="postgres", write="postgres", unsupported_level="raise")[0],
    "format_sql": lambda m, sql: m.format_sql(sql, dialect="postgres"),
    "parse_one": lambda m, sql: m.parse_one(sql, dialect="postgres").sql(dialect="postgres"),
}


def written_or_refused(m, write, sql):
    """The written text, or None where the module refused with a message."""
    try:
        return write(m, sql)
    except (m.ParseError, m.TranspileError, m.GenerateError) as refusal:
        message = str(refusal)
        assert message and not message.startswith("Internal error"), message
        return None
