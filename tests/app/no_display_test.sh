#!/bin/sh
# Without a display the program says so in one line and exits non-zero,
# instead of the toolkit's abort.
program="$1"
err=$(env -i PATH=/usr/bin:/bin HOME=/tmp XDG_RUNTIME_DIR=/tmp "$program" 2>&1 >/dev/null)
code=$?
lines=$(printf '%s\n' "$err" | wc -l)
echo "exit $code, stderr: $err"
[ "$code" -eq 1 ] || { echo "expected exit code 1"; exit 1; }
[ "$lines" -eq 1 ] || { echo "expected one line on stderr, got $lines"; exit 1; }
case "$err" in vedanor:*display*) ;; *) echo "the line does not say there is no display"; exit 1 ;; esac
