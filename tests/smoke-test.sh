#!/usr/bin/env bash
# Starts the built program on the current X server, waits for its main window titled
# "ZEPU v0.1", then ends the program. Usage: smoke-test.sh path/to/zepu
set -euo pipefail
program=$1
title="ZEPU v0.1"

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 1 200); do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "zepu ended before its window appeared" >&2
    exit 1
  fi
  # Other tests on the same X server may show windows of that name too.
  window=$(xdotool search --all --onlyvisible --pid "$pid" --name "$title" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.05
done
if [ -z "$window" ]; then
  echo "no window named \"$title\" appeared" >&2
  exit 1
fi
name=$(xdotool getwindowname "$window")
if [ "$name" != "$title" ]; then
  echo "the window is named \"$name\"" >&2
  exit 1
fi
echo "found window $window named \"$name\""
