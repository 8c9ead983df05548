#!/usr/bin/env bash
# Installs the build dependencies (Debian packages), builds the package and installs it into
# .venv, a virtual environment that also sees Debian's Python packages (pytest).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ pkg-config meson ninja-build python3-dev python3-venv python3-mesonpy python3-pytest
          libgtest-dev nlohmann-json3-dev)
# -- Real database engines for the transpile tests, which start and stop them themselves --
packages+=(postgresql mariadb-server python3-psycopg2 python3-pymysql)
# -- end of database engines --
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

[ -x .venv/bin/python ] || /usr/bin/python3 -m venv --system-site-packages .venv
# pip reuses this build directory, so later installs rebuild incrementally.
[ -f build/build.ninja ] || meson setup build
.venv/bin/pip install --quiet --no-build-isolation --config-settings builddir=build .
