#!/usr/bin/env bash
# Renders the main window to PNG (offscreen), on a fresh data folder with a demo practice:
# with the home screen, or with each list screen docked at the common laptop sizes.
#   tests/app/screenshot.sh [BUILD_DIR] [OUT.png]      the home screen
#   tests/app/screenshot.sh [BUILD_DIR] --lists [DIR]  every list screen at 1024x768 and 1366x768
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
export ZENTRIX6_DATA_DIR="$DATA"
export XDG_CONFIG_HOME="$DATA/config"
export QT_QPA_PLATFORM=offscreen
if [ "${2:-}" = "--lists" ]; then
    OUT=${3:-/tmp/zentrix6-lists}
    mkdir -p "$OUT"
    "$BUILD/zentrix6-cli" demo --claims 200 >/dev/null
    # The window's client area on a screen of that size, less the title bar and the task bar.
    for size in 1024x700 1366x700; do
        for module in 1 2 3 4 5 6 7 8 10 11 12 20; do
            "$BUILD/zentrix6" --screenshot "$OUT/module$module-$size.png" --module $module \
                --size $size
        done
    done
    ls "$OUT"
    exit 0
fi
OUT=${2:-main-window.png}
"$BUILD/zentrix6-cli" demo --claims 50 >/dev/null
"$BUILD/zentrix6" --screenshot "$OUT"
echo "$OUT"
