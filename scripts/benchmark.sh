#!/usr/bin/env bash
# Sets up, builds and runs the benchmarks: flash timing read from the screen under Xvfb (the
# argument: flashes per span, 20 when omitted), in the window, in the full-screen view and in a
# practice session, flash timing in a compositor's frames under Weston (twice as many flashes per
# span), in the window and full screen, the glance test's brief scenes under Xvfb and under Weston
# (as many trials per duration as flashes per span), the key to the next picture's cover on
# screen, then "Get a new picture", the JPEG decode, the practice journal, the recall pad's strokes from pointer
# move to screen and in the process, reading the largest session plans file, the glance test's
# next scene with its mask, its QUEST beside a staircase, and the start of the program to its
# window on screen.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The plain build leaves the benchmarks out; build/ keeps them once they are in.
cmake -S . -B build -DGLANCEWORK_BENCHMARKS=ON >/dev/null
scripts/build.sh plain --target glancework_flashtiming glancework_compositortiming glancework_newpicture_bench \
  glancework_bench glancework_journal_bench glancework_nextcover glancework_strokelatency glancework_sketch_bench \
  glancework_planstore_bench glancework_scene_bench glancework_glancetest_bench glancework_startup
build/bench/glancework_flashtiming "${1:-20}"
echo
build/bench/glancework_flashtiming "${1:-20}" --full-screen
echo
build/bench/glancework_flashtiming "${1:-20}" --session
echo
build/bench/glancework_compositortiming both "$((2 * ${1:-20}))"
echo
build/bench/glancework_compositortiming both "$((2 * ${1:-20}))" --full-screen
echo
build/bench/glancework_flashtiming "${1:-20}" --glance-test
echo
build/bench/glancework_compositortiming both "${1:-20}" --glance-test
echo
build/bench/glancework_nextcover "${1:-20}"
echo
build/bench/glancework_newpicture_bench --benchmark_filter='Shipped|Camera'
echo
build/bench/glancework_bench
echo
build/bench/glancework_journal_bench
echo
build/bench/glancework_strokelatency
echo
build/bench/glancework_sketch_bench
echo
build/bench/glancework_planstore_bench
echo
build/bench/glancework_scene_bench
echo
build/bench/glancework_glancetest_bench
echo
build/bench/glancework_startup
echo
build/bench/glancework_startup --lone
