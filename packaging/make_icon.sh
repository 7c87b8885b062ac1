#!/usr/bin/env bash
# Draws the program's desktop icon, a green-to-blue tile with a small grid of coloured
# pixels and a pencil (the program's two halves), at the sizes the desktop and the
# software centres ask for: packaging/icons/<SIZE>.png for 48, 64, 128 and 256 pixels,
# installed as hicolor/<SIZE>x<SIZE>/apps/glyphsmith.png. The drawing is laid out on a
# 48 x 48 grid and scaled. Needs ImageMagick (convert). Run it again after changing
# the drawing.
#
#   packaging/make_icon.sh [OUT_DIR]
set -euo pipefail
out=${1:-"$(dirname "$0")/icons"}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

draw() { # SIZE
  local s=$1 k
  k=$(awk -v s="$s" 'BEGIN { printf "%g", s / 48 }')
  local at="scale $k,$k"
  # The tile: a rounded square with a diagonal green-to-blue wash.
  convert -size "${s}x${s}" -define gradient:angle=135 gradient:'#6fd08c'-'#3f7fd6' "$tmp/wash.png"
  convert -size "${s}x${s}" xc:none -fill white -draw "$at roundrectangle 1,1 46,46 9,9" "$tmp/shape.png"
  convert "$tmp/wash.png" "$tmp/shape.png" -alpha off -compose CopyOpacity -composite "$tmp/tile.png"

  # The pixel grid: 3 x 3 cells on a white card, and a pencil across its corner.
  convert "$tmp/tile.png" \
    -fill 'rgba(0,0,0,0.25)' -draw "$at roundrectangle 9,11 35,37 3,3" \
    -fill white -draw "$at roundrectangle 8,9 34,35 3,3" \
    -fill '#e8453c' -draw "$at rectangle 11,12 17,18" -fill '#f4b400' -draw "$at rectangle 18,12 24,18" \
    -fill '#34a853' -draw "$at rectangle 25,12 31,18" -fill '#4285f4' -draw "$at rectangle 11,19 17,25" \
    -fill '#ab47bc' -draw "$at rectangle 18,19 24,25" -fill '#e8453c' -draw "$at rectangle 25,19 31,25" \
    -fill '#34a853' -draw "$at rectangle 11,26 17,32" -fill '#4285f4' -draw "$at rectangle 18,26 24,32" \
    -fill '#f4b400' -draw "$at rectangle 25,26 31,32" \
    -stroke '#7a4f12' -strokewidth 1 -fill '#ffcf4a' -draw "$at polygon 41,23 44,26 29,41 26,38" \
    -fill '#f2a0b0' -draw "$at polygon 41,23 44,26 46,24 43,21" \
    -fill '#f5d9b0' -draw "$at polygon 26,38 29,41 23,44" \
    -stroke none -fill '#333333' -draw "$at polygon 24,42 25,43 23,44" \
    -strip PNG32:"$out/$s.png"
  echo "wrote $out/$s.png"
}

for size in 48 64 128 256; do draw "$size"; done
