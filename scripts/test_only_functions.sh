#!/usr/bin/env bash
# Lists the functions of the program's own libraries that only tests call: code that neither the
# program, the picture decoder nor a benchmark reaches, yet a test links in. Each executable is
# linked with --gc-sections from one function per section, so what it keeps is what it can reach;
# a function kept by some test and by no other executable is counted.
#   scripts/test_only_functions.sh [BUILD_DIR]     (default build/gc; prints the list, then the count)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/gc}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-ffunction-sections -fdata-sections" \
  -DCMAKE_EXE_LINKER_FLAGS="-Wl,--gc-sections" >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
defined_by_us() {
  find "$build" -name 'libqorvane_*.a' -not -name 'libqorvane_test_support.a' -print0 |
    xargs -0 nm --defined-only -C 2>/dev/null | awk '$2 ~ /^[TtWw]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print }'
}
kept_by() { nm --defined-only -C "$1" 2>/dev/null | awk '$2 ~ /^[TtWw]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print }'; }

defined_by_us | sort -u >"$work/ours"
: >"$work/programs"
: >"$work/tests"
while IFS= read -r -d '' exe; do
  case "$exe" in
    "$build"/tests/*) kept_by "$exe" >>"$work/tests" ;;
    *) kept_by "$exe" >>"$work/programs" ;;
  esac
done < <(find "$build" -path "$build/CMakeFiles" -prune -o -type f -executable \
  -not -name '*.so*' -not -name '*.sh' -print0)
sort -u -o "$work/programs" "$work/programs"
sort -u -o "$work/tests" "$work/tests"
# Library and compiler instances (std::, Qt, lambdas, moc) are not functions anyone wrote.
comm -12 "$work/ours" "$work/tests" | comm -23 - "$work/programs" |
  sed 's/(anonymous namespace)/anon/g' |
  awk '{ name = $0; sub(/\(.*/, "", name) }
       $0 !~ /\{lambda/ && name !~ /std::|^Q|[ *&]Q[A-Za-z]*::|qobject_cast|^_|^decltype|\{lambda|qt_static_metacall/' |
  sed 's/anon::/(anonymous namespace)::/g' | tee "$work/only" || true
echo "functions only tests call: $(wc -l <"$work/only")"
