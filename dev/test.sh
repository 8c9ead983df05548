#!/usr/bin/env bash
# Runs every test: the C++ unit tests, then the Python tests against the installed module.
set -euo pipefail
cd "$(dirname "$0")/.."
meson test -C build --print-errorlogs
.venv/bin/python -m pytest -q tests/python
