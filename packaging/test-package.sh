#!/usr/bin/env bash
# The packaging check of the test command: builds the .deb from a built tree, unpacks it into a scratch
# root and looks at what a player would get: the files in their places (the game in /usr/games, its
# manual page, the copyright file and changelog), the desktop entry and the AppStream metainfo accepted by
# their validators, dependencies computed from the executable, icons of the right sizes, Debian's checker
# (lintian) without a single error or warning, and the packaged game answering --version. An install from
# source is staged too: there the game goes to bin/, with the licence text beside the README.
#
#   packaging/test-package.sh <build dir> <app id> <version> <cpack> <icon size>...
set -euo pipefail

if [ $# -lt 5 ]; then
  echo "usage: $0 <build dir> <app id> <version> <cpack> <icon size>..." >&2
  exit 2
fi
build=$(cd "$1" && pwd)
app_id=$2
version=$3
cpack=$4
shift 4
icon_sizes=("$@")

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cd "$build"
rm -f halvane_*.deb
"$cpack" --config CPackConfig.cmake
debs=(halvane_"$version"_*.deb)
if [ ! -f "${debs[0]}" ] || [ ${#debs[@]} -ne 1 ]; then
  echo "FAIL: cpack made no halvane_${version}_<arch>.deb in $build" >&2
  exit 1
fi
deb=$build/${debs[0]}
echo "package: $deb"
dpkg-deb --field "$deb"

root=$build/package-root
rm -rf "$root"
mkdir -p "$root"
dpkg-deb -x "$deb" "$root"

depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
  *libsdl2*) ;;
  *) fail "Depends was not computed from the executable (no libsdl2 in '$depends')" ;;
esac
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"

share=$root/usr/share
for f in usr/games/halvane "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
  usr/share/doc/halvane/README.md usr/share/doc/halvane/cjk12-font.md usr/share/doc/halvane/copyright \
  usr/share/doc/halvane/changelog.gz usr/share/man/man6/halvane.6.gz; do
  [ -f "$root/$f" ] || fail "missing /$f"
done
[ -x "$root/usr/games/halvane" ] || fail "/usr/games/halvane is not executable"
[ ! -e "$root/usr/bin" ] || fail "the package has a /usr/bin; a game's executable belongs in /usr/games"

# The changelog names this version at its top, so a release cannot ship with the last one's entry.
changelog_version=$(zcat "$share/doc/halvane/changelog.gz" | dpkg-parsechangelog -l - -S Version) ||
  fail "the changelog cannot be read"
[ "$changelog_version" = "$version" ] || fail "the changelog's latest entry is $changelog_version, not $version"
# The copyright file is machine-readable and has both parts: the game's own code and the font's glyphs.
copyright=$share/doc/halvane/copyright
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^License: GPL-2+$' "$copyright" || fail "the copyright file does not give the game's licence"
grep -q '^Files: assets/cjk12/\*$' "$copyright" || fail "the copyright file has no part for the glyph table"
grep -q "<project_license>" "$share/metainfo/$app_id.metainfo.xml" || fail "the metainfo has no project_license"
# The manual page as man shows it, without groff's complaints.
echo "man --warnings halvane.6.gz"
man_warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
  "$share/man/man6/halvane.6.gz" 2>&1 >/dev/null) || fail "man cannot format halvane.6"
[ -z "$man_warnings" ] || fail "the manual page has warnings: $man_warnings"

# Each icon is an 8-bit RGBA PNG (colour type 6: the background can be transparent) of its directory's size.
for size in "${icon_sizes[@]}"; do
  png=$share/icons/hicolor/${size}x${size}/apps/$app_id.png
  if [ ! -f "$png" ]; then
    fail "missing icon ${size}x${size}"
    continue
  fi
  read -r -a header < <(od -An -tu1 -j16 -N10 "$png")
  width=$(((header[0] << 24) | (header[1] << 16) | (header[2] << 8) | header[3]))
  height=$(((header[4] << 24) | (header[5] << 16) | (header[6] << 8) | header[7]))
  if [ "$width" -ne "$size" ] || [ "$height" -ne "$size" ] || [ "${header[8]}" -ne 8 ] || [ "${header[9]}" -ne 6 ]; then
    fail "icon ${size}x${size} is ${width}x${height}, depth ${header[8]}, colour type ${header[9]}"
  fi
done

echo "desktop-file-validate $app_id.desktop"
desktop-file-validate "$share/applications/$app_id.desktop" || fail "desktop-file-validate"
echo "appstreamcli validate --no-net $app_id.metainfo.xml"
appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
# The tree check also matches the metainfo against the installed desktop entry.
echo "appstreamcli validate-tree --no-net <root>"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
grep -q "<release version=\"$version\"" "$share/metainfo/$app_id.metainfo.xml" ||
  fail "the metainfo has no release entry for $version"

# Debian's own checker, on every tag that is an error or a warning (it says when it runs as root; that
# line is not about the package).
echo "lintian --fail-on error,warning $(basename "$deb")"
lintian --fail-on error,warning --display-level '>=warning' "$deb" || fail "lintian reports errors or warnings"

# An install from source, staged: the game in bin/ (on every user's PATH, ~/.local/bin too) and the
# licence text with the documents.
stage=$build/install-stage
rm -rf "$stage"
echo "cmake --install (staged, prefix /usr/local)"
cmake=$(dirname "$cpack")/cmake
[ -x "$cmake" ] || cmake=cmake
DESTDIR=$stage "$cmake" --install "$build" --prefix /usr/local >/dev/null || fail "cmake --install failed"
for f in usr/local/bin/halvane usr/local/share/doc/halvane/COPYING usr/local/share/man/man6/halvane.6.gz; do
  [ -f "$stage/$f" ] || fail "an install from source has no /$f"
done
[ ! -e "$stage/usr/local/games" ] || fail "an install from source has a games/ folder"

# The packaged game, run from the scratch root with a scratch home: it must answer before it opens
# anything. The time limit only stops a game that started instead of answering.
echo "$root/usr/games/halvane --version"
status=0
output=$(HOME=$root/home XDG_DATA_HOME=$root/home/.local/share SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null \
  timeout 60 "$root/usr/games/halvane" --version 2>&1) || status=$?
echo "$output"
[ "$status" -eq 0 ] || fail "halvane --version exited with $status"
version_pattern=${version//./\\.}
grep -Eq "Halvane.* $version_pattern( |$)" <<<"$output" || fail "halvane --version does not say 'Halvane … $version'"

if [ "$failures" -ne 0 ]; then
  echo "package check: $failures failure(s)" >&2
  exit 1
fi
echo "package check: $(basename "$deb") is good"
