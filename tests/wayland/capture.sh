#!/usr/bin/env bash
# The screen capture on a real Wayland desktop without a screen: sway (headless, its
# background a picture of known colours), PipeWire, xdg-desktop-portal with the
# wlroots back end (and the gtk back end's entry for the Access interface, without
# which the portal offers no Screenshot), grim; the program's windows on Wayland
# (qt6-wayland). tests/wayland/capture_check.cpp plays the person's part.
#
#   tests/wayland/capture.sh CHECK_PROGRAM
#
# sway refuses to run as root, so as root everything runs as the unprivileged user
# nobody, in a process namespace of its own with a private /tmp: whatever was started
# ends with it, and the portal's fixed screenshot file (/tmp/out.png) is nobody
# else's. As another user it runs as that user, and every service it started is
# stopped at the end. Exit 77 (skipped, with the reason) where it cannot run.
set -euo pipefail

skip() { echo "SKIP: Wayland capture: $*"; exit 77; }

# ---- inside: the desktop, its services and the check, as an unprivileged user ----
if [ "${1:-}" = "--inside" ]; then
  check=$2 root=$3
  export HOME=$root/home XDG_RUNTIME_DIR=$root/run TMPDIR=$root
  export XDG_CONFIG_HOME=$root/home/.config XDG_CACHE_HOME=$root/home/.cache XDG_DATA_HOME=$root/home/.local/share
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  pids=()
  # shellcheck disable=SC2317  # called by the trap
  stop_all() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  }
  trap stop_all EXIT
  logs() { tail -n 20 "$root"/*.log >&2 || true; }

  "$check" --write-background "$root/screen.png"
  # With Xwayland the program is also tried as an X11 program inside the Wayland session.
  xwayland=disable
  command -v Xwayland > /dev/null && xwayland=enable
  printf 'xwayland %s\noutput HEADLESS-1 mode 640x480 bg %s center\n' "$xwayland" "$root/screen.png" > "$root/sway.cfg"
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 \
    sway -c "$root/sway.cfg" > "$root/sway.log" 2>&1 &
  pids+=($!)
  display=
  for _ in $(seq 100); do
    for s in "$XDG_RUNTIME_DIR"/wayland-*; do [ -S "$s" ] && display=${s##*/}; done
    [ -n "$display" ] && break
    sleep 0.1
  done
  [ -n "$display" ] || { echo "FAIL: sway did not start" >&2; logs; exit 1; }
  export WAYLAND_DISPLAY=$display XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
  export NO_AT_BRIDGE=1 GTK_A11Y=none  # no accessibility bus for the gtk back end
  unset DISPLAY
  x11=
  if [ "$xwayland" = enable ]; then
    # sway hands its X display to the programs it starts.
    SWAYSOCK=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'sway-ipc.*.sock' | head -n 1) \
      swaymsg exec "echo \$DISPLAY > $root/x11-display" > /dev/null || true
    for _ in $(seq 50); do [ -s "$root/x11-display" ] && break; sleep 0.1; done
    x11=$(cat "$root/x11-display" 2> /dev/null || true)
  fi

  # A session bus of its own; its services are started here and stopped with it.
  # shellcheck disable=SC2016
  dbus-run-session -- bash -c '
    set -u
    root=$1 check=$2 x11=$3
    pids=()
    trap "for p in \${pids[@]}; do kill \$p 2>/dev/null; done; wait" EXIT
    pipewire > "$root/pipewire.log" 2>&1 & pids+=($!)
    for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
    /usr/libexec/xdg-desktop-portal-wlr -r > "$root/portal-wlr.log" 2>&1 & pids+=($!)
    /usr/libexec/xdg-desktop-portal -r > "$root/portal.log" 2>&1 & pids+=($!)
    for _ in $(seq 100); do
      dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop 2> /dev/null | grep -q true && break
      sleep 0.1
    done
    echo "-- the program on Wayland"
    QT_QPA_PLATFORM=wayland timeout 120 "$check" || exit 1
    if [ -n "$x11" ]; then
      echo "-- the program on X11 inside the Wayland session (Xwayland $x11)"
      QT_QPA_PLATFORM=xcb DISPLAY=$x11 timeout 120 "$check" || exit 1
    else
      echo "-- not tried on X11 inside the Wayland session: Xwayland is not installed"
    fi
  ' capture "$root" "$check" "$x11" || { logs; exit 1; }
  exit 0
fi

# ---- outside: what is needed, and the way in ----
check=${1:?usage: capture.sh CHECK_PROGRAM}
[ -x "$check" ] || skip "no check program at $check"
for tool in sway grim pipewire dbus-run-session dbus-send; do
  command -v "$tool" > /dev/null || skip "$tool is not installed (scripts/setup.sh installs it)"
done
for file in /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-wlr \
            /usr/share/xdg-desktop-portal/portals/gtk.portal; do
  [ -e "$file" ] || skip "$file is missing (scripts/setup.sh installs it)"
done
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so > /dev/null 2>&1 ||
  skip "Qt's Wayland platform (qt6-wayland) is not installed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$check" "$work/capture_check"
cp "$0" "$work/capture.sh"

if [ "$(id -u)" -ne 0 ]; then
  bash "$work/capture.sh" --inside "$work/capture_check" "$work"
  exit 0
fi
if ! command -v unshare > /dev/null || ! command -v setpriv > /dev/null; then skip "unshare or setpriv is missing"; fi
unshare --pid --fork --mount-proc --mount true 2> /dev/null || skip "cannot make a process namespace here"
chmod 755 "$work"
chown -R 65534:65534 "$work"
# Inside the namespace the private folder is /tmp.
# shellcheck disable=SC2016
unshare --pid --fork --kill-child --mount-proc --mount sh -c '
  mount --bind "$1" /tmp &&
  exec setpriv --reuid=65534 --regid=65534 --clear-groups --inh-caps=-all \
    bash /tmp/capture.sh --inside /tmp/capture_check /tmp
' sh "$work"
