#!/usr/bin/env bash
# scan_bench entries over a disk whose extended chain is cut short (cut-chain.img) and a disk after
# it (super16.img): both disks' entries are listed on stdout, the cut is told on stderr, naming
# the disk and the record, and the exit status is 0.
# Usage: scan_bench_entries_test.sh SCAN_BENCH FIXTURES_DIR
set -uo pipefail
bench=$1
cut=$2/cut-chain.img
next=$2/super16.img
for img in "$cut" "$next"; do [ -f "$img" ] || { echo "$img is not built: skipped"; exit 77; }; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "stdout:"; cat "$work/out"; echo "stderr:"; cat "$work/err"; exit 1; }

QORVANE_DISK_IMAGES=$cut:$next QORVANE_OPTICAL_IMAGES= "$bench" entries > "$work/out" 2> "$work/err"
status=$?
[ $status = 0 ] || fail "exit status $status, not 0"
listed=$(cut -f1 "$work/out" | tr '\n' '|')
[ "$listed" = "cut-chain.img #1 (FAT16)|cut-chain.img #5 (FAT16)|super16.img (FAT16)|" ] || fail "listed: $listed"
told="$cut: the extended partition chain ends at sector 20480, whose extended boot record lies past the end of the disk; the logical partitions after it are not listed."
[ "$(cat "$work/err")" = "$told" ] || fail "stderr is not: $told"
echo "PASS"
