#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test; then builds
# again under AddressSanitizer and UndefinedBehaviorSanitizer and runs every test once more.
# Widget tests run on Qt's offscreen platform: no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

build_and_test() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -DVELMORA_WARNINGS_AS_ERRORS=ON "$@"
    cmake --build "$dir" --parallel "$jobs"
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 300
}

echo "== Build and test =="
build_and_test build/ci -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== Build and test under AddressSanitizer and UndefinedBehaviorSanitizer =="
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
build_and_test build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_BENCH=OFF
