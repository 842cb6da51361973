#!/usr/bin/env bash
# The key-script driver of the real binary: exit statuses, the last Snap, bad scripts
# and options, the stop on a missing file, the rebuild of stale keys, the DATA lock.
# Usage: key_script_driver.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
src=$2
bin=$build/bin/revscout
tool=$build/bin/revscout-catalog
if [ ! -x "$bin" ] || [ ! -x "$tool" ] || [ ! -f "$src/catalog/ENGMAKE.csv" ]; then
  echo "FAIL: revscout, revscout-catalog or the sample catalogue is missing (build the programs first)"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A start without DATA in its working directory runs on the home's: the test's own.
export REVSCOUT_HOME=$work/home
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

fresh_data() {
  rm -rf "$work/run" && mkdir -p "$work/run"
  "$tool" build "$src/catalog" "$work/run/DATA" >/dev/null || { echo "catalogue build failed"; exit 1; }
}

# run EXPECTED_STATUS SCRIPT [ARGS...]: runs in $work/run, output in $work/out, $work/err
run() {
  local want=$1 script=$2
  shift 2
  (cd "$work/run" && printf '%s' "$script" | "$bin" --keys - --now "2026-12-23 09:15" "$@" >"$work/out" 2>"$work/err")
  local got=$?
  [ "$got" -eq "$want" ] || fail "script '$script' ended with $got, not $want: $(cat "$work/err")"
}

fresh_data
run 0 'Esc'
run 3 'Down'
head -1 "$work/out" | grep -qx -- '--- screen bells=0 cursor=off ---' || fail "no last Snap when the keys ran out"
[ "$(wc -l <"$work/out")" -eq 26 ] || fail "the last Snap is not 26 lines"
grep -q '2. Tech Notes Q & A' "$work/out" || fail "the last Snap does not show the main menu"
run 0 'SnapAttr Esc'
[ "$(wc -l <"$work/out")" -eq 51 ] || fail "SnapAttr is not 51 lines"
sed -n 27p "$work/out" | grep -q "^1919" || fail "SnapAttr row 1 does not start with the frame's 0x19"

run 2 $'Down\n  Enter Bogus'
grep -q 'line 2' "$work/err" && grep -q "Bogus" "$work/err" || fail "a bad token is not named with its line: $(cat "$work/err")"
# Text a keyboard cannot type (the house glyph is byte 127, a control code) is refused
# before anything runs, naming its line; nothing reaches the mailing list.
mail_before=$(md5sum <"$work/run/DATA/MAILLIST.DAT")
run 2 $'Enter Enter\n"Bob\xe2\x8c\x82" Enter'
grep -q 'line 2: text with a character no keyboard types' "$work/err" ||
  fail "text with byte 127 is not refused naming its line: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "a refused script ran: $(head -3 "$work/out")"
[ "$(md5sum <"$work/run/DATA/MAILLIST.DAT")" = "$mail_before" ] || fail "a refused script changed the mailing list"
run 0 $'F12 F11 CtrlC'  # keys the program does not use pass; Ctrl+C on the main menu ends as Esc does
(cd "$work/run" && "$bin" --frobnicate >/dev/null 2>&1); [ $? -eq 2 ] || fail "a bad option is not status 2"
(cd "$work/run" && "$bin" --now "2026-13-01 10:00" --keys /dev/null >/dev/null 2>&1); [ $? -eq 2 ] || fail "a bad --now is not status 2"
(cd "$work/run" && "$bin" --help | grep -q -- '--keys') || fail "--help does not explain --keys"
(cd "$work/run" && "$bin" --version | grep -q '^revscout ') || fail "--version"

# Stale keys are rebuilt; a missing notes file is created; other missing files stop.
rm "$work/run/DATA/CAMFILE.K1"
run 0 'Esc'
[ -f "$work/run/DATA/CAMFILE.K1" ] || fail "the CAMFILE keys were not rebuilt"
rm "$work/run/DATA/TECHNOTE.DAT"
run 0 'Esc'
# Created as an empty file of notes, with its key file, that the next start opens as it is.
[ -f "$work/run/DATA/TECHNOTE.DAT" ] && [ ! -s "$work/run/DATA/TECHNOTE.DAT" ] ||
  fail "the missing notes file was not created empty: $(ls -l "$work/run/DATA/TECHNOTE.DAT" 2>&1)"
[ -s "$work/run/DATA/TECHNOTE.K1" ] || fail "the new notes file has no key file"
notes_made=$(cksum "$work/run/DATA/TECHNOTE.DAT" "$work/run/DATA/TECHNOTE.K1")
run 0 'Esc'
[ "$(cksum "$work/run/DATA/TECHNOTE.DAT" "$work/run/DATA/TECHNOTE.K1")" = "$notes_made" ] ||
  fail "the notes file made was not opened as it was at the next start"
for f in TOPIC MAILLIST; do
  fresh_data
  rm "$work/run/DATA/$f.DAT"
  run 1 'Esc'
  grep -q "Cannot Open $f - Error: File not found" "$work/err" || fail "missing $f: $(cat "$work/err")"
done
rm -rf "$work/run/DATA"
run 1 'Esc'
grep -q 'Cannot Open ENGMAKE - Error: ' "$work/err" || fail "no DATA: $(cat "$work/err")"

# A second RevScout on the same DATA is refused. The lock is held (by flock, the call
# the program locks with, its shell writing its id as the program does) until the test
# lets it go.
fresh_data
lock=$work/run/DATA/REVSCOUT.LCK
flock "$lock" sh -c 'echo $$ >"$2"; : >"$1/held"; while [ ! -e "$1/release" ] && [ -d "$1" ]; do sleep 0.05; done' sh "$work" "$lock" &
holder=$!
end=$((SECONDS + 60))
until [ -e "$work/held" ]; do
  if [ $SECONDS -ge $end ] || ! kill -0 "$holder" 2>/dev/null; then break; fi
  sleep 0.05
done
if [ -e "$work/held" ] && ! flock -n "$lock" true; then
  run 1 'Esc'
  grep -qi 'another revscout' "$work/err" || fail "a second program was not refused: $(cat "$work/err")"
  # The refusal names the holder by the process id it wrote into the lock file.
  holder_pid=$(tr -d '\n' <"$lock")
  grep -q "Another RevScout is using DATA (process $holder_pid, sh)" "$work/err" ||
    fail "the refusal does not name the process holding DATA ($holder_pid): $(cat "$work/err")"
else
  fail "the lock on DATA was not held within a minute"
fi
: >"$work/release"
wait "$holder" || fail "the lock's holder ended with status $?"
# Let go, the lock is the program's again.
run 0 'Esc'

if [ $failures -eq 0 ]; then echo "key-script driver: all checks passed"; exit 0; fi
exit 1
