#!/usr/bin/env bash
# Runs a command against a private Xvfb server, which it starts and stops. Xvfb picks a free
# display itself (-displayfd), so servers started side by side never race for a number.
set -euo pipefail
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 1 200); do
  [ "$(wc -l <"$display_file")" -ge 1 ] && break # a whole line: the number is complete
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
display_number=$(head -n 1 "$display_file")
[ -n "$display_number" ] || { echo "Xvfb named no display" >&2; exit 1; }
export DISPLAY=":${display_number}"
export QT_QPA_PLATFORM=xcb
# Go on only once a client can connect.
for _ in $(seq 1 200); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb ended before it served" >&2; exit 1; }
  sleep 0.05
done
"$@"
