#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Arguments are
# passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DLUMTREX_BUILD_TESTS=OFF -DLUMTREX_BUILD_BENCH=OFF
cmake --build build -j2
if [ -x build/app/lumtrex ]; then
  exec build/app/lumtrex "$@"
fi
# Until the desktop window is built, the command line shows what it can do.
exec build/cli/lumtrex-cli --help
