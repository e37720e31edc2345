#!/bin/sh
# Writing 10,000 stored claims to one 837P file through zentrix6-cli, against the claim batch
# writer (ech) on the same claims, in the same run. Target: within 1.5x (CPU seconds).
# usage: bench/x837/run.sh [BUILD_DIR] [CLAIMS]
set -eu
BUILD=${1:-build}
. "$(dirname "$0")/../common/buildtype.sh"
build_type "$BUILD"
N=${2:-10000}
CLI="$BUILD/zentrix6-cli"
TIMEIT="$(dirname "$0")/../common/timeit.py"
[ -x "$CLI" ] || { echo "no $CLI: build first" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "the sqlite3 tool is needed" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen
"$CLI" --data-dir "$WORK" init >/dev/null
"$CLI" --data-dir "$WORK" demo --claims "$N" >/dev/null 2>&1
DB="$WORK/formsdb.abs"
sqlite3 "$DB" "UPDATE Setting SET X12SubmitterName = 'DEMO PRACTICE', X12SubmitterID = 'SUB01',
  X12ContactName = 'BILLING OFFICE', X12ContactPhone = '5555550100',
  X12ReceiverName = 'CLEARING HOUSE', X12ReceiverID = 'RCV01', X12SenderID = 'SENDER01',
  X12InterchangeReceiverID = 'RECEIVER01'"
sqlite3 "$DB" 'SELECT ID_Claim FROM Claim ORDER BY ServiceDate, ID_Claim' >"$WORK/keys.txt"
echo "claims stored: $(sqlite3 "$DB" 'SELECT COUNT(*) FROM Claim')"

# A claim that fails a check is left out (exit code 3); the run still counts.
cat >"$WORK/x837.sh" <<SH
#!/bin/sh
"$CLI" --data-dir "$WORK" x837 --out "$WORK/claims.837" --overwrite --keys-file "$WORK/keys.txt" 2>"$WORK/left-out.txt"
rc=\$?
[ \$rc -eq 0 ] || [ \$rc -eq 3 ]
SH
chmod +x "$WORK/x837.sh"

best() { printf '%s\n' "$@" | sort -n | head -1; }
X_CPU=""; X_WALL=""; E_CPU=""; E_WALL=""
for run in 1 2 3; do
    set -- $(python3 "$TIMEIT" -- "$WORK/x837.sh")
    X_WALL="$X_WALL $1"; X_CPU="$X_CPU $2"
    set -- $(python3 "$TIMEIT" -- "$CLI" --data-dir "$WORK" ech --out "$WORK/batch.ech" \
        --overwrite --keys-file "$WORK/keys.txt")
    E_WALL="$E_WALL $1"; E_CPU="$E_CPU $2"
done
XC=$(best $X_CPU); XW=$(best $X_WALL); EC=$(best $E_CPU); EW=$(best $E_WALL)
echo "837P file: $(wc -c <"$WORK/claims.837") bytes, $(grep -c '^CLM\*' "$WORK/claims.837") claims," \
     "$(cut -d' ' -f1 "$WORK/left-out.txt" | sort -u | grep -c . || true) left out"
echo "batch file: $(wc -c <"$WORK/batch.ech") bytes"
echo "zentrix6-cli x837 ($N claims): ${XC}s CPU, ${XW}s wall (best of 3)"
echo "zentrix6-cli ech  ($N claims): ${EC}s CPU, ${EW}s wall (best of 3)"
echo "ratio: $(echo "scale=2; $XC / $EC" | bc)x CPU (target: within 1.5x)"
