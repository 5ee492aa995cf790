#!/usr/bin/env bash
# Sets up, builds and runs every test: plain, then under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzz target briefly over its seed corpus; last, the program
# built without Wayland's frames links no libwayland and runs a training cycle on X11.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export UBSAN_OPTIONS=print_stacktrace=1
for variant in plain sanitize fuzz; do
  scripts/build.sh "$variant"
done
ctest --test-dir build --output-on-failure -j"$(nproc)"
ctest --test-dir build/sanitize --output-on-failure -j"$(nproc)"
ctest --test-dir build/fuzz --output-on-failure -j"$(nproc)"

scripts/build.sh nowayland --target Blinkframe glancework_endtoend_tests
if readelf -d build/nowayland/Code/Blinkframe | grep -q 'libwayland'; then
  echo "Blinkframe built without Wayland links libwayland:" >&2
  readelf -d build/nowayland/Code/Blinkframe | grep libwayland >&2
  exit 1
fi
ctest --test-dir build/nowayland --output-on-failure --no-tests=error -R '^EndToEnd\.AWholeTrainingCycleOnScreen$'
