#!/usr/bin/env bash
# Key-script runs of the whole program over the sample catalogue for the ways a counter
# clerk walks the worksheet that are not straight down it: answers corrected after
# walking back with Esc, the accept key in a pop-up. Each run ends on the recommendation
# screen and checks the part number against the cam that the same answers give when
# typed right the first time.
# The mailing-list question is switched off in the copy of the configuration used here.
# Usage: worksheet_edges.sh BUILD_DIR SOURCE_DIR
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
# CONFIG_ASK_MAIL (the ninth column) off; everything else as delivered (test mode "02").
awk -F, 'BEGIN { OFS = "," } NR == 2 { $9 = 0 } { print }' "$src/catalog/CONFIG.csv" >"$work/catalog/CONFIG.csv"
"$tool" build "$work/catalog" "$work/DATA" >/dev/null || { echo "FAIL: the catalogue does not build"; exit 1; }

# The answers of the "exact class" outcome (docs/catalogue.md): Chevrolet, Small Block
# V8, 350, hydraulic flat tappet, 3450 lb, Street, 25.85 in, 3.08, AUTO at 1800 rpm,
# 4-bbl 650 vac. sec., dual plane low rise, 9.0, shorty headers: cam HL11-270H. Each
# case gives the keys from the transmission to the exhaust; the pieces below are the
# straight answers. A list opened again starts on the current answer, so Enter keeps it.
head_keys='Enter
Enter
"Outcome test car" Enter
Enter
Enter
"350" Enter
Enter
"3450" Enter
Down Enter
"25.85" Enter
"3.08" Enter'
auto='Down Enter'
carb='Down Down Down Down Enter'  # 4-bbl 650 vac. sec.
intake='Down Enter'               # dual plane low rise
exhaust='Down Down Enter'         # shorty headers
end_keys='Enter  # YES
Enter  # Display on screen
Snap
Enter
Down Enter  # I am finished
Esc'

# run_keys NAME EXPECTED WHOLE_SCRIPT
run_keys() {
  local name=$1 expected=$2 script=$3
  rm -rf "$work/run" && mkdir -p "$work/run" && cp -r "$work/DATA" "$work/run/DATA"
  (cd "$work/run" && printf '%s' "$script" | timeout 120 "$bin" --keys - --now "2026-12-22 10:00" >"$work/out" 2>"$work/err")
  local status=$?
  if [ $status -ne 0 ]; then
    fail "$name: the run ended with status $status: $(head -c 300 "$work/err")"
    return
  fi
  grep -q "Part no\.  $expected" "$work/out" ||
    fail "$name: the recommendation is not $expected but: $(grep -oE 'Part no\.  [A-Z0-9-]+|Let us custom grind a cam for you!' "$work/out" | head -1)"
}

# edge NAME EXPECTED KEYS_FROM_THE_TRANSMISSION_TO_THE_EXHAUST
edge() {
  run_keys "$1" "$2" "$head_keys
$3
$end_keys
"
}

edge "straight down" HL11-270H "$auto
\"1800\" Enter
$carb
$intake
\"9.0\" Enter
$exhaust"

# A manual transmission passes the stall test whatever the stall limits: choosing it
# after an automatic with a stall speed below the limits must not leave that failure.
edge "manual after a low stall" HL11-270H "$auto
\"1000\" Enter
$carb
$intake
Esc          # from the compression ratio back to the intake list,
Esc          # the carburettor list
Esc          # and the transmission
Up Enter     # MANUAL
Enter        # the carburettor as it was
Enter        # the intake as it was
\"9.0\" Enter
$exhaust"

# An answer corrected after walking back is tested afresh: the failure of the answer it
# replaced (or of the empty answer a list left without a choice stands for) must not
# stay behind and step the cam class.
edge "carburettor corrected" HL11-270H "$auto
\"1800\" Enter
Enter        # 2-bbl 350 cfm: below the row's carburettors
$intake
Esc          # from the compression ratio back to the intake list
Esc          # and the carburettor list
$carb
Enter        # the intake as it was
\"9.0\" Enter
$exhaust"

edge "stall speed corrected" HL11-270H "$auto
\"1000\" Enter
$carb
$intake
Esc
Esc
Esc          # back to the transmission
Enter        # AUTO as it was
\"1800\" Enter
Enter
Enter
\"9.0\" Enter
$exhaust"

edge "compression ratio corrected" HL11-270H "$auto
\"1800\" Enter
$carb
$intake
\"7.0\" Enter  # below the row's compression ratios
Esc          # from the exhaust list back to the compression ratio
\"9.0\" Enter
$exhaust"

edge "carburettor list left at first, then answered" HL11-270H "$auto
\"1800\" Enter
Esc          # the carburettor list, nothing chosen: back to the transmission
Enter        # AUTO as it was
Enter        # 1800 as it was
$carb
$intake
\"9.0\" Enter
$exhaust"

# The accept key in a pop-up takes the item the bar is on, as Enter would.
edge "accept key in the transmission pop-up" HL11-270H "Down Accept  # AUTO
\"1800\" Enter
$carb
$intake
\"9.0\" Enter
$exhaust"

# The calculators change an answer given before the one they were called from. A new
# displacement (the displacement calculator's 400 over the 305 typed, called with F9 at
# the weight) belongs to another displacement range, and so to another duration row:
# the worksheet asks for the displacement again, and the cam is the one for 400.
straight_400="${head_keys/\"350\"/\"400\"}"
run_keys "straight down at 400" HL11-280H "$straight_400
$auto
\"1800\" Enter
$carb
$intake
\"9.0\" Enter
$exhaust
$end_keys
"
run_keys "displacement changed with F9 after it was answered" HL11-280H "Enter
Enter
\"Outcome test car\" Enter
Enter
Enter
\"305\" Enter
Enter
F9           # at the weight: the engine displacement calculator
Down Down Down Enter
\"4.125\" Enter \"3.74\" Enter \"8\" Enter  # 400 cubic inches
Enter
Esc          # back on the worksheet, at the displacement
Enter        # 400 as the calculator left it
Enter        # the lifter type as it was
\"3450\" Enter
Down Enter
\"25.85\" Enter
\"3.08\" Enter
$auto
\"1800\" Enter
$carb
$intake
\"9.0\" Enter
$exhaust
$end_keys
"

# Alt+C at the stall speed clears the displacement, weight, tyre and gear ratio given
# before it: the worksheet asks for them again from the displacement on.
run_keys "calculations cleared with Alt+C after the answers they clear" HL11-270H "$head_keys
$auto
\"1800\" AltC
\"350\" Enter
Enter        # the lifter type as it was
\"3450\" Enter
Enter        # the usage as it was
\"25.85\" Enter
\"3.08\" Enter
Enter        # AUTO as it was
Enter        # 1800 as typed before Alt+C
$carb
$intake
\"9.0\" Enter
$exhaust
$end_keys
"

# The printed tyre line: a size picked from the tyre list stays beside its diameter
# when that diameter is kept, and goes when another diameter is typed over it (215/70R14
# is a 25.85 in tyre, not a 28.00 in one).
# tyre_line NAME EXPECTED_LINE KEYS_AT_THE_TYRE_DIAMETER_AFTER_WALKING_BACK
tyre_line() {
  local name=$1 expected=$2 retyped=$3
  rm -rf "$work/run" && mkdir -p "$work/run" && cp -r "$work/DATA" "$work/run/DATA"
  local script="Enter
Enter
\"Outcome test car\" Enter
Enter
Enter
\"350\" Enter
Enter
\"3450\" Enter
Down Enter
\"0\" Enter    # the tyre list
\"M\"          # metric tyres
Enter        # the first: 215/70R14, 25.85 in
Esc          # from the gear ratio back to the tyre diameter
$retyped
\"3.08\" Enter
$auto
\"1800\" Enter
$carb
$intake
\"9.0\" Enter
$exhaust
Enter        # YES
Down Enter   # print the recommendation
Down Enter   # I am finished
Esc
"
  (cd "$work/run" && printf '%s' "$script" | timeout 120 "$bin" --keys - --now "2026-12-22 10:00" >"$work/out" 2>"$work/err")
  local status=$?
  if [ $status -ne 0 ]; then
    fail "$name: the run ended with status $status: $(head -c 300 "$work/err")"
    return
  fi
  local line
  line=$(cat "$work/run/PRINT/"*.txt 2>/dev/null | tr -d '\r' | grep -a '^ Tire Diam')
  [ "$line" = "$expected" ] || fail "$name: the printed tyre line is '$line', not '$expected'"
}
tyre_line "tyre size kept with its diameter" " Tire Diam    :  25.85        215/70R14" "Enter"
tyre_line "another diameter typed over a tyre size" " Tire Diam    :  28.00" "\"28.00\" Enter"

if [ $failures -eq 0 ]; then echo "worksheet edges: all checks passed"; exit 0; fi
exit 1
