#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test: the
# full suite (each window test on an Xvfb server of its own, some with openbox on it, and the
# checks of the house style and the include rules), then the engine, subset-sum, fill and
# platform tests once more under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-dependencies.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DBUILD_TESTING=ON -DZEPU_WERROR=ON >/dev/null
cmake --build build -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DBUILD_TESTING=ON -DZEPU_ENGINE_ONLY=ON -DZEPU_SANITIZE=ON -DZEPU_WERROR=ON \
  -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-sanitize -j "$jobs"

ctest --test-dir build --output-on-failure -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
