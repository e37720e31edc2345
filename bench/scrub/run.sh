#!/bin/sh
# Scrubbing N stored claims through "zentrix6-cli scrub" against reading the same rows with
# the sqlite3 tool, measured in the same run. Target: the scrub within 3x of the read.
# usage: bench/scrub/run.sh [BUILD_DIR] [N]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
n=${2:-10000}
cli="$build/zentrix6-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
db="$work/formsdb.abs"

"$cli" --data-dir "$work" init >/dev/null
if "$cli" help | grep -q '^  demo'; then
    "$cli" --data-dir "$work" demo --claims "$n" >/dev/null
else
    awk -v n="$n" -f "$here/gen-claims.awk" >"$work/claims.json"
    "$cli" --data-dir "$work" claim import "$work/claims.json" >/dev/null
fi
sqlite3 "$db" "SELECT ID_Claim FROM Claim ORDER BY ID_Claim LIMIT $n" >"$work/keys"
count=$(wc -l <"$work/keys")
keylist=$(sed "s/.*/'&'/" "$work/keys" | paste -sd, -)

now() { date +%s%N; }
# Best of three runs, in milliseconds.
best() {
    b=
    for _ in 1 2 3; do
        t0=$(now)
        "$@" >/dev/null
        t=$((($(now) - t0) / 1000000))
        if [ -z "$b" ] || [ "$t" -lt "$b" ]; then b=$t; fi
    done
    echo "$b"
}
# One command line with every key (keys hold no blanks or wildcards).
scrub() { "$cli" --data-dir "$work" scrub $(cat "$work/keys"); }
read_rows() { echo "SELECT * FROM Claim WHERE ID_Claim IN ($keylist);" | sqlite3 "$db"; }

base=$(best read_rows)
mine=$(best scrub)
findings=$(sqlite3 "$db" "SELECT count(*) FROM ScrubMaster")
echo "claims: $count, findings: $findings"
echo "sqlite3 read of the rows: ${base} ms"
echo "zentrix6-cli scrub:       ${mine} ms"
awk -v a="$mine" -v b="$base" 'BEGIN { r = b > 0 ? a / b : 0; printf "ratio: %.2fx (target 3x or less)\n", r }'
