#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang-14 (ASan + UBSan) in
# build-fuzz and runs each for a bounded time over its kept corpus
# tests/fuzz/corpus/<name>/.  Fails on any finding; the input that caused it
# is left in build-fuzz/findings/.  New inputs the fuzzers find go to
# build-fuzz/corpus/<name>/, never into the kept corpus.
#   VQ_FUZZ_SECONDS  time per target (default 60)
#   VQ_JOBS          targets run at once and build jobs (default: all cores)
#   tools/fuzz.sh [name...]  only these targets
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

seconds=${VQ_FUZZ_SECONDS:-60}
jobs=${VQ_JOBS:-$(nproc)}
dir=build-fuzz

# The libraries build at -O1 with line tables: quick to compile, and a
# finding still names file and line.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_FUZZ=ON -DVQ_BENCHMARKS=OFF \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" >/dev/null
cmake --build "$dir" -j "$jobs" --target vq_fuzzers

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for f in tests/fuzz/*_fuzz.cpp; do
    n=$(basename "$f" _fuzz.cpp)
    targets+=("$n")
  done
fi

# The largest input of a target: the firmware slot's, the others' files
# are small.
max_len() {
  case $1 in
    firmware_slot) echo 36864 ;;  # a whole slot
    profile_files) echo 70000 ;;  # a whole profile file with its list and strings
    *) echo 16384 ;;
  esac
}

mkdir -p "$dir/findings"
run_one() {
  local name=$1 work="$dir/corpus/$1" kept=()
  mkdir -p "$work"
  # A target without kept inputs yet starts from nothing rather than fail.
  [ -d "tests/fuzz/corpus/$name" ] && kept=("tests/fuzz/corpus/$name")
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$dir/tests/fuzz/${name}_fuzz" "$work" "${kept[@]}" -max_total_time="$seconds" \
    -max_len="$(max_len "$name")" -timeout=20 -rss_limit_mb=1024 -print_final_stats=1 \
    -artifact_prefix="$dir/findings/$name-" >"$dir/$name.log" 2>&1; then
    echo "fuzz $name: clean ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$dir/$name.log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz $name: FINDING"; tail -n 60 "$dir/$name.log"; return 1
  fi
}

failed=0
pids=()
for name in "${targets[@]}"; do
  run_one "$name" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
[ "$failed" -eq 0 ] && echo "fuzz: every target ran clean for ${seconds}s"
exit "$failed"
