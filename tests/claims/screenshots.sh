#!/bin/sh
# Renders the 02/12 claim screen to PNG files for looking at: an empty claim and the print
# samples' claim, at zoom 0 and +3, and the whole screen with its panel.
# usage: tests/claims/screenshots.sh [BUILD_DIR] [OUT_DIR]
set -eu
build=${1:-build}
out=${2:-$build/screenshots}
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen ZENTRIX6_SHOT_DIR=$(cd "$out" && pwd) \
    "$build/tests/claims_tst_claimform0212" screenshots >/dev/null
ls "$out"/claim0212-*.png
