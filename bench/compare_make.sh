#!/usr/bin/env bash
# Times, side by side in one run, making icons from pictures:
#   a 256 x 256 RGBA PNG into a one-image icon:
#     glyphsmith-cli make P.png -o OUT.ico --sizes 256   vs   icotool -c -o OUT.ico P.png
#   a 1024 x 1024 JPEG photo into a seven-size icon:
#     glyphsmith-cli make P.jpg -o OUT.ico               vs
#     convert P.jpg -define icon:auto-resize=256,128,64,48,32,24,16 OUT.ico   (ImageMagick)
# Each round runs every contender once, so a busy machine slows them alike; the best
# wall time of RUNS rounds (default 15) counts. Prints the times in ms and the ratios.
# Usage: bench/compare_make.sh [path/to/glyphsmith-cli]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/glyphsmith-cli}
runs=${RUNS:-15}

[ -x "$cli" ] || { echo "glyphsmith-cli not found at $cli" >&2; exit 2; }
command -v icotool >/dev/null || { echo "icotool (icoutils) is not installed" >&2; exit 77; }
command -v convert >/dev/null || { echo "convert (ImageMagick) is not installed" >&2; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The pictures: a soft round shape fading out to transparent, and a photo-like plasma.
convert -size 256x256 radial-gradient:'rgba(230,60,20,1)-rgba(20,60,230,0)' png32:"$tmp/rgba.png"
convert -seed 7 -size 1024x1024 plasma:fractal -blur 0x2 -quality 90 "$tmp/photo.jpg"

# wall COMMAND...: the command's wall time in microseconds.
wall() {
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000))
}
min() { if [ "$1" -lt 0 ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi; }

gs1=-1 ico=-1 gs7=-1 im=-1
for _ in $(seq "$runs"); do
    gs1=$(min "$gs1" "$(wall "$cli" make "$tmp/rgba.png" -o "$tmp/g1.ico" --sizes 256)")
    ico=$(min "$ico" "$(wall icotool -c -o "$tmp/i1.ico" "$tmp/rgba.png")")
    gs7=$(min "$gs7" "$(wall "$cli" make "$tmp/photo.jpg" -o "$tmp/g7.ico")")
    im=$(min "$im" "$(wall convert "$tmp/photo.jpg" -define icon:auto-resize=256,128,64,48,32,24,16 "$tmp/m7.ico")")
done

ms() { awk -v u="$1" 'BEGIN { printf "%.1f", u / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) printf "-"; else printf "%.2f", a / b }'; }
printf 'best wall time of %d rounds, ms\n' "$runs"
printf '%-64s %8s\n' "256 x 256 RGBA PNG, one image:" ""
printf '  %-62s %8s\n' "glyphsmith-cli make --sizes 256" "$(ms "$gs1")" "icotool -c" "$(ms "$ico")"
printf '  %-62s %8s   (aim: at most 0.30)\n' "glyphsmith-cli / icotool" "$(ratio "$gs1" "$ico")"
printf '%-64s %8s\n' "1024 x 1024 JPEG, seven sizes:" ""
printf '  %-62s %8s\n' "glyphsmith-cli make" "$(ms "$gs7")" "convert -define icon:auto-resize=..." "$(ms "$im")"
printf '  %-62s %8s   (aim: at most 0.20)\n' "glyphsmith-cli / convert" "$(ratio "$gs7" "$im")"
