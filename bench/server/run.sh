#!/usr/bin/env bash
# Opening the claims list, saving a claim and saving a new claim (with its write-back of the
# reference records) on a PostgreSQL server against the same on the
# local database file, in the same run: a demo practice of CLAIMS claims (default 10,000) is
# made as a file, copied onto a throwaway server (zentrix6-cli migrate), and bench_server runs
# on both. Prints the median and best milliseconds of each and the ratio server / file
# (target: within 2x), and how many round trips to the server one of each takes
# (ZENTRIX6_BENCH_TRACE=1 lists the statements sent).
# usage: bench/server/run.sh [BUILD_DIR] [CLAIMS] [ROUNDS]
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=${1:-build}
N=${2:-10000}
ROUNDS=${3:-20}
. "$HERE/../common/buildtype.sh"
build_type "$BUILD"
CLI="$BUILD/zentrix6-cli"
BENCH="$BUILD/bench/bench_server"
[ -x "$CLI" ] || { echo "no $CLI: build first" >&2; exit 1; }
[ -x "$BENCH" ] || { echo "no $BENCH: build the benchmarks first" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen

WORK=$(mktemp -d)
SERVER_DIR="$WORK/pg"
cleanup() { "$ROOT/scripts/pg-test-server.sh" stop "$SERVER_DIR" >/dev/null 2>&1 || true; rm -rf "$WORK"; }
trap cleanup EXIT
URL=$("$ROOT/scripts/pg-test-server.sh" start "$SERVER_DIR")
SOCKET=$(printf '%s' "$URL" | sed 's/.*host=\([^&]*\).*/\1/')
psql "postgresql:///postgres?host=$SOCKET&user=z6" -qc "CREATE DATABASE bench" >/dev/null
TARGET="postgresql:///bench?host=$SOCKET&user=z6"

mkdir -p "$WORK/local" "$WORK/server"
"$CLI" --data-dir "$WORK/local" demo --claims "$N" >/dev/null
"$CLI" --data-dir "$WORK/local" migrate --to "$TARGET" >/dev/null
# The server's data folder names the server; the same encipherment key reads it.
if [ -f "$WORK/local/zentrix6.conf" ]; then cp "$WORK/local/zentrix6.conf" "$WORK/server/"; fi
"$CLI" --data-dir "$WORK/server" encipher "$TARGET" >"$WORK/server/DBPath.cfg"

"$BENCH" "$WORK/local" "$ROUNDS" >"$WORK/local.txt"
"$BENCH" "$WORK/server" "$ROUNDS" >"$WORK/server.txt"
echo "claims: $N, rounds: $ROUNDS (median ms, best ms; round trips to the server of one)"
while read -r name fmed fbest _; do
  read -r _ smed sbest trips _ < <(grep "^$name " "$WORK/server.txt")
  awk -v n="$name" -v a="$fmed" -v b="$fbest" -v c="$smed" -v d="$sbest" -v t="$trips" \
    'BEGIN { printf "%-11s file %8.2f %8.2f   server %8.2f %8.2f   ratio %.2f   round trips %d\n", n, a, b, c, d, (a > 0 ? c / a : 0), t }'
done <"$WORK/local.txt"
