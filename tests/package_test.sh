#!/usr/bin/env bash
# The Debian packages: what each holds and needs, and what lintian, desktop-file-validate and
# appstreamcli say of them. Never installs, never builds.
#   tests/package_test.sh DEB...              the packages scripts/package.sh made, built with
#                                             Debian's hardening flags: lintian --pedantic -I
#                                             must have nothing to say
#   tests/package_test.sh --from BUILD_FOLDER packs what that tree has built into a scratch
#                                             folder (with $CPACK, else cpack) and checks those;
#                                             the plain build has no hardening flags, so only
#                                             lintian's errors and warnings count
# Exits 77 (skipped) where a tool is missing.
set -euo pipefail
for tool in dpkg-deb lintian desktop-file-validate appstreamcli man; do
  if ! command -v "$tool" >/dev/null; then
    echo "Skipped: $tool is missing (scripts/setup.sh installs it)."
    exit 77
  fi
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if [ "${1:-}" = --from ]; then
  # The tree installs and packs without building anything first (CMAKE_SKIP_INSTALL_ALL_DEPENDENCY).
  (cd "$2" && "${CPACK:-cpack}" -G DEB -B "$scratch/packages" >/dev/null)
  debs=("$scratch"/packages/*.deb)
  lintianLevels=(--fail-on error,warning)
else
  debs=("$@")
  lintianLevels=(--pedantic -I --fail-on error,warning,info,pedantic)
fi
program= data=
for deb in "${debs[@]}"; do
  case "$(dpkg-deb -f "$deb" Package)" in
    glancework) program=$deb ;;
    glancework-data) data=$deb ;;
  esac
done
[ -n "$program" ] && [ -n "$data" ] || { echo "FAILED: glancework and glancework-data are not both among: ${debs[*]}"; exit 1; }

id=invalid.glancework.Glancework
failed=0
fail() { echo "FAILED: $*"; failed=1; }
holds() {
  local deb=$1 contents
  shift
  contents=$(dpkg-deb -c "$deb")
  for path in "$@"; do
    grep -q " \./$path\$" <<<"$contents" || fail "$(basename "$deb") lacks /$path"
  done
}

holds "$program" usr/bin/glancework usr/bin/glancework-library \
  usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/icons/hicolor/48x48/apps/$id.png \
  usr/share/icons/hicolor/256x256/apps/$id.png usr/share/doc/glancework/copyright \
  usr/share/doc/glancework/changelog.gz \
  usr/share/man/man1/glancework.1.gz usr/share/man/man1/glancework-library.1.gz
holds "$data" usr/share/glancework/Categories/01-Random/00.jpg usr/share/glancework/Categories/06-Photographs-info.txt \
  usr/share/glancework/Categories/.credits.txt usr/share/doc/glancework-data/copyright \
  usr/share/doc/glancework-data/changelog.gz usr/share/doc/glancework-data/credits.txt \
  usr/share/glancework/Scenery/objects/fruit/apple.png usr/share/glancework/Scenery/backgrounds/wood.jpg \
  usr/share/doc/glancework-data/scenery-credits.txt
dpkg-deb -c "$program" | grep -q ' \./usr/share/glancework/' && fail "the pictures are in glancework too"
dpkg-deb -c "$data" | grep -q 'glancework/Scenery/credits\.txt' && fail "the scene parts' credits are among the parts, not in the documents"
dpkg-deb -c "$data" | awk '{print $6}' | grep -vE '^\./(usr/(share/.*)?)?$' && fail "glancework-data holds the above outside /usr/share"

[ "$(dpkg-deb -f "$data" Architecture)" = all ] || fail "glancework-data is not for all architectures"
version=$(dpkg-deb -f "$program" Version)
[ "$(dpkg-deb -f "$data" Version)" = "$version" ] || fail "the two packages have different versions"
depends=$(dpkg-deb -f "$program" Depends)
for package in "glancework-data (= $version)" fonts-liberation qt6-wayland libqt6widgets6 libjpeg62-turbo; do
  grep -qF "$package" <<<"$depends" || fail "glancework does not depend on $package: $depends"
done

lintian "${lintianLevels[@]}" "${debs[@]}" || fail "lintian ${lintianLevels[*]} reports the tags above"

for deb in "${debs[@]}"; do
  dpkg-deb -x "$deb" "$scratch/unpacked"
done
said=$(desktop-file-validate "$scratch/unpacked/usr/share/applications/$id.desktop" 2>&1) || true
[ -z "$said" ] || fail "desktop-file-validate: $said"
said=$(appstreamcli validate --no-net "$scratch/unpacked/usr/share/metainfo/$id.metainfo.xml" 2>&1) ||
  fail "appstreamcli: $said"
grep -E '^(E|W):' <<<"$said" && fail "appstreamcli warns"
for page in "$scratch"/unpacked/usr/share/man/man1/*.1.gz; do
  said=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$said" ] || fail "man $(basename "$page"): $said"
done

[ $failed -eq 0 ] && echo "The packages $(basename "$program") and $(basename "$data") hold and need what they should; the validators pass."
exit $failed
