#!/usr/bin/env bash
# Builds the release files into dist/: the Debian package huemind_<version>_<arch>.deb, the web
# bundle huemind-web-<version>.zip (the static site as build-web/ holds it) and SHA256SUMS over
# both. Installs what it needs first.
#
# The package is built as Debian builds one: in a build folder of its own (build-package/) with
# dpkg-buildflags' compiler flags, installed under /usr into a staging root and stripped; its
# dependencies come from the libraries the executable links (dpkg-shlibdeps), its control file
# and installed size from dpkg-gencontrol.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package

build=build-package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
# Given on every configure (the environment counts only on the first). CMake reads no CPPFLAGS:
# the preprocessor's flags (fortification) go with the compiler's.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    "-DCMAKE_C_FLAGS=$CFLAGS $CPPFLAGS" "-DCMAKE_CXX_FLAGS=$CXXFLAGS $CPPFLAGS" \
    "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS" -DHUEMIND_TESTS=OFF -DHUEMIND_BUILD_TREE_ASSETS=OFF >/dev/null
cmake --build "$build"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)

# Every time stamp in the package and the bundle is the release's, so the same sources give the
# same files.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$build/packaging/changelog" -STimestamp)
export SOURCE_DATE_EPOCH

root="$build/root"
rm -rf "$root"
DESTDIR="$PWD/$root" cmake --install "$build" >/dev/null
# Stripped as dh_strip strips an executable.
strip --remove-section=.comment --remove-section=.note "$root/usr/games/huemind"
# The game opens its fonts by the names it has always used; they are OpenType subsets.
mkdir -p "$root/usr/share/lintian/overrides"
cat >"$root/usr/share/lintian/overrides/huemind" <<'OVERRIDES'
# The game opens its fonts by the names it has always used, whatever their outlines.
huemind: opentype-font-wrong-filename [usr/share/games/huemind/fonts/*]
OVERRIDES

# What dpkg-shlibdeps and dpkg-gencontrol read: a control file and the changelog CMake wrote.
work="$build/deb"
rm -rf "$work"
mkdir -p "$work/debian" "$root/DEBIAN"
cp "$build/packaging/changelog" "$work/debian/changelog"
maintainer=$(sed -n 's/^HUEMIND_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
homepage=$(sed -n 's/^HUEMIND_HOMEPAGE:STRING=//p' "$build/CMakeCache.txt")
cat >"$work/debian/control" <<CONTROL
Source: huemind
Section: games
Priority: optional
Maintainer: $maintainer
Homepage: $homepage
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: huemind
Architecture: any
Depends: \${shlibs:Depends}
Description: colour-memory puzzle game
 A figure of flat shape pieces is shown in five colours; memorise it,
 watch it turn white, and paint it again from memory with the colour
 picker. Memory mode is untimed, with easy, normal and hard figures;
 challenge mode runs through 23 figures against a timer and keeps the
 best score.
 .
 Every text is in Chinese or English, and a symbol on every colour helps
 players who cannot tell the colours apart.
CONTROL
(
    cd "$work"
    dpkg-shlibdeps -Tdebian/substvars "../root/usr/games/huemind"
    dpkg-gencontrol -phuemind -P../root -Tdebian/substvars -fdebian/files
)
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum >DEBIAN/md5sums)

mkdir -p dist
rm -f dist/huemind_*.deb dist/huemind-web-*.zip dist/SHA256SUMS
deb="huemind_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "dist/$deb" >/dev/null

# The web bundle: the site exactly, without the build's cmake/ and the tests' shots.
cmake --preset web >/dev/null
cmake --build --preset web
zip="huemind-web-${version}.zip"
(
    cd build-web
    find . -path ./cmake -prune -o -path ./test-shots -prune -o -type f -printf '%P\n' |
        LC_ALL=C sort >../"$build/web-files.txt"
    cmake -E tar cf ../dist/"$zip" --format=zip "--mtime=$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC')" \
        --files-from=../"$build/web-files.txt"
)
(cd dist && sha256sum "$deb" "$zip" >SHA256SUMS)
echo "dist/$deb"
echo "dist/$zip"
echo "dist/SHA256SUMS"
