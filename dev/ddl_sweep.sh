#!/usr/bin/env bash
# The DDL sweep for longer than the test runs it: plans drawn per source from its type table,
# each moved into DuckDB, PostgreSQL, MySQL (MariaDB) and SQLite; any seed, a time budget;
# prints the counts per source and target and each fault by family.
# `dev/ddl_sweep.sh --seed N --minutes M [--jobs 4] [--sources tsql,oracle]`, or `--ci`.
set -euo pipefail
cd "$(dirname "$0")/.."
python=.venv/bin/python
[ -x "$python" ] || python=/usr/bin/python3
PYTHONPATH=build/binding${PYTHONPATH:+:$PYTHONPATH} exec "$python" dev/ddl_sweep.py "$@"
