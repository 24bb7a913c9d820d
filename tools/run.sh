#!/bin/sh
# Installs what is missing, builds the program and starts it.
#   sh tools/run.sh [ARGUMENT...]   the Qt edition
#   sh tools/run.sh windows         the Windows edition, under Wine
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" = windows ]; then
  sh tools/deps.sh windows
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$(nproc)" --target vedanor
  exec sh cmake/wine_run.sh build-windows/app/vedanor.exe
fi
sh tools/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build-release/app/vedanor "$@"
