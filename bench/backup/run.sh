#!/usr/bin/env bash
# Backup and restore of a 10,000-claim database through zentrix6-cli, against the sqlite3 tool
# writing the same database as a .dump and reading that dump back into an empty database, in
# the same run. Compares CPU seconds (wall seconds shown). Target: within 4x for each.
# Usage: bench/backup/run.sh [BUILD_DIR] [CLAIMS]
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=${1:-build}
. "$HERE/../common/buildtype.sh"
build_type "$BUILD"
N=${2:-10000}
CLI="$BUILD/zentrix6-cli"
T="python3 $HERE/../common/timeit.py"
[ -x "$CLI" ] || { echo "no $CLI: build first" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "the sqlite3 tool is needed" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'chmod -R u+w "$WORK"; rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen

mkdir -p "$WORK/src" "$WORK/dst"
# Both installations share one key, as a practice moving its backups would.
printf '[Cipher]\nKey=BenchKey01234567\n' | tee "$WORK/src/zentrix6.conf" >"$WORK/dst/zentrix6.conf"
"$CLI" --data-dir "$WORK/src" init >/dev/null 2>&1
"$CLI" --data-dir "$WORK/src" demo --claims "$N" >/dev/null 2>&1
DB="$WORK/src/formsdb.abs"
echo "claims stored: $(sqlite3 "$DB" 'SELECT COUNT(*) FROM Claim')"
# The restoring installation has a database of its own.
"$CLI" --data-dir "$WORK/dst" init >/dev/null 2>&1

best() { sort -n -k2 | head -1; } # the run with the least CPU time
BK="" RS="" DU="" LD=""
for run in 1 2 3; do
    rm -f "$WORK/b.tsd" "$WORK/dump.sql" "$WORK/loaded.db"
    BK="$BK$($T -- "$CLI" --data-dir "$WORK/src" backup "$WORK/b.tsd")"$'\n'
    RS="$RS$($T -- "$CLI" --data-dir "$WORK/dst" restore "$WORK/b.tsd" --mode replace)"$'\n'
    DU="$DU$($T --stdout "$WORK/dump.sql" -- sqlite3 "$DB" .dump)"$'\n'
    LD="$LD$($T --stdin "$WORK/dump.sql" -- sqlite3 "$WORK/loaded.db")"$'\n'
done
read -r bw bc _ < <(printf '%s' "$BK" | best)
read -r rw rc _ < <(printf '%s' "$RS" | best)
read -r dw dc _ < <(printf '%s' "$DU" | best)
read -r lw lc _ < <(printf '%s' "$LD" | best)

restored=$(sqlite3 "$WORK/dst/formsdb.abs" 'SELECT COUNT(*) FROM Claim')
[ "$restored" = "$N" ] || { echo "restored $restored claims, expected $N" >&2; exit 1; }
echo "backup file: $(wc -c <"$WORK/b.tsd") bytes; sqlite3 dump: $(wc -c <"$WORK/dump.sql") bytes"

python3 - "$bw" "$bc" "$rw" "$rc" "$dw" "$dc" "$lw" "$lc" "$N" <<'PY'
import sys
bw, bc, rw, rc, dw, dc, lw, lc, n = map(float, sys.argv[1:])
print(f"claims: {int(n)}                      CPU s    wall s   (best of 3)")
print(f"zentrix6-cli backup:            {bc:7.3f}  {bw:7.3f}")
print(f"sqlite3 .dump:                  {dc:7.3f}  {dw:7.3f}")
print(f"zentrix6-cli restore (replace): {rc:7.3f}  {rw:7.3f}")
print(f"sqlite3 reading the dump:       {lc:7.3f}  {lw:7.3f}")
print(f"backup / .dump:            {bc / dc:5.2f}x   (target: within 4x)")
print(f"restore / reading dump:    {rc / lc:5.2f}x   (target: within 4x)")
PY
