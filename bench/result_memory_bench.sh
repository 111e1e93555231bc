#!/usr/bin/env bash
# Heap bytes per RAW hit and per NTFS file node: builds result_memory_benchmark optimised and
# without sanitizers, then runs it on generated images of MiB each (default 256; the images are
# written to the temporary folder and removed afterwards).
# Usage: bash bench/result_memory_bench.sh [MiB]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$top/build/release
release_build "$build" result_memory_benchmark
"$build/bench/result_memory_benchmark" "${1:-256}"
