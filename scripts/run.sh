#!/usr/bin/env bash
# Sets up, builds and starts Glancework from the repository root, where its picture libraries are.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh plain --target Blinkframe

program=build/Code/Blinkframe
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'TEXT'
Glancework is a desktop program and needs a graphical display, but none was found
(neither DISPLAY nor WAYLAND_DISPLAY is set). Start it from a desktop session, or give it a
virtual display:
    Xvfb :99 -screen 0 1280x1024x24 &
    DISPLAY=:99 scripts/run.sh
TEXT
  exit 1
fi
exec "$program"
