#!/usr/bin/env bash
# Start-up against a bare Qt window: from launch to the first frame of the main window
# (its first drawing on the display), the program against a Qt window of the same size
# and title that holds nothing (bench/startup/bare_window.cpp, built as bare_qt_window).
# Aim: at most 1.1 x, the median of RUNS rounds (default 7). A second reference shows
# what text alone costs: the same window with the main window's font, its eight captioned
# push buttons and its info label (bench/startup/captioned_window.cpp, captioned_qt_window).
#
# Each round starts all three, one after the other, taking turns at going first, so a busy
# machine slows them alike; one round before them warms the page cache and is not
# counted. bench/startup/first_frame.c starts each program, watches its window through
# the X DAMAGE extension, and ends it after its first frame; it also reads the
# processor time the program had used by then, which a busy machine disturbs far less
# than the wall time. The program runs with an empty working folder (TMPDIR) and
# opens no file.
#
# On its own Xvfb unless DISPLAY is set and USE_DISPLAY=1. PROGRAM= times another
# build of the program (an older one, say) against the same reference. On a machine
# busy with other work, REALTIME=1 (as root) runs Xvfb and both programs under the
# real-time scheduler (chrt -f 10), ahead of that work: their times then come near
# those of an idle machine.
# Usage: bench/compare_startup.sh [BUILD_DIR]   (default build/; needs the targets
#        glyphsmith, bare_qt_window and captioned_qt_window, a C compiler, libx11-dev,
#        libxdamage-dev)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${RUNS:-7}
program=${PROGRAM:-$build/glyphsmith}
bare=$build/bench/bare_qt_window
captioned=$build/bench/captioned_qt_window

for p in "$program" "$bare" "$captioned"; do
    [ -x "$p" ] || { echo "compare_startup.sh: $p is not built" >&2; exit 2; }
done

tmp=$(mktemp -d)
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT

cc -O2 -o "$tmp/first_frame" "$root/bench/startup/first_frame.c" -lX11 -lXdamage
ahead=""
[ "${REALTIME:-0}" = 1 ] && ahead="chrt -f 10"

if [ "${USE_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then
    echo "display: $DISPLAY"
else
    command -v Xvfb >/dev/null || { echo "compare_startup.sh: Xvfb is not installed" >&2; exit 77; }
    exec 3>"$tmp/display"
    $ahead Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
    xvfb=$!
    exec 3>&-
    for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
    [ -s "$tmp/display" ] || { echo "compare_startup.sh: Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 2; }
    export DISPLAY=:$(head -n1 "$tmp/display")
    echo "display: $DISPLAY (Xvfb)"
fi
mkdir -m 700 "$tmp/runtime" "$tmp/work"
export XDG_RUNTIME_DIR=$tmp/runtime TMPDIR=$tmp/work

# run NAME PROGRAM: one start; appends "FRAME CPU MAP" to $tmp/NAME.
run() {
    local out
    out=$($ahead "$tmp/first_frame" "$2" 2>>"$tmp/stderr") || { echo "compare_startup.sh: $2 failed" >&2; cat "$tmp/stderr" >&2; exit 1; }
    read -r map frame cpu <<<"$out"
    [ "$1" = warm ] || echo "$frame $cpu $map" >>"$tmp/$1"
}

run warm "$bare"
run warm "$captioned"
run warm "$program"
for i in $(seq "$runs"); do
    case $((i % 3)) in
        1) run bare "$bare"; run captioned "$captioned"; run program "$program" ;;
        2) run program "$program"; run bare "$bare"; run captioned "$captioned" ;;
        0) run captioned "$captioned"; run program "$program"; run bare "$bare" ;;
    esac
done

# median FILE COLUMN
median() { sort -n -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
bf=$(median "$tmp/bare" 1) bc=$(median "$tmp/bare" 2) bm=$(median "$tmp/bare" 3)
kf=$(median "$tmp/captioned" 1) kc=$(median "$tmp/captioned" 2) km=$(median "$tmp/captioned" 3)
pf=$(median "$tmp/program" 1) pc=$(median "$tmp/program" 2) pm=$(median "$tmp/program" 3)
echo "first frame, ms (each round):"
paste "$tmp/bare" "$tmp/captioned" "$tmp/program" |
    awk '{ printf "  bare %7.1f (cpu %5.1f)   captioned %7.1f (cpu %5.1f)   glyphsmith %7.1f (cpu %5.1f)\n", $1, $2, $4, $5, $7, $8 }'
awk -v runs="$runs" -v bf="$bf" -v bc="$bc" -v bm="$bm" -v kf="$kf" -v kc="$kc" -v km="$km" \
    -v pf="$pf" -v pc="$pc" -v pm="$pm" 'BEGIN {
    printf "median of %d   bare Qt window      %.1f ms (cpu %.1f, mapped at %.1f)\n", runs, bf, bc, bm
    printf "               captioned Qt window %.1f ms (cpu %.1f, mapped at %.1f)\n", kf, kc, km
    printf "               glyphsmith          %.1f ms (cpu %.1f, mapped at %.1f)\n", pf, pc, pm
    printf "ratio to bare  first frame %.2f x (aim: at most 1.1 x)   cpu %.2f x   mapped %.2f x\n", pf / bf, pc / bc, pm / bm
    printf "to captioned   first frame %.2f x   cpu %.2f x   mapped %.2f x\n", pf / kf, pc / kc, pm / km
}'
