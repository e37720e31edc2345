#!/bin/sh
# Writing 10,000 stored claims to one claim batch file through zentrix6-cli, against reading
# the same rows with the sqlite3 tool, in the same run. Target: within 2x.
# usage: bench/ech/run.sh [BUILD_DIR] [CLAIMS]
set -eu
BUILD=${1:-build}
. "$(dirname "$0")/../common/buildtype.sh"
build_type "$BUILD"
N=${2:-10000}
CLI="$BUILD/zentrix6-cli"
[ -x "$CLI" ] || { echo "no $CLI: build first" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "the sqlite3 tool is needed" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen
"$CLI" --data-dir "$WORK" init >/dev/null

# N stored claims of a demo practice.
"$CLI" --data-dir "$WORK" demo --claims "$N" >/dev/null 2>&1
DB="$WORK/formsdb.abs"
sqlite3 "$DB" 'SELECT ID_Claim FROM Claim ORDER BY ServiceDate, ID_Claim' >"$WORK/keys.txt"
echo "claims stored: $(sqlite3 "$DB" 'SELECT COUNT(*) FROM Claim')"

now() { date +%s.%N; }
best() { printf '%s\n' "$@" | sort -n | head -1; }

ECH=""
SQL=""
for run in 1 2 3; do
    t0=$(now)
    # shellcheck disable=SC2046
    "$CLI" --data-dir "$WORK" ech --out "$WORK/batch.ech" --overwrite $(cat "$WORK/keys.txt") >/dev/null
    t1=$(now)
    sqlite3 "$DB" 'SELECT * FROM Claim' >"$WORK/rows.txt"
    t2=$(now)
    ECH="$ECH $(echo "$t1 - $t0" | bc)"
    SQL="$SQL $(echo "$t2 - $t1" | bc)"
done
E=$(best $ECH)
S=$(best $SQL)
echo "batch file: $(wc -c <"$WORK/batch.ech") bytes, $(grep -c "$(printf '\f')" "$WORK/batch.ech") form-feed lines"
echo "marked ECH: $(sqlite3 "$DB" "SELECT COUNT(*) FROM Claim WHERE Status = 'ECH'")"
echo "zentrix6-cli ech ($N claims): ${E}s (best of 3)"
echo "sqlite3 SELECT * FROM Claim:   ${S}s (best of 3)"
echo "ratio: $(echo "scale=2; $E / $S" | bc)x (target: within 2x)"
