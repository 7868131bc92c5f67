#!/usr/bin/env bash
# Screenshots of the main window at its three heights, taken on a private Xvfb server.
# Usage: tools/window-screenshots.sh <build folder> [output folder]
# The build folder must hold a built zepu-window-poses (cmake --build <it> --target zepu-window-poses).
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: $0 <build folder> [output folder]}"
out="${2:-$build/window-screenshots}"
mkdir -p "$out"
"$repo/scripts/with-xvfb.sh" "$build/tools/zepu-window-poses" "$out"
echo "Saved $out/collapsed.png, $out/progress.png, $out/result.png"
