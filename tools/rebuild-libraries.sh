#!/usr/bin/env bash
# Rebuilds the picture libraries in Categories/ from photographs that Debian packages carry:
# installs those packages with apt-get, builds glancework-library and runs it with fixed seeds,
# then writes the credits file. Not part of the set-up: the libraries come with the repository,
# and this is only for changing them.
set -euo pipefail
cd "$(dirname "$0")/.."
sources=tools/library-sources

packages=(
  tuxpaint-stamps-default tuxpaint-data
  plasma-workspace-wallpapers mate-backgrounds lomiri-wallpapers-16.04 lomiri-wallpapers-20.04
  python3-skimage
  fonts-liberation
)
scripts/setup.sh "${packages[@]}"
scripts/build.sh >/dev/null
tool=build/tools/glancework-library
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The lines of a source list without its comments.
entries() { grep -v -e '^#' -e '^$' "$1"; }

# link PATH FOLDER: a link to PATH in FOLDER, named after the whole path, since many wallpapers
# share a file name such as 2560x1600.jpg.
link() {
  local name=${1#/usr/share/}
  ln -s "$1" "$2/${name//\//_}"
}

# stage_objects FOLDER KIND...: links to the objects of those kinds, one subfolder per kind.
stage_objects() {
  local folder=$1 kind path
  shift
  for kind in "$@"; do
    mkdir -p "$folder/$kind"
    entries "$sources/objects.txt" | while read -r listed path _; do
      if [ "$listed" = "$kind" ]; then link "$path" "$folder/$kind"; fi
    done
  done
}

# stage_backgrounds FOLDER TAGS: links to the backgrounds marked with any of the comma-separated TAGS.
stage_backgrounds() {
  local folder=$1 wanted=$2 tags path tag
  mkdir -p "$folder"
  entries "$sources/backgrounds.txt" | while read -r tags path; do
    for tag in ${tags//,/ }; do
      case ",$wanted," in
        *",$tag,"*) link "$path" "$folder"; break ;;
      esac
    done
  done
}

# scenes LIBRARY SEED COUNT OBJECTS BACKGROUND-TAGS KIND... [-- EXTRA OPTIONS]
scenes() {
  local library=$1 seed=$2 count=$3 objects=$4 tags=$5
  shift 5
  local kinds=() extra=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do kinds+=("$1"); shift; done
  if [ $# -gt 0 ]; then shift; extra=("$@"); fi
  stage_objects "$work/$library/objects" "${kinds[@]}"
  stage_backgrounds "$work/$library/backgrounds" "$tags"
  "$tool" scenes "$work/$library/objects" "$work/$library/backgrounds" "Categories/$library" \
    --seed "$seed" --count "$count" --objects "$objects" \
    --description-file "$sources/descriptions/$library.txt" --overwrite "${extra[@]}"
}

mkdir -p Categories
everything=(birds farm-animals wild-animals fruit vegetables household tools leisure vehicles flowers plants)
scenes 01-Random 1 300 2-6 outdoor,surface "${everything[@]}" -- --cards
scenes 02-Animals 2 60 1-3 outdoor birds farm-animals wild-animals
scenes 03-Fruit-and-vegetables 3 50 2-5 surface fruit vegetables
scenes 04-Everyday-things 4 50 2-4 surface household tools leisure
scenes 05-Flowers-and-plants 5 45 2-4 surface flowers plants

mkdir -p "$work/photographs"
entries "$sources/photographs.txt" | while read -r path; do link "$path" "$work/photographs"; done
"$tool" make "$work/photographs" Categories/06-Photographs \
  --description-file "$sources/descriptions/06-Photographs.txt" --overwrite

# The credits: the licences, then every source file each library uses, by package.
credits=Categories/.credits.txt
cat "$sources/credits-header.txt" >"$credits"
for folder in "$work"/*/; do
  library=$(basename "$folder")
  if [ "$library" = photographs ]; then library=06-Photographs; fi
  {
    printf '\n%s (%s pictures) is made from:\n' "$library" "$(head -n 1 "Categories/$library/Category.ini")"
    find "$folder" -type l -exec readlink {} \; | sort -u | while read -r path; do
      printf '%s %s\n' "$(dpkg -S "$path" | cut -d: -f1)" "$path"
    done | sort | awk '$1 != last { printf "  from %s:\n", $1; last = $1 } { printf "    %s\n", $2 }'
  } >>"$credits"
done
du -sh Categories
