#!/usr/bin/env bash
# The editor's tools in a real X server, on a 48 x 48 picture with a white background,
# a red square, a grey-191 block and a black block:
#   "Transparent" on the transparency page takes the white background; on the pixel
#   editing page "Transparent Color" fills the red square, Undo brings it back and Redo
#   takes it again (each seen on the screen); the alpha tool opens on the 32-bit
#   picture and is accepted with its first settings (white background, grey 127);
#   "Finish", Save Icon, and ImageMagick reads the saved icon's pixels.
#
#   tests/e2e/editor_tools.sh PATH/TO/glyphsmith
# Screenshots go to $EDITOR_SHOTS when set. Exits 77 (skipped) when xvfb-run, xdotool
# or ImageMagick is missing.
set -euo pipefail
program=${1:?usage: editor_tools.sh PATH/TO/glyphsmith}
for tool in xvfb-run xdotool import convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skip: $tool not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=${EDITOR_SHOTS:-$work/shots}
mkdir -p "$shots" "$work/tmp"

convert -size 48x48 xc:white -fill 'rgb(200,0,0)' -draw 'rectangle 16,4 31,19' \
  -fill 'rgb(191,191,191)' -draw 'rectangle 4,30 11,41' -fill black -draw 'rectangle 36,30 43,41' \
  "PNG32:$work/picture.png"

cat > "$work/session.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
program=$1 work=$2 shots=$3
export TMPDIR=$work/tmp
"$program" "$work/picture.png" &
pid=$!
fail() { echo "FAIL: $*"; import -window root "$shots/fail.png" 2>/dev/null; kill "$pid" 2>/dev/null; exit 1; }
await() {
  local id
  id=$(timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
  [ -n "$id" ] || fail "no window titled \"$1\""
  echo "$id"
}
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep 0.6; }
shoot() { sleep 0.3; import -window root "$shots/$1.png"; }
# The colour shown at (x, y) of the wizard's client area, as "r,g,b".
shown() {
  local X Y WINDOW WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  import -window root -crop "1x1+$((X + $1))+$((Y + $2))" -depth 8 rgb:- | od -An -tu1 | awk '{print $1","$2","$3}'
}

wid=$(await "Adjust Icon Size")
click 160 452                      # "Automatic icon identification" off
click 484 481                      # "Next >>"
wid=$(await "Select Transparent Color")
click 21 308                       # "Transparent": the top-left colour, white
shoot 1_transparent
click 493 483                      # "Next >>"
wid=$(await "Edit Icon")
# At 7X the picture's pixel (x, y) is shown from (102 + 7x, 14 + 7y). The pages end
# 32 pixels above the window's bottom, over the status bar's two lines.
square_x=$((102 + 7 * 24 + 3)) square_y=$((14 + 7 * 12 + 3))
[ "$(shown $square_x $square_y)" = "200,0,0" ] || fail "the red square is not shown at 7X where expected"
click 17 413                       # "Transparent Color"
click 220 393                      # "Fill"
click $square_x $square_y
shoot 2_filled
[ "$(shown $square_x $square_y)" != "200,0,0" ] || fail "the fill left the square red"
click 358 416                      # "Undo"
shoot 3_undone
[ "$(shown $square_x $square_y)" = "200,0,0" ] || fail "Undo did not bring the square back"
click 412 416                      # "Redo"
shoot 4_redone
[ "$(shown $square_x $square_y)" != "200,0,0" ] || fail "Redo did not fill the square again"
click 386 451                      # "Alpha adjustment"
shoot 5_alpha
click 38 478                       # its "OK"
click 493 483                      # "Next >>"
wid=$(await "Set Icon Color Bits")
shoot 6_depth
click 493 483                      # "Finish"
wid=$(await "Glyphsmith")
click 45 310                       # "Save Icon"
dialog=$(timeout 10 xdotool search --sync --onlyvisible --pid "$pid" --name 'Save|save' 2>/dev/null | head -n1)
[ -n "$dialog" ] || fail "no save dialog"
sleep 0.5
xdotool type --delay 20 "$work/edited.ico"
xdotool key Return
for _ in $(seq 1 50); do [ -s "$work/edited.ico" ] && break; sleep 0.1; done
[ -s "$work/edited.ico" ] || fail "no icon saved"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit 0
INNER

xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24" bash "$work/session.sh" "$program" "$work" "$shots"

# The saved icon's pixel (x, y) as "r,g,b,a".
pixel() { convert "$work/edited.ico[0]" -crop "1x1+$1+$2" -depth 8 rgba:- | od -An -tu1 | awk '{print $1","$2","$3","$4}'; }
failures=0
size=$(identify -format '%w x %h\n' "$work/edited.ico" | head -n1)
[ "$size" = "48 x 48" ] || { echo "FAIL: the icon is $size, not 48 x 48"; failures=$((failures + 1)); }
# Where: the background, the filled square, the grey block (alpha 191 -> 127 over white
# with grey 127 as the target), the black block (left alone).
for probe in "0 0 transparent" "24 12 transparent" "8 35 191,191,191,127" "40 35 0,0,0,255"; do
  set -- $probe
  got=$(pixel "$1" "$2")
  if [ "$3" = transparent ]; then [[ $got == *,0 ]] && continue; else [ "$got" = "$3" ] && continue; fi
  echo "FAIL: pixel $1,$2 is $got, not $3"
  failures=$((failures + 1))
done
((failures == 0)) || exit 1
echo "editor tools: transparency, fill, undo, redo and the alpha tool reach the saved icon"
