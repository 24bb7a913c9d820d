#!/bin/sh
# Installs what is missing, builds everything and runs every test: the
# suite, the same suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the fuzz targets for a bounded time.
set -eu
cd "$(dirname "$0")/.."
sh tools/deps.sh test
jobs=$(nproc)

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

if [ -f tools/fuzz.sh ]; then sh tools/fuzz.sh; fi
