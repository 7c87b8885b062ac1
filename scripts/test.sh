#!/usr/bin/env bash
# Sets up and builds Glyphsmith, then runs every test: the core and window tests,
# the end-to-end tests under Xvfb, the capture on a Wayland desktop, the same tests
# built with AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of each
# fuzz target.
#
#   scripts/test.sh            everything
#   scripts/test.sh --quick    the normal build's tests only
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
quick=0
[ "${1:-}" = "--quick" ] && quick=1
jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

echo "== build"
"$here/scripts/setup.sh" "$here/build"
echo "== tests"
ctest --test-dir "$here/build" --output-on-failure -j"$jobs" -LE wayland
echo "== capture on a Wayland desktop (sway without a screen, the desktop portal)"
status=0
bash "$here/tests/wayland/capture.sh" "$here/build/tests/wayland_capture_check" || status=$?
((status == 0 || status == 77)) || exit "$status"

if ((quick)); then exit 0; fi

echo "== sanitizer build (address, undefined)"
"$here/scripts/setup.sh" "$here/build-asan" -DGLYPHSMITH_SANITIZE=ON -DGLYPHSMITH_BENCH=OFF \
  -DGLYPHSMITH_GUI="${GLYPHSMITH_ASAN_GUI:-ON}"
# Qt and the X libraries keep some allocations for the life of the process; those
# are theirs. Our own leaks are still reported.
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$here/build-asan" --output-on-failure -j"$jobs" -LE e2e

echo "== fuzz (short runs)"
"$here/scripts/fuzz.sh" 10
