#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, ASan and UBSan (in build-fuzz/)
# and runs each in turn for SECONDS seconds (default 60). New inputs go to
# build-fuzz/corpus/<target>/, starting from the stored seeds in
# tests/fuzz/corpus/<target>/; a crash leaves its input in build-fuzz/crashes/.
# Copy an input worth keeping into the stored corpus: every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
# clang with libFuzzer is needed here only, not by the ordinary build and tests.
bash scripts/install-deps.sh clang libclang-rt-14-dev
targets=(bmp tga gif gif_anim jpeg png tiff heif avif webp jxl settings)
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DLUMTREX_FUZZ=ON -DLUMTREX_BUILD_TESTS=ON -DLUMTREX_BUILD_BENCH=OFF
cmake --build build-fuzz -j2 --target "${targets[@]/#/fuzz_}"
mkdir -p build-fuzz/crashes
status=0
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t"
  echo "fuzz: $t for ${seconds}s"
  if ! QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
       "build-fuzz/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
       -artifact_prefix="build-fuzz/crashes/$t-" "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t"; then
    echo "fuzz: $t found a problem; the input is in build-fuzz/crashes/"
    status=1
  fi
done
exit $status
