#!/usr/bin/env bash
# Installs what is missing, builds Quarnel and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_BUILD_TESTS=OFF
cmake --build build --target quarnel
exec build/bin/quarnel "$@"
