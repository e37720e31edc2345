#!/usr/bin/env bash
# Practices of CLAIMS claims (default 1,000,000): every bulk run of zentrix6-cli on each, beside
# the sqlite3 tool doing the same reads or writes in the same run. Prints wall and CPU seconds
# (user + system), peak memory and the ratio of CPU seconds, program / sqlite3, per size.
# usage: bench/scale/run.sh [CLAIMS[,CLAIMS...]] [BUILD_DIR]      e.g. 100000,1000000
# Given several sizes, each run is measured at every size before the next run starts, so that
# a change in the machine's speed over the hour the runs take falls on every size alike, and a
# last table gives each run's CPU time per claim at every size against the first size.
# BENCH_SCALE_RUNS=R measures each command R times (default 1) and keeps the one of least CPU.
# BENCH_SCALE_DIR=DIR keeps the work files there (and reuses the practices made before).
# Before each measured command the system writes out what earlier steps left pending (the
# dumps, a reset of the statuses), so that the run does not pay for it.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
IFS=, read -r -a SIZES <<<"${1:-1000000}"
BUILD=${2:-build}
RUNS=${BENCH_SCALE_RUNS:-1}
. "$HERE/../common/buildtype.sh"
build_type "$BUILD"
CLI="$BUILD/zentrix6-cli"
LIST="$BUILD/bench/bench_claimlist"
[ -x "$CLI" ] || { echo "no $CLI: build first" >&2; exit 1; }
[ -x "$LIST" ] || { echo "no $LIST: build the benchmarks first" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "the sqlite3 tool is needed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (package time)" >&2; exit 1; }
for n in "${SIZES[@]}"; do
    [[ $n =~ ^[1-9][0-9]*$ ]] || { echo "not a number of claims: $n" >&2; exit 1; }
done
[[ $RUNS =~ ^[1-9][0-9]*$ ]] || { echo "BENCH_SCALE_RUNS is not a count: $RUNS" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen

if [ -n "${BENCH_SCALE_DIR:-}" ]; then WORK=$BENCH_SCALE_DIR; mkdir -p "$WORK"
else WORK=$(mktemp -d); trap 'rm -rf "$WORK"' EXIT; fi
ROWS="$WORK/rows.txt"       # one line per measured run: claims, name, wall s, CPU s, peak kB
: >"$ROWS"

# use N: the work files of the practice of N claims.
use() {
    N=$1
    W="$WORK/$N"
    PRACTICE="$W/practice"  # the demo practice
    COPY="$W/copy"          # claims imported from the export
    DB="$PRACTICE/formsdb.abs"
    mkdir -p "$W"
}
sql() { sqlite3 -bail "$@"; }

# measure NAME STDIN STDOUT PREPARE COMMAND...: PREPARE (a function, or true) readies each
# measurement untimed; the command runs BENCH_SCALE_RUNS times and the run of least CPU time
# is recorded.
measure() {
    local name=$1 in=$2 out=$3 prepare=$4 best="" least="" wall user sys peak cpu r
    shift 4
    for ((r = 0; r < RUNS; r++)); do
        "$prepare"
        sync
        /usr/bin/time -f "%e %U %S %M" -o "$WORK/time.txt" "$@" <"$in" >"$out" \
            2>"$WORK/err.txt" || { echo "$name ($N claims) failed:" >&2; cat "$WORK/err.txt" >&2; exit 1; }
        read -r wall user sys peak <"$WORK/time.txt"
        cpu=$(echo "$user + $sys" | bc)
        if [ -z "$least" ] || [ "$(echo "$cpu < $least" | bc)" = 1 ]; then
            least=$cpu; best="$wall $cpu $peak"
        fi
    done
    echo "$N $name $best" >>"$ROWS"
}

fresh_practice() { rm -rf "$PRACTICE"; mkdir -p "$PRACTICE"; "$CLI" --data-dir "$PRACTICE" init >/dev/null; }
fresh_copy() { rm -rf "$COPY"; mkdir -p "$COPY"; "$CLI" --data-dir "$COPY" init >/dev/null; }
fresh_base() { rm -f "$W/base.db"; sql "$W/base.db" <"$W/schema.sql"; }
# Every claim is marked as batched, so none may be marked so before (a reused practice is):
# the engine leaves a row that would not change as it is.
unbatched() { sql "$DB" "UPDATE Claim SET Status = 'SAVE'"; rm -f "$W/batch.ech"; }
no_pdf() { rm -f "$W/claims.pdf"; }

# demo: the practice, against sqlite3 inserting its claim rows in one transaction.
run_demo() {
    local demo=0
    if [ ! -s "$DB" ] || [ "$(sql "$DB" 'SELECT COUNT(*) FROM Claim')" != "$N" ]; then
        measure demo /dev/null /dev/null fresh_practice "$CLI" --data-dir "$PRACTICE" demo --claims "$N"
        demo=1
    else
        echo "(the practice of $N claims in $PRACTICE is reused: demo not measured)"
    fi
    sql "$DB" ".schema Claim" >"$W/schema.sql"
    { echo "BEGIN;"; sql "$DB" ".mode insert Claim" "SELECT * FROM Claim;"; echo "COMMIT;"; } \
        >"$W/inserts.sql"
    [ $demo = 0 ] || measure demo.sqlite3 "$W/inserts.sql" /dev/null fresh_base sqlite3 -bail "$W/base.db"
}

# export: every claim as JSON, against sqlite3 writing every row as JSON.
run_export() {
    measure export /dev/null "$W/claims.json" true "$CLI" --data-dir "$PRACTICE" claim export --all
    measure export.sqlite3 /dev/null "$W/rows.json" true sqlite3 -bail "$DB" ".mode json" \
        "SELECT * FROM Claim ORDER BY ID_Claim"
}

# import: the export into a new database, against sqlite3 inserting the same rows.
run_import() {
    measure import /dev/null /dev/null fresh_copy "$CLI" --data-dir "$COPY" claim import "$W/claims.json"
    [ "$(sql "$COPY/formsdb.abs" 'SELECT COUNT(*) FROM Claim')" = "$N" ] ||
        { echo "import stored the wrong number of claims" >&2; exit 1; }
    measure import.sqlite3 "$W/inserts.sql" /dev/null fresh_base sqlite3 -bail "$W/base.db"
}

# ech: every claim to a batch file and marked as batched, against sqlite3 writing every row to
# a file and marking them all.
run_ech() {
    measure ech /dev/null /dev/null unbatched "$CLI" --data-dir "$PRACTICE" ech --out "$W/batch.ech" --all
    measure ech.sqlite3 /dev/null /dev/null unbatched sqlite3 -bail "$DB" ".output $W/batch.ech" \
        "SELECT * FROM Claim" "UPDATE Claim SET Status = 'ECH'"
}

# scrub: every claim, against sqlite3 reading the rows and storing the same findings.
run_scrub() {
    measure scrub /dev/null "$W/findings.txt" true "$CLI" --data-dir "$PRACTICE" scrub --all
    { echo ".output /dev/null"; echo "SELECT * FROM Claim;"; echo "BEGIN;";
      echo "DELETE FROM ScrubMaster;"; sql "$DB" ".mode insert ScrubMaster" "SELECT * FROM ScrubMaster;"
      echo "COMMIT;"; } >"$W/scrub.sql"
    measure scrub.sqlite3 "$W/scrub.sql" /dev/null true sqlite3 -bail "$DB"
}

# pdf of 10,000 claims (by date of service), against sqlite3 reading those rows.
run_pdf() {
    local p=$(( N < 10000 ? N : 10000 ))
    sql "$DB" "SELECT ID_Claim FROM Claim ORDER BY ServiceDate, ID_Claim LIMIT $p" >"$W/keys.txt"
    measure pdf /dev/null /dev/null no_pdf "$CLI" --data-dir "$PRACTICE" pdf --out "$W/claims.pdf" \
        --keys-file "$W/keys.txt"
    measure pdf.sqlite3 /dev/null /dev/null true sqlite3 -bail "$DB" \
        "CREATE TEMP TABLE k(id TEXT)" ".import $W/keys.txt k" \
        "SELECT c.* FROM k JOIN Claim c ON c.ID_Claim = k.id"
}

# The claims list's query through the list model the screens use, opened (first page) and found
# in by patient name, measured inside the process (no start-up); sqlite3 runs the same statements.
run_list() {
    local find r wall cpu peak rows o="" f="" oc="" fc=""
    find=$(sql "$DB" "SELECT substr(edt_2, 1, 4) FROM Claim LIMIT 1 OFFSET $(( N / 2 ))")
    for ((r = 0; r < RUNS; r++)); do
        "$LIST" "$PRACTICE" "$find" "$W/list.sql" >"$W/list.txt"
        read -r _ wall cpu peak rows < <(grep '^open ' "$W/list.txt")
        if [ -z "$oc" ] || [ "$(echo "$cpu < $oc" | bc)" = 1 ]; then oc=$cpu; o="$wall $cpu $peak"; fi
        read -r _ wall cpu peak rows < <(grep '^find ' "$W/list.txt")
        if [ -z "$fc" ] || [ "$(echo "$cpu < $fc" | bc)" = 1 ]; then fc=$cpu; f="$wall $cpu $peak"; fi
    done
    echo "$N list-open $o" >>"$ROWS"
    echo "$N list-find $f" >>"$ROWS"
    head -1 "$W/list.sql" >"$W/open.sql"; tail -1 "$W/list.sql" >"$W/find.sql"
    measure list-open.sqlite3 "$W/open.sql" /dev/null true sqlite3 -bail "$DB"
    measure list-find.sqlite3 "$W/find.sql" /dev/null true sqlite3 -bail "$DB"
    echo "claims: $N; list: find \"$find\": $rows rows on its first page"
}

for step in demo export import ech scrub pdf list; do
    for n in "${SIZES[@]}"; do
        use "$n"
        "run_$step"
    done
done

echo "runs: best of $RUNS"
python3 - "$ROWS" <<'PY'
import sys
rows, sizes, names = {}, [], []
for line in open(sys.argv[1]):
    n, name, wall, cpu, peak = line.split()
    n = int(n)
    rows[(n, name)] = (float(wall), float(cpu), int(peak))
    if n not in sizes:
        sizes.append(n)
    if not name.endswith(".sqlite3") and name not in names:
        names.append(name)

def count(name, n):  # claims the run handles
    return min(n, 10000) if name == "pdf" else n

for n in sizes:
    print(f"\n{n:,} claims")
    print(f"{'run':<12} {'wall s':>8} {'CPU s':>8} {'peak MB':>8} {'us/claim':>9}   "
          f"{'sqlite3 wall':>12} {'CPU s':>8} {'peak MB':>8}   {'ratio (CPU)':>11}")
    for name in names:
        if (n, name) not in rows:
            continue
        wall, cpu, peak = rows[(n, name)]
        line = (f"{name:<12} {wall:8.2f} {cpu:8.2f} {peak / 1024:8.1f} "
                f"{cpu * 1e6 / count(name, n):9.1f}")
        base = rows.get((n, name + ".sqlite3"))
        if base:
            bw, bc, bp = base
            line += f"   {bw:12.2f} {bc:8.2f} {bp / 1024:8.1f}   {cpu / max(bc, 0.001):10.2f}x"
        print(line)

if len(sizes) > 1:
    first = sizes[0]
    print(f"\nCPU time per claim against {first:,} claims")
    print(f"{'run':<12}" + "".join(f" {n:>12,}" for n in sizes[1:]))
    for name in names:
        if (first, name) not in rows or name.startswith("list-"):
            continue  # the list reads one page, whatever the number of claims
        f = rows[(first, name)][1] / count(name, first)
        cells = []
        for n in sizes[1:]:
            r = rows.get((n, name))
            cells.append(f"{r[1] / count(name, n) / f:11.2f}x" if r and f else f"{'-':>12}")
        print(f"{name:<12}" + " ".join([""] + cells))
PY
