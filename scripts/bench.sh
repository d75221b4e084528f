#!/usr/bin/env bash
# Builds the benchmarks in release mode (in build-bench/) and runs them one
# after the other, alone, so that their figures mean something. Each prints
# what it measured; the summary lists every figure as a ratio against its
# reference measured in the same run, and marks each figure that misses the
# goal its name states ("(target <= 1.05)"). The benchmarks are not part of
# the test runs: only this command runs them.
#
#   scripts/bench.sh [bench_name ...]     (default: every benchmark)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

names=("$@")
if ((${#names[@]} == 0)); then
    for src in tests/benchmarks/bench_*.cpp; do names+=("$(basename "$src" .cpp)"); done
fi

cmake -S . -B build-bench -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DQUARNEL_BUILD_TESTS=ON \
    -DQUARNEL_BENCHMARKS=ON "${launcher[@]}" >/dev/null
cmake --build build-bench -j "$(nproc)" --target quarnel_shipped_files "${names[@]}"

export QT_QPA_PLATFORM=offscreen
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
for name in "${names[@]}"; do
    echo "== $name"
    build-bench/tests/"$name" -silent | tee -a "$summary"
done
echo
echo "== Ratios (measured / reference, both from this run)"
awk '
    /^ratio / {
        line = $0
        sub(/^ratio +/, "", line)
        mark = ""
        if (match(line, /\(target (<=|<) [0-9.]+\)/)) {
            split(substr(line, RSTART + 1, RLENGTH - 2), goal, " ")
            split(substr(line, RSTART + RLENGTH), fields, " ")
            value = fields[1] + 0
            bound = goal[3] + 0
            missed = goal[2] == "<=" ? value > bound : value >= bound
            mark = missed ? "  MISSES ITS GOAL" : "  meets its goal"
            misses += missed
        }
        print line mark
    }
    END { if (misses) printf("%d figure(s) miss their goal\n", misses); else print "every figure meets its goal" }
' "$summary"
