#!/bin/sh
# Installs the Debian 12 packages a task needs and that are missing, with
# sudo when not run as root.
#   sh tools/deps.sh run       building and running the program (tools/run.sh)
#   sh tools/deps.sh package   that, and building the Debian package (cpack -G DEB)
#   sh tools/deps.sh [test]    all of it and every test tool (tools/test.sh, check-deb.sh)
set -eu

# The compiler and Qt; QtSvg renders the large icons at build time; the fonts
# the program names, and fontconfig to pick their OpenType files; libxcb to ask
# the window manager for the frame before mapping;
# Qt's Russian translation of its own texts; Qt's Wayland plugin.
run="g++ make cmake qt6-base-dev qt6-svg-dev pkg-config libxcb1-dev libfontconfig-dev
  fonts-dejavu-core fonts-urw-base35
  qt6-translations-l10n qt6-wayland"
# dpkg-shlibdeps and file, which cpack needs to find the package's libraries.
package="dpkg-dev file"
# The test frameworks, the X server, window manager and accessibility bus of
# the end-to-end run, Qt's GTK theme for GNOME's look, the Orca screen reader, the Wayland compositor, the validators of the desktop
# entry, the metainfo and the package, the benchmarks and the fuzzers.
test="libgtest-dev libgmock-dev fonts-liberation2
  xvfb xauth xdotool openbox imagemagick x11-xkb-utils
  dbus at-spi2-core python3-pyatspi libsm-dev qt6-gtk-platformtheme x11-utils orca
  weston ninja-build
  desktop-file-utils appstream lintian man-db
  libbenchmark-dev libxcb-damage0-dev libxcb-xtest0-dev
  clang libclang-rt-14-dev"

case "${1:-test}" in
  run) packages=$run ;;
  package) packages="$run $package" ;;
  test) packages="$run $package $test" ;;
  *) echo "usage: sh tools/deps.sh [run | package | test]" >&2; exit 2 ;;
esac

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "Installing:$missing"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
