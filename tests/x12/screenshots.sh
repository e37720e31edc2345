#!/bin/sh
# Renders the Electronic Claims settings and the Create 837P windows to PNG files for looking at.
# usage: tests/x12/screenshots.sh [BUILD_DIR] [OUT_DIR]
set -eu
build=${1:-build}
out=${2:-$build/screenshots}
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen ZENTRIX6_SCREENSHOT_DIR=$(cd "$out" && pwd) \
    "$build/tests/x12_tst_x837ui" >/dev/null
ls "$out"/settings-electronic-claims.png "$out"/create-837-*.png
