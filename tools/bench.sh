#!/bin/sh
# Builds the benchmark build (Release, build-bench) and prints Веданор's
# start-up and dream-dialog figures against plain Qt yardsticks, then the
# command benchmarks.
#   sh tools/bench.sh                 all
#   sh tools/bench.sh startup         the start-up and dream-dialog figures only
#   sh tools/bench.sh commands [ARG]  the Google Benchmark program only, ARGs passed on
#   sh tools/bench.sh windows         vedanor.exe's size and start-up under Wine (build-bench-windows)
#   sh tools/bench.sh web [PAIRS]     the web edition in headless Chromium: size, load against the
#                                     floor (target floor_site) and plain HTML, Lighthouse, key to box
# VEDANOR_BENCH_RUNS sets the number of runs of each program (21);
# VEDANOR_BENCH_WM=none runs without a window manager (openbox otherwise);
# VEDANOR_BENCH_CPUS (a taskset list such as 3) pins the X server, the window
# manager and the programs (for web, the browsers: give them 3 or 4 CPUs), and VEDANOR_BENCH_RT=1 runs them all at a real-time
# priority (root only), which steadies the figures on a busy machine.
# VEDANOR_BENCH_WEB_BUILD names the web preset's build folder (build-web), for
# a tree whose build-web another build uses.
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" = web ]; then
  sh tools/deps.sh bench
  web=${VEDANOR_BENCH_WEB_BUILD:-build-web}
  cmake --preset web -B "$web" >/dev/null
  cmake --build "$web" -j "$(nproc)"
  cmake --build "$web" --target floor_site
  pairs=${2:-}
  if [ -n "${VEDANOR_BENCH_CPUS:-}" ]; then set -- taskset -c "$VEDANOR_BENCH_CPUS"; else set --; fi
  exec "$@" /usr/bin/python3 bench/web_bench.py "$web/site" ${pairs:+"$pairs"}
fi
LC_ALL=C  # numbers with a decimal point, for sort and awk
export LC_ALL
what=${1:-all}
if [ "$what" = windows ]; then
  sh tools/deps.sh windows
  cmake -S . -B build-bench-windows --toolchain cmake/windows.cmake -DCMAKE_BUILD_TYPE=Release \
    -DVEDANOR_BACKEND=win32 -DVEDANOR_TESTS=OFF -DVEDANOR_BENCHMARKS=ON -DVEDANOR_STARTUP_PROBE=ON >/dev/null
  cmake --build build-bench-windows -j "$(nproc)" --target vedanor bare_window_win32 bench_launch
  exec /usr/bin/python3 bench/win32/bench.py build-bench-windows "${VEDANOR_BENCH_RUNS:-21}"
fi
case "$what" in
  all | startup | --on-display) [ $# -gt 0 ] && shift ;;
  commands) shift ;;
  *) echo "usage: sh tools/bench.sh [startup | commands [BENCHMARK-ARGUMENT...] | windows | web [PAIRS]]" >&2; exit 2 ;;
esac
runs=${VEDANOR_BENCH_RUNS:-21}
wm=${VEDANOR_BENCH_WM:-openbox}
cpus=${VEDANOR_BENCH_CPUS:-}
rt=${VEDANOR_BENCH_RT:-}
pinned() {
  if [ -n "$rt" ]; then set -- chrt -f 1 "$@"; fi
  if [ -n "$cpus" ]; then taskset -c "$cpus" "$@"; else "$@"; fi
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' INT TERM

# --on-display: the start-up figures, run by this script itself on the private display.
if [ "$what" != --on-display ]; then
  sh tools/deps.sh
  if ! { cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVEDANOR_TESTS=OFF \
    -DVEDANOR_BENCHMARKS=ON -DVEDANOR_STARTUP_PROBE=ON && cmake --build build-bench -j "$(nproc)"; } >"$tmp/build.log" 2>&1; then
    cat "$tmp/build.log" >&2
    exit 1
  fi
fi

# median FILE [DECIMALS]
median() {
  sort -n "$1" | awk -v d="${2:-1}" '{ v[NR] = $1 }
    END { printf "%.*f", d, (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
spread() { sort -n "$1" | awk -v d="${2:-1}" 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.*f-%.*f", d, lo, d, hi }'; }
field() { sed -n "s/.* $1=\([-0-9.]*\).*/\1/p; s/^$1=\([-0-9.]*\).*/\1/p" "$2"; }
# pair-ratios A B: the ratio B/A of each pair of runs, one a line
pair_ratios() { paste "$1" "$2" | awk '{ printf "%.4f\n", $2 / $1 }'; }

# watch OUTPUT [--dialog] PROGRAM: one run under settle_watch, in the same
# small environment for every program: nothing of the caller's Qt, D-Bus or
# accessibility settings reaches it.
watch() {
  out=$1
  shift
  pinned env -i PATH=/usr/bin:/bin HOME="$HOME" LANG=C.UTF-8 DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" \
    XDG_RUNTIME_DIR="$tmp/runtime" timeout 60 build-bench/bench/settle_watch "$@" >>"$out" 2>>"$tmp/stderr.log" ||
    { echo "settle_watch failed on $*:" >&2; cat "$tmp/stderr.log" >&2; exit 1; }
}

# pair A B FLAGS: runs A and B in turn, the order alternating, $runs times each
pair() {
  watch /dev/null $3 "$1"  # a first run of each fills the file cache
  watch /dev/null $3 "$2"
  i=0
  while [ $i -lt "$runs" ]; do
    if [ $((i % 2)) -eq 0 ]; then watch "$tmp/a" $3 "$1"; watch "$tmp/b" $3 "$2"
    else watch "$tmp/b" $3 "$2"; watch "$tmp/a" $3 "$1"; fi
    i=$((i + 1))
  done
}

row='%-22s %9s %15s %7s %9s %8s %9s %9s\n'
startup() {
  mkdir -m 700 "$tmp/runtime"
  rm -f "$tmp/a" "$tmp/b"
  pair build-bench/bench/bare_window build-bench/app/vedanor ""
  for who in a b; do
    field settled-ms "$tmp/$who" >"$tmp/$who.ms"
    field first-ms "$tmp/$who" >"$tmp/$who.first"
    field paints "$tmp/$who" >"$tmp/$who.paints"
    field to-main-ms "$tmp/$who" >"$tmp/$who.main"
    field cpu-ms "$tmp/$who" >"$tmp/$who.cpu"
    field vmhwm-kib "$tmp/$who" | awk '{ printf "%.3f\n", $1 / 1024 }' >"$tmp/$who.mib"
  done
  echo "Start-up: exec to the main window's settled picture (its last drawing before it stays unchanged, read"
  echo "through XDamage), paints per start, peak RSS (VmHWM); medians of $runs runs each, in alternating order,"
  echo "under Xvfb $DISPLAY with ${wm}${cpus:+ on CPUs $cpus}${rt:+ at real-time priority}; Release build in build-bench"
  # shellcheck disable=SC2059
  printf "$row" "" "settled" "(min-max)" "first" "paints" "to main" "CPU ms" "RSS MiB"
  for who in a b; do
    name=$([ $who = a ] && echo "bare Qt window" || echo "vedanor")
    # shellcheck disable=SC2059
    printf "$row" "$name" "$(median "$tmp/$who.ms")" "($(spread "$tmp/$who.ms"))" "$(median "$tmp/$who.first")" \
      "$(spread "$tmp/$who.paints" 0)" "$(median "$tmp/$who.main")" "$(median "$tmp/$who.cpu")" "$(median "$tmp/$who.mib")"
  done
  pair_ratios "$tmp/a.ms" "$tmp/b.ms" >"$tmp/r.ms"
  pair_ratios "$tmp/a.cpu" "$tmp/b.cpu" >"$tmp/r.cpu"
  pair_ratios "$tmp/a.mib" "$tmp/b.mib" >"$tmp/r.mib"
  # shellcheck disable=SC2059
  printf "$row" "ratio, pair by pair" "$(median "$tmp/r.ms" 3)" "($(spread "$tmp/r.ms" 2))" "" "" "" \
    "$(median "$tmp/r.cpu" 3)" "$(median "$tmp/r.mib" 3)"
  # shellcheck disable=SC2059
  printf "$row" "goal" "<= 1.05" "" "" "1" "" "" "<= 1.05"

  rm -f "$tmp/a" "$tmp/b"
  pair build-bench/bench/dream_dialog_stand_in build-bench/app/vedanor --dialog
  for who in a b; do
    field dialog-ms "$tmp/$who" >"$tmp/$who.dialog"
    field dialog-first-ms "$tmp/$who" >"$tmp/$who.dialogfirst"
  done
  pair_ratios "$tmp/a.dialog" "$tmp/b.dialog" >"$tmp/r.dialog"
  echo
  echo "Dream dialog, cold: from the mnemonic key (Alt+В, then С) to the dialog's settled picture with its"
  echo "list, against a plain Qt dialog of the same size with the same 119 words; medians of $runs runs each"
  drow='%-22s %9s %15s %7s\n'
  # shellcheck disable=SC2059
  printf "$drow" "" "settled" "(min-max)" "first"
  # shellcheck disable=SC2059
  printf "$drow" "plain Qt dialog" "$(median "$tmp/a.dialog")" "($(spread "$tmp/a.dialog"))" "$(median "$tmp/a.dialogfirst")"
  # shellcheck disable=SC2059
  printf "$drow" "vedanor" "$(median "$tmp/b.dialog")" "($(spread "$tmp/b.dialog"))" "$(median "$tmp/b.dialogfirst")"
  # shellcheck disable=SC2059
  printf "$drow" "ratio, pair by pair" "$(median "$tmp/r.dialog" 3)" "($(spread "$tmp/r.dialog" 2))" ""
  # shellcheck disable=SC2059
  printf "$drow" "goal" "<= 1.05" "" ""
}

if [ "$what" = --on-display ]; then startup; exit; fi
# A private server on a free display, with its own cookie, and the window manager.
if [ "$what" != commands ]; then
  python3 tests/e2e/session.py --wm "$wm" --auth "$tmp/auth" ${cpus:+--pin "$cpus"} ${rt:+--rt} -- sh "$0" --on-display
fi
if [ "$what" = all ]; then echo; fi
if [ "$what" != startup ]; then build-bench/bench/command_benchmarks "$@"; fi
