#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need. Quiet and quick when all is there.
set -euo pipefail

PACKAGES=(
    cmake ninja-build g++ pkg-config
    libsdl2-dev libstb-dev nlohmann-json3-dev
    zlib1g-dev # PNGs inflated a row at a time
    libgtest-dev libgmock-dev libbenchmark-dev
    libcairo2-dev libpango1.0-dev libpixman-1-dev python3-fonttools fonts-noto-cjk fonts-comic-neue
    fonttools # the pyftsubset command
    valgrind # bench/check_guard.py counts instructions with callgrind
    xvfb x11-apps xdotool heaptrack # windows under a virtual X server: screenshots, resizing; peak heap
    emscripten node-acorn nodejs chromium # the web build and its browser tests
    optipng # the web package's pictures, recompressed losslessly
    clang libclang-rt-14-dev # libFuzzer and its sanitizers: scripts/fuzz.sh
)
# A nodejs that brings its own npm conflicts with Debian's npm package.
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)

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
