#!/usr/bin/env bash
# Draws the program's icon as SVG, the design of glancework-icon.png on a 64-unit grid (an eye
# on a rounded navy square), and renders the hicolor PNGs from it with rsvg-convert
# (librsvg2-bin). Run from anywhere; it writes into dist/linux/icons/.
set -euo pipefail
cd "$(dirname "$0")/.."
id=invalid.glancework.Glancework
out=dist/linux/icons
mkdir -p "$out"
cat > "$out/$id.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <rect x="1" y="1" width="61" height="61" rx="12" fill="#1f3b70"/>
  <ellipse cx="32" cy="32" rx="25" ry="14" fill="#ffffff"/>
  <circle cx="32" cy="32" r="11" fill="#f5b800"/>
  <circle cx="32" cy="32" r="5" fill="#1f3b70"/>
  <circle cx="35" cy="29" r="2" fill="#ffffff"/>
</svg>
SVG
for size in 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" -o "$out/$id-$size.png" "$out/$id.svg"
done
