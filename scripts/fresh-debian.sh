#!/usr/bin/env bash
# Runs a command of the README on a minimal Debian, as a new machine would: a
# bookworm built with `debootstrap --variant=minbase`, the project cloned into it
# with ../shared beside it, the command run there as root. It proves that the
# set-up installs everything the build and the tests need. Slow (it installs every
# package anew), so it is not part of CI.
#
#   scripts/fresh-debian.sh                         scripts/test.sh in the fresh system
#   scripts/fresh-debian.sh scripts/test.sh --quick any other command, from the clone
#   scripts/fresh-debian.sh --with ghostscript scripts/test.sh --quick
#                                                   the same on a system that has more
#                                                   packages, as a desktop machine does
#   scripts/fresh-debian.sh --deb build-deb/glyphsmith_0.1.0_amd64.deb
#                                                   installs the package (scripts/package.sh)
#                                                   and checks it: packaging/check_installed.sh
#
# --with PACKAGE[,PACKAGE...] (or --with=...) may be given several times, before the
# command; the packages are installed into the fresh system (without the packages
# they only recommend, as scripts/setup.sh installs) before the command runs.
# --deb FILE (or --deb=FILE) installs a Glyphsmith package the same way, with apt
# fetching what it depends on, so the package alone must bring all the programs
# need; without a command, packaging/check_installed.sh then checks the installed
# programs.
#
# Needs root and debootstrap. The package sources are the host's (/etc/apt/sources.list
# and sources.list.d), so it works wherever this machine's apt works. The minimal base
# system and the downloaded packages are kept in GLYPHSMITH_FRESH_CACHE (default
# /var/cache/glyphsmith-fresh-debian) so that a second run starts sooner; the system
# the command ran in is removed afterwards unless GLYPHSMITH_FRESH_KEEP=1.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cache=${GLYPHSMITH_FRESH_CACHE:-/var/cache/glyphsmith-fresh-debian}
suite=bookworm

# Options come first; the first word that is not one begins the command.
extra=()
deb=""
while (($#)); do
  case "$1" in
    --with) (($# >= 2)) || { echo "fresh-debian.sh: --with needs package names" >&2; exit 2; }
      names=$2; shift 2 ;;
    --with=*) names=${1#--with=}; shift ;;
    --deb | --deb=*)
      if [ "$1" = --deb ]; then
        (($# >= 2)) || { echo "fresh-debian.sh: --deb needs a package file" >&2; exit 2; }
        deb=$2; shift 2
      else
        deb=${1#--deb=}; shift
      fi
      [[ "$deb" == *.deb && -f "$deb" ]] || { echo "fresh-debian.sh: not a package file: '$deb'" >&2; exit 2; }
      deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
      continue ;;
    --) shift; break ;;
    *) break ;;
  esac
  IFS=, read -r -a list <<<"$names"
  ((${#list[@]})) || { echo "fresh-debian.sh: --with needs package names" >&2; exit 2; }
  for name in "${list[@]}"; do
    [[ "$name" =~ ^[a-z0-9][a-z0-9+.-]+(:[a-z0-9-]+)?$ ]] ||
      { echo "fresh-debian.sh: not a package name: '$name'" >&2; exit 2; }
    extra+=("$name")
  done
done
if (($# == 0)); then
  if [ -n "$deb" ]; then set -- packaging/check_installed.sh; else set -- scripts/test.sh; fi
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-debian.sh: run as root (it builds and enters a chroot)" >&2
  exit 2
fi
command -v debootstrap >/dev/null || { echo "fresh-debian.sh: debootstrap is not installed" >&2; exit 2; }

# The host's enabled package sources: *.list and *.sources files only.
source_files=()
[ -f /etc/apt/sources.list ] && source_files+=(/etc/apt/sources.list)
for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && source_files+=("$f")
done
((${#source_files[@]})) || { echo "fresh-debian.sh: the host has no apt sources" >&2; exit 2; }

# The mirror that serves the suite, from either source format.
mirror=$(
  for f in "${source_files[@]}"; do
    case "$f" in
      *.sources) awk -v s="$suite" '
          /^URIs:/ { uri = $2 } /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == s) ok = 1 }
          /^$/ { if (ok && uri) { print uri; exit } uri = ""; ok = 0 }
          END { if (ok && uri) print uri }' "$f" ;;
      *) awk -v s="$suite" '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) { if ($(i+1) == s) print $i; break } }' "$f" ;;
    esac
  done | head -n1
)
[ -n "$mirror" ] || { echo "fresh-debian.sh: no host source serves $suite" >&2; exit 2; }

mkdir -p "$cache/apt-archives/partial"
base="$cache/$suite-minbase.tar"
if [ ! -s "$base" ]; then
  echo "== debootstrap --variant=minbase $suite from $mirror (once; cached in $base)"
  stage=$(mktemp -d "$cache/debootstrap.XXXXXX")
  debootstrap --variant=minbase --cache-dir="$cache/apt-archives" "$suite" "$stage" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { echo "fresh-debian.sh: debootstrap failed, see $cache/debootstrap.log" >&2; rm -rf "$stage"; exit 1; }
  tar --numeric-owner -C "$stage" -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf "$stage"
fi

root=$(mktemp -d "$cache/root.XXXXXX")
mounts=()
cleanup() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
  if [ "${GLYPHSMITH_FRESH_KEEP:-0}" = 1 ]; then echo "fresh-debian.sh: kept $root"; else rm -rf "$root"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "== a fresh $suite in $root"
tar --numeric-owner -C "$root" -xf "$base"

# Package sources, their keys and name resolution, as the host has them.
rm -f "$root/etc/apt/sources.list" "$root"/etc/apt/sources.list.d/*
for f in "${source_files[@]}"; do cp "$f" "$root$f"; done
keys=$(sed -n 's/.*[Ss]igned-[Bb]y[=:] *\([^] ]*\).*/\1/p' "${source_files[@]}" | sort -u)
for key in $keys; do
  if [ -f "$key" ] && [ ! -e "$root$key" ]; then mkdir -p "$root$(dirname "$key")" && cp "$key" "$root$key"; fi
done
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
cp /etc/hosts "$root/etc/hosts" 2>/dev/null || true

# The project as committed, and the shared folder beside it.
mkdir -p "$root/src"
git clone -q "$here" "$root/src/glyphsmith"
shared="$here/../shared"
[ -d "$shared" ] || shared=/work/shared
if [ -d "$shared" ]; then cp -a "$(cd "$shared" && pwd)/." "$root/src/shared"; else
  echo "fresh-debian.sh: no ../shared beside the project; tests that need it will fail" >&2
fi

mount_into() { # TYPE-OR-BIND SOURCE TARGET
  mkdir -p "$root$3"
  if [ "$1" = bind ]; then mount --bind "$2" "$root$3"; else mount -t "$1" "$2" "$root$3"; fi
  mounts+=("$root$3")
}
mount_into proc proc /proc
mount_into sysfs sys /sys
mount_into bind /dev /dev
mount_into bind /dev/pts /dev/pts
mount_into tmpfs tmpfs /dev/shm
mount_into tmpfs tmpfs /tmp
chmod 1777 "$root/tmp"
mount_into bind "$cache/apt-archives" /var/cache/apt/archives
chroot "$root" chown _apt:root /var/cache/apt/archives/partial 2>/dev/null || true

in_root() { # COMMAND...: runs in the fresh system as root, with a clean environment
  chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

if ((${#extra[@]})); then
  echo "== apt-get install ${extra[*]} (in the fresh system)"
  in_root /bin/bash -c 'apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" >/dev/null' bash "${extra[@]}" ||
    { echo "fresh-debian.sh: installing ${extra[*]} failed" >&2; exit 1; }
fi

if [ -n "$deb" ]; then
  echo "== apt-get install $(basename "$deb") (in the fresh system)"
  cp "$deb" "$root/tmp/"  # where apt's own user can read it
  in_root /bin/bash -c 'apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$1" >/dev/null' \
    bash "/tmp/$(basename "$deb")" || { echo "fresh-debian.sh: installing $(basename "$deb") failed" >&2; exit 1; }
fi

echo "== $* (in the fresh system, as root)"
start=$(date +%s)
status=0
quoted=$(printf ' %q' "$@")
in_root /bin/bash -c "cd /src/glyphsmith &&$quoted" || status=$?
echo "== finished with status $status after $(($(date +%s) - start)) s"
exit "$status"
