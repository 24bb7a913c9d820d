#!/bin/sh
# Installs what is missing, builds the program and starts it.
set -eu
cd "$(dirname "$0")/.."
sh tools/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build-release/app/vedanor "$@"
