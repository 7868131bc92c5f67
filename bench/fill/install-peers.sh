#!/usr/bin/env bash
# Installs, with what building needs, the three disc-splitting tools that zepu-fill's benchmark
# compares against, all from Debian: gaffitter, dirsplit (in genisoimage) and fpart. The test
# command never needs them.
set -euo pipefail
exec "$(dirname "$0")/../../scripts/install-dependencies.sh" gaffitter genisoimage fpart python3
