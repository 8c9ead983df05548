"""The targets' own parsers as oracles, stricter than the module's readers: PostgreSQL's
(npm @pgsql/parser in a Node.js worker, which dev/setup.sh installs into .engines/pgsql-parser),
DuckDB's (its json_serialize_sql, through the session's DuckDB worker), MariaDB's (PREPARE on
the session's server, which parses and resolves names without running) and SQLite's (EXPLAIN
prepared on an empty in-memory database). `rejection(target, sql)` is None when the target's
parser takes the text, else the parser's message; `postgres_tree(sql)` is what PostgreSQL's
parser reads from a text, to compare two texts by. Only the grammar is judged: a DuckDB
statement that parses but is no SELECT comes back "not implemented", and a missing table,
column or function in MariaDB or SQLite is an error of names, after the parse: all count as
parsed. ServerUnavailable where the parser or server is not there."""

import atexit
import json
import os
import select
import re
import shutil
import sqlite3
import subprocess
import tempfile
import warnings

from engines import keeper, servers, session

PGSQL_PARSER_CLIENT = os.path.join(servers.REPOSITORY, ".engines", "pgsql-parser")
PGSQL_PARSER_WORKER = os.path.join(os.path.dirname(__file__), "pg_parser_worker.mjs")
ANSWER_SECONDS = 60


class PostgresParser:
    def __init__(self):
        node = shutil.which("node")
        if not node or not os.path.isdir(os.path.join(PGSQL_PARSER_CLIENT, "node_modules", "@pgsql", "parser")):
            raise servers.ServerUnavailable("PostgreSQL's parser is not installed (dev/setup.sh installs it)")
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen([node, PGSQL_PARSER_WORKER, PGSQL_PARSER_CLIENT], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=self.errors, env=servers._SERVER_ENV)
        keeper.watch_process(self.process.pid)

    def rejection(self, sql):
        return self.answer({"sql": sql}).get("error")

    def answer(self, request):
        if self.process.poll() is not None:
            raise RuntimeError(f"the PostgreSQL parser worker has ended: {self._stderr()}")
        self.process.stdin.write(json.dumps(request).encode() + b"\n")
        self.process.stdin.flush()
        ready, _, _ = select.select([self.process.stdout], [], [], ANSWER_SECONDS)
        line = self.process.stdout.readline() if ready else b""
        if not line:
            self.stop()
            raise RuntimeError(f"the PostgreSQL parser worker did not answer: {self._stderr()}")
        return json.loads(line)

    def _stderr(self):
        self.errors.seek(0)
        return self.errors.read().decode("utf-8", "replace")[-2000:]

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        keeper.forget(self.process.pid)


_POSTGRES = []


def _postgres_parser():
    if not _POSTGRES:
        _POSTGRES.append(PostgresParser())
        atexit.register(_POSTGRES[0].stop)
    return _POSTGRES[0]


def _duckdb_rejection(sql):
    duckdb = session.server("duckdb")
    quoted = "'" + sql.replace("'", "''") + "'"
    (text,), = duckdb.execute(duckdb.connect("parser_oracle"), f"SELECT json_serialize_sql({quoted})")
    answer = json.loads(text)
    if answer.get("error") and answer.get("error_type") == "parser":
        return answer.get("error_message", "syntax error")
    return None


class NotJudged(Exception):
    """The target's parser cannot be asked about this text without running it (MariaDB prepares
    no CREATE PROCEDURE, no LOCK TABLES, ...): counted apart, neither taken nor rejected."""


# MariaDB's errors of a text its grammar does not take: a syntax error, a clause used where the
# grammar forbids it ("Incorrect usage of ..."), a form it does not have yet, and a type name it
# does not know (MySQL 8's grammar has no others, so it is a syntax error there). Every other
# error of PREPARE comes after the parse: names (1146 no such table, 1054 unknown column, 1305
# no such function, ...). 1295 is a statement the prepared protocol does not take: not judged.
MARIADB_GRAMMAR_ERRORS = {
    1064: "syntax",
    1149: "syntax",
    1221: "incorrect usage",
    1235: "not supported yet",
    4161: "unknown data type",
}
MARIADB_NOT_PREPARED = 1295


def _mariadb_rejection(sql):
    import pymysql

    server = session.server("mysql")
    if not _MARIADB:
        _MARIADB.append(server.connect("parser_oracle"))
    cursor = _MARIADB[0].cursor()
    try:
        cursor.execute("PREPARE parser_oracle FROM %s", (sql,))
    except pymysql.MySQLError as error:
        code, message = error.args[0], error.args[-1]
        if code == MARIADB_NOT_PREPARED:
            raise NotJudged(f"{code}: {message}") from None
        return f"{code}: {message}" if code in MARIADB_GRAMMAR_ERRORS else None
    finally:
        cursor.close()
    return None


_MARIADB = []

# SQLite's messages of a text its grammar does not take; the others (no such table, column or
# function, ...) come after the parse.
SQLITE_GRAMMAR_ERRORS = ("syntax error", "incomplete input", "unrecognized token", "should come after",
                         "unknown join type", "one statement at a time")
SQLITE_MISSING_TABLE = re.compile(r"no such table: (?:(main|temp|[^.]+)\.)?(.+)")


def _sqlite_quoted(name):
    return '"' + name.replace('"', '""') + '"'


def _sqlite_rejection(sql):
    """EXPLAIN compiles the statement without running it. SQLite looks a table up while it still
    reads some statements (ALTER TABLE, CREATE TRIGGER), so a missing table is created, empty,
    and the text compiled again, until its grammar is judged in full."""
    connection = sqlite3.connect(":memory:", isolation_level=None)
    explained = sql if re.match(r"\s*explain\b", sql, re.IGNORECASE) else "EXPLAIN " + sql
    created = set()
    try:
        while True:
            try:
                connection.execute(explained).fetchall()
                return None
            except (sqlite3.OperationalError, sqlite3.ProgrammingError, sqlite3.Warning) as error:
                message = str(error)
                missing = SQLITE_MISSING_TABLE.fullmatch(message)
                if not missing or missing.groups() in created:
                    return message if any(words in message for words in SQLITE_GRAMMAR_ERRORS) else None
                created.add(missing.groups())
                schema, table = missing.groups()
                try:
                    if schema and schema not in ("main", "temp"):
                        connection.execute(f"ATTACH ':memory:' AS {_sqlite_quoted(schema)}")
                    name = f"{_sqlite_quoted(schema)}.{_sqlite_quoted(table)}" if schema else _sqlite_quoted(table)
                    connection.execute(f"CREATE TABLE {name} (unused)")
                except sqlite3.Error:
                    return None
    finally:
        connection.close()


def rejection(target, sql):
    """The target parser's message for a text it does not take, None for one it takes."""
    if target == "postgres":
        return _postgres_parser().rejection(sql)
    if target == "duckdb":
        return _duckdb_rejection(sql)
    if target == "mysql":
        return _mariadb_rejection(sql)
    if target == "sqlite":
        return _sqlite_rejection(sql)
    raise ValueError(f"no parser oracle for {target}")


def _without_locations(tree):
    if isinstance(tree, dict):
        return {key: _without_locations(value) for key, value in tree.items() if key not in ("location", "stmt_len",
                                                                                           "stmt_location")}
    if isinstance(tree, list):
        return [_without_locations(item) for item in tree]
    return tree


def postgres_tree(sql):
    """The statements PostgreSQL's parser reads from the text, without their positions: two texts
    of one tree are one statement to PostgreSQL. Raises ValueError with the parser's message for a
    text it does not take."""
    answer = _postgres_parser().answer({"sql": sql, "tree": True})
    if "error" in answer:
        raise ValueError(answer["error"])
    return _without_locations(answer["tree"])


def available(target):
    """Whether the target's parser can run here (a test skips otherwise)."""
    try:
        rejection(target, "SELECT 1")
        return True
    except servers.ServerUnavailable:
        return False


def outcome(m, source, sql, target):
    """("noted" | "refused" | "unjudged" | "taken", None), or ("rejected", the target parser's
    message and the text), for `sql` of `source` transpiled into `target` at the default level."""
    with warnings.catch_warnings(record=True) as notes:
        warnings.simplefilter("always")
        try:
            texts = m.transpile(sql, read=source, write=target)
        except (m.TranspileError, m.GenerateError):
            return "refused", None
    if notes:
        return "noted", None
    for text in texts:
        try:
            message = rejection(target, text)
        except NotJudged:
            return "unjudged", None
        if message is not None:
            return "rejected", f"{message}\n{text}"
    return "taken", None
