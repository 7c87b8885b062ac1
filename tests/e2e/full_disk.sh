#!/usr/bin/env bash
# glyphsmith-cli on a full disk: a small tmpfs of 1 MB. join over an existing file
# fails with the system's reason and leaves the old file whole; split leaves no part of
# a file; info's output that cannot be written is an error, not a success.
#
#   tests/e2e/full_disk.sh PATH/TO/glyphsmith      (glyphsmith-cli from the same folder)
# Exits 77 (skipped) when glyphsmith-cli is not built or no tmpfs may be mounted here.
set -euo pipefail
program=${1:?usage: full_disk.sh PATH/TO/glyphsmith}
cli="$(dirname "$program")/glyphsmith-cli"
[ -x "$cli" ] || { echo "skip: $cli is not built"; exit 77; }
. "$(dirname "$0")/icon_fixture.bash"

work=$(mktemp -d)
disk="$work/disk"
mkdir "$disk"
cleanup() {
  umount "$disk" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
if ! mount -t tmpfs -o size=1m tmpfs "$disk" 2>/dev/null; then
  echo "skip: a tmpfs cannot be mounted here (mounting needs root and the right to mount)"
  exit 77
fi

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_status() {  # WANT COMMAND...: runs it with standard error in $work/err
  local want=$1 got=0
  shift
  "$@" 2> "$work/err" || got=$?
  [ "$got" -eq "$want" ] || fail "$* exited $got, not $want: $(cat "$work/err")"
}

big_icon "$work/big.ico" 5                        # 1.35 MB: more than the disk holds
big_icon "$work/one.ico" 1
cp "$work/one.ico" "$disk/out.ico"                # 270 KB of the 1 MB taken

expect_status 1 "$cli" join "$disk/out.ico" "$work/big.ico"
grep -qx "Can not open $disk/out.ico!" "$work/err" && grep -qx "No space left on device" "$work/err" ||
  fail "join did not give the reason: $(cat "$work/err")"
cmp -s "$disk/out.ico" "$work/one.ico" || fail "join damaged out.ico"
expect_status 1 "$cli" insert "$work/big.ico" "$disk/out.ico"
cmp -s "$disk/out.ico" "$work/one.ico" || fail "insert damaged out.ico"
grep -qx "No space left on device" "$work/err" || fail "insert did not give the reason: $(cat "$work/err")"

mkdir "$disk/parts"
expect_status 1 "$cli" split "$work/big.ico" "$disk/parts" > /dev/null
grep -q "No space left on device" "$work/err" || fail "split did not give the reason: $(cat "$work/err")"
for f in "$disk/parts"/* "$disk/parts"/.[!.]*; do
  [ -e "$f" ] || continue
  [ "$(stat -c %s "$f")" -eq 270398 ] || fail "split left $(basename "$f") of $(stat -c %s "$f") bytes"
done

# The disk quite full: info's lines cannot be written.
dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true
expect_status 1 "$cli" info "$work/big.ico" > "$disk/lines.txt"
grep -q "cannot write the output: No space left on device" "$work/err" || fail "info: $(cat "$work/err")"

left=$(find "$disk" -mindepth 1 -name '.*' | wc -l)
[ "$left" -eq 0 ] || fail "temporary files left: $(find "$disk" -mindepth 1 -name '.*' -printf '%f ')"
if ((failures > 0)); then echo "$failures failures"; exit 1; fi
echo "1 passed, 0 failed"
