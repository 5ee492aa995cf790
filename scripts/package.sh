#!/usr/bin/env bash
# Sets up, builds and packs Glancework as two Debian packages in build/: glancework_<version>_amd64.deb
# with the programs, and glancework-data_<version>_all.deb with the picture libraries, which the
# first depends on. Then checks them with tests/package_test.sh. Install both with:
#   apt install ./build/glancework_*.deb ./build/glancework-data_*.deb
# Builds with as many jobs as there are processors, or CMAKE_BUILD_PARALLEL_LEVEL when set.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# A tree of its own, built with Debian's hardening flags (fortify, stack protector, read-only
# relocations, immediate binding), and only what the packages hold: no tests, no benchmarks.
dir=build/package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DGLANCEWORK_BENCHMARKS=OFF \
  -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$dir" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target glancework glancework-library glancework_compressed_documents >/dev/null

# The dependencies on shared libraries come from dpkg-shlibdeps (dpkg-dev).
rm -rf "$dir/packages" build/glancework_*.deb build/glancework-data_*.deb
(cd "$dir" && cpack -G DEB -B "$PWD/packages" >/dev/null)
mv "$dir"/packages/*.deb build/
rm -rf "$dir/packages"
debs=("$PWD"/build/glancework_*.deb "$PWD"/build/glancework-data_*.deb)
tests/package_test.sh "${debs[@]}" >&2
ls "${debs[@]}"
