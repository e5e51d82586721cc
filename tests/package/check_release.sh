#!/usr/bin/env bash
# The release files in dist/ (after scripts/package.sh) as users get them: the checksums hold,
# lintian finds no error or warning, the desktop entry and the metainfo validate and agree with
# the icons, and the executable unpacked from the .deb plays the fixed tour headless from its
# installed assets, dumping what the build tree's executable dumps, writing nothing under its
# prefix. The package is installed and removed with dpkg in a root of its own; with
# HUEMIND_TEST_INSTALL=1, as root (CI's throwaway machine), on the machine itself as well,
# started from its menu entry's Exec line and from the PATH, and its removal leaves the
# player's store alone.
set -euo pipefail
cd "$(dirname "$0")/../.."
version=$(sed -n 's/^project(Huemind VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
deb="dist/huemind_${version}_${arch}.deb"
id=org.huemind.Huemind
tour=tests/script/data/default_tour.script
fail() {
    echo "release check: $*" >&2
    exit 1
}
tmp=$(mktemp -d /tmp/huemind-release-XXXXXX)
trap 'rm -rf "$tmp"' EXIT

echo "release check: checksums"
(cd dist && sha256sum --check --quiet SHA256SUMS)
[ "$(cut -d' ' -f3 dist/SHA256SUMS | tr '\n' ' ')" = "${deb#dist/} huemind-web-${version}.zip " ] ||
    fail "SHA256SUMS does not list exactly the package and the bundle"

echo "release check: lintian"
lintian_ok=1
lintian --fail-on error,warning "$deb" >"$tmp/lintian.txt" 2>&1 || lintian_ok=0
grep -v '^running with root privileges' "$tmp/lintian.txt" || true
[ "$lintian_ok" = 1 ] || fail "lintian reports errors or warnings"

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
echo "release check: the desktop entry, the metainfo and the icons"
desktop="$root/usr/share/applications/$id.desktop"
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$metainfo" >"$tmp/appstream.txt" 2>&1 || true
if grep -qE '^[EW]:' "$tmp/appstream.txt" || ! grep -q 'Validation was successful' "$tmp/appstream.txt"; then
    cat "$tmp/appstream.txt" >&2
    fail "the metainfo has errors or warnings"
fi
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "the metainfo's newest release is $newest, not $version"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's icon is not $id"
for size in 48 64 128 256 512; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$png" ] || fail "no ${size}px icon"
    [ "$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')" = "${size}x${size}" ] ||
        fail "the ${size}px icon has another size"
done
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" || fail "no scalable icon"
[ -f "$root/usr/share/man/man6/huemind.6.gz" ] || fail "no manual page"

echo "release check: the unpacked executable plays the tour from its installed assets"
exe="$root/usr/games/huemind"
[ "$("$exe" --version)" = "huemind $version" ] || fail "--version does not print huemind $version"
build/huemind-headless --store "$tmp/build-store" --script "$tour" >"$tmp/build.jsonl" 2>/dev/null
before=$(cd "$root" && find . -printf '%p %s %T@\n' | LC_ALL=C sort)
HOME="$tmp/home" XDG_DATA_HOME='' "$exe" --headless --script "$tour" >"$tmp/unpacked.jsonl" 2>"$tmp/unpacked.err" ||
    { cat "$tmp/unpacked.err" >&2; fail "the unpacked executable failed"; }
cmp -s "$tmp/build.jsonl" "$tmp/unpacked.jsonl" || fail "the unpacked executable dumps other lines"
[ "$(wc -l <"$tmp/unpacked.jsonl")" -gt 10 ] || fail "the tour dumped almost nothing"
[ "$before" = "$(cd "$root" && find . -printf '%p %s %T@\n' | LC_ALL=C sort)" ] ||
    fail "the run wrote under the prefix"
[ -d "$tmp/home/.local/share/huemind" ] || fail "no data folder in the user's XDG place"

echo "release check: dpkg installs and removes it in a root of its own"
admin="$tmp/dpkg"
mkdir -p "$admin/var/lib/dpkg/info" "$admin/var/lib/dpkg/updates"
touch "$admin/var/lib/dpkg/status"
# An empty root has none of the libraries: the dependencies are CI's part below.
dpkg --root="$admin" --force-depends --force-not-root -i "$deb" >/dev/null 2>&1
[ -x "$admin/usr/games/huemind" ] || fail "dpkg did not install the executable"
dpkg --root="$admin" --force-not-root -P huemind >/dev/null
[ ! -e "$admin/usr/games/huemind" ] && [ ! -e "$admin/usr/share/games/huemind" ] ||
    fail "dpkg left files behind"

if [ "${HUEMIND_TEST_INSTALL:-}" != 1 ] || [ "$(id -u)" -ne 0 ]; then
    echo "release check: not installed on this machine (HUEMIND_TEST_INSTALL=1 as root does)"
    exit 0
fi
echo "release check: installed on this machine, started, removed"
dpkg -i "$deb" >/dev/null
trap 'dpkg -P huemind >/dev/null 2>&1 || true; rm -rf "$tmp"' EXIT
exec_line=$(sed -n 's/^Exec=//p' "/usr/share/applications/$id.desktop")
player_home="$tmp/player"
HOME="$player_home" XDG_DATA_HOME='' $exec_line --headless --script "$tour" >"$tmp/menu.jsonl"
cmp -s "$tmp/build.jsonl" "$tmp/menu.jsonl" || fail "started from the menu's Exec line, it dumps other lines"
# The PATH a Debian login gives a player (/etc/profile); a fresh player, as the tour expects.
HOME="$tmp/player2" XDG_DATA_HOME='' PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games \
    huemind --headless --script "$tour" >"$tmp/path.jsonl"
cmp -s "$tmp/build.jsonl" "$tmp/path.jsonl" || fail "started from the PATH, it dumps other lines"
store="$player_home/.local/share/huemind/store"
[ -f "$store" ] || fail "the tour left no store in the player's data folder"
kept=$(sha256sum "$store")
dpkg -P huemind >/dev/null
[ ! -e /usr/games/huemind ] || fail "removing the package left the executable"
[ "$(sha256sum "$store")" = "$kept" ] || fail "removing the package touched the player's store"
echo "release check: all good"
