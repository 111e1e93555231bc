#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and the program and benchmarks optimised (warnings are errors in both), builds the fixture images
# and runs every test through CTest.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh"
build=${QORVANE_TEST_BUILD:-$top/build/test}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQORVANE_SANITIZE=ON -DQORVANE_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

# The release build (the program and the benchmarks) must be free of warnings as well: the
# optimiser finds some that the test build does not.
release=${QORVANE_RELEASE_CHECK_BUILD:-$top/build/release-check}
cmake -S "$top" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQORVANE_WERROR=ON >/dev/null
cmake --build "$release" -j "$(nproc)" --target qorvane-recovery benchmarks

cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
