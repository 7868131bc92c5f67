#!/usr/bin/env bash
# Applies the house style (.clang-format) to every C++ source of ours; with --check, changes
# nothing and fails, naming the files, when any source differs from it.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' sources < <(find app bench engine fill platform subsetsum tests tools ui \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "${1:-}" = --check ]; then
  clang-format --dry-run --Werror "${sources[@]}"
else
  clang-format -i "${sources[@]}"
fi
