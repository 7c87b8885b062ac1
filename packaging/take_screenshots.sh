#!/usr/bin/env bash
# Takes the screenshots of the software centres' listing from the program itself, on
# a display of its own (Xvfb), into data/screenshots:
#   main-window.png    the program's own icon (256 x 256, 32 bits) in the main window
#   editor-wizard.png  the editor wizard's size page on a picture of that icon
#   icon-list.png      the icon list on an icon file of fifteen images of it
# Every picture shown is the program's own icon (packaging/icons/256.png), so the
# screenshots hold nothing of anyone else's. Run it again after a window changes.
# Needs Xvfb, xdotool and ImageMagick.
#
#   packaging/take_screenshots.sh [BUILD_DIR]     (default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=$root/data/screenshots
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "take_screenshots.sh: $tool is not installed" >&2; exit 2; }
done
for p in glyphsmith glyphsmith-cli; do
  [ -x "$build/$p" ] || { echo "take_screenshots.sh: $build/$p is not built" >&2; exit 2; }
done

tmp=$(mktemp -d)
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || { echo "take_screenshots.sh: Xvfb did not start" >&2; exit 2; }
export DISPLAY=:$(head -n1 "$tmp/display")
mkdir -m 700 "$tmp/runtime" "$tmp/work"
export XDG_RUNTIME_DIR=$tmp/runtime TMPDIR=$tmp/work

# The pictures: the icon itself, a one-image icon file of it, and a file of fifteen
# images of it at several sizes and colour depths.
cli=$build/glyphsmith-cli
cp "$root/packaging/icons/256.png" "$tmp/glyphsmith.png"
"$cli" make "$tmp/glyphsmith.png" -o "$tmp/one.ico" --sizes 256 --depth 32 >/dev/null
"$cli" make "$tmp/glyphsmith.png" -o "$tmp/d32.ico" >/dev/null
"$cli" make "$tmp/glyphsmith.png" -o "$tmp/d8.ico" --sizes 16,24,32,48 --depth 8 >/dev/null
"$cli" make "$tmp/glyphsmith.png" -o "$tmp/d4.ico" --sizes 16,32,48 --depth 4 >/dev/null
"$cli" make "$tmp/glyphsmith.png" -o "$tmp/d1.ico" --sizes 32 --depth 1 >/dev/null
"$cli" join "$tmp/library.ico" "$tmp/d32.ico" "$tmp/d8.ico" "$tmp/d4.ico" "$tmp/d1.ico" >/dev/null

# shoot FILE WINDOW-NAME OUT: starts the program on FILE, waits for the window named
# WINDOW-NAME and takes it into OUT.
shoot() {
  "$build/glyphsmith" "$1" >"$tmp/program.log" 2>&1 &
  local pid=$! id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$2\$" 2>/dev/null | head -n1) || true
  if [ -z "$id" ]; then
    kill "$pid" 2>/dev/null || true
    echo "take_screenshots.sh: no window named $2" >&2
    cat "$tmp/program.log" >&2
    exit 1
  fi
  sleep 1  # let the window finish drawing
  import -window "$id" "$tmp/shot.png"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  mkdir -p "$out"
  convert "$tmp/shot.png" -strip "$out/$3"
  echo "wrote $out/$3"
}

shoot "$tmp/one.ico" Glyphsmith main-window.png
shoot "$tmp/glyphsmith.png" "Adjust Icon Size" editor-wizard.png
shoot "$tmp/library.ico" "Extract Icons" icon-list.png
