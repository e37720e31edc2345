#!/usr/bin/env bash
# Importing a generated 837P file of 10,000 claims with "import-837", against the sqlite3 tool
# inserting the same claim rows in one transaction. Compares CPU seconds (wall seconds shown).
# Usage: bench/import-837/run.sh [BUILD_DIR] [CLAIMS]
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

python3 "$HERE/make_837.py" "$N" >"$WORK/claims.CLM"
"$CLI" --data-dir "$WORK/dst" init >/dev/null 2>&1
read -r iw ic im < <($T --stdout "$WORK/keys.txt" -- "$CLI" --data-dir "$WORK/dst" import-837 "$WORK/claims.CLM")

count=$(sqlite3 "$WORK/dst/formsdb.abs" "SELECT COUNT(*) FROM Claim")
keys=$(wc -l <"$WORK/keys.txt")
[ "$count" = "$keys" ] && [ "$count" -ge "$N" ] ||
  { echo "stored $count claims for $keys keys, expected at least $N" >&2; exit 1; }

# The baseline: the same rows, inserted by sqlite3 in one transaction.
sqlite3 "$WORK/dst/formsdb.abs" ".schema Claim" >"$WORK/schema.sql"
{
  echo "BEGIN;"
  sqlite3 "$WORK/dst/formsdb.abs" ".mode insert Claim" "SELECT * FROM Claim;"
  echo "COMMIT;"
} >"$WORK/inserts.sql"
sqlite3 "$WORK/base.db" <"$WORK/schema.sql"
read -r bw bc _ < <($T --stdin "$WORK/inserts.sql" -- sqlite3 "$WORK/base.db")

python3 - "$iw" "$ic" "$bw" "$bc" "$count" "$(stat -c %s "$WORK/claims.CLM")" "$im" <<'PY'
import sys
iw, ic, bw, bc, n, size, rss = map(float, sys.argv[1:])
print(f"claims: {int(n)} ({size / 1e6:.1f} MB of 837P)     CPU s    wall s")
print(f"import-837:                     {ic:7.3f}  {iw:7.3f}   (peak {rss / 1024:.0f} MB)")
print(f"sqlite3 insert (1 tx):          {bc:7.3f}  {bw:7.3f}")
print(f"import-837 / sqlite3:           {ic / bc:5.2f}x   (target: within 2x)")
PY
