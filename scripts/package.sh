#!/usr/bin/env bash
# Sets up, builds and packs Glancework as a Debian package: build/glancework_<version>_amd64.deb.
# Install it with: apt install ./build/glancework_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh plain
# The dependencies on shared libraries come from dpkg-shlibdeps (dpkg-dev).
cd build
cpack -G DEB -B "$PWD" >/dev/null
ls "$PWD"/glancework_*_amd64.deb
