#!/usr/bin/env bash
# Times, side by side in one run, making icons from pictures:
#   a 256 x 256 RGBA PNG into a one-image icon:
#     glyphsmith-cli make P.png -o OUT.ico --sizes 256   vs   icotool -c -o OUT.ico P.png
#   a 1024 x 1024 JPEG photo into a seven-size icon:
#     glyphsmith-cli make P.jpg -o OUT.ico               vs
#     convert P.jpg -define icon:auto-resize=256,128,64,48,32,24,16 OUT.ico   (ImageMagick)
# Each round runs every contender once, so a busy machine slows them alike; the best
# of RUNS rounds (default 15) counts. Prints wall and CPU times in ms and the ratios.
# glyphsmith-cli writes durably (the file and its folder are synced); the tools it is
# compared with do not, so on a slow disk the wall time holds the sync too.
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

# measure COMMAND...: the command's wall time and CPU time (user + system), in
# microseconds, from bash's own clock (millisecond steps).
measure() {
    local out
    out=$({ TIMEFORMAT='%3R %3U %3S'; time "$@" >/dev/null 2>&1 || echo "failed: $*" >&2; } 2>&1)
    case $out in failed*) echo "$out" >&2; exit 1 ;; esac
    awk '{ printf "%d %d", $1 * 1000000, ($2 + $3) * 1000000 }' <<<"$out"
}
min() { if [ "$1" -lt 0 ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi; }

# best NAME COMMAND...: keeps the best wall and CPU times under w_NAME and c_NAME.
declare -A w c
best() {
    local name=$1 wall cpu
    shift
    read -r wall cpu <<<"$(measure "$@")"
    w[$name]=$(min "${w[$name]:--1}" "$wall")
    c[$name]=$(min "${c[$name]:--1}" "$cpu")
}

for _ in $(seq "$runs"); do
    best gs1 "$cli" make "$tmp/rgba.png" -o "$tmp/g1.ico" --sizes 256
    best ico icotool -c -o "$tmp/i1.ico" "$tmp/rgba.png"
    best gs7 "$cli" make "$tmp/photo.jpg" -o "$tmp/g7.ico"
    best im convert "$tmp/photo.jpg" -define icon:auto-resize=256,128,64,48,32,24,16 "$tmp/m7.ico"
done

ms() { awk -v u="$1" 'BEGIN { printf "%.1f", u / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) printf "-"; else printf "%.2f", a / b }'; }
printf 'best of %d rounds, ms (wall: the whole process; cpu: user + system)\n' "$runs"
printf '%-48s %8s %8s\n' "256 x 256 RGBA PNG, one image" "wall" "cpu"
line() { printf '  %-46s %8s %8s\n' "$1" "$(ms "${w[$2]}")" "$(ms "${c[$2]}")"; }
line "glyphsmith-cli make --sizes 256" gs1
line "icotool -c" ico
printf '  %-46s %8s %8s   (aim: at most 0.30)\n' "glyphsmith-cli / icotool" \
    "$(ratio "${w[gs1]}" "${w[ico]}")" "$(ratio "${c[gs1]}" "${c[ico]}")"
printf '%-48s\n' "1024 x 1024 JPEG, seven sizes"
line "glyphsmith-cli make" gs7
line "convert -define icon:auto-resize=..." im
printf '  %-46s %8s %8s   (aim: at most 0.20)\n' "glyphsmith-cli / convert" \
    "$(ratio "${w[gs7]}" "${w[im]}")" "$(ratio "${c[gs7]}" "${c[im]}")"
