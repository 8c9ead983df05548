#!/usr/bin/env bash
# Runs every test: the C++ unit tests, then the Python tests against the installed module; then
# the same against the sanitizer build, and each fuzz driver for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
# Python test processes side by side (each starts its own database servers for the engine tests).
workers=$(( $(nproc) < 8 ? $(nproc) : 8 ))

meson test -C build --print-errorlogs
.venv/bin/python -m pytest -q -n "$workers" tests/python

# ---- sanitizer build ------------------------------------------------------------------------
# The same tests against build-sanitize/. Python itself is not built with the sanitizer: its
# runtime is preloaded, its objects come from malloc (so overruns of them are seen), and leaks
# are not looked for, since the interpreter leaves its own at exit. Locals stay on the real
# stack: the deep-input tests recurse a million levels, which the fake stacks of use-after-return
# checking make ten times slower (the fuzzers keep that check).
export ASAN_OPTIONS=detect_leaks=0:detect_stack_use_after_return=0 UBSAN_OPTIONS=print_stacktrace=1
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-19/bin/llvm-symbolizer
meson test -C build-sanitize --print-errorlogs
LD_PRELOAD=$(clang++-19 -print-file-name=libclang_rt.asan-x86_64.so) PYTHONMALLOC=malloc \
  PYTHONPATH=build-sanitize/binding .venv/bin/python -m pytest -q -p no:cacheprovider -n "$workers" tests/python
# Each fuzz driver for a short while, from the corpus, side by side (one core each: the machine
# has more than there are drivers). The fixed seed makes the same inputs in each run, so that a
# pass stays a pass; the long runs (dev/fuzz.sh) pick theirs.
# Every corpus statement transpiled to the target its seed picks (the inputs that once broke the
# driver replay as its meson test): a text written without a note that does not read back in
# its target fails.
dev/fuzz.sh transpile 1 -runs=0 > build-sanitize/fuzz/transpile-replay.log 2>&1 || { cat build-sanitize/fuzz/transpile-replay.log; exit 1; }
# Written SQL that does not read back as the same text is counted, not failed on, while such
# drifts of mutated input are still open: crashes, hangs, sanitizer reports and internal errors
# fail the run. A text transpiled without a note that does not read back in its target fails
# it too (a long run can name targets whose such drifts are only counted in
# TRELVANE_FUZZ_OPEN_TARGETS).
mkdir -p build-sanitize/fuzz/logs
entries=(tokenize parse generate dict_reader format transpile optimize qualify_annotate lineage openlineage
         analyze_query diff validate)
pids=()
for entry in "${entries[@]}"; do
  drift=report
  if [ "$entry" = transpile ]; then drift=fail; fi
  TRELVANE_FUZZ_DRIFT=$drift dev/fuzz.sh "$entry" 30 -seed=1 > "build-sanitize/fuzz/logs/$entry.log" 2>&1 & pids+=($!)
done
failed=0
for i in "${!entries[@]}"; do
  wait "${pids[$i]}" || { failed=1; cat "build-sanitize/fuzz/logs/${entries[$i]}.log"; }
  tail -1 "build-sanitize/fuzz/logs/${entries[$i]}.log"
  echo "  read-back drifts: $(grep -c 'read-back drift (reported)' "build-sanitize/fuzz/work/${entries[$i]}/fuzz.log")"
done
[ "$failed" = 0 ]
# ---- end of sanitizer build -----------------------------------------------------------------
