#!/bin/sh
# Renders the scrub list and the status window to PNG files for looking at.
# usage: tests/scrub/screenshots.sh [BUILD_DIR] [OUT_DIR]
set -eu
build=${1:-build}
out=${2:-$build/screenshots}
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen ZENTRIX6_SCREENSHOT_DIR=$(cd "$out" && pwd) \
    "$build/tests/scrub_tst_ScrubListUi" >/dev/null
ls "$out"/scrub-list.png "$out"/status-*.png
