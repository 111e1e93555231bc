#!/usr/bin/env bash
# The README's scan_bench example, run as a newcomer would copy it, on the demonstration image:
# every line succeeds, the list and the recovered files land in the example's own folder, and the
# folder it is run from (the checkout, for a newcomer) is left as it was.
# Usage: readme_scan_bench_example_test.sh README SCAN_BENCH FIXTURES_DIR
set -uo pipefail
readme=$1
bench=$2
demo=$3/demo.img
[ -f "$demo" ] || { echo "$demo is not built: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; cat "$work/log"; exit 1; }

# The indented block after "On the demonstration image", with its build paths made this build's.
awk '/^On the demonstration image/ { on = 1; next } on && /^    / { print substr($0, 5); seen = 1; next }
     on && seen && !/^    / { exit }' "$readme" |
    sed -e "s|build/release/bench/scan_bench|$bench|g" -e "s|build/release/demo/demo.img|$demo|g" > "$work/example.sh"
grep -q "scan_bench recover" "$work/example.sh" || fail "the README has no scan_bench example after 'On the demonstration image'"
echo 'echo "out=$out"' >> "$work/example.sh"

mkdir "$work/cwd"
(cd "$work/cwd" && TMPDIR=$work bash -e "$work/example.sh") > "$work/log" 2>&1 || fail "the example failed"
[ -z "$(ls -A "$work/cwd")" ] || fail "the example wrote into the folder it was run from: $(ls -A "$work/cwd")"
out=$(sed -n 's/^out=//p' "$work/log")
case "$out" in "$work"/*) ;; *) fail "the example's output folder '$out' is not a temporary folder of its own" ;; esac
[ -s "$out/found.txt" ] || fail "no list of found files in $out"
[ -n "$(find "$out/recovered" -type f)" ] || fail "nothing recovered into $out/recovered"
echo "ok"
