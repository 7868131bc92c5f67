#!/usr/bin/env bash
# Runs a command against a private Xvfb server, which it starts and stops.
set -euo pipefail
display_number=$((90 + RANDOM % 800))
while [ -e "/tmp/.X11-unix/X${display_number}" ] || [ -e "/tmp/.X${display_number}-lock" ]; do
  display_number=$((display_number + 1))
done
Xvfb ":${display_number}" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X${display_number}" ] && break
  sleep 0.05
done
export DISPLAY=":${display_number}"
export QT_QPA_PLATFORM=xcb
"$@"
