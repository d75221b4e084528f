#!/usr/bin/env bash
# Installs what is missing, builds Quarnel and the bus simulator, and starts
# Quarnel. The build folder holds the program only (no tests, see test.sh);
# customer files and other written files go to the user's data folder, not
# into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build build --target quarnel quarnel_bussim quarnel_shipped_files
exec build/bin/quarnel "$@"
