#!/bin/sh
# Installs the Debian 12 packages the project needs and that are missing,
# with sudo when not run as root.
set -eu

packages="g++ make cmake libgtest-dev libgmock-dev qt6-base-dev
  fonts-dejavu-core fonts-liberation2 fonts-urw-base35
  xvfb xauth xdotool openbox imagemagick
  x11-xkb-utils dbus at-spi2-core python3-pyatspi
  desktop-file-utils appstream dpkg-dev
  libbenchmark-dev pkg-config libxcb1-dev libxcb-damage0-dev libxcb-xtest0-dev
  clang libclang-rt-14-dev"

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
