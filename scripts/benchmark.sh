#!/usr/bin/env bash
# Sets up, builds and runs the benchmarks: flash timing read from the screen under Xvfb (the
# argument: flashes per span, 20 when omitted), then "Get a new picture", the JPEG decode and
# the practice journal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh plain --target glancework_flashtiming glancework_newpicture_bench glancework_bench glancework_journal_bench
build/bench/glancework_flashtiming "${1:-20}"
echo
build/bench/glancework_newpicture_bench --benchmark_filter='Shipped|Camera'
echo
build/bench/glancework_bench
echo
build/bench/glancework_journal_bench
