"""PostgreSQL's DDL and data changes, every common form of each (postgres_statements.py), read
and written back as PostgreSQL by each road (transpile, format_sql, parse_one(...).sql) and run
on PostgreSQL next to the original, each case in two databases with the same state before it:
the catalogue must then say the same of every object, the data changes must leave and return
the same rows, and the same statements must fail. Every written text is one PostgreSQL's own
parser takes. A statement the module refuses must be refused with a message, never as an
internal error; the test prints per road how many statements ran, how many were written
otherwise than read and how many were refused."""

import pytest

from engines import postgres_catalogue, target_parsers
from engines.postgres_catalogue import WRITERS
from postgres_statements import CASES

# Forms the readers do not take yet, each refused on every road with a parse error at its
# position: left over, to be read one family at a time (a form read later is checked as any other).
NOT_READ_YET = frozenset({
    'ALTER INDEX IF EXISTS i404 RENAME TO i405',
    'ALTER INDEX i1r RESET (fillfactor)',
    'ALTER INDEX i1r SET (fillfactor = 50)',
    'ALTER INDEX i7 ALTER COLUMN 1 SET STATISTICS 100',
    'ALTER INDEX pa_a ATTACH PARTITION pa1_a',
    'ALTER SEQUENCE s1 AS bigint',
    'ALTER SEQUENCE s1 INCREMENT BY 10 MAXVALUE 1000 NO CYCLE',
    'ALTER SEQUENCE s3 RENAME TO s9',
    'ALTER SEQUENCE s5 SET LOGGED',
    'ALTER TABLE t CLUSTER ON t_pkey',
    'ALTER TABLE t DROP CONSTRAINT t_pkey CASCADE',
    'ALTER TABLE t* ALTER COLUMN c SET STATISTICS 10',
    'ALTER TABLE u ADD CONSTRAINT u_v CHECK (v <> 0) NO INHERIT',
    'ALTER TABLE u ALTER CONSTRAINT u_fk DEFERRABLE INITIALLY DEFERRED',
    'ALTER VIEW IF EXISTS v2 RENAME TO v9',
    'ALTER VIEW v1 RENAME COLUMN a TO aa',
    'ALTER VIEW v2 SET (security_barrier = true)',
    'ALTER VIEW v6 RESET (security_barrier)',
    'ANALYZE (SKIP_LOCKED) u',
    "COMMENT ON CONSTRAINT t_pkey ON t IS 'key'",
    "COMMENT ON POLICY cp ON t IS 'policy'",
    "COMMENT ON TRIGGER ct ON t IS 'trigger'",
    'CREATE DOMAIN small int DEFAULT 3 NOT NULL CONSTRAINT small_max CHECK (VALUE < 10)',
    'CREATE FUNCTION atomic_add(a int) RETURNS int LANGUAGE sql BEGIN ATOMIC SELECT a + 1; END',
    "CREATE FUNCTION atomic_two(a int) RETURNS int LANGUAGE sql BEGIN ATOMIC INSERT INTO t VALUES (a, 'f', 0); SELECT count(*)::int FROM t; END",
    'CREATE FUNCTION definer(a int) RETURNS int SECURITY DEFINER SET search_path = catalogue, pg_temp VOLATILE PARALLEL SAFE COST 10 LEAKPROOF CALLED ON NULL INPUT LANGUAGE plpgsql AS $$ DECLARE x int := 1; BEGIN RETURN a + x; END; $$',
    "CREATE FUNCTION outs(a int, OUT x int, OUT y text) RETURNS SETOF record LANGUAGE sql AS $$ SELECT a, 'v' UNION ALL SELECT a + 1, 'w' $$",
    'CREATE FUNCTION rows_of_t() RETURNS SETOF t LANGUAGE sql AS $body$ SELECT * FROM t ORDER BY a $body$',
    'CREATE FUNCTION squares(n int) RETURNS TABLE (i int, sq int) LANGUAGE sql STABLE ROWS 10 AS $$ SELECT g, g * g FROM generate_series(1, n) AS g $$',
    "CREATE FUNCTION win(a numeric = 2.5, b text DEFAULT 'x'::text) RETURNS text LANGUAGE sql WINDOW AS 'SELECT b'",
    'CREATE INDEX i5 ON d USING gist (tv tsvector_ops (siglen = 100))',
    "CREATE PROCEDURE put_atomic() LANGUAGE sql BEGIN ATOMIC INSERT INTO t VALUES (20, 'q', 0); END",
    'CREATE RULE r3 AS ON DELETE TO t DO ALSO (INSERT INTO log VALUES (OLD.a); INSERT INTO log VALUES (-OLD.a))',
    'CREATE SCHEMA IF NOT EXISTS AUTHORIZATION reader',
    'CREATE SCHEMA s3 CREATE TABLE x (a int) CREATE VIEW vx AS SELECT * FROM x CREATE INDEX ON x (a)',
    'CREATE TABLE c2 (a int CONSTRAINT a_pos CHECK (a > 0) NO INHERIT, b int CONSTRAINT b_nn NOT NULL)',
    'CREATE TABLE c3 (a int UNIQUE NULLS NOT DISTINCT, b int UNIQUE NULLS DISTINCT, c int, UNIQUE NULLS NOT DISTINCT (b, c))',
    'CREATE TABLE c4 (a int UNIQUE DEFERRABLE INITIALLY DEFERRED, b int REFERENCES t (a) MATCH FULL ON DELETE CASCADE ON UPDATE SET NULL DEFERRABLE INITIALLY IMMEDIATE, c int REFERENCES t ON DELETE SET DEFAULT ON UPDATE RESTRICT NOT DEFERRABLE)',
    'CREATE TABLE c5 (a int, b int, c text, CONSTRAINT c5_pk PRIMARY KEY (a, b) INCLUDE (c) WITH (fillfactor = 80) USING INDEX TABLESPACE pg_default, UNIQUE (c) USING INDEX TABLESPACE pg_default)',
    'CREATE TABLE c6 (a int, b int, FOREIGN KEY (a, b) REFERENCES c5 (a, b) MATCH SIMPLE ON DELETE SET NULL (b) ON UPDATE CASCADE, CONSTRAINT c6_ab CHECK (a < b) NO INHERIT, CHECK (a IS NOT NULL))',
    'CREATE TABLE c7 (a int PRIMARY KEY DEFERRABLE, b int UNIQUE INITIALLY DEFERRED, c int REFERENCES c7 (a) ON DELETE NO ACTION)',
    'CREATE TYPE textrange AS RANGE (SUBTYPE = text, COLLATION = "C", MULTIRANGE_TYPE_NAME = textranges)',
    'DROP FUNCTION total(VARIADIC int[])',
    'EXPLAIN (COSTS OFF) CREATE TABLE ex AS SELECT * FROM t',
    'EXPLAIN (COSTS OFF) EXECUTE q1(1)',
    'EXPLAIN (COSTS OFF, SETTINGS, BUFFERS OFF, WAL OFF) VALUES (1)',
    'GRANT ALL ON ALL TABLES IN SCHEMA gsch, catalogue TO reader',
    'GRANT ALL ON DOMAIN gd TO writer',
    'GRANT ALL ON ROUTINE gf TO writer',
    'GRANT INSERT, DELETE, TRUNCATE, REFERENCES, TRIGGER ON t, g2 TO reader, writer GRANTED BY CURRENT_USER',
    'GRANT USAGE ON TYPE gt TO reader',
    "INSERT INTO ar (a[1], a[2], b) VALUES (5, 6, '{{a,b},{c,d}}') RETURNING a, b",
    'INSERT INTO holds (p.xx, p.w) VALUES (1, 2) RETURNING p',
    "INSERT INTO t (a) VALUES (31) ON CONFLICT (a) DO UPDATE SET (b, c) = (SELECT 'sub', 9) RETURNING *",
    "INSERT INTO t (a) VALUES (31), (32) ON CONFLICT (a) DO UPDATE SET (b, c) = (SELECT 'sub', 9) RETURNING *",
    'MERGE INTO d USING u ON false WHEN NOT MATCHED THEN INSERT DEFAULT VALUES',
    "MERGE INTO idt USING (SELECT 5 AS a) AS s ON idt.a = s.a WHEN NOT MATCHED THEN INSERT (a, b) OVERRIDING SYSTEM VALUE VALUES (s.a, 'o')",
    "MERGE INTO t USING u ON t.a = u.a WHEN MATCHED THEN UPDATE SET (b, c) = ('m', u.v + 1)",
    "PREPARE TRANSACTION 'x'",
    'REFRESH MATERIALIZED VIEW CONCURRENTLY mv WITH DATA',
    'REFRESH MATERIALIZED VIEW mv3 WITH NO DATA',
    'SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL REPEATABLE READ',
    'SET XML OPTION DOCUMENT',
    'SHOW my.var',
    "UPDATE ar SET a[1] = 9, a[2:3] = '{8,7}', j['k'] = '1' RETURNING a, j",
    'UPDATE t * SET c = c WHERE false',
})


@pytest.fixture(scope="module")
def catalogue():
    return postgres_catalogue.catalogue_or_skip()


def written_or_refusal(m, write, sql):
    """The written text, or the refusal's message."""
    try:
        return write(m, sql), None
    except (m.ParseError, m.TranspileError, m.GenerateError) as refusal:
        message = str(refusal)
        assert message and not message.startswith("Internal error"), (sql, message)
        return None, message


def same_text(a, b):
    return " ".join(a.split()) == " ".join(b.split())


@pytest.mark.parametrize("writer", sorted(WRITERS))
@pytest.mark.parametrize("group", sorted(CASES))
def test_written_statements_do_what_the_originals_do(m, catalogue, group, writer):
    faults, ran, changed, refused = [], 0, 0, 0
    parser = target_parsers.available("postgres")
    for setup, statements, probes in CASES[group]:
        written = []
        for sql in statements:
            text, refusal = written_or_refusal(m, WRITERS[writer], sql)
            if refusal is not None:
                if sql not in NOT_READ_YET or not refusal.startswith("Parse error at line"):
                    faults.append(f"{sql} is refused: {refusal}")
                refused += 1
                text = sql  # the later statements run on the state the original leaves
            elif parser and not target_parsers.rejection("postgres", sql) and (
                    rejection := target_parsers.rejection("postgres", text)):
                faults.append(f"PostgreSQL's parser rejects {text} (read from {sql}): {rejection}")
            changed += refusal is None and not same_text(text, sql)
            written.append(text)
        ran += len(statements)
        if catalogue.difference(setup, statements, written, probes) is None:
            continue
        # Each written statement in turn among the originals: the ones that change what happens.
        for index, text in enumerate(written):
            if same_text(text, statements[index]):
                continue
            alone = statements[:index] + [text] + statements[index + 1:]
            if difference := catalogue.difference(setup, statements, alone, probes):
                faults.append(f"{statements[index]}\n  is written {text}\n  {difference}")
    print(f"{group} by {writer}: {ran} statements, {changed} written otherwise than read, {refused} refused, "
          f"{len(faults)} faults")
    assert not faults, "\n".join(faults)
