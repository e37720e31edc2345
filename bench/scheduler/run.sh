#!/bin/sh
# Month and week view switches of the scheduler on 50,000 events over five years and
# 10 physicians, against the sqlite3 tool reading the same rows.
#   bench/scheduler/run.sh [build-dir] [events]
set -e
BUILD=${1:-build}
. "$(dirname "$0")/../common/buildtype.sh"
build_type "$BUILD"
EVENTS=${2:-50000}
DIR=${BENCH_SCHEDULER_DIR:-/tmp/zentrix6-bench-scheduler-$EVENTS}
mkdir -p "$DIR"
"$BUILD/bench/bench_scheduler" "$DIR" "$EVENTS"   # makes the database on the first run
for i in 1 2; do "$BUILD/bench/bench_scheduler" "$DIR" "$EVENTS"; done
