#!/usr/bin/env bash
# Takes docs/screenshot.png: ZEPU after a search over a folder of demo files (sparse, so they
# take no disc space). Needs an X server; for example, from the repository's top folder:
#   scripts/with-xvfb.sh docs/make-screenshot.sh build/app/zepu
set -euo pipefail
program=$(realpath "$1")
cd "$(dirname "$0")"

demo=/tmp/zepu-demo
mkdir "$demo" || { echo "$demo is in the way" >&2; exit 1; }
pid=""
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$demo"' EXIT
mkdir "$demo/holiday"
sizes=(88 143 61 117 39 205 74 96 52 131 27 164 109 45)
for i in "${!sizes[@]}"; do
  truncate -s "${sizes[$i]}M" "$demo/holiday/clip-$(printf '%02d' $((i + 1))).mp4"
done

"$program" &
pid=$!
window=""
for _ in $(seq 1 100); do
  window=$(xdotool search --all --onlyvisible --pid "$pid" --name "ZEPU v0.1" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no ZEPU window" >&2; exit 1; }
sleep 0.5

# Folder field: select all, type the demo folder; fast mode on; then GO.
xdotool mousemove --window "$window" 70 42 click 1 key ctrl+a type --delay 5 "$demo/holiday/"
xdotool mousemove --window "$window" 215 80 click 1
xdotool mousemove --window "$window" 61 116 click 1

height() { xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, s, "x"); print s[2] }'; }
for _ in $(seq 1 100); do
  [ "$(height)" -gt 500 ] && break
  sleep 0.1
done
sleep 2
xdotool mousemove --window "$window" 350 20
sleep 0.5
import -window "$window" screenshot.png
echo "docs/screenshot.png: $(identify -format '%wx%h' screenshot.png)"
