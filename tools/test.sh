#!/bin/sh
# Installs what is missing, builds everything and runs every test: the
# suite; the unit suite built by mingw-w64 and run under Wine and built by
# emscripten and run under node, with each edition's own tests; the suite
# built with clang and its code read by clang-tidy; the suite under
# AddressSanitizer and UndefinedBehaviorSanitizer; the fuzz targets for a
# bounded time. One line a step; each step's whole output is kept in
# build-logs/<step>.log, and a failing step shows the end of its log.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)
logs=build-logs
rm -rf "$logs"
mkdir -p "$logs"
VEDANOR_DEPS_LOG=$logs/deps.log sh tools/deps.sh test
started=$(date +%s)

# What a step's log says in one line: a test run's count, or nothing.
summary() {
  sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests failed out of \([0-9]*\)$/\2 tests, \1 failed/p' "$1" | tail -n 1
  skipped=$(grep -c '(Skipped)$' "$1" || true)
  [ "$skipped" -eq 0 ] || echo "$skipped skipped"
  sed -n 's/^\(fuzz [a-z_]*: ok\), \([0-9]*\) runs .*/\1 (\2 runs)/p; s/^summary: //p' "$1"
}

# step NAME COMMAND...: runs the command with its output in the step's log.
step() {
  name=$1
  shift
  printf '%-28s' "$name"
  t0=$(date +%s)
  if "$@" >"$logs/$name.log" 2>&1; then
    printf '%5s s  %s\n' "$(($(date +%s) - t0))" "$(summary "$logs/$name.log" | paste -s -d ';' - | sed 's/;/; /g')"
  else
    printf '%5s s  FAILED\n' "$(($(date +%s) - t0))"
    tail -n 60 "$logs/$name.log" | sed 's/^/    /'
    echo "the whole output: $logs/$name.log"
    exit 1
  fi
}

build() { cmake --preset "$1" && cmake --build --preset "$1" -j "$jobs"; }
unit_count() { ctest --test-dir "$1" -N -L unit | sed -n 's/^Total Tests: //p'; }
# The unit suite is the same on every edition's compiler, test for test.
same_unit_suite() {
  native=$(unit_count build)
  for edition in windows web; do
    ran=$(unit_count "build-$edition")
    [ "$ran" = "$native" ] || { echo "the unit suite has $native tests natively, $ran on $edition" >&2; return 1; }
  done
  echo "summary: $native unit tests on each"
}
clang_build() {
  cmake -S . -B build-clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= -DVEDANOR_WERROR=ON \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON && cmake --build build-clang -j "$jobs"
}
# The checks of .clang-tidy over the program's own code; any finding fails.
tidy() {
  run-clang-tidy -quiet -j "$jobs" -p build-clang "$PWD/(app|ui|hexagram|numerology|dreambook|resources)/"
}

# Every program the tests run comes from what deps.sh installs or a minimal Debian 12 has.
step "tools installed" python3 tools/check_tools.py
step "build (Debug, Qt)" build default
step "suite, end to end incl." ctest --preset default -j "$jobs"
step "build windows (mingw-w64)" build windows
step "unit suite under Wine" ctest --preset windows -L unit -j "$jobs"
# Its backend, the real program end to end and its packages, under Wine on private X servers.
step "Windows edition" ctest --test-dir build-windows -L win32 --output-on-failure
step "build web (emscripten)" build web
step "unit suite under node" ctest --preset web -L unit -j "$jobs"
# Its backend's own tests under node, and the site in headless Chromium, online and then offline.
step "web edition" ctest --preset web -LE unit
step "same unit suite on all three" same_unit_suite
step "build with clang" clang_build
step "suite built with clang" ctest --test-dir build-clang -LE e2e -j "$jobs" --output-on-failure
step "clang-tidy" tidy
step "build with sanitizers" build sanitize
# The screen-reader run times what Orca says against the keys; a program slowed
# down by the sanitizers only tells how slow it is (the suite above runs it).
step "suite under sanitizers" ctest --preset sanitize -j "$jobs" -E '^vedanor_orca$'
step "fuzz targets" sh tools/fuzz.sh
echo "every step passed in $(($(date +%s) - started)) s; the logs are in $logs/"
