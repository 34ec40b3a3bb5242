#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless: once as built, once
# more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# The sanitizer build reuses the rendered assets of the first build.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUORVIK_SANITIZE=ON -DQUORVIK_BUILD_ASSETS=OFF \
  -DQUORVIK_ASSET_DIR="$PWD/build/assets" >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"
