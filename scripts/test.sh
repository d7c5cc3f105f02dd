#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
# The database tests run a second time on a throwaway PostgreSQL server of their own.
if server=$(scripts/test-server.sh start); then
    eval "$server"
    trap 'scripts/test-server.sh stop "$TRSETS_TEST_SERVER_DIR"' EXIT
else
    echo "No PostgreSQL test server could be started: the server half of the database tests is skipped." >&2
fi
ctest --test-dir build --output-on-failure -j"$(nproc)"
