#!/usr/bin/env bash
# Installs what Glyphsmith needs on a Debian machine (only what is missing), then
# configures and builds it. Safe to run again: a second run installs nothing and
# rebuilds only what changed.
#
#   scripts/setup.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
shift || true

# Every package by name, also those that a library only recommends but cannot work
# without: the installs below skip recommendations, and a minimal Debian has nothing.
packages=(
  # building
  cmake g++ make pkg-config git ca-certificates ccache
  qt6-base-dev libgl-dev
  libpng-dev libjpeg62-turbo-dev libgif-dev zlib1g-dev
  libwmf-dev libfreetype-dev   # libwmf's headers include freetype's
  libfontconfig-dev            # start-up reads the font configuration ahead (src/gui/main.cpp)
  librsvg2-dev                 # SVG pictures, drawn by glyphsmith-svg-draw
  # running: libwmf, loaded when the first metafile is drawn, and its fonts (without
  # them no metafile draws); fonts for the windows' text
  libwmf-0.2-7 fonts-urw-base35 fontconfig fonts-dejavu-core
  # running: librsvg, which glyphsmith-svg-draw draws SVG pictures with
  librsvg2-2
  # tests: GoogleTest, Google Benchmark, the window tests under Xvfb, the tools they compare with
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick icoutils
  # the installed tree's checks, and the start-up benchmark's first-frame timer
  desktop-file-utils appstream
  libx11-dev libxdamage-dev
  # the Debian package (cpack -G DEB names its dependencies with dpkg-shlibdeps)
  dpkg-dev
  # ... and those that read icons, .icns files and PNGs back and draw SVGs to compare
  librsvg2-bin icnsutils python3-pil
  # the screenshot service's tests: a private session bus, and a Wayland desktop without
  # a screen (sway, PipeWire, the desktop portal with its wlroots back end and grim; the
  # gtk back end only for its Access entry, without which the portal offers no
  # screenshots), the windows on it through Qt's Wayland platform, and through X11 on
  # its Xwayland
  dbus-daemon dbus-bin sway grim pipewire xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk
  qt6-wayland xwayland
  # the sanitizer and fuzz builds
  clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

jobs=$(nproc 2>/dev/null || echo 2)
. "$here/scripts/compiler-cache.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cache_args[@]}" "$@" >/dev/null
cmake --build "$build" -j"$jobs"
