#!/usr/bin/env bash
# Key-script runs of the whole program over the sample catalogue: one worksheet for
# each designed outcome of docs/catalogue.md, answered as written there. Each run checks
# the engine speed shown on the worksheet and the recommendation screen: the cam's
# figures against its CAMFILE record (and the model's rocker ratio), or the custom-grind
# screen with message 32. The mailing-list question is switched off in the copy of the
# configuration used here (it is no part of the outcomes). Last, a catalogue with a cam
# beyond the tolerance of its own class builds with a warning and offers the custom grind.
# Usage: worksheet_outcomes.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" 2>/dev/null && pwd) || build=$1
src=$(cd "$2" 2>/dev/null && pwd) || src=$2
bin=$build/bin/revscout
tool=$build/bin/revscout-catalog
if [ ! -x "$bin" ] || [ ! -x "$tool" ] || [ ! -f "$src/catalog/ENGMAKE.csv" ] || [ ! -f "$src/docs/catalogue.md" ]; then
  echo "FAIL: revscout, revscout-catalog or the sample catalogue is missing (build the programs first)"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp -r "$src/catalog" "$work/catalog"
# CONFIG_ASK_MAIL (the ninth column) off; everything else as delivered.
awk -F, 'BEGIN { OFS = "," } NR == 2 { $9 = 0 } { print }' "$src/catalog/CONFIG.csv" >"$work/catalog/CONFIG.csv"
mkdir -p "$work/run"
"$tool" build "$work/catalog" "$work/run/DATA" >/dev/null || { echo "FAIL: the catalogue does not build"; exit 1; }

# n Down keys, then Enter: the n+1-th row of a list or menu.
source "$(dirname "${BASH_SOURCE[0]}")/worksheet_keys.bash"

# outcome NAME MAKER MODEL DISP LIFTER WEIGHT USAGE TYRE GEAR TRANS STALL CARB INTAKE COMP EXHAUST RPM RESULT
# (MAKER, MODEL, LIFTER, USAGE, CARB, INTAKE, EXHAUST: rows down from the top of
# their list; TRANS AUTO or MANUAL; RESULT a cam part number or CUSTOM)
outcome() {
  local name=$1 maker=$2 model=$3 disp=$4 lifter=$5 weight=$6 usage=$7 tyre=$8 gear=$9
  local trans=${10} stall=${11} carb=${12} intake=${13} comp=${14} exhaust=${15} rpm=${16} result=${17}
  local trans_keys stall_keys=""
  if [ "$trans" = AUTO ]; then
    trans_keys="Down Enter"
    stall_keys="\"$stall\" Enter"
  else
    trans_keys="Enter"
  fi
  local script
  script="Enter  # Cam Selection
Enter  # the first stop
\"Outcome test car\" Enter
$(pick "$maker")
$(pick "$model")
\"$disp\" Enter
$(pick "$lifter")
\"$weight\" Enter
$(pick "$usage")
\"$tyre\" Enter
\"$gear\" Enter
$trans_keys
$stall_keys
$(pick "$carb")
$(pick "$intake")
\"$comp\" Enter
$(pick "$exhaust")
Snap   # the confirmation over the answers
Enter  # YES
Enter  # Display on screen
Snap   # the recommendation
Enter
Down Enter  # I'm finished
Esc    # leaves the main menu
"
  (cd "$work/run" && printf '%s' "$script" | "$bin" --keys - --now "2026-12-22 10:00" >"$work/out" 2>"$work/err")
  local status=$?
  if [ $status -ne 0 ]; then
    fail "$name: the run ended with status $status: $(head -c 300 "$work/err")"
    return
  fi
  grep -Eq "RPM @ 60 mph +: +$rpm( |│)" "$work/out" || fail "$name: the worksheet does not show $rpm rpm at 60 mph"
  grep -q "Are your choices correct?" "$work/out" || fail "$name: the confirmation was not reached"
  if [ "$result" = CUSTOM ]; then
    grep -q "Let us custom grind a cam for you!" "$work/out" || fail "$name: no custom-grind offer"
    grep -q "No cam in our catalogue fits your combination closely enough" "$work/out" ||
      fail "$name: message 32 is not on the custom-grind screen"
    return
  fi
  local rec
  rec=$(awk -F, -v p="$result" '$4 == p { print $1, $7, $8, $9, $10, $11, $12, $13; exit }' "$src/catalog/CAMFILE.csv")
  if [ -z "$rec" ]; then
    fail "$name: $result is not in CAMFILE.csv"
    return
  fi
  local model_no int_adv exh_adv int_050 exh_050 int_lift exh_lift lobe rocker
  read -r model_no int_adv exh_adv int_050 exh_050 int_lift exh_lift lobe <<<"$rec"
  rocker=$(awk -F, -v m="$model_no" 'NR > 1 && $(NF - 1) == m { print $NF; exit }' "$src/catalog/ENGMODL.csv")
  grep -q "Part no\.  $result" "$work/out" || fail "$name: the recommendation is not $result"
  grep -Eq "Advertised Duration +$int_adv +$exh_adv( |│)" "$work/out" || fail "$name: advertised duration is not $int_adv/$exh_adv"
  grep -Eq "Duration @ \.050\" +$int_050 +$exh_050( |│)" "$work/out" || fail "$name: duration at .050 is not $int_050/$exh_050"
  grep -Eq "Lift with $rocker Rocker Arms +$int_lift +$exh_lift( |│)" "$work/out" ||
    fail "$name: lift with $rocker rockers is not $int_lift/$exh_lift"
  grep -Eq "Lobe Separation Angle +$lobe( |│)" "$work/out" || fail "$name: lobe separation is not $lobe"
  # The description memo, one line of the record per row of the screen.
  local line lines=0
  while IFS= read -r line; do
    lines=$((lines + 1))
    [ -z "$line" ] || grep -qF "$line" "$work/out" || fail "$name: description line \"$line\" is not shown"
  done < <(awk -v p="$result" '
    !inside && index($0, "," p ",") && split($0, f, ",") >= 4 && f[4] == p {
      inside = 1; $0 = substr($0, index($0, ",\"") + 2)
    }
    inside {
      last = sub(/"$/, ""); print; if (last) exit
    }' "$src/catalog/CAMFILE.csv")
  [ $lines -gt 0 ] || fail "$name: no description of $result in CAMFILE.csv"
}

#       name                      mk mo disp  lf weight us tyre   gear trans  stall cb in comp ex rpm  result
outcome "exact class"             0  0  350   0  3450   1  25.85  3.08 AUTO   1800  4  1  9.0  2  2403 HL11-270H
outcome "class above"             0  1  454   0  5500   1  30.61  3.73 AUTO   1800  4  0  8.5  1  2458 HL12-280H
outcome "fall-back below"         3  0  401   1  2900   4  28.00  4.56 AUTO   5000  10 3  12.5 5  3285 HL41-300S
outcome "beyond tolerance"        5  0  350   1  3600   2  26.00  3.42 AUTO   2400  4  2  9.5  4  2653 CUSTOM
outcome "no cam for the lifter"   6  1  455   1  4000   1  27.20  3.08 AUTO   1800  6  0  8.5  1  2284 CUSTOM
outcome "step down"               1  0  302   0  3300   2  28.00  2.41 MANUAL 0     4  2  9.5  2  1736 HL21-270H
outcome "cc engine"               1  8  2792  0  3100   1  25.85  3.40 MANUAL 0     0  0  8.2  0  2653 HL29-260H
outcome "cc OHC engine"           7  0  2366  0  2500   1  27.00  4.10 MANUAL 0     1  1  9.0  2  3063 HL81-260F
outcome "step refused"            0  1  454   0  5500   1  30.61  3.73 AUTO   1800  4  0  7.8  1  2458 CUSTOM

# A cam kept on file but offered only as a custom grind: HL11-270H 11 degrees over its
# class 270 with a tolerance of 10. The catalogue builds, with a warning saying so, and
# the exact class gets the custom grind.
cp -r "$work/catalog" "$work/beyond"
awk -F, 'BEGIN { OFS = "," } NR == 2 { $2 = 10 } { print }' "$work/catalog/CONFIG.csv" >"$work/beyond/CONFIG.csv"
sed 's/^11,270,1,HL11-270H,1800,5400,272,/11,270,1,HL11-270H,1800,5400,281,/' "$work/catalog/CAMFILE.csv" \
  >"$work/beyond/CAMFILE.csv"
grep -q '^11,270,1,HL11-270H,1800,5400,281,' "$work/beyond/CAMFILE.csv" || fail "HL11-270H was not planted 11 over"
rm -rf "$work/run/DATA"
if "$tool" build "$work/beyond" "$work/run/DATA" >/dev/null 2>"$work/build.err"; then
  grep -q "CAMFILE.csv:5:7: INT_ADV_DUR: warning: intake advertised duration 281 is 11 over the cam's class 270" \
    "$work/build.err" || fail "the build does not warn of the cam beyond the tolerance: $(cat "$work/build.err")"
  outcome "kept for a custom grind" 0  0  350   0  3450   1  25.85  3.08 AUTO   1800  4  1  9.0  2  2403 CUSTOM
else
  fail "a cam beyond the tolerance stops the build: $(cat "$work/build.err")"
fi

if [ $failures -eq 0 ]; then echo "worksheet outcomes: all checks passed"; exit 0; fi
exit 1
