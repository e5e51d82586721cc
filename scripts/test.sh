#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the native suite, then the web
# build and its browser tests (Debian's Chromium driven by playwright-core, pinned in tests/web).
# With "asan" as the argument it runs the native suite under AddressSanitizer and
# UndefinedBehaviorSanitizer instead (the monkey, the kill test and the damaged assets among it),
# then each fuzz target for a minute (scripts/fuzz.sh). The normal run ends by building the
# release files (scripts/package.sh) and checking them (tests/package).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash scripts/deps.sh
cmake --preset "$preset" -DHUEMIND_TESTS=ON >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
if [ "$preset" = asan ]; then
    bash scripts/fuzz.sh 60
    exit 0
fi
[ "$preset" = default ] || exit 0

cmake --preset web >/dev/null
cmake --build --preset web
# The locked playwright-core, installed once (it downloads no browser of its own).
version() { node -p "try { require('./tests/web/$1').$2 } catch { '' }"; }
if [ "$(version package-lock.json "packages['node_modules/playwright-core'].version")" != \
     "$(version node_modules/playwright-core/package.json version)" ]; then
    npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
fi
node --test --test-concurrency=1 tests/web/

# The release files, checked as users get them (tests/package).
bash scripts/package.sh
bash tests/package/check_release.sh
node --test --test-concurrency=1 tests/package/
