#!/usr/bin/env bash
# Times, side by side in one run, making icons from one SVG app icon with gradients
# and a filter (bench/fixtures/app-icon.svg), each size drawn from the vector:
#   the 8-size Windows icon (16, 20, 24, 32, 40, 48, 64, 256):
#     glyphsmith-cli make logo.svg -o OUT.ico --sizes ...              vs
#     rsvg-convert once per size, then icotool -c                        and
#     convert logo.svg -define icon:auto-resize=... OUT.ico   (ImageMagick)
#   the .icns (16 to 1024):
#     glyphsmith-cli make logo.svg --icns OUT.icns                       vs
#     rsvg-convert once per size, then png2icns (which takes only some sizes)
#   a one-image icon from a 256 x 256 RGBA PNG:
#     glyphsmith-cli make P.png -o OUT.ico --sizes 256   vs   icotool -c
# Each round runs every contender once, so a busy machine slows them alike; the best
# of RUNS rounds (default 11) counts. Wall and CPU (user + system, children
# included) in ms, and the ratios.
# Usage: bench/compare_svg.sh [path/to/glyphsmith-cli]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/glyphsmith-cli}
runs=${RUNS:-11}
svg=$root/bench/fixtures/app-icon.svg

[ -x "$cli" ] || { echo "glyphsmith-cli not found at $cli" >&2; exit 2; }
for tool in rsvg-convert icotool convert png2icns; do
  command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 77; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 256x256 radial-gradient:'rgba(230,60,20,1)-rgba(20,60,230,0)' png32:"$tmp/rgba.png"

ico_sizes=(16 20 24 32 40 48 64 256)
icns_sizes=(16 32 64 128 256 512 1024)
ico_list=$(IFS=,; echo "${ico_sizes[*]}")

# The other tools' way: one rsvg-convert per size, then the packer.
rsvg_icotool() {
  local files=()
  for s in "${ico_sizes[@]}"; do rsvg-convert -w "$s" -h "$s" "$svg" -o "$tmp/r$s.png"; files+=("$tmp/r$s.png"); done
  icotool -c -o "$tmp/r.ico" "${files[@]}"
}
rsvg_png2icns() {
  local files=()
  for s in "${icns_sizes[@]}"; do
    rsvg-convert -w "$s" -h "$s" "$svg" -o "$tmp/n$s.png"
    # png2icns refuses 64.
    [ "$s" = 64 ] || files+=("$tmp/n$s.png")
  done
  png2icns "$tmp/r.icns" "${files[@]}"
}

measure() {
  local out
  out=$({ TIMEFORMAT='%3R %3U %3S'; time "$@" >/dev/null 2>&1 || echo "failed: $*" >&2; } 2>&1)
  case $out in failed*) echo "$out" >&2; exit 1 ;; esac
  awk '{ printf "%d %d", $1 * 1000000, ($2 + $3) * 1000000 }' <<<"$out"
}
min() { if [ "$1" -lt 0 ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi; }
declare -A w c
best() {
  local name=$1 wall cpu
  shift
  read -r wall cpu <<<"$(measure "$@")"
  w[$name]=$(min "${w[$name]:--1}" "$wall")
  c[$name]=$(min "${c[$name]:--1}" "$cpu")
}

for _ in $(seq "$runs"); do
  best gs8 "$cli" make "$svg" -o "$tmp/g.ico" --sizes "$ico_list"
  best rsvg8 rsvg_icotool
  best im8 convert "$svg" -define icon:auto-resize="$ico_list" "$tmp/m.ico"
  best gsicns "$cli" make "$svg" --icns "$tmp/g.icns"
  best rsvgicns rsvg_png2icns
  best gs1 "$cli" make "$tmp/rgba.png" -o "$tmp/g1.ico" --sizes 256
  best ico1 icotool -c -o "$tmp/i1.ico" "$tmp/rgba.png"
done

ms() { awk -v u="$1" 'BEGIN { printf "%.1f", u / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) printf "-"; else printf "%.2f", a / b }'; }
line() { printf '  %-50s %8s %8s\n' "$1" "$(ms "${w[$2]}")" "$(ms "${c[$2]}")"; }
ratios() { printf '  %-50s %8s %8s   (aim: at most %s)\n' "$1" "$(ratio "${w[$2]}" "${w[$3]}")" "$(ratio "${c[$2]}" "${c[$3]}")" "$4"; }
printf 'best of %d rounds, ms (wall: the whole command; cpu: user + system)\n' "$runs"
printf '%-52s %8s %8s\n' "SVG app icon, 8-size .ico" "wall" "cpu"
line "glyphsmith-cli make --sizes $ico_list" gs8
line "rsvg-convert x 8 + icotool -c" rsvg8
line "convert -define icon:auto-resize=..." im8
ratios "glyphsmith-cli / (rsvg-convert + icotool)" gs8 rsvg8 0.5
ratios "glyphsmith-cli / convert" gs8 im8 0.3
printf '%-52s\n' "SVG app icon, .icns (16 to 1024)"
line "glyphsmith-cli make --icns" gsicns
line "rsvg-convert x 7 + png2icns" rsvgicns
ratios "glyphsmith-cli / (rsvg-convert + png2icns)" gsicns rsvgicns 0.5
printf '%-52s\n' "256 x 256 RGBA PNG, one image"
line "glyphsmith-cli make --sizes 256" gs1
line "icotool -c" ico1
ratios "glyphsmith-cli / icotool" gs1 ico1 "1.0 (cpu)"
