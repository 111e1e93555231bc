#!/usr/bin/env bash
# Builds the program (Release, in build/release) and starts it.
#   run.sh demo   shows a demonstration disk image (an MBR disk with a FAT32 and an NTFS partition
#                 holding deleted files) instead of the machine's disks: no root needed.
#   run.sh        shows the machine's own disks, which only root can read (or the image files
#                 that QORVANE_DISK_IMAGES names).
# Only the program is built (for demo also ntfs_tool and the one image), so a second start has
# nothing to build. Only a missing package's install asks for root; the build, and the program
# in demo mode, run as the user who started the script, also under sudo or pkexec.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build/release
program=$build/app/qorvane-recovery

case "${1:-}" in
  demo) demo=1 ;;
  "") demo=0 ;;
  *) echo "usage: bash scripts/run.sh [demo]" >&2; exit 2 ;;
esac

# The user behind sudo or pkexec, when this runs as root because of them; empty otherwise.
user=""
if [ "$(id -u)" -eq 0 ]; then
  if [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    user=$SUDO_USER
  elif [ -n "${PKEXEC_UID:-}" ] && [ "$PKEXEC_UID" != 0 ]; then
    user=$(id -nu "$PKEXEC_UID")
  fi
fi
# as_user CMD...: runs CMD as that user, so nothing in the source tree comes to belong to root.
as_user() {
  if [ -n "$user" ]; then runuser -u "$user" -- "$@"; else "$@"; fi
}

# Disk images given in QORVANE_DISK_IMAGES replace the machine's disks and need no root.
if [ "$demo" = 0 ] && [ "$(id -u)" -ne 0 ] && [ -z "${QORVANE_DISK_IMAGES:-}" ]; then
  cat <<EOF
Reading the machine's disks needs root: started like this, the program cannot open them and
shows none. To read them, start this script as root, keeping your display:
    sudo -E bash "$top/scripts/run.sh"
or
    pkexec env DISPLAY="${DISPLAY:-}" XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}" bash "$top/scripts/run.sh"
The build still runs as you; only the program runs as root, and it never writes to a disk it reads.
To try the program without root on a demonstration disk image: bash scripts/run.sh demo

EOF
fi

bash "$top/scripts/install-deps.sh"

# The build folder, or the folder it is to be made in.
writable=$build
while [ ! -e "$writable" ]; do writable=$(dirname "$writable"); done
if ! as_user test -w "$writable"; then
  echo "$writable belongs to another user (an earlier start with sudo?). Take it back:" >&2
  echo "    sudo chown -R ${user:-$(id -un)}: '$writable'" >&2
  exit 1
fi
# Configure once; the build itself reconfigures when a CMake file changes. A benchmark may have
# configured this folder without the program: then configure again with it.
if ! grep -qs '^QORVANE_BUILD_APP:BOOL=ON$' "$build/CMakeCache.txt" || [ ! -f "$build/build.ninja" ]; then
  as_user cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQORVANE_BUILD_APP=ON >/dev/null
fi
targets=(qorvane-recovery)
[ "$demo" = 1 ] && targets+=(ntfs_tool)
as_user cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

if [ "$demo" = 1 ]; then
  as_user bash "$top/tests/fixtures/build_images.sh" "$build/demo" "$build/tests/ntfs_tool" 90-demo
  export QORVANE_DISK_IMAGES=$build/demo/demo.img
  # The demonstration needs no root: the program runs as the user.
  [ -n "$user" ] && exec runuser -u "$user" -- "$program"
  exec "$program"
fi
# As root for the disks: an X server of the user's only lets in who holds the user's cookie.
if [ -n "$user" ] && [ -z "${XAUTHORITY:-}" ]; then
  home=$(getent passwd "$user" | cut -d: -f6)
  [ -f "$home/.Xauthority" ] && export XAUTHORITY=$home/.Xauthority
fi
exec "$program"
