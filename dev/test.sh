#!/usr/bin/env bash
# Runs every test: the C++ unit tests, then the Python tests against the installed module.
set -euo pipefail
cd "$(dirname "$0")/.."
meson test -C build --print-errorlogs
.venv/bin/python -m pytest -q tests/python

# ---- sanitizer build ------------------------------------------------------------------------
# The same tests against build-sanitize/. Python itself is not built with the sanitizer: its
# runtime is preloaded, its objects come from malloc (so overruns of them are seen), and leaks
# are not looked for, since the interpreter leaves its own at exit.
meson test -C build-sanitize --print-errorlogs
asan_runtime=$(g++ -print-file-name=libasan.so)
LD_PRELOAD=$asan_runtime PYTHONMALLOC=malloc ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  PYTHONPATH=build-sanitize/binding .venv/bin/python -m pytest -q -p no:cacheprovider tests/python
# Each fuzz driver for a short while, from the corpus, side by side.
mkdir -p build-sanitize/fuzz/logs
entries=(tokenize parse generate dict_reader format transpile)
pids=()
for entry in "${entries[@]}"; do
  dev/fuzz.sh "$entry" 30 > "build-sanitize/fuzz/logs/$entry.log" 2>&1 & pids+=($!)
done
failed=0
for i in "${!entries[@]}"; do
  wait "${pids[$i]}" || { failed=1; cat "build-sanitize/fuzz/logs/${entries[$i]}.log"; }
  tail -1 "build-sanitize/fuzz/logs/${entries[$i]}.log"
done
[ "$failed" = 0 ]
# ---- end of sanitizer build -----------------------------------------------------------------
