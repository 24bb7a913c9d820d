#!/bin/sh
# Installs the Debian 12 packages a task needs and that are missing, with
# sudo when not run as root.
#   sh tools/deps.sh run       building and running the program (tools/run.sh)
#   sh tools/deps.sh package   that, and building the Debian package (cpack -G DEB)
#   sh tools/deps.sh windows   building the Windows edition and running it under Wine
#   sh tools/deps.sh web       building the web edition and serving it (tools/run.sh web)
#   sh tools/deps.sh [test]    all of it and every test tool (tools/test.sh, check-deb.sh)
#   sh tools/deps.sh bench     that, and what the benchmarks alone use (tools/bench.sh)
set -eu

# The compiler and Qt; QtSvg renders the large icons at build time; the fonts
# the program names, and fontconfig to pick their OpenType files; libxcb to ask
# the window manager for the frame before mapping;
# Qt's Russian translation of its own texts; Qt's Wayland plugin; Python,
# which checks the layers' includes at every build.
run="g++ make cmake python3 qt6-base-dev qt6-svg-dev pkg-config libxcb1-dev libfontconfig-dev
  fonts-dejavu-core fonts-urw-base35
  qt6-translations-l10n qt6-wayland"
# dpkg-shlibdeps and file, which cpack needs to find the package's libraries.
package="dpkg-dev file"
# The test frameworks, the X server, window manager and accessibility bus of
# the end-to-end run, Qt's GTK theme for GNOME's look, the Orca screen reader,
# the Wayland compositor, pgrep for the runs that look for processes, the
# validators of the desktop entry, the metainfo and the package, the root
# check-deb.sh installs the package into, the benchmarks, the fuzzers and
# clang-tidy; the Windows and web compilers the unit suite is built by too,
# Wine and node to run it, and GoogleTest's source to build it for them;
# brotli for the web site's brotli copies; Chromium and Firefox ESR for the
# web edition's end-to-end runs, and npm for what they take from npm
# (tools/node/, put in build-node/ below).
# tools/check_tools.py checks that this covers every program the tests run.
test="libgtest-dev libgmock-dev fonts-liberation2
  xvfb xauth xdotool openbox imagemagick x11-xkb-utils
  dbus at-spi2-core python3-pyatspi libsm-dev qt6-gtk-platformtheme x11-utils orca
  weston ninja-build procps
  desktop-file-utils appstream lintian man-db debootstrap
  libbenchmark-dev libxcb-damage0-dev libxcb-xtest0-dev
  clang libclang-rt-14-dev clang-tidy
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine wine64 fonts-wine
  osslsigncode openssl
  emscripten nodejs node-acorn googletest brotli
  chromium chromium-driver firefox-esr npm"
# The web edition: its compiler, node and acorn for the compiler's linker,
# GoogleTest's source for the suite its preset builds, Python to put the site
# together and serve it, brotli for the site's brotli copies. (Headless
# Chromium and its WebDriver and Firefox, for the web edition's end-to-end
# runs, are in the test tools above.)
web="cmake make python3 emscripten nodejs node-acorn googletest brotli"

# The Windows edition: its compilers (vedanor.exe is built by the win32-threads
# variant, its tests by the posix one), Wine to run it, rsvg-convert for the
# icon's large sizes, wixl for the MSI (its own package beside msitools),
# osslsigncode to sign them, an X server for its tests.
windows="cmake make python3 g++-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-win32 mingw-w64-x86-64-dev
  wine wine64 fonts-wine osslsigncode
  googletest librsvg2-bin msitools wixl xvfb xauth imagemagick"

case "${1:-test}" in
  run) packages=$run ;;
  windows) packages=$windows ;;
  package) packages="$run $package" ;;
  test) packages="$run $package $test $windows" ;;
  bench) packages="$run $package $test $windows" ;;
  web) packages=$web ;;
  *) echo "usage: sh tools/deps.sh [run | package | windows | web | test | bench]" >&2; exit 2 ;;
esac

# The tools Debian 12 lacks, from npm at the versions a folder of tools/
# pins, into a folder of the tree (as the user, never system-wide): the
# tests' axe-core (tools/node/, build-node/); the benchmarks' Lighthouse
# (tools/node-bench/, build-node-bench/).
npm_folder() {  # FROM TO A-FILE-IT-HOLDS
  here=$(cd "$(dirname "$0")/.." && pwd)
  if ! cmp -s "$here/$1/package-lock.json" "$here/$2/package-lock.json" || [ ! -f "$here/$2/node_modules/$3" ]; then
    rm -rf "${here:?}/$2"
    mkdir -p "$here/$2"
    cp "$here/$1/package.json" "$here/$1/package-lock.json" "$here/$2/"
    (cd "$here/$2" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
  fi
}
node_modules() {
  case "${1:-test}" in
    test) npm_folder tools/node build-node axe-core/axe.min.js ;;
    bench) npm_folder tools/node-bench build-node-bench lighthouse/cli/index.js ;;
  esac
}

# Each package once, in the order of the sets: they share some. A package
# another provides counts as there (nodesource's nodejs has npm in it).
provided=$(dpkg-query -W -f='${db:Status-Abbrev} ${Provides}\n' 2>/dev/null | sed -n 's/^ii *//p' |
  tr ',' '\n' | sed 's/(.*//; s/ //g')
seen=" "
missing=""
for p in $packages; do
  case $seen in *" $p "*) continue ;; esac
  seen="$seen$p "
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    printf '%s\n' "$provided" | grep -qx "$p" || missing="$missing $p"
done
if [ -z "$missing" ]; then
  node_modules "${1:-test}"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
# Installing a mingw-w64 variant switches the machine's x86_64-w64-mingw32-gcc
# and -g++ to it; the build names each compiler by its full path, and the
# machine keeps the alternatives it had (the posix variant on a new one).
mingw_alternatives() {
  for link in /usr/bin/x86_64-w64-mingw32-gcc /usr/bin/x86_64-w64-mingw32-g++; do
    now=$(readlink -f "$link" 2>/dev/null || true)
    [ -n "$now" ] && [ "$now" != "$link" ] || now=$link-posix
    printf '%s=%s\n' "$link" "$now"
  done
}
keep_mingw_alternatives() {
  for pair in $1; do
    link=${pair%%=*} target=${pair#*=}
    if [ -x "$target" ] && [ "$(readlink -f "$link")" != "$target" ]; then
      $sudo update-alternatives --quiet --set "$(basename "$link")" "$target"
    fi
  done
}
alternatives=$(mingw_alternatives)
# shellcheck disable=SC2086
apt_install() {
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}
# VEDANOR_DEPS_LOG=FILE keeps apt's output (thousands of lines on a fresh
# machine) in FILE, and shows its end only when the install fails.
log=${VEDANOR_DEPS_LOG:-}
if [ -z "$log" ]; then
  echo "Installing:$missing"
  apt_install
  keep_mingw_alternatives "$alternatives"
  node_modules "${1:-test}"
  exit
fi
echo "Installing:$missing (apt's output: $log)"
if ! apt_install >"$log" 2>&1; then
  tail -n 40 "$log" | sed 's/^/    /' >&2
  echo "deps.sh: the install failed; apt's whole output: $log" >&2
  exit 1
fi
keep_mingw_alternatives "$alternatives"
node_modules "${1:-test}"
