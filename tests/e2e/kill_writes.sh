#!/usr/bin/env bash
# Kills glyphsmith-cli at random moments while it splits a large icon file and while it
# joins one over an existing file. Every file it leaves must be whole - the old target
# or the new one, a split file as the full split writes it. A kill may leave the
# killed run's own temporary file (".gs" and six letters); the next run in that folder
# removes it, so there is never more than one, and none after a run that completes.
#
#   tests/e2e/kill_writes.sh PATH/TO/glyphsmith      (glyphsmith-cli from the same folder)
# KILLS (default 100) sets the number of kills of each command. Exits 77 (skipped)
# when glyphsmith-cli is not built.
set -euo pipefail
program=${1:?usage: kill_writes.sh PATH/TO/glyphsmith}
cli="$(dirname "$program")/glyphsmith-cli"
[ -x "$cli" ] || { echo "skip: $cli is not built"; exit 77; }
kills=${KILLS:-100}
. "$(dirname "$0")/icon_fixture.bash"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
big_icon "$work/big.ico" 12
mkdir "$work/ref" "$work/split" "$work/join"
"$cli" split "$work/big.ico" "$work/ref" > /dev/null
"$cli" join "$work/new.ico" "$work/big.ico" > /dev/null
cp "$work/ref/ic0_0.ico" "$work/old.ico"

shopt -s dotglob nullglob
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Milliseconds one run takes (the shortest of three, so a busy moment does not stretch
# it); the kills land anywhere from its start to a little after.
time_of() {
  local start best=0 t
  for _ in 1 2 3; do
    start=$(now_ms)
    "$@" > /dev/null
    t=$(($(now_ms) - start + 1))
    if ((best == 0 || t < best)); then best=$t; fi
  done
  echo "$best"
}
# Sleeps without starting a process: a read that times out on a pipe nobody writes.
exec {never}<> <(:)
pause_ms() { read -r -t "$(printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)))" -u "$never" || true; }
# The checksum lines of files, named without their folder.
sums() { (cd "$1" && md5sum -- *); }

# Starts the command, kills it after a random part of `span` ms; counts kills that
# found it still running.
landed=0
kill_at_random() {
  local span=$1
  shift
  "$@" > /dev/null 2>&1 &
  local pid=$!
  pause_ms $((RANDOM % (span * 6 / 5 + 1)))
  if kill -9 "$pid" 2>/dev/null; then landed=$((landed + 1)); fi
  wait "$pid" 2>/dev/null || true
}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Besides `others` files, a folder holds at most one file, a temporary one.
check_temporaries() {
  local folder=$1 others=$2 all temps
  all=("$folder"/*)
  temps=("$folder"/.gs??????)
  ((${#all[@]} - others <= 1 && ${#all[@]} - others == ${#temps[@]})) || fail "left ${all[*]}"
}
# After a run that completes, a folder holds its `others` files alone.
check_clean_after() {
  local folder=$1 others=$2 all
  shift 2
  "$@" > /dev/null
  all=("$folder"/*)
  ((${#all[@]} == others)) || fail "a complete run left ${all[*]}"
}

# Every split file is one of the reference files: ic<K>_<n>.ico holds what ic<K>_0.ico does.
declare -A expected
while read -r sum name; do expected[${name%%_*}]=$sum; done < <(sums "$work/ref")
split_ms=$(time_of "$cli" split "$work/big.ico" "$work/split")
rm -f "$work/split"/*
landed=0
for ((i = 0; i < kills; i++)); do
  kill_at_random "$split_ms" "$cli" split "$work/big.ico" "$work/split"
  files=("$work/split"/ic*)
  if ((${#files[@]})); then
    while read -r sum name; do
      if [[ ! $name =~ ^ic[0-9]+_[0-9]+\.ico$ ]]; then fail "split left $name"; continue; fi
      [ "$sum" = "${expected[${name%%_*}]}" ] || fail "split left $name incomplete"
    done < <(cd "$work/split" && md5sum -- ic*)
    rm -f "${files[@]}"
  fi
  check_temporaries "$work/split" 0
done
check_clean_after "$work/split" "$(ls "$work/ref" | wc -l)" "$cli" split "$work/big.ico" "$work/split"
echo "split: $kills kills, $landed while it ran (a run takes $split_ms ms)"
split_landed=$landed

read -r old_sum _ < <(md5sum "$work/old.ico")
read -r new_sum _ < <(md5sum "$work/new.ico")
cp "$work/old.ico" "$work/join/out.ico"
join_ms=$(time_of "$cli" join "$work/join/out.ico" "$work/big.ico")
landed=0
for ((i = 0; i < kills; i++)); do
  cp "$work/old.ico" "$work/join/out.ico"
  kill_at_random "$join_ms" "$cli" join "$work/join/out.ico" "$work/big.ico"
  read -r sum _ < <(md5sum "$work/join/out.ico")
  [ "$sum" = "$old_sum" ] || [ "$sum" = "$new_sum" ] || fail "join left out.ico neither old nor new"
  check_temporaries "$work/join" 1
done
check_clean_after "$work/join" 1 "$cli" join "$work/join/out.ico" "$work/big.ico"
echo "join: $kills kills, $landed while it ran (a run takes $join_ms ms)"

# Kills that all land after the command ended test nothing. How many find it running
# depends on the machine's load, so only a clear miss fails.
if ((split_landed < kills / 10 || landed < kills / 10)); then fail "too few kills landed while the commands ran"; fi
if ((failures > 0)); then echo "$failures failures"; exit 1; fi
echo "1 passed, 0 failed"
