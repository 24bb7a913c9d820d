#!/bin/sh
# Installs what is missing, builds everything and runs every test: the
# suite, the unit suite built by mingw-w64 and run under Wine and built by
# emscripten and run under node, the unit suite built with clang, the same suite under AddressSanitizer
# and UndefinedBehaviorSanitizer, and the fuzz targets for a bounded time.
set -eu
cd "$(dirname "$0")/.."
sh tools/deps.sh test
jobs=$(nproc)

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

# The unit suite on the other editions' compilers, every test of it on each.
unit_tests() { ctest --test-dir "$1" -N -L unit | sed -n 's/^Total Tests: //p'; }
native=$(unit_tests build)
for edition in windows web; do
  cmake --preset "$edition" >/dev/null
  cmake --build --preset "$edition" -j "$jobs"
  ctest --preset "$edition" -L unit -j "$jobs"
  ran=$(unit_tests "build-$edition")
  if [ "$ran" != "$native" ]; then
    echo "the unit suite has $native tests natively but $ran on $edition" >&2
    exit 1
  fi
done
# The web backend's own tests under node, and the site in headless Chromium,
# online and then offline.
ctest --preset web -LE unit

# Every file must build with clang too; the fuzz build and clang-tidy use it.
cmake -S . -B build-clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= -DVEDANOR_WERROR=ON >/dev/null
cmake --build build-clang -j "$jobs"
ctest --test-dir build-clang -LE e2e -j "$jobs" --output-on-failure

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

if [ -f tools/fuzz.sh ]; then sh tools/fuzz.sh; fi
