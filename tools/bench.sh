#!/bin/sh
# Builds the benchmark build (Release, build-bench) and prints Веданор's
# start-up figures against a bare Qt window, then the command benchmarks.
#   sh tools/bench.sh                 both
#   sh tools/bench.sh startup         the start-up figures only
#   sh tools/bench.sh commands [ARG]  the Google Benchmark program only, ARGs passed on
# VEDANOR_BENCH_RUNS sets the number of start-up runs of each program (15);
# VEDANOR_BENCH_CPUS (a taskset list such as 3) pins Xvfb and both programs,
# which steadies the figures on a busy machine.
set -eu
cd "$(dirname "$0")/.."
LC_ALL=C  # numbers with a decimal point, for sort and awk
export LC_ALL
what=${1:-all}
case "$what" in
  all | startup) [ $# -gt 0 ] && shift ;;
  commands) shift ;;
  *) echo "usage: sh tools/bench.sh [startup | commands [BENCHMARK-ARGUMENT...]]" >&2; exit 2 ;;
esac
runs=${VEDANOR_BENCH_RUNS:-15}
cpus=${VEDANOR_BENCH_CPUS:-}
pinned() { if [ -n "$cpus" ]; then taskset -c "$cpus" "$@"; else "$@"; fi; }

sh tools/deps.sh
tmp=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if ! { cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVEDANOR_TESTS=OFF \
  -DVEDANOR_BENCHMARKS=ON -DVEDANOR_STARTUP_PROBE=ON && cmake --build build-bench -j "$(nproc)"; } >"$tmp/build.log" 2>&1; then
  cat "$tmp/build.log" >&2
  exit 1
fi

# median FILE [DECIMALS]
median() {
  sort -n "$1" | awk -v d="${2:-1}" '{ v[NR] = $1 }
    END { printf "%.*f", d, (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
spread() { sort -n "$1" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.1f-%.1f", lo, hi }'; }
field() { sed -n "s/.* $1=\([-0-9.]*\).*/\1/p" "$2"; }

startup() {
  # A private server on a free display, with its own cookie.
  cookie=$(mcookie)
  : >"$tmp/auth"
  xauth -q -f "$tmp/auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
  set -- Xvfb -displayfd 3 -auth "$tmp/auth" -nolisten tcp -screen 0 1024x768x24
  # taskset execs the server, so $! is the server itself
  if [ -n "$cpus" ]; then set -- taskset -c "$cpus" "$@"; fi
  "$@" 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xvfb_pid=$!
  tries=0
  while ! grep -q '[0-9]' "$tmp/display" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then cat "$tmp/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; fi
    sleep 0.1
  done
  display=":$(tr -dc 0-9 <"$tmp/display")"
  xauth -q -f "$tmp/auth" add "$display" MIT-MAGIC-COOKIE-1 "$cookie"
  mkdir -m 700 "$tmp/runtime"

  # The same small environment for both: nothing of the caller's Qt, D-Bus or
  # accessibility settings reaches either program.
  run() {
    pinned env -i PATH=/usr/bin:/bin HOME="$HOME" LANG=C.UTF-8 DISPLAY="$display" XAUTHORITY="$tmp/auth" \
      XDG_RUNTIME_DIR="$tmp/runtime" timeout 30 build-bench/bench/startup_launch "$1" 2>>"$tmp/stderr.log" |
      grep '^first-paint ' || { echo "no first paint from $1:" >&2; cat "$tmp/stderr.log" >&2; exit 1; }
  }
  bare=build-bench/bench/bare_window
  program=build-bench/app/vedanor
  run "$bare" >/dev/null  # a first run of each fills the file cache
  run "$program" >/dev/null
  i=0
  while [ $i -lt "$runs" ]; do
    run "$bare" >>"$tmp/bare"
    run "$program" >>"$tmp/program"
    i=$((i + 1))
  done

  for who in bare program; do
    field ms "$tmp/$who" >"$tmp/$who.ms"
    field to-main-ms "$tmp/$who" >"$tmp/$who.main"
    field cpu-ms "$tmp/$who" >"$tmp/$who.cpu"
    field vmhwm-kib "$tmp/$who" | awk '{ printf "%.3f\n", $1 / 1024 }' >"$tmp/$who.mib"
  done
  echo "Start-up: process start (exec) to the main window's first paint, and peak RSS (VmHWM);"
  echo "medians of $runs runs each, taken in turn, under Xvfb $display${cpus:+ on CPUs $cpus}; Release build in build-bench"
  row='%-20s %9s %15s %9s %9s %9s %15s\n'
  # shellcheck disable=SC2059
  printf "$row" "" "paint ms" "(min-max)" "to main" "CPU ms" "RSS MiB" "(min-max)"
  for who in bare program; do
    name=$([ $who = bare ] && echo "bare Qt window" || echo "vedanor")
    # shellcheck disable=SC2059
    printf "$row" "$name" "$(median "$tmp/$who.ms")" "($(spread "$tmp/$who.ms"))" "$(median "$tmp/$who.main")" \
      "$(median "$tmp/$who.cpu")" "$(median "$tmp/$who.mib")" "($(spread "$tmp/$who.mib"))"
  done
  awk -v t1="$(median "$tmp/bare.ms" 4)" -v t2="$(median "$tmp/program.ms" 4)" \
    -v c1="$(median "$tmp/bare.cpu" 4)" -v c2="$(median "$tmp/program.cpu" 4)" \
    -v m1="$(median "$tmp/bare.mib" 4)" -v m2="$(median "$tmp/program.mib" 4)" -v row="$row" 'BEGIN {
      printf row, "ratio vedanor/bare", sprintf("%.2f", t2 / t1), "", "", sprintf("%.2f", c2 / c1), sprintf("%.2f", m2 / m1), ""
      printf row, "goal", "<= 1.10", "", "", "", "<= 1.10", "" }'
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}

if [ "$what" != commands ]; then startup; fi
if [ "$what" = all ]; then echo; fi
if [ "$what" != startup ]; then build-bench/bench/command_benchmarks "$@"; fi
