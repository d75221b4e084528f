#!/bin/sh
# Fuzzes one of the fuzz targets for a bounded time.
#
#   scripts/fuzz.sh link|customerfile [seconds] [build-folder]
#
# link: the link's receive parser and frame readers (bus traffic);
# customerfile: the customer-file open (an archive the installer chooses).
#
# Builds the libFuzzer target with clang and AddressSanitizer in its own
# build folder, starts from the target's saved inputs under tests/fuzz and
# keeps what it finds in the build folder (copy a new input into the saved
# inputs by hand when it shows a fault, so that ctest replays it from then on).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
link) target=fuzz_link corpus=corpus options="-max_len=1024 -timeout=10" ;;
customerfile) target=fuzz_customerfile_open corpus=customerfile-corpus
    options="-max_len=65536 -timeout=30 -rss_limit_mb=4096" ;;
*) echo "usage: $0 link|customerfile [seconds] [build-folder]" >&2; exit 2 ;;
esac
seconds=${2:-60}
build=${3:-"$here/build-fuzz"}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DQUARNEL_FUZZ=ON -DQUARNEL_SANITIZE=ON -DQUARNEL_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target "$target" -j4

work="$build/$target-corpus"
mkdir -p "$work" "$build/$target-findings"
cd "$build/$target-findings"
# shellcheck disable=SC2086
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} QT_QPA_PLATFORM=offscreen \
    "$build/tests/$target" -max_total_time="$seconds" $options \
    "$work" "$here/tests/fuzz/$corpus"
