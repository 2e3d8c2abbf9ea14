#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite headless: once on the
# ordinary build, then again on an AddressSanitizer + UndefinedBehaviorSanitizer build, since a window
# that unloads itself from its own handler is exactly where lifetime bugs would hide.
set -euo pipefail
cd "$(dirname "$0")"
./install-packages.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja
cmake --build build
ctest --test-dir build --output-on-failure --timeout 300 -j 4

cmake -S . -B build-sanitize -G Ninja -DMARVELUNE_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp
ctest --test-dir build-sanitize --output-on-failure --timeout 300 -j 4
