#!/bin/sh
# Scrubbing N stored claims through "zentrix6-cli scrub" against reading the same rows with
# the sqlite3 tool, measured in the same run. Target: the scrub within 3x of the read.
# Ratios are of CPU seconds (steadier on a shared machine) and of wall seconds, best of three.
# usage: bench/scrub/run.sh [BUILD_DIR] [N]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
timeit="$here/../common/timeit.py"
build=$(cd "${1:-build}" && pwd)
. "$here/../common/buildtype.sh"
build_type "$build"
n=${2:-10000}
cli="$build/zentrix6-cli"
[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "the sqlite3 tool is needed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
db="$work/formsdb.abs"

"$cli" --data-dir "$work" init >/dev/null
# N stored claims of a demo practice.
"$cli" --data-dir "$work" demo --claims "$n" >/dev/null 2>&1
sqlite3 "$db" "SELECT ID_Claim FROM Claim ORDER BY ID_Claim LIMIT $n" >"$work/keys"
# The baseline reads the same rows, every column, as one statement on standard input.
{
    printf 'SELECT * FROM Claim WHERE ID_Claim IN ('
    sed "s/.*/'&'/" "$work/keys" | paste -sd, - | tr -d '\n'
    printf ');\n'
} >"$work/read.sql"

# Best wall and best CPU seconds of three runs of a command.
best() {
    for _ in 1 2 3; do python3 "$timeit" "$@"; done |
        awk 'NR == 1 || $1 < w { w = $1 } NR == 1 || $2 < c { c = $2 } END { print w, c }'
}
# One command line with every key (keys hold no blanks or wildcards).
# shellcheck disable=SC2046
mine=$(best -- "$cli" --data-dir "$work" scrub $(cat "$work/keys"))
base=$(best --stdin "$work/read.sql" -- sqlite3 "$db")

echo "claims: $(wc -l <"$work/keys"), findings stored: $(sqlite3 "$db" 'SELECT count(*) FROM ScrubMaster')"
echo "$mine $base" | awk '{
    printf "zentrix6-cli scrub:       wall %.3fs  cpu %.3fs\n", $1, $2
    printf "sqlite3 read of the rows: wall %.3fs  cpu %.3fs\n", $3, $4
    printf "ratio: cpu %.2fx, wall %.2fx (target: within 3x)\n", $2 / $4, $1 / $3
}'
