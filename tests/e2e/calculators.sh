#!/usr/bin/env bash
# Key-script run of the whole program over the sample catalogue: every calculator once
# from the main menu and once with F9 from the worksheet, checking the results shown
# on the screen; then the worksheet's answers taken over from the calculators, those
# written into it while it was open, and Alt+C clearing them.
# Usage: calculators.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" 2>/dev/null && pwd) || build=$1
src=$(cd "$2" 2>/dev/null && pwd) || src=$2
bin=$build/bin/revscout
tool=$build/bin/revscout-catalog
for f in "$bin" "$tool"; do
  [ -x "$f" ] || { echo "FAIL: $f was not built"; exit 1; }
done
[ -f "$src/catalog/ENGMAKE.csv" ] || { echo "FAIL: no sample catalogue in $src/catalog"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# KEEP_OUT=FILE keeps the run's screens in FILE for a look after a failure.
[ -n "${KEEP_OUT:-}" ] && trap 'cp "$work/out" "$KEEP_OUT"; rm -rf "$work"' EXIT
mkdir -p "$work/run"
"$tool" build "$src/catalog" "$work/run/DATA" >/dev/null || { echo "FAIL: the catalogue does not build"; exit 1; }

script='
Down Down Enter          # Utility Programs
# Compression ratio, the catalogue example
Enter "4" Enter "3.48" Enter ".04" Enter ".02" Enter "64" Enter "5" Enter
Snap Enter
# Cylinder volume: the same six figures, kept
Down Enter Enter Enter Enter Enter Enter Enter
Snap Enter
# Theoretical air flow: the volume is there, 8 cylinders
Down Enter Enter "8" Enter
Snap Enter
# Engine displacement: bore and stroke kept, 8 cylinders kept
Down Enter Enter Enter Enter
Snap Enter
# RPM at 60 mph, 3.73, 26 inch tyre
Down Enter "60" Enter "3.73" Enter "26" Enter
Snap Enter
# Effective ratio: 26 inches kept, 3.55, new tyre 28
Down Enter Enter "3.55" Enter "28" Enter
Snap Enter
# ET: 3000 pounds, 300 hp
Down Enter "3000" Enter "300" Enter
Snap Enter
# Carburettor: 300 cubic inches, 5760 rpm, street; the panel
Down Enter "300" Enter "5760" Enter Enter
Snap Enter
# Cam timing 270/280/110/4; the panel
Down Enter "270" Enter "280" Enter "110" Enter "4" Enter Enter
Snap Enter
Esc                      # leaves the utility menu
# The worksheet: the calculators values are filled in
Up Up Enter
Enter
Snap
"Calculator car" Enter
Enter                    # Chevrolet
Enter                    # Small Block V8 262-400: 262 to 440 cubic inches
F9                       # on the displacement
# Compression ratio with a recessed dome
Enter Enter Enter Enter Enter Enter "-6" Enter
Snap Enter
# Cylinder volume, left with the accept key at its prompt
Down Enter Enter Enter Enter Enter Enter Enter
Snap Accept
# Air flow: F9 opens the cylinder volume calculator, Esc closes it
Down Enter F9 Esc Enter Enter
Snap Enter
# Displacement: a stroke of 4.5 is beyond the model, 4 is not
Down Enter Enter "4.5" Enter Enter
Snap Enter Esc Esc "4" Enter Enter
Snap Enter
# RPM: 60 mph and the 3.55 of the effective ratio kept, 27 inches
Down Enter Enter Enter "27" Enter
Snap Enter
# Effective ratio: the new tyre from the tyre list (first metric tyre)
Down Enter Enter Enter "50" Enter "M" CtrlPgUp Enter
Snap Enter
# ET: a weight of 0 opens the vehicle list (first type), 300 hp
Down Enter "0" Enter CtrlPgUp Enter Enter
Snap Enter
# Carburettor: all out race, then back from the panel to high performance
Down Enter Enter Enter Down Down Enter
Snap Esc Up Enter
Snap Enter
# Cam timing (cleared when it opens): 265/265/112/0
Down Enter "265" Enter "265" Enter "112" Enter "0" Enter Enter
Snap Enter
Esc                      # back on the worksheet
Snap
AltC
Snap
Reject Esc
'
(cd "$work/run" && printf '%s' "$script" | "$bin" --keys - --now "2026-12-22 10:00" >"$work/out" 2>"$work/err")
status=$?
if [ $status -ne 0 ]; then
  echo "FAIL: the run ended with status $status: $(head -c 300 "$work/err")"
  exit 1
fi

failures=0
# screen N: the text of the N-th Snap (1-based).
screen() {
  awk -v n="$1" '/^--- screen/ { k++; next } k == n' "$work/out"
}
expect() {  # expect N TEXT...: each TEXT (a fixed string) is on the N-th screen
  local n=$1 t
  shift
  for t in "$@"; do
    screen "$n" | grep -qF -- "$t" || { echo "FAIL: screen $n does not show \"$t\""; failures=$((failures + 1)); }
  done
}
absent() {
  local n=$1 t
  shift
  for t in "$@"; do
    if screen "$n" | grep -qF -- "$t"; then echo "FAIL: screen $n still shows \"$t\""; failures=$((failures + 1)); fi
  done
}

# From the main menu.
expect 1 "Compression Ratio     :   11.06:1"
expect 2 "Cylinder Volume       :   48.09  cubic inches"
expect 3 "@ 1000 rpm      :     111.32 cfm" "@ 5000 rpm      :     556.60 cfm"
expect 4 "Displacement       :  350  cubic inches" "No. of Cylinders   :   08"
expect 5 "RPM             :  2894"
expect 6 "The larger tire diameter has reduced your" "effective ratio to 3.30 : 1." \
  "ratio to approximately 3.82 : 1."
expect 7 "1/4 mile ET (approx.)    :     12.55 secs" "Speed at end of 1/4 mile :    108.61 mph"
expect 8 "Carburetor Size      :   425  cfm" \
  "The size assumes the engine reaches the rpm you typed at full throttle." \
  "Press ESC to repeat or ENTER to return"
expect 9 "Intake  Opens  29.00 ° BTDC  Closes  61.00 ° ABDC" "Exhaust Opens  74.00 ° BBDC  Closes  26.00 ° ATDC" \
  "Intake  Centerline  106.00 °" "Exhaust Centerline  114.00 °" "Length of Overlap    55.00 °" \
  "Timing points are figured from the lobe durations you typed (advertised"
# The worksheet opens with the calculators' values.
expect 10 "Displacement         :   300" "Vehicle Weight       :   3000" "Tire Diam.           :  26.00" \
  "Gear Ratio           :   3.55 : 1" "RPM @ 60 mph         :   2754" "Compression Ratio    :  11.06 : 1"
# With F9 from the worksheet.
expect 11 "Compression Ratio     :    9.69:1" "Piston dome volume    : -  6.00  cc"
expect 12 "Cylinder Volume       :   48.76  cubic inches"
expect 13 "@ 1000 rpm      :     112.87 cfm" "@ 5000 rpm      :     564.35 cfm"
expect 14 "PROBLEM" "must be  262 to  440 cubic inches." "Displacement       :  452  cubic inches"
expect 15 "Displacement       :  402  cubic inches"
expect 16 "RPM             :  2652"
expect 17 "The smaller tire diameter has increased your" "effective ratio to 3.71 : 1." \
  "ratio to approximately 3.40 : 1." "New tire diameter     :  25.85  inches"
expect 18 "Vehicle weight    :   1800" "1/4 mile ET (approx.)    :     10.58 secs" \
  "Speed at end of 1/4 mile :    128.78 mph"
expect 19 "Carburetor Size      :   737  cfm"
expect 20 "Carburetor Size      :   603  cfm"
expect 21 "Intake  Opens  20.50 ° BTDC  Closes  64.50 ° ABDC" "Exhaust Opens  64.50 ° BBDC  Closes  20.50 ° ATDC" \
  "Length of Overlap    41.00 °" "Press ESC to repeat or ENTER to return"
# Back on the worksheet: what the calculators wrote into it, then Alt+C.
expect 22 "Displacement         :  402" "Tire Diam.           :  27.00" "Gear Ratio           :   3.55 : 1" \
  "RPM @ 60 mph         :   2652" "Compression Ratio    :   9.69 : 1" "Vehicle Year and Make:  Calculator car"
expect 23 "Displacement         :  0 " "Tire Diam.           :   0.00" "Gear Ratio           :   0.00 : 1" \
  "RPM @ 60 mph         :      0" "Compression Ratio    :   0.00 : 1" "Vehicle Weight       :      0"
absent 23 "9.69"
[ "$(grep -c '^--- screen' "$work/out")" -eq 23 ] || { echo "FAIL: not 23 screens written"; failures=$((failures + 1)); }

if [ $failures -eq 0 ]; then echo "calculators: all checks passed"; exit 0; fi
exit 1
