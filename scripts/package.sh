#!/usr/bin/env bash
# Builds Glyphsmith's Debian package: installs what is missing (scripts/setup.sh),
# builds the programs for /usr without tests and benchmarks, and packs what
# `cmake --install` installs with `cpack -G DEB`. Its dependencies are the Debian
# packages of the libraries the programs use (dpkg-shlibdeps), with those the
# programs open at first use named in CMakeLists.txt.
#
#   scripts/package.sh [BUILD_DIR [extra cmake arguments...]]
#                                      (default build-deb/); prints the package's path
#
# scripts/fresh-debian.sh --deb PACKAGE installs it in a new minimal Debian and checks it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build-deb"}
shift || true
"$here/scripts/setup.sh" "$build" -DCMAKE_INSTALL_PREFIX=/usr -DGLYPHSMITH_TESTS=OFF -DGLYPHSMITH_BENCH=OFF "$@"
rm -f "$build"/glyphsmith_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/glyphsmith_*.deb)
dpkg-deb --field "$deb" Package Version Depends Recommends
echo "$deb"
