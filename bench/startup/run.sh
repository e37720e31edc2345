#!/usr/bin/env bash
# Start-up to a ready main window on a database of 10,000 claims, against a bare QApplication
# that shows an empty window, both measured in the same run (median of RUNS starts each).
#   bench/startup/run.sh [BUILD_DIR] [CLAIMS] [RUNS]
# Target: the program within 1.5 times the bare start.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
. bench/common/buildtype.sh
build_type "$BUILD"
N=${2:-10000}
RUNS=${3:-11}
CLI="$BUILD/zentrix6-cli"
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
export ZENTRIX6_DATA_DIR="$DATA"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_CONFIG_HOME="$DATA/config" # window placement of this run only

BARE="$BUILD/bench/bench_bare_window"
[ -x "$BARE" ] || BARE="$BUILD/bench_bare_window"
for exe in "$BARE" "$BUILD/zentrix6"; do [ -x "$exe" ] || { echo "missing $exe: build first" >&2; exit 1; }; done
"$CLI" init >/dev/null
"$CLI" demo --claims "$N" >/dev/null 2>&1
echo "claims: $(sqlite3 "$DATA/formsdb.abs" 'select count(*) from Claim')"

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
measure() { # command... -> median wall milliseconds
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; } # also warms the file cache
  for _ in $(seq "$RUNS"); do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000000))
  done | median
}

bare=$(measure "$BARE")
program=$(measure "$BUILD/zentrix6" --exit-when-ready)
printf 'bare QApplication, empty window: %6.0f ms\n' "$bare"
printf 'zentrix6 ready on %d claims:   %6.0f ms\n' "$N" "$program"
printf 'ratio: %.2f (target <= 1.5: %s)\n' "$(echo "$program / $bare" | bc -l)" \
  "$(echo "$program / $bare <= 1.5" | bc -l | sed 's/1/met/;s/0/NOT met/')"
printf 'load average now: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
