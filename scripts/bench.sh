#!/usr/bin/env bash
# Builds the benchmarks in release mode (in build-bench/) and runs them one
# after the other, alone, so that their figures mean something. Each prints
# what it measured; the summary lists every figure as a ratio against its
# reference measured in the same run.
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
grep '^ratio ' "$summary" | sed 's/^ratio  //'
