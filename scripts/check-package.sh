#!/usr/bin/env bash
# Unpacks the Debian package (built by `cpack -G DEB` in BUILD_DIR) into a temporary root, as
# dpkg would install it, and runs the installed command-line tool from there.
#   scripts/check-package.sh [BUILD_DIR]    (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
DEB=$(ls -t "$BUILD"/zentrix6_*.deb 2>/dev/null | head -1)
[ -n "$DEB" ] || { echo "no package in $BUILD: run cpack -G DEB there first" >&2; exit 1; }
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
dpkg -x "$DEB" "$ROOT"

fail() { echo "package check: $*" >&2; exit 1; }
for f in usr/bin/zentrix6 usr/bin/zentrix6-cli usr/lib/zentrix6/zentrix6 \
         usr/lib/zentrix6/zentrix6-cli usr/share/applications/zentrix6.desktop \
         usr/share/icons/hicolor/scalable/apps/zentrix6.svg; do
  [ -e "$ROOT/$f" ] || fail "$f is missing"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$ROOT/usr/share/applications/zentrix6.desktop"
fi
depends=$(dpkg-deb -f "$DEB" Depends)
for p in libqt6core6 libqt6widgets6 libqt6sql6-sqlite libqt6svg6 qt6-qpa-plugins \
         fonts-liberation libxlsxwriter4 libsodium23 libical3 libpq5; do
  grep -q "\b$p\b" <<<"$depends" || fail "Depends lacks $p: $depends"
done

# Both executables carry the program's own code: they load system libraries only, nothing
# from the build tree.
for exe in zentrix6 zentrix6-cli; do
  libs=$(env -u LD_LIBRARY_PATH ldd "$ROOT/usr/lib/zentrix6/$exe")
  if grep -q "not found" <<<"$libs"; then fail "$exe: $libs"; fi
  if grep -q "zentrix6" <<<"$libs"; then fail "$exe loads a library of the build: $libs"; fi
done

DATA="$ROOT/data"
env -u LD_LIBRARY_PATH ZENTRIX6_DATA_DIR="$DATA" "$ROOT/usr/bin/zentrix6-cli" init
[ -s "$DATA/formsdb.abs" ] || fail "init wrote no database"
echo "package check: $(basename "$DEB") installs and runs"
