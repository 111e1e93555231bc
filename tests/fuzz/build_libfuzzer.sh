#!/usr/bin/env bash
# Builds every tests/fuzz/*_fuzz.cpp as a libFuzzer program (clang, -fsanitize=fuzzer,address)
# against the core (platform/, disk/ and signature/). Not part of CI; run a target with its
# corpus, for example:
#   bash tests/fuzz/build_libfuzzer.sh build/fuzz
#   build/fuzz/ntfs_record_fuzz -max_total_time=60 tests/fuzz/corpus/ntfs_record_fuzz
# The clang is chosen by what it can do, not by its name: each candidate must compile and link a
# small C++23 fuzz target shaped like the core (std::expected of types with destructors, from
# libstdc++ 12) against its own libFuzzer runtime, and that target must run. clang 14 fails the
# first (it cannot destroy such a std::expected); a clang without its compiler-rt package fails
# the link. clang 16 needs __cpp_concepts raised to what libstdc++'s <expected> asks for (it
# implements what the header needs but reports an older value); clang 19 needs nothing. On
# Debian 12: apt-get install clang-19 libclang-rt-19-dev (or clang-16 libclang-rt-16-dev).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$top/build/fuzz}
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
cat > "$probe_dir/probe.cpp" <<'CPP'
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>
static std::expected<std::vector<uint8_t>, std::string> parse(const uint8_t* data, size_t size)
{
    if (size == 0)
        return std::unexpected(std::string("empty"));
    return std::vector<uint8_t>(data, data + size);
}
static std::expected<void, std::string> check(const uint8_t* data, size_t size)
{
    auto parsed = parse(data, size);
    if (!parsed)
        return std::unexpected(parsed.error());
    return {};
}
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return check(data, size) ? 0 : 0;
}
CPP
concepts=(-Wno-builtin-macro-redefined -U__cpp_concepts -D__cpp_concepts=202002L)
# probe CXX [FLAG...]: builds and runs the probe; its messages go to $probe_dir/log.
probe() {
    local cxx=$1
    shift
    "$cxx" -std=c++2b "$@" -fsanitize=fuzzer,address,undefined "$probe_dir/probe.cpp" -o "$probe_dir/probe" \
        >"$probe_dir/log" 2>&1 && "$probe_dir/probe" -runs=10 >>"$probe_dir/log" 2>&1
}
cxx="" extra_flags=() tried=()
for candidate in clang++-19 clang++-18 clang++-17 clang++-16 clang++-15 clang++-14 clang++; do
    command -v "$candidate" >/dev/null || continue
    tried+=("$candidate")
    if probe "$candidate"; then
        cxx=$candidate
        break
    fi
    if probe "$candidate" "${concepts[@]}"; then
        cxx=$candidate extra_flags=("${concepts[@]}")
        break
    fi
    echo "$candidate cannot build a libFuzzer target of this code; its first complaint:"
    grep -m1 -E 'error|undefined reference|cannot find' "$probe_dir/log" | sed "s|$probe_dir/||; s/^/    /" ||
        tail -n1 "$probe_dir/log"
done
if [ -z "$cxx" ]; then
    [ ${#tried[@]} -eq 0 ] && echo "No clang++ is installed."
    echo "Nothing built: the fuzz targets need clang 16 or later with its libFuzzer runtime," \
        "e.g. apt-get install clang-19 libclang-rt-19-dev"
    exit 1
fi
echo "building with $cxx"
# Objects of sources that are gone must not be linked in: the core is rebuilt from scratch.
rm -rf "$out/core"
mkdir -p "$out/core"
qt_cflags=$(pkg-config --cflags Qt6Core)
qt_libs=$(pkg-config --libs Qt6Core)
flags=(-std=c++2b "${extra_flags[@]}" -g -O1 -fPIC -fsanitize=fuzzer-no-link,address,undefined -I"$top" $qt_cflags)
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
