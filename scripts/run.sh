#!/usr/bin/env bash
# Installs what is needed, builds what the program needs (the front end and the desktop executable,
# Release, in build-release/) and starts it. A second run rebuilds only what changed, so it starts
# in seconds. Tests and benchmarks are built by scripts/test.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh
bash scripts/web-build.sh
if [ ! -f build-release/CMakeCache.txt ]; then
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPENDRO_BUILD_TESTS=OFF -DPENDRO_BUILD_BENCH=OFF >/dev/null
fi
cmake --build build-release -j "$(nproc)" --target pendro-desktop
exec build-release/bin/pendro-desktop "$@"
