#!/bin/sh
# Builds the Debian package as the README does and proves it: lintian
# (--pedantic) finds no error or warning in it; a second build from scratch
# gives the same bytes; it holds what a Debian game must (copyright,
# changelog, manual pages, every icon size) and its program is hardened and
# stripped; installed into a fresh Debian 12 (a minbase root from
# debootstrap, `apt-get install ./vedanor_*.deb` without recommends, so the
# package's own dependencies must suffice) it answers --version and --help,
# has Qt's Russian texts, and starts under Xvfb by the Exec line of its
# desktop entry, its main window found by name and photographed. Needs root
# and the network; about two minutes, most of it debootstrap. .ci/run runs
# it after the test command.
#
#   sh packaging/check-deb.sh [BUILD_DIR]     (default build-deb)
# leaves BUILD_DIR/vedanor_<version>_<arch>.deb, check-deb-lintian.txt,
# check-deb-screenshot.png and check-deb-program.log.
set -eu
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then exec sudo sh "$0" "$@"; fi
start=$(date +%s)
build=${1:-build-deb}
again="$build-again"
mirror=http://deb.debian.org/debian
id=ru.vedanor.Vedanor

sh tools/deps.sh test
if ! command -v debootstrap >/dev/null; then
  env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap
fi

# The README's commands, in a build folder of their own.
package() {
  rm -rf "$1"
  cmake --preset release -B "$1" >/dev/null
  cmake --build "$1" -j "$(nproc)" >/dev/null
  (cd "$1" && cpack -G DEB >/dev/null)
  ls "$1"/vedanor_*.deb
}
deb=$(package "$build")
echo "== built $deb"
dpkg-deb --field "$deb" Package Version Section Depends Recommends

echo "== lintian --pedantic"
lintian --pedantic --display-info "$deb" >"$build/check-deb-lintian.txt" 2>&1 || true
cat "$build/check-deb-lintian.txt"
if grep -q '^[EW]: ' "$build/check-deb-lintian.txt"; then echo "lintian reports errors or warnings"; exit 1; fi
echo "no errors, no warnings"

echo "== a second build from scratch"
second=$(package "$again")
if ! cmp "$deb" "$second"; then
  sha256sum "$deb" "$second"
  echo "two builds of the same sources differ"
  exit 1
fi
echo "byte for byte the same: $(sha256sum "$deb" | cut -d' ' -f1)"
rm -rf "$again"

echo "== what the package holds"
contents=$(dpkg-deb --contents "$deb" | awk '{ print $NF }')
missing=""
for file in ./usr/games/vedanor ./usr/share/doc/vedanor/copyright ./usr/share/doc/vedanor/changelog.gz \
  ./usr/share/man/man6/vedanor.6.gz ./usr/share/man/ru/man6/vedanor.6.gz \
  ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/$id.svg; do
  printf '%s\n' "$contents" | grep -qx "$file" || missing="$missing $file"
done
for size in 16 22 24 32 48 64 128 256; do
  file=./usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  printf '%s\n' "$contents" | grep -qx "$file" || missing="$missing $file"
done
[ -z "$missing" ] || { echo "missing from the package:$missing"; exit 1; }
unpacked=$(mktemp -d)
dpkg-deb --extract "$deb" "$unpacked"
program="$unpacked/usr/games/vedanor"
readelf -d "$program" | grep -q 'FLAGS.*BIND_NOW' || { echo "the program lacks BIND_NOW"; exit 1; }
readelf -h "$program" | grep -q 'Type:.*DYN' || { echo "the program is not position-independent"; exit 1; }
readelf --dyn-syms -W "$program" | grep -q '__stack_chk_fail' || { echo "the program lacks the stack protector"; exit 1; }
readelf --dyn-syms -W "$program" | grep -q '_chk@' || { echo "the program calls no fortified function"; exit 1; }
readelf -S -W "$program" | grep -q ' \.symtab ' && { echo "the program is not stripped"; exit 1; }
readelf -S -W "$program" | grep -q ' \.comment ' && { echo "the program keeps its .comment section"; exit 1; }
rm -rf "$unpacked"
echo "every file is there; the program is PIE, BIND_NOW, stack-protected, fortified, stripped"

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
# shellcheck disable=SC2016  # dpkg-query's fields
in_root dpkg-query -W -f '${Package} ${Version} ${Status}\n' vedanor

# Before anything else is installed: every library of the program and of
# Qt's X11 plugin is there, the fonts it names are the ones it gets, Qt's
# Russian translation is in place, and the command line answers without a display.
# shellcheck disable=SC2016  # expanded inside the root
in_root sh -eu -c '
  plugin=$(dpkg -L libqt6gui6 | grep "/platforms/libqxcb.so$")
  missing=$(ldd /usr/games/vedanor "$plugin" | grep "not found" || true)
  [ -z "$missing" ] || { echo "missing libraries: $missing"; exit 1; }
  for family in "Nimbus Mono PS:bold:italic" "DejaVu Sans"; do
    got=$(fc-match -f "%{family}" "$family")
    echo "font $family -> $got"
    case "$got" in "${family%%:*}"*) ;; *) echo "font $family is missing"; exit 1 ;; esac
  done
  [ -s /usr/share/qt6/translations/qtbase_ru.qm ] || { echo "qtbase_ru.qm is missing"; exit 1; }
  /usr/games/vedanor --version
  /usr/games/vedanor --help | head -n 1'

echo "== Xvfb, the desktop entry's Exec line, the main window"
quietly in_root apt-get install -y --no-install-recommends xdotool imagemagick
cat >"$root/tmp/run-entry.sh" <<EOF
set -eu
entry=/usr/share/applications/$id.desktop
EOF
cat >>"$root/tmp/run-entry.sh" <<'EOF'
exec_line=$(sed -n 's/^Exec=//p' "$entry")
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
echo "Exec=$exec_line"
app=""
trap 'kill $app 2>/dev/null || true' EXIT
echo "Xvfb on $DISPLAY"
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
# The X server is the tests' own, outside the root; its socket is bound in.
mkdir -p -m 1777 /tmp/.X11-unix "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"; mounted="tmp/.X11-unix $mounted"
# shellcheck disable=SC2016  # expanded by the launched shell
python3 tests/e2e/session.py --screen 800x600 -- sh -c 'exec chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/root LANG=C.UTF-8 DISPLAY="$DISPLAY" sh /tmp/run-entry.sh' sh "$root"
cp "$root/tmp/screenshot.png" "$build/check-deb-screenshot.png"
cp "$root/tmp/program.log" "$build/check-deb-program.log"
echo "== passed in $(($(date +%s) - start)) s; screenshot: $build/check-deb-screenshot.png"
