#!/usr/bin/env bash
# The manual pages as man shows them at 80 columns: groff warns of nothing, no line ends in a
# word broken at a hyphen (an option or command name copied from there would be a different
# one), each page names every option its program's --help lists, and ends with SEE ALSO.
# Usage: manual-pages-test.sh path/to/zepu-fill path/to/zepu-search tools-folder
set -euo pipefail
status=0
for program in "$1" "$2"; do
  name=$(basename "$program")
  page="$3/$name.1"
  warnings=$(groff -man -t -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || { echo "$name.1: groff warns: $warnings" >&2; status=1; }
  shown=$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -bx)
  [ "$(wc -l <<<"$shown")" -gt 40 ] || { echo "$name.1: man shows too little" >&2; status=1; }
  # A word of dashes alone ("--" ending a command) is whole; any other that ends in one is split.
  if broken=$(grep -nE '[^[:space:]-]-$|‐$' <<<"$shown"); then
    echo "$name.1: words broken at line ends:" >&2
    echo "$broken" >&2
    status=1
  fi
  awk '{ if (length($0) > 80) { print; found = 1 } } END { exit found }' <<<"$shown" >/dev/null ||
    { echo "$name.1: lines wider than 80 columns" >&2; status=1; }
  for option in $("$program" --help | grep -oE -- '^  (-[a-zA-Z0-9], |    )--[a-z][a-z0-9-]*' | grep -oE -- '--[a-z0-9-]+'); do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$shown" || { echo "$name.1 does not name $option" >&2; status=1; }
  done
  grep -qx 'SEE ALSO' <<<"$shown" || { echo "$name.1 has no SEE ALSO" >&2; status=1; }
done
exit $status
