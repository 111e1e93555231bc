#!/usr/bin/env bash
# The fast scan against The Sleuth Kit's `fls -rd` on the same images: an NTFS volume of 1 GiB
# with about 21,000 records (half of the files deleted), and the FAT32 volume of
# bench/fat_walk_bench.sh. Each side runs three times on warm caches; the best wall time counts.
# Images are kept below $QORVANE_BENCH_BUILD (default build/bench) and reused.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=${QORVANE_BENCH_BUILD:-$top/build/bench}
work=${QORVANE_BENCH_WORK:-$build/images}

require cmake:cmake ninja:ninja-build mkntfs:ntfs-3g libntfs-3g:ntfs-3g-dev fls:sleuthkit python3:python3 \
    mkfs.fat:dosfstools
release_build "$build" scan_bench ntfs_tool
mkdir -p "$work"

# best_seconds CMD...: the shortest wall time of three runs, output discarded.
best_seconds() {
    local best= t start end
    for _ in 1 2 3; do
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s.%N)
        t=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
        if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
    done
    echo "$best"
}

# ntfs_bench_image IMAGE: a whole-disk NTFS volume of 1 GiB; 21 folders of 1,000 files each,
# every second file deleted.
ntfs_bench_image() {
    local img=$1
    [ -s "$img" ] && return 0
    local host=$work/ntfs-host
    mkdir -p "$host"
    head -c 200 /dev/urandom > "$host/small"
    head -c 6000 /dev/urandom > "$host/large"
    {
        for d in $(seq 0 20); do
            printf 'mkdir\t/dir%d\n' "$d"
            for f in $(seq 0 999); do
                printf 'put\t/dir%d/file%d.dat\t%s\n' "$d" "$f" "$host/$([ $((f % 3)) = 0 ] && echo large || echo small)"
            done
        done
        for d in $(seq 0 20); do
            for f in $(seq 1 2 999); do printf 'rm\t/dir%d/file%d.dat\n' "$d" "$f"; done
        done
    } | ntfs_bench_volume "$img" 1G "$build/tests/ntfs_tool"
}

# compare NAME IMAGE: scan_bench scan 0 --mode fast against fls -rd on a whole-disk volume.
compare() {
    local name=$1 img=$2 ours theirs found listed
    found=$(QORVANE_DISK_IMAGES=$img "$build/bench/scan_bench" scan 0 --mode fast | awk '/^found:/{print $2}')
    listed=$(fls -r -d "$img" | grep -vc 'OrphanFile-' || true)
    ours=$(export QORVANE_DISK_IMAGES=$img; best_seconds "$build/bench/scan_bench" scan 0 --mode fast)
    theirs=$(best_seconds fls -r -d "$img")
    printf '%-6s scan_bench fast: %6ss (%s files)   fls -rd: %6ss (%s entries)\n' \
        "$name" "$ours" "$found" "$theirs" "$listed"
}

ntfs_bench_image "$work/ntfs-1g.img"
compare NTFS "$work/ntfs-1g.img"

# The FAT reader's benchmark volume (200 folders of 600 files): made by bench/fat_walk_bench.sh,
# which also times its own walk once while at it.
fat_image=$build/fat32-bench.img
if [ ! -s "$fat_image" ] && [ -f "$top/bench/fat_walk_bench.sh" ]; then
    bash "$top/bench/fat_walk_bench.sh" "$build" 200 600 1 >/dev/null
fi
if [ -s "$fat_image" ]; then
    # A whole-disk FAT volume is listed as a drive entry only with an OEM name "MSDOS...": the
    # copy gets one (mkfs.fat writes "mkfs.fat"); both tools read the copy.
    cp --sparse=always "$fat_image" "$work/fat32-bench-msdos.img"
    printf 'MSDOS5.0' | dd of="$work/fat32-bench-msdos.img" bs=1 seek=3 conv=notrunc status=none
    compare FAT32 "$work/fat32-bench-msdos.img"
else
    echo "FAT32: no image (bench/fat_walk_bench.sh not present); skipped"
fi
