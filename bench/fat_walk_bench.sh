#!/usr/bin/env bash
# Builds a FAT32 volume with many folders and files (half of the files, and some whole folder
# trees, deleted), then times our deleted-file walk against The Sleuth Kit's `fls -rd` on it.
# Usage: bench/fat_walk_bench.sh [WORK_DIR] [FOLDERS] [FILES_PER_FOLDER] [RUNS]
# The image is written into WORK_DIR (default build/bench); our benchmark is built there too,
# optimised and without sanitizers. mtools creates files one by one with a quadratic name check,
# so the folders are written directly by the generator below onto a volume made by mkfs.fat.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
work=${1:-$top/build/bench}
folders=${2:-200}
per_folder=${3:-600}
runs=${4:-5}
require cmake:cmake ninja:ninja-build python3:python3 mkfs.fat:dosfstools fls:sleuthkit
mkdir -p "$work"
image=$work/fat32-bench.img

echo "== building $image: $folders folders x $per_folder files"
rm -f "$image"
mkfs.fat -F 32 -s 1 -S 512 -n FATBENCH -i 0BE4C4 -C "$image" $((192 * 1024)) >/dev/null
python3 - "$image" "$folders" "$per_folder" <<'PY'
import struct, sys

image, folders, per_folder = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
f = open(image, "r+b")
boot = f.read(512)
bps, spc, reserved, fats = struct.unpack_from("<HBHB", boot, 0x0B)
fatsz, root = struct.unpack_from("<I", boot, 0x24)[0], struct.unpack_from("<I", boot, 0x2C)[0]
total = struct.unpack_from("<I", boot, 0x20)[0]
cbytes = bps * spc
data_start = (reserved + fats * fatsz) * bps
clusters = (total - reserved - fats * fatsz) // spc
f.seek(reserved * bps)
fat = bytearray(f.read(fatsz * bps))
next_free = [root + 1]
DATE, TIME = 0x5A6F, 0x5234  # 2025-03-15 10:17:40

def set_fat(c, v): struct.pack_into("<I", fat, 4 * c, v)
def alloc(n):
    start = next_free[0]
    if start + n >= clusters + 2: raise SystemExit("volume too small")
    next_free[0] += n
    for i in range(n): set_fat(start + i, start + i + 1 if i + 1 < n else 0x0FFFFFFF)
    return start
def free_chain(c, n):
    for i in range(n): set_fat(c + i, 0)
def offset(c): return data_start + (c - 2) * cbytes
def checksum(short):
    s = 0
    for b in short: s = (((s & 1) << 7) + (s >> 1) + b) & 0xFF
    return s
def short_entry(name11, attr, cluster, size, deleted=False):
    e = bytearray(32); e[0:11] = name11; e[11] = attr
    struct.pack_into("<HHHHHHHI", e, 14, TIME, DATE, DATE, cluster >> 16, TIME, DATE, cluster & 0xFFFF, size)
    if deleted: e[0] = 0xE5
    return e
def long_entries(name, short, deleted=False):
    chars = [ord(c) for c in name] + [0]
    chars += [0xFFFF] * ((-len(chars)) % 13)
    count = len(chars) // 13
    out = bytearray()
    for n in range(count, 0, -1):
        e = bytearray(32); e[0] = (n | (0x40 if n == count else 0)) if not deleted else 0xE5
        e[11] = 0x0F; e[13] = checksum(short)
        for o, c in zip([1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30], chars[(n - 1) * 13:n * 13]):
            struct.pack_into("<H", e, o, c)
        out += e
    return out
def dots(me, parent):
    return short_entry(b".          ", 0x10, me, 0) + short_entry(b"..         ", 0x10, parent if parent != root else 0, 0)
def write_dir(first, n, body):
    body = bytes(body) + bytes(n * cbytes - len(body))
    for i in range(n):
        f.seek(offset(first + i)); f.write(body[i * cbytes:(i + 1) * cbytes])

root_body = bytearray()
files_total = deleted_total = 0
for d in range(folders):
    deleted_folder = d % 10 == 9  # every tenth folder is a deleted tree
    slots = 2 + per_folder * 4
    nclusters = (slots * 32 + cbytes - 1) // cbytes
    first = alloc(nclusters)
    body = dots(first, root)
    for i in range(per_folder):
        name = f"Benchmark file number {i:06d}.txt"
        short = f"B{d:03d}{i:04d}TXT".encode()
        data = alloc(1)
        deleted = deleted_folder or i % 2 == 1
        body += long_entries(name, short, deleted and not deleted_folder)
        body += short_entry(short, 0x20, data, 100, deleted and not deleted_folder)
        if deleted: free_chain(data, 1)
        files_total += 1
        deleted_total += deleted
    write_dir(first, nclusters, body)
    short = f"FOLDER{d:03d}"[:8].ljust(8).encode() + b"   "
    root_body += long_entries(f"Benchmark folder {d:04d}", short, deleted_folder)
    root_body += short_entry(short, 0x10, first, 0, deleted_folder)
    if deleted_folder: free_chain(first, nclusters)
# The root starts at its own cluster and goes on in clusters taken after everything else.
nroot = (len(root_body) + cbytes - 1) // cbytes
set_fat(root, 0x0FFFFFFF)
write_dir(root, 1, root_body[:cbytes])
if nroot > 1:
    extra = alloc(nroot - 1)
    set_fat(root, extra)
    write_dir(extra, nroot - 1, root_body[cbytes:])
for i in range(fats):
    f.seek((reserved + i * fatsz) * bps); f.write(fat)
fsinfo = struct.unpack_from("<H", boot, 0x30)[0]
f.seek(fsinfo * bps + 488); f.write(struct.pack("<II", 0xFFFFFFFF, 0xFFFFFFFF))
f.close()
print(f"files {files_total}, deleted files {deleted_total}")
PY

echo "== building the benchmark (Release)"
release_build "$work/build" -DQORVANE_BUILD_APP=OFF fat_walk_benchmark

echo "== ours"
"$work/build/bench/fat_walk_benchmark" "$image" 0 "$runs"

echo "== fls -rd ($runs runs)"
TIMEFORMAT=%R
for _ in $(seq "$runs"); do
    { time fls -rd "$image" > "$work/fls.txt"; } 2>> "$work/fls.times"
done
sort -n "$work/fls.times" | awk -v n="$runs" '{t[NR] = $1} END {printf "fls -rd: %d runs, best %.3f s, median %.3f s\n", n, t[1], t[int(n / 2) + 1]}'
rm -f "$work/fls.times"
printf 'fls -rd: %s deleted files, %s lines in all\n' "$(grep -c '^r/r \*' "$work/fls.txt")" "$(wc -l < "$work/fls.txt")"
