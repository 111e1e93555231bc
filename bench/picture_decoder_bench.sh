#!/usr/bin/env bash
# The picture decoder program on the largest pictures it shows: peak memory (resident) and CPU time
# for 8192 x 8192 pictures of 16 bits a channel (PNG, TIFF) and of 8 bits (PNG), built optimised.
# Prints the machine's load average before and after, since CPU time grows on a busy machine.
# Usage: bash bench/picture_decoder_bench.sh [--decoder PATH]... [--runs N]
#   --decoder: the decoders to measure (default: this build's), e.g. an older commit's and this
#   one's, each on the same pictures in turn.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=${QORVANE_BENCH_BUILD:-$top/build/bench}

require cmake:cmake ninja:ninja-build
release_build "$build" picture_decoder_benchmark qorvane-picture-decoder
"$build/bench/picture_decoder_benchmark" "$@"
