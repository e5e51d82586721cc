#!/usr/bin/env bash
# Installs what is missing, builds the game and its assets, and starts it. Extra arguments go to the game.
# With --web first: builds the page into build-web/ and serves it on 127.0.0.1 (--port N, default 8080).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
if [ "${1:-}" = "--web" ]; then
    shift
    cmake --preset web >/dev/null
    cmake --build --preset web
    exec node web/serve.mjs build-web "$@"
fi
cmake --preset default >/dev/null
cmake --build --preset default --target huemind
exec ./build/huemind "$@"
