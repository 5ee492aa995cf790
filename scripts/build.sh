#!/usr/bin/env bash
# Configures and builds one variant of everything:
#   plain (the default) in build/,
#   sanitize in build/sanitize: the tests with AddressSanitizer and UndefinedBehaviorSanitizer,
#   fuzz in build/fuzz: the training logic and its libFuzzer targets, with clang.
set -euo pipefail
cd "$(dirname "$0")/.."
variant=${1:-plain}
case "$variant" in
  plain) dir=build; options=() ;;
  sanitize) dir=build/sanitize; options=(-DGLANCEWORK_SANITIZE=ON -DGLANCEWORK_BENCHMARKS=OFF) ;;
  fuzz) dir=build/fuzz; options=(-DGLANCEWORK_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "usage: $0 [plain|sanitize|fuzz]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
