#!/usr/bin/env bash
# Installs what is missing, builds the game and its assets, and starts it. Extra arguments go to the game.
# With --web first: builds the page into build-web/ and serves it on 127.0.0.1 (--port N, default 8080).
# Installs only what playing needs; a build folder made by play.sh leaves the tests out until
# scripts/test.sh turns them on.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--web" ]; then
    shift
    bash scripts/deps.sh web
    cmake --preset web >/dev/null
    cmake --build --preset web
    exec node web/serve.mjs build-web "$@"
fi
bash scripts/deps.sh play
if [ -f build/CMakeCache.txt ]; then
    cmake --preset default >/dev/null
else
    cmake --preset default -DHUEMIND_TESTS=OFF >/dev/null
fi
cmake --build --preset default --target huemind
exec ./build/huemind "$@"
