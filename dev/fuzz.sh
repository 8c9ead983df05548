#!/usr/bin/env bash
# Fuzzes one entry point with AFL++ for a number of seconds and fails when the fuzzer found a
# crash, a sanitizer report or a hang (an input of at most 64 KiB running over 5 s).
#
#   dev/fuzz.sh ENTRY SECONDS      ENTRY: tokenize, parse, generate, dict_reader, format or transpile
#
# Needs the sanitizer build (dev/setup.sh makes it in build-sanitize/, compiled through AFL++).
# Every corpus statement is replayed through the driver first; the fuzzer then starts from
# them (a sample of them for runs under ten minutes). Findings stay in
# build-sanitize/fuzz/work/ENTRY/out/default/{crashes,hangs}: replay one with
# build-sanitize/fuzz/ENTRY_fuzzer FILE, and keep it in fuzz/regressions/ENTRY/ once mended.
set -euo pipefail
cd "$(dirname "$0")/.."

entry=${1:?usage: dev/fuzz.sh ENTRY SECONDS}
seconds=${2:?usage: dev/fuzz.sh ENTRY SECONDS}
driver=build-sanitize/fuzz/${entry}_fuzzer
[ -x "$driver" ] || { echo "no driver $driver (run dev/setup.sh)" >&2; exit 2; }
python=.venv/bin/python
[ -x "$python" ] || python=/usr/bin/python3

work=build-sanitize/fuzz/work/$entry
rm -rf "$work"
mkdir -p "$work/sample"
PYTHONPATH=${PYTHONPATH:-} "$python" fuzz/make_seeds.py ../shared/corpus "$entry" "$work/seeds" "$work/sql.dict"

# The sanitizers end the process on their first report, which the fuzzer counts as a crash.
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
"$driver" "$work/seeds"

seeds=$work/seeds
if [ "$seconds" -lt 600 ]; then
  find "$work/seeds" -type f | sort | awk 'NR % 25 == 1' | xargs -r cp -t "$work/sample"
  seeds=$work/sample
fi

export AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_UI=1 AFL_NO_AFFINITY=1 AFL_QUIET=1
afl-fuzz -i "$seeds" -o "$work/out" -x "$work/sql.dict" -t 5000 -G 65536 -V "$seconds" -- "$driver" > "$work/afl.log" 2>&1 ||
  { tail -20 "$work/afl.log"; exit 1; }

stats=$work/out/default/fuzzer_stats
field() { awk -F' *: *' -v k="$1" '$1 == k { print $2 }' "$stats"; }
found() { find "$work/out/default/$1" -type f ! -name README.txt 2>/dev/null | wc -l; }
crashes=$(found crashes)
hangs=$(found hangs)
echo "$entry: $(field execs_done) inputs in $(field run_time) s ($(field execs_per_sec)/s), $(field corpus_count) kept," \
     "$crashes crashes, $hangs hangs"
if [ "$crashes" -gt 0 ] || [ "$hangs" -gt 0 ]; then
  for f in $(find "$work/out/default/crashes" "$work/out/default/hangs" -type f ! -name README.txt | head -3); do
    echo "--- $f"
    timeout 10 "$driver" "$f" 2>&1 | tail -15 || true
  done
  exit 1
fi
