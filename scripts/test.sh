#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DLUMTREX_BUILD_TESTS=ON -DLUMTREX_BUILD_BENCH=ON
cmake --build build -j2
cd build
QT_QPA_PLATFORM=offscreen ctest -j2 --output-on-failure --timeout 600 --no-tests=error
