#!/usr/bin/env bash
# Builds the program (Release) and starts it. With "demo", first builds a demonstration disk image
# (an MBR disk with a FAT32 and an NTFS partition holding deleted files) and shows it instead of
# the machine's disks, so the program can be tried without root.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh"
build=$top/build/release
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQORVANE_BUILD_APP=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
if [ ! -x "$build/app/qorvane-recovery" ]; then
  echo "The program is not there yet: only the core libraries and scan_bench are built."
  exit 1
fi
if [ "${1:-}" = "demo" ]; then
  bash "$top/tests/fixtures/build_images.sh" "$build/demo" "$build/tests/ntfs_tool"
  export QORVANE_DISK_IMAGES=$build/demo/demo.img
fi
exec "$build/app/qorvane-recovery"
