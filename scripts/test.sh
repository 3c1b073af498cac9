#!/usr/bin/env bash
# Builds Temperix and runs every test: a bounded fuzzing run of each hostile-input
# target, then the tests plain, under AddressSanitizer and UBSan, and optimised
# as released; then the Debian package is built (its tests left out, as they
# have just run), checked with lintian, and its autopkgtest run on this
# machine. Each suite goes on after another fails; the last line sums them
# up as `N passed, N failed`, and nothing is printed after it.
set -uo pipefail
cd "$(dirname "$0")/.."

passed=0
failed=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT

finish() {
  echo
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}
# A step that is no suite of tests, yet fails the run: one failure.
step_failed() {
  echo "test.sh: $*" >&2
  failed=$((failed + 1))
}

bash scripts/setup.sh --test || { step_failed "the test tools could not be installed"; finish; }

# Each target passes when it ran and found nothing.
FUZZ_SECONDS="${FUZZ_SECONDS:-30}" bash fuzz/run.sh | tee "$log"
fuzz_status=${PIPESTATUS[0]}
fuzz_passed=$(grep -Ec '^[a-z_]+: [1-9][0-9]* executions in .*, 0 findings$' "$log")
fuzz_ran=$(grep -Ec '^[a-z_]+: [0-9]+ executions in ' "$log")
passed=$((passed + fuzz_passed))
failed=$((failed + fuzz_ran - fuzz_passed))
[ "$fuzz_status" -eq 0 ] || [ "$fuzz_ran" -gt "$fuzz_passed" ] || step_failed "the fuzzing run failed"

jobs=$(nproc)
for preset in debug asan release; do
  if ! { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs"; }; then
    step_failed "the $preset build failed"
    continue
  fi
  ctest --preset "$preset" -j "$jobs" | tee "$log"
  ctest_status=${PIPESTATUS[0]}
  counts=$(sed -nE 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+)$/\1 \2/p' "$log" | tail -n 1)
  if [ -z "$counts" ]; then
    step_failed "the $preset tests did not run"
    continue
  fi
  read -r preset_failed preset_total <<<"$counts"
  passed=$((passed + preset_total - preset_failed))
  failed=$((failed + preset_failed))
  [ "$ctest_status" -eq 0 ] || [ "$preset_failed" -gt 0 ] || step_failed "ctest failed for $preset"
done

# The package and lintian count as one test; its autopkgtest as its tests.
if DEB_BUILD_OPTIONS="nocheck parallel=$jobs" bash scripts/package.sh; then
  passed=$((passed + 1))
  was_installed=$(dpkg-query -W -f='${Status}' temperix 2>/dev/null | grep -c "install ok installed")
  version=$(dpkg-parsechangelog -S Version)
  changes=build/package/temperix_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).changes
  autopkgtest --summary-file="$log" "$changes" -- null
  autopkgtest_status=$?
  # Its status is 0 when all passed, 2 when some were skipped.
  tests_passed=$(grep -Ec '^[^ ]+ +PASS' "$log")
  tests_failed=$(grep -Ec '^[^ ]+ +(FAIL|FLAKY)' "$log")
  passed=$((passed + tests_passed))
  failed=$((failed + tests_failed))
  case "$autopkgtest_status" in
    0 | 2) ;;
    *) [ "$tests_failed" -gt 0 ] || step_failed "autopkgtest failed ($autopkgtest_status)" ;;
  esac
  # The autopkgtest installed the package here; what it found stays.
  [ "$was_installed" -eq 1 ] || dpkg --purge temperix >/dev/null
else
  step_failed "the Debian package did not build or lintian found a fault"
fi

finish
