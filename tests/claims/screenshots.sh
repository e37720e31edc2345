#!/bin/sh
# Renders the claim screens to PNG files for looking at: the 02/12 screen empty and filled with
# the print samples' claim at zoom 0 and +3, the 08/05 screen empty and filled, and both
# template screens with a template.
# usage: tests/claims/screenshots.sh [BUILD_DIR] [OUT_DIR]
set -eu
build=${1:-build}
out=${2:-$build/screenshots}
mkdir -p "$out"
dir=$(cd "$out" && pwd)
for t in claimform0212 claimform0805 claimtemplates; do
    QT_QPA_PLATFORM=offscreen ZENTRIX6_SHOT_DIR=$dir \
        "$build/tests/claims_tst_$t" screenshots >/dev/null
done
ls "$out"/claim0212-*.png "$out"/claim0805-*.png "$out"/template*.png
