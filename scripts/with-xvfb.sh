#!/usr/bin/env bash
# Runs a command against a private Xvfb server, which it starts and stops. Xvfb picks a free
# display itself (-displayfd), so servers started side by side never race for a number.
# Usage: with-xvfb.sh [--openbox] command [argument ...]
# --openbox also runs the openbox window manager on that server, with a configuration and
# cache of its own, so the user's own openbox settings cannot change what a test sees.
set -euo pipefail
window_manager=""
if [ "${1:-}" = "--openbox" ]; then
  window_manager=openbox
  shift
fi
scratch=$(mktemp -d)
xvfb_pid=""
wm_pid=""
stop() {
  [ -n "$wm_pid" ] && { kill "$wm_pid" 2>/dev/null || true; wait "$wm_pid" 2>/dev/null || true; }
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  rm -rf "$scratch"
}
trap stop EXIT

display_file="$scratch/display"
# -noreset: a server resets when its last client leaves, and refuses connections while it does,
# so the probe below would otherwise leave the first real client a moment in which it fails.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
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

if [ -n "$window_manager" ]; then
  mkdir "$scratch/home"
  # openbox runs its start-up command once it manages the screen.
  HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home" XDG_CACHE_HOME="$scratch/home" \
    XDG_DATA_HOME="$scratch/home" openbox --sm-disable --startup "touch $scratch/managing" \
    >"$scratch/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 1 200); do
    [ -e "$scratch/managing" ] && break
    if ! kill -0 "$wm_pid" 2>/dev/null; then
      cat "$scratch/openbox.log" >&2
      echo "openbox did not start" >&2
      exit 1
    fi
    sleep 0.05
  done
  [ -e "$scratch/managing" ] || { echo "openbox did not take the screen" >&2; exit 1; }
fi
"$@"
