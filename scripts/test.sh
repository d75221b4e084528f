#!/usr/bin/env bash
# Installs what is missing, checks the includes against the layout, builds
# Quarnel and its tests twice (a release build and one with AddressSanitizer +
# UndefinedBehaviorSanitizer), each in a folder of its own that only this
# command uses, and runs every test with ctest in both. Fails when the layout
# check fails, a build fails, a test fails, or ctest finds no test at all.
# The benchmarks are built in both but not run (see scripts/bench.sh). The
# sanitizer build compiles every target without the precompiled Qt headers,
# so that a file that does not include what it uses fails there, as it would
# in a plain build with GCC.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-layers.sh

export QT_QPA_PLATFORM=offscreen
JOBS=$(nproc)
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

cmake -S . -B build-tests -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_BUILD_TESTS=ON \
    -DQUARNEL_BENCHMARKS=ON "${launcher[@]}"
cmake --build build-tests -j "$JOBS"
ctest --test-dir build-tests --output-on-failure --no-tests=error -j "$JOBS"

# Leak reports from the platform's own libraries (fontconfig, the Qt
# plugin loader) are suppressed; ours are not.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-sanitize -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DQUARNEL_BUILD_TESTS=ON -DQUARNEL_SANITIZE=ON \
    -DQUARNEL_BENCHMARKS=ON -DQUARNEL_PRECOMPILED_HEADERS=OFF "${launcher[@]}"
cmake --build build-sanitize -j "$JOBS"
ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j "$JOBS" -LE nosanitize
