#!/usr/bin/env bash
# Installs the Debian packages a job needs. Quiet and quick when all is there.
#
#   bash scripts/deps.sh [play|web|package|test]
#
# play: build and run the game on the desktop; web: the same plus the browser build and its
# server; package: both plus what builds the release files; test (the default): everything the
# tests, benchmarks and fuzzers need as well.
set -euo pipefail
job="${1:-test}"

# Building the game and its art, and running it.
PLAY=(
    cmake ninja-build g++ pkg-config
    libsdl2-dev libstb-dev nlohmann-json3-dev
    zlib1g-dev # PNGs inflated a row at a time
    libcairo2-dev libpango1.0-dev fonts-noto-cjk fonts-comic-neue # the art generator
    python3-fonttools fonttools # the pyftsubset command
)
# The browser build and the server that play.sh --web starts.
WEB=(
    emscripten node-acorn nodejs
    optipng # the web package's pictures, recompressed losslessly
)
# The release files (scripts/package.sh): dpkg-buildflags, dpkg-shlibdeps, dpkg-gencontrol.
PACKAGE=(dpkg-dev)
# The tests, benchmarks and fuzzers.
TEST=(
    libgtest-dev libgmock-dev libbenchmark-dev
    libpixman-1-dev libcairo2-dev # bench/game_vs_peer's peers (cairo is in the art list too)
    valgrind # bench/check_guard.py counts instructions with callgrind
    xvfb x11-apps xdotool heaptrack # windows under a virtual X server: screenshots, resizing; peak heap
    chromium # the browser tests
    clang libclang-rt-14-dev # libFuzzer and its sanitizers: scripts/fuzz.sh
    lintian desktop-file-utils appstream # the package's checks: tests/package
)

case "$job" in
play) PACKAGES=("${PLAY[@]}") ;;
web) PACKAGES=("${PLAY[@]}" "${WEB[@]}") ;;
package) PACKAGES=("${PLAY[@]}" "${WEB[@]}" "${PACKAGE[@]}") ;;
test)
    PACKAGES=("${PLAY[@]}" "${WEB[@]}" "${PACKAGE[@]}" "${TEST[@]}")
    # The browser tests' playwright-core; a nodejs that brings its own npm conflicts with Debian's.
    command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)
    ;;
*)
    echo "usage: $0 [play|web|package|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
