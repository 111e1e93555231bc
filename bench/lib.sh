# Helpers shared by the bench scripts (sourced). Sets `top`, the source tree.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# mkfs.fat, mkntfs and sfdisk live in /usr/sbin, which a user's PATH may lack.
export PATH=$PATH:/usr/sbin:/sbin

# require WHAT:PACKAGE...: stops the script, naming the Debian packages to install, when a WHAT is
# missing: a command, or libntfs-3g (the library ntfs_tool is built on, asked of pkg-config). A
# benchmark installs nothing itself.
require() {
    local item missing=()
    for item in "$@"; do
        if [ "${item%%:*}" = libntfs-3g ]; then
            pkg-config --exists libntfs-3g 2>/dev/null || missing+=("${item##*:}")
        else
            command -v "${item%%:*}" >/dev/null || missing+=("${item##*:}")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "$(basename "$0"): missing Debian packages: ${missing[*]}" >&2
    echo "Install them (as root or with sudo): apt-get install ${missing[*]}" >&2
    exit 1
}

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
