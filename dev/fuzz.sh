#!/usr/bin/env bash
# Fuzzes one entry point with libFuzzer for a number of seconds and fails when the fuzzer found a
# crash, a sanitizer report, a hang (an input of at most 64 KiB running over 5 s) or an input
# that takes over 2 GB of memory.
#
#   dev/fuzz.sh ENTRY SECONDS [FLAG...]   ENTRY: tokenize, parse, generate, dict_reader, format,
#                                          transpile, optimize, qualify_annotate, lineage,
#                                          openlineage, analyze_query, diff or validate; FLAGs go to
#                                          libFuzzer (a long run that goes on past findings: -fork=1
#                                          -ignore_crashes=1 -ignore_timeouts=1)
#
# Needs the sanitizer build (dev/setup.sh makes it in build-sanitize/, with clang and libFuzzer).
# Every corpus statement is a seed, so each run first replays the whole corpus through the driver.
# What the fuzzer keeps goes to WORK/ENTRY/corpus/, a finding to WORK/ENTRY/findings/ and the
# fuzzer's log to WORK/ENTRY/fuzz.log, where WORK is $FUZZ_WORK or build-sanitize/fuzz/work:
# replay a finding with build-sanitize/fuzz/ENTRY_fuzzer FILE, and keep it in
# fuzz/regressions/ENTRY/ once mended.
set -euo pipefail
cd "$(dirname "$0")/.."

entry=${1:?usage: dev/fuzz.sh ENTRY SECONDS}
seconds=${2:?usage: dev/fuzz.sh ENTRY SECONDS}
shift 2
driver=build-sanitize/fuzz/${entry}_fuzzer
[ -x "$driver" ] || { echo "no driver $driver (run dev/setup.sh)" >&2; exit 2; }
python=.venv/bin/python
[ -x "$python" ] || python=/usr/bin/python3

work=${FUZZ_WORK:-build-sanitize/fuzz/work}/$entry
rm -rf "$work"
mkdir -p "$work/corpus" "$work/findings"
PYTHONPATH=${PYTHONPATH:-} "$python" fuzz/make_seeds.py ../shared/corpus "$entry" "$work/seeds" "$work/sql.dict"

# A sanitizer report ends the run as a finding; leaks are not looked for (the node pools keep
# their memory for reuse).
export ASAN_OPTIONS=detect_leaks=0:print_summary=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-19/bin/llvm-symbolizer}
status=0
"$driver" -max_total_time="$seconds" -max_len=65536 -timeout=5 -rss_limit_mb=2048 -detect_leaks=0 \
  -dict="$work/sql.dict" -artifact_prefix="$work/findings/" -print_final_stats=1 "$@" \
  "$work/corpus" "$work/seeds" > "$work/fuzz.log" 2>&1 || status=$?

stat() { awk -v k="stat::$1:" '$1 == k { print $2 }' "$work/fuzz.log"; }
# Under -fork=N the final stats are not printed: the last status line gives the count and rate.
status_line=$(grep -E '^#[0-9]+: ' "$work/fuzz.log" | tail -1 || true)
executed=$(stat number_of_executed_units); executed=${executed:-$(echo "$status_line" | sed -E 's/^#([0-9]+):.*/\1/')}
rate=$(stat average_exec_per_sec); rate=${rate:-$(echo "$status_line" | grep -oE 'exec/s: [0-9]+' | grep -oE '[0-9]+' || true)}
kept=$(grep -oE 'corp: [0-9]+' "$work/fuzz.log" | tail -1 | grep -oE '[0-9]+' || echo 0)
findings=$(find "$work/findings" -type f | wc -l)
echo "$entry: ${executed:-0} inputs in $seconds s (${rate:-0}/s), $kept kept," \
     "slowest $(stat slowest_unit_time_sec) s, peak $(stat peak_rss_mb) MB, $findings findings"
if [ "$status" != 0 ] || [ "$findings" -gt 0 ]; then
  grep -E -A25 '^==[0-9]+==ERROR|runtime error|ALARM|out-of-memory|deadly signal|written SQL|writing the SQL|one written|a tree|internal error|well-formed JSON|against itself|disagrees' \
    "$work/fuzz.log" | head -60
  find "$work/findings" -type f | head -3
  exit 1
fi
