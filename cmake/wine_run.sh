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
exec wine "$exe" "$@"
