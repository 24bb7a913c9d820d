#!/bin/sh
# The main window's frame fit under window managers that answer the frame
# question before mapping, that stay silent, that do not know it, and under
# none (also after one has ended and left its list behind): the outer frame
# always comes out 450 x 250 at 175, 180, and where the frame is known before
# mapping the window maps at its final size and is never resized.
#   frame_fit_test.sh PROGRAM FAKE_WINDOW_MANAGER
set -u
program=$1
wm=$2
# The cases run on a private X server of their own, without a window manager of its own.
if [ "${3:-}" != --on-display ]; then
  exec python3 "$(dirname "$0")/../e2e/session.py" -- sh "$0" "$program" "$wm" --on-display
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/runtime"

failed=0
# expect MODE LINE: frames of 7, 9, 30 and 11 px (left, right, top, bottom) leave a 434 x 209 client
expect() {
  got=$(env -i PATH=/usr/bin:/bin HOME=/tmp LANG=C.UTF-8 DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$tmp/runtime" \
    timeout 30 "$wm" "$1" 7 9 30 11 "$program" 2>"$tmp/stderr")
  if [ "$got" = "$2" ]; then
    echo "ok   $1: $got"
  else
    echo "FAIL $1: got '$got', expected '$2'"
    cat "$tmp/stderr"
    failed=1
  fi
}
# The question goes out in every case (nobody else takes it up); only a live
# window manager that lists it is waited for.
expect answer "asked=1 mapped=434x209 after-map=none final=434x209 frame-at=175,180"
expect silent "asked=1 mapped=450x250 after-map=434x209 final=434x209 frame-at=175,180"
expect old "asked=1 mapped=450x250 after-map=434x209 final=434x209 frame-at=175,180"
expect none "asked=1 mapped=450x250 after-map=none final=450x250 frame-at=175,180"
expect gone "asked=1 mapped=450x250 after-map=none final=450x250 frame-at=175,180"
exit $failed
