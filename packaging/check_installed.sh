#!/usr/bin/env bash
# Checks an installed Glyphsmith package from the project's folder (for its sample
# files): the programs are on the path, glyphsmith-cli lists an icon file's images
# and makes icons from a JPEG, a GIF, a metafile and an SVG (so the libraries it opens
# at first use, libwmf's fonts and the SVG drawing program are installed with it), the program starts on Qt's offscreen
# display and keeps running, and the desktop entry, listing, icons and pages are where
# a desktop looks for them. Run by scripts/fresh-debian.sh --deb in a new system.
#
#   packaging/check_installed.sh [PREFIX]     (default /usr)
set -uo pipefail
prefix=${1:-/usr}
here=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for p in glyphsmith glyphsmith-cli glyphsmith-svg-draw; do
  [ "$(command -v "$p")" = "$prefix/bin/$p" ] || fail "$p is not $prefix/bin/$p"
done

echo "== glyphsmith-cli info fuzz/corpus/icon_file/48x48_multiple_entries_4bit.ico"
glyphsmith-cli info "$here/fuzz/corpus/icon_file/48x48_multiple_entries_4bit.ico" | tee "$tmp/info.txt" ||
  fail "glyphsmith-cli info failed"
grep -q '^ *2# 16x16x4bits' "$tmp/info.txt" || fail "glyphsmith-cli info did not list the file's three images"

for picture in fuzz/corpus/jpeg/nature-greyscale.jpg fuzz/corpus/gif/dispose_bgnd.gif fuzz/corpus/wmf/drawing.wmf \
               bench/fixtures/app-icon.svg; do
  if glyphsmith-cli make "$here/$picture" -o "$tmp/made.ico" --sizes 32 >/dev/null &&
     glyphsmith-cli info "$tmp/made.ico" | grep -q '^ *0# 32x32x'; then
    echo "made an icon from $picture"
  else
    fail "glyphsmith-cli make $picture"
  fi
done

# The program has no way out on its own: still running after a few seconds means it
# found its libraries and Qt's display plugin and showed its window.
QT_QPA_PLATFORM=offscreen TMPDIR=$tmp timeout 5 glyphsmith >"$tmp/program.log" 2>&1
status=$?
if [ "$status" = 124 ]; then echo "the program starts"; else fail "the program ended with $status: $(cat "$tmp/program.log")"; fi

share=$prefix/share
for f in applications/glyphsmith.desktop metainfo/org.glyphsmith.Glyphsmith.metainfo.xml \
         icons/hicolor/48x48/apps/glyphsmith.png icons/hicolor/256x256/apps/glyphsmith.png \
         thumbnailers/glyphsmith.thumbnailer glyphsmith/docs/help.html; do
  [ -f "$share/$f" ] || fail "$share/$f is not installed"
done

((failures == 0)) || { echo "$failures failure(s)"; exit 1; }
echo "the installed package works"
