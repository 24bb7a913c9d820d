#!/bin/sh
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz, and runs them side by side for a
# bounded time, each from a copy of its seeds in fuzz/corpus/<target>/.
# Fails on any crash, hang, leak, sanitizer report or broken invariant; the
# input that did it is kept in build-fuzz/artifacts/.
#   FUZZ_SECONDS=300 sh tools/fuzz.sh     # a longer run
#   FUZZ_BUILD=build-fuzz-mine sh tools/fuzz.sh   # a build tree of one's own
set -eu
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
build=${FUZZ_BUILD:-build-fuzz}
# Target and the longest input worth trying: a little past what its field
# holds, a few arguments, a text a reader walks at once, two rectangles and a content.
targets="edit_text:128 name_total:64 birth_year:16 command_line:256 text_items:192 placement:64"

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -g" \
  -DVEDANOR_FUZZ=ON -DVEDANOR_TESTS=OFF -DVEDANOR_WERROR=OFF >/dev/null
cmake --build "$build" --target fuzzers -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
artifacts="$PWD/$build/artifacts"
rm -rf "$artifacts"

for entry in $targets; do
  name=${entry%%:*}
  fuzzer="$PWD/$build/fuzz/fuzz_$name"
  mkdir -p "$work/$name/corpus"
  cp fuzz/corpus/"$name"/* "$work/$name/corpus/"
  (
    cd "$work/$name"
    ASAN_OPTIONS=detect_leaks=1:allow_addr2line=1 UBSAN_OPTIONS=print_stacktrace=1 \
      exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="${entry#*:}" -print_final_stats=1 -artifact_prefix="$work/$name/" corpus >log 2>&1
  ) &
  echo $! >"$work/$name/pid"
done

failed=0
for entry in $targets; do
  name=${entry%%:*}
  dir="$work/$name"
  if wait "$(cat "$dir/pid")"; then status=0; else status=$?; fi
  # A report that did not stop the run counts as much as one that did.
  if grep -q -e "==invariant broken==" -e "runtime error:" -e "ERROR: AddressSanitizer" \
    -e "ERROR: LeakSanitizer" -e "ERROR: libFuzzer" "$dir/log" && [ "$status" -eq 0 ]; then status=1; fi
  done_line=$(grep "DONE" "$dir/log" | tail -n 1)
  if [ "$status" = 0 ] && [ -n "$done_line" ]; then
    runs=$(grep "^Done [0-9]* runs in" "$dir/log" | sed 's/^Done \([0-9]*\) runs in \([0-9]*\).*/\1 runs in \2 s/')
    cov=$(echo "$done_line" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
    corp=$(echo "$done_line" | sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p')
    echo "fuzz $name: ok, $runs, coverage $cov, corpus $(ls fuzz/corpus/"$name" | wc -l) -> $corp"
  else
    failed=1
    mkdir -p "$artifacts"
    kept=""
    for f in "$dir"/crash-* "$dir"/leak-* "$dir"/timeout-* "$dir"/oom-*; do
      [ -e "$f" ] || continue
      cp "$f" "$artifacts/$name-${f##*/}"
      kept="$kept $build/artifacts/$name-${f##*/}"
    done
    # The report from its first line on, else the end of the log.
    first=$(grep -n -m 1 -e "==invariant broken==" -e "runtime error:" -e "ERROR:" -e "ALARM:" "$dir/log" | cut -d: -f1)
    echo "---- fuzz $name: log ----"
    if [ -n "$first" ]; then sed -n "$first,\$p" "$dir/log" | head -n 80; else tail -n 40 "$dir/log"; fi
    echo "fuzz $name: FAILED (exit $status)${kept:+; replay: $build/fuzz/fuzz_$name$kept}"
  fi
done
exit "$failed"
