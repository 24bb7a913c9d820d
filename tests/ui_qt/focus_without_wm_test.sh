#!/bin/sh
# Without a window manager nobody hands the keyboard back when a box or
# dialog closes: the program takes it back to the window under it, so the
# next Alt+П still opens the menu.
#   focus_without_wm_test.sh PROGRAM
set -u
program=$1
# On a private X server of its own, in a process space of its own, with no window manager.
if [ "${2:-}" != --on-display ]; then
  exec python3 "$(dirname "$0")/../e2e/session.py" -- sh "$0" "$program" --on-display
fi
tmp=$(mktemp -d)
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -m 700 "$tmp/runtime"
setxkbmap -layout ru
XDG_RUNTIME_DIR="$tmp/runtime" "$program" >"$tmp/program.log" 2>&1 &
program_pid=$!
# until_windows N WHAT [SECONDS]: until the program has N visible windows, within SECONDS (10)
until_windows() {
  end=$(($(date +%s) + ${3:-10}))
  while [ "$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | wc -l)" -ne "$1" ]; do
    if [ "$(date +%s)" -ge "$end" ]; then echo "FAIL: $2"; cat "$tmp/program.log"; exit 1; fi
    sleep 0.1
  done
}
# A build under the sanitizers on a busy machine takes a while to start.
until_windows 1 "the main window did not show" 40
main=$(xdotool search --onlyvisible --pid "$program_pid" | head -1)
xdotool windowfocus --sync "$main"
for round in 1 2; do
  xdotool key alt+Cyrillic_pe
  sleep 0.3
  xdotool key Cyrillic_o
  until_windows 2 "round $round: Alt+П, О did not open «О программе»"
  sleep 0.2
  xdotool key Return
  until_windows 1 "round $round: Enter did not close «О программе»"
  sleep 0.3
  focus=$(xdotool getwindowfocus)
  if [ "$focus" != "$main" ]; then echo "FAIL: round $round: the keyboard is with window $focus, not the main window $main"; exit 1; fi
  echo "ok   round $round: the keyboard is back with the main window"
done
