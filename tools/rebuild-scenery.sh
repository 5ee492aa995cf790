#!/usr/bin/env bash
# Copies the scene parts that the shipped scene libraries are made from into Scenery/, where the
# glance test composes its scenes from them: the cut-outs as they are, into objects/KIND/, the
# backgrounds re-encoded into backgrounds/; then writes Scenery/credits.txt. Installs the Debian
# packages they come from with apt-get. Not part of the set-up: Scenery/ comes with the
# repository, and this is only for changing it.
set -euo pipefail
cd "$(dirname "$0")/.."
sources=tools/library-sources

packages=(
  tuxpaint-stamps-default tuxpaint-data
  plasma-workspace-wallpapers mate-backgrounds lomiri-wallpapers-16.04
  libjpeg-turbo-progs
)
scripts/setup.sh "${packages[@]}"

entries() { grep -v -e '^#' -e '^$' "$1"; }
# The copy's name: given, else the file's own in lower case with "_" as "-".
copy_name() {
  local path=$1 given=${2:-} stem
  stem=$(basename "${path%.*}")
  if [ -n "$given" ]; then echo "$given"; else stem=${stem,,}; echo "${stem//_/-}"; fi
}

rm -rf Scenery
mkdir -p Scenery/objects Scenery/backgrounds
made=$(mktemp)
trap 'rm -f "$made"' EXIT

entries "$sources/objects.txt" | while read -r kind path given; do
  if [ ! -f "$path" ]; then
    echo "rebuild-scenery: left out, not in its package: $path" >&2
    continue
  fi
  copy="objects/$kind/$(copy_name "$path" "$given").png"
  [ ! -e "Scenery/$copy" ] || { echo "rebuild-scenery: two objects named $copy" >&2; exit 1; }
  mkdir -p "Scenery/objects/$kind"
  cp "$path" "Scenery/$copy"
  echo "$path $copy" >>"$made"
done

# The closest crop of a 2880 x 2160 scene takes 65 % of a background's largest 4:3 crop, so a
# background could be made smaller without showing only past 4430 pixels across that crop; none
# is (3264 x 2448 at most), so each keeps its size. Encoded again at quality 90 where that makes
# it smaller (a photo stored at quality 100); one stored at a lower quality is copied as it is,
# since encoding it again would only add loss and bytes.
entries "$sources/backgrounds.txt" | while read -r _ path; do
  case "$path" in
    /usr/share/wallpapers/*) name=$(basename "$(dirname "$(dirname "$(dirname "$path")")")") ;;
    *) name=$(basename "${path%.*}") ;;
  esac
  name=${name,,}
  copy="backgrounds/${name//_/-}.jpg"
  djpeg "$path" | cjpeg -quality 90 -optimize -outfile "Scenery/$copy"
  if [ "$(stat -c %s "Scenery/$copy")" -ge "$(stat -c %s "$path")" ]; then cp "$path" "Scenery/$copy"; fi
  echo "$path $copy" >>"$made"
done

# The credits: the licences, then every copy with the file it comes from, by package.
credits=Scenery/credits.txt
cat "$sources/scenery-credits-header.txt" >"$credits"
while read -r path copy; do
  printf '%s %s %s\n' "$(dpkg -S "$path" | cut -d: -f1)" "$copy" "$path"
done <"$made" | sort | awk '$1 != last { printf "\nfrom %s:\n", $1; last = $1 } { printf "  %s  <-  %s\n", $2, $3 }' >>"$credits"
du -sh Scenery
