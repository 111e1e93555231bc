#!/usr/bin/env bash
# scan_bench recovers ntfs-faults.img under a file-size limit of 100 KiB (ulimit -f 100), as a
# quota or a limited service account has it: the files past the limit fail with their reason, the
# walk goes on with the others, and the report is printed; the program is not ended by SIGXFSZ.
# Usage: scan_bench_file_limit_test.sh SCAN_BENCH FIXTURES_DIR
set -uo pipefail
bench=$1
img=$2/ntfs-faults.img
[ -f "$img" ] || { echo "ntfs-faults.img is not built (needs ntfs-3g-dev for ntfs_tool): skipped"; exit 77; }
originals=$img.files
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "$report"; exit 1; }

report=$(ulimit -f 100; QORVANE_DISK_IMAGES=$img "$bench" recover 0 --mode fast "$work/out" 2>&1)
status=$?
[ $status = 1 ] || fail "exit status $status, not 1 (some files failed)"

expected="recovered: 2
failed: 2
failed big/large.bin: the destination cannot hold a file this large
failed comp/claim.bin: the destination cannot hold a file this large
bytes: 3500"
got=$(echo "$report" | grep -v '^seconds:' | sort)
[ "$got" = "$(echo "$expected" | sort)" ] || fail "report differs from:
$expected"

# The files recovered whole and nothing of the failed ones (their folders stay).
cmp -s "$work/out/big/after.txt" "$originals/after.txt" || fail "big/after.txt differs"
cmp -s "$work/out/note.txt" "$originals/note.txt" || fail "note.txt differs"
listed=$(cd "$work/out" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$listed" = "./big ./big/after.txt ./comp ./note.txt " ] || fail "left: $listed"
echo "PASS"
