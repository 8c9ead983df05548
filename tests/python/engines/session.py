"""One set of engines per test process, started when a test first asks for it and stopped
when the process ends: every engine test of the process shares it, and each pytest-xdist
worker, a process of its own, has its own servers in its own temporary directories. Each data
set is loaded once per process into a database of its own name on every engine."""

import atexit

from engines import servers

ENGINES = {"sqlite": servers.SqliteDatabase, "postgres": servers.PostgresServer, "mysql": servers.MariaDbServer}


class Database:
    """One engine's database holding one data set."""

    def __init__(self, server, connection):
        self.name = server.name
        self.server = server
        self.connection = connection

    def execute(self, sql):
        return self.server.execute(self.connection, sql)


class EngineSet:
    def __init__(self):
        self.started = {}
        self.failure = None
        self.databases = {}

    def start(self):
        # A server that could not start is not tried again by every later test.
        if self.failure:
            raise self.failure
        for name, server in ENGINES.items():
            if name not in self.started:
                try:
                    self.started[name] = server()
                except Exception as failure:
                    self.failure = failure
                    raise

    def load(self, dataset):
        """Every engine's database of the data set (a module with NAME, build_rows() and
        load(engine, connection, rows)), loaded on first use."""
        if dataset.NAME not in self.databases:
            self.start()
            try:
                rows = dataset.build_rows()
                loaded = {}
                for name, server in self.started.items():
                    connection = server.connect(dataset.NAME)
                    dataset.load(name, connection, rows)
                    loaded[name] = Database(server, connection)
                self.databases[dataset.NAME] = loaded
            except Exception as failure:  # reported to every test of the data set, tried once
                self.databases[dataset.NAME] = failure
        if isinstance(self.databases[dataset.NAME], Exception):
            raise self.databases[dataset.NAME]
        return self.databases[dataset.NAME]

    def stop(self):
        for server in self.started.values():
            server.stop()
        self.started.clear()


_ENGINES = EngineSet()
atexit.register(_ENGINES.stop)


def databases(dataset):
    """The data set's database on each engine, by engine name; raises ServerUnavailable when
    an engine cannot be started here."""
    return _ENGINES.load(dataset)
