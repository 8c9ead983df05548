#!/usr/bin/env bash
# Installs the build dependencies (Debian packages), builds the package and installs it into
# .venv, a virtual environment that also sees Debian's Python packages (pytest), and builds the
# sanitizer tree beside it; DuckDB, for the engine tests, goes into .engines/duckdb.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ pkg-config meson ninja-build python3-dev python3-venv python3-mesonpy python3-pytest
          python3-pytest-xdist libgtest-dev nlohmann-json3-dev python3-jsonschema)
# -- Real database engines for the transpile tests, which start and stop them themselves --
packages+=(postgresql mariadb-server python3-psycopg2 python3-pymysql)
# -- The sanitizer build: clang, its runtimes (AddressSanitizer, UndefinedBehaviorSanitizer and
# libFuzzer are all in libclang-rt-19-dev) and llvm-symbolizer for readable reports. Without
# their recommends (the LLVM development files and tools), which this build does not use. --
sanitizer_packages=(clang-19 libclang-rt-19-dev llvm-19)
missing() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
missing_packages=($(missing "${packages[@]}"))
missing_sanitizer_packages=($(missing "${sanitizer_packages[@]}"))
# -- DuckDB for the transpile tests: Debian has none, so its Node.js client, one exact version
# in .engines/duckdb, which tests/python/engines/duckdb_worker.mjs loads. An existing node is kept. --
DUCKDB_NODE_API=2.0.0-r.1
command -v node > /dev/null && command -v npm > /dev/null || missing_packages+=(nodejs npm)
if [ $(( ${#missing_packages[@]} + ${#missing_sanitizer_packages[@]} )) -gt 0 ]; then
  sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq
  install=($sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq)
  [ ${#missing_packages[@]} = 0 ] || "${install[@]}" "${missing_packages[@]}"
  [ ${#missing_sanitizer_packages[@]} = 0 ] || "${install[@]}" --no-install-recommends "${missing_sanitizer_packages[@]}"
fi

# ---- DuckDB and PostgreSQL's parser ----------------------------------------------------------
# Each installed again only when the pinned version is not the one there. PostgreSQL's own parser
# (its grammar compiled to WebAssembly) is the tests' oracle for PostgreSQL text the module writes.
PGSQL_PARSER=17.5.0
install_pinned() {  # DIR PACKAGE VERSION
  grep -qs "\"version\": \"$3\"" "$1/node_modules/$2/package.json" && return
  mkdir -p "$1"
  [ -f "$1/package.json" ] || echo '{"private": true}' > "$1/package.json"
  npm install --prefix "$1" --no-audit --no-fund --save-exact --silent "$2@$3"
}
install_pinned .engines/duckdb @duckdb/node-api "$DUCKDB_NODE_API"
install_pinned .engines/pgsql-parser @pgsql/parser "$PGSQL_PARSER"

# ---- sanitizer build ------------------------------------------------------------------------
# build-sanitize/: the library, the binding, the C++ tests and the fuzz drivers compiled by
# clang with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage hooks, so that
# one build serves both the tests (dev/test.sh) and the fuzzers (dev/fuzz.sh). As cheap as it can
# be: -O1 (what the sanitizers need to stay fast), no debug information (reports name functions
# through the symbol table), and the common headers precompiled once per program. It compiles in
# the background while the normal build below runs: one job per GB of free memory in all, three
# in five of them here, since this tree takes longer.
# A tree set up otherwise (by another compiler, or before the headers were precompiled) is set
# up again.
grep -qs "precompiled_headers = true" build-sanitize/meson-private/cmd_line.txt || rm -rf build-sanitize
[ -f build-sanitize/build.ninja ] ||
  CXX=clang++-19 meson setup build-sanitize -Db_sanitize=address,undefined -Db_lundef=false -Doptimization=1 \
    -Ddebug=false -Dfuzzing=true -Dprecompiled_headers=true -Dcpp_args="['-fno-sanitize-recover=undefined']" > /dev/null
jobs=$(awk -v cores="$(nproc)" '/MemAvailable/ { j = int($2 / 1048576); print (j < 2 ? 2 : (j > 2 * cores ? 2 * cores : j)) }' /proc/meminfo)
sanitize_jobs=$(( jobs * 3 / 5 ))
meson compile -C build-sanitize -j "$sanitize_jobs" > build-sanitize/compile.log 2>&1 &
sanitize_build=$!
# ---- end of sanitizer build -----------------------------------------------------------------

[ -x .venv/bin/python ] || /usr/bin/python3 -m venv --system-site-packages .venv
# pip reuses this build directory, so later installs rebuild incrementally.
[ -f build/build.ninja ] || meson setup build
.venv/bin/pip install --quiet --no-build-isolation --config-settings builddir=build \
  --config-settings compile-args=-j$((jobs - sanitize_jobs)) .

wait "$sanitize_build" || { tail -40 build-sanitize/compile.log; exit 1; }
