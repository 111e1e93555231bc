#!/usr/bin/env bash
# RAW sweep throughput: a 1 GiB disk image (random data with planted JPEG files, one partition of a
# type without a free-space map, so every unit is searched) held in the page cache, all 200 types
# enabled. Compares our sweep with `cat image > /dev/null` in RAW_BENCH_ROUNDS rounds (default 7)
# side by side, reporting each round and the median and spread of the ratio, then with PhotoRec
# and foremost -q, and times the worst case: 256 MiB of units that all start a JPEG and never end
# one. The seconds of our sweep are the scan's own, without the program's start.
# Usage: bash bench/raw_sweep_bench.sh [WORKDIR]   (builds build/release if needed)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
work=${1:-$(mktemp -d)}
require cmake:cmake ninja:ninja-build python3:python3 sfdisk:fdisk photorec:testdisk foremost:foremost
mkdir -p "$work"

build=$top/build/release
release_build "$build" scan_bench
bench=$build/bench/scan_bench

# image SIZE_MiB FILE: a disk with one type-0x83 partition from sector 2048 to the end.
make_disk() {
    local size=$1 file=$2
    printf 'label: dos\nstart=2048, type=83\n' | sfdisk -q --no-reread --no-tell-kernel "$file" >/dev/null
}

img=$work/raw-bench.img
if [ ! -f "$img" ]; then
    echo "making $img"
    head -c $((1024 * 1024 * 1024)) /dev/urandom > "$img"
    python3 - "$img" <<'PY'
import random, sys
rng = random.Random(7)
with open(sys.argv[1], "r+b") as f:
    for i in range(2000):  # JPEG-like files at 4 KiB boundaries
        f.seek(rng.randrange(1024, 262000) * 4096)
        f.write(b"\xff\xd8\xff\xe0\x00\x10JFIF\x00" + bytes(rng.getrandbits(8) | 1 for _ in range(rng.randrange(2000, 60000))) + b"\xff\xd9")
PY
    make_disk 1024 "$img"
fi

seconds() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; t1=$(date +%s.%N); awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }'; }
rate() { awk -v t="$1" 'BEGIN { print 1024 / t }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# median/min/max of the numbers on standard input, one a line
spread() { sort -g | awk '{ v[NR] = $1 } END { printf "%.2f (%.2f to %.2f)", v[int((NR + 1) / 2)], v[1], v[NR] }'; }

# Side by side: cat and our sweep in turns, so that both meet the same load on a shared machine.
rounds=${RAW_BENCH_ROUNDS:-7}
cat "$img" > /dev/null # into the page cache
ratios=() t_cats=() t_ourss=()
echo "round  cat s  sweep s  sweep/cat throughput"
for ((r = 1; r <= rounds; r++)); do
    t_cat=$(seconds sh -c "cat '$img' > /dev/null")
    out=$(QORVANE_DISK_IMAGES=$img "$bench" scan 0 --mode raw)
    t_ours=$(echo "$out" | sed -n 's/^seconds: //p')
    found=$(echo "$out" | sed -n 's/^found: //p')
    ratios+=("$(ratio "$t_cat" "$t_ours")") t_cats+=("$t_cat") t_ourss+=("$t_ours")
    printf '%5d  %5.2f  %7.2f  %s\n' "$r" "$t_cat" "$t_ours" "${ratios[-1]}"
done
t_cat=$(printf '%s\n' "${t_cats[@]}" | sort -g | sed -n "$(((rounds + 1) / 2))p")
t_ours=$(printf '%s\n' "${t_ourss[@]}" | sort -g | sed -n "$(((rounds + 1) / 2))p")

rm -rf "$work/photorec" "$work/foremost"; mkdir -p "$work/photorec"
t_photorec=$(cd "$work/photorec" && seconds photorec /log /d "$work/photorec/out" /cmd "$img" 1,fileopt,everything,enable,wholespace,search)
photorec_found=$(find "$work/photorec" -path '*out.*' -type f | wc -l)
t_foremost=$(seconds foremost -q -t all -i "$img" -o "$work/foremost")
foremost_found=$(find "$work/foremost" -type f ! -name audit.txt | wc -l)

printf '%-22s %8s %10s %8s\n' tool seconds MiB/s found
printf '%-22s %8.2f %10.0f %8s\n' "cat > /dev/null" "$t_cat" "$(rate "$t_cat")" -
printf '%-22s %8.2f %10.0f %8s\n' "our sweep (200 types)" "$t_ours" "$(rate "$t_ours")" "$found"
printf '%-22s %8.2f %10.0f %8s\n' "photorec /cmd" "$t_photorec" "$(rate "$t_photorec")" "$photorec_found"
printf '%-22s %8.2f %10.0f %8s\n' "foremost -q -t all" "$t_foremost" "$(rate "$t_foremost")" "$foremost_found"
echo "ours / cat throughput, median of $rounds rounds (spread): $(printf '%s\n' "${ratios[@]}" | spread)  (target >= 0.7)"
echo "ours / photorec throughput: $(ratio "$t_photorec" "$t_ours")  (target >= 2)"
echo "ours / foremost throughput: $(ratio "$t_foremost" "$t_ours")  (target >= 2)"

# Worst case: 256 MiB where every 512-byte unit starts a JPEG and no FF D9 follows.
worst=$work/raw-worst.img
if [ ! -f "$worst" ]; then
    python3 - "$worst" <<'PY'
import sys
unit = b"\xff\xd8\xff\xe0" + b"\xa5" * 508
with open(sys.argv[1], "wb") as f:
    f.write(b"\0" * (2048 * 512))
    block = unit * 2048
    for _ in range(256):
        f.write(block)
PY
    make_disk 257 "$worst"
fi
cat "$worst" > /dev/null
out=$(QORVANE_DISK_IMAGES=$worst "$bench" scan 0 --mode raw --types jpeg)
echo "worst case, 256 MiB of JPEG headers without footer: $(echo "$out" | sed -n 's/^seconds: //p') s, found $(echo "$out" | sed -n 's/^found: //p')"
