"""Real database servers for tests: PostgreSQL and MariaDB started on unix sockets in a
temporary directory (as their service users when running as root) and stopped at the end,
and SQLite in memory. Each `connect()` returns a DB-API connection."""

import os
import pwd
import shutil
import sqlite3
import subprocess
import tempfile
import time

POSTGRES_BIN = "/usr/lib/postgresql/15/bin"


class ServerUnavailable(Exception):
    pass


def _as_user(user, command):
    """The command run as `user` when this process is root (the servers refuse root)."""
    return ["runuser", "-u", user, "--", *command] if os.geteuid() == 0 else command


def _owned_directory(user):
    path = tempfile.mkdtemp(prefix=f"trelvane-{user}-")
    os.chmod(path, 0o755)
    if os.geteuid() == 0:
        entry = pwd.getpwnam(user)
        os.chown(path, entry.pw_uid, entry.pw_gid)
    return path


# The servers run without what this process may have preloaded (the sanitizer runtime of the
# sanitized test run), which they are not built for and under which they can hang.
_SERVER_ENV = {key: value for key, value in os.environ.items()
               if key not in ("LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS", "PYTHONMALLOC")}


def _run(command, check=True, timeout=120):
    subprocess.run(command, check=check, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=_SERVER_ENV,
                   timeout=timeout)


class PostgresServer:
    name = "postgres"

    def __init__(self):
        if not os.path.exists(f"{POSTGRES_BIN}/initdb"):
            raise ServerUnavailable("PostgreSQL is not installed (dev/setup.sh installs it)")
        self.directory = _owned_directory("postgres")
        data = os.path.join(self.directory, "data")
        _run(_as_user("postgres", [f"{POSTGRES_BIN}/initdb", "-D", data, "-A", "trust", "-U", "postgres", "-E", "UTF8"]))
        options = f"-k {self.directory} -c listen_addresses='' -c fsync=off"
        _run(_as_user("postgres", [f"{POSTGRES_BIN}/pg_ctl", "-D", data, "-o", options, "-w", "-l",
                                   os.path.join(self.directory, "log"), "start"]))
        self.data = data

    def connect(self):
        import psycopg2

        connection = psycopg2.connect(host=self.directory, user="postgres", dbname="postgres")
        connection.autocommit = True
        return connection

    def stop(self):
        _run(_as_user("postgres", [f"{POSTGRES_BIN}/pg_ctl", "-D", self.data, "-m", "immediate", "stop"]), check=False)
        shutil.rmtree(self.directory, ignore_errors=True)


class MariaDbServer:
    name = "mysql"

    def __init__(self):
        install = shutil.which("mariadb-install-db") or shutil.which("mysql_install_db")
        server = shutil.which("mariadbd") or shutil.which("mysqld") or "/usr/sbin/mariadbd"
        if not install or not os.path.exists(server):
            raise ServerUnavailable("MariaDB is not installed (dev/setup.sh installs it)")
        self.directory = _owned_directory("mysql")
        data = os.path.join(self.directory, "data")
        self.socket = os.path.join(self.directory, "mysqld.sock")
        user = ["--user=mysql"] if os.geteuid() == 0 else []
        # Its own temporary directory: installs running side by side clash on names in /tmp.
        _run([install, "--no-defaults", *user, f"--datadir={data}", f"--tmpdir={self.directory}",
              "--auth-root-authentication-method=normal", "--skip-test-db"])
        self.process = subprocess.Popen(
            [server, "--no-defaults", *user, f"--datadir={data}", f"--tmpdir={self.directory}", f"--socket={self.socket}",
             "--skip-networking",
             f"--pid-file={os.path.join(self.directory, 'mysqld.pid')}", "--innodb-flush-log-at-trx-commit=0",
             "--div-precision-increment=12"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=_SERVER_ENV)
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

    def connect(self):
        import pymysql

        connection = pymysql.connect(unix_socket=self.socket, user="root", autocommit=True)
        with connection.cursor() as cursor:
            cursor.execute("CREATE DATABASE IF NOT EXISTS tests")
            cursor.execute("USE tests")
        return connection

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.directory, ignore_errors=True)


class SqliteDatabase:
    name = "sqlite"

    def __init__(self):
        self.connection = sqlite3.connect(":memory:")

    def connect(self):
        return self.connection

    def stop(self):
        self.connection.close()
