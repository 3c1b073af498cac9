#!/usr/bin/env bash
# Builds Temperix and runs every test: a bounded fuzzing run of each hostile-input
# target, then the tests plain, under AddressSanitizer and UBSan, and optimised
# as released; last, lintian on the Debian package of the release build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh --test
FUZZ_SECONDS="${FUZZ_SECONDS:-30}" bash fuzz/run.sh

jobs=$(nproc)
for preset in debug asan release; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

(cd build/release && rm -f temperix_*.deb && cpack -G DEB >/dev/null)
lintian --fail-on error build/release/temperix_*.deb
