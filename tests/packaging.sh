#!/usr/bin/env bash
# What `cmake --install` puts on a machine is what a desktop expects: the desktop entry
# passes desktop-file-validate; the installed tree holds the programs, the desktop
# entry, the AppStream listing, the icons and the pages, and passes appstreamcli's
# validation; the listing's screenshots are files of data/screenshots, and its newest
# release is the project's version.
#
#   tests/packaging.sh BUILD_DIR SOURCE_DIR VERSION
# Exits 77 (skipped) when desktop-file-validate or appstreamcli is missing.
set -euo pipefail
build=${1:?usage: packaging.sh BUILD_DIR SOURCE_DIR VERSION} source=${2:?} version=${3:?}
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "skip: $tool not installed"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# desktop-file-validate prints its findings and fails only on errors; hints and
# warnings count here too.
findings=$(desktop-file-validate "$source/packaging/glyphsmith.desktop" 2>&1) || fail "desktop-file-validate refuses the desktop entry"
[ -z "$findings" ] || fail "desktop-file-validate: $findings"

cmake --install "$build" --prefix "$tmp/usr" >/dev/null
share=$tmp/usr/share
metainfo=$share/metainfo/org.glyphsmith.Glyphsmith.metainfo.xml
for f in "$tmp/usr/bin/glyphsmith" "$tmp/usr/bin/glyphsmith-cli" "$share/applications/glyphsmith.desktop" \
         "$metainfo" "$share/thumbnailers/glyphsmith.thumbnailer" "$share/glyphsmith/docs/help.html" \
         "$share/glyphsmith/docs/about.html" "$share/glyphsmith/docs/home.html"; do
  [ -f "$f" ] || fail "not installed: ${f#"$tmp"}"
done
for size in 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/glyphsmith.png
  if [ ! -f "$icon" ]; then fail "no ${size}x${size} icon installed"; continue; fi
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $3 * 256 + $4, $7 * 256 + $8 }')
  [ "$w $h" = "$size $size" ] || fail "the ${size}x${size} icon is $w x $h"
done

appstreamcli validate-tree --no-net "$tmp" || fail "appstreamcli refuses the installed tree"

[ -f "$metainfo" ] || { echo "$failures failure(s)"; exit 1; }
shots=$(sed -n 's:.*<image[^>]*>\([^<]*\)</image>.*:\1:p' "$metainfo")
[ -n "$shots" ] || fail "the listing has no screenshots"
for url in $shots; do
  [ -f "$source/data/screenshots/${url##*/}" ] || fail "screenshot ${url##*/} is not in data/screenshots"
done
newest=$(sed -n 's:.*<release version="\([^"]*\)".*:\1:p' "$metainfo" | head -n1)
[ "$newest" = "$version" ] || fail "the listing's newest release is '$newest', the project's version $version"

((failures == 0)) || { echo "$failures failure(s)"; exit 1; }
echo "ok"
