#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the program, its desktop entry and
# its icons land where desktops look for them, and zepu-fill with its manual page beside it.
# Usage: install-test.sh build-folder
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
for file in bin/zepu share/applications/zepu.desktop \
            share/icons/hicolor/16x16/apps/zepu.png share/icons/hicolor/32x32/apps/zepu.png \
            bin/zepu-fill share/man/man1/zepu-fill.1; do
  [ -f "$prefix/$file" ] || { echo "missing: $file" >&2; status=1; }
done
for program in zepu zepu-fill; do
  [ -x "$prefix/bin/$program" ] || { echo "bin/$program is not executable" >&2; status=1; }
done
"$prefix/bin/zepu-fill" --help | grep -q '^usage: zepu-fill' || { echo "bin/zepu-fill --help fails" >&2; status=1; }
MANROFFOPT=-ww man -l "$prefix/share/man/man1/zepu-fill.1" 2>&1 >/dev/null | grep . && { echo "zepu-fill.1 has faults" >&2; status=1; }
[ ! -e "$prefix/bin/zepu-search" ] || { echo "the trace tool zepu-search must not be installed" >&2; status=1; }
for size in 16 32; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/zepu.png"
  # PNG width and height are big-endian words at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$dims" = "${size}x${size}" ] || { echo "$png is $dims" >&2; status=1; }
done
entry="$prefix/share/applications/zepu.desktop"
for line in '[Desktop Entry]' 'Type=Application' 'Name=ZEPU' 'Exec=zepu' 'Icon=zepu' 'Categories=Utility;'; do
  grep -qxF "$line" "$entry" || { echo "zepu.desktop lacks: $line" >&2; status=1; }
done
exit $status
