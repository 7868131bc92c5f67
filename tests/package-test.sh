#!/usr/bin/env bash
# Builds the Debian package from a build folder with cpack and checks it as a user's apt would
# meet it: its name, every file it must hold, its dependencies, what lintian says (no error),
# that the programs it unpacks run and find every library they need, and that they carry
# Debian's hardening (hardening-check).
# Usage: package-test.sh build-folder
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log") ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
deb="$scratch/out/zepu_${version}_amd64.deb"
[ -f "$deb" ] || { echo "cpack made no $(basename "$deb"): $(ls "$scratch/out")" >&2; exit 1; }
status=0

contents=$(dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')
for file in /usr/bin/zepu /usr/bin/zepu-fill /usr/bin/zepu-search \
            /usr/share/man/man1/zepu.1.gz /usr/share/man/man1/zepu-fill.1.gz /usr/share/man/man1/zepu-search.1.gz \
            /usr/share/applications/org.example.zepu.desktop /usr/share/metainfo/org.example.zepu.metainfo.xml \
            /usr/share/icons/hicolor/scalable/apps/zepu.svg /usr/share/icons/hicolor/48x48/apps/zepu.png \
            /usr/share/bash-completion/completions/zepu-fill \
            /usr/share/doc/zepu/copyright /usr/share/doc/zepu/changelog.gz; do
  grep -qxF "$file" <<<"$contents" || { echo "the package lacks $file" >&2; status=1; }
done
if grep -v '^/usr/' <<<"$contents" | grep -v '/$' | grep .; then
  echo "the package installs outside /usr" >&2
  status=1
fi

depends=$(dpkg-deb --field "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 fonts-liberation xdg-utils; do
  grep -qxF "$needed" <<<"$names" || { echo "Depends lacks $needed: $depends" >&2; status=1; }
done
suggests=$(dpkg-deb --field "$deb" Suggests)
[ "$suggests" = "xorriso | genisoimage" ] || { echo "Suggests is not the image makers: $suggests" >&2; status=1; }
[ "$(dpkg-deb --field "$deb" Package)" = zepu ] || { echo "the package is not named zepu" >&2; status=1; }
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || { echo "the package's version is not $version" >&2; status=1; }
zcat <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/zepu/changelog.gz) | head -n 1 |
  grep -qF "zepu ($version)" || { echo "the changelog does not start with version $version" >&2; status=1; }

# Errors fail; warnings and notes are shown.
lintian --tag-display-limit 0 --display-info "$deb" >"$scratch/lintian.log" 2>&1 || true
cat "$scratch/lintian.log"
if grep -q '^E: ' "$scratch/lintian.log"; then
  echo "lintian finds errors" >&2
  status=1
fi

root="$scratch/root"
dpkg-deb --extract "$deb" "$root"
for program in zepu zepu-fill zepu-search; do
  if ldd "$root/usr/bin/$program" 2>&1 | grep 'not found'; then
    echo "$program misses a library" >&2
    status=1
  fi
done
# The stack protector, _FORTIFY_SOURCE, full RELRO and immediate binding, as a package built
# with dpkg-buildflags has them. Debian 12's dpkg-buildflags gives no control-flow protection
# (-fcf-protection), so that is not asked for. A program whose fortifiable calls all take sizes
# known only at run time (memcpy, memset) has no protected call to show although it was built
# with _FORTIFY_SOURCE, and hardening-check finds "only unprotected functions": the flag is
# checked on zepu-fill, which has such calls, and the others on everything else.
for program in zepu zepu-fill zepu-search; do
  checks=(--nocfprotection)
  [ "$program" = zepu-fill ] || checks+=(--nofortify)
  hardening-check "${checks[@]}" "$root/usr/bin/$program" >"$scratch/hardening.log" 2>&1 ||
    { cat "$scratch/hardening.log" >&2; echo "$program lacks Debian's hardening" >&2; status=1; }
done
# Whole outputs first: grep -q leaves the pipe at its first match.
fill=$("$root/usr/bin/zepu-fill" --version) || status=1
grep -qF "$version" <<<"$fill" || { echo "the packaged zepu-fill does not run" >&2; status=1; }
trace=$("$root/usr/bin/zepu-search" --max 600 350 245 250 100) || status=1
grep -q '^Finished' <<<"$trace" || { echo "the packaged zepu-search does not run" >&2; status=1; }
desktop-file-validate "$root/usr/share/applications/org.example.zepu.desktop" || status=1
# The software centres find the menu entry by the component's id, and show its screenshot and maker.
metainfo="$root/usr/share/metainfo/org.example.zepu.metainfo.xml"
id=$(sed -n 's|^ *<id>\(.*\)</id>$|\1|p' "$metainfo")
[ -f "$root/usr/share/applications/$id.desktop" ] || { echo "no desktop entry named after the id '$id'" >&2; status=1; }
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  { echo "the metadata does not launch $id.desktop" >&2; status=1; }
for element in '<screenshot type="default">' '<developer id='; do
  grep -qF "$element" "$metainfo" || { echo "the metadata lacks $element" >&2; status=1; }
done
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.zepu.metainfo.xml" >/dev/null ||
  { appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.zepu.metainfo.xml" >&2; status=1; }
exit $status
