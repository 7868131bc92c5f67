#!/usr/bin/env bash
# zepu-fill's bash completion as bash-completion loads it: after "-" it offers every option,
# long and short, that --help lists from the program's table of options (so an option added
# later must be completed too), and nothing else; after -s
# and --size every medium that --help names, after --image and --catalogue-format their choices,
# and after a number-taking option no file names.
# Usage: completion-test.sh path/to/zepu-fill path/to/completion-script
set -euo pipefail
tool=$1
script=$2
help=$("$tool" --help)

# Prints what the completion offers for the words given, the last one being completed.
offers() {
  bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    _zepu_fill zepu-fill "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
    printf "%s\n" "${COMPREPLY[@]}"' bash "$script" "$@"
}

status=0
options=$(offers zepu-fill - | sed 's/=$//' | sort -u)
# The option lines: "  -s, --size SIZE" or "      --reserve SIZE".
listed=$( (grep -oE -- '^  (-[a-zA-Z0-9], |    )--[a-z][a-z0-9-]*' <<<"$help" | grep -oE -- '--[a-z0-9-]+'
           grep -oE -- '^  -[a-zA-Z0-9],' <<<"$help" | tr -d ' ,') | sort -u)
[ "$(wc -l <<<"$listed")" -ge 20 ] || { echo "--help lists too few options: $listed" >&2; status=1; }
for option in $listed; do
  grep -qxF -- "$option" <<<"$options" || { echo "the completion does not offer $option" >&2; status=1; }
done
for option in $options; do
  grep -qxF -- "$option" <<<"$listed" || { echo "the completion offers $option, which --help does not list" >&2; status=1; }
done
for size in -s --size; do
  media=$(offers zepu-fill $size '')
  for medium in $(grep -oE '\b[a-z][a-z0-9-]* [0-9]{9,}' <<<"$help" | cut -d' ' -f1); do
    grep -qxF "$medium" <<<"$media" || { echo "$size does not offer the medium $medium" >&2; status=1; }
  done
done
[ "$(offers zepu-fill -s dvd)" = "$(printf 'dvd\ndvd-dl')" ] || { echo "-s dvd completes to $(offers zepu-fill -s dvd)" >&2; status=1; }
[ "$(offers zepu-fill --image '')" = "$(printf 'iso\nnone')" ] || { echo "--image offers $(offers zepu-fill --image '')" >&2; status=1; }
[ "$(offers zepu-fill --catalogue-format '')" = "$(printf 'graft\npaths\nnull')" ] || { echo "--catalogue-format offers $(offers zepu-fill --catalogue-format '')" >&2; status=1; }
[ -z "$(offers zepu-fill --time-limit '')" ] || { echo "--time-limit offers names" >&2; status=1; }
exit $status
