"""Real database servers for tests: PostgreSQL and MariaDB started on unix sockets in a
temporary directory (as their service users when running as root) and stopped at the end,
SQLite in memory, and DuckDB in memory in a Node.js worker process (Debian has no DuckDB
Python package; dev/setup.sh installs its Node.js client). Each `connect(database)` returns a
DB-API connection to that database, created when it is first asked for. A statement runs at
most STATEMENT_SECONDS."""

import datetime
import json
import os
import pwd
import re
import select
import shutil
import signal
import sqlite3
import subprocess
import tempfile
import time
from decimal import Decimal

from engines import keeper

POSTGRES_BIN = "/usr/lib/postgresql/15/bin"
STATEMENT_SECONDS = 30


class ServerUnavailable(Exception):
    pass


def _as_user(user, command):
    """The command run as `user` when this process is root (the servers refuse root)."""
    return ["runuser", "-u", user, "--", *command] if os.geteuid() == 0 else command


def _owned_directory(user, stop_signal):
    """A directory for a server, kept by this process's keeper until the server's stop: the
    server is stopped with `stop_signal` and the directory removed if this process ends first."""
    path = tempfile.mkdtemp(prefix=f"trelvane-{user}-")
    keeper.watch_directory(path, stop_signal)
    os.chmod(path, 0o755)
    if os.geteuid() == 0:
        entry = pwd.getpwnam(user)
        os.chown(path, entry.pw_uid, entry.pw_gid)
    return path


_SERVER_ENV = keeper.PLAIN_ENV


def _fetch(connection, sql):
    cursor = connection.cursor()
    try:
        cursor.execute(sql)
        return cursor.fetchall()
    finally:
        cursor.close()


def _run(command, check=True, timeout=120):
    subprocess.run(command, check=check, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=_SERVER_ENV,
                   timeout=timeout)


class PostgresServer:
    name = "postgres"

    def __init__(self):
        if not os.path.exists(f"{POSTGRES_BIN}/initdb"):
            raise ServerUnavailable("PostgreSQL is not installed (dev/setup.sh installs it)")
        # SIGQUIT: PostgreSQL's immediate shutdown, which still frees its shared memory.
        self.directory = _owned_directory("postgres", signal.SIGQUIT)
        data = os.path.join(self.directory, "data")
        _run(_as_user("postgres", [f"{POSTGRES_BIN}/initdb", "-D", data, "-A", "trust", "-U", "postgres", "-E", "UTF8"]))
        # Little write-ahead log kept: one server per test worker, each test making and dropping
        # many tables, would otherwise keep hundreds of megabytes of it each.
        options = (f"-k {self.directory} -c listen_addresses='' -c fsync=off -c shared_buffers=32MB "
                   f"-c wal_level=minimal -c max_wal_senders=0 -c max_wal_size=48MB -c min_wal_size=32MB "
                   f"-c statement_timeout={STATEMENT_SECONDS}s")
        _run(_as_user("postgres", [f"{POSTGRES_BIN}/pg_ctl", "-D", data, "-o", options, "-w", "-l",
                                   os.path.join(self.directory, "log"), "start"]))
        self.data = data

    def connect(self, database="postgres"):
        import psycopg2

        if database != "postgres":
            admin = self.connect()
            try:
                if not _fetch(admin, f"SELECT 1 FROM pg_database WHERE datname = '{database}'"):
                    admin.cursor().execute(f'CREATE DATABASE "{database}"')
            finally:
                admin.close()
        connection = psycopg2.connect(host=self.directory, user="postgres", dbname=database)
        connection.autocommit = True
        return connection

    execute = staticmethod(_fetch)

    @staticmethod
    def lost(connection):
        return connection.closed != 0

    def stop(self):
        _run(_as_user("postgres", [f"{POSTGRES_BIN}/pg_ctl", "-D", self.data, "-m", "immediate", "stop"]), check=False)
        shutil.rmtree(self.directory, ignore_errors=True)
        keeper.forget(self.directory)


class MariaDbServer:
    name = "mysql"

    def __init__(self):
        install = shutil.which("mariadb-install-db") or shutil.which("mysql_install_db")
        server = shutil.which("mariadbd") or shutil.which("mysqld") or "/usr/sbin/mariadbd"
        if not install or not os.path.exists(server):
            raise ServerUnavailable("MariaDB is not installed (dev/setup.sh installs it)")
        self.directory = _owned_directory("mysql", signal.SIGKILL)
        data = os.path.join(self.directory, "data")
        self.socket = os.path.join(self.directory, "mysqld.sock")
        user = ["--user=mysql"] if os.geteuid() == 0 else []
        # Its own directory for temporary tables: servers started side by side (one per test
        # worker) would otherwise meet in /tmp.
        scratch = os.path.join(self.directory, "tmp")
        os.mkdir(scratch)
        if os.geteuid() == 0:
            entry = pwd.getpwnam("mysql")
            os.chown(scratch, entry.pw_uid, entry.pw_gid)
        # A small redo log: its default of 96 MB a server is most of what each test worker's
        # server writes.
        small_log = "--innodb-log-file-size=8M"
        _run([install, "--no-defaults", *user, f"--datadir={data}", f"--tmpdir={scratch}", small_log,
              "--auth-root-authentication-method=normal", "--skip-test-db"])
        self.process = subprocess.Popen(
            [server, "--no-defaults", *user, f"--datadir={data}", f"--tmpdir={scratch}", f"--socket={self.socket}",
             "--skip-networking", small_log,
             f"--pid-file={os.path.join(self.directory, 'mysqld.pid')}", "--innodb-flush-log-at-trx-commit=0",
             "--div-precision-increment=12", "--innodb-buffer-pool-size=32M",
             f"--max-statement-time={STATEMENT_SECONDS}"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=_SERVER_ENV, start_new_session=True)
        deadline = time.monotonic() + 60
        while True:
            try:
                self.connect().close()
                break
            except Exception:
                if self.process.poll() is not None or time.monotonic() > deadline:
                    self.stop()
                    raise ServerUnavailable("MariaDB did not start")
                time.sleep(0.1)

    def connect(self, database="tests"):
        import pymysql

        # A server that dies inside a statement (MariaDB aborts on some GROUP_CONCAT values and
        # hangs printing its stack) fails the statement instead of the run waiting on it.
        connection = pymysql.connect(unix_socket=self.socket, user="root", autocommit=True,
                                     read_timeout=STATEMENT_SECONDS + 30)
        with connection.cursor() as cursor:
            cursor.execute(f"CREATE DATABASE IF NOT EXISTS `{database}`")
            cursor.execute(f"USE `{database}`")
        return connection

    execute = staticmethod(_fetch)

    @staticmethod
    def lost(connection):
        return not connection.open

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.directory, ignore_errors=True)
        keeper.forget(self.directory)


class SqliteDatabase:
    name = "sqlite"

    def __init__(self):
        self.connections = {}

    @property
    def connection(self):
        """The default database's connection."""
        return self.connect()

    def connect(self, database="main"):
        if database not in self.connections:
            self.connections[database] = sqlite3.connect(":memory:")
        return self.connections[database]

    def stop(self):
        for connection in self.connections.values():
            connection.close()

    def execute(self, connection, sql):
        """The rows of one statement, interrupted past STATEMENT_SECONDS as the servers are."""
        deadline = time.monotonic() + STATEMENT_SECONDS
        connection.set_progress_handler(lambda: time.monotonic() > deadline, 10_000)
        try:
            return connection.execute(sql).fetchall()
        finally:
            connection.set_progress_handler(None, 0)

    @staticmethod
    def lost(connection):
        return False


REPOSITORY = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
DUCKDB_CLIENT = os.path.join(REPOSITORY, ".engines", "duckdb")
DUCKDB_WORKER = os.path.join(os.path.dirname(__file__), "duckdb_worker.mjs")


class DuckDbError(Exception):
    pass


def _duckdb_time(text, parse):
    """A DuckDB date or time text as Python's, its fraction padded to the microseconds
    Python 3.10 reads; the text itself where Python has no such value (infinity, years past 9999)."""
    padded = re.sub(r"\.(\d{1,6})\d*", lambda m: "." + m.group(1).ljust(6, "0"), text)
    padded = re.sub(r"(:\d\d(?:\.\d+)?[+-]\d\d)$", r"\1:00", padded)
    try:
        return parse(padded)
    except ValueError:
        return text


def _interval(value):
    # As psycopg2 reads PostgreSQL's intervals: a month is 30 days.
    return datetime.timedelta(days=value["months"] * 30 + value["days"], microseconds=int(value["micros"]))


def _duckdb_reader(column_type):
    """How a value of the column type, as the worker sends it, becomes the value a DB-API client
    would give: exact integers and decimals from their texts, dates and times as Python's."""
    if column_type.startswith("DECIMAL"):
        return Decimal
    if column_type.startswith("TIMESTAMP"):
        return lambda text: _duckdb_time(text, datetime.datetime.fromisoformat)
    return {
        "BIGINT": int, "HUGEINT": int, "UBIGINT": int, "UHUGEINT": int, "BIGNUM": int,
        "DATE": lambda text: _duckdb_time(text, datetime.date.fromisoformat),
        "TIME": lambda text: _duckdb_time(text, datetime.time.fromisoformat),
        "BLOB": bytes.fromhex, "INTERVAL": _interval,
    }.get(column_type)


def _duckdb_rows(answer):
    readers = [_duckdb_reader(column_type) for column_type in answer.get("columns", [])]
    return [tuple(v if v is None or read is None else read(v) for v, read in zip(row, readers))
            for row in answer["rows"]]


def _duckdb_parameter(value):
    # Integers past a double's 53 bits go as texts, which JSON would round.
    if isinstance(value, Decimal) or (type(value) is int and abs(value) > 2 ** 53):
        return str(value)
    if isinstance(value, datetime.datetime):
        return value.isoformat(sep=" ")
    if isinstance(value, (datetime.date, datetime.time)):
        return value.isoformat()
    return value


class DuckDbServer:
    """One in-memory DuckDB in a node process, a database of it attached per data set. Its
    connections speak enough of DB-API (cursor, execute, fetchall, commit) for the loaders."""

    name = "duckdb"

    def __init__(self):
        node = shutil.which("node")
        if not node or not os.path.isdir(os.path.join(DUCKDB_CLIENT, "node_modules", "@duckdb", "node-api")):
            raise ServerUnavailable("DuckDB's Node.js client is not installed (dev/setup.sh installs it)")
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen([node, DUCKDB_WORKER, DUCKDB_CLIENT], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=self.errors, env=_SERVER_ENV)
        keeper.watch_process(self.process.pid)

    def request(self, request):
        """The worker's answer to one request; DuckDbError for the engine's error, or when the
        worker has died or not answered within the statement time and some more."""
        if self.process.poll() is not None:
            raise DuckDbError(f"the DuckDB worker has ended: {self._stderr()}")
        try:
            self.process.stdin.write(json.dumps({**request, "seconds": STATEMENT_SECONDS}).encode() + b"\n")
            self.process.stdin.flush()
        except BrokenPipeError:
            raise DuckDbError(f"the DuckDB worker has ended: {self._stderr()}") from None
        ready, _, _ = select.select([self.process.stdout], [], [], STATEMENT_SECONDS + 30)
        line = self.process.stdout.readline() if ready else b""
        if not line:
            self.stop()
            raise DuckDbError(f"the DuckDB worker did not answer: {self._stderr()}")
        answer = json.loads(line)
        if "error" in answer:
            raise DuckDbError(answer["error"])
        return answer

    def _stderr(self):
        self.errors.seek(0)
        return self.errors.read().decode("utf-8", "replace")[-2000:]

    def connect(self, database="tests"):
        return DuckDbConnection(self, database)

    def execute(self, connection, sql):
        return _duckdb_rows(self.request({"db": connection.database, "sql": sql}))

    def lost(self, connection):
        return self.process.poll() is not None

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(timeout=STATEMENT_SECONDS + 10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        keeper.forget(self.process.pid)


class DuckDbConnection:
    def __init__(self, server, database):
        self.server = server
        self.database = database

    def cursor(self):
        return DuckDbCursor(self)

    def insert(self, table, rows):
        rows = [[_duckdb_parameter(v) for v in row] for row in rows]
        self.server.request({"db": self.database, "insert": table, "rows": rows})

    def commit(self):
        pass

    def close(self):
        pass


class DuckDbCursor:
    def __init__(self, connection):
        self.connection = connection
        self.rows = []

    def execute(self, sql):
        self.rows = self.connection.server.execute(self.connection, sql)

    def fetchall(self):
        return self.rows

    def close(self):
        pass


def connection_or_skip(server_class_name):
    """A connection to a fresh server of the named class, for a fixture to yield from: the test
    is skipped where the server cannot start here, and the server stops after the fixture."""
    import pytest

    try:
        server = globals()[server_class_name]()
    except ServerUnavailable as reason:
        pytest.skip(str(reason))
    yield server.connect()
    server.stop()
