"""Servers die with the process that started them. A process that starts one also starts a
keeper: a small process in a session of its own (a signal to the owner's process group does not
reach it), told over a pipe what the owner holds: a server directory (every process whose
arguments name a path in it is the server's) or a worker's pid. When the owner ends, however it
ends (its budget, an error, SIGINT, SIGTERM, SIGKILL, a pool dropping its worker), the keeper
stops what is still listed and removes the directories. A server stopped by its owner is taken
off the list. Run as `python keeper.py OWNER_PID`, its list on stdin, one JSON line a change."""

import json
import os
import select
import shutil
import signal
import subprocess
import sys
import threading
import time

# Servers and workers run without what this process may have preloaded (the sanitizer runtime
# of the sanitized test run), which they are not built for and under which they can hang.
PLAIN_ENV = {key: value for key, value in os.environ.items()
             if key not in ("LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS", "PYTHONMALLOC")}
STOP_SECONDS = 10

_lock = threading.Lock()
_keeper = {}  # owner pid -> its keeper's process


def _tell(message):
    with _lock:
        owner = os.getpid()
        # A forked child inherits its parent's keeper, which is not its own.
        if owner not in _keeper:
            _keeper.clear()
            _keeper[owner] = subprocess.Popen([sys.executable, os.path.abspath(__file__), str(owner)],
                                              stdin=subprocess.PIPE, start_new_session=True, env=PLAIN_ENV)
        pipe = _keeper[owner].stdin
        pipe.write(json.dumps(message).encode() + b"\n")
        pipe.flush()


def watch_directory(directory, stop_signal):
    """The processes whose arguments name a path in `directory` are stopped with `stop_signal`
    and the directory removed, should this process end with them still listed."""
    _tell({"key": directory, "directory": directory, "signal": stop_signal})


def watch_process(pid):
    """The process is killed, should this process end with it still listed."""
    _tell({"key": str(pid), "pid": pid, "start": _start_time(pid), "signal": signal.SIGKILL})


def forget(key):
    """Off the list (a directory, or a pid): its owner has stopped it."""
    _tell({"key": str(key), "forget": True})


def die_with_parent():
    """This process gets SIGTERM when its parent ends (a pool's worker, whose parent is killed,
    would otherwise live on holding its servers)."""
    import ctypes

    pr_set_pdeathsig = 1
    ctypes.CDLL(None, use_errno=True).prctl(pr_set_pdeathsig, signal.SIGTERM)
    if os.getppid() == 1:  # the parent ended before the call
        os.kill(os.getpid(), signal.SIGTERM)


def _stat(pid):
    """The fields of /proc/PID/stat after the command's name (state first), None when gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rpartition(")")[2].split()
    except OSError:
        return None


def _start_time(pid):
    fields = _stat(pid)
    return fields[19] if fields else None


def _alive(pid):
    fields = _stat(pid)
    return fields is not None and fields[0] not in ("Z", "X")


def _processes_in(directory):
    """The live processes whose arguments name the directory or a path inside it."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                arguments = cmdline.read().decode("utf-8", "replace").split("\0")
        except OSError:
            continue
        if any(directory + "/" in argument + "/" for argument in arguments) and _alive(int(entry)):
            found.append(int(entry))
    return found


def _targets(entry):
    if "directory" in entry:
        return _processes_in(entry["directory"])
    # The same start time: the pid was not taken by another process since.
    return [entry["pid"]] if _alive(entry["pid"]) and _start_time(entry["pid"]) == entry["start"] else []


def _signal(pids, number):
    for pid in pids:
        try:
            os.kill(pid, number)
        except OSError:
            pass


def reap(entries):
    """Stops the processes of the entries, killing those that outlast STOP_SECONDS, and removes
    their directories."""
    signalled = []
    for entry in entries:
        pids = _targets(entry)
        _signal(pids, entry["signal"])
        signalled += pids
    deadline = time.monotonic() + STOP_SECONDS
    while any(map(_alive, signalled)) and time.monotonic() < deadline:
        time.sleep(0.05)
    _signal([pid for pid in signalled if _alive(pid)], signal.SIGKILL)
    for entry in entries:
        if "directory" in entry:
            # A server killed outright leaves children that end once they notice.
            deadline = time.monotonic() + STOP_SECONDS
            while _processes_in(entry["directory"]) and time.monotonic() < deadline:
                _signal(_processes_in(entry["directory"]), signal.SIGKILL)
                time.sleep(0.05)
            shutil.rmtree(entry["directory"], ignore_errors=True)


def _keep(owner):
    """Reads the owner's list until it ends (its end of the pipe closes, or it is no longer
    this process's parent), then reaps what is listed."""
    entries = {}
    pending = b""
    stdin = sys.stdin.fileno()
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        while os.getppid() == owner:
            if not select.select([stdin], [], [], 0.2)[0]:
                continue
            data = os.read(stdin, 65536)
            if not data:
                break
            *lines, pending = (pending + data).split(b"\n")
            for message in map(json.loads, lines):
                if message.pop("forget", False):
                    entries.pop(message["key"], None)
                else:
                    entries[message["key"]] = message
    finally:
        reap(list(entries.values()))


if __name__ == "__main__":
    _keep(int(sys.argv[1]))
