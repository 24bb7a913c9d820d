#!/bin/sh
# Checks that the unit suite catches the faults a user would see as wrong
# answers. Each fault below is planted alone in a copy of the tree, the tests
# are rebuilt there incrementally and the suite runs without the end-to-end
# run (ctest -LE e2e); the fault is caught when the suite fails. A fault in a
# rule every edition shares (mutant --everywhere) must also fail the unit
# suite built by mingw-w64 under Wine and by emscripten under node. Prints one
# line a fault and exits non-zero when any was missed, no longer applies to
# the code, or does not build. On a machine of many cores the list is shared
# by a few workers, each with a copy and a build of its own in build-mutants/.
#   sh tools/mutants.sh              # every fault
#   sh tools/mutants.sh coin table   # only those whose name has one of the words
#   sh tools/mutants.sh --places     # only whether every fault still has its place, in seconds
set -eu
cd "$(dirname "$0")/.."
root=$PWD

if [ "${1:-}" = --places ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  lost=0
  mutant() {
    case $1 in --everywhere) shift ;; --edition) shift 4 ;; esac
    name=$1 file=$2
    shift 2
    scope=""
    case $1 in in=*) scope="--in ${1#in=}"; shift ;; esac
    cp "$file" "$tmp/copy"
    # shellcheck disable=SC2086
    if ! why=$(python3 tools/plant_fault.py "$tmp/copy" $scope "$@"); then
      echo "NO LONGER APPLIES  $name ($file): $why"
      lost=$((lost + 1))
    fi
  }
  . tools/mutants.list
  echo "mutants: $lost without a place"
  exit $((lost > 0))
fi
work=$root/build-mutants
cores=$(nproc)

if [ "${1:-}" != --worker ]; then
  started=$(date +%s)
  workers=$((cores / 5))
  [ "$workers" -ge 1 ] || workers=1
  [ "$workers" -le 4 ] || workers=4
  mkdir -p "$work"
  # What a copy holds: the tree as it is, committed or not.
  if git rev-parse --git-dir >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard
  else
    find . -path ./build\* -prune -o -type f -print | sed 's|^\./||'
  fi >"$work/files"
  pids=""
  w=1
  while [ "$w" -le "$workers" ]; do
    sh "$0" --worker "$w" "$workers" "$@" >"$work/results-$w" 2>&1 &
    pids="$pids $!"
    w=$((w + 1))
  done
  failed=0
  for pid in $pids; do wait "$pid" || failed=1; done
  # Each line is "index|text"; the faults come out in the order of the list.
  cat "$work"/results-* | sort -s -n -t '|' -k 1,1 | cut -d '|' -f 2-
  counts=$(cat "$work"/results-* | cut -d '|' -f 2 | cut -c 1-19)
  caught=$(printf '%s\n' "$counts" | grep -c "^caught" || true)
  missed=$(printf '%s\n' "$counts" | grep -c "^MISSED" || true)
  broken=$(printf '%s\n' "$counts" | grep -c -e "^NO LONGER APPLIES" -e "^DOES NOT BUILD" -e "^ERROR" || true)
  echo "mutants: $caught caught, $missed missed, $broken broken, by $workers workers in $(($(date +%s) - started)) s"
  [ "$failed" -eq 0 ] && [ "$missed" -eq 0 ] && [ "$broken" -eq 0 ]
  exit
fi

# A worker: tools/mutants.sh --worker W WORKERS [WORDS...] takes every
# WORKERS-th fault of the list, from the W-th on.
worker=$2
workers=$3
shift 3
only="$*"
jobs=$((cores / workers))
[ "$jobs" -ge 2 ] || jobs=2
src=$work/w$worker/src
bin=$work/w$worker/build

# The copy: only files that changed are copied again, so the build stays
# incremental, and a fault left by an interrupted run is undone.
mkdir -p "$src"
while IFS= read -r file; do
  [ -f "$file" ] || continue
  if ! cmp -s "$file" "$src/$file"; then
    mkdir -p "$src/$(dirname "$file")"
    cp "$file" "$src/$file"
  fi
done <"$work/files"

generator="Unix Makefiles"
if command -v ninja >/dev/null 2>&1; then generator=Ninja; fi
if [ -f "$bin/CMakeCache.txt" ] && ! grep -q "CMAKE_GENERATOR:INTERNAL=$generator\$" "$bin/CMakeCache.txt"; then
  rm -rf "$bin"
fi
# No debug information and light optimisation: quick to link, quick to run.
if ! cmake -S "$src" -B "$bin" -G "$generator" -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS=-O1 -DVEDANOR_WERROR=OFF \
  >"$bin.configure.log" 2>&1; then
  sed 's/^/0|    /' "$bin.configure.log" | tail -n 20
  echo "0|ERROR              worker $worker: the copy does not configure"
  exit 1
fi
tests="ui_tests ui_qt_tests app_tests hexagram_tests numerology_tests dreambook_tests packaging_tests"
build() { cmake --build "$bin" -j "$jobs" --target $tests >"$bin.build.log" 2>&1; }
suite() { ctest --test-dir "$bin" -LE e2e -j "$jobs" --timeout 60 --stop-on-failure >"$bin.test.log" 2>&1; }

# The program, its icons and the fake window manager once, for the tests that run them.
helpers="vedanor vedanor_data_files"
if grep -q '^XcbTest_FOUND:INTERNAL=1$' "$bin/CMakeCache.txt"; then helpers="$helpers fake_window_manager"; fi
if ! cmake --build "$bin" -j "$jobs" --target $helpers >"$bin.build.log" 2>&1 || ! build; then
  tail -n 20 "$bin.build.log" | sed 's/^/0|    /'
  echo "0|ERROR              worker $worker: the unchanged tree does not build"
  exit 1
fi
if ! suite; then
  tail -n 20 "$bin.test.log" | sed 's/^/0|    /'
  echo "0|ERROR              worker $worker: the suite fails on the unchanged tree"
  exit 1
fi

# The unit suite of the Windows and web editions, made on the first fault
# that needs it, from the unchanged tree; one Wine prefix for all workers.
export WINEPREFIX="$work/wine"
editions_ready=false
unit_tests="ui_tests app_tests hexagram_tests numerology_tests dreambook_tests"
edition_build() { cmake --build "$bin-$1" -j "$jobs" --target $unit_tests >"$bin-$1.build.log" 2>&1; }
edition_suite() { ctest --test-dir "$bin-$1" -L unit -j "$jobs" --timeout 120 --stop-on-failure >"$bin-$1.test.log" 2>&1; }
prepare_editions() {
  $editions_ready && return 0
  for edition in windows web; do
    if ! cmake -S "$src" -B "$bin-$edition" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/$edition.cmake" -DCMAKE_BUILD_TYPE= \
      -DCMAKE_CXX_FLAGS=-O1 -DVEDANOR_WERROR=OFF >"$bin-$edition.configure.log" 2>&1 ||
      ! edition_build "$edition" || ! edition_suite "$edition"; then
      tail -n 20 "$bin-$edition.build.log" "$bin-$edition.test.log" 2>/dev/null | sed 's/^/0|    /'
      echo "0|ERROR              worker $worker: the unchanged tree fails its $edition unit suite"
      exit 1
    fi
  done
  editions_ready=true
}
failed_by() { sed -n '/tests FAILED:/{n;p;q}' "$1" | sed 's/^[^-]*- \([^ ]*\).*/\1/'; }
# edition_first EDITION TEST: builds only the program that holds TEST in that
# edition and runs TEST alone; true when it fails there. The test the native
# suite failed on mostly fails on the other compilers too, and one program
# links and runs in a fraction of the whole suite's time.
edition_first() {
  pattern="^$(printf '%s' "$2" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$"
  program=$(ctest --test-dir "$bin-$1" -N -V -R "$pattern" 2>/dev/null |
    sed -n 's/^[0-9]*: Test command: //p' | tr ' ' '\n' | tr -d '"' | grep -m 1 -E '_tests\.(exe|js)$' || true)
  [ -n "$program" ] || return 1
  target=$(basename "$program")
  cmake --build "$bin-$1" -j "$jobs" --target "${target%.*}" >"$bin-$1.build.log" 2>&1 || return 1
  ! ctest --test-dir "$bin-$1" -R "$pattern" --timeout 120 >"$bin-$1.test.log" 2>&1
}

# mutant [--everywhere] NAME FILE [in=DEFINITION] OLD NEW [OLD NEW ...]: one fault of
# tools/mutants.list, planted by tools/plant_fault.py.
index=0
mutant() {
  everywhere=false
  own=""
  case $1 in
    --everywhere) everywhere=true; shift ;;
    --edition) own=$2 own_target=$3 own_tests=$4; shift 4 ;;
  esac
  index=$((index + 1))
  [ $(((index - 1) % workers + 1)) -eq "$worker" ] || return 0
  name=$1
  file=$2
  shift 2
  if [ -n "$only" ]; then
    wanted=false
    for word in $only; do
      case $name in *"$word"*) wanted=true ;; esac
    done
    $wanted || return 0
  fi
  if $everywhere || [ -n "$own" ]; then prepare_editions; fi
  scope=""
  case $1 in in=*) scope="--in ${1#in=}"; shift ;; esac
  # shellcheck disable=SC2086
  if ! why=$(python3 "$root/tools/plant_fault.py" "$src/$file" $scope "$@"); then
    echo "$index|NO LONGER APPLIES  $name ($file): $why; the fault needs a new place"
  elif [ -n "$own" ]; then
    # A fault in one edition's own code: only that edition's tests that catch it,
    # and of a GoogleTest program only the cases after "@".
    own_filter=""
    case $own_tests in *@*) own_filter=${own_tests#*@} own_tests=${own_tests%%@*} ;; esac
    if [ "$own_target" != - ] &&
      ! cmake --build "$bin-$own" -j "$jobs" --target "$own_target" >"$bin-$own.build.log" 2>&1; then
      echo "$index|DOES NOT BUILD     $name ($file)"
      grep -m 3 "error" "$bin-$own.build.log" | sed "s/^/$index|    /"
    elif env ${own_filter:+GTEST_FILTER="$own_filter"} ctest --test-dir "$bin-$own" -R "$own_tests" --no-tests=error \
      --timeout 300 --stop-on-failure >"$bin-$own.test.log" 2>&1; then
      echo "$index|MISSED             $name ($file), by $own_tests on $own"
    else
      on=$(failed_by "$bin-$own.test.log")
      echo "$index|caught             $name, by $own: ${on:-a test that did not finish}"
    fi
  elif ! build; then
    echo "$index|DOES NOT BUILD     $name ($file)"
    grep -m 3 "error" "$bin.build.log" | sed "s/^/$index|    /"
  elif suite; then
    echo "$index|MISSED             $name ($file)"
  else
    by=$(failed_by "$bin.test.log")
    native=$by
    by=${by:-a test that did not finish}
    verdict=caught
    if $everywhere; then
      for edition in windows web; do
        if [ -n "$native" ] && edition_first "$edition" "$native"; then
          by="$by; $edition: $native"
        elif ! edition_build "$edition"; then
          verdict="DOES NOT BUILD    "
          by="$by; not built for $edition"
        elif edition_suite "$edition"; then
          verdict="MISSED            "
          by="$by; missed by the $edition unit suite"
        else
          on=$(failed_by "$bin-$edition.test.log")
          by="$by; $edition: ${on:-a test that did not finish}"
        fi
      done
    fi
    if [ "$verdict" = caught ]; then
      echo "$index|caught             $name, by $by"
    else
      echo "$index|$verdict $name ($file): $by"
    fi
  fi
  cp "$root/$file" "$src/$file"
}

. "$root/tools/mutants.list"
