#!/bin/sh
# vedanor.exe's command line under Wine, without a display: --help and
# --version answer on standard output with code 0, anything else is refused
# on standard error with code 2, a Cyrillic argument named as typed.
#   command_line_test.sh WINE_RUN PROGRAM VERSION
wine_run="$1" program="$2" version="$3"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY LANG=C.UTF-8 sh "$wine_run" "$program" "$@" >"$tmp/out" 2>"$tmp/err"
  code=$?
}
fail() { printf "FAIL %s\n" "$*"; status=1; }
expect() {  # CODE STREAM TEXT WHAT
  [ "$code" -eq "$1" ] || fail "$4: exit code $code, not $1"
  grep -qF -- "$3" "$tmp/$2" || fail "$4: std$2 lacks \"$3\": $(cat "$tmp/$2")"
}
for help in --help -h; do
  run "$help"
  expect 0 out "Использование: vedanor.exe [ПАРАМЕТР]" "$help"
  expect 0 out "-v, --version" "$help"
  [ ! -s "$tmp/err" ] || fail "$help: something on stderr"
done
for v in --version -v; do
  run "$v"
  expect 0 out "Веданор $version" "$v"
done
run --bogus
expect 2 err "неизвестный параметр «--bogus»" "--bogus"
[ ! -s "$tmp/out" ] || fail "--bogus: something on stdout"
run "сон.txt"
expect 2 err "лишний аргумент «сон.txt»" "a file name"
# What a terminal would obey is quoted escaped, not sent to it.
run "$(printf 'a\033]0;pwn\007')"
expect 2 err '«a\e]0;pwn\x07»' "an escape sequence in an argument"
if grep -q "$(printf '\033')" "$tmp/err"; then fail "an escape sequence in an argument: ESC printed as it is"; fi
exit $status
