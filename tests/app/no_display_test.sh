#!/bin/sh
# When the toolkit cannot open a window the program says why in one line,
# with Qt's own reason, and exits 1 instead of the toolkit's abort.
#   no_display_test.sh PROGRAM XCB_PLUGIN
program="$1" xcb_plugin="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/runtime"

# A Wayland session whose Qt lacks the Wayland plugin: a copy of the program
# beside a qt.conf whose plugin folder has the X11 plugin alone.
mkdir -p "$tmp/lacking/plugins/platforms"
cp "$program" "$tmp/lacking/vedanor"
ln -s "$xcb_plugin" "$tmp/lacking/plugins/platforms/"
printf '[Paths]\nPlugins=%s/lacking/plugins\n' "$tmp" >"$tmp/lacking/qt.conf"

status=0
# case: what to run | what the line must say
check() {
  name=$1 must=$2
  shift 2
  err=$(env -i PATH=/usr/bin:/bin HOME="$tmp" XDG_RUNTIME_DIR="$tmp/runtime" "$@" 2>&1 >/dev/null)
  code=$?
  lines=$(printf '%s\n' "$err" | wc -l)
  problem=""
  [ "$code" -eq 1 ] || problem="exit code $code, not 1"
  [ "$lines" -eq 1 ] || problem="$problem; $lines lines on stderr, not one"
  case "$err" in "vedanor: не удаётся открыть окно: "*"$must"*) ;; *) problem="$problem; the line does not say: $must" ;; esac
  case "$err" in *"Запустите её в графическом сеансе"*"QT_QPA_PLATFORM"*"Причина, по словам Qt: "*) ;;
    *) problem="$problem; the line does not say in Russian what to do before Qt's reason" ;; esac
  case "$err" in *"is DISPLAY or WAYLAND_DISPLAY set"*) problem="$problem; it guesses instead of passing Qt's reason on" ;; esac
  if [ -n "$problem" ]; then echo "FAIL $name: $problem"; echo "  stderr: $err"; status=1; else echo "ok   $name: $err"; fi
}

check "no display at all" "could not connect to display" "$program"
check "an X display that is not there" "could not connect to display :97" "$program" -display :97
check "a platform Qt does not have" 'Could not find the Qt platform plugin "bogus"' env QT_QPA_PLATFORM=bogus "$program"
check "the same asked on the command line" 'Could not find the Qt platform plugin "bogus"' "$program" -platform bogus
check "Wayland without its plugin, no X" 'Could not find the Qt platform plugin "wayland"' \
  env WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland "$tmp/lacking/vedanor"
exit "$status"
