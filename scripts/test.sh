#!/usr/bin/env bash
# Builds and runs every test: a normal build (with the benchmarks compiled, not
# run), then the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the concurrency tests (label tsan) under
# ThreadSanitizer, building only what they need. Warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
jobs=$(nproc)

# Line tables are all a failure's backtrace needs, at a fraction of the
# compile time of full debug information.
configure() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_WERROR=ON \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    "$@" >/dev/null
}

run_suite() {
  local dir=$1; shift
  configure "$dir" "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600
  skipped "$dir"
}

# A CTest test is a whole test executable: how many cases each one skipped
# (an instruction set this processor lacks, say) comes from GoogleTest's
# summary in the log.
skipped() {
  awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 }
       /^\[  SKIPPED \] [0-9]+ tests?,/ { print "  " name ": " $4 " skipped" }' \
    "$1/Testing/Temporary/LastTest.log"
}

# Only the tests labelled tsan, and only the targets they need (tsan_tests).
run_tsan_suite() {
  local dir=$1
  configure "$dir" -DORVEL_TSAN=ON -DORVEL_TEST_OPTIMIZE=-O0
  cmake --build "$dir" -j "$jobs" --target tsan_tests
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600 -L tsan
  skipped "$dir"
}

run_suite build/test -DORVEL_BENCHMARKS=ON -DORVEL_TEST_OPTIMIZE=-O1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build/asan -DORVEL_SANITIZE=ON -DORVEL_TEST_OPTIMIZE=-O0
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_tsan_suite build/tsan
echo "all tests passed"
