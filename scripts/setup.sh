#!/usr/bin/env bash
# Installs, with apt-get, whatever building, testing and running Glancework needs and this Debian
# machine lacks, and any further packages named as arguments. Does nothing when everything is there.
set -euo pipefail

packages=(
  cmake g++ make
  clang libclang-rt-14-dev
  libjpeg62-turbo-dev zlib1g-dev libsqlite3-dev libicu-dev libfftw3-dev
  qt6-base-dev qt6-base-private-dev libgl-dev
  qt6-charts-dev libqt6opengl6-dev  # Qt Charts' CMake package needs Qt OpenGL's, which Debian leaves out
  libwayland-dev wayland-protocols
  libgtest-dev libbenchmark-dev libjpeg-turbo-progs
  xvfb xauth x11-utils libx11-dev libxtst-dev libxext-dev libxcb1-dev libxcb-present-dev
  xwayland
  fonts-liberation
  qt6-wayland weston
  dpkg-dev file lintian desktop-file-utils appstream
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Run this as root or install sudo: apt-get needs root rights." >&2; exit 1; }
  sudo=(sudo)
fi
# Another package manager at work (an upgrade, another set-up) is waited for, up to ten minutes,
# instead of failed on: apt-get install waits for the dpkg lock by itself, but apt-get update does
# not wait for the lock on its lists, so it is tried again while that one is held.
wait=600
for ((waited = 0; ; waited += 5)); do
  said=$("${sudo[@]}" env LC_ALL=C apt-get -o DPkg::Lock::Timeout=$wait update -qq 2>&1) && break
  if ! grep -q 'Could not get lock' <<<"$said" || [ $waited -ge $wait ]; then
    echo "$said" >&2
    exit 1
  fi
  [ $waited -eq 0 ] && echo "Waiting for another package manager to finish..."
  sleep 5
done
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=$wait install -y -qq --no-install-recommends \
  "${missing[@]}" >/dev/null
