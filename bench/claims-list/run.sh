#!/bin/sh
# The Claims List on 100,000 demo claims: open, "All Claims", find by patient name, group by
# status, scroll to the last row; each against the sqlite3 tool running the same statements.
#   bench/claims-list/run.sh [build-dir] [claims]
set -e
BUILD=${1:-build}
. "$(dirname "$0")/../common/buildtype.sh"
build_type "$BUILD"
CLAIMS=${2:-100000}
DIR=${BENCH_CLAIMS_LIST_DIR:-/tmp/zentrix6-bench-claims-list-$CLAIMS}
if [ ! -f "$DIR/formsdb.abs" ]; then
  mkdir -p "$DIR"
  "$BUILD/zentrix6-cli" --data-dir "$DIR" init >/dev/null
  "$BUILD/zentrix6-cli" --data-dir "$DIR" demo --claims "$CLAIMS" 2>/dev/null
fi
for i in 1 2; do
  "$BUILD/bench/bench_claims_list" "$DIR"
done
