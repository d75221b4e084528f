#!/usr/bin/env bash
# Runs the whole test suite on a machine kept busy, ROUNDS times (5 by
# default), to show that no test's verdict depends on how loaded the
# machine is. Builds the release and the sanitizer test builds as
# scripts/test.sh does (in build-tests/ and build-sanitize/), then in each
# round starts a busy loop on every processor and runs three ctest runs at
# once: the release suite twice and the sanitizer suite. A round passes when
# all three pass; the command fails when any round fails and names it.
#
#   scripts/loadtest.sh [ROUNDS]
#
# LOAD_BUSY (default: the number of processors) sets the number of busy
# loops, LOAD_JOBS (default: the same) the ctest jobs of each run. The logs
# of a failed run stay in loadtest-logs/. Not part of the test runs.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
busy=${LOAD_BUSY:-$(nproc)}
jobs=${LOAD_JOBS:-$(nproc)}

scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-tests -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_BUILD_TESTS=ON \
    -DQUARNEL_BENCHMARKS=ON "${launcher[@]}" >/dev/null
cmake --build build-tests -j "$jobs"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DQUARNEL_BUILD_TESTS=ON -DQUARNEL_SANITIZE=ON \
    -DQUARNEL_BENCHMARKS=OFF "${launcher[@]}" >/dev/null
cmake --build build-sanitize -j "$jobs"

# The same sanitizer options as scripts/test.sh.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

logs=$PWD/loadtest-logs
mkdir -p "$logs"
loops=()
stop_loops() {
    for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
    loops=()
}
trap stop_loops EXIT

failed=()
for ((round = 1; round <= rounds; round++)); do
    for ((i = 0; i < busy; i++)); do
        (while :; do :; done) &
        loops+=($!)
    done
    echo "== round $round of $rounds: $busy busy loops, three suites at once"
    start=$SECONDS
    pids=()
    names=()
    for run in release-a release-b sanitizer; do
        case $run in
        release-*) args=(--test-dir build-tests) ;;
        sanitizer) args=(--test-dir build-sanitize -LE nosanitize) ;;
        esac
        ctest "${args[@]}" --output-on-failure --no-tests=error -j "$jobs" >"$logs/round$round-$run.log" 2>&1 &
        pids+=($!)
        names+=("$run")
    done
    verdict=passed
    for i in "${!pids[@]}"; do
        if wait "${pids[$i]}"; then
            rm -f "$logs/round$round-${names[$i]}.log"
        else
            verdict=failed
            failed+=("round $round ${names[$i]} (loadtest-logs/round$round-${names[$i]}.log)")
            grep -E '^ *[0-9]+ - |FAIL!' "$logs/round$round-${names[$i]}.log" || true
        fi
    done
    stop_loops
    echo "   $verdict in $((SECONDS - start)) s"
done

if ((${#failed[@]} > 0)); then
    printf 'failed: %s\n' "${failed[@]}"
    exit 1
fi
rmdir "$logs" 2>/dev/null || true
echo "all $rounds rounds passed"
