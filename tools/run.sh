#!/bin/sh
# Installs what is missing, builds the program and starts it.
#   sh tools/run.sh [ARGUMENT...]   the Qt edition
#   sh tools/run.sh windows         the Windows edition, under Wine
#   sh tools/run.sh web [PORT]      builds the web edition and serves build-web/site/ on localhost
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" = windows ]; then
  sh tools/deps.sh windows
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$(nproc)" --target vedanor
  exec sh cmake/wine_run.sh build-windows/app/vedanor.exe
fi
if [ "${1:-}" = web ]; then
  sh tools/deps.sh web
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$(nproc)"
  exec python3 packaging/web/serve.py build-web/site "${2:-0}"
fi
sh tools/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build-release/app/vedanor "$@"
