#!/usr/bin/env bash
# Key-script runs of the whole program over the sample catalogue with a second duration
# row for range 5 and usage 2 (class 300, after the row of class 270): the key of
# DURATION (range, usage) allows it, so the catalogue builds with a warning, and the
# worksheet's moves go one row of that key at a time. With the answers of the "exact
# class" outcome (Chevrolet Small Block V8, 350 ci: range 5):
# - a middle-weight car for usage 2 takes the first row (270): HL11-270H;
# - a light car for usage 2 moves one row on, onto the second row (300): HL11-300H;
# - a heavy car for usage 3 moves one row back, onto the second row (300): HL11-300H;
# - a middle-weight car for usage 3 whose compression (8.2) is below the usage-3 limit
#   steps one row back, onto the second row, and passes there: HL11-300H.
# Without the second row the last three give HL11-270H (the light car's row of usage 3
# fails its stall test and steps back to the row of class 270).
# The mailing-list question is switched off in the copy of the configuration used here.
# Usage: duration_rows.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" 2>/dev/null && pwd) || build=$1
src=$(cd "$2" 2>/dev/null && pwd) || src=$2
bin=$build/bin/revscout
tool=$build/bin/revscout-catalog
if [ ! -x "$bin" ] || [ ! -x "$tool" ] || [ ! -f "$src/catalog/ENGMAKE.csv" ]; then
  echo "FAIL: revscout, revscout-catalog or the sample catalogue is missing (build the programs first)"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp -r "$src/catalog" "$work/catalog"
awk -F, 'BEGIN { OFS = "," } NR == 2 { $9 = 0 } { print }' "$src/catalog/CONFIG.csv" >"$work/catalog/CONFIG.csv"
# The second row for range 5 and usage 2: the limits of the first, class 300.
awk '{ print } /^5,2,270,/ { sub(/^5,2,270,/, "5,2,300,"); print }' "$src/catalog/DURATION.csv" \
  >"$work/catalog/DURATION.csv"
[ "$(grep -c '^5,2,' "$work/catalog/DURATION.csv")" = 2 ] || { echo "FAIL: the second row was not planted"; exit 1; }

"$tool" check "$work/catalog" >"$work/check.out" 2>"$work/check.err"
status=$?
[ $status -eq 0 ] || fail "check refuses the catalogue (status $status): $(head -c 400 "$work/check.out")"
grep -q 'USAGE_NO: warning: a second row for range 5 and usage 2' "$work/check.out" ||
  fail "check does not warn of the second row: $(head -c 400 "$work/check.out")"
[ "$(wc -l <"$work/check.out")" -eq 1 ] || fail "check says more than the warning: $(cat "$work/check.out")"
"$tool" build "$work/catalog" "$work/DATA" >/dev/null 2>"$work/build.err" ||
  { echo "FAIL: the catalogue does not build: $(head -c 400 "$work/build.err")"; exit 1; }

# select NAME EXPECTED WEIGHT USAGE_KEYS STALL COMPRESSION
select_cam() {
  local name=$1 expected=$2 weight=$3 usage=$4 stall=$5 comp=$6
  rm -rf "$work/run" && mkdir -p "$work/run" && cp -r "$work/DATA" "$work/run/DATA"
  # Chevrolet, Small Block V8, 350, hydraulic flat tappet, the weight, the usage, 25.85
  # in, 3.08, AUTO at the stall, 4-bbl 650 vac. sec., dual plane low rise, the
  # compression, shorty headers; then YES, display on screen, and leave.
  (cd "$work/run" && timeout 20 "$bin" --keys - --now "2026-12-22 10:00" >"$work/out" 2>"$work/err" <<KEYS
Enter
Enter
"Duration row test car" Enter
Enter
Enter
"350" Enter
Enter
"$weight" Enter
$usage
"25.85" Enter
"3.08" Enter
Down Enter
"$stall" Enter
Down Down Down Down Enter
Down Enter
"$comp" Enter
Down Down Enter
Enter
Enter
Snap
Enter
Down Enter
Esc
KEYS
  )
  local status=$?
  if [ $status -ne 0 ]; then
    fail "$name: the run ended with status $status: $(head -c 300 "$work/err")"
    return
  fi
  grep -q "Part no\.  $expected" "$work/out" ||
    fail "$name: the recommendation is not $expected but: $(grep -oE 'Part no\.  [A-Z0-9-]+|Let us custom grind a cam for you!' "$work/out" | head -1)"
}

select_cam "middle weight, usage 2: the first row" HL11-270H 3450 "Down Enter" 1800 9.0
select_cam "light car, usage 2: one row on, the second row" HL11-300H 2900 "Down Enter" 1800 9.0
select_cam "heavy car, usage 3: one row back, the second row" HL11-300H 5500 "Down Down Enter" 1800 9.0
select_cam "compression low for usage 3: one step back, the second row" HL11-300H 3450 "Down Down Enter" 2400 8.2

[ $failures -eq 0 ] || exit 1
echo "duration rows: every move went one row of the key"
