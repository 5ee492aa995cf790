#!/usr/bin/env bash
# Runs one fuzz target for a given number of seconds, with AddressSanitizer and
# UndefinedBehaviorSanitizer:  scripts/fuzz.sh jpeg|count|library SECONDS [libFuzzer options]
# Everything happens in build/fuzz/tests/fuzz: the corpus grows in corpus/<target>, a crashing
# input is saved in artifacts/<target>/, and running the target with that file repeats it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ] || [[ ! "$1" =~ ^(jpeg|count|library)$ ]]; then
  echo "usage: $0 jpeg|count|library SECONDS [libFuzzer options]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
scripts/setup.sh
scripts/build.sh fuzz >/dev/null
# From there, so that the logs of -jobs (fuzz-<n>.log) land beside the target too.
cd build/fuzz/tests/fuzz
./glancework_fuzzseeds seeds
mkdir -p "corpus/$target" "artifacts/$target"
exec "./glancework_fuzz_$target" -max_total_time="$seconds" -timeout=30 -malloc_limit_mb=300 \
  -print_final_stats=1 -artifact_prefix="artifacts/$target/" "$@" "corpus/$target" "seeds/$target"
