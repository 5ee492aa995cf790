#!/usr/bin/env bash
# Configures and builds one variant of everything (the first argument, plain when omitted):
#   plain (the default) in build/,
#   sanitize in build/sanitize: the tests with AddressSanitizer and UndefinedBehaviorSanitizer,
#   fuzz in build/fuzz: the training logic and its libFuzzer targets, with clang,
#   nowayland in build/nowayland: the window built without following Wayland compositors' frames.
set -euo pipefail
cd "$(dirname "$0")/.."
variant=plain
case "${1:-}" in
  plain|sanitize|fuzz|nowayland) variant=$1; shift ;;
esac
case "$variant" in
  plain) dir=build; options=() ;;
  sanitize) dir=build/sanitize; options=(-DGLANCEWORK_SANITIZE=ON -DGLANCEWORK_BENCHMARKS=OFF) ;;
  fuzz) dir=build/fuzz; options=(-DGLANCEWORK_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  nowayland) dir=build/nowayland; options=(-DGLANCEWORK_WAYLAND=OFF -DGLANCEWORK_BENCHMARKS=OFF) ;;
esac
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
# Anything further goes to the build, e.g. --target Blinkframe.
cmake --build "$dir" -j"$(nproc)" "$@"
