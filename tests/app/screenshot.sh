#!/usr/bin/env bash
# Renders the main window with the home screen docked to a PNG (offscreen), on a fresh data
# folder with a small demo practice.
#   tests/app/screenshot.sh [BUILD_DIR] [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
OUT=${2:-main-window.png}
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
export ZENTRIX6_DATA_DIR="$DATA"
export XDG_CONFIG_HOME="$DATA/config"
export QT_QPA_PLATFORM=offscreen
"$BUILD/zentrix6-cli" demo --claims 50 >/dev/null
"$BUILD/zentrix6" --screenshot "$OUT"
echo "$OUT"
