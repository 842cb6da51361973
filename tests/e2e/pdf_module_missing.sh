#!/usr/bin/env bash
# The PDF printer's code is a module loaded only when a job is printed to PDF: a program
# run without it (copied where no module lies beside it) starts, runs and prints to PDF
# as a printer that fails: the pop-up says the module is not installed, the job is saved
# in PRINT beside DATA and the worksheet goes on. The program itself loads no PDF or
# image library.
# Usage: pdf_module_missing.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" 2>/dev/null && pwd) || build=$1
src=$(cd "$2" 2>/dev/null && pwd) || src=$2
tool=$build/bin/revscout-catalog
if [ ! -x "$build/bin/revscout" ] || [ ! -x "$tool" ] || [ ! -f "$src/catalog/ENGMAKE.csv" ]; then
  echo "FAIL: revscout, revscout-catalog or the sample catalogue is missing (build the programs first)"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/alone/bin" "$work/run"
cp "$build/bin/revscout" "$work/alone/bin/revscout"
bin=$work/alone/bin/revscout
cp -r "$src/catalog" "$work/catalog"
# CONFIG_ASK_MAIL (the ninth column) off; everything else as delivered.
awk -F, 'BEGIN { OFS = "," } NR == 2 { $9 = 0 } { print }' "$src/catalog/CONFIG.csv" >"$work/catalog/CONFIG.csv"
"$tool" build "$work/catalog" "$work/run/DATA" >/dev/null || { echo "FAIL: the catalogue does not build"; exit 1; }

# No PDF or image library among what the program needs to start.
if command -v ldd >/dev/null 2>&1; then
  needed=$(ldd "$build/bin/revscout" 2>&1)
  echo "$needed" | grep -q 'libhpdf\|libpng\|libz\.' && fail "the program still loads the PDF library at start: $needed"
fi

answers='Enter  # Cam Selection
Enter  # the first stop
"Module test car" Enter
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
Down Enter     # PRINT
Snap           # the pop-up
Enter          # closes it
Snap           # the repeat prompt
Down Enter     # I am finished
Esc
'
(cd "$work/run" && printf '%s' "$answers" | "$bin" --keys - --now "2026-12-22 10:00" --printer "pdf:$work/pdf" \
  >"$work/out" 2>"$work/err")
status=$?
[ $status -eq 0 ] || fail "the run ended with status $status: $(head -c 300 "$work/err")"
# The pop-up wraps its reason over two lines.
grep -q "The printer pdf:$work/pdf did not take the report:" "$work/out" || fail "no pop-up naming the printer"
grep -q "cannot make a PDF: the PDF printer's module librevscout_pdf.so is" "$work/out" &&
  grep -q "not installed (looked for" "$work/out" ||
  fail "the pop-up does not say the module is missing: $(cat "$work/out")"
grep -q "Would you like to try again?" "$work/out" || fail "the worksheet did not go on"
ls "$work/run/PRINT"/*.txt >/dev/null 2>&1 || fail "the job is not in PRINT: $(ls "$work/run/PRINT" 2>&1)"
grep -q "Part no\.  HL11-270H" "$work/run/PRINT"/*.txt 2>/dev/null || fail "the spooled job is not the report"
[ ! -e "$work/pdf" ] || [ -z "$(ls "$work/pdf")" ] || fail "a PDF was written without the module: $(ls "$work/pdf")"

if [ $failures -eq 0 ]; then echo "pdf module missing: all checks passed"; exit 0; fi
exit 1
