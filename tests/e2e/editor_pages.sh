#!/bin/bash
# The editor wizard in a real X server: the program is started with a PNG path, the
# wizard opens on it, each of its four pages is shown (the transparency page by turning
# "Automatic icon identification" off), a screenshot is taken of each, and closing the
# wizard cancels it while the program goes on.
#
# Usage: editor_pages.sh <path of glyphsmith>. Screenshots go to $EDITOR_SHOTS when set.
# Exit 77 (skipped) when xvfb-run, xdotool, import or convert is missing.
set -u
program=${1:?usage: editor_pages.sh <glyphsmith>}
for tool in xvfb-run xdotool import convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=${EDITOR_SHOTS:-$work/shots}
mkdir -p "$shots"

# A 48 x 48 picture with a real alpha channel: a blue disc on a transparent ground.
convert -size 48x48 xc:none -fill 'rgb(30,120,220)' -stroke navy -draw 'circle 24,24 24,5' \
    "PNG32:$work/disc.png" || { echo "could not make the picture"; exit 1; }

cat >"$work/inside.sh" <<'EOF'
set -u
program=$1; picture=$2; shots=$3
export TMPDIR=$(dirname "$picture")
"$program" "$picture" &
pid=$!
fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; exit 1; }

# Waits for the window titled exactly $1 and prints its id.
await() {
    local id
    id=$(timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] || fail "no window titled \"$1\""
    echo "$id"
}
# Clicks at (x, y) of the wizard's client area.
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep 0.6; }
shoot() { sleep 0.5; import -window root "$shots/$1.png" || fail "no screenshot $1"; }

# The wizard is 541 x 528: the pages fill 496 pixels above the status bar. "Next >>"
# lies at the bottom right of every page.
wid=$(await "Adjust Icon Size")
shoot 1_size
click 160 452            # "Automatic icon identification" off: the transparency page follows
click 484 481            # size page "Next >>"
wid=$(await "Select Transparent Color")
shoot 2_transparency
click 493 483            # transparency page "Next >>"
wid=$(await "Edit Icon")
shoot 3_edit
click 493 483            # pixel editing page "Next >>"
wid=$(await "Set Icon Color Bits")
shoot 4_depth

# Closing the wizard is Cancel: the main window stays and the program runs on.
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
xdotool key alt+F4
sleep 1
xdotool search --onlyvisible --name "^Set Icon Color Bits\$" >/dev/null 2>&1 && fail "the wizard did not close"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
timeout 5 xdotool search --sync --onlyvisible --name "^Glyphsmith\$" >/dev/null || fail "no main window"
kill "$pid"
wait "$pid" 2>/dev/null
exit 0
EOF

xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/inside.sh" "$program" "$work/disc.png" "$shots"
status=$?
[ $status -eq 0 ] || exit $status
for page in 1_size 2_transparency 3_edit 4_depth; do
    [ -s "$shots/$page.png" ] || { echo "FAIL: screenshot $page missing"; exit 1; }
done
echo "editor pages: all four shown"
