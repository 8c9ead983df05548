"""No engine outlives the process that started it: a test process or a sweep that ends by its
budget, by an error, by SIGINT or SIGTERM to its process group or by SIGKILL leaves no server,
no DuckDB worker, no keeper and no server directory behind. Each run gets a temporary root of
its own (TMPDIR), so that what it left is told from what other runs on the machine hold: every
process whose arguments or environment name the root."""

import os
import signal
import subprocess
import sys
import tempfile
import time

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.dirname(os.path.dirname(HERE))

# A test process's engines, started through the session as the tests start them; then it ends
# as told: returning (its budget), raising, or waiting for a signal.
OWNER = """
import sys, time
from engines import session
for name in ("postgres", "mysql", "duckdb"):
    session.server(name).connect("kept").close()
print("ready", flush=True)
if sys.argv[1] == "error":
    raise RuntimeError("the test process fails")
if sys.argv[1] == "wait":
    time.sleep(120)
"""


@pytest.fixture
def root():
    # Short: the servers' unix sockets live under it.
    path = tempfile.mkdtemp(prefix="tk-", dir="/tmp")
    os.chmod(path, 0o755)
    yield path
    subprocess.run(["rm", "-rf", path])


def _environment(root):
    path = [HERE, os.path.join(REPOSITORY, "build", "binding"), *sys.path]
    return {**os.environ, "TMPDIR": root, "PYTHONPATH": ":".join(path)}


def _left(root):
    """The processes and directories under the root that a run left."""
    processes = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline, open(f"/proc/{entry}/environ", "rb") as environ:
                named = root.encode() in cmdline.read() or f"TMPDIR={root}\0".encode() in environ.read()
            with open(f"/proc/{entry}/stat") as stat:
                zombie = stat.read().rpartition(")")[2].split()[0] == "Z"
        except OSError:
            continue
        if named and not zombie:
            processes.append(int(entry))
    return processes, os.listdir(root)


def _nothing_left(root, seconds=30):
    """Waits for the keepers of a run that ended hard; what is left after `seconds`."""
    deadline = time.monotonic() + seconds
    while (left := _left(root)) != ([], []) and time.monotonic() < deadline:
        time.sleep(0.1)
    return left


def _interruptible():
    # A run started in the background of a shell without job control inherits SIGINT ignored,
    # which the child would keep: the test sends it as a user's Ctrl-C would.
    signal.signal(signal.SIGINT, signal.SIG_DFL)


def _started(command, root):
    # A session of its own: a signal to its process group does not reach this test.
    return subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            env=_environment(root), start_new_session=True, cwd=REPOSITORY,
                            preexec_fn=_interruptible)


def _sockets_under(root):
    """The servers' socket names in the root's folders. The run makes and removes files and
    folders there meanwhile, so an entry that is no folder, or is gone, is passed over."""
    found = set()
    for directory in os.listdir(root) if os.path.isdir(root) else ():
        try:
            found.update(name for name in os.listdir(os.path.join(root, directory))
                         if name in (".s.PGSQL.5432", "mysqld.sock"))
        except (NotADirectoryError, FileNotFoundError):
            continue
    return found


def _when_servers_run(process, root, seconds=90):
    """Waits until the run has a PostgreSQL and a MariaDB server up (their sockets exist)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and process.poll() is None:
        if _sockets_under(root) == {".s.PGSQL.5432", "mysqld.sock"}:
            return
        time.sleep(0.1)
    errors = process.communicate()[1] if process.poll() is not None else ""
    if "ServerUnavailable" in errors:
        pytest.skip("an engine cannot start here")
    pytest.fail(f"no servers came up: {errors[-2000:]}")


def _skip_without_servers(process):
    if process.poll() is not None and "ServerUnavailable" in process.stderr.read():
        pytest.skip("an engine cannot start here")


ENDINGS = [
    # (how it ends, the argument, the signal sent to its process group once it is ready)
    ("budget", "return", None),
    ("error", "error", None),
    ("SIGINT", "wait", signal.SIGINT),
    ("SIGTERM", "wait", signal.SIGTERM),
    ("SIGKILL", "wait", signal.SIGKILL),
]


@pytest.mark.parametrize("ending,argument,sent", ENDINGS, ids=[row[0] for row in ENDINGS])
def test_a_test_process_leaves_no_engine(root, ending, argument, sent):
    owner = _started([sys.executable, "-c", OWNER, argument], root)
    ready = owner.stdout.readline()
    _skip_without_servers(owner)
    assert ready == "ready\n", owner.communicate()[1][-2000:]
    if sent is not None:
        os.killpg(owner.pid, sent)
    owner.wait(timeout=60)
    assert _nothing_left(root) == ([], [])


SWEEP = [sys.executable, os.path.join(REPOSITORY, "dev", "sweep.py"), "--seed", "7", "--jobs", "2",
         "--pairs", "postgres:mysql,mysql:postgres"]


@pytest.mark.parametrize("sent", [None, signal.SIGINT, signal.SIGTERM, signal.SIGKILL],
                         ids=["budget", "SIGINT", "SIGTERM", "SIGKILL to the parent"])
def test_the_sweep_leaves_no_engine(root, sent):
    sweep = _started([*SWEEP, "--minutes", "0.05" if sent is None else "5"], root)
    _when_servers_run(sweep, root)
    if sent == signal.SIGKILL:
        # The parent only: its workers end with it, and their keepers stop their engines.
        os.kill(sweep.pid, sent)
    elif sent is not None:
        os.killpg(sweep.pid, sent)
    output, errors = sweep.communicate(timeout=120)
    if sent is None:
        assert sweep.returncode == 0 and "postgres" in output, errors[-2000:]
    assert _nothing_left(root) == ([], [])
