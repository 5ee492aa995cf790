#!/usr/bin/env bash
# The Debian package as scripts/package.sh makes it: what it holds and needs, and what lintian,
# desktop-file-validate and appstreamcli say of it. Exits 77 (skipped) where a tool is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in dpkg-deb lintian desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "Skipped: $tool is missing (scripts/setup.sh installs it)."
    exit 77
  fi
done
id=invalid.glancework.Glancework
deb=$(scripts/package.sh | tail -n 1)
failed=0
fail() { echo "FAILED: $*"; failed=1; }

contents=$(dpkg-deb -c "$deb")
for path in usr/bin/glancework usr/bin/glancework-library \
    usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/icons/hicolor/48x48/apps/$id.png \
    usr/share/icons/hicolor/256x256/apps/$id.png usr/share/doc/glancework/copyright \
    usr/share/man/man1/glancework.1.gz usr/share/man/man1/glancework-library.1.gz \
    usr/share/glancework/Categories/01-Random/00.jpg usr/share/glancework/Categories/06-Photographs-info.txt \
    usr/share/glancework/Categories/.credits.txt; do
  grep -q " \./$path\$" <<<"$contents" || fail "the package lacks /$path"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in fonts-liberation qt6-wayland libqt6widgets6 libjpeg62-turbo; do
  grep -q "$package" <<<"$depends" || fail "the package does not depend on $package: $depends"
done

lintian --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
said=$(desktop-file-validate "$unpacked/usr/share/applications/$id.desktop" 2>&1) || true
[ -z "$said" ] || fail "desktop-file-validate: $said"
said=$(appstreamcli validate --no-net "$unpacked/usr/share/metainfo/$id.metainfo.xml" 2>&1) ||
  fail "appstreamcli: $said"
grep -E '^(E|W):' <<<"$said" && fail "appstreamcli warns"

[ $failed -eq 0 ] && echo "The package $(basename "$deb") holds and needs what it should; the validators pass."
exit $failed
