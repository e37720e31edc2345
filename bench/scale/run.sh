#!/usr/bin/env bash
# A practice of CLAIMS claims (default 1,000,000): every bulk run of zentrix6-cli on it, each
# beside the sqlite3 tool doing the same reads or writes in the same run. Prints wall and CPU
# seconds (user + system), peak memory and the ratio of CPU seconds, program / sqlite3.
# usage: bench/scale/run.sh [CLAIMS] [BUILD_DIR]
# BENCH_SCALE_DIR=DIR keeps the work files there (and reuses a practice made before).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
N=${1:-1000000}
BUILD=${2:-build}
. "$HERE/../common/buildtype.sh"
build_type "$BUILD"
CLI="$BUILD/zentrix6-cli"
LIST="$BUILD/bench/bench_claimlist"
[ -x "$CLI" ] || { echo "no $CLI: build first" >&2; exit 1; }
[ -x "$LIST" ] || { echo "no $LIST: build the benchmarks first" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "the sqlite3 tool is needed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (package time)" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen

if [ -n "${BENCH_SCALE_DIR:-}" ]; then WORK=$BENCH_SCALE_DIR; mkdir -p "$WORK"
else WORK=$(mktemp -d); trap 'rm -rf "$WORK"' EXIT; fi
PRACTICE="$WORK/practice"   # the demo practice
COPY="$WORK/copy"           # claims imported from the export
DB="$PRACTICE/formsdb.abs"
ROWS="$WORK/rows.txt"       # one line per measured run

# measure NAME STDIN STDOUT COMMAND...: runs the command, records wall s, CPU s and peak kB.
measure() {
    local name=$1 in=$2 out=$3
    shift 3
    /usr/bin/time -f "%e %U %S %M" -o "$WORK/time.txt" "$@" <"$in" >"$out" 2>"$WORK/err.txt" ||
        { echo "$name failed:" >&2; cat "$WORK/err.txt" >&2; exit 1; }
    read -r wall user sys peak <"$WORK/time.txt"
    echo "$name $wall $(echo "$user + $sys" | bc) $peak" >>"$ROWS"
}
sql() { sqlite3 -bail "$@"; }
: >"$ROWS"

# demo: the practice, against sqlite3 inserting its claim rows in one transaction.
if [ ! -s "$DB" ] || [ "$(sql "$DB" 'SELECT COUNT(*) FROM Claim')" != "$N" ]; then
    rm -rf "$PRACTICE"; mkdir -p "$PRACTICE"
    "$CLI" --data-dir "$PRACTICE" init >/dev/null
    measure demo /dev/null /dev/null "$CLI" --data-dir "$PRACTICE" demo --claims "$N"
else
    echo "(the practice of $N claims in $PRACTICE is reused: demo not measured)"
fi
sql "$DB" ".schema Claim" >"$WORK/schema.sql"
{ echo "BEGIN;"; sql "$DB" ".mode insert Claim" "SELECT * FROM Claim;"; echo "COMMIT;"; } \
    >"$WORK/inserts.sql"
insert_baseline() { # NAME
    rm -f "$WORK/base.db"; sql "$WORK/base.db" <"$WORK/schema.sql"
    measure "$1" "$WORK/inserts.sql" /dev/null sqlite3 -bail "$WORK/base.db"
}
grep -q '^demo ' "$ROWS" && insert_baseline demo.sqlite3

# export: every claim as JSON, against sqlite3 writing every row as JSON.
measure export /dev/null "$WORK/claims.json" "$CLI" --data-dir "$PRACTICE" claim export --all
measure export.sqlite3 /dev/null "$WORK/rows.json" sqlite3 -bail "$DB" ".mode json" \
    "SELECT * FROM Claim ORDER BY ID_Claim"

# import: the export into a new database, against sqlite3 inserting the same rows.
rm -rf "$COPY"; mkdir -p "$COPY"; "$CLI" --data-dir "$COPY" init >/dev/null
measure import /dev/null /dev/null "$CLI" --data-dir "$COPY" claim import "$WORK/claims.json"
insert_baseline import.sqlite3
[ "$(sql "$COPY/formsdb.abs" 'SELECT COUNT(*) FROM Claim')" = "$N" ] ||
    { echo "import stored the wrong number of claims" >&2; exit 1; }

# ech: every claim to a batch file, against sqlite3 reading the rows (as bench/ech).
# Every claim is marked as batched, so none may be marked so before (a reused practice is):
# the engine leaves a row that would not change as it is.
sql "$DB" "UPDATE Claim SET Status = 'SAVE'"
rm -f "$WORK/batch.ech"
measure ech /dev/null /dev/null "$CLI" --data-dir "$PRACTICE" ech --out "$WORK/batch.ech" --all
measure ech.sqlite3 /dev/null /dev/null sqlite3 -bail "$DB" "SELECT * FROM Claim"

# scrub: every claim, against sqlite3 reading the rows and storing the same findings.
measure scrub /dev/null "$WORK/findings.txt" "$CLI" --data-dir "$PRACTICE" scrub --all
{ echo ".output /dev/null"; echo "SELECT * FROM Claim;"; echo "BEGIN;";
  echo "DELETE FROM ScrubMaster;"; sql "$DB" ".mode insert ScrubMaster" "SELECT * FROM ScrubMaster;"
  echo "COMMIT;"; } >"$WORK/scrub.sql"
measure scrub.sqlite3 "$WORK/scrub.sql" /dev/null sqlite3 -bail "$DB"

# pdf of 10,000 claims (by date of service), against sqlite3 reading those rows.
P=$(( N < 10000 ? N : 10000 ))
sql "$DB" "SELECT ID_Claim FROM Claim ORDER BY ServiceDate, ID_Claim LIMIT $P" >"$WORK/keys.txt"
rm -f "$WORK/claims.pdf"
measure "pdf-$P" /dev/null /dev/null "$CLI" --data-dir "$PRACTICE" pdf --out "$WORK/claims.pdf" \
    --keys-file "$WORK/keys.txt"
measure "pdf-$P.sqlite3" /dev/null /dev/null sqlite3 -bail "$DB" \
    "CREATE TEMP TABLE k(id TEXT)" ".import $WORK/keys.txt k" \
    "SELECT c.* FROM k JOIN Claim c ON c.ID_Claim = k.id"

# The claims list (no list screen yet): its query through the list model the screens use,
# opened (first page) and found in by patient name; sqlite3 runs the same statements.
FIND=$(sql "$DB" "SELECT substr(edt_2, 1, 4) FROM Claim LIMIT 1 OFFSET $(( N / 2 ))")
"$LIST" "$PRACTICE" "$FIND" "$WORK/list.sql" >"$WORK/list.txt"
read -r _ ow oc op orows < <(grep '^open ' "$WORK/list.txt")
read -r _ fw fc fp frows < <(grep '^find ' "$WORK/list.txt")
echo "list-open $ow $oc $op" >>"$ROWS"   # measured inside the process: no start-up
echo "list-find $fw $fc $fp" >>"$ROWS"
head -1 "$WORK/list.sql" >"$WORK/open.sql"; tail -1 "$WORK/list.sql" >"$WORK/find.sql"
measure list-open.sqlite3 "$WORK/open.sql" /dev/null sqlite3 -bail "$DB"
measure list-find.sqlite3 "$WORK/find.sql" /dev/null sqlite3 -bail "$DB"

echo "claims: $N; list: first page $orows rows, find \"$FIND\": $frows rows on its first page"
python3 - "$ROWS" "$N" <<'PY'
import sys
rows = {}
for line in open(sys.argv[1]):
    name, wall, cpu, peak = line.split()
    rows[name] = (float(wall), float(cpu), int(peak))
n = int(sys.argv[2])
print(f"{'run':<12} {'wall s':>8} {'CPU s':>8} {'peak MB':>8} {'us/claim':>9}   "
      f"{'sqlite3 wall':>12} {'CPU s':>8} {'peak MB':>8}   {'ratio (CPU)':>11}")
for name, (wall, cpu, peak) in rows.items():
    if name.endswith(".sqlite3"):
        continue
    count = int(name.split("-")[1]) if name.startswith("pdf-") else n
    base = rows.get(name + ".sqlite3")
    line = f"{name:<12} {wall:8.2f} {cpu:8.2f} {peak / 1024:8.1f} {cpu * 1e6 / count:9.1f}"
    if base:
        bw, bc, bp = base
        line += f"   {bw:12.2f} {bc:8.2f} {bp / 1024:8.1f}   {cpu / max(bc, 0.001):10.2f}x"
    print(line)
PY
