#!/usr/bin/env bash
# Builds Temperix and runs every test: a bounded fuzzing run of each hostile-input
# target, then the tests plain and under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
FUZZ_SECONDS="${FUZZ_SECONDS:-30}" bash fuzz/run.sh

jobs=$(nproc)
for preset in debug asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
