#!/bin/sh
# Runs a cross-built test program under Wine, in a prefix beside the program
# (WINEPREFIX, set by the test or made here in the build tree), never ~/.wine.
set -eu
exe=$1
shift
if [ -z "${WINEPREFIX:-}" ]; then
  dir=$(cd "$(dirname "$exe")" && pwd)
  # The build tree's top: where CMakeCache.txt is.
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ "$dir" != / ] || { echo "wine_run.sh: $exe is not in a build tree" >&2; exit 2; }
  WINEPREFIX=$dir/wine
fi
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The first run makes the prefix; runs side by side wait for it.
if [ ! -f "$WINEPREFIX/.made" ]; then
  mkdir -p "$WINEPREFIX"
  flock "$WINEPREFIX.lock" sh -c '[ -f "$WINEPREFIX/.made" ] || { wineboot -i >/dev/null 2>&1 && wineserver -w && touch "$WINEPREFIX/.made"; }'
fi
# A wine that dies before its program can have started (seen once in a newly
# made prefix, its first server still going down) gets one more try; a
# program that runs and fails takes longer than that and is not run again.
started=$(date +%s%N)
code=0
wine "$exe" "$@" || code=$?
if [ "$code" -ne 0 ] && [ $(($(date +%s%N) - started)) -lt 200000000 ]; then exec wine "$exe" "$@"; fi
exit "$code"
