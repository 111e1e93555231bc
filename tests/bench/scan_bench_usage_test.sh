#!/usr/bin/env bash
# scan_bench answers every command line it cannot take with one usage text (the one it prints
# without arguments) and exit status 2; a well-formed command line never gets it.
# Usage: scan_bench_usage_test.sh SCAN_BENCH
set -uo pipefail
bench=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# No disk at all, so a well-formed line fails on its entry, never on a host disk.
: > "$work/empty.img"
export QORVANE_DISK_IMAGES=$work/empty.img

"$bench" 2> "$work/usage"
[ $? = 2 ] || { echo "FAIL: no arguments: exit status is not 2"; exit 1; }
for verb in entries scan recover ENTRY; do
    grep -qw "$verb" "$work/usage" || { echo "FAIL: the usage does not mention $verb"; cat "$work/usage"; exit 1; }
done

failed=0
# Command lines that are wrong, one a line.
while IFS= read -r line; do
    read -ra args <<<"$line"
    "$bench" "${args[@]}" 2> "$work/err" > /dev/null
    status=$?
    if [ $status != 2 ] || ! cmp -s "$work/usage" "$work/err"; then
        echo "FAIL: scan_bench $line: exit $status, stderr:"; cat "$work/err"; failed=1
    fi
done <<'CASES'
frobnicate
--help
entries extra
scan
scan 0
scan x --mode fast
scan 0 --mode quick
scan 0 --mode fast extra
scan 0 --mode raw extra
recover 0 --mode fast
recover 0 --mode full a b
recover 0 --mode raw
recover 0 --mode raw a b
CASES

# Well-formed command lines: they fail on the missing entry, without the usage.
while IFS= read -r line; do
    read -ra args <<<"$line"
    "$bench" "${args[@]}" 2> "$work/err" > /dev/null
    status=$?
    if [ $status = 2 ] || grep -q '^usage:' "$work/err"; then
        echo "FAIL: scan_bench $line: exit $status, stderr:"; cat "$work/err"; failed=1
    fi
done <<'CASES'
scan 0 --mode fast
scan 0 --mode raw --types jpeg --list out.txt
recover 0 --mode full out
recover 0 --mode raw --types jpeg out
CASES
exit $failed
