"""One set of engines per test process, started when a test first asks for it and stopped
when the process ends: every engine test of the process shares it, and each pytest-xdist
worker, a process of its own, has its own servers in its own temporary directories. Each data
set is loaded once per process into a database of its own name on every engine asked for.
A test runs on ENGINES unless it names others: DuckDB only where its queries are known to
translate for it."""

import atexit
import multiprocessing.util
import os

from engines import servers

ENGINES = {"sqlite": servers.SqliteDatabase, "postgres": servers.PostgresServer, "mysql": servers.MariaDbServer}
ALL_ENGINES = {**ENGINES, "duckdb": servers.DuckDbServer}
WITH_DUCKDB = tuple(ALL_ENGINES)


class Database:
    """One engine's database holding one data set."""

    def __init__(self, server, connection):
        self.name = server.name
        self.server = server
        self.connection = connection

    def execute(self, sql):
        return self.server.execute(self.connection, sql)

    def lost(self):
        """Whether the engine stopped answering (it crashed, or hung and was given up on)."""
        return self.server.lost(self.connection)

    def run(self, sql):
        """A statement's rows, or no rows for one that returns none (DDL and data changes)."""
        if self.name == "duckdb":
            return self.execute(sql)
        cursor = self.connection.cursor()
        try:
            cursor.execute(sql)
            return cursor.fetchall() if cursor.description else []
        finally:
            cursor.close()


class EngineSet:
    def __init__(self):
        self.owner = None
        self.started = {}
        self.failures = {}
        self.rows = {}
        self.databases = {}

    def _own(self):
        """The set belongs to this process. A forked child starts an empty one: the servers it
        inherits the record of are its parent's, to use and to stop."""
        if self.owner == os.getpid():
            return
        self.__init__()
        self.owner = os.getpid()
        # A pool's worker leaves through multiprocessing's exit, which runs its finalizers but
        # no atexit functions.
        multiprocessing.util.Finalize(None, self.stop, exitpriority=0)

    def server(self, name):
        self._own()
        # A server that could not start is not tried again by every later test.
        if name in self.failures:
            raise self.failures[name]
        if name not in self.started:
            try:
                self.started[name] = ALL_ENGINES[name]()
            except Exception as failure:
                self.failures[name] = failure
                raise
        return self.started[name]

    def database(self, dataset, name):
        """The engine's database of the data set (a module with NAME, build_rows() and
        load(engine, connection, rows)), loaded on first use."""
        self._own()
        key = (dataset.NAME, name)
        if key not in self.databases:
            server = self.server(name)
            try:
                if dataset.NAME not in self.rows:
                    self.rows[dataset.NAME] = dataset.build_rows()
                connection = server.connect(dataset.NAME)
                dataset.load(name, connection, self.rows[dataset.NAME])
                self.databases[key] = Database(server, connection)
            except Exception as failure:  # reported to every test of the data set, tried once
                self.databases[key] = failure
        if isinstance(self.databases[key], Exception):
            raise self.databases[key]
        return self.databases[key]

    def load(self, dataset, engines):
        # Every server starts before any data set loads, so that one that cannot start
        # skips the test before time goes into the others.
        for name in engines:
            self.server(name)
        return {name: self.database(dataset, name) for name in engines}

    def restart(self, name):
        """Stops the named engine and forgets it and its databases: the next use starts it
        afresh and loads the data sets again."""
        self._own()
        if name in self.started:
            self.started.pop(name).stop()
        for key in [key for key in self.databases if key[1] == name]:
            del self.databases[key]

    def stop(self):
        if self.owner != os.getpid():
            return
        for server in self.started.values():
            server.stop()
        self.started.clear()


_ENGINES = EngineSet()
atexit.register(_ENGINES.stop)


def server(name):
    """The process's server of the named engine, started on first use."""
    return _ENGINES.server(name)


def restart(name):
    """The named engine stopped and forgotten, to start afresh on next use."""
    _ENGINES.restart(name)


def databases(dataset, engines=tuple(ENGINES)):
    """The data set's database on each of the engines, by engine name; raises ServerUnavailable
    when one cannot be started here."""
    return _ENGINES.load(dataset, engines)
