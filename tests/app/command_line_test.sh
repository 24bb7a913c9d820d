#!/bin/sh
# --help and --version answer without a display, and fail when they cannot
# write; a wrong option is refused once Qt has taken its own options out, here
# on the offscreen platform, before any window: what is printed where, and the
# exit code.
#   command_line_test.sh PROGRAM VERSION
program="$1" version="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/runtime"
status=0

# run ARGUMENT...: fills $code, $tmp/out and $tmp/err; no display
run() {
  env -i PATH=/usr/bin:/bin HOME="$tmp" LANG=C.UTF-8 "$program" "$@" >"$tmp/out" 2>"$tmp/err"
  code=$?
}
# the same with the toolkit able to start
run_offscreen() {
  env -i PATH=/usr/bin:/bin HOME="$tmp" LANG=C.UTF-8 XDG_RUNTIME_DIR="$tmp/runtime" QT_QPA_PLATFORM=offscreen \
    "$program" "$@" >"$tmp/out" 2>"$tmp/err"
  code=$?
}
fail() { printf "FAIL %s\n" "$*"; status=1; }
expect_code() { [ "$code" -eq "$1" ] || fail "$2: exit code $code, not $1"; }
expect_empty() { [ ! -s "$tmp/$1" ] || fail "$2: something on std$1: $(cat "$tmp/$1")"; }
expect_line() { grep -qF -- "$1" "$tmp/$2" || fail "$3: std$2 lacks \"$1\""; }

for help in --help -h; do
  run "$help"
  expect_code 0 "$help"
  expect_empty err "$help"
  expect_line "Использование: vedanor" out "$help"
  expect_line "-h, --help" out "$help"
  expect_line "-v, --version" out "$help"
  expect_line "-platform" out "$help"
done

for v in --version -v; do
  run "$v"
  expect_code 0 "$v"
  expect_empty err "$v"
  [ "$(cat "$tmp/out")" = "Веданор $version" ] || fail "$v: printed \"$(cat "$tmp/out")\", not \"Веданор $version\""
done

for answer in --help --version; do
  run "$answer"
  # Standard output closed: nowhere to write at all.
  env -i PATH=/usr/bin:/bin HOME="$tmp" LANG=C.UTF-8 "$program" "$answer" >&- 2>"$tmp/err"
  code=$?
  [ "$code" -ne 0 ] || fail "$answer with standard output closed: exit code 0"
  expect_line "vedanor: не удаётся записать" err "$answer with standard output closed"
  env -i PATH=/usr/bin:/bin HOME="$tmp" LANG=C.UTF-8 "$program" "$answer" >/dev/full 2>"$tmp/err"
  code=$?
  [ "$code" -ne 0 ] || fail "$answer >/dev/full: exit code 0"
  expect_line "vedanor: не удаётся записать" err "$answer >/dev/full"
done

# The program's own options refuse a value before anything starts.
for wrong in --help=yes -v=1; do
  run "$wrong"
  expect_code 2 "$wrong"
  expect_empty out "$wrong"
  expect_line "vedanor: неизвестный параметр «$wrong»" err "$wrong"
done

for wrong in --frobnicate -z --help=yes --platform=offscreen; do
  run_offscreen "$wrong"
  expect_code 2 "$wrong"
  expect_empty out "$wrong"
  [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "$wrong: not one line on stderr: $(cat "$tmp/err")"
  expect_line "vedanor: неизвестный параметр «$wrong»" err "$wrong"
  expect_line "vedanor --help" err "$wrong"
done

# Qt takes its own options, values and all; what is left is named.
run_offscreen -style fusion -reverse --bogus -qwindowtitle x file.txt
expect_code 2 "Qt's options around a wrong one"
expect_line "«--bogus»" err "Qt's options around a wrong one"
run_offscreen -style
expect_code 2 "-style without a value"
expect_line "«-style»" err "-style without a value"
run_offscreen -platform offscreen notes.txt
expect_code 2 "a file name"
expect_line "«notes.txt»" err "a file name"

# A refusal quotes the argument with what a terminal would obey escaped,
# before the toolkit starts and after.
esc=$(printf '\033') bel=$(printf '\007') csi=$(printf '\302\233') bad=$(printf '\377')
for stage in run run_offscreen; do
  for wrong in "a${esc}]0;pwn${bel}" "--help=${csi}2J${bad}"; do
    [ "$stage" = run ] && [ "${wrong#--help=}" = "$wrong" ] && continue
    "$stage" "$wrong"
    expect_code 2 "$stage with a control in the argument"
    if grep -q -e "$esc" -e "$bel" -e "$csi" -e "$bad" "$tmp/err"; then
      fail "$stage: a control or a stray byte printed as it is: $(cat -v "$tmp/err")"
    fi
  done
done
run_offscreen "a${esc}]0;pwn${bel}"
expect_line '«a\e]0;pwn\x07»' err "an escape sequence in a file name"
run "--help=${csi}2J${bad}"
expect_line '«--help=\x9b2J\xff»' err "a C1 control and a stray byte in a value"

[ "$status" -eq 0 ] && echo "--help, --version and wrong options answer as they should"
exit "$status"
