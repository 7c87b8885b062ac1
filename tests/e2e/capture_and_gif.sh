#!/usr/bin/env bash
# The screen capture and the GIF frame picker in a real X server.
#
# 1. A window of our own shows four coloured squares. Capture Icon opens the capture
#    window; the cross is dragged (XTEST) onto the squares' common corner and released;
#    "Ok" hands the picture to Load Image, and the work bitmap the editor wizard opens
#    on must hold exactly the 48 x 48 pixels around that corner.
# 2. The program starts on an animated GIF of the shared corpus; in the picker the
#    second frame is clicked, "OK", the wizard is run to "Finish" (through the
#    transparency page, as the frame is opaque), the icon saved, and its pixels must be
#    those of that frame.
#
#   tests/e2e/capture_and_gif.sh PATH/TO/glyphsmith
# Exits 77 (skipped) when xvfb-run, xdotool or ImageMagick is missing.
set -euo pipefail
program=${1:?usage: capture_and_gif.sh PATH/TO/glyphsmith}
for tool in xvfb-run xdotool import convert display; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skip: $tool not installed"; exit 77; }
done
here=$(cd "$(dirname "$0")" && pwd)
gif="$here/../../../shared/corpus/pillow/dispose_none.gif"

out_dir="$(dirname "$program")/e2e-output"
mkdir -p "$out_dir"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"

# Without the shared corpus, an animation of our own of the same shape: 100 x 100, five
# frames, the first two different.
if [ ! -f "$gif" ]; then
  gif="$work/anim.gif"
  convert -delay 10 -size 100x100 xc:'rgb(30,144,255)' \
    \( -size 100x100 xc:'rgb(0,0,255)' -fill 'rgb(30,144,255)' -draw 'rectangle 30,30 69,69' \) \
    xc:black xc:black xc:black "$gif"
fi

# Four squares of 100 x 100: their common corner is pixel (100, 100) of the picture.
convert -size 200x200 xc:'rgb(200,0,0)' \
  -fill 'rgb(0,180,0)' -draw 'rectangle 100,0 199,99' \
  -fill 'rgb(0,0,220)' -draw 'rectangle 0,100 99,199' \
  -fill 'rgb(230,230,0)' -draw 'rectangle 100,100 199,199' "$work/squares.png"

cat > "$work/session.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
program=$1 work=$2 gif=$3 out=$4
export TMPDIR=$work/tmp
pids=()
fail() { echo "FAIL: $*"; import -window root "$out/capture_fail.png" 2>/dev/null; kill "${pids[@]}" 2>/dev/null; exit 1; }
await() {
  local id
  id=$(timeout 15 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1)
  [ -n "$id" ] || fail "no window named $1"
  echo "$id"
}
gone() {
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "window $1 is still there"
}
# One pixel of a picture file as "r,g,b".
pixel() { convert "$1" -alpha off -crop "1x1+$2+$3" -depth 8 rgb:- | od -An -tu1 | awk '{print $1","$2","$3}'; }
click() { xdotool mousemove --window "$1" "$2" "$3"; sleep 0.2; xdotool click 1; sleep 0.5; }

# ---- 1. capture ----
display -borderwidth 0 -geometry +780+40 "$work/squares.png" &
pids+=($!)
sq=$(await 'squares.png')
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$sq")"
cx=$((X + 100)) cy=$((Y + 100))
echo "squares at $X,$Y: corner $cx,$cy"

"$program" &
main_pid=$!
pids+=($main_pid)
main=$(await '^Glyphsmith$')
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$main")"
main_x=$X
click "$main" 45 134                       # "Capture Icon"
form=$(await '^Capture picture from screen$')
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$X" -lt 0 ] || echo "note: the main window stayed at $X (hidden instead)"
# Drag the cross (the button at 386,132, 48 x 48) onto the corner.
xdotool mousemove --window "$form" 410 156
sleep 0.3
xdotool mousedown 1
sleep 0.4
xdotool search --onlyvisible --name '^Capture picture from screen$' >/dev/null 2>&1 && fail "the capture window stayed on the screen"
for f in 0.25 0.5 0.75; do
  xdotool mousemove "$(awk -v a=500 -v b=$cx -v f=$f 'BEGIN{print int(a+(b-a)*f)}')" \
                    "$(awk -v a=400 -v b=$cy -v f=$f 'BEGIN{print int(a+(b-a)*f)}')"
  sleep 0.15
done
xdotool mousemove "$cx" "$cy"
sleep 0.6                                  # several ticks of the frame at the corner
import -window root "$out/capture_frame.png"
xdotool mouseup 1
form=$(await '^Capture picture from screen$')
sleep 0.5
import -window root "$out/capture_window.png"
click "$form" 374 323                      # "Ok"
wiz=$(await '^Adjust Icon Size$')
bmp=$TMPDIR/ic_temp/eitemp.bmp
[ -s "$bmp" ] || fail "no work bitmap"
size=$(identify -format '%w x %h' "$bmp")
[ "$size" = "48 x 48" ] || fail "work bitmap is $size"
for probe in "0 0 200,0,0" "23 23 200,0,0" "24 23 0,180,0" "23 24 0,0,220" "24 24 230,230,0" "47 47 230,230,0" "47 0 0,180,0"; do
  set -- $probe
  got=$(pixel "$bmp" "$1" "$2")
  [ "$got" = "$3" ] || fail "work bitmap pixel $1,$2 is $got, not $3"
done
echo "capture: the wizard got the 48 x 48 pixels around the corner"
xdotool windowfocus --sync "$wiz" 2>/dev/null || true
xdotool key --window "$wiz" alt+F4 2>/dev/null || xdotool key alt+F4
gone '^Adjust Icon Size$'
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$X" -eq "$main_x" ] || fail "the main window came back at $X, not $main_x"
kill "$main_pid" 2>/dev/null; wait "$main_pid" 2>/dev/null

# ---- 2. GIF frame picker ----
"$program" "$gif" &
main_pid=$!
pids+=($main_pid)
picker=$(await '^Select Gif Image$')
sleep 0.5
# 100 x 100 frames, 5 of them: the strip is centred across (left 225) and starts at the
# top of the scroll box (which starts 20 pixels down); frame 1 is rows 100 to 199.
click "$picker" 275 170
import -window root "$out/gif_picker.png"
click "$picker" 508 319                    # "OK"
wiz=$(await '^Adjust Icon Size$')
click "$wiz" 484 481                       # size page "Next >>"
wiz=$(await '^Select Transparent Color$')  # the frame is opaque: the transparency page follows
click "$wiz" 493 483                       # transparency page "Next >>"
wiz=$(await '^Edit Icon$')
click "$wiz" 493 483                       # pixel editing page "Next >>"
wiz=$(await '^Set Icon Color Bits$')
sleep 0.3
click "$wiz" "${FINISH_X:-493}" "${FINISH_Y:-483}"   # "Finish"
gone '^Set Icon Color Bits$'
main=$(await '^Glyphsmith$')
click "$main" 45 310                       # "Save Icon"
dlg=$(timeout 10 xdotool search --sync --onlyvisible --pid "$main_pid" --name 'Save|save' 2>/dev/null | head -n1)
[ -n "$dlg" ] || fail "no save dialog"
sleep 0.5
xdotool type --delay 20 "$TMPDIR/frame1.ico"
xdotool key Return
for _ in $(seq 1 50); do [ -s "$TMPDIR/frame1.ico" ] && break; sleep 0.1; done
[ -s "$TMPDIR/frame1.ico" ] || fail "no icon saved"
cp "$TMPDIR/frame1.ico" "$out/gif_frame1.ico"
kill "$main_pid" 2>/dev/null; wait "$main_pid" 2>/dev/null
kill "${pids[@]}" 2>/dev/null
exit 0
INNER
chmod +x "$work/session.sh"

xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24" "$work/session.sh" "$program" "$work" "$gif" "$out_dir"

# The icon against the picture's frame 1, as ImageMagick composes it.
convert "$gif" -coalesce "$work/frame_%d.png"
convert "$out_dir/gif_frame1.ico" -alpha off "$work/icon.ppm"
icon_size=$(identify -format '%w x %h' "$work/icon.ppm")
[ "$icon_size" = "100 x 100" ] || { echo "FAIL: the icon is $icon_size"; exit 1; }
differing() {
  convert "$work/frame_$1.png" -alpha off "$work/frame_$1.ppm"
  compare -metric AE "$work/icon.ppm" "$work/frame_$1.ppm" null: 2>&1 || true
}
same=$(differing 1)
[ "$same" = "0" ] || { echo "FAIL: the icon differs from frame 1 in $same pixels"; exit 1; }
other=$(differing 0)
[ "$other" != "0" ] || { echo "FAIL: frame 0 and frame 1 cannot be told apart"; exit 1; }
echo "gif: the icon holds frame 1 ($other pixels differ from frame 0)"
echo "2 passed, 0 failed"
