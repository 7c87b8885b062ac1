#!/usr/bin/env bash
# Times, in one run on one icon-rich library (1000 icon images, about 20 MB):
#   glyphsmith-cli split FILE DIR
#   wrestool -x --raw -t 3 -o DIR FILE     (icoutils)
#   cat FILE > /dev/null                   (reading the file once)
# and prints the best time of each over RUNS runs (default 7) and their ratios.
# Usage: bench/compare_wrestool.sh [path/to/glyphsmith-cli]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/glyphsmith-cli}
runs=${RUNS:-7}
groups=${GROUPS_OF_FOUR:-250}

[ -x "$cli" ] || { echo "glyphsmith-cli not found at $cli" >&2; exit 2; }
command -v wrestool >/dev/null || { echo "wrestool (icoutils) is not installed" >&2; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The library is laid out by the tests' PE builder.
cat > "$tmp/make_library.cpp" <<'CPP'
#include <cstdio>
#include <cstdlib>
#include "pe_builder.h"
int main(int argc, char** argv) {
    const auto file = pebuilder::buildPe(pebuilder::iconRichLibrary(std::atoi(argv[2])));
    std::FILE* f = std::fopen(argv[1], "wb");
    return f && std::fwrite(file.bytes.data(), 1, file.bytes.size(), f) == file.bytes.size() && std::fclose(f) == 0 ? 0 : 1;
}
CPP
g++ -O2 -std=c++20 -I"$root/tests/core" -I"$root/src" "$tmp/make_library.cpp" "$root/tests/core/pe_builder.cpp" \
    -lz -o "$tmp/make_library"
lib="$tmp/library.dll"
"$tmp/make_library" "$lib" "$groups"

# measure COMMAND...: runs the command once on a fresh output folder and prints its
# wall time and CPU time (user + system) in ms.
measure() {
    rm -rf "$tmp/out" && mkdir "$tmp/out"
    /usr/bin/time -f '%e %U %S' -o "$tmp/time" "$@" >/dev/null
    awk '{ printf "%d %d", $1 * 1000, ($2 + $3) * 1000 }' "$tmp/time"
}
min() { if [ "$1" -lt 0 ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi; }

[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed" >&2; exit 77; }
cat "$lib" >/dev/null  # into the page cache for every contender alike
# The three take turns in every round, so a busy machine slows them alike; the best
# of the rounds counts. CPU time is the steadier figure when the machine is busy.
t_cat=-1 c_cat=-1 t_gs=-1 c_gs=-1 t_wr=-1 c_wr=-1
for _ in $(seq "$runs"); do
    read -r w c <<<"$(measure sh -c "cat '$lib' > /dev/null")"
    t_cat=$(min "$t_cat" "$w"); c_cat=$(min "$c_cat" "$c")
    read -r w c <<<"$(measure "$cli" split "$lib" "$tmp/out")"
    t_gs=$(min "$t_gs" "$w"); c_gs=$(min "$c_gs" "$c")
    n_gs=$(ls "$tmp/out" | wc -l)
    read -r w c <<<"$(measure wrestool -x --raw -t 3 -o "$tmp/out" "$lib")"
    t_wr=$(min "$t_wr" "$w"); c_wr=$(min "$c_wr" "$c")
    n_wr=$(ls "$tmp/out" | wc -l)
done

size=$(stat -c %s "$lib")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) printf "-"; else printf "%.2f", a / b }'; }
printf 'library: %d bytes, best of %d runs (the clock has 10 ms steps)\n' "$size" "$runs"
printf '%-32s %8s %8s %7s\n' "" "wall ms" "cpu ms" "files"
printf '%-32s %8d %8d %7d\n' "glyphsmith-cli split" "$t_gs" "$c_gs" "$n_gs"
printf '%-32s %8d %8d %7d\n' "wrestool -x --raw -t 3 -o DIR" "$t_wr" "$c_wr" "$n_wr"
printf '%-32s %8d %8d\n' "cat FILE > /dev/null" "$t_cat" "$c_cat"
printf 'wall: split / wrestool %s, split / cat %s, wrestool / cat %s\n' \
    "$(ratio "$t_gs" "$t_wr")" "$(ratio "$t_gs" "$t_cat")" "$(ratio "$t_wr" "$t_cat")"
printf 'cpu:  split / wrestool %s, split / cat %s, wrestool / cat %s\n' \
    "$(ratio "$c_gs" "$c_wr")" "$(ratio "$c_gs" "$c_cat")" "$(ratio "$c_wr" "$c_cat")"
