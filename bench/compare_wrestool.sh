#!/usr/bin/env bash
# Listing and splitting an icon-rich library, as whole processes side by side:
#   glyphsmith-cli info FILE        against   wrestool -l FILE        (aim: at most 0.2 x)
#   glyphsmith-cli split FILE DIR   against   cp -r DIR COPY          (aim: at most 1.25 x;
#                                             creating the files is the floor)
# with the peak memory of each (aim: the cli never holds more than the file's size plus
# its largest image). The library is wine's shell32.dll when it is installed (LIBRARY=
# names another), else one laid out by the tests' PE builder (1000 icon images, about
# 20 MB). The contenders take turns in every round, so a busy machine slows them alike;
# the best of RUNS rounds (default 9) counts.
# Usage: bench/compare_wrestool.sh [path/to/glyphsmith-cli]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/glyphsmith-cli}
runs=${RUNS:-9}
groups=${GROUPS_OF_FOUR:-250}
library=${LIBRARY:-/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/shell32.dll}

[ -x "$cli" ] || { echo "glyphsmith-cli not found at $cli" >&2; exit 2; }
command -v wrestool >/dev/null || { echo "wrestool (icoutils) is not installed" >&2; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cc -O2 -o "$tmp/measure" "$root/bench/measure_process.c"

if [ -f "$library" ]; then
    lib=$library
else
    cat > "$tmp/make_library.cpp" <<'CPP'
#include <cstdio>
#include <cstdlib>
#include "support/pe_builder.h"
int main(int argc, char** argv) {
    const auto file = pebuilder::buildPe(pebuilder::iconRichLibrary(std::atoi(argv[2])));
    std::FILE* f = std::fopen(argv[1], "wb");
    return f && std::fwrite(file.bytes.data(), 1, file.bytes.size(), f) == file.bytes.size() && std::fclose(f) == 0 ? 0 : 1;
}
CPP
    g++ -O2 -std=c++20 -I"$root/tests" -I"$root/src" "$tmp/make_library.cpp" "$root/tests/support/pe_builder.cpp" \
        -lz -o "$tmp/make_library"
    lib="$tmp/library.dll"
    "$tmp/make_library" "$lib" "$groups"
fi

# best NAME WALL CPU PEAK: keeps the smallest of each figure under NAME.
declare -A wall cpu peak
best() {
    local name=$1
    if [ -z "${wall[$name]:-}" ] || awk -v a="$2" -v b="${wall[$name]}" 'BEGIN { exit !(a < b) }'; then wall[$name]=$2; fi
    if [ -z "${cpu[$name]:-}" ] || awk -v a="$3" -v b="${cpu[$name]}" 'BEGIN { exit !(a < b) }'; then cpu[$name]=$3; fi
    if [ -z "${peak[$name]:-}" ] || [ "$4" -gt "${peak[$name]}" ]; then peak[$name]=$4; fi
}
measure() { local name=$1; shift; best "$name" $("$tmp/measure" "$@"); }

cat "$lib" >/dev/null  # into the page cache for every contender alike
for _ in $(seq "$runs"); do
    measure info "$cli" info "$lib" 2>/dev/null
    measure wrestool wrestool -l "$lib"
    rm -rf "$tmp/out" "$tmp/copy"
    measure split "$cli" split "$lib" "$tmp/out" 2>/dev/null
    measure cp cp -r "$tmp/out" "$tmp/copy"
done

size=$(stat -c %s "$lib")
files=$(ls "$tmp/out" | wc -l)
largest=$("$cli" info "$lib" 2>/dev/null | awk -F'\t' '{ split($2, f, " "); if (f[1] > m) m = f[1] } END { print m + 0 }')
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) printf "-"; else printf "%.2f", a / b }'; }
printf '%s: %d bytes, %d icon images written, the largest %d bytes; best of %d runs\n' \
    "$lib" "$size" "$files" "$largest" "$runs"
printf '%-34s %9s %9s %9s\n' "" "wall ms" "cpu ms" "peak KiB"
for name in info wrestool split cp; do
    case $name in
        info) label="glyphsmith-cli info FILE" ;;
        wrestool) label="wrestool -l FILE" ;;
        split) label="glyphsmith-cli split FILE DIR" ;;
        cp) label="cp -r DIR COPY" ;;
    esac
    printf '%-34s %9.1f %9.1f %9d\n' "$label" "${wall[$name]}" "${cpu[$name]}" "${peak[$name]}"
done
printf 'info / wrestool -l: wall %s, cpu %s (aim: at most 0.20)\n' \
    "$(ratio "${wall[info]}" "${wall[wrestool]}")" "$(ratio "${cpu[info]}" "${cpu[wrestool]}")"
printf 'split / cp -r:      wall %s, cpu %s (aim: at most 1.25)\n' \
    "$(ratio "${wall[split]}" "${wall[cp]}")" "$(ratio "${cpu[split]}" "${cpu[cp]}")"
printf 'peak memory of the cli: info %d KiB, split %d KiB; file size plus largest image %d KiB\n' \
    "${peak[info]}" "${peak[split]}" "$(((size + largest) / 1024))"
