#!/usr/bin/env bash
# A newcomer's first start: clones this repository's last commit into a fresh folder and times
# `bash scripts/run.sh demo` from the start until the program's window is on a private X server
# (Xvfb), then a second start the same way. Prints the seconds and the build steps each start ran,
# and saves a screenshot of each window. The compiler cache is off, as on a fresh machine.
# Usage: bash bench/first_start_bench.sh [WORK_DIR]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
require git:git Xvfb:xvfb xdotool:xdotool import:imagemagick
work=${1:-$(mktemp -d)}
clone=$work/clone
rm -rf "$clone"
git clone -q "$top" "$clone"
export CCACHE_DISABLE=1

display=90
while [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
Xvfb :$display -screen 0 1280x900x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=:$display
sleep 1

# start NAME: runs run.sh demo until the main window shows, then closes the program.
start() {
    local name=$1 log=$work/$1.log t0 t1 program
    t0=$(date +%s.%N)
    setsid bash "$clone/scripts/run.sh" demo > "$log" 2>&1 &
    program=$!
    until xdotool search --onlyvisible --name '^Qorvane Recovery$' >/dev/null 2>&1; do
        kill -0 $program 2>/dev/null || { echo "$name: run.sh ended without a window:"; tail -20 "$log"; exit 1; }
        sleep 0.2
    done
    t1=$(date +%s.%N)
    sleep 2
    import -window root "$work/$name.png"
    kill -- -$program 2>/dev/null || true
    wait $program 2>/dev/null || true
    # Ninja prints "[done/total]" per step, or "no work to do" (after re-checking the globs).
    steps=0
    grep -q 'no work to do' "$log" || steps=$(grep -o '^\[[0-9]*/[0-9]*\]' "$log" | tail -1 | sed 's|.*/||; s|]||')
    printf '%-14s %7.1f s to the window, build steps: %s\n' "$name" "$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')" \
        "$steps"
}

echo "clone of $(git -C "$top" rev-parse --short HEAD) in $clone, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
start first-start
start second-start
echo "a build of everything: $(ninja -C "$clone/build/release" -t commands all | wc -l) commands; of the program" \
    "and ntfs_tool: $(ninja -C "$clone/build/release" -t commands qorvane-recovery ntfs_tool | wc -l)"
echo "screenshots in $work"
