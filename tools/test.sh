#!/usr/bin/env bash
# Checks the layering, then builds everything and runs every test, twice:
# once as a normal build and once with AddressSanitizer +
# UndefinedBehaviorSanitizer; then the threaded tests under ThreadSanitizer;
# then the fuzz targets for a short time each (tools/fuzz.sh; VQ_FUZZ_SECONDS
# sets the time per target, default 15).
# This is the README's test command and what CI runs.  VQ_JOBS sets the
# number of parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

echo "== layering"
python3 tools/check-layering.py

jobs=${VQ_JOBS:-$(nproc)}
# Each stage's time, so a slow CI says where its time went.
stage_start=$SECONDS
stage() {
  echo "   ($(( SECONDS - stage_start )) s)"
  stage_start=$SECONDS
  echo "== $1"
}
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  # CTest starts the tests that took longest first; a build folder that has
  # not run them yet takes the times of the normal build's run.
  if [ "$dir" != build ] && [ -f build/Testing/Temporary/CTestCostData.txt ] &&
    [ ! -f "$dir/Testing/Temporary/CTestCostData.txt" ]; then
    mkdir -p "$dir/Testing/Temporary"
    cp build/Testing/Temporary/CTestCostData.txt "$dir/Testing/Temporary/"
  fi
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

# Every build compiles with line tables only (-g1): a quarter less compile
# time than full debug information, and a failure's backtrace and the
# sanitizers' reports still name file and line.  The sanitizer builds
# compile with -O1 besides: about 40% less compile time than -O2 -g.
normal_flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
sanitizer_flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")

stage "build and test"
run_suite build "${normal_flags[@]}"
stage "build and test with ASan + UBSan"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-asan -DVQ_SANITIZE=ON -DVQ_BENCHMARKS=OFF "${sanitizer_flags[@]}"

# The threaded parts once more under ThreadSanitizer: only their test programs.
tsan_tests=(base_tests ini_test hid_api_tests sim_tests device_channel_tests device_events_tests boot_loader_test user_tests mfc_tests x11_tests vcl_tests updater_test)
stage "threaded tests with TSan"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_TSAN=ON -DVQ_BENCHMARKS=OFF "${sanitizer_flags[@]}" >/dev/null
# dist: the program folder, which the tests that run the programs copy.
cmake --build build-tsan -j "$jobs" --target dist "${tsan_tests[@]}"
tsan_failed=0
for t in "${tsan_tests[@]}"; do
  exe=$(find build-tsan/tests -type f -name "$t" -perm -u+x | head -n 1)
  if ! TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$exe" --gtest_brief=1 >"build-tsan/$t.log" 2>&1; then
    echo "TSan: $t failed"; tail -n 40 "build-tsan/$t.log"; tsan_failed=1
  fi
done
[ "$tsan_failed" -eq 0 ] && echo "TSan: all threaded tests passed"

stage "fuzzing"
fuzz_failed=0
VQ_FUZZ_SECONDS=${VQ_FUZZ_SECONDS:-15} bash tools/fuzz.sh || fuzz_failed=1
echo "   ($(( SECONDS - stage_start )) s; all stages $SECONDS s)"
[ "$tsan_failed" -eq 0 ] && [ "$fuzz_failed" -eq 0 ]
