#!/bin/sh
# Renders the scheduler in each of its views over the demo practice's appointments, the quick
# event and the canned message list.
# usage: tests/scheduler/screenshots.sh [BUILD_DIR] [OUT_DIR]
set -eu
build=${1:-build}
out=${2:-$build/screenshots}
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$build/zentrix6-cli" init --data-dir "$data" >/dev/null
"$build/zentrix6-cli" demo --claims 40 --data-dir "$data" >/dev/null 2>&1
for view in day workweek week month year timegrid; do
    QT_QPA_PLATFORM=offscreen "$build/zentrix6" --data-dir "$data" --module 16 --size 1400x900 \
        --date 12/09/2026 --view "$view" --screenshot "$out/scheduler-$view.png"
done
# The Day view with the physicians side by side.
sqlite3 "$data/formsdb.abs" "UPDATE Scheduler SET GroupBy = 1"
QT_QPA_PLATFORM=offscreen "$build/zentrix6" --data-dir "$data" --module 16 --size 1400x900 \
    --date 12/09/2026 --view day --screenshot "$out/scheduler-day-physicians.png"
# The quick event and the canned message list, from their test.
QT_QPA_PLATFORM=offscreen ZENTRIX6_SCREENSHOT_DIR="$out" "$build/tests/scheduler_tst_quickevent" \
    screenshots >/dev/null
ls "$out"/scheduler-*.png "$out"/quick-event.png "$out"/message-list.png
