#!/bin/sh
# Fuzzes the link's receive parser and frame readers for a bounded time.
#
#   scripts/fuzz-link.sh [seconds] [build-folder]
#
# Builds the libFuzzer target with clang and AddressSanitizer in its own
# build folder, starts from the saved inputs of tests/fuzz/corpus and keeps
# what it finds in the build folder (copy a new input into the corpus by
# hand when it shows a fault, so that ctest replays it from then on).
set -eu
seconds=${1:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-"$here/build-fuzz"}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DQUARNEL_FUZZ=ON -DQUARNEL_SANITIZE=ON -DQUARNEL_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target fuzz_link -j4

work="$build/fuzz-link-corpus"
mkdir -p "$work" "$build/fuzz-link-findings"
cd "$build/fuzz-link-findings"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} QT_QPA_PLATFORM=offscreen \
    "$build/tests/fuzz_link" -max_total_time="$seconds" -max_len=1024 -timeout=10 \
    "$work" "$here/tests/fuzz/corpus"
