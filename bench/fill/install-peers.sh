#!/usr/bin/env bash
# Installs, with what building needs, the three disc-splitting tools that zepu-fill's benchmark
# compares against, all from Debian: gaffitter, dirsplit (in genisoimage) and fpart, and GNU time,
# which measures peak memory. The test command never needs them.
set -euo pipefail
exec "$(dirname "$0")/../../scripts/install-dependencies.sh" gaffitter genisoimage fpart time python3
