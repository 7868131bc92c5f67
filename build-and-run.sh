#!/usr/bin/env bash
# Installs what is missing, builds ZEPU and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-dependencies.sh
cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF >/dev/null
cmake --build build --target zepu
exec build/app/zepu
