#!/usr/bin/env bash
# The engine sweep for longer than the test runs it: every pair of DuckDB, PostgreSQL, MySQL
# (MariaDB) and SQLite, any seed, a time budget; prints the counts per pair and each fault by
# family. `dev/sweep.sh --seed N --minutes M [--jobs 4] [--pairs source:target,...]`
set -euo pipefail
cd "$(dirname "$0")/.."
python=.venv/bin/python
[ -x "$python" ] || python=/usr/bin/python3
PYTHONPATH=build/binding${PYTHONPATH:+:$PYTHONPATH} exec "$python" dev/sweep.py "$@"
