#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each in turn over its seed corpus
# (fuzz/corpus/<target>/), one process at a time.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]      e.g. scripts/fuzz.sh 180 gif png
#
# Any crash, leak, out-of-memory or time-out fails the run, also one that happens in
# a child process (the metafile target draws in one). Findings are kept outside the
# tree, in $GLYPHSMITH_FUZZ_FINDINGS (default: $TMPDIR/glyphsmith-fuzz-findings),
# one folder per target; each run starts that folder afresh. The targets run in a
# scratch folder, so nothing they or their children write lands in the tree. Once a
# finding is mended, copy it into the target's seed corpus.
#
# Environment: GLYPHSMITH_FUZZ_BUILD (build folder, default build-fuzz), JOBS (build
# jobs, default 2), FUZZ_TIMEOUT (seconds one input may take, default 20),
# FUZZ_RSS_MB (memory limit, default 2048).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-180}
shift || true
build=${GLYPHSMITH_FUZZ_BUILD:-"$here/build-fuzz"}
findings=${GLYPHSMITH_FUZZ_FINDINGS:-"${TMPDIR:-/tmp}/glyphsmith-fuzz-findings"}
timeout=${FUZZ_TIMEOUT:-20}
rss=${FUZZ_RSS_MB:-2048}

. "$here/scripts/compiler-cache.sh"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" "${cache_args[@]}" -DGLYPHSMITH_FUZZ=ON -DGLYPHSMITH_GUI=OFF \
  -DGLYPHSMITH_TESTS=OFF -DGLYPHSMITH_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${JOBS:-2}"

targets=("$@")
if ((${#targets[@]} == 0)); then
  for t in "$build"/fuzz/fuzz_*; do [ -x "$t" ] && targets+=("$(basename "$t")"); done
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/glyphsmith-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failed=()
for name in "${targets[@]}"; do
  name=fuzz_${name#fuzz_}
  target="$build/fuzz/$name"
  [ -x "$target" ] || { echo "no fuzz target $name"; exit 2; }
  seeds="$here/fuzz/corpus/${name#fuzz_}"
  out="$findings/${name#fuzz_}"
  rm -rf "$out"
  mkdir -p "$out" "$scratch/$name/corpus" "$scratch/$name/cwd"
  corpora=("$scratch/$name/corpus")  # new inputs go here, never into the tree
  [ -d "$seeds" ] && corpora+=("$seeds")
  log="$out/$name.log"
  echo "-- $name (${seconds}s)"
  status=0
  (cd "$scratch/$name/cwd" &&
    "$target" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb="$rss" -max_len=65536 \
      -artifact_prefix="$out/" -print_final_stats=1 "${corpora[@]}") >"$log" 2>&1 || status=$?
  # Findings written by the target or by any child it started.
  found=$(find "$out" "$scratch/$name/cwd" -maxdepth 1 -type f \
    \( -name 'crash-*' -o -name 'oom-*' -o -name 'timeout-*' -o -name 'leak-*' \) | sort)
  if [ -n "$(ls -A "$scratch/$name/cwd")" ]; then
    cp -r "$scratch/$name/cwd"/. "$out"/
  fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  echo "   ${execs:-?} runs, ${rate:-?} per second"
  if ((status != 0)) || [ -n "$found" ]; then
    tail -n 40 "$log"
    echo "$name FAILED (exit $status)${found:+; findings:}"
    [ -n "$found" ] && echo "$found" | sed 's/^/   /'
    failed+=("$name")
  fi
done
if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]} (findings and logs in $findings)"
  exit 1
fi
echo "fuzz: all targets ran clean (logs in $findings)"
