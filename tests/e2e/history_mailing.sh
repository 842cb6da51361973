#!/usr/bin/env bash
# Key-script runs of the whole program over the sample catalogue that save selections
# in the history and names in the mailing list, read back with revscout-catalog:
# two selections in one run append two records, a custom grind writes one, a name is
# added and later found and rewritten, and with CONFIG_SAVE_HIST 0 nothing is written.
# Usage: history_mailing.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" 2>/dev/null && pwd) || build=$1
src=$(cd "$2" 2>/dev/null && pwd) || src=$2
bin=$build/bin/revscout
tool=$build/bin/revscout-catalog
for f in "$bin" "$tool"; do
  [ -x "$f" ] || { echo "FAIL: $f was not built"; exit 1; }
done
[ -f "$src/catalog/CONFIG.csv" ] || { echo "FAIL: no sample catalogue in $src/catalog"; exit 1; }
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp -r "$src/catalog" "$work/catalog"
# The questions asked and the history kept (columns 9 and 10 of CONFIG.csv).
config() {
  awk -F, -v ask="$1" -v save="$2" 'BEGIN { OFS = "," } NR == 2 { $9 = ask; $10 = save } { print }' \
    "$src/catalog/CONFIG.csv" >"$work/catalog/CONFIG.csv"
  "$tool" build "$work/catalog" "$work/run/DATA" >/dev/null || { echo "FAIL: the catalogue does not build"; exit 1; }
}
mkdir -p "$work/run"
config 1 1

source "$(dirname "${BASH_SOURCE[0]}")/worksheet_keys.bash"
# Walking the worksheet again: a new vehicle, every other answer kept (each list opens
# on the answer given), and the confirmation.
again() { echo "\"$1\" Enter $(for i in $(seq 15); do printf 'Enter '; done)"; }
custom_grind() { answers "$1" 5 0 350 1 3600 2 26.00 3.42 2400 4 2 9.5 4; }
# The recommendation on the screen, then out of the report menu.
seen() { echo "Enter Snap Enter  # SCREEN, the recommendation, back"; }
printed() { echo "\"P\"  # PRINT"; }

run() {  # run NAME SCRIPT
  (cd "$work/run" && printf '%s\n' "$2" | "$bin" --keys - --now "2026-12-22 10:00" --printer "dir:$work/spool" \
    >"$work/$1.out" 2>"$work/$1.err")
  local status=$?
  [ $status -eq 0 ] || fail "$1: the run ended with status $status: $(head -c 300 "$work/$1.err")"
}
history() { "$tool" history "$work/run/DATA" 2>"$work/history.err"; }
mailing() { "$tool" mailing "$work/run/DATA" 2>"$work/mailing.err"; }
# Field n (from 1) of CSV row r (from 1, after the header); the cells used hold no comma.
cell() { awk -F, -v r="$2" -v n="$3" 'NR == r + 1 { print $n }' <<<"$1"; }
col() { head -1 <<<"$1" | tr ',' '\n' | grep -nx "$2" | cut -d: -f1; }
rows() { echo $(($(wc -l <<<"$1") - 1)); }

# 1. Two selections in one run, the first adding a name and printed, the second
# another vehicle, seen on the screen.
run two "Enter Enter
$(exact_class "1969 Camaro")
\"N\"  # Are you on our mailing list? NO - Let me add my name
\"John\" Enter \"q\" Enter \"Smith\" Enter \"12 Elm Street\" Enter Enter \"Springfield\" Enter \"il\" Enter \"62704\" Enter
Enter  # Press Enter to Continue
$(printed)
\"Y\"  # Would you like to try again? YES
$(again "1970 Chevelle")
\"Y\"  # Are you on our mailing list? YES - I'm already listed
$(seen)
\"N\"  # Would you like to try again? NO - I'm finished
Esc"
h=$(history)
[ "$(rows "$h")" -eq 2 ] || fail "two selections in one run: $(rows "$h") history records, not 2"
for name in RECORD_NO VEH_YEAR_MAKE CAM_PART_NO DISPLACEMENT TIRE_DIAM GEAR_RATIO TRANS_TYPE STALL_RPM \
  COMP_RATIO TEST_RESULTS MAIL_KEY RUN_DATE RUN_TIME CARB_CODE CONFIG_1; do
  declare "c_$name=$(col "$h" "$name")"
done
expect() {  # expect WHAT ROW FIELD VALUE
  local got
  got=$(cell "$h" "$2" "$3")
  [ "$got" = "$4" ] || fail "$1: record $2 field $3 is '$got', not '$4'"
}
expect "first selection" 1 "$c_RECORD_NO" 1
expect "first selection" 1 "$c_VEH_YEAR_MAKE" "1969 Camaro"
expect "second selection" 2 "$c_RECORD_NO" 2
expect "second selection" 2 "$c_VEH_YEAR_MAKE" "1970 Chevelle"
for r in 1 2; do
  expect "selection $r" $r "$c_CAM_PART_NO" HL11-270H
  expect "selection $r" $r "$c_DISPLACEMENT" 350
  expect "selection $r" $r "$c_TIRE_DIAM" 25.85
  expect "selection $r" $r "$c_GEAR_RATIO" 3.08
  expect "selection $r" $r "$c_TRANS_TYPE" AUTO
  expect "selection $r" $r "$c_STALL_RPM" 1800
  expect "selection $r" $r "$c_COMP_RATIO" 9
  expect "selection $r" $r "$c_TEST_RESULTS" 111111
  expect "selection $r" $r "$c_CONFIG_1" 02
  expect "selection $r" $r "$c_MAIL_KEY" SmithJQ  # the name stays for the second try
  expect "selection $r" $r "$c_RUN_DATE" 2026-12-22  # the print-out (the second is the last print-out's)
  expect "selection $r" $r "$c_RUN_TIME" 10:00
done
job=$(ls "$work/spool"/*.txt 2>/dev/null)
if [ "$(wc -w <<<"$job")" -ne 1 ]; then
  fail "one report printed, but the spool holds: $job"
else
  # After the title and message 40, before the answers.
  head_at=$(grep -n "created especially for:" "$job" | head -1 | cut -d: -f1)
  answers_at=$(grep -n "^ Vehicle      :" "$job" | head -1 | cut -d: -f1)
  sed -n "${head_at:-1},$((${head_at:-1} + 6))p" "$job" | tr -d '\r' >"$work/block"
  printf '%s\n' " Customized Cam Recommendation created especially for:" "" "                John Q Smith" \
    "                12 Elm Street" "" "                Springfield, IL 62704" "" | cmp -s - "$work/block" ||
    fail "the printed report has no name block: $(cat "$work/block")"
  [ "${head_at:-99}" -gt 4 ] && [ "${head_at:-99}" -lt "${answers_at:-0}" ] ||
    fail "the name block is not between the title and the answers (line ${head_at:-none})"
  grep -q "Springfield, IL" "$job" && [ "$(grep -c "created especially for" "$job")" -eq 1 ] ||
    fail "the name block is printed more than once"
fi
expect "selection 1" 1 "$c_CARB_CODE" 4  # "4-bbl 650 vac. sec.", code 4 sub 1
m=$(mailing)
[ "$(rows "$m")" -eq 1 ] || fail "one name added: the mailing list holds $(rows "$m") entries"
[ "$(sed -n 2p <<<"$m")" = "Smith,John,Q,12 Elm Street,,Springfield,IL,62704,SmithJQ" ] ||
  fail "the name added is listed as '$(sed -n 2p <<<"$m")'"

# 2. A custom grind, the same name again with a new address: found and rewritten.
run custom "Enter Enter
$(custom_grind "1985 Monte Carlo")
\"N\"
\"John\" Enter \"Q\" Enter \"Smith\" Enter
Snap  # the address on file
\"99 Oak Avenue\" Enter Enter Enter Enter \"62705\" Enter
Enter
$(seen)
\"N\"
Esc"
grep -q "12 Elm Street" "$work/custom.out" || fail "the address on file is not shown once the name is entered"
grep -q "Let us custom grind a cam for you!" "$work/custom.out" || fail "the custom grind was not offered"
h=$(history)
[ "$(rows "$h")" -eq 3 ] || fail "a custom grind: $(rows "$h") history records, not 3"
expect "custom grind" 3 "$c_RECORD_NO" 3
expect "custom grind" 3 "$c_VEH_YEAR_MAKE" "1985 Monte Carlo"
expect "custom grind" 3 "$c_CAM_PART_NO" ""
expect "custom grind" 3 "$c_STALL_RPM" 2400
expect "custom grind" 3 "$c_MAIL_KEY" SmithJQ
expect "custom grind" 3 "$c_RUN_DATE" ""  # nothing printed in this run
m=$(mailing)
[ "$(rows "$m")" -eq 1 ] || fail "the same name again: the mailing list holds $(rows "$m") entries"
[ "$(sed -n 2p <<<"$m")" = "Smith,John,Q,99 Oak Avenue,,Springfield,IL,62705,SmithJQ" ] ||
  fail "the name rewritten is listed as '$(sed -n 2p <<<"$m")'"

# 3. With CONFIG_SAVE_HIST 0 (and no mailing question) nothing is written.
config 0 0
before=$(cat "$work/run/DATA/HISTORY.DAT" "$work/run/DATA/MAILLIST.DAT" | cksum)
run nohist "Enter Enter
$(exact_class "1969 Camaro")
$(seen)
\"N\"
Esc"
grep -q "Are you on our mailing list?" "$work/nohist.out" && fail "the mailing list was asked with CONFIG_ASK_MAIL 0"
[ "$(cat "$work/run/DATA/HISTORY.DAT" "$work/run/DATA/MAILLIST.DAT" | cksum)" = "$before" ] ||
  fail "CONFIG_SAVE_HIST 0 still wrote to the history or the mailing list"
[ "$(cat "$work/run/DATA/RECNUM.DAT" | od -An -tu4 | tr -d ' ')" = 4 ] ||
  fail "the counter does not hold 4 after four selections"
[ ! -s "$work/history.err" ] || fail "history: $(cat "$work/history.err")"

if [ $failures -eq 0 ]; then echo "history and mailing list: all checks passed"; exit 0; fi
exit 1
