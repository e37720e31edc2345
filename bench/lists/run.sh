#!/bin/sh
# Opening a 200,000-row list and running a find, against the sqlite3 tool.
#   bench/lists/run.sh [build-dir] [rows]
set -e
BUILD=${1:-build}
. "$(dirname "$0")/../common/buildtype.sh"
build_type "$BUILD"
ROWS=${2:-200000}
DIR=${BENCH_LISTS_DIR:-/tmp/zentrix6-bench-lists-$ROWS}
mkdir -p "$DIR"
"$BUILD/bench/bench_lists" "$DIR" "$ROWS"   # makes the table on the first run
for i in 1 2 3; do "$BUILD/bench/bench_lists" "$DIR" "$ROWS"; done
