#!/bin/sh
# Builds the Debian package and proves it on a fresh Debian 12: a throwaway
# minbase root from debootstrap, `apt-get install ./vedanor_*.deb` in it
# (without recommends, so the package's own dependencies must suffice), then
# the program started under Xvfb by the Exec line of its installed desktop
# entry, its main window found by name and photographed. Slow (a few
# minutes, mostly debootstrap) and needs root and the network, so
# tools/test.sh does not run it.
#
#   sh packaging/check-deb.sh [BUILD_DIR]     (default build-deb)
# leaves BUILD_DIR/vedanor_<version>_<arch>.deb, check-deb-screenshot.png
# and check-deb-program.log.
set -eu
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then exec sudo sh "$0" "$@"; fi
start=$(date +%s)
build=${1:-build-deb}
mirror=http://deb.debian.org/debian
id=ru.vedanor.Vedanor

sh tools/deps.sh
if ! command -v debootstrap >/dev/null; then
  env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEDANOR_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/vedanor_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/vedanor_*.deb)
echo "== built $deb"
dpkg-deb --field "$deb" Package Version Depends

root=$(mktemp -d /var/tmp/vedanor-deb.XXXXXX)
chmod 755 "$root"  # as a root directory is; apt's own user must get in
mounted=""
cleanup() {
  for m in $mounted; do umount "$root/$m" 2>/dev/null || umount -l "$root/$m" || true; done
  # Never delete through a mount that is still there.
  if grep -q " $root/" /proc/mounts; then
    echo "left $root in place: still mounted" >&2
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

log="$build/check-deb-steps.log"
: >"$log"
# A long step's output goes to the log, and its end to the screen if it fails.
quietly() {
  "$@" >>"$log" 2>&1 || { status=$?; tail -20 "$log"; echo "failed: $*  (whole output: $log)"; return "$status"; }
}

echo "== debootstrap bookworm (minbase) into $root"
quietly debootstrap --variant=minbase bookworm "$root" "$mirror"
# Unmounted in the reverse order by cleanup.
mount -t proc proc "$root/proc"; mounted="proc $mounted"
mount -t sysfs sysfs "$root/sys"; mounted="sys $mounted"
mount --bind /dev "$root/dev"; mounted="dev $mounted"
mount --bind /dev/pts "$root/dev/pts"; mounted="dev/pts $mounted"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"

in_root() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

echo "== apt-get install ./$(basename "$deb")"
quietly in_root apt-get update
quietly in_root sh -c "cd /tmp && apt-get install -y --no-install-recommends ./$(basename "$deb")"
# shellcheck disable=SC2016  # dpkg-query's fields, not the shell's
in_root dpkg-query -W -f '${Package} ${Version} ${Status}\n' vedanor

# Before anything else is installed: every library of the program and of
# Qt's X11 plugin is there, and the fonts it names are the ones it gets.
# shellcheck disable=SC2016  # expanded inside the root
in_root sh -eu -c '
  plugin=$(dpkg -L libqt6gui6 | grep "/platforms/libqxcb.so$")
  missing=$(ldd /usr/bin/vedanor "$plugin" | grep "not found" || true)
  [ -z "$missing" ] || { echo "missing libraries: $missing"; exit 1; }
  for family in "Nimbus Mono PS:bold:italic" "DejaVu Sans"; do
    got=$(fc-match -f "%{family}" "$family")
    echo "font $family -> $got"
    case "$got" in "${family%%:*}"*) ;; *) echo "font $family is missing"; exit 1 ;; esac
  done'

echo "== Xvfb, the desktop entry's Exec line, the main window"
quietly in_root apt-get install -y --no-install-recommends xvfb xauth xdotool imagemagick
cat >"$root/tmp/run-entry.sh" <<EOF
set -eu
entry=/usr/share/applications/$id.desktop
EOF
cat >>"$root/tmp/run-entry.sh" <<'EOF'
exec_line=$(sed -n 's/^Exec=//p' "$entry")
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
echo "Exec=$exec_line"
Xvfb :7 -screen 0 800x600x24 -nolisten tcp 2>/dev/null &
xvfb=$!
app=""
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
export DISPLAY=:7
tries=0
until xdotool getmouselocation >/dev/null 2>&1; do
  tries=$((tries + 1)); [ "$tries" -lt 100 ] || { echo "Xvfb did not start"; exit 1; }; sleep 0.1
done
cd /tmp
sh -c "exec $exec_line" 2>/tmp/program.log &
app=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^ Веданор for Windows$' || true)
window=${window%%[!0-9]*}
[ -n "$window" ] || { echo "no window named \" Веданор for Windows\""; cat /tmp/program.log; exit 1; }
echo "window $window: \"$(xdotool getwindowname "$window")\""
xdotool search --class "^$wm_class\$" | grep -qx "$window" ||
  { echo "the window's class is not StartupWMClass=$wm_class"; exit 1; }
sleep 1  # let the banner be painted
import -window root /tmp/screenshot.png
kill -0 "$app" || { echo "the program ended by itself"; exit 1; }
EOF
in_root sh /tmp/run-entry.sh
cp "$root/tmp/screenshot.png" "$build/check-deb-screenshot.png"
cp "$root/tmp/program.log" "$build/check-deb-program.log"
echo "== passed in $(($(date +%s) - start)) s; screenshot: $build/check-deb-screenshot.png"
