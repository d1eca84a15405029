#!/usr/bin/env bash
# The command-line session benchmark against Debian's Timewarrior (installed here when missing;
# the tests never need it). Usage: bash bench/driver_bench.sh [sessions]
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v timew > /dev/null 2>&1; then
  apt-get install -y timewarrior > /dev/null || { apt-get update > /dev/null && apt-get install -y timewarrior > /dev/null; }
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j4 --target pendro-driver bench_driver_bench > /dev/null
build/bin/bench_driver_bench "${1:-40}"
