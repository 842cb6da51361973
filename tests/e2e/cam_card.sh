#!/usr/bin/env bash
# The cam card over the sample catalogue: a worksheet that ends in HL11-260H, printed
# on a PDF printer, gets the card's page after the report's, with the cam's timing
# points as its CAMFILE row gives them; F5 on the recommendation screen shows the card,
# and a key brings the recommendation back as it was; the text printer's job is the
# report alone.
# Usage: cam_card.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" 2>/dev/null && pwd) || build=$1
src=$(cd "$2" 2>/dev/null && pwd) || src=$2
bin=$build/bin/revscout
tool=$build/bin/revscout-catalog
if [ ! -x "$bin" ] || [ ! -x "$tool" ] || [ ! -f "$src/catalog/ENGMAKE.csv" ]; then
  echo "FAIL: revscout, revscout-catalog or the sample catalogue is missing (build the programs first)"
  exit 1
fi
for cmd in pdftotext pdfinfo; do
  command -v $cmd >/dev/null 2>&1 || { echo "skipped: $cmd is not installed (Debian package poppler-utils)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp -r "$src/catalog" "$work/catalog"
# CONFIG_ASK_MAIL (the ninth column) off; everything else as delivered.
awk -F, 'BEGIN { OFS = "," } NR == 2 { $9 = 0 } { print }' "$src/catalog/CONFIG.csv" >"$work/catalog/CONFIG.csv"
mkdir -p "$work/run"
"$tool" build "$work/catalog" "$work/run/DATA" >/dev/null || { echo "FAIL: the catalogue does not build"; exit 1; }
grep -q '^11,260,1,HL11-260H,[0-9]*,[0-9]*,260,270,206,216,0.443,0.465,112,' "$src/catalog/CAMFILE.csv" ||
  fail "the sample catalogue's HL11-260H is not the cam this test was worked out for"

# A 350 Chevrolet for towing and economy: the duration row 260 of range 5 (HL11-260H).
answers='Enter  # Cam Selection
Enter  # the first stop
"Card test car" Enter
Enter          # the first maker
Enter          # its first model
"350" Enter
Enter          # lifter
"3450" Enter
Enter          # usage: towing and economy
"25.85" Enter
"3.08" Enter
Down Enter     # AUTO
"1800" Enter
Down Down Down Down Enter   # carburettor
Down Enter     # intake
"9.0" Enter
Down Down Enter   # exhaust
Enter          # YES, the choices are correct
'
after='Down Enter  # I am finished
Esc
'

# run NAME SCRIPT [ARGS...]: runs the program in $work/run; output in $work/out.
run() {
  local name=$1 script=$2
  shift 2
  (cd "$work/run" && printf '%s' "$script" | "$bin" --keys - --now "2026-12-22 10:00" "$@" >"$work/out" 2>"$work/err")
  local status=$?
  [ $status -eq 0 ] || fail "$name: the run ended with status $status: $(head -c 300 "$work/err")"
}

# ---- Printed on a PDF printer from the report menu.
run "pdf" "$answers"'Down Enter  # PRINT
'"$after" --printer "pdf:$work/pdf"
pdf=$(ls "$work/pdf"/*.pdf 2>/dev/null | head -1)
if [ -z "$pdf" ]; then
  fail "pdf: no PDF was printed: $(ls "$work/pdf" "$work/run/PRINT" 2>&1 | head -5)"
else
  pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
  pdftotext -layout "$pdf" "$work/all.txt"
  pdftotext -layout -f "$pages" -l "$pages" "$pdf" - | tr -s ' ' >"$work/card.txt"
  pdftotext -layout -l $((pages - 1)) "$pdf" - >"$work/report.txt"
  grep -q "Part no\. *HL11-260H" "$work/report.txt" || fail "pdf: the report's pages do not recommend HL11-260H"
  grep -q "Cam card" "$work/report.txt" && fail "pdf: the card is among the report's pages"
  for line in "Cam card HL11-260H" "Vehicle: Card test car" \
    "Advertised duration 260 270" \
    "Opens 18 BTDC 67 BBDC" "Closes 62 ABDC 23 ATDC" \
    "Duration at .050\" 206 216" \
    "Opens 9 ATDC 40 BBDC" "Closes 35 ABDC 4 BTDC" \
    "Centerline 112 ATDC 112 BTDC" "Lobe separation 112" \
    "Overlap, advertised 41" "Overlap at .050\" -13" \
    "Valve lift, 1.50 rockers 0.443 0.465" \
    "Timed straight up (0 degrees advance)" "shape between them is modelled"; do
    grep -qF -- "$line" "$work/card.txt" || fail "pdf: the card's page lacks \"$line\": $(head -c 600 "$work/card.txt")"
  done
fi

# ---- The same selection on the text printer: the report alone, no card.
run "text" "$answers"'Down Enter  # PRINT
'"$after" --printer "dir:$work/text"
txt=$(ls "$work/text"/*.txt 2>/dev/null | head -1)
[ -n "$txt" ] || fail "text: no job was printed"
if [ -n "$txt" ]; then
  grep -q "Part no\.  HL11-260H" "$txt" || fail "text: the job is not the recommendation of HL11-260H"
  grep -q "Cam card\|BTDC" "$txt" && fail "text: the text job holds the card"
fi

# ---- F5 on the recommendation screen, a key, and the screen as it was.
run "screen" "$answers"'Enter  # SCREEN
Snap   # the recommendation
F5
Snap   # the card
"x"
Snap   # the recommendation again
Enter
Snap   # the repeat prompt
'"$after"
awk '/^--- screen/ { n++; next } n >= 1 && n <= 3 { print > (dir "/snap" n) }' dir="$work" "$work/out"
grep -q "Part no\.  HL11-260H" "$work/snap1" 2>/dev/null || fail "screen: the recommendation of HL11-260H was not shown"
for line in "Cam card  HL11-260H" "Intake  adv.  260   18 BTDC    62 ABDC    112 ATDC     0.443" \
  ".050\" 206   9 ATDC     35 ABDC" "Exhaust adv.  270   67 BBDC    23 ATDC    112 BTDC     0.465" \
  ".050\" 216   40 BBDC    4 BTDC" "Overlap 41 advertised, -13 at .050\"" "Press any key to return"; do
  grep -qF -- "$line" "$work/snap2" 2>/dev/null || fail "screen: the card lacks \"$line\": $(cat "$work/snap2" 2>/dev/null)"
done
[ "$(wc -l <"$work/snap2" 2>/dev/null)" = 25 ] || fail "screen: the card is not 25 rows"
cmp -s "$work/snap1" "$work/snap3" || fail "screen: the recommendation did not come back as it was: $(diff "$work/snap1" "$work/snap3")"
grep -q "Would you like to try again?" "$work/out" || fail "screen: the worksheet did not go on after the recommendation"

if [ $failures -eq 0 ]; then echo "cam card: the PDF's card page and the card at the counter for HL11-260H"; exit 0; fi
exit 1
