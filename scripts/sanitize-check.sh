#!/usr/bin/env bash
# The sanitizer tree (clang, AddressSanitizer and UndefinedBehaviorSanitizer; tests and fuzz
# programs only): the whole suite again, then each fuzz program for SECONDS (default 30) from its
# seeds. The last step of .ci/run. The tree builds at -O1 with line tables only (see
# CMakeLists.txt): reports still name file and line, at a fraction of a debug build's cost.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DZENTRIX6_FUZZ=ON -DZENTRIX6_BUILD_BENCH=OFF
cmake --build build-asan
ctest --test-dir build-asan -j"$(nproc)" --output-on-failure
fuzz/run.sh "$seconds" build-asan
