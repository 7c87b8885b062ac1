#!/usr/bin/env bash
# The layers of the code stay true: no file includes a folder above its own, and
# folders of the same layer do not include each other. The layers, lowest first, as
# ARCHITECTURE.md describes them:
#   0  core            the files directly in src/core: limits, errors, messages, file I/O, the bounded reader
#   1  core/gdi        bitmaps, drawing, the icon object
#   2  core/pictures   picture formats        core/editor   the wizard's pixel rules
#   3  core/iconfile   icon files, executables, the icon list's rules
#   4  core/capture    core/gifpicker         core/workfolder
#   5  words           the sentences made from the core's failures
#   6  cli             gui            helpers (programs the core starts, such as glyphsmith-svg-draw)
#
#   tests/layers.sh [SOURCE-FOLDER]      (default: the src folder beside tests/)
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/../src" && pwd)}

# The layer of a folder under src/, or nothing for a folder the rules do not know.
layer_of() {
  case $1 in
    core) echo 0 ;;
    core/gdi) echo 1 ;;
    core/pictures | core/editor) echo 2 ;;
    core/iconfile) echo 3 ;;
    core/capture | core/gifpicker | core/workfolder) echo 4 ;;
    words) echo 5 ;;
    cli | gui | helpers) echo 6 ;;
  esac
}
# The folder a path under src/ belongs to: core/<part> or core, words, cli, gui.
folder_of() {
  case $1 in
    core/*/*) local rest=${1#core/}; echo "core/${rest%%/*}" ;;
    core/*) echo core ;;
    *) echo "${1%%/*}" ;;
  esac
}

failures=0
checked=0
# Every quoted include of every source file, read in one pass: "FILE:INCLUDED".
while IFS=: read -r file included; do
  from=$(folder_of "${file#"$src"/}")
  from_layer=$(layer_of "$from")
  if [ -z "$from_layer" ]; then echo "FAIL: ${file#"$src"/} lies in a folder without a layer ($from)"; failures=$((failures + 1)); continue; fi
  to=$(folder_of "$included")
  to_layer=$(layer_of "$to")
  [ -n "$to_layer" ] || continue
  checked=$((checked + 1))
  if ((to_layer > from_layer)) || { ((to_layer == from_layer)) && [ "$to" != "$from" ]; }; then
    echo "FAIL: ${file#"$src"/} ($from, layer $from_layer) includes $included ($to, layer $to_layer)"
    failures=$((failures + 1))
  fi
done < <(grep -rH --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$src" |
  sed 's/^\([^:]*\):[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1:\2/')

((checked > 0)) || { echo "FAIL: no includes found under $src"; exit 1; }
if ((failures > 0)); then echo "$failures includes cross the layers"; exit 1; fi
echo "layers: $checked includes checked, none goes up"
