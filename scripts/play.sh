#!/usr/bin/env bash
# Installs what is missing, builds the game and its assets, and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target huemind
exec ./build/huemind "$@"
