#!/usr/bin/env bash
# Runs the window-free test suite, the long random run among it, under valgrind's memcheck; fails
# on any memory error or leak. Not part of scripts/test.sh: it takes about a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh valgrind
scripts/build.sh >/dev/null
exec valgrind --tool=memcheck --leak-check=full --error-exitcode=1 \
  build/tests/glancework_tests "$@"
