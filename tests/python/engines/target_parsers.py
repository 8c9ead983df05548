"""The targets' own parsers as oracles, stricter than the module's readers: PostgreSQL's
(npm @pgsql/parser in a Node.js worker, which dev/setup.sh installs into .engines/pgsql-parser)
and DuckDB's (its json_serialize_sql, through the session's DuckDB worker). `rejection(target,
sql)` is None when the target's parser takes the text, else the parser's message;
`postgres_tree(sql)` is what PostgreSQL's parser reads from a text, to compare two texts by.
Only the grammar is judged: a DuckDB statement that parses but is no SELECT comes back "not
implemented", which counts as parsed. ServerUnavailable where the parser is not installed."""

import atexit
import json
import os
import select
import shutil
import subprocess
import tempfile

from engines import servers, session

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


def rejection(target, sql):
    """The target parser's message for a text it does not take, None for one it takes."""
    if target == "postgres":
        return _postgres_parser().rejection(sql)
    if target == "duckdb":
        return _duckdb_rejection(sql)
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
