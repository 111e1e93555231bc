#!/usr/bin/env bash
# Builds every tests/fuzz/*_fuzz.cpp as a libFuzzer program (clang, -fsanitize=fuzzer,address)
# against the core (platform/, disk/ and signature/). Not part of CI; run a
# target with its corpus, for example:
#   bash tests/fuzz/build_libfuzzer.sh build/fuzz
#   build/fuzz/ntfs_record_fuzz -max_total_time=60 tests/fuzz/corpus/ntfs_record_fuzz
# The core uses std::expected from libstdc++ 12, whose header asks for __cpp_concepts >= 202002;
# clang 16 (Debian 12: packages clang-16 libclang-rt-16-dev) implements what it needs but reports
# an older value, so the value is raised for these builds. Older clangs are refused with a message.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$top/build/fuzz}
cxx=""
for candidate in clang++-19 clang++-18 clang++-17 clang++-16 clang++; do
    command -v "$candidate" >/dev/null && { cxx=$candidate; break; }
done
[ -n "$cxx" ] || { echo "clang++ is not installed: nothing built"; exit 0; }
concepts=(-Wno-builtin-macro-redefined -U__cpp_concepts -D__cpp_concepts=202002L)
if ! printf '#include <expected>\nstd::expected<int,int> f() { return 1; }\nint main() { return *f() - 1; }\n' |
    "$cxx" -std=c++2b "${concepts[@]}" -x c++ - -o /dev/null 2>/dev/null; then
    echo "$cxx cannot compile libstdc++'s <expected> (clang 16 or later needed): nothing built"
    exit 0
fi
# Objects of sources that are gone must not be linked in: the core is rebuilt from scratch.
rm -rf "$out/core"
mkdir -p "$out/core"
qt_cflags=$(pkg-config --cflags Qt6Core)
qt_libs=$(pkg-config --libs Qt6Core)
flags=(-std=c++2b "${concepts[@]}" -g -O1 -fPIC -fsanitize=fuzzer-no-link,address,undefined -I"$top" $qt_cflags)
# The core is compiled once (four at a time) and linked into every target.
export cxx top out
find "$top"/platform "$top"/disk "$top"/signature -name '*.cpp' |
    xargs -P4 -I{} sh -c 'src=$1; shift; o="$out/core/$(basename "$src" .cpp).o"
        "$cxx" "$@" -c "$src" -o "$o"' _ {} "${flags[@]}"
for target in "$top"/tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$target" .cpp)
    # The picture decoders are app code over QtGui and libwmf.
    extra=()
    [ "$name" = picture_decode_fuzz ] &&
        extra=("$top"/app/picturedecoder/{ImageDecoders,PcxDecoder,TgaDecoder,WmfDecoder}.cpp $(pkg-config --cflags --libs Qt6Gui libwmf))
    echo "== $name"
    "$cxx" "${flags[@]}" -fsanitize=fuzzer "$target" "$out"/core/*.o "${extra[@]}" $qt_libs -o "$out/$name"
done
