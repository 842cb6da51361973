#!/usr/bin/env bash
# Which DATA a start runs on, from any working directory: --data DIR, else
# REVSCOUT_DATA, else DATA in the working directory, else DATA in REVSCOUT_HOME; a
# selection printed goes to PRINT beside that DATA, and F1 reads the help file beside
# it. A program that is not installed builds no DATA: a missing one is reported.
# Usage: data_place.sh BUILD_DIR SOURCE_DIR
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

for d in north south here home; do
  mkdir -p "$work/$d"
  "$tool" build "$src/catalog" "$work/$d/DATA" >/dev/null || { echo "FAIL: the catalogue does not build"; exit 1; }
done
mkdir -p "$work/here/elsewhere" "$work/empty"
cp "$src/catalog/VANTO.HLP" "$work/north/VANTO.HLP"

selection='Enter Enter
"Placed car" Enter Enter Enter "350" Enter Enter "3450" Enter Down Enter "25.85" Enter
"3.08" Enter Down Enter "1800" Enter Down Down Down Down Enter Down Enter "9.0" Enter
Down Down Enter
Enter  # Are your choices correct? YES
"Y"    # Are you on our mailing list? YES - I am already listed
"P"    # PRINT
Snap   # says where it printed
"N"    # Would you like to try again? NO
Esc'

# start NAME DIR [ENV...] -- [ARGS...]: the program in DIR with the environment given
# (no REVSCOUT_* of the caller's); output in $work/NAME.out, .err.
start() {
  local name=$1 dir=$2
  shift 2
  local envs=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do envs+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  (cd "$dir" && printf '%s\n' "${script:-$selection}" | env -u REVSCOUT_DATA -u REVSCOUT_HOME -u REVSCOUT_PRINTER \
    HOME="$work/empty" "${envs[@]}" "$bin" --keys - --now "2026-12-22 10:00" "$@" >"$work/$name.out" 2>"$work/$name.err")
}
printed_in() {  # printed_in NAME DIR: one job in DIR/PRINT, and the line naming it
  local jobs
  jobs=$(ls "$2/PRINT" 2>/dev/null | grep -c '^20261222-100000-[0-9]*\.txt$')
  [ "$jobs" -eq 1 ] || fail "$1: not one job in $2/PRINT: $(ls -R "$work" | head -30)"
  grep -q "Printed: $2/PRINT/20261222-100000-" "$work/$1.out" || fail "$1: the print does not say it went to $2/PRINT"
}

start option "$work/empty" REVSCOUT_DATA="$work/south/DATA" -- --data "$work/north/DATA"
st=$?; [ $st -eq 0 ] || fail "--data: status $st: $(head -c 300 "$work/option.err")"
printed_in option "$work/north"
[ ! -e "$work/south/PRINT" ] || fail "--data: REVSCOUT_DATA was used too"
[ -z "$(ls -A "$work/empty")" ] || fail "--data: something was written into the working directory"

start env "$work/here" REVSCOUT_DATA="$work/south/DATA" REVSCOUT_HOME="$work/home" --
st=$?; [ $st -eq 0 ] || fail "REVSCOUT_DATA: status $st: $(head -c 300 "$work/env.err")"
printed_in env "$work/south"

# DATA in the working directory: the print keeps its short name, PRINT/... .
start here "$work/here" REVSCOUT_HOME="$work/home" --
st=$?; [ $st -eq 0 ] || fail "DATA here: status $st: $(head -c 300 "$work/here.err")"
[ "$(ls "$work/here/PRINT" 2>/dev/null | wc -l)" -eq 1 ] && grep -q "Printed: PRINT/20261222-100000-" "$work/here.out" ||
  fail "DATA here: the selection was not printed into PRINT beside it"
[ ! -e "$work/home/PRINT" ] || fail "DATA here: the home's DATA was used"

start home "$work/here/elsewhere" REVSCOUT_HOME="$work/home" --
st=$?; [ $st -eq 0 ] || fail "REVSCOUT_HOME: status $st: $(head -c 300 "$work/home.err")"
printed_in home "$work/home"

# Help: beside DATA; a program not installed has no other help file to fall back on.
script='F1 Snap Esc Esc'
start help-beside "$work/empty" -- --data "$work/north/DATA"
grep -q 'Help: MENU' "$work/help-beside.out" || fail "the help file beside DATA was not read"
start help-none "$work/empty" -- --data "$work/south/DATA"
grep -q 'No help is available for MENU.' "$work/help-none.out" ||
  fail "without a help file, F1 does not say so: $(head -5 "$work/help-none.out")"

# A DATA that is not there is not made by a program that is not installed.
script='Esc'
start missing "$work/empty" REVSCOUT_HOME="$work/nohome" --
status=$?
[ $status -eq 1 ] && grep -q 'Cannot Open ENGMAKE' "$work/missing.err" ||
  fail "a missing DATA: status $status, $(head -c 300 "$work/missing.err")"
[ ! -e "$work/nohome" ] || fail "a program not installed made a home"
start no-value "$work/empty" -- --data
[ $? -eq 2 ] || fail "--data without a directory is not a bad option"

if [ $failures -eq 0 ]; then echo "data place: all checks passed"; exit 0; fi
exit 1
