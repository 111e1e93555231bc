# Helpers shared by the bench scripts (sourced). Sets `top`, the source tree.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# release_build BUILD_DIR [-DNAME=VALUE]... TARGET...: configures BUILD_DIR optimised and without
# sanitizers (with the options given) and builds the targets.
release_build() {
    local build=$1 arg options=() targets=()
    shift
    for arg in "$@"; do
        case $arg in -D*) options+=("$arg") ;; *) targets+=("$arg") ;; esac
    done
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${options[@]}" >/dev/null
    cmake --build "$build" -j4 --target "${targets[@]}" >/dev/null
}

# ntfs_bench_volume IMAGE SIZE NTFS_TOOL: a whole-disk NTFS volume of SIZE (as truncate takes it,
# 4 KiB clusters) edited by the ntfs_tool commands on standard input. IMAGE appears only once
# complete, so an interrupted run leaves nothing to reuse.
ntfs_bench_volume() {
    local image=$1 size=$2 tool=$3
    rm -f "$image.tmp"
    truncate -s "$size" "$image.tmp"
    mkntfs -q -F -f -c 4096 -s 512 -p 0 -H 255 -S 63 -L BENCH "$image.tmp" >/dev/null 2>&1
    ASAN_OPTIONS=detect_leaks=0 "$tool" "$image.tmp"
    mv "$image.tmp" "$image"
}
