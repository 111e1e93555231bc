#!/usr/bin/env bash
# Recovering many files of one name into one folder: a FAT32 volume whose root folder holds N
# deleted entries that all read "åAME.TXT", recovered by `scan_bench recover` (the walk and
# copy-out the Recover command uses), so that the destination numbers them "åAME (2).TXT" up to
# "åAME (N).TXT". Prints the recovery's seconds (the scan not counted, best of three) and the
# time per file for each N; the time per file must not grow with N.
# Usage: bash bench/same_name_recover_bench.sh [N...]   (default: 1000 20000)
# Images are kept below $QORVANE_BENCH_BUILD (default build/bench) and reused.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=${QORVANE_BENCH_BUILD:-$top/build/bench}
work=${QORVANE_BENCH_WORK:-$build/images}
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 20000)

require cmake:cmake ninja:ninja-build python3:python3 mkfs.fat:dosfstools
release_build "$build" scan_bench
mkdir -p "$work"

# same_name_volume IMAGE N: the volume, written directly (mtools checks every name against all
# the others and refuses a second file of one name anyway). Every entry points at one cluster
# holding 16 bytes, so the copies cost nothing and the numbering is what is measured.
same_name_volume() {
    local image=$1 count=$2
    rm -f "$image.tmp"
    mkfs.fat -F 32 -s 1 -S 512 -n SAMENAME -i 5A3E0001 -C "$image.tmp" $((64 * 1024)) >/dev/null
    python3 - "$image.tmp" "$count" <<'PY'
import struct, sys

image, count = sys.argv[1], int(sys.argv[2])
f = open(image, "r+b")
boot = f.read(512)
bps, spc, reserved, fats = struct.unpack_from("<HBHB", boot, 0x0B)
fatsz, root = struct.unpack_from("<I", boot, 0x24)[0], struct.unpack_from("<I", boot, 0x2C)[0]
cbytes = bps * spc
data_start = (reserved + fats * fatsz) * bps
slots_per_cluster = cbytes // 32
root_clusters = (count + 1 + slots_per_cluster - 1) // slots_per_cluster  # one end-of-folder slot
content = root + root_clusters

f.seek(reserved * bps)
fat = bytearray(f.read(fatsz * bps))
for i in range(root_clusters):
    c = root + i
    struct.pack_into("<I", fat, 4 * c, c + 1 if i + 1 < root_clusters else 0x0FFFFFFF)
for copy in range(fats):
    f.seek((reserved + copy * fatsz) * bps)
    f.write(fat)

entry = bytearray(32)
entry[0:11] = b"\xe5AME    TXT"
entry[11] = 0x20
struct.pack_into("<HHHHHHHI", entry, 14, 0x5234, 0x5A6F, 0x5A6F, content >> 16, 0x5234, 0x5A6F, content & 0xFFFF, 16)
folder = bytes(entry) * count + bytes(root_clusters * cbytes - 32 * count)
f.seek(data_start + (root - 2) * cbytes)
f.write(folder)
f.seek(data_start + (content - 2) * cbytes)
f.write(b"same name, 16 B\n")
PY
    mv "$image.tmp" "$image"
}

printf '%8s %10s %14s\n' files seconds 'ms per file'
first_per_file=
for count in "${counts[@]}"; do
    img=$work/same-name-$count.img
    [ -s "$img" ] || same_name_volume "$img" "$count"
    out=$work/same-name-out
    best=
    for _ in 1 2 3; do
        rm -rf "$out"
        result=$(QORVANE_DISK_IMAGES=$img "$build/bench/scan_bench" recover 0 --mode fast "$out")
        recovered=$(echo "$result" | sed -n 's/^recovered: //p')
        if [ "$recovered" != "$count" ] || [ "$(find "$out" -type f | wc -l)" != "$count" ]; then
            echo "expected $count recovered files, got $recovered:"; echo "$result" | head; exit 1
        fi
        t=$(echo "$result" | sed -n 's/^seconds: //p')
        if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
    done
    rm -rf "$out"
    per_file=$(awk -v t="$best" -v n="$count" 'BEGIN { printf "%.4f", 1000 * t / n }')
    printf '%8d %10.3f %14s\n' "$count" "$best" "$per_file"
    [ -n "$first_per_file" ] || first_per_file=$per_file
done
[ ${#counts[@]} -lt 2 ] || awk -v a="$first_per_file" -v b="$per_file" -v n="${counts[-1]}" -v f="${counts[0]}" \
    'BEGIN { printf "time per file at %d against %d: %.2f\n", n, f, b / a }'
