#!/bin/sh
# Installs the build into a throwaway DESTDIR under /usr, as the package
# does, and checks that what lands there is a valid desktop program: the
# entry, the metainfo, the icons it names and the program its Exec starts.
#   check-install.sh BUILD_DIR APP_ID VERSION "ICON_SIZES"
set -eu
build="$1" id="$2" version="$3" sizes="$4"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
usr="$root/usr"
desktop="$usr/share/applications/$id.desktop"
metainfo="$usr/share/metainfo/$id.metainfo.xml"

status=0
fail() { echo "FAIL: $*"; status=1; }

# Warnings and hints count too: a clean entry says nothing.
if ! report=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$report" ]; then fail "desktop-file-validate: $report"; fi
appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli validate $metainfo"
# The tree as a whole: the launchable entry and its icon are found.
appstreamcli validate-tree --no-net --strict "$usr" || fail "appstreamcli validate-tree"

field() { sed -n "s/^$1=//p" "$desktop"; }
exec_line=$(field Exec)
program=${exec_line%% *}
[ -x "$usr/bin/$program" ] || fail "Exec=$exec_line: $program is not installed in bin/"
[ "$(field Icon)" = "$id" ] || fail "Icon=$(field Icon), expected $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
for size in $sizes; do
  png="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -s "$png" ] || fail "no icon $png"
done

[ "$status" -eq 0 ] && echo "installed tree is valid: $(cd "$root" && find . -type f | sort | tr '\n' ' ')"
exit "$status"
