#!/usr/bin/env bash
# Renders the printed claim form to PNG for looking at: a realistic filled claim on both
# editions and all three print types, the alignment sample, a red-form print with alignment
# settings, and the back of the form.
#   scripts/render-print-samples.sh [BUILD_DIR] [OUT_DIR]    (defaults: build, BUILD_DIR/print-samples)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
OUT=${2:-$BUILD/print-samples}
CLI="$BUILD/zentrix6-cli"
DPI=${DPI:-110}
mkdir -p "$OUT"
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
export ZENTRIX6_DATA_DIR="$DATA"

"$CLI" init >/dev/null
KEY=$("$CLI" claim import tests/print/data/sample-claim.json)
DB="$DATA/formsdb.abs"

png() { # pdf name
  pdftoppm -r "$DPI" -png -singlefile "$1" "$OUT/$2"
  echo "$OUT/$2.png"
}

for edition in 0805 0212; do
  formtype=$([ "$edition" = 0805 ] && echo 1 || echo 2)
  sqlite3 "$DB" "update Setting set FormType = $formtype, ShowWindow3 = 1"
  for type in 1 2 3; do
    "$CLI" pdf --out "$DATA/claim-$edition-$type.pdf" --print-type "$type" "$KEY" >/dev/null
    png "$DATA/claim-$edition-$type.pdf" "claim-$edition-type$type"
  done
  "$CLI" pdf --out "$DATA/align-$edition.pdf" --print-type 2 --align-test >/dev/null
  png "$DATA/align-$edition.pdf" "align-$edition-type2"
done

# A red-form print with the alignment settings: offsets, spacing, 12 point and the reduced
# bottom row, over the 02/12 form.
cat > "$DATA/HCFAPos0212.ini" <<'INI'
[HCFAPos]
X=5
Y=-5
[CarrPos]
X=3
Y=0
[VertSpace]
Value=4
[HorzSpace]
Value=0
[BottomRowOption]
Value=3
[Font]
DefaultFace=Arial
DefaultSize=12
DefaultBold=0
DefaultItalic=0
INI
"$CLI" pdf --out "$DATA/red-adjusted.pdf" --print-type 1 --punctuation "$KEY" >/dev/null
png "$DATA/red-adjusted.pdf" "claim-0212-type1-adjusted"

"$CLI" pdf --out "$DATA/back-colour.pdf" --back-colour >/dev/null
png "$DATA/back-colour.pdf" "back-0212-colour"
"$CLI" pdf --out "$DATA/back-black.pdf" --back-black >/dev/null
png "$DATA/back-black.pdf" "back-0212-black"

# The print dialogs.
ZENTRIX6_SHOT_DIR="$(cd "$OUT" && pwd)" QT_QPA_PLATFORM=offscreen \
  "$BUILD/tests/print_tst_printdialogs" screenshots >/dev/null
ls "$OUT"/Tdlg*.png
