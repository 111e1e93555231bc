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

