#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest; then builds
# everything again with AddressSanitizer and UndefinedBehaviorSanitizer, the windows included,
# and runs every test once more (the sanitizers' options come with the tests, cmake/Kesp.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DKESP_SANITIZE=ON
cmake --build build-san -j "$jobs"
ctest --test-dir build-san --output-on-failure -j "$jobs"
bash scripts/bench-smoke.sh build
bash scripts/fuzz.sh --short
