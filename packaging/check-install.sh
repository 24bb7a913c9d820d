#!/bin/sh
# Installs the build into a throwaway DESTDIR under /usr, as the package
# does, and checks that what lands there is a valid desktop program and what
# a Debian package must hold: the entry and the program its Exec starts in
# /usr/games, the metainfo and its releases, every icon size, the manual
# pages, the copyright file and the changelog.
#   check-install.sh BUILD_DIR APP_ID VERSION
set -eu
build="$1" id="$2" version="$3"
source_dir=$(cd "$(dirname "$0")/.." && pwd)

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
usr="$root/usr"
desktop="$usr/share/applications/$id.desktop"
metainfo="$usr/share/metainfo/$id.metainfo.xml"
doc="$usr/share/doc/vedanor"

status=0
fail() { echo "FAIL: $*"; status=1; }

# Warnings and hints count too: a clean entry says nothing.
if ! report=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$report" ]; then fail "desktop-file-validate: $report"; fi
# Debian 12's AppStream (0.16) does not know <developer> yet, which 1.0 reads
# instead of <developer_name>: that one note is expected, nothing else.
validate() {
  report=$(appstreamcli "$@" 2>&1) && return 0
  unexpected=$(printf '%s\n' "$report" | grep -E '^[EWIP]: ' | grep -v ': unknown-tag developer$' || true)
  [ -z "$unexpected" ] && return 0
  printf '%s\n' "$report"
  return 1
}
validate validate --no-net --strict "$metainfo" || fail "appstreamcli validate $metainfo"
# The tree as a whole: the launchable entry and its icon are found.
validate validate-tree --no-net --strict "$usr" || fail "appstreamcli validate-tree"

field() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(field Exec)" = /usr/games/vedanor ] || fail "Exec=$(field Exec), not /usr/games/vedanor"
[ "$(field TryExec)" = /usr/games/vedanor ] || fail "TryExec=$(field TryExec), not /usr/games/vedanor"
[ -x "$usr/games/vedanor" ] || fail "the program is not installed as /usr/games/vedanor"
[ ! -e "$usr/bin/vedanor" ] || fail "the program is installed in /usr/bin as well"
[ "$(field Icon)" = "$id" ] || fail "Icon=$(field Icon), expected $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "https\?://" "$metainfo" && fail "the metainfo points at an address: $(grep -o 'https\?://[^<"]*' "$metainfo")"

# Every size a desktop asks for, and the scalable one.
for size in 16 22 24 32 48 64 128 256; do
  png="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -s "$png" ] || fail "no icon $png"
done
[ -s "$usr/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"

# The documents Debian wants, gzipped as it keeps them.
[ -s "$doc/copyright" ] || fail "no $doc/copyright"
head -n 1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not in the machine-readable format"
cmp -s "$doc/copyright" "$source_dir/packaging/copyright" || fail "the copyright file is not packaging/copyright"
for page in man6/vedanor.6.gz ru/man6/vedanor.6.gz; do
  gzip -t "$usr/share/man/$page" 2>/dev/null || fail "no manual page $page"
done
gzip -t "$doc/changelog.gz" 2>/dev/null || fail "no $doc/changelog.gz"

# The changelog, the metainfo's releases and the manual pages tell the same
# story: the same versions and dates, newest first, the first one this build's.
# shellcheck disable=SC2016  # awk's fields
changelog=$(gzip -dc "$doc/changelog.gz" | awk '
  /^vedanor \(/ { v = substr($2, 2, length($2) - 2) }
  /^ -- / { sub(/.*>  /, ""); print v, $0 }' | while read -r v date; do
    echo "$v $(date -u -d "$date" +%F)"
  done)
releases=$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' "$metainfo")
[ -n "$changelog" ] || fail "the changelog has no entries"
[ "$changelog" = "$releases" ] || fail "the metainfo's releases are not the changelog's: changelog
$changelog
metainfo
$releases"
[ "${changelog%% *}" = "$version" ] || fail "the changelog's latest version is ${changelog%% *}, the build's $version"
for page in man6/vedanor.6.gz ru/man6/vedanor.6.gz; do
  gzip -dc "$usr/share/man/$page" | grep -q "^\.TH VEDANOR 6 .* $version\"" || fail "$page is not of version $version"
done
# In any locale man shows the pages without a warning: Cyrillic where the
# terminal has it, in Latin letters where it has not (no locale at all).
if command -v man >/dev/null 2>&1; then
  for page in man6/vedanor.6.gz ru/man6/vedanor.6.gz; do
    warnings=$(env -i PATH=/usr/bin:/bin MANWIDTH=80 man -l "$usr/share/man/$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page in no locale: $(printf '%s' "$warnings" | head -n 3)"
    env -i PATH=/usr/bin:/bin MANWIDTH=80 man -l "$usr/share/man/$page" 2>/dev/null | grep -q Vedanor ||
      fail "$page in no locale lacks the program's name in Latin letters"
    env -i PATH=/usr/bin:/bin LANG=C.UTF-8 MANWIDTH=80 man -l "$usr/share/man/$page" 2>&1 | grep -q 'Веданор' ||
      fail "$page in a UTF-8 locale lacks its Cyrillic"
  done
fi

# Installed by hand under the default prefix, the entry follows it.
local_root="$root/local"
DESTDIR="$local_root" cmake --install "$build" --prefix /usr/local >/dev/null
local_exec=$(sed -n 's/^Exec=//p' "$local_root/usr/local/share/applications/$id.desktop")
[ "$local_exec" = /usr/local/games/vedanor ] || fail "under /usr/local, Exec=$local_exec"
[ -x "$local_root/usr/local/games/vedanor" ] || fail "under /usr/local the program is not in games/"
rm -rf "$local_root"

[ "$status" -eq 0 ] && echo "installed tree is valid: $(cd "$root" && find . -type f | sort | tr '\n' ' ')"
exit "$status"
