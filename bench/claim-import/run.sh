#!/usr/bin/env bash
# Importing 10,000 claims with "claim import" and exporting them again, against the sqlite3
# tool inserting the same rows in one transaction. Compares CPU seconds (wall seconds shown).
# Usage: bench/claim-import/run.sh [BUILD_DIR] [CLAIMS]
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=${1:-build}
. "$HERE/../common/buildtype.sh"
build_type "$BUILD"
N=${2:-10000}
CLI="$BUILD/zentrix6-cli"
T="python3 $HERE/../common/timeit.py"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Source data: a demo practice, exported as JSON and dumped as SQL.
mkdir -p "$WORK/src" "$WORK/dst"
"$CLI" --data-dir "$WORK/src" init >/dev/null
"$CLI" --data-dir "$WORK/src" demo --claims "$N" >/dev/null 2>&1
"$CLI" --data-dir "$WORK/src" claim export --all >"$WORK/claims.json" 2>/dev/null
sqlite3 "$WORK/src/formsdb.abs" ".schema Claim" >"$WORK/schema.sql"
{
  echo "BEGIN;"
  sqlite3 "$WORK/src/formsdb.abs" ".mode insert Claim" "SELECT * FROM Claim;"
  echo "COMMIT;"
} >"$WORK/inserts.sql"
"$CLI" --data-dir "$WORK/dst" init >/dev/null 2>&1
sqlite3 "$WORK/base.db" <"$WORK/schema.sql"

read -r iw ic _ < <($T -- "$CLI" --data-dir "$WORK/dst" claim import "$WORK/claims.json")
read -r ew ec _ < <($T --stdout "$WORK/again.json" -- "$CLI" --data-dir "$WORK/dst" claim export --all)
read -r bw bc _ < <($T --stdin "$WORK/inserts.sql" -- sqlite3 "$WORK/base.db")

count=$(sqlite3 "$WORK/dst/formsdb.abs" "SELECT COUNT(*) FROM Claim")
[ "$count" = "$N" ] || { echo "imported $count claims, expected $N" >&2; exit 1; }

python3 - "$iw" "$ic" "$ew" "$ec" "$bw" "$bc" "$N" <<'PY'
import sys
iw, ic, ew, ec, bw, bc, n = map(float, sys.argv[1:])
print(f"claims: {int(n)}              CPU s    wall s")
print(f"claim import:           {ic:7.3f}  {iw:7.3f}")
print(f"claim export --all:     {ec:7.3f}  {ew:7.3f}")
print(f"sqlite3 insert (1 tx):  {bc:7.3f}  {bw:7.3f}")
print(f"import / sqlite3:            {ic / bc:5.2f}x")
print(f"(import + export) / sqlite3: {(ic + ec) / bc:5.2f}x   (target: within 3x)")
PY
