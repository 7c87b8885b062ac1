#!/usr/bin/env bash
# Sets up, builds and starts Glyphsmith, with an optional file to open.
#
#   scripts/run.sh [FILE]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" "$here/build"
exec "$here/build/glyphsmith" "$@"
