#!/usr/bin/env bash
# Sets up, builds and runs every test: plain, then under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzz target briefly over its seed corpus.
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
