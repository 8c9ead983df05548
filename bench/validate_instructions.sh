#!/bin/sh
# Instructions per TPC-H query of parse and of validate_with_schema (all checks, the TPC-H
# schema), counted by callgrind inside the two module functions, and their ratio (the target
# is at most 2). The first round, which also reads and prepares the schema, is taken off by
# running one round and five and keeping the difference.
#
#   bench/validate_instructions.sh <build dir> [python]
set -e
build=$(cd "$1" && pwd)
python=${2:-python3}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for rounds in 1 5; do
  PYTHONPATH="$build/binding" valgrind --tool=callgrind --callgrind-out-file="$out/$rounds.out" --collect-atstart=no \
    --toggle-collect='trelvane::py::(anonymous namespace)::fn_parse(_object*, _object* const*, long, _object*)' \
    --toggle-collect='trelvane::py::(anonymous namespace)::fn_validate_with_schema(_object*, _object* const*, long, _object*)' \
    "$python" "$here/validate_bench.py" --calls "$rounds" >/dev/null 2>&1
done
count() {
  callgrind_annotate --inclusive=yes "$out/$1.out" 2>/dev/null |
    grep -E "::$2\(_object\*, _object\* const\*, long, _object\*\) \[" | awk '{gsub(",", "", $1); print $1}'
}
queries=$(ls "$here/../../shared/corpus/tpch/"*.sql | wc -l)
"$python" -c "
parse = ($(count 5 fn_parse) - $(count 1 fn_parse)) / (4 * $queries)
check = ($(count 5 fn_validate_with_schema) - $(count 1 fn_validate_with_schema)) / (4 * $queries)
print(f'parse (TPC-H, spark)                {parse:10.0f} instructions/query')
print(f'validate_with_schema (all checks)   {check:10.0f} instructions/query')
print(f'ratio                               {check / parse:10.2f}  (target <= 2)')
"
