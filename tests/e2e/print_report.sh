#!/usr/bin/env bash
# Printing from the whole program over the sample catalogue: "PRINT" in the report menu
# and F8 on the recommendation screen each put one job in a spool directory of the
# test's own; with a printer that fails (a queue that does not exist, then no lp on the
# PATH at all) the pop-up names what happened and where the job is, the job is in PRINT
# beside DATA and the worksheet goes on. Also a PDF printer, and a bad printer name.
# Usage: print_report.sh BUILD_DIR SOURCE_DIR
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
# CONFIG_ASK_MAIL (the ninth column) off; everything else as delivered.
awk -F, 'BEGIN { OFS = "," } NR == 2 { $9 = 0 } { print }' "$src/catalog/CONFIG.csv" >"$work/catalog/CONFIG.csv"
mkdir -p "$work/run"
"$tool" build "$work/catalog" "$work/run/DATA" >/dev/null || { echo "FAIL: the catalogue does not build"; exit 1; }

# The answers of the designed outcome "exact class" (HL11-270H), up to the confirmation.
answers='Enter  # Cam Selection
Enter  # the first stop
"Print test car" Enter
Enter          # the first maker
Enter          # its first model
"350" Enter
Enter          # lifter
"3450" Enter
Down Enter     # usage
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

# run NAME SCRIPT [ARGS...]: runs the program in $work/run; output in $work/out.
run() {
  local name=$1 script=$2
  shift 2
  (cd "$work/run" && printf '%s' "$script" | env ${RUN_ENV:-} "$bin" --keys - --now "2026-12-22 10:00" "$@" \
    >"$work/out" 2>"$work/err")
  local status=$?
  [ $status -eq 0 ] || fail "$name: the run ended with status $status: $(head -c 300 "$work/err")"
}

jobs_in() { ls "$1" 2>/dev/null | grep -c '^20261222-1000[0-9][0-9]-[0-9]\{6\}\.\(txt\|pdf\)$'; }

# 1. "PRINT" in the report menu, into a spool directory named with --printer.
run "menu print" "$answers"'Down Enter  # PRINT
Snap        # the repeat prompt: the worksheet went on
Down Enter  # I am finished
Esc
' --printer "dir:$work/spool"
grep -q "Would you like to try again?" "$work/out" || fail "menu print: the worksheet did not go on to the repeat prompt"
[ "$(jobs_in "$work/spool")" -eq 1 ] || fail "menu print: not one job in the spool directory: $(ls "$work/spool" 2>&1)"
job=$(ls "$work/spool"/*.txt 2>/dev/null | head -1)
if [ -n "$job" ]; then
  grep -q "Customized Cam Recommendation\|Halvern Lobeshop" "$job" || fail "menu print: the job has no title"
  grep -q "Part no\.  HL11-270H" "$job" || fail "menu print: the job does not recommend HL11-270H"
  grep -q "C11-270H *Choice of T.R. or Tarkon Cam & matched lifters." "$job" || fail "menu print: the kit C11-270H is missing"
  grep -q "\*\*\* Thanks for using RevScout \*\*\*" "$job" || fail "menu print: no farewell"
  grep -q "12/22/26  10:00AM" "$job" || fail "menu print: no date and time in the farewell"
  [ "$(tr -cd '\r' <"$job" | wc -c)" -gt 40 ] || fail "menu print: the lines do not end in CR LF"
fi
[ ! -d "$work/run/PRINT" ] || fail "menu print: something was spooled to PRINT although the printer worked"

# 2. F8 on the recommendation screen (twice), the default printer via REVSCOUT_PRINTER.
RUN_ENV="REVSCOUT_PRINTER=dir:$work/spool2" run "F8" "$answers"'Enter   # Display on screen
F8
F8
Snap    # still the recommendation
Enter   # leaves it
Down Enter
Esc
'
grep -q "F8 - Print full report" "$work/out" || fail "F8: the recommendation screen is not shown after printing"
[ "$(jobs_in "$work/spool2")" -eq 2 ] || fail "F8: not two jobs in the spool directory: $(ls "$work/spool2" 2>&1)"
a=$(ls "$work/spool2"/*.txt 2>/dev/null | sort | head -1)
b=$(ls "$work/spool2"/*.txt 2>/dev/null | sort | tail -1)
[ -n "$a" ] && [ "$a" != "$b" ] && cmp -s "$a" "$b" || fail "F8: the two jobs differ or one overwrote the other"
# The option wins over the variable.
RUN_ENV="REVSCOUT_PRINTER=dir:$work/not-this" run "option wins" "$answers"'Down Enter
Down Enter
Esc
' --printer "dir:$work/spool3"
[ "$(jobs_in "$work/spool3")" -eq 1 ] && [ ! -e "$work/not-this" ] || fail "option wins: --printer did not win over REVSCOUT_PRINTER"

# 3. A printer that fails: a queue that does not exist, and no lp on the PATH at all.
popup_check() {
  local name=$1 why=$2
  grep -q "The printer lp:nosuchqueue did not take the report:" "$work/out" || fail "$name: no pop-up naming the printer"
  grep -q "$why" "$work/out" || fail "$name: the pop-up does not say '$why'"
  grep -q "The report was saved as" "$work/out" || fail "$name: the pop-up does not say where the job is"
  grep -q "PRINT/20261222-100000-[0-9]\{6\}\.txt" "$work/out" || fail "$name: the pop-up does not name the job file in PRINT"
  grep -q "Press any key to continue" "$work/out" || fail "$name: the pop-up has no prompt"
}
rm -rf "$work/run/PRINT"
if command -v lp >/dev/null 2>&1; then
  # A real lp: pointed at a scheduler that is not there, so nothing reaches a printer of
  # the machine whatever queues it has.
  RUN_ENV="CUPS_SERVER=$work/no-scheduler.sock" run "missing queue" "$answers"'Enter   # Display on screen
F8
Snap    # the pop-up
" "     # a blank closes it
Snap    # the recommendation again
Enter
Snap    # the repeat prompt
Down Enter
Esc
' --printer lp:nosuchqueue
  popup_check "missing queue" "lp"
else
  # A stand-in lp that fails as CUPS does for a queue it does not know.
  mkdir -p "$work/bin"
  printf '#!/bin/sh\ncat >/dev/null\necho "lp: The printer or class does not exist." >&2\nexit 1\n' >"$work/bin/lp"
  chmod +x "$work/bin/lp"
  RUN_ENV="PATH=$work/bin:/usr/bin:/bin" run "missing queue" "$answers"'Enter   # Display on screen
F8
Snap    # the pop-up
" "     # a blank closes it
Snap    # the recommendation again
Enter
Snap    # the repeat prompt
Down Enter
Esc
' --printer lp:nosuchqueue
  popup_check "missing queue" "lp: The printer or class does not exist."
fi
grep -q "Would you like to try again?" "$work/out" || fail "missing queue: the worksheet did not go on"
[ "$(grep -c "F8 - Print full report" "$work/out")" -ge 2 ] || fail "missing queue: the recommendation did not come back after the pop-up"
[ "$(jobs_in "$work/run/PRINT")" -eq 1 ] || fail "missing queue: the job is not in PRINT: $(ls "$work/run/PRINT" 2>&1)"
grep -q "Part no\.  HL11-270H" "$work/run/PRINT"/*.txt 2>/dev/null || fail "missing queue: the spooled job is not the report"

RUN_ENV="PATH=$work/empty-bin" run "no lp" "$answers"'Down Enter  # PRINT
Snap        # the pop-up
Enter       # closes it
Snap        # the repeat prompt
Down Enter
Esc
' --printer lp:nosuchqueue
popup_check "no lp" "lp is not installed"
grep -q "Would you like to try again?" "$work/out" || fail "no lp: the worksheet did not go on"
[ "$(jobs_in "$work/run/PRINT")" -eq 2 ] || fail "no lp: the second job is not in PRINT: $(ls "$work/run/PRINT" 2>&1)"

# 4. A PDF printer: one PDF with the report's text.
run "pdf" "$answers"'Down Enter
Down Enter
Esc
' --printer "pdf:$work/pdf"
[ "$(jobs_in "$work/pdf")" -eq 1 ] || fail "pdf: not one PDF: $(ls "$work/pdf" 2>&1)"
if command -v pdftotext >/dev/null 2>&1; then
  pdftotext -layout "$work/pdf"/*.pdf "$work/pdf.txt" 2>/dev/null || fail "pdf: pdftotext cannot read the PDF"
  grep -q "Part no\. *HL11-270H" "$work/pdf.txt" || fail "pdf: the PDF does not hold the recommendation"
fi

# 5. A printer name that is no printer: refused before anything starts.
(cd "$work/run" && "$bin" --keys /dev/null --printer "lp:-o evil" >"$work/out" 2>"$work/err")
[ $? -eq 2 ] && grep -q "not a printer queue name" "$work/err" || fail "bad printer: not refused with status 2: $(cat "$work/err")"
(cd "$work/run" && REVSCOUT_PRINTER=floppy "$bin" --keys /dev/null >"$work/out" 2>"$work/err")
[ $? -eq 2 ] && grep -q "REVSCOUT_PRINTER: unknown printer 'floppy'" "$work/err" || fail "bad REVSCOUT_PRINTER: not refused: $(cat "$work/err")"

if [ $failures -eq 0 ]; then echo "print report: all checks passed"; exit 0; fi
exit 1
