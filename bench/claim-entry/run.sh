#!/bin/sh
# Opening 200 stored claims on the 02/12 claim screen and saving each as a new claim with the
# reference write-back; per-claim times against reading the claim row, and the screen's memory.
#   bench/claim-entry/run.sh [build-dir] [claims]
set -e
BUILD=${1:-build}
N=${2:-200}
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
"$BUILD/bench/bench_claim_entry" "$DIR" "$N"
# BENCH_PER_CLAIM=1 also prints the time of every claim.
