#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (FUZZ_SECONDS, 30 by default), starting from the seed corpus; an input
# that takes longer than 10 s is a finding (a hang). New inputs
# and findings stay under build/fuzz/work; the seeds are not touched.
# The targets run side by side, as many at once as there are cores, so the
# whole run takes about FUZZ_SECONDS on a machine with six or more.
# Prints each target's executions and findings; fails when any target found one.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-30}"
compiler="${FUZZ_CXX:-clang++}"
build=build/fuzz

cmake --preset fuzz -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
cmake --build --preset fuzz
# The targets are those fuzz/CMakeLists.txt lists, as built.
targets=()
for exe in "$build"/fuzz/fuzz_*; do targets+=("${exe##*/fuzz_}"); done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets were built" >&2; exit 1; }

run_target() {
  local target=$1 work="$build/work/$1"
  mkdir -p "$work/corpus" "$work/findings"
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -dict="fuzz/dict/$target.dict" -artifact_prefix="$work/findings/" \
    "$work/corpus" "fuzz/corpus/$target" >"$work/log" 2>&1
}

slots=$(nproc)
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$slots" ]; then wait -n || true; running=$((running - 1)); fi
  run_target "$target" &
  running=$((running + 1))
done
wait || true

status=0
for target in "${targets[@]}"; do
  work="$build/work/$target"
  executions=$(awk '/stat::number_of_executed_units/ {print $2}' "$work/log")
  findings=$(find "$work/findings" -type f | wc -l)
  echo "$target: ${executions:-0} executions in ${seconds} s, $findings findings"
  # A target that stopped without a finding (it could not start) fails too.
  grep -q 'stat::number_of_executed_units' "$work/log" || { status=1; tail -5 "$work/log"; }
  [ "$findings" -eq 0 ] || { status=1; find "$work/findings" -type f; }
done
exit $status
