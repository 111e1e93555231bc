#!/usr/bin/env bash
# Recovery throughput: a whole-disk NTFS volume of 1.5 GiB holding 1.25 GiB of deleted files
# (60 files of 20 MiB, 200 of 256 KiB, 2000 of 3 KiB), recovered by `scan_bench recover` into a
# folder, against `cat` of the same bytes into a file on the same file system. Both run three
# times on warm caches; the best wall time counts. Images are kept below $QORVANE_BENCH_BUILD
# (default build/bench) and reused.
# Then the claims: one deleted compressed file whose record claims 1 GiB, 1 TiB and 1 PiB of which
# the volume holds nothing (one sparse run), and 1 GiB to 4 EiB on one run of clusters from its
# first on, on the same volume with its boot sector's sector count cleared (the volume then ends
# where its partition, here the whole image, does); the recovery's time must not grow with the
# claim. (A destination on ext4 cannot hold 1 PiB: that file fails at its length.) A row that
# takes longer than QORVANE_CLAIM_TIMEOUT seconds (default 120) is stopped and shown as such.
# Usage: bash bench/recover_bench.sh [claims]   (claims: only the claim rows)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=${QORVANE_BENCH_BUILD:-$top/build/bench}
work=${QORVANE_BENCH_WORK:-$build/images}

require cmake:cmake ninja:ninja-build mkntfs:ntfs-3g libntfs-3g:ntfs-3g-dev
release_build "$build" scan_bench ntfs_tool
mkdir -p "$work"

# claim_row IMAGE RECORD CLAIM KIND: one recovery of the patched claim, as a table row.
claim_row() {
    local out=$work/claim-out result
    python3 "$top/tests/fixtures/ntfs_claim.py" "$1" 0 "$2" "$3" "$4"
    rm -rf "$out"
    if result=$(QORVANE_DISK_IMAGES=$1 timeout "${QORVANE_CLAIM_TIMEOUT:-120}" "$build/bench/scan_bench" recover 0 \
        --mode fast "$out"); [ $? -eq 124 ]; then
        printf '%-22s %10s  %s\n' "$3" "> ${QORVANE_CLAIM_TIMEOUT:-120}" "stopped"
    else
        printf '%-22s %10s  %s\n' "$3" "$(echo "$result" | sed -n 's/^seconds: //p')" \
            "$(echo "$result" | grep -E '^(recovered: 1|failed )' | sed 's/^failed comp\/claim.bin: //;s/^recovered: 1/recovered/')"
    fi
    rm -rf "$out"
}

# claim_rows: the claim rows, on a volume of their own.
claim_rows() {
    local claim_img=$work/ntfs-claim-base.img text=$work/claim.txt record claim
    local sparse=$work/ntfs-claim.img unsized=$work/ntfs-claim-unsized.img
    if [ ! -s "$claim_img" ]; then
        for i in $(seq 1 3000); do echo "line $i: a compressible line of text for the compressed file"; done > "$text"
        printf 'cmkdir\t/comp\nput\t/comp/claim.bin\t%s\n' "$text" | ntfs_bench_volume "$claim_img.base" 64M "$build/tests/ntfs_tool"
        record=$(printf 'inode\t/comp/claim.bin\nrm\t/comp/claim.bin\n' | ASAN_OPTIONS=detect_leaks=0 "$build/tests/ntfs_tool" "$claim_img.base" | cut -f2)
        echo "$record" > "$claim_img.record"
        mv "$claim_img.base" "$claim_img"
    fi
    record=$(cat "$claim_img.record")
    # Patched copies: the volume as made, and without a sector count in its boot sector (bytes
    # 0x28-0x2F).
    cp "$claim_img" "$sparse"
    cp "$claim_img" "$unsized"
    dd if=/dev/zero of="$unsized" bs=1 seek=40 count=8 conv=notrunc status=none
    echo "compressed file claiming bytes it does not hold (one sparse run):"
    printf '%-22s %10s  %s\n' claim seconds result
    for claim in $((1 << 30)) $((1 << 40)) $((1 << 50)); do
        claim_row "$sparse" "$record" "$claim" sparse
    done
    echo "compressed file claiming bytes on one run of clusters, volume without a sector count:"
    printf '%-22s %10s  %s\n' claim seconds result
    for claim in $((1 << 30)) $((1 << 40)) $((1 << 50)) $((1 << 62)); do
        claim_row "$unsized" "$record" "$claim" stored
    done
}
if [ "${1:-}" = claims ]; then
    claim_rows
    exit 0
fi

host=$work/recover-host
img=$work/ntfs-recover.img

# The image: every file written, then deleted; the host copies are the originals.
if [ ! -s "$img" ]; then
    rm -rf "$host"; mkdir -p "$host/big" "$host/mid" "$host/small"
    for i in $(seq 1 60); do head -c $((20 << 20)) /dev/urandom > "$host/big/f$i.bin"; done
    for i in $(seq 1 200); do head -c $((256 << 10)) /dev/urandom > "$host/mid/f$i.bin"; done
    for i in $(seq 1 2000); do head -c 3000 /dev/urandom > "$host/small/f$i.bin"; done
    {
        for d in big mid small; do
            printf 'mkdir\t/%s\n' "$d"
            for f in "$host/$d"/*; do printf 'put\t/%s/%s\t%s\n' "$d" "${f##*/}" "$f"; done
        done
        for d in big mid small; do
            for f in "$host/$d"/*; do printf 'rm\t/%s/%s\n' "$d" "${f##*/}"; done
        done
    } | ntfs_bench_volume "$img" 1536M "$build/tests/ntfs_tool"
fi

out=$work/recover-out
cat_out=$work/recover-cat
bytes=$(du -cb "$host"/big/* "$host"/mid/* "$host"/small/* | tail -1 | cut -f1)

# Warm the caches once: the image and the originals.
cat "$img" "$host"/*/* > /dev/null

best= ; best_cat=
for _ in 1 2 3; do
    rm -rf "$out"
    result=$(QORVANE_DISK_IMAGES=$img "$build/bench/scan_bench" recover 0 --mode fast "$out")
    t=$(echo "$result" | sed -n 's/^seconds: //p')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi

    rm -rf "$cat_out"; mkdir -p "$cat_out"
    s=$(date +%s.%N); cat "$host"/big/* "$host"/mid/* "$host"/small/* > "$cat_out/all.bin"; e=$(date +%s.%N)
    t=$(awk -v s="$s" -v e="$e" 'BEGIN { printf "%.3f", e - s }')
    if [ -z "$best_cat" ] || awk -v t="$t" -v b="$best_cat" 'BEGIN { exit !(t < b) }'; then best_cat=$t; fi
done
echo "$result" | grep -v '^seconds:'

# Every original must come back once with its bytes. Compared by content: the folder "small"
# keeps its name in an extension record (2,000 entries), which the scan does not read, so its
# files are placed under "?" and land in the destination's top folder.
sums() { (cd "$1" && find . -type f -exec md5sum {} + | awk '{ print $1 }' | sort); }
if [ "$(sums "$host")" = "$(sums "$out")" ]; then
    echo "recovered files match the originals"
else
    echo "MISMATCH between $host and $out"; exit 1
fi

awk -v b="$bytes" -v t="$best" -v c="$best_cat" 'BEGIN {
    mib = b / 1048576
    printf "bytes: %d (%.0f MiB)\n", b, mib
    printf "scan_bench recover: %.3f s  %.0f MiB/s\n", t, mib / t
    printf "cat > file:         %.3f s  %.0f MiB/s\n", c, mib / c
    printf "throughput ratio (recover / cat): %.2f\n", c / t
}'

claim_rows
