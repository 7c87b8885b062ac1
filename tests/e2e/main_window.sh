#!/usr/bin/env bash
# The real program under Xvfb: it starts, shows its main window, takes a screenshot,
# closes on Alt+F4, and leaves its working folder in place and empty.
#
#   tests/e2e/main_window.sh PATH/TO/glyphsmith
# Exits 77 (skipped) when xvfb-run, xdotool or ImageMagick's import is missing.
set -euo pipefail
program=${1:?usage: main_window.sh PATH/TO/glyphsmith}
for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skip: $tool not installed"; exit 77; }
done

out_dir="$(dirname "$program")/e2e-output"
mkdir -p "$out_dir"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
# A file left by an earlier run that did not end normally: start-up removes it.
mkdir -m 700 "$work/tmp/ic_temp"
echo stale > "$work/tmp/ic_temp/eitemp.bmp"

cat > "$work/session.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
program=$1 shot=$2
"$program" &
pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name '^Glyphsmith$' | head -n1)
[ -n "$win" ] || { echo "no window"; kill "$pid"; exit 1; }
sleep 1                                   # let the first paint land
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "window $WIDTH x $HEIGHT"
import -window root "$shot"
# Alt+F4 through the keyboard (XTEST) to the focused window; the window is gone before
# the key is released, so xdotool's own complaints about it do not count.
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win" || true
xdotool key alt+F4 2>/dev/null || true
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then echo "still running after Alt+F4"; kill "$pid"; exit 1; fi
wait "$pid"
INNER
chmod +x "$work/session.sh"

export TMPDIR="$work/tmp"
# A random starting display number keeps parallel runs from picking the same one.
xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 800x600x24" "$work/session.sh" "$program" "$out_dir/main_window.png" | tee "$work/log"
# 521 x 382, the info line under the preview taller when its font needs more than 13 pixels.
read -r _ width _ height < <(grep "^window " "$work/log")
[ "$width" -eq 521 ] && [ "$height" -ge 382 ] && [ "$height" -le 390 ] ||
  { echo "FAIL: the window is $width x $height, not 521 x 382 (or a little taller)"; exit 1; }

folder="$work/tmp/ic_temp"
[ -d "$folder" ] || { echo "FAIL: working folder $folder is gone"; exit 1; }
left=$(find "$folder" -mindepth 1 -maxdepth 1 ! -type d | wc -l)
[ "$left" -eq 0 ] || { echo "FAIL: working folder still holds files:"; ls -la "$folder"; exit 1; }
[ -s "$out_dir/main_window.png" ] || { echo "FAIL: no screenshot"; exit 1; }
echo "screenshot: $out_dir/main_window.png"
echo "1 passed, 0 failed"
