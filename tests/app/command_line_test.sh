#!/bin/sh
# --help, --version and a wrong option answer without a display: what is
# printed where, and the exit code.
#   command_line_test.sh PROGRAM VERSION
program="$1" version="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0

# run ARGUMENT...: fills $code, $tmp/out and $tmp/err
run() {
  env -i PATH=/usr/bin:/bin HOME="$tmp" LANG=C.UTF-8 "$program" "$@" >"$tmp/out" 2>"$tmp/err"
  code=$?
}
fail() { echo "FAIL $*"; status=1; }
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

for wrong in --frobnicate -z --help=yes; do
  run "$wrong"
  expect_code 2 "$wrong"
  expect_empty out "$wrong"
  [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "$wrong: not one line on stderr: $(cat "$tmp/err")"
  expect_line "vedanor: неизвестный параметр «$wrong»" err "$wrong"
  expect_line "vedanor --help" err "$wrong"
done

run -style
expect_code 2 "-style without a value"
expect_line "«-style»" err "-style without a value"
run notes.txt
expect_code 2 "a file name"
expect_line "«notes.txt»" err "a file name"

[ "$status" -eq 0 ] && echo "--help, --version and wrong options answer as they should"
exit "$status"
