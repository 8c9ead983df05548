#!/usr/bin/env bash
# The engine sweep over queries with a JSON form only (see dev/json_sweep.py).
set -euo pipefail
cd "$(dirname "$0")/.."
python=.venv/bin/python
[ -x "$python" ] || python=/usr/bin/python3
PYTHONPATH=build/binding${PYTHONPATH:+:$PYTHONPATH} exec "$python" dev/json_sweep.py "$@"
