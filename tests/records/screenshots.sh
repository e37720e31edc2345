#!/bin/sh
# Renders the provider list (a few providers, the PO box group shown) and the six lists docked in
# the main window to PNG for a look.
# Usage: tests/records/screenshots.sh [build-dir] [out-dir]
set -e
build=${1:-build}
out=${2:-/tmp/zentrix6-shots}
mkdir -p "$out"
ZENTRIX6_SHOTS_DIR="$out" QT_QPA_PLATFORM=offscreen "$build/tests/records_tst_partylists" \
    providerListPicture dockedByModuleNumber
ls "$out"/provider-list.png "$out"/module*-docked.png
