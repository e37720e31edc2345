#!/usr/bin/env bash
# Prints 500 claims to one PDF through the command-line tool on blank paper in colour and
# reports pages per second and size per page against the targets (100 pages/s, 60 KB/page).
# The baseline of the same run is the red-form print of the same claims: data only, no picture.
#   bench/print/run.sh [BUILD_DIR] [CLAIMS]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
. bench/common/buildtype.sh
build_type "$BUILD"
N=${2:-500}
CLI="$BUILD/zentrix6-cli"
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
export ZENTRIX6_DATA_DIR="$DATA"

"$CLI" init >/dev/null
if "$CLI" help | grep -q '^  demo'; then
  "$CLI" demo --claims "$N" >/dev/null
  mapfile -t KEYS < <(sqlite3 "$DATA/formsdb.abs" "select ID_Claim from Claim order by ID_Claim")
else
  python3 bench/print/make_claims.py tests/print/data/sample-claim.json "$N" >"$DATA/claims.json"
  mapfile -t KEYS < <("$CLI" claim import "$DATA/claims.json")
fi
echo "claims: ${#KEYS[@]}"

run() { # print-type out-file -> "wall cpu" seconds (cpu = user + system)
  /usr/bin/time -f "%e %U %S" -o "$DATA/time" "$CLI" pdf --print-type "$1" --out "$2" "${KEYS[@]}" >/dev/null
  awk '{printf "%s %.2f\n", $1, $2 + $3}' "$DATA/time"
}

read -r red_wall red_cpu < <(run 1 "$DATA/red.pdf")
read -r colour_wall colour_cpu < <(run 2 "$DATA/colour.pdf")
read -r black_wall black_cpu < <(run 3 "$DATA/black.pdf")
pages=$(pdfinfo "$DATA/colour.pdf" | awk '/^Pages:/ {print $2}')
report() { # name wall cpu file
  local size
  size=$(stat -c %s "$4")
  printf '%-22s %4d pages  wall %6.2f s = %6.1f pages/s  cpu %6.2f s = %6.1f pages/s  %5.1f KB/page\n' \
    "$1" "$pages" "$2" "$(echo "$pages / $2" | bc -l)" "$3" "$(echo "$pages / $3" | bc -l)" \
    "$(echo "$size / $pages / 1024" | bc -l)"
}
report "red form (baseline)" "$red_wall" "$red_cpu" "$DATA/red.pdf"
report "blank paper, colour" "$colour_wall" "$colour_cpu" "$DATA/colour.pdf"
report "blank paper, black" "$black_wall" "$black_cpu" "$DATA/black.pdf"
printf 'colour / red wall-time ratio: %.2f\n' "$(echo "$colour_wall / $red_wall" | bc -l)"
printf 'load average now: %s (wall time exceeds cpu time when other work shares the cores)\n' \
  "$(cut -d' ' -f1-3 /proc/loadavg)"
printf 'target on blank paper in colour: >= 100 pages/s (wall %s, cpu %s), <= 60 KB/page (%s)\n' \
  "$(echo "$pages / $colour_wall >= 100" | bc -l | sed 's/1/met/;s/0/NOT met/')" \
  "$(echo "$pages / $colour_cpu >= 100" | bc -l | sed 's/1/met/;s/0/NOT met/')" \
  "$(echo "$(stat -c %s "$DATA/colour.pdf") / $pages <= 61440" | bc -l | sed 's/1/met/;s/0/NOT met/')"
