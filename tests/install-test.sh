#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the program, its desktop entry, its
# icons and its AppStream metadata land where desktops look for them, that the entry and the
# metadata pass Debian's validators, and zepu-fill (with its bash completion) and the trace tool
# zepu-search beside the program, each with its manual page.
# Usage: install-test.sh build-folder
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

sizes=(16 32 48 64 128)
entry="$prefix/share/applications/org.example.zepu.desktop"
metainfo="$prefix/share/metainfo/org.example.zepu.metainfo.xml"
svg="$prefix/share/icons/hicolor/scalable/apps/zepu.svg"
status=0
for file in "$prefix/bin/zepu" "$entry" "$metainfo" "$svg" "$prefix/bin/zepu-fill" "$prefix/bin/zepu-search" \
            "$prefix/share/man/man1/zepu.1.gz" "$prefix/share/man/man1/zepu-fill.1.gz" \
            "$prefix/share/man/man1/zepu-search.1.gz" "$prefix/share/bash-completion/completions/zepu-fill"; do
  [ -f "$file" ] || { echo "missing: ${file#"$prefix"/}" >&2; status=1; }
done
for program in zepu zepu-fill zepu-search; do
  [ -x "$prefix/bin/$program" ] || { echo "bin/$program is not executable" >&2; status=1; }
done
"$prefix/bin/zepu-fill" --help | grep -q '^usage: zepu-fill' || { echo "bin/zepu-fill --help fails" >&2; status=1; }
for page in zepu zepu-fill zepu-search; do
  MANROFFOPT=-ww man -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null | grep . && { echo "$page.1 has faults" >&2; status=1; }
done
for size in "${sizes[@]}"; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/zepu.png"
  [ -f "$png" ] || { echo "missing: ${png#"$prefix"/}" >&2; status=1; continue; }
  # PNG width and height are big-endian words at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$dims" = "${size}x${size}" ] || { echo "$png is $dims" >&2; status=1; }
done
if [ -f "$svg" ] && ! grep -q '<svg ' "$svg"; then
  echo "zepu.svg is no SVG picture" >&2
  status=1
fi
if [ -f "$entry" ]; then
  for line in '[Desktop Entry]' 'Type=Application' 'Name=ZEPU' 'Exec=zepu' 'Icon=zepu' \
              'Categories=Utility;'; do
    grep -qxF "$line" "$entry" || { echo "the desktop entry lacks: $line" >&2; status=1; }
  done
  desktop-file-validate "$entry" || { echo "the desktop entry does not validate" >&2; status=1; }
fi
if [ -f "$metainfo" ]; then
  # The entry's name is the component's id, as AppStream and the desktops match them.
  grep -qF '<id>org.example.zepu</id>' "$metainfo" &&
    grep -qF '<launchable type="desktop-id">org.example.zepu.desktop</launchable>' "$metainfo" ||
    { echo "the metadata does not name the entry org.example.zepu.desktop" >&2; status=1; }
  appstreamcli validate --no-net "$metainfo" >/dev/null || {
    appstreamcli validate --no-net "$metainfo" >&2
    echo "the metadata does not validate" >&2
    status=1
  }
fi
exit $status
