#!/bin/sh
# Import and export of a Google-style calendar file of 10,000 and 100,000 events: CPU time
# per event at each size against the first, and peak memory per event.
#   bench/calendar/run.sh [build-dir] [events[,events...]]
set -e
BUILD=${1:-build}
. "$(dirname "$0")/../common/buildtype.sh"
build_type "$BUILD"
SIZES=${2:-10000,100000}
DIR=${BENCH_CALENDAR_DIR:-/tmp/zentrix6-bench-calendar}
mkdir -p "$DIR"
"$BUILD/bench/bench_calendar" "$DIR" "$SIZES"
