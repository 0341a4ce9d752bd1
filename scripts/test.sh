#!/usr/bin/env bash
# Builds and runs every test: a normal build, then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the concurrency tests
# (label tsan) under ThreadSanitizer, building only what they need.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600
}

# Only the tests labelled tsan, and only the targets they need (tsan_tests).
run_tsan_suite() {
  local dir=$1
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_TSAN=ON >/dev/null
  cmake --build "$dir" -j "$jobs" --target tsan_tests
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600 -L tsan
}

run_suite build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_SANITIZE=ON
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_tsan_suite build/tsan
echo "all tests passed"
