#!/bin/sh
# Importing a full ICD-10-CM-sized code file (75,000 lines) with zentrix6-cli import-codes,
# against the sqlite3 tool's .import of the same file into a fresh table, in the same run.
#   bench/codes/run.sh [build-dir] [lines]
# Prints CPU seconds of each (median of three runs) and the ratio.
set -e
BUILD=${1:-build}
LINES=${2:-75000}
HERE=$(dirname "$0")
. "$HERE/../common/buildtype.sh"
build_type "$BUILD"
TIMEIT="python3 $HERE/../common/timeit.py"
DIR=$(mktemp -d /tmp/zentrix6-bench-codes.XXXXXX)
trap 'rm -rf "$DIR"' EXIT
CLI="$BUILD/zentrix6-cli"
CSV="$DIR/icd10.csv"

# Code,description pairs shaped like the ICD-10-CM list; every tenth description is quoted
# and holds commas.
python3 - "$CSV" "$LINES" <<'PY'
import random, sys
path, n = sys.argv[1], int(sys.argv[2])
random.seed(10)
words = ("acute chronic fracture of left right upper lower limb with without complication "
         "infection due to unspecified other specified initial encounter subsequent sequela "
         "open closed displaced nondisplaced").split()
with open(path, "w", newline="") as f:
    for i in range(n):
        code = "%s%02d.%s" % (chr(65 + i % 26), (i // 26) % 100, format(i, "x")[-3:].upper())
        desc = " ".join(random.choice(words) for _ in range(random.randint(4, 14)))
        if i % 10 == 0:
            desc = '"%s, %s, %s"' % (desc, random.choice(words), random.choice(words))
        f.write("%s,%s\r\n" % (code[:8], desc))
PY

# The database exists before the timed runs, as it does for a practice.
"$CLI" --data-dir "$DIR/data" init >/dev/null
"$CLI" --data-dir "$DIR/data" import-codes icd10 "$CSV" >/dev/null

median() { sort -n | sed -n 2p; }
ours=""; base=""
for i in 1 2 3; do
    ours="$ours$($TIMEIT -- "$CLI" --data-dir "$DIR/data" import-codes icd10 "$CSV" | cut -d' ' -f2)
"
    rm -f "$DIR/base.db"
    printf 'CREATE TABLE codes (Code TEXT, Description TEXT);\n.mode csv\n.import %s codes\n' \
        "$CSV" >"$DIR/base.sql"
    base="$base$($TIMEIT --stdin "$DIR/base.sql" -- sqlite3 "$DIR/base.db" | cut -d' ' -f2)
"
done
rows=$(sqlite3 "$DIR/data/formsdb.abs" "SELECT count(*) FROM DiagnosisICD10")
baserows=$(sqlite3 "$DIR/base.db" "SELECT count(*) FROM codes")
ours=$(printf '%s' "$ours" | median)
base=$(printf '%s' "$base" | median)
echo "lines: $LINES  rows: import-codes $rows, sqlite3 .import $baserows"
echo "import-codes icd10: $ours s CPU"
echo "sqlite3 .import:    $base s CPU"
python3 -c "import sys; o,b=float(sys.argv[1]),float(sys.argv[2]); print('ratio: %.2fx (target within 3x)' % (o/max(b,1e-3)))" "$ours" "$base"
