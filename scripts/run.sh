#!/usr/bin/env bash
# Installs what is missing, builds the program and opens it (a new database is created on first start).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target trsets
exec build/src/app/trsets "$@"
